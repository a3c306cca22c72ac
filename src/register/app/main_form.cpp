#include "register/app/main_form.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QTextEdit>
#include <QTimer>
#include <QWindow>

#include <exception>
#include <memory>

#include "platform/io/raw_output.h"
#include "platform/native/media_player.h"
#include "platform/ui/controls.h"
#include "platform/ui/window_messages.h"
#include "register/app/key_buffer.h"
#include "register/app/key_injector.h"
#include "register/app/main_form_objects.h"
#include "register/app/touch_keys.h"
#include "register/core/function_names.h"
#include "register/core/keyboard_mapping.h"
#include "register/core/printer_slots.h"
#include "register/core/register_context.h"
#include "register/core/register_timer.h"
#include "register/core/screen_texts.h"
#include "register/core/setting_numbers.h"
#include "register/core/slide_show_window.h"
#include "register/core/touch_ini.h"
#include "register/core/touch_layout.h"
#include "register/data/settings_files.h"
#include "register/devices/card_data.h"
#include "register/devices/card_swipe.h"
#include "register/devices/serial_devices.h"
#include "register/features/pinpad_actions.h"
#include "register/keys/escape_exit.h"
#include "register/keys/key_input_path.h"
#include "register/keys/keys_host.h"
#include "register/keys/return_key_operation.h"
#include "register/keys/sale_state_keys.h"
#include "register/keys/select_operation.h"
#include "register/keys/sign_in.h"
#include "register/sale/line_edit.h"
#include "register/sale/receipt_list.h"
#include "register/sale/sale_display.h"
#include "register/sale/subtotal.h"
#include "register/sale/totals_display.h"
#include "register/sale/weight_tare.h"
#include "register/signin/jinput.h"
#include "register/tender/tender_features.h"
#include "shared/settings/termtag_layout.h"

namespace reg {
namespace {

constexpr const char* kTagProperty = "tag";

// Register functions a touch key runs.
constexpr int kFunctionItem = 9;
constexpr int kFunctionDepartment = 181;
constexpr int kFunctionModifier = 195;
constexpr int kFunctionProgram = 202;
constexpr int kFunctionFrontScreen = 203;
constexpr int kFunctionDoubleZero = 43;
constexpr int kFunctionClear = 162;

// The character cells of the areas: rows first..last of the given columns.
struct CellBlock {
    int first_row;
    int last_row;
    std::vector<int> columns;
};

template <class T> T* named(QWidget* parent, const char* name) {
    auto* widget = new T(parent);
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

platform::ui::Panel* area(QWidget* parent, const char* name) {
    return new platform::ui::Panel(parent, name);
}

QTimer* form_timer(QObject* owner, const char* name, int interval) {
    auto* timer = new TTimer(name, owner);
    timer->setObjectName(QString::fromLatin1(name));
    timer->setInterval(interval);
    return timer;
}

ColorValue to_color_value(const QColor& color) {
    return static_cast<ColorValue>(color.red()) | (static_cast<ColorValue>(color.green()) << 8) |
           (static_cast<ColorValue>(color.blue()) << 16);
}

QColor from_color_value(ColorValue value) {
    return QColor(static_cast<int>(value & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                  static_cast<int>((value >> 16) & 0xFF));
}

} // namespace

int ComponentTag(const QObject& component) {
    return component.property(kTagProperty).toInt();
}

void SetComponentTag(QObject& component, int tag) {
    component.setProperty(kTagProperty, tag);
}

TForm1::TForm1(RegisterContext& context, QWidget* parent)
    : QWidget(parent), context_(context), objects_(std::make_unique<MainFormObjects>()) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QString::fromLatin1(kMainFormCaption));
    // Key preview: the form sees its controls' keys first (the event filter below). A click
    // does not give the form the focus: a press on a touch key or a bare part of the screen
    // (which take no focus themselves) leaves it in the prompt's edit, so a question that reads
    // there is not ended by the click (its edit ends on losing the focus).
    setFocusPolicy(Qt::TabFocus);

    sDrawbox_0_0 = area(this, "sDrawbox_0_0");
    DrawGrid_RCPT = new platform::ui::DrawGrid(sDrawbox_0_0, "DrawGrid_RCPT");
    DrawGrid_RCPT->setColumnCount(1);
    DrawGrid_RCPT->setRowCount(100);
    DrawGrid_RCPT->verticalHeader()->setMinimumSectionSize(1);
    DrawGrid_RCPT->verticalHeader()->setDefaultSectionSize(15);
    for (int row = 0; row < 100; ++row)
        DrawGrid_RCPT->setRowHeight(row, 15);
    DrawGrid_RCPT->setSelectionBehavior(QAbstractItemView::SelectRows);
    DrawGrid_RCPT->setSelectionMode(QAbstractItemView::SingleSelection);
    DrawGrid_RCPT->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    connect(DrawGrid_RCPT, &QAbstractItemView::doubleClicked, this, [this] { DrawGrid_RCPTDblClick(); });
    connect(DrawGrid_RCPT, &QTableWidget::currentCellChanged, this, [this] { DrawGrid_RCPTSelectCell(); });
    sDrawbox_0_0t = area(this, "sDrawbox_0_0t");
    sDrawbox_0_0b = area(this, "sDrawbox_0_0b");
    sDrawbox_0_0s = area(this, "sDrawbox_0_0s");
    sDrawbox_0_40 = area(this, "sDrawbox_0_40");
    sDrawbox_7_40 = area(this, "sDrawbox_7_40");
    sDrawbox_7_80 = area(this, "sDrawbox_7_80");
    sDrawbox_17_40 = area(this, "sDrawbox_17_40");
    sDrawbox_17_60 = area(this, "sDrawbox_17_60");
    sDrawbox_10_40 = area(this, "sDrawbox_10_40");
    lblCustEmail = named<QLabel>(sDrawbox_10_40, "lblCustEmail");
    sDrawbox_Product_Info = area(this, "sDrawbox_Product_Info");
    sDrawbox_Product_Image = area(this, "sDrawbox_Product_Image");
    Image_Product_Image = named<QLabel>(sDrawbox_Product_Image, "Image_Product_Image");
    sDrawbox_Customer_Image = area(this, "sDrawbox_Customer_Image");
    Image_Customer_Image = named<QLabel>(sDrawbox_Customer_Image, "Image_Customer_Image");
    sDrawbox_Main_Image = area(this, "sDrawbox_Main_Image");
    Image_Main_Image = named<QLabel>(sDrawbox_Main_Image, "Image_Main_Image");
    sDrawbox_Slide_Show = area(this, "sDrawbox_Slide_Show");
    Image_Slide_Show = named<QLabel>(sDrawbox_Slide_Show, "Image_Slide_Show");
    sDrawbox_Scale = area(this, "sDrawbox_Scale");
    sDrawbox_Scale_Label1 = named<QLabel>(sDrawbox_Scale, "sDrawbox_Scale_Label1");
    sDrawbox_Scale_Label1->setText(QStringLiteral("Weight"));
    sDrawbox_Scale_Label2 = named<QLabel>(sDrawbox_Scale, "sDrawbox_Scale_Label2");
    sDrawbox_Scale_Label2->setText(QStringLiteral("----"));
    lblTareWeightOnScalePanel = named<QLabel>(sDrawbox_Scale, "lblTareWeightOnScalePanel");
    lblTareWeightOnScalePanel->setText(QStringLiteral("Tare:"));
    lblTareWeightOnScalePanel->hide();
    sDrawbox_0_0M = area(this, "sDrawbox_0_0M");
    sDrawbox_0_0M->hide();
    sDrawbox_0_0Mb = area(sDrawbox_0_0M, "sDrawbox_0_0Mb");
    sDrawbox_0_0Mb->setFrameShape(QFrame::NoFrame);
    sDrawbox_0_0Mb->hide();
    Panel_Loading = area(this, "Panel_Loading");
    Panel_LoadingMessage = area(Panel_Loading, "Panel_LoadingMessage");
    pbarPanelLoading = named<QProgressBar>(Panel_Loading, "pbarPanelLoading");
    StatusBar = new platform::ui::StatusBar(this, "StatusBar");
    for (int width : kStatusPanelWidths)
        StatusBar->AddPanel(width);
    const QList<QLabel*> status_labels =
        StatusBar->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
    statusLabels_.assign(status_labels.begin(), status_labels.end());
    if (statusLabels_.size() > 10) statusLabels_.erase(statusLabels_.begin(), statusLabels_.end() - 10);
    for (int panel = 0; panel < 10; ++panel)
        statusWidths_[panel] = kStatusPanelWidths[panel];

