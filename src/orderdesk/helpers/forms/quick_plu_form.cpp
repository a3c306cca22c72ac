// The quick item form: set-up, boxes and look-ups, edit states, keys and buttons, and the
// saving with its checks, defaults, update records and new-item rows.
#include "orderdesk/helpers/forms/quick_plu_form.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

#include "orderdesk/helpers/forms/quick_plu_rules.h"
#include "platform/core/error.h"
#include "platform/data/dataset.h"
#include "platform/text/format.h"
#include "shared/feed/feed_line.h"
#include "shared/feed/update_files.h"
#include "shared/settings/appltag.h"
#include "shared/settings/setup_context.h"
#include "shared/settings/storetag.h"
#include "shared/settings/sys_file.h"
#include "shared/setup/test_setup.h"
#include "shared/tables/item_fields.h"
#include "shared/tables/orvanta_table.h"
#include "shared/tables/table_classes.h"
#include "shared/tables/table_creation.h"
#include "shared/tables/tablefields_routines.h"
#include "shared/tables/updates_tablefields.h"

namespace orderdesk {

namespace ui = platform::ui;
using platform::data::DataSet;
using platform::data::DataSetState;
using platform::data::Field;

namespace {

constexpr const char* kCaption = "Create /Edit PLU Record";

// A save stopped by the checks without a message.
class SilentRefusal : public platform::Error {
public:
    // Save catches this type ahead of std::exception and returns false without opening a message
    // box, so this text is not shown by it.
    SilentRefusal() : platform::Error("the save was refused") {}
};

// Only a to z are changed, so bytes outside ASCII pass through and the locale plays no part. The
// change handlers use it to enter field names in one spelling: "Desc" and "DESC" both become
// "DESC".
std::string upper_text(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) {
        return static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    });
    return out;
}

// Writes a default into an empty field: a logical field takes the flag, any other the number
// 1 or 0. A field the table lacks is left alone.
void default_if_empty(DataSet& table, const char* name, bool value) {
    // Only a null field is filled, so a value that was typed or stored earlier survives and a
    // second run changes nothing.
    Field* field = table.FindField(name);
    if (!field || !field->IsNull()) return;
    if (field->DataType() == platform::data::FieldType::Boolean)
        field->SetAsBoolean(value);
    else
        field->SetAsInteger(value ? 1 : 0);
}

} // namespace

// ---- the look-up box ----

QuickPluLookupCombo::QuickPluLookupCombo(QWidget* parent, const std::string& name)
    : DBComboBox(parent, name) {
    setEditable(true);
    // Without this Qt adds typed text to the list when Enter is pressed. The list has to stay
    // equal to Items, which the text handlers search.
    setInsertPolicy(QComboBox::NoInsert);
    // Qt emits textEdited for the user's typing but not for text set by the program, so refilling
    // the list or showing a value never starts an edit here.
    connect(lineEdit(), &QLineEdit::textEdited, this, [this] {
        if (begin_change()) mark_modified();
    });
}

// Keeps the items twice: Items is what LookupGetText and LookupSetText search, the box's own list
// is what the user sees. The visible text is saved before Clear and put back afterwards, so a
// refill does not lose it.
void QuickPluLookupCombo::SetItems(std::vector<std::string> items) {
    Items = std::move(items);
    const QString shown = currentText();
    Clear();
    for (const std::string& item : Items)
        AddItem(item);
    setEditText(shown);
}

void QuickPluLookupCombo::focusOutEvent(QFocusEvent* event) {
    // Refused is set by LookupSetText, which runs when the box's text is stored into its field.
    // The flag is therefore tested only after the base class and leave() have had their turn.
    DBComboBox::focusOutEvent(event);
    if (Modified()) leave();
    if (!Refused) return;
    // The refused text goes; the field's value shows again and the focus stays here.
    Refused = false;
    refresh();
    // The focus is still on its way to another widget while this event runs, so taking it back has
    // to wait for the event loop. Passing this as the context drops the call if the box is
    // destroyed first.
    QTimer::singleShot(0, this, [this] { setFocus(Qt::OtherFocusReason); });
}

void QuickPluLookupCombo::show_value(Field* field) {
    if (!field) {
        setCurrentIndex(-1);
        return setEditText(QString());
    }
    // The item shown is also the current one, so that Qt finds nothing to choose when the
    // editing ends.
    const QString text = QString::fromStdString(field_text(*field, true));
    // When no item matches, the index becomes -1, which empties the edit line; the next line then
    // writes the text itself, so a value without a list item remains visible.
    setCurrentIndex(findText(text, Qt::MatchExactly));
    if (text != currentText()) setEditText(text);
}

void QuickPluLookupCombo::store_value(Field& field) {
    // For the look-up fields this ends in LookupSetText, which either stores a code or sets
    // Refused. The text itself, such as "12 - Dairy", is not what the field receives.
    field.SetText(CurrentText());
}

// ---- set-up ----

TFrmQUKPLU_man::TFrmQUKPLU_man(QuickPluContext& context, QWidget* owner)
    : Form(owner, "FrmQUKPLU_man"), context_(context) {
    FormCreate();
}

// Stores the arguments only. Controls and tables do not exist until FormCreate has run, and
// build_controls reads the design there, so FormCreate must be called before the form is used.
TFrmQUKPLU_man::TFrmQUKPLU_man(QuickPluContext& context, QWidget* owner, const Design& design)
    : Form(owner, "FrmQUKPLU_man"), context_(context), design_(design) {}

