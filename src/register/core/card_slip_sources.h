// What the card slips read: the card authorization the tender step keeps for the sale, and
// the two semi-integrated terminals' last results, behind small read interfaces that the
// terminal objects of register/devices implement (the context holds a pointer to each, null
// while there is no such terminal; a null terminal prints no slip of its kind).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace reg {

// The authorization of the sale's card, debit or cheque tender, kept by the tender step.
// Card numbers, expiry and cheque data are in the clear here, in memory only; printing masks
// them.
struct CardAuthorization {
    std::string cardNumber;      // empty when the tender was not a card
    std::string expiry;          // 4 characters
    std::string chequeLine;      // the cheque's magnetic-ink line; empty when none was read
    std::string licenceNumber;   // driver's licence of a cheque customer (the second card)
    std::string licenceProvince; // its province code (the second card's prefix)
    std::string approvalText;
    std::int32_t amountCents = 0; // negative for refunds
    std::int32_t tipCents = 0;
    std::int32_t cashbackCents = 0;
    std::int32_t surchargeCents = 0;
    std::int32_t responseCode = 0;    // -1 and -2 declined kinds, 0 and -60 approved kinds
    std::uint8_t accountType = 0;     // 1 savings, 2 chequing, other default
    std::uint8_t transactionKind = 0; // 2: pre-authorization completion
    bool french = false;              // authorized in French
    bool accountTextFlag = false;
    std::string transactionNumber; // the transaction the data belongs to
    std::string reference;
    std::string sequence;
    std::array<std::string, 4> hostFields; // printed under AUTH 128, 144, 730, 746
    std::string hostMessage;
};

// The main form's card-slip state.
struct CardSlipState {
    CardAuthorization auth;
    bool copyPending = false;       // a card copy waits in the pending copy file
    bool noDetailsOnCopies = false; // copies print without details (signature copies)
};

// The semi-integrated terminal of the Telium family: its last transaction result as
// three-digit tags and the terminal's answers about it.
class TeliumSlipSource {
public:
    virtual ~TeliumSlipSource() = default;
    // Either of the terminal's two slip tests: its slip replaces the standard one.
    virtual bool PrintsSlip() const = 0;
    // A tag's value as text; empty when missing.
    virtual std::string Tag(int code) const = 0;
    virtual bool Approved() const = 0;
    virtual bool SignatureRequired() const = 0;
    virtual bool DebitCard() const = 0;
    virtual bool Refund() const = 0;
    // The purchase or refund disclaimers are wanted for this result.
    virtual bool DisclaimersWanted() const = 0;
    virtual std::string EntryModeText() const = 0;
    virtual std::string StatusText() const = 0;
    virtual std::string VerificationText() const = 0;
    // Tags 102 and 103 converted: "dd mmm yyyy" and "hh:nn:ss".
    virtual std::string DateText() const = 0;
    virtual std::string TimeText() const = 0;
    // The terminal's four receipt-text lists (0..3).
    virtual std::vector<std::string> ReceiptTexts(int list) const = 0;
};

// The last response of the Moneris pinpad.
struct MonerisResponse {
    std::string cardName;
    std::string entryText;
    int languageCode = 0; // 4 or 5: French
    int accountCode = 9;  // below 3: debit
    bool accountChosen = true;
    std::string accountName;
    std::string isoCode;
    std::string monerisCode;
    std::string appName, appLabel, aid, tvr, tsi, ffdt;
    std::string verificationKind;    // "F" chip card swiped, "Q" chip malfunction, "H" ...
    std::string approvalText;        // approval number with the entry and verification codes
    std::string decisionText;        // the approval or decline text
    std::string verificationMessage; // the Vx810's own verification message
    std::int64_t balanceCents = 0;
    bool balanceCard = false; // a gift or balance card
    bool approved = false;    // approved by the host
    bool declinedByCard = false;
    bool cardRemoved = false;
    bool pinVerified = false;
    bool disclaimersWanted = true;
    bool visa = false;
    bool mastercard = false;
    std::vector<std::string> signatureBlock;
};

class MonerisSlipSource {
public:
    virtual ~MonerisSlipSource() = default;
    // Either of the two pinpad kind tests.
    virtual bool PrintsSlip() const = 0;
    // The receipt test: the header message line is printed.
    virtual bool PrintsHostMessage() const = 0;
    virtual MonerisResponse LastResponse() const = 0;
};

} // namespace reg
