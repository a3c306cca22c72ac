// The purchase-order workbench's language record over its member row.
#include "backoffice/language/porder_lang.h"

namespace bo {

TI_L_PORDERlangtype::TI_L_PORDERlangtype(shared::SetupContext& ctx, std::string_view directory,
                                         std::string_view name)
    : LangStandardRecord(lang_member::L_PORDER(), ctx, directory, name) {}

} // namespace bo
