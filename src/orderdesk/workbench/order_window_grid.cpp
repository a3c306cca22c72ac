// The order screen's line grid in the window: its keys, double-clicks and row colours, the
// list's move buttons, the costing boxes' refresh, the small commands of the order screen and
// the multi-store panel. The rules are OrderLineGrid's.
#include "orderdesk/workbench/order_printing.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QSignalBlocker>
#include <QProgressBar>
#include <QPushButton>
#include <QTabBar>

#include "backoffice/language/porder_lang.h"
#include "orderdesk/helpers/forms/quick_plu_form.h"
#include "orderdesk/workbench/order_lifecycle.h"
#include "orderdesk/workbench/order_printing.h"
#include "orderdesk/workbench/order_window.h"
#include "platform/data/data_source.h"
#include "platform/data/field.h"
#include "platform/data/table.h"
#include "platform/text/format.h"
#include "platform/text/strings.h"
#include "platform/ui/controls.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/ui_service.h"
#include "shared/tables/item_fields.h"

namespace orderdesk {

namespace pd = platform::data;
namespace ui = platform::ui;

namespace {

// QString::fromStdString reads the bytes as UTF-8, so text passed here has to be in that encoding.
QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

// A language text when it is 1 to 255 characters, else the control's own.
std::string lang_or(const std::string& text, const std::string& own) {
    // The text is trimmed before it is measured, so one made of blanks counts as empty and falls
    // back to the control's own. Size is counted in bytes: 255 bytes are taken, 256 are not.
    const std::string t = platform::trim(text);
    return !t.empty() && t.size() <= 255 ? t : own;
}

// The grid's per-store columns: their stems, in the grid's order.
constexpr const char* kStoreColumnStems[] = {"STOREOH", "STOREQTY", "STOREAMT", "STRONORD", "STRBKORD"};

// Gives the index in kStoreColumnStems of a per-store column, or -1 for other fields. The name
// must be a stem plus exactly two more characters: "STOREQTY03" has 8 + 2 characters and gives 1,
// while a bare "STOREQTY" gives -1. The last two characters are not checked to be digits.
int store_column_stem(const std::string& field) {
    const std::string name = platform::upper_cp1252(field);
    for (int i = 0; i < 5; ++i) {
        const std::string stem = kStoreColumnStems[i];
        if (name.size() == stem.size() + 2 && name.starts_with(stem)) return i;
    }
    return -1;
}

} // namespace

// Marks the workbench busy for as long as the returned handle, or a copy of it, lives. If it is
// already busy the handle is empty, so a nested call does not clear the outer caller's mark when
// it ends.
std::shared_ptr<void> TForm1::MarkBusy() {
    if (!workbench_ || workbench_->Busy()) return {};
    workbench_->SetBusy(true);
    // A shared_ptr built with a deleter runs it on the last release even though the pointer it
    // holds is null. The handle therefore tests as false in both cases. The deleter uses the form,
    // so the handle must not outlive it.
    return std::shared_ptr<void>(nullptr, [this](void*) {
        if (workbench_) workbench_->SetBusy(false);
    });
}

void TForm1::BindLineGrid() {
    const std::pair<QPushButton*, int> moves[] = {
        {ButtonP8B4, 1}, {ButtonP8B5, -1}, {ButtonP8B6, -9}, {ButtonP8B7, 9}};
    // ButtonP8B4Click reads this property from the button that sent the click, which lets one
    // handler serve all four with their different steps.
    for (const auto& [button, tag] : moves)
        button->setProperty("Tag", tag);
    DBGrid2->OnKeyPress = [this](char& key) { DBEditGrp4E1KeyPress(key); };
    connect(DBGrid2, &QTableWidget::cellDoubleClicked, this, [this](int row, int column) { DBGrid2DblClick(row, column); });
    // A double-click on a title arrives with row -1, which is how DBGrid2DblClick tells the title
    // row from data rows, numbered from 0.
    connect(DBGrid2->horizontalHeader(), &QHeaderView::sectionDoubleClicked, this,
            [this](int column) { DBGrid2DblClick(-1, column); });
    DBGrid2->ActiveRowColor = QColor::fromRgb(kCursorRowRgb);
    // qobject_cast gives null when the control is absent or is not a push button, and the
    // connection is then skipped.
    if (auto* button = qobject_cast<QPushButton*>(OrderWidget(OrderControl::AutoGenerate)))
        connect(button, &QPushButton::clicked, this, [this] { BitBtn4Click(); });
    if (auto* button = qobject_cast<QPushButton*>(OrderWidget(OrderControl::VendorFill)))
        connect(button, &QPushButton::clicked, this, [this] { bbtnVendorFillClick(); });
    DMFindItem1 = MainMenu3Order->addAction("Find Item");
    DMFindItem1->setObjectName("DMFindItem1");
    DMFindItem1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    connect(DMFindItem1, &QAction::triggered, this, [this] { DMFindItem1Click(); });
    auto* edit = new QAction("Edit", DBGrid2);
    edit->setObjectName("Label2");
    connect(edit, &QAction::triggered, this, [this] { Label2DblClick(); });
    DBGrid2->addAction(edit);
    // The costing boxes of the header.
    for (const char* field : {"COST__TAX", "COST__BTTL", "DISCTYPE", "DISCGROSS", "TAX1EXEMPT", "TAX2EXEMPT",
                              "DISCNET", "NoPrntCost"}) {
        // A costing box that the header does not have is passed over, so the list may name more
        // fields than a given screen shows.
        const auto it = HeaderControls.find(field);
        if (it == HeaderControls.end()) continue;
        // The clicked signal comes from the user's click and not from setChecked, so filling the
        // boxes from a record does not set off a refresh.
        if (auto* box = dynamic_cast<QCheckBox*>(it->second))
            connect(box, &QCheckBox::clicked, this, [this] { DBCheckBox5Click(); });
    }
}

void TForm1::bind_line_grid_rows() {
    // The workbench is dereferenced here, so it must exist before this method runs. The callbacks
    // below capture the form, and most of them use workbench_ or line_grid_ at the time they are
    // called.
    line_grid_ = std::make_unique<OrderLineGrid>(*workbench_, services_.setup, services_.clock);
    OrderLineGrid& grid = *line_grid_;
    grid.OpenStyleMatrix = [this](const std::string&, int mode) {
        if (EditStyleMatrix) EditStyleMatrix(mode);
    };
    grid.PostRefresh = [this] { PostRefresh(); };
    QuickItemEdit = [this](const std::string& code) {
        QuickPluContext context{services_.setup, services_.clock, services_.ui};
        return ShowQuickPluEdit(context, this, code);
    };
    // A false result, given here when either table is closed, makes DBGrid2DblClick carry on with
    // its later steps instead of stopping after the title click.
    SortLinesByColumn = [this](const std::string& field) {
        if (!workbench_->TableOpen(WorkbenchTable::Working) || !workbench_->TableOpen(WorkbenchTable::SavedLines))
            return false;
        return SortWorkingLines(*workbench_->Table(WorkbenchTable::Working),
                                *workbench_->Table(WorkbenchTable::SavedLines), workbench_->Rows().ponum, field);
    };
    grid.Hourglass = [this](bool on) { SetHourglass(on); };
    grid.Message = [this](const std::string& text) { services_.ui.information(kOrderTitle, text); };
    // Only OK counts as true. Ignore, or any other result of the dialog, gives false.
    grid.WarnOkIgnore = [this](const std::string& text) {
        return ShowMessageDlg(text, ui::DialogType::Warning, 0,
                              ui::Buttons{ui::ModalResult::OK, ui::ModalResult::Ignore}) ==
               static_cast<int>(ui::ModalResult::OK);
    };
    grid.ProgressStart = [this](int maximum) {
        if (LabelProgress) LabelProgress->setText("Vendor Fill");
        if (ProgressBar1) {
            // The maximum is kept at 1 or more because a QProgressBar with the range 0 to 0 shows
            // an endless busy animation. A fill of 0 steps gets the range 0 to 1.
            ProgressBar1->setRange(0, std::max(maximum, 1));
            ProgressBar1->setValue(0);
        }
        if (PanelProgress) PanelProgress->show();
    };
    grid.ProgressStep = [this] {
        if (ProgressBar1) ProgressBar1->setValue(ProgressBar1->value() + 1);
    };
    grid.ProgressEnd = [this] {
        if (PanelProgress) PanelProgress->hide();
    };
    // Pending events, clicks and keys included, are handled inside the running operation, so other
    // handlers of the form can run before it finishes.
    grid.ProcessMessages = [] { QApplication::processEvents(); };
    // Freezing stops both the grid's painting and the table's notices to its controls. Calls must
    // come in pairs, true and then false, or the grid stays without updates.
    grid.FreezeGrid = [this](bool frozen) {
        DBGrid2->setUpdatesEnabled(!frozen);
        if (pd::Table* working = workbench_->Table(WorkbenchTable::Working)) {
            if (frozen)
                working->DisableControls();
            else
                working->EnableControls();
        }
    };
    grid.OrderWasFinished = [this] { return workbench_->OrderFinished(); };
    // The colour is worked out from the row's data by RowFontOf, which takes a non-const row; that
    // is the reason for the cast. With no line grid there is no colour to give.
    DBGrid2->OnRowTextColor = [this](const pd::DataSet& row) -> std::optional<QColor> {
        if (!line_grid_) return std::nullopt;
        // Once per row read: the first column decides the row's font.
        switch (line_grid_->RowFontOf(const_cast<pd::DataSet&>(row))) {
        case RowFont::Red: return QColor(Qt::red);
        case RowFont::Blue: return QColor(Qt::blue);
        case RowFont::Black: return QColor(Qt::black);
        }
        return std::nullopt;
    };
    OrderScreenHooks& hooks = workbench_->ScreenHooks();
    // Switches the screen to the multi-store layout: quantity changes go to the line grid's rules,
    // O_UNITS gets its case display, and the panel is built or reset. PageChange undoes the
    // display and hides the panel at the next opening.
    hooks.CreateStorePages = [this] {
        workbench_->FieldRules().StoreQuantityChanged = [this](pd::DataSet& row, const std::string&) {
            // The tab bar does not exist until the panel has been built, so slot 0 stands in until
            // then.
            line_grid_->StoreQuantityChanged(row, StoreTabs ? StoreTabs->currentIndex() : 0);
            if (StoreTabs) ShowStoreOrderAmount(StoreTabs->currentIndex());
        };
        if (pd::Table* working = workbench_->Table(WorkbenchTable::Working); working && working->Active())
            if (pd::Field* units = working->FindField("O_UNITS"))
                units->OnGetText = [this, working](pd::Field& field, std::string& text, bool display) {
                    text = display ? OrderLineGrid::CaseUnitsGetText(*working) : field.AsString();
                };
        BuildMultiStorePanel(0, 0);
    };
    hooks.RefreshStorePage = [this] { StoreTabChange(); };
    // Each opening of an order: the header's store and vendor handlers, and the multi-store
    // panel and case display taken away until the layout asks for them again.
    hooks.PageChange = [this] {
        if (MultiStorePanel) MultiStorePanel->hide();
        if (pd::Table* working = workbench_->Table(WorkbenchTable::Working); working && working->Active())
            if (pd::Field* units = working->FindField("O_UNITS")) units->OnGetText = nullptr;
        // The VENDOR and STORE_ handlers go on the fields of the open order header, so nothing can
        // be attached while that table is closed.
        if (!TablePORDERS || !TablePORDERS->Active()) return;
        if (pd::Field* vendor = TablePORDERS->FindField("VENDOR")) {
            // VENDOR has two handlers: one takes the text as it is entered, the other runs when
            // the field's value changes. STORE_ has only the first.
            vendor->OnSetText = [this](pd::Field&, std::string_view text) {
                line_grid_->TablePOVENDORSetText(std::string(text));
            };
            vendor->OnChange = [this](pd::Field&) { line_grid_->TablePOVENDORChange(); };
        }
        if (pd::Field* store = TablePORDERS->FindField("STORE_"))
            store->OnSetText = [this](pd::Field&, std::string_view text) {
                line_grid_->TablePOSTORE_SetText(std::string(text));
            };
    };
    hooks.RefreshTotals = [this] {
        // The totals are worked out from the lines first, and the store's amount is shown after
        // that.
        workbench_->Costing().RecalcOrderTotalsFromLines();
        if (StoreTabs) ShowStoreOrderAmount(StoreTabs->currentIndex());
    };
}

// ---- keys and clicks ----

void TForm1::DBEditGrp4E1KeyPress(char& key) {
    if (!line_grid_ || !workbench_->TableOpen(WorkbenchTable::Working)) return;
    platform::data::Field* field = DBGrid2->ColumnField(DBGrid2->SelectedIndex());
    // A column without a field is passed as an empty name.
    key = line_grid_->KeyPress(field ? field->FieldName() : std::string(), key);
    // This tests the key the rules gave back, not the one pressed: an Enter that they turned into
    // something else does not queue the second save. 13 is Enter and 27 is Escape.
    if (key == 13 || key == 27) {
        // The cell's editor hands its text to the row once the key is handled: the row is
        // saved again after that.
        QMetaObject::invokeMethod(
            this,
            [this] {
                // The queued call runs later from the event loop, when the order may have been
                // closed, so both conditions are tested again.
                if (line_grid_ && workbench_->TableOpen(WorkbenchTable::Working)) {
                    char again = 13;
                    // The second pass is always an Enter with no field name, also after Escape,
                    // and the key it gives back is not used.
                    again = line_grid_->KeyPress(std::string(), again);
                }
            },
            Qt::QueuedConnection);
    }
}

// Takes the first step that fits the place clicked, then rebuilds the lines and looks for the same
// row again. Several steps return early and so skip the rebuild.
void TForm1::DBGrid2DblClick(int row, int column) {
    if (!line_grid_ || !workbench_->TableOpen(WorkbenchTable::Working)) return;
    pd::Table& working = *workbench_->Table(WorkbenchTable::Working);
    // The guard is a named local so that it lasts until the method returns, by whichever path.
    const ButtonsOff buttons_off(*this, false);
    const bool multi = line_grid_->MultiStoreLayout();
    // 1. The first column (the grid has no indicator column of its own: its row header is one):
    // the item detail dialog on a data row.
    if (row >= 0 && column < 1) {
        // Only data rows come here. A double-click on the first column's title has row -1 and goes
        // on to the sort.
        if (!working.IsEmpty()) workbench_->Rows().OpenItemDetailDialog(1);
        return;
    }
    pd::Field* field = DBGrid2->ColumnField(column);
    // The name is put in upper case because the tests below compare it with "CODE" and "UNP_RCPT"
    // exactly. A column without a field gives an empty name, which matches neither.
    const std::string name = field ? platform::upper_cp1252(field->FieldName()) : std::string();
    // 2. The title row sorts by its column.
    if (row < 0 && SortLinesByColumn && SortLinesByColumn(name)) return;
    if (working.IsEmpty()) return;
    // 3. The quantity checks.
    if (!line_grid_->QuantityColumnCheck(name)) return;
    // These three values together identify the line. They are read now because the dialogs and the
    // rebuild below can change or empty the rows.
    const std::string code = platform::trim(working.FieldByName("CODE").AsString());
    const std::string ponum = platform::trim(working.FieldByName("PONUM").AsString());
    const double next_rec = working.FieldByName("NEXT_REC_").AsFloat();
    // With AUTOPLUCREATE off, a double-click on CODE is treated like any ordinary column and
    // reaches the item detail dialog in step 6.
    if (name == "CODE" && workbench_->Options().AUTOPLUCREATE) {
        // 4. The quick item form.
        if (QuickItemEdit && QuickItemEdit(code)) {
            // Edit is called only from browse state; a row already in edit or insert is left as it
            // is. The line is then filled from the item only if the code exists once the form has
            // closed.
            if (working.State() == pd::DataSetState::Browse) working.Edit();
            if (workbench_->Items().CODE_Exists(code)) workbench_->Costing().LoadLineFromItem(working);
        }
    } else if (name == "UNP_RCPT") {
        // 5. Serial numbers.
        if (NeedsSerialNumbers()) {
            EnterSerialNumbers(code);
            // The quantity is read again after the serial numbers are entered, so the costing
            // works with the row's current value.
            workbench_->Costing().LineValueChanged(working, "UNP_RCPT", working.FieldByName("UNP_RCPT").AsFloat());
        }
    } else if (!multi) {
        // 6. The item detail dialog (the Casavel edition: not on closed or posted orders).
        const int kind = workbench_->POStatusKind();
        // For a Casavel order of kind 2 or 4 no dialog opens, yet the rebuild below still runs.
        // For other clients the kind makes no difference.
        if (!workbench_->isClientCasavelPO() || (kind != 2 && kind != 4)) workbench_->Rows().OpenItemDetailDialog(0);
    }
    // 7. The rows rebuilt and the grid back on the same row. A row left in edit is saved first:
    // the rebuild empties the rows through another cursor.
    try {
        if (working.State() == pd::DataSetState::Edit || working.State() == pd::DataSetState::Insert)
            working.Post();
        // The multi-store layout skips the rebuild; its pending edit is still posted above.
        if (!multi) workbench_->RebuildLinesAndTotals();
    } catch (const std::exception& error) {
        // A failed post can leave the row in edit, so the edit is dropped before the error is
        // shown, and the row's unsaved values go with it.
        if (working.State() != pd::DataSetState::Browse) working.Cancel();
        services_.ui.error(kOrderTitle, error.what());
        return;
    }
    // Controls are off during the search so that the grid does not follow each step of the cursor.
    // If no row matches, the cursor ends at the end of the table.
    working.DisableControls();
    for (; !working.Eof(); working.Next())
        if (platform::trim(working.FieldByName("CODE").AsString()) == code &&
            platform::trim(working.FieldByName("PONUM").AsString()) == ponum &&
            working.FieldByName("NEXT_REC_").AsFloat() == next_rec)
            break;
    working.EnableControls();
}

void TForm1::DBCheckBox5Click() {
    if (closing_ || !workbench_) return;
    // The refresh is posted only while the Viewing page is in front; on other pages the click has
    // no further effect here.
    if (PageControl3->currentWidget() == Viewing) PostRefresh();
}

void TForm1::ButtonP8B4Click() {
    // sender() is null when this is called directly and not through a signal. The step is then 0.
    const QObject* button = sender();
    ButtonP8B4Click(button ? button->property("Tag").toInt() : 0);
}

void TForm1::ButtonP8B4Click(int tag) {
    if (line_grid_) line_grid_->MoveOrderList(tag);
}

void TForm1::BitBtn4Click() {
    if (!workbench_) return;
    const ButtonsOff buttons_off(*this, false);
    // The header must be saved before the reorder page is shown; a save that fails ends the
    // command here.
    if (!SaveOrderHeader()) return;
    ShowReorderPage(1);
}

void TForm1::DMDelete1Click() {
    // Clicking the button runs whatever is connected to it. A disabled QPushButton ignores
    // click(), so that case is tested and goes to Button5Click instead.
    if (auto* del = qobject_cast<QPushButton*>(OrderWidget(OrderControl::Del)); del && del->isEnabled())
        del->click();
    else
        Button5Click();
}

void TForm1::DMFindItem1Click() {
    if (Edit4) Edit4->setFocus();
}

void TForm1::Label2DblClick() {
    if (workbench_ && workbench_->TableOpen(WorkbenchTable::Working)) workbench_->Rows().OpenItemDetailDialog(0);
}

void TForm1::bbtnVendorFillClick() {
    if (!line_grid_ || !TablePORDERS || TablePORDERS->IsEmpty()) return;
    const ButtonsOff buttons_off(*this, true);
    if (line_grid_->MultiStoreLayout()) {
        // Events may be handled during a long fill through the ProcessMessages callback, and a
        // disabled window takes no clicks or keys from them.
        setEnabled(false);
        try {
            line_grid_->VendorFillMultiStore();
        } catch (const std::exception& error) {
            services_.ui.error(kOrderTitle, error.what());
        }
        // This stands after the catch so that the window is enabled again after a std::exception
        // too. The refresh also follows in both cases, since a fill that stopped midway may have
        // changed some rows.
        setEnabled(true);
        PostRefresh();
    } else {
        VendorFillSingleStore();
    }
}

// ---- the multi-store panel ----

void TForm1::BuildMultiStorePanel(int left, int width) {
    (void)left;
    (void)width;
    // The widgets are created once and kept; later orders only go through the reset below this
    // block. The language texts are therefore read only at the first build.
    if (!MultiStorePanel) {
        // The panel stands at the right of the product code entry: the tab row on top, the
        // vendor's minimum and the store's amount under it, then "Re-Order" and "Clear".
        MultiStorePanel = new QWidget(Viewing);
        MultiStorePanel->setObjectName("MultiStorePanel");
        StoreTabs = new QTabBar(MultiStorePanel);
        StoreTabs->setObjectName("StoreTabs");
        StoreTabs->setExpanding(false);
        StoreTabs->setUsesScrollButtons(true);
        // One tab is made for each slot, so a tab's index is the slot number used throughout the
        // panel.
        for (int i = 0; i < kStoreSlots; ++i)
            StoreTabs->addTab(QString());
        auto* min_caption = new QLabel("Minimum Order Amount", MultiStorePanel);
        min_caption->setObjectName("LabelMinOrderCaption");
        LabelMinOrderAmt = new QLabel("0.00", MultiStorePanel);
        LabelMinOrderAmt->setObjectName("LabelMinOrderAmt");
        auto* amount_caption = new QLabel("Total", MultiStorePanel);
        amount_caption->setObjectName("LabelStoreOrderCaption");
        LabelStoreOrderAmt = new QLabel("0.00", MultiStorePanel);
        LabelStoreOrderAmt->setObjectName("LabelStoreOrderAmt");
        for (QLabel* value : {LabelMinOrderAmt, LabelStoreOrderAmt})
            value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        StoreReorderButton = new QPushButton("Re-Order", MultiStorePanel);
        StoreReorderButton->setObjectName("StoreReorderButton");
        StoreClearButton = new QPushButton("Clear", MultiStorePanel);
        StoreClearButton->setObjectName("StoreClearButton");
        // Connected after the tabs are added, because QTabBar emits currentChanged when its first
        // tab goes in, and StoreTabChange would then run on a half-built panel.
        connect(StoreTabs, &QTabBar::currentChanged, this, [this] { StoreTabChange(); });
        connect(StoreReorderButton, &QPushButton::clicked, this, [this] { StoreReorderClick(); });
        connect(StoreClearButton, &QPushButton::clicked, this, [this] { StoreClearClick(); });
        if (const bo::TI_L_PORDERlangtype* lang = workbench_->Language()) {
            min_caption->setText(qs(lang_or(lang->MinimumOrderText(), min_caption->text().toStdString())));
            amount_caption->setText(qs(lang_or(lang->TotalText(), amount_caption->text().toStdString())));
            StoreReorderButton->setText(qs(lang_or(lang->ReorderText(), "Re-Order")));
            StoreClearButton->setText(qs(lang_or(lang->ClearText(), "Clear")));
        }
        auto* column = new QVBoxLayout(MultiStorePanel);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(StoreTabs);
        auto* amounts = new QGridLayout;
        amounts->setContentsMargins(20, 0, 0, 0);
        amounts->addWidget(min_caption, 0, 0);
        amounts->addWidget(LabelMinOrderAmt, 0, 1);
        amounts->addWidget(amount_caption, 1, 0);
        amounts->addWidget(LabelStoreOrderAmt, 1, 1);
        amounts->setColumnMinimumWidth(1, 80);
        column->addLayout(amounts);
        auto* buttons = new QHBoxLayout;
        buttons->setContentsMargins(5, 0, 0, 0);
        buttons->setSpacing(35);
        for (QPushButton* button : {StoreReorderButton, StoreClearButton}) {
            // This has to follow the language texts, since the size hint depends on the caption. A
            // hint of 150 gives a minimum of 150, a hint of 90 gives 123.
            button->setMinimumWidth(std::max(123, button->sizeHint().width()));
            buttons->addWidget(button);
        }
        buttons->addStretch();
        column->addLayout(buttons);
        column->addStretch();
        MultiStorePanel->setMinimumWidth(5 * 60 + 5);
        if (EntryRow) EntryRow->addWidget(MultiStorePanel, 0, Qt::AlignTop);
    }
    // Each order opens on the first store's tab (the columns follow in StoreTabChange).
    {
        // Without the blocker, going back from tab 3 to tab 0 would run StoreTabChange before the
        // names of this order's stores are set.
        const QSignalBlocker quiet(StoreTabs);
        StoreTabs->setCurrentIndex(0);
    }
    // A slot without a store of its own shows no name and cannot be chosen.
    for (int slot = 0; slot < kStoreSlots; ++slot) {
        // Store number 0 marks a slot without a store.
        const bool has_store = line_grid_->StoreNumberOfSlot(slot) != 0;
        StoreTabs->setTabText(slot, qs(has_store ? line_grid_->StoreNameOfSlot(slot) : std::string()));
        StoreTabs->setTabEnabled(slot, has_store);
    }
    LabelMinOrderAmt->setText(qs(platform::format_bo("%.2f", {line_grid_->VendorMinimumOrderAmount()})));
    MultiStorePanel->show();
}

// The slot of the chosen tab, or 0 when the panel is missing or hidden. isVisibleTo asks whether
// the panel would show if Viewing did, so the answer holds while another page is in front. A tab
// index of -1, no current tab, also becomes 0.
int TForm1::SelectedStoreSlot() const {
    return StoreTabs && MultiStorePanel && MultiStorePanel->isVisibleTo(Viewing)
               ? std::max(StoreTabs->currentIndex(), 0)
               : 0;
}

// Points the grid's per-store columns at the chosen slot by renaming their fields; the table keeps
// separate fields for the slots, and no data is moved.
void TForm1::StoreTabChange() {
    if (!line_grid_ || !StoreTabs || !DBGrid2) return;
    const int slot = std::max(StoreTabs->currentIndex(), 0);
    std::vector<ui::DBGrid::Column> columns = DBGrid2->Columns();
    bool changed = false;
    // In the order of kStoreColumnStems. A null entry leaves the column's present title alone,
    // which here means STOREQTY and STOREAMT.
    const char* titles[] = {"OH", nullptr, nullptr, "On Ord", "BK"};
    for (ui::DBGrid::Column& column : columns) {
        const int stem = store_column_stem(column.field_name);
        if (stem < 0) continue;
        char name[16];
        // With slot 3, "STOREOH00" becomes "STOREOH03". The two-digit form matters:
        // store_column_stem recognises the column by its length at the next tab change. The
        // longest name has 10 characters and fits the buffer.
        std::snprintf(name, sizeof name, "%s%02d", kStoreColumnStems[stem], slot);
        column.field_name = name;
        if (titles[stem]) column.title = titles[stem];
        changed = true;
    }
    if (changed) DBGrid2->SetColumns(std::move(columns));
    pd::Table* working = workbench_->Table(WorkbenchTable::Working);
    // The display handlers are set for all slots at once, not just the chosen one, and again at
    // each run. They ignore the display flag, so these two kinds of field give the same text for
    // editing as for showing.
    if (working && working->Active())
        for (int s = 0; s < kStoreSlots; ++s) {
            char name[16];
            std::snprintf(name, sizeof name, "STRONORD%02d", s);
            if (pd::Field* f = working->FindField(name))
                f->OnGetText = [this](pd::Field& field, std::string& text, bool) {
                    text = line_grid_->StoreOnOrderGetText(field);
                };
            std::snprintf(name, sizeof name, "STRBKORD%02d", s);
            if (pd::Field* f = working->FindField(name))
                f->OnGetText = [this](pd::Field& field, std::string& text, bool) {
                    text = line_grid_->StoreSpecialOrderGetText(field);
                };
        }
    ShowStoreOrderAmount(slot);
}

void TForm1::ShowStoreOrderAmount(int slot) {
    if (!line_grid_ || !LabelStoreOrderAmt) return;
    // The vendor may have changed since the panel was built: its minimum is read again.
    if (LabelMinOrderAmt)
        LabelMinOrderAmt->setText(qs(platform::format_bo("%.2f", {line_grid_->VendorMinimumOrderAmount()})));
    const OrderLineGrid::StoreAmountView view = line_grid_->ShowStoreOrderAmount(slot);
    LabelStoreOrderAmt->setText(qs(view.text));
    QPalette palette = LabelStoreOrderAmt->palette();
    // Black is set explicitly because the label is reused: an amount that was red must lose the
    // colour once the rules no longer ask for it.
    palette.setColor(QPalette::WindowText, view.red ? QColor(Qt::red) : QColor(Qt::black));
    LabelStoreOrderAmt->setPalette(palette);
    LabelStoreOrderAmt->setProperty("Red", view.red);
}

void TForm1::StoreReorderClick() {
    if (!line_grid_ || !StoreTabs) return;
    // The rules change the slot's quantities first; the amount and the grid rows are brought up to
    // date from the result.
    line_grid_->StoreReorderClick(StoreTabs->currentIndex());
    ShowStoreOrderAmount(StoreTabs->currentIndex());
    DBGrid2->RefreshRows();
}

void TForm1::StoreClearClick() {
    if (!line_grid_ || !StoreTabs) return;
    // Acts on the chosen tab's slot alone, and the label and the rows are refreshed afterwards as
    // for the reorder.
    line_grid_->StoreClearClick(StoreTabs->currentIndex());
    ShowStoreOrderAmount(StoreTabs->currentIndex());
    DBGrid2->RefreshRows();
}

} // namespace orderdesk
