/*
 * Each operation is a single call into the host bridge, with arguments and results passed on
 * unchanged except for the integer log, which builds its text first. No state is kept between
 * calls, so a temporary object serves as well as a lasting one.
 */
#include "player/media/AndroidCommunicator.h"

#include "jni/bridge/HostBridge.h"

void AndroidCommunicator::printDebugLog(const char* tag, const char* message) {
    printDebugLogJNI(tag, message);
}

void AndroidCommunicator::printDebugLog(const char* tag, int value) {
    // The temporary string lives until the call returns, so the pointer is valid during it but not
    // afterwards.
    printDebugLogJNI(tag, std::to_string(value).c_str());
}

void AndroidCommunicator::finishedBookLaunching() {
    finishedBookLaunchingJNI();
}
std::string AndroidCommunicator::getBookPath() {
    return getBookPathJNI();
}
std::string AndroidCommunicator::getExternalStoragePath() {
    return getExternalStoragePathJNI();
}
std::string AndroidCommunicator::getScreenResolution() {
    return getScreenResolutionJNI();
}
bool AndroidCommunicator::useZipFile() {
    return useZipFileJNI();
}
bool AndroidCommunicator::hasDownloadedExpansionFile() {
    return hasDownloadedExpansionFileJNI();
}
bool AndroidCommunicator::isLaunchedToWaitingPage() {
    return isLaunchedToWaitingPageJNI();
}
int AndroidCommunicator::getScreenOrientation() {
    return getScreenOrientationJNI();
}
void AndroidCommunicator::setScreenOrientation(bool landscape) {
    setScreenOrientationJNI(landscape);
}
void AndroidCommunicator::setScreenOrientationLock(bool locked) {
    setScreenOrientationLockJNI(locked);
}
