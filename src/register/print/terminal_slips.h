// Slips of the semi-integrated card terminals: the Telium family's transaction record from
// its result tags, and the Moneris pinpad's from its last response; one copy per call, the
// customer's or the merchant's, in English or French.
#pragma once

#include "register/print/card_slip.h"

namespace reg {

class RegisterContext;

// The context's Telium terminal's slip. Wide (in a page invoice): disclaimers centred in 80
// columns and the page check before and after the card block. Answers the new line count;
// without a terminal the count as it was.
int print_telium_slip(RegisterContext& context, bool wide, int lines, bool merchant,
                      const PageCheck& page_check = {});
// The context's Moneris pinpad's slip. Answers the new line count; without a pinpad the count
// as it was.
int print_moneris_slip(RegisterContext& context, int lines, bool merchant);

} // namespace reg
