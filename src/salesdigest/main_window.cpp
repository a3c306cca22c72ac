#include "salesdigest/main_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTimer>

#include "backoffice/reporting/analysis_common.h"
#include "backoffice/reporting/breakout_form.h"
#include "platform/data/query.h"
#include "platform/data/table.h"
#include "platform/fs/files.h"
#include "platform/fs/paths.h"
#include "platform/report/printer_setup_dialog.h"
#include "platform/time/clock.h"
#include "platform/time/datetime.h"
#include "platform/ui/controls.h"
#include "platform/ui/edit_mask.h"
#include "platform/ui/ui_service.h"
#include "shared/settings/lruntag.h"
#include "shared/settings/setup_context.h"
#include "shared/settings/storetag.h"
#include "shared/settings/sys_file.h"
#include "shared/settings/sys_text.h"
#include "shared/setup/test_setup.h"
#include "shared/tables/table_classes.h"

namespace salesdigest {

namespace ui = platform::ui;

const char* to_string(ReportOutput output) {
    switch (output) {
    case ReportOutput::View:
        return "View";
    case ReportOutput::Print:
        return "Print";
    case ReportOutput::Pdf:
        return "PDF";
    case ReportOutput::PrintToFile:
        return "Print to File";
    case ReportOutput::ExportToExcel:
        return "Export to Excel";
    }
    return "";
}

Placement caller_placement(const std::string& directory, int width, int height) {
    shared::TLRUNTag record(directory, shared::kLRUNFileName);
    const shared::FormPlacement placement = shared::centre_over_caller(record, width, height);
    return {placement.move, placement.left, placement.top};
}

namespace {

QString q(const std::string& text) {
    return QString::fromStdString(text);
}

QCheckBox* check_box(QWidget* parent, const char* name, const std::string& caption, QRect where) {
    auto* box = new QCheckBox(q(caption), parent);
    box->setObjectName(name);
    box->setGeometry(where);
    return box;
}

std::string strip_separator(const std::string& directory) {
    return shared::SysRemoveBackSlash(directory);
}

// Runs an action when the watched control is pressed with the mouse, before the control
// handles the press.
class PressWatch final : public QObject {
public:
    PressWatch(QObject* parent, std::function<void()> action) : QObject(parent), action_(std::move(action)) {}
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonPress) action_();
        return false;
    }

private:
    std::function<void()> action_;
};

} // namespace

TForm1::TForm1(DigestServices services, QWidget* parent)
    : ui::Form(parent, "Form1"), services_(std::move(services)) {
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(kClientWidth, kClientHeight);
    SetCaption(kDesignCaption);
    build_controls();
    OnClose = [this](ui::CloseAction& action) { FormClose(action); };
    FormCreate();
}

TForm1::~TForm1() {
    FormDestroy();
}

const std::string& TForm1::ShortDateFormat() const {
    return services_.setup.ShortDateFormat;
}

