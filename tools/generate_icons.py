#!/usr/bin/python3
"""Generates pavo/ui/IconStreams.h and pavo/ui/IconStreams.cpp, the analyser's ten vector icons as
JUCE path streams (the format juce::Path::writePathToStream writes and loadPathFromStream reads).

The build never runs this: the generated files are ordinary source, kept in the repository. Rerun
it only to redraw an icon, from the repository root, with nothing but Python 3:

    python3 tools/generate_icons.py

Every icon is drawn here from simple shapes (rectangles, rounded rectangles, polygons, ellipses and
capsule strokes) in its own design units, then placed exactly onto its design bounds, so that its
proportions are those the components are laid out for. All filled shapes wind clockwise on screen
and every hole anticlockwise: under the non-zero winding rule overlapping shapes then merge and
holes cut out.

Stream layout: "n" (non-zero winding), then per sub-path "m" x y, its "l" / "q" / "b" segments and
"c"; finally "e" and two zero bytes, which are stored but never read. Coordinates are
little-endian 32-bit floats.
"""

import math
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
OUTPUT_FOLDER = os.path.join(HERE, "..", "pavo", "ui")

# A quarter circle as one cubic: the control points' distance from the ends, relative to the radius.
KAPPA = 0.5522847498


# ----------------------------------------------------------------------------------------------
# Contours: a start point and segments ("l", end), ("q", control, end), ("b", c1, c2, end).

class Contour:
    def __init__(self, start):
        self.start = start
        self.segments = []

    def line(self, p):
        if p != self.current():
            self.segments.append(("l", p))
        return self

    def quad(self, c, p):
        self.segments.append(("q", c, p))
        return self

    def cubic(self, c1, c2, p):
        self.segments.append(("b", c1, c2, p))
        return self

    def current(self):
        return self.segments[-1][-1] if self.segments else self.start

    def points(self):
        result = [self.start]
        for segment in self.segments:
            result.extend(segment[1:])
        return result

    def signed_area(self):
        # Over ends and control points: close enough to the curve's own for telling directions.
        pts = self.points()
        return 0.5 * sum(a[0] * b[1] - b[0] * a[1] for a, b in zip(pts, pts[1:] + pts[:1]))

    def reversed(self):
        # Every segment runs back from its end to its start, with its control points reversed.
        ends = [self.start] + [segment[-1] for segment in self.segments]
        result = Contour(ends[-1])
        for index in range(len(self.segments) - 1, -1, -1):
            segment = self.segments[index]
            target = ends[index]
            if segment[0] == "l":
                result.segments.append(("l", target))
            elif segment[0] == "q":
                result.segments.append(("q", segment[1], target))
            else:
                result.segments.append(("b", segment[2], segment[1], target))
        return result

    def mapped(self, transform):
        result = Contour(transform(self.start))
        for segment in self.segments:
            result.segments.append((segment[0],) + tuple(transform(p) for p in segment[1:]))
        return result


def clockwise(contour):
    # y runs downwards on screen, so a positive shoelace sum turns clockwise there.
    return contour if contour.signed_area() > 0 else contour.reversed()


def anticlockwise(contour):
    return contour.reversed() if contour.signed_area() > 0 else contour


# ----------------------------------------------------------------------------------------------
# Shapes.

def polygon(points):
    contour = Contour(points[0])
    for p in points[1:]:
        contour.line(p)
    return contour


def rectangle(x, y, w, h):
    return polygon([(x, y), (x + w, y), (x + w, y + h), (x, y + h)])


def rounded_rectangle(x, y, w, h, r):
    r = min(r, w / 2, h / 2)
    k = r * KAPPA
    right, bottom = x + w, y + h
    contour = Contour((x + r, y))
    contour.line((right - r, y))
    contour.cubic((right - r + k, y), (right, y + r - k), (right, y + r))
    contour.line((right, bottom - r))
    contour.cubic((right, bottom - r + k), (right - r + k, bottom), (right - r, bottom))
    contour.line((x + r, bottom))
    contour.cubic((x + r - k, bottom), (x, bottom - r + k), (x, bottom - r))
    contour.line((x, y + r))
    contour.cubic((x, y + r - k), (x + r - k, y), (x + r, y))
    return contour


def ellipse(x, y, w, h):
    rx, ry = w / 2, h / 2
    cx, cy = x + rx, y + ry
    kx, ky = rx * KAPPA, ry * KAPPA
    contour = Contour((cx, y))
    contour.cubic((cx + kx, y), (x + w, cy - ky), (x + w, cy))
    contour.cubic((x + w, cy + ky), (cx + kx, y + h), (cx, y + h))
    contour.cubic((cx - kx, y + h), (x, cy + ky), (x, cy))
    contour.cubic((x, cy - ky), (cx - kx, y), (cx, y))
    return contour


