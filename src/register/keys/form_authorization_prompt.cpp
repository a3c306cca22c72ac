// The authorization-number box.
#include "register/keys/form_authorization_prompt.h"

#include <QLabel>

#include "platform/ui/controls.h"

namespace reg {

TFormAuthorizationPrompt::TFormAuthorizationPrompt(QWidget* parent)
    : Form(parent, "FormAuthorizationPrompt") {
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    SetCaption("Authorization");
    lblAuth = new QLabel("Authorization #:", this);
    lblAuth->setObjectName("lblAuth");
    lblAuth->setGeometry(16, 12, 200, 16);
    edAuth = new platform::ui::Edit(this, "edAuth");
    edAuth->setGeometry(16, 32, 200, 24);
    edAuth->setMaxLength(10);
    btnOK = new platform::ui::Button(this, "btnOK", "OK", platform::ui::ModalResult::OK);
    btnOK->setDefault(true);
    btnOK->setGeometry(16, 66, 95, 26);
    btnCancel = new platform::ui::Button(this, "btnCancel", "Cancel", platform::ui::ModalResult::Cancel);
    btnCancel->Cancel = true;
    btnCancel->setGeometry(121, 66, 95, 26);
    resize(232, 104);
}

} // namespace reg
