// The item maintenance window: skeleton, opening sequence, closing and tear-down (see
// plu_maintenance_form.h). The look-up and fixed lists are in plu_lookup_lists.cpp.
#include "backoffice/items/plu_maintenance_form.h"

#include "backoffice/items/casavel_prompt.h"
#include "backoffice/items/plu_form_options.h"
#include "backoffice/items/product_lookup.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QTabBar>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>
#include <utility>

#include "backoffice/language/lang_records.h"
#include "backoffice/language/main_services.h"
#include "platform/core/error.h"
#include "platform/data/field.h"
#include "platform/fs/files.h"
#include "platform/fs/paths.h"
#include "platform/ini/ini_file.h"
#include "platform/text/strings.h"
#include "platform/time/clock.h"
#include "platform/time/datetime.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_navigator.h"
#include "platform/ui/ui_service.h"
#include "shared/settings/appltag.h"
#include "shared/settings/holders.h"
#include "shared/settings/setup_context.h"
#include "shared/settings/storetag.h"
#include "shared/settings/termtag.h"
#include "shared/setup/test_setup.h"
#include "shared/tables/history_fields.h"
#include "shared/tables/item_fields.h"
#include "shared/tables/orvanta_table.h"
#include "shared/tables/query_classes.h"
#include "shared/tables/table_classes.h"
#include "shared/tables/table_creation.h"
#include "shared/tables/text_dataset.h"
#include "shared/tables/updates_tablefields.h"

