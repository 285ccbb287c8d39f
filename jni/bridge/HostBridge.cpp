#include "jni/bridge/HostBridge.h"

#include "engine/base/Log.h"

void printDebugLogJNI(const char* tag, const char* message) {
    engine::logLine(tag ? tag : "", message ? message : "");
}
