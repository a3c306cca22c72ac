// What the tender step asks of the store features above it (register/app wires them): the
// pinpad naming of a pay type, the journal line of a pre-authorized tender, the receipt panel
// entry of a credit note, the detail line's amount, the Moneris pinpad's last replies and the
// post-transaction flags. The neutral host answers as a register without those features.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace reg {

class RegisterContext;

class TenderFeatures {
public:
    virtual ~TenderFeatures() = default;

    // The pay type's pinpad card type (1..12) in the store's card-type table; 0 when the pay
    // type is not mapped (neutral: 0).
    virtual int PinpadCardType(RegisterContext& context, int pay_type);
    // The name the semi-integrated terminal gives the pay type (neutral: the tender's name).
    virtual std::string PinpadPayTypeName(RegisterContext& context, int pay_type);
    // A line written to the journal file (neutral: logged as not available).
    virtual void WriteJournalLine(RegisterContext& context, std::string_view line);
    // An entry of the receipt panel list (neutral: nothing).
    virtual void AddReceiptPanelEntry(RegisterContext& context, std::string_view text);
    // The caption and the amount ("%.2f") in the detail line (neutral: nothing).
    virtual void ShowAmountLine(RegisterContext& context, std::string_view caption, double amount);
    // Clears the Moneris pinpad's last request and replies (neutral: nothing).
    virtual void ClearPinpadResponses(RegisterContext& context);
    // The post-transaction flags of the store features (neutral: nothing).
    virtual void ProcesPostTransFlags(RegisterContext& context);
    // TForm1::PrintCardSlipCopy: the receipt header and the card slip of the current tender as
    // copy `copy` on the receipt printer, then on the second printer when one is set
    // (neutral: logged as not available).
    virtual void PrintCardSlipCopy(RegisterContext& context, int copy, bool flag);

    // The card tenders' card reader, pinpad, gift-card host and receipt (card_tenders.cpp,
    // gift_card_tenders.cpp).
    // TForm1::ReadMagCard: the last swipe read for the pay type (0: any), its account number
    // and expiry put into the sale's card fields; the pay type found, 0 when none (neutral:
    // logged as not available, 0).
    virtual int ReadMagCard(RegisterContext& context, int pay_type);
    // The card number read through the Mercury pinpad; empty when none (neutral: the sale
    // host's Mercury card read).
    virtual std::string ReadMercuryCard(RegisterContext& context);
    // The gift-card host's value put on a card and value taken off it, the amount the host took
    // written to redeemed; 1 done, -1 not done (neutral: register/cards' TForm3 operations).
    virtual int CardValueOperation(RegisterContext& context, const std::string* card, const std::string& kind,
                                   double amount);
    virtual int CardRedeemOperation(RegisterContext& context, const std::string* card, double& redeemed,
                                    const std::string& kind, double amount);
    // Text lines printed on the receipt (neutral: logged as not available).
    virtual void PrintTextLines(RegisterContext& context, const std::vector<std::string>& lines);
};

// The installed host, or the neutral one.
TenderFeatures& tender_features(RegisterContext& context);

} // namespace reg