def rounded_polygon(points, radius):
    """A polygon whose corners are rounded by quadratic curves through the corner points."""
    count = len(points)
    cuts = []
    for index in range(count):
        corner = points[index]
        before, after = points[index - 1], points[(index + 1) % count]
        cut = []
        for neighbour in (before, after):
            dx, dy = neighbour[0] - corner[0], neighbour[1] - corner[1]
            length = math.hypot(dx, dy)
            d = min(radius, length / 2)
            cut.append((corner[0] + dx / length * d, corner[1] + dy / length * d))
        cuts.append(cut)
    contour = Contour(cuts[0][1])
    for index in list(range(1, count)) + [0]:
        entry, leave = cuts[index]
        contour.line(entry)
        contour.quad(points[index], leave)
    return contour


def stroke(x1, y1, x2, y2, width):
    """A straight stroke with round ends from (x1, y1) to (x2, y2)."""
    length = math.hypot(x2 - x1, y2 - y1)
    angle = math.atan2(y2 - y1, x2 - x1)
    cos, sin = math.cos(angle), math.sin(angle)
    capsule = rounded_rectangle(-width / 2, -width / 2, length + width, width, width / 2)
    return capsule.mapped(lambda p: (x1 + p[0] * cos - p[1] * sin, y1 + p[0] * sin + p[1] * cos))


def mirrored(contour, cx=None, cy=None):
    return contour.mapped(lambda p: (2 * cx - p[0] if cx is not None else p[0],
                                     2 * cy - p[1] if cy is not None else p[1]))


# ----------------------------------------------------------------------------------------------
# Icons: (function name, the bounds it is placed onto as x, y, width, height, contours). Filled
# shapes go through clockwise(), holes through anticlockwise().

def frame(x, y, w, h, radius, thickness):
    """A rounded rectangle drawn as an outline."""
    return [clockwise(rounded_rectangle(x, y, w, h, radius)),
            anticlockwise(rounded_rectangle(x + thickness, y + thickness, w - 2 * thickness, h - 2 * thickness,
                                            max(radius - thickness, 0)))]


def presets_icon():
    # Three bars of equal length with round ends: a menu symbol.
    return [clockwise(rounded_rectangle(0, 8 * i, 28, 4, 2)) for i in range(3)]


def auto_pause_icon():
    # A play triangle, then two pause bars.
    return [clockwise(rounded_polygon([(0, 0), (62, 38.5), (0, 77)], 7)),
            clockwise(rounded_rectangle(79, 0, 18, 77, 4)),
            clockwise(rounded_rectangle(105, 0, 18, 77, 4))]


# The ruler and the piano share a 960-unit grid (y from -960 to 0) and one upright frame.
TALL_FRAME = (240, -920, 480, 880)
TALL_RADIUS, TALL_THICKNESS = 60, 50


def ruler_icon():
    x, y, w, h = TALL_FRAME
    contours = frame(x, y, w, h, TALL_RADIUS, TALL_THICKNESS)
    inner_right = x + w - TALL_THICKNESS
    inner_top, inner_height = y + TALL_THICKNESS, h - 2 * TALL_THICKNESS
    # Ticks enter from the right side, long and short in turn; they reach into the frame so that
    # they merge with it.
    for i in range(7):
        centre = inner_top + inner_height * (i + 1) / 8
        length = 200 if i % 2 == 0 else 110
        contours.append(clockwise(rectangle(inner_right - length, centre - 15, length + 10, 30)))
    return contours


def piano_icon():
    x, y, w, h = TALL_FRAME
    contours = frame(x, y, w, h, TALL_RADIUS, TALL_THICKNESS)
    inner_left, inner_right = x + TALL_THICKNESS, x + w - TALL_THICKNESS
    inner_top, inner_height = y + TALL_THICKNESS, h - 2 * TALL_THICKNESS
    black_key_end = inner_left + 0.58 * (inner_right - inner_left)
    # Three white keys lying across; a black key from the left side on each of the two separations,
    # and the separation continuing as a thin line to the right side.
    for i in (1, 2):
        centre = inner_top + inner_height * i / 3
        contours.append(clockwise(rectangle(inner_left - 10, centre - 65, black_key_end - inner_left + 10, 130)))
        contours.append(clockwise(rectangle(black_key_end - 10, centre - 12, inner_right - black_key_end + 20, 24)))
    return contours


def settings_panel_icon():
    # A window with a side panel: a thick rounded outline and a bar along its inner left side.
    return frame(0, 0, 18, 18, 4, 2.5) + [clockwise(rectangle(2, 2, 4.5, 14))]


