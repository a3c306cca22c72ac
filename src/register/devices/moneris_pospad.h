// The Moneris POSPAD pinpads over TCP: TMonerisVx810Ip (Verifone Vx810, authorization type
// 'a') and TMonerisTeliumTcp (Ingenico iPP320, type 'd'), over the common TMonerisPospad.
//
// The register only sends the amount; the pinpad reads the card, talks to the Moneris host and
// answers with the outcome, which Purchase writes into the card authorization block. Messages
// and replies are the records of moneris_messages.h.
//
// Every operation that sends connects on demand (WaitForConnection: 30 tries of 100 ms), logs
// its request, empties the reply buffer and writes the message; its wait then polls the reply
// buffer every 50 ms until a reply, its deadline or the cancel flag. The socket runs in event
// mode: its read event replaces the reply buffer with what came, and the waits process events
// (the UI service's pump, then a poll of the socket) between steps, so the clerk's buttons
// and the register's timers keep running. All waits run on the register's clock.
//
// Re-entrancy: the authorization form's abort button runs RequestCancel and AbortTransaction
// while a purchase wait processes events; the abort's own wait clears the cancel flag on
// entry and exit, so the purchase wait goes on and takes the abort's reply from the buffer
// (or ignores a "000" the form put there). No other exchange overlaps another.
//
// Card data in the log: while a purchase runs, every logged reply shows the card number with
// all but its last four characters as "*" and the expiry as "*" characters. GUI thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "register/core/card_slip_sources.h"
#include "register/devices/moneris_messages.h"

class QTcpSocket;

namespace reg {

class CardAuthBlock;
class RegisterContext;

// What the start-up step found (ProbeMonerisPospad, below).
struct MonerisStartUp {
    bool found = false;
    std::string text;
};

class TMonerisPospad : public MonerisSlipSource {
public:
    static constexpr int kConnectTries = 30;
    static constexpr int kConnectTryMs = 100;
    static constexpr int kReplyStepMs = 50;
    // The real time one connect try lets a connecting socket finish.
    static constexpr int kConnectPollMs = 10;
    // Waits of the exchanges, in seconds.
    static constexpr int kPurchaseSeconds = 300;
    static constexpr int kLongSeconds = 240; // initialisation, configuration, batch close, totals
    static constexpr int kAbortSeconds = 8;
    static constexpr int kDisplaySeconds = 5;

    static constexpr std::string_view kUnavailableText = "Moneris POSPAD Unavailable, Please try again";
    static constexpr std::string_view kNoResponseText = "Invalid or No Response From POSPAD";

    ~TMonerisPospad() override;
    TMonerisPospad(const TMonerisPospad&) = delete;
    TMonerisPospad& operator=(const TMonerisPospad&) = delete;

    MonerisModel Model() const { return model_; }

    // ---- The model's operations ----

    // Sends the purchase request (the iPP320 shows the terminal identity first and sends
    // nothing unless the pinpad accepted that). False when nothing was sent.
    virtual bool SendPurchaseRequest() = 0;
    // Waits up to the seconds for a reply (see AwaitReply) and logs it the model's way.
    virtual std::string WaitForResponse(int seconds) = 0;
    virtual void InitializePinpad() = 0;
    // iPP320: sends the texts as one configuration request and shows the raw reply in a
    // message box; the configuration reply is cleared first, so an exchange that sends
    // nothing (no connection, no texts) leaves it empty. Vx810: nothing.
    virtual void PinpadExtendedConfig(const std::vector<std::string>& texts) = 0;
    virtual void BatchClose() = 0;
    // iPP320: the totals of one card plan; Vx810: nothing (the card totals reply stays).
    virtual void RetrieveTotalsByCardPlan(std::string_view cardPlan) = 0;
    // True when the pinpad answers the abort with "098"; false without a connection.
    virtual bool AbortTransaction() = 0;

    // ---- Common operations ----

    // One purchase (block amount 0 or more) or refund (below 0); the outcome goes into the
    // block, whose result the caller has set to 0. The receipt grid's painting is off for the
    // wait.
    void Purchase(CardAuthBlock& block);
    // Transfers the purchase reply into the block; an error is logged and ends the filling.
    void FillTransStructure(CardAuthBlock& block);
    // Up to 30 tries: connected gives true; otherwise events are processed and the try sleeps
    // 100 ms. False after the 30th.
    bool WaitForConnection();
    // The four display lines (16 characters each; a longer text becomes empty) and
    // SendDisplayMessage.
    bool DisplayTerminalInfo();
    // Sends the display request and waits 5 s: true when the pinpad answers "099".
    bool SendDisplayMessage();
    // Clears the request and the six reply records.
    void ClearAllResponseMembers();
    void RequestCancel() { CancelRequested = true; }
    // Splits the reply into the record; for the purchase reply an error is logged and ends
    // the copy.
    void ResponseToMembers(TMonRecord& record, std::string_view reply);

    // The socket's events, as their handlers log them.
    void OnSocketRead();
    void OnSocketError(int code);
    bool IsConnected() const;
    // The reply filter: bytes of value 32 or less trimmed from both ends; "000" is no reply
    // (empty, logged "Response: (ignored)").
    std::string FilterReply(std::string_view text);
    // A reply as the log shows it: during a purchase the card number keeps its last four
    // characters and the expiry is all "*".
    std::string LogText(std::string_view reply) const;

