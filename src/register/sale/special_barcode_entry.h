// The item entry's prescription and lottery barcodes: the scanned code read through the
// register's readers (register/core/special_barcodes.h), the item the line sells and its price.
#pragma once

#include <string>
#include <string_view>

namespace reg {

class RegisterContext;

// TForm1::ParsePrescriptionBarcode: clears the context's prescription mark and the reader;
// 0 without a reader, for a code that is not a prescription barcode, or on re-entry (a line
// of an existing sale entered again). Otherwise parses it (a conversion error of the cents
// reaches the caller), sets PrescriptionLine and PrescriptionNumber, puts the amount in
// `amount` and answers 1.
int ParsePrescriptionBarcode(RegisterContext& context, std::string_view code, bool reentry, double& amount);
// The store's prescription_product_code, trimmed as item codes are (normalize_code).
std::string PrescriptionProductCode(RegisterContext& context);

// TForm1::ParseLotteryBarcode: clears the reader; 0 without a reader, for a code that is not a
// lottery barcode, or on re-entry. Otherwise parses it and answers 1 with the item's code
// trimmed as item codes are (normalize_code) and the amount (negative for a payout).
int ParseLotteryBarcode(RegisterContext& context, std::string_view code, bool reentry, std::string& item_code,
                        double& amount);

} // namespace reg
