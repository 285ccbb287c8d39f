/*
 * Sets up and clears the shared state that media action tests rely on, and steps single actions by
 * hand without a scheduler. SetUp installs the host backend before anything else; TearDown takes
 * it away last, after players, sounds and textures are gone. ActionPlayer starts its action when
 * constructed and stops it once, either when it is done or on destruction.
 */
#include "MediaTestSupport.h"

#include "engine/audio/AudioEngine.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Node.h"
#include "engine/scene/TextureCache.h"
#include "player/book/Book.h"
#include "tests/support/OffscreenDirector.h"
#include "tests/support/PlayerTestSupport.h"

using namespace engine;

namespace {
[[maybe_unused]] ::testing::Environment* const g_environment = addOffscreenDirector(false);

// The step the action manager takes between two frames when the clock is moved on by `dt`.
constexpr float kStep = 1.0f / 64;
} // namespace

void MediaActionTest::SetUp() {
    installHostBackend(&host);
    // The folder is named after the running test.
    folder = scratchFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
    FileUtils::getInstance()->setResourceDirectory(folder);
    setBook(2.0f, 0);
}

void MediaActionTest::TearDown() {
    releasePlayerSingletons();
    AudioEngine::end();
    TextureCache::getInstance()->removeAllTextures();
    FileUtils::getInstance()->setResourceDirectory("");
    installHostBackend(nullptr);
}

ActionProperties* MediaActionTest::action(int type) {
    // Records are held by pointer, so addresses handed out earlier survive when the vector grows.
    records.push_back(std::make_unique<ActionProperties>());
    records.back()->type = type;
    return records.back().get();
}

void MediaActionTest::setBook(float version, int storageKind) {
    Book* book = Book::sharedBook();
    book->setVersion(version);
    book->setResourceType(storageKind);
}

bool MediaActionTest::logged(const std::string& tag, const std::string& part) const {
    for (const auto& call : host.calls())
        if (call.name == "printDebugLog" && call.args[0] == tag &&
            call.args[1].find(part) != std::string::npos)
            return true;
    return false;
}

ActionPlayer::ActionPlayer(FiniteTimeAction* action, Node* node) : m_action(action), m_node(node) {
    if (m_action) m_action->startWithTarget(node);
    // A step of zero gives the action its first frame at progress 0.
    advance(0);
}

ActionPlayer::~ActionPlayer() {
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

void ActionPlayer::advanceTo(float seconds) {
    // The small tolerance keeps rounding from losing the last step.
    while (!m_stopped && m_elapsed + kStep <= seconds + 1e-6f)
        advance(kStep);
}

bool ActionPlayer::isDone() const {
    return m_stopped;
}
