// The Givex and Eigen screens of TForm3 over a scripted host library: the balance screen's
// lines by layout and result code, the opening checks and session errors, the receipt blocks
// of the value screens line by line, the refusal pause on the clock, a redemption over a
// session left open by the silent balance read, and whole cents through the real stand-in
// library.
#include <gtest/gtest.h>

#include <QPushButton>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "gift_host_fixture.h"
#include "platform/core/error.h"
#include "register/cards/gift_card_dialog.h"
#include "register/sale/sale_transaction.h"

namespace {

using library_Lines = std::vector<std::string>;

constexpr const char* kLibCard = "6006491234567890";

// A host library that answers from its members and records every call; with a clock, each
// call also records the clock's ticks.
class library_ScriptedLink : public reg::GiftHostLink {
public:
    explicit library_ScriptedLink(platform::Clock& clock) : clock_(clock) {}

    std::int32_t init = 1;
    std::int32_t connect = 1;
    std::int32_t answer = 1;
    std::string refusal = "Card not active"; // written to the buffer when a call answers 0
    bool throwInit = false, throwConnect = false, throwEntry = false;
    reg::GiftResultRecord record;
    std::vector<std::string> calls;
    std::vector<std::int64_t> ticks;

    std::int32_t GcInit(const reg::GiftHostConfig&) override {
        note("init");
        if (throwInit) throw platform::Error("no driver");
        return init;
    }
    std::int32_t GcConnect(reg::HostMessageBuffer& message) override {
        note("connect");
        if (throwConnect) throw platform::Error("no line");
        if (connect == 0) write(message, "Host down");
        return connect;
    }
    std::int32_t GcDisconnect() override {
        note("disconnect");
        return 1;
    }
    std::int32_t GcBalance(const std::string& card, const std::string& ref, reg::GiftResultRecord& result,
                           reg::HostMessageBuffer& message) override {
        return entry("balance " + card + " " + ref, result, message);
    }
    std::int32_t GcActivate(const std::string& card, const std::string& ref, double amount,
                            reg::GiftResultRecord& result, reg::HostMessageBuffer& message) override {
        return entry("activate " + card + " " + ref + " " + cents(amount), result, message);
    }
    std::int32_t GcRedeem(const std::string& card, const std::string& ref, double amount,
                          reg::GiftResultRecord& result, reg::HostMessageBuffer& message) override {
        return entry("redeem " + card + " " + ref + " " + cents(amount), result, message);
    }
    std::int32_t GcIncrement(const std::string& card, const std::string& ref, double amount,
                             reg::GiftResultRecord& result, reg::HostMessageBuffer& message) override {
        return entry("increment " + card + " " + ref + " " + cents(amount), result, message);
    }
    std::int32_t GcCancel(const std::string& card, const std::string& ref, reg::GiftResultRecord& result,
                          double amount) override {
        reg::HostMessageBuffer unused{};
        return entry("cancel " + card + " " + ref + " " + cents(amount), result, unused);
    }

private:
    static std::string cents(double amount) { return std::to_string(reg::GiftCents(amount)); }
    static void write(reg::HostMessageBuffer& message, const std::string& text) {
        message.fill(0);
        text.copy(message.data(), message.size() - 1);
    }
    void note(const std::string& call) {
        calls.push_back(call);
        ticks.push_back(clock_.ticks_ms());
    }
    std::int32_t entry(const std::string& call, reg::GiftResultRecord& result, reg::HostMessageBuffer& message) {
        note(call);
        if (throwEntry) throw platform::Error("host fault");
        result = record;
        if (answer == 0) write(message, refusal);
        return answer;
    }
    platform::Clock& clock_;
};

class LibraryScreenTest : public gifttest::GiftHostTest {
protected:
    void SetUp() override {
        GiftHostTest::SetUp();
        context.LoadSettingsRecords();
        ASSERT_EQ(reg::AllocateTransactionBuffer(context), 0);
        context.Transaction->new_transaction();
        context.Transaction->header().set_text("posnum", "000123");
        link = std::make_shared<library_ScriptedLink>(fx.clock);
        link->record.setBalanceCents(1234);
        link->record.setPoints(150);
        link->record.setExpiry("2027-01-31");
        link->record.setHostMessage("H4711:Approved");
    }
    // The scripted library bound as host 1 (Givex) or 2 (Eigen).
    void bind_scripted(int kind) {
        host(kind);
        context.GiftHost.Library = link;
        context.GiftHost.GiftHostKind = kind;
        context.GiftHost.GiftHostBound = true;
        context.GiftHost.Status = reg::GiftHostStatus::Bound;
        context.GiftHost.GiftReceiptLines.emplace();
    }
    std::unique_ptr<reg::TForm3> balance_screen(const std::string& card, const std::string& reference) {
        auto form = std::make_unique<reg::TForm3>(context);
        form->CardNumber = card;
        form->Reference = reference;
        form->check_giftcard_balanceStuff();
        return form;
    }
    bool history_has(const reg::TForm3& form, const std::string& text) const {
        for (const std::string& s : form.StatusHistory())
            if (s == text) return true;
        return false;
    }
    std::vector<std::string> box_texts() const {
        std::vector<std::string> texts;
        for (const auto& call : fx.ui.calls()) texts.push_back(call.text);
        return texts;
    }

