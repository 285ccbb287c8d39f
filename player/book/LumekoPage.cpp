/*
 * Builds one page of a book and runs it from its transition in to its transition out. The
 * constructor makes the scene, the layers and, if asked, the physics; objects are then added one
 * by one, placed in the node tree and sorted by their actions into lists that the touch, shake and
 * blow code walks later. enterStage prepares touch and music, enterTransitionFinished starts the
 * other inputs and the page-appeared actions, and exitTransitionStarted undoes both before the
 * scene goes. The physics methods at the end forward to PagePhysics and do nothing without a live
 * world.
 */
#include "player/book/LumekoPage.h"

#include "engine/input/Accelerometer.h"
#include "engine/platform/Clock.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/LayerColor.h"
#include "jni/bridge/HostBridge.h"
#include "player/book/BookStorage.h"
#include "player/book/PagePhysics.h"
#include "player/book/PageScene.h"
#include "player/book/PhysicsFactory.h"
#include "player/book/TraceHook.h"
#include "player/document/ActionProperties.h"
#include "player/document/PhysicsWorldBoundaryProperties.h"
#include "player/input/LumekoTouchDispatcher.h"
#include "player/media/LumekoAudio.h"
#include "player/media/LumekoVideo.h"
#include "player/media/PageOrientationController.h"
#include "player/media/SoundManager.h"
#include "player/objects/LumekoSprite.h"
#include "player/puzzle/PuzzlePlay.h"

#include <box2d/box2d.h>

#include <algorithm>

using namespace engine;

namespace {
// A canvas, a video or a sensor is no sprite type here, so code that tests this skips it even if
// its class derives from LumekoSprite.
bool isSpriteType(int type) {
    return type == NodeTypeImage || type == NodeTypeAnimatedSprite || type == NodeTypeText;
}

int64_t processorClock() {
    return Clock::shared().getProcessorClock();
}

// A frame animation's sheet goes into the texture cache before the page shows.
void preloadAnimationImage(const char* file) {
    // The returned pointer is dropped, as the aim is only to have the picture in the texture
    // cache. A null or empty name is skipped, and a picture that cannot be had does not stop the
    // page from being built.
    if (file && *file) BookStorage::current().textureForPath(file);
}

// Compares by address, so two sprites with the same tag both get in, while one sprite with two
// drag actions is listed once.
template <class T> void appendOnce(std::vector<RefPtr<T>>& list, T* object) {
    if (std::find(list.begin(), list.end(), object) == list.end()) list.emplace_back(object);
}

// Matches by address. The caller must hold a reference of its own if it still needs the object,
// since the list's reference may be the last one.
template <class T> void eraseObject(std::vector<RefPtr<T>>& list, const LumekoObject* object) {
    list.erase(
        std::remove_if(list.begin(), list.end(), [object](const RefPtr<T>& o) { return o.get() == object; }),
        list.end());
}
} // namespace

LumekoPage::LumekoPage(int pageNumber, bool physics, int policy, int orientation, int lock, int layerCount)
    : m_orientation(orientation), m_orientationLock(lock), m_pageNumber(pageNumber) {
    PageOrientationController* orientationController = PageOrientationController::sharedController();
    orientationController->setCurrentResolutionPolicy(policy);
    orientationController->setPageOrientation(static_cast<PageOrientation>(orientation));

    Layer* root = Layer::create();
    root->setTouchEnabled(true);
    root->setAccelerometerEnabled(true);
    m_rootLayer = root;

    m_scene = PageScene::create();
    m_scene->setPage(this);
    m_scene->addChild(root, 1, kRootLayerTag);

    for (int i = 0; i < layerCount; ++i) {
        Layer* layer = Layer::create();
        layer->setTouchEnabled(true);
        layer->setAccelerometerEnabled(true);
        // Depth 0 is left to the white background added below, so layer i goes to depth i + 1:
        // with a layerCount of 3 the layers take depths 1, 2 and 3. In m_layers they keep the
        // indexes 0 to 2, which is what an object's layer number refers to.
        root->addChild(layer, i + 1);
        m_layers.push_back(layer);
    }
    Size window = Director::getInstance()->getWinSize();
    root->addChild(LayerColor::create(Color4B(255, 255, 255, 255), window.width, window.height), 0);

    // When the page is built without physics this pointer stays null, and the physics methods have
    // to cope with that.
    if (physics) m_physics = std::make_unique<PagePhysics>();
    // Building the page counts as a blow, so detectedBlow ignores a real one that comes within
    // m_blowInterval of it.
    m_lastBlowTime = processorClock();
    // The callback captures a plain pointer, because a counted reference kept in the scene's own
    // schedule would hold the scene alive through itself. The destructor takes the callback off
    // again.
    m_scene->schedule([scene = m_scene.get()](float dt) { scene->tick(dt); }, "page-frame-step", 0.0f);
    TraceHook::emit("page", {{"number", pageNumber}, {"phase", "built"}});
}

