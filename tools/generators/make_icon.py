#!/usr/bin/env python3
"""make_icon.py <out.ico>: the game's icon, drawn from a small pattern in the screen's
palette (a grey M on black in a green frame), at 16x16 and 32x32, 32 bits per pixel."""
import struct
import sys

BLACK, GREEN, GREY = (0, 0, 0), (0, 0xAA, 0), (0xAA, 0xAA, 0xAA)
PATTERN = [  # 16 x 16; G frame, M letter, . background
    "GGGGGGGGGGGGGGGG",
    "G..............G",
    "G..............G",
    "G..MM......MM..G",
    "G..MMM....MMM..G",
    "G..MMMM..MMMM..G",
    "G..MM.MMMM.MM..G",
    "G..MM..MM..MM..G",
    "G..MM......MM..G",
    "G..MM......MM..G",
    "G..MM......MM..G",
    "G..MM......MM..G",
    "G..MM......MM..G",
    "G..............G",
    "G..............G",
    "GGGGGGGGGGGGGGGG",
]
COLOURS = {"G": GREEN, "M": GREY, ".": BLACK}


def image(size):
    scale = size // len(PATTERN)
    rows = []
    for y in range(size - 1, -1, -1):  # bitmaps run bottom-up
        row = bytearray()
        for x in range(size):
            r, g, b = COLOURS[PATTERN[y // scale][x // scale]]
            row += bytes((b, g, r, 0xFF))
        rows.append(bytes(row))
    pixels = b"".join(rows)
    mask_row = ((size + 31) // 32) * 4
    mask = bytes(mask_row * size)  # all opaque
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, len(pixels) + len(mask),
                         0, 0, 0, 0)
    return header + pixels + mask


def main():
    sizes = (16, 32)
    images = [image(s) for s in sizes]
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, data in zip(sizes, images):
        out += struct.pack("<BBBBHHII", size, size, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    with open(sys.argv[1], "wb") as f:
        f.write(out + b"".join(images))


if __name__ == "__main__":
    main()
