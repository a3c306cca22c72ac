// The received-on-account request file and the main form's idle handler.
#include "register/app/roa_request.h"

#include <QTimer>

#include <charconv>
#include <cstdint>
#include <exception>
#include <optional>
#include <string>

#include "platform/fs/files.h"
#include "platform/text/strings.h"
#include "register/app/main_form.h"
#include "register/core/form_predicates.h"
#include "register/core/register_context.h"
#include "register/core/setting_numbers.h"
#include "register/customers/customer_entry.h"
#include "register/data/data_context.h"
#include "register/data/messages.h"
#include "register/keys/escape_exit.h"
#include "register/keys/function_dispatch.h"
#include "register/keys/sale_state_keys.h"
#include "register/sale/cash_transactions.h"
#include "register/sale/kept_changes.h"
#include "register/sale/online_state.h"
#include "register/sale/sale_display.h"
#include "register/sale/sale_hosts.h"
#include "register/sale/sale_lines.h"
#include "register/sale/subtotal.h"
#include "register/sale/tender_checks.h"
#include "register/sale/text_lines.h"
#include "register/sale/totals_display.h"
#include "shared/sale/transaction_buffer.h"
#include "shared/settings/storetag_layout.h"

namespace reg {

namespace {

// Parses the trimmed text as a plain decimal, independent of locale. Empty text, leftover
// characters or a value out of range give 0: "12.50" gives 12.5, while "12.50x" and "1e3" give 0,
// since fixed notation stops at the letter.
double amount_of(std::string text) {
    text = platform::trim(text);
    if (text.empty()) return 0.0;
    double value = 0.0;
    const char* first = text.data();
    const char* last = first + text.size();
    // from_chars takes a minus sign but no plus sign, so a leading plus is stepped over first.
    if (*first == '+') ++first;
    const auto [end, error] = std::from_chars(first, last, value, std::chars_format::fixed);
    if (error != std::errc() || end != last) return 0.0;
    return value;
}

// Cuts at the first CR or LF, so both kinds of line ending work; a text that opens with a line
// break gives an empty line.
std::string first_line(const std::string& text) {
    const std::size_t end = text.find_first_of("\r\n");
    return end == std::string::npos ? text : text.substr(0, end);
}

// The caption comes from the language texts; an unknown kind or a blank text falls back to the
// English words.
std::string roa_caption(const RegisterContext& context) {
    const SideTransactionKind* kind = FindSideTransactionKind(kTypeReceivedOnAccount);
    std::string text = kind ? platform::trim(context.LanguageTexts.TextAt(kind->lineText)) : std::string();
    return text.empty() ? std::string("Received On Account") : text;
}

} // namespace

// "C100,A7,1,250.00" gives customer C100, order A7 and amount 1250: past the second comma the
// commas count as thousands separators and are dropped.
TRoaRequestInfo ParseRoaRequestLine(std::string_view line) {
    TRoaRequestInfo request;
    const std::size_t first = line.find(',');
    if (first == std::string_view::npos) {
        request.CustomerCode = std::string(line);
        return request;
    }
    request.CustomerCode = std::string(line.substr(0, first));
    const std::string_view rest = line.substr(first + 1);
    const std::size_t second = rest.find(',');
    // Without a second comma the count is npos and the whole rest becomes the order number;
    // "C100,A7" thus has order A7 and amount 0.
    request.OrderNumber = std::string(rest.substr(0, second));
    std::string amount;
    if (second != std::string_view::npos)
        for (char c : rest.substr(second + 1))
            if (c != ',') amount += c;
    request.Amount = amount_of(amount);
    return request;
}

bool ReadRoaRequest(TRoaRequestInfo& request, const std::string& path) {
    if (!platform::fs::file_exists(path)) return false;
    request = ParseRoaRequestLine(first_line(platform::fs::read_file(path)));
    return true;
}

// One idle pass: the request file comes first, then the clerk time-out, the kept changes and the
// offline recheck. A pass that acted on a request leaves the other three for a later pass.
void TForm1::ApplicationIdle() {
    // A nested call returns at once; Reset clears the flag on every way out, exceptions included,
    // so that one failure does not block later passes.
    if (idleRunning_) return;
    idleRunning_ = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{idleRunning_};
    RegisterContext& context = context_;

    bool acted = false;
    // A request waits until start-up is over and the register stands between two sales, so it
    // cannot land in a sale under way.
    if (!context.StartingUp && !context.Closing && context.Transaction && ReadyForNewSale(context)) {
        const std::string path = context.data().local_file(kRoaRequestFile);
        if (platform::fs::file_exists(path)) {
            // A file still being written changes between two passes: it waits for the next.
            const std::int64_t size = platform::fs::file_size(path);
            const double time = platform::fs::file_modified_time(path).value_or(0.0);
            if (size == roaSeenSize_ && time == roaSeenTime_) {
                TRoaRequestInfo request;
                if (ReadRoaRequest(request, path)) {
                    // No file has size -1, so the next request must again be seen unchanged on two
                    // passes, even if it equals this one in size and time.
                    roaSeenSize_ = -1;
                    // Deleted first: a request is acted on once at most.
                    platform::fs::remove_file(path, platform::fs::OnFailure::Report);
                    acted = true;
                    EnsureSaleStarted(context);
                    // The code as far as the header's customer field holds it.
                    const std::size_t code_room = shared::sale_header_field("custcode").element_width() - 1;
                    const std::string code = request.CustomerCode.substr(0, code_room);
                    if (inputCustomer)
                        inputCustomer(code);
                    else
                        InputCustomer(context, code, -1);
                    // An installed tenderChecks replaces both built-in checks. Otherwise the
                    // credit limit is looked at once RequireCustomer has answered 1.
                    const int checked =
                        tenderChecks
                            ? tenderChecks()
                            : (RequireCustomer(context, 0) == 1 && CheckCreditLimit(context) == 1 ? 1 : -1);
                    // The result decides just the beep; the order lines and the header below are
                    // written either way.
                    if (checked != 1) beep(context.data());
                    AddTextLine(context, "Order #");
                    AddTaggedTextLine(context, request.OrderNumber, "SRD");
                    if (context.Transaction) {
                        const shared::SaleFields header = context.Transaction->header();
                        header.set_integer("type", kTypeReceivedOnAccount);
                        const double amount = request.Amount;
                        // A zero amount skips the limit check. Other amounts go to the installed
                        // hook or to CheckFunctionLimit, where -1 means refused.
                        const bool allowed =
                            amount == 0.0 ||
                            (roaAmountAllowed ? roaAmountAllowed(amount)
                                              : sale_features(context).CheckFunctionLimit(
                                                    context, amount, kFunctionReceivedOnAccount, 0) != -1);
                        // When refused, the header keeps its amounts, and the detail line below
                        // shows the header's total rather than the requested amount.
                        if (allowed) {
                            header.set_real("subtotal", amount);
                            header.set_real("total", amount);
                            for (const char* tax : {"tax1", "tax2", "tax3", "tax4"})
                                header.set_real(tax, 0.0);
                        }
                        BuildDetailLine(context, roa_caption(context), header.real("total"), "");
                    }
                    ShowTransactionInfoLine(context);
                    CalculateSubtotal(context);
                    ShowTotals(context);
                    FocusEntryField();
                    if (runCustomJob)
                        runCustomJob(kFunctionReceivedOnAccount);
                    else
                        RunFunctionJob(context, kFunctionReceivedOnAccount);
                }
            } else {
                // First sight of the file, or it has changed since: its size and time are noted
                // and compared on the next pass.
                roaSeenSize_ = size;
                roaSeenTime_ = time;
            }
        } else {
            roaSeenSize_ = -1;
        }
    }
    // An interval of 0 means no time-out. A running timer is left alone, since start() would begin
    // its interval again and idle passes would keep pushing the time-out back.
    if (!acted && !TimerClerkTimeout->isActive() && TimerClerkTimeout->interval() != 0)
        TimerClerkTimeout->start();
    // The changes kept for busy records, between sales and not on every pass.
    if (!acted && !context.StartingUp && !context.Closing && context.Transaction &&
        ReadyForNewSale(context)) {
        const std::int64_t now = context.clock().ticks_ms();
        if (now - keptTriedAt_ >= kKeptRetryIdleMs && HasKeptChanges(context)) {
            // Stamped before the retry, so a retry that fails also waits the full interval before
            // the next one.
            keptTriedAt_ = now;
            RetryKeptChanges(context);
        }
    }
    if (!acted && !context.StartingUp && !context.Closing && context.Transaction && context.OfflineFlag != 0 &&
        StoreNumber(context, shared::StoreTagField::support_network_offline) != 0 && ReadyForNewSale(context)) {
        const std::int64_t now = context.clock().ticks_ms();
        if (now - onlineCheckedAt_ >= kOfflineRecheckIdleMs) {
            // The time is stamped before the check, which spaces out failing checks too. The
            // synchronisation runs when the check has brought OfflineFlag back to 0.
            onlineCheckedAt_ = now;
            reg::CheckOnline(context);
            if (context.OfflineFlag == 0) reg::RunPartSync(context, 1, sync_mode::PostAndUpdate);
        }
    }
}

} // namespace reg
