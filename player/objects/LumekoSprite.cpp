#include "player/objects/LumekoSprite.h"

#include "engine/input/Touch.h"
#include "engine/platform/Assert.h"
#include "engine/render/RenderTexture.h"
#include "engine/scene/Sprite.h"
#include "jni/bridge/HostBridge.h"
#include "player/actions/ActionFactory.h"
#include "player/actions/LumekoAction.h"
#include "player/book/BookStorage.h"
#include "player/book/LumekoPage.h"
#include "player/book/TraceHook.h"
#include "player/document/ActionList.h"
#include "player/document/ActionProperties.h"
#include "player/input/SpriteDragger.h"
#include "player/puzzle/PuzzlePlay.h"
#include "player/puzzle/SpritePuzzleState.h"

#include <algorithm>
#include <cmath>
#include <string>

using namespace engine;

namespace {
// Books up to this format version let drags follow the finger whatever the sprite's state.
constexpr float kLastStatelessDragVersion = 1.5f;
// Where the alpha-map check reports a picture that is not 32-bit RGBA.
constexpr int kAlphaMapAssertLine = 169;

bool isDragKind(const ActionProperties* action) {
    return action->type == ActionTypeDrag || action->type == ActionTypeConstraintDrag;
}

// The picture's rectangle in its texture; a node that is no sprite uses its content size.
Rect pictureRect(const Sprite* sprite, const Node* node) {
    if (sprite) return sprite->getTextureRect();
    return Rect(Point(0, 0), node->getContentSize());
}
} // namespace

LumekoSprite::LumekoSprite() : m_dragger(std::make_unique<SpriteDragger>(*this)) {
    setParentTag(-1);
    setHasBody(false);
}

LumekoSprite::~LumekoSprite() = default;

LumekoSprite* LumekoSprite::create() {
    auto* sprite = new LumekoSprite();
    sprite->autorelease();
    return sprite;
}

void LumekoSprite::setNode(Sprite* sprite) {
    m_sprite = sprite;
    LumekoObject::setNode(sprite);
}

// --- hit testing ---------------------------------------------------------------------------------

bool LumekoSprite::containsTouchLocation(Touch* touch) {
    Node* picture = node();
    if (!touch || !picture) return false;
    if (picture->getOpacity() == 0 || !picture->isVisible()) return false;
    const Rect rect = pictureRect(m_sprite, picture);
    const Point local = picture->convertToNodeSpace(touch->getLocation());
    const Point p = local + rect.origin;
    // Written so that a point that is not a number (a transform of absurd scale) is outside.
    if (!(p.x >= rect.origin.x && p.x <= rect.origin.x + rect.size.width)) return false;
    if (!(p.y >= rect.origin.y && p.y <= rect.origin.y + rect.size.height)) return false;
    if (!m_pixelHitTest) return true;
    // The alpha map is a rendering of the picture itself, so it is read at the point within the
    // picture; a frame cut from a larger sheet would otherwise be looked up off its map.
    return !isPixelTransparentAt(local);
}

bool LumekoSprite::isPixelTransparentAt(Point p) {
    Texture2D* texture = m_sprite ? m_sprite->getTexture() : nullptr;
    if (!texture) return false;
    const PixelFormat format = texture->getPixelFormat();
    if (format == PixelFormat::RGB888 || format == PixelFormat::RGB565) return false;
    if (!m_alphaMapBuilt) {
        if (format != PixelFormat::RGBA8888)
            assertFailed(__FILE__, "isPixelTransparentAt", kAlphaMapAssertLine,
                         "the alpha map expects a 32-bit RGBA picture");
        buildAlphaMap();
    }
    // Compared as floats before converting: beyond the map (or not a number) there is no pixel.
    if (m_alphaMap.empty()) return false;
    if (!(p.x >= 0 && p.x < float(m_alphaMapMaxX) + 1 && p.y >= 0 && p.y < float(m_alphaMapMaxY) + 1))
        return false;
    const auto x = static_cast<unsigned int>(p.x);
    const auto y = static_cast<unsigned int>(p.y);
    const size_t index = size_t(y) * m_alphaMapRow + x;
    return index < m_alphaMap.size() && m_alphaMap[index] == 0;
}

