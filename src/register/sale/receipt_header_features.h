// The sale's features with the receipt printing of register/print (the receipt header of a new
// sale, the receipt, the totals block of the screen copy): register/app's sale host
// (AppSaleFeatures) derives from it.
#pragma once

#include "register/sale/sale_hosts.h"

namespace reg {

class ReceiptHeaderSaleFeatures : public SaleFeatures {
public:
    // Prints the header of a first print on the target's slot and stream (the primary or
    // remote printer's own stream; slot 0 with the journal or the screen copy, which the
    // caller has open): true. The kitchen copy's header is the kitchen tickets' own remote
    // header (PrintRemoteHeaderRemote): true.
    bool PrintHeaderReceipt(RegisterContext& context, HeaderPrintTarget target) override;
    // The receipt of the transaction buffer through register/print's PrintTransaction.
    int PrintTransaction(RegisterContext& context, int copy, int flag) override;
    // The sale's totals block (register/print's PrintReceiptTotals of a first print) written
    // into the screen copy SCREEN.PRN, which is opened for it and closed again; the current
    // printer slot and stream are kept. A screen copy that does not open is logged.
    void PrintTotalsToScreenFile(RegisterContext& context) override;
};

} // namespace reg
