/*
 * Forwards the exit request to the host bridge, keeping no state.
 */
#include "player/media/ExitBook.h"

#include "jni/bridge/HostBridge.h"

void ExitBook::exit() {
    exitJNI();
}
