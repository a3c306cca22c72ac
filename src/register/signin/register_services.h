// What prompt fields and the sign-in use of the register's main form and devices, as small
// interfaces: the register core implements them; a field or dialog run without them (their own
// tests) gets these defaults, which do nothing.
#pragma once

#include <string>

class QWidget;

namespace reg {

// Services of the register's main form.
class RegisterHost {
public:
    virtual ~RegisterHost() = default;
    // The main form (receives message 1127; dialogs centre on it and take its colour), or null.
    virtual QWidget* MainForm() const { return nullptr; }
    // Sets the main form's prompt-busy flags (item look-ups from scanner data wait meanwhile).
    virtual void SetPromptBusy(bool /*busy*/) {}
    // Restarts the clerk time-out when it is running.
    virtual void RestartClerkTimeout() {}
    // Appends a line to the diagnostic log when that option is on.
    virtual void LogDiagnostic(const std::string& /*text*/) {}
    // The store setting allow_user_99.
    virtual bool AllowUser99() const { return false; }
    // The application is closing: a reading field ends with Escape.
    virtual bool ApplicationClosing() const { return false; }
};

// Services of the register's devices.
class RegisterDevices {
public:
    virtual ~RegisterDevices() = default;
    // The scanner's last data; with strip, the configured leading and trailing characters cut.
    virtual std::string scanner_data(bool /*strip*/) { return {}; }
    // Each scan posts one message: handling a message, the receiver first makes the oldest
    // scan whose message is still unhandled the scanner's data, so that scans that come
    // faster than their messages are handled are read in order, none in place of another.
    // Nothing changes when none waits.
    virtual void next_posted_scan() {}
    // Makes a raw scanned text the scanner's data again (a scan kept for later).
    virtual void put_scan_data(const std::string& /*raw*/) {}
    // Captures a swiped card that starts with ch: 1 when it did (the field drops ch), else 0.
    virtual int magcard_wedge_start(char /*ch*/) { return 0; }
    // Records whether the last key pressed was Ctrl.
    virtual void magcard_note_ctrl(bool /*ctrl*/) {}
    // Whether Caps Lock is toggled on.
    virtual bool caps_lock_on() const { return false; }
    // The scanner-scale's alert, count times (the signal of a refused key); 0 without a scale.
    virtual int scale_signal(int /*count*/) { return 0; }
};

} // namespace reg
