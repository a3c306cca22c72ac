// CCTAG.DAT: the driver's profile record, rebuilt from the settings records at each load,
// and the driver's registry values.
#include "register/devices/cctag_profile.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <exception>
#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/fs/paths.h"
#include "platform/ini/ini_file.h"
#include "platform/native/native_library.h"
#include "register/core/register_context.h"
#include "register/core/terminal_kinds.h"
#include "register/data/data_context.h"
#include "register/data/settings_files.h"
#include "register/devices/card_driver_link.h"
#include "shared/settings/storetag_layout.h"
#include "shared/settings/systag_layout.h"
#include "shared/settings/termtag_layout.h"

namespace reg {

namespace {

using platform::BinaryField;
using platform::FieldKind;
using shared::StoreTagField;
using shared::SysTagField;
using shared::TermTagField;

constexpr std::array<BinaryField, 36> kCctagFields{{
    {"network_terminal_num", 0, 13, FieldKind::Text},
    {"network_phone_number", 13, 15, FieldKind::Text},
    {"md_port", 44, 1, FieldKind::UInt8},
    {"md_baud", 45, 4, FieldKind::Int32},
    {"md_parity", 49, 1, FieldKind::UInt8},
    {"md_data_bits", 50, 1, FieldKind::UInt8},
    {"md_stop_bits", 51, 1, FieldKind::UInt8},
    {"CC_TermNum", 52, 2, FieldKind::Int16},
    {"card_plans", 56, 1, FieldKind::UInt8, 7},
    {"card_plan_12", 67, 1, FieldKind::UInt8},
    {"CC_DelayLevel", 68, 1, FieldKind::UInt8},
    {"slip_texts_flag", 75, 1, FieldKind::UInt8},
    {"receipt_file_name", 77, 51, FieldKind::Text},
    {"byte_128", 128, 1, FieldKind::UInt8},
    {"company_name", 139, 41, FieldKind::Text},
    {"company_address", 180, 41, FieldKind::Text, 4},
    {"CC_PhoneType", 478, 1, FieldKind::UInt8},
    {"english_slips_1", 496, 41, FieldKind::Text, 6},
    {"english_blank_1", 742, 41, FieldKind::Text, 2},
    {"english_slips_2", 824, 41, FieldKind::Text, 6},
    {"english_blank_2", 1070, 41, FieldKind::Text, 2},
    {"byte_1152", 1152, 1, FieldKind::UInt8},
    {"cc_auxinfo", 1154, 31, FieldKind::Text, 6},
    {"pp_port", 1341, 1, FieldKind::UInt8},
    {"pp_baud", 1342, 4, FieldKind::Int32},
    {"pp_parity", 1346, 1, FieldKind::UInt8},
    {"pp_data_bits", 1347, 1, FieldKind::UInt8},
    {"pp_stop_bits", 1348, 1, FieldKind::UInt8},
    {"french_slips_1", 1354, 41, FieldKind::Text, 6},
    {"french_blank_1", 1600, 41, FieldKind::Text, 2},
    {"french_slips_2", 1682, 41, FieldKind::Text, 6},
    {"french_blank_2", 1928, 41, FieldKind::Text, 2},
    {"byte_2010", 2010, 1, FieldKind::UInt8},
    {"CC_RoutingAddress", 2037, 21, FieldKind::Text},
    {"CC_ServerDirectory", 2058, 51, FieldKind::Text},
    {"profile_number", 2111, 4, FieldKind::Int32},
}};

// Raw bytes of a text up to its zero (at most `limit` bytes).
std::string up_to_zero(std::string bytes, std::size_t limit = std::string::npos) {
    const std::size_t end = std::min(bytes.find('\0'), limit);
    if (end != std::string::npos) bytes.resize(std::min(end, bytes.size()));
    return bytes;
}

std::string raw_text(std::span<const std::uint8_t> block, const BinaryField& field, std::size_t index = 0) {
    return up_to_zero(platform::read_bytes(block, field, index));
}

// Applies one field and remembers whether anything was replaced.
class CctagWriter {
public:
    explicit CctagWriter(std::span<std::uint8_t> image) : image_(image) {}

