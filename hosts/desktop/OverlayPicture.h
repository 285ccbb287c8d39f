#pragma once

#include "engine/base/Types.h"

#include <string>
#include <vector>

// What the inspector draws over a page in one frame, in world points (the page's design points,
// origin bottom-left, y up): filled quads, lines and text boxes. The inspector builds it anew every
// frame from what the page holds; the painter then draws it in one pass over the finished page, so
// nothing of it is ever part of the book's own picture.
class OverlayPicture {
  public:
    // Lines are this wide unless asked otherwise.
    static constexpr float kLineWidth = 2;
    // Every text box is this tall (one line of the painter's font with a little room).
    static constexpr float kTextHeight = 18;

    struct Line {
        engine::Point from, to;
        engine::Color4B colour;
        float width = kLineWidth;
    };
    // A convex quad, corners in turn around it.
    struct Fill {
        engine::Point corners[4];
        engine::Color4B colour;
    };
    // A run of a text box in one colour.
    struct Span {
        std::string text;
        engine::Color4B colour;
    };
    // Which corner of a text box lies on its point.
    enum class Corner { BottomLeft, TopLeft, TopRight };
    // One line of text on a dark ground, kept inside the window by the painter.
    struct Text {
        std::vector<Span> spans;
        engine::Point at;
        Corner corner = Corner::BottomLeft;
        // The ground's opacity (0..255); the text's own is in its colours.
        uint8_t groundAlpha = 190;
        std::string joined() const;
    };

    void line(engine::Point from, engine::Point to, engine::Color4B colour, float width = kLineWidth);
    // A closed polygon's edges.
    void outline(const std::vector<engine::Point>& polygon, engine::Color4B colour, float width = kLineWidth);
    void fill(const engine::Point (&corners)[4], engine::Color4B colour);
    void circle(engine::Point centre, float radius, engine::Color4B colour, float width = kLineWidth);
    void cross(engine::Point centre, float size, engine::Color4B colour, float width = kLineWidth);
    // The text box added, for its ground to be set.
    Text& text(std::vector<Span> spans, engine::Point at, Corner corner = Corner::BottomLeft);
    Text& text(const std::string& text, engine::Color4B colour, engine::Point at,
               Corner corner = Corner::BottomLeft);

    const std::vector<Line>& lines() const { return m_lines; }
    const std::vector<Fill>& fills() const { return m_fills; }
    const std::vector<Text>& texts() const { return m_texts; }
    bool empty() const { return m_lines.empty() && m_fills.empty() && m_texts.empty(); }
    void clear();

  private:
    std::vector<Line> m_lines;
    std::vector<Fill> m_fills;
    std::vector<Text> m_texts;
};
