#include "RenderFixture.h"

#include "engine/platform/SharedGLContext.h"
#include "engine/render/ShaderCache.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Sprite.h"

#include <GLES2/gl2.h>
#include <algorithm>

namespace rendertest {

namespace {

// A frame that draws with every built-in program: a colour layer, a tinted and an untinted
// picture, a label (alpha-only texture).
class ShaderCacheTest : public SceneRenderTest {
  protected:
    void fillScene() {
        m_scene->addChild(LayerColor::create(Color4B(20, 40, 60, 255)));
        m_texture = textureFrom(pattern(40, 30, 3), 40, 30);
        Sprite* tinted = Sprite::createWithTexture(m_texture.get());
        tinted->setPosition(Point(200, 300));
        tinted->setColor(Color3B(200, 120, 255));
        tinted->setScale(2.5f);
        m_scene->addChild(tinted);
        Sprite* plain = Sprite::createWithTexture(m_texture.get());
        plain->setPosition(Point(500, 300));
        plain->setScale(3);
        m_scene->addChild(plain);
        LabelTTF* label = LabelTTF::create("Ahead", "", 48);
        ASSERT_NE(label, nullptr);
        label->setPosition(Point(700, 500));
        m_scene->addChild(label);
    }

    static bool samePixels(const Image& a, const Image& b) {
        return a.getDataLen() == b.getDataLen() &&
               std::equal(a.getData(), a.getData() + a.getDataLen(), b.getData());
    }

    RefPtr<Texture2D> m_texture;
};

} // namespace

// Objects made in the shared context are the caller's once the work is done.
TEST_F(RenderTest, WorkInASharedContextMakesObjectsOfTheCallersContext) {
    GLuint program = 0;
    std::unique_ptr<SharedGLContext> worker = SharedGLContext::start([&] { program = glCreateProgram(); });
    ASSERT_NE(worker, nullptr) << "the offscreen driver makes shared contexts";
    worker->wait();
    ASSERT_NE(program, 0u);
    EXPECT_EQ(glIsProgram(program), GL_TRUE);
    glDeleteProgram(program);
}

// Programs linked ahead on another thread draw every pixel as those linked on first use; linked
// ahead and then let go (the context lost before they were asked for), they are made again.
TEST_F(ShaderCacheTest, ProgramsLinkedAheadDrawAsThoseLinkedOnFirstUse) {
    fillScene();
    ShaderCache::getInstance()->purge();
    RefPtr<Image> onFirstUse = renderFrame();
    ASSERT_TRUE(onFirstUse);

    ShaderCache::getInstance()->purge();
    ShaderCache::getInstance()->precompileBuiltIns();
    RefPtr<Image> ahead = renderFrame();
    ASSERT_TRUE(ahead);
    EXPECT_TRUE(samePixels(*onFirstUse, *ahead));

    ShaderCache::getInstance()->purge();
    ShaderCache::getInstance()->precompileBuiltIns();
    ShaderCache::getInstance()->reloadDefaultShaders();
    ShaderCache::getInstance()->purge();
    RefPtr<Image> again = renderFrame();
    ASSERT_TRUE(again);
    EXPECT_TRUE(samePixels(*onFirstUse, *again));
}

} // namespace rendertest
