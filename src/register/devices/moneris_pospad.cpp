/*
 * Talks to a Moneris pinpad over TCP and turns its purchase replies into the card authorization
 * block and the values a slip prints. A request connects on demand, empties ReplyBuffer, writes
 * the framed message and then waits while events are pumped; the socket's read event fills
 * ReplyBuffer during that wait. The reply text is then read into the record of its kind, and a
 * purchase goes on to FillTransStructure. ReplyBuffer is shared by all exchanges, so one must end
 * before the next begins. The two subclasses supply the steps that differ by model, and
 * CreateMonerisPospad picks one and fills its settings before anything connects.
 */
#include "register/devices/moneris_pospad.h"

#include <QAbstractSocket>
#include <QByteArray>
#include <QString>
#include <QTcpSocket>

#include <charconv>
#include <exception>
#include <span>

#include "platform/binary/record_image.h"
#include "platform/text/cp1252.h"
#include "platform/text/strings.h"
#include "platform/time/clock.h"
#include "platform/ui/ui_service.h"
#include "register/core/card_auth_blocks.h"
#include "register/core/main_form_services.h"
#include "register/core/register_context.h"
#include "register/core/terminal_kinds.h"
#include "register/core/text_routines_core.h"
#include "register/devices/moneris_captions.h"
#include "register/devices/semi_integrated.h"
#include "register/devices/serial_devices.h"
#include "register/devices/telium_transports.h"
#include "shared/settings/termtag_layout.h"

