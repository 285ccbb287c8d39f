/*
 * Turns a book and the records under it into one text that can be compared line by line. Control
 * runs down the tree: book() starts the string, and page(), node() and action() append to it, each
 * ending its own line before its children are written, with deeper indentation at each level. On
 * the way, fields() walks a list of member pointers beside a list of names, field() drops what
 * matches a default-constructed record, and the put overloads decide how a value looks. The put
 * overloads must stand above field(), because a template finds them by ordinary lookup where it is
 * defined; argument-dependent lookup does not search this namespace for ints, strings or engine
 * types.
 */
#pragma once

#include "player/document/ActionProperties.h"
#include "player/document/BookProperties.h"
#include "player/document/NodeProperties.h"
#include "player/document/PageProperties.h"

#include <charconv>
#include <sstream>
#include <string>
#include <vector>

// Every field of every record read from a book that differs from a fresh record's, one line per
// record, in document order: two reads that differ in any field give different texts. Fields are listed by
// hand; a field added to a record must be added here too.
namespace record_dump {

// Whole numbers are written in plain decimal, so a default of -1 and a value of 0 stay apart.
inline void put(std::string& out, int v) {
    out += std::to_string(v);
}
// Without this overload a bool would be promoted to int and written as 1 or 0, and a flag would
// look like a number in the records.
inline void put(std::string& out, bool v) {
    out += v ? "true" : "false";
}
// The shortest text that reads back as the same float is written, so 0.1f gives 0.1 and two
// different finite values never share a text. std::to_string would keep six decimals and show
// 0.0000001f as zero, hiding a difference. The result does not depend on the locale either.
inline void put(std::string& out, float v) {
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, v);
    // to_chars adds no terminating zero, so the end of the text is known only from result.ptr.
    out.append(text, result.ptr);
}
// The quotes make an empty text visible as a pair of quotes, where otherwise nothing would follow
// the equals sign.
inline void put(std::string& out, const std::string& v) {
    out += '"' + v + '"';
}
// A null text is written as the bare word null, while a text that holds those four letters comes
// out in quotes, so the two cannot be confused.
inline void put(std::string& out, const PropertyText& v) {
    if (v.isNull()) {
        out += "null";
    } else {
        // A string_view does not convert to std::string by itself, so the copy is spelled out to
        // reach the overload that adds the quotes.
        put(out, std::string(v.view()));
    }
}
// Written as x,y without a space, so that spaces go on separating fields: the centre anchor reads
// 0.5,0.5.
inline void put(std::string& out, const engine::Point& v) {
    put(out, v.x);
    out += ',';
    put(out, v.y);
}
// Width comes first, in the same comma form as a point.
inline void put(std::string& out, const engine::Size& v) {
    put(out, v.width);
    out += ',';
    put(out, v.height);
}
// The colour borrows Point only to carry two numbers at a time. The result is r,g,b,a in that
// order, so opaque red reads 1,0,0,1.
inline void put(std::string& out, const engine::Color4F& v) {
    put(out, engine::Point(v.r, v.g));
    out += ',';
    put(out, engine::Point(v.b, v.a));
}
// A space follows each number, the last one too: 1 and 2 give [1 2 ] and an empty list gives [].
// The form is part of the recorded texts, so changing it makes every recorded list differ.
inline void put(std::string& out, const std::vector<int>& v) {
    out += '[';
    for (int i : v) {
        put(out, i);
        out += ' ';
    }
    out += ']';
}

// A field is written only where it differs from a fresh record's, which keeps the texts short.
template <class T> void field(std::string& out, const char* name, const T& value, const T& fresh) {
    // The texts are compared, not the values, so a field type needs a put overload but no equality
    // operator. With a fresh repeat of 1, a value of 1 writes nothing and a value of 3 writes
    // repeat=3 after a space.
    std::string text, freshText;
    put(text, value);
    put(freshText, fresh);
    if (text == freshText) return;
    out += ' ';
    out += name;
    out += '=';
    out += text;
}

