#pragma once

#include "engine/render/ReorderWindow.h"

#include <string>
#include <vector>

struct PageCheck;

// What a page costs the phone, measured from its records and pictures, and warnings ("budget")
// when it is above the limits of the check's settings:
// - texture bytes: every picture the page's elements and actions can show, once each however
//   often it is used, at its decoded size (4 bytes a pixel: the player uploads RGBA); every text
//   label at its frame size (1 byte a pixel); every canvas's two layers (4 bytes a pixel);
// - sprites: the images, animated sprites, texts and canvases the player makes;
// - draw calls of the page's first frame, as the renderer makes them: walking the scene in drawing
//   order (the page's white ground, then its layers, each element's children with a negative depth
//   before it and the others after it, siblings by depth and then document order), each picture is
//   a quad, and consecutive quads of one texture draw in one call; a quad that breaks the run joins
//   an earlier run of its texture among the renderer's latest quads when it overlaps none of the
//   quads it would go in front of (the renderer's own ReorderWindow decides). Counted twice: with
//   the small pictures in the atlases the player has packed them into by the time the page
//   stands, the book read from its first page forward (ReadingAtlases), where the GL takes
//   textures of any size; and with every picture a texture of its own, as on a phone
//   whose textures must have power-of-two sides, which is what the limit is held against.
//   Every text label is a texture of its own, a canvas draws its two layers; sensors draw nothing,
//   and the host draws a video outside the page.
class PageBudget {
  public:
    struct Picture {
        std::string name;
        int width = 0, height = 0;
        long long bytes = 0;
    };

    struct Figures {
        int page = 0;
        long long textureBytes = 0;
        int pictures = 0;
        int texts = 0;
        int canvases = 0;
        int sprites = 0;
        // With atlases, and with every picture a texture of its own.
        int drawCalls = 0;
        int drawCallsWithoutAtlases = 0;
        // The page's pictures, largest first.
        std::vector<Picture> largest;

        // "page 0 budget: textures 9.9 MB (4 pictures, 2 texts), 6 sprites, 4 draw calls (7 without
        // atlases)"; the count without atlases only where it differs.
        std::string text() const;
        // {"budget": {"page": 0, "textureBytes": ..., ...}} on one line.
        std::string json() const;
    };

    // Measures the page and reports what goes over the settings' limits.
    static Figures check(PageCheck& page);

    // One quad of the page's first frame: its texture without atlases and with them, where it
    // lies, and whether it is drawn as something no quad moves across (triangles).
    struct Quad {
        std::string texture;
        std::string atlasTexture;
        engine::ReorderWindow::Bounds bounds;
        bool barrier = false;
        static Quad own(const std::string& texture, const engine::ReorderWindow::Bounds& bounds) {
            return {texture, texture, bounds, false};
        }
    };

  private:
    static Figures measure(PageCheck& page);
    static std::vector<Quad> drawingOrder(PageCheck& page);
    static int drawCalls(const std::vector<Quad>& quads, bool atlases);
};
