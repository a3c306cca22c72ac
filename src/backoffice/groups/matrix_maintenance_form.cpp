// Style matrix maintenance (see matrix_maintenance_form.h).
#include "backoffice/groups/matrix_maintenance_form.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QVBoxLayout>

#include <algorithm>

#include "backoffice/language/lang_records.h"
#include "backoffice/language/language_code.h"
#include "platform/data/field.h"
#include "platform/data/table.h"
#include "platform/fs/files.h"
#include "platform/fs/paths.h"
#include "platform/text/strings.h"
#include "platform/ui/controls.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/db_navigator.h"
#include "platform/ui/keys.h"
#include "platform/ui/ui_service.h"
#include "shared/feed/update_files.h"
#include "shared/settings/setup_context.h"
#include "shared/settings/storetag.h"
#include "shared/tables/history_fields.h"
#include "shared/tables/orvanta_table.h"
#include "shared/tables/table_creation.h"
#include "shared/tables/tablefields_routines.h"
#include "shared/tables/updates_tablefields.h"

namespace bo {

namespace pd = platform::data;
namespace pu = platform::ui;

namespace {

// Edits a style matrix: a master record in Table1 plus up to three axes, each typed as colour,
// size, width or disabled and holding a list of codes. LoadAxes reads the axis types from
// Z3COMPDESC and the codes from Table2 into axes_, and from then on the grids, the pick list and
// the key handlers change only that memory. Posting Table1 turns the combos back into the type
// string and brings Table2 into line with axes_. One look-up table object serves all three code
// lists and is pointed at the right file before a search. Methods take axes as 1 to 3, while the
// arrays behind them are indexed 0 to 2.
bool called_from_menu = false;

// Indexes short_ and kShortDefaults, so the order has to match both. Colour, Size and Width must
// also stay next to each other: refill_type_combos loops from kColourText to kWidthText and the
// list menu's captions are taken as kColourText + i.
enum ShortText { kDisabledText, kColourText, kSizeText, kWidthText, kCodeText, kDescriptionText };
constexpr const char* kShortDefaults[] = {"Disabled", "Colour", "Size", "Width", "Code", "Description"};
// Indexed by zero-based axis, with the description field first and the code length field second.
// The third axis uses field names beginning with Z1, so they can't be built from kAxisLetter
// alone.
constexpr const char* kAxisFields[3][2] = {
    {"XCOMPDESC", "XCOMPLEN"}, {"YCOMPDESC", "YCOMPLEN"}, {"Z1COMPDESC", "Z1COMPLEN"}};
constexpr char kAxisLetter[3] = {'X', 'Y', 'Z'};

std::unique_ptr<TOrvantaTable> make_table(const MaintenanceEnv& env, const char* name, const char* index) {
    return MakeOrvantaTable(*env.setup, *env.clock, name, index);
}

// An empty combo selection has index -1 and gives an empty string, so callers can compare the
// result with the type names without checking the index themselves.
std::string combo_text(const pu::ComboBox& combo) {
    const int i = combo.ItemIndex();
    return i < 0 ? std::string() : combo.Items(i);
}

// A value that can't be read as a number counts as 0. For BASETYPE that means axis 0, which
// LoadAxes skips and rewrite_axis_rows deletes.
int whole_number(const pd::Field& field) {
    try {
        return static_cast<int>(field.AsInteger());
    } catch (const std::exception&) {
        return 0;
    }
}

} // namespace

// The flag is shared by the whole module and is read at the end of the constructor, so it has to
// be set before the form is created.
void TFrmMatrixman::SetCalledFromMenu(bool on) {
    called_from_menu = on;
}

// Builds the controls, then the tables, then the event handlers, and calls FormCreate last, when
// all of these exist.
TFrmMatrixman::TFrmMatrixman(const MaintenanceEnv& env, MatrixListTexts& list_texts, QWidget* parent)
    : MaintenanceForm(env, "FrmMatrixman", "Style Matrix Maintenance", parent), list_texts_(list_texts) {
    for (std::size_t i = 0; i < short_.size(); ++i)
        short_[i] = kShortDefaults[i];
    list_titles_ = {kColourListTitle, kSizeListTitle, kWidthListTitle};

    auto* layout = new QVBoxLayout(FieldsPanel);
    auto* header = new QGridLayout();
    layout->addLayout(header);
    auto add_edit = [&](const char* name, const char* field, const char* label, int row) {
        auto* edit = new pu::DBEdit(FieldsPanel, name);
        edit->SetDataSource(&DataSource1);
        edit->SetDataField(field);
        auto* caption = new QLabel(label, FieldsPanel);
        // Row 0 becomes Label1, row 1 Label2 and row 2 Label3. LoadLanguageTexts finds the
        // captions by these names when it translates them.
        caption->setObjectName(QStringLiteral("Label%1").arg(row + 1));
        header->addWidget(caption, row, 0);
        header->addWidget(edit, row, 1);
        AddEditControl(edit);
        return edit;
    };
    DBEdit1 = add_edit("DBEdit1", "CODE", "Matrix Code:", 0);
    DBEdit2 = add_edit("DBEdit2", "DESC", "Matrix Name:", 1);
    DBEdit3 = add_edit("DBEdit3", "BASELEN", "Base Code Length:", 2);
    SetCodeControl(DBEdit1, "CODE");
    // Axis rows are keyed by matrix code, so once a code has been entered the three lists are
    // rebuilt from whatever Table2 holds under it. A read-only code or a browsing form leaves them
    // alone.
    connect(DBEdit1, &QLineEdit::editingFinished, this, [this] {
        if (!DBEdit1->isReadOnly() && !Browsing()) LoadAxes();
    });

    auto* axes = new QHBoxLayout();
    layout->addLayout(axes, 1);
    const char* group_names[3] = {"GroupBox3", "GroupBox5", "GroupBox1"};
    const char* group_captions[3] = {"X-Axis", "Y-Axis", "Z-Axis"};
    const char* combo_names[3] = {"ComboBox_XAxis", "ComboBox_YAxis", "ComboBox_Zaxis"};
    const char* grid_names[3] = {"DrawGrid_X_Axis", "DrawGrid_Y_Axis", "DrawGrid_Z_Axis"};
    for (int a = 0; a < 3; ++a) {
        AxisControls& c = controls_[a];
        c.group = new QGroupBox(group_captions[a], FieldsPanel);
        c.group->setObjectName(group_names[a]);
        auto* box = new QGridLayout(c.group);
        c.type = new pu::ComboBox(c.group, combo_names[a]);
        c.description = new pu::DBEdit(
            c.group, std::string(kAxisLetter[a] == 'Z' ? "Z1" : std::string(1, kAxisLetter[a])) + "DescEdit");
        c.description->SetDataSource(&DataSource1);
        c.description->SetDataField(kAxisFields[a][0]);
        c.length = new pu::DBEdit(c.group, std::string(1, kAxisLetter[a]) + "LengthEdit");
        c.length->SetDataSource(&DataSource1);
        c.length->SetDataField(kAxisFields[a][1]);
        AddEditControl(c.description);
        AddEditControl(c.length);
        c.grid = new pu::DrawGrid(c.group, grid_names[a]);
        // The tag is the one-based axis number. The three grids share their handlers, and axis_of
        // reads this property to tell which axis an event belongs to.
        c.grid->setProperty("Tag", a + 1);
        c.grid->setColumnCount(2);
        c.grid->horizontalHeader()->setVisible(false);
        c.grid->verticalHeader()->setVisible(false);
        c.grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        // The same three object names are used in each axis group, so a search for one of them has
        // to start from the group and not from FieldsPanel.
        auto label = [&c](const char* text, const char* kind) {
            auto* l = new QLabel(text, c.group);
            l->setObjectName(QString::fromLatin1(kind));
            return l;
        };
        box->addWidget(label("Type", "TypeLabel"), 0, 0);
        box->addWidget(c.type, 0, 1);
        box->addWidget(label("Desc", "DescLabel"), 1, 0);
        box->addWidget(c.description, 1, 1);
        box->addWidget(label("Code Length", "LengthLabel"), 2, 0);
        box->addWidget(c.length, 2, 1);
        box->addWidget(c.grid, 3, 0, 1, 2);
        axes->addWidget(c.group);
        // The activated signal comes only from a choice by the user. The handler itself changes
        // combo selections, and those changes therefore don't call it again.
        connect(c.type, &QComboBox::activated, this, [this] { ComboBox_XAxisChange(); });
        pu::DrawGrid* grid = c.grid;
        grid->OnDrawCell = [this, grid](QPainter& painter, int col, int row, const QRect& rect,
                                        bool selected) {
            DrawGrid_X_AxisDrawCell(*grid, painter, col, row, rect, selected);
        };
        connect(grid, &QTableWidget::cellDoubleClicked, this,
                [this, grid] { DrawGrid_X_AxisDblClick(*grid); });
        grid->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(grid, &QWidget::customContextMenuRequested, this, [this, grid](const QPoint& at) {
            if (Browsing()) return;
            // One menu serves three grids. The axis is stored in each action's data just before
            // the menu opens, and the triggered handlers read it back from there.
            for (QAction* action : PopupMenu1->actions())
                action->setData(axis_of(*grid));
            PopupMenu1->popup(grid->mapToGlobal(at));
        });
    }
    GroupBox3 = controls_[0].group;
    GroupBox5 = controls_[1].group;
    GroupBox1 = controls_[2].group;
    ComboBox_XAxis = controls_[0].type;
    ComboBox_YAxis = controls_[1].type;
    ComboBox_Zaxis = controls_[2].type;
    DrawGrid_X_Axis = controls_[0].grid;
    DrawGrid_Y_Axis = controls_[1].grid;
    DrawGrid_Z_Axis = controls_[2].grid;

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName("PopupMenu1");
    // The handlers fetch their own action by position, 0 for Add and 1 for Delete, so an action
    // inserted before them would shift those indexes.
    connect(PopupMenu1->addAction("Add"), &QAction::triggered, this,
            [this] { Popup_Insert1Click(PopupMenu1->actions()[0]->data().toInt()); });
    connect(PopupMenu1->addAction("Delete"), &QAction::triggered, this,
            [this] { Popup_Delete1Click(PopupMenu1->actions()[1]->data().toInt()); });

    Panel8 = new pu::Panel(this, "Panel8");
    StringGrid1 = new pu::StringGrid(Panel8, "StringGrid1");
    StringGrid1->SetSize(2, 1);
    Panel8->layout()->addWidget(StringGrid1);
    Panel8->resize(320, 200);
    Panel8->setVisible(false);
    connect(StringGrid1, &QTableWidget::cellDoubleClicked, this, [this] { StringGrid1DblClick(); });
    // Leaving the pick list hides it.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        // When focus goes to another application, Qt reports a null new widget, and the list then
        // stays open. It closes only when focus moves to a widget of this application outside
        // Panel8.
        if (old == StringGrid1 && now && !Panel8->isAncestorOf(now)) HidePickList();
    });

    // Beside the matrix's code: the bottom panel's navigator leaves no room on a 1024 x 768 screen.
    Button1 = new pu::Button(FieldsPanel, "Button1", "List Maintenance");
    header->addWidget(Button1, 0, 2);
    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName("PopupMenu2");
    connect(PopupMenu2->addAction("Colour"), &QAction::triggered, this, [this] { OpenListMaintenance("C"); });
    connect(PopupMenu2->addAction("Size"), &QAction::triggered, this, [this] { OpenListMaintenance("S"); });
    connect(PopupMenu2->addAction("Width"), &QAction::triggered, this, [this] { OpenListMaintenance("W"); });
    connect(Button1, &QPushButton::clicked, this,
            [this] { PopupMenu2->popup(Button1->mapToGlobal(Button1->rect().topRight())); });

    table2_ = make_table(env, "MATRIX2.DBF", "CODE");
    lookup_ = make_table(env, "COLOUR.DBF", "CODE");
    Table2 = table2_.get();
    Matrix_Lookup = lookup_.get();
    // Has to come before the handlers are attached below, since they are set through Table1.
    AdoptTables(make_table(env, "MATRIX.DBF", "CODE"), make_table(env, "MATRIX.DBF", "CODE"),
                make_table(env, "TERMHIST.DBF", "REC_ID"));
    // The pick list takes the form's keys while it is shown.
    // The pick list takes the form's keys while it is shown; an axis grid sees its keys first.
    OnKeyDown = [this](int& key, pu::ShiftState shift) {
        // While the list is visible no key reaches FormKeyDown, even if the focus is elsewhere, so
        // form shortcuts can't act on the record behind it.
        if (Panel8->isVisible()) {
            if (QApplication::focusWidget() == StringGrid1) StringGrid1KeyDown(key);
            return;
        }
        if (auto* grid = qobject_cast<pu::DrawGrid*>(QApplication::focusWidget())) {
            DrawGrid_X_AxisKeyDown(*grid, key);
            // A key set to 0 has been dealt with by the grid. Others, such as the function keys,
            // go on to the form.
            if (key == 0) return;
        }
        FormKeyDown(key, shift);
    };
    OnKeyPress = [this](char& key) {
        if (Panel8->isVisible()) return;
        if (auto* grid = qobject_cast<pu::DrawGrid*>(QApplication::focusWidget())) {
            DrawGrid_X_AxisKeyPress(*grid, key);
            // A character typed in an axis grid ends here whether or not the grid accepted it.
            key = 0;
        }
    };
    Table1->BeforePost = [this](pd::DataSet&) { Table1BeforePost(); };
    Table1->AfterDelete = [this](pd::DataSet&) { Table1AfterDelete(); };
    // Combos may be changed only while inserting, so their state is worked out again on each
    // change of dataset state, after the base class has handled it.
    DataSource1.OnStateChange = [this](pd::DataSource&) {
        DataSource1StateChange();
        update_control_states();
    };
    FormCreate(called_from_menu);
}

