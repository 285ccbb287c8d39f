#pragma once

#include <string>
#include <vector>

struct PageCheck;

// What a page costs the phone, measured from its records and pictures, and warnings ("budget")
// when it is above the limits of the check's settings:
// - texture bytes: every picture the page's elements and actions can show, once each however
//   often it is used, at its decoded size (4 bytes a pixel: the player uploads RGBA); every text
//   label at its frame size (1 byte a pixel); every canvas's two layers (4 bytes a pixel);
// - sprites: the images, animated sprites, texts and canvases the player makes;
// - draw calls of the page's first frame: the renderer draws consecutive quads of one texture in
//   one call, so walking the scene in drawing order (the page's white ground, then its layers,
//   each element's children with a negative depth before it and the others after it, siblings by
//   depth and then document order) a call starts at every change of texture. Every picture file is
//   a texture of its own, as on a phone whose textures must have power-of-two sides (where the
//   player packs a page's small pictures into atlases it draws in fewer calls); every text label
//   is one, a canvas draws its two layers; sensors draw nothing, and the host draws a video
//   outside the page.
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
        int drawCalls = 0;
        // The page's pictures, largest first.
        std::vector<Picture> largest;

        // "page 0 budget: textures 9.9 MB (4 pictures, 2 texts), 6 sprites, 7 draw calls".
        std::string text() const;
        // {"budget": {"page": 0, "textureBytes": ..., ...}} on one line.
        std::string json() const;
    };

    // Measures the page and reports what goes over the settings' limits.
    static Figures check(PageCheck& page);

  private:
    static Figures measure(const PageCheck& page);
    static int drawCalls(const PageCheck& page);
};
