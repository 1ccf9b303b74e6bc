// SPDX-License-Identifier: GPL-3.0-or-later
#include "review/KeyTable.h"

// The marker lupdate looks for; the texts stay plain literals here, translated by the window.
#ifndef QT_TRANSLATE_NOOP
#define QT_TRANSLATE_NOOP(context, text) text
#endif

namespace qv {

namespace {

using C = KeyCommand;
using S = KeyShift;
// Holds the keys of both windows in one constant table and finds the row for a press. The lookup
// runs from the top and takes the first row whose key, Control, Shift and window all match, so row
// order would decide between overlapping rows; it is also the order in which callers of KeyTable
// see them. One key may have several rows: B alone sets the Out mark in both windows, while Ctrl+B
// shows the bookmarks in the main window only.
constexpr KeyWhere kMain = KeyWhere::kMainWindow;
constexpr KeyWhere kBoth = KeyWhere::kBoth;

// The translation tools read the texts from here (context "KeyTable").
constexpr KeyBinding kTable[] = {
    {Key::kSpace, S::kAny, false, kBoth, C::kPlayPause, "Space",
     QT_TRANSLATE_NOOP("KeyTable", "再生 / 一時停止")},
    {Key::kPeriod, S::kUp, false, kBoth, C::kStepForward, ". ,",
     QT_TRANSLATE_NOOP("KeyTable", "コマ送り / コマ戻し (押し続けると連続)")},
    {Key::kComma, S::kUp, false, kBoth, C::kStepBack},
    {Key::kPeriod, S::kDown, false, kBoth, C::kStepForward10, "Shift + . ,",
     QT_TRANSLATE_NOOP("KeyTable", "10コマ送り / 10コマ戻し")},
    {Key::kComma, S::kDown, false, kBoth, C::kStepBack10},
    {Key::kRight, S::kAny, false, kBoth, C::kForward5s, "→ ←",
     QT_TRANSLATE_NOOP("KeyTable", "5秒先 / 5秒前")},
    {Key::kLeft, S::kAny, false, kBoth, C::kBack5s},
    {Key::kUp, S::kAny, false, kBoth, C::kForward60s, "↑ ↓",
     QT_TRANSLATE_NOOP("KeyTable", "60秒先 / 60秒前")},
    {Key::kDown, S::kAny, false, kBoth, C::kBack60s},
    {Key::kHome, S::kAny, false, kBoth, C::kFirstPicture, "Home End",
     QT_TRANSLATE_NOOP("KeyTable", "最初のコマ / 最後のコマ")},
    {Key::kEnd, S::kAny, false, kBoth, C::kLastPicture},
    {Key::kBracketLeft, S::kUp, false, kBoth, C::kSlower, "[ ]",
     QT_TRANSLATE_NOOP("KeyTable", "遅く / 速く (×⅛ ～ ×16)")},
    {Key::kBracketRight, S::kUp, false, kBoth, C::kFaster},
    {Key::kBracketLeft, S::kDown, false, kMain, C::kSlightlySlower, "Shift + [ ]",
     QT_TRANSLATE_NOOP("KeyTable", "少し遅く / 少し速く (×1.25, ×1.5, ×2 …)")},
    {Key::kBracketRight, S::kDown, false, kMain, C::kSlightlyFaster},
    {Key::kBackspace, S::kAny, false, kBoth, C::kNormalSpeed, "Backspace",
     QT_TRANSLATE_NOOP("KeyTable", "速さを×1に戻す")},
    {Key::kLetterF, S::kAny, false, kMain, C::kToggleFullScreen, "f",
     QT_TRANSLATE_NOOP("KeyTable", "フル画面表示 / 元のサイズ (Escでも戻る)")},
    {Key::kEnter, S::kAny, false, kMain, C::kEnterQuit, "Enter",
     QT_TRANSLATE_NOOP("KeyTable", "セキュリティコード欄で: 適用 / ほかでは終了 (設定による)")},
    {Key::kEscape, S::kAny, false, kMain, C::kEscapeQuit, "Esc",
     QT_TRANSLATE_NOOP("KeyTable", "キー一覧を閉じる / フル画面を終える / 終了 (設定による)")},
    {Key::kLetterQ, S::kAny, false, kMain, C::kQuit, "q  Ctrl+Q",
     QT_TRANSLATE_NOOP("KeyTable", "終了")},
    {Key::kLetterQ, S::kAny, true, kMain, C::kQuit},
    {Key::kLetterO, S::kAny, true, kMain, C::kOpen, "Ctrl+O",
     QT_TRANSLATE_NOOP("KeyTable", "録画を開く")},
    {Key::kLetterS, S::kAny, false, kMain, C::kSaveStill, "s",
     QT_TRANSLATE_NOOP("KeyTable", "静止画を保存")},
    {Key::kLetterI, S::kAny, false, kBoth, C::kToggleReadouts, "i",
     QT_TRANSLATE_NOOP("KeyTable", "情報表示 オン / オフ")},
    {Key::kLetterN, S::kUp, false, kMain, C::kNextStretch, "n  Shift+n",
     QT_TRANSLATE_NOOP("KeyTable", "次 / 前の動きのある区間へ")},
    {Key::kLetterN, S::kDown, false, kMain, C::kPreviousStretch},
    {Key::kLetterG, S::kAny, true, kBoth, C::kGoTo, "Ctrl+G",
     QT_TRANSLATE_NOOP("KeyTable", "移動...")},
    {Key::kPlus, S::kAny, true, kBoth, C::kZoomIn, "Ctrl + + -",
     QT_TRANSLATE_NOOP("KeyTable", "拡大 / 縮小 (中央で、×1 ～ ×16)")},
    {Key::kMinus, S::kAny, true, kBoth, C::kZoomOut},
    // Ctrl+0 as well as 0: the code box keeps its digits, not Ctrl with them.
    {Key::kDigit0, S::kAny, false, kBoth, C::kZoomWhole, "0",
     QT_TRANSLATE_NOOP("KeyTable", "全体を表示")},
    {Key::kDigit0, S::kAny, true, kBoth, C::kZoomWhole},
    {Key::kDigit1, S::kAny, false, kBoth, C::kContrastDown, "1 2",
     QT_TRANSLATE_NOOP("KeyTable", "コントラスト - / +")},
    {Key::kDigit2, S::kAny, false, kBoth, C::kContrastUp},
    {Key::kDigit3, S::kAny, false, kBoth, C::kBrightnessDown, "3 4",
     QT_TRANSLATE_NOOP("KeyTable", "明るさ - / +")},
    {Key::kDigit4, S::kAny, false, kBoth, C::kBrightnessUp},
    {Key::kDigit5, S::kAny, false, kBoth, C::kGammaDown, "5 6",
     QT_TRANSLATE_NOOP("KeyTable", "ガンマ - / +")},
    {Key::kDigit6, S::kAny, false, kBoth, C::kGammaUp},
    {Key::kDigit7, S::kAny, false, kBoth, C::kNeutralDisplay, "7",
     QT_TRANSLATE_NOOP("KeyTable", "表示の調整を元に戻す")},
    {Key::kLetterA, S::kAny, false, kBoth, C::kMarkIn, "a b",
     QT_TRANSLATE_NOOP("KeyTable", "開始点 / 終了点 (同じコマでもう一度押すと解除)")},
    {Key::kLetterB, S::kAny, false, kBoth, C::kMarkOut},
    {Key::kLetterL, S::kAny, false, kMain, C::kToggleLoop, "l",
     QT_TRANSLATE_NOOP("KeyTable", "開始点～終了点をくり返し再生 オン / オフ")},
    {Key::kLetterM, S::kAny, false, kMain, C::kAddBookmark, "m",
     QT_TRANSLATE_NOOP("KeyTable", "ブックマークを追加")},
    {Key::kPageUp, S::kAny, false, kMain, C::kPreviousBookmark, "PgUp PgDn",
     QT_TRANSLATE_NOOP("KeyTable", "前 / 次のブックマーク")},
    {Key::kPageDown, S::kAny, false, kMain, C::kNextBookmark},
    {Key::kLetterB, S::kAny, true, kMain, C::kShowBookmarks, "Ctrl+B",
     QT_TRANSLATE_NOOP("KeyTable", "ブックマーク一覧")},
    {Key::kQuestion, S::kAny, false, kMain, C::kShowKeys, "? F1",
     QT_TRANSLATE_NOOP("KeyTable", "このキー一覧")},
    {Key::kF1, S::kAny, false, kMain, C::kShowKeys},
    {Key::kOther, S::kAny, false, kMain, C::kNone, QT_TRANSLATE_NOOP("KeyTable", "ホイール"),
     QT_TRANSLATE_NOOP("KeyTable", "1コマ送り / 戻し (再生中以外)")},
    {Key::kOther, S::kAny, false, kMain, C::kNone, QT_TRANSLATE_NOOP("KeyTable", "Ctrl + ホイール"),
     QT_TRANSLATE_NOOP("KeyTable", "マウスの位置で拡大 / 縮小")},
    {Key::kOther, S::kAny, false, kMain, C::kNone, QT_TRANSLATE_NOOP("KeyTable", "ドラッグ"),
     QT_TRANSLATE_NOOP("KeyTable", "拡大中: 見る部分を動かす")},
    {Key::kOther, S::kAny, false, kMain, C::kNone, QT_TRANSLATE_NOOP("KeyTable", "Alt + ホイール"),
     QT_TRANSLATE_NOOP("KeyTable", "動きの帯の上で: しきい値 + / -")},
};

// For a row that cares about Shift, the inner comparison is true for kDown and false for kUp, and
// must equal the state of the key. With Shift held, a kUp row gives false == true and is passed
// over; this is how the period key steps one picture alone and ten with Shift.
bool ShiftMatches(KeyShift wanted, bool shift) {
    return wanted == KeyShift::kAny || (wanted == KeyShift::kDown) == shift;
}

}  // namespace

// The span views the static table, so it and pointers to its rows stay valid while the program
// runs. Rows that continue a panel row have null keys and help, which a reader must test before
// using the text.
std::span<const KeyBinding> KeyTable() {
    return kTable;
}

// The enum values serve as bits, so one shared bit is enough. A kBoth row (3) in the compare
// window (2) gives 3 & 2 = 2 and applies; a main window row (1) gives 1 & 2 = 0 and does not. A
// new window would need a bit of its own.
bool AppliesIn(KeyWhere binding, KeyWhere window) {
    return (static_cast<uint8_t>(binding) & static_cast<uint8_t>(window)) != 0;
}

// Control has no "either" setting as Shift has, so a command that works with and without it needs
// two rows, as Q and 0 have. The result points into the table and is not the caller's to free.
const KeyBinding* BindingFor(const KeyPress& press, KeyWhere where) {
    // The mouse rows carry kOther, so without this test an unnamed key would match the first of
    // them. Rows have no field for Alt either: without its test, Alt+F would act as a plain F.
    if (press.key == Key::kOther || press.alt) {
        return nullptr;
    }
    for (const KeyBinding& binding : kTable) {
        // Shift + [ in the compare window shows the tests together: the kSlower row wants Shift
        // up, the kSlightlySlower row belongs to the main window, and the search ends with null.
        if (binding.key == press.key && binding.control == press.control &&
            ShiftMatches(binding.shift, press.shift) && AppliesIn(binding.where, where)) {
            return &binding;
        }
    }
    // CommandForKey turns null into kNone, which leaves the key to the focused control.
    return nullptr;
}

}  // namespace qv