// Qt deletes child widgets in the QWidget destructor, which runs after this class's members are
// gone. The data-bound edits are therefore detached first, while the tables still exist, and only
// then are the tables closed.
TFrmMatrixman::~TFrmMatrixman() {
    pu::unbind_data_controls(*this);
    if (table2_) table2_->Close();
    if (lookup_) lookup_->Close();
}

// Must run before LoadLanguageTexts, which uses recorder_, and before LoadAxes, which reads
// through matrix_ and matrix2_. Clearing the lists and refreshing the grids gives each grid its
// heading and its blank entry row.
void TFrmMatrixman::CreateFieldAccessors() {
    matrix_ = std::make_unique<TMatrix_Tablefields>(Table1, TempTable);
    matrix2_ = std::make_unique<TMatrix2_Tablefields>(Table2, Table2);
    lookup_fields_ = std::make_unique<TMatrixLookup_Tablefields>(Matrix_Lookup, Matrix_Lookup);
    updates_ =
        std::make_unique<TUpdatesTablefields>(UpdatesTable, UpdatesTable, *env_.setup, *env_.clock, ui());
    recorder_ =
        std::make_unique<MasterChangeRecorder>(*updates_, *env_.setup, ui(), master_change::kMatrix, false,
                                               [this](std::string_view line) { WriteDiagnosticLog(line); });
    for (int a = 1; a <= 3; ++a) {
        axes_[a - 1].clear();
        refresh_grid(a);
    }
}

