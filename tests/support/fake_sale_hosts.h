// Neutral hosts of the sale, the tender step and printing for tests that run without
// register/app's wiring: the members the program's own hosts answer are answered here by
// logging "<name> not available" to the diagnostic log and giving the neutral result.
// RegisterFixture installs one of each on its context; a test host derives from these and
// replaces what it checks.
#pragma once

#include <string>
#include <string_view>

#include "register/core/register_context.h"
#include "register/print/print_host.h"
#include "register/sale/sale_hosts.h"
#include "register/tender/tender_features.h"

namespace testsupport {

// The sale's steps that register/app's host answers (the pinpad, the keyboard's amount
// limits, the Mercury read and the gift-card host), over any sale host: each is logged as not
// available and answers its neutral result.
template <class Base>
class FakeAppSaleSteps : public Base {
public:
    using Base::Base;
    void PinpadNewTransaction(reg::RegisterContext& context) override {
        reg::LogNotAvailable(context, "pinpad new transaction");
    }
    // The neutral answer allows.
    int CheckFunctionLimit(reg::RegisterContext& context, double, int, int) override {
        reg::LogNotAvailable(context, "function limit check");
        return 1;
    }
    std::string MercuryCardRead(reg::RegisterContext& context) override {
        reg::LogNotAvailable(context, "Mercury card read");
        return {};
    }
    // 0: the card is skipped.
    int CheckCardForSale(reg::RegisterContext& context, std::string_view, double) override {
        reg::LogNotAvailable(context, "gift card check");
        return 0;
    }
    int SoftPayAddValueDialog(reg::RegisterContext& context, std::string_view, std::string_view,
                              double) override {
        reg::LogNotAvailable(context, "SoftPayAddValueDialog");
        return -1;
    }
    int GiftCardTransaction(reg::RegisterContext& context, std::string_view, double) override {
        reg::LogNotAvailable(context, "gift card transaction");
        return 0;
    }
    int CardValueOperation(reg::RegisterContext& context, const std::string*, const std::string&,
                           double) override {
        reg::LogNotAvailable(context, "CardValueOperation");
        return -1;
    }
    // The redeemed amount stays as it was.
    int CardRedeemOperation(reg::RegisterContext& context, const std::string*, double&, const std::string&,
                            double) override {
        reg::LogNotAvailable(context, "CardRedeemOperation");
        return -1;
    }
};

// The sale's host without register/app: the steps above, and the receipt printing logged as
// not available (nothing printed).
class FakeSaleFeatures : public FakeAppSaleSteps<reg::SaleFeatures> {
public:
    bool PrintHeaderReceipt(reg::RegisterContext& context, reg::HeaderPrintTarget target) override;
    int PrintTransaction(reg::RegisterContext& context, int copy, int flag) override;
    void PrintTotalsToScreenFile(reg::RegisterContext& context) override;
};

// The tender step's features without register/app: the order update, the end of the sale in
// memory and the shift reset are logged as not available.
class FakeTenderFeatures : public reg::TenderFeatures {
public:
    void UpdateOrderFromSale(reg::RegisterContext& context, int kind, double total) override;
    void ClearTransaction(reg::RegisterContext& context) override;
    void CancelShift(reg::RegisterContext& context) override;
};

// The sale's reloads of a printing host, over any printing host: logged as not available and
// nothing reloaded.
template <class Base>
class FakeSaleReloads : public Base {
public:
    using Base::Base;
    void LoadScreenCopyIntoSale(reg::RegisterContext& context) override {
        reg::LogNotAvailable(context, "screen copy reload");
    }
    void LoadHeaderTotals(reg::RegisterContext& context) override {
        reg::LogNotAvailable(context, "LoadHeaderTotals");
    }
};

// The printing host without the sale: its own members, and the sale's reloads above.
class FakePrintHost : public FakeSaleReloads<reg::PrintHost> {};

// Installs a FakeSaleFeatures, a FakeTenderFeatures and a FakePrintHost on the context.
void InstallFakeSaleHosts(reg::RegisterContext& context);

} // namespace testsupport
