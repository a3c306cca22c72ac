// The purchase-order label printing dialog.
#include "orderdesk/helpers/forms/label_printing_dlg.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>

#include <algorithm>
#include <exception>

#include "backoffice/labels/barcode_library.h"
#include "backoffice/labels/driver_label_printer.h"
#include "backoffice/labels/label_expression.h"
#include "backoffice/labels/label_page_printer.h"
#include "backoffice/labels/label_preview.h"
#include "backoffice/labels/text_label_printer.h"
#include "orderdesk/helpers/data/order_fields.h"
#include "orderdesk/helpers/data/workbench_host.h"
#include "orderdesk/helpers/forms/label_field_values.h"
#include "platform/data/dataset.h"
#include "platform/data/field.h"
#include "platform/data/table.h"
#include "platform/fs/files.h"
#include "platform/fs/paths.h"
#include "platform/report/printer.h"
#include "platform/report/printer_setup_dialog.h"
#include "platform/text/strings.h"
#include "platform/ui/controls.h"
#include "platform/ui/keys.h"
#include "platform/ui/ui_service.h"
#include "shared/settings/setup_context.h"
#include "shared/settings/storetag.h"
#include "shared/settings/sys_file.h"
#include "shared/settings/sys_text.h"
#include "shared/tables/item_fields.h"

namespace orderdesk {

namespace {

// Settings are read from and written to this section; the translated control captions come from
// LANGTAG, but the dialog's own TITLE is read here too.
constexpr const char* kSection = "QPOSBAR";
constexpr const char* kLangSection = "LANGTAG";
// Matched as a case-sensitive prefix, so an installed printer called "Generic / Text Only" counts
// as a text printer.
constexpr const char* kGenericText = "Generic / Text";
constexpr int kGroupGap = 5;
// The lower bound of the width in layout_groups; kMaxGroupWidth is the upper one. The form is 16
// pixels wider than its groups, so it stays between 360 and 1016 pixels.
constexpr int kGroupWidth = 344;
constexpr int kMaxGroupWidth = 1000;
constexpr int kItemSelectionHeight = 48;
constexpr const char* kTitle = "Label Printing Dialog";

QString q(const std::string& text) {
    return QString::fromStdString(text);
}

std::string s(const QString& text) {
    return text.toStdString();
}

// A whole number typed by the user; `fallback` when the text is not one.
long integer_or(const std::string& text, long fallback) {
    long value = 0;
    return shared::ini_text_to_integer(text, value) ? value : fallback;
}

// Returns the widget with its own type, so that a control can be created, named and assigned in
// one expression. Ownership stays with the parent given to its constructor.
template <class W> W* named(W* widget, const char* name) {
    widget->setObjectName(name);
    return widget;
}

// A radio button that leaves the others of its group to the dialog.
QRadioButton* radio(const char* caption, QWidget* parent, const char* name, int top) {
    auto* button = named(new QRadioButton(caption, parent), name);
    button->setGeometry(10, top, 150, 20);
    return button;
}

} // namespace

// The controls must exist before FormCreate, which loads the settings into them. During
// construction C++ does not dispatch to a derived class, so FormCreate runs here with this class's
// own steps.
TOKLabelPrintingDlg::TOKLabelPrintingDlg(bo::LabelDialogContext& context, QWidget* parent)
    : platform::ui::Form(parent, "OKLabelPrintingDlg"), context_(context) {
    build_controls();
    FormCreate();
}

// Builds the controls and leaves FormCreate to be called later. Until then values_ and barcode_
// are null, so the dialog must not be shown or its OK handler run before that call.
TOKLabelPrintingDlg::TOKLabelPrintingDlg(bo::LabelDialogContext& context, QWidget* parent, DeferCreation)
    : platform::ui::Form(parent, "OKLabelPrintingDlg"), context_(context) {
    build_controls();
}

// Destroying the dialog is what ends an open print job, so the job lasts as long as the dialog
// object and not just until OK is pressed.
TOKLabelPrintingDlg::~TOKLabelPrintingDlg() {
    FormDestroy();
}

// The Qt parents own the controls made here. Widths are provisional, and itemSelection, GroupBox1
// and Panel1 get no position until layout_groups runs.
void TOKLabelPrintingDlg::build_controls() {
    using platform::ui::Button;
    using platform::ui::ComboBox;
    using platform::ui::Edit;
    using platform::ui::ModalResult;
    SetCaption(kTitle);
    KeyPreview = true;

    GroupBox2 = named(new QGroupBox("Label Selection", this), "GroupBox2");
    GroupBox2->setGeometry(8, kGroupGap, 344, 96);
    LabelComboBox1 = named(new QLabel("Label Type", GroupBox2), "LabelComboBox1");
    LabelComboBox1->setGeometry(10, 18, 190, 16);
    ComboBox1 = new ComboBox(GroupBox2, "ComboBox1");
    ComboBox1->setGeometry(10, 36, 190, 21);
    CheckBoxByType = named(new QCheckBox("Filter By Label Type", GroupBox2), "CheckBoxByType");
    CheckBoxByType->setGeometry(10, 66, 190, 20);
    Label4 = named(new QLabel("First Label Position", GroupBox2), "Label4");
    Label4->setGeometry(220, 18, 120, 16);
    Edit1 = new Edit(GroupBox2, "Edit1");
    Edit1->setGeometry(220, 36, 60, 21);

    itemSelection = new platform::ui::RadioGroup(this, "itemSelection");
    itemSelection->setTitle("Item Selection");
    // The order carries meaning: print_lines tests for index 1 (price change) and 2 (selected),
    // and the index itself is saved in the settings. Reordering the items changes what stored
    // settings select.
    itemSelection->SetItems({"All", "Price Change", "Selected"}, 3);
    itemSelection->SetItemIndex(0);
    itemSelection->resize(344, 48);

    GroupBox1 = named(new QGroupBox("Quantity Selection", this), "GroupBox1");
    GroupBox1->resize(344, 118);
    useSpecificQty = radio("Specific", GroupBox1, "useSpecificQty", 18);
    useOnHandQty = radio("Use On Hand Qty's", GroupBox1, "useOnHandQty", 42);
    useReceivedQty = radio("Received", GroupBox1, "useReceivedQty", 66);
    useInputQty = radio("Input", GroupBox1, "useInputQty", 90);
    useSpecificQty->setChecked(true);
    LabelEdit2 = named(new QLabel("Quantity", GroupBox1), "LabelEdit2");
    LabelEdit2->setGeometry(180, 18, 100, 16);
    specificQty = new Edit(GroupBox1, "specificQty");
    specificQty->setGeometry(180, 36, 60, 21);

    Panel1 = new platform::ui::Panel(this, "Panel1");
    Panel1->resize(360, 88);
    CheckBox2 = named(new QCheckBox("Generic / Text Only", Panel1), "CheckBox2");
    CheckBox2->setGeometry(8, 6, 190, 20);
    Button1 = new Button(Panel1, "Button1", "Printer Setup");
    Button1->setGeometry(228, 4, 120, 25);
    Label3 = named(new QLabel(Panel1), "Label3");
    Label3->setGeometry(8, 32, 340, 18);
    Label3->setToolTip("ALT-X Print Preview");
    // Unlike Cancel, this button gets no modal result: OKBtnClick sets it after printing, so a
    // missing label type or printer leaves the dialog open.
    OKBtn = new Button(Panel1, "OKBtn", "OK");
    OKBtn->setDefault(true);
    OKBtn->setGeometry(180, 56, 80, 27);
    CancelBtn = new Button(Panel1, "CancelBtn", "Cancel", ModalResult::Cancel);
    CancelBtn->Cancel = true;
    CancelBtn->setGeometry(268, 56, 80, 27);

    // Qt emits clicked for the user's clicks but not for setChecked. Code that sets these boxes
    // therefore has to update the dependent state itself, as LoadLabelSettings does with
    // text_only_ and useSpecificQtyClick.
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(OKBtn); });
    for (QRadioButton* button : {useSpecificQty, useOnHandQty, useReceivedQty, useInputQty})
        connect(button, &QRadioButton::clicked, this, [this] { useSpecificQtyClick(); });
    connect(CheckBox2, &QCheckBox::clicked, this, [this] { CheckBox2Click(); });
    // The key goes on by reference, so FormKeyDown can clear it once it has handled it.
    OnKeyDown = [this](int& key, platform::ui::ShiftState shift) { FormKeyDown(key, shift); };
}

