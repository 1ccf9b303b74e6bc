// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

class QLineEdit;

namespace qv {

namespace platform {
class Lock;
}

// The text box 221 shows for an applied code: the code filled up with '*' to 8
// characters, so that neither its digits nor its length can be seen.
std::string CodeDisplayText(std::string_view code);
// Cuts text at its first byte that is not an ASCII digit; true when anything was cut.
bool CutAtFirstNonDigit(std::string& text);
// The code entered in the box: its first 8 characters up to the first '*' filler.
std::string EnteredCode(std::string_view text);

// The security code box 221 and the code last applied with its derived values: the one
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

    // Button 222: takes the entered code; when it differs from the applied one, derives the
    // values and calls handToPlayer while holding decodeLock. True when the code changed.
    bool Apply(platform::Lock& decodeLock, const std::function<void()>& handToPlayer);

    // Another recording: forgets the applied code and what the box holds, hands the empty
    // code on like Apply. True when a code had been applied.
    bool Clear(platform::Lock& decodeLock, const std::function<void()>& handToPlayer);

    // Read by the decoding and audio threads.
    int32_t CodeValue() const { return codeValue; }
    int32_t CodeKeyY() const { return codeKeyY; }
    int32_t CodeKeyU() const { return codeKeyU; }
    int32_t CodeKeyV() const { return codeKeyV; }

  private:
    void FilterChange();
    std::string BoxText() const;
    // Replaces the box's text, wiping the old text where Qt lets go of its only copy.
    void ReplaceBoxText(const QString& text);
    void HandOver(platform::Lock& decodeLock, const std::function<void()>& handToPlayer);

    QLineEdit& box;
    std::string securityCode;
    // changed only under decodeLock
    std::atomic<int32_t> codeValue{0};
    std::atomic<int32_t> codeKeyY{0};
    std::atomic<int32_t> codeKeyU{0};
    std::atomic<int32_t> codeKeyV{0};
    // the next change of the box comes from the program itself
    bool suppressCodeEdit = false;
    bool caretToEnd = false;
};

}  // namespace qv
