// The register functions of the customer prompts: the ship-to address and the customer notes
// of the sale's customer, the age verification and the postal code.
#pragma once

namespace reg {

class RegisterContext;
struct FunctionCall;

void ShipToAddressKey(RegisterContext& context, FunctionCall& call);   // 204
void AgeVerificationKey(RegisterContext& context, FunctionCall& call); // 215
void PostalCodeKey(RegisterContext& context, FunctionCall& call);      // 217
void CustomerNotesKey(RegisterContext& context, FunctionCall& call);   // 218

} // namespace reg
