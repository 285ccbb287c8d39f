/*
 * Keeps one shared listener object, made on first request, and forwards starting and stopping to
 * the host bridge.
 */
#include "player/media/LumekoAudio.h"

#include "jni/bridge/HostBridge.h"
#include "player/util/SharedInstance.h"

namespace {
SharedInstance<LumekoAudio> g_audio;
}

LumekoAudio* LumekoAudio::sharedManager(LumekoPage* page) {
    LumekoAudio* instance = g_audio.shared([] { return new LumekoAudio(); });
    // A null page leaves the page from an earlier call in place.
    if (page) instance->setPage(page);
    return instance;
}

LumekoAudio* LumekoAudio::existingManager() {
    return g_audio.existing();
}

void LumekoAudio::destroyManager() {
    g_audio.destroy();
}

void LumekoAudio::startBlowListening() {
    startBlowListeningJNI();
}

void LumekoAudio::clean() {
    cleanAudioJNI();
}
