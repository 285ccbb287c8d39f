#pragma once

#include "engine/base/RefPtr.h"
#include "hosts/desktop/AuthorView.h"
#include "hosts/desktop/ConsoleLog.h"
#include "hosts/desktop/PlayerOptions.h"
#include "hosts/desktop/ScriptInput.h"
#include "hosts/desktop/TraceWriter.h"
#include "hosts/desktop/VideoView.h"
#include "player/book/BookStorage.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {
class GLView;
class Image;
} // namespace engine
class DesktopHostBackend;
class ScriptRunner;
class WindowInput;

// lumeko-player: plays the host app's part on Linux. Makes the GL view (a window, or SDL's
// offscreen surface headless), installs the desktop host backend, launches the book through the
// same native entry points a phone's host calls, and runs the frame loop with live input and the
// input script. The script starts with the frame after the book's first page is on screen, so
// that its first touches find the page's objects. The touches of one frame, from the script and
// the window alike, reach the engine as one event per kind, as a device delivers them.
class DesktopPlayer : public ScriptInput {
  public:
    // Exit statuses.
    static constexpr int kClean = 0;
    // The book cannot be opened, or no page of it can be played.
    static constexpr int kBookNotPlayed = 1;
    // Options, script, trace, screenshot or storage unusable; a window without a display; no GL.
    static constexpr int kBadSetup = 2;
    // Stopped by a signal: this plus the signal's number (130 for SIGINT, 143 for SIGTERM).
    static constexpr int kSignalBase = 128;

    explicit DesktopPlayer(PlayerOptions options);
    ~DesktopPlayer() override;
    DesktopPlayer(const DesktopPlayer&) = delete;
    DesktopPlayer& operator=(const DesktopPlayer&) = delete;

    // The whole run; the exit status. Every failure ends with one line on standard error.
    int run();

    void touchDown(int id, float x, float y) override;
    void touchMove(int id, float x, float y) override;
    void touchUp(int id, float x, float y) override;
    void touchCancel(int id) override;
    void accelerate(double x, double y, double z) override;
    void blow() override;
    void firstPage() override;
    void exitBook() override;
    void enterBackground() override;
    void enterForeground() override;
    void orientationChanged() override;
    void screenshot(const std::string& path) override;
    void pressKey(int key) override;
    // Hands the touches queued since the last call to the engine, in order: a run of touches of
    // one kind, each finger once, is one event. The frame loop calls it once a frame before the
    // frame is drawn, and before every other input.
    void deliverTouches();

  private:
    struct PendingTouch {
        enum class Phase { Begin, Move, End, Cancel } phase;
        int id;
        float x, y;
    };

    int setUp();
    // Opens the trace, makes --out and finds out whether each screenshot can be written.
    bool prepareOutputs(const std::vector<std::string>& shots);
    bool makeView();
    // The keys' input, a window's and a script's "key" commands alike.
    void makeKeys();
    void installSinks();
    int launch();
    void frameLoop();
    bool isLastFrame(uint64_t framesDone) const;
    void pumpWindowEvents();
    void afterDraw();
    // Writes the screenshots asked for since the last frame was drawn, from that frame.
    void writePendingShots();
    int finish();
    void tearDown();
    void resizeScreen(int width, int height);
    // Whether the book's first page (or the preview's waiting page) is on screen.
    bool bookIsShown() const;
    // Why the launch showed no page, for the line that ends the run.
    std::string whyNoPage() const;
    void queueTouch(PendingTouch::Phase phase, int id, float x, float y);
    // A screenshot path as given, or under --out when it is relative.
    std::string outputPath(const std::string& path) const;
    void fail(const std::string& message);
    void note(const std::string& message);
    // A log line that the trace has already: standard error gets it when it is for the user.
    void toConsole(const std::string& tag, const std::string& message);

    PlayerOptions m_options;
    ConsoleLog m_console;
    TraceWriter m_trace;
    BookStorage m_book;
    std::string m_storage;
    std::unique_ptr<ScriptRunner> m_script;
    // Shakes from the keyboard, each a little script of its own.
    std::vector<std::unique_ptr<ScriptRunner>> m_keyShakes;
    std::unique_ptr<DesktopHostBackend> m_backend;
    std::unique_ptr<WindowInput> m_window;
    VideoView m_video{[this](const std::string& message) { note(message); }};
    AuthorView m_authorView{{[this] { m_video.hostPause(); }, [this] { m_video.hostResume(); }},
                            [this](const std::string& message) { note(message); }};
    engine::RefPtr<engine::GLView> m_view;
    int m_screenWidth = 1024;
    int m_screenHeight = 768;
    bool m_launchFinished = false;
    bool m_launching = false;
    // The book reader's first word on book.xml (its parser's verdict), kept for the failure line.
    std::string m_parserMessage;
    bool m_scriptStarted = false;
    std::vector<PendingTouch> m_touches;
    bool m_exitRequested = false;
    // The app is in the background and its GL context is gone.
    bool m_contextLost = false;
    bool m_quit = false;
    std::vector<std::string> m_pendingShots;
    engine::RefPtr<engine::Image> m_lastFrame;
    bool m_keepLastFrame = false;
    bool m_sinksInstalled = false;
};
