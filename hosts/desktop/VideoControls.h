#pragma once

#include "engine/scene/Node.h"

// The strip the desktop's video view draws along the bottom of a clip when the book asks for
// controls: a play / pause button at the left and a position bar. Its content size is the strip's;
// everything is drawn in plain colours, so it needs no picture.
class VideoControls : public engine::Node {
  public:
    enum class Part { None, Button, Bar };

    static VideoControls* create(float width, float height); // autoreleased

    // What the button shows (pause while the clip plays) and how far the bar is filled (0..1).
    void setState(bool playing, double fraction);
    bool showsPlaying() const { return m_playing; }
    double fraction() const { return m_fraction; }

    // A point in node space: which part it lies on, and where on the bar (0..1).
    Part partAt(const engine::Point& local) const;
    double fractionAt(const engine::Point& local) const;

    void draw(engine::Renderer* renderer, const engine::AffineTransform& nodeToWorld) override;

  private:
    float barStart() const;
    float barEnd() const;
    void quad(engine::Renderer* renderer, const engine::AffineTransform& toWorld, float x0, float y0,
              float x1, float y1, const engine::Color4B& colour) const;

    bool m_playing = false;
    double m_fraction = 0;
};
