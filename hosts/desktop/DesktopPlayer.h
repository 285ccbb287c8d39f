#pragma once

#include "engine/base/RefPtr.h"
#include "hosts/desktop/BookLocation.h"
#include "hosts/desktop/PlayerOptions.h"
#include "hosts/desktop/ScriptInput.h"
#include "hosts/desktop/TraceWriter.h"
#include "hosts/desktop/VideoPlaceholder.h"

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
// input script.
class DesktopPlayer : public ScriptInput {
  public:
    // Exit statuses.
    static constexpr int kClean = 0;
    static constexpr int kBookNotOpened = 1;
    static constexpr int kBadSetup = 2;  // options, script, trace or storage unusable
    static constexpr int kNoDisplay = 3; // no GL context, or the screenshot cannot be written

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

  private:
    int setUp();
    bool makeView();
    void installSinks();
    int launch();
    void frameLoop();
    bool isLastFrame(uint64_t framesDone) const;
    void pumpWindowEvents();
    void afterDraw();
    int finish();
    void tearDown();
    void resizeScreen(int width, int height);
    void fail(const std::string& message);
    void note(const std::string& message);

    PlayerOptions m_options;
    TraceWriter m_trace;
    BookLocation m_book;
    std::string m_storage;
    std::unique_ptr<ScriptRunner> m_script;
    // Shakes from the keyboard, each a little script of its own.
    std::vector<std::unique_ptr<ScriptRunner>> m_keyShakes;
    std::unique_ptr<DesktopHostBackend> m_backend;
    std::unique_ptr<WindowInput> m_window;
    VideoPlaceholder m_video;
    engine::RefPtr<engine::GLView> m_view;
    int m_screenWidth = 1024;
    int m_screenHeight = 768;
    bool m_launchFinished = false;
    bool m_exitRequested = false;
    bool m_quit = false;
    std::vector<std::string> m_pendingShots;
    engine::RefPtr<engine::Image> m_lastFrame;
    bool m_keepLastFrame = false;
    bool m_sinksInstalled = false;
};
