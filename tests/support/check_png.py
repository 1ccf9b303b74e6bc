# SPDX-License-Identifier: GPL-3.0-or-later
"""Reads PNG files with nothing but Python's zlib: checks the signature, every chunk's
length and CRC, the chunk order, inflates the image data, undoes the row filters and
compares the pixels with the P6 PPM of the same name in a second folder.

usage: check_png.py PNG_FOLDER PPM_FOLDER   (exit 0 when every file passes)
"""
import os
import struct
import sys
import zlib

SIGNATURE = b"\x89PNG\r\n\x1a\n"


def chunks(data):
    assert data.startswith(SIGNATURE), "no PNG signature"
    at = len(SIGNATURE)
    while at < len(data):
        assert len(data) - at >= 12, "truncated chunk"
        (length,) = struct.unpack(">I", data[at:at + 4])
        kind = data[at + 4:at + 8]
        body = data[at + 8:at + 8 + length]
        assert len(body) == length, f"{kind} runs past the end"
        (crc,) = struct.unpack(">I", data[at + 8 + length:at + 12 + length])
        assert crc == zlib.crc32(kind + body), f"{kind} CRC {crc:08x}"
        yield kind, body
        at += 12 + length


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    return a if pa <= pb and pa <= pc else b if pb <= pc else c


def unfilter(raw, width, height):
    stride = width * 3
    assert len(raw) == height * (stride + 1), "image data of the wrong size"
    out, prior = bytearray(), bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        row = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for x in range(stride):
            a = row[x - 3] if x >= 3 else 0
            b = prior[x]
            c = prior[x - 3] if x >= 3 else 0
            predictor = [0, a, b, (a + b) // 2, paeth(a, b, c)][kind]
            row[x] = (row[x] + predictor) & 0xFF
        out += row
        prior = row
    return bytes(out)


def pixels(path):
    data = open(path, "rb").read()
    found = list(chunks(data))
    kinds = [kind for kind, _ in found]
    assert kinds[0] == b"IHDR" and kinds[-1] == b"IEND", f"chunk order {kinds}"
    assert found[-1][1] == b"", "IEND with data"
    width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", found[0][1])
    assert (depth, colour, interlace) == (8, 2, 0), "not 8-bit RGB without interlace"
    inflater = zlib.decompressobj()
    raw = inflater.decompress(b"".join(body for kind, body in found if kind == b"IDAT"))
    assert inflater.eof and not inflater.unused_data, "image data not one whole stream"
    return width, height, unfilter(raw, width, height)


def ppm_pixels(path):
    data = open(path, "rb").read()
    header = data.split(b"\n", 3)
    assert header[0] == b"P6" and header[2] == b"255", "not a P6 PPM"
    width, height = map(int, header[1].split())
    return width, height, header[3]


def main(png_folder, ppm_folder):
    names = sorted(os.listdir(png_folder))
    assert names, "no pictures"
    for name in names:
        try:
            got = pixels(os.path.join(png_folder, name))
            want = ppm_pixels(os.path.join(ppm_folder, name[:-4] + ".ppm"))
            assert got == want, "pixels differ from the PPM"
        except AssertionError as error:
            sys.exit(f"{name}: {error}")
    print(len(names), "files")


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