void TOKLabelPrintingDlg::layout_groups() {
    // As wide as the printer or target shown needs (a long file path), within a 1024-pixel
    // screen; the buttons keep to the right.
    const int shown = Label3->fontMetrics().horizontalAdvance(Label3->text()) + 8;
    // A text 500 pixels wide gives shown 508, groups of 524 and a form of 540; a short printer
    // name gives the minimum of 344 and a form of 360.
    const int width = std::clamp(shown + 16, kGroupWidth, kMaxGroupWidth);
    for (QWidget* group : std::initializer_list<QWidget*>{GroupBox2, itemSelection, GroupBox1})
        group->resize(width, group->height());
    // The item choices' row as high as its buttons need under the title.
    itemSelection->resize(width, std::max(kItemSelectionHeight, itemSelection->sizeHint().height()));
    Label3->resize(width - 4, Label3->height());
    // The offsets keep the places set in build_controls at the minimum width: 344 - 116 = 228, 344
    // - 164 = 180 and 344 - 76 = 268.
    Button1->move(width - 116, Button1->y());
    OKBtn->move(width - 164, OKBtn->y());
    CancelBtn->move(width - 76, CancelBtn->y());
    Panel1->resize(width + 16, Panel1->height());

    // QRect::bottom() is the last row inside the rectangle, hence the + 1. GroupBox2 starts at 5
    // with height 96, so bottom() is 100 and the next group starts at 106.
    int top = GroupBox2->geometry().bottom() + 1 + kGroupGap;
    // isHidden tells whether the group was hidden on purpose. isVisible would be false for it as
    // long as the dialog is not on screen, and this code also runs before that.
    if (!itemSelection->isHidden()) {
        itemSelection->move(8, top);
        top = itemSelection->geometry().bottom() + 1 + kGroupGap;
    }
    GroupBox1->move(8, top);
    const int bottom = GroupBox1->geometry().bottom() + 1;
    Panel1->move(0, bottom);
    // The user cannot resize a fixed form, so each change of the Label3 text that may need more
    // room has to be followed by another call of this method.
    setFixedSize(width + 16, bottom + Panel1->height() + kGroupGap);
}

