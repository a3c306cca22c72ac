/*
 * Shows the items of one style as a grid, X components down and Y components across, for one Z1
 * component at a time, and takes a quantity per item. FormCreate opens the tables and must run
 * before Execute, which looks up the style, lets BuildGrid lay out rows and columns from the
 * matrix, and then runs the dialog. Rows and columns come from the matrix records, while the cells
 * are filled from the item table by ComboBoxP6LZ1Change. A cell holds item code, tab and quantity
 * in one text, and the get and set handlers hide the code from the user. WriteQuantities passes
 * the quantities to the caller's StyleLineBinding, both on OK and before the cells are refilled.
 * The flag building_ keeps the event handlers quiet while the grid is being laid out.
 */
#include "orderdesk/helpers/forms/style_matrix_form.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>
#include <exception>

#include "platform/core/error.h"
#include "platform/data/field.h"
#include "platform/data/table.h"
#include "platform/text/format.h"
#include "platform/ui/keys.h"
#include "platform/ui/ui_service.h"
#include "shared/settings/setup_context.h"
#include "shared/settings/storetag.h"
#include "shared/settings/sys_text.h"
#include "shared/setup/test_setup.h"
#include "shared/tables/group_fields.h"
#include "shared/tables/history_fields.h"
#include "shared/tables/item_fields.h"
#include "shared/tables/orvanta_table.h"
#include "shared/tables/table_creation.h"

namespace orderdesk {

namespace pd = platform::data;
namespace pui = platform::ui;

namespace {

// Separates the item code from the quantity inside a cell, so a code containing a tab would be cut
// short.
constexpr char kTab = '\t';

// Strips spaces alone; a tab at the end stays.
std::string rtrim(std::string text) {
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

// A null or unreadable number counts as 0, which BuildGrid takes as "this axis is not used" when
// it reads the component lengths.
int as_int(pd::Field& field) {
    try {
        return field.IsNull() ? 0 : static_cast<int>(field.AsInteger());
    } catch (const std::exception&) {
        return 0;
    }
}

// Two digits, so 1 gives COMPCODE01 and 25 gives COMPCODE25. Cells count from 1, because 0 would
// give COMPCODE00, the row header's column.
std::string cell_name(int n) {
    return platform::format_c("COMPCODE%02d", n);
}

} // namespace

// Amounts strictly between -0.01 and 0.01 show as blank, so 0 and 0.009 give an empty text while
// 0.01 gives "0.01".
std::string StyleCostText(double value) {
    if (value > -0.01 && value < 0.01) return {};
    return platform::format_c("%.2f", value);
}

// The part before the tab: "A100", tab, "5" gives "A100". Without a tab, find returns npos and the
// whole text is the code.
std::string StyleCellCode(const std::string& cell) {
    return cell.substr(0, cell.find(kTab));
}

// Builds the controls and the still closed grid dataset; no table is touched here. The field
// handlers and the tables follow in FormCreate, so the form cannot show a style before that has
// run.
TFrmSTYLEmatrix::TFrmSTYLEmatrix(StyleMemberContext& context, QWidget* owner)
    : pui::Form(owner, "FrmSTYLEmatrix"), context_(context) {
    SetCaption("Style Analysis");
    KeyPreview = true;
    auto* layout = new QVBoxLayout(this);
    auto label = [&](const char* name) {
        auto* l = new QLabel(this);
        l->setObjectName(name);
        return l;
    };
    LabelHeader = label("LabelHeader");
    layout->addWidget(LabelHeader);
    auto* header = new QHBoxLayout;
    header->addWidget(new QLabel("Product Code:", this));
    LabelProduct = label("LabelProduct");
    header->addWidget(LabelProduct);
    // The style's fields, shown through their text handlers (set in FormCreate).
    const std::pair<const char*, pui::DBText**> boxes[] = {{"Cost:", &LabelCost},
                                                           {"Price:", &LabelPrice},
                                                           {"Vendor:", &LabelVendor},
                                                           {"Department:", &LabelDept},
                                                           {"Category:", &LabelCategory}};
    const char* names[] = {"LabelCost", "LabelPrice", "LabelVendor", "LabelDept", "LabelCategory"};
    const char* fields[] = {"COST", "PRICE", "VENDOR", "DEPT", "CATEGORY"};
    // The three arrays run in parallel: entry i of names and fields belongs to entry i of boxes,
    // so an addition must go into all of them at the same place.
    for (std::size_t i = 0; i < std::size(boxes); ++i) {
        header->addWidget(new QLabel(boxes[i].first, this));
        *boxes[i].second = new pui::DBText(this, names[i]);
        (*boxes[i].second)->SetDataField(fields[i]);
        header->addWidget(*boxes[i].second);
    }
    layout->addLayout(header);
    PanelDisplayType = new pui::Panel(this, "PanelDisplayType");
    ComboBoxDisplayType = new pui::ComboBox(PanelDisplayType, "ComboBoxDisplayType");
    PanelStore = new pui::Panel(this, "PanelStore");
    layout->addWidget(PanelDisplayType);
    layout->addWidget(PanelStore);
    // Makes one Z list with its panel. The caption is optional, and the lists made here share
    // ComboBoxP6LZ1Change as their change handler.
    auto choice_panel = [&](const char* panel_name, const char* list_name, QLabel** caption,
                            pui::ComboBox*& list) {
        auto* panel = new QWidget(this);
        panel->setObjectName(panel_name);
        auto* row = new QHBoxLayout(panel);
        if (caption) {
            *caption = label("LabelZ1");
            row->addWidget(*caption);
        }
        // Must be assigned before the draw handler below is made, since that lambda copies the
        // pointer as it stands at that moment.
        list = new pui::ComboBox(panel, list_name);
        row->addWidget(list);
        layout->addWidget(panel);
        list->OnDrawItem = [this, list](QPainter& painter, int index, const QRect& rect, bool selected) {
            DBComboBoxP1E2DrawItem(*list, painter, index, rect, selected);
        };
        // Qt does not support exceptions leaving a slot, so errors are caught and reported here.
        connect(list, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int) {
            try {
                ComboBoxP6LZ1Change();
            } catch (const std::exception& e) {
                pui::report_error(e);
            }
        });
        return panel;
    };
    PanelZ1 = choice_panel("PanelZ1", "ComboBoxP6LZ1", &LabelZ1, ComboBoxP6LZ1);
    PanelZ2 = choice_panel("PanelZ2", "ComboBoxP6LZ2", nullptr, ComboBoxP6LZ2);
    PanelZ3 = choice_panel("PanelZ3", "ComboBoxP6LZ3", nullptr, ComboBoxP6LZ3);
    LabelYTitle = label("LabelYTitle");
    layout->addWidget(LabelYTitle);
    DBGrid3 = new pui::DBGrid(this, "DBGrid3");
    layout->addWidget(DBGrid3);
    auto* buttons = new QHBoxLayout;
    BitBtn1 = new pui::Button(this, "BitBtn1", "&OK");
    BitBtn2 = new pui::Button(this, "BitBtn2", "Cancel", pui::ModalResult::Cancel);
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    layout->addLayout(buttons);
    // BitBtn1 is given no modal result of its own: BitBtn1Click sets it after the quantities are
    // written. If the writing throws, the error is reported and the dialog stays open.
    connect(BitBtn1, &QPushButton::clicked, this, [this] {
        try {
            BitBtn1Click();
        } catch (const std::exception& e) {
            pui::report_error(e);
        }
    });
    OnKeyDown = [this](int& key, pui::ShiftState shift) { FormKeyDown(key, shift); };
    OnClose = [this](pui::CloseAction& action) { FormClose(action); };
    // Moves within a column are ignored here, because a change of row reaches the header through
    // the dataset's AfterScroll.
    connect(DBGrid3, &QTableWidget::currentCellChanged, this, [this](int, int column, int, int previous) {
        if (column != previous) DBGrid3ColEnter();
    });

