// The printer slot table: printers.dat, slot streams shared per device, control sequences,
// Windows-printer spool files and the primary printer's serial port.
#include "register/core/printer_slots.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <QCoreApplication>

#include <algorithm>
#include <cerrno>

#include "platform/core/error.h"
#include "platform/fs/files.h"
#include "platform/io/raw_output.h"
#include "platform/io/serial_descriptor.h"
#include "platform/text/strings.h"
#include "platform/time/clock.h"
#include "register/core/customer_files.h"
#include "register/core/register_context.h"
#include "register/core/register_ports.h"
#include "register/core/spool_printer_output.h"
#include "register/data/data_context.h"
#include "register/data/settings_files.h"
#include "shared/settings/termtag_layout.h"

namespace reg {

namespace {

using platform::FieldKind;

// Read time-outs of the primary printer's port: interval 500 ms, total 50 ms a byte + 0.
constexpr int kPrimaryPortReadMsPerByte = 50;
// How long a parallel printer may refuse bytes before a write gives up.
constexpr int kParallelWriteTimeoutMs = 10000;

// Changes ASCII letters alone and ignores the locale; bytes above 127 stay as they are.
char upper_ascii(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
}

// "COMn" / "LPTn": exactly four characters, the prefix in any case, the fourth a digit.
bool is_port_device(std::string_view device, std::string_view prefix) {
    // "com2" matches the prefix "COM", but "COM10" has five characters and is treated by
    // open_device as a file name.
    if (device.size() != 4 || device[3] < '0' || device[3] > '9') return false;
    for (std::size_t i = 0; i < 3; ++i)
        if (upper_ascii(device[i]) != prefix[i]) return false;
    return true;
}

// Decides whether two slots name the same device, so "lpt1" and "LPT1" end up sharing one stream.
bool same_name(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (upper_ascii(a[i]) != upper_ascii(b[i])) return false;
    return true;
}

// A path that names its own place: a native or Windows absolute path or a drive letter.
bool is_absolute_path(std::string_view name) {
    // A name such as "PRINTER1.TXT" is not absolute, and open_device places it through local_file;
    // "C:X" counts as absolute because of its colon.
    if (name.empty()) return false;
    if (name[0] == '/' || name[0] == '\\') return true;
    return name.size() >= 2 && name[1] == ':';
}

// A C stream over a raw printer output (LPTn): written, never read or positioned.
std::FILE* stream_over_sink(std::unique_ptr<platform::io::RawSink> sink) {
    cookie_io_functions_t functions{};
    functions.write = [](void* cookie, const char* data, std::size_t size) -> ssize_t {
        // An exception must not unwind through the C library's frames, so it is caught here and
        // reported through errno.
        try {
            static_cast<platform::io::RawSink*>(cookie)->write(std::string_view(data, size));
            return static_cast<ssize_t>(size);
        } catch (const std::exception&) {
            errno = EIO;
            return -1;
        }
    };
    functions.close = [](void* cookie) -> int {
        // Takes the sink back from the stream, so it is freed whether its close succeeds or
        // throws.
        std::unique_ptr<platform::io::RawSink> owned(static_cast<platform::io::RawSink*>(cookie));
        try {
            owned->close();
            return 0;
        } catch (const std::exception&) {
            return EOF;
        }
    };
    std::FILE* stream = ::fopencookie(sink.get(), "w", functions);
    // The stream owns the sink only once it exists; if fopencookie fails, the unique_ptr still
    // holds the sink and frees it.
    if (stream != nullptr) sink.release();
    return stream;
}

bool is_cups_queue(std::string_view device) {
    return platform::io::parse_raw_target(device).kind == platform::io::RawTargetKind::CupsQueue;
}

// The control sequences after which a CUPS queue's job is submitted: the receipt's end (form
// feed, cutter) and the drawer kicks, which the printer must act on at once.
bool ends_queue_job(int sequence) {
    return sequence == kSequenceFormFeed || sequence == kSequenceCutter || sequence == kSequenceOpenDrawer1 ||
           sequence == kSequenceOpenDrawer1 + 1; // drawer 2
}

} // namespace

// A CUPS queue ("cups:QUEUE") as a slot's stream: a queue prints a job only once the job is
// submitted, so each print is its own job, begun by its first byte and submitted by
// end_job() (or when the stream closes).
class PrinterSlotTable::QueueJobs {
public:
    explicit QueueJobs(std::string target) : target_(std::move(target)) {}

