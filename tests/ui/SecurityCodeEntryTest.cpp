// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/main/SecurityCodeEntry.h"

#include <gtest/gtest.h>

#include <QLineEdit>

namespace qv {
namespace {

// Checks how a security code is typed, shown and applied through a line edit. The text helpers pad
// a code with asterisks to eight characters, cut typed text at the first character that is not a
// digit, and strip the fillers again. The entry object applies these rules to the box while it is
// edited, and derives code values only when the applied code differs from the one in force.
TEST(SecurityCodeTextTest, FillerCutAndEnteredCode) {
    EXPECT_EQ(CodeDisplayText(""), "********");
    EXPECT_EQ(CodeDisplayText("123"), "123*****");
    EXPECT_EQ(CodeDisplayText("12345678"), "12345678");

    struct Case {
        const char* text;
        const char* kept;
        bool cut;
    };
    // Digits after the cut are lost too: "12a45678" keeps "12", not "1245678". Bytes outside ASCII
    // count as non-digits.
    const Case cases[] = {
        {"1234", "1234", false}, {"", "", false},      {"12a45678", "12", true},
        {"*******", "", true},   {"12 3", "12", true}, {"12\xef\xbc\x93", "12", true},
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        EXPECT_EQ(CutAtFirstNonDigit(text), c.cut) << c.text;
        EXPECT_EQ(text, c.kept) << c.text;
    }

    EXPECT_EQ(EnteredCode("********"), "");
    EXPECT_EQ(EnteredCode("0042****"), "0042");
    EXPECT_EQ(EnteredCode("12345678"), "12345678");
}

// box is declared before entry, which works on it: it is built first and destroyed last.
class SecurityCodeEntryTest : public testing::Test {
  protected:
    QLineEdit box;
    SecurityCodeEntry entry{box};
};

TEST_F(SecurityCodeEntryTest, BoxShowsFillersAndKeepsOnlyLeadingDigits) {
    entry.ShowCode();
    EXPECT_EQ(box.text(), "********");
    EXPECT_EQ(box.echoMode(), QLineEdit::Password);
    EXPECT_EQ(box.maxLength(), 8);

    box.end(false);
    // Backspace alone leaves seven asterisks; the first of them is no digit, so the cut empties
    // the box.
    box.backspace();  // editing the fillers removes them all
    EXPECT_EQ(box.text(), "");

    box.insert("12");
    box.insert("x");
    EXPECT_EQ(box.text(), "12");
    EXPECT_EQ(box.cursorPosition(), 2);
    EXPECT_FALSE(box.hasSelectedText());

    box.setText("");
    box.insert("34a5678");  // pasted
    EXPECT_EQ(box.text(), "34");

    // Two characters are already held, so only the first six of the nine fit.
    box.insert("123456789");  // beyond 8 characters
    EXPECT_EQ(box.text(), "34123456");
}

TEST_F(SecurityCodeEntryTest, ApplyDerivesTheValuesOnlyForANewCode) {
    entry.ShowCode();
    EXPECT_FALSE(entry.Apply());  // eight fillers: the empty code, already in force
    EXPECT_EQ(entry.Code(), SecurityCode{});

    box.setText("00001234");
    EXPECT_TRUE(entry.Apply());
    // digits 4, 3, 2, 1: sum 10, four non-zero, four significant; groups 34 ^ 12 = 46;
    // 4 | 3 << 1 | 2 << 2 | 1 << 3 = 14
    EXPECT_EQ(entry.Code(), (SecurityCode{1234, 18, 54, 22}));
    EXPECT_EQ(box.text(), "00001234");

    EXPECT_FALSE(entry.Apply());  // the same code again changes nothing
    EXPECT_EQ(entry.Code().codeValue, 1234);

    box.setText("7");
    EXPECT_TRUE(entry.Apply());
    EXPECT_EQ(box.text(), "7*******");
    // The box holds the digit, but password mode masks it on screen like the fillers.
    EXPECT_EQ(box.displayText(), "********");
    EXPECT_EQ(entry.Code().codeValue, 7);
}

TEST_F(SecurityCodeEntryTest, ClearForgetsTheAppliedCodeAndWhatTheBoxHolds) {
    box.setText("42");  // typed, not applied
    // The result tells whether an applied code was dropped; text merely typed is wiped but does
    // not count.
    EXPECT_FALSE(entry.Clear());
    EXPECT_EQ(box.text(), "********");

    box.setText("00001234");
    ASSERT_TRUE(entry.Apply());
    EXPECT_TRUE(entry.Clear());
    EXPECT_EQ(entry.Code(), SecurityCode{});
    EXPECT_EQ(box.text(), "********");
    box.setText("00001234");  // the cleared code counts as new again
    EXPECT_TRUE(entry.Apply());
}

}  // namespace
}  // namespace qv
