#pragma once

#include "hosts/desktop/BookClock.h"
#include "hosts/desktop/OverlayPainter.h"
#include "hosts/desktop/OverlayPicture.h"
#include "hosts/desktop/TriggerLog.h"
#include "player/book/TraceHook.h"

#include <functional>
#include <string>
#include <vector>

// lumeko-player's live inspector: the overlay over the page (AuthorOverlay says what it shows),
// the book's clock that pauses and steps (BookClock), and the page keys (PageStepper). It watches
// the book through the events of its trace hook, as the trace does, and draws after the page in a
// pass of its own, so that the book's own picture is the same whether the overlay shows or not.
// GL thread only.
class AuthorView {
  public:
    // `note`: the inspector's lines for the host log (what a key did).
    AuthorView(BookClock::Hooks clockHooks, std::function<void(const std::string&)> note);

    bool isShown() const { return m_shown; }
    void setShown(bool shown) { m_shown = shown; }
    void toggleShown();
    BookClock& clock() { return m_clock; }
    void togglePause();
    void stepFrame();
    // The next (1) or previous (-1) page, at once.
    void turnPage(int step);

    // Every event of the book's trace hook.
    void observe(const std::string& event, const std::vector<TraceHook::Field>& fields);
    // Once a frame, after the page was drawn and before the frame is shown or read back: the
    // overlay, when shown.
    void drawOverlay();
    // Once a frame, after it was drawn.
    void afterFrame() { m_clock.afterFrame(); }
    // Lets go of the overlay's textures (before the GL context goes, and after it came back).
    void forgetTextures() { m_painter.forgetTexts(); }

    const TriggerLog& triggers() const { return m_triggers; }

  private:
    // The book's own time, which the trigger offers fade by: a paused book keeps the offers that
    // led up to the pause on show, and each step moves them on by a frame.
    static double bookTime();
    void say(const std::string& message) const;

    BookClock m_clock;
    std::function<void(const std::string&)> m_note;
    TriggerLog m_triggers;
    OverlayPicture m_picture;
    OverlayPainter m_painter;
    bool m_shown = false;
};
