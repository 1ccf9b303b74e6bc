// SPDX-License-Identifier: GPL-3.0-or-later
#include "util/TextEscape.h"

#include <gtest/gtest.h>

#include <string>

namespace qv {
namespace {

// Checks the UTF-8 test, the escaping of text for display and Base64 against fixed tables of
// bytes. Validity and escaping are separate questions: a newline is valid UTF-8 and is still
// escaped.
TEST(TextEscape, ControlCharactersAndBytesThatAreNotUtf8BecomeEscapes) {
    struct Case {
        std::string text;
        bool utf8;
        std::string shown;
    };
    // Backslashes are doubled, so a literal one cannot be mistaken for an escape. Bytes without a
    // short escape become three octal digits each, so 0x9B gives \233. The csi literal is split
    // because a hex escape would otherwise take in the following 2.
    const Case cases[] = {
        {"plain name.msd", true, "plain name.msd"},
        {"", true, ""},
        {"\xe5\x8b\x95\xe7\x94\xbb.msd", true, "\xe5\x8b\x95\xe7\x94\xbb.msd"},  // printable
        {"back\\slash", true, "back\\\\slash"},
        {"a\nb\tc\rd\ae\bf\vg\fh", true, "a\\nb\\tc\\rd\\ae\\bf\\vg\\fh"},
        {"\x1b[31mred", true, "\\033[31mred"},
        {std::string("nul\0x", 5), true, "nul\\000x"},
        {"del\x7f", true, "del\\177"},
        {"csi\xc2\x9b"
         "2J",
         true, "csi\\302\\2332J"},               // U+009B acts as ESC [ on some terminals
        {"\xc2\xa0nbsp", true, "\xc2\xa0nbsp"},  // U+00A0 is no control
        {"bad\xff", false, "bad\\377"},
        {"cut\xe5\x8b", false, "cut\\345\\213"},
        {"overlong\xc0\xaf", false, "overlong\\300\\257"},
        {"surrogate\xed\xa0\x80", false, "surrogate\\355\\240\\200"},
        {"past\xf4\x90\x80\x80", false, "past\\364\\220\\200\\200"},
        {"\xf0\x9f\x98\x80", true, "\xf0\x9f\x98\x80"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        EXPECT_EQ(IsUtf8(c.text), c.utf8);
        EXPECT_EQ(EscapedForText(c.text), c.shown);
    }
}

TEST(TextEscape, Base64) {
    // The explicit length 3 keeps the zero byte. FF FE 00 splits into the six-bit values 63, 63,
    // 56 and 0, which are written //4A.
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},        {"f", "Zg=="},        {"fo", "Zm8="},
        {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {std::string("\xff\xfe\x00", 3), "//4A"},
    };
    for (const auto& [bytes, text] : cases) {
        EXPECT_EQ(Base64(bytes), text) << bytes;
    }
}

}  // namespace
}  // namespace qv
