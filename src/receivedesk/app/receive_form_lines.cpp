// TForm1: the working line table of the receipt page: its creation and removal, loading it
// from the stored lines (RECDET.DBF), the mirror of every change back to them, the line
// display texts and the linked unit cost, discount percentage and actual cost.
#include <QApplication>

#include "platform/data/data_source.h"
#include "platform/data/dataset.h"
#include "platform/data/table.h"
#include "platform/text/strings.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/ui_service.h"
#include "receivedesk/data/line_costs.h"
#include "receivedesk/app/receipt_texts.h"
#include "receivedesk/app/receive_form.h"
#include "shared/settings/setup_context.h"
#include "shared/settings/storetag.h"
#include "shared/tables/item_fields.h"
#include "shared/tables/table_classes.h"

namespace receivedesk {

namespace data = platform::data;

namespace {

// Boolean and text kinds count as not numeric here, so flag_of can test them separately before it
// reads a field with AsFloat.
bool is_number(const data::Field& field) {
    switch (field.DataType()) {
    case data::FieldType::SmallInt:
    case data::FieldType::Integer:
    case data::FieldType::Word:
    case data::FieldType::Float:
    case data::FieldType::Currency:
        return true;
    default:
        return false;
    }
}

// A flag of any kind of field: a logical's value, a number other than 0, a text "T" or "Y".
bool flag_of(const data::Field& field) {
    if (field.IsNull()) return false;
    if (field.DataType() == data::FieldType::Boolean) return field.AsBoolean();
    if (is_number(field)) return field.AsFloat() != 0;
    // Only the exact one-letter texts count once blanks are trimmed and case is raised: " y "
    // gives true, while "Yes" or "1" stored as text gives false.
    const std::string text = platform::upper_cp1252(platform::trim(field.AsString()));
    return text == "T" || text == "Y";
}

// Writes one field's value into another of any kind (texts cut to the target's size).
void assign(data::Field& to, const data::Field& from) {
    // The null test comes first so that an empty source empties the target instead of turning into
    // 0, false or a blank text.
    if (from.IsNull()) {
        to.Clear();
    } else if (to.DataType() == data::FieldType::String || to.DataType() == data::FieldType::Memo) {
        to.SetAsString(platform::trim(from.AsString()));
    } else if (to.DataType() == data::FieldType::Boolean) {
        to.SetAsBoolean(flag_of(from));
    } else if (from.DataType() == data::FieldType::Boolean) {
        // A logical going into a numeric target becomes 1 or 0. The two branches above have
        // already dealt with text and logical targets, so this one only sees the remaining kinds.
        to.SetAsFloat(from.AsBoolean() ? 1 : 0);
    } else {
        to.SetAsFloat(from.AsFloat());
    }
}

// to.<to_name> := from.<from_name>; skipped when either table lacks its field.
void copy_field(data::DataSet& to, const char* to_name, const data::DataSet& from, const char* from_name) {
    data::Field* target = FindLayoutField(to, to_name);
    data::Field* source = FindLayoutField(from, from_name);
    if (target && source) assign(*target, *source);
}

void copy_field(data::DataSet& to, const data::DataSet& from, const char* name) {
    copy_field(to, name, from, name);
}

// Both states count, because a row being appended accepts field writes just as an edited one does.
bool editing(const data::DataSet& table) {
    return table.State() == data::DataSetState::Edit || table.State() == data::DataSetState::Insert;
}

// A row of all stored lines of one item whose STYLE_ equals their CODE.
bool group_row(const data::DataSet& row) {
    const std::string style = LayoutText(row, "STYLE_");
    // The empty test matters: without it a line with neither STYLE_ nor CODE would pass as a group
    // row, since two blank texts are equal.
    return !style.empty() && style == LayoutText(row, "CODE");
}

// Detaches the working lines' data-change handler while it runs.
class DetachDataChange {
public:
    explicit DetachDataChange(data::DataSource* source) : source_(source) {
        // saved_ starts empty, so the swap parks the handler here and leaves the source with none.
        // A null source is accepted and nothing is swapped.
        if (source_) std::swap(saved_, source_->OnDataChange);
    }
    ~DetachDataChange() {
        // Swapping back in the destructor restores the handler on every way out of the caller's
        // scope, early returns and exceptions included.
        if (source_) std::swap(saved_, source_->OnDataChange);
    }

private:
    data::DataSource* source_;
    std::function<void(data::DataSource&, data::Field*)> saved_;
};

} // namespace

void TForm1::report_failure(const std::exception& error) {
    WriteLog(std::string("except: ") + error.what());
    services_.ui.error(kReceiveTitle, error.what());
}

// ---- creation and removal ----

void TForm1::open_line_lookups() {
    shared::SetupContext& setup = services_.setup;
    const auto open_read_only = [](bo::TOrvantaTable& table) {
        try {
            table.SetReadOnly(true);
            // item_on finds items with FindKey on the code alone, so the tables are opened in
            // "code" order.
            table.SetIndexName("code");
            table.Open();
        } catch (const std::exception&) {
            if (table.Active()) table.Close(); // no table: the texts stay empty
        }
    };
    plu_lookup_ = std::make_unique<bo::TTablePlu>(setup, services_.clock);
    plu_lookup_->SetTableName("plu.dbf");
    dept_lookup_ = std::make_unique<bo::TTableDept>(setup, services_.clock);
    dept_lookup_->SetTableName("dept.dbf");
    vendor_lookup_ = std::make_unique<bo::TTableVendor>(setup, services_.clock);
    vendor_lookup_->SetTableName("vendor.dbf");
    // Each table is opened under its own try block, so a failure with one still leaves the others
    // usable. The readers test Active() before they use a table.
    for (bo::TOrvantaTable* table : std::initializer_list<bo::TOrvantaTable*>{
             plu_lookup_.get(), dept_lookup_.get(), vendor_lookup_.get()})
        open_read_only(*table);
    // Both arguments are the same table object, so item_lookup_ and item_on work on one shared
    // cursor. LoadReceivingSettings builds its counterpart with two separate tables instead.
    item_lookup_ = std::make_unique<bo::TPLU_Tablefields>(plu_lookup_.get(), plu_lookup_.get());
    const shared::TStoreTag store(setup.DataDir, "STORETAG.DAT");
    item_lookup_->LoadTaxInfo(&store);
}

void TForm1::OpenWorkingLines() {
    shared::SetupContext& setup = services_.setup;
    open_line_lookups();
    const std::string directory = setup.DosData.empty() ? setup.current_dir() : setup.DosData;
    // The claim supplies the path of the working table and is held until CloseWorkingLines
    // releases it.
    claim_ = WorkingTableClaim::Claim(directory);
    const std::string path = claim_->Path();
    // The path is split at its last separator into directory and file name: "C:\DATA\WORK1.DBF"
    // gives "C:\DATA" and "WORK1.DBF".
    const std::size_t slash = path.find_last_of("\\/");
    const auto make = [&](const char* index) {
        auto table = std::make_unique<bo::TOrvantaTable>(setup, services_.clock);
        table->SetDatabaseName(path.substr(0, slash));
        table->SetTableName(path.substr(slash + 1));
        return table;
    };
    // Two table objects are opened on the same file. TableDetail serves the grid and carries the
    // handlers set below; TableDetailSearch has none of them, so loading and merging can add and
    // delete rows through it.
    TableDetail = make("IDNUM");
    // The calculated fields are added while the table is still closed, and only to the grid's
    // table; TableDetailSearch goes without them.
    AddWorkingCalculatedFields(*TableDetail);
    TableDetailSearch = make("ITEMCODE");
    for (auto* table : {TableDetail.get(), TableDetailSearch.get()}) {
        table->Open();
        LabelWorkingFields(*table);
    }
    try {
        TableDetail->SetIndexName("IDNUM");
        // MergeStoredLine looks rows up by receipt number and code together, and that two-part key
        // relies on this index.
        TableDetailSearch->SetIndexName("ITEMCODE");
    } catch (const std::exception&) {
        // tags that could not be made: natural order
    }
    // Rows are made only by loading and by the mirror: an insert in the grid is undone.
    TableDetail->AfterInsert = [](data::DataSet& table) { table.Cancel(); };
    // Deleting a row through TableDetail also deletes its stored lines. Code that only wants to
    // clear working rows has to go through TableDetailSearch.
    TableDetail->BeforeDelete = [this](data::DataSet&) { TableDetailBeforeDelete(); };
    SetWorkingLines(TableDetail.get());
}

void TForm1::CloseWorkingLines() {
    // The database name is read before the tables are closed; a working table under "QVM" makes
    // Release receive false instead of true.
    const bool keep = TableDetail && platform::same_text(platform::trim(TableDetail->DatabaseName()), "QVM");
    for (bo::TOrvantaTable* table : std::initializer_list<bo::TOrvantaTable*>{
             TableDetail.get(), TableDetailSearch.get(), TableDetail_org.get(), plu_lookup_.get(),
             dept_lookup_.get(), vendor_lookup_.get()})
        if (table) table->Close();
    // item_lookup_ was built on plu_lookup_'s raw pointer, so it goes first. The look-up tables
    // stay allocated but closed, which makes item_on answer false from here on.
    item_lookup_.reset();
    if (claim_) claim_->Release(!keep);
    claim_.reset();
}

std::string TForm1::ReceiptNumber() const {
    return record_number();
}

// ---- loading and the mirror ----

void TForm1::LoadWorkingLines() {
    if (!TableDetail_org || !TableDetail || !TableDetailSearch) return;
    bo::TOrvantaTable& stored = *TableDetail_org;
    bo::TOrvantaTable& search = *TableDetailSearch;
    const std::string idnum = ReceiptNumber();
    // Declared outside the try block because step 4 uses it again to restore the range.
    std::string high;
    // Controls stay disabled while rows are removed and added, so the grid does not follow each
    // step; they are enabled again at the end, also after a failed load.
    TableDetail->DisableControls();
    try {
        // 1. The stored lines of the receipt.
        stored.SetFiltered(false);
        // The old filter and range are dropped before the index changes, so that nothing left from
        // the previous receipt narrows the new range.
        stored.CancelRange();
        stored.SetIndexName("CODE");
        high = stored.HighSortValue();
        // The range runs from the receipt number alone up to the number with the highest sort
        // value as its code, which takes in every code of this receipt and no other receipt's
        // lines.
        stored.SetRange({data::FieldValue(idnum)}, {data::FieldValue(idnum), data::FieldValue(high)});
        // 2. The working rows emptied.
        search.SetFiltered(false);
        search.CancelRange();
        // The rows are removed through the search table on purpose: the same deletes through
        // TableDetail would run TableDetailBeforeDelete and erase the stored lines that are about
        // to be loaded.
        for (search.First(); !search.IsEmpty();)
            search.Delete();
        // 3. Each stored line merged; a line's code may be rewritten, so the walk goes by the
        // rows as they were.
        std::vector<data::Bookmark> lines;
        for (stored.First(); !stored.Eof(); stored.Next())
            lines.push_back(stored.GetBookmark());
        for (const data::Bookmark& line : lines) {
            stored.GotoBookmark(line);
            MergeStoredLine(stored);
        }
    } catch (const std::exception&) {
        // the load ends at the failing line; the rows so far stay
    }
    // 4. Always: the range again, the grid on its first row.
    try {
        if (stored.Active())
            stored.SetRange({data::FieldValue(idnum)}, {data::FieldValue(idnum), data::FieldValue(high)});
    } catch (const std::exception&) {
    }
    TableDetail->First();
    TableDetail->EnableControls();
}

// Brings one stored line into the working table. Ordinary lines each get a row of their own, while
// group lines with the same code are summed into one row. It runs both for a load and for a stored
// line about to be posted, so the stored table may be browsing or already inserting.
void TForm1::MergeStoredLine(data::DataSet& stored) {
    if (!TableDetailSearch || !TableDetailSearch->Active()) return;
    bo::TOrvantaTable& row = *TableDetailSearch;
    const std::string idnum = LayoutText(stored, "IDNUM");
    // A line of another receipt is ignored, since the working table holds just the receipt on the
    // page.
    if (idnum != ReceiptNumber()) return;
    std::string code = LayoutText(stored, "CODE");
    // An alternate number of an item: the stored line takes the item's code.
    const auto rewrite_alternate = [&] {
        // A code that is itself an item's code is left alone; only a code that item_on misses is
        // tried as an alternate number. KeyValue_0 then holds the item's code.
        if (!item_lookup_ || item_on(code) || !item_lookup_->PLU_NUM_Exists(code)) return;
        const std::string item = platform::trim(item_lookup_->KeyValue_0);
        if (item.empty() || item == code) return;
        // When called from TableDetail_orgBeforePost the stored line is already in Insert state,
        // so the new code is simply set and goes out with the pending post. During a load the line
        // is browsing and needs its own Edit and Post.
        const bool was_editing = editing(stored);
        if (!was_editing) stored.Edit();
        stored.FieldByName("CODE").SetAsString(item);
        if (!was_editing) stored.Post();
        code = item;
    };
    const auto fill_from_item = [&] {
        if (item_on(code)) FillLineFromItem(row, *plu_lookup_);
    };
    // Grouping needs both STYLE_ and ESN in the stored layout; without either field even a line
    // whose STYLE_ equals its CODE is treated as an ordinary one.
    const bool group =
        FindLayoutField(stored, "STYLE_") && FindLayoutField(stored, "ESN") && group_row(stored);
    if (group) {
        // The first line of a group finds no row and creates it; later lines with the same code
        // find that row and only add their quantities.
        const bool found = row.FindKey({data::FieldValue(idnum), data::FieldValue(code)});
        if (found) {
            row.Edit();
        } else {
            row.Append();
            copy_field(row, stored, "IDNUM");
            copy_field(row, stored, "ESN");
        }
        row.FieldByName("CODE").SetAsString(code);
        if (!found) {
            rewrite_alternate();
            row.FieldByName("CODE").SetAsString(code);
            fill_from_item();
            // The row is known as a group row by its STYLE_.
            copy_field(row, stored, "STYLE_");
        }
        // Quantities are added, not copied: stored lines with RECEIVED 3 and then 5 leave 8 in the
        // group row. A new row starts from its empty fields, so its first total is the first
        // line's own quantity.
        for (const char* name : {"XFER_QTY", "RECEIVED", "UNP_RCPT"})
            if (data::Field* field = FindLayoutField(row, name))
                field->SetAsFloat(field->AsFloat() + LayoutNumber(stored, name));
        // Costs come from the line that created the row and replace the item's cost filled in
        // above. Later lines of the group do not change them.
        if (!found) {
            for (const char* name : {"UNIT_COST", "BOTTLE_DEP", "COSTCHANGE"})
                copy_field(row, stored, name);
            // The stored table may carry this field under either of two names, so the one its
            // layout has is chosen; the working table has just the shorter name.
            copy_field(row, "PriceChang", stored,
                       FindLayoutField(stored, "PRICECHANGE") ? "PRICECHANGE" : "PRICECHANG");
        }
    } else {
        rewrite_alternate();
        row.Append();
        row.FieldByName("IDNUM").SetAsString(idnum);
        row.FieldByName("CODE").SetAsString(code);
        // The item's values go in first so that the stored line's can replace them: an item COST
        // of 4.00 and a stored UNIT_COST of 3.75 leave 3.75. A null stored value clears the field,
        // because assign copies nulls too.
        fill_from_item();
        for (const char* name : {"UNP_RCPT", "RECEIVED", "XFER_QTY", "UNIT_COST", "DISC_PERC", "ACTUALCOST",
                                 "APPROVE", "ORDERNUM", "REASON", "SHIP_QTY", "CUSTCODE"})
            copy_field(row, stored, name);
    }
    row.Post();
}

void TForm1::TableDetail_orgBeforePost() {
    // Only new lines are merged. Posts of edited lines, such as those made by rewrite_alternate or
    // by the mirror from the grid, must pass through without adding a second working row.
    if (!TableDetail_org || TableDetail_org->State() != data::DataSetState::Insert || !TableDetail) return;
    try {
        // An edit still open in the grid is settled first, because the merge writes to the same
        // file through the other table object.
        TableDetail->CheckBrowseMode();
        MergeStoredLine(*TableDetail_org);
    } catch (const std::exception&) {
        // the working table lacks the line until the next load; the stored line is posted
    }
    try {
        // The row was added through TableDetailSearch, so the grid's table has to read the file
        // again before it can show it.
        TableDetail->Refresh();
        DBGrid2->RefreshRows();
    } catch (const std::exception&) {
    }
}

// Runs before a working row goes and removes the stored lines behind it. It relies on the range
// set by LoadWorkingLines to keep the walk within the receipt, and still compares IDNUM on each
// line.
void TForm1::TableDetailBeforeDelete() {
    if (!TableDetail_org || !TableDetail_org->Active() || !TableDetail) return;
    bo::TOrvantaTable& stored = *TableDetail_org;
    const std::string idnum = LayoutText(*TableDetail, "IDNUM");
    const std::string code = LayoutText(*TableDetail, "CODE");
    const bool group = group_row(*TableDetail);
    stored.First();
    while (!stored.Eof()) {
        // For a group row, lines whose STYLE_ equals its code go as well: deleting group row
        // "A100" removes lines coded "A100" and also a line coded "A100-2" whose STYLE_ is "A100".
        // For an ordinary row only the code counts.
        const bool mine = LayoutText(stored, "IDNUM") == idnum &&
                          (LayoutText(stored, "CODE") == code || (group && LayoutText(stored, "STYLE_") == code));
        // Deleting brings the next line under the cursor, so Next is called only when nothing was
        // deleted; calling it in both cases would skip a line.
        if (mine)
            stored.Delete();
        else
            stored.Next();
    }
}

// On success the stored table is left on the line found, and callers edit that current record
// straight away. After a false answer the cursor must not be relied on.
bool TForm1::find_stored_line(const std::string& idnum, const std::string& code) {
    if (!TableDetail_org || !TableDetail_org->Active()) return false;
    try {
        // An empty serial number is no key part of its own: the first line of the code, which
        // sorts before its serial lines, must have none.
        return TableDetail_org->FindKey({data::FieldValue(idnum), data::FieldValue(code)}) &&
               LayoutText(*TableDetail_org, "ESN").empty();
    } catch (const std::exception&) {
        return false;
    }
}

void TForm1::TabledetailQTYSetText(data::Field& field, std::string_view text) {
    data::DataSet& row = field.dataset();
    const std::string name = platform::upper_cp1252(field.FieldName());
    const bool quantity = name == "UNP_RCPT" || name == "XFER_QTY";
    // A group row keeps the total of its stored lines.
    if (quantity && group_row(row)) {
        // The total cannot be split back over several stored lines, so a typed quantity is refused
        // with a beep and the row keeps its value.
        QApplication::beep();
        return;
    }
    if (platform::trim(text).empty())
        field.Clear();
    else
        field.SetAsString(text);
    // Without a matching stored line that has no serial number, the new value stays in the working
    // row alone.
    if (!find_stored_line(LayoutText(row, "IDNUM"), LayoutText(row, "CODE"))) return;
    bo::TOrvantaTable& stored = *TableDetail_org;
    try {
        stored.Edit();
        if (name == "UNP_RCPT") {
            copy_field(stored, row, "UNP_RCPT");
        } else {
            if (name == "XFER_QTY") copy_field(stored, row, "XFER_QTY");
            // The three cost fields travel together because they depend on each other:
            // DataSourceDetailDataChange recalculates the others when one of them changes.
            for (const char* each : {"UNIT_COST", "DISC_PERC", "ACTUALCOST"})
                copy_field(stored, row, each);
        }
        stored.Post();
    } catch (const std::exception& error) {
        // A failed write must not leave the stored table in an edit state, or its next use would
        // start on a half-changed line.
        if (editing(stored)) stored.Cancel();
        report_failure(error);
    }
}

void TForm1::LocateWorkingLine() {
    if (!TableDetail || !TableDetail->Active() || !TableDetail_org || !TableDetail_org->Active()) return;
    const std::string code = LayoutText(*TableDetail_org, "CODE");
    // Ends on the first working row with the stored line's code; when there is none, the table is
    // left at its end.
    for (TableDetail->First(); !TableDetail->Eof(); TableDetail->Next())
        if (LayoutText(*TableDetail, "CODE") == code) return;
}

// ---- discount and actual cost ----

void TForm1::DataSourceDetailDataChange(data::Field* field) {
    // A notice without a field does not tell which value changed, so there is nothing to
    // recalculate.
    if (!field) return;
    // Setting DISC_PERC or ACTUALCOST below would raise this same event again, and the two would
    // keep recalculating each other; the handler is off until this method returns.
    DetachDataChange detached(DataSourceDetail.get());
    data::DataSet& line = field->dataset();
    const std::string name = platform::upper_cp1252(field->FieldName());
    const auto set = [&](const char* target, double value) {
        if (data::Field* f = FindLayoutField(line, target)) f->SetAsFloat(value);
    };
    try {
        // The discount is set before the actual cost because LineActualCost reads the line's
        // DISC_PERC; the other order would work with the old percentage.
        if (name == "UNIT_COST") {
            set("DISC_PERC", LineDiscountPercent(line));
            set("ACTUALCOST", LineActualCost(line));
        } else if (name == "DISC_PERC") {
            set("ACTUALCOST", LineActualCost(line));
        } else if (name == "ACTUALCOST") {
            set("DISC_PERC", LineDiscountPercent(line));
        } else if (name == "REASON") {
            if (!find_stored_line(LayoutText(line, "IDNUM"), LayoutText(line, "CODE"))) return;
            TableDetail_org->Edit();
            copy_field(*TableDetail_org, line, "REASON");
            TableDetail_org->Post();
        }
    } catch (const std::exception& error) {
        if (TableDetail_org && editing(*TableDetail_org)) TableDetail_org->Cancel();
        report_failure(error);
    }
}

// Besides answering, this moves plu_lookup_ to the item, and callers read its fields directly
// after a true result. Any later call with another code moves it again.
bool TForm1::item_on(const std::string& code) {
    if (!plu_lookup_ || !plu_lookup_->Active() || code.empty()) return false;
    try {
        // The look-up is often already on the wanted item, as when several cells of one row are
        // drawn, and then no search is needed.
        if (!plu_lookup_->IsEmpty() && LayoutText(*plu_lookup_, "CODE") == code) return true;
        return plu_lookup_->FindKey({data::FieldValue(code)});
    } catch (const std::exception&) {
        return false;
    }
}

namespace {

// The settings' cost rules with the line's UNIT_COST: 0 when the line lacks it, and 0 with the
// fault reported when it cannot be read.
template <class Report>
LineCostInputs cost_inputs(const ReceivingSettings& settings, data::DataSet& line, Report&& report) {
    LineCostInputs in;
    in.definition = settings.actualcost_definition;
    in.global_disc_perc = settings.actualcost_global_disc_perc;
    try {
        in.cost = FindLayoutField(line, "UNIT_COST") ? line.FieldByName("UNIT_COST").AsFloat() : 0;
    } catch (const std::exception& error) {
        report(error);
        in.cost = 0;
    }
    return in;
}

} // namespace

double TForm1::LineDiscountPercent(data::DataSet& line) {
    LineCostInputs in =
        cost_inputs(settings_, line, [this](const std::exception& error) { report_failure(error); });
    // Definition 2 takes the actual cost with the item's deposit and rates.
    if (in.definition == 2) return in.cost == 0 ? 0 : (in.cost - LineActualCost(line)) / in.cost * 100;
    // Definition 0: the percentage of the line's own item.
    if (in.definition == 0 && item_on(LayoutText(line, "CODE")))
        in.item_disc_perc = LayoutNumber(*plu_lookup_, "disc_perc");
    // The namespace is spelled out because the member of the same name hides the free function.
    return receivedesk::LineDiscountPercent(in);
}

double TForm1::LineActualCost(data::DataSet& line) {
    LineCostInputs in =
        cost_inputs(settings_, line, [this](const std::exception& error) { report_failure(error); });
    in.line_disc_perc = LayoutNumber(line, "DISC_PERC");
    if (in.definition == 2 && item_on(LayoutText(line, "CODE"))) {
        // The rates belong to the item that item_on has just made current, so these calls must
        // follow it. A department table that is not open is passed as null.
        in.tax_rate1 = item_lookup_->GetItemTaxRate(
            dept_lookup_ && dept_lookup_->Active() ? dept_lookup_.get() : nullptr, 1);
        in.tax_rate2 = item_lookup_->GetItemTaxRate(
            dept_lookup_ && dept_lookup_->Active() ? dept_lookup_.get() : nullptr, 2);
        in.deposit = LayoutNumber(*plu_lookup_, "BOTTLE_DEP");
        // For an item flagged O_CASES the deposit is multiplied by the units: 0.10 with 12 units
        // gives 1.20. The line's own O_UNITS wins whenever its table has that field, even if the
        // value is 0.
        if (data::Field* cases = plu_lookup_->FindField("O_CASES"); cases && flag_of(*cases))
            in.deposit *= FindLayoutField(line, "O_UNITS") ? LayoutNumber(line, "O_UNITS")
                                                           : LayoutNumber(*plu_lookup_, "O_UNITS");
    }
    return receivedesk::LineActualCost(in);
}

// ---- filling a line ----

void TForm1::FillLineFromItem(data::DataSet& line, const data::DataSet& item) {
    // The caller must have the line in Edit or Insert state; otherwise nothing is written and no
    // error is raised.
    if (!editing(line)) return;
    copy_field(line, "STYLE_", item, "STYLE_");
    copy_field(line, "TAX_CODE", item, "TAX_CODE");
    copy_field(line, "UNIT_COST", item, "COST");
    copy_field(line, "DESC", item, "DESC");
    copy_field(line, "ALT_CODE", item, "VENDCODE1");
    copy_field(line, "DEPT", item, "DEPT");
    copy_field(line, "VENDOR", item, "VENDOR");
    copy_field(line, "SIZE", item, "SIZE");
}

// Takes fewer fields than FillLineFromItem: the line's STYLE_, TAX_CODE, ALT_CODE and SIZE stay as
// they are.
void TForm1::FillLineFromStyle(data::DataSet& line, const data::DataSet& style) {
    if (!editing(line)) return;
    copy_field(line, "UNIT_COST", style, "COST");
    copy_field(line, "DESC", style, "DESC");
    copy_field(line, "DEPT", style, "DEPT");
    copy_field(line, "VENDOR", style, "VENDOR");
}

// ---- display texts ----

void TForm1::bind_line_texts(data::DataSet& lines) {
    const std::pair<const char*, std::string (TForm1::*)(const data::Field&)> texts[] = {
        {"SIZE", &TForm1::LineSizeGetText},
        {"Colour", &TForm1::LineColourGetText},
        {"Dept", &TForm1::LineDeptGetText},
        {"Vendor", &TForm1::LineVendorGetText},
        {"unit_price", &TForm1::LineUnitPriceGetText},
        {"tot_price", &TForm1::LineTotPriceGetText},
        {"tot_cost", &TForm1::LineTotCostGetText},
        {"DESC2", &TForm1::LineDesc2GetText},
        {"SHIP_QTY", &TForm1::LineShipQtyGetText}};
    // Fields missing from the layout are skipped. Each handler keeps its own copy of the method
    // pointer, since the list is gone after this call, and uses this form, which must therefore
    // outlive the handlers.
    for (const auto& [name, text] : texts)
        if (data::Field* field = FindLayoutField(lines, name))
            field->OnGetText = [this, text = text](data::Field& f, std::string& out, bool) {
                out = (this->*text)(f);
            };
}

std::string TForm1::line_item_text(const data::Field& field, const char* item_field) {
    try {
        return item_on(LayoutText(field.dataset(), "CODE")) ? LayoutText(*plu_lookup_, item_field) : std::string();
    } catch (const std::exception&) {
        return {};
    }
}

// The text comes from the item's COMPCODE00 and not from the SIZE value held in the line.
std::string TForm1::LineSizeGetText(const data::Field& field) {
    return line_item_text(field, "COMPCODE00");
}

std::string TForm1::LineColourGetText(const data::Field& field) {
    return line_item_text(field, "COMPCODE01");
}

namespace {

// "<key> - <name>" when the look-up finds the key in its table, else the key alone.
template <class Find>
std::string key_and_name(const std::string& key, bo::TOrvantaTable* table, Find&& find) {
    try {
        // The search runs only on an open table, and NAME is read from the row it has just found,
        // so the order of these tests matters.
        if (table && table->Active() && find()) return CodeNameText(key, LayoutText(*table, "NAME"));
    } catch (const std::exception&) {
    }
    return key;
}

} // namespace

std::string TForm1::LineDeptGetText(const data::Field& field) {
    if (!item_on(LayoutText(field.dataset(), "CODE"))) return {};
    // The department is the item's current one, not the line's copy. A DEPT of 12 named "Grocery"
    // passes "12" and "Grocery" to CodeNameText.
    const auto number = static_cast<int>(LayoutNumber(*plu_lookup_, "DEPT"));
    return key_and_name(std::to_string(number), dept_lookup_.get(),
                        [&] { return dept_lookup_->FindRecordByCode(number); });
}

std::string TForm1::LineVendorGetText(const data::Field& field) {
    if (!item_on(LayoutText(field.dataset(), "CODE"))) return {};
    const std::string code = LayoutText(*plu_lookup_, "VENDOR");
    return key_and_name(code, vendor_lookup_.get(), [&] { return vendor_lookup_->FindRecordByCode(code); });
}

std::string TForm1::LineUnitPriceGetText(const data::Field& field) {
    try {
        return item_on(LayoutText(field.dataset(), "CODE")) ? DollarText(LayoutNumber(*plu_lookup_, "PRICE"))
                                                         : std::string();
    } catch (const std::exception&) {
        return {};
    }
}

std::string TForm1::LineTotPriceGetText(const data::Field& field) {
    const data::DataSet& line = field.dataset();
    // An item that is not found counts with a price of 0, so this column still shows an amount
    // where the unit price column is blank.
    const double price = item_on(LayoutText(line, "CODE")) ? LayoutNumber(*plu_lookup_, "PRICE") : 0;
    return DollarText(LinePriceQuantity(LayoutNumber(line, "UNP_RCPT"), LayoutNumber(line, "RECEIVED")) * price);
}

std::string TForm1::LineTotCostGetText(const data::Field& field) {
    const data::DataSet& line = field.dataset();
    // Options decide which quantity and which unit cost enter the total, so the same line can show
    // another amount after the options dialog is saved.
    const double quantity = LineCostQuantity(options_.use_ship_qty, LayoutNumber(line, "SHIP_QTY"),
                                             LayoutNumber(line, "UNP_RCPT"), LayoutNumber(line, "RECEIVED"));
    const double cost = LineTotalCostUnit(options_.use_actual_cost, LayoutNumber(line, "ActualCost"),
                                          LayoutNumber(line, "UNIT_COST"));
    return DollarText(quantity * cost);
}

std::string TForm1::LineDesc2GetText(const data::Field& field) {
    return line_item_text(field, "DESC2");
}

std::string TForm1::LineShipQtyGetText(const data::Field& field) {
    return receivedesk::QtyAsIntegerBlankZero(field.AsFloat());
}

} // namespace receivedesk
