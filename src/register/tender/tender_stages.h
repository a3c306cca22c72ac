// The stages of the tender step that the card and gift-card tenders, the cheque, account,
// points and currency tenders and the finishing of a paid sale add (card_tenders.cpp,
// gift_card_tenders.cpp, points_tender.cpp, cheque_tender.cpp, account_currency_tenders.cpp,
// finish_paid_sale.cpp; the on-account credit check in tender_stages.cpp).
#pragma once

#include <string>
#include <utility>

namespace reg {

class RegisterContext;

// One run of the tender step: its arguments, and what the stages learn on the way.
struct TenderRun {
    double amount = 0.0; // what the tendered total is compared with at the end
    int payType = 0;
    std::string entry; // the entry text, rewritten with the amount tendered
    int swipeFlags = 0;
    int function = 0;
    bool fromTerminal = false;

    double tender = 0.0; // the amount of this tender
    bool typed = false;
    bool cardTender = false;
    std::string keptNumber; // a certificate, note or card number the card stages kept
};

// A stage's outcome: go on, or end the step with `result`; a non-empty `reason` is logged as
// "end receive payment by <reason>".
struct StageExit {
    bool ends = false;
    int result = -1;
    std::string reason;
    static StageExit Continue() { return {}; }
    static StageExit End(int result, std::string reason) { return {true, result, std::move(reason)}; }
};

// Step 5: the points typed for the points pay type (may change the amount and the entry).
StageExit PointsPreCheck(RegisterContext& context, TenderRun& run);
// Step 6: a food-stamp amount must be whole when the store asks it; true passes.
bool CheckFoodStampWholeAmount(RegisterContext& context, const TenderRun& run);
// Step 8: the sale's reward gift-card lines not yet activated.
StageExit RewardGiftCardLines(RegisterContext& context, TenderRun& run);
// Step 9 (one edition): the over-tender of a voucher would be reissued; true asks a supervisor.
bool NeedsReissueApproval(RegisterContext& context, const TenderRun& run);
// Step 11: the swiped card suits the pay type; true passes.
bool ValidateCardForPayType(RegisterContext& context, const TenderRun& run);
// Steps 12 to 15: card entry, gift-card and stored-value tenders, cheques, on account.
StageExit CardEntry(RegisterContext& context, TenderRun& run);
StageExit GiftCardTenders(RegisterContext& context, TenderRun& run);
StageExit ChequeTender(RegisterContext& context, TenderRun& run);
StageExit OnAccountTender(RegisterContext& context, TenderRun& run);
// Step 16 for a foreign-currency pay type: the foreign amount into run.tender.
StageExit ForeignAmount(RegisterContext& context, TenderRun& run);
// Step 18: the on-account tender fits the customer's credit limit; 1 passes.
int OnAccountCreditCheck(RegisterContext& context, const TenderRun& run);
// Step 19: the tender line's code ("T", or "T" and the points of a points tender).
std::string PointsLineCode(RegisterContext& context, const TenderRun& run);
// Step 21: the paid sale authorized, printed and posted; 1 when finished, else -1.
int FinishPaidSale(RegisterContext& context, TenderRun& run);

} // namespace reg
