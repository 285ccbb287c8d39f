/*
 * Plans how small pictures share large textures, then makes, fills and thins out those textures.
 * The plan comes first: pack tries many orders and widths and returns a layout whose slots follow
 * the order of the pictures given. Each of its sizes then goes to createAtlas, and each picture
 * with its slot to addPicture. Later, compact plans anew for the regions of sparse atlases and
 * moves them on the GPU. Planning counts a frame around each picture, but slots give the place of
 * the picture inside it.
 */
#include "engine/scene/TextureAtlas.h"

#include "engine/base/Log.h"
#include "engine/platform/Image.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <numeric>

namespace engine {

namespace {

constexpr const char* kTag = "TextureAtlas";
constexpr int kFrame = Texture2D::kRegionBorder;

// The tops of what was placed so far, left to right: a run of segments of one height each.
class Skyline {
  public:
    Skyline(int width, int maxHeight) : m_width(width), m_maxHeight(maxHeight) {
        // The segments always cover the whole width without gaps, from left to right; place and
        // raise rely on that.
        m_segments.push_back({0, 0, width});
    }

    // Bottom-left placement: the lowest top, then the leftmost; false when nothing fits.
    bool place(int w, int h, int& outX, int& outY) {
        int bestTop = INT32_MAX, bestX = 0, bestY = 0;
        size_t bestIndex = SIZE_MAX;
        // Only the starts of segments are tried as x. At width 10, with 6 x 4 at (0, 0) and 4 x 2
        // at (6, 0) placed, a 4 x 3 would end at 7 on the left but at 5 on the right, so it goes
        // to (6, 2).
        for (size_t i = 0; i < m_segments.size(); ++i) {
            const int x = m_segments[i].x;
            // Segments further right start at a larger x, so they cannot fit either.
            if (x + w > m_width) break;
            int y = 0;
            // The rectangle rests on the highest segment beneath it; space under it above lower
            // ones is lost.
            for (size_t j = i; j < m_segments.size() && m_segments[j].x < x + w; ++j)
                y = std::max(y, m_segments[j].y);
            // With >= an equal top does not replace the earlier find, so the leftmost place wins.
            if (y + h > m_maxHeight || y + h >= bestTop) continue;
            bestTop = y + h;
            bestX = x;
            bestY = y;
            bestIndex = i;
        }
        if (bestIndex == SIZE_MAX) return false;
        raise(bestIndex, bestX, w, bestY + h);
        outX = bestX;
        outY = bestY;
        m_height = std::max(m_height, bestY + h);
        return true;
    }
    int height() const { return m_height; }

  private:
    struct Segment {
        int x, y, width;
    };

    // The segments under [x, x + w) become one of height `top`.
    void raise(size_t first, int x, int w, int top) {
        size_t last = first;
        while (last < m_segments.size() && m_segments[last].x + m_segments[last].width <= x + w)
            ++last;
        // A segment reaching past the new one keeps its right part.
        if (last < m_segments.size() && m_segments[last].x < x + w) {
            Segment& cut = m_segments[last];
            // The width has to shrink before x moves, since it is worked out from the old x.
            // Raising 6 of {0, 0, 10} to 4 leaves {6, 0, 4} beside the new {0, 4, 6}.
            cut.width -= x + w - cut.x;
            cut.x = x + w;
        }
        m_segments.erase(m_segments.begin() + long(first), m_segments.begin() + long(last));
        m_segments.insert(m_segments.begin() + long(first), {x, top, w});
        // Neighbours of one height are one segment.
        for (size_t i = 0; i + 1 < m_segments.size();) {
            if (m_segments[i].y == m_segments[i + 1].y) {
                m_segments[i].width += m_segments[i + 1].width;
                m_segments.erase(m_segments.begin() + long(i) + 1);
            } else {
                ++i;
            }
        }
    }

