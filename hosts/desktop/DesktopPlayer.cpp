#include "hosts/desktop/DesktopPlayer.h"

#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/input/Accelerometer.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/platform/Clock.h"
#include "engine/platform/GLView.h"
#include "engine/platform/Image.h"
#include "engine/platform/MessageBox.h"
#include "engine/render/ScreenCapture.h"
#include "engine/scene/Director.h"
#include "hosts/desktop/DesktopHostBackend.h"
#include "hosts/desktop/InputScript.h"
#include "hosts/desktop/ScriptRunner.h"
#include "hosts/desktop/StorageFolder.h"
#include "hosts/desktop/WindowInput.h"
#include "player/book/NativeEntryPoints.h"
#include "player/book/TraceHook.h"
#include "player/objects/LumekoSensor.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

using namespace engine;

namespace {

constexpr const char* kTag = "lumeko-player";
// A headless run without a script or --frames plays ten seconds.
constexpr uint64_t kDefaultHeadlessFrames = 600;

const char* kindName(BookLocation::Kind kind) {
    switch (kind) {
    case BookLocation::Kind::Zip:
        return "zip";
    case BookLocation::Kind::Expansion:
        return "expansion";
    case BookLocation::Kind::Folder:
        return "folder";
    }
    return "folder";
}

TraceValue traceValueOf(const TraceHook::Value& value) {
    return std::visit([](const auto& v) { return TraceValue(v); }, value);
}

} // namespace

DesktopPlayer::DesktopPlayer(PlayerOptions options) : m_options(std::move(options)) {
    m_screenWidth = m_options.screenWidth;
    m_screenHeight = m_options.screenHeight;
    m_keepLastFrame = !m_options.screenshotPath.empty();
}

DesktopPlayer::~DesktopPlayer() {
    tearDown();
}

void DesktopPlayer::fail(const std::string& message) {
    std::fprintf(stderr, "lumeko-player: %s\n", message.c_str());
}

void DesktopPlayer::note(const std::string& message) {
    std::fprintf(stderr, "[%s] %s\n", kTag, message.c_str());
    m_trace.write("log", {{"tag", kTag}, {"message", message}});
}

int DesktopPlayer::run() {
    if (int status = setUp(); status != kClean) return status;
    if (int status = launch(); status != kClean) return status;
    frameLoop();
    return finish();
}

int DesktopPlayer::setUp() {
    if (!m_options.tracePath.empty() && !m_trace.open(m_options.tracePath)) {
        fail("cannot write the trace " + m_options.tracePath);
        return kBadSetup;
    }
    if (!m_options.scriptPath.empty()) {
        InputScript script;
        std::string error;
        if (!script.load(m_options.scriptPath, error)) {
            fail(error);
            return kBadSetup;
        }
        m_script = std::make_unique<ScriptRunner>(script.commands(), this);
        for (const ScriptCommand& command : script.commands())
            if (command.kind == ScriptCommand::Kind::Screenshot) m_keepLastFrame = true;
    }
    m_storage = m_options.storagePath;
    std::string error;
    if (!StorageFolder::prepare(m_storage, error)) {
        fail(error);
        return kBadSetup;
    }
    m_book = BookLocation::resolve(m_options.book);

    if (m_options.headless) {
        // No display and no speakers: the run must not depend on the machine it runs on.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
    }
    Clock::shared().setMode(m_options.headless ? Clock::Mode::Virtual : Clock::Mode::Real);

    installSinks();
    if (!makeView()) return kNoDisplay;
    return kClean;
}

void DesktopPlayer::installSinks() {
    m_sinksInstalled = true;
    setLogSink([this](const char* tag, const char* message) {
        std::fprintf(stderr, "[%s] %s\n", tag ? tag : "", message ? message : "");
        m_trace.write("log", {{"tag", tag ? tag : ""}, {"message", message ? message : ""}});
    });
    setMessageBoxSink([this](const char* text, const char* title) {
        m_trace.write("message", {{"text", text ? text : ""}, {"title", title ? title : ""}});
    });
    TraceHook::setSink([this](const std::string& event, const std::vector<TraceHook::Field>& fields) {
        std::vector<TraceField> out;
        std::vector<TraceValue> values;
        values.reserve(fields.size());
        for (const TraceHook::Field& field : fields)
            values.push_back(traceValueOf(field.value));
        for (size_t i = 0; i < fields.size(); ++i)
            out.push_back({fields[i].key, values[i]});
        m_trace.write(event, out);
    });

    DesktopHostBackend::Settings settings;
    settings.book = m_book;
    settings.storagePath = m_storage;
    settings.headless = m_options.headless;
    settings.launchedToWaitingPage = m_options.preview;
    DesktopHostBackend::Hooks hooks;
    hooks.screenSize = [this](int& width, int& height) {
        width = m_screenWidth;
        height = m_screenHeight;
    };
    hooks.resizeScreen = [this](int width, int height) { resizeScreen(width, height); };
    hooks.showVideo = [this](int x, int y, int width, int height) { m_video.show(x, y, width, height); };
    hooks.hideVideo = [this] { m_video.hide(); };
    hooks.exitRequested = [this] { m_exitRequested = true; };
    hooks.launchFinished = [this] { m_launchFinished = true; };
    m_backend = std::make_unique<DesktopHostBackend>(settings, &m_trace, hooks);
    installHostBackend(m_backend.get());
}

