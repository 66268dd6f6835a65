#!/usr/bin/env python3
"""Writes platform/font_data.cpp, the glyph table of the built-in font.

The glyphs are the ASCII characters of the X11 "misc-fixed" 8x13 font
(-Misc-Fixed-Medium-R-Normal--13-120-75-75-C-80-ISO8859-1), which Debian ships
in the package xfonts-base as /usr/share/fonts/X11/misc/8x13-ISO8859-1.pcf.gz.
The font's COPYRIGHT property reads "Public domain font.  Share and enjoy."

Each 8x13 glyph is set at the top of a 16-row cell, which puts capitals and
digits on cell rows 2 to 10 and descenders on row 12. A few glyphs are then
changed so that the font keeps the rules the text drawing relies on (see
ADJUSTMENTS below); the script checks those rules before it writes anything.

Needs pcf2bdf (Debian package pcf2bdf) to read the font; the program itself
never reads a font file. Usage: scripts/make_font_table.py [font.pcf.gz] [out]
"""

import gzip
import os
import re
import subprocess
import sys
import tempfile

FONT = "/usr/share/fonts/X11/misc/8x13-ISO8859-1.pcf.gz"
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "platform", "font_data.cpp")
FIRST, LAST = 32, 127
CELL_ROWS = 16


def bits(*rows):
    """Glyph rows drawn as strings of '#' and '.', leftmost column first."""
    return [int(r.replace("#", "1").replace(".", "0"), 2) for r in rows]


def load(path):
    with gzip.open(path, "rb") as f:
        pcf = f.read()
    with tempfile.NamedTemporaryFile(suffix=".pcf") as tmp:
        tmp.write(pcf)
        tmp.flush()
        bdf = subprocess.run(["pcf2bdf", tmp.name], check=True, capture_output=True,
                             text=True).stdout
    if "Public domain font" not in bdf:
        sys.exit("unexpected font: the public-domain notice is missing")
    glyphs = {}
    pattern = r"ENCODING (\d+)\n.*?BBX (-?\d+) (-?\d+) (-?\d+) (-?\d+)\nBITMAP\n(.*?)ENDCHAR"
    for m in re.finditer(pattern, bdf, re.S):
        code = int(m.group(1))
        if FIRST <= code < LAST:
            if tuple(map(int, m.group(2, 3, 4, 5))) != (8, 13, 0, -2):
                sys.exit(f"glyph {code} is not a full 8x13 cell")
            rows = [int(r, 16) for r in m.group(6).split()]
            glyphs[code] = rows + [0] * (CELL_ROWS - len(rows))
    return glyphs


def shift_right(rows):
    if any(r & 1 for r in rows):
        raise ValueError("no free column on the right")
    return [r >> 1 for r in rows]


def rows_at(first, art):
    """A glyph whose drawn rows start at cell row `first`."""
    rows = [0] * CELL_ROWS
    rows[first:first + len(art)] = bits(*art)
    return rows


def move_down(rows, by):
    return [0] * by + rows[:CELL_ROWS - by]


# Changes to the original glyphs, each for a rule of the font:
# - the leftmost column separates neighbouring characters, so the glyphs that
#   use it move one column to the right (their rightmost column is free);
# - the point sits on rows 9 and 10 only, and the colon's dots match it;
# - the minus sign sits on row 7 (the plus sign moves with it);
# - round and square brackets and the vertical bar span rows 1 to 12;
# - code 127 has no glyph in the font and stays blank.
ADJUSTMENTS = {
    ".": lambda g: rows_at(9, ["...##...", "...##..."]),
    ":": lambda g: rows_at(4, ["...##...", "...##...", "........", "........", "........",
                               "...##...", "...##..."]),
    "-": lambda g: move_down(g, 1),
    "+": lambda g: move_down(g, 1),
    "(": lambda g: rows_at(1, [".....#..", "....#...", "....#..."] + ["...#...."] * 6 +
                           ["....#...", "....#...", ".....#.."]),
    ")": lambda g: rows_at(1, ["..#.....", "...#....", "...#...."] + ["....#..."] * 6 +
                           ["...#....", "...#....", "..#....."]),
    "[": lambda g: rows_at(1, ["..####.."] + ["..#....."] * 10 + ["..####.."]),
    "]": lambda g: rows_at(1, [".####..."] + ["....#..."] * 10 + [".####..."]),
    "|": lambda g: rows_at(1, ["...#...."] * 12),
}


def adjust(glyphs):
    table = {}
    for code in range(FIRST, LAST + 1):
        rows = glyphs.get(code, [0] * CELL_ROWS)
        ch = chr(code)
        if ch in ADJUSTMENTS:
            rows = ADJUSTMENTS[ch](rows)
        if any(r & 0x80 for r in rows):
            rows = shift_right(rows)
        table[code] = rows
    return table


def lit_rows(rows):
    lit = [i for i, r in enumerate(rows) if r]
    return (lit[0], lit[-1]) if lit else None


def check(table):
    expect = {}
    for ch in "ABCDEFGHIJKLMNOPRSTUVWXYZ0123456789":
        expect[ch] = (2, 10)
    expect.update({"Q": (2, 11), ".": (9, 10), "-": (7, 7)})
    for ch in "gjpqy":
        expect[ch] = (lit_rows(table[ord(ch)])[0], 12)
    for ch in "()[]|":
        expect[ch] = (1, 12)
    for ch, span in expect.items():
        if lit_rows(table[ord(ch)]) != span:
            sys.exit(f"glyph {ch!r} spans rows {lit_rows(table[ord(ch)])}, not {span}")
    for code, rows in table.items():
        if any(r & 0x80 for r in rows):
            sys.exit(f"glyph {code} uses the leftmost column")
        if rows[0] or any(rows[13:]):
            sys.exit(f"glyph {code} uses row 0 or rows 13 to 15")
        if rows[1] and chr(code) not in "()[]|`":
            sys.exit(f"glyph {code} uses row 1")


def write(table, out):
    lines = [
        "// Generated by scripts/make_font_table.py; edit the script, not this file.",
        "//",
        "// The built-in font: the ASCII glyphs of the X11 misc-fixed 8x13 font",
        "// (-Misc-Fixed-Medium-R-Normal--13-120-75-75-C-80-ISO8859-1, from Debian's",
        "// xfonts-base), whose notice reads \"Public domain font.  Share and enjoy.\"",
        "// Set at the top of 8x16 cells, with the adjustments listed in the script:",
        "// no glyph uses the leftmost column, the point is on rows 9-10, the minus",
        "// sign on row 7, brackets and the bar span rows 1-12, and 127 is blank.",
        "#include \"platform/font.h\"",
        "",
        "namespace platform::font {",
        "",
        "const std::uint8_t kGlyphs[kGlyphCount][kCellHeight] = {",
    ]
    for code in range(FIRST, LAST + 1):
        rows = ", ".join(f"0x{r:02X}" for r in table[code])
        name = {32: "space", 92: "backslash", 127: "delete"}.get(code, chr(code))
        lines.append(f"    {{{rows}}},  // {code} {name}")
    lines += ["};", "", "}  // namespace platform::font", ""]
    with open(out, "w") as f:
        f.write("\n".join(lines))


def main():
    font = sys.argv[1] if len(sys.argv) > 1 else FONT
    out = sys.argv[2] if len(sys.argv) > 2 else OUT
    table = adjust(load(font))
    check(table)
    write(table, out)


if __name__ == "__main__":
    main()