namespace bo {

namespace pd = platform::data;
namespace pu = platform::ui;
namespace fs = platform::fs;

namespace {

// One flag for the whole program run, shared by all instances of the window. The menu sets it
// through SetCalledFromMenu before it constructs the window, because the constructor already hands
// it to FormCreate, and step 9 reads it there.
bool called_from_menu_flag = false;

// Gives the page a vertical layout at once. The helpers below add a control to its parent's layout
// if there is one, so a page made without it would show its controls unplaced, on top of one
// another.
QWidget* page(QTabWidget& tabs, const char* name, const char* caption) {
    auto* w = new QWidget(&tabs);
    w->setObjectName(name);
    new QVBoxLayout(w);
    tabs.addTab(w, QString::fromUtf8(caption));
    return w;
}

// The parent owns the result through Qt, so the pointers kept in members are borrowed and must not
// be deleted. Controls stand on the page in the order of these calls, since each one is appended
// to the layout.
template <class T> T* child(QWidget* parent, const char* name) {
    auto* w = new T(parent);
    w->setObjectName(name);
    if (parent->layout()) parent->layout()->addWidget(w);
    return w;
}

// A plain list, not bound to a field: other code has to carry its choice to and from the record.
// Both this helper and dbcombo return the base type, so the two kinds can share one loop or
// vector, as in VendorCombos.
pu::ComboBox* combo(QWidget* parent, const char* name) {
    auto* c = new pu::ComboBox(parent, name);
    if (parent->layout()) parent->layout()->addWidget(c);
    return c;
}

// A list bound to a field of the item.
pu::ComboBox* dbcombo(QWidget* parent, const char* name) {
    auto* c = new pu::DBComboBox(parent, name);
    if (parent->layout()) parent->layout()->addWidget(c);
    return c;
}

pu::DBEdit* dbedit(QWidget* parent, const char* name) {
    auto* e = new pu::DBEdit(parent, name);
    if (parent->layout()) parent->layout()->addWidget(e);
    return e;
}

QLabel* label(QWidget* parent, const char* name, const char* text) {
    auto* l = child<QLabel>(parent, name);
    l->setText(QString::fromUtf8(text));
    return l;
}

} // namespace

// --- Free helpers ---

PluFormOptions ReadPluFormOptions(const std::string& main_ini, const std::string& data_dir) {
    PluFormOptions o;
    const StoreDeskPluIni main(main_ini);
    // Without a main ini file the five options read here keep the defaults of PluFormOptions. The
    // options taken from PluManIni further down are read in either case.
    if (main.Exists()) {
        o.QuickEditPrintLabel = main.QuickEditPrintLabel();
        o.PriceChangeHistory = main.PriceChangeHistory();
        o.ClientName = main.ClientName();
        o.PricePrecision = main.PricePrecision();
        o.CostPrecision = main.CostPrecision();
    }
    const PluManIni own(data_dir);
    o.PriceChangeLabelBatch = own.PriceChangeLabelBatch();
    o.EditAllocQty = own.EditAllocQty();
    o.ReturnToTableViewOptions = own.ReturnToTableViewOptions();
    o.LoadMemo = own.LoadMemo();
    // The images are numbered from 1 in the ini reader and from 0 in the array: i = 0 stores
    // LoadImage(1), i = 3 stores LoadImage(4).
    for (int i = 0; i < 4; ++i)
        o.LoadImages[static_cast<std::size_t>(i)] = own.LoadImage(i + 1);
    o.RevenueCodes = own.RevenueCodes();
    return o;
}

// Gives the IMAGES directory that stands beside the data directory. Trailing separators go first,
// otherwise the last cut would remove just the separator: "C:\APP\DATA\" becomes "C:\APP\DATA",
// its parent is "C:\APP", and the result is "C:\APP\IMAGES".
std::string ItemImageDirectory(const std::string& data_dir) {
    std::string dir = data_dir;
    while (!dir.empty() && (dir.back() == '\\' || dir.back() == '/'))
        dir.pop_back();
    // The result follows the style of the given path: one backslash left anywhere selects the
    // backslash, so a path with both kinds of separator gets a backslash too.
    const char sep = dir.find('\\') != std::string::npos ? '\\' : '/';
    const auto cut = dir.find_last_of("\\/");
    const std::string parent = cut == std::string::npos ? std::string() : dir.substr(0, cut);
    return parent + sep + "IMAGES";
}

// --- The window ---

void TFrmPLUman::SetCalledFromMenu(bool on) {
    called_from_menu_flag = on;
}

bool TFrmPLUman::CalledFromMenu() {
    return called_from_menu_flag;
}

TFrmPLUman::TFrmPLUman(const MaintenanceEnv& env, QWidget* parent)
    : MaintenanceForm(env, "FrmPLUman", kPluMaintenanceCaption, parent) {
    // The order matters. The opening steps use the controls, tables and data sources without
    // testing them for null, so build_controls has to be finished before FormCreate runs.
    build_controls();
    install_search_and_keys();
    FormCreate(called_from_menu_flag);
}

TFrmPLUman::~TFrmPLUman() {
    // Runs while the members still exist, which the tear-down needs. If FormDestroy has been
    // called before, its destroyed_ flag turns this call into a no-op.
    FormDestroy();
}

std::unique_ptr<TOrvantaTable> TFrmPLUman::make_table(const char* name, const char* index) {
    return MakeOrvantaTable(setup(), *env_.clock, name, index);
}

void TFrmPLUman::build_controls() {
    TimerEdit2Change = new QTimer(this);
    TimerEdit2Change->setObjectName("TimerEdit2Change");
    TimerEdit2Change->setInterval(kPluSearchTimerMs);
    // Single shot: one start gives one timeout, and starting it again while it runs begins the
    // wait anew, as QTimer does.
    TimerEdit2Change->setSingleShot(true);

    auto* fields = new QVBoxLayout(FieldsPanel);
    PageControl2 = new QTabWidget(FieldsPanel);
    PageControl2->setObjectName("PageControl2");
    fields->addWidget(PageControl2);
    TabSheet10 = page(*PageControl2, "TabSheet10", "Record");
    TabSheet11 = page(*PageControl2, "TabSheet11", "Product List");
    TabSheet12 = page(*PageControl2, "TabSheet12", "Quick Add");

    PageControl1 = new QTabWidget(TabSheet10);
    PageControl1->setObjectName("PageControl1");
    TabSheet10->layout()->addWidget(PageControl1);
    // TabSheets holds the nine numbered pages of the inner control, TabSheet1 at index 0 up to
    // TabSheet9 at index 8. TabSheet10 to TabSheet12 belong to the outer PageControl2 and are not
    // in this list, although their names carry on the numbering.
    for (int n = 1; n <= 9; ++n) {
        const std::string name = "TabSheet" + std::to_string(n);
        const std::string caption = "Page " + std::to_string(n);
        TabSheets.push_back(page(*PageControl1, name.c_str(), caption.c_str()));
    }
    SummarySheet = page(*PageControl1, "SummarySheet", "Summary");
    BoatSheet = page(*PageControl1, "BoatSheet", "Boat");
    BrantelSheet = page(*PageControl1, "BrantelSheet", "Brantel");
    NotesSheet = page(*PageControl1, "NotesSheet", "Notes");
    IngredientsSheet = page(*PageControl1, "IngredientsSheet", "Ingredients");

    QWidget* p1 = TabSheet(1);
    QWidget* p2 = TabSheet(2);
    DBComboBoxP1E5E = dbcombo(p1, "DBComboBoxP1E5E");
    DBComboBoxP1E2 = dbcombo(p1, "DBComboBoxP1E2");
    DBComboBoxP1E32 = dbcombo(p1, "DBComboBoxP1E32");
    DBComboBoxP1E33E = dbcombo(p1, "DBComboBoxP1E33E");
    DBComboBoxP1E21 = combo(p1, "DBComboBoxP1E21");
    DBComboBoxP1C32 = combo(p1, "DBComboBoxP1C32");
    DBComboBoxP1E12 = dbcombo(p1, "DBComboBoxP1E12");
    DBComboBoxP1E13 = dbcombo(p1, "DBComboBoxP1E13");
    DBComboBoxP1E14 = dbcombo(p1, "DBComboBoxP1E14");
    lblAdditionalMessages = label(p1, "lblAdditionalMessages", "Print Additional Messages:");
    dbchkbxPrintMess = child<QCheckBox>(p1, "dbchkbxPrintMess");
    DBComboBoxP2E7 = combo(p2, "DBComboBoxP2E7");
    DBComboBoxP2E7E = combo(p2, "DBComboBoxP2E7E");
    DBComboBoxP2E6 = combo(p2, "DBComboBoxP2E6");
    DBComboBoxP2E8E = dbcombo(p2, "DBComboBoxP2E8E");
    GroupBoxVendor2 = child<QWidget>(p2, "GroupBoxVendor2");
    // The two vendor boxes need their layouts before the combos below are made in them, because
    // combo() looks for the parent's layout at the moment of creation.
    new QVBoxLayout(GroupBoxVendor2);
    GroupBoxVendor3 = child<QWidget>(p2, "GroupBoxVendor3");
    new QVBoxLayout(GroupBoxVendor3);
    DBComboBoxP2E12 = combo(GroupBoxVendor2, "DBComboBoxP2E12");
    DBComboBoxP2E13 = combo(GroupBoxVendor2, "DBComboBoxP2E13");
    DBComboBoxP2E14 = combo(GroupBoxVendor3, "DBComboBoxP2E14");
    LabelP1L13 = label(p2, "LabelP1L13", "Re-order Level:");
    DBEditP1E13 = dbedit(p2, "DBEditP1E13");
    GroupBoxLabelP2L3 = label(p2, "GroupBoxLabelP2L3", "Label");
    LabelDBEditP2L3E1b = label(p2, "LabelDBEditP2L3E1b", "Label");
    QWidget* p3 = TabSheet(3);
    Grp4DBComboBox1 = dbcombo(p3, "Grp4DBComboBox1");
    DBComboBoxMixMatch = combo(p3, "DBComboBoxMixMatch");
    StringGridStep = new pu::StringGrid(p3, "StringGridStep");
    p3->layout()->addWidget(StringGridStep);
    QWidget* p4 = TabSheet(4);
    Label25 = label(p4, "Label25", "Inventory Type:");
    DBComboBox3 = dbcombo(p4, "DBComboBox3");
    for (const char* item : {"REGULAR", "USED", "SWAP POOL"})
        DBComboBox3->AddItem(item);
    DBComboBoxLabelType = dbcombo(p4, "DBComboBoxLabelType");
    for (const char* name : {"DBComboBoxP1C31", "DBComboBoxP1E23", "DBComboBoxP1E24", "DBComboBoxP1E11",
                             "DBComboBox1", "DBComboBoxGrp4E3", "DBComboBoxGrp4E4", "DBComboBox7",
                             "DBComboBoxP2E5", "DBComboBox6", "dbcmbxPrintLabel"}) {
        // These combos have no member of their own here. They are reached through YesNoCombos or
        // by object name. NO is added first, so index 0 means NO and index 1 means YES in each of
        // them.
        pu::ComboBox* c = dbcombo(p4, name);
        c->AddItem("NO");
        c->AddItem("YES");
        YesNoCombos.push_back(c);
    }
    DBComboBox5 = dbcombo(p4, "DBComboBox5");
    DBComboBoxQTY_REQ = dbcombo(p4, "DBComboBoxQTY_REQ");
    // These two offer PROMPT as the second choice instead of YES, so they stay out of YesNoCombos:
    // code that treats index 1 there as YES would be wrong for them.
    for (pu::ComboBox* c : {DBComboBox5, DBComboBoxQTY_REQ}) {
        c->AddItem("NO");
        c->AddItem("PROMPT");
    }
    PanelBitMap = child<QWidget>(p4, "PanelBitMap");
    DBGrid1 = new pu::DBGrid(TabSheet(6), "DBGrid1");
    TabSheet(6)->layout()->addWidget(DBGrid1);
    // The grid is tied to the data source, which gets its table further down in this method. Grids
    // 1 and 2 therefore need no change when the source is given another data set or none.
    DBGrid1->SetDataSource(&DataSourcePLUStore);
    DBGrid2 = new pu::DBGrid(TabSheet5(), "DBGrid2");
    TabSheet5()->layout()->addWidget(DBGrid2);
    DBGrid2->SetDataSource(&DataSourcePLUZONE);
    QWidget* p7 = TabSheet(7);
    ListBox1 = child<QListWidget>(p7, "ListBox1");
    ListBox1Edit = child<QListWidget>(p7, "ListBox1Edit");
    ListBox2 = child<QListWidget>(p7, "ListBox2");
    ListBox2Edit = child<QListWidget>(p7, "ListBox2Edit");
    Label129 = label(BrantelSheet, "Label129", "Caliber:");
    dbedCaliber = dbedit(BrantelSheet, "dbedCaliber");
    dbcmbxQuillanRevenueLetter = dbcombo(BrantelSheet, "dbcmbxQuillanRevenueLetter");
    // Collected in one list so that step 45 can hide the history part of the summary page in one
    // loop when the ShowGrid option is off.
    for (const char* name :
         {"SheetVerdellSalesHistory", "SheetVerdellWeekly", "SheetVerdellMonthly", "dbgPriceChg"})
        SummaryHistoryControls.push_back(child<QWidget>(SummarySheet, name));
    for (const auto& [name, caption] : {std::pair{"Label78", "Monthly Sales"}, std::pair{"Label79", "Weekly Sales"},
                                        std::pair{"Label82", "Product Change History"},
                                        std::pair{"lblSalesHistory", "Sales History"}})
        SummaryHistoryControls.push_back(label(SummarySheet, name, caption));
    Label81 = label(SummarySheet, "Label81", "Inventory History");
    // The label has two switches: step 45 hides it with this list, and step 47 hides it together
    // with the inventory sheet when ShowInventoryHistory is off.
    SummaryHistoryControls.push_back(Label81);
    SheetVerdellInventoryHistory = child<QWidget>(SummarySheet, "SheetVerdellInventoryHistory");
    SheetVerdellCategory = dbcombo(SummarySheet, "SheetVerdellCategory");
    SheetVerdellDept = dbcombo(SummarySheet, "SheetVerdellDept");
    SheetVerdellSubDept = dbcombo(SummarySheet, "SheetVerdellSubDept");
    SheetVerdellVendor = dbcombo(SummarySheet, "SheetVerdellVendor");

    bitbtnPrintLabelQuickAdd = new pu::Button(TabSheet12, "bitbtnPrintLabelQuickAdd", "Print Label");
    TabSheet12->layout()->addWidget(bitbtnPrintLabelQuickAdd);
    bbtnSendToStores = new pu::Button(Panel2, "bbtnSendToStores", "Send to Stores");
    Panel2->layout()->addWidget(bbtnSendToStores);
    bbtnTable = new pu::Button(Panel2, "bbtnTable", "Table");
    Panel2->layout()->addWidget(bbtnTable);
    connect(bbtnTable, &QPushButton::clicked, this, [this] { bbtnTableClick(); });
    build_field_controls();
    build_price_controls();
    build_serial_and_ticket_controls();
    build_option_controls();
    build_quick_add_controls();
    // Connected after the pages are added, since QTabWidget reports a page change as soon as its
    // first page goes in. From here on a real page switch made by the opening steps, such as the
    // move to the summary page in step 45, does run the handler.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int) { PageControl1Change(); });
    for (pu::ComboBox* c : {DBComboBoxP1E21, DBComboBoxMixMatch})
        connect(c, &QComboBox::currentIndexChanged, this, [this](int) { DBComboBoxP1E21Change(); });

    // Owner-drawn lists show their items' texts.
    for (pu::ComboBox* c : {DBComboBoxP1E21, DBComboBoxP2E6, DBComboBoxP1C32, DBComboBoxP2E8E})
        UseOwnerDraw(*c);

    // The tables of the window.
    auto own = [this](const char* name, const char* index) {
        // tables_ owns the tables and the members are plain pointers into it. Growing the vector
        // moves the owning pointers but not the tables, so pointers handed out earlier stay valid.
        tables_.push_back(make_table(name, index));
        return tables_.back().get();
    };
    // Two separate handles on the same item file. This one goes to BindTable below, while Table1b
    // has its own position, so a search through it does not move the record of the first.
    TOrvantaTable* plu = own("PLU.DBF", "CODE");
    Table1b = own("PLU.DBF", "CODE");
    TableDept = own("DEPT.DBF", "CODE");
    // Has no file or index yet. It is the scratch table that step 27 lends to LoadVendorCombos,
    // and step 26 gives it its directory.
    TempTable = own("", nullptr);
    TablePLUStore = own("PLUSTORE.DBF", "CODE");
    TableStore = own("STORES.DBF", "STORE#");
    TableTERMHIST = own("TERMHIST.DBF", "REC_ID");
    // A second name for the same object, not a second table: closing or moving one does the same
    // to the other.
    UpdatesTable = TableTERMHIST;
    TablePLUZONE = own("PLUZONE.DBF", "CODE");
    TableZone = own("TERRITRY.DBF", "COMPCODE");
    TableMonthly = own("MONTHLY.DBF", "C/D/S");
    TableWeekly = own("WEEKLY.DBF", "C/D/S");
    TableKitdets = own("KITDETS.DBF", "KITCODE");
    TableSysVars = own("SYSVARS.DBF", "VARCODE");
    text_monthly_ = std::make_unique<TTextDataSet>();
    text_weekly_ = std::make_unique<TTextDataSet>();
    text_kitdets_ = std::make_unique<TTextDataSet>();
    TextDataSetMonthly = text_monthly_.get();
    TextDataSetWeekly = text_weekly_.get();
    TextDataKitdets = text_kitdets_.get();
    // Builds a definition in which all fields are strings, so quantities, prices and costs go into
    // these sets as text. The number beside each name is the field's size: a "Qty Sold" text has
    // room for 15 characters.
    auto text_fields = [](std::initializer_list<std::pair<const char*, int>> defs) {
        std::vector<pd::FieldDef> out;
        for (const auto& [name, size] : defs) {
            pd::FieldDef def;
            def.name = name;
            def.type = pd::FieldType::String;
            def.size = size;
            out.push_back(def);
        }
        return out;
    };
    const auto history = text_fields({{"MONTH", 12},
                                      {"Year", 4},
                                      {"StartDate", 12},
                                      {"Qty Sold", 15},
                                      {"Net $ Sold", 15},
                                      {"Avg Cost Sold", 15}});
    // Monthly and weekly figures share one layout, so a change to a column here affects both sets.
    TextDataSetMonthly->SetFieldDefs(history);
    TextDataSetWeekly->SetFieldDefs(history);
    TextDataKitdets->SetFieldDefs(text_fields({{"CODE", 16},
                                               {"DESC", 30},
                                               {"QTY", 10},
                                               {"PRICE", 12},
                                               {"COST", 12},
                                               {"TTLPrice", 12},
                                               {"TTLCost", 12}}));
    // Says which table the weekly figures come from. Step 30 may point it at TableMonthly, so code
    // that wants weekly data should use this pointer and not TableWeekly.
    weekly_table_ = TableWeekly;
    DataSourcePLUStore.SetDataSet(TablePLUStore);
    DataSourcePLUZONE.SetDataSet(TablePLUZONE);
    build_history_controls();
    // After every builder of the constructor: stand-ins only for controls nobody made.
    build_caption_controls();
    BindTable(*plu);
    // The item's store and zone rows are typed into with the item: they too hold no lock while
    // the person types, and wait for theirs at the save.
    LockAtPost(*TablePLUStore);
    LockAtPost(*TablePLUZONE);
    bind_record_events();
    DataSource1.AutoEdit = false;
}

std::vector<pu::ComboBox*> TFrmPLUman::VendorCombos() const {
    // A new vector of borrowed pointers at each call. It is meaningful after build_controls has
    // filled the members.
    return {DBComboBoxP1E12, DBComboBoxP1E13, DBComboBoxP1E14,   DBComboBoxP2E12,
            DBComboBoxP2E13, DBComboBoxP2E14, SheetVerdellVendor};
}

const std::vector<std::pair<std::string, TTaxInfo>>& TFrmPLUman::TaxList() const {
    // The static empty list makes it possible to return a reference even while plu_fields_ is
    // null, that is before step 7 and after FormDestroy. A reference to the real list ends with
    // plu_fields_, and step 18 clears and refills it, so callers should not hold on to it.
    static const std::vector<std::pair<std::string, TTaxInfo>> none;
    return plu_fields_ ? plu_fields_->TaxInfoList : none;
}

// Runs one part of the opening and turns a standard exception into a message made of the given
// text and the error's own. The caller then goes on with its next statement, so a failure inside
// costs the rest of that block but does not end the sequence in FormCreate. Guards can be nested:
// the inner one shows the message and the outer block continues.
template <class Fn> void TFrmPLUman::guarded(const char* text, Fn&& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        ui().show_message(std::string(text) + e.what());
    }
}

