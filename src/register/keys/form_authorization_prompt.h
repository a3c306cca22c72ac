// The authorization-number box of the tender keys: one edit (edAuth) with OK and Cancel.
#pragma once

#include "platform/ui/form.h"

namespace platform::ui {
class Button;
class Edit;
} // namespace platform::ui
class QLabel;

namespace reg {

class TFormAuthorizationPrompt : public platform::ui::Form {
    Q_OBJECT
public:
    explicit TFormAuthorizationPrompt(QWidget* parent = nullptr);

    QLabel* lblAuth;
    platform::ui::Edit* edAuth;
    platform::ui::Button* btnOK;
    platform::ui::Button* btnCancel;
};

} // namespace reg
