#pragma once

#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace engine {
class FiniteTimeAction;
class Node;
class Texture2D;
class Touch;
} // namespace engine

class ActionProperties;
class LumekoAction;
class LumekoObject;

// Turns action records into engine actions: the runner entry (actionFromObject) resolves the
// target, builds, delays, applies the start policy and the repeat count; the dispatch picks one
// builder per kind and wraps the result in the record's ease. Builders return autoreleased actions
// or null; null is a normal answer (nothing to do, or done at once). The singleton is also the
// owner of the call-functions builders create. GL thread only.
class ActionFactory : public engine::Ref {
  public:
    static ActionFactory* sharedActionFactory();
    static ActionFactory* existingActionFactory();
    static void destroyActionFactory();

    // Spawner, record, touch (may be null). Null result is normal.
    static LumekoAction* actionFromObject(LumekoObject* spawner, ActionProperties* record,
                                          engine::Touch* touch);
    static engine::FiniteTimeAction* distinguishActionType(LumekoObject* target, ActionProperties* record,
                                                           const engine::Point* touchPoint);
    // Undoes the bookkeeping of a built action that is refused or dropped before it starts.
    static void builtActionWillNotRun(LumekoObject* target, ActionProperties* record);
    static engine::FiniteTimeAction* ConvertToEaseAction(engine::FiniteTimeAction* action,
                                                         ActionProperties* record);

    // --- basic kinds ----------------------------------------------------------------------------
    static engine::FiniteTimeAction* linkWithActionProperties(LumekoObject* target, ActionProperties* record);
    static engine::FiniteTimeAction* moveObjectWithActionProperties(LumekoObject* target,
                                                                    ActionProperties* record);
    static engine::FiniteTimeAction* rotateToObjectWithActionProperties(LumekoObject* target,
                                                                        ActionProperties* record);
    static engine::FiniteTimeAction* rotateObjectWithActionProperties(LumekoObject* target,
                                                                      ActionProperties* record);
    static engine::FiniteTimeAction* scaleObjectWithActionProperties(LumekoObject* target,
                                                                     ActionProperties* record);
    static engine::FiniteTimeAction* fadeObjectWithActionProperties(LumekoObject* target,
                                                                    ActionProperties* record);
    static engine::FiniteTimeAction* waddleObjectWithActionProperties(LumekoObject* target,
                                                                      ActionProperties* record);
    static engine::FiniteTimeAction* waitObjectWithActionProperties(LumekoObject* target,
                                                                    ActionProperties* record);
    static engine::FiniteTimeAction* jumpObjectWithActionProperties(LumekoObject* target,
                                                                    ActionProperties* record);
    static engine::FiniteTimeAction* blinkObjectWithActionProperties(LumekoObject* target,
                                                                     ActionProperties* record);
    static engine::FiniteTimeAction* flipObjectWithActionProperties(LumekoObject* target,
                                                                    ActionProperties* record);
    static engine::FiniteTimeAction* skewWithActionProperties(LumekoObject* target, ActionProperties* record);
    static engine::FiniteTimeAction* exitBook(LumekoObject* target, ActionProperties* record);
    // Turns the page at once; nothing is left to run.
    static engine::FiniteTimeAction* changePageWithActionProperties(LumekoObject* target,
                                                                    ActionProperties* record);

    // --- frame animation, sound and text (built by the media builder) ---------------------------
    static engine::FiniteTimeAction* animatedObjectWithActionProperties(LumekoObject* target,
                                                                        ActionProperties* record);
    static engine::FiniteTimeAction* soundObjectWithActionProperties(LumekoObject* target,
                                                                     ActionProperties* record);
    static engine::FiniteTimeAction* setTextWithActionProperties(LumekoObject* target,
                                                                 ActionProperties* record);
    static engine::Texture2D* getTextureWithFileName(const char* name);

    // --- physics motions and depth (built by the physics builder) --------------------------------
    static engine::FiniteTimeAction* floatWithActionProperties(LumekoObject* target,
                                                               ActionProperties* record);
    static engine::FiniteTimeAction* swingWithActionProperties(LumekoObject* target,
                                                               ActionProperties* record);
    static engine::FiniteTimeAction* springWithActionProperties(LumekoObject* target,
                                                                ActionProperties* record);
    static engine::FiniteTimeAction* setZdepthActionProperties(LumekoObject* target,
                                                               ActionProperties* record);

    // --- the jigsaw puzzle (built by the puzzle) -------------------------------------------------
    // Starts the puzzle at once; nothing is left to run.
    static engine::FiniteTimeAction* bePuzzleActionProperties(LumekoObject* target, ActionProperties* record);
    static engine::FiniteTimeAction* puzzlePieceAppearWidthActionProperties(LumekoObject* target,
                                                                            ActionProperties* record);
    static engine::FiniteTimeAction* actionReturnAppearPosition(LumekoObject* target,
                                                                ActionProperties* record);

    // --- particles (built by the particle builder; the only kind that uses the touch point) ------
    static engine::FiniteTimeAction* particleObjectWithActionProperties(LumekoObject* target,
                                                                        ActionProperties* record,
                                                                        const engine::Point* touchPoint);

    // The blink toggle: shows a hidden picture and hides a shown one (never a video or nothing).
    void toggleVisibility(engine::Node* node, int objectType);

  private:
    // Released through destroy…(), never deleted.
    ~ActionFactory() override = default;
    ActionFactory() = default;
};
