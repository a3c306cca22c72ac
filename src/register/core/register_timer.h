// The register's timer: a QTimer whose class name is TTimer, named after the main form's timer
// it stands for (TimerClr_Scr, ...), so that an exception escaping its timeout is logged with
// that name (AppException of diagnostic_log.h).
#pragma once

#include <QTimer>

#include <string_view>

namespace reg {

class TTimer : public QTimer {
    Q_OBJECT

public:
    explicit TTimer(std::string_view name, QObject* parent = nullptr);
};

} // namespace reg
