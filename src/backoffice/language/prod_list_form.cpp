// The product list picker: its layout, opening PLU.DBF and filling the index chooser, the
// columns of I_PLUMN.INI, the relabelling from I_PLUMAN.<language>, the money and vendor
// cost display, the incremental search, the look-ups and the hand-back of selected codes.
//
// I_PLUMN.INI (data directory), section "i_PLUMN":
//   ProdListCount  number of column entries (missing or not a number: 0)
//   ProdList<n>    n from 1: fields split at byte 0xBA when present, else at ","; field 1 the
//                  column name, field 2 the width in characters (missing or not a number:
//                  10; negative: left-aligned, positive: right-aligned)
//   INDEXNAME      the index chosen when the form opens; written in upper case on closing
//                  when another index is active
#include "backoffice/language/prod_list_form.h"

#include <QApplication>
#include <QEvent>
#include <QFont>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>
#include <span>

#include "backoffice/language/lang_records.h"
#include "backoffice/language/language_code.h"
#include "backoffice/language/scanner_input.h"
#include "platform/core/error.h"
#include "platform/data/data_source.h"
#include "platform/data/table.h"
#include "platform/fs/files.h"
#include "platform/text/format.h"
#include "platform/text/strings.h"
#include "platform/time/clock.h"
#include "platform/time/short_date.h"
#include "platform/ui/controls.h"
#include "platform/ui/db_grid.h"
#include "shared/settings/setup_context.h"
#include "shared/settings/sys_file.h"
#include "shared/settings/sys_text.h"
#include "shared/tables/item_fields.h"
#include "shared/tables/rounding.h"