void TForm1::build_controls() {
    const bo::ReportWindowPages pages = bo::MakeReportWindowPages(this, kClientWidth, kClientHeight);
    PageControl1 = pages.stack;
    Default = pages.choices;
    QViewPage = pages.progress;
    QReportPage = pages.report;

    LabelTitle = new QLabel(Default);
    LabelTitle->setObjectName("LabelTitle");
    LabelTitle->setGeometry(8, 6, 480, 24);
    LabelDate = new QLabel(Default);
    LabelDate->setObjectName("LabelDate");
    LabelDate->setGeometry(500, 6, 195, 24);
    LabelDate->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    // The report order with its breakout rows.
    GroupBox1 = new QGroupBox("Report Order:", Default);
    GroupBox1->setObjectName("GroupBox1");
    ComboBox3 = new ui::ComboBox(GroupBox1, "ComboBox3");
    ComboBox3->setGeometry(8, 20, 284, 22);
    connect(ComboBox3, QOverload<int>::of(&QComboBox::activated), this, [this](int) { ComboBox3Change(); });
    CheckBox1 = check_box(GroupBox1, "CheckBox1", "Show Media Totals", {8, 46, 200, 20});
    chkbxExcludeStaffPurchases =
        check_box(GroupBox1, "chkbxExcludeStaffPurchases", "Exclude Staff Purchases", {8, 66, 200, 20});
    LabelPrintTotal = new QLabel("Print Total", GroupBox1);
    LabelPrintTotal->setObjectName("LabelPrintTotal");
    LabelPrintTotal->setGeometry(8, 90, 180, 18);
    LabelPageBreak = new QLabel("Page Break", GroupBox1);
    LabelPageBreak->setObjectName("LabelPageBreak");
    LabelPageBreak->setGeometry(200, 90, 90, 18);
    for (int i = 0; i < kLevels; ++i) {
        const std::string panel = "Panel" + std::to_string(15 + i);
        PanelLevel[i] = new ui::Panel(GroupBox1, panel);
        PanelLevel[i]->setGeometry(4, 110 + i * 24, 292, 24);
        PanelLevelCheckBox1[i] = check_box(PanelLevel[i], (panel + "CheckBox1").c_str(), "", {4, 2, 180, 20});
        PanelLevelCheckBox2[i] =
            check_box(PanelLevel[i], (panel + "CheckBox2").c_str(), "", {200, 2, 20, 20});
    }
    order_design_height_ = 110 + kLevels * 24 + 6;
    GroupBox1->setGeometry(8, 36, 300, order_design_height_);

    build_filter_rows(Default);

    // The transaction types.
    GroupBox2 = new QGroupBox(" Transaction Types ", Default);
    GroupBox2->setObjectName("GroupBox2");
    GroupBox2->setGeometry(8, 346, 300, 100);
    GroupBox2CheckBox1 =
        check_box(GroupBox2, "GroupBox2CheckBox1", "All Transaction Types", {8, 20, 180, 20});
    connect(GroupBox2CheckBox1, &QCheckBox::clicked, this, [this] { GroupBox2CheckBox1Click(); });
    for (int i = 0; i < kTransBoxes; ++i) {
        const std::string name = "TransCheckBox" + std::to_string(i + 1);
        // Two to a row, so that the longest caption ("EXCHANGE") shows whole.
        TransCheckBox[i] =
            check_box(GroupBox2, name.c_str(), "", {8 + (i % 2) * 144, 46 + (i / 2) * 24, 140, 20});
        connect(TransCheckBox[i], &QCheckBox::clicked, this, [this, i] { TransCheckBoxClick(i); });
    }

    // The tender types.
    gbxTenderTypes = new QGroupBox(" Tender Types ", Default);
    gbxTenderTypes->setObjectName("gbxTenderTypes");
    gbxTenderTypes->setGeometry(316, 310, 380, 140);
    chkbxAllTenderTypes =
        check_box(gbxTenderTypes, "chkbxAllTenderTypes", "All Tender Types", {8, 18, 180, 20});
    connect(chkbxAllTenderTypes, &QCheckBox::clicked, this, [this] { chkbxAllTenderTypesClick(); });
    for (int i = 0; i < kTenderBoxes; ++i) {
        const std::string name = "chkbxTenderType" + std::to_string(i + 1);
        chkbxTenderType[i] =
            check_box(gbxTenderTypes, name.c_str(), "", {8 + (i % 3) * 122, 40 + (i / 3) * 24, 120, 20});
        connect(chkbxTenderType[i], &QCheckBox::clicked, this, [this, i] { chkbxTenderTypeClick(i); });
    }

    // The button bar.
    Panel2 = new ui::Panel(Default, "Panel2");
    Panel2->setGeometry(0, 468, kClientWidth, 47);
    const struct {
        platform::ui::Button** button;
        const char* name;
        const char* caption;
        std::function<void()> action;
    } bar[] = {
        {&Panel2Button1, "Panel2Button1", "&View", [this] { Panel2Button1Click(); }},
        {&Panel2Button2, "Panel2Button2", "&Print", [this] { Panel2Button2Click(); }},
        {&bbtnPdf, "bbtnPdf", "PDF", [this] { bbtnPdfClick(); }},
        {&btnPrintToFile, "btnPrintToFile", "Print to &File", [this] { btnPrintToFileClick(); }},
        {&bbtnExportToExcel, "bbtnExportToExcel", "Export to Excel", [this] { bbtnExportToExcelClick(); }},
        {&Button1, "Button1", "Printer Setup", [this] { Button1Click(); }},
        {&BitBtn1, "BitBtn1", "Close", [this] { BitBtn1Click(); }}};
    int x = 6;
    for (const auto& entry : bar) {
        *entry.button = new ui::Button(Panel2, entry.name, entry.caption);
        (*entry.button)->setGeometry(x, 10, 94, 28);
        connect(*entry.button, &QPushButton::clicked, this, entry.action);
        x += 99;
    }

    // The page shown while a report is built.
    LabelProcessing = new QLabel("Processing", QViewPage);
    LabelProcessing->setObjectName("LabelProcessing");
    LabelProcessing->setGeometry(200, 180, 300, 30);
    LabelProcessing->setAlignment(Qt::AlignCenter);
    LabelPleaseWait = new QLabel("Please Wait", QViewPage);
    LabelPleaseWait->setObjectName("LabelPleaseWait");
    LabelPleaseWait->setGeometry(200, 215, 300, 30);
    LabelPleaseWait->setAlignment(Qt::AlignCenter);
    ProgressBar1 = new QProgressBar(QViewPage);
    ProgressBar1->setObjectName("ProgressBar1");
    ProgressBar1->setGeometry(150, 260, 400, 20);

    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    Timer1->setInterval(50);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
}

