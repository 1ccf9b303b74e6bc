// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/SecurityCodeEntry.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <thread>

#include "platform/Lock.h"

namespace qv {
namespace {

TEST(SecurityCodeTextTest, FillerCutAndEnteredCode) {
    EXPECT_EQ(CodeDisplayText(""), "********");
    EXPECT_EQ(CodeDisplayText("123"), "123*****");
    EXPECT_EQ(CodeDisplayText("12345678"), "12345678");

    struct Case {
        const char* text;
        const char* kept;
        bool cut;
    };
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

class SecurityCodeEntryTest : public testing::Test {
  protected:
    bool Apply() {
        return entry.Apply(decodeLock, [this] {
            ++handedOver;
            // the values are handed on while the decoder cannot take decodeLock
            std::thread other([this] { lockFreeMeanwhile = decodeLock.try_lock(); });
            other.join();
        });
    }

    QLineEdit box;
    SecurityCodeEntry entry{box};
    platform::Lock decodeLock;
    int handedOver = 0;
    bool lockFreeMeanwhile = true;
};

TEST_F(SecurityCodeEntryTest, BoxShowsFillersAndKeepsOnlyLeadingDigits) {
    entry.ShowCode();
    EXPECT_EQ(box.text(), "********");
    EXPECT_EQ(box.echoMode(), QLineEdit::Password);
    EXPECT_EQ(box.maxLength(), 8);

    box.end(false);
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

    box.insert("123456789");  // beyond 8 characters
    EXPECT_EQ(box.text(), "34123456");
}

TEST_F(SecurityCodeEntryTest, ApplyDerivesTheValuesUnderTheDecodeLockOnlyForANewCode) {
    entry.ShowCode();
    EXPECT_FALSE(Apply());  // eight fillers: the empty code, already in force
    EXPECT_EQ(handedOver, 0);
    EXPECT_EQ(entry.CodeValue(), 0);
    EXPECT_EQ(entry.CodeKeyY(), 0);

    box.setText("00001234");
    EXPECT_TRUE(Apply());
    EXPECT_EQ(handedOver, 1);
    EXPECT_FALSE(lockFreeMeanwhile);
    EXPECT_EQ(entry.CodeValue(), 1234);
    // digits 4, 3, 2, 1: sum 10, four non-zero, four significant; groups 34 ^ 12 = 46;
    // 4 | 3 << 1 | 2 << 2 | 1 << 3 = 14
    EXPECT_EQ(entry.CodeKeyY(), 18);
    EXPECT_EQ(entry.CodeKeyU(), 54);
    EXPECT_EQ(entry.CodeKeyV(), 22);
    EXPECT_EQ(box.text(), "00001234");

    EXPECT_FALSE(Apply());  // the same code again changes nothing
    EXPECT_EQ(handedOver, 1);

    box.setText("7");
    EXPECT_TRUE(Apply());
    EXPECT_EQ(box.text(), "7*******");
    EXPECT_EQ(box.displayText(), "********");
    EXPECT_EQ(entry.CodeValue(), 7);
}

TEST_F(SecurityCodeEntryTest, ClearForgetsTheAppliedCodeAndWhatTheBoxHolds) {
    box.setText("42");  // typed, not applied
    EXPECT_FALSE(entry.Clear(decodeLock, [this] { ++handedOver; }));
    EXPECT_EQ(handedOver, 0);
    EXPECT_EQ(box.text(), "********");

    box.setText("00001234");
    ASSERT_TRUE(Apply());
    EXPECT_TRUE(entry.Clear(decodeLock, [this] {
        ++handedOver;
        EXPECT_EQ(entry.CodeValue(), 0);
        EXPECT_EQ(entry.CodeKeyY(), 0);
        EXPECT_EQ(entry.CodeKeyU(), 0);
        EXPECT_EQ(entry.CodeKeyV(), 0);
    }));
    EXPECT_EQ(handedOver, 2);
    EXPECT_EQ(box.text(), "********");
    box.setText("00001234");  // the cleared code counts as new again
    EXPECT_TRUE(Apply());
}

}  // namespace
}  // namespace qv