bool DesktopPlayer::makeView() {
    const Size frame(static_cast<float>(m_screenWidth), static_cast<float>(m_screenHeight));
    // The views come autoreleased; m_view takes a reference of its own.
    if (m_options.headless) {
        m_view = GLView::createOffscreen(frame);
    } else {
        std::string name = std::filesystem::path(m_book.bookPath()).parent_path().filename().string();
        m_view = GLView::createWithWindow("Lumeko - " + name, frame);
    }
    if (!m_view || !m_view->isOpenGLReady()) {
        fail(m_options.headless ? "no OpenGL ES 2 context on SDL's offscreen driver"
                                : "no window with an OpenGL ES 2 context (try --headless)");
        m_view = nullptr;
        return false;
    }
    GLView* view = m_view.get();
    TouchDispatcher::getInstance()->setViewToGLConverter(
        [view](const Point& p) { return view->convertScreenToGL(p); });
    if (!m_options.headless) {
        WindowInput::Hooks hooks;
        hooks.quit = [this] { m_quit = true; };
        hooks.resized = [this](int width, int height) {
            m_screenWidth = width;
            m_screenHeight = height;
            if (m_view) m_view->setFrameSize(float(width), float(height));
        };
        hooks.shake = [this] {
            ScriptCommand shake;
            shake.kind = ScriptCommand::Kind::Shake;
            m_keyShakes.push_back(std::make_unique<ScriptRunner>(std::vector<ScriptCommand>{shake}, this));
        };
        m_window = std::make_unique<WindowInput>(this, hooks);
        std::fprintf(stderr, "[%s] %s\n", kTag, WindowInput::keyHelp());
    }
    return true;
}

int DesktopPlayer::launch() {
    m_trace.write("launch", {{"phase", "start"},
                             {"book", m_options.book},
                             {"bookPath", m_book.bookPath()},
                             {"kind", kindName(m_book.kind())}});
    Director::getInstance()->setAfterDrawCallback([this] { afterDraw(); });
    LumekoSensor::setZonesShown(m_options.showSensors);
    NativeEntryPoints::provideGLView(m_view.get());
    NativeEntryPoints::initSurface(m_screenWidth, m_screenHeight);

    if (m_options.preview) {
        m_trace.write("launch", {{"phase", "waiting"}});
        return kClean;
    }
    std::string problem = m_book.problem();
    if (problem.empty() && !m_launchFinished)
        problem = "the book could not be read from " + m_book.bookPath();
    if (problem.empty()) {
        m_trace.write("launch", {{"phase", "finished"}});
        return kClean;
    }
    m_trace.write("launch", {{"phase", "failed"}, {"reason", problem}});
    fail("cannot open the book: " + problem);
    tearDown();
    return kBookNotOpened;
}

bool DesktopPlayer::isLastFrame(uint64_t framesDone) const {
    if (m_options.frames) return framesDone >= uint64_t(*m_options.frames);
    if (!m_options.headless) return false;
    if (m_script) return m_script->isFinished();
    return framesDone >= kDefaultHeadlessFrames;
}

void DesktopPlayer::frameLoop() {
    Clock& clock = Clock::shared();
    uint64_t frame = 0;
    double previous = clock.now();
    if (m_options.frames && *m_options.frames == 0) return;
    while (!m_quit && !m_exitRequested) {
        const double now = clock.now();
        const double frameStart = now;
        m_trace.setTime(now, frame);
        if (m_window) pumpWindowEvents();
        if (m_quit) break;

        const double elapsed = frame == 0 ? 0 : now - previous;
        previous = now;
        if (m_script) m_script->runFrame(elapsed);
        for (auto it = m_keyShakes.begin(); it != m_keyShakes.end();) {
            (*it)->runFrame(elapsed);
            it = (*it)->isFinished() ? m_keyShakes.erase(it) : it + 1;
        }
        if (m_backend->pollBlow()) NativeEntryPoints::detectedBlow();
        m_video.update();
        if (m_exitRequested || m_quit) break;

        NativeEntryPoints::drawFrame();
        // A paused or backgrounded director does not tick the clock; virtual time goes on anyway
        // so that a script's waits end.
        if (clock.isVirtual() && clock.now() <= frameStart) clock.advance(Clock::kVirtualFrameSeconds);
        ++frame;
        if (isLastFrame(frame)) break;
        if (!clock.isVirtual()) {
            // The window's swap waits for the display; this only keeps a display without vsync from
            // spinning.
            const double spent = clock.now() - frameStart;
            if (spent < 1.0 / 60) SDL_Delay(Uint32((1.0 / 60 - spent) * 1000));
        }
    }
    m_trace.setTime(clock.now(), frame);
}

