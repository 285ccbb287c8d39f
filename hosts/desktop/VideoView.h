#pragma once

#include "engine/base/RefPtr.h"
#include "hosts/desktop/VideoFrameQueue.h"
#include "hosts/desktop/VideoRequest.h"
#include "hosts/desktop/VideoSound.h"

#include <functional>
#include <string>

namespace engine {
class LayerColor;
class Node;
struct Point;
class Sprite;
class Texture2D;
} // namespace engine
class VideoControls;

// The desktop's video view: the clip drawn over the running scene at the frame the player gave,
// its picture fitted inside the frame on a dark ground, its sound on a device of its own, and, when
// the book asks for them, a play / pause button and a position bar. The clip moves on with the
// director's frames, so a headless run shows the same picture at the same virtual time; the
// pictures are decoded on a thread of their own a few ahead (VideoFrameQueue). A clip
// that cannot be read or decoded leaves the dark ground alone in the frame (the placeholder) and a
// warning. GL thread only.
class VideoView {
  public:
    // Above anything a page puts on its scene.
    static constexpr int kZOrder = 1 << 20;

    // `note` receives the view's messages for the host log (may be empty).
    explicit VideoView(std::function<void(const std::string&)> note = {});
    ~VideoView();
    VideoView(const VideoView&) = delete;
    VideoView& operator=(const VideoView&) = delete;

    void show(VideoRequest request);
    void hide();
    bool isShown() const { return m_shown; }
    // Shown without a clip: the file could not be read or decoded.
    bool isPlaceholder() const { return m_shown && !m_decoder.isOpen(); }

    // The clip's own controls (the button and bar call these).
    void play();
    void pause();
    void seek(double seconds);
    bool isPlaying() const { return m_playing; }
    bool hasEnded() const { return m_ended; }
    // Seconds into the clip.
    double position() const { return m_position; }
    double duration() const { return m_decoder.duration(); }

    // The app went to the background and came back: the clip holds still in between.
    void hostPause();
    void hostResume();

    // Once a frame before drawing: keeps the view on the scene that runs now (the page's scene may
    // start running only after the video was added).
    void update();

    // Touches in screen pixels. true when the controls took the touch; the rest go to the page.
    bool touchDown(int id, float x, float y);
    bool touchMove(int id);
    bool touchUp(int id, float x, float y);
    bool touchCancel(int id);

    // For tests: the sound's counts, and the controls (null without them).
    VideoSound& sound() { return m_sound; }
    // For benchmarks: waits until the clip's decoding thread rests, as far ahead as it goes.
    void waitForDecoding() { m_decoder.waitUntilAhead(); }
    const VideoControls* controls() const { return m_controls.get(); }

  private:
    void buildScreen();
    void place();
    void applySampling();
    void advance(float dt);
    void present();
    void refreshControls();
    void updateSoundPause();
    bool controlsPoint(float x, float y, engine::Point& local) const;
    void say(const std::string& message) const;

    std::function<void(const std::string&)> m_note;
    VideoRequest m_request;
    VideoFrameQueue m_decoder;
    VideoSound m_sound;
    engine::RefPtr<engine::Node> m_screen;
    engine::RefPtr<engine::LayerColor> m_ground;
    engine::RefPtr<engine::Texture2D> m_texture;
    engine::RefPtr<engine::Sprite> m_picture;
    engine::RefPtr<VideoControls> m_controls;
    bool m_shown = false;
    bool m_playing = false;
    bool m_hostPaused = false;
    bool m_ended = false;
    double m_position = 0;
    int m_controlTouch = -1;
};