// The accelerometer and the touch dispatcher are shared and go on after the page, so they must not
// keep pointing to it. Each is reset only if it still points to this page, as another page may
// have registered itself by now.
LumekoPage::~LumekoPage() {
    if (Accelerometer::getInstance()->getDelegate() == this)
        Accelerometer::getInstance()->setDelegate(nullptr);
    LumekoTouchDispatcher* dispatcher = LumekoTouchDispatcher::sharedDispatcher();
    if (dispatcher->getCurrentPage() == this) {
        dispatcher->removeAllTargets();
        dispatcher->setCurrentPage(nullptr);
    }
    // This has to come before the lists are cleared, since the objects are reached through them. A
    // running action holds its object and the object's bookkeeping holds the action, so without
    // this step the two would keep each other alive.
    if (const auto* all = objectList(kAllObjects))
        for (const RefPtr<LumekoObject>& object : *all)
            object->forgetRunningActions();
    m_objectLists.clear();
    m_sensors.clear();
    m_sensorTriggerObjects.clear();
    m_dragSprites.clear();
    m_puzzleSprites.clear();
    if (m_scene) {
        // Someone else may still hold the scene, so its frame step is stopped and its pointer to
        // the page is cleared before the page is gone.
        m_scene->unscheduleAllSelectors();
        m_scene->setPage(nullptr);
        m_scene->cleanup();
    }
    TraceHook::emit("page", {{"number", m_pageNumber}, {"phase", "deleted"}});
}

// The root layer is the parent of all the page's layers and of the white background, so whatever
// acts on this node acts on the whole page.
Node* LumekoPage::actionNode() const {
    return m_rootLayer;
}

// --- objects ------------------------------------------------------------------------------------

void LumekoPage::listAppend(int key, LumekoObject* object) {
    // The list for a key comes into being with its first object. Until then objectList returns
    // null, so its callers have to check for that.
    m_objectLists[key].emplace_back(object);
}

// The result points into the page's own list, which changes whenever an object is added or
// removed. Code that runs or stops actions during a walk therefore takes a copy first.
const std::vector<RefPtr<LumekoObject>>* LumekoPage::objectList(int key) const {
    auto it = m_objectLists.find(key);
    return it == m_objectLists.end() ? nullptr : &it->second;
}

