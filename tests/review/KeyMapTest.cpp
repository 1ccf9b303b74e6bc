// SPDX-License-Identifier: GPL-3.0-or-later
#include "review/KeyMap.h"

#include <gtest/gtest.h>

#include "review/KeyTable.h"
#include "review/SpeedLadder.h"

namespace qv {
namespace {

using C = KeyCommand;
using F = KeyFocus;

// One key press with the command expected for it in each of three focuses, so that a key which
// changes meaning with the focus stands out in its row.
struct KeyCase {
    KeyPress press;
    C inList;
    C onSlider;
    C inCodeBox;
};

// This helper and the three after it fill KeyPress by position: the key, then Shift, Control and
// Alt. Reordering those fields would silently change what the tests press.
KeyPress Plain(Key key) {
    return {key, false, false, false};
}
KeyPress Shifted(Key key) {
    return {key, true, false, false};
}
KeyPress Control(Key key) {
    return {key, false, true, false};
}
KeyPress Alt(Key key) {
    return {key, false, false, true};
}

TEST(KeyMap, EveryKeyInEveryFocus) {
    // Where the three columns differ, the code box is the odd one: it keeps the arrows, the digits
    // and Backspace for editing and turns Enter into applying the code. Shift with an arrow acts
    // like the arrow alone, but Shift with comma, period or a bracket gives another command.
    const KeyCase cases[] = {
        {Plain(Key::kSpace), C::kPlayPause, C::kPlayPause, C::kPlayPause},
        {Plain(Key::kPeriod), C::kStepForward, C::kStepForward, C::kStepForward},
        {Plain(Key::kComma), C::kStepBack, C::kStepBack, C::kStepBack},
        {Shifted(Key::kPeriod), C::kStepForward10, C::kStepForward10, C::kStepForward10},
        {Shifted(Key::kComma), C::kStepBack10, C::kStepBack10, C::kStepBack10},
        // The list and the slider give up their arrows; the code box keeps them.
        {Plain(Key::kRight), C::kForward5s, C::kForward5s, C::kNone},
        {Plain(Key::kLeft), C::kBack5s, C::kBack5s, C::kNone},
        {Plain(Key::kUp), C::kForward60s, C::kForward60s, C::kNone},
        {Plain(Key::kDown), C::kBack60s, C::kBack60s, C::kNone},
        {Shifted(Key::kLeft), C::kBack5s, C::kBack5s, C::kNone},
        {Plain(Key::kHome), C::kFirstPicture, C::kFirstPicture, C::kFirstPicture},
        {Plain(Key::kEnd), C::kLastPicture, C::kLastPicture, C::kLastPicture},
        {Plain(Key::kBracketLeft), C::kSlower, C::kSlower, C::kSlower},
        {Plain(Key::kBracketRight), C::kFaster, C::kFaster, C::kFaster},
        {Shifted(Key::kBracketLeft), C::kSlightlySlower, C::kSlightlySlower, C::kSlightlySlower},
        {Shifted(Key::kBracketRight), C::kSlightlyFaster, C::kSlightlyFaster, C::kSlightlyFaster},
        {Plain(Key::kBackspace), C::kNormalSpeed, C::kNormalSpeed, C::kNone},
        // The digits adjust the display and 0 shows the whole picture, except in the code
        // box, which keeps them; Ctrl with + - 0 zooms everywhere.
        {Plain(Key::kDigit0), C::kZoomWhole, C::kZoomWhole, C::kNone},
        {Plain(Key::kDigit1), C::kContrastDown, C::kContrastDown, C::kNone},
        {Plain(Key::kDigit2), C::kContrastUp, C::kContrastUp, C::kNone},
        {Plain(Key::kDigit3), C::kBrightnessDown, C::kBrightnessDown, C::kNone},
        {Plain(Key::kDigit4), C::kBrightnessUp, C::kBrightnessUp, C::kNone},
        {Plain(Key::kDigit5), C::kGammaDown, C::kGammaDown, C::kNone},
        {Plain(Key::kDigit6), C::kGammaUp, C::kGammaUp, C::kNone},
        {Plain(Key::kDigit7), C::kNeutralDisplay, C::kNeutralDisplay, C::kNone},
        {Plain(Key::kDigit8), C::kNone, C::kNone, C::kNone},
        {Plain(Key::kDigit9), C::kNone, C::kNone, C::kNone},
        {Control(Key::kDigit0), C::kZoomWhole, C::kZoomWhole, C::kZoomWhole},
        {Control(Key::kDigit1), C::kNone, C::kNone, C::kNone},
        {Control(Key::kPlus), C::kZoomIn, C::kZoomIn, C::kZoomIn},
        {Control(Key::kMinus), C::kZoomOut, C::kZoomOut, C::kZoomOut},
        {Plain(Key::kPlus), C::kNone, C::kNone, C::kNone},
        {Plain(Key::kMinus), C::kNone, C::kNone, C::kNone},
        {Plain(Key::kLetterF), C::kToggleFullScreen, C::kToggleFullScreen, C::kToggleFullScreen},
        {Plain(Key::kLetterS), C::kSaveStill, C::kSaveStill, C::kSaveStill},
        {Plain(Key::kLetterI), C::kToggleReadouts, C::kToggleReadouts, C::kToggleReadouts},
        {Plain(Key::kLetterG), C::kNone, C::kNone, C::kNone},
        {Control(Key::kLetterG), C::kGoTo, C::kGoTo, C::kGoTo},
        {Control(Key::kLetterS), C::kNone, C::kNone, C::kNone},
        // Marks and bookmarks; the code box takes digits only, so it leaves them too.
        {Plain(Key::kLetterA), C::kMarkIn, C::kMarkIn, C::kMarkIn},
        {Plain(Key::kLetterB), C::kMarkOut, C::kMarkOut, C::kMarkOut},
        {Plain(Key::kLetterL), C::kToggleLoop, C::kToggleLoop, C::kToggleLoop},
        {Plain(Key::kLetterM), C::kAddBookmark, C::kAddBookmark, C::kAddBookmark},
        {Plain(Key::kPageUp), C::kPreviousBookmark, C::kPreviousBookmark, C::kPreviousBookmark},
        {Plain(Key::kPageDown), C::kNextBookmark, C::kNextBookmark, C::kNextBookmark},
        {Control(Key::kLetterB), C::kShowBookmarks, C::kShowBookmarks, C::kShowBookmarks},
        {Control(Key::kLetterA), C::kNone, C::kNone, C::kNone},
        {Alt(Key::kLetterF), C::kNone, C::kNone, C::kNone},  // menu mnemonics stay
        {Shifted(Key::kQuestion), C::kShowKeys, C::kShowKeys, C::kShowKeys},
        {Plain(Key::kF1), C::kShowKeys, C::kShowKeys, C::kShowKeys},
        // Enter ends the program (if the setting allows) except in the code box, where it
        // applies the code; so does Escape outside full screen.
        {Plain(Key::kEnter), C::kEnterQuit, C::kEnterQuit, C::kApplyCode},
        {Control(Key::kEnter), C::kNone, C::kNone, C::kNone},
        {Plain(Key::kEscape), C::kEscapeQuit, C::kEscapeQuit, C::kEscapeQuit},
        {Plain(Key::kLetterQ), C::kQuit, C::kQuit, C::kQuit},
        {Control(Key::kLetterQ), C::kQuit, C::kQuit, C::kQuit},
        {Control(Key::kLetterO), C::kOpen, C::kOpen, C::kOpen},
        {Plain(Key::kLetterO), C::kNone, C::kNone, C::kNone},
        {Plain(Key::kOther), C::kNone, C::kNone, C::kNone},
    };
    for (const KeyCase& c : cases) {
        // Packs the press into one number for the failure message: the last digit is 0 for a plain
        // key, 1 with Shift, 2 with Control, and the digits before it are the key's number. Alt is
        // not part of it, so Alt+F reads like plain F.
        SCOPED_TRACE(static_cast<int>(c.press.key) * 10 + c.press.shift + 2 * c.press.control);
        // The two flags after the focus are full screen and the open key panel; both are off here
        // and have their own test below.
        EXPECT_EQ(CommandForKey(c.press, {F::kHistoryList, false, false}), c.inList);
        EXPECT_EQ(CommandForKey(c.press, {F::kSlider, false, false}), c.onSlider);
        EXPECT_EQ(CommandForKey(c.press, {F::kCodeBox, false, false}), c.inCodeBox);
    }
}

TEST(KeyMap, EscapeLeavesFullScreenAndAnyKeyClosesTheKeyPanel) {
    EXPECT_EQ(CommandForKey(Plain(Key::kEscape), {F::kOther, true, false}), C::kLeaveFullScreen);
    // Full screen changes Escape only: Enter and F keep the commands they have in the window.
    EXPECT_EQ(CommandForKey(Plain(Key::kEnter), {F::kOther, true, false}), C::kEnterQuit);
    EXPECT_EQ(CommandForKey(Plain(Key::kLetterF), {F::kOther, true, false}), C::kToggleFullScreen);
    // The open panel comes before everything else. The context here is the code box in full
    // screen, where 5 would otherwise be left to the box and Escape would leave full screen.
    for (Key key : {Key::kSpace, Key::kEscape, Key::kEnter, Key::kDigit5, Key::kOther}) {
        EXPECT_EQ(CommandForKey(Plain(key), {F::kCodeBox, true, true}), C::kCloseKeyPanel);
    }
}

// The key panel is the table's rows: every key a window answers has its row there, and
// every key the panel names is answered by the windows it names.
TEST(KeyTable, EveryKeyAWindowAnswersIsInThePanelAndEveryPanelKeyIsAnswered) {
    const std::span<const KeyBinding> table = KeyTable();
    // The row each binding shows in: the nearest one before it (or itself) with a text.
    std::vector<const KeyBinding*> rowOf;
    // The current row of the panel while walking the table. A binding without a keys text belongs
    // to the row above it, so the order of the table carries meaning and its first binding must
    // have a text.
    const KeyBinding* row = nullptr;
    for (const KeyBinding& binding : table) {
        if (binding.keys != nullptr) {
            ASSERT_NE(binding.help, nullptr);
            row = &binding;
        }
        ASSERT_NE(row, nullptr) << "the table starts with a row";
        // Bindings that share a row must apply in the same windows, or the panel would name a key
        // for a window that does not answer it.
        EXPECT_EQ(binding.where, row->where) << row->keys;
        // Added for every binding, so rowOf has the same indices as the table and a binding's
        // distance from the table's start finds its row.
        rowOf.push_back(row);
    }
    for (const KeyWhere where : {KeyWhere::kMainWindow, KeyWhere::kCompare}) {
        SCOPED_TRACE(static_cast<int>(where));
        KeyContext context;
        context.where = where;
        // Walks the enum by number from kOther to kDigit9. A key numbered outside that range would
        // not be tried, so new keys belong between the two.
        for (int k = static_cast<int>(Key::kOther); k <= static_cast<int>(Key::kDigit9); ++k) {
            for (const bool shift : {false, true}) {
                for (const bool control : {false, true}) {
                    const KeyPress press{static_cast<Key>(k), shift, control, false};
                    const C command = CommandForKey(press, context);
                    // A press that does nothing needs no row; this direction only asks whether
                    // each press that is answered can be found in the panel.
                    if (command == C::kNone) {
                        continue;
                    }
                    // Has to point into the table itself, not at a copy, because its distance from
                    // the table's start is used as an index just below.
                    const KeyBinding* binding = BindingFor(press, where);
                    ASSERT_NE(binding, nullptr) << k << shift << control;
                    EXPECT_EQ(binding->command, command) << k;
                    const KeyBinding* shown = rowOf[static_cast<size_t>(binding - table.data())];
                    EXPECT_TRUE(AppliesIn(shown->where, where)) << shown->keys;
                }
            }
        }
        // The other direction: press the key of each binding and expect its command.
        for (const KeyBinding& binding : table) {
            // A binding for kOther names no key that could be pressed, and one for another window
            // is not expected to answer here.
            if (binding.key == Key::kOther || !AppliesIn(binding.where, where)) {
                continue;
            }
            // Shift is pressed only where the binding demands it; with any other setting the key
            // is tried without Shift.
            const KeyPress press{binding.key, binding.shift == KeyShift::kDown, binding.control,
                                 false};
            EXPECT_EQ(CommandForKey(press, context), binding.command)
                << rowOf[static_cast<size_t>(&binding - table.data())]->keys;
        }
    }
    // Keys of the main window alone are not the compare window's.
    KeyContext compare;
    compare.where = KeyWhere::kCompare;
    EXPECT_EQ(CommandForKey(Plain(Key::kLetterF), compare), C::kNone);
    EXPECT_EQ(CommandForKey(Plain(Key::kLetterQ), compare), C::kNone);
    // The counter-check: the compare window does answer shared keys, so the two refusals above are
    // not just a window that ignores everything.
    EXPECT_EQ(CommandForKey(Plain(Key::kSpace), compare), C::kPlayPause);
}

// Follows one HeldStep through presses, repeats and a release. The order of the calls is the test:
// each result depends on what the earlier ones left waiting.
TEST(HeldStep, RepeatsLeaveAtMostOneStepWaiting) {
    HeldStep held;
    EXPECT_EQ(held.Press(-1, false), -1);  // a press steps at once
    EXPECT_EQ(held.Press(-1, true), 0);    // repeats wait
    EXPECT_EQ(held.Press(-1, true), 0);
    // The latest repeat replaces the one that waits and is not added to it: after -1, -1 and -10
    // the step taken is -10, not -12.
    EXPECT_EQ(held.Press(-10, true), 0);
    EXPECT_EQ(held.TakeWaiting(), -10);  // one step, the latest
    // Taking the step empties the slot, so a second call gets 0, which means no step.
    EXPECT_EQ(held.TakeWaiting(), 0);
    EXPECT_EQ(held.Press(1, true), 0);
    // Letting go of the key drops the waiting step, so the picture does not move on after the
    // release.
    held.Release();
    EXPECT_FALSE(held.Waiting());
    EXPECT_EQ(held.TakeWaiting(), 0);
    EXPECT_EQ(held.Press(1, true), 0);
    // The waiting +1 must not come after this -1, or the new press would be undone at once.
    EXPECT_EQ(held.Press(-1, false), -1);  // a new press forgets what waited
    EXPECT_FALSE(held.Waiting());
}

TEST(SpeedLadder, SlowerAndFasterWalkTheRungsAndStopAtTheEnds) {
    struct Case {
        double rate, slower, faster;
        const char* text;
    };
    // The rungs double from 1/8 to 16, and at either end the speed stays put. Rate 0 means
    // fast-forward: faster keeps it, and slower leads back to 16. The recorded pace 1 has an empty
    // text, as there is nothing to tell.
    const Case cases[] = {
        {0.125, 0.125, 0.25, "×⅛"}, {0.25, 0.125, 0.5, "×¼"},
        {0.5, 0.25, 1.0, "×½"},     {1.0, 0.5, 2.0, ""},
        {2.0, 1.0, 4.0, "×2"},      {4.0, 2.0, 8.0, "×4"},
        {8.0, 4.0, 16.0, "×8"},     {16.0, 8.0, 16.0, "×16"},
        {0.0, 16.0, 0.0, "max"},  // fast-forward: slower is the top rung
        {3.0, 2.0, 4.0, "×3"},    // between rungs: the neighbours
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        // Exact comparison of doubles is sound here, because the rates are whole numbers or
        // eighths and are held without rounding.
        EXPECT_EQ(speed::Slower(c.rate), c.slower);
        EXPECT_EQ(speed::Faster(c.rate), c.faster);
        EXPECT_EQ(speed::Text(c.rate), c.text);
    }
}

TEST(SpeedLadder, TheFinerStepsLieBetweenTheRungs) {
    struct Case {
        double rate, slower, faster;
    };
    // One finer step exists between many of the rungs, and near the recorded pace they are
    // quarters: 0.75, 1, 1.25, 1.5. From 2 the next one up is 2.5 and the next one down 1.5, so
    // the steps are not evenly spaced. The ends behave as with the rungs.
    const Case cases[] = {
        {1.0, 0.75, 1.25},    {1.25, 1.0, 1.5}, {2.0, 1.5, 2.5},
        {4.0, 3.0, 5.0},      {8.0, 6.0, 10.0}, {16.0, 12.0, 16.0},
        {0.125, 0.125, 0.25}, {0.0, 16.0, 0.0},  // fast-forward: slower is the top step
        {7.0, 6.0, 8.0},                         // between steps: the neighbours
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        EXPECT_EQ(speed::SlightlySlower(c.rate), c.slower);
        EXPECT_EQ(speed::SlightlyFaster(c.rate), c.faster);
    }
    // A speed that is no rung is written as a decimal number, not with a fraction sign.
    EXPECT_EQ(speed::Text(1.25), "×1.25");
}

TEST(SpeedLadder, TheReadoutSaysThePaceReachedWhenItFallsShort) {
    struct Case {
        double rate, reached;
        const char* text;
    };
    // The pace reached is added in brackets, to one decimal, once it is more than 5 % short. 15.5
    // of 16 is about 97 % and adds nothing; 7.59 of 8 is just under 95 % and shows as 7.6. A pace
    // of 0 means no measurement, not a standstill. At rate 1 the speed itself has no text, so the
    // bracket stands alone without a space before it.
    const Case cases[] = {
        {16.0, 0.0, "×16"},           // not measured yet
        {16.0, 15.5, "×16"},          // within 5 %
        {16.0, 9.3, "×16 (×9.3)"},    //
        {8.0, 7.59, "×8 (×7.6)"},     // just short
        {0.0, 41.24, "max (×41.2)"},  // fast-forward has no speed of its own to reach
        {1.0, 0.5, "(×0.5)"},         // the recorded pace says nothing but the shortfall
    };
    for (const Case& c : cases) {
        EXPECT_EQ(speed::RunText(c.rate, c.reached), c.text) << c.rate << " " << c.reached;
    }
}

}  // namespace
}  // namespace qv
