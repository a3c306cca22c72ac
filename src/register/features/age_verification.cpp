// The age verification function (see age_verification.h).
#include "register/features/age_verification.h"

#include <cstdint>

#include "register/core/age_check.h"
#include "register/core/register_context.h"
#include "register/sale/form_age_check.h"
#include "register/sale/form_gender_select.h"

namespace reg {

int AskAgeCheck(RegisterContext& context) {
    TFormAgeCheck form(context);
    return form.Execute();
}

int AskGender(RegisterContext& context) {
    TFormGenderSelect form(context);
    return form.Execute();
}

void AgeVerification(RegisterContext& context) {
    TAgeCheckInfo& answer = context.Sale.ageCheck;
    const int age = IsAgeCheckOn(context) ? AskAgeCheck(context) : 0;
    if (age == TFormAgeCheck::kReset) {
        answer.Reset();
        return;
    }
    int gender = 0;
    if (age < 0) {
        gender = AskGender(context);
        // Only Male and Female are answers; Cancel (2) would otherwise read as Female.
        if (gender != TFormGenderSelect::kMale && gender != TFormGenderSelect::kFemale) gender = 0;
    }
    // Cancel (2) and the check being off (0) leave no age band.
    answer.AgeCode = static_cast<std::int16_t>(age < 0 ? -age : 0);
    answer.GenderCode = static_cast<std::int16_t>(gender < 0 ? -gender : gender);
}

} // namespace reg
