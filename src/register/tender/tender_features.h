// What the tender step asks of the store features above it (register/app wires them): the
// pinpad naming of a pay type, the journal line of a pre-authorized tender, the receipt panel
// entry of a credit note, the detail line's amount, the Moneris pinpad's last replies and the
// post-transaction flags. register/app installs a host derived from this one; the members with
// a body answer as noted beside each, the pure ones are the installed host's own.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "register/tender/mercury_state.h"

namespace reg {

class CardAuthBlock;
class RegisterContext;

// The jobs of a sale's end that other parts of the register carry out; the finishing of a paid
// sale runs each under its own guard, in this order.
enum class SaleEndJob {
    MemberUpdate,             // one edition: the loyalty member's update record, then cleared
    Memberships,              // one edition: the sale's membership lines processed
    DeleteKeyJobList,         // the key-job list's files and the list's own file deleted
    CustomerRewardReferences, // the customer reward references of this register number deleted
    RandomMessage,            // the random receipt message advanced and marked for the receipt
    AdditionalMessage,        // the additional message of this register number kept and consumed
    SerialNumberLog,          // the sale's serial-number log released
    RemovedFines,             // the rental fines removed in this sale applied
    AnyRental,                // whether the sale has rentals kept
    TransRental,              // the sale's rentals posted
    EmailReceipt,             // the receipt e-mailed when the e-mail option is on
    BarcodeLabels,            // the barcode labels queued by the sale printed, the queue emptied
    AgeCheck,                 // the sale's age verification recorded
};

// What the finishing of a paid sale reads besides the totals: the card tender being
// authorized (its pay type, 0 none) and the card type the authorization reported, the
// forced-tender mode and its typed authorization number, the sale's membership fee, the clerk
// to sign in after the sale (0 none), the debit-receipt request and the lines chosen for gift
// receipts; and what it leaves: the sale marked finished, and what its end jobs kept (the sale
// had rentals; the additional-messages switch is the context's, since printing reads it) and
// where the posting wrote the sale.
struct SaleFinishState {
    int networkedPayType = 0;
    int cardType = 0;
    bool forcedTender = false;
    std::string forcedAuthNumber;
    double membershipFee = 0.0;
    int pendingClerk = 0;
    bool debitReceipt = false;
    std::vector<int> giftReceiptLines;
    // Where the sale's record went in SALES.DAT when its posting wrote it (0: not posted).
    std::int64_t postedPosition = 0;
    bool finished = false;
    bool anyRental = false;
};

class TenderFeatures {
public:
    virtual ~TenderFeatures() = default;

    // The pay type's pinpad card type (1..12): its network_pay_code in the store settings; 0
    // when the pay type is not mapped.
    virtual int PinpadCardType(RegisterContext& context, int pay_type);
    // The name the semi-integrated terminal gives the pay type (neutral: TenderNameOrSoftPay,
    // TenderNameOrTelium or TenderNameOrMoneris by the terminal, else the tender's name).
    virtual std::string PinpadPayTypeName(RegisterContext& context, int pay_type);
    // A line written to the journal file (JOURNAL.DAT, or JOURNAL.TMP offline) with CR LF.
    virtual void WriteJournalLine(RegisterContext& context, std::string_view line);
    // An entry of the receipt panel list (neutral: nothing).
    virtual void AddReceiptPanelEntry(RegisterContext& context, std::string_view text);
    // The caption and the amount ("%.2f") in the detail line: the customer display's item line.
    virtual void ShowAmountLine(RegisterContext& context, std::string_view caption, double amount);
    // Clears the Moneris pinpad's last request and replies (nothing without a pinpad).
    virtual void ClearPinpadResponses(RegisterContext& context);
    // The post-transaction flags of the store features: a Moneris pinpad whose host asked for
    // an initialisation is initialised (register/app; neutral: nothing).
    virtual void ProcesPostTransFlags(RegisterContext& context);
    // A card slip copy of the authorization form (a declined Moneris card prints copies 0 and
    // 1): printing's PrintCardSlipWithJournalCopy, the receipt header and the card slip of the
    // current tender as copy `copy` on the primary printer and again in the journal; `flag`
    // goes to the header.
    virtual void PrintCardSlipCopy(RegisterContext& context, int copy, bool flag);

