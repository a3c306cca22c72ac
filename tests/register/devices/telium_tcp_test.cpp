// The Telium terminal over TCP: an in-process server speaks the terminal's side on the test's
// own thread, driven by the register's event pump, so every exchange happens at a known step
// of the register's waits on the fixed clock.
#include "register/devices/telium_transports.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>
#include <sys/socket.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/binary/record_image.h"
#include "platform/fs/files.h"
#include "register/core/card_auth_blocks.h"
#include "register/devices/device_host.h"
#include "register/devices/serial_devices.h"
#include "register/devices/serial_obj.h"
#include "register_fixture.h"
#include "shared/settings/storetag_layout.h"
#include "shared/settings/termtag_layout.h"

namespace {

using reg::CardAuthBlock;
using reg::TGlobalTeliumTcp;

const std::string tt_kFs = "\x1c";
const std::string tt_kCard = "4111111111111111";

// Joins without STX, ETX or check byte, as messages go bare over TCP: 001 with the field 3002
// gives 001, the separator, 3002. An empty field list gives the status text alone.
std::string tt_message(const std::string& statusAndFlag, const std::vector<std::string>& fields) {
    std::string text = statusAndFlag;
    for (const std::string& field : fields)
        text += tt_kFs + field;
    return text;
}

// The terminal's side: awaits each scripted request in turn and then writes its replies, one
// write per pump; pushed texts are written unasked. Records what it received and when.
class tt_Peer {
public:
    // Port 0 lets the system pick a free one, which port() then reports, so that test runs side by
    // side do not collide.
    explicit tt_Peer(platform::Clock& clock) : clock_(clock) { server_.listen(QHostAddress::LocalHost, 0); }

    std::uint16_t port() const { return server_.serverPort(); }
    void on(std::string request, std::vector<std::string> replies = {}) {
        steps_.push_back({std::move(request), std::move(replies)});
    }
    void push(std::string text) { pending_.push_back(std::move(text)); }

    void pump() {
        // Accepted at the first pump after the register has connected; the zero wait returns at
        // once if nobody has. The socket is a child of server_, so the peer need not delete it.
        if (!socket_) {
            if (!server_.waitForNewConnection(0)) return;
            socket_ = server_.nextPendingConnection();
            // Each write leaves at once: no small write waits for the register's acknowledgement.
            socket_->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        }
        // The peer's side reads and writes the descriptor itself, without waiting.
        const int fd = static_cast<int>(socket_->socketDescriptor());
        char bytes[4096];
        // Takes what has arrived and ends on 0 or -1, since MSG_DONTWAIT gives -1 instead of
        // blocking. Blocking would hang the test, as the register's side runs on this same thread.
        for (ssize_t n; (n = ::recv(fd, bytes, sizeof bytes, MSG_DONTWAIT)) > 0;)
            buffer_.append(bytes, static_cast<std::size_t>(n));
        // One pump can finish several steps. A request is cut at the expected length and compared
        // then, so a wrong one of equal length is noted as a mismatch and still gets its replies;
        // a shorter one waits for more bytes. What is left after the last step stays for rest().
        while (next_ < steps_.size() && buffer_.size() >= steps_[next_].request.size()) {
            const std::string request = buffer_.substr(0, steps_[next_].request.size());
            buffer_.erase(0, request.size());
            if (request != steps_[next_].request)
                mismatches.push_back("expected [" + steps_[next_].request + "], got [" + request + "]");
            requests.push_back(request);
            requestTicks.push_back(clock_.ticks_ms());
            for (const std::string& reply : steps_[next_].replies)
                pending_.push_back(reply);
            ++next_;
        }
        // At most one text leaves per pump, so two replies to one request are written in separate
        // steps. The first reply may leave in the same pump that read the request.
        if (!pending_.empty()) {
            const std::string& text = pending_.front();
            // MSG_NOSIGNAL turns a write to a closed connection into an error, where the signal
            // would end the test program. A failed ASSERT leaves just pump, not the test that is
            // running.
            ASSERT_EQ(::send(fd, text.data(), text.size(), MSG_NOSIGNAL), static_cast<ssize_t>(text.size()));
            writeTicks.push_back(clock_.ticks_ms());
            pending_.pop_front();
        }
    }
    // Bytes received beyond the script.
    const std::string& rest() const { return buffer_; }

