#include "register/devices/dcb_file.h"

#include <fstream>

namespace reg {

namespace {

using platform::BinaryField;
using platform::FieldKind;

// One row per field of DcbField, in the same order.
const platform::BinaryLayout& layout() {
    static const platform::BinaryLayout table(
        "dcb_file_record", kDcbFileRecordSize,
        {
            {"binary", 0, 1, FieldKind::UInt8},
            {"parity_check", 1, 1, FieldKind::UInt8},
            {"outx_cts_flow", 2, 1, FieldKind::UInt8},
            {"outx_dsr_flow", 3, 1, FieldKind::UInt8},
            {"dtr_control", 4, 1, FieldKind::UInt8},
            {"dsr_sensitivity", 5, 1, FieldKind::UInt8},
            {"tx_continue_on_xoff", 6, 1, FieldKind::UInt8},
            {"outx", 7, 1, FieldKind::UInt8},
            {"inx", 8, 1, FieldKind::UInt8},
            {"error_char_replace", 9, 1, FieldKind::UInt8},
            {"null_discard", 10, 1, FieldKind::UInt8},
            {"rts_control", 11, 1, FieldKind::UInt8},
            {"abort_on_error", 12, 1, FieldKind::UInt8},
            {"unused_13", 13, 1, FieldKind::UInt8},
            {"xon_limit", 14, 2, FieldKind::UInt16},
            {"xoff_limit", 16, 2, FieldKind::UInt16},
            {"xon_char", 18, 1, FieldKind::UInt8},
            {"xoff_char", 19, 1, FieldKind::UInt8},
            {"error_char", 20, 1, FieldKind::UInt8},
            {"eof_char", 21, 1, FieldKind::UInt8},
            {"event_char", 22, 1, FieldKind::UInt8},
            {"unused_23", 23, 1, FieldKind::UInt8},
            {"read_interval", 24, 4, FieldKind::UInt32},
            {"read_multiplier", 28, 4, FieldKind::UInt32},
            {"read_constant", 32, 4, FieldKind::UInt32},
            {"write_multiplier", 36, 4, FieldKind::UInt32},
            {"write_constant", 40, 4, FieldKind::UInt32},
        });
    return table;
}

LineControl line_control(std::uint32_t code, bool toggle_allowed) {
    switch (code) {
    case 0: return LineControl::Off;
    case 1: return LineControl::On;
    case 2: return LineControl::Handshake;
    case 3: return toggle_allowed ? LineControl::Toggle : LineControl::On;
    default: return LineControl::On;
    }
}

} // namespace

const platform::BinaryLayout& dcb_file_layout() { return layout(); }

const BinaryField& dcb_file_field(DcbField field) { return layout().fields()[static_cast<std::size_t>(field)]; }

bool dcb_file_record::flag(DcbField field) const { return (value(field) & 1u) != 0; }

std::uint32_t dcb_file_record::value(DcbField field) const {
    return static_cast<std::uint32_t>(platform::read_int(bytes, dcb_file_field(field)));
}

void dcb_file_record::set(DcbField field, std::uint32_t value) {
    platform::write_int(bytes, dcb_file_field(field), value);
}

bool read_dcb_file(dcb_file_record& record, const std::string& path) {
    record.bytes.fill(0);
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    in.read(reinterpret_cast<char*>(record.bytes.data()), static_cast<std::streamsize>(record.bytes.size()));
    return static_cast<std::size_t>(in.gcount()) == record.bytes.size();
}

platform::io::Parity parity_of_code(int code) {
    using platform::io::Parity;
    switch (code) {
    case 0:
    case 'N': return Parity::None;
    case 1:
    case 'O': return Parity::Odd;
    case 2:
    case 3:
    case 'E': return Parity::Even;
    default: return Parity::Mark;
    }
}

PortSetup port_setup(int baud, int parity, int data_bits, int stop_bits, const dcb_file_record* file) {
    using platform::io::Handshake;
    PortSetup s;
    s.line.baud = baud;
    s.line.data_bits = data_bits;
    s.line.parity = parity_of_code(parity);
    s.line.stop_bits = stop_bits == 2 ? platform::io::StopBits::Two : platform::io::StopBits::One;
    s.line.handshake = Handshake::None;
    if (!file) return s;

    const dcb_file_record& f = *file;
    const bool cts_flow = f.flag(DcbField::outx_cts_flow);
    s.xon_xoff_out = f.flag(DcbField::outx);
    s.xon_xoff_in = f.flag(DcbField::inx);
    s.dtr = line_control(f.value(DcbField::dtr_control), false);
    s.rts = line_control(f.value(DcbField::rts_control), true);
    // termios has one switch for RTS/CTS flow, both directions: CTS output flow and RTS
    // handshake both ask for it.
    if (cts_flow || s.rts == LineControl::Handshake)
        s.line.handshake = Handshake::Hardware;
    else if (s.xon_xoff_out || s.xon_xoff_in)
        s.line.handshake = Handshake::XonXoff;

    s.has_xon_xoff = true;
    s.xon_xoff.xon_limit = static_cast<int>(f.value(DcbField::xon_limit));
    s.xon_xoff.xoff_limit = static_cast<int>(f.value(DcbField::xoff_limit));
    s.xon_xoff.xon_char = static_cast<char>(f.value(DcbField::xon_char));
    s.xon_xoff.xoff_char = static_cast<char>(f.value(DcbField::xoff_char));

    s.read_timeouts_only = false;
    s.timeouts.read_interval = f.value(DcbField::read_interval);
    s.timeouts.read_total_multiplier = f.value(DcbField::read_multiplier);
    s.timeouts.read_total_constant = f.value(DcbField::read_constant);
    s.timeouts.write_total_multiplier = f.value(DcbField::write_multiplier);
    s.timeouts.write_total_constant = f.value(DcbField::write_constant);

    if (f.flag(DcbField::outx_dsr_flow)) s.unsupported.emplace_back("DSR output flow");
    if (s.dtr == LineControl::Handshake) {
        s.unsupported.emplace_back("DTR handshake");
        s.dtr = LineControl::On;
    }
    if (s.rts == LineControl::Toggle) {
        s.unsupported.emplace_back("RTS toggle");
        s.rts = LineControl::On;
    }
    if (f.flag(DcbField::dsr_sensitivity)) s.unsupported.emplace_back("DSR sensitivity");
    if (f.flag(DcbField::error_char_replace)) s.unsupported.emplace_back("error character replacement");
    if (f.flag(DcbField::null_discard)) s.unsupported.emplace_back("null discarding");
    return s;
}

} // namespace reg