    const std::pair<QWidget*, CellBlock> blocks[] = {
        {sDrawbox_7_40, {7, 7, {40, 60}}},        {sDrawbox_7_80, {7, 7, {80, 90}}},
        {sDrawbox_17_40, {18, 22, {40, 50}}},     {sDrawbox_17_60, {18, 25, {60, 70}}},
        {sDrawbox_10_40, {10, 16, {40, 60, 70}}}, {sDrawbox_Product_Info, {0, 5, {20, 30}}},
    };
    for (const auto& [parent_area, block] : blocks) {
        for (int row = block.first_row; row <= block.last_row; ++row) {
            for (int column : block.columns) {
                const std::string name = "scr_pos_" + std::to_string(row) + "_" + std::to_string(column);
                auto* cell = new QLabel(parent_area);
                cell->setObjectName(QString::fromStdString(name));
                cells_.emplace(name, cell);
            }
        }
    }

    Timer1 = form_timer(this, "Timer1", 100);
    Timerdraw_time = form_timer(this, "Timerdraw_time", 0);
    SlideShow_Timer = form_timer(this, "SlideShow_Timer", 0);
    TimerScrnSaver = form_timer(this, "TimerScrnSaver", 0);
    Scale_Timer = form_timer(this, "Scale_Timer", 0);
    TimerClr_Scr = form_timer(this, "TimerClr_Scr", 500);
    Timer_Touch_Scr = form_timer(this, "Timer_Touch_Scr", 50);
    tmrFlgPreExitMouseDownReversal = form_timer(this, "tmrFlgPreExitMouseDownReversal", kPreExitArmMs);
    PinpadTimeout = form_timer(this, "PinpadTimeout", 45000);
    TimerClerkTimeout = form_timer(this, "TimerClerkTimeout", 0);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
    connect(Timer_Touch_Scr, &QTimer::timeout, this, [this] { Timer_Touch_ScrTimer(); });
    connect(tmrFlgPreExitMouseDownReversal, &QTimer::timeout, this,
            [this] { tmrFlgPreExitMouseDownReversalTimer(); });
    connect(PinpadTimeout, &QTimer::timeout, this, [this] { PinpadTimeoutTimer(); });
    connect(TimerClerkTimeout, &QTimer::timeout, this, [this] { TimerClerkTimeoutTimer(); });
    // The screen timers; the clock's tag starts above any time value, so its first run also
    // redraws the date.
    SetComponentTag(*Timerdraw_time, 1000);
    connect(Timerdraw_time, &QTimer::timeout, this, [this] { Timerdraw_timeTimer(Timerdraw_time); });
    connect(SlideShow_Timer, &QTimer::timeout, this, [this] { SlideShow_TimerTimer(); });
    connect(TimerScrnSaver, &QTimer::timeout, this, [this] { TimerScrnSaverTimer(); });
    connect(Scale_Timer, &QTimer::timeout, this, [this] { Scale_TimerTimer(); });
    connect(TimerClr_Scr, &QTimer::timeout, this, [this] { TimerClr_ScrTimer(); });
    keepEntryFocus = [this] { KeepEntryFocus(); };
    readScale = [this] { return static_cast<int>(ReadScale(context_, 0).status); };
    installedPrinters = [] { return platform::io::installed_page_printers(); };
    setPrinterSlotFont = [this](int slot, const FontSpec& font) {
        if (context_.PrinterSlots) context_.PrinterSlots->SetWindowsFont(slot, font);
    };

    runKeyPath = [this](int key, int function) { RunKeyPath(context_, key, function); };
    handleKeyPress = [this](int key) {
        Handle_KeyPress(context_, key);
        if (!typeAhead_.Empty()) schedule_type_ahead(0);
    };
    typeAheadTimer_ = new QTimer(this);
    typeAheadTimer_->setObjectName(QStringLiteral("typeAheadTimer"));
    typeAheadTimer_->setSingleShot(true);
    connect(typeAheadTimer_, &QTimer::timeout, this, [this] { ReplayTypeAhead(); });
    scannerText = [this] { return context_.prompts().devices().scanner_data(true); };

    qApp->installEventFilter(this);
}

TForm1::~TForm1() {
    try {
        FormDestroy();
    } catch (const std::exception& error) {
        context_.LogDiagnostic(std::string("form destroy: ") + error.what());
    }
    // The owned objects first: some of them are known to the context (the receipt list, the
    // pinpad) and leave it as they go.
    if (context_.TenderFeatureHost) mercury_state(context_).CardPaymentForm = nullptr;
    objects_.reset();
    // The prompts outlive the form; the devices the start-up gave them go with the register.
    if (context_.Devices && &context_.prompts().devices() == context_.Devices.get())
        context_.prompts().set_devices(nullptr);
    qApp->removeEventFilter(this);
    if (TFormKey_Buffer* buffer = FormKey_Buffer()) buffer->keepKey = nullptr;
    if (context_.touchMenuList.empty()) return;
    try {
        FreeTouchMenus();
    } catch (...) {
    }
}

QLabel* TForm1::Cell(std::string_view name) const {
    const auto found = cells_.find(name);
    return found == cells_.end() ? nullptr : found->second;
}

std::vector<std::string> TForm1::CellNames() const {
    std::vector<std::string> names;
    for (const auto& [name, cell] : cells_)
        names.push_back(name);
    return names;
}

// ---- Touch keys and key events ----

T_atget_field* TForm1::prompt_field() const {
    return context_.InfoLine.get();
}

bool TForm1::reading_prompt_edit(const QWidget* widget) const {
    const T_atget_field* reading = context_.prompts().reading;
    return reading && reading != prompt_field() && reading->Edit() == widget;
}

bool TForm1::prompt_ready() const {
    const T_atget_field* field = prompt_field();
    return field && field->Panel() && !field->Panel()->isHidden() && field->Edit();
}

bool TForm1::takes_own_keys(const QWidget* widget) const {
    if (!widget || !widget->isEnabled()) return false;
    const T_atget_field* field = prompt_field();
    if (field && field->Edit() == widget) return false;
    if (const auto* line = qobject_cast<const QLineEdit*>(widget)) return !line->isReadOnly();
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(widget)) return !plain->isReadOnly();
    if (const auto* rich = qobject_cast<const QTextEdit*>(widget)) return !rich->isReadOnly();
    if (qobject_cast<const QAbstractSpinBox*>(widget)) return true;
    if (const auto* combo = qobject_cast<const QComboBox*>(widget)) return combo->isEditable();
    return false;
}

