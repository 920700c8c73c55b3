"""The play screen's figure: patterns 27..30 as one 128x64 picture.

Columns 0..63 are the astride pose (27 left half, 28 right half), columns
64..127 the stretched pose (29, then 30). Every pixel the athlete leaves free is
the playfield's green, never colour 0: the game draws each pose over the old
one without erasing, so the pattern itself must clear its whole cell.
"""

from canvas import Canvas, FIELD, MINT
import athlete


def astride():
    c = Canvas(64, 64, FIELD)
    athlete.draw(c, athlete.ASTRIDE, facing="back")
    return c


# The stretched pose is drawn with a narrow gap between its two cells, so the
# reaching leg keeps a natural angle; on screen the gap widens to two cells and
# the eye bridges it as one quick lunge.
GAP = 16


def stretched():
    """The pose across its gap; the outer 32 columns on each side are the
    patterns."""
    c = Canvas(64 + GAP, 64, FIELD)
    athlete.draw(c, athlete.STRETCHED, facing="back")
    # Streaks along the reaching leg, at both ends of the gap, so the eye
    # follows it across.
    for x0, x1, y in ((26, 31, 42), (28, 31, 53), (32 + GAP, 32 + GAP + 4, 50),
                      (32 + GAP, 32 + GAP + 2, 61)):
        for x in range(x0, x1 + 1):
            if c.get(x, y) == FIELD:
                c.set(x, y, MINT)
    return c


def figure():
    out = Canvas(128, 64, FIELD)
    out.paste(astride(), 0, 0)
    s = stretched()
    out.paste(s.crop(0, 0, 32, 64), 64, 0)
    out.paste(s.crop(32 + GAP, 0, 32, 64), 96, 0)
    return out
