#include "engine/base/AutoreleasePool.h"
#include "engine/base/RefPtr.h"
#include "engine/platform/GLView.h"
#include "engine/scene/Texture2D.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using namespace engine;

// A process may hold two GL views at once (a host replacing its view, a test's set-up): letting
// the older one go leaves the newer one's context current, so pictures can still be uploaded.
TEST(GLViewLifetime, LettingAnOlderViewGoLeavesTheNewerOnesContextCurrent) {
    RefPtr<GLView> older(GLView::createOffscreen(Size(64, 64)));
    ASSERT_TRUE(older);
    RefPtr<GLView> newer(GLView::createOffscreen(Size(64, 64)));
    ASSERT_TRUE(newer);
    AutoreleasePool::current().clear();
    older = nullptr;

    std::vector<uint8_t> pixels(4 * 4 * 4, 255);
    auto texture = RefPtr<Texture2D>::adopt(new Texture2D());
    EXPECT_TRUE(texture->initWithData(pixels.data(), PixelFormat::RGBA8888, 4, 4, Size(4, 4)));
    EXPECT_NE(texture->getName(), 0u);
}