void TFrmMatrixman::LoadLanguageTexts() {
    const shared::TStoreTag store(env_.setup->DataDir, "STORETAG.DAT");
    updateho_matrix_ = store.readupdateho_matrix();
    recorder_->SetStoreSetting(updateho_matrix_);
    TextAlreadyExists = kTextAlreadyExists;
    TextCodeInvalid = kTextCodeInvalid;
    TextDeleteRecord = kTextDeleteRecord;
    const TI_STXMANlangtype texts(*env_.setup, env_.setup->DataDir,
                                  lang_file_name("L_STXMAN", env_.setup->Lang_Ext));
    // The matrix code caption decides whether the language file is usable. If it is blank the
    // whole file is passed over and the built-in English texts stay, so the screen doesn't end up
    // half translated.
    if (texts.Valid() && !texts.text(stxman::kMatrixCode).empty()) {
        auto take = [&texts](std::string& target, std::size_t slot) {
            target = ConcatIfNotEmpty(texts.text(slot), target, "");
        };
        std::string title = "Style Matrix Maintenance";
        take(title, stxman::kTitle);
        SetWindowCaption(title);
        ApplyStandardTexts(texts);
        std::string button = "List Maintenance";
        take(button, stxman::kListMaintenance);
        Button1->setText(QString::fromStdString(button));
        const std::size_t short_slots[6] = {stxman::kDisabled, stxman::kColour, stxman::kSize,
                                            stxman::kWidth,    stxman::kCode,   stxman::kDescription};
        for (std::size_t i = 0; i < short_.size(); ++i) {
            take(short_[i], short_slots[i]);
            short_[i] = HoldShortText(short_[i]);
        }
        // The menu actions were added as Colour, Size, Width, the same order as the enum, so
        // action i takes text kColourText + i.
        for (int i = 0; i < 3; ++i)
            PopupMenu2->actions()[i]->setText(QString::fromStdString(short_[kColourText + i]));
        take(list_titles_[0], stxman::kColourListTitle);
        take(list_titles_[1], stxman::kSizeListTitle);
        take(list_titles_[2], stxman::kWidthListTitle);
        auto label = [&](const char* name, std::size_t slot) {
            if (auto* l = FieldsPanel->findChild<QLabel*>(name); l && !texts.text(slot).empty())
                l->setText(QString::fromStdString(texts.text(slot)));
        };
        label("Label1", stxman::kMatrixCode);
        label("Label2", stxman::kMatrixName);
        label("Label3", stxman::kBaseCodeLength);
        const std::size_t groups[3] = {stxman::kXAxis, stxman::kYAxis, stxman::kZAxis};
        for (int a = 0; a < 3; ++a) {
            if (const std::string caption = texts.text(groups[a]); !caption.empty())
                controls_[a].group->setTitle(QString::fromStdString(caption));
            for (auto [name, slot] : {std::pair{"TypeLabel", stxman::kType},
                                      {"DescLabel", stxman::kDescription},
                                      {"LengthLabel", stxman::kCodeLength}})
                if (auto* l = controls_[a].group->findChild<QLabel*>(name); l && !texts.text(slot).empty())
                    l->setText(QString::fromStdString(texts.text(slot)));
        }
    }
    // type_letter recognises a type by comparing the combo's text with short_. The items must
    // therefore be refilled after short_ changes, or a combo still showing the earlier wording
    // would be read as disabled.
    refill_type_combos(true);
    for (int a = 1; a <= 3; ++a)
        set_type(a, short_[kDisabledText]);
    // The list window opened from here shows the texts of the language too.
    TFrmMatrix_Listman::LoadLanguageTexts(list_texts_, *env_.setup, "");
}