// Needs DataSource1 to exist, because each box is bound to it as it is made. Table1 is still
// closed at this point; whatever depends on its fields waits for SetupControls.
void TFrmQUKPLU_man::build_controls() {
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto* outer = new QVBoxLayout(this);
    Panel1 = new ui::Panel(this, "Panel1");
    QFont header = Panel1->font();
    header.setPointSize(16);
    header.setBold(true);
    Panel1->CaptionLabel()->setFont(header);
    Panel1->SetAlignment(Qt::AlignCenter);
    outer->addWidget(Panel1);

    auto* grid = new QGridLayout;
    int row = 0;
    // Places one label and its box in the next grid row, so the order of the calls is the order on
    // screen. The box must already have been made; the label is made here and handed back through
    // the member.
    auto add = [&](QLabel*& label, const char* label_name, QWidget* box) {
        label = new QLabel(this);
        label->setObjectName(label_name);
        label->setBuddy(box);
        grid->addWidget(label, row, 0, Qt::AlignRight);
        grid->addWidget(box, row, 1, Qt::AlignLeft);
        ++row;
    };
    auto edit = [this](const char* name, const char* field) {
        auto* e = new ui::DBEdit(this, name);
        e->SetDataSource(DataSource1.get());
        e->SetDataField(field);
        return e;
    };
    auto combo = [this](const char* name, const char* field) {
        auto* c = new QuickPluLookupCombo(this, name);
        c->SetDataSource(DataSource1.get());
        c->SetDataField(field);
        return c;
    };
    DBEditCODE = edit("DBEditCODE", "CODE");
    DBEditPLU_NUM = edit("DBEditPLU_NUM", "PLU_NUM");
    DBEditDESC = edit("DBEditDESC", "DESC");
    DBComboDEPT = combo("DBComboDEPT", "DEPT");
    DBComboCATEGORY = combo("DBComboCATEGORY", "CATEGORY");
    DBComboVENDOR = combo("DBComboVENDOR", "VENDOR");
    DBEditPRICE = edit("DBEditPRICE", "PRICE");
    DBEditCOST = edit("DBEditCOST", "COST");
    // The design yields either the second description or the tax code, not both. The pointer of
    // the one left out stays null, which is why data_boxes and the label code test it first.
    if (design_.second_description)
        DBEditDESC2 = edit("DBEditDESC2", "DESC2");
    else
        DBEditTAX_CODE = edit("DBEditTAX_CODE", "TAX_CODE");
    add(LabelCODE, "LabelCODE", DBEditCODE);
    add(LabelPLU_NUM, "LabelPLU_NUM", DBEditPLU_NUM);
    add(LabelDESC, "LabelDESC", DBEditDESC);
    if (DBEditDESC2) add(LabelDESC2, "LabelDESC2", DBEditDESC2);
    add(LabelDEPT, "LabelDEPT", DBComboDEPT);
    add(LabelCATEGORY, "LabelCATEGORY", DBComboCATEGORY);
    add(LabelVENDOR, "LabelVENDOR", DBComboVENDOR);
    add(LabelPRICE, "LabelPRICE", DBEditPRICE);
    add(LabelCOST, "LabelCOST", DBEditCOST);
    if (DBEditTAX_CODE) add(LabelTAX_CODE, "LabelTAX_CODE", DBEditTAX_CODE);
    LabelCODE->setText("Product Code:");
    LabelPLU_NUM->setText("UPC/PLU#:");
    LabelDESC->setText("Description:");
    LabelDEPT->setText("Department:");
    LabelCATEGORY->setText("Category:");
    LabelVENDOR->setText("Vendor:");
    LabelPRICE->setText("Price:");
    LabelCOST->setText("Cost:");
    if (LabelTAX_CODE) LabelTAX_CODE->setText("Tax Code:");
    if (LabelDESC2) LabelDESC2->setText("2nd Line Description:");
    grid->setColumnStretch(2, 1);
    outer->addLayout(grid);
    outer->addStretch(1);

    // Tab order: code, UPC/PLU, description (and the second), the look-ups, price, cost, tax
    // code.
    QWidget* previous = nullptr;
    // Chains each box to the one before it. Enter follows the same chain, since CommonKeyPress
    // moves on with focusNextChild.
    for (QWidget* box : data_boxes()) {
        if (previous) setTabOrder(previous, box);
        previous = box;
    }

    auto* bottom = new QHBoxLayout;
    DBNavigator1 = new ui::DBNavigator(this, "DBNavigator1");
    DBNavigator1->SetDataSource(DataSource1.get());
    for (ui::NavigateButton hidden :
         {ui::NavigateButton::First, ui::NavigateButton::Prior, ui::NavigateButton::Next,
          ui::NavigateButton::Last, ui::NavigateButton::Insert, ui::NavigateButton::Delete})
        DBNavigator1->SetVisible(hidden, false);
    // The hints go by button position: the six empty ones belong to the buttons hidden above, the
    // last four to those that remain visible.
    DBNavigator1->SetHints({"", "", "", "", "", "", "Edit", "Save", "Cancel", "Refresh"});
    // The navigator's Save goes through the form's save, so that its refusals show as the OK
    // button's do (and the silent one shows nothing).
    if (QPushButton* post = DBNavigator1->Button(ui::NavigateButton::Post)) {
        // All existing receivers of the click are removed first, so that one click leads to a
        // single post, the one made by Save.
        QObject::disconnect(post, &QPushButton::clicked, nullptr, nullptr);
        connect(post, &QPushButton::clicked, this, [this] { Save(); });
    }
    bottom->addWidget(DBNavigator1);
    if (design_.edit_button) {
        DBNavigator1->hide();
        bbtnEdit = new ui::Button(this, "bbtnEdit", "Edit");
        bbtnEdit->setAutoDefault(false);
        bottom->addWidget(bbtnEdit);
    }
    bottom->addStretch(1);
    BitBtn1 = new ui::Button(this, "BitBtn1", "OK");
    BitBtn2 = new ui::Button(this, "BitBtn2", "Cancel");
    BitBtn2->Cancel = true;
    // In a Qt dialog an auto-default button can be pressed by Enter from another control. Here
    // Enter moves from box to box, so both buttons give that up.
    for (ui::Button* b : {BitBtn1, BitBtn2}) {
        b->setAutoDefault(false);
        bottom->addWidget(b);
    }
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
    outer->addLayout(bottom);

    KeyPreview = true;
    OnKeyDown = [this](int& key, ui::ShiftState shift) { FormKeyDown(key, shift); };
    // Enter is treated as "next box" only while the focus is in a data box or in a widget inside
    // one, such as a combo's edit line. On the buttons the key keeps its usual meaning.
    OnKeyPress = [this](char& key) {
        const QWidget* focus = focusWidget();
        for (QWidget* box : data_boxes())
            if (focus && (focus == box || box->isAncestorOf(focus))) return CommonKeyPress(key);
    };
    OnClose = [this](ui::CloseAction& action) { FormClose(action); };
    setWindowState(Qt::WindowMaximized);
}

