#include "player/preview/UDPListener.h"

#include "player/preview/SocketHandle.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>

namespace {

// How long a waiting thread sleeps before it looks again whether it is still wanted.
constexpr int kWakeMilliseconds = 100;
// Between two attempts to bind a port that is taken.
constexpr int kRebindMilliseconds = 1000;

// The control word: the generation number of the wanted thread, shifted left by one, and the
// listening flag in the lowest bit.
using Word = unsigned long long;
constexpr Word kListeningBit = 1;
Word generationOf(Word word) {
    return word >> 1;
}

std::string errorText() {
    return std::strerror(errno);
}

sockaddr_in ipv4(in_addr_t address, int port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = address;
    a.sin_port = htons(static_cast<uint16_t>(port));
    return a;
}

} // namespace

struct UDPListener::Shared {
    int port = 0;
    int replyPort = 0;
    CommandHandler onCommand;
    LogHandler onLog;

    std::mutex threadMutex; // held by the listener thread for its whole life
    std::atomic<Word> control{0};
    std::atomic<bool> closed{false};
    std::atomic<int> boundPort{0};

    bool isCurrent(Word generation) const {
        return !closed.load() && generationOf(control.load()) == generation;
    }
    // Sets or clears the listening flag, but only while `generation` is still the wanted one.
    void markListening(Word generation, bool listening) {
        Word expected = control.load();
        while (generationOf(expected) == generation) {
            const Word wanted = (generation << 1) | (listening ? kListeningBit : 0);
            if (control.compare_exchange_weak(expected, wanted)) return;
        }
    }
    void log(const std::string& line) const {
        if (onLog) onLog(line);
    }
    // Sleeps up to `milliseconds`, waking early when the thread is no longer wanted.
    void sleepWhileCurrent(Word generation, int milliseconds) const {
        for (int slept = 0; slept < milliseconds && isCurrent(generation); slept += kWakeMilliseconds)
            std::this_thread::sleep_for(std::chrono::milliseconds(kWakeMilliseconds));
    }
};

UDPListener::UDPListener(int port, int replyPort, CommandHandler onCommand, LogHandler onLog)
    : m_shared(std::make_shared<Shared>()) {
    m_shared->port = port;
    m_shared->replyPort = replyPort;
    m_shared->onCommand = std::move(onCommand);
    m_shared->onLog = std::move(onLog);
}

UDPListener::~UDPListener() {
    m_shared->closed = true;
    stop();
    // The running thread holds this mutex until it has closed its sockets; a thread started
    // after it finds the listener closed and ends without calling anything.
    std::lock_guard<std::mutex> wait(m_shared->threadMutex);
}

void UDPListener::start() {
    if (m_shared->closed) return;
    Word expected = m_shared->control.load();
    Word wanted;
    do {
        if (expected & kListeningBit) return;
        wanted = ((generationOf(expected) + 1) << 1) | kListeningBit;
    } while (!m_shared->control.compare_exchange_weak(expected, wanted));
    try {
        std::thread(listenLoop, m_shared, generationOf(wanted)).detach();
    } catch (const std::system_error& error) {
        m_shared->markListening(generationOf(wanted), false);
        m_shared->log(std::string("cannot start the preview listener: ") + error.what());
    }
}

void UDPListener::stop() {
    Word expected = m_shared->control.load();
    while (!m_shared->control.compare_exchange_weak(expected, (generationOf(expected) + 1) << 1)) {
    }
}

bool UDPListener::isListening() const {
    return (m_shared->control.load() & kListeningBit) != 0;
}

int UDPListener::boundPort() const {
    return m_shared->boundPort.load();
}

const char* UDPListener::replyTo(std::string_view datagram) {
    return datagram.find(kCommand) != std::string_view::npos ? kCommand : kRefusal;
}

namespace {

// The bound command socket, or none once the thread is no longer wanted. A port that is taken is
// tried again about once a second, with the listening flag cleared meanwhile.
template <class Shared> SocketHandle bindCommandSocket(Shared& s, Word generation) {
    bool said = false;
    while (s.isCurrent(generation)) {
        SocketHandle socket(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
        sockaddr_in address = ipv4(htonl(INADDR_ANY), s.port);
        if (socket && ::bind(socket.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
            socklen_t length = sizeof address;
            ::getsockname(socket.get(), reinterpret_cast<sockaddr*>(&address), &length);
            s.boundPort = ntohs(address.sin_port);
            s.markListening(generation, true);
            s.log("listening for the authoring tool on UDP port " + std::to_string(s.boundPort.load()));
            return socket;
        }
        if (!said)
            s.log("cannot listen on UDP port " + std::to_string(s.port) + ": " + errorText() +
                  "; trying again every second");
        said = true;
        s.markListening(generation, false);
        s.sleepWhileCurrent(generation, kRebindMilliseconds);
    }
    return {};
}

} // namespace

void UDPListener::listenLoop(const std::shared_ptr<Shared>& shared, Word generation) {
    Shared& s = *shared;
    std::lock_guard<std::mutex> life(s.threadMutex);
    SocketHandle in = bindCommandSocket(s, generation);
    if (!in) return;
    SocketHandle out(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
    bool receiveFailureSaid = false;
    while (s.isCurrent(generation)) {
        pollfd ready{in.get(), POLLIN, 0};
        if (::poll(&ready, 1, kWakeMilliseconds) <= 0) continue;
        char bytes[kMaxDatagram];
        sockaddr_in sender{};
        socklen_t senderLength = sizeof sender;
        // MSG_TRUNC makes the result the datagram's whole length, so a longer one is recognised.
        const ssize_t length = ::recvfrom(in.get(), bytes, sizeof bytes, MSG_TRUNC | MSG_DONTWAIT,
                                          reinterpret_cast<sockaddr*>(&sender), &senderLength);
        if (length < 0) {
            // A receive error is not a datagram: nothing is answered.
            if (errno != EAGAIN && errno != EINTR && !receiveFailureSaid) {
                s.log("receiving a preview command failed: " + errorText());
                receiveFailureSaid = true;
            }
            continue;
        }
        // A datagram that arrives after stop gets no answer.
        if (!s.isCurrent(generation)) break;
        const size_t size = static_cast<size_t>(length);
        const char* reply = size > kMaxDatagram ? kRefusal : replyTo(std::string_view(bytes, size));
        char senderText[INET_ADDRSTRLEN] = "";
        ::inet_ntop(AF_INET, &sender.sin_addr, senderText, sizeof senderText);
        sockaddr_in replyAddress = ipv4(sender.sin_addr.s_addr, s.replyPort);
        if (!out || ::sendto(out.get(), reply, std::strlen(reply), 0,
                             reinterpret_cast<sockaddr*>(&replyAddress), sizeof replyAddress) < 0)
            s.log(std::string("cannot answer ") + senderText + ": " + errorText());
        s.log("datagram of " + std::to_string(size) + " bytes from " + senderText + ": answered " + reply);
        if (reply == kCommand && s.isCurrent(generation)) s.onCommand(senderText);
    }
    s.boundPort = 0;
}
