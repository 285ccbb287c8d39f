/*
 * Turns the document's attribute texts into the numbers, colours and frame lists of an action
 * record, and decides whether a raised trigger may start the action. The word tables drive the
 * text setters, and four of them also serve the lookups from number back to word. Apart from the
 * action kind, a word missing from its table gives a fixed fallback number. Emitter settings live
 * in a separate allocation made on the first edit, and copying a record duplicates them. The start
 * test finds the target through the owner and compares states before it looks at the trigger.
 */
#include "player/document/ActionProperties.h"

#include "player/document/DocumentText.h"
#include "player/document/ObjectLookup.h"

#include <cstring>

namespace {

// Each action kind has two accepted spellings, except shear, which documents write capitalised only.
constexpr VocabularyWord kActionTypes[] = {
    {"move", ActionTypeMove},
    {"Move", ActionTypeMove},
    {"scale", ActionTypeScale},
    {"Scale", ActionTypeScale},
    {"fade", ActionTypeFade},
    {"Fade", ActionTypeFade},
    {"rotate", ActionTypeRotateBy},
    {"Rotate", ActionTypeRotateBy},
    {"waddle", ActionTypeWaddle},
    {"Waddle", ActionTypeWaddle},
    {"changepage", ActionTypeChangePage},
    {"PageTo", ActionTypeChangePage},
    {"jump", ActionTypeJump},
    {"Jump", ActionTypeJump},
    {"blink", ActionTypeBlink},
    {"Blink", ActionTypeBlink},
    {"sound", ActionTypeSound},
    {"Sound", ActionTypeSound},
    {"animation", ActionTypeAnimation},
    {"AnimatedSprite", ActionTypeAnimation},
    {"wait", ActionTypeWait},
    {"Wait", ActionTypeWait},
    {"flip", ActionTypeFlip},
    {"Flip", ActionTypeFlip},
    {"Shear", ActionTypeShear},
    {"float", ActionTypeFloat},
    {"Float", ActionTypeFloat},
    {"swing", ActionTypeSwing},
    {"Swing", ActionTypeSwing},
    {"link", ActionTypeLink},
    {"Link", ActionTypeLink},
    {"drag", ActionTypeDrag},
    {"Drag", ActionTypeDrag},
    {"constraintdrag", ActionTypeConstraintDrag},
    {"Constraintdrag", ActionTypeConstraintDrag},
    {"settext", ActionTypeSetText},
    {"Settext", ActionTypeSetText},
    {"spring", ActionTypeSpring},
    {"Spring", ActionTypeSpring},
    {"setbackgroundcolor", ActionTypeSetBackgroundColor},
    {"Setbackgroundcolor", ActionTypeSetBackgroundColor},
    {"setbackgroundimage", ActionTypeSetBackgroundImage},
    {"Setbackgroundimage", ActionTypeSetBackgroundImage},
    {"setbrushcolor", ActionTypeSetBrushColor},
    {"Setbrushcolor", ActionTypeSetBrushColor},
    {"setbrushimage", ActionTypeSetBrushImage},
    {"Setbrushimage", ActionTypeSetBrushImage},
    {"setbrushsize", ActionTypeSetBrushSize},
    {"Setbrushsize", ActionTypeSetBrushSize},
    {"erase", ActionTypeErase},
    {"Erase", ActionTypeErase},
    {"save", ActionTypeSave},
    {"Save", ActionTypeSave},
    {"exitbook", ActionTypeExitBook},
    {"Exitbook", ActionTypeExitBook},
    {"Puzzle", ActionTypePuzzle},
    {"puzzle", ActionTypePuzzle},
    {"addZdepth", ActionTypeAddZdepth},
    {"AddZdepth", ActionTypeAddZdepth},
    {"particle", ActionTypeParticle},
    {"Particle", ActionTypeParticle},
};

// "11" is not a transition number of its own: the colour fade is written as a word.
constexpr VocabularyWord kPageTransitions[] = {
    {"0", 0},   {"1", 1},   {"2", 2},   {"3", 3},          {"4", 4},   {"5", 5},   {"6", 6},   {"7", 7},
    {"8", 8},   {"9", 9},   {"10", 10}, {"fadecolor", 11}, {"12", 12}, {"13", 13}, {"14", 14}, {"15", 15},
    {"16", 16}, {"17", 17}, {"18", 18}, {"19", 19},        {"20", 20}, {"21", 21}, {"22", 22}, {"23", 23},
};
// Stands in for a transition text the table lacks. It equals the initial value of
// pageTransitionType, so an unknown text and a transition that was never set end up alike; change
// both together.
constexpr int kPageTurnTransition = 23;

// Read in both directions, by setEaseType and easeTypeWord, so renumbering a row changes what is
// read and what is given back.
constexpr VocabularyWord kEaseTypes[] = {
    {"none", 0},         {"in", 1},          {"out", 2},           {"inout", 3},      {"inexpo", 4},
    {"outexpo", 5},      {"inoutexpo", 6},   {"insine", 7},        {"outsine", 8},    {"inoutsine", 9},
    {"inelastic", 10},   {"outelastic", 11}, {"inoutelastic", 12}, {"inbounce", 13},  {"outbounce", 14},
    {"inoutbounce", 15}, {"inback", 16},     {"outback", 17},      {"inoutback", 18}, {"random", 19},
};

constexpr VocabularyWord kShootableTypes[] = {
    {"none", 0}, {"touchupout", 1}, {"touchup", 2}, {"touchout", 3}, {"disover", 4},
};

constexpr VocabularyWord kRestrictedTypes[] = {
    {"unrestricted", 0}, {"restricted", 1}, {"magnetic", 2}, {"magneticfreeze", 3}, {"freeze", 4},
};

// The authoring tool numbers the start policies in another order than the runner does.
constexpr VocabularyWord kWillDoTypes[] = {
    {"0", 0}, {"1", 3}, {"2", 4}, {"3", 2}, {"4", 1},
};

constexpr VocabularyWord kAppearTypes[] = {
    {"0", 0}, {"1", 1}, {"2", 2}, {"3", 3}, {"4", 4}, {"5", 5}, {"6", 6}, {"7", 7}, {"8", 8},
};

// The document's numbers are remapped, not copied: "0" gives 2, "1" gives 3 and "2" gives 1. No
// row gives 0.
constexpr VocabularyWord kPuzzleParticleTypes[] = {
    {"0", 2},
    {"1", 3},
    {"2", 1},
};

constexpr VocabularyWord kPuzzleTypes[] = {
    {"1", 1},
};

// Directions count from 1 in the document and from 0 in the record, so "4" is stored as 3 and the
// number 4 stays free for the fallback.
constexpr VocabularyWord kFlipDirections[] = {
    {"1", 0},
    {"2", 1},
    {"3", 2},
    {"4", 3},
};

// "ffffffff", the colour of an action that gives none.
constexpr engine::Color4F kActionColorDefault{1, 1, 1, 1};

} // namespace

