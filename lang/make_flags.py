#!/usr/bin/env python3
"""Draws the 48 x 48 flag pictures of the shipped languages as 24-bit BMP files.

Each flag is a 48 x 32 field with a grey frame, centred on the options dialog's cream background.
Run it from this folder after changing a colour; the pictures are kept in the repository.
"""
import struct

SIZE = 48
TOP, HEIGHT = 8, 32  # the flag field, rows TOP .. TOP + HEIGHT - 1
CREAM = (248, 247, 237)
FRAME = (128, 128, 128)


def vertical(*colours):
    return lambda x, y: colours[x * len(colours) // SIZE]


def horizontal(*colours):
    return lambda x, y: colours[y * len(colours) // HEIGHT]


def cross(field, bar, width):
    def paint(x, y):
        in_bar = abs(2 * x - (SIZE - 1)) < width or abs(2 * y - (HEIGHT - 1)) < width
        return bar if in_bar else field

    return paint


def default_flag(x, y):
    # A plain pale flag with a blue band: no country, for languages without a picture of their own.
    return (70, 110, 170) if HEIGHT // 3 <= y < 2 * HEIGHT // 3 else (225, 228, 232)


RED, WHITE = (206, 17, 38), (255, 255, 255)
FLAGS = {
    "Italiano": vertical((0, 146, 70), WHITE, (206, 43, 55)),
    "Deutsch": horizontal((0, 0, 0), (221, 0, 0), (255, 206, 0)),
    "Français": vertical((0, 35, 149), WHITE, (237, 41, 57)),
    # Red, yellow twice as high, red.
    "Español": horizontal((170, 21, 27), (241, 191, 0), (241, 191, 0), (170, 21, 27)),
    "English": cross(WHITE, RED, 7),
    "DefaultFlag": default_flag,
}


def pixel(paint, x, y):
    fy = y - TOP
    if fy < 0 or fy >= HEIGHT:
        return CREAM
    if x in (0, SIZE - 1) or fy in (0, HEIGHT - 1):
        return FRAME
    return paint(x, fy)


def bmp(paint):
    row_bytes = SIZE * 3  # 144: already a multiple of four, so rows need no padding
    pixels = bytearray()
    for y in reversed(range(SIZE)):  # BMP rows run bottom-up
        for x in range(SIZE):
            r, g, b = pixel(paint, x, y)
            pixels += bytes((b, g, r))
    header = struct.pack("<2sIHHI", b"BM", 54 + len(pixels), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE, 1, 24, 0, row_bytes * SIZE, 2835, 2835, 0, 0)
    return header + info + pixels


if __name__ == "__main__":
    for name, paint in FLAGS.items():
        with open(name + ".bmp", "wb") as f:
            f.write(bmp(paint))
