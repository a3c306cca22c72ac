// The customer and item notes dialogs.
#include "register/sale/notes_forms.h"

#include <QAbstractButton>
#include <QFont>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

#include <algorithm>
#include <exception>
#include <functional>

#include "platform/core/error.h"
#include "platform/data/dataset.h"
#include "platform/data/field.h"
#include "platform/text/format.h"
#include "platform/ui/controls.h"
#include "platform/ui/db_controls.h"
#include "register/core/main_form_services.h"
#include "register/core/printer_slots.h"
#include "register/core/register_context.h"
#include "register/data/settings_files.h"
#include "register/print/printer_output.h"
#include "register/tables/orvanta_table.h"
#include "shared/settings/termtag_layout.h"

namespace reg {

namespace {

const QColor kMoneyGreen(0xC0, 0xDC, 0xC0);

std::string note_field(int line) {
    return "notes" + std::to_string(line + 1);
}

// Runs a button's handler, shows its error as the application does, then closes the form
// with the result.
void connect_closing(platform::ui::Form& form, platform::ui::Button& button, std::function<void()> handler,
                     platform::ui::ModalResult result) {
    // The form is the connection's context object, so the connection ends with the form that the
    // lambda holds by reference. The handler and the result are copied into the lambda because
    // they outlive this call.
    QObject::connect(&button, &QAbstractButton::clicked, &form,
                     [&form, handler = std::move(handler), result] {
                         try {
                             if (handler) handler();
                         } catch (const platform::FatalExitRequested&) {
                             // Caught ahead of the general handler so that it passes on instead of
                             // being shown as an ordinary error; the form's result is then not
                             // set.
                             throw;
                         } catch (const std::exception& e) {
                             platform::ui::report_error(e);
                         }
                         form.SetModalResult(result);
                     });
}

int screen_width() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a primary screen the width is 0, and the caller has to keep its own subtraction from
    // going negative.
    return screen ? screen->geometry().width() : 0;
}

} // namespace

std::vector<std::string> NotePrintLines(const std::string& note) {
    std::vector<std::string> lines;
    // A note of 100 characters gives pieces at 0, 40 and 80, the last one padded from 20 to 40
    // columns. A note of 130 stops at the same three pieces and its last 10 characters are not
    // printed.
    for (std::size_t at = 0; at < note.size() && at < kNotePrintChars; at += kNotePrintColumns)
        lines.push_back(platform::format_c("%-40.40s", note.substr(at, kNotePrintColumns).c_str()));
    return lines;
}

// notes_top is the y of the first edit box, and the derived dialog picks it to leave room above.
// With 44 the boxes stand at 44, 76 and so on to 204, Save at 44 + 192 + 4 = 240, and the height
// comes to 240 + 30 + 8 = 278.
TFormNotes::TFormNotes(RegisterContext& context, QWidget* parent, const std::string& name, int notes_top)
    : Form(parent, name), context_(context) {
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    SetColor(kMoneyGreen);
    for (int i = 0; i < kNoteLines; ++i) {
        const int top = notes_top + 32 * i;
        auto* caption = new QLabel(QString::fromStdString("Notes " + std::to_string(i + 1) + ":"), this);
        caption->setObjectName(QString::fromStdString("Label" + std::to_string(i + 1)));
        caption->setGeometry(8, top + 3, 70, 20);
        // The form owns the label as its Qt parent; the array only points to it.
        NoteLabels[static_cast<std::size_t>(i)] = caption;
        auto* edit = new platform::ui::Edit(this, "DBEdit" + std::to_string(i + 1));
        edit->setGeometry(80, top, 480, 24);
        DBEdits[static_cast<std::size_t>(i)] = edit;
    }
    btnSave = new platform::ui::Button(this, "btnSave", "Save");
    btnSave->setGeometry(80, notes_top + 32 * kNoteLines + 4, 100, 30);
    resize(570, btnSave->y() + btnSave->height() + 8);
    for (std::size_t i = 0; i + 1 < DBEdits.size(); ++i)
        setTabOrder(DBEdits[i], DBEdits[i + 1]);
    setTabOrder(DBEdits.back(), btnSave);
    connect_closing(
        *this, *btnSave, [this] { btnSaveClick(); }, platform::ui::ModalResult::OK);
}

TFormNotes::~TFormNotes() = default;

// Called by the Bind methods and not by the constructor: NotesDataSet is pure virtual here and
// answers only once the derived dialog exists and its data source has a table.
void TFormNotes::LoadNotes() {
    platform::data::DataSet* data = NotesDataSet();
    for (int i = 0; i < kNoteLines; ++i) {
        const platform::data::Field* field = data ? data->FindField(note_field(i)) : nullptr;
        DBEdits[static_cast<std::size_t>(i)]->SetText(
            field && data->Active() && !data->IsEmpty() ? field->AsString() : std::string());
    }
}

void TFormNotes::btnSaveClick() {
    platform::data::DataSet* data = NotesDataSet();
    if (data == nullptr) return;
    // Edit and CheckBrowseMode are called through the table's own type when it is a TOrvantaTable,
    // and through the base type for another data set.
    auto* table = dynamic_cast<TOrvantaTable*>(data);
    if (table)
        table->Edit();
    else
        data->Edit();
    try {
        for (int i = 0; i < kNoteLines; ++i)
            data->FieldByName(note_field(i)).SetAsString(DBEdits[static_cast<std::size_t>(i)]->Text());
        if (table)
            table->CheckBrowseMode();
        else
            data->CheckBrowseMode();
    } catch (...) {
        // When setting a field or posting fails, a row still in edit state is given up so that it
        // does not stay half changed. The error then goes on to the button's handler, which shows
        // it.
        if (data->State() == platform::data::DataSetState::Edit) data->Cancel();
        throw;
    }
}