// Returning normally does not mean that the table is open. If CheckTableAvailable refuses, the
// method just returns, so later code has to ask Active(). An error from the check or from Open
// goes on to the caller, which chooses between guarded and open_ignoring.
void TFrmPLUman::open_available(TOrvantaTable& table) {
    if (table.Active()) return;
    TableCreationContext context{*env_.clock, ui(), {}};
    if (CheckTableAvailable(&table, false, setup().winprog, context)) table.Open();
}

void TFrmPLUman::read_data_directory(TOrvantaTable& table) {
    // A table opened by an earlier step keeps its directory.
    if (!table.Active()) table.SetDatabaseName(setup().DataDir);
}

void TFrmPLUman::open_ignoring(TOrvantaTable& table) {
    try {
        open_available(table);
    } catch (const std::exception&) {
        // These companion tables are optional for the window: it works on without them.
    }
}

// --- The opening sequence ---

void TFrmPLUman::FormCreate(bool called_from_menu) {
    // The order is one of dependence. Step 7 makes the field objects that steps 18 and 22 use,
    // step 14 loads the store settings for steps 15 to 20, step 17 collects the directories for
    // step 22, and step 25 switches off the control refresh that step 43 switches on again. A step
    // moved ahead of what it needs meets null pointers or empty lists.
    static constexpr Step kSteps[] = {
        &TFrmPLUman::Step01CreateObjects,
        &TFrmPLUman::Step02ShowFirstPageAndOptions,
        &TFrmPLUman::Step03QueriesAndNavigator,
        &TFrmPLUman::Step04RecordViewAndSearchPanel,
        &TFrmPLUman::Step05EditionSheets,
        &TFrmPLUman::Step06CreateLists,
        &TFrmPLUman::Step07CreateFieldObjects,
        &TFrmPLUman::Step08Header,
        &TFrmPLUman::Step09SetupWhenNotFromMenu,
        &TFrmPLUman::Step10MemoObjects,
        &TFrmPLUman::Step11LanguageTexts,
        &TFrmPLUman::Step12SendToStores,
        &TFrmPLUman::Step13ChangeListsAndImageDir,
        &TFrmPLUman::Step14StoreSettings,
        &TFrmPLUman::Step15ScaleTable,
        &TFrmPLUman::Step16AdditionalMessages,
        &TFrmPLUman::Step17StoreDirectories,
        &TFrmPLUman::Step18TaxList,
        &TFrmPLUman::Step19StoreFlags,
        &TFrmPLUman::Step20ExchangeRate,
        &TFrmPLUman::Step21LeadingZeros,
        &TFrmPLUman::Step22UpdateWriter,
        &TFrmPLUman::Step23Scanner,
        &TFrmPLUman::Step24FixedLists,
        &TFrmPLUman::Step25Departments,
        &TFrmPLUman::Step26LookupCombos,
        &TFrmPLUman::Step27VendorCombos,
        &TFrmPLUman::Step28CodeLists,
        &TFrmPLUman::Step29TermHist,
        &TFrmPLUman::Step30HistoryTables,
        &TFrmPLUman::Step31HistoryListBoxes,
        &TFrmPLUman::Step32OpenItemTable,
        &TFrmPLUman::Step33FieldChangeHandlers,
        &TFrmPLUman::Step34FieldHandlers,
        &TFrmPLUman::Step35ControlsByFields,
        &TFrmPLUman::Step36Stores,
        &TFrmPLUman::Step37StoreRows,
        &TFrmPLUman::Step38ListBoxColumns,
        &TFrmPLUman::Step39Zones,
        &TFrmPLUman::Step40RangeRowsAndCounters,
        &TFrmPLUman::Step41FieldTexts,
        &TFrmPLUman::Step42QuillanCategory,
        &TFrmPLUman::Step43RefreshAndLists,
        &TFrmPLUman::Step44IndexCombo,
        &TFrmPLUman::Step45Sheets,
        &TFrmPLUman::Step46SkipEmptyCodes,
        &TFrmPLUman::Step47InventoryHistory,
        &TFrmPLUman::Step48CaptionAndPages,
        &TFrmPLUman::Step49SearchPanelPlace,
    };
    // Fails the build if a step is added or removed without adjusting the count, a reminder that
    // the number in each step's name should match its place and the value of last_step_.
    static_assert(std::size(kSteps) == 49);
    // The argument can switch the flag on but not off: a call with false leaves a true flag
    // standing.
    called_from_menu_flag = called_from_menu_flag || called_from_menu;
    last_step_ = 0;
    try {
        for (Step step : kSteps) {
            (this->*step)();
            // Counted after the step has returned, so last_step_ is the number of the last step
            // that finished. If step 32 throws, it stays at 31; after a full run it is 49.
            ++last_step_;
        }
    } catch (const std::exception& e) {
        // The sequence ends here; the window opens with what was set up.
        if (Table1 && Table1->ControlsDisabled()) Table1->EnableControls();
        // The exception stops here and is not passed on. The constructor therefore completes, and
        // the destructor will later run FormDestroy on whatever was set up, which is why the
        // tear-down tests for null.
        pu::report_error(e);
    }
    // The pages as forms, with whatever the opening made of them.
    try {
        // Has a try block of its own, so the pages are arranged even after a sequence that broke
        // off, and a failure here is reported separately.
        ArrangePageLayouts();
    } catch (const std::exception& e) {
        pu::report_error(e);
    }
}

