/*
 * Makes particle bursts from action records. particleObjectWithActionProperties only prepares a
 * call that holds the object and the touch point; burst does the work when that action runs. It
 * creates the emitter, places it at the touch or at the point worldPointOf finds, and adds it to
 * the page's root layer rather than to the object's node.
 */
#include "player/actions/ParticleActionBuilder.h"

#include "engine/actions/CallFuncN.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Texture2D.h"
#include "jni/bridge/HostBridge.h"
#include "player/actions/LumekoParticleAction.h"
#include "player/actions/MediaActionBuilder.h"
#include "player/book/LumekoPage.h"
#include "player/document/ActionProperties.h"
#include "player/objects/LumekoSprite.h"
#include "player/puzzle/LumekoPuzzleUtils.h"

#include <optional>
#include <string>

using engine::FiniteTimeAction;
using engine::Point;

namespace {

constexpr const char* kTag = "ParticleActionBuilder";

void logLine(const std::string& line) {
    printDebugLogJNI(kTag, line.c_str());
}

// The record's picture: a built-in one for the puzzle's records, else the book's; null keeps the
// emitter's default dot.
engine::Texture2D* pictureOf(ActionProperties* record) {
    const char* name = record->particle().particleImagePath;
    if (!name || !*name) return nullptr;
    engine::Texture2D* texture = record->targetInGroup
                                     ? LumekoPuzzleUtils::getParticleSpriteTextureWithFilePath(name)
                                     : MediaActionBuilder::getTextureWithFileName(name);
    if (!texture) logLine(std::string("particle picture not found: ") + name + "; the default dot is drawn");
    return texture;
}

} // namespace

// Turns a point given as a fraction of the object's size into world coordinates. On a plain node
// of 200 x 100, (0.5, 0.5) becomes the node point (100, 50), which is then converted. Without a
// node the fraction comes back unchanged.
Point ParticleActionBuilder::worldPointOf(LumekoObject* object, const Point& fraction) {
    if (auto* sprite = dynamic_cast<LumekoSprite*>(object))
        return sprite->convertAchorToWorldLocation(fraction);
    engine::Node* node = object ? object->node() : nullptr;
    if (!node) return fraction;
    const engine::Size size = node->getContentSize();
    return node->convertToWorldSpace(Point(fraction.x * size.width, fraction.y * size.height));
}

FiniteTimeAction* ParticleActionBuilder::particleObjectWithActionProperties(LumekoObject* target,
                                                                            ActionProperties* record,
                                                                            const Point* touchPoint) {
    if (!target || !record) return nullptr;
    if (target->getParentTag() != -1) {
        logLine("object " + std::to_string(target->getTag()) +
                " lies inside another object's picture; its particle action does nothing");
        return nullptr;
    }
    // The action runs later, so it retains the object and copies the touch point, which may be
    // gone by then. The record is captured as a bare pointer and must outlive the action.
    engine::RefPtr<LumekoObject> object(target);
    std::optional<Point> touch;
    if (touchPoint) touch = *touchPoint;
    return engine::CallFuncN::create(
        [object, record, touch](engine::Node*) { burst(object.get(), record, touch ? &*touch : nullptr); });
}

LumekoParticleAction* ParticleActionBuilder::burst(LumekoObject* object, ActionProperties* record,
                                                   const Point* touchPoint) {
    if (!object || !record) return nullptr;
    const int type = object->getType();
    if (type == NodeTypeVideo || type == NodeTypeUnrecognised) return nullptr;
    // Page and node are looked up when the burst fires, not when the action was built, so an
    // object that has lost its page by then is logged and skipped.
    LumekoPage* page = object->getPage();
    engine::Node* node = object->node();
    engine::Layer* root = page ? page->getRootLayer() : nullptr;
    if (!node || !root) {
        logLine("object " + std::to_string(object->getTag()) + " is on no page; its particles do not burst");
        return nullptr;
    }
    LumekoParticleAction* emitter = LumekoParticleAction::create(record);
    if (!emitter) {
        logLine("no particle emitter for object " + std::to_string(object->getTag()));
        return nullptr;
    }
    // A touch point counts only while the record does not ask for its anchor.
    const Point world = touchPoint && !record->particle().emissionByAnchor
                            ? *touchPoint
                            : worldPointOf(object, record->anchor);
    emitter->setPosition(root->convertToNodeSpace(world));
    // The emitter does not inherit the scale of the object's node, so it is multiplied in here: a
    // record scale of 0.5 on a node scaled by 2 gives 1.
    emitter->setScaleX(record->destScaleX * node->getScaleX());
    emitter->setScaleY(record->destScaleY * node->getScaleY());
    if (engine::Texture2D* texture = pictureOf(record)) emitter->setTexture(texture);
    // The action built above drops the returned pointer, so the emitter has to leave the layer by
    // itself when it finishes.
    emitter->setAutoRemoveOnFinish(true);
    root->addChild(emitter, kBurstZOrder);
    return emitter;
}
