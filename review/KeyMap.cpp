// SPDX-License-Identifier: GPL-3.0-or-later
#include "review/KeyMap.h"

namespace qv {

namespace {

bool IsDigit(Key key) {
    return key >= Key::kDigit0 && key <= Key::kDigit9;
}

bool KeptByCodeBox(Key key) {
    if (IsDigit(key)) {
        return true;
    }
    switch (key) {
        case Key::kBackspace:
        case Key::kLeft:
        case Key::kRight:
        case Key::kUp:
        case Key::kDown:
            return true;
        default:
            return false;
    }
}

KeyCommand PlainKeyCommand(Key key, bool shift) {
    switch (key) {
        case Key::kSpace:
            return KeyCommand::kPlayPause;
        case Key::kPeriod:
            return shift ? KeyCommand::kStepForward10 : KeyCommand::kStepForward;
        case Key::kComma:
            return shift ? KeyCommand::kStepBack10 : KeyCommand::kStepBack;
        case Key::kRight:
            return KeyCommand::kForward5s;
        case Key::kLeft:
            return KeyCommand::kBack5s;
        case Key::kUp:
            return KeyCommand::kForward60s;
        case Key::kDown:
            return KeyCommand::kBack60s;
        case Key::kHome:
            return KeyCommand::kFirstPicture;
        case Key::kEnd:
            return KeyCommand::kLastPicture;
        case Key::kBracketLeft:
            return shift ? KeyCommand::kSlightlySlower : KeyCommand::kSlower;
        case Key::kBracketRight:
            return shift ? KeyCommand::kSlightlyFaster : KeyCommand::kFaster;
        case Key::kBackspace:
            return KeyCommand::kNormalSpeed;
        case Key::kLetterF:
            return KeyCommand::kToggleFullScreen;
        case Key::kLetterS:
            return KeyCommand::kSaveStill;
        case Key::kLetterI:
            return KeyCommand::kToggleReadouts;
        case Key::kLetterN:
            return shift ? KeyCommand::kPreviousStretch : KeyCommand::kNextStretch;
        case Key::kQuestion:
        case Key::kF1:
            return KeyCommand::kShowKeys;
        case Key::kDigit0:
            return KeyCommand::kZoomWhole;
        case Key::kDigit1:
            return KeyCommand::kContrastDown;
        case Key::kDigit2:
            return KeyCommand::kContrastUp;
        case Key::kDigit3:
            return KeyCommand::kBrightnessDown;
        case Key::kDigit4:
            return KeyCommand::kBrightnessUp;
        case Key::kDigit5:
            return KeyCommand::kGammaDown;
        case Key::kDigit6:
            return KeyCommand::kGammaUp;
        case Key::kDigit7:
            return KeyCommand::kNeutralDisplay;
        case Key::kLetterA:
            return KeyCommand::kMarkIn;
        case Key::kLetterB:
            return KeyCommand::kMarkOut;
        case Key::kLetterL:
            return KeyCommand::kToggleLoop;
        case Key::kLetterM:
            return KeyCommand::kAddBookmark;
        case Key::kPageUp:
            return KeyCommand::kPreviousBookmark;
        case Key::kPageDown:
            return KeyCommand::kNextBookmark;
        default:
            return KeyCommand::kNone;
    }
}

// Ctrl+0 as well as 0: the code box keeps its digits, not Ctrl with them.
KeyCommand ControlKeyCommand(Key key) {
    switch (key) {
        case Key::kLetterG:
            return KeyCommand::kGoTo;
        case Key::kPlus:
            return KeyCommand::kZoomIn;
        case Key::kMinus:
            return KeyCommand::kZoomOut;
        case Key::kDigit0:
            return KeyCommand::kZoomWhole;
        case Key::kLetterB:
            return KeyCommand::kShowBookmarks;
        default:
            return KeyCommand::kNone;
    }
}

}  // namespace

KeyCommand CommandForKey(const KeyPress& press, const KeyContext& context) {
    if (context.keyPanelShown) {
        return KeyCommand::kCloseKeyPanel;
    }
    const bool inCodeBox = context.focus == KeyFocus::kCodeBox;
    if (press.key == Key::kEnter) {
        return inCodeBox && !press.control && !press.alt ? KeyCommand::kApplyCode
                                                         : KeyCommand::kNone;
    }
    if (press.key == Key::kEscape) {
        return context.fullScreen ? KeyCommand::kLeaveFullScreen : KeyCommand::kNone;
    }
    if (press.alt) {
        return KeyCommand::kNone;
    }
    if (press.control) {
        return ControlKeyCommand(press.key);
    }
    if (inCodeBox && KeptByCodeBox(press.key)) {
        return KeyCommand::kNone;
    }
    return PlainKeyCommand(press.key, press.shift);
}

}  // namespace qv

namespace qv {

int HeldStep::Press(int step, bool repeat) {
    if (!repeat) {
        waiting = 0;
        return step;
    }
    waiting = step;
    return 0;
}

int HeldStep::TakeWaiting() {
    const int step = waiting;
    waiting = 0;
    return step;
}

}  // namespace qv
