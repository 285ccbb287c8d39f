/*
 * Passes each flat host function on to the one installed HostBackend, turning C strings into
 * std::string on the way. The backend pointer is the only state; installHostBackend() sets it, and
 * each call reads it afresh, so a newly installed backend takes effect from the next call. Queries
 * and commands go through the two forward() overloads, which also cover the case of no backend.
 * Logging has its own path because it falls back to the engine log instead of doing nothing.
 */
#include "jni/bridge/HostBridge.h"

#include "engine/base/Log.h"
#include "jni/bridge/HostBackend.h"

#include <atomic>

namespace {

// The atomic makes reading and replacing the pointer well defined across threads, but it does not
// keep the backend alive during a call that has already loaded it.
std::atomic<HostBackend*> g_backend{nullptr};

std::string text(const char* s) {
    // Building a std::string from a null pointer is undefined, so null is caught here before any
    // argument reaches a backend.
    return s ? std::string(s) : std::string();
}

// Calls `call` on the installed backend, or yields `empty` when there is none.
template <typename R, typename F> R forward(R empty, F&& call) {
    // Loaded once into a local, so the null test and the call use the same backend even if another
    // is installed in between. R comes from the type of `empty`: passing 0 instead of 0.0f for a
    // duration would make R int and cut 2.7 down to 2.
    HostBackend* backend = g_backend.load();
    return backend ? call(*backend) : empty;
}

// The overload for operations without a result, picked by its single argument.
template <typename F> void forward(F&& call) {
    if (HostBackend* backend = g_backend.load()) call(*backend);
}

} // namespace

void installHostBackend(HostBackend* backend) {
    // The previous backend is only replaced, not deleted or told about it.
    g_backend.store(backend);
}

HostBackend* installedHostBackend() {
    return g_backend.load();
}

void printDebugLogJNI(const char* tag, const char* message) {
    if (HostBackend* backend = g_backend.load()) {
        backend->printDebugLog(text(tag), text(message));
        return;
    }
    engine::logLine(tag ? tag : "", text(message));
}

void finishedBookLaunchingJNI() {
    forward([](HostBackend& b) { b.finishedBookLaunching(); });
}

std::string getBookPathJNI() {
    return forward(std::string(), [](HostBackend& b) { return b.getBookPath(); });
}

std::string getExternalStoragePathJNI() {
    return forward(std::string(), [](HostBackend& b) { return b.getExternalStoragePath(); });
}

int numberOfFilesInDirectoryJNI(const char* directory) {
    // Capturing by reference is fine in these lambdas, since forward() runs them before it returns
    // and keeps no copy. Without a backend the count is 0, which a caller cannot tell from an
    // empty directory.
    return forward(0, [&](HostBackend& b) { return b.numberOfFilesInDirectory(text(directory)); });
}

std::string getScreenResolutionJNI() {
    return forward(std::string(), [](HostBackend& b) { return b.getScreenResolution(); });
}

bool hasDownloadedExpansionFileJNI() {
    return forward(false, [](HostBackend& b) { return b.hasDownloadedExpansionFile(); });
}

bool useZipFileJNI() {
    return forward(false, [](HostBackend& b) { return b.useZipFile(); });
}

bool isLaunchedToWaitingPageJNI() {
    return forward(false, [](HostBackend& b) { return b.isLaunchedToWaitingPage(); });
}

int getScreenOrientationJNI() {
    return forward(0, [](HostBackend& b) { return b.getScreenOrientation(); });
}

void setScreenOrientationJNI(bool landscape) {
    forward([&](HostBackend& b) { b.setScreenOrientation(landscape); });
}

void setScreenOrientationLockJNI(bool locked) {
    forward([&](HostBackend& b) { b.setScreenOrientationLock(locked); });
}

void openURLJNI(const char* url) {
    forward([&](HostBackend& b) { b.openURL(text(url)); });
}

void saveToGalleryJNI(const char* pngPath, const char* title) {
    forward([&](HostBackend& b) { b.saveToGallery(text(pngPath), text(title)); });
}

void exitJNI() {
    // Without a backend this does nothing and returns, so callers must not count on the program
    // ending here.
    forward([](HostBackend& b) { b.exit(); });
}

void readyForPlayVideoJNI(const char* path, int x, int y, int width, int height, bool autoplay,
                          bool showControls) {
    forward([&](HostBackend& b) {
        b.readyForPlayVideo(text(path), x, y, width, height, autoplay, showControls);
    });
}

void addVideoViewJNI() {
    forward([](HostBackend& b) { b.addVideoView(); });
}

void cleanVideoViewJNI() {
    forward([](HostBackend& b) { b.cleanVideoView(); });
}

void pauseVideoViewJNI() {
    forward([](HostBackend& b) { b.pauseVideoView(); });
}

void resumeVideoViewJNI() {
    forward([](HostBackend& b) { b.resumeVideoView(); });
}

float getSoundFileDurationJNI(const char* path) {
    return forward(0.0f, [&](HostBackend& b) { return b.getSoundFileDuration(text(path)); });
}

void playLongSoundEffectJNI(const char* path) {
    forward([&](HostBackend& b) { b.playLongSoundEffect(text(path)); });
}

void playLongSoundEffectLoopJNI(const char* path) {
    forward([&](HostBackend& b) { b.playLongSoundEffectLoop(text(path)); });
}

bool isLongSoundEffectJNI(const char* path) {
    // Without a backend the answer is false, which leaves the file to the engine's own effect
    // player.
    return forward(false, [&](HostBackend& b) { return b.isLongSoundEffect(text(path)); });
}

void unloadAllLongSoundEffectsJNI() {
    forward([](HostBackend& b) { b.unloadAllLongSoundEffects(); });
}

void pauseAllLongSoundEffectsJNI() {
    forward([](HostBackend& b) { b.pauseAllLongSoundEffects(); });
}

void resumeAllLongSoundEffectsJNI() {
    forward([](HostBackend& b) { b.resumeAllLongSoundEffects(); });
}

void stopLongSoundEffectJNI(const char* path) {
    forward([&](HostBackend& b) { b.stopLongSoundEffect(text(path)); });
}

void startBlowListeningJNI() {
    forward([](HostBackend& b) { b.startBlowListening(); });
}

void cleanAudioJNI() {
    forward([](HostBackend& b) { b.cleanAudio(); });
}
