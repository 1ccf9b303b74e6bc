// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "review/Prompt.h"

namespace qv::test {

// A prompt that records what it was asked and answers from queues: messages answer Yes
// (or Ok) unless told otherwise; the file and name dialogs cancel when their queue is empty.
class ScriptedPrompt : public Prompt {
  public:
    Answer ShowMessage(const Message& message) override {
        messages.push_back(message);
        if (message.buttons == Buttons::Ok) {
            return Answer::Ok;
        }
        if (answers.empty()) {
            return Answer::Yes;
        }
        const Answer answer = answers.front();
        answers.pop_front();
        return answer;
    }

    bool ChooseFile(const OpenFileRequest& request, std::string& path) override {
        fileRequests.push_back(request);
        return TakeNext(chosenFiles, path);
    }

    bool AskStillName(std::string& name, bool& asDisplayed) override {
        ++stillNameRequests;
        asDisplayed = stillAsDisplayed;
        return TakeNext(stillNames, name);
    }

    // Each text is tried in turn until one is taken; the reasons given are kept.
    bool AskGoTo(const std::function<std::string(const std::string&)>& check) override {
        std::string text;
        while (TakeNext(goToTexts, text)) {
            const std::string reason = check(text);
            if (reason.empty()) {
                return true;
            }
            goToReasons.push_back(reason);
        }
        return false;
    }

    bool AskBookmarkNote(std::string& note) override {
        ++bookmarkNoteRequests;
        return TakeNext(bookmarkNotes, note);
    }

    std::deque<Answer> answers;
    std::deque<std::string> goToTexts;
    std::vector<std::string> goToReasons;
    std::deque<std::string> chosenFiles;
    std::deque<std::string> stillNames;
    std::deque<std::string> bookmarkNotes;
    bool stillAsDisplayed = false;

    std::vector<Message> messages;
    std::vector<OpenFileRequest> fileRequests;
    int stillNameRequests = 0;
    int bookmarkNoteRequests = 0;

  private:
    static bool TakeNext(std::deque<std::string>& queue, std::string& out) {
        if (queue.empty()) {
            return false;
        }
        out = queue.front();
        queue.pop_front();
        return true;
    }
};

}  // namespace qv::test
