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
#include "engine/render/ShaderCache.h"
#include "engine/scene/Director.h"
#include "hosts/desktop/DesktopHostBackend.h"
#include "hosts/desktop/InputScript.h"
#include "hosts/desktop/PreviewPorts.h"
#include "hosts/desktop/ScriptRunner.h"
#include "hosts/desktop/StopSignals.h"
#include "hosts/desktop/StorageFolder.h"
#include "hosts/desktop/WindowInput.h"
#include "player/book/Book.h"
#include "player/book/BookManager.h"
#include "player/book/LumekoPage.h"
#include "player/book/NativeEntryPoints.h"
#include "player/book/PageScene.h"
#include "player/book/TraceHook.h"
#include "player/objects/LumekoSensor.h"
#include "player/preview/PreviewProtocol.h"

#include <GLES2/gl2.h>
#include <SDL.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <thread>

using namespace engine;

namespace {

constexpr const char* kTag = "lumeko-player";
// A headless run without a script or --frames plays ten seconds.
constexpr uint64_t kDefaultHeadlessFrames = 600;

const char* kindName(ResourceType kind) {
    switch (kind) {
    case ResourceTypeZipFile:
        return "zip";
    case ResourceTypeExpansionFile:
        return "expansion";
    case ResourceTypeFolder:
        return "folder";
    }
    return "folder";
}

TraceValue traceValueOf(const TraceHook::Value& value) {
    return std::visit([](const auto& v) { return TraceValue(v); }, value);
}

// "" when a file can be written at `path` now, else why not. A file already there is opened for
// appending (nothing of it is lost) and one made only to ask is removed again.
std::string whyNotWritable(const std::string& path) {
    std::error_code ec;
    const bool existed = std::filesystem::exists(path, ec);
    if (existed && std::filesystem::is_directory(path, ec)) return "it is a folder";
    FILE* file = std::fopen(path.c_str(), "ab");
    if (!file) return std::strerror(errno);
    std::fclose(file);
    if (!existed) std::filesystem::remove(path, ec);
    return {};
}

bool isSet(const char* variable) {
    const char* value = std::getenv(variable);
    return value && *value;
}

// SDL falls back to drivers that show nothing when there is no display to open a window on.
bool hasDisplay() {
    // With no display server named, SDL would try each (and the libraries print their complaints)
    // before it falls back; a driver chosen by hand is asked.
    if (!isSet("SDL_VIDEODRIVER") && !isSet("DISPLAY") && !isSet("WAYLAND_DISPLAY")) return false;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    const char* driver = SDL_GetCurrentVideoDriver();
    const bool shows = driver && std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return shows;
}

} // namespace

DesktopPlayer::DesktopPlayer(PlayerOptions options)
    : m_options(std::move(options)), m_console(m_options.verbose) {
    m_screenWidth = m_options.screenWidth;
    m_screenHeight = m_options.screenHeight;
}

DesktopPlayer::~DesktopPlayer() {
    tearDown();
}

void DesktopPlayer::fail(const std::string& message) {
    m_console.error(message);
}

void DesktopPlayer::note(const std::string& message) {
    m_trace.write("log", {{"tag", kTag}, {"message", message}});
    toConsole(kTag, message);
}

void DesktopPlayer::toConsole(const std::string& tag, const std::string& message) {
    if (m_launching && tag == "BookParser" && m_parserMessage.empty()) m_parserMessage = message;
    m_console.logLine(tag, message);
}

int DesktopPlayer::run() {
    if (int status = setUp(); status != kClean) return status;
    if (int status = launch(); status != kClean) return status;
    frameLoop();
    return finish();
}

std::string DesktopPlayer::outputPath(const std::string& path) const {
    if (m_options.outDir.empty() || path.empty() || path[0] == '/') return path;
    return (std::filesystem::path(m_options.outDir) / path).string();
}

bool DesktopPlayer::prepareOutputs(const std::vector<std::string>& shots) {
    if (!m_options.tracePath.empty() && !m_trace.open(m_options.tracePath)) {
        fail("cannot write the trace " + m_options.tracePath);
        return false;
    }
    if (!m_options.outDir.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(m_options.outDir, ec);
        if (!std::filesystem::is_directory(m_options.outDir, ec)) {
            fail("cannot make the folder " + m_options.outDir + " for --out");
            return false;
        }
    }
    // A picture that cannot be written is found now, not after the whole run.
    for (const std::string& shot : shots) {
        const std::string path = outputPath(shot);
        if (std::string why = whyNotWritable(path); !why.empty()) {
            fail("cannot write the screenshot " + path + ": " + why);
            return false;
        }
    }
    return true;
}

