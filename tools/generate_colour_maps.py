#!/usr/bin/python3
"""Generates pavo/analysis/ColourMapTables.cpp, the analyser's 46 stored colour tables.

The build never runs this: the generated file is ordinary source, kept in the repository. Rerun it
only to change a table, from the repository root, with Debian's Python (the Turbo data comes from
Debian's python3-matplotlib, nothing else is needed):

    apt-get install python3-matplotlib
    /usr/bin/python3 tools/generate_colour_maps.py

It writes the file and checks what it wrote: every given entry, and the lightness rule.

How each table is made:
- "cubehelix" .. "mako": the ten gradient stops, as given.
- "turbo": the published 256-entry Turbo map (matplotlib's data, rounded to 8 bits).
- "gray": 2560 entries through nine given samples. Red and green each follow a monotone cubic
  (Fritsch-Carlson) curve through their samples and are rounded; blue equals green and red is kept
  within one unit above green. So no channel ever decreases and the channels never differ by more
  than one unit.
- "amber" .. "voltage": 256 entries through five given entries (0, 64, 128, 192, 255). The path runs
  through CIELAB (D65): L*, a* and b* each follow a monotone cubic curve through the given entries,
  which keeps the ramp smooth, even in lightness steps, and free of overshoot. Colours outside the
  sRGB gamut lose chroma at constant L* and hue. After rounding to 8 bits, an entry whose L* would
  fall below its predecessor's is replaced by the nearest 8-bit colour (CIE76 distance) whose L*
  lies between its predecessor's and the next given entry's, so L* never decreases.
"""

import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))
OUTPUT = os.path.join(HERE, "..", "pavo", "analysis", "ColourMapTables.cpp")

# ----------------------------------------------------------------------------------------------
# The maps in index order, with what is given for each.

TEN_STOP_MAPS = [
    ("cubehelix", "#000000 #1A1834 #15454E #2B6F39 #747A32 #C1796F #D38FC5 #C2C1F2 #CEEBEF #FFFFFF"),
    ("viridis", "#440154 #472777 #3E4989 #30678D #25828E #1E9D88 #35B778 #6DCE58 #B5DD2B #FDE724"),
    ("plasma", "#0C0786 #45039E #7200A8 #9B179E #BC3685 #D7576B #EC7853 #FA9F3A #FCC926 #EFF821"),
    ("inferno", "#000003 #1A0B40 #4A0B6A #781C6D #A42C60 #CF4446 #ED6825 #FB9B06 #F7D13C #FCFEA4"),
    ("magma", "#000003 #170F3C #430F75 #711F81 #9E2E7E #CD3F70 #F0605D #FD9567 #FEC98D #FBFCBF"),
    ("cividis", "#00224D #11356F #3A486B #575D6D #6F7073 #898678 #A59B73 #C3B368 #E1CC54 #FDE737"),
    ("rocket", "#020419 #291535 #541D4E #831E5A #B31657 #DC2C45 #F05F43 #F5936A #F6C09F #FAEADC"),
    ("mako", "#0B0305 #27182E #3B2E5C #3F488E #36699F #338AA6 #38A9AC #55C9AC #A1DFB9 #DEF4E4"),
]

GRAY_SAMPLES = [
    (0, "#000000"), (320, "#1A1919"), (640, "#373737"), (960, "#545353"), (1280, "#717171"),
    (1600, "#909090"), (1920, "#B2B1B1"), (2240, "#D6D6D6"), (2559, "#FFFFFF"),
]
GRAY_SIZE = 2560

TURBO_GIVEN = {0: "#30123B", 64: "#28BCEB", 128: "#A4FC3C", 192: "#FB7E21", 255: "#7A0403"}

