#pragma once

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "player/book/PreviewHook.h"
#include "player/preview/PreviewPage.h"
#include "player/preview/PreviewSettings.h"

#include <atomic>
#include <deque>
#include <memory>
#include <mutex>
#include <string>

class FileDownloader;
class UDPListener;

// Live preview: ties the command listener, the downloader, the waiting page and the launch of the
// downloaded book together. A singleton (create on first use, shared, destroy), made only when the
// player starts into the waiting page; a normal launch never listens.
//
// Two threads meet here. The listener thread receives the command and runs the whole download;
// it never touches a scene or the host. The GL thread (the page scene's and the waiting page's
// ticks) polls the two flags, which are atomic, and copies the status (text and done / total), the
// downloaded book's path and the log lines the listener thread wrote, which are kept under one lock.
class PreviewProtocol : public engine::Ref, public PreviewHook {
  public:
    struct Status {
        std::string text = PreviewPage::kWaitingText;
        float done = 0;
        float total = 0;
    };

    // GL thread. Asks the host for its storage path when it makes the instance.
    static PreviewProtocol* sharedProtocol();
    static PreviewProtocol* existingProtocol();
    // Cuts a running download short, stops the listener and waits for its thread to end.
    static void destroyProtocol();
    // The ports and limits protocols are made with from now on (hosts and tests; the defaults are
    // the protocol's own).
    static void setDefaultSettings(const PreviewSettings& settings);
    static PreviewSettings defaultSettings();
    const PreviewSettings& getSettings() const { return m_settings; }

    // GL thread.
    void startPreviewListen();
    void stopListening() override;
    bool isListening() const;
    // The UDP port the listener has bound; 0 while none is.
    int listeningPort() const;

    // Listener thread: the command's sender becomes the server of this download, which runs here
    // until it is done. The listener stops meanwhile; the end of the download starts it again.
    void startFileDownload(const std::string& serverAddress);
    // Listener thread, from the downloader. `path` is the folder of the downloaded book.
    void downloadFinished(const std::string& path);
    // Listener thread, from the downloader: nothing is launched; the waiting page shows
    // "Download failed: " and the reason.
    void downloadFailed(const std::string& reason);
    void updateLoadingPage(const std::string& name, int done, float total);
    // A line for the host's log (the GL thread passes it on).
    void log(const std::string& line);
    // Set while the protocol is being destroyed; the download stops at its next chance.
    bool isCancelled() const { return m_cancelled.load(); }

    // Both threads.
    bool isDownloadFinished() override;
    bool isStartFileDownload() override;
    const std::string& getExternalStoragePath() const { return m_externalStoragePath; }

    // GL thread.
    // The downloaded book's folder while download finished is set; empty otherwise.
    std::string getPreviewBookPath() const;
    // Clears start file download and returns a new autoreleased waiting page, remembered as the
    // current one.
    PreviewPage* createPreviewWaitingPage() override;
    PreviewPage* getCurrentWaitingPage() const { return m_currentWaitingPage.get(); }
    // Starts the downloaded book (when there is one) and clears download finished.
    void runWithPreviewScene();
    Status getStatus() const;
    // Hands the listener thread's log lines to the host's log.
    void forwardLogLines() override;

  private:
    PreviewProtocol();
    // Released through destroyProtocol(), never deleted.
    ~PreviewProtocol() override;
    bool hasUnlaunchedDownload() const;

    PreviewSettings m_settings;
    std::string m_externalStoragePath; // asked once, on the GL thread; read-only afterwards
    std::unique_ptr<UDPListener> m_listener;
    // Made by the first download, used only on the listener thread.
    std::unique_ptr<FileDownloader> m_downloader;
    engine::RefPtr<PreviewPage> m_currentWaitingPage;

    // Download finished is set while more downloads have finished than were launched: a download
    // that finishes while the previous one's book is being launched is not lost.
    std::atomic<unsigned> m_downloadsFinished{0};
    std::atomic<unsigned> m_downloadsLaunched{0};
    std::atomic<bool> m_startFileDownload{false};
    std::atomic<bool> m_cancelled{false};

    // The one lock between the threads guards what follows.
    mutable std::mutex m_lock;
    Status m_status;
    std::string m_previewBookPath;
    std::deque<std::string> m_logLines;
    size_t m_droppedLogLines = 0;
};
