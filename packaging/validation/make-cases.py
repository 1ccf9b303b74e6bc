#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes cases.json, the validation set msdtool selftest runs after installation.

The MD5 frame lines and the audio lines of the conformance recordings are those of the
independent decoder (tests/conformance/expected.json); the SHA-256 frame lines, and the
lines of the recordings our writer makes, are what MSDTOOL prints for them: run this with a
build whose conformance test passes, and only when a change of output is intended.

usage: make-cases.py MSDTOOL SOURCE_DIR OUT.json
"""
import json
import os
import subprocess
import sys
import tempfile

# Recordings the build makes with msdtool write (the arguments after the output path).
WRITTEN = [
    ("w_video.msd", ["write", "video", None, "--synthetic", "1", "--key-interval", "6",
                     "--relative", "1", "--interval", "80"]),
    ("w_gsm.msd", ["write", "audio", None, "--coding", "gsm", "--code", "4321", "--ms", "1500"]),
    ("w_delta.msd", ["write", "audio", None, "--coding", "delta", "--rate", "22050",
                     "--ms", "1000", "--rate-every", "400"]),
]


def lines_of(msdtool, args, folder):
    run = subprocess.run([msdtool] + [os.path.join(folder, a) if a.endswith(".msd") else a
                                      for a in args],
                         capture_output=True, text=True, check=False)
    return run.stdout.splitlines(), run.returncode


def main():
    msdtool, source, out = sys.argv[1:4]
    conformance = os.path.join(source, "tests", "conformance")
    expected = json.load(open(os.path.join(conformance, "expected.json")))
    recordings, cases = [], []
    for recording in expected["recordings"]:
        recordings.append({"file": recording["file"],
                           "companions": recording.get("companions", [])})
        for number, invocation in enumerate(recording["invocations"], 1):
            args = list(invocation["args"])
            args.insert(2, "--digest")
            cases.append({"name": "%s %s %d" % (recording["file"], args[0], number),
                          "args": args, "lines": invocation["lines"],
                          "fails": invocation["exit"] != 0})
            if args[0] == "frames" and invocation["exit"] == 0:
                sha = args + ["--sha256"]
                lines, status = lines_of(msdtool, sha, conformance)
                assert status == 0, sha
                cases.append({"name": "%s frames sha256 %d" % (recording["file"], number),
                              "args": sha, "lines": lines, "fails": False})
    with tempfile.TemporaryDirectory() as folder:
        for name, make in WRITTEN:
            make = [os.path.join(folder, name) if a is None else a for a in make]
            subprocess.run([msdtool] + make, check=True, capture_output=True)
            recordings.append({"file": name, "make": [a if not a.startswith(folder) else None
                                                      for a in make]})
            if make[1] == "video":
                args = ["frames", name, "--digest", "--sha256"]
            else:
                args = ["audio", name, "--digest", "--code", "4321"] if "gsm" in make else \
                    ["audio", name, "--digest"]
            lines, status = lines_of(msdtool, args, folder)
            assert status == 0 and lines, args
            cases.append({"name": "%s %s" % (name, args[0]), "args": args, "lines": lines,
                          "fails": False})
    with open(out, "w") as file:
        json.dump({"recordings": recordings, "cases": cases}, file, indent=1)
        file.write("\n")


main()
