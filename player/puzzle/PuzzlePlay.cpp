/*
 * Runs a jigsaw from its first placed piece to its end. A settled piece's record leads to
 * piecePlaced, which lowers the source's count, tells the page's objects and passes the freed slot
 * to the next waiting piece. At zero it schedules completePuzzle, which takes the puzzle apart and
 * moves the source to its next state. The shared state hangs on the source sprite, and its
 * puzzleRecord marks a running puzzle: once that is null, late reports are ignored.
 */
#include "player/puzzle/PuzzlePlay.h"

#include "engine/scene/Node.h"
#include "jni/bridge/HostBridge.h"
#include "player/actions/LumekoAction.h"
#include "player/book/LumekoPage.h"
#include "player/document/ActionProperties.h"
#include "player/input/LumekoTouchDispatcher.h"
#include "player/objects/LumekoSprite.h"
#include "player/puzzle/PuzzlePieceFrames.h"
#include "player/puzzle/SpritePuzzleState.h"

#include <algorithm>
#include <string>

using namespace engine;

namespace {

constexpr const char* kTag = "PuzzlePlay";
constexpr const char* kCompletionKey = "puzzle-completion";

LumekoSprite* sourceOf(LumekoObject* piece, const ActionProperties& record) {
    LumekoPage* page = piece->getPage();
    auto* source =
        page ? dynamic_cast<LumekoSprite*>(page->objectWithTag(record.puzzleSourceTag, -1)) : nullptr;
    SpritePuzzleState* state = source ? source->existingPuzzleState() : nullptr;
    if (!state || !state->puzzleRecord) return nullptr;
    // A piece of a puzzle that was taken apart meanwhile counts for nothing.
    const bool ours = std::any_of(state->pieces.begin(), state->pieces.end(),
                                  [piece](const RefPtr<LumekoSprite>& p) { return p.get() == piece; });
    return ours ? source : nullptr;
}

bool waitsForTurn(LumekoObject* object, const LumekoSprite* source) {
    // The source's number names the piece whose turn it is. With 12 pieces and 8 slots it starts
    // at 8, pieces 8 to 11 wait, and each call raises it by one; at 12 nothing matches any more.
    return object->hasWaittingNumber() && object->getOwnerTag() == source->getTag() &&
           object->getWaittingNumber() == source->getWaittingNumber();
}

// The page lets go of the object; the dispatcher is told first, as the page may hold the only
// other reference.
void takeOff(LumekoPage* page, const RefPtr<LumekoSprite>& object) {
    if (LumekoTouchDispatcher* dispatcher = LumekoTouchDispatcher::existingDispatcher())
        dispatcher->removeObject(object.get());
    if (page) page->removeObjectWithTag(object->getTag(), object->getOwnerTag());
}

} // namespace

void PuzzlePlay::piecePlaced(LumekoObject* piece, ActionProperties* record) {
    if (!piece || !record) return;
    RefPtr<LumekoSprite> source(sourceOf(piece, *record));
    if (!source) return;
    SpritePuzzleState& state = source->puzzleState();
    // There is no check for a repeated report, so the script must report a piece just once.
    --state.remainingPieces;
    auto* placed = dynamic_cast<LumekoSprite*>(piece);
    const Point freedSlot =
        placed && placed->existingPuzzleState() ? placed->existingPuzzleState()->appearPosition : Point();
    // Not null here: sourceOf found the source through this very page.
    LumekoPage* page = piece->getPage();
    // A copy: the triggers may add and remove objects.
    std::vector<RefPtr<LumekoObject>> objects;
    if (const auto* all = page->objectList(LumekoPage::kAllObjects)) objects = *all;
    bool calledIn = false;
    for (const RefPtr<LumekoObject>& object : objects) {
        object->activateActionsWithInfo(TriggerPuzzlePiecePlaced, nullptr);
        // Only one piece comes in per freed slot, but the loop goes on so that the remaining
        // objects still hear of the placed piece.
        if (calledIn || !waitsForTurn(object.get(), source.get())) continue;
        // The slot must be stored before the trigger, because the entrance brings the piece to its
        // stored position.
        if (auto* waiting = dynamic_cast<LumekoSprite*>(object.get()))
            waiting->puzzleState().appearPosition = freedSlot;
        object->activateActionsWithInfo(TriggerPuzzleSlotFreed, nullptr);
        source->setWaittingNumber(source->getWaittingNumber() + 1);
        calledIn = true;
    }
    source->activateActionsWithInfo(TriggerPuzzlePiecePlaced, nullptr);
    if (state.remainingPieces > 0 || !source->node()) return;
    // The captured reference keeps the source alive until the call, and the key lets
    // deleteAllPuzzlePiece cancel it.
    source->node()->scheduleOnce([source](float) { completePuzzle(source.get()); }, kCompletionKey, 0);
}