// The one list of the form's data boxes, in tab order and without null entries once build_controls
// has made them. Tab order, read-only state and Enter handling all use it, so a new box has to be
// added here to take part in them.
std::vector<QWidget*> TFrmQUKPLU_man::data_boxes() const {
    std::vector<QWidget*> boxes{DBEditCODE, DBEditPLU_NUM, DBEditDESC};
    if (DBEditDESC2) boxes.push_back(DBEditDESC2);
    for (QWidget* box : std::initializer_list<QWidget*>{DBComboDEPT, DBComboCATEGORY, DBComboVENDOR,
                                                         DBEditPRICE, DBEditCOST})
        boxes.push_back(box);
    if (DBEditTAX_CODE) boxes.push_back(DBEditTAX_CODE);
    return boxes;
}

// Any failure to open leads to the table being created from its definition and opened once more.
// An exception from the second part leaves FormCreate; in RunQuickPluEdit, which makes the form
// inside its try block, it becomes an error message.
void TFrmQUKPLU_man::open_or_rebuild(platform::data::Table& table, const std::string& table_name) {
    try {
        table.Open();
    } catch (const std::exception&) {
        bo::TableCreationContext creation{context_.clock, context_.ui, context_.setup.current_dir()};
        bo::CreateTableFromDef(table_name, context_.setup.DataDir, context_.setup.winprog, creation);
        table.Open(); // a second failure ends the set-up
    }
}

