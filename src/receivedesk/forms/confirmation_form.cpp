/*
 * Asks a yes/no question modally and turns any outcome other than Yes into No. Each button sets
 * its own modal result when clicked, and both Escape and a rejected dialog are routed through a
 * click on the No button, so they end the same way.
 */
#include "receivedesk/forms/confirmation_form.h"

#include <QFont>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/ui/ui_service.h"

namespace receivedesk {

namespace ui = platform::ui;

TFormConfirmation::TFormConfirmation(ui::UiService& ui, QWidget* parent)
    : ui::Form(parent, "FormConfirmation"), ui_(ui) {
    // These hints keep the title bar but leave out the system menu and the close button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto* layout = new QVBoxLayout(this);
    Label1 = new QLabel(this);
    Label1->setObjectName("Label1");
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setFont(QFont("Tahoma", 16));
    layout->addWidget(Label1);
    auto* buttons = new QHBoxLayout;
    QFont bold = font();
    bold.setBold(true);
    // The result is captured by value because the click handler outlives this call.
    const auto make = [&](QPushButton*& button, const char* name, const char* caption,
                          ui::ModalResult result) {
        button = new QPushButton(caption, this);
        button->setObjectName(name);
        button->setFont(bold);
        button->setMinimumWidth(100);
        buttons->addWidget(button);
        connect(button, &QPushButton::clicked, this, [this, result] { SetModalResult(result); });
    };
    buttons->addStretch();
    make(ButtonYes, "ButtonYes", "Oui", ui::ModalResult::Yes);
    make(ButtonNo, "ButtonNo", "Non", ui::ModalResult::No);
    buttons->addStretch();
    layout->addLayout(buttons);
    ButtonNo->setDefault(true);
    ButtonNo->setFocus();
}

ui::ModalResult TFormConfirmation::Execute() {
    // An earlier run may have left the focus on the Yes button, so it is put back each time.
    ButtonNo->setFocus();
    const ui::ModalResult result = ShowModal(ui_);
    return result == ui::ModalResult::Yes ? ui::ModalResult::Yes : ui::ModalResult::No;
}

void TFormConfirmation::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        ButtonNo->click();
        event->accept();
        return;
    }
    ui::Form::keyPressEvent(event);
}

void TFormConfirmation::reject() {
    ButtonNo->click();
}

} // namespace receivedesk
