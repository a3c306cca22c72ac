#include "register/sale/subtotal_hooks.h"

namespace reg {

void CalcMemberPoints(RegisterContext&) {}
void CalcClerkPoints(RegisterContext&) {}

} // namespace reg