namespace {
constexpr QRect kDateListPlace{4, 14, 104, 21};
} // namespace

void TForm1::build_filter_rows(QWidget* page) {
    Panel3 = new QGroupBox("Filters", page);
    Panel3->setObjectName("Panel3");
    LabelLowRange = new QLabel("Low Range", Panel3);
    LabelLowRange->setObjectName("LabelLowRange");
    LabelLowRange->setGeometry(112, 16, 100, 18);
    LabelHighRange = new QLabel("High Range", Panel3);
    LabelHighRange->setObjectName("LabelHighRange");
    LabelHighRange->setGeometry(234, 16, 100, 18);
    for (int n = 0; n < kMaxFilterGroups; ++n) {
        const std::string number = std::to_string(n + 1);
        PanelFilter[n] = new ui::Panel(Panel3, "PanelFilter" + number);
        PanelFilter[n]->setGeometry(4, 36 + n * 22, 372, 22);
        CheckBox1Filter[n] =
            check_box(PanelFilter[n], ("CheckBox1Filter" + number).c_str(), "", {2, 2, 108, 18});
        MaskEdit1Filter[n] = new ui::MaskEdit(PanelFilter[n]);
        MaskEdit1Filter[n]->setObjectName(q("MaskEdit1Filter" + number));
        MaskEdit1Filter[n]->setGeometry(112, 1, 100, 20);
        MaskEdit2Filter[n] = new ui::MaskEdit(PanelFilter[n]);
        MaskEdit2Filter[n]->setObjectName(q("MaskEdit2Filter" + number));
        MaskEdit2Filter[n]->setGeometry(234, 1, 100, 20);
        connect(CheckBox1Filter[n], &QCheckBox::clicked, this, [this, n] { CheckBox1Filter1Click(n); });
    }
    filters_design_height_ = 36 + kMaxFilterGroups * 22 + 6;
    Panel3->setGeometry(316, 36, 380, filters_design_height_);
    Panel3->setProperty("Tag", filters_design_height_);

    dateComboBox = new QComboBox(Panel3);
    dateComboBox->setObjectName("dateComboBox");
    dateComboBox->setEditable(true);
    for (const DateRangeItem& item : kDateRangeItems)
        dateComboBox->addItem(item.caption);
    dateComboBox->setCurrentIndex(-1);
    dateComboBox->setEditText("Select Range");
    // Above the filter rows' check boxes, left of "Low Range": the range labels stay whole.
    dateComboBox->setGeometry(kDateListPlace);
    dateComboBox->hide();
    connect(dateComboBox, QOverload<int>::of(&QComboBox::activated), this,
            [this](int item) { dateComboBoxChange(item); });
    lowDatePicker = new QDateEdit(Panel3);
    lowDatePicker->setObjectName("lowDatePicker");
    lowDatePicker->setCalendarPopup(true);
    lowDatePicker->hide();
    connect(lowDatePicker, &QDateEdit::userDateChanged, this, [this] { lowDatePickerChange(); });
    highDatePicker = new QDateEdit(Panel3);
    highDatePicker->setObjectName("highDatePicker");
    highDatePicker->setCalendarPopup(true);
    highDatePicker->hide();
    connect(highDatePicker, &QDateEdit::userDateChanged, this, [this] { highDatePickerChange(); });
    // A click on a picker first sets it to today.
    for (QDateEdit* picker : {lowDatePicker, highDatePicker})
        picker->installEventFilter(new PressWatch(picker, [this, picker] {
            const platform::DateParts today = platform::decode_date(services_.clock.now());
            picker->setDate(QDate(today.year, today.month, today.day));
        }));
}

