// The four ways into the item quick add and edit form, as free functions over the register's
// context: TForm1::QuickAddProduct (register function 224, and the not-an-item warning's Yes),
// TForm1::QuickEditSaleLine (register function 225) and the product inquiry's Quick Edit. Each
// creates the form, prepares it in its mode with the code and frees it after. The program
// hands them to the register (MakeQuickAddRoutes), whose keys' host calls them.
#pragma once

#include <string>
#include <string_view>

#include "register/core/register_context.h"

namespace reg {

// What the clerk is told instead of an empty form: the layout file I_PLUMN.INI (its path
// given) is missing, or sets up no row. A form without rows has no code entry, so nothing
// could be saved from it.
std::string QuickAddLayoutMissingText(const std::string& path);
std::string QuickAddNoRowsText(const std::string& path);

// The form in add mode with the code (may be empty): 1 when it closed with OK, else 0. Each
// of the three opens the form only when its layout file sets up rows; otherwise the warning
// above names the file and the answer is 0.
int QuickAddProduct(RegisterContext& context, std::string_view code);
// The form in edit mode on the sale's selected line: only when the sale has a line, the
// receipt list's selected line lies within the lines and its line kind (byte 58) is 3 or
// less; else nothing and 0.
int QuickEditSaleLine(RegisterContext& context);
// The form in edit mode for an item code.
int QuickEditItem(RegisterContext& context, std::string_view code);

// The three as the register's QuickAdd routes.
QuickAddRoutes MakeQuickAddRoutes();

} // namespace reg
