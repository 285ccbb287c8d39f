#pragma once

// The numbers that property records store and the runtime compares. Fields keep them as plain
// ints, so each enumeration converts to int implicitly.

// The most frames one animation plays, and the most cells a sprite sheet's grid may have: far
// beyond any book's, low enough that one firing cannot build millions of frames.
constexpr int kMaxAnimationFrames = 9999;

enum NodeType : int {
    NodeTypeUnrecognised = -1,
    NodeTypeImage = 0,
    NodeTypeAnimatedSprite = 1,
    NodeTypeText = 2,
    NodeTypeVideo = 4,
    NodeTypeCanvas = 5,
    NodeTypeSensor = 7,
};

enum PageType : int {
    PageTypeNormal = 0,
    PageTypeDrawme = 1,
    // A page whose type word is not known; the page factory builds only normal pages.
    PageTypeUnknown = -1,
};

// The engine view's resolution policy of a page or of the book.
enum ViewType : int {
    ViewTypeStretch = 0,
    ViewTypeFill = 1,
    ViewTypeFit = 2,
    ViewTypeUnspecified = 3,
};

enum PageOrientation : int {
    PageOrientationUnspecified = 0,
    PageOrientationPortrait = 1,
    PageOrientationPortraitUpsideDown = 2,
    PageOrientationLandscapeLeft = 3,
    PageOrientationLandscape = 4,
};

enum PageOrientationLockType : int {
    PageOrientationNotLocked = 0,
    PageOrientationLocked = 1,
    PageOrientationLockUnspecified = 2,
};

enum ResourceType : int {
    ResourceTypeFolder = 0,
    ResourceTypeExpansionFile = 1,
    ResourceTypeZipFile = 2,
};

enum LumekoPhysicsWorldBoundaryType : int {
    LumekoPhysicsWorldBoundaryPolygon = 0,
    LumekoPhysicsWorldBoundaryCircle = 1,
};

// The kind of record the document reader builds for an element of the document.
enum LumekoElementType : int {
    LumekoElementBook = 0,
    LumekoElementPage = 1,
    LumekoElementPhysicsWorldBoundary = 2,
    LumekoElementPhysicsWorldBoundaryVertex = 3,
    LumekoElementObject = 5,
    LumekoElementAction = 6,
    LumekoElementVariable = 11,
};

enum ActionType : int {
    // A type word the document reader does not know; no action kind uses it.
    ActionTypeUnknown = -1,
    ActionTypeLink = 2,
    ActionTypeSound = 3,
    ActionTypeMove = 4,
    ActionTypeRotateTo = 10,
    ActionTypeRotateBy = 11,
    ActionTypeScale = 12,
    ActionTypeFade = 16,
    ActionTypeWaddle = 21,
    ActionTypeDrag = 23,
    ActionTypeConstraintDrag = 24,
    ActionTypeWait = 25,
    ActionTypeJump = 26,
    ActionTypeBlink = 27,
    ActionTypeFlip = 28,
    ActionTypeShear = 29,
    ActionTypeSkewTo = 30,
    ActionTypeSkewBy = 31,
    ActionTypeAnimation = 32,
    ActionTypeSetBackgroundColor = 33,
    ActionTypeSetBackgroundImage = 34,
    ActionTypeSetBrushColor = 35,
    ActionTypeSetBrushImage = 36,
    ActionTypeSetBrushSize = 37,
    ActionTypeErase = 38,
    ActionTypeSave = 39,
    ActionTypeChangePage = 40,
    ActionTypeFloat = 51,
    ActionTypeSwing = 52,
    ActionTypeSetText = 53,
    ActionTypeExitBook = 54,
    ActionTypeSpring = 55,
    ActionTypePuzzle = 56,
    ActionTypeAddZdepth = 57,
    ActionTypePuzzlePieceAppear = 58,
    ActionTypeReturnToAppearPosition = 59,
    ActionTypeParticle = 60,
};

enum TriggerType : int {
    TriggerTouchBegan = 0,
    TriggerTouchMoved = 1,
    TriggerTouchEnded = 2,
    TriggerStateChanged = 6,
    TriggerPageAppeared = 7,
    TriggerFingerOver = 14,
    TriggerReleasedOn = 21,
    TriggerReleasedAway = 22,
    TriggerLastTouchReleased = 23,
    TriggerTap = 30,
    TriggerSwipe = 40,
    TriggerSwipeLeft = 41,
    TriggerSwipeRight = 42,
    TriggerSwipeUp = 43,
    TriggerSwipeDown = 44,
    TriggerFirstTouch = 45,
    TriggerSensorEntered = 51,
    TriggerSensorLeft = 52,
    TriggerBlow = 60,
    TriggerShake = 1000,
    TriggerPuzzleStarted = 3000,
    TriggerDroppedWithoutGlide = 3001,
    TriggerPuzzlePiecePlaced = 3002,
    TriggerPuzzleSlotFreed = 3003,
};
