// The item window's "Kit Details" sheet (the components of a kit item in KITDETS.DBF, shown
// through the text data set TextDataKitdets with their totals) and the product list view
// (TabSheet11: the item table as a grid, opened in the form view or the quick view).
#include "backoffice/items/plu_maintenance_form.h"
#include "backoffice/items/record_values.h"

#include <QApplication>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QRadioButton>
#include <QVBoxLayout>

#include <exception>
#include <functional>
#include <optional>

#include "backoffice/language/prod_list_form.h"
#include "platform/data/data_errors.h"
#include "platform/data/field.h"
#include "platform/text/format.h"
#include "platform/ui/controls.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/ui_service.h"
#include "shared/settings/setup_context.h"
#include "shared/tables/orvanta_table.h"
#include "shared/tables/orvanta_utils.h"
#include "shared/tables/rounding.h"
#include "shared/tables/text_dataset.h"

namespace bo {

namespace pd = platform::data;
namespace pu = platform::ui;

namespace {

using record_values::number_of;
using record_values::text_of;

// The kit grid's data set takes its figures as text. They are stored without rounding to cents,
// which is left to the display rules.
std::string number_text(double value) {
    return platform::float_to_str(value);
}

// Tells when the watched widget is shown and hidden.
class ShowHideFilter : public QObject {
public:
    // The owner becomes the QObject parent and deletes the filter. Passing the window whose
    // members the callback uses keeps the callback from outliving them.
    ShowHideFilter(QObject* owner, std::function<void(bool)> changed)
        : QObject(owner), changed_(std::move(changed)) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Show) changed_(true);
        if (event->type() == QEvent::Hide) changed_(false);
        // The filter just listens: false lets the event go on to the widget, which would otherwise
        // not handle its own show or hide.
        return false;
    }

private:
    std::function<void(bool)> changed_;
};

} // namespace

