// Key data jobs (see key_data_jobs_form.h).
#include "backoffice/daily/key_data_jobs_form.h"

#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QGroupBox>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cctype>
#include <exception>

#include "platform/data/data_errors.h"
#include "platform/data/field.h"
#include "platform/fs/files.h"
#include "platform/fs/paths.h"
#include "platform/text/format.h"
#include "platform/ui/controls.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_navigator.h"
#include "platform/ui/ui_service.h"
#include "shared/settings/setup_context.h"
#include "shared/setup/test_setup.h"
#include "shared/tables/table_creation.h"

namespace bo {

namespace pd = platform::data;
namespace pu = platform::ui;

namespace {

bool called_from_menu = false;

constexpr std::size_t kMaxJobTableName = 60;

pu::DBCheckBox* new_switch(QWidget* parent, const std::string& name, const std::string& caption,
                           pd::DataSource& source, const std::string& field) {
    auto* box = new pu::DBCheckBox(parent, name, caption);
    box->ValueChecked = "T";
    box->ValueUnchecked = "";
    box->SetDataSource(&source);
    box->SetDataField(field);
    return box;
}

pu::DBEdit* new_edit(QWidget* parent, const char* name, pd::DataSource& source, const char* field) {
    auto* edit = new pu::DBEdit(parent, name);
    edit->SetDataSource(&source);
    edit->SetDataField(field);
    return edit;
}

// The switch of standard field n + 1: STD_1 to STD_54; a job table built before the switches
// had their own names keeps them as STD00 to STD53.
std::string switch_field(const pd::DataSet& table, int n) {
    if (table.Active() && !table.FindField("STD_1") && table.FindField("STD00"))
        return platform::format_bo("STD%.2d", {static_cast<std::int64_t>(n)});
    return "STD_" + std::to_string(n + 1);
}

} // namespace

const std::array<const char*, kKeyDataSwitchCount>& KeyDataSwitchCaptions() {
    static const std::array<const char*, kKeyDataSwitchCount> captions{"Transaction #",
                                                                       "Transaction Date",
                                                                       "Payment Date",
                                                                       "Time",
                                                                       "Store #",
                                                                       "Terminal #",
                                                                       "Cashier #",
                                                                       "Clerk #",
                                                                       "Type",
                                                                       "Status",
                                                                       "Customer Code",
                                                                       "Customer Name",
                                                                       "TAX1 Exemption #",
                                                                       "TAX2 Exemption #",
                                                                       "Authorization Code",
                                                                       "Authorization #",
                                                                       "Credit Card #",
                                                                       "Expiry Date",
                                                                       "Subtotal",
                                                                       "TAX1 Amount",
                                                                       "TAX2 Amount",
                                                                       "Total Including Taxes",
                                                                       "Change",
                                                                       "Exchange Amount",
                                                                       "Payment Type 1 Amount",
                                                                       "Payment Type 2 Amount",
                                                                       "Payment Type 3 Amount",
                                                                       "Payment Type 4 Amount",
                                                                       "Payment Type 5 Amount",
                                                                       "Payment Type 6 Amount",
                                                                       "Payment Type 7 Amount",
                                                                       "Payment Type 8 Amount",
                                                                       "Payment Type 9 Amount",
                                                                       "Payment Type 10 Amount",
                                                                       "Payment Type 11 Amount",
                                                                       "Payment Type 12 Amount",
                                                                       "Item #",
                                                                       "Item Description",
                                                                       "Department",
                                                                       "Detail Line Type",
                                                                       "Stock Indicator",
                                                                       "Tax Code",
                                                                       "TAX1 percentage",
                                                                       "TAX2 percentage",
                                                                       "Price",
                                                                       "Sale Indicator",
                                                                       "TAX1 shift indicator",
                                                                       "TAX2 shift indicator",
                                                                       "Quantity",
                                                                       "Mix & Match Sale Quantity",
                                                                       "Discount percent / amount",
                                                                       "Discount type",
                                                                       "Extended Amount",
                                                                       "Clerk #"};
    return captions;
}

const std::vector<std::pair<std::string, std::string>>& KeyDataPromptTypes() {
    static const std::vector<std::pair<std::string, std::string>> types{
        {"0", "0: single character field"},
        {"1", "1: Yes/No - press y or n in terminal sales"},
        {"10", "10: alphanumeric (case sensitive)"},
        {"12", "12: alphanumeric (non case sensitive)"},
        {"15", "15: alphanumeric representation of numbers"},
        {"20", "20: integer"},
        {"21", "21: long integer"},
        {"30", "30: single precision floating point numeric"},
        {"31", "31: double precision floating point numeric"}};
    return types;
}

bool IsBareJobTableName(std::string_view name) {
    if (name.empty() || name.size() > kMaxJobTableName) return false;
    for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-') return false;
    return true;
}

void TFrm_KeyData::SetCalledFromMenu(bool on) {
    called_from_menu = on;
}

namespace {
constexpr int kCaptureColumns = 4;
} // namespace

TFrm_KeyData::TFrm_KeyData(const MaintenanceEnv& env, QWidget* parent)
    : Form(parent, "Frm_KeyData"), Table1(*env.setup, *env.clock), Table2(*env.setup, *env.clock), env_(env) {
    SetCaption("Key Data Jobs");
    auto* outer = new QVBoxLayout(this);
    auto* title = new pu::Panel(this, "TitlePanel");
    title->SetCaption(Caption());
    outer->addWidget(title);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName("PageControl1");
    outer->addWidget(PageControl1);

    // Page "Default".
    TabSheet1 = new QWidget;
    TabSheet1->setObjectName("TabSheet1");
    PageControl1->addTab(TabSheet1, "Default");
    auto* page1 = new QVBoxLayout(TabSheet1);
    auto* listing = new QGroupBox("Jobs Listing", TabSheet1);
    auto* listing_layout = new QVBoxLayout(listing);
    DBGrid1 = new pu::DBGrid(listing, "DBGrid1");
    DBGrid1->SetDataSource(&DataSource1);
    DBGrid1->SetColumns({{"JOB_", "Job #"}, {"JOB_DESC", "Job Description"}});
    DBGrid1->SetReadOnly(true);
    DBNavigator1 = new pu::DBNavigator(TabSheet1, "DBNavigator1");
    DBNavigator1->SetDataSource(&DataSource1);
    listing_layout->addWidget(DBGrid1);
    // The listing and the job's detail side by side, the navigator under them and the
    // capture switches, scrolled, below: the page fits an office screen of 1024 x 768.
    auto* top = new QHBoxLayout;
    page1->addLayout(top);
    top->addWidget(listing, 1);

    auto* detail = new QGroupBox("Job Detail", TabSheet1);
    auto* detail_form = new QFormLayout(detail);
    DBEdit1 = new_edit(detail, "DBEdit1", DataSource1, "JOB_");
    DBEdit2 = new_edit(detail, "DBEdit2", DataSource1, "JOB_DESC");
    DBEdit3 = new_edit(detail, "DBEdit3", DataSource1, "CUSTOM_JOB");
    DBEdit4 = new_edit(detail, "DBEdit4", DataSource1, "OUT_FILE");
    detail_form->addRow("Job #", DBEdit1);
    detail_form->addRow("Job Description", DBEdit2);
    detail_form->addRow("Custom Job", DBEdit3);
    detail_form->addRow("File Name", DBEdit4);
    CheckPoll = new_switch(detail, "CheckPoll", "Poll Data?", DataSource1, "POLL_");
    CheckClear = new_switch(detail, "CheckClear", "Clear Data?", DataSource1, "CLEAR_");
    CheckEnforce = new_switch(detail, "CheckEnforce", "Enforce Entry", DataSource1, "ENFORCE_");
    CheckNoSave = new_switch(detail, "CheckNoSave", "Don't save any data", DataSource1, "NO_SAVE_");
    for (QWidget* box : std::initializer_list<QWidget*>{CheckPoll, CheckClear, CheckEnforce, CheckNoSave})
        detail_form->addRow(box);
    top->addWidget(detail, 1);
    page1->addWidget(DBNavigator1);

    auto* capture_scroll = new QScrollArea(TabSheet1);
    capture_scroll->setObjectName("CaptureScroll");
    capture_scroll->setWidgetResizable(true);
    capture_scroll->setFrameShape(QFrame::NoFrame);
    auto* capture = new QGroupBox("Capture Data");
    auto* capture_grid = new QGridLayout(capture);
    for (int n = 0; n < kKeyDataSwitchCount; ++n) {
        Switches[static_cast<std::size_t>(n)] = new_switch(
            capture, "STD_" + std::to_string(n + 1), KeyDataSwitchCaptions()[static_cast<std::size_t>(n)],
            DataSource1, switch_field(Table1, n));
        capture_grid->addWidget(Switches[static_cast<std::size_t>(n)], n / kCaptureColumns,
                                n % kCaptureColumns);
    }
    capture_scroll->setWidget(capture);
    page1->addWidget(capture_scroll, 1);
    Button1 = new pu::Button(TabSheet1, "Button1", "Edit Job");
    page1->addWidget(Button1);

    // The prompt page.
    TabSheet2 = new QWidget;
    TabSheet2->setObjectName("TabSheet2");
    PageControl1->addTab(TabSheet2, "Prompts");
    auto* page2 = new QVBoxLayout(TabSheet2);
    auto* prompts = new QGroupBox("Prompt Listing", TabSheet2);
    auto* prompts_layout = new QVBoxLayout(prompts);
    DBGrid2 = new pu::DBGrid(prompts, "DBGrid2");
    DBGrid2->SetDataSource(&DataSource2);
    DBGrid2->SetColumns({{"LINE_", "LINE#"}, {"PROMPT", "Prompt:"}});
    DBGrid2->SetReadOnly(true);
    DBNavigator2 = new pu::DBNavigator(prompts, "DBNavigator2");
    DBNavigator2->SetDataSource(&DataSource2);
    prompts_layout->addWidget(DBGrid2);
    prompts_layout->addWidget(DBNavigator2);
    page2->addWidget(prompts);
    auto* prompt_form = new QFormLayout;
    DBEdit5 = new_edit(TabSheet2, "DBEdit5", DataSource2, "LINE_");
    DBEdit6 = new_edit(TabSheet2, "DBEdit6", DataSource2, "PROMPT");
    DBComboBox1 = new pu::DBComboBox(TabSheet2, "DBComboBox1");
    DBComboBox1->SetDataSource(&DataSource2);
    DBComboBox1->SetDataField("TYPE");
    DBEdit7 = new_edit(TabSheet2, "DBEdit7", DataSource2, "LENGTH");
    DBEdit8 = new_edit(TabSheet2, "DBEdit8", DataSource2, "LOW_RANGE");
    DBEdit9 = new_edit(TabSheet2, "DBEdit9", DataSource2, "HIGH_RANGE");
    CheckPrint = new_switch(TabSheet2, "CheckPrint", "Print:", DataSource2, "PRINT");
    prompt_form->addRow("LINE#", DBEdit5);
    prompt_form->addRow("Prompt:", DBEdit6);
    prompt_form->addRow("Type:", DBComboBox1);
    prompt_form->addRow("Length:", DBEdit7);
    prompt_form->addRow("Low Range:", DBEdit8);
    prompt_form->addRow("High Range:", DBEdit9);
    prompt_form->addRow(CheckPrint);
    page2->addLayout(prompt_form);
    Button2 = new pu::Button(TabSheet2, "Button2", "OK");
    page2->addWidget(Button2);

    Table1.SetTableName("KeyData.DBF");
    // Both pages are typed into: the save locks the record.
    Table1.LockAtPost();
    Table2.LockAtPost();
    Table1.SetIndexName("JOB#");
    Table1.AfterInsert = [this](pd::DataSet&) { Table1AfterInsert(); };
    Table2.BeforeInsert = [this](pd::DataSet&) { Table2BeforeInsert(); };
    Table2.AfterInsert = [this](pd::DataSet&) { Table2AfterInsert(); };
    DataSource1.OnUpdateData = [this](pd::DataSource&) { DataSource1UpdateData(); };
    DataSource2.OnUpdateData = [this](pd::DataSource&) { DataSource1UpdateData(); };
    DataSource1.SetDataSet(&Table1);
    DataSource2.SetDataSet(&Table2);
    DBEdit3->installEventFilter(this);
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    OnClose = [this](pu::CloseAction& action) { FormClose(action); };

    FormCreate(called_from_menu);
}

TFrm_KeyData::~TFrm_KeyData() {
    FormDestroy();
    pu::unbind_data_controls(*this);
    DataSource1.SetDataSet(nullptr);
    DataSource2.SetDataSet(nullptr);
}

bool TFrm_KeyData::OnPromptPage() const {
    return PageControl1->currentWidget() == TabSheet2;
}

void TFrm_KeyData::open_or_build(TOrvantaTable& table, const std::string& layout) {
    table.SetDatabaseName(env_.setup->DataDir);
    try {
        table.Open();
        return;
    } catch (const std::exception&) {
        // Built from its layout once, then opened again below.
    }
    TableCreationContext context{*env_.clock, *env_.ui, {}};
    CreateTableFromDef(layout, env_.setup->DataDir, env_.setup->winprog, context);
    table.Open();
}

void TFrm_KeyData::FormCreate(bool from_menu) {
    PageControl1->setCurrentWidget(TabSheet1);
    if (!from_menu) shared::TestSetup(*env_.setup, *env_.ui);
    DBComboBox1->Clear();
    for (const auto& [code, text] : KeyDataPromptTypes())
        DBComboBox1->AddItem(code, std::make_unique<ValueListItem>(text));
    try {
        open_or_build(Table1, "KeyData");
        for (int n = 0; n < kKeyDataSwitchCount; ++n)
            Switches[static_cast<std::size_t>(n)]->SetDataField(switch_field(Table1, n));
    } catch (const std::exception& e) {
        // The form opens with the table closed.
        env_.ui->error("Error", e.what());
    }
}

void TFrm_KeyData::Table1AfterInsert() {
    std::string answer;
    if (!env_.ui->input_query("New Job #", "Job #", answer)) {
        Table1.Cancel();
        return;
    }
    int number = 0;
    try {
        std::size_t used = 0;
        number = std::stoi(answer, &used);
        if (used != answer.size()) number = 0;
    } catch (const std::exception&) {
        number = 0;
    }
    Table1.FieldByName("JOB_").SetAsInteger(number);
    for (const char* flag : {"POLL_", "CLEAR_", "ENFORCE_", "NO_SAVE_"})
        if (pd::Field* field = Table1.FindField(flag)) field->SetAsString("");
    for (int n = 0; n < kKeyDataSwitchCount; ++n)
        if (pd::Field* field = Table1.FindField(switch_field(Table1, n))) field->SetAsString("");
}

void TFrm_KeyData::DataSource1UpdateData() {
    if (Table1.Active() && Table1.FieldByName("JOB_").AsString().empty())
        throw pd::DataError("# is Invalid ");
}

void TFrm_KeyData::DBEdit3DblClick() {
    pu::FileDialogRequest request;
    request.mode = pu::FileDialogMode::Open;
    request.initial_dir = env_.setup->DataDir;
    request.filter = "*.dbf|*.dbf|All Files|*.*";
    request.file_name = DBEdit3->text().toStdString();
    const std::optional<std::string> chosen = env_.ui->file_dialog(request);
    if (!chosen) return;
    Table1.Edit();
    Table1.FieldByName("CUSTOM_JOB")
        .SetAsString(platform::fs::ChangeFileExt(platform::fs::ExtractFileName(*chosen), ""));
}

void TFrm_KeyData::Button1Click() {
    if (!Table1.Active()) return;
    if (Table1.State() != pd::DataSetState::Browse) {
        env_.ui->warning("Warning", "Save Data First");
        return;
    }
    const std::string text = Table1.FieldByName("CUSTOM_JOB").AsString();
    const std::string name = platform::fs::ChangeFileExt(text, "");
    if (name.empty()) return;
    if (!IsBareJobTableName(name)) {
        env_.ui->error("Error", "Invalid job table name: " + text);
        return;
    }
    const std::string& data = env_.setup->DataDir;
    const std::string layout = platform::fs::join(data, name + ".def");
    if (!platform::fs::file_exists(layout))
        platform::fs::copy_file(platform::fs::join(data, "CUSTOM.def"), layout, false);
    Table2.Close();
    Table2.SetTableName(name + ".DBF");
    try {
        open_or_build(Table2, name);
    } catch (const std::exception& e) {
        env_.ui->error("Error", e.what());
        return;
    }
    PageControl1->setCurrentWidget(TabSheet2);
}

void TFrm_KeyData::Button2Click() {
    if (Table2.Active()) {
        if (Table2.State() != pd::DataSetState::Browse) Table2.Post();
        Table2.Close();
    }
    PageControl1->setCurrentWidget(TabSheet1);
}

void TFrm_KeyData::Table2BeforeInsert() {
    last_line_ = 0;
    if (Table2.IsEmpty()) return;
    Table2.Last();
    last_line_ = Table2.FieldByName("LINE_").AsInteger();
}

void TFrm_KeyData::Table2AfterInsert() {
    const int line = last_line_ + 1;
    Table2.FieldByName("LINE_").SetAsInteger(line);
    Table2.FieldByName("PROMPT").SetAsString(
        platform::format_bo("Line %d", {static_cast<std::int64_t>(line)}));
    Table2.FieldByName("TYPE").SetAsInteger(10);
    Table2.FieldByName("LENGTH").SetAsInteger(10);
    Table2.FieldByName("PRINT").SetAsString("T");
}

void TFrm_KeyData::FormClose(pu::CloseAction& action) {
    if (!Table1.Active()) {
        action = pu::CloseAction::Free;
        return;
    }
    if (OnPromptPage()) {
        Button2Click();
        action = pu::CloseAction::None;
        return;
    }
    if (Table1.State() != pd::DataSetState::Browse) Table1.Post();
    action = pu::CloseAction::Free;
}

bool TFrm_KeyData::eventFilter(QObject* watched, QEvent* event) {
    if (watched == DBEdit3 && event->type() == QEvent::MouseButtonDblClick) {
        DBEdit3DblClick();
        return true;
    }
    return Form::eventFilter(watched, event);
}

void TFrm_KeyData::FormDestroy() {
    if (destroyed_) return;
    destroyed_ = true;
    Table2.Close();
    Table1.Close();
}

} // namespace bo
