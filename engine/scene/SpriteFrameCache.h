#pragma once

#include "engine/base/RefPtr.h"
#include "engine/scene/SpriteFrame.h"

#include <map>
#include <string>

namespace engine {

// Named sprite frames, e.g. the cells of a sprite sheet.
class SpriteFrameCache {
  public:
    static SpriteFrameCache* getInstance();
    static void destroyInstance();

    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    // Cuts the texture into columns x rows equal cells named prefix + index (row by row from the
    // top-left); returns how many were added (0 for a bad grid).
    int addSpriteFramesFromGrid(Texture2D* texture, int columns, int rows, const std::string& prefix);
    // Null when no frame has the name.
    SpriteFrame* spriteFrameByName(const std::string& name) const;
    void removeSpriteFrameByName(const std::string& name);
    void removeSpriteFrames() { m_frames.clear(); }
    // Drops frames nobody else holds.
    void removeUnusedSpriteFrames();
    size_t size() const { return m_frames.size(); }

  private:
    std::map<std::string, RefPtr<SpriteFrame>> m_frames;
};

} // namespace engine
