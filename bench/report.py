#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Prints the benchmark table from Google Benchmark JSON files.

Each row sets one of our paths against a peer or a limit measured in the same run. The
ratio is their time over ours: above 1 our path is faster. Times are the medians of the
repetitions (wall clock).

usage: report.py RESULT.json...
"""

import json
import sys

# (our path, our benchmark, what it is measured against, that benchmark, target ratio)
ROWS = [
    ("conversion 640x480 4:1:1 -> BGR (top-down)", "ConvertOurs/top_down",
     "libswscale yuv411p->bgr24 FAST_BILINEAR, 1 thread", "ConvertSwscale/fast_bilinear", 2.0),
    ("conversion 640x480 4:1:1 -> BGR (top-down)", "ConvertOurs/top_down",
     "memcpy 921,600 bytes", "CopyBytes/921600", None),
    ("conversion 640x480 4:1:1 -> BGR (bottom-up)", "ConvertOurs/bottom_up",
     "libswscale yuv411p->bgr24 FAST_BILINEAR, 1 thread", "ConvertSwscale/fast_bilinear", 2.0),
    ("Widen 640x480", "WidenOurs", "memcpy 1,843,200 bytes", "CopyBytes/1843200", None),
    ("Enlarge 320x240", "EnlargeOurs", "memcpy 921,600 bytes", "CopyBytes/921600", None),
    ("key-frame decode 640x480, synthetic", "KeyFrameDecode/synthetic",
     "batched scatter floor (8 loads, 8 stores)", "ScatterFloor/batched", 0.5),
    ("  before: node walk, per-sample runs", "KeyFrameDecode/synthetic_node_walk",
     "batched scatter floor (8 loads, 8 stores)", "ScatterFloor/batched", None),
    ("key-frame decode 640x480, synthetic", "KeyFrameDecode/synthetic",
     "plain scatter floor (load, store)", "ScatterFloor/plain", None),
    ("key-frame decode 640x480, noise", "KeyFrameDecode/noise",
     "batched scatter floor (8 loads, 8 stores)", "ScatterFloor/batched", None),
    ("  before: node walk, per-sample runs", "KeyFrameDecode/noise_node_walk",
     "batched scatter floor (8 loads, 8 stores)", "ScatterFloor/batched", None),
    ("key-frame decode 640x480, noise", "KeyFrameDecode/noise",
     "the same by node walk (speed-up)", "KeyFrameDecode/noise_node_walk", 1.6),
    ("difference-frame decode 640x480, synthetic", "DifferenceFrameDecode/tables",
     "scatter floor over the tiles written", "TileScatterFloor", 0.5),
    ("  before: node walk, per-sample runs", "DifferenceFrameDecode/node_walk",
     "scatter floor over the tiles written", "TileScatterFloor", None),
    ("difference-frame decode 640x480, noise", "NoiseDifferenceFrameDecode/tables",
     "scatter floor over the tiles written", "TileScatterFloor", None),
    ("  before: node walk, per-sample runs", "NoiseDifferenceFrameDecode/node_walk",
     "scatter floor over the tiles written", "TileScatterFloor", None),
    ("difference-frame decode 640x480, noise", "NoiseDifferenceFrameDecode/tables",
     "the same by node walk (speed-up)", "NoiseDifferenceFrameDecode/node_walk", 1.6),
    ("MD5 of a 640x480 luma plane (Md5Hex)", "DigestOurs/md5",
     "EVP md5, 16 KiB updates (openssl speed -evp)", "DigestSpeedStyle/md5", None),
    ("SHA-256 of a 640x480 luma plane (Sha256Hex)", "DigestOurs/sha256",
     "EVP sha256, 16 KiB updates (openssl speed -evp)", "DigestSpeedStyle/sha256", None),
    ("RecordingIndex::Build, 1,000,000 packets (12-byte video)", "IndexBuild",
     "one sequential read of the file", "SequentialRead", 0.5),
    ("RecordingIndex::Build, 1,000,000 packets (200-byte video)", "IndexBuild/payload:200",
     "one sequential read of the file", "SequentialRead/payload:200", 0.5),
    ("scanned open, 60 min 640x480 (45,000 packets, 1.46 GB)", "IndexBuild/hour",
     "cat of its headers' worth of bytes (1.98 MB)", "HeaderBytesRead/hour", None),
    ("scanned open, 270,000 packets of 7.8 KB (2.1 GB)", "IndexBuild/small",
     "a pread walk over its headers, one thread", "PreadHeaderWalk/small", 1.0),
    ("seek deep into 1 h, scanned", "SeekDeep/scanned",
     "decoding the target picture alone", "DecodeTargetAlone", None),
    ("seek deep into 1 h, companions rev 1", "SeekDeep/revision1",
     "decoding the target picture alone", "DecodeTargetAlone", None),
    ("seek deep into 1 h, companions rev 2", "SeekDeep/revision2",
     "decoding the target picture alone", "DecodeTargetAlone", None),
    ("held step back through 1 h, scanned", "HeldStep/back_scanned",
     "held step forward, the same recording", "HeldStep/forward_scanned", 0.5),
    ("held step back through 1 h, companions rev 1", "HeldStep/back_revision1",
     "held step forward, the same recording", "HeldStep/forward_revision1", 0.5),
    ("held step back through 1 h, companions rev 2", "HeldStep/back_revision2",
     "held step forward, the same recording", "HeldStep/forward_revision2", 0.5),
    ("rate-0.0 run 640x480, per picture", "RateZeroRun/real_time",
     "decoding the same pictures alone", "DecodeSamePictures", None),
    ("PictureSource: a whole 640x480 recording (500 pictures), scanned",
     "SourceWholeRecording/scanned/real_time",
     "the same through a Player's rate-0.0 run", "PlayerWholeRecording/scanned/real_time", None),
    ("PictureSource: a whole 640x480 recording (500 pictures), companions rev 2",
     "SourceWholeRecording/revision2/real_time",
     "the same through a Player's rate-0.0 run", "PlayerWholeRecording/revision2/real_time", None),
    ("picture 640x480 drawn in L, zoomed 4x and adjusted", "DrawPicture/w:640/h:480/zoomed:1",
     "the same drawn plain", "DrawPicture/w:640/h:480/zoomed:0", 0.8),
    ("picture 640x480 drawn in full screen 1600x1200, zoomed 4x and adjusted",
     "DrawPicture/w:1600/h:1200/zoomed:1",
     "the same drawn plain", "DrawPicture/w:1600/h:1200/zoomed:0", 0.8),
    ("still export 640x480", "SaveStill",
     "libjpeg compression alone, quality 100", "JpegCompressAlone", None),
    ("msdtool verify 1 h 640x480, -j 8", "ParallelVerify/jobs:8/iterations:1/repeats:3/real_time",
     "the same, -j 1", "ParallelVerify/jobs:1/iterations:1/repeats:3/real_time", 4.8),
    ("msdtool verify 1 h 640x480, -j 16", "ParallelVerify/jobs:16/iterations:1/repeats:3/real_time",
     "the same, -j 1", "ParallelVerify/jobs:1/iterations:1/repeats:3/real_time", None),
    ("msdtool export y4m 5 min of 1 h, -j 8", "ParallelExportY4m/jobs:8/iterations:1/repeats:3/real_time",
     "the same, -j 1", "ParallelExportY4m/jobs:1/iterations:1/repeats:3/real_time", 4.8),
    ("msdtool export y4m 5 min of 1 h, -j 16",
     "ParallelExportY4m/jobs:16/iterations:1/repeats:3/real_time",
     "the same, -j 1", "ParallelExportY4m/jobs:1/iterations:1/repeats:3/real_time", None),
    ("  the same run into no file (decoding and formatting), -j 8",
     "ParallelFormatY4m/jobs:8/iterations:1/repeats:3/real_time",
     "the same, -j 1", "ParallelFormatY4m/jobs:1/iterations:1/repeats:3/real_time", None),
    ("  the same run into no file (decoding and formatting), -j 16",
     "ParallelFormatY4m/jobs:16/iterations:1/repeats:3/real_time",
     "the same, -j 1", "ParallelFormatY4m/jobs:1/iterations:1/repeats:3/real_time", None),
    ("msdtool export y4m 5 min of 1 h, -j 8", "ParallelExportY4m/jobs:8/iterations:1/repeats:3/real_time",
     "one writer's floor: its 1.73 GB into one file of its folder",
     "WriteFloor/writers:1/iterations:1/repeats:3/real_time", None),
    ("msdtool export y4m 5 min of 1 h, -j 15",
     "ParallelExportY4m/jobs:15/iterations:1/repeats:3/real_time",
     "one writer's floor: its 1.73 GB into one file of its folder",
     "WriteFloor/writers:1/iterations:1/repeats:3/real_time", 0.85),
    ("  its CPU time (user + system), -j 15",
     "ParallelExportY4mCpu/jobs:15/iterations:1/repeats:3/manual_time",
     "the same, -j 1", "ParallelExportY4mCpu/jobs:1/iterations:1/repeats:3/manual_time", 0.77),
    ("  8 writers at their frames' places in one file",
     "WriteFloor/writers:8/iterations:1/repeats:3/real_time",
     "one writer's floor: its 1.73 GB into one file of its folder",
     "WriteFloor/writers:1/iterations:1/repeats:3/real_time", None),
    ("msdtool export wav 1 h GSM, rate every 3 min, -j 8",
     "ParallelExportWavChanging/jobs:8/iterations:1/repeats:3/real_time",
     "the same, -j 1", "ParallelExportWavChanging/jobs:1/iterations:1/repeats:3/real_time", None),
    ("msdtool export wav 1 h GSM, one rate, -j 8",
     "ParallelExportWavOneRate/jobs:8/iterations:1/repeats:3/real_time",
     "the same, -j 1", "ParallelExportWavOneRate/jobs:1/iterations:1/repeats:3/real_time", None),
]

# Benchmarks whose one iteration handles this many pictures; shown per picture.
PICTURES = {
    "RateZeroRun/real_time": 100,
    "DecodeSamePictures": 100,
}

# Benchmarks whose one iteration digests this many bytes; their rate is shown in MB/s.
BYTES = {
    "DigestOurs/md5": 307200,
    "DigestOurs/sha256": 307200,
}

# Absolute limits: (benchmark, milliseconds it must stay under)
TIME_LIMITS = {
    "IndexBuild/hour": 30.0,
    "SeekDeep/scanned": 20.0,
    "SeekDeep/revision1": 20.0,
    "SeekDeep/revision2": 20.0,
}


def medians(paths):
    """run_name -> median wall-clock time in seconds."""
    scale = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}
    found = {}
    single = {}
    for path in paths:
        try:
            with open(path, encoding="utf-8") as handle:
                data = json.load(handle)
        except (OSError, ValueError) as error:
            print(f"{path}: skipped ({error})", file=sys.stderr)
            continue
        for run in data.get("benchmarks", []):
            if run.get("error_occurred"):
                continue
            seconds = run["real_time"] * scale[run["time_unit"]]
            if run.get("run_type") == "aggregate":
                if run.get("aggregate_name") == "median":
                    found[run["run_name"]] = seconds
            else:
                single.setdefault(run["run_name"], []).append(seconds)
    for name, times in single.items():
        if name not in found:
            times.sort()
            found[name] = times[len(times) // 2]
    return found


def show_time(seconds):
    if seconds >= 1.0:
        return f"{seconds:.2f} s"
    if seconds >= 1e-3:
        return f"{seconds * 1e3:.2f} ms"
    return f"{seconds * 1e6:.1f} us"


def show_rate(seconds, name):
    if name in BYTES:
        return f"{BYTES[name] / seconds / 1e6:,.0f} MB/s"
    if seconds > 0.1:
        return f"{1.0 / seconds:.2f}/s"
    return f"{1.0 / seconds:,.0f}/s"


def main(paths):
    times = medians(paths)
    header = ("our path", "ours", "per s", "measured against", "theirs", "ratio", "target")
    lines = []
    for label, ours, against, theirs, target in ROWS:
        our_time = times.get(ours)
        their_time = times.get(theirs)
        if our_time is None or their_time is None:
            missing = ours if our_time is None else theirs
            lines.append((label, "-", "-", against, "-", "-", f"not measured ({missing})"))
            continue
        ratio = their_time / our_time
        our_time /= PICTURES.get(ours, 1)
        their_time /= PICTURES.get(theirs, 1)
        verdict = ""
        if target is not None:
            verdict = f">= {target}: " + ("met" if ratio >= target else "MISSED")
        limit = TIME_LIMITS.get(ours)
        if limit is not None:
            verdict = f"< {limit:g} ms: " + ("met" if our_time * 1e3 < limit else "MISSED")
        lines.append((label, show_time(our_time), show_rate(our_time, ours), against,
                      show_time(their_time), f"{ratio:.2f}", verdict))
    widths = [max(len(row[i]) for row in [header] + lines) for i in range(len(header))]

    def emit(row):
        print("| " + " | ".join(cell.ljust(widths[i]) for i, cell in enumerate(row)) + " |")

    emit(header)
    print("|" + "|".join("-" * (width + 2) for width in widths) + "|")
    for row in lines:
        emit(row)
    print("\nratio = their time / our time (above 1: ours is faster); medians of the repetitions")


if __name__ == "__main__":
    if len(sys.argv) < 2:
        print(__doc__, file=sys.stderr)
        sys.exit(2)
    main(sys.argv[1:])