FIVE_ENTRY_POSITIONS = [0, 64, 128, 192, 255]
FIVE_ENTRY_MAPS = [
    ("amber", "#000000 #502528 #A64C27 #DD9622 #FBF357"),
    ("amethyst", "#000000 #472665 #745CE1 #9AB7D5 #FFFFFF"),
    ("apple", "#000000 #69051D #9F5F06 #8AC46D #FFFFFF"),
    ("arctic", "#000000 #2F3657 #3176C6 #8BBCD0 #FFFFFF"),
    ("bubblegum", "#072238 #532FA2 #AE2DC6 #E86EA4 #FCBDA6"),
    ("chroma", "#000000 #590274 #BA441E #7CC93C #FFFFFF"),
    ("cosmic", "#000000 #421A6C #4B56E5 #17B1D7 #5FFDD0"),
    ("dusk", "#000000 #113534 #6C5E27 #E06C41 #F1BFCA"),
    ("eclipse", "#000000 #0F3956 #567269 #BEA36A #FEF255"),
    ("ember", "#000000 #501A3E #BA0D34 #EC7801 #F1E13E"),
    ("emerald", "#000000 #23371D #2E772F #29B884 #77F7EE"),
    ("fall", "#24051D #7F1A3B #B86315 #C2BD5E #FFFFFF"),
    ("flamingo", "#000000 #5F1E0F #CD0C5A #E397C7 #FFFFFF"),
    ("freeze", "#000000 #382E69 #2572E0 #6FC2D6 #FFFFFF"),
    ("gem", "#410206 #79136F #884CE8 #56A5FC #44E9EE"),
    ("ghostlight", "#000000 #43265C #7B6566 #98B270 #FEF255"),
    ("gothic", "#000000 #3C2482 #AD31C5 #C8A3DC #FFFFFF"),
    ("horizon", "#0D340B #176668 #5A8FD1 #C3B9F4 #FFFFFF"),
    ("jungle", "#000000 #0D4224 #2C8706 #A4BC80 #FFFFFF"),
    ("lavender", "#000000 #47025F #3B5C92 #219F8B #77DB46"),
    ("lilac", "#000000 #1E2D6C #82537C #B2996D #92FB7A"),
    ("neon", "#A70C03 #C60EBE #838FFD #0CD5CA #8EFE15"),
    ("nuclear", "#000000 #27361F #36753B #2FBB43 #97FC1A"),
    ("ocean", "#1C0041 #254A7E #388B9C #90C7B6 #FFFFFF"),
    ("pepper", "#3E0517 #7F2109 #966507 #90A92A #2DF617"),
    ("rainforest", "#000000 #3A2090 #0E8474 #B8B91A #FFFFFF"),
    ("sapphire", "#000000 #2C304A #4E62B2 #76A6C7 #ADEDE8"),
    ("savanna", "#000000 #0B4039 #6E7821 #E3A15E #FFFFFF"),
    ("sepia", "#000000 #442A3F #905A5B #BFA180 #E4F4DA"),
    ("sunburst", "#000000 #601634 #CB270D #E0A360 #FFFFFF"),
    ("swamp", "#000000 #1C3C4E #178467 #95C07C #FFFFFF"),
    ("torch", "#000000 #2C2497 #A45087 #FF8F4F #FFFFFF"),
    ("toxic", "#000000 #202F62 #197569 #36BA38 #D9E691"),
    ("tree", "#000000 #472305 #5D642F #3FAC60 #37F611"),
    ("tropical", "#900EA5 #D2264F #CF8203 #7CD160 #44FCFC"),
    ("voltage", "#000000 #59145C #8252E5 #7BBBF7 #FFFFFF"),
]


def parse(colour):
    value = int(colour.lstrip("#"), 16)
    return ((value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF)


# ----------------------------------------------------------------------------------------------
# sRGB (D65) <-> CIELAB

RGB_TO_XYZ = [
    (0.4124564, 0.3575761, 0.1804375),
    (0.2126729, 0.7151522, 0.0721750),
    (0.0193339, 0.1191920, 0.9503041),
]
WHITE = (0.95047, 1.0, 1.08883)
EPSILON = (6.0 / 29.0) ** 3


def invert3(m):
    a, b, c = m[0]
    d, e, f = m[1]
    g, h, i = m[2]
    det = a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g)
    return [
        ((e * i - f * h) / det, (c * h - b * i) / det, (b * f - c * e) / det),
        ((f * g - d * i) / det, (a * i - c * g) / det, (c * d - a * f) / det),
        ((d * h - e * g) / det, (b * g - a * h) / det, (a * e - b * d) / det),
    ]


XYZ_TO_RGB = invert3(RGB_TO_XYZ)


def to_linear(c):
    return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4


def from_linear(c):
    return c * 12.92 if c <= 0.0031308 else 1.055 * c ** (1.0 / 2.4) - 0.055


def lab_f(t):
    return t ** (1.0 / 3.0) if t > EPSILON else t / (3.0 * (6.0 / 29.0) ** 2) + 4.0 / 29.0


def lab_f_inverse(t):
    return t ** 3 if t > 6.0 / 29.0 else 3.0 * (6.0 / 29.0) ** 2 * (t - 4.0 / 29.0)


def rgb8_to_lab(rgb):
    linear = [to_linear(c / 255.0) for c in rgb]
    x, y, z = (sum(row[k] * linear[k] for k in range(3)) for row in RGB_TO_XYZ)
    fx, fy, fz = lab_f(x / WHITE[0]), lab_f(y / WHITE[1]), lab_f(z / WHITE[2])
    return (116.0 * fy - 16.0, 500.0 * (fx - fy), 200.0 * (fy - fz))