// The order matters: LoadLabelSettings needs settings_file_ to open the file and values_ to load
// the weight unit, and layout_groups needs the final text of Label3 and the hidden state of
// itemSelection.
void TOKLabelPrintingDlg::FormCreate() {
    barcode_ = std::make_unique<bo::TBarcode>(context_.barcode_drivers);
    values_ = std::make_unique<LabelFieldValues>(context_.setup, context_.clock, context_.ui);
    Edit1->SetText("1");
    specificQty->SetText(Edit1->Text());
    settings_file_ = ChooseSettingsFile();
    LoadLabelSettings();
    // Hidden until ShowItemSelection is called. print_lines looks at this state too, so while the
    // group is hidden its choice filters nothing, even if a saved choice was loaded.
    itemSelection->hide();
    layout_groups();
    values_->StoreNumber = 1;
    first_position_ = 1;
}

// Fills the list and format_names_ in step, so that one index serves both; OKBtnClick relies on
// this to find the format. A null argument just empties them.
void TOKLabelPrintingDlg::LoadLabelTypes(shared::TmyIniFile* settings) {
    ComboBox1->Clear();
    format_names_.clear();
    if (!settings) return;
    const long count = settings->ReadInteger(kSection, "LabelTypeCount", 0);
    // The keys count from 1 and the list from 0: LabelType3 becomes index 2, which print_lines
    // turns back into label type 3. A missing entry still adds an empty row, which keeps the
    // numbers aligned.
    for (long i = 1; i <= count; ++i) {
        const std::string entry = settings->ReadString(kSection, "LabelType" + std::to_string(i), "");
        format_names_.push_back(platform::trim(shared::GetField(0, entry)));
        ComboBox1->AddItem(shared::GetField(1, entry));
    }
    if (ComboBox1->ItemCount() > 0) ComboBox1->SetItemIndex(0);
}

void TOKLabelPrintingDlg::LoadLabelSettings() {
    shared::TSysFile file(settings_file_, context_.setup.DataDir);
    shared::TmyIniFile& settings = file.file();
    LoadLabelTypes(&settings);
    const long chosen = settings.ReadInteger(kSection, "C2", 0);
    // An index outside the list, for example after label types were removed, is ignored and the
    // first type stays chosen.
    if (chosen >= 0 && chosen < ComboBox1->ItemCount()) ComboBox1->SetItemIndex(static_cast<int>(chosen));
    CheckBoxByType->setChecked(settings.ReadString(kSection, "C3", "0") == "1");
    LoadSelectionSettings(settings);

    std::string stored = settings.ReadString(kSection, "PRINTER", "");
    // Keeps the part before the port: "Laser on LPT1:" becomes "Laser", the form in which the
    // printer is then looked up.
    if (const std::size_t on = stored.find(" on "); on != std::string::npos) stored.resize(on);
    Label3->setText(q(stored));
    CheckBox2->setChecked(integer_or(settings.ReadString(kSection, "TEXTOUTPUT", "0"), 0) != 0);
    // setChecked does not run CheckBox2Click, so the flag is copied here.
    text_only_ = CheckBox2->isChecked();

    // The saved printer becomes the program's current printer.
    bool found = false;
    try {
        found = context_.printer.choose(stored);
    } catch (const std::exception&) {
        found = false; // the saved printer stays unchosen
    }
    // When the saved printer could not be chosen, the current printer's name is shown, since that
    // is the one that will print. In text mode Label3 holds the output target and must be left
    // alone.
    if (!text_only_ && !found && !context_.printer.PrinterName().empty())
        Label3->setText(q(context_.printer.PrinterName()));
    // Text output has no sheet of labels to start part-way through, so the position field goes
    // away and falls back to 1.
    if (text_only_ || (!text_only_ && is_generic_text(s(Label3->text())))) set_first_position_shown(false);

    apply_captions(settings);
    SetCaption(settings.ReadString(kSection, "TITLE", "Label Printing"));
    // Shows or hides the quantity field to match the radio button just loaded, as setChecked does
    // not trigger the click handler.
    useSpecificQtyClick();
    values_->LoadWeightUnit();
}

