#!/usr/bin/env python3
"""Draw Virelta's pictures and write them as 16-colour PNG files.

What it draws:
  frame_<tone>.png   186 x 52 bevelled window plates (silver, black, red,
                     green, blue, yellow) with seats for the text panel and
                     the two lamps, and a tick scale under the panel
  lamp_lit.png       15 x 32 lamp, red bar in a grey bezel
  lamp_unlit.png     15 x 32 lamp, dull grey bar in the same bezel
  icon<N>.png        stopwatch icon at 16, 20, 24, 32, 40, 48, 64, 128 and
                     256 px (20, 24 and 40 for the Windows icon only),
                     transparent background
  about_silver.png   430 x 186 bevelled plate for the about box

Every file is palette-indexed at 4 bits per pixel, so it cannot hold more
than 16 colours.  Only the standard library is used and the output is the
same, byte for byte, on every run.

Run:
  python3 scripts/make_pictures.py [OUTPUT_FOLDER]

OUTPUT_FOLDER defaults to the repository's resources/ folder.
"""

import math
import os
import struct
import sys
import zlib


# ---------------------------------------------------------------------------
# PNG output

def _chunk(kind, data):
    body = kind + data
    return (struct.pack(">I", len(data)) + body
            + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF))


def write_png(path, width, height, pixels, palette, alphas=None):
    """Write row-major palette indices as a colour type 3, depth 4 PNG.

    palette holds (r, g, b) tuples, at most 16; alphas, when given, holds the
    opacity of the first len(alphas) entries (the tRNS chunk).
    """
    if not 1 <= len(palette) <= 16:
        raise ValueError("a 4-bit picture holds 1 to 16 colours")
    if len(pixels) != width * height:
        raise ValueError("pixel count does not match the size")
    if max(pixels) >= len(palette):
        raise ValueError("pixel index outside the palette")
    raw = bytearray()
    for y in range(height):
        raw.append(0)  # filter type None; zlib does well on flat art
        row = pixels[y * width:(y + 1) * width]
        for x in range(0, width, 2):
            hi = row[x]
            lo = row[x + 1] if x + 1 < width else 0
            raw.append((hi << 4) | lo)
    png = b"\x89PNG\r\n\x1a\n"
    # 4 bits per pixel, colour type 3 (palette), no interlace.
    ihdr = struct.pack(">IIBBBBB", width, height, 4, 3, 0, 0, 0)
    png += _chunk(b"IHDR", ihdr)
    png += _chunk(b"PLTE", b"".join(bytes(c) for c in palette))
    if alphas:
        png += _chunk(b"tRNS", bytes(alphas))
    png += _chunk(b"IDAT", zlib.compress(bytes(raw), 9))
    png += _chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def rgb(hex_colour):
    v = int(hex_colour.lstrip("#"), 16)
    return (v >> 16) & 255, (v >> 8) & 255, v & 255


# ---------------------------------------------------------------------------
# Indexed canvas for the plates and lamps: hard 1-px edges only

class Canvas:
    def __init__(self, width, height, fill=0):
        self.width = width
        self.height = height
        self.pixels = [fill] * (width * height)

    def put(self, x, y, c):
        if 0 <= x < self.width and 0 <= y < self.height:
            self.pixels[y * self.width + x] = c

    def hline(self, x0, x1, y, c):
        for x in range(x0, x1 + 1):
            self.put(x, y, c)

    def vline(self, x, y0, y1, c):
        for y in range(y0, y1 + 1):
            self.put(x, y, c)

    def rect(self, x, y, w, h, c):
        for yy in range(y, y + h):
            self.hline(x, x + w - 1, yy, c)

    def bevel(self, x, y, w, h, rings):
        """Raised bevel; rings run outside-in as (top-left, bottom-right).

        The bottom-right colour owns the top-right and bottom-left corner
        pixels, which gives the usual mitred look of a lit-from-top-left edge.
        """
        x1, y1 = x + w - 1, y + h - 1
        for d, (light, dark) in enumerate(rings):
            self.hline(x + d, x1 - d - 1, y + d, light)
            self.vline(x + d, y + d, y1 - d - 1, light)
            self.hline(x + d, x1 - d, y1 - d, dark)
            self.vline(x1 - d, y + d, y1 - d, dark)

    def seat(self, x, y, w, h, dark, light, left=True):
        """1-px sunken outline just outside the rect, so a control sits in it.

        left=False leaves out the left line, for a control that abuts the
        one before it and would otherwise cut into that one's seat.
        """
        self.hline(x - 1, x + w - 1, y - 1, dark)
        if left:
            self.vline(x - 1, y - 1, y + h - 1, dark)
        self.hline(x - 1, x + w, y + h, light)
        self.vline(x + w, y - 1, y + h, light)

    def save(self, path, palette):
        write_png(path, self.width, self.height, self.pixels, palette)


