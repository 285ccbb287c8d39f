#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

// The live preview's command listener: a thread of its own that waits for the authoring tool's
// UDP command "idownloadandrun", answers every datagram to the sender's reply port and hands the
// command's sender to the command handler (which runs the whole download on this thread).
//
// One listener thread at a time: each thread holds the listener's mutex for its whole life, so a
// new thread opens its socket only after the previous one has closed its own. Threads are
// detached; start and stop meet them through one atomic word (a generation number and the
// listening flag), so a thread that is no longer current ends within a tenth of a second.
class UDPListener {
  public:
    // Both run on the listener thread. The command handler gets the sender's dotted-decimal IPv4
    // address; the log handler gets one line to pass on to the host's log.
    using CommandHandler = std::function<void(const std::string& senderAddress)>;
    using LogHandler = std::function<void(const std::string& line)>;

    static constexpr const char* kCommand = "idownloadandrun";
    static constexpr const char* kRefusal = "idownloadandstop";
    // The largest datagram that is a command; a longer one is answered with the refusal.
    static constexpr size_t kMaxDatagram = 1024;

    // `port` 0 listens on any free port (boundPort() tells which).
    UDPListener(int port, int replyPort, CommandHandler onCommand, LogHandler onLog);
    // Stops listening and waits for the running thread to end; no handler runs afterwards. The
    // command handler must itself end a download it runs (the owner cancels it first).
    ~UDPListener();
    UDPListener(const UDPListener&) = delete;
    UDPListener& operator=(const UDPListener&) = delete;

    // Starts a listener thread unless one is wanted already (two calls make one thread). A port
    // that cannot be bound clears the listening flag, is logged once and is tried again about once
    // a second until it is bound or the listener is stopped.
    void start();
    void startToPreviewListen() { start(); }
    // The running thread ends without answering anything more: at once while it waits for a
    // datagram, after the command handler has returned while it runs one.
    void stop();
    bool isListening() const;
    // The UDP port the current thread has bound; 0 while none is bound.
    int boundPort() const;

    // The answer to a datagram of these bytes (taken by their length: a full datagram has no NUL):
    // the command when the bytes hold it anywhere, else the refusal.
    static const char* replyTo(std::string_view datagram);

  private:
    struct Shared;
    static void listenLoop(const std::shared_ptr<Shared>& shared, unsigned long long generation);

    std::shared_ptr<Shared> m_shared;
};