// Prefers a language file in the data directory: with Lang_Ext "FRA" it is QPOSBAR.FRA if that
// exists. The name is kept in settings_file_, so loading, saving and EndPrintSetting all use the
// same file.
std::string TOKLabelPrintingDlg::ChooseSettingsFile() {
    const std::string language = "QPOSBAR." + context_.setup.Lang_Ext;
    return platform::fs::file_exists(platform::fs::join(context_.setup.DataDir, language))
               ? language
               : std::string("QPOSBAR.INI");
}

void TOKLabelPrintingDlg::LoadSelectionSettings(shared::TmyIniFile& settings) {
    const long selection = settings.ReadInteger(kSection, "Item Selection", 0);
    if (selection >= 0 && selection < itemSelection->ItemCount())
        itemSelection->SetItemIndex(static_cast<int>(selection));

    // The starting choice, which remains when none of the three keys below is "1".
    useSpecificQty->setChecked(true);
    // A missing key leaves the field empty, replacing the "1" from FormCreate; line_quantity reads
    // an empty field as 1.
    specificQty->SetText(settings.ReadString(kSection, "Specific Qty", ""));
    const std::pair<const char*, QRadioButton*> modes[] = {{"Use Order Qty", useOnHandQty},
                                                           {"Use Received Qty", useReceivedQty},
                                                           {"Use Input Qty", useInputQty}};
    // Radio buttons under one parent exclude each other, so if several keys are "1" the last in
    // this order wins: input over received over on hand. "Use Order Qty" is the key of the on-hand
    // button.
    for (const auto& [key, button] : modes)
        if (settings.ReadString(kSection, key, "0") == "1") button->setChecked(true);
}

void TOKLabelPrintingDlg::SaveSelectionSettings(shared::TmyIniFile& settings) {
    const auto flag = [](bool on) { return on ? "1" : "0"; };
    // No choice (a negative index) is stored as 0, which is "All".
    settings.WriteString(kSection, "Item Selection",
                         std::to_string(itemSelection->ItemIndex() < 0 ? 0 : itemSelection->ItemIndex()));
    settings.WriteString(kSection, "Specific Qty", specificQty->Text());
    settings.WriteString(kSection, "Use Order Qty", flag(useOnHandQty->isChecked()));
    settings.WriteString(kSection, "Use Received Qty", flag(useReceivedQty->isChecked()));
    settings.WriteString(kSection, "Use Input Qty", flag(useInputQty->isChecked()));
}

// The prefix that Button1Click and OKBtnClick test the printer name with. is_generic_text uses the
// constant directly, so a different text here would not reach the tests in LoadLabelSettings and
// print_lines.
std::string TOKLabelPrintingDlg::GenericTextName() {
    return kGenericText;
}

// print_lines asks this for each line before reading its quantity; true would pass the line over.
// Here no line is skipped.
bool TOKLabelPrintingDlg::skip_line(const std::string&) {
    return false;
}

void TOKLabelPrintingDlg::apply_captions(shared::TmyIniFile& settings) {
    // qobject_cast gives null for a control of another kind, so just the setter that fits the
    // control takes effect.
    const auto set_text = [](QObject* control, const QString& text) {
        if (auto* box = qobject_cast<QGroupBox*>(control)) box->setTitle(text);
        if (auto* label = qobject_cast<QLabel*>(control)) label->setText(text);
        if (auto* button = qobject_cast<QAbstractButton*>(control)) button->setText(text);
    };
    const std::pair<QObject*, const char*> captions[] = {
        {GroupBox1, "Quantity_Selection"},
        {LabelEdit2, "Quantity"},
        {useSpecificQty, "Specific"},
        {useOnHandQty, "Use_On_Hand_Qty"},
        {CheckBox2, "Direct_To_Printer"},
        {itemSelection, "Item_Selection"},
        {itemSelection->Button(0), "All"},
        {itemSelection->Button(1), "Price_Change"},
        {GroupBox2, "Label_Selection"},
        {Label4, "First_Label_Position"},
        {LabelComboBox1, "Label_Type"},
        {CheckBoxByType, "Filter_By_Label_Type"},
        {CancelBtn, "Cancel"},
        {OKBtn, "OK"},
        {Button1, "Printer_Setup"},
    };
    for (const auto& [control, key] : captions) {
        const std::string text = settings.ReadString(kLangSection, key, "");
        // A missing or empty translation keeps the caption set in build_controls.
        if (!text.empty() && control) set_text(control, q(text));
    }
}

// Showing the group also switches on its filter in print_lines; the groups below it then have to
// move down.
void TOKLabelPrintingDlg::ShowItemSelection() {
    itemSelection->show();
    layout_groups();
}

