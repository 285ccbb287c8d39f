#include "player/actions/MediaActionBuilder.h"

engine::FiniteTimeAction* MediaActionBuilder::animatedObjectWithActionProperties(LumekoObject*,
                                                                                 ActionProperties*) {
    return nullptr;
}

engine::FiniteTimeAction* MediaActionBuilder::soundObjectWithActionProperties(LumekoObject*,
                                                                              ActionProperties*) {
    return nullptr;
}

engine::FiniteTimeAction* MediaActionBuilder::setTextWithActionProperties(LumekoObject*, ActionProperties*) {
    return nullptr;
}

engine::Texture2D* MediaActionBuilder::getTextureWithFileName(const char*) {
    return nullptr;
}

void MediaActionBuilder::playShortSoundCallback(engine::Node*, void*) {}

void MediaActionBuilder::playLongSoundCallback(engine::Node*, void*) {}