void TFrmQUKPLU_man::FormCreate() {
    shared::SetupContext& setup = context_.setup;
    // 1. The open instance and the change list (the change codes are built into the program).
    context_.FrmQUKPLU_man = this;
    ChangeList.Clear();

    // 2. The caption, also in the header panel.
    Table1 = std::make_unique<bo::TTablePlu>(setup, context_.clock);
    Table1->SetName("Table1");
    // The item is typed into for as long as the person likes while the registers sell it: the
    // save takes its lock, reads it again and writes only the fields changed (the stock stays).
    Table1->LockAtPost();
    // Must come before build_controls, whose boxes take this data source.
    DataSource1 = std::make_unique<platform::data::DataSource>(Table1.get());
    build_controls();
    SetCaption(kCaption);
    Panel1->SetCaption(kCaption);

    // 3. The item fields and the update writer (files UPDATES.PLU, PENDING.PLU, LOCK.PLU).
    SearchPLU = std::make_unique<bo::TTablePlu>(setup, context_.clock);
    PLUFields = std::make_unique<bo::TPLU_Tablefields>(Table1.get(), SearchPLU.get());
    TermHist = std::make_unique<bo::TTableTermHist>(setup, context_.clock);
    TermHist->SetIndexName("REC_ID");
    UpdateFields = std::make_unique<bo::TUpdatesTablefields>(TermHist.get(), TermHist.get(), setup,
                                                             context_.clock, context_.ui);
    UpdateFields->SetUpdateFileExt("PLU");
    PluStoreTable = std::make_unique<bo::TOrvantaTable>(setup, context_.clock);

    // 4. The set-up; every table lives in its data directory.
    shared::TestSetup(setup, context_.ui);
    // Read after TestSetup has worked on the same object. HeadOffice later decides whether the
    // zone list is filled, whether TERMHIST is opened and which way a saved change is sent on.
    HeadOffice = setup.SysHeadOffice;
    AutoEdit = setup.SysAutoEdit;
    for (platform::data::Table* t : {static_cast<platform::data::Table*>(Table1.get()),
                                     static_cast<platform::data::Table*>(SearchPLU.get()),
                                     static_cast<platform::data::Table*>(TermHist.get()),
                                     static_cast<platform::data::Table*>(PluStoreTable.get())})
        t->SetDatabaseName(setup.DataDir);

    // 5, 6. The store settings.
    PriceDecimals = 2;
    {
        const shared::TStoreTag store(setup.DataDir, "STORETAG.DAT");
        UpdateDirs = QuickPluUpdateDirs(store);
        UpdateFields->SetDirectories(UpdateDirs);
        PLUFields->LoadTaxInfo(&store);
        // These flags are kept for later: the discount and kit ones supply defaults in
        // Table1BeforePost, and updateho_plu decides whether write_update_records also writes the
        // record meant for head office.
        default_dept_discountable = store.readdefault_dept_discountable();
        updateho_plu = store.readupdateho_plu();
        support_kit_handling = store.readsupport_kit_handling();
        print_kit_default_default = store.readprint_kit_default_default();
        if (!store.readtwo_decimal_places_implied()) PriceDecimals = 3;
    }

    // 7. The allow-leading-zeros flag.
    AllowLeadingZeros = shared::TInventTag(setup.DataDir, "ApplTag.Dat").readallow_leading_zeroes();

    // 8. The look-up lists.
    std::vector<std::string> items;
    // The same vector serves all three boxes although it is moved from each time, because
    // FillLookupCombo clears it before filling.
    FillLookupCombo(items, "DEPT.DBF", "NAME", "CODE", "CODE");
    DBComboDEPT->SetItems(std::move(items));
    FillLookupCombo(items, "CATEGORY.DBF", "DESC", "CODE", "CODE");
    DBComboCATEGORY->SetItems(std::move(items));
    FillLookupCombo(items, "VENDOR.DBF", "NAME", "CODE", "CODE");
    DBComboVENDOR->SetItems(std::move(items));
    // The stores' tag STORE# is the index STORE_ of the table.
    FillLookupCombo(StoreList, "STORES.DBF", "", "STORE_", "STORE_");
    // Left empty outside head-office mode, where create_zone_rows is not called either.
    if (HeadOffice) FillLookupCombo(ZoneList, "TERRITRY.DBF", "", "COMPCODE", "COMPCODE");

    // 9 to 11. The item table and its search twin.
    SearchPLU->SetTableName("PLU.DBF");
    // This may only follow the last FillLookupCombo, since that method borrows SearchPLU and
    // leaves it pointing at another file and index.
    SearchPLU->SetIndexName("CODE");
    Table1->SetIndexName("CODE");
    open_or_rebuild(*Table1, "PLU");
    // Opened after Table1, because open_or_rebuild may first have to create the file that both of
    // them use.
    SearchPLU->Open();

    // 12. The store rows' table, when it can be had.
    PluStoreTable->SetTableName("PLUSTORE.DBF");
    // This table is optional. If it cannot be opened it stays closed, and create_store_rows takes
    // a closed table as the sign to do nothing.
    PluStoreTable->SetIndexName("CODE");
    try {
        bo::TableCreationContext creation{context_.clock, context_.ui, setup.current_dir()};
        if (bo::CheckTableAvailable(PluStoreTable.get(), false, setup.winprog, creation))
            PluStoreTable->Open();
    } catch (const std::exception&) {
        if (PluStoreTable->Active()) PluStoreTable->Close();
    }

    // 13. The change history of head-office mode.
    if (HeadOffice) open_or_rebuild(*TermHist, "TERMHIST");

    // 14, 15.
    SetupControls();
    // The table events are attached only now, with all tables open and all controls made, so none
    // of them runs during the set-up. That is also why the read-only state is set once by hand
    // below.
    Table1->AfterScroll = [this](DataSet&) { SetControlsReadOnly(!Editing()); };
    Table1->AfterEdit = [this](DataSet&) { SetControlsReadOnly(!Editing()); };
    Table1->AfterInsert = [this](DataSet&) {
        SetControlsReadOnly(!Editing());
        // A new record starts at its code. RunQuickPluEdit fills the code in itself and afterwards
        // moves the focus to the UPC/PLU box.
        SetActiveControl(DBEditCODE);
    };
    Table1->AfterCancel = [this](DataSet&) { Table1AfterCancel(); };
    Table1->BeforePost = [this](DataSet&) { Table1BeforePost(); };
    Table1->AfterPost = [this](DataSet&) { Table1AfterPost(); };
    SetControlsReadOnly(!Editing());
    SetActiveControl(DBEditCODE);
}