# ---------------------------------------------------------------------------
# Window frame plates

FRAME_W, FRAME_H = 186, 52

# Where the window puts its controls (x, y, w, h).  The plate draws a seat
# one pixel outside each of these and keeps its ticks clear of them.
PANEL_RECT = (25, 9, 134, 31)
LEFT_LAMP_RECT = (9, 9, 15, 32)
RIGHT_LAMP_RECT = (159, 9, 15, 32)

# The scale is centred under the panel so both ends land on a tick.
TICK_CENTRE_X = PANEL_RECT[0] + PANEL_RECT[2] // 2  # 92
TICK_STEP = 6
TICK_LONG_EVERY = 5  # a long mark every 30 px
TICK_COUNT_EACH_SIDE = 11  # 92 - 66 = 26 .. 92 + 66 = 158
TICK_TOP = 44
TICK_SHORT_LEN = 3
TICK_LONG_LEN = 5

# Palette slots shared by every frame tone.
(F_FACE, F_HILITE, F_LIGHT, F_SHADOW, F_DARK,
 F_SEAT_DARK, F_SEAT_LIGHT, F_TICK, F_TICK_EDGE) = range(9)

# face, outer highlight, inner light, inner shadow, outer dark,
# seat dark, seat light, tick, tick edge (the lit side of an engraved mark)
FRAME_TONES = {
    "silver": ("#C0C0C0", "#FFFFFF", "#E0E0E0", "#808080", "#404040",
               "#808080", "#F4F4F4", "#5A5A5A", "#EAEAEA"),
    "black":  ("#202020", "#7A7A7A", "#4A4A4A", "#121212", "#000000",
               "#000000", "#4E4E4E", "#9C9C9C", "#000000"),
    "red":    ("#B8322A", "#FFA69C", "#E0685E", "#7C1812", "#3C0806",
               "#5E100C", "#E88A80", "#5E100C", "#DC6A60"),
    "green":  ("#3E9A4C", "#B4EABA", "#72C47E", "#1E5C28", "#0A2C10",
               "#174A1F", "#98DAA0", "#174A1F", "#7ACB85"),
    "blue":   ("#3A68BC", "#B0CBF6", "#6E94DC", "#1C3A7A", "#0A1838",
               "#14306A", "#98B8EE", "#14306A", "#7EA2E2"),
    "yellow": ("#E2C234", "#FFF6B8", "#F2DC70", "#9C7C10", "#4A3A04",
               "#86680C", "#FFF0A0", "#7A5E08", "#FFEE9A"),
}


def draw_frame(tone):
    cv = Canvas(FRAME_W, FRAME_H, F_FACE)
    cv.bevel(0, 0, FRAME_W, FRAME_H,
             [(F_LIGHT, F_DARK), (F_HILITE, F_SHADOW)])
    # The panel's seat goes first so the left lamp's light edge takes the
    # one-pixel gap between them; the right lamp touches the panel directly.
    cv.seat(*PANEL_RECT, dark=F_SEAT_DARK, light=F_SEAT_LIGHT)
    cv.seat(*LEFT_LAMP_RECT, dark=F_SEAT_DARK, light=F_SEAT_LIGHT)
    cv.seat(*RIGHT_LAMP_RECT, dark=F_SEAT_DARK, light=F_SEAT_LIGHT,
            left=False)
    for i in range(-TICK_COUNT_EACH_SIDE, TICK_COUNT_EACH_SIDE + 1):
        x = TICK_CENTRE_X + i * TICK_STEP
        length = TICK_LONG_LEN if i % TICK_LONG_EVERY == 0 else TICK_SHORT_LEN
        cv.vline(x, TICK_TOP, TICK_TOP + length - 1, F_TICK)
        # A lit pixel beside each mark reads as engraved rather than printed.
        cv.vline(x + 1, TICK_TOP, TICK_TOP + length - 1, F_TICK_EDGE)
    return cv, [rgb(c) for c in FRAME_TONES[tone]]


