// The age group prompt.
#include "register/sale/form_age_check.h"

#include <QLabel>

#include "platform/time/datetime.h"
#include "platform/ui/controls.h"
#include "register/core/register_context.h"
#include "register/core/setting_numbers.h"
#include "register/data/settings_files.h"
#include "register/core/dialog_look.h"
#include "register/tables/orvanta_utilities.h"
#include "shared/settings/storetag_layout.h"

namespace reg {

namespace {

using platform::ui::ModalResult;

// Builds and runs the modal dialog that asks for a customer's age group. The constructor lays out
// the labels and buttons once, giving each button its own modal result. Execute then refreshes the
// texts from the two store ages on each call, shows the dialog and returns the chosen result as a
// number. The labels belong to the dialog as their Qt parent, which deletes them.
QLabel* make_label(QWidget* parent, const char* name, const char* text, int left, int top, int width) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setGeometry(left, top, width, 18);
    return label;
}

} // namespace

TFormAgeCheck::TFormAgeCheck(RegisterContext& context, QWidget* parent)
    : Form(parent, "FormAgeCheck"), context_(context),
      utils_(std::make_unique<TOrvantaUtils>(context.clock())) {
    SetCaption("Age Check");
    LabelMajority = make_label(this, "LabelMajority", "Age Of Majority Date:", 8, 8, 150);
    LabelMajorityDate = make_label(this, "LabelMajorityDate", "", 160, 8, 150);
    LabelMajorityAge = make_label(this, "LabelMajorityAge", "", 312, 8, 40);
    LabelCheck = make_label(this, "LabelCheck", "Check Date:", 8, 30, 150);
    LabelCheckDate = make_label(this, "LabelCheckDate", "", 160, 30, 150);
    LabelCheckAge = make_label(this, "LabelCheckAge", "", 312, 30, 40);
    // The class's own result constants are cast to ModalResult here and cast back to int in
    // Execute, so the two casts must stay in step.
    ButtonMinor = new platform::ui::Button(this, "ButtonMinor", "Minor", static_cast<ModalResult>(kMinor));
    ButtonMinor->setGeometry(8, 60, 110, 40);
    ButtonCheck = new platform::ui::Button(this, "ButtonCheck", "Check", static_cast<ModalResult>(kCheck));
    ButtonCheck->setGeometry(124, 60, 110, 40);
    ButtonOver = new platform::ui::Button(this, "ButtonOver", "Over", static_cast<ModalResult>(kOver));
    ButtonOver->setGeometry(240, 60, 110, 40);
    ButtonReset = new platform::ui::Button(this, "ButtonReset", "Reset", static_cast<ModalResult>(kReset));
    ButtonReset->setGeometry(124, 108, 110, 30);
    ButtonCancel =
        new platform::ui::Button(this, "ButtonCancel", "Cancel", static_cast<ModalResult>(kCancel));
    ButtonCancel->setGeometry(240, 108, 110, 30);
    resize(358, 146);
    TakeMainFormLook(context_, *this);
    KeyPreview = true;
    // The handler captures this, and the form itself holds it.
    OnKeyPress = [this](char& key) { FormKeyPress(key); };
}

// FormDestroy: the date helper goes with the dialog.
TFormAgeCheck::~TFormAgeCheck() = default;

void TFormAgeCheck::FormKeyPress(char& key) {
    // Only Escape (27) is handled; other keys go through unchanged. Setting the key to 0 keeps it
    // from being handled further.
    if (key != 27) return;
    key = 0;
    SetModalResult(static_cast<ModalResult>(kCancel));
}

int TFormAgeCheck::Execute() {
    // The same dialog can be run again, so texts of an earlier run are removed first; an age that
    // is now 0 would otherwise still show its old date.
    LabelMajorityDate->clear();
    LabelCheckDate->clear();
    LabelMajorityAge->clear();
    LabelCheckAge->clear();
    ButtonMinor->setText("Minor");
    ButtonCheck->setText("");
    ButtonOver->setText("");
    // The cast drops a fraction, so 18.5 would count as 18. An age of 0 means not set, and its
    // date and age labels stay empty.
    const int majority = static_cast<int>(StoreNumber(context_, shared::StoreTagField::age_of_majority));
    const int check = static_cast<int>(StoreNumber(context_, shared::StoreTagField::age_of_check));
    if (majority != 0) {
        LabelMajorityDate->setText(QString::fromStdString(
            platform::format_date_time("mmmm dd yyyy", utils_->LatestBirthDate(majority))));
        LabelMajorityAge->setText(" " + QString::number(majority));
    }
    if (check != 0) {
        LabelCheckDate->setText(QString::fromStdString(
            platform::format_date_time("mmmm dd yyyy", utils_->LatestBirthDate(check))));
        LabelCheckAge->setText(" " + QString::number(check));
    }
    // The two captions need both ages: 18 and 25 give "18 - 25" and "Over 25". With one of them 0
    // both captions stay blank, while "Minor" does not depend on the settings.
    if (majority != 0 && check != 0) {
        ButtonCheck->setText(QString::number(majority) + " - " + QString::number(check));
        ButtonOver->setText("Over " + QString::number(check));
    }
    return static_cast<int>(ShowModal(context_.ui()));
}

} // namespace reg