    // A text slot: compared up to its zero, written cut to the slot less one and
    // zero-terminated; the bytes after the zero keep what the slot held.
    void text(CctagField id, std::string_view value, std::size_t index = 0) {
        const BinaryField& f = cctag_field(id);
        if (index >= f.count || f.width == 0) return;
        const std::span<std::uint8_t> slot = image_.subspan(f.offset + index * f.width, f.width);
        const std::string_view wanted = value.substr(0, std::min(value.size(), f.width - 1));
        std::size_t held = 0;
        while (held < slot.size() && slot[held] != 0)
            ++held;
        if (held == wanted.size() && std::memcmp(slot.data(), wanted.data(), held) == 0) return;
        std::memcpy(slot.data(), wanted.data(), wanted.size());
        slot[wanted.size()] = 0;
        changed_ = true;
    }

    // An integer or byte, compared by value.
    bool number(CctagField id, std::int64_t value, std::size_t index = 0) {
        const BinaryField& f = cctag_field(id);
        if (platform::read_int(image_, f, index) == value) return false;
        platform::write_int(image_, f, value, index);
        changed_ = true;
        return true;
    }

    bool changed() const { return changed_; }

private:
    std::span<std::uint8_t> image_;
    bool changed_ = false;
};

std::string registry_file(RegisterContext& context) {
    const TsrrtfBinding& binding = tsrrtf_binding(context);
    if (!binding.registryFile.empty()) return binding.registryFile;
    return platform::native::program_folder() + "/" + kCdcaRegistryFileName;
}

} // namespace

std::span<const platform::BinaryField> cctag_fields() {
    return kCctagFields;
}

const platform::BinaryField& cctag_field(CctagField id) {
    return kCctagFields[static_cast<std::size_t>(id)];
}

bool cctag_carries_slips(int bank_type) {
    return bank_type == 13 || bank_type == 20;
}

std::int32_t cctag_profile_number(int network_service) {
    return network_service == 0 || network_service == 1 ? 0 : network_service - 1;
}

int cctag_plan_number(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    long value = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])) && value < 100000; ++i)
        value = value * 10 + (text[i] - '0');
    return static_cast<int>(negative ? -value : value);
}

