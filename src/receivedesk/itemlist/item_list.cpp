// The item list engine: creation, the definition, the settings file, the report query and the
// working table of candidates.
#include "receivedesk/itemlist/item_list.h"

#include <algorithm>

#include "platform/data/data_errors.h"
#include "platform/data/query.h"
#include "platform/data/table.h"
#include "platform/fs/files.h"
#include "platform/report/report.h"
#include "platform/text/format.h"
#include "platform/text/strings.h"
#include "platform/text/utf8.h"
#include "platform/ui/ui_service.h"
#include "shared/settings/setup_context.h"
#include "shared/settings/storetag.h"
#include "shared/settings/sys_file.h"
#include "shared/setup/test_setup.h"
#include "shared/tables/orvanta_query.h"
#include "shared/tables/orvanta_table.h"

namespace receivedesk {

using orderdesk::TCombobox3Info;
using orderdesk::TDefinitionTable;

// Turns the item list definition and the main form's filters into the SQL of the report, checking
// table tags and field names before they enter a statement. The constructor sets the directories
// first because loading uses them, and makes the report last because it needs the fonts that
// loading fills in. A refused definition clears usable_, and BuildReportQuery then answers false
// without building anything. Both queries draw their conditions from the groups in Inputs. The
// working table is made once while loading, to learn its fields, and again with its index when
// PrepareWorkingTable runs.
TFormCustList2::TFormCustList2(shared::SetupContext& setup, platform::Clock& clock,
                               platform::ui::UiService& ui)
    : setup_(setup), clock_(clock), ui_(ui) {
    // 1. The queries and the working table; no filter groups yet.
    report_query_ = std::make_unique<bo::TOrvantaQuery>(setup_, clock_);
    candidate_query_ = std::make_unique<bo::TOrvantaQuery>(setup_, clock_);
    working_table_ = std::make_unique<bo::TOrvantaTable>(setup_, clock_);
    shared::SysFormCreate(nullptr);

    // 2, 3. The set-up, with years of four digits.
    shared::TestSetup(setup_, ui_);
    // setup_ is a reference, so the widened format is also what the rest of the program sees from
    // here on. The filter date rules of both queries are built from it.
    setup_.ShortDateFormat = shared::widen_short_date_format(setup_.ShortDateFormat);

    // 4. Directories.
    DataDir = setup_.DataDir;
    ProgDir = setup_.winprog;
    WorkingDir = setup_.current_dir();
    HeadOffice = setup_.SysHeadOffice;
    report_query_->SetDatabaseName(DataDir);
    candidate_query_->SetDatabaseName(DataDir);
    // Unlike the two queries, the working table lives in the working directory, which keeps its
    // temporary file apart from the store's data.
    working_table_->SetDatabaseName(WorkingDir);
    working_table_->SetTableName(std::string(orderdesk::kWorkingTableName));
    const std::string data = shared::SysAddBackSlash(DataDir);
    DefinitionFile = data + kDefinitionFileName;
    SettingsFile = data + kSettingsFileName;

    // 5. Caption, definition, settings and the store header lines.
    LoadStoreAndSettings();
    make_report();
}

// Ends what SysFormCreate began in the constructor. The report query is closed before the working
// table because its join may read that table.
TFormCustList2::~TFormCustList2() {
    shared::SysFormClose(nullptr);
    for (bo::TOrvantaQuery* query : {report_query_.get(), candidate_query_.get()})
        if (query->Active()) query->Close();
    if (working_table_->Active()) working_table_->Close();
}

// Once set here, usable_ stays false until LoadDefinition completes again, so later runs on the
// same engine stop in BuildReportQuery without a second box.
void TFormCustList2::refuse(const std::string& text) {
    usable_ = false;
    ui_.error("Error", text);
}

void TFormCustList2::refuse_entry(const std::string& key, const std::string& value,
                                  const std::string& reason) {
    refuse("The item list definition " + DefinitionFile + " cannot be used: key " + key + ", value \"" +
           value + "\": " + reason + ".");
}

std::string TFormCustList2::quoted_table_path(const TDefinitionTable& table) const {
    return orderdesk::QuotedTablePath(table, DataDir, WorkingDir);
}

// The result is null when no breakout is loaded, as after a refused definition, so a caller must
// test it unless usable_ is known to be true.
TCombobox3Info* TFormCustList2::selected_breakout() {
    return orderdesk::SelectBreakout(ComboBox3, Inputs.BreakoutIndex);
}

// --- definition and settings ---

void TFormCustList2::LoadStoreAndSettings() {
    // The company name is padded to 45 characters so that the program name starts in a fixed
    // column: a name of 10 characters is followed by 35 blanks and the separating one.
    WindowCaption = platform::format_bo("%-45s %s - [%s]",
                                        {setup_.SysCompanyName, setup_.SysProgramName, kDesignCaption});
    LoadSettings();
}

void TFormCustList2::LoadSettings() {
    // Everything is emptied before the file is looked for, so a missing definition cannot leave
    // the tables or breakouts of an earlier load in place.
    usable_ = false;
    TableList.Clear();
    MasterFieldList.Clear();
    ComboBox3.Clear();
    OutputFields.clear();
    if (!platform::fs::file_exists(DefinitionFile)) {
        refuse("The item list definition " + DefinitionFile + " does not exist; the report cannot run.");
        return;
    }
    shared::TSysFile definition(kDefinitionFileName, DataDir);
    LoadDefinition(definition);
    // The stored choice is read after LoadDefinition because that call sets BreakoutIndex back to
    // 0; in the other order the stored report order would be lost.
    shared::TSysFile settings(kSettingsFileName, DataDir);
    settings.SSectName(3, kBaseName);
    long stored = 0;
    if (!shared::ini_text_to_integer(platform::trim(settings.RString("C1")), stored)) stored = 0;
    Inputs.BreakoutIndex = static_cast<int>(stored);
    selected_breakout();
}

// The lists are cleared here as well as in LoadSettings because this method can be called alone
// with an open file. An early return leaves usable_ false and no breakouts, while the tables read
// so far stay in the list.
void TFormCustList2::LoadDefinition(shared::TSysFile& file) {
    usable_ = false;
    UsesWorkingTable = false;
    TableList.Clear();
    MasterFieldList.Clear();
    ComboBox3.Clear();
    OutputFields.clear();

    // 1. Caption, title prefix and fonts.
    file.SSectName(3, kBaseName);
    Caption = file.RString("TITLE");
    // The limit applies before the breakout's caption is appended by ReportTitle. A TITLE of 52
    // plain letters just fits with the four characters of " by "; a longer one loses the end of
    // it.
    TitlePrefix = std::string(platform::utf8_prefix(Caption + " by ", kTitlePrefixLength));
    orderdesk::ApplyFontValue(file.RString("OutPutFontTitle"), PageHeaderFont);
    TitleFont = PageHeaderFont;
    orderdesk::ApplyFontValue(file.RString("OutPutFontBody"), BodyFont);

    // 2, 3. Tables and their fields (no look-ups here); the filters must name those fields.
    if (!load_tables(file) || !check_filters(file)) return;

    // 5. Output columns.
    file.SSectName(3, kBaseName);
    const int outputs = orderdesk::CountValue(file.RString("OutputCount"));
    for (int n = 1; n <= outputs; ++n) {
        const std::string value = file.RString("OUTPUT" + std::to_string(n));
        // A gap in the numbering is passed over: a count of 3 with an empty OUTPUT2 gives two
        // columns, in the order of their numbers.
        if (!value.empty()) OutputFields.push_back(orderdesk::ParseOutputEntry(value));
    }

    // 4. Breakouts, each from its own section.
    std::vector<std::string> titles;
    // The titles are collected while the file still stands on the base section, before the
    // breakouts' own sections are read. Empty titles are kept, unlike empty outputs, so breakout n
    // sits at index n - 1; SaveFilterRanges relies on this when it turns the index back into a
    // section number.
    const int breakouts = orderdesk::CountValue(file.RString("BreakoutCount"));
    for (int n = 1; n <= breakouts; ++n)
        titles.push_back(file.RString("Breakout" + std::to_string(n)));
    for (int n = 1; n <= breakouts; ++n)
        ComboBox3.Add(titles[static_cast<std::size_t>(n - 1)],
                      LoadBreakout(file, n, titles[static_cast<std::size_t>(n - 1)]));
    file.SSectName(3, kBaseName);
    Inputs.BreakoutIndex = 0;
    usable_ = ComboBox3.Count() > 0;
    if (!usable_) refuse("The item list definition " + DefinitionFile + " defines no report order.");
}

std::unique_ptr<TCombobox3Info> TFormCustList2::LoadBreakout(shared::TSysFile& file, int number,
                                                             std::string title) {
    auto breakout = orderdesk::LoadBreakout(file, kBaseName, number, std::move(title), MasterFieldList);
    // Puts the file back on the base section whatever the shared loader selected, so the caller
    // can go on reading base keys.
    file.SSectName(3, kBaseName);
    return breakout;
}

void TFormCustList2::AddTableFields(bo::TMasterFieldList& master, platform::data::Table& table,
                                    const std::string& file_name, const std::string& tag) {
    bo::BuildMasterFieldList(master, table, file_name, tag);
}

// TableList and entries grow in step, one element for each table entry that is not empty. The join
// check further down uses the same index for both to quote the right key and value in its message.
bool TFormCustList2::load_tables(shared::TSysFile& file) {
    file.SSectName(3, kBaseName);
    const int count = orderdesk::CountValue(file.RString("TableCount"));
    std::vector<std::pair<std::string, std::string>> entries; // key and value of each table
    for (int n = 1; n <= count; ++n) {
        const std::string key = "Table" + std::to_string(n);
        const std::string value = file.RString(key);
        if (value.empty()) continue;
        orderdesk::TableEntry entry = orderdesk::ParseTableEntry(value);
        // Both parts end up in the FROM clause, the file name inside a quoted path and the tag as
        // the alias, so they are checked before anything is opened or stored.
        if (!orderdesk::IsPlainTableFileName(entry.file_name) || !orderdesk::IsTableTag(entry.tag)) {
            refuse_entry(key, value, "a table entry names one table tag and a plain table file name");
            return false;
        }
        const bool working = platform::same_text(entry.file_name, orderdesk::kWorkingTableName);
        auto owned = std::make_unique<TDefinitionTable>(std::move(entry), working);
        TDefinitionTable& table = *owned;
        // The reference stays valid after the move, because only the pointer changes owner and the
        // object itself stays where it is. The field names are added through it below.
        TableList.Add(table.FileName, std::move(owned));
        entries.emplace_back(key, value);
        bo::TOrvantaTable& source = *working_table_;
        bo::TOrvantaTable data_table(setup_, clock_);
        if (working) {
            UsesWorkingTable = true;
            // No index is asked for, since only the field names are wanted at this point. The call
            // shows its own error box, which is why refuse is not used here.
            if (!create_working_table(false)) {
                usable_ = false;
                return false;
            }
        } else {
            data_table.SetTableName(table.FileName);
            orderdesk::OpenDefinitionTable(data_table, setup_, clock_, ui_, WorkingDir);
        }
        bo::TOrvantaTable& opened = working ? source : data_table;
        for (int i = 0; i < opened.FieldCount(); ++i)
            table.Fields.push_back(opened.Fields(i).FieldName());
        // The order of the table entries matters: when two tables share a field name, the earlier
        // one keeps the plain name in the master list.
        AddTableFields(MasterFieldList, opened, table.FileName, table.Tag);
    }
    // Joins may name any table of the definition, so they are checked once all are known.
    const auto known_field = [this](std::string_view tag, std::string_view field) {
        // The tables' own field lists are searched instead of the master list, where a repeated
        // name is stored changed or dropped. A join of two CODE fields can therefore find CODE
        // under both tags.
        for (int i = 0; i < TableList.Count(); ++i) {
            const TDefinitionTable& table = *TableList.Objects(i);
            if (platform::same_text(table.Tag, tag) &&
                std::any_of(table.Fields.begin(), table.Fields.end(),
                            [&](const std::string& name) { return platform::same_text(name, field); }))
                return true;
        }
        return false;
    };
    for (int i = 0; i < TableList.Count(); ++i) {
        const std::string reason = orderdesk::CheckJoinText(TableList.Objects(i)->GetValue(), known_field);
        if (reason.empty()) continue;
        const auto& [key, value] = entries[static_cast<std::size_t>(i)];
        refuse_entry(key, value, reason);
        return false;
    }
    return true;
}

bool TFormCustList2::check_filters(shared::TSysFile& file) {
    file.SSectName(3, kBaseName);
    const int count = orderdesk::CountValue(file.RString("FilterCount"));
    for (int n = 1; n <= count; ++n) {
        const std::string key = "Filter" + std::to_string(n);
        const std::string value = file.RString(key);
        const std::string field = orderdesk::ParseFilterEntry(value).field_name;
        if (field.empty()) continue;
        // A filter entry must pass both tests, since a well-formed name may still belong to no
        // table. FindMasterField answers below 0 for an unknown name, and index 0 is a valid hit.
        if (!orderdesk::IsPlainFieldName(field) || orderdesk::FindMasterField(MasterFieldList, field) < 0) {
            refuse_entry(key, value, "\"" + field + "\" is no field of the report's tables");
            return false;
        }
    }
    return true;
}

// The working table is made empty in the working directory and opened, on its "CODE" index
// when asked; a failure shows its box and leaves it closed.
bool TFormCustList2::create_working_table(bool indexed) {
    bo::TOrvantaTable& working = *working_table_;
    // The table must not be open while its file is replaced, and it still can be from loading or
    // from an earlier call.
    if (working.Active()) working.Close();
    try {
        orderdesk::CreateWorkingTableFile(clock_, WorkingDir, working.FullPathToTable(), !indexed);
        // The index is set on every call because one table object serves both uses, without the
        // index while loading and with it in PrepareWorkingTable. It has to be chosen before the
        // table is opened.
        working.SetIndexName(indexed ? "CODE" : "");
        working.Open();
    } catch (const std::exception& e) {
        if (working.Active()) working.Close();
        ui_.error("Error",
                  "The working table " + working.FullPathToTable() + " cannot be made.\r" + e.what());
        return false;
    }
    return true;
}

void TFormCustList2::SaveSettings() {
    shared::TSysFile file(kSettingsFileName, DataDir);
    file.SSectName(3, kBaseName);
    // Called for its effect on BreakoutIndex, not for its result: the index must be settled before
    // it is written as C1 and used to pick the section of the ranges.
    selected_breakout();
    file.WString("C1", std::to_string(Inputs.BreakoutIndex));
    SaveFilterRanges(file);
}

void TFormCustList2::SaveFilterRanges(shared::TSysFile& file) {
    // Without a breakout there is no section to write to. Sections count from 1 and the index from
    // 0, so index 0 saves under ITEMLIST01 and index 2 under ITEMLIST03.
    if (ComboBox3.Count() == 0) return;
    orderdesk::SaveFilterRanges(file, orderdesk::BreakoutSectionName(kBaseName, Inputs.BreakoutIndex + 1),
                                Inputs.FilterGroups);
}

// --- report query ---

std::vector<bo::TFilterGroupInfo*> TFormCustList2::included_groups() const {
    // With AnyIncluded false the list is empty even if groups are checked, so the queries get no
    // conditions. Callers pass one and the same list to ConditionText and BindFilterParameters,
    // which keeps parameters and conditions in step.
    std::vector<bo::TFilterGroupInfo*> groups;
    if (!Inputs.AnyIncluded) return groups;
    for (bo::TFilterGroupInfo* group : Inputs.FilterGroups)
        if (group && group->readChecked() && !group->myAlias.empty()) groups.push_back(group);
    return groups;
}

bool TFormCustList2::BuildReportQuery() {
    bo::TOrvantaQuery& query = *report_query_;
    if (query.Active()) query.Close();
    if (!usable_) return false;
    // Needs no null test, since usable_ is set only when at least one breakout was loaded.
    const TCombobox3Info* breakout = selected_breakout();
    query.SetDatabaseName(UsesWorkingTable ? WorkingDir : DataDir);

    // Only checked names reach the text.
    const std::vector<bo::TFilterGroupInfo*> groups = included_groups();
    for (const bo::TFilterGroupInfo* group : groups) {
        if (orderdesk::IsTableTag(group->myAlias) && orderdesk::IsPlainFieldName(group->myFieldName) &&
            orderdesk::FindMasterField(MasterFieldList, group->myFieldName) >= 0)
            continue;
        refuse("The filter \"" + group->Name + "\" (" + group->myAlias + ":" + group->myFieldName +
               ") names no field of the report's tables; the report cannot run.");
        return false;
    }

    platform::data::SqlLines& sql = query.SQL();
    sql.Clear();
    sql.Add("SELECT *");
    sql.Add("FROM " + orderdesk::FromText(
                          TableList, [this](const TDefinitionTable& t) { return quoted_table_path(t); }));
    // The condition text starts with a joiner of four characters, " AND", which is cut off while
    // the blank after it stays: " AND P.X = 1" becomes "WHERE P.X = 1".
    if (const std::string conditions = orderdesk::ConditionText(groups); !conditions.empty())
        sql.Add("WHERE" + conditions.substr(4));
    std::string order = orderdesk::OrderByText(*breakout, MasterFieldList);
    bool by_code = false;
    for (int i = 1; i <= std::min(breakout->FieldCount, TCombobox3Info::DetailCount); ++i)
        by_code = by_code || platform::same_text(breakout->DetailInfo(i).FieldName, "CODE");
    // The item code is added as the last sort key unless the breakout already sorts by it, so
    // items with equal keys keep a fixed order. The alias is written out here, so the definition
    // has to give the item table the tag P.
    if (!by_code) order += std::string(order.empty() ? "" : ",") + "P.\"CODE\"";
    if (!order.empty()) sql.Add("ORDER BY " + order);
    return orderdesk::BindFilterParameters(query, groups,
                                           orderdesk::FilterDateRules{setup_.ShortDateFormat, clock_, ui_});
}

void TFormCustList2::BuildCandidateQuery() {
    bo::TOrvantaQuery& query = *candidate_query_;
    if (query.Active()) query.Close();
    query.SetDatabaseName(DataDir);
    platform::data::SqlLines& sql = query.SQL();
    sql.Clear();
    sql.Add("SELECT * FROM \"" + shared::SysAddBackSlash(DataDir) + "PLU.DBF\" P");
    std::vector<bo::TFilterGroupInfo*> groups = included_groups();
    // A filter with a bad name is dropped here, where BuildReportQuery would refuse the run.
    // COMPCODE conditions are left out of this query as well.
    std::erase_if(groups, [this](const bo::TFilterGroupInfo* group) {
        return platform::same_text(group->myFieldName, "COMPCODE") ||
               !orderdesk::IsTableTag(group->myAlias) || !orderdesk::IsPlainFieldName(group->myFieldName) ||
               orderdesk::FindMasterField(MasterFieldList, group->myFieldName) < 0;
    });
    // The whole condition text is kept: cutting it would break the statement or drop filters.
    if (const std::string conditions = orderdesk::ConditionText(groups); !conditions.empty())
        sql.Add("WHERE" + conditions.substr(4));
    orderdesk::FilterBindOptions options;
    options.candidate_texts = true;
    // The answer is not used. RunReport comes here only after BuildReportQuery has bound the same
    // groups, so an invalid date has already stopped the run.
    orderdesk::BindFilterParameters(query, groups,
                                    orderdesk::FilterDateRules{setup_.ShortDateFormat, clock_, ui_}, options);
}

void TFormCustList2::PrepareWorkingTable() {
    BuildCandidateQuery();
    if (!create_working_table(true)) return;
    // The candidate query is run once; the working table stays empty for the report's join.
    try {
        candidate_query_->Open();
        candidate_query_->Close();
    } catch (const std::exception&) {
        // A failed candidate query is not reported and only closes the working table. RunReport
        // goes on to open the report query either way.
        if (candidate_query_->Active()) candidate_query_->Close();
        working_table_->Close();
    }
}

void TFormCustList2::ComboBox3Change() {
    OrderFieldLabels.clear();
    const TCombobox3Info* breakout = selected_breakout();
    if (!breakout) return;
    // Fields are numbered from 1 and the labels from 0, so field 1 becomes OrderFieldLabels[0].
    // Fields beyond the supported number of levels get no label.
    for (int i = 1; i <= std::min(breakout->FieldCount, orderdesk::kDefinitionLevels); ++i)
        OrderFieldLabels.push_back(breakout->DetailInfo(i).Caption);
}

} // namespace receivedesk
