// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/main/QtKeyPress.h"

#include <QKeyEvent>

namespace qv {

namespace {

// Translates a Qt key event into the key map's own terms. PressOf takes the modifiers from the
// event and has KeyOf name the key; KeyOf looks at the key code alone, and a key it does not know
// becomes kOther.
Key KeyOf(int qtKey) {
    switch (qtKey) {
        case Qt::Key_Space:
            return Key::kSpace;
        // Qt reports the character typed, so on a layout where Shift and the period key give '>',
        // the same key arrives as Key_Greater; both become kPeriod, and Shift is told by its own
        // flag.
        case Qt::Key_Period:
        case Qt::Key_Greater:
            return Key::kPeriod;
        case Qt::Key_Comma:
        case Qt::Key_Less:
            return Key::kComma;
        case Qt::Key_Right:
            return Key::kRight;
        case Qt::Key_Left:
            return Key::kLeft;
        case Qt::Key_Up:
            return Key::kUp;
        case Qt::Key_Down:
            return Key::kDown;
        case Qt::Key_Home:
            return Key::kHome;
        case Qt::Key_End:
            return Key::kEnd;
        case Qt::Key_BracketLeft:
        case Qt::Key_BraceLeft:
            return Key::kBracketLeft;
        case Qt::Key_BracketRight:
        case Qt::Key_BraceRight:
            return Key::kBracketRight;
        case Qt::Key_Backspace:
            return Key::kBackspace;
        case Qt::Key_F:
            return Key::kLetterF;
        case Qt::Key_S:
            return Key::kLetterS;
        case Qt::Key_I:
            return Key::kLetterI;
        case Qt::Key_G:
            return Key::kLetterG;
        case Qt::Key_A:
            return Key::kLetterA;
        case Qt::Key_B:
            return Key::kLetterB;
        case Qt::Key_L:
            return Key::kLetterL;
        case Qt::Key_M:
            return Key::kLetterM;
        case Qt::Key_PageUp:
            return Key::kPageUp;
        case Qt::Key_PageDown:
            return Key::kPageDown;
        case Qt::Key_N:
            return Key::kLetterN;
        case Qt::Key_Q:
            return Key::kLetterQ;
        case Qt::Key_O:
            return Key::kLetterO;
        case Qt::Key_Question:
            return Key::kQuestion;
        case Qt::Key_F1:
            return Key::kF1;
        case Qt::Key_Escape:
            return Key::kEscape;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return Key::kEnter;
        // Where '+' is the shifted '=', either form of the key gives kPlus.
        case Qt::Key_Plus:
        case Qt::Key_Equal:
            return Key::kPlus;
        case Qt::Key_Minus:
            return Key::kMinus;
        default:
            // Qt's digit codes are consecutive, and kDigit0 and the nine values after it must be
            // too: Key_7 is Key_0 + 7 and gives kDigit0 + 7.
            return qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9
                       ? static_cast<Key>(static_cast<int>(Key::kDigit0) + (qtKey - Qt::Key_0))
                       : Key::kOther;
    }
}

}  // namespace

KeyPress PressOf(const QKeyEvent& event) {
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    // Alt and Meta share the last flag. The values fill KeyPress by position, so their order must
    // follow its members.
    return {KeyOf(event.key()), modifiers.testFlag(Qt::ShiftModifier),
            modifiers.testFlag(Qt::ControlModifier),
            modifiers.testFlag(Qt::AltModifier) || modifiers.testFlag(Qt::MetaModifier)};
}

}  // namespace qv
