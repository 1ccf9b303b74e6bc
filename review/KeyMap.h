// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace qv {

// The keys the window reacts to, as the key map names them (independent of the toolkit:
// the window translates its key events into these).
enum class Key {
    kOther,
    kSpace,
    kPeriod,  // also Shift + '.' when the layout reports it as '>'
    kComma,   // also Shift + ',' reported as '<'
    kRight,
    kLeft,
    kUp,
    kDown,
    kHome,
    kEnd,
    kBracketLeft,   // also Shift + '[' reported as '{'
    kBracketRight,  // also Shift + ']' reported as '}'
    kBackspace,
    kLetterF,
    kLetterS,
    kLetterI,
    kLetterG,
    kLetterA,
    kLetterB,
    kLetterL,
    kLetterM,
    kPageUp,
    kPageDown,
    kLetterN,
    kLetterQ,
    kLetterO,
    kQuestion,
    kF1,
    kEscape,
    kEnter,
    kPlus,  // also '=' (the same key unshifted)
    kMinus,
    kDigit0,
    kDigit1,
    kDigit2,
    kDigit3,
    kDigit4,
    kDigit5,
    kDigit6,
    kDigit7,
    kDigit8,
    kDigit9,
};

struct KeyPress {
    Key key = Key::kOther;
    bool shift = false;
    bool control = false;
    bool alt = false;
};

// Where the keyboard focus is.
enum class KeyFocus { kOther, kHistoryList, kSlider, kCodeBox };

// Where a key applies: the main window, the compare window, or both.
enum class KeyWhere : uint8_t { kMainWindow = 1, kCompare = 2, kBoth = 3 };

struct KeyContext {
    KeyFocus focus = KeyFocus::kOther;
    bool fullScreen = false;
    bool keyPanelShown = false;
    KeyWhere where = KeyWhere::kMainWindow;
};

enum class KeyCommand {
    kNone,  // not ours: the focused control or the dialog's own handling takes the key
    kPlayPause,
    kStepForward,
    kStepBack,
    kStepForward10,
    kStepBack10,
    kForward5s,
    kBack5s,
    kForward60s,
    kBack60s,
    kFirstPicture,
    kLastPicture,
    kSlower,
    kFaster,
    kSlightlySlower,  // Shift with the speed keys: the finer steps
    kSlightlyFaster,
    kNormalSpeed,
    kToggleFullScreen,
    kLeaveFullScreen,
    kApplyCode,
    kSaveStill,
    kToggleReadouts,
    kGoTo,
    kShowKeys,
    kCloseKeyPanel,
    kZoomIn,  // at the middle of the picture
    kZoomOut,
    kZoomWhole,
    kContrastDown,
    kContrastUp,
    kBrightnessDown,
    kBrightnessUp,
    kGammaDown,
    kGammaUp,
    kNeutralDisplay,
    kMarkIn,
    kMarkOut,
    kToggleLoop,
    kAddBookmark,
    kPreviousBookmark,
    kNextBookmark,
    kShowBookmarks,
    kNextStretch,  // the start of the next stretch of activity
    kPreviousStretch,
    kOpen,
    kQuit,
    // Escape and Enter where nothing else takes them: they end the program when the window
    // menu's check item allows it.
    kEscapeQuit,
    kEnterQuit,
};

// How far the move keys go: the short pair (5 s) and the long pair (60 s).
constexpr int64_t kShortMoveMs = 5000;
constexpr int64_t kLongMoveMs = 60000;

// The key map over the key table (KeyTable.h), for the window the context names. A shown key
// panel takes any key (it closes). The security-code box keeps its digits, Backspace and
// arrows while it has focus, and Enter there applies the code; Escape in full screen
// returns to the size before.
KeyCommand CommandForKey(const KeyPress& press, const KeyContext& context);

}  // namespace qv

namespace qv {

// The steps of a held '.' or ','. A first press steps at once; the key's repeats while it
// is held leave at most one step waiting, taken when the window is idle again, so a key
// held while stepping is slow never queues more than one step.
class HeldStep {
  public:
    // The step to take now (0 for none). A repeat replaces any waiting step.
    int Press(int step, bool repeat);
    // The waiting step, which is then gone; 0 when none waits.
    int TakeWaiting();
    // The key went up: a waiting step is dropped.
    void Release() { waiting = 0; }
    bool Waiting() const { return waiting != 0; }

  private:
    int waiting = 0;
};

}  // namespace qv
