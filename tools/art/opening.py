"""The opening picture: a 288x192 title card, cut by the build into 9x3 tiles.

A night stadium under the floodlights, the series line across the top, the
game's name in big letters with the volume badge, and the athlete side-stepping
over the three floor lines with two afterimages behind him.
"""

import random

from canvas import (Canvas, BLACK, NAVY, BROWN, PURPLE, FIELD, CYAN, YELLOW, SKIN,
                    GREY, BLUE, ORANGE, SILVER, MINT, INK, TAN, WHITE)
import athlete

WIDTH, HEIGHT = 288, 192
UNIFONT = "/usr/share/unifont/unifont.hex"
LOGO_FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans-BoldOblique.ttf"

BAYER = [[0, 8, 2, 10], [12, 4, 14, 6], [3, 11, 1, 9], [15, 7, 13, 5]]

WALL_TOP = 134      # the advertising wall along the field
FLOOR_TOP = 143     # the field begins
SOLE = 183          # the athlete's soles


def dither(x, y, t):
    """True where a mix of t (0..1) of the second colour shows."""
    return t * 16 > BAYER[y % 4][x % 4] + 0.5


def unifont_glyphs(text):
    wanted = {ord(ch) for ch in text}
    glyphs = {}
    with open(UNIFONT) as f:
        for line in f:
            code, bits = line.strip().split(":")
            if int(code, 16) in wanted and len(bits) == 32:
                glyphs[chr(int(code, 16))] = [int(bits[i:i + 2], 16) for i in range(0, 32, 2)]
    return glyphs


def text_mask(text, spacing=1, bold=True):
    """Unifont 8x16 letters, emboldened by one pixel, as a set of (x, y)."""
    glyphs = unifont_glyphs(text)
    mask = set()
    x0 = 0
    for ch in text:
        rows = glyphs[ch]
        for y, bits in enumerate(rows):
            for x in range(8):
                if bits & (0x80 >> x):
                    mask.add((x0 + x, y))
                    if bold:
                        mask.add((x0 + x + 1, y))
        x0 += 8 + spacing + (1 if bold else 0)
    return mask


def font_mask(text, size):
    from PIL import Image, ImageDraw, ImageFont
    font = ImageFont.truetype(LOGO_FONT, size)
    img = Image.new("1", (size * len(text), size * 2), 0)
    d = ImageDraw.Draw(img)
    d.fontmode = "1"
    d.text((4, 0), text, font=font, fill=1)
    w, h = img.size
    data = img.load()
    return {(x, y) for y in range(h) for x in range(w) if data[x, y]}


def bounds(mask):
    xs = [x for x, _ in mask]
    ys = [y for _, y in mask]
    return min(xs), min(ys), max(xs), max(ys)


def place(mask, x, y):
    """Moves a mask so that its top-left corner lands at (x, y)."""
    x0, y0, _, _ = bounds(mask)
    return {(px - x0 + x, py - y0 + y) for px, py in mask}


def grow(mask, steps=1, diagonal=False):
    near = [(1, 0), (-1, 0), (0, 1), (0, -1)]
    if diagonal:
        near += [(1, 1), (-1, 1), (1, -1), (-1, -1)]
    out = set(mask)
    for _ in range(steps):
        ring = {(x + dx, y + dy) for x, y in out for dx, dy in near}
        out |= ring
    return out


def paint(canvas, mask, colour):
    for x, y in mask:
        canvas.set(x, y, colour)


def sky(c):
    rnd = random.Random(3)
    for y in range(WALL_TOP):
        for x in range(WIDTH):
            if y < 44:
                col = NAVY if dither(x, y, y / 44) else BLACK
            elif y < 96:
                col = NAVY
            else:
                col = PURPLE if dither(x, y, (y - 96) / 44 * 0.8) else NAVY
            c.set(x, y, col)
    for _ in range(38):
        x, y = rnd.randrange(4, WIDTH - 4), rnd.randrange(4, 70)
        c.set(x, y, WHITE if rnd.random() < 0.4 else SILVER if rnd.random() < 0.5 else GREY)


def floodlight(c, cx):
    """A light tower: its bank of lamps and a soft glow round it."""
    top = 20
    for y in range(top - 14, top + 18):
        for x in range(cx - 22, cx + 23):
            d = ((x - cx) ** 2 + ((y - top - 2) * 1.5) ** 2) ** 0.5
            if d < 22 and c.get(x, y) in (BLACK, NAVY, PURPLE):
                t = 1 - d / 22
                if dither(x, y, t * 0.9):
                    c.set(x, y, BLUE if t < 0.55 else CYAN)
    for y in range(top + 8, WALL_TOP):
        c.set(cx - 1, y, GREY)
        c.set(cx, y, SILVER)
        c.set(cx + 1, y, GREY)
    c.fill_rect(cx - 9, top - 1, cx + 9, top + 8, INK)
    for row in range(2):
        for col in range(4):
            x = cx - 8 + col * 4 + 1
            y = top + row * 4
            c.fill_rect(x, y, x + 2, y + 2, WHITE)
            c.set(x + 2, y + 2, YELLOW)


