// The prompt field, its module settings and the dialog of a field without a parent.
#include "register/signin/jinput.h"

#include <QApplication>
#include <QFontMetrics>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>

#include <algorithm>
#include <climits>
#include <cstring>

#include "platform/text/cp1252.h"
#include "platform/text/strings.h"
#include "platform/time/clock.h"
#include "platform/ui/controls.h"
#include "platform/ui/event_pump.h"
#include "platform/ui/form_driver.h"
#include "platform/ui/ui_service.h"
#include "platform/ui/window_messages.h"
#include "register/data/settings_files.h"
#include "register/signin/key_table.h"
#include "shared/settings/appltag.h"

namespace reg {

namespace ui = platform::ui;

namespace {

// Trailing blanks cut.
QString trimmed_right(const char* text) {
    QString s = QString::fromUtf8(text ? text : "");
    while (!s.isEmpty() && s.back() == QLatin1Char(' '))
        s.chop(1);
    return s;
}

// The buffer's text as the edit shows it: its bytes up to the first zero (or its end).
QString buffer_text(PromptBuffer buffer) {
    if (buffer.empty()) return {};
    const std::size_t n = strnlen(buffer.data(), buffer.size());
    return QString::fromStdString(platform::cp1252_to_utf8(std::string_view(buffer.data(), n)));
}

// The field's handlers as an edit's events hold them, so that the field can tell its own from
// handlers that others set.
struct KeyDownHook {
    T_atget_field* field;
    void operator()(int& key, ui::ShiftState shift) const { field->EditKeyDown(key, shift); }
};
struct KeyPressHook {
    T_atget_field* field;
    void operator()(char& ch) const { field->EditKeyPress(ch); }
};
struct ExitHook {
    T_atget_field* field;
    // Not when the panel leaves the screen once the input has ended.
    void operator()() const {
        if (field->EndKey() == 0) field->EditExit();
    }
};
struct DblClickHook {
    T_atget_field* field;
    void operator()() const { field->EditExit(); }
};

template <class Hook, class Event> void take_event(Event& event, T_atget_field* field, bool only_free) {
    if (!only_free || !event) event = Hook{field};
}

template <class Hook, class Event> void give_back_event(Event& event, const T_atget_field* field) {
    const Hook* hook = event.template target<Hook>();
    if (hook && hook->field == field) event = nullptr;
}

// Whether the picture lets the character (a cp1252 byte, 32 and up) through.
bool picture_accepts(char picture, unsigned char ch) {
    switch (picture) {
    case 'N':
        return std::strchr("01234567890-", ch) != nullptr;
    case 'a':
        return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z');
    case 'f':
        return std::strchr("01234567890-.", ch) != nullptr;
    case 'n':
        return std::strchr("01234567890", ch) != nullptr;
    default:
        return true;
    }
}

bool counts_as_decimal(unsigned char ch) {
    return ch >= 48 && ch <= 122;
}

// The panel and dialog margins a field without a parent uses.
constexpr int kOwnDialogMargin = 5;
// The prompt caption's width before it is fitted to its text, the narrowest edit a caption
// leaves beside it, and the widest a field's own dialog grows (the register's 1024 x 768
// screen).
constexpr int kPromptLabelWidth = 32;
constexpr int kLeastEditWidth = 40;
constexpr int kWidestDialog = 1000;

} // namespace

// --- module ---

PromptContext::PromptContext(ui::UiService& ui, platform::Clock& clock) : ui_(ui), clock_(clock) {}

void atget_set_read_hooks(PromptContext& context, ReadHook start, KeypadList* keypads) {
    context.read_start = std::move(start);
    context.keypads = keypads;
}

void atget_set_end_hook(PromptContext& context, ReadHook end) {
    context.read_end = std::move(end);
}

void atget_set_margins(PromptContext& context, int horizontal, int vertical) {
    context.margin_h = horizontal;
    context.margin_v = vertical;
}

void atget_set_clear_key(PromptContext& context, int code) {
    context.clear_key = code;
}

void atget_set_double_zero_key(PromptContext& context, int code) {
    context.double_zero_key = code;
}

void atget_set_wedge_ctrl_tracking(PromptContext& context, bool on) {
    context.wedge_ctrl_tracking = on;
}

void atget_process_messages(PromptContext& context) {
    try {
        context.ui().pump_events(0);
    } catch (const std::exception&) {
        // A handler's failure while the queue is processed does not stop the caller.
    }
}

int translate_key(const PromptContext& context, int vk, ui::ShiftState shift) {
    const bool capital = vk >= 'A' && vk <= 'Z' && context.devices().caps_lock_on();
    return TranslateKey(vk, shift, capital);
}

int trim_scanned_code(std::string& code, bool keep_leading_zeros) {
    if (!keep_leading_zeros) {
        const std::size_t first = code.find_first_not_of('0');
        code.erase(0, first == std::string::npos ? code.size() : first);
    }
    while (!code.empty() && code.back() == ' ')
        code.pop_back();
    return 1;
}

bool keep_leading_zeros(const RegisterSettings* settings) {
    if (!settings) return false;
    const auto block = settings->appl_block();
    const auto& field = shared::appltag_field(shared::ApplTagField::allow_leading_zeroes);
    return block.size() > field.offset && block[field.offset] != 0;
}

// --- the dialog of a field without a parent ---

TjinputForm::TjinputForm(QWidget* parent) : ui::Form(parent, "jinputForm") {
    setFixedSize(313, 179);
    Panel1 = new ui::Panel(this, "Panel1");
    Panel1->SetBevel(ui::Panel::Bevel::None);
    Panel1->setGeometry(0, 179 - 41, 313, 41);
    auto* ok = new ui::Button(Panel1, "OKBtn", "OK", ui::ModalResult::OK);
    ok->setGeometry(72, 8, 75, 25);
    ok->setDefault(true);
    auto* cancel = new ui::Button(Panel1, "CancelBtn", "Cancel", ui::ModalResult::Cancel);
    cancel->setGeometry(166, 8, 75, 25);
    cancel->Cancel = true;
}

// --- the field ---

T_atget_field::T_atget_field(PromptContext& context, QWidget* parent, PromptBuffer buffer, const char* prompt,
                             const char* title)
    : context_(context), buffer_(buffer) {
    if (auto* edit = qobject_cast<ui::Edit*>(parent)) {
        // Adopt the dialog's edit: no panel, no labels.
        adopted_ = true;
        owner_ = parent;
        edit_ = edit;
        if (!buffer_.empty()) edit->setText(buffer_text(buffer_));
        hook_edit(true);
        if (QWidget* p = edit->parentWidget()) {
            edit->setPalette(p->palette());
            edit->setFont(p->font());
        }
        border_style_ = 0;
    } else if (parent) {
        owner_ = parent;
        build_panel(parent, prompt, title);
        if (auto* frame = qobject_cast<ui::Panel*>(parent)) {
            panel_->resize(frame->width() - 2 * context_.margin_h, frame->height() - context_.margin_v);
            const int h = QFontMetrics(frame->font()).height();
            prompt_label_->resize(prompt_label_->width(), h);
            if (title_label_) title_label_->resize(title_label_->width(), h);
            edit_->resize(edit_->width(), h + 4);
        }
    } else {
        context_.margin_h = kOwnDialogMargin;
        context_.margin_v = kOwnDialogMargin;
        dialog_ = new TjinputForm(context_.host().MainForm());
        owner_ = dialog_;
        if (title) dialog_->SetCaption(title);
        build_panel(dialog_, prompt, title);
        panel_->setParent(dialog_);
        panel_->resize(dialog_->width() - 10, panel_->height());
        const int client = panel_->y() + panel_->height() + dialog_->Panel1->height();
        dialog_->setFixedSize(dialog_->width(), client);
        dialog_->Panel1->move(0, client - dialog_->Panel1->height());
        dialog_->SetActiveControl(edit_);
        edit_->move(edit_->x(), (title_label_ ? title_label_->height() : 0) + 3);
        prompt_label_->move(prompt_label_->x(), edit_->y() + 4);
    }
    exit_keys_.push_back(EscapeKey);
    if (context_.clear_key) AddExitKey(context_.clear_key);
    if (context_.double_zero_key) AddExitKey(context_.double_zero_key);
    AddExitKey(end_code::Enter);
}

void T_atget_field::build_panel(QWidget* parent, const char* prompt, const char* title) {
    panel_ = new QFrame();
    panel_->setObjectName(QStringLiteral("atget_panel"));
    panel_->setFrameShape(QFrame::NoFrame);
    panel_->setPalette(parent->palette());
    panel_->setFont(parent->font());
    panel_->setGeometry(context_.margin_h, context_.margin_v, 209, 48);
    prompt_label_ = new QLabel(panel_);
    prompt_label_->setObjectName(QStringLiteral("PromptLabel"));
    prompt_label_->setGeometry(35, 20, kPromptLabelWidth, 13);
    prompt_label_->setText(trimmed_right(prompt));
    if (title) {
        title_label_ = new QLabel(panel_);
        title_label_->setObjectName(QStringLiteral("TitleLabel"));
        title_label_->setGeometry(3, 20, 32, 13);
        title_label_->setText(trimmed_right(title));
    }
    auto* edit = new ui::Edit(panel_, "Edit");
    edit->setGeometry(97, 16, 137, 21);
    edit->setPalette(parent->palette());
    edit->setFont(parent->font());
    edit->setText(buffer_text(buffer_));
    edit_ = edit;
    border_style_ = edit->hasFrame() ? 1 : 0;
    hook_edit(false);
}

void T_atget_field::hook_edit(bool only_free_events) {
    take_event<KeyDownHook>(edit_->OnKeyDown, this, only_free_events);
    take_event<KeyPressHook>(edit_->OnKeyPress, this, only_free_events);
    take_event<ExitHook>(edit_->OnExit, this, only_free_events);
    take_event<DblClickHook>(edit_->OnDblClick, this, only_free_events);
}

void T_atget_field::unhook_edit() {
    if (!edit_) return;
    give_back_event<KeyDownHook>(edit_->OnKeyDown, this);
    give_back_event<KeyPressHook>(edit_->OnKeyPress, this);
    give_back_event<ExitHook>(edit_->OnExit, this);
    give_back_event<DblClickHook>(edit_->OnDblClick, this);
}

T_atget_field::~T_atget_field() {
    if (context_.reading == this) context_.reading = nullptr;
    context_.host().SetPromptBusy(false);
    unhook_edit();
    if (dialog_) {
        delete dialog_.data();
    } else if (!adopted_ && panel_) {
        try {
            panel_->hide();
            panel_->setParent(nullptr);
        } catch (const std::exception&) {
            // Taking the panel off its parent may fail while the parent goes; it is freed anyway.
        }
        delete panel_.data();
    }
    exit_keys_.clear();
    atget_process_messages(context_);
}

int T_atget_field::AddExitKey(int code) {
    if (std::find(exit_keys_.begin(), exit_keys_.end(), code) != exit_keys_.end()) return 0;
    exit_keys_.push_back(code);
    return 1;
}

int T_atget_field::FindExitKey(int code) const {
    if (code == 0) return -1;
    const auto it = std::find(exit_keys_.begin(), exit_keys_.end(), code);
    return it == exit_keys_.end() ? -1 : static_cast<int>(it - exit_keys_.begin());
}

void T_atget_field::SetBorderStyle(int style) {
    border_style_ = style;
    if (edit_) edit_->setFrame(style != 0);
}

void T_atget_field::SetTitle(const std::string& title) {
    if (!title_label_) return;
    title_label_->setText(QString::fromStdString(title));
    Arrange();
}

namespace {

// The width a caption needs to show whole in its label's font (nothing for an empty one).
int caption_width(const QLabel& label) {
    if (label.text().isEmpty()) return 0;
    return QFontMetrics(label.font()).horizontalAdvance(label.text()) + 2;
}

// A label at least as high as a line of its font.
int caption_height(const QLabel& label) {
    return std::max(label.height(), QFontMetrics(label.font()).height());
}

} // namespace

void T_atget_field::SetCaption(const std::string& text) {
    if (!prompt_label_) return;
    prompt_label_->setText(QString::fromStdString(text));
    Arrange();
}

void T_atget_field::Arrange() {
    if (!panel_) return;
    // A field in its own dialog widens the dialog (within the screen) when its caption and an
    // edit of a usable width do not fit the dialog's width.
    if (dialog_) {
        int wanted = 5 + std::max(kPromptLabelWidth, caption_width(*prompt_label_)) + 5 + kLeastEditWidth + 5;
        if (title_label_) wanted = std::max(wanted, 5 + caption_width(*title_label_) + 5);
        wanted = std::min(wanted + 10, kWidestDialog);
        if (wanted > dialog_->width()) {
            dialog_->setFixedSize(wanted, dialog_->height());
            panel_->resize(wanted - 10, panel_->height());
            dialog_->Panel1->setGeometry(0, dialog_->Panel1->y(), wanted, dialog_->Panel1->height());
            const auto buttons =
                dialog_->Panel1->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
            int left = (wanted - 169) / 2;
            for (QWidget* button : buttons) {
                button->move(left, button->y());
                left += 94;
            }
        }
    }
    // Each caption is as wide as its text (within the panel), so that it shows whole.
    int left = 5;
    int title_height = 0;
    if (title_label_) {
        if (!title_label_->text().isEmpty()) {
            title_label_->resize(std::min(caption_width(*title_label_), std::max(0, panel_->width() - 10)),
                                 caption_height(*title_label_));
            title_label_->move(5, 1);
            title_label_->setVisible(true);
        }
        title_height = title_label_->height();
        left = title_label_->x();
    }
    const int room = std::max(0, panel_->width() - left - 15 - kLeastEditWidth);
    prompt_label_->resize(std::min(std::max(kPromptLabelWidth, caption_width(*prompt_label_)), room),
                          caption_height(*prompt_label_));
    prompt_label_->move(left, title_height + 5);
    prompt_label_->setVisible(!prompt_label_->text().isEmpty());
    const int edit_left = prompt_label_->x() + prompt_label_->width() + 5;
    edit_->setGeometry(edit_left, prompt_label_->y(), panel_->width() - edit_left - 5, edit_->height());
}

void T_atget_field::Show(bool focus) {
    if (dialog_) {
        Arrange();
        dialog_->Result = 0;
    } else if (!adopted_ && panel_) {
        if (owner_ && panel_->parentWidget() != owner_) panel_->setParent(owner_);
        Arrange();
        panel_->show();
        panel_->raise();
        if (focus && edit_) {
            try {
                edit_->setFocus(Qt::OtherFocusReason);
                // As the class library's edit does when it takes the focus: the text it starts
                // with is selected, so that what is typed replaces a preset answer ("N").
                edit_->selectAll();
            } catch (const std::exception&) {
                // A control that cannot take the focus now: the field reads all the same.
            }
        }
    }
    shown_ = true;
    ui::post_window_message(context_.host().MainForm(), ui::WM_REGISTER_BRING_TO_FRONT);
}

void T_atget_field::Hide() {
    if (!panel_) return;
    prompt_label_->clear();
    edit_->clear();
    Arrange();
    panel_->hide();
}

void T_atget_field::Reshow() {
    if (!panel_) return;
    Arrange();
    panel_->show();
    if (edit_) edit_->setFocus(Qt::OtherFocusReason);
    atget_process_messages(context_);
}

void T_atget_field::copy_to_buffer() {
    if (buffer_.empty() || !edit_) return;
    // The edit holds only characters cp1252 has (others are refused as they are typed; a
    // pasted one is stored as '?').
    const std::string bytes = platform::utf8_to_cp1252(edit_->text().toStdString());
    const std::size_t n = std::min(bytes.size(), buffer_.size() - 1);
    std::memcpy(buffer_.data(), bytes.data(), n);
    buffer_[n] = '\0';
}

void T_atget_field::take_panel_off() {
    if (adopted_ || dialog_ || !panel_) return;
    panel_->hide();
    panel_->setParent(nullptr);
    atget_process_messages(context_);
}

int T_atget_field::Read() {
    // This field is the one reading until Read returns (or throws); a read it nests in reads
    // again afterwards.
    struct ReadingMark {
        PromptContext& context;
        T_atget_field* outer;
        ~ReadingMark() { context.reading = outer; }
    } mark{context_, context_.reading};
    context_.reading = this;
    context_.host().SetPromptBusy(true);
    atget_process_messages(context_);
    if (!shown_) Show(true);
    if (dialog_) {
        // The dialog's own form. A key that ended the input (and closed the dialog) is the
        // answer; otherwise a button is: OK as Enter, anything else as Escape. Clicking a button
        // takes the focus from the edit first, so the Tab of leaving the edit gives way to it.
        const ui::ModalResult result = dialog_->ShowModal(context_.ui());
        dialog_->Result = static_cast<int>(result);
        if (end_key_ == 0 || end_key_ == end_code::Tab)
            end_key_ = result == ui::ModalResult::OK ? end_code::Enter : EscapeKey;
        if (end_key_ != EscapeKey) copy_to_buffer();
    } else {
        if (context_.read_start) context_.read_start(*this);
        const auto done = [this] {
            if (context_.host().ApplicationClosing()) {
                end_key_ = EscapeKey;
                return true;
            }
            return end_key_ != 0;
        };
        while (!ui::wait_until(context_.clock(), INT_MAX, done, context_.read_step_ms, context_.ui())) {
        }
        if (end_key_ != EscapeKey && !context_.host().ApplicationClosing()) copy_to_buffer();
        take_panel_off();
        if (context_.read_end) context_.read_end(*this);
    }
    if (Role == "serial number" && end_key_ == end_code::Enter && edit_ && edit_->text().trimmed().isEmpty())
        end_key_ = end_code::EmptySerial;
    return end_key_;
}

void T_atget_field::end_dialog_run() {
    // The key that ended the input closes the field's own dialog as its buttons would: Escape
    // as Cancel, any other end key as OK. The edit takes Enter and Escape as end keys before
    // the dialog could see them, so without this only a click on a button would end the run.
    if (!dialog_ || end_key_ == 0 || !dialog_->Modal()) return;
    dialog_->SetModalResult(end_key_ == EscapeKey ? ui::ModalResult::Cancel : ui::ModalResult::OK);
}

int T_atget_field::MapKey(int vk, ui::ShiftState shift) const {
    return translate_key(context_, vk, shift);
}

void T_atget_field::EditKeyDown(int& key, ui::ShiftState shift) {
    context_.host().RestartClerkTimeout();
    int code = translate_key(context_, key, shift);
    if (key == ui::VK_CARD_DATA) {
        code = end_code::CardData;
        atget_process_messages(context_);
    } else if (key == ui::VK_SCANNER_DATA) {
        code = end_code::ScannerData;
        std::string scan = context_.devices().scanner_data(true);
        if (scan.size() > kScanBufferSize - 1) scan.resize(kScanBufferSize - 1);
        trim_scanned_code(scan, keep_leading_zeros(context_.settings));
        context_.scan_buffer = scan;
    }
    if (context_.clear_key && code == context_.clear_key && edit_ && !edit_->text().isEmpty()) {
        edit_->clear();
        code = 0;
    }
    if (context_.double_zero_key && code == context_.double_zero_key) {
        if (edit_) {
            for (int i = 0; i < 2; ++i) {
                QKeyEvent zero(QEvent::KeyPress, Qt::Key_0, Qt::NoModifier, QStringLiteral("0"));
                QCoreApplication::sendEvent(edit_, &zero);
            }
        }
        code = 0;
    }
    if (FindExitKey(code) >= 0) {
        end_key_ = code;
        end_dialog_run();
    }
    if (context_.wedge_ctrl_tracking && key != 'C')
        context_.devices().magcard_note_ctrl(key == ui::vk::Control);
}

void T_atget_field::EditKeyPress(char& ch) {
    const auto c = static_cast<unsigned char>(ch);
    if (Decimals > 0) {
        if (counts_as_decimal(c) && DecimalsTyped >= 0 && DecimalsTyped <= Decimals)
            ++DecimalsTyped;
        else if (c == '.' && DecimalsTyped == -1)
            DecimalsTyped = 0;
        else if (c == 8 && DecimalsTyped >= 0)
            --DecimalsTyped;
        if (DecimalsTyped > Decimals) {
            --DecimalsTyped;
            if (counts_as_decimal(c)) {
                ch = 0;
                return;
            }
        }
    }
    if (c == 9) end_key_ = end_code::Tab;
    if (context_.clear_key && c == context_.clear_key && edit_ && !edit_->text().isEmpty()) {
        ch = 0;
        return;
    }
    if (FindExitKey(end_code::CardData) >= 0 && context_.devices().magcard_wedge_start(ch) != 0) {
        ch = 0;
        return;
    }
    if (context_.double_zero_key && c == context_.double_zero_key) {
        ch = 0;
        return;
    }
    if (c < 32) {
        if (c != 3 && c != 8 && c != 22 && c != 24) ch = 0;
        return;
    }
    if (!picture_accepts(Picture, c)) {
        ch = 0;
        return;
    }
    if (Picture == 'A') ch = static_cast<char>(platform::upper_cp1252(c));
}

// --- on-screen keypad ---

void T_atget_field::OnKeypadKey(int code) {
    if (!panel_ || !panel_->isVisible()) return;
    if (edit_ && !edit_->hasFocus()) edit_->setFocus(Qt::OtherFocusReason);
    const int low12 = code & 0xFFF;
    if (code & keypad_code::Function) {
        if (low12 > 0) {
            end_key_ = end_code::KeypadFunction + low12;
            end_dialog_run();
        }
    } else if (code & keypad_code::NoAction) {
        // a key that only shows
    } else if (code & keypad_code::SubKeypad) {
        show_sub_keypad(low12);
    } else if ((code & 0xFF) != 0) {
        type_keypad_key(code);
    }
}

void T_atget_field::show_sub_keypad(int n) {
    KeypadList* list = context_.keypads;
    if (!list || n == 0 || n > static_cast<int>(list->size())) return;
    KeypadEntry& entry = (*list)[static_cast<std::size_t>(n - 1)];
    if (entry.panel) {
        entry.panel->show();
        entry.panel->raise();
        return;
    }
    if (!entry.section.empty()) {
        QWidget* host = list->front().host;
        if (host && context_.keypad_builder)
            context_.keypad_builder(*host, entry.section, *list, n - 1, *this);
        return;
    }
    // A back key: hide the last keypad shown and show the one before it. With no earlier
    // keypad visible, the last one stays.
    if (list->size() < 2) return;
    auto shown_before = [list](int from) {
        for (int i = from; i >= 0; --i) {
            const KeypadEntry& e = (*list)[static_cast<std::size_t>(i)];
            if (e.kind == 1 && e.panel && e.panel->isVisible()) return i;
        }
        return -1;
    };
    const int last = shown_before(static_cast<int>(list->size()) - 1);
    if (last < 0) return;
    const int previous = shown_before(last - 1);
    if (previous < 0) return;
    (*list)[static_cast<std::size_t>(last)].panel->hide();
    QWidget* p = (*list)[static_cast<std::size_t>(previous)].panel;
    p->show();
    p->raise();
}

void T_atget_field::type_keypad_key(int code) {
    // The dialogs' keypad handler: a latch key toggles, any other key goes to the control
    // with the focus (the field's edit when none has it).
    QWidget* target = QApplication::focusWidget();
    if (!target) target = edit_;
    ui::send_keypad_key(code, context_.keypad_latches, target);
}

} // namespace reg
