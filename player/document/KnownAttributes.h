/*
 * Gives each name the record builders look up a small fixed number, so that a name written in the
 * program and the same name read from a document meet in one integer. The sorted name list is the
 * single source: a name's number is its index there, and the hash table is computed from the list
 * at compile time. idOf searches the list by halves while the program compiles, whereas find
 * hashes a name at run time and probes the table; both give the same number for the same name.
 * Nothing here changes at run time, so no set-up call is needed.
 */
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace known_attributes {

// The attribute and property names the record builders read, in name order, each once.
inline constexpr auto kNames = std::to_array<std::string_view>({"actionwill",
                                                                "addZdepthValue",
                                                                "alignment",
                                                                "anchorX",
                                                                "anchorY",
                                                                "anchorx",
                                                                "anchory",
                                                                "angle",
                                                                "angleVar",
                                                                "appearMotion",
                                                                "autoPlay",
                                                                "backgroundcolor",
                                                                "backgroundimage",
                                                                "backgroundmusicPath",
                                                                "brushcolor",
                                                                "brushimage",
                                                                "brushsizemax",
                                                                "brushsizemin",
                                                                "color",
                                                                "cols",
                                                                "column",
                                                                "count",
                                                                "delay",
                                                                "direction",
                                                                "duration",
                                                                "easetype",
                                                                "elasticity",
                                                                "emissionByAnchor",
                                                                "emissionNumber",
                                                                "endColor",
                                                                "endColorAVar",
                                                                "endColorBVar",
                                                                "endColorGVar",
                                                                "endColorRVar",
                                                                "endFrame",
                                                                "endRadius",
                                                                "endRadiusVar",
                                                                "endSize",
                                                                "endSizeVar",
                                                                "endSpin",
                                                                "endSpinVar",
                                                                "equation",
                                                                "failSoundFile",
                                                                "file",
                                                                "flipx",
                                                                "flipy",
                                                                "fontname",
                                                                "fontsize",
                                                                "foregroundcolor",
                                                                "foregroundimage",
                                                                "frameCount",
                                                                "frameHeight",
                                                                "frameWidth",
                                                                "friction",
                                                                "generous",
                                                                "gravityX",
                                                                "gravityY",
                                                                "gravityx",
                                                                "gravityy",
                                                                "height",
                                                                "hintOpacity",
                                                                "horizontal",
                                                                "id",
                                                                "kind",
                                                                "life",
                                                                "lifeVar",
                                                                "localnextstate",
                                                                "longradius",
                                                                "max",
                                                                "maxx",
                                                                "maxy",
                                                                "min",
                                                                "minx",
                                                                "miny",
                                                                "nextstate",
                                                                "opacity",
                                                                "orientation",
                                                                "orientationautolock",
                                                                "originHeight",
                                                                "originWidth",
                                                                "outLineColor",
                                                                "pagenumber",
                                                                "parentId",
                                                                "particleBlend",
                                                                "particleImagePath",
                                                                "particleModeType",
                                                                "particleType",
                                                                "path",
                                                                "pieceAnimated",
                                                                "pieceSpreadId",
                                                                "pinchRotate",
                                                                "pinchScale",
                                                                "playtime",
                                                                "posVarX",
                                                                "posVarY",
                                                                "puzzleShadow",
                                                                "puzzleShape",
                                                                "puzzleType",
                                                                "radialAccel",
                                                                "radialAccelVar",
                                                                "radius",
                                                                "repeat",
                                                                "resilience",
                                                                "restitution",
                                                                "rotate",
                                                                "rotatePerSecond",
                                                                "rotatePerSecondVar",
                                                                "row",
                                                                "rows",
                                                                "scale",
                                                                "scaleDownRatio",
                                                                "sensorid",
                                                                "sequence",
                                                                "shape",
                                                                "shootable",
                                                                "shortradious",
                                                                "showControl",
                                                                "speed",
                                                                "speedVar",
                                                                "spreadMatColumn",
                                                                "spreadMatRow",
                                                                "startColor",
                                                                "startColorAVar",
                                                                "startColorBVar",
                                                                "startColorGVar",
                                                                "startColorRVar",
                                                                "startFrame",
                                                                "startRadius",
                                                                "startRadiusVar",
                                                                "startSize",
                                                                "startSizeVar",
                                                                "startSpin",
                                                                "startSpinVar",
                                                                "stop",
                                                                "successSoundFile",
                                                                "tangentialAccel",
                                                                "tangentialAccelVar",
                                                                "targetId",
                                                                "targetlocalstate",
                                                                "text",
                                                                "to",
                                                                "torque",
                                                                "transitionType",
                                                                "transparenttouch",
                                                                "trigger",
                                                                "type",
                                                                "url",
                                                                "version",
                                                                "vertical",
                                                                "viewType",
                                                                "width",
                                                                "x",
                                                                "y",
                                                                "z"});

// Mixes the length and five letters spread over the name: it tells apart nearly all the known
// names without reading all of each (the few it does not are told apart by the probe). Not for
// the empty name.
constexpr uint32_t hashOf(std::string_view name) {
    // n must be at least 1: for an empty name n - 1 would wrap to the largest size_t and the reads
    // below would leave the name. From 1 up, all five places lie inside the name; a single letter
    // is simply read five times.
    const size_t n = name.size();
    // The step through unsigned char makes a byte of 128 or more, as in UTF-8 text, count as 128
    // to 255 whether or not the platform's char is signed. The hash of a name thus does not depend
    // on that choice.
    auto at = [&](size_t i) { return static_cast<uint32_t>(static_cast<unsigned char>(name[i])); };
    // For "frameCount" n is 10 and the places read are 0, 9, 5, 3 and 6: f, t, C, m and o. For the
    // 14 letters of "startColorAVar" they are 0, 13, 7, 4 and 9, which miss the letter at 10, so
    // this name and its B, G and R siblings share one hash. Sums and products may wrap modulo 2 to
    // the 32nd, which is well defined for unsigned numbers.
    const uint32_t mixed = static_cast<uint32_t>(n) * 33583u + at(0) * 59827u + at(n - 1) * 42377u +
                           at(n / 2) * 20703u + at((n - 1) / 3) * 3057u + at(2 * n / 3) * 4313u;
    // The multiplication carries differences in the low bits up into the high ones, and the shift
    // keeps the top 10 of the 32 bits, a result from 0 to 1023. The name "x" (code 120) mixes to
    // 33583 + 120 * 130277 = 15666823 and gives 80. The shift and kSlotCount belong together: a
    // table of another size needs another shift.
    return (mixed * 2654435761u) >> 22;
}

// An open-addressing table of the names' places in kNames (-1 for a free slot), under a sixth full.
inline constexpr uint32_t kSlotCount = 1024; // hashOf gives 10 bits
// Being a compile-time constant, the table is ready before any code runs, so find may be called
// even while other static objects are still being initialised.
inline constexpr auto kSlots = [] {
    // Numbers from 0 to 153 fit easily in 16 bits, and the sign leaves room for the -1 of a free
    // slot. The whole table takes 2 KB.
    std::array<int16_t, kSlotCount> slots{};
    slots.fill(-1);
    // Names enter by rising number, so among names with one hash the earlier gets the nearer slot:
    // "startColorAVar" is placed ahead of the B, G and R names, and a look-up of "startColorRVar"
    // has to pass those three first.
    for (size_t id = 0; id < kNames.size(); ++id) {
        uint32_t slot = hashOf(kNames[id]);
        // A taken slot sends the name on to the next, from 1023 round to 0; the mask acts as a
        // modulo only because kSlotCount is a power of two. The loop ends because 154 names leave
        // 870 slots free. find must step in exactly this way, or it would miss names that were
        // moved on.
        while (slots[slot] >= 0)
            slot = (slot + 1) & (kSlotCount - 1);
        slots[slot] = static_cast<int16_t>(id);
    }
    return slots;
}();

// Comparing neighbours is enough, since the order carries over from pair to pair, and the strict
// less-than rejects equal names as well. Letters compare by byte value, so capitals come before
// small letters: "anchorY" stands before "anchorx".
constexpr bool sortedAndDistinct() {
    for (size_t i = 1; i < kNames.size(); ++i)
        if (!(kNames[i - 1] < kNames[i])) return false;
    return true;
}
// The binary search in idOf relies on this order, and a repeated name would get a second number
// that neither idOf nor find returns. A new name must go in at its sorted place, which raises the
// number of each name after it by one, so the numbers hold for one build and should not be stored.
static_assert(sortedAndDistinct(), "kNames must be in name order, each name once");

} // namespace known_attributes

