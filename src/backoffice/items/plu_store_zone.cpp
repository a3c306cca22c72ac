// The item window's per-store rows (PLUSTORE.DBF, grid DBGrid1) and per-zone rows
// (PLUZONE.DBF, grid DBGrid2, head-office mode only): the store and zone lists, the grids'
// columns, the rows' display and entry texts, the switching on of a zone override, the zone
// defaults panel and the clearing of overrides, "Send to Stores" and the NPC rule.
#include "backoffice/items/plu_maintenance_form.h"

#include <QCheckBox>
#include <QLabel>
#include <QVBoxLayout>

#include <cctype>
#include <exception>
#include <tuple>

#include "backoffice/language/main_services.h"
#include "platform/data/data_errors.h"
#include "platform/data/field.h"
#include "platform/text/format.h"
#include "platform/ui/controls.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/ui_service.h"
#include "shared/feed/feed_line.h"
#include "shared/settings/setup_context.h"
#include "shared/tables/item_fields.h"
#include "shared/tables/orvanta_table.h"
#include "shared/tables/updates_tablefields.h"

namespace bo {

namespace pd = platform::data;
namespace pu = platform::ui;

namespace {

// Marks an item change in both places that record one: the updates posted for stores and the
// REC_ID of a new TERMHIST row. Both must carry the same text, so it is kept in one constant.
constexpr const char* kItemChangeKind = "183,1";
// The last zone code a zone range reaches.
constexpr const char* kLastZoneCode = "zzzzz";
// The zone values that fall back to the item's while the zone is not enabled.
constexpr const char* kZonePriceLevels[] = {"A_PRICE", "B_PRICE", "C_PRICE", "D_PRICE", "E_PRICE",
                                            "F_PRICE", "G_PRICE", "H_PRICE", "I_PRICE", "J_PRICE"};

const QColor kGridGrey(192, 192, 192);

// A null set counts as not being edited, so callers can pass a table pointer without testing it
// first.
bool editing(const pd::DataSet* set) {
    return set && (set->State() == pd::DataSetState::Edit || set->State() == pd::DataSetState::Insert);
}

// Does nothing while the set is browsing. Callers use it before they move the cursor or change the
// range, so that a half-entered row is written first; an error from Post goes through to the
// caller.
void post_pending(pd::DataSet& set) {
    if (editing(&set)) set.Post();
}

// Gives an empty text when the item table is null, closed or has no CODE field, so callers need no
// test of their own but must expect an empty code.
std::string item_code(const TOrvantaTable* plu) {
    const pd::Field* f = plu && plu->Active() ? plu->FindField("CODE") : nullptr;
    return f ? f->AsString() : std::string();
}

// The record holds the item code as its key and none of the changed values.
shared::FeedRecord item_change_key(const std::string& code) {
    shared::FeedRecord record(shared::kTaggedRecordCode, 1);
    record.add_key("CODE", code);
    return record;
}

// A switch field: logical in the suite's layout; a text field counts "T" and "Y" as on.
bool flag_of(const pd::Field& f) {
    // Null reads as off, so a row whose switch was never set behaves like one switched off.
    return !f.IsNull() && f.AsBoolean();
}

// Writes the switch in whichever form the column has, so callers work with both logical and text
// layouts. A text column receives "T" or "F", which flag_of is meant to read back.
void set_flag(pd::Field& f, bool on) {
    if (f.DataType() == pd::FieldType::Boolean)
        f.SetAsBoolean(on);
    else
        f.SetAsString(on ? "T" : "F");
}

// A value the zone has not given: null, an empty text, or zero.
bool empty_value(const pd::Field& f) {
    // A numeric 0 counts as not given. With a zone price of 0, the grid shows a blank once the
    // zone is enabled, and zone_switch_on may fill a zero level price from the item.
    if (f.IsNull()) return true;
    if (f.DataType() == pd::FieldType::String) return f.AsString().empty();
    // A value that cannot be read as a number is judged by its text instead, so one odd field does
    // not stop the grid from painting.
    try {
        return f.AsFloat() == 0;
    } catch (const std::exception&) {
        return f.AsString().empty();
    }
}

// "Y"/"N" entry: a blank toggles, Y sets on, N sets off; anything else changes nothing.
void flag_from_text(pd::Field& f, std::string_view text) {
    // Only the first character counts, in either case: "yes" sets on, "n" sets off, " " toggles,
    // "x" changes nothing. An empty text also changes nothing, unlike a blank.
    if (text.empty()) return;
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // a plain char may hold for accented letters.
    const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    if (c == 'Y')
        set_flag(f, true);
    else if (c == 'N')
        set_flag(f, false);
    else if (c == ' ')
        set_flag(f, !flag_of(f));
}

} // namespace

// --- Controls ---

void TFrmPLUman::build_store_kit_list_controls() {
    // FillStoreList and SetupStoreGrid both call this, in whichever order the window needs. The
    // flag makes the second call harmless; without it the panels would be built twice and each
    // click handled twice.
    if (store_kit_list_built_) return;
    store_kit_list_built_ = true;
    QWidget* zones = TabSheet5();
    gbxTerritoryDefault = new QWidget(zones);
    gbxTerritoryDefault->setObjectName("gbxTerritoryDefault");
    auto* defaults = new QVBoxLayout(gbxTerritoryDefault);
    // Each row gives the edit's object name, its caption and the item field it shows. The field is
    // only noted here as a property; ShowZoneDefaults reads it and does the binding.
    for (const auto& [name, caption, field] :
         {std::tuple{"dbedZoneDefaultCost", "List Cost:", "COST"},
          std::tuple{"dbedZoneDefaultDisc", "Disc %", "DISC_PERC"},
          std::tuple{"dbedZoneDefaultActual", "Current Cost:", "ACTUALCOST"},
          std::tuple{"dbedZoneDefaultPrice", "Price:", "PRICE"}}) {
        auto* l = new QLabel(QString::fromUtf8(caption), gbxTerritoryDefault);
        defaults->addWidget(l);
        auto* e = new pu::DBEdit(gbxTerritoryDefault, name);
        e->setProperty("ItemField", QString::fromUtf8(field));
        defaults->addWidget(e);
    }
    btnPluZoneApplyDefault =
        new pu::Button(gbxTerritoryDefault, "btnPluZoneApplyDefault", "Apply Defaults To All PLU");
    defaults->addWidget(btnPluZoneApplyDefault);
    connect(btnPluZoneApplyDefault, &QPushButton::clicked, this, [this] { btnPluZoneApplyDefaultClick(); });
    zones->layout()->addWidget(gbxTerritoryDefault);
    // The panel stays hidden until ShowZoneDefaults finds an open zone table with the discount and
    // current cost columns.
    gbxTerritoryDefault->setVisible(false);
    Panel6b = new QWidget(zones);
    Panel6b->setObjectName("Panel6b");
    Panel6b->setVisible(false);

    connect(bbtnSendToStores, &QPushButton::clicked, this, [this] { bbtnSendToStoresClick(); });
    // The signal is clicked and not toggled, so the rule runs when the user clicks the box and not
    // when code sets its state, as when another item is shown.
    if (auto* npc = findChild<QCheckBox*>("dbchkbxNpc"))
        connect(npc, &QCheckBox::clicked, this, [this](bool) { dbchkbxNpcClick(); });
    build_kit_and_list_controls();
    bind_key_rules();
}

// --- Lists ---

void TFrmPLUman::LoadStoreList(TOrvantaTable* stores) {
    // The old list goes in every case, so a null or closed table leaves an empty list and not the
    // stores of an earlier load. TablePLUStoreCODEGetText takes its texts from this list.
    if (!stores) {
        plu_store_fields_->StoreList.clear();
        return;
    }
    plu_store_fields_->StoreList.clear();
    if (stores->Active()) plu_store_fields_->LoadStores(stores);
}

// Reads the whole table into zone_list_ as pairs of code and name, in the table's order. A null or
// closed table, or one without COMPCODE, leaves the list empty; a missing NAME gives empty names.
void TFrmPLUman::LoadZoneList(TOrvantaTable* territories) {
    zone_list_.clear();
    if (!territories || !territories->Active()) return;
    const pd::Field* code = territories->FindField("COMPCODE");
    const pd::Field* name = territories->FindField("NAME");
    if (!code) return;
    // The loop moves the table's own cursor, so bound controls are held still meanwhile and the
    // bookmark takes the cursor back afterwards. Both exits must enable the controls again, or
    // they would stay frozen.
    territories->DisableControls();
    const pd::Bookmark at = territories->GetBookmark();
    try {
        // The two field pointers are fetched once before the loop, as a field gives the value of
        // the row the cursor is on.
        for (territories->First(); !territories->Eof(); territories->Next())
            zone_list_.emplace_back(code->AsString(), name ? name->AsString() : std::string());
    } catch (...) {
        territories->EnableControls();
        throw;
    }
    if (at && territories->BookmarkValid(at)) territories->GotoBookmark(at);
    territories->EnableControls();
}

// A null store leaves the tax list empty, so rates of an earlier store are not kept.
void TFrmPLUman::LoadTaxTable(const shared::TStoreTag* store) {
    plu_fields_->TaxInfoList.clear();
    if (store) plu_fields_->LoadTaxInfo(store);
}

void TFrmPLUman::FillStoreList() {
    build_store_kit_list_controls();
    LoadStoreList(TableStore);
    // The handler already on the table is moved into the new one and runs first, so its work is
    // kept and REC_ID is set after it.
    TableTERMHIST->AfterInsert = [this, before = std::move(TableTERMHIST->AfterInsert)](pd::DataSet& set) {
        if (before) before(set);
        TableTERMHISTAfterInsert();
    };
}

void TFrmPLUman::FillZoneList() {
    // The list must be loaded for the territory column to show names: the COMPCODE handler looks
    // each code up in zone_list_ when the cell is drawn.
    LoadZoneList(TableZone);
    bind_store_and_zone_handlers();
}

// --- The store grid ---

void TFrmPLUman::SetupStoreGrid() {
    // Controls come first, then the extra calculated fields, then the handlers, and last the
    // columns, which depend on the fields found in the open table.
    build_store_kit_list_controls();
    TOrvantaTable& rows = *TablePLUStore;
    const bool head_office = setup().SysHeadOffice;
    const bool casavel = services().isClientCasavel();
    // Calculated fields have to be defined while the table is closed, hence the close and reopen.
    // The test for OnOrder keeps a second call from adding them again. The reopen also comes
    // before the field handlers below, which are set on the fields found afterwards.
    if (head_office && casavel && rows.Active() && !rows.FindField("OnOrder")) {
        rows.Close();
        for (const char* name : {"OnOrder", "BackOrder"}) {
            pd::FieldDef def;
            def.name = name;
            def.type = pd::FieldType::Float;
            rows.AddCalculatedField(def);
        }
        rows.Open();
    }
    rows.OnFilterRecord = [this](pd::DataSet& set, bool& accept) { TablePLUStoreFilterRecord(set, accept); };
    rows.BeforeInsert = [this](pd::DataSet&) { TablePLUStoreBeforeInsert(); };
    rows.BeforeDelete = [this](pd::DataSet&) { TablePLUStoreBeforeDelete(); };
    rows.AfterInsert = [this](pd::DataSet&) { TablePLUStoreAfterInsert(); };
    rows.BeforePost = [this](pd::DataSet&) { TablePLUStoreBeforePost(); };
    rows.OnCalcFields = [this](pd::DataSet&) { TablePLUStoreCalcFields(); };
    if (rows.Active()) {
        using namespace std::placeholders;
        // The grid's CODE column shows the store's text from the store list. The item code itself
        // would be the same in each row that passes the filter.
        if (pd::Field* code = rows.FindField("CODE"))
            code->OnGetText = [this](pd::Field& f, std::string& text, bool display) {
                TablePLUStoreCODEGetText(f, text, display);
            };
        // Reorder entries in the store rows go through the same change handler as the zone price,
        // Table1DollarChange.
        for (const char* name : {"REORD_LVL", "REORD_QTY"})
            if (pd::Field* f = rows.FindField(name))
                f->OnChange = [this](pd::Field& field) { Table1DollarChange(field); };
    }
    // Whether a cell is white or grey follows the state of the item, so the columns are rebuilt
    // whenever that state changes. The earlier handler is kept and runs first.
    DataSource1.OnStateChange = [this,
                                 before = std::move(DataSource1.OnStateChange)](pd::DataSource& source) {
        if (before) before(source);
        refresh_store_grid_colours();
    };
    refresh_store_grid_colours();
}

// The test is on Table1, not on the store table: the three entry columns turn white when the item
// is being edited or inserted, and go grey again when it is posted or cancelled.
QColor TFrmPLUman::StoreGridCellColor(const std::string& field_name) const {
    const bool editable = field_name == "REORD_LVL" || field_name == "BIN_" || field_name == "REORD_QTY";
    return editable && editing(Table1) ? QColor(Qt::white) : kGridGrey;
}

void TFrmPLUman::refresh_store_grid_colours() {
    const TOrvantaTable& rows = *TablePLUStore;
    const bool head_office = setup().SysHeadOffice;
    const bool casavel = services().isClientCasavel();
    std::vector<pu::DBGrid::Column> columns;
    // With the table open, a column whose field is missing is left out, so differing layouts give
    // no broken columns. With the table closed nothing can be checked, and the column is added as
    // asked.
    auto add = [&](const char* name, std::string title, bool read_only, int pixels = 0) {
        if (rows.Active() && !rows.FindField(name)) return;
        pu::DBGrid::Column c;
        c.field_name = name;
        c.title = std::move(title);
        c.read_only = read_only;
        c.pixel_width = pixels;
        c.color = StoreGridCellColor(name);
        columns.push_back(std::move(c));
    };
    add("STORE_", {}, true);
    add("CODE", {}, true, 200);
    add("OH_QTY", {}, !head_office);
    if (head_office) {
        // The column takes its title from the caption beside the item's own edit, so a renamed
        // caption shows in the grid too; "Shelf #" stands in when there is no label or its text is
        // empty.
        std::string shelf = "Shelf #";
        if (const QLabel* l = CaptionOf(control("DBEditP1E10")))
            if (!l->text().isEmpty()) shelf = l->text().toStdString();
        add("BIN_", shelf, false);
        add("REORD_LVL", texts_.ReordLevel, false);
        if (!casavel) add("REORD_QTY", texts_.ReordQty, false);
        if (casavel) {
            add("OnOrder", {}, true);
            add("BackOrder", {}, true);
        }
    }
    if (services().isClientQuillan()) {
        add("CATEGORY", "Category", true);
        add("REV_LETTER", "Revenue Letter", true);
        add("REV_CODE", "Revenue Code", true);
        add("GL_ENTITY", "GL Entity", true);
        add("GL_NUMBER", "GL Number", true);
    }
    QPalette p = DBGrid1->palette();
    p.setColor(QPalette::Base, kGridGrey);
    p.setColor(QPalette::Text, Qt::black);
    DBGrid1->setPalette(p);
    DBGrid1->SetColumns(std::move(columns));
}

// Turns the filter on; which rows pass is decided by TablePLUStoreFilterRecord, which
// SetupStoreGrid must have attached before.
void TFrmPLUman::FilterStoreRows() {
    if (TablePLUStore->Active()) TablePLUStore->SetFiltered(true);
}

// Keeps the rows of the current item. Outside head office the row of the own store is hidden as
// well: with StoreNum 3 and rows for stores 1, 2 and 3, the grid shows 1 and 2. A row with a null
// STORE_ stays visible.
void TFrmPLUman::TablePLUStoreFilterRecord(pd::DataSet& rows, bool& accept) {
    const pd::Field* code = rows.FindField("CODE");
    accept = code && code->AsString() == item_code(Table1);
    if (accept && !setup().SysHeadOffice) {
        const pd::Field* store = rows.FindField("STORE_");
        if (store && !store->IsNull() && store->AsInteger() == flags_.StoreNum) accept = false;
    }
}

// The store number is compared as text with the keys of the list. A null number or a store not in
// the list shows a blank cell.
void TFrmPLUman::TablePLUStoreCODEGetText(pd::Field& f, std::string& text, bool) {
    text.clear();
    const pd::Field* store = f.dataset().FindField("STORE_");
    if (!store || store->IsNull()) return;
    const std::string number = store->AsString();
    for (const auto& [key, entry] : plu_store_fields_->StoreList)
        if (key == number) {
            text = entry.GetValue();
            return;
        }
}

// The focus test limits the refusal to inserts started while the user is in the grid. Code that
// inserts while the focus is elsewhere gets past this point and meets TablePLUStoreAfterInsert.
void TFrmPLUman::TablePLUStoreBeforeInsert() {
    if (DBGrid1->hasFocus()) throw pd::DataError("Store rows are made with the item");
}

void TFrmPLUman::TablePLUStoreBeforeDelete() {
    if (DBGrid1->hasFocus()) throw pd::DataError("Store rows are removed with the item");
}

// A new row is dropped at once, so this table object edits existing store rows and does not add
// any.
void TFrmPLUman::TablePLUStoreAfterInsert() {
    TablePLUStore->Cancel();
}

// Runs for each store row posted at head office and queues a change of the item, not of the row.
// Resetting the level in five store rows therefore makes five PostUpdate calls with the same item
// key.
void TFrmPLUman::TablePLUStoreBeforePost() {
    if (!setup().SysHeadOffice) return;
    updates_fields_->PostUpdate(kItemChangeKind, item_change_key(item_code(Table1)));
}

// Fills the two quantities for the row's store. A null store number is looked up as 0, and when
// neither calculated field exists the handler leaves at once.
void TFrmPLUman::TablePLUStoreCalcFields() {
    TOrvantaTable& rows = *TablePLUStore;
    pd::Field* on_order = rows.FindField("OnOrder");
    pd::Field* back_order = rows.FindField("BackOrder");
    if (!on_order && !back_order) return;
    const pd::Field* store = rows.FindField("STORE_");
    const int number = store && !store->IsNull() ? static_cast<int>(store->AsInteger()) : 0;
    if (on_order) on_order->SetAsFloat(OnOrderQuantity(number));
    if (back_order) back_order->SetAsFloat(BackOrderQuantity(number));
}

void TFrmPLUman::TableTERMHISTAfterInsert() {
    if (pd::Field* kind = TableTERMHIST->FindField("REC_ID")) kind->SetAsString(kItemChangeKind);
}

// Posts the same update as TablePLUStoreBeforePost, but on request, in any mode, and with true as
// a third argument that the automatic call does not pass.
void TFrmPLUman::bbtnSendToStoresClick() {
    updates_fields_->PostUpdate(kItemChangeKind, item_change_key(item_code(Table1)), true);
}

// Ticking the box sets the reorder level to 0 in the item and, at head office, in its store rows.
// Unticking restores nothing, and without an item in edit the click has no effect on levels.
void TFrmPLUman::dbchkbxNpcClick() {
    if (!services().isClientCasavel()) return;
    auto* npc = findChild<QCheckBox*>("dbchkbxNpc");
    if (!npc || !npc->isChecked() || !editing(Table1)) return;
    if (pd::Field* level = Table1->FindField("REORD_LVL")) level->SetAsFloat(0);
    if (!setup().SysHeadOffice || !TablePLUStore->Active()) return;
    TOrvantaTable& rows = *TablePLUStore;
    pd::Field* level = rows.FindField("REORD_LVL");
    if (!level) return;
    // A store row still in edit is written before the loop moves off it, so the user's entry there
    // is not mixed with the reset.
    post_pending(rows);
    rows.DisableControls();
    try {
        // The loop does not compare item codes; it relies on the table's filter to leave only the
        // current item's rows. Each Post also runs TablePLUStoreBeforePost.
        for (rows.First(); !rows.Eof(); rows.Next()) {
            try {
                rows.Edit();
                level->SetAsFloat(0);
                rows.Post();
            } catch (const std::exception&) {
                // A row that cannot be edited keeps its level.
                if (editing(&rows)) rows.Cancel();
            }
        }
    } catch (...) {
        rows.EnableControls();
        throw;
    }
    rows.EnableControls();
}

// --- The zone grid ---

void TFrmPLUman::bind_store_and_zone_handlers() {
    // The two handlers of the table and its data source are set even when it is closed. The field
    // handlers need the fields of an open table, so they are left out until this runs with the
    // table open.
    TOrvantaTable& zones = *TablePLUZONE;
    zones.BeforePost = [this](pd::DataSet&) { TablePLUZONEBeforePost(); };
    DataSourcePLUZONE.OnStateChange = [this](pd::DataSource&) { DataSourcePLUZONEStateChange(); };
    if (!zones.Active()) return;
    using T = TFrmPLUman;
    // Takes a member function so that one line per field is enough below; a field the layout lacks
    // is passed over.
    auto get = [&](const char* name, void (T::*handler)(pd::Field&, std::string&, bool)) {
        if (pd::Field* f = zones.FindField(name))
            f->OnGetText = [this, handler](pd::Field& field, std::string& text, bool display) {
                (this->*handler)(field, text, display);
            };
    };
    auto change = [&](const char* name, void (T::*handler)(pd::Field&)) {
        if (pd::Field* f = zones.FindField(name))
            f->OnChange = [this, handler](pd::Field& field) { (this->*handler)(field); };
    };
    get("COMPCODE", &T::TablePLUZONECOMPCODEGetText);
    get("PRICE", &T::TablePLUZONEPRICEGetText);
    // The level prices share the display rule of PRICE but get no change handler here.
    for (const char* level : kZonePriceLevels)
        get(level, &T::TablePLUZONEPRICEGetText);
    get("COST", &T::TablePLUZONECostGetText);
    get("DISC_PERC", &T::TablePLUZONEDisc_PercGetText);
    get("ACTUALCOST", &T::TablePLUZONEActualCostGetText);
    get("DESC", &T::TablePLUZONEDESCGetText);
    get("ENABLED", &T::TablePLUZONEENABLEDGetText);
    get("ZONEDESC", &T::TablePLUZONEZoneDescGetText);
    if (pd::Field* f = zones.FindField("ENABLED"))
        f->OnSetText = [this](pd::Field& field, std::string_view text) {
            TablePLUZONEENABLEDSetText(field, text);
        };
    if (pd::Field* f = zones.FindField("ZONEDESC"))
        f->OnSetText = [this](pd::Field& field, std::string_view text) {
            TablePLUZONEZoneDescSetText(field, text);
        };
    change("PRICE", &T::TablePLUZONEPRICEChange);
    change("COST", &T::TablePLUZONECostChange);
    change("DISC_PERC", &T::TablePLUZONEDisc_PercChange);
    change("ACTUALCOST", &T::TablePLUZONEActualCostChange);
    change("DESC", &T::TablePLUZONEDESCChange);
}

void TFrmPLUman::SetupZoneGrid() {
    SetZoneFieldLabels();
    SetZoneGridColumns();
    ShowZoneDefaults();
}

void TFrmPLUman::SetZoneFieldLabels() {
    TOrvantaTable& zones = *TablePLUZONE;
    // Labels and widths are set on the fields themselves, so a closed table has nothing to label.
    // The columns built afterwards by SetZoneGridColumns carry no titles of their own.
    if (!zones.Active()) return;
    auto label = [&](const char* name, const std::string& text) {
        if (pd::Field* f = zones.FindField(name)) f->SetDisplayLabel(text);
    };
    label("COMPCODE", texts_.Territory);
    label("PRICE", "Price");
    label("DESC", "Description");
    label("COST", "List Cost");
    label("DISC_PERC", "Disc %");
    label("ACTUALCOST", "Current Cost");
    label("ENABLED", " ");
    label("ZONEDESC", " ");
    if (pd::Field* f = zones.FindField("COMPCODE")) {
        f->SetReadOnly(true);
        f->SetDisplayWidth(25);
    }
    for (const char* name : {"ENABLED", "ZONEDESC"})
        if (pd::Field* f = zones.FindField(name)) f->SetDisplayWidth(2);
}

void TFrmPLUman::SetZoneGridColumns() {
    const TOrvantaTable& zones = *TablePLUZONE;
    std::vector<pu::DBGrid::Column> columns;
    for (const char* name : {"COMPCODE", "PRICE", "COST", "DISC_PERC", "ACTUALCOST", "DESC"}) {
        if (zones.Active() && !zones.FindField(name)) continue;
        pu::DBGrid::Column c;
        c.field_name = name;
        // The territory code identifies the row, so it is the one column closed to entry.
        c.read_only = std::string_view(name) == "COMPCODE";
        columns.push_back(std::move(c));
    }
    DBGrid2->SetColumns(std::move(columns));
}

void TFrmPLUman::ShowZoneDefaults() {
    const TOrvantaTable& zones = *TablePLUZONE;
    // Both fields must exist in the zone layout for the panel to appear. The panel itself must
    // already have been made by build_store_kit_list_controls.
    const bool shown = zones.Active() && zones.FindField("DISC_PERC") && zones.FindField("ACTUALCOST");
    gbxTerritoryDefault->setVisible(shown);
    if (!shown) return;
    // Binds each edit to the field named in its ItemField property, so an edit added to the panel
    // with that property needs no change here.
    for (auto* e : gbxTerritoryDefault->findChildren<pu::DBEdit*>())
        bind_to(e, e->property("ItemField").toString().toStdString());
}

void TFrmPLUman::TablePLUZONEBeforePost() {
    TOrvantaTable& zones = *TablePLUZONE;
    // A row whose first field is still empty belongs to no key and is cancelled here.
    if (zones.FieldCount() > 0 && zones.Fields(0).AsString().empty()) zones.Cancel();
}

void TFrmPLUman::DataSourcePLUZONEStateChange() {
    // Starting to edit a zone row also puts the item into edit, so that the item's save covers the
    // zone change. An item already in edit or insert is left as it is.
    if (!editing(TablePLUZONE) || !Table1 || !Table1->Active() || editing(Table1)) return;
    try {
        Table1->Edit();
    } catch (const std::exception&) {
        // The zone edit goes on; the item's save then writes nothing for it.
    }
}

// A zone "N1" named "North" shows as "N1 - North". A code that is not in zone_list_ shows as a
// blank cell.
void TFrmPLUman::TablePLUZONECOMPCODEGetText(pd::Field& f, std::string& text, bool) {
    text.clear();
    const std::string code = f.AsString();
    if (code.empty()) return;
    for (const auto& [zone, name] : zone_list_)
        if (zone == code) {
            text = platform::format_bo("%s - %s", {code, name});
            return;
        }
}

// An enabled zone shows its own value, or a blank when that is null or 0. Otherwise the cell shows
// the item's field of the same name, with null as 0. Looking the item field up by name is what
// lets the cost, discount and level price columns use this method too.
void TFrmPLUman::TablePLUZONEPRICEGetText(pd::Field& f, std::string& text, bool) {
    text.clear();
    const pd::Field* enabled = f.dataset().FindField("ENABLED");
    if (enabled && flag_of(*enabled)) {
        if (!empty_value(f)) text = platform::format_bo("%f", {f.AsFloat()});
        return;
    }
    const pd::Field* own = Table1 && Table1->Active() ? Table1->FindField(f.FieldName()) : nullptr;
    if (own) text = platform::format_bo("%f", {own->IsNull() ? 0.0 : own->AsFloat()});
}

void TFrmPLUman::TablePLUZONECostGetText(pd::Field& f, std::string& text, bool display) {
    TablePLUZONEPRICEGetText(f, text, display);
}

void TFrmPLUman::TablePLUZONEDisc_PercGetText(pd::Field& f, std::string& text, bool display) {
    TablePLUZONEPRICEGetText(f, text, display);
}

void TFrmPLUman::TablePLUZONEActualCostGetText(pd::Field& f, std::string& text, bool display) {
    TablePLUZONEPRICEGetText(f, text, display);
}

// The description has its own switch, ZONEDESC, apart from ENABLED. Once that is on, the zone's
// text is shown even when it is empty.
void TFrmPLUman::TablePLUZONEDESCGetText(pd::Field& f, std::string& text, bool) {
    const pd::Field* own_desc = f.dataset().FindField("ZONEDESC");
    if (own_desc && flag_of(*own_desc)) {
        text = f.AsString();
        return;
    }
    const pd::Field* item = Table1 && Table1->Active() ? Table1->FindField("DESC") : nullptr;
    text = item ? item->AsString() : std::string();
}

void TFrmPLUman::TablePLUZONEENABLEDGetText(pd::Field& f, std::string& text, bool) {
    text = flag_of(f) ? "Y" : "N";
}

void TFrmPLUman::TablePLUZONEZoneDescGetText(pd::Field& f, std::string& text, bool) {
    text = flag_of(f) ? "Y" : "N";
}

void TFrmPLUman::TablePLUZONEENABLEDSetText(pd::Field& f, std::string_view text) {
    flag_from_text(f, text);
}

void TFrmPLUman::TablePLUZONEZoneDescSetText(pd::Field& f, std::string_view text) {
    flag_from_text(f, text);
}

// Turns the zone's override on, once: a zone already enabled returns at once, so later edits never
// bring item values in again. The copy matters because an enabled zone no longer shows the item's
// values, and fields left empty would turn blank.
void TFrmPLUman::zone_switch_on(bool copy_item_values) {
    TOrvantaTable& zones = *TablePLUZONE;
    pd::Field* enabled = zones.FindField("ENABLED");
    if (!enabled || flag_of(*enabled)) return;
    set_flag(*enabled, true);
    if (!copy_item_values || !Table1 || !Table1->Active()) return;
    std::vector<const char*> names{"COST", "DISC_PERC", "ACTUALCOST", "DESC"};
    names.insert(names.end(), std::begin(kZonePriceLevels), std::end(kZonePriceLevels));
    for (const char* name : names) {
        pd::Field* zone = zones.FindField(name);
        const pd::Field* item = Table1->FindField(name);
        // Values the zone already has are kept. With an item cost of 2 and a level price of 5, a
        // zone holding cost 1.5 and a null level price keeps 1.5 and receives 5.
        if (!zone || !item || !empty_value(*zone)) continue;
        // The copy is not the user's own change: the field's change handler stays out of it.
        auto handler = std::move(zone->OnChange);
        // A moved-from std::function has no specified content, so it is cleared explicitly. Were
        // the handler left on, copying DESC would also set ZONEDESC, and the zone would count as
        // having its own description.
        zone->OnChange = nullptr;
        try {
            zone->SetValue(item->Value());
        } catch (...) {
            zone->OnChange = std::move(handler);
            throw;
        }
        zone->OnChange = std::move(handler);
    }
}

// Changes made outside an edit of the zone row are ignored. The switch goes on first, since
// Table1DollarChange is called only for a zone that is enabled.
void TFrmPLUman::TablePLUZONEPRICEChange(pd::Field& f) {
    if (!editing(TablePLUZONE)) return;
    zone_switch_on(true);
    const pd::Field* enabled = TablePLUZONE->FindField("ENABLED");
    if (enabled && flag_of(*enabled)) Table1DollarChange(f);
}

// Enables the zone without copying the item's other values, unlike a change of PRICE. The discount
// and current cost handlers come here as well.
void TFrmPLUman::TablePLUZONECostChange(pd::Field&) {
    if (editing(TablePLUZONE)) zone_switch_on(false);
}

void TFrmPLUman::TablePLUZONEDisc_PercChange(pd::Field& f) {
    TablePLUZONECostChange(f);
}

void TFrmPLUman::TablePLUZONEActualCostChange(pd::Field& f) {
    TablePLUZONECostChange(f);
}

void TFrmPLUman::TablePLUZONEDESCChange(pd::Field& f) {
    if (!editing(TablePLUZONE)) return;
    // Typing a description switches on ZONEDESC alone; ENABLED, and with it the prices shown,
    // stays as it was.
    if (pd::Field* own = TablePLUZONE->FindField("ZONEDESC"); own && !flag_of(*own)) set_flag(*own, true);
    Table1StdChange(f);
}

void TFrmPLUman::btnPluZoneApplyDefaultClick() {
    pu::MessageBoxRequest request;
    request.type = pu::DialogType::Confirmation;
    request.text = "Apply Defaults to All PLU ??";
    request.buttons = pu::buttons::OKCancel;
    // Cancel is both the default and the escape answer, so a stray Enter or Esc does not clear the
    // zone rows.
    request.default_button = pu::ModalResult::Cancel;
    request.escape_button = pu::ModalResult::Cancel;
    if (ui().show_box(request) == pu::ModalResult::OK) ApplyZoneDefaults();
}

// Clears the zone values and switches in all rows the table currently lets through; the caller
// decides which those are by setting the range, and must have posted any pending row. If a row
// fails, its edit is cancelled and the error passed on, while the rows before it stay cleared.
void TFrmPLUman::clear_zone_rows() {
    TOrvantaTable& zones = *TablePLUZONE;
    zones.DisableControls();
    try {
        for (zones.First(); !zones.Eof(); zones.Next()) {
            zones.Edit();
            for (const char* name : {"PRICE", "COST", "DISC_PERC", "ACTUALCOST", "DESC"})
                if (pd::Field* f = zones.FindField(name)) {
                    // The change handlers are taken off because clearing PRICE would otherwise run
                    // zone_switch_on, which enables the zone and copies the item's values in, the
                    // opposite of what is wanted here.
                    auto handler = std::move(f->OnChange);
                    f->OnChange = nullptr;
                    f->Clear();
                    f->OnChange = std::move(handler);
                }
            for (const char* name : {"ENABLED", "ZONEDESC"})
                if (pd::Field* f = zones.FindField(name)) set_flag(*f, false);
            zones.Post();
        }
    } catch (...) {
        if (editing(&zones)) zones.Cancel();
        zones.EnableControls();
        throw;
    }
    zones.EnableControls();
}

// Works on the rows in the table's present range, without setting one, and returns the cursor to
// the first row at the end.
void TFrmPLUman::ApplyZoneDefaults() {
    if (!TablePLUZONE->Active()) return;
    post_pending(*TablePLUZONE);
    clear_zone_rows();
    TablePLUZONE->First();
}

// The code may be another item's than the one shown, so the table is moved to that item's zones
// for the clearing and then back. A pending row is posted first, while its own range still holds.
void TFrmPLUman::ClearZoneOverrides(const std::string& code) {
    TOrvantaTable& zones = *TablePLUZONE;
    if (!zones.Active()) return;
    post_pending(zones);
    zones.SetRange({code, std::string()}, {code, std::string(kLastZoneCode)});
    try {
        clear_zone_rows();
    } catch (...) {
        // The range must return to the item in Table1 on failure too, or the zone grid would go on
        // showing the rows of the cleared code.
        const std::string current = item_code(Table1);
        zones.SetRange({current}, {current, zones.HighSortValue()});
        throw;
    }
    const std::string current = item_code(Table1);
    zones.SetRange({current}, {current, zones.HighSortValue()});
}

// Clears the overrides of the item now in Table1, without asking; the question is put only by the
// button's handler.
void TFrmPLUman::ApplyDefaultsToPluZone() {
    ClearZoneOverrides(item_code(Table1));
}

} // namespace bo
