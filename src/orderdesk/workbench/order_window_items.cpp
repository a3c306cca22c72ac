// The order screen's item entry: the code and quantity boxes with "Add", the product and style
// lists of the code search, the reserved-quantity question, the per-line action of item lists
// and the window's keys.
#include <QDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <exception>

#include "backoffice/language/prod_list_form.h"
#include "orderdesk/helpers/data/style_line_binding.h"
#include "orderdesk/helpers/forms/quick_plu_form.h"
#include "orderdesk/helpers/forms/style_matrix_form.h"
#include "orderdesk/helpers/forms/style_member_items.h"
#include "orderdesk/workbench/order_lifecycle.h"
#include "orderdesk/workbench/order_window.h"
#include "orderdesk/workbench/reserve_qty_dlg.h"
#include "orderdesk/workbench/style_list.h"
#include "platform/data/data_source.h"
#include "platform/data/field.h"
#include "platform/data/table.h"
#include "platform/text/format.h"
#include "platform/text/strings.h"
#include "platform/time/clock.h"
#include "platform/ui/controls.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/keys.h"
#include "platform/ui/ui_service.h"
#include "shared/settings/setup_context.h"
#include "shared/tables/item_fields.h"
#include "shared/tables/rounding.h"

namespace orderdesk {

namespace ui = platform::ui;
namespace pd = platform::data;

namespace {
// Reads the string as UTF-8, as QString::fromStdString does.
QString q(const std::string& s) {
    return QString::fromStdString(s);
}
// True while a row holds edits that are not posted yet. Button1Click posts such a row before it
// adds a line, and FormKeyDown does not close the window over one.
bool editing(const pd::DataSet& ds) {
    return ds.State() == pd::DataSetState::Edit || ds.State() == pd::DataSetState::Insert;
}
} // namespace

// Wires the entry boxes and builds the widgets that are created in code. Edit1, Edit3,
// GroupBoxNewCodes and DBGrid2 must exist by then, as they are used without a test. A group box
// without a horizontal layout only goes without the captions and the search labels.
void TForm1::build_item_entry() {
    Edit1->setToolTip("F5 Search Code, F6 Search Desc, F7 Search Vendor Code");
    Edit1->OnKeyDown = [this](int& key, ui::ShiftState shift) { Edit1KeyDown(key, shift); };
    Edit1->OnKeyPress = [this](char& key) { Edit1KeyPress(key); };
    // Edit1 as the sender matches neither search label, so Edit1DblClick searches by code.
    Edit1->OnDblClick = [this] { Edit1DblClick(Edit1); };
    Edit3->OnEnter = [this] { Edit3Enter(); };
    // The captions beside the boxes, and the two search labels.
    if (auto* codes = qobject_cast<QHBoxLayout*>(GroupBoxNewCodes->layout())) {
        auto* code_label = new QLabel("Product Code:", GroupBoxNewCodes);
        code_label->setObjectName("Label5");
        code_label->setBuddy(Edit1);
        codes->insertWidget(0, code_label);
        auto* qty_label = new QLabel("Qty:", GroupBoxNewCodes);
        qty_label->setObjectName("Label6");
        qty_label->setBuddy(Edit3);
        // The position is looked up after the first caption has shifted the boxes, so this caption
        // lands directly before Edit3.
        codes->insertWidget(codes->indexOf(Edit3), qty_label);
        LabelDescSearch = new QLabel("<a href=\"desc\">Desc Search</a>", GroupBoxNewCodes);
        LabelDescSearch->setObjectName("LabelDescSearch");
        LabelVendCodeSearch = new QLabel("<a href=\"vendcode\">VendCode Search</a>", GroupBoxNewCodes);
        LabelVendCodeSearch->setObjectName("LabelVendCodeSearch");
        for (QLabel* label : {LabelDescSearch, LabelVendCodeSearch}) {
            // The label is captured by value because the loop variable is gone when the link is
            // clicked. Edit1DblClick compares this pointer to choose the search column; the link's
            // own text is ignored.
            connect(label, &QLabel::linkActivated, this, [this, label](const QString&) { Edit1DblClick(label); });
            codes->addWidget(label);
        }
    }
    Edit3->setMaximumWidth(80);
    // The cast gives null for a control that is not a push button, and then no click is wired.
    if (auto* add = qobject_cast<QPushButton*>(OrderWidget(OrderControl::Add)))
        connect(add, &QPushButton::clicked, this, [this] { Button1Click(true); });
    // The stored lines' grid, hidden until Alt+J swaps it with the working rows.
    DBGrid3 = new ui::DBGrid(DBGrid2->parentWidget(), "DBGrid3");
    // The grid gets its data source only on the first Alt+J, in FormKeyDown.
    DBGrid3->SetReadOnly(true);
    DBGrid3->hide();
    // Looks for the row layout that holds DBGrid2 and puts DBGrid3 right behind it with a stretch
    // of 1, so either grid fills the same place when the other is hidden. Plain widgets in the
    // outer layout have no inner layout; the cast passes that null on and they are skipped.
    if (auto* lines = DBGrid2->parentWidget()->layout())
        for (int i = 0; i < lines->count(); ++i)
            if (auto* row = qobject_cast<QHBoxLayout*>(lines->itemAt(i)->layout()); row && row->indexOf(DBGrid2) >= 0)
                row->insertWidget(row->indexOf(DBGrid2) + 1, DBGrid3, 1);
    KeyPreview = true;
    OnKeyDown = [this](int& key, ui::ShiftState shift) { FormKeyDown(key, shift); };
    // The style matrix on the grid's current row.
    EditStyleMatrix = [this](int status) {
        if (!workbench_) return;
        StyleMemberContext context{services_.setup, services_.clock, services_.ui};
        OrderStyleBinding binding(workbench_->WorkingLines());
        const std::string style = platform::trim(workbench_->WorkingLines().CODE().AsString());
        ShowStyleMatrix(context, binding, style, status, this);
    };
}

// Without a workbench the answer is empty, the same value that Button1Click takes as an unknown
// code.
std::string TForm1::ResolveItemCode(const std::string& code) {
    return workbench_ ? workbench_->Entry().ResolveItemCode(code) : std::string();
}

// An empty answer can also mean that there is no workbench or no Items table.
std::string TForm1::VendorCodeOfItem(const std::string& vendor) {
    if (!workbench_) return {};
    pd::Table* items = workbench_->Table(WorkbenchTable::Items);
    return items ? ItemEntry::VendorCodeOfItem(vendor, *items) : std::string();
}

// The form is built at the first search and kept for later ones. It has this window as parent, but
// prod_list_ deletes it: members go before the QObject base deletes its children, so it is not
// deleted twice. The form holds a raw scanner pointer, so the object in comm_obj_ must stay alive
// as long as the list may use it.
bo::TFormProdList* TForm1::ProductList() {
    if (!prod_list_) {
        bo::ProdListEnv env;
        env.setup = &services_.setup;
        env.ui = &services_.ui;
        env.scanner = comm_obj_.get();
        prod_list_ = std::make_unique<bo::TFormProdList>(env, bo::TFormProdList::Variant::Order, this);
    }
    return prod_list_.get();
}

// Built once and kept, with the same ownership and the same raw scanner pointer as ProductList.
TFormStyleList* TForm1::StyleList() {
    if (!style_list_)
        style_list_ = std::make_unique<TFormStyleList>(
            StyleListEnv{services_.setup, services_.clock, services_.ui, comm_obj_.get()}, this);
    return style_list_.get();
}

// Returns 0 for the product list, 1 for the style list and 255 when the dialog was not confirmed.
int TForm1::AskListType() {
    const WindowTexts* texts = workbench_ ? &workbench_->Texts() : nullptr;
    // Falls back to the English caption when there is no workbench or no translation, so no
    // caption stays blank.
    const auto screen = [&](const char* english) {
        const std::string t = texts ? texts->LanguageText(english) : std::string();
        return q(t.empty() ? std::string(english) : t);
    };
    // The dialog lives on the stack and owns the widgets and layouts created below, so none of
    // them needs a delete.
    QDialog dialog(this);
    dialog.setObjectName("SelectListType");
    dialog.setWindowTitle(screen("Select List Type"));
    auto* rows = new QVBoxLayout(&dialog);
    auto* product = new QRadioButton(screen("Product List"), &dialog);
    product->setObjectName("rbProductList");
    product->setChecked(true);
    auto* style = new QRadioButton(screen("Style List"), &dialog);
    style->setObjectName("rbStyleList");
    rows->addWidget(product);
    rows->addWidget(style);
    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton(screen("Ok"), &dialog);
    ok->setObjectName("btnOk");
    ok->setDefault(true);
    auto* cancel = new QPushButton(screen("Cancel"), &dialog);
    cancel->setObjectName("btnCancel");
    connect(ok, &QPushButton::clicked, &dialog, [&dialog] { dialog.done(1); });
    connect(cancel, &QPushButton::clicked, &dialog, [&dialog] { dialog.done(2); });
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    rows->addLayout(buttons);
    // The radio buttons count only after OK. One of them is checked from the start, so OK always
    // yields a list.
    if (services_.ui.run_modal(dialog) != ui::ModalResult::OK) return 255;
    return style->isChecked() ? 1 : 0;
}

// Opens a search list and brings the choice back to the entry boxes; the sender decides the column
// that is searched. A single choice is only filled in and still needs "Add", while two or more are
// added to the order at once. An error from a list is shown and leaves the boxes as they were.
void TForm1::Edit1DblClick(QObject* sender) {
    if (!workbench_ || !TablePORDERS || !TablePORDERS->Active()) return;
    ItemEntry& entry = workbench_->Entry();
    // Only an order with SOURCE 1 hands its vendor to the lists; for other orders the vendor stays
    // empty.
    const std::string vendor = TablePORDERS->FieldByName("SOURCE").AsInteger() == 1
                                   ? platform::trim(TablePORDERS->FieldByName("VENDOR").AsString())
                                   : std::string();
    // A LOOKUPFORMAT of 2 asks at each search. After that, 1 means the style list and any other
    // value the product list.
    int kind = workbench_->Options().LOOKUPFORMAT;
    if (kind == 2) kind = AskListType();
    if (kind != 1) kind = 0;
    const std::string text = platform::trim(Edit1->Text());
    const bool by_desc = sender && sender == LabelDescSearch;
    const bool by_vendcode = sender && sender == LabelVendCodeSearch;
    std::string code;
    std::vector<std::string> codes;
    try {
        if (kind == 1) {
            TFormStyleList* list = StyleList();
            // The captions are set at each search because the form is kept between searches.
            list->btnOk->setText(q(workbench_->Texts().LanguageText("Ok").empty()
                                       ? std::string("Ok")
                                       : workbench_->Texts().LanguageText("Ok")));
            list->btnCancel->setText(q(workbench_->Texts().LanguageText("Cancel").empty()
                                           ? std::string("Cancel")
                                           : workbench_->Texts().LanguageText("Cancel")));
            // With an empty box the list opens by vendor alone; with text, that text is looked up
            // in the chosen column.
            code = text.empty() ? list->PickByVendor(vendor)
                                : list->PickWithSearch(text, vendor,
                                                       by_desc ? "DESC" : (by_vendcode ? "VENDCODE" : "CODE"));
            codes = list->ChosenCodes();
        } else {
            bo::TFormProdList* list = ProductList();
            if (text.empty()) {
                // Set before SelectProduct runs, and only for the pick without search text.
                list->AlternateDirectory = workbench_->AlternatePluSearchPath();
                code = list->SelectProduct(vendor);
            } else {
                // The vendor code column is named VENDCODE1 here, but VENDCODE for the style list,
                // so the two calls cannot share one name.
                code = list->SelectProductEx(text, vendor, workbench_->Options().MULTIVENDOR,
                                             by_desc ? "DESC" : (by_vendcode ? "VENDCODE1" : "CODE"));
            }
            codes = list->SelectedCodes();
        }
    } catch (const std::exception& error) {
        services_.ui.error(kOrderTitle, error.what());
        return;
    }
    // Nothing was picked, so both boxes keep what the user had typed.
    if (code.empty()) return;
    // The single code is taken from the pick's return value, so this also works when the list of
    // chosen codes is empty.
    if (codes.size() < 2) {
        Edit1->SetText(code);
        // An item that must be ordered in multiples gets its reorder quantity proposed: for 12 the
        // box shows 12, selected, so typing replaces it. This is not done for the style list.
        if (kind == 0 && entry.MustOrderReorderMultiple(code)) {
            Edit3->SetText(platform::format_bo("%g", {entry.ItemReorderQty(code)}));
            Edit3->setFocus();
            Edit3->selectAll();
        }
        return;
    }
    // Button1Click clears both boxes when it ends, so the quantity is read once and put back
    // before each code. With 3 in the box and two chosen codes, each of them is added with 3.
    const std::string quantity = Edit3->Text();
    for (const std::string& chosen : codes) {
        Edit1->SetText(chosen);
        Edit3->SetText(quantity);
        Button1Click(true);
    }
}

// Puts the reorder quantity into the box whenever the focus enters it, over anything that was
// there. This also follows when Button1Click refuses a quantity: it moves the focus here, so after
// 10 was typed for an item ordered in twelves, the box offers 12. Items without such a rule keep
// the typed quantity.
void TForm1::Edit3Enter() {
    if (!workbench_ || !workbench_->TableOpen(WorkbenchTable::Items)) return;
    ItemEntry& entry = workbench_->Entry();
    const std::string code = platform::trim(Edit1->Text());
    if (code.empty() || !entry.MustOrderReorderMultiple(code)) return;
    Edit3->SetText(platform::format_bo("%g", {entry.ItemReorderQty(code)}));
    Edit3->selectAll();
}

// True only when the dialog ends with 1. The dialog borrows the raw LangTexts pointer just for
// this call.
bool TForm1::AskReserveQty(const std::string& code, double quantity) {
    TFormReserveQty dialog(services_.setup, services_.clock, services_.ui, this);
    dialog.RequestedQty = quantity;
    dialog.LangTexts = LangTexts.get();
    return dialog.Execute(code) == 1;
}

// Moves the grid's cursor to the row that a search found. The hit sits on Search_Table, a separate
// data set, so its key is read there and looked up again in the working table. When the lookup
// fails or throws, the grid stays on its row.
void TForm1::GotoWorkingRow() {
    if (!workbench_) return;
    pd::Table* search = workbench_->Table(WorkbenchTable::Working);
    TPWDet_Tablefields& rows = workbench_->WorkingLines();
    pd::DataSet* found = rows.Search_Table ? static_cast<pd::DataSet*>(rows.Search_Table) : nullptr;
    if (!search || !found || !search->Active()) return;
    // The found row's key on the grid's index.
    std::vector<pd::FieldValue> key;
    // FindKey matches values by position, so these names must stay in the field order of the
    // index. A field that the found row lacks is left out of the key.
    for (const char* name : {"PONUM", "NEXT_REC_", "STYLE_", "CODE", "ESN"})
        if (pd::Field* f = found->FindField(name)) key.push_back(f->Value());
    // Taken before the search, since a failed FindKey may already have moved the cursor.
    const pd::Bookmark here = search->GetBookmark();
    try {
        if (!search->FindKey(key)) search->GotoBookmark(here);
    } catch (const std::exception&) {
        search->GotoBookmark(here);
    }
}

// The common end of a successful add. If the save throws, neither the reserve nor the rebuild is
// reached and Button1Click reports the error. The reserve is taken in the quantity left after a
// case has been turned into units.
void TForm1::finish_add(bool interactive, const std::string& reserve_code, double reserve_taken) {
    DMSave1Click();
    // The reserve is taken once the line is saved with its order.
    if (!reserve_code.empty()) workbench_->Entry().TakeFromReserveQty(reserve_code, reserve_taken);
    workbench_->RebuildLinesAndTotals();
    (void)interactive;
}

// Adds one item or style to the order. The interactive form reads the boxes and asks about
// doubtful cases. The other form takes FillCode and asks nothing: an unknown code, an item already
// on the order, an inactive item or one of another vendor is silently passed over.
void TForm1::Button1Click(bool interactive) {
    if (!workbench_ || !workbench_->TableOpen(WorkbenchTable::Working) || !TablePORDERS ||
        !TablePORDERS->Active() || TablePORDERS->IsEmpty())
        return;
    ItemEntry& entry = workbench_->Entry();
    const WindowTexts& texts = workbench_->Texts();
    const auto screen = [&](const char* english) {
        const std::string t = texts.LanguageText(english);
        return t.empty() ? std::string(english) : t;
    };
    std::string text;
    double quantity = 0;
    std::string reserve_code;
    if (interactive) {
        // The buttons stay off while the add runs. Each early return below has to switch them on
        // again, as nothing else does it.
        EnableButtons(false, true);
        Edit1->setFocus();
        text = platform::trim_right(Edit1->Text());
        // An empty box turns "Add" into a code search. The buttons are enabled first because the
        // search can call this method again, once for each chosen code.
        if (text.empty()) {
            EnableButtons(true, true);
            Edit1DblClick(Edit1);
            return;
        }
        quantity = platform::leading_number(Edit3->Text());
        try {
            // Checked before anything is written, so a refused quantity leaves the order as it
            // was.
            if (entry.MustOrderReorderMultiple(text) &&
                !ItemEntry::IsReorderMultiple(quantity, entry.ItemReorderQty(text))) {
                EnableButtons(true, true);
                Edit3->setFocus();
                return;
            }
            // The question is asked only when the reserve is in use and the item has some.
            // Answering no leaves reserve_code empty, and the line is still added with the same
            // quantity.
            if (entry.UseReserveQty() && entry.ItemHasReserveQty(text) && AskReserveQty(text, quantity))
                reserve_code = text;
        } catch (const std::exception& error) {
            EnableButtons(true, true);
            services_.ui.error(kOrderTitle, error.what());
            return;
        }
    } else {
        // FillCode must be set before a call that is not interactive.
        text = FillCode;
    }
    pd::Table& working = *workbench_->Table(WorkbenchTable::Working);
    try {
        // The add proper; returning false stops it with nothing more written.
        const auto add = [&]() -> bool {
            // For a typed code, the case test below reads the Items row as this lookup leaves it,
            // so that table must not be moved in between.
            std::string code = interactive ? entry.ResolveItemCode(text) : FillCode;
            // A case barcode (the item's fifth alternate number) orders its units.
            pd::Table* second = workbench_->Table(WorkbenchTable::SecondItems);
            pd::Table& items = *workbench_->Table(WorkbenchTable::Items);
            if (!code.empty() && second && second->Active()) {
                const auto names = second->IndexNames();
                const bool has_case_index = std::any_of(names.begin(), names.end(), [](const std::string& n) {
                    return platform::same_text(n, "PLU_NUM5");
                });
                pd::Field* case_number = items.FindField("PLU_NUM5");
                // The case number counts only if the typed text equals it, the item is not flagged
                // O_CASES and O_UNITS is not zero after rounding. Otherwise the quantity stays as
                // typed.
                if (has_case_index && case_number && !items.IsEmpty() &&
                    platform::trim(case_number->AsString()) == platform::trim(text) &&
                    !working_fields::wr_flag(items, "O_CASES") &&
                    bo::RoundToCents(working_fields::wr_num(items, "O_UNITS")) != 0) {
                    // With O_UNITS 24 and a typed 2, the quantity becomes 48 and the box shows 48.
                    // The changed value is also what the reserve is reduced by.
                    quantity = bo::RoundToCents(working_fields::wr_num(items, "O_UNITS") * quantity);
                    Edit3->SetText(platform::format_bo("%g", {quantity}));
                }
            }
            const bool is_style = entry.IsStyleCode(text);
            if (code.empty() && !is_style) {
                if (!interactive) return false;
                // With AUTOPLUCREATE on, an unknown code can still become a line. Yes opens the
                // quick item form and accepts the text only if the item exists afterwards, Ignore
                // accepts it without that test, and No leaves the code empty.
                if (workbench_->Options().AUTOPLUCREATE) {
                    const int answer = AskWithDefault(screen("code invalid") + "\r" + screen("create new item"),
                                                      ui::DialogType::Warning,
                                                      ui::Buttons{ui::ModalResult::Yes, ui::ModalResult::No,
                                                                  ui::ModalResult::Ignore},
                                                      ui::ModalResult::No, 0);
                    if (answer == static_cast<int>(ui::ModalResult::Yes)) {
                        QuickPluContext context{services_.setup, services_.clock, services_.ui};
                        if (ShowQuickPluEdit(context, this, text) && workbench_->Items().CODE_Exists(text))
                            code = text;
                    } else if (answer == static_cast<int>(ui::ModalResult::Ignore)) {
                        code = text;
                    }
                } else {
                    ShowMessageDlg(screen("code invalid"), ui::DialogType::Warning, 0, ui::buttons::OK);
                }
            }
            if (code.empty() && is_style) {
                SetHourglass(true);
                // A style that is already on the order is not added again; its row becomes current
                // and the matrix opens on it.
                if (entry.FindStyleRow(text)) {
                    GotoWorkingRow();
                } else {
                    // The first argument is 1 for a style; the item check further down passes 0.
                    if (!entry.IsVendorItem(1, text)) {
                        // The hourglass goes off before the question is shown. Ignore goes on to
                        // append the style row.
                        SetHourglass(false);
                        if (!interactive) return false;
                        if (ShowMessageDlg(screen("Invalid Vendor"), ui::DialogType::Warning, 0,
                                           ui::Buttons{ui::ModalResult::Abort, ui::ModalResult::Ignore}) ==
                            static_cast<int>(ui::ModalResult::Abort))
                            return false;
                    }
                    entry.AppendStyleRow(text);
                }
                SetHourglass(false);
                // Runs only after the style's row is current, because the matrix takes its style
                // from that row.
                if (EditStyleMatrix)
                    EditStyleMatrix(static_cast<int>(TablePORDERS->FieldByName("STATUS").AsInteger()));
                return true;
            }
            if (code.empty()) return true;
            // The item line.
            if (interactive) Edit1->SetText(code);
            // An edit still open in the grid is posted first, so the user's typing is kept when
            // the new line is appended.
            if (editing(working)) working.Post();
            double sold = 0;
            const QtySoldPeriod& period = workbench_->QtySold();
            // When items are filled in by quantity sold in a date range, those without sales in it
            // are left out. In other cases sold stays 0.
            if (!interactive && workbench_->Options().Visible("QTY_SOLD") && !period.All && period.ByDate) {
                sold = QtySoldOf(code);
                if (sold == 0) return false;
            }
            // On a multi-store order the typed quantity is the selected store's.
            const bool per_store = interactive && line_grid_ && line_grid_->MultiStoreLayout();
            const int slot = SelectedStoreSlot();
            // An item already on the order is skipped when filling. On a multi-store order the
            // quantity goes to the selected store of the existing line. Otherwise it is merged if
            // AccumulateDetails is on; if that is off or the merge returns false, a second line
            // follows.
            if (entry.OrderHasLine(code)) {
                if (!interactive) return false;
                if (per_store) return line_grid_->AddStoreQuantity(code, slot, quantity);
                if (workbench_->Options().AccumulateDetails && MergeIntoExistingLine(code, quantity))
                    return true;
            }
            // Abort ends the add without a new line. Ignore goes on to the vendor check, so the
            // user may have to answer a second question for the same item.
            if (!entry.IsItemActive(0, code)) {
                if (!interactive) return false;
                if (ShowMessageDlg(screen("InActive Item"), ui::DialogType::Warning, 0,
                                   ui::Buttons{ui::ModalResult::Abort, ui::ModalResult::Ignore}) ==
                    static_cast<int>(ui::ModalResult::Abort))
                    return false;
            }
            if (!entry.IsVendorItem(0, code)) {
                if (!interactive) return false;
                if (ShowMessageDlg(screen("Invalid Vendor"), ui::DialogType::Warning, 0,
                                   ui::Buttons{ui::ModalResult::Abort, ui::ModalResult::Ignore}) ==
                    static_cast<int>(ui::ModalResult::Abort))
                    return false;
            }
            // On a multi-store order the line starts with 0 and the next call books the quantity
            // to the store: a typed 6 gives a line of 0, then 6 for the selected store. Passing it
            // here as well would enter it twice. Filled lines start with 0 too.
            entry.AppendItemLine(NewItemLine{code, interactive && !per_store ? quantity : 0, sold});
            if (per_store) line_grid_->AddStoreQuantity(code, slot, quantity);
            return true;
        };
        if (add()) {
            finish_add(interactive, reserve_code, quantity);
            // Comes after the rebuild, so the cursor ends on the last row.
            working.Last();
        }
    } catch (const std::exception& error) {
        // The style branch may have thrown with the hourglass still on.
        SetHourglass(false);
        if (services_.log) services_.log(std::string("Add: ") + error.what());
        services_.ui.error(kOrderTitle, error.what());
    }
    // Reached after success, refusal and error alike; only the early returns above keep the typed
    // text.
    Edit1->clear();
    Edit3->clear();
    if (interactive) EnableButtons(true, true);
}

// Connects the item entry to this window and then lets it handle the list's current record. The
// callbacks capture this window and stay set after the call, so the entry must not use them once
// the window is gone.
void TForm1::SelItemListDataSetFilterRecord(pd::DataSet& list) {
    if (!workbench_) return;
    ItemEntry& entry = workbench_->Entry();
    entry.pump = [this] { services_.ui.pump_events(0); };
    entry.confirm_invalid_code = [this](const std::string& text) {
        return ShowMessageDlg(text, ui::DialogType::Confirmation, 0, ui::buttons::YesNo) ==
               static_cast<int>(ui::ModalResult::Yes);
    };
    // Empty when the vendor box is missing or hidden, or when there is no order table.
    entry.shown_vendor = [this]() -> std::string {
        if (!DBLookupComboBox2 || DBLookupComboBox2->isHidden() || !TablePORDERS) return {};
        return platform::trim(TablePORDERS->FieldByName("VENDOR").AsString());
    };
    // Saves the present order and starts another for the given vendor. False means that no number
    // was proposed or that the number could not be taken.
    entry.start_vendor_order = [this](const std::string& vendor) {
        DMSave1Click();
        OrderLifecycle lifecycle(*workbench_);
        const std::string number = lifecycle.ProposeNumber();
        if (number.empty()) return false;
        // A current store of 0 or less falls back to the workbench's own store: with 0 and a store
        // number of 3, the new order belongs to 3.
        const long store = workbench_->CurrentStore() > 0 ? workbench_->CurrentStore() : workbench_->StoreNumber();
        const auto taken = lifecycle.TakeNumber(number, [&] {
            TablePORDERS->Append();
            try {
                lifecycle.SetNewHeaderDefaults(
                    OrderLifecycle::NewHeader{number, vendor, store, user_, services_.clock.now(), false});
                // Written after the header defaults, so type and vendor hold these values whatever
                // the defaults were.
                TablePORDERS->FieldByName("TYPE").SetAsInteger(1);
                TablePORDERS->FieldByName("VENDOR").SetText(vendor);
                TablePORDERS->Post();
            } catch (...) {
                // Drops the half-filled row so the table does not stay in insert state, then
                // passes the error on to TakeNumber.
                TablePORDERS->Cancel();
                throw;
            }
        });
        return taken == OrderLifecycle::TakeResult::Taken;
    };
    entry.SelItemListDataSetFilterRecord(list, ItemListMark, ImportPOTable);
}

// A vendor is red if it has an alternate currency or if its entry in the vendor list carries
// alt_flag "1". The first entry with the same trimmed name decides, and an entry without vendor
// data counts as not red. A blank name matches no entry.
bool TForm1::VendorDrawnRed(const std::string& vendor) const {
    if (!workbench_) return false;
    const std::string v = platform::trim(vendor);
    if (workbench_->VendorAltCurrency(v)) return true;
    for (const PickEntry& entry : workbench_->VendorList())
        if (platform::trim(entry.text) == v && !v.empty()) {
            const auto* data = std::get_if<VendorEntry>(&entry.object);
            return data && data->alt_flag == "1";
        }
    return false;
}

namespace {
// Draws a cell's text red when the test says so and the cell is not selected.
class RedVendorDelegate : public QStyledItemDelegate {
public:
    // The test runs each time a cell that is not selected is prepared for drawing, so it should be
    // quick.
    RedVendorDelegate(QObject* parent, std::function<bool(const std::string&)> red)
        : QStyledItemDelegate(parent), red_(std::move(red)) {}

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        // The base goes first because it fills in the model's own text colour, which would
        // otherwise replace the red.
        QStyledItemDelegate::initStyleOption(option, index);
        if (!(option->state & QStyle::State_Selected) && red_(index.data().toString().toStdString()))
            option->palette.setColor(QPalette::Text, Qt::red);
    }

private:
    std::function<bool(const std::string&)> red_;
};
} // namespace

