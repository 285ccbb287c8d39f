/*
 * Connects the inspector's keys, the book's trace events and the drawing of each frame. observe
 * stores trigger offers in m_triggers and tells m_clock about starting sounds; drawOverlay later
 * reads both, has AuthorOverlay fill m_picture and passes it to m_painter. The key actions change
 * the clock, the page or the overlay's visibility and report the outcome through say.
 */
#include "hosts/desktop/AuthorView.h"

#include "engine/scene/Director.h"
#include "hosts/desktop/AuthorOverlay.h"
#include "hosts/desktop/PageStepper.h"
#include "player/book/Book.h"

#include <algorithm>

using namespace engine;

namespace {

// The sound events of a sound that starts playing.
constexpr const char* kSoundStarts[] = {"music", "music-loop", "effect", "effect-loop", "long", "long-loop"};

// The pointer leads into the caller's list and is good only as long as that list is. The first
// field with the key wins.
const TraceHook::Value* field(const std::vector<TraceHook::Field>& fields, const char* key) {
    for (const TraceHook::Field& f : fields)
        if (f.key == key) return &f.value;
    return nullptr;
}

// A missing field and one of another type both give 0; nothing is converted, so the text "3" reads
// as 0. flag and text fall back to false and an empty string in the same way.
long long whole(const std::vector<TraceHook::Field>& fields, const char* key) {
    const TraceHook::Value* v = field(fields, key);
    if (const auto* n = v ? std::get_if<long long>(v) : nullptr) return *n;
    return 0;
}

bool flag(const std::vector<TraceHook::Field>& fields, const char* key) {
    const TraceHook::Value* v = field(fields, key);
    const auto* b = v ? std::get_if<bool>(v) : nullptr;
    return b && *b;
}

std::string text(const std::vector<TraceHook::Field>& fields, const char* key) {
    const TraceHook::Value* v = field(fields, key);
    const auto* s = v ? std::get_if<std::string>(v) : nullptr;
    return s ? *s : std::string();
}

} // namespace

AuthorView::AuthorView(BookClock::Hooks clockHooks, std::function<void(const std::string&)> note)
    : m_clock(std::move(clockHooks)), m_note(std::move(note)) {}

double AuthorView::bookTime() {
    return Director::hasInstance() ? Director::getInstance()->getSceneTime() : 0;
}

void AuthorView::say(const std::string& message) const {
    if (m_note) m_note("inspector: " + message);
}

void AuthorView::toggleShown() {
    m_shown = !m_shown;
    say(m_shown ? "overlay shown" : "overlay hidden");
}

void AuthorView::togglePause() {
    m_clock.togglePaused();
    say(m_clock.isPaused() ? "book clock paused" : "book clock running");
}

void AuthorView::stepFrame() {
    // The clock also refuses a step in the background, even when paused.
    say(m_clock.step() ? "one frame on" : "one frame on: only while paused");
}

void AuthorView::turnPage(int step) {
    Book* book = Book::existingBook();
    if (!book || !book->getCurrentPage()) {
        say("no book page on screen to turn");
        return;
    }
    const int page = PageStepper::turn(step);
    // A negative result means no page was turned; step then only picks the message.
    if (page >= 0)
        say("turned to page " + std::to_string(page));
    else
        say(step > 0 ? "no page after this one" : "no page before this one");
}

void AuthorView::observe(const std::string& event, const std::vector<TraceHook::Field>& fields) {
    if (event == "trigger") {
        // Stamped with the same book time that drawOverlay passes on, since an offer's strength is
        // worked out from the two.
        m_triggers.offered(int(whole(fields, "tag")), int(whole(fields, "trigger")), flag(fields, "started"),
                           int(whole(fields, "matched")), bookTime());
    } else if (event == "sound") {
        const std::string op = text(fields, "op");
        // Only an exact match counts, so other sound operations do not make the clock pause the
        // sounds again.
        if (std::any_of(std::begin(kSoundStarts), std::end(kSoundStarts),
                        [&](const char* s) { return op == s; }))
            m_clock.soundStarted();
    }
}

void AuthorView::drawOverlay() {
    if (!m_shown || !Director::hasInstance()) return;
    Director* director = Director::getInstance();
    Book* book = Book::existingBook();
    AuthorOverlay::Status status;
    status.pageNumber = book ? book->currentPageNumber() : -1;
    status.pageCount = book ? book->getPageCount() : 0;
    status.paused = m_clock.isPaused();
    status.frame = director->getTotalFrames();
    const Rect area(director->getVisibleOrigin(), director->getVisibleSize());
    // The picture is kept between frames, so without this the last frame's shapes would pile up
    // under the new ones.
    m_picture.clear();
    AuthorOverlay::draw(book ? book->getCurrentPage() : nullptr, m_triggers, bookTime(), status, area,
                        m_picture);
    m_painter.paint(m_picture, director->getRenderer(), area);
}
