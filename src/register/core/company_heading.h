// The company heading that printed forms put at their top (the terminal summary and others).
#pragma once

#include <string>
#include <vector>

namespace reg {

class RegisterContext;

// Clears `lines`, then adds the company name and each of the four address lines of the
// system settings that is not empty (blank counts as empty), in order. Texts are those of
// the settings record, unconverted (the printers' code page).
void CompanyHeadingLines(const RegisterContext& context, std::vector<std::string>& lines);

} // namespace reg