def lightness(rgb):
    return rgb8_to_lab(rgb)[0]


def lab_to_unit_rgb(lab):
    """sRGB in 0..1 (possibly outside it)."""
    fy = (lab[0] + 16.0) / 116.0
    fx, fz = fy + lab[1] / 500.0, fy - lab[2] / 200.0
    xyz = (lab_f_inverse(fx) * WHITE[0], lab_f_inverse(fy) * WHITE[1], lab_f_inverse(fz) * WHITE[2])
    linear = [sum(row[k] * xyz[k] for k in range(3)) for row in XYZ_TO_RGB]
    return [from_linear(c) if c >= 0.0 else -from_linear(-c) for c in linear]


def in_gamut(rgb, tolerance=1e-9):
    return all(-tolerance <= c <= 1.0 + tolerance for c in rgb)


def lab_to_rgb8_in_gamut(lab):
    """Keeps L* and hue; reduces chroma until the colour fits the sRGB cube."""
    if not in_gamut(lab_to_unit_rgb(lab)):
        low, high = 0.0, 1.0
        for _ in range(60):
            middle = 0.5 * (low + high)
            if in_gamut(lab_to_unit_rgb((lab[0], lab[1] * middle, lab[2] * middle))):
                low = middle
            else:
                high = middle
        lab = (lab[0], lab[1] * low, lab[2] * low)
    return tuple(min(255, max(0, round(c * 255.0))) for c in lab_to_unit_rgb(lab))


def distance(lab1, lab2):
    return math.sqrt(sum((p - q) ** 2 for p, q in zip(lab1, lab2)))


# ----------------------------------------------------------------------------------------------
# Monotone cubic interpolation (Fritsch-Carlson, with the three-point end slopes)

def pchip(xs, ys):
    n = len(xs)
    h = [xs[k + 1] - xs[k] for k in range(n - 1)]
    delta = [(ys[k + 1] - ys[k]) / h[k] for k in range(n - 1)]
    d = [0.0] * n

    for k in range(1, n - 1):
        if delta[k - 1] * delta[k] > 0.0:
            w1, w2 = 2.0 * h[k] + h[k - 1], h[k] + 2.0 * h[k - 1]
            d[k] = (w1 + w2) / (w1 / delta[k - 1] + w2 / delta[k])

    def end_slope(h0, h1, d0, d1):
        slope = ((2.0 * h0 + h1) * d0 - h0 * d1) / (h0 + h1)
        if slope * d0 <= 0.0:
            return 0.0
        if d0 * d1 <= 0.0 and abs(slope) > abs(3.0 * d0):
            return 3.0 * d0
        return slope

    if n == 2:
        d[0] = d[1] = delta[0]
    else:
        d[0] = end_slope(h[0], h[1], delta[0], delta[1])
        d[-1] = end_slope(h[-1], h[-2], delta[-1], delta[-2])

    def evaluate(x):
        k = max(0, min(n - 2, next((j for j in range(n - 1) if x <= xs[j + 1]), n - 2)))
        t = (x - xs[k]) / h[k]
        t2, t3 = t * t, t * t * t
        return ((2 * t3 - 3 * t2 + 1) * ys[k] + (t3 - 2 * t2 + t) * h[k] * d[k]
                + (-2 * t3 + 3 * t2) * ys[k + 1] + (t3 - t2) * h[k] * d[k + 1])

    return evaluate


# ----------------------------------------------------------------------------------------------
# The tables

def make_gray():
    positions = [p for p, _ in GRAY_SAMPLES]
    samples = [parse(c) for _, c in GRAY_SAMPLES]
    red = pchip(positions, [float(s[0]) for s in samples])
    green = pchip(positions, [float(s[1]) for s in samples])
    table = []
    for k in range(GRAY_SIZE):
        g = min(255, max(0, round(green(k))))
        r = min(g + 1, max(g, round(red(k))))
        table.append((r, g, g))
    return table


def make_turbo():
    from matplotlib._cm_listed import _turbo_data  # pylint: disable=import-outside-toplevel
    return [tuple(round(c * 255.0) for c in entry) for entry in _turbo_data]