bool TForm1::hands_keyboard_back(const QWidget* closing) const {
    const bool dialog = qobject_cast<const QDialog*>(closing) || closing->windowModality() != Qt::NonModal;
    if (!dialog) return false;
    const QWidget* active = QApplication::activeWindow();
    if (active && active != closing && active != this) return false;
    for (const QWidget* other : QApplication::topLevelWidgets())
        if (other != closing && other != this && other->isVisible() &&
            (other->isModal() || qobject_cast<const QDialog*>(other)))
            return false;
    return true;
}

bool TForm1::closed_window(const QWidget* window) const {
    return window && window->isHidden() && window->testAttribute(Qt::WA_WState_ExplicitShowHide) &&
           !window->testAttribute(Qt::WA_DontShowOnScreen) && !closed_;
}

bool TForm1::IdlePromptReady() const {
    if (closed_ || keyHandlersRemoved_ || context_.Closing) return false;
    if (context_.InputGate != RegisterContext::InputGateState::Open || !prompt_ready()) return false;
    if (!prompt_field()->Edit()->isEnabled()) return false;
    // A question or a modal window takes the keys typed now; the waiting ones stay for the
    // idle prompt.
    if (context_.prompts().reading && context_.prompts().reading != prompt_field()) return false;
    return QApplication::activeModalWidget() == nullptr;
}

void TForm1::keep_typed_key(const QKeyEvent& press) {
    switch (press.key()) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_Meta:
    case Qt::Key_AltGr:
        return; // a modifier travels with the key it modifies
    default:
        break;
    }
    if (typeAhead_.Size() >= kTypeAheadMax) {
        context_.LogDiagnostic("type-ahead full, key dropped");
        return;
    }
    typeAhead_.Keep(press);
    schedule_type_ahead(0);
}

void TForm1::schedule_type_ahead(int ms) {
    if (!typeAheadTimer_ || closed_) return;
    if (typeAheadTimer_->isActive() && ms > 0) return;
    typeAheadTimer_->start(ms);
}

void TForm1::DiscardTypeAhead() {
    typeAhead_.Clear();
}

bool TForm1::send_typed_key(QWidget* edit, const TypedKey& key) {
    QPointer<TForm1> self(this);
    QPointer<QWidget> target(edit);
    const auto replay = [&](QEvent::Type type) {
        QKeyEvent event(type, key.qtKey, key.modifiers, key.nativeScanCode, key.nativeVirtualKey,
                        key.nativeModifiers, key.text);
        replayedEvent_ = &event;
        QApplication::sendEvent(target, &event);
        if (!self) return false;
        replayedEvent_ = nullptr;
        return true;
    };
    if (!replay(QEvent::KeyPress)) return false;
    if (target && !replay(QEvent::KeyRelease)) return false;
    return true;
}

bool TForm1::replay_into_question() {
    QPointer<TForm1> self(this);
    while (!typeAhead_.Empty()) {
        T_atget_field* question = reading_question();
        // A question that has its end key takes nothing more: what follows is for what the
        // register asks next. Scanned codes wait for the idle prompt.
        if (!question || question->EndKey() != 0 || !question->Edit()->isEnabled()) return true;
        if (typeAhead_.Keys().front().scan || typeAhead_.Keys().front().touchTag) return true;
        const TypedKey key = *typeAhead_.Take();
        QWidget* edit = question->Edit();
        if (!edit->hasFocus()) edit->setFocus(Qt::OtherFocusReason);
        if (!send_typed_key(edit, key) || !self) return false;
    }
    return true;
}

void TForm1::ReplayTypeAhead() {
    if (!replay_into_question()) return;
    if (replayingTypeAhead_) {
        // A key being handed on is still at work (it may be asking a question): look again
        // shortly.
        if (!typeAhead_.Empty()) schedule_type_ahead(kTypeAheadRetryMs);
        return;
    }
    QPointer<TForm1> self(this);
    replayingTypeAhead_ = true;
    while (!typeAhead_.Empty() && IdlePromptReady()) {
        const TypedKey key = *typeAhead_.Take();
        QPointer<platform::ui::Edit> edit = prompt_field()->Edit();
        if (!edit->hasFocus()) edit->setFocus(Qt::OtherFocusReason);
        if (key.touchTag) {
            touch_key_at_prompt(key.touchTag);
            if (!self) return;
            // A touch function runs from the message loop: what was kept after it waits until
            // it has run.
            if (!typeAhead_.Empty()) {
                replayingTypeAhead_ = false;
                schedule_type_ahead(kTypeAheadRetryMs);
                return;
            }
        } else if (key.scan) {
            context_.prompts().devices().put_scan_data(key.scanText);
            int scan_key = entry_key::ScannerData;
            EntryKeyDown(scan_key, platform::ui::shift::None);
        } else if (!send_typed_key(edit, key)) {
            return;
        }
        if (!self) return;
    }
    replayingTypeAhead_ = false;
    // Not ready yet (a key's work, a question or a modal window is up): look again shortly.
    if (!typeAhead_.Empty()) schedule_type_ahead(kTypeAheadRetryMs);
}

void TForm1::restart_clerk_timer() {
    if (TimerClerkTimeout->isActive()) TimerClerkTimeout->start();
}

void TForm1::run_touch_function(int function) {
    SetComponentTag(*Timer_Touch_Scr, function);
    QCoreApplication::postEvent(
        this, new QEvent(platform::ui::window_message_type(platform::ui::WM_REGISTER_TOUCH_FUNCTION)));
}

T_atget_field* TForm1::reading_question() const {
    T_atget_field* reading = context_.prompts().reading;
    if (!reading || reading == prompt_field() || !reading->Edit() || !reading->Panel()) return nullptr;
    if (reading->Panel()->isHidden() || !isAncestorOf(reading->Edit())) return nullptr;
    return reading;
}