namespace bo {

using platform::data::Field;
using platform::data::FieldType;

// Constructor and destructor are defined here, where TI_PLUMANlangtype is a complete type;
// destroying the owned record needs that.
ProdListLanguage::ProdListLanguage() = default;
ProdListLanguage::~ProdListLanguage() = default;

// Pairs a chooser line with the table field its index sorts by. The combo box keeps the real index
// name as the item's own text, while shown_text supplies the field's label, so code that switches
// the index reads Items(i) and never this text.
class ProdListIndexEntry : public platform::ui::ItemObject {
public:
    // The field pointer is borrowed from the table, so an entry is useful only as long as that
    // field exists; OpenTable rebuilds the entries for this reason among others.
    ProdListIndexEntry(std::string display_name, Field* field) : entry(std::move(display_name), field) {}
    std::string shown_text() const override { return entry.IndexName; }
    TActiveIndObj entry; // the display name in IndexName, and the field
};

namespace {

constexpr const char* kSettingsFile = "I_PLUMN.INI";
constexpr const char* kSettingsSection = "i_PLUMN";

// Field labels of the item-maintenance record: column, offset, length.
struct LabelSlot {
    // Compared through same_name or FindField, so it names a table column and not a caption.
    const char* field;
    std::size_t offset;
    // The widest the text can be, counted in bytes from offset; record_text cuts there, so a full
    // slot cannot run on into the next one.
    std::size_t length;
};
// Several columns may share one slot: COST and COST1 to COST3 all read offset 57, and the three
// VENDCODE columns all read 1141. A column the table lacks is skipped when labels are applied, so
// the list may name more columns than a given PLU.DBF has.
constexpr LabelSlot kLabelSlots[] = {
    {"CODE", 31, 13},        {"DEPT", 44, 13},         {"COST", 57, 13},         {"COST1", 57, 13},
    {"COST2", 57, 13},       {"COST3", 57, 13},        {"OH_QTY", 70, 13},       {"PLU_NUM", 83, 9},
    {"DESC", 92, 9},         {"TYPE", 101, 16},        {"TAGALONG", 117, 16},    {"PRICE", 159, 16},
    {"GROUP", 201, 16},      {"BASE_QTY", 243, 16},    {"BASE_PRICE", 259, 16},  {"UNIT_PRICE", 275, 16},
    {"DISCABLE", 921, 16},   {"A_PRICE", 937, 16},     {"B_PRICE", 953, 16},     {"C_PRICE", 969, 16},
    {"ENFORCED", 1011, 16},  {"TARE_TYPE", 1027, 16},  {"TARE_TABLE", 1043, 16}, {"ALLOC_QTY", 1059, 13},
    {"NON_DISC", 1072, 17},  {"TAX_CODE", 1089, 13},   {"CATEGORY", 1102, 13},   {"VENDCODE1", 1141, 16},
    {"VENDCODE2", 1141, 16}, {"VENDCODE3", 1141, 16},  {"REORD_LVL", 1157, 16},  {"REORD_QTY", 1173, 26},
    {"D_PRICE", 1199, 16},   {"E_PRICE", 1215, 16},    {"F_PRICE", 1231, 16},    {"G_PRICE", 1247, 16},
    {"H_PRICE", 1263, 16},   {"I_PRICE", 1279, 16},    {"J_PRICE", 1295, 16},    {"SUB_DEPT", 1352, 16},
    {"FAMILY", 1368, 16},    {"STYLE_", 1384, 16},     {"BOTTLE_DEP", 1400, 16}, {"BOTDEP_PTS", 1416, 16},
    {"ITEM_PTS", 1432, 16},  {"CASE_DESC", 1477, 16},  {"FREIGHT", 1493, 16},    {"SIZE", 1509, 16},
    {"O_UNITS", 1525, 16},   {"O_COST", 1541, 16},     {"O_CASES", 1557, 16},    {"VENDOR", 1573, 16},
    {"VENDOR_2", 1589, 16},  {"VENDOR_3", 1605, 16},   {"AVG_COST", 1650, 16},   {"GMP", 1705, 16},
    {"COST__TAX", 1737, 16}, {"COST__BTTL", 1753, 16}, {"SERIAL_", 1798, 16},    {"INV_TYPE", 1814, 16},
    {"STATUS", 1830, 16},    {"O_FREIGHT", 1990, 26},  {"LANDEDCOST", 2042, 26}, {"ALT_COST", 2068, 16},
    {"CALC_TYPE", 2116, 21}, {"LABELTYPE", 2158, 21},  {"IMAGE", 2253, 16},      {"LP_DATE", 2285, 21},
    {"LS_DATE", 2306, 21},   {"POINTVAL", 2375, 16},   {"KITPRINT", 2391, 21},   {"BIN_", 2518, 16},
    {"KIT_", 2534, 16},      {"UOM_CONV", 2688, 21},   {"PRICE100", 3018, 17},   {"QTY_REQ", 3265, 21},
    {"DESC2", 3357, 26},     {"PLU_DESC", 3541, 26},   {"COMMENTS", 3567, 16},
};
// Only when the table has PLU_NUM2.
constexpr LabelSlot kAltNumberSlots[] = {
    {"PLU_NUM2", 2725, 16}, {"PLU_NUM3", 2741, 16}, {"PLU_NUM4", 2757, 16}, {"PLU_NUM5", 2773, 16}};

// Columns shown with two decimals, blank when null or zero. COST is left out on purpose of the
// shared handler, because its text depends on the vendor being looked up and comes from cost_text.
constexpr const char* kMoneyFields[] = {
    "PRICE",   "AVG_COST",  "BASE_PRICE", "UNIT_PRICE", "A_PRICE", "B_PRICE", "C_PRICE",    "D_PRICE",
    "E_PRICE", "F_PRICE",   "G_PRICE",    "H_PRICE",    "I_PRICE", "J_PRICE", "BOTTLE_DEP", "O_COST",
    "FREIGHT", "O_FREIGHT", "LANDEDCOST", "ALT_COST",   "COST1",   "COST2",   "COST3"};

// Compares names without regard to case. Blanks count, so callers trim first where the text may
// carry them.
bool same_name(std::string_view a, std::string_view b) {
    return platform::upper_text(a) == platform::upper_text(b);
}

std::string two_decimals(double value) {
    return platform::format_c("%.2f", value);
}

// A zero-terminated text of at most `length` bytes at `offset` of the record.
std::string record_text(const TI_PLUMANlangtype& record, std::size_t offset, std::size_t length) {
    // Narrows the image to the end of the slot before reading. For CODE, offset 31 and length 13
    // leave the first 44 bytes, so the text ends at a zero or at byte 43. The file's real size and
    // the member length cap the view as well, which keeps a short file from being read past its
    // end.
    std::span<const std::uint8_t> image = record.image();
    image = image.first(std::min(image.size(), std::min(record.member().length, offset + length)));
    return lang_text_at(image, offset);
}

// The hourglass while it lives (or until restored).
class WaitCursor {
public:
    // Qt keeps override cursors on a stack, so each set must be matched by exactly one restore.
    // The on_ flag sees to that when restore is called early and the destructor follows.
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { restore(); }
    void restore() {
        if (on_) QApplication::restoreOverrideCursor();
        on_ = false;
    }

private:
    bool on_ = true;
};

// Runs a function when it goes out of scope.
template <class F> class ScopeExit {
public:
    // The function runs on every way out of the scope, early returns and exceptions included. It
    // is called from a destructor, so an exception escaping from it would end the program. Copying
    // is deleted so that the work is done once.
    explicit ScopeExit(F f) : f_(std::move(f)) {}
    ~ScopeExit() { f_(); }
    ScopeExit(const ScopeExit&) = delete;
    ScopeExit& operator=(const ScopeExit&) = delete;

private:
    F f_;
};

} // namespace

// Looks a label up by column name without needing an open table. The first matching slot decides;
// an unknown column gives an empty text, as does a slot that is empty in the file, so the caller
// must have its own caption ready.
std::string ItemFieldLabelText(const TI_PLUMANlangtype& record, std::string_view field) {
    for (const auto& slots :
         {std::span<const LabelSlot>(kLabelSlots), std::span<const LabelSlot>(kAltNumberSlots)})
        for (const LabelSlot& slot : slots)
            if (same_name(slot.field, field)) return record_text(record, slot.offset, slot.length);
    return {};
}

// Finds the first column an index sorts by. "DEPT+CODE" is cut at the plus and gives DEPT.
// "STR(PLU_NUM,10)+CODE" first becomes "STR(PLU_NUM(10(;CODE", then "STR(PLU_NUM(10(", and the
// piece between the first two brackets is PLU_NUM. One level of function call is unwrapped; with
// "UPPER(TRIM(DESC))" the result is TRIM, which then has to match a column to be of use.
std::string index_expression_field(const std::string& expression) {
    std::string s = expression;
    for (char& c : s) {
        if (c == '+') c = ';';
        if (c == ',' || c == ')') c = '(';
    }
    // When there is no semicolon, find returns npos and substr keeps the whole text, so a plain
    // column name passes through unchanged.
    s = s.substr(0, s.find(';'));
    if (const auto open = s.find('('); open != std::string::npos) {
        s = s.substr(open + 1);
        s = s.substr(0, s.find('('));
    }
    return platform::trim(s);
}

// Builds the complete, open list. The other constructor stops after the widgets, so code that uses
// it has to call create_list itself before the table has a directory, columns or an index.
TFormProdList::TFormProdList(const ProdListEnv& env, Variant variant, QWidget* parent)
    : TFormProdList(env, variant,
                    variant == Variant::BackOffice ? Behaviour{true, false, false, false, false}
                                                   : Behaviour{},
                    parent) {
    create_list();
}

TFormProdList::TFormProdList(const ProdListEnv& env, Variant variant, const Behaviour& behaviour,
                             QWidget* parent)
    : Form(parent, "FormProdList"), env_(env), variant_(variant), behaviour_(behaviour) {
    // Checked before any widget is made: the set-up supplies the data directory and the UI service
    // runs the modal look-ups. The language and scanner pointers may be null and are tested where
    // they are used.
    if (!env_.setup || !env_.ui)
        throw platform::Error("The product list needs the set-up and the UI service");
    build_form();
}

// Makes the widgets, the closed table and the wiring between them, but touches no file. The
// language texts and the data directory come later, in create_list.
void TFormProdList::build_form() {
    using platform::ui::Button;
    SetCaption("Product List");
    KeyPreview = true;
    resize(640, 400);

    Panel1 = new platform::ui::Panel(this, "Panel1");
    Panel1->setFixedHeight(73);
    LabelTitle = new QLabel(QStringLiteral("Product List"), Panel1);
    LabelTitle->setObjectName("LabelTitle");
    LabelTitle->setAlignment(Qt::AlignCenter);
    QFont title_font = LabelTitle->font();
    title_font.setBold(true);
    title_font.setPointSize(16);
    LabelTitle->setFont(title_font);
    BitBtnOk = new Button(Panel1, "BitBtnOk", "Ok");
    BitBtnOk->setDefault(true);
    BitBtnCancel = new Button(Panel1, "BitBtnCancel", "Cancel");
    BitBtnCancel->Cancel = true;

    PanelSearch = new platform::ui::Panel(Panel1, "PanelSearch");
    LabelSearch = new QLabel(QStringLiteral("Active Search"), PanelSearch);
    LabelSearch->setObjectName("LabelSearch");
    EditSearch = new platform::ui::Edit(PanelSearch, "EditSearch");
    LabelIndex = new QLabel(QStringLiteral("Active index"), PanelSearch);
    LabelIndex->setObjectName("LabelIndex");
    ComboBoxIndex = new platform::ui::ComboBox(PanelSearch, "ComboBoxIndex");
    QHBoxLayout* search_layout = PanelSearch->RowLayout();
    auto* search_column = new QVBoxLayout;
    search_column->addWidget(LabelSearch);
    search_column->addWidget(EditSearch);
    auto* index_column = new QVBoxLayout;
    index_column->addWidget(LabelIndex);
    index_column->addWidget(ComboBoxIndex);
    search_layout->addLayout(search_column);
    search_layout->addLayout(index_column);

    QHBoxLayout* top = Panel1->RowLayout();
    top->addWidget(PanelSearch);
    top->addWidget(LabelTitle, 1);
    top->addWidget(BitBtnOk);
    top->addWidget(BitBtnCancel);

    // The form owns the table and the data source through table_ and source_; TablePLU and
    // DataSourcePLU are plain pointers to the same objects. The widgets are owned by their Qt
    // parents instead.
    table_ = std::make_unique<platform::data::Table>();
    TablePLU = table_.get();
    TablePLU->SetName("TablePLU");
    TablePLU->SetTableName("PLU");
    TablePLU->SetIndexName("CODE");
    source_ = std::make_unique<platform::data::DataSource>(TablePLU);
    DataSourcePLU = source_.get();

    DBGrid1 = new platform::ui::DBGrid(this, "DBGrid1");
    DBGrid1->SetReadOnly(true);
    DBGrid1->SetMultiSelect(true);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->SetDataSource(DataSourcePLU);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Panel1);
    layout->addWidget(DBGrid1, 1);

