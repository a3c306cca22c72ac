// The register functions of the side transactions: the layaway and special-order searches,
// creation and menus (65 to 68, 72, 80, 81), the customer's current rentals (184), the rental
// return form (185), the rental reservation message (232) and the bookings search (233).
#pragma once

namespace reg {

class RegisterContext;
struct FunctionCall;

// The message of RESERVE_RENTAL and the answer of APPOINTMENTS without the bookings table.
inline constexpr const char* kReserveRentalText = "Reserve Rental";
inline constexpr const char* kBookingsNotOpenText = "BOOKINGS database not open";

// 65 to 68 and 72: with the feature on (support_layaways; support_special_orders for 72),
// refused offline; between the customer files, the order operation of the function with the
// entry line. A disabled feature or customer files that fail end without a sound.
void OrderFunctionKey(RegisterContext& context, FunctionCall& call);
// LAYAWAY_MENUS (80) and SPECIAL_MENUS (81): the same guard, then the menu of the kind; the
// special-order menu leaves the customer files open.
void OrderMenuKey(RegisterContext& context, FunctionCall& call);
// RENTAL_CUSTOMER_CURRENT (184): refused offline or without rentals; the current rentals of the
// header's customer (nothing without one).
void CurrentRentalsKey(RegisterContext& context, FunctionCall& call);
// RENTAL_CUSTOMER_HISTORY (185): the entry field cleared, the rental return form on its text.
void RentalReturnKey(RegisterContext& context, FunctionCall& call);
// RESERVE_RENTAL (232): the message only.
void ReserveRentalKey(RegisterContext& context, FunctionCall& call);
// APPOINTMENTS (233): the bookings search by "ASSOCIATE" on the entry line, or the message that
// the bookings table is not open.
void AppointmentsKey(RegisterContext& context, FunctionCall& call);

} // namespace reg
