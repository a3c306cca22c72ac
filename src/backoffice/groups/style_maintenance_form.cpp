// Style maintenance (see style_maintenance_form.h).
#include "backoffice/groups/style_maintenance_form.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QTabWidget>
#include <QVBoxLayout>

#include <QSignalBlocker>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <optional>

#include "backoffice/groups/dept_maintenance_form.h"
#include "backoffice/groups/master_change_recorder.h"
#include "backoffice/groups/rental_terms.h"
#include "backoffice/groups/style_sales_form.h"
#include "backoffice/language/lang_records.h"
#include "backoffice/language/language_code.h"
#include "platform/data/field.h"
#include "platform/data/table.h"
#include "platform/text/format.h"
#include "platform/text/strings.h"
#include "platform/time/datetime.h"
#include "platform/ui/controls.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_navigator.h"
#include "platform/ui/form.h"
#include "platform/text/utf8.h"
#include "platform/core/error.h"
#include "platform/ui/ui_service.h"
#include "shared/feed/feed_line.h"
#include "shared/feed/update_files.h"
#include "shared/settings/sys_text.h"
#include "shared/settings/setup_context.h"
#include "shared/settings/storetag.h"
#include "shared/tables/group_fields.h"
#include "shared/tables/history_fields.h"
#include "shared/tables/item_fields.h"
#include "shared/tables/orvanta_table.h"
#include "shared/tables/query_classes.h"
#include "shared/tables/rounding.h"
#include "shared/tables/table_creation.h"
#include "shared/tables/tablefields_routines.h"
#include "shared/tables/text_dataset.h"
#include "shared/tables/updates_tablefields.h"

namespace bo {

namespace pd = platform::data;
namespace pu = platform::ui;

namespace {

// Shared by the whole program and read once, at the end of the constructor, where it is handed to
// FormCreate. SetCalledFromMenu therefore has to run before the form is created; setting it later
// does not touch a window that is already built.
bool called_from_menu = false;

// The markdown command builds its own style record with the same "183,51" and 52, so a change of
// these values has to be made in both places.
const MasterChangeKind kStyleKind{"183,51", 183, 52, {}, std::string(shared::kReceiptsFileName)};

// The texts of the style form's language file, by number.
enum StyleText : std::size_t {
    // The numbers count from 1, while texts_ counts from 0, so direct readers subtract 1: the
    // title is texts_[0], and entry i of the item points is texts_[16 + i]. Renumbering a line
    // here silently moves a caption to another text of the language file.
    kTitleText = 1,
    kStyleCodeText = 2,
    kStyleNameText = 3,
    kApplyText = 4,
    kDetailText = 5,
    kMatrixCodeText = 6,
    kTaxCodeText = 7,
    kDepartmentText = 8,
    kCategoryText = 9,
    kSubDeptText = 10,
    kFamilyText = 11,
    kTagAlongText = 12,
    kShelfText = 13,
    kPriceText = 14,
    kCostText = 15,
    kItemPointsText = 16,
    kItemPointsEntriesText = 17, // to 20
    kDiscountableText = 21,
    kFreqShopperText = 22,
    kNoRemoteText = 23,
    kVendorGroupText = 24,
    kVendorCodeText = 25,
    kReorderLevelText = 26,
    kReorderQtyText = 27,
    kPricingTabText = 28,
    kPricingGroupText = 29,
    kFreightText = 30,
    kFirstLevelText = 32, // to 41
    kAnalysisTabText = 42,
    kStoreText = 43,
    kItemCodeText = 51,
    kItemDescText = 52,
    kItemVendorText = 53,
};

// The table comes back closed and without a data directory. CreateFieldAccessors sets the
// directory for the ones in tables_, and they are opened after that. A null index leaves the index
// name unset.
std::unique_ptr<TOrvantaTable> make_table(const MaintenanceEnv& env, const char* name, const char* index) {
    auto table = std::make_unique<TOrvantaTable>(*env.setup, *env.clock);
    table->SetTableName(name);
    if (index) table->SetIndexName(index);
    return table;
}

// The Qt parent owns the label, so the form keeps plain pointers and never deletes them.
QLabel* make_label(QWidget* parent, const char* name, const char* text) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

// Only the text is raised to upper case, so the letter has to be passed as a capital. The cast to
// unsigned char is needed because toupper is undefined for negative values, which bytes of
// accented letters can have.
bool starts_with_letter(std::string_view text, char letter) {
    return !text.empty() && std::toupper(static_cast<unsigned char>(text.front())) == letter;
}

std::string number_text(double value) {
    return platform::format_bo("%g", {value});
}

// The integer of a numeric text; 0 when it is not a number.
std::int64_t integer_of(const pd::DataSet& set, const char* name) {
    const pd::Field* f = set.FindField(name);
    // A missing column gives the same 0 as an unreadable one, so a caller that must tell them
    // apart has to ask FindField itself.
    if (!f) return 0;
    try {
        return f->AsInteger();
    } catch (const std::exception&) {
        return 0;
    }
}

// Gives 0 for a missing column and for a value that cannot be read, which lets the price and
// quantity code run on a table that lacks an optional column. Callers that compare prices round
// the result themselves.
double float_of(const pd::DataSet& set, const char* name) {
    const pd::Field* f = set.FindField(name);
    if (!f) return 0;
    try {
        return f->AsFloat();
    } catch (const std::exception&) {
        return 0;
    }
}

} // namespace

// Adds the style's values to a feed record, each under its own tag, through small writers that
// differ in type letter and rounding. Amounts written by money are rounded to three decimals, so
// 12.3456 becomes 12.346 before it is turned into text; the reorder figures go through
// RoundToCents. The tags tell the reader of the line which value it holds, so a field must keep
// its tag. NoteChangeRecord passes this function to the recorder.
void AddStyleLineValues(shared::FeedRecord& record, const pd::DataSet& s) {
    using U = TUpdatesTablefields;
    auto whole = [&](const char* field, const char* tag) {
        U::AddChangedValue(record, field, tag, 'd', std::to_string(integer_of(s, field)));
    };
    auto money = [&](const char* field, const char* tag) {
        U::AddChangedValue(record, field, tag, 'f', number_text(RoundToDecimals(3, float_of(s, field))));
    };
    auto cents = [&](const char* field, const char* tag) {
        U::AddChangedValue(record, field, tag, 'f', number_text(RoundToCents(float_of(s, field))));
    };
    auto flag = [&](const char* field, const char* tag) {
        U::AddChangedValue(record, field, tag, 'b', ColumnFlag(s, field));
    };
    auto text = [&](const char* field, const char* tag) {
        U::AddChangedValue(record, field, tag, 's', ColumnText(s, field));
    };
    whole("DEPT", "4");
    money("PRICE", "5");
    money("COST", "6");
    text("TAGALONG", "7");
    flag("DISCABLE", "E");
    money("A_PRICE", "F");
    money("B_PRICE", "G");
    money("C_PRICE", "H");
    flag("NON_DISC", "N");
    whole("TAX_CODE", "a");
    text("CATEGORY", "n");
    flag("NOREMOTE", "o");
    text("VENDOR", "p");
    cents("REORD_LVL", "q");
    cents("REORD_QTY", "r");
    text("FAMILY", "s");
    text("MATRX_CODE", "t");
    text("SUB_DEPT", "u");
    text("DESC", "3");
}

void TFrmSTYLEman::SetCalledFromMenu(bool on) {
    called_from_menu = on;
}

// Builds the window in an order the later steps rely on: controls first, then tables, then the
// sales window and the query, then the handlers, and FormCreate last, when everything it can reach
// exists. No table has a directory yet while the handlers are attached.
TFrmSTYLEman::TFrmSTYLEman(const MaintenanceEnv& env, QWidget* parent)
    : MaintenanceForm(env, "FrmSTYLEman", "Style Maintenance", parent) {
    build_layout();
    AdoptTables(make_table(env, "STYLE.DBF", "CODE"), make_table(env, "STYLE.DBF", "CODE"),
                make_table(env, "TERMHIST.DBF", "REC_ID"));
    // tables_ owns each table and the slot receives a plain pointer to it. The pointers stay good
    // while the vector grows, because growing moves the owning pointers and not the tables they
    // point to.
    auto own = [this, &env](TOrvantaTable*& slot, const char* name, const char* index) {
        tables_.push_back(make_table(env, name, index));
        slot = tables_.back().get();
    };
    own(TableMatrix, "MATRIX.DBF", "CODE");
    own(TableMatrix2, "MATRIX2.DBF", "CODE");
    // Two cursors on the same item table. TablePlu finds and edits one item by its code for the
    // grid cells; TablePluRef walks the items of a style and feeds the item panel. Keeping them
    // apart means that reading a cell's figure does not move the walk.
    own(TablePlu, "PLU.DBF", "CODE");
    own(TablePluRef, "PLU.DBF", "STYLE#");
    own(TablePluStore, "PLUSTORE.DBF", "CODE");
    own(TablePluZone, "PLUZONE.DBF", "CODE");
    own(TableSysVars, "SYSVARS.DBF", "VARCODE");
    // The name and index given here are only a start. load_descriptions, FillLookupCombo and
    // FormActivate close this cursor and point it at another table, so no code may count on what
    // it was last opened on.
    own(TableLookup, "CATEGORY.DBF", "CODE");
    DataSourcePluRef.SetDataSet(TablePluRef);

    // Step 1: the sales window, hidden.
    sales_ = std::make_unique<TFormStyleMonthlyWeekly>(StyleSalesEnv{env.setup, env.clock, env.ui});
    sales_->hide();
    // Step 2: the style query.
    qry_style_ = std::make_unique<TQryStyle>(*env.setup, *env.clock);

    // Table1BeforePost ends by calling the base class version, so the base handling still runs
    // with this handler in place.
    Table1->BeforePost = [this](pd::DataSet&) { Table1BeforePost(); };
    Table1->AfterScroll = [this](pd::DataSet&) { Table1AfterScroll(); };
    // LockStyleControls comes second so that its rule for the matrix combo has the last word after
    // the general reaction to the new state.
    DataSource1.OnStateChange = [this](pd::DataSource&) {
        DataSource1StateChange();
        LockStyleControls();
    };
    OnActivate = [this] { FormActivate(); };
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] { PageControl1Change(); });
    // The activated signal comes from a choice made by the user and not from a change made by
    // code, so filling or rebinding the combo does not run DBComboBox2Change.
    connect(DBComboBox2, &QComboBox::activated, this, [this] { DBComboBox2Change(); });
    connect(bbtnSales, &QPushButton::clicked, this, [this] { bbtnSalesClick(); });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    connect(bbtnMarkdown, &QPushButton::clicked, this, [this] { bbtnMarkdownClick(); });
    FormCreate(called_from_menu);
}

// Takes the window apart from the outside in. Controls are unbound before the data they show goes
// away, and members_ is released before the accessors it was built on. The sales window, which was
// given Table1 and DataSource1, goes before the tables are closed.
TFrmSTYLEman::~TFrmSTYLEman() {
    pu::unbind_data_controls(*this);
    DBGrid3->SetDataSource(nullptr);
    members_.reset();
    // The sales window, the lists and the accessors go; pending item edits are posted.
    sales_.reset();
    // An exception that leaves a destructor ends the program, so a failed post has to be caught
    // here.
    try {
        if (TablePlu && TablePlu->Active()) TablePlu->CheckBrowseMode();
    } catch (const std::exception&) {
        // A pending item edit that cannot be posted is given up with the window.
    }
    if (TableMatrix2 && TableMatrix2->Active()) TableMatrix2->CancelRange();
    for (auto& table : tables_)
        table->Close();
    sizes_.clear();
    colours_.clear();
    widths_.clear();
    terminal_dirs_.clear();
}

