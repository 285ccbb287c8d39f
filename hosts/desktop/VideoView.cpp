#include "hosts/desktop/VideoView.h"

#include "engine/platform/GLView.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShaderCache.h"
#include "engine/render/TextureReloadRegistry.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Texture2D.h"
#include "hosts/desktop/VideoControls.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

using namespace engine;

namespace {

// The ground behind the picture, and all that shows of a clip that does not play.
const Color3B kGround(24, 24, 28);
// A frame longer than this (a stall, a debugger) moves the clip on by this much only.
constexpr double kMaxStep = 0.25;
constexpr const char* kFrameKey = "video";

// The control strip's height in points for a frame of this height.
float stripHeight(float frameHeight) {
    return std::min(frameHeight, std::clamp(frameHeight * 0.16f, 20.0f, 44.0f));
}

std::string seconds(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f s", value);
    return text;
}

// The clip's picture: drawn untinted while its colour is plain white and opaque (as it always is
// unless someone tints it), which leaves the pixels as they are and spares a software rasteriser
// the tint's work on every pixel of every frame.
class PictureSprite : public Sprite {
  public:
    static RefPtr<Sprite> create(Texture2D* texture) {
        auto sprite = RefPtr<Sprite>::adopt(new PictureSprite());
        if (!sprite->initWithTexture(texture, Rect(Point(), texture->getContentSize()))) return nullptr;
        return sprite;
    }

    void draw(Renderer* renderer, const AffineTransform& nodeToWorld) override {
        Texture2D* texture = getTexture();
        if (!texture || !texture->getName()) return;
        V2F_C4B_T2F quad[4];
        fillQuad(quad, nodeToWorld);
        const bool untinted = std::all_of(quad, quad + 4, [](const V2F_C4B_T2F& corner) {
            return corner.color.r == 255 && corner.color.g == 255 && corner.color.b == 255 &&
                   corner.color.a == 255;
        });
        GLProgram* program =
            untinted ? ShaderCache::getInstance()->programForKey(ShaderCache::kPositionTexture) : nullptr;
        // The clip lies above all that the page draws, at the depth of everything else (nothing on
        // a page sets one of its own), so the depth test that pages turn on passes each of its
        // pixels and would only cost a software rasteriser a read and a write of depth for each.
        const bool depthTest = glIsEnabled(GL_DEPTH_TEST);
        if (depthTest) {
            renderer->flush();
            glDisable(GL_DEPTH_TEST);
        }
        renderer->addQuad(texture, getBlendFunc(), quad, program);
        if (depthTest) {
            renderer->flush();
            glEnable(GL_DEPTH_TEST);
        }
    }
};

} // namespace

VideoView::VideoView(std::function<void(const std::string&)> note) : m_note(std::move(note)) {}

VideoView::~VideoView() {
    hide();
}

void VideoView::say(const std::string& message) const {
    if (m_note) m_note(message);
}

void VideoView::show(VideoRequest request) {
    hide();
    std::vector<unsigned char> bytes = std::move(request.bytes);
    m_request = std::move(request);
    m_shown = true;
    m_position = 0;
    m_ended = false;
    // The clip's sound in the device's format; without a device it is not even decoded.
    std::string reason;
    const bool sound = m_sound.open(reason);
    m_decoder.setSoundOutput(m_sound.rate(), m_sound.channels(),
                             [this](const int16_t* samples, int frames) { m_sound.queue(samples, frames); });
    std::string error;
    if (m_decoder.open(std::move(bytes), error)) {
        say("video " + m_request.path + ": " + std::to_string(m_decoder.width()) + " x " +
            std::to_string(m_decoder.height()) + ", " + seconds(m_decoder.duration()) +
            (m_decoder.hasSound() ? ", with sound" : "") +
            (m_request.autoplay ? ", playing" : ", paused at its first picture"));
    } else {
        say("cannot play the video " + m_request.path + ": " + error + "; a dark placeholder stands in");
    }
    if (m_decoder.hasSound() && !sound)
        say("the video " + m_request.path + " plays without sound: " + reason);
    m_playing = m_decoder.isOpen() && m_request.autoplay;
    buildScreen();
    updateSoundPause();
    update();
}