void LumekoSprite::buildAlphaMap() {
    m_alphaMapBuilt = true;
    Sprite* picture = m_sprite;
    const Point position = picture->getPosition();
    const float rotationX = picture->getRotationX(), rotationY = picture->getRotationY();
    const float scaleX = picture->getScaleX(), scaleY = picture->getScaleY();
    const float skewX = picture->getSkewX(), skewY = picture->getSkewY();
    picture->setRotation(0);
    picture->setScaleX(1);
    picture->setScaleY(1);
    picture->setSkewX(0);
    picture->setSkewY(0);
    // The picture's bottom-left corner on the target's origin.
    picture->setPosition(picture->getAnchorPointInPoints());

    const Size size = picture->getContentSize();
    RefPtr<Image> image;
    if (RenderTexture* target = RenderTexture::create(int(size.width), int(size.height))) {
        target->clear(0, 0, 0, 0);
        target->visitInto(picture);
        image = target->newImage(false);
    }

    picture->setPosition(position);
    picture->setRotationX(rotationX);
    picture->setRotationY(rotationY);
    picture->setScaleX(scaleX);
    picture->setScaleY(scaleY);
    picture->setSkewX(skewX);
    picture->setSkewY(skewY);

    if (!image || image->getWidth() <= 0 || image->getHeight() <= 0 || !image->getData()) {
        printDebugLogJNI("LumekoSprite", ("no alpha map for object " + std::to_string(getTag()) +
                                          "; its picture takes touches everywhere")
                                             .c_str());
        return;
    }
    const size_t pixels = size_t(image->getWidth()) * size_t(image->getHeight());
    m_alphaMap.resize(pixels);
    for (size_t i = 0; i < pixels; ++i)
        m_alphaMap[i] = image->getData()[i * 4 + 3];
    m_alphaMapMaxX = static_cast<unsigned int>(image->getWidth() - 1);
    m_alphaMapMaxY = static_cast<unsigned int>(image->getHeight() - 1);
    m_alphaMapRow = static_cast<unsigned int>(size.width);
}

Point LumekoSprite::convertTouchToAnchor(Touch* touch) const {
    Node* picture = node();
    if (!touch || !picture) return Point(0, 0);
    const Size size = pictureRect(m_sprite, picture).size;
    if (size.width == 0 || size.height == 0) return Point(0, 0);
    // Node space has the picture's scale taken off already: dividing by the scaled size as well
    // would put a burst at the touch of a scaled picture off the picture.
    const Point p = picture->convertToNodeSpace(touch->getLocation());
    return Point(p.x / size.width, p.y / size.height);
}

Point LumekoSprite::convertAchorToWorldLocation(Point anchor) const {
    Node* picture = node();
    if (!picture) return Point(0, 0);
    const Size size = pictureRect(m_sprite, picture).size;
    return picture->convertToWorldSpace(Point(anchor.x * size.width, anchor.y * size.height));
}

// --- actions -------------------------------------------------------------------------------------

void LumekoSprite::setActions(const ActionList& actions) {
    for (const auto& action : actions)
        m_actions.push_back(action.get());
}

bool LumekoSprite::hasSpecificAction(int actionType) const {
    return std::any_of(m_actions.begin(), m_actions.end(),
                       [actionType](const ActionProperties* a) { return a->type == actionType; });
}

bool LumekoSprite::isRunableSpecificAction(int actionType) const {
    return getRuningSpecificActionProperties(actionType) != nullptr;
}

ActionProperties* LumekoSprite::getRuningSpecificActionProperties(int actionType) const {
    for (ActionProperties* a : m_actions)
        if (a->type == actionType && (a->localState == -1 || a->localState == state())) return a;
    return nullptr;
}

bool LumekoSprite::activateActionsWithTriggerType(int trigger) {
    return activateActionsWithInfo(trigger, nullptr);
}

void LumekoSprite::bringMovesToFront() {
    // Each move found goes to the front, so repeated activations alternate the order of moves.
    for (size_t i = 0; i < m_actions.size(); ++i)
        if (m_actions[i]->type == ActionTypeMove)
            std::rotate(m_actions.begin(), m_actions.begin() + long(i), m_actions.begin() + long(i) + 1);
}

ActionProperties* LumekoSprite::firstRestrictedDrag() const {
    for (ActionProperties* a : m_actions)
        if (a->type == ActionTypeDrag && a->restrictedType == 1) return a;
    return nullptr;
}

bool LumekoSprite::isDragRecordActive(const ActionProperties* action) const {
    if (action->localState == -1 || action->localState == state()) return true;
    return BookStorage::currentVersion() <= kLastStatelessDragVersion;
}

void LumekoSprite::setOverAreasOfRunnableDrags() {
    // A restricted area is the one that counts; the areas after it are not looked at.
    for (ActionProperties* a : std::vector<ActionProperties*>(m_actions)) {
        if (a->type != ActionTypeDrag || (a->localState != -1 && a->localState != state())) continue;
        setOverArea(a);
        if (a->restrictedType == 1) break;
    }
}

