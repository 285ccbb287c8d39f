#pragma once

namespace engine {
class Scene;
}

// What the page scene's frame step and the exit sequence ask of the live-preview mode: whether a download of
// a new book has started or finished, and the waiting page to show meanwhile. The preview protocol installs
// itself here; without it, pages never leave for the preview.
class PreviewHook {
  public:
    virtual ~PreviewHook() = default;
    virtual bool isStartFileDownload() = 0;
    // Whether a download has finished whose book has not been started yet.
    virtual bool isDownloadFinished() { return false; }
    // The waiting page's scene, or null.
    virtual engine::Scene* createPreviewWaitingPage() = 0;
    // Stops the preview listener, whether or not it runs (leaving the book does so).
    virtual void stopListening() {}
    // Hands what the listener thread logged to the host's log (GL thread, every frame).
    virtual void forwardLogLines() {}

    // Not owned; null removes it.
    static void install(PreviewHook* hook) { slot() = hook; }
    static PreviewHook* installed() { return slot(); }

  private:
    static PreviewHook*& slot() {
        static PreviewHook* hook = nullptr;
        return hook;
    }
};
