// The one upward interface of the back office's lower folders: what a form asks of the main
// window it lives in. The shell (backoffice/shell) implements it; tests use a recording fake.
#pragma once

#include <string>

class QObject;
class QWidget;

namespace bo {

// The scanner port settings a form hands the main window (the manager terminal's test).
struct ScannerPortSettings {
    int port_index = -1; // 0 for COM1
    int baud = 0;
    int parity = 0; // 0 none, 1 odd, 2 even
    int data_bits = 8;
    int stop_bits = 1;
    int strip_lead = 0;
    int strip_trail = 0;
};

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
    // Restarts the scanner on these settings: the cut counts taken, the reader stopped
    // (suspended and ended) before the old port closes, the new port opened and a new reader
    // started on it. The main window keeps them afterwards. True when the port opened; false
    // leaves the scanner off. Not available where the host has no scanner.
    virtual bool RestartScanner(const ScannerPortSettings&) { return false; }
    // The handle of the scanner's open port (shared/devices), or -1.
    virtual int ScannerPortHandle() const { return -1; }
    // The window that takes the scanner's window messages (1043, 1044), or null.
    virtual QObject* ScannerMessageWindow() { return nullptr; }
};

} // namespace bo
