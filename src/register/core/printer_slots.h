// The register's five printer slots: the printer record file printers.dat, the in-memory slot
// table (one 469-byte record per slot), opening and closing a slot's stream, control
// sequences, and the Windows-printer output that a slot may hand its spool file to.
//
// printers.dat (current directory, 1876 bytes): four printer records, for slots 1 to 4.
// Printer record, 469 bytes, integers little-endian:
//   offset width  field
//   0      80     device ("Output To:"): a file name, "COMn", "LPTn", "cups:QUEUE" or a
//                 Windows printer's name; zero-terminated, at most 79 characters
//   80     2      lines per page, signed 16-bit
//   82     2      characters per line, signed 16-bit
//   84     2      text lines per page, signed 16-bit
//   86     1      page breaks, 0 or 1
//   87     21     reserved
//   108    21     printer model name, zero-terminated, at most 20 characters
//   129    2      the printer-code table's IBM flag: "Y" or "N", then a zero byte
//   131    8      reserved
//   139    330    30 control sequences, sequence n (0..29) at 139 + 11n: a length byte (0 to
//                 10), then 10 bytes of which the first length-many are sent
//
// The work area holds five records (2345 bytes), record n for slot n: record 0 is built in
// memory for the register's own text output (device "KESTO.PRN", 5 lines per page, IBM "Y",
// sequence 8 = CR LF); records 1 to 4 are the file's. The work area is only ever written
// through the field table, so no device or model name longer than its field gets in.
//
// Devices: "COMn" (exactly four characters, "COM" in any case and a digit) is the serial
// port the port map names; "LPTn" (the same shape) is the raw printer output of the parallel
// map (a device file or "cups:QUEUE"; by default /dev/lp<n-1>); "cups:QUEUE" (the prefix in
// any case) is that CUPS queue in raw mode, one job for each print: a job is submitted after
// a form feed (7), the cutter (15) or a drawer kick (11, 12) and when the slot closes, and
// such a slot is never an installed page printer; any other name is a file, relative names in
// the register's working directory. Two slots naming the same device (in
// any case) share one stream. Streams are C streams, close-on-exec.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/binary/record_image.h"
#include "platform/io/port_names.h"
#include "register/core/main_form_services.h"

namespace reg {

class RegisterContext;

inline constexpr std::size_t kPrinterRecordBytes = 469;
inline constexpr int kPrinterSlotCount = 5;
inline constexpr std::size_t kPrinterWorkAreaBytes = kPrinterRecordBytes * kPrinterSlotCount; // 2345
inline constexpr std::size_t kPrintersFileBytes = kPrinterRecordBytes * 4;                    // 1876
inline constexpr int kControlSequenceCount = 30;
inline constexpr std::size_t kControlSequenceBytes = 10;
inline constexpr const char* kPrintersFileName = "printers.dat";
inline constexpr const char* kTextSlotDevice = "KESTO.PRN";

// Control sequences the slot code itself knows.
inline constexpr int kSequenceInitialize = 1;
inline constexpr int kSequenceFormFeed = 7;
inline constexpr int kSequenceCrLf = 8;
inline constexpr int kSequenceOpenDrawer1 = 11;
inline constexpr int kSequenceCutter = 15;

// The printer record's field table. Field names: device, lines_per_page, chars_per_line,
// text_lines_per_page, page_breaks, reserved_1, model_name, ibm_flag, reserved_2,
// control_sequences (30 elements of 11 bytes).
const platform::BinaryLayout& printer_record_layout();
const platform::BinaryField& printer_field(std::string_view name);

// The Windows printer output that a slot bound to an installed printer hands its spool file
// to (font, double width, bold and page breaks are its business). The table's default is the
// spool printer of platform/report (spool_printer_output.h); tests set their own.
class WindowsPrinterOutput {
public:
    virtual ~WindowsPrinterOutput() = default;
    // Whether `device` names an installed printer (prefix match of the trimmed, upper-cased
    // names, also against the part after the last backslash of network printers); when it
    // does, the printer is prepared for the slot with `value` (lines per page) and its
    // position + 1 is answered, else 0.
    virtual int windows_printer_setup(int slot, std::string_view device, std::int16_t value) = 0;
    // Prints what the slot's spool stream holds on the slot's printer.
    virtual void windows_print_spool(int slot, std::FILE* stream) = 0;
    virtual void windows_abort_job(int slot) = 0;
    virtual void SetPrinterSlotFont(int slot, const FontSpec& font) = 0;
    virtual void windows_set_value(int slot, std::int16_t value) = 0;
    // The names of the printers installed on this machine.
    virtual std::vector<std::string> installed_printers() = 0;
};

// Binds nothing and prints nothing (a machine without page printers); every call that would
// print says so in the register's diagnostic log. The installed printers are the ones the system lists.
class NoWindowsPrinterOutput final : public WindowsPrinterOutput {
public:
    explicit NoWindowsPrinterOutput(RegisterContext& context) : context_(context) {}
    int windows_printer_setup(int slot, std::string_view device, std::int16_t value) override;
    void windows_print_spool(int slot, std::FILE* stream) override;
    void windows_abort_job(int slot) override;
    void SetPrinterSlotFont(int slot, const FontSpec& font) override;
    void windows_set_value(int slot, std::int16_t value) override;
    std::vector<std::string> installed_printers() override;

private:
    RegisterContext& context_;
};

// Where the "LPTn" devices print: a raw output target per port number.
using ParallelPortMap = std::map<int, std::string>;

// The slot table (one per register). Slots are 0 to 4; another slot number gives none, -1
// or 0 as the operation's failure answer. Nothing here throws.
class PrinterSlotTable {
public:
    explicit PrinterSlotTable(RegisterContext& context);
    // Closes every stream still open (without printing spool files).
    ~PrinterSlotTable();
    PrinterSlotTable(const PrinterSlotTable&) = delete;
    PrinterSlotTable& operator=(const PrinterSlotTable&) = delete;

