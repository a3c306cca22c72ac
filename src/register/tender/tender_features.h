// What the tender step asks of the store features above it (register/app wires them): the
// pinpad naming of a pay type, the journal line of a pre-authorized tender, the receipt panel
// entry of a credit note, the detail line's amount, the Moneris pinpad's last replies and the
// post-transaction flags. The neutral host answers as a register without those features.
#pragma once

#include <string>
#include <string_view>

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
};

// The installed host, or the neutral one.
TenderFeatures& tender_features(RegisterContext& context);

} // namespace reg
