#pragma once

namespace engine {
class FiniteTimeAction;
} // namespace engine

class ActionProperties;
class LumekoObject;

// The builders of the drawing canvas's action kinds: background colour and picture, brush colour,
// picture and sizes, erase and save. Each builds an instant call-function that works on the canvas
// when the runner reaches it, and builds nothing (null) for a target that is not a canvas. The
// call-function owns what its work needs (the canvas is kept alive by it, the record belongs to
// the book), so an action stopped before it runs leaves nothing behind. Keeps no state.
class CanvasActionBuilder {
  public:
    static engine::FiniteTimeAction* setBackgroundColorWithActionProperties(LumekoObject* target,
                                                                            ActionProperties* record);
    // Without a picture in the record, or with one that is not found, the background picture goes.
    static engine::FiniteTimeAction* setBackgroundImageWithActionProperties(LumekoObject* target,
                                                                            ActionProperties* record);
    static engine::FiniteTimeAction* setBrushColorWithActionProperties(LumekoObject* target,
                                                                       ActionProperties* record);
    // Without a picture the canvas draws strokes again.
    static engine::FiniteTimeAction* setBrushImageWithActionProperties(LumekoObject* target,
                                                                       ActionProperties* record);
    // Each size only when it is above 0.
    static engine::FiniteTimeAction* setBrushSizeWithActionProperties(LumekoObject* target,
                                                                      ActionProperties* record);
    static engine::FiniteTimeAction* eraseCanvas(LumekoObject* target, ActionProperties* record);
    static engine::FiniteTimeAction* saveCanvas(LumekoObject* target, ActionProperties* record);
};