    connect(BitBtnOk, &QPushButton::clicked, this, [this] { BitBtnOkClick(); });
    connect(BitBtnCancel, &QPushButton::clicked, this, [this] { BitBtnCancelClick(); });
    // Qt sends activated for the user's choice and not when code sets the current item, so
    // select_chooser_entry alone does not switch the table's index; apply_index_choice must follow
    // where that is wanted.
    connect(ComboBoxIndex, qOverload<int>(&QComboBox::activated), this,
            [this](int) { ComboBoxIndexChange(); });
    // textChanged also comes when code sets or clears the text. Code that must not start a search
    // therefore raises updating_ around the change, while positioned_look_up leaves it down to
    // search with the given text.
    connect(EditSearch, &QLineEdit::textChanged, this, [this](const QString&) { EditSearchChange(); });
    connect(DBGrid1, &QTableWidget::cellDoubleClicked, this, [this](int, int) { BitBtnOkClick(); });
    DataSourcePLU->OnDataChange = [this](platform::data::DataSource&, Field*) { DataSourcePLUDataChange(); };
    OnClose = [this](platform::ui::CloseAction&) { FormClose(); };
}

// The order matters. The language record must be loaded before OpenTable, which puts its labels on
// the fields, and BuildColumns needs the opened fields and the filled chooser.
void TFormProdList::create_list() {
    TablePLU->SetDatabaseName(env_.setup->DataDir);
    PLUfields = std::make_unique<TPLU_Tablefields>(TablePLU, TablePLU);
    apply_language();
    OpenTable();
    if (env_.scanner && env_.scanner->Enabled()) env_.scanner->AttachEdit(EditSearch);
    BuildColumns(true);
}

TFormProdList::~TFormProdList() {
    // The callbacks capture this form, so they are taken off before anything below can move or
    // close the table and call back into a half-destroyed object.
    DataSourcePLU->OnDataChange = nullptr;
    OnClose = nullptr;
    // Destructors are noexcept by default, so an exception leaving this one would end the program.
    // The grid lets go of the data source and PLUfields is dropped before the table closes, since
    // both work on it.
    try {
        clear_filter();
        selected_codes_.clear();
        ComboBoxIndex->Clear();
        vendor_field_ = vendor2_field_ = vendor3_field_ = status_field_ = nullptr;
        DBGrid1->SetDataSource(nullptr);
        PLUfields.reset();
        if (TablePLU->Active()) TablePLU->Close();
    } catch (const std::exception&) {
        // A table that cannot be closed cleanly is dropped with the form.
    }
}

// ---- language ----

