// The diagnostic log's free functions: the log call, the lines kept until the switch is read,
// the switch, the exception handler and the guarded event pump.
#include "register/core/diagnostic_log.h"

#include <QMetaObject>
#include <QObject>

#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/core/error.h"
#include "platform/text/strings.h"
#include "platform/ui/ui_service.h"
#include "register/core/register_context.h"
#include "register/core/register_options.h"
#include "register/core/register_timer.h"

namespace reg {

void LogDiagnostic(RegisterContext& context, std::string_view text) noexcept {
    context.LogDiagnostic(text);
}

void LogDiagnosticDeferred(RegisterContext& context, std::string line) {
    if (context.Options.DiagnosticLog) {
        context.LogDiagnostic(line);
    } else if (!context.DiagnosticSwitchRead) {
        context.DeferredDiagnosticLines.push_back(std::move(line));
    }
}

bool ReadDiagnosticLogOption(const RegisterContext& context) {
    return RegisterOptionReader(context.data()).Bool("Diagnostic", "LogFile", "NO");
}

void SetDiagnosticLog(RegisterContext& context, bool on) {
    context.Options.DiagnosticLog = on;
    context.DiagnosticSwitchRead = true;
    std::vector<std::string> kept = std::move(context.DeferredDiagnosticLines);
    context.DeferredDiagnosticLines.clear();
    if (!on) return;
    for (const std::string& line : kept)
        context.LogDiagnostic(line);
}

std::string sender_class_name(const QObject* sender) {
    if (sender == nullptr) return {};
    const std::string_view full = sender->metaObject()->className();
    const std::size_t colon = full.rfind("::");
    return std::string(colon == std::string_view::npos ? full : full.substr(colon + 2));
}

namespace {

// The timer's line; throws when the sender is not the register's timer class after all (a
// class of another library that is also called TTimer).
std::string timer_line(const QObject* sender, std::string_view message) {
    const auto* timer = qobject_cast<const TTimer*>(sender);
    if (timer == nullptr) throw std::bad_cast();
    return "App Except var name: " + timer->objectName().toStdString() + "    " + std::string(message);
}

} // namespace

void AppException(RegisterContext& context, const QObject* sender, const std::exception& error) noexcept {
    if (!context.Options.DiagnosticLog) return; // the line would be dropped anyway
    try {
        const std::string_view message = error.what();
        const std::string class_name = sender_class_name(sender);
        std::string line;
        if (platform::lower_text(class_name) == "ttimer") {
            try {
                line = timer_line(sender, message);
            } catch (...) {
                line = "App Except Class Name: " + class_name + "   " + std::string(message);
            }
        } else {
            line = "App Except non ttimer class name: " + class_name + "   " + std::string(message);
        }
        context.LogDiagnostic(line);
    } catch (...) {
        // Out of memory while building the line: the exception stays unlogged.
    }
}

bool deliver_guarded(RegisterContext& context, const QObject* receiver,
                     const std::function<bool()>& deliver) {
    try {
        return deliver();
    } catch (const std::exception& error) {
        AppException(context, receiver, error);
        return false;
    }
}

void SafeProcessMessages(RegisterContext& context) {
    try {
        context.ui().pump_events(0);
    } catch (const platform::Error& error) {
        context.LogDiagnostic(std::string("ProcessMessages except: ") + error.what());
    }
}

} // namespace reg
