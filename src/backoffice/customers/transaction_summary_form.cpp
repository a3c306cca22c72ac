// The transaction summary report window (see transaction_summary_form.h).
#include "backoffice/customers/transaction_summary_form.h"

#include <QCheckBox>

#include <algorithm>
#include <cctype>

#include "backoffice/customers/transaction_work_table.h"
#include "platform/data/query.h"
#include "platform/data/table.h"
#include "platform/fs/files.h"
#include "platform/report/report.h"
#include "platform/time/clock.h"
#include "platform/time/short_date.h"
#include "platform/ui/controls.h"
#include "platform/ui/edit_mask.h"
#include "platform/ui/ui_service.h"
#include "shared/settings/setup_context.h"
#include "shared/settings/storetag.h"
#include "shared/settings/sys_file.h"
#include "shared/settings/sys_text.h"

namespace bo {

// Runs the transaction summary report window: it fills a work table, salesdigest.DBF, with the
// transactions that pass the store, date and type choices, then selects from that table for
// printing. FormCreate binds the tables and queries and must finish before SetDefaults, which
// builds the field list, look-ups and filter rows the later steps read. BuildSalesFile writes the
// work table, BuildSQLScript turns the chosen breakout and filters into a query on it, and
// OpenFiles opens the description tables that the breakout levels refer to. Head office setups add
// the store and territory rows, look-ups and the store join. The name of the user table is settled
// once at creation and steers binding, look-up and index choice alike.
bool IsEmptyDateText(const std::string& text); // breakout_form.cpp

namespace {

// Settings and filter boxes hold free text, so whatever does not convert to a whole number yields
// the caller's default instead of an error. For example, whole_or("", 999) gives 999.
long whole_or(const std::string& text, long def) {
    long value = 0;
    return shared::ini_text_to_integer(text, value) ? value : def;
}

// The base class takes this description in its constructor, before this class's own members exist,
// so it is built by a free function that touches no form state. The detail maker lets the base
// create levels of this report's own type.
BreakoutFormDesign transaction_summary_design() {
    BreakoutFormDesign design;
    design.caption = kTransactionSummaryCaption;
    design.object_name = "FormSalesdigest1";
    design.main_section = kTransactionSummarySection;
    design.report_ini = kTransactionSummaryIni;
    design.type_boxes = TransactionSummaryTypeBoxes();
    design.detail_maker = [] { return std::make_unique<TSalesDigestLevel>(); };
    return design;
}

} // namespace

// InFilterRange finds a transaction type here by its code and then asks for the check box with the
// same row's number, so the two values of a row must stay paired. The table is built on the first
// call and lives until the program ends, which makes the returned reference lasting.
const std::vector<TransTypeBoxInfo>& TransactionSummaryTypeBoxes() {
    static const std::vector<TransTypeBoxInfo> boxes{
        {1, "Sale", 0},
        {22, "Refunds", 1},
        {2, "Layaway", 2},
        {3, "Special order", 3},
        {4, "Receive on Account (ROA)", 6},
        {5, "Pay Out", 7},
        {6, "Float In", 8},
        {7, "Float Out", 9},
        {8, "Layaway Payment", 10},
        {9, "Layaway Completion", 11},
        {10, "Layaway Cancellation", 12},
        {11, "Special Order Payment", 13},
        {12, "Special Order Cancellation", 14},
        {13, "No Sale", 15},
        {14, "On Hold", 16},
        {15, "Special order previous payment", 17},
        {16, "Special order completion", 18},
        {17, "Void Sale", 19},
        {18, "Returns", 26},
        {19, "Swaps", 27},
        {20, "Buy backs", 28},
        {21, "Buy back - upgrade", 29},
    };
    return boxes;
}

TFormSalesdigest1::TFormSalesdigest1(BreakoutFormEnv env, QWidget* owner)
    : BreakoutReportForm(std::move(env), transaction_summary_design(), owner) {
    // The handler is attached before FormCreate runs.
    OnClose = [this](platform::ui::CloseAction& action) { FormClose(action); };
    FormCreate();
}

TFormSalesdigest1::~TFormSalesdigest1() {
    // FormClose needs an action to refer to but ignores it. Running it again after an ordinary
    // close does no harm, since it closes only data sets that are still active.
    platform::ui::CloseAction action = platform::ui::CloseAction::Free;
    FormClose(action);
}

void TFormSalesdigest1::FormCreate() {
    ShowPage(Default);
    PrepareForm();
    shared::SetupContext& setup = Setup();
    platform::Clock* clock = Env().clock;
    const auto bind = [&](std::unique_ptr<platform::data::Table>& table, const std::string& name,
                          const std::string& index) {
        table = std::make_unique<platform::data::Table>(clock);
        table->SetDatabaseName(setup.DataDir);
        // Table1 and TableTmpSales come with an empty name and get only the data directory here;
        // SetDefaults later hands Table1 to BuildMasterFieldList together with the file to read.
        if (!name.empty()) table->SetTableName(name);
        (void)index;
    };
    // This choice has to come before the tables are bound and before SetDefaults, because the
    // CLERK_ look-up, look_up_table and index_of all go by UserTableName.
    if (setup.SysHeadOffice && platform::fs::file_exists(shared::SysAddBackSlash(setup.DataDir) + "STAFF.DEF"))
        UserTableName = "STAFF.DBF";
    bind(Table1, "", "");
    bind(Query2, "salesdigest.DBF", "JDATE");
    bind(TableTmpSales, "", "");
    bind(TableSTORE, "STORES.DBF", "STORE#");
    bind(TableZone, "TERRITRY.DBF", "COMPCODE");
    bind(TableUser, UserTableName, UserTableName == "STAFF.DBF" ? "STORE#" : "USER");
    bind(TableCust, "CUSTOMER.DBF", "CODE");
    Query1 = std::make_unique<platform::data::Query>(clock);
    Query1->SetDatabaseName(setup.DataDir);
    Query1->AfterScroll = [this](platform::data::DataSet&) { Query1AfterScroll(); };
    QuickRep1 = std::make_unique<platform::report::Report>("QuickRep1");
    build_report();

    SetDefaults();
    PlaceOverCaller();

    // DateFilterObj is assigned in SetDefaults, so the start arguments can be taken only after it.
    TakeStartArguments(DateFilterObj);
}

void TFormSalesdigest1::SetDefaults() {
    shared::SetupContext& setup = Setup();
    MasterFieldsList.Clear();
    try {
        // The letters "M" and "Z" given to the field lists are the table aliases BuildSQLScript
        // uses in its FROM and JOIN text; they must agree. A list that cannot be built is reported
        // and the set-up goes on.
        BuildMasterFieldList(MasterFieldsList, *Table1, "salesdigest.DBF", "M");
    } catch (const std::exception& error) {
        ShowError(error.what());
    }
    // The customer table has no Name field: a CATEGORY level prints its value alone.
    SetLookUp("CATEGORY", "CUSTOMER.DBF", "CODE", "");
    SetLookUp("CLERK_", UserTableName, "USER", "NAME");
    if (setup.SysHeadOffice) {
        SetLookUp("STORE_", "STORES.DBF", "STORE_", "Name");
        try {
            BuildMasterFieldList(MasterFieldsList, *Table1, "STORES.DBF", "Z");
        } catch (const std::exception& error) {
            ShowError(error.what());
        }
        SetLookUp("COMPCODE", "TERRITRY.DBF", "COMPCODE", "Name");
    }
    TransTypeInfoSetDefaults(&TransTypeInfoList, setup);
    SetFormCaptions(setup.SysProgramName);

    if (setup.SysHeadOffice) {
        // Without head office this row is not created, and store_bound then falls back to the full
        // range 0 to 999.
        StoreFilterObj = AddFilterRow("Store", "STORE_", 3, "", true);
        AddFilterRow("Territory", "COMPCODE", 5, "", false);
    }
    DateFilterObj = AddFilterRow("Date", "JDATE", 0, "!99/99/9999;1;_", true);
    AddFilterRow("Terminal#", "TERMINAL_", 3, "", true);
    AddFilterRow("Clerk", "CLERK_", 3, "", true);
    AddFilterRow("Customer", "CUSTCODE", 14, "", false);
    FinishFilterRows();

    LoadReportDefaults();
    ComboBox3Change();

    shared::TStoreTag store(setup.DataDir, "StoreTag.Dat");
    StoreText = "Store: " + std::to_string(store.readstore_num());
    StoreComments = store.readcomments();
    for (int n = 0; n < 12; ++n)
        PayTypeNames[static_cast<std::size_t>(n)] = store.readpay_type(n);
    for (int n = 0; n < 2; ++n)
        TaxNames[static_cast<std::size_t>(n)] = store.readtax_name(n);
}

void TFormSalesdigest1::LoadReportDefaults() {
    shared::TmyIniFile defaults(DefaultsPath());
    {
        shared::TmyIniFile layout(shared::SysAddBackSlash(Setup().DataDir) + kTransactionSummaryIni);
        LoadComboBox3(layout);
    }
    const long chosen = whole_or(defaults.ReadString(kTransactionSummarySection, "C1", ""), 0);
    // The stored choice counts from 0 and is checked against the breakouts just loaded; one that
    // is out of range leaves nothing selected.
    ComboBox3->SetItemIndex(chosen >= 0 && chosen < BreakoutCount() ? static_cast<int>(chosen) : -1);
    CheckBox1->setChecked(whole_or(defaults.ReadString(kTransactionSummarySection, "C2", ""), 0) == 1);
    // Report details are numbered from 1 while the combo box counts from 0: a stored "2" selects
    // the third breakout and loads details 3. With nothing selected the number passed is 0.
    LoadReportDetails(&defaults, ComboBox3->ItemIndex() + 1);
    DateRange = defaults.ReadString("ReportsBatch", "DateRange", "");
    const std::string output = defaults.ReadString("ReportsBatch", "Output_Type", "");
    // The output setting is a list of fields: the first is the type, 1 when missing or not a
    // number, and the second the folder.
    DefOutPutType = static_cast<int>(whole_or(shared::GetField(0, output), 1));
    DefOutPutDir = shared::GetField(1, output);
    LoadTypeCaptions();
}

void TFormSalesdigest1::SaveReportDefaults() {
    SelectedBreakout();
    shared::TmyIniFile defaults(DefaultsPath());
    // No selection (-1) is stored as 0, so the next load picks the first breakout.
    defaults.WriteString(kTransactionSummarySection, "C1", std::to_string(std::max(ComboBox3->ItemIndex(), 0)));
    defaults.WriteString(kTransactionSummarySection, "C2", CheckBox1->isChecked() ? "1" : "0");
    SaveReportDetails(&defaults, std::max(ComboBox3->ItemIndex(), 0) + 1);
}

void TFormSalesdigest1::FormClose(platform::ui::CloseAction&) {
    for (platform::data::DataSet* set : std::initializer_list<platform::data::DataSet*>{
             Query1.get(), Query2.get(), TableCust.get(), TableUser.get(), TableSTORE.get(), TableZone.get()}) {
        // Each data set has its own try block, so one that fails to close does not keep the rest
        // open, and no exception from closing leaves the destructor.
        try {
            if (set && set->Active()) set->Close();
        } catch (...) {
        }
    }
}

void TFormSalesdigest1::SetCustomerFilter(const std::string& code, bool print_now) {
    // Clearing the rows first drops the date and store limits too, so the report covers this
    // customer over all dates and stores 0 to 999.
    UncheckAllFilterRows();
    if (TFilterGroupInfo* customer = FilterRow("Customer")) {
        customer->writeChecked(true);
        // The same code as low and high bound narrows the range to that one customer.
        customer->writeLoText(code);
        customer->writeHiText(code);
    }
    const int receipt = ComboBox3->findText("Date/Receipt#");
    if (receipt >= 0) ComboBox3->SetItemIndex(receipt);
    RunOnce = true;
    if (print_now)
        Panel2Button2Click();
    else
        ShowModal(Ui());
}

// An unchecked row or unreadable text gives the widest bound for that end. A checked row with "5"
// and an empty high box therefore means stores 5 to 999.
int TFormSalesdigest1::store_bound(bool high) const {
    const int def = high ? 999 : 0;
    if (!StoreFilterObj || !StoreFilterObj->readChecked()) return def;
    return static_cast<int>(whole_or(high ? StoreFilterObj->readHiText() : StoreFilterObj->readLoText(), def));
}

bool TFormSalesdigest1::InFilterRange(int store, int type) const {
    if (store < store_bound(false) || store > store_bound(true)) return false;
    // This box passes every type, including those with no row in the type table; without it such a
    // type is refused.
    if (GroupBox2CheckBox1->isChecked()) return true;
    for (const TransTypeBoxInfo& box_info : TransactionSummaryTypeBoxes())
        if (box_info.code == type) {
            const QCheckBox* box = TypeBox(box_info.number);
            // isHidden is true only for a box hidden explicitly, whereas isVisible would also be
            // false while the window is not shown, as when SetCustomerFilter prints directly.
            return box && !box->isHidden() && box->isChecked();
        }
    return false;
}

// Answers 1 when the work table was built and 0 after a bad date or a failed build, each already
// shown to the user.
int TFormSalesdigest1::BuildSalesFile() {
    TransactionWorkTableRequest request;
    request.data_dir = Setup().DataDir;
    request.settings_dir = SettingsDir();
    request.clock = Env().clock;
    request.store_low = store_bound(false);
    request.store_high = store_bound(true);
    if (DateFilterObj && DateFilterObj->readChecked()) {
        // Today is read once, so two empty date boxes give the same day for both ends even around
        // midnight.
        const platform::TDateTime today = platform::date_of(Env().clock->now());
        bool failed = false;
        const auto read = [&](const std::string& text) {
            platform::TDateTime date = 0;
            if (platform::read_short_date(text, Setup().ShortDateFormat, *Env().clock, date)) return date;
            if (!IsEmptyDateText(text)) {
                ShowError("Invalid Date: " + text);
                failed = true;
            }
            return today;
        };
        request.low_date = read(DateFilterObj->readLoText());
        // The high date is not read after a bad low date, so the user sees one message, not two.
        if (!failed) request.high_date = read(DateFilterObj->readHiText());
        if (failed) return 0;
        request.date_range = true;
    }
    // The store limits travel separately in the request; passing the low bound as the store meets
    // the store test whenever low does not exceed high, leaving the type boxes to decide.
    request.type_passes = [this](int type) { return InFilterRange(store_bound(false), type); };
    request.step = [this] { Ui().pump_events(0); };
    try {
        BuildTransactionWorkTable(request);
    } catch (const std::exception& error) {
        ShowError(error.what());
        return 0;
    }
    return 1;
}

bool TFormSalesdigest1::BuildSQLScript(platform::data::Query& query) {
    SelectionSource source;
    source.from = "\"salesdigest.DBF\" M";
    // The join is made only when something in use needs a store column; otherwise the work table
    // is read alone.
    if (Setup().SysHeadOffice && NeedsAlias("Z")) {
        // The store columns follow, a name already taken with "_1".
        std::string columns = "SELECT M.*";
        for (int i = 0; i < MasterFieldsList.Count(); ++i) {
            const TMasterFieldInfo& info = *MasterFieldsList.Objects(i);
            if (info.Alias == "Z") columns += ", Z.\"" + info.FieldName + "\" AS \"" + info.Name + "\"";
        }
        source.select = columns;
        // The outer join keeps transactions whose store has no record in STORES.DBF, with empty
        // store columns.
        source.joins.push_back("LEFT OUTER JOIN \"STORES.DBF\" Z ON M.\"STORE_\" = Z.\"STORE_\"");
    }
    return BuildSelection(query, source);
}

std::string TFormSalesdigest1::UnableToOpenText() const {
    return "Unable to open " + shared::SysAddBackSlash(Query1->DatabaseName()) + "salesdigest.DBF";
}

std::string TFormSalesdigest1::ReportTitle(const TCombobox3Info& order) const {
    return "Transaction Summary Report by " + order.Caption;
}

std::string TFormSalesdigest1::index_of(const platform::data::Table& table) const {
    if (&table == TableSTORE.get()) return "STORE#";
    if (&table == TableZone.get()) return "COMPCODE";
    if (&table == TableCust.get()) return "CODE";
    return UserTableName == "STAFF.DBF" ? "STORE#" : "USER";
}

platform::data::Table* TFormSalesdigest1::look_up_table(const std::string& name) const {
    const auto same = [&](const std::string& other) {
        // The lengths are compared first because std::equal reads as many characters from the
        // second name as the first one has.
        return name.size() == other.size() &&
               std::equal(name.begin(), name.end(), other.begin(), [](char a, char b) {
                   return std::toupper(static_cast<unsigned char>(a)) == std::toupper(static_cast<unsigned char>(b));
               });
    };
    if (same("STORES.DBF")) return TableSTORE.get();
    if (same("TERRITRY.DBF")) return TableZone.get();
    if (same("CUSTOMER.DBF")) return TableCust.get();
    if (same(UserTableName)) return TableUser.get();
    return nullptr;
}

void TFormSalesdigest1::OpenFiles() {
    const TCombobox3Info* order = SelectedBreakout();
    if (!order) return;
    for (int level = 1; level <= order->FieldCount; ++level) {
        const int index = order->DetailInfo(level).MasterIndex;
        // Levels without a valid master field have no description table. A table shared by two
        // levels is opened once, as the second finds it active.
        if (index < 0 || index >= MasterFieldsList.Count()) continue;
        platform::data::Table* table = look_up_table(MasterFieldsList.Objects(index)->LookUpTable);
        if (!table || table->Active()) continue;
        try {
            table->Open();
            table->SetIndexName(index_of(*table));
        } catch (const std::exception&) {
            // A description table that cannot be opened leaves its descriptions empty.
        }
    }
}

void TFormSalesdigest1::CloseFiles() {
    for (platform::data::Table* table : {TableSTORE.get(), TableZone.get(), TableCust.get(), TableUser.get()})
        try {
            if (table && table->Active()) table->Close();
        } catch (...) {
        }
}

} // namespace bo
