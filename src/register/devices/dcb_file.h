// The 44-byte port settings record of a device's "*.DCB" file (SCALE.DCB, SCANNER.DCB ...):
// flow control, modem-line control, XON/XOFF limits and characters, and the five time-outs
// that a port applies over its defaults when it opens. The register only reads these files.
//
// Layout (little-endian; a flag byte counts only its lowest bit):
//
//   offset width  meaning
//        0     1  binary mode flag (no effect here)
//        1     1  parity checking flag (no effect here: parity checking follows the parity)
//        2     1  CTS output flow control
//        3     1  DSR output flow control (not supported)
//        4     1  DTR control: 0 off, 1 on, 2 handshake; any other value leaves DTR on
//        5     1  DSR sensitivity (not supported)
//        6     1  transmit continues on XOFF (no effect here)
//        7     1  XON/XOFF output flow control
//        8     1  XON/XOFF input flow control
//        9     1  replace parity errors by the error character (not supported)
//       10     1  discard null bytes (not supported)
//       11     1  RTS control: 0 off, 1 on, 2 handshake, 3 toggle; any other value leaves RTS on
//       12     1  abort on error (no effect here)
//       13     1  unused
//       14     2  XON limit, unsigned
//       16     2  XOFF limit, unsigned
//       18     1  XON character
//       19     1  XOFF character
//       20     1  error character
//       21     1  end-of-file character (no effect here)
//       22     1  event character (no effect here)
//       23     1  unused
//       24     4  read interval time-out, ms
//       28     4  read total time-out multiplier, ms
//       32     4  read total time-out constant, ms
//       36     4  write total time-out multiplier, ms
//       40     4  write total time-out constant, ms
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/binary/record_image.h"
#include "platform/io/serial_port.h"

namespace reg {

inline constexpr std::size_t kDcbFileRecordSize = 44;

// The fields of the record, in the order of the table above.
enum class DcbField : std::size_t {
    binary,
    parity_check,
    outx_cts_flow,
    outx_dsr_flow,
    dtr_control,
    dsr_sensitivity,
    tx_continue_on_xoff,
    outx,
    inx,
    error_char_replace,
    null_discard,
    rts_control,
    abort_on_error,
    unused_13,
    xon_limit,
    xoff_limit,
    xon_char,
    xoff_char,
    error_char,
    eof_char,
    event_char,
    unused_23,
    read_interval,
    read_multiplier,
    read_constant,
    write_multiplier,
    write_constant,
};

// The record's field table (offset, width, kind), checked contiguous by the tests.
const platform::BinaryLayout& dcb_file_layout();
const platform::BinaryField& dcb_file_field(DcbField field);

struct dcb_file_record {
    std::array<std::uint8_t, kDcbFileRecordSize> bytes{};

    // A flag byte: its lowest bit.
    bool flag(DcbField field) const;
    // An unsigned value of the field's width.
    std::uint32_t value(DcbField field) const;
    void set(DcbField field, std::uint32_t value);
};

// Reads the first 44 bytes of the file into the record. Answers false when the file is
// missing, cannot be read or holds fewer than 44 bytes; the bytes not read are zero.
bool read_dcb_file(dcb_file_record& record, const std::string& path);

// Modem-line control of DTR or RTS.
enum class LineControl { Off, On, Handshake, Toggle };

// What a port applies when it opens: the line settings of the terminal record, the defaults
// (no flow control, DTR and RTS on, read time-outs 0 / 200 ms per byte / 50 ms), and the
// settings file's fields over them when one was read.
struct PortSetup {
    platform::io::LineSettings line;
    bool xon_xoff_out = false; // XON/XOFF output flow (IXON)
    bool xon_xoff_in = false;  // XON/XOFF input flow (IXOFF)
    LineControl dtr = LineControl::On;
    LineControl rts = LineControl::On;
    bool has_xon_xoff = false; // xon_xoff holds the file's limits and characters
    platform::io::XonXoff xon_xoff;
    bool read_timeouts_only = true; // false: all five time-outs come from the file
    platform::io::Timeouts timeouts{0, 200, 50, 0, 0};
    // Fields of the file asked for that this system cannot do (named for the log).
    std::vector<std::string> unsupported;
};

// The parity of a terminal record's parity field: 0 or 'N' none, 1 or 'O' odd, 2, 3 or 'E'
// even, anything else mark.
platform::io::Parity parity_of_code(int code);

// The set-up for the line settings and, when not null, a settings file's record.
PortSetup port_setup(int baud, int parity, int data_bits, int stop_bits, const dcb_file_record* file);

} // namespace reg
