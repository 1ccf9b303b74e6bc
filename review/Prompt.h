// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace qv {

// The message boxes and small modal dialogs of the window, behind one interface: the
// window shows Qt dialogs, tests answer from a script. Texts are UTF-8.
class Prompt {
  public:
    enum class Buttons { Ok, YesNo };
    enum class Icon { None, Error };
    enum class Answer { Ok, Yes, No };

    struct Message {
        std::string text;
        std::string caption;
        Buttons buttons = Buttons::Ok;
        Icon icon = Icon::None;
        // false for a box without owner (library failures)
        bool ownedByDialog = true;
        // A question whose Yes cannot be undone: No is what Enter gives.
        bool defaultNo = false;
    };

    struct FileFilter {
        std::string description;  // "MSD files(*.msd)"
        std::string pattern;      // "*.msd"
    };

    struct OpenFileRequest {
        std::string title;
        std::vector<FileFilter> filters;
        std::string defaultExtension;
        bool fileMustExist = true;
        // A file to write: the dialog saves (and asks before replacing one).
        bool forSaving = false;
    };

    virtual ~Prompt() = default;
    virtual Answer ShowMessage(const Message& message) = 0;
    // false when the user cancels; otherwise path holds the chosen file.
    virtual bool ChooseFile(const OpenFileRequest& request, std::string& path) = 0;
    // The still-name dialog: false on Cancel; on OK name holds the non-empty name typed
    // and asDisplayed whether the still is to carry the display adjustments.
    virtual bool AskStillName(std::string& name, bool& asDisplayed) = 0;
    // The go-to box: every text confirmed goes to check, which returns "" when it took the
    // text or a one-line reason shown in the box, which then stays open. False on Cancel.
    virtual bool AskGoTo(const std::function<std::string(const std::string&)>& check) = 0;
    // The note of a new bookmark, one line: Enter takes what was typed (nothing is a bookmark
    // without a note), Escape or Cancel adds no bookmark and returns false.
    virtual bool AskBookmarkNote(std::string& note) = 0;
};

}  // namespace qv