// Creates the controls before the tables exist, so fields are bound by name only. SetFieldLabels
// runs later, when the columns are known, and unbinds or disables the optional controls whose
// column is not in the table.
void TFrmSTYLEman::build_layout() {
    auto* outer = new QVBoxLayout(FieldsPanel);
    auto* header = new QGridLayout();
    outer->addLayout(header);
    // Makes a combo bound to the style record. The matrix combo is the one made with editable
    // false: it is not registered through AddEditControl, because LockStyleControls decides on its
    // own when it can be used.
    auto combo = [this](QWidget* parent, const char* name, const char* field, bool editable = true) {
        auto* c = new pu::DBComboBox(parent, name);
        c->SetDataSource(&DataSource1);
        c->SetDataField(field);
        if (editable)
            AddEditControl(c);
        else
            UseOwnerDraw(*c);
        return c;
    };
    LabelCode = make_label(FieldsPanel, "LabelCode", "Style Code:");
    DBEdit1 = AddFieldEdit(FieldsPanel, "DBEdit1", "CODE");
    LabelName = make_label(FieldsPanel, "LabelName", "Style Name:");
    DBEdit2 = AddFieldEdit(FieldsPanel, "DBEdit2", "DESC");
    Button2 = new pu::Button(FieldsPanel, "Button2", "Apply");
    SetCodeControl(DBEdit1, "CODE");
    header->addWidget(LabelCode, 0, 0);
    header->addWidget(DBEdit1, 0, 1);
    header->addWidget(LabelName, 1, 0);
    header->addWidget(DBEdit2, 1, 1);
    header->addWidget(Button2, 1, 2);
    header->setColumnStretch(3, 1);

    PageControl1 = new QTabWidget(FieldsPanel);
    PageControl1->setObjectName("PageControl1");
    outer->addWidget(PageControl1, 1);
    TabSheetDetail = new QWidget;
    TabSheetDetail->setObjectName("TabSheetDetail");
    TabSheetPricing = new QWidget;
    TabSheetPricing->setObjectName("TabSheetPricing");
    TabSheetAnalysis = new QWidget;
    TabSheetAnalysis->setObjectName("TabSheetAnalysis");
    PageControl1->addTab(TabSheetDetail, "Detail");
    PageControl1->addTab(TabSheetPricing, "Pricing");
    PageControl1->addTab(TabSheetAnalysis, "Analysis");

    // The Detail page: two columns of labelled controls and the vendor group.
    QWidget* d = TabSheetDetail;
    auto* grid = new QGridLayout(d);
    int row = 0;
    // Each logical column takes three grid columns: label, control and a spare one. Column 1
    // therefore puts its label in grid column 3 and its control in 4. The Price row uses the spare
    // grid column 2 for its Apply button. The row counter is captured by reference, so each ++row
    // below moves the next placement down.
    auto place = [&](QLabel* label, QWidget* control, int column) {
        grid->addWidget(label, row, column * 3);
        grid->addWidget(control, row, column * 3 + 1);
    };
    LabelMatrix = make_label(d, "LabelMatrix", "Matrix Code:");
    DBComboBoxMatrix = combo(d, "DBComboBoxMatrix", "MATRX_CODE", false);
    LabelDept = make_label(d, "LabelDept", "Department:");
    DBComboBoxDept = combo(d, "DBComboBoxDept", "DEPT");
    place(LabelMatrix, DBComboBoxMatrix, 0);
    place(LabelDept, DBComboBoxDept, 1);
    ++row;
    LabelTaxCode = make_label(d, "LabelTaxCode", "Tax Code:");
    DBEditTaxCode = AddFieldEdit(d, "DBEditTaxCode", "TAX_CODE");
    LabelCategory = make_label(d, "LabelCategory", "Category:");
    DBComboBoxCategory = combo(d, "DBComboBoxCategory", "CATEGORY");
    place(LabelTaxCode, DBEditTaxCode, 0);
    place(LabelCategory, DBComboBoxCategory, 1);
    ++row;
    LabelPrice = make_label(d, "LabelPrice", "Price:");
    DBEditPrice = AddFieldEdit(d, "DBEditPrice", "PRICE");
    Button1 = new pu::Button(d, "Button1", "Apply");
    LabelSubDept = make_label(d, "LabelSubDept", "Sub-Department:");
    DBComboBoxSubDept = combo(d, "DBComboBoxSubDept", "SUB_DEPT");
    place(LabelPrice, DBEditPrice, 0);
    grid->addWidget(Button1, row, 2);
    place(LabelSubDept, DBComboBoxSubDept, 1);
    ++row;
    LabelCost = make_label(d, "LabelCost", "Cost:");
    DBEditCost = AddFieldEdit(d, "DBEditCost", "COST");
    LabelFamily = make_label(d, "LabelFamily", "Family:");
    DBComboBoxFamily = combo(d, "DBComboBoxFamily", "FAMILY");
    place(LabelCost, DBEditCost, 0);
    place(LabelFamily, DBComboBoxFamily, 1);
    ++row;
    LabelItemPts = make_label(d, "LabelItemPts", "Item Points?:");
    DBComboBoxItemPts = combo(d, "DBComboBoxItemPts", "ITEM_PTS");
    LabelTagAlong = make_label(d, "LabelTagAlong", "Tag Along PLU:");
    DBEditTagAlong = AddFieldEdit(d, "DBEditTagAlong", "TAGALONG");
    place(LabelItemPts, DBComboBoxItemPts, 0);
    place(LabelTagAlong, DBEditTagAlong, 1);
    ++row;
    LabelNonDisc = make_label(d, "LabelNonDisc", "Discountable:");
    DBComboBoxNonDisc = combo(d, "DBComboBoxNonDisc", "NON_DISC");
    LabelBin = make_label(d, "LabelBin", "Shelf #:");
    DBEditBin = AddFieldEdit(d, "DBEditBin", "BIN_");
    place(LabelNonDisc, DBComboBoxNonDisc, 0);
    place(LabelBin, DBEditBin, 1);
    ++row;
    LabelDiscable = make_label(d, "LabelDiscable", "Freq Shopper?:");
    DBComboBoxDiscable = combo(d, "DBComboBoxDiscable", "DISCABLE");
    LabelSerial = make_label(d, "LabelSerial", "Inventory Type");
    DBComboBox2 = combo(d, "DBComboBox2", "SERIAL_");
    place(LabelDiscable, DBComboBoxDiscable, 0);
    place(LabelSerial, DBComboBox2, 1);
    ++row;
    LabelNoRemote = make_label(d, "LabelNoRemote", "Suppress Remote Printing:");
    DBComboBoxNoRemote = combo(d, "DBComboBoxNoRemote", "NOREMOTE");
    place(LabelNoRemote, DBComboBoxNoRemote, 0);
    PanelRental = new pu::Panel(d, "PanelRental");
    // The cast is not checked: it relies on pu::Panel bringing a horizontal box layout of its own.
    auto* rental = static_cast<QHBoxLayout*>(PanelRental->layout());
    LabelRentalDays = make_label(PanelRental, "LabelRentalDays", "Rental Days:");
    DBComboBoxRentalDays = combo(PanelRental, "DBComboBoxRentalDays", "RENTALDAYS");
    LabelDueTime = make_label(PanelRental, "LabelDueTime", "Rental Due Time:");
    DBComboBoxDueTime = combo(PanelRental, "DBComboBoxDueTime", "DUETIME");
    for (QWidget* w : std::initializer_list<QWidget*>{LabelRentalDays, DBComboBoxRentalDays, LabelDueTime,
                                                      DBComboBoxDueTime})
        rental->addWidget(w);
    grid->addWidget(PanelRental, row, 3, 1, 3);
    ++row;
    LabelSeason = make_label(d, "LabelSeason", "Season:");
    DBEditSeason = AddFieldEdit(d, "DBEditSeason", "SEASON");
    bbtnSales = new pu::Button(d, "bbtnSales", "Sales");
    place(LabelSeason, DBEditSeason, 0);
    grid->addWidget(bbtnSales, row, 4);
    ++row;
    LabelOrigPrice = make_label(d, "LabelOrigPrice", "Original Price:");
    // Bound to no field at first. SetFieldLabels binds this edit, and the one for the first
    // receipt, when the style table has the column, and disables it when it has not.
    DBEditOrigPrice = AddFieldEdit(d, "DBEditOrigPrice", "");
    LabelDate1Rcpt = make_label(d, "LabelDate1Rcpt", "Date of First Receipt:");
    DBEditDate1Rcpt = AddFieldEdit(d, "DBEditDate1Rcpt", "");
    place(LabelOrigPrice, DBEditOrigPrice, 0);
    place(LabelDate1Rcpt, DBEditDate1Rcpt, 1);
    ++row;
    GroupBoxVendor = new QGroupBox("Vendor 1", d);
    GroupBoxVendor->setObjectName("GroupBoxVendor");
    auto* vendor = new QGridLayout(GroupBoxVendor);
    LabelVendor = make_label(GroupBoxVendor, "LabelVendor", "Vendor:");
    DBComboBoxVendor = combo(GroupBoxVendor, "DBComboBoxVendor", "VENDOR");
    LabelVendCode = make_label(GroupBoxVendor, "LabelVendCode", "Vendor Code:");
    DBEditVendCode = AddFieldEdit(GroupBoxVendor, "DBEditVendCode", "VENDCODE1");
    LabelReordLvl = make_label(GroupBoxVendor, "LabelReordLvl", "Re-Order Level:");
    DBEditReordLvl = AddFieldEdit(GroupBoxVendor, "DBEditReordLvl", "REORD_LVL");
    LabelReordQty = make_label(GroupBoxVendor, "LabelReordQty", "Re-Order Qty:");
    DBEditReordQty = AddFieldEdit(GroupBoxVendor, "DBEditReordQty", "REORD_QTY");
    vendor->addWidget(LabelVendor, 0, 0);
    vendor->addWidget(DBComboBoxVendor, 0, 1);
    vendor->addWidget(LabelVendCode, 1, 0);
    vendor->addWidget(DBEditVendCode, 1, 1);
    vendor->addWidget(LabelReordLvl, 2, 0);
    vendor->addWidget(DBEditReordLvl, 2, 1);
    vendor->addWidget(LabelReordQty, 3, 0);
    vendor->addWidget(DBEditReordQty, 3, 1);
    grid->addWidget(GroupBoxVendor, row, 0, 1, 6);
    grid->setRowStretch(row + 1, 1);

    // The Pricing page.
    auto* pricing = new QVBoxLayout(TabSheetPricing);
    GroupBoxPricing = new QGroupBox("Pricing", TabSheetPricing);
    GroupBoxPricing->setObjectName("GroupBoxPricing");
    auto* levels = new QGridLayout(GroupBoxPricing);
    LabelPrice2 = make_label(GroupBoxPricing, "LabelPrice2", "Price:");
    // Price and cost are bound to the same fields as the edits on the Detail page, so both pages
    // show and change one value.
    DBEditPrice2 = AddFieldEdit(GroupBoxPricing, "DBEditPrice2", "PRICE");
    LabelCost2 = make_label(GroupBoxPricing, "LabelCost2", "Cost:");
    DBEditCost2 = AddFieldEdit(GroupBoxPricing, "DBEditCost2", "COST");
    levels->addWidget(LabelPrice2, 0, 0);
    levels->addWidget(DBEditPrice2, 0, 1);
    levels->addWidget(LabelCost2, 0, 2);
    levels->addWidget(DBEditCost2, 0, 3);
    // Ten price levels, A to J, laid out as two blocks of five rows. For i = 7 the letter is H,
    // the field is "H_PRICE", the row is 1 + 7 % 5 = 3, and the block offset (7 / 5) * 2 = 2 puts
    // the label in column 2 and the edit in column 3.
    for (int i = 0; i < 10; ++i) {
        const std::string letter(1, static_cast<char>('A' + i));
        const std::string label_name = "LabelLevel" + letter;
        const std::string edit_name = "DBEdit" + letter + "Price";
        const std::string field = letter + "_PRICE";
        LabelLevel[i] = make_label(GroupBoxPricing, label_name.c_str(), (letter + "-Price:").c_str());
        DBEditLevel[i] = AddFieldEdit(GroupBoxPricing, edit_name.c_str(), field.c_str());
        levels->addWidget(LabelLevel[i], 1 + i % 5, (i / 5) * 2);
        levels->addWidget(DBEditLevel[i], 1 + i % 5, (i / 5) * 2 + 1);
    }
    LabelFreight = make_label(GroupBoxPricing, "LabelFreight", "Freight:");
    DBEditFreight = AddFieldEdit(GroupBoxPricing, "DBEditFreight", "FREIGHT");
    levels->addWidget(LabelFreight, 6, 0);
    levels->addWidget(DBEditFreight, 6, 1);
    pricing->addWidget(GroupBoxPricing);
    bbtnMarkdown = new pu::Button(TabSheetPricing, "bbtnMarkdown", "Markdown");
    pricing->addWidget(bbtnMarkdown, 0, Qt::AlignLeft);
    pricing->addStretch(1);

    build_analysis_page();
}

