/*
 * Keeps the hand-held import table, adding counted quantities up by item code. Open has to succeed
 * before AddLine or ClearAll do anything. AddLine settles on a code, finds or appends its row on
 * the index "CODE" and posts the new quantity. ClearAll deletes the rows and, when none is left,
 * closes the table, packs it and opens it again.
 */
#include "orderdesk/workbench/handheld_table.h"

#include <exception>

#include "platform/data/field.h"
#include "platform/data/table.h"
#include "platform/text/strings.h"
#include "platform/ui/ui_service.h"
#include "shared/settings/setup_context.h"
#include "shared/tables/table_creation.h"

namespace orderdesk {

namespace pd = platform::data;

namespace {
// Trimmed text; a missing field and a null one both give "", so callers need not know which
// columns the table has.
std::string text_of(const pd::DataSet& set, const char* name) {
    const pd::Field* field = set.FindField(name);
    return field && !field->IsNull() ? platform::trim(field->AsString()) : std::string();
}
void put(pd::DataSet& set, const char* name, const std::string& value) {
    if (pd::Field* field = set.FindField(name)) field->SetAsString(value);
}
} // namespace

HandHeldImportTable::HandHeldImportTable(const shared::SetupContext& setup, platform::Clock& clock,
                                         platform::ui::UiService& ui)
    : setup_(setup), clock_(clock), ui_(ui), table_(std::make_unique<pd::Table>(&clock)) {
    table_->SetDatabaseName(setup.DataDir);
    table_->SetTableName(kHandHeldTable);
}

HandHeldImportTable::~HandHeldImportTable() = default;

bool HandHeldImportTable::IsOpen() const { return table_->Active(); }

bool HandHeldImportTable::Open() {
    if (table_->Active()) return true;
    try {
        bo::TableCreationContext context{clock_, ui_, setup_.current_dir()};
        if (!bo::CheckTableAvailable(table_.get(), false, setup_.winprog, context)) return false;
        table_->Open();
        table_->SetIndexName("CODE");
        return true;
    } catch (const std::exception&) {
        // A failure after opening, such as a missing index, closes the table again, so IsOpen
        // agrees with the false answer.
        if (table_->Active()) table_->Close();
        return false;
    }
}

bool HandHeldImportTable::AddLine(pd::DataSet& list, const HandHeldLineRules& rules) {
    if (!table_->Active()) return false;
    const std::string typed = text_of(list, "CODE");
    const auto is_item = [&](const std::string& code) { return !code.empty() && rules.item && rules.item(code); };
    // 1. - 3. The code.
    std::string code = rules.resolve ? rules.resolve(typed) : std::string();
    if (code.empty() && rules.allow_leading_zeroes) {
        std::string rest = typed;
        // Zeroes go one at a time, stopping at the first item found: "00123" becomes "0123" if
        // that is an item, else "123" is tried. "000" can end as "", which is never an item.
        while (!rest.empty() && rest.front() == '0' && !is_item(rest))
            rest.erase(0, 1);
        if (is_item(rest)) code = rest;
    }
    // Last resort: the code is kept as typed, zeroes included, if the callback agrees. An empty
    // code is never asked about.
    if (code.empty() && !typed.empty() && rules.confirm_invalid &&
        rules.confirm_invalid(rules.invalid_text + ": " + typed))
        code = typed;
    if (code.empty()) return false;
    // 4. Its row.
    pd::Table& table = *table_;
    const std::string index = table.IndexName();
    // Puts the caller's index back on return and on exceptions alike. Its destructor swallows
    // errors, since throwing while another exception unwinds would end the program.
    struct RestoreIndex {
        pd::Table& table;
        std::string index;
        ~RestoreIndex() {
            try {
                if (table.Active() && table.IndexName() != index) table.SetIndexName(index);
            } catch (const std::exception&) {
            }
        }
    } restore{table, index};
    if (index != "CODE") table.SetIndexName("CODE");
    table.FindNearest({pd::FieldValue{code}});
    // The nearest row may belong to another code: a search for "A10" can land on "A100". Only an
    // equal code counts as found.
    const bool found = !table.IsEmpty() && !table.Eof() && text_of(table, "CODE") == code;
    try {
        if (found) {
            table.Edit(); // locked and read again: the quantity added is to what is stored now
        } else {
            table.Append();
            put(table, "CODE", code);
            if (pd::Field* date = table.FindField("JDATE")) date->SetAsDate(rules.today);
            if (rules.item) {
                if (const std::optional<HandHeldItem> item = rules.item(code)) {
                    put(table, "VENDOR", item->vendor);
                    put(table, "DEPT", item->dept);
                    put(table, "SUBDEPT", item->subdept);
                    put(table, "CATEGORY", item->category);
                    put(table, "FAMILY", item->family);
                    put(table, "STYLE", item->style);
                }
            }
        }
        if (const pd::Field* qty = list.FindField("QTY")) {
            pd::Field& stored = table.FieldByName("QTY");
            // A null on either side counts as 0: stored 5 plus a line of 3 gives 8, and a new row
            // starts from 0. A list without "QTY" leaves the quantity alone.
            stored.SetAsFloat((stored.IsNull() ? 0.0 : stored.AsFloat()) + (qty->IsNull() ? 0.0 : qty->AsFloat()));
        }
        table.Post();
    } catch (...) {
        // Drops the half-made edit before the index is restored, then lets the caller see the
        // error.
        if (table.State() != pd::DataSetState::Browse) table.Cancel();
        throw;
    }
    return true;
}

int HandHeldImportTable::ClearAll() {
    pd::Table& table = *table_;
    if (!table.Active()) return 0;
    int left = 0;
    table.First();
    while (!table.Eof()) {
        try {
            // No Next after a successful delete: the loop relies on the cursor already standing on
            // the following row. Only a failed delete steps on by hand, or the loop would never
            // end.
            table.Delete();
        } catch (const std::exception&) {
            ++left; // held by another program: skipped
            table.Next();
        }
    }
    if (left > 0) return left;
    // Empty: packed, which needs the table to itself.
    const std::string index = table.IndexName();
    try {
        table.Close();
    } catch (const std::exception&) {
        return 0;
    }
    try {
        // Exclusive use is set while the table is closed and applies to the next Open.
        table.SetExclusive(true);
        table.Open();
        table.Pack();
        table.Close();
    } catch (const std::exception&) {
        // A failed pack is not reported: the rows are already deleted, and the table is still
        // opened again for shared use below.
        if (table.Active()) table.Close();
    }
    table.SetExclusive(false);
    try {
        table.Open();
        table.SetIndexName(index.empty() ? "CODE" : index);
    } catch (const std::exception&) {
        // If this fails the table stays closed, and AddLine answers false until Open succeeds.
        if (table.Active()) table.Close();
    }
    return 0;
}

// Answers the whole entry text, not just its code; "" for an empty vendor or one not in the list.
std::string HandHeldImportTable::VendorText(const std::string& vendor, const PickList& vendors) {
    const std::string code = platform::trim(vendor);
    if (code.empty()) return {};
    for (const PickEntry& entry : vendors)
        if (CodePart(entry.text) == code) return entry.text;
    return {};
}

} // namespace orderdesk
