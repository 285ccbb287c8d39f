/*
 * Sends the preview command to one device over UDP and waits for its answer. open() has to succeed
 * first: it turns the device's name into an IPv4 address, keeps that as text beside the port, and
 * binds the socket to the reply port. send() uses this one socket in both directions, repeating
 * the command about once a second until the device answers or the time is up.
 */
#include "tools/lumeko-book/serve/DeviceCommand.h"

#include "player/preview/UDPListener.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <chrono>
#include <cstring>

namespace {

// The port comes in host byte order and is swapped here; the address must already be in network
// order.
sockaddr_in ipv4(in_addr address, int port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr = address;
    a.sin_port = htons(static_cast<uint16_t>(port));
    return a;
}

bool resolve(const std::string& device, in_addr& out, std::string& why) {
    if (::inet_pton(AF_INET, device.c_str(), &out) == 1) return true;
    addrinfo hints{};
    // Asking for IPv4 alone is what makes the cast to sockaddr_in below valid. A name with several
    // addresses yields the first.
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    const int error = ::getaddrinfo(device.c_str(), nullptr, &hints, &found);
    if (error != 0 || !found) {
        why = "cannot find the device " + device + ": " + ::gai_strerror(error);
        return false;
    }
    // The address is copied out before the list that holds it is freed.
    out = reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr;
    ::freeaddrinfo(found);
    return true;
}

} // namespace

bool DeviceCommand::open(const std::string& device, int devicePort, int replyPort, std::string& why) {
    in_addr address{};
    if (!resolve(device, address, why)) return false;
    char text[INET_ADDRSTRLEN] = "";
    ::inet_ntop(AF_INET, &address, text, sizeof text);
    m_address = text;
    m_devicePort = devicePort;
    m_socket = SocketHandle(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
    in_addr any{};
    any.s_addr = htonl(INADDR_ANY);
    sockaddr_in local = ipv4(any, replyPort);
    // The port is bound before the command is first sent, so a quick answer waits in the socket
    // until send() reads it.
    if (!m_socket || ::bind(m_socket.get(), reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
        why = "cannot hear the device's answer on UDP port " + std::to_string(replyPort) + ": " +
              std::strerror(errno);
        return false;
    }
    return true;
}

std::string DeviceCommand::send(int waitSeconds, std::string& why) {
    in_addr address{};
    ::inet_pton(AF_INET, m_address.c_str(), &address);
    const sockaddr_in device = ipv4(address, m_devicePort);
    const char* command = UDPListener::kCommand;
    // Each round is one sending and up to a second of listening: 3 gives at most three sendings,
    // and 0 sends nothing and returns "".
    for (int second = 0; second < waitSeconds; ++second) {
        if (::sendto(m_socket.get(), command, std::strlen(command), 0,
                     reinterpret_cast<const sockaddr*>(&device), sizeof device) < 0) {
            why = "cannot send to " + m_address + ": " + std::strerror(errno);
            return "";
        }
        // The rest of the second: a refusal (nothing listens there yet) or another sender's
        // datagram does not end it; only the device's own answer counts.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
        while (true) {
            // The time left is worked out anew on each pass, so a stranger's datagram after 400 ms
            // leaves about 600 ms, not a fresh second. Less than a whole millisecond rounds down
            // to 0 and ends the round.
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            pollfd ready{m_socket.get(), POLLIN, 0};
            if (left.count() <= 0 || ::poll(&ready, 1, int(left.count())) <= 0) break;
            char answer[UDPListener::kMaxDatagram];
            sockaddr_in from{};
            socklen_t fromLength = sizeof from;
            const ssize_t got = ::recvfrom(m_socket.get(), answer, sizeof answer, 0,
                                           reinterpret_cast<sockaddr*>(&from), &fromLength);
            // The sender's address is compared but not its port, so the device may answer from a
            // different port than the one it listens on.
            if (got >= 0 && from.sin_addr.s_addr == address.s_addr) return std::string(answer, size_t(got));
        }
    }
    return "";
}