    std::shared_ptr<library_ScriptedLink> link;
};

// ---- Balance screen ----

struct library_BalanceCase {
    const char* name;
    int kind;
    int resultCode;
    library_Lines lines; // after the card line
};
void PrintTo(const library_BalanceCase& c, std::ostream* os) {
    *os << c.name;
}

class LibraryBalanceTest : public LibraryScreenTest, public ::testing::WithParamInterface<library_BalanceCase> {};

TEST_P(LibraryBalanceTest, LinesFollowTheLayoutAndTheResultCode) {
    const library_BalanceCase& c = GetParam();
    bind_scripted(c.kind);
    link->record.setResultCode(c.resultCode);
    auto form = balance_screen(";" + std::string(kLibCard) + "=2512", "000123");
    library_Lines expected{"Card:" + std::string(kLibCard)};
    expected.insert(expected.end(), c.lines.begin(), c.lines.end());
    EXPECT_EQ(form->ResultLines(), expected);
    EXPECT_EQ(link->calls, (library_Lines{"init", "connect", "balance ;6006491234567890=2512 000123", "disconnect"}));
    EXPECT_TRUE(history_has(*form, "Card:6006491234567890 Balance Read OK"));
    EXPECT_TRUE(history_has(*form, "Connect To Host Ok"));
    EXPECT_EQ(form->StatusText(), "");
    EXPECT_FALSE(form->HostConnected);
    EXPECT_TRUE(form->BitBtn1->isVisibleTo(form.get()));
    EXPECT_DOUBLE_EQ(form->Balance, 12.34);
}

INSTANTIATE_TEST_SUITE_P(
    Results, LibraryBalanceTest,
    ::testing::Values(
        library_BalanceCase{"EigenShowsOnlyTheBalance", 2, 40, {"", "Balance: 12.34"}},
        library_BalanceCase{"GivexNewCard", 1, 40, {"", "Balance: 12.34", "Points: 1.5", "Card Expiry: 2027-01-31", "*** NEW CARD ***"}},
        library_BalanceCase{"GivexAccepted", 1, 0, {"", "Balance: 12.34", "Points: 1.5", "Card Expiry: 2027-01-31"}},
        library_BalanceCase{"GivexNoCertificate", 1, 2,
                    {"", "Balance: 12.34", "Points: 1.5", "Card Expiry: 2027-01-31", "*** Certificate does not exist ***"}},
        library_BalanceCase{"GivexOtherCodeShowsTheHostReference", 1, 7,
                    {"", "Balance: 12.34", "Points: 1.5", "Card Expiry: 2027-01-31", "H4711"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LibraryScreenTest, BalanceScreenListsItsErrors) {
    bind_scripted(1);
    auto no_reference = balance_screen(kLibCard, "");
    EXPECT_EQ(no_reference->ResultLines(), (library_Lines{"Invalid Reference #"}));
    EXPECT_TRUE(no_reference->BitBtn1->isVisibleTo(no_reference.get()));
    auto no_card = balance_screen("", "000123");
    EXPECT_EQ(no_card->ResultLines(), (library_Lines{"Invalid Card #"}));
    EXPECT_TRUE(link->calls.empty());

    link->init = 0;
    auto no_init = balance_screen(kLibCard, "000123");
    EXPECT_EQ(no_init->StatusText(), "Unable to Initialize");
    EXPECT_EQ(no_init->ResultLines(), (library_Lines{"Unable to Initialize"}));
    link->init = 1;
    link->connect = 0;
    auto no_connect = balance_screen(kLibCard, "000123");
    EXPECT_EQ(no_connect->StatusText(), "Host down");
    EXPECT_EQ(no_connect->ResultLines(), (library_Lines{"Host down"}));
    EXPECT_EQ(link->calls, (library_Lines{"init", "init", "connect"})); // nothing opened, nothing closed

    link->connect = 1;
    link->answer = 0;
    auto refused = balance_screen(kLibCard, "000123");
    EXPECT_EQ(refused->ResultLines(), (library_Lines{"Card:6006491234567890", "Card not active"}));
    EXPECT_TRUE(history_has(*refused, "Card:6006491234567890 Card not active"));
    EXPECT_EQ(link->calls.back(), "disconnect");
}

TEST_F(LibraryScreenTest, BalanceScreenGoesOnAfterLibraryExceptionsWithAMessageBox) {
    bind_scripted(1);
    link->throwInit = true;
    link->throwConnect = true;
    auto form = balance_screen(kLibCard, "000123");
    EXPECT_EQ(box_texts(), (library_Lines{"init except: no driver", "caller gvx conn except: no line"}));
    EXPECT_EQ(form->ResultLines().at(1), "");
    EXPECT_EQ(form->ResultLines().at(2), "Balance: 12.34");

    fx.ui.clear();
    link->throwInit = link->throwConnect = false;
    link->throwEntry = true;
    auto failed = balance_screen(kLibCard, "000123");
    EXPECT_EQ(box_texts(), (library_Lines{"Unable to retrieve card balance, try again"}));
    EXPECT_EQ(link->calls.back(), "disconnect");
    EXPECT_TRUE(failed->BitBtn1->isVisibleTo(failed.get()));
}

// ---- Value screens: receipt blocks ----

enum class library_Op { Redeem, Activate, AddValue, Cancel };

struct library_BlockCase {
    const char* name;
    int kind;
    library_Op op;
    library_Lines block;
};
void PrintTo(const library_BlockCase& c, std::ostream* os) {
    *os << c.name;
}

class LibraryBlockTest : public LibraryScreenTest, public ::testing::WithParamInterface<library_BlockCase> {};

TEST_P(LibraryBlockTest, SuccessLeavesTheReceiptBlock) {
    const library_BlockCase& c = GetParam();
    bind_scripted(c.kind);
    reg::TForm3 form(context);
    bool ok = false;
    switch (c.op) {
    case library_Op::Redeem: ok = form.RedeemCard(kLibCard, "000123", 5.0); break;
    case library_Op::Activate: ok = form.ActivateCard(kLibCard, "000123", 5.0); break;
    case library_Op::AddValue: ok = form.AddCardValue(kLibCard, "000123", 5.0); break;
    case library_Op::Cancel: ok = form.CancelCard(kLibCard, "H4711", 5.0) == 1; break;
    }
    EXPECT_TRUE(ok);
    EXPECT_EQ(form.ResultLines(), c.block);
    EXPECT_EQ(link->calls.front(), "init");
    EXPECT_EQ(link->calls.back(), "disconnect");
    EXPECT_FALSE(form.HostConnected);
    EXPECT_EQ(form.StatusText(), "");
    EXPECT_DOUBLE_EQ(form.Balance, 12.34);
}

const std::string kLibraryGivexCardLine = "Card #: 6006491234567890";
const std::string kLibraryEigenCardLine = "Card #: 6006********7890";
const std::string kLibraryExpiryLine = "       Expiry: 2027-01-31";

INSTANTIATE_TEST_SUITE_P(
    Blocks, LibraryBlockTest,
    ::testing::Values(
        library_BlockCase{"GivexRedemption", 1, library_Op::Redeem,
                  {"", "        Gift Card Redemption", "", kLibraryGivexCardLine, kLibraryExpiryLine, "      Card Balance::   12.34",
                   "      Redeem Amount:    5.00", "", "   Response Code:H4711", ""}},
        library_BlockCase{"EigenRedemption", 2, library_Op::Redeem,
                  {"", "        Gift Card Redemption", "", kLibraryEigenCardLine, "", "   Redeem Amount:    5.00",
                   "   Card Balance::   12.34", "", "   Response Code:H4711", ""}},
        library_BlockCase{"GivexActivation", 1, library_Op::Activate,
                  {"", "        Gift Card Activation", "", kLibraryGivexCardLine, kLibraryExpiryLine, "      Card Balance::   12.34", "",
                   "   Response Code:H4711"}},
        library_BlockCase{"EigenActivation", 2, library_Op::Activate,
                  {"", "        Gift Card Activation", "", kLibraryEigenCardLine, "", "   Card Balance::   12.34", "",
                   "   Response Code:H4711"}},
        library_BlockCase{"GivexAddValue", 1, library_Op::AddValue,
                  {"", "        Gift Card Add Value", "", kLibraryGivexCardLine, kLibraryExpiryLine, "      Card Balance::   12.34", "",
                   "   Response Code:H4711"}},
        library_BlockCase{"EigenAddValue", 2, library_Op::AddValue,
                  {"", "        Gift Card Add Value", "", kLibraryEigenCardLine, "", "   Card Balance::   12.34", "",
                   "   Response Code:"}},
        library_BlockCase{"GivexCancellation", 1, library_Op::Cancel,
                  {"", "         ", "", kLibraryGivexCardLine, kLibraryExpiryLine, "      Card Balance::   12.34", "",
                   "Cancel Transaction", "", "   Response Code:H4711"}},
        library_BlockCase{"EigenCancellation", 2, library_Op::Cancel,
                  {"", "         ", "", kLibraryEigenCardLine, "", "   Card Balance::   12.34", "", "   Response Code:H4711"}},
        library_BlockCase{"OtherKindWritesOnlyTheSharedRows", 3, library_Op::Redeem,
                  {"", "        Gift Card Redemption", "", "", "   Response Code:H4711", ""}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Value screens: checks, refusals, sessions ----

TEST_F(LibraryScreenTest, AnEmptyCardEndsTheValueScreensAtOnceButTheRedemptionSaysSo) {
    bind_scripted(1);
    reg::TForm3 form(context);
    EXPECT_FALSE(form.ActivateCard("", "000123", 5.0));
    EXPECT_FALSE(form.AddCardValue("", "000123", 5.0));
    EXPECT_EQ(form.CancelCard("", "H1", 5.0), 0);
    std::string buffer;
    EXPECT_EQ(form.ReadBalance("", "000123", buffer), 0.0);
    EXPECT_TRUE(form.StatusHistory().empty());
    EXPECT_FALSE(form.RedeemCard("", "000123", 5.0));
    EXPECT_EQ(form.StatusText(), "Invalid Card #");
    EXPECT_FALSE(form.RedeemCard(kLibCard, "", 5.0));
    EXPECT_EQ(form.StatusText(), "Invalid Reference #");
    EXPECT_TRUE(link->calls.empty());
}

TEST_F(LibraryScreenTest, ClerkNinetyNineActivatesNothing) {
    bind_scripted(1);
    context.Clerk = 99;
    reg::TForm3 form(context);
    EXPECT_FALSE(form.ActivateCard(kLibCard, "000123", 5.0));
    EXPECT_TRUE(link->calls.empty());
    EXPECT_TRUE(form.StatusHistory().empty());
}

TEST_F(LibraryScreenTest, ARefusedActivationStaysTwoSecondsBeforeTheSessionCloses) {
    bind_scripted(1);
    link->answer = 0;
    link->refusal = "Card already active";
    reg::TForm3 form(context);
    EXPECT_FALSE(form.ActivateCard(kLibCard, "000123", 5.0));
    EXPECT_EQ(form.ResultLines(), (library_Lines{"Card:6006491234567890", "Card already active"}));
    ASSERT_GE(form.StatusHistory().size(), 2u);
    EXPECT_EQ(form.StatusHistory()[1], "Card:6006491234567890 Card already active");
    ASSERT_EQ(link->calls, (library_Lines{"init", "connect", "activate 6006491234567890 000123 500", "disconnect"}));
    EXPECT_EQ(link->ticks[3] - link->ticks[2], 2000);
    EXPECT_FALSE(form.HostConnected);
    EXPECT_EQ(form.StatusText(), "");
}

TEST_F(LibraryScreenTest, ARefusedRedemptionOnlyShowsTheStatusAndDoesNotWait) {
    bind_scripted(2);
    link->answer = 0;
    reg::TForm3 form(context);
    EXPECT_FALSE(form.RedeemCard(kLibCard, "000123", 5.0));
    EXPECT_EQ(form.ResultLines(), (library_Lines{"Card:6006491234567890"}));
    EXPECT_EQ(link->ticks.back(), link->ticks[link->ticks.size() - 2]);
    EXPECT_EQ(link->calls.back(), "disconnect");
}

TEST_F(LibraryScreenTest, AnExceptionOfTheEntryCallStillClosesTheSession) {
    bind_scripted(1);
    link->throwEntry = true;
    reg::TForm3 form(context);
    EXPECT_FALSE(form.AddCardValue(kLibCard, "000123", 5.0));
    EXPECT_EQ(link->calls.back(), "disconnect");
    EXPECT_FALSE(form.HostConnected);
    EXPECT_EQ(form.StatusText(), "");
}

TEST_F(LibraryScreenTest, ValueScreenSessionErrorsEndTheScreenWithoutClosing) {
    bind_scripted(1);
    link->init = 0;
    reg::TForm3 form(context);
    EXPECT_FALSE(form.RedeemCard(kLibCard, "000123", 5.0));
    EXPECT_EQ(form.StatusText(), "Unable to Initialize");
    link->init = 1;
    link->connect = 0;
    EXPECT_FALSE(form.CancelCard(kLibCard, "H1", 5.0));
    EXPECT_EQ(form.StatusText(), "Host down");
    EXPECT_EQ(link->calls, (library_Lines{"init", "init", "connect"}));
}

TEST_F(LibraryScreenTest, ARedemptionAfterTheSilentBalanceReadUsesItsSessionAndClosesIt) {
    bind_scripted(2);
    reg::TForm3 form(context);
    std::string buffer = "untouched";
    EXPECT_DOUBLE_EQ(form.ReadBalance(kLibCard, "000123", buffer), 12.34);
    EXPECT_EQ(buffer, "untouched");
    EXPECT_TRUE(form.HostConnected);
    EXPECT_FALSE(form.BitBtn1->isVisibleTo(&form));
    EXPECT_EQ(form.StatusText(), "");
    EXPECT_TRUE(form.RedeemCard(kLibCard, "000123", 12.34));
    EXPECT_EQ(link->calls, (library_Lines{"init", "connect", "balance 6006491234567890 000123",
                                  "redeem 6006491234567890 000123 1234", "disconnect"}));
    EXPECT_FALSE(form.HostConnected);
}

TEST_F(LibraryScreenTest, CloseHostSessionEndsAnOpenSessionOnly) {
    bind_scripted(1);
    reg::TForm3 form(context);
    form.CloseHostSession();
    EXPECT_TRUE(link->calls.empty());
    std::string buffer;
    link->answer = 0;
    EXPECT_EQ(form.ReadBalance(kLibCard, "000123", buffer), 0.0);
    EXPECT_EQ(form.ResultLines(), (library_Lines{"Card:6006491234567890", "Card not active"}));
    form.SetStatus("busy");
    form.CloseHostSession();
    EXPECT_EQ(link->calls.back(), "disconnect");
    EXPECT_FALSE(form.HostConnected);
    EXPECT_EQ(form.StatusText(), "");
}

TEST_F(LibraryScreenTest, TheCancellationHandsOnTheHostReference) {
    bind_scripted(1);
    reg::TForm3 form(context);
    EXPECT_EQ(form.CancelCard(kLibCard, "H777", 5.0), 1);
    EXPECT_EQ(link->calls.at(2), "cancel 6006491234567890 H777 500");
    EXPECT_EQ(form.Reference, "");
    // Through the main form's entry too, with the result copied.
    EXPECT_EQ(reg::CancelGiftHostTransaction(context, kLibCard, "H778", 1.0), 1);
    EXPECT_EQ(context.GiftHost.LastGivexResult.balanceCents(), 1234);
}

// ---- Whole cents through the real stand-in library ----

TEST_F(LibraryScreenTest, AmountsReachTheLibraryAsWholeCents) {
    install("givex");
    host(1);
    ASSERT_TRUE(reg::BindGiftHost(context));
    reg::TForm3 form(context);
    EXPECT_TRUE(form.RedeemCard(kLibCard, "000123", 12.34));
    EXPECT_TRUE(form.ActivateCard(kLibCard, "000123", 0.29));
    const library_Lines lines = calls();
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[2], "redeem 6006491234567890 000123 1234 0");
    EXPECT_EQ(lines[6], "activate 6006491234567890 000123 29 0");
    EXPECT_EQ(lines[7], "disconnect");
    EXPECT_DOUBLE_EQ(form.Balance, 123.45);
}

} // namespace
