/*
 * Maps names to frames in one shared cache, made on first use. Frames enter singly or cut from a
 * sheet, and stay until replaced, removed by name, swept out as unused, or dropped with the cache.
 */
#include "engine/scene/SpriteFrameCache.h"

#include "engine/base/Log.h"

#include <memory>

namespace engine {

namespace {
std::unique_ptr<SpriteFrameCache>& instance() {
    static std::unique_ptr<SpriteFrameCache> cache;
    return cache;
}
} // namespace

SpriteFrameCache* SpriteFrameCache::getInstance() {
    if (!instance()) instance() = std::make_unique<SpriteFrameCache>();
    return instance().get();
}

void SpriteFrameCache::destroyInstance() {
    // Pointers from getInstance() dangle after this; the next call there makes a new cache.
    instance().reset();
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (frame) m_frames[name] = frame;
}

int SpriteFrameCache::addSpriteFramesFromGrid(Texture2D* texture, int columns, int rows,
                                              const std::string& prefix) {
    if (!texture || columns <= 0 || rows <= 0) {
        logFormat("SpriteFrameCache", "sprite sheet grid %d x %d refused", columns, rows);
        return 0;
    }
    const Size& size = texture->getContentSizeInPixels();
    const float w = size.width / float(columns), h = size.height / float(rows);
    int index = 0;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c, ++index) {
            // Cells are numbered along each row from the top-left. A 256 x 128 sheet with 4
            // columns and 2 rows has 64 x 64 cells; row 1, column 2 is index 6, at (128, 64).
            addSpriteFrame(SpriteFrame::create(texture, Rect(float(c) * w, float(r) * h, w, h)),
                           prefix + std::to_string(index));
        }
    }
    return index;
}

SpriteFrame* SpriteFrameCache::spriteFrameByName(const std::string& name) const {
    auto it = m_frames.find(name);
    return it == m_frames.end() ? nullptr : it->second.get();
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
    m_frames.erase(name);
}

void SpriteFrameCache::removeUnusedSpriteFrames() {
    for (auto it = m_frames.begin(); it != m_frames.end();) {
        // A count of 1 means that the map is the frame's only holder.
        if (it->second->getReferenceCount() == 1) {
            it = m_frames.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace engine
