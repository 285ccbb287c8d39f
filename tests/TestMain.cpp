#include "engine/platform/LeakCheckSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>

// Every test program runs headless: no window system and no sound card are needed. A driver
// chosen by whoever runs the program is left alone. The software GL rasterises with two threads
// (it would start one per core in every test process, and ctest runs many processes at once); the
// players that the tests start inherit it.
int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("LP_NUM_THREADS", "2", 0);
    engine::keepGLDriverForLeakCheck();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
