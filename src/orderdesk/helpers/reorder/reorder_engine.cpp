// The reorder report engine: creation, the definition, the settings file, the report query
// and the option handlers.
#include "orderdesk/helpers/reorder/reorder_engine.h"

#include <QCheckBox>

#include <algorithm>

#include "orderdesk/helpers/data/order_fields.h"
#include "orderdesk/helpers/data/store_fields.h"
#include "platform/data/data_errors.h"
#include "platform/data/query.h"
#include "platform/fs/files.h"
#include "platform/report/report.h"
#include "platform/text/strings.h"
#include "platform/text/utf8.h"
#include "platform/ui/ui_service.h"
#include "shared/settings/setup_context.h"
#include "shared/settings/storetag.h"
#include "shared/settings/sys_file.h"
#include "shared/setup/test_setup.h"
#include "shared/tables/history_fields.h"
#include "shared/tables/item_fields.h"
#include "shared/tables/orvanta_query.h"
#include "shared/tables/orvanta_table.h"
#include "shared/tables/table_creation.h"

namespace orderdesk {

// The order of the steps matters. The tables and query exist before the field accessors that take
// raw pointers to them, the set-up is tested before its directories are copied, and DefinitionFile
// is chosen before LoadDefinition reads it. A refused definition does not stop construction: the
// object is still completed, but usable_ stays false and BuildReportQuery then returns false.
TFormReOrd2::TFormReOrd2(shared::SetupContext& setup, platform::Clock& clock, platform::ui::UiService& ui)
    : setup_(setup), clock_(clock), ui_(ui) {
    // 1. Lists and accessors: the item fields read the report query, with PLU.DBF to search.
    report_query_ = std::make_unique<bo::TOrvantaQuery>(setup_, clock_);
    // One item table object serves two accessors: plu_fields_ pairs it with the report query and
    // candidate_fields_ with the candidate query. Both hold plain pointers, so the table must
    // outlive them.
    item_table_ = std::make_unique<bo::TOrvantaTable>(setup_, clock_);
    item_table_->SetTableName("PLU.DBF");
    plu_fields_ = std::make_unique<bo::TPLU_Tablefields>(report_query_.get(), item_table_.get());
    stores_table_ = std::make_unique<bo::TOrvantaTable>(setup_, clock_);
    stores_table_->SetTableName("STORES.DBF");
    store_fields_ = std::make_unique<TStores_Tablefields>(stores_table_.get(), stores_table_.get());
    working_table_ = std::make_unique<bo::TOrvantaTable>(setup_, clock_);
    candidate_query_ = std::make_unique<bo::TOrvantaQuery>(setup_, clock_);
    candidate_fields_ = std::make_unique<bo::TPLU_Tablefields>(candidate_query_.get(), item_table_.get());
    import_fields_ = std::make_unique<TImportPO_Tablefields>(candidate_query_.get(), nullptr);
    shared::SysFormCreate(nullptr);

    // 2, 3. The set-up, with years of four digits.
    shared::TestSetup(setup_, ui_);
    // Widened once here, before anything is built from dates; BuildReportQuery later hands this
    // same format to the filter date rules.
    setup_.ShortDateFormat = shared::widen_short_date_format(setup_.ShortDateFormat);

    // 4, 5. Directories and the head-office store list.
    DataDir = setup_.DataDir;
    // Two directories are kept apart from here on: DataDir for the shared tables and the
    // definition, and the set-up's current directory for the working table.
    WorkingDir = setup_.current_dir();
    HeadOffice = setup_.SysHeadOffice;
    report_query_->SetDatabaseName(DataDir);
    item_table_->SetDatabaseName(DataDir);
    stores_table_->SetDatabaseName(DataDir);
    working_table_->SetDatabaseName(WorkingDir);
    working_table_->SetTableName(std::string(kWorkingTableName));
    StoreListShown = HeadOffice;

    // 6. The definition (its language copy when there is one) and the settings file.
    const std::string language_name = std::string(kBaseName) + "." + setup_.Lang_Ext;
    // The language copy has the base name with Lang_Ext as its extension. With Lang_Ext "FRA", a
    // file ending in ".FRA" in the data directory is used if it exists; otherwise the ".INI" file
    // is.
    const std::string data = shared::SysAddBackSlash(DataDir);
    DefinitionFile =
        data +
        (platform::fs::file_exists(data + language_name) ? language_name : std::string(kBaseName) + ".INI");
    SettingsFile = data + kSettingsFileName;

    // 7, 8.
    LoadDefinition();
    // Must follow LoadDefinition, which reads Caption from the definition. The cut is made by a
    // UTF-8 helper because a plain substr could split a character of several bytes.
    TitlePrefix = std::string(platform::utf8_prefix(Caption + " ", kTitlePrefixLength));

    // 9. Stores and the store's tax information.
    build_store_numbers();
    // The tag object is local to the constructor; LoadTaxInfo gets its address while it is alive.
    const shared::TStoreTag store(DataDir, "StoreTag.Dat");
    plu_fields_->LoadTaxInfo(&store);

    // The listing and its header lines.
    make_report();
}

// Closes whatever is still open before the members are destroyed. The working table is normally
// among them, since prepare_working_table leaves it open for the run. SysFormClose pairs with the
// SysFormCreate of the constructor.
TFormReOrd2::~TFormReOrd2() {
    shared::SysFormClose(nullptr);
    close_candidate_tables();
    close_lookups();
    if (report_query_->Active()) report_query_->Close();
    for (bo::TOrvantaTable* table : {item_table_.get(), stores_table_.get(), working_table_.get()})
        if (table->Active()) table->Close();
}

// Clearing usable_ is what makes a refusal last: BuildReportQuery tests it first. LoadDefinition
// sets it again once a definition has loaded completely.
void TFormReOrd2::refuse(const std::string& text) {
    usable_ = false;
    ui_.error("Error", text);
}

void TFormReOrd2::refuse_entry(const std::string& key, const std::string& value, const std::string& reason) {
    refuse("The report definition " + DefinitionFile + " cannot be used: key " + key + ", value \"" + value +
           "\": " + reason + ".");
}

std::string TFormReOrd2::quoted_table_path(const TDefinitionTable& table) const {
    return QuotedTablePath(table, DataDir, WorkingDir);
}

// Goes through Inputs.BreakoutIndex, so the callers here must expect a null result and test for it
// before use.
TCombobox3Info* TFormReOrd2::selected_breakout() {
    return SelectBreakout(ComboBox3, Inputs.BreakoutIndex);
}

// --- definition ---

void TFormReOrd2::LoadDefinition() {
    // Starts as not usable, so each early return below leaves the report refused without further
    // work. The lists are emptied first so that a second load does not append to the first one's
    // tables, fields and breakouts.
    usable_ = false;
    TableList.Clear();
    MasterFieldList.Clear();
    ComboBox3.Clear();
    OutputFields.clear();
    UsesWorkingTable = false;
    if (!platform::fs::file_exists(DefinitionFile)) {
        refuse("The report definition " + DefinitionFile + " does not exist; the report cannot run.");
        return;
    }
    // Splits at the last separator of either kind: "C:\DATA\X.INI" gives the name "X.INI" and the
    // directory "C:\DATA", which TSysFile takes as separate arguments.
    const std::size_t slash = DefinitionFile.find_last_of("\\/");
    shared::TSysFile file(DefinitionFile.substr(slash + 1), DefinitionFile.substr(0, slash));

    // 1. Caption and fonts.
    file.SSectName(3, kBaseName);
    Caption = file.RString("TITLE");
    ApplyFontValue(file.RString("OutPutFontTitle"), PageHeaderFont);
    TitleFont = PageHeaderFont;
    ApplyFontValue(file.RString("OutPutFontBody"), BodyFont);

    // 2, 3. Tables, their fields and the look-ups; the filters must name those fields.
    if (!load_tables(file) || !check_filters(file)) return;
    // Needs the complete master field list, so it comes after load_tables has added the fields of
    // every table.
    AttachLookups(MasterFieldList);

    // 5 (read while the main section is selected). Output columns.
    file.SSectName(3, kBaseName);
    // Empty OUTPUTn entries are skipped, so OutputFields can be shorter than OutputCount: with a
    // count of 3 and no value for OUTPUT2, two columns result, in the order of their numbers.
    const int outputs = CountValue(file.RString("OutputCount"));
    for (int n = 1; n <= outputs; ++n) {
        const std::string value = file.RString("OUTPUT" + std::to_string(n));
        if (!value.empty()) OutputFields.push_back(ParseOutputEntry(value));
    }

    // 4. Breakouts, each from its own section.
    std::vector<std::string> titles;
    // All titles are read before the first LoadBreakout call, because that call works on the same
    // file object in another section and these keys belong to the main one.
    const int breakouts = CountValue(file.RString("BreakoutCount"));
    for (int n = 1; n <= breakouts; ++n)
        titles.push_back(file.RString("Breakout" + std::to_string(n)));
    for (int n = 1; n <= breakouts; ++n) {
        // Keys count from 1 and the vector from 0, so Breakout1 is titles[0] and becomes entry 0
        // of ComboBox3.
        const std::string& title = titles[static_cast<std::size_t>(n - 1)];
        ComboBox3.Add(title, LoadBreakout(file, kBaseName, n, title, MasterFieldList));
    }
    if (ComboBox3.Count() == 0) {
        refuse("The report definition " + DefinitionFile + " defines no breakouts; the report cannot run.");
        return;
    }
    Inputs.BreakoutIndex = 0;
    usable_ = true;
}

// Reads the tables in key order and gathers the field names of each, then checks the joins in a
// second pass. It returns false after refusing, and the caller then stops; tables added before
// that point remain in TableList.
bool TFormReOrd2::load_tables(shared::TSysFile& file) {
    file.SSectName(3, kBaseName);
    const int count = CountValue(file.RString("TableCount"));
    // Kept parallel to TableList: both grow once per accepted table. If Table2 is empty, Table3
    // lands at index 1 in both, and a bad join is still reported under the key "Table3".
    std::vector<std::pair<std::string, std::string>> entries; // key and value of each table
    for (int n = 1; n <= count; ++n) {
        const std::string key = "Table" + std::to_string(n);
        const std::string value = file.RString(key);
        if (value.empty()) continue;
        TableEntry entry = ParseTableEntry(value);
        // The name later becomes part of a path in the FROM text, so anything but a plain file
        // name is refused before a table is opened.
        if (!IsPlainTableFileName(entry.file_name)) {
            refuse_entry(key, value, "\"" + entry.file_name + "\" is not a plain table file name");
            return false;
        }
        if (!IsTableTag(entry.tag)) {
            refuse_entry(key, value, "the table tag \"" + entry.tag + "\" is not one letter or digit");
            return false;
        }
        // Worked out before the next line moves the entry away; entry must not be read after that.
        const bool working = platform::same_text(entry.file_name, kWorkingTableName);
        auto owned = std::make_unique<TDefinitionTable>(std::move(entry), working);
        // The reference stays good after the unique_ptr is moved into TableList, because only the
        // ownership moves and not the object.
        TDefinitionTable& table = *owned;
        TableList.Add(table.FileName, std::move(owned));
        entries.emplace_back(key, value);
        // The flag also decides which directory BuildReportQuery gives the query: WorkingDir when
        // the definition uses the working table, otherwise DataDir.
        if (working) {
            UsesWorkingTable = true;
            if (!prepare_working_table(table)) return false;
        } else {
            // Opened only long enough to copy its field names; the object ends with this block, so
            // nothing may keep a pointer to it.
            bo::TOrvantaTable data_table(setup_, clock_);
            data_table.SetTableName(table.FileName);
            open_definition_table(data_table);
            for (int i = 0; i < data_table.FieldCount(); ++i)
                table.Fields.push_back(data_table.Fields(i).FieldName());
            data_table.Close();
            bo::BuildMasterFieldList(MasterFieldList, data_table, table.FileName, table.Tag);
        }
    }
    // Joins may name any table of the definition, so they are checked once all are known.
    const auto known_field = [this](std::string_view tag, std::string_view field) {
        // Goes on to the next table when the tag matches but the field does not, so a tag shared
        // by two tables accepts the fields of both.
        for (int i = 0; i < TableList.Count(); ++i) {
            const TDefinitionTable& table = *TableList.Objects(i);
            if (!platform::same_text(table.Tag, tag)) continue;
            for (const std::string& name : table.Fields)
                if (platform::same_text(name, field)) return true;
        }
        return false;
    };
    for (int i = 0; i < TableList.Count(); ++i) {
        // An empty reason means the join text is accepted.
        const std::string reason = CheckJoinText(TableList.Objects(i)->GetValue(), known_field);
        if (!reason.empty()) {
            refuse_entry(entries[static_cast<std::size_t>(i)].first,
                         entries[static_cast<std::size_t>(i)].second, reason);
            return false;
        }
    }
    return true;
}

void TFormReOrd2::open_definition_table(bo::TOrvantaTable& table) {
    OpenDefinitionTable(table, setup_, clock_, ui_, WorkingDir);
}

// Probes for another user, creates the file afresh, then opens it and keeps it open. It returns
// false only after a refusal has been shown; errors other than a lock from the creation or the
// final open pass to the caller.
bool TFormReOrd2::prepare_working_table(TDefinitionTable& table) {
    bo::TOrvantaTable& working = *working_table_;
    const std::string path = working.FullPathToTable();
    const auto in_use = [&](const std::exception& e) {
        refuse("The working table " + path +
               " is in use by another copy of the program; the report cannot run.\r" + e.what());
        return false;
    };
    // Our own open handle would make the exclusive probe below fail as if another copy held the
    // table.
    if (working.Active()) working.Close();
    // Another copy of the program in this directory holds it open (an exclusive open fails):
    // leave its candidates alone. A leftover that cannot be read is replaced below.
    if (platform::fs::file_exists(path)) {
        // Exclusive mode is for the probe only. Both ways out of it switch the mode back, since
        // the later open must let the report query read the table.
        working.SetExclusive(true);
        try {
            working.Open();
            working.Close();
        } catch (const platform::data::RecordLockedError& e) {
            working.SetExclusive(false);
            return in_use(e);
        } catch (const std::exception&) {
            // The lock error is caught first because this wider handler would catch it too and let
            // the file be replaced while in use.
            if (working.Active()) working.Close();
        }
        working.SetExclusive(false);
    }
    create_working_table_file(false);

    bo::BuildMasterFieldList(MasterFieldList, working, table.FileName, table.Tag);
    try {
        // Held open for the run: other copies' exclusive probe fails, while this program's own
        // report query can still read it.
        working.Open();
    } catch (const platform::data::RecordLockedError& e) {
        // Another copy may take the table between the probe and this open, so a lock found here is
        // refused in the same way.
        return in_use(e);
    }
    for (int i = 0; i < working.FieldCount(); ++i)
        table.Fields.push_back(working.Fields(i).FieldName());
    return true;
}

// Runs after load_tables, whose master field list it searches. Filters without a field name are
// skipped rather than refused.
bool TFormReOrd2::check_filters(shared::TSysFile& file) {
    file.SSectName(3, kBaseName);
    const int count = CountValue(file.RString("FilterCount"));
    for (int n = 1; n <= count; ++n) {
        const std::string key = "Filter" + std::to_string(n);
        const std::string value = file.RString(key);
        const FilterEntry entry = ParseFilterEntry(value);
        if (entry.field_name.empty()) continue;
        if (!IsPlainFieldName(entry.field_name)) {
            refuse_entry(key, value,
                         "the field name \"" + entry.field_name +
                             "\" may hold only letters, digits and \"_\"");
            return false;
        }
        // Sales period fields are exempt from the search, so they need not exist in any table of
        // the definition.
        if (!IsSalesPeriodField(entry.field_name) && FindMasterField(MasterFieldList, entry.field_name) < 0) {
            refuse_entry(key, value, "\"" + entry.field_name + "\" is no field of the report's tables");
            return false;
        }
    }
    return true;
}

// Outside the head office the list is just the store's own number. At the head office it holds
// each number of STORES.DBF once, in table order: 1, 2, 2, 5 becomes 1, 2, 5.
void TFormReOrd2::build_store_numbers() {
    StoreNumbers.clear();
    const shared::TStoreTag store(DataDir, "StoreTag.Dat");
    const int own = store.readstore_num();
    if (!HeadOffice) {
        StoreNumbers.push_back(own);
        return;
    }
    try {
        stores_table_->Open();
        for (stores_table_->First(); !stores_table_->Eof(); stores_table_->Next()) {
            const int number =
                platform::whole_number_or_zero(platform::trim(store_fields_->STORE_().AsString()));
            if (std::find(StoreNumbers.begin(), StoreNumbers.end(), number) == StoreNumbers.end())
                StoreNumbers.push_back(number);
        }
        stores_table_->Close();
    } catch (const std::exception&) {
        if (stores_table_->Active()) stores_table_->Close();
        // Replaces a partly read list as well: if reading fails after stores 1 and 2, only the own
        // number remains, and the report goes on without an error message.
        StoreNumbers.assign(1, own);
    }
}

// --- settings ---

std::string TFormReOrd2::MethodCode() const {
    // The first option that is on wins, so with both CheckBoxByStr and CheckBoxBySales set the
    // code is "1".
    if (Inputs.CheckBoxByStr) return "1";
    if (Inputs.CheckBoxBySales) return "2";
    if (Inputs.CheckBoxByHandHld) return "3";
    return "0";
}

void TFormReOrd2::SaveSettings() {
    const auto flag = [](bool on) { return on ? "1" : "0"; };
    shared::TSysFile file(kSettingsFileName, DataDir);
    file.SSectName(3, kBaseName);
    // Called for its effect and not its result, before BreakoutIndex is written below.
    selected_breakout();
    file.WString("BYSTORE", MethodCode());
    file.WString("C1", std::to_string(Inputs.BreakoutIndex));
    file.WString("AVG_COSTING", flag(Inputs.CheckBox3));
    file.WString("ALLOCATED", flag(Inputs.CheckBox3b));
    file.WString("OH_QTY", flag(Inputs.CheckBox3c));
    file.WString("D9", flag(Inputs.CheckBox9));
    // With the box off, DDATE is not written, so a date saved earlier stays in the file.
    if (Inputs.CheckBox9) file.WString("DDATE", Inputs.MaskEdit1);
    // Sections count from 1 like the BreakoutN keys, so index 0 is saved under the section of
    // breakout 1. Without breakouts there is no section to save to.
    if (ComboBox3.Count() > 0)
        SaveFilterRanges(file, BreakoutSectionName(kBaseName, Inputs.BreakoutIndex + 1), Inputs.FilterGroups);
}

// --- report query ---

bool TFormReOrd2::BuildReportQuery() {
    // Only prepares the text and parameters; it does not open the query. It returns false when the
    // report is refused or, as the last step, when BindFilterParameters returns false.
    bo::TOrvantaQuery& query = *report_query_;
    if (query.Active()) query.Close();
    if (!usable_) return false;
    const TCombobox3Info* breakout = selected_breakout();
    query.SetDatabaseName(UsesWorkingTable ? WorkingDir : DataDir);

    // Only checked names reach the text: the groups come from the definition's filters.
    const std::vector<bo::TFilterGroupInfo*> groups =
        ConditionGroups(Inputs.FilterGroups, Inputs.AnyIncluded);
    for (bo::TFilterGroupInfo* group : groups) {
        // The position in the full list gives the key for the message: the third filter is
        // "Filter3" even if it is the only one with a condition.
        const auto at = std::find(Inputs.FilterGroups.begin(), Inputs.FilterGroups.end(), group);
        const std::string key = "Filter" + std::to_string(at - Inputs.FilterGroups.begin() + 1);
        // Table tags and field names go into the SQL as text and cannot be bound as parameters,
        // unlike the filter values, so their form is checked here.
        if (!IsTableTag(group->myAlias) || !IsPlainFieldName(group->myFieldName)) {
            refuse_entry(key, group->myAlias + ":" + group->myFieldName,
                         "a filter names one table tag and a field of letters, digits and \"_\"");
            return false;
        }
        if (FindMasterField(MasterFieldList, group->myFieldName) < 0) {
            refuse_entry(key, group->myFieldName,
                         "\"" + group->myFieldName + "\" is no field of the report's tables");
            return false;
        }
    }

    platform::data::SqlLines& sql = query.SQL();
    sql.Clear();
    sql.Add("SELECT *");
    sql.Add("FROM " +
            FromText(TableList, [this](const TDefinitionTable& t) { return quoted_table_path(t); }));
    // The first four characters are dropped so that WHERE takes the place of a leading " AND": "
    // AND a = 1" becomes "WHERE a = 1". With no conditions the line is left out.
    if (const std::string conditions = ConditionText(groups); !conditions.empty())
        sql.Add("WHERE" + conditions.substr(4));
    if (breakout)
        if (const std::string order = OrderByText(*breakout, MasterFieldList); !order.empty())
            sql.Add("ORDER BY " + order);
    // Comes last because the parameters belong to the finished text, and takes the same groups in
    // the same order as ConditionText.
    return BindFilterParameters(query, groups, FilterDateRules{setup_.ShortDateFormat, clock_, ui_});
}

// --- order list and options ---

void TFormReOrd2::ComboBox3Change() {
    // Cleared before the null test, so labels of an earlier breakout do not remain when none is
    // selected.
    OrderFieldLabels.clear();
    const TCombobox3Info* breakout = selected_breakout();
    if (!breakout) return;
    // DetailInfo counts from 1 and at most five labels are made: a breakout with 7 fields gives 5,
    // one with 2 gives 2.
    for (int i = 1; i <= std::min(breakout->FieldCount, 5); ++i)
        OrderFieldLabels.push_back(breakout->DetailInfo(i).Caption);
}

void TFormReOrd2::CheckBoxBySalesClick() {
    bo::TFilterGroupInfo* group = Inputs.SalesPeriod;
    // The sales period group and its check box are both optional; without either, the click does
    // nothing.
    if (!group || !group->CheckBox1) return;
    if (Inputs.CheckBoxBySales) {
        group->CheckBox1->setEnabled(true);
        // The box is enabled before it is checked, and below it is cleared before it is disabled,
        // so it never stays checked while the user cannot change it.
        group->writeChecked(true);
    } else {
        group->writeChecked(false);
        group->CheckBox1->setEnabled(false);
    }
}

void TFormReOrd2::CheckBox9Click() {
    DeliveryDateShown = Inputs.CheckBox9;
}

void TFormReOrd2::MaskEdit1Filter1KeyPress(char& key) {
    // The key is passed on by reference, so the shared handler can change what the edit field
    // receives.
    bo::NumberFieldKeyPress(key);
}

} // namespace orderdesk