// The parent is looked up among the objects already on the page, so a parent must be added before
// its children. An object that has no node, or whose layer does not exist, is not drawn but still
// goes into the lists and can be found by its tag.
void LumekoPage::addObjectToPage(LumekoObject* object, int ownerTag) {
    if (!object) return;
    int type = object->getType();
    LumekoObject* parent = nullptr;
    if (type != NodeTypeVideo && type != NodeTypeSensor && object->getParentTag() != -1) {
        parent = objectWithTag(object->getParentTag(), ownerTag);
        // A child needs a parent with a node to hang from. The page itself does not count as one,
        // so such an object falls back to its layer.
        if (parent == this || (parent && !parent->node())) parent = nullptr;
        if (!parent)
            printDebugLogJNI("LumekoPage", ("object " + std::to_string(object->getTag()) + " names parent " +
                                            std::to_string(object->getParentTag()) +
                                            ", which is not on the page; placed in its layer")
                                               .c_str());
    }
    Node* node = object->node();
    if (parent && node) {
        parent->node()->addChild(node, object->getZdepth());
    } else if (node) {
        int layer = object->getLayer();
        // Layer numbers start at 0, so a page with 3 layers accepts 0, 1 and 2.
        if (layer >= 0 && layer < static_cast<int>(m_layers.size()))
            m_layers[layer]->addChild(node, object->getZdepth());
        else
            printDebugLogJNI("LumekoPage",
                             ("object " + std::to_string(object->getTag()) + " is in layer " +
                              std::to_string(layer) + ", which the page does not have; not drawn")
                                 .c_str());
    }
    takeOwnershipOnObject(object);
}

// Looks through the actions once, at the moment the object joins the page. An action given to the
// object afterwards is neither preloaded nor entered in the shake, blow, drag or sensor lists by
// this code.
void LumekoPage::takeOwnershipOnObject(LumekoObject* object) {
    if (!object) return;
    if (object->getType() == NodeTypeSensor) m_sensors.emplace_back(object);

    // Collected as flags over all actions and applied after the loop, so an object with two shake
    // actions is in the shake list once and is activated once for each shake.
    bool toShakeList = false;
    bool toBlowList = false;
    auto* sprite = isSpriteType(object->getType()) ? dynamic_cast<LumekoSprite*>(object) : nullptr;
    if (sprite) {
        for (ActionProperties* action : sprite->getActions()) {
            switch (action->type) {
            case ActionTypeSound:
                preloadSoundEffect(action->soundPath);
                break;
            case ActionTypePuzzle:
                preloadSoundEffect(action->failSoundPath);
                preloadSoundEffect(action->successSoundPath);
                break;
            case ActionTypeAnimation:
                preloadAnimationImage(action->locationPrefix);
                break;
            case ActionTypeDrag:
                appendOnce(m_dragSprites, sprite);
                break;
            default:
                break;
            }
            // The switch above goes by what the action does, these tests by what starts it. A drag
            // action started by a sensor thus puts its sprite in both the drag list and the sensor
            // trigger list.
            if (action->trigger == TriggerShake) {
                m_listensToAccelerometer = true;
                toShakeList = true;
            }
            if (action->trigger == TriggerSensorEntered || action->trigger == TriggerSensorLeft)
                appendOnce(m_sensorTriggerObjects, sprite);
            if (action->trigger == TriggerBlow) {
                m_listensToBlow = true;
                toBlowList = true;
            }
        }
    }
    listAppend(kAllObjects, object);
    if (toShakeList) listAppend(kShakeObjects, object);
    if (toBlowList) listAppend(kBlowObjects, object);
}

// The tag -1 means the page itself, whatever the owner. An ownerTag of -1 accepts any owner;
// otherwise both tags must match, so objects of different owners can share a tag. Among several
// matches the one added first is returned, and null means there is none.
LumekoObject* LumekoPage::objectWithTag(int tag, int ownerTag) {
    if (tag == -1) return this;
    const auto* all = objectList(kAllObjects);
    if (!all) return nullptr;
    for (const RefPtr<LumekoObject>& object : *all) {
        if (object->getTag() != tag) continue;
        if (ownerTag != -1 && object->getOwnerTag() != ownerTag) continue;
        return object.get();
    }
    return nullptr;
}