    // ---- The card slips' read interface ----
    bool PrintsSlip() const override;
    bool PrintsHostMessage() const override;
    MonerisResponse LastResponse() const override;

    // ---- Members ----
    bool HostInitRequested = false;
    // The kind of the next pinpad transaction, set by the card functions: empty for a plain
    // card sale, "B" debit with cash back, "M" a manually keyed credit card.
    std::string TransactionKind;
    bool CancelRequested = false;
    const std::uint8_t* StoreSettings = nullptr; // not owned
    std::string LanguageDescriptor;
    std::string MerchantId;
    std::string TerminalId;
    std::string TerminalNumber;
    std::string ReplyBuffer; // wire bytes of the last socket read
    std::unique_ptr<QTcpSocket> Socket;
    std::string Address;
    std::uint16_t Port = 0;

    TMonPurchaseRequest Request;
    TMonPurchaseResponse PurchaseReply;
    TMonInitializationResponse InitReply;
    TMonConfigurationResponse ConfigReply;
    TMonBatchCloseResponse BatchCloseReply;
    TMonRetrieveCardTotalsResponse CardTotalsReply;
    TMonCommonResponse CommonReply;
    TMonDisplayMessageRequest DisplayRequest;

protected:
    TMonerisPospad(RegisterContext& context, MonerisModel model);

    RegisterContext& Register() const { return context_; }
    void Log(std::string_view text) const;
    // Connected, or asked to open and waited for.
    bool ConnectOnDemand();
    friend MonerisStartUp ProbeMonerisPospad(TMonerisPospad& pinpad);
    // Logs the log text and the message, empties the reply buffer and writes the message.
    void Send(std::string_view logText, const std::vector<std::string>& fields);
    // Writes the bytes; a failed write raises platform::Error.
    void Write(std::string_view bytes);
    // The wait of every model: deadline, cancel flag cleared on entry and exit, events
    // processed and the buffer filtered every 50 ms. Answers the filtered buffer (empty after
    // a time-out or a cancel).
    std::string AwaitReply(int seconds);
    // Logs and writes the built purchase request: false (logged) when the write fails.
    bool WritePurchaseRequest();
    // One exchange of the long operations: connect, send, wait, split into the record.
    void Exchange(std::string_view logText, const std::vector<std::string>& fields, int seconds,
                  TMonRecord& record);

private:
    void OpenSocket();
    // The UI service's pump, then a poll of the socket (its read event runs when bytes came).
    void ProcessEvents();

    RegisterContext& context_;
    MonerisModel model_;
    // Set while a purchase exchange runs: its replies are masked in the log.
    bool purchaseRunning_ = false;
    // The card number and expiry of the last purchase reply read, masked wherever a logged
    // field equals them (a trimmed reply may have moved them).
    std::string secretCard_;
    std::string secretExpiry_;
};

class TMonerisVx810Ip final : public TMonerisPospad {
public:
    explicit TMonerisVx810Ip(RegisterContext& context);
    bool SendPurchaseRequest() override;
    std::string WaitForResponse(int seconds) override;
    void InitializePinpad() override;
    void PinpadExtendedConfig(const std::vector<std::string>& texts) override;
    void BatchClose() override;
    void RetrieveTotalsByCardPlan(std::string_view cardPlan) override;
    bool AbortTransaction() override;
};

class TMonerisTeliumTcp final : public TMonerisPospad {
public:
    explicit TMonerisTeliumTcp(RegisterContext& context);
    bool SendPurchaseRequest() override;
    std::string WaitForResponse(int seconds) override;
    void InitializePinpad() override;
    void PinpadExtendedConfig(const std::vector<std::string>& texts) override;
    void BatchClose() override;
    void RetrieveTotalsByCardPlan(std::string_view cardPlan) override;
    bool AbortTransaction() override;
};

// The main form's pinpad for the terminal's authorization type: a TMonerisVx810Ip for 'a', a
// TMonerisTeliumTcp for 'd', given the store settings record and, once, the merchant ID
// (cc_auxinfo entry 0), terminal ID, language descriptor, terminal number, address (entry 1)
// and port (entry 2, 1 when not a number). It becomes the context's MonerisSlip; the caller
// keeps it and the pinpad clears that pointer when it is freed. Nothing is opened here. Null
// (and the context left as it is) for other types.
std::shared_ptr<TMonerisPospad> CreateMonerisPospad(RegisterContext& context);

// The start-up step of the main form for a Moneris terminal: opens the socket, waits for the
// connection and, when connected, shows the terminal's identity on the pinpad. found tells
// whether the connection came; text is what the start-up shows: "Found Moneris POSPAD
// (iPP320) :" or "(Vx810) :" and the address for a second, or "Moneris POSPAD Not Found " and
// the address in a message box (the register then goes on without the pinpad).
MonerisStartUp ProbeMonerisPospad(TMonerisPospad& pinpad);

// The register's pinpad, the object behind the context's MonerisSlip; null when there is none.
TMonerisPospad* MonerisPospadOf(const RegisterContext& context);

} // namespace reg
