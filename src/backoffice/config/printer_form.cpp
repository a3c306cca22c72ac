// The printer configuration form.
#include "backoffice/config/printer_form.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QVBoxLayout>

#include <cstdio>

#include "backoffice/config/settings_frame.h"
#include "backoffice/config/split_control.h"
#include "platform/data/data_source.h"
#include "platform/data/table.h"
#include "platform/text/strings.h"
#include "platform/ui/controls.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/ui_service.h"

namespace bo {

using platform::data::DataSetState;

// Edits the printer definitions of a table owned by the caller, with a record list on the left and
// the chosen printer on the right. The name box is bound to its field, but the check box and the
// code grid are copied by hand: ShowRecord fills them after a scroll and WriteRecord returns them
// to the fields before a post. A change in either calls StartEdit, and loading_ mutes that while
// the form itself fills them. Pending edits are posted when the name box is finished, before New
// and Delete, and on closing. The table must outlive the form, which hangs two handlers on it.
TTerm_FrmPrn::TTerm_FrmPrn(platform::data::Table& table, platform::ui::UiService& ui, QWidget* parent)
    : platform::ui::Form(parent, "Term_FrmPrn"), table_(table), ui_(ui),
      source_(std::make_unique<platform::data::DataSource>(&table)),
      split_(std::make_unique<TSplitControl>(this)) {
    SetCaption("Printer Configuration");
    // A person types into the definition for as long as they like: the save locks it.
    table_.SetEditLocking(platform::data::EditLocking::AtPost);
    auto* outer = new QVBoxLayout(this);
    auto* bar = new QMenuBar(this);
    QMenu* file = bar->addMenu(QStringLiteral("File"));
    QObject::connect(file->addAction(QStringLiteral("New")), &QAction::triggered, this,
                     [this] { New1Click(); });
    QObject::connect(file->addAction(QStringLiteral("Delete")), &QAction::triggered, this,
                     [this] { Delete1Click(); });
    QObject::connect(file->addAction(QStringLiteral("Exit")), &QAction::triggered, this, [this] { Close(); });
    QMenu* edit = bar->addMenu(QStringLiteral("Edit"));
    QObject::connect(edit->addAction(QStringLiteral("Copy")), &QAction::triggered, this,
                     [this] { Copy1Click(); });
    Paste1 = edit->addAction(QStringLiteral("Paste"));
    QObject::connect(Paste1, &QAction::triggered, this, [this] { Paste1Click(); });
    outer->setMenuBar(bar);

    PopupMenu1 = new QMenu(this);
    QObject::connect(PopupMenu1->addAction(QStringLiteral("Copy")), &QAction::triggered, this,
                     [this] { Copy1Click(); });
    PopupPaste = PopupMenu1->addAction(QStringLiteral("Paste"));
    QObject::connect(PopupPaste, &QAction::triggered, this, [this] { Paste1Click(); });
    QObject::connect(PopupMenu1->addAction(QStringLiteral("New")), &QAction::triggered, this,
                     [this] { New1Click(); });
    QObject::connect(PopupMenu1->addAction(QStringLiteral("Delete")), &QAction::triggered, this,
                     [this] { Delete1Click(); });
    // Paste stays disabled until Copy1Click has filled clipboard_.
    Paste1->setEnabled(false);
    PopupPaste->setEnabled(false);

    auto* body = new QHBoxLayout;
    LeftPanel = new platform::ui::Panel(this, "Panel1");
    LeftPanel->SetCaption("Printers");
    auto* left = new QVBoxLayout(LeftPanel);
    DBGrid1 = new platform::ui::DBGrid(LeftPanel, "DBGrid1");
    DBGrid1->SetDataSource(source_.get());
    left->addWidget(DBGrid1);
    LeftPanel->setFixedWidth(180);
    Splitter = new platform::ui::Panel(this, "Splitter");
    Splitter->setFixedWidth(4);
    Splitter->setCursor(Qt::SplitHCursor);
    auto* right = new QVBoxLayout;
    DBEdit1 = new platform::ui::DBEdit(this, "DBEdit1");
    DBEdit1->SetDataSource(source_.get());
    DBEdit1->SetDataField("NAME");
    // Finishing the name box posts the whole record, with the check box and codes, since the post
    // runs WriteRecord first.
    QObject::connect(DBEdit1, &QLineEdit::editingFinished, this, [this] { PostPending(); });
    CheckBox1 = new QCheckBox(QStringLiteral("IBM Character set"), this);
    // ShowRecord also toggles this box; without the loading_ test, just moving to another printer
    // could put the table into edit.
    QObject::connect(CheckBox1, &QCheckBox::toggled, this, [this] {
        if (!loading_) StartEdit();
    });
    RadioGroup1 = new platform::ui::RadioGroup(this, "RadioGroup1");
    RadioGroup1->SetItems({"Hex", "Decimal"}, 2);
    RadioGroup1->SetItemIndex(0);
    RadioGroup1->OnClick = [this](int index) { SetHex(index == 0); };
    auto* code_panel = new platform::ui::Panel(this, "Panel2");
    auto* code_layout = new QVBoxLayout(code_panel);
    StringGrid1 = new platform::ui::StringGrid(code_panel, "StringGrid1");
    // Column 0 holds the function name and columns 1 to 10 the code bytes, so a column number is
    // also the index into a PrinterCode.
    StringGrid1->SetSize(11, kPrinterFunctionCount);
    StringGrid1->SetFixed(0, 0);
    StringGrid1->SetEditing(true);
    StringGrid1->setColumnWidth(0, 100);
    for (int c = 1; c <= kCodeCells; ++c)
        StringGrid1->setColumnWidth(c, 30);
    for (int r = 0; r < kPrinterFunctionCount; ++r) {
        StringGrid1->setRowHeight(r, 16);
        StringGrid1->SetCells(0, r, kPrinterFunctionNames[r]);
    }
    QObject::connect(StringGrid1, &QTableWidget::cellChanged, this, [this](int, int col) {
        if (!loading_ && col > 0) StartEdit();
    });
    code_layout->addWidget(StringGrid1);
    right->addWidget(DBEdit1);
    right->addWidget(CheckBox1);
    right->addWidget(RadioGroup1);
    right->addWidget(code_panel, 1);
    body->addWidget(LeftPanel);
    body->addWidget(Splitter);
    body->addLayout(right, 1);
    outer->addLayout(body);
    auto* wiring = new SettingsFrameWiring(this, nullptr, PopupMenu1, Splitter, LeftPanel, split_.get(),
                                           {StringGrid1->viewport(), code_panel});
    (void)wiring;

    // Refilling only in Browse keeps a scroll reported during an edit or insert from overwriting
    // what was typed.
    table_.AfterScroll = [this](platform::data::DataSet& ds) {
        if (ds.State() == DataSetState::Browse) ShowRecord();
    };
    // Copying the controls here means a post carries them whichever caller started it.
    table_.BeforePost = [this](platform::data::DataSet& ds) {
        if (ds.State() == DataSetState::Edit || ds.State() == DataSetState::Insert) WriteRecord();
    };
    OnClose = [this](platform::ui::CloseAction&) { CloseForm(); };
}

// Both handlers capture this form, so a scroll or post after its end would call into a destroyed
// object.
TTerm_FrmPrn::~TTerm_FrmPrn() {
    table_.AfterScroll = nullptr;
    table_.BeforePost = nullptr;
}

platform::ui::ModalResult TTerm_FrmPrn::Execute() {
    // ShowRecord is called explicitly, so the controls are filled even if First reports no scroll.
    table_.First();
    ShowRecord();
    return ShowModal(ui_);
}

bool TTerm_FrmPrn::Hex() const {
    return hex_;
}

void TTerm_FrmPrn::SetHex(bool hex) {
    // The grid is rebuilt from the fields below, so cells typed but not yet posted must reach the
    // fields first. Nothing is posted here: a typed 65 simply comes back as $41 in hexadecimal.
    if (table_.State() == DataSetState::Edit || table_.State() == DataSetState::Insert) WriteRecord();
    hex_ = hex;
    RadioGroup1->SetItemIndex(hex ? 0 : 1);
    loading_ = true;
    std::array<PrinterCode, kPrinterFunctionCount> codes;
    for (int r = 0; r < kPrinterFunctionCount; ++r)
        codes[r] = CodeFromField(table_.FieldByName(CodeFieldName(r)).AsString());
    for (int r = 0; r < kPrinterFunctionCount; ++r)
        ShowRow(r, codes[r]);
    loading_ = false;
}

void TTerm_FrmPrn::ShowRow(int row, const PrinterCode& code) {
    // The flag is restored, not cleared, because ShowRecord and SetHex call this with it already
    // set and still have rows to fill.
    const bool was = loading_;
    loading_ = true;
    // Cells beyond the count are blanked, while a zero byte inside it is shown: count 3 with 27,
    // 0, 69 reads $1b, $00, $45 and seven empty cells.
    for (int c = 1; c <= kCodeCells; ++c)
        StringGrid1->SetCells(c, row, c <= code[0] ? CodeByteText(code[c], hex_) : std::string());
    loading_ = was;
}

void TTerm_FrmPrn::ShowRecord() {
    if (!table_.Active()) return;
    loading_ = true;
    CheckBox1->setChecked(platform::upper_text(table_.FieldByName("IBM").AsString()) == "Y");
    for (int r = 0; r < kPrinterFunctionCount; ++r) {
        PrinterCode code{};
        // Each row has its own try, so one unreadable field does not keep the others from being
        // shown.
        try {
            code = CodeFromField(table_.FieldByName(CodeFieldName(r)).AsString());
        } catch (const std::exception&) {
            code = PrinterCode{}; // unreadable: the row is emptied
        }
        ShowRow(r, code);
    }
    loading_ = false;
}

PrinterCode TTerm_FrmPrn::ReadRow(int row) const {
    std::array<std::string, kCodeCells> cells;
    for (int c = 1; c <= kCodeCells; ++c)
        cells[c - 1] = StringGrid1->Cells(c, row);
    return ReadCodeRow(cells);
}

// The table must be in edit or insert state, which both callers test. All code fields are
// rewritten from the grid, so bytes beyond a row's count become 0.
void TTerm_FrmPrn::WriteRecord() {
    table_.FieldByName("IBM").SetAsString(CheckBox1->isChecked() ? "Y" : "N");
    for (int r = 0; r < kPrinterFunctionCount; ++r)
        table_.FieldByName(CodeFieldName(r)).SetAsString(CodeToField(ReadRow(r)));
}

void TTerm_FrmPrn::StartEdit() {
    // Only Browse moves to edit; a running insert stays an insert.
    if (table_.Active() && table_.State() == DataSetState::Browse) table_.Edit();
}

void TTerm_FrmPrn::PostPending() {
    if (table_.Active() && (table_.State() == DataSetState::Edit || table_.State() == DataSetState::Insert))
        table_.Post();
}

void TTerm_FrmPrn::New1Click() {
    // The key search below can move to another record, so the current edit is saved first.
    PostPending();
    std::string name;
    // Takes the first free name: with Printer01 and Printer02 present it is Printer03. If all 999
    // are taken, name stays empty.
    for (int n = 1; n < 1000; ++n) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "Printer%.2d", n);
        if (!table_.FindKey({platform::data::FieldValue(std::string(buf))})) {
            name = buf;
            break;
        }
    }
    loading_ = true;
    table_.Append();
    table_.FieldByName("NAME").SetAsString(name);
    // The post below copies the controls into the new record, so without this clearing it would
    // inherit the codes of the printer shown before.
    CheckBox1->setChecked(false);
    for (int r = 0; r < kPrinterFunctionCount; ++r)
        ShowRow(r, PrinterCode{});
    loading_ = false;
    table_.Post();
}

