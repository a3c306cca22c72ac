// The pinpad action dialog.
#include "register/tender/form_pinpad_action.h"

#include <memory>

#include "platform/ui/controls.h"

namespace reg {

using platform::ui::ModalResult;

// The items stand in the order of PinpadAction, and ChosenAction maps their index to it, so an
// item added or moved here needs its case changed there. Index 0 is preset, so a plain OK chooses
// None.
TFormPinpadAction::TFormPinpadAction(QWidget* parent) : Form(parent, "FormPinpadAction") {
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    SetCaption("");
    RadioGroup1 = new platform::ui::RadioGroup(this, "RadioGroup1");
    RadioGroup1->SetItems({"No Action", "Initialize Pinpad", "Batch Close"});
    RadioGroup1->SetItemIndex(0);
    RadioGroup1->setGeometry(16, 12, 260, 130);
    BitBtn1 = new platform::ui::Button(this, "BitBtn1", "OK", ModalResult::OK);
    BitBtn1->setGeometry(40, 160, 90, 32);
    BitBtn1->setDefault(true);
    BitBtn2 = new platform::ui::Button(this, "BitBtn2", "Cancel", ModalResult::Cancel);
    BitBtn2->setGeometry(160, 160, 90, 32);
    BitBtn2->Cancel = true;
    resize(292, 217);
}

PinpadAction TFormPinpadAction::ChosenAction() const {
    // Index 0 shares the default with an index that has no case, so an unexpected selection starts
    // no pinpad work.
    switch (RadioGroup1->ItemIndex()) {
    case 1:
        return PinpadAction::Initialize;
    case 2:
        return PinpadAction::BatchClose;
    default:
        return PinpadAction::None;
    }
}

PinpadAction AskPinpadAction(platform::ui::UiService& ui) {
    const auto form = std::make_unique<TFormPinpadAction>();
    // The result is judged before the radio group is read: Cancel with "Batch Close" selected
    // still answers None.
    if (form->ShowModal(ui) != ModalResult::OK) return PinpadAction::None;
    return form->ChosenAction();
}

} // namespace reg
