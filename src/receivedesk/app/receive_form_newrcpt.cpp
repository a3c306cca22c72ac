// The new-receipt dialog as the main form runs it.
#include "receivedesk/app/receive_form.h"

namespace receivedesk {

bool TForm1::AskNewReceipt(const std::string&, NewReceiptValues&) { return false; }

} // namespace receivedesk
