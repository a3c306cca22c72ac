// The customer sales analysis window: set-up, saved choices, selection and runs (see
// customer_sales_analysis_form.h; the report's bands are in customer_sales_analysis_report.cpp).
#include "backoffice/customers/customer_sales_analysis_form.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QProgressBar>

#include <algorithm>
#include <cctype>
#include <map>

#include "backoffice/reporting/explicit_preview_form.h"
#include "platform/data/field.h"
#include "platform/data/query.h"
#include "platform/data/table.h"
#include "platform/report/report.h"
#include "platform/time/clock.h"
#include "platform/time/datetime.h"
#include "platform/time/short_date.h"
#include "platform/ui/controls.h"
#include "platform/ui/ui_service.h"
#include "shared/settings/setup_context.h"
#include "shared/settings/storetag.h"
#include "shared/settings/sys_file.h"
#include "shared/settings/sys_text.h"
#include "shared/tables/item_fields.h"

namespace bo {

bool IsEmptyDateText(const std::string& text); // breakout_form.cpp

namespace {

using platform::data::ParamType;

// Used for settings and typed limits: text that does not read as a whole number gives the default
// and raises no error.
long cs_whole_or(const std::string& text, long def) {
    long value = 0;
    return shared::ini_text_to_integer(text, value) ? value : def;
}

// Strips trailing spaces only; leading ones stay part of the text. "AB  " gives "AB", and a text
// of nothing but spaces gives the empty string.
std::string cs_rtrim(const std::string& text) {
    const auto last = text.find_last_not_of(' ');
    return last == std::string::npos ? std::string() : text.substr(0, last + 1);
}


// Collects what sets this report apart from others built on the same base form. It is a free
// function because the result is passed to the base constructor, before any member of the form
// exists.
BreakoutFormDesign customer_sales_design() {
    BreakoutFormDesign design;
    design.caption = kCustomerSalesCaption;
    design.object_name = "FormCustsl1";
    design.main_section = kCustomerSalesSection;
    design.report_ini = kCustomerSalesIni;
    design.low_caption = "Lo Range";
    design.high_caption = "Hi Range";
    design.type_boxes = CustomerSalesTypeBoxes();
    design.receipt_level = false;
    // The base form makes its level details through this, so each one is of the type this report
    // uses.
    design.detail_maker = [] { return std::make_unique<TCustSalesDetailInfo>(); };
    return design;
}

} // namespace

// One list serves both the form's check boxes and the type condition in BuildSQLScript: number
// finds the box, code goes into the SQL. The static is built at the first call, so the reference
// stays valid for the rest of the run.
const std::vector<TransTypeBoxInfo>& CustomerSalesTypeBoxes() {
    static const std::vector<TransTypeBoxInfo> boxes{
        {1, "Sales", 0},  {6, "Refunds", 1}, {2, "Buy backs - upgrade", 29},
        {3, "Returns", 26}, {4, "Swaps", 27},  {5, "Buy backs", 28},
    };
    return boxes;
}

// The base constructor builds the shared controls from the design, so they exist by the time they
// are adjusted here; FormCreate then adds the tables, the report and the defaults.
TFormCustsl1::TFormCustsl1(BreakoutFormEnv env, QWidget* owner)
    : BreakoutReportForm(std::move(env), customer_sales_design(), owner) {
    CheckBox1->hide(); // no media totals in this report
    Panel3->setTitle("Range Options");
    FormCreate();
}

// Every close is wrapped, since an exception leaving a destructor would end the program. The query
// goes first, then the look-up tables, and last the three tables that CloseFiles leaves open.
TFormCustsl1::~TFormCustsl1() {
    try {
        if (Query1 && Query1->Active()) Query1->Close();
    } catch (...) {
    }
    CloseFiles();
    for (auto* table : {Table1.get(), TablePLU.get(), TableDept.get()})
        try {
            if (table && table->Active()) table->Close();
        } catch (...) {
        }
}

// The order matters: SetDefaults reads field lists through Table1 and loads tax data into
// PLUFields, and it also sets the DateFilterObj that TakeStartArguments needs at the end.
void TFormCustsl1::FormCreate() {
    ShowPage(Default);
    PrepareForm();
    shared::SetupContext& setup = Setup();
    platform::Clock* clock = Env().clock;
    // Only ties a table to the data directory and a file name; nothing is opened until a run needs
    // it.
    const auto bind = [&](std::unique_ptr<platform::data::Table>& table, const std::string& name) {
        table = std::make_unique<platform::data::Table>(clock);
        table->SetDatabaseName(setup.DataDir);
        if (!name.empty()) table->SetTableName(name);
    };
    // Left without a name because SetDefaults passes it to BuildMasterFieldList for one file after
    // another.
    bind(Table1, "");
    bind(TablePLU, "PLU.DBF");
    bind(TableDept, "DEPT.DBF");
    bind(TablePLUStore, "PLUSTORE.DBF");
    bind(TableCategory, "CATEGORY.DBF");
    bind(TableFamily, "FAMILY.DBF");
    bind(TableSubDept, "SUBDEPT.DBF");
    bind(TableVendor, "VENDOR.DBF");
    bind(TableUser, "USER.DBF");
    bind(TableCust, "CUSTOMER.DBF");
    bind(TableStores, "STORES.DBF");
    bind(TableTerritory, "TERRITRY.dbf");
    Query1 = std::make_unique<platform::data::Query>(clock);
    Query1->SetDatabaseName(setup.DataDir);
    // Holds a plain pointer to the item table, so TablePLU has to be bound before this line.
    PLUFields = std::make_unique<TPLU_Tablefields>(TablePLU.get(), TablePLU.get());
    QuickRep1 = std::make_unique<platform::report::Report>("QuickRep1");
    build_report();

    SetDefaults();
    PlaceOverCaller();

    TakeStartArguments(DateFilterObj);
}

// Fills the form's lists in order of dependence: fields first, then their look-ups, then the
// captions and filter rows, and last the saved choices, which need the lists to choose from.
void TFormCustsl1::SetDefaults() {
    shared::SetupContext& setup = Setup();
    MasterFieldsList.Clear();
    const auto add_fields = [&](const char* table, const char* alias) {
        try {
            BuildMasterFieldList(MasterFieldsList, *Table1, table, alias);
        } catch (const std::exception&) {
            // A table that cannot be read adds no fields.
        }
    };
    add_fields("PROFILE.DBF", "S");
    add_fields("PLU.DBF", "I");
    if (setup.SysHeadOffice) add_fields("STORES.DBF", "Z");
    SetLookUp("CATEGORY", "CATEGORY.DBF", "CODE", "DESC");
    SetLookUp("CATEGORY_1", "CATEGORY.DBF", "CODE", "DESC");
    SetLookUp("CODE", "PLU.DBF", "CODE", "DESC");
    // With no look-up table named, the description is a column of the query's own row.
    // BuildSQLScript recognises this by the empty table name and adds that column to the SELECT
    // list.
    SetLookUp("CODE_1", "", "", "DESC_1");
    SetLookUp("PLU_NUM", "", "", "DESC_1");
    SetLookUp("DEPT", "DEPT.DBF", "CODE", "NAME");
    SetLookUp("DEPT_1", "DEPT.DBF", "CODE", "NAME");
    SetLookUp("STORE_", "STORES.DBF", "STORE_", "NAME");
    SetLookUp("FAMILY", "FAMILY.DBF", "CODE", "DESC");
    SetLookUp("CLERK_", "USER.DBF", "USER", "NAME");
    SetLookUp("SUB_DEPT", "SUBDEPT.DBF", "CODE", "DESC");
    SetLookUp("VENDOR", "VENDOR.DBF", "CODE", "NAME");
    SetLookUp("CUST_ID", "CUSTOMER.DBF", "CODE", "LASTNAME");
    if (setup.SysHeadOffice) SetLookUp("COMPCODE", "TERRITRY.dbf", "COMPCODE", "Name");

    TransTypeInfoSetDefaults(&TransTypeInfoList, setup);
    SetFormCaptions(setup.SysProgramName);

    if (setup.SysHeadOffice) {
        AddFilterRow("Store", "STORE_", 3, "", true);
        AddFilterRow("Territory", "COMPCODE", 5, "", false);
    }
    // Kept in a member so that FormCreate can hand the date row to TakeStartArguments.
    DateFilterObj = AddFilterRow("Date", "JDATE", 0, "!99/99/9999;1;_", true);
    AddFilterRow("Customer", "CUST_ID", 16, "", false);
    AddFilterRow("Vendor", "VENDOR", 10, "", false);
    AddFilterRow("Department", "DEPT", 3, "", true);
    AddFilterRow("Sub-Dept", "SUB_DEPT", 4, "", true);
    AddFilterRow("Category", "CATEGORY", 5, "", false);
    AddFilterRow("Family", "FAMILY", 5, "", false);
    AddFilterRow("Style", "STYLE_", 12, "", false);
    AddFilterRow("Product", "CODE", 16, "", false); // no slot left at a head office
    FinishFilterRows();

    LoadReportDefaults();
    ComboBox3Change();

    // The store's number, comments and tax data all come from this one file, read once when the
    // window is set up.
    shared::TStoreTag store(setup.DataDir, "STORETAG.DAT");
    StoreNum = static_cast<int>(store.readstore_num());
    StoreText = "Store: " + std::to_string(StoreNum);
    StoreComments = store.readcomments();
    PLUFields->LoadTaxInfo(&store);
}

// Restores the last choices. The breakouts come from the report's own ini file and the chosen one
// from DEFAULT.EXQ, so the combo must be filled before its index can be set.
void TFormCustsl1::LoadReportDefaults() {
    shared::TmyIniFile defaults(shared::SysAddBackSlash(Setup().DataDir) + "DEFAULT.EXQ");
    {
        shared::TmyIniFile layout(shared::SysAddBackSlash(Setup().DataDir) + kCustomerSalesIni);
        LoadComboBox3(layout);
    }
    // The saved number counts from 0 and is checked against the list as it is now. With five
    // breakouts a saved 7 falls back to 0; with none at all the index becomes -1.
    const long chosen = cs_whole_or(defaults.ReadString(kCustomerSalesSection, "C1", ""), 0);
    ComboBox3->SetItemIndex(chosen >= 0 && chosen < BreakoutCount() ? static_cast<int>(chosen)
                                                                    : (BreakoutCount() > 0 ? 0 : -1));
    // The details are numbered from 1, so index 2 loads set 3. An index of -1 is raised to 0 and
    // loads set 1.
    LoadReportDetails(&defaults, std::max(ComboBox3->ItemIndex(), 0) + 1);
    DateRange = defaults.ReadString("ReportsBatch", "DateRange", "");
    const std::string output = defaults.ReadString("ReportsBatch", "Output_Type", "");
    // The setting holds two fields: the output type, taken as 1 when it is missing or not a
    // number, and the output directory.
    DefOutPutType = static_cast<int>(cs_whole_or(shared::GetField(0, output), 1));
    DefOutPutDir = shared::GetField(1, output);
    LoadTypeCaptions();
}

// The mirror of LoadReportDefaults: the index is stored from 0 and the details from 1, and both
// have to stay that way for the next load to match. DoReport calls it before each run.
void TFormCustsl1::SaveReportDefaults() {
    SelectedBreakout();
    shared::TmyIniFile defaults(shared::SysAddBackSlash(Setup().DataDir) + "DEFAULT.EXQ");
    const int order = std::max(ComboBox3->ItemIndex(), 0);
    defaults.WriteString(kCustomerSalesSection, "C1", std::to_string(order));
    SaveReportDetails(&defaults, order + 1);
}

// Starts the report for one customer. All other filter rows are switched off, and the same code as
// low and high limit narrows the range to that customer.
void TFormCustsl1::SetCustomerFilter(const std::string& code, bool print_now) {
    UncheckAllFilterRows();
    if (TFilterGroupInfo* customer = FilterRow("Customer")) {
        customer->writeChecked(true);
        customer->writeLoText(code);
        customer->writeHiText(code);
    }
    const int order = ComboBox3->findText("Customer/Department/Product");
    // If the breakout is not in the list, the one already selected is kept.
    if (order >= 0) ComboBox3->SetItemIndex(order);
    // Set before the run starts, because DoReport looks at it when it finishes and then closes the
    // window.
    CustomerRun = true;
    if (print_now)
        Panel2Button2Click();
    else
        ShowModal(Ui());
}

// --- the selection ---

std::vector<std::pair<long, std::string>> TFormCustsl1::RepresentativeItems() {
    std::map<long, std::string> first;
    platform::data::Table items(Env().clock);
    items.SetDatabaseName(Setup().DataDir);
    items.SetTableName("PLU.DBF");
    items.Open();
    platform::data::Field& code = items.FieldByName("CODE");
    platform::data::Field& dept = items.FieldByName("DEPT");
    for (items.First(); !items.Eof(); items.Next()) {
        const std::string text = cs_rtrim(code.AsString());
        if (text.empty()) continue;
        const long d = static_cast<long>(dept.AsInteger());
        auto found = first.find(d);
        // The smallest code by text comparison wins, whatever the order of the file. For a
        // department with "20" and "100" the choice is "100", because "1" sorts before "2".
        if (found == first.end() || text < found->second) first[d] = text;
    }
    items.Close();
    // The map delivers the pairs sorted by department, so the same files give the same parameter
    // numbers each time.
    return {first.begin(), first.end()};
}

// Builds the SQL from the checked filter rows, the transaction type boxes and the levels of the
// breakout, then gives the parameters their values. The text must be complete before the first
// ParamByName. Errors are left to the caller; DoReport keeps their message.
bool TFormCustsl1::BuildSQLScript(platform::data::Query& query) {
    if (query.Active()) query.Close();
    const TCombobox3Info* info = SelectedBreakout();
    const bool head_office = Setup().SysHeadOffice;
    const bool stores = head_office && NeedsAlias("Z");
    const bool items = NeedsAlias("I");
    // Levels on the item's department or category take the department sales in.
    bool representatives = false;
    if (info)
        for (int level = 1; level <= info->FieldCount; ++level) {
            const int index = info->DetailInfo(level).MasterIndex;
            if (index < 0 || index >= MasterFieldsList.Count()) continue;
            const TMasterFieldInfo& master = *MasterFieldsList.Objects(index);
            if (master.Alias == "I" && (master.FieldName == "DEPT" || master.FieldName == "CATEGORY"))
                representatives = true;
        }
    std::vector<std::pair<long, std::string>> reps;
    // The item file is scanned only when a level needs it, since that costs a full pass over the
    // file.
    if (items && representatives) reps = RepresentativeItems();

    platform::data::SqlLines& sql = query.SQL();
    sql.Clear();
    std::string columns = "SELECT S.*";
    // The joined tables give the columns the checked rows and the levels name (and the
    // description column a level reads from its own row).
    std::vector<std::string> wanted;
    for (const auto& row : FilterGroupList)
        if (row->readChecked() && row->MasterIndex >= 0 && row->MasterIndex < MasterFieldsList.Count())
            wanted.push_back(MasterFieldsList.Objects(row->MasterIndex)->Name);
    if (info)
        for (int level = 1; level <= info->FieldCount; ++level) {
            const int index = info->DetailInfo(level).MasterIndex;
            if (index < 0 || index >= MasterFieldsList.Count()) continue;
            const TMasterFieldInfo& master = *MasterFieldsList.Objects(index);
            wanted.push_back(master.Name);
            if (master.LookUpTable.empty() && !master.LookUpListField.empty())
                wanted.push_back(master.LookUpListField);
        }
    const auto add_columns = [&](const char* alias) {
        // The wanted list keeps the row small, and each column is renamed to the field's name in
        // the master list, so equal column names in two tables do not collide. Columns of S need
        // no entry, as S.* has them all.
        for (int i = 0; i < MasterFieldsList.Count(); ++i) {
            const TMasterFieldInfo& field = *MasterFieldsList.Objects(i);
            if (field.Alias == alias && std::find(wanted.begin(), wanted.end(), field.Name) != wanted.end())
                columns += ", " + field.Alias + ".\"" + field.FieldName + "\" AS \"" + field.Name + "\"";
        }
    };
    if (stores) add_columns("Z");
    if (items) add_columns("I");
    sql.Add(columns);
    sql.Add("FROM \"PROFILE.DBF\" S");
    // Outer joins keep a sale whose store or item is no longer on file.
    if (stores) sql.Add("LEFT OUTER JOIN \"STORES.DBF\" Z ON S.\"STORE_\" = Z.\"STORE_\"");
    if (items) {
        if (reps.empty()) {
            sql.Add("LEFT OUTER JOIN \"PLU.DBF\" I ON S.\"CODE\" = I.\"CODE\"");
        } else {
            // A sale without an item code is joined to its department's representative and so gets
            // a department and category. If department 4 is represented by "B2", a line with a
            // blank code and department 4 joins item "B2". One code per department keeps such a
            // line from matching several items and being counted more than once.
            sql.Add("LEFT OUTER JOIN \"PLU.DBF\" I ON (S.\"CODE\" = I.\"CODE\" OR ((S.\"CODE\" IS NULL OR S.\"CODE\" = '') AND (");
            for (std::size_t n = 0; n < reps.size(); ++n)
                sql.Add(std::string(n == 0 ? "  " : "  OR ") + "(S.\"DEPT\" = :RDEPT" + std::to_string(n + 1) +
                        " AND I.\"CODE\" = :RCODE" + std::to_string(n + 1) + ")");
            sql.Add(")))");
        }
    }

    std::vector<std::string> conditions;
    // The conditions name parameters; the rows returned here are the ones whose limits are bound
    // at the end of the method.
    const std::vector<TFilterGroupInfo*> bound = CheckedFilterConditions(conditions);
    // The types are limited only when this box is off and at least one type box is checked. With
    // none checked no condition is added, because an empty IN list would not be valid SQL.
    if (!GroupBox2CheckBox1->isChecked()) {
        std::string types;
        for (const TransTypeBoxInfo& box : CustomerSalesTypeBoxes()) {
            const QCheckBox* check = TypeBox(box.number);
            if (check && check->isChecked())
                types += (types.empty() ? "" : ", ") + std::to_string(box.code);
        }
        if (!types.empty()) conditions.push_back("S.\"TYPE\" IN (" + types + ")");
    }
    for (std::size_t i = 0; i < conditions.size(); ++i)
        sql.Add((i == 0 ? "WHERE " : "AND ") + conditions[i]);

    // The first level is the outermost sort key and each further level sorts within it, so rows of
    // one group come out next to each other.
    std::string order;
    if (info)
        for (int level = 1; level <= info->FieldCount; ++level) {
            const TCombobox3DetailInfo& detail = info->DetailInfo(level);
            if (detail.MasterIndex < 0 || detail.MasterIndex >= MasterFieldsList.Count()) continue;
            const TMasterFieldInfo& master = *MasterFieldsList.Objects(detail.MasterIndex);
            order += (order.empty() ? "" : ", ") + master.Alias + ".\"" + master.FieldName + "\"";
        }
    if (!order.empty()) sql.Add("ORDER BY " + order);

    // The department parameters take the profile's department type.
    std::uint8_t dept_type = 6;
    if (const int index = MasterFieldsList.IndexOf("DEPT"); index >= 0)
        dept_type = MasterFieldsList.Objects(index)->DataType;
    // The names count from 1, exactly as the join wrote them above.
    for (std::size_t n = 0; n < reps.size(); ++n) {
        platform::data::Param& dept = query.ParamByName("RDEPT" + std::to_string(n + 1));
        dept.SetDataType(FilterParamType(dept_type));
        if (dept_type == 1)
            dept.SetAsString(std::to_string(reps[n].first));
        else if (dept_type >= 2 && dept_type <= 4)
            dept.SetAsInteger(reps[n].first);
        else
            dept.SetAsFloat(static_cast<double>(reps[n].first));
        platform::data::Param& code = query.ParamByName("RCODE" + std::to_string(n + 1));
        code.SetDataType(ParamType::String);
        code.SetAsString(reps[n].second);
    }

    const platform::TDateTime today = platform::date_of(Env().clock->now());
    // Converts a typed limit to the type of its field. Unreadable numbers become 0. An unreadable
    // date becomes 1 January 1980 as the low limit and today as the high limit, so a bad entry
    // widens the range and does not stop the run.
    const auto bind = [&](TFilterGroupInfo& row, const std::string& name, const std::string& text, bool low) {
        platform::data::Param& param = query.ParamByName(name);
        param.SetDataType(FilterParamType(row.myDataType));
        switch (row.myDataType) {
        case 2:
        case 3:
        case 4:
            param.SetAsInteger(cs_whole_or(text, 0));
            break;
        case 6:
        case 7:
            param.SetAsFloat(shared::StrToFloatDef(text, 0));
            break;
        case 9:
        case 11: {
            platform::TDateTime date = 0;
            if (platform::read_short_date(text, Setup().ShortDateFormat, *Env().clock, date))
                param.SetAsDate(date);
            else
                param.SetAsDate(low ? platform::encode_date(1980, 1, 1) : today);
            break;
        }
        default:
            param.SetAsString(text);
            break;
        }
    };
    // A side left blank gets no value here, so a range may be open at one end.
    for (TFilterGroupInfo* row : bound) {
        if (!row->readLoText().empty()) bind(*row, "LO" + row->myFieldName, row->readLoText(), true);
        if (!row->readHiText().empty()) bind(*row, "HI" + row->myFieldName, row->readHiText(), false);
    }
    return true;
}

// --- the run ---

void TFormCustsl1::DoReport(bool preview) {
    SaveReportDefaults();
    TCombobox3Info* order = SelectedBreakout();
    if (!order) return;
    platform::data::Query& query = *Query1;
    LastQueryError.clear();
    try {
        BuildSQLScript(query);
    } catch (const std::exception& error) {
        // The message is held back and shown further down, when the form is on its normal page
        // again.
        LastQueryError = error.what();
    }
    SetReportHeading();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Its destructor gives the cursor back on each way out, exceptions included; a plain call at
    // the end would be missed by the early returns.
    struct CursorBack {
        ~CursorBack() { QApplication::restoreOverrideCursor(); }
    } cursor_back;
    LabelPleaseWait->setToolTip(QString::fromStdString(query.SQL().Text()));
    ShowPage(QViewPage);
    // Lets the waiting page appear before the query is opened, which keeps the window busy until
    // it is done.
    Ui().pump_events(0);
    if (LastQueryError.empty()) try {
            query.Open();
        } catch (const std::exception& error) {
            LastQueryError = error.what();
        }
    // The common way out for failures and for a normal end. It swallows errors from closing, so
    // the original message is the one the user sees.
    const auto back = [&] {
        try {
            if (query.Active()) query.Close();
        } catch (...) {
        }
        CloseFiles();
        ShowPage(Default);
    };
    if (!LastQueryError.empty() || !query.Active()) {
        if (LastQueryError.empty()) LastQueryError = UnableToOpenText();
        back();
        ShowError(LastQueryError);
        return;
    }
    // No matching sales is not treated as an error: the form simply returns to its first page,
    // without a message.
    if (query.IsEmpty()) {
        back();
        return;
    }
    QuickRep1SetDefaults();
    try {
        // Comes after the query has rows, so no look-up table is opened for nothing. If one fails,
        // those already open are closed by back().
        OpenFiles();
    } catch (const std::exception& error) {
        back();
        ShowError(error.what());
        return;
    }
    if (platform::data::Field* type = query.FindField("TYPE"))
        type->OnGetText = [this](platform::data::Field&, std::string& text, bool) { Query1TYPEGetText(text); };
    // A full pass before the output, so the grand total is already known while the first line is
    // printed. The query is put back to its first row afterwards.
    GrandTotalAmount = 0;
    platform::data::Field& amount = query.FieldByName("AMOUNT");
    for (query.First(); !query.Eof(); query.Next())
        GrandTotalAmount += amount.AsFloat();
    query.First();
    platform::report::Report& report = *QuickRep1;
    report.title = ReportTitle(*order);
    report.set_data_set(&query);
    // Concerns the preview only: a page 4 inches wide is shown as 8.5 by 11, while printing keeps
    // the page set for the report.
    report.set_clock(Env().clock);
    // The preview shows a page at least 8 inches wide.
    if (preview && report.page.width_in() < 8) report.page.set_custom_size(8.5, 11);
    OutputReport(report, preview);
    // The report lets go of the query before back() closes it.
    report.set_data_set(nullptr);
    back();
    Ui().pump_events(0);
    // Reached only after a completed output. A customer run that failed or found nothing leaves
    // the window open.
    if (CustomerRun) CloseForm();
}

std::string TFormCustsl1::UnableToOpenText() const {
    return "Unable to open " + shared::SysAddBackSlash(Setup().DataDir) + "PROFILE.DBF";
}

std::string TFormCustsl1::ReportTitle(const TCombobox3Info& order) const {
    return "Customer Sales Analysis Report by " + order.Caption;
}

// The name is compared in capitals, because the look-ups spell the territory file partly in small
// letters. An empty or unknown name gives null, which OpenFiles takes as nothing to open.
platform::data::Table* TFormCustsl1::look_up_table(const std::string& name) const {
    std::string key = name;
    for (char& c : key)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (key == "PLU.DBF") return TablePLU.get();
    if (key == "DEPT.DBF") return TableDept.get();
    if (key == "CATEGORY.DBF") return TableCategory.get();
    if (key == "FAMILY.DBF") return TableFamily.get();
    if (key == "SUBDEPT.DBF") return TableSubDept.get();
    if (key == "VENDOR.DBF") return TableVendor.get();
    if (key == "USER.DBF") return TableUser.get();
    if (key == "CUSTOMER.DBF") return TableCust.get();
    if (key == "STORES.DBF") return TableStores.get();
    if (key == "TERRITRY.DBF") return TableTerritory.get();
    return nullptr;
}

// Gives the index that goes with the table's key. The store index is spelled STORE#, unlike the
// field STORE_ used in the SQL; tables not named here use CODE.
std::string TFormCustsl1::look_up_index(const std::string& name) const {
    std::string key = name;
    for (char& c : key)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (key == "USER.DBF") return "USER";
    if (key == "STORES.DBF") return "STORE#";
    if (key == "TERRITRY.DBF") return "COMPCODE";
    return "CODE";
}

// Opens just the look-up tables that the checked filter rows and the levels refer to. Failures
// there go up to DoReport, while the item, department and store item tables may fail quietly.
void TFormCustsl1::OpenFiles() {
    std::vector<int> masters;
    for (const auto& row : FilterGroupList)
        if (row->readChecked() && row->MasterIndex >= 0) masters.push_back(row->MasterIndex);
    if (const TCombobox3Info* order = SelectedBreakout())
        for (int level = 1; level <= order->FieldCount; ++level)
            masters.push_back(order->DetailInfo(level).MasterIndex);
    for (int index : masters) {
        if (index < 0 || index >= MasterFieldsList.Count()) continue;
        const TMasterFieldInfo& master = *MasterFieldsList.Objects(index);
        platform::data::Table* table = look_up_table(master.LookUpTable);
        // A table named by several rows or levels is opened once, as the second time it is already
        // active. The item and department tables are left to the quiet opening below.
        if (!table || table->Active() || table == TablePLU.get() || table == TableDept.get()) continue;
        table->Open(); // a failure stops the run
        table->SetIndexName(look_up_index(master.LookUpTable));
        if (table == TableCust.get())
            if (platform::data::Field* last = table->FindField("LASTNAME"))
                last->OnGetText = [this](platform::data::Field&, std::string& text, bool) {
                    TableCustLASTNAMEGetText(text);
                };
    }
    // A table whose index cannot be set is closed again, so one that is active afterwards also has
    // its index. The index is set even on a table still open from an earlier run.
    const auto open_quietly = [](platform::data::Table* table, const char* index) {
        try {
            if (!table->Active()) table->Open();
            table->SetIndexName(index);
        } catch (const std::exception&) {
            try {
                if (table->Active()) table->Close();
            } catch (...) {
            }
        }
    };
    open_quietly(TablePLU.get(), "CODE");
    open_quietly(TableDept.get(), "CODE");
    if (Setup().SysHeadOffice) open_quietly(TablePLUStore.get(), "CODE");
    // The quiet opening may have failed, so the table is tested before its field is looked up.
    if (TablePLU->Active())
        if (platform::data::Field* desc = TablePLU->FindField("DESC"))
            desc->OnGetText = [this](platform::data::Field&, std::string& text, bool) { TablePLUDESCGetText(text); };
}

// Safe to call repeatedly, since closed tables are passed over. Each close has its own try, so one
// failure does not keep the others open. The item and department tables are not in the list and
// stay open between runs until the form is destroyed.
void TFormCustsl1::CloseFiles() {
    for (platform::data::Table* table :
         {TableCategory.get(), TableFamily.get(), TableSubDept.get(), TableVendor.get(), TableUser.get(),
          TableCust.get(), TableStores.get(), TableTerritory.get(), TablePLUStore.get()})
        try {
            if (table && table->Active()) table->Close();
        } catch (...) {
        }
}

} // namespace bo