def freeze_icon():
    # A snowflake: three strokes crossing at the centre, each of its six arms with a pair of
    # branches.
    arm, width = 20.0, 3.4
    contours = []
    for degrees in (90, 30, 150):
        angle = math.radians(degrees)
        dx, dy = math.cos(angle) * arm, math.sin(angle) * arm
        contours.append(clockwise(stroke(-dx, -dy, dx, dy, width)))
    for degrees in range(30, 390, 60):
        angle = math.radians(degrees)
        base = (math.cos(angle) * arm * 0.6, math.sin(angle) * arm * 0.6)
        for side in (-1, 1):
            branch = angle + side * math.radians(45)
            tip = (base[0] + math.cos(branch) * arm * 0.48, base[1] + math.sin(branch) * arm * 0.48)
            contours.append(clockwise(stroke(base[0], base[1], tip[0], tip[1], width)))
    return contours


def export_icon():
    # A picture: a rounded frame holding two mountain peaks.
    return frame(0, 0, 75, 75, 14, 7) + [
        clockwise(rounded_polygon([(14, 61), (33, 27), (52, 61)], 3)),
        clockwise(rounded_polygon([(38, 61), (50, 40), (62, 61)], 3)),
    ]


def logo_icon():
    # The wordmark "PAVO": four letter outlines, 25 units high.
    stem = 4.4
    contours = []

    # P: a stem and a bowl with its counter.
    bowl_height, bowl_width = 15.0, 16.0
    radius = bowl_height / 2
    contours.append(clockwise(rectangle(0, 0, stem, 25)))
    outer = Contour((0, 0)).line((bowl_width - radius, 0))
    outer.cubic((bowl_width - radius + radius * KAPPA, 0), (bowl_width, radius - radius * KAPPA), (bowl_width, radius))
    outer.cubic((bowl_width, radius + radius * KAPPA), (bowl_width - radius + radius * KAPPA, bowl_height), (bowl_width - radius, bowl_height))
    outer.line((0, bowl_height))
    contours.append(clockwise(outer))
    inner_radius = radius - stem
    inner = Contour((stem, stem)).line((bowl_width - radius, stem))
    inner.cubic((bowl_width - radius + inner_radius * KAPPA, stem), (bowl_width - stem, radius - inner_radius * KAPPA), (bowl_width - stem, radius))
    inner.cubic((bowl_width - stem, radius + inner_radius * KAPPA), (bowl_width - radius + inner_radius * KAPPA, bowl_height - stem), (bowl_width - radius, bowl_height - stem))
    inner.line((stem, bowl_height - stem))
    contours.append(anticlockwise(inner))

    # A: two legs joined at a flat top, a crossbar and the triangular counter above it.
    a = 18.0
    contours.append(clockwise(polygon([(a, 25), (a + 7.3, 0), (a + 11.7, 0), (a + 19, 25), (a + 14.5, 25),
                                       (a + 13.0, 19.5), (a + 6.0, 19.5), (a + 4.5, 25)])))
    contours.append(anticlockwise(polygon([(a + 7.145, 15.3), (a + 9.5, 6.67), (a + 11.855, 15.3)])))

    # V: the A's legs upside down, without a crossbar.
    v = 38.0
    contours.append(clockwise(polygon([(v, 0), (v + 4.5, 0), (v + 9.5, 18.33), (v + 14.5, 0), (v + 19, 0),
                                       (v + 11.7, 25), (v + 7.3, 25)])))

    # O: a ring, its sides a little heavier than its top and bottom.
    o = 59.0
    contours.append(clockwise(ellipse(o, 0, 18, 25)))
    contours.append(anticlockwise(ellipse(o + stem, 3.8, 18 - 2 * stem, 25 - 7.6)))
    return contours


# The two view icons share a 960-unit grid (y from -960 to 0): brackets in the corners of the
# square 120 … 840, their arms 240 long and 80 thick.
def corner_brackets(first):
    centre = (480, -480)
    contours = []
    for flip_x in (False, True):
        for flip_y in (False, True):
            c = first
            if flip_x:
                c = mirrored(c, cx=centre[0])
            if flip_y:
                c = mirrored(c, cy=centre[1])
            contours.append(clockwise(c))
    return contours


def standard_view_icon():
    # Enter full screen: each bracket's corner at the square's corner, opening inwards.
    return corner_brackets(polygon([(120, -840), (360, -840), (360, -760), (200, -760), (200, -600), (120, -600)]))


def full_view_icon():
    # Exit full screen: the brackets turned round, their corners towards the centre, their arms
    # reaching out to the square's sides.
    return corner_brackets(polygon([(120, -680), (280, -680), (280, -840), (360, -840), (360, -600), (120, -600)]))