void TFormProdList::apply_language() {
    if (!behaviour_.relabel || !env_.language) return;
    // The language object is shared through the environment. The first form that finds a usable
    // record stores it there, and later forms reuse it without reading the file. After a failed
    // attempt record stays empty, so the next form tries again.
    ProdListLanguage& lang = *env_.language;
    if (!lang.record) {
        auto record = std::make_unique<TI_PLUMANlangtype>(*env_.setup, env_.setup->DataDir,
                                                          lang_file_name("I_PLUMAN", env_.setup->Lang_Ext));
        // Usable only when the file held more than 2317 bytes and names the code's label.
        if (record->Valid() && !record_text(*record, 31, 13).empty()) {
            lang.active_search = record->active_search();
            lang.active_index = record->active_index();
            lang.record = std::move(record);
        }
    }
    if (!lang.record) return;
    // An empty title, or an empty search or index label below, leaves the caption built in
    // build_form standing.
    if (const std::string title = record_text(*lang.record, 0, 31); !title.empty()) {
        SetCaption(title);
        LabelTitle->setText(QString::fromStdString(title));
    }
    if (!lang.active_search.empty()) LabelSearch->setText(QString::fromStdString(lang.active_search));
    if (!lang.active_index.empty()) LabelIndex->setText(QString::fromStdString(lang.active_index));
}

// Puts the language file's texts on the table's fields as display labels. The chooser entries copy
// a field's label and the column widths depend on its length, so this has to run before both.
void TFormProdList::relabel_fields() {
    if (!behaviour_.relabel || !env_.language || !env_.language->record) return;
    const TI_PLUMANlangtype& record = *env_.language->record;
    auto apply = [&](const LabelSlot& slot) {
        if (Field* f = TablePLU->FindField(slot.field))
            if (std::string text = record_text(record, slot.offset, slot.length); !text.empty())
                f->SetDisplayLabel(std::move(text));
    };
    for (const LabelSlot& slot : kLabelSlots)
        apply(slot);
    // PLU_NUM2 stands for the whole group: without it the other alternate numbers are not
    // relabelled either, even if one of them exists.
    if (TablePLU->FindField("PLU_NUM2"))
        for (const LabelSlot& slot : kAltNumberSlots)
            apply(slot);
}

// ---- opening, the chooser, the columns ----

void TFormProdList::OpenTable() {
    // Remembers whether repainting was on and puts that state back, so a caller that has already
    // switched it off does not find it switched on again.
    const bool updates = DBGrid1->updatesEnabled();
    DBGrid1->setUpdatesEnabled(false);
    ScopeExit resume([&] { DBGrid1->setUpdatesEnabled(updates); });
    clear_filter();
    TablePLU->SetFilter("");
    // Opening is skipped for an active table, but the rest still runs, so the chooser, labels and
    // visible fields are rebuilt either way. The read-only setting has to be made before Open.
    if (!TablePLU->Active()) {
        TablePLU->SetReadOnly(behaviour_.read_only);
        TablePLU->Open();
    }
    ComboBoxIndex->Clear();
    // Labels first, then the fields_opened step, then the chooser, whose entries take DisplayLabel
    // as it stands at that moment.
    relabel_fields();
    fields_opened();
    fill_index_chooser();
    if (variant_ == Variant::BackOffice) {
        for (int i = 0; i < TablePLU->FieldCount(); ++i) {
            Field& f = TablePLU->Fields(i);
            f.SetVisible(same_name(f.FieldName(), "CODE") || same_name(f.FieldName(), "DESC") ||
                         same_name(f.FieldName(), "OH_QTY") || same_name(f.FieldName(), "REORD_QTY"));
        }
    }
    // Hidden index fields are shown, after REORD_QTY.
    std::vector<platform::ui::DBGrid::Column> after_reorder;
    // A field used by two indexes is added once: the first pass makes it visible, so the second no
    // longer sees it as hidden. In the back office an index on PLU_NUM thus yields the columns
    // CODE, DESC, OH_QTY, REORD_QTY, PLU_NUM.
    for (int i = 0; i < ComboBoxIndex->ItemCount(); ++i) {
        Field* f = static_cast<ProdListIndexEntry*>(ComboBoxIndex->Objects(i))->entry.Field;
        if (!f->Visible()) {
            f->SetVisible(true);
            after_reorder.push_back({f->FieldName()});
        }
    }
    if (variant_ == Variant::BackOffice) {
        std::vector<platform::ui::DBGrid::Column> columns;
        for (const char* name : {"CODE", "DESC", "OH_QTY", "REORD_QTY"})
            columns.push_back({name});
        columns.insert(columns.end(), after_reorder.begin(), after_reorder.end());
        DBGrid1->SetColumns(std::move(columns));
    }
    updating_ = true;
    select_chooser_entry(TablePLU->IndexName());
    updating_ = false;
    // SynchronizeSearch returns at once while searching_ is set, so the flag is cleared before the
    // call.
    searching_ = false;
    SynchronizeSearch();
}

// An index is offered only when the first column of its expression is found in the table; others
// are left out, and the active_index_field of a listed entry is therefore never null.
void TFormProdList::fill_index_chooser() {
    for (const std::string& name : TablePLU->IndexNames()) {
        const std::string field_name = index_expression_field(TablePLU->IndexExpression(name));
        if (Field* f = TablePLU->FindField(field_name))
            ComboBoxIndex->AddItem(name, std::make_unique<ProdListIndexEntry>(f->DisplayLabel(), f));
    }
}

// Selects the line without switching the table's index. When the name is not listed, an existing
// choice is kept, and the first line is taken only if nothing was chosen.
void TFormProdList::select_chooser_entry(const std::string& index_name) {
    for (int i = 0; i < ComboBoxIndex->ItemCount(); ++i)
        if (same_name(ComboBoxIndex->Items(i), index_name)) return ComboBoxIndex->SetItemIndex(i);
    if (ComboBoxIndex->ItemCount() > 0 && ComboBoxIndex->ItemIndex() < 0) ComboBoxIndex->SetItemIndex(0);
}