// --- FormCreate ---

void TForm1::FormCreate() {
    PageControl1->setCurrentWidget(Default);
    shared::SetupContext& setup = services_.setup;
    try {
        if (services_.setup_check) services_.setup_check(setup, services_.ui);
        const SignInAnswer answer = services_.companion_sign_in(setup);
        if (answer.kind == SignInAnswer::Kind::Cancelled || answer.kind == SignInAnswer::Kind::Refused) {
            end_program(answer.kind == SignInAnswer::Kind::Refused);
            return;
        }
        signed_in_user_ = answer.user;

        shared::TmyIniFile client(shared::SysAddBackSlash(setup.winprog) + "storedesk.ini");
        client_name_ = client.ReadString("client", "name", "none");
        ComboBox3->setFocus();
        setup.ShortDateFormat = shared::widen_short_date_format(setup.ShortDateFormat);

        if (setup.SysHeadOffice &&
            platform::fs::file_exists(shared::SysAddBackSlash(setup.DataDir) + "STAFF.DEF")) {
            user_table_ = "STAFF.DBF";
            user_index_ = "STORE#";
        }
        TableCustomer = std::make_unique<bo::TTableCustomer>(setup, services_.clock);
        TableCustomer->SetDatabaseName(setup.DataDir);
        TableCustomer->SetIndexName("CODE");
        const auto bind = [&](std::unique_ptr<platform::data::Table>& table, const char* name,
                              const std::string& index) {
            table = std::make_unique<platform::data::Table>(&services_.clock);
            table->SetDatabaseName(setup.DataDir);
            if (*name) table->SetTableName(name);
            if (!index.empty()) table->SetIndexName(index);
        };
        bind(Query2, kInvoiceTable, "JDATE");
        bind(Table1, "", "");
        bind(TableUser, user_table_.c_str(), user_index_);
        bind(TableSTORE, "STORES.DBF", "STORE#");
        bind(TableZONE, "TERRITRY.DBF", "COMPCODE");
        bind(TableTmpSales, "", "");
        Query1 = std::make_unique<platform::data::Query>(&services_.clock);
        Query1->SetDatabaseName(setup.DataDir);

        const std::string alternate = strip_separator(setup.DosData);
        if (!alternate.empty() && alternate.find("..") == std::string::npos &&
            platform::fs::directory_exists(alternate))
            work_dir_ = alternate;
        else
            work_dir_ = strip_separator(services_.current_directory);
        const std::string language_layout = std::string(kSection) + "." + setup.Lang_Ext;
        rep_ini_file_ = platform::fs::file_exists(shared::SysAddBackSlash(setup.DataDir) + language_layout)
                            ? language_layout
                            : std::string(kSection) + ".INI";
        store_tag_ = std::make_unique<shared::TStoreTag>(setup.DataDir, "StoreTag.Dat");

        DigestEnvironment environment;
        environment.setup = &setup;
        environment.clock = &services_.clock;
        environment.WorkDir = work_dir_;
        environment.RepIniFile = rep_ini_file_;
        environment.greywold_parks = ReportSettings::IsClientGreywoldParks(client_name_);
        environment.user_table = user_table_;
        environment.store_number = store_tag_->readstore_num();
        environment.store_comments = store_tag_->readcomments();
        for (int n = 0; n < kTenderBoxes; ++n)
            environment.tender_names[n] = store_tag_->readpay_type(n);
        for (int n = 0; n < 4; ++n)
            environment.tax_names[n] = store_tag_->readtax_name(n);
        settings_ = std::make_unique<ReportSettings>(std::move(environment));
        settings_->SetDefaults();
        ShowSettings();

        const Placement placement = caller_placement(services_.current_directory, width(), height());
        if (placement.move) move(placement.left, placement.top);

        const QDate today = [&] {
            const platform::DateParts parts = platform::decode_date(services_.clock.now());
            return QDate(parts.year, parts.month, parts.day);
        }();
        {
            const QSignalBlocker low(lowDatePicker);
            const QSignalBlocker high(highDatePicker);
            lowDatePicker->setDate(today);
            highDatePicker->setDate(today);
        }

        if (!services_.args.empty()) {
            const std::string path = work_dir_ + "/" + platform::fs::ChangeFileExt(services_.args[0], ".ini");
            try {
                settings_->LoadReportDefinition(path);
            } catch (const ReportDefinitionError& error) {
                show_error(error.what());
                if (services_.unattended && services_.args.size() >= 2) end_program(true);
                return;
            }
            ShowSettings();
        }
        if (services_.args.size() >= 2) start_unattended_run();
        if (end_requested_) return;
        shared::SysFormCreate(this);
        FormResize();
    } catch (const std::exception& error) {
        show_error(error.what());
        if (services_.unattended && services_.args.size() >= 2) end_program(true);
    }
}

