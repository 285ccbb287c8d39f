/*
 * Checks how the listener tells a command from other bytes, and then how it behaves on real
 * sockets through starting, stopping, waiting for a taken port and destruction. The listener's own
 * thread calls back into the fixture, which records commands and log lines under a mutex; the test
 * thread reads them under the same mutex. Answers go to the peer's port. Tests that send datagrams
 * first wait until the listener reports a bound port, since anything sent earlier would be lost.
 */
#include "player/preview/UDPListener.h"
#include "UdpPeer.h"
#include "player/preview/SocketHandle.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Written out here instead of taken from UDPListener, so a change to the words on the wire makes
// the socket tests fail.
const std::string kCommand = "idownloadandrun";
const std::string kRefusal = "idownloadandstop";

// Waits up to five seconds for `condition`.
bool eventually(const std::function<bool()>& condition) {
    // 500 looks with 10 ms between them make the five seconds; the look after the loop covers the
    // last sleep.
    for (int i = 0; i < 500; ++i) {
        if (condition()) return true;
        std::this_thread::sleep_for(10ms);
    }
    return condition();
}

TEST(UDPListenerReply, TheCommandAnywhereInTheBytesIsACommand) {
    struct Case {
        std::string datagram;
        const char* reply;
    };
    // The match is exact and case-sensitive, and zero bytes do not end the search. Strings holding
    // zero bytes are given an explicit length, because a plain literal would be cut at the first
    // one. The fourth case is 1009 fillers plus the 15-byte command, 1024 bytes in all, with the
    // command at the very end.
    const Case cases[] = {
        {kCommand, UDPListener::kCommand},
        {"hello idownloadandrun from the tool", UDPListener::kCommand},
        {std::string("\0\0", 2) + kCommand, UDPListener::kCommand},
        {std::string(1024 - kCommand.size(), 'x') + kCommand, UDPListener::kCommand},
        {"", UDPListener::kRefusal},
        {"idownloadandru", UDPListener::kRefusal},
        {"IDOWNLOADANDRUN", UDPListener::kRefusal},
        {"idownload andrun", UDPListener::kRefusal},
        {std::string("\xff\xfe\x00garbage", 10), UDPListener::kRefusal},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(UDPListener::replyTo(c.datagram), c.reply) << c.datagram.size() << " bytes";
}

// A listener on a free port that answers to the test's peer and records the commands.
class UDPListenerTest : public ::testing::Test {
  protected:
    // Port 0 lets the system pick a free port, which the tests then read from boundPort(). Both
    // callbacks lock, because they run on the listener's thread while the test thread may be
    // reading.
    void make(int port = 0) {
        listener = std::make_unique<UDPListener>(
            port, peer.port(),
            [this](const std::string& sender) {
                std::lock_guard<std::mutex> guard(mutex);
                commands.push_back(sender);
            },
            [this](const std::string& line) {
                std::lock_guard<std::mutex> guard(mutex);
                logLines.push_back(line);
            });
    }
    void startAndWaitForBind() {
        listener->start();
        ASSERT_TRUE(eventually([&] { return listener->boundPort() != 0; }));
    }
    // Returns a copy, so the caller can look at it after the lock is released.
    std::vector<std::string> commandsSoFar() {
        std::lock_guard<std::mutex> guard(mutex);
        return commands;
    }
    bool logged(const std::string& part) {
        std::lock_guard<std::mutex> guard(mutex);
        for (const std::string& line : logLines)
            if (line.find(part) != std::string::npos) return true;
        return false;
    }

    UdpPeer peer;
    std::mutex mutex;
    std::vector<std::string> commands;
    std::vector<std::string> logLines;
    // Last, so it goes first: its thread writes into the members above until it has ended.
    std::unique_ptr<UDPListener> listener;
};

TEST_F(UDPListenerTest, GarbageEmptyAndOversizedDatagramsAreRefusedAndStartNothing) {
    make();
    startAndWaitForBind();
    // The sizes sit around the 1024-byte limit: 1025 is one byte too many, with or without the
    // command in front (15 + 1010). The last one is 60015 bytes, which still fits in a single UDP
    // datagram.
    const std::vector<std::string> refused = {
        "garbage",
        "",
        std::string(1025, 'x'),
        // Too long to be a command, even with the command word inside its first kilobyte.
        kCommand + std::string(1025 - kCommand.size(), 'x'),
        std::string(60000, 'y') + kCommand,
    };
    for (const std::string& datagram : refused) {
        ASSERT_TRUE(peer.send(listener->boundPort(), datagram));
        EXPECT_EQ(peer.receive(), kRefusal) << datagram.size() << " bytes";
    }
    EXPECT_TRUE(commandsSoFar().empty());
    EXPECT_TRUE(listener->isListening());

    // Still answering, and a command after all that is one.
    ASSERT_TRUE(peer.send(listener->boundPort(), "please " + kCommand));
    EXPECT_EQ(peer.receive(), kCommand);
    // The answer and the callback reach the test by separate routes, so the recorded command is
    // waited for, not read at once.
    ASSERT_TRUE(eventually([&] { return commandsSoFar().size() == 1; }));
    EXPECT_EQ(commandsSoFar()[0], "127.0.0.1");
}

TEST_F(UDPListenerTest, AFullDatagramEndingInTheCommandStartsADownload) {
    make();
    startAndWaitForBind();
    // 1009 fillers and 15 bytes of command give exactly 1024, the longest datagram that may still
    // be a command.
    const std::string datagram = std::string(UDPListener::kMaxDatagram - kCommand.size(), 'x') + kCommand;
    ASSERT_EQ(datagram.size(), 1024u);
    ASSERT_TRUE(peer.send(listener->boundPort(), datagram));
    EXPECT_EQ(peer.receive(), kCommand);
    ASSERT_TRUE(eventually([&] { return commandsSoFar().size() == 1; }));
}

TEST_F(UDPListenerTest, TwoStartsMakeOneThreadAndStopEndsItUntilTheNextStart) {
    make();
    listener->start();
    listener->start();
    ASSERT_TRUE(eventually([&] { return listener->boundPort() != 0; }));
    // Kept because boundPort() falls back to 0 after the stop, and the old port is needed to show
    // that nobody answers there.
    const int first = listener->boundPort();
    // A second thread would wait for the first one's mutex and never bind; one that did would
    // take another free port. Neither may happen.
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(listener->boundPort(), first);

    // isListening() turns false at once, but the port is given up a little later, when the thread
    // ends. The test waits for that before sending.
    listener->stop();
    EXPECT_FALSE(listener->isListening());
    ASSERT_TRUE(eventually([&] { return listener->boundPort() == 0; })) << "the thread ends soon after stop";
    ASSERT_TRUE(peer.send(first, kCommand));
    // Silence can only be shown by waiting it out, so the wait is kept to 0.3 seconds.
    EXPECT_EQ(peer.receive(0.3), "(none)") << "nothing answers after stop";

    // The new start may get another port, so boundPort() is read again. The count of one below
    // also shows that the datagram sent after the stop was not taken as a command.
    startAndWaitForBind();
    ASSERT_TRUE(peer.send(listener->boundPort(), kCommand));
    EXPECT_EQ(peer.receive(), kCommand);
    EXPECT_TRUE(eventually([&] { return commandsSoFar().size() == 1; }));
}

TEST_F(UDPListenerTest, APortThatIsTakenIsTriedAgainUntilItIsFree) {
    // Someone else holds the port first.
    auto taken = std::make_unique<SocketHandle>(::socket(AF_INET, SOCK_DGRAM, 0));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // Bound on all addresses, so the port is taken whichever local address the listener asks for.
    // sin_port stays 0: the system chooses the port and getsockname reads it back.
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    ASSERT_EQ(::bind(taken->get(), reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    socklen_t length = sizeof address;
    ::getsockname(taken->get(), reinterpret_cast<sockaddr*>(&address), &length);
    const int port = ntohs(address.sin_port);

    make(port);
    listener->start();
    // The log line proves that a bind has been tried and has failed. Without this wait, the two
    // checks below could pass merely because the thread had not got that far.
    ASSERT_TRUE(eventually([&] { return logged("cannot listen on UDP port " + std::to_string(port)); }));
    EXPECT_FALSE(listener->isListening()) << "nothing listens while the port is taken";
    EXPECT_EQ(listener->boundPort(), 0);

    // Closing the socket frees the port. start() is not called again, so the listener has to get
    // the port by its own retry.
    taken.reset();
    ASSERT_TRUE(eventually([&] { return listener->boundPort() == port; }));
    EXPECT_TRUE(listener->isListening());
    ASSERT_TRUE(peer.send(port, kCommand));
    EXPECT_EQ(peer.receive(), kCommand);
}

// Destroys the listener while its command callback is still busy. Both callbacks count themselves
// in callsAfter if they begin once destroyed is set, which happens right after the destructor
// returns.
TEST_F(UDPListenerTest, DestroyingTheListenerWaitsForItsThreadAndCallsNothingAfterwards) {
    std::atomic<bool> inCommand{false};
    std::atomic<bool> released{false};
    std::atomic<int> callsAfter{0};
    std::atomic<bool> destroyed{false};
    listener = std::make_unique<UDPListener>(
        0, peer.port(),
        [&](const std::string&) {
            if (destroyed) ++callsAfter;
            inCommand = true;
            // A download in progress: it ends when its owner cancels it.
            while (!released)
                std::this_thread::sleep_for(5ms);
        },
        [&](const std::string&) {
            if (destroyed) ++callsAfter;
        });
    startAndWaitForBind();
    ASSERT_TRUE(peer.send(listener->boundPort(), kCommand));
    // The callback must be running before the listener is destroyed, otherwise there would be
    // nothing to wait for.
    ASSERT_TRUE(eventually([&] { return inCommand.load(); }));
    // Needs a thread of its own, because the test thread is held in reset() until the callback is
    // released.
    std::thread canceller([&] {
        std::this_thread::sleep_for(100ms);
        released = true;
    });
    listener.reset();
    destroyed = true;
    canceller.join();
    EXPECT_TRUE(released) << "the destructor returned while the command still ran";
    // Leaves time for a late callback to show up before the count is checked.
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(callsAfter, 0);
}

} // namespace
