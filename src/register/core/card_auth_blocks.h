// The fixed binary records that travel between the payment code and the card-authorization
// driver layer, one of each kept by the register for its lifetime (RegisterContext):
//
//   CardAuthBlock       576 bytes  a card transaction (request type 22) and its answer
//   BankDriverSetup     544 bytes  the driver's set-up (request type 18)
//   BankDriverRequest    60 bytes  identity (type 7), line open/close (type 1)
//   ChequeAuthRequest   216 bytes  a cheque (request type 6) and its answer
//
// Each is a byte image with a field table (offsets below); integers are 32-bit little-endian,
// texts NUL-terminated and NUL-padded to their width. Every text written is cut to its width
// less one byte, so no text runs into the next field; a 20-character card number leaves one
// NUL in its 21 bytes. Bytes named "reserved" are 0 after clearing and left to the driver.
// Card numbers and tracks held here are never logged.
//
// CardAuthBlock
//   0   4  request type        22 for a card transaction
//   4   4  function            33 credit, 35 force-post, 37 debit; 0 semi-integrated terminal
//   8   3  driver parameters   8, 0, 40
//   11  1  reserved
//   12  13 terminal number     network_terminal_num
//   25  7  reserved
//   32  4  transaction number  the sale's number; 0: the block holds no transaction
//   36  4  amount              cents, negative for a refund
//   40  1  swiped              1 swiped (track filled), 0 keyed (card number and expiry)
//   41  21 card number
//   62  5  expiry
//   67  81 reserved
//   148 41 track
//   189 11 approval            in: an earlier authorization or reference; out: approval code
//   200 4  result              1 approved, 2 pre-authorization completed, 0 declined, -1 no answer
//   204 41 response text       at most 40 characters
//   245 17 first journal text
//   262 11 second journal text
//   273 1  card type code      the card's network pay code
//   274 1  account kind        debit account kind
//   275 1  French              1 when the customer chose French
//   276 17 driver text 1       the terminal number the driver returns
//   293 17 driver text 2
//   310 13 date text           "dd mmm yyyy"
//   323 9  time text           "hh:nn:ss"
//   332 52 reserved
//   384 1  pinpad flag         '1' when the driver asks for a pinpad initialization
//   385 39 driver text 3
//   424 4  tip                 cents
//   428 4  cashback            cents
//   432 4  surcharge           cents
//   436 4  gift amount         cents (the Telium terminal's gift step)
//   440 136 reserved
//
// BankDriverSetup (the set-up fields packed in their order from offset 0)
//   0   4  request type        18
//   4   4  function            1
//   8   1  modem port          md_port
//   9   4  modem baud          md_baud
//   13  1  modem parity        14 data bits, 15 stop bits (one byte each)
//   16  1  modem interrupt     md_irq
//   17  4  modem address       md_address
//   21  1  pinpad type         22 pinpad port
//   23  4  pinpad baud
//   27  1  pinpad parity       28 data bits, 29 stop bits, 30 interrupt
//   31  4  pinpad address
//   35  15 host phone number   network_phone_number
//   50  12 pay code modes      one byte per network pay code 1..12
//   62  1  phone type          CC_PhoneType
//   63  21 routing address     CC_RoutingAddress
//   84  1  delay level         CC_DelayLevel
//   85  1  flag                0
//   86  186 auxiliary lines    six texts of 31 bytes (cc_auxinfo)
//   272 4  terminal number     CC_TermNum
//   276 51 server directory    CC_ServerDirectory
//   327 4  set-up answer       written by the driver layer; 1 or more: accepted
//   331 213 reserved
//
// BankDriverRequest
//   0   4  request type
//   4   4  function
//   8   4  answer value
//   12  48 answer text         (47 characters; a longer driver text is cut here)
//
// ChequeAuthRequest
//   0   4  request type        6
//   4   4  function            50 cheque from the reader, 49 a card (driver path)
//   8   3  driver parameters   8, 0, 40
//   11  1  reserved
//   12  13 terminal number     chk_terminal_num (cheque service) or network_terminal_num
//   25  3  reserved
//   28  4  transaction number
//   32  4  amount              cents
//   36  1  swiped
//   37  21 card number
//   58  5  expiry
//   63  51 identification text
//   114 21 MICR text
//   135 7  cheque code
//   142 3  short code
//   145 11 approval            (10 characters, the width of the sale's authorization number)
//   156 4  result code         -1 before the call; '0' declined, '1' approved, 'Z' no answer
//   160 56 message             (55 characters)
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "platform/binary/record_image.h"