    void write(std::string_view bytes) {
        // The job starts with the first bytes, so an open slot that prints nothing creates no job
        // in the queue.
        if (!job_) job_ = platform::io::open_raw_sink(target_, kParallelWriteTimeoutMs);
        job_->write(bytes);
    }
    void end_job() {
        if (!job_) return;
        // The job is moved out before it is closed: if close throws, job_ is already empty and the
        // next write starts a new job instead of going on with the failed one.
        const std::unique_ptr<platform::io::RawSink> job = std::move(job_);
        job->close();
    }

    // A write-only C stream over the queue's jobs, which owns `jobs`.
    static std::FILE* open_stream(std::unique_ptr<QueueJobs> jobs) {
        cookie_io_functions_t functions{};
        functions.write = [](void* cookie, const char* data, std::size_t size) -> ssize_t {
            try {
                static_cast<QueueJobs*>(cookie)->write(std::string_view(data, size));
                return static_cast<ssize_t>(size);
            } catch (const std::exception&) {
                errno = EIO;
                return -1;
            }
        };
        functions.close = [](void* cookie) -> int {
            const std::unique_ptr<QueueJobs> owned(static_cast<QueueJobs*>(cookie));
            try {
                // Text written since the last end_job is submitted here, so closing the slot does
                // not lose it.
                owned->end_job();
                return 0;
            } catch (const std::exception&) {
                return EOF;
            }
        };
        std::FILE* stream = ::fopencookie(jobs.get(), "w", functions);
        if (stream != nullptr) jobs.release();
        return stream;
    }

private:
    std::string target_;
    std::unique_ptr<platform::io::RawSink> job_;
};

// The fields follow one another without gaps, for example 87 + 21 = 108 for model_name, so
// changing one size moves all the offsets after it. Each control sequence is a length byte
// followed by room for kControlSequenceBytes bytes. The layout is built once, on first use, and
// the references that printer_field returns stay valid.
const platform::BinaryLayout& printer_record_layout() {
    static const platform::BinaryLayout layout(
        "printer record", kPrinterRecordBytes,
        {
            {"device", 0, 80, FieldKind::Text},
            {"lines_per_page", 80, 2, FieldKind::Int16},
            {"chars_per_line", 82, 2, FieldKind::Int16},
            {"text_lines_per_page", 84, 2, FieldKind::Int16},
            {"page_breaks", 86, 1, FieldKind::UInt8},
            {"reserved_1", 87, 21, FieldKind::Bytes},
            {"model_name", 108, 21, FieldKind::Text},
            {"ibm_flag", 129, 2, FieldKind::Text},
            {"reserved_2", 131, 8, FieldKind::Bytes},
            {"control_sequences", 139, 1 + kControlSequenceBytes, FieldKind::Bytes, kControlSequenceCount},
        });
    return layout;
}

const platform::BinaryField& printer_field(std::string_view name) {
    return printer_record_layout().field(name);
}

// ---- The default Windows printer output ----

int NoWindowsPrinterOutput::windows_printer_setup(int slot, std::string_view device, std::int16_t) {
    // Answering 0 makes LoadPrinterRecords keep the slot as a plain file or port under its own
    // device name. An empty device is not worth a log line.
    if (!device.empty())
        context_.LogDiagnostic("Windows printer output not available: printer " + std::to_string(slot) +
                               " (" + std::string(device) + ") is used as a file or port");
    return 0;
}

void NoWindowsPrinterOutput::windows_print_spool(int slot, std::FILE*) {
    context_.LogDiagnostic("Windows printer output not available: the spool file of printer " +
                           std::to_string(slot) + " is not printed");
}

void NoWindowsPrinterOutput::windows_abort_job(int slot) {
    context_.LogDiagnostic("Windows printer output not available: no job of printer " + std::to_string(slot) +
                           " to abort");
}

void NoWindowsPrinterOutput::SetPrinterSlotFont(int, const FontSpec&) {}
void NoWindowsPrinterOutput::windows_set_value(int, std::int16_t) {}

std::vector<std::string> NoWindowsPrinterOutput::installed_printers() {
    // The system's printer list needs the application object.
    if (QCoreApplication::instance() == nullptr) return {};
    return platform::io::installed_page_printers();
}

// ---- The slot table ----

PrinterSlotTable::PrinterSlotTable(RegisterContext& context)
    : context_(context), defaultWindows_(std::make_unique<SpoolPrinterOutput>(context)),
      windows_(defaultWindows_.get()), ports_(LoadRegisterPortMap(context.data())),
      parallel_(LoadRegisterParallelPorts(context.data())) {}

// Closes by device and not by slot, since several slots can hold the same stream and it may be
// closed only once. Spool files are not printed here; close_printer does that.
PrinterSlotTable::~PrinterSlotTable() {
    for (OpenDevice& open : devices_)
        std::fclose(open.stream);
}

// Records lie one after another from slot 0, so slot 2 starts at 2 * kPrinterRecordBytes. A bad
// slot gives an empty span.
std::span<const std::uint8_t> PrinterSlotTable::Record(int slot) const {
    if (!valid(slot)) return {};
    return std::span<const std::uint8_t>(work_).subspan(kPrinterRecordBytes * slot, kPrinterRecordBytes);
}

std::span<std::uint8_t> PrinterSlotTable::Record(int slot) {
    if (!valid(slot)) return {};
    return std::span<std::uint8_t>(work_).subspan(kPrinterRecordBytes * slot, kPrinterRecordBytes);
}

std::string PrinterSlotTable::Device(int slot) const {
    return platform::read_text(Record(slot), printer_field("device"));
}

void PrinterSlotTable::SetDevice(int slot, std::string_view device) {
    platform::write_text(Record(slot), printer_field("device"), device);
}

// The name as printers.dat had it, even after the set-up has replaced the slot's device by a spool
// file. Slot 0 is not in the file and gives an empty name.
std::string PrinterSlotTable::FileDevice(int slot) const {
    return slot >= 1 && slot < kPrinterSlotCount ? fileDevices_[slot] : std::string();
}

bool PrinterSlotTable::IsWindowsPrinter(int slot) const {
    return valid(slot) && windowsSlot_[slot];
}

std::FILE* PrinterSlotTable::SlotStream(int slot) const {
    return valid(slot) ? streams_[slot] : nullptr;
}

// Only points the slot at the stream. The former stream is not closed, and the new one is not
// entered in devices_, so the destructor does not close it and other slots cannot find it by name.
void PrinterSlotTable::SetSlotStream(int slot, std::FILE* stream) {
    if (valid(slot)) streams_[slot] = stream;
}

// Answers the number of bytes read, or -1 when the file cannot be opened or read. In that case
// loaded_ stays false, and the next open_printer_channel tries the load again.
int PrinterSlotTable::LoadPrinterRecords() {
    work_.fill(0);
    windowsSlot_.fill(false);
    loaded_ = false;
    int bytes = 0;
    try {
        platform::fs::File file(context_.data().local_file(kPrintersFileName),
                                platform::fs::OpenMode::ReadWrite);
        // The file's first record belongs to slot 1, so reading starts one record into the table.
        // A short file leaves the remaining records zero from the fill above.
        bytes = static_cast<int>(file.read_at(0, work_.data() + kPrinterRecordBytes, kPrintersFileBytes));
    } catch (const platform::Error&) {
        return -1;
    }

    const auto text_slot = Record(0);
    // Slot 0 is made up in code. Its line-end sequence is stored in the file's form: the length
    // byte 2, then CR and LF.
    SetDevice(0, kTextSlotDevice);
    platform::write_int(text_slot, printer_field("lines_per_page"), 5);
    platform::write_text(text_slot, printer_field("ibm_flag"), "Y");
    platform::write_bytes(text_slot, printer_field("control_sequences"), std::string("\x02\r\n", 3),
                          kSequenceCrLf);
    loaded_ = true;

    // Must run before the set-up loop, which overwrites device names with spool files.
    for (int slot = 1; slot < kPrinterSlotCount; ++slot)
        fileDevices_[slot] = Device(slot);

    const auto terminal = context_.settings().terminal_block();
    const auto paper = [&](shared::TermTagField field) {
        return context_.settings().number(terminal, shared::termtag_field(field));
    };
    for (int slot = 1; slot < kPrinterSlotCount; ++slot) {
        if (slot == 4 && context_.lodgeTarr) {
            // Set without asking the Windows output, and the continue also skips the spool file
            // name below.
            windowsSlot_[slot] = true; // keeps its printer's name
            continue;
        }
        if (is_cups_queue(Device(slot))) continue; // raw output, never an installed page printer
        const auto lines =
            static_cast<std::int16_t>(platform::read_int(Record(slot), printer_field("lines_per_page")));
        try {
            // A non-zero answer makes this a Windows slot. If the set-up throws, the slot stays a
            // plain file or port and the other slots are still set up.
            windowsSlot_[slot] = windows_->windows_printer_setup(slot, Device(slot), lines) != 0;
        } catch (const std::exception& e) {
            context_.LogDiagnostic("printer " + std::to_string(slot) + " set-up: except: " + e.what());
            windowsSlot_[slot] = false;
        }
        if (!windowsSlot_[slot]) continue;
        // Slot 5, for example, gets PRINTER5.TXT. Text for the slot then collects in that file
        // until a form feed, a cutter sequence or close_printer has it printed. In the cases below
        // where the device is not replaced, the slot keeps its printer's name.
        const std::string spool = "PRINTER" + std::to_string(slot) + ".TXT";
        switch (slot) {
        case 1:
            if (paper(shared::TermTagField::si_paper_type_lpt2) != 3) SetDevice(slot, spool);
            break;
        case 2: {
            const auto type = paper(shared::TermTagField::si_paper_type);
            if (type != 4 && type != 5) SetDevice(slot, spool);
            break;
        }
        case 3:
            // A name that is not among the installed printers, or a printer list that cannot be
            // read, sends slot 3 to its spool file.
            if (!IsInstalledWindowsPrinter(Device(slot))) SetDevice(slot, spool);
            break;
        default:
            SetDevice(slot, spool);
            break;
        }
    }
    return bytes;
}

// Tries the name as a COM port, an LPT port, a CUPS queue and last as a file, so anything
// unrecognised becomes a file. Null means not opened; append matters for files only.
std::FILE* PrinterSlotTable::open_device(int slot, const std::string& device, bool append) {
    if (device.empty()) return nullptr;
    if (is_port_device(device, "COM")) {
        std::string path;
        try {
            path = ports_.device_for(device);
        } catch (const platform::Error&) {
            return nullptr;
        }
        // Non-blocking only for the open (a port without carrier would hold it), then blocking.
        const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) return nullptr;
        const int flags = ::fcntl(fd, F_GETFL);
        if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
        std::FILE* stream = ::fdopen(fd, "r+");
        // Without a stream nothing else owns the descriptor, so it has to be closed here.
        if (stream == nullptr) ::close(fd);
        return stream;
    }
    if (is_port_device(device, "LPT")) {
        const int number = device[3] - '0';
        const auto mapped = parallel_.find(number);
        // A configured mapping wins. Without one LPT1 goes to /dev/lp0 and LPT2 to /dev/lp1; the
        // max keeps LPT0 at /dev/lp0 instead of a negative number.
        const std::string target =
            mapped != parallel_.end() ? mapped->second : "/dev/lp" + std::to_string(std::max(number - 1, 0));
        // Tested after the mapping because an LPT port can be mapped to a queue, which needs job
        // handling and not a plain sink.
        if (is_cups_queue(target)) return open_queue(slot, device, target);
        try {
            return stream_over_sink(platform::io::open_raw_sink(target, kParallelWriteTimeoutMs));
        } catch (const std::exception& e) {
            context_.LogDiagnostic("printer " + std::to_string(slot) + " (" + device + "): " + e.what());
            return nullptr;
        }
    }
    if (is_cups_queue(device)) return open_queue(slot, device, device);
    const std::string path = is_absolute_path(device) ? device : context_.data().local_file(device);
    // Opened twice: the first open creates the file, and empties it unless appending; the second
    // gives a stream that can also be read and repositioned. Mode "r+b" alone would not create the
    // file, and a stream kept in "ab" would write at the end whatever its position.
    std::FILE* created = platform::fs::open_stream(path, append ? "ab" : "wb");
    if (created == nullptr) return nullptr;
    std::fclose(created);
    return platform::fs::open_stream(path, "r+b");
}