TFormCustomerNotes::TFormCustomerNotes(RegisterContext& context, QWidget* parent)
    : TFormNotes(context, parent, "FormCustomerNotes", 44) {
    SetCaption("Customer Notes");
    QFont bold = font();
    bold.setBold(true);
    DBText2 = new platform::ui::DBText(this, "DBText2");
    DBText2->setGeometry(80, 10, 200, 22);
    DBText2->setFont(bold);
    // The source has no table yet; the names get their row when BindCustomer sets one.
    DBText2->SetDataSource(&DataSourceCustomer);
    DBText2->SetDataField("firstname");
    DBText1 = new platform::ui::DBText(this, "DBText1");
    DBText1->setGeometry(290, 10, 270, 22);
    DBText1->setFont(bold);
    DBText1->SetDataSource(&DataSourceCustomer);
    DBText1->SetDataField("lastname");
    btnClose = new platform::ui::Button(this, "btnClose", "Cancel", platform::ui::ModalResult::Cancel);
    btnClose->Cancel = true;
    // Placed from btnSave so that the three buttons share a row: 80 to 180, 190 to 290 and 300 to
    // 400.
    btnClose->setGeometry(190, btnSave->y(), 100, 30);
    btnPrint = new platform::ui::Button(this, "btnPrint", "Print");
    btnPrint->setGeometry(300, btnSave->y(), 100, 30);
    setTabOrder(btnSave, btnClose);
    setTabOrder(btnClose, btnPrint);
    // Print closes the dialog with Cancel, so the caller gets the same result as when nothing was
    // saved.
    connect_closing(
        *this, *btnPrint, [this] { btnPrintClick(); }, platform::ui::ModalResult::Cancel);
    // FormCreate.
    move(10, y());
    // A screen 1024 wide gives 1004. Without a screen, 0 - 20 is raised to 0.
    resize(std::max(screen_width() - 20, 0), height());
}

// DataSourceCustomer is a member and is destroyed before the QWidget base deletes its child
// controls, so the two name texts would otherwise still point at it.
TFormCustomerNotes::~TFormCustomerNotes() {
    // The controls forget the source before it goes.
    DBText1->SetDataSource(nullptr);
    DBText2->SetDataSource(nullptr);
}

void TFormCustomerNotes::BindCustomer(platform::data::DataSet& customers) {
    // The table has to be set first, because LoadNotes finds it through this source.
    DataSourceCustomer.SetDataSet(&customers);
    LoadNotes();
}

void TFormCustomerNotes::btnPrintClick() {
    RegisterSettings& settings = context_.settings();
    settings.terminal_tag(); // the terminal record read afresh
    if (context_.CurrentPrinterSlot != context_.PrinterSlotPrimary) return;
    platform::data::DataSet* customers = NotesDataSet();
    const int slot = context_.CurrentPrinterSlot;
    auto line_end = [&] { ReopenPrimaryPrinter(context_, slot, kSequenceCrLf); };
    auto text = [&](const char* field) {
        const platform::data::Field* f = customers ? customers->FindField(field) : nullptr;
        // A missing field or an unbound table gives an empty text, so the name line is still
        // printed, at worst as "  ()" padded to 40 columns.
        return f ? f->AsString() : std::string();
    };
    const std::string name = platform::format_c("%s %s (%s)", text("firstname").c_str(),
                                                text("lastname").c_str(), text("code").c_str());
    print_text(context_, platform::format_c("%-40.40s", name.c_str()));
    line_end();
    // The second line end leaves a blank line between the name and the notes.
    line_end();
    // An empty box adds no line at all, and six full notes make at most 6 x 3 = 18 lines.
    for (platform::ui::Edit* edit : DBEdits)
        for (const std::string& line : NotePrintLines(edit->Text())) {
            print_text(context_, line);
            line_end();
        }
    const auto number = [&](shared::TermTagField field) {
        return settings.number(settings.terminal_block(), shared::termtag_field(field));
    };
    // The setting is read again before each feed; 0 feeds nothing.
    for (std::int64_t i = 0; i < number(shared::TermTagField::si_line_feeds); ++i)
        line_end();
    if (number(shared::TermTagField::auto_cutter) != 0) ReopenPrimaryPrinter(context_, slot, kSequenceCutter);
}

TFormPluNotes::TFormPluNotes(RegisterContext& context, QWidget* parent)
    : TFormNotes(context, parent, "FormPluNotes", 10) {
    SetCaption("PLU Notes");
    // Replaces the flags set by the base constructor: a title bar without the system menu or close
    // button. Qt hides a visible window when its flags change, so this belongs before the dialog
    // is shown.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    bbtnClose = new platform::ui::Button(this, "bbtnClose", "Cancel", platform::ui::ModalResult::Cancel);
    bbtnClose->Cancel = true;
    bbtnClose->setGeometry(190, btnSave->y(), 100, 30);
    setTabOrder(btnSave, bbtnClose);
    // FormCreate.
    move(10, y());
    // Follows the main form's width and not the screen's, and is kept from going below 0.
    resize(std::max(context_.form().FormRect().width - 20, 0), height());
}

TFormPluNotes::~TFormPluNotes() = default;

void TFormPluNotes::BindItem(platform::data::DataSet& items) {
    DataSourcePlu.SetDataSet(&items);
    LoadNotes();
}

} // namespace reg