void TForm1::start_unattended_run() {
    const int date = settings_->FilterGroupIndex("Date");
    if (date >= 0 && FilterGroup(date)) {
        FilterGroup(date)->writeChecked(true);
        write_date_group(setParamDate());
    }
    ReadControls();
    if (services_.args.size() == 4) {
        const std::string& output = services_.args[3];
        if (output == "print") {
            Panel2Button2Click();
            end_program(failed_);
            return;
        }
        if (output != "screen") {
            bbtnPdfClick(output + ".pdf");
            end_program(failed_);
            return;
        }
    }
    Timer1->setProperty("Tag", settings_->DefOutPutType);
    Timer1->start();
}

void TForm1::Timer1Timer() {
    Timer1->stop();
    const int tag = Timer1->property("Tag").toInt();
    if (tag == 1) {
        Panel2Button1Click();
    } else if (tag == 2) {
        btnPrintToFile->setProperty("Tag", 2);
        btnPrintToFileClick();
    } else {
        Panel2Button2Click();
    }
    end_requested_ = true;
    Close();
}

DateRange TForm1::setParamDate() const {
    return salesdigest::setParamDate(services_.args, services_.clock, ShortDateFormat());
}

void TForm1::end_program(bool failed) {
    end_requested_ = true;
    failed_ = failed_ || failed;
    if (isVisible()) Close();
}

void TForm1::show_error(const std::string& text) {
    ui::MessageBoxRequest request;
    request.type = ui::DialogType::Error;
    request.text = text;
    services_.ui.show_box(request);
}

// --- the window's settings ---

bo::TFilterGroupInfo* TForm1::FilterGroup(int n) const {
    return n >= 0 && n < static_cast<int>(filter_groups_.size())
               ? filter_groups_[static_cast<std::size_t>(n)].get()
               : nullptr;
}

void TForm1::bind_filter_groups() {
    filter_groups_.clear();
    const int count = static_cast<int>(settings_->FilterGroupList.size());
    for (int n = 0; n < kMaxFilterGroups; ++n)
        PanelFilter[n]->setVisible(n < count);
    Panel3->resize(Panel3->width(), filters_design_height_);
    for (int n = 0; n < count; ++n) {
        // A copy: creating the group unchecks its row, which writes into the settings.
        const salesdigest::FilterGroup values = settings_->FilterGroupList[static_cast<std::size_t>(n)];
        auto group =
            std::make_unique<bo::TFilterGroupInfo>(CheckBox1Filter[n], MaskEdit1Filter[n], MaskEdit2Filter[n],
                                                   n + 1 < kMaxFilterGroups ? PanelFilter[n + 1] : nullptr);
        group->writeName(values.Name);
        group->WriteFieldName(values.FieldName, &settings_->MasterFieldsList);
        group->writeEditMask(values.EditMask);
        group->writeMaxLength(values.MaxLength > 0 ? values.MaxLength : 32767);
        group->WriteKeyPress(values.Keys == KeyFilter::Digits ? bo::KeyPressHandler(bo::NumberFieldKeyPress)
                                                              : bo::KeyPressHandler());
        group->writeLoText(values.LoText);
        group->writeHiText(values.HiText);
        filter_groups_.push_back(std::move(group));
        filter_groups_.back()->writeChecked(values.Checked);
    }
    if (count == 0)
        Panel3->resize(Panel3->width(), PanelFilter[0]->y() + 2);
    else if (count < kMaxFilterGroups)
        filter_groups_.back()->LastField(Panel3);
    update_range_labels();
}