void TFrmPLUman::Step01CreateObjects() {
    if (services().isClientQuillan()) {
        quillan_store_table_ = std::make_unique<TTablePluStore>(setup(), *env_.clock);
        // The lock rule is set before the table is opened. This table exists for one edition, so
        // code that uses it elsewhere has to test for null.
        LockAtPost(*quillan_store_table_);
        open_ignoring(*quillan_store_table_);
    }
    // The tables from here on are created without being opened in this step. The data source gets
    // a borrowed pointer, which FormDestroy takes back before it releases the table.
    price_chg_ = std::make_unique<TTablePriceChg>(setup(), *env_.clock);
    DatasourcePriceChg.SetDataSet(price_chg_.get());
    vendor_table_ = std::make_unique<TTableVendor>(setup(), *env_.clock);
    notes_dir_ = services().GetNotesDirectory();
    // Not guarded, unlike the image directory in step 13: an exception from here would end the
    // opening at step 1.
    if (!fs::directory_exists(notes_dir_)) fs::make_directory(notes_dir_);
    special_ = std::make_unique<TTableSpecial>(setup(), *env_.clock);
    spec_dets_ = std::make_unique<TTableSpecDets>(setup(), *env_.clock);
    porders_ = std::make_unique<TTablePOrders>(setup(), *env_.clock);
    pdetails_ = std::make_unique<TTablePDetails>(setup(), *env_.clock);
    plu_read_only_ = std::make_unique<TTablePlu>(setup(), *env_.clock);
    plu_read_only_->SetReadOnly(true);
}

void TFrmPLUman::Step02ShowFirstPageAndOptions() {
    PageControl1->setCurrentWidget(TabSheet(1));
    // The options must be read before ApplyReorderLevelOption, and before step 3, which uses
    // QuickEditPrintLabel to show or hide a button.
    ReadFormOptions();
    ApplyReorderLevelOption();
}

void TFrmPLUman::ReadFormOptions() {
    options_ = ReadPluFormOptions(services().MainIniPath(), setup().DataDir);
    // Emptied first, so that reading the options a second time does not list the revenue codes
    // twice.
    dbcmbxQuillanRevenueLetter->Clear();
    for (const std::string& item : options_.RevenueCodes)
        dbcmbxQuillanRevenueLetter->AddItem(item);
}

void TFrmPLUman::Step03QueriesAndNavigator() {
    sales_query_ = std::make_unique<TQrySalesLite>(setup(), *env_.clock);
    tran_hist_query_ = std::make_unique<TQryTranHist>(setup(), *env_.clock);
    DataSourceSales.SetDataSet(sales_query_.get());
    DataSourceTranHist.SetDataSet(tran_hist_query_.get());
    bitbtnPrintLabelQuickAdd->setVisible(options_.QuickEditPrintLabel);
    MainServices::SetNavigatorCaptions(*DBNavigator1);
}

void TFrmPLUman::Step04RecordViewAndSearchPanel() {
    PageControl2->setCurrentWidget(TabSheet10);
    Panel3->setVisible(true);
    // Without the tab bar the user has no tabs to click, so moving between Record, Product List
    // and Quick Add is left to code.
    PageControl2->tabBar()->setVisible(false);
}

