// The register's named timer.
#include "register/core/register_timer.h"

#include <QString>

namespace reg {

TTimer::TTimer(std::string_view name, QObject* parent) : QTimer(parent) {
    setObjectName(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
}

} // namespace reg