// The names the record builders read, each with a small number (its place in name order). An
// element's attributes are matched to these numbers once, as they are read, so that a builder's
// look-ups are array reads.
class KnownAttributes {
  public:
    // Valid numbers run from 0 to kCount - 1, which suits an array with one entry for each known
    // name.
    static constexpr size_t kCount = known_attributes::kNames.size();
    // The number of a name that is not among the known ones.
    static constexpr int kUnknown = -1;

    // The number of a name written in the program; a name the builders do not know fails to compile.
    static consteval int idOf(std::string_view name) {
        const auto& names = known_attributes::kNames;
        // Finds the first name that is not less than the wanted one. For "anchorZ" that is
        // "anchorx" at place 5, because Z sorts after Y but before the small letters.
        const auto at = std::lower_bound(names.begin(), names.end(), name);
        // Both outcomes of a miss are caught: a name beyond the last entry gives end(), and any
        // other gives a neighbour that differs, as in the example above. The end test must come
        // first, since end() cannot be dereferenced. A throw reached during constant evaluation is
        // a compile error, so nothing is thrown at run time.
        if (at == names.end() || *at != name) throw "not a known attribute name";
        return static_cast<int>(at - names.begin());
    }

    // The caller must pass a number from 0 to kCount - 1; kUnknown is not accepted, as -1 would
    // turn into a huge index. The view points at a string literal and stays valid for the whole
    // run.
    static constexpr std::string_view name(int id) {
        return known_attributes::kNames[static_cast<size_t>(id)];
    }

    // The number of the name, or kUnknown; names are matched exactly (letter case counts). One probe
    // settles nearly every name.
    static int find(std::string_view name) {
        using namespace known_attributes;
        constexpr uint32_t mask = kSlotCount - 1;
        // hashOf reads the first and last letters, so an empty name has to be turned away before
        // it.
        if (name.empty()) return kUnknown;
        // The loop has no end condition of its own: it stops at a match or at a free slot, and the
        // table has free slots for it to reach.
        for (uint32_t slot = hashOf(name);; slot = (slot + 1) & mask) {
            const int16_t id = kSlots[slot];
            // A free slot proves the name unknown: had it been in the list, the fill would have
            // put it here or in a slot already passed. This holds because entries are never
            // removed.
            if (id < 0) return kUnknown;
            const std::string_view known = kNames[static_cast<size_t>(id)];
            // Sharing a slot does not prove equality, since an unknown name can have the hash of a
            // known one, so the full text decides. The lengths are compared first, which keeps
            // memcmp inside both names and stops "row" from matching "rows".
            if (known.size() == name.size() && std::memcmp(known.data(), name.data(), name.size()) == 0)
                return id;
        }
    }
};