    int m_width;
    int m_maxHeight;
    int m_height = 0;
    std::vector<Segment> m_segments;
};

// Packs the framed pictures, tallest first, into atlases `width` wide; the total area they take.
int64_t packAt(int width, const std::vector<TextureAtlas::Extent>& pictures, const std::vector<size_t>& order,
               TextureAtlas::Layout& layout) {
    layout.atlases.clear();
    layout.slots.assign(pictures.size(), TextureAtlas::Slot{});
    std::vector<Skyline> skylines;
    for (size_t index : order) {
        const int w = pictures[index].width + 2 * kFrame, h = pictures[index].height + 2 * kFrame;
        int x = 0, y = 0;
        size_t atlas = 0;
        // Tries the atlases opened so far in order, so a small picture can still fill a gap in an
        // early one.
        while (atlas < skylines.size() && !skylines[atlas].place(w, h, x, y))
            ++atlas;
        if (atlas == skylines.size()) {
            skylines.emplace_back(width, TextureAtlas::kMaxSide);
            // Not even an empty atlas of this width takes the picture. The layout is then half
            // filled, and the caller must drop it.
            if (!skylines.back().place(w, h, x, y)) return INT64_MAX;
        }
        // Steps over the frame: a 30 x 20 picture takes 32 x 22, and placed at (0, 0) its slot is
        // (1, 1).
        layout.slots[index] = {int(atlas), x + kFrame, y + kFrame};
    }
    int64_t area = 0;
    for (const Skyline& skyline : skylines) {
        // The height is cut to what was used, not kMaxSide, so it counts in comparing layouts.
        layout.atlases.push_back({width, skyline.height()});
        area += int64_t(width) * skyline.height();
    }
    return area;
}

bool& enabledFlag() {
    static bool enabled = true;
    return enabled;
}

} // namespace

void TextureAtlas::setEnabled(bool enabled) {
    enabledFlag() = enabled;
}

bool TextureAtlas::isEnabled() {
    return enabledFlag();
}

bool TextureAtlas::takes(int width, int height) {
    return isEnabled() && Texture2D::supportsNPOT() && fits(width, height);
}

// The frame counts towards the side limit but not towards the pixel limit. The product is taken in
// 64 bits so that large sides cannot overflow it.
bool TextureAtlas::fits(int width, int height) {
    return width > 0 && height > 0 && width + 2 * kFrame <= kMaxSide && height + 2 * kFrame <= kMaxSide &&
           int64_t(width) * height <= kMaxPicturePixels;
}

TextureAtlas::Layout TextureAtlas::pack(const std::vector<Extent>& pictures) {
    if (isEnabled() && Texture2D::supportsNPOT()) return plan(pictures);
    // Without atlases the layout still has one default slot per picture, so callers can index it
    // as usual.
    Layout own;
    own.slots.assign(pictures.size(), Slot{});
    return own;
}

TextureAtlas::Layout TextureAtlas::plan(const std::vector<Extent>& pictures) {
    std::vector<size_t> order;
    int widestFrame = 0;
    int64_t area = 0;
    for (size_t i = 0; i < pictures.size(); ++i) {
        // Pictures that do not fit keep their default slot, so the indices of the others do not
        // shift.
        if (!fits(pictures[i].width, pictures[i].height)) continue;
        order.push_back(i);
        widestFrame = std::max(widestFrame, pictures[i].width + 2 * kFrame);
        area += int64_t(pictures[i].width + 2 * kFrame) * (pictures[i].height + 2 * kFrame);
    }
    Layout best;
    best.slots.assign(pictures.size(), Slot{});
    if (order.empty()) return best;
    // Orders (tallest, widest, largest first) times widths about the square of the pictures' area
    // and a few others; the fewest atlases win (each is a draw of its own), then the smallest area.
    auto tallest = [&](size_t a, size_t b) { return pictures[a].height > pictures[b].height; };
    auto widest = [&](size_t a, size_t b) { return pictures[a].width > pictures[b].width; };
    auto largest = [&](size_t a, size_t b) {
        return int64_t(pictures[a].width) * pictures[a].height >
               int64_t(pictures[b].width) * pictures[b].height;
    };
    std::vector<std::vector<size_t>> orders;
    for (const auto& by :
         {std::function<bool(size_t, size_t)>(tallest), std::function<bool(size_t, size_t)>(widest),
          std::function<bool(size_t, size_t)>(largest)}) {
        orders.push_back(order);
        // A stable sort keeps pictures of equal size in the order given, so the same input yields
        // the same layout.
        std::stable_sort(orders.back().begin(), orders.back().end(), by);
    }
    std::vector<int> widths = {widestFrame, 256, 512, 1024, kMaxSide};
    const double side = std::sqrt(double(area));
    // Rounds up to a multiple of 8: an area of 10000 has side 100, and the factor 1.3 gives 130,
    // then 136.
    for (double f : {0.9, 1.0, 1.05, 1.1, 1.2, 1.3, 1.5, 1.75, 2.0})
        widths.push_back((int(side * f) + 7) / 8 * 8);
    int64_t bestArea = INT64_MAX;
    for (const std::vector<size_t>& sorted : orders) {
        for (int width : widths) {
            // widestFrame itself passes both tests, because fits bounds each frame by kMaxSide. At
            // that width any single picture fits an empty atlas, so at least one layout is found.
            if (width < widestFrame || width > kMaxSide) continue;
            Layout layout;
            const int64_t taken = packAt(width, pictures, sorted, layout);
            // The number of atlases counts before the area: one atlas of 300000 pixels beats two
            // with 200000 together.
            const bool fewer = best.atlases.empty() || layout.atlases.size() < best.atlases.size();
            if (taken != INT64_MAX &&
                (fewer || (layout.atlases.size() == best.atlases.size() && taken < bestArea))) {
                bestArea = taken;
                best = std::move(layout);
            }
        }
    }
    return best;
}

RefPtr<Texture2D> TextureAtlas::createAtlas(Extent size) {
    auto atlas = makeRef<Texture2D>();
    // Nothing is drawn from a place no picture was written to, so the pixels start undefined.
    if (!atlas->initWithData(nullptr, PixelFormat::RGBA8888, size.width, size.height,
                             Size(float(size.width), float(size.height)))) {
        logFormat(kTag, "no atlas of %d x %d pixels", size.width, size.height);
        return nullptr;
    }
    // Set after initWithData, which clears it, and before regions are made, since they copy it.
    atlas->setPremultipliedAlpha(true);
    return atlas;
}

RefPtr<Texture2D> TextureAtlas::addPicture(Texture2D* atlas, const Slot& slot, Image* image) {
    if (!atlas || !image) return nullptr;
    auto region = makeRef<Texture2D>();
    // The order matters: once it is a region of the image's size, initWithImage writes into the
    // atlas instead of making a texture. Its default format is the atlas's own RGBA8888. The slot
    // must have been planned for a picture of this size, or it would overwrite its neighbours.
    if (!region->initAsRegion(atlas, slot.x, slot.y, image->getWidth(), image->getHeight()) ||
        !region->initWithImage(image))
        return nullptr;
    return region;
}

bool TextureAtlas::isMostlyEmpty(Extent atlas, const std::vector<Extent>& pictures, double minLiveShare) {
    int64_t live = 0;
    for (const Extent& picture : pictures)
        live += int64_t(picture.width + 2 * kFrame) * (picture.height + 2 * kFrame);
    // Example: two 62 x 62 pictures take 2 x 64 x 64 = 8192 of the 65536 pixels of a 256 x 256
    // atlas, an eighth, so a share of 0.25 calls it mostly empty.
    return double(live) < minLiveShare * double(int64_t(atlas.width) * atlas.height);
}

// Space of an atlas not covered by `regions` counts as empty, so the list should name every region
// still in use. A region left out stays where it is and keeps the old atlas alive.
size_t TextureAtlas::compact(const std::vector<Texture2D*>& regions, double minLiveShare) {
    std::map<Texture2D*, std::vector<Texture2D*>> byAtlas;
    for (Texture2D* region : regions)
        if (region && region->isRegion()) byAtlas[region->getAtlas()].push_back(region);
    // `moving` and `sizes` grow together, so slot i of the new layout belongs to moving[i].
    std::vector<Texture2D*> moving;
    std::vector<Extent> sizes;
    for (const auto& [atlas, pictures] : byAtlas) {
        std::vector<Extent> shown;
        for (Texture2D* picture : pictures)
            shown.push_back({picture->getPixelsWide(), picture->getPixelsHigh()});
        if (!isMostlyEmpty({atlas->getPixelsWide(), atlas->getPixelsHigh()}, shown, minLiveShare)) continue;
        moving.insert(moving.end(), pictures.begin(), pictures.end());
        sizes.insert(sizes.end(), shown.begin(), shown.end());
    }
    if (moving.empty()) return 0;
    const Layout layout = pack(sizes);
    std::vector<RefPtr<Texture2D>> atlases;
    // An atlas that could not be made stays in the list as null, which keeps the slots' atlas
    // numbers valid; its pictures are skipped below and stay where they are.
    for (const Extent& size : layout.atlases)
        atlases.push_back(createAtlas(size));
    size_t moved = 0;
    for (size_t i = 0; i < moving.size(); ++i) {
        const Slot& slot = layout.slots[i];
        if (slot.atlas < 0 || !atlases[size_t(slot.atlas)]) continue;
        // A refused move leaves the region in its old atlas and is not counted. New atlases that
        // took no region are released when `atlases` goes out of scope.
        moved += moving[i]->moveToAtlas(atlases[size_t(slot.atlas)].get(), slot.x, slot.y) ? 1 : 0;
    }
    return moved;
}

} // namespace engine
