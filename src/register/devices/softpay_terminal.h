// The SoftPay card terminals (models vx570, vx810, vx820) on the pinpad's serial line, and the
// Global host's class. The register sends five numbered tags (application, transaction type,
// amount in cents, clerk, transaction code) in one frame and reads back a frame of numbered
// tags (card number, expiry, amount, authorization, result...), which fills the card
// authorization block.
//
// A frame, both ways: STX, each item followed by "^" (the last one too), ETX and the check
// byte, the exclusive-or of every byte after STX up to and including ETX. A request's items
// are tag, value, ... in the order 10001, 10002, 10007, 10010, 10022; a response's tags come
// in any order. The register answers each response frame with one ACK or NAK and does not
// wait for the terminal's acknowledgement of its own request: bytes before the response's
// STX are dropped.
//
// Waits run on the port's clock (the register's clock when there is no port) and process the
// interface's events after each pass of reads, so the authorization dialog's Abort button
// (which sets AbortRequested) ends a wait within one pass. Every step is logged through the
// register's diagnostic log; the card number (tag 11001) of a logged frame shows only its last
// four characters. GUI thread only.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "register/devices/ov_serial.h"
#include "register/devices/semi_integrated.h"

namespace platform {
class Clock;
}

namespace reg {

class CardAuthBlock;
class RegisterContext;

class TGlobalSoftPay : public TOvSerial {
public:
    static constexpr int kAttempts = 3;
    static constexpr int kAttachTries = 10;
    static constexpr int kAttachPauseMs = 50;
    static constexpr int kAckPauseMs = 500;
    static constexpr int kFirstAttemptSeconds = 240;
    static constexpr int kLaterAttemptSeconds = 30;
    static constexpr int kTestSeconds = 3;
    // A pass of reads keeps at most this many bytes without an ETX.
    static constexpr std::size_t kPassBytes = 255;
    static constexpr char kAck = 0x06;
    static constexpr char kNak = 0x15;
    static constexpr char kCaret = '^';

    // The request tags in frame order, and the response tags.
    static constexpr std::array<int, 5> kRequestTags{10001, 10002, 10007, 10010, 10022};
    static constexpr std::array<int, 12> kResponseTags{11001, 11002, 11003, 11004, 11005, 11006,
                                                       11007, 11008, 11009, 11010, 11011, 11031};
    // The tags a response needs to count as complete.
    static constexpr std::array<int, 7> kCompleteTags{11001, 11031, 11002, 11003, 11007, 11008, 11009};

    static constexpr std::string_view kUnavailableMessage = "SoftPay Terminal Unavailable, Please try again";

    // Runs the serial base over the context's terminal record and, when there is one, takes
    // the pinpad's port (PortShared from its open flag). Attempts 3.
    explicit TGlobalSoftPay(RegisterContext& context);
    virtual ~TGlobalSoftPay();

    // ---- Operations, in the class's slot order ----
    // Frames the five request tags and writes them: 0 sent, 1 the port could not be attached
    // in 10 tries 50 ms apart (nothing written).
    virtual int SendRequest();
    // One response frame within the given seconds: the bytes up to the check byte after ETX
    // (a missing check byte reads 0xFF), up to the first zero byte; "abort" when
    // AbortRequested was set (the receive buffer is then emptied). Passes of ReadByte end on
    // a time-out, at ETX and its check byte, or after 255 bytes; events are processed after
    // each pass.
    virtual std::string AwaitResponse(int seconds);
    // STX, each item followed by "^", ETX, the check byte.
    virtual std::string BuildFrame(const std::vector<std::string>& items);
    // SplitFields, then AssignPairs.
    virtual void ParseResponse(std::string_view text);
    // More than 10 fields, and the tags 11001, 11031, 11002, 11003, 11007, 11008 and 11009
    // among them.
    virtual bool IsCompleteResponse(std::string_view text);
    virtual std::string IntText(int value);
    // The decimal value of the text (blanks before it allowed); 0 when it is not a number.
    virtual int TextInt(std::string_view text);
    // Empties the seventeen tag texts and TheirCheckBytes.
    virtual void ClearFields();
    virtual std::int8_t TheirCheckByte(std::string_view text);
    virtual std::uint8_t ComputeCheckByte(std::string_view text);
    // Our check byte over the bytes after the last STX (with keepStx, the STX and what follows
    // the first one) through the first ETX, against theirs; a missing check byte (or 0xFF)
    // never matches. Both are logged.
    virtual bool CheckByteMatches(std::string_view text, bool keepStx);
    // Appends the text's fields to the list: STX drops the field being collected, ETX ends
    // the walk (dropping it too), "^" appends it (even empty); the last byte of a text without
    // ETX completes the last field.
    virtual void SplitFields(std::string_view text, std::vector<std::string>& fields);
    // One ACK / NAK byte, logged ("Send ACK", "Send ACK failed"...), then 500 ms.
    virtual void SendAck();
    virtual void SendNak();
    // On an open port: purge and the frame of 10001 "0", awaiting nothing. A closed port is
    // not opened: the reset is skipped and logged.
    virtual void SendReset();
    // The text from its first STX; a text without STX whole.
    virtual std::string StripBeforeStx(std::string_view text);
    // Tag, value pairs (a missing last value is empty) to AssignField.
    virtual void AssignPairs(const std::vector<std::string>& fields);
    // Stores the value in the response text of the tag; other tags are ignored.
    virtual void AssignField(std::string_view tag, std::string_view value);
    // The transaction code of a transaction type (tag 10002 to tag 10022); 0 for other types.
    virtual int TransactionCode(int applicationCode, int transactionType);
    // The answer of the response into the authorization block (see the source).
    virtual void FillTransStruct(CardAuthBlock& record);
    virtual bool IsDebitAccount();
    virtual bool IsCreditAccount();
    virtual bool IsGiftCardAccount();
    // Whether the attempt's recorded check byte / response equals the one before it; false
    // for attempt 0 or when fewer than two attempts are recorded.
    virtual bool SameCheckByteAsBefore(int attempt);
    virtual bool SameResponseAsBefore(int attempt);
    // The texts of result codes 101 to 106; empty for any other code.
    virtual std::string ResultCodeText(int code);
    // Seconds to wait for the response of an attempt: 240 for the first, 30 after.
    virtual int AttemptTimeout(int attempt);
    virtual void SetAuxInfo(std::span<const std::uint8_t> block);
    // The first auxiliary text, lower-cased, names the model.
    virtual bool IsVx570();
    virtual bool IsVx810();
    virtual bool IsVx820();
    // Some byte above a blank (the text trimmed of control characters and blanks is not empty).
    virtual bool IsNonEmpty(std::string_view text);
    // SendTest up to tries times; true at the first success.
    virtual bool DetectTerminal(int tries);
    // The terminal answers a test request (result 103). An unknown model passes at once.
    virtual bool SendTest();
    // One card authorization into the record (see the source).
    virtual void GetAuthorize(CardAuthBlock& record);
    // Gift cards: only the Paymentech terminal has them.
    virtual bool ActivateGiftCard(double amount);
    virtual bool RedeemGiftCard(double amount);
    virtual bool AddGiftCardValue(double amount);
    // Tag 11004 not empty, or tag 11011 trimmed is "A".
    virtual bool IsApproved();
    virtual int ApplicationId() = 0;
    // The attempt loop of GetAuthorize without a record: the accepted response, or the text
    // of the last attempt ("abort" after an abort). LastResponseAccepted tells which.
    virtual std::string ReceiveResponse();
    // The number of the last two characters of a five-character code; -1 otherwise.
    virtual int ResponseCodeNumber(std::string_view text);
    // Response code texts, decline text and response text: the Paymentech terminal's.
    virtual std::string ResponseCodeText(int code);
    virtual std::string DeclineText();
    virtual std::string ResponseText(std::string_view text);