// Writes the fields given by member, named in order by the words of `names`.
template <class R, class... T>
void fields(std::string& out, const R& r, const char* names, T R::*... members) {
    // Built once for each set of template arguments and kept for the run. A changed default
    // therefore changes the texts even when the book does not: if repeat began at 2, a book that
    // gives 1 would start to show repeat=1. R is deduced from the record and from each member
    // pointer alike, so a member inherited from a base class cannot be listed as it stands, since
    // its pointer has the base's type.
    static const R fresh;
    std::istringstream words(names);
    // Generic because the members have different types. Each call takes the next word from the
    // stream, and the comma fold below runs the calls from left to right, so names and members are
    // paired by position alone. A name put in without its member at the same place would shift the
    // later names onto the wrong values.
    auto one = [&](auto member) {
        std::string name;
        words >> name;
        field(out, name.c_str(), r.*member, fresh.*member);
    };
    (one(members), ...);
}
// Writes one action as a single line, whose fields come from two records: the action itself and
// its emitter settings.
inline void action(std::string& out, const ActionProperties& r) {
    out += "    action";
    // The order of this list is the order in the text, so moving a name together with its member
    // changes the recorded lines without any change in what is read.
    fields(
        out, r,
        "type trigger targetTag localState targetState localNextState nextState isRunning equation minX maxX "
        "minY maxY constraintMin constraintMax breakBounceRangeX breakBounceRangeY bounceBackSpeed "
        "framesSequence duration delay rows columns frameHeight frameWidth frameCount startFrame endFrame "
        "locationPrefix text endPosition repeat jumpHeight count destScaleX destScaleY opacityTo "
        "destPageNumber angle anchor sensorId soundPath soundPlayTime soundId soundIsLong failSoundPath "
        "successSoundPath url flipDirection skewKind horizontal vertical elasticity resilience torque "
        "pinchRotate pinchScale backgroundColor backgroundImage brushColor brushImage brushSizeMin "
        "brushSizeMax pageTransitionType easeType shootableType restrictedType willDoType hintOpacity "
        "pieceSpreadId scaleDownRatio addZdepthValue isPuzzlePiece puzzleSourceTag appearType "
        "puzzleParticleType puzzleShape puzzleType generous spreadMatRows spreadMatColumns outLineColor "
        "pieceAnimated puzzleShadow canRunWhileRunning targetInGroup",
        &ActionProperties::type, &ActionProperties::trigger, &ActionProperties::targetTag,
        &ActionProperties::localState, &ActionProperties::targetState, &ActionProperties::localNextState,
        &ActionProperties::nextState, &ActionProperties::isRunning, &ActionProperties::equation,
        &ActionProperties::minX, &ActionProperties::maxX, &ActionProperties::minY, &ActionProperties::maxY,
        &ActionProperties::constraintMin, &ActionProperties::constraintMax,
        &ActionProperties::breakBounceRangeX, &ActionProperties::breakBounceRangeY,
        &ActionProperties::bounceBackSpeed, &ActionProperties::framesSequence, &ActionProperties::duration,
        &ActionProperties::delay, &ActionProperties::rows, &ActionProperties::columns,
        &ActionProperties::frameHeight, &ActionProperties::frameWidth, &ActionProperties::frameCount,
        &ActionProperties::startFrame, &ActionProperties::endFrame, &ActionProperties::locationPrefix,
        &ActionProperties::text, &ActionProperties::endPosition, &ActionProperties::repeat,
        &ActionProperties::jumpHeight, &ActionProperties::count, &ActionProperties::destScaleX,
        &ActionProperties::destScaleY, &ActionProperties::opacityTo, &ActionProperties::destPageNumber,
        &ActionProperties::angle, &ActionProperties::anchor, &ActionProperties::sensorId,
        &ActionProperties::soundPath, &ActionProperties::soundPlayTime, &ActionProperties::soundId,
        &ActionProperties::soundIsLong, &ActionProperties::failSoundPath, &ActionProperties::successSoundPath,
        &ActionProperties::url, &ActionProperties::flipDirection, &ActionProperties::skewKind,
        &ActionProperties::horizontal, &ActionProperties::vertical, &ActionProperties::elasticity,
        &ActionProperties::resilience, &ActionProperties::torque, &ActionProperties::pinchRotate,
        &ActionProperties::pinchScale, &ActionProperties::backgroundColor, &ActionProperties::backgroundImage,
        &ActionProperties::brushColor, &ActionProperties::brushImage, &ActionProperties::brushSizeMin,
        &ActionProperties::brushSizeMax, &ActionProperties::pageTransitionType, &ActionProperties::easeType,
        &ActionProperties::shootableType, &ActionProperties::restrictedType, &ActionProperties::willDoType,
        &ActionProperties::hintOpacity, &ActionProperties::pieceSpreadId, &ActionProperties::scaleDownRatio,
        &ActionProperties::addZdepthValue, &ActionProperties::isPuzzlePiece,
        &ActionProperties::puzzleSourceTag, &ActionProperties::appearType,
        &ActionProperties::puzzleParticleType, &ActionProperties::puzzleShape, &ActionProperties::puzzleType,
        &ActionProperties::generous, &ActionProperties::spreadMatRows, &ActionProperties::spreadMatColumns,
        &ActionProperties::outLineColor, &ActionProperties::pieceAnimated, &ActionProperties::puzzleShadow,
        &ActionProperties::canRunWhileRunning, &ActionProperties::targetInGroup);
    // The emitter settings belong to another type, so they need a call of their own with their own
    // fresh record to compare with. They continue the same line, which works because no name
    // stands in both lists.
    fields(out, r.particle(),
           "posVarX posVarY speed speedVar gravityX gravityY radialAccel radialAccelVar tangentialAccel "
           "tangentialAccelVar angleVar life lifeVar startSpin startSpinVar endSpin endSpinVar "
           "emissionNumber startColor startColorRVar startColorGVar startColorBVar startColorAVar endColor "
           "endColorRVar endColorGVar endColorBVar endColorAVar startSize startSizeVar endSize endSizeVar "
           "startRadius startRadiusVar endRadius endRadiusVar rotatePerSecond rotatePerSecondVar "
           "particleImagePath particleBlend emissionByAnchor particleModeType",
           &ParticleEmitterProperties::posVarX, &ParticleEmitterProperties::posVarY,
           &ParticleEmitterProperties::speed, &ParticleEmitterProperties::speedVar,
           &ParticleEmitterProperties::gravityX, &ParticleEmitterProperties::gravityY,
           &ParticleEmitterProperties::radialAccel, &ParticleEmitterProperties::radialAccelVar,
           &ParticleEmitterProperties::tangentialAccel, &ParticleEmitterProperties::tangentialAccelVar,
           &ParticleEmitterProperties::angleVar, &ParticleEmitterProperties::life,
           &ParticleEmitterProperties::lifeVar, &ParticleEmitterProperties::startSpin,
           &ParticleEmitterProperties::startSpinVar, &ParticleEmitterProperties::endSpin,
           &ParticleEmitterProperties::endSpinVar, &ParticleEmitterProperties::emissionNumber,
           &ParticleEmitterProperties::startColor, &ParticleEmitterProperties::startColorRVar,
           &ParticleEmitterProperties::startColorGVar, &ParticleEmitterProperties::startColorBVar,
           &ParticleEmitterProperties::startColorAVar, &ParticleEmitterProperties::endColor,
           &ParticleEmitterProperties::endColorRVar, &ParticleEmitterProperties::endColorGVar,
           &ParticleEmitterProperties::endColorBVar, &ParticleEmitterProperties::endColorAVar,
           &ParticleEmitterProperties::startSize, &ParticleEmitterProperties::startSizeVar,
           &ParticleEmitterProperties::endSize, &ParticleEmitterProperties::endSizeVar,
           &ParticleEmitterProperties::startRadius, &ParticleEmitterProperties::startRadiusVar,
           &ParticleEmitterProperties::endRadius, &ParticleEmitterProperties::endRadiusVar,
           &ParticleEmitterProperties::rotatePerSecond, &ParticleEmitterProperties::rotatePerSecondVar,
           &ParticleEmitterProperties::particleImagePath, &ParticleEmitterProperties::particleBlend,
           &ParticleEmitterProperties::emissionByAnchor, &ParticleEmitterProperties::particleModeType);
    // Ends the line even when no field was written, so an action left at its defaults still shows
    // as a line and a lost or added one is noticed.
    out += '\n';
}