// Builds the choosers, the grid, the item panel and the in-memory data set behind the grid. The
// grid gets its columns and its data source only later, in BuildMatrixGrid, because both depend on
// the matrix of the current style.
void TFrmSTYLEman::build_analysis_page() {
    QWidget* a = TabSheetAnalysis;
    auto* page = new QVBoxLayout(a);
    auto* choosers = new QHBoxLayout;
    page->addLayout(choosers);
    LabelStore = make_label(a, "LabelStore", "Store");
    ComboBoxP6LStr = new pu::ComboBox(a, "ComboBoxP6LStr");
    UseOwnerDraw(*ComboBoxP6LStr);
    ComboBoxP6LStr->setMinimumWidth(180);
    choosers->addWidget(LabelStore);
    choosers->addWidget(ComboBoxP6LStr);
    LabelDisplayType = make_label(a, "LabelDisplayType", "Display:");
    ComboBoxP6LDisp = new pu::ComboBox(a, "ComboBoxP6LDisp");
    for (const char* type : kStyleDisplayTypes)
        ComboBoxP6LDisp->AddItem(type);
    // The first type is chosen before the change signal is connected below, so no redraw is asked
    // for while DBGrid3 does not exist yet.
    ComboBoxP6LDisp->SetItemIndex(0);
    choosers->addWidget(LabelDisplayType);
    choosers->addWidget(ComboBoxP6LDisp);
    // The Z choosers show each entry (a Z code) as its value's description.
    auto z_panel = [&](const char* panel_name, const char* chooser_name, pu::ComboBox*& chooser, QLabel** caption) {
        auto* panel = new QWidget(a);
        panel->setObjectName(panel_name);
        auto* row = new QHBoxLayout(panel);
        row->setContentsMargins(0, 0, 0, 0);
        if (caption) {
            *caption = make_label(panel, "LabelZ1", "");
            row->addWidget(*caption);
        }
        chooser = new pu::ComboBox(panel, chooser_name);
        chooser->setMinimumWidth(120);
        UseOwnerDraw(*chooser);
        row->addWidget(chooser);
        choosers->addWidget(panel);
        // The handler reads the item table and may throw. Qt does not support exceptions that
        // leave a slot, so the error is reported here instead of being passed on.
        connect(chooser, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int) {
            try {
                ComboBoxP6LZ1Change();
            } catch (const std::exception& e) {
                pu::report_error(e);
            }
        });
        return panel;
    };
    PanelZ1 = z_panel("PanelZ1", "ComboBoxP6LZ1", ComboBoxP6LZ1, &LabelZ1);
    PanelZ2 = z_panel("PanelZ2", "ComboBoxP6LZ2", ComboBoxP6LZ2, nullptr);
    PanelZ3 = z_panel("PanelZ3", "ComboBoxP6LZ3", ComboBoxP6LZ3, nullptr);
    // Hidden until BuildMatrixGrid finds that the matrix has a Z axis. It shows the first panel
    // then and keeps the other two hidden.
    PanelZ1->setVisible(false);
    PanelZ2->setVisible(false);
    PanelZ3->setVisible(false);
    choosers->addStretch(1);
    for (pu::ComboBox* chooser : {ComboBoxP6LStr, ComboBoxP6LDisp})
        connect(chooser, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int) {
            ComboBoxP6LStrChange();
        });

    LabelYTitle = make_label(a, "LabelYTitle", "");
    LabelYTitle->setVisible(false);
    page->addWidget(LabelYTitle);
    DBGrid3 = new pu::DBGrid(a, "DBGrid3");
    page->addWidget(DBGrid3, 1);
    // Reacts to a move to another column only. A move to another row scrolls TextDataSet1 and
    // reaches DBGrid3ColEnter through TextDataSet1AfterScroll, so the two paths together cover
    // each change of cell.
    connect(DBGrid3, &QTableWidget::currentCellChanged, this, [this](int, int column, int, int previous) {
        if (column != previous) DBGrid3ColEnter();
    });

    // The item panel: the selected cell's item through the reading cursor.
    PanelItem = new QWidget(a);
    PanelItem->setObjectName("PanelItem");
    auto* item = new QGridLayout(PanelItem);
    // The shown texts read whatever record TablePluRef stands on. show_item_panel moves that
    // cursor to the item of the selected cell and hides the panel when there is none.
    auto text = [&](const char* label_name, const char* label_text, QLabel*& label, const char* name,
                    const char* field, pu::DBText*& shown, int row, int column) {
        label = make_label(PanelItem, label_name, label_text);
        shown = new pu::DBText(PanelItem, name);
        shown->SetDataSource(&DataSourcePluRef);
        shown->SetDataField(field);
        item->addWidget(label, row, column * 2);
        item->addWidget(shown, row, column * 2 + 1);
    };
    text("LabelItemCode", "Product Code:", LabelItemCode, "DBTextItemCode", "CODE", DBTextItemCode, 0, 0);
    text("LabelItemDesc", "Description:", LabelItemDesc, "DBTextItemDesc", "DESC", DBTextItemDesc, 1, 0);
    text("LabelItemDept", "Department:", LabelItemDept, "DBTextItemDept", "DEPT", DBTextItemDept, 0, 1);
    text("LabelItemCategory", "Category:", LabelItemCategory, "DBTextItemCategory", "CATEGORY",
         DBTextItemCategory, 1, 1);
    text("LabelItemVendor", "Vendor:", LabelItemVendor, "DBTextItemVendor", "VENDOR", DBTextItemVendor, 0, 2);
    item->setColumnStretch(1, 1);
    item->setColumnStretch(3, 1);
    item->setColumnStretch(5, 1);
    PanelItem->setVisible(false);
    page->addWidget(PanelItem);

    // The grid's data set: the row's X code, its caption and the 25 cells.
    std::vector<pd::FieldDef> defs{{"COMPCODE", pd::FieldType::String, 16},
                                   {"COMPCODE00", pd::FieldType::String, 12}};
    // These fields hold item codes, not the figures the user sees. TextDataSet1COMPCODE00GetText
    // turns a code into a figure when the cell is drawn.
    for (int n = 1; n <= kStyleGridCells; ++n)
        defs.push_back({platform::format_c("COMPCODE%02d", n), pd::FieldType::String, 16});
    TextDataSet1 = std::make_unique<TTextDataSet>();
    TextDataSet1->SetName("TextDataSet1");
    TextDataSet1->SetFieldDefs(defs);
    DataSource2.SetDataSet(TextDataSet1.get());
}

// Wraps the cursors in typed accessors and links the dependent ones: the matrix to its values, the
// item to its store rows and, in head-office mode, to its zone rows. The recorder is given
// updates_, so updates_ has to be created first.
void TFrmSTYLEman::CreateFieldAccessors() {
    style_ = std::make_unique<TStyle_Tablefields>(Table1, TempTable);
    matrix_ = std::make_unique<TMatrix_Tablefields>(TableMatrix, TableMatrix);
    matrix2_ = std::make_unique<TMatrix2_Tablefields>(TableMatrix2, TableMatrix2);
    matrix_->Matrix2Fields = matrix2_.get();
    plu_ = std::make_unique<TPLU_Tablefields>(TablePlu, TablePlu);
    plu_store_ = std::make_unique<TPLUStoreTablefields>(TablePluStore, TablePluStore);
    plu_->PluStoreFields = plu_store_.get();
    // In store mode plu_zone_ stays null; FormActivate tests it before loading zones.
    if (env_.setup->SysHeadOffice) {
        plu_zone_ = std::make_unique<TPLUZONETablefields>(TablePluZone, TablePluZone);
        plu_->PluZoneFields = plu_zone_.get();
    }
    updates_ =
        std::make_unique<TUpdatesTablefields>(UpdatesTable, UpdatesTable, *env_.setup, *env_.clock, ui());
    recorder_ = std::make_unique<MasterChangeRecorder>(*updates_, *env_.setup, ui(), kStyleKind, false,
                                                       [this](std::string_view line) { WriteDiagnosticLog(line); });
    // Step 6: every table in the data directory (the pattern's own three are set by it).
    for (auto& table : tables_)
        table->SetDatabaseName(env_.setup->DataDir);
}

// Reads the store settings first and the language file second. The function returns early when the
// language file gives nothing, and the terminals, the axis switches and the head-office switches
// must be set by then. recorder_ has to exist already, so CreateFieldAccessors comes before this.
void TFrmSTYLEman::LoadLanguageTexts() {
    TextAlreadyExists = kTextAlreadyExists;
    TextCodeInvalid = kTextCodeInvalid;
    TextDeleteRecord = kTextDeleteRecord;
    // The store settings: the terminals' directories and the five switches.
    const shared::TStoreTag store(env_.setup->DataDir, "STORETAG.DAT");
    terminal_dirs_.clear();
    for (const StoreTerminal& terminal : StoreTerminalList(store))
        terminal_dirs_.push_back(TUpdatesTablefields::IncludeBackslash(terminal.directory));
    // Kept in axis order X, Y, Z; FormCreated hands them to members_ by these positions.
    append_axis_desc_ = {store.readappend_X_AXIS_DESC(), store.readappend_Y_AXIS_DESC(),
                         store.readappend_Z_AXIS_DESC()};
    updateho_style_ = store.readupdateho_style();
    updateho_plu_ = store.readupdateho_plu();
    recorder_->SetStoreSetting(updateho_style_);

    texts_.clear();
    const TI_STYMANlangtype texts(*env_.setup, env_.setup->DataDir,
                                  lang_file_name("L_STYMAN", env_.setup->Lang_Ext));
    // Without a valid file, or with one whose style code text is empty, texts_ stays empty and the
    // English captions given when the controls were built remain.
    if (!texts.Valid() || texts.text(kStyleCodeText - 1).empty()) return;
    for (std::size_t i = 0; i < texts.text_count(); ++i)
        texts_.push_back(texts.text(i));
    SetWindowCaption(ConcatIfNotEmpty(texts_[kTitleText - 1], "Style Maintenance", ""));
    ApplyStandardTexts(texts);
    // The position carries the meaning: entry 0 is "no" and entry 1 is "yes". The flag handlers
    // pick and compare entries by these positions, and the same entries fill the combos.
    no_yes_[0] = ConcatIfNotEmpty(texts.no(), no_yes_[0], "");
    no_yes_[1] = ConcatIfNotEmpty(texts.yes(), no_yes_[1], "");
    for (std::size_t i = 0; i < item_points_.size(); ++i)
        item_points_[i] = ConcatIfNotEmpty(texts_[kItemPointsEntriesText - 1 + i], item_points_[i], "");
}

// Whatever makes the first Open fail, the table is created from its definition and opened once
// more. A failure of the second Open is not caught and reaches the caller.
void TFrmSTYLEman::open_or_rebuild(TOrvantaTable& table, const char* layout) {
    try {
        table.Open();
    } catch (const std::exception&) {
        TableCreationContext context{*env_.clock, ui(), {}};
        CreateTableFromDef(layout, env_.setup->DataDir, env_.setup->winprog, context);
        table.Open();
    }
}

// Opens the tables beside the style table, creating those that do not open. TablePluRef is a
// second cursor on PLU.DBF and has no rebuild of its own, so it is opened after open_or_rebuild
// has made sure of that file.
void TFrmSTYLEman::AfterTableOpened() {
    TableCreationContext context{*env_.clock, ui(), {}};
    open_or_rebuild(*TableMatrix, "MATRIX");
    open_or_rebuild(*TableMatrix2, "MATRIX2");
    if (env_.setup->SysHeadOffice) {
        open_or_rebuild(*TablePluZone, "PLUZONE");
    } else {
        // Store mode: item lines go to every terminal's feed.
        updates_->SetDirectories(terminal_dirs_);
        updates_->SetUpdateFileExt("PLU");
    }
    open_or_rebuild(*TablePluStore, "PLUStore");
    open_or_rebuild(*TablePlu, "PLU");
    TablePluRef->Open();
    try {
        CheckTableAvailable(TableSysVars, false, env_.setup->winprog, context);
    } catch (const std::exception&) {
        // Without the counters no code is proposed.
    }
    // The counter table is not kept open by the window: propose_code opens it for each new code
    // and closes it again.
    TableSysVars->Close();
    TempTable->Open();
}

// Hides a control together with its label when the style table lacks the column. The data field is
// emptied as well, so that the hidden control is not left bound to a name that does not exist.
void TFrmSTYLEman::bind_optional(pu::DataControl& control, QWidget* widget, QLabel* label, const char* field) {
    const bool present = Table1->FindField(field) != nullptr;
    control.SetDataField(present ? field : "");
    widget->setVisible(present);
    if (label) label->setVisible(present);
}

// Does nothing when the column is missing. The field keeps the caption as it is given, and the
// label on screen ends in a single colon: "Department" shows as "Department:", while a caption
// that already ends in one is left alone.
void TFrmSTYLEman::size_combo_and_label(pu::DBComboBox& combo, QLabel* label, const char* field,
                                        const std::string& caption, int width) {
    pd::Field* f = Table1->FindField(field);
    if (!f) return;
    if (!caption.empty()) f->SetDisplayLabel(caption);
    if (label) {
        std::string text = f->DisplayLabel();
        if (text.empty() || text.back() != ':') text += ":";
        label->setText(QString::fromStdString(text));
    }
    if (width > 0) combo.setMinimumWidth(width);
}

void TFrmSTYLEman::SetupOptionalFields() {
    SetFieldLabels();
}

