/*
 * Gives the clerk points step an empty body: it changes nothing.
 */
#include "register/sale/subtotal_hooks.h"

namespace reg {

void CalcClerkPoints(RegisterContext&) {}

} // namespace reg
