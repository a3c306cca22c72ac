/*
 * Sets the card driver up at start-up, probes it at close and translates between pay types and the
 * driver's card codes. LoadBankDriver first registers the status routine, then sends the set-up
 * block, the identity request and the line request in that order, stopping at the first refusal it
 * reports. The identity and line requests share context.DriverRequest, which is cleared and
 * refilled for each one, so an answer has to be read before the next request is prepared.
 * ProbeBankDriver uses the same request path without any message boxes. The card code functions
 * take a pay type as 1 to 12, while the settings and PayTypeOfCardCode count from 0.
 */
#include "register/core/setting_numbers.h"
#include "register/tender/bank_driver.h"

#include <charconv>
#include <string>
#include <string_view>
#include <utility>

#include "platform/binary/record_image.h"
#include "platform/text/strings.h"
#include "register/core/card_auth_blocks.h"
#include "register/core/main_form_services.h"
#include "register/core/register_context.h"
#include "register/core/terminal_kinds.h"
#include "register/data/messages.h"
#include "register/data/settings_files.h"
#include "register/devices/card_driver_link.h"
#include "shared/settings/storetag_layout.h"
#include "shared/settings/termtag_layout.h"

namespace reg {

namespace {

using shared::StoreTagField;
using shared::TermTagField;

constexpr int kPayTypeCount = 12;
constexpr std::int32_t kSetupFunction = 1;
constexpr std::int32_t kIdentityFunction = 2;
constexpr std::int32_t kOpenLineFunction = 16;
constexpr std::int32_t kCloseDriverFunction = 17;

// Called between the actions, so the last number in the log tells how far a load came: a log that
// ends with 6 means the set-up request did not return.
void bank_step(RegisterContext& context, int step) {
    context.LogDiagnostic("Load bank driver " + std::to_string(step));
}

std::string bank_terminal_text(const RegisterContext& context, TermTagField field, int index = 0) {
    const RegisterSettings& settings = context.settings();
    return settings.text(settings.terminal_block(), shared::termtag_field(field), index);
}
std::string bank_store_text(const RegisterContext& context, StoreTagField field, int index = 0) {
    const RegisterSettings& settings = context.settings();
    return settings.text(settings.store_block(), shared::storetag_field(field), index);
}

// The pay type's network_pay_code read as a number; 0 when it is not one.
int bank_pay_code(const RegisterContext& context, int pay_index) {
    // The text is trimmed because from_chars does not skip leading blanks. The whole text must be
    // digits: " 12 " gives 12, while "12A", "+5", an empty text and a number too large for an int
    // give 0.
    const std::string text =
        platform::trim(bank_store_text(context, StoreTagField::network_pay_code, pay_index));
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return (ec == std::errc() && ptr == end && !text.empty()) ? value : 0;
}

// Works on the block kept in the context, so it has to clear it first; the flag and the pay-code
// modes are therefore set by LoadBankDriver only after this call.
void fill_setup_block(RegisterContext& context, BankDriverSetup& setup) {
    setup.Clear();
    setup.SetRequestType(kDriverSetupRequestType);
    setup.SetFunction(kSetupFunction);
    // Pairs the name of a number in the driver's block with the terminal setting that supplies it;
    // the loop below copies them one by one, so a further plain number needs only a row here.
    const std::pair<const char*, TermTagField> terminal_numbers[] = {
        {"modem_port", TermTagField::md_port},
        {"modem_baud", TermTagField::md_baud},
        {"modem_parity", TermTagField::md_parity},
        {"modem_data_bits", TermTagField::md_data_bits},
        {"modem_stop_bits", TermTagField::md_stop_bits},
        {"modem_irq", TermTagField::md_irq},
        {"modem_address", TermTagField::md_address},
        {"pinpad_type", TermTagField::pp_type},
        {"pinpad_port", TermTagField::pp_port},
        {"pinpad_baud", TermTagField::pp_baud},
        {"pinpad_parity", TermTagField::pp_parity},
        {"pinpad_data_bits", TermTagField::pp_data_bits},
        {"pinpad_stop_bits", TermTagField::pp_stop_bits},
        {"pinpad_irq", TermTagField::pp_irq},
        {"pinpad_address", TermTagField::pp_address},
        {"terminal_number", TermTagField::CC_TermNum},
    };
    for (const auto& [name, field] : terminal_numbers)
        setup.SetNumber(name, TerminalNumber(context, field));
    setup.SetHostPhoneNumber(bank_store_text(context, StoreTagField::network_phone_number));
    setup.SetNumber("phone_type", StoreNumber(context, StoreTagField::CC_PhoneType));
    setup.SetRoutingAddress(bank_store_text(context, StoreTagField::CC_RoutingAddress));
    setup.SetNumber("delay_level", StoreNumber(context, StoreTagField::CC_DelayLevel));
    for (int i = 0; i < BankDriverSetup::kAuxLineCount; ++i)
        setup.SetAuxLine(i, bank_terminal_text(context, TermTagField::cc_auxinfo, i));
    setup.SetServerDirectory(bank_store_text(context, StoreTagField::CC_ServerDirectory));
}

// The mode is filed under the pay type's card code, not under its position. With code 5 and
// network_option 2, code 5 gets mode 2; option 3 gives mode 1, and other options give 0. When two
// pay types share a code, the later one decides.
void set_pay_code_modes(RegisterContext& context, BankDriverSetup& setup) {
    for (int i = 0; i < kPayTypeCount; ++i) {
        const int code = bank_pay_code(context, i);
        // A pay type with no readable code reads as 0 and is skipped here, which also keeps the
        // code inside the block's 1 to kPayCodeCount range.
        if (code < 1 || code > BankDriverSetup::kPayCodeCount) continue;
        const std::int64_t option = StoreNumber(context, StoreTagField::network_option, i);
        setup.SetPayCodeMode(code, option == 2 ? 2 : option == 3 ? 1 : 0);
    }
}

// Clears the shared request, and with it the previous answer; callers must have taken AnswerValue
// or AnswerText before they come here.
void prepare_driver_request(RegisterContext& context, std::int32_t type, std::int32_t function) {
    BankDriverRequest& request = context.DriverRequest;
    request.Clear();
    request.SetRequestType(type);
    request.SetFunction(function);
}

} // namespace

// The owner comes back as a plain pointer and is cast without a check, so the routine must be
// registered with a RegisterContext and nothing else. The code argument is not used.
void DriverStatusRoutine(void* owner, int, const char* text) {
    if (owner == nullptr || text == nullptr) return;
    static_cast<RegisterContext*>(owner)->form().SetStatusPanelText(0, text);
}

int LoadBankDriver(RegisterContext& context) {
    bank_step(context, 1);
    // A terminal without card authorization leaves before the status routine is registered or the
    // driver is touched.
    if (NetworkService(context) == 0) return 0;
    bank_step(context, 2);
    set_driver_status_routine(context, &DriverStatusRoutine, &context);
    bank_step(context, 3);
    if (!bank_driver_installed(context)) {
        error_box(context.data(), "Couldn't find Banvora driver.");
        return -1;
    }
    bank_step(context, 4);
    BankDriverSetup& setup = context.DriverSetup;
    fill_setup_block(context, setup);
    bank_step(context, 5);
    setup.SetNumber("flag", 0);
    set_pay_code_modes(context, setup);
    bank_step(context, 6);
    // The driver answers in the same bytes it was sent, which is why SetupAnswer is read from the
    // set-up block afterwards.
    bank_driver_request(context, setup.bytes());
    bank_step(context, 7);
    if (setup.SetupAnswer() < 1) {
        error_box(context.data(), "Incorrect authorization driver found.");
        return 1;
    }

    prepare_driver_request(context, kDriverIdentityRequestType, kIdentityFunction);
    bank_step(context, 8);
    bank_driver_request(context, context.DriverRequest.bytes());
    bank_step(context, 9);
    // Taken now because preparing the line request below wipes the answer.
    context.DriverCapabilityFlags = context.DriverRequest.AnswerValue();
    // Replaces the driver's flags instead of adding to them. The kDriverWritesNoJournal bit is
    // thus off for Mercury, and WriteAuthJournal does not stop at that flag.
    if (IsAuthMercury(context)) context.DriverCapabilityFlags = kDriverReadsCards;

    prepare_driver_request(context, kDriverLineRequestType, kOpenLineFunction);
    bank_step(context, 10);
    bank_driver_request(context, context.DriverRequest.bytes());
    bank_step(context, 11);
    // Zero counts as an open line; only a negative answer is a modem error.
    if (context.DriverRequest.AnswerValue() >= 0) {
        bank_step(context, 12);
        return 0;
    }
    format_string(context.JournalText, "Modem Error -- %s", context.DriverRequest.AnswerText().c_str());
    error_box(context.data(), context.JournalText);
    return 1;
}

// Answers 0 both when the driver was closed and when it was left open; only a driver that is not
// installed gives -1.
int ProbeBankDriver(RegisterContext& context) {
    if (NetworkService(context) == 0) return 0;
    set_driver_status_routine(context, &DriverStatusRoutine, &context);
    if (!bank_driver_installed(context)) return -1;
    prepare_driver_request(context, kDriverIdentityRequestType, kIdentityFunction);
    bank_driver_request(context, context.DriverRequest.bytes());
    // Compares the first eight characters, the length of "DataTran"; a shorter or empty name does
    // not match, so that driver is closed. The name is read before the close request clears it.
    if (context.DriverRequest.AnswerText().substr(0, 8) != "DataTran") {
        prepare_driver_request(context, kDriverLineRequestType, kCloseDriverFunction);
        bank_driver_request(context, context.DriverRequest.bytes());
    }
    return 0;
}

int PayTypeOfCardCode(const RegisterContext& context, int card_code, int default_index) {
    // Code 0 must not reach the search: pay types without a readable code also read as 0, and the
    // first of them would be taken for a match.
    if (card_code == 0) return default_index;
    for (int i = 0; i < kPayTypeCount; ++i)
        if (bank_pay_code(context, i) == card_code) return i;
    return default_index;
}

// The reverse of PayTypeOfCardCode, but counted from 1: pay type 3 reads the setting at index 2.
// The range check keeps that index within 0 to 11, and a code such as 13 is answered as 0.
int PayTypeCardCode(const RegisterContext& context, int pay_type) {
    if (pay_type < 1 || pay_type > kPayTypeCount) return 0;
    const int code = bank_pay_code(context, pay_type - 1);
    return code >= 1 && code <= 12 ? code : 0;
}

} // namespace reg