// Writes the element's own line, then one line for each of its actions, in list order.
inline void node(std::string& out, const NodeProperties& r) {
    out += "  element";
    fields(out, r,
           "type canvasSubtype filePath tag parentTag scaleX scaleY flipX flipY opacity rotation "
           "touchOnTransparent layer sensorLongRadius sensorShortRadius originSize location z anchor "
           "foregroundColor foregroundImage backgroundColor backgroundImage brushColor brushImage "
           "brushSizeMin brushSizeMax sensorShape columns rows delay repeat autoPlay showControls text "
           "fontSize textAlignment",
           &NodeProperties::type, &NodeProperties::canvasSubtype, &NodeProperties::filePath,
           &NodeProperties::tag, &NodeProperties::parentTag, &NodeProperties::scaleX, &NodeProperties::scaleY,
           &NodeProperties::flipX, &NodeProperties::flipY, &NodeProperties::opacity,
           &NodeProperties::rotation, &NodeProperties::touchOnTransparent, &NodeProperties::layer,
           &NodeProperties::sensorLongRadius, &NodeProperties::sensorShortRadius, &NodeProperties::originSize,
           &NodeProperties::location, &NodeProperties::z, &NodeProperties::anchor,
           &NodeProperties::foregroundColor, &NodeProperties::foregroundImage,
           &NodeProperties::backgroundColor, &NodeProperties::backgroundImage, &NodeProperties::brushColor,
           &NodeProperties::brushImage, &NodeProperties::brushSizeMin, &NodeProperties::brushSizeMax,
           &NodeProperties::sensorShape, &NodeProperties::columns, &NodeProperties::rows,
           &NodeProperties::delay, &NodeProperties::repeat, &NodeProperties::autoPlay,
           &NodeProperties::showControls, &NodeProperties::text, &NodeProperties::fontSize,
           &NodeProperties::textAlignment);
    out += '\n';
    // The actions follow their element directly, and that position is what ties them to it.
    // Entries are dereferenced unchecked, so the list must hold no null.
    for (const auto& a : r.actions)
        action(out, *a);
}

