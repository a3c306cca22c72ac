// The card-authorization driver's requests: the dispatcher and each request.
#include "register/devices/driver_requests.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/text/cp1252.h"
#include "platform/text/strings.h"
#include "platform/time/clock.h"
#include "platform/ui/ui_service.h"
#include "register/core/register_context.h"
#include "register/core/terminal_kinds.h"
#include "register/devices/card_driver_link.h"
#include "register/devices/device_host.h"

namespace reg {

namespace {

constexpr std::int32_t kCardKind = 49;
constexpr std::int32_t kChequeKind = 48;
constexpr std::int32_t kPinpadKind = 48;
constexpr std::int32_t kNtnSetupCode = 27;
// The bank type whose extended debit goes to entry 12 outside the register program.
constexpr int kEntry12BankType = 16;
constexpr std::string_view kRegisterProgram = "tillpoint";

// Driver card index of register card plans 1..12.
constexpr std::array<int, 12> kDriverIndexOfPlan = {1, 0, 2, 5, 6, 3, 7, 8, 9, 10, 11, 4};
constexpr int kDriverIndexOfAllPlans = 10;

// A text of a block as the driver takes it: cp1252 bytes.
std::string arg(std::string_view utf8) {
    return platform::utf8_to_cp1252(utf8);
}

std::string sequence_text(std::int32_t number) {
    return std::to_string(number);
}

// The running program's file name without folder and extension, lower-cased.
std::string program_base_name(const RegisterContext& context) {
    std::string name = context.ProgramFileName;
    if (name.empty()) {
        std::error_code ec;
        name = std::filesystem::read_symlink("/proc/self/exe", ec).string();
    }
    const std::size_t slash = name.find_last_of("/\\");
    if (slash != std::string::npos) name.erase(0, slash + 1);
    const std::size_t dot = name.rfind('.');
    if (dot != std::string::npos && dot > 0) name.erase(dot);
    return platform::lower_text(name);
}

// The card was not read: status "K" and no account number in the response.
bool card_not_read(const TsrrtfResponse& response) {
    return response.Status() == 'K' && response.Account().empty();
}

// After a try that found no card: "SWIPE CARD" unless it was the last try, the pending
// interface messages (when pump is set), and the one-second wait. Answers whether to try again.
bool after_unread_try(RegisterContext& context, int attempt, bool pump) {
    if (attempt < kTsrrtfCardReadTries) tsrrtf_show_message(context, kTsrrtfSwipeCardText);
    if (pump) context.ui().pump_events(0);
    context.clock().sleep_ms(kTsrrtfCardReadWaitMs);
    return attempt < kTsrrtfCardReadTries;
}

// The card-data flag of the block as the fourth status digit (its raw byte).
void set_card_data_digit(CardAuthBlock& block, std::uint8_t digit) {
    platform::write_int(block.bytes(), CardAuthBlock::layout().field("swiped"), digit);
}

// Copies the response into the card block (the result is the caller's). The approval is
// copied when with_reference is set, else emptied.
void copy_response(CardAuthBlock& block, TsrrtfResponse& response, bool with_reference) {
    block.SetDriverText1(response.TextA());
    block.SetDriverText2(response.TextB());
    block.SetCardNumber(response.Account());
    block.SetExpiry(response.Expiry());
    block.SetCardTypeCode(response.Digit(1));
    block.SetAccountKind(response.Digit(2));
    platform::write_int(block.bytes(), CardAuthBlock::layout().field("french"), response.Digit(3));
    set_card_data_digit(block, response.Digit(4));
    block.SetApproval(with_reference ? response.Reference() : std::string());
    block.SetJournalText2(response.DateText());
    block.SetJournalText1(response.SignText());
    block.SetDateText(response.TextC());
    block.SetTimeText(response.TextD());
    block.SetDriverText3(response.TextE());
    block.SetResponseText(response.Message());
    block.SetPinpadFlag(response.Indicator());
}

// ---- The dispatch by block kind ----

void call_line(RegisterContext& context, BankDriverRequest& request) {
    const std::int32_t type = request.RequestType();
    const std::int32_t function = request.Function();
    TsrrtfBinding& binding = tsrrtf_binding(context);
    TsrrtfEntries& e = binding.entries;
    if (type == kDriverLineRequestType) {
        if (function == 17) tsrrtf_unload(context);
        request.SetAnswerValue(1);
    } else if (type == kDriverControlRequestType) {
        if (function == 128) {
            if (e.entry36) e.entry36(0);
            request.SetAnswerValue(1);
        } else if (function == 129) {
            binding.entry37Done = true;
            if (e.entry37) e.entry37(0);
            request.SetAnswerValue(1);
        } else {
            request.SetAnswerValue(0);
        }
    } else { // identification and shut-down
        if (function == 2) {
            request.SetAnswerText(platform::cp1252_to_utf8(binding.identificationText()));
            request.SetAnswerValue(binding.version);
        } else if (function == 4) {
            if (e.entry34) e.entry34(0, 0, 0);
            request.SetAnswerValue(1);
        } else if (function == 5) {
            binding.entry35Done = true;
            if (e.entry35) e.entry35();
            tsrrtf_unload(context);
            request.SetAnswerValue(1);
        } else {
            request.SetAnswerValue(1);
        }
    }
}

void call_totals(RegisterContext& context, DriverTotalsRequest& request) {
    switch (request.Function()) {
    case 153:
        tsrrtf_totals(context, request);
        break;
    case 159:
        tsrrtf_totals_direct(context, request);
        break;
    default:
        request.SetResult(1);
    }
}

void call_card_query(RegisterContext& context, CardPlanQuery& query) {
    switch (query.Function()) {
    case 154:
        tsrrtf_card_query(context, query, 0);
        break;
    case 155:
        tsrrtf_card_query(context, query, 1);
        break;
    default:
        query.SetResult(0);
    }
}

void call_setup(RegisterContext& context, BankDriverSetup& setup) {
    if (setup.Function() == 1)
        tsrrtf_setup(context, setup);
    else
        setup.SetSetupAnswer(1);
}

void call_card(RegisterContext& context, CardAuthBlock& block) {
    const bool card_data = block.Swiped();
    switch (block.Function()) {
    case 33:
        if (IsAuthMercury(context))
            device_host(context).mercury_credit_route(block, card_data);
        else
            tsrrtf_debit(context, block, card_data);
        break;
    case 35:
        tsrrtf_debit_extended(context, block, card_data);
        break;
    case 37:
        if (IsAuthMercury(context))
            device_host(context).mercury_debit_route(block);
        else
            tsrrtf_debit_pinpad(context, block);
        break;
    default:
        block.SetResult(1);
    }
}

// Runs `handle` on a copy of the block's bytes as a Block and copies the answer back, when
// the block has Block's size; answers the result read by `result`.
template <class Block, class Handle, class Result>
std::int32_t on_block(RegisterContext& context, std::span<std::uint8_t> bytes, Handle handle, Result result) {
    if (bytes.size() != Block::kSize) {
        context.LogDiagnostic("tsrrtf_call: request type " +
                              std::to_string(platform::get_u32le(bytes.data())) + " with a block of " +
                              std::to_string(bytes.size()) + " bytes");
        return 0;
    }
    Block block;
    std::copy(bytes.begin(), bytes.end(), block.bytes().begin());
    handle(block);
    std::copy(block.bytes().begin(), block.bytes().end(), bytes.begin());
    return result(block);
}

} // namespace

std::int32_t tsrrtf_call(RegisterContext& context, std::span<std::uint8_t> block) {
    if (block.size() < 8) return 0;
    const auto type = static_cast<std::int32_t>(platform::get_u32le(block.data()));
    switch (type) {
    case kDriverLineRequestType:
    case kDriverControlRequestType:
    case kDriverIdentityRequestType:
        return on_block<BankDriverRequest>(
            context, block, [&](BankDriverRequest& r) { call_line(context, r); },
            [](const BankDriverRequest& r) { return r.AnswerValue(); });
    case kDriverTotalsRequestType:
        return on_block<DriverTotalsRequest>(
            context, block, [&](DriverTotalsRequest& r) { call_totals(context, r); },
            [](const DriverTotalsRequest& r) { return r.Result(); });
    case kCardPlanQueryRequestType:
        return on_block<CardPlanQuery>(
            context, block, [&](CardPlanQuery& q) { call_card_query(context, q); },
            [](const CardPlanQuery& q) { return q.Result(); });
    case kChequeRequestType:
        return on_block<ChequeAuthRequest>(
            context, block,
            [&](ChequeAuthRequest& r) { tsrrtf_authorize(context, r, r.Function() == kCardKind); },
            [](const ChequeAuthRequest& r) { return r.ResultCode(); });
    case kDriverSetupRequestType:
        return on_block<BankDriverSetup>(
            context, block, [&](BankDriverSetup& s) { call_setup(context, s); },
            [](const BankDriverSetup& s) { return s.SetupAnswer(); });
    case kCardRequestType:
        return on_block<CardAuthBlock>(
            context, block, [&](CardAuthBlock& b) { call_card(context, b); },
            [](const CardAuthBlock& b) { return b.Result(); });
    default:
        return 0;
    }
}

void wire_driver_requests(RegisterContext& context) {
    context.driver_request_hook = [](RegisterContext& c, std::span<std::uint8_t> block) {
        return tsrrtf_call(c, block);
    };
}

int tsrrtf_driver_card_index(int plan) {
    if (plan == 0) return kDriverIndexOfAllPlans;
    if (plan < 1 || plan > static_cast<int>(kDriverIndexOfPlan.size())) return -1;
    return kDriverIndexOfPlan[static_cast<std::size_t>(plan - 1)];
}

bool tsrrtf_debit_is_purchase(const RegisterContext& context, std::int32_t cents) {
    const bool refund_transaction = IsRefundTransaction(context);
    return (cents >= 0 && !refund_transaction) || (cents < 0 && refund_transaction);
}

namespace {

// The characters both status maps give 0: "0", "C", "F" to "M", "Q" to "W".
bool declined_status(char c) {
    return c == '0' || c == 'C' || (c >= 'F' && c <= 'M') || (c >= 'Q' && c <= 'W');
}

} // namespace

std::int32_t tsrrtf_debit_status_result(char status, std::int32_t returned) {
    if (status == '1' || status == '2') return 1;
    if (declined_status(status) || status == '.' || status == 'E') return 0;
    if (status == 'X' || status == '/' || status == 'N' || status == 'Z' || status == '\0') return -1;
    return returned;
}

std::int32_t tsrrtf_extended_status_result(char status, std::int32_t returned) {
    if (status == '1' || status == '2') return 1;
    if (declined_status(status) || status == 'X') return 0;
    if (status == '.' || status == '/' || status == 'N' || status == 'Z') return -1;
    return returned; // "E", no status, and every character outside the map
}

void tsrrtf_setup(RegisterContext& context, BankDriverSetup& setup) {
    TsrrtfBinding& binding = tsrrtf_binding(context);
    if (binding.identificationText().rfind("NTN", 0) != 0) {
        setup.SetSetupAnswer(1);
        return;
    }
    if (!binding.entries.entry42) {
        setup.SetSetupAnswer(0);
        return;
    }
    // The six 31-byte lines lie one after the other in the block.
    const platform::BinaryField& lines = BankDriverSetup::layout().field("aux_lines");
    setup.bytes()[lines.offset + lines.size() - 1] = 0;
    const char* aux = reinterpret_cast<const char*>(setup.bytes().data() + lines.offset);
    setup.SetSetupAnswer(binding.entries.entry42(kNtnSetupCode, aux, 0));
}

void tsrrtf_authorize(RegisterContext& context, ChequeAuthRequest& request, bool card) {
    TsrrtfBinding& binding = tsrrtf_binding(context);
    TsrrtfEntries& e = binding.entries;
    if (!e.entry13) {
        request.SetResultCode(0);
        return;
    }
    TsrrtfResponse& response = binding.response;
    response.Clear();
    const std::string seq = sequence_text(request.TransactionNumber());
    std::int32_t result = 0;
    if (card) {
        const std::string account = arg(request.CardNumber());
        const std::string second = arg(request.Swiped() ? request.Identification() : request.Expiry());
        result = e.entry13(account.c_str(), second.c_str(), "", request.Amount(), seq.c_str(), kCardKind,
                           &tsrrtf_driver_callback, response.driver_buffer());
    } else {
        const std::string first = arg(request.MicrText());
        const std::string second = arg(request.ShortCode());
        const std::string third = arg(request.ChequeCode());
        result = e.entry13(first.c_str(), second.c_str(), third.c_str(), request.Amount(), seq.c_str(),
                           kChequeKind, &tsrrtf_driver_callback, response.driver_buffer());
    }
    request.SetResultCode(result);
    request.SetApproval(response.Reference());
    request.SetMessage(response.Message());
}

void tsrrtf_debit(RegisterContext& context, CardAuthBlock& block, bool card_data) {
    TsrrtfBinding& binding = tsrrtf_binding(context);
    TsrrtfEntries& e = binding.entries;
    const std::int32_t amount = block.Amount();
    const bool purchase = tsrrtf_debit_is_purchase(context, amount);
    if (!e.entry3 || (!purchase && !e.entry5)) {
        block.SetResult(0);
        return;
    }
    const std::string seq = sequence_text(block.TransactionNumber());
    TsrrtfResponse& response = binding.response;
    response.Clear();

    const std::string account = arg(card_data ? block.Track() : block.CardNumber());
    const std::string expiry = card_data ? std::string() : arg(block.Expiry());
    std::int32_t result = 0;
    for (int attempt = 1; attempt <= kTsrrtfCardReadTries; ++attempt) {
        if (purchase) {
            result = e.entry3(account.c_str(), expiry.c_str(), amount, seq.c_str(), 1,
                              &tsrrtf_driver_callback, response.driver_buffer());
        } else {
            const std::string reference = arg(block.Approval());
            const std::int32_t cents = card_data ? std::abs(amount) : -amount;
            result = e.entry5(account.c_str(), expiry.c_str(), cents, seq.c_str(), reference.c_str(), 1,
                              &tsrrtf_driver_callback, response.driver_buffer());
        }
        if (!card_not_read(response) || !after_unread_try(context, attempt, true)) break;
    }
    result = tsrrtf_debit_status_result(response.Status(), result);
    block.SetResult(result);
    copy_response(block, response, result != 0);
}

void tsrrtf_debit_pinpad(RegisterContext& context, CardAuthBlock& block) {
    TsrrtfBinding& binding = tsrrtf_binding(context);
    TsrrtfEntries& e = binding.entries;
    const std::int32_t amount = block.Amount();
    const bool purchase = tsrrtf_debit_is_purchase(context, amount);
    // The driver's debit purchase entry stands for the pinpad ones.
    if (!e.entry3 || !(purchase ? e.entry4 != nullptr : e.entry6 != nullptr)) {
        block.SetResult(0);
        return;
    }
    TsrrtfResponse& response = binding.response;
    response.Clear();
    const std::string seq = sequence_text(block.TransactionNumber());
    const std::string card = arg(block.Track());
    std::int32_t result = 0;
    for (int attempt = 1; attempt <= kTsrrtfCardReadTries; ++attempt) {
        if (purchase)
            result = e.entry4(card.c_str(), amount, seq.c_str(), kPinpadKind, &tsrrtf_driver_callback,
                              response.driver_buffer());
        else
            result = e.entry6(card.c_str(), amount, seq.c_str(), "", kPinpadKind, &tsrrtf_driver_callback,
                              response.driver_buffer());
        if (!card_not_read(response) || !after_unread_try(context, attempt, false)) break;
    }
    block.SetResult(result);
    copy_response(block, response, true);
}

void tsrrtf_debit_extended(RegisterContext& context, CardAuthBlock& block, bool card_data) {
    const int service = NetworkService(context);
    if (service == 0) return;
    TsrrtfBinding& binding = tsrrtf_binding(context);
    TsrrtfEntries& e = binding.entries;
    if (!e.entry12) {
        block.SetResult(0);
        return;
    }
    const int bank_type = service - 1;
    TsrrtfResponse& response = binding.response;
    response.Clear();
    const std::string seq = sequence_text(block.TransactionNumber());

    std::int32_t sign = 1;
    if (block.JournalText1().rfind('-', 0) == 0) {
        block.SetJournalText1("");
        sign = -1;
    }
    const std::string sign_text = arg(block.JournalText1());
    const std::string reference = arg(block.Approval());
    const std::int32_t amount = block.Amount();
    char* resp = response.driver_buffer();
    TsrrtfCallback cb = &tsrrtf_driver_callback;

    std::int32_t result = 0;
    if (bank_type == kEntry12BankType && program_base_name(context) != kRegisterProgram) {
        const std::string account = arg(block.CardNumber());
        const std::string expiry = arg(block.Expiry());
        result =
            e.entry12(account.c_str(), expiry.c_str(), amount, seq.c_str(), reference.c_str(), 1, cb, resp);
    } else {
        const std::string account = arg(card_data ? block.Track() : block.CardNumber());
        const std::string expiry = card_data ? std::string() : arg(block.Expiry());
        const char* a = account.c_str();
        const char* x = expiry.c_str();
        const char* s = seq.c_str();
        const char* r = reference.c_str();
        if (e.entry82)
            result = e.entry82(a, x, amount, s, r, sign_text.c_str(), sign, cb, resp);
        else if (amount >= 0 && e.entry65)
            result = e.entry65(a, x, amount, s, r, sign, cb, resp);
        else if (amount < 0 && e.entry60)
            result = e.entry60(a, x, -amount, s, r, sign_text.c_str(), sign, cb, resp);
        else if (amount < 0 && e.entry31)
            result = e.entry31(a, x, -amount, s, r, sign, cb, resp);
    }
    result = tsrrtf_extended_status_result(response.Status(), result);
    block.SetResult(result);
    copy_response(block, response, true);
}

void tsrrtf_totals(RegisterContext& context, DriverTotalsRequest& request) {
    TsrrtfEntries& e = tsrrtf_binding(context).entries;
    if (!e.entry38) {
        request.SetResult(0);
        return;
    }
    TsrrtfTotals totals;
    request.SetResult(e.entry38(&tsrrtf_driver_callback, totals.driver_buffer()));
    for (int plan = 1; plan <= DriverTotalsRequest::kPlans; ++plan) {
        const int position = tsrrtf_driver_card_index(plan);
        request.SetCount(plan, totals.Count(position));
        request.SetAmount(plan, totals.Amount(position));
    }
    request.SetTotalsText1(totals.Text1());
    request.SetTotalsText2(totals.Text2());
}

void tsrrtf_totals_direct(RegisterContext& context, DriverTotalsRequest& request) {
    TsrrtfEntries& e = tsrrtf_binding(context).entries;
    if (!e.entry40) {
        request.SetResult(0);
        return;
    }
    TsrrtfTotals totals;
    TsrrtfTotalsEntry* entry = e.entry45 ? e.entry45 : e.entry40;
    request.SetResult(entry(&tsrrtf_driver_callback, totals.driver_buffer()));
    for (int position = 0; position < TsrrtfTotals::kPositions; ++position) {
        request.SetCount(position + 1, totals.Count(position));
        request.SetAmount(position + 1, totals.Amount(position));
    }
    request.SetTotalsText1(totals.Text1());
    request.SetTotalsText2(totals.Text2());
}

void tsrrtf_card_query(RegisterContext& context, CardPlanQuery& query, std::int32_t flag) {
    TsrrtfEntries& e = tsrrtf_binding(context).entries;
    const int index = tsrrtf_driver_card_index(query.CardPlan());
    if (!e.entry39 || index < 0) {
        query.SetResult(0);
        return;
    }
    query.TerminateTexts();
    query.SetResult(e.entry39(index, query.driver_text(2), query.driver_text(3), query.driver_text(1), flag,
                              &tsrrtf_driver_callback));
    query.TerminateTexts();
}

} // namespace reg
