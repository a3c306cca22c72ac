// The display texts of the receipt header and line fields: money and percentages, the source,
// store numbers with their names, ship and delivery dates, and the receipt page's layout by
// the receipt's status (which line columns, which are editable, which commands show).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/time/datetime.h"
#include "receivedesk/app/receive_options.h"

namespace platform::data {
class DataSet;
class Field;
} // namespace platform::data

namespace receivedesk {

class TL_XferLangtype;

// A field by its name, a trailing "_" also found spelled "#" (null when the table lacks it).
platform::data::Field* FindLayoutField(const platform::data::DataSet& table, std::string_view name);
// A field's value (found as FindLayoutField finds it) where the table has the field and it is
// not null: the trimmed text, the number, the whole number, the flag; else empty, 0, false.
std::string LayoutText(const platform::data::DataSet& table, std::string_view name);
double LayoutNumber(const platform::data::DataSet& table, std::string_view name);
int LayoutInteger(const platform::data::DataSet& table, std::string_view name);
bool LayoutFlag(const platform::data::DataSet& table, std::string_view name);

// Two decimals ("0.00"), rounded half away from zero.
std::string DollarText(double value);
// One decimal ("0.0"), rounded half away from zero.
std::string PercentageText(double value);
// 1: head office, else store; the receiving language's text when it has one.
std::string SourceText(int source, const TL_XferLangtype* language);
// Empty for 0 or null; "<n> - <name>" when the store is named; the number alone otherwise.
// The look-up answers the name of a store in STORES.DBF, or nothing when it is not there.
using StoreNameLookup = std::function<std::optional<std::string>(int store)>;
std::string StoreText(bool is_null, int store, const StoreNameLookup& lookup);
// Empty for null or day 0; else "mm/dd/yyyy".
std::string ShipDateText(bool is_null, platform::TDateTime date);
// "<code> - <name>".
std::string CodeNameText(const std::string& code, const std::string& name);

// One line-grid column of a layout.
struct LayoutColumn {
    std::string field;
    bool read_only = true;
    int width = 0; // characters; 0: the field's width
};

// The receipt page as laid out for a receipt.
struct DetailLayout {
    std::vector<LayoutColumn> columns;
    // Captions (English, before translation) of the quantity fields, by field name.
    std::vector<std::pair<std::string, std::string>> captions;
    // The fields the line set-text handler is bound to.
    std::vector<std::string> set_text_fields;
    bool open = false; // states 0 and 4: posting, entry and import available
    // Only the standard layout changes the "Close Receipt" entry and the invoice box.
    bool standard = true;
};

struct LayoutInputs {
    int status = 0;
    bool style_layout = false;
    bool casavel = false;
    const ReceiveOptions* options = nullptr;
    // Whether the working line table has a field (reason, approve, ordernum).
    std::function<bool(const std::string&)> has_field;
};

// The standard layout or, with style_layout, the style layout.
DetailLayout PlanDetailLayout(const LayoutInputs& inputs);

// The line grid columns drawn bold: unp_rcpt or ship_qty by UseShipQty, unit_cost or
// actualcost by USE_ACTUAL_COST, disc_perc and tot_cost always (names without regard to case).
bool BoldLineColumn(const std::string& field, const ReceiveOptions& options);

} // namespace receivedesk
