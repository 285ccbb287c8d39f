/*
 * Turns canvas records into deferred calls on a drawing canvas. Each builder passes a small
 * function to onCanvas, which checks the target and packs canvas, record and function into one
 * call-function. Record values are read and pictures looked up when that call runs, not when it is
 * built, so a repeated action reads them again on each pass.
 */
#include "player/actions/CanvasActionBuilder.h"

#include "engine/actions/CallFunc.h"
#include "engine/base/RefPtr.h"
#include "jni/bridge/HostBridge.h"
#include "player/canvas/LumekoCanvas.h"
#include "player/document/ActionProperties.h"
#include "player/objects/NodeFactory.h"

#include <functional>
#include <string>

using namespace engine;

namespace {

using CanvasWork = void (*)(LumekoCanvas& canvas, const ActionProperties& record);

// The call-function keeps the canvas alive until it has run or is dropped with its action.
FiniteTimeAction* onCanvas(LumekoObject* target, ActionProperties* record, CanvasWork work) {
    // The cast gives null for a null target as well as for another kind of object, so the test
    // below covers both.
    auto* canvas = dynamic_cast<LumekoCanvas*>(target);
    if (!canvas || !record) return nullptr;
    // The record is held as a bare pointer and must outlive the call-function. As work is a plain
    // function pointer, a builder's lambda cannot capture anything and gets all it needs through
    // its two parameters.
    return CallFunc::create(
        [canvas = RefPtr<LumekoCanvas>(canvas), record, work] { work(*canvas, *record); });
}

// The picture a record names, or null (logged when it names one that is not found).
Sprite* pictureOf(const PropertyText& name) {
    // A record that names no picture is a normal case, so it returns before the lookup and logs
    // nothing.
    if (!name.get()) return nullptr;
    Sprite* picture = NodeFactory::getSpriteWithFileName(name);
    if (!picture)
        printDebugLogJNI("CanvasActionBuilder",
                         (std::string("canvas picture not found: ") + name.get()).c_str());
    return picture;
}

} // namespace

FiniteTimeAction* CanvasActionBuilder::setBackgroundColorWithActionProperties(LumekoObject* target,
                                                                              ActionProperties* record) {
    return onCanvas(target, record, [](LumekoCanvas& canvas, const ActionProperties& r) {
        canvas.setBackgroundColor(r.backgroundColor);
    });
}

FiniteTimeAction* CanvasActionBuilder::setBackgroundImageWithActionProperties(LumekoObject* target,
                                                                              ActionProperties* record) {
    return onCanvas(target, record, [](LumekoCanvas& canvas, const ActionProperties& r) {
        // Looking the picture up here means no sprite has to be kept alive while the action waits
        // to run.
        canvas.setBackgroundImage(pictureOf(r.backgroundImage));
    });
}

FiniteTimeAction* CanvasActionBuilder::setBrushColorWithActionProperties(LumekoObject* target,
                                                                         ActionProperties* record) {
    return onCanvas(target, record, [](LumekoCanvas& canvas, const ActionProperties& r) {
        canvas.setBrushColor(r.brushColor);
    });
}

FiniteTimeAction* CanvasActionBuilder::setBrushImageWithActionProperties(LumekoObject* target,
                                                                         ActionProperties* record) {
    return onCanvas(target, record, [](LumekoCanvas& canvas, const ActionProperties& r) {
        canvas.setBrushSprite(pictureOf(r.brushImage));
    });
}

FiniteTimeAction* CanvasActionBuilder::setBrushSizeWithActionProperties(LumekoObject* target,
                                                                        ActionProperties* record) {
    return onCanvas(target, record, [](LumekoCanvas& canvas, const ActionProperties& r) {
        // The sizes are tested separately: with a minimum of 0 and a maximum of 12, only
        // setBrushSizeMax(12) is called.
        if (r.brushSizeMin > 0) canvas.setBrushSizeMin(r.brushSizeMin);
        if (r.brushSizeMax > 0) canvas.setBrushSizeMax(r.brushSizeMax);
    });
}

FiniteTimeAction* CanvasActionBuilder::eraseCanvas(LumekoObject* target, ActionProperties* record) {
    // No record value is used, yet a null record still builds nothing, because onCanvas tests it
    // for every kind.
    return onCanvas(target, record, [](LumekoCanvas& canvas, const ActionProperties&) { canvas.erase(); });
}

FiniteTimeAction* CanvasActionBuilder::saveCanvas(LumekoObject* target, ActionProperties* record) {
    return onCanvas(target, record,
                    [](LumekoCanvas& canvas, const ActionProperties&) { canvas.saveToPhotoLibrary(); });
}