void VideoView::buildScreen() {
    m_screen = Node::create();
    m_ground = RefPtr<LayerColor>::adopt(new LayerColor());
    m_ground->setColor(kGround);
    m_ground->setOpacity(255);
    m_screen->addChild(m_ground.get());
    if (m_decoder.isOpen()) {
        const int width = m_decoder.width(), height = m_decoder.height();
        m_texture = RefPtr<Texture2D>::adopt(new Texture2D());
        // No copy for reloading: the next picture replaces the pixels anyway.
        if (m_texture->initWithData(m_decoder.pixels(), PixelFormat::RGBA8888, width, height,
                                    Size(float(width), float(height)), false)) {
            // A GL context lost in the background comes back with the picture shown then.
            TextureReloadRegistry::getInstance()->setCallback(m_texture.get(), [this](Texture2D* texture) {
                if (!texture->initWithData(m_decoder.pixels(), PixelFormat::RGBA8888, m_decoder.width(),
                                           m_decoder.height(),
                                           Size(float(m_decoder.width()), float(m_decoder.height())), false))
                    return false;
                applySampling();
                return true;
            });
            m_picture = PictureSprite::create(m_texture.get());
            // Clips are opaque: nothing behind the picture needs reading while it is drawn.
            m_picture->setBlendFunc(BlendFunc::disabled());
            m_screen->addChild(m_picture.get());
        } else {
            say("cannot make a texture for the video " + m_request.path + "; a dark placeholder stands in");
            m_texture = nullptr;
            m_decoder.close();
            m_playing = false;
        }
    }
    if (m_decoder.isOpen() && m_request.showControls) {
        m_controls = VideoControls::create(0, 0);
        m_screen->addChild(m_controls.get());
        refreshControls();
    }
}

void VideoView::hide() {
    if (m_screen) {
        // Stops the frame callback too.
        if (m_screen->getParent())
            m_screen->removeFromParentAndCleanup(true);
        else
            m_screen->cleanup();
    }
    m_controls = nullptr;
    m_picture = nullptr;
    // The reload callback would outlive the clip.
    if (m_texture) TextureReloadRegistry::getInstance()->clearSource(m_texture.get());
    m_texture = nullptr;
    m_ground = nullptr;
    m_screen = nullptr;
    m_decoder.close();
    m_sound.close();
    m_shown = m_playing = m_ended = false;
    m_controlTouch = -1;
}

void VideoView::place() {
    if (!Director::hasInstance()) return;
    GLView* view = Director::getInstance()->getOpenGLView();
    if (!view || !m_screen) return;
    const VideoRequest& r = m_request;
    // Screen pixels (y down) to design points (y up): the frame's two corners give its extent.
    Point a = view->convertScreenToGL(Point(float(r.x), float(r.y)));
    Point b = view->convertScreenToGL(Point(float(r.x + r.width), float(r.y + r.height)));
    const Size size(std::abs(b.x - a.x), std::abs(b.y - a.y));
    m_screen->setPosition(Point(std::min(a.x, b.x), std::min(a.y, b.y)));
    m_screen->setContentSize(size);
    m_ground->changeWidthAndHeight(size.width, size.height);
    if (m_picture) {
        // The whole picture inside the frame, its shape kept; the ground shows beside it.
        const Size picture = m_texture->getContentSize();
        const float scale = std::min(size.width / picture.width, size.height / picture.height);
        m_picture->setAnchorPoint(Point(0.5f, 0.5f));
        m_picture->setPosition(Point(size.width / 2, size.height / 2));
        m_picture->setScale(scale);
        applySampling();
        // A picture that covers the frame hides the ground: not drawn, it costs nothing.
        m_ground->setVisible(picture.width * scale < size.width - 0.5f ||
                             picture.height * scale < size.height - 0.5f);
    }
    if (m_controls) m_controls->setContentSize(Size(size.width, stripHeight(size.height)));
}

void VideoView::applySampling() {
    // Shown at its own size, each pixel of the picture lands on one of the screen: sampling the
    // nearest is exact, and cheaper than blending four.
    if (m_request.width == m_decoder.width() && m_request.height == m_decoder.height())
        m_texture->setAliasTexParameters();
    else
        m_texture->setAntiAliasTexParameters();
}