// Builds the kit sheet and the product list once. TextDataKitdets must exist by now, and both
// sheets must have their layouts, since the controls are added to them directly.
void TFrmPLUman::build_kit_and_list_controls() {
    QWidget* kits = KitDetailsSheet();
    DBGrid5 = new pu::DBGrid(kits, "DBGrid5");
    kits->layout()->addWidget(DBGrid5);
    DataSourceKitdets.SetDataSet(TextDataKitdets);
    DBGrid5->SetDataSource(&DataSourceKitdets);
    std::vector<pu::DBGrid::Column> columns;
    for (const auto& [name, title] :
         {std::pair{"CODE", "Product Code"}, std::pair{"DESC", "Description"}, std::pair{"QTY", "Qty"},
          std::pair{"PRICE", "Price"}, std::pair{"COST", "Cost"}, std::pair{"TTLPrice", "Total Price"},
          std::pair{"TTLCost", "Total Cost"}}) {
        pu::DBGrid::Column c;
        c.field_name = name;
        c.title = title;
        const std::string_view field(name);
        // Quantity is the one value the user may change here. Code, description, price and cost
        // come from the item file or the kit table, and the two totals are worked out in
        // LoadKitDetails.
        c.read_only = field != "QTY";
        // The figures are text in this data set, so they are set to the right column by column.
        if (field != "CODE" && field != "DESC") c.alignment = pd::Alignment::Right;
        columns.push_back(std::move(c));
    }
    DBGrid5->SetColumns(std::move(columns));
    auto* totals = new QWidget(kits);
    auto* row = new QHBoxLayout(totals);
    auto* price_caption = new QLabel("Total Price:", totals);
    row->addWidget(price_caption);
    LabelKitTotalPrice = new QLabel("0.00", totals);
    LabelKitTotalPrice->setObjectName("LabelKitTotalPrice");
    price_caption->setBuddy(LabelKitTotalPrice);
    row->addWidget(LabelKitTotalPrice);
    auto* cost_caption = new QLabel("Total Cost:", totals);
    row->addWidget(cost_caption);
    LabelKitTotalCost = new QLabel("0.00", totals);
    LabelKitTotalCost->setObjectName("LabelKitTotalCost");
    cost_caption->setBuddy(LabelKitTotalCost);
    row->addWidget(LabelKitTotalCost);
    Button3 = captioned_button(totals, "Button3", "Remove Item");
    row->addWidget(Button3);
    Button4 = captioned_button(totals, "Button4", "Add Item");
    row->addWidget(Button4);
    kits->layout()->addWidget(totals);
    connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
    connect(Button4, &QPushButton::clicked, this, [this] { Button4Click(); });

    QWidget* list = TabSheet11;
    DBGridProdList = new pu::DBGrid(list, "DBGridProdList");
    // Items are not changed in the list itself; a double click or Enter leads to the form or to
    // the quick edit.
    DBGridProdList->SetReadOnly(true);
    // The item's main columns until the field texts give the list its own.
    std::vector<pu::DBGrid::Column> list_columns;
    for (const char* name : {"CODE", "PLU_NUM", "DESC", "PRICE", "COST", "OH_QTY"}) {
        pu::DBGrid::Column c;
        c.field_name = name;
        list_columns.push_back(std::move(c));
    }
    DBGridProdList->SetColumns(std::move(list_columns));
    // The list reads the item table only while it is on the screen: every field typed in the
    // form view (or written while the window is hidden) would otherwise have the grid read its
    // window of rows again.
    list->installEventFilter(new ShowHideFilter(
        this, [this](bool shown) { DBGridProdList->SetDataSource(shown ? &DataSource1 : nullptr); }));
    DBGridProdList->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The key goes by reference, so the handler can use it up by setting it to 0.
    DBGridProdList->OnKeyPress = [this](char& key) { DBGridProdListKeyPress(key); };
    connect(DBGridProdList, &QTableWidget::cellDoubleClicked, this,
            [this](int, int) { DBGridProdListDblClick(); });
    list->layout()->addWidget(DBGridProdList);
    auto* mode = new QGroupBox("Default Edit Mode", list);
    mode->setObjectName("GroupBoxEditMode");
    auto* choices = new QHBoxLayout(mode);
    RadioButtonNormal = new QRadioButton("Normal", mode);
    RadioButtonNormal->setObjectName("RadioButtonNormal");
    // The two buttons share a parent and so exclude each other. The choice is not stored;
    // DBGridProdListDblClick reads it at each opening.
    RadioButtonNormal->setChecked(true);
    RadioButtonQuickEdit = new QRadioButton("Quick Edit", mode);
    RadioButtonQuickEdit->setObjectName("RadioButtonQuickEdit");
    choices->addWidget(RadioButtonNormal);
    choices->addWidget(RadioButtonQuickEdit);
    list->layout()->addWidget(mode);
}

// --- Kits ---

void TFrmPLUman::RefreshKitLines() {
    LoadKitDetails();
}

// LoadKitDetails hooks this to BeforeInsert, so the exception stops the new row before it exists.
// A row typed into the grid would have no counterpart in the kit table.
void TFrmPLUman::TextDataKitdetsAfterInsert() {
    throw pd::DataError("Kit components are added with \"Add Item\"");
}

void TFrmPLUman::TextDataKitdetsTTLPriceGetText(pd::Field& f, std::string& text, bool) {
    // A component missing from the item file has no totals to show.
    if (f.IsNull()) return;
    // Rounding happens for display alone: 3 pieces at 0.333 are stored as 0.999 and shown as
    // "1.00". The field's own name is used, so the same rule serves both total columns.
    text = platform::format_bo("%.2f", {RoundToCents(number_of(f.dataset(), f.FieldName().c_str()))});
}

void TFrmPLUman::TextDataKitdetsTTLCostGetText(pd::Field& f, std::string& text, bool display) {
    TextDataKitdetsTTLPriceGetText(f, text, display);
}

