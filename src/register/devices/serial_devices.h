// The register's serial barcode scanner, serial cash drawers and pole display, held by one
// SerialDevices object (the register keeps it in its context), over the shared ports of
// serial_obj.h.
//
// - TBarcodeEnabled: the scanner's port and its receive handler, which collects one scan on
//   the port's receive thread, copies it into the scan buffer and posts message 1278 to the
//   main form; every byte and code is traced in "SerialLog.txt".
// - TDrawerEnabled: one drawer opened by a kick code on its own (or a borrowed) port.
// - TDisplayEnabled: the customer pole display, driven by the terminal's seven control codes.
//
// Threads: everything but TBarcodeEnabled::OnRx runs on the GUI thread. The scan buffer and
// the last scan are written on the receive thread and read on the GUI thread, both under one
// lock; a second scan before the first is fetched overwrites it.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "register/devices/serial_obj.h"
#include "register/signin/register_services.h"
#include "shared/settings/termtag_layout.h"

class QObject;

namespace reg {

class RegisterContext;
class SerialDevices;

// The part of the terminal settings record the register reads.
inline constexpr std::size_t kTerminalRecordBytes = 1405;
// A control code of the terminal record: a length byte and up to six code bytes.
inline constexpr std::size_t kControlCodeBytes = 7;
inline constexpr std::size_t kControlCodeMax = 6;
// The longest scanned code kept.
inline constexpr std::size_t kScanCodeMax = 30;
// The most scans kept while their messages wait (older ones are dropped beyond it).
inline constexpr std::size_t kPostedScansMax = 64;
// The longest formatted pole display line.
inline constexpr int kDisplayLineMax = 51;

// Code `index` of a code field of the terminal record (each code 7 bytes): its bytes, as many
// as the length byte says (a length above 6 counts as 6). Empty without a record or for an
// index outside the field.
std::string terminal_code(const std::uint8_t* record, shared::TermTagField field, int index = 0);
// A whole number of the terminal record (0 without a record).
std::int64_t terminal_value(const std::uint8_t* record, shared::TermTagField field);

// Closing a port drops what its driver has not sent yet, so a device on its own port lets its
// last bytes leave first: their time on the line at the port's baud rate plus a margin, then
// until the driver's output queue is empty (at most one second more). Real time.
void let_output_leave(TSerialObj& port, std::size_t bytes);

// A line of SerialLog.txt: every character whose signed value is below 33 or above 126 is
// written "<" + signed decimal + ">".
std::string serial_log_escape(std::string_view text);

// The pole display's line: with periodIsChar false every period met among the first `width`
// non-period characters widens the field by one; the field is at most 51 characters. The
// text is cut to the field and padded with blanks, on the left when right-justified.
std::string pole_display_format(std::string_view text, int width, bool rightJustify, bool periodIsChar);

class TBarcodeEnabled {
public:
    // Opens SerialLog.txt of the devices' directory (appending when it exists, else
    // creating it); throws platform::FileError when it cannot be opened.
    explicit TBarcodeEnabled(SerialDevices& owner);
    // Closes an own port, logs an empty line and "Log File closing".
    ~TBarcodeEnabled();
    TBarcodeEnabled(const TBarcodeEnabled&) = delete;
    TBarcodeEnabled& operator=(const TBarcodeEnabled&) = delete;

    // Takes the port (serial_open with the scanner's settings and this object's handler).
    void Attach(std::string_view portName, int baud, int parity, int dataBits, int stopBits,
                const char* settingsFile);
    // The receive handler (receive thread, port lock held).
    void OnRx(TSerialObj& sender);
    // Signed value below 32 or above 126, CR excepted.
    static bool IsControlChar(char c);
    // One line of the log (escaped, ended by CR LF).
    void Log(std::string_view line);

    std::string LastScan() const;
    TSerialObj* Port() const { return port_.load(); }

    bool PortShared = false;

private:
    SerialDevices& owner_;
    mutable std::mutex logMutex_;
    std::ofstream log_;
    std::string lastScan_; // under logMutex_
    std::atomic<TSerialObj*> port_{nullptr};
    RxHandlerRef handler_; // the handler this object put into the port
};

class TDrawerEnabled {
public:
    // serial_open of the drawer's port with "DRAWER.DCB" and no receive handler; not opened.
    TDrawerEnabled(SerialDevices& owner, int drawer);
    // Closes an own port.
    ~TDrawerEnabled();
    TDrawerEnabled(const TDrawerEnabled&) = delete;
    TDrawerEnabled& operator=(const TDrawerEnabled&) = delete;