void TFrmPLUman::Step05EditionSheets() {
    const int boat = PageControl1->indexOf(BoatSheet);
    // The boat page is built for all editions and merely hidden in the others. Its table is made
    // in this branch alone, so bm_plu_ex_ stays null elsewhere.
    if (services().isClientTidemoor()) {
        PageControl1->setTabVisible(boat, true);
        bm_plu_ex_ = std::make_unique<TTableBmPluEx>(setup(), *env_.clock);
        LockAtPost(*bm_plu_ex_);
        // Opened without a guard: an error here ends the whole opening, not just the boat page.
        // The data source and the sheet follow only once this call has returned.
        open_available(*bm_plu_ex_);
        DataSourceBmPluEx.SetDataSet(bm_plu_ex_.get());
        SetupBoatSheet();
    } else {
        PageControl1->setTabVisible(boat, false);
    }
    const int brantel = PageControl1->indexOf(BrantelSheet);
    // This page stays visible for everybody. Other editions see it under the caption "Website" and
    // without the caliber controls.
    PageControl1->setTabVisible(brantel, true);
    if (!services().isClientBrantel()) {
        PageControl1->setTabText(brantel, "Website");
        dbedCaliber->setVisible(false);
        Label129->setVisible(false);
    }
    // The revenue letter is the Quillan edition's own.
    if (!services().isClientQuillan()) dbcmbxQuillanRevenueLetter->setVisible(false);
}

void TFrmPLUman::Step06CreateLists() {
    size_list_.clear();
    colour_list_.clear();
    width_list_.clear();
    store_lines_.clear();
    line_splitter_ = std::make_unique<TStringObj>();
    // A tab is also what separates the columns drawn by the history list boxes, see step 38.
    line_splitter_->Delimiter = '\t';
    column_kinds_ = "123";
    weekly_table_ = TableWeekly;
}

void TFrmPLUman::Step07CreateFieldObjects() {
    // Takes both item handles. The other field objects have a single table and receive it twice.
    plu_fields_ = std::make_unique<TPLU_Tablefields>(Table1, Table1b);
    plu_store_fields_ = std::make_unique<TPLUStoreTablefields>(TablePLUStore, TablePLUStore);
    monthly_fields_ = std::make_unique<TMonthly_DataTablefields>(TableMonthly, TableMonthly);
    weekly_fields_ = std::make_unique<TWeekly_DataTablefields>(TableWeekly, TableWeekly);
    updates_fields_ =
        std::make_unique<TUpdatesTablefields>(TableTERMHIST, TableTERMHIST, setup(), *env_.clock, ui());
    sysvars_fields_ = std::make_unique<TSysVars_Tablefields>(TableSysVars, TableSysVars);
    // A borrowed pointer: plu_store_fields_ must outlive its use through plu_fields_. FormDestroy
    // keeps to this by releasing plu_fields_ first, and replacing the store field object later
    // would require setting this pointer again.
    plu_fields_->PluStoreFields = plu_store_fields_.get();
}

void TFrmPLUman::Step08Header() {
    // The set-up already holds four-digit years: the window formats its own dates with them
    // and leaves the program-wide date format alone.
    LabelHdrDate->setText(
        QString::fromStdString(platform::format_date_time(kMaintenanceDatePattern, env_.clock->now())));
}

void TFrmPLUman::Step09SetupWhenNotFromMenu() {
    if (!called_from_menu_flag) shared::TestSetup(*env_.setup, ui());
}

void TFrmPLUman::Step10MemoObjects() {
    CreateMemoObjects();
}

void TFrmPLUman::Step11LanguageTexts() {
    // The language extension completes the file name: with Lang_Ext "ENG" the texts come from
    // "I_PLUMAN.ENG" in the data directory.
    lang_ = std::make_unique<TI_PLUMANlangtype>(*env_.setup, setup().DataDir, "I_PLUMAN." + setup().Lang_Ext);
}

void TFrmPLUman::Step12SendToStores() {
    bbtnSendToStores->setVisible(setup().SysHeadOffice);
}

void TFrmPLUman::Step13ChangeListsAndImageDir() {
    // image_dir_ is set before the directory is checked, so it holds the path even if creating the
    // directory fails. The failure is shown as a message and the opening goes on.
    guarded("Batch List Creation error: ", [this] {
        change_lists_.Clear();
        image_dir_ = ItemImageDirectory(setup().DataDir);
        if (!fs::directory_exists(image_dir_)) fs::make_directory(image_dir_);
    });
}

void TFrmPLUman::Step14StoreSettings() {
    // If the constructor of TStore throws, nothing is assigned and store_ stays null. The steps
    // that follow must allow for that: 15 and 19 return quietly, while 17, 18 and 20 show a
    // message.
    guarded("Store Info Creation error: ",
            [this] { store_ = std::make_unique<shared::TStore>(setup().winprog, setup().DataDir); });
}

void TFrmPLUman::Step15ScaleTable() {
    if (!store_ || !store_->StoreTag().readSupportDeliScales()) return;
    // The table is created just when the store supports deli scales and the definition file is in
    // the data directory. Without that file the step has nothing to build from and leaves quietly.
    if (!fs::file_exists(fs::join(setup().DataDir, "scaleupd.def"))) return;
    TableCreationContext context{*env_.clock, ui(), {}};
    CreateTableFromDef("scaleupd", setup().DataDir, setup().winprog, context);
}

void TFrmPLUman::Step16AdditionalMessages() {
    ShowAdditionalMessageCaption();
}

void TFrmPLUman::Step17StoreDirectories() {
    guarded("Store Info error: ", [this] {
        // Emptied before the test for store settings, so after a failure the list is empty and
        // holds no directories from before.
        store_dirs_.clear();
        // Thrown to be caught by the surrounding guard: the user reads "Store Info error: no store
        // settings" and the opening continues with step 18.
        if (!store_) throw platform::Error("no store settings");
        for (const StoreTerminal& terminal : StoreTerminalList(store_->StoreTag()))
            store_dirs_.push_back(terminal.directory);
        flags_.StoreNum = store_->StoreTag().readstore_num();
    });
}

void TFrmPLUman::Step18TaxList() {
    guarded("Tax Info error: ", [this] {
        // Cleared first, so TaxList() gives an empty list, not old rates, when the store settings
        // are missing.
        plu_fields_->TaxInfoList.clear();
        if (!store_) throw platform::Error("no store settings");
        plu_fields_->LoadTaxInfo(&store_->StoreTag());
        flags_.TaxIncludedPricing = store_->StoreTag().readtax_included_pricing();
    });
}

void TFrmPLUman::Step19StoreFlags() {
    // No message here, because steps 17 and 18 have already reported missing settings. The flags
    // set below then keep the values they had.
    if (!store_) return;
    shared::TStoreTag& s = store_->StoreTag();
    flags_.DefaultDeptDiscountable = s.readdefault_dept_discountable();
    flags_.UpdateHoPlu = s.readupdateho_plu();
    flags_.SupportKitHandling = s.readsupport_kit_handling();
    flags_.PrintKitDefault = s.readprint_kit_default_default();
    flags_.TwoDecimalPlacesImplied = s.readtwo_decimal_places_implied();
    // One stored number holds two units of measure: the low four bits are the unit for prices and
    // the next four the unit for mixes. A value of 33 (0x21) gives 1 for the price and 2 for the
    // mix, and the masks keep both within 0 to 15.
    flags_.DefaultUomPrice = s.readDefault_uom() & 0x0F;
    flags_.DefaultUomMix = (s.readDefault_uom() >> 4) & 0x0F;
    flags_.UniqueUpc1 = s.readunique_upc1();
}

void TFrmPLUman::Step20ExchangeRate() {
    guarded("Exchange Rate error: ", [this] {
        if (!store_) throw platform::Error("no store settings");
        // Rounds the rate to four decimals: 1.23456 becomes 12345.6, is rounded to 12346 and ends
        // as 1.2346.
        exchange_rate_ = std::round(store_->StoreTag().readpurch_exchange_rate() * 10000.0) / 10000.0;
        exchange_desc_ = platform::trim(store_->StoreTag().readpurch_exchange_desc());
        // A rate without a description does not count: a blank text, or one of spaces alone, sets
        // the rate to 0 whatever number is stored.
        if (exchange_desc_.empty()) exchange_rate_ = 0;
    });
}