void TForm1::touch_key_into_question(T_atget_field& question, int tag) {
    platform::ui::Edit* edit = question.Edit();
    if (!edit->hasFocus()) {
        try {
            edit->setFocus();
        } catch (...) {
        }
    }
    const int number = tag & touch_tag::NumberMask;
    const bool in_list = number > 0 && number <= static_cast<int>(context_.touchMenuList.size());
    if (tag & touch_tag::Function) {
        // The question ends with the key's function, as a key of its own keypad would end it.
        if (number > 0) question.OnKeypadKey(keypad_code::Function | (number & 0xFFF));
    } else if (tag & touch_tag::Action) {
        // An item, department or program key starts a sale line: not while a question reads.
    } else if (tag & touch_tag::Menu) {
        if (in_list) open_touch_menu(number);
    } else if ((tag & 0xFF) != 0) {
        touch_key_stroke(tag, edit);
    }
    context_.restoreMainMenu = (tag & touch_tag::Home) != 0;
}

void TForm1::SpeedButton0Click(QAbstractButton* sender) {
    if (!sender) return;
    const int tag = TouchKeyTag(*sender);
    if (T_atget_field* question = reading_question()) {
        touch_key_into_question(*question, tag);
        return;
    }
    // Pressed while a step runs (a sale finishing, its receipt printing) or behind keys still
    // waiting: kept in turn with them for the idle prompt, as a typed key is.
    if (!IdlePromptReady() || !typeAhead_.Empty()) {
        if (typeAhead_.Size() >= kTypeAheadMax) {
            context_.LogDiagnostic("type-ahead full, key dropped");
            return;
        }
        typeAhead_.KeepTouch(tag);
        schedule_type_ahead(0);
        return;
    }
    touch_key_at_prompt(tag);
}

void TForm1::touch_key_at_prompt(int tag) {
    if (!prompt_ready()) return;
    platform::ui::Edit* edit = prompt_field()->Edit();
    const std::string typed = edit->Text();
    if (!edit->hasFocus()) {
        try {
            edit->setFocus();
        } catch (...) {
        }
    }
    const int number = tag & touch_tag::NumberMask;
    auto& list = context_.touchMenuList;
    const bool in_list = number > 0 && number <= static_cast<int>(list.size());

    if (tag & touch_tag::Function) {
        if (number > 0) {
            context_.SetEntryText(edit->Text());
            run_touch_function(number);
        }
    } else if (tag & touch_tag::Action) {
        if (in_list) {
            const KeypadEntry entry = list[static_cast<std::size_t>(number - 1)];
            switch (entry.kind) {
            case touch_kind::Item:
                edit->SetText(entry.section);
                context_.SetEntryText(edit->Text());
                SetPendingFactor(context_, typed);
                run_touch_function(kFunctionItem);
                break;
            case touch_kind::Department:
                context_.PendingDepartment = entry.section;
                context_.SetEntryText(edit->Text());
                run_touch_function(kFunctionDepartment);
                break;
            case touch_kind::Modifier:
            case touch_kind::Program:
                edit->SetText(entry.section);
                context_.SetEntryText(edit->Text());
                run_touch_function(entry.kind == touch_kind::Modifier ? kFunctionModifier : kFunctionProgram);
                break;
            case touch_kind::FrontScreen:
                edit->SetText(entry.section);
                run_touch_function(kFunctionFrontScreen);
                break;
            default:
                break;
            }
        }
    } else if (tag & touch_tag::Menu) {
        if (in_list) open_touch_menu(number);
    } else if ((tag & 0xFF) != 0) {
        touch_key_stroke(tag, edit);
    }
    context_.restoreMainMenu = (tag & touch_tag::Home) != 0;
}

void TForm1::touch_key_stroke(int tag, platform::ui::Edit* edit) {
    const int key = tag & 0xFF;
    if (key == platform::ui::vk::Shift) {
        context_.stickyShift = !context_.stickyShift;
        return;
    }
    if (key == platform::ui::vk::Control) {
        context_.stickyCtrl = !context_.stickyCtrl;
        return;
    }
    if (key == platform::ui::vk::Menu) {
        context_.stickyAlt = !context_.stickyAlt;
        return;
    }
    bool shift = (tag & touch_tag::Shift) != 0;
    bool control = (tag & touch_tag::Ctrl) != 0;
    bool alt = (tag & touch_tag::Alt) != 0;
    if (context_.stickyShift) shift = !shift;
    if (context_.stickyCtrl) control = !control;
    if (context_.stickyAlt) alt = !alt;
    context_.stickyShift = context_.stickyCtrl = context_.stickyAlt = false;
    platform::ui::ShiftState state = platform::ui::shift::None;
    if (shift) state |= platform::ui::shift::Shift;
    if (control) state |= platform::ui::shift::Ctrl;
    if (alt) state |= platform::ui::shift::Alt;
    InjectKeyStroke(key, state, edit);
}

void TForm1::open_touch_menu(int number) {
    auto& list = context_.touchMenuList;
    const std::size_t index = static_cast<std::size_t>(number - 1);
    if (list[index].panel) {
        list[index].panel->show();
        list[index].panel->raise();
        context_.currentMenuName = list[index].section;
    } else if (!list[index].section.empty()) {
        const std::string section = list[index].section;
        TouchKeyHandlers handlers;
        handlers.click = [this](QAbstractButton& key, int) { SpeedButton0Click(&key); };
        handlers.keyDown = [this](QAbstractButton& key, int vk, platform::ui::ShiftState shift) {
            SpeedButton0KeyDown(&key, vk, shift);
        };
        BuildTouchKeypad(context_, *sDrawbox_0_0M, section, handlers, &list, number - 1, false);
        context_.currentMenuName = section;
    } else if (list.size() > 1) {
        // The previous-menu key: the top visible menu panel gives way to the next one.
        int top = -1;
        int below = -1;
        for (int i = static_cast<int>(list.size()) - 1; i >= 0; --i) {
            const KeypadEntry& entry = list[static_cast<std::size_t>(i)];
            if (entry.kind != touch_kind::Menu || !entry.panel || entry.panel->isHidden()) continue;
            if (top < 0) {
                top = i;
            } else {
                below = i;
                break;
            }
        }
        if (top >= 0 && below >= 0) {
            list[static_cast<std::size_t>(top)].panel->hide();
            list[static_cast<std::size_t>(below)].panel->show();
            list[static_cast<std::size_t>(below)].panel->raise();
            context_.currentMenuName = list[static_cast<std::size_t>(below)].section;
        }
    }
}

void TForm1::SpeedButton0KeyDown(QAbstractButton*, int& key, platform::ui::ShiftState shift) {
    restart_clerk_timer();
    if (key == platform::ui::vk::Space || !isActiveWindow()) return;
    T_atget_field* question = reading_question();
    if (!question && !prompt_ready()) return;
    platform::ui::Edit* edit = question ? question->Edit() : prompt_field()->Edit();
    if (edit->hasFocus()) return;
    edit->setFocus();
    InjectKeyStroke(key, shift, edit);
    key = 0;
}

