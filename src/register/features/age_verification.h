// The age verification function: the age band and the gender of the customer asked and kept
// in the sale's answer (RegisterContext::Sale.ageCheck), written when the sale is paid.
#pragma once

namespace reg {

class RegisterContext;

// The age dialog's result: -1 Minor, -2 Check, -3 Over, 2 Cancel (or Escape), 9 Reset.
int AskAgeCheck(RegisterContext& context);
// The gender dialog's result: -1 Male, -2 Female, 2 Cancel (or Escape).
int AskGender(RegisterContext& context);

// With the store's age check on, asks the age band and, for an answer, the gender; Reset,
// Cancel or the check being off clear the answer. A cancelled gender question records no
// gender, which leaves the answer incomplete.
void AgeVerification(RegisterContext& context);

} // namespace reg