    // The Windows printer output (the default one until another is set; not owned).
    void SetWindowsOutput(WindowsPrinterOutput& output) { windows_ = &output; }
    WindowsPrinterOutput& WindowsOutput() const { return *windows_; }
    void SetPortMap(platform::io::PortMap map) { ports_ = std::move(map); }
    void SetParallelPorts(ParallelPortMap map) { parallel_ = std::move(map); }

    // Clears the work area and fills it from printers.dat (see the layout above): the bytes
    // read, or -1 when the file cannot be opened (the table then stays unloaded).
    int LoadPrinterRecords();
    bool Loaded() const { return loaded_; }

    // The slot's stream, reusing the stream of a device already open; none when the table
    // cannot be loaded or the device not opened. The append flag positions at the end; the
    // initialise flag sends sequence 1.
    std::FILE* open_printer_channel(int slot, bool initialise, bool append);
    std::FILE* open_printer(int slot, bool initialise) {
        return open_printer_channel(slot, initialise, false);
    }
    // Prints a Windows slot's spool file, then closes the stream and forgets the device: the
    // close's result (0), or EOF when the slot has no stream.
    int close_printer(int slot);
    // 0 when the slot has a stream (the sequence sent), -1 when it has none.
    int send_printer_control(int slot, int sequence);
    // 1 and the slot's print job aborted when the slot is a Windows printer, else 0.
    int abort_windows_job(int slot);

    std::span<std::uint8_t, kPrinterWorkAreaBytes> WorkArea() { return work_; }
    std::span<const std::uint8_t> Record(int slot) const;
    std::span<std::uint8_t> Record(int slot);
    std::string Device(int slot) const;
    void SetDevice(int slot, std::string_view device);
    // The device of slot 1..4 as printers.dat gave it (before a spool-file name replaced it).
    std::string FileDevice(int slot) const;
    bool IsWindowsPrinter(int slot) const;

    std::FILE* SlotStream(int slot) const;
    void SetSlotStream(int slot, std::FILE* stream);

    void SetWindowsFont(int slot, const FontSpec& font) { windows_->SetPrinterSlotFont(slot, font); }
    void SetWindowsValue(int slot, std::int16_t value) { windows_->windows_set_value(slot, value); }

    // The primary printer's serial port (slot 2 open as a COM port): true when every byte was
    // written; a byte within the port's read time-out (50 ms, on the context's clock), or 255
    // when none came or there is no port.
    bool WritePrimaryPort(std::string_view bytes);
    int ReadPrimaryPortByte();
    bool HasPrimaryPort() const { return primaryPort_ >= 0; }
    // Purges the primary port: what the slot's stream still buffers is handed to the line and
    // given time to leave (output the line stops taking for kPrimaryPortDrainIdleMs is
    // aborted), then what the line received and nobody read is discarded. So a receipt printed
    // just before is not cut short, and an answer read next is not one left from earlier.
    // False when there is no port or the purge failed.
    bool PurgePrimaryPort();

