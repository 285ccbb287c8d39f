#!/usr/bin/env python3
"""Draws the player's 21 built-in pictures and writes them, as Base64 text of RGBA PNG files, into
player/puzzle/BuiltinPictureTexts.cpp (in the order of BuiltinPicture in BuiltinPictureTexts.h).

  python3 scripts/make-builtin-pictures.py            # rewrite the C++ source
  python3 scripts/make-builtin-pictures.py --png DIR  # also write the PNG files into DIR to look at

Only the standard library is used. Every picture is white; only its alpha carries the drawing (the
particles are tinted by their colours, the outlines by the puzzle's outline colour, and the fills
are used for their alpha alone).

Particle textures, 128 x 128: a five-pointed star, a soft dot, and five music symbols (an eighth
note, two beamed eighths, a quarter note, a half note and a treble clef).

Edge pictures. One picture stands for one cell of a puzzle: the cell's edge runs along its
horizontal middle line and the cell's centre lies at the middle of its bottom edge. A fill is
opaque on the triangle between the middle line and the bottom centre (the quarter of the cell that
belongs to this edge), plus the knob above the line (knob out) or minus a knob-shaped bite below it
(knob in). An outline is a stroke of 2 % of the picture along the edge's profile. Knobs, as
fractions of the cell (u along the edge, h across it, up from the line):

  circular (fills 500, outlines 512): a head of radius 0.11 centred at h 0.16 (u 0.39 to 0.61,
      depth 0.27) on a neck of half width 0.065 that flares into the edge;
  dome (256): half an ellipse over u 0.32 to 0.67, depth 0.18;
  S-curve (256): the edge itself waves, out on u 0.5 to 0.72 and in on u 0.28 to 0.5, 0.14 deep,
      point-symmetric about the edge's midpoint, so one picture fits its neighbour turned by 180
      degrees;
  straight (256): the middle line alone.

The knob-in pictures are the knob-out bite taken exactly out of the triangle: the bite is the knob
turned by 180 degrees about the picture's centre, pixel for pixel, so the knob-out fill of one
piece and the knob-in fill of its neighbour (drawn turned by 180 degrees) add up to full cover
along their shared edge, with no gap and no double cover. The fill triangles reach 2 % of the cell
past their diagonals, so the four triangles of a piece overlap and leave no seam inside it.
"""

import argparse
import base64
import math
import os
import struct
import zlib

OUT_SOURCE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "player", "puzzle",
                          "BuiltinPictureTexts.cpp")

STROKE = 0.02       # outline width, fraction of the picture
OVERLAP = 0.02      # how far a fill triangle reaches past its diagonals, fraction of the cell
SQRT2 = math.sqrt(2.0)


# --- pixels ------------------------------------------------------------------------------------

def coverage(sd):
    """Share of a pixel inside a shape whose signed distance (pixels, negative inside) is sd."""
    c = 0.5 - sd
    return 0.0 if c <= 0 else (1.0 if c >= 1 else c)


def to_byte(c):
    return int(c * 255.0 + 0.5)


def turned(alpha):
    """The picture turned by 180 degrees about its centre (row-major, so simply reversed)."""
    return alpha[::-1]


def png(n, alpha):
    """RGBA PNG of a white picture with the given alpha bytes."""
    raw = bytearray()
    for j in range(n):
        raw.append(0)  # filter: none
        for a in alpha[j * n:(j + 1) * n]:
            raw += b"\xff\xff\xff" + bytes((a,))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    header = struct.pack(">IIBBBBB", n, n, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) +
            chunk(b"IEND", b""))


# --- shapes as signed distances (cell fractions, negative inside) ------------------------------

def sd_disc(u, h, cu, ch, r):
    return math.hypot(u - cu, h - ch) - r


def sd_box(u, h, u0, u1, h0, h1):
    du = max(u0 - u, u - u1)
    dh = max(h0 - h, h - h1)
    if du <= 0 and dh <= 0:
        return max(du, dh)
    return math.hypot(max(du, 0.0), max(dh, 0.0))


def sd_ellipse(u, h, cu, ch, a, b):
    # Close to the true distance near the outline, which is all anti-aliasing needs.
    q = math.hypot((u - cu) / a, (h - ch) / b)
    return (q - 1.0) * min(a, b)


