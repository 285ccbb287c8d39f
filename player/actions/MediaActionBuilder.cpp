/*
 * Builds the actions that show picture frames, play preloaded sounds and set texts. For pictures,
 * one entry point chooses between three sources; each loads its textures through
 * getTextureWithFileName, collects sprite frames and hands them to animateFrames. For sounds, the
 * builder checks the path and returns a sequence whose callback starts the sound and writes its id
 * into the record. That callback holds the record as a raw pointer, so the record must outlive the
 * sequence.
 */
#include "player/actions/MediaActionBuilder.h"

#include "engine/actions/Animate.h"
#include "engine/actions/Animation.h"
#include "engine/actions/CallFuncND.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/Sequence.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/SpriteFrame.h"
#include "jni/bridge/HostBridge.h"
#include "player/book/BookStorage.h"
#include "player/document/ActionProperties.h"
#include "player/media/SoundManager.h"
#include "player/objects/LumekoSprite.h"

#include <cstdio>
#include <string>
#include <vector>

using namespace engine;

namespace {
const char* const kTag = "MediaActionBuilder";
// Books older than this name their frames as numbered picture files instead of sheet cells.
constexpr float kSheetBookVersion = 2.0f;
// The shortest frame a numbered-files animation shows.
constexpr float kMinimumFrameDelay = 0.03f;

void logWarning(const std::string& message) {
    printDebugLogJNI(kTag, message.c_str());
}

// An unset text reads as an empty string, so that the result can go straight into a std::string,
// which must not be built from null.
const char* textOf(const PropertyText& text) {
    return text.get() ? text.get() : "";
}

// The cell `index` of a sheet with `columns` columns, or false when it lies outside the texture.
bool sheetCell(const Texture2D* texture, int index, int columns, Size cell, Rect& out) {
    // Refuses a column count of 0 before it is used as a divisor, and empty cells, which could
    // otherwise pass the bounds check.
    if (index < 0 || columns <= 0 || cell.width <= 0 || cell.height <= 0) return false;
    // Cells are counted from 0, row by row: with 4 columns and cells of 100 x 80, index 7 is
    // column 3 of row 1 and starts at (300, 80).
    out = Rect(float(index % columns) * cell.width, float(index / columns) * cell.height, cell.width,
               cell.height);
    // The far edges may equal the texture size, so the last column and row still count as inside.
    return out.origin.x + out.size.width <= float(texture->getPixelsWide()) &&
           out.origin.y + out.size.height <= float(texture->getPixelsHigh());
}

// Appends the frame of cell `index`; false (logged) when it lies outside the sheet.
bool addSheetFrame(Texture2D* texture, int index, int columns, Size cell, std::vector<SpriteFrame*>& frames) {
    Rect rect;
    if (!sheetCell(texture, index, columns, cell, rect)) {
        logWarning("frame " + std::to_string(index) + " lies outside the sheet");
        return false;
    }
    frames.push_back(SpriteFrame::create(texture, rect));
    return true;
}

// How many of `count` frames an animation plays: all of them, or the first kMaxAnimationFrames
// with a log line.
long long framesToPlay(long long count, const std::string& what) {
    if (count <= kMaxAnimationFrames) return count;
    logWarning("animation of " + std::to_string(count) + " frames (" + what + ") plays its first " +
               std::to_string(kMaxAnimationFrames));
    return kMaxAnimationFrames;
}

Animate* animateFrames(const std::vector<SpriteFrame*>& frames, float delay, bool restoreOriginal) {
    Animation* animation = Animation::create(frames, delay);
    if (!animation) return nullptr;
    animation->setRestoreOriginalFrame(restoreOriginal);
    return Animate::create(animation);
}

Animate* sheetAnimation(ActionProperties* record) {
    Texture2D* texture = MediaActionBuilder::getTextureWithFileName(record->locationPrefix);
    if (!texture) {
        logWarning(std::string("animation sheet not found: ") + textOf(record->locationPrefix));
        return nullptr;
    }
    std::vector<SpriteFrame*> frames;
    Size cell(record->frameWidth, record->frameHeight);
    // The count is above 0 here, because animatedObjectWithActionProperties sends the other
    // records to sequenceAnimation. The division by count below relies on this.
    const long long count = framesToPlay(record->frameCount, textOf(record->locationPrefix));
    // Stops at the first cell outside the sheet, so a broken frame range cannot run long.
    for (long long i = record->startFrame; i < record->startFrame + count; ++i)
        if (!addSheetFrame(texture, int(i), record->columns, cell, frames)) return nullptr;
    // The record's duration is shared among the frames that are played: 10 frames in 2 s last 0.2
    // s each. When the count was cut short, each frame lasts longer and the total stays the same.
    return animateFrames(frames, record->duration / float(count), false);
}

std::string numberedName(const char* stem, int number) {
    char suffix[24];
    // The number is not padded with zeros: the stem "cat" and 7 give "cat7.png". The longest int
    // takes 11 characters, so with the ending and the terminator at most 16 of the 24 bytes are
    // used.
    std::snprintf(suffix, sizeof suffix, "%d.png", number);
    return std::string(stem) + suffix;
}

Animate* numberedFilesAnimation(ActionProperties* record) {
    std::vector<SpriteFrame*> frames;
    Rect rect;
    const long long count = framesToPlay(record->frameCount, textOf(record->locationPrefix));
    for (int j = 0; j < count; ++j) {
        std::string name = numberedName(textOf(record->locationPrefix), record->startFrame + j);
        Texture2D* texture = MediaActionBuilder::getTextureWithFileName(name.c_str());
        if (!texture) {
            logWarning("animation picture not found: " + name);
            return nullptr;
        }
        // Every frame takes the size of the first picture.
        if (j == 0) rect = Rect(0, 0, float(texture->getPixelsWide()), float(texture->getPixelsHigh()));
        frames.push_back(SpriteFrame::create(texture, rect));
    }
    // The runner waits the same delay before it starts the action, so it is raised here for both.
    if (record->delay < kMinimumFrameDelay) record->delay = kMinimumFrameDelay;
    return animateFrames(frames, record->delay, false);
}

Animate* sequenceAnimation(LumekoObject* target, ActionProperties* record) {
    auto* sprite = dynamic_cast<LumekoSprite*>(target);
    if (!sprite) {
        logWarning("frame sequence on an object without a picture");
        return nullptr;
    }
    Texture2D* texture = MediaActionBuilder::getTextureWithFileName(sprite->getFileName().c_str());
    if (!texture) {
        logWarning("animation sheet not found: " + sprite->getFileName());
        return nullptr;
    }
    const int columns = sprite->getColumns(), rows = sprite->getRows();
    if (columns <= 0 || rows <= 0) {
        logWarning("frame sequence on a sprite without a sheet grid: " + sprite->getFileName());
        return nullptr;
    }
    // Whole-pixel division: a sheet 1000 pixels wide with 3 columns gives cells 333 wide and
    // leaves the last pixel column unused. With more columns than pixels the width is 0, which
    // sheetCell refuses.
    Size cell(float(texture->getPixelsWide() / columns), float(texture->getPixelsHigh() / rows));
    std::vector<SpriteFrame*> frames;
    const long long count =
        framesToPlay(static_cast<long long>(record->framesSequence.size()), sprite->getFileName());
    for (long long j = 0; j < count; ++j)
        if (!addSheetFrame(texture, record->framesSequence[size_t(j)], columns, cell, frames)) return nullptr;
    if (frames.empty()) {
        logWarning("frame sequence without frames on " + sprite->getFileName());
        return nullptr;
    }
    // The record's delay serves as the time of one frame here, and the sprite's original frame is
    // asked for again at the end.
    return animateFrames(frames, record->delay, true);
}

// Runs when the sequence reaches it, so soundId is not written until a starting delay has passed.
// soundIsLong stores which of the two calls gave the id.
void playSound(Node* node, void* data, bool isLong) {
    auto* record = static_cast<ActionProperties*>(data);
    if (!record) return;
    SoundManager* sound = SoundManager::sharedManager();
    record->soundId = isLong ? sound->playLongSoundEffect(node, record->soundPath)
                             : static_cast<int>(sound->playSoundEffect(node, record->soundPath));
    record->soundIsLong = isLong;
}
} // namespace