std::vector<TFormProdList::DefaultColumn> TFormProdList::default_columns(bool) const {
    // Each row is column, width, alignment: 1 is left, 0 would be right, and -1 leaves the choice
    // to column_left_aligned.
    return {{"CODE", 15, -1},      {"DEPT", 5, 1},        {"DESC", 29, -1},     {"OH_QTY", 10, -1},
            {"VENDOR", 10, -1},    {"VENDCODE1", 10, -1}, {"COST1", 10, -1},    {"VENDOR_2", 10, -1},
            {"VENDCODE2", 10, -1}, {"COST2", 10, -1},     {"VENDOR_3", 10, -1}, {"VENDCODE3", 10, -1},
            {"COST3", 10, -1}};
}

bool TFormProdList::column_left_aligned(const Field&, int position) const {
    // The position counts the columns really added, not the rows of the default list. With all
    // columns present CODE, DEPT and DESC are left-aligned; if the table has no DEPT, OH_QTY moves
    // to position 2 and is left-aligned too.
    return position < 3;
}

void TFormProdList::BuildColumns(bool at_creation) {
    if (variant_ == Variant::BackOffice) {
        // The older form: the fixed columns of OpenTable and the table's index.
        saved_index_name_ = TablePLU->IndexName();
        return;
    }
    using platform::data::Alignment;
    using Column = platform::ui::DBGrid::Column;
    std::vector<Column> columns;
    auto add = [&](Field& f, int width, bool left) {
        const int label = static_cast<int>(f.DisplayLabel().size()) + 1;
        Column c{f.FieldName()};
        // A column is never narrower than its label plus one. A width of -10 with a 12-character
        // label gives 13, left-aligned by the caller's flag; a width of 0 is passed on as 0.
        c.width = width == 0 ? 0 : std::max(std::abs(width), label);
        c.read_only = true;
        c.alignment = left ? Alignment::Left : Alignment::Right;
        columns.push_back(std::move(c));
    };
    // Starting value for the index to open with: the first line of the chooser, or empty when
    // there is none. INDEXNAME replaces it if the settings hold one.
    saved_index_name_ = ComboBoxIndex->ItemCount() > 0 ? ComboBoxIndex->Items(0) : std::string();
    if (behaviour_.settings_columns) {
        try {
            shared::TSysFile settings(kSettingsFile, env_.setup->DataDir);
            settings.SStrSect = kSettingsSection;
            settings.SIntSect = kSettingsSection;
            if (std::string saved = settings.RString("INDEXNAME"); !saved.empty()) saved_index_name_ = saved;
            const long count = settings.RInteger("ProdListCount");
            for (long n = 1; n <= count; ++n) {
                const std::string entry = settings.RString("ProdList" + std::to_string(n));
                if (entry.empty()) continue;
                Field* f = TablePLU->FindField(platform::trim(shared::GetField(1, entry)));
                if (!f || !f->Visible()) continue;
                long width = 10;
                if (!shared::ini_text_to_integer(platform::trim(shared::GetField(2, entry)), width))
                    width = 10;
                // The sign carries the alignment and abs in add carries the size. A stored 0 is
                // turned into 1, so such a column gets the width of its label plus one instead of
                // 0.
                add(*f, width == 0 ? 1 : static_cast<int>(width), width < 0);
            }
        } catch (const std::exception&) {
            // A settings file that cannot be read: the default columns and the first index.
            columns.clear();
            saved_index_name_ = ComboBoxIndex->ItemCount() > 0 ? ComboBoxIndex->Items(0) : std::string();
        }
    }
    // Fewer than two usable entries count as no layout, and the default columns are appended. A
    // single column from the settings stays in front and shifts the positions that decide the
    // alignment.
    if (columns.size() < 2) {
        for (const DefaultColumn& d : default_columns(at_creation)) {
            Field* f = TablePLU->FindField(d.field);
            if (!f) continue;
            const int position = static_cast<int>(columns.size());
            const bool left = d.align_left < 0 ? column_left_aligned(*f, position) : d.align_left == 1;
            add(*f, d.width, left);
        }
    }
    // The columns are kept without the extra last one, so show_index_field can rebuild the grid
    // from them at each change of index.
    base_columns_ = columns;
    columns.push_back(Column{});
    index_column_ = static_cast<int>(columns.size()) - 1;
    DBGrid1->SetColumns(std::move(columns));
    if (behaviour_.value_display) attach_display_handlers();
    if (at_creation) {
        // At creation the saved index is chosen and applied and the search box emptied without a
        // search. A later rebuild, as after a change of directory, keeps the index that OpenTable
        // selected.
        select_chooser_entry(saved_index_name_);
        apply_index_choice();
        updating_ = true;
        EditSearch->clear();
        updating_ = false;
    } else {
        show_index_field(active_index_field());
    }
}

void TFormProdList::show_index_field(Field* field) {
    // A negative index_column_ means the columns have not been built yet; the back office never
    // gets this extra column at all.
    if (variant_ == Variant::BackOffice || index_column_ < 0) return;
    DBGrid1->SetColumns(columns_with_index_field(base_columns_, field));
}

// Adds exactly one column to the list. It shows the index field if that is not among the columns
// already, and is blank otherwise or when field is null, so the number of columns stays the same
// from index to index.
std::vector<platform::ui::DBGrid::Column> columns_with_index_field(std::vector<platform::ui::DBGrid::Column> columns,
                                                                  const platform::data::Field* field) {
    platform::ui::DBGrid::Column index_column;
    const bool shown = field && std::any_of(columns.begin(), columns.end(), [&](const auto& c) {
                           return same_name(c.field_name, field->FieldName());
                       });
    if (field && !shown) {
        index_column.field_name = field->FieldName();
        index_column.read_only = true;
    }
    columns.push_back(index_column);
    return columns;
}

