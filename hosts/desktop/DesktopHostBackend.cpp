/*
 * Carries out the player's host operations on a Linux desktop and records them in the trace.
 * Answers come from the settings, from the screen size that a hook supplies, or from the file
 * system; whatever needs a window or the program's main loop goes out through a hook, which may be
 * empty. Long sounds and the microphone are handled by two members that this class drives. A video
 * takes two steps: it is prepared first and shown by a later call, until it is cleaned. The frame
 * loop has to call pollBlow() regularly, since that also collects the URL openers that have ended.
 */
#include "hosts/desktop/DesktopHostBackend.h"

#include "hosts/desktop/SoundFile.h"
#include "hosts/desktop/StorageFolder.h"
#include "hosts/desktop/TraceWriter.h"

#include <cstdio>
#include <filesystem>
#include <spawn.h>
#include <sys/wait.h>
#include <system_error>

// POSIX leaves this declaration to the program. openURL() passes it on so that the opener inherits
// the session's variables, such as the display to use.
extern char** environ;

namespace fs = std::filesystem;

namespace {

// ConsoleLog compares this tag and the start of the message with its table. If either changes here
// but not there, warnings such as "no microphone " show up only with --verbose.
constexpr const char* kHostTag = "lumeko-player";

} // namespace

DesktopHostBackend::DesktopHostBackend(Settings settings, TraceWriter* trace, Hooks hooks)
    : m_settings(std::move(settings)), m_trace(trace), m_hooks(std::move(hooks)),
      m_longSounds([book = m_settings.book](const std::string& path, std::vector<unsigned char>& out) {
          // The lambda holds its own copy of the book, taken from m_settings because the parameter
          // has already been moved from; m_settings must therefore stay declared before
          // m_longSounds. An empty file counts as a failed read.
          return book.readFile(path, out) && !out.empty();
      }) {}

DesktopHostBackend::~DesktopHostBackend() {
    m_microphone.stop();
    m_longSounds.unloadAll();
    // WNOHANG keeps a browser that is still open from holding up the end of the program.
    for (pid_t pid : m_openers)
        waitpid(pid, nullptr, WNOHANG);
}

void DesktopHostBackend::traceCall(const char* name, const std::vector<TraceValue>& args) {
    if (m_trace) m_trace->write("host", {{"name", name}, {"args", TraceValue::array(args)}});
}

// For operations that give an answer: the caller works it out first, so the event holds both the
// arguments and the result.
void DesktopHostBackend::traceCall(const char* name, const std::vector<TraceValue>& args,
                                   const TraceValue& result) {
    if (m_trace)
        m_trace->write("host", {{"name", name}, {"args", TraceValue::array(args)}, {"result", result}});
}

void DesktopHostBackend::note(const std::string& message) {
    printDebugLog(kHostTag, message);
}

void DesktopHostBackend::screenSize(int& width, int& height) const {
    // These values stand when no hook is set, so callers can pass uninitialised variables.
    width = 1024;
    height = 768;
    if (m_hooks.screenSize) m_hooks.screenSize(width, height);
}

bool DesktopHostBackend::pollBlow() {
    for (size_t i = 0; i < m_openers.size();) {
        // Zero means the opener is still running. Its pid (now reaped) or -1 (nothing left to wait
        // for) both drop the entry, and i stays put because the next entry moves into its place.
        if (waitpid(m_openers[i], nullptr, WNOHANG) != 0)
            m_openers.erase(m_openers.begin() + i);
        else
            ++i;
    }
    return m_microphone.takeBlow();
}

void DesktopHostBackend::printDebugLog(const std::string& tag, const std::string& message) {
    if (m_trace) m_trace->write("log", {{"tag", tag}, {"message", message}});
    if (m_hooks.console) m_hooks.console(tag, message);
}

void DesktopHostBackend::finishedBookLaunching() {
    traceCall("finishedBookLaunching", {});
    if (m_hooks.launchFinished) m_hooks.launchFinished();
}

std::string DesktopHostBackend::getBookPath() {
    const std::string& path = m_settings.book.bookPath();
    traceCall("getBookPath", {}, path);
    return path;
}

std::string DesktopHostBackend::getExternalStoragePath() {
    traceCall("getExternalStoragePath", {}, m_settings.storagePath);
    return m_settings.storagePath;
}

