#!/usr/bin/env python3
"""Draws resources/quoravel.ico: a fortune cookie with its paper slip, 32x32 in the
standard 16 colours, with an AND mask so that everything outside the picture shows through.

    tools/make_icon.py [OUTPUT.ico] [--preview PREVIEW.png]
"""
import math
import struct
import sys
import zlib

SIZE = 32

# The standard 16-colour palette, in its usual order.
PALETTE = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0),
    (0, 0, 128), (128, 0, 128), (0, 128, 128), (192, 192, 192),
    (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
BLACK, DARK_RED, OLIVE, GREY, DARK_GREY, RED, YELLOW, WHITE = 0, 1, 3, 7, 8, 9, 11, 15
CLEAR = None


def cookie_body(x, y):
    """The folded cookie from the side: an arch whose two ends bend down, with a hollow
    between them and a dip on top where it folds."""
    ox, oy = (x - 15.5) / 15.0, (y - 21.0) / 12.0
    hx, hy = (x - 15.5) / 8.0, (y - 30.0) / 7.5
    inside = ox * ox + oy * oy <= 1.0 and hx * hx + hy * hy > 1.0 and y <= 29
    dip = 10.5 + max(0.0, 3.0 - abs(x - 15.5)) * 0.8
    return inside and y >= dip


def picture():
    pixels = [[CLEAR] * SIZE for _ in range(SIZE)]
    for y in range(SIZE):
        for x in range(SIZE):
            if cookie_body(x, y):
                # Lit from the upper left: the right side and the lower rim are in shadow.
                shade = (x - 15.5) / 15.0 + (y - 12.0) / 14.0
                pixels[y][x] = YELLOW if shade < 0.75 else OLIVE
    for y in range(SIZE):
        for x in range(SIZE):
            if pixels[y][x] is CLEAR:
                continue
            edge = any(not (0 <= x + ox < SIZE and 0 <= y + oy < SIZE) or not cookie_body(x + ox, y + oy)
                       for ox, oy in ((1, 0), (-1, 0), (0, 1), (0, -1)))
            if edge:
                pixels[y][x] = DARK_RED if y > 20 or x > 24 else OLIVE
    # The crease runs down from the fold to the hollow.
    for y in range(13, 23):
        x = round(15.5 + math.sin((y - 13) / 3.0) * 1.0)
        pixels[y][x] = OLIVE
    # The slip of paper comes out of the fold and up to the right.
    for t in range(0, 14):
        for w in range(0, 5):
            x, y = 15 + t, 12 - (t * 2) // 3 + w - 2
            if not (0 <= x < SIZE and 0 <= y < SIZE):
                continue
            pixels[y][x] = DARK_GREY if w in (0, 4) or t == 13 else WHITE
    # A few words of red writing on the slip.
    for t in (3, 4, 6, 7, 8, 10, 11):
        x, y = 15 + t, 12 - (t * 2) // 3 + 1 - (t % 2)
        pixels[y][x] = RED
    return pixels


def ico_bytes(pixels):
    colour_stride = SIZE * 4 // 8
    mask_stride = 4
    colour_rows, mask_rows = [], []
    for y in reversed(range(SIZE)):   # bitmaps store the bottom row first
        row = bytearray()
        mask = bytearray(mask_stride)
        for x in range(0, SIZE, 2):
            a, b = pixels[y][x], pixels[y][x + 1]
            row.append(((a or 0) << 4) | (b or 0))
        for x in range(SIZE):
            if pixels[y][x] is CLEAR:
                mask[x // 8] |= 0x80 >> (x % 8)
        colour_rows.append(bytes(row))
        mask_rows.append(bytes(mask))
    info = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE * 2, 1, 4, 0,
                       colour_stride * SIZE + mask_stride * SIZE, 0, 0, 16, 0)
    palette = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in PALETTE)
    image = info + palette + b"".join(colour_rows) + b"".join(mask_rows)
    header = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", SIZE, SIZE, 16, 0, 1, 4, len(image), 6 + 16)
    return header + entry + image


def png_bytes(pixels, scale=8):
    raw = bytearray()
    for y in range(SIZE * scale):
        raw.append(0)
        for x in range(SIZE * scale):
            p = pixels[y // scale][x // scale]
            raw += bytes(PALETTE[p]) + b"\xff" if p is not CLEAR else b"\x40\x80\x40\xff"
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    ihdr = struct.pack(">IIBBBBB", SIZE * scale, SIZE * scale, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + chunk(b"IDAT", zlib.compress(bytes(raw))) + chunk(b"IEND", b"")


def main(argv):
    output, preview = "resources/quoravel.ico", None
    args = list(argv)
    if "--preview" in args:
        i = args.index("--preview")
        preview = args[i + 1]
        del args[i:i + 2]
    if args:
        output = args[0]
    pixels = picture()
    with open(output, "wb") as f:
        f.write(ico_bytes(pixels))
    if preview:
        with open(preview, "wb") as f:
            f.write(png_bytes(pixels))


if __name__ == "__main__":
    main(sys.argv[1:])