void TForm1::ReadControls() {
    if (!settings_) return;
    for (std::size_t n = 0; n < filter_groups_.size() && n < settings_->FilterGroupList.size(); ++n) {
        salesdigest::FilterGroup& values = settings_->FilterGroupList[n];
        values.Checked = filter_groups_[n]->readChecked();
        values.LoText = filter_groups_[n]->readLoText();
        values.HiText = filter_groups_[n]->readHiText();
    }
    for (int i = 0; i < kLevels; ++i) {
        settings_->PrintTotal[i] = PanelLevelCheckBox1[i]->isChecked();
        settings_->PageBreak[i] = PanelLevelCheckBox2[i]->isChecked();
    }
    settings_->ShowMediaTotals = CheckBox1->isChecked();
    settings_->ExcludeStaffPurchases = chkbxExcludeStaffPurchases->isChecked();
    settings_->AllTransactionTypes = GroupBox2CheckBox1->isChecked();
    for (int i = 0; i < kTransBoxes; ++i)
        settings_->TransTypes[i] = TransCheckBox[i]->isChecked();
    settings_->AllTenderTypes = chkbxAllTenderTypes->isChecked();
    for (int i = 0; i < kTenderBoxes; ++i)
        settings_->TenderTypes[i] = chkbxTenderType[i]->isChecked();
    settings_->ComboBox3Index = ComboBox3->ItemIndex();
}

void TForm1::ShowSettings() {
    ReportSettings& s = *settings_;
    SetCaption(s.Caption);
    LabelTitle->setText(q(s.TitleLabel));
    LabelDate->setText(q(s.DateLabel));
    GroupBox1->setTitle(q(s.ReportOrderCaption));
    Panel3->setTitle(q(s.FiltersCaption));
    LabelLowRange->setText(q(s.LowRangeCaption));
    LabelHighRange->setText(q(s.HighRangeCaption));
    LabelPrintTotal->setText(q(s.PrintTotalCaption));
    LabelPageBreak->setText(q(s.PageBreakCaption));
    Panel2Button1->setText(q(s.ViewCaption));
    Panel2Button2->setText(q(s.PrintCaption));
    Button1->setText(q(s.PrinterSetupCaption));
    BitBtn1->setText(q(s.CloseCaption));
    btnPrintToFile->setText(q(s.PrintToFileCaption));
    LabelProcessing->setText(q(s.ProcessingText));
    LabelPleaseWait->setText(q(s.PleaseWaitText));
    CheckBox1->setText(q(s.ShowMediaTotalsCaption));
    GroupBox2CheckBox1->setText(q(s.AllTransactionTypesCaption));
    if (s.AllTransactionTypesExtraWidth > 0)
        GroupBox2CheckBox1->resize(
            GroupBox2CheckBox1->fontMetrics().horizontalAdvance(GroupBox2CheckBox1->text()) +
                s.AllTransactionTypesExtraWidth + 20,
            GroupBox2CheckBox1->height());
    for (int i = 0; i < kTenderBoxes; ++i) {
        chkbxTenderType[i]->setText(q(s.TenderCaptions[i]));
        chkbxTenderType[i]->setProperty("Tag", s.TenderTags[i]);
    }
    {
        const QSignalBlocker block(ComboBox3);
        ComboBox3->Clear();
        for (const ReportOrder& order : s.ComboBox3)
            ComboBox3->AddItem(order.Text);
        ComboBox3->SetItemIndex(s.ComboBox3Index);
    }
    for (int i = 0; i < kLevels; ++i) {
        PanelLevelCheckBox1[i]->setChecked(s.PrintTotal[i]);
        PanelLevelCheckBox2[i]->setChecked(s.PageBreak[i]);
    }
    CheckBox1->setChecked(s.ShowMediaTotals);
    chkbxExcludeStaffPurchases->setChecked(s.ExcludeStaffPurchases);
    bind_filter_groups();
    show_boxes();
    ComboBox3Change();
}

