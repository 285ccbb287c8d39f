#pragma once

#include <gtest/gtest.h>

// Registers an environment that gives the program's one director an offscreen GL view of
// 1024 x 768 points; with `designResolution` it also sets that as the design resolution (scale 2).
// Call it once per test program, at static initialisation.
::testing::Environment* addOffscreenDirector(bool designResolution = true);
