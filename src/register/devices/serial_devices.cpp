#include "register/devices/serial_devices.h"

#include <sys/ioctl.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <cstring>
#include <span>

#include "platform/binary/record_image.h"
#include "platform/core/error.h"
#include "platform/fs/files.h"
#include "platform/fs/paths.h"
#include "platform/ui/window_messages.h"
#include "register/data/text_routines.h"
#include "register/devices/control_chars.h"

namespace reg {

using shared::TermTagField;

namespace {

constexpr char kLf = 10;
constexpr char kCr = 13;

std::string com_name(std::int64_t number) { return "COM" + std::to_string(number); }

} // namespace

void let_output_leave(TSerialObj& port, std::size_t bytes) {
    if (bytes == 0 || !port.Device()) return;
    const int baud = port.BaudRate() > 0 ? port.BaudRate() : 9600;
    const auto line_us = static_cast<long long>(bytes) * 10 * 1000000 / baud;
    std::this_thread::sleep_for(std::chrono::microseconds(line_us) + std::chrono::milliseconds(20));
    const int fd = port.Device()->descriptor();
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    int queued = 0;
    while (fd >= 0 && ::ioctl(fd, TIOCOUTQ, &queued) == 0 && queued > 0 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

// ---------------------------------------------------------------- terminal record

std::string terminal_code(const std::uint8_t* record, TermTagField field, int index) {
    if (!record || index < 0) return {};
    const platform::BinaryField& f = shared::termtag_field(field);
    const std::size_t start = f.offset + static_cast<std::size_t>(index) * kControlCodeBytes;
    // Never past the field nor the code's seven bytes.
    if (start + kControlCodeBytes > f.offset + f.size() || start + kControlCodeBytes > kTerminalRecordBytes) return {};
    const std::size_t length = std::min<std::size_t>(record[start], kControlCodeMax);
    return std::string(reinterpret_cast<const char*>(record + start + 1), length);
}

// Reads the record handed to the device (no register context here), so not TerminalNumber.
std::int64_t terminal_value(const std::uint8_t* record, TermTagField field) {
    if (!record) return 0;
    return platform::read_int(std::span<const std::uint8_t>(record, kTerminalRecordBytes), shared::termtag_field(field));
}

std::string serial_log_escape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto value = static_cast<signed char>(c);
        if (value < 33 || value > 126)
            out += "<" + std::to_string(static_cast<int>(value)) + ">";
        else
            out += c;
    }
    return out;
}

std::string pole_display_format(std::string_view text, int width, bool rightJustify, bool periodIsChar) {
    const int cells = std::max(width, 0);
    int field = cells;
    if (!periodIsChar) {
        // A period is drawn with the character before it: it takes no cell of its own.
        int counted = 0;
        for (std::size_t i = 0; i < text.size() && counted < cells; ++i) {
            if (text[i] == '.')
                ++field;
            else
                ++counted;
        }
    }
    field = std::min(field, kDisplayLineMax);
    std::string shown(text.substr(0, static_cast<std::size_t>(field)));
    const std::string pad(static_cast<std::size_t>(field) - shown.size(), ' ');
    return rightJustify ? pad + shown : shown + pad;
}

// ---------------------------------------------------------------- scanner

TBarcodeEnabled::TBarcodeEnabled(SerialDevices& owner) : owner_(owner) {
    const std::string path = owner_.FilePath("SerialLog.txt");
    const bool exists = platform::fs::file_exists(path);
    const std::string native = platform::fs::resolve(path);
    log_.open(native, std::ios::binary | std::ios::out | std::ios::app);
    if (!log_.is_open()) throw platform::FileError("cannot open " + native);
    Log(exists ? "Log File Open Append" : "Log File Open Create");
}

TBarcodeEnabled::~TBarcodeEnabled() {
    try {
        if (TSerialObj* port = port_.load()) {
            if (!PortShared) port->Close();
            // The handler is bound to this object: it leaves the slot with it.
            port->ReplaceRxHandlerIf(handler_, nullptr);
        }
        Log("");
        Log("Log File closing");
    } catch (...) {
    }
}

void TBarcodeEnabled::Attach(std::string_view portName, int baud, int parity, int dataBits, int stopBits,
                             const char* settingsFile) {
    TSerialObj& port = serial_open(portName, baud, parity, dataBits, stopBits, settingsFile,
                                   [this](TSerialObj& sender) { OnRx(sender); });
    handler_ = port.RxHandler();
    port_.store(&port);
}

bool TBarcodeEnabled::IsControlChar(char c) {
    const auto value = static_cast<signed char>(c);
    return (value < 32 || value > 126) && c != kCr;
}

void TBarcodeEnabled::Log(std::string_view line) {
    std::lock_guard lock(logMutex_);
    log_ << serial_log_escape(line) << "\r\n";
    log_.flush();
}

std::string TBarcodeEnabled::LastScan() const {
    std::lock_guard lock(logMutex_);
    return lastScan_;
}

void TBarcodeEnabled::OnRx(TSerialObj& sender) {
    if (port_.load() == nullptr || !sender.IsOpen()) return;
    const auto type = owner_.Setting(TermTagField::bc_scanner_type);
    if (type == 1 || type == 2) {
        if (sender.LastByte() == kEtx)
            sender.SetLastByte(kCr);
        else if (IsControlChar(sender.LastByte()))
            sender.SetLastByte(0);
    }
    const char byte = sender.LastByte();
    Log(std::string_view(&byte, 1));
    if (byte == kCr || byte == kEtx) {
        const int n = sender.BufferCount();
        if (n == 0) return; // the terminator starts the next code
        Log("Length: " + std::to_string(n) + " ");
        const std::string buffered = sender.BufferedBytes();
        const std::string code = buffered.substr(0, std::min<std::size_t>(buffered.size(), kScanCodeMax));
        owner_.StoreScan(code);
        Log(code);
        {
            std::lock_guard lock(logMutex_);
            lastScan_ = code;
        }
        Log("Final : " + code);
        sender.SetLastByte(0);
        sender.ClearBuffer();
        Log("");
        owner_.NotePostedScan(code);
        if (!platform::ui::post_window_message(owner_.MessageReceiver, platform::ui::WM_SCANNER_DATA, 0, 0))
            owner_.ForgetPostedScan();
    } else if (byte == kLf) {
        sender.SetLastByte(0);
        sender.ClearBuffer();
    }
}

// ---------------------------------------------------------------- drawers

TDrawerEnabled::TDrawerEnabled(SerialDevices& owner, int drawer) : owner_(owner), drawer_(drawer) {
    const bool first = drawer_ == 1;
    TSerialObj& port = serial_open(
        com_name(owner_.Setting(first ? TermTagField::cd_port : TermTagField::cd2_port)),
        static_cast<int>(owner_.Setting(first ? TermTagField::cd_baud : TermTagField::cd2_baud)),
        static_cast<int>(owner_.Setting(first ? TermTagField::cd_parity : TermTagField::cd2_parity)),
        static_cast<int>(owner_.Setting(first ? TermTagField::cd_data_bits : TermTagField::cd2_data_bits)),
        static_cast<int>(owner_.Setting(first ? TermTagField::cd_stop_bits : TermTagField::cd2_stop_bits)),
        "DRAWER.DCB", nullptr);
    port_ = &port;
    PortShared = port.IsOpen();
}

TDrawerEnabled::~TDrawerEnabled() {
    try {
        if (port_ && !PortShared && port_->IsOpen()) port_->Close();
    } catch (...) {
    }
}

void TDrawerEnabled::Enable() {
    if (!port_) return;
    if (PortShared)
        KeptRxHandler = port_->RxHandler(); // the other device's handler stays in place
    else
        port_->Open("");
    if (port_->IsOpen()) port_->ClearBuffer();
}

void TDrawerEnabled::Disable() {
    if (!port_) return;
    if (PortShared) {
        if (port_->RxHandler() != KeptRxHandler) port_->ExchangeRxHandler(KeptRxHandler);
        KeptRxHandler.reset();
    } else {
        port_->Close();
    }
}

void TDrawerEnabled::Kick(int index) {
    Enable();
    if (port_ && port_->IsOpen()) {
        const bool first = drawer_ == 1;
        const std::string select = owner_.Code(first ? TermTagField::cd_select : TermTagField::cd2_select, 0);
        std::size_t sent = 0;
        if (!select.empty() && port_send(port_, select)) sent += select.size();
        const std::string kick = owner_.Code(first ? TermTagField::cd_control : TermTagField::cd2_control, index);
        if (!kick.empty() && port_send(port_, kick)) sent += kick.size();
        if (!PortShared) let_output_leave(*port_, sent);
    }
    Disable();
}

// ---------------------------------------------------------------- display

TDisplayEnabled::TDisplayEnabled(SerialDevices& owner) {
    TSerialObj& port = serial_open(com_name(owner.Setting(TermTagField::ad_port)),
                                   static_cast<int>(owner.Setting(TermTagField::ad_baud)),
                                   static_cast<int>(owner.Setting(TermTagField::ad_parity)),
                                   static_cast<int>(owner.Setting(TermTagField::ad_data_bits)),
                                   static_cast<int>(owner.Setting(TermTagField::ad_stop_bits)), "DISPLAY.DCB", nullptr);
    port_ = &port;
    PortShared = port.IsOpen();
    if (!PortShared) port.Open("");
}

TDisplayEnabled::~TDisplayEnabled() {
    try {
        if (port_ && !PortShared) port_->Close();
    } catch (...) {
    }
}

// ---------------------------------------------------------------- the set

SerialDevices::~SerialDevices() {
    PoleDisplay.reset();
    drawer_close_all();
    BarcodeScanner.reset();
}

std::string SerialDevices::FilePath(std::string_view name) const {
    return Directory.empty() ? std::string(name) : platform::fs::join(Directory, std::string(name));
}

int SerialDevices::barcode_scanner_open() {
    const auto number = Setting(TermTagField::bc_reader_port);
    if (number == 0) return -1;
    if (BarcodeScanner) barcode_scanner_close();
    auto scanner = std::make_unique<TBarcodeEnabled>(*this);
    const std::string name = com_name(number);
    const int baud = static_cast<int>(Setting(TermTagField::bc_baud));
    const int parity = static_cast<int>(Setting(TermTagField::bc_parity));
    const int dataBits = static_cast<int>(Setting(TermTagField::bc_data_bits));
    const int stopBits = static_cast<int>(Setting(TermTagField::bc_stop_bits));
    scanner->Attach(name, baud, parity, dataBits, stopBits, "NO.DCB");
    TSerialObj* port = scanner->Port();
    // A scanner with a settings file: the port is opened once with the plain settings before
    // the file's settings are taken.
    const std::string& folder = port->Environment().settingsDirectory;
    const std::string dcb = folder.empty() ? std::string("SCANNER.DCB") : platform::fs::join(folder, "SCANNER.DCB");
    if (platform::fs::file_exists(dcb) && !port->IsOpen()) {
        port->Open("");
        port->Close();
        scanner->Attach(name, baud, parity, dataBits, stopBits, "SCANNER.DCB");
    }
    scanner->PortShared = port->IsOpen();
    if (!scanner->PortShared) port->Open("");
    BarcodeScanner = std::move(scanner);
    return 0;
}

int SerialDevices::barcode_scanner_close() {
    if (!BarcodeScanner) return -1;
    BarcodeScanner.reset(); // closes an own port
    return 0;
}

void SerialDevices::StoreScan(std::string_view code) {
    std::lock_guard lock(scanMutex_);
    scanBuffer_.fill(0);
    std::memcpy(scanBuffer_.data(), code.data(), std::min(code.size(), kScanCodeMax));
}

void SerialDevices::NotePostedScan(std::string_view code) {
    std::lock_guard lock(scanMutex_);
    if (postedScans_.size() >= kPostedScansMax) postedScans_.pop_front();
    postedScans_.emplace_back(code);
}

void SerialDevices::ForgetPostedScan() {
    std::lock_guard lock(scanMutex_);
    if (!postedScans_.empty()) postedScans_.pop_back();
}

void SerialDevices::next_posted_scan() {
    std::lock_guard lock(scanMutex_);
    if (postedScans_.empty()) return;
    const std::string code = std::move(postedScans_.front());
    postedScans_.pop_front();
    scanBuffer_.fill(0);
    std::memcpy(scanBuffer_.data(), code.data(), std::min(code.size(), kScanCodeMax));
}

std::string SerialDevices::barcode_scan_text(bool strip) {
    std::lock_guard lock(scanMutex_);
    std::string text(scanBuffer_.data());
    if (strip) {
        cut_ends(text, static_cast<int>(Setting(TermTagField::bc_strip_lead)),
                 static_cast<int>(Setting(TermTagField::bc_strip_trail)));
        scanBuffer_.fill(0);
        std::memcpy(scanBuffer_.data(), text.data(), std::min(text.size(), kScanCodeMax));
    }
    return text;
}

int SerialDevices::barcode_scanner_send(std::string_view text) {
    if (!BarcodeScanner) return 0;
    TSerialObj* port = BarcodeScanner->Port();
    if (!port || !port->IsOpen()) return 0;
    const std::string_view bytes = text.substr(0, text.find('\0'));
    return port_send(port, bytes) ? static_cast<int>(bytes.size()) : 0;
}

int SerialDevices::barcode_scanner_alert(int scaleType) {
    if (!BarcodeScanner || scaleType != 2) return 0;
    TSerialObj* port = BarcodeScanner->Port();
    if (!port || !port->IsOpen()) return 0;
    return port_send(port, std::string_view("F E")) ? 0 : 5;
}

int SerialDevices::barcode_scanner_enable() {
    if (!BarcodeScanner) return 0;
    const auto scale = Setting(TermTagField::sc_type);
    if (scale != 5 && scale != 8) return 0;
    TSerialObj* port = BarcodeScanner->Port();
    if (!port || !port->IsOpen()) return 0;
    return port_send(port, std::string_view("S339\r")) ? 0 : 5;
}

int SerialDevices::serial_drawers_open() {
    if (!SerialDrawer1 && Setting(TermTagField::cd_port) != 0) SerialDrawer1 = std::make_unique<TDrawerEnabled>(*this, 1);
    if (!SerialDrawer2 && Setting(TermTagField::cd2_port) != 0) SerialDrawer2 = std::make_unique<TDrawerEnabled>(*this, 2);
    return 0;
}

int SerialDevices::serial_drawer_kick(int kickIndex, int drawer) {
    if (drawer == 0 && !SerialDrawer1 && !SerialDrawer2) return -1;
    if ((drawer == 1 && !SerialDrawer1) || (drawer == 2 && !SerialDrawer2)) return -1;
    if (drawer != 0 && drawer != 1 && drawer != 2) return -1;
    if (SerialDrawer1 && (drawer == 0 || drawer == 1)) SerialDrawer1->Kick(kickIndex);
    if (SerialDrawer2 && (drawer == 0 || drawer == 2)) SerialDrawer2->Kick(kickIndex);
    return 1;
}

void SerialDevices::drawer_close_all() {
    SerialDrawer1.reset();
    SerialDrawer2.reset();
}

void SerialDevices::SendDisplayCode(int index) {
    if (!PoleDisplay) return;
    const std::string code = Code(TermTagField::ad_control, index);
    if (!code.empty()) port_send(PoleDisplay->Port(), code);
}

int SerialDevices::pole_display_open() {
    if (Setting(TermTagField::ad_port) == 0) return -1;
    if (!PoleDisplay) PoleDisplay = std::make_unique<TDisplayEnabled>(*this);
    SendDisplayCode(0);
    return 0;
}

int SerialDevices::pole_display_close() {
    if (!PoleDisplay) return -1;
    PoleDisplay.reset();
    return 0;
}

int SerialDevices::pole_display_control(int index) {
    SendDisplayCode(index);
    return 0;
}

std::string SerialDevices::pole_display_format(std::string_view text, bool rightJustify) const {
    return reg::pole_display_format(text, static_cast<int>(Setting(TermTagField::ad_width)), rightJustify,
                                    Setting(TermTagField::ad_PeriodIsChar) != 0);
}

int SerialDevices::pole_display_line(int line, std::string_view text, bool rightJustify) {
    if (!PoleDisplay || line < 1 || line > Setting(TermTagField::ad_height) || line > 3) return -1;
    const std::string formatted = pole_display_format(text, rightJustify);
    SendDisplayCode(line + 2);
    port_send(PoleDisplay->Port(), formatted);
    SendDisplayCode(6);
    return 0;
}

int SerialDevices::pole_display_select(int n) {
    if (!PoleDisplay || Code(TermTagField::ad_control, 2).empty()) return 0;
    if (n > 6) return -1;
    if (n < 1) return 0;
    SendDisplayCode(2);
    const char select = static_cast<char>('1' + n);
    port_send(PoleDisplay->Port(), std::string_view(&select, 1));
    return 0;
}

} // namespace reg