void TForm1::EntryKeyDown(int& key, platform::ui::ShiftState shift) {
    restart_clerk_timer();
    if (TerminalNumber(context_, shared::TermTagField::unattended_operation) != 0 &&
        key == platform::ui::vk::Escape) {
        if (preExitArmed_) {
            if (T_atget_field* field = prompt_field(); field && field->Edit())
                context_.SetEntryText(field->Edit()->Text());
            handleKeyPress(key_code::Escape);
        }
        key = 0;
        return;
    }
    // A touch key's keyboard shortcut in the current menu.
    const int shortcut = FindTouchShortcut(context_, TouchShortcutCode(key, shift));
    if (shortcut >= 0) {
        QAbstractButton* button = context_.touchShortcutList[static_cast<std::size_t>(shortcut)].key;
        if (button) button->click();
        if (T_atget_field* field = prompt_field(); field && field->Edit()) field->Edit()->clear();
        key = 0;
        return;
    }
    const bool saver = ComponentTag(*TimerScrnSaver) >= 0;
    if (saver) TimerScrnSaver->stop();
    context_.AcceptedKey = 0;

    T_atget_field* field = prompt_field();
    int code = 0;
    if (key == entry_key::CardData) {
        QCoreApplication::processEvents();
        code = entry_key::CardCode;
    } else if (key == entry_key::ScannerData || key == entry_key::Device) {
        code = key;
    } else {
        code = field ? field->MapKey(key, shift) : translate_key(context_.prompts(), key, shift);
    }
    code = TranslateEntryKey(context_, code, key == entry_key::ScannerData ? scannerText() : std::string());

    if (context_.SiemensKeyboard && key != 'C')
        context_.prompts().devices().magcard_note_ctrl(key == platform::ui::vk::Control);
    const int clear_key = context_.KeyboardLayout.FunctionKey(kFunctionClear);
    const int double_zero_key = context_.KeyboardLayout.FunctionKey(kFunctionDoubleZero);
    const bool swallowed_here =
        field && ((clear_key != 0 && code == clear_key) || (double_zero_key != 0 && code == double_zero_key));
    if (!swallowed_here && code != 0 && FindEntryKey(context_, code) >= 0) {
        const bool arrow = code == platform::ui::vk::Up || code == platform::ui::vk::Down;
        const bool edit_focused = field && field->Edit() && field->Edit()->hasFocus();
        if (!arrow || edit_focused) context_.AcceptedKey = static_cast<std::uint16_t>(code);
    }
    if (context_.AcceptedKey != 0) {
        if (field && field->Edit()) context_.SetEntryText(field->Edit()->Text());
        handleKeyPress(context_.AcceptedKey);
        key = 0;
    }
    if (saver && TimerScrnSaver->interval() > 0) TimerScrnSaver->start();
}

void TForm1::EntryKeyPress(char& key) {
    const unsigned char c = static_cast<unsigned char>(key);
    if (c < 32 && c != 3 && c != 8 && c != 22 && c != 24)
        key = 0;
    else if (IsClearKeyChar(key))
        key = 0;
}

bool TForm1::IsClearKeyChar(char key) const {
    const int clear_key = context_.KeyboardLayout.FunctionKey(kFunctionClear);
    return clear_key != 0 && clear_key == static_cast<unsigned char>(key);
}

void TForm1::FormMouseMove() {
    if (TimerScrnSaver->isActive() && ComponentTag(*TimerScrnSaver) >= 0) TimerScrnSaver->start();
    restart_clerk_timer();
}

void TForm1::DeviceMessage(int message) {
    int key = 0;
    switch (message) {
    case platform::ui::WM_DEVICE_KEY:
        key = entry_key::Device;
        break;
    case platform::ui::WM_CARD_DATA:
        key = entry_key::CardData;
        break;
    case platform::ui::WM_SCANNER_DATA:
        // The scan this message was posted for (a later one may have come meanwhile).
        context_.prompts().devices().next_posted_scan();
        key = entry_key::ScannerData;
        break;
    default:
        return;
    }
    if (key != entry_key::Device && deviceKeyTarget_) {
        deviceKeyTarget_->EditKeyDown(key, platform::ui::shift::None);
        return;
    }
    if (key != entry_key::Device && deviceKeyReceiver_) {
        if (auto* edit = qobject_cast<platform::ui::Edit*>(deviceKeyReceiver_.data());
            edit && edit->OnKeyDown)
            edit->OnKeyDown(key, platform::ui::shift::None);
        return;
    }
    // A scan that no prompt takes while the register is busy (or while keys typed before it
    // still wait) is kept with its text and handled at the idle prompt in its turn.
    if (key == entry_key::ScannerData && (!IdlePromptReady() || !typeAhead_.Empty())) {
        if (typeAhead_.Size() < kTypeAheadMax)
            typeAhead_.KeepScan(context_.prompts().devices().scanner_data(false));
        schedule_type_ahead(0);
        return;
    }
    // While a key runs (its prompts are up) no prompt took the card reader's key: it starts no
    // second key. The data stays in the device's buffer for the running step to read.
    if (context_.InputGate != RegisterContext::InputGateState::Open) return;
    EntryKeyDown(key, platform::ui::shift::None);
}

void TForm1::Timer_Touch_ScrTimer() {
    Timer_Touch_Scr->stop();
    // A key pressed while a payment is being taken (its receipt printing, the drawer opening)
    // runs once the payment is over, as a typed key does.
    if (!RunTouchFunction(context_, ComponentTag(*Timer_Touch_Scr), runKeyPath)) Timer_Touch_Scr->start();
}

void TForm1::ArmPreExit() {
    preExitArmed_ = true;
    // A second press leaves the running interval as it is.
    if (!tmrFlgPreExitMouseDownReversal->isActive()) tmrFlgPreExitMouseDownReversal->start();
}

void TForm1::tmrFlgPreExitMouseDownReversalTimer() {
    tmrFlgPreExitMouseDownReversal->stop();
    preExitArmed_ = false;
}

// ---- Touch main menu ----

bool TForm1::TouchMenuOn() const {
    return ComponentTag(*sDrawbox_0_0M) == 1;
}

void TForm1::FreeTouchMenus() {
    auto& list = context_.touchMenuList;
    const bool terminating = QCoreApplication::closingDown();
    for (int i = static_cast<int>(list.size()) - 1; i >= 0; --i) {
        KeypadEntry& entry = list[static_cast<std::size_t>(i)];
        if (entry.kind == touch_kind::Menu && entry.panel) {
            entry.panel->hide();
            if (!terminating) {
                const auto controls =
                    entry.panel->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
                for (QWidget* control : controls) {
                    try {
                        delete control;
                    } catch (const std::exception& e) {
                        context_.LogDiagnostic(std::string("thisControl Except: ") + e.what());
                    }
                }
                try {
                    QWidget* panel = entry.panel;
                    panel->setParent(nullptr);
                    delete panel;
                } catch (const std::exception& e) {
                    context_.LogDiagnostic(std::string("MenuObj MenuPanel Except: ") + e.what());
                }
            }
            entry.panel = nullptr;
        }
        try {
            entry = KeypadEntry{};
        } catch (const std::exception& e) {
            context_.LogDiagnostic(std::string("MenuObj Except: ") + e.what());
        }
        try {
            list.erase(list.begin() + i);
        } catch (const std::exception& e) {
            context_.LogDiagnostic(std::string("MainMenuList Except: ") + e.what());
        }
    }
}