// Gives the extra tables their directory, creates files that don't exist yet, opens the tables and
// limits the edits to their field widths. A failure of the second attempt to open Table2 is passed
// on to the caller.
void TFrmMatrixman::AfterTableOpened() {
    TableCreationContext context{*env_.clock, ui(), {}};
    const std::string& dir = env_.setup->DataDir;
    for (TOrvantaTable* t : {Table2, Matrix_Lookup})
        t->SetDatabaseName(dir);
    try {
        Table2->Open();
    } catch (const std::exception&) {
        CreateTableFromDef("MATRIX2", dir, env_.setup->winprog, context);
        Table2->Open();
    }
    // The file may be named in upper or lower case, which matters on a case-sensitive file system.
    // A list is created only when neither spelling is there, so existing codes aren't replaced by
    // an empty table.
    for (const char* list : {"COLOUR", "SIZE", "WIDTH"})
        if (!platform::fs::file_exists(platform::fs::join(dir, std::string(list) + ".DBF")) &&
            !platform::fs::file_exists(platform::fs::join(dir, platform::lower_text(list) + ".dbf")))
            CreateTableFromDef(list, dir, env_.setup->winprog, context);
    try {
        Matrix_Lookup->Open();
    } catch (const std::exception&) {
        // The look-up table's own failure is passed over: codes are then not found.
    }
    // Stops the user typing more than the field can hold. A field absent from the table is skipped
    // and its edit keeps its own limit.
    for (int a = 0; a < 3; ++a)
        if (pd::Field* f = Table1->FindField(kAxisFields[a][0]))
            controls_[a].description->setMaxLength(f->DisplayWidth());
    for (auto [edit, field] : {std::pair{DBEdit1, "CODE"}, {DBEdit2, "DESC"}})
        if (pd::Field* f = Table1->FindField(field)) edit->setMaxLength(f->DisplayWidth());
}

std::vector<MaintenanceIndexEntry> TFrmMatrixman::IndexEntries() const {
    return {{"CODE", "CODE", "CODE"}};
}

void TFrmMatrixman::FormCreated() {
    update_control_states();
}

void TFrmMatrixman::RecordShown() {
    LoadAxes();
    update_control_states();
}

// A new record with blank code and types gives three disabled axes with empty lists, which clears
// what the previous record left in the grids.
void TFrmMatrixman::Table1AfterInsert() {
    LoadAxes();
    update_control_states();
}

// Falls back to axis 1 when the tag is absent or out of range, so the result minus one can be used
// as an array index.
int TFrmMatrixman::axis_of(const pu::DrawGrid& grid) const {
    const int tag = grid.property("Tag").toInt();
    return tag >= 1 && tag <= 3 ? tag : 1;
}

// The type is known only by its displayed name, so the colour, size and width texts have to differ
// from each other in every language. Anything else, including no selection, counts as disabled and
// gives '0'.
char TFrmMatrixman::type_letter(int axis) const {
    const std::string shown = combo_text(*controls_[axis - 1].type);
    if (shown == short_[kColourText]) return 'C';
    if (shown == short_[kSizeText]) return 'S';
    if (shown == short_[kWidthText]) return 'W';
    return '0';
}

// Null means the axis is disabled and has no code list. Callers test for it before they point the
// look-up table at a file.
const char* TFrmMatrixman::list_file(int axis) const {
    switch (type_letter(axis)) {
    case 'C':
        return "COLOUR.DBF";
    case 'S':
        return "SIZE.DBF";
    case 'W':
        return "WIDTH.DBF";
    default:
        return nullptr;
    }
}

// A name that isn't among the items selects Disabled, so a type that has just been removed from a
// combo can't remain selected there.
void TFrmMatrixman::set_type(int axis, const std::string& name) {
    pu::ComboBox& combo = *controls_[axis - 1].type;
    int i = combo.IndexOf(name);
    if (i < 0) i = combo.IndexOf(short_[kDisabledText]);
    combo.SetItemIndex(i);
}

