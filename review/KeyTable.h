// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <span>

#include "review/KeyMap.h"

namespace qv {

// Whether a binding wants Shift held, released, or either.
enum class KeyShift : uint8_t { kAny, kUp, kDown };

// One key of the windows: the key with its modifiers, where it applies and what it does.
// A binding with keys and help text starts a row of the key panel; the bindings after it
// without them belong to the same row. A row without bindings of a key (kOther) says what
// the mouse does. Both texts are the window's (Japanese), translated there in the
// "KeyTable" context.
struct KeyBinding {
    Key key = Key::kOther;
    KeyShift shift = KeyShift::kAny;
    bool control = false;
    KeyWhere where = KeyWhere::kMainWindow;
    KeyCommand command = KeyCommand::kNone;
    const char* keys = nullptr;
    const char* help = nullptr;
};

// Every key both windows answer, in the key panel's order.
std::span<const KeyBinding> KeyTable();

// The binding of the key pressed in that window, or null.
const KeyBinding* BindingFor(const KeyPress& press, KeyWhere where);

// Applies in that window.
bool AppliesIn(KeyWhere binding, KeyWhere window);

}  // namespace qv
