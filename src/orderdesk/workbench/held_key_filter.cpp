/*
 * Swallows auto-repeated Enter presses on a widget and lets its other events through.
 */
#include "orderdesk/workbench/held_key_filter.h"

#include <QEvent>
#include <QKeyEvent>

namespace orderdesk {

void HeldEnterFilter::Install(QObject* widget) {
    if (widget) widget->installEventFilter(new HeldEnterFilter(widget));
}

bool HeldEnterFilter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Both Return and the keypad's Enter count. Answering true stops the event before the
        // widget sees it.
        if (key->isAutoRepeat() && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) return true;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace orderdesk
