// The pending gift-card receipt lines (the context's GiftHost.GiftReceiptLines, left by the
// gift-card value operations) printed on the receipt printer slot.
#pragma once

#include "register/print/card_slip.h"

namespace reg {

class RegisterContext;

// TForm1::PrintGiftReceiptLines: with no host bound, or no pending line, the count comes back
// unchanged. Otherwise, when `page` is set and a page check is given (the main form's
// page-check text is set), the check runs first and gives the count; then each line is
// written to the receipt printer slot with "%s" followed by control code 8, adding 1 to the
// count; the list is emptied and the page check repeated. Answers the new count.
int PrintGiftReceiptLines(RegisterContext& context, bool page, int count, const PageCheck& page_check = {});
inline int print_host_lines(RegisterContext& context, bool page, int count, const PageCheck& page_check = {}) {
    return PrintGiftReceiptLines(context, page, count, page_check);
}

} // namespace reg