def circular_edge(u, h):
    """The side of the piece (below the line) with a circular knob on a flared neck."""
    head = sd_disc(u, h, 0.5, 0.16, 0.11)
    neck = sd_box(u, h, 0.435, 0.565, -0.05, 0.16)
    f = 0.05
    flare = max(sd_box(u, h, 0.435 - f, 0.565 + f, -0.05, f),
                -sd_disc(u, h, 0.435 - f, f, f), -sd_disc(u, h, 0.565 + f, f, f))
    knob = min(head, neck, flare)
    return min(h, knob)


def dome_edge(u, h):
    return min(h, sd_ellipse(u, h, 0.495, 0.0, 0.175, 0.18))


S_AMPLITUDE = 0.14 / (math.sin(math.pi / 3) * (1 + math.cos(math.pi / 3)) / 2)


def s_profile(u):
    """Height of the S-curve edge above the line, and its slope; s(1 - u) = -s(u)."""
    x = u - 0.5
    if abs(x) >= 0.22:
        return 0.0, 0.0
    t = math.pi * x / 0.22
    value = S_AMPLITUDE * math.sin(t) * (1 + math.cos(t)) / 2
    slope = S_AMPLITUDE * (math.pi / 0.22) * (math.cos(t) * (1 + math.cos(t)) - math.sin(t) ** 2) / 2
    return value, slope


def s_curve_edge(u, h):
    value, slope = s_profile(u)
    return (h - value) / math.sqrt(1 + slope * slope)


def straight_edge(u, h):
    return h


# --- edge pictures -----------------------------------------------------------------------------

def edge_pictures(n, edge, point_symmetric):
    """(knob-out fill, knob-in fill, knob-out outline, knob-in outline) of an edge profile."""
    half = n // 2
    triangle = [0] * (n * n)
    knob = [0] * (n * n)
    stroke = [0] * (n * n)
    width = STROKE * n
    for j in range(n):
        h = (half - (j + 0.5)) / n
        row = j * n
        for i in range(n):
            u = (i + 0.5) / n
            sd = edge(u, h) * n
            if h < 0:
                depth = -h
                reach = (abs(u - 0.5) + depth - 0.5 - OVERLAP) / SQRT2 * n
                triangle[row + i] = to_byte(coverage(reach))
            else:
                knob[row + i] = to_byte(coverage(sd))
            stroke[row + i] = to_byte(coverage(abs(sd) - width / 2))
    bite = turned(knob)
    for k in range(n * n):
        assert bite[k] == 0 or triangle[k] == 255, "a bite must lie inside its triangle"
    if point_symmetric:
        # The lower half is the upper half turned, so the picture is exactly its own turn.
        stroke = stroke[:half * n] + turned(stroke[:half * n])
        fill = [triangle[k] + knob[k] - bite[k] for k in range(n * n)]
        return fill, fill, stroke, stroke
    knob_out = [triangle[k] + knob[k] for k in range(n * n)]
    knob_in = [triangle[k] - bite[k] for k in range(n * n)]
    return knob_out, knob_in, stroke, turned(stroke)


# --- particle textures -------------------------------------------------------------------------