namespace reg {

class RegisterContext;

inline constexpr std::int32_t kCardRequestType = 22;
inline constexpr std::int32_t kChequeRequestType = 6;
inline constexpr std::int32_t kDriverSetupRequestType = 18;
inline constexpr std::int32_t kDriverIdentityRequestType = 7;
inline constexpr std::int32_t kDriverLineRequestType = 1;

// Whole cents of an amount: "%.0f" of amount x 100, read back as an integer.
std::int32_t AmountToCents(double amount);

// Writes text into a text field of an image: the field zeroed, then at most width - 1 bytes
// and a NUL.
void write_block_text(std::span<std::uint8_t> image, const platform::BinaryField& field,
                      std::string_view text, std::size_t index = 0);

// A record image of N bytes over a field table.
template <std::size_t N> class FixedBlock {
public:
    static constexpr std::size_t kSize = N;
    void Clear() { bytes_.fill(0); }
    std::span<std::uint8_t> bytes() { return bytes_; }
    std::span<const std::uint8_t> bytes() const { return bytes_; }

protected:
    std::int32_t int_at(const platform::BinaryField& f) const {
        return static_cast<std::int32_t>(platform::read_int(bytes_, f));
    }
    void set_int(const platform::BinaryField& f, std::int64_t v) { platform::write_int(bytes_, f, v); }
    std::string text_at(const platform::BinaryField& f, std::size_t index = 0) const {
        return platform::read_text(bytes_, f, index);
    }
    void set_text(const platform::BinaryField& f, std::string_view text, std::size_t index = 0) {
        write_block_text(bytes_, f, text, index);
    }

    std::array<std::uint8_t, N> bytes_{};
};

// A FixedBlock whose fields are named in its class's layout().
template <std::size_t N, class Self> class LaidOutBlock : public FixedBlock<N> {
protected:
    static const platform::BinaryField& f(std::string_view name) { return Self::layout().field(name); }
};

// A block sent to the driver layer: the request type and the function lead it.
template <std::size_t N, class Self> class DriverRequestBlock : public LaidOutBlock<N, Self> {
public:
    std::int32_t RequestType() const { return this->int_at(this->f("request_type")); }
    void SetRequestType(std::int32_t v) { this->set_int(this->f("request_type"), v); }
    std::int32_t Function() const { return this->int_at(this->f("function")); }
    void SetFunction(std::int32_t v) { this->set_int(this->f("function"), v); }
};

// A card or cheque authorization request: the terminal, the transaction, the amount in cents,
// the card as read and the approval the host gives.
template <std::size_t N, class Self> class CardRequestBlock : public DriverRequestBlock<N, Self> {
public:
    std::string TerminalNumber() const { return this->text_at(this->f("terminal_number")); }
    void SetTerminalNumber(std::string_view v) { this->set_text(this->f("terminal_number"), v); }
    std::int32_t TransactionNumber() const { return this->int_at(this->f("transaction_number")); }
    void SetTransactionNumber(std::int32_t v) { this->set_int(this->f("transaction_number"), v); }
    std::int32_t Amount() const { return this->int_at(this->f("amount")); }
    void SetAmount(std::int32_t cents) { this->set_int(this->f("amount"), cents); }
    bool Swiped() const { return this->int_at(this->f("swiped")) != 0; }
    void SetSwiped(bool v) { this->set_int(this->f("swiped"), v ? 1 : 0); }
    std::string CardNumber() const { return this->text_at(this->f("card_number")); }
    void SetCardNumber(std::string_view v) { this->set_text(this->f("card_number"), v); }
    std::string Expiry() const { return this->text_at(this->f("expiry")); }
    void SetExpiry(std::string_view v) { this->set_text(this->f("expiry"), v); }
    std::string Approval() const { return this->text_at(this->f("approval")); }
    void SetApproval(std::string_view v) { this->set_text(this->f("approval"), v); }
};

class CardAuthBlock : public CardRequestBlock<576, CardAuthBlock> {
public:
    static const platform::BinaryLayout& layout();

