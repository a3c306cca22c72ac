// The gender prompt.
#include "register/sale/form_gender_select.h"

#include <QLabel>

#include "platform/ui/controls.h"
#include "register/core/register_context.h"
#include "register/core/dialog_look.h"

namespace reg {

using platform::ui::ModalResult;

// Shows a modal prompt with three buttons and hands the number of the chosen one back as an int.
// The class constants travel through ModalResult by casts, and Execute casts them back. Escape
// goes through FormKeyPress and ends in the same result as the Cancel button.
TFormGenderSelect::TFormGenderSelect(RegisterContext& context, QWidget* parent)
    : Form(parent, "FormGenderSelect"), context_(context) {
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    SetCaption("");
    LabelHeading = new QLabel("Select Gender", this);
    LabelHeading->setObjectName("LabelHeading");
    LabelHeading->setAlignment(Qt::AlignCenter);
    LabelHeading->setGeometry(8, 8, 280, 24);
    // Pressing this button makes Execute answer -1. The negative constants keep both choices apart
    // from kCancel, which is 2.
    ButtonMale = new platform::ui::Button(this, "ButtonMale", "Male", static_cast<ModalResult>(kMale));
    ButtonMale->setGeometry(8, 40, 88, 40);
    ButtonFemale =
        new platform::ui::Button(this, "ButtonFemale", "Female", static_cast<ModalResult>(kFemale));
    ButtonFemale->setGeometry(104, 40, 88, 40);
    ButtonCancel =
        new platform::ui::Button(this, "ButtonCancel", "Cancel", static_cast<ModalResult>(kCancel));
    ButtonCancel->setGeometry(200, 40, 88, 40);
    resize(296, 88);
    TakeMainFormLook(context_, *this);
    KeyPreview = true;
    OnKeyPress = [this](char& key) { FormKeyPress(key); };
    // Starting on Cancel means that a stray Enter or space does not choose a gender.
    ButtonCancel->setFocus(Qt::OtherFocusReason);
}

void TFormGenderSelect::FormKeyPress(char& key) {
    // 27 is the Escape character; other keys pass through unchanged.
    if (key != 27) return;
    key = 0;
    SetModalResult(static_cast<ModalResult>(kCancel));
}

int TFormGenderSelect::Execute() {
    return static_cast<int>(ShowModal(context_.ui()));
}

} // namespace reg
