// The Mercury credit and debit flows: a Mercury terminal ("^" Canada, "_" U.S.) takes cards
// through the Datacap payment form (register/cards) instead of the card-authorization driver,
// and reads them at the pinpad (the Datacap Canadian debit read, or the Ingenico RBA pinpad on
// U.S. terminals). Each flow fills the type 22 card block as the driver would: result 1
// approved, 2 pre-authorized, 0 declined or failed, -1 referred to a voice authorization or no
// connection; the response text for the clerk; the authorization code as the approval.
//
// Common values of every flow: amount = the block's cents x 0.01; sequence text = the block's
// transaction number in decimal; operator = the signed-in clerk's number in decimal. The
// purchase direction is (amount >= 0 and not IsRefundTransaction) or (amount < 0 and
// IsRefundTransaction).
//
// Card data (tracks, PIN blocks, keys, account numbers) goes to the forms and the block and is
// never logged; the card receipt text is masked before it is written or logged.
#pragma once

#include <string>
#include <string_view>

#include "register/devices/device_host.h"

namespace reg {

class CardAuthBlock;
class RegisterContext;

// ---- Terminal kinds ----
bool IsAuthMercuryCanada(const RegisterContext& context); // network_service "^"
bool IsAuthMercuryUS(const RegisterContext& context);     // network_service "_"

// ---- The pre-authorized cards (MercuryState::PreAuthCards) ----
// key "," account "," expiry.
std::string MakePreAuthEntry(std::string_view key, std::string_view account, std::string_view expiry);
// The first, second and third comma-separated fields of an entry (empty when missing).
std::string PreAuthKey(std::string_view entry);
std::string PreAuthAccount(std::string_view entry);
std::string PreAuthExpiry(std::string_view entry);
// The index of the first entry whose key is `key`, -1 when none.
int FindPreAuthCard(RegisterContext& context, std::string_view key);
// Deletes the entry of the key, when there is one.
void RemovePreAuthCard(RegisterContext& context, std::string_view key);

// ---- Credit ----
// A type 22 function 33 request: when the block holds neither an account number nor a card
// text (both trimmed), the card is read at the pinpad first (mercury_cad_card_read on a Canadian
// terminal, mercury_us_card_read on a U.S. one); otherwise mercury_credit_sale.
void mercury_credit_route(RegisterContext& context, CardAuthBlock& block, bool card_data);
// A credit Return (not the purchase direction), PreAuth (pre-authorization mode) or Sale, with
// the track (swiped) or the account number and expiry (keyed). Pre-authorization: the sale's
// header gets the reference data, card status 5, the authorization code and the amount in
// cents, PreAuthCards gains the card's entry, result 2. The Datacap exceptions become results:
// referral -1 (0 unattended); declined 0; no connection 0 with real-time voice authorization
// on, else -1, then 0 unattended; any other 1 when the command status holds "approved".
void mercury_credit_sale(RegisterContext& context, CardAuthBlock& block, bool swiped);
// The Canadian card read: the Canadian debit read at 0.00 on the pinpad port; a cancelled,
// timed-out, refused or mismatched read stops with result 0 and the lower-cased text (after the
// pinpad reset wait for a "mercury1" pinpad that timed out waiting); otherwise the track is
// put into the block and the sale's card fields and a swiped mercury_credit_sale follows
// ("Unable to read card, please try again" and result 0 when that fails).
void mercury_cad_card_read(RegisterContext& context, CardAuthBlock& block);
// The U.S. card read through the RBA pinpad's credit read: an error status ends with result 0
// and the pinpad's text; a debit card with "Switch from Credit to Debit is not allowed"; a
// credit card goes on to a swiped mercury_credit_sale ("Unable to process, please try again"
// and result 0 when that fails).
void mercury_us_card_read(RegisterContext& context, CardAuthBlock& block);
// The clerk's voice authorization code sent as a credit "VoiceAuth" (or "Return" for the
// absolute amount of a negative one); result 1 when the command response passes, 0 when
// declined or without connection, else 1 only when the command status holds "approved". The
// response text is the host's text (unchanged on the exception paths). Answers the result.
int mercury_voice_auth(RegisterContext& context, CardAuthBlock& block, bool swiped,
                       const std::string& auth_code);
// Captures the open pre-authorized sale with the tip through a Datacap form of its own (made,
// then 100 ms on the clock): the account and expiry of the sale's PreAuthCards entry (empty
// without one), the header's authorized cents as dollars, transaction number, clerk,
// authorization code and reference data. True with the authorized amount on approval; false
// on any failure.
bool mercury_preauth_capture(RegisterContext& context, double tip, double& authorized);
// The pinpad reset wait: pending events run, then the pinpad status window stays up for
// 30000 ms on the register's clock with the event pump, then closes.
void MercuryPinpadResetWait(RegisterContext& context);

// ---- Debit ----
// A type 22 function 37 request: mercury_cad_debit on a Canadian terminal, mercury_us_debit on
// a U.S. one, with the pinpad-busy flags set around it and cleared in every case; an escaping
// exception is logged ("Canadian Debit outter except: " or "U.S. Debit outter except: " and the
// message) and ends with result 0.
void mercury_debit_route(RegisterContext& context, CardAuthBlock& block);
// The Canadian PIN debit through the main form's Datacap form, with its log lines; the card
// receipt "$ccrcpt.prn" of the working directory is rewritten from every answer and logged.
void mercury_cad_debit(RegisterContext& context, CardAuthBlock& block);
// The U.S. PIN debit: the RBA pinpad reads the card and PIN, then a Datacap form of its own
// sends the debit sale or return; "Switch from Debit to Credit is not allowed" when a credit
// card was presented. The card receipt is rewritten, not logged.
void mercury_us_debit(RegisterContext& context, CardAuthBlock& block);
// Sets the three pinpad-busy flags.
void SetPinpadBusy(RegisterContext& context, bool busy);
// When the tip is above 0 and the terminal's debit_gratuity or pre_auth_mode is on: one sale
// line of the store's tips product, with its department (tip_item_department), the tip as
// price and quantity 1 (input_detail, add_detail). True when a line was added.
bool add_tip_line(RegisterContext& context, double tip);
// TForm1::PrintGratuitySlip: when the tip is above 0 and the terminal's debit_gratuity or
// pre_auth_mode is on, the gratuity slip on the receipt printer: "Trans #: " and the open
// sale's transaction number, then "Tip Amount:" and the tip ("%10.2f").
void PrintGratuitySlip(RegisterContext& context, double tip);
// The DEPT of the tips product in PLU.DBF of the register's table directory, the code passed as
// a query parameter; empty when there is none.
std::string tip_item_department(RegisterContext& context);
// Writes the text to the file (created or emptied), dropping every CR unless control code 8 of
// the primary printer's record holds a CR, and every LF unless it holds an LF. A file error
// (platform::FileError) reaches the caller.
void write_card_receipt(RegisterContext& context, std::string_view text, const std::string& file_name);
// Every run of 13 to 19 digits on every line keeps its last four digits, the others become "*"
// (MaskCardText); longer or shorter runs and everything else stay as they are.
std::string MaskCardNumbersInText(std::string_view text);

// ---- Pinpad card read and start-up ----
// The track 2 read at the pinpad through a Datacap form made for it (the Canadian debit read
// at 0.00, operator "0", invoice "0", the pinpad port, no gratuity); empty without a pinpad
// port or on a terminal that is not Mercury (no form made then), or when the read fails.
std::string ReadCardThroughPinpad(RegisterContext& context);
// With a pinpad port: the Ingenico RBA form's initialization request with the port and the
// captions "Credit" and "Debit". A failure is logged ("InitIngenicoRba except: ").
void InitIngenicoRba(RegisterContext& context);

// The device host of the tender folder: the dispatcher's Mercury routes reach the flows above,
// the Telium terminal's gift step the tender step, and its card record the sale's text lines.
// register/app installs it (or a host derived from it) as the context's DevicesHost.
class TenderDeviceHost : public DeviceHost {
public:
    explicit TenderDeviceHost(RegisterContext& context) : context_(context) {}
    void mercury_credit_route(CardAuthBlock& block, bool card_data) override;
    void mercury_debit_route(CardAuthBlock& block) override;
    // The tender step (tender_step.h) with the terminal's arguments in the register's order:
    // amount, pay type, entry text, swipe flags, register function and the from-terminal flag.
    int StartPayment(double amount, int tender, std::string_view amountText, int reserved, int tenderIndex,
                     int flag) override;
    // The terminal's result added to the open sale as text lines (add_card_record_lines), which
    // go to the journal with the sale.
    void PrintTeliumCardRecord() override;

protected:
    RegisterContext& context_;
};

} // namespace reg
