"""Indexed-colour canvas and the few shapes the pictures are built from.

Every pixel holds a game colour 0..15. Shapes are sampled at pixel centres, so
the same description can be drawn at any size. Parts of a figure are painted
as groups: the group's outline (one pixel around the union of its shapes) goes
down first, then its fills, so a limb laid over the torso keeps a clean edge.
"""

import math

# The game palette (red, green, blue, 0..15 each); a PNG stores component x 17.
PALETTE = [
    (0, 0, 0), (0, 0, 12), (11, 3, 0), (8, 0, 12),
    (4, 12, 5), (0, 14, 14), (15, 13, 0), (15, 12, 11),
    (9, 9, 9), (0, 0, 15), (14, 4, 0), (13, 13, 13),
    (12, 15, 12), (8, 6, 5), (13, 9, 6), (15, 15, 15),
]

# Names for the colours, as the pictures use them.
BLACK, NAVY, BROWN, PURPLE, FIELD, CYAN, YELLOW, SKIN = range(8)
GREY, BLUE, ORANGE, SILVER, MINT, INK, TAN, WHITE = range(8, 16)


class Canvas:
    def __init__(self, width, height, colour=BLACK):
        self.width = width
        self.height = height
        self.px = [[colour] * width for _ in range(height)]

    def get(self, x, y):
        return self.px[y][x]

    def set(self, x, y, colour):
        if 0 <= x < self.width and 0 <= y < self.height:
            self.px[y][x] = colour

    def fill_rect(self, x0, y0, x1, y1, colour):
        """Inclusive corners."""
        for y in range(max(y0, 0), min(y1, self.height - 1) + 1):
            for x in range(max(x0, 0), min(x1, self.width - 1) + 1):
                self.px[y][x] = colour

    def paste(self, other, ox, oy, skip=None):
        for y in range(other.height):
            for x in range(other.width):
                c = other.px[y][x]
                if c != skip:
                    self.set(ox + x, oy + y, c)

    def crop(self, x0, y0, width, height):
        out = Canvas(width, height)
        for y in range(height):
            for x in range(width):
                out.px[y][x] = self.px[y0 + y][x0 + x]
        return out

    def save(self, path, scale=1):
        from PIL import Image
        img = Image.new("P", (self.width * scale, self.height * scale))
        flat = []
        for y in range(self.height * scale):
            row = self.px[y // scale]
            for x in range(self.width * scale):
                flat.append(row[x // scale])
        img.putdata(flat)
        pal = []
        for r, g, b in PALETTE:
            pal += [r * 17, g * 17, b * 17]
        img.putpalette(pal)
        img.save(path, optimize=False)


# Shapes: each is a function (x, y) -> None (outside) or True (lit) or
# False (in shade), for the pixel centre (x + 0.5, y + 0.5).

def capsule(p0, p1, r0, r1=None, shade=0.35):
    """A limb from p0 to p1, radius r0 at p0 and r1 at p1, shaded on the side
    away from the light (which comes from the upper left)."""
    if r1 is None:
        r1 = r0
    (ax, ay), (bx, by) = p0, p1
    dx, dy = bx - ax, by - ay
    length2 = dx * dx + dy * dy or 1e-9
    length = math.sqrt(length2)
    # Normal pointing right (or down for a horizontal limb).
    nx, ny = -dy / length, dx / length
    if nx < 0 or (abs(nx) < 1e-6 and ny < 0):
        nx, ny = -nx, -ny
    # Tilt the shade side towards the lower right.
    sx, sy = nx * 0.8 + 0.45, ny * 0.8 + 0.45
    sl = math.hypot(sx, sy)
    sx, sy = sx / sl, sy / sl

    def test(x, y):
        px, py = x + 0.5, y + 0.5
        t = ((px - ax) * dx + (py - ay) * dy) / length2
        t = min(1.0, max(0.0, t))
        cx, cy = ax + t * dx, ay + t * dy
        r = r0 + (r1 - r0) * t
        ox, oy = px - cx, py - cy
        if ox * ox + oy * oy > r * r:
            return None
        return (ox * sx + oy * sy) <= shade * r
    return test


def ellipse(cx, cy, rx, ry, shade=0.45):
    def test(x, y):
        px, py = (x + 0.5 - cx) / rx, (y + 0.5 - cy) / ry
        if px * px + py * py > 1.0:
            return None
        qx, qy = px + shade, py + shade
        return qx * qx + qy * qy <= 1.0
    return test


def polygon(points, shade_right=0.0):
    """A filled polygon; shade_right > 0 shades that many pixels along its
    right-hand edge."""
    def inside(px, py):
        n = len(points)
        hit = False
        j = n - 1
        for i in range(n):
            xi, yi = points[i]
            xj, yj = points[j]
            if (yi > py) != (yj > py):
                xc = xi + (py - yi) * (xj - xi) / (yj - yi)
                if px < xc:
                    hit = not hit
            j = i
        return hit

    def test(x, y):
        px, py = x + 0.5, y + 0.5
        if not inside(px, py):
            return None
        if shade_right and not inside(px + shade_right, py):
            return False
        return True
    return test


def rect(x0, y0, x1, y1):
    """Inclusive pixel rectangle, unshaded."""
    def test(x, y):
        return True if x0 <= x <= x1 and y0 <= y <= y1 else None
    return test


def within(shape, clip):
    """shape, but only where clip also holds."""
    def test(x, y):
        if clip(x, y) is None:
            return None
        return shape(x, y)
    return test


def bbox_of(width, height):
    return range(height), range(width)


class Group:
    """Shapes painted together: one outline around all of them, then each
    shape's fill in order (later ones on top)."""

    def __init__(self, outline=INK):
        self.outline = outline
        self.parts = []  # (shape, lit colour, shade colour)
        self.marks = []  # (x, y, colour): single pixels painted last

    def add(self, shape, lit, shade=None):
        self.parts.append((shape, lit, lit if shade is None else shade))
        return self

    def mark(self, x, y, colour):
        self.marks.append((x, y, colour))
        return self

    def paint(self, canvas):
        w, h = canvas.width, canvas.height
        fill = {}
        for shape, lit, shade in self.parts:
            for y in range(h):
                for x in range(w):
                    r = shape(x, y)
                    if r is not None:
                        fill[(x, y)] = lit if r else shade
        if self.outline is not None:
            for (x, y) in fill:
                for ddx, ddy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                    q = (x + ddx, y + ddy)
                    if q not in fill:
                        canvas.set(q[0], q[1], self.outline)
        for (x, y), c in fill.items():
            canvas.set(x, y, c)
        for x, y, c in self.marks:
            canvas.set(x, y, c)
        return fill
