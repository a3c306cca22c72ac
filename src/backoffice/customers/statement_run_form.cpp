// The statement run window and its options dialog (see statement_run_form.h).
#include "backoffice/customers/statement_run_form.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>

#include <algorithm>
#include <exception>
#include <stdexcept>

#include "backoffice/customers/statement_report.h"
#include "backoffice/reporting/breakout_form.h"
#include "platform/data/field.h"
#include "platform/data/query.h"
#include "platform/data/table.h"
#include "platform/fs/files.h"
#include "platform/fs/paths.h"
#include "platform/ini/ini_file.h"
#include "platform/report/printer.h"
#include "platform/report/printer_setup_dialog.h"
#include "platform/time/clock.h"
#include "platform/time/datetime.h"
#include "platform/time/short_date.h"
#include "platform/ui/controls.h"
#include "platform/ui/edit_mask.h"
#include "platform/ui/ui_service.h"
#include "shared/settings/setup_context.h"
#include "shared/settings/storetag.h"
#include "shared/settings/sys_file.h"
#include "shared/settings/sys_text.h"
#include "shared/setup/test_setup.h"
#include "shared/setup/xml_language.h"
#include "shared/tables/table_creation.h"

namespace bo {

namespace pu = platform::ui;
namespace pd = platform::data;

namespace {

// One flag for the whole program, not per window. FormCreate reads it during construction, so
// SetCalledFromMenu has to be called before a window is made; a later call has no effect on that
// window.
bool statmst1_called_from_menu = false;

constexpr const char* kCutoffMask = "!99/99/0099;1;_";
constexpr const char* kOptionsSection = "general";

// Strips spaces only; tabs and other white space stay. Text made up of spaces becomes empty, which
// run_selection relies on to treat a blank bound as not given.
std::string sr_rtrim(const std::string& text) {
    const auto last = text.find_last_not_of(' ');
    return last == std::string::npos ? std::string() : text.substr(0, last + 1);
}

std::string sr_trim(const std::string& text) {
    const auto first = text.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : sr_rtrim(text.substr(first));
}

// Text that does not read as a whole number gives the default instead of an error.
long sr_whole_or(const std::string& text, long def) {
    long value = 0;
    return shared::ini_text_to_integer(text, value) ? value : def;
}

pu::Button* sr_button(QWidget* parent, const char* name, const char* caption, int x, int y, int w = 100) {
    auto* button = new pu::Button(parent, name, caption);
    button->setGeometry(x, y, w, 28);
    return button;
}

} // namespace

// --- the options dialog ---

TFormArStatementOption::TFormArStatementOption(bool amount_only, bool amount_and_taxes, bool amount_no_description,
                                               pu::UiService& ui, QWidget* parent)
    : Form(parent, "FormArStatementOption"), AmountOnly(amount_only), AmountAndTaxes(amount_and_taxes),
      AmountNoDescription(amount_no_description), ui_(ui) {
    // The customize hint with only the title hint leaves a title bar without a close button, so
    // the user is led to OK or Cancel.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    SetCaption("Options");
    GroupBox1 = new QGroupBox(this);
    GroupBox1->setObjectName("GroupBox1");
    GroupBox1->setGeometry(8, 8, 264, 110);
    rbAmountOnly = new QRadioButton("Amount Only", GroupBox1);
    rbAmountOnly->setObjectName("rbAmountOnly");
    rbAmountOnly->setGeometry(12, 14, 240, 24);
    // The doubled ampersand shows as a single one; a single one would be taken as the mark of a
    // shortcut key.
    rbAmountAndTaxes = new QRadioButton("Amount && Taxes", GroupBox1);
    rbAmountAndTaxes->setObjectName("rbAmountAndTaxes");
    rbAmountAndTaxes->setGeometry(12, 44, 240, 24);
    rbAmountNoDescription = new QRadioButton("Amount No Description", GroupBox1);
    rbAmountNoDescription->setObjectName("rbAmountNoDescription");
    rbAmountNoDescription->setGeometry(12, 74, 240, 24);
    // The group makes the three choices exclude one another; it is a child of the group box and
    // goes away with it.
    auto* group = new QButtonGroup(GroupBox1);
    group->addButton(rbAmountOnly);
    group->addButton(rbAmountAndTaxes);
    group->addButton(rbAmountNoDescription);
    bbtnOk = sr_button(this, "bbtnOk", "OK", 60, 128, 96);
    bbtnOk->setDefault(true);
    bbtnCancel = sr_button(this, "bbtnCancel", "Cancel", 168, 128, 96);
    bbtnCancel->Cancel = true;
    setFixedSize(280, 166);
    connect(bbtnOk, &QPushButton::clicked, this, [this] { SetModalResult(pu::ModalResult::OK); });
    connect(bbtnCancel, &QPushButton::clicked, this, [this] { SetModalResult(pu::ModalResult::Cancel); });
}

// Shows the members in the buttons and takes the choice back only on OK, so after Cancel the
// members still hold what was passed in. If all three flags are false, no button is marked, and OK
// without a choice returns three false flags. If several are true, the exclusive group keeps the
// last one set: with the first and third true, only the third is marked.
pu::ModalResult TFormArStatementOption::Execute() {
    rbAmountOnly->setChecked(AmountOnly);
    rbAmountAndTaxes->setChecked(AmountAndTaxes);
    rbAmountNoDescription->setChecked(AmountNoDescription);
    const pu::ModalResult result = ShowModal(ui_);
    if (result == pu::ModalResult::OK) {
        AmountOnly = rbAmountOnly->isChecked();
        AmountAndTaxes = rbAmountAndTaxes->isChecked();
        AmountNoDescription = rbAmountNoDescription->isChecked();
    }
    return result;
}

// --- the window ---

void TFormStatmast::SetCalledFromMenu(bool value) {
    statmst1_called_from_menu = value;
}

bool TFormStatmast::CalledFromMenu() {
    return statmst1_called_from_menu;
}

TFormStatmast::TFormStatmast(StatementRunEnv env, QWidget* parent)
    : Form(parent, "FormStatmast"), env_(std::move(env)) {
    // Setup, clock and ui are used without further tests from here on, so a missing one is refused
    // before any control is made. The printer and the diagnostic log may be absent: Printer() and
    // log() handle that.
    if (!env_.setup || !env_.clock || !env_.ui) throw std::invalid_argument("statement run: incomplete environment");
    // Qt deletes the window when it is closed, so it must be created with new, and a caller must
    // not use its pointer after the closing.
    setAttribute(Qt::WA_DeleteOnClose);
    SetCaption(kStatementPrintingCaption);
    build();
    OnClose = [this](pu::CloseAction& action) { FormClose(action); };
    // Comes last because it fills the controls that build() has made.
    FormCreate();
}

TFormStatmast::~TFormStatmast() {
    FormDestroy();
}

// Returns the caller's printer if there is one, else one that is made on first need and kept. The
// list, the setup dialog and the report all go through here, so a printer chosen in one place is
// the one used in the others.
platform::report::TPrinter& TFormStatmast::Printer() {
    if (env_.printer) return *env_.printer;
    if (!own_printer_) own_printer_ = std::make_unique<platform::report::TPrinter>();
    return *own_printer_;
}

// Makes and places the controls and connects them; contents and defaults follow in FormCreate,
// which also moves the button row once the height of the filter group is known.
void TFormStatmast::build() {
    RadioGroup1 = new pu::RadioGroup(this, "RadioGroup1");
    RadioGroup1->setTitle("Print Statements For");
    // The order is part of the logic: Button1Click takes item 0 as the run by open A/R lines and
    // passes the other indexes to RunByCustomers, where 1, 2 and 3 choose a balance condition and
    // 4 adds none. A new entry in between would shift these meanings.
    RadioGroup1->SetItems({"&All Active Customers", "Customers with Balance &Not Equal to 0",
                           "Customers with Balance &Greater than 0", "Customers with Balance &Less than 0",
                           "All Customers"});
    RadioGroup1->setGeometry(8, 8, 330, 160);

    Label1 = new QLabel("Statement Message:", this);
    Label1->setObjectName("Label1");
    Label1->setGeometry(352, 8, 200, 20);
    Edit1 = new pu::Edit(this, "Edit1");
    Edit1->setGeometry(352, 30, 420, 24);
    Label1->setBuddy(Edit1);
    Edit2 = new pu::Edit(this, "Edit2");
    Edit2->setGeometry(352, 58, 420, 24);

    CheckBoxCloseStatements = new QCheckBox("Close AR Statements?", this);
    CheckBoxCloseStatements->setObjectName("CheckBoxCloseStatements");
    CheckBoxCloseStatements->setGeometry(352, 90, 240, 24);
    LabelMaskEditCloseDate = new QLabel("Statment Cutoff Date:", this);
    LabelMaskEditCloseDate->setObjectName("LabelMaskEditCloseDate");
    LabelMaskEditCloseDate->setGeometry(352, 120, 150, 24);
    MaskEditCloseDate = new pu::MaskEdit(this);
    MaskEditCloseDate->setObjectName("MaskEditCloseDate");
    MaskEditCloseDate->SetEditMask(kCutoffMask);
    MaskEditCloseDate->setGeometry(506, 120, 110, 24);
    LabelMaskEditCloseDate->setBuddy(MaskEditCloseDate);
    chkbxPrintAgingSummary = new QCheckBox("Print Aging Summary?", this);
    chkbxPrintAgingSummary->setObjectName("chkbxPrintAgingSummary");
    chkbxPrintAgingSummary->setGeometry(352, 150, 240, 24);

    Label2 = new QLabel("PDF Folder", this);
    Label2->setObjectName("Label2");
    Label2->setGeometry(8, 180, 80, 24);
    edPdfDir = new pu::Edit(this, "edPdfDir");
    edPdfDir->setGeometry(92, 180, 520, 24);
    Label2->setBuddy(edPdfDir);

    Panel3 = new QGroupBox("Filters", this);
    Panel3->setObjectName("Panel3");
    Panel3->setGeometry(8, 212, 620, 110);
    Panel3Label1 = new QLabel("Low Range", Panel3);
    Panel3Label1->setObjectName("Panel3Label1");
    Panel3Label1->setGeometry(176, 18, 150, 20);
    Panel3Label2 = new QLabel("High Range", Panel3);
    Panel3Label2->setObjectName("Panel3Label2");
    Panel3Label2->setGeometry(336, 18, 150, 20);
    Panel3Panel1 = new QWidget(Panel3);
    Panel3Panel1->setObjectName("Panel3Panel1");
    Panel3Panel1->setGeometry(6, 40, 600, 30);
    Panel3CheckBox1 = new QCheckBox(Panel3Panel1);
    Panel3CheckBox1->setObjectName("Panel3CheckBox1");
    Panel3CheckBox1->setGeometry(4, 3, 160, 24);
    Panel3MaskEdit1 = new pu::MaskEdit(Panel3Panel1);
    Panel3MaskEdit1->setObjectName("Panel3MaskEdit1");
    Panel3MaskEdit1->setGeometry(170, 3, 150, 24);
    Panel3MaskEdit2 = new pu::MaskEdit(Panel3Panel1);
    Panel3MaskEdit2->setObjectName("Panel3MaskEdit2");
    Panel3MaskEdit2->setGeometry(330, 3, 150, 24);
    Panel3Panel2 = new QWidget(Panel3);
    Panel3Panel2->setObjectName("Panel3Panel2");
    Panel3Panel2->setGeometry(6, 72, 600, 30);

    constexpr int buttons_top = 340;
    Panel2Button1 = sr_button(this, "Panel2Button1", "&View", 8, buttons_top);
    Panel2Button2 = sr_button(this, "Panel2Button2", "&Print", 114, buttons_top);
    bbtnPdf = sr_button(this, "bbtnPdf", "PDF", 220, buttons_top);
    bbtnOption = sr_button(this, "bbtnOption", "Option", 326, buttons_top);
    Button3 = sr_button(this, "Button3", "Printer Setup", 432, buttons_top, 110);
    BitBtn1 = sr_button(this, "BitBtn1", "Close", 548, buttons_top);
    BitBtn1->Cancel = true;

    ComboBox1 = new pu::ComboBox(this, "ComboBox1");
    ComboBox1->setGeometry(660, 340, 200, 24);
    // The list is not shown, but its current entry decides whether and where a run prints. The
    // user changes it through the printer setup, which selects the matching entry.
    ComboBox1->hide();
    setMinimumSize(660, 380);

    // The three run buttons share one handler, which tells them apart by the button passed in.
    for (pu::Button* run : {Panel2Button1, Panel2Button2, bbtnPdf})
        connect(run, &QPushButton::clicked, this, [this, run] { Button1Click(run); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { Button2Click(); });
    connect(bbtnOption, &QPushButton::clicked, this, [this] { bbtnOptionClick(); });
    connect(Button3, &QPushButton::clicked, this, [this] { ButtonPrinterSetup(); });
    // The clicked signal comes from the user and not from setChecked, so code that changes the box
    // must call Panel3CheckBoxClick itself, as FormCreate does for the first display.
    connect(Panel3CheckBox1, &QCheckBox::clicked, this, [this] { Panel3CheckBoxClick(); });
}

// Prepares the window in an order that matters: the setup check precedes everything that reads its
// directories, the field list precedes the filter row that looks up CODE in it, and the language
// object precedes the texts loaded through it.
void TFormStatmast::FormCreate() {
    shared::SetupContext& setup = *env_.setup;
    if (!CalledFromMenu()) shared::TestSetup(setup, *env_.ui);

    LoadOptions();

    fill_printer_list();
    Edit1->clear();
    Edit2->clear();
    std::string today;
    // A date that cannot be formatted leaves the text empty, and the box then gets a fixed date.
    try {
        today = platform::format_date_time(setup.ShortDateFormat, platform::date_of(env_.clock->now()));
    } catch (const std::exception&) {
        today.clear();
    }
    MaskEditCloseDate->SetText(today.empty() ? "01/01/2001" : today);
    // The second test covers a text that the mask did not take over, so the box does not open
    // blank.
    if (today.empty() || MaskEditCloseDate->IsBlank()) MaskEditCloseDate->SetText("01/01/2001");

    // The field list: the customer's fields, then the A/R line's.
    TableCreationContext creation{*env_.clock, *env_.ui, setup.current_directory};
    MasterFieldsList.Clear();
    // Adds the fields of one table to the list under an alias. If the first attempt throws, the
    // table is created from its definition and the build is tried again; a second failure is
    // passed over and the window opens without those fields. The aliases must equal those in the
    // selections of run_selection, which searches the list by alias and field name.
    const auto add_fields = [&](const char* file, const char* stem, const char* alias) {
        pd::Table table(env_.clock);
        table.SetDatabaseName(setup.DataDir);
        for (int attempt = 0; attempt < 2; ++attempt) {
            try {
                BuildMasterFieldList(MasterFieldsList, table, file, alias);
                return;
            } catch (const std::exception&) {
                if (attempt == 0) CreateTableFromDef(stem, setup.DataDir, setup.winprog, creation);
            }
        }
    };
    add_fields("CUSTOMER.DBF", "CUSTOMER", "C");
    add_fields("AR.DBF", "AR", "A");
    {
        // No record is read here. The table is only put through TryOpenTable ahead of a run and
        // closed again at once.
        pd::Table statmast(env_.clock);
        statmast.SetDatabaseName(setup.DataDir);
        statmast.SetTableName("STATMAST.DBF");
        if (TryOpenTable(&statmast, setup.winprog, creation)) statmast.Close();
    }

    language_ = std::make_unique<shared::TXMLLanguage>(setup, kStatementPrintingCaption, this);

    // The one filter row: the customer code.
    FilterGroupList.clear();
    // The row works on the controls made in build() and on MasterFieldsList, to which it is given
    // a pointer; FormDestroy therefore clears the rows before the list.
    auto row = std::make_unique<TFilterGroupInfo>(Panel3CheckBox1, Panel3MaskEdit1, Panel3MaskEdit2, Panel3Panel2);
    row->writeName(language_->Load("Customer Code"));
    row->writeMaxLength(15);
    row->WriteFieldName("CODE", &MasterFieldsList);
    row->writeLoText("");
    row->writeHiText("");
    row->LastField(Panel3);
    FilterGroupList.push_back(std::move(row));
    // Nothing is checked yet, so this hides both entry fields and the range headings.
    Panel3CheckBoxClick();
    // The buttons stand below the shrunk "Filters" group.
    const int buttons_top = Panel3->geometry().bottom() + 14;
    // Qt's bottom() is top + height - 1: a group at 212 that is 90 high ends at 301, and the
    // buttons go to 315. Only the vertical position changes.
    for (pu::Button* button : {Panel2Button1, Panel2Button2, bbtnPdf, bbtnOption, Button3, BitBtn1})
        button->move(button->x(), buttons_top);

    // The A/R system type, read once.
    try {
        shared::TStoreTag store(setup.DataDir, "STORETAG.DAT");
        ArSystemType = store.readDefault_AR_Type();
    } catch (const std::exception&) {
        // An unreadable store file counts as type 0, the type for which the aging choice is
        // offered.
        ArSystemType = 0;
    }
    CheckBoxCloseStatements->setVisible(true);
    LabelMaskEditCloseDate->setVisible(true);
    MaskEditCloseDate->setVisible(true);
    chkbxPrintAgingSummary->setChecked(true);
    // With another type the box is hidden but stays checked, which is why Button1Click tests the
    // type again before it asks for the aging.
    chkbxPrintAgingSummary->setVisible(ArSystemType == 0);
    RadioGroup1->SetItemIndex(4);

    // The exclusions must be set before the load below. They cover the fields with user data and
    // the printer list, whose entries are compared by text, and the filter row, whose name has
    // been translated already.
    language_->ExcludedComponents() = {Edit1, Edit2, edPdfDir, ComboBox1, MaskEditCloseDate, Panel3Panel1};
    language_->Load(static_cast<QObject*>(this));
}

// Fills the hidden list with the printers in their own order and the preview-only entry behind
// them, so a position in names is also the position in the list. If the printers cannot be read,
// only the preview entry remains.
void TFormStatmast::fill_printer_list() {
    ComboBox1->clear();
    platform::report::TPrinter& printer = Printer();
    std::vector<std::string> names;
    try {
        names = printer.Printers();
    } catch (const std::exception&) {
        names.clear();
    }
    for (const std::string& name : names)
        ComboBox1->addItem(QString::fromStdString(name));
    ComboBox1->addItem(QString::fromUtf8(kStatementPreviewOnly));
    std::string current;
    try {
        current = printer.PrinterName();
    } catch (const std::exception&) {
        current.clear();
    }
    int index = -1;
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == current) index = static_cast<int>(i);
    // A current printer that is not in the list selects the last entry: with two printers the
    // count is 3, so index 2, preview only.
    ComboBox1->setCurrentIndex(index >= 0 ? index : ComboBox1->count() - 1);
}

std::string TFormStatmast::OptionsFilePath() const {
    return platform::fs::resolve(platform::fs::join(env_.setup->DataDir, kStatementOptionsFile));
}

// Sets the defaults before reading, so a file that cannot be opened leaves three false flags and
// an empty folder. The folder goes straight into its edit field, which must exist by now.
void TFormStatmast::LoadOptions() {
    AmountOnly = AmountAndTaxes = AmountNoDescription = false;
    std::string folder;
    try {
        const platform::IniFile ini(OptionsFilePath());
        AmountOnly = ini.ReadBool(kOptionsSection, "AmountOnly", false);
        AmountAndTaxes = ini.ReadBool(kOptionsSection, "AmountAndTaxes", false);
        AmountNoDescription = ini.ReadBool(kOptionsSection, "AmountNoDescription", false);
        folder = ini.ReadString(kOptionsSection, "PdfDir", "");
    } catch (const std::exception&) {
        // An unreadable options file leaves the defaults.
    }
    edPdfDir->SetText(folder);
}

// Writes the three flags together with the folder as it stands in the edit field. A failure is
// shown but not passed on, so neither the options dialog nor the closing of the window is stopped
// by it.
void TFormStatmast::SaveOptions() {
    const auto flag = [](bool on) { return std::string(on ? "1" : "0"); };
    try {
        platform::IniFile ini(OptionsFilePath());
        ini.WriteStrings({{kOptionsSection, "AmountOnly", flag(AmountOnly)},
                          {kOptionsSection, "AmountAndTaxes", flag(AmountAndTaxes)},
                          {kOptionsSection, "AmountNoDescription", flag(AmountNoDescription)},
                          {kOptionsSection, "PdfDir", edPdfDir->Text()}});
    } catch (const std::exception& error) {
        env_.ui->error("Error", std::string("The statement options could not be saved: ") + error.what());
    }
}

// Returns the whole day typed into the cutoff box, or 0 if it cannot be read or lies before day 1.
// Callers take 0 as "no date": closing is then switched off, and the open-item selection finds
// nothing.
platform::TDateTime TFormStatmast::CutoffDate() const {
    platform::TDateTime date = 0;
    if (!platform::read_short_date(MaskEditCloseDate->Text(), env_.setup->ShortDateFormat, *env_.clock, date))
        return 0;
    return date >= 1 ? platform::date_of(date) : 0;
}

void TFormStatmast::log(std::string_view line) const {
    // Calling an empty std::function would throw, so the log is written only if one was supplied.
    if (env_.diagnostic_log) env_.diagnostic_log(line);
}

// The Close button is locked with the run buttons because closing frees the window, while a run
// still works on its members and its report.
void TFormStatmast::set_run_buttons(bool enabled) {
    for (pu::Button* button : {Panel2Button1, Panel2Button2, bbtnPdf, BitBtn1})
        button->setEnabled(enabled);
}

// Shows the low and high fields of each checked row, and the two headings as soon as one row is
// checked.
void TFormStatmast::Panel3CheckBoxClick() {
    bool any = false;
    for (const auto& row : FilterGroupList) {
        const bool checked = row->CheckBox1 && row->CheckBox1->isChecked();
        if (row->EditMask1) row->EditMask1->setVisible(checked);
        if (row->EditMask2) row->EditMask2->setVisible(checked);
        any = any || checked;
    }
    Panel3Label1->setVisible(any);
    Panel3Label2->setVisible(any);
}

// Builds and runs one selection and returns its customer codes in order. The caller supplies the
// head, whose first column must be the code, and the fixed conditions; the range typed by the user
// is added here for the given field. The same filter row therefore works on CUSTCODE of the A/R
// lines and on CODE of the customers.
std::vector<std::string> TFormStatmast::run_selection(const std::string& sql_head, const std::string& field_alias,
                                                      const std::string& field_name,
                                                      const std::vector<std::string>& fixed_conditions,
                                                      bool open_items) {
    pd::Query query(env_.clock);
    query.SetDatabaseName(env_.setup->DataDir);
    std::vector<std::string> conditions = fixed_conditions;

    // The customer code range of the checked row, by the selection's field.
    std::uint8_t type = 1;
    for (int i = 0; i < MasterFieldsList.Count(); ++i) {
        const TMasterFieldInfo& field = *MasterFieldsList.Objects(i);
        if (field.Alias == field_alias && field.FieldName == field_name) type = field.DataType;
    }
    struct Bound {
        std::string name, text;
        bool low;
    };
    std::vector<Bound> bounds;
    for (const auto& row : FilterGroupList) {
        if (!row->readChecked()) continue;
        // Trailing spaces are dropped and the result is written back to the row, so a bound of
        // spaces counts as empty. Either bound may be missing, which leaves the range open on that
        // side.
        row->writeLoText(sr_rtrim(row->readLoText()));
        row->writeHiText(sr_rtrim(row->readHiText()));
        const std::string column = field_alias + ".\"" + field_name + "\"";
        if (!row->readLoText().empty()) {
            // The typed text is passed as a parameter and not put into the statement. For CODE
            // with A100 and A199, the conditions compare with :LOCODE and :HICODE, and bounds
            // holds the two values under those names.
            conditions.push_back(column + " >= :LO" + field_name);
            bounds.push_back({"LO" + field_name, row->readLoText(), true});
        }
        if (!row->readHiText().empty()) {
            conditions.push_back(column + " <= :HI" + field_name);
            bounds.push_back({"HI" + field_name, row->readHiText(), false});
        }
    }
    query.SQL().Add(sql_head);
    // The first condition opens the WHERE clause and the others are joined with AND; with an empty
    // list there would be no clause at all.
    for (std::size_t i = 0; i < conditions.size(); ++i)
        query.SQL().Add((i == 0 ? "WHERE " : "AND ") + conditions[i]);
    query.SQL().Add("ORDER BY " + field_alias + ".\"" + field_name + "\"");

    // Only the open-item conditions contain :CUTOFF. The parameters are set after the last line of
    // SQL has been added, since their names come from that text.
    if (open_items) {
        pd::Param& cutoff = query.ParamByName("CUTOFF");
        cutoff.SetDataType(pd::ParamType::Date);
        cutoff.SetAsDate(CutoffDate());
    }
    const platform::TDateTime today = platform::date_of(env_.clock->now());
    for (const Bound& bound : bounds) {
        pd::Param& param = query.ParamByName(bound.name);
        param.SetDataType(FilterParamType(type));
        // Numbers that cannot be read count as 0. A date that cannot be read widens the range
        // instead: the low bound becomes January 1, 1980 and the high bound today.
        switch (type) {
        case 2:
        case 3:
        case 4:
            param.SetAsInteger(sr_whole_or(bound.text, 0));
            break;
        case 6:
        case 7:
            param.SetAsFloat(shared::StrToFloatDef(bound.text, 0));
            break;
        case 9:
        case 11: {
            platform::TDateTime date = 0;
            if (platform::read_short_date(bound.text, env_.setup->ShortDateFormat, *env_.clock, date))
                param.SetAsDate(date);
            else
                param.SetAsDate(bound.low ? platform::encode_date(1980, 1, 1) : today);
            break;
        }
        default:
            param.SetAsString(bound.text);
            break;
        }
    }

    std::vector<std::string> codes;
    query.Open();
    for (query.First(); !query.Eof(); query.Next()) {
        // Spaces around the code are removed and blank codes skipped, so lines without a customer
        // do not produce a statement.
        const std::string code = sr_trim(query.Fields(0).AsString());
        if (!code.empty()) codes.push_back(code);
    }
    query.Close();
    return codes;
}

// Takes the customers from the A/R lines themselves, so neither MAINTAIN nor BALANCE of the
// customer record plays a part. DISTINCT gives a customer with several open lines one statement,
// and a HISTORY field never filled in counts as open.
std::vector<std::string> TFormStatmast::RunByOpenItems() {
    // Lines that count on a statement: posted, not history, dated up to the cutoff. An invalid
    // cutoff date is 0, which no line is dated on or before.
    return run_selection("SELECT DISTINCT A.\"CUSTCODE\" FROM \"AR.DBF\" A", "A", "CUSTCODE",
                         {"A.\"POSTED_AR\" = 1", "(A.\"HISTORY\" IS NULL OR A.\"HISTORY\" = 0)",
                          "A.\"JDATE\" <= :CUTOFF"},
                         true);
}

// Chooses from the customer records; MAINTAIN = 1 is required for every selection, also for index
// 4, which falls into the default case. The limit of one cent treats rounding remains as zero:
// 0.004 is left out of selections 1 to 3, while -0.01 is taken by 1 and 3.
std::vector<std::string> TFormStatmast::RunByCustomers(int selection) {
    std::vector<std::string> conditions{"C.\"MAINTAIN\" = 1"};
    switch (selection) {
    case 1:
        conditions.push_back("(C.\"BALANCE\" >= 0.01 OR C.\"BALANCE\" <= -0.01)");
        break;
    case 2:
        conditions.push_back("C.\"BALANCE\" >= 0.01");
        break;
    case 3:
        conditions.push_back("C.\"BALANCE\" <= -0.01");
        break;
    default:
        break;
    }
    return run_selection("SELECT C.\"CODE\" FROM \"CUSTOMER.DBF\" C", "C", "CODE", conditions, false);
}

void TFormStatmast::make_report() {
    // The previous report is released before the next is built, so each run starts without
    // settings or figures of the last one. The printer passed below is owned by the caller or by
    // this window, not by the report.
    Report.reset();
    StatementEnv statement_env;
    statement_env.setup = env_.setup;
    statement_env.clock = env_.clock;
    statement_env.ui = env_.ui;
    statement_env.reporting = env_.reporting;
    statement_env.lock_wait = env_.lock_wait;
    statement_env.printer = &Printer();
    statement_env.diagnostic_log = env_.diagnostic_log;
    Report = std::make_unique<TQrepArColumnStyle>(statement_env);
}

// Runs the statements for View, Print and PDF: it settles the output and the printer, selects the
// customers, asks for confirmation and calls PrintStatement for each code. Failures of single
// customers are gathered and shown at the end; a failure of the run itself is logged and shown
// when it happens.
void TFormStatmast::Button1Click(QObject* sender) {
    // Boxes and the preview appear while a run is in progress; the flag keeps a second run from
    // starting and replacing the report in use.
    if (Running) return;
    log("button");
    StatementOutput output = StatementOutput::Preview;
    bool pdf_also = false;
    if (sender == bbtnPdf) {
        output = StatementOutput::Pdf;
    } else if (sender == Panel2Button2) {
        pdf_also = env_.ui->message_dlg(language_->Load("Create PDF file also?"), pu::DialogType::Information,
                                        pu::buttons::YesNo) == pu::ModalResult::Yes;
        output = StatementOutput::Print;
    }
    log("a-1");
    set_run_buttons(false);
    Running = true;
    log("a-2");
    // Both lists describe the latest run only, so they are emptied even if this one ends without
    // output.
    LastSelection.clear();
    FailedCustomers.clear();
    // Set where an inner handler has already shown the error, so the outer handler does not show a
    // second box.
    bool failed_run = false;
    try {
        // The printer: a printer entry makes printing available and becomes current.
        const int entry = ComboBox1->currentIndex();
        const std::string chosen = entry >= 0 ? ComboBox1->itemText(entry).toStdString() : std::string();
        // Without an entry, or on the preview-only entry, PrintStatement is told that no printer
        // is available, and a PDF file is then the only output besides the preview.
        const bool printer_available = entry >= 0 && chosen != kStatementPreviewOnly;
        if (!printer_available) {
            log("a-3");
        } else {
            log("a-4");
            if (Printer().PrinterName() != chosen) {
                log("a-5");
                Printer().choose(chosen);
                log("a-6");
            }
        }
        const int selection = RadioGroup1->ItemIndex();
        log("a-7: " + std::to_string(selection));
        // Read once for the passes below, so that all customers get the same date even if the box
        // were changed during the run.
        const platform::TDateTime cutoff = CutoffDate();
        // A checked box is not enough: without a valid date nothing is closed.
        const bool close = CheckBoxCloseStatements->isChecked() && cutoff >= 1;

        // Shows an empty selection's message, asks on the count, hands the settings to a new
        // report and runs the PDF pass (when asked) and the main pass.
        const auto run = [&](std::vector<std::string> codes, const char* none_text, bool open_items) {
            if (codes.empty()) {
                env_.ui->message_dlg(language_->Load(none_text), pu::DialogType::Information, pu::buttons::OK);
                return;
            }
            if (env_.ui->message_dlg(std::to_string(codes.size()) + " " + language_->Load("Active Customers Found"),
                                     pu::DialogType::Information,
                                     pu::buttons::OKCancel) != pu::ModalResult::OK)
                return;
            // Recorded only after the user has agreed, so it stays empty after an empty selection
            // or a cancel.
            LastSelection = codes;
            try {
                make_report();
                Report->PdfDir = edPdfDir->Text();
                // The hidden box may still be checked, hence the second condition on the type.
                Report->AgingSummary = chkbxPrintAgingSummary->isChecked() && ArSystemType == 0;
                Report->MessageLine1 = Edit1->Text();
                Report->MessageLine2 = Edit2->Text();
                // One filled line is enough to show the message area; the other box is then
                // printed empty.
                Report->MessagePresent = !Report->MessageLine1.empty() || !Report->MessageLine2.empty();
                Report->AmountOnly = AmountOnly;
                Report->AmountAndTaxes = AmountAndTaxes;
                Report->AmountNoDescription = AmountNoDescription;
                Report->PrinterName = printer_available ? chosen : std::string();
            } catch (const std::exception& error) {
                log(std::string("create except: ") + error.what());
                // Logged here to mark the place, then passed on to the handler that shows the box
                // and ends the run.
                throw;
            }
            // Goes through all codes in one output mode. An outcome that is not ok puts the
            // customer on the failed list and the pass continues. An exception is treated the same
            // way only in the run by open items; in a run by customers it ends the whole run. The
            // search before each push_back keeps a customer who fails in both passes on the list
            // once.
            const auto pass = [&](StatementOutput mode, bool close_pass, const char* except_text) {
                Report->OutputMode = mode;
                for (const std::string& code : codes) {
                    try {
                        const StatementOutcome outcome = Report->PrintStatement(code, cutoff, close_pass,
                                                                                printer_available);
                        if (!outcome.ok && std::find(FailedCustomers.begin(), FailedCustomers.end(), code) ==
                                               FailedCustomers.end())
                            FailedCustomers.push_back(code);
                    } catch (const std::exception& error) {
                        if (!open_items) throw;
                        log(std::string(except_text) + error.what());
                        if (std::find(FailedCustomers.begin(), FailedCustomers.end(), code) == FailedCustomers.end())
                            FailedCustomers.push_back(code);
                    }
                }
            };
            // The PDF pass comes first and does not close. Closing turns the open lines into
            // history, so a pass after it would no longer find them; only the main pass may close.
            if (pdf_also) pass(StatementOutput::Pdf, false, "PDF except: ");
            pass(output, close, "printstat except: ");
        };

        // Both branches do the same work with different selections; the last argument of run
        // decides whether an exception for one customer is survived.
        if (selection == 0) {
            try {
                run(RunByOpenItems(), "No Active Statements Found", true);
            } catch (const std::exception& error) {
                log(std::string("except: ") + error.what());
                failed_run = true;
                env_.ui->error("Error", std::string("The statement run stopped: ") + error.what());
            }
        } else {
            try {
                run(RunByCustomers(selection), "No Active Customers Found", false);
            } catch (const std::exception& error) {
                log(std::string("print all customers except: ") + error.what());
                failed_run = true;
                env_.ui->error("Error", std::string("The statement run stopped: ") + error.what());
            }
        }
    } catch (const std::exception& error) {
        log(std::string("Except: ") + error.what());
        if (!failed_run) env_.ui->error("Error", std::string("The statement run stopped: ") + error.what());
    }
    // Also reached after a run that stopped early, so customers who failed before the stop are
    // still named.
    if (!FailedCustomers.empty()) {
        std::string codes;
        for (const std::string& code : FailedCustomers)
            codes += (codes.empty() ? "" : ", ") + code;
        env_.ui->warning("Warning", "The statements of these customers failed: " + codes +
                                        "\rsee the diagnostic log");
    }
    // The handlers above catch the errors of the run, so the flag and the buttons are restored
    // after a failed or cancelled run as well.
    Running = false;
    set_run_buttons(true);
    log("a-8");
}

void TFormStatmast::Button2Click() {
    Close();
}

void TFormStatmast::bbtnOptionClick() {
    // The dialog gets the values and not references to the members; they are copied back on OK
    // only and saved at once, together with the folder.
    TFormArStatementOption dialog(AmountOnly, AmountAndTaxes, AmountNoDescription, *env_.ui, this);
    if (dialog.Execute() != pu::ModalResult::OK) return;
    AmountOnly = dialog.AmountOnly;
    AmountAndTaxes = dialog.AmountAndTaxes;
    AmountNoDescription = dialog.AmountNoDescription;
    SaveOptions();
}

// Lets the user choose a printer and carries the choice to the existing report and to the hidden
// list. If the list stood on preview only, selecting a printer entry here makes printing available
// for the next run; a name that is not in the list leaves the entry as it was.
void TFormStatmast::ButtonPrinterSetup() {
    platform::report::TPrinterSetupDialog dialog(Printer(), this);
    if (!dialog.Execute(*env_.ui)) return;
    const std::string current = Printer().PrinterName();
    if (Report) Report->PrinterName = current;
    // The run takes the printer chosen here.
    const int entry = ComboBox1->findText(QString::fromStdString(current));
    if (entry >= 0) ComboBox1->setCurrentIndex(entry);
}

void TFormStatmast::FormClose(pu::CloseAction& action) {
    // Saves a PDF folder typed since the last save; the flags were already written when the
    // options dialog was confirmed.
    SaveOptions();
    action = pu::CloseAction::Free;
}

// Called from the destructor, while the controls and the printer still exist. The report goes
// first because it holds a pointer to the printer, then the rows that point to controls and to the
// field list, and the list last.
void TFormStatmast::FormDestroy() {
    Report.reset();
    FilterGroupList.clear();
    MasterFieldsList.Clear();
}

} // namespace bo
