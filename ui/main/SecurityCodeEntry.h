// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <string>
#include <string_view>

#include "video/SecurityCode.h"

class QLineEdit;

namespace qv {

// The code box shows for an applied code: the code filled up with '*' to 8
// characters, so that neither its digits nor its length can be seen.
std::string CodeDisplayText(std::string_view code);
// Cuts text at its first byte that is not an ASCII digit; true when anything was cut.
bool CutAtFirstNonDigit(std::string& text);
// The code entered in the box: its first 8 characters up to the first '*' filler.
std::string EnteredCode(std::string_view text);

// The security code box and the code last applied with its derived values: the one
// place the code's text is held. It is kept in memory only, never written, logged or
// shown, and every copy this class makes of it is wiped when it is no longer needed.
// The process refuses core dumps from the moment a box exists: typed digits sit in Qt's
// buffers before they are applied, and freed copies stay in the heap afterwards.
class SecurityCodeEntry {
  public:
    static constexpr int kMaxLength = 8;

    // Makes the box a password box of 8 characters and filters every change of its text.
    explicit SecurityCodeEntry(QLineEdit& box);
    SecurityCodeEntry(const SecurityCodeEntry&) = delete;
    SecurityCodeEntry& operator=(const SecurityCodeEntry&) = delete;
    ~SecurityCodeEntry();

    // Sets the box's text for the applied code (at every layout and after every apply).
    void ShowCode();

    // The apply button: takes the entered code. True when it differs from the applied one; the
    // caller then hands Code() to its Player.
    bool Apply();

    // Another recording: forgets the applied code and what the box holds. True when a
    // code had been applied (the caller hands on the empty Code()).
    bool Clear();

    // The values of the applied code, handed down by value (window thread only).
    const SecurityCode& Code() const { return applied; }

  private:
    void FilterChange();
    std::string BoxText() const;
    // Replaces the box's text, wiping the old text where Qt lets go of its only copy.
    void ReplaceBoxText(const QString& text);

    QLineEdit& box;
    std::string securityCode;
    SecurityCode applied;
    // the next change of the box comes from the program itself
    bool suppressCodeEdit = false;
    bool caretToEnd = false;
};

}  // namespace qv
