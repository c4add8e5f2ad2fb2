#!/usr/bin/env python3
"""Makes Tarvik's icon from its source picture, assets/tarvik-icon.txt.

usage: tools/make-icon.py OUTDIR [--ico]

Writes OUTDIR/tarvik-16.png, tarvik-32.png and tarvik-48.png (the picture
with each pixel repeated 1, 2 and 3 times) and, with --ico, OUTDIR/tarvik.ico
of the three, made by icotool (Debian's icoutils). The black background is
opaque, a tile of the DOS screen.
"""
import os
import struct
import subprocess
import sys
import zlib

SIZES = (16, 32, 48)
# The standard 16-colour VGA palette, as the screen shows it.
PALETTE = [
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
]


def read_picture(path):
    rows = []
    with open(path, encoding="ascii") as source:
        for number, line in enumerate(source, 1):
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            if len(line) != 16 or any(c not in "0123456789abcdefABCDEF" for c in line):
                sys.exit(f"{path}:{number}: a row is 16 hex digits")
            rows.append([int(c, 16) for c in line])
    if len(rows) != 16:
        sys.exit(f"{path}: the picture has {len(rows)} rows, not 16")
    return rows


def png(rows, scale):
    """An RGBA PNG of the picture, each pixel scale by scale."""
    raw = bytearray()
    for row in rows:
        line = bytearray([0])  # filter: none
        for index in row:
            rgb = PALETTE[index]
            line += bytes([rgb >> 16, (rgb >> 8) & 0xFF, rgb & 0xFF, 255]) * scale
        raw += bytes(line) * scale
    size = len(rows) * scale

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


def main():
    args = sys.argv[1:]
    ico = "--ico" in args
    args = [a for a in args if a != "--ico"]
    if len(args) != 1:
        sys.exit(__doc__.strip().splitlines()[2])
    out = args[0]
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    rows = read_picture(os.path.join(root, "assets", "tarvik-icon.txt"))
    os.makedirs(out, exist_ok=True)
    pngs = []
    for size in SIZES:
        path = os.path.join(out, f"tarvik-{size}.png")
        with open(path, "wb") as f:
            f.write(png(rows, size // 16))
        pngs.append(path)
    if ico:
        subprocess.run(["icotool", "-c", "-o", os.path.join(out, "tarvik.ico"), *pngs], check=True)


if __name__ == "__main__":
    main()
