// SPDX-License-Identifier: GPL-3.0-or-later
#include "review/KeyMap.h"

#include "review/KeyTable.h"

namespace qv {

namespace {

// Turns a key press and the window's state into one command through checks whose order decides,
// with the key table asked last; HeldStep separately holds back the repeats of a held key.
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

}  // namespace

KeyCommand CommandForKey(const KeyPress& press, const KeyContext& context) {
    if (context.keyPanelShown) {
        return KeyCommand::kCloseKeyPanel;
    }
    const bool inCodeBox = context.focus == KeyFocus::kCodeBox;
    if (press.key == Key::kEnter && inCodeBox && !press.control && !press.alt) {
        return KeyCommand::kApplyCode;
    }
    // Must precede the table lookup, where Escape means kEscapeQuit.
    if (press.key == Key::kEscape && context.fullScreen) {
        return KeyCommand::kLeaveFullScreen;
    }
    // Typing 1 in the code box thus gives kNone, not kContrastDown, while Ctrl+0 still reaches the
    // table.
    if (inCodeBox && !press.control && !press.alt && KeptByCodeBox(press.key)) {
        return KeyCommand::kNone;
    }
    const KeyBinding* binding = BindingFor(press, context.where);
    return binding != nullptr ? binding->command : KeyCommand::kNone;
}

}  // namespace qv

namespace qv {

int HeldStep::Press(int step, bool repeat) {
    if (!repeat) {
        // A fresh press drops a leftover step, which would otherwise be taken as well.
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
