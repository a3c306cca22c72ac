#include "register/core/setting_numbers.h"
#include "register/tender/cheque_authorization.h"

#include <array>
#include <cstring>
#include <exception>
#include <string_view>
#include <type_traits>
#include <utility>

#include "platform/text/strings.h"
#include "register/core/register_context.h"
#include "register/data/settings_files.h"
#include "register/devices/card_driver_link.h"
#include "shared/sale/transaction_buffer.h"
#include "shared/settings/storetag_layout.h"
#include "shared/settings/termtag_layout.h"

namespace reg {

namespace {

using K = platform::FieldKind;
using shared::StoreTagField;
using shared::TermTagField;

constexpr std::int32_t kChequeFunction = 50;
constexpr std::int32_t kChequeNoAnswer = 'Z';
constexpr std::int32_t kChequeDeclined = '0';
constexpr std::int32_t kChequeApproved = '1';

std::string cheque_terminal_text(const RegisterContext& context, TermTagField field) {
    const RegisterSettings& settings = context.settings();
    return settings.text(settings.terminal_block(), shared::termtag_field(field));
}

// The context whose driver layer shows the library's messages while ordinal 4 runs.
RegisterContext* g_cheque_context = nullptr;

extern "C" std::int32_t cheque_message_routine(const char* text) {
    // Called from inside the library: nothing may unwind through it.
    if (g_cheque_context == nullptr) return 0;
    try {
        driver_message(*g_cheque_context, text);
    } catch (const std::exception& e) {
        g_cheque_context->LogDiagnostic(std::string("cheque message except: ") + e.what());
    } catch (...) {
        g_cheque_context->LogDiagnostic("cheque message except: unknown");
    }
    return 0;
}

// Copies text into a buffer of N bytes, cut to N - 1 and NUL-terminated.
template <std::size_t N> void cheque_copy(std::array<char, N>& buffer, std::string_view text) {
    buffer.fill('\0');
    std::memcpy(buffer.data(), text.data(), std::min(text.size(), N - 1));
}

std::string cheque_posnum_text(const RegisterContext& context) {
    if (context.Transaction) return std::as_const(*context.Transaction).header().text("posnum");
    return context.Sale.posnumText;
}

} // namespace

const platform::BinaryLayout& GcsSettingsBlock::layout() {
    static const platform::BinaryLayout l(
        "GcsSettingsBlock", 549,
        {
            {"terminal_number", 0, 13, K::Text},   {"phone_number", 13, 15, K::Text},
            {"reserved_28", 28, 16, K::Bytes},     {"zero_44", 44, 1, K::UInt8},
            {"reserved_45", 45, 21, K::Bytes},     {"delay_level", 66, 1, K::UInt8},
            {"zero_67", 67, 1, K::UInt8},          {"zero_68", 68, 1, K::UInt8},
            {"zero_69", 69, 1, K::UInt8},          {"register_number", 70, 4, K::Int32},
            {"reserved_74", 74, 62, K::Bytes},     {"modem_port", 136, 1, K::UInt8},
            {"modem_baud", 137, 4, K::Int32},      {"modem_parity", 141, 1, K::UInt8},
            {"modem_data_bits", 142, 1, K::UInt8}, {"modem_stop_bits", 143, 1, K::UInt8},
            {"modem_irq", 144, 1, K::UInt8},       {"modem_address", 145, 4, K::Int32},
            {"reserved_149", 149, 1, K::Bytes},    {"zero_150", 150, 1, K::UInt8},
            {"reserved_151", 151, 398, K::Bytes},
        });
    return l;
}

void GcsSettingsBlock::Fill(const RegisterContext& context) {
    Clear();
    const auto& l = layout();
    set_text(l.field("terminal_number"), cheque_terminal_text(context, TermTagField::chk_terminal_num));
    set_text(l.field("phone_number"), cheque_terminal_text(context, TermTagField::chk_phone_number));
    const RegisterSettings& settings = context.settings();
    set_int(l.field("delay_level"),
            settings.number(settings.store_block(), shared::storetag_field(StoreTagField::CC_DelayLevel)));
    const std::pair<const char*, TermTagField> numbers[] = {
        {"register_number", TermTagField::terminal_num},
        {"modem_port", TermTagField::md_port},
        {"modem_baud", TermTagField::md_baud},
        {"modem_parity", TermTagField::md_parity},
        {"modem_data_bits", TermTagField::md_data_bits},
        {"modem_stop_bits", TermTagField::md_stop_bits},
        {"modem_irq", TermTagField::md_irq},
        {"modem_address", TermTagField::md_address},
    };
    for (const auto& [name, field] : numbers)
        set_int(l.field(name), TerminalNumber(context, field));
}

TChk_Auth_Enabled::TChk_Auth_Enabled(const RegisterContext& context, const std::string& folder) {
    try {
        library_ = folder.empty() ? platform::native::NativeLibrary::load(kChequeLibraryName)
                                  : platform::native::NativeLibrary::load(kChequeLibraryName, folder);
    } catch (const platform::native::NativeLibraryError&) {
        return;
    }
    GcsSetupEntry* setup = nullptr;
    auto bind = [&](int ordinal, auto*& slot) {
        try {
            slot =
                library_->function<std::remove_pointer_t<std::remove_reference_t<decltype(slot)>>>(ordinal);
        } catch (const platform::native::NativeLibraryError&) {
            slot = nullptr;
        }
    };
    bind(1, setup);
    if (setup == nullptr) {
        library_.reset();
        return;
    }
    bind(2, release_);
    bind(4, authorize_);
    bind(3, mode_);
    settings_.Fill(context);
    setup(std::as_const(settings_).bytes().data());
    if (mode_ != nullptr) mode_(3);
}

TChk_Auth_Enabled::~TChk_Auth_Enabled() {
    if (!library_) return;
    if (mode_ != nullptr) mode_(1);
    if (release_ != nullptr) release_();
    library_.reset();
}

TChk_Auth_Enabled* cheque_library(RegisterContext& context) {
    if (!context.ChequeAuthLibrary)
        context.ChequeAuthLibrary =
            std::make_shared<TChk_Auth_Enabled>(context, tsrrtf_binding(context).driversFolder);
    if (!context.ChequeAuthLibrary->loaded()) {
        context.ChequeAuthLibrary.reset();
        return nullptr;
    }
    return context.ChequeAuthLibrary.get();
}

void ChequeFormStatusRoutine(void* owner, int, const char* text) {
    if (owner == nullptr || text == nullptr) return;
    auto* form = static_cast<ChequeAuthorizationForm*>(owner);
    form->StatusLine = text;
    if (form->OnStatus) form->OnStatus(form->StatusLine);
}

int AuthorizeCheque(RegisterContext& context, ChequeAuthorizationForm& form, int kind, int /*entry_flags*/,
                    double amount) {
    form.StatusLine.clear();
    set_driver_status_routine(context, &ChequeFormStatusRoutine, &form);

    ChequeAuthRequest& request = context.ChequeRequest;
    request.Clear();
    request.SetRequestType(kChequeRequestType);
    request.SetTerminalNumber(cheque_terminal_text(context, TermTagField::chk_terminal_num));
    request.SetIdentification(cheque_terminal_text(context, TermTagField::chk_phone_number));
    request.SetTransactionNumber(SaleTransactionNumber(context));
    const std::int32_t cents = AmountToCents(amount);
    request.SetAmount(cents);
    request.SetCardNumber(context.Sale.tender.cardNumber);
    request.SetIdentification(context.Cheque.identification);
    request.SetFunction(kChequeFunction);
    request.SetMicrText(context.Cheque.micr);
    request.SetChequeCode(context.Cheque.chequeCode);
    request.SetShortCode(context.Cheque.shortCode);
    request.SetDriverParameters();
    request.SetResultCode(-1);

    if (TerminalNumber(context, TermTagField::chk_service) == 1) {
        TChk_Auth_Enabled* library = cheque_library(context);
        if (library != nullptr && library->authorize() != nullptr) {
            std::array<char, kChequeIdentificationBuffer> identification{};
            std::array<char, kChequePosnumBuffer> posnum{};
            std::array<char, kChequeApprovalBuffer> approval{};
            cheque_copy(identification, request.Identification());
            cheque_copy(posnum, cheque_posnum_text(context));
            const std::string micr = request.MicrText();
            const std::string short_code = request.ShortCode();
            g_cheque_context = &context;
            const std::int32_t answer =
                library->authorize()(approval.data(), posnum.data(), 0, 0, 0, identification.data(),
                                     micr.c_str(), short_code.c_str(), cents, &cheque_message_routine);
            g_cheque_context = nullptr;
            identification.back() = '\0';
            approval.back() = '\0';
            const std::string message(identification.data());
            if (answer == -1) {
                request.SetResultCode(kChequeNoAnswer);
            } else if (answer == 0) {
                request.SetResultCode(kChequeDeclined);
            } else {
                request.SetResultCode(kChequeApproved);
                request.SetApproval(approval.data());
            }
            request.SetMessage(message);
        }
    }

    const std::int32_t code = request.ResultCode();
    const int approved = (code >= '1' && code <= '9') ? 1 : 0;
    if (kind == 1) context.Sale.tender.authNumber = request.Approval();
    return approved;
}

} // namespace reg
