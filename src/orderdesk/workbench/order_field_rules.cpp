/*
 * Reacts to edits of an order's header and lines, and keeps costs, taxes, freight and totals in
 * step with them. The Bind methods hang handlers on table fields; BindWorkingLines and
 * BindSavedLines do nothing while their table is inactive, so it has to be active first. A typed
 * unit cost is stored on the working row, copied to the saved lines of the same code, then run
 * through RecalcOrderedSide and RecalcReceivedSide, which update the row and the header amounts
 * that make up ORDER_TTL. Freight goes the other way: DistributeFreight splits the header amount
 * over the saved lines. The methods share the cursors of the three tables in t_, so scans bookmark
 * the position and put it back, except where a search succeeds.
 */
#include "orderdesk/workbench/order_field_rules.h"

#include <cmath>
#include <exception>
#include <vector>

#include "orderdesk/workbench/order_costing.h"
#include "orderdesk/workbench/working_rows.h"
#include "platform/data/field.h"
#include "platform/data/table.h"
#include "platform/native/sounds.h"
#include "platform/text/format.h"
#include "platform/text/strings.h"
#include "platform/ui/keys.h"
#include "platform/ui/ui_service.h"
#include "shared/settings/sys_text.h"
#include "shared/tables/rounding.h"

namespace orderdesk {

namespace pd = platform::data;
using namespace working_fields;
using bo::RoundToCents;

namespace {
std::string money(double x) {
    // Negative zero compares equal to 0 and is replaced by 0.0, so its sign does not reach the
    // text.
    return platform::format_bo("%.2f", {x == 0 ? 0.0 : x});
}
bool near_zero(double x) {
    // Both bounds are exclusive: 0.009 counts as zero, 0.01 does not.
    return x > -0.01 && x < 0.01;
}
std::string not_a_number_message(const std::string& text) {
    return platform::trim(text) + " is not a number: use a point for decimals";
}
// The tax code of a line as the tax table keys it ("3", not "3.0").
std::string tax_code_key(const pd::DataSet& line) {
    const std::string text = platform::trim(wr_text(line, "TAX_CODE"));
    // The fallback of -1 fails the n >= 0 test, so a code that is no number keeps its own text, as
    // does a fractional one such as "3.5". The 1e6 limit keeps the cast to int in range. An empty
    // code ends as "0" whether it parses as 0 or falls back.
    const double n = shared::StrToFloatDef(text, -1);
    if (n >= 0 && n == std::floor(n) && n < 1e6) return std::to_string(static_cast<int>(n));
    return text.empty() ? "0" : text;
}
} // namespace

bool PlainNumberText(const std::string& text) {
    std::size_t at = 0;
    // Only leading blanks are skipped; a blank after the digits, as in "12 ", is refused by the
    // loop below.
    while (at < text.size() && text[at] == ' ')
        ++at;
    for (; at < text.size(); ++at) {
        const char c = text[at];
        if (!((c >= '0' && c <= '9') || c == '-' || c == '.')) return false;
    }
    // The character test alone would let "1-2" through, so the parser decides. NaN as the fallback
    // cannot be confused with a number typed with these characters, which 0 or -1 could.
    return !std::isnan(shared::StrToFloatDef(text, std::nan("")));
}

std::string MoneyOrEmpty(double value) {
    return near_zero(value) ? std::string() : money(value);
}

// ---- header ----

double OrderFieldRules::header_num(const char* name) {
    return wr_num(t_.orders, name);
}
bool OrderFieldRules::header_flag(const char* name) {
    return wr_flag(t_.orders, name);
}
bool OrderFieldRules::header_has(const char* name) {
    return t_.orders.FindField(name) != nullptr;
}

void OrderFieldRules::set_header(const char* name, double value) {
    pd::Field* f = t_.orders.FindField(name);
    // A table without the column is left untouched and is not even put in edit.
    if (!f) return;
    if (!in_edit(t_.orders)) t_.orders.Edit();
    // The field may be read-only to the user, so the flag is lifted for this one write and put
    // back on both the normal and the error path. The record stays in edit; nothing here posts it.
    const bool read_only = f->ReadOnly();
    f->SetReadOnly(false);
    try {
        f->SetAsFloat(value);
    } catch (...) {
        f->SetReadOnly(read_only);
        throw;
    }
    f->SetReadOnly(read_only);
}

void OrderFieldRules::TablePOORDER_TTLChange() {
    pd::Field* total = t_.orders.FindField("ORDER_TTL");
    if (!total) return;
    // DISCOUNT is not a term of the sum. For example, 100 cost, 5 freight, 2 deposit and taxes of
    // 7 and 0 give 114.
    const double sum = header_num("TTL_COST") + header_num("FREIGHT") + header_num("TTL_BTLDEP") +
                       header_num("TAX01") + header_num("TAX02");
    if (!in_edit(t_.orders)) t_.orders.Edit();
    total->SetAsFloat(sum);
}

void OrderFieldRules::TablePOFREIGHTChange() {
    // With false, receipts not yet processed are not counted as received, and the shares follow
    // the ordered quantities.
    DistributeFreight(false);
    TablePOORDER_TTLChange();
}

void OrderFieldRules::TablePODISCOUNTSetText(pd::Field& field, const std::string& text) {
    if (!PlainNumberText(text)) {
        platform::ui::ui().warning("Warning", not_a_number_message(text));
        return;
    }
    // The column is looked up before its flag is read; without DISCTYPE the entry is handled as an
    // amount. In the percentage case no upper limit is applied here.
    if (header_has("DISCTYPE") && header_flag("DISCTYPE")) {
        field.SetAsString(text);
        return;
    }
    const double amount = shared::StrToFloatDef(text, 0);
    // The comparison is strict: against a gross base of 500, an entry of 600 is stored as 0 while
    // 500 is kept.
    if (amount > costing_.Totals().gross_base)
        field.SetAsFloat(0);
    else
        field.SetAsString(text);
}

std::string OrderFieldRules::TablePOFREIGHTGetText() {
    const double freight = header_num("FREIGHT");
    if (!near_zero(freight)) return money(freight);
    // With no freight on the header, the total worked out by the costing is shown instead. It is
    // for display only and is not written to FREIGHT. The callback is tested first because calling
    // an empty std::function throws.
    if (auto_freight_dist > 0 && order_screen_shown && order_screen_shown())
        return money(costing_.Totals().freight_total);
    return {};
}

void OrderFieldRules::BindHeader() {
    // The handlers capture this and are not removed here, so this object has to live as long as
    // the fields can call them.
    pd::Table& orders = t_.orders;
    for (const char* name : {"TTL_COST", "TTL_BTLDEP", "TAX01", "TAX02"})
        if (pd::Field* f = orders.FindField(name))
            f->OnChange = [this](pd::Field&) { TablePOORDER_TTLChange(); };
    if (pd::Field* f = orders.FindField("FREIGHT")) {
        f->OnChange = [this](pd::Field&) { TablePOFREIGHTChange(); };
        // An editor gets the stored value, so a freight total that is only computed for display
        // does not become the starting text of an entry.
        f->OnGetText = [this](pd::Field& field, std::string& text, bool display) {
            text = display ? TablePOFREIGHTGetText() : field.AsString();
        };
    }
    if (pd::Field* f = orders.FindField("DISCOUNT")) {
        f->OnChange = [this](pd::Field&) {
            TablePOORDER_TTLChange();
            // A new discount is shared out again over the lines.
            costing_.RetotalFromLines();
            costing_.LabelTTLCOSTChange();
        };
        f->OnSetText = [this](pd::Field& field, std::string_view text) {
            TablePODISCOUNTSetText(field, std::string(text));
        };
    }
    // A zero cost total shows as 0.00, while the amounts bound below go blank near zero.
    if (pd::Field* f = orders.FindField("TTL_COST"))
        f->OnGetText = [](pd::Field& field, std::string& text, bool display) {
            text = display ? money(field.AsFloat()) : field.AsString();
        };
    for (const char* name : {"DISCOUNT", "TTL_BTLDEP", "TAX01", "TAX02", "ORDER_TTL", "ORD_COST"})
        if (pd::Field* f = orders.FindField(name))
            f->OnGetText = [](pd::Field& field, std::string& text, bool display) {
                text = display ? MoneyOrEmpty(field.AsFloat()) : field.AsString();
            };
}

// ---- working lines ----

void OrderFieldRules::for_lines_of_code(const std::string& code,
                                        const std::function<void(pd::DataSet&)>& apply) {
    pd::Table& lines = t_.lines;
    if (!lines.Active()) return;
    const std::string ponum = wr_text(t_.orders, "PONUM");
    const pd::Bookmark back = lines.GetBookmark();
    // The matching lines are collected before any is changed, so a post that moves or reorders
    // records cannot make the scan skip a line or meet it twice.
    std::vector<pd::Bookmark> matches;
    for (lines.First(); !lines.Eof(); lines.Next())
        if (wr_text(lines, "PONUM") == ponum && wr_text(lines, "CODE") == code)
            matches.push_back(lines.GetBookmark());
    for (const pd::Bookmark& at : matches) {
        lines.GotoBookmark(at);
        lines.Edit();
        apply(lines);
        lines.Post();
    }
    // The caller's position is restored only while its bookmark is still valid.
    if (lines.BookmarkValid(back)) lines.GotoBookmark(back);
}

bool OrderFieldRules::TablePDetUNIT_COSTSetText(pd::DataSet& row, const std::string& text) {
    if (!PlainNumberText(text)) {
        platform::ui::ui().warning("Warning", not_a_number_message(text));
        return false;
    }
    double x = shared::StrToFloatDef(text, 0);
    const CostingOptions& o = costing_.options;
    const bool own = begin_edit(row);
    if (o.alt_currency) {
        // ALT_COST keeps the figure as typed, and all later steps use the converted one: 10 typed
        // at a rate of 1.25 goes on as 12.5. A rate of 0 means no conversion.
        wr_put_num(row, "ALT_COST", x);
        if (o.purch_exchange_rate != 0) x *= o.purch_exchange_rate;
    }
    // Without a POST_COST column cost changes are marked; with one, its flag decides.
    const bool mark_allowed = !header_has("POST_COST") || header_flag("POST_COST");
    bool marked = false;
    // Has to run before the new cost is written to the same field, otherwise old and new would be
    // equal and no change would be seen.
    const auto compare = [&](const char* name) {
        if (wr_num(row, name) != x && mark_allowed) {
            wr_put_flag(row, "COSTCHANGE", true);
            marked = true;
        }
    };
    const bool cases = wr_flag(row, "O_CASES");
    const double units = wr_num(row, "O_UNITS");
    // A unit count that rounds to 0.00 is treated as none, so the typed cost goes to both cost
    // fields and the division below never meets zero.
    const bool units_zero = RoundToCents(units) == 0;
    if (!cases) {
        compare("UNIT_COST");
        wr_put_num(row, "UNIT_COST", x);
    } else if (case_cost_shown && case_cost_shown()) {
        // The typed figure is the cost of one unit here: 2 typed with 12 units to the case gives
        // UNIT_COST 2 and O_COST 24.
        compare("UNIT_COST");
        wr_put_num(row, "UNIT_COST", x);
        wr_put_num(row, "O_COST", units_zero ? x : x * units);
    } else {
        // The typed figure is the cost of the whole case here: 24 typed with 12 units gives O_COST
        // 24 and UNIT_COST 2.
        compare("O_COST");
        wr_put_num(row, "O_COST", x);
        wr_put_num(row, "UNIT_COST", units_zero ? x : x / units);
    }
    // The actual cost is the new cost less the line's discount: the totals take it from there.
    wr_put_num(row, "ACTUALCOST", RoundToCents(costing_.LineActualUnitCost(row)));
    finish_edit(row, own);
    // Read back after the edit is finished, so the saved lines receive what the row really holds,
    // including any rounding done by its fields.
    const double unit_cost = wr_num(row, "UNIT_COST"), case_cost = wr_num(row, "O_COST");
    const double alt_cost = wr_num(row, "ALT_COST"), actual_cost = wr_num(row, "ACTUALCOST");
    for_lines_of_code(wr_text(row, "CODE"), [&](pd::DataSet& line) {
        wr_put_num(line, "UNIT_COST", unit_cost);
        // The flag is only ever raised here; an unchanged cost leaves a mark set earlier on the
        // line in place.
        if (marked) wr_put_flag(line, "COSTCHANGE", true);
        if (cases) wr_put_num(line, "O_COST", case_cost);
        if (o.alt_currency) wr_put_num(line, "ALT_COST", alt_cost);
        wr_put_num(line, "ACTUALCOST", actual_cost);
        // Worked out for each line rather than copied from the row, since lines of one code can
        // differ in quantity.
        wr_put_num(line, "NET_COST", costing_.LineActualCost(line));
    });
    // Both recomputations read the row's costs, so they must follow the writes above.
    RecalcOrderedSide(row);
    RecalcReceivedSide(row);
    return true;
}

void OrderFieldRules::TablePDetPLU_NUMSetText(pd::DataSet& row, const std::string& text) {
    const bool own = begin_edit(row);
    // Compared before the write; retyping the same number leaves the flag as it was.
    if (wr_text(row, "PLU_NUM") != text) wr_put_flag(row, "PLU_CHANG", true);
    wr_put_text(row, "PLU_NUM", text);
    finish_edit(row, own);
    const std::string plu = wr_text(row, "PLU_NUM");
    const bool changed = wr_flag(row, "PLU_CHANG");
    for_lines_of_code(wr_text(row, "CODE"), [&](pd::DataSet& line) {
        wr_put_text(line, "PLU_NUM", plu);
        // Copied in either state, so a line's flag is also cleared when the row's is not set.
        wr_put_flag(line, "PLU_CHANG", changed);
    });
}

void OrderFieldRules::QuantitySetText(pd::DataSet& ds, const std::string& field, const std::string& text,
                                      bool on_line) {
    pd::Field* f = ds.FindField(field);
    if (!f) return;
    // Taken before the write because the costing needs the old value along with the new one.
    const double previous = wr_num(ds, field.c_str());
    const bool own = begin_edit(ds);
    f->SetAsString(text);
    finish_edit(ds, own);
    costing_.LineValueChanged(ds, field, previous, on_line);
}

std::string OrderFieldRules::CostChangeText(pd::DataSet& row) {
    return wr_flag(row, "COSTCHANGE") || wr_flag(row, "PRICECHANG") || wr_flag(row, "PLU_CHANG") ? "C" : "";
}

void OrderFieldRules::CostChangeSetText(pd::DataSet& row, const std::string& text) {
    // The only entry accepted is a blank one, which clears the mark; other text is ignored.
    if (!platform::trim_right(text).empty()) return;
    const bool own = begin_edit(row);
    // PRICECHANG and PLU_CHANG are left alone, so the row still shows "C" while either of them is
    // set.
    wr_put_flag(row, "COSTCHANGE", false);
    finish_edit(row, own);
}

void OrderFieldRules::WorkingDataChange(pd::DataSet& row, const std::string& field) {
    // The writes below may change fields that are bound to this same method, so in_data_change_
    // stops a nested call. A row that is not in edit is left alone.
    if (held_ || in_data_change_ || !in_edit(row)) return;
    in_data_change_ = true;
    try {
        const std::string name = platform::upper_cp1252(field);
        if (name == "ORDERED") {
            // A new quantity leaves the unit cost as it is, so only the line's net cost is redone;
            // a new discount percentage changes both.
            wr_put_num(row, "NET_COST", costing_.LineActualCost(row));
        } else if (name == "DISC_PERC") {
            wr_put_num(row, "ACTUALCOST", RoundToCents(costing_.LineActualUnitCost(row)));
            wr_put_num(row, "NET_COST", costing_.LineActualCost(row));
        } else if (name.size() == 10 && name.starts_with("STOREQTY0") && name[9] >= '0' && name[9] <= '4') {
            // The length and last-digit tests admit exactly STOREQTY00 to STOREQTY04.
            if (StoreQuantityChanged) StoreQuantityChanged(row, name);
        }
    } catch (...) {
        // Without this reset an error would leave the rules switched off for the rest of the
        // object's life.
        in_data_change_ = false;
        throw;
    }
    in_data_change_ = false;
}

void OrderFieldRules::BindWorkingLines() {
    pd::Table& grid = t_.grid;
    if (!grid.Active()) return;
    // The lambdas copy this pointer because they outlive the call; a captured reference to a local
    // would dangle.
    pd::Table* row = &grid;
    if (pd::Field* f = grid.FindField("UNIT_COST"))
        f->OnSetText = [this, row](pd::Field&, std::string_view text) {
            TablePDetUNIT_COSTSetText(*row, std::string(text));
        };
    if (pd::Field* f = grid.FindField("PLU_NUM"))
        f->OnSetText = [this, row](pd::Field&, std::string_view text) {
            TablePDetPLU_NUMSetText(*row, std::string(text));
        };
    // name is captured as a plain pointer, which stays valid because it points at a string
    // literal.
    for (const char* name : {"ORDERED", "UNP_RCPT"})
        if (pd::Field* f = grid.FindField(name))
            f->OnSetText = [this, row, name](pd::Field& field, std::string_view text) {
                const double previous = field.AsFloat();
                field.SetAsString(text);
                costing_.LineValueChanged(*row, name, previous);
            };
    if (pd::Field* f = grid.FindField("DISC_PERC"))
        f->OnSetText = [this, row](pd::Field&, std::string_view text) {
            costing_.TablePWdetDISC_PERCSetText(*row, std::string(text));
        };
    // ORDERED and DISC_PERC carry two handlers: the entry one set above and this one for changes.
    for (const char* name :
         {"ORDERED", "DISC_PERC", "STOREQTY00", "STOREQTY01", "STOREQTY02", "STOREQTY03", "STOREQTY04"})
        if (pd::Field* f = grid.FindField(name))
            f->OnChange = [this, row, name](pd::Field&) { WorkingDataChange(*row, name); };
    if (pd::Field* f = grid.FindField("COSTCHANGE")) {
        f->OnGetText = [this, row](pd::Field& field, std::string& text, bool display) {
            text = display ? CostChangeText(*row) : field.AsString();
        };
        f->OnSetText = [this, row](pd::Field&, std::string_view text) {
            CostChangeSetText(*row, std::string(text));
        };
    }
    if (pd::Field* f = grid.FindField("CASE_DESC"))
        f->OnGetText = [this](pd::Field& field, std::string& text, bool) {
            // An empty code is not looked up, and a code without a description is shown as it is.
            const std::string code = platform::trim(field.AsString());
            const std::string desc =
                code.empty() || !unit_description ? std::string() : unit_description(code);
            text = desc.empty() ? code : desc;
        };
    const auto money_text = [](pd::Field& field, std::string& text, bool) { text = money(field.AsFloat()); };
    for (const char* name : {"NET_COST", "ORD_ACOST", "ORD_BDEP", "BOTTLE_DEP", "DISCOUNT", "ACTUALCOST",
                             "STOREAMT00", "STOREAMT01", "STOREAMT02", "STOREAMT03", "STOREAMT04"})
        if (pd::Field* f = grid.FindField(name)) f->OnGetText = money_text;
    if (pd::Field* f = grid.FindField("FREIGHT"))
        f->OnGetText = [](pd::Field& field, std::string& text, bool) {
            text = MoneyOrEmpty(field.AsFloat());
        };
    if (pd::Field* f = grid.FindField("DISC_PERC"))
        f->OnGetText = [](pd::Field& field, std::string& text, bool) {
            const double v = field.AsFloat();
            // Zero shows as "0.0%" rather than blank, and negative zero loses its sign.
            text = platform::format_bo("%.1f", {v == 0 ? 0.0 : v}) + "%";
        };
    if (pd::Field* f = grid.FindField("ls_date"))
        f->OnGetText = [](pd::Field& field, std::string& text, bool) {
            if (field.IsNull()) {
                text.clear();
                return;
            }
            // A date of 0 shows blank like a null one. If the value cannot be read as a number,
            // the field's own text is shown instead.
            try {
                text = field.AsFloat() == 0 ? std::string() : field.AsString();
            } catch (const std::exception&) {
                text = field.AsString();
            }
        };
}

void OrderFieldRules::BindSavedLines() {
    pd::Table& lines = t_.lines;
    if (!lines.Active()) return;
    pd::Table* line = &lines;
    for (const char* name : {"ORDERED", "UNP_RCPT"})
        if (pd::Field* f = lines.FindField(name))
            f->OnSetText = [this, line, name](pd::Field& field, std::string_view text) {
                const double previous = field.AsFloat();
                field.SetAsString(text);
                // The final true tells the costing that the change was made on a saved order line,
                // not on a working row.
                costing_.LineValueChanged(*line, name, previous, true);
            };
}

// ---- recomputation ----

double OrderFieldRules::tax_factor(pd::DataSet& line, int tax, double amount) {
    // A code that is not in the tax table carries no tax.
    const auto found = costing_.options.tax_codes.find(tax_code_key(line));
    if (found == costing_.options.tax_codes.end()) return 0;
    if (header_flag(tax == 1 ? "TAX1EXEMPT" : "TAX2EXEMPT")) return 0;
    const double rate = tax == 1 ? found->second.tax1_rate : found->second.tax2_rate;
    const double minimum = tax == 1 ? found->second.tax1_minimum : found->second.tax2_minimum;
    // A rate of 8 gives the factor 1.08. The amount has to exceed the minimum, so with a minimum
    // of 10 an amount of exactly 10 is untaxed; fabs applies the same test to negative amounts.
    // The answer 0 means "no tax", so callers must test for it before dividing.
    return std::fabs(amount) > minimum ? 1 + rate / 100 : 0;
}

namespace {
// Stores the values on the line one by one; the first error stops it and is answered.
bool store_values(pd::DataSet& line, std::initializer_list<std::pair<const char*, double>> values,
                  std::string& error) {
    try {
        const bool own = begin_edit(line);
        // Stored in list order, so after an error the values before the failing one are already on
        // the line.
        for (const auto& [name, value] : values)
            wr_put_num(line, name, value);
        finish_edit(line, own);
        return true;
    } catch (const std::exception& e) {
        error = e.what();
        // The values written before the error are kept by posting them; only if that fails too is
        // the edit cancelled.
        try {
            if (in_edit(line)) line.Post();
        } catch (const std::exception&) {
            line.Cancel();
        }
        return false;
    }
}
} // namespace

void OrderFieldRules::RecalcOrderedSide(pd::DataSet& row) {
    const bool cost_tax = header_flag("COST__TAX"), cost_bottle = header_flag("COST__BTTL");
    const bool cases = wr_flag(row, "O_CASES");
    const double q = wr_num(row, "ORDERED");
    const double u = costing_.LineOrderCost(row);
    const double g = q * u;
    const double f =
        cases ? q * wr_num(row, "BOTTLE_DEP") * wr_num(row, "O_UNITS") : q * wr_num(row, "BOTTLE_DEP");
    const double r = q * wr_num(row, "FREIGHT");
    // When the cost contains the bottle deposit, the deposit is taken out before the tax minimum
    // is tested.
    const double base = cost_bottle ? g - f : g;
    const double t1 = tax_factor(row, 1, base), t2 = tax_factor(row, 2, base);
    double o = 0, m = 0, n = g;
    // Tax contained in an amount: 100 at factor 1.08 holds 100 - 92.59 = 7.41.
    const auto included = [](double amount, double t) {
        return t == 0 ? 0 : amount - RoundToCents(amount / t);
    };
    // Tax put on top of an amount: 100 at factor 1.08 gives 8.00.
    const auto added = [](double amount, double t) { return t == 0 ? 0 : RoundToCents(amount * t - amount); };
    // COST__TAX says the cost already holds the taxes, COST__BTTL that it holds the deposit;
    // whatever it holds is removed to reach the net cost. With a gross of 110, a deposit of 10 and
    // one tax at 1.08, both flags set give tax 7.41 and net 92.59, while the deposit flag alone
    // gives tax 8.00 and net 100.
    if (cost_tax && !cost_bottle) {
        o = included(g, t1);
        m = included(g, t2);
        n = g - o - m;
    } else if (!cost_tax && cost_bottle) {
        o = added(g - f, t1);
        m = added(g - f, t2);
        n = g - f;
    } else if (cost_tax && cost_bottle) {
        o = included(g - f, t1);
        m = included(g - f, t2);
        n = g - o - m - f;
    } else {
        o = added(g, t1);
        m = added(g, t2);
        n = g;
    }
    // The retail-basis cost: the unit cost stated the way shelf prices are.
    const double v = wr_num(row, "UNIT_COST"), d = wr_num(row, "BOTTLE_DEP");
    const double w = cost_bottle ? v - d : v;
    const double h1 = tax_factor(row, 1, w), h2 = tax_factor(row, 2, w);
    // Both taxes are worked out on the same amount, not one on top of the other. With a single tax
    // at 1.08, out turns 108 into 100 and in turns 100 into 108.
    const auto out = [&](double amount) { return amount - included(amount, h1) - included(amount, h2); };
    const auto in = [&](double amount) { return amount + added(amount, h1) + added(amount, h2); };
    const bool included_pricing = costing_.options.tax_included_pricing;
    double retail = v;
    // Tax is converted only when cost and shelf prices differ in how they are stated; when both
    // include it or both exclude it, the cost is taken as it stands.
    if (cost_tax)
        retail = included_pricing ? w : out(w);
    else
        retail = included_pricing ? in(w) : w;
    std::string error;
    // Logged once per line code, and RecalcReceivedSide shares the same set of codes. The insert
    // comes last in the condition, so a code is not used up while no Log is set.
    if (!store_values(row,
                      {{"DISPCOST", g},
                       {"NET_COST", n},
                       {"ORD_COST", g},
                       {"ORD_ACOST", g},
                       {"ORD_FGHT", r},
                       {"ORD_BDEP", f},
                       {"ORD_TAX01", o},
                       {"ORD_TAX02", m},
                       {"RETLCOST", retail}},
                      error) &&
        Log && logged_lines_.insert(wr_text(row, "CODE")).second)
        Log("Line " + wr_text(row, "CODE") + " of order " + wr_text(row, "PONUM") +
            ": recomputed costs not all stored: " + error);
    // The order's totals follow the cost the saved lines now carry: its bases, the order
    // discount and every line's share of it, as showing the order works them out.
    costing_.RetotalFromLines();
    costing_.LabelTTLCOSTChange();
}

void OrderFieldRules::RecalcReceivedSide(pd::DataSet& row) {
    const bool cost_tax = header_flag("COST__TAX"), cost_bottle = header_flag("COST__BTTL");
    const bool cases = wr_flag(row, "O_CASES");
    // Receipts already processed and those still waiting count together.
    const double q = wr_num(row, "RECEIVED") + wr_num(row, "UNP_RCPT");
    const double dep = wr_num(row, "BOTTLE_DEP");
    const double f = cases ? dep * q * wr_num(row, "O_UNITS") : dep * q;
    const double c = wr_num(row, cases ? "O_COST" : "UNIT_COST");
    const double e = c * q, r = wr_num(row, "FREIGHT") * q;
    const double t1 = tax_factor(row, 1, e), t2 = tax_factor(row, 2, e);
    const double k = cost_bottle ? f : 0;
    const double base = e - k;
    const auto tax = [&](double t) {
        // Written as 0.0 because both returns of the lambda must deduce the same type, double.
        if (t == 0) return 0.0;
        return cost_tax ? RoundToCents(base - base / t) : RoundToCents(t * base - base);
    };
    const double tax1 = tax(t1), tax2 = tax(t2);
    // With e 110, a deposit of 10 in the cost and one tax at 1.08, a cost including tax gives tax
    // 7.41 and n 92.59; a cost without tax gives tax 8.00 and n 100.
    const double n = (cost_tax ? e - tax1 - tax2 : e) - k;
    const bool confirmed = header_flag("CONFIRMD_");
    // The header moves by the difference between the line's new amount and the one stored last
    // time: a total of 500 with a line going from 92.59 to 120 becomes 527.41. These updates must
    // therefore come before the REC_ fields are overwritten below, or the difference would be
    // lost.
    set_header("TTL_COST", header_num("TTL_COST") + n - wr_num(row, "REC_COST"));
    // On a confirmed order, freight and deposit stay as they are, here and in the values stored
    // below. With automatic distribution on, line freight comes from the header and is not added
    // back to it.
    if (!confirmed && auto_freight_dist == 0) {
        set_header("FREIGHT", header_num("FREIGHT") + r - wr_num(row, "REC_FGHT"));
        set_header("TTL_BTLDEP", header_num("TTL_BTLDEP") + f - wr_num(row, "REC_BDEP"));
    }
    set_header("TAX01", header_num("TAX01") + tax1 - wr_num(row, "REC_TAX01"));
    set_header("TAX02", header_num("TAX02") + tax2 - wr_num(row, "REC_TAX02"));
    std::string error;
    const bool stored =
        confirmed ? store_values(row, {{"REC_COST", n}, {"REC_TAX01", tax1}, {"REC_TAX02", tax2}}, error)
                  : store_values(row,
                                 {{"REC_COST", n},
                                  {"REC_FGHT", r},
                                  {"REC_BDEP", f},
                                  {"REC_TAX01", tax1},
                                  {"REC_TAX02", tax2}},
                                 error);
    if (!stored && Log && logged_lines_.insert(wr_text(row, "CODE")).second)
        Log("Line " + wr_text(row, "CODE") + " of order " + wr_text(row, "PONUM") +
            ": received costs not all stored: " + error);
}

// ---- freight ----

void OrderFieldRules::DistributeFreight(bool posting) {
    const double F = RoundToCents(header_num("FREIGHT"));
    // With distribution off or no freight on the header, the lines keep the freight they have.
    if (auto_freight_dist <= 0 || near_zero(F)) return;
    pd::Table& lines = t_.lines;
    if (!lines.Active()) return;
    const std::string ponum = wr_text(t_.orders, "PONUM");
    const bool open_order = header_num("STATUS") == 0;
    struct LineShare {
        pd::Bookmark at;
        double rq, oq, cost;
    };
    std::vector<LineShare> shares;
    double RQ = 0, OQ = 0, RV = 0, OV = 0;
    const pd::Bookmark back = lines.GetBookmark();
    for (lines.First(); !lines.Eof(); lines.Next()) {
        if (wr_text(lines, "PONUM") != ponum) continue;
        const double unprocessed = wr_num(lines, "UNP_RCPT");
        double rq = RoundToCents(wr_num(lines, "RECEIVED"));
        // Posting counts the waiting receipts as received; otherwise, on an order with STATUS 0,
        // they are added to the ordered quantity instead.
        if (posting) rq = RoundToCents(rq + unprocessed);
        double oq = RoundToCents(wr_num(lines, "ORDERED"));
        if (open_order && !posting) oq = RoundToCents(oq + unprocessed);
        // The case cost is used only when the line has a unit count; otherwise the unit cost is.
        const bool cases = wr_flag(lines, "O_CASES") && wr_num(lines, "O_UNITS") != 0;
        const double cost = wr_num(lines, cases ? "O_COST" : "UNIT_COST");
        RQ += rq;
        OQ += oq;
        RV += RoundToCents(rq * cost);
        OV += RoundToCents(oq * cost);
        // Quantity and cost are kept with the bookmark, so the second pass works from one
        // consistent reading while it edits the lines.
        shares.push_back({lines.GetBookmark(), rq, oq, cost});
    }
    enum class Mode { Even, Quantity, Value } mode = Mode::Even;
    bool received = false;
    // Posting shares by what was received if there is anything; failing that, ordered figures are
    // used, and if those are all zero too the split is even.
    if (posting && (RQ != 0 || RV != 0)) {
        received = true;
        mode = auto_freight_dist == 1 ? Mode::Quantity : Mode::Value;
    } else if (OQ != 0 || OV != 0) {
        mode = auto_freight_dist == 1 ? Mode::Quantity : Mode::Value;
    }
    const double total_quantity = received ? RQ : OQ, total_value = received ? RV : OV;
    const std::size_t count = shares.size();
    double remaining = F;
    for (std::size_t i = 0; i < count; ++i) {
        const LineShare& line = shares[i];
        const double a = mode == Mode::Even ? 1 : (received ? line.rq : line.oq);
        double s = 0;
        if (i + 1 == count) {
            // The last line takes the remainder, so the shares add up to the freight despite
            // rounding: 10 over three even lines is 3.33, 3.33 and 3.34.
            s = remaining;
        } else if (mode == Mode::Even) {
            // Even shares of the whole freight in cents; the last line takes what is left.
            s = RoundToCents(F / static_cast<double>(count));
        } else if (mode == Mode::Quantity) {
            // The proportion is rounded to three decimals first: 1 of 3 units with a freight of 10
            // gets 0.333 * 10 = 3.33.
            s = total_quantity == 0 ? 0 : bo::RoundToDecimals(3, a / total_quantity) * F;
        } else {
            // A line of 2 at 15 in a total value of 120 has the proportion 30 / 120 = 0.25 and
            // gets a quarter of the freight.
            s = total_value == 0 ? 0 : bo::RoundToDecimals(3, RoundToCents(a * line.cost) / total_value) * F;
        }
        lines.GotoBookmark(line.at);
        lines.Edit();
        // FREIGHT on a line is per unit, since the recomputations multiply it by the quantity: a
        // share of 3.33 over 3 units is stored as 1.11. A quantity of 0 stores 0 instead of
        // dividing by it.
        wr_put_num(lines, "FREIGHT", a == 0 ? 0 : s / a);
        lines.Post();
        remaining -= s;
    }
    if (lines.BookmarkValid(back)) lines.GotoBookmark(back);
}

bool OrderFieldRules::CheckUnprocessedReceipts(const std::string& ponum) {
    // Saved lines and working rows are both searched, as a receipt may so far stand in only one of
    // them.
    for (pd::Table* table : {&t_.lines, &t_.grid}) {
        if (!table->Active()) continue;
        const pd::Bookmark back = table->GetBookmark();
        bool found = false;
        for (table->First(); !table->Eof() && !found; table->Next())
            found = wr_text(*table, "PONUM") == ponum && RoundToCents(wr_num(*table, "UNP_RCPT")) != 0;
        // The loop steps once past a match before it stops, but the position is restored in either
        // case.
        if (table->BookmarkValid(back)) table->GotoBookmark(back);
        if (found) return true;
    }
    return false;
}

// ---- the details page's boxes ----

void OrderFieldRules::beep_found() {
    // The 600 Hz tone of 150 ms, then the standard message beep.
    platform::ui::ui().beep();
    platform::native::message_beep();
}

LineSearchResult OrderFieldRules::Edit4KeyPress(const std::string& typed) {
    pd::Table& grid = t_.grid;
    if (!grid.Active()) return LineSearchResult::NotFound;
    const std::string ponum = wr_text(t_.orders, "PONUM");
    const pd::Bookmark remembered = grid.GetBookmark();
    // The column depends on the order's status kind: 1 leads to ORDERED, 2 to UNP_RCPT, and other
    // kinds do not move the focus.
    const auto focus = [&] {
        if (!FocusGridColumn) return;
        const int kind = costing_.POStatusKind();
        if (kind == 1) FocusGridColumn("ORDERED");
        if (kind == 2) FocusGridColumn("UNP_RCPT");
    };
    // The working row of the order's line with the code.
    const auto find_code = [&](const std::string& code) {
        // An empty code would otherwise match a row whose CODE is blank.
        if (code.empty()) return false;
        for (grid.First(); !grid.Eof(); grid.Next())
            if (wr_text(grid, "PONUM") == ponum && platform::trim(wr_text(grid, "CODE")) == code) return true;
        return false;
    };
    const std::string text = platform::trim(typed);
    // The typed text is tried as a line's own code first, then as a code that resolves to an item,
    // then as free text. A hit leaves the grid on the row found.
    if (find_code(text)) {
        focus();
        return LineSearchResult::Found;
    }
    const std::string item = ResolveItemCode ? ResolveItemCode(text) : std::string();
    // Text that resolves to an item is not tried as free text: if that item is not on the order,
    // the search ends as not found.
    if (!item.empty()) {
        if (find_code(item)) {
            beep_found();
            focus();
            return LineSearchResult::Found;
        }
    } else if (!text.empty()) {
        const std::string wanted = platform::upper_cp1252(text);
        const auto contains = [&](const char* name) {
            return platform::upper_cp1252(wr_text(grid, name)).find(wanted) != std::string::npos;
        };
        for (grid.First(); !grid.Eof(); grid.Next()) {
            // The department has to match the whole text, while the other fields need only contain
            // it.
            const bool match = platform::same_text(platform::trim(wr_text(grid, "Dept")), text) ||
                               contains("VEND_CODE") || contains("COMMENTS") || contains("DESC");
            if (match && wr_text(grid, "PONUM") == ponum) {
                beep_found();
                // Unlike a hit by code, this leaves the grid's focus column alone.
                return LineSearchResult::FoundByText;
            }
        }
    }
    // Only a failed search returns to the row the user was on.
    if (grid.BookmarkValid(remembered)) grid.GotoBookmark(remembered);
    return LineSearchResult::NotFound;
}

bool OrderFieldRules::Edit3KeyDown(int key, bool shift_keys) {
    return key == platform::ui::vk::Return && !shift_keys;
}

char OrderFieldRules::Edit3KeyPress(char key) {
    if (key == '\r' || key == '\n') return 0;
    // Control keys such as Backspace pass through. The cast matters where char is signed:
    // characters above 127 would be negative there and slip through as control keys.
    if (static_cast<unsigned char>(key) < 32) return key;
    return (key >= '0' && key <= '9') || key == '-' || key == '.' ? key : 0;
}

} // namespace orderdesk
