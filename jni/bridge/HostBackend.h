#pragma once

#include <string>

// What answers the player's host operations. One implementation per host: the JNI backend (static
// methods of the host app's Java class), the desktop backend of lumeko-player, and the recording
// backend of the tests. The flat layer (HostBridge.h) forwards every call to the installed one.
// Strings arrive non-null ("" for a missing one); results are only what the flat layer documents.
class HostBackend {
  public:
    virtual ~HostBackend() = default;

    virtual void printDebugLog(const std::string& tag, const std::string& message) = 0;
    virtual void finishedBookLaunching() = 0;
    virtual std::string getBookPath() = 0;
    virtual std::string getExternalStoragePath() = 0;
    virtual int numberOfFilesInDirectory(const std::string& directory) = 0;
    virtual std::string getScreenResolution() = 0;
    virtual bool hasDownloadedExpansionFile() = 0;
    virtual bool useZipFile() = 0;
    virtual bool isLaunchedToWaitingPage() = 0;
    virtual int getScreenOrientation() = 0;
    virtual void setScreenOrientation(bool landscape) = 0;
    virtual void setScreenOrientationLock(bool locked) = 0;
    virtual void openURL(const std::string& url) = 0;
    virtual void saveToGallery(const std::string& pngPath, const std::string& title) = 0;
    virtual void exit() = 0;
    virtual void readyForPlayVideo(const std::string& path, int x, int y, int width, int height,
                                   bool autoplay, bool showControls) = 0;
    virtual void addVideoView() = 0;
    virtual void cleanVideoView() = 0;
    virtual void pauseVideoView() = 0;
    virtual void resumeVideoView() = 0;
    virtual float getSoundFileDuration(const std::string& path) = 0;
    virtual void playLongSoundEffect(const std::string& path) = 0;
    virtual void playLongSoundEffectLoop(const std::string& path) = 0;
    virtual bool isLongSoundEffect(const std::string& path) = 0;
    virtual void unloadAllLongSoundEffects() = 0;
    virtual void pauseAllLongSoundEffects() = 0;
    virtual void resumeAllLongSoundEffects() = 0;
    virtual void stopLongSoundEffect(const std::string& path) = 0;
    virtual void startBlowListening() = 0;
    virtual void cleanAudio() = 0;
};

// Makes `backend` (not owned; null to remove) the one the flat layer forwards to. The caller keeps
// it alive until it installs another or null.
void installHostBackend(HostBackend* backend);
// The installed backend, or null.
HostBackend* installedHostBackend();