    // True when `name`, trimmed and lower-cased, is the name of an installed printer.
    bool IsInstalledWindowsPrinter(std::string_view name) const;

private:
    struct OpenDevice {
        std::string name;
        std::FILE* stream = nullptr;
    };

    class QueueJobs;

    bool valid(int slot) const { return slot >= 0 && slot < kPrinterSlotCount; }
    // Submits the job of a CUPS queue's stream (nothing for other streams).
    void end_queue_job(int slot, std::FILE* stream);
    std::FILE* open_device(int slot, const std::string& device, bool append);
    // The stream of a CUPS queue target (a slot's own or its LPT port's), or none when the
    // queue cannot take jobs (said in the diagnostic log).
    std::FILE* open_queue(int slot, const std::string& device, const std::string& target);
    void configure_primary_port(std::FILE* stream);
    void write_sequence(std::FILE* stream, std::string_view bytes);

    RegisterContext& context_;
    std::unique_ptr<WindowsPrinterOutput> defaultWindows_;
    WindowsPrinterOutput* windows_;
    platform::io::PortMap ports_;
    ParallelPortMap parallel_;
    std::array<std::uint8_t, kPrinterWorkAreaBytes> work_{};
    bool loaded_ = false;
    std::array<std::FILE*, kPrinterSlotCount> streams_{};
    std::array<bool, kPrinterSlotCount> windowsSlot_{};
    std::array<std::string, kPrinterSlotCount> fileDevices_;
    std::vector<OpenDevice> devices_;
    std::map<std::FILE*, QueueJobs*> queues_; // the CUPS queue streams' jobs (owned by their streams)
    int primaryPort_ = -1; // descriptor of slot 2's serial port (owned by its stream)
};

// The register's slot table operations on the context's table, which the first call creates
// (and loads).
// Creates the table when the context has none and loads it when not loaded: 0, or -1 when
// printers.dat cannot be read.
int create_printer_slot_table(RegisterContext& context);
void free_printer_slot_table(RegisterContext& context);
std::FILE* open_printer_channel(RegisterContext& context, int slot, bool initialise, bool append);
std::FILE* open_printer(RegisterContext& context, int slot, bool initialise);
int close_printer(RegisterContext& context, int slot);
int send_printer_control(RegisterContext& context, int slot, int sequence);
int abort_windows_job(RegisterContext& context, int slot);

// How long the primary port's output may stand still before a purge stops waiting for it.
inline constexpr int kPrimaryPortDrainIdleMs = 500;

// Tries of the primary printer's re-open, 1 ms of the context's clock apart.
inline constexpr int kPrimaryPrinterReopenTries = 1000;
// The primary slot opened again with the initialise code, so that a spooled printer prints
// what was sent before: closed first (which prints its spool) when the primary and remote
// printers' devices differ in more than case ("primary printer closed"), then opened, up to
// kPrimaryPrinterReopenTries tries ("primary printer re-open retry: N"); when none worked,
// "primary printer re-open failure" and the open-failure message for "RE-OPEN PRINTER 2".
// The current stream follows a re-opened current slot. 0, or -1 after a failure.
int reopen_primary_printer(RegisterContext& context);
// Sends control sequence `code` to the slot; with the terminal's spooled_printer on and the
// slot the primary printer's, re-opens the primary printer as above. 0, or -1 when the
// re-open failed.
int ReopenPrimaryPrinter(RegisterContext& context, int slot, int code);

// Puts the context's current printer slot and stream back when a printing step is done (or
// fails).
class CurrentPrinterGuard {
public:
    explicit CurrentPrinterGuard(RegisterContext& context);
    ~CurrentPrinterGuard();
    CurrentPrinterGuard(const CurrentPrinterGuard&) = delete;
    CurrentPrinterGuard& operator=(const CurrentPrinterGuard&) = delete;

protected:
    RegisterContext& context_;

private:
    int slot_;
    std::FILE* stream_;
};

} // namespace reg