void TForm1::show_boxes() {
    const ReportSettings& s = *settings_;
    GroupBox2CheckBox1->setChecked(s.AllTransactionTypes);
    for (int i = 0; i < kTransBoxes; ++i) {
        TransCheckBox[i]->setText(q(s.TransTypeCaptions[i]));
        TransCheckBox[i]->setVisible(s.TransTypeVisible[i]);
        TransCheckBox[i]->setChecked(s.TransTypes[i]);
    }
    chkbxAllTenderTypes->setChecked(s.AllTenderTypes);
    for (int i = 0; i < kTenderBoxes; ++i)
        chkbxTenderType[i]->setChecked(s.TenderTypes[i]);
}

void TForm1::update_range_labels() {
    bool any = false;
    for (const auto& group : filter_groups_)
        any = any || group->readChecked();
    LabelLowRange->setVisible(any);
    LabelHighRange->setVisible(any);
    place_date_controls();
}

void TForm1::place_date_controls() {
    const int date = settings_ ? settings_->DateFilterObj : -1;
    const bool shown = date >= 0 && date < static_cast<int>(filter_groups_.size()) &&
                       CheckBox1Filter[date]->isChecked() && !PanelFilter[date]->isHidden();
    if (date >= 0 && date < kMaxFilterGroups) {
        const int y = PanelFilter[date]->y();
        lowDatePicker->setGeometry(212, y + 1, 20, 20);
        highDatePicker->setGeometry(334, y + 1, 20, 20);
        dateComboBox->setGeometry(kDateListPlace);
    }
    lowDatePicker->setVisible(shown);
    highDatePicker->setVisible(shown);
    dateComboBox->setVisible(shown);
}

// --- handlers ---

void TForm1::ComboBox3Change() {
    if (!settings_) return;
    settings_->ComboBox3Index = ComboBox3->ItemIndex();
    settings_->ComboBox3Change();
    if (ComboBox3->ItemIndex() != settings_->ComboBox3Index) {
        const QSignalBlocker block(ComboBox3);
        ComboBox3->SetItemIndex(settings_->ComboBox3Index);
    }
    const int shown = settings_->LevelsShown;
    for (int i = 0; i < kLevels; ++i) {
        PanelLevel[i]->setVisible(i < shown);
        if (i < shown) PanelLevelCheckBox1[i]->setText(q(settings_->LevelCaptions[i]));
    }
    GroupBox1->resize(GroupBox1->width(), shown < kLevels ? PanelLevel[shown]->y() : order_design_height_);
    ComboBox3->setProperty("Tag", settings_->ComboBox3Tag);
}

void TForm1::CheckBox1Filter1Click(int row) {
    const bool checked = CheckBox1Filter[row]->isChecked();
    MaskEdit1Filter[row]->setVisible(checked);
    MaskEdit2Filter[row]->setVisible(checked);
    if (settings_ && row < static_cast<int>(settings_->FilterGroupList.size()))
        settings_->FilterGroupList[static_cast<std::size_t>(row)].Checked = checked;
    update_range_labels();
}

void TForm1::TransCheckBoxClick(int box) {
    settings_->TransCheckBoxClick(box, TransCheckBox[box]->isChecked());
    show_boxes();
}

void TForm1::GroupBox2CheckBox1Click() {
    settings_->AllTransactionTypesChange(GroupBox2CheckBox1->isChecked());
    show_boxes();
}

void TForm1::chkbxAllTenderTypesClick() {
    settings_->AllTenderTypesClick(chkbxAllTenderTypes->isChecked());
    show_boxes();
}

void TForm1::chkbxTenderTypeClick(int box) {
    settings_->TenderTypeClick(box, chkbxTenderType[box]->isChecked());
    show_boxes();
}

void TForm1::write_date_group(const DateRange& range) {
    const int date = settings_ ? settings_->FilterGroupIndex("Date") : -1;
    bo::TFilterGroupInfo* group = FilterGroup(date);
    if (!group) return;
    group->writeLoText(range.low);
    group->writeHiText(range.high);
    settings_->FilterGroupList[static_cast<std::size_t>(date)].LoText = group->readLoText();
    settings_->FilterGroupList[static_cast<std::size_t>(date)].HiText = group->readHiText();
}

