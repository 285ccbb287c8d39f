#pragma once

#include "engine/base/RefPtr.h"
#include "engine/base/Types.h"
#include "hosts/desktop/OverlayPicture.h"

#include <map>
#include <string>
#include <vector>

namespace engine {
class LabelTTF;
class Renderer;
} // namespace engine

// Draws an overlay picture with the engine's renderer over whatever was drawn before, in one pass:
// fills, then lines, then the text boxes, each kept inside the window. Texts are drawn in one
// fixed font of the machine, never a book's, and their textures are kept while a frame still
// shows them. GL thread only.
class OverlayPainter {
  public:
    static constexpr float kFontSize = 13;
    // Room between a text box's edge and its text.
    static constexpr float kTextPadding = 4;

    OverlayPainter();
    ~OverlayPainter();
    OverlayPainter(const OverlayPainter&) = delete;
    OverlayPainter& operator=(const OverlayPainter&) = delete;

    // `area`: the part of the world on screen, in world points, which the text boxes stay inside.
    void paint(const OverlayPicture& picture, engine::Renderer* renderer, const engine::Rect& area);
    // Lets go of the texts' textures (their GL names die with the context; tear-down and tests).
    void forgetTexts();

  private:
    // A text box where it is drawn, with the labels of its spans (null for an empty span).
    struct PlacedText {
        const OverlayPicture::Text* text;
        std::vector<engine::LabelTTF*> labels;
        engine::Rect box;
    };
    // Lines a label slides down at most to clear the texts placed before it.
    static constexpr int kMostSlides = 4;

    PlacedText place(const OverlayPicture::Text& text, const engine::Rect& area,
                     const std::vector<PlacedText>& placed, bool slides);
    static void paintText(engine::Renderer* renderer, const PlacedText& placed);

    struct CachedLabel {
        engine::RefPtr<engine::LabelTTF> label;
        unsigned lastFrame = 0;
    };
    engine::LabelTTF* labelFor(const std::string& text);
    void dropUnused();

    std::map<std::string, CachedLabel> m_labels;
    unsigned m_frame = 0;
};
