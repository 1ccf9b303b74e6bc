// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "review/Prompt.h"

class QWidget;

namespace qv {

// The prompt of the window: Qt message boxes and dialogs owned by the given widget.
class QtPrompt : public Prompt {
  public:
    explicit QtPrompt(QWidget* owner) : owner(owner) {}

    Answer ShowMessage(const Message& message) override;
    bool ChooseFile(const OpenFileRequest& request, std::string& path) override;
    bool AskStillName(std::string& name, bool& asDisplayed) override;
    bool AskGoTo(const std::function<std::string(const std::string&)>& check) override;
    bool AskBookmarkNote(std::string& note) override;

  private:
    QWidget* owner;
};

}  // namespace qv