    // The three driver parameters 8, 0 and 40.
    void SetDriverParameters();
    std::string Track() const { return text_at(f("track")); }
    void SetTrack(std::string_view v) { set_text(f("track"), v); }
    std::int32_t Result() const { return int_at(f("result")); }
    void SetResult(std::int32_t v) { set_int(f("result"), v); }
    std::string ResponseText() const { return text_at(f("response_text")); }
    void SetResponseText(std::string_view v) { set_text(f("response_text"), v); }
    std::string JournalText1() const { return text_at(f("journal_text_1")); }
    void SetJournalText1(std::string_view v) { set_text(f("journal_text_1"), v); }
    std::string JournalText2() const { return text_at(f("journal_text_2")); }
    void SetJournalText2(std::string_view v) { set_text(f("journal_text_2"), v); }
    std::uint8_t CardTypeCode() const { return static_cast<std::uint8_t>(int_at(f("card_type_code"))); }
    void SetCardTypeCode(std::uint8_t v) { set_int(f("card_type_code"), v); }
    std::uint8_t AccountKind() const { return static_cast<std::uint8_t>(int_at(f("account_kind"))); }
    void SetAccountKind(std::uint8_t v) { set_int(f("account_kind"), v); }
    bool French() const { return int_at(f("french")) != 0; }
    void SetFrench(bool v) { set_int(f("french"), v ? 1 : 0); }
    std::string DriverText1() const { return text_at(f("driver_text_1")); }
    void SetDriverText1(std::string_view v) { set_text(f("driver_text_1"), v); }
    std::string DriverText2() const { return text_at(f("driver_text_2")); }
    void SetDriverText2(std::string_view v) { set_text(f("driver_text_2"), v); }
    std::string DateText() const { return text_at(f("date_text")); }
    void SetDateText(std::string_view v) { set_text(f("date_text"), v); }
    std::string TimeText() const { return text_at(f("time_text")); }
    void SetTimeText(std::string_view v) { set_text(f("time_text"), v); }
    // The pinpad flag is a character: '1' asks for a pinpad initialization.
    char PinpadFlag() const { return static_cast<char>(int_at(f("pinpad_flag"))); }
    void SetPinpadFlag(char v) { set_int(f("pinpad_flag"), static_cast<std::uint8_t>(v)); }
    std::string DriverText3() const { return text_at(f("driver_text_3")); }
    void SetDriverText3(std::string_view v) { set_text(f("driver_text_3"), v); }
    std::int32_t Tip() const { return int_at(f("tip")); }
    void SetTip(std::int32_t v) { set_int(f("tip"), v); }
    std::int32_t Cashback() const { return int_at(f("cashback")); }
    void SetCashback(std::int32_t v) { set_int(f("cashback"), v); }
    std::int32_t Surcharge() const { return int_at(f("surcharge")); }
    void SetSurcharge(std::int32_t v) { set_int(f("surcharge"), v); }
    std::int32_t GiftAmount() const { return int_at(f("gift_amount")); }
    void SetGiftAmount(std::int32_t v) { set_int(f("gift_amount"), v); }
};

class BankDriverSetup : public DriverRequestBlock<544, BankDriverSetup> {
public:
    static constexpr int kPayCodeCount = 12;
    static constexpr int kAuxLineCount = 6;
    static const platform::BinaryLayout& layout();

