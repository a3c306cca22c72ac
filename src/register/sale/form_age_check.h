// TFormAgeCheck: the age group prompt of a sale's demographic capture. Three buttons "Minor",
// "Check" (from the age of majority to the check age) and "Over", with the two birth dates
// that bound the groups, and "Reset" and "Cancel". The ages are the store settings
// age_of_majority and age_of_check.
#pragma once

#include <memory>

#include "platform/ui/form.h"

class QLabel;

namespace platform::ui {
class Button;
}

namespace reg {

class RegisterContext;
class TOrvantaUtils;

class TFormAgeCheck : public platform::ui::Form {
    Q_OBJECT
public:
    // Results of Execute.
    static constexpr int kMinor = -1;
    static constexpr int kCheck = -2;
    static constexpr int kOver = -3;
    static constexpr int kReset = 9;
    static constexpr int kCancel = 2;

    // Takes the main form's look.
    explicit TFormAgeCheck(RegisterContext& context, QWidget* parent = nullptr);
    ~TFormAgeCheck() override;

    // Fills the labels and buttons from the store settings, shows the dialog modally and
    // answers the button's result (kCancel for Escape).
    int Execute();

    // Escape closes with kCancel.
    void FormKeyPress(char& key);

    QLabel* LabelMajority = nullptr; // "Age Of Majority Date:"
    QLabel* LabelMajorityDate = nullptr;
    QLabel* LabelMajorityAge = nullptr;
    QLabel* LabelCheck = nullptr; // "Check Date:"
    QLabel* LabelCheckDate = nullptr;
    QLabel* LabelCheckAge = nullptr;
    platform::ui::Button* ButtonMinor = nullptr;
    platform::ui::Button* ButtonCheck = nullptr;
    platform::ui::Button* ButtonOver = nullptr;
    platform::ui::Button* ButtonReset = nullptr;
    platform::ui::Button* ButtonCancel = nullptr;

private:
    RegisterContext& context_;
    std::unique_ptr<TOrvantaUtils> utils_;
};

} // namespace reg
