// Settings readers shared by the points, cheque, on-account and foreign-currency stages of the
// tender step: store and terminal fields by name (0 or empty when the record is short), the
// pay types with a special role, and the prompt line they ask through.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "shared/settings/storetag_layout.h"
#include "shared/settings/termtag_layout.h"

namespace reg {

class RegisterContext;
struct SalePrompt;

namespace paysettings {

// (Numbers of the store and terminal records: register/core/setting_numbers.h.)
std::string store_text(const RegisterContext& context, shared::StoreTagField id);
std::string terminal_text(const RegisterContext& context, shared::TermTagField id);
// A store field naming a pay type (1..12); 0 when unset.
int pay_type_of(const RegisterContext& context, shared::StoreTagField id);
double& tender_of(RegisterContext& context, int pay_type);
// The keyboard key of a register function, when the layout has one.
std::vector<int> function_keys(const RegisterContext& context, int function);
// Runs one prompt through the sale's prompt line; answers the key that ended it.
int ask(RegisterContext& context, SalePrompt& prompt);
// The scale or scanner alert (alert_plu_does_not_exist) and two beeps.
void alert(RegisterContext& context);
// Runs one guarded job of the tender step: an exception (other than the fatal exit) is logged
// as the job's text followed by "except: " and its message, and the step goes on.
void guarded(RegisterContext& context, std::string_view job, const std::function<void()>& body);
// A text is blank: empty or spaces only.
bool blank(const std::string& text);
// A mark of the attached customer's file record is set: a text field not blank, a number
// field not 0; false without a record or without the field.
bool customer_mark_set(RegisterContext& context, std::string_view name);

} // namespace paysettings
} // namespace reg