// Rebuilds the three combos and puts their selections back. Pass true when stored types are about
// to be set, because each name must then be present in each combo. Pass false after a user's
// choice, to keep a type from being picked twice.
void TFrmMatrixman::refill_type_combos(bool all_names) {
    // The selections are saved before the first Clear, since the filter for one combo needs the
    // choices of the other two as they were at the start.
    std::array<std::string, 3> shown;
    for (int a = 0; a < 3; ++a)
        shown[a] = combo_text(*controls_[a].type);
    for (int a = 0; a < 3; ++a) {
        pu::ComboBox& combo = *controls_[a].type;
        combo.Clear();
        combo.AddItem(short_[kDisabledText]);
        for (int t = kColourText; t <= kWidthText; ++t) {
            // Leaves out a type that another axis is using, but not the axis's own. With X on
            // Colour and Y on Size, X offers Disabled, Colour and Width, Y offers Disabled, Size
            // and Width, and Z offers Disabled and Width.
            const bool elsewhere =
                !all_names && ((a != 0 && shown[0] == short_[t]) || (a != 1 && shown[1] == short_[t]) ||
                               (a != 2 && shown[2] == short_[t]));
            if (!elsewhere) combo.AddItem(short_[t]);
        }
        set_type(a + 1, shown[a]);
    }
}

// Axes are filled in order, so disabling one disables those after it. X is tested first: if it is
// disabled Y becomes disabled, and the second test then sees that and disables Z as well.
void TFrmMatrixman::ComboBox_XAxisChange() {
    if (combo_text(*ComboBox_XAxis) == short_[kDisabledText]) set_type(2, short_[kDisabledText]);
    if (combo_text(*ComboBox_YAxis) == short_[kDisabledText]) set_type(3, short_[kDisabledText]);
    refill_type_combos(false);
}

// The type decides which list the codes belong to, so it can be chosen only for a new matrix. At
// other times the combos are disabled and painted in the button colour.
void TFrmMatrixman::update_control_states() {
    if (AutoEdit()) return;
    const bool inserting = Inserting();
    QPalette palette = ComboBox_XAxis->palette();
    palette.setColor(QPalette::Base,
                     QApplication::palette().color(inserting ? QPalette::Base : QPalette::Button));
    for (const AxisControls& c : controls_) {
        c.type->setEnabled(inserting);
        c.type->setPalette(palette);
    }
}

// Gives an empty text when the axis is disabled, the look-up table isn't open or the code isn't in
// the list. DESC is read from the row on which CODE_Exists leaves the table.
std::string TFrmMatrixman::lookup_description(int axis, const std::string& code) {
    const char* file = list_file(axis);
    if (!file || !Matrix_Lookup->Active()) return {};
    lookup_fields_->SetListTable(file);
    if (!lookup_fields_->CODE_Exists(code)) return {};
    return lookup_fields_->DESC().AsString();
}

// Replaces the combo types, the code lists and the grid contents with what is stored for the
// current record, so unsaved axis changes are lost. A call made while another is running returns
// at once because of loading_.
void TFrmMatrixman::LoadAxes() {
    if (loading_ || !Table1 || !Table1->Active()) return;
    loading_ = true;
    refill_type_combos(true);
    const std::string types = matrix_->Z3COMPDESC().AsString();
    auto name_of = [this](char c) {
        switch (c) {
        case 'C':
            return short_[kColourText];
        case 'S':
            return short_[kSizeText];
        case 'W':
            return short_[kWidthText];
        default:
            return short_[kDisabledText];
        }
    };
    // Position 0 of the string is X, 1 is Y and 2 is Z: "CS0" gives Colour, Size and Disabled. A
    // string shorter than three letters disables all the axes. This comes before the descriptions
    // are fetched, because lookup_description picks its file by type.
    for (int a = 3; a >= 1; --a)
        set_type(a, types.size() >= 3 ? name_of(types[a - 1]) : short_[kDisabledText]);
    for (auto& list : axes_)
        list.clear();
    const std::string code = matrix_->CODE().AsString();
    if (!code.empty() && Table2->Active()) {
        // The key is matrix code, BASETYPE, then component code. The bounds take in BASETYPE 0 to
        // 999 for this one matrix, with the highest sort value closing the last key part.
        Table2->SetRange({code, std::int64_t{0}, std::string()},
                         {code, std::int64_t{999}, Table2->HighSortValue()});
        for (Table2->First(); !Table2->Eof(); Table2->Next()) {
            // BASETYPE is the axis times 100 plus the zero-based position, so 203 is the fourth
            // code of Y and 203 / 100 gives 2. The position itself isn't read here: the index
            // already delivers the rows in order.
            const int axis = whole_number(matrix2_->BASETYPE()) / 100;
            const std::string item = matrix2_->COMPCODE().AsString();
            if (axis < 1 || axis > 3 || item.empty()) continue;
            axes_[axis - 1].push_back({item, {}});
        }
        Table2->CancelRange();
        for (int a = 1; a <= 3; ++a)
            for (AxisCode& entry : axes_[a - 1])
                entry.description = lookup_description(a, entry.code);
    }
    for (int a = 1; a <= 3; ++a)
        refresh_grid(a);
    loading_ = false;
}

// The grid has a heading row, one row per code and a blank entry row. With three codes that makes
// five rows, codes in rows 1 to 3 and the entry in row 4. Signals are blocked so that filling the
// cells isn't taken for editing.
void TFrmMatrixman::refresh_grid(int axis) {
    pu::DrawGrid& grid = *controls_[axis - 1].grid;
    const std::vector<AxisCode>& list = axes_[axis - 1];
    const QSignalBlocker block(grid);
    grid.setRowCount(static_cast<int>(list.size()) + 2);
    auto cell = [&grid](int row, int col, const std::string& text) {
        grid.setItem(row, col, new QTableWidgetItem(QString::fromStdString(text)));
    };
    cell(0, 0, short_[kCodeText]);
    cell(0, 1, short_[kDescriptionText]);
    for (std::size_t i = 0; i < list.size(); ++i) {
        cell(static_cast<int>(i) + 1, 0, list[i].code);
        cell(static_cast<int>(i) + 1, 1, list[i].description);
    }
    cell(static_cast<int>(list.size()) + 1, 0, pending_[axis - 1]);
    cell(static_cast<int>(list.size()) + 1, 1, {});
}