int DesktopHostBackend::numberOfFilesInDirectory(const std::string& directory) {
    int count = 0;
    std::error_code ec;
    // The canvas's picture folder is the host's to provide: one removed while playing comes back.
    const fs::path pictures = fs::path(m_settings.storagePath) / StorageFolder::kPicturesFolder;
    // create_directories() returns true only when it made something, so the note appears just for
    // a folder that was really missing.
    if (fs::path(directory) == pictures && !fs::exists(pictures, ec) && fs::create_directories(pictures, ec))
        note("made the picture folder " + pictures.string());
    fs::directory_iterator it(directory, ec);
    if (ec) {
        // -1 tells a folder that cannot be read from an empty one, which gives 0.
        count = -1;
    } else {
        // Subfolders are neither counted nor entered: two pictures and one folder give 2.
        for (const fs::directory_entry& entry : it)
            if (entry.is_regular_file(ec)) ++count;
    }
    traceCall("numberOfFilesInDirectory", {directory}, count);
    return count;
}

std::string DesktopHostBackend::getScreenResolution() {
    int width, height;
    screenSize(width, height);
    // Width first, with no space: the default size gives "1024,768".
    std::string text = std::to_string(width) + "," + std::to_string(height);
    traceCall("getScreenResolution", {}, text);
    return text;
}

bool DesktopHostBackend::hasDownloadedExpansionFile() {
    bool answer = m_settings.book.hasDownloadedExpansionFile();
    traceCall("hasDownloadedExpansionFile", {}, answer);
    return answer;
}

bool DesktopHostBackend::useZipFile() {
    bool answer = m_settings.book.useZipFile();
    traceCall("useZipFile", {}, answer);
    return answer;
}

bool DesktopHostBackend::isLaunchedToWaitingPage() {
    traceCall("isLaunchedToWaitingPage", {}, m_settings.launchedToWaitingPage);
    return m_settings.launchedToWaitingPage;
}

int DesktopHostBackend::getScreenOrientation() {
    int width, height;
    screenSize(width, height);
    // The page orientations' numbers: 1 portrait, 3 landscape.
    int orientation = width > height ? 3 : 1;
    traceCall("getScreenOrientation", {}, orientation);
    return orientation;
}

void DesktopHostBackend::setScreenOrientation(bool landscape) {
    traceCall("setScreenOrientation", {landscape});
    int width, height;
    screenSize(width, height);
    // Turning the screen swaps its sides; a screen that already lies that way stays.
    if ((landscape && width < height) || (!landscape && width > height)) {
        if (m_hooks.resizeScreen) m_hooks.resizeScreen(height, width);
    }
}

void DesktopHostBackend::setScreenOrientationLock(bool locked) {
    traceCall("setScreenOrientationLock", {locked});
    m_locked = locked;
}

void DesktopHostBackend::openURL(const std::string& url) {
    traceCall("openURL", {url});
    // The call is already in the trace, so a headless run still shows which URL the book wanted
    // without starting a program.
    if (m_settings.headless || url.empty()) return;
    // No shell: the URL is one argument, whatever characters it holds.
    char program[] = "xdg-open";
    // argv takes pointers to non-const characters, hence a copy of the URL that can be written to.
    std::string argument = url;
    char* argv[] = {program, argument.data(), nullptr};
    pid_t pid = 0;
    // posix_spawnp() searches PATH and returns the error number itself, so errno is not consulted.
    int error = posix_spawnp(&pid, program, nullptr, nullptr, argv, environ);
    if (error != 0) {
        note("cannot start xdg-open for " + url + ": " + std::system_category().message(error));
        return;
    }
    // Kept for pollBlow() to reap; an opener that has ended would otherwise remain a zombie while
    // the player runs.
    m_openers.push_back(pid);
}

void DesktopHostBackend::saveToGallery(const std::string& pngPath, const std::string& title) {
    std::error_code ec;
    bool present = fs::is_regular_file(pngPath, ec);
    traceCall("saveToGallery", {pngPath, title});
    // The desktop has no gallery: the picture stays where the canvas wrote it.
    if (present)
        note("picture \"" + title + "\" saved as " + pngPath);
    else
        note("picture \"" + title + "\" was to be saved as " + pngPath + ", which does not exist");
}

