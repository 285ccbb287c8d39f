/*
 * Estimates what a page costs to show and holds it against the limits in the settings. Measuring
 * gathers the distinct pictures, adds up decoded bytes and sprites, and then lays the drawn
 * elements out as a list of quads in drawing order. That list is played twice through the
 * renderer's reorder window, with and without shared atlases, to count the draw calls. Checking
 * measures first, reports each limit that is passed, and returns the figures in any case, so that
 * they can also be written as text or as a JSON line.
 */
#include "tools/lumeko-book/PageBudget.h"

#include "engine/render/Renderer.h"
#include "engine/render/ReorderWindow.h"
#include "player/book/BookStorage.h"
#include "player/document/ActionProperties.h"
#include "player/document/BookProperties.h"
#include "player/document/NodeProperties.h"
#include "player/document/PageProperties.h"
#include "player/document/PropertyTypes.h"
#include "tools/lumeko-book/ActionEffects.h"
#include "tools/lumeko-book/JsonWriter.h"
#include "tools/lumeko-book/PageCheck.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr double kMegabyte = 1024.0 * 1024.0;
// Pictures and canvas layers count four bytes a pixel and text labels one, whatever the size of
// the file on disk.
constexpr long long kPictureBytesPerPixel = 4;
constexpr long long kTextBytesPerPixel = 1;
constexpr int kCanvasLayers = 2;
// How many of the largest pictures a warning names.
constexpr size_t kNamedPictures = 3;

// "34.3 MB", or "38 KB" below a megabyte.
std::string megabytes(long long bytes) {
    // One decimal from a megabyte up, whole kilobytes below: 1572864 bytes give "1.5 MB" and 38912
    // give "38 KB".
    char text[32];
    if (double(bytes) < kMegabyte)
        std::snprintf(text, sizeof text, "%.0f KB", double(bytes) / 1024.0);
    else
        std::snprintf(text, sizeof text, "%.1f MB", double(bytes) / kMegabyte);
    return text;
}

std::string counted(int n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// The full paths of the pictures the page can show, each once: its elements' own, a canvas's,
// and those its actions load (animation sheets or frames, canvas pictures, particles).
std::vector<std::string> pictureNames(const PageCheck& page) {
    std::vector<std::string> names;
    auto add = [&](const std::string& full) {
        // A linear search keeps the names in the order first met, which later settles the order of
        // pictures of equal size.
        if (std::find(names.begin(), names.end(), full) == names.end()) names.push_back(full);
    };
    auto addNamed = [&](const char* name) {
        // Unset and empty names are passed over, since joining them to the book's path would name
        // no picture.
        if (name && *name) add(page.files.fullPath(name));
    };
    for (const PageLayout::Element& e : page.layout.elements()) {
        const NodeProperties& r = *e.record;
        if (e.built && (e.kind == PageLayout::Kind::Image || e.kind == PageLayout::Kind::Sheet))
            addNamed(r.filePath);
        if (e.built && e.kind == PageLayout::Kind::Canvas) {
            for (const char* name :
                 {r.filePath.get(), r.foregroundImage.get(), r.backgroundImage.get(), r.brushImage.get()})
                addNamed(name);
        }
        // Actions are looked at for every element, even one that is not built and adds no picture
        // of its own.
        for (const auto& a : r.actions) {
            switch (a->type) {
            case ActionTypeAnimation:
                for (const std::string& name : ActionEffects::animationPictures(*a, page.book.version).names)
                    addNamed(name.c_str());
                break;
            case ActionTypeSetBackgroundImage:
                addNamed(a->backgroundImage);
                break;
            case ActionTypeSetBrushImage:
                addNamed(a->brushImage);
                break;
            case ActionTypeParticle:
                // The reader joins this name with the book path already.
                if (const char* picture = a->particle().particleImagePath; picture && *picture) add(picture);
                break;
            default:
                break;
            }
        }
    }
    return names;
}

// An element's place in drawing order among its siblings: by depth, then in document order.
struct Drawn {
    int z;
    int index;
};

// Where an element's picture lies; one whose place is not known may overlap anything.
engine::ReorderWindow::Bounds boundsOf(const PageLayout::Element& e) {
    // Infinite bounds overlap everything, so no quad can be moved across this one and the estimate
    // does not count on a merge that may not happen.
    if (!e.placed) {
        constexpr float kFar = std::numeric_limits<float>::infinity();
        return {-kFar, -kFar, kFar, kFar};
    }
    return {e.bounds.origin.x, e.bounds.origin.y, e.bounds.origin.x + e.bounds.size.width,
            e.bounds.origin.y + e.bounds.size.height};
}

} // namespace

