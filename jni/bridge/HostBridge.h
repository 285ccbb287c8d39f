#pragma once

#include <string>

// The flat host layer: one free function per host operation, named after the host's static method
// with the suffix JNI. Each forwards to the installed host backend (HostBackend.h: JNI, desktop or
// recording). With no backend installed, log lines go to the engine log and every query yields its
// empty result: an empty string, false, 0 or 0.0. A null string argument is passed on as "".
//
// Called on the GL thread only (the preview listener uses values fetched earlier on that thread).

void printDebugLogJNI(const char* tag, const char* message);
void finishedBookLaunchingJNI();
// A folder path, or a path running through a ".zip" / ".obb" file into a folder inside it; ends
// with a separator so that "book.xml" can be appended directly.
std::string getBookPathJNI();
// A writable directory without a trailing separator.
std::string getExternalStoragePathJNI();
// Negative when the count failed.
int numberOfFilesInDirectoryJNI(const char* directory);
// "width,height" in pixels.
std::string getScreenResolutionJNI();
bool hasDownloadedExpansionFileJNI();
bool useZipFileJNI();
bool isLaunchedToWaitingPageJNI();
// The host's orientation in page-orientation numbers (0 unspecified, 1 portrait, 2 portrait upside
// down, 3 and 4 landscape); the orientation controller reads it as the device orientation.
int getScreenOrientationJNI();
// true for landscape, false for portrait.
void setScreenOrientationJNI(bool landscape);
void setScreenOrientationLockJNI(bool locked);
void openURLJNI(const char* url);
void saveToGalleryJNI(const char* pngPath, const char* title);
void exitJNI();
// Frame in host pixels.
void readyForPlayVideoJNI(const char* path, int x, int y, int width, int height, bool autoplay,
                          bool showControls);
void addVideoViewJNI();
void cleanVideoViewJNI();
void pauseVideoViewJNI();
void resumeVideoViewJNI();
// Seconds; 0 when the file cannot be measured.
float getSoundFileDurationJNI(const char* path);
void playLongSoundEffectJNI(const char* path);
void playLongSoundEffectLoopJNI(const char* path);
// true when the host plays this file itself instead of the engine's effect player.
bool isLongSoundEffectJNI(const char* path);
void unloadAllLongSoundEffectsJNI();
void pauseAllLongSoundEffectsJNI();
void resumeAllLongSoundEffectsJNI();
void stopLongSoundEffectJNI(const char* path);
void startBlowListeningJNI();
void cleanAudioJNI();
