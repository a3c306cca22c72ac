// The register's application object (see register_application.h).
#include "register/app/register_application.h"

#include "register/core/diagnostic_log.h"

namespace reg {

bool RegisterApplication::notify(QObject* receiver, QEvent* event) {
    if (!context_) return QApplication::notify(receiver, event);
    return deliver_guarded(*context_, receiver, [&] { return QApplication::notify(receiver, event); });
}

} // namespace reg
