// The New Customer Code dialog: asks for the code of a new customer when none is generated.
// A fixed dialog without system buttons, centred on the screen, key preview on: the group box
// "Enter New Customer Code" holds edNewCustCode (at most 15 characters), then "OK" (bbtnOk,
// also Enter) and "Cancel" (bbtnCancel, also Esc).
//
// OK looks the code up in CUSTOMER.DBF of the customer directory (opened read-only for the
// look-up): a code a customer has shows "Customer Code: <code>", CR, "Already Exists" as a
// warning, selects the entry and keeps the dialog; anything else (an empty entry too) closes
// it. Cancel empties the entry and closes. Execute answers the entry's text at the close.
#pragma once

#include <string>

#include "platform/ui/form.h"

class QGroupBox;

namespace platform::ui {
class Button;
class Edit;
class UiService;
} // namespace platform::ui

namespace bo {

inline constexpr int kNewCustCodeLength = 15;

class TFormNewCustCode : public platform::ui::Form {
    Q_OBJECT
public:
    // `customer_dir`: the folder of CUSTOMER.DBF; `already_exists`: the form's text for it.
    TFormNewCustCode(std::string customer_dir, std::string already_exists, platform::ui::UiService& ui,
                     QWidget* parent = nullptr);

    QGroupBox* GroupBox1;
    platform::ui::Edit* edNewCustCode;
    platform::ui::Button* bbtnOk;
    platform::ui::Button* bbtnCancel;

    // Shows the dialog modally; the entry's text as it stands when the dialog closes.
    std::string Execute();
    void FormCreate();
    void bbtnOkClick();
    void bbtnCancelClick();
    // Whether a customer has the code.
    bool CodeExists(const std::string& code) const;

private:
    std::string customer_dir_;
    std::string already_exists_;
    platform::ui::UiService& ui_;
};

} // namespace bo
