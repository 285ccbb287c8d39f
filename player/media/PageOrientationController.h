#pragma once

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "player/document/PropertyTypes.h"

#include <string>

// Fits the book's design area to the device screen for each page: remembers the book's design size,
// the orientation and resolution policy of the page on screen and whether the host keeps the screen
// orientation fixed. Turning to a page of another orientation tells the host to turn the screen,
// resizes the engine view's frame to the device resolution in that orientation and sets the view's
// design resolution to the book's design size with the page's policy.
class PageOrientationController : public engine::Ref {
  public:
    // The instance, created on first use with a 1024 x 768 design size.
    static PageOrientationController* sharedController();
    // The instance if one exists, else null; never creates one.
    static PageOrientationController* existingController();
    // Lets the instance go (leaving the book does so).
    static void destroyController();

    // Stores the design size in the shared instance.
    static void setPageDesignResolutionSize(int width, int height);
    int getDesignWidth() const { return m_designWidth; }
    int getDesignHeight() const { return m_designHeight; }

    // Locked only for 1; 0 and 2 unlock. Tells the host either way.
    void setPageLocking(PageOrientationLockType type);
    bool getIsLocked() const { return m_isLocked; }

    void setCurrentPageOrientation(PageOrientation orientation) { m_currentPageOrientation = orientation; }
    PageOrientation getCurrentPageOrientation() const { return m_currentPageOrientation; }

    // An unspecified policy (3) is stored as fit (2).
    void setCurrentResolutionPolicy(int policy);
    int getCurrentResolutionPolicy();

    // Turns the screen and re-fits the view only when `orientation` differs from the current one.
    void setPageOrientation(PageOrientation orientation);
    // Sizes the view's frame for `orientation` from the host's screen resolution (unchanged for an
    // unspecified orientation, or when the host gives no usable resolution) and sets the design
    // resolution with the current policy. Always true.
    bool rotateScreen(PageOrientation orientation);

    // The host's own orientation (the host answers in page-orientation numbers; the desktop host
    // reports its window's shape). Anything outside 0..4 is unspecified (0).
    PageOrientation getCurrentDeviceOrientation();

    // The host's "width,height" text as numbers: the leading integer of the text before the first
    // comma and of the text after it (0 where there is none).
    static engine::Size parseScreenResolution(const std::string& text);
    // `resolution` turned to `orientation`: landscape puts the longer side first, portrait the
    // shorter; any other orientation keeps it as it is.
    static engine::Size frameSizeForOrientation(engine::Size resolution, PageOrientation orientation);

  private:
    // Released through destroy…(), never deleted.
    ~PageOrientationController() override;
    PageOrientationController() = default;

    bool m_isLocked = false;
    int m_designWidth = 1024;
    int m_designHeight = 768;
    PageOrientation m_currentPageOrientation = PageOrientationUnspecified;
    int m_currentResolutionPolicy = ViewTypeFit;
};
