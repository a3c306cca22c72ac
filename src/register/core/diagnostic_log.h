// The register's diagnostic log as free functions over the context: the log call, its switch,
// lines kept until the switch is known, the handler of exceptions that reach the event loop,
// and the guarded event pump of the busy-wait loops.
//
// The log is "ZuzLog<yyyymmdd>.txt" in the register's working directory (TOrvantaLogFile),
// written only while Options.DiagnosticLog is on; the switch is [Diagnostic] LogFile of
// tillpoint.INI, read once near the end of the main form's creation. Nothing here ever raises
// to its caller or shows anything.
#pragma once

#include <exception>
#include <functional>
#include <string>
#include <string_view>

#include "platform/core/error.h"

class QObject;

namespace reg {

class RegisterContext;

// One line of the diagnostic log (nothing while the switch is off).
void LogDiagnostic(RegisterContext& context, std::string_view text) noexcept;

// Runs one step: an exception of the standard family is logged as `label` followed by its
// message and the step answers false; the request for a fatal exit passes. True when the step
// ended normally.
template <class Step> bool LoggedStep(RegisterContext& context, std::string_view label, Step&& step) {
    try {
        step();
        return true;
    } catch (const platform::FatalExitRequested&) {
        throw;
    } catch (const std::exception& e) {
        LogDiagnostic(context, std::string(label) + e.what());
        return false;
    }
}

// A line found before the switch is read (an option reader's note on a bad value): written at
// once when the switch is on, else kept and written, in order, as soon as the switch is turned
// on (ApplyDiagnosticLogOption, or the next log line); dropped once the switch is read as off.
void LogDiagnosticDeferred(RegisterContext& context, std::string line);

// The switch as tillpoint.INI gives it: [Diagnostic] LogFile (default "NO") is on when its
// value, lower-cased, is "yes" or "true" ("1", "on" and an empty value are off).
bool ReadDiagnosticLogOption(const RegisterContext& context);
// Stores the switch read once near the end of the main form's creation: the kept lines are
// then written (on) or dropped (off), and from here on a line is never kept.
void SetDiagnosticLog(RegisterContext& context, bool on);

// The class name of an object as its Qt meta-object gives it, without a namespace
// ("reg::TTimer" is "TTimer"); empty for no object.
std::string sender_class_name(const QObject* sender);

// The handler of an exception that reached the event loop unhandled (sender: the object whose
// event was being handled, for a timer's timeout the timer). Logs
//   "App Except var name: " + the timer's name + four blanks + message   for a sender whose
//       class name, lower-cased, is exactly "ttimer" (reg::TTimer; a subclass with a class
//       name of its own is not a timer here); when that line cannot be built (the object is
//       not the register's timer class), "App Except Class Name: " + class name + three
//       blanks + message;
//   "App Except non ttimer class name: " + class name + three blanks + message otherwise.
// Shows nothing; the event loop goes on.
void AppException(RegisterContext& context, const QObject* sender, const std::exception& error) noexcept;

// Runs an event handler's work; an exception of the standard family escaping it goes to
// AppException with the sender (a requested exit goes on).
template <class Work> void app_guarded(RegisterContext& context, const QObject* sender, Work&& work) {
    try {
        work();
    } catch (const platform::FatalExitRequested&) {
        throw;
    } catch (const std::exception& e) {
        AppException(context, sender, e);
    }
}

// The body of the application's event delivery (its notify override): runs deliver, and hands
// an exception of the standard family escaping it to AppException with the receiver as the
// sender (answering false, the event not handled). Other exceptions pass.
bool deliver_guarded(RegisterContext& context, const QObject* receiver, const std::function<bool()>& deliver);

// Pumps the pending interface events once (through the context's UI service). An exception of
// the suite's base class (platform::Error) escaping an event handler is logged as
// "ProcessMessages except: " + message and swallowed; any other exception passes to the caller.
void SafeProcessMessages(RegisterContext& context);

} // namespace reg
