#pragma once

#include "engine/base/RefPtr.h"
#include "engine/scene/Texture2D.h"

#include <vector>

namespace engine {

class Image;

// Pictures packed side by side into shared textures (atlases), so that sprites of different
// pictures draw in one batch. Each picture stays a texture of its own to everyone who uses it: a
// region of its atlas (Texture2D::initAsRegion) framed by its repeated edge pixels. Pictures too
// large to share keep a texture of their own, as they would without atlases. GL thread only.
class TextureAtlas {
  public:
    // The largest atlas side; any GLES2 device has at least this.
    static constexpr int kMaxSide = 2048;
    // A picture of more pixels than this keeps a texture of its own: a background already fills
    // its own draw, and the corners it would leave empty cost more memory than it saves draws.
    static constexpr int kMaxPicturePixels = 512 * 512;

    struct Extent {
        int width = 0;
        int height = 0;
    };
    // Where a picture goes: atlas -1 keeps a texture of its own; otherwise its pixels start at
    // (x, y) of that atlas (its frame lies around them).
    struct Slot {
        int atlas = -1;
        int x = 0;
        int y = 0;
    };
    struct Layout {
        std::vector<Extent> atlases;
        // One per picture, in the order given.
        std::vector<Slot> slots;
    };

    // Whether a picture of this size shares an atlas (atlases are on, textures of any size can be
    // made here and it is not too large).
    static bool takes(int width, int height);
    // Whether a picture of this size is small enough to share an atlas where atlases can be made.
    static bool fits(int width, int height);
    // Atlases are on unless turned off: every picture then keeps a texture of its own (and draws
    // the same).
    static void setEnabled(bool enabled);
    static bool isEnabled();
    // The atlases for pictures of these sizes, each as small as the packing can make it, and where
    // each picture goes.
    static Layout pack(const std::vector<Extent>& pictures);
    // The same where atlases can be made, whatever this GL allows or whether atlases are on: a
    // function of the sizes alone (the book checker plans a page's atlases with it, without a GL).
    static Layout plan(const std::vector<Extent>& pictures);

    // An atlas of this size (RGBA, premultiplied, linear sampling, clamped) with nothing in it yet;
    // null when it cannot be made (logged).
    static RefPtr<Texture2D> createAtlas(Extent size);
    // The picture as a region of `atlas` at `slot`, its pixels and frame written (premultiplied
    // here when the image is not); null when it does not fit there (logged).
    static RefPtr<Texture2D> addPicture(Texture2D* atlas, const Slot& slot, Image* image);

    // Moves the pictures of atlases mostly left empty (their other pictures gone, less than
    // `minLiveShare` of the atlas still shown) into new atlases packed tight, copied on the GPU; an
    // old atlas goes with its last picture. The pictures keep their textures (sprites showing them
    // see nothing change). Returns how many moved.
    static size_t compact(const std::vector<Texture2D*>& regions, double minLiveShare = kMinLiveShare);
    static constexpr double kMinLiveShare = 0.75;
    // Whether an atlas of this size that still shows pictures of these sizes is left mostly empty,
    // so that compact() moves them (a function of the sizes alone, for the book checker too).
    static bool isMostlyEmpty(Extent atlas, const std::vector<Extent>& pictures,
                              double minLiveShare = kMinLiveShare);
};

} // namespace engine
