/*
 * Keeps a log of host calls for a test to inspect: the overrides turn their arguments into text,
 * append a Call through record(), and those with a result then return a field of answers. Nothing
 * here writes to answers, so a setter such as setScreenOrientation does not alter what
 * getScreenOrientation reports. callNames, count and last search the log by exact name, so the
 * literal an override passes to record() has to stay equal to the name tests look up.
 */
#include "jni/bridge/RecordingHostBackend.h"

namespace {
// std::to_string would turn a bool into 1 or 0, which could not be told from a number in the
// argument list.
std::string flag(bool b) {
    return b ? "true" : "false";
}
} // namespace

void RecordingHostBackend::record(const char* name, std::vector<std::string> args) {
    m_calls.push_back(Call{name, std::move(args)});
}

std::vector<std::string> RecordingHostBackend::callNames(bool withLogs) const {
    std::vector<std::string> names;
    for (const Call& c : m_calls) {
        // The filter relies on the literal that printDebugLog records. After printDebugLog and
        // exit, the result is both names with logs and just exit without them.
        if (withLogs || c.name != "printDebugLog") names.push_back(c.name);
    }
    return names;
}

// A name that was never recorded, a misspelled one included, gives 0 and no error.
int RecordingHostBackend::count(const std::string& name) const {
    int n = 0;
    for (const Call& c : m_calls)
        n += c.name == name ? 1 : 0;
    return n;
}

// Walks from the newest call backwards. The pointer refers into m_calls: the next recorded call
// may reallocate the vector and clearCalls() empties it, so copy the Call to keep it longer.
const RecordingHostBackend::Call* RecordingHostBackend::last(const std::string& name) const {
    for (auto it = m_calls.rbegin(); it != m_calls.rend(); ++it) {
        if (it->name == name) return &*it;
    }
    return nullptr;
}

void RecordingHostBackend::printDebugLog(const std::string& tag, const std::string& message) {
    record("printDebugLog", {tag, message});
}

void RecordingHostBackend::finishedBookLaunching() {
    record("finishedBookLaunching");
}

std::string RecordingHostBackend::getBookPath() {
    record("getBookPath");
    return answers.bookPath;
}

std::string RecordingHostBackend::getExternalStoragePath() {
    record("getExternalStoragePath");
    return answers.externalStoragePath;
}

// The directory goes into the log only; the answer is the same for whatever directory is asked
// about.
int RecordingHostBackend::numberOfFilesInDirectory(const std::string& directory) {
    record("numberOfFilesInDirectory", {directory});
    return answers.numberOfFilesInDirectory;
}

std::string RecordingHostBackend::getScreenResolution() {
    record("getScreenResolution");
    return answers.screenResolution;
}

bool RecordingHostBackend::hasDownloadedExpansionFile() {
    record("hasDownloadedExpansionFile");
    return answers.hasDownloadedExpansionFile;
}

bool RecordingHostBackend::useZipFile() {
    record("useZipFile");
    return answers.useZipFile;
}

bool RecordingHostBackend::isLaunchedToWaitingPage() {
    record("isLaunchedToWaitingPage");
    return answers.isLaunchedToWaitingPage;
}

int RecordingHostBackend::getScreenOrientation() {
    record("getScreenOrientation");
    return answers.screenOrientation;
}

void RecordingHostBackend::setScreenOrientation(bool landscape) {
    record("setScreenOrientation", {flag(landscape)});
}

void RecordingHostBackend::setScreenOrientationLock(bool locked) {
    record("setScreenOrientationLock", {flag(locked)});
}

void RecordingHostBackend::openURL(const std::string& url) {
    record("openURL", {url});
}

void RecordingHostBackend::saveToGallery(const std::string& pngPath, const std::string& title) {
    record("saveToGallery", {pngPath, title});
}

// Control returns to the caller, so code after the exit request still runs in a test.
void RecordingHostBackend::exit() {
    record("exit");
}

void RecordingHostBackend::readyForPlayVideo(const std::string& path, int x, int y, int width, int height,
                                             bool autoplay, bool showControls) {
    // The order follows the parameters: "a.mp4", 10, 20, 320, 240, true, false becomes {"a.mp4",
    // "10", "20", "320", "240", "true", "false"}, with autoplay at index 5 and showControls at
    // index 6.
    record("readyForPlayVideo", {path, std::to_string(x), std::to_string(y), std::to_string(width),
                                 std::to_string(height), flag(autoplay), flag(showControls)});
}

void RecordingHostBackend::addVideoView() {
    record("addVideoView");
}
void RecordingHostBackend::cleanVideoView() {
    record("cleanVideoView");
}
void RecordingHostBackend::pauseVideoView() {
    record("pauseVideoView");
}
void RecordingHostBackend::resumeVideoView() {
    record("resumeVideoView");
}

float RecordingHostBackend::getSoundFileDuration(const std::string& path) {
    record("getSoundFileDuration", {path});
    return answers.soundFileDuration;
}

void RecordingHostBackend::playLongSoundEffect(const std::string& path) {
    record("playLongSoundEffect", {path});
}

void RecordingHostBackend::playLongSoundEffectLoop(const std::string& path) {
    record("playLongSoundEffectLoop", {path});
}

bool RecordingHostBackend::isLongSoundEffect(const std::string& path) {
    record("isLongSoundEffect", {path});
    return answers.isLongSoundEffect;
}

void RecordingHostBackend::unloadAllLongSoundEffects() {
    record("unloadAllLongSoundEffects");
}
void RecordingHostBackend::pauseAllLongSoundEffects() {
    record("pauseAllLongSoundEffects");
}
void RecordingHostBackend::resumeAllLongSoundEffects() {
    record("resumeAllLongSoundEffects");
}

void RecordingHostBackend::stopLongSoundEffect(const std::string& path) {
    record("stopLongSoundEffect", {path});
}

void RecordingHostBackend::startBlowListening() {
    record("startBlowListening");
}
void RecordingHostBackend::cleanAudio() {
    record("cleanAudio");
}
