// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/SecurityCodeEntry.h"

#include <QLineEdit>

#include "platform/Lock.h"
#include "video/SecurityCode.h"

namespace qv {

namespace {

// Not a digit, so it can mark where a shown code ends.
constexpr char kFiller = '*';

}  // namespace

std::string CodeDisplayText(std::string_view code) {
    std::string text(code.substr(0, SecurityCodeEntry::kMaxLength));
    text.resize(SecurityCodeEntry::kMaxLength, kFiller);
    return text;
}

bool CutAtFirstNonDigit(std::string& text) {
    // Works on bytes: those of a non-ASCII character in UTF-8 lie outside '0' to '9', so the cut
    // comes before the whole character.
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') {
            text.resize(i);
            return true;
        }
    }
    return false;
}

std::string EnteredCode(std::string_view text) {
    const std::string_view first = text.substr(0, SecurityCodeEntry::kMaxLength);
    // "1234****" gives "1234". With no filler, find returns npos and all the characters are kept.
    return std::string(first.substr(0, first.find(kFiller)));
}

SecurityCodeEntry::SecurityCodeEntry(QLineEdit& box) : box(box) {
    box.setEchoMode(QLineEdit::Password);
    // 42 is the character code of '*', so masked digits and real fillers look the same.
    box.setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
    box.setMaxLength(kMaxLength);
    QObject::connect(&box, &QLineEdit::textChanged, &box, [this] { FilterChange(); });
}

std::string SecurityCodeEntry::BoxText() const {
    return box.text().left(kMaxLength).toStdString();
}

void SecurityCodeEntry::ShowCode() {
    // setText emits textChanged before it returns, so FilterChange runs inside this call; without
    // the flag it would cut the fillers off again.
    suppressCodeEdit = true;
    box.setText(QString::fromStdString(CodeDisplayText(securityCode)));
    // Qt reports no change when the text stays the same; nothing is left to ignore then.
    suppressCodeEdit = false;
}

void SecurityCodeEntry::FilterChange() {
    if (suppressCodeEdit) {
        suppressCodeEdit = false;
        if (caretToEnd) {
            caretToEnd = false;
            box.setCursorPosition(static_cast<int>(BoxText().size()));
        }
        return;
    }
    std::string text = BoxText();
    // Deleting one filler from "1234****" leaves "1234***", which is cut to "1234". A cut always
    // shortens the text, so setText is sure to call back into FilterChange, where the branch above
    // clears both flags.
    if (CutAtFirstNonDigit(text)) {
        suppressCodeEdit = true;
        caretToEnd = true;
        box.setText(QString::fromStdString(text));
    }
}

bool SecurityCodeEntry::Apply(platform::Lock& decodeLock,
                              const std::function<void()>& handToPlayer) {
    const std::string entered = EnteredCode(BoxText());
    // An untouched box reads back as the applied code, so applying it again derives nothing and
    // only restores the fillers.
    if (entered == securityCode) {
        ShowCode();
        return false;
    }
    securityCode = entered;
    {
        // The four values and the hand-over change under one lock, so a thread that holds
        // decodeLock never meets a mix of old and new values.
        platform::LockGuard guard(decodeLock);
        const SecurityCode values = DeriveCodeValues(securityCode);
        codeValue = values.codeValue;
        codeKeyY = values.codeKeyY;
        codeKeyU = values.codeKeyU;
        codeKeyV = values.codeKeyV;
        handToPlayer();
    }
    ShowCode();
    return true;
}

}  // namespace qv