void TOKLabelPrintingDlg::SaveLabelSettings() {
    shared::TSysFile file(settings_file_, context_.setup.DataDir);
    shared::TmyIniFile& settings = file.file();
    const auto flag = [](bool on) { return on ? "1" : "0"; };
    settings.WriteString(kSection, "C2",
                         std::to_string(ComboBox1->ItemIndex() < 0 ? 0 : ComboBox1->ItemIndex()));
    settings.WriteString(kSection, "C3", flag(CheckBoxByType->isChecked()));
    SaveSelectionSettings(settings);
    const std::string current = context_.printer.PrinterName();
    // The PRINTER key holds either a text target or a printer name, and TEXTOUTPUT below tells
    // which on the next load. An empty target is not written, so the stored one survives.
    if (CheckBox2->isChecked() || context_.printer.Printers().empty() || current.empty()) {
        const std::string target = s(Label3->text());
        if (!target.empty()) settings.WriteString(kSection, "PRINTER", target);
    } else {
        settings.WriteString(kSection, "PRINTER", current);
    }
    settings.WriteString(kSection, "TEXTOUTPUT", flag(CheckBox2->isChecked()));
}

// Gives -1 when no installed printer has the name. OpenLabelPrinter uses that to tell a printer
// from a file or other target.
int TOKLabelPrintingDlg::FindPrinterIndex(const std::string& name) const {
    const std::vector<std::string> printers = context_.printer.Printers();
    for (std::size_t i = 0; i < printers.size(); ++i)
        if (platform::same_text(printers[i], name)) return static_cast<int>(i);
    return -1;
}

bool TOKLabelPrintingDlg::AskOutputTarget(std::string& target) {
    return bo::AskOutputTarget(context_.setup, context_.ui, this, target);
}

void TOKLabelPrintingDlg::SetLabelMode(bool driver_mode, int first_position, const std::string& format_name) {
    // text_mode_ is wider than text_only_: it is also set when the box is clear but the chosen
    // printer is a generic text one. OpenLabelPrinter goes by text_mode_.
    text_mode_ = !driver_mode;
    // Values below 1 become 1, so the skip count of first_position_ - 1 is never negative.
    first_position_ = first_position < 1 ? 1 : first_position;
    format_name_ = format_name;
}

bool TOKLabelPrintingDlg::EndPrintSetting() const {
    return bo::EndPrintSetting(context_.setup.DataDir, settings_file_);
}

bool TOKLabelPrintingDlg::text_only() const {
    return text_only_;
}

bool TOKLabelPrintingDlg::name_begins_with(const std::string& printer_name, const std::string& text) {
    // Without the test for empty text, each printer name would match, because comparing zero
    // characters gives equality. A name shorter than the text simply compares unequal.
    return !text.empty() && printer_name.compare(0, text.size(), text) == 0;
}

bool TOKLabelPrintingDlg::is_generic_text(const std::string& printer_name) const {
    return name_begins_with(printer_name, kGenericText);
}

void TOKLabelPrintingDlg::set_first_position_shown(bool shown) {
    // Reset as well as hidden, so that a position typed earlier cannot go on skipping labels once
    // the field is out of sight.
    if (!shown) Edit1->SetText("1");
    Edit1->setVisible(shown);
    Label4->setVisible(shown);
}

void TOKLabelPrintingDlg::useSpecificQtyClick() {
    const bool specific = useSpecificQty->isChecked();
    specificQty->setVisible(specific);
    LabelEdit2->setVisible(specific);
}

void TOKLabelPrintingDlg::CheckBox2Click() {
    text_only_ = CheckBox2->isChecked();
}

void TOKLabelPrintingDlg::FormKeyDown(int& key, platform::ui::ShiftState shift) {
    // The modifiers must be exactly Alt; Ctrl+Alt+X does nothing here.
    if (key == 'X' && shift == platform::ui::shift::Alt) {
        key = 0;
        // Passing the dialog itself instead of the button is the mark for a preview:
        // OpenLabelPrinter compares the sender with this and then starts no print job.
        OKBtnClick(this);
    }
}

void TOKLabelPrintingDlg::Button1Click() {
    // In text mode the button asks for an output target instead of a printer. If that is
    // cancelled, the label and the position field stay as they were.
    if (text_only_) {
        std::string target = s(Label3->text());
        if (AskOutputTarget(target)) {
            Label3->setText(q(target));
            set_first_position_shown(false);
            layout_groups();
        }
        return;
    }
    try {
        platform::report::TPrinterSetupDialog dialog(context_.printer, this);
        if (!dialog.Execute(context_.ui)) return;
    } catch (const std::exception&) {
        return; // the printer stays as it was
    }
    const std::string name = context_.printer.PrinterName();
    Label3->setText(q(name));
    // Brings the position field back when the user moves from a generic text printer to one with a
    // driver.
    set_first_position_shown(!name_begins_with(name, GenericTextName()));
    layout_groups();
}

