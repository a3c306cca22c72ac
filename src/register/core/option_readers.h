// The main form's option readers as free functions over the register context, by the names the
// main form forwards to. Each opens tillpoint.INI of the working directory, reads its section's
// keys by the rows of the option tables (register_options.h) and closes it again.
//
// The readers of construction and creation store into context.Options (and what follows from
// it); the readers called on use return the value as the file says it now. A whole-number
// option that does not convert gives 0, and one line naming the section, key and value goes to
// the diagnostic log as soon as its switch is on.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace reg {

class RegisterContext;

// Reads the rows of the option tables of `section` whose key is one of `keys` into
// context.Options with one reader (the named readers below and elsewhere are made of it).
void ReadOptionRows(RegisterContext& context, std::string_view section,
                    std::initializer_list<std::string_view> keys);

// ---- Read while the main form is built ----
void ReadReceiptPrinterOptions(RegisterContext& context); // receipt_printer casual_init
void ReadRemotePrinterOptions(RegisterContext& context);  // remote_printer directive
void ReadAllowPinpadAbort(RegisterContext& context);
void ReadRemotePrinterMemo(RegisterContext& context);
void ReadRemotePrinterColor(RegisterContext& context);
// Reads and answers [ON_ACCOUNT] SECONDARY_PRINTER (yes only, trimmed; on when missing).
bool OnAccountSecondaryPrinter(RegisterContext& context);
// [ON_HOLD] DELETE_ON_HOLD; "/doh" on the command line keeps it on whatever the file says.
void ReadDeleteOnHold(RegisterContext& context);
void ReadSupportPromos(RegisterContext& context);
void ReadSupportLottery(RegisterContext& context);
// [CASHBACK_HANDLING] CODE and [SURCHARGE_HANDLING] CODE replace the loaded store record's codes
// in memory, also when empty. Called at every load of the store record.
void ReadCashbackProductCode(RegisterContext& context);
void ReadSurchargeProductCode(RegisterContext& context);

// ---- Read by the creation event ----
void ReadPanelReceiptOptions(RegisterContext& context); // TPanelReceiptOptions::Read
void ReadEmailOptions(RegisterContext& context);        // TEmailOptions::Read
void ReadGivexOptions(RegisterContext& context);        // TGivexOptions::Read
void ReadPaidOutOptions(RegisterContext& context);
void ReadPrintDirect(RegisterContext& context);
void ReadAuthAbortButton(RegisterContext& context);
void ReadFlexibleChitPrinting(RegisterContext& context);
void ReadExtraLinefeeds(RegisterContext& context);
void ReadReceiptCurrency(RegisterContext& context);
void ReadDefaultClerk(RegisterContext& context);
void ReadCashRounding(RegisterContext& context);
// Also clears LastLabelBatch.
void ReadLabelBatchPriceAdjust(RegisterContext& context);
void ReadMultipleEffectiveDates(RegisterContext& context);
void ReadFloatInOptions(RegisterContext& context);
void ReadFloatOutOptions(RegisterContext& context);
void ReadShowSubtotal(RegisterContext& context);
void ReadShowTax1(RegisterContext& context);
void ReadShowTax2(RegisterContext& context);

// ---- Read on use ----
// [WEBPORTAL] DESTINATION: the directory a receipt printed to a file is moved into.
std::string WebPortalDestination(RegisterContext& context);
// [SPECIAL_PRICING] RespectZero: a zero regular-level price stays zero.
bool RespectZeroSpecialPrice(RegisterContext& context);
// [PAID_OUT] CaptionTender: the caption before a paid-out receipt's tender amount.
std::string PaidOutTenderCaption(RegisterContext& context);
// [BARCODE_RULES] advanced_ean13_handling (lower-cased, trimmed, bool rule).
bool ReadAdvancedEan13HandlingOption(RegisterContext& context);
// [scale] RelaxPriceCheckDigit and WeightBarcode (trimmed, bool rule), receiptformat
// ("stp-6"), region (contains "weightsandmeasurecanada").
bool ScaleRelaxPriceCheckDigit(RegisterContext& context);
bool ScaleWeightBarcode(RegisterContext& context);
bool ScaleReceiptFormatStp6(RegisterContext& context);
bool ScaleRegionCanada(RegisterContext& context);

// The ITC stored-value tenders of section "vivevuvazi": for each key "tender<n>" (any case,
// longer than "tender"), in the order of the file, the number n and the value up to its first
// comma.
struct ItcTenderList {
    std::vector<std::string> numbers;
    std::vector<std::string> names;
};
ItcTenderList ListItcTenders(RegisterContext& context);
// The part after the first comma of "tender<number>" (empty when there is none).
std::string ItcTenderFlag(RegisterContext& context, std::string_view number);
// TForm1::IsItcTender: the media code text of pay type n, the value of "tender<n>" up to its
// first comma; empty when the key is missing (the pay type is no ITC tender).
std::string IsItcTender(RegisterContext& context, int pay_type);

} // namespace reg
