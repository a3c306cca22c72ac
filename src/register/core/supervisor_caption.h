// The caption of a supervisor's approval sign-in.
#pragma once

namespace reg {

class RegisterContext;

// Puts "<the language block's supervisor text> :" on the entry line and into the sign-in
// caption that the register's log-in dialog shows, before a supervisor signs in to approve.
void ShowSupervisorCaption(RegisterContext& context);

} // namespace reg
