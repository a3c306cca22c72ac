// A shell for tests of the back office's lower folders: records every call to the main
// window's ShellHost as one line of text, keeps what is set, and opens the menu codes it is
// told to accept.
#pragma once

#include <QWidget>

#include <set>
#include <string>
#include <vector>

#include "backoffice/language/shell_host.h"

namespace testsupport {

class FakeShellHost : public bo::ShellHost {
public:
    // "OpenWindowByMenuCode 23", "SetStatusText Ready", "SetScannerPasteTarget Edit1" (the
    // target's object name, "-" for none).
    std::vector<std::string> calls;
    std::set<int> opened_codes; // codes answered true
    std::string status_text;
    QWidget* paste_target = nullptr;

    bool OpenWindowByMenuCode(int menu_code) override {
        calls.push_back("OpenWindowByMenuCode " + std::to_string(menu_code));
        return opened_codes.count(menu_code) > 0;
    }
    void SetStatusText(const std::string& text) override {
        calls.push_back("SetStatusText " + text);
        status_text = text;
    }
    void SetScannerPasteTarget(QWidget* target) override {
        calls.push_back("SetScannerPasteTarget " +
                        (target ? target->objectName().toStdString() : std::string("-")));
        paste_target = target;
    }
    void StartScanner() override {
        calls.push_back("StartScanner");
        scanner_running = true;
    }
    bool ScannerRunning() const override { return scanner_running; }
    bool scanner_running = false;
};

} // namespace testsupport