void TForm1::dateComboBoxChange(int item) {
    if (item < 0 || item >= static_cast<int>(std::size(kDateRangeItems))) return;
    write_date_group(keyword_range(kDateRangeItems[item].keyword, services_.clock.now(), ShortDateFormat()));
}

namespace {
std::string picker_text(const QDateEdit& picker, const std::string& format) {
    const QDate date = picker.date();
    return platform::format_date_time(format, platform::encode_date(date.year(), date.month(), date.day()));
}
} // namespace

void TForm1::lowDatePickerChange() {
    bo::TFilterGroupInfo* group = FilterGroup(settings_ ? settings_->FilterGroupIndex("Date") : -1);
    if (group) group->writeLoText(picker_text(*lowDatePicker, ShortDateFormat()));
}

void TForm1::highDatePickerChange() {
    bo::TFilterGroupInfo* group = FilterGroup(settings_ ? settings_->FilterGroupIndex("Date") : -1);
    if (group) group->writeHiText(picker_text(*highDatePicker, ShortDateFormat()));
}

bool TForm1::press(ReportOutput output, const std::string& file) {
    if (!settings_) return false;
    ReadControls();
    try {
        settings_->SaveReportDefaults();
    } catch (const std::exception& error) {
        show_error(error.what());
        failed_ = true;
        return false;
    }
    if (settings_->ComboBox3.empty()) return true;
    const bool completed = services_.run_report(*this, output, file);
    if (!completed) failed_ = true;
    return completed;
}

void TForm1::Panel2Button1Click() {
    press(ReportOutput::View);
}

void TForm1::Panel2Button2Click() {
    press(ReportOutput::Print);
}

void TForm1::bbtnPdfClick(const std::string& file) {
    press(ReportOutput::Pdf, file);
}

void TForm1::btnPrintToFileClick() {
    press(ReportOutput::PrintToFile);
}

void TForm1::bbtnExportToExcelClick() {
    press(ReportOutput::ExportToExcel);
}

void TForm1::Button1Click() {
    if (!services_.printer) return;
    platform::report::TPrinterSetupDialog dialog(*services_.printer, this);
    dialog.Execute(services_.ui);
}

void TForm1::BitBtn1Click() {
    Close();
}

void TForm1::FormResize() {
    if (PageControl1->currentWidget() == Default && !GroupBox2->isHidden())
        GroupBox2->move(GroupBox2->x(), Panel2->y() - GroupBox2->height() - 12);
}

void TForm1::resizeEvent(QResizeEvent* event) {
    ui::Form::resizeEvent(event);
    if (GroupBox2) FormResize();
}

void TForm1::FormClose(ui::CloseAction&) {
    shared::SysFormClose(this);
    if (TableCustomer && TableCustomer->Active()) TableCustomer->Close();
    if (Query1 && Query1->Active()) Query1->Close();
    for (platform::data::Table* table :
         {Query2.get(), TableUser.get(), TableSTORE.get(), TableZONE.get(), TableTmpSales.get()})
        if (table && table->Active()) table->Close();
}

void TForm1::FormDestroy() {
    if (destroyed_) return;
    destroyed_ = true;
    filter_groups_.clear();
    settings_.reset();
    store_tag_.reset();
    TableCustomer.reset();
    Query1.reset();
    for (auto* table : {&Query2, &Table1, &TableUser, &TableSTORE, &TableZONE, &TableTmpSales})
        table->reset();
}

// --- the parts of a report run ---

SalesFileTables TForm1::SalesTables() {
    return SalesFileTables{*Query2, *TableSTORE, *TableTmpSales, TableCustomer.get(),
                           store_tag_ ? store_tag_->readstaffsale_category() : std::string()};
}

RunFeedback TForm1::Feedback() {
    return RunFeedback{[this] { ProgressStep(); }, [this](const std::string& text) { show_error(text); }};
}

void TForm1::ProgressStep() {
    const int next = ProgressBar1->value() + 1;
    ProgressBar1->setValue(next > 98 ? 0 : next);
    ProgressBar1->repaint();
    services_.ui.pump_events(0);
}

} // namespace salesdigest