    // The grid: the row's X code, its description and the 25 cells.
    std::vector<pd::FieldDef> defs{{"COMPCODE", pd::FieldType::String, 4},
                                   {"COMPCODE00", pd::FieldType::String, 8}};
    // The 24 characters of a cell are shared by the item code, the tab and the quantity text.
    for (int n = 1; n <= kStyleMatrixCells; ++n)
        defs.push_back({cell_name(n), pd::FieldType::String, 24});
    TextDataSet1 = std::make_unique<bo::TTextDataSet>();
    TextDataSet1->SetName("TextDataSet1");
    TextDataSet1->SetFieldDefs(defs);
    DataSource1 = std::make_unique<pd::DataSource>(TextDataSet1.get());
}

TFrmSTYLEmatrix::~TFrmSTYLEmatrix() {
    FormDestroy();
}

// Undoes FormCreate, controls first: they let go of their data sources before the tables behind
// them close. It also works when FormCreate did not run or stopped halfway, since members_ may be
// null and tables_ holds just what was opened.
void TFrmSTYLEmatrix::FormDestroy() {
    DBGrid3->SetDataSource(nullptr);
    for (pui::DBText* text : {LabelCost, LabelPrice, LabelVendor, LabelDept, LabelCategory})
        text->SetDataSource(nullptr);
    for (auto* list : {&DeptList, &CategoryList, &VendorList})
        list->clear();
    if (members_) {
        members_->SizeList.clear();
        members_->ColourList.clear();
        members_->WidthList.clear();
    }
    members_.reset();
    // Some entries are closed already, such as TERMHIST, which FormCreate opens and closes at
    // once.
    for (auto& table : tables_)
        if (table->Active()) table->Close();
}

// Drops a row still being edited. After OK there is none, because WriteQuantities has posted it;
// after Cancel the text typed last is discarded.
void TFrmSTYLEmatrix::FormClose(pui::CloseAction& /*action*/) {
    if (TextDataSet1->Active() && TextDataSet1->State() != pd::DataSetState::Browse) TextDataSet1->Cancel();
}

// Opens a table and keeps it in tables_ until the form goes. The returned reference stays valid as
// the vector grows, because the vector moves the pointers and not the tables. An empty index name
// leaves the index unset.
bo::TOrvantaTable& TFrmSTYLEmatrix::open_table(const char* file, const char* index, const char* layout) {
    auto table = std::make_unique<bo::TOrvantaTable>(context_.setup, context_.clock);
    table->SetTableName(file);
    if (*index) table->SetIndexName(index);
    // A failed open leads to creating the table from its layout and one more try.
    try {
        table->Open();
    } catch (const std::exception&) {
        bo::TableCreationContext creation{context_.clock, context_.ui, {}};
        bo::CreateTableFromDef(layout, context_.setup.DataDir, context_.setup.winprog, creation);
        table->Open(); // a second failure reaches the host
    }
    // Stored after a successful open, so a table that could not be opened does not stay in the
    // list.
    tables_.push_back(std::move(table));
    return *tables_.back();
}

void TFrmSTYLEmatrix::open_lookup_table(bo::TOrvantaTable& table, const char* file) {
    table.SetTableName(file);
    table.SetIndexName("CODE");
    bo::TableCreationContext creation{context_.clock, context_.ui, {}};
    bo::CheckTableAvailable(&table, false, context_.setup.winprog, creation);
    // The check may or may not leave the table open, so both cases are handled.
    if (!table.Active()) table.Open();
}

// Maps a code to the text the header shows: code "10" with name "Shoes" gives "10  Shoes". If a
// code occurs twice, the later record wins.
void TFrmSTYLEmatrix::FillLookupCombo(std::map<std::string, std::string>& list, const char* file,
                                      const char* name_column, const char* key_column) {
    list.clear();
    try {
        bo::TOrvantaTable table(context_.setup, context_.clock);
        open_lookup_table(table, file);
        // The blank code gets a blank text, which LookupText passes over and answers with the code
        // itself.
        list[""] = "";
        for (table.First(); !table.Eof(); table.Next()) {
            const std::string key = table.FieldByName(key_column).AsString();
            list[key] = key + "  " + table.FieldByName(name_column).AsString();
        }
        table.Close();
    } catch (const std::exception&) {
        // A look-up table that cannot be opened leaves its list empty.
        list.clear();
    }
}

// Maps a component code to its bare description, without the code in front. A null description is
// replaced by the code, so the grid has something to show.
void TFrmSTYLEmatrix::LoadComponentList(std::map<std::string, std::string>& list, const char* file) {
    list.clear();
    try {
        bo::TOrvantaTable table(context_.setup, context_.clock);
        open_lookup_table(table, file);
        for (table.First(); !table.Eof(); table.Next()) {
            const std::string code = table.FieldByName("CODE").AsString();
            pd::Field& name = table.FieldByName("DESC");
            list[code] = name.IsNull() ? code : name.AsString();
        }
        table.Close();
    } catch (const std::exception&) {
        // A failure partway also empties the list, so a half-read list is not used.
        list.clear();
    }
}

// The style fields' labels, and their texts through the header's handlers.
void TFrmSTYLEmatrix::set_style_fields() {
    pd::DataSet& style = *style_->Table;
    const std::pair<const char*, const char*> labels[] = {{"CODE", "Style Code"},
                                                          {"DESC", "Style Name"},
                                                          {"DEPT", "Department"},
                                                          {"CATEGORY", "Category"},
                                                          {"MATRX_CODE", "Matrix Code"},
                                                          {"VENDOR", "Vendor"},
                                                          {"COST", "Cost"},
                                                          {"PRICE", "Price"}};
    // A field the table lacks is skipped, here and in the handler setup below.
    for (const auto& [name, text] : labels)
        if (pd::Field* field = style.FindField(name)) field->SetDisplayLabel(text);
    // The handler pointer is copied into the lambda, while name is used just during the call. That
    // is why the loop below can pass the c_str of a temporary string.
    auto handle = [&](const char* name, void (TFrmSTYLEmatrix::*handler)(pd::Field&, std::string&, bool)) {
        if (pd::Field* field = style.FindField(name))
            field->OnGetText = [this, handler](pd::Field& f, std::string& text, bool display) {
                (this->*handler)(f, text, display);
            };
    };
    handle("DEPT", &TFrmSTYLEmatrix::TablePluRefDEPTGetText);
    handle("CATEGORY", &TFrmSTYLEmatrix::TablePluRefCATEGORYGetText);
    handle("VENDOR", &TFrmSTYLEmatrix::TablePluRefVENDORGetText);
    for (const char* name : {"COST", "PRICE", "FREIGHT"})
        handle(name, &TFrmSTYLEmatrix::TablePOTTL_COSTGetText);
    // Gives A_PRICE to J_PRICE, the ten price levels, the same text as COST and PRICE.
    for (char level = 'A'; level <= 'J'; ++level)
        handle((std::string(1, level) + "_PRICE").c_str(), &TFrmSTYLEmatrix::TablePOTTL_COSTGetText);
    // The handlers are in place before the header texts are attached, so the first text shown
    // already passes through them.
    DataSourceStyle = std::make_unique<pd::DataSource>(&style);
    for (pui::DBText* text : {LabelCost, LabelPrice, LabelVendor, LabelDept, LabelCategory})
        text->SetDataSource(DataSourceStyle.get());
}

// Opens the tables, wraps them in their field classes and links those, then loads the look-up
// lists and sets the handlers. The order matters: a wrapper needs its open table, and members_
// needs the wrappers.
void TFrmSTYLEmatrix::FormCreate(bool load_setup) {
    if (load_setup) shared::TestSetup(context_.setup, context_.ui);
    bo::TOrvantaTable& matrix = open_table("MATRIX.DBF", "CODE", "MATRIX");
    bo::TOrvantaTable& matrix2 = open_table("MATRIX2.DBF", "CODE", "MATRIX2");
    // Stays null outside head-office mode. The null carries on to zones_, by which FormActivate
    // decides whether to read the zone list.
    bo::TOrvantaTable* zones = nullptr;
    if (context_.setup.SysHeadOffice) {
        open_table("TERMHIST.DBF", "", "TERMHIST").Close(); // only made sure to exist
        zones = &open_table("PLUZONE.DBF", "CODE", "PLUZONE");
    }
    bo::TOrvantaTable& stores = open_table("PLUSTORE.DBF", "CODE", "PLUStore");
    bo::TOrvantaTable& plu = open_table("PLU.DBF", "CODE", "PLU");
    bo::TOrvantaTable& style = open_table("STYLE.DBF", "CODE", "STYLE");
    // A second handle on the item file with its own index and position. ComboBoxP6LZ1Change walks
    // this one through the style's range while items_ looks up single codes on the other; with one
    // shared handle the look-ups would disturb the walk.
    plu_ref_ = &open_table("PLU.DBF", "STYLE#", "PLU");
    style_ = std::make_unique<bo::TStyle_Tablefields>(&style, &style, context_.wait);
    matrix_ = std::make_unique<bo::TMatrix_Tablefields>(&matrix, &matrix, context_.wait);
    matrix2_ = std::make_unique<bo::TMatrix2_Tablefields>(&matrix2, &matrix2, context_.wait);
    matrix_->Matrix2Fields = matrix2_.get();
    items_ = std::make_unique<bo::TPLU_Tablefields>(&plu, &plu, context_.wait);
    stores_ = std::make_unique<bo::TPLUStoreTablefields>(&stores, &stores, context_.wait);
    items_->PluStoreFields = stores_.get();
    if (zones) {
        zones_ = std::make_unique<bo::TPLUZONETablefields>(zones, zones, context_.wait);
        items_->PluZoneFields = zones_.get();
    }
    // The table is a local one: it is checked here and not kept open by the form.
    try {
        bo::TOrvantaTable sysvars(context_.setup, context_.clock);
        sysvars.SetTableName("SYSVARS.DBF");
        bo::TableCreationContext creation{context_.clock, context_.ui, {}};
        bo::CheckTableAvailable(&sysvars, false, context_.setup.winprog, creation);
    } catch (const std::exception&) {
        // The member numbers fall back on the item code without the counter table.
    }
    members_ = std::make_unique<StyleMemberItems>(context_, *style_, *matrix_, *items_);
    members_->LoadStoreSettings(shared::TStoreTag(context_.setup.DataDir, "StoreTag.Dat"));
    FillLookupCombo(DeptList, "DEPT.DBF", "NAME", "CODE");
    FillLookupCombo(CategoryList, "CATEGORY.DBF", "DESC", "CODE");
    FillLookupCombo(VendorList, "VENDOR.DBF", "NAME", "CODE");
    // These lists live in members_, so they can be loaded only once it exists.
    LoadComponentList(members_->SizeList, "SIZE.DBF");
    LoadComponentList(members_->ColourList, "COLOUR.DBF");
    LoadComponentList(members_->WidthList, "WIDTH.DBF");
    set_style_fields();
    TextDataSet1->BeforeInsert = [this](pd::DataSet&) { TextDataSet1BeforeInsert(); };
    TextDataSet1->AfterScroll = [this](pd::DataSet&) { TextDataSet1AfterScroll(); };
    TextDataSet1->Open();
    // Starts at 1, so despite the handlers' names COMPCODE00 gets none: the row header is plain
    // text, not code and quantity.
    for (int n = 1; n <= kStyleMatrixCells; ++n) {
        pd::Field& field = cell_field(n);
        field.OnGetText = [this](pd::Field& f, std::string& text, bool display) {
            TextDataSet1COMPCODE00GetText(f, text, display);
        };
        field.OnSetText = [this](pd::Field& f, std::string_view text) {
            TextDataSet1COMPCODE00SetText(f, text);
        };
    }
}

// Loads the store list and, in head-office mode, the zone list. The lists are cleared first, so
// calling it again adds no duplicates. A failure partway keeps the entries read so far.
void TFrmSTYLEmatrix::FormActivate() {
    // No stores_ means FormCreate has not got that far, and there is nothing to fill.
    if (!stores_) return;
    stores_->StoreList.clear();
    try {
        bo::TOrvantaTable table(context_.setup, context_.clock);
        table.SetTableName("STORES.DBF");
        table.SetIndexName("STORE#");
        table.Open();
        for (table.First(); !table.Eof(); table.Next()) {
            const auto number = static_cast<std::int32_t>(table.FieldByName("STORE#").AsInteger());
            stores_->StoreList.emplace_back(std::to_string(number),
                                            bo::TNumberedName(table.FieldByName("NAME").AsString(), number));
        }
    } catch (const std::exception&) {
        // A store list that cannot be read is skipped.
    }
    if (!zones_) return;
    zones_->ZoneList.clear();
    try {
        bo::TOrvantaTable table(context_.setup, context_.clock);
        table.SetTableName("TERRITRY.DBF");
        table.SetIndexName("COMPCODE");
        table.Open();
        for (table.First(); !table.Eof(); table.Next())
            zones_->ZoneList.emplace_back(table.FieldByName("COMPCODE").AsString(),
                                          bo::TNumberedName(table.FieldByName("NAME").AsString()));
    } catch (const std::exception&) {
        // A zone list that cannot be read is skipped.
    }
}

// Runs the dialog for one style and returns when it closes. An unknown style, or a form without
// FormCreate, returns at once and shows nothing. The binding is kept as a pointer, so it must
// outlive the call.
void TFrmSTYLEmatrix::Execute(StyleLineBinding& binding, const std::string& style_code, int mode) {
    if (!style_ || !style_->CODE_Exists(style_code)) return;
    // Set before BuildGrid, whose final step fills no cells while there is no binding.
    binding_ = &binding;
    // Taken from the record CODE_Exists has found, not from the argument, so later ranges and
    // writes use the code as the table spells it.
    style_code_ = style_->CODE().AsString();
    mode_ = mode;
    ComboBoxDisplayType->Clear();
    ComboBoxDisplayType->AddItem("Order Qty");
    ComboBoxDisplayType->SetItemIndex(0);
    ComboBoxDisplayType->setEnabled(false);
    PanelDisplayType->setVisible(false);
    PanelStore->setVisible(false);
    LabelHeader->setText(QString::fromStdString(
        platform::format_c("%s %s  %s", "Style", style_code_.c_str(), style_->DESC().AsString().c_str())));
    FormActivate();
    BuildGrid();
    // The cast gives null for a binding that is not an order's, and the step is then skipped.
    if (auto* order = dynamic_cast<OrderStyleBinding*>(binding_)) order->RememberStyleLineSequence();
    if (!binding.QuantityFieldName(mode).empty())
        SetCaption(platform::format_c("%s [%s]", "Style Analysis", binding.QuantityLabel(mode).c_str()));
    // A view-only mode hides OK and locks the cells; WriteQuantities tests the mode again for
    // itself, as it also runs on a change of the Z list.
    const bool view_only = StyleModeIsViewOnly(mode);
    BitBtn1->setVisible(!view_only);
    BitBtn1->setText(QString::fromStdString(binding.OkCaption()));
    BitBtn2->setText(QString::fromStdString(binding.CancelCaption()));
    // Set in both directions, so a later call in an editing mode unlocks the cells again.
    for (int n = 1; n <= kStyleMatrixCells; ++n)
        cell_field(n).SetReadOnly(view_only);
    DBGrid3->setFocus();
    ShowModal(context_.ui);
}

// Valid for n from 1 to kStyleMatrixCells.
pd::Field& TFrmSTYLEmatrix::cell_field(int n) {
    return TextDataSet1->FieldByName(cell_name(n));
}

// The hundreds of the base type choose the letter in Z3COMPDESC: 250 / 100 - 1 = 1 takes the
// second letter, whose list then translates the code. Base types outside 100 to 399, or fewer than
// three letters, give an empty text.
std::string TFrmSTYLEmatrix::ComponentDescription(int base_type, const std::string& code) {
    const std::string letters = matrix_->Z3COMPDESC().AsString();
    if (letters.size() < 3) return {};
    int position = -1;
    if (base_type >= 100 && base_type <= 399) position = base_type / 100 - 1;
    if (position < 0) return {};
    return members_->AxisDescription(letters[static_cast<std::size_t>(position)], code);
}

// Lays out the grid for the style's matrix: X components become rows, Y components columns, Z
// components list entries, in the order the matrix records are read. If the matrix is not found,
// the grid stays as it was.
void TFrmSTYLEmatrix::BuildGrid() {
    if (!TextDataSet1->Active() || !matrix_->CODE_Exists(style_->MATRX_CODE().AsString())) return;
    const std::string matrix_code = matrix_->CODE().AsString();
    // Lets TextDataSet1BeforeInsert accept the appended rows and keeps the header, column and Z
    // handlers from running on a half-built grid.
    building_ = true;
    // Detached while rows and columns change; it is attached again once the new columns are set.
    DBGrid3->SetDataSource(nullptr);
    TextDataSet1->Clear();
    std::vector<pui::DBGrid::Column> columns;
    // Widths in multiples of the pixel width of "_" in the form's font.
    const QFontMetrics metrics = fontMetrics();
    const int w = metrics.horizontalAdvance(QLatin1Char('_'));
    const bool x_shown = as_int(matrix_->XCOMPLEN()) > 0;
    if (x_shown) {
        pui::DBGrid::Column header{"COMPCODE00", matrix_->XCOMPDESC().AsString(), 8, true};
        header.pixel_width = w * TextDataSet1->FieldByName("COMPCODE00").DisplayWidth();
        header.color = pui::button_face_color();
        columns.push_back(header);
    }
    LabelYTitle->setVisible(as_int(matrix_->YCOMPLEN()) > 0);
    LabelYTitle->setText(QString::fromStdString(matrix_->YCOMPDESC().AsString()));
    PanelZ1->setVisible(as_int(matrix_->Z1COMPLEN()) > 0);
    LabelZ1->setText(QString::fromStdString(matrix_->Z1COMPDESC().AsString()));
    PanelZ2->setVisible(false);
    PanelZ3->setVisible(false);
    // Filling the lists and choosing an entry would emit change signals. They are blocked until
    // the method returns, and the direct call at the end does the one fill that is needed.
    const QSignalBlocker quiet1(ComboBoxP6LZ1), quiet2(ComboBoxP6LZ2), quiet3(ComboBoxP6LZ3);
    pui::ComboBox* z_lists[3] = {ComboBoxP6LZ1, ComboBoxP6LZ2, ComboBoxP6LZ3};
    for (pui::ComboBox* list : z_lists)
        list->Clear();
    members_->ComponentCounts = {};
    cells_used_ = 0;
    for (int n = 1; n <= kStyleMatrixCells; ++n)
        cell_field(n).SetDisplayLabel(" "); // not yet a Y component's
    pd::DataSet& m2 = *matrix2_->Table;
    for (m2.First(); !m2.Eof(); m2.Next()) {
        // The table holds the components of other matrices too, so the loop filters by code.
        if (matrix2_->CODE().AsString() != matrix_code) continue;
        const int base_type = as_int(matrix2_->BASETYPE());
        const int axis = bo::MatrixAxisOf(base_type);
        const std::string code = matrix2_->COMPCODE().AsString();
        if (axis == AxisX) {
            // A repeated X code makes no second row and is not counted.
            if (find_row(code)) continue;
            TextDataSet1->Append();
            TextDataSet1->FieldByName("COMPCODE").SetAsString(code);
            TextDataSet1->FieldByName("COMPCODE00").SetAsString(ComponentDescription(base_type, code));
            TextDataSet1->Post();
            ++members_->ComponentCounts[AxisX];
        } else if (axis == AxisY) {
            bool used = false;
            for (int n = 1; n <= cells_used_; ++n)
                used = used || cell_field(n).DisplayLabel() == code;
            // A repeated Y code is skipped, as is a new one once the 25 cells are taken.
            if (used || cells_used_ >= kStyleMatrixCells) continue;
            ++cells_used_;
            // The field's label holds the Y code and serves as the key by which items find their
            // cell and new members get their YCode. The heading the user sees is the column's own
            // title, set below.
            cell_field(cells_used_).SetDisplayLabel(code);
            const std::string title = ComponentDescription(base_type, code);
            pui::DBGrid::Column cell{cell_name(cells_used_), title.empty() ? " " : title};
            // Wide enough for the title but at least five units: with w = 7, a title of 50 pixels
            // gives max(35, 54) = 54, and one of 20 gives 35.
            cell.pixel_width = std::max(5 * w, metrics.horizontalAdvance(QString::fromStdString(title)) + 4);
            cell.color = pui::window_color();
            columns.push_back(cell);
            ++members_->ComponentCounts[AxisY];
        } else if (axis >= AxisZ1) {
            // Relies on the Z axes having consecutive values from AxisZ1 on, so that Z1 gives
            // index 0.
            pui::ComboBox& list = *z_lists[axis - AxisZ1];
            if (list.IndexOf(code) < 0) {
                // The list entry itself stays the code, which selected_z1 returns; this object
                // carries the description that is drawn in its place.
                struct Shown : pui::ItemObject {
                    std::string text;
                    std::string shown_text() const override { return text; }
                };
                auto shown = std::make_unique<Shown>();
                shown->text = ComponentDescription(base_type, code);
                list.AddItem(code, std::move(shown));
            }
            ++members_->ComponentCounts[static_cast<std::size_t>(axis)];
        }
    }
    // A matrix without Y components still needs a place for quantities, so cell 1 becomes the
    // single column.
    unnamed_column_ = cells_used_ == 0;
    if (unnamed_column_) {
        // Empty instead of the blank set above, so a member created from this column gets an empty
        // Y code and not a space.
        cell_field(1).SetDisplayLabel("");
        pui::DBGrid::Column cell{"COMPCODE01", " "};
        // Rounded to whole pixels: with w = 7, 45.5 becomes 46.
        cell.pixel_width = static_cast<int>(std::lround(6.5 * w));
        cell.color = pui::window_color();
        columns.push_back(cell);
    }
    DBGrid3->SetColumns(columns);
    DBGrid3->SetDataSource(DataSource1.get());
    TextDataSet1->First();
    for (pui::ComboBox* list : z_lists)
        if (list->ItemCount() > 0) list->SetItemIndex(0);
    // Must be reset before the call below, which returns at once while the flag is set.
    building_ = false;
    ComboBoxP6LZ1Change();
}

// Also moves the grid: on true it stands on the row found, which ComboBoxP6LZ1Change then edits.
// On false the former position is lost.
bool TFrmSTYLEmatrix::find_row(const std::string& x_code) {
    pd::DataSet& grid = *TextDataSet1;
    if (grid.IsEmpty()) return false;
    for (grid.First(); !grid.Eof(); grid.Next())
        if (grid.FieldByName("COMPCODE").AsString() == x_code) return true;
    return false;
}

std::string TFrmSTYLEmatrix::selected_z1() const {
    // Tests isHidden and not isVisible, because the grid is first filled before the dialog is
    // shown, when isVisible is still false for a panel that is meant to appear.
    if (PanelZ1->isHidden() || ComboBoxP6LZ1->ItemIndex() < 0) return {};
    return ComboBoxP6LZ1->Items(ComboBoxP6LZ1->ItemIndex());
}

// The item reference table's component of the axis slot (0 X, 1 Y, 2 Z1): the item's
// COMPCODE column of the kind the slot's letter of Z3COMPDESC names.
std::string TFrmSTYLEmatrix::item_component(int slot) {
    const char* column = bo::ComponentColumn(matrix_->Z3COMPDESC().AsString(), slot);
    // No column for this slot gives an empty component.
    if (!column) return {};
    return plu_ref_->FieldByName(column).AsString();
}

std::string TFrmSTYLEmatrix::ItemQuantityText(const std::string& code) {
    return binding_ ? binding_->ItemQuantityText(code, mode_) : std::string();
}

// Refills the cells for the chosen Z1 component. It runs at the end of BuildGrid and on a change
// in a Z list, and does nothing until the tables, the binding and the layout are ready.
void TFrmSTYLEmatrix::ComboBoxP6LZ1Change() {
    if (building_ || !plu_ref_ || !plu_ref_->Active() || !binding_) return;
    // Has to come first: the cells are cleared below, and quantities typed for the previous choice
    // would be lost.
    WriteQuantities();
    pd::DataSet& grid = *TextDataSet1;
    if (grid.IsEmpty()) return;
    for (grid.First(); !grid.Eof(); grid.Next()) {
        grid.Edit();
        for (int n = 1; n <= kStyleMatrixCells; ++n)
            cell_field(n).Clear();
        grid.Post();
    }
    const std::string z1 = selected_z1();
    // Limits the walk to the items of this style, through the STYLE# index.
    plu_ref_->SetRange({pd::FieldValue{style_code_}}, {pd::FieldValue{style_code_}});
    for (plu_ref_->First(); !plu_ref_->Eof(); plu_ref_->Next()) {
        try {
            // With no Z1 selection, items are taken whatever their Z1 component.
            if (!z1.empty() && item_component(2) != z1) continue;
            int cell = 0;
            if (unnamed_column_) {
                cell = 1;
            } else {
                const std::string y = item_component(1);
                // Stops at the first match; the labels in use are distinct, so the direction does
                // not change the result. An item whose Y code has no column keeps cell 0 and is
                // left out.
                for (int n = cells_used_; n >= 1 && cell == 0; --n)
                    if (cell_field(n).DisplayLabel() == y) cell = n;
            }
            // find_row has put the grid on the item's row, so the Edit below changes the right
            // one.
            if (cell == 0 || !find_row(item_component(0))) continue;
            const std::string code = plu_ref_->FieldByName("CODE").AsString();
            grid.Edit();
            // Item "A100" with quantity 5 is stored as "A100", tab, "5". Without a quantity the
            // code and tab remain, which marks the cell as having an item. A second item for the
            // same cell replaces the first.
            cell_field(cell).SetAsString(code + kTab + ItemQuantityText(code));
            grid.Post();
        } catch (const std::exception&) {
            // Ends the edit that failed, so the next item starts from a row in browse state.
            if (grid.State() != pd::DataSetState::Browse) grid.Cancel(); // this member stays hidden
        }
    }
    plu_ref_->CancelRange();
    grid.First();
}

// Shows the quantity part alone. A null cell, a text without a tab or a code the item table does
// not have shows as blank.
void TFrmSTYLEmatrix::TextDataSet1COMPCODE00GetText(pd::Field& field, std::string& text, bool /*display*/) {
    text.clear();
    if (field.IsNull()) return;
    const std::string value = field.AsString();
    const std::string code = StyleCellCode(value);
    const auto tab = value.find(kTab);
    if (!code.empty() && items_->CODE_Exists(code) && tab != std::string::npos) text = value.substr(tab + 1);
}

// Stores what the user typed while keeping the hidden code. There are three cases: blank text, a
// cell with a known item, and a cell that needs a new item.
void TFrmSTYLEmatrix::TextDataSet1COMPCODE00SetText(pd::Field& field, std::string_view typed) {
    const std::string text(typed);
    if (rtrim(text).empty()) {
        // Keeps the code and drops the quantity, so that WriteQuantities still sees the item and
        // removes its quantity. A cell without an item stays null.
        if (!field.IsNull()) field.SetAsString(StyleCellCode(field.AsString()) + kTab);
        return;
    }
    const std::string code = field.IsNull() ? std::string() : StyleCellCode(field.AsString());
    if (!code.empty() && items_->CODE_Exists(code)) {
        field.SetAsString(code + kTab + text);
        return;
    }
    // No item here yet: one is created from the row's X code, the column's Y code and the chosen
    // Z1. If none is created, the cell keeps its former value and the typed text is not stored.
    StyleMemberCell cell;
    cell.XCode = TextDataSet1->FieldByName("COMPCODE").AsString();
    cell.YCode = field.DisplayLabel();
    cell.Z1Code = selected_z1();
    if (const auto created = members_->CreateMemberItem(cell)) field.SetAsString(*created + kTab + text);
}

// Shows the item code of the current cell, or blank when the cell has no known item, the row
// header is current or the grid is empty.
void TFrmSTYLEmatrix::show_header() {
    std::string product;
    if (!building_ && !TextDataSet1->IsEmpty()) {
        // Qt gives -1 when no cell is current.
        const int col = DBGrid3->currentColumn();
        pd::Field* field = col >= 0 ? DBGrid3->ColumnField(col) : nullptr;
        if (field && field->FieldName() != "COMPCODE00" && !field->IsNull()) {
            const std::string code = StyleCellCode(field->AsString());
            if (!code.empty() && items_->CODE_Exists(code)) product = code;
        }
    }
    LabelProduct->setText(QString::fromStdString(product));
}

// Falls back on the code itself when the list lacks it or has an empty text, so the header still
// shows something if a look-up table could not be read.
std::string TFrmSTYLEmatrix::LookupText(const std::map<std::string, std::string>& list,
                                        const std::string& code) {
    const auto it = list.find(code);
    return it != list.end() && !it->second.empty() ? it->second : code;
}

void TFrmSTYLEmatrix::TablePOTTL_COSTGetText(pd::Field& field, std::string& text, bool /*display*/) {
    text = field.IsNull() ? std::string() : StyleCostText(field.AsFloat());
}

void TFrmSTYLEmatrix::TablePluRefDEPTGetText(pd::Field& field, std::string& text, bool /*display*/) {
    text = LookupText(DeptList, field.AsString());
}

void TFrmSTYLEmatrix::TablePluRefCATEGORYGetText(pd::Field& field, std::string& text, bool /*display*/) {
    text = LookupText(CategoryList, field.AsString());
}

void TFrmSTYLEmatrix::TablePluRefVENDORGetText(pd::Field& field, std::string& text, bool /*display*/) {
    text = LookupText(VendorList, field.AsString());
}

// Draws the entry by hand because the text shown is the description, while the entry's own value
// is the component code.
void TFrmSTYLEmatrix::DBComboBoxP1E2DrawItem(pui::ComboBox& list, QPainter& painter, int index,
                                             const QRect& rect, bool selected) {
    const QPalette& colours = list.palette();
    painter.fillRect(rect, selected ? colours.highlight() : colours.base());
    painter.setPen(selected ? colours.highlightedText().color() : colours.text().color());
    painter.drawText(rect.adjusted(2, 0, -2, 0), Qt::AlignVCenter | Qt::AlignLeft,
                     QString::fromStdString(list.ShownText(index)));
}

void TFrmSTYLEmatrix::DBGrid3ColEnter() {
    if (building_ || !style_) return;
    // The row header takes no entry: the focus goes on to the first cell.
    pd::Field* field =
        DBGrid3->currentColumn() >= 0 ? DBGrid3->ColumnField(DBGrid3->currentColumn()) : nullptr;
    // Needs a second column to move to. Moving there raises the column change again, but column 1
    // is not the row header, so it ends after one repeat.
    if (field && field->FieldName() == "COMPCODE00" && DBGrid3->Columns().size() > 1)
        DBGrid3->setCurrentCell(DBGrid3->currentRow(), 1);
    show_header();
}

void TFrmSTYLEmatrix::TextDataSet1AfterScroll() {
    if (!building_ && style_) show_header();
}

// Throwing here stops the insert before a row without an X code can appear.
void TFrmSTYLEmatrix::TextDataSet1BeforeInsert() {
    // Rows are fixed by the matrix: only the building appends them.
    if (!building_) throw platform::Error("The rows of the style matrix are fixed by its matrix");
}

// Goes through the whole grid and hands the binding one quantity per item. It leaves the grid past
// its last row, so a caller that goes on using it must position it again.
void TFrmSTYLEmatrix::WriteQuantities() {
    // View-only modes show the quantities and never write them back.
    if (!binding_ || StyleModeIsViewOnly(mode_)) return;
    pd::DataSet& grid = *TextDataSet1;
    if (grid.IsEmpty()) return;
    // Posts the row being edited first, so the quantity typed last is included.
    if (grid.State() != pd::DataSetState::Browse) grid.Post();
    for (grid.First(); !grid.Eof(); grid.Next()) {
        for (int n = 1; n <= kStyleMatrixCells; ++n) {
            pd::Field& field = cell_field(n);
            // Null means that no item belongs to this X, Y and Z1 combination.
            if (field.IsNull()) continue;
            const std::string code = StyleCellCode(field.AsString());
            // Read through the field's display text, which is the quantity without the code.
            const std::string quantity = field.DisplayText();
            // Blank and zero differ: a blank removes the item's quantity, while "0" is set as 0.
            // Text that is no number is also set as 0.
            if (!quantity.empty())
                binding_->SetItemQuantity(style_code_, code, shared::StrToFloatDef(quantity, 0), mode_);
            else
                binding_->RemoveItemQuantity(style_code_, code, mode_);
        }
        context_.ui.pump_events(0);
    }
}

void TFrmSTYLEmatrix::BitBtn1Click() {
    WriteQuantities();
    SetModalResult(pui::ModalResult::OK);
}

// Escape closes the dialog as Cancel does, without writing the quantities in the cells. The key is
// cleared to mark it as used.
void TFrmSTYLEmatrix::FormKeyDown(int& key, pui::ShiftState /*shift*/) {
    if (key == pui::vk::Escape) {
        key = 0;
        SetModalResult(pui::ModalResult::Cancel);
    }
}

// Runs one complete dialog: FormCreate before Execute, and the destructor closes the tables on
// return, also when either of them throws.
void ShowStyleMatrix(StyleMemberContext& context, StyleLineBinding& binding, const std::string& style_code,
                     int mode, QWidget* owner) {
    TFrmSTYLEmatrix form(context, owner);
    form.FormCreate();
    form.Execute(binding, style_code, mode);
}

} // namespace orderdesk