// Fits the window to the columns the style table really has: it fills the combos, attaches the
// handlers that translate stored values to shown texts, and sets captions. It needs the table's
// fields, and it needs the language texts to be loaded, because caption prefers a language text
// and falls back to the English one.
void TFrmSTYLEman::SetFieldLabels() {
    auto text = [this](std::size_t n) { return LanguageText(n); };
    auto caption = [&](std::size_t n, const char* english) {
        const std::string given = text(n);
        return given.empty() ? std::string(english) : given;
    };
    pd::Table& t = *Table1;

    // 1. The inventory type and its rental panel.
    if (!t.FindField("SERIAL_")) {
        // Rental days and due time have a meaning only for an inventory type, so without SERIAL_
        // the whole rental panel goes too, and its combos are unbound.
        DBComboBox2->setVisible(false);
        LabelSerial->setVisible(false);
        PanelRental->setVisible(false);
        DBComboBox2->SetDataField("");
        DBComboBoxRentalDays->SetDataField("");
        DBComboBoxDueTime->SetDataField("");
    } else {
        DBComboBox2->Clear();
        for (const std::string& entry : serial_entries_)
            DBComboBox2->AddItem(entry);
        pd::Field& serial = t.FieldByName("SERIAL_");
        serial.OnGetText = [this](pd::Field& f, std::string& s, bool d) { FldsStyleSERIAL_GetText(f, s, d); };
        serial.OnSetText = [this](pd::Field& f, std::string_view s) { FldsStyleSERIAL_SetText(f, s); };
        DBComboBox2->setVisible(true);
        LabelSerial->setVisible(true);
        // RENTALDAYS decides for both rental controls. DUETIME is looked up separately further
        // down, because a table may have the one without the other.
        const bool rental = t.FindField("RENTALDAYS") != nullptr;
        for (QWidget* w : std::initializer_list<QWidget*>{DBComboBoxRentalDays, LabelRentalDays,
                                                          DBComboBoxDueTime, LabelDueTime})
            w->setVisible(rental);
        if (rental) {
            DBComboBoxRentalDays->Clear();
            for (const std::string& entry : RentalDaysItems())
                DBComboBoxRentalDays->AddItem(entry);
            DBComboBoxDueTime->Clear();
            for (const std::string& entry : DueTimeItems())
                DBComboBoxDueTime->AddItem(entry);
            pd::Field& days = t.FieldByName("RENTALDAYS");
            days.OnGetText = [this](pd::Field& f, std::string& s, bool d) { FldsStyleRENTALDaysGetText(f, s, d); };
            days.OnSetText = [this](pd::Field& f, std::string_view s) { FldsStyleRENTALDaysSetText(f, s); };
            if (pd::Field* due = t.FindField("DUETIME")) {
                due->OnGetText = [this](pd::Field& f, std::string& s, bool d) { FldsStyleDUETIMEGetText(f, s, d); };
                due->OnSetText = [this](pd::Field& f, std::string_view s) { FldsStyleDUETIMESetText(f, s); };
            }
        } else {
            DBComboBoxRentalDays->SetDataField("");
            DBComboBoxDueTime->SetDataField("");
        }
    }
    bind_optional(*DBEditSeason, DBEditSeason, LabelSeason, "SEASON");
    if (pd::Field* orig = t.FindField("ORIGPRICE")) {
        DBEditOrigPrice->SetDataField(orig->FieldName());
        DBEditOrigPrice->setEnabled(true);
    } else {
        DBEditOrigPrice->setEnabled(false);
    }
    if (pd::Field* first = t.FindField("DATE1RCPT")) {
        first->OnGetText = [this](pd::Field& f, std::string& s, bool d) { Date1RcptGetText(f, s, d); };
        DBEditDate1Rcpt->SetDataField(first->FieldName());
        DBEditDate1Rcpt->setEnabled(true);
    } else {
        DBEditDate1Rcpt->setEnabled(false);
    }

    // 2. The reading item cursor's labels.
    const std::pair<const char*, std::string> item_labels[] = {
        {"CODE", caption(kItemCodeText, "Product Code")},
        {"DESC", "Description"},
        {"DEPT", caption(kDepartmentText, "Department")},
        {"CATEGORY", caption(kCategoryText, "Category")},
        {"VENDOR", caption(kItemVendorText, "Vendor")}};
    for (const auto& [name, label] : item_labels)
        if (pd::Field* f = TablePluRef->FindField(name)) f->SetDisplayLabel(label);
    for (char level = 'A'; level <= 'J'; ++level)
        if (pd::Field* f = t.FindField(std::string(1, level) + "_PRICE")) f->SetDisplayWidth(8);

    // 3. The text handlers.
    auto money = [this](pd::Field& f, std::string& s, bool d) { TablePOTTL_COSTGetText(f, s, d); };
    // The amount fields share one handler, which shows an amount of practically zero as an empty
    // cell.
    for (const char* name : {"PRICE", "COST", "FREIGHT", "A_PRICE", "B_PRICE", "C_PRICE", "D_PRICE", "E_PRICE",
                             "F_PRICE", "G_PRICE", "H_PRICE", "I_PRICE", "J_PRICE", "ORIGPRICE"})
        if (pd::Field* f = t.FindField(name)) f->OnGetText = money;
    for (const char* name : {"DISCABLE", "NOREMOTE"})
        if (pd::Field* f = t.FindField(name)) {
            f->OnGetText = [this](pd::Field& g, std::string& s, bool d) { Table1BTTLDEP_GetText(g, s, d); };
            f->OnSetText = [this](pd::Field& g, std::string_view s) { Table1BTTLDEP_SetText(g, s); };
        }
    // This column stores the opposite of the question on screen: set means not discountable, while
    // the label asks "Discountable". It therefore needs its own pair of handlers instead of the
    // one used for DISCABLE and NOREMOTE.
    if (pd::Field* f = t.FindField("NON_DISC")) {
        f->OnGetText = [this](pd::Field& g, std::string& s, bool d) { Table1NON_DISCGetText(g, s, d); };
        f->OnSetText = [this](pd::Field& g, std::string_view s) { Table1NON_DISCSetText(g, s); };
    }
    if (pd::Field* f = t.FindField("ITEM_PTS")) {
        f->OnGetText = [this](pd::Field& g, std::string& s, bool d) { Table1ITEM_PTSGetText(g, s, d); };
        f->OnSetText = [this](pd::Field& g, std::string_view s) { Table1ITEM_PTSSetText(g, s); };
    }
    // The entries must be the very strings of no_yes_, because Table1NON_DISCSetText compares the
    // chosen text with them exactly.
    for (pu::DBComboBox* yes_no : {DBComboBoxNonDisc, DBComboBoxDiscable, DBComboBoxNoRemote}) {
        yes_no->Clear();
        for (const std::string& entry : no_yes_)
            yes_no->AddItem(entry);
    }
    DBComboBoxItemPts->Clear();
    for (const std::string& entry : item_points_)
        DBComboBoxItemPts->AddItem(entry);

    // 4 and 5. Sizes and labels, by number from the language texts.
    struct EditLabel {
        pu::DBEdit* edit;
        QLabel* label;
        std::size_t text;
        std::string english;
    };
    std::vector<EditLabel> edits{
        {DBEdit1, LabelCode, kStyleCodeText, "Style Code"},
        {DBEdit2, LabelName, kStyleNameText, "Style Name"},
        {DBEditTaxCode, LabelTaxCode, kTaxCodeText, "Tax Code"},
        {DBEditTagAlong, LabelTagAlong, kTagAlongText, "Tag Along PLU"},
        {DBEditBin, LabelBin, kShelfText, "Shelf #"},
        {DBEditPrice, LabelPrice, kPriceText, "Price"},
        {DBEditCost, LabelCost, kCostText, "Cost"},
        {DBEditPrice2, LabelPrice2, kPriceText, "Price"},
        {DBEditCost2, LabelCost2, kCostText, "Cost"},
        {DBEditVendCode, LabelVendCode, kVendorCodeText, "Vendor Code"},
        {DBEditReordLvl, LabelReordLvl, kReorderLevelText, "Re-Order Level"},
        {DBEditReordQty, LabelReordQty, kReorderQtyText, "Re-Order Qty"},
        {DBEditFreight, LabelFreight, kFreightText, "Freight"},
    };
    // Text numbers run in step with the letters: i = 2 takes text 34 and falls back to "C-Price".
    for (int i = 0; i < 10; ++i)
        edits.push_back({DBEditLevel[i], LabelLevel[i], kFirstLevelText + i,
                         std::string(1, static_cast<char>('A' + i)) + "-Price"});
    // An edit whose column is missing is skipped; one that is bound to no field still gets its
    // caption.
    for (const EditLabel& e : edits)
        if (e.edit->DataField().empty() || t.FindField(e.edit->DataField()))
            SetupDBControlField(e.edit, e.label, caption(e.text, e.english.c_str()));
    // Display labels of the fields on no control here.
    for (auto [name, label] : {std::pair{"LANDEDCOST", "Landed Cost"}, {"GMP", "GMP"},
                               {"COST__TAX", "Cost Includes GST"}})
        if (pd::Field* f = t.FindField(name)) f->SetDisplayLabel(label);

    // The combos borrow their minimum width from two edits: Family takes that of Tag Along, and
    // the others take that of the style name.
    const int name_width = DBEdit2->width();
    const int tag_width = DBEditTagAlong->width();
    struct ComboLabel {
        pu::DBComboBox* combo;
        QLabel* label;
        const char* field;
        std::size_t text;
        const char* english;
    };
    // Text number 0 stands for "no language text", so the vendor caption is the English word in
    // each language.
    const ComboLabel combos[] = {
        {DBComboBoxMatrix, LabelMatrix, "MATRX_CODE", kMatrixCodeText, "Matrix Code"},
        {DBComboBoxDept, LabelDept, "DEPT", kDepartmentText, "Department"},
        {DBComboBoxSubDept, LabelSubDept, "SUB_DEPT", kSubDeptText, "Sub-Department"},
        {DBComboBoxCategory, LabelCategory, "CATEGORY", kCategoryText, "Category"},
        {DBComboBoxFamily, LabelFamily, "FAMILY", kFamilyText, "Family"},
        {DBComboBoxItemPts, LabelItemPts, "ITEM_PTS", kItemPointsText, "Item Points?"},
        {DBComboBoxNonDisc, LabelNonDisc, "NON_DISC", kDiscountableText, "Discountable"},
        {DBComboBoxDiscable, LabelDiscable, "DISCABLE", kFreqShopperText, "Freq Shopper?"},
        {DBComboBoxNoRemote, LabelNoRemote, "NOREMOTE", kNoRemoteText, "Suppress Remote Printing"},
        {DBComboBoxVendor, LabelVendor, "VENDOR", 0, "Vendor"},
    };
    for (const ComboLabel& c : combos)
        size_combo_and_label(*c.combo, c.label, c.field, c.text ? caption(c.text, c.english) : c.english,
                             c.combo == DBComboBoxFamily ? tag_width : name_width);

    // An empty language text leaves the English caption in place, so a partly translated file
    // still gives a usable window.
    if (!texts_.empty()) {
        for (pu::Button* apply : {Button1, Button2})
            if (const std::string s = text(kApplyText); !s.empty()) apply->setText(QString::fromStdString(s));
        auto tab = [this](QWidget* page, const std::string& s) {
            if (!s.empty()) PageControl1->setTabText(PageControl1->indexOf(page), QString::fromStdString(s));
        };
        tab(TabSheetDetail, text(kDetailText));
        tab(TabSheetPricing, text(kPricingTabText));
        tab(TabSheetAnalysis, text(kAnalysisTabText));
        if (const std::string s = text(kVendorGroupText); !s.empty()) GroupBoxVendor->setTitle(QString::fromStdString(s));
        if (const std::string s = text(kPricingGroupText); !s.empty())
            GroupBoxPricing->setTitle(QString::fromStdString(s));
        if (const std::string s = text(kStoreText); !s.empty()) LabelStore->setText(QString::fromStdString(s));
    }
}

std::vector<MaintenanceIndexEntry> TFrmSTYLEman::IndexEntries() const {
    return {{"CODE", "CODE", "CODE"}};
}

// Reads the size, colour and width tables into maps from code to description, one after the other
// through TableLookup. A code without a description maps to itself, so a grid heading can show the
// code instead of nothing. A table that TryOpenTable reports as not open leaves its map empty.
// Codes are kept exactly as read, without trimming.
void TFrmSTYLEman::load_descriptions() {
    auto load = [this](const char* file, std::map<std::string, std::string>& list) {
        list.clear();
        TableLookup->Close();
        TableLookup->SetTableName(file);
        TableLookup->SetIndexName("CODE");
        TableCreationContext context{*env_.clock, ui(), {}};
        if (!TryOpenTable(TableLookup, env_.setup->winprog, context)) return;
        pd::Field* code = TableLookup->FindField("CODE");
        pd::Field* desc = TableLookup->FindField("DESC");
        if (code)
            for (TableLookup->First(); !TableLookup->Eof(); TableLookup->Next()) {
                const std::string c = code->AsString();
                const std::string text = desc ? desc->AsString() : std::string();
                list[c] = text.empty() ? c : text;
            }
        TableLookup->Close();
    };
    load("SIZE.DBF", sizes_);
    load("COLOUR.DBF", colours_);
    load("WIDTH.DBF", widths_);
}

