"""The athlete: one body description, posed by a handful of joints.

A pose gives the torso's place (the centre of the shoulders and the top of the
shirt) and the elbows, hands, knees and ankles; everything else hangs off
those. Coordinates are in figure units, about 64 to the athlete's height; draw()
scales and moves them, so the play-screen sprite and the opening's bigger
athlete are the same person.
"""

import math

from canvas import (Group, capsule, ellipse, polygon, within, rect,
                    SKIN, TAN, ORANGE, BROWN, BLUE, NAVY, WHITE, SILVER, GREY,
                    INK, YELLOW)

SHIRT = [(-8, 0), (8, 0), (10, 4), (8.5, 9), (7.5, 17), (-7.5, 17), (-8.5, 9), (-10, 4)]
SHORTS = [(-7.5, 16), (7.5, 16), (9, 20), (10, 25.5), (2, 26), (0, 22.5), (-2, 26),
          (-10, 25.5), (-9, 20)]
HIPS = [(-4.5, 21), (4.5, 21)]
SHOULDERS = [(-7.5, 2.5), (7.5, 2.5)]
NUMBER_3 = ["###", "..#", ".##", "..#", "###"]


def bitmap(rows, x0, y0, k):
    """Pixels of a small drawing of '#' cells, each k pixels square."""
    def test(x, y):
        i = math.floor((x + 0.5 - x0) / k)
        j = math.floor((y + 0.5 - y0) / k)
        if 0 <= j < len(rows) and 0 <= i < len(rows[j]) and rows[j][i] == "#":
            return True
        return None
    return test


class Pose:
    def __init__(self, centre, top, elbows, hands, knees, ankles, lean=0.0,
                 toes=(-1, 1)):
        self.centre = centre      # x of the spine
        self.top = top            # y of the shirt's top edge
        self.elbows = elbows      # (left, right), left = the screen's left
        self.hands = hands
        self.knees = knees
        self.ankles = ankles
        self.lean = lean          # head offset along x, for a body in motion
        self.toes = toes          # which way each shoe points (-1 left, 1 right)


