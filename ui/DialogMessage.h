#pragma once

#include <QEvent>
#include <cstdint>

namespace qv {

// A window message posted to the dialog (the private UM_* messages and posted commands);
// the dialog routes it on the UI thread.
class DialogMessage : public QEvent {
  public:
    DialogMessage(uint32_t message, int64_t wParam, int64_t lParam)
        : QEvent(EventType()), message(message), wParam(wParam), lParam(lParam) {}

    static QEvent::Type EventType() {
        static const QEvent::Type type = static_cast<QEvent::Type>(QEvent::registerEventType());
        return type;
    }

    const uint32_t message;
    const int64_t wParam;
    const int64_t lParam;
};

}  // namespace qv
