#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes a y4m (4:2:0, 640x480) of a still gradient with a 64x64 bright square that moves
8 samples a picture from minute FROM to minute TO, standing still for PAUSE seconds every
EVERY seconds in between, and stands still otherwise.

usage: activity_scene.py OUT MINUTES FROM TO FPS_NUM FPS_DEN [PAUSE EVERY]
"""

import sys

WIDTH, HEIGHT, SIDE, STEP = 640, 480, 64, 8
TOP = 208


def main():
    out, minutes, start, end, num, den = sys.argv[1:7]
    pause = float(sys.argv[7]) if len(sys.argv) > 7 else 0.0
    every = float(sys.argv[8]) if len(sys.argv) > 8 else 0.0
    num, den = int(num), int(den)
    pictures = int(float(minutes) * 60 * num / den)
    first, last = int(float(start) * 60 * num / den), int(float(end) * 60 * num / den)
    rows = [bytes(30 + (x * 60) // WIDTH + (y * 20) // HEIGHT for x in range(WIDTH))
            for y in range(HEIGHT)]
    top, bottom = b"".join(rows[:TOP]), b"".join(rows[TOP + SIDE:])
    square = bytes([230]) * SIDE
    places = (WIDTH - SIDE) // STEP
    bands = [b"".join(row[:p * STEP] + square + row[p * STEP + SIDE:]
                      for row in rows[TOP:TOP + SIDE]) for p in range(places)]
    chroma = bytes([128]) * (WIDTH * HEIGHT // 2)
    moves = 0
    with open(out, "wb") as stream:
        stream.write(f"YUV4MPEG2 W{WIDTH} H{HEIGHT} F{num}:{den} Ip A1:1 C420jpeg\n".encode())
        for i in range(pictures):
            seconds = (i - first) * den / num
            paused = every > 0 and seconds % every >= every - pause
            if first <= i < last and not paused:
                moves += 1
            stream.write(b"FRAME\n" + top + bands[moves % places] + bottom + chroma)


if __name__ == "__main__":
    if len(sys.argv) < 7:
        print(__doc__, file=sys.stderr)
        sys.exit(2)
    main()