// Removes every match, whereas objectWithTag returns just the first. The tag -1 is ignored,
// because the page cannot remove itself.
void LumekoPage::removeObjectWithTag(int tag, int ownerTag) {
    if (tag == -1) return;
    auto it = m_objectLists.find(kAllObjects);
    if (it == m_objectLists.end()) return;
    // The matches are gathered first because the loop below erases from the very list searched
    // here. These references also keep each object alive while it is taken apart.
    std::vector<RefPtr<LumekoObject>> matching;
    for (const RefPtr<LumekoObject>& object : it->second)
        if (object->getTag() == tag && (ownerTag == -1 || object->getOwnerTag() == ownerTag))
            matching.push_back(object);
    for (const RefPtr<LumekoObject>& object : matching) {
        // Its running actions hold it, and its bookkeeping holds them: both go with it.
        object->stopAllActions();
        // The body goes too: the world would go on moving a node that is gone.
        if (auto* sprite = dynamic_cast<LumekoSprite*>(object.get())) removeBodyFromSprite(sprite);
        // From its layer, or from the picture of the object it is a child of.
        if (Node* node = object->node(); node && node->getParent()) node->removeFromParentAndCleanup(true);
        eraseObject(it->second, object.get());
        eraseObject(m_dragSprites, object.get());
        eraseObject(m_puzzleSprites, object.get());
    }
}

// Gives the highest depth in use: depths 2 and 5 give 5, and a layer without objects gives -1, so
// the result plus one is a depth above them all. Objects hung from a parent count too, under their
// own layer number.
int LumekoPage::getMaxZdepthAtLayer(int layer) const {
    int maxDepth = -1;
    if (const auto* all = objectList(kAllObjects))
        for (const RefPtr<LumekoObject>& object : *all)
            if (object->getLayer() == layer) maxDepth = std::max(maxDepth, object->getZdepth());
    return maxDepth;
}

// Sorting comes last so that it covers all the targets added in the loop. Images without actions
// are left out, as are animated sprites and text.
void LumekoPage::registerObjectsWithTouchDispatcher() {
    LumekoTouchDispatcher* dispatcher = LumekoTouchDispatcher::sharedDispatcher();
    dispatcher->setCurrentPage(this);
    if (const auto* all = objectList(kAllObjects)) {
        for (const RefPtr<LumekoObject>& object : *all) {
            if (object->getType() == NodeTypeImage) {
                auto* sprite = dynamic_cast<LumekoSprite*>(object.get());
                if (sprite && !sprite->getActions().empty()) dispatcher->addTarget(sprite);
            } else if (object->getType() == NodeTypeCanvas) {
                // A canvas takes strokes always, and stands a second time for its actions.
                dispatcher->addTarget(object.get());
                auto* sprite = dynamic_cast<LumekoSprite*>(object.get());
                if (sprite && !sprite->getActions().empty()) dispatcher->addTarget(object.get());
            }
        }
    }
    dispatcher->sortTargets();
}

// The page remains the dispatcher's current page after this; the destructor resets that.
void LumekoPage::unregisterObjectsWithTouchDispatcher() {
    LumekoTouchDispatcher::sharedDispatcher()->removeAllTargets();
}

// --- stage --------------------------------------------------------------------------------------

void LumekoPage::enterStage() {
    TraceHook::emit("page", {{"number", m_pageNumber}, {"phase", "enter"}});
    if (m_physicsEnabled) PhysicsFactory::buildPhysicsWorldBoundary(this);
    registerObjectsWithTouchDispatcher();
    // A page without music of its own leaves alone whatever is playing. Whether music ends with a
    // page is decided on the way out, by m_stopBackgroundMusicOnExit of the page being left.
    if (m_backgroundMusicPath.empty()) return;
    SoundManager* sound = SoundManager::sharedManager();
    // The same music going on from the previous page is not restarted.
    if (sound->getCurrentBackgroundMusic() != m_backgroundMusicPath || !sound->isBackgroundMusicPlaying()) {
        sound->setCurrentBackgroundMusic(m_backgroundMusicPath);
        playBackgroundMusic(m_loopBackgroundMusic);
    }
}

