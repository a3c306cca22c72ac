// What the register functions call beside the lower folders: the tender step, the sale's card
// list, the held-sale list, the postal-code entry, cash rounding, the pinpad card read and the
// remaining per-sale resets, which belong to folders above or not yet built, and the few calls
// into lower folders that the functions make through one place (custom jobs, printing and
// logging a transaction, the supervisor approval). register/app installs its own host on the
// context (KeyFunctionHost); until it does, the neutral one answers: a step that is not there
// logs "<name> not available" to the diagnostic log and gives the answer noted beside it, and
// the calls into lower folders run them.
#pragma once

#include <string>
#include <string_view>

namespace reg {

class RegisterContext;

// The tender step's arguments (TForm1::StartPayment).
struct PaymentRequest {
    double amount = 0.0;
    int payType = 0;
    std::string entry;
    int keyCode = 0;
    int function = 0;
    int authorizationAsked = 0;
};

class KeysHost {
public:
    virtual ~KeysHost() = default;

    // ---- Not built here (neutral answer in brackets) ----
    // The tender step (-1: nothing tendered).
    virtual int StartPayment(RegisterContext& context, const PaymentRequest& request);
    // The hosted gift-card control is flagged as tendering, or not (nothing).
    virtual void SetGiftCardTendering(RegisterContext& context, bool on);
    // The gift and loyalty unit's list of the sale's cards is emptied (nothing).
    virtual void ClearSaleCardList(RegisterContext& context);
    // The recalled sale's entry leaves the held-sale list and its held record is deleted
    // (nothing).
    virtual void DropRecalledHold(RegisterContext& context);
    // The postal-code entry (nothing).
    virtual void PostalCodeEntry(RegisterContext& context);
    // The rounding adjustment of a cash amount under the store's rule (0) and the sale line
    // that carries the amount due's adjustment (nothing).
    virtual double CashRoundingAdjustment(RegisterContext& context, double amount);
    virtual void AddCashRoundingLine(RegisterContext& context);
    // A card read through the hosted card control of the pinpad: its track text (empty).
    virtual std::string ReadPinpadCard(RegisterContext& context);
    // The sale's remaining per-sale state (lists, customer display, coupons) reset (nothing).
    virtual void ResetSaleState(RegisterContext& context);

    // ---- Lower folders, run by the neutral host ----
    // The custom job that the keyboard layout keeps for function f (register/core).
    virtual int RunKeyCustomJob(RegisterContext& context, int f);
    // Custom job `job` with no further arguments (register/core).
    virtual int RunCustomJob(RegisterContext& context, int job);
    // The open transaction printed in printing mode `mode` (register/print).
    virtual int PrintTransaction(RegisterContext& context, int mode);
    // The open transaction logged (register/sale).
    virtual int LogSale(RegisterContext& context, bool write_key_data);
    // A supervisor sign-in for security slot `slot` at `level` (forced: asked even when the
    // signed-in user qualifies): the approving user's number, 0 when nobody approved.
    virtual int SupervisorApproval(RegisterContext& context, int slot, int level, bool force);
};

// The installed host, or the neutral one.
KeysHost& keys_host(RegisterContext& context);

} // namespace reg
