#pragma once

#include <functional>

// The book's clock as the inspector holds it. Paused, everything that moves with the book holds
// still together: the director runs no callbacks or actions (so no physics, glides, sensor tests
// or video pictures either), the video's sound and the book's music and sound effects pause, and a
// sound that starts while paused (a tap, a new page's music) is held once the frame is drawn. A
// step moves the book on by exactly one frame of its interval. The app's background pauses and
// resumes the book on its own; a pause asked for holds over it and is applied again on the way
// back. GL thread only.
class BookClock {
  public:
    struct Hooks {
        // The host's video view holds still, and goes on.
        std::function<void()> pauseVideo;
        std::function<void()> resumeVideo;
    };

    explicit BookClock(Hooks hooks) : m_hooks(std::move(hooks)) {}

    bool isPaused() const { return m_paused; }
    void setPaused(bool paused);
    void togglePaused() { setPaused(!m_paused); }
    // One frame on at the next frame drawn; false (and nothing) when not paused.
    bool step();
    // The app went to the background or came back.
    void setInBackground(bool background);
    // A sound started; held after this frame when the book is paused.
    void soundStarted();
    // Once a frame after it was drawn.
    void afterFrame();

  private:
    void apply();
    void holdSounds();

    Hooks m_hooks;
    bool m_paused = false;
    bool m_inBackground = false;
    bool m_soundStarted = false;
};
