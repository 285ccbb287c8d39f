#include "engine/platform/LeakCheckSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>

// Every test program runs headless: no window system and no sound card are needed. A driver
// chosen by whoever runs the program is left alone.
int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    engine::keepGLDriverForLeakCheck();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
