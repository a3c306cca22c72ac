// The tender step: one payment towards the open sale. A pay-type key (register functions 10 to
// 21 for pay types 1 to 12), a quick-cash key or a card terminal's gift-card amount calls
// StartPayment, which runs receive_payment: the checks, the amount, the pay type's own stages
// (tender_stages.h), the recording of the tender and its tender line, the totals and the
// payment summary, and on full payment the finishing of the sale.
//
// receive_payment answers 1 when the sale was paid and finished, -1 when the tender was refused
// or aborted or the sale is not finished yet, 0 for the two exits that say so. Its diagnostic
// log starts with "begin receive payment" and ends with one "end receive payment ..." line.
#pragma once

#include <string>

namespace reg {

class RegisterContext;

inline constexpr double kLargestTypedTender = 9999999.99;

// `entry` is the amount typed before the key (may be empty) and is rewritten with the amount
// tendered ("%.2f", or "0" when a points tender has no money value). No exception leaves it;
// the key handling is restored after every run.
int StartPayment(RegisterContext& context, double amount, int pay_type, std::string& entry, int swipe_flags,
                 int function, bool from_terminal);
int receive_payment(RegisterContext& context, double amount, int pay_type, std::string& entry, int swipe_flags,
                    int function, bool from_terminal);

// The tender line's description for the run's pay type (see tender_step.cpp).
struct TenderRun;
std::string TenderLineDescription(RegisterContext& context, const TenderRun& run);

} // namespace reg