void DesktopHostBackend::exit() {
    // This is only a request: DesktopPlayer's hook sets a flag and the frame loop stops later, so
    // the backend is not destroyed in the middle of this call.
    traceCall("exit", {});
    if (m_hooks.exitRequested) m_hooks.exitRequested();
}

void DesktopHostBackend::readyForPlayVideo(const std::string& path, int x, int y, int width, int height,
                                           bool autoplay, bool showControls) {
    traceCall("readyForPlayVideo", {path, x, y, width, height, autoplay, showControls});
    // Replaces whatever was prepared before. The clip's bytes stay empty until addVideoView()
    // reads them.
    m_video = {path, {}, x, y, width, height, autoplay, showControls};
    m_videoPrepared = true;
}

void DesktopHostBackend::addVideoView() {
    traceCall("addVideoView", {});
    if (!m_videoPrepared || !m_hooks.showVideo) return;
    // Working on a copy keeps the clip's bytes out of m_video. The request stays prepared, so
    // another addVideoView() reads the file again.
    VideoRequest request = m_video;
    // A missing file leaves the bytes empty; the view says so.
    m_settings.book.readFile(request.path, request.bytes);
    m_hooks.showVideo(std::move(request));
}

void DesktopHostBackend::cleanVideoView() {
    traceCall("cleanVideoView", {});
    m_video = VideoRequest();
    m_videoPrepared = false;
    // Called even if no video was shown, so the hook must cope with having nothing to hide.
    if (m_hooks.hideVideo) m_hooks.hideVideo();
}

void DesktopHostBackend::pauseVideoView() {
    traceCall("pauseVideoView", {});
    if (m_hooks.pauseVideo) m_hooks.pauseVideo();
}

void DesktopHostBackend::resumeVideoView() {
    traceCall("resumeVideoView", {});
    if (m_hooks.resumeVideo) m_hooks.resumeVideo();
}

float DesktopHostBackend::getSoundFileDuration(const std::string& path) {
    float seconds = m_longSounds.duration(path);
    traceCall("getSoundFileDuration", {path}, seconds);
    return seconds;
}

void DesktopHostBackend::playLongSoundEffect(const std::string& path) {
    traceCall("playLongSoundEffect", {path});
    // The second argument is the loop flag: false plays the sound once, while the Loop variant
    // below passes true.
    if (!m_longSounds.play(path, false)) note("cannot play the long sound " + path);
}

void DesktopHostBackend::playLongSoundEffectLoop(const std::string& path) {
    traceCall("playLongSoundEffectLoop", {path});
    if (!m_longSounds.play(path, true)) note("cannot play the long sound " + path);
}

bool DesktopHostBackend::isLongSoundEffect(const std::string& path) {
    bool answer = m_longSounds.isLong(path);
    traceCall("isLongSoundEffect", {path}, answer);
    return answer;
}

void DesktopHostBackend::unloadAllLongSoundEffects() {
    traceCall("unloadAllLongSoundEffects", {});
    m_longSounds.unloadAll();
}

void DesktopHostBackend::pauseAllLongSoundEffects() {
    traceCall("pauseAllLongSoundEffects", {});
    m_longSounds.pauseAll();
}

void DesktopHostBackend::resumeAllLongSoundEffects() {
    traceCall("resumeAllLongSoundEffects", {});
    m_longSounds.resumeAll();
}

void DesktopHostBackend::stopLongSoundEffect(const std::string& path) {
    traceCall("stopLongSoundEffect", {path});
    m_longSounds.stop(path);
}

void DesktopHostBackend::startBlowListening() {
    traceCall("startBlowListening", {});
    // A headless run must be the same on every machine: its blows come from the script only.
    if (m_settings.headless || m_microphone.isListening()) return;
    std::string reason;
    // A later call tries the microphone again after a failure, but the flag lets the user be told
    // only once.
    if (!m_microphone.start(reason) && !m_microphoneMissingSaid) {
        m_microphoneMissingSaid = true;
        note("no microphone (" + reason + "); press B to blow");
    }
}

void DesktopHostBackend::cleanAudio() {
    traceCall("cleanAudio", {});
    // Ends listening only; long sounds go on until they are stopped or unloaded by their own
    // calls.
    m_microphone.stop();
}
