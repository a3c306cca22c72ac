// Posting window messages as Qt custom events (see window_messages.h).
#include "platform/ui/window_messages.h"

#include <QCoreApplication>
#include <QObject>

#include <string>

#include "platform/core/error.h"

namespace platform::ui {

const WindowMessageEvent* as_window_message(const QEvent* event) {
    if (!event || !is_window_message_number(static_cast<int>(event->type()))) return nullptr;
    return dynamic_cast<const WindowMessageEvent*>(event);
}

bool post_window_message(QObject* receiver, int number, qintptr wparam, qintptr lparam) {
    if (!is_window_message_number(number))
        throw Error("window message " + std::to_string(number) +
                    " cannot be posted: message numbers must lie in " + std::to_string(QEvent::User) + ".." +
                    std::to_string(QEvent::MaxUser));
    if (!receiver) return false;
    QCoreApplication::postEvent(receiver, new WindowMessageEvent(number, wparam, lparam));
    return true;
}

} // namespace platform::ui
