// The working rows of the order screen and the item detail dialog's binding (see working_rows.h).
#include "orderdesk/workbench/working_rows.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>

#include "platform/data/field.h"
#include "platform/data/table.h"
#include "platform/text/format.h"
#include "platform/text/strings.h"
#include "shared/tables/group_fields.h"
#include "shared/tables/item_fields.h"
#include "shared/tables/tablefields.h"

namespace orderdesk {

namespace pd = platform::data;

namespace working_fields {
bool in_edit(const platform::data::DataSet& ds) {
    return ds.State() == platform::data::DataSetState::Edit ||
           ds.State() == platform::data::DataSetState::Insert;
}
// Answers true only when this call did the switching. A data set already in edit or insert stays
// with whoever opened it, so a nested caller does not post changes that are still being made. Hand
// the answer unchanged to finish_edit.
bool begin_edit(platform::data::DataSet& ds) {
    if (in_edit(ds)) return false;
    ds.Edit();
    return true;
}
void finish_edit(platform::data::DataSet& ds, bool own) {
    if (own) ds.Post();
}

double wr_num(const pd::DataSet& ds, const char* name) {
    const pd::Field* f = ds.FindField(name);
    return f ? f->AsFloat() : 0;
}
std::string wr_text(const pd::DataSet& ds, const char* name) {
    const pd::Field* f = ds.FindField(name);
    return f ? platform::trim(f->AsString()) : std::string();
}
// The field's own type decides how it is read: a logical field gives its value and a number field
// is true for anything but 0. Text, memo and date fields are false whatever they hold, so a text
// field with "1" still reads false.
bool wr_flag(const pd::DataSet& ds, const char* name) {
    const pd::Field* f = ds.FindField(name);
    if (!f) return false;
    switch (f->DataType()) {
    case pd::FieldType::Boolean:
        return f->AsBoolean();
    case pd::FieldType::String:
    case pd::FieldType::Memo:
    case pd::FieldType::Date:
    case pd::FieldType::DateTime:
        return false;
    default:
        return f->AsFloat() != 0;
    }
}
// Writes in the form wr_flag reads back: a logical value for a logical field, otherwise 1 or 0.
void wr_put_flag(pd::DataSet& ds, const char* name, bool on) {
    pd::Field* f = ds.FindField(name);
    if (!f) return;
    if (f->DataType() == pd::FieldType::Boolean)
        f->SetAsBoolean(on);
    else
        f->SetAsFloat(on ? 1 : 0);
}
void wr_put_num(pd::DataSet& ds, const char* name, double value) {
    if (pd::Field* f = ds.FindField(name)) f->SetAsFloat(value);
}
void wr_put_text(pd::DataSet& ds, const char* name, const std::string& value) {
    if (pd::Field* f = ds.FindField(name)) f->SetAsString(value);
}
// Copies a field present on both sides; a missing field on either side is skipped.
void wr_copy(pd::DataSet& to, const pd::DataSet& from, const char* name, const char* from_name) {
    pd::Field* target = to.FindField(name);
    const pd::Field* source = from.FindField(from_name ? from_name : name);
    if (!target || !source) return;
    // A null source clears the target, so "no value" stays distinct from 0 or an empty text.
    if (source->IsNull())
        target->Clear();
    else
        target->SetValue(source->Value());
}
// Optional fields: one that the tables lack or cannot take is left out.
void wr_copy_optional(pd::DataSet& to, const pd::DataSet& from, const char* name) {
    // An error in one such copy is dropped here, so the row stays in edit and the fields after it
    // are still copied. Use wr_copy where a failed copy must stop the merge.
    try {
        wr_copy(to, from, name);
    } catch (const std::exception&) {
    }
}
// A field the line lacks adds 0. With 3 in the row and 4 on the line the row ends at 7, which is
// how several lines add up in one style or code row.
void wr_grow(pd::DataSet& row, const pd::DataSet& line, const char* name) {
    wr_put_num(row, name, wr_num(row, name) + wr_num(line, name));
}

} // namespace working_fields

using namespace working_fields;

// Numbers run 2, 4, 6 and so on from the reset in Load. Only a newly appended row draws one; a
// line merged into an existing row leaves the counter alone.
double WorkingRows::next_number() {
    counter_ += 2;
    return counter_;
}

// Style rows are found by the same key as code rows, because open_row stores the style in CODE as
// well. A hit leaves the search cursor on the row that open_row then edits, so nothing may move
// that cursor between the two calls.
bool WorkingRows::find_row(const std::string& code) {
    return t_.search.FindKey({pd::FieldValue{ponum}, pd::FieldValue{code}});
}

// Returns the search cursor with the row still in edit or insert. The merge methods fill it
// further, and MergeLineIntoWorkingRows posts it or, on an error, cancels it.
pd::Table& WorkingRows::open_row(pd::DataSet& line, const std::string& code, bool is_new) {
    pd::Table& row = t_.search;
    if (is_new) {
        row.Append();
        wr_put_text(row, "PONUM", wr_text(line, "PONUM"));
    } else {
        row.Edit();
    }
    wr_put_text(row, "STYLE_", code);
    wr_put_text(row, "CODE", code);
    return row;
}

void WorkingRows::correct_alternate_number(pd::DataSet& line) {
    const std::string code = wr_text(line, "CODE");
    // The order of the look-ups matters. A code that is itself an item is never replaced, and the
    // alternate number is looked up last, so KeyValue_0 is read straight after the look-up that
    // succeeded.
    if (code.empty() || t_.items.CODE_Exists(code) || !t_.items.PLU_NUM_Exists(code)) return;
    const std::string item = platform::trim(t_.items.KeyValue_0);
    if (item.empty() || item == code) return;
    if (walking_) {
        // The walk runs on an index holding CODE: the line is rewritten after the walk, so the
        // walk neither skips nor revisits it. The rows take the item's code now.
        corrections_.emplace_back(line.GetBookmark(), item);
        return;
    }
    // A line the caller already has in edit is changed but not posted; one in browse is opened and
    // saved here.
    const bool own = line.State() == pd::DataSetState::Browse;
    if (own) line.Edit();
    line.FieldByName("CODE").SetAsString(item);
    if (own) line.Post();
}

// One row gathers the lines of a style. The quantities grow with every line, while costs, prices
// and comments come from the line that created the row; later lines do not overwrite them.
void WorkingRows::merge_style_line(pd::DataSet& line) {
    const std::string style = wr_text(line, "STYLE_");
    const bool is_new = !find_row(style);
    pd::Table& row = open_row(line, style, is_new);
    // An existing row is filled from the style again while its DESC is still blank. The quantities
    // are added after this, so they build on whatever the hook leaves in the row.
    if ((is_new || wr_text(row, "DESC").empty()) && t_.styles.CODE_Exists(style) && hooks.LoadLineFromStyle)
        hooks.LoadLineFromStyle(row);
    wr_put_text(row, "CASE_DESC", "STYLE");
    for (const char* name : {"ORDERED", "RECEIVED", "UNP_RCPT"})
        wr_grow(row, line, name);
    wr_put_num(row, "LINETYPE_", static_cast<double>(WorkingRowKind::Style));
    // From here on only the first line of the style counts. With lines of 5 and 7 ordered at unit
    // costs 2 and 3, ORDERED ends at 12 and UNIT_COST stays 2.
    if (!is_new) return;
    for (const char* name :
         {"UNIT_COST", "O_UNITS", "O_CASES", "O_COST", "ALT_COST", "FREIGHT", "BOTTLE_DEP", "COMMENTS",
          "COSTCHANGE", "PRICECHANG", "PRICE", "GMP", "VENDCODE2", "VENDCODE3", "OH_QTY"})
        wr_copy(row, line, name);
    for (const char* name : {"qty_sold", "ls_date", "keep_pack", "reord_qty"})
        wr_copy_optional(row, line, name);
    wr_put_num(row, "NEXT_REC_", next_number());
}

std::string WorkingRows::current_code(pd::DataSet& line) const {
    // During the walk the line still holds its alternate number, and the correction for the
    // current line, if there is one, is the last entry. Comparing bookmarks keeps an earlier
    // line's correction from being taken for this one.
    if (walking_ && !corrections_.empty() && corrections_.back().first == line.GetBookmark())
        return corrections_.back().second;
    return wr_text(line, "CODE");
}

// The row is first sought under the code as saved. Only when there is none is the code checked as
// an alternate number, and a changed code is sought again. So a line with alternate number A of
// item B joins the existing row B instead of starting a second row.
void WorkingRows::merge_item_code_line(pd::DataSet& line) {
    std::string code = wr_text(line, "CODE");
    bool is_new = !find_row(code);
    if (is_new) {
        correct_alternate_number(line);
        if (const std::string item = current_code(line); item != code) {
            code = item;
            is_new = !find_row(code);
        }
    }
    pd::Table& row = open_row(line, code, is_new);
    // CODE_Exists also places the item table on the item, which the hook relies on. It runs before
    // wr_grow, so the line's quantities are added to the filled row.
    if (is_new && t_.items.CODE_Exists(code) && hooks.LoadLineFromItem) hooks.LoadLineFromItem(row);
    for (const char* name : {"ORDERED", "RECEIVED", "UNP_RCPT"})
        wr_grow(row, line, name);
    wr_put_num(row, "LINETYPE_", static_cast<double>(WorkingRowKind::ItemCode));
    if (is_new) wr_put_num(row, "NEXT_REC_", next_number());
}

// Appends a row for every call without searching first, so two lines with the same code keep two
// rows. CODE comes from current_code and is not copied from the line, which may still hold the
// alternate number during the walk.
void WorkingRows::merge_own_line(pd::DataSet& line) {
    correct_alternate_number(line);
    const std::string code = current_code(line);
    pd::Table& row = t_.search;
    row.Append();
    wr_copy(row, line, "PONUM");
    wr_put_text(row, "CODE", code);
    wr_put_text(row, "STYLE_", "");
    for (const char* name :
         {"DESC", "ORDERED", "RECEIVED", "UNP_RCPT", "VEND_CODE", "VENDCODE2", "VENDCODE3", "OH_QTY"})
        wr_copy(row, line, name);
    for (const char* name : {"qty_sold", "ls_date", "keep_pack", "reord_qty"})
        wr_copy_optional(row, line, name);
    if (multi_store) {
        wr_copy_optional(row, line, "ord_cost");
        // Builds the names storeqty00 to storeqty04 and storeamt00 to storeamt04, the five store
        // columns of each stem in the working table.
        for (const char* stem : {"storeqty", "storeamt"})
            for (int i = 0; i < 5; ++i) {
                char name[16];
                std::snprintf(name, sizeof name, "%s%02d", stem, i);
                wr_copy_optional(row, line, name);
            }
    }
    wr_copy(row, line, "UNIT_COST");
    // The working table keeps Dept as text, so the number is written out in digits: department 7
    // becomes "7".
    if (pd::Field* dept = row.FindField("Dept"); dept && line.FindField("DEPT"))
        dept->SetAsString(std::to_string(line.FieldByName("DEPT").AsInteger()));
    for (const char* name :
         {"O_CASES",  "CASE_DESC", "O_UNITS",    "O_COST",     "FREIGHT",   "BOTTLE_DEP", "TAX_CODE",
          "DISPCOST", "COMMENTS",  "COSTCHANGE", "PRICECHANG", "CONFIRMED", "PRICE",      "RETLCOST",
          "GMP",      "STYLE_",    "PLU_NUM",    "PLU_CHANG",  "LABELTYPE", "ALT_COST"})
        wr_copy(row, line, name);
    wr_put_num(row, "LINETYPE_", static_cast<double>(WorkingRowKind::Line));
    wr_put_num(row, "NEXT_REC_", next_number());
}

// Chooses the row kind, completes the row and the line, and posts both. Load calls it through the
// record walk, and it also works for a single line outside a walk, where code corrections go
// straight to the line.
void WorkingRows::MergeLineIntoWorkingRows(pd::DataSet& line, bool& do_next) {
    do_next = true;
    if (wr_text(line, "PONUM") != platform::trim(ponum)) return;
    const std::string style = wr_text(line, "STYLE_");
    const std::string code = wr_text(line, "CODE");
    bool own_row = false;
    try {
        // With summarizing on, style AB and code AB1 go to the style row AB. Style and code both
        // AB go to a code row whatever the setting. A line with a code but no style, or AB and AB1
        // with summarizing off, gets its own row.
        if (!style.empty() && style != code && summarize_by_style) {
            merge_style_line(line);
        } else if (style == code) {
            merge_item_code_line(line);
        } else {
            merge_own_line(line);
            own_row = true;
        }
        pd::Table& row = t_.search;
        // Read from merged rows as well as new ones, so highest_ covers every row the merge has
        // touched since the last Load.
        if (const double n = wr_num(row, "NEXT_REC_"); n > highest_) highest_ = n;
        const bool own_edit = line.State() == pd::DataSetState::Browse;
        if (own_edit) line.Edit();
        // Cleared first because AddLineToTotalsForLine fills them again; without that hook, or for
        // a line it passes over, they stay 0 and no old figures remain.
        for (const char* name : {"ORD_BDEP", "ORD_COST", "ORD_ACOST"})
            wr_put_num(line, name, 0);
        // These figures belong to a single line, so rows that can stand for several lines do not
        // take them.
        if (own_row) {
            wr_copy(row, line, "disc_perc");
            wr_copy(row, line, "discount");
            if (hooks.LineActualCost) wr_put_num(row, "net_cost", hooks.LineActualCost(line));
            wr_copy(row, line, "actualcost");
        }
        if (hooks.AddLineToTotalsForLine) hooks.AddLineToTotalsForLine(line);
        if (own_edit) line.Post();
        row.Post();
    } catch (...) {
        // Drops the half-filled row so that the search cursor is back in browse before the error
        // travels on to the walk.
        if (t_.search.State() != pd::DataSetState::Browse) t_.search.Cancel();
        throw;
    }
    do_next = true;
}

void WorkingRows::Load(pd::Table& lines, bo::TBaseTablefields& walker) {
    const auto suspend = [this](bool on) {
        if (on)
            t_.grid.DisableControls();
        else
            t_.grid.EnableControls();
        if (OnBulkWrite) OnBulkWrite(on);
    };
    // Every way out below calls suspend(false) once, so the grid's DisableControls and
    // EnableControls stay paired even when a line fails.
    suspend(true);
    try {
        // The range is lifted so that the whole table is emptied, not just the rows of one order.
        t_.search.CancelRange();
        t_.search.First();
        while (!t_.search.IsEmpty())
            t_.search.Delete();
        counter_ = 0;
        highest_ = 0;
        corrections_.clear();
        lines.SetIndexName("POREC");
        lines.SetRange({pd::FieldValue{ponum}}, {pd::FieldValue{ponum}});
        // While this is set, alternate numbers are noted in corrections_ and not written. It is
        // reset on an error too; otherwise a later merge of a single line would note its
        // correction and never write it.
        walking_ = true;
        try {
            walker.do_Loop_Records(
                &lines,
                [this](void*, pd::DataSet& line, bool& do_next) { MergeLineIntoWorkingRows(line, do_next); },
                this);
        } catch (...) {
            walking_ = false;
            throw;
        }
        walking_ = false;
        // The bookmarks were taken under the present index and range, so the corrections are
        // written before the index is switched. The working rows already carry these item codes.
        for (const auto& [bookmark, item] : corrections_) {
            lines.GotoBookmark(bookmark);
            lines.Edit();
            lines.FieldByName("CODE").SetAsString(item);
            lines.Post();
        }
        corrections_.clear();
        lines.SetIndexName("PONUM");
        lines.SetRange({pd::FieldValue{ponum}}, {pd::FieldValue{ponum}});
        t_.grid.First();
    } catch (...) {
        suspend(false);
        throw;
    }
    suspend(false);
}

int WorkingRows::OpenItemDetailDialog(int mode) {
    if (!hooks.RunItemDetailDialog) return 0;
    int result = 0;
    try {
        result = hooks.RunItemDetailDialog(mode);
    } catch (const std::exception&) {
        // A dialog that fails counts as one closed with 0, and the grid is refreshed in either
        // case.
        result = 0;
    }
    t_.grid.Refresh();
    return result;
}

namespace {
// The record a look-up stands on: the accessor's search table, else its data set.
pd::DataSet& found_record(bo::TBaseTablefields& fields) {
    return fields.Search_Table ? *fields.Search_Table : *fields.Table;
}
// A tax code that reads as a number 0 or more.
bool usable_tax_code(const std::string& code) {
    try {
        std::size_t used = 0;
        const long n = std::stol(code, &used);
        return used == code.size() && n >= 0;
    } catch (const std::exception&) {
        return false;
    }
}
} // namespace

// Fills the dialog's record in a single edit and post. It reads through the grid cursor, so the
// row moved to here is also the one ApplyDialogToLines later writes back for.
void WorkingRows::LoadDetailDialogFromRow(pd::DataSet& dialog, bool next, int tag, pd::DataSet& header) {
    pd::Table& row = t_.grid;
    if (tag >= 0) {
        if (next)
            row.Next();
        else
            row.Prior();
    }
    dialog.Edit();
    for (const char* name :
         {"DESC", "UNIT_COST", "STYLE_", "VEND_CODE", "O_UNITS", "O_CASES", "CASE_DESC", "O_COST", "FREIGHT",
          "BOTTLE_DEP", "COMMENTS", "PRICE", "GMP", "Dept", "COSTCHANGE", "PRICECHANG"})
        wr_copy(dialog, row, name);
    wr_copy(dialog, header, "COST__TAX");
    wr_copy(dialog, header, "COST__BTTL");
    // Zero stands when the look-up below finds nothing. A style row keeps Orig_O_Cost at 0 even
    // when its style is found.
    wr_put_num(dialog, "Orig_Cost", 0);
    wr_put_num(dialog, "Orig_O_Cost", 0);
    wr_copy(dialog, row, "disc_perc");
    wr_copy(dialog, row, "ActualCost");
    for (const char* name : {"PLU_NUM", "PLU_CHANG", "LABELTYPE", "ALT_COST"})
        wr_copy(dialog, row, name);
    // A style row shows its style in the dialog's CODE and is looked up among the styles; other
    // rows use CODE and the items.
    const bool style_row =
        static_cast<int>(wr_num(row, "LINETYPE_")) == static_cast<int>(WorkingRowKind::Style);
    const char* code_field = style_row ? "STYLE_" : "CODE";
    wr_copy(dialog, row, "CODE", code_field);
    if (pd::Field* code = dialog.FindField("CODE"); code && row.FindField(code_field))
        code->SetDisplayLabel(row.FieldByName(code_field).DisplayLabel());
    const std::string key = wr_text(row, code_field);
    bo::TBaseTablefields& source = style_row ? static_cast<bo::TBaseTablefields&>(t_.styles)
                                             : static_cast<bo::TBaseTablefields&>(t_.items);
    const bool found = style_row ? t_.styles.CODE_Exists(key) : t_.items.CODE_Exists(key);
    if (found) {
        pd::DataSet& record = found_record(source);
        wr_copy(dialog, record, "Orig_Cost", "COST");
        if (!style_row) wr_copy(dialog, record, "Orig_O_Cost", "O_COST");
        const std::string tax = wr_text(record, "TAX_CODE");
        // A usable code of the record wins, then the department's code from the hook, then "0". A
        // record with "7A" therefore takes its department's code.
        std::string tax_code = "0";
        if (usable_tax_code(tax))
            tax_code = tax;
        else if (hooks.DepartmentTaxCode)
            tax_code = hooks.DepartmentTaxCode(static_cast<int>(wr_num(record, "DEPT")));
        wr_put_text(dialog, "TAX_CODE", tax_code);
        // A GMP already on the row is kept; only 0 is replaced by the record's.
        if (wr_num(dialog, "GMP") == 0) wr_copy(dialog, record, "GMP");
    }
    dialog.Post();
}

// ApplyDialogToLines must ask this before it writes the line, since afterwards the two sides would
// mostly agree. Numbers are compared exactly, and a field missing on one side counts as 0.
bool WorkingRows::DialogChangesLineCosts(pd::DataSet& dialog, pd::DataSet& line) {
    if (wr_flag(dialog, "O_CASES") != wr_flag(line, "O_CASES")) return true;
    for (const char* name : {"O_COST", "BOTTLE_DEP", "FREIGHT", "UNIT_COST", "O_UNITS"})
        if (wr_num(dialog, name) != wr_num(line, name)) return true;
    return false;
}

namespace {

// Whether two values are the same to a person: numbers alike within a millionth of a cent,
// texts alike but for trailing blanks, an empty field and the empty value of its kind alike.
bool same_value(const pd::FieldValue& a, const pd::FieldValue& b) {
    const auto number = [](const pd::FieldValue& v, double& out) {
        // The comma expression stores the number and answers true. Null counts as 0 here and as
        // empty text below, so it matches 0, false and "" alike.
        if (std::holds_alternative<std::monostate>(v)) return out = 0, true;
        if (const auto* whole = std::get_if<std::int64_t>(&v)) return out = static_cast<double>(*whole), true;
        if (const auto* real = std::get_if<double>(&v)) return out = *real, true;
        if (const auto* flag = std::get_if<bool>(&v)) return out = *flag ? 1 : 0, true;
        return false;
    };
    const auto text = [](const pd::FieldValue& v, std::string& out) {
        if (std::holds_alternative<std::monostate>(v)) return out.clear(), true;
        if (const auto* t = std::get_if<std::string>(&v)) return out = platform::trim(*t), true;
        return false;
    };
    std::string ta, tb;
    // Text is tried first, then numbers, where true equals 1. An empty text and 0 fit neither test
    // and fall through to the plain comparison, which holds them different. Dates are compared
    // there too.
    if (text(a, ta) && text(b, tb)) return ta == tb;
    double na = 0, nb = 0;
    if (number(a, na) && number(b, nb)) return std::fabs(na - nb) < 1e-8;
    return a == b;
}

std::string shown_value(const pd::FieldValue& v) {
    if (const auto* t = std::get_if<std::string>(&v)) return platform::trim(*t);
    if (const auto* whole = std::get_if<std::int64_t>(&v)) return std::to_string(*whole);
    // %g shows six significant digits, so 1234.5678 appears as 1234.57.
    if (const auto* real = std::get_if<double>(&v)) return platform::format_c("%g", *real);
    if (const auto* flag = std::get_if<bool>(&v)) return *flag ? "True" : "False";
    return "";
}

} // namespace

// Take this after the dialog is fed and before anything is typed. Calculated fields are left out,
// and a field not in this list is never written back when the list is passed as as_fed.
WorkingRows::DialogValues WorkingRows::DialogValuesOf(const pd::DataSet& dialog) {
    DialogValues values;
    for (int i = 0; i < dialog.FieldCount(); ++i) {
        const pd::Field& f = dialog.Fields(i);
        if (!f.Calculated()) values.emplace_back(f.FieldName(), f.Value());
    }
    return values;
}

void WorkingRows::ApplyDialogToLine(pd::DataSet& dialog, pd::DataSet& line, const DialogValues* as_fed,
                                    std::vector<std::string>* clashes) {
    const bool own = line.State() == pd::DataSetState::Browse;
    if (own) line.Edit(); // the line's lock; the line read again under it
    // Whether the person changed the field in the dialog (without what it was fed: always);
    // a field they changed that the line now holds otherwise, from another program, is told
    // and keeps the line's value.
    const auto changed = [&](const char* name) {
        if (!as_fed) return true;
        const pd::Field* typed = dialog.FindField(name);
        const pd::Field* stored = line.FindField(name);
        if (!typed || !stored) return false;
        const auto fed = std::find_if(as_fed->begin(), as_fed->end(), [name](const auto& entry) {
            return platform::same_text(entry.first, name);
        });
        if (fed == as_fed->end() || same_value(fed->second, typed->Value())) return false;
        // Say the dialog was fed 10 and 12 was typed. A line holding 10 takes the 12, a line
        // already at 12 is written with no effect, and a line now at 11 keeps it and reports
        // "yours 12, now 11". Each call may add a text, so ask once per field.
        if (same_value(stored->Value(), fed->second) || same_value(stored->Value(), typed->Value()))
            return true;
        if (clashes)
            clashes->push_back(stored->FieldName() + ": yours " + shown_value(typed->Value()) + ", now " +
                               shown_value(stored->Value()));
        return false;
    };
    const auto copy = [&](const char* name) {
        if (changed(name)) wr_copy(line, dialog, name);
    };
    // O_UNITS has to be written before the switch between units and cases below, which divides or
    // multiplies by the line's new value.
    for (const char* name : {"DESC", "UNIT_COST", "VEND_CODE", "O_UNITS"})
        copy(name);
    for (const char* name : {"PLU_NUM", "PLU_CHANG", "LABELTYPE", "ALT_COST"})
        copy(name);
    const bool to_cases = wr_flag(dialog, "O_CASES");
    if (to_cases != wr_flag(line, "O_CASES") && changed("O_CASES")) {
        const double units = wr_num(line, "O_UNITS");
        // With O_UNITS 12, an ORDERED of 24 units becomes 2 cases, and 2 cases become 24 units
        // again. At 0 the quantities stay as they are, which also avoids a division by zero.
        if (units != 0)
            for (const char* name : {"ORDERED", "RECEIVED", "UNP_RCPT"})
                wr_put_num(line, name, to_cases ? wr_num(line, name) / units : wr_num(line, name) * units);
        wr_copy(line, dialog, "O_CASES");
    }
    for (const char* name : {"CASE_DESC", "O_COST", "FREIGHT", "BOTTLE_DEP", "COMMENTS", "COSTCHANGE",
                             "PRICECHANG", "PRICE", "GMP", "disc_perc"})
        copy(name);
    // The hooks read the line, so they run after all the dialog's fields are on it. The discount
    // is stored with its sign turned: an answer of 5 is saved as -5.
    if (hooks.LineDiscount) wr_put_num(line, "discount", -hooks.LineDiscount(line));
    if (hooks.LineActualUnitCost) wr_put_num(line, "actualcost", hooks.LineActualUnitCost(line));
    if (hooks.LineActualCost) wr_put_num(line, "net_cost", hooks.LineActualCost(line));
    if (own) line.Post();
}

std::vector<std::string> WorkingRows::ApplyDialogToLines(pd::DataSet& dialog, pd::Table& lines,
                                                         const DialogValues* as_fed) {
    std::vector<std::string> clashes;
    pd::Table& row = t_.grid;
    const bool style_row =
        static_cast<int>(wr_num(row, "LINETYPE_")) == static_cast<int>(WorkingRowKind::Style);
    const char* key_field = style_row ? "STYLE_" : "CODE";
    const std::string key = wr_text(row, key_field);
    const auto totals = [this](pd::DataSet& line, double quantity) {
        if (hooks.AddLineCostBases) hooks.AddLineCostBases(line, quantity);
        if (hooks.AddLineToOrderTotals) hooks.AddLineToOrderTotals(line, quantity);
    };
    lines.First();
    while (!lines.Eof()) {
        // ApplyDialogToLine copies none of PONUM, STYLE_ and CODE, so writing a line back does not
        // change whether it matches.
        if (wr_text(lines, "PONUM") == platform::trim(ponum) && wr_text(lines, key_field) == key) {
            const bool changes = DialogChangesLineCosts(dialog, lines);
            // The old quantity leaves the totals at the old costs and returns below at the new
            // ones. ORDERED is read again for that because a switch to cases may have changed it:
            // 24 goes out and 2 comes in.
            if (changes) totals(lines, -wr_num(lines, "ORDERED"));
            ApplyDialogToLine(dialog, lines, as_fed, &clashes);
            if (OnClearSelection) OnClearSelection();
            if (changes) totals(lines, wr_num(lines, "ORDERED"));
            // Runs for every matching line, so the discount and totals are worked out again even
            // when no cost changed.
            totals(lines, 0);
        }
        lines.Next();
    }
    row.DisableControls();
    row.Refresh();
    row.EnableControls();
    if (hooks.LabelTTLCOSTChange) hooks.LabelTTLCOSTChange();
    return clashes;
}

} // namespace orderdesk