// Reads a whole table into items through the borrowed SearchPLU, which must not be in use for the
// item search at that time. Nothing is reported on failure: the caller gets an empty or shorter
// list.
void TFrmQUKPLU_man::FillLookupCombo(std::vector<std::string>& items, const std::string& table_file,
                                     const std::string& description_field, const std::string& key_field,
                                     const std::string& index) {
    items.clear();
    if (table_file.empty()) return;
    bo::TOrvantaTable& table = *SearchPLU;
    if (table.Active()) table.Close();
    table.SetTableName(table_file);
    table.SetIndexName(index);
    bo::TableCreationContext creation{context_.clock, context_.ui, context_.setup.current_dir()};
    try {
        // The second attempt, with the flag set to true, is made only if this one throws. If the
        // table is merely reported as unavailable, it stays closed and the list stays empty.
        if (bo::CheckTableAvailable(&table, false, context_.setup.winprog, creation)) table.Open();
    } catch (const std::exception&) {
        try {
            if (bo::CheckTableAvailable(&table, true, context_.setup.winprog, creation)) table.Open();
        } catch (const std::exception&) {
            // A look-up table that cannot be opened leaves its list empty.
        }
    }
    if (!table.Active()) return;
    try {
        Field& key = table.FieldByName(key_field);
        Field* description = description_field.empty() ? nullptr : &table.FieldByName(description_field);
        // The code comes first, so code 12 with the name Dairy gives "12 - Dairy". Without a
        // description field, as for stores and zones, the entry is the bare key "12", which
        // create_store_rows can read as a number.
        for (table.First(); !table.Eof(); table.Next())
            items.push_back(description ? key.Text() + " - " + description->Text() : key.Text());
    } catch (const std::exception&) {
        // A table that cannot be read to its end keeps the items read so far.
    }
    table.Close();
}

void TFrmQUKPLU_man::SetupControls() {
    struct Box {
        QWidget* box;
        QLabel* label;
        const char* caption;
    };
    for (const Box& b :
         {Box{DBEditCODE, LabelCODE, "Product Code"}, Box{DBEditDESC, LabelDESC, "Description"},
          Box{DBEditPLU_NUM, LabelPLU_NUM, "UPC/PLU#"}, Box{DBComboDEPT, LabelDEPT, "Department"},
          Box{DBComboCATEGORY, LabelCATEGORY, "Category"}, Box{DBComboVENDOR, LabelVENDOR, "Vendor"},
          Box{DBEditPRICE, LabelPRICE, "Price"}, Box{DBEditCOST, LabelCOST, "Cost"}})
        bo::SetupDBControlField(b.box, b.label, b.caption);
    // Comes after the loop, so that the combos take the description box's width as it stands once
    // its own set-up call has run.
    for (QWidget* combo : {DBComboDEPT, DBComboCATEGORY, DBComboVENDOR})
        combo->setMinimumWidth(DBEditDESC->width());
    attach_field_handlers();
}

// Needs Table1 to be open, since the handlers are hung on its fields. Get handlers turn the stored
// value into the shown text, set handlers turn typed text into the stored value, and change
// handlers enter the new value in ChangeList. A field the table lacks is passed over.
void TFrmQUKPLU_man::attach_field_handlers() {
    auto field = [this](const char* name) { return Table1->FindField(name); };
    if (Field* f = field("CODE"))
        f->OnSetText = [this](Field& fd, std::string_view text) { Table1CODESetText(fd, text); };
    for (auto [name, combo] : {std::pair{"DEPT", DBComboDEPT}, std::pair{"CATEGORY", DBComboCATEGORY},
                               std::pair{"VENDOR", DBComboVENDOR}}) {
        Field* f = field(name);
        if (!f) continue;
        // The box pointer is copied into the lambda, because the loop variable is gone by the time
        // the handler runs.
        f->OnGetText = [this, c = combo](Field& fd, std::string& text, bool) { LookupGetText(*c, fd, text); };
        f->OnSetText = [this, c = combo](Field& fd, std::string_view text) { LookupSetText(*c, fd, text); };
    }
    if (Field* f = field("PRICE"))
        f->OnGetText = [this](Field& fd, std::string& text, bool) { Table1PRICEGetText(fd, text); };
    if (Field* f = field("COST"))
        f->OnGetText = [this](Field& fd, std::string& text, bool) { Table1DOLLARGetText(fd, text); };
    // Only the fields named in this loop and the next enter ChangeList. An edit that touches none
    // of them is saved without an update record, as Table1AfterPost skips the writing when the
    // list is empty.
    for (const char* name : {"DESC", "PLU_NUM", "DEPT", "CATEGORY"})
        if (Field* f = field(name)) f->OnChange = [this](Field& fd) { Table1StdChange(fd); };
    for (const char* name : {"PRICE", "COST"})
        if (Field* f = field(name)) f->OnChange = [this](Field& fd) { Table1DollarChange(fd); };
}

// False also before the table exists and while it is closed, so callers need no check of their own
// before they save, cancel or set the boxes.
bool TFrmQUKPLU_man::Editing() const {
    if (!Table1 || !Table1->Active()) return false;
    const DataSetState state = Table1->State();
    return state == DataSetState::Edit || state == DataSetState::Insert;
}

// With AutoEdit the boxes are left as they are. Otherwise the code box opens only for a new
// record: while an existing item is edited, read_only is false and inserting is false, so the code
// stays locked and the other boxes open.
void TFrmQUKPLU_man::SetControlsReadOnly(bool read_only) {
    if (AutoEdit) return;
    auto apply = [](QWidget* box, bool ro) {
        if (auto* control = dynamic_cast<ui::DataControl*>(box)) control->SetReadOnly(ro);
        ui::set_color(*box, ro ? ui::button_face_color() : ui::window_color());
    };
    const bool inserting = Table1 && Table1->Active() && Table1->State() == DataSetState::Insert;
    apply(DBEditCODE, read_only || !inserting);
    for (QWidget* box : data_boxes())
        if (box != DBEditCODE) apply(box, read_only);
}

// ---- field text handlers ----