// Sets up the Analysis grid's helpers once the tables and settings are there. The description
// lists are loaded first because members_ receives them below, along with the axis switches and
// terminal directories read in LoadLanguageTexts.
void TFrmSTYLEman::FormCreated() {
    load_descriptions();
    // The style's items of the Analysis grid follow the member-item rules of every style grid.
    member_context_ = std::make_unique<StyleMemberContext>(StyleMemberContext{*env_.setup, *env_.clock, ui()});
    members_ = std::make_unique<StyleMemberItems>(*member_context_, *style_, *matrix_, *plu_);
    members_->Amounts = StyleMemberItems::LineAmounts::GeneralThreeDecimals;
    members_->SizeList = sizes_;
    members_->ColourList = colours_;
    members_->WidthList = widths_;
    members_->XAxisDesc = append_axis_desc_[0];
    members_->YAxisDesc = append_axis_desc_[1];
    members_->ZAxisDesc = append_axis_desc_[2];
    members_->UpdateHoPlu = updateho_plu_;
    members_->TerminalDirs = terminal_dirs_;
    TextDataSet1->BeforeInsert = [this](pd::DataSet&) { TextDataSet1BeforeInsert(); };
    TextDataSet1->AfterScroll = [this](pd::DataSet&) { TextDataSet1AfterScroll(); };
    TextDataSet1->Open();
    // The pair of handlers makes a cell work on two levels: the field holds an item code, the grid
    // shows a figure of that item, and a typed text becomes a change, a new item or a deletion.
    for (int n = 1; n <= kStyleGridCells; ++n) {
        pd::Field& cell = cell_field(n);
        cell.OnGetText = [this](pd::Field& f, std::string& text, bool d) { TextDataSet1COMPCODE00GetText(f, text, d); };
        cell.OnSetText = [this](pd::Field& f, std::string_view text) { TextDataSet1COMPCODE00SetText(f, text); };
    }
    if (TablePluRef->Active()) {
        using Handler = void (TFrmSTYLEman::*)(pd::Field&, std::string&, bool);
        const std::pair<const char*, Handler> codes[] = {{"COMPCODE00", &TFrmSTYLEman::TablePluRefCOMPCODE00GetText},
                                                         {"COMPCODE01", &TFrmSTYLEman::TablePluRefCOMPCODE01GetText},
                                                         {"COMPCODE02", &TFrmSTYLEman::TablePluRefCOMPCODE02GetText}};
        for (const auto& [name, handler] : codes)
            if (pd::Field* f = TablePluRef->FindField(name))
                f->OnGetText = [this, handler](pd::Field& g, std::string& text, bool d) { (this->*handler)(g, text, d); };
    }
    PageControl1->setCurrentWidget(TabSheetDetail);
    LockStyleControls();
}

// Refills a combo from a lookup table and keeps the user's choice. The chosen code is remembered
// by its text, because its position may shift when the table has gained or lost rows; if the code
// is gone, the empty entry is chosen. A table that cannot be opened leaves the combo empty and is
// not treated as an error.
void TFrmSTYLEman::FillLookupCombo(pu::ComboBox& combo, const std::string& table, const std::string& code_field,
                                   const std::string& desc_field, const std::string& index,
                                   const std::string& empty_shown) {
    const int selected = combo.ItemIndex();
    const std::string remembered = selected >= 0 ? combo.Items(selected) : std::string();
    combo.Clear();
    TableLookup->Close();
    TableLookup->SetTableName(table);
    TableLookup->SetIndexName(index);
    TableCreationContext context{*env_.clock, ui(), {}};
    bool open = false;
    try {
        open = TryOpenTable(TableLookup, env_.setup->winprog, context);
    } catch (const std::exception&) {
        open = false;
    }
    if (!open) return;
    // The empty entry always comes first, so position 0 means "nothing chosen". In the store
    // chooser it is shown as the text for all stores, and the cell texts rely on it by treating
    // only positions above 0 as one store.
    combo.AddItem("", empty_shown.empty() ? nullptr : std::make_unique<ValueListItem>(empty_shown));
    pd::Field* code = TableLookup->FindField(code_field);
    pd::Field* desc = TableLookup->FindField(desc_field);
    if (code)
        for (TableLookup->First(); !TableLookup->Eof(); TableLookup->Next()) {
            // The item is the bare code, which is what gets stored and looked up; the longer text,
            // such as "12 - Shoes" for code 12, is for display only.
            const std::string c = platform::trim(code->AsString());
            combo.AddItem(c, std::make_unique<ValueListItem>(c + " - " + (desc ? desc->AsString() : std::string())));
        }
    TableLookup->Close();
    const int again = combo.IndexOf(remembered);
    combo.SetItemIndex(again >= 0 ? again : 0);
}

// Refills the lookup combos each time the window is activated, so codes added in another window
// meanwhile can be chosen. The style's controls are disabled during the refill, and both ways out
// enable them again; without that, the window would stay frozen after an error.
void TFrmSTYLEman::FormActivate() {
    Table1->DisableControls();
    try {
        FillLookupCombo(*DBComboBoxCategory, "CATEGORY.DBF", "CODE", "DESC", "CODE");
        FillLookupCombo(*DBComboBoxDept, "DEPT.DBF", "CODE", "NAME", "CODE");
        FillLookupCombo(*DBComboBoxSubDept, "SUBDEPT.DBF", "CODE", "NAME", "CODE");
        FillLookupCombo(*DBComboBoxFamily, "FAMILY.DBF", "CODE", "DESC", "CODE");
        FillLookupCombo(*DBComboBoxVendor, "VENDOR.DBF", "CODE", "NAME", "CODE");
        FillLookupCombo(*DBComboBoxMatrix, "MATRIX.DBF", "CODE", "DESC", "CODE");
        FillLookupCombo(*ComboBoxP6LStr, "STORES.DBF", "STORE_", "NAME", "STORE#", kAllStoresText);
        // The stores a new item of the style gets rows for; the zones in head-office mode.
        TableCreationContext context{*env_.clock, ui(), {}};
        TableLookup->Close();
        TableLookup->SetTableName("STORES.DBF");
        TableLookup->SetIndexName("STORE#");
        if (TryOpenTable(TableLookup, env_.setup->winprog, context)) plu_store_->LoadStores(TableLookup);
        TableLookup->Close();
        if (plu_zone_) {
            TableLookup->SetTableName("TERRITRY.DBF");
            TableLookup->SetIndexName("COMPCODE");
            if (TryOpenTable(TableLookup, env_.setup->winprog, context)) plu_zone_->LoadZones(TableLookup);
            TableLookup->Close();
        }
    } catch (...) {
        Table1->EnableControls();
        throw;
    }
    Table1->EnableControls();
}

// Called after a state change, when a record is shown, after an insert and once at creation, so it
// must give the same result however often it runs. It derives everything from the current state
// and keeps none of its own.
void TFrmSTYLEman::LockStyleControls() {
    // The matrix is chosen only while a style is inserted, whatever AutoEdit says.
    const bool inserting = Inserting();
    DBComboBoxMatrix->SetReadOnly(!inserting);
    DBComboBoxMatrix->setEnabled(inserting);
    // The combo's own palette is changed in one colour and set again, so its other colours are
    // kept. The button colour marks the field as locked.
    QPalette palette = DBComboBoxMatrix->palette();
    palette.setColor(QPalette::Base,
                     QApplication::palette().color(inserting ? QPalette::Base : QPalette::Button));
    DBComboBoxMatrix->setPalette(palette);
    // The rental panel follows the inventory type while browsing.
    if (DBComboBox2->isVisibleTo(this) && Browsing() && Table1->Active()) {
        pd::Field* serial = Table1->FindField("SERIAL_");
        PanelRental->setVisible(serial && serial->AsString() == "6");
    }
}

void TFrmSTYLEman::RecordShown() {
    LockStyleControls();
}

// The page is switched before anything else, because a control on a hidden page cannot take the
// focus.
void TFrmSTYLEman::refuse(QWidget* focus, const std::string& message) {
    PageControl1->setCurrentWidget(TabSheetDetail);
    check_focus_ = focus;
    RefusePost(message);
}

// Decides whether the style may be stored. A code is needed in each case; an unused code and a
// matrix are asked for only when the style is new. With a table that was empty, a missing code
// just brings the focus to the code edit, without a message.
void TFrmSTYLEman::CheckRecord() {
    const std::string code = style_->CODE().AsString();
    if (code.empty()) {
        if (!TableWasEmpty()) PageControl1->setCurrentWidget(TabSheetDetail);
        check_focus_ = DBEdit1;
        DBEdit1->setFocus();
        if (!TableWasEmpty()) RefusePost(TextCodeInvalid);
        return;
    }
    // A change to a stored style ends here, so neither the duplicate test nor the matrix rule
    // applies to it.
    if (!Inserting()) return;
    if (CodeExists(code)) refuse(DBEdit1, TextAlreadyExists);
    if (platform::trim(style_->MATRX_CODE().AsString()).empty()) refuse(DBComboBoxMatrix, kTextInvalidMatrixCode);
}

// Asks the counter table for the next style code. An empty result means that nothing is proposed
// and the user types a code, so a failure is logged but does not stop the insert. The table is
// closed on each way out.
std::string TFrmSTYLEman::propose_code() {
    try {
        TableSysVars->Open();
    } catch (const std::exception&) {
        TableSysVars->Close();
        return {};
    }
    std::string code;
    try {
        TSysVars_Tablefields counters(TableSysVars, TableSysVars);
        if (counters.VARCODE_Exists(kStyleCounter)) {
            code = counters.TakeNextCode(kStyleCounter);
            // The counter is looked up again before its text is read. A stored "STY" ends in a
            // letter and is proposed as it is; a stored text that ends in a digit gives no
            // proposal here, since TakeNextCode should have counted it.
            if (code.empty() && counters.VARCODE_Exists(kStyleCounter)) {
                // A counter without a numeric ending is proposed as it is and never moves.
                const std::string stored = counters.STRING().AsString();
                if (!stored.empty() && !std::isdigit(static_cast<unsigned char>(stored.back()))) code = stored;
            }
        }
    } catch (const std::exception& e) {
        WriteDiagnosticLog(std::string("Style code counter: ") + e.what());
        code.clear();
    }
    TableSysVars->Close();
    return code;
}

// The page is switched before the focus is set, and LockStyleControls runs at the end because the
// matrix combo becomes usable only now that a style is being inserted.
void TFrmSTYLEman::Table1AfterInsert() {
    PageControl1->setCurrentWidget(TabSheetDetail);
    DBEdit1->setFocus();
    const std::string code = propose_code();
    if (!code.empty()) style_->CODE().SetAsString(code);
    LockStyleControls();
}

// A new style without a name takes the description of its matrix. This happens before the base
// version runs, so whatever checks the record afterwards already sees the name. A name the user
// typed is never replaced.
void TFrmSTYLEman::Table1BeforePost() {
    if (Inserting() && style_->DESC().AsString().empty()) {
        const std::string matrix = platform::trim(style_->MATRX_CODE().AsString());
        if (!matrix.empty() && TableMatrix->Active() && matrix_->CODE_Exists(matrix))
            style_->DESC().SetAsString(matrix_->DESC().AsString());
    }
    MaintenanceForm::Table1BeforePost();
}

// Prepares the change record but writes nothing: WriteChangeRecord writes it, and DropChangeRecord
// forgets it. The noted style is cleared first, so a name from an earlier attempt cannot be used
// again. It stays empty for a deletion, and therefore the items of a deleted style are not marked
// by WriteChangeRecord.
void TFrmSTYLEman::NoteChangeRecord(bool deleting) {
    const std::string code = style_->CODE().AsString();
    noted_style_.clear();
    if (deleting) return recorder_->NoteDelete(code);
    recorder_->NotePost(code, [this](shared::FeedRecord& record) { AddStyleLineValues(record, *Table1); });
    if (env_.setup->SysHeadOffice) noted_style_ = code;
}

void TFrmSTYLEman::WriteChangeRecord() {
    // Head-office mode: the style's items first, then the style itself.
    if (!noted_style_.empty()) MarkStyleItemsChanged(noted_style_);
    // Cleared before the recorder writes, so an error there does not leave a style behind that
    // would be marked again next time.
    noted_style_.clear();
    recorder_->Write();
}

void TFrmSTYLEman::DropChangeRecord() {
    recorder_->Drop();
    noted_style_.clear();
}

// Marks the items of a style as changed in the terminal history. The codes are collected first and
// the query is closed before the history is written, so reading and writing do not overlap. If the
// items cannot be read, none is marked and the error goes to the log.
void TFrmSTYLEman::MarkStyleItemsChanged(const std::string& style) {
    if (style.empty()) return;
    std::vector<std::string> items;
    try {
        TQryPlu query(*env_.setup, *env_.clock);
        query.SelectByStyle(style);
        for (query.First(); !query.Eof(); query.Next())
            items.push_back(query.FieldByName("CODE").AsString());
        query.Close();
    } catch (const std::exception& e) {
        WriteDiagnosticLog(std::string("Style items: ") + e.what());
        return;
    }
    TQryTermHist history(*env_.setup, *env_.clock);
    for (const std::string& item : items) {
        // A positive count means that a history row for the item was updated; a new row is
        // inserted only when there was none, so repeated changes do not pile up rows. A failed
        // insert is logged and the next item still gets its turn.
        if (history.UpdateChange(item) > 0) continue;
        try {
            history.InsertChange(item, "183,1");
        } catch (const std::exception& e) {
            WriteDiagnosticLog(std::string("Style item change ") + item + ": " + e.what());
        }
    }
}

// Asks only about a new style that already has a code. An answer other than Yes cancels the insert
// before the base version runs; with Yes the record is still pending at that point. The style
// query is released last.
void TFrmSTYLEman::FormClose(pu::CloseAction& action) {
    if (Table1 && Table1->Active() && Inserting() && !style_->CODE().AsString().empty()) {
        if (ui().confirm("Confirm", "Save Changes", pu::buttons::YesNo) != pu::ModalResult::Yes) Table1->Cancel();
    }
    MaintenanceForm::FormClose(action);
    qry_style_.reset();
}