PageBudget::Figures PageBudget::measure(PageCheck& page) {
    Figures figures;
    figures.page = page.page;
    const std::string& bookPath = page.files.bookPath();
    for (const std::string& full : pictureNames(page)) {
        const BookFileProbe::PictureFacts* facts = page.probe.pictureFacts(full);
        // A picture without facts adds nothing to the bytes or the count.
        if (!facts) continue;
        Picture picture;
        // Names are shown relative to the book: the book's path is cut off where the full name
        // begins with it, and any other name is kept whole.
        picture.name = full.compare(0, bookPath.size(), bookPath) == 0 ? full.substr(bookPath.size()) : full;
        picture.width = facts->width;
        picture.height = facts->height;
        // Widened before multiplying so that large pictures do not overflow an int. A picture of
        // 1024 x 1024 takes 4194304 bytes, which is 4 MB.
        picture.bytes = (long long)facts->width * facts->height * kPictureBytesPerPixel;
        figures.textureBytes += picture.bytes;
        figures.largest.push_back(picture);
        ++figures.pictures;
    }
    // Largest first, because the warning names pictures from the front of this list.
    std::stable_sort(figures.largest.begin(), figures.largest.end(),
                     [](const Picture& a, const Picture& b) { return a.bytes > b.bytes; });
    for (const PageLayout::Element& e : page.layout.elements()) {
        if (!e.built) continue;
        // Fractions of a point are dropped from each side first: 100.7 x 20.5 counts as 100 x 20,
        // or 2000 pixels.
        const long long pixels = (long long)e.size.width * (long long)e.size.height;
        switch (e.kind) {
        case PageLayout::Kind::Text:
            ++figures.texts;
            figures.textureBytes += pixels * kTextBytesPerPixel;
            ++figures.sprites;
            break;
        case PageLayout::Kind::Canvas:
            ++figures.canvases;
            // A canvas of 300 x 200 takes 60000 pixels x 4 bytes x 2 layers, 480000 bytes, besides
            // the pictures it loads, which were counted above.
            figures.textureBytes += pixels * kPictureBytesPerPixel * kCanvasLayers;
            ++figures.sprites;
            break;
        case PageLayout::Kind::Image:
        case PageLayout::Kind::Sheet:
            // Picture bytes were added once per file above, so here only the sprite counts: two
            // images showing the same file make one picture and two sprites.
            ++figures.sprites;
            break;
        default:
            break;
        }
    }
    const std::vector<Quad> quads = drawingOrder(page);
    figures.drawCalls = drawCalls(quads, true);
    figures.drawCallsWithoutAtlases = drawCalls(quads, false);
    return figures;
}

