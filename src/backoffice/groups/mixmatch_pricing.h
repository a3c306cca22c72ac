// The rules of a mix-and-match group that do not need its window: the change-feed line that
// carries a group to the registers, and the stepwise price calculator.
//
// Feed line (record 107, sub-code 20), fields separated by 0xBA:
//   split pricing (TYPE 0):    107 20 1 CODE BASE_QTY BASE_PRICE*100 UNIT_PRICE*100 METHOD
//   stepwise (TYPE 1 tiered, 2 global): 107 20 2|3 CODE, then for levels 1 to 10 the pair
//                              STEP_QTYnn, STEP_PRInn*100
// Whole numbers in decimal, rounded to the nearest whole number with halves to even; an empty
// number counts as 0; METHOD is 1 only when it holds exactly 1, any other value gives 0.
#pragma once

#include <optional>
#include <string>

namespace platform::data {
class DataSet;
}
namespace shared {
class FeedRecord;
}

namespace bo {

// The pricing kinds of TYPE and the methods of the calculator (CALC_TYPE).
enum MixMatchKind : int { kMixSplit = 0, kMixTiered = 1, kMixGlobal = 2 };
enum MixCalcMethod : int { kMixCalcNone = 0, kMixCalcMarkdown = 1, kMixCalcMarkup = 2, kMixCalcMargin = 3 };

// The whole number nearest to x, halves to even ("12" for 12.5, "38" for 37.5), as text.
std::string MixWholeText(double x);

// The line of the group in `record` for the pricing kind shown (kMixSplit .. kMixGlobal);
// nothing for any other kind. The key is CODE as text (trimmed).
std::optional<shared::FeedRecord> MixMatchFeedRecord(int kind, platform::data::DataSet& record);

// The line of a deleted group: "107" "20" "1" CODE "X" "0" "0" (the register deletes the group
// on the X; the zeros fill the split-pricing line's length).
shared::FeedRecord MixMatchDeletionRecord(const std::string& code);

// The calculator's price of one level: `rate_percent` is rounded to cents and divided by 100
// (r); markdown: PRICE - PRICE * r rounded to cents; markup: (1 + r) * COST rounded to cents;
// gross margin: 0 for r 0, COST for r 1, else COST / (1 - r) unrounded. Nothing for the
// method "N/A" or an unknown one, or when the result is not a finite number.
std::optional<double> MixCalculatedPrice(int method, double rate_percent, double price, double cost);

} // namespace bo
