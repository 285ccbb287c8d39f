/*
 * Sets up the surroundings of the runtime tests: one offscreen view for the whole program, and a
 * recording host with a virtual clock for each test. The view is made by an environment registered
 * during static initialisation, so the director has it before the first fixture runs. Teardown
 * then removes the book, the sound manager and the orientation controller, so the next test starts
 * without them.
 */
#include "RuntimeTestSupport.h"

#include "engine/platform/FileUtils.h"
#include "engine/platform/GLView.h"
#include "engine/platform/Image.h"
#include "engine/scene/Director.h"
#include "player/book/Book.h"
#include "player/media/PageOrientationController.h"
#include "player/media/SoundManager.h"

#include <algorithm>
#include <filesystem>
#include <unistd.h>

using namespace engine;

namespace {
class RuntimeEnvironment : public ::testing::Environment {
  public:
    void SetUp() override {
        GLView* view = GLView::createOffscreen(Size(kWindowWidth, kWindowHeight));
        ASSERT_NE(view, nullptr) << "no offscreen GL context";
        Director::getInstance()->setOpenGLView(view);
        view->setDesignResolutionSize(kWindowWidth, kWindowHeight, 2);
    }
};

// GoogleTest takes ownership of the environment and deletes it, so nothing here does.
[[maybe_unused]] ::testing::Environment* const g_environment =
    ::testing::AddGlobalTestEnvironment(new RuntimeEnvironment);
} // namespace

ProbeSprite* ProbeSprite::create(int tag, float width, float height) {
    auto* probe = new ProbeSprite();
    // The pool now holds the probe; a test that needs it beyond endFrame must retain it.
    probe->autorelease();
    Sprite* node = Sprite::create();
    node->setTextureRect(Rect(0, 0, width, height));
    probe->setNode(node);
    probe->setTag(tag);
    probe->setType(0);
    return probe;
}

bool ProbeSprite::activateActionsWithInfo(int trigger, engine::Touch*) {
    // Recorded before the callback runs, so a callback that asks for the count already sees this
    // trigger.
    triggers.push_back(trigger);
    if (onActivate) onActivate(trigger);
    return true;
}

int ProbeSprite::count(int trigger) const {
    return int(std::count(triggers.begin(), triggers.end(), trigger));
}

void RuntimeTest::SetUp() {
    installHostBackend(&host);
    Clock::shared().setMode(Clock::Mode::Virtual);
    FileUtils::getInstance()->setResourceDirectory("");
}

void RuntimeTest::TearDown() {
    if (Book* book = Book::existingBook()) {
        book->deletePages();
        delete book;
    }
    // Drained after the book is gone but while the host is still installed, so objects destroyed
    // here can still call it.
    endFrame();
    SoundManager::deleteManager();
    if (PageOrientationController* controller = PageOrientationController::existingController())
        delete controller;
    // The host is a member of the fixture and dies with it, so the installed pointer must not
    // outlast the test.
    installHostBackend(nullptr);
}

ActionProperties* RuntimeTest::action(int type, int trigger) {
    actions.push_back(std::make_unique<ActionProperties>());
    // The record lives on the heap, so the pointer stays valid when the vector grows.
    ActionProperties* a = actions.back().get();
    a->type = type;
    a->trigger = trigger;
    return a;
}

bool writePng(const std::string& path, int width, int height, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    std::vector<uint8_t> pixels(size_t(width) * height * 4);
    for (size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = r;
        pixels[i + 1] = g;
        pixels[i + 2] = b;
        pixels[i + 3] = a;
    }
    RefPtr<Image> image = makeRef<Image>();
    if (!image->initWithRawData(pixels.data(), pixels.size(), width, height)) return false;
    return image->saveToFile(path, false);
}

std::string scratchFolder(const std::string& name) {
    std::filesystem::path dir = std::filesystem::path(LUMEKO_BINARY_DIR) / "runtime-scratch" /
                                (name + "-" + std::to_string(::getpid())); // tests run in parallel processes
    // Process ids are reused, so a folder from an earlier run may be in the way.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir.string() + "/";
}
