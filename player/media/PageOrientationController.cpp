/*
 * Matches the view to the orientation a page asks for. The shared controller holds the design
 * size, the resolution policy and the current orientation. A change of orientation is sent to the
 * host, then the host's screen resolution is read, turned to suit and given to the view as its
 * frame, followed by the design size and policy. Design size and policy are only stored when set,
 * so they should be set before the orientation change that is to use them.
 */
#include "player/media/PageOrientationController.h"

#include "engine/platform/GLView.h"
#include "engine/scene/Director.h"
#include "jni/bridge/HostBridge.h"
#include "player/media/AndroidCommunicator.h"
#include "player/util/SharedInstance.h"

#include <cctype>
#include <climits>
#include <utility>

namespace {

SharedInstance<PageOrientationController> g_controller;

constexpr const char* kTag = "PageOrientationController";

// An unspecified orientation is neither landscape nor portrait, so callers must allow for both
// tests failing.
bool isLandscape(int orientation) {
    return orientation == PageOrientationLandscapeLeft || orientation == PageOrientationLandscape;
}

bool isPortrait(int orientation) {
    return orientation == PageOrientationPortrait || orientation == PageOrientationPortraitUpsideDown;
}

// The leading decimal integer of `text` (after blanks, with an optional sign); 0 when there is none.
int leadingInt(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    bool negative = false;
    // The index moves past either sign, so "+5" gives 5, and a sign without digits gives 0.
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        value = value * 10 + (text[i] - '0');
        // Capping after each digit keeps the next multiplication within long long however long the
        // number is; "99999999999" ends as INT_MAX.
        if (value > INT_MAX) value = INT_MAX;
    }
    return static_cast<int>(negative ? -value : value);
}

} // namespace

PageOrientationController* PageOrientationController::sharedController() {
    return g_controller.shared([] { return new PageOrientationController(); });
}

PageOrientationController* PageOrientationController::existingController() {
    return g_controller.existing();
}

void PageOrientationController::destroyController() {
    g_controller.destroy();
}

PageOrientationController::~PageOrientationController() = default;

// Creates the controller if there is none yet. The view takes the size at the next rotateScreen,
// which setPageOrientation does not reach when the orientation is unchanged.
void PageOrientationController::setPageDesignResolutionSize(int width, int height) {
    PageOrientationController* controller = sharedController();
    controller->m_designWidth = width;
    controller->m_designHeight = height;
}

void PageOrientationController::setPageLocking(PageOrientationLockType type) {
    // Lock types other than PageOrientationLocked unlock the screen.
    m_isLocked = type == PageOrientationLocked;
    AndroidCommunicator().setScreenOrientationLock(m_isLocked);
}

void PageOrientationController::setCurrentResolutionPolicy(int policy) {
    m_currentResolutionPolicy = policy == ViewTypeUnspecified ? ViewTypeFit : policy;
}

int PageOrientationController::getCurrentResolutionPolicy() {
    // The setter does not store the unspecified policy, so this covers a field that has not been
    // through it.
    if (m_currentResolutionPolicy == ViewTypeUnspecified) m_currentResolutionPolicy = ViewTypeFit;
    return m_currentResolutionPolicy;
}

void PageOrientationController::setPageOrientation(PageOrientation orientation) {
    if (orientation == m_currentPageOrientation) return;
    m_currentPageOrientation = orientation;
    // The host learns only landscape or not: upside-down portrait and unspecified are both sent as
    // false.
    AndroidCommunicator().setScreenOrientation(isLandscape(orientation));
    rotateScreen(orientation);
}

// "1920,1080" gives 1920 by 1080. Without a comma the height is 0, which rotateScreen treats as
// unusable.
engine::Size PageOrientationController::parseScreenResolution(const std::string& text) {
    const size_t comma = text.find(',');
    const std::string before = comma == std::string::npos ? text : text.substr(0, comma);
    const std::string after = comma == std::string::npos ? std::string() : text.substr(comma + 1);
    return engine::Size(static_cast<float>(leadingInt(before)), static_cast<float>(leadingInt(after)));
}

engine::Size PageOrientationController::frameSizeForOrientation(engine::Size resolution,
                                                                PageOrientation orientation) {
    float w = resolution.width;
    float h = resolution.height;
    // Swaps only when the sides contradict the orientation: 1080 by 1920 becomes 1920 by 1080 for
    // landscape, while a square or an unspecified orientation stays as it is.
    if ((isLandscape(orientation) && w < h) || (isPortrait(orientation) && w > h)) std::swap(w, h);
    return engine::Size(w, h);
}

bool PageOrientationController::rotateScreen(PageOrientation orientation) {
    const std::string text = AndroidCommunicator().getScreenResolution();
    const engine::Size resolution = parseScreenResolution(text);
    engine::GLView* view = engine::Director::getInstance()->getOpenGLView();
    if (!view) {
        printDebugLogJNI(kTag, "no view to fit the page to");
        // True is returned on this path too, so the result does not tell whether a view was
        // fitted.
        return true;
    }
    if (isLandscape(orientation) || isPortrait(orientation)) {
        if (resolution.width > 0 && resolution.height > 0) {
            const engine::Size frame = frameSizeForOrientation(resolution, orientation);
            view->setFrameSize(frame.width, frame.height);
        } else {
            // A host without a usable answer keeps the frame it has rather than a zero-sized one.
            printDebugLogJNI(kTag, ("no usable screen resolution: \"" + text + "\"").c_str());
        }
    }
    // Runs even when the frame was left alone, so the stored design size and policy still reach
    // the view.
    view->setDesignResolutionSize(static_cast<float>(m_designWidth), static_cast<float>(m_designHeight),
                                  getCurrentResolutionPolicy());
    return true;
}

PageOrientation PageOrientationController::getCurrentDeviceOrientation() {
    const int orientation = AndroidCommunicator().getScreenOrientation();
    // The check relies on Unspecified being the lowest and Landscape the highest enum value; host
    // answers outside that range become Unspecified instead of being cast.
    if (orientation < PageOrientationUnspecified || orientation > PageOrientationLandscape) {
        return PageOrientationUnspecified;
    }
    return static_cast<PageOrientation>(orientation);
}