bool LumekoSprite::activateActionsWithInfo(int trigger, Touch* touch) {
    if (m_actions.empty()) return false;
    // Actions may turn the page or remove objects; this sprite stays until the walk is done.
    RefPtr<LumekoSprite> keepAlive(this);

    if (trigger == TriggerPageAppeared) setOverAreasOfRunnableDrags();
    bringMovesToFront();
    ActionProperties* restrictedDrag = firstRestrictedDrag();
    dragger().startDragging();

    ActionProperties* lastDrag = nullptr;
    bool answer = false;
    int matched = 0;
    std::vector<RefPtr<LumekoAction>> actionsToRun;
    for (ActionProperties* a : std::vector<ActionProperties*>(m_actions)) {
        if (a->type == ActionTypeSpring && a->areStatesAndTriggerMatched(this, trigger) && getPage())
            getPage()->setAnglarVelocityWithSprite(this, a->torque);
        if (a->isRunning) {
            if (a->willDoType == 4 && a->trigger == trigger)
                stopAllActions();
            else if (!a->canRunWhileRunning)
                continue;
        }
        if (isDragKind(a) && touch && isDragRecordActive(a)) {
            if (!restrictedDrag || a == restrictedDrag)
                dragger().activateDragActionWithInfo(trigger, a, touch);
            lastDrag = a;
            continue;
        }
        if (!a->areStatesAndTriggerMatched(this, trigger)) continue;
        answer = true;
        ++matched;
        if (LumekoAction* runner = ActionFactory::actionFromObject(this, a, touch))
            actionsToRun.emplace_back(runner);
    }
    if (lastDrag) dragger().endDragging(lastDrag);
    if (!actionsToRun.empty()) runActions(actionsToRun);

    TraceHook::emit("trigger", {{"tag", getTag()},
                                {"trigger", trigger},
                                {"state", state()},
                                {"matched", matched},
                                {"started", answer}});
    return answer;
}

void LumekoSprite::runActions(const std::vector<RefPtr<LumekoAction>>& actions) {
    for (const RefPtr<LumekoAction>& action : actions)
        if (action) action->run();
}

// --- dragging ------------------------------------------------------------------------------------

void LumekoSprite::setOverArea(ActionProperties* action) {
    if (action) dragger().setOverArea(action);
}

void LumekoSprite::glideStep(float dt) {
    dragger().glideStep(dt);
}

void LumekoSprite::pageDidAppear() {
    activateActionsWithTriggerType(TriggerPageAppeared);
}

// --- touches and sensors -------------------------------------------------------------------------

bool LumekoSprite::hasTouchId(Touch* touch) const {
    return std::find(m_touches.begin(), m_touches.end(), touch) != m_touches.end();
}

void LumekoSprite::addTouchId(Touch* touch) {
    if (touch && !hasTouchId(touch)) m_touches.push_back(touch);
}

bool LumekoSprite::isGlidingGently(const ActionProperties* drag) const {
    const Point v = dragger().glideVelocity;
    if (v.x == 0 && v.y == 0) return false;
    return std::fabs(v.x) <= drag->breakBounceRangeX && std::fabs(v.y) <= drag->breakBounceRangeY;
}

void LumekoSprite::deleteTouchId(Touch* touch) {
    if (m_touches.empty()) return;
    if (touch == nullptr)
        m_touches.clear();
    else
        m_touches.erase(std::remove(m_touches.begin(), m_touches.end(), touch), m_touches.end());
    // A body stays pulled only by a finger the sprite still holds (a cancelled touch offers no
    // release).
    if (!hasTouchId(touch)) dragger().touchDropped(touch);
    if (!m_touches.empty()) return;

    RefPtr<LumekoSprite> keepAlive(this);
    activateActionsWithInfo(TriggerLastTouchReleased, nullptr);
    dragger().freezeOnRelease = false;
    ActionProperties* drag = getRuningSpecificActionProperties(ActionTypeDrag);
    // A sprite caught by its area arrives there; it was not let go away from it, even when it
    // stands exactly where the glide would bring it.
    if (!drag || isGlidingGently(drag) || dragger().stateChangePending) return;
    activateActionsWithInfo(TriggerDroppedWithoutGlide, nullptr);
}

// --- jigsaw puzzle -------------------------------------------------------------------------------

SpritePuzzleState& LumekoSprite::puzzleState() {
    if (!m_puzzle) m_puzzle = std::make_unique<SpritePuzzleState>();
    return *m_puzzle;
}

void LumekoSprite::deleteAllPuzzlePiece() {
    PuzzlePlay::deleteAllPuzzlePiece(this);
}

void LumekoSprite::setPuzzlePieceDisplayFrame(int frame) {
    PuzzlePlay::setPuzzlePieceDisplayFrame(this, frame);
}

void LumekoSprite::activateSensorActionWithInfo(int trigger, int sensorTag) {
    bool waitsForSensor =
        std::any_of(m_actions.begin(), m_actions.end(),
                    [sensorTag](const ActionProperties* a) { return a->sensorId == sensorTag; });
    if (!waitsForSensor) return;
    m_isInsideSensor = (trigger == TriggerSensorEntered);
    activateActionsWithTriggerType(trigger);
}
