/*
 * Gives the media action tests their surroundings: an offscreen GL view for the whole run, and for
 * each test a recording host, a scratch folder and a book. MediaActionTest sets these up and takes
 * them down, and owns the action records the tests fill in. ActionPlayer steps an action by hand
 * in place of the engine's clock, so that tests can look at exact times. The remaining functions
 * write small picture and sound files and run shell commands in the scratch folder.
 */
#include "MediaTestSupport.h"

#include "engine/audio/AudioEngine.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/GLView.h"
#include "engine/platform/Image.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/TextureCache.h"
#include "player/book/Book.h"
#include "player/media/SoundManager.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <unistd.h>

using namespace engine;

namespace {
class OffscreenEnvironment : public ::testing::Environment {
  public:
    void SetUp() override {
        GLView* view = GLView::createOffscreen(Size(1024, 768));
        ASSERT_NE(view, nullptr) << "no offscreen GL context";
        Director::getInstance()->setOpenGLView(view);
    }
};

// Registered while globals are initialised, so it is in place before the tests run; googletest
// takes ownership of the object.
[[maybe_unused]] ::testing::Environment* const g_environment =
    ::testing::AddGlobalTestEnvironment(new OffscreenEnvironment);

// The step the action manager takes between two frames when the clock is moved on by `dt`.
constexpr float kStep = 1.0f / 64;
} // namespace

// The host goes in first, so that whatever the later steps ask of it is recorded.
void MediaActionTest::SetUp() {
    installHostBackend(&host);
    folder = scratchFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
    FileUtils::getInstance()->setResourceDirectory(folder);
    setBook(2.0f, 0);
}

// The singletons outlive a test, so what they hold is dropped here. Pages go before their book,
// and the host is taken out last, so calls made while cleaning up still reach it.
void MediaActionTest::TearDown() {
    if (Book* book = Book::existingBook()) {
        book->deletePages();
        delete book;
    }
    endFrame();
    SoundManager::deleteManager();
    AudioEngine::end();
    TextureCache::getInstance()->removeAllTextures();
    FileUtils::getInstance()->setResourceDirectory("");
    installHostBackend(nullptr);
}

// Each record has its own allocation, so pointers handed out earlier stay valid when the list
// grows.
ActionProperties* MediaActionTest::action(int type) {
    records.push_back(std::make_unique<ActionProperties>());
    records.back()->type = type;
    return records.back().get();
}

void MediaActionTest::setBook(float version, int storageKind) {
    Book* book = Book::sharedBook();
    book->setVersion(version);
    book->setResourceType(storageKind);
}

// Looks through the calls since the last clearCalls. The tag must match exactly, the text need
// only contain the part.
bool MediaActionTest::logged(const std::string& tag, const std::string& part) const {
    for (const auto& call : host.calls())
        if (call.name == "printDebugLog" && call.args[0] == tag &&
            call.args[1].find(part) != std::string::npos)
            return true;
    return false;
}

ActionPlayer::ActionPlayer(FiniteTimeAction* action, Node* node) : m_action(action), m_node(node) {
    if (m_action) m_action->startWithTarget(node);
    // A step of zero lets an action that is done at once be stopped before the constructor
    // returns.
    advance(0);
}

ActionPlayer::~ActionPlayer() {
    // Calls stop just for an action that advance has not already stopped, so it is stopped once.
    if (m_action && !m_stopped) m_action->stop();
}

void ActionPlayer::advance(float dt) {
    if (!m_action || m_stopped) return;
    m_elapsed += dt;
    m_action->step(dt);
    if (m_action->isDone()) {
        m_action->stop();
        m_stopped = true;
    }
}

// The time is counted from the start, not from the last call. Whole steps of 1/64 are taken and
// the target is not passed: 0.375 takes 24 steps, while 0.1 takes 6 and ends at 0.09375. The small
// tolerance absorbs rounding in the sum.
void ActionPlayer::advanceTo(float seconds) {
    while (!m_stopped && m_elapsed + kStep <= seconds + 1e-6f)
        advance(kStep);
}

bool ActionPlayer::isDone() const {
    return m_stopped;
}

bool writePng(const std::string& path, int width, int height, uint8_t r, uint8_t g, uint8_t b) {
    // The cast comes first so that the whole product is computed as size_t rather than int.
    std::vector<uint8_t> pixels(size_t(width) * height * 4);
    for (size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = r;
        pixels[i + 1] = g;
        pixels[i + 2] = b;
        pixels[i + 3] = 255;
    }
    RefPtr<Image> image = makeRef<Image>();
    if (!image->initWithRawData(pixels.data(), pixels.size(), width, height)) return false;
    return image->saveToFile(path, false);
}

// Writes 4410 silent 16-bit mono samples, 0.1 seconds at 44100. The header takes 44 bytes and the
// samples 8820, so the size field at offset 4 is 8856, the file's 8864 bytes less the first 8.
bool writeWav(const std::string& path) {
    const uint32_t samples = 4410, rate = 44100, dataBytes = samples * 2;
    std::vector<uint8_t> bytes(44 + dataBytes, 0);
    // Copies the number in the machine's own byte order, which has to be little-endian to match
    // the format.
    auto put32 = [&](size_t at, uint32_t v) { std::memcpy(&bytes[at], &v, 4); };
    auto put16 = [&](size_t at, uint16_t v) { std::memcpy(&bytes[at], &v, 2); };
    std::memcpy(&bytes[0], "RIFF", 4);
    put32(4, 36 + dataBytes);
    std::memcpy(&bytes[8], "WAVEfmt ", 8);
    put32(16, 16);
    put16(20, 1);
    put16(22, 1);
    put32(24, rate);
    put32(28, rate * 2);
    put16(32, 2);
    put16(34, 16);
    std::memcpy(&bytes[36], "data", 4);
    put32(40, dataBytes);
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // Closes the file even after a short write, and counts a failed close as a failed write.
    return std::fclose(f) == 0 && written;
}

// Empties what an earlier run may have left. The result ends in a slash, as callers append file
// names to it directly.
std::string scratchFolder(const std::string& name) {
    std::filesystem::path dir = std::filesystem::path(LUMEKO_BINARY_DIR) / "actions-media-scratch" /
                                (name + "-" + std::to_string(::getpid())); // tests run in parallel processes
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir.string() + "/";
}

// The folder stands in single quotes, so its name must not contain one. A failed cd keeps the
// command from running and gives false.
bool runIn(const std::string& folder, const std::string& command) {
    return std::system(("cd '" + folder + "' && " + command).c_str()) == 0;
}