// Cell texts come straight from the lists and not from the grid's items. Row r shows list entry r
// - 1, and the row after the last code shows what has been typed so far.
std::string TFrmMatrixman::DrawGrid_X_AxisGetEditText(const pu::DrawGrid& grid, int col, int row) const {
    const int axis = axis_of(grid);
    const std::vector<AxisCode>& list = axes_[axis - 1];
    if (row == 0) return col == 0 ? short_[kCodeText] : short_[kDescriptionText];
    if (row >= 1 && row <= static_cast<int>(list.size()))
        return col == 0 ? list[row - 1].code : list[row - 1].description;
    return col == 0 ? pending_[axis - 1] : std::string();
}

void TFrmMatrixman::DrawGrid_X_AxisDrawCell(pu::DrawGrid& grid, QPainter& painter, int col, int row,
                                            const QRect& rect, bool selected) {
    const QPalette& colours = grid.palette();
    const bool fixed = row == 0;
    // The current cell is highlighted only in the grid that has the focus, so of the three grids
    // just one appears active.
    const bool focused = selected && grid.hasFocus();
    painter.fillRect(rect, focused ? colours.color(QPalette::Highlight)
                                   : colours.color(fixed ? QPalette::Button : QPalette::Base));
    painter.setPen(focused ? colours.color(QPalette::HighlightedText) : colours.color(QPalette::Text));
    painter.drawText(rect.adjusted(2, 2, 0, 0), Qt::AlignLeft | Qt::AlignTop,
                     QString::fromStdString(DrawGrid_X_AxisGetEditText(grid, col, row)));
    if (focused) {
        QStyleOptionFocusRect option;
        option.rect = rect;
        grid.style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, &grid);
    }
}

// Characters are accepted only in the first column of the entry row, while editing, and on an axis
// that has a type. Existing codes can't be overtyped: they are removed and added again.
void TFrmMatrixman::DrawGrid_X_AxisKeyPress(pu::DrawGrid& grid, char& key) {
    const int axis = axis_of(grid);
    const bool last_row_first_col = grid.currentColumn() == 0 && grid.currentRow() == grid.rowCount() - 1;
    if (Browsing() || !last_row_first_col || type_letter(axis) == '0') {
        key = 0;
        return;
    }
    if (key == '\b') {
        std::string text = pending_[axis - 1];
        if (!text.empty()) text.pop_back();
        DrawGrid_X_AxisSetEditText(grid, 0, grid.currentRow(), text);
    } else if (static_cast<unsigned char>(key) >= ' ') {
        DrawGrid_X_AxisSetEditText(grid, 0, grid.currentRow(), pending_[axis - 1] + key);
    }
}

// The typed text is kept as pending only for the code column of the entry row while editing. For
// other cells the pending text is dropped.
void TFrmMatrixman::DrawGrid_X_AxisSetEditText(pu::DrawGrid& grid, int col, int row,
                                               const std::string& text) {
    const int axis = axis_of(grid);
    pending_[axis - 1].clear();
    if (col == 0 && row == grid.rowCount() - 1 && !Browsing()) pending_[axis - 1] = text;
    if (QTableWidgetItem* item = grid.item(row, col)) {
        const QSignalBlocker block(grid);
        item->setText(QString::fromStdString(text));
    }
}

// Sets the key to 0 for Return, Insert and Delete so that the form doesn't act on them too. While
// browsing, the key is left untouched and the form handles it.
void TFrmMatrixman::DrawGrid_X_AxisKeyDown(pu::DrawGrid& grid, int& key) {
    if (Browsing()) return;
    const int axis = axis_of(grid);
    switch (key) {
    case pu::vk::Return:
        if (!pending_[axis - 1].empty()) AddAxisCode(axis, pending_[axis - 1]);
        break;
    case pu::vk::Insert:
        ShowPickList(axis);
        break;
    case pu::vk::Delete:
        RemoveAxisRow(axis);
        break;
    default:
        return;
    }
    key = 0;
}

void TFrmMatrixman::DrawGrid_X_AxisDblClick(pu::DrawGrid& grid) {
    if (!Browsing()) ShowPickList(axis_of(grid));
}

// An action whose data was never set yields axis 0, which the range check turns away before it is
// used as an index.
void TFrmMatrixman::Popup_Insert1Click(int axis) {
    if (!Browsing() && axis >= 1 && axis <= 3) ShowPickList(axis);
}

void TFrmMatrixman::Popup_Delete1Click(int axis) {
    if (!Browsing() && axis >= 1 && axis <= 3) RemoveAxisRow(axis);
}

// Adds one code to an axis in memory after checking for a duplicate, an enabled axis, free room
// and presence in the code list, in that order. If a check fails the pending text stays, so a
// typed code can be corrected.
void TFrmMatrixman::AddAxisCode(int axis, const std::string& code) {
    if (code.empty()) return;
    std::vector<AxisCode>& list = axes_[axis - 1];
    pu::DrawGrid& grid = *controls_[axis - 1].grid;
    // Duplicates are compared in upper case, so "red" is refused when "RED" is listed. The cursor
    // goes to the existing row before the message appears.
    const std::string wanted = platform::upper_text(code);
    for (std::size_t i = 0; i < list.size(); ++i)
        if (platform::upper_text(list[i].code) == wanted) {
            grid.setCurrentCell(static_cast<int>(i) + 1, 0);
            ui().error("Error", "Code Exists");
            return;
        }
    const char* file = list_file(axis);
    if (!file) return;
    // Positions share BASETYPE with the axis, which leaves room for 0 to 99. Position 100 of X
    // would be 1 * 100 + 100 = 200, the same value as the first code of Y.
    if (list.size() >= static_cast<std::size_t>(kMatrixAxisPositions)) {
        ui().error("Error", kMatrixAxisFull);
        return;
    }
    bool found = false;
    std::string description;
    if (Matrix_Lookup->Active()) {
        lookup_fields_->SetListTable(file);
        found = lookup_fields_->CODE_Exists(code);
        if (found) description = lookup_fields_->DESC().AsString();
    }
    if (!found) {
        ui().error("Error", "Invalid Code");
        return;
    }
    list.push_back({code, description});
    pending_[axis - 1].clear();
    refresh_grid(axis);
    // Moves to the new entry row, so codes can be typed one after another.
    grid.setCurrentCell(grid.rowCount() - 1, 0);
}

