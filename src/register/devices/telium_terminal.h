// The message layer of the Telium card terminals (authorization type "c", Global Telium): the
// purchase and refund requests, the terminal's tagged responses, the replies to its receipt
// messages, the card authorization block filled from a response, and the texts of the
// terminal's codes for the card slip and the journal. Moving the bytes is left to a transport
// (telium_transports.h: TCP or a serial line).
//
// Messages, both ways (the serial transport frames them):
//   request   "00" purchase or "03" refund, FS (0x1C), "001" + the amount in cents
//   response  status (two characters), a flag character, then fields each introduced or ended
//             by FS: a three-digit tag followed by its value
// Status: 0/1 approved when tag 400 (authorization number) is not empty, 12 cancelled, 13 timed
// out, 30 ready (the answer to the presence test), 95 not in semi-integrated mode, 99 a receipt
// message (lines to print; the register answers "990" and more messages follow).
//
// The last response's tags stay held for the card slip and the journal until the next
// authorization or presence test; the terminal answers the card slips' read interface
// (TeliumSlipSource) from them. A tag repeated by a later response of one authorization takes
// the later value; a tag repeated inside one message keeps its first value.
//
// Every step is logged through the register's diagnostic log; the card number (tag 302) of a
// logged text shows only its last four characters. GUI thread only.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/time/datetime.h"
#include "register/core/card_slip_sources.h"
#include "register/devices/semi_integrated.h"

namespace reg {

class CardAuthBlock;
class RegisterContext;

// The terminal's code sets, by name only: their values are in TTelium's tables.
class TTeliumTransactionType {};
class TTeliumTransactionStatus {};
class TTeliumTenderType {};
class TTeliumCardNotPresent {};
class TTeliumCardEntryMode {};
class TTeliumCustomerVerificationMethod {};
class TTeliumDemoMode {};
class TTeliumBlankTipLine {};
class TTeliumTransactionCardType {};
class TTeliumTransactionTag {};

inline constexpr char kTeliumFs = 0x1C;

class TTelium : public TSemiIntegrated, public TeliumSlipSource {
public:
    static constexpr std::string_view kPurchaseCode = "00";
    static constexpr std::string_view kRefundCode = "03";
    static constexpr std::string_view kUnavailableMessage = "Pinpad Unavailable, Please try again";
    static constexpr int kFirstWaitSeconds = 300;
    static constexpr int kNextWaitSeconds = 30;
    static constexpr int kReceiptReplyPauseMs = 1000;
    // The payment the gift step starts: tender number, tender index and flag.
    static constexpr int kGiftTender = 11;
    static constexpr int kGiftTenderIndex = 20;
    static constexpr int kGiftFlag = 1;

    explicit TTelium(RegisterContext& context);
    // Clears the context's TeliumSlip when it is this terminal.
    ~TTelium() override;
    TTelium(const TTelium&) = delete;
    TTelium& operator=(const TTelium&) = delete;

    // ---- Operations, in the class's slot order after those of TSemiIntegrated ----
    // Transport: sends the text (nothing here).
    virtual void SendText(std::string_view text);
    // Transport (serial): one framed response within the given seconds (empty here).
    virtual std::string AwaitFrame(int seconds);
    // Transport: the presence test (false here).
    virtual bool DetectTerminal();
    // The items joined by FS, none after the last.
    virtual std::string BuildMessage(const std::vector<std::string>& items);
    // Transport (TCP): connects to the terminal (false here).
    virtual bool Connect();
    // Transport (TCP): the next received text within the given seconds (empty here).
    virtual std::string WaitResponse(int seconds);
    // Takes a response into TagCodes and TagValues (see the source).
    virtual void ParseMessage(std::string_view text);
    // A field's first three characters when it is longer than two, else empty.
    virtual std::string FieldTag(std::string_view field);
    // The field without its first three characters when it is longer than three, else empty.
    virtual std::string FieldValue(std::string_view field);
    // Tag 306 by the entry-mode table, upper-cased; empty for other values.
    virtual std::string CardEntryModeText() const;
    // Tag 312 by the verification table, upper-cased; empty for other values.
    std::string VerificationText() const override;
    // Tag 312 is 2 or 3.
    bool SignatureRequired() const override;
    // Tag 101 by the status table, upper-cased; empty for other values.
    std::string StatusText() const override;
    // One card authorization into the record (see the source).
    virtual void GetAuthorize(CardAuthBlock& record);
    // Tag 300 is 1 to 8 / is 0.
    virtual bool IsCreditCard() const;
    virtual bool IsDebitCard() const;
    // Tag 100 is 3.
    virtual bool IsRefund() const;
    // The network card code of tag 300: 0 -> 12, 2 -> 1, 3 -> 3, 4 -> 6, 5 -> 4, 9 -> 9, any
    // other value (or none) 2.
    virtual int CardCode() const;
    // The first pay index 0..11 whose store network_pay_code reads as CardCode; -1 for none.
    virtual int TenderIndex() const;
    // Every text is valid.
    virtual bool IsValidResponse(std::string_view text);
    // ParseMessage.
    virtual void ParseResponse(std::string_view text);
    // SendText of "990" (continue) when the flag is set, "991" otherwise.
    virtual void SendReceiptReply(bool flag);
    // The receipt lines of tags 700-706, 707-713, 714-718 and 719-725 (empty tags skipped)
    // into ReceiptLinesA to D.
    virtual void CollectReceiptLines();
    // Status "13".
    virtual bool IsTimedOut() const;
    // Status "12", or tag 101 is "12".
    virtual bool IsCancelled() const;
    // Status 0 or 1 with tag 400 not empty.
    virtual bool IsApproved() const;
    // Tag 400 not empty.
    virtual bool HasAuthNumber() const;
    // Tag 306 is 0, empty or no number.
    virtual bool IsSwiped() const;
    // A status is held and it is "99" / 30 / 95.
    virtual bool IsReceiptRequest() const;
    virtual bool IsTerminalReady() const;
    virtual bool IsNotSemiIntegrated() const;
    // ReceiptLinesB is not empty.
    virtual bool HasTerminalReceipt() const;
    // Six digits YYMMDD as the date 20YY-MM-DD; 0 for a text of another length, digits
    // missing or an impossible date (nothing past the text is read).
    virtual platform::TDateTime TagDate(std::string_view text) const;
    // Six digits HHMMSS as a time of day; 0 for a text of another length or an invalid time.
    virtual platform::TDateTime TagTime(std::string_view text) const;
    // Empties TagCodes and TagValues.
    virtual void ClearTags();

