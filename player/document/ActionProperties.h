#pragma once

#include "engine/base/Types.h"
#include "player/document/LumekoObjectProperties.h"
#include "player/document/ParticleEmitterProperties.h"
#include "player/document/PropertyText.h"
#include "player/document/PropertyTypes.h"

#include <memory>
#include <string>
#include <vector>

class ObjectLookup;

// One action of an element, as the book document gives it, plus the few runtime fields the action
// runner, the sound actions and the puzzle keep on it.
class ActionProperties : public LumekoObjectProperties {
  public:
    ActionProperties() = default;
    ActionProperties(const ActionProperties&) = default;
    ActionProperties& operator=(const ActionProperties&) = default;

    // Actions hold no children: the child is deleted.
    void addChildObjectProperties(LumekoObjectProperties* child) override;

    // Vocabularies: each takes the document's text (empty when the attribute is absent).
    void setType(const char* text);
    void setPageTransitionType(const char* text);
    void setEaseType(const char* text);
    void setShootableType(const char* text);
    void setRestrictedType(const char* text);
    void setWillDoType(const char* text);
    void setAppearType(const char* text);
    void setPuzzleParticleType(const char* text);
    void setPuzzleType(const char* text);
    void setFlipDirectionFromString(const char* text);
    void setFramesSequence(const char* text);
    // The document's word for a number of these vocabularies, or null when it has none.
    static const char* typeWord(int value);
    static const char* easeTypeWord(int value);
    static const char* shootableTypeWord(int value);
    static const char* restrictedTypeWord(int value);
    void setEndPosition(float x, float y) { endPosition = engine::Point(x, y); }
    // Colours: six or eight hexadecimal digits; an empty text means "ffffffff"; a text that is not
    // a colour leaves the field unchanged.
    void setBackgroundColor(const char* text);
    void setBrushColor(const char* text);
    void setParticleStartColor(const char* text);
    void setParticleEndColor(const char* text);
    void setPuzzleOutLineColor(const char* text);

    // Whether the owner and the action's target are in the states the action asks for; false when
    // the target cannot be found.
    bool areStatesMatched(ObjectLookup* owner) const;
    // Whether the raised trigger starts this action; drags also answer to a touch move.
    bool isTriggerMatchedforObject(int trigger, ObjectLookup* owner) const;
    // Both of the above, states first; false for a null owner.
    bool areStatesAndTriggerMatched(ObjectLookup* owner, int trigger) const;

    // Fields are ordered by their alignment (numbers, texts and lists, flags), so the record has no
    // holes: a book holds thousands of actions.
    int type = ActionTypeUnknown;
    int trigger = 0;
    int targetTag = 0;
    int localState = -1;
    int targetState = -1;
    int localNextState = 0;
    int nextState = 0;
    engine::Point constraintMin{-99999, -99999};
    engine::Point constraintMax{99999, 99999};
    // Drag margins and glide divisor: the document gives none, so its drags are unrestricted with no
    // margin; the divisor stays positive so that a glide never divides by zero.
    float breakBounceRangeX = 0;
    float breakBounceRangeY = 0;
    float bounceBackSpeed = 5;
    float duration = 0;
    float delay = 0;
    int rows = 0;
    int columns = 0;
    float frameHeight = 0;
    float frameWidth = 0;
    int frameCount = 0;
    int startFrame = 0;
    int endFrame = 0;
    engine::Point endPosition{0, 0};
    int repeat = 1;
    float jumpHeight = 0;
    int count = 0;
    float destScaleX = 0;
    float destScaleY = 0;
    float opacityTo = 0;
    int destPageNumber = 0;
    float angle = 0;
    engine::Point anchor{0.5f, 0.5f};
    int sensorId = 0;
    float soundPlayTime = 0;
    int soundId = -1;
    int flipDirection = 4;
    // Skew fields are written only when the document gives them; without them a shear does nothing.
    int skewKind = 0;
    float horizontal = 0;
    float vertical = 0;
    float elasticity = 0;
    float resilience = 0;
    float torque = 0;
    engine::Color4F backgroundColor;
    engine::Color4F brushColor;
    float brushSizeMin = 0;
    float brushSizeMax = 0;
    int pageTransitionType = 23;
    int easeType = 0;
    int shootableType = 0;
    int restrictedType = 0;
    int willDoType = 0;
    float hintOpacity = 0;
    int pieceSpreadId = 0;
    float scaleDownRatio = 0;
    int addZdepthValue = 0;
    int isPuzzlePiece = 0;
    int puzzleSourceTag = 0;
    int appearType = 0;
    int puzzleParticleType = 1;
    int puzzleShape = 0;
    int puzzleType = 0;
    float generous = 0;
    int spreadMatRows = 0;
    int spreadMatColumns = 0;
    engine::Color4F outLineColor;
    PropertyText equation;
    PropertyText minX;
    PropertyText maxX;
    PropertyText minY;
    PropertyText maxY;
    std::vector<int> framesSequence;
    PropertyText locationPrefix;
    PropertyText text;
    PropertyText soundPath;
    PropertyText failSoundPath;
    PropertyText successSoundPath;
    PropertyText url;
    PropertyText backgroundImage;
    PropertyText brushImage;
    bool isRunning = false;
    // Which way soundId's sound was played: by the host as a long effect (whose id is only 1), or
    // by the engine as a short effect of that id. Stopping it must take the same way.
    bool soundIsLong = false;
    bool pinchRotate = false;
    bool pinchScale = false;
    bool pieceAnimated = false;
    bool puzzleShadow = false;
    bool canRunWhileRunning = false;
    bool targetInGroup = false;

    // The emitter settings: the defaults for an action that was given none.
    const ParticleEmitterProperties& particle() const;
    // The emitter settings to change, made on first use.
    ParticleEmitterProperties& editParticle();

  private:
    // A copy of a record has its own emitter settings.
    class EmitterSettings {
      public:
        EmitterSettings() = default;
        EmitterSettings(const EmitterSettings& other);
        EmitterSettings& operator=(const EmitterSettings& other);
        EmitterSettings(EmitterSettings&&) noexcept = default;
        EmitterSettings& operator=(EmitterSettings&&) noexcept = default;
        ~EmitterSettings() = default;

        std::unique_ptr<ParticleEmitterProperties> settings;
    };
    EmitterSettings m_emitter;
};