// Follows the same pattern one level up, with the page's line first and then each of its objects
// with their actions.
inline void page(std::string& out, const PageProperties& r) {
    out += " page";
    fields(out, r,
           "type pageNumber layerCount viewType backgroundMusicPath loopBackgroundMusic "
           "stopBackgroundMusicOnExit orientation orientationAutoLock hasGravity gravity",
           &PageProperties::type, &PageProperties::pageNumber, &PageProperties::layerCount,
           &PageProperties::viewType, &PageProperties::backgroundMusicPath,
           &PageProperties::loopBackgroundMusic, &PageProperties::stopBackgroundMusicOnExit,
           &PageProperties::orientation, &PageProperties::orientationAutoLock, &PageProperties::hasGravity,
           &PageProperties::gravity);
    out += '\n';
    for (const auto& n : r.objects)
        node(out, *n);
}

// The entry point, and the one function here that returns its text instead of appending to a
// caller's. A book with one page and one element, all at their defaults and without actions, gives
// three lines: book, page and element, the last two indented by one and two spaces.
inline std::string book(const BookProperties& r) {
    std::string out = "book";
    fields(out, r, "resolutionWidth resolutionHeight version viewType orientation",
           &BookProperties::resolutionWidth, &BookProperties::resolutionHeight, &BookProperties::version,
           &BookProperties::viewType, &BookProperties::orientation);
    out += '\n';
    // Pages are taken in the order the book holds them, so a changed page order also shows as a
    // difference.
    for (const auto& p : r.pages)
        page(out, *p);
    return out;
}

} // namespace record_dump
