#!/usr/bin/python3
"""Draws the game's pictures into assets/art/ (needs python3-pil and unifont).

    tools/art/make_art.py [--preview DIR]

Writes opening.png (288x192, the opening screen's 27 tiles) and figure.png
(128x64, the figure's patterns 27..30), both indexed in the game palette:
index = game colour. The build compiles these PNGs; run this script again after
changing the drawing and commit the PNGs with it. --preview also writes 4x
enlargements into DIR.
"""

import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import figure  # noqa: E402
import opening  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=os.path.join(ROOT, "assets", "art"))
    parser.add_argument("--preview", metavar="DIR")
    args = parser.parse_args()
    pictures = {"opening": opening.opening(), "figure": figure.figure()}
    for name, canvas in pictures.items():
        canvas.save(os.path.join(args.out, name + ".png"))
        if args.preview:
            canvas.save(os.path.join(args.preview, name + "_x4.png"), 4)


if __name__ == "__main__":
    main()