# ---------------------------------------------------------------------------
# Lamps

LAMP_W, LAMP_H = 15, 32

(L_OUTLINE, L_HILITE, L_BEZEL_SHADOW, L_BEZEL, L_SEAT_DARK, L_SEAT_LIGHT,
 L_BAR_EDGE, L_BAR_SHINE, L_BAR, L_BAR_DEEP, L_BAR_GLINT) = range(11)

LAMP_BEZEL = ("#202020", "#FFFFFF", "#808080", "#C0C0C0", "#606060", "#E8E8E8")
# bar edge, highlight stripe, body, shaded side, top glint
LAMP_BARS = {
    "lit":   ("#A01008", "#FFA090", "#F42818", "#C81810", "#FFD8D0"),
    "unlit": ("#5C5C5C", "#A4A4A4", "#808080", "#6C6C6C", "#B8B8B8"),
}


def draw_lamp(state):
    cv = Canvas(LAMP_W, LAMP_H, L_BEZEL)
    cv.bevel(0, 0, LAMP_W, LAMP_H,
             [(L_OUTLINE, L_OUTLINE), (L_HILITE, L_BEZEL_SHADOW)])
    # The bar sits in a sunken well: rect x 4..10, y 4..27.
    bx, by, bw, bh = 4, 4, LAMP_W - 8, LAMP_H - 8
    cv.seat(bx, by, bw, bh, dark=L_SEAT_DARK, light=L_SEAT_LIGHT)
    # Flat columns, lit from the left like the rest of the plate.
    columns = [L_BAR_EDGE, L_BAR_SHINE, L_BAR, L_BAR, L_BAR, L_BAR_DEEP,
               L_BAR_EDGE]
    for i, c in enumerate(columns):
        cv.vline(bx + i, by, by + bh - 1, c)
    cv.vline(bx + 1, by + 1, by + 3, L_BAR_GLINT)
    palette = [rgb(c) for c in LAMP_BEZEL + LAMP_BARS[state]]
    return cv, palette


# ---------------------------------------------------------------------------
# About-box plate

ABOUT_W, ABOUT_H = 430, 186
ABOUT_GROOVE_INSET = 7

(A_FACE, A_HILITE, A_LIGHT, A_SOFT, A_SHADOW, A_MID, A_DARK) = range(7)
ABOUT_PALETTE = ("#C0C0C0", "#FFFFFF", "#ECECEC", "#D8D8D8",
                 "#808080", "#A0A0A0", "#404040")


def draw_about():
    cv = Canvas(ABOUT_W, ABOUT_H, A_FACE)
    cv.bevel(0, 0, ABOUT_W, ABOUT_H,
             [(A_LIGHT, A_DARK), (A_HILITE, A_SHADOW), (A_SOFT, A_MID)])
    # Etched groove: dark line then light line, offset by one pixel.
    g = ABOUT_GROOVE_INSET
    w, h = ABOUT_W - 2 * g, ABOUT_H - 2 * g
    x1, y1 = g + w - 1, g + h - 1
    cv.hline(g, x1 - 1, g, A_SHADOW)
    cv.vline(g, g, y1 - 1, A_SHADOW)
    cv.hline(g + 1, x1 - 1, g + 1, A_HILITE)
    cv.vline(g + 1, g + 1, y1 - 1, A_HILITE)
    cv.hline(g, x1, y1, A_HILITE)
    cv.vline(x1, g, y1, A_HILITE)
    cv.hline(g + 1, x1 - 1, y1 - 1, A_SHADOW)
    cv.vline(x1 - 1, g + 1, y1 - 1, A_SHADOW)
    return cv, [rgb(c) for c in ABOUT_PALETTE]


# ---------------------------------------------------------------------------
# Stopwatch icon.  The geometry is vector shapes given as signed distance
# functions; pixels well inside or outside a shape take the centre sample and
# pixels near an edge are supersampled.  The RGBA result is then mapped to a
# fixed palette of 15 entries.