std::FILE* PrinterSlotTable::open_queue(int slot, const std::string& device, const std::string& target) {
    try {
        // Checked now because the job itself opens only with the first byte, so a bad queue would
        // otherwise go unnoticed until something is printed.
        platform::io::check_cups_queue(target);
    } catch (const std::exception& e) {
        context_.LogDiagnostic("printer " + std::to_string(slot) + " (" + device + "): " + e.what());
        return nullptr;
    }
    auto jobs = std::make_unique<QueueJobs>(target);
    QueueJobs* kept = jobs.get();
    std::FILE* stream = QueueJobs::open_stream(std::move(jobs));
    // The stream owns the jobs object; this pointer only lets end_queue_job reach it. It is valid
    // until the stream is closed, so close_printer removes the entry first.
    if (stream != nullptr) queues_[stream] = kept;
    return stream;
}

void PrinterSlotTable::configure_primary_port(std::FILE* stream) {
    const int fd = ::fileno(stream);
    // Stored before the settings are read, so the port can be used for direct reads and writes
    // even when it cannot be configured.
    primaryPort_ = fd;
    termios settings{};
    if (::tcgetattr(fd, &settings) != 0) return; // configuration errors are ignored
    ::cfsetispeed(&settings, B9600);
    ::cfsetospeed(&settings, B9600);
    // Clears character size, parity and the second stop bit, then sets 8 data bits: 9600 baud,
    // 8N1. Other flags keep their present values.
    settings.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | CSTOPB);
    settings.c_cflag |= CS8;
    ::tcsetattr(fd, TCSANOW, &settings);
}

