// lumeko-book serve as a device meets it: a stand-in device answers the command and asks for
// files over HTTP the way a player would, and the way nothing but a hostile peer would.

#include "ProgramRun.h"
#include "UdpPeer.h"

#include <curl/curl.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

// The status stays 0 when the transfer fails, so it cannot be mistaken for an HTTP answer.
struct Answer {
    long status = 0;
    std::string body;
};

// libcurl may deliver a body in several pieces, so each is appended. Returning any other number
// than the bytes received would make it abort the transfer.
size_t collect(char* bytes, size_t size, size_t count, void* body) {
    static_cast<std::string*>(body)->append(bytes, size * count);
    return size * count;
}

// GET http://127.0.0.1:port/target, sent from `from` (another loopback address than the device's
// stands for another computer).
Answer get(int port, const std::string& target, const std::string& from = "127.0.0.1") {
    Answer answer;
    CURL* curl = curl_easy_init();
    const std::string url = "http://127.0.0.1:" + std::to_string(port) + "/" + target;
    // The "host!" prefix makes libcurl take the text as an address or host name, not as the name
    // of a network interface.
    const std::string interface = "host!" + from;
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_INTERFACE, interface.c_str());
    // Without this, libcurl would resolve the dots itself and "images/../book.xml" would leave as
    // "book.xml", never testing the server.
    curl_easy_setopt(curl, CURLOPT_PATH_AS_IS, 1L);
    // A server that stops answering makes the request fail after ten seconds instead of hanging
    // the test.
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 10L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &answer.body);
    if (curl_easy_perform(curl) == CURLE_OK) curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &answer.status);
    curl_easy_cleanup(curl);
    return answer;
}

// Compares whole lines, so "done: 1 files sent" is not found inside a longer line.
bool has(const std::vector<std::string>& lines, const std::string& line) {
    for (const std::string& l : lines)
        if (l == line) return true;
    return false;
}

const std::string kSample = std::string(LUMEKO_SOURCE_DIR) + "/books/sample";

// Plays the device against a running serve: it answers the command, fetches the list and a
// picture, then asks for things that must be turned down. What serve printed is checked after it
// has ended.
TEST(Serve, OnlyTheDeviceGetsOnlyTheListedFiles) {
    UdpPeer device;
    const int replyPort = freePort(true), httpPort = freePort(false);
    ProgramOutput run;
    // runProgram returns only when serve has ended, so it runs on a second thread while this one
    // plays the device. That thread writes run, which may be read only after the join.
    std::thread serve([&] {
        run = runProgram({LUMEKO_BOOK_BINARY, "serve", kSample, "--device", "127.0.0.1", "--device-port",
                          std::to_string(device.port()), "--reply-port", std::to_string(replyPort),
                          "--http-port", std::to_string(httpPort), "--idle", "1"});
    });
    EXPECT_EQ(device.receive(5), "idownloadandrun");
    // serve waits for this answer; a device that stays silent ends it with status 1, as the next
    // test shows.
    ASSERT_TRUE(device.send(replyPort, "idownloadandrun"));

    const Answer list = get(httpPort, "files.list");
    EXPECT_EQ(list.status, 200);
    // rfind with position 0 matches only at the start: the first entry must be book.xml followed
    // by a tab.
    EXPECT_EQ(list.body.rfind("book.xml\t", 0), 0u) << list.body;
    EXPECT_EQ(list.body.find("README.md"), std::string::npos)
        << "files the device would not keep are not offered";
    EXPECT_EQ(get(httpPort, "images/sun.png").status, 200);
    // The same picture was served just above, so the 403 can only come from the sender's address.
    EXPECT_EQ(get(httpPort, "images/sun.png", "127.0.0.2").status, 403) << "another computer gets nothing";
    EXPECT_EQ(get(httpPort, "README.md").status, 404);
    // Here and in the next request the path would lead to the real book.xml if its dots were
    // followed, so a 404 shows that the name itself is refused and not that a file is absent.
    EXPECT_EQ(get(httpPort, "images/../book.xml").status, 404);
    EXPECT_EQ(get(httpPort, "%2e%2e/sample/book.xml").status, 404);
    // get() puts its own '/' in front, so the server sees "//etc/passwd".
    EXPECT_EQ(get(httpPort, "/etc/passwd").status, 404);
    // "%zz" is not a valid percent escape, so the request itself is bad: 400, not 404.
    EXPECT_EQ(get(httpPort, "images/%zz").status, 400);
    serve.join();

    EXPECT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> out = splitLines(run.out);
    EXPECT_TRUE(has(out, "127.0.0.1 answered \"idownloadandrun\"")) << run.out;
    // The size is read from the picture itself, so the check survives a change to the sample book.
    EXPECT_TRUE(has(out, "sent images/sun.png (" +
                             std::to_string(std::filesystem::file_size(kSample + "/images/sun.png")) +
                             " bytes)"))
        << run.out;
    EXPECT_TRUE(has(out, "refused images/sun.png to 127.0.0.2 (not the device)")) << run.out;
    // The log shows the decoded name: "%2e%2e" was turned into ".." before the lookup.
    EXPECT_TRUE(has(out, "not found: ../sample/book.xml")) << run.out;
    // Only the picture counts as sent: neither files.list, though it was answered with 200, nor
    // the refused requests add to the number.
    EXPECT_TRUE(has(out, "done: 1 files sent")) << run.out;
}

TEST(Serve, MistakesAndASilentDeviceEndWithOneClearLine) {
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* said;
    };
    // A device that hears the command and never answers: it holds its port for the whole test,
    // so no other program on this machine can take the port and answer in its place.
    const UdpPeer silentDevice;
    const std::string port = std::to_string(silentDevice.port());
    // Status 2 stands for a mistake in the arguments, the book or the device's name, and 1 for a
    // device that was addressed but did not answer. Names under .invalid are reserved and never
    // resolve, so that case does not depend on the network. The cases that get past the argument
    // checks use free ports, to keep clear of other programs.
    const Case cases[] = {
        {{"serve", kSample}, 2, "serve needs --device ADDRESS"},
        {{"serve", "--device", "127.0.0.1"}, 2, "serve needs a BOOK"},
        {{"serve", kSample, "--device", "127.0.0.1", "--http-port", "80.5"},
         2,
         "--http-port takes a whole number"},
        {{"serve", kSample, "--device", "127.0.0.1", "--reply-port"}, 2, "--reply-port needs a value"},
        {{"serve", kSample, "--device", "127.0.0.1", "--frob"}, 2, "unknown option --frob for serve"},
        {{"serve", kSample + "/no-such-book", "--device", "127.0.0.1"}, 2, "cannot serve the book"},
        {{"serve", kSample, "--device", "no-such-host.invalid", "--http-port",
          std::to_string(freePort(false))},
         2,
         "cannot find the device no-such-host.invalid"},
        {{"serve", kSample, "--device", "127.0.0.1", "--device-port", port, "--reply-port",
          std::to_string(freePort(true)), "--http-port", std::to_string(freePort(false))},
         1,
         "no answer from 127.0.0.1"},
    };
    for (const Case& c : cases) {
        // The program's path comes first, then the arguments of the case.
        std::vector<std::string> args = {LUMEKO_BOOK_BINARY};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const ProgramOutput run = runProgram(args);
        EXPECT_EQ(run.status, c.status) << c.said << "\n" << run.err;
        // Looks for the expected words anywhere in the error output, so the text around them may
        // change.
        EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
    }
}

} // namespace