void TFrmQUKPLU_man::Table1CODESetText(Field& field, std::string_view text) {
    // SetAsString stores the normalized code; SetText would lead back into this handler.
    field.SetAsString(NormalizeTypedCode(text, AllowLeadingZeros));
    const std::string stored = field.AsString();
    Field* number = Table1->FindField("PLU_NUM");
    // A first code is copied into an empty UPC/PLU number, in its normalized form and not as
    // typed. A number already there is kept.
    if (number && number->AsString().empty() && !stored.empty()) number->SetText(stored);
}

void TFrmQUKPLU_man::LookupGetText(QuickPluLookupCombo& combo, Field& field, std::string& text) {
    text = LookupDisplayText(combo.Items, field.AsString());
}

void TFrmQUKPLU_man::LookupSetText(QuickPluLookupCombo& combo, Field& field, std::string_view text) {
    if (const auto code = LookupCodeFromText(combo.Items, text)) {
        // The null test stands apart, so that an empty code is still written to a null field. If
        // 12 is stored and the text again yields 12, nothing is set and no change is listed.
        if (field.IsNull() || field.AsString() != *code) field.SetAsString(*code); // no change, no entry
    } else
        combo.Refused = true; // silently: the field keeps its value
}

void TFrmQUKPLU_man::Table1PRICEGetText(Field& field, std::string& text) {
    // With PriceDecimals at 3 a price of 1.5 shows as 1.500, with 2 as 1.50. A null price shows as
    // an empty box, which keeps it apart from a price of zero.
    text = field.IsNull() ? std::string() : platform::format_c("%.*f", PriceDecimals, field.AsFloat());
}

void TFrmQUKPLU_man::Table1DOLLARGetText(Field& field, std::string& text) {
    // The cost has two decimals whatever PriceDecimals says.
    text = field.IsNull() ? std::string() : platform::format_c("%.2f", field.AsFloat());
}

void TFrmQUKPLU_man::Table1StdChange(Field& field) {
    bo::AddItemChange(upper_text(field.FieldName()), field.AsString(), ChangeList);
}

void TFrmQUKPLU_man::Table1DollarChange(Field& field) {
    // A null amount is passed on as nullopt and not as 0, so WholeCentsText can tell a cleared
    // field from a zero price.
    bo::AddItemChange(upper_text(field.FieldName()),
                      WholeCentsText(field.IsNull() ? std::nullopt : std::optional<double>(field.AsFloat())),
                      ChangeList);
}

// ---- saving ----

void TFrmQUKPLU_man::Table1BeforePost() {
    // Has to be noted before the post: once the record is stored, the table is no longer in the
    // insert state and Table1AfterPost could not tell a new item from an edited one.
    IsNewRecord = Table1->State() == DataSetState::Insert;
    refuse_silently_ = false;
    // Only a new record is checked, since an existing item would find its own code in the table.
    if (IsNewRecord) {
        const std::string code = Table1->FieldByName("CODE").AsString();
        if (code.empty()) {
            SetActiveControl(DBEditDESC);
            // With no items in the table at all, the missing code is refused without a message.
            // The throw waits until the department has been checked, so a missing department is
            // still reported.
            if (SearchPLU->RecordCount() == 0)
                refuse_silently_ = true;
            else
                throw platform::Error(" Code # is Invalid ");
        } else if (PLUFields->CODE_Exists(code)) {
            SetActiveControl(DBEditDESC);
            throw platform::Error(" Code # Already Exists ");
        }
    }
    Field* dept = Table1->FindField("DEPT");
    // Applies to new and edited items alike. The exception leaves Post before anything is stored,
    // and the focus has already been put on the box to fill in.
    if (!dept || dept->IsNull() || dept->AsString().empty()) {
        SetActiveControl(DBComboDEPT);
        throw platform::Error(" Department# is mandatory ");
    }
    if (refuse_silently_) throw SilentRefusal();

    DataSet& t = *Table1;
    // The defaults come after the last check, so a refused record is not altered by them.
    if (Field* type = t.FindField("TYPE"); type && type->IsNull()) type->SetAsInteger(0);
    // The meaning is turned round: items that are discountable by default get NON_DISC false.
    default_if_empty(t, "NON_DISC", !default_dept_discountable);
    for (const char* name : {"DISCABLE", "ENFORCED", "NOREMOTE", "UPDATE", "BOTDEP_PTS", "O_CASES"})
        default_if_empty(t, name, false);
    default_if_empty(t, "KITPRINT", print_kit_default_default && support_kit_handling);
}

// Head-office mode records the change in TERMHIST and stops there. Otherwise the registers' update
// line is written first, then, if updateho_plu is set, the receipts file. Failures are added to
// errors and not thrown, because the item itself is already saved.
void TFrmQUKPLU_man::write_update_records(bool is_new, std::vector<std::string>& errors) {
    const std::string code = Table1->FieldByName("CODE").AsString();
    const bo::TItemChangeList sorted = SortedChanges(ChangeList);
    const shared::FeedRecord record = bo::ItemChangeRecord(1, code, sorted);
    if (HeadOffice) {
        try {
            UpdateFields->PostUpdate("183,1", record, false, HeadOfficeChangeMark(sorted, is_new));
        } catch (const std::exception& e) {
            errors.push_back("The change of item " + code +
                             " could not be recorded in TERMHIST.DBF: " + e.what());
        }
        return;
    }
    try {
        UpdateFields->WriteUpdateLine(record);
    } catch (const shared::FeedLineError& e) {
        // Refused before anything was written: neither the registers nor head office get it.
        std::string text = e.what();
        if (!text.empty() && text.back() != '.') text += '.';
        errors.push_back(text + " Item " + code +
                         " is saved, but the registers and head office did not get this change.");
        return;
    } catch (const std::exception& e) {
        // Unlike a refused line, this failure does not end the method: the record for head office
        // is still tried below.
        errors.push_back(e.what());
    }
    if (!updateho_plu) return;
    const std::string receipts = UpdateFields->UpdateFilePath(shared::kReceiptsFileName);
    try {
        // Failure can arrive as a false result or as an exception; both end in a message naming
        // the item and the file.
        if (!UpdateFields->PostUpdate(receipts, record))
            errors.push_back("The change of item " + code + " could not be written to " + receipts + ".");
    } catch (const std::exception& e) {
        errors.push_back("The change of item " + code + " could not be written to " + receipts + ": " +
                         e.what());
    }
}