def make_five_entry_map(colours):
    given = [parse(c) for c in colours.split()]
    given_lab = [rgb8_to_lab(c) for c in given]
    curves = [pchip(FIVE_ENTRY_POSITIONS, [lab[channel] for lab in given_lab]) for channel in range(3)]

    table = []
    for k in range(256):
        if k in FIVE_ENTRY_POSITIONS:
            table.append(given[FIVE_ENTRY_POSITIONS.index(k)])
            continue

        target = tuple(curve(k) for curve in curves)
        candidate = lab_to_rgb8_in_gamut(target)
        previous_lightness = lightness(table[-1])
        next_given = next(p for p in FIVE_ENTRY_POSITIONS if p > k)
        ceiling = given_lab[FIVE_ENTRY_POSITIONS.index(next_given)][0]

        if not previous_lightness <= lightness(candidate) <= ceiling:
            candidate = nearest_with_lightness(target, candidate, previous_lightness, ceiling)

        table.append(candidate)
    return table


def nearest_with_lightness(target, around, low, high):
    best, best_distance = None, math.inf
    for radius in range(1, 8):
        for dr in range(-radius, radius + 1):
            for dg in range(-radius, radius + 1):
                for db in range(-radius, radius + 1):
                    rgb = (around[0] + dr, around[1] + dg, around[2] + db)
                    if not all(0 <= c <= 255 for c in rgb):
                        continue
                    lab = rgb8_to_lab(rgb)
                    if low <= lab[0] <= high and distance(lab, target) < best_distance:
                        best, best_distance = rgb, distance(lab, target)
        if best is not None:
            return best
    raise RuntimeError("no 8-bit colour keeps the lightness rising near %s" % (around,))


def build_all():
    maps = [("gray", make_gray())]
    maps += [(name, [parse(c) for c in stops.split()]) for name, stops in TEN_STOP_MAPS]
    maps.append(("turbo", make_turbo()))
    maps += [(name, make_five_entry_map(colours)) for name, colours in FIVE_ENTRY_MAPS]
    return maps


# ----------------------------------------------------------------------------------------------
# Checks of what is written

def check(maps):
    names = [name for name, _ in maps]
    assert len(maps) == 46 and names[0] == "gray" and names[9] == "turbo" and names[-1] == "voltage"

    gray = maps[0][1]
    assert len(gray) == GRAY_SIZE
    for position, colour in GRAY_SAMPLES:
        assert gray[position] == parse(colour), (position, gray[position])
    for k in range(1, GRAY_SIZE):
        assert all(gray[k][c] >= gray[k - 1][c] for c in range(3)), k
    assert all(max(entry) - min(entry) <= 1 for entry in gray)

    turbo = maps[9][1]
    assert len(turbo) == 256
    for position, colour in TURBO_GIVEN.items():
        assert turbo[position] == parse(colour), (position, turbo[position])

    for index, (name, colours) in enumerate(FIVE_ENTRY_MAPS, start=10):
        table = maps[index][1]
        assert maps[index][0] == name and len(table) == 256
        for position, colour in zip(FIVE_ENTRY_POSITIONS, colours.split()):
            assert table[position] == parse(colour), (name, position)

    for index, (name, table) in enumerate(maps):
        if name in ("gray",) or index >= 10:
            for k in range(1, len(table)):
                assert lightness(table[k]) >= lightness(table[k - 1]), (name, k)


# ----------------------------------------------------------------------------------------------
# Output

HEADER = """\
// Generated by tools/generate_colour_maps.py; edit the generator, not this file, and rerun it
// (the generator says how).

#include "ColourMapTables.h"

namespace mk::pavo::colourMapTables
{

namespace
{
"""


def write(maps):
    lines = [HEADER]
    for name, table in maps:
        lines.append("// %s: %d entries\n" % (name, len(table)))
        lines.append("constexpr std::uint32_t %s[] {\n" % identifier(name))
        for start in range(0, len(table), 8):
            row = table[start:start + 8]
            lines.append("    " + " ".join("0x%02X%02X%02Xu," % entry for entry in row) + "\n")
        lines.append("};\n\n")
    lines.append("} // namespace\n\n")

    lines.append("const std::array<const char*, numMaps> names {\n")
    for name, _ in maps:
        lines.append("    \"%s\",\n" % name)
    lines.append("};\n\n")

    lines.append("const std::array<std::span<const std::uint32_t>, numMaps> tables {\n")
    for name, _ in maps:
        lines.append("    std::span<const std::uint32_t> { %s },\n" % identifier(name))
    lines.append("};\n\n")
    lines.append("} // namespace mk::pavo::colourMapTables\n")

    with open(OUTPUT, "w", encoding="utf-8") as output:
        output.write("".join(lines))


def identifier(name):
    return name + "Table"


if __name__ == "__main__":
    all_maps = build_all()
    check(all_maps)
    write(all_maps)
    print("wrote %s (%d maps)" % (os.path.normpath(OUTPUT), len(all_maps)))