void TOKLabelPrintingDlg::OpenLabelPrinter(QObject* trigger) {
    // Called for each line that prints; the first call builds the printer and later ones keep it,
    // so all lines go into one job.
    if (label_printer_) return;
    // Both callbacks reach values_ through this, so the label printer must not be used after the
    // dialog's values are gone.
    auto number = [this](const std::string& name, int id) { return values_->LabelNumberValue(name, id); };
    auto text = [this](const std::string& name, int id) { return values_->LabelTextValue(name, id); };
    const bool by_dialog = trigger == this;
    // Creates and begins the job on demand. Preview and file output never call it, so they leave
    // no empty job in the print queue. The canvas belongs to job_ and is valid just as long.
    const auto job_canvas = [this]() -> bo::LabelCanvas* {
        if (!job_) job_ = context_.page_printers(context_.printer);
        if (!job_->printing()) job_->begin_job();
        return &job_->canvas();
    };
    if (text_mode_) {
        const std::string target = s(Label3->text());
        bo::LabelCanvas* canvas = nullptr;
        // A target that names an installed printer is made current and written through a job
        // canvas, with an empty target name. Otherwise the canvas stays null and the target itself
        // is passed on.
        if (FindPrinterIndex(target) >= 0 && context_.printer.choose(target)) canvas = job_canvas();
        label_printer_ = std::make_unique<bo::TTextBarcodePrn>(context_.setup, canvas, canvas ? "" : target,
                                                               format_name_, number, text, &context_.ui);
    } else {
        // In driver mode the trigger is the dialog just for Alt+X, as print_lines substitutes this
        // for text printers alone. A null canvas means that no job was begun.
        bo::LabelCanvas* canvas = by_dialog ? nullptr : job_canvas();
        auto driver = std::make_unique<bo::TwindrvBarcodePrn>(context_.setup, canvas, format_name_, number,
                                                              text, &context_.ui);
        driver->set_barcode(barcode_.get());
        // Starting at position 3 skips 2 labels.
        driver->set_skip_count(first_position_ - 1);
        label_printer_ = std::move(driver);
    }
}

double TOKLabelPrintingDlg::line_quantity() {
    const auto line = [this](const char* name) { return LinesDataSet->FindField(name); };
    const auto specific = [this] {
        // Text that is not a whole number counts as 1, while a typed 0 stays 0 and prints nothing.
        return static_cast<double>(integer_or(platform::trim(specificQty->Text()), 1));
    };
    if (useOnHandQty->isChecked()) {
        // The line's quantity plus receipts not yet posted: 10 in the line and 2 in UNP_RCPT give
        // 12 labels. A missing field adds nothing.
        double q = LineQtyField ? LineQtyField->AsFloat() : 0;
        if (const platform::data::Field* unposted = line("UNP_RCPT")) q += unposted->AsFloat();
        return q;
    }
    if (useReceivedQty->isChecked()) {
        const platform::data::Field* received = line("RECEIVED");
        return received ? received->AsFloat() : 0;
    }
    if (useInputQty->isChecked()) {
        const platform::data::Field* unposted = line("UNP_RCPT");
        // The typed quantity steps in when the table lacks the field, not when the field is 0;
        // such a line prints no labels.
        return unposted ? unposted->AsFloat() : specific();
    }
    return specific();
}

void TOKLabelPrintingDlg::print_lines(QObject* sender) {
    // Declared outside the try so that the error message can name the line at which the run
    // stopped.
    std::string code;
    try {
        const std::string printer_name = context_.printer.PrinterName();
        const bool printers_installed = !context_.printer.Printers().empty();
        const QObject* trigger = text_only_ || is_generic_text(printer_name) ? this : sender;
        // Label types count from 1, the list from 0.
        const int label_type = ComboBox1->ItemIndex() + 1;
        LinesDataSet->First();
        while (!LinesDataSet->Eof()) {
            code = values_->LineCode();
            if (skip_line(code)) {
                LinesDataSet->Next();
                continue;
            }
            double q = line_quantity();
            if (!itemSelection->isHidden() && OrderLineFields) {
                // A line passes as a price change if either its cost or its price changed. Lines
                // that fail a filter get quantity 0, so the loop still reaches Next.
                if (itemSelection->ItemIndex() == 1 && !OrderLineFields->COSTCHANGE().AsBoolean() &&
                    !OrderLineFields->PRICECHANG().AsBoolean())
                    q = 0;
                // With no codes listed, "Selected" leaves all lines in.
                if (itemSelection->ItemIndex() == 2 && !SelectedCodes.empty()) {
                    bool listed = false;
                    for (const std::string& selected : SelectedCodes)
                        listed = listed || platform::same_text(platform::trim(selected), code);
                    if (!listed) q = 0;
                }
            }
            // A blank or unreadable LABELTYPE counts as 0, which matches no type, so this filter
            // drops such lines. If the table has no LABELTYPE field, the filter does not apply.
            if (!CheckBoxByType->isHidden() && CheckBoxByType->isChecked() && OrderLineFields &&
                LinesDataSet->FindField("LABELTYPE") &&
                integer_or(platform::trim(OrderLineFields->LABELTYPE().AsString()), 0) != label_type)
                q = 0;
            // Text output needs no installed printer: it goes to its file or the preview.
            if ((printers_installed || text_mode_) && q > 0) {
                // Opened at the first line with a quantity, so a run with nothing to print starts
                // no job. It stands outside the inner try: a printer that cannot be opened ends
                // the whole run with one message.
                OpenLabelPrinter(const_cast<QObject*>(trigger));
                try {
                    // ItemFound must come first because it moves the item data set onto the line's
                    // item, from which the label values are read. Halves round to the even number:
                    // 2.5 gives 2 and 3.5 gives 4.
                    if (values_->ItemFound()) label_printer_->PrintLabels(bo::round_half_even(q));
                } catch (const std::exception&) {
                    // One label that fails is passed over; the next line prints.
                }
            }
            LinesDataSet->Next();
        }
    } catch (const std::exception& error) {
        context_.ui.error(kTitle, std::string("Printing the labels stopped at item \"") + code +
                                      "\": " + error.what());
    }
    // A text target that took no output (a queue or port that cannot be reached) is told once.
    if (label_printer_ && !label_printer_->raw_target_error().empty())
        context_.ui.error(kTitle, "The labels could not be written to \"" + platform::trim(s(Label3->text())) +
                                      "\": " + label_printer_->raw_target_error());
}

