// The arithmetic of the reorder suggestions, apart from the tables: the roundings, the stock
// test that makes an item a candidate and the quantities of the computed report columns.
//
// Roundings: amounts to cents with bo::RoundToCents (halves away from zero); to a whole number
// to the nearest, halves to the even number; the integer remainder keeps the dividend's sign.
#pragma once

#include <cstdint>

namespace orderdesk {

// The nearest whole number, halves to the even one (2.5 gives 2, 3.5 gives 4); values beyond
// the 64-bit range and NaN give 0.
std::int64_t RoundToWhole(double x);

// The quantity rounded to a whole number modulo the multiple rounded to a whole number, with
// the sign of the quantity; 0 when the multiple rounds to 0.
std::int64_t RoundedRemainderOf(double quantity, double multiple);

// Rounded up: the whole part, plus 1 when the fraction rounds to more than zero cents.
double RoundedUpCount(double x);

// What the stock test of one item reads.
struct StockCheck {
    double level = 0;            // target level L
    double on_hand = 0;          // the store row's or the item's OH_QTY
    bool on_hand_empty = false;  // that OH_QTY is empty
    double committed = 0;        // C: allocated (unless ignored) less on order
    bool ignore_on_hand = false; // the "Ignore OH Qty" option
};
// A candidate when what is available (on hand less committed, to cents) is below the level
// (to cents) and the level is above 0; otherwise only when on-hand quantities do not count
// (ignored or empty), nothing is committed and the level is above 0.
bool PassesStockTest(const StockCheck& check);
// The hand-held method: a candidate when the level rounded to cents is above 0.
bool PassesHandHeldTest(double level);

// What "(QTY)" reads of one working row.
struct QuantityRow {
    double level = 0;           // REORD_LVL
    double multiple = 0;        // REORD_QTY
    bool multiple_empty = true; // REORD_QTY is empty
    double on_hand = 0;         // OH_QTY
    double committed = 0;       // ALLOC_QTY
};
// The suggested quantity. Hand-held: the level to cents, raised to the next multiple when the
// remainder is not 0 and the multiple does not round to zero cents. Other methods: the
// shortfall (level less what is available, each to cents) when the multiple is empty; raised
// to the next multiple when the multiple is above zero cents; else 0.
double SuggestedQuantity(const QuantityRow& row, bool hand_held);

// Cases of a quantity: rounded up quantity / units, or 0 without units above 0.
double CasesOfQuantity(double quantity, double units, bool units_present);

// The value of a quantity ordered in cases: 0 without a case cost; else the case cost times
// the quantity's cases rounded up, in units of O_UNITS rounded to a whole number (1 for 0).
double CaseValue(double quantity, double case_cost, double units);

} // namespace orderdesk