def draw(canvas, pose, facing="back", k=1.0, ox=0.0, oy=0.0, floor=None,
         order=("legs", "torso", "arms", "head"), plain=None, ink=INK):
    """Paints the athlete. facing 'back' shows the number on the back (the
    play screen's view: the player's left foot is on the screen's left);
    'front' shows the face. floor: the last pixel row the soles stand on.
    plain: paint everything in this one colour (an afterimage). ink: the
    colour of outlines, hair and the number (the play screen shows colour 13
    as black)."""
    def P(p):
        return (ox + k * p[0], oy + k * p[1])

    def R(r):
        return r * k

    cx, top = pose.centre, pose.top

    def rel(offsets):
        return [P((cx + dx, top + dy)) for dx, dy in offsets]

    def colour(c):
        if plain is not None:
            return plain
        return ink if c == INK else c

    groups = {"legs": [], "torso": [], "arms": [], "head": []}

    # Legs, each with its sock and shoe.
    for side in (0, 1):
        hip = (cx + HIPS[side][0], top + HIPS[side][1])
        knee, ankle = pose.knees[side], pose.ankles[side]
        g = Group(outline=colour(INK))
        g.add(capsule(P(hip), P(knee), R(3.7), R(3.1)), colour(SKIN), colour(TAN))
        g.add(capsule(P(knee), P(ankle), R(3.1), R(2.3)), colour(SKIN), colour(TAN))
        sock_top = (knee[0] + (ankle[0] - knee[0]) * 0.62, knee[1] + (ankle[1] - knee[1]) * 0.62)
        g.add(capsule(P(sock_top), P(ankle), R(2.6), R(2.5)), colour(WHITE), colour(SILVER))
        toe = pose.toes[side]
        sole = floor if floor is not None else oy + k * 63
        ry = R(2.8)
        shoe = ellipse(P(ankle)[0] + toe * R(1.8), sole + 1 - ry, R(5.0), ry, shade=0.3)
        g.add(shoe, colour(WHITE), colour(SILVER))
        g.add(within(rect(-999, int(sole - max(1, round(k * 0.9))) + 1, 9999, int(sole)), shoe),
              colour(GREY))
        stripe_x = P(ankle)[0] + toe * R(1.5)
        g.add(within(rect(int(stripe_x - R(1.2)), int(sole - ry), int(stripe_x + R(1.0)),
                          int(sole - ry * 0.6)), shoe), colour(BLUE))
        groups["legs"].append(g)

    # Torso: singlet and shorts, the number on the back.
    g = Group(outline=colour(INK))
    g.add(polygon(rel(SHORTS), shade_right=R(2.2)), colour(BLUE), colour(NAVY))
    g.add(polygon(rel(SHIRT), shade_right=R(2.4)), colour(ORANGE), colour(BROWN))
    # A yellow trim along the shirt's hem.
    hem = within(polygon(rel(SHIRT)), rect(-999, int(oy + k * (top + 15.5)), 9999,
                                           int(oy + k * (top + 17))))
    g.add(hem, colour(YELLOW))
    if facing == "back":
        bx, by = P((cx - 3.5, top + 5))
        g.add(rect(round(bx), round(by), round(bx + R(7)) - 1, round(by + R(7)) - 1),
              colour(WHITE))
        g.add(bitmap(NUMBER_3, bx + R(2), by + R(1), k), colour(INK))
    else:
        # Front: a white chest stripe.
        stripe = within(polygon(rel(SHIRT)), rect(-999, int(oy + k * (top + 6)), 9999,
                                                  int(oy + k * (top + 7.9))))
        g.add(stripe, colour(WHITE))
    groups["torso"].append(g)

    # Arms: short sleeves, bare forearms.
    for side in (0, 1):
        shoulder = (cx + SHOULDERS[side][0], top + SHOULDERS[side][1])
        elbow, hand = pose.elbows[side], pose.hands[side]
        g = Group(outline=colour(INK))
        g.add(capsule(P(shoulder), P(elbow), R(2.6), R(2.3)), colour(SKIN), colour(TAN))
        g.add(capsule(P(elbow), P(hand), R(2.3), R(2.0)), colour(SKIN), colour(TAN))
        g.add(ellipse(*P(hand), R(2.5), R(2.5)), colour(SKIN), colour(TAN))
        sleeve_end = (shoulder[0] + (elbow[0] - shoulder[0]) * 0.45,
                      shoulder[1] + (elbow[1] - shoulder[1]) * 0.45)
        g.add(capsule(P(shoulder), P(sleeve_end), R(3.0), R(2.8)), colour(ORANGE), colour(BROWN))
        groups["arms"].append(g)

    # Neck and head.
    hx = cx + pose.lean
    g = Group(outline=colour(INK))
    g.add(capsule(P((cx, top - 4)), P((cx + pose.lean * 0.5, top + 1)), R(2.4)),
          colour(SKIN), colour(TAN))
    head = ellipse(*P((hx, top - 8.5)), R(5.2), R(6.0))
    g.add(head, colour(SKIN), colour(TAN))
    hcx, hcy = P((hx, top - 8.5))
    if facing == "back":
        # The back of the head: hair all over it down to the nape, the ears
        # just showing at the sides.
        g.add(ellipse(hcx - R(4.9), hcy + R(0.8), R(1.0), R(1.5)), colour(SKIN), colour(TAN))
        g.add(ellipse(hcx + R(4.9), hcy + R(0.8), R(1.0), R(1.5)), colour(SKIN), colour(TAN))
        hair = within(ellipse(hcx, hcy - R(0.2), R(5.1), R(6.0)),
                      rect(-999, -999, 9999, int(hcy + R(5.6))))
        g.add(hair, colour(INK))
        g.add(within(ellipse(hcx - R(1.8), hcy - R(4.0), R(2.0), R(1.0)), hair), colour(GREY))
    else:
        hair = within(ellipse(hcx, hcy - R(1.0), R(5.4), R(5.4)),
                      rect(-999, -999, 9999, int(hcy - R(1.4))))
        g.add(hair, colour(INK))
        # Hair over the ears, down to the eyes' level.
        for side in (-1, 1):
            g.add(within(head, rect(int(hcx + side * R(3.9)) if side > 0 else -999, -999,
                                    9999 if side > 0 else int(hcx - R(3.9)),
                                    int(hcy + R(0.4)))), colour(INK))
        # A nose's shadow.
        nx, ny = P((hx + 0.6, top - 6.9))
        g.add(rect(round(nx), round(ny), round(nx), round(ny)), colour(TAN))
        g.add(within(ellipse(hcx - R(1.6), hcy - R(4.4), R(2.0), R(0.9)), hair), colour(GREY))
        # Eyes, brows and mouth.
        for ex in (-2.0, 2.0):
            x, y = P((hx + ex, top - 8.2))
            g.add(rect(round(x - R(0.5)), round(y - R(0.6)), round(x - R(0.5)) + max(0, round(k) - 1),
                       round(y + R(0.6)) - 1), colour(INK))
        x, y = P((hx, top - 5.0))
        g.add(rect(round(x - R(1.2)), round(y), round(x + R(1.2)) - 1,
                   round(y) + max(0, round(k * 0.6) - 1)), colour(BROWN))
    # A headband in the series' yellow.
    band = within(head, rect(-999, int(hcy - R(3.4)), 9999, int(hcy - R(2.2))))
    g.add(band, colour(YELLOW))
    groups["head"].append(g)

    for name in order:
        for group in groups[name]:
            group.paint(canvas)


# The play screen's two poses, in the canvases that are cut into patterns.

# Astride a line: a 64-wide canvas whose middle (x 32) stands on the line.
ASTRIDE = Pose(centre=32, top=17,
               elbows=((16.5, 27), (47.5, 27)),
               hands=((19.0, 34), (45.0, 34)),
               knees=((21.0, 48.5), (43.0, 48.5)),
               ankles=((16.5, 58.5), (47.5, 58.5)))

# Stretched: a canvas whose first 32 columns are the left pattern and whose
# last 32 the right one (see figure.py for the gap between them). The body
# stays over the bent leg; the other leg reaches across.
STRETCHED = Pose(centre=16, top=22,
                 elbows=((4.5, 29.5), (26.5, 27.0)),
                 hands=((3.5, 36.0), (28.0, 31.0)),
                 knees=((7.0, 50.0), (39.0, 51.0)),
                 ankles=((7.5, 58.5), (57.0, 58.5)),
                 lean=0.8)

# The opening's athlete: a quick side-step, caught mid-stride.
SIDESTEP = Pose(centre=30, top=19,
                elbows=((17.0, 23.0), (44.5, 30.0)),
                hands=((14.5, 15.5), (47.0, 37.0)),
                knees=((18.0, 47.0), (46.0, 49.0)),
                ankles=((13.0, 58.5), (60.0, 58.5)),
                lean=1.0)
