// The inventory synchronisation run (see inventory_sync.h).
#include "backoffice/config/inventory_sync.h"

#include <algorithm>
#include <utility>

#include "platform/core/error.h"
#include "platform/data/data_errors.h"
#include "platform/text/strings.h"
#include "platform/ui/ui_service.h"
#include "shared/settings/setup_context.h"
#include "shared/tables/orvanta_table.h"
#include "shared/tables/table_creation.h"
#include "shared/tables/table_pack.h"

namespace bo {

namespace pd = platform::data;

namespace {

// Written to FILLER of the item records before the items are walked by code. SyncItem clears it on
// each item the walk reaches, so a record still carrying it afterwards was not reached through the
// CODE index, and SeparateDuplicates treats it as a duplicate.
constexpr const char* kMark = "~";

std::string store_text(const pd::Field& field) {
    return platform::trim(field.AsString());
}

// Whether a record change failed for a reason the mark and duplicates passes skip: a record
// another program holds, a value the field refuses, a read-only table.
template <class F> void skip_unchangeable(TOrvantaTable& table, F&& change) {
    // Only data errors are skipped; any other exception ends the run. The record keeps its old
    // values and the caller's loop goes on with the next one.
    try {
        table.Edit();
        change();
        table.Post();
    } catch (const pd::DataError&) {
        // The half-made edit is dropped before the walk moves on. A failing Cancel is ignored, as
        // the record has been given up already.
        try {
            table.Cancel();
        } catch (...) {
        }
    }
}

} // namespace

// Only creates the table objects and sets their names and indexes; the tables are opened by Start.
// PLU.DBF gets two objects so that a lookup through plu_check_ does not move the position of plu_,
// which is in the middle of a walk. The CODE indexes of PLUSTORE.DBF and PLUZONE.DBF are searched
// with two values, the code and then the store or territory.
TInvFixRun::TInvFixRun(shared::SetupContext& setup, platform::Clock& clock, platform::ui::UiService& ui)
    : setup_(setup), clock_(clock), ui_(ui) {
    head_office_ = setup.SysHeadOffice;
    auto make = [&](const char* name, const char* index) {
        auto table = MakeOrvantaTable(setup, clock, name, index);
        table->Retries = 1; // a record another program holds is refused at once
        return table;
    };
    stores_table_ = make("STORES.DBF", "STORE#");
    stores_table_->SetReadOnly(true);
    plu_ = make("PLU.DBF", "CODE");
    plu_check_ = make("PLU.DBF", "CODE");
    plu_check_->SetReadOnly(true);
    plu_store_ = make("PLUSTORE.DBF", "CODE");
    plu_zone_ = make("PLUZONE.DBF", "CODE");
    pack_ = std::make_unique<TTablePack>(setup, clock, ui);
}

// Exceptions are swallowed because one leaving a destructor would end the program.
TInvFixRun::~TInvFixRun() {
    try {
        CloseTables();
        stores_table_->Close();
    } catch (...) {
    }
}

void TInvFixRun::show(const std::string& text) {
    if (OnShowCode) OnShowCode(text);
}

void TInvFixRun::pump() {
    ui_.pump_events(0);
}

void TInvFixRun::open_table(TOrvantaTable& table) {
    try {
        table.Open();
    } catch (const std::exception&) {
        // Rebuilt once from its layout, then opened again (a second failure reaches the caller).
        std::string name = table.TableName();
        // The layout is looked up by the bare table name: "PLU.DBF" becomes "PLU".
        if (const auto dot = name.rfind('.'); dot != std::string::npos) name.erase(dot);
        TableCreationContext context{clock_, ui_, setup_.DataDir};
        CreateTableFromDef(name, setup_.DataDir, setup_.winprog, context);
        table.Open();
    }
}

// The newest line goes to the front and the oldest drop off the back, so the log stays within
// kInvFixLogLines during a long run.
void TInvFixRun::AddLogLine(const std::string& text) {
    log_.push_front(text);
    while (log_.size() > kInvFixLogLines)
        log_.pop_back();
    if (OnLogChanged) OnLogChanged();
}

// Pads each line so that it covers the text drawn before at the same place. When a line is added,
// place i held what is now line i + 1, so line i is made at least that long. A line of 20
// characters above one of 30 grows to 25 and then to 30. The last line has no successor to measure
// and gets ten blanks.
std::vector<std::string> TInvFixRun::DrawnLogLines() const {
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < log_.size(); ++i) {
        std::string line = log_[i];
        if (i + 1 == log_.size()) {
            line += std::string(10, ' ');
        } else {
            line += std::string(5, ' ');
            if (line.size() < log_[i + 1].size()) line.resize(log_[i + 1].size(), ' ');
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

// Collects the distinct trimmed store numbers, at most kInvFixMaxStores. The list decides which
// PLUSTORE rows survive, so a table that cannot be read ends in an exception, while one that reads
// as empty gives the single store "0".
void TInvFixRun::BuildStoreList() {
    stores_.clear();
    TOrvantaTable& t = *stores_table_;
    try {
        t.Close();
        t.SetTableName("STORES.DBF");
        t.SetIndexName("STORE#");
        t.Open();
        for (t.First(); !t.Eof() && static_cast<int>(stores_.size()) < kInvFixMaxStores; t.Next()) {
            const std::string store = store_text(t.FieldByName("STORE_"));
            if (std::find(stores_.begin(), stores_.end(), store) == stores_.end()) stores_.push_back(store);
        }
        t.Close();
    } catch (const std::exception& e) {
        // Without the real list every store's rows would be removed: nothing runs.
        stores_.clear();
        t.Close();
        throw platform::Error("STORES.DBF cannot be read: " + std::string(e.what()));
    }
    if (stores_.empty()) stores_.push_back("0");
}

void TInvFixRun::BuildTerritoryList() {
    territories_.clear();
    if (!head_office_) return;
    // Read through the stores table object, whose table and index are restored afterwards.
    TOrvantaTable& t = *stores_table_;
    const std::string table = t.TableName();
    const std::string index = t.IndexName();
    // The destructor puts the names back even when opening or reading TERRITRY.DBF throws. The
    // table is closed before its name is changed, here as in the lines below.
    struct Restore {
        TOrvantaTable& t;
        std::string table, index;
        ~Restore() {
            t.Close();
            t.SetTableName(table);
            t.SetIndexName(index);
        }
    } restore{t, table, index};
    t.Close();
    t.SetTableName("TERRITRY.DBF");
    t.SetIndexName("COMPCODE");
    t.Open();
    for (t.First(); !t.Eof(); t.Next()) {
        const std::string code = platform::trim(t.FieldByName("COMPCODE").AsString());
        if (std::find(territories_.begin(), territories_.end(), code) == territories_.end())
            territories_.push_back(code);
    }
}

// Prepares a run whose work is then done by repeated calls of Batch. Both lists are read before
// any item is touched, so a failure there leaves the tables as they were. A call during a run does
// nothing.
void TInvFixRun::Start() {
    if (in_progress_) return;
    BuildStoreList();
    BuildTerritoryList();
    open_table(*plu_);
    open_table(*plu_store_);
    if (head_office_) open_table(*plu_zone_);
    // Opened after plu_, whose opening may have rebuilt PLU.DBF; this read-only object has no
    // rebuild of its own.
    plu_check_->Close();
    plu_check_->Open();
    rows_deleted_ = false;
    log_.clear();
    if (OnLogChanged) OnLogChanged();
    // Set before the marking, which handles window events between records: a second Start arriving
    // that way returns at once.
    in_progress_ = true;
    try {
        MarkAllItems();
        // The marking walked without an index; SyncItem needs the walk by code, which is what
        // leaves duplicates out.
        plu_->SetIndexName("CODE");
        plu_->First();
    } catch (...) {
        // stop swallows its own errors, so the caller receives the original exception.
        stop();
        throw;
    }
}

void TInvFixRun::MarkAllItems() {
    step_ = Step::Items;
    items_ = 0;
    TOrvantaTable& plu = *plu_;
    // No index means record order, which also reaches records that the CODE index does not hold.
    plu.SetIndexName("");
    for (plu.First(); !plu.Eof(); plu.Next()) {
        show(plu.FieldByName("CODE").AsString());
        skip_unchangeable(plu, [&] { plu.FieldByName("FILLER").SetAsString(kMark); });
        pump();
    }
}

bool TInvFixRun::is_store(const std::string& store) const {
    return std::find(stores_.begin(), stores_.end(), store) != stores_.end();
}

bool TInvFixRun::is_territory(const std::string& territory) const {
    return std::find(territories_.begin(), territories_.end(), territory) != territories_.end();
}

// The table must already be in edit state; the callers place this between Edit and Post. Only
// logical fields without a value change, so a stored true or false is kept.
void TInvFixRun::set_empty_logicals_false(TOrvantaTable& table) {
    for (int i = 0; i < table.FieldCount(); ++i) {
        pd::Field& f = table.Fields(i);
        if (f.DataType() == pd::FieldType::Boolean && f.IsNull()) f.SetAsBoolean(false);
    }
}

// Brings one item in line with the lists: rows of unknown stores go, missing ones are added, the
// same is done for territories at the head office, and last the item's mark is cleared. Errors are
// not skipped here: a record held by another program ends the run through Batch.
void TInvFixRun::SyncItem() {
    TOrvantaTable& plu = *plu_;
    TOrvantaTable& rows = *plu_store_;
    const std::string code = plu.FieldByName("CODE").AsString();
    show(code);

    rows.SetRange({code, std::int64_t{0}}, {code, std::int64_t{kInvFixMaxStores}});
    rows.First();
    while (!rows.Eof()) {
        const std::string store = store_text(rows.FieldByName("STORE_"));
        if (is_store(store)) {
            rows.Next();
            continue;
        }
        // Delete leaves the table on the following row, so there is no Next on this path; one
        // would skip a row.
        rows.Delete();
        rows_deleted_ = true;
        AddLogLine("Store " + store + " Code " + code + " Removed");
    }
    double on_hand = 0;
    for (const std::string& store : stores_) {
        const std::int64_t number = std::stoll(store);
        // A new row starts as a copy of the item's fields, then gets its own store number and a
        // quantity of 0, so it adds nothing to the total below.
        if (!rows.FindKey({code, number})) {
            rows.Append();
            rows.CopyAllFieldsFrom(plu);
            rows.FieldByName("STORE_").SetAsInteger(number);
            rows.FieldByName("OH_QTY").SetAsFloat(0);
            rows.Post();
            AddLogLine("Store " + store + " Code " + code + " Added");
        }
        on_hand += rows.FieldByName("OH_QTY").AsFloat();
    }
    rows.CancelRange();

    if (head_office_) {
        TOrvantaTable& zones = *plu_zone_;
        // "~" is the highest printable ASCII character, so the range runs from the empty code past
        // codes made of letters and digits.
        zones.SetRange({code, std::string()}, {code, std::string("~~~~")});
        zones.First();
        while (!zones.Eof()) {
            const std::string territory = platform::trim(zones.FieldByName("COMPCODE").AsString());
            if (is_territory(territory)) {
                zones.Next();
                continue;
            }
            zones.Delete();
            AddLogLine("Territory " + territory + " Code " + code + " Removed");
        }
        for (const std::string& territory : territories_) {
            if (zones.FindKey({code, territory})) continue;
            zones.Append();
            zones.FieldByName("CODE").SetAsString(code);
            zones.FieldByName("COMPCODE").SetAsString(territory);
            zones.Post();
            AddLogLine("Territory " + territory + " Code " + code + " Added");
        }
        zones.CancelRange();
    }

    plu.Edit();
    plu.FieldByName("FILLER").SetAsString("");
    // At the head office the item's quantity becomes the sum over its stores: rows of 3, 0 and 4
    // give 7. Elsewhere the item's own quantity is left alone.
    if (head_office_) plu.FieldByName("OH_QTY").SetAsFloat(on_hand);
    set_empty_logicals_false(plu);
    plu.Post();
}

// code + "~" within the field's width, more "~" taking the place of its last characters
// while an item already has the result.
std::string TInvFixRun::unique_code(const std::string& code) {
    const auto width = static_cast<std::size_t>(plu_->FieldByName("CODE").Size());
    std::string candidate;
    // With a width of 5, "12345" is tried as "1234~", then "123~~". "AB" has room and is tried as
    // "AB~", then "AB~~", keeping its characters while they fit.
    for (std::size_t marks = 1; marks <= width; ++marks) {
        candidate = code.substr(0, std::min(code.size(), width - marks)) + std::string(marks, '~');
        if (!plu_check_->FindKey({candidate})) break;
    }
    return candidate;
}

// Runs in one go after the last item. It walks in record order, both to reach records missing from
// the index and because changing CODE would move a record within a walk by code.
void TInvFixRun::SeparateDuplicates() {
    TOrvantaTable& plu = *plu_;
    plu.SetIndexName("");
    for (plu.First(); !plu.Eof(); plu.Next()) {
        const std::string code = plu.FieldByName("CODE").AsString();
        show(code);
        if (platform::trim(plu.FieldByName("FILLER").AsString()) != kMark) continue;
        skip_unchangeable(plu, [&] {
            // A marked record with a blank code is not renamed; only its mark is cleared.
            if (!platform::trim(code).empty()) {
                AddLogLine("Duplicated Code:" + code);
                plu.FieldByName("CODE").SetAsString(unique_code(code));
                pd::Field& number = plu.FieldByName("PLU_NUM");
                std::string marked = kMark + number.AsString();
                // The "~" goes in front and the end is cut to the field's size: "123456" in a
                // field of 6 becomes "~12345".
                marked.resize(std::min<std::size_t>(marked.size(), static_cast<std::size_t>(number.Size())));
                number.SetAsString(marked);
            }
            plu.FieldByName("FILLER").SetAsString("");
        });
    }
    plu.SetIndexName("CODE");
    begin_store_rows();
}

void TInvFixRun::begin_store_rows() {
    TOrvantaTable& rows = *plu_store_;
    rows.CancelRange();
    rows.First();
    show("Verifying Store Inventory Counts");
    step_ = Step::StoreRows;
    last_only_ = false;
    // The item walk has left a row for each store and item, so a count no higher than stores times
    // items leaves no room for stray rows, and only the last row is checked. With 3 stores and 100
    // items, 300 rows take the short way and 301 are all checked. An empty table goes the normal
    // way and ends at once.
    if (static_cast<std::int64_t>(stores_.size()) * items_ >= rows.RecordCount() && !rows.IsEmpty()) {
        rows.Last();
        last_only_ = true;
    }
}

void TInvFixRun::begin_territory_rows() {
    if (!head_office_) {
        step_ = Step::Finish;
        return;
    }
    TOrvantaTable& zones = *plu_zone_;
    zones.CancelRange();
    zones.First();
    show("Verifying Territory Inventory Counts");
    step_ = Step::TerritoryRows;
    last_only_ = false;
    // The same count test as for the store rows, with territories times items.
    if (static_cast<std::int64_t>(territories_.size()) * items_ >= zones.RecordCount() && !zones.IsEmpty()) {
        zones.Last();
        last_only_ = true;
    }
}

// Handles the current row and leaves the table on the next: Delete moves on by itself, the other
// path calls Next. A row goes when its item no longer exists or its store is not in the list. The
// lookup uses plu_check_, so the item table's own position is not disturbed.
void TInvFixRun::CheckStoreRow() {
    TOrvantaTable& rows = *plu_store_;
    const std::string code = rows.FieldByName("CODE").AsString();
    show(code);
    const std::string store = store_text(rows.FieldByName("STORE_"));
    if (!plu_check_->FindKey({code}) || !is_store(store)) {
        rows.Delete();
        rows_deleted_ = true;
        AddLogLine("Store " + store + " Code " + code + " Removed");
        return;
    }
    rows.Edit();
    set_empty_logicals_false(rows);
    rows.Post();
    rows.Next();
}

// Works like CheckStoreRow, but its deletions do not set rows_deleted_, which concerns the packing
// of the store rows alone.
void TInvFixRun::CheckTerritoryRow() {
    TOrvantaTable& zones = *plu_zone_;
    const std::string code = zones.FieldByName("CODE").AsString();
    show(code);
    const std::string territory = platform::trim(zones.FieldByName("COMPCODE").AsString());
    if (!plu_check_->FindKey({code}) || !is_territory(territory)) {
        AddLogLine("Territory " + territory + " Code " + code + " Removed");
        zones.Delete();
        return;
    }
    zones.Edit();
    set_empty_logicals_false(zones);
    zones.Post();
    zones.Next();
}

void TInvFixRun::PackAndClose() {
    // Without deleted store rows there is nothing to pack, and the tables stay open until
    // CloseTables.
    if (!rows_deleted_) return;
    // Packing needs the table exclusively, so this run's own hold on it is released first.
    plu_store_->Close();
    show("Packing InvStr.dbf Table");
    pack_->SetTableName(plu_store_->TableName());
    pack_->SetIndexName(plu_store_->IndexName());
    PackTableExclusively(*pack_);
}

// Does up to kInvFixBatchRecords records and returns, so that the caller can keep its window
// alive; true asks for another call, false means the run is over or was never started. The phases
// go from items to store rows, territory rows and finish, and each change of phase ends the batch
// early. An exception stops the run and is passed on.
bool TInvFixRun::Batch() {
    if (!in_progress_) return false;
    try {
        for (int k = 0; k < kInvFixBatchRecords; ++k) {
            // Window events are handled after records 0, 5, 10 and so on of the batch, not after
            // each one.
            const bool pump_after = k % 5 == 0;
            switch (step_) {
            case Step::Items: {
                TOrvantaTable& plu = *plu_;
                if (plu.Eof()) {
                    SeparateDuplicates();
                    return true;
                }
                // Moves to the next item and counts it when the case is left, also when SyncItem
                // throws. Its errors are swallowed because it runs in a destructor, possibly while
                // another exception is on its way.
                struct Advance {
                    TInvFixRun& run;
                    ~Advance() {
                        try {
                            run.plu_->CheckBrowseMode();
                            run.plu_->Next();
                        } catch (...) {
                        }
                        ++run.items_;
                    }
                } advance{*this};
                SyncItem();
                break;
            }
            case Step::StoreRows:
                // The exchange clears the flag while reading it, so the short way is taken once
                // and does not carry over into the territory rows.
                if (std::exchange(last_only_, false)) {
                    CheckStoreRow(); // the last row only
                    begin_territory_rows();
                    return true;
                }
                if (plu_store_->Eof()) {
                    begin_territory_rows();
                    return true;
                }
                CheckStoreRow();
                break;
            case Step::TerritoryRows:
                if (std::exchange(last_only_, false)) {
                    CheckTerritoryRow(); // the last row only
                    step_ = Step::Finish;
                    return true;
                }
                if (plu_zone_->Eof()) {
                    step_ = Step::Finish;
                    return true;
                }
                CheckTerritoryRow();
                break;
            case Step::Finish:
                // The state is final before packing starts, so a Batch call that arrives meanwhile
                // returns false instead of packing again.
                step_ = Step::Done;
                in_progress_ = false;
                PackAndClose();
                return false;
            case Step::Idle:
            case Step::Done:
                return false;
            }
            if (pump_after) pump();
        }
    } catch (...) {
        stop();
        throw;
    }
    return true;
}

// Drops pending edits but closes nothing; the tables stay open for CloseTables or the destructor.
// It throws nothing, since it is called while another exception is being handled.
void TInvFixRun::stop() {
    in_progress_ = false;
    try {
        plu_->Cancel();
        plu_store_->Cancel();
        plu_zone_->Cancel();
    } catch (...) {
    }
}

void TInvFixRun::CloseTables() {
    plu_->Close();
    plu_check_->Close();
    plu_store_->Close();
    plu_zone_->Close();
}

} // namespace bo
