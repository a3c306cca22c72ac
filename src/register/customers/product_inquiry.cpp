// The product inquiry dialog over the main form's item files.
#include "register/customers/product_inquiry.h"

#include <QAbstractButton>
#include <QApplication>
#include <QColor>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QScreen>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <utility>

#include "platform/core/error.h"
#include "platform/text/cp1252.h"
#include "platform/text/strings.h"
#include "platform/ui/controls.h"
#include "platform/ui/keys.h"
#include "platform/ui/touch_keypad_keys.h"
#include "platform/ui/window_messages.h"
#include "register/core/diagnostic_log.h"
#include "register/core/keyboard_record.h"
#include "register/core/language_block.h"
#include "register/core/layout_widgets.h"
#include "register/core/register_context.h"
#include "register/core/register_options.h"
#include "register/core/table_fields.h"
#include "register/core/touch_layout.h"
#include "register/core/dialog_look.h"
#include "register/customers/code_trimming.h"
#include "register/customers/customer_check.h"
#include "register/customers/customer_host.h"
#include "register/customers/item_label.h"
#include "register/customers/lookup_dialog_parts.h"
#include "register/data/record_view.h"
#include "register/data/rounding.h"
#include "register/data/settings_files.h"
#include "register/signin/jinput.h"
#include "shared/settings/storetag_layout.h"
#include "shared/settings/termtag_layout.h"

