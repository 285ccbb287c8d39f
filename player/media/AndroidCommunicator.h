#pragma once

#include <string>

// The host queries the book runtime needs, as a small object made on the stack where a question is
// asked. It holds nothing; every operation forwards to the flat host layer (jni/bridge/HostBridge.h),
// so a missing host yields the empty results documented there.
class AndroidCommunicator {
  public:
    void printDebugLog(const char* tag, const char* message);
    // The integer is written in decimal as the message.
    void printDebugLog(const char* tag, int value);
    void finishedBookLaunching();
    std::string getBookPath();
    std::string getExternalStoragePath();
    std::string getScreenResolution();
    bool useZipFile();
    bool hasDownloadedExpansionFile();
    bool isLaunchedToWaitingPage();
    int getScreenOrientation();
    void setScreenOrientation(bool landscape);
    void setScreenOrientationLock(bool locked);
};
