/*
 * Sets up and clears away what a preview test runs against, and offers helpers for files and
 * waiting. SetUp installs the recording host and swaps the protocol's shared default settings for
 * short-lived test ones; TearDown puts both back. In between, protocol() makes the shared protocol
 * on first use, and the log helpers read what the host recorded from it.
 */
#include "PreviewTestSupport.h"

#include "tests/support/TestFiles.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;

void PreviewTest::SetUp() {
    storage = scratchFolder(std::string("preview-") +
                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // storage keeps its trailing '/', while the host is given the same path without it.
    host.answers.externalStoragePath = storage.substr(0, storage.size() - 1);
    installHostBackend(&host);
    server.reset();
    // Saved before anything is changed, so TearDown can restore the defaults for later tests.
    m_saved = PreviewProtocol::defaultSettings();
    settings = m_saved;
    settings.listenPort = 0;
    settings.httpPort = server.port();
    settings.connectTimeoutSeconds = 2;
    settings.stallTimeoutSeconds = 1;
    PreviewProtocol::setDefaultSettings(settings);
}

void PreviewTest::TearDown() {
    // The protocol goes first, while the host backend is still installed.
    PreviewProtocol::destroyProtocol();
    PreviewProtocol::setDefaultSettings(m_saved);
    installHostBackend(nullptr);
}

// Settings are applied only while no protocol exists, so changing them after the first call does
// nothing until the protocol is destroyed.
PreviewProtocol* PreviewTest::protocol() {
    // Settings changed by the test after SetUp count.
    if (!PreviewProtocol::existingProtocol()) PreviewProtocol::setDefaultSettings(settings);
    return PreviewProtocol::sharedProtocol();
}

std::vector<std::string> PreviewTest::logLines() {
    // Uses existingProtocol(), so asking for the log does not itself create a protocol.
    if (PreviewProtocol* p = PreviewProtocol::existingProtocol()) p->forwardLogLines();
    std::vector<std::string> lines;
    for (const RecordingHostBackend::Call& call : host.calls())
        if (call.name == "printDebugLog" && call.args.size() == 2) lines.push_back(call.args[1]);
    return lines;
}

bool PreviewTest::logged(const std::string& part) {
    for (const std::string& line : logLines())
        if (line.find(part) != std::string::npos) return true;
    return false;
}

std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return "(missing)";
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void writeText(const std::string& path, const std::string& text) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

std::vector<std::string> filesBelow(const std::string& folder) {
    std::vector<std::string> files;
    std::error_code ec;
    // With the error code, a missing folder gives an empty list instead of an exception, and an
    // error on the way ends the walk.
    for (auto it = fs::recursive_directory_iterator(folder, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
        if (!it->is_directory()) files.push_back(it->path().lexically_relative(folder).generic_string());
    std::sort(files.begin(), files.end());
    return files;
}

bool waitFor(const std::function<bool()>& condition, double seconds, const std::function<void()>& step) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        if (condition()) return true;
        if (step) step();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // One last look, so a condition met during the final sleep or step still counts, and zero
    // seconds still checks once.
    return condition();
}