def sd_disc(px, py, cx, cy, r):
    return math.hypot(px - cx, py - cy) - r


def sd_segment(px, py, ax, ay, bx, by, half_width):
    dx, dy = bx - ax, by - ay
    t = ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)
    t = max(0.0, min(1.0, t))
    return math.hypot(px - ax - t * dx, py - ay - t * dy) - half_width


def sd_box(px, py, cx, cy, hw, hh, radius=0.0, angle=0.0):
    """Rounded box centred on (cx, cy), turned clockwise by angle (radians)."""
    x, y = px - cx, py - cy
    if angle:
        c, s = math.cos(angle), math.sin(angle)
        x, y = c * x + s * y, -s * x + c * y
    qx = abs(x) - hw + radius
    qy = abs(y) - hh + radius
    outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
    return outside + min(max(qx, qy), 0.0) - radius


ICON_COLOURS = [
    (0, 0, 0, 0),            # transparent background
    (34, 38, 44, 90),        # soft outer edge
    (34, 38, 44, 190),       # firmer outer edge
    (34, 38, 44, 255),       # rim, ticks and hour hand
    (78, 86, 96, 255),       # case metal, shade
    (128, 137, 148, 255),    # case metal
    (186, 194, 203, 255),    # case metal, lit
    (232, 236, 240, 255),    # metal glint
    (255, 255, 255, 255),    # dial
    (222, 227, 234, 255),    # dial shade
    (160, 166, 174, 255),    # dark on white, blended
    (98, 104, 112, 255),     # dark on white, mostly dark
    (218, 38, 28, 255),      # second hand
    (240, 160, 152, 255),    # red on white, blended
    (130, 36, 30, 255),      # red on dark, blended
]
I_DARK, I_SHADE, I_METAL, I_LIT, I_GLINT, I_DIAL, I_DIAL_SHADE, I_RED = (
    3, 4, 5, 6, 7, 8, 9, 12)


def _half(v):
    """Round a half-size to n + 0.5 so an edge pair lands on pixel edges
    around a pixel-centred axis."""
    return math.floor(v) + 0.5


