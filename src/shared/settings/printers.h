// The terminal's printer records Printers.dat (four 469-byte slots, one per printer: primary,
// secondary, remote, barcode), its holder TPOSPrinters, and the next transaction number
// file POSNUM.Dat. The register reads the same file (register/core/printer_slots.h).
//
// Printer record (slot s at 469 * s; little-endian):
//   offset width field
//        0    80 OutputTo          output destination, zero-terminated, at most 79 characters
//       80     2 LinesPerPage      signed 16-bit
//       82     2 CharsPerLine      signed 16-bit
//       84     2 TextLinesPerPage  signed 16-bit
//       86     1 PageBreaks        0 or 1
//       87    21 reserved1         carried unchanged
//      108    21 PrinterName       printer definition name (NAME of Printers.DBF), at most 20
//      129     2 IbmCharset        "Y" or "N" and a zero byte
//      131     8 reserved2         carried unchanged
//      139   330 Codes             30 codes of 11 bytes: a count byte, up to ten code bytes
//
// POSNUM.Dat: 4 bytes, the next transaction number, signed 32-bit.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/binary/record_image.h"
#include "shared/settings/settings_record.h"

namespace shared {

inline constexpr std::size_t kPrintrsSlotBytes = 469;
inline constexpr int kPrintrsSlots = 4;
inline constexpr std::size_t kPrintrsSize = kPrintrsSlotBytes * kPrintrsSlots; // 1876
inline constexpr int kPrintrsCodes = 30;
inline constexpr std::size_t kPrintrsCodeBytes = 11;
inline constexpr const char* kPrintrsFileName = "Printers.dat";
inline constexpr std::size_t kPosNumSize = 4;
inline constexpr const char* kPosNumFileName = "POSNUM.Dat";

// The field table of one printer slot.
const platform::BinaryLayout& printrs_slot_layout();
// The field table of POSNUM.Dat.
const platform::BinaryLayout& posnum_layout();

// Printers.dat in memory. Slot indexes 0 to 3: a read outside gives "", 0 or false, a write
// outside does nothing.
class TPRINTRS : public TTess_Conf_readwrite {
public:
    // A missing or short file gives 1876 bytes, those read kept, the rest zero; the file on
    // disk changes only on Post.
    TPRINTRS(std::string_view BaseDir, std::string_view Name = kPrintrsFileName);

    std::string readOutputTo(int slot) const;
    void writeOutputTo(int slot, std::string_view value); // first 79 characters
    std::int16_t readLinesPerPage(int slot) const;
    void writeLinesPerPage(int slot, std::int16_t value);
    std::int16_t readCharsPerLine(int slot) const;
    void writeCharsPerLine(int slot, std::int16_t value);
    std::int16_t readTextLinesPerPage(int slot) const;
    void writeTextLinesPerPage(int slot, std::int16_t value);
    std::uint8_t readPageBreaks(int slot) const;
    void writePageBreaks(int slot, std::uint8_t value);
    std::string readPrinterName(int slot) const;
    void writePrinterName(int slot, std::string_view value); // first 20 characters
    // True when the flag, upper-cased, is "Y"; the write stores "Y" or "N" and a zero byte.
    bool readIbmCharset(int slot) const;
    void writeIbmCharset(int slot, bool value);
    // The 11-byte code slot `code` (0 to 29) of a slot, or null outside the ranges.
    std::uint8_t* CodePtr(int slot, int code);

private:
    // The slot's copy of a field of the slot layout; null outside 0..3.
    const platform::BinaryField* slot_field(int slot, std::string_view name,
                                            platform::BinaryField& out) const;
};

// Holder of a terminal's printer records: remembers the program directory and the terminal
// directory and owns the TPRINTRS of Printers.dat in the terminal directory.
class TPOSPrinters : public TTess_Conf_readwriteBase {
public:
    TPOSPrinters(std::string_view ProgramDir, std::string_view TerminalDir);
    TPRINTRS& Printers() { return *printers_; }
    const std::string& program_directory() const { return program_dir_; }
    const std::string& terminal_directory() const { return terminal_dir_; }

private:
    std::string program_dir_;
    std::string terminal_dir_;
    std::unique_ptr<TPRINTRS> printers_;
};

// POSNUM.Dat in memory: a missing or short file (under 4 bytes) holds 1.
class TPOSNUMtype : public TTess_Conf_readwrite {
public:
    TPOSNUMtype(std::string_view BaseDir, std::string_view Name = kPosNumFileName);
    std::int32_t readPosNum() const;
    void writePosNum(std::int32_t value);
};

} // namespace shared