std::vector<PageBudget::Quad> PageBudget::drawingOrder(PageCheck& page) {
    const auto& elements = page.layout.elements();
    // Which elements each element (or, at -1 - L, layer L) holds as drawn children.
    std::map<int, std::vector<Drawn>> children;
    for (size_t i = 0; i < elements.size(); ++i) {
        const PageLayout::Element& e = elements[i];
        const bool drawn =
            e.built && (e.kind == PageLayout::Kind::Image || e.kind == PageLayout::Kind::Sheet ||
                        e.kind == PageLayout::Kind::Text || e.kind == PageLayout::Kind::Canvas);
        if (!drawn) continue;
        int holder = e.parent;
        if (holder < 0) {
            // An element in a layer the page lacks is not put into the scene.
            if (e.record->layer < 0 || e.record->layer >= page.record.layerCount) continue;
            // Layers use the negative keys, layer 0 at -1 and layer 2 at -3, so they never meet an
            // element's index, which starts at 0.
            holder = -1 - e.record->layer;
        }
        // A drawn child of an element that is not itself drawn is stored here but never visited,
        // as the walk below starts at the layers and passes only through drawn elements.
        children[holder].push_back({e.record->z, int(i)});
    }
    // The sort must be stable: elements of equal depth keep the document order in which they were
    // added.
    for (auto& [holder, list] : children)
        std::stable_sort(list.begin(), list.end(), [](const Drawn& a, const Drawn& b) { return a.z < b.z; });

    // The page's white ground is drawn as triangles, which no quad moves across.
    std::vector<Quad> quads{{"the page's ground", "the page's ground", {}, true}};
    auto draw = [&](int index) {
        const PageLayout::Element& e = elements[size_t(index)];
        const engine::ReorderWindow::Bounds bounds = boundsOf(e);
        switch (e.kind) {
        case PageLayout::Kind::Text:
            // The index in the name gives each text a texture no other quad has, so two texts
            // never share a draw call.
            quads.push_back(Quad::own("text " + std::to_string(index), bounds));
            break;
        case PageLayout::Kind::Canvas:
            // The ground and the canvas itself are two quads with different textures, so a canvas
            // takes two draw calls.
            quads.push_back(Quad::own("canvas ground " + std::to_string(index), bounds));
            quads.push_back(Quad::own("canvas " + std::to_string(index), bounds));
            break;
        default: {
            const std::string picture = page.files.fullPath(e.record->filePath.get());
            // Both textures are kept, the picture alone and the atlas it would lie in, so that one
            // list serves both counts.
            quads.push_back({picture, page.atlases.textureOf(page.page, picture), bounds, false});
            break;
        }
        }
    };
    // Draws children of negative depth, then the element, then the rest: children at -1, 0 and 2
    // give -1, the element, 0, 2. The lambda receives itself as an argument because it cannot name
    // itself while being defined.
    auto visit = [&](auto&& self, int index) -> void {
        const auto found = children.find(index);
        const std::vector<Drawn> none;
        const std::vector<Drawn>& list = found == children.end() ? none : found->second;
        size_t k = 0;
        for (; k < list.size() && list[k].z < 0; ++k)
            self(self, list[k].index);
        draw(index);
        for (; k < list.size(); ++k)
            self(self, list[k].index);
    };
    for (int layer = 0; layer < page.record.layerCount; ++layer) {
        const auto found = children.find(-1 - layer);
        if (found == children.end()) continue;
        for (const Drawn& d : found->second)
            visit(visit, d.index);
    }
    return quads;
}

int PageBudget::drawCalls(const std::vector<Quad>& quads, bool atlases) {
    // The textures of the runs so far, played through the renderer's own reordering.
    std::vector<const std::string*> runs;
    // Uses the renderer's default window size, so the count follows if that default changes.
    engine::ReorderWindow window(engine::Renderer::kDefaultReorderWindow);
    for (const Quad& quad : quads) {
        const std::string& texture = atlases ? quad.atlasTexture : quad.texture;
        if (quad.barrier) {
            // A barrier may continue the run just before it but never an earlier one. Clearing the
            // window afterwards keeps later quads from joining runs that lie behind it.
            if (runs.empty() || *runs.back() != texture) runs.push_back(&texture);
            window.clear();
            continue;
        }
        // The window is asked with the count of runs so far, before a new one is added. A quad
        // placed into an existing run of its texture costs no draw call; a new run costs one. The
        // placement is recorded in both cases, so that later quads are tested against this one's
        // bounds too.
        const engine::ReorderWindow::Placement placement =
            window.place(quad.bounds, runs.size(), [&](size_t run) { return *runs[run] == texture; });
        if (placement.kind == engine::ReorderWindow::Placement::Kind::New) runs.push_back(&texture);
        window.record(placement, quad.bounds);
    }
    return int(runs.size());
}

