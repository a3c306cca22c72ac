// The register's application object: once the main window's construction has installed the
// register, an exception of the standard family that escapes an event handler is logged by the
// register's exception handler (AppException: "App Except ...") and the event loop goes on.
#pragma once

#include <QApplication>

namespace reg {

class RegisterContext;

class RegisterApplication : public QApplication {
public:
    RegisterApplication(int& argc, char** argv) : QApplication(argc, argv) {}

    // The register whose handler takes the exceptions (null: none, they pass).
    void SetRegister(RegisterContext* context) { context_ = context; }

    bool notify(QObject* receiver, QEvent* event) override;

private:
    RegisterContext* context_ = nullptr;
};

} // namespace reg
