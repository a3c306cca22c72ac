// What the device code reaches in the register's higher folders, through one small interface:
// register/app sets the context's DevicesHost, tests a fake. Every member has a default that
// does what the register does while the higher folder is absent, and a context without a host
// uses such a one.
#pragma once

#include <string_view>

#include "register/core/card_auth_blocks.h"

namespace reg {

class RegisterContext;

class DeviceHost {
public:
    virtual ~DeviceHost() = default;

    // ---- The Mercury card flows (register/tender over the Datacap layer) ----
    // A credit request (type 22, function 33) on a Mercury terminal, with the block's
    // card-data flag: the flow reads the card when the block holds none, authorizes it and
    // writes its answer (result, approval, response text...) into the block. Without the
    // flow: result 0.
    virtual void mercury_credit_route(CardAuthBlock& block, bool /*card_data*/) { block.SetResult(0); }
    // A debit request (type 22, function 37) on a Mercury terminal; as above.
    virtual void mercury_debit_route(CardAuthBlock& block) { block.SetResult(0); }

    // ---- The Telium terminal's calls (register/tender and register/print) ----
    // The tender step's payment start for the current sale (TForm1::StartPayment): amount,
    // tender number, amount text, 0, tender index and flag; answers the tender step's result.
    // The terminal's gift step calls it. Without the tender step: 0, nothing started.
    virtual int StartPayment(double /*amount*/, int /*tender*/, std::string_view /*amountText*/,
                             int /*reserved*/, int /*tenderIndex*/, int /*flag*/) {
        return 0;
    }
    // Prints the Telium terminal's last response to the journal (TForm1::PrintTeliumCardRecord).
    // Without the print folder: nothing printed.
    virtual void PrintTeliumCardRecord() {}
};

// The context's host, or one that has only the defaults.
DeviceHost& device_host(RegisterContext& context);

} // namespace reg
