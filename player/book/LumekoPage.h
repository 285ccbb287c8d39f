#pragma once

#include "engine/base/RefPtr.h"
#include "engine/input/AccelerometerDelegate.h"
#include "engine/input/TouchDelegate.h"
#include "player/objects/LumekoObject.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Layer;
} // namespace engine

class LumekoAudio;
class LumekoSprite;
class PagePhysics;
class PageScene;
class PhysicsWorldBoundaryProperties;
class b2Body;
class b2EdgeShape;
class b2World;

// One page of the book at run time: its scene, a root layer with one engine layer per authored
// layer over a white background, the registry of its objects with the lists the frame step, the
// touch dispatcher and the input hooks walk, its physics world, its music and effects, and the
// page-wide inputs (blowing and shaking). It is an object itself so that actions can target it
// (tag -1 names the page). Built anew each time it is shown. GL thread only.
class LumekoPage : public LumekoObject, public engine::TouchDelegate, public engine::AccelerometerDelegate {
  public:
    // Object list keys: every object, objects with a blow-triggered action, with a shake-triggered one.
    static constexpr int kAllObjects = -2;
    static constexpr int kBlowObjects = 60;
    static constexpr int kShakeObjects = 1000;
    // Minimum processor-clock ticks (1 000 000 a second) between two accepted blows.
    static constexpr int64_t kBlowInterval = 20000;
    // The root layer's tag in the scene.
    static constexpr int kRootLayerTag = 100;

    LumekoPage(int pageNumber, bool physics, int policy, int orientation, int lock, int layerCount);
    ~LumekoPage() override;

    // The page is the target that tag -1 and -2 name; its own page is itself.
    ObjectLookup* lookupPage() override { return this; }
    // Targets of the page's objects are looked up among its own objects.
    ObjectLookup* lookupObjectWithTag(int tag) override { return objectWithTag(tag, -1); }
    // The page draws nothing of its own: actions aimed at it (a wait that sets the page's state)
    // run on its root layer, and stopping them stops them there.
    engine::Node* actionNode() const override;

    // --- objects --------------------------------------------------------------------------------
    // Puts the object's node into the scene graph (under its parent, else into its layer) and takes
    // the object over. An object whose layer is not one of the page's is not drawn (logged).
    void addObjectToPage(LumekoObject* object, int ownerTag);
    // Registers the object in the page's lists and preloads what its actions need.
    void takeOwnershipOnObject(LumekoObject* object);
    // Tag -1 answers the page; otherwise the first object taken over with that tag (and owner
    // tag, unless ownerTag is -1), or null.
    LumekoObject* objectWithTag(int tag, int ownerTag);
    // Removes every object with that tag (and owner tag, unless -1); nothing for tag -1.
    void removeObjectWithTag(int tag, int ownerTag);
    // -1 when the layer holds no object.
    int getMaxZdepthAtLayer(int layer) const;
    // The list under a key, or null while it was never created.
    const std::vector<engine::RefPtr<LumekoObject>>* objectList(int key) const;

    const std::vector<engine::RefPtr<LumekoObject>>& getSensors() const { return m_sensors; }
    const std::vector<engine::RefPtr<LumekoSprite>>& getSensorTriggerObjects() const {
        return m_sensorTriggerObjects;
    }
    const std::vector<engine::RefPtr<LumekoSprite>>& getDragSprites() const { return m_dragSprites; }
    std::vector<engine::RefPtr<LumekoSprite>>& getPuzzleSprites() { return m_puzzleSprites; }

    void registerObjectsWithTouchDispatcher();
    void unregisterObjectsWithTouchDispatcher();

    // --- stage ----------------------------------------------------------------------------------
    // The scene entered the stage: boundary, touch targets, music.
    void enterStage();
    // The enter transition finished: accelerometer, video, blow listener, page-appeared triggers.
    void enterTransitionFinished();
    // The scene left the stage: the physics world goes with the nodes its bodies move.
    void exitStage();
    // The page is being left: music (when asked), effects, video, blow listener, touches, actions
    // and the physics world stop.
    void exitTransitionStarted();

    // --- sound ----------------------------------------------------------------------------------
    void setBackgroundMusicPath(const char* path) { m_backgroundMusicPath = path ? path : ""; }
    const std::string& getBackgroundMusicPath() const { return m_backgroundMusicPath; }
    void setLoopBackgroundMusic(bool loop) { m_loopBackgroundMusic = loop; }
    bool getLoopBackgroundMusic() const { return m_loopBackgroundMusic; }
    void setStopBackgroundMusicOnExit(bool stop) { m_stopBackgroundMusicOnExit = stop; }
    bool getStopBackgroundMusicOnExit() const { return m_stopBackgroundMusicOnExit; }
    void playBackgroundMusic(bool loop);
    void stopBackgroundMusic();
    void preloadSoundEffect(const char* path);
    void unloadAllSoundEffects();

    // --- input ----------------------------------------------------------------------------------
    // The host heard a blow: accepted at most once per blow interval of processor time.
    void detectedBlow();
    // Every accelerometer reading: strong pushes fire the shake actions; tilting tilts gravity.
    void didAccelerate(const engine::Acceleration& acceleration) override;
    // Sprites forget all their touches (orientation change, going to the background).
    void removeAllTouchId();
    // The page takes no touches itself: the page-object dispatcher routes them.
    void touchesBegan(const std::vector<engine::Touch*>&) override {}
    void touchesMoved(const std::vector<engine::Touch*>&) override {}
    void touchesEnded(const std::vector<engine::Touch*>&) override {}
    void touchesCancelled(const std::vector<engine::Touch*>&) override {}