void TOKLabelPrintingDlg::OKBtnClick(QObject* sender) {
    BeforeOk();
    const std::string printer_name = context_.printer.PrinterName();
    // Guards the use of the index on format_names_ further down.
    if (ComboBox1->ItemIndex() < 0 || ComboBox1->ItemIndex() >= static_cast<int>(format_names_.size())) {
        context_.ui.error(kTitle, kNoLabelType);
        return;
    }
    // Text output can go to a target without any current printer, so the check is for driver
    // output alone.
    if (!text_only_ && printer_name.empty()) {
        context_.ui.error(kTitle, kNoPrinter);
        return;
    }
    try {
        SaveLabelSettings();
    } catch (const std::exception& error) {
        // Failing to save is reported but does not stop the printing.
        context_.ui.error(kTitle, std::string("The label settings could not be saved: ") + error.what());
    }
    const bool driver = !text_only_ && !name_begins_with(printer_name, GenericTextName());
    SetLabelMode(driver, static_cast<int>(integer_or(platform::trim(Edit1->Text()), 1)),
                 format_names_[static_cast<std::size_t>(ComboBox1->ItemIndex())]);
    // Handed over at this point because callers fill the dialog's public fields after its
    // construction.
    values_->LinesDataSet = LinesDataSet;
    values_->LineCodeField = LineCodeField;
    values_->OrderFields = OrderFields;
    values_->OrderLineFields = OrderLineFields;
    values_->ItemFields = ItemFields;
    if (LinesDataSet && ItemFields && LinesDataSet->Active()) print_lines(sender);
    // Reached even if no line printed or print_lines reported an error. A page job begun by
    // print_lines is still open here; FormDestroy closes it.
    SetModalResult(platform::ui::ModalResult::OK);
}

// Called from the destructor, so standard exceptions end here as a message instead of escaping. It
// also copes with a dialog whose FormCreate never ran.
void TOKLabelPrintingDlg::FormDestroy() {
    try {
        if (values_) values_->CloseTables();
        LoadLabelTypes(nullptr);
        // The label printer holds plain pointers to the job's canvas and to barcode_, so it has to
        // go before the job is closed and before either of them is freed.
        label_printer_.reset();
        if (job_ && job_->printing()) close_label_job(*job_, EndPrintSetting());
    } catch (const std::exception& error) {
        context_.ui.show_message(std::string("The label print job could not be closed: ") + error.what());
    }
    // Outside the try, so the job and the barcode object are released even when closing failed.
    job_.reset();
    barcode_.reset();
}

namespace {

// Ranges the saved lines on one order (index "PONUM") and puts the index back afterwards.
class OrderLinesRange {
public:
    OrderLinesRange(TPDetailsTablefields& lines, const std::string& ponum)
        : table_(dynamic_cast<platform::data::Table*>(lines.Table)) {
        // If the data set is not a Table or is closed, ranged_ stays false and the destructor
        // leaves it untouched.
        if (!table_ || !table_->Active()) return;
        index_ = table_->IndexName();
        try {
            // The index is set before the range because the range on the order number works
            // through PONUM; IndexChange lets the field object follow the switch.
            table_->SetIndexName("PONUM");
            lines.IndexChange();
            lines.Select_Range(ponum);
            ranged_ = true;
        } catch (const std::exception&) {
            ranged_ = false; // the lines stay as the workbench had them
        }
    }
    ~OrderLinesRange() {
        if (!ranged_) return;
        try {
            // Undone in reverse order: the range belongs to PONUM, so it is dropped before the
            // earlier index returns.
            table_->CancelRange();
            table_->SetIndexName(index_);
        } catch (const std::exception&) {
            // The workbench reselects its index when it next needs it.
        }
    }
    // A copy would cancel the range and put the index back a second time.
    OrderLinesRange(const OrderLinesRange&) = delete;
    OrderLinesRange& operator=(const OrderLinesRange&) = delete;

private:
    platform::data::Table* table_;
    std::string index_;
    bool ranged_ = false;
};

} // namespace

