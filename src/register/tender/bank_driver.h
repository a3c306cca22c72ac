// The bank driver's set-up at start-up and its probe at close: the set-up block sent with the
// terminal's modem and pinpad lines, the store's host settings and the pay-code modes, the
// driver's identity and capability flags asked for, the driver's line opened. Requests go
// through bank_driver_request (register/core/card_auth_blocks.h). Driver texts during set-up
// and release go to status panel 0 of the main form.
#pragma once

#include <cstdint>

namespace reg {

class RegisterContext;

inline constexpr std::int32_t kDriverReadsCards = 0x400;
inline constexpr std::int32_t kDriverWritesNoJournal = 0x800;

// The driver status routine: a text of the driver layer shown in status panel 0 of the main
// form. owner is the RegisterContext.
void DriverStatusRoutine(void* owner, int code, const char* text);

// TForm1::LoadBankDriver, each step logged "Load bank driver 1" to "Load bank driver 12":
// 0 when done or when the terminal has no card-authorization type (network_service 0), -1
// when the driver is not installed ("Couldn't find Banvora driver."), 1 when the driver
// refused the set-up ("Incorrect authorization driver found.") or its line did not open
// ("Modem Error -- " and the driver's text, also kept in the journal text). The identity's
// answer value becomes the driver capability flags; a Mercury type gets kDriverReadsCards.
int LoadBankDriver(RegisterContext& context);

// TForm1::ProbeBankDriver: 0, or -1 when the driver is not installed. Asks the driver for its
// name and closes the driver (request type 1, function 17) unless the name begins with
// "DataTran".
int ProbeBankDriver(RegisterContext& context);

// TForm1::PayTypeOfCardCode: the 0-based index of the first pay type whose network_pay_code,
// read as a number, equals card_code; default_index for code 0 or no match.
int PayTypeOfCardCode(const RegisterContext& context, int card_code, int default_index);
// The pinpad card type of pay type 1..12: its network_pay_code read as a number when that is
// 1 to 12, else 0.
int PayTypeCardCode(const RegisterContext& context, int pay_type);

} // namespace reg