// Rebuilds the whole grid from the kit table for the current item and adds up the totals. An item
// that is no kit gives an empty grid, totals of 0 and disabled buttons. Every change to a kit in
// this file ends with a call to it, so the grid follows the table and not the other way round.
void TFrmPLUman::LoadKitDetails() {
    TTextDataSet& grid = *TextDataKitdets;
    if (!grid.Active()) grid.Open();
    grid.DisableControls();
    // Noted before Clear empties the grid, so the cursor can go back to this component at the end.
    const std::string remembered = text_of(grid, "CODE");
    // Both handlers must be off while rows are filled. BeforeInsert would throw at the first
    // Append, and the quantity's OnChange would write to the kit table and start this method again
    // from within itself.
    grid.BeforeInsert = nullptr;
    if (pd::Field* qty = grid.FindField("QTY")) qty->OnChange = nullptr;
    double total_price = 0, total_cost = 0;
    // Runs on success and on failure alike. It captures the totals by reference, so the labels
    // show what was added by then, and it brings back redrawing and the handlers. Leaving it out
    // on one path would keep the grid frozen.
    auto finish = [&] {
        LabelKitTotalPrice->setText(QString::fromStdString(platform::format_bo("%f", {total_price})));
        LabelKitTotalCost->setText(QString::fromStdString(platform::format_bo("%f", {total_cost})));
        grid.EnableControls();
        grid.BeforeInsert = [this](pd::DataSet&) { TextDataKitdetsAfterInsert(); };
        if (pd::Field* qty = grid.FindField("QTY"))
            qty->OnChange = [this](pd::Field& f) { TextDataKitdetsQTYChange(f); };
        for (const char* name : {"TTLPrice", "TTLCost"})
            if (pd::Field* f = grid.FindField(name))
                f->OnGetText = [this](pd::Field& field, std::string& text, bool display) {
                    TextDataKitdetsTTLPriceGetText(field, text, display);
                };
        if (pd::Field* f = grid.FindField("PRICE"))
            f->OnGetText = [this](pd::Field& field, std::string& text, bool display) {
                Table1PRICEGetText(field, text, display);
            };
        if (pd::Field* f = grid.FindField("COST"))
            f->OnGetText = [this](pd::Field& field, std::string& text, bool display) {
                Table1COSTGetText(field, text, display);
            };
    };
    try {
        // An edit under way is dropped before the rows are cleared; the kit table, not the grid,
        // holds the values that count.
        if (grid.State() != pd::DataSetState::Browse) grid.Cancel();
        grid.Clear();
        Button3->setEnabled(false);
        Button4->setEnabled(false);
        // Any KIT_ above 0 marks a kit; a closed item table counts as no kit.
        const bool kit = Table1 && Table1->Active() && number_of(*Table1, "KIT_") > 0;
        TOrvantaTable& parts = *TableKitdets;
        if (kit && parts.Active()) {
            Button3->setEnabled(true);
            Button4->setEnabled(true);
            const std::string code = text_of(*Table1, "CODE");
            // Components are looked up through Table1b, so Table1 stays on the kit while the loop
            // moves from item to item. If it cannot be opened, the rows show code and quantity
            // alone.
            if (!Table1b->Active()) open_ignoring(*Table1b);
            // Runs from the kit code with an empty component to the same code with the highest
            // sort value, which takes in all its components.
            parts.SetRange({code, std::string()}, {code, parts.HighSortValue()});
            try {
                for (parts.First(); !parts.Eof(); parts.Next()) {
                    // The range may go by the index's way of comparing; the exact kit code decides
                    // here.
                    if (text_of(parts, "KITCODE") != code) continue;
                    const std::string part = text_of(parts, "CODE");
                    const double qty = number_of(parts, "QTY");
                    grid.Append();
                    grid.FieldByName("CODE").SetAsString(part);
                    grid.FieldByName("QTY").SetAsString(number_text(qty));
                    // A component missing from the item file keeps both at 0. Its row still
                    // appears and can be removed, but it adds nothing to the totals.
                    double price = 0, cost = 0;
                    if (Table1b->Active() && Table1b->FindKey({part})) {
                        price = number_of(*Table1b, "PRICE");
                        cost = number_of(*Table1b, "COST");
                        grid.FieldByName("DESC").SetAsString(text_of(*Table1b, "DESC"));
                        grid.FieldByName("PRICE").SetAsString(number_text(price));
                        grid.FieldByName("COST").SetAsString(number_text(cost));
                        grid.FieldByName("TTLPrice").SetAsString(number_text(qty * price));
                        grid.FieldByName("TTLCost").SetAsString(number_text(qty * cost));
                    }
                    grid.Post();
                    // The sums use unrounded products: 2 pieces at price 3.50 and cost 1.25 add
                    // 7.00 and 2.50.
                    total_price += qty * price;
                    total_cost += qty * cost;
                }
            } catch (...) {
                // The range is lifted on both ways out. Left on, it would limit later key searches
                // in the same table to this kit.
                parts.CancelRange();
                throw;
            }
            parts.CancelRange();
            bool found = false;
            // Searches backwards from the end for the remembered code. Without one the loop ends
            // at once, and the cursor goes to the first row.
            for (grid.Last(); !remembered.empty() && !grid.Bof(); grid.Prior()) {
                if (text_of(grid, "CODE") == remembered) {
                    found = true;
                    break;
                }
            }
            if (!found) grid.First();
        }
    } catch (...) {
        finish();
        throw;
    }
    finish();
}