    // Readies the port, writes the select code then kick code `index`, gives the port back.
    void Kick(int index);
    void Enable();
    void Disable();

    int Drawer() const { return drawer_; }
    TSerialObj* Port() const { return port_; }

    bool PortShared = false;
    RxHandlerRef KeptRxHandler;

private:
    SerialDevices& owner_;
    int drawer_;
    TSerialObj* port_ = nullptr;
};

class TDisplayEnabled {
public:
    // serial_open of ad_port with "DISPLAY.DCB"; an own port is opened and stays open.
    explicit TDisplayEnabled(SerialDevices& owner);
    ~TDisplayEnabled();
    TDisplayEnabled(const TDisplayEnabled&) = delete;
    TDisplayEnabled& operator=(const TDisplayEnabled&) = delete;

    TSerialObj* Port() const { return port_; }
    bool PortShared = false;

private:
    TSerialObj* port_ = nullptr;
};

// The serial devices of one register. The terminal record and the message receiver are set
// by the program before the devices are opened.
class SerialDevices : public RegisterDevices {
public:
    SerialDevices() = default;
    ~SerialDevices() override;
    SerialDevices(const SerialDevices&) = delete;
    SerialDevices& operator=(const SerialDevices&) = delete;

    // ---- What the devices work with ----
    const std::uint8_t* TerminalSettings = nullptr; // not owned; null: no devices
    QObject* MessageReceiver = nullptr;             // the main form (message 1278)
    std::string Directory;                          // SerialLog.txt's folder; empty: current

    // ---- Scanner ----
    // 0, or -1 without a scanner port. Throws platform::FileError when the log cannot open.
    int barcode_scanner_open();
    // -1 without a scanner, else 0.
    int barcode_scanner_close();
    // The scan buffer; with strip, bc_strip_lead and bc_strip_trail characters are first cut
    // off the buffer in place (so a second call strips again).
    std::string barcode_scan_text(bool strip);
    // Writes the text up to its first zero byte; the count written, 0 when closed.
    int barcode_scanner_send(std::string_view text);
    // "F E" for scale type 2 on an open scanner port; 5 when the write fails, else 0.
    int barcode_scanner_alert(int scaleType);
    // "S339" CR for sc_type 5 or 8 on an open scanner port; 5 when the write fails, else 0.
    int barcode_scanner_enable();
    // Called by the scanner's receive handler with a finished code (receive thread).
    void StoreScan(std::string_view code);
    // A scan whose message is posted (kept until the message is handled, at most
    // kPostedScansMax of them); ForgetPostedScan takes the newest back when the post fails.
    void NotePostedScan(std::string_view code);
    void ForgetPostedScan();
    void next_posted_scan() override;
    void put_scan_data(const std::string& raw) override { StoreScan(raw); }

    // ---- Drawers ----
    int serial_drawers_open();
    // drawer 0 both, 1 or 2 one; -1 when the drawer asked for does not exist, else 1.
    int serial_drawer_kick(int kickIndex, int drawer);
    void drawer_close_all();

    // ---- Pole display ----
    int pole_display_open();
    int pole_display_close();
    int pole_display_control(int index);
    int pole_display_line(int line, std::string_view text, bool rightJustify);
    int pole_display_select(int n);
    // The display's formatted line with the terminal's width and period switch.
    std::string pole_display_format(std::string_view text, bool rightJustify) const;

    // RegisterDevices
    std::string scanner_data(bool strip) override { return barcode_scan_text(strip); }
    // The card reader's keyboard wedge and Ctrl tracking of the register (card_reader.h).
    RegisterContext* Register = nullptr;
    int magcard_wedge_start(char ch) override;
    void magcard_note_ctrl(bool ctrl) override;
    // The scale driver's alert of the register (scale.h); 0 without a register or a scale.
    int scale_signal(int count) override;

    std::unique_ptr<TBarcodeEnabled> BarcodeScanner;
    std::unique_ptr<TDrawerEnabled> SerialDrawer1;
    std::unique_ptr<TDrawerEnabled> SerialDrawer2;
    std::unique_ptr<TDisplayEnabled> PoleDisplay;

    std::int64_t Setting(shared::TermTagField field) const { return terminal_value(TerminalSettings, field); }
    std::string Code(shared::TermTagField field, int index) const {
        return terminal_code(TerminalSettings, field, index);
    }
    // Directory/name.
    std::string FilePath(std::string_view name) const;

private:
    void SendDisplayCode(int index);

    mutable std::mutex scanMutex_;
    std::array<char, kScanCodeMax + 1> scanBuffer_{};
    std::deque<std::string> postedScans_;
};

} // namespace reg
