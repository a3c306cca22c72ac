/*
 * Gives the receipt screens their display strings and null-tolerant field reads, and plans the
 * columns of the receipt page's line grid. The readers share one field look-up, so they accept the
 * same spellings and treat a missing field like a null one. The layout plan is built step by step
 * in a small helper and returned as plain data; it touches no grid, and it asks about table fields
 * through a callback.
 */
#include "receivedesk/app/receipt_texts.h"

#include "platform/data/dataset.h"
#include "platform/text/format.h"
#include "platform/text/strings.h"
#include "receivedesk/data/xfer_lang.h"

namespace receivedesk {

platform::data::Field* FindLayoutField(const platform::data::DataSet& table, std::string_view name) {
    // The name as given wins; only then is the other spelling tried, so "STORE_" can also find
    // "STORE#". A name without a trailing "_" is looked up again unchanged and ends in null.
    if (platform::data::Field* f = table.FindField(name)) return f;
    std::string other(name);
    if (!other.empty() && other.back() == '_') other.back() = '#';
    return table.FindField(other);
}

std::string LayoutText(const platform::data::DataSet& table, std::string_view name) {
    platform::data::Field* field = FindLayoutField(table, name);
    // A missing field, a null and a blank text give the same empty answer, so a caller that must
    // tell them apart needs FindLayoutField.
    return field && !field->IsNull() ? platform::trim(field->AsString()) : std::string();
}

double LayoutNumber(const platform::data::DataSet& table, std::string_view name) {
    platform::data::Field* field = FindLayoutField(table, name);
    return field && !field->IsNull() ? field->AsFloat() : 0.0;
}

int LayoutInteger(const platform::data::DataSet& table, std::string_view name) {
    platform::data::Field* field = FindLayoutField(table, name);
    return field && !field->IsNull() ? static_cast<int>(field->AsInteger()) : 0;
}

bool LayoutFlag(const platform::data::DataSet& table, std::string_view name) {
    platform::data::Field* field = FindLayoutField(table, name);
    return field && !field->IsNull() && field->AsBoolean();
}

std::string DollarText(double value) {
    return platform::format_bo("%.2f", {value});
}

std::string PercentageText(double value) {
    return platform::format_bo("%.1f", {value});
}

std::string SourceText(int source, const TL_XferLangtype* language) {
    // Any source but 1, 0 included, reads as a store. A null language record and an empty text in
    // it both lead to the English word.
    if (source == 1) {
        const std::string text = language ? language->SourceHeadOfficeText() : std::string();
        return text.empty() ? "Head Office" : text;
    }
    const std::string text = language ? language->SourceStoreText() : std::string();
    return text.empty() ? "Store" : text;
}

std::string StoreText(bool is_null, int store, const StoreNameLookup& lookup) {
    if (is_null || store == 0) return {};
    const std::string number = std::to_string(store);
    // The look-up itself may be unset, and calling an empty std::function would throw, so it is
    // tested first. Store 12 shows as "12 - Main" when named and as "12" when not.
    const std::optional<std::string> name = lookup ? lookup(store) : std::nullopt;
    return name ? CodeNameText(number, *name) : number;
}

std::string ShipDateText(bool is_null, platform::TDateTime date) {
    if (is_null || date == 0) return {};
    return platform::format_date_time("mm/dd/yyyy", date);
}

std::string CodeNameText(const std::string& code, const std::string& name) {
    return code + " - " + name;
}

namespace {

class Planner {
public:
    // Keeps references and dereferences the options pointer, so the inputs must outlive the
    // planner and their options must be set.
    explicit Planner(const LayoutInputs& inputs) : in_(inputs), options_(*inputs.options) {}

    void add(const char* field, bool read_only = true) { layout.columns.push_back({field, read_only}); }
    // The order of the add calls is the order of the grid's columns; a column switched off in the
    // options leaves no gap.
    void add_if(LineColumn column, bool read_only = true) {
        if (options_.Visible(column)) add(LineColumnOf(column).field, read_only);
    }
    // An unset callback counts as a table without the field.
    bool has(const char* field) const { return in_.has_field && in_.has_field(field); }