// The page-appeared actions run last, so the accelerometer, the video view and the blow listening
// are already set up when they start.
void LumekoPage::enterTransitionFinished() {
    TraceHook::emit("page", {{"number", m_pageNumber}, {"phase", "shown"}});
    // A device held upside down starts the page without gravity. A later reading in didAccelerate
    // can set it again.
    if (livePhysics() && PageOrientationController::sharedController()->getCurrentDeviceOrientation() ==
                             PageOrientationPortraitUpsideDown)
        m_physics->setGravity(Point(0, 0));
    if (m_listensToAccelerometer) Accelerometer::getInstance()->setDelegate(this);
    if (m_hasVideo) LumekoVideo::sharedManager()->addView();
    if (m_listensToBlow) {
        m_blowListener = LumekoAudio::sharedManager(this);
        m_blowListener->startBlowListening();
    }
    if (const auto* all = objectList(kAllObjects)) {
        // A copy: page-appeared actions may add or remove objects.
        auto objects = *all;
        for (const RefPtr<LumekoObject>& object : objects)
            if (isSpriteType(object->getType())) object->pageDidAppear();
    }
}

void LumekoPage::exitStage() {
    // The scene removes its nodes next, and the bodies carry them: a scene replaced without the
    // book's page turn (which deletes the world first) must not leave bodies moving freed nodes.
    if (m_physics) m_physics->destroyWorld();
}

// The inputs are cut off before the actions are stopped, and the physics world goes at the very
// end, after actions and puzzles are finished. The objects themselves stay listed until the page
// is destroyed.
void LumekoPage::exitTransitionStarted() {
    TraceHook::emit("page", {{"number", m_pageNumber}, {"phase", "exit"}});
    Director::getInstance()->setDepthTest(true);
    if (m_stopBackgroundMusicOnExit) stopBackgroundMusic();
    unloadAllSoundEffects();
    LumekoVideo::sharedManager()->clean();
    LumekoAudio::sharedManager(this)->clean();
    m_blowListener = nullptr;
    unregisterObjectsWithTouchDispatcher();
    PageOrientationController::sharedController()->setPageLocking(PageOrientationNotLocked);
    if (Accelerometer::getInstance()->getDelegate() == this)
        Accelerometer::getInstance()->setDelegate(nullptr);
    stopObjectActions();
    for (const RefPtr<LumekoSprite>& source : m_puzzleSprites)
        PuzzlePlay::puzzlePageWillEnd(source.get());
    // The page's own actions too: a page that is left runs nothing.
    stopAllActions();
    m_sensors.clear();
    m_sensorTriggerObjects.clear();
    // In a normal page turn exitStage makes this call again, so destroyWorld has to accept being
    // called twice.
    if (m_physics) m_physics->destroyWorld();
}

// Stops only what the objects run; the page's own actions are stopped separately by
// exitTransitionStarted.
void LumekoPage::stopObjectActions() {
    const auto* all = objectList(kAllObjects);
    if (!all) return;
    // Walk a copy: stopping a sound can reach code that changes the lists.
    auto objects = *all;
    for (const RefPtr<LumekoObject>& object : objects)
        object->stopAllActions();
}

// --- sound --------------------------------------------------------------------------------------

void LumekoPage::playBackgroundMusic(bool loop) {
    SoundManager::sharedManager()->playBackgroundMusic(m_backgroundMusicPath.c_str(), loop);
}

void LumekoPage::stopBackgroundMusic() {
    SoundManager::sharedManager()->stopBackgroundMusic();
}

void LumekoPage::preloadSoundEffect(const char* path) {
    SoundManager::sharedManager()->preloadSoundEffect(path);
}

void LumekoPage::unloadAllSoundEffects() {
    SoundManager::sharedManager()->unloadAllSoundEffects();
}

// --- input --------------------------------------------------------------------------------------