// One delegate is made and shared by its users. The window is its parent and deletes it; Qt views
// do not take ownership of a delegate.
QAbstractItemDelegate* TForm1::VendorCellDelegate() {
    if (!vendor_delegate_)
        vendor_delegate_ =
            new RedVendorDelegate(this, [this](const std::string& text) { return VendorDrawnRed(text); });
    return vendor_delegate_;
}

// ---- keys ----

void TForm1::FormKeyDown(int& key, ui::ShiftState shift) {
    if (!workbench_) return;
    // An exact comparison, so Alt together with Shift or Ctrl does not match.
    const bool alt = shift == ui::shift::Alt;
    const bool opening = PageControl3->currentWidget() == Opening;
    const bool viewing = PageControl3->currentWidget() == Viewing;
    QWidget* focus = focusWidget();
    // The controls' own keys first.
    if (focus == DBGrid1 && key == ui::vk::Return && shift == ui::shift::None) {
        DBGrid1KeyDown(key, shift);
        return;
    }
    // The focus may be on a child widget inside the combo box, so its descendants count as well.
    if (DBLookupComboBox2 && focus && (focus == DBLookupComboBox2 || DBLookupComboBox2->isAncestorOf(focus)) &&
        key == ui::vk::Delete) {
        DBLookupComboBox2KeyDown(key, shift);
        return;
    }
    // A key set to 0 is marked as used; keys that match nothing leave unchanged.
    const auto done = [&] { key = 0; };
    // Tested before the pages are told apart, so Alt+C closes from any page.
    if (alt && key == 'C') {
        done();
        MMClose1Click();
        return;
    }
    if (opening && alt) {
        switch (key) {
        case 'A':
            done();
            return ApplyView(OrderView::All);
        case 'S':
            done();
            return ApplyView(OrderView::ActiveStore);
        case 'H':
            done();
            return ApplyView(OrderView::ActiveHeadOffice);
        case 'E':
            done();
            return MMOrderDetails1Click();
        case 'N':
            done();
            return MMNewOrder1Click();
        default:
            return;
        }
    }
    if (!viewing) return;
    if (alt && key == 'R') {
        done();
        workbench_->Rows().OpenItemDetailDialog(0);
        return;
    }
    if (alt && key == 'J') {
        done();
        // The source is created on the first swap and kept in a member, because the grid gets only
        // a raw pointer to it.
        if (!DataSourcePDetStored) {
            DataSourcePDetStored =
                std::make_unique<pd::DataSource>(workbench_->Table(WorkbenchTable::SavedLines));
            DBGrid3->SetDataSource(DataSourcePDetStored.get());
        }
        // isHidden reads the grid's own flag and not whether its parents are on screen, so the two
        // grids always end up opposite.
        const bool stored = DBGrid3->isHidden();
        DBGrid3->setVisible(stored);
        DBGrid2->setVisible(!stored);
        return;
    }
    if (shift == ui::shift::Ctrl && key == 'F') {
        done();
        Edit4->setFocus();
        return;
    }
    if (shift == ui::shift::None && key == ui::vk::Escape) {
        pd::Table* working = workbench_->Table(WorkbenchTable::Working);
        // While a row is being edited, Escape stays unused here and can cancel that edit instead
        // of closing the window.
        if (working && working->Active() && editing(*working)) return;
        done();
        Close();
    }
}

