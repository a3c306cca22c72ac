// The item window's ticket file editor, the serial-number master price after a save, the
// label dialog and the label batch, the packing-slip printer choice, the additional-message
// caption and the quick view's "Delete".
#include "backoffice/items/plu_maintenance_form.h"

#include <QCheckBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "backoffice/groups/rental_terms.h"
#include "backoffice/items/label_batch.h"
#include "backoffice/labels/form_plu_print_labels.h"
#include "backoffice/language/main_services.h"
#include "platform/core/error.h"
#include "platform/data/field.h"
#include "platform/data/query.h"
#include "platform/fs/files.h"
#include "platform/fs/paths.h"
#include "platform/report/printer.h"
#include "platform/text/cp1252.h"
#include "platform/text/format.h"
#include "platform/text/strings.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/keys.h"
#include "platform/ui/ui_service.h"
#include "shared/settings/holders.h"
#include "shared/settings/setup_context.h"
#include "shared/settings/storetag.h"
#include "shared/settings/sys_file.h"

namespace bo {

namespace pd = platform::data;
namespace pu = platform::ui;
namespace fs = platform::fs;

namespace {

// Both messages are written into the ticket editor itself, in place of the file's text, instead of
// opening a message box.
constexpr const char* kTicketNotFound = "[!] Error: Ticket file not found.";
constexpr const char* kTicketNameRefused = "[!] Error: Ticket file name not allowed.";
// The two arrays are parallel: entry i of kSlipBoxes is the check box for entry i of kSlipFields.
// dbchkbxSlipClick pairs them by index, so an entry added to or moved in one needs the same change
// in the other.
constexpr const char* kSlipFields[] = {"PSLIP_PRIM", "PSLIP_SEC", "PSLIP_BAR", "PSLIP_REM"};
constexpr const char* kSlipBoxes[] = {"dbchkbxSlipPrimary", "dbchkbxSlipSecondary", "dbchkbxSlipBarcode",
                                      "dbchkbxSlipRemote"};

// Runs a handler for the events of one widget; true from it swallows the event.
class EventHook : public QObject {
public:
    // The target is also the hook's QObject parent, so a hook made with new is deleted with its
    // widget and nobody has to keep the pointer.
    EventHook(QObject* target, std::function<bool(QEvent&)> handler)
        : QObject(target), handler_(std::move(handler)) {
        target->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override { return handler_(*event); }

private:
    std::function<bool(QEvent&)> handler_;
};

// The ticket file name is a value of the shared item table and "Save" replaces the file it
// names: only a bare file name inside the data directory is taken.
bool bare_file_name(const std::string& name) {
    // Refusing both slashes and the colon rules out subfolders, absolute paths and drive prefixes:
    // "TICKET.TXT" passes, while "..\\A.TXT" and "C:A.TXT" do not. An empty name is refused too,
    // but the callers test for that first because they treat it as "no ticket file", not as an
    // error.
    return !name.empty() && name != "." && name != ".." && name.find_first_of("\\/:") == std::string::npos;
}

std::vector<std::string> editor_lines(const QPlainTextEdit& editor) {
    const std::string text = editor.toPlainText().toStdString();
    // An empty editor gives no lines at all instead of one empty line, so the save can tell
    // "nothing" from "one blank line".
    return text.empty() ? std::vector<std::string>{} : platform::split(text, '\n');
}

void add_to_sheet(QWidget* parent, QWidget* w) {
    // The layout is made on first use, and constructing it with the parent installs it there, so
    // the next line can rely on parent->layout().
    if (!parent->layout()) new QVBoxLayout(parent);
    parent->layout()->addWidget(w);
}

} // namespace

// Most controls are found by object name and used without a null test, so the form must have
// created them before this runs. The rest are created here and hooked up to their handlers.
void TFrmPLUman::build_serial_and_ticket_controls() {
    QWidget* page = TabSheet(4);
    dbedTicketQty = findChild<pu::DBEdit*>("dbedTicketQty");
    dbedTobaccoWeight = findChild<pu::DBEdit*>("dbedTobaccoWeight");
    DBComboBoxRENTALDays = findChild<pu::DBComboBox*>("DBComboBoxRENTALDays");
    DBComboBoxDUETIME = findChild<pu::DBComboBox*>("DBComboBoxDUETIME");
    DBComboBoxFineMethod = findChild<pu::DBComboBox*>("DBComboBoxFineMethod");
    // The three lists are filled once here; a second call would append the same items again.
    for (const std::string& item : RentalDaysItems())
        DBComboBoxRENTALDays->AddItem(item);
    for (const std::string& item : DueTimeItems())
        DBComboBoxDUETIME->AddItem(item);
    for (const std::string& item : FineMethodItems())
        DBComboBoxFineMethod->AddItem(item);

    // The property-rental panel stands outside the page's layout, where kind 7 places it.
    PropertyRentals = new QWidget(page);
    PropertyRentals->setObjectName("PropertyRentals");
    auto* rental_days_label = new QLabel("Rental Days:", PropertyRentals);
    rental_days_label->setObjectName("LabelPropertyRentalDays");
    add_to_sheet(PropertyRentals, rental_days_label);
    PropertyRentalDays = new pu::DBEdit(PropertyRentals, "PropertyRentalDays");
    PropertyRentalDays->SetDataSource(&DataSource1);
    PropertyRentalDays->SetDataField("RENTALDAYS");
    add_to_sheet(PropertyRentals, PropertyRentalDays);
    hasElectricity = findChild<QCheckBox*>("hasElectricity");
    // The check box is moved from its first parent into the panel, so it is shown and hidden
    // together with PropertyRentals.
    hasElectricity->setParent(PropertyRentals);
    add_to_sheet(PropertyRentals, hasElectricity);
    PropertyRentals->setVisible(false);
    // Returning false lets the mouse release go on to the edit, so the handler runs in addition to
    // the normal click behaviour.
    new EventHook(PropertyRentalDays, [this](QEvent& e) {
        if (e.type() == QEvent::MouseButtonRelease) PropertyRentalDaysClick();
        return false;
    });

    ticketFilename = findChild<pu::DBEdit*>("ticketFilename");
    new EventHook(ticketFilename, [this](QEvent& e) {
        if (e.type() != QEvent::KeyPress) return false;
        // The cast is valid only because other event types have already returned above.
        int key = pu::vk_of(static_cast<QKeyEvent&>(e));
        ticketFilenameKeyDown(key, 0);
        // A handler swallows the key by setting it to 0. ticketFilenameKeyDown leaves it
        // unchanged, so Return still reaches the edit after the file has been loaded.
        return key == 0;
    });
    ticketContents = new QPlainTextEdit(page);
    ticketContents->setObjectName("ticketContents");
    add_to_sheet(page, ticketContents);
    loadTicketFileContentsButton = new pu::Button(page, "loadTicketFileContentsButton", "Load");
    add_to_sheet(page, loadTicketFileContentsButton);
    saveTicket = new pu::Button(page, "saveTicket", "Save");
    add_to_sheet(page, saveTicket);
    connect(loadTicketFileContentsButton, &QPushButton::clicked, this,
            [this] { loadTicketFileContentsButtonClick(); });
    connect(saveTicket, &QPushButton::clicked, this, [this] { saveTicketClick(); });

    bitbtnPrintLabels = new pu::Button(Panel2, "bitbtnPrintLabels", "Print Labels");
    Panel2->layout()->addWidget(bitbtnPrintLabels);
    connect(bitbtnPrintLabels, &QPushButton::clicked, this, [this] { bitbtnPrintLabelsClick(); });
    connect(bitbtnPrintLabelQuickAdd, &QPushButton::clicked, this,
            [this] { bitbtnPrintLabelQuickAddClick(); });
    bbtnQuickEditDelete = new pu::Button(TabSheet12, "bbtnQuickEditDelete", "Delete");
    TabSheet12->layout()->addWidget(bbtnQuickEditDelete);
    connect(bbtnQuickEditDelete, &QPushButton::clicked, this, [this] { bbtnQuickEditDeleteClick(); });

    // A slip box that the form lacks is skipped. The clicked signal comes from the user's click
    // and not from setChecked, so boxes that follow their fields do not start the handler again
    // through this connection.
    for (const char* name : kSlipBoxes)
        if (auto* box = findChild<QCheckBox*>(name))
            connect(box, &QCheckBox::clicked, this, [this, box] { dbchkbxSlipClick(box); });
    // After the combo wrote its choice into the field.
    connect(DBComboBox2, &QComboBox::activated, this, [this](int) { DBComboBox2Change(); });
}

// ---- ticket file ----

void TFrmPLUman::LoadTicketFile(const std::string& name) {
    // Clearing comes first, so a record without a ticket file shows an empty editor and not the
    // text of the previous record.
    ticketContents->clear();
    if (name.empty()) return;
    if (!bare_file_name(name)) {
        ticketContents->setPlainText(kTicketNameRefused);
        return;
    }
    std::string bytes;
    try {
        // The file is held in Windows-1252 and the editor works in Unicode; the bytes are
        // converted after reading, and saveTicketClick converts back before writing.
        bytes = fs::read_file(fs::join(setup().DataDir, name));
    } catch (const platform::FileError&) {
        ticketContents->setPlainText(kTicketNotFound);
        return;
    }
    std::string text;
    for (const std::string& line : platform::split_text_lines(platform::cp1252_to_utf8(bytes))) {
        if (!text.empty()) text += '\n';
        text += line;
    }
    ticketContents->setPlainText(QString::fromStdString(text));
}

void TFrmPLUman::TicketFileGetText(pd::Field& f, std::string& text, bool) {
    text = platform::trim(f.AsString());
    // Reloaded when the record or its name changes, not on every repaint of the edit, so
    // lines typed into the editor stay until the record moves.
    pd::Field* code = f.dataset().FindField("CODE");
    // The separator keeps code and name apart in the joined key. Without it, code "1" with file
    // "23.TXT" and code "12" with file "3.TXT" would both give "123.TXT", and the second file
    // would not be loaded.
    const std::string shown = (code ? code->AsString() : std::string()) + '\x1f' + text;
    if (shown == ticket_shown_) return;
    // The key is stored before the load, so a load that ends in an exception is not tried again at
    // each repaint of the same record.
    ticket_shown_ = shown;
    LoadTicketFile(text);
}

// Only the shown text gets the default; the field keeps its blank value.
void TFrmPLUman::TicketMethodGetText(pd::Field& f, std::string& text, bool) {
    text = platform::trim(f.AsString());
    if (text.empty()) text = "Consolidated";
}

// This takes the name from the edit and does not look at ticket_shown_, so the file is read again
// even for an unchanged record, and lines typed but not saved are replaced.
void TFrmPLUman::loadTicketFileContentsButtonClick() {
    LoadTicketFile(platform::trim(ticketFilename->Text()));
}

void TFrmPLUman::ticketFilenameKeyDown(int& key, pu::ShiftState) {
    if (key == pu::vk::Return && HasItemField("TCK_FNAME")) loadTicketFileContentsButtonClick();
}

void TFrmPLUman::saveTicketClick() {
    // The name comes from the edit, not from the field, so the file written is the one the user
    // sees named, even before the record is posted.
    const std::string name = platform::trim(ticketFilename->Text());
    if (name.empty()) return;
    if (!bare_file_name(name)) {
        ticketContents->setPlainText(kTicketNameRefused);
        return;
    }
    const std::string text = platform::join_text_lines(editor_lines(*ticketContents));
    fs::write_file(fs::join(setup().DataDir, name), platform::utf8_to_cp1252(text));
}

// ---- serial-number master price ----

void TFrmPLUman::UpdateSerialMasterPrice() {
    // The column is optional, and without it there is nothing to update.
    pd::Field* serial = Table1 ? Table1->FindField("SERIAL_") : nullptr;
    if (!serial) return;
    // SERIAL_ may be a logical or a numeric column; in the numeric case any value above 0 marks a
    // serialized item.
    const bool serialized =
        serial->DataType() == pd::FieldType::Boolean ? serial->AsBoolean() : serial->AsInteger() > 0;
    if (!serialized) return;
    // The code shown in the edit has priority, and the record's CODE is used only when the edit is
    // blank.
    std::string code = platform::trim(DBEditP1E1->Text());
    if (code.empty()) code = platform::trim(Table1->FieldByName("CODE").AsString());
    double price = 0;
    try {
        price = Table1->FieldByName("PRICE").AsFloat();
    } catch (const std::exception&) {
        price = 0;
    }
    pd::Query query(env_.clock);
    query.SetDatabaseName(setup().DataDir);
    // Code and price travel as parameters, so a quote in a code or a decimal separator cannot
    // break the statement. Only rows with status 0 are given the new price; rows with another
    // status keep theirs.
    query.SQL().SetText("update \"" + setup().DataDir + "\\snmaster.dbf\" set price = :price" +
                        " where code = :plucode and status = 0");
    query.ParamByName("plucode").SetAsString(code);
    query.ParamByName("price").SetAsFloat(price);
    query.ExecSQL();
}

// ---- labels ----

void TFrmPLUman::bitbtnPrintLabelsClick() {
    if (!Table1 || !Table1->Active() || Table1->IsEmpty()) return;
    const std::string code = platform::trim(Table1->FieldByName("CODE").AsString());
    std::string quantity = "1";
    int result = 0;
    // When LabelDialog is set it takes the place of the real dialog and can change the quantity,
    // which otherwise stays "1".
    if (LabelDialog) {
        result = LabelDialog(Table1, code, quantity);
    } else {
        // The printer object is created at the first real dialog and kept in the form, so later
        // dialogs work with the same one.
        if (!label_printer_) label_printer_ = std::make_shared<platform::report::TPrinter>();
        LabelDialogContext context{setup(), *env_.clock, ui(), *label_printer_, qt_label_page_printers(), {}};
        TFormPluPrintLabel dialog(context);
        dialog.SetItemTable(Table1);
        dialog.SetCode(code);
        result = static_cast<int>(dialog.ShowModal(ui()));
        quantity = dialog.Edit2->Text();
    }
    // Any other way of closing the dialog leaves the batch file alone.
    if (result != kAddToBatchResult) return;
    long labels = 0;
    // A quantity that is not a whole number counts as one label: "3" gives 3, a blank text gives
    // 1.
    if (!shared::ini_text_to_integer(platform::trim(quantity), labels)) labels = 1;
    try {
        AddToLabelBatch(*Table1, static_cast<int>(labels));
    } catch (const std::exception& e) {
        ui().show_message(std::string("AddToLabelBatch except: ") + e.what());
    }
}

void TFrmPLUman::bitbtnPrintLabelQuickAddClick() {
    if (!Table1) return;
    const bool was_editing =
        Table1->State() == pd::DataSetState::Edit || Table1->State() == pd::DataSetState::Insert;
    try {
        // Pending changes are posted first, so the label dialog works on the stored record. If the
        // post fails, its message is shown, no label is made and the record stays in editing.
        if (was_editing) Table1->Post();
    } catch (const std::exception& e) {
        ui().show_message(e.what());
        return;
    }
    bitbtnPrintLabelsClick();
    // The user gets the record back in edit mode. That also holds when it was being inserted,
    // since the post has turned it into an existing record.
    if (was_editing) Table1->Edit();
}

// Table1 is dereferenced without a test, so callers need an item table that is present and on a
// record.
void TFrmPLUman::AddToLabelBatch() {
    AddToLabelBatch(*Table1, 1);
}

void TFrmPLUman::AddToLabelBatch(pd::DataSet& table, int labels) {
    AppendLabelBatchLine(platform::trim(table.FieldByName("CODE").AsString()), labels);
}

void TFrmPLUman::AppendLabelBatchLine(const std::string& code, int labels) {
    AppendLabelBatchFile(LabelBatchPath(), code, labels);
}

// ---- packing slips, additional messages, quick delete ----

void TFrmPLUman::dbchkbxSlipClick(QCheckBox* sender) {
    if (slip_click_running_ || !Table1) return;
    // The flag stops a nested call while the other fields are being cleared. It is reset on both
    // ways out, since a flag left set after an exception would disable the handler for as long as
    // the form lives.
    slip_click_running_ = true;
    try {
        // The choice is exclusive only while an existing item is edited and a box is being ticked;
        // unticking a box or entering a new item changes no other field. Ticking
        // dbchkbxSlipBarcode, index 2, clears PSLIP_PRIM, PSLIP_SEC and PSLIP_REM.
        if (Table1->State() == pd::DataSetState::Edit && !InsertingItem() && sender->isChecked()) {
            for (std::size_t i = 0; i < std::size(kSlipBoxes); ++i) {
                if (sender->objectName() == kSlipBoxes[i]) continue;
                if (pd::Field* f = Table1->FindField(kSlipFields[i])) f->SetAsBoolean(false);
            }
        }
    } catch (...) {
        slip_click_running_ = false;
        throw;
    }
    slip_click_running_ = false;
}

void TFrmPLUman::ShowAdditionalMessageCaption() {
    const std::string description =
        Store() ? platform::trim(Store()->StoreTag().readAdditionalMessagesDescription()) : std::string();
    // The caption needs both the column and a description from the store settings: "Gift Note"
    // gives "Print Gift Note:". If either is absent, label and check box are hidden together.
    if (services().HasPluField("PRINT_MESS") && !description.empty()) {
        lblAdditionalMessages->setText(QString::fromStdString("Print " + description + ":"));
    } else {
        lblAdditionalMessages->setVisible(false);
        dbchkbxPrintMess->setVisible(false);
    }
}

void TFrmPLUman::bbtnQuickEditDeleteClick() {
    try {
        if (!Table1 || !Table1->Active() || Table1->IsEmpty()) return;
        const std::string text =
            "Delete Code: " + platform::trim(Table1->FieldByName("CODE").AsString()) + "\r" +
            "Description: " + platform::trim(Table1->FieldByName("DESC").AsString()) + "\r" +
            "Price: " + platform::format_c("%.2f", Table1->FieldByName("PRICE").AsFloat());
        pu::MessageBoxRequest request;
        request.type = pu::DialogType::Confirmation;
        request.text = text;
        request.buttons = pu::buttons::YesNo;
        // No is both the default and the Escape answer, so a stray Enter or Escape keeps the
        // record.
        request.default_button = pu::ModalResult::No;
        request.escape_button = pu::ModalResult::No;
        if (ui().show_box(request) != pu::ModalResult::Yes) return;
        Table1->Delete();
    } catch (const std::exception&) {
        // The record stays when it cannot be deleted.
    }
}

} // namespace bo