std::FILE* PrinterSlotTable::open_printer_channel(int slot, bool initialise, bool append) {
    if (!valid(slot)) return nullptr;
    // The table loads itself on first use, so callers need not call create_printer_slot_table
    // beforehand.
    if (!loaded_ && LoadPrinterRecords() < 0) return nullptr;
    const std::string device = Device(slot);
    std::FILE* stream = nullptr;
    for (const OpenDevice& open : devices_) {
        // Slots with the same device name share one stream. If slots 1 and 2 both name COM1, the
        // second open gets the first one's stream; a file already open is likewise reused and not
        // emptied again.
        if (same_name(open.name, device)) {
            stream = open.stream;
            break;
        }
    }
    if (stream == nullptr) {
        stream = open_device(slot, device, append);
        if (stream == nullptr) {
            streams_[slot] = nullptr;
            return nullptr;
        }
        devices_.push_back({device, stream});
    }
    // Done on each open of slot 2, also when another slot opened the port first, because that open
    // did not configure it.
    if (slot == 2 && is_port_device(device, "COM")) configure_primary_port(stream);
    // The file stream from open_device starts at position 0, so without this seek appended text
    // would overwrite the old.
    if (append) std::fseek(stream, 0, SEEK_END);
    // Must be set before the initialise sequence, since send_printer_control finds the stream
    // through the slot.
    streams_[slot] = stream;
    if (initialise) send_printer_control(slot, kSequenceInitialize);
    return stream;
}

