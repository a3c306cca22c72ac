// The main form's small events: the clerk time-out and the application activity that restarts
// it, the private window messages' handlers, the total area's Escape arming, the pinpad wait's
// timer and the screen areas' changed flags that the second-monitor mirror copies by.
#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QTimer>

#include <cstdint>
#include <string>

#include "platform/text/format.h"
#include "platform/text/strings.h"
#include "platform/ui/controls.h"
#include "register/app/main_form.h"
#include "register/core/dvr_link.h"
#include "register/core/register_context.h"
#include "register/keys/function_dispatch.h"
#include "register/keys/function_patterns.h"
#include "register/keys/keys_host.h"
#include "register/keys/select_operation.h"
#include "register/keys/sign_in.h"
#include "register/sale/sale_display.h"
#include "register/sale/sale_transaction.h"

namespace reg {

namespace {

constexpr int kLogoutLine = 2;
constexpr int kClerkChangeFunction = 4;
// The register language block's clerk-change caption.
constexpr std::size_t kClerkCaptionPosition = 9;

} // namespace

// ---- Clerk time-out ----

void TForm1::RestartClerkTimeout() {
    restart_clerk_timer();
}

bool TForm1::ClerkTimeoutApplies() const {
    if (context_.SignInInProgress || keys_host(context_).marks.clerkChange) return false;
    if (context_.Closing || QCoreApplication::closingDown()) return false;
    if (context_.inPayment) return false;
    if (platform::lower_cp1252(context_.currentMenuName) == "trans_dat") return false;
    return mainFormActive ? mainFormActive() : isActiveWindow();
}

void TForm1::TimerClerkTimeoutTimer() {
    TimerClerkTimeout->stop();
    if (!ClerkTimeoutApplies()) return;
    RegisterContext& context = context_;
    const auto previous = static_cast<std::int16_t>(context.Clerk & 0xFFFF);
    DvrShowText(context, SendLoginLine(context, kLogoutLine, context.Clerk));

    KeysHost& host = keys_host(context);
    host.marks.clerkChange = true;
    try {
        if (clerkSignInPrompt)
            clerkSignInPrompt();
        else
            SignInPersonPrompt(context, kSignInClerk, 3, false);
    } catch (...) {
        host.marks.clerkChange = false;
        throw;
    }
    host.marks.clerkChange = false;

    if (!context.Sale.open) {
        ResetHeaderDefault(context, 0);
    } else if (context.Transaction && context.Clerk != previous) {
        const shared::SaleFields header = context.Transaction->header();
        const std::int64_t status = header.integer("status");
        if (status != 1 && status != 2) {
            header.set_integer("clerk", context.Clerk);
            AddSaleTextLine(context,
                            platform::format_c("%s %i",
                                               context.LanguageTexts.TextAt(kClerkCaptionPosition).c_str(),
                                               static_cast<int>(context.Clerk)),
                            "");
        }
    }
    ShowTransactionInfoLine(context);
    if (runCustomJob)
        runCustomJob(kClerkChangeFunction);
    else
        RunFunctionJob(context, kClerkChangeFunction);
    if (selectOperation)
        selectOperation();
    else
        SelectOperation(context);
}

bool TForm1::ActivityHook(QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress:
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Shift) ShiftHeld = true;
        RestartClerkTimeout();
        break;
    case QEvent::KeyRelease:
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Shift) ShiftHeld = false;
        break;
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::Enter:
    case QEvent::Leave:
    case QEvent::HoverMove:
    case QEvent::WindowActivate:
        RestartClerkTimeout();
        break;
    default:
        break;
    }
    return false;
}

// ---- The total area's Escape arming and the pinpad wait ----

void TForm1::sDrawbox_7_40MouseDown() {
    ArmPreExit();
}

void TForm1::PinpadTimeoutTimer() {
    PinpadTimeout->stop();
}

void TForm1::OnNcHitTest() {}

// ---- The private window messages ----

void TForm1::OnStartMessage() {
    Timer1Timer();
}

void TForm1::OnMessage1125() {}

void TForm1::OnMirrorMessage() {
    for (ScreenArea area : {ScreenArea::Receipt, ScreenArea::TransInfo, ScreenArea::Summary,
                            ScreenArea::ProductImage, ScreenArea::ProductInfo})
        context_.MarkAreaChanged(area);
}

void TForm1::OnBringToFrontMessage() {
    BringToFront();
}

void TForm1::OnTouchMessage() {
    Timer_Touch_ScrTimer();
}

// ---- The screen areas' changed flags ----

void TForm1::DrawGrid_RCPTSelectCell() {
    SetMirrorFlags(true);
}

void TForm1::ProductImageChanged() {
    if (Image_Product_Image) Image_Product_Image->repaint();
    SetMirrorFlags(true);
}

void TForm1::SetMirrorFlags(bool value) {
    context_.areaChanged.fill(value);
}

} // namespace reg