void TForm1::ShowMainMenuPanel() {
    if (!context_.touchMenuList.empty()) FreeTouchMenus();
    if (!TouchMenuOn()) return;
    sDrawbox_0_0Mb->hide();
    SetComponentTag(*sDrawbox_0_0Mb, 0);
    if (TerminalNumber(context_, shared::TermTagField::mandatory_clerk_login) == 0)
        context_.touchShortcutList.clear();
    context_.currentMenuName = kMainMenuPanel;
    TouchKeyHandlers handlers;
    handlers.click = [this](QAbstractButton& key, int) { SpeedButton0Click(&key); };
    handlers.keyDown = [this](QAbstractButton& key, int vk, platform::ui::ShiftState shift) {
        SpeedButton0KeyDown(&key, vk, shift);
    };
    BuildTouchKeypad(context_, *sDrawbox_0_0M, kMainMenuPanel, handlers, &context_.touchMenuList, -1, false);
}

void TForm1::OpenMenuOverlay() {
    if (!TouchMenuOn() || !sDrawbox_0_0Mb->isHidden()) return;
    SetComponentTag(*sDrawbox_0_0Mb, static_cast<int>(context_.touchMenuList.size()));
    sDrawbox_0_0Mb->setGeometry(0, 0, sDrawbox_0_0M->width(), sDrawbox_0_0M->height());
    sDrawbox_0_0Mb->show();
    sDrawbox_0_0Mb->raise();
}

void TForm1::CloseMenuOverlay() {
    if (context_.restoreMainMenu) RestoreMainMenu(context_);
    if (TouchMenuOn() && !sDrawbox_0_0Mb->isHidden()) sDrawbox_0_0Mb->hide();
    if (TouchMenuOn()) sDrawbox_0_0M->show();
}

void TForm1::ShowPromptKeypad(T_atget_field* field) {
    if (!TouchMenuOn() || !field) {
        OpenMenuOverlay();
        return;
    }
    const auto cross_ref = [this](std::string_view name) {
        try {
            std::unique_ptr<TmyIniFile> own;
            TmyIniFile& ini = TouchIniFor(context_, TouchLayoutPath(context_), own);
            bool has_keys = false;
            return ResolveTouchSection(ini, name, has_keys);
        } catch (const std::exception&) {
            return std::string(name);
        }
    };
    const PromptKeypadChoice choice = ChoosePromptKeypad(field->KeypadName, cross_ref);
    touchPromptKind_ = choice.code;
    // A touch layout without a keypad for the prompt leaves the main menu uncovered (also where
    // the sign-in covered it): its keys then type into the question (SpeedButton0Click), so a
    // till worked by touch alone still answers it. The end of the read covers nothing again.
    bool has_keypad = false;
    try {
        std::unique_ptr<TmyIniFile> own;
        TmyIniFile& ini = TouchIniFor(context_, TouchLayoutPath(context_), own);
        bool has_keys = false;
        const std::string section = ResolveTouchSection(ini, choice.section, has_keys);
        has_keypad = ini.SelectSection(section) && TouchKeyCount(ini.SectionLines()) > 0;
    } catch (const std::exception&) {
        has_keypad = false;
    }
    if (!has_keypad) {
        if (!sDrawbox_0_0Mb->isHidden()) sDrawbox_0_0Mb->hide();
        return;
    }
    OpenMenuOverlay();
    TouchKeypadBuilder(context_)(*sDrawbox_0_0M, choice.section, context_.touchMenuList, -1, *field);
}

void TForm1::RegisterTouchHooks() {
    atget_set_read_hooks(
        context_.prompts(), [this](T_atget_field& field) { ShowPromptKeypad(&field); },
        &context_.touchMenuList);
    atget_set_end_hook(context_.prompts(), [this](T_atget_field& field) { HidePromptKeypad(&field); });
    context_.pickListBeforeHook = [this] { OpenMenuOverlay(); };
    context_.pickListAfterHook = [this] { CloseMenuOverlay(); };
}

void TForm1::HidePromptKeypad(T_atget_field*) {
    const int count = ComponentTag(*sDrawbox_0_0Mb);
    if (TouchMenuOn() && !sDrawbox_0_0Mb->isHidden() && count >= 0) {
        auto& list = context_.touchMenuList;
        for (int i = static_cast<int>(list.size()) - 1; i >= count; --i)
            if (i < static_cast<int>(list.size())) DestroyTouchMenu(list, i);
        SetComponentTag(*sDrawbox_0_0Mb, 0);
    }
    CloseMenuOverlay();
}

// ---- Events ----

