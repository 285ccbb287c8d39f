/*
 * Passes the address unchanged to the host bridge, keeping no state.
 */
#include "player/media/URLOpener.h"

#include "jni/bridge/HostBridge.h"

void URLOpener::openURL(const std::string& url) {
    openURLJNI(url.c_str());
}