class Shape:
    """A drawing made of strokes and filled pieces, kept as a per-pixel distance field."""

    def __init__(self, n):
        self.n = n
        self.sd = [1e9] * (n * n)

    def fill(self, sd_at, box):
        u0, v0, u1, v1 = (max(0, int(box[0]) - 2), max(0, int(box[1]) - 2),
                          min(self.n, int(box[2]) + 3), min(self.n, int(box[3]) + 3))
        for y in range(v0, v1):
            for x in range(u0, u1):
                d = sd_at(x + 0.5, y + 0.5)
                k = y * self.n + x
                if d < self.sd[k]:
                    self.sd[k] = d

    def cut(self, sd_at, box):
        """Takes the shape sd_at out of what is drawn (a hollow note head)."""
        u0, v0, u1, v1 = (max(0, int(box[0]) - 2), max(0, int(box[1]) - 2),
                          min(self.n, int(box[2]) + 3), min(self.n, int(box[3]) + 3))
        for y in range(v0, v1):
            for x in range(u0, u1):
                k = y * self.n + x
                self.sd[k] = max(self.sd[k], -sd_at(x + 0.5, y + 0.5))

    def disc(self, cx, cy, r):
        self.fill(lambda x, y: math.hypot(x - cx, y - cy) - r, (cx - r, cy - r, cx + r, cy + r))

    def ellipse(self, cx, cy, a, b, degrees, hollow=None):
        c, s = math.cos(math.radians(degrees)), math.sin(math.radians(degrees))

        def sd(x, y, a=a, b=b):
            dx, dy = x - cx, y - cy
            ex, ey = dx * c + dy * s, -dx * s + dy * c
            return (math.hypot(ex / a, ey / b) - 1.0) * min(a, b)

        box = (cx - a, cy - a, cx + a, cy + a)
        self.fill(sd, box)
        if hollow:
            self.cut(lambda x, y: sd(x, y, hollow[0], hollow[1]), box)

    def segment(self, ax, ay, bx, by, r):
        dx, dy = bx - ax, by - ay
        length2 = dx * dx + dy * dy or 1e-9

        def sd(x, y):
            t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / length2))
            return math.hypot(x - ax - t * dx, y - ay - t * dy) - r

        self.fill(sd, (min(ax, bx) - r, min(ay, by) - r, max(ax, bx) + r, max(ay, by) + r))

    def polyline(self, points, r):
        for (ax, ay), (bx, by) in zip(points, points[1:]):
            self.segment(ax, ay, bx, by, r)

    def polygon(self, corners):
        edges = list(zip(corners, corners[1:] + corners[:1]))

        def sd(x, y):
            best = 1e9
            inside = False
            for (ax, ay), (bx, by) in edges:
                dx, dy = bx - ax, by - ay
                t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
                best = min(best, math.hypot(x - ax - t * dx, y - ay - t * dy))
                if (ay > y) != (by > y) and x < ax + (y - ay) * dx / dy:
                    inside = not inside
            return -best if inside else best

        xs, ys = [p[0] for p in corners], [p[1] for p in corners]
        self.fill(sd, (min(xs), min(ys), max(xs), max(ys)))

    def alpha(self, glow=None):
        out = []
        for k, d in enumerate(self.sd):
            a = coverage(d)
            if glow:
                a = max(a, glow(k % self.n + 0.5, k // self.n + 0.5))
            out.append(to_byte(a))
        return out


def spline(points, steps=12):
    """Catmull-Rom curve through the points."""
    out = []
    padded = [points[0]] + points + [points[-1]]
    for k in range(1, len(padded) - 2):
        p0, p1, p2, p3 = padded[k - 1:k + 3]
        for s in range(steps):
            t = s / steps
            out.append(tuple(0.5 * (2 * p1[i] + (-p0[i] + p2[i]) * t + (2 * p0[i] - 5 * p1[i] + 4 * p2[i] - p3[i]) * t * t +
                                    (-p0[i] + 3 * p1[i] - 3 * p2[i] + p3[i]) * t * t * t) for i in range(2)))
    out.append(points[-1])
    return out


def soft_dot(n):
    out = []
    for j in range(n):
        for i in range(n):
            t = min(1.0, math.hypot(i + 0.5 - n / 2, j + 0.5 - n / 2) / (n / 2 - 2))
            out.append(to_byte((1 - t * t) ** 2))
    return out


def star(n):
    shape = Shape(n)
    c, outer, inner = n / 2, n * 0.46, n * 0.46 * 0.42
    corners = []
    for k in range(10):
        r = outer if k % 2 == 0 else inner
        a = math.radians(-90 + 36 * k)
        corners.append((c + r * math.cos(a), c + 4 + r * math.sin(a)))
    shape.polygon(corners)

    def halo(x, y):
        t = min(1.0, math.hypot(x - c, y - c - 4) / (n / 2))
        return 0.35 * (1 - t) ** 2

    return shape.alpha(halo)


def note_head(shape, cx, cy, hollow=False):
    shape.ellipse(cx, cy, 15, 10.5, -25, hollow=(10.5, 5) if hollow else None)


def eighth_note(n):
    shape = Shape(n)
    note_head(shape, 50, 98)
    shape.segment(63, 94, 63, 18, 3.2)
    shape.polyline(spline([(63, 18), (70, 32), (86, 44), (92, 62), (84, 80)]), 3.6)
    return shape.alpha()


def beamed_eighths(n):
    shape = Shape(n)
    note_head(shape, 30, 102)
    note_head(shape, 90, 92)
    shape.segment(43, 98, 43, 26, 3.2)
    shape.segment(103, 88, 103, 16, 3.2)
    shape.polygon([(40, 20), (106, 8), (106, 24), (40, 36)])
    return shape.alpha()


def quarter_note(n):
    shape = Shape(n)
    note_head(shape, 56, 96)
    shape.segment(69, 92, 69, 14, 3.2)
    return shape.alpha()


def half_note(n):
    shape = Shape(n)
    note_head(shape, 56, 96, hollow=True)
    shape.segment(69, 92, 69, 14, 3.2)
    return shape.alpha()


def treble_clef(n):
    shape = Shape(n)
    # One stroke: from the inner end of the spiral outwards, up into the top loop, then the stem
    # straight down through the spiral into the hook at the bottom.
    path = [(66, 82), (58, 79), (55, 87), (61, 94), (72, 93), (78, 84), (75, 71), (63, 66), (50, 71),
            (43, 84), (46, 99), (59, 108), (75, 107), (86, 97), (88, 82), (80, 66), (68, 52), (60, 40),
            (58, 26), (63, 12), (71, 9), (75, 18), (71, 31), (61, 44), (60, 60), (63, 82), (66, 104),
            (67, 115), (62, 122), (53, 121)]
    shape.polyline(spline(path), 3.4)
    shape.disc(52, 115, 6.5)
    return shape.alpha()


# --- the table ----------------------------------------------------------------------------------

def pictures():
    """(enumerator, name, size, alpha) in the order of BuiltinPicture."""
    rows = [
        ("ParticleStar", "Particle/star.png", 128, star(128)),
        ("ParticleCircle", "Particle/circle.png", 128, soft_dot(128)),
        ("ParticleNote1", "Particle/note1.png", 128, eighth_note(128)),
        ("ParticleNote2", "Particle/note2.png", 128, beamed_eighths(128)),
        ("ParticleNote3", "Particle/note3.png", 128, quarter_note(128)),
        ("ParticleNote4", "Particle/note4.png", 128, half_note(128)),
        ("ParticleNote5", "Particle/note5.png", 128, treble_clef(128)),
    ]
    circular_fills = edge_pictures(500, circular_edge, False)
    circular_outlines = edge_pictures(512, circular_edge, False)
    styles = [
        ("Circular", "circular", (circular_fills[0], circular_fills[1], circular_outlines[2],
                                  circular_outlines[3]), (500, 500, 512, 512)),
        ("Dome", "dome", edge_pictures(256, dome_edge, False), (256,) * 4),
        ("SCurve", "s_curve", edge_pictures(256, s_curve_edge, True), (256,) * 4),
    ]
    for enum, name, four, sizes in styles:
        for (part, file_part), alpha, size in zip(
                [("KnobOutFill", "knob_out_fill"), ("KnobInFill", "knob_in_fill"),
                 ("KnobOutOutline", "knob_out_outline"), ("KnobInOutline", "knob_in_outline")], four, sizes):
            rows.append((enum + part, "Puzzle/%s_%s.png" % (name, file_part), size, alpha))
    straight = edge_pictures(256, straight_edge, False)
    rows.append(("StraightFill", "Puzzle/straight_fill.png", 256, straight[0]))
    rows.append(("StraightOutline", "Puzzle/straight_outline.png", 256, straight[2]))
    return rows


def cpp_text(text, indent="    "):
    lines = [text[k:k + 100] for k in range(0, len(text), 100)] or [""]
    return "\n".join(indent + '"' + line + '"' for line in lines)


def write_source(rows, path):
    texts = {}
    body = []
    entries = []
    for enum, name, size, alpha in rows:
        text = base64.b64encode(png(size, alpha)).decode("ascii")
        if text not in texts:
            texts[text] = "k" + enum
            body.append("constexpr char k%s[] =\n%s;\n" % (enum, cpp_text(text)))
        entries.append('    {BuiltinPicture::%s, "%s", %d, %s},' % (enum, name, size, texts[text]))
    with open(path, "w") as out:
        out.write("// Generated by scripts/make-builtin-pictures.py, which describes the pictures; "
                  "edit the script and\n// run it again rather than this file.\n")
        out.write('#include "player/puzzle/BuiltinPictureTexts.h"\n\n// clang-format off\nnamespace {\n\n')
        out.write("\n".join(body))
        out.write("\n} // namespace\n\n")
        out.write("const BuiltinPictureText kBuiltinPictureTexts[kBuiltinPictureCount] = {\n")
        out.write("\n".join(entries))
        out.write("\n};\n// clang-format on\n")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--png", metavar="DIR", help="also write the pictures as PNG files into DIR")
    parser.add_argument("--out", default=OUT_SOURCE, help="the C++ source to write")
    args = parser.parse_args()
    rows = pictures()
    if args.png:
        for enum, name, size, alpha in rows:
            target = os.path.join(args.png, name)
            os.makedirs(os.path.dirname(target), exist_ok=True)
            with open(target, "wb") as out:
                out.write(png(size, alpha))
    write_source(rows, os.path.normpath(args.out))


if __name__ == "__main__":
    main()