// Takes a quantity typed into the grid over to the kit table. If the table has no row for this kit
// and component, nothing is written.
void TFrmPLUman::TextDataKitdetsQTYChange(pd::Field& f) {
    TOrvantaTable& parts = *TableKitdets;
    if (!parts.Active()) return;
    const std::string code = text_of(*Table1, "CODE");
    const std::string part = text_of(f.dataset(), "CODE");
    if (!parts.FindKey({code, part})) return;
    parts.Edit();
    parts.FieldByName("QTY").SetAsFloat(number_of(f.dataset(), "QTY"));
    parts.Post();
    // The new quantity has been read and posted by now, so the grid's own edit can be dropped.
    // Reloading before the post would bring back the old quantity.
    TextDataKitdets->Cancel();
    LoadKitDetails();
}

void TFrmPLUman::Button3Click() {
    TTextDataSet& grid = *TextDataKitdets;
    const std::string part = text_of(grid, "CODE");
    if (part.empty()) return;
    if (ui().message_dlg("Remove Kit Item: " + part, pu::DialogType::Confirmation, pu::buttons::YesNo) !=
        pu::ModalResult::Yes)
        return;
    TOrvantaTable& parts = *TableKitdets;
    // The row is found by kit and component code. If another station has removed it already, there
    // is nothing to delete and the reload below simply drops it from the grid.
    if (parts.Active() && parts.FindKey({text_of(*Table1, "CODE"), part})) parts.Delete();
    if (grid.State() != pd::DataSetState::Browse) grid.Cancel();
    // Moves to the neighbour, which LoadKitDetails then remembers. With rows A, B and C, removing
    // B leaves the cursor on C; removing C finds no next row, its code is gone after the reload,
    // and the cursor goes to A.
    grid.Next();
    LoadKitDetails();
}

// Adds one component: answers the code the grid should show (an existing component), or "".
std::string TFrmPLUman::add_kit_component(const std::string& part) {
    if (!Table1b->Active()) open_ignoring(*Table1b);
    // A component must be in the item file and must not be a kit itself, so kits do not nest. A
    // refused code gives the same empty answer as an added one.
    if (!Table1b->Active() || !Table1b->FindKey({part}) || number_of(*Table1b, "KIT_") != 0) return {};
    TOrvantaTable& parts = *TableKitdets;
    const std::string code = text_of(*Table1, "CODE");
    // A component already in the kit gets no second row and keeps its quantity; its code is
    // returned so the grid can go to it.
    if (parts.FindKey({code, part})) return part;
    parts.Append();
    parts.FieldByName("KITCODE").SetAsString(code);
    parts.FieldByName("CODE").SetAsString(part);
    // A new component starts with one piece; other quantities are typed into the grid.
    parts.FieldByName("QTY").SetAsFloat(1);
    parts.Post();
    return {};
}

