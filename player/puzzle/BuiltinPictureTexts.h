#pragma once

// The player's own pictures, carried as Base64 text of RGBA PNG files (drawn and written by
// scripts/make-builtin-pictures.py, which says what each one shows): the particle textures the
// puzzle's bursts use, and the edge pictures a puzzle piece is cut and outlined with. Each style
// has its four edge pictures in the same order (knob-out fill, knob-in fill, knob-out outline,
// knob-in outline); the S-curve fits its neighbour turned, so its two fills are one picture and so
// are its two outlines.
enum class BuiltinPicture : int {
    ParticleStar,
    ParticleCircle,
    ParticleNote1,
    ParticleNote2,
    ParticleNote3,
    ParticleNote4,
    ParticleNote5,
    CircularKnobOutFill,
    CircularKnobInFill,
    CircularKnobOutOutline,
    CircularKnobInOutline,
    DomeKnobOutFill,
    DomeKnobInFill,
    DomeKnobOutOutline,
    DomeKnobInOutline,
    SCurveKnobOutFill,
    SCurveKnobInFill,
    SCurveKnobOutOutline,
    SCurveKnobInOutline,
    StraightFill,
    StraightOutline,
};

constexpr int kBuiltinPictureCount = 21;

struct BuiltinPictureText {
    BuiltinPicture picture;
    // The name a record gives it ("Particle/star.png"); the edge pictures' names only name them in
    // log lines.
    const char* name;
    // Width and height in pixels (all are square).
    int size;
    const char* base64;
};

// In the order of BuiltinPicture.
extern const BuiltinPictureText kBuiltinPictureTexts[kBuiltinPictureCount];