void ActionProperties::addChildObjectProperties(LumekoObjectProperties* child) {
    delete child;
}

void ActionProperties::setType(const char* text) {
    // An unknown word leaves here, before the flag below can be touched.
    if (!findVocabularyValue(kActionTypes, text, type)) return;
    // The flag is only ever raised here: setting another kind afterwards does not lower it again.
    if (type == ActionTypeParticle) canRunWhileRunning = true;
}

// Two rows share each number except shear's, so the word given back may differ from the spelling
// the document used.
const char* ActionProperties::typeWord(int value) {
    return vocabularyWord(kActionTypes, value);
}

const char* ActionProperties::easeTypeWord(int value) {
    return vocabularyWord(kEaseTypes, value);
}

const char* ActionProperties::shootableTypeWord(int value) {
    return vocabularyWord(kShootableTypes, value);
}

const char* ActionProperties::restrictedTypeWord(int value) {
    return vocabularyWord(kRestrictedTypes, value);
}

void ActionProperties::setPageTransitionType(const char* text) {
    // The text "fadecolor" gives 11, while "11" has no row and gives 23.
    pageTransitionType = vocabularyValue(kPageTransitions, text, kPageTurnTransition);
}

void ActionProperties::setEaseType(const char* text) {
    easeType = vocabularyValue(kEaseTypes, text, 0);
}

void ActionProperties::setShootableType(const char* text) {
    shootableType = vocabularyValue(kShootableTypes, text, 0);
}

void ActionProperties::setRestrictedType(const char* text) {
    restrictedType = vocabularyValue(kRestrictedTypes, text, 0);
}

void ActionProperties::setWillDoType(const char* text) {
    // The text "1" is stored as 3 and "4" as 1, so willDoType must not be compared with the
    // document's own number.
    willDoType = vocabularyValue(kWillDoTypes, text, 0);
}

void ActionProperties::setAppearType(const char* text) {
    appearType = vocabularyValue(kAppearTypes, text, 0);
}