void TFrmPLUman::Button4Click() {
    if (!TableKitdets->Active()) return;
    std::vector<std::string> chosen;
    {
        // The picker holds a pointer to this copy, so it is declared first and destroyed last. The
        // block ends the picker before the kit table is changed.
        shared::SetupContext context = setup();
        TFormProdList picker(ProdListEnv{&context, &ui(), nullptr, nullptr},
                             TFormProdList::Variant::BackOffice, this);
        const std::string code = picker.SelectProductBackOffice("", "", "CODE");
        if (code.empty()) return;
        // With fewer than two marked codes the returned code counts; otherwise all the marked ones
        // are added.
        if (picker.SelectedCodes().size() < 2)
            chosen.push_back(code);
        else
            chosen = picker.SelectedCodes();
    }
    std::string show;
    for (const std::string& part : chosen)
        if (std::string existing = add_kit_component(part); !existing.empty()) show = existing;
    if (TextDataKitdets->State() != pd::DataSetState::Browse) TextDataKitdets->Cancel();
    LoadKitDetails();
    // Comes after the reload, which rebuilds the rows and places the cursor itself.
    if (!show.empty()) TextDataKitdets->Locate("CODE", {show});
}

// --- The product list view ---

void TFrmPLUman::Button6Click() {
    // The history sheet (monthly and weekly), the pictures and the kit sheet give way to page 1.
    QWidget* shown = PageControl1->currentWidget();
    if (shown == MonthlySalesSheet() || shown == ImageSheet() || shown == KitDetailsSheet()) {
        try {
            PageControl1->setCurrentWidget(TabSheet(1));
        } catch (const std::exception&) {
            // The list opens over whatever page could not be left.
        }
    }
    // Taken after the page change above, so it is a control the user can return to. Focus in
    // another window is not remembered, as it would draw the user away from this one.
    remembered_focus_ = QApplication::focusWidget();
    if (remembered_focus_ && !isAncestorOf(remembered_focus_)) remembered_focus_ = nullptr;
    PageControl2->setCurrentWidget(TabSheet11);
    Panel3->setVisible(true);
    if (remembered_focus_ == DBEditP1E1) remembered_focus_ = DBEditP1E1b;
    // Option 1 starts in Edit2; any other number, the 0 of a missing setting included, starts in
    // the grid.
    if (options_.ReturnToTableViewOptions == 1)
        Edit2->setFocus();
    else
        DBGridProdList->setFocus();
}

void TFrmPLUman::bbtnTableClick() {
    Button6Click();
}

// Opens the chosen item. Quick edit works over the list and leaves the pages as they are; the
// normal way goes back to the form sheet and to the control that had the focus when Button6Click
// opened the list.
void TFrmPLUman::DBGridProdListDblClick() {
    if (RadioButtonQuickEdit->isChecked()) {
        ShowQuickEdit();
        return;
    }
    PageControl2->setProperty("Tag", 1);
    PageControl2->setCurrentWidget(TabSheet10);
    Panel3->setVisible(true);
    // Edit is started from browse state alone, so an insert or edit under way goes on undisturbed.
    if (Table1 && Table1->Active() && Table1->State() == pd::DataSetState::Browse) Table1->Edit();
    try {
        if (remembered_focus_) remembered_focus_->setFocus();
    } catch (const std::exception&) {
        // A control that cannot take the focus leaves it where it is.
    }
    updateGeometry();
    for (const char* name : {"GroupBoxP1E12", "GroupBoxP1E13", "GroupBoxP1E14"})
        if (QWidget* box = control(name)) TOrvantaUtils::VisibleByEnabled(box);
}

void TFrmPLUman::DBGridProdListKeyPress(char& key) {
    if (key != '\r') return;
    // Cleared before the item opens, so the same Enter is not acted on a second time by the grid.
    key = 0;
    DBGridProdListDblClick();
}

// Answers the background colour first and the text colour second. Both come from the grid's
// palette, so the list follows the desktop's colour scheme.
std::pair<QColor, QColor> TFrmPLUman::DBGridProdListDrawColumnCell(bool selected) const {
    const QPalette& p = DBGridProdList->palette();
    if (selected) return {p.color(QPalette::Highlight), p.color(QPalette::HighlightedText)};
    return {p.color(QPalette::Base), p.color(QPalette::Text)};
}

} // namespace bo