void VideoView::update() {
    if (!m_shown || !m_screen || !Director::hasInstance()) return;
    Scene* scene = Director::getInstance()->getRunningScene();
    if (!scene || m_screen->getParent() == scene) return;
    if (m_screen->getParent()) m_screen->removeFromParentAndCleanup(false);
    place();
    scene->addChild(m_screen.get(), kZOrder);
    // The clip moves on with the director's frames while the view is on the running scene. A scene
    // that was replaced cleans up its children, this view's callback with them: schedule it anew.
    if (!m_screen->isScheduled(kFrameKey)) m_screen->schedule([this](float dt) { advance(dt); }, kFrameKey);
}

void VideoView::advance(float dt) {
    if (!m_playing || m_hostPaused || !m_decoder.isOpen()) return;
    m_position += std::min(double(dt), kMaxStep);
    present();
    if (m_decoder.isAtEnd() && m_position >= m_decoder.duration()) {
        m_position = std::max(m_decoder.pictureTime(), m_decoder.duration());
        m_playing = false;
        m_ended = true;
        say("video " + m_request.path + " ended after " + seconds(m_position));
        refreshControls();
        updateSoundPause();
    }
}

void VideoView::present() {
    if (m_decoder.showAt(m_position) && m_texture) {
        if (const uint8_t* pixels = m_decoder.pixels()) m_texture->updateData(pixels);
    }
    refreshControls();
}

void VideoView::refreshControls() {
    if (!m_controls) return;
    const double length = m_decoder.duration();
    m_controls->setState(m_playing, length > 0 ? m_position / length : 0);
}

void VideoView::updateSoundPause() {
    // At the end what is queued still plays out.
    m_sound.setPaused(m_hostPaused || (!m_playing && !m_ended));
}

void VideoView::play() {
    if (!m_decoder.isOpen() || m_playing) return;
    if (m_ended) seek(0);
    m_playing = true;
    m_ended = false;
    refreshControls();
    updateSoundPause();
}

void VideoView::pause() {
    if (!m_playing) return;
    m_playing = false;
    refreshControls();
    updateSoundPause();
}

void VideoView::seek(double seconds) {
    if (!m_decoder.isOpen()) return;
    const double length = m_decoder.duration();
    m_position = std::max(0.0, length > 0 ? std::min(seconds, length) : seconds);
    m_ended = false;
    m_sound.clear();
    present();
    updateSoundPause();
}

void VideoView::hostPause() {
    m_hostPaused = true;
    updateSoundPause();
}

void VideoView::hostResume() {
    m_hostPaused = false;
    updateSoundPause();
}

bool VideoView::controlsPoint(float x, float y, Point& local) const {
    if (!m_controls || !m_controls->getParent() || !m_screen->getParent() || !Director::hasInstance())
        return false;
    GLView* view = Director::getInstance()->getOpenGLView();
    if (!view) return false;
    local = m_controls->convertToNodeSpace(view->convertScreenToGL(Point(x, y)));
    return m_controls->partAt(local) != VideoControls::Part::None;
}

bool VideoView::touchDown(int id, float x, float y) {
    if (m_controlTouch >= 0) return id == m_controlTouch;
    Point local;
    if (!controlsPoint(x, y, local)) return false;
    m_controlTouch = id;
    return true;
}

bool VideoView::touchMove(int id) {
    return m_controlTouch >= 0 && id == m_controlTouch;
}

bool VideoView::touchUp(int id, float x, float y) {
    if (m_controlTouch < 0 || id != m_controlTouch) return false;
    m_controlTouch = -1;
    Point local;
    if (!controlsPoint(x, y, local)) return true; // slid off the controls: nothing
    if (m_controls->partAt(local) == VideoControls::Part::Button) {
        if (m_playing)
            pause();
        else
            play();
    } else {
        seek(m_controls->fractionAt(local) * m_decoder.duration());
    }
    return true;
}

bool VideoView::touchCancel(int id) {
    if (m_controlTouch < 0 || id != m_controlTouch) return false;
    m_controlTouch = -1;
    return true;
}