def icon_shapes(size):
    """Shapes for one icon size, back to front, in pixel units, and the
    index from which shapes get hard edges (None for none).

    The layout scales with the size.  At 32 px and below the centre sits on
    a pixel centre and widths are whole pixels, so the rim, crown and the
    upright second hand come out as solid 1-px lines.
    """
    s = float(size)
    snap = size <= 32
    tiny = size <= 16
    # 20 and 24 px: room for the ring but not for twelve ticks.
    small = not tiny and size <= 24
    col = ICON_COLOURS

    cx = s / 2 - (0.5 if snap else 0.0)
    R = _half(s * 0.41) if snap else s * 0.41
    cy = s - 1.0 - R
    outline = 1.0 if snap else s * 0.028
    ring = 0.0 if tiny else (1.0 if small else (2.0 if snap else s * 0.055))
    inner_line = 0.0 if tiny else (1.0 if snap else s * 0.014)
    r_face = R - outline - ring - inner_line
    case_top = cy - R

    def metal(px, py):
        # Lit from the top-left, matching the plates.
        t = ((px - cx) + (py - cy)) / (2.0 * R)
        if t < -0.56 and not snap:
            return col[I_GLINT]
        if t < -0.32:
            return col[I_LIT]
        if t < 0.22:
            return col[I_METAL]
        return col[I_SHADE]

    def outlined_box(bx, by, hw, hh, radius=0.0, angle=0.0):
        return [
            (lambda px, py: sd_box(px, py, bx, by, hw, hh, radius, angle),
             col[I_DARK]),
            (lambda px, py: sd_box(px, py, bx, by, hw - outline,
                                   hh - outline, max(0.0, radius - outline),
                                   angle), metal),
        ]

    shapes = []

    # Crown: a cap on a short stem above the case.
    cap_hw = _half(s * 0.14) if snap else s * 0.14
    cap_top = 0.0 if snap else s * 0.02
    cap_h = 3.0 if snap else s * 0.09
    stem_hw = _half(s * 0.075) if snap else s * 0.075
    stem_top = cap_top + cap_h - outline
    stem_bot = case_top + outline + 1.0
    if stem_bot > stem_top:
        shapes += outlined_box(cx, (stem_top + stem_bot) / 2, stem_hw,
                               (stem_bot - stem_top) / 2)
    shapes += outlined_box(cx, cap_top + cap_h / 2, cap_hw, cap_h / 2,
                           radius=0.0 if snap else s * 0.02)

    # Side pusher, turned 45 degrees to the right of the crown.
    if not tiny:
        a = math.radians(45)
        reach = R + (1.0 if snap else s * 0.035)
        phw = 2.0 if snap else s * 0.055
        phh = 1.5 if snap else s * 0.045
        shapes += outlined_box(cx + math.sin(a) * reach,
                               cy - math.cos(a) * reach, phw, phh,
                               radius=0.0 if snap else s * 0.015, angle=a)

    # Case: dark rim, metal ring, dark inner line, dial.
    shapes.append((lambda px, py: sd_disc(px, py, cx, cy, R), col[I_DARK]))
    if ring:
        shapes.append((lambda px, py: sd_disc(px, py, cx, cy, R - outline),
                       metal))
    if inner_line:
        shapes.append((lambda px, py: sd_disc(px, py, cx, cy,
                                              r_face + inner_line),
                       col[I_DARK]))
    shapes.append((lambda px, py: sd_disc(px, py, cx, cy, r_face),
                   col[I_DIAL]))
    if not snap:
        # A faint crescent inside the top-left of the dial reads as depth.
        off = s * 0.03
        shapes.append((lambda px, py: max(
            sd_disc(px, py, cx, cy, r_face),
            -sd_disc(px, py, cx + off, cy + off, r_face)), col[I_DIAL_SHADE]))

    # Ticks and hands are thin; at the small sizes they are drawn with hard
    # edges, since a blended 1-px line just turns into a grey smudge.
    hard_from = len(shapes) if snap else None

    # Ticks: (angle in degrees, half width, inner radius, outer radius).
    if tiny:
        ticks = [(i * 90, 0.5, r_face - 1.5, r_face - 0.5) for i in range(4)]
    elif small:
        ticks = [(i * 90, 0.5, r_face - 2.5, r_face - 0.5) for i in range(4)]
    elif snap:
        ticks = [(i * 30, 0.5, r_face - (3.0 if i % 3 == 0 else 1.6),
                  r_face - 1.0) for i in range(12)]
    else:
        tick_w = s * 0.012
        # Whole-pixel half widths keep the upright and level marks crisp
        # either side of the pixel-edge centre.
        quarter_w = max(1.0, round(s * 0.02))
        ticks = []
        for i in range(12):
            quarter = i % 3 == 0
            ticks.append((i * 30, quarter_w if quarter else tick_w * 1.1,
                          r_face * (0.72 if quarter else 0.8),
                          r_face * 0.9))
        if size >= 128:
            ticks += [(i * 6, tick_w * 0.5, r_face * 0.84, r_face * 0.9)
                      for i in range(60) if i % 5]
    for deg, hw, r0, r1 in ticks:
        a = math.radians(deg)
        sx, sy = math.sin(a), -math.cos(a)
        shapes.append((lambda px, py, sx=sx, sy=sy, hw=hw, r0=r0, r1=r1:
                       sd_segment(px, py, cx + sx * r0, cy + sy * r0,
                                  cx + sx * r1, cy + sy * r1, hw),
                       col[I_DARK]))

    # Hands: a dark hand toward half past one, the red second hand upright
    # with a short tail.
    a = math.radians(45)
    hand_w = 0.5 if tiny else (0.7 if snap else s * 0.026)
    hand_len = r_face * (0.62 if snap else 0.56)
    shapes.append((lambda px, py: sd_segment(
        px, py, cx, cy, cx + math.sin(a) * hand_len,
        cy - math.cos(a) * hand_len, hand_w), col[I_DARK]))
    sec_w = 0.5 if snap else max(1.0, round(s * 0.012))
    sec_len = r_face - (1.5 if tiny else (2.0 if snap else r_face * 0.14))
    tail = 0.0 if tiny or small else (2.0 if snap else r_face * 0.22)
    second_hand = (lambda px, py: sd_segment(
        px, py, cx, cy + tail, cx, cy - sec_len, sec_w), col[I_RED])
    if tiny:
        shapes.append(second_hand)
    elif snap:
        # Too small for a red cap on the hub, so the red hand runs over it.
        shapes.append((lambda px, py: sd_disc(px, py, cx, cy, 1.5),
                       col[I_DARK]))
        shapes.append(second_hand)
    else:
        hub = s * 0.045
        shapes.append(second_hand)
        shapes.append((lambda px, py: sd_disc(px, py, cx, cy, hub),
                       col[I_DARK]))
        shapes.append((lambda px, py: sd_disc(px, py, cx, cy, hub * 0.45),
                       col[I_RED]))
    return shapes, hard_from