void TFrmPLUman::Step21LeadingZeros() {
    guarded("System Tag Creation error: ", [this] {
        // The settings object lives just for this one read. If it cannot be made, leading_zeros_
        // keeps its earlier value.
        const shared::TInventTag appl(setup().DataDir, "ApplTag.Dat");
        leading_zeros_ = appl.readallow_leading_zeroes();
    });
}

void TFrmPLUman::Step22UpdateWriter() {
    // Needs the directories from step 17. If that step failed, the list passed on here is empty or
    // incomplete.
    updates_fields_->SetDirectories(store_dirs_);
    guarded("Batch Update Preparation error: ", [this] {
        // Set before the recorders are made, so they start with the extension in place.
        updates_fields_->SetUpdateFileExt("PLU");
        CreateChangeRecorders();
    });
}

void TFrmPLUman::Step23Scanner() {
    guarded("Scanner Initialization error: ", [this] {
        // The reading comes first because the hooks depend on its answer: with no scanner present,
        // none are installed.
        ReadScannerPresent();
        if (scanner_present_) InstallScannerHooks();
    });
}

void TFrmPLUman::Step24FixedLists() {
    guarded("Default Initialization error: ", [this] { InitFixedLists(); });
}

void TFrmPLUman::Step25Departments() {
    read_data_directory(*Table1b);
    read_data_directory(*TableDept);
    // No control refresh until step 43.
    Table1->DisableControls();
    // The guard covers just the department table. The switch to DisableControls above stays in
    // force until step 43, or until FormCreate's error handler lifts it.
    guarded("Validation Info error: ", [this] { open_available(*TableDept); });
}

void TFrmPLUman::Step26LookupCombos() {
    // One guard for the whole series: if a file in the middle fails, the combos after it stay
    // unfilled and the user gets one message.
    guarded("Temporary Work Area error: ", [this] {
        read_data_directory(*TempTable);
        const std::string category_sort = services().GetCategorySortBy();
        LoadLookupCombo(*DBComboBoxP1E5E, "CATEGORY.DBF", "DESC", "CODE", category_sort);
        // Category, department and sub-department are each loaded twice with the same sort, once
        // for the first page and once for the summary page. Keep the pairs alike, or the same list
        // would appear in different orders.
        LoadLookupCombo(*SheetVerdellCategory, "CATEGORY.DBF", "DESC", "CODE", category_sort);
        LoadLookupCombo(*DBComboBoxP1E2, "DEPT.DBF", "NAME", "CODE", services().GetDeptSortBy());
        LoadLookupCombo(*SheetVerdellDept, "DEPT.DBF", "NAME", "CODE", services().GetDeptSortBy());
        LoadLookupCombo(*DBComboBoxP1E32, "SUBDEPT.DBF", "NAME", "CODE", services().GetSubDeptSortBy());
        LoadLookupCombo(*SheetVerdellSubDept, "SUBDEPT.DBF", "NAME", "CODE", services().GetSubDeptSortBy());
        LoadLookupCombo(*DBComboBoxP1E33E, "FAMILY.DBF", "DESC", "CODE", "CODE");
        LoadLookupCombo(*DBComboBoxP2E7, "TARE.DBF", "", "TARE_NUM", "TARE_NUM");
        LoadLookupCombo(*DBComboBoxP2E7E, "UOM.DBF", "DESC", "CODE", "CODE");
        LoadLookupCombo(*Grp4DBComboBox1, "VOLDISC.DBF", "DESC", "CODE", "CODE");
        LoadLookupCombo(*DBComboBoxMixMatch, "MIXMATCH.DBF", "DESC", "CODE", "CODE");
        // Puts a blank row on top so that the user can choose no discount or mix-and-match. The
        // first record then stands at index 1. An empty list gets no blank row and stays empty.
        for (pu::ComboBox* c : {Grp4DBComboBox1, DBComboBoxMixMatch})
            if (c->ItemCount() > 0) c->insertItem(0, QString());
    });
}

void TFrmPLUman::Step27VendorCombos() {
    guarded("Vendor Table open error: ", [this] { LoadVendorCombos(*TempTable); });
}

void TFrmPLUman::Step28CodeLists() {
    guarded("Size, Color, Width info error: ", [this] {
        LoadCodeDescriptions(size_list_, "SIZE.DBF");
        LoadCodeDescriptions(colour_list_, "COLOUR.DBF");
        LoadCodeDescriptions(width_list_, "WIDTH.DBF");
    });
}

void TFrmPLUman::Step29TermHist() {
    // Away from the head office the table is used just where it exists already; otherwise it stays
    // closed and the step ends without a message.
    if (!setup().SysHeadOffice && !services().TermHistExists()) return;
    read_data_directory(*TableTERMHIST);
    guarded("TermHist Validation error: ", [this] { open_available(*TableTERMHIST); });
}

void TFrmPLUman::Step30HistoryTables() {
    guarded("Monthly Sales init error: ", [this] {
        read_data_directory(*TableMonthly);
        read_data_directory(*TableWeekly);
        // Where there is no monthly file, the sales file serves for both views. TableMonthly
        // itself is redirected, so monthly_fields_ follows without being rebuilt, while the weekly
        // side needs a new pointer and a new field object.
        if (!fs::file_exists(fs::join(setup().DataDir, "Monthly.dbf"))) {
            // The index name is cleared before the file name changes, because "C/D/S" was chosen
            // for the monthly file. The sales file then gets its own index, "S/C/D".
            TableMonthly->SetIndexName("");
            TableMonthly->SetTableName("SALES.DBF");
            TableMonthly->SetIndexName("S/C/D");
            weekly_table_ = TableMonthly;
            weekly_fields_ = std::make_unique<TWeekly_DataTablefields>(TableMonthly, TableMonthly);
        }
        // Separate guards inside the outer one: a failure of the monthly data is shown, and the
        // weekly table and the text sets are still prepared.
        guarded("Monthly data preparation error: ", [this] {
            open_available(*TableMonthly);
            TextDataSetMonthly->Open();
            TextDataSetMonthly->Clear();
        });
        // After the switch to the sales file this is the same object as TableMonthly. If that is
        // open already, open_available returns at once.
        guarded("Weekly data preparation error: ", [this] { open_available(*weekly_table_); });
        guarded("Text Data error: ", [this] {
            for (TTextDataSet* set : {TextDataSetWeekly, TextDataKitdets}) {
                // Each set is opened before it is cleared. The Active test leaves a set alone that
                // an earlier call has opened.
                if (!set->Active()) set->Open();
                set->Clear();
            }
        });
    });
}

void TFrmPLUman::Step31HistoryListBoxes() {
    for (QListWidget* box : {ListBox1, ListBox1Edit, ListBox2, ListBox2Edit})
        box->setVisible(setup().SysHeadOffice);
}

