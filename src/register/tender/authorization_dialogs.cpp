// The small dialogs of card authorization and the pinpads (see authorization_dialogs.h).
#include "register/tender/authorization_dialogs.h"

#include <QAbstractButton>
#include <QColor>
#include <QFont>
#include <QGroupBox>
#include <QLabel>

#include <exception>

#include "platform/core/error.h"
#include "platform/text/format.h"
#include "platform/time/clock.h"
#include "platform/ui/controls.h"
#include "platform/ui/event_pump.h"
#include "register/core/main_form_services.h"
#include "register/core/register_context.h"
#include "register/core/touch_layout.h"

namespace reg {

namespace {

namespace ui = platform::ui;

// The class library's money green.
const QColor kMoneyGreen(0xC0, 0xDC, 0xC0);
constexpr const char* kForcedTenderKeypad = "FORCED_TENDER_KEYPAD";
constexpr int kPinpadStatusStepMs = 100;

void set_pixel_font(QWidget& widget, int pixels, bool bold = false) {
    QFont font = widget.font();
    font.setPixelSize(pixels);
    font.setBold(bold);
    widget.setFont(font);
}

QLabel* make_label(QWidget* parent, const char* name, const char* text, int pixels) {
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    label->setObjectName(name);
    set_pixel_font(*label, pixels);
    return label;
}

} // namespace

// ---- TFormFailTransMsg ----

TFormFailTransMsg::TFormFailTransMsg(QWidget* parent) : Form(parent, "FormFailTransMsg") {
    setWindowFlag(Qt::FramelessWindowHint, true);
    SetColor(kMoneyGreen);
    lblMsg1 = make_label(this, "lblMsg1", "", 27);
    lblMsg1->setAlignment(Qt::AlignCenter);
    lblMsg1->setWordWrap(true);
    lblMsg1->setGeometry(10, 40, 804, 105);
    bitbtnOK = new ui::Button(this, "bitbtnOK", "OK", ui::ModalResult::OK);
    bitbtnOK->setDefault(true);
    bitbtnOK->setGeometry(337, 260, 150, 60);
    resize(824, 372);
}

// ---- TFormAskManualAuthorization ----

TFormAskManualAuthorization::TFormAskManualAuthorization(QWidget* parent)
    : Form(parent, "FormAskManualAuthorization") {
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowFlag(Qt::WindowCloseButtonHint, false);
    SetColor(kMoneyGreen);
    Label_1 = make_label(this, "Label_1", "Host has requested manual authorization", 27);
    Label_1->setAlignment(Qt::AlignCenter);
    Label_1->setWordWrap(true);
    Label_1->setGeometry(8, 16, 600, 90);
    BitBtnProceed = new ui::Button(this, "BitBtnProceed", "Proceed", ui::ModalResult::Yes);
    BitBtnProceed->setDefault(true);
    BitBtnProceed->setGeometry(120, 130, 160, 50);
    bitbtnAbort = new ui::Button(this, "bitbtnAbort", "Abort", ui::ModalResult::Abort);
    bitbtnAbort->setGeometry(336, 130, 160, 50);
    resize(616, 207);
    BitBtnProceed->setFocus(Qt::OtherFocusReason);
}

// ---- TFormAuthorizationPrompt ----

TFormAuthorizationPrompt::TFormAuthorizationPrompt(RegisterContext& context, QWidget* parent)
    : Form(parent, "FormAuthorizationPrompt"), context_(context) {
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    SetCaption("Authorization");
    KeyPreview = true;
    auto* amountLabel = make_label(this, "lblAmount", "Amount:", 16);
    amountLabel->setGeometry(16, 16, 120, 28);
    edAmount = new ui::Edit(this, "edAmount");
    edAmount->setReadOnly(true);
    edAmount->setGeometry(140, 14, 200, 30);
    gbxAuth = new QGroupBox("Authorization Code", this);
    gbxAuth->setObjectName("gbxAuth");
    gbxAuth->setGeometry(16, 56, 675, 80);
    edAuth = new ui::Edit(gbxAuth, "edAuth");
    set_pixel_font(*edAuth, 24);
    edAuth->setGeometry(12, 28, 650, 40);
    bbtnOk = new ui::Button(this, "bbtnOk", "OK", ui::ModalResult::OK);
    bbtnOk->setDefault(true);
    bbtnOk->setGeometry(200, 146, 140, 40);
    bbtnCancel = new ui::Button(this, "bbtnCancel", "Cancel", ui::ModalResult::Cancel);
    bbtnCancel->Cancel = true;
    bbtnCancel->setGeometry(360, 146, 140, 40);
    pnlTouch = new ui::Panel(this, "pnlTouch");
    pnlTouch->setGeometry(8, 196, 691, 350);
    resize(707, 554);

    edAmount->SetText(platform::format_c("%.2f", context.Sale.totals.balanceDue));

    OnKeyDown = [this](int& key, ui::ShiftState shift) { FormKeyDown(key, shift); };
    pnlTouch->hide();
    try {
        TouchKeyHandlers handlers;
        handlers.click = [this](QAbstractButton&, int tag) { TouchKeyClick(tag); };
        if (BuildTouchKeypad(context, *pnlTouch, kForcedTenderKeypad, handlers) > 0) pnlTouch->show();
    } catch (const platform::FatalExitRequested&) {
        throw;
    } catch (const std::exception& e) {
        context.LogDiagnostic(std::string("forced tender keypad except: ") + e.what());
    }
    // A failure to focus is of no account.
    edAuth->setFocus(Qt::OtherFocusReason);
}

void TFormAuthorizationPrompt::FormKeyDown(int& key, ui::ShiftState) {
    if (key == ui::vk::Tab) {
        key = 0;
    } else if (key == ui::vk::Escape) {
        key = 0;
        bbtnCancel->click();
    }
}

void TFormAuthorizationPrompt::TouchKeyClick(int tag) {
    edAuth->setFocus(Qt::OtherFocusReason);
    if ((tag & ui::keypad_tag::KeyMask) == 0) return;
    ui::send_keypad_key(tag, context_.DialogKeypadLatches.of("TFormAuthorizationPrompt"), edAuth);
}

std::string PromptAuthorizationCode(RegisterContext& context, QWidget* owner) {
    std::string answer;
    {
        TFormAuthorizationPrompt box(context, owner);
        if (box.ShowModal(context.ui()) == ui::ModalResult::OK) answer = box.edAuth->Text();
    }
    context.form().RestoreTermKey();
    return answer;
}

// ---- TFormPinpadStatus ----

TFormPinpadStatus::TFormPinpadStatus(QWidget* parent) : Form(parent, "FormPinpadStatus") {
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    SetCaption("Pinpad Status");
    Label2 = make_label(this, "Label2", "Swipe Card Timed Out", 16);
    Label2->setGeometry(24, 16, 493, 28);
    Label1 = make_label(this, "Label1", "Waiting for Pinpad Reset....", 16);
    Label1->setGeometry(24, 56, 493, 28);
    lblCountDown = make_label(this, "lblCountDown", "", 16);
    lblCountDown->setGeometry(24, 96, 493, 28);
    resize(541, 159);
}

void ShowPinpadStatus(RegisterContext& context) {
    TFormPinpadStatus dialog;
    dialog.show();
    platform::Clock& clock = context.clock();
    const std::int64_t start = clock.ticks_ms();
    int shown = -1;
    platform::ui::wait_until(
        clock, kPinpadStatusMs,
        [&] {
            const auto elapsed = static_cast<int>(clock.ticks_ms() - start);
            const int left = (kPinpadStatusMs - elapsed + 999) / 1000;
            if (left != shown) {
                shown = left;
                dialog.lblCountDown->setText(QString::number(left < 0 ? 0 : left));
            }
            return false;
        },
        kPinpadStatusStepMs, context.ui());
    dialog.hide();
}

} // namespace reg
