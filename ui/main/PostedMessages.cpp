// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/main/PostedMessages.h"

#include <QCoreApplication>

namespace qv {

// Queues each message under the mutex before posting its waking event, so the receiver finds it
// there; TakeOldest returns them first in, first out, and nullopt from an empty queue.
void PostedMessages::Post(const Message& posted) {
    {
        const std::lock_guard guard(mutex);
        queue.push_back(posted);
    }
    QCoreApplication::postEvent(&receiver, new QEvent(EventType()));
}

QEvent::Type PostedMessages::EventType() {
    // Registered once, at the first call; later calls return the same type.
    static const QEvent::Type type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

std::optional<PostedMessages::Message> PostedMessages::TakeOldest() {
    const std::lock_guard guard(mutex);
    if (queue.empty()) {
        return std::nullopt;
    }
    const Message oldest = queue.front();
    queue.pop_front();
    return oldest;
}

}  // namespace qv