void PuzzlePlay::completePuzzle(LumekoSprite* source) {
    SpritePuzzleState* state = source ? source->existingPuzzleState() : nullptr;
    if (!state || !state->puzzleRecord) return;
    RefPtr<LumekoSprite> keep(source);
    // Read now, since taking the puzzle apart clears the record pointer.
    const int nextState = state->puzzleRecord->nextState;
    deleteAllPuzzlePiece(source);
    if (Node* node = source->node()) {
        node->setOpacity(255);
        node->setColor(Color3B(255, 255, 255));
    }
    printDebugLogJNI(kTag,
                     ("the puzzle of object " + std::to_string(source->getTag()) + " is complete").c_str());
    if (nextState <= 0) return;
    const int from = source->state();
    // Set before the trigger, so that actions bound to the new state match.
    source->setState(nextState);
    actiontrace::stateChanged(source->getTag(), from, nextState);
    source->activateActionsWithInfo(TriggerStateChanged, nullptr);
}

void PuzzlePlay::deleteAllPuzzlePiece(LumekoSprite* source) {
    SpritePuzzleState* state = source ? source->existingPuzzleState() : nullptr;
    if (!state) return;
    RefPtr<LumekoSprite> keep(source);
    // Without this, a completion still pending from the old puzzle could end one started right
    // after it.
    if (Node* node = source->node()) node->unschedule(kCompletionKey);
    if (state->puzzleRecord) state->puzzleRecord->isRunning = false;
    state->puzzleRecord = nullptr;
    LumekoPage* page = source->getPage();
    // Walks a copy, as taking objects off the page may reach back into the state's own lists.
    for (const RefPtr<LumekoSprite>& shadow : std::vector<RefPtr<LumekoSprite>>(state->shadows))
        takeOff(page, shadow);
    state->shadows.clear();
    for (const RefPtr<LumekoSprite>& piece : std::vector<RefPtr<LumekoSprite>>(state->pieces)) {
        piece->delteAllPieceSpriteFrames();
        takeOff(page, piece);
    }
    state->pieces.clear();
    PuzzlePieceFrames::forget(*state);
    if (state->pieceLayer) state->pieceLayer->removeFromParent();
    state->pieceLayer = nullptr;
    // Its tag names its pieces' owner only while it is a puzzle.
    source->setOwnerTag(-1);
}

void PuzzlePlay::puzzlePageWillEnd(LumekoSprite* source) {
    SpritePuzzleState* state = source ? source->existingPuzzleState() : nullptr;
    if (!state || !state->puzzleRecord) return;
    // The record belongs to the book and outlives the page: left set, the puzzle could never start
    // again on the page built anew.
    state->puzzleRecord->isRunning = false;
    // The pieces stay, but with no record sourceOf rejects their reports and a completion still
    // pending does nothing.
    state->puzzleRecord = nullptr;
}

void PuzzlePlay::setPuzzlePieceDisplayFrame(LumekoSprite* source, int frame) {
    PuzzlePieceFrames::show(source, frame);
}
