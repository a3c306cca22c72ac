// Code trimming: the item codes the register's look-ups search for lose their leading zeros
// (unless the application settings keep them) and always their trailing blanks.
#pragma once

#include <string>

namespace reg {

class RegisterContext;

// Reads the application settings record (ApplTag.Dat) anew: when its "keep leading zeros"
// byte (offset 1210) is 0, the zeros at the start of the code go; then the blanks at its end
// go. Blanks at the start stay, and a code of any length is trimmed whole. Always 1.
int normalize_code(RegisterContext& context, std::string& code);

} // namespace reg