    // Byte and 32-bit fields of the modem and pinpad lines and the store's host settings, by
    // field name ("modem_port", "modem_baud", "pinpad_irq", "phone_type", "terminal_number"...).
    std::int64_t Number(std::string_view field) const { return platform::read_int(bytes_, f(field)); }
    void SetNumber(std::string_view field, std::int64_t v) { set_int(f(field), v); }
    std::string HostPhoneNumber() const { return text_at(f("host_phone_number")); }
    void SetHostPhoneNumber(std::string_view v) { set_text(f("host_phone_number"), v); }
    // Mode byte of network pay code 1..12; other codes read 0 and are not written.
    std::uint8_t PayCodeMode(int code) const;
    void SetPayCodeMode(int code, std::uint8_t mode);
    std::string RoutingAddress() const { return text_at(f("routing_address")); }
    void SetRoutingAddress(std::string_view v) { set_text(f("routing_address"), v); }
    std::string AuxLine(int index) const { return text_at(f("aux_lines"), static_cast<std::size_t>(index)); }
    void SetAuxLine(int index, std::string_view v) {
        set_text(f("aux_lines"), v, static_cast<std::size_t>(index));
    }
    std::string ServerDirectory() const { return text_at(f("server_directory")); }
    void SetServerDirectory(std::string_view v) { set_text(f("server_directory"), v); }
    std::int32_t SetupAnswer() const { return int_at(f("setup_answer")); }
    void SetSetupAnswer(std::int32_t v) { set_int(f("setup_answer"), v); }
};

class BankDriverRequest : public DriverRequestBlock<60, BankDriverRequest> {
public:
    static const platform::BinaryLayout& layout();

    std::int32_t AnswerValue() const { return int_at(f("answer_value")); }
    void SetAnswerValue(std::int32_t v) { set_int(f("answer_value"), v); }
    std::string AnswerText() const { return text_at(f("answer_text")); }
    void SetAnswerText(std::string_view v) { set_text(f("answer_text"), v); }
};

class ChequeAuthRequest : public CardRequestBlock<216, ChequeAuthRequest> {
public:
    static const platform::BinaryLayout& layout();

    void SetDriverParameters();
    std::string Identification() const { return text_at(f("identification")); }
    void SetIdentification(std::string_view v) { set_text(f("identification"), v); }
    std::string MicrText() const { return text_at(f("micr_text")); }
    void SetMicrText(std::string_view v) { set_text(f("micr_text"), v); }
    std::string ChequeCode() const { return text_at(f("cheque_code")); }
    void SetChequeCode(std::string_view v) { set_text(f("cheque_code"), v); }
    std::string ShortCode() const { return text_at(f("short_code")); }
    void SetShortCode(std::string_view v) { set_text(f("short_code"), v); }
    std::int32_t ResultCode() const { return int_at(f("result_code")); }
    void SetResultCode(std::int32_t v) { set_int(f("result_code"), v); }
    std::string Message() const { return text_at(f("message")); }
    void SetMessage(std::string_view v) { set_text(f("message"), v); }
};

// The main form's cheque fields of the open sale, filled by the cheque reader and the tender
// step and cleared at each new sale.
struct ChequeWorkFields {
    std::string identification; // 51
    std::string micr;           // 21
    std::string chequeCode;     // 7
    std::string shortCode;      // 3
    std::string licence;        // 20
    std::string stateCode;      // 2
};

// The driver layer's request entry as the register calls it: the block's bytes in (request
// type at offset 0), the answers written back into the block, the call's result out.
using DriverRequestHook =
    std::function<std::int32_t(RegisterContext& context, std::span<std::uint8_t> block)>;

// Sends a block through the context's driver_request_hook. Without a hook nothing is called:
// the block's answer (the set-up answer, the answer value, the card or cheque result) is set
// to 0 and the result is 0, as for a missing driver.
std::int32_t bank_driver_request(RegisterContext& context, std::span<std::uint8_t> block);

// The sale's transaction number: the header's posnum read as an integer (0 when none).
std::int32_t SaleTransactionNumber(const RegisterContext& context);

// The forced-tender approval (TForm1::FillForcedTenderApproval, also called
// ApproveForcedTender): the card block cleared; the result copy approved with "Approved",
// the sale's transaction number and the French flag when the terminal's language_descriptor,
// lower-cased and not trimmed, is "fr"; fifteen '*' as the card number of both, "****" as
// the result's expiry, the block's reference (approval) text copied into the result. No card
// number is kept.
void FillForcedTenderApproval(RegisterContext& context);

} // namespace reg