// The message map (event) is in start_up.cpp.

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    if (ActivityHookInstalled && watched->isWidgetType()) ActivityHook(event);
    auto* widget = qobject_cast<QWidget*>(watched);
    const QEvent::Type type = event->type();
    // A dialog of the register that closes gives the keyboard back to the main window at once,
    // so that what the clerk types next reaches the register (with no window manager to do it,
    // the keys would go to no window until the register next raises itself).
    if (widget && type == QEvent::Hide && widget->isWindow() && widget != this && isVisible() && !closed_ &&
        hands_keyboard_back(widget))
        activateWindow();
    // Keys the keyboard sends to a window of the register that has just closed (a sign-in or
    // question that took its Return while the clerk typed on) are typed ahead too.
    if ((type == QEvent::KeyPress || type == QEvent::KeyRelease) && event->spontaneous() && !closed_) {
        const auto* window = qobject_cast<const QWindow*>(watched);
        if ((window && !window->isVisible()) ||
            (widget && widget->window() != this && closed_window(widget->window()))) {
            if (type == QEvent::KeyPress) keep_typed_key(*static_cast<QKeyEvent*>(event));
            return true;
        }
    }
    if (!widget || (widget != this && !isAncestorOf(widget))) return QWidget::eventFilter(watched, event);
    if (type == QEvent::Paint && widget->parentWidget() == StatusBar) {
        for (int panel = 0; panel < static_cast<int>(statusLabels_.size()); ++panel) {
            if (statusLabels_[static_cast<std::size_t>(panel)] != widget || !ownerDrawn_[panel]) continue;
            QPainter painter(widget);
            StatusBarDrawPanel(painter, panel, widget->rect());
            return true;
        }
    }
    if (type == QEvent::MouseButtonPress && (widget == sDrawbox_7_40 || sDrawbox_7_40->isAncestorOf(widget)))
        sDrawbox_7_40MouseDown();
    const bool input = type == QEvent::KeyPress || type == QEvent::KeyRelease || type == QEvent::MouseMove;
    if (!input) return QWidget::eventFilter(watched, event);
    // After a confirmed close the form's own key handlers no longer see keys.
    if (keyHandlersRemoved_ && type != QEvent::MouseMove) return QWidget::eventFilter(watched, event);
    // A question a key's work asks on the form (a prompt field reading on the prompt line) takes
    // its keys: the gate holds back only what would reach the form's own handlers.
    // The key that ended a question on the prompt line, which its edit leaves to its parents
    // (as a line edit leaves Return and Escape), is the question's and nobody else's: kept, it
    // would reach whatever the register asks next.
    if (type != QEvent::MouseMove) {
        const T_atget_field* question = reading_question();
        if (question && question->EndKey() != 0 && widget != question->Edit() &&
            widget->isAncestorOf(question->Edit()))
            return true;
    }
    // Keys typed while earlier ones wait for the question go behind them (a scanned code that
    // waits is the idle prompt's and holds nothing back).
    if (type != QEvent::MouseMove && reading_prompt_edit(widget)) {
        if ((type == QEvent::KeyPress || type == QEvent::KeyRelease) && event != replayedEvent_ &&
            !typeAhead_.Empty() && !typeAhead_.Keys().front().scan) {
            if (type == QEvent::KeyPress) keep_typed_key(*static_cast<QKeyEvent*>(event));
            return true;
        }
        return QWidget::eventFilter(watched, event);
    }
    // Type-ahead: a key the register cannot take now, or one typed while earlier keys still
    // wait, is kept for the idle prompt (an input of its own in the window still takes its
    // keys while nothing runs).
    if ((type == QEvent::KeyPress || type == QEvent::KeyRelease) && event != replayedEvent_) {
        const bool open = context_.InputGate == RegisterContext::InputGateState::Open;
        const bool ready = IdlePromptReady();
        const bool behind = !typeAhead_.Empty();
        if ((!open || !ready || behind) && !(open && !behind && takes_own_keys(widget))) {
            if (type == QEvent::KeyPress) {
                auto* press = static_cast<QKeyEvent*>(event);
                if (context_.InputGate == RegisterContext::InputGateState::Buffering &&
                    press->text().size() == 1) {
                    char key = press->text().at(0).toLatin1();
                    FormBufferedKeyPress(context_, key);
                }
                keep_typed_key(*press);
            }
            return true;
        }
    }
    switch (context_.InputGate) {
    case RegisterContext::InputGateState::Open:
        // The form sees a key typed into the idle prompt before the prompt does: a key of the
        // entry key list (a function, preset or department key) runs from here and is
        // swallowed; any other key goes on to the prompt's own handler.
        if (type == QEvent::KeyPress) {
            const T_atget_field* field = prompt_field();
            if (field && field->Edit() == widget) {
                auto* press = static_cast<QKeyEvent*>(event);
                const int vk = platform::ui::vk_of(*press);
                int key = vk;
                EntryKeyDown(key, platform::ui::shift_of(*press));
                if (key == 0 && vk != 0) return true;
            }
        }
        return QWidget::eventFilter(watched, event);
    case RegisterContext::InputGateState::Closed:
        return true;
    case RegisterContext::InputGateState::Buffering:
        if (type == QEvent::KeyPress) {
            const QString text = static_cast<QKeyEvent*>(event)->text();
            if (text.size() == 1) {
                char key = text.at(0).toLatin1();
                FormBufferedKeyPress(context_, key);
            }
        }
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// ---- MainFormServices ----

QWidget* TForm1::named_widget(std::string_view name) const {
    // The sale display's names for areas of the screen layout: the big amount window is the
    // total area, the item count and the transaction information are their own areas.
    static constexpr std::pair<std::string_view, std::string_view> kAreaNames[] = {
        {"Panel_BigAmount", "sDrawbox_7_40"}, {"BigAmountPrompt", "scr_pos_7_40"},
        {"BigAmountValue", "scr_pos_7_60"},   {"ItemCountLabel", "scr_pos_7_80"},
        {"ItemCountValue", "scr_pos_7_90"},   {"Panel_TransInfo", "sDrawbox_17_40"},
    };
    for (const auto& [alias, area] : kAreaNames)
        if (name == alias) return named_widget(area);
    if (QLabel* cell = Cell(name)) return cell;
    if (name == objectName().toStdString()) return const_cast<TForm1*>(this);
    return findChild<QWidget*>(QString::fromUtf8(name.data(), static_cast<int>(name.size())));
}

void FitCellToText(QLabel& cell) {
    const QString text = cell.text();
    if (text.isEmpty() || cell.wordWrap() || cell.textFormat() == Qt::RichText) return;
    const QMargins margins = cell.contentsMargins();
    const int indent = std::max(0, cell.indent());
    const int needed =
        QFontMetrics(cell.font()).horizontalAdvance(text) + margins.left() + margins.right() + indent + 2;
    if (needed <= cell.width()) return;
    const QWidget* parent = cell.parentWidget();
    const QRect area = parent ? parent->contentsRect() : QRect(0, 0, needed, cell.height());
    QRect rect = cell.geometry();
    if (cell.alignment() & Qt::AlignRight) {
        rect.setLeft(std::max(area.left(), rect.right() + 1 - needed));
    } else {
        rect.setRight(std::min(area.right(), rect.left() + needed - 1));
    }
    cell.setGeometry(rect);
}

void TForm1::SetCellText(std::string_view cell, std::string_view text) {
    QWidget* widget = named_widget(cell);
    const QString value = QString::fromStdString(std::string(text));
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        label->setText(value);
        FitCellToText(*label);
    } else if (auto* panel = qobject_cast<platform::ui::Panel*>(widget))
        panel->SetCaption(std::string(text));
}

std::string TForm1::CellText(std::string_view cell) const {
    QWidget* widget = named_widget(cell);
    if (auto* label = qobject_cast<QLabel*>(widget)) return label->text().toStdString();
    if (auto* panel = qobject_cast<platform::ui::Panel*>(widget)) return panel->Caption();
    return {};
}

void TForm1::SetCellVisible(std::string_view cell, bool visible) {
    if (QWidget* widget = named_widget(cell)) widget->setVisible(visible);
}

bool TForm1::CellVisible(std::string_view cell) const {
    QWidget* widget = named_widget(cell);
    return widget && !widget->isHidden();
}

void TForm1::SetCellGeometry(std::string_view cell, const ScreenRect& rect) {
    if (QWidget* widget = named_widget(cell))
        widget->setGeometry(rect.left, rect.top, rect.width, rect.height);
}

ScreenRect TForm1::CellGeometry(std::string_view cell) const {
    QWidget* widget = named_widget(cell);
    if (!widget) return {};
    const QRect r = widget->geometry();
    return {r.left(), r.top(), r.width(), r.height()};
}

void TForm1::SetStatusPanelText(int panel, std::string_view text) {
    if (panel >= 0 && panel < StatusBar->PanelCount()) StatusBar->SetPanelText(panel, std::string(text));
}

std::string TForm1::StatusPanelText(int panel) const {
    if (panel < 0 || panel >= StatusBar->PanelCount()) return {};
    return StatusBar->PanelText(panel);
}