    // The card tenders' card reader, pinpad, gift-card host and receipt (card_tenders.cpp,
    // gift_card_tenders.cpp).
    // TForm1::ReadMagCard: the last swipe read for the pay type (0: any), its account number
    // and expiry put into the sale's card fields; the pay type found, 0 when none
    // (register/devices' ReadMagCard).
    virtual int ReadMagCard(RegisterContext& context, int pay_type);
    // The card number read through the Mercury pinpad; empty when none (neutral: the account
    // of ReadCardThroughPinpad's track, mercury_flows.h).
    virtual std::string ReadMercuryCard(RegisterContext& context);
    // The gift-card host's value put on a card and value taken off it, the amount the host took
    // written to redeemed; 1 done, -1 not done (neutral: register/cards' TForm3 operations).
    virtual int CardValueOperation(RegisterContext& context, const std::string* card, const std::string& kind,
                                   double amount);
    virtual int CardRedeemOperation(RegisterContext& context, const std::string* card, double& redeemed,
                                    const std::string& kind, double amount);
    // Text lines printed on the receipt printer (PrintLinesOnPrimary).
    virtual void PrintTextLines(RegisterContext& context, const std::vector<std::string>& lines);

    // ---- The finishing of a paid sale ----
    // The card tender of the paid sale authorized (entry mode 0 and the swipe flags as the
    // entry flags): 1 when authorized or when there is nothing to authorize, else not
    // authorized. It sets the sale's networked pay type, the card type reported and the card
    // fields. Neutral: the card authorization form (AuthorizeCardTender, credit_auth_form.h).
    virtual int AuthorizeCardTender(RegisterContext& context, int entry_mode, int swipe_flags);
    // mercury_voice_auth: the voice authorization number sent to the Mercury host with the
    // card block and its swiped flag; the block's result 1 when approved, 0 otherwise, with
    // the host's text. Answers the result. Neutral: mercury_voice_auth (mercury_flows.h).
    virtual int MercuryVoiceAuth(RegisterContext& context, CardAuthBlock& block, bool swiped,
                                 const std::string& auth_number);
    // A sale-end job of another part of the register (see RunSaleEndJob in tender_features.cpp
    // for what each job runs).
    virtual void RunSaleEndJob(RegisterContext& context, SaleEndJob job);
    // The receipt trailer line (a validation; neutral: PrintValidation) and the debit receipt:
    // the card receipt the bank driver left in "$ccrcpt.prn" of the working directory, its card
    // number masked first for the authorization types 14 and 21 (MaskCardReceiptCopy), printed
    // on the primary printer, the screen copy, the receipt text copy and the journal and then
    // deleted (PrintPendingCardCopy). Without the file nothing is printed and that is logged.
    virtual void PrintReceiptTrailer(RegisterContext& context);
    virtual void PrintDebitReceipt(RegisterContext& context);
    // The customer-facing display given the customer's code, last name and phone (neutral:
    // nothing).
    virtual void UpdateCustomerDisplay(RegisterContext& context);
    // The order paid by the sale updated from it (kind 0 special order, 1 layaway) with the
    // sale total (register/app: PostOrderPayment over the main window's customer tables).
    virtual void UpdateOrderFromSale(RegisterContext& context, int kind, double total) = 0;
    // The posted sale read back into the transaction buffer from its record in SALES.DAT (the
    // position its posting left in finish.postedPosition); the file is opened for the read and
    // closed again. A sale that was not posted is not read (logged); a file or record that
    // cannot be read throws platform::Error naming the file.
    virtual void ReloadPostedSale(RegisterContext& context);
    // The main form's end of the sale in memory (TForm1::ClearTransaction) and its shift-key
    // reset (TForm1::CancelShift) (register/app: the key layer's ClearSale and
    // ClearShiftScanFlags).
    virtual void ClearTransaction(RegisterContext& context) = 0;
    virtual void CancelShift(RegisterContext& context) = 0;

    // The finishing's state of the register's current sale.
    SaleFinishState finish;
    // The Mercury card flows' state (mercury_flows.h).
    MercuryState mercury;
};

// The installed host; a context without one is a wiring fault (std::logic_error).
TenderFeatures& tender_features(RegisterContext& context);
// The finishing's state of the installed host.
SaleFinishState& sale_finish(RegisterContext& context);
// TForm1::IsTenderAuthNumberRequired: while the forced-tender mode is on (the card
// authorization was aborted at the terminal), a pay-type key (pay type 1 to 12) asks for the
// authorization number first; never for the store's gift-card pay type.
bool IsTenderAuthNumberRequired(RegisterContext& context, int pay_type);
// The Mercury card flows' state of the installed host.
MercuryState& mercury_state(RegisterContext& context);

} // namespace reg