    // ---- Tag reading ----
    // The value of a tag by number (written with three digits); empty when not held.
    std::string TagValue(int tag) const;
    // The value stored for the first entry of TagCodes equal to the text; empty when none.
    std::string TagValueOf(std::string_view tag) const;
    // The status code (TagCodes entry 0) and flag character (entry 1); empty when not held.
    std::string StatusCode() const;
    std::string FlagCharacter() const;

    // The held response into the authorization block (see the source).
    void FillTransStruct(CardAuthBlock& record);

    // The text with the value of every tag 302 field masked to its last four characters; a
    // 302 field not yet ended by FS is masked whole.
    static std::string MaskedText(std::string_view text);

    // ---- The card slips' read interface ----
    bool PrintsSlip() const override;
    std::string Tag(int code) const override { return TagValue(code); }
    bool Approved() const override { return IsApproved(); }
    bool DebitCard() const override { return IsDebitCard(); }
    bool Refund() const override { return IsRefund(); }
    bool DisclaimersWanted() const override;
    std::string EntryModeText() const override { return CardEntryModeText(); }
    std::string DateText() const override;
    std::string TimeText() const override;
    std::vector<std::string> ReceiptTexts(int list) const override;

    RegisterContext& Register() const { return context_; }

    TTeliumTransactionType TransactionType;
    TTeliumTransactionStatus TransactionStatus;
    TTeliumTenderType TenderType;
    TTeliumCardNotPresent CardNotPresent;
    TTeliumCardEntryMode CardEntryMode;
    TTeliumCustomerVerificationMethod CustomerVerificationMethod;
    TTeliumDemoMode DemoMode;
    TTeliumBlankTipLine BlankTipLine;
    TTeliumTransactionCardType TransactionCardType;
    TTeliumTransactionTag TransactionTag;

    // Entry 0: the status code; entry 1: the flag character; then one entry per tag. The
    // values run parallel (empty for the first two).
    std::vector<std::string> TagCodes;
    std::vector<std::string> TagValues;
    std::vector<std::string> ReceiptLinesA;
    std::vector<std::string> ReceiptLinesB;
    std::vector<std::string> ReceiptLinesC;
    std::vector<std::string> ReceiptLinesD;
    // The register's store and terminal settings records (not owned; may be null).
    const std::uint8_t* StoreSettings = nullptr;
    const std::uint8_t* TerminalSettings = nullptr;
    // Set by the authorization dialog's Abort button; the transport's waits read and clear it.
    bool AbortRequested = false;

protected:
    void Log(std::string_view text) const;
    // Waits ms on the register's clock, processing events.
    void Pause(int ms);

private:
    // The tag's value as a whole number; fallback when it is missing or not a number.
    int TagNumber(int tag, int fallback) const;
    // The texts "dd mmm yyyy" and "hh:nn:ss" of tags 102 and 103; empty when the date is 0.
    // A tag 102 shorter than six characters throws std::out_of_range naming the tag.
    std::pair<std::string, std::string> DateTimeTexts() const;
    void LogStatusEntries(std::string_view step);

    RegisterContext& context_;
    // Set while GetAuthorize runs a refund: the amounts of every response come back negative.
    bool refundRequested_ = false;
};

// The class the transports derive from; it adds nothing.
class TGlobalTelium : public TTelium {
public:
    using TTelium::TTelium;
};

} // namespace reg