    const LayoutInputs& in_;
    const ReceiveOptions& options_;
    DetailLayout layout;
};

} // namespace

DetailLayout PlanDetailLayout(const LayoutInputs& inputs) {
    static const ReceiveOptions defaults;
    // Works on a copy so the default options can be filled in without changing the caller's
    // inputs. The defaults are static, and the planner refers to this copy, not to the parameter.
    LayoutInputs given = inputs;
    if (!given.options) given.options = &defaults;
    Planner p(given);
    const int status = inputs.status;
    const bool open = status == 0 || status == 4;
    const bool posted = status == 1;
    p.layout.open = open;
    p.layout.standard = !inputs.style_layout;
    // These are references into the result, so the assignments below write straight into the
    // layout that is returned.
    auto& captions = p.layout.captions;
    auto& set_text = p.layout.set_text_fields;
    if (open) {
        captions = {{"UNP_RCPT", "Qty"}, {"XFER_QTY", "Qty"}, {"RECEIVED", "Received Qty"}};
        set_text = {"UNP_RCPT", "UNIT_COST", "XFER_QTY"};
    }

    if (inputs.style_layout) {
        p.add_if(LineColumn::Style);
        p.add_if(LineColumn::Size);
        p.add_if(LineColumn::Colour);
        p.add("CODE");
        p.add("DESC");
        for (const LineColumn column : {LineColumn::Desc2, LineColumn::Dept, LineColumn::Vendor,
                                        LineColumn::UnitPrice, LineColumn::TotPrice, LineColumn::TotCost})
            p.add_if(column);
        p.add_if(LineColumn::AltCode);
        p.add_if(LineColumn::UnitCost);
        if (open) {
            p.add("UNP_RCPT", false);
        } else {
            p.add("RECEIVED");
            captions = {{"XFER_QTY", "Qty"}, {"RECEIVED", "Received Qty"}};
            set_text = {"XFER_QTY", "UNIT_COST"};
        }
        return p.layout;
    }

    p.add("CODE");
    p.add_if(LineColumn::Vendor);
    p.add_if(LineColumn::AltCode);
    p.add_if(LineColumn::Size);
    p.add("DESC");
    p.add_if(LineColumn::Desc2);
    p.add_if(LineColumn::Dept);
    // The standard layout lets the unit cost be edited while the receipt is open; the style layout
    // adds it read-only in every state.
    p.add_if(LineColumn::UnitCost, !open);
    if (open) {
        p.add("UNP_RCPT", false);
    } else {
        p.add("RECEIVED");
        if (posted) {
            captions = {{"UNP_RCPT", "Qty"}, {"XFER_QTY", "Qty"}};
            set_text = {"UNP_RCPT", "UNIT_COST", "XFER_QTY"};
        } else {
            captions = {{"XFER_QTY", "Qty"}};
            set_text = {"XFER_QTY", "UNIT_COST"};
        }
    }
    if (p.options_.use_ship_qty) p.add("Ship_Qty");
    for (const LineColumn column :
         {LineColumn::Style, LineColumn::Colour, LineColumn::UnitPrice, LineColumn::TotPrice,
          LineColumn::DiscPerc, LineColumn::ActualCost, LineColumn::TotCost})
        p.add_if(column);
    if (p.has("reason")) {
        p.add("reason", false);
        // back() is the column just added, so the width has to be set before another column
        // follows.
        p.layout.columns.back().width = 60;
    }
    if (inputs.casavel) {
        p.add("approve");
        p.add("ordernum");
    }
    return p.layout;
}

bool BoldLineColumn(const std::string& field, const ReceiveOptions& options) {
    const std::string name = platform::lower_cp1252(field);
    if (name == "disc_perc" || name == "tot_cost") return true;
    // One column of each pair is bold: with use_ship_qty on, ship_qty is and unp_rcpt is not.
    if (name == (options.use_ship_qty ? "ship_qty" : "unp_rcpt")) return true;
    return name == (options.use_actual_cost ? "actualcost" : "unit_cost");
}

} // namespace receivedesk