// Closes the stream for all slots that share it, not just this one. Answers EOF for a bad slot or
// one that is not open, else the result of fclose.
int PrinterSlotTable::close_printer(int slot) {
    if (!valid(slot)) return EOF;
    std::FILE* stream = streams_[slot];
    if (stream == nullptr) return EOF;
    if (windowsSlot_[slot]) {
        try {
            // The spool is printed while its stream is still open. A failure is logged and the
            // close goes on.
            windows_->windows_print_spool(slot, stream);
        } catch (const std::exception& e) {
            context_.LogDiagnostic("printer " + std::to_string(slot) + " print: except: " + e.what());
        }
    }
    // Forgetting the device makes the next open_printer_channel open it anew instead of handing
    // out a closed stream.
    std::erase_if(devices_, [&](const OpenDevice& open) { return open.stream == stream; });
    // Every slot (and journal kind) that shared the stream loses it with this slot.
    for (std::FILE*& other : streams_)
        if (other == stream) other = nullptr;
    for (std::FILE** kept : {&context_.JournalStream, &context_.ScreenStream, &context_.ReceiptCopyStream})
        if (*kept == stream) *kept = nullptr;
    queues_.erase(stream);
    // The descriptor has to be asked for before fclose. Streams over a sink or queue have none and
    // answer -1, which leaves a valid primaryPort_ alone.
    if (::fileno(stream) == primaryPort_) primaryPort_ = -1;
    return std::fclose(stream);
}