// Adds one row per entry of StoreList and leaves existing rows alone, so running it again adds no
// duplicates. Each store has its own error handling, so one failure does not keep the others from
// their rows.
void TFrmQUKPLU_man::create_store_rows(const std::string& code, std::vector<std::string>& errors) {
    if (!PluStoreTable->Active()) return;
    bo::TPLUStoreTablefields stores(PluStoreTable.get(), PluStoreTable.get());
    for (const std::string& entry : StoreList) {
        std::int32_t number = 0;
        try {
            // Throws for an entry that does not begin with a number or exceeds the range of int;
            // such an entry is skipped without a message.
            number = std::stoi(entry);
        } catch (const std::exception&) {
            continue; // not a store number
        }
        try {
            // The same table object serves for searching and for adding, so the search has to be
            // finished before Append starts a row.
            if (stores.CODE_Exists(code, number)) continue;
            PluStoreTable->Append();
            PluStoreTable->FieldByName("STORE_").SetAsInteger(number);
            PluStoreTable->FieldByName("CODE").SetAsString(code);
            PluStoreTable->Post();
        } catch (const std::exception& e) {
            try {
                // Drops the half-filled row, so that the next store does not begin with this one
                // still pending.
                PluStoreTable->Cancel();
            } catch (const std::exception&) {
                // Nothing left to cancel.
            }
            errors.push_back("The row of store " + entry + " for item " + code +
                             " could not be added to PLUSTORE.DBF: " + e.what());
        }
    }
}

// Works like create_store_rows, but opens its table only for the duration of the call. If the
// table cannot be had, the method returns without adding an error.
void TFrmQUKPLU_man::create_zone_rows(const std::string& code, std::vector<std::string>& errors) {
    bo::TOrvantaTable zones(context_.setup, context_.clock);
    zones.SetDatabaseName(context_.setup.DataDir);
    zones.SetTableName("PLUZONE.DBF");
    zones.SetIndexName("CODE");
    try {
        bo::TableCreationContext creation{context_.clock, context_.ui, context_.setup.current_dir()};
        if (!bo::CheckTableAvailable(&zones, false, context_.setup.winprog, creation)) return;
        zones.Open();
    } catch (const std::exception&) {
        return; // the zones are skipped
    }
    bo::TPLUZONETablefields fields(&zones, &zones);
    for (const std::string& zone : ZoneList) {
        try {
            if (fields.CODE_Exists(code, zone)) continue;
            zones.Append();
            zones.FieldByName("COMPCODE").SetAsString(zone);
            zones.FieldByName("CODE").SetAsString(code);
            // A new zone row starts out disabled.
            zones.FieldByName("ENABLED").SetAsBoolean(false);
            zones.Post();
        } catch (const std::exception& e) {
            try {
                zones.Cancel();
            } catch (const std::exception&) {
                // Nothing left to cancel.
            }
            errors.push_back("The row of zone " + zone + " for item " + code +
                             " could not be added to PLUZONE.DBF: " + e.what());
        }
    }
    zones.Close();
}

void TFrmQUKPLU_man::Table1AfterPost() {
    SetControlsReadOnly(!Editing());
    const bool is_new = IsNewRecord;
    // Every step runs, whatever an earlier one met; the errors are shown at the end.
    std::vector<std::string> errors;
    std::string code;
    try {
        code = Table1->FieldByName("CODE").AsString();
        if (!ChangeList.empty()) write_update_records(is_new, errors);
    } catch (const std::exception& e) {
        errors.push_back(e.what());
    }
    // Cleared whether or not the writing succeeded, so that the next edit does not send this
    // item's changes again.
    ChangeList.Clear();
    if (is_new) {
        create_store_rows(code, errors);
        if (HeadOffice) create_zone_rows(code, errors);
    }
    // Shown and not thrown: the record is stored by now, and Save goes on to report success.
    for (const std::string& error : errors)
        context_.ui.error("Error", error);
}

void TFrmQUKPLU_man::Table1AfterCancel() {
    SetControlsReadOnly(!Editing());
    ChangeList.Clear();
}

bool TFrmQUKPLU_man::Save() {
    // Nothing to save counts as success, so false means that a record is still waiting to be
    // corrected.
    if (!Editing()) return true;
    try {
        // Table1BeforePost and Table1AfterPost run inside this call; an exception from the first
        // keeps the record from being stored.
        Table1->Post();
        return true;
    } catch (const SilentRefusal&) {
        return false;
    } catch (const std::exception& e) {
        context_.ui.error("Error", e.what());
        return false;
    }
}

