// The tender step's store features as register/app provides them: the calls that need the
// main window's objects or the folders above the tender step (the order tables, the Moneris
// pinpad's initialisation, the key layer's sale clear and shift reset) run here; every other
// call keeps the tender folder's answer.
#pragma once

#include <QPointer>

#include "register/app/main_form.h"
#include "register/tender/tender_features.h"

namespace reg {

class AppTenderFeatures : public TenderFeatures {
public:
    explicit AppTenderFeatures(TForm1& form) : form_(&form) {}

    // TForm1::UpdateOrderFromSale: the customer files opened and the payment posted to the
    // order over the window's customer tables (PostOrderPayment); with the store's offline
    // link the customer files and tables are closed again.
    void UpdateOrderFromSale(RegisterContext& context, int kind, double total) override;
    // A Moneris pinpad whose host asked for an initialisation is initialised
    // (InitPospadIfRequested).
    void ProcesPostTransFlags(RegisterContext& context) override;
    // The key layer's sale clear (ClearSale) and shift-scan reset (ClearShiftScanFlags).
    void ClearTransaction(RegisterContext& context) override;
    void CancelShift(RegisterContext& context) override;

private:
    QPointer<TForm1> form_;
};

// Installs the window's tender features on its context (TenderFeatureHost); the finishing and
// Mercury states of a host installed before are carried over.
void InstallAppTenderFeatures(TForm1& form);

} // namespace reg
