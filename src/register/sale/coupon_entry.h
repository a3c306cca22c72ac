// Coupons: a line of its own (kind 6 for the first coupon key, 8 for the second) that takes an
// amount off the sale. With coupon validation on, the clerk enters or scans a coupon code that
// the store's coupon table (COUPON, with its linked items in COUPDETS) must accept: expiry,
// subtotal minimum, a per-sale limit and linked items in the sale; the table gives the amount
// (fixed, or a percentage of the subtotal or of the selected line).
#pragma once

#include <string_view>

namespace reg {

class RegisterContext;

// The coupon functions (kCouponFunctionFirst and kCouponFunctionSecond of line_edit.h) and the
// line kinds they add.
inline constexpr int kCouponLineKind1 = 6;
inline constexpr int kCouponLineKind2 = 8;
// The longest scanned coupon code kept.
inline constexpr std::size_t kCouponCodeChars = 16;
// Language text of the coupon amount prompt.
inline constexpr int kCouponAmountText = 2511;

// The coupon entry of function 27 or 28 with an amount text (empty: asked for). reverse and
// reverse2 (refund mode, void mode) make the line positive. The amount may not pass the
// subtotal (in absolute value) nor the function limit. The validation refuses with the message
// table's warnings "117" unknown, "118" expired, "124" minimum not reached (prompting again),
// "120" per-sale limit, "119" no linked item, "121" linked-item limit (returning). The line's
// description is the validated coupon's own, or the store's description of the coupon kind
// (coupon1_desc, coupon2_desc) for a manual coupon and for a table coupon without one. 0 when
// a coupon line was added, -1 otherwise.
int CouponEntry(RegisterContext& context, std::string_view amount_text, int function, bool reverse,
                bool reverse2);

} // namespace reg