    std::vector<std::string> requests;
    // Parallel to requests, in milliseconds of the test clock. writeTicks counts writes instead,
    // so the two line up where each request has exactly one reply.
    std::vector<std::int64_t> requestTicks;
    std::vector<std::int64_t> writeTicks;
    std::vector<std::string> mismatches;

private:
    struct Step {
        std::string request;
        std::vector<std::string> replies;
    };
    platform::Clock& clock_;
    QTcpServer server_;
    QTcpSocket* socket_ = nullptr;
    std::vector<Step> steps_;
    std::size_t next_ = 0;
    std::deque<std::string> pending_;
    std::string buffer_;
};

class tt_Host : public reg::DeviceHost {
public:
    struct Payment {
        double amount;
        int tender;
        std::string text;
        int reserved;
        int index;
        int flag;
    };
    int StartPayment(double amount, int tender, std::string_view amountText, int reserved, int tenderIndex,
                     int flag) override {
        payments.push_back({amount, tender, std::string(amountText), reserved, tenderIndex, flag});
        // Runs after the payment is recorded, so a test can make the terminal send its next
        // message at just this point. An empty function must not be called, as that throws.
        if (onPayment) onPayment();
        return 1;
    }
    void PrintTeliumCardRecord() override { ++journalPrints; }

    std::vector<Payment> payments;
    int journalPrints = 0;
    std::function<void()> onPayment;
};

class TeliumTcpTest : public testsupport::RegisterContextTest {
protected:
    TeliumTcpTest() {
        // Set before LoadSettingsRecords, so that the load picks it up; the two aux texts and the
        // pay code go straight into the loaded records afterwards.
        fx.set_terminal_number(shared::TermTagField::network_service, 99); // "c"
        context.LoadSettingsRecords();
        context.Options.DiagnosticLog = true;
        context.DevicesHost = host;
        aux(1, "127.0.0.1");
        aux(2, std::to_string(peer.port()));
        platform::write_text(std::span<std::uint8_t>(context.StoreSettings, shared::kStoreTagSize),
                             shared::storetag_field(shared::StoreTagField::network_pay_code), "1", 3);
        // The register's waits call this, and that is how the peer gets its turns without a
        // thread. The peer goes first, so onPump sees the requests received in the same step.
        fx.ui.set_pump([this](int) {
            peer.pump();
            if (onPump) onPump();
        });
    }
    void TearDown() override {
        EXPECT_TRUE(peer.mismatches.empty()) << ::testing::PrintToString(peer.mismatches);
    }

    void aux(std::size_t index, std::string_view text) {
        platform::write_text(std::span<std::uint8_t>(context.TerminalSettings, reg::kTerminalRecordBytes),
                             shared::termtag_field(shared::TermTagField::cc_auxinfo), text, index);
    }
    std::string log_text() const {
        const std::string path = fx.term + "/ZuzLog20260615.txt";
        return platform::fs::file_exists(path) ? testsupport::read_whole_file(path) : std::string();
    }
    CardAuthBlock prepared(std::int32_t cents) {
        CardAuthBlock record;
        record.SetRequestType(reg::kCardRequestType);
        record.SetAmount(cents);
        record.SetResult(0);
        return record;
    }
    // The factory also stores the terminal in the context, so after this two owners hold it: the
    // member here and context.TeliumTerminal.
    TGlobalTeliumTcp& make() {
        terminal = std::dynamic_pointer_cast<TGlobalTeliumTcp>(reg::CreateTeliumTerminal(context));
        return *terminal;
    }

