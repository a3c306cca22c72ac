// The printer records, their holder and the next transaction number file.
#include "shared/settings/printers.h"

#include <cctype>

namespace shared {

const platform::BinaryLayout& printrs_slot_layout() {
    using K = platform::FieldKind;
    static const platform::BinaryLayout layout("PRINTRStype", kPrintrsSlotBytes,
                                               {
                                                   {"OutputTo", 0, 80, K::Text},
                                                   {"LinesPerPage", 80, 2, K::Int16},
                                                   {"CharsPerLine", 82, 2, K::Int16},
                                                   {"TextLinesPerPage", 84, 2, K::Int16},
                                                   {"PageBreaks", 86, 1, K::UInt8},
                                                   {"reserved1", 87, 21, K::Bytes},
                                                   {"PrinterName", 108, 21, K::Text},
                                                   {"IbmCharset", 129, 2, K::Text},
                                                   {"reserved2", 131, 8, K::Bytes},
                                                   {"Codes", 139, kPrintrsCodeBytes, K::Bytes, kPrintrsCodes},
                                               });
    return layout;
}

TPRINTRS::TPRINTRS(std::string_view BaseDir, std::string_view Name) : TTess_Conf_readwrite(BaseDir, Name) {
    init_record(kPrintrsSize);
}

const platform::BinaryField* TPRINTRS::slot_field(int slot, std::string_view name,
                                                  platform::BinaryField& out) const {
    if (slot < 0 || slot >= kPrintrsSlots) return nullptr;
    out = printrs_slot_layout().field(name);
    out.offset += kPrintrsSlotBytes * static_cast<std::size_t>(slot);
    return &out;
}

#define PRINTRS_INT(Name, T)                                                                                 \
    T TPRINTRS::read##Name(int slot) const {                                                                 \
        platform::BinaryField f;                                                                             \
        return slot_field(slot, #Name, f) ? static_cast<T>(get_int(f)) : T{0};                               \
    }                                                                                                        \
    void TPRINTRS::write##Name(int slot, T value) {                                                          \
        platform::BinaryField f;                                                                             \
        if (slot_field(slot, #Name, f)) put_int(f, 0, value);                                                \
    }
PRINTRS_INT(LinesPerPage, std::int16_t)
PRINTRS_INT(CharsPerLine, std::int16_t)
PRINTRS_INT(TextLinesPerPage, std::int16_t)
PRINTRS_INT(PageBreaks, std::uint8_t)
#undef PRINTRS_INT

#define PRINTRS_TEXT(Name)                                                                                   \
    std::string TPRINTRS::read##Name(int slot) const {                                                       \
        platform::BinaryField f;                                                                             \
        return slot_field(slot, #Name, f) ? get_text(f) : std::string();                                     \
    }                                                                                                        \
    void TPRINTRS::write##Name(int slot, std::string_view value) {                                           \
        platform::BinaryField f;                                                                             \
        if (slot_field(slot, #Name, f)) put_text(f, 0, value);                                               \
    }
PRINTRS_TEXT(OutputTo)
PRINTRS_TEXT(PrinterName)
#undef PRINTRS_TEXT

bool TPRINTRS::readIbmCharset(int slot) const {
    platform::BinaryField f;
    if (!slot_field(slot, "IbmCharset", f)) return false;
    const std::string flag = get_text(f);
    return flag.size() == 1 && std::toupper(static_cast<unsigned char>(flag[0])) == 'Y';
}

void TPRINTRS::writeIbmCharset(int slot, bool value) {
    platform::BinaryField f;
    if (slot_field(slot, "IbmCharset", f)) put_text(f, 0, value ? "Y" : "N");
}

std::uint8_t* TPRINTRS::CodePtr(int slot, int code) {
    platform::BinaryField f;
    if (code < 0 || code >= kPrintrsCodes || !slot_field(slot, "Codes", f)) return nullptr;
    return GetBuf() + f.offset + kPrintrsCodeBytes * static_cast<std::size_t>(code);
}

TPOSPrinters::TPOSPrinters(std::string_view ProgramDir, std::string_view TerminalDir)
    : program_dir_(ProgramDir), terminal_dir_(TerminalDir),
      printers_(std::make_unique<TPRINTRS>(TerminalDir, kPrintrsFileName)) {
    SetDataDirectory(TerminalDir, "SYS");
}

TPOSNUMtype::TPOSNUMtype(std::string_view BaseDir, std::string_view Name)
    : TTess_Conf_readwrite(BaseDir, Name) {
    const bool short_file = size() < static_cast<std::int32_t>(kPosNumSize);
    init_record(kPosNumSize);
    if (short_file) writePosNum(1);
}

const platform::BinaryLayout& posnum_layout() {
    static const platform::BinaryLayout layout("POSNUMtype", kPosNumSize,
                                               {{"PosNum", 0, 4, platform::FieldKind::Int32}});
    return layout;
}

std::int32_t TPOSNUMtype::readPosNum() const {
    return static_cast<std::int32_t>(get_int(posnum_layout().fields()[0]));
}

void TPOSNUMtype::writePosNum(std::int32_t value) {
    put_int(posnum_layout().fields()[0], 0, value);
}

} // namespace shared
