/*
 * Turns a book's record tree into one JSON text by walking it depth first: the book, its pages,
 * each page's elements, each element's actions. One JsonWriter is passed by reference down the
 * whole walk and collects the output, so the order of the calls is the order of the text, and a
 * begin call needs its matching end. The field macros take the JSON key from the spelling of the
 * C++ field, so renaming a field also renames its key for whoever reads the output.
 */
#include "tools/lumeko-book/BookJsonWriter.h"

#include "player/document/ActionProperties.h"
#include "player/document/BookProperties.h"
#include "player/document/NodeProperties.h"
#include "player/document/PageProperties.h"
#include "player/document/PhysicsWorldBoundaryProperties.h"
#include "player/document/TriggerNames.h"
#include "tools/lumeko-book/JsonWriter.h"

namespace {

// Writes the field `name` of record `r` under its own name.
#define FIELD(name) w.member(#name, r.name)
// Hands over the raw pointer, so a text that is absent stays distinct from one that is present but
// empty; VIEW gives up that distinction.
#define TEXT(name) w.member(#name, r.name.get())
// A text written as the empty text when there is none.
#define VIEW(name) w.member(#name, r.name.view())
// A vocabulary number, then beside it its word in the document (null when it has none).
#define WORDED(Record, name)                                                                                 \
    FIELD(name);                                                                                             \
    w.member(#name "Word", Record::name##Word(r.name))

// The emitter's fields, written into the action's object.
void writeEmitter(JsonWriter& w, const ParticleEmitterProperties& r);

// The macros expect a writer called `w` and a record called `r` in scope, which is why the
// parameters here and below have those names. The fields are listed by hand: one added to the
// record stays out of the output until it gets a line here. Fields are written whatever the
// action's type, so each action object has the same keys.
void writeAction(JsonWriter& w, const ActionProperties& r) {
    w.beginObject();
    // Expands to two statements, so it must not become the unbraced body of an `if`. For this
    // field it writes the key "type" with the number and "typeWord" with the result of
    // ActionProperties::typeWord.
    WORDED(ActionProperties, type);
    FIELD(trigger);
    // Spelled out because the word comes from TriggerNames; WORDED would look for a triggerWord
    // function in the record's own class.
    w.member("triggerWord", TriggerNames::wordOf(r.trigger));
    FIELD(targetTag);
    FIELD(localState);
    FIELD(targetState);
    FIELD(localNextState);
    FIELD(nextState);
    FIELD(isRunning);
    VIEW(equation);
    VIEW(minX);
    VIEW(maxX);
    VIEW(minY);
    VIEW(maxY);
    FIELD(constraintMin);
    FIELD(constraintMax);
    FIELD(breakBounceRangeX);
    FIELD(breakBounceRangeY);
    FIELD(bounceBackSpeed);
    FIELD(framesSequence);
    FIELD(duration);
    FIELD(delay);
    FIELD(rows);
    FIELD(columns);
    FIELD(frameHeight);
    FIELD(frameWidth);
    FIELD(frameCount);
    FIELD(startFrame);
    FIELD(endFrame);
    TEXT(locationPrefix);
    TEXT(text);
    FIELD(endPosition);
    FIELD(repeat);
    FIELD(jumpHeight);
    FIELD(count);
    FIELD(destScaleX);
    FIELD(destScaleY);
    FIELD(opacityTo);
    FIELD(destPageNumber);
    FIELD(angle);
    FIELD(anchor);
    FIELD(sensorId);
    TEXT(soundPath);
    FIELD(soundPlayTime);
    FIELD(soundId);
    TEXT(failSoundPath);
    TEXT(successSoundPath);
    VIEW(url);
    FIELD(flipDirection);
    FIELD(skewKind);
    FIELD(horizontal);
    FIELD(vertical);
    FIELD(elasticity);
    FIELD(resilience);
    FIELD(torque);
    FIELD(pinchRotate);
    FIELD(pinchScale);
    FIELD(backgroundColor);
    TEXT(backgroundImage);
    FIELD(brushColor);
    TEXT(brushImage);
    FIELD(brushSizeMin);
    FIELD(brushSizeMax);
    FIELD(pageTransitionType);
    WORDED(ActionProperties, easeType);
    WORDED(ActionProperties, shootableType);
    WORDED(ActionProperties, restrictedType);
    FIELD(willDoType);
    FIELD(hintOpacity);
    FIELD(pieceSpreadId);
    FIELD(scaleDownRatio);
    FIELD(addZdepthValue);
    FIELD(isPuzzlePiece);
    FIELD(puzzleSourceTag);
    FIELD(appearType);
    FIELD(puzzleParticleType);
    FIELD(puzzleShape);
    FIELD(puzzleType);
    FIELD(generous);
    FIELD(spreadMatRows);
    FIELD(spreadMatColumns);
    FIELD(outLineColor);
    FIELD(pieceAnimated);
    FIELD(puzzleShadow);
    FIELD(canRunWhileRunning);
    FIELD(targetInGroup);
    // The emitter gets no key and no object of its own: its fields land beside the action's. The
    // two lists share no name, and a field added to either must keep it so, or the object would
    // hold the same key twice.
    writeEmitter(w, r.particle());
    w.endObject();
}

// Needs an object already open in `w` and leaves it open; the caller closes it.
void writeEmitter(JsonWriter& w, const ParticleEmitterProperties& r) {
    FIELD(posVarX);
    FIELD(posVarY);
    FIELD(speed);
    FIELD(speedVar);
    FIELD(gravityX);
    FIELD(gravityY);
    FIELD(radialAccel);
    FIELD(radialAccelVar);
    FIELD(tangentialAccel);
    FIELD(tangentialAccelVar);
    FIELD(angleVar);
    FIELD(life);
    FIELD(lifeVar);
    FIELD(startSpin);
    FIELD(startSpinVar);
    FIELD(endSpin);
    FIELD(endSpinVar);
    FIELD(emissionNumber);
    FIELD(startColor);
    FIELD(startColorRVar);
    FIELD(startColorGVar);
    FIELD(startColorBVar);
    FIELD(startColorAVar);
    FIELD(endColor);
    FIELD(endColorRVar);
    FIELD(endColorGVar);
    FIELD(endColorBVar);
    FIELD(endColorAVar);
    FIELD(startSize);
    FIELD(startSizeVar);
    FIELD(endSize);
    FIELD(endSizeVar);
    FIELD(startRadius);
    FIELD(startRadiusVar);
    FIELD(endRadius);
    FIELD(endRadiusVar);
    FIELD(rotatePerSecond);
    FIELD(rotatePerSecondVar);
    TEXT(particleImagePath);
    FIELD(particleBlend);
    FIELD(emissionByAnchor);
    FIELD(particleModeType);
}

// Writes one element as a complete object, a single value in the page's "objects" array.
void writeNode(JsonWriter& w, const NodeProperties& r) {
    w.beginObject();
    // The actions come before the element's own fields. Moving them would still give equivalent
    // JSON but different bytes, and the output is meant to stay the same for the same document. An
    // element without actions gets an empty array, not a missing key.
    w.key("actions");
    w.beginArray();
    for (const auto& action : r.actions)
        writeAction(w, *action);
    w.endArray();
    WORDED(NodeProperties, type);
    FIELD(canvasSubtype);
    TEXT(filePath);
    FIELD(tag);
    FIELD(parentTag);
    FIELD(scaleX);
    FIELD(scaleY);
    FIELD(flipX);
    FIELD(flipY);
    FIELD(opacity);
    FIELD(rotation);
    FIELD(touchOnTransparent);
    FIELD(layer);
    FIELD(sensorLongRadius);
    FIELD(sensorShortRadius);
    FIELD(originSize);
    FIELD(location);
    FIELD(z);
    FIELD(anchor);
    FIELD(foregroundColor);
    TEXT(foregroundImage);
    FIELD(backgroundColor);
    TEXT(backgroundImage);
    FIELD(brushColor);
    TEXT(brushImage);
    FIELD(brushSizeMin);
    FIELD(brushSizeMax);
    WORDED(NodeProperties, sensorShape);
    FIELD(columns);
    FIELD(rows);
    FIELD(delay);
    FIELD(repeat);
    FIELD(autoPlay);
    FIELD(showControls);
    TEXT(text);
    FIELD(fontSize);
    WORDED(NodeProperties, textAlignment);
    w.endObject();
}

// Writes exactly one value on either path, null or an object, because the caller has already
// written the key that waits for it.
void writeBoundary(JsonWriter& w, const PhysicsWorldBoundaryProperties* boundary) {
    if (!boundary) {
        w.null();
        return;
    }
    // Gives the dereferenced pointer the name `r`, which the FIELD lines below need.
    const PhysicsWorldBoundaryProperties& r = *boundary;
    w.beginObject();
    w.key("points");
    w.beginArray();
    // A point's members are reached through the loop variable, not through `r`, so the macros do
    // not fit and the keys are typed out.
    for (const auto& point : r.points) {
        w.beginObject();
        w.member("position", point->position);
        w.member("x", point->x);
        w.member("y", point->y);
        w.endObject();
    }
    w.endArray();
    // Converted to a plain int, so the number is written; unlike the WORDED types it has no word
    // beside it.
    w.member("type", static_cast<int>(r.type));
    FIELD(friction);
    FIELD(restitution);
    FIELD(radius);
    w.endObject();
}

// Writes a page with its elements nested inside, so an element is found by its place in the tree
// and needs no page number of its own.
void writePage(JsonWriter& w, const PageProperties& r) {
    w.beginObject();
    WORDED(PageProperties, type);
    FIELD(pageNumber);
    FIELD(layerCount);
    WORDED(PageProperties, viewType);
    w.key("objects");
    w.beginArray();
    for (const auto& node : r.objects)
        writeNode(w, *node);
    w.endArray();
    TEXT(backgroundMusicPath);
    FIELD(loopBackgroundMusic);
    FIELD(stopBackgroundMusicOnExit);
    WORDED(PageProperties, orientation);
    WORDED(PageProperties, orientationAutoLock);
    FIELD(hasGravity);
    FIELD(gravity);
    // The key is written even when the page has no boundary; writeBoundary then supplies the null.
    w.key("physicsWorldBoundary");
    writeBoundary(w, r.physicsWorldBoundary.get());
    w.endObject();
}

#undef FIELD
#undef TEXT
#undef WORDED

} // namespace

// Builds the text in a fresh writer, so calls share no state. The field macros are undefined by
// this point, hence the keys written out by hand; a key and its field have to be kept in step
// here.
std::string BookJsonWriter::write(const BookProperties& r) {
    JsonWriter w;
    w.beginObject();
    w.key("book");
    w.beginObject();
    w.member("resolutionWidth", r.resolutionWidth);
    w.member("resolutionHeight", r.resolutionHeight);
    w.member("version", r.version);
    w.member("viewType", r.viewType);
    w.member("viewTypeWord", BookProperties::viewTypeWord(r.viewType));
    w.member("orientation", r.orientation);
    w.member("orientationWord", BookProperties::orientationWord(r.orientation));
    w.key("pages");
    w.beginArray();
    for (const auto& page : r.pages)
        writePage(w, *page);
    w.endArray();
    w.endObject();
    w.endObject();
    // The line break belongs to the returned text, so a caller need not add one.
    return w.str() + "\n";
}