namespace {
// The label type of the working line of `code` (the working lines stay on their line).
bool work_line_label_type(TPWDet_Tablefields& work, const std::string& code, long& type) {
    platform::data::DataSet* lines = work.Table;
    if (!lines || !lines->Active()) return false;
    try {
        // Searching moves the cursor of lines the workbench is using, so the place is remembered
        // and restored whether or not the code is found.
        const platform::data::Bookmark at = lines->GetBookmark();
        bool found = false;
        for (lines->First(); !lines->Eof(); lines->Next())
            if (platform::trim(work.CODE().AsString()) == code) {
                // The first line with the code decides. Without a match, type keeps the caller's
                // value.
                type = integer_or(platform::trim(work.LABELTYPE().AsString()), 0);
                found = true;
                break;
            }
        if (lines->BookmarkValid(at)) lines->GotoBookmark(at);
        return found;
    } catch (const std::exception&) {
        return false;
    }
}
} // namespace

int ShowOrderLabelPrinting(bo::LabelDialogContext& context, WorkbenchHost& host, QWidget* owner,
                           std::vector<std::string> selected_codes, const std::string& on_hand_caption) {
    TPOrdersTablefields& header = host.OrderHeader();
    TPDetailsTablefields& saved = host.SavedLines();
    bo::TPLU_Tablefields& items = host.Items();
    const std::string ponum = platform::trim(header.PONUM().AsString());
    // Declared before the dialog and so destroyed after it: the lines stay limited to this order
    // while the dialog exists.
    OrderLinesRange range(saved, ponum);
    try {
        shared::TStoreTag store(context.setup.DataDir, "STORETAG.DAT");
        items.LoadTaxInfo(&store);
    } catch (const std::exception&) {
        items.SetTaxInfo(nullptr, 0); // no store settings: no taxes
    }

    TOKLabelPrintingDlg dialog(context, owner);
    dialog.OrderFields = &header;
    dialog.OrderLineFields = &saved;
    dialog.LinesDataSet = saved.Table;
    dialog.ItemFields = &items;
    if (saved.Table && saved.Table->Active()) {
        dialog.LineCodeField = saved.Table->FindField("CODE");
        // A status above 0 makes the on-hand choice count what was received; before that it counts
        // what was ordered.
        dialog.LineQtyField =
            saved.Table->FindField(header.STATUS().AsInteger() > 0 ? "RECEIVED" : "ORDERED");
    }
    // Set after construction, so the caller's caption replaces the one loaded from LANGTAG.
    dialog.useOnHandQty->setText(q(on_hand_caption));

    // Codes are trimmed because print_lines compares them with the trimmed code of each line;
    // blank ones are dropped.
    for (std::string& code : selected_codes)
        if (!platform::trim(code).empty()) dialog.SelectedCodes.push_back(platform::trim(code));
    TPWDet_Tablefields& work = host.WorkingLines();
    // Without a selection the workbench's current line stands for it, so "Selected" prints that
    // item.
    if (dialog.SelectedCodes.empty()) {
        const std::string current = platform::trim(work.CODE().AsString());
        if (!current.empty()) dialog.SelectedCodes.push_back(current);
    }
    if (!dialog.SelectedCodes.empty()) {
        // The label type of the first chosen line: the work line when it is that line, else
        // the order's saved line.
        const std::string& first = dialog.SelectedCodes.front();
        long type = 0;
        // The cheapest source comes first: the current working line, then a search of the working
        // lines, then the saved ones.
        if (platform::trim(work.CODE().AsString()) == first) {
            type = integer_or(platform::trim(work.LABELTYPE().AsString()), 0);
        } else if (work_line_label_type(work, first, type)) {
            // the first listed item's working line gave it
        } else if (saved.Table && saved.Table->Active()) {
            try {
                // This moves the cursor of the saved lines, which does not affect printing since
                // print_lines starts again from the first line.
                if (saved.Table->Locate("CODE", {first}))
                    type = integer_or(platform::trim(saved.LABELTYPE().AsString()), 0);
            } catch (const std::exception&) {
                type = 0; // no label type to preselect
            }
        }
        // Type 3 selects index 2. Type 0 or one beyond the list leaves the choice loaded from the
        // settings.
        if (type - 1 >= 0 && type - 1 < dialog.ComboBox1->ItemCount())
            dialog.ComboBox1->SetItemIndex(static_cast<int>(type - 1));
    }
    dialog.ShowItemSelection();
    // The result is taken before the local objects are destroyed; the dialog then closes its print
    // job, and after it the range is lifted.
    return static_cast<int>(dialog.ShowModal(context.ui));
}

} // namespace orderdesk
