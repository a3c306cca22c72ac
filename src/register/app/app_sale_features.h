// The sale's host as register/app provides it: the receipt header features of register/sale
// over the main window; the steps the window implements so far answer here, every other one
// keeps the neutral answer.
#pragma once

#include <QPointer>

#include "register/app/main_form.h"
#include "register/sale/receipt_header_features.h"
#include "register/sale/sale_hosts.h"

namespace reg {

class AppSaleFeatures : public ReceiptHeaderSaleFeatures {
public:
    explicit AppSaleFeatures(TForm1& form) : form_(&form) {}

    // TForm1::ShowMainMenuPanel (nothing once the window is gone).
    void ShowMainMenuPanel(RegisterContext& context) override;

private:
    QPointer<TForm1> form_;
};

// Installs the window's sale host on its context (SaleFeatureHost).
void InstallAppSaleFeatures(TForm1& form);

} // namespace reg
