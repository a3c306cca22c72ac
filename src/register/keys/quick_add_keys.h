// The register functions QUICK_ADD (224) and QUICK_EDIT (225): the item quick add and edit
// form, behind the supervisor sign-in of security position 2 at level 1, reached through the
// keys' host (KeysHost::QuickAddProduct and QuickEditSaleLine).
#pragma once

namespace reg {

class RegisterContext;
struct FunctionCall;

// The sign-in that both functions ask for: security position 2, level 1.
inline constexpr int kQuickAddSecurityPosition = 2;
inline constexpr int kQuickAddSecurityLevel = 1;

// QUICK_ADD: after the sign-in, the add form with an empty code; a cancelled sign-in opens
// nothing.
void QuickAddKey(RegisterContext& context, FunctionCall& call);
// QUICK_EDIT: after the sign-in, the edit form on the sale's selected line while a sale is
// open; without an open sale the beep.
void QuickEditKey(RegisterContext& context, FunctionCall& call);

} // namespace reg