void TFrmQUKPLU_man::Cancel() {
    if (Editing()) Table1->Cancel();
}

// ---- buttons, keys, closing ----

void TFrmQUKPLU_man::BitBtn1Click() {
    // A refused save leaves the form open with the record still being edited.
    if (Editing() && !Save()) return;
    DialogResult = 1;
    SetModalResult(ui::ModalResult::OK);
    context_.ui.pump_events(0);
    // Handling the pending events may already have hidden the form or begun to end the
    // application, so both are checked before closing.
    if (!QCoreApplication::closingDown() && isVisible()) Close();
}

void TFrmQUKPLU_man::BitBtn2Click() {
    // Dropping the edit first means that FormClose finds nothing left to save.
    Cancel();
    DialogResult = 2;
    SetModalResult(ui::ModalResult::Cancel);
    context_.ui.pump_events(0);
    if (!QCoreApplication::closingDown() && isVisible()) Close();
}

// F2 and F3 save while a record is edited; otherwise only F3 acts, by starting an edit. Setting
// key to 0 marks it as used. The first Escape therefore cancels just the edit, and with no edit
// open the key is left for the Cancel button.
void TFrmQUKPLU_man::FormKeyDown(int& key, ui::ShiftState) {
    if (Editing()) {
        if (key == ui::vk::F2 || key == ui::vk::F3) {
            key = 0;
            Save();
        } else if (key == ui::vk::Escape) {
            key = 0;
            Cancel();
        }
    } else if (key == ui::vk::F3) {
        key = 0;
        Table1->Edit();
    }
}

void TFrmQUKPLU_man::CommonKeyPress(char& key) {
    if (key != '\r') return;
    key = 0;
    focusNextChild();
}

void TFrmQUKPLU_man::FormClose(ui::CloseAction& action) {
    // Closing without the Cancel button saves an open edit. If the table's first field is empty,
    // the edit is dropped instead; if the save is refused, the form stays open.
    if (!Editing()) return;
    if (Table1->Fields(0).AsString().empty())
        Cancel();
    else if (!Save())
        action = ui::CloseAction::None; // the user corrects the record first
}

TFrmQUKPLU_man::~TFrmQUKPLU_man() {
    // The boxes are child widgets and are destroyed only by the Qt base class, after the members
    // holding the tables and the data source. They are unbound first, so that none is left
    // pointing at a table already gone.
    ui::unbind_data_controls(*this);
    for (bo::TOrvantaTable* t :
         {static_cast<bo::TOrvantaTable*>(Table1.get()), static_cast<bo::TOrvantaTable*>(SearchPLU.get()),
          static_cast<bo::TOrvantaTable*>(TermHist.get()), PluStoreTable.get()}) {
        // A table is null when FormCreate did not get as far as making it.
        if (!t) continue;
        // CloseFormTable: no more events, no filter, closed.
        t->AfterScroll = nullptr;
        // Cleared before the table is closed, so that no event calls into a form that is being
        // destroyed.
        t->AfterEdit = t->AfterInsert = t->AfterCancel = t->BeforePost = t->AfterPost = nullptr;
        try {
            if (t->Filtered()) t->SetFiltered(false);
            if (t->Active()) t->Close();
        } catch (const std::exception&) {
            // Closing never stops the form from going.
        }
    }
}

// ---- the entry point ----

bool ShowQuickPluEdit(QuickPluContext& context, QWidget* owner, const std::string& code) {
    if (!owner || code.empty()) return false;
    // FormCreate overwrites this pointer with the new form. Putting the earlier value back
    // afterwards keeps it from pointing at a destroyed form and lets calls be nested.
    TFrmQUKPLU_man* const previous = context.FrmQUKPLU_man;
    const bool result =
        RunQuickPluEdit(context, code, [&] { return std::make_unique<TFrmQUKPLU_man>(context, owner); });
    context.FrmQUKPLU_man = previous;
    return result;
}

bool RunQuickPluEdit(QuickPluContext& context, const std::string& code,
                     const std::function<std::unique_ptr<TFrmQUKPLU_man>()>& make) {
    std::unique_ptr<TFrmQUKPLU_man> form;
    bool result = false;
    try {
        // Made inside the try block, so that a failed set-up is reported and gives false.
        form = make();
        bool appended = false;
        if (!form->Table1->FindRecordByCode(code)) {
            form->Table1->Append();
            // A code not found starts a new item that takes it for both code and number. It is
            // stored as given, without the normalizing that typed codes go through.
            form->Table1->FieldByName("CODE").SetAsString(code);
            form->Table1->FieldByName("PLU_NUM").SetAsString(code);
            appended = true;
        }
        form->SetActiveControl(form->DBEditPLU_NUM);
        form->ShowModal(context.ui);
        result = form->DialogResult == 1;
        // For a new item the button does not decide: the result is true if the table ends up on a
        // record with this code. An item saved with F2 counts even if the form is then left with
        // Cancel.
        if (appended && form->Table1->Active()) result = form->Table1->FieldByName("CODE").AsString() == code;
    } catch (const std::exception& e) {
        context.ui.error("Error", e.what());
        result = false;
    }
    // Destroys the form, closing its tables, before the caller continues.
    form.reset();
    return result;
}

} // namespace orderdesk
