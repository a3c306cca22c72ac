// The card record lines of the open sale.
#include "register/print/card_record_lines.h"

#include <cstdint>
#include <cstdlib>
#include <exception>
#include <string>

#include "register/core/card_slip_sources.h"
#include "register/core/register_context.h"
#include "register/data/messages.h"
#include "register/data/rounding.h"
#include "register/print/card_slip.h"
#include "register/print/print_host.h"

namespace reg {

namespace {

// A tag's value read as signed whole cents, in dollars rounded to cents.
double cr_dollars(const std::string& value) {
    // strtoll stops at the first character that is not a digit, and text without a leading number
    // gives 0; "-1250" becomes -12.50.
    return round_cents(static_cast<double>(std::strtoll(value.c_str(), nullptr, 10)) / 100.0);
}

} // namespace

// The order of the calls below is the order of the lines in the sale. An empty tag value means
// that the terminal returned nothing for it.
void add_card_record_lines(RegisterContext& context) {
    const TeliumSlipSource* terminal = context.TeliumSlip;
    if (terminal == nullptr) return;
    PrintHost& host = print_host(context);
    try {
        auto add = [&](const std::string& text) { host.AddTextLine(text); };
        // Adds no line for an empty value, so the record shows no bare labels.
        auto tagged = [&](int tag, const char* label) {
            if (const std::string value = terminal->Tag(tag); !value.empty()) add(label + value);
        };
        // Prints the amount and also returns it for the total below. An absent tag prints nothing
        // and counts as 0.0, while a tag of "0" still prints its line with 0.00.
        auto money = [&](int tag, const char* format) {
            const std::string value = terminal->Tag(tag);
            if (value.empty()) return 0.0;
            const double dollars = cr_dollars(value);
            std::string line;
            add(format_string(line, format, dollars));
            return dollars;
        };
        add("");
        if (terminal->Tag(600) == "1") {
            add("DEMO MODE");
            add("");
        }
        tagged(301, "Card Type : ");
        // The number is masked before it joins the line, because the line is stored with the sale.
        if (const std::string card = terminal->Tag(302); !card.empty())
            add("Card#     : " + MaskCardNumber(card));
        if (!terminal->Tag(306).empty()) add("Card Entry: " + terminal->EntryModeText());
        // The account line is for debit cards only; a code other than 1 or 2 reads DEFAULT.
        if (const std::string account = terminal->Tag(305); !account.empty() && terminal->DebitCard()) {
            std::string line;
            add(format_string(line, "Account   : %s",
                              account == "1"   ? "SAVINGS"
                              : account == "2" ? "CHEQUING"
                                               : "DEFAULT"));
        }
        // Stays 0.0 when tag 104 is absent, so the total is then the sum of the extras alone.
        double amount = 0.0;
        if (!terminal->Tag(104).empty()) {
            std::string line;
            add(format_string(line, "Trans Type: %s", terminal->Refund() ? "REFUND" : "PURCHASE"));
            amount = money(104, "Amount    : %.2f");
        }
        const double tip = money(105, "Tip Amount: %.2f");
        const double cashback = money(106, "Cashback  : %.2f");
        const double surcharge = money(107, "Surcharge : %.2f");
        // Without an extra the total would only repeat the amount. With 104 = "2000" and 105 =
        // "300" the lines show 20.00 and 3.00, and the total is 23.00.
        if (tip != 0.0 || cashback != 0.0 || surcharge != 0.0) {
            std::string line;
            add(format_string(line, "Total Amt : %.2f", round_cents(amount + tip + cashback + surcharge)));
        }
        tagged(111, "Order#    : ");
        tagged(400, "Auth#     : ");
        if (!terminal->Tag(102).empty()) add("Date      : " + terminal->DateText());
        if (!terminal->Tag(103).empty()) add("Time      : " + terminal->TimeText());
        tagged(601, "Terminal  : ");
        tagged(602, "Merch ID  : ");
        tagged(401, "Host Code : ");
        tagged(402, "Message   : ");
        if (!terminal->Tag(101).empty()) add("Status    : " + terminal->StatusText());
        tagged(403, "ISO       : ");
        tagged(500, "Batch#    : ");
        tagged(113, "Sequence# : ");
        tagged(112, "Ref#      : ");
        tagged(404, "Retrieval : ");
        tagged(406, "Trace     : ");
        tagged(407, "AVS       : ");
        tagged(408, "CVV       : ");
        // The empty label lets the value stand alone on its line.
        tagged(311, "");
        tagged(308, "AID       : ");
        tagged(309, "TVR       : ");
        tagged(310, "TSI       : ");
        if (!terminal->Tag(312).empty()) add("CVM       : " + terminal->VerificationText());
        add("");
        // The terminal's own receipt texts come last, list by list, and are added unchanged, empty
        // lines included.
        for (int list = 0; list < 4; ++list)
            for (const std::string& line : terminal->ReceiptTexts(list))
                add(line);
    } catch (const std::exception& error) {
        // The exception ends here, so the caller goes on. Lines added before it stay in the sale,
        // and the record is then shorter.
        context.LogDiagnostic(std::string("add_card_record_lines except: ") + error.what());
    }
}

} // namespace reg
