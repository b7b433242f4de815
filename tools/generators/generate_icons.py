#!/usr/bin/env python3
"""Writes the game's desktop icons, packaging/linux/icons/<N>x<N>/marrowick.png, from the
game's own look: the built-in 8x16 glyphs of runtime/screen/glyph_tables.h in the colours of
runtime/screen/color_tables.h, every glyph pixel a whole square of icon pixels.

Each icon is a black tile with rounded corners and a large grey M; tiles of 128 pixels and
more carry the title Marrowick in green below it, the smaller ones a green prompt cursor.

Usage: generate_icons.py [--check]  (--check compares with the committed icons and writes
nothing; it fails when one is missing or differs)."""

import argparse
import pathlib
import re
import sys

HERE = pathlib.Path(__file__).resolve().parent
ROOT = HERE.parents[1]
sys.path.insert(0, str(HERE / "glyphs"))

import png  # noqa: E402

GLYPH_HEADER = ROOT / "runtime/screen/glyph_tables.h"
COLOR_HEADER = ROOT / "runtime/screen/color_tables.h"
ICON_DIR = ROOT / "packaging/linux/icons"
SIZES = (16, 32, 48, 64, 128, 256)

GLYPH_WIDTH, GLYPH_HEIGHT = 8, 16
# Palette indices of the game's screen: paper, ending text, body text.
BLACK, GREEN, LIGHT_GREY = 0, 2, 7
TITLE = "Marrowick"
TITLE_MIN_SIZE = 128


def constexpr_array(header, name):
    text = header.read_text()
    match = re.search(r"\b%s\s*=\s*\{(.*?)\};" % name, text, re.S)
    if not match:
        sys.exit("generate_icons: %s has no table %s" % (header, name))
    return [int(v.rstrip("uU"), 0) for v in re.findall(r"0x[0-9A-Fa-f]+u?|\d+", match.group(1))]


def load_glyphs():
    data = constexpr_array(GLYPH_HEADER, "kGlyphs8x16")
    size = GLYPH_WIDTH * GLYPH_HEIGHT
    if len(data) != 256 * size:
        sys.exit("generate_icons: kGlyphs8x16 has %d bytes" % len(data))
    return [data[c * size:(c + 1) * size] for c in range(256)]


def load_colours():
    palette = constexpr_array(COLOR_HEADER, "kVgaDefaultPalette")

    def rgba(index):
        value = palette[index]
        return ((value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF, 0xFF)

    return {name: rgba(index) for name, index in
            (("paper", BLACK), ("title", GREEN), ("letter", LIGHT_GREY))}


def text_bitmap(glyphs, text):
    """Rows of 0/1 for the text in 8x16 cells, cropped to the rows that hold ink."""
    rows = [[1 if glyphs[ord(ch)][y * GLYPH_WIDTH + x] else 0
             for ch in text for x in range(GLYPH_WIDTH)] for y in range(GLYPH_HEIGHT)]
    inked = [y for y, row in enumerate(rows) if any(row)]
    rows = rows[inked[0]:inked[-1] + 1]
    columns = [x for x in range(len(rows[0])) if any(row[x] for row in rows)]
    return [row[columns[0]:columns[-1] + 1] for row in rows]


class Canvas:
    def __init__(self, size, paper):
        self.size = size
        radius = max(2, size // 8)
        self.pixels = [[paper if self._inside(x, y, radius) else (0, 0, 0, 0)
                        for x in range(size)] for y in range(size)]

    def _inside(self, x, y, radius):
        # Rounded corners: a pixel centre outside the corner circle stays transparent.
        cx = min(max(x + 0.5, radius), self.size - radius)
        cy = min(max(y + 0.5, radius), self.size - radius)
        return (x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2 <= radius * radius

    def stamp(self, bitmap, left, top, scale, colour):
        for y, row in enumerate(bitmap):
            for x, ink in enumerate(row):
                if not ink:
                    continue
                for dy in range(scale):
                    for dx in range(scale):
                        self.pixels[top + y * scale + dy][left + x * scale + dx] = colour


def largest_scale(bitmap, width, height):
    return max(1, min(width // len(bitmap[0]), height // len(bitmap)))


def render(size, glyphs, colours):
    canvas = Canvas(size, colours["paper"])
    margin = max(2, size // 8)
    letter = text_bitmap(glyphs, "M")
    title = text_bitmap(glyphs, TITLE)
    if size >= TITLE_MIN_SIZE:
        title_scale = largest_scale(title, size - 2 * margin, size)
        mark, mark_scale = title, title_scale
    else:
        mark = [[1] * len(letter[0])]  # the prompt's cursor bar, as wide as the letter
        mark_scale = max(1, size // 16)
    mark_height = len(mark) * mark_scale
    gap = max(1, size // 16)
    room = size - 2 * margin - mark_height - gap
    letter_scale = largest_scale(letter, size - 2 * margin, room)
    letter_height = len(letter) * letter_scale
    top = (size - letter_height - gap - mark_height) // 2
    canvas.stamp(letter, (size - len(letter[0]) * letter_scale) // 2, top, letter_scale,
                 colours["letter"])
    canvas.stamp(mark, (size - len(mark[0]) * mark_scale) // 2, top + letter_height + gap,
                 mark_scale, colours["title"])
    return png.encode_rgba(canvas.pixels)


def icon_path(size):
    return ICON_DIR / ("%dx%d" % (size, size)) / "marrowick.png"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true",
                        help="compare with the committed icons instead of writing them")
    args = parser.parse_args()
    glyphs, colours = load_glyphs(), load_colours()
    stale = []
    for size in SIZES:
        data, path = render(size, glyphs, colours), icon_path(size)
        if args.check:
            if not path.is_file() or path.read_bytes() != data:
                stale.append(str(path.relative_to(ROOT)))
            continue
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_bytes(data)
    if stale:
        print("generate_icons: out of date (run tools/generators/generate_icons.py): "
              + ", ".join(stale), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