    // --- physics --------------------------------------------------------------------------------
    // Every physics operation does nothing (and answers null) without physics or once the world
    // was deleted; PagePhysics says what each does.
    bool isPhysicsEnabled() const { return m_physicsEnabled; }
    void setPhysicsEnabled(bool enabled) { m_physicsEnabled = enabled; }
    // Authored gravity in m/s^2, which tilting scales.
    void setGravity(engine::Point gravity) { m_gravity = gravity; }
    engine::Point getGravity() const { return m_gravity; }
    // The world, or null (no physics, or the page was left).
    b2World* getWorld() const;
    PagePhysics* getPhysics() const { return m_physics.get(); }
    // The static body at the origin holding the boundary; created on first request.
    b2Body* groundBody();
    // False when the edge was left out (logged).
    bool addEdgeToPhysicsWorldBoundary(const b2EdgeShape& edge, float friction, float restitution);
    b2Body* addBodyToSprite(LumekoSprite* sprite);
    b2Body* addDampingBodyToSprite(LumekoSprite* sprite, float damping);
    // Anchors are normalised and measured from the top.
    void addJointToWorld(LumekoSprite* sprite, engine::Point anchor);
    // The elasticity plays no part: the springs are as soft as their frequency makes them.
    void addDistanceJointToSprite(LumekoSprite* sprite, float elasticity, float damping,
                                  float angularVelocity);
    void setAnglarVelocityWithSprite(LumekoSprite* sprite, float angularVelocity);
    b2Body* reSettingPolygonShape(LumekoSprite* sprite, float vx, float vy, bool shoot);
    void reSettingPolygonShape(LumekoSprite* sprite, engine::Point anchor);
    // After the sprite's picture was scaled: a sprite with a swing is re-made around the anchor of
    // the swing that may run in its state (none: left alone), any other is re-made in place.
    void reSettingPolygonShapeAfterScale(LumekoSprite* sprite);
    // The finger at a GL point; the pull is as strong as the authored gravity allows.
    void addMouseJointToSprite(LumekoSprite* sprite, engine::Point finger, float factor);
    void updateMouseJointOfSprite(LumekoSprite* sprite, engine::Point finger);
    void removeMouseJointToSprite(LumekoSprite* sprite);
    bool hasMouseJoint(const LumekoSprite* sprite) const;
    // Destroys every finger (mouse) joint of the world.
    void removeAllMouseJoint();
    void removeBodyFromSprite(LumekoSprite* sprite);
    PhysicsWorldBoundaryProperties* getPhysicsWorldBoundary() const { return m_physicsWorldBoundary; }
    // Not owned: the page record owns the authored boundary.
    void setPhysicsWorldBoundary(PhysicsWorldBoundaryProperties* boundary) {
        m_physicsWorldBoundary = boundary;
    }
    // Makes the page own a boundary it built itself.
    void adoptPhysicsWorldBoundary(std::unique_ptr<PhysicsWorldBoundaryProperties> boundary);

    // --- fields ---------------------------------------------------------------------------------
    PageScene* getScene() const { return m_scene.get(); }
    engine::Layer* getRootLayer() const { return m_rootLayer; }
    const std::vector<engine::Layer*>& getLayers() const { return m_layers; }
    int getPageNumber() const { return m_pageNumber; }
    int getOrientation() const { return m_orientation; }
    int getOrientationLock() const { return m_orientationLock; }
    bool hasVideo() const { return m_hasVideo; }
    void setHasVideo(bool hasVideo) { m_hasVideo = hasVideo; }
    bool listensToAccelerometer() const { return m_listensToAccelerometer; }
    void setListensToAccelerometer(bool listens) { m_listensToAccelerometer = listens; }
    bool listensToBlow() const { return m_listensToBlow; }
    int64_t getBlowInterval() const { return m_blowInterval; }
    // Processor-clock reading of the last accepted blow, in 64 bits: a 32-bit value overflows
    // after about 36 minutes of processor time, after which every blow would be refused.
    int64_t getLastBlowTime() const { return m_lastBlowTime; }

  private:
    void listAppend(int key, LumekoObject* object);
    // The physics while the page simulates it and its world exists, else null.
    PagePhysics* livePhysics() const;
    void stopObjectActions();

    bool m_accelerometerBusy = false;
    engine::Layer* m_rootLayer = nullptr; // held by the scene
    int m_orientation;
    int m_orientationLock;
    engine::RefPtr<PageScene> m_scene;
    std::unique_ptr<PagePhysics> m_physics;
    std::string m_backgroundMusicPath;
    std::map<int, std::vector<engine::RefPtr<LumekoObject>>> m_objectLists;
    LumekoAudio* m_blowListener = nullptr;
    std::vector<engine::RefPtr<LumekoSprite>> m_sensorTriggerObjects;
    std::vector<engine::RefPtr<LumekoObject>> m_sensors;
    std::vector<engine::RefPtr<LumekoSprite>> m_dragSprites;
    std::vector<engine::RefPtr<LumekoSprite>> m_puzzleSprites;
    std::vector<engine::Layer*> m_layers; // held by the root layer
    int m_pageNumber;
    bool m_hasVideo = false;
    bool m_loopBackgroundMusic = false;
    bool m_stopBackgroundMusicOnExit = false;
    bool m_listensToAccelerometer = false;
    bool m_listensToBlow = false;
    int64_t m_blowInterval = kBlowInterval;
    int64_t m_lastBlowTime = 0;
    PhysicsWorldBoundaryProperties* m_physicsWorldBoundary = nullptr;
    std::unique_ptr<PhysicsWorldBoundaryProperties> m_ownedBoundary;
    bool m_physicsEnabled = false;
    engine::Point m_gravity;
};
