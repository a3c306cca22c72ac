/*
 * Shows six free-text fields to a technician, sends the filled ones to the pinpad in one request
 * and reports the reply. The constructor builds the window in code. A click on Send collects the
 * texts, runs the exchange under a progress window and then closes the dialog with OK. The outcome
 * is read from the pinpad object's stored reply, not from a return value. PinpadConfigure is the
 * way in and turns away other terminal kinds.
 */
#include "register/tender/moneris_ipp320_config.h"

#include <QAbstractButton>
#include <QColor>
#include <QFont>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

#include <exception>
#include <memory>

#include "platform/ui/controls.h"
#include "register/core/register_context.h"
#include "register/core/terminal_kinds.h"
#include "register/devices/moneris_pospad.h"
#include "register/sale/form_paid_out.h"

namespace reg {

namespace {

QFont tahoma(int pixels) {
    QFont font("Tahoma");
    font.setPixelSize(pixels);
    return font;
}

// One entry per edit: the constructor indexes both tables up to Edits.size(), so all three must
// grow together. Each label sits 5 pixels below its edit's top, as 90 against 85.
constexpr int kRowY[] = {85, 119, 153, 187, 223, 255};
constexpr int kLabelY[] = {90, 124, 158, 192, 228, 260};

} // namespace

TFormMonerisIpp320Config::TFormMonerisIpp320Config(RegisterContext& context, QWidget* parent)
    : Form(parent, "FormMonerisIpp320Config"), context_(context) {
    SetCaption("Moneris Ipp320 Config");
    SetColor(QColor(192, 220, 192));
    setFont(tahoma(11));
    resize(713, 395);
    for (std::size_t i = 0; i < Edits.size(); ++i) {
        const std::string number = std::to_string(i + 1);
        Labels[i] = new QLabel(QString::fromStdString("Config " + number + ":"), this);
        Labels[i]->setObjectName(QString::fromStdString("Label" + number));
        Labels[i]->setFont(tahoma(13));
        Labels[i]->setGeometry(24, kLabelY[i], 52, 16);
        Edits[i] = new platform::ui::Edit(this, "Edit" + number);
        Edits[i]->setGeometry(82, kRowY[i], 121, 21);
    }
    // The send button closes the dialog with OK once its exchange has finished.
    btnSend = new platform::ui::Button(this, "btnSend", "Send");
    btnSend->setFont(tahoma(24));
    btnSend->setGeometry(82, 310, 93, 45);
    QObject::connect(btnSend, &QAbstractButton::clicked, this, [this] {
        btnSendClick();
        SetModalResult(platform::ui::ModalResult::OK);
    });
    btnClose = new platform::ui::Button(this, "btnClose", "Close", platform::ui::ModalResult::Cancel);
    btnClose->setFont(tahoma(24));
    btnClose->setGeometry(224, 310, 93, 45);

    // FormCreate.
    int screenWidth = 1024;
    // Without a primary screen the width stays 1024, which makes the form 1004 wide. Only the
    // width of 713 set above is replaced; the height of 395 stays.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) screenWidth = screen->geometry().width();
    move(10, y());
    resize(screenWidth - 20, height());
}

std::vector<std::string> TFormMonerisIpp320Config::TypedFields() const {
    std::vector<std::string> fields;
    // Skipped edits leave no gap: with only Edit1 and Edit3 filled, the text of Edit3 becomes the
    // second field.
    for (const platform::ui::Edit* edit : Edits)
        if (!edit->Text().empty()) fields.push_back(edit->Text());
    return fields;
}

void TFormMonerisIpp320Config::btnSendClick() {
    const std::vector<std::string> fields = TypedFields();
    const auto memo = std::make_unique<TFormGeneralMemoDlg>(context_);
    memo->SetHeightPercent(40);
    // Shown without a modal loop, so that the code below runs on while the technician sees the
    // progress lines.
    memo->Show();
    memo->AddLine("Configuring POSPAD, please wait...");
    memo->AddLine("");
    std::string condition;
    std::string type;
    // Without a pinpad object both texts stay empty, and an empty condition ends as a failure
    // below.
    if (TMonerisPospad* pinpad = MonerisPospadOf(context_)) {
        try {
            pinpad->PinpadExtendedConfig(fields);
        } catch (const std::exception& error) {
            // A failed write: shown like any error of a button, and the answer is a failure.
            platform::ui::report_error(error);
        }
        condition = pinpad->ConfigReply.Field(1);
        type = pinpad->ConfigReply.Field(2);
    }
    memo->AddLine("Condition: " + condition);
    memo->AddLine("     Type: " + type);
    memo->AddLine("");
    // Compared as text, so the leading zero counts: "99" would be a failure.
    memo->AddLine(condition == "099" ? "Configuration Completed" : "Configuration Failure");
    // The window is already up from Show, so it is hidden before being run again modally with the
    // same lines.
    memo->hide();
    memo->ShowModal(context_.ui());
}

void PinpadConfigure(RegisterContext& context) {
    if (!IsAuthMonerisIpp320(context)) return;
    const auto form = std::make_unique<TFormMonerisIpp320Config>(context);
    form->ShowModal(context.ui());
}

} // namespace reg