void DesktopPlayer::pumpWindowEvents() {
    SDL_Event event;
    int width = m_screenWidth, height = m_screenHeight;
    if (SDL_Window* window = m_view ? m_view->getBackend()->getSDLWindow() : nullptr)
        SDL_GetWindowSize(window, &width, &height);
    while (SDL_PollEvent(&event))
        m_window->handle(event, width, height);
}

void DesktopPlayer::afterDraw() {
    // A run may end before its next frame is drawn (exit, --frames): the last picture is kept
    // whenever a screenshot may be asked for.
    if (!m_keepLastFrame && m_pendingShots.empty()) return;
    m_lastFrame = ScreenCapture::captureFrame();
    for (const std::string& path : m_pendingShots) {
        if (m_lastFrame && m_lastFrame->saveToFile(path, true))
            note("screenshot " + path);
        else
            note("cannot write the screenshot " + path);
    }
    m_pendingShots.clear();
}

int DesktopPlayer::finish() {
    int status = kClean;
    for (const std::string& path : m_pendingShots) {
        // The run ended before another frame was drawn: the last one drawn is the picture.
        if (m_lastFrame && m_lastFrame->saveToFile(path, true))
            note("screenshot " + path);
        else
            note("cannot write the screenshot " + path);
    }
    m_pendingShots.clear();
    if (!m_options.screenshotPath.empty()) {
        if (!m_lastFrame || !m_lastFrame->saveToFile(m_options.screenshotPath, true)) {
            fail("cannot write the screenshot " + m_options.screenshotPath +
                 (m_lastFrame ? "" : ": no frame was drawn"));
            status = kNoDisplay;
        }
    }
    tearDown();
    return status;
}

void DesktopPlayer::tearDown() {
    if (Director::hasInstance()) {
        Director::getInstance()->setAfterDrawCallback(nullptr);
        // Leaving the scene may still call the host (the page cleans its video, stops sounds).
        Director::destroyInstance();
    }
    m_video.hide();
    m_keyShakes.clear();
    m_window.reset();
    if (m_backend) {
        installHostBackend(nullptr);
        m_backend.reset();
    }
    AudioEngine::end();
    m_lastFrame = nullptr;
    m_view = nullptr;
    if (m_sinksInstalled) {
        TraceHook::setSink(nullptr);
        setMessageBoxSink(nullptr);
        setLogSink(nullptr);
        m_sinksInstalled = false;
    }
    m_trace.close();
}

void DesktopPlayer::resizeScreen(int width, int height) {
    m_screenWidth = width;
    m_screenHeight = height;
    if (SDL_Window* window = m_view ? m_view->getBackend()->getSDLWindow() : nullptr) {
        if (!m_options.headless) SDL_SetWindowSize(window, width, height);
    }
}

void DesktopPlayer::touchDown(int id, float x, float y) {
    TouchDispatcher::getInstance()->handleTouchesBegin(1, &id, &x, &y);
}

void DesktopPlayer::touchMove(int id, float x, float y) {
    TouchDispatcher::getInstance()->handleTouchesMove(1, &id, &x, &y);
}

void DesktopPlayer::touchUp(int id, float x, float y) {
    TouchDispatcher::getInstance()->handleTouchesEnd(1, &id, &x, &y);
}

void DesktopPlayer::touchCancel(int id) {
    // A cancel carries no place; the dispatcher keeps the touch's last one.
    float x = 0, y = 0;
    TouchDispatcher::getInstance()->handleTouchesCancel(1, &id, &x, &y);
}

void DesktopPlayer::accelerate(double x, double y, double z) {
    Accelerometer::getInstance()->didAccelerate(x, y, z, Clock::shared().now());
}

void DesktopPlayer::blow() {
    NativeEntryPoints::detectedBlow();
}

void DesktopPlayer::firstPage() {
    NativeEntryPoints::goFirstPage();
}

void DesktopPlayer::exitBook() {
    NativeEntryPoints::exitBook();
    // Leaving the book ends the program even if the book did not get as far as asking the host.
    m_exitRequested = true;
}

void DesktopPlayer::enterBackground() {
    NativeEntryPoints::enterBackground();
}

void DesktopPlayer::enterForeground() {
    NativeEntryPoints::enterForeground();
}

void DesktopPlayer::orientationChanged() {
    NativeEntryPoints::orientationChanged();
}

void DesktopPlayer::screenshot(const std::string& path) {
    m_pendingShots.push_back(path);
}