CctagSources cctag_sources(RegisterContext& context, int bank_type) {
    RegisterSettings& settings = context.settings();
    const std::span<const std::uint8_t> term = std::as_const(settings).terminal_block();
    const std::span<const std::uint8_t> store = settings.store_block();
    const std::span<const std::uint8_t> sys = settings.system_block();
    auto t = [&](TermTagField id) { return platform::read_int(term, shared::termtag_field(id)); };
    auto s = [&](StoreTagField id) { return platform::read_int(store, shared::storetag_field(id)); };

    CctagSources out;
    out.bankType = bank_type;
    out.networkTerminalNum = raw_text(term, shared::termtag_field(TermTagField::network_terminal_num));
    out.networkPhoneNumber = raw_text(store, shared::storetag_field(StoreTagField::network_phone_number));
    out.mdPort = static_cast<std::uint8_t>(t(TermTagField::md_port));
    out.mdBaud = static_cast<std::int32_t>(t(TermTagField::md_baud));
    out.mdParity = static_cast<std::uint8_t>(t(TermTagField::md_parity));
    out.mdDataBits = static_cast<std::uint8_t>(t(TermTagField::md_data_bits));
    out.mdStopBits = static_cast<std::uint8_t>(t(TermTagField::md_stop_bits));
    out.ccTermNum = static_cast<std::int16_t>(t(TermTagField::CC_TermNum));
    for (std::size_t i = 0; i < out.networkPayCodes.size(); ++i)
        out.networkPayCodes[i] = raw_text(store, shared::storetag_field(StoreTagField::network_pay_code), i);
    out.delayLevel = static_cast<std::uint8_t>(s(StoreTagField::CC_DelayLevel));
    out.phoneType = static_cast<std::uint8_t>(s(StoreTagField::CC_PhoneType));
    for (std::size_t k = 0; k < out.auxInfo.size(); ++k)
        out.auxInfo[k] = raw_text(term, shared::termtag_field(TermTagField::cc_auxinfo), k);
    out.ppPort = static_cast<std::uint8_t>(t(TermTagField::pp_port));
    out.ppBaud = static_cast<std::int32_t>(t(TermTagField::pp_baud));
    out.ppParity = static_cast<std::uint8_t>(t(TermTagField::pp_parity));
    out.ppDataBits = static_cast<std::uint8_t>(t(TermTagField::pp_data_bits));
    out.ppStopBits = static_cast<std::uint8_t>(t(TermTagField::pp_stop_bits));
    out.routingAddress = raw_text(store, shared::storetag_field(StoreTagField::CC_RoutingAddress));
    out.serverDirectory = raw_text(store, shared::storetag_field(StoreTagField::CC_ServerDirectory));
    out.profileNumber = cctag_profile_number(NetworkService(context));

    if (cctag_carries_slips(bank_type)) {
        // The company identity: the name and four address lines of the system record.
        out.companyName = raw_text(sys, shared::systag_field(SysTagField::company_name));
        const SysTagField lines[] = {SysTagField::address1, SysTagField::address2, SysTagField::address3,
                                     SysTagField::address4};
        for (std::size_t i = 0; i < 4; ++i)
            out.companyAddress[i] = raw_text(sys, shared::systag_field(lines[i]));

        // The card-slip language blocks, loaded for this and released afterwards.
        auto slips = [&](std::string_view language, std::array<std::string, 6>& first,
                         std::array<std::string, 6>& second) {
            const std::vector<std::uint8_t> block =
                settings.load_language_block(kAuthBlockBytes, "AUTH", language);
            auto slot = [&](std::size_t position) {
                const auto* p = reinterpret_cast<const char*>(block.data()) + position;
                return up_to_zero(std::string(p, kAuthSlipSlot), kAuthSlipTextMax);
            };
            for (std::size_t k = 0; k < 6; ++k) {
                first[k] = slot(kAuthSlipSet1 + kAuthSlipSlot * k);
                second[k] = slot(kAuthSlipSet2 + kAuthSlipSlot * k);
            }
        };
        slips("ENG", out.englishSlips1, out.englishSlips2);
        slips("FR", out.frenchSlips1, out.frenchSlips2);
    }
    return out;
}