PageBudget::Figures PageBudget::check(PageCheck& page) {
    Figures figures = measure(page);
    const CheckSettings& limits = page.settings;
    // Exactly the limit still passes, as with the other two limits: at 32 MB the first finding
    // comes at 33554433 bytes.
    if (double(figures.textureBytes) > limits.maxTextureMegabytes * kMegabyte) {
        std::string largest;
        for (size_t i = 0; i < figures.largest.size() && i < kNamedPictures; ++i) {
            const Picture& p = figures.largest[i];
            largest += std::string(i ? "; " : "") + p.name + ", " + std::to_string(p.width) + " x " +
                       std::to_string(p.height) + ", " + megabytes(p.bytes);
        }
        char limit[32];
        // Written without needless zeros, so a limit of 32 reads "32 MB" and one of 0.5 reads "0.5
        // MB".
        std::snprintf(limit, sizeof limit, "%g MB", limits.maxTextureMegabytes);
        page.report(page.atPage("budget"),
                    "its textures take " + megabytes(figures.textureBytes) + " decoded, more than the " +
                        limit + " a page may take (--max-texture-mb)",
                    "make its largest pictures smaller" + (largest.empty() ? "" : " (" + largest + ")") +
                        ", or spread its elements over more pages");
    }
    if (figures.sprites > limits.maxSprites)
        page.report(
            page.atPage("budget"),
            "it has " + std::to_string(figures.sprites) + " sprites, more than the " +
                std::to_string(limits.maxSprites) + " a page may have (--max-sprites)",
            "draw the elements that never move or answer a touch into their background picture, or spread "
            "them over more pages");
    // Held against the phone that cannot pack pictures into atlases: what passes there passes on
    // every phone.
    if (figures.drawCallsWithoutAtlases > limits.maxDrawCalls)
        page.report(
            page.atPage("budget"),
            "its first frame takes about " + std::to_string(figures.drawCallsWithoutAtlases) +
                " draw calls where its pictures cannot share atlases (" + std::to_string(figures.drawCalls) +
                " where they can), more than the " + std::to_string(limits.maxDrawCalls) +
                " a page may take (--max-draw-calls)",
            "give elements that show the same picture neighbouring depths (z) so that they draw together, "
            "or draw elements that never move into their background picture");
    return figures;
}

// Canvases are named only if there are some, and the count without atlases only if it differs, as
// in "page 3 budget: textures 12.0 MB (4 pictures, 1 text), 5 sprites, 6 draw calls (9 without
// atlases)".
std::string PageBudget::Figures::text() const {
    return "page " + std::to_string(page) + " budget: textures " + megabytes(textureBytes) + " (" +
           counted(pictures, "picture", "pictures") + ", " + counted(texts, "text", "texts") +
           (canvases ? ", " + counted(canvases, "canvas", "canvases") : "") + "), " +
           counted(sprites, "sprite", "sprites") + ", " + counted(drawCalls, "draw call", "draw calls") +
           (drawCallsWithoutAtlases != drawCalls
                ? " (" + std::to_string(drawCallsWithoutAtlases) + " without atlases)"
                : std::string());
}

std::string PageBudget::Figures::json() const {
    // One line for each page, as JSON lines need. The outer "budget" key marks what kind of record
    // it is; the list of largest pictures is left out.
    JsonWriter out(true);
    out.beginObject();
    out.key("budget");
    out.beginObject();
    out.member("page", page);
    out.member("textureBytes", textureBytes);
    out.member("pictures", pictures);
    out.member("texts", texts);
    out.member("canvases", canvases);
    out.member("sprites", sprites);
    out.member("drawCalls", drawCalls);
    out.member("drawCallsWithoutAtlases", drawCallsWithoutAtlases);
    out.endObject();
    out.endObject();
    return out.str();
}
