// The quantity, discount, tax and entry-line keys: MULTIPLY (1), LINE_DISCOUNT (2),
// SUBTOTAL_DISCOUNT (3), PLU (9), TAX1_SHIFT to SUBTAX2_SHIFT (23 to 26), COUPON_1 and
// COUPON_2 (27, 28), PRINT_VALIDATION (33), REFUND (34), DOUBLE_ZERO (43) and ENQUIRY (44).
// They prepare or change the sale from the entry line; the discount, tax-line, coupon,
// validation and inquiry operations themselves are reached through KeysHost.
#pragma once

namespace reg {

class RegisterContext;
struct FunctionCall;

// The largest quantity MULTIPLY takes.
inline constexpr double kMultiplyLimit = 999999.0;

void MultiplyKey(RegisterContext& context, FunctionCall& call);
void DiscountKey(RegisterContext& context, FunctionCall& call); // 2 and 3
void PluKey(RegisterContext& context, FunctionCall& call);
void TaxShiftKey(RegisterContext& context, FunctionCall& call); // 23 to 26
void CouponKey(RegisterContext& context, FunctionCall& call);   // 27 and 28
void PrintValidationKey(RegisterContext& context, FunctionCall& call);
void RefundKey(RegisterContext& context, FunctionCall& call);
void DoubleZeroKey(RegisterContext& context, FunctionCall& call);
void EnquiryKey(RegisterContext& context, FunctionCall& call);

} // namespace reg
