/*
 * Builds the waiting screen and drives it frame by frame from the download's state. create() runs
 * build(), which lays out the nodes and schedules tick(). While a protocol exists, a tick passes
 * on queued log lines, sends a copy of the status through update() into the label and bar, then
 * looks for a finished download. When there is one, it unschedules itself before the launch and is
 * scheduled again only if this page is still the running scene with no successor waiting.
 */
#include "player/preview/PreviewPage.h"

#include "engine/platform/FileUtils.h"
#include "engine/platform/Image.h"
#include "engine/scene/Director.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/Layer.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TextureCache.h"
#include "player/media/LumekoExitBook.h"
#include "player/media/PageOrientationController.h"
#include "player/preview/PreviewProtocol.h"

#include <algorithm>
#include <cmath>
#include <vector>

using namespace engine;

namespace {

const Color4B kBackground(23, 27, 32, 255);
const Color4B kBarColour(12, 189, 231, 255);
constexpr const char* kFont = "Thonburi";
constexpr float kFontSize = 24;
constexpr float kMargin = 30;
constexpr float kBarHeight = 3;
constexpr const char* kTickKey = "PreviewPage::tick";

// A ring with a gap, in the bar's colour: the loading picture when the host ships none.
Texture2D* drawnLoadingPicture() {
    constexpr int kSide = 128;
    constexpr float kOuter = 56, kInner = 46;
    std::vector<unsigned char> pixels(size_t(kSide) * kSide * 4, 0);
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            // The half moves the sample to the pixel's centre, so the ring's middle falls between
            // pixels 63 and 64 and both halves come out alike.
            const float dx = x + 0.5f - kSide / 2.0f, dy = y + 0.5f - kSide / 2.0f;
            const float r = std::sqrt(dx * dx + dy * dy);
            // One pixel of soft edge on both sides of the ring; a quarter of it left open.
            float cover = std::clamp(std::min(kOuter - r, r - kInner) + 0.5f, 0.0f, 1.0f);
            // The open quarter is right of the centre in the first 64 rows. Elsewhere r = 51 gives
            // min(5, 5) + 0.5, clamped to 1 (opaque), and r = 56 gives 0.5, an alpha of 127.
            if (dx > 0 && dy < 0) cover = 0;
            unsigned char* p = &pixels[(size_t(y) * kSide + x) * 4];
            p[0] = kBarColour.r, p[1] = kBarColour.g, p[2] = kBarColour.b;
            p[3] = static_cast<unsigned char>(cover * 255);
        }
    }
    RefPtr<Image> image = makeRef<Image>();
    if (!image->initWithRawData(pixels.data(), pixels.size(), kSide, kSide)) return nullptr;
    return TextureCache::getInstance()->addImage(image.get(), PreviewPage::kLoadingPicture);
}

// Tries the cache, then the host's file, then the drawn ring. The ring is cached under the key
// looked up here, so it need not be drawn again while it stays cached. Null is possible, and
// build() then adds no sprite.
Texture2D* loadingPicture() {
    TextureCache* cache = TextureCache::getInstance();
    if (Texture2D* cached = cache->textureForKey(PreviewPage::kLoadingPicture)) return cached;
    FileUtils* files = FileUtils::getInstance();
    if (files->isFileExist(files->fullPathForFilename(PreviewPage::kLoadingPicture)))
        if (Texture2D* shipped = cache->addImage(PreviewPage::kLoadingPicture)) return shipped;
    return drawnLoadingPicture();
}

bool isPortraitPage() {
    PageOrientationController* controller = PageOrientationController::existingController();
    return controller && controller->getCurrentPageOrientation() == PageOrientationPortrait;
}

} // namespace

PreviewPage* PreviewPage::create() {
    auto* page = new PreviewPage();
    page->build();
    page->autorelease();
    return page;
}

void PreviewPage::build() {
    const Size window = Director::getInstance()->getWinSize();
    m_layer = Layer::create();
    m_layer->setTouchEnabled(true);
    addChild(m_layer, 0);
    m_layer->addChild(LayerColor::create(kBackground, window.width, window.height), 0);

    if (Texture2D* picture = loadingPicture()) {
        m_loading = Sprite::createWithTexture(picture);
        m_loading->setPosition(Point(window.width / 2, window.height / 2));
        if (isPortraitPage()) m_loading->setRotation(90);
        m_layer->addChild(m_loading, 1);
    }

    m_label = LabelTTF::create(m_statusText, kFont, kFontSize);
    if (m_label) {
        m_label->setAnchorPoint(Point(0, 0));
        m_label->setPosition(Point(kMargin, window.height - 50));
        m_layer->addChild(m_label, 2);
    }

    m_progressBar = LayerColor::create(kBarColour, 10, kBarHeight);
    m_progressBar->setAnchorPoint(Point(0, 0));
    m_progressBar->setPosition(Point(kMargin, window.height - 60));
    m_layer->addChild(m_progressBar, 2);
    scheduleTick();
}

void PreviewPage::scheduleTick() {
    schedule([this](float dt) { tick(dt); }, kTickKey);
}

void PreviewPage::menuCloseCallback(Ref*) {
    LumekoExitBook().exitBook();
}

void PreviewPage::update(const std::string& name, float done, float total) {
    m_statusText = name;
    // Testing the total first avoids a division by zero. 3 of 4 gives 0.75, and 5 of 4 is held at
    // 1 so the bar cannot outgrow its track.
    m_progress = total > 0 ? std::clamp(done / total, 0.0f, 1.0f) : 0.0f;
}

void PreviewPage::tick(float) {
    PreviewProtocol* protocol = PreviewProtocol::existingProtocol();
    if (!protocol) return;
    protocol->forwardLogLines();
    const PreviewProtocol::Status status = protocol->getStatus();
    update(status.text, status.done, status.total);
    if (m_label) m_label->setString(m_statusText);
    const Size window = Director::getInstance()->getWinSize();
    // The full track is the window less a margin on each side: at 960 wide and half done, 900 *
    // 0.5 = 450. The width of 10 from build() lasts only until this first runs.
    m_progressBar->setContentSize(Size((window.width - 2 * kMargin) * m_progress, kBarHeight));

    if (!protocol->isDownloadFinished()) return;
    // Stopped before the launch, so that a page being replaced does not poll and launch again.
    unschedule(kTickKey);
    // The launch may delete this page's last owner; it lives to the end of the tick.
    RefPtr<PreviewPage> self(this);
    protocol->runWithPreviewScene();
    // A book that could not be started leaves this page on screen: it keeps waiting for the next.
    Director* director = Director::getInstance();
    if (director->getRunningScene() == this && !director->getNextScene()) scheduleTick();
}
