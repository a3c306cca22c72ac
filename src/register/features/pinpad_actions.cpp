// Moneris POSPAD initialisation, batch close report and the pinpad action of the sale grid.
#include "register/features/pinpad_actions.h"

#include <exception>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string_view>

#include "platform/core/error.h"
#include "platform/text/format.h"
#include "platform/time/datetime.h"
#include "register/core/receipt_flush.h"
#include "register/core/register_context.h"
#include "register/core/sale_text.h"
#include "register/core/setting_numbers.h"
#include "register/core/terminal_kinds.h"
#include "register/data/rounding.h"
#include "register/data/settings_files.h"
#include "register/devices/moneris_messages.h"
#include "register/devices/moneris_pospad.h"
#include "register/print/journal_lines.h"
#include "register/sale/form_paid_out.h"
#include "register/tender/form_pinpad_action.h"
#include "shared/settings/termtag_layout.h"

namespace reg {

namespace {

// Field positions of the replies.
constexpr std::size_t kInitCondition = 1, kInitType = 2, kInitDateTime = 3, kInitEcrId = 4, kInitResponse = 6;
constexpr std::size_t kCloseCondition = 1, kCloseDateTime = 3, kCloseResponse = 4, kCloseLanguage = 5,
                      kCloseEcrId = 6, kCloseBatch = 7, kClosePurchaseCount = 8, kClosePurchaseAmount = 9,
                      kCloseRefundCount = 10, kCloseRefundAmount = 11;
constexpr std::size_t kPlanPurchaseCount = 5, kPlanPurchaseAmount = 6, kPlanRefundCount = 7,
                      kPlanRefundAmount = 8;

// One card plan of the report: its code, header and the labels of its five lines.
struct CardPlanLabels {
    const char* code;
    const char* header;
    const char* purchaseCount;
    const char* purchaseAmount;
    const char* refundCount;
    const char* refundAmount;
    const char* netAmount;
};

constexpr CardPlanLabels kCardPlans[] = {
    {"V ", "--- VISA -----------------------", "     Visa Purchase Count : ", "    Visa Purchase Amount : ",
     "       Visa Refund Count : ", "      Visa Refund Amount : ", "         Visa Net Amount : "},
    {"M ", "--- M/C ------------------------", "      M/C Purchase Count : ", "     M/C Purchase Amount : ",
     "        M/C Refund Count : ", "       M/C Refund Amount : ", "          M/C Net Amount : "},
    {"AX", "--- AMEX -----------------------", "     AMEX Purchase Count : ", "    AMEX Purchase Amount : ",
     "       AMEX Refund Count : ", "      AMEX Refund Amount : ", "         AMEX Net Amount : "},
    {"P ", "--- DEBIT -----------------------", "    Debit Purchase Count : ", "   Debit Purchase Amount : ",
     "      Debit Refund Count : ", "     Debit Refund Amount : ", "        Debit Net Amount : "},
};

// Runs a pinpad exchange; an error (a failed write to the pinpad) is logged and the report
// goes on with the reply as it stands.
template <class Exchange> void pinpad_step(RegisterContext& context, const char* name, Exchange&& exchange) {
    try {
        exchange();
    } catch (const platform::FatalExitRequested&) {
        throw;
    } catch (const std::exception& e) {
        context.LogDiagnostic(std::string(name) + " except: " + e.what());
    }
}

void add_lines(TFormGeneralMemoDlg& memo, const std::vector<std::string>& lines) {
    for (const std::string& line : lines)
        memo.AddLine(line);
}

} // namespace

void DrawGrid_RCPTDblClick(RegisterContext& context, bool shift_held) {
    if (!shift_held) return;
    switch (AskPinpadAction(context.ui())) {
    case PinpadAction::Initialize:
        if (IsAuthMonerisPospad(context)) InitializePospad(context, 1);
        break;
    case PinpadAction::BatchClose:
        if (IsAuthMonerisPospad(context)) MonerisBatchClose(context, 1);
        break;
    case PinpadAction::None:
        break;
    }
}

void InitializePospad(RegisterContext& context, int mode) {
    const auto memo = std::make_unique<TFormGeneralMemoDlg>(context);
    memo->SetHeightPercent(kPospadInitMemoPercent);
    memo->Show();
    if (mode == 2) {
        context.LogDiagnostic("Host requested POSPAD init");
        add_lines(*memo, {"<< Host has requested... >>", "<< Pinpad Initialization >>", ""});
    }
    add_lines(*memo, {"Initializing POSPAD, please wait...", ""});
    TMonerisPospad* pinpad = MonerisPospadOf(context);
    if (pinpad != nullptr) pinpad_step(context, "InitializePospad", [&] { pinpad->InitializePinpad(); });
    const auto field = [&](std::size_t position) {
        return pinpad != nullptr ? pinpad->InitReply.Field(position) : std::string();
    };
    const std::string condition = field(kInitCondition);
    add_lines(*memo, {"Condition: " + condition, "     Type: " + field(kInitType),
                      "Date Time: " + field(kInitDateTime), "ECR ID   : " + field(kInitEcrId),
                      "Response : " + field(kInitResponse), ""});
    memo->AddLine(condition == "099" ? "Initialization Completed" : "Initialization Failure");
    memo->hide();
    if (mode != 2) memo->ShowModal(context.ui());
}

void InitPospadIfRequested(RegisterContext& context) {
    if (!IsAuthMonerisPospad(context)) return;
    TMonerisPospad* pinpad = MonerisPospadOf(context);
    if (pinpad == nullptr || !pinpad->HostInitRequested) return;
    pinpad->HostInitRequested = false;
    InitializePospad(context, 2);
}

std::vector<std::string> MonerisBatchCloseLines(RegisterContext& context, TMonerisPospad* pinpad,
                                                const std::function<void(const std::string&)>& shown) {
    struct Lines {
        std::vector<std::string> all;
        const std::function<void(const std::string&)>& shown;
        void push_back(std::string line) {
            if (shown) shown(line);
            all.push_back(std::move(line));
        }
        void emplace_back() { push_back({}); }
        void add(std::initializer_list<std::string> more) {
            for (const std::string& line : more)
                push_back(line);
        }
    } lines{{}, shown};
    lines.push_back(
        platform::format_c("Moneris Batch Close ( Terminal %i )",
                           static_cast<int>(TerminalNumber(context, shared::TermTagField::terminal_num))));
    lines.emplace_back();
    if (pinpad != nullptr) pinpad_step(context, "MonerisBatchClose", [&] { pinpad->BatchClose(); });
    const auto reply = [&](std::size_t position) {
        return pinpad != nullptr ? pinpad->BatchCloseReply.Field(position) : std::string();
    };
    const std::string condition = reply(kCloseCondition);
    const std::int64_t code = MonerisNumber(condition, 0);
    if (code != 6 && code != 7 && code != 99) {
        lines.add({" ", " *** FAILED *** : Condition Code = " + condition, " "});
    } else {
        const platform::TDateTime when = DecodePinpadDateTime(reply(kCloseDateTime));
        lines.push_back("                    Date : " + platform::format_date_time("mmm/dd yyyy", when));
        lines.push_back("                    Time : " + platform::format_date_time("hh:nn:ss am/pm", when));
        lines.push_back("                Response : " + reply(kCloseResponse));
        lines.push_back("                Language : " + reply(kCloseLanguage));
        lines.push_back("                  ECR ID : " + reply(kCloseEcrId));
        lines.push_back("                   Batch : " + reply(kCloseBatch));
        lines.push_back("          Purchase Count : " + FormatCount(reply(kClosePurchaseCount)));
        lines.push_back("            Purchase Amt : " + FormatCentsAmount(reply(kClosePurchaseAmount)));
        lines.push_back("            Refund Count : " + FormatCount(reply(kCloseRefundCount)));
        lines.push_back("           Refund Amount : " + FormatCentsAmount(reply(kCloseRefundAmount)));
        lines.emplace_back();
        for (const CardPlanLabels& plan : kCardPlans) {
            if (pinpad != nullptr)
                pinpad_step(context, "RetrieveTotalsByCardPlan",
                            [&] { pinpad->RetrieveTotalsByCardPlan(plan.code); });
            const auto totals = [&](std::size_t position) {
                return pinpad != nullptr ? pinpad->CardTotalsReply.Field(position) : std::string();
            };
            lines.push_back(plan.header);
            lines.emplace_back();
            lines.push_back(plan.purchaseCount + FormatCount(totals(kPlanPurchaseCount)));
            lines.push_back(plan.purchaseAmount + FormatCentsAmount(totals(kPlanPurchaseAmount)));
            lines.push_back(plan.refundCount + FormatCount(totals(kPlanRefundCount)));
            lines.push_back(plan.refundAmount + FormatCentsAmount(totals(kPlanRefundAmount)));
            const double net = round_cents(ParseAmountText(totals(kPlanPurchaseAmount)) -
                                           ParseAmountText(totals(kPlanRefundAmount)));
            lines.push_back(plan.netAmount + platform::format_c("%.2f", net));
            lines.emplace_back();
        }
    }
    const std::int64_t feeds = TerminalNumber(context, shared::TermTagField::si_line_feeds);
    for (std::int64_t i = 0; i < feeds; ++i)
        lines.emplace_back();
    return lines.all;
}

void MonerisBatchClose(RegisterContext& context, int mode) {
    const auto memo = std::make_unique<TFormGeneralMemoDlg>(context);
    memo->SetHeightPercent(kBatchCloseMemoPercent);
    if (mode == 1) memo->Show();
    const std::vector<std::string> lines = MonerisBatchCloseLines(
        context, MonerisPospadOf(context), [&](const std::string& line) { memo->AddLine(line); });
    PrintLinesOnPrimary(context, lines);
    if (NeedsReceiptFlush(context, context.PrinterSlotPrimary)) FlushReceiptPrinter(context);
    std::vector<std::string> journal;
    journal.reserve(lines.size() + 2);
    journal.emplace_back();
    journal.insert(journal.end(), lines.begin(), lines.end());
    journal.emplace_back();
    AppendLinesToJournal(context, journal);
    if (mode == 1) {
        memo->hide();
        memo->ShowModal(context.ui());
    }
}

} // namespace reg