void LumekoPage::detectedBlow() {
    int64_t now = processorClock();
    // An ignored blow does not move m_lastBlowTime, so the interval runs from the last accepted
    // one. With an interval of 500 and a blow accepted at 1000, one at 1300 is dropped and one at
    // 1600 is accepted.
    if (now - m_lastBlowTime < m_blowInterval) return;
    m_lastBlowTime = now;
    const auto* blowList = objectList(kBlowObjects);
    if (!blowList) return;
    auto objects = *blowList;
    for (const RefPtr<LumekoObject>& object : objects)
        object->activateActionsWithInfo(TriggerBlow, nullptr);
}

void LumekoPage::didAccelerate(const Acceleration& acceleration) {
    // Truncated to whole tenths of g; a negative component counts as no push at all.
    auto tenths = [](double g) -> unsigned { return g > 0 ? static_cast<unsigned>(g * 10) : 0u; };
    unsigned x = tenths(acceleration.x), y = tenths(acceleration.y), z = tenths(acceleration.z);
    // A shake needs at least 1.5 g in the positive direction of one axis: 1.56 becomes 15 and
    // counts, 1.48 becomes 14 and does not, and -2 becomes 0 and does not either.
    if (x >= 15 || y >= 15 || z >= 15) {
        const auto* shakeList = objectList(kShakeObjects);
        if (!shakeList) return;
        // Keeps a shake action that leads back into this method from starting the whole round
        // again. Once the loop is done, the next strong reading triggers anew.
        if (!m_accelerometerBusy) {
            m_accelerometerBusy = true;
            auto objects = *shakeList;
            for (const RefPtr<LumekoObject>& object : objects)
                object->activateActionsWithInfo(TriggerShake, nullptr);
            m_accelerometerBusy = false;
        }
    }
    // Here the untruncated reading is used with its sign, so tilting the other way reverses the
    // pull. With m_gravity.x at 10, a reading of 0.5 gives a gravity of 5 along x.
    if (PagePhysics* physics = livePhysics())
        physics->setGravity(Point(float(acceleration.x * m_gravity.x), float(acceleration.y * m_gravity.y)));
}

void LumekoPage::removeAllTouchId() {
    const auto* all = objectList(kAllObjects);
    if (!all) return;
    auto objects = *all;
    for (const RefPtr<LumekoObject>& object : objects) {
        if (!isSpriteType(object->getType())) continue;
        if (auto* sprite = dynamic_cast<LumekoSprite*>(object.get())) sprite->deleteTouchId(nullptr);
    }
}

// --- physics ------------------------------------------------------------------------------------

PagePhysics* LumekoPage::livePhysics() const {
    // The common gate of the physics methods below. It gives null when physics is switched off,
    // when the page was built without it, or when there is no world, and each caller then does
    // nothing or returns null or false.
    return m_physicsEnabled && m_physics && m_physics->world() ? m_physics.get() : nullptr;
}

// Unlike livePhysics this ignores m_physicsEnabled, so the world is returned even while physics is
// switched off. The caller does not own it and must not keep the pointer beyond destroyWorld.
b2World* LumekoPage::getWorld() const {
    return m_physics ? m_physics->world() : nullptr;
}

b2Body* LumekoPage::groundBody() {
    PagePhysics* physics = livePhysics();
    return physics ? physics->groundBody() : nullptr;
}

bool LumekoPage::addEdgeToPhysicsWorldBoundary(const b2EdgeShape& edge, float friction, float restitution) {
    PagePhysics* physics = livePhysics();
    return physics && physics->addEdge(edge, friction, restitution);
}

// The caller must be ready for null, which is the answer whenever there is no live physics. The
// body belongs to the Box2D world and must not be used once that is destroyed.
b2Body* LumekoPage::addBodyToSprite(LumekoSprite* sprite) {
    PagePhysics* physics = livePhysics();
    return physics ? physics->addBodyToSprite(sprite) : nullptr;
}

b2Body* LumekoPage::addDampingBodyToSprite(LumekoSprite* sprite, float damping) {
    PagePhysics* physics = livePhysics();
    return physics ? physics->addDampingBodyToSprite(sprite, damping) : nullptr;
}