// F5 or Alt+Return searches by code, F6 by description and F7 by vendor code. Plain Return moves
// on to the quantity, where Edit3Enter may fill in the reorder quantity.
void TForm1::Edit1KeyDown(int& key, ui::ShiftState shift) {
    if (key == ui::vk::F5 || (key == ui::vk::Return && shift == ui::shift::Alt)) {
        key = 0;
        Edit1DblClick(Edit1);
    } else if (key == ui::vk::F6) {
        key = 0;
        Edit1DblClick(LabelDescSearch);
    } else if (key == ui::vk::F7) {
        key = 0;
        Edit1DblClick(LabelVendCodeSearch);
    } else if (key == ui::vk::Return && shift == ui::shift::None) {
        key = 0;
        Edit3->setFocus();
    }
}

void TForm1::Edit1KeyPress(char& key) {
    // Return also arrives as a character after Edit1KeyDown has handled it, so it is swallowed
    // here.
    if (key == '\r' || key == '\n') key = 0;
}

void TForm1::DBGrid1KeyDown(int& key, ui::ShiftState shift) {
    // Repeats the test made by FormKeyDown, so a direct call with another key does nothing.
    if (key != ui::vk::Return || shift != ui::shift::None) return;
    key = 0;
    MMOrderDetails1Click();
}

void TForm1::DBLookupComboBox2KeyDown(int& key, ui::ShiftState) {
    if (key != ui::vk::Delete || !TablePORDERS || !TablePORDERS->Active() || TablePORDERS->IsEmpty()) return;
    // The vendor can be removed only while STATUS is 0 or less; above that the key is left
    // unchanged.
    if (TablePORDERS->FieldByName("STATUS").AsInteger() > 0) return;
    key = 0;
    // The table must be in edit state before the field is cleared. The change is not posted here.
    TablePORDERS->Edit();
    TablePORDERS->FieldByName("VENDOR").Clear();
}

} // namespace orderdesk