void TFormProdList::attach_display_handlers() {
    for (const char* name : kMoneyFields)
        if (Field* f = TablePLU->FindField(name))
            f->OnGetText = [](Field& field, std::string& text, bool) {
                text = field.IsNull() || field.AsFloat() == 0 ? std::string() : two_decimals(field.AsFloat());
            };
    if (Field* cost = TablePLU->FindField("COST"))
        cost->OnGetText = [this](Field& field, std::string& text, bool) { text = cost_text(field); };
}

// Picks the cost to show in three steps: the looked-up vendor's cost, then O_COST for an item
// flagged in O_CASES, then the item's own COST. The vendor field pointers are null outside a
// look-up, so the first step then finds no match.
std::string TFormProdList::cost_text(const Field& cost) const {
    auto field_is = [](Field* f, const std::string& vendor) { return f && f->AsString() == vendor; };
    auto value_of = [this](const char* name) {
        Field* f = TablePLU->FindField(name);
        return f ? f->AsFloat() : 0.0;
    };
    if (!vendor_.empty()) {
        std::optional<double> vendor_cost;
        auto take = [&](Field* vendor_field, const char* cost_name) {
            if (!field_is(vendor_field, vendor_)) return;
            // A later match replaces an earlier one. If the same vendor stands in VENDOR with
            // COST1 4.25 and in VENDOR_3 with COST3 3.9, an all-vendors look-up shows 3.90. A cost
            // that rounds to zero is passed over and leaves the earlier one standing.
            if (const double c = value_of(cost_name); RoundToCents(c) != 0) vendor_cost = c;
        };
        take(vendor_field_, "COST1");
        if (all_vendors_) {
            take(vendor2_field_, "COST2");
            take(vendor3_field_, "COST3");
        }
        if (vendor_cost) return two_decimals(*vendor_cost);
    }
    if (Field* cases = TablePLU->FindField("O_CASES"); cases && !cases->IsNull() && cases->AsBoolean())
        return two_decimals(value_of("O_COST"));
    if (cost.IsNull() || cost.AsFloat() == 0) return {};
    return two_decimals(cost.AsFloat());
}

Field* TFormProdList::active_index_field() const {
    const int i = ComboBoxIndex->ItemIndex();
    if (i < 0) return nullptr;
    return static_cast<ProdListIndexEntry*>(ComboBoxIndex->Objects(i))->entry.Field;
}

// ---- the user's moves ----

void TFormProdList::ComboBoxIndexChange() {
    if (updating_) return;
    apply_index_choice();
    index_chosen();
}

void TFormProdList::apply_index_choice() {
    const int i = ComboBoxIndex->ItemIndex();
    if (i < 0 || !TablePLU->Active()) return;
    const std::string name = ComboBoxIndex->Items(i);
    // Without a real change neither the index nor the grid's columns are touched.
    if (same_name(name, TablePLU->IndexName())) return;
    TablePLU->SetIndexName(name);
    show_index_field(active_index_field());
}

void TFormProdList::EditSearchChange() {
    if (updating_ || !TablePLU->Active()) return;
    // Moving the table raises a data change, and SynchronizeSearch would then write the found
    // value over what the user is typing. The flag holds that off until this handler ends, and the
    // scope exit clears it on every return.
    searching_ = true;
    const bool updates = DBGrid1->updatesEnabled();
    DBGrid1->setUpdatesEnabled(false);
    ScopeExit done([&] {
        DBGrid1->setUpdatesEnabled(updates);
        searching_ = false;
    });
    Field* field = active_index_field();
    if (!field) return;
    const std::string text = EditSearch->Text();
    platform::TDateTime date = 0;
    const bool is_date = field->DataType() == FieldType::Date || field->DataType() == FieldType::DateTime;
    // While a date is still half typed it cannot be read, and the table simply stays where it is.
    if (is_date &&
        !platform::read_short_date(text, platform::data::field_date_format(), platform::system_clock(), date))
        return;
    try {
        TablePLU->SetKey();
        // Only the first column of the index is given a key value, so a search on "DEPT+CODE" goes
        // by department alone. The key must be set between SetKey and GotoNearest.
        Field& key = TablePLU->FieldByName(field->FieldName());
        if (is_date)
            key.SetAsDate(date);
        else
            key.SetAsString(text);
        TablePLU->GotoNearest();
    } catch (const std::exception& e) {
        // After a failure the table may still be waiting for a key. Cancel takes it out of that
        // state, so the grid and later searches find it usable again.
        if (TablePLU->State() == platform::data::DataSetState::SetKey) TablePLU->Cancel();
        platform::ui::report_error(e);
    }
}

// Brings the chooser and the search box into line with the table. The box is filled only while the
// form is visible and the box lacks the focus, so typed text is not replaced; updating_ keeps the
// new text from starting a search.
void TFormProdList::SynchronizeSearch() {
    if (searching_ || !TablePLU->Active()) return;
    updating_ = true;
    ScopeExit done([&] { updating_ = false; });
    select_chooser_entry(TablePLU->IndexName());
    if (isVisible() && !EditSearch->hasFocus())
        if (Field* f = active_index_field())
            EditSearch->SetText(TablePLU->IsEmpty() ? std::string() : f->AsString());
}

void TFormProdList::DataSourcePLUDataChange() {
    // Other states, such as the key entry of a search in progress, are ignored.
    if (DataSourcePLU->State() == platform::data::DataSetState::Browse) SynchronizeSearch();
}

