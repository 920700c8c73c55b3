#!/usr/bin/env python3
"""Writes a few large seeds for one fuzz target into FOLDER (a working copy
of its corpus), up to what its reader accepts: libFuzzer takes its size
limit from the largest seed, so without them it never tries long inputs.
Made at run time, not kept in the tree.

    tests/fuzz/large_seeds.py TARGET FOLDER
"""
import os
import random
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))


def bfnt_header(colour, width, height, first, last, ext_size, first_block):
    return (b"BFNT\x1a" + bytes([colour]) + b"\0\0" +
            struct.pack("<HHHH", width, height, first, last) + b"\0" * 12 +
            struct.pack("<HH", ext_size, first_block))


def seeds(target, rng):
    if target == "music_load":
        # Songs up to the loader's 1 MB, and one just past it.
        yield "long_song.bgm", ("t150 o4 l16 " + "cdefgab>c<" * 100_000)[: (1 << 20) - 3] + "\r\n*"
        yield "past_limit.bgm", "c" * ((1 << 20) + 8)
    elif target == "record_file":
        yield "long_damaged.scr", "".join(rng.choice("0123456789 \t\r\n-+():'~RECORD") for _ in range(8192))
    elif target == "script_parse":
        yield "long.script", "".join("move %d %d\nwait %d\npress left\nrelease all\n" %
                                     (rng.randint(-9, 9), rng.randint(-9, 9), rng.randint(0, 3))
                                     for _ in range(20_000))
    elif target == "settings_file":
        yield "long.conf", "".join(rng.choice(["scale = 2\n", "volume = 101\n", "junk\n", "mute = yes\n"])
                                   for _ in range(6_000))[: 64 * 1024]
    elif target == "run_parse":
        # A run file's reader takes 64 KB: a recorded run, its moves and
        # waits going on up to there.
        with open(os.path.join(HERE, "corpus", "run_parse", "record.run"), "rb") as f:
            head = f.read()
        body = b"".join(b"move %d 0\nwait 1\n" % rng.randint(-9, 9) for _ in range(6_000))
        yield "long.run", (head + body)[: 64 * 1024]
    elif target == "font_file":
        ext = bytes(rng.randrange(256) for _ in range(65535))
        yield "long_extension.fnt", bfnt_header(0, 16, 16, 0, 255, len(ext), 0) + ext + b"\x55" * 8192
    elif target == "pattern_file":
        one = bytes(rng.randrange(256) for _ in range(32 * 32 // 2))
        yield "many.c32", bfnt_header(3, 32, 32, 0, 511, 0, 0) + one * 512


def main():
    target, folder = sys.argv[1], sys.argv[2]
    rng = random.Random(22)
    for name, data in seeds(target, rng):
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data if isinstance(data, bytes) else data.encode("latin-1"))


if __name__ == "__main__":
    main()