CctagChanges apply_cctag_sources(std::span<std::uint8_t> image, const CctagSources& src) {
    CctagChanges result;
    if (image.size() < kCctagBytes) return result;
    CctagWriter w(image);
    const bool slips = cctag_carries_slips(src.bankType);

    w.text(CctagField::network_terminal_num, src.networkTerminalNum);
    w.text(CctagField::network_phone_number, src.networkPhoneNumber);
    if (src.mdPort != 0) {
        w.number(CctagField::md_port, src.mdPort);
        w.number(CctagField::md_baud, src.mdBaud);
        w.number(CctagField::md_parity, src.mdParity);
        w.number(CctagField::md_data_bits, src.mdDataBits);
        w.number(CctagField::md_stop_bits, src.mdStopBits);
    }
    w.number(CctagField::CC_TermNum, src.ccTermNum);
    w.number(CctagField::CC_DelayLevel, src.delayLevel);
    w.number(CctagField::slip_texts_flag, slips ? 1 : 0);
    if (slips) {
        w.text(CctagField::receipt_file_name, kCardReceiptFileName);
        w.number(CctagField::byte_128, 1);
        w.text(CctagField::company_name, src.companyName);
        for (std::size_t i = 0; i < 4; ++i)
            w.text(CctagField::company_address, src.companyAddress[i], i);
    }
    w.number(CctagField::CC_PhoneType, src.phoneType);
    if (slips) {
        for (std::size_t k = 0; k < 6; ++k)
            w.text(CctagField::english_slips_1, src.englishSlips1[k], k);
        for (std::size_t k = 0; k < 2; ++k)
            w.text(CctagField::english_blank_1, "", k);
        for (std::size_t k = 0; k < 6; ++k)
            w.text(CctagField::english_slips_2, src.englishSlips2[k], k);
        for (std::size_t k = 0; k < 2; ++k)
            w.text(CctagField::english_blank_2, "", k);
        w.number(CctagField::byte_1152, 1);
    }
    for (std::size_t k = 0; k < 6; ++k)
        w.text(CctagField::cc_auxinfo, src.auxInfo[k], k);
    if (src.ppPort != 0) {
        w.number(CctagField::pp_port, src.ppPort);
        w.number(CctagField::pp_baud, src.ppBaud);
        w.number(CctagField::pp_parity, src.ppParity);
        w.number(CctagField::pp_data_bits, src.ppDataBits);
        w.number(CctagField::pp_stop_bits, src.ppStopBits);
    }
    if (slips) {
        for (std::size_t k = 0; k < 6; ++k)
            w.text(CctagField::french_slips_1, src.frenchSlips1[k], k);
        for (std::size_t k = 0; k < 2; ++k)
            w.text(CctagField::french_blank_1, "", k);
        for (std::size_t k = 0; k < 6; ++k)
            w.text(CctagField::french_slips_2, src.frenchSlips2[k], k);
        for (std::size_t k = 0; k < 2; ++k)
            w.text(CctagField::french_blank_2, "", k);
        w.number(CctagField::byte_2010, 11);
    }
    w.text(CctagField::CC_RoutingAddress, src.routingAddress);
    w.text(CctagField::CC_ServerDirectory, src.serverDirectory);

    // The card plans accepted, then the profile number.
    auto accepted = [&](int plan) {
        return std::any_of(src.networkPayCodes.begin(), src.networkPayCodes.end(),
                           [&](const std::string& code) { return cctag_plan_number(code) == plan; });
    };
    for (std::size_t p = 0; p < 7; ++p)
        w.number(CctagField::card_plans, accepted(static_cast<int>(p) + 1) ? 1 : 0, p);
    w.number(CctagField::card_plan_12, accepted(12) ? 1 : 0);
    result.profileChanged = w.number(CctagField::profile_number, src.profileNumber);
    result.changed = w.changed();
    return result;
}

std::string cctag_path(const RegisterContext& context) {
    std::string folder = context.data().working_directory();
    if (folder.empty()) {
        std::error_code ec;
        folder = std::filesystem::current_path(ec).string();
    }
    const std::string joined = platform::fs::join(folder, kCctagFileName);
    try {
        return platform::fs::resolve(joined);
    } catch (const std::exception&) {
        return joined;
    }
}

CctagRefresh tsrrtf_update_profile(RegisterContext& context, int bank_type) {
    CctagRefresh result;
    try {
        const std::string path = cctag_path(context);
        std::vector<std::uint8_t> image(kCctagBytes, 0);
        if (load_tag_file(path, image) != 0) context.LogDiagnostic("cctag: cannot open " + path);
        static_cast<CctagChanges&>(result) = apply_cctag_sources(image, cctag_sources(context, bank_type));

        if (result.profileChanged) {
            try {
                platform::IniFile registry(registry_file(context));
                registry.WriteInteger(kCdcaRegistrySection, kCdcaHostDriverValue,
                                      platform::read_int(image, cctag_field(CctagField::profile_number)));
                registry.WriteString(kCdcaRegistrySection, kCdcaCctagNameValue, path);
                registry.WriteBool(kCdcaRegistrySection, kCdcaCustomDisplayValue, false);
                result.registryWritten = true;
            } catch (const std::exception& e) {
                context.LogDiagnostic(std::string("cctag registry except: ") + e.what());
            }
        }
        if (result.changed) {
            // A file that cannot be written keeps its old bytes; the load goes on.
            result.written = save_tag_file(path, image) == 0;
            if (!result.written) context.LogDiagnostic("cctag: cannot write " + path);
        }
    } catch (const std::exception& e) {
        context.LogDiagnostic(std::string("tsrrtf_update_profile except: ") + e.what());
    }
    return result;
}

} // namespace reg
