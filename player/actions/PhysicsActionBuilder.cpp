/*
 * Wraps physics and depth changes in call-functions, so the work is done when the action plays,
 * not when it is built. The three motion builders share one helper that checks the object and
 * hands page, sprite and record to a captureless function. The depth builder has its own callback,
 * which needs neither a sprite nor a page and so also acts on videos.
 */
#include "player/actions/PhysicsActionBuilder.h"

#include "engine/actions/CallFuncN.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"
#include "jni/bridge/HostBridge.h"
#include "player/book/LumekoPage.h"
#include "player/document/ActionProperties.h"
#include "player/input/LumekoTouchDispatcher.h"
#include "player/input/SpriteDragger.h"
#include "player/objects/LumekoSprite.h"
#include "player/puzzle/PuzzlePlay.h"

#include <string>

using engine::FiniteTimeAction;

namespace {
constexpr const char* kTag = "PhysicsActionBuilder";

using Motion = void (*)(LumekoPage* page, LumekoSprite* sprite, ActionProperties* record);

// The object and the record stay alive until the callback has run, as the factory's dictionary
// kept them.
FiniteTimeAction* physicsMotion(LumekoObject* target, ActionProperties* record, Motion motion) {
    if (!target || !record) return nullptr;
    // A parent tag of -1 means the object is not inside another object's picture.
    if (target->getParentTag() != -1) {
        printDebugLogJNI(kTag, ("object " + std::to_string(target->getTag()) +
                                " lies inside another object's picture; its physics motion does nothing")
                                   .c_str());
        return nullptr;
    }
    engine::RefPtr<LumekoObject> object(target);
    return engine::CallFuncN::create([object, record, motion](engine::Node*) {
        // Set before the checks below, so the record is marked as running even when no motion
        // follows.
        record->isRunning = true;
        const int type = object->getType();
        auto* sprite = dynamic_cast<LumekoSprite*>(object.get());
        LumekoPage* page = object->getPage();
        // Checked at play time, because the object may have no page by then.
        if (type == NodeTypeVideo || type == NodeTypeUnrecognised || !sprite || !page) return;
        motion(page, sprite, record);
    });
}
} // namespace

FiniteTimeAction* PhysicsActionBuilder::floatWithActionProperties(LumekoObject* target,
                                                                  ActionProperties* record) {
    return physicsMotion(target, record, [](LumekoPage* page, LumekoSprite* sprite, ActionProperties*) {
        // The old body goes first, so replaying the action does not start from the body of an
        // earlier motion.
        page->removeBodyFromSprite(sprite);
        page->addBodyToSprite(sprite);
    });
}

FiniteTimeAction* PhysicsActionBuilder::swingWithActionProperties(LumekoObject* target,
                                                                  ActionProperties* record) {
    return physicsMotion(target, record, [](LumekoPage* page, LumekoSprite* sprite, ActionProperties* r) {
        // Unlike float and spring, this neither removes nor adds a body itself.
        page->addJointToWorld(sprite, r->anchor);
    });
}

FiniteTimeAction* PhysicsActionBuilder::springWithActionProperties(LumekoObject* target,
                                                                   ActionProperties* record) {
    return physicsMotion(target, record, [](LumekoPage* page, LumekoSprite* sprite, ActionProperties* r) {
        sprite->dragger().setSpringStartPosition();
        page->removeBodyFromSprite(sprite);
        // The resilience goes to both the body and the joint, so changing it affects both. The
        // body comes first because a joint needs one to attach to.
        page->addDampingBodyToSprite(sprite, r->resilience);
        page->addDistanceJointToSprite(sprite, r->elasticity, r->resilience, r->torque);
    });
}

FiniteTimeAction* PhysicsActionBuilder::setZdepthActionProperties(LumekoObject* target,
                                                                  ActionProperties* record) {
    if (!target || !record || target->getParentTag() != -1) return nullptr;
    engine::RefPtr<LumekoObject> object(target);
    return engine::CallFuncN::create([object, record](engine::Node*) {
        const int depth = record->addZdepthValue;
        object->setZdepth(depth);
        if (engine::Node* node = object->node()) {
            // A node with a parent must be re-sorted among its siblings; one without has only its
            // own z order to set.
            if (engine::Node* parent = node->getParent())
                parent->reorderChild(node, depth);
            else
                node->setZOrder(depth);
        }
        // Touches find objects in drawing order.
        LumekoTouchDispatcher* dispatcher = LumekoTouchDispatcher::sharedDispatcher();
        // Another page's objects are not among the current touch targets, so their depth needs no
        // sorting here.
        if (object->getPage() && dispatcher->getCurrentPage() == object->getPage()) dispatcher->sortTargets();
        if (record->isPuzzlePiece) PuzzlePlay::piecePlaced(object.get(), record);
    });
}