namespace reg {

namespace {

namespace ui = platform::ui;

constexpr int kFormWidth = 760;
constexpr int kFormHeight = 460;
constexpr int kButtonPanelHeight = 41;
constexpr int kStatusBarHeight = 19;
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

std::string fmt_g(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

QString qt_text(const std::string& utf8) {
    return QString::fromStdString(utf8);
}

std::string trimmed_right(std::string text) {
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

std::string cut_code(std::string code) {
    if (code.size() > kInquiryCodeChars) code.resize(kInquiryCodeChars);
    return code;
}

// Runs an event handler's work; its exception goes to the application's handler.
template <class Work> void guarded(RegisterContext& context, const QObject* sender, Work&& work) {
    try {
        work();
    } catch (const platform::FatalExitRequested&) {
        throw;
    } catch (const std::exception& e) {
        AppException(context, sender, e);
    }
}

} // namespace

TJ_invInqForm::TJ_invInqForm(RegisterContext& context, QWidget* owner)
    : ui::Form(owner, "J_invInqForm"), context_(context) {
    SetCaption("");
    KeyPreview = true;
    Panel2 = new ui::Panel(this, "Panel2");
    Label1 = new QLabel(Panel2);
    Label1->setObjectName("Label1");
    Label1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Edit1 = new ui::Edit(Panel2, "Edit1");
    Edit1->setMaxLength(static_cast<int>(kInquiryCodeChars));
    for (const EditPlace& place : kEditPlaces) {
        InquiryEdit e{place.name, place.field, place.row, place.column, place.width};
        e.edit = new ui::Edit(Panel2, place.name);
        e.edit->setReadOnly(true);
        e.edit->setFrame(false);
        e.edit->setFocusPolicy(Qt::NoFocus);
        e.label = new QLabel(Panel2);
        e.label->setObjectName(QString("Label") + place.name);
        e.label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        Edits.push_back(e);
    }
    bbtnReceiptLabel = new ui::Button(Panel2, "bbtnReceiptLabel", "Label");
    bbtnReceiptLabel->setFocusPolicy(Qt::NoFocus);
    StringGrid1 = new ui::StringGrid(this, "StringGrid1");
    StringGrid1->SetSize(3, 1);
    StringGrid1->SetFixed(2, 0);
    StringGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    Panel1 = new ui::Panel(this, "Panel1");
    BitBtn2 = new ui::Button(Panel1, "BitBtn2", "Close", ui::ModalResult::Cancel);
    BitBtn2->Cancel = true;
    bbtnQuickEdit = new ui::Button(Panel1, "bbtnQuickEdit", "Quick Edit");
    PanelTouchScr = new ui::Panel(Panel1, "PanelTouchScr");
    PanelTouchScr->hide();
    StatusBar1 = new ui::StatusBar(this, "StatusBar1");
    resize(kFormWidth, kFormHeight);

    Edit1->OnKeyDown = [this](int& key, ui::ShiftState shift) {
        guarded(context_, Edit1, [&] { Edit1KeyDown(key, shift); });
    };
    OnKeyDown = [this](int& key, ui::ShiftState shift) {
        guarded(context_, this, [&] { FormKeyDown(key, shift); });
    };
    QObject::connect(bbtnReceiptLabel, &QAbstractButton::clicked, this,
                     [this] { guarded(context_, bbtnReceiptLabel, [this] { bbtnReceiptLabelClick(); }); });
    QObject::connect(bbtnQuickEdit, &QAbstractButton::clicked, this,
                     [this] { guarded(context_, bbtnQuickEdit, [this] { bbtnQuickEditClick(); }); });
    OnDestroy = [this] { FormDestroy(); };

    // The item-form texts of the terminal's language.
    RegisterSettings& settings = context_.settings();
    const std::string descriptor =
        settings.text(std::as_const(settings).terminal_block(),
                      shared::termtag_field(shared::TermTagField::language_descriptor));
    LanguageCode = !descriptor.empty() && descriptor[0] != '\0' ? descriptor : "ENG";
    ItemTexts = settings.load_language_block(kItemFormTextBytes, "I_PLUMAN", LanguageCode);
    lay_out();
}

TJ_invInqForm::~TJ_invInqForm() {
    FormDestroy();
}

void TJ_invInqForm::FormDestroy() {
    if (destroyed_) return;
    destroyed_ = true;
    if (prompt_field_) context_.form().ClearDialogKeyHandler(prompt_field_.get());
    prompt_field_.reset();
    ItemTexts.clear();
}

std::string TJ_invInqForm::ItemFormText(std::size_t offset) const {
    if (offset >= ItemTexts.size()) return {};
    const auto begin = ItemTexts.begin() + static_cast<std::ptrdiff_t>(offset);
    const auto end = std::find(begin, ItemTexts.end(), std::uint8_t{0});
    return platform::cp1252_to_utf8(std::string(begin, end));
}

InquiryEdit* TJ_invInqForm::FindEdit(std::string_view name) {
    for (InquiryEdit& e : Edits)
        if (name == e.name) return &e;
    return nullptr;
}

// ---- Layout ----

void TJ_invInqForm::ArrangeScreen(const FontSpec& font) {
    SetColor(QColorFromValue(context_.form().FormColor()));
    setFont(WidgetFont(font, this->font()));
    lay_out();
}

void TJ_invInqForm::lay_out() {
    const QFontMetrics metrics(font());
    const int w = std::max(1, metrics.horizontalAdvance(QLatin1Char('_')));
    const int h = metrics.boundingRect(QLatin1Char('|')).height() + 4;
    const int top = 4;
    auto row_top = [&](int row) { return top + row * h; };

    Edit1->setGeometry(15 * w, row_top(0), static_cast<int>(kInquiryCodeChars) * w + 4, h);
    Label1->setGeometry(0, row_top(0), 15 * w - 5, h);
    for (InquiryEdit& e : Edits) {
        const int x = e.column == 0 ? kEditLeftEdge : e.column * w;
        const int chars = e.width_chars > 0 ? e.width_chars : kNumberDisplayWidth;
        e.edit->setGeometry(x, row_top(e.row), chars * w, h);
        if (e.column == 0) {
            e.label->setGeometry(0, row_top(e.row), 0, h);
        } else {
            const int label_width = std::min(15 * w, x - 5);
            e.label->setGeometry(x - 5 - label_width, row_top(e.row), label_width, h);
        }
    }
    bbtnReceiptLabel->setGeometry(Edit1->x() + Edit1->width() + 8, row_top(0), 8 * w, h);
    Panel2->setGeometry(0, 0, width(), row_top(6) + h + 2);

    const int touch = PanelTouchScr->isHidden() ? 0 : PanelTouchScr->height();
    const int panel1_height = kButtonPanelHeight + touch;
    const int panel1_top = height() - kStatusBarHeight - 1 - panel1_height;
    StringGrid1->setGeometry(0, Panel2->height(), width(), std::max(40, panel1_top - Panel2->height()));
    StringGrid1->verticalHeader()->setDefaultSectionSize(h);
    StringGrid1->setColumnWidth(0, 3 * w);
    StringGrid1->setColumnWidth(1, 20 * w);
    StringGrid1->setColumnWidth(2, 6 * w);
    Panel1->setGeometry(0, panel1_top, width(), panel1_height);
    BitBtn2->setGeometry(width() / 2 + 10, 8, 100, 25);
    bbtnQuickEdit->setGeometry(width() / 2 - 110, 8, 100, 25);
    if (touch > 0) PanelTouchScr->setGeometry(0, kButtonPanelHeight, Panel1->width(), touch);
    StatusBar1->setGeometry(0, Panel1->y() + Panel1->height() + 1, width(), kStatusBarHeight);
}

// ---- The item record ----

std::string TJ_invInqForm::item_text(std::string_view field) const {
    RecordHandle& items = context_.Handles.items;
    RecordView view = context_.layer().view(items.handle, items.buffer);
    if (!view.has_field(field)) return {};
    return trimmed_right(view.text(field));
}

double TJ_invInqForm::item_number(std::string_view field) const {
    RecordHandle& items = context_.Handles.items;
    RecordView view = context_.layer().view(items.handle, items.buffer);
    if (!view.has_field(field)) return 0.0;
    return view.number(field);
}

bool TJ_invInqForm::item_has(std::string_view field) const {
    const RecordHandle& items = context_.Handles.items;
    return items.handle >= 0 && RecordFieldExists(context_.layer(), items.handle, field);
}

std::string TJ_invInqForm::CurrentCode() const {
    return item_text("CODE");
}

// ---- Binding ----

void TJ_invInqForm::BindFiles() {
    BpLayer& layer = context_.layer();
    HasComments = item_has("COMMENTS");

    // The store grid from the store file in its current order.
    StringGrid1->SetSize(3, 1);
    for (int c = 0; c < 3; ++c)
        StringGrid1->SetCells(c, 0, "");
    OwnStoreRow = -1;
    try {
        RecordHandle& stores = context_.Handles.stores;
        if (stores.handle >= 0) {
            RegisterSettings& settings = context_.settings();
            const std::int64_t own = settings.number(settings.store_block(),
                                                     shared::storetag_field(shared::StoreTagField::store_num));
            RecordView view = layer.view(stores.handle, stores.buffer);
            int row = 0;
            for (int r = layer.bp_first(stores.handle, stores.buffer); r == 1;) {
                const auto number = static_cast<std::int64_t>(view.number("STORE#"));
                if (number != 0) {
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
    RecordHandle& items = context_.Handles.items;
    layer.bp_select_tag(items.handle, "CODE");
    layer.bp_first(items.handle, items.buffer);
    WeightRead = false;
}

void TJ_invInqForm::BindEdits() {
    using namespace item_form_text;
    auto caption = [](const std::string& text) { return qt_text(add_colon(text)); };
    const std::pair<const char*, std::string> labels[] = {
        {"wscr_pos_2_2", ItemFormText(CodeLabel)},     {"wscr_pos_5_2", ItemFormText(PluNumLabel)},
        {"wscr_pos_6_2", ItemFormText(DeptLabel)},     {"wscr_pos_7_2", ItemFormText(CostLabel)},
        {"wscr_pos_0_30", ItemFormText(TypeLabel)},    {"wscr_pos_1_30", ItemFormText(PriceLabel)},
        {"wscr_pos_2_30", "Price-A"},                  {"wscr_pos_3_30", "Price-B"},
        {"wscr_pos_4_30", "Price-C"},                  {"wscr_pos_0_60", ItemFormText(OnHandLabel)},
        {"wscr_pos_1_60", "Allocated"},                {"wscr_pos_2_60", "Available"},
        {"wscr_pos_3_60", "Vendor 1"},                 {"wscr_pos_4_60", "Vendor 2"},
        {"wscr_pos_5_60", "Vendor 3"}};
    for (const auto& [name, text] : labels)
        if (InquiryEdit* e = FindEdit(name)) e->label->setText(caption(text));
    for (InquiryEdit& e : Edits)
        if (std::string_view(e.field) == "DESC" || std::string_view(e.field) == "COMMENTS")
            e.edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    // The cost shows unless the register's cost setting is "0".
    ShowCost = RegisterOptionReader(context_.data()).Text("PLUSEARCH", "SHOW_COST", "") != "0";
    if (InquiryEdit* cost = FindEdit("wscr_pos_7_2")) {
        cost->edit->setVisible(ShowCost);
        cost->label->setVisible(ShowCost);
    }
    if (InquiryEdit* comments = FindEdit("wscr_pos_4_2")) comments->edit->setVisible(HasComments);
}

// ---- Look-up ----

bool TJ_invInqForm::seek_cascade(std::string& code, bool) {
    BpLayer& layer = context_.layer();
    RecordHandle& items = context_.Handles.items;
    RecordView view = layer.view(items.handle, items.buffer);
    bool found = false;
    for (const char* field : {"CODE", "PLU_NUM", "PLU_NUM2", "PLU_NUM3", "PLU_NUM4", "PLU_NUM5"}) {
        const std::string_view name(field);
        if (name != "CODE" && name != "PLU_NUM" && !item_has(name)) continue;
        if (layer.bp_select_tag(items.handle, name) < 0) continue;
        view.set_text(name, code);
        layer.bp_seek_near(items.handle, items.buffer);
        if (trimmed_right(view.text(name)) == code) {
            found = true;
            if (name != "CODE") code = trimmed_right(view.text("CODE"));
            break;
        }
    }
    return found;
}

void TJ_invInqForm::position_on(const std::string& code) {
    BpLayer& layer = context_.layer();
    RecordHandle& items = context_.Handles.items;
    try {
        layer.bp_select_tag(items.handle, "CODE");
        layer.bp_clear_record(items.handle, items.buffer);
        layer.view(items.handle, items.buffer).set_text("CODE", code);
        layer.bp_seek(items.handle, items.buffer);
    } catch (const platform::FatalExitRequested&) {
        throw;
    } catch (const std::exception&) {
        // The view stays where it is.
    }
}

void TJ_invInqForm::FindItem(std::string& code) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    struct RestoreCursor {
        ~RestoreCursor() { QApplication::restoreOverrideCursor(); }
    } restore;
    normalize_code(context_, code);
    code = cut_code(code);
    const std::string previous = CurrentCode();
    std::string wanted = code;
    const bool found = seek_cascade(wanted, false);
    context_.layer().bp_select_tag(context_.Handles.items.handle, "CODE");
    code = found ? wanted : previous;
    CodeBuffer = code;
    position_on(code);
    // The store grid first: it ends by clearing the weight, which the shown texts then read.
    BP_DataSetPLUAfterScroll();
    ShowItem();
}

// ---- Running ----

int TJ_invInqForm::Execute(std::string_view code) {
    CodeBuffer = cut_code(std::string(code));
    BindFiles();
    Label1->setText(qt_text(add_colon(platform::cp1252_to_utf8(
        context_.LanguageTexts.TextAt(inquiry_text::CodePrompt)))));

    prompt_buffer_.assign(kInquiryCodeChars + 1, '\0');
    std::copy(CodeBuffer.begin(), CodeBuffer.end(), prompt_buffer_.begin());
    Edit1->SetText(platform::cp1252_to_utf8(CodeBuffer));
    prompt_field_ = std::make_unique<T_atget_field>(context_.prompts(), Edit1, PromptBuffer(prompt_buffer_));
    prompt_field_->Picture = 'X';
    for (int function : {kEnquiryFunction, kSearchProductCodeFunction, kSearchDescriptionFunction})
        if (const int key = context_.KeyboardLayout.FunctionKey(function); key != 0)
            prompt_field_->AddExitKey(key);
    prompt_field_->AddExitKey(kInquiryScanExitKey);

    if (!Edit1->Text().empty()) {
        std::string wanted = platform::utf8_to_cp1252(Edit1->Text());
        FindItem(wanted);
    } else {
        BP_DataSetPLUAfterScroll();
        ShowItem();
    }

    context_.form().SetDialogKeyHandler(prompt_field_.get());
    struct Release {
        RegisterContext& context;
        T_atget_field* field;
        ~Release() { context.form().ClearDialogKeyHandler(field); }
    } release{context_, prompt_field_.get()};
    Edit1->setFocus(Qt::OtherFocusReason);
    ShowModal(context_.ui());
    return 0;
}

// ---- Keys ----

void TJ_invInqForm::browse(bool forward) {
    BpLayer& layer = context_.layer();
    RecordHandle& items = context_.Handles.items;
    // Selecting a tag loses the file's position: only when another one is selected.
    const int code_tag = layer.bp_tag_index(items.handle, "CODE");
    if (code_tag >= 0 && layer.bp_current_tag(items.handle) != code_tag) {
        position_on(CurrentCode());
    }
    const std::string before = CurrentCode();
    if (forward)
        layer.bp_next(items.handle, items.buffer);
    else
        layer.bp_prev(items.handle, items.buffer);
    const int status = layer.bp_last_status();
    if (status == kBpAtEnd || status == kBpAtBegin) {
        position_on(before); // stays on the item shown
        return;
    }
    CodeBuffer = CurrentCode();
    // The store grid first: it ends by clearing the weight, which the shown texts then read.
    BP_DataSetPLUAfterScroll();
    ShowItem();
}

void TJ_invInqForm::FormKeyDown(int& key, ui::ShiftState shift) {
    if (key != ui::vk::Up && key != ui::vk::Down) return;
    if (shift & (ui::shift::Shift | ui::shift::Ctrl | ui::shift::Alt)) return;
    browse(key == ui::vk::Down);
    Edit1->SetText("");
    key = 0;
}

void TJ_invInqForm::Edit1KeyDown(int& key, ui::ShiftState) {
    if (key == ui::vk::Return) {
        if (Edit1->Text().empty()) return;
        std::string code = platform::utf8_to_cp1252(Edit1->Text());
        FindItem(code);
        Edit1->SetText(platform::cp1252_to_utf8(code));
        Edit1->selectAll();
        return;
    }
    if (key != ui::VK_SCANNER_DATA) return;
    std::string code = context_.prompts().devices().scanner_data(true);
    normalize_code(context_, code);
    code = cut_code(code);
    BpLayer& layer = context_.layer();
    RecordHandle& items = context_.Handles.items;
    const int tag = layer.bp_current_tag(items.handle);
    seek_cascade(code, true);
    // The remembered tag again; on the CODE tag the file is put back on the record shown,
    // which a tag selection loses.
    if (tag == layer.bp_tag_index(items.handle, "CODE"))
        position_on(CurrentCode());
    else if (tag >= 0)
        layer.bp_select_index(items.handle, tag);
    CodeBuffer = code;
    Edit1->SetText(platform::cp1252_to_utf8(code));
    // The store grid first: it ends by clearing the weight, which the shown texts then read.
    BP_DataSetPLUAfterScroll();
    ShowItem();
    // The Enter that ends the prompt field's input.
    char enter = '\r';
    if (prompt_field_) prompt_field_->EditKeyPress(enter);
    key = 0;
}

void TJ_invInqForm::SpeedButton0Click(int tag) {
    LookupTouchKey(PanelTouchScr, tag, context_.DialogKeypadLatches.of(kProductInquiryLatches), *Edit1);
}

// ---- Buttons ----

void TJ_invInqForm::bbtnReceiptLabelClick() {
    PrintItemLabel(context_, CurrentCode());
}

void TJ_invInqForm::bbtnQuickEditClick() {
    if (Edit1->Text().empty()) return;
    customer_host(context_).QuickEditItem(CurrentCode());
    std::string code = platform::utf8_to_cp1252(Edit1->Text());
    FindItem(code);
    Edit1->setFocus(Qt::OtherFocusReason);
}

// ---- The shown item ----

void TJ_invInqForm::ShowItem() {
    for (InquiryEdit& e : Edits)
        e.edit->SetText(FieldText(e.field));
}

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
    WeightRead = false;
}

std::string TJ_invInqForm::FieldText(std::string_view field) {
    if (field == "TYPE") return BP_DataSetPLUTYPEGetText();
    if (field == "PRICE") return BP_DataSetPLUPRICEGetText();
    if (field == "AVAILABLE") return BP_DataSetPLUAVAILABLEGetText();
    if (field == "DEPT") return BP_DataSetPLUDEPTGetText();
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
    if (type < 0 || type > 6) return {};
    const std::string name = ItemFormText(item_form_text::TypeNames[type]);
    if (type != 6) return name;
    ReadScaleOnce();
    if (!WeightRead) return name;
    const std::size_t blank = name.find(' ');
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
        if (!context_.MixMatchRecord) context_.MixMatchRecord = std::make_unique<TMIXMATCH_DBF>(context_.layer());
        TMIXMATCH_DBF& group = *context_.MixMatchRecord;
        if (!group.IsOpen() || group.CODE() == nullptr) return {};
        BpLayer& layer = context_.layer();
        layer.bp_clear_record(group.handle, group.record());
        RecordView view = layer.view(group.handle, group.record());
        view.set_number("CODE", item_number("GROUP"));
        if (layer.bp_seek(group.handle, group.record()) != 1) return {};
        const double quantity = group.BASE_QTY() ? view.number("BASE_QTY") : 0.0;
        const double base = group.BASE_PRICE() ? view.number("BASE_PRICE") : 0.0;
        const double unit = group.UNIT_PRICE() ? view.number("UNIT_PRICE") : 0.0;
        return group_text(quantity, base, unit);
    }
    case 2:
        return group_text(item_number("BASE_QTY"), item_number("BASE_PRICE"), item_number("UNIT_PRICE"));
    case 6: {
        ReadScaleOnce();
        if (!WeightRead) return fmt2(price);
        char text[96];
        std::snprintf(text, sizeof text, "%.2f = $%.2f", price, round_cents(price * InquiryWeight));
        return text;
    }
    default:
        return {};
    }
}

std::string TJ_invInqForm::BP_DataSetPLUAVAILABLEGetText() const {
    return fmt_g(item_number("OH_QTY") - item_number("ALLOC_QTY"));
}

std::string TJ_invInqForm::BP_DataSetPLUDEPTGetText() const {
    const std::string dept = item_text("DEPT");
    RecordHandle& file = context_.Handles.dept;
    if (file.handle < 0 || dept.empty()) return dept;
    BpLayer& layer = context_.layer();
    layer.bp_clear_record(file.handle, file.buffer);
    RecordView view = layer.view(file.handle, file.buffer);
    view.set_text("CODE", dept);
    if (layer.bp_seek(file.handle, file.buffer) != 1) return dept;
    const std::string name = trimmed_right(view.text("NAME"));
    return name.empty() ? dept : dept + " - " + name;
}

std::string TJ_invInqForm::BP_DataSetPLUA_PRICEGetText(std::string_view record_field) const {
    return fmt2(item_number(record_field));
}

std::string TJ_invInqForm::vendor_text(const char* vendor, const char* code) const {
    const std::string name = item_text(vendor);
    const std::string own_code = item_text(code);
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

void TJ_invInqForm::ReadScaleOnce() {
    if (WeightRead) return;
    InquiryWeight = 0.0;
    RegisterSettings& settings = context_.settings();
    if (settings.number(std::as_const(settings).terminal_block(),
                        shared::termtag_field(shared::TermTagField::sc_port)) == 0)
        return;
    const ScaleReading reading = customer_host(context_).ReadScaleAndShow(2);
    if (reading.status != kScaleValid) return;
    WeightRead = true;
    InquiryWeight = std::round(static_cast<double>(reading.weight) * 0.0001 * 1000.0) / 1000.0;
}

// ---- Opening ----

int ProductInquiry(RegisterContext& context, std::string_view code) {
    BpLayer& layer = context.layer();
    RecordHandle& items = context.Handles.items;
    int tag = -1;
    std::string code_before;
    int result = 0;
    try {
        tag = layer.bp_current_tag(items.handle);
        code_before = layer.view(items.handle, items.buffer).text("CODE");
        layer.bp_select_tag(items.handle, "CODE");

        TJ_invInqForm form(context, context.prompts().host().MainForm());
        MainFormServices& main = context.form();
        form.ArrangeScreen(main.FormFont());
        const ScreenRect rect = main.FormRect();
        if (rect.width > 20) form.setGeometry(rect.left + 10, form.y(), rect.width - 20, form.height());
        if (main.HasTouchPanel()) {
            TouchKeyHandlers handlers;
            handlers.click = [&form](QAbstractButton&, int key_tag) { form.SpeedButton0Click(key_tag); };
            ui::Panel& touch = *form.PanelTouchScr;
            if (BuildTouchKeypad(context, touch, kProductInquiryTouchSection, handlers) > 0) {
                const int grow = touch.height();
                form.resize(std::max(form.width(), touch.width()), form.height() + grow);
                const QScreen* screen = QGuiApplication::primaryScreen();
                if (screen && form.y() + form.height() > screen->geometry().height() - 20)
                    form.move(form.x(), 0);
                touch.SetCaption("");
                touch.show();
                form.ArrangeScreen(main.FormFont());
            } else {
                touch.hide();
            }
        }
        form.Execute(code);
    } catch (const platform::FatalExitRequested&) {
        throw;
    } catch (const std::exception& e) {
        context.LogDiagnostic(std::string("Product Inquiry Except: ") + e.what());
        result = -1;
    }
    try {
        if (items.handle >= 0) {
            layer.bp_clear_record(items.handle, items.buffer);
            layer.view(items.handle, items.buffer).set_text("CODE", code_before);
            layer.bp_select_tag(items.handle, "CODE");
            layer.bp_seek(items.handle, items.buffer);
            if (tag >= 0) layer.bp_select_index(items.handle, tag);
        }
    } catch (const platform::FatalExitRequested&) {
        throw;
    } catch (const std::exception& e) {
        context.LogDiagnostic(std::string("Product Inquiry Except: ") + e.what());
    }
    return result;
}

int InquireCurrentItem(RegisterContext& context) {
    RecordHandle& items = context.Handles.items;
    std::string code;
    if (items.handle >= 0) code = context.layer().view(items.handle, items.buffer).text("CODE");
    ProductInquiry(context, code);
    return 0;
}

} // namespace reg