ICONS = [
    # name, design bounds (x, y, width, height), drawing
    ("presetsIcon", (0, 0, 28, 20), presets_icon),
    ("autoPauseIcon", (0, 0, 123, 77), auto_pause_icon),
    ("rulerIcon", TALL_FRAME, ruler_icon),
    ("pianoIcon", TALL_FRAME, piano_icon),
    ("settingsPanelIcon", (0, 0, 18, 18), settings_panel_icon),
    ("freezeIcon", (0, 0, 42, 43), freeze_icon),
    ("exportIcon", (0, 0, 75, 75), export_icon),
    ("logoIcon", (0, 0, 77, 25), logo_icon),
    ("standardViewIcon", (120, -840, 720, 720), standard_view_icon),
    ("fullViewIcon", (120, -840, 720, 720), full_view_icon),
]


# ----------------------------------------------------------------------------------------------
# Placement and output.

def bounds(contours):
    # As juce::Path measures them: over ends and control points.
    points = [p for contour in contours for p in contour.points()]
    xs, ys = [p[0] for p in points], [p[1] for p in points]
    return min(xs), min(ys), max(xs), max(ys)


def placed(contours, target):
    """The drawing moved and scaled (each axis on its own) exactly onto the target bounds; the
    drawings are made close to their targets, so this only evens out rounding and stroke ends.
    """
    x0, y0, x1, y1 = bounds(contours)
    tx, ty, tw, th = target
    sx, sy = tw / (x1 - x0), th / (y1 - y0)
    assert abs(sx - 1) < 0.05 and abs(sy - 1) < 0.05, "drawing far from its design bounds"
    return [c.mapped(lambda p: (tx + (p[0] - x0) * sx, ty + (p[1] - y0) * sy)) for c in contours]


def to_stream(contours):
    data = bytearray(b"n")

    def add(command, *points):
        data.extend(command)
        for x, y in points:
            data.extend(struct.pack("<ff", x, y))

    for contour in contours:
        add(b"m", contour.start)
        for segment in contour.segments:
            add(segment[0].encode(), *segment[1:])
        data.extend(b"c")

    data.extend(b"e\0\0")
    return bytes(data)


def check(name, stream, target):
    """Reads the stream back as juce::Path::loadPathFromStream does and checks its bounds."""
    floats = {b"m": 2, b"l": 2, b"q": 4, b"b": 6, b"c": 0, b"n": 0, b"z": 0}
    position, xs, ys = 0, [], []
    while True:
        command = stream[position:position + 1]
        position += 1
        if command == b"e":
            break
        count = floats[command]
        values = struct.unpack_from("<%df" % count, stream, position)
        position += 4 * count
        xs.extend(values[0::2])
        ys.extend(values[1::2])
    assert stream[position:] == b"\0\0", name
    tx, ty, tw, th = target
    for got, wanted in ((min(xs), tx), (min(ys), ty), (max(xs), tx + tw), (max(ys), ty + th)):
        assert abs(got - wanted) < 1e-3 * max(tw, th), (name, got, wanted)


HEADER_START = """// Written by tools/generate_icons.py: change the drawings there and run it again.
"""


def write_sources(streams):
    header = [HEADER_START, "#pragma once\n\n#include <cstddef>\n\nnamespace mk::pavo::IconStreams\n{\n\n"]
    header.append("/** A stored icon: a JUCE path stream, \"n\" first, \"e\" and two zero bytes last. */\n")
    header.append("struct Stream\n{\n    const unsigned char* data;\n    std::size_t size;\n};\n\n")
    source = [HEADER_START, '#include "IconStreams.h"\n\nnamespace mk::pavo::IconStreams\n{\n\nnamespace\n{\n']

    for name, stream, target in streams:
        source.append("// %s: design bounds %g x %g at (%g, %g)\n" % (name, target[2], target[3], target[0], target[1]))
        source.append("const unsigned char %sData[] = {\n" % name)
        for start in range(0, len(stream), 16):
            source.append("    " + ", ".join("0x%02x" % b for b in stream[start:start + 16]) + ",\n")
        source.append("};\n\n")
        header.append("extern const Stream %s;\n" % name)

    source.append("} // namespace\n\n")
    for name, _, _ in streams:
        source.append("const Stream %s { %sData, sizeof (%sData) };\n" % (name, name, name))

    header.append("\n} // namespace mk::pavo::IconStreams\n")
    source.append("\n} // namespace mk::pavo::IconStreams\n")

    for file_name, parts in (("IconStreams.h", header), ("IconStreams.cpp", source)):
        with open(os.path.join(OUTPUT_FOLDER, file_name), "w") as out:
            out.write("".join(parts))


def main():
    streams = []
    for name, target, draw in ICONS:
        stream = to_stream(placed(draw(), target))
        check(name, stream, target)
        streams.append((name, stream, target))
        print("%-18s %5d bytes, %g x %g" % (name, len(stream), target[2], target[3]))
    write_sources(streams)


if __name__ == "__main__":
    main()