void LumekoPage::addJointToWorld(LumekoSprite* sprite, Point anchor) {
    if (PagePhysics* physics = livePhysics()) physics->addJointToWorld(sprite, anchor);
}

// The third argument is accepted but not used, so only the damping and the angular velocity reach
// the joint.
void LumekoPage::addDistanceJointToSprite(LumekoSprite* sprite, float, float damping, float angularVelocity) {
    if (PagePhysics* physics = livePhysics())
        physics->addDistanceJointToSprite(sprite, damping, angularVelocity);
}

void LumekoPage::setAnglarVelocityWithSprite(LumekoSprite* sprite, float angularVelocity) {
    if (PagePhysics* physics = livePhysics()) physics->setAnglarVelocityWithSprite(sprite, angularVelocity);
}

// This overload takes a velocity and returns the body; the next one takes an anchor instead and
// serves swinging sprites.
b2Body* LumekoPage::reSettingPolygonShape(LumekoSprite* sprite, float vx, float vy, bool shoot) {
    PagePhysics* physics = livePhysics();
    return physics ? physics->reSettingPolygonShape(sprite, vx, vy, shoot) : nullptr;
}

void LumekoPage::reSettingPolygonShape(LumekoSprite* sprite, Point anchor) {
    if (PagePhysics* physics = livePhysics()) physics->reSettingPolygonShape(sprite, anchor);
}

void LumekoPage::reSettingPolygonShapeAfterScale(LumekoSprite* sprite) {
    if (!sprite || !sprite->hasBody() || !livePhysics()) return;
    // A sprite without a swing action gets its shape set again with zero velocity. One that has a
    // swing action gets it around the anchor of the running swing, and if no swing is running its
    // body is left as it is.
    if (!sprite->hasSpecificAction(ActionTypeSwing)) {
        reSettingPolygonShape(sprite, 0, 0, false);
    } else if (ActionProperties* swing = sprite->getRuningSpecificActionProperties(ActionTypeSwing)) {
        reSettingPolygonShape(sprite, swing->anchor);
    }
}

// The page adds its gravity factors, the same ones didAccelerate applies to the device's readings.
void LumekoPage::addMouseJointToSprite(LumekoSprite* sprite, Point finger, float factor) {
    if (PagePhysics* physics = livePhysics())
        physics->addMouseJointToSprite(sprite, finger, factor, m_gravity);
}

void LumekoPage::updateMouseJointOfSprite(LumekoSprite* sprite, Point finger) {
    if (PagePhysics* physics = livePhysics()) physics->updateMouseJointOfSprite(sprite, finger);
}

void LumekoPage::removeMouseJointToSprite(LumekoSprite* sprite) {
    if (PagePhysics* physics = livePhysics()) physics->removeMouseJointToSprite(sprite);
}

// Without live physics the answer is false, the same as for a sprite that has no mouse joint.
bool LumekoPage::hasMouseJoint(const LumekoSprite* sprite) const {
    PagePhysics* physics = livePhysics();
    return physics && physics->mouseJointOfSprite(sprite);
}

void LumekoPage::removeAllMouseJoint() {
    if (PagePhysics* physics = livePhysics()) physics->removeAllMouseJoints();
}

// removeObjectWithTag calls this for every sprite it removes, whether or not it has a body, so a
// sprite without one must be acceptable here.
void LumekoPage::removeBodyFromSprite(LumekoSprite* sprite) {
    if (PagePhysics* physics = livePhysics()) physics->removeBodyFromSprite(sprite);
}

// Takes ownership and keeps a plain pointer beside it for reading. That pointer comes from the
// member, as the argument is empty after the move. Adopting another boundary frees the previous
// one, so pointers to it must not be kept; adopting null clears both members.
void LumekoPage::adoptPhysicsWorldBoundary(std::unique_ptr<PhysicsWorldBoundaryProperties> boundary) {
    m_ownedBoundary = std::move(boundary);
    m_physicsWorldBoundary = m_ownedBoundary.get();
}