void TFormProdList::BitBtnOkClick() {
    chosen_rows_ = DBGrid1->SelectedRows();
    selected_codes_.clear();
    if (!chosen_rows_.empty() && TablePLU->Active()) {
        // Reading the marked rows moves the table, so its place is saved and the attached controls
        // are held still meanwhile. On leaving the block the old record is restored first and the
        // controls are switched on after it, even if reading a code throws.
        const platform::data::Bookmark here = TablePLU->GetBookmark();
        TablePLU->DisableControls();
        ScopeExit back([&] {
            TablePLU->GotoBookmark(here);
            TablePLU->EnableControls();
        });
        for (const platform::data::Bookmark& row : chosen_rows_) {
            TablePLU->GotoBookmark(row);
            selected_codes_.push_back(TablePLU->FieldByName("CODE").AsString());
        }
    }
    DBGrid1->ClearSelectedRows();
    // An empty selection is still an acceptance: the look-ups then return the code of the current
    // record.
    accepted_ = true;
    if (Modal())
        SetModalResult(platform::ui::ModalResult::OK);
    else
        Close();
}

void TFormProdList::BitBtnCancelClick() {
    accepted_ = false;
    if (Modal())
        SetModalResult(platform::ui::ModalResult::Cancel);
    else
        Close();
}

void TFormProdList::FormClose() {
    if (!behaviour_.save_index || !TablePLU->Active()) return;
    const std::string current = platform::upper_text(TablePLU->IndexName());
    // The table's name is upper-cased before the comparison, and the file is written only on a
    // difference. saved_index_name_ follows after a successful write, so a failed one is tried
    // again at the next close; the error is reported and does not stop the closing.
    if (current == saved_index_name_) return;
    try {
        shared::TSysFile settings(kSettingsFile, env_.setup->DataDir);
        settings.SStrSect = kSettingsSection;
        settings.WString("INDEXNAME", current);
        saved_index_name_ = current;
    } catch (const std::exception& e) {
        platform::ui::report_error(e);
    }
}

bool TFormProdList::event(QEvent* e) {
    const bool handled = Form::event(e);
    // The scanner is connected to the search box when the window becomes active and released when
    // it loses activation, but just while that box holds the form's focus. The base class has
    // handled the event by then, so focusWidget is up to date.
    if (env_.scanner && focusWidget() == EditSearch) {
        if (e->type() == QEvent::WindowActivate) env_.scanner->EditEnter(EditSearch);
        if (e->type() == QEvent::WindowDeactivate) env_.scanner->EditExit();
    }
    return handled;
}

// ---- filters ----

void TFormProdList::clear_filter() {
    // Filtering is switched off before the handler is removed, so the table is never left
    // filtering without one.
    if (TablePLU->Filtered()) TablePLU->SetFiltered(false);
    TablePLU->OnFilterRecord = nullptr;
}

// Looks the fields up once per look-up, so that cost_text need not search for them by name for
// each cell. A missing column gives null, which cost_text treats as no match.
void TFormProdList::remember_vendor_fields() {
    vendor_field_ = TablePLU->FindField("VENDOR");
    vendor2_field_ = TablePLU->FindField("VENDOR_2");
    vendor3_field_ = TablePLU->FindField("VENDOR_3");
    status_field_ = TablePLU->FindField("status");
}

void TFormProdList::forget_vendor_fields() {
    vendor_field_ = vendor2_field_ = vendor3_field_ = status_field_ = nullptr;
}

// Shows the items whose vendor matches and, with with_status, whose status is null or 0. An empty
// vendor lets all vendors through. VENDOR_2 and VENDOR_3 count only with all_vendors, and the
// comparison is exact, case included.
void TFormProdList::set_vendor_filter(const std::string& vendor, bool all_vendors, bool with_status) {
    clear_filter();
    auto apply = [&](const std::string& v) {
        Field* status = with_status ? &TablePLU->FieldByName("status") : nullptr;
        Field* v1 = TablePLU->FindField("VENDOR");
        Field* v2 = all_vendors ? TablePLU->FindField("VENDOR_2") : nullptr;
        Field* v3 = all_vendors ? TablePLU->FindField("VENDOR_3") : nullptr;
        // The handler holds copies of the vendor text and of the field pointers, so it does not
        // depend on the caller's variables but does need the table's fields to stay in place while
        // it is set.
        TablePLU->OnFilterRecord = [status, v1, v2, v3, v](platform::data::DataSet&, bool& accept) {
            accept = !status || status->IsNull() || status->AsFloat() == 0;
            if (accept && !v.empty())
                accept =
                    (v1 && v1->AsString() == v) || (v2 && v2->AsString() == v) || (v3 && v3->AsString() == v);
        };
        TablePLU->SetFiltered(true);
    };
    try {
        apply(vendor);
    } catch (const std::exception& e) {
        env_.ui->show_message(std::string("Filter except: ") + e.what());
        clear_filter();
        try {
            if (vendor.empty()) return;
            // Second try without the vendor, keeping the status test if one was asked for. If this
            // fails too, the list is shown unfiltered rather than not at all; with no vendor to
            // drop there is no second try.
            apply(std::string());
        } catch (const std::exception&) {
            clear_filter();
        }
    }
}

// ---- look-ups ----

void TFormProdList::take_alternate_directory() {
    const std::string dir = platform::trim(AlternateDirectory);
    // The switch happens once in the form's life. If plu.dbf is not found there, the flag stays
    // down and the next SelectProduct looks again.
    if (dir.empty() || alternate_taken_) return;
    if (!platform::fs::file_exists(shared::SysAddBackSlash(dir) + "plu.dbf")) return;
    // The table is closed before its directory changes. It is then opened anew, and the columns
    // are rebuilt because the other file may hold different fields.
    if (TablePLU->Active()) {
        clear_filter();
        TablePLU->Close();
    }
    TablePLU->SetDatabaseName(dir);
    alternate_taken_ = true;
    OpenTable();
    BuildColumns(false);
    SetCaption("PLU Alternate Path: " + dir);
}

void TFormProdList::centre_on_owner() {
    if (!CentreOnOwner) return;
    const QWidget* owner = parentWidget() ? parentWidget()->window() : QApplication::activeWindow();
    QRect area;
    if (owner && owner != this)
        area = owner->frameGeometry();
    else if (const QScreen* screen = QGuiApplication::primaryScreen())
        area = screen->availableGeometry();
    // Places the form's middle on the middle of the area. For an owner of 1000 by 800 at the
    // screen's origin and a form of 640 by 400, (499, 399) less (319, 199) puts the top left
    // corner at (180, 200).
    if (area.isValid()) move(area.center() - rect().center());
}

