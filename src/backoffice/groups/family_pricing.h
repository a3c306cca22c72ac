// "Apply Pricing To All Items": the family's pricing type and the values that type uses
// copied onto every member item (each record of PLU.DBF whose FAMILY is the family's code),
// each changed item posted and announced: in head-office mode by its TERMHIST.DBF row
// "183,1" marked "$", otherwise by one item change line 183/2 that goes to RECEIPTS.DAT (with
// updateho_plu) and always to every terminal's change feed.
//
// What each type compares and copies (every type copies TYPE, PRICE, COST, SALE_PRICE,
// SALE_SDATE and SALE_EDATE, and compares TYPE and PRICE):
//   0, 5  GMP
//   1     GROUP
//   2     BASE_QTY, BASE_PRICE, UNIT_PRICE
//   3, 4  the steps STEP_QTY00..09, STEP_PRI00..09 are copied; the item is always rewritten
//   6     ENFORCED, TARE_TYPE, TARE_TABLE, PRICE100 (PRICE100 is compared too, so a change of
//         it alone reaches the items)
// An empty family value is written as an empty item field, and an empty item value compares
// equal to it. Numbers and dates compare as numbers, TARE_TYPE and TARE_TABLE as texts,
// ENFORCED and PRICE100 as logical values.
//
// The item change line: "183", "2", CODE, "1" + the type's change-line digit, then by type
// "5" PRICE, "6" COST, "8" GROUP, "9" BASE_QTY, "A" BASE_PRICE, "B" UNIT_PRICE, "C1".."CA"
// the step quantities, "D1".."DA" the step prices, "I" ENFORCED ("1"/"0"), "J" TARE_TYPE,
// "K" TARE_TABLE. Numbers are rounded to 3 decimals and written in general format, a zero
// left out; texts as they stand, an empty one left out.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace platform::data {
class DataSet;
class Field;
}
namespace shared {
class FeedRecord;
struct SetupContext;
}

namespace bo {

class TOrvantaTable;
class TUpdatesTablefields;

// The fields a pricing type compares (besides TYPE and PRICE) and copies (besides TYPE and
// PRICE); empty compared set for the two stepwise types, which always rewrite.
struct FamilyPricingFields {
    bool always_rewrite = false;
    std::vector<std::string> compared;
    std::vector<std::string> copied;
};
FamilyPricingFields FamilyPricingFieldsOf(int type);

// The family's price as the items get it: its fixed two-decimal text read back and rounded
// to four decimals; nothing when the text cannot be read back.
std::optional<double> FamilyNewPrice(const platform::data::Field& price);

// The family's TYPE as a whole number (an empty or unreadable value counts as 0).
int FamilyPricingType(const platform::data::DataSet& family);

// The change line of the posted item under pricing type `type` (0 to 6).
shared::FeedRecord FamilyItemChangeLine(const platform::data::DataSet& item, int type);

// Whether the item already has the family's pricing (never under types 3 and 4).
bool FamilyPricingMatches(const platform::data::DataSet& family, const platform::data::DataSet& item, int type,
                          double new_price);

// Writes the family's pricing into the item (in edit state).
void CopyFamilyPricing(const platform::data::DataSet& family, platform::data::DataSet& item, int type,
                       double new_price);

struct FamilyPricingResult {
    std::vector<std::string> changed;  // item codes rewritten, in order
    std::vector<std::string> missed;   // change records that could not be written, one text each
};

// The walk over the family's items: `items` is the form's handle on PLU.DBF (open), put on
// index FAMILY and ranged on the family's code for the run; its index and range are put
// back afterwards, also when an item fails. An item that cannot be edited or posted raises
// its error (items done before keep their values and records). `pump` runs after each item.
class FamilyPricingApply {
public:
    FamilyPricingApply(const shared::SetupContext& setup, TUpdatesTablefields& updates, bool updateho_plu)
        : setup_(setup), updates_(updates), updateho_plu_(updateho_plu) {}

    FamilyPricingResult Run(const platform::data::DataSet& family, TOrvantaTable& items, double new_price,
                            const std::function<void()>& pump = {});

private:
    void announce(const platform::data::DataSet& item, int type, FamilyPricingResult& result);

    const shared::SetupContext& setup_;
    TUpdatesTablefields& updates_;
    bool updateho_plu_;
};

} // namespace bo
