// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/main/SecurityCodeEntry.h"

#include <QLineEdit>

#include "platform/CoreDumps.h"
#include "util/Wipe.h"
#include "video/SecurityCode.h"

namespace qv {

namespace {

// Keeps a password box to digits and holds the code last applied from it. FilterChange runs at
// each change of the box's text and cuts the user's input at the first non-digit; Apply takes the
// code, derives its values and has ShowCode refill the box with fillers; Clear forgets the code.
// ShowCode and FilterChange set suppressCodeEdit before they change the text themselves, because
// setText calls FilterChange again before it returns.
constexpr char kFiller = '*';

}  // namespace

std::string CodeDisplayText(std::string_view code) {
    std::string text(code.substr(0, SecurityCodeEntry::kMaxLength));
    // "12" becomes "12******", and EnteredCode turns that back into "12".
    text.resize(SecurityCodeEntry::kMaxLength, kFiller);
    return text;
}

bool CutAtFirstNonDigit(std::string& text) {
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
    return std::string(first.substr(0, first.find(kFiller)));
}

SecurityCodeEntry::SecurityCodeEntry(QLineEdit& box) : box(box) {
    platform::RefuseCoreDumps();
    box.setEchoMode(QLineEdit::Password);
    // 42 is the character code of '*', so typed digits and fillers look alike.
    box.setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
    box.setMaxLength(kMaxLength);
    QObject::connect(&box, &QLineEdit::textChanged, &box, [this] { FilterChange(); });
}

SecurityCodeEntry::~SecurityCodeEntry() {
    WipeString(securityCode);
}

std::string SecurityCodeEntry::BoxText() const {
    return box.text().left(kMaxLength).toStdString();
}

void SecurityCodeEntry::ReplaceBoxText(const QString& text) {
    QString old = box.text();
    box.setText(text);
    // Still shared, it belongs to Qt and data() would only copy it.
    if (old.isDetached()) {
        WipeBytes(old.data(), static_cast<size_t>(old.size()) * sizeof(QChar));
    }
}

void SecurityCodeEntry::ShowCode() {
    std::string shown = CodeDisplayText(securityCode);
    suppressCodeEdit = true;
    ReplaceBoxText(QString::fromStdString(shown));
    // Qt reports no change when the text stays the same; nothing is left to ignore then.
    suppressCodeEdit = false;
    WipeString(shown);
}

void SecurityCodeEntry::FilterChange() {
    if (suppressCodeEdit) {
        suppressCodeEdit = false;
        if (caretToEnd) {
            caretToEnd = false;
            box.setCursorPosition(static_cast<int>(box.text().left(kMaxLength).size()));
        }
        return;
    }
    std::string text = BoxText();
    // Fillers are not digits either: deleting one from "12******" leaves "12*****", which is cut
    // to "12", so an edited box holds digits alone.
    if (CutAtFirstNonDigit(text)) {
        suppressCodeEdit = true;
        caretToEnd = true;
        ReplaceBoxText(QString::fromStdString(text));
    }
    WipeString(text);
}

bool SecurityCodeEntry::Apply() {
    std::string text = BoxText();
    std::string entered = EnteredCode(text);
    WipeString(text);
    const bool changed = entered != securityCode;
    if (changed) {
        // The swap leaves the old code in entered, so the wipe below clears it just as it clears
        // an unchanged entry.
        securityCode.swap(entered);
        applied = DeriveCodeValues(securityCode);
    }
    WipeString(entered);
    ShowCode();
    return changed;
}

bool SecurityCodeEntry::Clear() {
    const bool wasApplied = !securityCode.empty();
    WipeString(securityCode);
    applied = SecurityCode{};
    ShowCode();
    return wasApplied;
}

}  // namespace qv
