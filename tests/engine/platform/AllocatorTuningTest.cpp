// How much freed memory the allocator is told to keep, from the setting a user may give.
#include "engine/platform/AllocatorTuning.h"

#include <gtest/gtest.h>

using namespace engine;

TEST(AllocatorTuning, ASettingIsAWholeNumberOfMiBAndAnythingElseKeepsTheDefault) {
    constexpr size_t kMiB = size_t(1) << 20;
    // Derived from the constant, so a new default needs no change in the table, unless it exceeds
    // the limit of 32 tested there.
    const size_t byDefault = AllocatorTuning::kDefaultKeepMiB * kMiB;
    struct Case {
        const char* setting;
        size_t bytes;
        bool warns;
    };
    // Null and empty mean that nothing was set, hence no warning. Zero is a valid setting, 32 the
    // largest accepted and 33 the first refused; the last entry is too long for a 64-bit number.
    const Case cases[] = {
        {nullptr, byDefault, false}, {"", byDefault, false},    {"0", 0, false},
        {"8", 8 * kMiB, false},      {"32", 32 * kMiB, false},  {"33", byDefault, true},
        {"-1", byDefault, true},     {"+4", byDefault, true},   {"4MB", byDefault, true},
        {" 4", byDefault, true},     {"lots", byDefault, true}, {"99999999999999999999999", byDefault, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting ? c.setting : "(none)");
        // New for each case, so an earlier warning can't satisfy a later check.
        std::string warning;
        EXPECT_EQ(AllocatorTuning::keepBytes(c.setting, warning), c.bytes);
        EXPECT_EQ(!warning.empty(), c.warns) << warning;
        if (c.warns) {
            // The warning has to name the setting, so that the user knows what to correct.
            EXPECT_NE(warning.find("LUMEKO_ALLOCATOR_KEEP_MB"), std::string::npos);
        }
    }
}
