// The one upward interface of the back office's lower folders: what a form asks of the main
// window it lives in. The shell (backoffice/shell) implements it; tests use a recording fake.
#pragma once

#include <string>

class QWidget;

namespace bo {

class ShellHost {
public:
    virtual ~ShellHost() = default;
    // Opens the window of a menu code as the main menu does (its instance rule included).
    // False when the code opens nothing here.
    virtual bool OpenWindowByMenuCode(int menu_code) = 0;
    // The main window's status text.
    virtual void SetStatusText(const std::string& text) = 0;
    // The edit box that scanned codes are pasted into (null: none).
    virtual void SetScannerPasteTarget(QWidget* target) = 0;
    // Starts the scanner of Terminal.sys anew (after its settings changed): the old port
    // closed, the new one opened with its reader. Nothing when no scanner is set.
    virtual void StartScanner() = 0;
    // Whether a scanner reader runs.
    virtual bool ScannerRunning() const = 0;
};

} // namespace bo