std::string TFormProdList::run_modal_look_up() {
    updating_ = true;
    EditSearch->clear();
    updating_ = false;
    SynchronizeSearch();
    // Results of an earlier look-up are wiped before the form is shown, so closing the window
    // without OK counts as a cancel and gives an empty code.
    selected_codes_.clear();
    chosen_rows_.clear();
    accepted_ = false;
    centre_on_owner();
    ShowModal(*env_.ui);
    if (!accepted_) return {};
    // The first marked row wins; without marked rows the current record supplies the code, and an
    // empty table gives an empty text.
    if (!selected_codes_.empty()) return selected_codes_.front();
    return TablePLU->Active() && !TablePLU->IsEmpty() ? TablePLU->FieldByName("CODE").AsString()
                                                      : std::string();
}

std::string TFormProdList::SelectProduct(const std::string& vendor) {
    if (variant_ == Variant::BackOffice)
        throw platform::Error("SelectProduct belongs to the order and screen set-up programs' product lists");
    const std::string v = platform::trim(vendor);
    take_alternate_directory();
    WaitCursor wait;
    // Remembers who opened the table. One that was already open stays open afterwards, while one
    // opened here is closed again once the result has been read.
    const bool opened_here = !TablePLU->Active();
    if (opened_here) OpenTable();
    forget_vendor_fields();
    all_vendors_ = false;
    std::string result;
    try {
        vendor_ = v;
        remember_vendor_fields();
        all_vendors_ = !v.empty();
        set_vendor_filter(v, all_vendors_, true);
        // The normal cursor must be back before the modal form takes over, otherwise the user
        // would work under the hourglass.
        wait.restore();
        result = run_modal_look_up();
    } catch (const std::exception&) {
        // The look-up ends with no code, as on Cancel.
    }
    forget_vendor_fields();
    if (opened_here) {
        clear_filter();
        TablePLU->Close();
    }
    return result;
}

std::string TFormProdList::SelectProductEx(const std::string& search, const std::string& vendor,
                                           bool all_vendors, const std::string& field_name) {
    if (variant_ != Variant::Order)
        throw platform::Error("SelectProductEx belongs to the purchase-order program's product list");
    return positioned_look_up(search, vendor, all_vendors, field_name, false);
}

std::string TFormProdList::SelectProductBackOffice(const std::string& search, const std::string& vendor,
                                                   const std::string& field_name) {
    if (variant_ != Variant::BackOffice)
        throw platform::Error("This look-up belongs to the back office's product list");
    return positioned_look_up(search, vendor, false, field_name, true);
}

// Common path of the two look-ups that start at a given index and search text. Unlike
// SelectProduct, it closes the table at the end whether or not it was open before, and lets
// exceptions through to the caller after the clean-up.
std::string TFormProdList::positioned_look_up(const std::string& search, const std::string& vendor,
                                              bool all_vendors, const std::string& field_name,
                                              bool back_office) {
    WaitCursor wait;
    // Runs after the return value has been worked out, so the CODE of the current record can still
    // be read below although the table is closed on the way out.
    ScopeExit finish([&] {
        forget_vendor_fields();
        vendor_.clear();
        clear_filter();
        if (TablePLU->Active()) TablePLU->Close();
    });
    forget_vendor_fields();
    all_vendors_ = all_vendors;
    if (!TablePLU->Active()) {
        OpenTable();
        clear_filter();
    }
    vendor_ = back_office ? std::string() : platform::trim(vendor);
    remember_vendor_fields();
    // The back office filters by status and ignores the vendor it was given. The order program
    // filters by vendor without the status test, and sets no filter when the vendor is empty.
    if (back_office)
        set_vendor_filter({}, false, true);
    else if (!vendor_.empty())
        set_vendor_filter(vendor_, all_vendors_, false);
    // Here field_name is matched against index names. If none fits, the table keeps its present
    // index, and the chooser is set to whichever index is active.
    for (const std::string& name : TablePLU->IndexNames())
        if (same_name(name, field_name)) {
            TablePLU->SetIndexName(name);
            // Blanks the extra column first; the field of the new index is put there once the
            // chooser has been moved to it.
            show_index_field(nullptr);
            break;
        }
    updating_ = true;
    select_chooser_entry(TablePLU->IndexName());
    updating_ = false;
    show_index_field(active_index_field());
    env_.ui->pump_events(0);
    static const char* const kSearchFields[] = {"CODE",      "PLU_NUM",  "DESC",  "DEPT",
                                                "VENDCODE1", "VENDCODE", "VENDOR"};
    const std::string upper = platform::upper_text(platform::trim(field_name));
    const bool fills = std::any_of(std::begin(kSearchFields), std::end(kSearchFields), [&](const char* n) {
        // The search text is used just for the listed fields, and the back office does not use it
        // for VENDCODE1. For other fields the box is emptied.
        return upper == n && !(back_office && upper == "VENDCODE1");
    });
    // updating_ is down here, so a changed text runs EditSearchChange and moves the table to the
    // nearest key before the form appears. With field_name "desc" and an index DESC, the text
    // "MILK" places the list at the nearest description.
    EditSearch->SetText(fills ? search : std::string());
    env_.ui->pump_events(0);
    SynchronizeSearch();
    selected_codes_.clear();
    chosen_rows_.clear();
    accepted_ = false;
    wait.restore();
    centre_on_owner();
    ShowModal(*env_.ui);
    if (!accepted_) return {};
    if (!selected_codes_.empty()) return selected_codes_.front();
    return TablePLU->IsEmpty() ? std::string() : TablePLU->FieldByName("CODE").AsString();
}

} // namespace bo
