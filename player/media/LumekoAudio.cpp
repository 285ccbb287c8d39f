#include "player/media/LumekoAudio.h"

#include "jni/bridge/HostBridge.h"

LumekoAudio* LumekoAudio::sharedManager(LumekoPage* page) {
    static LumekoAudio* instance = new LumekoAudio();
    if (page) instance->setPage(page);
    return instance;
}

void LumekoAudio::startBlowListening() {
    startBlowListeningJNI();
}

void LumekoAudio::clean() {
    cleanAudioJNI();
}
