// The product inquiry dialog over the main form's item files.
#include "register/customers/product_inquiry.h"

#include <QColor>
#include <QHeaderView>
#include <QLabel>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <utility>

#include "platform/core/error.h"
#include "platform/text/cp1252.h"
#include "platform/text/strings.h"
#include "platform/ui/controls.h"
#include "register/core/dialog_look.h"
#include "register/core/keyboard_record.h"
#include "register/core/language_block.h"
#include "register/core/layout_widgets.h"
#include "register/core/register_context.h"
#include "register/core/register_options.h"
#include "register/core/table_fields.h"
#include "register/customers/customer_check.h"
#include "register/customers/customer_host.h"
#include "register/customers/item_label.h"
#include "register/data/record_view.h"
#include "register/data/rounding.h"
#include "register/data/settings_files.h"
#include "register/signin/jinput.h"
#include "shared/settings/storetag_layout.h"
#include "shared/settings/termtag_layout.h"

namespace reg {

namespace {

namespace ui = platform::ui;

// Shows one item as a read-only card with a grid of its stock per store, reading straight from the
// record buffers that the register context shares with the main form. Execute binds the files,
// finds or shows the first item and then runs the dialog. After a move to another item,
// ShowMovedItem refills the stock column first and the card second. The card's texts are worked
// out by FieldText when they are asked for, and for a weighed item that may read the scale; the
// weight is then kept until the next move.
constexpr int kFormWidth = 760;
constexpr int kFormHeight = 460;
constexpr int kEditLeftEdge = 4;

// The card's edits: design name, item field, row, value column (in W; 0 the left edge) and
// width in W (0: the field's display width).
struct EditPlace {
    const char* name;
    const char* field;
    int row;
    int column;
    int width;
};
// The design name is the key FindEdit looks up, and the field is the name FieldText switches on,
// which need not be a field of the record: AVAILABLE is computed and A_PRICE is read from
// "A-PRICE". With W at 8 pixels, column 15 and width 16 give an edit at x 120 that is 128 wide.
constexpr EditPlace kEditPlaces[] = {
    {"wscr_pos_2_2", "CODE", 1, 15, 16},      {"wscr_pos_3_2", "DESC", 2, 0, 33},
    {"wscr_pos_4_2", "COMMENTS", 3, 0, 40},   {"wscr_pos_5_2", "PLU_NUM", 4, 15, 16},
    {"wscr_pos_6_2", "DEPT", 5, 15, 23},      {"wscr_pos_7_2", "COST", 6, 15, 23},
    {"wscr_pos_0_30", "TYPE", 0, 51, 20},     {"wscr_pos_1_30", "PRICE", 1, 51, 0},
    {"wscr_pos_2_30", "A_PRICE", 2, 51, 0},   {"wscr_pos_3_30", "B_PRICE", 3, 51, 0},
    {"wscr_pos_4_30", "C_PRICE", 4, 51, 0},   {"wscr_pos_0_60", "OH_QTY", 0, 81, 5},
    {"wscr_pos_1_60", "ALLOC_QTY", 1, 81, 0}, {"wscr_pos_2_60", "AVAILABLE", 2, 81, 0},
    {"wscr_pos_3_60", "VENDOR", 3, 81, 30},   {"wscr_pos_4_60", "VENDOR_2", 4, 81, 30},
    {"wscr_pos_5_60", "VENDOR_3", 5, 81, 30},
};
// Display width of the price and quantity fields that take it from the field.
constexpr int kNumberDisplayWidth = 10;

std::string fmt2(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

// Drops trailing zeros, so a quantity of 3 shows as "3" and 2.50 as "2.5".
std::string fmt_g(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

QString qt_text(const std::string& utf8) {
    return QString::fromStdString(utf8);
}

} // namespace

TJ_invInqForm::TJ_invInqForm(RegisterContext& context, QWidget* owner)
    : ItemCardForm(context, owner, "J_invInqForm", kProductInquiryLatches) {
    for (const EditPlace& place : kEditPlaces) {
        InquiryEdit e{place.name, place.field, place.row, place.column, place.width};
        e.edit = new ui::Edit(Panel2, place.name);
        e.edit->setReadOnly(true);
        e.edit->setFrame(false);
        // The card's boxes refuse the focus, so clicking one does not take the keyboard away from
        // the code box.
        e.edit->setFocusPolicy(Qt::NoFocus);
        e.label = new QLabel(Panel2);
        e.label->setObjectName(QString("Label") + place.name);
        e.label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // The entry is copied into the list, so both widget pointers have to be set by now. The
        // widgets themselves belong to Panel2.
        Edits.push_back(e);
    }
    bbtnReceiptLabel = new ui::Button(Panel2, "bbtnReceiptLabel", "Label");
    bbtnReceiptLabel->setFocusPolicy(Qt::NoFocus);
    StringGrid1 = new ui::StringGrid(this, "StringGrid1");
    StringGrid1->SetSize(3, 1);
    StringGrid1->SetFixed(2, 0);
    StringGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    MakeButtonPanel([this] { bbtnQuickEdit = new ui::Button(Panel1, "bbtnQuickEdit", "Quick Edit"); });
    resize(kFormWidth, kFormHeight);

    WireClick(bbtnReceiptLabel, [this] { bbtnReceiptLabelClick(); });
    WireClick(bbtnQuickEdit, [this] { bbtnQuickEditClick(); });
    // Gives the widgets a first layout; ArrangeScreen repeats it once the main form's font is
    // known.
    lay_out();
}

// Answers null for an unknown name, which the callers test for. The pointer goes into the vector
// and holds as long as no entry is added; the constructor is where entries are added.
InquiryEdit* TJ_invInqForm::FindEdit(std::string_view name) {
    for (InquiryEdit& e : Edits)
        if (name == e.name) return &e;
    return nullptr;
}

// ---- Layout ----

void TJ_invInqForm::ArrangeScreen(const FontSpec& font) {
    // Colour and font are put in place before lay_out, so the positions are worked out with the
    // new font already set.
    SetColor(QColorFromValue(context_.form().FormColor()));
    setFont(WidgetFont(font, this->font()));
    lay_out();
}

void TJ_invInqForm::lay_out() {
    const auto [w, h, top] = PlaceCodeRow();
    auto row_top = [&](int row) { return top + row * h; };

    for (InquiryEdit& e : Edits) {
        const int x = e.column == 0 ? kEditLeftEdge : e.column * w;
        const int chars = e.width_chars > 0 ? e.width_chars : kNumberDisplayWidth;
        e.edit->setGeometry(x, row_top(e.row), chars * w, h);
        if (e.column == 0) {
            // The description and comments start at the left edge and leave no room for a caption,
            // so their labels get no width. BindEdits sets no text for them either.
            e.label->setGeometry(0, row_top(e.row), 0, h);
        } else {
            // The label ends 5 pixels before its edit and is cut to the room there is. With w at
            // 8, column 51 starts at 408 and has a label of 120 from 283; column 15 starts at 120
            // and has one of 115 from 0.
            const int label_width = std::min(15 * w, x - 5);
            e.label->setGeometry(x - 5 - label_width, row_top(e.row), label_width, h);
        }
    }
    bbtnReceiptLabel->setGeometry(Edit1->x() + Edit1->width() + 8, row_top(0), 8 * w, h);
    // Row 6, the cost, is the lowest row of the card. The panel is sized before the grid below,
    // which takes its top and height from it.
    Panel2->setGeometry(0, 0, width(), row_top(6) + h + 2);

    const int panel1_top = height() - FooterHeight();
    StringGrid1->setGeometry(0, Panel2->height(), width(), std::max(40, panel1_top - Panel2->height()));
    StringGrid1->verticalHeader()->setDefaultSectionSize(h);
    StringGrid1->setColumnWidth(0, 3 * w);
    StringGrid1->setColumnWidth(1, 20 * w);
    StringGrid1->setColumnWidth(2, 6 * w);
    PlaceFooter();
    // The two buttons stand either side of the middle: at width 760 Quick Edit covers 270 to 370
    // and this one 390 to 490.
    BitBtn2->setGeometry(width() / 2 + 10, 8, 100, 25);
    bbtnQuickEdit->setGeometry(width() / 2 - 110, 8, 100, 25);
}

// ---- The item record ----

double TJ_invInqForm::item_number(std::string_view field) const {
    RecordHandle& items = context_.Handles.items;
    RecordView view = context_.layer().view(items.handle, items.buffer);
    // A field the item file lacks counts as 0, so callers can ask for optional fields without a
    // test of their own; a missing "A-PRICE" shows as "0.00".
    if (!view.has_field(field)) return 0.0;
    return view.number(field);
}

// ---- Binding ----

void TJ_invInqForm::BindFiles() {
    BpLayer& layer = context_.layer();
    // Settled before BindEdits runs, which shows or hides the comments box by it.
    HasComments = item_has("COMMENTS");

    // The store grid from the store file in its current order.
    StringGrid1->SetSize(3, 1);
    // The one row left by SetSize is blanked because it stays when there are no stores; a blank
    // store number makes the stock column skip it.
    for (int c = 0; c < 3; ++c)
        StringGrid1->SetCells(c, 0, "");
    // No grid row has this number, so without a match for the register's own store each row is
    // looked up in the per-store file.
    OwnStoreRow = -1;
    try {
        RecordHandle& stores = context_.Handles.stores;
        if (stores.handle >= 0) {
            RegisterSettings& settings = context_.settings();
            const std::int64_t own = settings.number(
                settings.store_block(), shared::storetag_field(shared::StoreTagField::store_num));
            RecordView view = layer.view(stores.handle, stores.buffer);
            int row = 0;
            // A result of 1 means a record was read. The walk ends on another result, or when the
            // status after a step is at end, and the record of that last step is then not added.
            for (int r = layer.bp_first(stores.handle, stores.buffer); r == 1;) {
                const auto number = static_cast<std::int64_t>(view.number("STORE#"));
                if (number != 0) {
                    // The first store takes the row that is already there and later ones add a
                    // row. Store number 0 is passed over without using one: numbers 1, 0 and 4
                    // fill row 0 with 1 and row 1 with 4.
                    if (row > 0) StringGrid1->SetSize(3, row + 1);
                    StringGrid1->SetCells(0, row, std::to_string(number));
                    StringGrid1->SetCells(1, row, trimmed_right(view.text("NAME")));
                    StringGrid1->SetCells(2, row, "");
                    if (number == own) OwnStoreRow = row;
                    ++row;
                }
                r = layer.bp_next(stores.handle, stores.buffer);
                if (layer.bp_last_status() == kBpAtEnd) break;
            }
            if (OwnStoreRow >= 0) StringGrid1->Select(2, OwnStoreRow);
        }
    } catch (const platform::FatalExitRequested&) {
        throw;
    } catch (const std::exception&) {
        // The grid keeps what was filled.
    }

    BindEdits();
    first_in_code_order();
    // A weight from an earlier run must not be shown for the item this run opens with.
    WeightRead = false;
}

void TJ_invInqForm::BindEdits() {
    using namespace item_form_text;
    auto caption = [](const std::string& text) { return qt_text(add_colon(text)); };
    const std::pair<const char*, std::string> labels[] = {
        {"wscr_pos_2_2", ItemFormText(CodeLabel)},
        {"wscr_pos_5_2", ItemFormText(PluNumLabel)},
        {"wscr_pos_6_2", ItemFormText(DeptLabel)},
        {"wscr_pos_7_2", ItemFormText(CostLabel)},
        {"wscr_pos_0_30", ItemFormText(TypeLabel)},
        {"wscr_pos_1_30", ItemFormText(PriceLabel)},
        {"wscr_pos_2_30", "Price-A"},
        {"wscr_pos_3_30", "Price-B"},
        {"wscr_pos_4_30", "Price-C"},
        {"wscr_pos_0_60", ItemFormText(OnHandLabel)},
        {"wscr_pos_1_60", "Allocated"},
        {"wscr_pos_2_60", "Available"},
        {"wscr_pos_3_60", "Vendor 1"},
        {"wscr_pos_4_60", "Vendor 2"},
        {"wscr_pos_5_60", "Vendor 3"},
    };
    for (const auto& [name, text] : labels)
        if (InquiryEdit* e = FindEdit(name)) e->label->setText(caption(text));
    for (InquiryEdit& e : Edits)
        if (std::string_view(e.field) == "DESC" || std::string_view(e.field) == "COMMENTS")
            e.edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    // The cost shows unless the register's cost setting is "0".
    ShowCost = RegisterOptionReader(context_.data()).Text("PLUSEARCH", "SHOW_COST", "") != "0";
    // This hides the widgets and no more; ShowItem goes on filling the cost box while it is
    // hidden.
    if (InquiryEdit* cost = FindEdit("wscr_pos_7_2")) {
        cost->edit->setVisible(ShowCost);
        cost->label->setVisible(ShowCost);
    }
    if (InquiryEdit* comments = FindEdit("wscr_pos_4_2")) comments->edit->setVisible(HasComments);
}

// ---- Running ----

int TJ_invInqForm::Execute(std::string_view code) {
    // The store rows have to exist before an item is shown, because the stock column is filled row
    // by row.
    BindFiles();
    const KeyboardRecord& keyboard = context_.KeyboardLayout;
    OpenCodeBox(code,
                {keyboard.FunctionKey(kEnquiryFunction), keyboard.FunctionKey(kSearchProductCodeFunction),
                 keyboard.FunctionKey(kSearchDescriptionFunction), kInquiryScanExitKey});

    // The edit holds UTF-8 while the look-up is given cp1252, so the text is converted first. With
    // an empty box the record already in the item buffer is shown.
    if (!Edit1->Text().empty()) {
        std::string wanted = platform::utf8_to_cp1252(Edit1->Text());
        FindItem(wanted);
    } else {
        ShowMovedItem();
    }
    ShowCodeBoxModal();
    return 0;
}

// ---- Keys ----

void TJ_invInqForm::TakeScannedCode(std::string code, int tag) {
    seek_cascade(code);
    // Runs after the seek, so that the code passed along is that of the record now current.
    reselect_tag(tag, CurrentCode());
    CodeBuffer = code;
    Edit1->SetText(platform::cp1252_to_utf8(code));
    ShowMovedItem();
    // The Enter that ends the prompt field's input.
    char enter = '\r';
    // The item is already on the card when the Enter goes out. Without a prompt field nothing is
    // sent.
    if (T_atget_field* field = PromptField()) field->EditKeyPress(enter);
}

// ---- Buttons ----

void TJ_invInqForm::bbtnReceiptLabelClick() {
    // Prints the item of the current record, which need not be what stands typed in the code box.
    PrintItemLabel(context_, CurrentCode());
}

void TJ_invInqForm::bbtnQuickEditClick() {
    if (Edit1->Text().empty()) return;
    customer_host(context_).QuickEditItem(CurrentCode());
    // The item is looked up again by the box's text after the edit, so the card is filled from the
    // record as it now stands and not from the values shown before.
    std::string code = platform::utf8_to_cp1252(Edit1->Text());
    FindItem(code);
    Edit1->setFocus(Qt::OtherFocusReason);
}

// ---- The shown item ----

void TJ_invInqForm::ShowMovedItem() {
    // This order matters: the scroll step forgets the old weight, and ShowItem may then read a new
    // one. The other way round, a weighed item would be shown with the previous item's weight.
    BP_DataSetPLUAfterScroll();
    ShowItem();
}

void TJ_invInqForm::ShowItem() {
    for (InquiryEdit& e : Edits)
        e.edit->SetText(FieldText(e.field));
}

// Fills the stock column for the current item. The own store's figure comes from the item record
// and the others from the per-store file; a quantity of zero and a store without a record both
// leave the cell blank.
void TJ_invInqForm::BP_DataSetPLUAfterScroll() {
    BpLayer& layer = context_.layer();
    try {
        const std::string code = CurrentCode();
        const double own_quantity = item_number("OH_QTY");
        RecordHandle& per_store = context_.Handles.itemsByStore;
        for (int row = 0; row < StringGrid1->rowCount(); ++row) {
            StringGrid1->SetCells(2, row, "");
            if (row == OwnStoreRow) {
                if (own_quantity != 0) StringGrid1->SetCells(2, row, fmt_g(own_quantity));
                continue;
            }
            const std::string store = StringGrid1->Cells(0, row);
            if (store.empty() || per_store.handle < 0) continue;
            RecordView view = layer.view(per_store.handle, per_store.buffer);
            layer.bp_select_tag(per_store.handle, "CODE");
            // The buffer is cleared before the two key fields are set, so nothing of the previous
            // store's record is left in it for the seek. For code 123 and store 4 the seek runs
            // with CODE 123 and STORE# 4.
            layer.bp_clear_record(per_store.handle, per_store.buffer);
            view.set_text("CODE", code);
            view.set_number("STORE#", std::stod(store));
            if (layer.bp_seek(per_store.handle, per_store.buffer) == 1) {
                const double quantity = view.number("OH_QTY");
                if (quantity != 0) StringGrid1->SetCells(2, row, fmt_g(quantity));
            }
        }
    } catch (const platform::FatalExitRequested&) {
        throw;
    } catch (const std::exception&) {
        // The rest of the column stays empty.
    }
    // Done after a failure too: the weight belonged to the previous item, and the next weighed
    // item has to be put on the scale anew.
    WeightRead = false;
}

// Maps a card field to its text. Names not treated here fall through to the record's field of the
// same name, so a card field that is computed or spelled differently in the record needs its own
// line.
std::string TJ_invInqForm::FieldText(std::string_view field) {
    if (field == "TYPE") return BP_DataSetPLUTYPEGetText();
    if (field == "PRICE") return BP_DataSetPLUPRICEGetText();
    if (field == "AVAILABLE") return BP_DataSetPLUAVAILABLEGetText();
    if (field == "DEPT") return BP_DataSetPLUDEPTGetText();
    // The card's names have an underscore where the record's have a hyphen, so the record's name
    // is passed along.
    if (field == "A_PRICE") return BP_DataSetPLUA_PRICEGetText("A-PRICE");
    if (field == "B_PRICE") return BP_DataSetPLUA_PRICEGetText("B-PRICE");
    if (field == "C_PRICE") return BP_DataSetPLUA_PRICEGetText("C-PRICE");
    if (field == "COST") return BP_DataSetPLUA_PRICEGetText("COST");
    if (field == "VENDOR") return BP_DataSetVENDOR_1GetText();
    if (field == "VENDOR_2") return BP_DataSetVENDOR_2GetText();
    if (field == "VENDOR_3") return BP_DataSetVENDOR_3GetText();
    if (field == "OH_QTY" || field == "ALLOC_QTY") return fmt_g(item_number(field));
    if (field == "COMMENTS") return HasComments ? item_text("COMMENTS") : std::string();
    return item_text(field);
}

std::string TJ_invInqForm::BP_DataSetPLUTYPEGetText() {
    const int type = static_cast<int>(item_number("TYPE"));
    // Checked before the type is used as an index into TypeNames.
    if (type < 0 || type > 6) return {};
    const std::string name = ItemFormText(item_form_text::TypeNames[type]);
    if (type != 6) return name;
    ReadScaleOnce();
    if (!WeightRead) return name;
    const std::size_t blank = name.find(' ');
    // Keeps the name's first word with its blank and puts the weight in place of the rest: a name
    // "Scale item" at 1.25 would become "Scale (1.250" plus the unit and ")". A name without a
    // blank leaves just the bracketed weight.
    const std::string word = blank == std::string::npos ? std::string() : name.substr(0, blank + 1);
    RegisterSettings& settings = context_.settings();
    const bool pounds = settings.number(std::as_const(settings).terminal_block(),
                                        shared::termtag_field(shared::TermTagField::scale_uom)) == 1;
    const std::string unit = platform::cp1252_to_utf8(context_.LanguageTexts.TextAt(
        pounds ? inquiry_text::WeightUnitPounds : inquiry_text::WeightUnitOther));
    char weight[64];
    std::snprintf(weight, sizeof weight, "%.3f", InquiryWeight);
    return word + "(" + weight + unit + ")";
}

std::string TJ_invInqForm::BP_DataSetPLUPRICEGetText() {
    const double price = item_number("PRICE");
    const std::string word =
        platform::cp1252_to_utf8(context_.LanguageTexts.TextAt(inquiry_text::MixMatchWord));
    // Quantity 3, base 5 and unit 1.99 with the word "for" would give "3 for 5.00 (1.99)". The
    // quantity loses its fraction.
    auto group_text = [&](double quantity, double base, double unit) {
        char text[160];
        std::snprintf(text, sizeof text, "%i %s %.2f (%.2f)", static_cast<int>(quantity), word.c_str(), base,
                      unit);
        return std::string(text);
    };
    switch (static_cast<int>(item_number("TYPE"))) {
    case 0:
    case 5:
        return fmt2(price);
    case 1: {
        // Created on first use and kept in the context, so later items and later inquiries use the
        // same object.
        if (!context_.MixMatchRecord)
            context_.MixMatchRecord = std::make_unique<TMIXMATCH_DBF>(context_.layer());
        TMIXMATCH_DBF& group = *context_.MixMatchRecord;
        if (!group.IsOpen() || group.CODE() == nullptr) return {};
        BpLayer& layer = context_.layer();
        layer.bp_clear_record(group.handle, group.record());
        RecordView view = layer.view(group.handle, group.record());
        view.set_number("CODE", item_number("GROUP"));
        if (layer.bp_seek(group.handle, group.record()) != 1) return {};
        // A column the group file lacks counts as 0, while a group that is not found has already
        // returned an empty text above.
        const double quantity = group.BASE_QTY() ? view.number("BASE_QTY") : 0.0;
        const double base = group.BASE_PRICE() ? view.number("BASE_PRICE") : 0.0;
        const double unit = group.UNIT_PRICE() ? view.number("UNIT_PRICE") : 0.0;
        return group_text(quantity, base, unit);
    }
    case 2:
        return group_text(item_number("BASE_QTY"), item_number("BASE_PRICE"), item_number("UNIT_PRICE"));
    case 6: {
        ReadScaleOnce();
        // Without a valid weight the price stands alone, with no total.
        if (!WeightRead) return fmt2(price);
        char text[96];
        // At a price of 2.99 and a weight of 1.25 the product is 3.7375, and the text reads "2.99
        // = $3.74".
        std::snprintf(text, sizeof text, "%.2f = $%.2f", price, round_cents(price * InquiryWeight));
        return text;
    }
    // Types 3 and 4, and numbers outside the known range, show no price.
    default:
        return {};
    }
}

std::string TJ_invInqForm::BP_DataSetPLUAVAILABLEGetText() const {
    // 10 on hand with 3 allocated shows "7"; more allocated than on hand shows a negative number.
    return fmt_g(item_number("OH_QTY") - item_number("ALLOC_QTY"));
}

// Formats more than its name says: the A, B and C prices and the cost go through it, told apart by
// the record field.
std::string TJ_invInqForm::BP_DataSetPLUA_PRICEGetText(std::string_view record_field) const {
    return fmt2(item_number(record_field));
}

std::string TJ_invInqForm::vendor_text(const char* vendor, const char* code) const {
    const std::string name = item_text(vendor);
    const std::string own_code = item_text(code);
    // "North" with code "N12" gives "North - N12". A code without a vendor name is not shown, and
    // a name without a code stands alone.
    return !name.empty() && !own_code.empty() ? name + " - " + own_code : name;
}

std::string TJ_invInqForm::BP_DataSetVENDOR_1GetText() const {
    return vendor_text("VENDOR", "VENDCODE1");
}

std::string TJ_invInqForm::BP_DataSetVENDOR_2GetText() const {
    return vendor_text("VENDOR_2", "VENDCODE2");
}

std::string TJ_invInqForm::BP_DataSetVENDOR_3GetText() const {
    return vendor_text("VENDOR_3", "VENDCODE3");
}

// Called by both the type and the price text, whichever comes first, so that one valid reading
// serves both until WeightRead is cleared.
void TJ_invInqForm::ReadScaleOnce() {
    if (WeightRead) return;
    InquiryWeight = 0.0;
    RegisterSettings& settings = context_.settings();
    // A port setting of 0 means there is no scale to ask. WeightRead stays false, and the callers
    // fall back to their texts without a weight.
    if (settings.number(std::as_const(settings).terminal_block(),
                        shared::termtag_field(shared::TermTagField::sc_port)) == 0)
        return;
    const ScaleReading reading = customer_host(context_).ReadScaleAndShow(2);
    // A failed reading is not remembered, so the next text that needs the weight asks the scale
    // again.
    if (reading.status != kScaleValid) return;
    WeightRead = true;
    // Rounded to thousandths, the three decimals the type text shows, so the total is worked out
    // from the weight on screen. A reading of 12346 becomes 1.2346 and then 1.235.
    InquiryWeight = std::round(static_cast<double>(reading.weight) * 0.0001 * 1000.0) / 1000.0;
}

// ---- Opening ----

int ProductInquiry(RegisterContext& context, std::string_view code) {
    return RunOnMainItemFile(context, [&] {
        // The form lives inside this callback and is gone when the callback returns, so it must be
        // arranged, placed and run here. The placing step gets a callback that repeats the layout.
        TJ_invInqForm form(context, context.prompts().host().MainForm());
        form.ArrangeScreen(context.form().FormFont());
        form.PlaceBesideMainForm(kProductInquiryTouchSection,
                                 [&] { form.ArrangeScreen(context.form().FormFont()); });
        form.Execute(code);
    });
}

int InquireCurrentItem(RegisterContext& context) {
    RecordHandle& items = context.Handles.items;
    std::string code;
    // The code is copied out before the dialog opens, because the dialog moves through the same
    // item buffer. Without an open item file the code stays empty.
    if (items.handle >= 0) code = context.layer().view(items.handle, items.buffer).text("CODE");
    ProductInquiry(context, code);
    return 0;
}

} // namespace reg
