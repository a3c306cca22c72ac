// What the Mercury credit and debit flows share inside the tender folder: the request's common
// values, the main form's Datacap form, the text tests and the cents conversion.
#pragma once

#include <string>
#include <string_view>

#include "shared/settings/termtag_layout.h"

namespace reg {

class CardAuthBlock;
class RegisterContext;
class TDSIClientXForm;
class TResponseRecord;

namespace mercury {

struct FlowValues {
    double amount = 0.0;  // dollars, with the block's sign
    std::string sequence; // the block's transaction number
    std::string operatorId;
    bool purchase = true;
};

FlowValues flow_values(const RegisterContext& context, const CardAuthBlock& block);
// The main form's Datacap form; raises platform::Error when the register has none.
TDSIClientXForm& card_payment_form(RegisterContext& context);
// Whole cents of a dollar amount: the amount x 100 written with at most 15 significant digits
// and read back as an integer; a text that is not a whole number raises platform::Error.
int cents_from_text(double dollars);
bool contains(std::string_view text, std::string_view part);
std::string lower(std::string_view text);
// The card read's stop texts: "cancel", "timeout", "nak error" or "does not match".
bool is_stop_text(std::string_view lowered);
// The Datacap form's pinpad type, "Mercury1" when Terminal.xml names none (the form sends that).
std::string pinpad_type(const TDSIClientXForm& form);
bool terminal_on(const RegisterContext& context, shared::TermTagField field);
int pinpad_port(const RegisterContext& context);
// The card number and expiry of a track text put into the block; a text that is no track
// leaves them as they are.
void take_track_card(CardAuthBlock& block, const std::string& track);
// The pinpad's reply to a credit or debit transaction of the card flow: false, with the block
// refused (result 0) and its response text, when the reply is an error (its text) or its
// transaction type does not contain `tran_type` (the refusal text).
bool rba_reply_accepted(const TResponseRecord& record, CardAuthBlock& block, std::string_view tran_type,
                        std::string_view refusal);

} // namespace mercury
} // namespace reg
