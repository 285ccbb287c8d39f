// lumeko-engine-demo [--headless] [--out FILE.png]: draws a small scene with the engine alone (a
// colour layer, sprites from a generated texture, a label), writes it as PNG and prints the path.
#include "engine/base/AutoreleasePool.h"
#include "engine/platform/GLView.h"
#include "engine/platform/Image.h"
#include "engine/render/ScreenCapture.h"
#include "engine/scene/Director.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TextureCache.h"

#include <SDL.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using namespace engine;

namespace {

struct Options {
    bool headless = false;
    std::string out = "lumeko-engine-demo.png";
};

bool parseOptions(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--headless") == 0) {
            options.headless = true;
        } else if (std::strcmp(argv[i], "--out") == 0 && i + 1 < argc) {
            options.out = argv[++i];
        } else {
            std::fprintf(stderr, "usage: %s [--headless] [--out FILE.png]\n", argv[0]);
            return false;
        }
    }
    return true;
}

// A round, soft-edged ball of the given colour, 64 x 64 pixels.
RefPtr<Image> makeBall(Color3B color) {
    const int size = 64;
    std::vector<uint8_t> px(size_t(size) * size * 4);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float dx = float(x) - 31.5f, dy = float(y) - 31.5f;
            const float d = std::sqrt(dx * dx + dy * dy);
            const float a = std::fmax(0.0f, std::fmin(1.0f, 31.5f - d));
            const float light = 1.0f - 0.4f * (dx + dy + 45) / 90;
            uint8_t* p = &px[size_t(y * size + x) * 4];
            p[0] = uint8_t(std::fmin(255.0f, float(color.r) * light));
            p[1] = uint8_t(std::fmin(255.0f, float(color.g) * light));
            p[2] = uint8_t(std::fmin(255.0f, float(color.b) * light));
            p[3] = uint8_t(a * 255);
        }
    }
    auto image = RefPtr<Image>::adopt(new Image());
    image->initWithRawData(px.data(), px.size(), size, size);
    return image;
}

Scene* buildScene() {
    Scene* scene = Scene::create();
    const Size win = Director::getInstance()->getWinSize();
    scene->addChild(LayerColor::create(Color4B(40, 90, 160, 255)));
    scene->addChild(LayerColor::create(Color4B(250, 220, 120, 255), win.width, win.height * 0.3f));

    const Color3B colors[4] = {{230, 60, 60}, {60, 200, 90}, {250, 250, 250}, {250, 160, 40}};
    for (int i = 0; i < 4; ++i) {
        Texture2D* texture = TextureCache::getInstance()->addImage(makeBall(colors[i]).get(),
                                                                   "demo-ball-" + std::to_string(i));
        Sprite* ball = Sprite::createWithTexture(texture);
        ball->setPosition(win.width * (0.2f + 0.2f * float(i)), win.height * (0.35f + 0.05f * float(i % 2)));
        ball->setScale(1.5f + 0.5f * float(i));
        ball->setRotation(20.0f * float(i));
        scene->addChild(ball);
    }
    LabelTTF* title =
        LabelTTF::create("Lumeko engine demo: a colour layer, four sprites and this wrapped label",
                         "DejaVu Sans", 40, Size(win.width * 0.8f, 200), TextAlignment::Center);
    if (title) {
        title->setPosition(win.width / 2, win.height * 0.75f);
        scene->addChild(title);
    }
    return scene;
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parseOptions(argc, argv, options)) return 2;
    if (options.headless) setenv("SDL_VIDEODRIVER", "offscreen", 1);

    const Size frame(768, 1024);
    GLView* view = options.headless ? GLView::createOffscreen(frame)
                                    : GLView::createWithWindow("Lumeko engine demo", frame);
    if (!view) {
        std::fprintf(stderr, "lumeko-engine-demo: no GL context (try --headless)\n");
        return 1;
    }
    Director* director = Director::getInstance();
    director->setOpenGLView(view);
    view->setDesignResolutionSize(768, 1024, kResolutionShowAll);
    director->setAnimationInterval(1.0 / 60);
    director->runWithScene(buildScene());

    bool saved = false;
    director->setAfterDrawCallback([&] {
        if (!saved && director->getTotalFrames() >= 2) saved = ScreenCapture::saveFrame(options.out);
    });
    // A few frames headless; in a window until it is closed (the picture is written early on).
    bool quit = false;
    for (unsigned frames = 0; !quit && (!options.headless || frames < 4); ++frames) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            if (event.type == SDL_QUIT) quit = true;
        }
        director->mainLoop();
        if (!options.headless) SDL_Delay(16);
    }
    Director::destroyInstance();
    AutoreleasePool::current().clear();
    if (!saved) {
        std::fprintf(stderr, "lumeko-engine-demo: could not write %s\n", options.out.c_str());
        return 1;
    }
    std::printf("%s\n", options.out.c_str());
    return 0;
}