def stands(c):
    """The grandstand: tiers of spectators, one coloured dot each."""
    rnd = random.Random(7)
    top = 104
    crowd = [ORANGE, YELLOW, WHITE, CYAN, SKIN, TAN, MINT, SILVER, BLUE]
    for y in range(top, WALL_TOP):
        tier = (y - top) // 6
        for x in range(WIDTH):
            # The roof line slopes gently down to the sides.
            edge = top + abs(x - WIDTH // 2) // 24
            if y < edge:
                continue
            base = INK if (y - top) % 6 else GREY
            col = base
            if (y - top) % 6 in (2, 4) and (x + tier * 2) % 3 == 0 and rnd.random() < 0.8:
                col = rnd.choice(crowd)
            c.set(x, y, col)


def wall(c):
    c.fill_rect(0, WALL_TOP, WIDTH - 1, FLOOR_TOP - 1, BLUE)
    c.fill_rect(0, WALL_TOP, WIDTH - 1, WALL_TOP, CYAN)
    c.fill_rect(0, FLOOR_TOP - 1, WIDTH - 1, FLOOR_TOP - 1, NAVY)
    # Advertising boards: white panels with the brand in navy.
    for bx in range(8, WIDTH, 72):
        c.fill_rect(bx, WALL_TOP + 2, bx + 55, FLOOR_TOP - 3, WHITE)
        tiny_text(c, "TOLVAR", bx + 14, WALL_TOP + 3, NAVY)


TINY = {
    "T": ["###", ".#.", ".#.", ".#.", ".#."],
    "O": ["###", "#.#", "#.#", "#.#", "###"],
    "L": ["#..", "#..", "#..", "#..", "###"],
    "V": ["#.#", "#.#", "#.#", "#.#", ".#."],
    "A": [".#.", "#.#", "###", "#.#", "#.#"],
    "R": ["##.", "#.#", "##.", "#.#", "#.#"],
}


def tiny_text(c, text, x, y, colour):
    """A 3x5 pixel lettering, for the boards."""
    for ch in text:
        for j, row in enumerate(TINY[ch]):
            for i, bit in enumerate(row):
                if bit == "#":
                    c.set(x + i, y + j, colour)
        x += 5


def field(c):
    for y in range(FLOOR_TOP, HEIGHT):
        for x in range(WIDTH):
            depth = (y - FLOOR_TOP) / (HEIGHT - FLOOR_TOP)
            col = FIELD
            # Bands of mown grass, narrower towards the wall.
            band = int((y - FLOOR_TOP) ** 1.35) // 9
            if band % 2 == 0 and dither(x, y, 0.25 + 0.2 * depth):
                col = MINT
            c.set(x, y, col)
    # The three lines of the test, converging towards the wall.
    for bottom, far in ((40, 90), (144, 144), (248, 198)):
        for y in range(FLOOR_TOP, HEIGHT):
            t = (y - FLOOR_TOP) / (HEIGHT - 1 - FLOOR_TOP)
            x = far + (bottom - far) * t
            half = 1.5 + 4.5 * t
            for px in range(int(x - half), int(x + half) + 1):
                c.set(px, y, WHITE if px < x + half - 1 else SILVER)


def figure_layer(pose, k, ox, plain=None):
    layer = Canvas(WIDTH, HEIGHT, -1)
    athlete.draw(layer, pose, facing="front", k=k, ox=ox, oy=SOLE - k * 63 + 0.0,
                 floor=SOLE, plain=plain, ink=BLACK)
    return layer


def athletes(c):
    k = 1.45
    centre = 144 - k * 36
    # Afterimages: silhouettes, every other pixel, fainter the further back.
    for shift, colour, density in ((-56, PURPLE, 2), (-28, CYAN, 1)):
        ghost = figure_layer(athlete.SIDESTEP, k, centre + shift, plain=colour)
        for y in range(HEIGHT):
            for x in range(WIDTH):
                if ghost.px[y][x] >= 0 and (x + y) % 2 == 0 and (density == 1 or y % 2 == 0):
                    c.set(x, y, colour)
    # A shadow under the feet.
    for y in range(SOLE - 1, SOLE + 4):
        for x in range(int(centre + 4), int(centre + k * 66)):
            if c.get(x, y) in (FIELD, MINT) and (x + y) % 2 == 0:
                c.set(x, y, INK)
    c.paste(figure_layer(athlete.SIDESTEP, k, centre), 0, 0, skip=-1)


def logo(c):
    mask = font_mask("Quindel", 50)
    x0, y0, x1, y1 = bounds(mask)
    w = x1 - x0 + 1
    face = place(mask, (WIDTH - w) // 2 - 10, 28)
    x0, y0, x1, y1 = bounds(face)
    depth = 4
    extrusion = set()
    for d in range(1, depth + 1):
        extrusion |= {(x + d, y + d) for x, y in face}
    body = face | extrusion
    paint(c, grow(body, 2, diagonal=True), BLACK)
    paint(c, grow(body, 1, diagonal=True) - grow(body, 0), WHITE)
    paint(c, extrusion, BROWN)
    # Edges of the extrusion facing the light are a step brighter.
    paint(c, {(x, y) for x, y in extrusion if (x - 1, y) in face}, ORANGE)
    h = y1 - y0 + 1
    for x, y in face:
        t = (y - y0) / h
        if t < 0.18:
            col = WHITE if not dither(x, y, t / 0.18) else YELLOW
        elif t < 0.55:
            col = YELLOW
        else:
            col = ORANGE if dither(x, y, min(1.0, (t - 0.55) / 0.3)) else YELLOW
        c.set(x, y, col)
    # A sharp highlight along the upper-left edges.
    paint(c, {(x, y) for x, y in face if (x, y - 1) not in face and (x - 1, y) not in face},
          WHITE)
    return bounds(body)


def series_line(c):
    text = place(text_mask("TOLVAR SPORTS", spacing=1), 0, 0)
    _, _, tw, th = bounds(text)
    x = (WIDTH - tw) // 2
    text = place(text, x, 7)
    paint(c, grow(text, 1, diagonal=True), BLACK)
    for px, py in text:
        c.set(px, py, WHITE if py < 7 + 9 else SILVER)
    # Rules either side of it.
    for y, col in ((13, CYAN), (15, BLUE)):
        c.fill_rect(12, y, x - 8, y, col)
        c.fill_rect(x + tw + 8, y, WIDTH - 13, y, col)


def badge(c, cx, cy):
    """The volume badge: a round seal in the series' colours."""
    r = 20
    for y in range(cy - r - 3, cy + r + 4):
        for x in range(cx - r - 3, cx + r + 4):
            d = ((x - cx) ** 2 + (y - cy) ** 2) ** 0.5
            if d <= r + 2.5:
                c.set(x, y, BLACK)
            if d <= r + 1.2:
                c.set(x, y, YELLOW)
            if d <= r - 1.2:
                c.set(x, y, ORANGE if (x - cx) + (y - cy) < r * 0.9 else BROWN)
            if r - 3.8 <= d <= r - 2.8:
                c.set(x, y, YELLOW)
    vol = place(bitmap_text(VOL, "vol."), 0, 0)
    _, _, vw, _ = bounds(vol)
    vol = place(vol, cx - vw // 2 - 1, cy - 15)
    paint(c, {(x + 1, y + 1) for x, y in vol}, BROWN)
    paint(c, vol, WHITE)
    three = font_mask("3", 26)
    tx0, ty0, tx1, ty1 = bounds(three)
    three = place(three, cx - (tx1 - tx0) // 2 - 1, cy - 5)
    paint(c, {(x + 1, y + 1) for x, y in three}, BROWN)
    paint(c, three, WHITE)


# Bold lower-case letters for the badge, on a common baseline (row 6).
VOL = {
    "v": [".....", ".....", "##.##", "##.##", "##.##", ".###.", "..#.."],
    "o": [".....", ".....", ".###.", "##.##", "##.##", "##.##", ".###."],
    "l": ["##", "##", "##", "##", "##", "##", "##"],
    ".": ["..", "..", "..", "..", "..", "##", "##"],
}


def bitmap_text(font, text, spacing=1):
    mask = set()
    x0 = 0
    for ch in text:
        rows = font[ch]
        for y, row in enumerate(rows):
            for x, bit in enumerate(row):
                if bit == "#":
                    mask.add((x0 + x, y))
        x0 += len(rows[0]) + spacing
    return mask


def frame(c):
    for x in range(WIDTH):
        c.set(x, 0, GREY)
        c.set(x, HEIGHT - 1, GREY)
    for y in range(HEIGHT):
        c.set(0, y, GREY)
        c.set(WIDTH - 1, y, GREY)
    for x, y in ((1, 1), (WIDTH - 2, 1), (1, HEIGHT - 2), (WIDTH - 2, HEIGHT - 2)):
        c.set(x, y, SILVER)


def opening():
    c = Canvas(WIDTH, HEIGHT, BLACK)
    sky(c)
    floodlight(c, 26)
    floodlight(c, WIDTH - 27)
    stands(c)
    wall(c)
    field(c)
    athletes(c)
    _, _, lx1, ly1 = logo(c)
    badge(c, min(lx1 + 6, WIDTH - 26), ly1 + 2)
    series_line(c)
    frame(c)
    return c
