#pragma once

namespace engine {
class FiniteTimeAction;
} // namespace engine

class ActionProperties;
class LumekoObject;

// The action builders that hand an object over to the page's physics (float: a free body; swing:
// pinned at the record's anchor; spring: a damping body on soft springs about its place) and the
// one that sets an object's drawing depth. Each returns a call-function that does the work when
// the action plays, or null for an object inside another object's picture (a body moves in page
// coordinates). The callbacks do nothing for videos and unrecognised objects, and nothing on a
// page without physics. Keeps no state.
class PhysicsActionBuilder {
  public:
    static engine::FiniteTimeAction* floatWithActionProperties(LumekoObject* target,
                                                               ActionProperties* record);
    static engine::FiniteTimeAction* swingWithActionProperties(LumekoObject* target,
                                                               ActionProperties* record);
    static engine::FiniteTimeAction* springWithActionProperties(LumekoObject* target,
                                                                ActionProperties* record);
    // The depth becomes the record's `addZdepthValue` (it replaces the depth); the node is sorted
    // among its siblings and the page's touch order follows. A jigsaw piece's placed record then
    // tells its puzzle.
    static engine::FiniteTimeAction* setZdepthActionProperties(LumekoObject* target,
                                                               ActionProperties* record);
};
