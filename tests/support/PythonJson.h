// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <fstream>
#include <string>

#include "support/RunProgram.h"
#include "support/TempDir.h"

namespace qv::test {

// The bytes as lowercase hex, for bytes.fromhex() in a Python check.
inline std::string Hex(const std::string& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (const unsigned char c : bytes) {
        hex += digits[c >> 4];
        hex += digits[c & 15];
    }
    return hex;
}

// Reads every line of jsonLinesPath with Python's json module (a strict reader that is not
// ours) and runs check, Python statements over `lines` (the parsed values, in order); true
// when every line parses and check raises nothing.
inline bool PythonReadsJsonLines(const TempDir& dir, const std::string& jsonLinesPath,
                                 const std::string& check) {
    const std::string script = dir.File("check-json.py");
    std::ofstream(script)
        << "import json, sys\n"
           "raw = open(sys.argv[1], 'rb').read()\n"
           "assert raw.endswith(b'\\n'), 'no final newline'\n"
           "lines = [json.loads(line) for line in raw.decode('utf-8').split('\\n')[:-1]]\n"
        << check << "\n";
    const TempDir scratch;  // its output must not land on jsonLinesPath
    return RunProgram(scratch, {"python3", script, jsonLinesPath}).status == 0;
}

}  // namespace qv::test
