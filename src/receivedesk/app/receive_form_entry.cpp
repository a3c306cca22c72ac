// TForm1: line entry by code on the receipt page: the code look-up (item codes, alternate
// numbers, vendor codes), "Add" with its questions and refusals, the code, quantity and
// search boxes, "Del", and the receipt page's menus on the window's menu bar.
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <optional>

#include "platform/data/dataset.h"
#include "platform/data/field.h"
#include "platform/data/table.h"
#include "platform/text/strings.h"
#include "platform/ui/controls.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/ui_service.h"
#include "receivedesk/app/receipt_texts.h"
#include "receivedesk/app/receive_form.h"
#include "receivedesk/app/wait_box.h"
#include "receivedesk/forms/quick_plu_form.h"
#include "receivedesk/forms/quillan_info_form.h"
#include "shared/settings/setup_context.h"
#include "shared/settings/storetag.h"
#include "shared/settings/sys_text.h"
#include "shared/tables/item_fields.h"
#include "shared/tables/orvanta_table.h"
#include "shared/tables/table_classes.h"

namespace receivedesk {

namespace ui = platform::ui;
namespace data = platform::data;

namespace {

// Turns a typed code into a line of the current receipt, or finds the line that already carries
// it. Button5Click frames the work with the menu, clearing the boxes and undoing failed edits,
// while add_line takes the decisions. Both "Add" and the search box resolve codes through
// Validate_TablePWdetCODE. A successful item look-up leaves plu_search_ on the item and its code
// in plu_fields_->KeyValue_0, and the later steps read the item from there, so the order of
// look-ups matters. TableDetail is the grid's table, TableDetailSearch finds rows by receipt and
// code, and TableDetail_org takes the stored lines.
constexpr const char* kSerialPlaceholder = "XXXXXX";
// Tried in this order; the first index that leads to an existing item wins.
constexpr const char* kAlternateIndexes[] = {"PLU_NUM5", "PLU_NUM2", "PLU_NUM3", "PLU_NUM4"};

// The two states in which a table holds an unposted row that Cancel can drop.
bool editing(const data::DataSet& table) {
    return table.State() == data::DataSetState::Edit || table.State() == data::DataSetState::Insert;
}

// "00123" gives "123". A code of zeros alone gives an empty text, which the look-ups refuse.
std::string without_leading_zeros(const std::string& code) {
    const std::size_t first = code.find_first_not_of('0');
    return first == std::string::npos ? std::string() : code.substr(first);
}

// An integer read from a field of any kind: a logical gives 0 or 1, text that is no whole
// number 0.
int integer_of(const data::Field* field) {
    if (!field || field->IsNull()) return 0;
    if (field->DataType() == data::FieldType::Boolean) return field->AsBoolean() ? 1 : 0;
    const std::string text = platform::trim(field->AsString());
    try {
        std::size_t used = 0;
        const long value = std::stol(text, &used);
        // The whole text must be used up. "12" is taken here; for "3.00" stol stops after the 3,
        // and the decimal reading below gives 3. "4x" fails both tests and gives 0, and empty text
        // throws and gives 0 too.
        if (used == text.size()) return static_cast<int>(value);
        // a number field's text may carry decimals
        const double number = std::stod(text, &used);
        return used == text.size() ? static_cast<int>(number) : 0;
    } catch (const std::exception&) {
        return 0;
    }
}

// Runs `done` when it goes out of scope.
template <class F> class OnExit {
public:
    explicit OnExit(F f) : f_(std::move(f)) {}
    // Runs on early returns and when an exception passes through as well.
    ~OnExit() { f_(); }
    // A copy would run the action a second time.
    OnExit(const OnExit&) = delete;
    OnExit& operator=(const OnExit&) = delete;

private:
    F f_;
};

} // namespace

// ---- the menus ----

void TForm1::MergeReceiptMenu() {
    if (ReceiptMenuMerged()) return;
    MainMenu1->addMenu(MenuFile);
    MainMenu1->addMenu(MenuReceipt);
}

void TForm1::UnmergeReceiptMenu() {
    MainMenu1->removeAction(MenuFile->menuAction());
    MainMenu1->removeAction(MenuReceipt->menuAction());
}

// The File menu stands for both, since the two menus are put on and taken off the bar together.
bool TForm1::ReceiptMenuMerged() const {
    return MainMenu1->actions().contains(MenuFile->menuAction());
}

// Without a receipt number nothing is opened. The lines are loaded before the page shows, so it
// does not appear with the rows of another receipt.
bool TForm1::OpenReceiptPage() {
    if (ReceiptNumber().empty()) return false;
    LoadWorkingLines();
    ShowReceiptPage();
    MergeReceiptMenu();
    return true;
}

// The item search, the style entry and the serial-number entry: receive_form_grid.cpp.

// ---- the code look-up ----

bool TForm1::open_item_search() {
    if (!plu_search_) return false;
    // An open table is left as it is, with whatever index and row the last look-up set.
    if (plu_search_->Active()) return true;
    try {
        plu_search_->SetTableName("PLU.DBF");
        plu_search_->SetIndexName("CODE");
        plu_search_->Open();
        return true;
    } catch (const std::exception&) {
        // A table that opened only in part is closed, so the next call tries from the start.
        if (plu_search_->Active()) plu_search_->Close();
        return false;
    }
}

// More than a test: on a hit it puts plu_search_ on the item, and callers then read the item's
// fields from there. An item table that cannot be opened counts as no match.
bool TForm1::item_code_exists(const std::string& code) {
    return !code.empty() && open_item_search() && plu_fields_->CODE_Exists(code);
}

bool TForm1::alternate_exists(const std::string& code) {
    return !code.empty() && open_item_search() && plu_fields_->PLU_NUM_Exists(code);
}

// Returns the code of an existing item, or an empty text when no step finds one. The steps run
// from the closest match to the loosest, so an item really coded "007" is found before "007" is
// tried as "7".
std::string TForm1::Validate_TablePWdetCODE(const std::string& code) {
    if (code.empty()) return {};
    if (item_code_exists(code)) return code;
    // The code as the item table has it, which may differ from the typed text when the hit came
    // through an alternate number.
    const auto found = [&] { return platform::trim(plu_fields_->KeyValue_0); };
    // With the setting to keep leading zeros on, the stripped forms are never tried.
    const bool strip = !settings_.keep_leading_zeros && code[0] == '0';
    const std::string stripped = strip ? without_leading_zeros(code) : std::string();
    // 1. Without leading zeros as an item code.
    if (strip && item_code_exists(stripped)) return found();
    // 2. As an alternate number, 3. without leading zeros, 4. without its last character.
    if (alternate_exists(code)) return found();
    if (strip && alternate_exists(stripped)) return found();
    // "12345" is tried as "1234". The length test keeps a single character from becoming an empty
    // text.
    if (code.size() > 1 && alternate_exists(code.substr(0, code.size() - 1))) return found();
    if (!open_item_search()) return {};
    bo::TTablePlu& items = *plu_search_;
    // 5. The further alternate numbers, each by its own index when the table has it.
    std::vector<std::string> indexes;
    try {
        // If the names cannot be read the list stays empty and the further alternate numbers are
        // skipped.
        indexes = items.IndexNames();
    } catch (const std::exception&) {
    }
    const auto has_index = [&](const char* name) {
        for (const std::string& each : indexes)
            if (platform::same_text(each, name)) return true;
        return false;
    };
    std::string result;
    for (const char* index : kAlternateIndexes) {
        if (!has_index(index)) continue;
        try {
            items.SetIndexName(index);
            if (items.FindKey({data::FieldValue(code)})) {
                // The row found by alternate number supplies the item code, which is then looked
                // up itself. If that fails, the next index is tried.
                const std::string item = LayoutText(items, "CODE");
                if (item_code_exists(item)) {
                    result = found();
                    break;
                }
            }
        } catch (const std::exception&) {
            // a failed step is passed over
        }
    }
    try {
        // The loop leaves the table on the last index it tried, hit or not, so the index is set
        // again in both cases.
        items.SetIndexName("PLU_NUM");
    } catch (const std::exception&) {
    }
    if (!result.empty()) {
        // Setting the index may have moved the table, and callers read the item's fields after
        // this returns.
        item_code_exists(result); // the item table on the item
        return result;
    }
    // 6. The vendor codes, over the whole item table.
    if (!wait_box_) wait_box_ = new ReceiveWaitBox(this);
    std::string vendor_item;
    plu_fields_->do_Loop_Records(
        &items,
        [&](void*, data::DataSet& row, bool&) {
            for (const char* name : {"VENDCODE1", "VENDCODE2", "VENDCODE3"})
                if (LayoutText(row, name) == code) {
                    // Taken before Last(), which moves this same row away from the item. The
                    // comparison uses the code as typed, leading zeros included.
                    vendor_item = LayoutText(row, "CODE");
                    row.Last(); // the walk ends with this item
                    return;
                }
        },
        this, wait_box_);
    // The walk has left the table elsewhere, so the item is looked up again before its code is
    // returned.
    if (!vendor_item.empty() && item_code_exists(vendor_item)) return found();
    return {};
}

// ---- "Add" ----

bool TForm1::style_exists(const std::string& code) {
    if (!TableStyle || !TableStyle->Active() || code.empty()) return false;
    try {
        return TableStyle->FindKey({data::FieldValue(code)});
    } catch (const std::exception&) {
        return false;
    }
}

// Looks in the current receipt through TableDetailSearch, so the grid keeps its row. An error
// counts as no row.
bool TForm1::working_row_exists(const std::string& code) {
    if (!TableDetailSearch || !TableDetailSearch->Active()) return false;
    try {
        return TableDetailSearch->FindKey({data::FieldValue(ReceiptNumber()), data::FieldValue(code)});
    } catch (const std::exception&) {
        return false;
    }
}

// Moves the grid's table to the line for the code. When there is none, the walk has left the table
// at its end.
bool TForm1::locate_grid_row(const std::string& code) {
    if (!TableDetail || !TableDetail->Active() || code.empty()) return false;
    const std::string idnum = ReceiptNumber();
    // The row of the grid's key with empty style and serial parts; else the row that carries
    // the code as its style (a style row, a serial-numbered item's row). The working table
    // holds one receipt's lines: a walk finds them both.
    std::optional<data::Bookmark> grouped;
    try {
        for (TableDetail->First(); !TableDetail->Eof(); TableDetail->Next()) {
            if (LayoutText(*TableDetail, "IDNUM") != idnum || LayoutText(*TableDetail, "CODE") != code) continue;
            const std::string style = LayoutText(*TableDetail, "STYLE_");
            if (style.empty() && LayoutText(*TableDetail, "ESN").empty()) return true;
            // Just the first such row is remembered, and the walk goes on. If a later row has the
            // code with empty style and serial number, that row wins.
            if (style == code && !grouped) grouped = TableDetail->GetBookmark();
        }
        if (!grouped) return false;
        TableDetail->GotoBookmark(*grouped);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// Reads the row plu_search_ stands on, so the item must have been looked up just before. Kinds 1
// to 4 are serial-numbered, kind 5 depends on the store, and any other value, including an empty
// or missing field, means no.
bool TForm1::serial_numbered_item() {
    if (!settings_.serialized_inventory) return false;
    const int kind = integer_of(FindLayoutField(*plu_search_, "SERIAL_"));
    if (kind >= 1 && kind <= 4) return true;
    if (kind != 5) return false;
    const shared::TStoreTag store(services_.setup.DataDir, "STORETAG.DAT");
    return store.readGC_host() == 4;
}

// Status 0 is active. A missing field, an empty one or text that is no number also gives 0 and so
// counts as active; a logical true gives 1 and counts as inactive.
bool TForm1::item_active() {
    return integer_of(FindLayoutField(*plu_search_, "STATUS")) == 0;
}

// Takes the first row with the code, whatever its style or serial number, unlike locate_grid_row.
// Without a match the grid is left at its end.
void TForm1::move_grid_to(const std::string& code) {
    if (!TableDetail || !TableDetail->Active()) return;
    if (LayoutText(*TableDetail, "CODE") == code) return;
    for (TableDetail->First(); !TableDetail->Eof(); TableDetail->Next())
        if (LayoutText(*TableDetail, "CODE") == code) return;
}

void TForm1::focus_quantity_column() {
    const auto& columns = DBGrid2->Columns();
    for (std::size_t i = 0; i < columns.size(); ++i)
        if (platform::same_text(columns[i].field_name, "UNP_RCPT")) {
            DBGrid2->setFocus();
            // With no active row the first one is taken, since a negative row would select no
            // cell.
            DBGrid2->setCurrentCell(std::max(DBGrid2->ActiveRow(), 0), static_cast<int>(i));
            return;
        }
    DBGrid2->setFocus();
}

void TForm1::Button5Click() {
    // 1. The code box focused, the grid at its end, the menu off the bar until the end.
    EditCode->setFocus();
    if (TableDetail && TableDetail->Active()) TableDetail->Last();
    // Remembered before the menus are taken off, because afterwards the bar no longer tells.
    const bool merged = ReceiptMenuMerged();
    UnmergeReceiptMenu();
    // Puts the menus back on each way out, including the return for a blank code box. They also
    // come back if they were off before but the receipt page is now showing.
    OnExit reattach([this, merged] {
        if (merged || ReceiptPageShown()) MergeReceiptMenu();
    });
    const std::string typed = platform::trim(EditCode->Text());
    bool keep_boxes = false;
    // 2. A blank code box: the item search.
    if (typed.empty()) {
        OpenItemSearch();
        return;
    }
    try {
        // add_line sets keep_boxes when it refuses in a way the user may want to correct or
        // repeat; otherwise both boxes are emptied for the next code.
        add_line(typed, keep_boxes);
        DBGrid2->RefreshRows();
    } catch (const std::exception& error) {
        // Nothing half-added stays.
        if (TableDetail_org && TableDetail_org->Active() && editing(*TableDetail_org))
            TableDetail_org->Cancel();
        if (TableDetail && TableDetail->Active() && editing(*TableDetail)) TableDetail->Cancel();
        WriteLog(std::string("except: ") + error.what());
        services_.ui.information(kReceiveTitle, error.what());
    }
    if (!keep_boxes) {
        EditCode->clear();
        EditQty->clear();
    }
}

// Goes from look-up to posted line. Each refusal returns early, and an exception goes to
// Button5Click, which cancels open edits and shows the message.
void TForm1::add_line(const std::string& typed, bool& keep_boxes) {
    if (!TableDetail_org || !TableDetail_org->Active()) throw platform::Error("RECDET.DBF is not open");
    const std::string idnum = ReceiptNumber();
    const auto invalid = [&] {
        services_.ui.beep();
        services_.ui.error(kReceiveTitle, Translate("Invalid Code"));
    };
    // A code longer than a line holds would be cut to another code.
    if (data::Field* code_field = FindLayoutField(*TableDetail_org, "CODE");
        code_field && code_field->Size() > 0 && static_cast<int>(typed.size()) > code_field->Size()) {
        invalid();
        return;
    }
    // 3. The look-up; a code that is neither an item nor a style may become a new item.
    std::string line_code = Validate_TablePWdetCODE(typed);
    bool is_item = !line_code.empty();
    // Styles are looked at only when no item matches, so an item wins over a style of the same
    // code.
    const bool style = !is_item && style_exists(typed);
    if (!is_item && !style) {
        const std::string question = Translate("Item does not exist in PLU file") + "!\r" +
                                     Translate("Do you wish to create a new item") + "?";
        // Set before the question on purpose: answering No still adds a line with the typed code,
        // just without an item behind it. A Yes that does not end in an existing item clears it
        // again, and the code is refused as invalid below.
        line_code = typed;
        if (AskWithDefaultButton(question, ui::DialogType::Warning, ui::buttons::YesNo,
                                 ui::ModalResult::No) == ui::ModalResult::Yes) {
            QuickPluContext context{services_.setup, services_.clock, services_.ui};
            // The item must really be in the table after the dialog; the dialog's own answer is
            // not enough.
            if (receivedesk::ShowQuickPluEdit(context, this, typed) && item_code_exists(typed)) {
                is_item = true;
                line_code = platform::trim(plu_fields_->KeyValue_0);
            } else {
                line_code.clear();
            }
        }
    }
    // 4. No line code: a style, or nothing.
    if (line_code.empty()) {
        if (!style) {
            invalid();
            return;
        }
        // A style gets one row per receipt. If it is there already, the grid goes to it and the
        // matrix opens on it instead of a second row being added.
        if (working_row_exists(typed)) {
            if (!locate_grid_row(typed)) {
                services_.ui.error(kReceiveTitle, Translate("Code Exists"));
                keep_boxes = true;
                return;
            }
        } else {
            // A pending edit in the grid is settled before another table object adds a row.
            TableDetail->CheckBrowseMode();
            bo::TOrvantaTable& row = *TableDetailSearch;
            row.Append();
            row.FieldByName("IDNUM").SetAsString(idnum);
            row.FieldByName("CODE").SetAsString(typed);
            // Style equal to code marks the row as a style row; locate_grid_row finds it by this.
            if (data::Field* f = FindLayoutField(row, "STYLE_")) f->SetAsString(typed);
            for (const char* name : {"XFER_QTY", "UNP_RCPT", "RECEIVED"})
                if (data::Field* f = FindLayoutField(row, name)) f->SetAsFloat(0);
            // Looked up again so that TableStyle stands on this style when the line is filled from
            // it.
            if (style_exists(typed)) FillLineFromStyle(row, *TableStyle);
            row.Post();
            // The row was posted through TableDetailSearch, so the grid's table must be reread
            // before it can be moved there.
            TableDetail->Refresh();
            locate_grid_row(typed);
        }
        OpenStyleMatrix(1);
        return;
    }
    // 5. A line for the code.
    // 5.1 The Quillan edition's accounting information of the item.
    if (is_item && IsQuillanEdition()) {
        std::vector<std::string> missing;
        if (!CheckQuillanItemInfo(line_code, missing)) {
            TFormQuillanMissingInfoEntry dialog(services_.setup, services_.clock, services_.ui, this,
                                                [this](std::string_view text) { return Translate(text); });
            dialog.Code = line_code;
            // Unless the dialog ends with OK no line is added, and the typed code and quantity
            // stay in the boxes.
            if (dialog.Execute() != ui::ModalResult::OK) {
                keep_boxes = true;
                return;
            }
            item_code_exists(line_code); // the item as it is now
        }
    }
    // 5.2 Any pending grid edit posted.
    TableDetail->CheckBrowseMode();
    // 5.3 An existing line takes the quantity.
    bo::TOrvantaTable& stored = *TableDetail_org;
    bool accumulating = false;
    // find_stored_line comes last because it puts TableDetail_org on the line that Edit then
    // opens. With accumulating off, or no such row, a new line is added.
    if (options_.accumulate_details && working_row_exists(line_code) && find_stored_line(idnum, line_code)) {
        stored.Edit();
        accumulating = true;
    }
    // True when the item last looked up is the one for this line. False for a code without an
    // item, which then skips the style, activity and serial-number steps and gets no item values.
    const bool items_own = is_item && platform::trim(plu_fields_->KeyValue_0) == line_code;
    // 5.4 An item of a style already entered as a style row.
    if (items_own) {
        const std::string item_style = LayoutText(*plu_search_, "STYLE_");
        // The style row already covers the item, so adding it by itself would enter it twice. The
        // grid is moved to that row.
        if (!item_style.empty() && working_row_exists(item_style)) {
            // The stored line was opened for editing above and must be released before leaving.
            if (accumulating) stored.Cancel();
            locate_grid_row(item_style);
            services_.ui.beep();
            services_.ui.error(kReceiveTitle, Translate("Code Exists"));
            keep_boxes = true;
            return;
        }
        // 5.5 An inactive item.
        if (!item_active() &&
            AskWithDefaultButton(Translate("InActive Item"), ui::DialogType::Warning,
                                 ui::Buttons{ui::ModalResult::Abort, ui::ModalResult::Ignore},
                                 ui::ModalResult::Abort) != ui::ModalResult::Ignore) {
            if (accumulating) stored.Cancel();
            keep_boxes = true;
            return;
        }
    }
    // 5.6 and 5.7 The line and its item's values.
    if (!accumulating) stored.Append();
    stored.FieldByName("IDNUM").SetAsString(idnum);
    stored.FieldByName("CODE").SetAsString(line_code);
    // A line that takes more quantity keeps its own cost, description and discount; the item's
    // values go to new lines alone.
    if (items_own && !accumulating) {
        // A field missing on either side is skipped, so tables with differing layouts still work.
        // An empty source empties the target instead of writing 0, text is trimmed, and other
        // kinds are copied as numbers.
        const auto copy = [&](const char* to, const char* from) {
            data::Field* target = FindLayoutField(stored, to);
            data::Field* source = FindLayoutField(*plu_search_, from);
            if (!target || !source) return;
            if (source->IsNull())
                target->Clear();
            else if (target->DataType() == data::FieldType::String)
                target->SetAsString(platform::trim(source->AsString()));
            else
                target->SetAsFloat(source->AsFloat());
        };
        copy("UNIT_COST", "COST");
        copy("DESC2", "DESC2");
        copy("DISC_PERC", "disc_perc");
        copy("ACTUALCOST", "ACTUALCOST");
        copy("STYLE_", "STYLE_");
    }
    // 5.8 The quantity box.
    const double quantity = shared::StrToFloatDef(EditQty->Text(), 0);
    data::Field& unp = stored.FieldByName("UNP_RCPT");
    if (accumulating) {
        // 5.9 The quantity added to the line, the working lines read again.
        unp.SetAsFloat(unp.AsFloat() + quantity);
        stored.Post();
        LoadWorkingLines();
        move_grid_to(line_code);
        return;
    }
    // 5.10 A new line; a serial-numbered item's waits for its serial numbers.
    unp.SetAsFloat(quantity);
    // Settled before the post, while plu_search_ still stands on the item.
    const bool serial = items_own && serial_numbered_item();
    if (serial) {
        // Replaces the style copied from the item. With style equal to code, locate_grid_row can
        // find the row even though its serial number is filled.
        if (data::Field* f = FindLayoutField(stored, "STYLE_")) f->SetAsString(line_code);
        if (data::Field* f = FindLayoutField(stored, "ESN")) f->SetAsString(kSerialPlaceholder);
        // The typed quantity is taken out of the line again; it reaches the serial-number entry
        // through serial_control_qty_.
        unp.Clear();
    }
    stored.Post();
    move_grid_to(line_code);
    if (serial) {
        const std::string qty_text = platform::trim(EditQty->Text());
        serial_control_qty_ = 0;
        // Digits alone and at most nine of them: 999999999 still fits an int, so stoi cannot fail.
        // "12.5", "-3" or an empty box leaves 0.
        if (!qty_text.empty() && qty_text.find_first_not_of("0123456789") == std::string::npos &&
            qty_text.size() < 10)
            serial_control_qty_ = std::stoi(qty_text);
        EnterSerialNumbers(line_code);
    }
}

// ---- the boxes and "Del" ----

void TForm1::Edit1KeyPress(char& key) {
    if (key != '\r') return;
    EditQty->setFocus();
    // A key of 0 counts as handled, so Enter does nothing further after moving the focus to the
    // quantity box.
    key = 0;
}

void TForm1::Edit3KeyPress(char& key) {
    if (key != '\r') return;
    Button5->setFocus();
    key = 0;
}

void TForm1::Edit4KeyPress(char& key) {
    if (key != '\r') return;
    key = 0;
    const std::string text = platform::trim(EditSearch->Text());
    // The text is first taken as a code in the grid, which avoids the item table. Otherwise it is
    // resolved like a code for "Add", so an alternate number also leads to its item's line. An
    // empty text just beeps.
    bool found = !text.empty() && locate_grid_row(text);
    if (!found && !text.empty()) {
        const std::string code = Validate_TablePWdetCODE(text);
        found = !code.empty() && locate_grid_row(code);
    }
    if (found)
        focus_quantity_column();
    else
        services_.ui.beep();
}

void TForm1::Button8Click() {
    // isVisibleTo asks whether the button itself is hidden within the form, so a hidden button
    // refuses the command while a form not yet shown does not.
    if (!Button8->isVisibleTo(this) || !TableDetail || !TableDetail->Active() || TableDetail->IsEmpty())
        return;
    try {
        const std::string code = LayoutText(*TableDetail, "CODE");
        const std::string text = Translate("Delete Item") + " #: " + code + "?";
        if (AskWithDefaultButton(text, ui::DialogType::Confirmation, ui::buttons::OKCancel,
                                 ui::ModalResult::OK) == ui::ModalResult::OK) {
            TableDetail->Delete();
            DBGrid2->RefreshRows();
        }
    } catch (const std::exception&) {
        // a row that cannot be deleted stays
    }
}

// Asks with the given button focused, so Enter picks it. Callers compare with the one answer that
// lets them go on and treat any other as a refusal.
ui::ModalResult TForm1::AskWithDefaultButton(const std::string& text, ui::DialogType type,
                                             ui::Buttons buttons, ui::ModalResult focused) {
    ui::MessageBoxRequest request;
    request.type = type;
    request.caption = Translate(kReceiveTitle);
    request.text = text;
    request.buttons = buttons;
    request.default_button = focused;
    // Escape means Cancel if the box has it, else No, else the focused button. The Abort and
    // Ignore box has neither, so Escape there gives Abort.
    request.escape_button = buttons.has(ui::ModalResult::Cancel) ? ui::ModalResult::Cancel
                            : buttons.has(ui::ModalResult::No)   ? ui::ModalResult::No
                                                                 : focused;
    try {
        return services_.ui.show_box(request);
    } catch (const std::exception&) {
        // A box that cannot be shown counts as Cancel: nothing is deleted, an inactive item is not
        // added, and the question about a new item is taken as No.
        return ui::ModalResult::Cancel;
    }
}

} // namespace receivedesk