FiniteTimeAction* MediaActionBuilder::animatedObjectWithActionProperties(LumekoObject* target,
                                                                         ActionProperties* record) {
    if (!target || !record) return nullptr;
    // A record without a frame count is read as a list of sheet cells, whatever the book's
    // version.
    if (record->frameCount <= 0) return sequenceAnimation(target, record);
    if (BookStorage::currentVersion() >= kSheetBookVersion) return sheetAnimation(record);
    return numberedFilesAnimation(record);
}

FiniteTimeAction* MediaActionBuilder::soundObjectWithActionProperties(LumekoObject*,
                                                                      ActionProperties* record) {
    if (!record || record->soundPath.isNull()) return nullptr;
    SoundManager* sound = SoundManager::sharedManager();
    const std::string path = record->soundPath.get();
    if (!sound->isEffectRegistered(path)) {
        logWarning("sound not preloaded by the page: " + path);
        return nullptr;
    }
    const bool isLong = sound->isLongSoundEffect(path.c_str());
    // A null result does not mean silence here: the loop has already started. The record's delay
    // and duration play no part in it, and no id is stored.
    if (record->repeat == -1) {
        // A loop runs until the page stops it; no action tracks it.
        if (isLong)
            sound->playLongSoundEffectLoop(path.c_str());
        else
            sound->playSoundEffectLoop(path.c_str());
        return nullptr;
    }
    FiniteTimeAction* play =
        CallFuncND::create(isLong ? &playLongSoundCallback : &playShortSoundCallback, record);
    // Starting the sound takes no time in the sequence, so this delay gives it its length: the
    // record's duration if positive, else the length registered for the sound. With a delay of 1
    // and a duration of 3 the action ends after 4 s.
    FiniteTimeAction* hold =
        DelayTime::create(record->duration > 0 ? record->duration : sound->registeredDuration(path));
    if (record->delay > 0) return Sequence::create({DelayTime::create(record->delay), play, hold});
    return Sequence::create({play, hold});
}

FiniteTimeAction* MediaActionBuilder::setTextWithActionProperties(LumekoObject* target,
                                                                  ActionProperties* record) {
    if (!target || !record) return nullptr;
    // The text changes during this call, not when the returned action runs. Both the type and the
    // cast must fit; a mismatch is logged but still yields the zero delay, so the runner carries
    // on as usual.
    auto* label = dynamic_cast<LabelTTF*>(target->node());
    if (target->getType() == NodeTypeText && label)
        label->setString(textOf(record->text));
    else
        logWarning("set text on object " + std::to_string(target->getTag()) + " that is not a text");
    // The zero delay lets the runner end the action, and apply its next state, one step later.
    return DelayTime::create(0);
}

Texture2D* MediaActionBuilder::getTextureWithFileName(const char* name) {
    if (!name || !*name) return nullptr;
    return BookStorage::current().textureForPath(name);
}

void MediaActionBuilder::playShortSoundCallback(Node* node, void* record) {
    playSound(node, record, false);
}

void MediaActionBuilder::playLongSoundCallback(Node* node, void* record) {
    playSound(node, record, true);
}
