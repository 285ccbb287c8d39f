/*
 * Surrounds each runtime test with a recording host, a virtual clock and an empty resource
 * directory, on top of one offscreen director for the program.
 */
#include "tests/support/RuntimeTestSupport.h"

#include "engine/platform/FileUtils.h"
#include "tests/support/OffscreenDirector.h"

using namespace engine;

namespace {
[[maybe_unused]] ::testing::Environment* const g_environment = addOffscreenDirector();
} // namespace

void RuntimeTest::SetUp() {
    installHostBackend(&host);
    Clock::shared().setMode(Clock::Mode::Virtual);
    FileUtils::getInstance()->setResourceDirectory("");
}

void RuntimeTest::TearDown() {
    // The singletons go while the host is still installed, so their cleanup can reach it.
    releasePlayerSingletons();
    installHostBackend(nullptr);
}

ActionProperties* RuntimeTest::action(int type, int trigger) {
    actions.push_back(std::make_unique<ActionProperties>());
    ActionProperties* a = actions.back().get();
    a->type = type;
    a->trigger = trigger;
    return a;
}
