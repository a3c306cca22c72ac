// The item label printing dialog.
#include "backoffice/labels/form_plu_print_labels.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>

#include <algorithm>
#include <cmath>
#include <exception>

#include "backoffice/labels/barcode_library.h"
#include "backoffice/labels/driver_label_printer.h"
#include "backoffice/labels/label_expression.h"
#include "backoffice/labels/label_item_values.h"
#include "backoffice/labels/text_label_printer.h"
#include "platform/data/dataset.h"
#include "platform/data/field.h"
#include "platform/report/printer.h"
#include "platform/report/printer_setup_dialog.h"
#include "platform/text/strings.h"
#include "platform/ui/controls.h"
#include "platform/ui/event_pump.h"
#include "platform/ui/keys.h"
#include "shared/settings/setup_context.h"
#include "shared/settings/sys_file.h"
#include "shared/settings/sys_text.h"
#include "shared/setup/xml_language.h"
#include "shared/tables/blank_dialog.h"
#include "shared/tables/query_classes.h"

namespace bo {

namespace {

// Shows the dialog that prints labels for one item, and sends them to a printer's pages, a typed
// target or a preview. Construction builds the controls, then loads the settings and the
// translated texts. OK, Preview and Alt-X lead to print_labels, which finds the item, works out
// the quantity and creates the printer object on first use; that object fetches its values through
// callbacks into values_. Printer object, print job and barcode last until FormDestroy, which
// releases them in that order. ShowPluPrintLabel wraps this, setting the table and the code before
// the dialog is shown.
constexpr const char* kSettingsFile = "QPOSBAR.ENG";
constexpr const char* kSection = "QPOSBAR";
constexpr const char* kLangSection = "LANGTAG";
constexpr const char* kXmlSection = "Stock Receipts And Transfers";
constexpr const char* kGenericText = "Generic / Text";
constexpr int kGenericTextLength = 14;
constexpr int kGroupGap = 5;
constexpr int kGroupWidth = 344;
constexpr int kMaxGroupWidth = 1000;

QString q(const std::string& text) {
    return QString::fromStdString(text);
}

std::string s(const QString& text) {
    return text.toStdString();
}

// An integer typed by the user; `fallback` when the text is not one.
long integer_or(const std::string& text, long fallback) {
    long value = 0;
    return shared::ini_text_to_integer(text, value) ? value : fallback;
}

// Cuts the stored text at the first " on ", so "Office on LPT1:" gives "Office". Text without it
// comes back whole.
std::string printer_part(const std::string& stored) {
    const std::size_t on = stored.find(" on ");
    return on == std::string::npos ? stored : stored.substr(0, on);
}

// Returns the widget with its own type, so it can be created, named and assigned in one
// expression.
template <class W> W* named(W* widget, const char* name) {
    widget->setObjectName(name);
    return widget;
}

} // namespace

TFormPluPrintLabel::TFormPluPrintLabel(LabelDialogContext& context, QWidget* parent)
    : platform::ui::Form(parent, "FormPluPrintLabel"), context_(context) {
    // The controls must exist first, because FormCreate writes into the edits and lists at once.
    build_controls();
    FormCreate();
}

TFormPluPrintLabel::~TFormPluPrintLabel() {
    FormDestroy();
}

void TFormPluPrintLabel::SetItemTable(platform::data::DataSet* table) {
    item_table_ = table;
    // values_ is created in FormCreate, so it exists as soon as the dialog has been constructed.
    values_->set_caller_table(table);
}

// Text that is no integer counts as 1. Zero and negative numbers pass through, and print_labels
// then prints nothing.
int TFormPluPrintLabel::Quantity() const {
    return static_cast<int>(integer_or(Edit2->Text(), 1));
}

void TFormPluPrintLabel::build_controls() {
    using platform::ui::Button;
    using platform::ui::ComboBox;
    using platform::ui::Edit;
    using platform::ui::ModalResult;
    SetCaption("Label Printing Dialog");
    KeyPreview = true;

    GroupBoxLabel = named(new QGroupBox("Label Selection", this), "GroupBoxLabel");
    // The groups get only a size here; fit_height places them, because their positions depend on
    // which groups are hidden.
    GroupBoxLabel->resize(344, 96);
    LabelType = named(new QLabel("Label Type", GroupBoxLabel), "LabelType");
    LabelType->setGeometry(10, 18, 190, 16);
    ComboBox1 = new ComboBox(GroupBoxLabel, "ComboBox1");
    ComboBox1->setGeometry(10, 36, 190, 21);
    CheckBoxByType = named(new QCheckBox("Filter By Label Type", GroupBoxLabel), "CheckBoxByType");
    CheckBoxByType->setGeometry(10, 66, 190, 20);
    LabelFirst = named(new QLabel("First Label Position", GroupBoxLabel), "LabelFirst");
    LabelFirst->setGeometry(220, 18, 120, 16);
    Edit1 = new Edit(GroupBoxLabel, "Edit1");
    Edit1->setGeometry(220, 36, 60, 21);

    GroupBoxPrinter = named(new QGroupBox("Direct To Printer", this), "GroupBoxPrinter");
    GroupBoxPrinter->resize(344, 76);
    CheckBox2 = named(new QCheckBox("Generic / Text Only", GroupBoxPrinter), "CheckBox2");
    CheckBox2->setGeometry(10, 18, 190, 20);
    Label3 = named(new QLabel(GroupBoxPrinter), "Label3");
    Label3->setGeometry(10, 46, 324, 21);
    Label3->setToolTip("ALT-X Print Preview");
    Button1 = new Button(GroupBoxPrinter, "Button1", "Printer Setup");
    Button1->setGeometry(220, 16, 110, 25);

    GroupBoxItem = named(new QGroupBox("Item Selection", this), "GroupBoxItem");
    GroupBoxItem->resize(344, 52);
    ComboBox2 = new ComboBox(GroupBoxItem, "ComboBox2");
    ComboBox2->setGeometry(10, 20, 190, 21);
    // The order matters: apply_texts replaces the texts of entries 0 and 1 by position.
    ComboBox2->AddItem("All");
    ComboBox2->AddItem("Price Change");
    ComboBox2->SetItemIndex(0);

    GroupBoxQty = named(new QGroupBox("Quantity Selection", this), "GroupBoxQty");
    GroupBoxQty->resize(344, 76);
    RadioButton1 = named(new QRadioButton("Specific", GroupBoxQty), "RadioButton1");
    RadioButton1->setGeometry(10, 18, 130, 20);
    RadioButton1->setAutoExclusive(false);
    RadioButton1->setChecked(true);
    CheckBox1 = named(new QCheckBox("Use Qty On Hand", GroupBoxQty), "CheckBox1");
    CheckBox1->setGeometry(10, 44, 130, 20);
    LabelQty = named(new QLabel("Quantity", GroupBoxQty), "LabelQty");
    LabelQty->setGeometry(150, 18, 100, 16);
    Edit2 = new Edit(GroupBoxQty, "Edit2");
    Edit2->setGeometry(150, 36, 60, 21);

    BitBtnOK = new Button(this, "BitBtnOK", "OK");
    BitBtnOK->setDefault(true);
    BitBtnCancel = new Button(this, "BitBtnCancel", "Cancel", ModalResult::Cancel);
    BitBtnCancel->Cancel = true;
    BitBtnPreview = new Button(this, "BitBtnPreview", "Preview");
    // No click handler is connected for this button. It carries its own modal result, which
    // ShowPluPrintLabel compares with the dialog's result.
    BitBtnBatch =
        new Button(this, "BitBtnBatch", "Add to Batch", static_cast<ModalResult>(kAddToBatchResult));

    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(BitBtnOK, &QPushButton::clicked, this, [this] { OKClick(); });
    connect(BitBtnPreview, &QPushButton::clicked, this, [this] { PreviewClick(); });
    // The handlers listen to clicked, which setChecked does not emit, so the two controls can set
    // each other without calling each other's handler.
    connect(RadioButton1, &QRadioButton::clicked, this, [this] {
        // Auto-exclusion is off, so a click on the button while it is checked would uncheck it.
        // Setting it again keeps the specific quantity selected.
        RadioButton1->setChecked(true);
        CheckBox1->setChecked(false);
        quantity_mode_changed();
    });
    connect(CheckBox1, &QCheckBox::clicked, this, [this](bool checked) {
        RadioButton1->setChecked(!checked);
        quantity_mode_changed();
    });
    OnKeyDown = [this](int& key, platform::ui::ShiftState shift) { FormKeyDown(key, shift); };
}

// The order counts: load_settings needs language_ to recognise a generic text printer, and
// apply_texts measures the printer label that load_settings has filled.
void TFormPluPrintLabel::FormCreate() {
    values_ = std::make_unique<PluLabelValues>(context_.setup, context_.clock, context_.ui);
    barcode_ = std::make_unique<TBarcode>(context_.barcode_drivers);
    Edit1->SetText("1");
    Edit2->SetText("1");
    try {
        language_ = std::make_unique<shared::TXMLLanguage>(context_.setup, kXmlSection);
    } catch (const std::exception& error) {
        // If the section cannot be loaded, a language object without one takes its place, and the
        // dialog still opens after the message.
        language_ = std::make_unique<shared::TXMLLanguage>(context_.setup);
        context_.ui.show_message(std::string("Load XML Language Except: ") + error.what());
    }
    load_settings();
    apply_texts();
    quantity_mode_changed();
}

void TFormPluPrintLabel::load_settings() {
    shared::TSysFile settings(kSettingsFile, context_.setup.DataDir);
    shared::TmyIniFile& ini = settings.file();
    ComboBox1->Clear();
    // This list and ComboBox1 are filled in step, one entry each per label type, so the selected
    // index finds the format name in print_labels.
    format_names_.clear();
    const long count = ini.ReadInteger(kSection, "LabelTypeCount", 0);
    for (long i = 1; i <= count; ++i) {
        const std::string entry = ini.ReadString(kSection, "LabelType" + std::to_string(i), "");
        format_names_.push_back(platform::trim(shared::GetField(0, entry)));
        ComboBox1->AddItem(shared::GetField(1, entry));
    }
    const long selected = ini.ReadInteger(kSection, "C2", 0);
    // A stored index outside the list falls back to the first entry. With an empty list nothing is
    // selected, and print_labels reports that.
    if (ComboBox1->ItemCount() > 0)
        ComboBox1->SetItemIndex(
            selected >= 0 && selected < ComboBox1->ItemCount() ? static_cast<int>(selected) : 0);
    CheckBoxByType->setChecked(ini.ReadString(kSection, "C3", "0") == "1");
    CheckBox2->setChecked(ini.ReadString(kSection, "TEXTOUTPUT", "0") == "1");

    const std::string stored = printer_part(ini.ReadString(kSection, "PRINTER", ""));
    Label3->setText(q(stored));
    const bool found = context_.printer.choose(stored);
    // The current printer's name replaces the stored one only if the stored printer was not found.
    // In text mode the stored text stays, since it may be an output target and not a printer.
    if (!CheckBox2->isChecked() && !found && !context_.printer.PrinterName().empty())
        Label3->setText(q(context_.printer.PrinterName()));
    if (!CheckBox2->isChecked() && is_generic_text(s(Label3->text()))) set_first_position_shown(false);
    if (CheckBox2->isChecked()) set_first_position_shown(false);

    SetCaption(ini.ReadString(kSection, "TITLE", "Label Printing"));
}

void TFormPluPrintLabel::apply_texts() {
    shared::TSysFile settings(kSettingsFile, context_.setup.DataDir);
    shared::TmyIniFile& ini = settings.file();
    struct Caption {
        QObject* control;
        const char* key; // null: no LANGTAG key
    };
    const Caption captions[] = {
        {GroupBoxQty, "Quantity_Selection"},
        {LabelQty, "Quantity"},
        {RadioButton1, "Specific"},
        {CheckBox1, "Use_On_Hand_Qty"},
        {GroupBoxPrinter, "Direct_To_Printer"},
        {GroupBoxItem, "Item_Selection"},
        {GroupBoxLabel, "Label_Selection"},
        {LabelFirst, "First_Label_Position"},
        {LabelType, "Label_Type"},
        {CheckBoxByType, "Filter_By_Label_Type"},
        {BitBtnCancel, "Cancel"},
        {BitBtnOK, "OK"},
        {Button1, "Printer_Setup"},
        {CheckBox2, nullptr},
        {BitBtnPreview, nullptr},
        {BitBtnBatch, nullptr},
    };
    const auto text_of = [](QObject* control) -> QString {
        if (auto* box = qobject_cast<QGroupBox*>(control)) return box->title();
        if (auto* label = qobject_cast<QLabel*>(control)) return label->text();
        if (auto* button = qobject_cast<QAbstractButton*>(control)) return button->text();
        return {};
    };
    const auto set_text = [](QObject* control, const QString& text) {
        if (auto* box = qobject_cast<QGroupBox*>(control)) box->setTitle(text);
        if (auto* label = qobject_cast<QLabel*>(control)) label->setText(text);
        if (auto* button = qobject_cast<QAbstractButton*>(control)) button->setText(text);
    };
    // Holds the texts as built, taken before the LANGTAG pass replaces them, because the XML
    // lookup below uses those English texts as its keys.
    std::vector<std::string> design;
    for (const Caption& c : captions) {
        design.push_back(s(text_of(c.control)));
        // The text is saved before this skip, so design keeps the same indexes as captions; the
        // second pass relies on that.
        if (c.key == nullptr) continue;
        const std::string text = ini.ReadString(kLangSection, c.key, "");
        if (!text.empty()) set_text(c.control, q(text));
    }
    const std::string all = ini.ReadString(kLangSection, "All", "");
    if (!all.empty()) ComboBox2->setItemText(0, q(all));
    const std::string price_change = ini.ReadString(kLangSection, "Price_Change", "");
    if (!price_change.empty()) ComboBox2->setItemText(1, q(price_change));

    // Hidden before the layout is worked out, so fit_height leaves no room for this group.
    GroupBoxItem->hide();
    fit_height();

    try {
        for (std::size_t i = 0; i < std::size(captions); ++i) {
            // A translation that differs from the built-in text overrides the LANGTAG one. If it
            // is the same, whatever the first pass set stays.
            const std::string translated = language_->Load(design[i]);
            if (translated != design[i]) set_text(captions[i].control, q(translated));
        }
        const std::string hint = language_->Load(s(Label3->toolTip()));
        Label3->setToolTip(q(hint));
    } catch (const std::exception& error) {
        context_.ui.show_message(std::string("Load XML Language Except: ") + error.what());
    }
}

// Falls back to the English text when there is no language object yet or the lookup throws, so
// callers need no handling of their own.
std::string TFormPluPrintLabel::language_text(const std::string& english) {
    try {
        return language_ ? language_->Load(english) : english;
    } catch (const std::exception&) {
        return english;
    }
}

void TFormPluPrintLabel::fit_height() {
    // The groups are as wide as the printer or target shown needs (a long file path), within
    // a 1024-pixel screen.
    const int shown = Label3->fontMetrics().horizontalAdvance(Label3->text()) + 8;
    // A target text 500 pixels wide gives shown 508, groups of 528, a label of 508 and a form of
    // 544. At the upper limit the form is 1016 wide.
    const int width = std::clamp(shown + 20, kGroupWidth, kMaxGroupWidth);
    Label3->resize(width - 20, Label3->height());
    int top = kGroupGap;
    for (QGroupBox* group : {GroupBoxLabel, GroupBoxPrinter, GroupBoxItem, GroupBoxQty}) {
        group->resize(width, group->height());
        // isHidden reports explicit hiding, so it works before the dialog is on screen, when
        // isVisible would be false for all the groups.
        if (group->isHidden()) continue;
        group->move(8, top);
        top += group->height() + kGroupGap;
    }
    int left = 8;
    // The buttons start 88 pixels apart, so the fourth ends at 352, which fits the narrowest form
    // of 360.
    for (platform::ui::Button* button : {BitBtnOK, BitBtnCancel, BitBtnPreview, BitBtnBatch}) {
        button->setGeometry(left, top, 80, 27);
        left += 80 + 8;
    }
    setFixedSize(width + 16, top + 27 + 8);
}

// Hiding Edit2 does not clear it: the typed quantity is there again when the user returns to the
// specific mode.
void TFormPluPrintLabel::quantity_mode_changed() {
    const bool specific = RadioButton1->isChecked();
    Edit2->setVisible(specific);
    LabelQty->setVisible(specific);
}

void TFormPluPrintLabel::set_first_position_shown(bool shown) {
    // print_labels reads this edit even while it is hidden. Without the reset an earlier entry
    // would go on skipping cells.
    if (!shown) Edit1->SetText("1");
    Edit1->setVisible(shown);
    LabelFirst->setVisible(shown);
}

// Compares just the first 14 characters, the length of "Generic / Text", so "Generic / Text Only"
// matches as well. The expected name is translated first, and an empty printer name never matches.
bool TFormPluPrintLabel::is_generic_text(const std::string& printer_name) {
    const std::string generic = language_text(kGenericText);
    return !printer_name.empty() &&
           printer_name.substr(0, kGenericTextLength) == generic.substr(0, kGenericTextLength);
}

bool TFormPluPrintLabel::names_installed_printer(const std::string& name) const {
    if (name.empty()) return false;
    for (const std::string& installed : context_.printer.Printers())
        if (platform::same_text(installed, name)) return true;
    return false;
}

void TFormPluPrintLabel::Button1Click() {
    if (CheckBox2->isChecked()) {
        std::string target = s(Label3->text());
        // target goes in as the suggestion and comes back changed only if the user confirms; after
        // a cancel the label and the layout stay as they were.
        if (AskOutputTarget(context_.setup, context_.ui, this, target, language_text("Output Selection"),
                            language_text("Output To:"))) {
            Label3->setText(q(target));
            set_first_position_shown(false);
            fit_height();
        }
        return;
    }
    try {
        platform::report::TPrinterSetupDialog dialog(context_.printer, this);
        dialog.Execute(context_.ui);
    } catch (const std::exception& error) {
        context_.ui.show_message(std::string("except: ") + error.what());
    }
    // Read back from the printer, not from the dialog's result, so the label shows the current
    // printer after a cancel or an error too.
    const std::string name = context_.printer.PrinterName();
    Label3->setText(q(name));
    set_first_position_shown(!is_generic_text(name));
    fit_height();
}

void TFormPluPrintLabel::save_settings() {
    shared::TSysFile settings(kSettingsFile, context_.setup.DataDir);
    shared::TmyIniFile& ini = settings.file();
    ini.WriteString(kSection, "C2", std::to_string(ComboBox1->ItemIndex() < 0 ? 0 : ComboBox1->ItemIndex()));
    ini.WriteString(kSection, "C3", CheckBoxByType->isChecked() ? "1" : "0");
    ini.WriteString(kSection, "TEXTOUTPUT", CheckBox2->isChecked() ? "1" : "0");
    const std::string current = context_.printer.PrinterName();
    // In text mode, or without a usable printer, the shown target is stored, since it may be no
    // printer name. An empty one is not written, so the earlier entry survives.
    if (CheckBox2->isChecked() || context_.printer.Printers().empty() || current.empty()) {
        const std::string target = s(Label3->text());
        if (!target.empty()) ini.WriteString(kSection, "PRINTER", target);
    } else {
        ini.WriteString(kSection, "PRINTER", current);
    }
}

// The dialog closes with OK whatever print_labels came to, as that method reports its errors
// itself and returns normally.
void TFormPluPrintLabel::OKClick() {
    print_labels(false);
    SetModalResult(platform::ui::ModalResult::OK);
}

void TFormPluPrintLabel::PreviewClick() {
    print_labels(true);
    SetModalResult(platform::ui::ModalResult::OK);
}

void TFormPluPrintLabel::FormKeyDown(int& key, platform::ui::ShiftState shift) {
    if (key == 'X' && (shift & platform::ui::shift::Alt) != 0) {
        key = 0;
        // Alt-X takes the same path as the OK button, so it closes the dialog too.
        OKClick();
    }
}

void TFormPluPrintLabel::create_printer_object(LabelOutput output, bool text_mode, const std::string& format,
                                               int position) {
    // The callbacks capture this and read values_ on each call, so the printer object must be gone
    // before values_ is.
    auto number = [this](const std::string& name, int id) { return values_->Number(name, id); };
    auto text = [this](const std::string& name, int id) { return values_->Text(name, id); };
    LabelCanvas* canvas = nullptr;
    if (output == LabelOutput::PageJob) {
        // The job is created once and begun only if it is not already printing, so repeated calls
        // share one job. For a preview or a raw target the canvas stays null.
        if (!job_) job_ = context_.page_printers(context_.printer);
        if (!job_->printing()) job_->begin_job();
        canvas = &job_->canvas();
    }
    if (text_mode) {
        const std::string target = output == LabelOutput::RawTarget ? platform::trim(s(Label3->text())) : "";
        printer_object_ =
            std::make_unique<TTextBarcodePrn>(context_.setup, canvas, target, format, number, text, &context_.ui);
        return;
    }
    auto driver =
        std::make_unique<TwindrvBarcodePrn>(context_.setup, canvas, format, number, text, &context_.ui);
    driver->set_barcode(barcode_.get());
    // The position counts from 1 and the skip from 0: first label position 4 skips three cells.
    driver->set_skip_count(position - 1);
    // Each dialog prints one item through one printer object, so the last label does not move on.
    // On a full page that move would open another page.
    driver->set_stay_in_last_cell(true);
    printer_object_ = std::move(driver);
}

// An installed printer is tested before the raw target, since the same text could serve as either.
// In text mode that printer gets pages for Preview as well, and choose makes it the current
// printer. An empty target falls through to the ordinary choice between preview and pages.
TFormPluPrintLabel::LabelOutput TFormPluPrintLabel::output_of(bool preview, bool text_mode) {
    const std::string target = platform::trim(s(Label3->text()));
    if (text_mode && names_installed_printer(target)) {
        // Text lines on that printer's pages.
        context_.printer.choose(target);
        return LabelOutput::PageJob;
    }
    // Any other typed target takes the text as it stands, for OK and Preview alike.
    if (text_mode && !target.empty()) return LabelOutput::RawTarget;
    return preview ? LabelOutput::Preview : LabelOutput::PageJob;
}

void TFormPluPrintLabel::print_labels(bool preview) {
    try {
        // A failure to store the settings is reported, but the labels are still printed.
        save_settings();
    } catch (const std::exception& error) {
        context_.ui.show_message(std::string("except: ") + error.what());
    }
    const std::string current = context_.printer.PrinterName();
    const bool text_mode = CheckBox2->isChecked() || is_generic_text(current);
    const int index = ComboBox1->ItemIndex();
    const std::string format = index >= 0 && index < static_cast<int>(format_names_.size())
                                   ? format_names_[static_cast<std::size_t>(index)]
                                   : std::string();
    long position = integer_or(Edit1->Text(), 1);
    // Keeps the position at 1 or more, so the skip count derived from it cannot be negative.
    if (position <= 0) position = 1;
    if (format.empty()) {
        // No label types in the settings file, or none chosen: nothing to print with.
        context_.ui.error("Label Printing", "No label type is selected.");
        return;
    }

    try {
        auto query = std::make_unique<TQryPlu>(context_.setup, context_.clock);
        // An empty code would select every item.
        const bool found = !code_.empty() && query->SelectByCode(code_) > 0;
        record_ = std::move(query);
        // values_ is given a plain pointer into record_, so it must be set again right after
        // record_ is replaced. When the item was not found it gets null, not the empty query.
        values_->set_record(found ? record_.get() : nullptr);
        if (!found) return;
        double quantity = 0;
        if (RadioButton1->isChecked()) {
            quantity = Quantity();
        } else {
            quantity = record_->FieldByName("OH_QTY").AsFloat();
            // The unposted receipts field is optional: when the query has it, its amount is added
            // to the stock on hand, so 5 on hand and 3 unposted make 8.
            if (const platform::data::Field* unposted = record_->FindField("UNP_RCPT"))
                quantity += unposted->AsFloat();
        }
        const LabelOutput output = output_of(preview, text_mode);
        // Only page output needs an installed printer; a preview or a raw target goes on without
        // one.
        if (output == LabelOutput::PageJob && context_.printer.Printers().empty()) {
            context_.ui.error("Label Printing", "No printer is installed: no labels were printed.");
            return;
        }
        const int labels = round_half_even(quantity);
        // Leaves before the printer object is created, so a quantity of zero or less starts no
        // print job.
        if (labels <= 0) return;
        // Created on first use and kept until FormDestroy. A later call would reuse it with the
        // format and position it was given then.
        if (!printer_object_) create_printer_object(output, text_mode, format, static_cast<int>(position));
        printer_object_->PrintLabels(labels);
        // A failed write to the typed target arrives as text on the printer object, not as an
        // exception, so it has to be asked for after printing.
        if (!printer_object_->raw_target_error().empty())
            context_.ui.error("Label Printing", "The labels could not be written to \"" + s(Label3->text()) +
                                                    "\": " + printer_object_->raw_target_error());
    } catch (const std::exception& error) {
        context_.ui.show_message(std::string("except: ") + error.what());
    }
}

// Runs from the destructor, where an escaping exception would end the program, so standard
// exceptions are caught and shown here.
void TFormPluPrintLabel::FormDestroy() {
    try {
        if (values_) values_->CloseTables();
        if (record_ && record_->Active()) record_->Close();
        if (printer_object_) {
            // The condition is never true, so the wait runs until its time limit before the
            // printer object is released.
            platform::ui::wait_until(
                context_.clock, 500, [] { return false; }, 50, context_.ui);
            // Must come before the job is closed: the driver printer's destructor calls
            // finish_output, and its canvas belongs to the job.
            printer_object_.reset();
            if (job_ && job_->printing()) {
                // Has its own handler, so a failure while closing the job still lets the job and
                // the barcode be released below.
                try {
                    close_label_job(*job_, EndPrintSetting(context_.setup.DataDir, kSettingsFile));
                } catch (const std::exception& error) {
                    context_.ui.show_message(std::string("Except last page abort: ") + error.what());
                }
            }
        }
        job_.reset();
        // Released after the printer object, which holds a plain pointer to it.
        barcode_.reset();
    } catch (const std::exception& error) {
        context_.ui.show_message(std::string("except form destroy: ") + error.what());
    }
}

bool AskOutputTarget(const shared::SetupContext& setup, platform::ui::UiService& ui, QWidget* parent,
                     std::string& target, const std::string& caption, const std::string& label) {
    TFormBlankDlg dialog(setup, parent);
    dialog.SetCaption(caption);
    dialog.LabelTitle->setText(q(label));
    dialog.LabelTitle->setGeometry(13, 12, 289, 16);
    // The dialog is the parent and deletes the edit, so there is no delete here.
    auto* edit = new platform::ui::Edit(&dialog, "EditOutput");
    edit->setGeometry(13, 32, 289, 21);
    edit->SetText(target);
    dialog.Bevel1->setGeometry(5, 5, 305, 58);
    dialog.BitBtn1->setGeometry(140, 70, 80, 27);
    dialog.BitBtn2->setGeometry(226, 70, 80, 27);
    dialog.setFixedSize(315, 104);
    // On anything but OK the caller's target is left unchanged.
    if (dialog.ShowModal(ui) != platform::ui::ModalResult::OK) return false;
    target = edit->Text();
    return true;
}

int ShowPluPrintLabel(LabelDialogContext& context, platform::data::DataSet* item_table,
                      const std::string& code, int& batch_quantity) {
    // A local object, so leaving this function runs FormDestroy: the print job is closed before
    // the caller gets control back.
    TFormPluPrintLabel dialog(context);
    dialog.SetItemTable(item_table);
    dialog.SetCode(code);
    const int result = static_cast<int>(dialog.ShowModal(context.ui));
    // batch_quantity is written only for the batch button; after other results the caller's value
    // stands.
    if (result == kAddToBatchResult) batch_quantity = dialog.Quantity();
    return result;
}

} // namespace bo
