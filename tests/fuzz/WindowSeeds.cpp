// SPDX-License-Identifier: GPL-3.0-or-later
#include "WindowSeeds.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "FuzzSupport.h"

namespace qv::fuzz {
namespace {

// Stores one seed as root/target/seed-name and overwrites a seed of the same name. A folder or
// file that cannot be made is passed over without a message, so a run that wrote nothing looks the
// same to the caller.
void WriteSeed(const std::string& root, const std::string& target, const std::string& name,
               const std::string& bytes) {
    const std::string folder = root + "/" + target;
    std::error_code error;
    // The error_code form does not throw, and a folder that is already there is no error, so
    // several seeds can share one target.
    std::filesystem::create_directories(folder, error);
    if (FILE* file = std::fopen((folder + "/seed-" + name).c_str(), "wb")) {
        // The length comes from the string and not from a terminator, because the binary seeds of
        // Figures hold zero bytes.
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }
}

std::string Repeated(const std::string& piece, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) {
        text += piece;
    }
    return text;
}

const std::string kKey(64, 'b');

// One sidecar of every section as the window writes them, and the damage found in them.
std::vector<std::pair<std::string, std::string>> Sidecars() {
    // A complete object with its closing brace. The first sidecar cuts that brace off with substr
    // to append a note before closing the object again; the others use it whole.
    const std::string point = R"({"timeMs":480,"picture":13,"packet":14,"capture":1767225601})";
    // The names steer where a text goes: WriteWindowSeeds also gives those starting with "compare"
    // to a second target. "deep" nests 40 arrays inside one object, 41 levels in all. The huge
    // time 2147483647 is the largest signed 32-bit value.
    return {
        {"marks-bookmarks", "{\n\"bookmarks\": [" + point.substr(0, point.size() - 1) +
                                R"(,"note":"門, \"白い車\""}],)" + "\n\"marks\": {\"in\":" + point +
                                ",\"out\":null}\n}\n"},
        {"activity", R"({"activity": {"version":2,"blockMean":8,"packets":[0,1,2],)"
                     R"("timesMs":[0,40,80],"shown":[1,1,0],"changed":[0,125,250],)"
                     R"("mean":[0,500,1000]}})"},
        {"compare", R"({"compare": {"offsets":[{"recording":")" + kKey +
                        R"(","offsetMs":-250}]},"compareSound": {"offsets":[{"recording":")" +
                        kKey + R"(","offsetMs":3600000}]}})"},
        {"compare-number-key", R"({"compare":{"offsets":[{"recording":5,"offsetMs":0}]}})"},
        {"compare-string-offset", R"({"compare":{"offsets":[{"recording":"a","offsetMs":"0"}]}})"},
        {"bookmarks-merge", "{\"base\": [" + point + "], \"bookmarks\": [" + point +
                                R"(,{"timeMs":1}], "current": [{"timeMs":2},)" + point + "]}"},
        {"deep", "{\"x\":" + Repeated("[", 40) + Repeated("]", 40) + "}"},
        {"deep-object", "{\"x\":" + Repeated("{\"a\":", 40) + "1" + Repeated("}", 40) + "}"},
        {"activity-huge-time",
         R"({"activity": {"version":2,"blockMean":8,"packets":[0,1],"timesMs":[0,2147483647],)"
         R"("shown":[1,1],"changed":[0,9000],"mean":[0,1]}})"},
    };
}

// Duration, strip width, then (time, share bits, shown) per picture.
std::string Figures(uint32_t durationMs, uint16_t columns,
                    const std::vector<std::pair<uint32_t, float>>& pictures) {
    InputBuilder builder;
    builder.U32(durationMs).U16(columns);
    for (const auto& [time, share] : pictures) {
        uint32_t bits = 0;
        static_assert(sizeof bits == sizeof share);
        // Copies the float's bits unchanged, so a share of 5 is stored as 0x40A00000 and not as
        // the integer 5.
        std::memcpy(&bits, &share, sizeof bits);
        builder.U32(time).U32(bits).U8(1);
    }
    const std::vector<uint8_t>& input = builder.Input();
    return {input.begin(), input.end()};
}

}  // namespace

void WriteWindowSeeds(const std::string& root) {
    for (const auto& [name, text] : Sidecars()) {
        WriteSeed(root, "SidecarFuzz", name, text);
        // A prefix test: rfind from position 0 can match only at the start.
        if (name.rfind("compare", 0) == 0) {
            WriteSeed(root, "CompareOffsetsFuzz", name, text);
        }
    }
    // A companion's time far past the end of a 120 ms recording, and one below zero.
    WriteSeed(root, "ActivityBinsFuzz", "huge-time",
              Figures(120, 600, {{0, 0}, {40, 5}, {0x7ffffff0, 50}, {120, 100}}));
    // 0xfffffff0 is -16 when read as a signed 32-bit number. The times also run backwards here,
    // from 1000 to 500.
    WriteSeed(root, "ActivityBinsFuzz", "negative-time",
              Figures(1000, 3, {{0xfffffff0, 50}, {1000, 1}, {500, 101}}));
    // The first and third texts name the same moment: 1 h 2 min 3.377 s is 3723377 ms. The last
    // two hold numbers too large for 32 bits.
    const char* const goTo[] = {"1:02:03.377",
                                "62:03.5",
                                "3723377ms",
                                "#812",
                                "#1",
                                "14:32:05",
                                "2007-05-01 14:32:05",
                                "2007-05-01T23:59:59",
                                "99999999999:00:00",
                                "#99999999999"};
    int n = 0;
    // Seeds are named by position, seed-0 to seed-9, so a text inserted in the middle shifts the
    // names of those after it.
    for (const char* text : goTo) {
        WriteSeed(root, "GoToFuzz", std::to_string(n++), text);
    }
}

}  // namespace qv::fuzz