// Works on the grid's current row and ignores the heading and the entry row. Only the list in
// memory changes, and the stored row goes when the matrix is posted.
void TFrmMatrixman::RemoveAxisRow(int axis) {
    std::vector<AxisCode>& list = axes_[axis - 1];
    const int row = controls_[axis - 1].grid->currentRow();
    if (row < 1 || row > static_cast<int>(list.size())) return;
    list.erase(list.begin() + (row - 1));
    refresh_grid(axis);
}

// Fills the list with the codes of the axis's type and shows it near that axis. Nothing happens
// for a disabled axis. If there are no codes, one blank row is shown, and choosing it adds
// nothing.
void TFrmMatrixman::ShowPickList(int axis) {
    const char* file = list_file(axis);
    if (!file) return;
    StringGrid1->SetSize(2, 1);
    StringGrid1->SetCells(0, 0, {});
    StringGrid1->SetCells(1, 0, {});
    int rows = 0;
    if (Matrix_Lookup->Active()) {
        lookup_fields_->SetListTable(file);
        for (Matrix_Lookup->First(); !Matrix_Lookup->Eof(); Matrix_Lookup->Next()) {
            const std::string code = lookup_fields_->CODE().AsString();
            if (code.empty()) continue;
            StringGrid1->SetSize(2, rows + 1);
            StringGrid1->SetCells(0, rows, code);
            StringGrid1->SetCells(1, rows, lookup_fields_->DESC().AsString());
            ++rows;
        }
    }
    StringGrid1->SetSize(2, std::max(rows, 1));
    // At the group's left + 5 and top 240, moved inside the client area.
    int left = controls_[axis - 1].group->mapTo(this, QPoint(0, 0)).x() + 5;
    int top = 240;
    // Taking the minimum first and the maximum second keeps the left edge visible even when the
    // form is narrower than the panel. In a form 800 wide, a panel 320 wide starts at 480 at most.
    left = std::max(0, std::min(left, width() - Panel8->width()));
    top = std::max(0, std::min(top, height() - Panel8->height()));
    Panel8->move(left, top);
    // StringGrid1DblClick takes the axis from this tag when a code is chosen.
    Panel8->setProperty("Tag", axis);
    Panel8->setVisible(true);
    Panel8->raise();
    // Focus is given only after the panel is shown, as a hidden widget can't hold it. The rule
    // that closes the list also depends on this, because it reacts to StringGrid1 losing the
    // focus.
    StringGrid1->setFocus();
    if (rows > 0) StringGrid1->Select(0, 0);
}

void TFrmMatrixman::HidePickList() {
    Panel8->setVisible(false);
}

void TFrmMatrixman::StringGrid1KeyDown(int& key) {
    if (key == pu::vk::Return) {
        StringGrid1DblClick();
        key = 0;
    } else if (key == pu::vk::Escape) {
        HidePickList();
        key = 0;
    }
}

// Also called for Return. The axis and row are read before the list is hidden, and afterwards the
// focus goes back to the axis grid so that keyboard work can continue there.
void TFrmMatrixman::StringGrid1DblClick() {
    const int axis = Panel8->property("Tag").toInt();
    const int row = StringGrid1->Row();
    HidePickList();
    if (axis < 1 || axis > 3 || row < 0) return;
    AddAxisCode(axis, StringGrid1->Cells(0, row));
    controls_[axis - 1].grid->setFocus();
}

// Completes the master record before it is stored. Colour on X, Size on Y and a disabled Z become
// "CS0" in Z3COMPDESC, the string LoadAxes takes apart again.
void TFrmMatrixman::Table1BeforePost() {
    std::string types = "000";
    for (int a = 3; a >= 1; --a) {
        const char letter = type_letter(a);
        pd::Field& desc = Table1->FieldByName(kAxisFields[a - 1][0]);
        if (letter != '0') {
            types[a - 1] = letter;
            // A description left blank takes the type's displayed name. A disabled axis loses its
            // description and gets length 0.
            if (desc.AsString().empty()) desc.SetAsString(combo_text(*controls_[a - 1].type));
        } else {
            desc.SetAsString({});
            Table1->FieldByName(kAxisFields[a - 1][1]).SetAsInteger(0);
        }
    }
    matrix_->Z3COMPDESC().SetAsString(types);
    MaintenanceForm::Table1BeforePost();
    // Comes after the base class step, so an exception raised there leaves the axis rows in Table2
    // as they were.
    rewrite_axis_rows(matrix_->CODE().AsString());
}

