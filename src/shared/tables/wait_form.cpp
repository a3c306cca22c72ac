// The wait form and its part as a record walk's progress display.
#include "shared/tables/wait_form.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

#include "platform/ui/controls.h"
#include "platform/ui/ui_service.h"

namespace bo {

namespace {

QLabel* make_label(QWidget* parent, const char* name, const char* text, int left, int top, int width) {
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    label->setObjectName(name);
    label->setGeometry(left, top, width, 20);
    return label;
}

} // namespace

TFormWait::TFormWait(platform::ui::UiService& ui, QWidget* parent)
    : platform::ui::Form(parent, "FormWait"), ui_(ui) {
    // No border icons, a fixed dialog border, always on top.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint);
    setFixedSize(260, 150);
    SetCaption("xxxxx");
    lblPleaseWait = make_label(this, "lblPleaseWait", "Please Wait....", 16, 12, 228);
    lblProcessing = make_label(this, "lblProcessing", "Processing:", 16, 40, 90);
    lblCounter = make_label(this, "lblCounter", "", 110, 40, 134);
    lblCompleteMsg = make_label(this, "lblCompleteMsg", "", 16, 68, 228);
    lblNOF = make_label(this, "lblNOF", "NOF:", 16, 90, 90);
    lblNOFCounter = make_label(this, "lblNOFCounter", "", 110, 90, 134);
    lblNOF->hide();
    lblNOFCounter->hide();
    bitbtnOK = new platform::ui::Button(this, "bitbtnOK", "OK", platform::ui::ModalResult::OK);
    bitbtnOK->setGeometry(88, 114, 85, 28);
    bitbtnOK->setDefault(true);
    bitbtnOK->hide();
    // Closing hides the form; its owner frees it.
    OnClose = [](platform::ui::CloseAction& action) { action = platform::ui::CloseAction::Hide; };
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

TFormWait::~TFormWait() = default;

void TFormWait::started() {
    Show();
    ui_.pump_events(0);
}

void TFormWait::record_done(int count) {
    lblCounter->setText(QString::number(count));
    ui_.pump_events(0);
}

void TFormWait::ended(bool completed) {
    hide();
    if (!completed) return;
    bitbtnOK->show();
    ShowModal(ui_);
}

} // namespace bo
