// Creating and editing customers at the register through the customer data form
// (customer_data_form.h): CreateNewCustomer for a code the customer entry did not find,
// EditCustomer for the sale's customer. Both write customer.dbf of the store's data directory
// and log their steps ("begin customer edit" ... "end customer edit", "CreateNewCustomer()" ...
// "done CreateNewCustomer"); a save that fails shows a warning box and reopens the table,
// which drops the unsaved changes. The sale goes on in every case.
#pragma once

#include <string>

namespace reg {

class RegisterContext;
class TCust_DataForm;
class T_atget_field;

// The register text of the create question and the prompt's keypad kind.
inline constexpr std::size_t kCreateCustomerQuestion = 1422;
inline constexpr std::size_t kCustomerFormCaption = 1446;
inline constexpr const char* kYesNoKeypad = "YES_NO";
// The price type a created customer gets in the lodge tarr edition when the sale sells a
// membership.
inline constexpr int kLodgeTarrMemberType = 23;
// How long a create waits for another register's append to the customer table.
inline constexpr int kCustomerAppendLockWaitMs = 5000;

// Gives the form the main form's look (caption, colour, font, left edge and width) and the
// register texts, and builds its touch keypad ("EDIT_CUSTOMER_DATA") when the main screen has
// a touch panel, growing the form to hold it. Answers whether keys were built (label-text
// callers switch label-text mode on only then).
bool PrepareCustomerDataForm(RegisterContext& context, TCust_DataForm& form);

// Edits the customer of that code: 1 when saved (modifydate set, the sale's price type taken
// from the record), -1 for an empty or unknown code, a cancelled form or a failed save.
int EditCustomer(RegisterContext& context, const std::string& code);

// Asks on the prompt line whether to create the customer of the header's code and, on "Y",
// creates it from the form: 1 when created (the created-customer code set and, except in the
// Quillan edition, the head-office record written through the customer host), -1 when
// declined, cancelled or failed. The code is checked again under the table's append lock: a
// customer of that code made meanwhile by another register is not made twice (the warning
// names the reason, and the answer is -1).
int CreateNewCustomer(RegisterContext& context);

// Runs a prompt-line field the caller made with new (owned from here on): what is typed is
// echoed to the customer display while ad_echo_keyboard_input is on, and the field is freed
// afterwards (later, when the application is closing), also when reading it throws. Answers
// the key that ended it; the text is in the caller's buffer.
int RunPromptLineField(RegisterContext& context, T_atget_field* field);

} // namespace reg
