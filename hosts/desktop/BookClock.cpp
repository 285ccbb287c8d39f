#include "hosts/desktop/BookClock.h"

#include "engine/scene/Director.h"
#include "player/media/SoundManager.h"

using namespace engine;

void BookClock::setPaused(bool paused) {
    if (paused == m_paused) return;
    m_paused = paused;
    // In the background the book is paused already; coming back applies what was asked for.
    if (!m_inBackground) apply();
}

void BookClock::apply() {
    Director* director = Director::getInstance();
    if (m_paused) {
        director->pause();
        holdSounds();
        if (m_hooks.pauseVideo) m_hooks.pauseVideo();
    } else {
        director->resume();
        SoundManager::sharedManager()->resumeAllSounds();
        if (m_hooks.resumeVideo) m_hooks.resumeVideo();
    }
}

void BookClock::holdSounds() {
    SoundManager::sharedManager()->pauseAllSounds();
    m_soundStarted = false;
}

bool BookClock::step() {
    if (!m_paused || m_inBackground) return false;
    Director::getInstance()->stepPausedFrame();
    return true;
}

void BookClock::setInBackground(bool background) {
    if (background == m_inBackground) return;
    m_inBackground = background;
    // Back from the background the book resumed everything: a pause asked for holds again.
    if (!background && m_paused) apply();
}

void BookClock::soundStarted() {
    if (m_paused) m_soundStarted = true;
}

void BookClock::afterFrame() {
    if (m_paused && m_soundStarted && !m_inBackground) holdSounds();
}