def _over(dst, src, cover):
    """Source-over compositing with straight alpha, values 0..255."""
    sa = src[3] / 255.0 * cover
    da = dst[3] / 255.0
    oa = sa + da * (1.0 - sa)
    if oa <= 0.0:
        return (0.0, 0.0, 0.0, 0.0)
    out = [(src[i] * sa + dst[i] * da * (1.0 - sa)) / oa for i in range(3)]
    return (out[0], out[1], out[2], oa * 255.0)


def _nearest(colour, palette):
    r, g, b, a = colour
    best, best_d = 0, None
    for i, (pr, pg, pb, pa) in enumerate(palette):
        # Compare premultiplied colour so faint pixels match by opacity.
        d = (((r * a - pr * pa) / 255.0) ** 2
             + ((g * a - pg * pa) / 255.0) ** 2
             + ((b * a - pb * pa) / 255.0) ** 2
             + 2.0 * (a - pa) ** 2)
        if best_d is None or d < best_d:
            best, best_d = i, d
    return best


SUPERSAMPLE = 6
_SUB = [(i + 0.5) / SUPERSAMPLE - 0.5 for i in range(SUPERSAMPLE)]


def _coverage(sdf, px, py):
    d = sdf(px, py)
    # A pixel's corners are 0.71 px from its centre; beyond that margin the
    # distance alone settles it.
    if d <= -0.75:
        return 1.0
    if d >= 0.75:
        return 0.0
    hits = 0
    for oy in _SUB:
        for ox in _SUB:
            if sdf(px + ox, py + oy) < 0.0:
                hits += 1
    return hits / float(SUPERSAMPLE * SUPERSAMPLE)


def draw_icon(size):
    shapes, hard_from = icon_shapes(size)
    pixels = []
    for y in range(size):
        for x in range(size):
            px, py = x + 0.5, y + 0.5
            colour = (0.0, 0.0, 0.0, 0.0)
            for i, (sdf, fill) in enumerate(shapes):
                cover = _coverage(sdf, px, py)
                if hard_from is not None and i >= hard_from:
                    cover = 1.0 if cover >= 0.5 else 0.0
                if cover > 0.0:
                    src = fill(px, py) if callable(fill) else fill
                    colour = _over(colour, src, cover)
            pixels.append(_nearest(colour, ICON_COLOURS))
    palette = [c[:3] for c in ICON_COLOURS]
    alphas = [c[3] for c in ICON_COLOURS]
    return pixels, palette, alphas


# ---------------------------------------------------------------------------

ICON_SIZES = (16, 20, 24, 32, 40, 48, 64, 128, 256)


def main(argv):
    if len(argv) > 2:
        sys.stderr.write("usage: make_pictures.py [OUTPUT_FOLDER]\n")
        return 2
    here = os.path.dirname(os.path.abspath(__file__))
    out = argv[1] if len(argv) == 2 else os.path.join(here, "..", "resources")
    os.makedirs(out, exist_ok=True)

    for tone in FRAME_TONES:
        cv, palette = draw_frame(tone)
        cv.save(os.path.join(out, "frame_%s.png" % tone), palette)
    for state in LAMP_BARS:
        cv, palette = draw_lamp(state)
        cv.save(os.path.join(out, "lamp_%s.png" % state), palette)
    cv, palette = draw_about()
    cv.save(os.path.join(out, "about_silver.png"), palette)
    for size in ICON_SIZES:
        pixels, palette, alphas = draw_icon(size)
        write_png(os.path.join(out, "icon%d.png" % size), size, size, pixels,
                  palette, alphas)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
