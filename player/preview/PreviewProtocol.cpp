/*
 * Carries state between the listener thread, which downloads, and the GL thread, which shows
 * progress and launches. A command enters through startFileDownload(), progress arrives through
 * updateLoadingPage(), and the download ends in downloadFinished() or downloadFailed(), which
 * start listening again. The waiting page polls for the result and calls runWithPreviewScene().
 * Two counters, finished and launched, tell whether a book is still due, while one mutex guards
 * the status, path and log queue.
 */
#include "player/preview/PreviewProtocol.h"

#include "player/book/BookManager.h"
#include "player/media/AndroidCommunicator.h"
#include "player/preview/FileDownloader.h"
#include "player/preview/UDPListener.h"
#include "player/util/SharedInstance.h"

#include <curl/curl.h>

#include <mutex>

namespace {

SharedInstance<PreviewProtocol> g_protocol;
PreviewSettings g_defaultSettings;

constexpr const char* kLogTag = "PreviewProtocol";
// Lines the listener thread may queue before the GL thread passes them on; a flood of datagrams
// drops the oldest.
constexpr size_t kMaxQueuedLogLines = 200;

// The HTTP client's global set-up must happen once, before any thread uses it.
void startHttpClient() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

} // namespace

PreviewProtocol* PreviewProtocol::sharedProtocol() {
    return g_protocol.shared([] { return new PreviewProtocol(); });
}

PreviewProtocol* PreviewProtocol::existingProtocol() {
    return g_protocol.existing();
}

void PreviewProtocol::destroyProtocol() {
    g_protocol.destroy();
}

void PreviewProtocol::setDefaultSettings(const PreviewSettings& settings) {
    g_defaultSettings = settings;
}

PreviewSettings PreviewProtocol::defaultSettings() {
    return g_defaultSettings;
}

// Settings are copied here, so a later setDefaultSettings() does not reach this instance. The HTTP
// set-up runs before a listener thread can exist.
PreviewProtocol::PreviewProtocol()
    : m_settings(g_defaultSettings), m_externalStoragePath(AndroidCommunicator().getExternalStoragePath()) {
    startHttpClient();
    PreviewHook::install(this);
}

PreviewProtocol::~PreviewProtocol() {
    // Before any member goes: the listener thread may be inside a download that calls back here.
    m_cancelled = true;
    // Destroying the listener waits for its thread, whose handlers use this object and the
    // downloader; both must still be whole at this point.
    m_listener.reset();
    if (PreviewHook::installed() == this) PreviewHook::install(nullptr);
}

void PreviewProtocol::startPreviewListen() {
    if (!m_listener) {
        // Made once and reused by later starts. The handlers capture a bare this, which is why the
        // destructor ends the listener first.
        m_listener = std::make_unique<UDPListener>(
            m_settings.listenPort, m_settings.replyPort,
            [this](const std::string& sender) { startFileDownload(sender); },
            [this](const std::string& line) { log(line); });
    }
    m_listener->start();
}

void PreviewProtocol::stopListening() {
    if (m_listener) m_listener->stop();
}

bool PreviewProtocol::isListening() const {
    return m_listener && m_listener->isListening();
}

int PreviewProtocol::listeningPort() const {
    return m_listener ? m_listener->boundPort() : 0;
}

void PreviewProtocol::startFileDownload(const std::string& serverAddress) {
    // This runs inside the listener's own command handler. stop() only changes the control word
    // and does not wait, so it cannot deadlock here. A thread started at the download's end waits
    // for this one to return, so two downloads never overlap.
    if (m_listener) m_listener->stop();
    if (!m_downloader)
        m_downloader = std::make_unique<FileDownloader>(*this, serverAddress);
    else
        m_downloader->setServerAddress(serverAddress);
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_status = Status();
        // Set under the lock, so the GL thread's reset of the status cannot undo this one.
        m_startFileDownload = true;
    }
    log("download from " + serverAddress + " started");
    m_downloader->startFileListDownload();
}

void PreviewProtocol::downloadFinished(const std::string& path) {
    // The next command may come while the book launches.
    if (m_listener) m_listener->start();
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_previewBookPath = path;
    }
    m_startFileDownload = false;
    // Raised last: once the GL thread sees the new count, the path is already stored.
    ++m_downloadsFinished;
}

void PreviewProtocol::downloadFailed(const std::string& reason) {
    // log() takes m_lock itself and the mutex is not recursive, so this call must stay outside the
    // locked block.
    log("download failed: " + reason);
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_status.text = "Download failed: " + reason;
    }
    // A failed download must not leave the device deaf to the next try.
    if (m_listener && !m_cancelled) m_listener->start();
}

void PreviewProtocol::updateLoadingPage(const std::string& name, int done, float total) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_status.text = name;
    m_status.done = static_cast<float>(done);
    m_status.total = total;
}

void PreviewProtocol::log(const std::string& line) {
    std::lock_guard<std::mutex> guard(m_lock);
    // The queue never exceeds 200 lines. If 205 arrive between two forwards, the first 5 are
    // dropped and reported as a count.
    if (m_logLines.size() >= kMaxQueuedLogLines) {
        m_logLines.pop_front();
        ++m_droppedLogLines;
    }
    m_logLines.push_back(line);
}

void PreviewProtocol::forwardLogLines() {
    std::deque<std::string> lines;
    size_t dropped;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // The swap empties the queue in one step, so the host is called without the lock and slow
        // logging does not hold up the download.
        lines.swap(m_logLines);
        dropped = std::exchange(m_droppedLogLines, 0);
    }
    AndroidCommunicator host;
    if (dropped) host.printDebugLog(kLogTag, (std::to_string(dropped) + " earlier lines left out").c_str());
    for (const std::string& line : lines)
        host.printDebugLog(kLogTag, line.c_str());
}

bool PreviewProtocol::isDownloadFinished() {
    return hasUnlaunchedDownload();
}

bool PreviewProtocol::hasUnlaunchedDownload() const {
    // Compared for inequality, not order, so the test still works when the unsigned counters wrap
    // round to 0.
    return m_downloadsFinished.load() != m_downloadsLaunched.load();
}

bool PreviewProtocol::isStartFileDownload() {
    return m_startFileDownload.load();
}

std::string PreviewProtocol::getPreviewBookPath() const {
    if (!hasUnlaunchedDownload()) return {};
    std::lock_guard<std::mutex> guard(m_lock);
    return m_previewBookPath;
}

PreviewPage* PreviewProtocol::createPreviewWaitingPage() {
    m_startFileDownload = false;
    m_currentWaitingPage = PreviewPage::create();
    return m_currentWaitingPage.get();
}

void PreviewProtocol::runWithPreviewScene() {
    forwardLogLines();
    // Read before the launch: if this is 3 and another download finishes meanwhile, the count
    // becomes 4, launched becomes 3, and the newer book is still due. Several downloads finished
    // before this point share one launch.
    const unsigned finished = m_downloadsFinished.load();
    if (!getPreviewBookPath().empty()) BookManager::sharedBookManager()->replaceSceneToPreview();
    // Set whether or not the book started, so a failed launch is not repeated every frame.
    m_downloadsLaunched = finished;
    // The next waiting page starts from the beginning, unless a new download has begun already.
    std::lock_guard<std::mutex> guard(m_lock);
    if (!m_startFileDownload) m_status = Status();
}

PreviewProtocol::Status PreviewProtocol::getStatus() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_status;
}