    tt_Peer peer{fx.clock};
    std::shared_ptr<tt_Host> host = std::make_shared<tt_Host>();
    std::function<void()> onPump;
    std::shared_ptr<TGlobalTeliumTcp> terminal;
};

const std::string tt_kPurchase = "00" + tt_kFs + "0011250";

TEST_F(TeliumTcpTest, APurchaseIsAnsweredApprovedOnCreditAndTheSlipReadsTheTerminal) {
    peer.on(tt_kPurchase, {tt_message("000", {"1000", "3002", "302" + tt_kCard, "400AB1234", "1041250",
                                              "3060", "102250301", "103143005"})});
    TGlobalTeliumTcp& t = make();
    ASSERT_TRUE(t.IsConnected());
    EXPECT_EQ(context.TeliumTerminal.get(), &t);
    CardAuthBlock record = prepared(1250);
    t.GetAuthorize(record);

    EXPECT_EQ(peer.requests, std::vector<std::string>{tt_kPurchase});
    EXPECT_EQ(peer.rest(), "");
    EXPECT_EQ(record.Result(), 1);
    EXPECT_EQ(record.ResponseText(), "Approved");
    EXPECT_EQ(record.Approval(), "AB1234");
    EXPECT_EQ(record.Function(), 33);
    EXPECT_EQ(record.Amount(), 1250);
    // Comes from tag 102, whose six digits are year, month and day.
    EXPECT_EQ(record.DateText(), "01 Mar 2025");
    EXPECT_EQ(t.TenderIndex(), 3); // the pay type of network code 1
    EXPECT_EQ(fx.form.calls_of("EnableReceiptPainting"),
              (std::vector<std::string>{"EnableReceiptPainting 0", "EnableReceiptPainting 1"}));
    EXPECT_EQ(host->journalPrints, 0);

    // The card slips read the same answers through the context.
    ASSERT_EQ(context.TeliumSlip, &t);
    EXPECT_EQ(context.TeliumSlip->Tag(302), tt_kCard);
    EXPECT_EQ(context.TeliumSlip->Tag(400), "AB1234");
    EXPECT_TRUE(context.TeliumSlip->Approved());
    EXPECT_FALSE(context.TeliumSlip->Refund());
    EXPECT_TRUE(context.TeliumSlip->PrintsSlip());

    const std::string log = log_text();
    EXPECT_NE(log.find("Purchase Request"), std::string::npos);
    EXPECT_NE(log.find("Request: " + tt_kPurchase), std::string::npos);
    EXPECT_NE(log.find("event: 000"), std::string::npos);
    EXPECT_NE(log.find("302************1111"), std::string::npos);
    // The card number arrives in full in tag 302, but the log must hold just the masked form.
    EXPECT_EQ(log.find(tt_kCard), std::string::npos);
    EXPECT_NE(log.find("tillpoint0 : TTELIUM::GetAuthorize-A : [0]=00 [1]=0"), std::string::npos);
    EXPECT_NE(log.find("filled trans structure"), std::string::npos);

    // Both owners have to let go before the terminal is destroyed; context.TeliumSlip is a plain
    // pointer to it and must be null from then on.
    terminal.reset();
    context.TeliumTerminal.reset();
    EXPECT_EQ(context.TeliumSlip, nullptr);
}

TEST_F(TeliumTcpTest, ARefundSendsCodeThreeAndItsAmountsComeBackNegative) {
    // A negative amount selects code 03 and is sent without its sign. The sign is put back on the
    // way in, for the amount 1250 and the tip 100 alike.
    peer.on("03" + tt_kFs + "0011250",
            {tt_message("000", {"1003", "3000", "3052", "400R77", "1041250", "105100"})});
    TGlobalTeliumTcp& t = make();
    CardAuthBlock record = prepared(-1250);
    t.GetAuthorize(record);
    EXPECT_EQ(record.Result(), 1);
    EXPECT_EQ(record.Amount(), -1250);
    EXPECT_EQ(record.Tip(), -100);
    EXPECT_EQ(record.Function(), 37);
    EXPECT_EQ(record.AccountKind(), 1);
    EXPECT_TRUE(t.Refund());
    EXPECT_NE(log_text().find("Refund Request"), std::string::npos);
}

TEST_F(TeliumTcpTest, ReceiptMessagesAreAnsweredAfterASecondAndTheFinalAnswerFillsTheRecord) {
    const std::string answer = "990";
    // 701 comes without a text and adds no line to ReceiptLinesA, which holds just MERCHANT and
    // COPY. The tag decides the list: 700 and 702 go to A, 707 and 713 to B, 714 to C, 719 and 725
    // to D.
    peer.on(tt_kPurchase, {tt_message("990", {"10114", "700MERCHANT", "701", "702COPY"})});
    peer.on(answer, {tt_message("990", {"707CARDHOLDER", "713LAST"})});
    peer.on(answer, {tt_message("990", {"714C", "719D", "725DD"})});
    peer.on(answer, {tt_message("000", {"1010", "3002", "400OK1", "1041250"})});
    TGlobalTeliumTcp& t = make();
    CardAuthBlock record = prepared(1250);
    t.GetAuthorize(record);

    ASSERT_EQ(peer.requests, (std::vector<std::string>{tt_kPurchase, answer, answer, answer}));
    EXPECT_EQ(peer.rest(), "");
    // Request i answers message i - 1, since each step has one reply. The upper limit leaves 300
    // ms beyond the full second for the steps in which the register waits.
    for (std::size_t i = 1; i < peer.requests.size(); ++i) {
        // Each answer leaves a second or more after the receipt message it answers.
        EXPECT_GE(peer.requestTicks[i] - peer.writeTicks[i - 1], 1000) << i;
        EXPECT_LT(peer.requestTicks[i] - peer.writeTicks[i - 1], 1300) << i;
    }
    EXPECT_EQ(record.Result(), 1);
    EXPECT_EQ(record.Approval(), "OK1");
    EXPECT_EQ(t.StatusText(), "APPROVED"); // tag 101 repeated by the final answer
    EXPECT_EQ(t.ReceiptLinesA, (std::vector<std::string>{"MERCHANT", "COPY"}));
    EXPECT_EQ(t.ReceiptLinesB, (std::vector<std::string>{"CARDHOLDER", "LAST"}));
    EXPECT_EQ(t.ReceiptLinesC, std::vector<std::string>{"C"});
    EXPECT_EQ(t.ReceiptLinesD, (std::vector<std::string>{"D", "DD"}));
    EXPECT_EQ(host->journalPrints, 3); // no authorization number in any receipt message
    const std::string log = log_text();
    EXPECT_NE(log.find("tillpoint0 : TTELIUM::GetAuthorize-B : [0]=00 [1]=0"), std::string::npos);
}

TEST_F(TeliumTcpTest, ASplitResponseIsReadWholeAndTheGiftStepReadsTheNextResponse) {
    const std::string gift = tt_message("001", {"3002", "104500", "401GIFT-HOST"});
    peer.on(tt_kPurchase, {tt_message("990", {"700LINE"})});
    // Two writes, the second in the next step, splitting the field of tag 104.
    peer.on("990", {gift.substr(0, 12), gift.substr(12)});
    // The final answer is sent from inside the gift payment, so it cannot arrive together with the
    // gift response and has to be read as a response of its own.
    host->onPayment = [this] { peer.push(tt_message("000", {"3002", "400GC1", "1041250"})); };
    TGlobalTeliumTcp& t = make();
    CardAuthBlock record = prepared(1250);
    t.GetAuthorize(record);

    ASSERT_EQ(host->payments.size(), 1u);
    const tt_Host::Payment& p = host->payments[0];
    // The purchase of 1250 cents as a decimal amount; the 500 cents of tag 104 in the gift
    // response go along as the text 5.00.
    EXPECT_DOUBLE_EQ(p.amount, 12.50);
    EXPECT_EQ(p.tender, 11);
    EXPECT_EQ(p.text, "5.00");
    EXPECT_EQ(p.reserved, 0);
    EXPECT_EQ(p.index, 20);
    EXPECT_EQ(p.flag, 1);
    EXPECT_EQ(record.GiftAmount(), 500);
    // The final response, not the gift response again.
    EXPECT_EQ(record.Result(), 1);
    EXPECT_EQ(record.Approval(), "GC1");
    // Tag 104 came twice, 500 in the gift response and 1250 in the final one. The later value
    // counts for the amount, while the 500 stays in GiftAmount.
    EXPECT_EQ(record.Amount(), 1250);
    EXPECT_EQ(t.TagValue(401), "GIFT-HOST"); // held from the gift response
    const std::string log = log_text();
    EXPECT_NE(log.find("TRANSACTION_AMOUNT=500"), std::string::npos);
    EXPECT_NE(log.find("aAmount=12.50 aGiftAmount=5.00"), std::string::npos);
    EXPECT_NE(log.find("valid response - C"), std::string::npos);
}

TEST_F(TeliumTcpTest, WithoutAnAnswerWithinThreeHundredSecondsThePinpadIsUnavailable) {
    peer.on(tt_kPurchase);
    TGlobalTeliumTcp& t = make();
    const std::int64_t start = fx.clock.ticks_ms();
    CardAuthBlock record = prepared(1250);
    t.GetAuthorize(record);
    EXPECT_EQ(record.Result(), 0);
    EXPECT_EQ(record.ResponseText(), "Pinpad Unavailable, Please try again");
    EXPECT_GE(fx.clock.ticks_ms() - start, 300000);
    EXPECT_LT(fx.clock.ticks_ms() - start, 301000);
    EXPECT_EQ(fx.form.calls_of("EnableReceiptPainting").size(), 2u);
}

TEST_F(TeliumTcpTest, AnAbortDuringTheWaitEndsItWithinOneStep) {
    peer.on(tt_kPurchase);
    TGlobalTeliumTcp& t = make();
    t.AbortRequested = true; // an abort before the wait is forgotten
    int pumps = 0;
    onPump = [&] {
        // Counting starts in the pump that received the request, and the third such pump raises
        // the abort. Hence the limits below: at least three wait steps, at most four.
        if (!peer.requests.empty() && ++pumps == 3) t.AbortRequested = true;
    };
    const std::int64_t start = fx.clock.ticks_ms();
    CardAuthBlock record = prepared(1250);
    t.GetAuthorize(record);
    EXPECT_EQ(record.ResponseText(), "Pinpad Unavailable, Please try again");
    EXPECT_GE(fx.clock.ticks_ms() - start, 3 * TGlobalTeliumTcp::kWaitStepMs);
    EXPECT_LE(fx.clock.ticks_ms() - start, 4 * TGlobalTeliumTcp::kWaitStepMs);
    // The flag does not outlive the authorization it ended.
    EXPECT_FALSE(t.AbortRequested);
}

TEST_F(TeliumTcpTest, WithoutAConnectionTheErrorIsLoggedAndThePinpadIsUnavailable) {
    std::uint16_t closed = 0;
    {
        // Asks the system for a free port and gives it up at the end of the block, so that nobody
        // listens there when the terminal tries to connect.
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        closed = probe.serverPort();
    }
    // Has to come before make, as creating the terminal already connects.
    aux(2, std::to_string(closed));
    TGlobalTeliumTcp& t = make();
    EXPECT_FALSE(t.IsConnected());
    CardAuthBlock record = prepared(1250);
    EXPECT_NO_THROW(t.GetAuthorize(record));
    EXPECT_EQ(record.Result(), 0);
    EXPECT_EQ(record.ResponseText(), "Pinpad Unavailable, Please try again");
    EXPECT_NE(log_text().find("Socket on Error: 10061"), std::string::npos);
}

TEST_F(TeliumTcpTest, APortTextThatIsNoNumberConnectsToPortOne) {
    aux(2, "abc");
    TGlobalTeliumTcp& t = make();
    EXPECT_EQ(t.Port, 1);
    EXPECT_EQ(t.Address, "127.0.0.1");
    EXPECT_NE(log_text().find("Telium connect: 127.0.0.1:1"), std::string::npos);
}

TEST_F(TeliumTcpTest, ThePresenceTestIsReadyOnStatusThirtyAndTellsStatusNinetyFive) {
    const std::string presence = "00" + tt_kFs + "0010000";
    peer.on(presence, {"300"});
    // The same terminal and connection serve both calls. The second answer, status 95, makes the
    // presence test fail and sets the state that IsNotSemiIntegrated reports.
    peer.on(presence, {tt_message("950", {"101 30"})});
    TGlobalTeliumTcp& t = make();
    EXPECT_TRUE(t.DetectTerminal());
    EXPECT_FALSE(t.IsNotSemiIntegrated());
    EXPECT_FALSE(t.DetectTerminal());
    EXPECT_TRUE(t.IsNotSemiIntegrated());
    EXPECT_EQ(peer.requests, (std::vector<std::string>{presence, presence}));
}

TEST_F(TeliumTcpTest, ARecordWithoutANetworkAddressButWithAPinpadPortMakesTheSerialTerminal) {
    const auto pinpad = [&](std::int64_t port) {
        platform::write_int(std::span<std::uint8_t>(context.TerminalSettings, reg::kTerminalRecordBytes),
                            shared::termtag_field(shared::TermTagField::pp_port), port);
    };
    reg::PortRegistry registry{reg::PortEnvironment{fx.clock, fx.ui, {}, {}, {}}};
    // Installed before the factory is called, so that the serial terminal finds a registry to take
    // its port from.
    reg::ScopedPortRegistry installed{registry};
    // The address wins over the pinpad port.
    pinpad(3);
    EXPECT_FALSE(reg::TeliumOnSerialLine(context));
    aux(1, "");
    EXPECT_TRUE(reg::TeliumOnSerialLine(context));
    const auto serial =
        std::dynamic_pointer_cast<reg::TGlobalTeliumSerial>(reg::CreateTeliumTerminal(context));
    ASSERT_NE(serial, nullptr);
    EXPECT_EQ(context.TeliumTerminal, serial);
    EXPECT_EQ(context.TeliumSlip, serial.get());
    EXPECT_EQ(serial->TerminalSettings, context.TerminalSettings);
    EXPECT_NE(log_text().find("Telium terminal on the pinpad's serial line"), std::string::npos);
    // Neither an address nor a pinpad port: the network terminal, which finds nobody.
    context.TeliumTerminal.reset();
    // The local serial still owns the terminal, so dropping the context's share does not destroy
    // it, and the plain pointer is cleared by hand.
    context.TeliumSlip = nullptr;
    pinpad(0);
    EXPECT_FALSE(reg::TeliumOnSerialLine(context));
}

TEST_F(TeliumTcpTest, OnlyTheGlobalTeliumTypeMakesTheTerminal) {
    fx.set_terminal_number(shared::TermTagField::network_service, 96);
    // The fixture has already loaded the records with 99; this second load brings in the new
    // number. For 96 the factory gives null and leaves both context pointers unset.
    context.LoadSettingsRecords();
    EXPECT_EQ(reg::CreateTeliumTerminal(context), nullptr);
    EXPECT_EQ(context.TeliumTerminal, nullptr);
    EXPECT_EQ(context.TeliumSlip, nullptr);
}

} // namespace
