// The parts the register's item cards share, over the main form's item files.
#include "register/customers/item_card_form.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

#include <algorithm>
#include <exception>
#include <utility>

#include "platform/core/error.h"
#include "platform/text/cp1252.h"
#include "platform/text/strings.h"
#include "platform/ui/controls.h"
#include "platform/ui/window_messages.h"
#include "register/core/diagnostic_log.h"
#include "register/core/language_block.h"
#include "register/core/register_context.h"
#include "register/core/table_fields.h"
#include "register/core/touch_layout.h"
#include "register/customers/code_trimming.h"
#include "register/customers/customer_check.h"
#include "register/customers/lookup_dialog_parts.h"
#include "register/data/record_view.h"
#include "register/data/settings_files.h"
#include "register/signin/jinput.h"
#include "shared/settings/termtag_layout.h"

namespace reg {

namespace {

namespace ui = platform::ui;

// Without the keypad the footer takes 41 + 19 + 1 = 61 pixels. FooterHeight and PlaceFooter both
// use these two heights and must stay in step.
constexpr int kButtonPanelHeight = 41;
constexpr int kStatusBarHeight = 19;

// Counts bytes, which are characters here because codes are held as cp1252. The limit equals
// Edit1's maximum length and keeps OpenCodeBox's copy inside its 17-byte buffer.
std::string cut_code(std::string code) {
    if (code.size() > kInquiryCodeChars) code.resize(kInquiryCodeChars);
    return code;
}

// Runs a step of a card's run; its exception is logged "Product Inquiry Except: " and the
// message. Answers whether the step ended normally.
template <class Step> bool logged_step(RegisterContext& context, Step&& step) {
    return LoggedStep(context, "Product Inquiry Except: ", std::forward<Step>(step));
}

} // namespace

// Only the code box exists after this. Panel1, BitBtn2, PanelTouchScr and StatusBar1 stay null
// until the card calls MakeButtonPanel, and the prompt field until OpenCodeBox. latches_class is
// kept as a bare pointer, so its text must outlive the card.
ItemCardForm::ItemCardForm(RegisterContext& context, QWidget* owner, const char* design_name,
                           const char* latches_class)
    : ui::Form(owner, design_name), context_(context), latches_class_(latches_class) {
    SetCaption("");
    KeyPreview = true;
    Panel2 = new ui::Panel(this, "Panel2");
    Label1 = new QLabel(Panel2);
    Label1->setObjectName("Label1");
    Label1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Edit1 = new ui::Edit(Panel2, "Edit1");
    Edit1->setMaxLength(static_cast<int>(kInquiryCodeChars));

    Edit1->OnKeyDown = [this](int& key, ui::ShiftState shift) {
        app_guarded(context_, Edit1, [&] { Edit1KeyDown(key, shift); });
    };
    OnKeyDown = [this](int& key, ui::ShiftState shift) {
        app_guarded(context_, this, [&] { FormKeyDown(key, shift); });
    };
    OnDestroy = [this] { FormDestroy(); };

    // The item-form texts of the terminal's language.
    LanguageCode = form_language_code(context_.settings());
    ItemTexts = context_.settings().load_language_block(kItemFormTextBytes, "I_PLUMAN", LanguageCode);
}

ItemCardForm::~ItemCardForm() {
    // The destroy event runs here, while the form's members still exist; the base form must
    // not run it again after them.
    OnDestroy = nullptr;
    FormDestroy();
}

void ItemCardForm::FormDestroy() {
    if (destroyed_) return;
    destroyed_ = true;
    // The main form has to let go of the field before the next line frees it, or it would go on
    // sending keys to a deleted object.
    if (prompt_field_) context_.form().ClearDialogKeyHandler(prompt_field_.get());
    prompt_field_.reset();
    ItemTexts.clear();
}

// Reads from the offset to the next zero byte, or to the end of the block when none follows.
// CodeLabel, for example, starts at byte 31. After FormDestroy has emptied the block, every offset
// gives an empty text.
std::string ItemCardForm::ItemFormText(std::size_t offset) const {
    if (offset >= ItemTexts.size()) return {};
    const auto begin = ItemTexts.begin() + static_cast<std::ptrdiff_t>(offset);
    const auto end = std::find(begin, ItemTexts.end(), std::uint8_t{0});
    return platform::cp1252_to_utf8(std::string(begin, end));
}

// add_buttons runs when Panel1 and BitBtn2 exist but before the keypad panel and the status bar
// do, so a card's callback may put buttons on Panel1 but must not touch the other two. Call this
// before FooterHeight, PlaceFooter or PlaceBesideMainForm, which use PanelTouchScr without a null
// check.
void ItemCardForm::MakeButtonPanel(const std::function<void()>& add_buttons) {
    Panel1 = new ui::Panel(this, "Panel1");
    BitBtn2 = new ui::Button(Panel1, "BitBtn2", "Close", ui::ModalResult::Cancel);
    BitBtn2->Cancel = true;
    add_buttons();
    PanelTouchScr = new ui::Panel(Panel1, "PanelTouchScr");
    PanelTouchScr->hide();
    StatusBar1 = new ui::StatusBar(this, "StatusBar1");
}

void ItemCardForm::WireClick(ui::Button* button, std::function<void()> handler) {
    // The card is the connection's context object, so Qt drops the connection when the card is
    // destroyed and the captured pointer is not used after that.
    QObject::connect(button, &QAbstractButton::clicked, this,
                     [this, button, handler = std::move(handler)] { app_guarded(context_, button, handler); });
}

// ---- Layout ----

ItemCardForm::CardMetrics ItemCardForm::PlaceCodeRow() {
    // Positions follow the form's font, so a font change needs a new call. With "_" 8 pixels wide,
    // the label spans 0 to 115, and the box starts at 120 and is 16 * 8 + 4 = 132 wide.
    const QFontMetrics metrics(font());
    const int w = std::max(1, metrics.horizontalAdvance(QLatin1Char('_')));
    const int h = metrics.boundingRect(QLatin1Char('|')).height() + 4;
    const int top = 4;
    Label1->setGeometry(0, top, 15 * w - 5, h);
    Edit1->setGeometry(15 * w, top, static_cast<int>(kInquiryCodeChars) * w + 4, h);
    return {w, h, top};
}

int ItemCardForm::FooterHeight() const {
    // isHidden reports only an explicit hide, so the keypad counts even while the form itself is
    // not on screen yet; isVisible would be false then.
    const int touch = PanelTouchScr->isHidden() ? 0 : PanelTouchScr->height();
    return kButtonPanelHeight + touch + kStatusBarHeight + 1;
}

void ItemCardForm::PlaceFooter() {
    const int touch = PanelTouchScr->isHidden() ? 0 : PanelTouchScr->height();
    // In a form 400 high without a keypad, Panel1 starts at 339 and ends at 380, and the status
    // bar runs from 381 to the bottom edge at 400.
    Panel1->setGeometry(0, height() - FooterHeight(), width(), kButtonPanelHeight + touch);
    if (touch > 0) PanelTouchScr->setGeometry(0, kButtonPanelHeight, Panel1->width(), touch);
    StatusBar1->setGeometry(0, Panel1->y() + Panel1->height() + 1, width(), kStatusBarHeight);
}

void ItemCardForm::PlaceBesideMainForm(const char* touch_section, const std::function<void()>& relayout) {
    MainFormServices& main = context_.form();
    const ScreenRect rect = main.FormRect();
    if (rect.width > 20) setGeometry(rect.left + 10, y(), rect.width - 20, height());
    if (!main.HasTouchPanel()) return;
    TouchKeyHandlers handlers;
    handlers.click = [this](QAbstractButton&, int key_tag) { SpeedButton0Click(key_tag); };
    ui::Panel& touch = *PanelTouchScr;
    if (BuildTouchKeypad(context_, touch, touch_section, handlers) > 0) {
        const int grow = touch.height();
        resize(std::max(width(), touch.width()), height() + grow);
        const QScreen* screen = QGuiApplication::primaryScreen();
        // Keeps 20 pixels free at the bottom: on a screen 768 high, a form reaching past 748 moves
        // to the top. Its left edge stays.
        if (screen && y() + height() > screen->geometry().height() - 20) move(x(), 0);
        touch.SetCaption("");
        // The keypad must be shown before relayout runs, because FooterHeight and PlaceFooter
        // reserve room for it only when it is not hidden.
        touch.show();
        relayout();
    } else {
        touch.hide();
    }
}

// ---- The item record ----

std::string ItemCardForm::trimmed_right(std::string text) {
    // Strips spaces only, not tabs, and turns an all-blank field into an empty text, which callers
    // test for.
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

std::string ItemCardForm::item_text(std::string_view field) const {
    RecordHandle& items = context_.Handles.items;
    if (items.handle < 0) return {};
    RecordView view = context_.layer().view(items.handle, items.buffer);
    if (!view.has_field(field)) return {};
    return trimmed_right(view.text(field));
}

bool ItemCardForm::item_has(std::string_view field) const {
    const RecordHandle& items = context_.Handles.items;
    return items.handle >= 0 && RecordFieldExists(context_.layer(), items.handle, field);
}

std::string ItemCardForm::CurrentCode() const {
    return item_text("CODE");
}

std::string ItemCardForm::BP_DataSetPLUDEPTGetText() const {
    const std::string dept = item_text("DEPT");
    RecordHandle& file = context_.Handles.dept;
    if (file.handle < 0 || dept.empty()) return dept;
    BpLayer& layer = context_.layer();
    // Each call overwrites the department file's buffer and moves its position, although the
    // method is const. Department 12 named GROCERY gives "12 - GROCERY"; a failed seek or a blank
    // name gives plain "12".
    layer.bp_clear_record(file.handle, file.buffer);
    RecordView view = layer.view(file.handle, file.buffer);
    view.set_text("CODE", dept);
    if (layer.bp_seek(file.handle, file.buffer) != 1) return dept;
    const std::string name = trimmed_right(view.text("NAME"));
    return name.empty() ? dept : dept + " - " + name;
}

// ---- Look-up ----

bool ItemCardForm::seek_cascade(std::string& code) {
    // Works in the shared item buffer: even a failed search leaves the record moved and perhaps
    // another tag selected, so the caller must reselect CODE and reposition, as FindItem does. The
    // code argument changes only on a match through an alternate number.
    BpLayer& layer = context_.layer();
    RecordHandle& items = context_.Handles.items;
    RecordView view = layer.view(items.handle, items.buffer);
    for (const char* field : {"CODE", "PLU_NUM", "PLU_NUM2", "PLU_NUM3", "PLU_NUM4", "PLU_NUM5"}) {
        const std::string_view name(field);
        // CODE and PLU_NUM are taken as present in the layout; the higher alternates are tried
        // only when the item file has them. A field without a usable index is passed over on the
        // next line.
        if (name != "CODE" && name != "PLU_NUM" && !item_has(name)) continue;
        if (layer.bp_select_tag(items.handle, name) < 0) continue;
        view.set_text(name, code);
        layer.bp_seek_near(items.handle, items.buffer);
        // The nearest seek may stop on a neighbour, so only equality counts: looking for 100 and
        // landing on 1001 is no match. When 555 is the PLU_NUM2 of item 42, the code becomes 42.
        if (trimmed_right(view.text(name)) == code) {
            if (name != "CODE") code = trimmed_right(view.text("CODE"));
            return true;
        }
    }
    return false;
}

void ItemCardForm::position_on(const std::string& code) {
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
        // The card stays on what it shows.
    }
}

void ItemCardForm::first_in_code_order() {
    BpLayer& layer = context_.layer();
    RecordHandle& items = context_.Handles.items;
    layer.bp_select_tag(items.handle, "CODE");
    layer.bp_first(items.handle, items.buffer);
}

void ItemCardForm::reselect_tag(int tag, const std::string& code) {
    RecordHandle& items = context_.Handles.items;
    BpLayer& layer = context_.layer();
    // CODE needs a seek to get back onto the item; any other tag is selected without one. A
    // negative tag that is not CODE's index leaves the file alone.
    if (tag == layer.bp_tag_index(items.handle, "CODE"))
        position_on(code);
    else if (tag >= 0)
        layer.bp_select_index(items.handle, tag);
}

void ItemCardForm::FindItem(std::string& code) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The destructor puts the cursor back on every way out, including an exception from the file
    // layer.
    struct RestoreCursor {
        ~RestoreCursor() { QApplication::restoreOverrideCursor(); }
    } restore;
    normalize_code(context_, code);
    code = cut_code(code);
    // Must be read before the cascade, which overwrites the buffer it comes from. If 999 is not
    // found while item 42 shows, the code falls back to 42, and the card is positioned and drawn
    // again on 42.
    const std::string previous = CurrentCode();
    std::string wanted = code;
    const bool found = seek_cascade(wanted);
    context_.layer().bp_select_tag(context_.Handles.items.handle, "CODE");
    code = found ? wanted : previous;
    CodeBuffer = code;
    position_on(code);
    ShowMovedItem();
}

