// The rental return form over the main form's item files.
#include "register/sale/rental_return.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <utility>

#include "platform/core/error.h"
#include "platform/data/field.h"
#include "platform/text/cp1252.h"
#include "platform/text/strings.h"
#include "platform/ui/controls.h"
#include "platform/ui/touch_keypad_keys.h"
#include "platform/ui/window_messages.h"
#include "register/core/diagnostic_log.h"
#include "register/core/form_predicates.h"
#include "register/core/keyboard_record.h"
#include "register/core/language_block.h"
#include "register/core/main_form_tables.h"
#include "register/core/register_context.h"
#include "register/core/register_options.h"
#include "register/core/table_fields.h"
#include "register/core/touch_layout.h"
#include "register/customers/code_trimming.h"
#include "register/customers/customer_check.h"
#include "register/customers/item_label.h"
#include "register/customers/lookup_dialog_parts.h"
#include "register/customers/product_inquiry.h"
#include "register/customers/rentals.h"
#include "register/data/data_context.h"
#include "register/data/record_view.h"
#include "register/data/settings_files.h"
#include "register/core/dialog_look.h"
#include "register/signin/jinput.h"
#include "register/tables/table_classes.h"
#include "shared/settings/termtag_layout.h"

namespace reg {

namespace {

namespace ui = platform::ui;

constexpr int kFormWidth = 560;
constexpr int kFormHeight = 260;
constexpr int kButtonPanelHeight = 41;
constexpr int kStatusBarHeight = 19;
constexpr int kRowCount = 6;
// Value widths of the rows in widths of "_": code, description, then the other four.
constexpr int kRowWidths[kRowCount] = {16, 33, 23, 23, 23, 23};
// The row of each field.
enum Row { CodeRow = 0, DescRow, StatusRow, CustomerRow, DeptRow, CostRow };

std::string trimmed_right(std::string text) {
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

std::string cut_code(std::string code) {
    if (code.size() > kInquiryCodeChars) code.resize(kInquiryCodeChars);
    return code;
}

QString qt_text(const std::string& utf8) {
    return QString::fromStdString(utf8);
}

template <class Work> void guarded(RegisterContext& context, const QObject* sender, Work&& work) {
    try {
        work();
    } catch (const platform::FatalExitRequested&) {
        throw;
    } catch (const std::exception& e) {
        AppException(context, sender, e);
    }
}

std::string field_text(const platform::data::DataSet& table, std::string_view name) {
    const platform::data::Field* field = table.FindField(name);
    return field && !field->IsNull() ? platform::trim(field->AsString()) : std::string();
}

} // namespace

TRentalReturnForm::TRentalReturnForm(RegisterContext& context, QWidget* owner)
    : ui::Form(owner, "RentalReturnForm"), context_(context) {
    SetCaption("");
    KeyPreview = true;
    Panel2 = new ui::Panel(this, "Panel2");
    Label1 = new QLabel(Panel2);
    Label1->setObjectName("Label1");
    Label1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Edit1 = new ui::Edit(Panel2, "Edit1");
    Edit1->setMaxLength(static_cast<int>(kInquiryCodeChars));
    static const char* const kEditNames[kRowCount] = {"DBEditCode",     "DBEditDesc", "DBEditStatus",
                                                      "DBEditCustomer", "DBEditDept", "DBEditCost"};
    for (int r = 0; r < kRowCount; ++r) {
        Rows[r].edit = new ui::Edit(Panel2, kEditNames[r]);
        Rows[r].edit->setReadOnly(true);
        Rows[r].edit->setFocusPolicy(Qt::NoFocus);
        Rows[r].label = new QLabel(Panel2);
        Rows[r].label->setObjectName(QString("Label") + kEditNames[r]);
        Rows[r].label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    Panel1 = new ui::Panel(this, "Panel1");
    BitBtn2 = new ui::Button(Panel1, "BitBtn2", "Close", ui::ModalResult::Cancel);
    BitBtn2->Cancel = true;
    bbtnReturn = new ui::Button(Panel1, "bbtnReturn", "Return");
    bbtnLabel = new ui::Button(Panel1, "bbtnLabel", "Label");
    for (ui::Button* button : {BitBtn2, bbtnReturn, bbtnLabel})
        button->setFocusPolicy(Qt::NoFocus);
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
    QObject::connect(bbtnReturn, &QAbstractButton::clicked, this,
                     [this] { guarded(context_, bbtnReturn, [this] { bbtnReturnClick(); }); });
    QObject::connect(bbtnLabel, &QAbstractButton::clicked, this,
                     [this] { guarded(context_, bbtnLabel, [this] { bbtnLabelClick(); }); });
    OnDestroy = [this] { FormDestroy(); };

    RegisterSettings& settings = context_.settings();
    const std::string descriptor =
        settings.text(std::as_const(settings).terminal_block(),
                      shared::termtag_field(shared::TermTagField::language_descriptor));
    LanguageCode = !descriptor.empty() && descriptor[0] != '\0' ? descriptor : "ENG";
    ItemTexts = settings.load_language_block(kItemFormTextBytes, "I_PLUMAN", LanguageCode);
    LayoutFields();
}

TRentalReturnForm::~TRentalReturnForm() {
    FormDestroy();
}

void TRentalReturnForm::FormDestroy() {
    if (destroyed_) return;
    destroyed_ = true;
    if (prompt_field_) context_.form().ClearDialogKeyHandler(prompt_field_.get());
    prompt_field_.reset();
    ItemTexts.clear();
}

std::string TRentalReturnForm::ItemFormText(std::size_t offset) const {
    if (offset >= ItemTexts.size()) return {};
    const auto begin = ItemTexts.begin() + static_cast<std::ptrdiff_t>(offset);
    const auto end = std::find(begin, ItemTexts.end(), std::uint8_t{0});
    return platform::cp1252_to_utf8(std::string(begin, end));
}

// ---- Layout ----

void TRentalReturnForm::ApplyFont() {
    TakeMainFormColourAndFont(context_, *this);
    LayoutFields();
}

void TRentalReturnForm::LayoutFields() {
    const QFontMetrics metrics(font());
    const int w = std::max(1, metrics.horizontalAdvance(QLatin1Char('_')));
    const int h = metrics.boundingRect(QLatin1Char('|')).height() + 4;
    const int top = 4;
    Label1->setGeometry(0, top, 15 * w - 5, h);
    Edit1->setGeometry(15 * w, top, static_cast<int>(kInquiryCodeChars) * w + 4, h);
    int y = top + h;
    for (int r = 0; r < kRowCount; ++r) {
        Rows[r].label->setGeometry(0, y, 15 * w - 5, h);
        Rows[r].edit->setGeometry(15 * w, y, kRowWidths[r] * w, h);
        y += h;
    }
    Panel2->setGeometry(0, 0, width(), y + 2);

    const int touch = PanelTouchScr->isHidden() ? 0 : PanelTouchScr->height();
    const int panel1_height = kButtonPanelHeight + touch;
    const int wanted_height = Panel2->height() + panel1_height + kStatusBarHeight + 1;
    if (height() < wanted_height) resize(width(), wanted_height);
    const int panel1_top = height() - kStatusBarHeight - 1 - panel1_height;
    Panel1->setGeometry(0, panel1_top, width(), panel1_height);
    bbtnLabel->setGeometry(width() / 2 - 165, 8, 100, 25);
    bbtnReturn->setGeometry(width() / 2 - 50, 8, 100, 25);
    BitBtn2->setGeometry(width() / 2 + 65, 8, 100, 25);
    if (touch > 0) PanelTouchScr->setGeometry(0, kButtonPanelHeight, Panel1->width(), touch);
    StatusBar1->setGeometry(0, Panel1->y() + Panel1->height() + 1, width(), kStatusBarHeight);
}

// ---- The item record ----

std::string TRentalReturnForm::item_text(std::string_view field) const {
    RecordHandle& items = context_.Handles.items;
    if (items.handle < 0) return {};
    RecordView view = context_.layer().view(items.handle, items.buffer);
    if (!view.has_field(field)) return {};
    return trimmed_right(view.text(field));
}

bool TRentalReturnForm::item_has(std::string_view field) const {
    const RecordHandle& items = context_.Handles.items;
    return items.handle >= 0 && RecordFieldExists(context_.layer(), items.handle, field);
}

std::string TRentalReturnForm::CurrentCode() const {
    return item_text("CODE");
}

// ---- Binding ----

void TRentalReturnForm::BindFields() {
    using namespace item_form_text;
    HasComments = item_has("COMMENTS");
    const std::string captions[kRowCount] = {
        ItemFormText(CodeLabel), "Description:",         "Status:", "Customer:",
        ItemFormText(DeptLabel), ItemFormText(CostLabel)};
    for (int r = 0; r < kRowCount; ++r)
        Rows[r].label->setText(qt_text(add_colon(captions[r])));
    ShowCost = RegisterOptionReader(context_.data()).Text("PLUSEARCH", "SHOW_COST", "") != "0";
    Rows[CostRow].edit->setVisible(ShowCost);
    Rows[CostRow].label->setVisible(ShowCost);

    BpLayer& layer = context_.layer();
    RecordHandle& items = context_.Handles.items;
    layer.bp_select_tag(items.handle, "CODE");
    layer.bp_first(items.handle, items.buffer);
}

// ---- Look-up ----

bool TRentalReturnForm::seek_cascade(std::string& code) {
    BpLayer& layer = context_.layer();
    RecordHandle& items = context_.Handles.items;
    RecordView view = layer.view(items.handle, items.buffer);
    for (const char* field : {"CODE", "PLU_NUM", "PLU_NUM2", "PLU_NUM3", "PLU_NUM4", "PLU_NUM5"}) {
        const std::string_view name(field);
        if (name != "CODE" && name != "PLU_NUM" && !item_has(name)) continue;
        if (layer.bp_select_tag(items.handle, name) < 0) continue;
        view.set_text(name, code);
        layer.bp_seek_near(items.handle, items.buffer);
        if (trimmed_right(view.text(name)) == code) {
            if (name != "CODE") code = trimmed_right(view.text("CODE"));
            return true;
        }
    }
    return false;
}

void TRentalReturnForm::position_on(const std::string& code) {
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
        // The rows stay on what they show.
    }
}

void TRentalReturnForm::FindItem(std::string& code) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    struct RestoreCursor {
        ~RestoreCursor() { QApplication::restoreOverrideCursor(); }
    } restore;
    normalize_code(context_, code);
    code = cut_code(code);
    const std::string previous = CurrentCode();
    std::string wanted = code;
    const bool found = seek_cascade(wanted);
    context_.layer().bp_select_tag(context_.Handles.items.handle, "CODE");
    code = found ? wanted : previous;
    CodeBuffer = code;
    position_on(code);
    ShowItem();
}

// ---- Running ----

void TRentalReturnForm::Run(std::string_view entered) {
    CodeBuffer = cut_code(std::string(entered));
    BindFields();
    LayoutFields();
    Label1->setText(qt_text(
        add_colon(platform::cp1252_to_utf8(context_.LanguageTexts.TextAt(inquiry_text::CodePrompt)))));

    prompt_buffer_.assign(kInquiryCodeChars + 1, '\0');
    std::copy(CodeBuffer.begin(), CodeBuffer.end(), prompt_buffer_.begin());
    Edit1->SetText(platform::cp1252_to_utf8(CodeBuffer));
    prompt_field_ = std::make_unique<T_atget_field>(context_.prompts(), Edit1, PromptBuffer(prompt_buffer_));
    prompt_field_->Picture = 'X';
    if (!Edit1->Text().empty()) {
        std::string wanted = platform::utf8_to_cp1252(Edit1->Text());
        FindItem(wanted);
        Edit1->SetText(platform::cp1252_to_utf8(wanted));
    } else {
        ShowItem();
    }
    for (int function : kRentalReturnExitFunctions)
        if (const int key = context_.KeyboardLayout.FunctionKeyFirst(function); key != 0)
            prompt_field_->AddExitKey(key);
    prompt_field_->AddExitKey(kRentalReturnScanExitKey);

    context_.form().SetDialogKeyHandler(prompt_field_.get());
    struct Release {
        RegisterContext& context;
        T_atget_field* field;
        ~Release() { context.form().ClearDialogKeyHandler(field); }
    } release{context_, prompt_field_.get()};
    Edit1->setFocus(Qt::OtherFocusReason);
    ShowModal(context_.ui());
}

// ---- Keys ----

void TRentalReturnForm::browse(bool forward) {
    BpLayer& layer = context_.layer();
    RecordHandle& items = context_.Handles.items;
    const int code_tag = layer.bp_tag_index(items.handle, "CODE");
    if (code_tag >= 0 && layer.bp_current_tag(items.handle) != code_tag) position_on(CurrentCode());
    const std::string before = CurrentCode();
    if (forward)
        layer.bp_next(items.handle, items.buffer);
    else
        layer.bp_prev(items.handle, items.buffer);
    const int status = layer.bp_last_status();
    if (status == kBpAtEnd || status == kBpAtBegin) {
        position_on(before);
        return;
    }
    CodeBuffer = CurrentCode();
    ShowItem();
}

void TRentalReturnForm::FormKeyDown(int& key, ui::ShiftState shift) {
    if (key != ui::vk::Up && key != ui::vk::Down) return;
    if (shift & (ui::shift::Shift | ui::shift::Ctrl | ui::shift::Alt)) return;
    browse(key == ui::vk::Down);
    Edit1->SetText("");
    key = 0;
}

void TRentalReturnForm::Edit1KeyDown(int& key, ui::ShiftState) {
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
    std::string found = code;
    const bool matched = seek_cascade(found);
    if (tag == layer.bp_tag_index(items.handle, "CODE"))
        position_on(matched ? found : CurrentCode());
    else if (tag >= 0)
        layer.bp_select_index(items.handle, tag);
    Edit1->SetText(platform::cp1252_to_utf8(matched ? found : code));
    // The Enter that ends the scan: the field looks the code up as typed.
    int enter = ui::vk::Return;
    Edit1KeyDown(enter, {});
    key = 0;
}

void TRentalReturnForm::SpeedButton0Click(int tag) {
    LookupTouchKey(PanelTouchScr, tag, context_.DialogKeypadLatches.of(kRentalReturnLatches), *Edit1);
}

// ---- Buttons ----

void TRentalReturnForm::bbtnReturnClick() {
    RentalUpdate(context_, CurrentCode(), platform::trim(SaleCustomerCode(context_)), -1.0);
    ClearRows();
    Edit1->setFocus(Qt::OtherFocusReason);
}

void TRentalReturnForm::bbtnLabelClick() {
    PrintItemLabel(context_, CurrentCode());
}

// ---- The shown item ----

void TRentalReturnForm::ClearRows() {
    for (RentalReturnRow& row : Rows)
        row.edit->SetText("");
}

void TRentalReturnForm::ShowItem() {
    Rows[CodeRow].edit->SetText(CurrentCode());
    Rows[DescRow].edit->SetText(item_text("DESC"));
    Rows[StatusRow].edit->SetText(BP_DataSetPLUCOMMENTSGetText());
    Rows[CustomerRow].edit->SetText(BP_DataSetPLUPLU_NUMGetText());
    Rows[DeptRow].edit->SetText(BP_DataSetPLUDEPTGetText());
    Rows[CostRow].edit->SetText(BP_DataSetPLUA_PRICEGetText());
}

std::string TRentalReturnForm::BP_DataSetPLUCOMMENTSGetText() {
    if (!HasComments || !RentalsInUse(context_)) return {};
    const std::string code = CurrentCode();
    if (code.empty()) return {};
    RegisterDataContext& data = context_.data();
    const bool alternate = data.alternate_dirs();
    const bool windows = data.windows_dirs();
    data.set_data_dir_mode(false, false);
    TRENTALS_DBF rentals(context_.layer(), "RENTALS", "CODE");
    data.set_data_dir_mode(alternate, windows);
    if (!rentals.IsOpen() || rentals.STATUS() == nullptr) return {};
    BpLayer& layer = context_.layer();
    const std::span<std::uint8_t> record = rentals.record();
    RecordView view = layer.view(rentals.handle, record);
    layer.bp_clear_record(rentals.handle, record);
    view.set_text("CODE", code);
    if (layer.bp_seek_near(rentals.handle, record) != 1) return {};
    std::string status;
    while (trimmed_right(view.text("CODE")) == code) {
        status = trimmed_right(view.text("STATUS"));
        if (status == "O") break;
        if (layer.bp_next(rentals.handle, record) != 1 || layer.bp_last_status() == kBpAtEnd) break;
    }
    return status;
}

std::string TRentalReturnForm::BP_DataSetPLUPLU_NUMGetText() {
    const std::string code = CurrentCode();
    if (code.empty()) return {};
    std::string text;
    try {
        TTableRentals rentals(context_.settings());
        rentals.EnsureActive();
        rentals.SetIndexName("code");
        rentals.FindNearest({code, std::string()});
        while (!rentals.Eof() && field_text(rentals, "code") == code) {
            if (field_text(rentals, "status") == "O") {
                text = field_text(rentals, "custcode");
                break;
            }
            rentals.Next();
        }
        rentals.Close();
        if (text.empty()) return text;
        TTableCustomer customers(context_.settings());
        if (customers.FindKey(text) && field_text(customers, "code") == text)
            text += " - " + field_text(customers, "firstname") + " " + field_text(customers, "lastname");
        customers.Close();
    } catch (const platform::FatalExitRequested&) {
        throw;
    } catch (const std::exception& e) {
        context_.LogDiagnostic(std::string("Rental customer except ") + e.what());
    }
    return text;
}

std::string TRentalReturnForm::BP_DataSetPLUDEPTGetText() const {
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

std::string TRentalReturnForm::BP_DataSetPLUA_PRICEGetText() const {
    RecordHandle& items = context_.Handles.items;
    if (items.handle < 0) return {};
    RecordView view = context_.layer().view(items.handle, items.buffer);
    if (!view.has_field("COST")) return {};
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", view.number("COST"));
    return text;
}

// ---- Opening ----

int TRentalReturnForm::ShowRentalReturn(RegisterContext& context, std::string_view entered) {
    BpLayer& layer = context.layer();
    RecordHandle& items = context.Handles.items;
    int tag = -1;
    std::string code_before;
    int result = 0;
    try {
        tag = layer.bp_current_tag(items.handle);
        code_before = layer.view(items.handle, items.buffer).text("CODE");
        layer.bp_select_tag(items.handle, "CODE");

        TRentalReturnForm form(context, context.prompts().host().MainForm());
        MainFormServices& main = context.form();
        form.ApplyFont();
        const ScreenRect rect = main.FormRect();
        if (rect.width > 20) form.setGeometry(rect.left + 10, form.y(), rect.width - 20, form.height());
        if (main.HasTouchPanel()) {
            TouchKeyHandlers handlers;
            handlers.click = [&form](QAbstractButton&, int key_tag) { form.SpeedButton0Click(key_tag); };
            ui::Panel& touch = *form.PanelTouchScr;
            if (BuildTouchKeypad(context, touch, kRentalReturnTouchSection, handlers) > 0) {
                const int grow = touch.height();
                form.resize(std::max(form.width(), touch.width()), form.height() + grow);
                const QScreen* screen = QGuiApplication::primaryScreen();
                if (screen && form.y() + form.height() > screen->geometry().height() - 20)
                    form.move(form.x(), 0);
                touch.SetCaption("");
                touch.show();
                form.LayoutFields();
            } else {
                touch.hide();
            }
        }
        form.Run(entered);
    } catch (const platform::FatalExitRequested&) {
        throw;
    } catch (const std::exception& e) {
        context.LogDiagnostic(std::string("Product Inquiry Except: ") + e.what());
        result = -1;
    }
    // The main form's item file as it was, whatever happened.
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

} // namespace reg