// Keeps the views that depend on the current style in step with it. Each is refreshed only while
// it is showing, because building the grid walks the matrix values and the style's items.
void TFrmSTYLEman::Table1AfterScroll() {
    if (sales_ && sales_->isVisible()) sales_->ShowStyleSales();
    if (PageControl1->currentWidget() == TabSheetAnalysis) BuildMatrixGrid();
}

// A pending change is posted before the grid is built, because the grid follows the stored style
// and new items copy their department, vendor, price and cost from it. If the post is refused or
// the grid fails, the window returns to Detail; that switch calls this method again, which then
// ends at its first line.
void TFrmSTYLEman::PageControl1Change() {
    if (PageControl1->currentWidget() != TabSheetAnalysis) return;
    try {
        if (Table1->Active() && Table1->State() != pd::DataSetState::Browse) Table1->Post();
        BuildMatrixGrid();
    } catch (const std::exception& e) {
        PageControl1->setCurrentWidget(TabSheetDetail);
        pu::report_error(e);
    }
}

// ---- the Analysis grid ----

namespace {

// Used mainly for the axis lengths of a matrix, where 0 means that the axis is not used. An empty
// or unreadable length therefore counts as an unused axis.
int whole_of(pd::Field& field) {
    try {
        return field.IsNull() ? 0 : static_cast<int>(field.AsInteger());
    } catch (const std::exception&) {
        return 0;
    }
}

// Removes spaces at the end only; spaces at the start are kept.
std::string rtrim(std::string_view text) {
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return std::string(text);
}

// A typed figure; nothing when the text is not a number.
std::optional<double> number_of(const std::string& text) {
    // Not-a-number serves as the default because an ordinary default such as 0 could not be told
    // from a typed 0.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double value = shared::StrToFloatDef(platform::trim(text), nan);
    if (std::isnan(value)) return std::nullopt;
    return value;
}

// An entry shown as its own text.
struct ShownEntry : pu::ItemObject {
    explicit ShownEntry(std::string t) : text(std::move(t)) {}
    std::string text;
    std::string shown_text() const override { return text; }
};

} // namespace

std::string TFrmSTYLEman::PadCodePart(std::string_view text, int n) {
    return StyleMemberItems::PadCode(text, n);
}

// n runs from 1 to kStyleGridCells: cell_field(7) is "COMPCODE07". Passing 0 would give
// COMPCODE00, which is the row's caption and not a cell.
pd::Field& TFrmSTYLEman::cell_field(int n) {
    return TextDataSet1->FieldByName(platform::format_c("COMPCODE%02d", n));
}

// With nothing chosen the first display type applies, so callers never have to deal with an empty
// type.
std::string TFrmSTYLEman::DisplayType() const {
    const int index = ComboBoxP6LDisp->ItemIndex();
    return index >= 0 ? ComboBoxP6LDisp->Items(index) : std::string(kStyleDisplayTypes[0]);
}

// The matrix carries one letter per axis that names the kind of its values, and the description is
// looked up by that letter. The three Z axes share the third letter: axis 4 is cut down to
// position 2. Fewer than three letters give no description.
std::string TFrmSTYLEman::AxisValueDescription(int axis, int base_type, const std::string& code) const {
    // Values of older data carry no description.
    if (base_type < 100 || axis < 0) return {};
    const std::string letters = TableMatrix->Active() ? matrix_->Z3COMPDESC().AsString() : std::string();
    if (letters.size() < 3) return {};
    return members_->AxisDescription(letters[static_cast<std::size_t>(std::min(axis, 2))], code);
}

// The matrix may list a value more than once, so a code already present is left out. The entry's
// text stays the code, which selected_z returns; the description is only what the user sees.
void TFrmSTYLEman::AddZValue(pu::ComboBox& chooser, const std::string& code, const std::string& description) {
    if (chooser.IndexOf(code) >= 0) return;
    chooser.AddItem(code, std::make_unique<ShownEntry>(description));
}

// Besides the answer, the cursor is the point: on true the grid stands on the row found, and
// FillGridItemCodes edits that row straight away. On false no row may be assumed to be current.
bool TFrmSTYLEman::find_grid_row(const std::string& x_code) {
    pd::DataSet& grid = *TextDataSet1;
    if (grid.IsEmpty()) return false;
    for (grid.First(); !grid.Eof(); grid.Next())
        if (grid.FieldByName("COMPCODE").AsString() == x_code) return true;
    return false;
}

// Returns the code chosen for a Z axis, 2 to 4 in the order of the three choosers. An empty text
// means that nothing is chosen, as with an axis the matrix does not use.
std::string TFrmSTYLEman::selected_z(int axis) const {
    const pu::ComboBox* chooser = axis == 2 ? ComboBoxP6LZ1 : axis == 3 ? ComboBoxP6LZ2 : ComboBoxP6LZ3;
    const int index = chooser->ItemIndex();
    return index >= 0 ? chooser->Items(index) : std::string();
}

// Reads an axis code of the item TablePluRef stands on. The matrix letters decide which item
// column holds it, so matrix_ has to stand on the style's matrix. An axis without a column gives
// an empty code.
std::string TFrmSTYLEman::item_axis_code(int axis) const {
    const char* column = ComponentColumn(matrix_->Z3COMPDESC().AsString(), axis);
    if (!column) return {};
    const pd::Field* field = TablePluRef->FindField(column);
    return field ? field->AsString() : std::string();
}

// Rebuilds the grid from the values of the style's matrix: X values become rows, Y values become
// columns and Z values become chooser entries. FillGridItemCodes then puts the item codes in.
// building_ is set meanwhile, which lets rows be appended and keeps the cursor handlers quiet; it
// has to be off again before FillGridItemCodes, which otherwise returns at once.
void TFrmSTYLEman::BuildMatrixGrid() {
    const int w = std::max(1, fontMetrics().horizontalAdvance(QLatin1Char('_')));
    if (!TextDataSet1 || !TextDataSet1->Active() || !members_) {
        PageControl1->setCurrentWidget(TabSheetDetail);
        return;
    }
    // CODE_Exists does more than test: it moves matrix_ to the matrix of this style, and the
    // captions, lengths and axis letters below are read from there. Without a matrix there is no
    // grid, and the window goes back to Detail.
    if (!TableMatrix->Active() || !Table1->Active() || !matrix_->CODE_Exists(style_->MATRX_CODE().AsString())) {
        PageControl1->setCurrentWidget(TabSheetDetail);
        return;
    }
    const std::string matrix_code = matrix_->CODE().AsString();
    building_ = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The grid is detached while rows and columns change, so it does not redraw for each appended
    // row or look up a field for a column that is about to go.
    DBGrid3->SetDataSource(nullptr);
    std::vector<pu::DBGrid::Column> columns;
    try {
        TextDataSet1->Clear();
        // A matrix without an X axis gets no caption column. FillGridItemCodes counts the columns
        // later, so this choice affects how it places items.
        if (whole_of(matrix_->XCOMPLEN()) > 0) {
            pd::Field& caption = TextDataSet1->FieldByName("COMPCODE00");
            caption.SetDisplayLabel(matrix_->XCOMPDESC().AsString());
            pu::DBGrid::Column column{"COMPCODE00", matrix_->XCOMPDESC().AsString(), 0, true};
            column.pixel_width = w * caption.DisplayWidth();
            column.color = pu::button_face_color();
            columns.push_back(column);
        }
        LabelYTitle->setVisible(whole_of(matrix_->YCOMPLEN()) > 0);
        LabelYTitle->setText(QString::fromStdString(matrix_->YCOMPDESC().AsString()));
        PanelZ1->setVisible(whole_of(matrix_->Z1COMPLEN()) > 0);
        LabelZ1->setText(QString::fromStdString(matrix_->Z1COMPDESC().AsString()));
        PanelZ2->setVisible(false);
        PanelZ3->setVisible(false);
        // The blockers last until the end of the try block. They cover the clearing, the filling
        // and the choice of the first entry below, so the Z handler does not run for each of these
        // steps; the single fill at the end reads the final choice.
        const QSignalBlocker quiet1(ComboBoxP6LZ1), quiet2(ComboBoxP6LZ2), quiet3(ComboBoxP6LZ3);
        pu::ComboBox* z_choosers[3] = {ComboBoxP6LZ1, ComboBoxP6LZ2, ComboBoxP6LZ3};
        for (pu::ComboBox* chooser : z_choosers)
            chooser->Clear();
        // A reference, so the counts of values per axis are kept in members_ itself and start from
        // zero for each matrix.
        std::array<int, 5>& counts = members_->ComponentCounts;
        counts = {};
        cells_used_ = 0;
        for (int n = 1; n <= kStyleGridCells; ++n)
            cell_field(n).SetDisplayLabel("");
        pd::DataSet& m2 = *TableMatrix2;
        for (m2.First(); !m2.Eof(); m2.Next()) {
            // Lets the window answer while a long matrix is read. Events handled here can ask for
            // a fill of the grid, which is why building_ has to be set during the loop.
            ui().pump_events(0);
            if (matrix2_->CODE().AsString() != matrix_code) continue;
            const int base_type = whole_of(matrix2_->BASETYPE());
            const int axis = MatrixAxisOf(base_type);
            const std::string code = matrix2_->COMPCODE().AsString();
            if (axis == AxisX) {
                // A value listed twice would give two rows for the same X code, and items would
                // land in the first one only.
                if (find_grid_row(code)) continue;
                TextDataSet1->Append();
                TextDataSet1->FieldByName("COMPCODE").SetAsString(code);
                TextDataSet1->FieldByName("COMPCODE00").SetAsString(AxisValueDescription(AxisX, base_type, code));
                TextDataSet1->Post();
                ++counts[AxisX];
            } else if (axis == AxisY) {
                // The display label of a cell field holds the Y code of its column. It is the key
                // by which FillGridItemCodes finds the column for an item; the heading the user
                // sees is the separate title below.
                bool used = false;
                for (int n = 1; n <= cells_used_ && !used; ++n)
                    used = cell_field(n).DisplayLabel() == code;
                // The 26th Y value and those after it get no column.
                if (used || cells_used_ >= kStyleGridCells) continue;
                ++cells_used_;
                cell_field(cells_used_).SetDisplayLabel(code);
                const std::string title = AxisValueDescription(AxisY, base_type, code);
                pu::DBGrid::Column column{platform::format_c("COMPCODE%02d", cells_used_), title.empty() ? " " : title};
                column.pixel_width = 9 * w;
                column.color = pu::window_color();
                columns.push_back(column);
                ++counts[AxisY];
            } else if (axis >= AxisZ1) {
                AddZValue(*z_choosers[axis - AxisZ1], code, AxisValueDescription(axis, base_type, code));
                ++counts[static_cast<std::size_t>(axis)];
            }
        }
        // A matrix without Y values still needs one cell per row. This flag tells
        // FillGridItemCodes to use cell 1 and not to look for a Y code.
        unnamed_column_ = cells_used_ == 0;
        if (unnamed_column_) {
            cell_field(1).SetDisplayLabel("");
            pu::DBGrid::Column column{"COMPCODE01", " "};
            column.pixel_width = 9 * w;
            column.color = pu::window_color();
            columns.push_back(column);
        }
        TextDataSet1->First();
        // The first Z value is chosen, so the grid starts with the items of one Z code and not
        // with those of several mixed together.
        for (pu::ComboBox* chooser : z_choosers)
            if (chooser->ItemCount() > 0) chooser->SetItemIndex(0);
    } catch (...) {
        // The same clean-up as after a normal end, and then the error goes on to the caller.
        // Leaving building_ set would block each later fill, and a skipped cursor call would leave
        // the hourglass on.
        building_ = false;
        DBGrid3->SetColumns(columns);
        DBGrid3->SetDataSource(&DataSource2);
        QApplication::restoreOverrideCursor();
        throw;
    }
    building_ = false;
    DBGrid3->SetColumns(columns);
    DBGrid3->SetDataSource(&DataSource2);
    QApplication::restoreOverrideCursor();
    FillGridItemCodes();
}