// ---- The code box ----

void ItemCardForm::OpenCodeBox(std::string_view code, const std::vector<int>& exit_keys) {
    CodeBuffer = cut_code(std::string(code));
    Label1->setText(QString::fromStdString(
        add_colon(platform::cp1252_to_utf8(context_.LanguageTexts.TextAt(inquiry_text::CodePrompt)))));
    // One byte more than the longest code, all zeros, so the copied text is always
    // zero-terminated.
    prompt_buffer_.assign(kInquiryCodeChars + 1, '\0');
    std::copy(CodeBuffer.begin(), CodeBuffer.end(), prompt_buffer_.begin());
    Edit1->SetText(platform::cp1252_to_utf8(CodeBuffer));
    prompt_field_ = std::make_unique<T_atget_field>(context_.prompts(), Edit1, PromptBuffer(prompt_buffer_));
    prompt_field_->Picture = 'X';
    for (const int key : exit_keys)
        if (key != 0) prompt_field_->AddExitKey(key);
}

void ItemCardForm::ShowCodeBoxModal() {
    // OpenCodeBox must have run first, since it creates the field registered here. Release
    // withdraws the field even when the modal run throws.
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

void ItemCardForm::browse(bool forward) {
    BpLayer& layer = context_.layer();
    RecordHandle& items = context_.Handles.items;
    // Selecting a tag loses the file's position: only when another one is selected.
    const int code_tag = layer.bp_tag_index(items.handle, "CODE");
    // Stepping must follow CODE order, so a file left on another tag is first put back on the
    // shown item under CODE. When CODE is already selected the seek is skipped.
    if (code_tag >= 0 && layer.bp_current_tag(items.handle) != code_tag) position_on(CurrentCode());
    const std::string before = CurrentCode();
    if (forward)
        layer.bp_next(items.handle, items.buffer);
    else
        layer.bp_prev(items.handle, items.buffer);
    const int status = layer.bp_last_status();
    // Running off either end has moved the file away from the item, so it is sought again.
    // CodeBuffer and the display stay as they were.
    if (status == kBpAtEnd || status == kBpAtBegin) {
        position_on(before); // stays on the item shown
        return;
    }
    CodeBuffer = CurrentCode();
    ShowMovedItem();
}

void ItemCardForm::FormKeyDown(int& key, ui::ShiftState shift) {
    if (key != ui::vk::Up && key != ui::vk::Down) return;
    if (shift & (ui::shift::Shift | ui::shift::Ctrl | ui::shift::Alt)) return;
    browse(key == ui::vk::Down);
    // With the box empty, a following Return does nothing until a new code is entered.
    Edit1->SetText("");
    key = 0;
}

void ItemCardForm::Edit1KeyDown(int& key, ui::ShiftState) {
    // Escape closes the card as "Close" does (the code box would otherwise take it as a
    // character it drops).
    if (key == ui::vk::Escape) {
        key = 0;
        if (BitBtn2) BitBtn2->click();
        return;
    }
    if (key == ui::vk::Return) {
        if (Edit1->Text().empty()) return;
        // The box holds UTF-8 while item codes are cp1252, so the text is converted here and back
        // again after the look-up.
        std::string code = platform::utf8_to_cp1252(Edit1->Text());
        FindItem(code);
        Edit1->SetText(platform::cp1252_to_utf8(code));
        // Selected so that the next typed code replaces this one.
        Edit1->selectAll();
        return;
    }
    if (key != ui::VK_SCANNER_DATA) return;
    std::string code = context_.prompts().devices().scanner_data(true);
    normalize_code(context_, code);
    code = cut_code(code);
    // The tag is read before the card gets the code, because the card's own look-up may select
    // another one. Unlike Return, a scan does not call FindItem here; the card decides what to do
    // with it.
    const int tag = context_.layer().bp_current_tag(context_.Handles.items.handle);
    TakeScannedCode(std::move(code), tag);
    key = 0;
}

void ItemCardForm::SpeedButton0Click(int tag) {
    LookupTouchKey(PanelTouchScr, tag, context_.DialogKeypadLatches.of(latches_class_), *Edit1);
}

// ---- Running ----

int RunOnMainItemFile(RegisterContext& context, const std::function<void()>& run) {
    BpLayer& layer = context.layer();
    RecordHandle& items = context.Handles.items;
    // Stays -1 when the first step fails before reading the tag, and then no old index is selected
    // at the end.
    int tag = -1;
    std::string code_before;
    const bool ran = logged_step(context, [&] {
        tag = layer.bp_current_tag(items.handle);
        code_before = layer.view(items.handle, items.buffer).text("CODE");
        layer.bp_select_tag(items.handle, "CODE");
        run();
    });
    // The main form's item file as it was, whatever happened.
    logged_step(context, [&] {
        // The file may have been closed during the run, which leaves nothing to restore.
        if (items.handle < 0) return;
        layer.bp_clear_record(items.handle, items.buffer);
        layer.view(items.handle, items.buffer).set_text("CODE", code_before);
        layer.bp_select_tag(items.handle, "CODE");
        layer.bp_seek(items.handle, items.buffer);
        if (tag >= 0) layer.bp_select_index(items.handle, tag);
    });
    // Only the run itself decides the result. An exception while restoring is logged but still
    // gives 0 if the run ended normally.
    return ran ? 0 : -1;
}

} // namespace reg
