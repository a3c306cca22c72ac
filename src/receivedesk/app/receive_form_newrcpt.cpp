// The new-receipt dialog as the main form runs it.
#include "receivedesk/app/receive_form.h"

#include <exception>
#include <memory>

#include "receivedesk/app/new_rcpt_dlg.h"
#include "shared/tables/table_classes.h"

namespace receivedesk {

bool TForm1::AskNewReceipt(const std::string& proposed, NewReceiptValues& values) {
    // Cancel, Escape, the close box, a number already taken or any failure: no new receipt.
    try {
        auto dialog = std::make_unique<TFormNewRcptDlg>(*this, services_.ui, services_.setup);
        if (dialog->Execute(proposed) != platform::ui::ModalResult::OK) return false;
        NewReceiptValues chosen;
        if (!dialog->ReadResult(chosen)) return false;
        values = std::move(chosen);
        return true;
    } catch (const std::exception& error) {
        WriteLog(std::string("except: ") + error.what());
        return false;
    }
}

bo::TTableVendor& TForm1::VendorTable() {
    if (!vendor_table_) vendor_table_ = std::make_unique<bo::TTableVendor>(services_.setup, services_.clock);
    return *vendor_table_;
}

} // namespace receivedesk