int DesktopPlayer::setUp() {
    std::vector<std::string> shots;
    if (!m_options.screenshotPath.empty()) shots.push_back(m_options.screenshotPath);
    if (!m_options.scriptPath.empty()) {
        InputScript script;
        std::string error;
        if (!script.load(m_options.scriptPath, error)) {
            fail(error);
            return kBadSetup;
        }
        m_script = std::make_unique<ScriptRunner>(script.commands(), this);
        for (const ScriptCommand& command : script.commands())
            if (command.kind == ScriptCommand::Kind::Screenshot) shots.push_back(command.path);
    }
    m_keepLastFrame = !shots.empty();
    if (!prepareOutputs(shots)) return kBadSetup;
    m_storage = m_options.storagePath;
    std::string error;
    if (!StorageFolder::prepare(m_storage, error)) {
        fail(error);
        return kBadSetup;
    }
    m_book = BookStorage::locate(m_options.book);
    PreviewSettings preview = PreviewProtocol::defaultSettings();
    if (!PreviewPorts::fromEnvironment(preview, error)) {
        fail(error);
        return kBadSetup;
    }
    PreviewProtocol::setDefaultSettings(preview);

    if (m_options.headless) {
        // No display and no speakers: the run must not depend on the machine it runs on.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
    }
    Clock::shared().setMode(m_options.headless ? Clock::Mode::Virtual : Clock::Mode::Real);

    if (!m_options.headless && !hasDisplay()) {
        fail("no display; use --headless");
        return kBadSetup;
    }
    StopSignals::install();
    installSinks();
    if (!makeView()) return kBadSetup;
    return kClean;
}