// Brings the stored rows of one matrix into line with axes_ in two passes: surplus rows are
// deleted, then the remainder is walked in step with the lists. Unchanged rows aren't written. The
// range reaches 9999, beyond what LoadAxes reads, so that stray higher values are removed too.
void TFrmMatrixman::rewrite_axis_rows(const std::string& code) {
    if (code.empty() || !Table2->Active()) return;
    Table2->SetRange({code, std::int64_t{0}, std::string()},
                     {code, std::int64_t{9999}, Table2->HighSortValue()});
    // Rows outside the axes, or past the end of their axis's list, go.
    Table2->First();
    while (!Table2->Eof()) {
        const int basetype = whole_number(matrix2_->BASETYPE());
        const int axis = basetype / 100;
        // With three codes on X, 100 to 102 stay and 103 goes. The axis is tested first, so axes_
        // is never indexed out of range. After a Delete the following row becomes current, which
        // is why only the other branch calls Next.
        if (axis <= 0 || axis >= 4 || basetype % 100 >= static_cast<int>(axes_[axis - 1].size()))
            Table2->Delete();
        else
            Table2->Next();
    }
    // Then each position is replaced in place or appended.
    Table2->First();
    for (int a = 1; a <= 3; ++a) {
        const std::vector<AxisCode>& list = axes_[a - 1];
        for (std::size_t i = 0; i < list.size(); ++i) {
            const int basetype = a * 100 + static_cast<int>(i);
            // Table rows and list positions both rise by BASETYPE, so one comparison shows whether
            // a position already has its row. If 100 and 102 are stored and three codes are
            // listed, 101 is appended and the walk goes on at 102.
            if (!Table2->Eof() && matrix2_->CODE().AsString() == code &&
                whole_number(matrix2_->BASETYPE()) == basetype) {
                if (matrix2_->COMPCODE().AsString() != list[i].code) {
                    Table2->Edit();
                    matrix2_->COMPCODE().SetAsString(list[i].code);
                    Table2->Post();
                    // The changed key moves the row within the index; look it up again.
                    Table2->FindKey({code, std::int64_t{basetype}, list[i].code});
                }
                Table2->Next();
            } else {
                Table2->Append();
                matrix2_->CODE().SetAsString(code);
                matrix2_->BASETYPE().SetAsInteger(basetype);
                matrix2_->COMPCODE().SetAsString(list[i].code);
                Table2->Post();
                Table2->Next();
            }
        }
    }
    Table2->CancelRange();
}

// Each Delete brings up the next row of the range, so the loop needs no Next and ends when the
// range is empty. A blank code is ignored.
void TFrmMatrixman::delete_axis_rows(const std::string& code) {
    if (code.empty() || !Table2->Active()) return;
    Table2->SetRange({code, std::int64_t{0}, std::string()},
                     {code, std::int64_t{9999}, Table2->HighSortValue()});
    Table2->First();
    while (!Table2->Eof())
        Table2->Delete();
    Table2->CancelRange();
}

// Collects what will be sent about this change while the fields still hold the record.
// WriteChangeRecord sends it and DropChangeRecord discards it.
void TFrmMatrixman::NoteChangeRecord(bool deleting) {
    const std::string code = matrix_->CODE().AsString();
    axis_lines_.clear();
    if (deleting) {
        // The code is kept because Table1AfterDelete needs it at a point when the record is no
        // longer there to be read.
        deleted_code_ = code;
        return recorder_->NoteDelete(code);
    }
    using U = TUpdatesTablefields;
    recorder_->NotePost(code, [this](shared::FeedRecord& record) {
        U::AddChangedValue(record, "BASELEN", "1", 'd', matrix_->BASELEN().AsString());
        U::AddChangedValue(record, "XCOMPLEN", "4", 'd', matrix_->XCOMPLEN().AsString());
        U::AddChangedValue(record, "XCOMPDESC", "5", 's', matrix_->XCOMPDESC().AsString());
        U::AddChangedValue(record, "YCOMPLEN", "6", 'd', matrix_->YCOMPLEN().AsString());
        U::AddChangedValue(record, "YCOMPDESC", "7", 's', matrix_->YCOMPDESC().AsString());
        U::AddChangedValue(record, "Z1COMPLEN", "8", 'd', matrix_->Z1COMPLEN().AsString());
        U::AddChangedValue(record, "Z1COMPDESC", "9", 's', matrix_->Z1COMPDESC().AsString());
        U::AddChangedValue(record, "Z3COMPDESC", "A", 's', matrix_->Z3COMPDESC().AsString());
        U::AddChangedValue(record, "DESC", "3", 's', matrix_->DESC().AsString());
    });
    if (!recorder_->Pending() || env_.setup->SysHeadOffice) return;
    // An axis with codes gets one record holding all of them, each tagged with the axis letter and
    // its position from 1. Codes RED and BLUE on X are tagged "X1:" and "X2:".
    for (int a = 0; a < 3; ++a) {
        if (axes_[a].empty()) continue;
        shared::FeedRecord line = recorder_->LineRecord(code, {});
        for (std::size_t i = 0; i < axes_[a].size(); ++i)
            U::AddChangedValue(line, "COMPCODE", std::string(1, kAxisLetter[a]) + std::to_string(i + 1) + ":",
                               's', axes_[a][i].code);
        (void)shared::encode_update_line(line);
        axis_lines_.push_back(std::move(line));
    }
}

// The master change goes out before the axis lines that belong to it. The lines are then cleared
// so that a later write can't send them again.
void TFrmMatrixman::WriteChangeRecord() {
    recorder_->Write();
    for (const shared::FeedRecord& line : axis_lines_)
        updates_->PostUpdate(updates_->UpdateFilePath(shared::kPluUpdateFileName), line);
    axis_lines_.clear();
}

// Forgetting the code as well means that an abandoned delete can't cause axis rows to be removed
// later.
void TFrmMatrixman::DropChangeRecord() {
    recorder_->Drop();
    axis_lines_.clear();
    deleted_code_.clear();
}

// Relies on NoteChangeRecord having stored the code before the delete. If it is blank,
// delete_axis_rows leaves Table2 alone.
void TFrmMatrixman::Table1AfterDelete() {
    MaintenanceForm::Table1AfterDelete();
    // The matrix's axis rows go with it, so a later matrix of this code starts empty.
    delete_axis_rows(deleted_code_);
    deleted_code_.clear();
}

// Takes "C" for colour and "S" for size, and treats any other value as width. The table and index
// names are put into the shared list_texts_ before the window is built from it, and the window
// exists only while it is shown.
void TFrmMatrixman::OpenListMaintenance(const std::string& kind) {
    const char* table = kind == "C" ? "COLOUR" : kind == "S" ? "SIZE" : "WIDTH";
    const std::string& title = list_titles_[kind == "C" ? 0 : kind == "S" ? 1 : 2];
    list_texts_.TableName = table;
    list_texts_.IndexName = "CODE";
    TFrmMatrix_Listman list(env_, list_texts_, this);
    list.SetCaption(title);
    list.Panel1->SetCaption(title);
    list.ShowModal(ui());
}

} // namespace bo