void TFrmPLUman::Step32OpenItemTable() {
    read_data_directory(*Table1);
    try {
        TableCreationContext context{*env_.clock, ui(), {}};
        // If the item table is not available the step ends here with Table1 closed, and the
        // sequence still goes on, so the later steps cannot take an open table for granted.
        if (!CheckTableAvailable(Table1, false, setup().winprog, context)) return;
        WriteDiagnosticLog("Before initial PLU open");
        // The per-record handlers stay detached while the table opens.
        auto after_scroll = std::move(Table1->AfterScroll);
        // Set to null explicitly, since a moved-from handler need not be empty. Without this the
        // scroll and data handlers could run for a window that is half set up; step 43 calls
        // Table1AfterScroll by hand when everything is ready.
        Table1->AfterScroll = nullptr;
        auto observer = std::move(DataSource1.OnDataChange);
        DataSource1.OnDataChange = nullptr;
        try {
            Table1->Open();
        } catch (...) {
            // Both handlers go back on the failing path as well, otherwise the window would stop
            // following the record after an error. The exception is then thrown again so that the
            // outer catch can show it with the table's name.
            Table1->AfterScroll = std::move(after_scroll);
            DataSource1.OnDataChange = std::move(observer);
            throw;
        }
        Table1->AfterScroll = std::move(after_scroll);
        DataSource1.OnDataChange = std::move(observer);
        WriteDiagnosticLog("After initial PLU open");
        // Comes after the opening and the return of the handlers, and is skipped if the opening
        // failed.
        BindRelatedProductFields();
    } catch (const std::exception& e) {
        ui().show_message(Table1->TableName() + " error on open: " + e.what());
    }
}

void TFrmPLUman::Step33FieldChangeHandlers() {
    guarded("Table Event error: ", [this] {
        // Table1b has to be tried first. If opening it throws, the handlers are not bound and the
        // guard shows the message.
        open_available(*Table1b);
        BindFieldChangeHandlers();
    });
}

void TFrmPLUman::Step34FieldHandlers() {
    // Three guards, so that an error in one group of handlers does not keep the other two from
    // being bound.
    guarded("Display Configuration error: ", [this] { BindDisplayConfiguration(); });
    guarded("Combobox error: ", [this] { BindComboboxHandlers(); });
    guarded("Event Assignment error: ", [this] { BindEventAssignments(); });
}

void TFrmPLUman::Step35ControlsByFields() {
    guarded("GUI Visible error: ", [this] { HideKindControls(); });
    // Runs even if HideKindControls failed, but has no guard of its own: an exception from here
    // ends the sequence at this step.
    BindControlsByFields();
}

void TFrmPLUman::Step36Stores() {
    read_data_directory(*TableStore);
    open_ignoring(*TableStore);
    // Called whether or not the store table could be opened, because open_ignoring hides a
    // failure.
    FillStoreList();
}

void TFrmPLUman::Step37StoreRows() {
    read_data_directory(*TablePLUStore);
    open_ignoring(*TablePLUStore);
    column_kinds_ = "123";
    SetupStoreGrid();
}

void TFrmPLUman::Step38ListBoxColumns() {
    // Column widths in units of the width of "_" plus 1 pixel: 6, 15, 7, 10, 10. The list
    // boxes draw their tab-separated columns with these stops.
    const int unit = QFontMetrics(ListBox1->font()).horizontalAdvance('_') + 1;
    for (QListWidget* box : {ListBox1, ListBox1Edit, ListBox2, ListBox2Edit}) {
        // If "_" is 7 pixels wide, the unit is 8 and the widths are 48, 120, 56, 80 and 80 pixels.
        // They are worked out once from the font of ListBox1 and used for all four boxes, so a
        // later change of font needs a new calculation.
        box->setProperty("ColumnWidths", QVariantList{6 * unit, 15 * unit, 7 * unit, 10 * unit, 10 * unit});
    }
}

void TFrmPLUman::Step39Zones() {
    DBGrid2->setVisible(setup().SysHeadOffice);
    // Outside the head office the step stops here: the zone tables get no directory and are not
    // opened, and the zone grid stays hidden.
    if (!setup().SysHeadOffice) return;
    read_data_directory(*TableZone);
    read_data_directory(*TablePLUZONE);
    open_ignoring(*TableZone);
    open_ignoring(*TablePLUZONE);
    FillZoneList();
    SetupZoneGrid();
}

void TFrmPLUman::Step40RangeRowsAndCounters() {
    // Comes after steps 37 and 39, which open the store and zone tables whose rows are limited
    // here.
    RangeStoreAndZoneRows();
    read_data_directory(*Table1b);
    read_data_directory(*TableSysVars);
    TableCreationContext context{*env_.clock, ui(), {}};
    // The counter table is checked but not opened at this point, and the answer is not used.
    CheckTableAvailable(TableSysVars, false, setup().winprog, context);
    read_data_directory(*TableKitdets);
    open_ignoring(*TableKitdets);
}

void TFrmPLUman::Step41FieldTexts() {
    ApplyFieldTexts();
}

void TFrmPLUman::Step42QuillanCategory() {
    if (services().isClientQuillan()) ApplyQuillanLayout();
}

void TFrmPLUman::Step43RefreshAndLists() {
    // The counterpart to DisableControls in step 25. The refresh must be on again before the
    // scroll handler is called below, so that the controls can show the record.
    if (Table1->ControlsDisabled()) Table1->EnableControls();
    WriteDiagnosticLog("After Scroll manual by Form Create");
    Table1AfterScroll();
    // The index list has to exist before step 44 selects its first entry.
    BuildIndexList();
    BuildStoreLines();
}

void TFrmPLUman::Step44IndexCombo() {
    // building_ is true while the first index is selected by code and not by the user. It is
    // cleared before Table1DataChange, which is then called once by hand for the final state.
    building_ = true;
    if (ComboBox2->ItemCount() > 0) ComboBox2->SetItemIndex(0);
    SelectCurrentIndex();
    building_ = false;
    Table1DataChange();
}

void TFrmPLUman::Step45Sheets() {
    PageControl1->setCurrentWidget(TabSheet(1));
    const MainIniOptions& main = services().Options();
    const int summary = PageControl1->indexOf(SummarySheet);
    const std::string caption = platform::trim(main.SummaryPageCaption);
    // A blank caption in the options leaves the name "Summary" that the page was built with.
    if (!caption.empty()) PageControl1->setTabText(summary, QString::fromStdString(caption));
    PageControl1->setTabVisible(summary, true);
    // The last page switch of the opening steps shown here, so the window normally opens on the
    // summary page and not on page 1.
    PageControl1->setCurrentWidget(SummarySheet);
    if (!main.ShowGrid)
        for (QWidget* w : SummaryHistoryControls)
            w->setVisible(false);
}

void TFrmPLUman::Step46SkipEmptyCodes() {
    if (!Table1->Active()) return;
    pd::Field* code = Table1->FindField("CODE");
    if (!code) return;
    // Moves past leading records whose code is empty or just spaces: with the codes "", "  " and
    // "100" it stops at "100". The test for Eof ends the loop if no record has a code. The field
    // object is fetched once and gives the value of whichever record is current.
    while (!Table1->Eof() && platform::trim(code->AsString()).empty())
        Table1->Next();
}

void TFrmPLUman::Step47InventoryHistory() {
    if (services().Options().ShowInventoryHistory) return;
    SheetVerdellInventoryHistory->setVisible(false);
    Label81->setVisible(false);
}

void TFrmPLUman::Step48CaptionAndPages() {
    // Adds the program name to the present caption, so running this step twice on one window would
    // append it twice.
    SetWindowCaption(Caption() + " ( " + services().ReadProgName() + " )");
    bbtnTableClick();
    // The captions and boxes the form layout adds belong to the pages' captions lists too.
    BuildSummaryWorkFields();
    MakeFormCaptionsAndBoxes();
    // The summary sheet is wired after BuildSummaryWorkFields has made its work fields.
    WireSummarySheet();
    BuildCaptionLists();
    ApplyTabHeadings();
    // Comes after the controls have been added and captioned, so that it covers the late ones too.
    EnableControlsByFieldsExist();
    // The second call after step 42, this time with the controls and captions added above in
    // place. ApplyQuillanLayout must therefore give the same result when it is run twice.
    if (services().isClientQuillan()) ApplyQuillanLayout();
}

void TFrmPLUman::Step49SearchPanelPlace() {
    // Places the panel 10 pixels from the right edge: with a window 800 wide and a panel 200 wide,
    // x becomes 590. This is done once, for the width the window has now.
    Panel3->move(width() - Panel3->width() - 10, Panel3->y());
    if (setup().SysHeadOffice) DBGrid1->SetReadOnly(false);
}

