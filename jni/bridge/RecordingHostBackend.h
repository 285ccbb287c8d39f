#pragma once

#include "jni/bridge/HostBackend.h"

#include <string>
#include <vector>

// A host for tests: remembers every call in order (name and arguments as text) and answers from
// values the test sets beforehand.
class RecordingHostBackend : public HostBackend {
  public:
    struct Call {
        std::string name;
        std::vector<std::string> args; // bools as "true"/"false", numbers in decimal
    };

    // The answers; the defaults are the empty results of the flat layer.
    struct Answers {
        std::string bookPath;
        std::string externalStoragePath;
        std::string screenResolution;
        bool hasDownloadedExpansionFile = false;
        bool useZipFile = false;
        bool isLaunchedToWaitingPage = false;
        int screenOrientation = 0;
        int numberOfFilesInDirectory = 0;
        float soundFileDuration = 0.0f;
        bool isLongSoundEffect = false;
    };

    Answers answers;

    const std::vector<Call>& calls() const { return m_calls; }
    void clearCalls() { m_calls.clear(); }
    // Names of the recorded calls, in order, optionally without the log lines.
    std::vector<std::string> callNames(bool withLogs = true) const;
    // How many times `name` was called.
    int count(const std::string& name) const;
    // The last call named `name`, or null.
    const Call* last(const std::string& name) const;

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
    void record(const char* name, std::vector<std::string> args = {});

    std::vector<Call> m_calls;
};
