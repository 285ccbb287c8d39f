/*
 * Registers a GoogleTest environment that creates the offscreen view and hands it to the director
 * once, before the first test, keeping the design resolution choice until then.
 */
#include "OffscreenDirector.h"

#include "engine/platform/GLView.h"
#include "engine/scene/Director.h"

using namespace engine;

namespace {
class OffscreenEnvironment : public ::testing::Environment {
  public:
    explicit OffscreenEnvironment(bool designResolution) : m_designResolution(designResolution) {}

    void SetUp() override {
        GLView* view = GLView::createOffscreen(Size(1024, 768));
        ASSERT_NE(view, nullptr) << "no offscreen GL context";
        Director::getInstance()->setOpenGLView(view);
        if (m_designResolution) view->setDesignResolutionSize(1024, 768, 2);
    }

  private:
    bool m_designResolution;
};
} // namespace

::testing::Environment* addOffscreenDirector(bool designResolution) {
    // GoogleTest owns the environment from here on and deletes it.
    return ::testing::AddGlobalTestEnvironment(new OffscreenEnvironment(designResolution));
}