void DesktopPlayer::installSinks() {
    m_sinksInstalled = true;
    setLogSink([this](const char* tag, const char* message) {
        m_trace.write("log", {{"tag", tag ? tag : ""}, {"message", message ? message : ""}});
        toConsole(tag ? tag : "", message ? message : "");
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
        m_authorView.observe(event, fields);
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
    hooks.showVideo = [this](VideoRequest request) { m_video.show(std::move(request)); };
    hooks.hideVideo = [this] { m_video.hide(); };
    hooks.pauseVideo = [this] { m_video.hostPause(); };
    hooks.resumeVideo = [this] { m_video.hostResume(); };
    hooks.exitRequested = [this] { m_exitRequested = true; };
    hooks.launchFinished = [this] { m_launchFinished = true; };
    hooks.console = [this](const std::string& tag, const std::string& message) { toConsole(tag, message); };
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
    // The programs the first frame draws with are linked while the book is read and its first page
    // built.
    ShaderCache::getInstance()->precompileBuiltIns();
    GLView* view = m_view.get();
    TouchDispatcher::getInstance()->setViewToGLConverter(
        [view](const Point& p) { return view->convertScreenToGL(p); });
    makeKeys();
    if (!m_options.headless) note(WindowInput::keyHelp());
    return true;
}

void DesktopPlayer::makeKeys() {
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
    hooks.toggleAuthorView = [this] { m_authorView.toggleShown(); };
    hooks.turnPage = [this](int step) {
        deliverTouches();
        m_authorView.turnPage(step);
    };
    hooks.togglePause = [this] { m_authorView.togglePause(); };
    hooks.stepFrame = [this] { m_authorView.stepFrame(); };
    m_window = std::make_unique<WindowInput>(this, hooks);
}

int DesktopPlayer::launch() {
    m_trace.write("launch", {{"phase", "start"},
                             {"book", m_options.book},
                             {"bookPath", m_book.bookPath()},
                             {"kind", kindName(m_book.kind())}});
    Director::getInstance()->setAfterDrawCallback([this] { afterDraw(); });
    LumekoSensor::setZonesShown(m_options.showSensors);
    m_authorView.setShown(m_options.inspect);
    NativeEntryPoints::provideGLView(m_view.get());
    m_launching = true;
    NativeEntryPoints::initSurface(m_screenWidth, m_screenHeight);
    m_launching = false;

    if (m_options.preview) {
        m_console.launchEnded(true);
        m_trace.write("launch", {{"phase", "waiting"}});
        return kClean;
    }
    std::string failure;
    if (std::string problem = m_book.problem(); !problem.empty())
        failure = "cannot open the book: " + problem;
    else if (!m_launchFinished)
        failure = "cannot open the book: the book could not be read from " + m_book.bookPath();
    else if (!Book::existingBook() || !Book::existingBook()->getCurrentPage())
        // The book opened, but nothing of it can be shown: a run that goes on would show a black
        // screen and end as if it had played.
        failure = "cannot play the book: no page could be built (book.xml: " + whyNoPage() + ")";
    m_console.launchEnded(failure.empty());
    if (failure.empty()) {
        m_trace.write("launch", {{"phase", "finished"}});
        return kClean;
    }
    m_trace.write("launch", {{"phase", "failed"}, {"reason", failure.substr(failure.find(": ") + 2)}});
    fail(failure);
    tearDown();
    return kBookNotPlayed;
}

std::string DesktopPlayer::whyNoPage() const {
    // The reader says "No error" when the document parsed.
    if (!m_parserMessage.empty() && m_parserMessage != "No error") return m_parserMessage;
    const BookProperties* records = BookManager::sharedBookManager()->getBookProperties();
    if (!records || records->pages.empty()) return "no \"book\" element with pages";
    return "its first page is not a kind of page the player can show";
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
    const auto realStart = std::chrono::steady_clock::now();
    while (!m_quit && !m_exitRequested) {
        const double now = clock.now();
        const double frameStart = now;
        m_trace.setTime(now, frame);
        if (!m_options.headless) pumpWindowEvents();
        if (m_quit) break;

        const double elapsed = frame == 0 ? 0 : now - previous;
        previous = now;
        if (m_script && !m_scriptStarted && bookIsShown()) {
            // The script's time 0 is this frame: its first touches find the page's objects.
            m_scriptStarted = true;
            m_script->runFrame(0);
        } else if (m_scriptStarted) {
            m_script->runFrame(elapsed);
        }
        for (auto it = m_keyShakes.begin(); it != m_keyShakes.end();) {
            (*it)->runFrame(elapsed);
            it = (*it)->isFinished() ? m_keyShakes.erase(it) : it + 1;
        }
        deliverTouches();
        if (m_backend->pollBlow()) NativeEntryPoints::detectedBlow();
        m_video.update();
        if (m_exitRequested || m_quit) break;

        NativeEntryPoints::drawFrame();
        m_authorView.afterFrame();
        // A paused or backgrounded director does not tick the clock; virtual time goes on anyway
        // so that a script's waits end.
        if (clock.isVirtual() && clock.now() <= frameStart) clock.advance(Clock::kVirtualFrameSeconds);
        ++frame;
        // A signal ends the run after a whole frame: there is always a last picture.
        if (isLastFrame(frame) || StopSignals::received()) break;
        if (clock.isVirtual() && m_options.preview) {
            // A headless player in preview mode waits on the network, not on its frames: it draws
            // them no faster than real time, each still a step of the virtual clock.
            std::this_thread::sleep_until(realStart +
                                          std::chrono::duration<double>(frame * Clock::kVirtualFrameSeconds));
        } else if (!clock.isVirtual()) {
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
    // Over the finished page, before the frame is shown or read back.
    m_authorView.drawOverlay();
    // A run may end before its next frame is drawn (exit, --frames): the last picture is kept
    // whenever a screenshot may be asked for.
    if (!m_keepLastFrame && m_pendingShots.empty()) return;
    m_lastFrame = ScreenCapture::captureFrame();
    writePendingShots();
}

void DesktopPlayer::writePendingShots() {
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
    // The last frame is drawn to its end, on screen or in the offscreen surface: the process ends
    // without waiting for the driver's threads (main.cpp).
    if (m_view && !m_contextLost) glFinish();
    // The run ended before another frame was drawn: the last one drawn is the picture.
    writePendingShots();
    if (!m_options.screenshotPath.empty()) {
        const std::string path = outputPath(m_options.screenshotPath);
        if (!m_lastFrame || !m_lastFrame->saveToFile(path, true)) {
            fail("cannot write the screenshot " + path + (m_lastFrame ? "" : ": no frame was drawn"));
            status = kBadSetup;
        }
    }
    if (const int signal = StopSignals::received()) {
        note(std::string("stopped by ") + (signal == SIGINT ? "SIGINT" : "SIGTERM"));
        status = kSignalBase + signal;
    }
    tearDown();
    return status;
}

void DesktopPlayer::tearDown() {
    m_authorView.forgetTextures();
    // A download still running is cut short and the listener thread ends before anything goes.
    PreviewProtocol::destroyProtocol();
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
    // The process ends next: its audio device is not waited for.
    AudioEngine::endAtExit();
    m_lastFrame = nullptr;
    // Programs still being linked ahead (a book that failed at once) are waited for before the
    // context they share goes.
    ShaderCache::destroyInstance();
    m_view = nullptr;
    if (m_sinksInstalled) {
        TraceHook::setSink(nullptr);
        setMessageBoxSink(nullptr);
        setLogSink(nullptr);
        m_sinksInstalled = false;
    }
    StopSignals::restore();
    m_trace.close();
}

void DesktopPlayer::resizeScreen(int width, int height) {
    m_screenWidth = width;
    m_screenHeight = height;
    if (SDL_Window* window = m_view ? m_view->getBackend()->getSDLWindow() : nullptr) {
        if (!m_options.headless) SDL_SetWindowSize(window, width, height);
    }
}

bool DesktopPlayer::bookIsShown() const {
    if (m_options.preview) return true;
    Book* book = Book::existingBook();
    LumekoPage* page = book ? book->getCurrentPage() : nullptr;
    return page && Director::getInstance()->getRunningScene() == page->getScene();
}

void DesktopPlayer::queueTouch(PendingTouch::Phase phase, int id, float x, float y) {
    // An app in the background gets no touches (and could draw none without a GL context).
    if (m_contextLost) {
        note("touch " + std::to_string(id) + " in the background ignored");
        return;
    }
    m_touches.push_back({phase, id, x, y});
}

void DesktopPlayer::deliverTouches() {
    using Phase = PendingTouch::Phase;
    TouchDispatcher* dispatcher = TouchDispatcher::getInstance();
    std::vector<int> ids;
    std::vector<float> xs, ys;
    for (size_t i = 0; i < m_touches.size();) {
        // A run of one kind, each finger once, is one event; a finger's second move starts the next.
        const Phase phase = m_touches[i].phase;
        ids.clear(), xs.clear(), ys.clear();
        for (; i < m_touches.size() && m_touches[i].phase == phase; ++i) {
            const PendingTouch& t = m_touches[i];
            if (std::find(ids.begin(), ids.end(), t.id) != ids.end()) break;
            ids.push_back(t.id), xs.push_back(t.x), ys.push_back(t.y);
        }
        const int n = static_cast<int>(ids.size());
        switch (phase) {
        case Phase::Begin:
            dispatcher->handleTouchesBegin(n, ids.data(), xs.data(), ys.data());
            break;
        case Phase::Move:
            dispatcher->handleTouchesMove(n, ids.data(), xs.data(), ys.data());
            break;
        case Phase::End:
            dispatcher->handleTouchesEnd(n, ids.data(), xs.data(), ys.data());
            break;
        case Phase::Cancel:
            dispatcher->handleTouchesCancel(n, ids.data(), xs.data(), ys.data());
            break;
        }
    }
    m_touches.clear();
}

void DesktopPlayer::touchDown(int id, float x, float y) {
    // The video's controls lie over the page and take the touches that land on them.
    if (m_video.touchDown(id, x, y)) return;
    queueTouch(PendingTouch::Phase::Begin, id, x, y);
}

void DesktopPlayer::touchMove(int id, float x, float y) {
    if (m_video.touchMove(id)) return;
    queueTouch(PendingTouch::Phase::Move, id, x, y);
}

void DesktopPlayer::touchUp(int id, float x, float y) {
    if (m_video.touchUp(id, x, y)) return;
    queueTouch(PendingTouch::Phase::End, id, x, y);
}

void DesktopPlayer::touchCancel(int id) {
    if (m_video.touchCancel(id)) return;
    // A cancel carries no place; the dispatcher keeps the touch's last one.
    queueTouch(PendingTouch::Phase::Cancel, id, 0, 0);
}

// Every other input comes after the touches that came before it.

void DesktopPlayer::accelerate(double x, double y, double z) {
    deliverTouches();
    Accelerometer::getInstance()->didAccelerate(x, y, z, Clock::shared().now());
}

void DesktopPlayer::blow() {
    deliverTouches();
    NativeEntryPoints::detectedBlow();
}

void DesktopPlayer::firstPage() {
    deliverTouches();
    NativeEntryPoints::goFirstPage();
}

void DesktopPlayer::exitBook() {
    deliverTouches();
    NativeEntryPoints::exitBook();
    // Leaving the book ends the program even if the book did not get as far as asking the host.
    m_exitRequested = true;
}

// As on a phone, the app's GL context does not survive the background: it is destroyed once the
// book has paused and kept its pixels, and a new one comes back with the surface.
void DesktopPlayer::enterBackground() {
    deliverTouches();
    NativeEntryPoints::enterBackground();
    m_authorView.clock().setInBackground(true);
    m_authorView.forgetTextures();
    if (!m_contextLost && m_view && m_view->loseContext()) {
        m_contextLost = true;
        note("GL context destroyed (background)");
    }
}

void DesktopPlayer::enterForeground() {
    deliverTouches();
    if (m_contextLost && m_view) {
        if (!m_view->restoreContext()) {
            fail("no new OpenGL ES 2 context after the background");
            m_quit = true;
            return;
        }
        m_contextLost = false;
        note("GL context re-created (foreground)");
        const Size frame = m_view->getFrameSize();
        NativeEntryPoints::initSurface(int(frame.width), int(frame.height));
    }
    NativeEntryPoints::enterForeground();
    m_authorView.clock().setInBackground(false);
}

void DesktopPlayer::orientationChanged() {
    deliverTouches();
    NativeEntryPoints::orientationChanged();
}

void DesktopPlayer::pressKey(int key) {
    if (m_window) m_window->press(key);
}

void DesktopPlayer::screenshot(const std::string& path) {
    m_pendingShots.push_back(outputPath(path));
}
