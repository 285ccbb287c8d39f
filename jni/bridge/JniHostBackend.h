#pragma once

#ifdef LUMEKO_HAVE_JNI

#include "jni/bridge/HostBackend.h"

#include <string>

// The host on a phone: every operation is a static method of the host app's Java class, looked up
// by name and signature through the engine's JNI utility on each call. A missing class or method
// (or a Java exception) yields the operation's empty result; the exception is cleared and logged.
class JniHostBackend : public HostBackend {
  public:
    // `hostClass` is a slash-separated JNI class path; by default the build's host class setting.
    explicit JniHostBackend(std::string hostClass = defaultHostClass());

    static std::string defaultHostClass();
    const std::string& hostClass() const { return m_hostClass; }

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
    void callVoid(const char* name);
    void callVoidWithString(const char* name, const std::string& arg);
    void callVoidWithBool(const char* name, bool arg);
    std::string callString(const char* name);
    bool callBool(const char* name);
    bool callBoolWithString(const char* name, const std::string& arg);

    std::string m_hostClass;
};

#endif // LUMEKO_HAVE_JNI
