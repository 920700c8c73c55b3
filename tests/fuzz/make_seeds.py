#!/usr/bin/env python3
"""Writes the crafted seed inputs of tests/fuzz/corpus/ (the real data files
are copied in beside them from a build: quindel.C32, quindel.FNT, quindel.BGM).

    tests/fuzz/make_seeds.py [BUILD_DIR]
"""
import os
import shutil
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
CORPUS = os.path.join(HERE, "corpus")


def put(target, name, data):
    folder = os.path.join(CORPUS, target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data if isinstance(data, bytes) else data.encode("latin-1"))


def bfnt_header(colour, width, height, first, last, ext_size, first_block):
    return (b"BFNT\x1a" + bytes([colour]) + b"\0\0" +
            struct.pack("<HHHH", width, height, first, last) + b"\0" * 12 +
            struct.pack("<HH", ext_size, first_block))


def patterns():
    one = bytes([0x12, 0x34, 0x56, 0x78])  # 8 x 1 pixels
    put("pattern_file", "one_plain.c32", bfnt_header(3, 8, 1, 0, 0, 0, 0) + one)
    palette = bytes(range(0, 240, 5))[:48]
    put("pattern_file", "palette.c32", bfnt_header(0x83, 8, 1, 0, 0, 0, 0) + palette + one)
    # Transparent colour 5 in a block of type 0x10, length of the next 0.
    ext = bytes([0x10, 0, 0, 5, 0, 0])
    put("pattern_file", "transparent.c32",
        bfnt_header(3, 8, 1, 0, 0, len(ext), len(ext)) + ext + one)
    # A chain: a block of another type, then the transparent block.
    ext = bytes([0x01, 0xAA, 6, 0]) + bytes([0x10, 0, 0, 9, 0, 0])
    put("pattern_file", "chain.c32",
        bfnt_header(0x83, 16, 2, 3, 5, len(ext), 4) + ext + palette + bytes(range(48)))
    put("pattern_file", "short.c32", bfnt_header(3, 32, 64, 0, 30, 0, 0) + b"\x11" * 100)
    put("pattern_file", "bad_magic.c32", b"BFNT\x00" + b"\0" * 27)


def fonts():
    glyphs = bytes((n * 7 + n // 32) & 0xFF for n in range(8192))
    ext = bytes(40)
    put("font_file", "ext40.fnt", bfnt_header(0, 16, 16, 0, 255, len(ext), 0) + ext + glyphs)
    put("font_file", "width8.fnt", bfnt_header(0, 8, 16, 0, 255, 0, 0) + glyphs)
    put("font_file", "short.fnt", bfnt_header(0, 16, 16, 0, 255, 0, 0) + glyphs[:4096])


def music():
    put("music_load", "example.bgm", "; jingle\r\nt150 o4 l8 cdeg, o3 c2\r\n*\r\n")
    put("music_load", "sixteen.bgm", "*".join("o%d l%d c d+ e- r8. c32." % (n % 8 + 1, n + 1)
                                             for n in range(16)))
    put("music_load", "seventeen.bgm", "c*" * 16 + "\r\n")
    put("music_load", "syntax.bgm",
        'C,D;x\nE\nA,B,C,D\n"quoted, text\nn1 c32 n0 o9 l0 l33 t29 t241 < < > >\x1a after')
    put("music_load", "commands_only.bgm", "t120 o4 l8 n1\n")


def scripts():
    put("script_parse", "example.script",
        "wait-text READY!\npress left\nwait 1\nrelease left\nwait-text GO!\n"
        "move -200\npress left\nwait 2\nscreenshot stepped.png\n")
    put("script_parse", "all.script",
        "# every command\nwait 0\nwait-text 03 \nmove 1000 -5\nmove -3\npress right\n"
        "release all\nkey esc\nkey f10\nkey a\nshift down\nshift up\ntext t.txt\n"
        "attrs a.txt\nscreenshot s.png\nquit\n")
    put("script_parse", "bad.script", "wait x\r\n")


def runs():
    header = ("#@ quindel-run 1\n#@ program quindel 1.0.0\n#@ argument 3\n#@ timer-clock 1.9968\n"
              "#@ records 301 612 930 1234 301 311 318 304 290 305 311 300\n")
    put("run_parse", "record.run", header +
        "#@ attempt complete 32 64 97 129\n#@ attempt false_start 0 0 0 0\n#@ record 129\n"
        "shift down\nwait-text READY!\nmove 1 0\nwait 1\nshift up\n"
        "path -252 -3,1 4 0 2,-1\npress left\nwait 1\nrelease all\nwait 5\n")
    put("run_parse", "claims_last.run", header.replace("#@ records", "wait 3\n#@ records") +
        "#@ attempt time_up 301 612 0 0\n#@ record none\n")


def records():
    labels = ["RECORD(05):", "RECORD(10):", "RECORD(15):", "RECORD(20):",
              "LAP(00~05):", "LAP(05~10):", "LAP(10~15):", "LAP(15~20):",
              "BEST-LAP(00~05):", "BEST-LAP(05~10):", "BEST-LAP(10~15):", "BEST-LAP(15~20):"]
    values = [301, 612, 930, 1234, 301, 311, 318, 304, 290, 305, 311, 300]

    def line(label, v):
        return "%-17s %05d (%02d'%02d)\r\n" % (label, v, v // 56, v % 56 * 100 // 56)

    text = "".join(line(l, v) for l, v in zip(labels, values))
    put("record_file", "example.scr", text)
    put("record_file", "missing_line.scr", "".join(
        line(l, v) for i, (l, v) in enumerate(zip(labels, values)) if i != 5))
    put("record_file", "damaged.scr", "RECORD(05): x0301 (05'37)\n" + "A" * 300 + " -0012\n")


def copy_data(build):
    for target, name in (("pattern_file", "quindel.C32"), ("font_file", "quindel.FNT"),
                         ("music_load", "quindel.BGM")):
        source = os.path.join(build, name)
        if os.path.exists(source):
            os.makedirs(os.path.join(CORPUS, target), exist_ok=True)
            shutil.copyfile(source, os.path.join(CORPUS, target, name))


if __name__ == "__main__":
    patterns(), fonts(), music(), scripts(), runs(), records()
    if len(sys.argv) > 1:
        copy_data(sys.argv[1])
