// The card-authorization driver's profile record CCTAG.DAT and its registry values.
//
// CCTAG.DAT is one 2115-byte record, the whole file, in the register's working directory.
// The register writes only the fields of the table below; every other byte (including the
// bytes after a text's zero) keeps what the file held, zero in a new file. Texts are raw
// bytes, cut to their slot less one and zero-terminated; integers little-endian.
//
//   offset  width   content                           source
//      0    13      network terminal number           terminal network_terminal_num
//     13    15      network phone number              store network_phone_number
//     44..51        modem port, baud (4), parity,     terminal md_*, only when md_port is not 0
//                   data bits, stop bits
//     52     2      card terminal number              terminal CC_TermNum
//     56+p   1      card plan p+1 accepted, p 0..6    1 when a store network_pay_code, read as a
//     67     1      card plan 12 accepted               decimal number, equals p+1
//     68     1      delay level                       store CC_DelayLevel
//     75     1      1 for bank types 13 and 20, else 0
//     77    51      "$ccrcpt.prn"                     bank types 13 and 20 only (as all below
//    128     1      1                                   marked *)
//    139    41      company name *                    system record's company identity
//    180+41k 41     company address lines 1-4 *
//    478     1      phone type                        store CC_PhoneType
//    496+41k 41     English slip texts, set 1 *       AUTH.ENG at 176 + 71k (cut to 40)
//    742, 783       emptied *
//    824+41k 41     English slip texts, set 2 *       AUTH.ENG at 1107 + 71k
//   1070, 1111      emptied *
//   1152     1      1 *
//   1154+31k 31     auxiliary info lines 1-6          terminal cc_auxinfo
//   1341..1348      pinpad port, baud (4), parity,    terminal pp_*, only when pp_port is not 0
//                   data bits, stop bits
//   1354+41k 41     French slip texts, set 1 *        AUTH.FR at 176 + 71k
//   1600, 1641      emptied *
//   1682+41k 41     French slip texts, set 2 *        AUTH.FR at 1107 + 71k
//   1928, 1969      emptied *
//   2010     1      11 *
//   2037    21      routing address                   store CC_RoutingAddress
//   2058    51      server directory                  store CC_ServerDirectory
//   2111     4      driver profile number             network_service - 1 (0 for 0 and 1)
//
// Registry values (an INI file standing in for the key "CDCA Client" of the current user,
// section "CDCA Profile"): "Host Driver" (the profile number), "CCTAG Name" (the full path of
// CCTAG.DAT) and "Custom Display" (false, written 0); written only when the profile number
// in the record changed.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "platform/binary/record_image.h"

namespace reg {

class RegisterContext;

inline constexpr std::size_t kCctagBytes = 2115;
inline constexpr const char* kCctagFileName = "CCTAG.DAT";
inline constexpr const char* kCardReceiptFileName = "$ccrcpt.prn";
// The card-slip language block "AUTH.<language>".
inline constexpr std::size_t kAuthBlockBytes = 1585;
inline constexpr std::size_t kAuthSlipSet1 = 176;
inline constexpr std::size_t kAuthSlipSet2 = 1107;
inline constexpr std::size_t kAuthSlipSlot = 71;
inline constexpr std::size_t kAuthSlipTextMax = 40;
// The INI file in the program's folder that stands in for the registry, and the driver's
// section and values in it.
inline constexpr const char* kCdcaRegistryFileName = "registry.ini";
inline constexpr const char* kCdcaRegistrySection = "CDCA Client\\CDCA Profile";
inline constexpr const char* kCdcaHostDriverValue = "Host Driver";
inline constexpr const char* kCdcaCctagNameValue = "CCTAG Name";
inline constexpr const char* kCdcaCustomDisplayValue = "Custom Display";

// The record's fields in table order.
enum class CctagField : std::size_t {
    network_terminal_num,
    network_phone_number,
    md_port,
    md_baud,
    md_parity,
    md_data_bits,
    md_stop_bits,
    CC_TermNum,
    card_plans,   // 7 flags, plans 1 to 7
    card_plan_12, // plan 12
    CC_DelayLevel,
    slip_texts_flag, // byte 75
    receipt_file_name,
    byte_128,
    company_name,
    company_address, // 4 lines
    CC_PhoneType,
    english_slips_1, // 6 texts
    english_blank_1, // 2 texts
    english_slips_2,
    english_blank_2,
    byte_1152,
    cc_auxinfo, // 6 texts
    pp_port,
    pp_baud,
    pp_parity,
    pp_data_bits,
    pp_stop_bits,
    french_slips_1,
    french_blank_1,
    french_slips_2,
    french_blank_2,
    byte_2010,
    CC_RoutingAddress,
    CC_ServerDirectory,
    profile_number,
};

// The whole table (offsets, widths, counts), in table order.
std::span<const platform::BinaryField> cctag_fields();
const platform::BinaryField& cctag_field(CctagField id);

// What goes into the record: texts as raw bytes up to their zero.
struct CctagSources {
    int bankType = 0;
    std::string networkTerminalNum;
    std::string networkPhoneNumber;
    std::uint8_t mdPort = 0;
    std::int32_t mdBaud = 0;
    std::uint8_t mdParity = 0, mdDataBits = 0, mdStopBits = 0;
    std::int16_t ccTermNum = 0;
    std::array<std::string, 12> networkPayCodes;
    std::uint8_t delayLevel = 0;
    std::uint8_t phoneType = 0;
    std::string companyName;
    std::array<std::string, 4> companyAddress;
    std::array<std::string, 6> englishSlips1, englishSlips2, frenchSlips1, frenchSlips2;
    std::array<std::string, 6> auxInfo;
    std::uint8_t ppPort = 0;
    std::int32_t ppBaud = 0;
    std::uint8_t ppParity = 0, ppDataBits = 0, ppStopBits = 0;
    std::string routingAddress;
    std::string serverDirectory;
    std::int32_t profileNumber = 0;
};

// The sources of a bank type from the context's terminal, store and system records and,
// for bank types 13 and 20, the AUTH language blocks "AUTH.ENG" and "AUTH.FR".
CctagSources cctag_sources(RegisterContext& context, int bank_type);

// Bank types 13 and 20 carry the slip texts, company lines and fixed bytes.
bool cctag_carries_slips(int bank_type);
// The driver profile number of a network_service code: code - 1, 0 for codes 0 and 1.
std::int32_t cctag_profile_number(int network_service);
// A card plan number text read as a decimal number (leading blanks, optional sign, digits;
// anything else ends it; no digits give 0).
int cctag_plan_number(const std::string& text);

struct CctagChanges {
    bool changed = false;        // some field was replaced
    bool profileChanged = false; // the profile number at 2111 was replaced
};

// Compares each field with its source and replaces it when different, in table order with
// the card-plan flags and then the profile number last.
CctagChanges apply_cctag_sources(std::span<std::uint8_t> image, const CctagSources& sources);

// The full path of CCTAG.DAT in the register's working directory.
std::string cctag_path(const RegisterContext& context);

struct CctagRefresh : CctagChanges {
    bool written = false;         // the record was written back
    bool registryWritten = false; // the registry values were written
};

// Rebuilds CCTAG.DAT (read whole, a missing file created empty; written back only when
// something changed; a file that cannot be written keeps its old bytes) and, when the
// profile number changed, the registry values. Failures are logged and never raise.
CctagRefresh tsrrtf_update_profile(RegisterContext& context, int bank_type);

} // namespace reg