// --- Closing and tear-down ---

void TFrmPLUman::FormClose(pu::CloseAction& action) {
    try {
        // Three cases follow. With no open table or nothing being edited there is nothing to save;
        // a new item is saved after a question; changes to an existing item are posted without
        // one.
        if (!Table1 || !Table1->Active() || Browsing()) {
            ui().pump_events(0);
        } else if (Inserting()) {
            // A new record whose first field is still empty is dropped without asking. The field
            // count is tested first because Fields(0) needs at least one field.
            if (Table1->FieldCount() == 0 || Table1->Fields(0).AsString().empty()) {
                Table1->Cancel();
            } else if (ui().confirm("Confirm", "Save Changes", pu::buttons::YesNo) == pu::ModalResult::Yes) {
                Table1->Post();
            } else {
                Table1->Cancel();
            }
        } else {
            // An error in this post goes to the catch below, which sets the action to None and
            // returns before the filter is touched, so the user can correct the entry and close
            // again.
            Table1->Post();
        }
    } catch (const std::exception& e) {
        // A refused post keeps the window open as it is.
        action = pu::CloseAction::None;
        pu::report_error(e);
        return;
    }
    // Marine edits still pending are kept, as when the window moves to another item.
    try {
        PostPendingMarineRow();
    } catch (const std::exception& e) {
        // Unlike a refused item post, this failure is just written to the log and does not stop
        // the window from closing.
        WriteDiagnosticLog(std::string("marine row post except: ") + e.what());
    }
    if (Table1) Table1->SetFiltered(false);
    // Reached when the item was posted, cancelled or not being edited; the refused case has
    // returned above.
    action = pu::CloseAction::Free;
}

void TFrmPLUman::FormDestroy() {
    // The flag is set before any work is done, so a second call, from the destructor for instance,
    // finds the job taken and leaves.
    if (destroyed_) return;
    destroyed_ = true;
    // The pricing panels and page refresh stop following the controls taken down below.
    for (QObject* sender : std::initializer_list<QObject*>{PageControl1, DBComboBoxP1E21, DBComboBoxMixMatch})
        disconnect(sender, nullptr, this, nullptr);
    scanner_edits_.clear();
    // 1. Change lists and store directories.
    change_lists_.Clear();
    store_dirs_.clear();
    // Marine edits still pending are kept, as when the window moves to another item.
    try {
        PostPendingMarineRow();
    } catch (const std::exception& e) {
        // An exception must not leave this method, since the destructor calls it and the program
        // would be terminated. The failure is therefore logged and the tear-down continues.
        WriteDiagnosticLog(std::string("marine row post except: ") + e.what());
    }
    // The controls let go of their data before the sources are emptied and the tables closed, so
    // that closing does not refresh controls that are about to vanish.
    pu::unbind_data_controls(*this);
    // The sources hold borrowed pointers. They are emptied here because the queries and tables
    // behind several of them are released further down.
    DataSource1.SetDataSet(nullptr);
    DataSourcePLUStore.SetDataSet(nullptr);
    DataSourcePLUZONE.SetDataSet(nullptr);
    DatasourcePriceChg.SetDataSet(nullptr);
    DataSourceSales.SetDataSet(nullptr);
    DataSourceTranHist.SetDataSet(nullptr);
    DataSourceBmPluEx.SetDataSet(nullptr);
    auto close = [](pd::DataSet* set) {
        try {
            // Accepts null and closed sets, which occur when the opening broke off early or when
            // one table appears under two names.
            if (set && set->Active()) set->Close();
        } catch (const std::exception&) {
            // Tear-down goes on whatever a close reports.
        }
    };
    // 2. The item, store and zone tables.
    close(TableTERMHIST);
    if (TablePLUStore) TablePLUStore->SetFiltered(false);
    for (pd::DataSet* set : std::initializer_list<pd::DataSet*>{TablePLUStore, TableStore, TableZone,
                                                                TablePLUZONE, Table1, Table1b})
        close(set);
    // 3. The index list and the store lines.
    ComboBox2->Clear();
    store_lines_.clear();
    line_splitter_.reset();
    // 4. History, kit and counter tables.
    for (pd::DataSet* set : std::initializer_list<pd::DataSet*>{
             TableMonthly, TextDataSetMonthly, weekly_table_, TextDataSetWeekly, TextDataKitdets,
             TableKitdets, TableSysVars, TableDept, TempTable})
        close(set);
    // 5. Field objects.
    plu_fields_.reset();
    plu_store_fields_.reset();
    monthly_fields_.reset();
    weekly_fields_.reset();
    updates_fields_.reset();
    sysvars_fields_.reset();
    // 6, 7. Code lists, tax, store and zone lists.
    size_list_.clear();
    colour_list_.clear();
    width_list_.clear();
    // 8. The main window's reference to this window is cleared by its menu entry, which
    // watches this window's destruction.
    // 9. The remaining owned objects.
    store_.reset();
    // The data sources of these queries were emptied above, so no source is left pointing at a
    // deleted set.
    sales_query_.reset();
    tran_hist_query_.reset();
    bm_plu_ex_.reset();
    plu_read_only_.reset();
    spec_dets_.reset();
    special_.reset();
    porders_.reset();
    pdetails_.reset();
    vendor_table_.reset();
    price_chg_.reset();
    filter_defs_.clear();
    filter_values_.clear();
    quillan_store_table_.reset();
    lang_.reset();
    // 10. Out of the main window's list of open windows.
    if (env_.services) services().ListForms().RemoveForm(this);
}

void TFrmPLUman::FitToForm(const QWidget& other) {
    // Inside the main window the position belongs to the MDI frame around the form, so the frame
    // is moved and not the form in it. The other widget's geometry is taken as it is, which fits
    // if both share the same parent area.
    QWidget* frame = MdiWindow() ? static_cast<QWidget*>(MdiWindow()) : this;
    frame->setGeometry(other.geometry());
}

// ---- the edition helpers ----

std::string TFrmPLUman::LookUpRelatedProduct(const std::string& field_name) {
    // In the other editions no look-up window appears and the result is empty, the same answer as
    // for a search without a choice.
    if (!services().isClientBrantel()) return {};
    std::vector<std::string> choice;
    std::string code;
    {
        // The inner block destroys the look-up window before the item is changed. The choice list
        // is declared outside it because the window keeps a pointer to the list and must not
        // outlive it.
        TFormProdListBrant look_up(ProductLookupEnv{&setup(), env_.clock, &ui(), nullptr});
        look_up.ResultList = &choice;
        code = look_up.SelectProduct();
    }
    // The code is written to the item just while it is being edited or inserted, and just if the
    // field exists. It is returned in any case, so a caller cannot tell from the result whether
    // the item was changed.
    const auto state = Table1->State();
    if (!code.empty() && (state == pd::DataSetState::Edit || state == pd::DataSetState::Insert))
        if (pd::Field* f = Table1->FindField(field_name)) f->SetAsString(code);
    return code;
}

void TFrmPLUman::PromptNewItemDetails() {
    TFormCasavelInitCreatePrompt prompt(*Table1, LangTexts(), ui());
    // Gives an empty text for a field the item table does not have, so the prompt also works with
    // tables that lack one of the four columns.
    auto text = [this](const char* name) {
        pd::Field* f = Table1->FindField(name);
        return f ? f->AsString() : std::string();
    };
    prompt.edName->SetText(text("name"));
    prompt.edModel->SetText(text("model"));
    prompt.edSize->SetText(text("size"));
    prompt.edColor->SetText(text("color"));
    // The boxes are filled beforehand so that the prompt starts with the item's present values.
    // The prompt was given Table1 itself, and its return value is not used here.
    prompt.Execute();
}

} // namespace bo
