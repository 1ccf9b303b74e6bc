// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QEvent>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>

class QObject;

namespace qv {

// The messages posted to the dialog from any thread, handled in order on the UI thread.
// The message itself goes through this queue; one Qt event without content per message
// only wakes the UI thread to take the oldest one.
class PostedMessages {
  public:
    struct Message {
        uint32_t message = 0;
        int64_t wParam = 0;
        int64_t lParam = 0;
    };

    explicit PostedMessages(QObject& receiver) : receiver(receiver) {}

    // From any thread.
    void Post(const Message& posted);
    // The type of the waking events sent to the receiver.
    static QEvent::Type EventType();
    std::optional<Message> TakeOldest();

  private:
    QObject& receiver;
    std::mutex mutex;  // guards queue
    std::deque<Message> queue;
};

}  // namespace qv
