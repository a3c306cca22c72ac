// The printing host's own members (see print_host.h).
#include "register/print/print_host.h"

#include <stdexcept>
#include <string>

#include "platform/text/strings.h"
#include "register/core/register_context.h"
#include "register/core/sale_lookups.h"
#include "register/print/packing_slips.h"
#include "register/print/printed_extras.h"
#include "register/print/receipt_support.h"
#include "register/print/text_file_print.h"

namespace reg {

PrintHost& print_host(RegisterContext& context) {
    if (!context.PrintingHost) throw std::logic_error("PrintHost is not installed");
    return *context.PrintingHost;
}

// The language block's closing text on the current slot and stream.
void PrintHost::PrintClosingText(RegisterContext& context, std::size_t language_offset) {
    print_closing_text(context, context.CurrentPrinterSlot, context.CurrentPrinterStream,
                       context.LanguageTexts.TextAt(language_offset));
}
int PrintHost::PrintTerminalClosingLines(RegisterContext& context, bool third_block) {
    return PrintTerminalReceiptTexts(context, third_block);
}
void PrintHost::PrintRegisterSignatureLine(RegisterContext& context, std::string_view caption) {
    PrintSignatureLine(context, caption);
}
void PrintHost::PrintDepartmentMessages(RegisterContext& context) {
    PrintDepartmentFiles(context);
}
// The store's additional-messages file, printed as it is while the sale wants it.
void PrintHost::PrintAdditionalMessages(RegisterContext& context) {
    if (!additional_messages_wanted(context)) return;
    const std::string name =
        platform::trim(receipt::store_text(context, shared::StoreTagField::additional_messages_filename));
    if (!name.empty()) print_text_file(context, context.CurrentPrinterStream, 0.0, false, name);
}
bool PrintHost::additional_messages_wanted(RegisterContext& context) {
    return context.AdditionalMessagesWanted;
}
// The last loyalty answer the card dialog copied into the context: the points the request
// carried (those of this sale), the balance before it (the balance after plus those points)
// and the host's total points balance after it.
bool PrintHost::MercuryLoyaltyPoints(RegisterContext& context, double (&points)[3]) {
    const MercuryLoyaltyResponse& answer = context.GiftHost.LastLoyaltyResponse;
    if (answer.empty()) return false;
    points[0] = answer.requestedAmount();
    points[2] = answer.totalPointsBalance();
    points[1] = points[2] + points[0];
    return true;
}
void PrintHost::split_column_headings(RegisterContext& context, std::vector<std::string>& top,
                                      std::vector<std::string>& bottom) {
    SplitInvoiceHeadings(context, top, bottom);
}
void PrintHost::print_department_total_line(RegisterContext& context, std::string_view) {
    PrintListTotalLine(context);
}

} // namespace reg