    // ---- Tag texts ----
    // The text of a request or response tag; empty for another tag.
    std::string TagText(int tag) const;
    // Sets a request or response tag's text; another tag is ignored.
    void SetTagText(int tag, std::string_view value);

    // The frame as the log shows it: tag 11001's value masked to its last four characters,
    // control bytes rendered as "<n>".
    static std::string LoggedFrame(std::string_view frame);

    RegisterContext& Register() const { return context_; }

    int Attempts = kAttempts;
    std::array<std::string, kRequestTags.size()> RequestTexts;
    std::array<std::string, kResponseTags.size()> ResponseTexts;
    AuxInfoTexts AuxInfo;
    bool GiftTenderActive = false;
    // Whether the last ReceiveResponse text passed the check-byte rules.
    bool LastResponseAccepted = false;
    bool TerminalReady = false;
    bool AbortRequested = false;
    // One entry per attempt of the current request: the received check byte ("-1" when none)
    // and the received text.
    std::vector<std::string> TheirCheckBytes;
    std::vector<std::string> Responses;

protected:
    // How the attempt loop ended.
    struct AttemptOutcome {
        enum class Kind { Accepted, Aborted, NoResponse };
        Kind kind = Kind::NoResponse;
        std::string text; // the accepted response, or the last attempt's text
    };
    // The attempts of one request: ACK for an accepted response, NAK for each refused one.
    AttemptOutcome RunAttempts();
    // Tags 10022, 10007 and 10010 for the record (10001 and 10002 set), the request, the
    // attempts and the record filled from an accepted response.
    void AuthorizeWithTags(CardAuthBlock& record);
    // The terminal test with the model's application code: the test request (purged first
    // when told), a 3-second wait, and whether the answer's result code (tag 11010) is the
    // expected one; a missing or high check byte is no answer. Always ACKs.
    bool RunTest(std::string_view code, std::string_view expected, bool purgeFirst);
    void Log(std::string_view text);
    platform::Clock& WaitClock() const;
    // Waits ms on the clock, processing events.
    void Pause(int ms);
    // The clerk number in the open sale's header (0 without a sale).
    int SaleClerk() const;
    // The trimmed language of the terminal record.
    std::string TerminalLanguage() const;

private:
    RegisterContext& context_;
};

// The Global host's terminal (authorization type grave accent).
class TGlobalSoftPayAuthorize : public TGlobalSoftPay {
public:
    using TGlobalSoftPay::TGlobalSoftPay;
    int ApplicationId() override { return 1; }
};

// The main form's SoftPay object for the terminal's authorization type (a
// TGlobalSoftPayAuthorize for Global SoftPay, a TPaymentechSoftPayAuthorize for Paymentech
// SoftPay) given the terminal's cc_auxinfo, after which the reset is sent; null for any other
// type.
std::shared_ptr<TGlobalSoftPay> CreateSoftPayTerminal(RegisterContext& context);

} // namespace reg
