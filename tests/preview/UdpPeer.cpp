/*
 * Sends and receives test datagrams through one loopback socket. The constructor binds it to a
 * port the system picks and reads that number back, so others can be told where to send. freePort
 * uses the same trick with a temporary socket, just to learn a number.
 */
#include "UdpPeer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

namespace {

sockaddr_in loopback(int port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(port));
    return a;
}

// After a bind to port 0 only the system knows the real port; getsockname reports it in network
// byte order.
int boundPort(int socket) {
    sockaddr_in a{};
    socklen_t length = sizeof a;
    ::getsockname(socket, reinterpret_cast<sockaddr*>(&a), &length);
    return ntohs(a.sin_port);
}

} // namespace

UdpPeer::UdpPeer() : m_socket(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0)) {
    sockaddr_in a = loopback(0);
    ::bind(m_socket.get(), reinterpret_cast<sockaddr*>(&a), sizeof a);
    m_port = boundPort(m_socket.get());
}

bool UdpPeer::send(int toPort, const std::string& bytes) const {
    sockaddr_in to = loopback(toPort);
    return ::sendto(m_socket.get(), bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&to),
                    sizeof to) == ssize_t(bytes.size());
}

std::string UdpPeer::receive(double seconds) const {
    pollfd ready{m_socket.get(), POLLIN, 0};
    // A time-out (0) and an error (negative) both give "(none)". poll takes milliseconds, so 0.3
    // seconds becomes 300.
    if (::poll(&ready, 1, int(seconds * 1000)) <= 0) return "(none)";
    // A longer datagram is cut to 2048 bytes. An empty one gives "", which differs from "(none)".
    char bytes[2048];
    const ssize_t got = ::recv(m_socket.get(), bytes, sizeof bytes, 0);
    return got < 0 ? "(none)" : std::string(bytes, size_t(got));
}

// UDP and TCP ports are numbered separately, so the caller says which kind it needs. The number is
// not reserved after the return.
int freePort(bool udp) {
    SocketHandle socket(::socket(AF_INET, (udp ? SOCK_DGRAM : SOCK_STREAM) | SOCK_CLOEXEC, 0));
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_ANY);
    ::bind(socket.get(), reinterpret_cast<sockaddr*>(&a), sizeof a);
    return boundPort(socket.get());
}