void TForm1::ShowStatusText(std::string_view text) {
    SetStatusPanelText(0, text);
    Panel_LoadingMessage->SetCaption(std::string(text));
    StatusBar->repaint();
    Panel_LoadingMessage->repaint();
}

void TForm1::SetLoadingPanelVisible(bool visible) {
    Panel_Loading->setVisible(visible);
}

void TForm1::SetLoadingProgress(int position, int maximum) {
    pbarPanelLoading->setRange(0, maximum);
    pbarPanelLoading->setValue(position);
}

bool TForm1::FocusEntryField() {
    T_atget_field* field = prompt_field();
    if (!field || !field->Edit()) return false;
    try {
        field->Edit()->setFocus();
        return true;
    } catch (...) {
        return false;
    }
}

void TForm1::BringToFront() {
    raise();
    activateWindow();
}

ColorValue TForm1::FormColor() const {
    return to_color_value(palette().color(QPalette::Window));
}

void TForm1::SetFormColor(ColorValue color) {
    QPalette p = palette();
    p.setColor(QPalette::Window, from_color_value(color));
    setPalette(p);
    setAutoFillBackground(true);
}

FontSpec TForm1::FormFont() const {
    const QFont f = font();
    return {f.family().toStdString(), f.pointSize(), f.bold(), f.italic(), f.underline(), f.strikeOut()};
}

void TForm1::SetFormFont(const FontSpec& wanted) {
    QFont f = font();
    if (!wanted.name.empty()) f.setFamily(QString::fromStdString(wanted.name));
    if (wanted.size > 0) f.setPointSize(wanted.size);
    f.setBold(wanted.bold);
    f.setItalic(wanted.italic);
    f.setUnderline(wanted.underline);
    f.setStrikeOut(wanted.strikeout);
    setFont(f);
}

ScreenRect TForm1::FormRect() const {
    const QRect r = geometry();
    return {r.left(), r.top(), r.width(), r.height()};
}

void TForm1::SetFormRect(const ScreenRect& rect) {
    setGeometry(rect.left, rect.top, rect.width, rect.height);
}

void TForm1::SetDialogKeyHandler(T_atget_field* field) {
    deviceKeyTarget_ = field;
}

void TForm1::ClearDialogKeyHandler(T_atget_field* field) {
    if (!field || deviceKeyTarget_ == field) deviceKeyTarget_ = nullptr;
}

void TForm1::SetDeviceKeyTarget(QWidget* receiver) {
    deviceKeyReceiver_ = receiver;
}

void TForm1::ClearDeviceKeyTarget() {
    deviceKeyReceiver_ = nullptr;
}

void TForm1::PrintReceiptLine(std::string_view) {}

void TForm1::PostTouchTimerWork(int tag) {
    run_touch_function(tag);
}

QWidget* TForm1::PromptPanel() const {
    return sDrawbox_0_40;
}

QWidget* TForm1::EntryPanel() {
    return sDrawbox_0_40;
}

QWidget* TForm1::MenuAreaWidget() {
    return sDrawbox_0_0M;
}

bool TForm1::ShowKeyBufferOver(QWidget* edit) {
    TFormKey_Buffer* buffer = FormKey_Buffer();
    if (!buffer || !edit) return false;
    buffer->ShowOver(*edit, to_color_value(edit->palette().color(QPalette::Base)));
    return true;
}

void TForm1::HideKeyBufferAndReplay(QWidget* target) {
    if (TFormKey_Buffer* buffer = FormKey_Buffer()) buffer->HideAndReplay(target);
}

// ---- Screen texts, media player and other programs ----

int TForm1::CellFontSize(std::string_view cell) const {
    const QWidget* widget = named_widget(cell);
    return widget ? widget->font().pointSize() : 0;
}

void TForm1::SetCellFontSize(std::string_view cell, int size) {
    QWidget* widget = named_widget(cell);
    if (!widget || size <= 0) return;
    QFont font = widget->font();
    font.setPointSize(size);
    widget->setFont(font);
}

std::string TForm1::WindowCaption() const {
    return windowTitle().toStdString();
}

void TForm1::SetWindowCaption(std::string_view text) {
    setWindowTitle(QString::fromUtf8(text.data(), static_cast<int>(text.size())));
}

int TForm1::ClearLabelsOf(std::string_view container) {
    QWidget* widget = named_widget(container);
    return widget ? ClearPlainLabels(*widget) : 0;
}

void TForm1::CloseMainForm() {
    if (closeMainForm)
        closeMainForm();
    else
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

void TForm1::MinimizeApplication() {
    showMinimized();
}

void TForm1::RestoreApplication() {
    showMaximized();
    BringToFront();
}

platform::native::MediaPlayer* TForm1::MediaPlayerControl() {
    if (!MPlayer) MPlayer = std::make_unique<platform::native::QtMediaPlayer>();
    return MPlayer.get();
}

void TForm1::SetFormEnabled(bool enabled) {
    setEnabled(enabled);
}

bool TForm1::FormEnabled() const {
    return isEnabled();
}

// ---- The key path's and the sale's work on the window ----

int TForm1::ClerkSignIn(int role, int prompt_kind, bool no_float, int preset_user) {
    return SignInPerson(context_, role, prompt_kind, no_float, preset_user);
}

int TForm1::RunPartSync(int quiet, int mode) {
    return ::reg::RunPartSync(context_, quiet, mode);
}

void TForm1::EnableReceiptPainting(bool on) {
    if (TRCPTPtrObj* list = context_.ReceiptGrid.list) list->SuspendDrawing(on);
}

void TForm1::CheckFoodStampTender() {
    ClearSale(context_);
    ShowTransactionInfoLine(context_);
    CalculateSubtotal(context_);
    ShowTotals(context_);
    OpenDetailMenu(context_, 0);
}

void TForm1::AddLinePoints() {
    AccumulateLinePoints(context_);
}

void TForm1::AddPendingMixMatchLine() {
    keys_host(context_).AddPendingLine(context_);
}

std::string TForm1::SwipedAirMilesNumber() const {
    return context_.CardData ? reg::SwipedAirMilesNumber(context_.CardData->Read()) : std::string();
}

void TForm1::SetEntryPromptCaption(std::string_view text) {
    T_atget_field* field = prompt_field();
    if (!field || !field->PromptLabel()) return;
    field->SetCaption(std::string(text));
}

void TForm1::RedrawEntryPrompt() {
    T_atget_field* field = prompt_field();
    if (!field || !field->Panel()) return;
    field->Arrange();
    field->Panel()->update();
}

void TForm1::RestoreTermKey() {
    ::reg::RestoreTermKey(context_);
}

void TForm1::PrepareForFunction() {
    RefreshSaleHeader(context_);
}

void TForm1::ClearEntryField() {
    if (T_atget_field* field = prompt_field()) field->Hide();
}

void TForm1::RepaintForm() {
    repaint();
}

void TForm1::DrawGrid_RCPTDblClick() {
    ::reg::DrawGrid_RCPTDblClick(context_, ShiftHeld);
}

} // namespace reg