// Does nothing for a stream that is not a queue. A failed submission is logged only, so
// send_printer_control still answers 0.
void PrinterSlotTable::end_queue_job(int slot, std::FILE* stream) {
    const auto queue = queues_.find(stream);
    if (queue == queues_.end()) return;
    try {
        queue->second->end_job();
    } catch (const std::exception& e) {
        context_.LogDiagnostic("printer " + std::to_string(slot) + " print: except: " + e.what());
    }
}

void PrinterSlotTable::write_sequence(std::FILE* stream, std::string_view bytes) {
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), stream);
    // Flushes even when the sequence is empty, so text buffered before it also reaches the device.
    std::fflush(stream);
}

// Answers -1 for a bad slot or one without a stream, else 0. A plain slot sends the bytes stored
// in its record; a Windows slot has its spool printed or gets marks written into the spool text.
int PrinterSlotTable::send_printer_control(int slot, int sequence) {
    if (!valid(slot)) return -1;
    std::FILE* stream = streams_[slot];
    if (stream == nullptr) return -1;
    if (!windowsSlot_[slot]) {
        if (sequence < 0 || sequence >= kControlSequenceCount) return 0;
        const std::string stored =
            platform::read_bytes(Record(slot), printer_field("control_sequences"), sequence);
        // The first byte is the length: 3 means the next three bytes are sent. It is read as
        // unsigned because a plain char may be negative, and it is capped at the space the record
        // has.
        const std::size_t length =
            std::min<std::size_t>(static_cast<std::uint8_t>(stored[0]), kControlSequenceBytes);
        write_sequence(stream, std::string_view(stored).substr(1, length));
        // Comes after write_sequence, whose flush moves the buffered text and the sequence into
        // the job; submitted earlier, the job would lack its end.
        if (ends_queue_job(sequence)) end_queue_job(slot, stream);
        return 0;
    }
    switch (sequence) {
    case kSequenceFormFeed:
    case kSequenceCutter:
        try {
            windows_->windows_print_spool(slot, stream);
        } catch (const std::exception& e) {
            context_.LogDiagnostic("printer " + std::to_string(slot) + " print: except: " + e.what());
        }
        // A fresh, empty spool file under the same name, on the same stream.
        std::fflush(stream);
        // The flush before this keeps buffered text from landing in the emptied file. The rewind
        // after it is needed too: after 500 bytes the next write would otherwise start at offset
        // 500 and leave zero bytes in front.
        if (::ftruncate(::fileno(stream), 0) != 0) context_.LogDiagnostic("printer spool file not emptied");
        std::rewind(stream);
        break;
    case kSequenceCrLf:
        std::fputs("\r\n", stream);
        break;
    case kSequenceOpenDrawer1:
        break;
    default:
        // Leaves a two-byte mark in the spool text: byte 27 and the letter that lies sequence
        // places after "A", so 3 would give "D".
        std::fputc(27, stream);
        std::fputc(65 + sequence, stream);
        break;
    }
    return 0;
}