void ActionProperties::setPuzzleParticleType(const char* text) {
    // The fallback 1 is also what "2" gives, so an unknown text cannot be told from "2"
    // afterwards.
    puzzleParticleType = vocabularyValue(kPuzzleParticleTypes, text, 1);
}

void ActionProperties::setPuzzleType(const char* text) {
    puzzleType = vocabularyValue(kPuzzleTypes, text, 0);
}

void ActionProperties::setFlipDirectionFromString(const char* text) {
    flipDirection = vocabularyValue(kFlipDirections, text, 4);
}

void ActionProperties::setFramesSequence(const char* text) {
    // The helper works on the list the record already has; nothing here clears it first.
    appendDocumentFrameList(text, framesSequence);
}

void ActionProperties::setBackgroundColor(const char* text) {
    parseDocumentColor(text, kActionColorDefault, backgroundColor);
}

void ActionProperties::setBrushColor(const char* text) {
    parseDocumentColor(text, kActionColorDefault, brushColor);
}

void ActionProperties::setParticleStartColor(const char* text) {
    // The settings are created before the text is parsed, so even a text that is not a colour
    // leaves the record with its own emitter settings.
    parseDocumentColor(text, kActionColorDefault, editParticle().startColor);
}

void ActionProperties::setParticleEndColor(const char* text) {
    parseDocumentColor(text, kActionColorDefault, editParticle().endColor);
}

// Records without settings share one constant default object, so reading allocates nothing. A
// reference taken before the first editParticle call keeps showing those defaults and misses later
// edits.
const ParticleEmitterProperties& ActionProperties::particle() const {
    static const ParticleEmitterProperties kNone;
    return m_emitter.settings ? *m_emitter.settings : kNone;
}

// The reference lasts until the record is destroyed or another record is assigned to it, since
// assignment replaces the settings object.
ParticleEmitterProperties& ActionProperties::editParticle() {
    if (!m_emitter.settings) m_emitter.settings = std::make_unique<ParticleEmitterProperties>();
    return *m_emitter.settings;
}

// A unique_ptr cannot be copied, so this deep copy is what lets the record keep its defaulted copy
// operations. Absent settings stay absent in the copy.
ActionProperties::EmitterSettings::EmitterSettings(const EmitterSettings& other)
    : settings(other.settings ? std::make_unique<ParticleEmitterProperties>(*other.settings) : nullptr) {}

ActionProperties::EmitterSettings&
ActionProperties::EmitterSettings::operator=(const EmitterSettings& other) {
    // The new copy is complete before the old settings are released, so a failed allocation leaves
    // the old ones in place. Self-assignment is skipped, which keeps references to the settings
    // valid.
    if (this != &other)
        settings = other.settings ? std::make_unique<ParticleEmitterProperties>(*other.settings) : nullptr;
    return *this;
}

void ActionProperties::setPuzzleOutLineColor(const char* text) {
    parseDocumentColor(text, kActionColorDefault, outLineColor);
}

// Tag -2 means the page and -1 the owner itself; other tags are searched for on the owner's page,
// so an owner without a page matches only with tag -1.
bool ActionProperties::areStatesMatched(ObjectLookup* owner) const {
    if (!owner) return false;
    ObjectLookup* target = nullptr;
    if (targetTag == -2) {
        target = owner->lookupPage();
    } else if (targetTag == -1) {
        target = owner;
    } else if (ObjectLookup* page = owner->lookupPage()) {
        target = page->lookupObjectWithTag(targetTag);
    }
    // The target must exist even when targetState is -1 and its state would not matter.
    if (!target) return false;
    // A wanted state of -1 accepts every state. With localState 2 and targetState -1, an owner in
    // state 2 passes and one in state 1 fails. When the owner is its own target, both tests read
    // the same state, so wanting 1 and 2 can never match.
    const bool ownerReady = localState == -1 || owner->lookupState() == localState;
    const bool targetReady = targetState == -1 || target->lookupState() == targetState;
    return ownerReady && targetReady;
}

bool ActionProperties::isTriggerMatchedforObject(int raised, ObjectLookup* /*owner*/) const {
    if (raised == trigger) return true;
    // A drag follows the finger whatever trigger the document gave it.
    return raised == TriggerTouchMoved && (type == ActionTypeDrag || type == ActionTypeConstraintDrag);
}

bool ActionProperties::areStatesAndTriggerMatched(ObjectLookup* owner, int raised) const {
    if (!owner) return false;
    // The trigger is tested only once the states match; both tests just read, so their order does
    // not affect the answer.
    return areStatesMatched(owner) && isTriggerMatchedforObject(raised, owner);
}