// Puts the item codes into the grid: it empties the cells, walks the style's items through
// TablePluRef and stores each code where the item's X row and Y column meet. It relies on the
// rows, labels and Z choosers BuildMatrixGrid has set up, and it also runs alone when another Z
// value is chosen.
void TFrmSTYLEman::FillGridItemCodes() {
    if (building_ || !TablePluRef->Active() || !TextDataSet1->Active() || !members_) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    DBGrid3->SetDataSource(nullptr);
    TablePluRef->DisableControls();
    const std::string previous_index = TablePluRef->IndexName();
    // The index is changed only if the cursor is not on STYLE# already, and resume puts the former
    // one back in that case alone.
    const bool other_index = !platform::same_text(previous_index, "STYLE#");
    // Both ways out run this. The grid moves to its first row while it is still detached, so
    // TextDataSet1AfterScroll does not yet move TablePluRef, and the data source is put back after
    // that.
    auto resume = [&] {
        if (other_index) {
            TablePluRef->CancelRange();
            TablePluRef->SetIndexName(previous_index);
        }
        if (!TextDataSet1->IsEmpty()) TextDataSet1->First();
        TablePluRef->EnableControls();
        DBGrid3->SetDataSource(&DataSource2);
        QApplication::restoreOverrideCursor();
    };
    try {
        pd::DataSet& grid = *TextDataSet1;
        // A row edit left open is dropped; the cells are filled again from the item table anyway.
        if (grid.State() != pd::DataSetState::Browse) grid.Cancel();
        if (!grid.IsEmpty())
            for (grid.First(); !grid.Eof(); grid.Next()) {
                grid.Edit();
                for (int n = 1; n <= kStyleGridCells; ++n)
                    cell_field(n).Clear();
                grid.Post();
            }
        if (other_index) {
            TablePluRef->CancelRange();
            TablePluRef->SetIndexName("STYLE#");
        }
        const std::string style = style_->CODE().AsString();
        std::string high;
        GetHighSortValue(TablePluRef, high, collation_);
        // The lower bound names the style alone and the upper bound adds the highest sorting text
        // as second key, so that the entries of this style fall between the two, whatever their
        // second key is.
        TablePluRef->SetRange({pd::FieldValue{style}}, {pd::FieldValue{style}, pd::FieldValue{high}});
        // Only the first Z axis limits the items; the panels of the other two are hidden. Without
        // a visible chooser or a chosen value the items of each Z code are taken.
        const bool z_filter = PanelZ1->isVisibleTo(this) && ComboBoxP6LZ1->ItemIndex() >= 0;
        const std::string z1 = z_filter ? selected_z(AxisZ1) : std::string();
        pd::Field& code_field = TablePluRef->FieldByName("CODE");
        // True for a caption column plus the unnamed one. The test in the loop also covers a
        // matrix without an X axis, where the unnamed column stands alone.
        const bool one_column = DBGrid3->Columns().size() == 2 && DBGrid3->Columns()[1].title == " " && unnamed_column_;
        for (TablePluRef->First(); !TablePluRef->Eof(); TablePluRef->Next()) {
            ui().pump_events(0);
            if (z_filter && item_axis_code(2) != z1) continue;
            int cell = 0;
            if (one_column || (unnamed_column_ && DBGrid3->Columns().size() == 1)) {
                cell = 1;
            } else {
                // The item goes to the column whose label equals its Y code. Labels are unique, so
                // the direction of the search does not matter; cell stays 0 when none matches.
                const std::string y = item_axis_code(AxisY);
                for (int n = cells_used_; n >= 1 && cell == 0; --n)
                    if (cell_field(n).DisplayLabel() == y) cell = n;
            }
            // An item whose X or Y code is not in the matrix is left out of the grid.
            // find_grid_row has to be the last test, because the Edit below works on the row it
            // has found.
            if (cell == 0 || !find_grid_row(item_axis_code(AxisX))) continue;
            try {
                grid.Edit();
                // When two items share the same axis codes, the one read later replaces the
                // earlier one in the cell.
                cell_field(cell).SetAsString(code_field.AsString());
                grid.Post();
            } catch (const std::exception&) {
                if (grid.State() != pd::DataSetState::Browse) grid.Cancel();
            }
        }
    } catch (...) {
        resume();
        throw;
    }
    resume();
}

// The cells keep their item codes; drawing them again runs the text handler, which reads the
// current figures. That is enough after a change of store, display type, price or cost.
void TFrmSTYLEman::redraw_grid() {
    DBGrid3->RefreshRows();
}

void TFrmSTYLEman::ComboBoxP6LStrChange() {
    if (!building_) redraw_grid();
}

// Another Z value means other items in the cells, so the codes have to be filled in again and not
// just redrawn.
void TFrmSTYLEman::ComboBoxP6LZ1Change() {
    FillGridItemCodes();
}

// The exception stops the insert. Rows may come from BuildMatrixGrid alone, because a row added by
// hand would have no X code to place items by.
void TFrmSTYLEman::TextDataSet1BeforeInsert() {
    if (!building_) throw platform::Error("The rows of the style's grid come from its matrix");
}

void TFrmSTYLEman::TextDataSet1AfterScroll() {
    // Not while the cells are filled (the grid is detached then): the reading cursor is walked.
    if (!building_ && DBGrid3->DataSource()) DBGrid3ColEnter();
}

// Locate moves TablePluRef to the item, and the panel's texts follow through their data source.
// The panel is hidden when the item is not found, since it would otherwise show whatever record
// the cursor stands on.
void TFrmSTYLEman::show_item_panel(const std::string& code) {
    bool found = false;
    if (!code.empty() && TablePluRef->Active()) {
        try {
            found = TablePluRef->Locate("CODE", {pd::FieldValue{code}});
        } catch (const std::exception&) {
            found = false;
        }
    }
    PanelItem->setVisible(found);
}

// The caption column and empty cells have no item, so the panel is hidden for them. AsString gives
// the stored item code here, not the figure the grid shows.
void TFrmSTYLEman::DBGrid3ColEnter() {
    if (building_ || !TextDataSet1->Active()) return;
    const int column = DBGrid3->currentColumn();
    pd::Field* field = column >= 0 ? DBGrid3->ColumnField(column) : nullptr;
    if (!field || field->FieldName() == "COMPCODE00" || field->FieldName() == "COMPCODE" || field->IsNull()) {
        PanelItem->setVisible(false);
        return;
    }
    show_item_panel(platform::trim(field->AsString()));
}

void TFrmSTYLEman::TextDataSet1COMPCODE00GetText(pd::Field& field, std::string& text, bool) {
    text.clear();
    if (field.IsNull()) return;
    const std::string code = platform::trim(field.AsString());
    // The writing cursor is read only while it is not in the middle of a change.
    if (code.empty() || !TablePlu->Active() || TablePlu->State() != pd::DataSetState::Browse) return;
    // Finding the code also moves TablePlu to the item, so the figures below can be read from the
    // cursor directly.
    if (!plu_->CODE_Exists(code)) return;
    const std::string type = DisplayType();
    const int store_index = ComboBoxP6LStr->ItemIndex();
    // Position 0 is the entry for all stores and -1 means no choice; both use the item's own
    // quantity.
    const bool one_store = store_index > 0;
    // The on-hand quantity of the chosen store (none: the store has no row) or the item's own.
    auto on_hand = [&]() -> std::optional<double> {
        if (!one_store) return float_of(*TablePlu, "OH_QTY");
        const auto store = static_cast<std::int32_t>(
            platform::whole_number_or_zero(platform::trim(ComboBoxP6LStr->Items(store_index))));
        // This moves plu_store_ to the row of that item and store. No row means no stock, which
        // the callers show as zero.
        if (!plu_store_->CODE_Exists(code, store)) return std::nullopt;
        return float_of(*TablePluStore, "OH_QTY");
    };
    if (type == "OnHand") {
        const std::optional<double> quantity = on_hand();
        text = quantity ? platform::format_bo("%g", {*quantity}) : std::string("0");
    } else if (type == "Price") {
        text = platform::format_bo("%.2f", {float_of(*TablePlu, "PRICE")});
    } else if (type == "Cost") {
        text = platform::format_bo("%.2f", {float_of(*TablePlu, "COST")});
    } else {
        // The remaining types are a quantity times an amount: "Retail Value" takes the price, and
        // what is left takes the cost. With 3 on hand and a cost of 4.50 the cell shows 13.50.
        const double each = float_of(*TablePlu, type == "Retail Value" ? "PRICE" : "COST");
        const std::optional<double> quantity = on_hand();
        text = platform::format_bo("%.2f", {quantity ? *quantity * each : 0.0});
    }
}

// What was typed decides what happens to the item: an empty text deletes it, a text in a cell with
// a known item changes it, and a text in a cell without one creates it. A cell whose code is no
// longer in the item table also leads to a new item. The typed text itself is never stored in the
// cell.
void TFrmSTYLEman::TextDataSet1COMPCODE00SetText(pd::Field& field, std::string_view typed) {
    const std::string text = rtrim(typed);
    const std::string code = field.IsNull() ? std::string() : platform::trim(field.AsString());
    if (text.empty()) return delete_item(field, code);
    if (!code.empty() && plu_->CODE_Exists(code)) return change_item(code, text);
    create_item(field, text);
}

// Used on the error paths. It swallows its own failure so that the error that led here is the one
// the user gets to see.
void TFrmSTYLEman::cancel_item_edit() {
    try {
        if (TablePlu->Active() && (TablePlu->State() == pd::DataSetState::Edit ||
                                   TablePlu->State() == pd::DataSetState::Insert))
            TablePlu->Cancel();
    } catch (const std::exception&) {
        // Nothing left pending.
    }
}

// Changes price or cost of the item TablePlu stands on; TextDataSet1COMPCODE00SetText has just
// found it. The other display types are calculated or counted figures, so text typed there is
// ignored.
void TFrmSTYLEman::change_item(const std::string& code, const std::string& text) {
    const std::string type = DisplayType();
    if (type != "Price" && type != "Cost") return;
    // A text that is not a figure leaves the item as it is.
    const std::optional<double> value = number_of(text);
    if (!value) throw platform::Error(text + " is not a number");
    // The old values are read before the edit and compared at four decimals after the post. Typing
    // 19.99 over 19.99 therefore writes no change record.
    const double old_price = RoundToDecimals(4, float_of(*TablePlu, "PRICE"));
    const double old_cost = RoundToDecimals(4, float_of(*TablePlu, "COST"));
    try {
        if (!plu_->CheckEditMode()) throw platform::Error("Item " + code + " could not be put into edit");
        TablePlu->FieldByName(type == "Price" ? "PRICE" : "COST").SetAsFloat(*value);
        TablePlu->Post();
    } catch (const std::exception&) {
        cancel_item_edit();
        throw;
    }
    redraw_grid();
    if (RoundToDecimals(4, float_of(*TablePlu, "PRICE")) != old_price ||
        RoundToDecimals(4, float_of(*TablePlu, "COST")) != old_cost)
        WriteItemChangeRecord();
}

// Creates the item for an empty cell, or brings an existing item into the style. The cell gives
// its axis codes: X comes from the row, Y from the label of the cell's field and Z from the
// choosers. The proposed code may be changed by the user, and cancelling or emptying it ends the
// method without a change.
void TFrmSTYLEman::create_item(pd::Field& cell, const std::string& text) {
    StyleMemberCell member;
    member.XCode = TextDataSet1->FieldByName("COMPCODE").AsString();
    member.YCode = cell.DisplayLabel();
    member.Z1Code = selected_z(AxisZ1);
    member.Z2Code = selected_z(AxisZ2);
    member.Z3Code = selected_z(AxisZ3);
    std::string code = members_->ItemCode(member);
    if (!ui().input_query("Add Item", "Product Code", code)) return;
    // The limit of 16 matches the size the grid's cell fields are defined with.
    code = platform::trim(std::string(platform::utf8_prefix(code, 16)));
    if (code.empty()) return;
    const std::string style = platform::trim(style_->CODE().AsString());
    try {
        const StyleMemberKinds kinds = members_->ComponentKinds(member);
        bool is_new = false;
        // Three cases: an item that already belongs to this style is left alone, an item found
        // elsewhere is taken over, and an unknown code gets a new record. After the last two, the
        // item is still to be filled in and posted below.
        if (plu_->CODE_Exists(code)) {
            if (platform::trim(plu_->STYLE_().AsString()) == style) return; // already this style's
            members_->TakeOverItem(code, kinds);
        } else {
            members_->CreateNewItemRecord(member, code, kinds);
            is_new = true;
        }
        pd::DataSet& item = *TablePlu;
        const double old_price = RoundToDecimals(4, float_of(item, "PRICE"));
        const double old_cost = RoundToDecimals(4, float_of(item, "COST"));
        // The item takes these values from the style. An empty style value clears the item's
        // field, so an item taken over does not keep its former department or vendor. A column
        // missing in either table is skipped.
        for (const char* name : {"DEPT", "CATEGORY", "VENDOR", "VENDCODE1"}) {
            pd::Field* to = item.FindField(name);
            const pd::Field* from = Table1->FindField(name);
            if (!to || !from) continue;
            if (from->IsNull())
                to->Clear();
            else
                to->SetAsString(from->AsString());
        }
        if (pd::Field* type = item.FindField("TYPE")) type->SetAsInteger(0);
        item.FieldByName("PRICE").SetAsFloat(float_of(*Table1, "PRICE"));
        item.FieldByName("COST").SetAsFloat(float_of(*Table1, "COST"));
        // The typed text counts as an amount only when it is a number other than 0 and the grid
        // shows prices or costs. Typing 25 in the Price display creates the item at 25; typing "x"
        // creates it at the style's price.
        const std::optional<double> typed = number_of(text);
        if (typed && *typed != 0) {
            const std::string display = DisplayType();
            if (display == "Price") item.FieldByName("PRICE").SetAsFloat(*typed);
            if (display == "Cost") item.FieldByName("COST").SetAsFloat(*typed);
        }
        item.Post();
        if (is_new)
            WriteNewItemRecord();
        else if (RoundToDecimals(4, float_of(item, "PRICE")) != old_price ||
                 RoundToDecimals(4, float_of(item, "COST")) != old_cost)
            WriteItemChangeRecord();
        // The cell receives the item code, as the other cells do; the figure is worked out from it
        // when the cell is drawn. It is set after the post, so a failed item leaves the cell as it
        // was.
        cell.SetAsString(code);
        show_item_panel(code);
    } catch (const std::exception& e) {
        cancel_item_edit();
        ui().error("Error", e.what());
    }
}