namespace reg {

namespace {

constexpr std::int32_t kCreditFunction = 33;
constexpr std::int32_t kDebitFunction = 37;
// Both terminators are searched together, so the closing 0x04 ends the last field just as 0x1C
// ends the others.
constexpr std::string_view kFieldEnds("\x1c\x04", 2);

// Bytes of value 32 or less off both ends (blanks, the closing 0x04, a final 0x1C).
std::string trim_control(std::string_view text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    // The cast keeps Windows-1252 letters above 127: as a signed char they would be negative and
    // be trimmed like blanks.
    while (begin < end && static_cast<unsigned char>(text[begin]) <= 32)
        ++begin;
    while (end > begin && static_cast<unsigned char>(text[end - 1]) <= 32)
        --end;
    return std::string(text.substr(begin, end - begin));
}

// The wire field at a 1-based position (empty when the text has fewer fields).
std::string_view wire_field(std::string_view text, std::size_t position) {
    // Walks from terminator to terminator, counting from 1. In "27", 0x1C, 0x1C, "99" position 2
    // is empty and position 3 is "99". Position 0 never matches, so it ends in the empty result.
    std::size_t start = 0;
    for (std::size_t at = 1;; ++at) {
        const std::size_t end = text.find_first_of(kFieldEnds, start);
        if (at == position)
            return text.substr(start, (end == std::string_view::npos ? text.size() : end) - start);
        if (end == std::string_view::npos) return {};
        start = end + 1;
    }
}

// The port of a text; 1 when it is not a number that a port can be.
std::uint16_t port_number(std::string_view text) {
    const std::string trimmed = platform::trim(text);
    int value = 0;
    const auto [end, error] = std::from_chars(trimmed.data(), trimmed.data() + trimmed.size(), value);
    // Text after the digits is refused as well, so "80x" gives 1. The upper bound keeps the cast
    // from wrapping: 70000 gives 1 and not 4464.
    if (trimmed.empty() || error != std::errc() || end != trimmed.data() + trimmed.size() || value < 0 ||
        value > 65535)
        return 1;
    return static_cast<std::uint16_t>(value);
}

// A display line: exactly 16 characters, or empty when the text is longer.
std::string display_line(std::string text) {
    if (text.size() > 16) return {};
    text.resize(16, ' ');
    return text;
}

// Switches the receipt grid's painting off for a scope.
class ReceiptPaintingOff {
public:
    explicit ReceiptPaintingOff(MainFormServices& form) : form_(form) { form_.EnableReceiptPainting(false); }
    // Runs on an exception too, so the grid cannot stay frozen. It switches painting on whatever
    // the state was before, so these scopes should not be nested.
    ~ReceiptPaintingOff() { form_.EnableReceiptPainting(true); }
    ReceiptPaintingOff(const ReceiptPaintingOff&) = delete;
    ReceiptPaintingOff& operator=(const ReceiptPaintingOff&) = delete;

private:
    MainFormServices& form_;
};

// Marks a purchase exchange for the log's masking.
class PurchaseScope {
public:
    // Holds a reference, so the flag must outlive the scope. The destructor resets it on every way
    // out of Purchase.
    explicit PurchaseScope(bool& running) : running_(running) { running_ = true; }
    ~PurchaseScope() { running_ = false; }
    PurchaseScope(const PurchaseScope&) = delete;
    PurchaseScope& operator=(const PurchaseScope&) = delete;

private:
    bool& running_;
};

} // namespace

// ---- Construction ----

TMonerisPospad::TMonerisPospad(RegisterContext& context, MonerisModel model)
    : Socket(std::make_unique<QTcpSocket>()), PurchaseReply(model), context_(context), model_(model) {
    QTcpSocket* socket = Socket.get();
    // The lambdas capture this without a context object, so Qt does not drop them when the pinpad
    // goes away; the destructor has to disconnect them.
    QObject::connect(socket, &QAbstractSocket::stateChanged, [this](QAbstractSocket::SocketState state) {
        if (state == QAbstractSocket::HostLookupState) Log("Socket on Lookup");
        if (state == QAbstractSocket::ConnectingState) Log("Socket on connecting");
    });
    QObject::connect(socket, &QAbstractSocket::connected, [this] { Log("Socket on connect"); });
    QObject::connect(socket, &QAbstractSocket::disconnected, [this] { Log("Socket on disconnect"); });
    // This fires while AwaitReply pumps events, which is how the reply reaches the buffer that
    // loop is watching.
    QObject::connect(socket, &QIODevice::readyRead, [this] { OnSocketRead(); });
    QObject::connect(socket, &QIODevice::bytesWritten, [this](qint64) { Log("On Socket Write"); });
    QObject::connect(socket, &QAbstractSocket::errorOccurred, [this](QAbstractSocket::SocketError error) {
        // A wait of the socket's own that ran out is no error of the connection.
        if (error != QAbstractSocket::SocketTimeoutError)
            OnSocketError(TGlobalTeliumTcp::SocketErrorCode(error));
    });
}

TMonerisPospad::~TMonerisPospad() {
    // Cleared only when it still points here, since another pinpad may have been registered in the
    // meantime.
    if (context_.MonerisSlip == this) context_.MonerisSlip = nullptr;
    // The socket goes first, closing an open connection; its events reach nothing after.
    Socket->disconnect();
    Socket->abort();
    Socket.reset();
}

TMonerisVx810Ip::TMonerisVx810Ip(RegisterContext& context) : TMonerisPospad(context, MonerisModel::Vx810) {}
TMonerisTeliumTcp::TMonerisTeliumTcp(RegisterContext& context)
    : TMonerisPospad(context, MonerisModel::Ipp320) {}

void TMonerisPospad::Log(std::string_view text) const {
    context_.LogDiagnostic(text);
}

// ---- Connection ----

bool TMonerisPospad::IsConnected() const {
    return Socket->state() == QAbstractSocket::ConnectedState;
}

void TMonerisPospad::OpenSocket() {
    // Drops whatever connection or attempt is still there, because connectToHost needs an
    // unconnected socket. The call below only starts the attempt; WaitForConnection sees it
    // through.
    Socket->abort();
    // Short messages answered one by one: each leaves at once.
    Socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    Socket->connectToHost(QString::fromStdString(Address), Port);
}

// Gives the attempt started by OpenSocket up to kConnectTries rounds. It does not dial again, so
// after a refused connection the remaining rounds pass with pumping and sleeping.
bool TMonerisPospad::WaitForConnection() {
    for (int attempt = 0; attempt < kConnectTries; ++attempt) {
        // waitForConnected makes sense only while an attempt is under way, so in other states the
        // round goes straight to the check.
        const auto state = Socket->state();
        if (state == QAbstractSocket::HostLookupState || state == QAbstractSocket::ConnectingState)
            Socket->waitForConnected(kConnectPollMs);
        if (IsConnected()) return true;
        context_.ui().pump_events(0);
        context_.clock().sleep_ms(kConnectTryMs);
    }
    return false;
}

bool TMonerisPospad::ConnectOnDemand() {
    if (!IsConnected()) {
        OpenSocket();
        WaitForConnection();
    }
    // The state is asked again instead of using the wait's result, so the answer is that of the
    // moment of return.
    return IsConnected();
}

void TMonerisPospad::ProcessEvents() {
    context_.ui().pump_events(0);
    // A wait of 0 ms polls the socket without blocking and emits readyRead when bytes have
    // arrived.
    if (IsConnected()) Socket->waitForReadyRead(0);
}

// ---- Socket events ----

void TMonerisPospad::OnSocketRead() {
    const QByteArray bytes = Socket->readAll();
    if (bytes.isEmpty()) return;
    ReplyBuffer.assign(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    if (purchaseRunning_) {
        // Remembered as read, so a reply the wait's trimming shifts is still masked.
        const std::string card(
            wire_field(ReplyBuffer, PurchaseReply.PositionOf(MonPurchaseField::CardNumber)));
        // The iPP320 sends no expiry, so its position is 0 and nothing is remembered for it.
        const std::size_t expiryAt = PurchaseReply.PositionOf(MonPurchaseField::Expiry);
        const std::string expiry(expiryAt == 0 ? std::string_view() : wire_field(ReplyBuffer, expiryAt));
        // An empty value does not overwrite a remembered one. On the iPP320 the answer to the
        // display message also arrives during a purchase and may have no such field.
        if (!card.empty()) secretCard_ = card;
        if (!expiry.empty()) secretExpiry_ = expiry;
    }
    Log("Response: (raw): " + LogText(ReplyBuffer));
}

// Only logs. A waiting loop learns of a lost connection by its own state check or its deadline.
void TMonerisPospad::OnSocketError(int code) {
    Log("Socket on Error: " + std::to_string(code));
}

std::string TMonerisPospad::LogText(std::string_view reply) const {
    // Masking applies only while a purchase runs; replies of other exchanges are logged as they
    // came.
    if (!purchaseRunning_) return std::string(reply);
    const std::size_t cardAt = PurchaseReply.PositionOf(MonPurchaseField::CardNumber);
    const std::size_t expiryAt = PurchaseReply.PositionOf(MonPurchaseField::Expiry);
    std::string text;
    text.reserve(reply.size());
    std::size_t start = 0;
    for (std::size_t position = 1;; ++position) {
        const std::size_t end = reply.find_first_of(kFieldEnds, start);
        const std::string_view field =
            reply.substr(start, (end == std::string_view::npos ? reply.size() : end) - start);
        // Position alone is not enough. If the first field of a Vx810 reply is empty, trimming
        // removes its 0x1C and the card number moves from field 5 to field 4, where only the
        // comparison with the remembered value finds it.
        if ((cardAt != 0 && position == cardAt) || (!secretCard_.empty() && field == secretCard_))
            text += MaskCardText(field);
        else if ((expiryAt != 0 && position == expiryAt) ||
                 (!secretExpiry_.empty() && field == secretExpiry_))
            text += std::string(field.size(), '*');
        else
            text += field;
        if (end == std::string_view::npos) break;
        // The terminator found is copied unchanged, so the logged text keeps the reply's field
        // structure.
        text += reply[end];
        start = end + 1;
    }
    return text;
}

// ---- Sending and waiting ----

void TMonerisPospad::Write(std::string_view bytes) {
    // write returns -1 on failure, so comparing the count catches both a failed and a partial
    // write.
    const qint64 written = Socket->write(bytes.data(), static_cast<qint64>(bytes.size()));
    if (written != static_cast<qint64>(bytes.size()))
        throw platform::Error("writing to the pinpad at " + Address + ":" + std::to_string(Port) +
                              " failed: " + Socket->errorString().toStdString());
    // Hands the buffered bytes to the system now instead of waiting for the event loop.
    Socket->flush();
}

// Throws when a field holds a framing byte or the write fails. The message is built first, so in
// the framing case nothing has been sent or cleared.
void TMonerisPospad::Send(std::string_view logText, const std::vector<std::string>& fields) {
    const std::string message = BuildMessage(fields);
    Log(std::string(logText) + message);
    // Emptied before writing, or the wait could take the previous reply for the answer to this
    // message.
    ReplyBuffer.clear();
    Write(message);
}

std::string TMonerisPospad::FilterReply(std::string_view text) {
    std::string reply = trim_control(text);
    // A reply that is just "000", with or without its terminators, is thrown away. The empty
    // result keeps AwaitReply waiting for the real answer.
    if (reply == "000") {
        Log("Response: (ignored)");
        reply.clear();
    }
    return reply;
}

// Returns the trimmed reply, or the empty text when the deadline passes, a cancel comes in or an
// event handler throws before a reply has arrived. A timeout is therefore no exception, and
// callers must test for empty.
std::string TMonerisPospad::AwaitReply(int seconds) {
    platform::Clock& clock = context_.clock();
    // Widened before the multiplication, so a long wait cannot overflow an int.
    const std::int64_t deadline = clock.ticks_ms() + static_cast<std::int64_t>(seconds) * 1000;
    // A cancel left over from before this wait must not end it. The reset after the loop does the
    // same for the next one.
    CancelRequested = false;
    try {
        while (clock.ticks_ms() <= deadline) {
            ProcessEvents();
            if (CancelRequested) break;
            // Written back so that an ignored reply leaves the buffer empty and the loop goes on.
            ReplyBuffer = FilterReply(ReplyBuffer);
            if (!ReplyBuffer.empty()) break;
            clock.sleep_ms(kReplyStepMs);
        }
    } catch (const std::exception&) {
        // A failure while events ran ends the wait like its deadline; the caller judges the
        // buffer as it is.
    }
    CancelRequested = false;
    // Needed again because a cancel or an exception leaves the loop before the filter above has
    // seen the latest bytes.
    ReplyBuffer = FilterReply(ReplyBuffer);
    return ReplyBuffer;
}

void TMonerisPospad::ResponseToMembers(TMonRecord& record, std::string_view reply) {
    // Only the purchase record has its exceptions logged and swallowed, so Purchase goes on to
    // FillTransStructure. For the other records they reach the caller.
    if (&record != &PurchaseReply) {
        // The qualifier is required: inside this class the plain name finds the member, which
        // would call itself.
        reg::ResponseToMembers(record, reply);
        return;
    }
    try {
        reg::ResponseToMembers(record, reply);
    } catch (const std::exception& e) {
        Log(std::string("Response to members except: ") + e.what());
    }
}

void TMonerisPospad::Exchange(std::string_view logText, const std::vector<std::string>& fields, int seconds,
                              TMonRecord& record) {
    // Without a connection the record keeps what it held before, whereas a missing reply clears
    // it. A caller that judges the record must check the connection itself, as AbortTransaction
    // does.
    if (!ConnectOnDemand()) return;
    Send(logText, fields);
    const std::string reply = WaitForResponse(seconds);
    ResponseToMembers(record, reply);
}

// ---- Purchase ----

bool TMonerisPospad::WritePurchaseRequest() {
    // Build and write failures both become false, which Purchase reports as an unavailable pinpad.
    try {
        const std::string message = BuildMessage(Request.Fields());
        Log("send request: " + message);
        // On the iPP320 the buffer still holds the answer to the display message sent just before,
        // which the wait would otherwise take as the purchase reply.
        ReplyBuffer.clear();
        Write(message);
        Log("Send success");
        return true;
    } catch (const std::exception& e) {
        Log(std::string("Send Except: ") + e.what());
        return false;
    }
}

void TMonerisPospad::Purchase(CardAuthBlock& block) {
    // Declared first so that masking covers the whole exchange, including the iPP320's display
    // message.
    const PurchaseScope scope(purchaseRunning_);
    // The values of the previous purchase are forgotten, so they cannot mask fields of this one.
    secretCard_.clear();
    secretExpiry_.clear();
    Request.Clear();
    // The sign of the amount selects the kind of request; zero goes out as a purchase.
    const bool refund = block.Amount() < 0;
    Log(refund ? "Refund Request" : "Purchase Request");
    Request.Build(model_, refund, block.Amount());
    if (!SendPurchaseRequest()) {
        block.SetResponseText(kUnavailableText);
        return;
    }
    Log("Send Status Success");
    std::string reply;
    {
        // The inner block limits this to the wait, when pumped events could repaint the grid;
        // painting is on again before the reply is judged.
        const ReceiptPaintingOff paintingOff(context_.form());
        try {
            reply = WaitForResponse(kPurchaseSeconds);
        } catch (const std::exception&) {
            // Judged below as no reply.
            reply.clear();
        }
    }
    if (trim_control(reply).empty()) {
        // PurchaseReply is not touched on this path; it changes only when a reply has arrived.
        block.SetResult(0);
        block.SetResponseText(kNoResponseText);
        return;
    }
    Log("valid response");
    ResponseToMembers(PurchaseReply, reply);
    FillTransStructure(block);
}

void TMonerisPospad::FillTransStructure(CardAuthBlock& block) {
    using F = MonPurchaseField;
    const TMonPurchaseResponse& reply = PurchaseReply;
    const bool ipp320 = model_ == MonerisModel::Ipp320;
    // An exception ends the filling where it stands and is only logged. The lettered log lines
    // show how far it got.
    try {
        // Set before anything else, so the early returns and an exception before the approval test
        // leave the result at 0.
        block.SetResult(0);
        block.SetFrench(reply.IsReplyFrench());
        Log("FillTransStructure - A");
        // Neither a timeout nor a cancel carries a transaction, so both return before the amounts,
        // card and time are filled and the block keeps its requested amount.
        if (reply.IsPinpadTimedOut()) {
            block.SetResponseText("POSPAD Timed Out");
            return;
        }
        if (reply.IsUserCancelled()) {
            block.SetResponseText("User Cancelled");
            return;
        }
        // Stored whatever the outcome; the result and the response text tell whether the purchase
        // was approved.
        block.SetApproval(reply.Get(F::AuthNumber));
        if (reply.IsCompleted()) {
            if (reply.IsApproved()) {
                block.SetResult(1);
                block.SetResponseText("Approved");
            } else {
                block.SetResponseText("Declined");
            }
        } else {
            block.SetResponseText("Incomplete Transaction");
        }

        Log("FillTransStructure - B");
        // Kinds 0 to 2 are debit and double as the account kind; 4 is credit. Another kind leaves
        // the request type and function as they were.
        const std::int64_t kind = MonerisNumber(reply.Get(F::CardKind));
        if (kind >= 0 && kind <= 2) {
            block.SetRequestType(kCardRequestType);
            block.SetFunction(kDebitFunction);
            block.SetAccountKind(static_cast<std::uint8_t>(kind));
        } else if (kind == 4) {
            block.SetRequestType(kCardRequestType);
            block.SetFunction(kCreditFunction);
        }

        Log("FillTransStructure - C");
        const auto cents = [&](F field) {
            return static_cast<std::int32_t>(MonerisNumber(reply.Get(field)));
        };
        // The request carried the amount without its sign, so a refund gets it back here: a reply
        // of 1234 becomes -1234. The test must come before SetAmount replaces the amount it looks
        // at.
        if (block.Amount() < 0) {
            block.SetAmount(-cents(F::Amount));
            if (ipp320) {
                block.SetTip(-cents(F::Tip));
                block.SetCashback(-cents(F::Cashback));
                block.SetSurcharge(-cents(F::Surcharge));
            }
        } else {
            block.SetAmount(cents(F::Amount));
            // The Vx810 does not send these three, so for that model they read as 0.
            block.SetTip(cents(F::Tip));
            block.SetCashback(cents(F::Cashback));
            block.SetSurcharge(cents(F::Surcharge));
        }

        Log("FillTransStructure - D");
        // With amount 1250, tip 200, cashback 0 and surcharge 50 the block keeps 1000. A refund
        // works the same way, because its extras are negative too: -1250 + 200 + 50 gives -1000.
        if (ipp320) {
            // The pinpad's amount includes them; the block keeps the sale part alone.
            for (const std::int32_t extra : {block.Tip(), block.Cashback(), block.Surcharge()})
                if (extra != 0) block.SetAmount(block.Amount() - extra);
        }

        Log("FillTransStructure - E");
        block.SetSwiped(reply.IsSwipedEntry());
        Log("FillTransStructure - F");
        block.SetCardNumber(reply.Get(F::CardNumber));
        Log("FillTransStructure - G");
        block.SetExpiry(reply.Get(F::Expiry));

        Log("FillTransStructure - H");
        // An unreadable time gives the zero date-time, so the texts below are then formatted from
        // that value and not left blank.
        const platform::TDateTime when = DecodePinpadDateTime(reply.Get(F::DateTime));
        Log("FillTransStructure - I");
        block.SetDateText(platform::format_date_time("dd mmm yyyy", when));
        Log("FillTransStructure - J");
        block.SetTimeText(platform::format_date_time("hh:nn:ss", when));

        Log("filled trans structure");
        // Only ever raised here: a later reply without the code does not withdraw the request.
        if (reply.IsHostInitRequested()) HostInitRequested = true;
    } catch (const std::exception& e) {
        Log(std::string("Fill Trans Struct except: ") + e.what());
    }
}

// ---- Display ----

bool TMonerisPospad::DisplayTerminalInfo() {
    DisplayRequest.SetField(1, "42");
    DisplayRequest.SetField(2, "99");
    DisplayRequest.SetField(3, display_line("Orvanta POS"));
    // Text that does not fit makes the line blank instead of being cut. The label takes 12 of the
    // 16 characters, so a terminal number of up to 4 digits is shown; the ids below have 13
    // characters.
    DisplayRequest.SetField(4, display_line("Terminal #: " + TerminalNumber));
    DisplayRequest.SetField(5, display_line("M: " + MerchantId));
    DisplayRequest.SetField(6, display_line("T: " + TerminalId));
    return SendDisplayMessage();
}

// True only when the pinpad answers with "099" in the first field. A failed connection, a failed
// write, silence or another code gives false.
bool TMonerisPospad::SendDisplayMessage() {
    if (!ConnectOnDemand()) return false;
    const std::string message = BuildMessage(DisplayRequest.Fields());
    Log("send display message request: " + message);
    ReplyBuffer.clear();
    // AbortTransaction uses the same record, so its last answer is removed before a new one is
    // judged.
    CommonReply.Clear();
    try {
        Write(message);
    } catch (const std::exception& e) {
        Log(std::string("Send Except: ") + e.what());
        return false;
    }
    const std::string reply = WaitForResponse(kDisplaySeconds);
    ResponseToMembers(CommonReply, reply);
    return CommonReply.Field(1) == "099";
}

// Empties the texts but keeps each record's length. DisplayRequest and HostInitRequested are left
// as they are.
void TMonerisPospad::ClearAllResponseMembers() {
    Request.Clear();
    PurchaseReply.Clear();
    InitReply.Clear();
    ConfigReply.Clear();
    BatchCloseReply.Clear();
    CardTotalsReply.Clear();
    CommonReply.Clear();
    Log("Cleared All Response Members");
}

// ---- The card slips' read interface ----

bool TMonerisPospad::PrintsSlip() const {
    // Asks the register's settings, not the model this object was built for.
    return IsAuthMonerisVx810(context_) || IsAuthMonerisIpp320(context_);
}

bool TMonerisPospad::PrintsHostMessage() const {
    return PurchaseReply.IsEnglishReceipt(LanguageDescriptor);
}

// Translates PurchaseReply as it now stands into the slip's values, afresh on each call. Before
// the first reply its fields are empty, so texts come out empty and numbers 0.
MonerisResponse TMonerisPospad::LastResponse() const {
    using F = MonPurchaseField;
    const TMonPurchaseResponse& reply = PurchaseReply;
    const bool ipp320 = model_ == MonerisModel::Ipp320;
    const bool french = IsReplyLanguageFrench(reply, LanguageDescriptor);
    MonerisResponse response;
    response.cardName = reply.Get(F::CardName);
    // The iPP320 passes its raw indicator letter; the Vx810's entry mode is already turned into a
    // caption.
    response.entryText =
        ipp320 ? reply.Get(F::EntryIndicator) : GetEntryModeCaption(reply, LanguageDescriptor);
    response.languageCode = static_cast<int>(MonerisNumber(reply.Get(F::LanguageCode)));
    response.accountCode = static_cast<int>(MonerisNumber(reply.Get(F::CardKind)));
    // Code 0 also stands for a missing or unreadable kind, so no account counts as chosen then.
    // Codes other than 1 and 2 leave the account name empty.
    response.accountChosen = response.accountCode != 0;
    if (response.accountCode == 1) response.accountName = french ? "EPARGNE" : "SAVINGS";
    if (response.accountCode == 2) response.accountName = french ? "CHEQUE" : "CHEQUING";
    response.isoCode = reply.Get(F::IsoCode);
    response.monerisCode = reply.Get(F::ResponseCode);
    response.appName = reply.Get(F::AppName);
    response.appLabel = reply.Get(F::AppLabel);
    response.aid = reply.Get(F::EmvAid);
    response.tvr = reply.Get(F::Tvr);
    response.tsi = reply.Get(F::Tsi);
    response.ffdt = reply.Get(F::FfDt);
    response.verificationKind = reply.Get(F::EntryIndicator);
    response.approvalText = GetCardSlipDetail(reply);
    response.decisionText = GetResultCaption(reply, french);
    // Only the Vx810 gets this line, and only when it sent a verification indicator. A debit card
    // must also have chip data.
    if (!ipp320 && !reply.Get(F::CvmIndicator).empty() && (!reply.IsDebitCard() || reply.HasChipData()))
        response.verificationMessage = GetCvmCaption(reply, LanguageDescriptor);
    response.balanceCents = MonerisNumber(reply.Get(F::Balance));
    // A balance of zero and a balance that was not sent look the same, and neither marks a balance
    // card.
    response.balanceCard = response.balanceCents != 0;
    response.approved = reply.IsApproved();
    response.declinedByCard = reply.IsDeclinedByCard();
    response.cardRemoved = reply.IsCardRemoved();
    // On the iPP320 HasChipData means the indicator is "P" or "B", so a PIN was part of the
    // verification.
    response.pinVerified = ipp320 && reply.HasChipData();
    // A cardholder who entered a PIN signs nothing, so the signature disclaimers stay off.
    response.disclaimersWanted = !reply.IsCvmPin();
    // Lower-cased and searched as a part of the name, so case and additional words do not matter.
    const std::string name = platform::lower_text(platform::trim(response.cardName));
    response.visa = name.find("visa") != std::string::npos;
    response.mastercard = name.find("master") != std::string::npos;
    return response;
}

// ---- The Vx810 ----

bool TMonerisVx810Ip::SendPurchaseRequest() {
    // Nothing is written unless the connection stands.
    return ConnectOnDemand() && WritePurchaseRequest();
}

std::string TMonerisVx810Ip::WaitForResponse(int seconds) {
    const std::string reply = AwaitReply(seconds);
    Log("Response: (POS): " + LogText(reply));
    return reply;
}

void TMonerisVx810Ip::InitializePinpad() {
    Exchange("send pinpad init message request (Vx810): ", InitializationRequest(TerminalId, MerchantId),
             kLongSeconds, InitReply);
}

// Sends nothing for this model, and ConfigReply keeps its content.
void TMonerisVx810Ip::PinpadExtendedConfig(const std::vector<std::string>& /*texts*/) {}

void TMonerisVx810Ip::BatchClose() {
    Exchange("Batch Close: ", BatchCloseRequest(MonerisModel::Vx810), kLongSeconds, BatchCloseReply);
}

// Sends nothing for this model, and CardTotalsReply keeps its content.
void TMonerisVx810Ip::RetrieveTotalsByCardPlan(std::string_view /*cardPlan*/) {}

bool TMonerisVx810Ip::AbortTransaction() {
    // Checked here because Exchange returns silently without a connection, and CommonReply could
    // then still hold an older "098".
    if (!ConnectOnDemand()) return false;
    Exchange("", AbortRequest(), kAbortSeconds, CommonReply);
    return CommonReply.Field(1) == "098";
}

// ---- The iPP320 ----

bool TMonerisTeliumTcp::SendPurchaseRequest() {
    // The pinpad shows the terminal's identity first; one that does not accept it gets nothing.
    return ConnectOnDemand() && DisplayTerminalInfo() && WritePurchaseRequest();
}

std::string TMonerisTeliumTcp::WaitForResponse(int seconds) {
    const std::string reply = AwaitReply(seconds);
    Log("Response: (POS-A): " + LogText(reply));
    Log("Response: (POS-B): ");
    return reply;
}

void TMonerisTeliumTcp::InitializePinpad() {
    Exchange("send pinpad init message request (iPP320): ", InitializationRequest(TerminalId, MerchantId),
             kLongSeconds, InitReply);
}

void TMonerisTeliumTcp::PinpadExtendedConfig(const std::vector<std::string>& texts) {
    // Cleared first, so a call that sends nothing leaves an empty record and not the previous
    // answer.
    ConfigReply.Clear();
    // Nothing to send: the pinpad would have nothing to answer.
    if (texts.empty() || !ConnectOnDemand()) return;
    // Send and wait are called separately instead of through Exchange, because the raw reply is
    // shown before it is read into the record.
    Send("send pinpad config message request (iPP320): ", ConfigurationRequest(texts));
    const std::string reply = WaitForResponse(kLongSeconds);
    Register().ui().show_message("PinpadExtendedConfig : aResponse=" + platform::cp1252_to_utf8(reply));
    ResponseToMembers(ConfigReply, reply);
}

void TMonerisTeliumTcp::BatchClose() {
    Exchange("Batch Close: ", BatchCloseRequest(MonerisModel::Ipp320), kLongSeconds, BatchCloseReply);
}

void TMonerisTeliumTcp::RetrieveTotalsByCardPlan(std::string_view cardPlan) {
    Exchange("Retrieve Totals By Card Plan: ", CardTotalsRequest(cardPlan), kLongSeconds, CardTotalsReply);
}

bool TMonerisTeliumTcp::AbortTransaction() {
    // As on the Vx810, a lost connection must not let an old "098" count as success.
    if (!ConnectOnDemand()) return false;
    Exchange("", AbortRequest(), kAbortSeconds, CommonReply);
    return CommonReply.Field(1) == "098";
}

// ---- Creation ----

std::shared_ptr<TMonerisPospad> CreateMonerisPospad(RegisterContext& context) {
    // Returns null when the register uses neither model, and then leaves the context's MonerisSlip
    // alone.
    std::shared_ptr<TMonerisPospad> pinpad;
    if (IsAuthMonerisVx810(context))
        pinpad = std::make_shared<TMonerisVx810Ip>(context);
    else if (IsAuthMonerisIpp320(context))
        pinpad = std::make_shared<TMonerisTeliumTcp>(context);
    else
        return nullptr;
    pinpad->StoreSettings = context.StoreSettings;
    // Without terminal settings the pinpad keeps its default address, port and ids.
    if (context.TerminalSettings != nullptr) {
        using F = shared::TermTagField;
        // The span trusts the pointer to cover a full terminal record of kTerminalRecordBytes.
        const std::span<const std::uint8_t> terminal(context.TerminalSettings, kTerminalRecordBytes);
        const platform::BinaryField& auxField = shared::termtag_field(F::cc_auxinfo);
        // The auxiliary texts hold, in order, the merchant id, the pinpad's address and its port.
        const AuxInfoTexts aux =
            read_aux_info(terminal.subspan(auxField.offset, kAuxInfoTexts * kAuxInfoTextBytes));
        pinpad->MerchantId = aux[0];
        pinpad->TerminalId = platform::read_text(terminal, shared::termtag_field(F::network_terminal_num));
        pinpad->LanguageDescriptor =
            platform::read_text(terminal, shared::termtag_field(F::language_descriptor));
        pinpad->TerminalNumber =
            std::to_string(platform::read_int(terminal, shared::termtag_field(F::terminal_num)));
        pinpad->Address = platform::trim(aux[1]);
        pinpad->Port = port_number(aux[2]);
    }
    // The context gets a plain pointer that owns nothing: the caller must keep the returned object
    // alive, and its destructor takes the pointer back.
    context.MonerisSlip = pinpad.get();
    return pinpad;
}

MonerisStartUp ProbeMonerisPospad(TMonerisPospad& pinpad) {
    MonerisStartUp outcome;
    // Opens afresh instead of calling ConnectOnDemand, so an existing connection is dropped and
    // the address is really tried.
    pinpad.OpenSocket();
    outcome.found = pinpad.WaitForConnection();
    if (outcome.found) {
        // The answer is not looked at: found means that the connection was made, even if the
        // pinpad refused the text.
        pinpad.DisplayTerminalInfo();
        outcome.text = std::string("Found Moneris POSPAD ") +
                       (pinpad.Model() == MonerisModel::Ipp320 ? "(iPP320) :" : "(Vx810) :") + pinpad.Address;
    } else {
        outcome.text = "Moneris POSPAD Not Found " + pinpad.Address;
    }
    return outcome;
}

TMonerisPospad* MonerisPospadOf(const RegisterContext& context) {
    // Gives null when no slip source is registered or when the registered one is not a pinpad of
    // this class.
    return dynamic_cast<TMonerisPospad*>(context.MonerisSlip);
}

} // namespace reg