// Answers 1 for a Windows slot even if the abort threw, which is only logged, and 0 for any other
// slot.
int PrinterSlotTable::abort_windows_job(int slot) {
    if (!IsWindowsPrinter(slot)) return 0;
    try {
        windows_->windows_abort_job(slot);
    } catch (const std::exception& e) {
        context_.LogDiagnostic("printer " + std::to_string(slot) + " abort: except: " + e.what());
    }
    return 1;
}

// Writes to the descriptor directly, past the stream's buffer, so text still buffered there goes
// out later than these bytes.
bool PrinterSlotTable::WritePrimaryPort(std::string_view bytes) {
    if (primaryPort_ < 0) return false;
    std::size_t done = 0;
    while (done < bytes.size()) {
        // The port may take only part: if 4 of 10 bytes go, the next write starts at byte 4. A
        // false answer can therefore come after some bytes have been sent.
        const ssize_t n = ::write(primaryPort_, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Answers 255 when the port is not open or no byte arrived, so a received byte of 255 looks the
// same to the caller.
int PrinterSlotTable::ReadPrimaryPortByte() {
    if (primaryPort_ < 0) return 255;
    const int byte =
        platform::io::read_serial_byte(primaryPort_, context_.clock(), kPrimaryPortReadMsPerByte);
    return byte < 0 ? 255 : byte;
}

bool PrinterSlotTable::PurgePrimaryPort() {
    if (primaryPort_ < 0) return false;
    // Text in the stream's buffer has to reach the port first, or it would go out after the purge.
    // The test makes sure that slot 2 still uses this port.
    if (std::FILE* stream = streams_[2]; stream != nullptr && ::fileno(stream) == primaryPort_)
        std::fflush(stream);
    // What has left needs no purge; only output the line stopped taking is aborted.
    const bool sent =
        platform::io::wait_serial_output_sent(primaryPort_, context_.clock(), kPrimaryPortDrainIdleMs);
    const bool output_purged = sent || platform::io::purge_serial_output(primaryPort_);
    // The input purge stands first so that it runs even when the output purge failed; the answer
    // is true only if both succeeded.
    return platform::io::purge_serial_input(primaryPort_) && output_purged;
}

// Compares without regard to case, with blanks around the wanted name removed. An empty name or a
// failed printer list answers false.
bool PrinterSlotTable::IsInstalledWindowsPrinter(std::string_view name) const {
    const std::string wanted = platform::lower_text(platform::trim(name));
    if (wanted.empty()) return false;
    std::vector<std::string> installed;
    try {
        installed = windows_->installed_printers();
    } catch (const std::exception&) {
        return false;
    }
    return std::any_of(installed.begin(), installed.end(),
                       [&](const std::string& printer) { return platform::lower_text(printer) == wanted; });
}

// ---- The context's table ----

namespace {

// Creates the table on demand, for the create and open functions. Those that close, send or abort
// look at the pointer themselves, so they never create a table just to find nothing open.
PrinterSlotTable& table_of(RegisterContext& context) {
    if (!context.PrinterSlots) context.PrinterSlots = std::make_unique<PrinterSlotTable>(context);
    return *context.PrinterSlots;
}

} // namespace

// Answers 0 at once when the records are already loaded, so a repeated call does not read the file
// again or undo device names set since.
int create_printer_slot_table(RegisterContext& context) {
    PrinterSlotTable& table = table_of(context);
    if (table.Loaded()) return 0;
    return table.LoadPrinterRecords() < 0 ? -1 : 0;
}

// Destroying the table closes the streams of its open devices.
void free_printer_slot_table(RegisterContext& context) {
    context.PrinterSlots.reset();
}

std::FILE* open_printer_channel(RegisterContext& context, int slot, bool initialise, bool append) {
    return table_of(context).open_printer_channel(slot, initialise, append);
}

std::FILE* open_printer(RegisterContext& context, int slot, bool initialise) {
    return table_of(context).open_printer(slot, initialise);
}

int close_printer(RegisterContext& context, int slot) {
    return context.PrinterSlots ? context.PrinterSlots->close_printer(slot) : EOF;
}

int send_printer_control(RegisterContext& context, int slot, int sequence) {
    return context.PrinterSlots ? context.PrinterSlots->send_printer_control(slot, sequence) : -1;
}

int abort_windows_job(RegisterContext& context, int slot) {
    return context.PrinterSlots ? context.PrinterSlots->abort_windows_job(slot) : 0;
}

int reopen_primary_printer(RegisterContext& context) {
    const int primary = context.PrinterSlotPrimary;
    const auto device = [&](int slot) {
        return context.PrinterSlots ? context.PrinterSlots->Device(slot) : std::string();
    };
    // When both slots name the same device they share a stream, and closing it would take it from
    // the remote slot as well. It then stays open, and the open below finds it again by name.
    if (platform::lower_text(device(primary)) != platform::lower_text(device(context.PrinterSlotRemote))) {
        close_printer(context, primary);
        context.LogDiagnostic("primary printer closed");
    }
    std::FILE* stream = nullptr;
    int failed = 0;
    // Stops at the first success; each failure is followed by a pause of 1 ms. The count logged
    // afterwards is 0 when the first try worked.
    while (failed < kPrimaryPrinterReopenTries) {
        stream = open_printer(context, primary, true);
        if (stream != nullptr) break;
        ++failed;
        context.clock().sleep_ms(1);
    }
    context.LogDiagnostic("primary printer re-open retry: " + std::to_string(failed));
    if (stream == nullptr) {
        context.LogDiagnostic("primary printer re-open failure");
        ReportFileError(context, "RE-OPEN PRINTER 2");
        return -1;
    }
    // After a close the old stream pointer is dead, so the current printer must get the new one if
    // it is the primary slot.
    if (context.CurrentPrinterSlot == primary) context.CurrentPrinterStream = stream;
    return 0;
}

// The code is sent in every case; the re-open follows only for the primary slot and with the
// spooled_printer setting non-zero. An answer of 0 does not tell whether the code could be sent.
int ReopenPrimaryPrinter(RegisterContext& context, int slot, int code) {
    send_printer_control(context, slot, code);
    RegisterSettings& settings = context.settings();
    if (settings.number(settings.terminal_block(),
                        shared::termtag_field(shared::TermTagField::spooled_printer)) == 0)
        return 0;
    if (slot != context.PrinterSlotPrimary) return 0;
    return reopen_primary_printer(context);
}

CurrentPrinterGuard::CurrentPrinterGuard(RegisterContext& context)
    : context_(context), slot_(context.CurrentPrinterSlot), stream_(context.CurrentPrinterStream) {}

// Puts slot and stream back together on leaving the scope, also when an exception ends it, so the
// pair saved by the constructor stays matched.
CurrentPrinterGuard::~CurrentPrinterGuard() {
    context_.CurrentPrinterSlot = slot_;
    context_.CurrentPrinterStream = stream_;
}

} // namespace reg
