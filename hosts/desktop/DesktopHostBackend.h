#pragma once

#include "hosts/desktop/LongSoundPlayer.h"
#include "hosts/desktop/MicrophoneBlowDetector.h"
#include "hosts/desktop/VideoRequest.h"
#include "jni/bridge/HostBackend.h"
#include "player/book/BookStorage.h"

#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

class TraceValue;
class TraceWriter;

// The host app's part on Linux: answers every host operation as a user of the desktop would want
// and records each call in the trace as a "host" event (log lines as "log" events).
class DesktopHostBackend : public HostBackend {
  public:
    struct Settings {
        BookStorage book;
        std::string storagePath; // absolute, no trailing separator
        bool headless = false;
        bool launchedToWaitingPage = false;
    };

    // What the program around the backend does for it; every hook may be left empty.
    struct Hooks {
        // The screen resolution in pixels (the window's size, or --size).
        std::function<void(int& width, int& height)> screenSize;
        // The host turns its screen: the window takes the given size.
        std::function<void(int width, int height)> resizeScreen;
        // Show the prepared video view (its clip read), remove it, hold it still while the app is in
        // the background and let it go on.
        std::function<void(VideoRequest request)> showVideo;
        std::function<void()> hideVideo;
        std::function<void()> pauseVideo;
        std::function<void()> resumeVideo;
        // The player asked the host to close the app.
        std::function<void()> exitRequested;
        // The book's first scene was handed to the engine.
        std::function<void()> launchFinished;
        // A log line for standard error, which decides whether to show it (the trace has it).
        std::function<void(const std::string& tag, const std::string& message)> console;
    };

    DesktopHostBackend(Settings settings, TraceWriter* trace, Hooks hooks);
    ~DesktopHostBackend() override;

    // GL thread, once a frame: true when the microphone heard a blow since the last call. Also reaps
    // finished URL openers.
    bool pollBlow();
    // Whether the microphone is being listened to now.
    bool isListeningForBlows() const { return m_microphone.isListening(); }
    LongSoundPlayer& longSounds() { return m_longSounds; }
    bool isLocked() const { return m_locked; }

    void printDebugLog(const std::string& tag, const std::string& message) override;
    void finishedBookLaunching() override;
    std::string getBookPath() override;
    std::string getExternalStoragePath() override;
    int numberOfFilesInDirectory(const std::string& directory) override;
    std::string getScreenResolution() override;
    bool hasDownloadedExpansionFile() override;
    bool useZipFile() override;
    bool isLaunchedToWaitingPage() override;
    int getScreenOrientation() override;
    void setScreenOrientation(bool landscape) override;
    void setScreenOrientationLock(bool locked) override;
    void openURL(const std::string& url) override;
    void saveToGallery(const std::string& pngPath, const std::string& title) override;
    void exit() override;
    void readyForPlayVideo(const std::string& path, int x, int y, int width, int height, bool autoplay,
                           bool showControls) override;
    void addVideoView() override;
    void cleanVideoView() override;
    void pauseVideoView() override;
    void resumeVideoView() override;
    float getSoundFileDuration(const std::string& path) override;
    void playLongSoundEffect(const std::string& path) override;
    void playLongSoundEffectLoop(const std::string& path) override;
    bool isLongSoundEffect(const std::string& path) override;
    void unloadAllLongSoundEffects() override;
    void pauseAllLongSoundEffects() override;
    void resumeAllLongSoundEffects() override;
    void stopLongSoundEffect(const std::string& path) override;
    void startBlowListening() override;
    void cleanAudio() override;

  private:
    void traceCall(const char* name, const std::vector<TraceValue>& args);
    void traceCall(const char* name, const std::vector<TraceValue>& args, const TraceValue& result);
    // A host-side message: the trace's log, and the console hook.
    void note(const std::string& message);
    void screenSize(int& width, int& height) const;

    Settings m_settings;
    TraceWriter* m_trace; // not owned; may be null
    Hooks m_hooks;
    LongSoundPlayer m_longSounds;
    MicrophoneBlowDetector m_microphone;
    bool m_microphoneMissingSaid = false;
    bool m_locked = false;
    VideoRequest m_video; // without its bytes
    bool m_videoPrepared = false;
    std::vector<pid_t> m_openers;
};
