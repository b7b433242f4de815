#!/usr/bin/env python3
"""Writes the small seed corpora of the fuzz harnesses (run once; the output is kept in
git). format_picture inputs: kind byte, position byte, value bytes, template.
runtime_ops inputs: a program of operations in the harness's own encoding (see the
helpers below, which follow runtime_ops_fuzzer.cpp's Input class)."""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def long_double(x):
    """x87 80-bit encoding of a float value (exact for the doubles used here)."""
    if x == 0:
        return bytes(10)
    sign = 0x8000 if x < 0 else 0
    x = abs(x)
    mantissa, exponent = __import__("math").frexp(x)  # x = m * 2^e, 0.5 <= m < 1
    bits = int(mantissa * (1 << 64))
    return struct.pack("<QH", bits, (exponent - 1 + 16383) | sign)


def picture_seed(kind, position, value, template):
    return bytes([kind, position & 0xFF]) + value + template.encode("latin-1")


PICTURE_SEEDS = {
    "clock_minutes": picture_seed(2, 0, struct.pack("<f", 12.0), " ###:##.###"),
    "clock_seconds": picture_seed(2, 5, struct.pack("<f", 59.9996), " ###:##.###"),
    "commas": picture_seed(2, 0, struct.pack("<f", 1234567.0), "#,###.##"),
    "star_dollar": picture_seed(3, 0, struct.pack("<d", -3.5), "**$#.##-"),
    "exponent": picture_seed(3, 0, struct.pack("<d", 12345.0), "+##.##^^^^"),
    "exponent_wide": picture_seed(4, 0, long_double(0.000123), "###.##^^^^^"),
    "int64": picture_seed(0, 0, struct.pack("<q", -(1 << 63)), "x##y##z"),
    "uint64": picture_seed(1, 4, struct.pack("<Q", (1 << 64) - 1), "x##y$$##z"),
    "string_fields": picture_seed(5, 0, bytes([5]) + b"hello", "[&] [!] [\\  \\]"),
    "escapes": picture_seed(2, 0, struct.pack("<f", 5.0), "_###_"),
    "no_field": picture_seed(2, 1, struct.pack("<f", 5.0), "abc . $ * +"),
    "raw_digits": picture_seed(6, 0, bytes([3]) + b"999999999951" + struct.pack("<h", -10) + b"\x01",
                               "##.##"),
}

NUMBER_SEEDS = {
    "spaces": b" 1 2 ",
    "exponent": b"-1.5e2",
    "trailing": b"12abc",
    "fraction": b".5",
    "hex": b"&H10",
    "hex_full": b"&HFFFFFFFFFFFFFFFF",
    "hex_long": b"&H10000000000000000",
    "octal": b"&o1777777777777777777777",
    "minus_hex": b"-&H10",
    "big_integer": b"123456789012345678901234",
    "tiny": b"0.000000000000000000000000000125D-4000",
    "huge": b"9.9e+4932",
    "tabs": b"\t+ 7 . 2 5 E - 1",
}


def write(folder, seeds):
    path = os.path.join(HERE, "corpus", folder)
    os.makedirs(path, exist_ok=True)
    for name, data in seeds.items():
        with open(os.path.join(path, name), "wb") as f:
            f.write(data)


# ---- runtime_ops: operation groups and their cases ------------------------------------
SCREEN, QUERY, TEXT, DRAWING, PALETTE_FONT, STRINGS, PICTURE = 0, 1, 2, 4, 5, 6, 7
MODES = [0, 1, 2, 7, 8, 9, 10, 11, 12, 13, 256, 32, 3, 14, -2]


def num(v):
    """A number() argument: small values as one byte, anything else as a raw word."""
    if -16 <= v <= 239:
        return bytes([3, v + 16])
    return bytes([1]) + struct.pack("<i", v)


def mode(m):
    return bytes([1, MODES.index(m)])


def text(s):
    assert len(s) <= 200
    return bytes([len(s)]) + s


def ref(v):
    """An image_ref() given as a plain number: a page, or a handle when negative."""
    return bytes([3]) + num(v)


def set_text_dimensions(device, columns, rows, flags):
    return bytes([SCREEN, 1, device]) + num(columns) + num(rows) + bytes([flags])


def set_screen_mode(m, flags=1):
    return bytes([SCREEN, 0]) + mode(m) + bytes([1, 0, 1, 0, flags])


def new_image(width, height, m):
    return bytes([SCREEN, 3, 0]) + num(width) + bytes([0]) + num(height) + mode(m) + bytes([1])


def set_destination(handle):
    return bytes([SCREEN, 5, 3]) + ref(handle)


def copy_page(a, b):
    return bytes([SCREEN, 2]) + ref(a) + ref(b)


def storage_runs_out(successes):
    """The operation after this one gets `successes` allocations, then none."""
    return bytes([SCREEN, 5, 4, successes])


def print_text(s, line_end):
    return bytes([TEXT, 1]) + text(s) + bytes([1 if line_end else 0])


def clear_screen():
    return bytes([TEXT, 6]) + num(0) + num(0) + bytes([0])


def set_text_window(top, bottom):
    return bytes([TEXT, 10]) + num(top) + num(bottom) + bytes([1])


def load_font(name_index, size):
    return bytes([PALETTE_FONT, 6, name_index]) + num(size) + text(b"") + bytes([0])


# Slots 2 to 9 hold the eight pages of the start-up text screen: the first image is -10.
FIRST_HANDLE = -10

RUNTIME_SEEDS = {
    # 32896 x 65281 cells of 2 bytes wrap to 256 bytes in 32 bits; then a clear.
    "text_screen_size_wraps": set_text_dimensions(0, 32896, 65281, 3) + bytes([TEXT, 6]) +
    num(0) + num(0) + bytes([1]),
    "text_screen_gigabytes": set_text_dimensions(0, 32767, 32767, 3) + clear_screen() +
    print_text(b"after", True),
    "tab_on_narrow_image": new_image(40, 64, 12) + set_destination(FIRST_HANDLE) +
    print_text(b"\t", True) + print_text(b"\tA", False) + print_text(b"\t\t\t", False),
    "tall_text_image": new_image(10, 40000, 0) + new_image(10, 32767, 0) +
    set_destination(FIRST_HANDLE) + set_text_window(1, 40000) + set_text_window(1, 32767) +
    print_text(b"line", True) + print_text(b"\r\n\x0b\x1c\x1d\x1e\x1f", True),
    # A rebuild that runs out of storage, then an image that may take a released slot.
    "rebuild_out_of_storage": set_screen_mode(12) + copy_page(0, 1) + storage_runs_out(0) +
    set_screen_mode(0) + new_image(16, 16, 13) + print_text(b"where", True) +
    set_screen_mode(12) + copy_page(1, 0),
    "text_rebuild_out_of_storage": storage_runs_out(3) + set_text_dimensions(0, 80, 50, 3) +
    print_text(b"where", True) + set_text_dimensions(0, 80, 25, 3),
    "font_from_device": load_font(2, 16) + load_font(3, 16) + load_font(1, 16) +
    load_font(2, 0),
}

write("format_picture", PICTURE_SEEDS)
write("text_to_number", NUMBER_SEEDS)
write("runtime_ops", RUNTIME_SEEDS)
