// The points of the open sale: the member points of the sale's customer (earned, used, and the
// balance before and after), the clerk points of the signed-in clerk, and the giving away of
// the items that may be taken with points. CalcMemberPoints and CalcClerkPoints (declared in
// subtotal_hooks.h) run at the end of every subtotal; the member points land in
// Sale.memberPoints, the clerk points base and clerk points in Sale.pointsEligible and
// Sale.pointsAwarded.
#pragma once

#include "register/sale/subtotal_hooks.h"

namespace reg {

class RegisterContext;

// Every line flagged as redeemable for points that is neither void nor overridden is selected
// in the receipt list and its price overridden to 0.0 (option 5); when any line changed, the
// subtotal and the totals are redrawn once. Answers 0.
int RedeemPointsItems(RegisterContext& context);

// The threshold rule of both kinds of points: with t not 0, a base below |t| becomes 0, any
// other base becomes the whole multiples of |t| it holds (rounded to cents), or |t| itself
// when t is negative.
double ApplyPointsThreshold(double base, double threshold);

// Start-up: the clerk points come from the POINTS table when its layout POINTS.DEF is in the
// data directory (context.PointsTableInUse).
void DetectPointsTable(RegisterContext& context);

} // namespace reg