// Deletes the item behind a cell after asking. CODE_Exists puts TablePlu on the item, and it is
// from there that the stock quantity is read.
void TFrmSTYLEman::delete_item(pd::Field& cell, const std::string& code) {
    if (code.empty() || !plu_->CODE_Exists(code)) return;
    // An item with stock stays, without a word.
    if (std::round(float_of(*TablePlu, "OH_QTY")) != 0) return;
    if (ui().confirm("Confirm", "Delete Item?\nProduct Code: " + code, pu::buttons::OKCancel) != pu::ModalResult::OK)
        return;
    try {
        // Finding the item limited the per-zone and per-store rows to it.
        auto delete_rows = [](TOrvantaTable& table) {
            if (!table.Active()) return;
            // The loop has no Next, because a deletion already brings up the following row;
            // stepping on as well would skip each second one.
            for (table.First(); !table.Eof();)
                table.Delete();
        };
        if (env_.setup->SysHeadOffice) delete_rows(*TablePluZone);
        delete_rows(*TablePluStore);
        // The item is found again after its dependent rows are gone, so that the deletion is sure
        // to hit this record; if it has vanished meanwhile, nothing more is done.
        if (!plu_->CODE_Exists(code)) return;
        TablePlu->Delete();
        if (env_.setup->SysHeadOffice) {
            // The "~" marks the history row as a deletion, where "*" is used for a new item and
            // "$" for a changed price or cost.
            shared::FeedRecord key(shared::kTaggedRecordCode, 1);
            key.add_key("CODE", code);
            updates_->PostUpdate("183,1", key, false, "~");
        }
        cell.Clear();
        PanelItem->setVisible(false);
    } catch (const std::exception& e) {
        cancel_item_edit();
        ui().error("Error", e.what());
    }
}

// ---- the records ----

shared::FeedRecord TFrmSTYLEman::ItemChangeLine() {
    using U = TUpdatesTablefields;
    // Reads the item from TablePlu, so it has to be called while that cursor still stands on the
    // item just posted. Type, price and cost are in each line; amounts are rounded to three
    // decimals.
    const pd::DataSet& i = *TablePlu;
    shared::FeedRecord line(shared::kTaggedRecordCode, 2);
    line.add_key("CODE", platform::trim(ColumnText(i, "CODE")));
    auto whole = [&](const char* field, const char* tag) {
        U::AddChangedValue(line, field, tag, 'd', std::to_string(integer_of(i, field)));
    };
    auto money = [&](const char* field, const char* tag) {
        U::AddChangedValue(line, field, tag, 'f', number_text(RoundToDecimals(3, float_of(i, field))));
    };
    auto text = [&](const char* field, const char* tag) {
        U::AddChangedValue(line, field, tag, 's', ColumnText(i, field));
    };
    whole("TYPE", "1");
    money("PRICE", "5");
    money("COST", "6");
    // When lines also go to head office, the line carries what is needed to describe the item as
    // well: department, axis codes, style and description.
    if (updateho_plu_) {
        whole("DEPT", "4");
        text("COMPCODE00", "t0:");
        text("COMPCODE01", "t1:");
        text("COMPCODE02", "t2:");
        text("COMPCODE03", "t3:");
        text("COMPCODE04", "t4:");
        text("STYLE_", "t");
        text("DESC", "3");
    }
    return line;
}

// Head-office mode only marks the item in the history. Store mode builds one line and sends the
// same line to its destinations, then names those it did not reach in a single message. The item
// itself is already stored by now, so a failure here is a warning and does not undo the change.
void TFrmSTYLEman::WriteItemChangeRecord() {
    const std::string code = platform::trim(TablePlu->FieldByName("CODE").AsString());
    if (env_.setup->SysHeadOffice) {
        shared::FeedRecord key(shared::kTaggedRecordCode, 1);
        key.add_key("CODE", code);
        updates_->PostUpdate("183,1", key, false, "$");
        return;
    }
    const shared::FeedRecord line = ItemChangeLine();
    std::vector<std::string> missed;
    // A trial run whose result is not used. A line that cannot be encoded is reported once and
    // goes nowhere, instead of failing at one destination after another.
    try {
        shared::encode_update_line(line);
    } catch (const shared::FeedLineError& e) {
        ui().warning("Warning", "Item " + code + ": the registers and head office get no line, because " + e.what());
        return;
    }
    append_item_line(line, missed);
    if (missed.empty()) return;
    std::string message = "The change of item " + code + " did not reach:";
    for (const std::string& m : missed)
        message += "\n" + m;
    ui().warning("Warning", message);
}

// The counterpart of WriteItemChangeRecord for an item just created. The history mark is "*", and
// in store mode members_ builds and sends the line, returning the destinations it missed.
void TFrmSTYLEman::WriteNewItemRecord() {
    const std::string code = platform::trim(TablePlu->FieldByName("CODE").AsString());
    if (env_.setup->SysHeadOffice) {
        shared::FeedRecord key(shared::kTaggedRecordCode, 1);
        key.add_key("CODE", code);
        updates_->PostUpdate("183,1", key, false, "*");
        return;
    }
    // Store mode: the terminals' feed always (they learn of the item as of its later
    // changes), RECEIPTS.DAT with updateho_plu.
    const std::vector<std::string> missed = members_->WriteItemUpdate();
    if (missed.empty()) return;
    std::string message = "Item " + code + " is created, but its line did not reach:";
    for (const std::string& m : missed)
        message += "\n" + m;
    ui().warning("Warning", message);
}

// The text shown is the item's X code as the matrix letters locate it, whatever the field itself
// holds. The two handlers below do the same for Y and the first Z axis.
void TFrmSTYLEman::TablePluRefCOMPCODE00GetText(pd::Field&, std::string& text, bool) {
    text = item_axis_code(AxisX);
}

void TFrmSTYLEman::TablePluRefCOMPCODE01GetText(pd::Field&, std::string& text, bool) {
    text = item_axis_code(AxisY);
}

void TFrmSTYLEman::TablePluRefCOMPCODE02GetText(pd::Field&, std::string& text, bool) {
    text = item_axis_code(2);
}

// Opens the sales window for the current style, centred and as high as the screen allows. It is
// refused while the style is being edited. The data set, the source and the directory are set
// before ShowStyleSales, which needs them.
void TFrmSTYLEman::bbtnSalesClick() {
    if (!Browsing() || !sales_) return;
    const int width = env_.setup->SysHeadOffice ? 1006 : 735;
    // Used when no screen is reported.
    QRect desktop(0, 0, 1024, 768);
    if (QScreen* screen = QGuiApplication::primaryScreen()) desktop = screen->availableGeometry();
    const int top = desktop.top();
    const int height = std::max(100, desktop.bottom() - 2 - top);
    // In store mode on a screen 1920 wide, the left edge is (1920 - 735) / 2 = 592. The height is
    // never less than 100.
    sales_->setGeometry(desktop.left() + (desktop.width() - width) / 2, top, width, height);
    sales_->StyleDataSet = Table1;
    sales_->SetStyleDataSource(&DataSource1);
    sales_->DataDirectory = env_.setup->DataDir;
    sales_->ShowStyleSales();
}

// Covers the time while a style is edited or inserted, when the stored type does not yet reflect
// the choice. Position 1 is the rental entry. While browsing, LockStyleControls and the type's
// text handler set the panel from the stored value.
void TFrmSTYLEman::DBComboBox2Change() {
    if (Browsing()) return;
    PanelRental->setVisible(DBComboBox2->ItemIndex() == 1);
}

// --- field texts ---

void TFrmSTYLEman::TablePOTTL_COSTGetText(pd::Field& f, std::string& text, bool) {
    // Amounts strictly between -0.01 and 0.01 show as empty, so 0 and 0.004 leave the cell blank,
    // while 0.01 is shown.
    const double value = f.AsFloat();
    text = value > -0.01 && value < 0.01 ? std::string() : platform::format_bo("%.2f", {value});
}

void TFrmSTYLEman::Date1RcptGetText(pd::Field& f, std::string& text, bool) {
    // For an empty or zero date the text is left as it was passed in.
    if (f.IsNull()) return;
    const platform::TDateTime date = f.AsDateTime();
    if (date == 0) return;
    text = platform::format_date_time("mm/dd/yyyy", date);
}

void TFrmSTYLEman::Table1BTTLDEP_GetText(pd::Field& f, std::string& text, bool) {
    text = FlagValue(f) ? no_yes_[1] : no_yes_[0];
}

void TFrmSTYLEman::Table1BTTLDEP_SetText(pd::Field& f, std::string_view text) {
    // Accepts the first letter of the current language's "yes" as well as Y. With "Oui" as the
    // entry, "Oui", "o" and "y" set the flag, and other texts clear it.
    const char yes = static_cast<char>(std::toupper(static_cast<unsigned char>(no_yes_[1].empty() ? 'Y' : no_yes_[1][0])));
    SetFlagValue(f, starts_with_letter(text, 'Y') || starts_with_letter(text, yes));
}

void TFrmSTYLEman::Table1NON_DISCGetText(pd::Field& f, std::string& text, bool) {
    // Set (not discountable) shows the first entry, "No".
    text = FlagValue(f) ? no_yes_[0] : no_yes_[1];
}

void TFrmSTYLEman::Table1NON_DISCSetText(pd::Field& f, std::string_view text) {
    // Here the whole text has to match the "no" entry, and choosing it sets the flag. The test for
    // an empty text keeps a cleared combo from counting as "no" if that entry were empty.
    SetFlagValue(f, !text.empty() && text == no_yes_[0]);
}

void TFrmSTYLEman::Table1ITEM_PTSGetText(pd::Field& f, std::string& text, bool) {
    // The column may be a yes/no field or a number, depending on the table. A yes/no field can
    // show just the first two entries.
    if (f.DataType() == pd::FieldType::Boolean) {
        text = f.AsBoolean() ? item_points_[1] : item_points_[0];
        return;
    }
    long n = 0;
    try {
        n = static_cast<long>(f.AsInteger());
    } catch (const std::exception&) {
        n = 0;
    }
    // Stored numbers 1 to 3 pick the entry at that position; a number outside that range, or one
    // that cannot be read, shows entry 0.
    text = n >= 1 && n <= 3 ? item_points_[n] : item_points_[0];
}

void TFrmSTYLEman::Table1ITEM_PTSSetText(pd::Field& f, std::string_view text) {
    // The letters decide, whatever the entries read in the current language.
    const bool d = starts_with_letter(text, 'D'), s = starts_with_letter(text, 'S'), t = starts_with_letter(text, 'T');
    // A yes/no column cannot tell the three letters apart and is set for each of them. In a number
    // column S stores 1, D stores 2, T stores 3, and another text stores 0.
    if (f.DataType() == pd::FieldType::Boolean) {
        f.SetAsBoolean(d || s || t);
        return;
    }
    f.SetAsInteger(d ? 2 : s ? 1 : t ? 3 : 0);
}

// Stored 6 shows the second entry and other values the first. Fetching the text also shows or
// hides the rental panel while browsing, so the panel follows the record when the user moves
// through the styles.
void TFrmSTYLEman::FldsStyleSERIAL_GetText(pd::Field& f, std::string& text, bool) {
    long value = 0;
    try {
        value = static_cast<long>(f.AsInteger());
    } catch (const std::exception&) {
        value = 0;
    }
    text = value == 6 ? serial_entries_[1] : serial_entries_[0];
    if (Browsing() && DBComboBox2->isVisibleTo(this)) PanelRental->setVisible(value == 6);
}

// The reverse of the handler above. The text must equal an entry exactly; a text that matches
// neither clears the field.
void TFrmSTYLEman::FldsStyleSERIAL_SetText(pd::Field& f, std::string_view text) {
    if (text == serial_entries_[0])
        f.SetAsInteger(0);
    else if (text == serial_entries_[1])
        f.SetAsInteger(6);
    else
        f.Clear();
}

void TFrmSTYLEman::FldsStyleRENTALDaysGetText(pd::Field& f, std::string& text, bool) {
    text = RentalDaysDisplay(f.AsString(), RentalDaysItems());
}

void TFrmSTYLEman::FldsStyleRENTALDaysSetText(pd::Field& f, std::string_view text) {
    // "None" is not a number and is stored as 0, which is shown as "None" again; an emptied combo
    // clears the field instead.
    if (const std::optional<double> days = RentalDaysFromText(text))
        f.SetAsFloat(*days);
    else
        f.Clear();
}

void TFrmSTYLEman::FldsStyleDUETIMEGetText(pd::Field& f, std::string& text, bool) {
    text = DueTimeDisplay(f.AsString(), DueTimeItems());
}

void TFrmSTYLEman::FldsStyleDUETIMESetText(pd::Field& f, std::string_view text) {
    // "9:30" is stored as "0930" and the "Noon" entry as "1200". A refused time such as "25:00"
    // raises an error before the field is touched, so the old value stays.
    const DueTimeEntry entry = DueTimeFromText(text, DueTimeItems());
    if (!entry.valid) throw platform::Error("Invalid time");
    if (entry.stored.empty())
        f.Clear();
    else
        f.SetAsString(entry.stored);
}

} // namespace bo