void TTerm_FrmPrn::Delete1Click() {
    // Saving first makes the question below name the printer as stored.
    PostPending();
    if (table_.IsEmpty()) return;
    const std::string name = table_.FieldByName("NAME").AsString();
    if (ui_.confirm("Confirm", "Delete Printer: " + name, platform::ui::buttons::OKCancel) !=
        platform::ui::ModalResult::OK)
        return;
    table_.Delete();
}

void TTerm_FrmPrn::Copy1Click() {
    Clipboard clip;
    clip.ibm = CheckBox1->isChecked();
    // Codes come from the grid, not the fields, so unposted typing is copied too. They are kept as
    // bytes, so switching between Hex and Decimal before pasting does no harm.
    for (int r = 0; r < kPrinterFunctionCount; ++r) {
        clip.codes[r] = PrinterCode{};
        clip.codes[r] = ReadRow(r);
    }
    clipboard_ = clip;
    Paste1->setEnabled(true);
    PopupPaste->setEnabled(true);
}

void TTerm_FrmPrn::Paste1Click() {
    if (!clipboard_) return;
    CheckBox1->setChecked(clipboard_->ibm);
    // ShowRow mutes the grid's change handler, and the check box signals only when its state
    // differs, so edit must be started explicitly for the pasted codes to be posted. The printer's
    // name is left alone.
    StartEdit();
    for (int r = 0; r < kPrinterFunctionCount; ++r)
        ShowRow(r, clipboard_->codes[r]);
}

void TTerm_FrmPrn::CloseForm() {
    // When the last post fails, the pending changes are dropped so that the table does not stay in
    // edit after the form closes.
    try {
        PostPending();
    } catch (const std::exception&) {
        table_.Cancel();
    }
    // On another Execute, Paste is again disabled until the next Copy.
    Paste1->setEnabled(false);
    PopupPaste->setEnabled(false);
}

} // namespace bo
