// The card-authorization driver's requests, sent through the context's driver request hook to
// the stand-in driver (cdca_fake/cdca_fake_driver.cpp), which keeps every call's arguments in
// memory and plays the answers each test scripts.
#include "register/devices/driver_requests.h"

#include <dlfcn.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "cdca_test_env.h"
#include "platform/ui/scripted_ui.h"
#include "register/core/card_auth_blocks.h"
#include "register/devices/card_driver_link.h"
#include "register/devices/device_host.h"
#include "register/tender/bank_driver.h"
#include "shared/sale/transaction_buffer.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

// The stand-in's control entries, reached through the same mapping the link loads.
class dr_FakeDriver {
public:
    ~dr_FakeDriver() { close(); }
    void open(const std::string& path) {
        close();
        handle_ = ::dlopen(path.c_str(), RTLD_NOW);
        ASSERT_NE(handle_, nullptr) << ::dlerror();
        reset_ = reinterpret_cast<void (*)()>(::dlsym(handle_, "cdca_fake_reset"));
        answer_ = reinterpret_cast<void (*)(int, std::int32_t, const char*, int)>(
            ::dlsym(handle_, "cdca_fake_answer"));
        count_ = reinterpret_cast<int (*)()>(::dlsym(handle_, "cdca_fake_call_count"));
        call_ = reinterpret_cast<const char* (*)(int)>(::dlsym(handle_, "cdca_fake_call"));
        ASSERT_TRUE(reset_ && answer_ && count_ && call_);
    }
    void close() {
        if (handle_ != nullptr) ::dlclose(handle_);
        handle_ = nullptr;
    }
    void reset() { reset_(); }
    // Queues one answer of an ordinal: its return value and the bytes it writes.
    void answer(int ordinal, std::int32_t result, const std::string& bytes = {}) {
        answer_(ordinal, result, bytes.data(), static_cast<int>(bytes.size()));
    }
    // The calls kept since the last reset, "<ordinal>|<argument>|...".
    std::vector<std::string> calls() const {
        std::vector<std::string> lines;
        for (int i = 0; i < count_(); ++i)
            lines.emplace_back(call_(i));
        return lines;
    }

private:
    void* handle_ = nullptr;
    void (*reset_)() = nullptr;
    void (*answer_)(int, std::int32_t, const char*, int) = nullptr;
    int (*count_)() = nullptr;
    const char* (*call_)(int) = nullptr;
};

// A response buffer image: status character, then texts at their offsets.
struct dr_Response {
    std::string bytes = std::string(reg::TsrrtfResponse::kSize, '\0');
    explicit dr_Response(char status = '\0') { bytes[0] = status; }
    dr_Response& put(std::size_t offset, std::string_view text) {
        bytes.replace(offset, text.size(), text);
        return *this;
    }
    operator const std::string&() const { return bytes; }
};

class dr_RecordingHost : public reg::DeviceHost {
public:
    void mercury_credit_route(reg::CardAuthBlock& block, bool card_data) override {
        routes.push_back(card_data ? "credit swiped" : "credit keyed");
        block.SetResult(1);
    }
    void mercury_debit_route(reg::CardAuthBlock& block) override {
        routes.push_back("debit");
        block.SetResult(1);
    }
    std::vector<std::string> routes;
};

class dr_Test : public cdcatest::CdcaTest {
protected:
    void SetUp() override {
        CdcaTest::SetUp(); // makes the binding, which points the hook at tsrrtf_call
        reg::tsrrtf_set_message_handler(context, &dr_Test::record_message, this);
    }
    void TearDown() override {
        CdcaTest::TearDown();
        fake.close();
    }

    // The stand-in installed and the terminal's network_service set; the driver not loaded.
    void offer(std::string_view variant, int network_service) {
        const std::string path = install(variant);
        service(network_service);
        fake.open(path);
    }
    // Offered and loaded, with the calls of the load forgotten.
    void load(std::string_view variant, int network_service) {
        offer(variant, network_service);
        ASSERT_EQ(reg::tsrrtf_installed(context), 1);
        fake.reset();
    }

    // An open sale of the given type (7 is a refund transaction).
    void sale_type(int type) {
        context.Transaction = std::make_unique<shared::TransactionBuffer>(10);
        context.Transaction->header().set_integer("type", type);
    }

    // A card block for function 33, 35 or 37: sequence 77, the amount, keyed card
    // 4500123412341234 / 1228, or swiped with the track.
    static reg::CardAuthBlock card_block(std::int32_t function, std::int32_t cents, bool swiped = false) {
        reg::CardAuthBlock block;
        block.SetRequestType(reg::kCardRequestType);
        block.SetFunction(function);
        block.SetTransactionNumber(77);
        block.SetAmount(cents);
        block.SetSwiped(swiped);
        if (swiped) {
            block.SetTrack(";4500123412341234=2812?");
        } else {
            block.SetCardNumber("4500123412341234");
            block.SetExpiry("1228");
        }
        return block;
    }

    template <class Block> std::int32_t send(Block& block) {
        return reg::bank_driver_request(context, block.bytes());
    }

    std::int64_t clock_ms() const { return fx.clock.ticks_ms(); }

    // The driver texts shown, in order.
    static void record_message(void* owner, int, const char* text) {
        static_cast<dr_Test*>(owner)->messages.emplace_back(text);
    }

    dr_FakeDriver fake;
    std::vector<std::string> messages;
};

// ---- Type 6: card and cheque through entry 13 ----

TEST_F(dr_Test, CardAuthorizationPassesTrackOrExpiry) {
    load("full", 4);
    for (const bool swiped : {true, false}) {
        fake.reset();
        fake.answer(13, 1, dr_Response('1').put(82, "APP123").put(188, "APPROVED 00"));
        reg::ChequeAuthRequest request;
        request.SetRequestType(reg::kChequeRequestType);
        request.SetFunction(49);
        request.SetTransactionNumber(77);
        request.SetAmount(2550);
        request.SetSwiped(swiped);
        request.SetCardNumber("4500123412341234");
        request.SetExpiry("1228");
        request.SetIdentification(";4500123412341234=2812?");

        EXPECT_EQ(send(request), 1) << swiped;
        EXPECT_THAT(fake.calls(),
                    ElementsAre(swiped ? "13|4500123412341234|;4500123412341234=2812?||2550|77|49"
                                       : "13|4500123412341234|1228||2550|77|49"));
        EXPECT_EQ(request.ResultCode(), 1);
        EXPECT_EQ(request.Approval(), "APP123");
        EXPECT_EQ(request.Message(), "APPROVED 00");
    }
}

TEST_F(dr_Test, ChequeAuthorizationPassesTextsOneThreeTwo) {
    load("full", 4);
    fake.answer(13, 0, dr_Response('0').put(188, "CHEQUE REFUSED"));
    reg::ChequeAuthRequest request;
    request.SetRequestType(reg::kChequeRequestType);
    request.SetFunction(50);
    request.SetTransactionNumber(12);
    request.SetAmount(10000);
    request.SetMicrText("T123456789A0012345");
    request.SetChequeCode("001234");
    request.SetShortCode("12");
    request.SetApproval("OLD");

    EXPECT_EQ(send(request), 0);
    EXPECT_THAT(fake.calls(), ElementsAre("13|T123456789A0012345|12|001234|10000|12|48"));
    EXPECT_EQ(request.Approval(), ""); // the cleared response's reference
    EXPECT_EQ(request.Message(), "CHEQUE REFUSED");
}

// ---- Type 22 function 33: direction and arguments ----

struct dr_DirectionCase {
    const char* label;
    int saleType; // 7: a refund transaction
    std::int32_t cents;
    bool swiped;
    const char* call;
};

void PrintTo(const dr_DirectionCase& c, std::ostream* os) {
    *os << c.label;
}

class dr_DirectionTest : public dr_Test, public ::testing::WithParamInterface<dr_DirectionCase> {};

TEST_P(dr_DirectionTest, DebitChoosesEntryAndAmount) {
    const dr_DirectionCase& c = GetParam();
    load("full", 4);
    sale_type(c.saleType);
    fake.answer(3, 1, dr_Response('1'));
    fake.answer(5, 1, dr_Response('1'));
    reg::CardAuthBlock block = card_block(33, c.cents, c.swiped);
    block.SetApproval("REF9");

    send(block);
    EXPECT_THAT(fake.calls(), ElementsAre(c.call));
}

INSTANTIATE_TEST_SUITE_P(
    Debit, dr_DirectionTest,
    ::testing::Values(
        dr_DirectionCase{"PurchaseKeyed", 0, 1000, false, "3|4500123412341234|1228|1000|77|1"},
        dr_DirectionCase{"PurchaseSwiped", 0, 1000, true, "3|;4500123412341234=2812?||1000|77|1"},
        dr_DirectionCase{"RefundKeyedNegated", 0, -1000, false, "5|4500123412341234|1228|1000|77|REF9|1"},
        dr_DirectionCase{"RefundSwipedAbsolute", 0, -1000, true, "5|;4500123412341234=2812?||1000|77|REF9|1"},
        dr_DirectionCase{"PositiveInRefundTransactionIsRefund", 7, 1000, false,
                         "5|4500123412341234|1228|-1000|77|REF9|1"},
        dr_DirectionCase{"PositiveSwipedInRefundTransaction", 7, 1000, true,
                         "5|;4500123412341234=2812?||1000|77|REF9|1"},
        dr_DirectionCase{"NegativeInRefundTransactionIsPurchase", 7, -1000, false,
                         "3|4500123412341234|1228|-1000|77|1"}),
    [](const ::testing::TestParamInfo<dr_DirectionCase>& info) { return std::string(info.param.label); });

// ---- Status maps of functions 33 and 35 ----

struct dr_StatusCase {
    const char* label;
    char status;
    bool withAccount;
    std::int32_t debit;    // function 33
    std::int32_t extended; // function 35
};

void PrintTo(const dr_StatusCase& c, std::ostream* os) {
    *os << c.label;
}

class dr_StatusTest : public dr_Test, public ::testing::WithParamInterface<dr_StatusCase> {};

constexpr std::int32_t kDrReturned = 7; // what the entry returns

TEST_P(dr_StatusTest, StatusCharacterGivesResult) {
    const dr_StatusCase& c = GetParam();
    load("full", 4); // bank type 3: the extended debit goes to entry 65
    dr_Response response(c.status);
    response.put(82, "AUTH42");
    if (c.withAccount) response.put(52, "4500123412341234");
    fake.answer(3, kDrReturned, response);
    fake.answer(65, kDrReturned, response);

    reg::CardAuthBlock debit = card_block(33, 1000);
    EXPECT_EQ(send(debit), c.debit);
    EXPECT_EQ(debit.Result(), c.debit);
    // The debit copies the approval only when the result is not 0.
    EXPECT_EQ(debit.Approval(), c.debit != 0 ? "AUTH42" : "");

    reg::CardAuthBlock extended = card_block(35, 1000);
    EXPECT_EQ(send(extended), c.extended);
    EXPECT_EQ(extended.Approval(), "AUTH42");
    EXPECT_THAT(fake.calls(), ElementsAre(HasSubstr("3|"), HasSubstr("65|")));
}

INSTANTIATE_TEST_SUITE_P(
    Maps, dr_StatusTest,
    ::testing::Values(dr_StatusCase{"X", 'X', true, -1, 0}, dr_StatusCase{"Dot", '.', true, 0, -1},
                      dr_StatusCase{"E", 'E', true, 0, kDrReturned}, dr_StatusCase{"One", '1', true, 1, 1},
                      dr_StatusCase{"Two", '2', true, 1, 1}, dr_StatusCase{"Zero", '0', true, 0, 0},
                      dr_StatusCase{"Q", 'Q', true, 0, 0}, dr_StatusCase{"Slash", '/', true, -1, -1},
                      dr_StatusCase{"N", 'N', true, -1, -1}, dr_StatusCase{"KWithAccount", 'K', true, 0, 0},
                      dr_StatusCase{"NoStatus", '\0', true, -1, kDrReturned},
                      dr_StatusCase{"Unmapped", 'A', true, kDrReturned, kDrReturned}),
    [](const ::testing::TestParamInfo<dr_StatusCase>& info) { return std::string(info.param.label); });

// ---- Card-read tries ----

struct dr_TriesCase {
    const char* label;
    std::int32_t function;
    int ordinal;
    bool pumps;
};

void PrintTo(const dr_TriesCase& c, std::ostream* os) {
    *os << c.label;
}

class dr_TriesTest : public dr_Test, public ::testing::WithParamInterface<dr_TriesCase> {};

TEST_P(dr_TriesTest, UnreadCardIsTriedThreeTimes) {
    const dr_TriesCase& c = GetParam();
    load("full", 4);
    for (int i = 0; i < 3; ++i)
        fake.answer(c.ordinal, 0, dr_Response('K'));
    reg::CardAuthBlock block = card_block(c.function, 1000, true);
    const std::int64_t start = clock_ms();
    const int pumps = fx.ui.pump_count();

    send(block);
    EXPECT_EQ(fake.calls().size(), 3u);
    EXPECT_THAT(messages, ElementsAre(reg::kTsrrtfSwipeCardText, reg::kTsrrtfSwipeCardText));
    // One second after each try, the third included, on the fixed clock.
    EXPECT_EQ(clock_ms() - start, 3 * reg::kTsrrtfCardReadWaitMs);
    if (c.pumps)
        EXPECT_EQ(fx.ui.pump_count() - pumps, 3);
    else
        EXPECT_EQ(fx.ui.pump_count(), pumps);
}

TEST_P(dr_TriesTest, CardReadOnSecondTryStops) {
    const dr_TriesCase& c = GetParam();
    load("full", 4);
    fake.answer(c.ordinal, 0, dr_Response('K'));
    fake.answer(c.ordinal, 1, dr_Response('1').put(52, "4500123412341234"));
    fake.answer(c.ordinal, 0, dr_Response('K'));
    reg::CardAuthBlock block = card_block(c.function, 1000, true);
    const std::int64_t start = clock_ms();

    EXPECT_EQ(send(block), 1);
    EXPECT_EQ(fake.calls().size(), 2u);
    EXPECT_THAT(messages, ElementsAre(reg::kTsrrtfSwipeCardText));
    EXPECT_EQ(clock_ms() - start, reg::kTsrrtfCardReadWaitMs);
}

INSTANTIATE_TEST_SUITE_P(Tries, dr_TriesTest,
                         ::testing::Values(dr_TriesCase{"Debit", 33, 3, true},
                                           dr_TriesCase{"Pinpad", 37, 4, false}),
                         [](const ::testing::TestParamInfo<dr_TriesCase>& info) {
                             return std::string(info.param.label);
                         });

// ---- Pinpad debit and the copy of the response ----

TEST_F(dr_Test, PinpadDebitCopiesEveryResponseField) {
    load("full", 4);
    dr_Response response('Z'); // no status map here
    response.put(1, "TEXT A 456789012")
        .put(18, "TEXT B 4567890123456789")
        .put(52, "4500123412341234")
        .put(73, "1228")
        .put(78, "3217")
        .put(82, "REF0000001")
        .put(93, "2026-06-15XXXXX") // bytes after the tenth are cut at byte 103
        .put(110, "SIGN TEXT")
        .put(125, "TEXT C")
        .put(138, "TEXT D")
        .put(147, std::string(40, 'E'))
        .put(188, "APPROVED THANK YOU")
        .put(229, "1");
    fake.answer(4, 5, response);
    reg::CardAuthBlock block = card_block(37, 2000, true);
    block.SetTrack("PINPAD CARD TEXT");

    EXPECT_EQ(send(block), 5);
    EXPECT_THAT(fake.calls(), ElementsAre("4|PINPAD CARD TEXT|2000|77|48"));
    EXPECT_EQ(block.DriverText1(), "TEXT A 456789012");
    EXPECT_EQ(block.DriverText2(), "TEXT B 456789012"); // 16 characters
    EXPECT_EQ(block.CardNumber(), "4500123412341234");
    EXPECT_EQ(block.Expiry(), "1228");
    EXPECT_EQ(block.CardTypeCode(), 3);
    EXPECT_EQ(block.AccountKind(), 2);
    EXPECT_TRUE(block.French());
    EXPECT_EQ(block.bytes()[40], 7); // the fourth digit in the card-data flag
    EXPECT_EQ(block.Approval(), "REF0000001");
    EXPECT_EQ(block.JournalText2(), "2026-06-15");
    EXPECT_EQ(block.JournalText1(), "SIGN TEXT");
    EXPECT_EQ(block.DateText(), "TEXT C");
    EXPECT_EQ(block.TimeText(), "TEXT D");
    EXPECT_EQ(block.DriverText3(), std::string(38, 'E'));
    EXPECT_EQ(block.ResponseText(), "APPROVED THANK YOU");
    EXPECT_EQ(block.PinpadFlag(), '1');
}

TEST_F(dr_Test, PinpadRefundUsesEntry6) {
    load("full", 4);
    reg::CardAuthBlock block = card_block(37, -1500, true);
    block.SetTrack("PINPAD CARD TEXT");
    send(block);
    EXPECT_THAT(fake.calls(), ElementsAre("6|PINPAD CARD TEXT|-1500|77||48"));
}

// ---- Extended debit (function 35) ----

struct dr_ExtendedCase {
    const char* label;
    const char* variant;
    int bankType;
    const char* program;
    std::int32_t cents;
    const char* call;
};

void PrintTo(const dr_ExtendedCase& c, std::ostream* os) {
    *os << c.label;
}

class dr_ExtendedTest : public dr_Test, public ::testing::WithParamInterface<dr_ExtendedCase> {};

TEST_P(dr_ExtendedTest, EntryByBankTypeAmountAndExports) {
    const dr_ExtendedCase& c = GetParam();
    load(c.variant, c.bankType + 1);
    context.ProgramFileName = c.program;
    reg::CardAuthBlock block = card_block(35, c.cents);
    block.SetApproval("REF9");
    block.SetJournalText1("-5");

    send(block);
    EXPECT_THAT(fake.calls(), ElementsAre(c.call));
}

INSTANTIATE_TEST_SUITE_P(
    Extended, dr_ExtendedTest,
    ::testing::Values(dr_ExtendedCase{"Type16InRegisterTakes82", "full", 16, "C:\\Till\\TillPoint.EXE", 1000,
                                      "82|4500123412341234|1228|1000|77|REF9||-1"},
                      dr_ExtendedCase{"Type16InRegisterOnLinux", "full", 16, "/opt/store/tillpoint", 1000,
                                      "82|4500123412341234|1228|1000|77|REF9||-1"},
                      dr_ExtendedCase{"Type16ElsewhereTakes12", "full", 16, "/opt/store/termsetup", 1000,
                                      "12|4500123412341234|1228|1000|77|REF9|1"},
                      dr_ExtendedCase{"NegativeTakes82Unchanged", "full", 6, "tillpoint", -1000,
                                      "82|4500123412341234|1228|-1000|77|REF9||-1"},
                      dr_ExtendedCase{"NegativeWithout82Takes60", "no_82", 6, "tillpoint", -1000,
                                      "60|4500123412341234|1228|1000|77|REF9||-1"},
                      dr_ExtendedCase{"PositiveWithout82Takes65", "no_82", 6, "tillpoint", 1000,
                                      "65|4500123412341234|1228|1000|77|REF9|-1"},
                      dr_ExtendedCase{"NegativeWithout82And60Takes31", "full", 3, "tillpoint", -1000,
                                      "31|4500123412341234|1228|1000|77|REF9|-1"}),
    [](const ::testing::TestParamInfo<dr_ExtendedCase>& info) { return std::string(info.param.label); });

TEST_F(dr_Test, ExtendedDebitSignTextAndCardText) {
    load("full", 7); // bank type 6: entry 82
    context.ProgramFileName = "tillpoint";
    reg::CardAuthBlock block = card_block(35, 1000, true);
    block.SetJournalText1("+5");
    send(block);
    reg::CardAuthBlock plain = card_block(35, 1000, true);
    plain.SetJournalText1("");
    send(plain);
    EXPECT_THAT(fake.calls(), ElementsAre("82|;4500123412341234=2812?||1000|77||+5|1",
                                          "82|;4500123412341234=2812?||1000|77|||1"));
}

TEST_F(dr_Test, ExtendedDebitWithoutNetworkServiceLeavesBlock) {
    reg::CardAuthBlock block = card_block(35, 1000);
    block.SetResult(9);
    const reg::CardAuthBlock before = block;
    service(0);
    send(block);
    EXPECT_TRUE(std::equal(block.bytes().begin(), block.bytes().end(), before.bytes().begin()));
}

// ---- Totals and card-plan queries ----

// A totals buffer: count 101 + p and amount 1000 * (p + 1) at driver position p, two texts.
std::string dr_totals_image() {
    std::string bytes(reg::TsrrtfTotals::kSize, '\0');
    for (int p = 0; p < 12; ++p) {
        platform::put_u32le(reinterpret_cast<std::uint8_t*>(bytes.data()) + 4 + 4 * p, 101 + p);
        platform::put_u32le(reinterpret_cast<std::uint8_t*>(bytes.data()) + 52 + 4 * p, 1000 * (p + 1));
    }
    bytes.replace(100, 8, "TOTALS 1");
    bytes.replace(117, 8, "TOTALS 2");
    return bytes;
}

reg::DriverTotalsRequest dr_totals_request(std::int32_t function) {
    reg::DriverTotalsRequest request;
    request.SetRequestType(reg::kDriverTotalsRequestType);
    request.SetFunction(function);
    return request;
}

TEST_F(dr_Test, TotalsLandInRegisterCardPlans) {
    load("full", 4);
    fake.answer(38, 1, dr_totals_image());
    reg::DriverTotalsRequest request = dr_totals_request(153);

    EXPECT_EQ(send(request), 1);
    EXPECT_THAT(fake.calls(), ElementsAre("38"));
    EXPECT_EQ(request.Count(2), 101);  // the driver's first
    EXPECT_EQ(request.Count(12), 105); // the driver's fifth
    const int driver_index[] = {1, 0, 2, 5, 6, 3, 7, 8, 9, 10, 11, 4};
    for (int plan = 1; plan <= 12; ++plan) {
        EXPECT_EQ(request.Count(plan), 101 + driver_index[plan - 1]) << plan;
        EXPECT_EQ(request.Amount(plan), 1000 * (driver_index[plan - 1] + 1)) << plan;
    }
    EXPECT_EQ(request.TotalsText1(), "TOTALS 1");
    EXPECT_EQ(request.TotalsText2(), "TOTALS 2");
}

TEST_F(dr_Test, DirectTotalsCopyPositionForPosition) {
    for (const int bank_type : {3, 9}) { // entry 45 is bound for bank types 9 and 10 only
        load("full", bank_type + 1);
        const int entry = bank_type == 9 ? 45 : 40;
        fake.answer(entry, 2, dr_totals_image());
        reg::DriverTotalsRequest request = dr_totals_request(159);

        EXPECT_EQ(send(request), 2);
        EXPECT_THAT(fake.calls(), ElementsAre(std::to_string(entry)));
        for (int plan = 1; plan <= 12; ++plan)
            EXPECT_EQ(request.Count(plan), 100 + plan) << plan;
        EXPECT_EQ(request.Amount(12), 12000);
        EXPECT_EQ(request.TotalsText2(), "TOTALS 2");
        reg::tsrrtf_unload(context);
        fake.close();
    }
}

TEST_F(dr_Test, CardPlanQueryMapsThePlan) {
    load("full", 4);
    fake.answer(39, 3, std::string("OK\0", 3));
    reg::CardPlanQuery query;
    query.SetRequestType(reg::kCardPlanQueryRequestType);
    query.SetFunction(155);
    query.SetCardPlan(0);
    query.SetQueryText(1, "Q1");
    query.SetQueryText(2, "SECOND");
    query.SetQueryText(3, "THIRD");

    EXPECT_EQ(send(query), 3);
    EXPECT_EQ(query.QueryText(1), "OK"); // filled by the driver
    query.SetFunction(154);
    query.SetCardPlan(12);
    send(query);
    EXPECT_THAT(fake.calls(), ElementsAre("39|10|SECOND|THIRD|Q1|1", "39|4|SECOND|THIRD|OK|0"));
}

// ---- The small requests ----

struct dr_SmallCase {
    const char* label;
    std::int32_t type;
    std::int32_t function;
    std::int32_t result;
    std::vector<std::string> calls;
    bool unloads;
};

void PrintTo(const dr_SmallCase& c, std::ostream* os) {
    *os << c.label;
}

class dr_SmallTest : public dr_Test, public ::testing::WithParamInterface<dr_SmallCase> {};

TEST_P(dr_SmallTest, DispatchTable) {
    const dr_SmallCase& c = GetParam();
    load("full", 4);
    std::vector<std::uint8_t> bytes;
    if (c.type == reg::kDriverTotalsRequestType)
        bytes.resize(reg::DriverTotalsRequest::kSize);
    else if (c.type == reg::kCardPlanQueryRequestType)
        bytes.resize(reg::CardPlanQuery::kSize);
    else if (c.type == reg::kDriverSetupRequestType)
        bytes.resize(reg::BankDriverSetup::kSize);
    else if (c.type == reg::kCardRequestType)
        bytes.resize(reg::CardAuthBlock::kSize);
    else
        bytes.resize(reg::BankDriverRequest::kSize);
    platform::put_u32le(bytes.data(), static_cast<std::uint32_t>(c.type));
    platform::put_u32le(bytes.data() + 4, static_cast<std::uint32_t>(c.function));

    EXPECT_EQ(reg::bank_driver_request(context, bytes), c.result);
    EXPECT_EQ(fake.calls(), c.calls);
    EXPECT_EQ(reg::tsrrtf_binding(context).loaded(), !c.unloads);
}

INSTANTIATE_TEST_SUITE_P(Types, dr_SmallTest,
                         ::testing::Values(dr_SmallCase{"Type1Open", 1, 16, 1, {}, false},
                                           dr_SmallCase{"Type1Any", 1, 99, 1, {}, false},
                                           dr_SmallCase{"Type1Close", 1, 17, 1, {"35", "37|0", "2"}, true},
                                           dr_SmallCase{"Type3Entry36", 3, 128, 1, {"36|0"}, false},
                                           dr_SmallCase{"Type3Entry37", 3, 129, 1, {"37|0"}, false},
                                           dr_SmallCase{"Type3Other", 3, 200, 0, {}, false},
                                           dr_SmallCase{"Type4Other", 4, 1, 1, {}, false},
                                           dr_SmallCase{"Type5Other", 5, 1, 0, {}, false},
                                           dr_SmallCase{"Type7Entry34", 7, 4, 1, {"34|0|0|0"}, false},
                                           // entry 35 once, marked done, then the unload's 37 and 2
                                           dr_SmallCase{"Type7Shutdown", 7, 5, 1, {"35", "37|0", "2"}, true},
                                           dr_SmallCase{"Type7Other", 7, 9, 1, {}, false},
                                           dr_SmallCase{"Type18Other", 18, 2, 1, {}, false},
                                           dr_SmallCase{"Type22Other", 22, 40, 1, {}, false},
                                           dr_SmallCase{"UnknownType", 9, 1, 0, {}, false}),
                         [](const ::testing::TestParamInfo<dr_SmallCase>& info) {
                             return std::string(info.param.label);
                         });

TEST_F(dr_Test, EntryThirtySevenMarkedDoneIsNotCalledAtUnload) {
    load("full", 4);
    reg::BankDriverRequest request;
    request.SetRequestType(3);
    request.SetFunction(129);
    send(request);
    reg::tsrrtf_unload(context);
    EXPECT_THAT(fake.calls(), ElementsAre("37|0", "35", "2"));
}

TEST_F(dr_Test, IdentificationAndVersion) {
    load("full", 4);
    reg::BankDriverRequest request;
    request.SetRequestType(reg::kDriverIdentityRequestType);
    request.SetFunction(2);
    EXPECT_EQ(send(request), 4242);
    EXPECT_EQ(request.AnswerText(), "FAKE CDCA 7.1");

    // Without entry 28: the bank type's version and no identification.
    reg::tsrrtf_unload(context);
    fake.close();
    load("minimal", 2); // bank type 1
    request.SetAnswerText("STALE");
    EXPECT_EQ(send(request), 517);
    EXPECT_EQ(request.AnswerText(), "");
}

TEST_F(dr_Test, LongIdentificationIsCutToTheAnswerText) {
    offer("full", 4);
    const std::string identification(100, 'I');
    fake.answer(28, 99, identification + std::string(1, '\0'));
    ASSERT_EQ(reg::tsrrtf_installed(context), 1);
    reg::BankDriverRequest request;
    request.SetRequestType(reg::kDriverIdentityRequestType);
    request.SetFunction(2);
    EXPECT_EQ(send(request), 99);
    EXPECT_EQ(request.AnswerText(), std::string(47, 'I'));
}

TEST_F(dr_Test, SetupCallsEntry42OnlyForNtnDrivers) {
    for (const bool ntn : {true, false}) {
        offer("full", 4);
        if (ntn) fake.answer(28, 1, std::string("NTN HOST 2\0", 11));
        ASSERT_EQ(reg::tsrrtf_installed(context), 1);
        fake.reset();
        fake.answer(42, 3);
        reg::BankDriverSetup setup;
        setup.SetRequestType(reg::kDriverSetupRequestType);
        setup.SetFunction(1);
        setup.SetAuxLine(0, "LINE ONE");
        setup.SetAuxLine(5, "LINE SIX");

        EXPECT_EQ(send(setup), ntn ? 3 : 1);
        EXPECT_EQ(setup.SetupAnswer(), ntn ? 3 : 1);
        if (ntn)
            EXPECT_THAT(fake.calls(), ElementsAre("42|27|LINE ONE|LINE SIX|0"));
        else
            EXPECT_THAT(fake.calls(), IsEmpty());
        reg::tsrrtf_unload(context);
        fake.close();
    }
}

// ---- No driver, no entry ----

TEST_F(dr_Test, NoDriverLoadedGivesResultZero) {
    service(4); // a driver is configured but never loaded
    reg::CardAuthBlock debit = card_block(33, 1000);
    debit.SetResult(9);
    EXPECT_EQ(send(debit), 0);
    EXPECT_EQ(debit.Result(), 0);
    reg::CardAuthBlock pinpad = card_block(37, 1000, true);
    pinpad.SetResult(9);
    EXPECT_EQ(send(pinpad), 0);
    reg::ChequeAuthRequest cheque;
    cheque.SetRequestType(reg::kChequeRequestType);
    cheque.SetFunction(50);
    cheque.SetResultCode(-1);
    EXPECT_EQ(send(cheque), 0);
    EXPECT_EQ(cheque.ResultCode(), 0);
    reg::DriverTotalsRequest totals = dr_totals_request(153);
    totals.SetResult(9);
    EXPECT_EQ(send(totals), 0);
    EXPECT_THAT(messages, IsEmpty());
}

TEST_F(dr_Test, MissingMainEntryCallsNothing) {
    load("minimal", 4); // ordinal 1 only
    reg::CardAuthBlock extended = card_block(35, 1000);
    extended.SetResult(9);
    EXPECT_EQ(send(extended), 0);
    reg::DriverTotalsRequest direct = dr_totals_request(159);
    direct.SetResult(9);
    EXPECT_EQ(send(direct), 0);
    reg::CardPlanQuery query;
    query.SetRequestType(reg::kCardPlanQueryRequestType);
    query.SetFunction(154);
    query.SetResult(9);
    EXPECT_EQ(send(query), 0);
    EXPECT_THAT(fake.calls(), IsEmpty());
}

TEST_F(dr_Test, BlockOfTheWrongSizeIsLeftAlone) {
    load("full", 4);
    std::vector<std::uint8_t> bytes(reg::BankDriverRequest::kSize, 0);
    platform::put_u32le(bytes.data(), reg::kCardRequestType);
    platform::put_u32le(bytes.data() + 4, 33);
    const std::vector<std::uint8_t> before = bytes;
    EXPECT_EQ(reg::bank_driver_request(context, bytes), 0);
    EXPECT_EQ(bytes, before);
    EXPECT_THAT(fake.calls(), IsEmpty());
}

// ---- Card data stays out of the logs ----

TEST_F(dr_Test, CardNumbersAreNotLogged) {
    load("full", 4);
    fake.answer(3, 1, dr_Response('1').put(52, "4500123412341234"));
    reg::CardAuthBlock block = card_block(33, 1000);
    send(block);
    reg::CardAuthBlock swiped = card_block(33, 1000, true);
    send(swiped);
    EXPECT_THAT(testsupport::read_whole_file(calls_file), Not(HasSubstr("4500123412341234")));
    EXPECT_THAT(log_text(), Not(HasSubstr("4500123412341234")));
    EXPECT_THAT(log_text(), Not(HasSubstr("2812")));
}

// ---- Mercury terminals ----

TEST_F(dr_Test, MercuryRoutesGoToTheDeviceHost) {
    service(95); // "_": Mercury U.S.
    ASSERT_EQ(reg::tsrrtf_installed(context), 1);
    auto host = std::make_shared<dr_RecordingHost>();
    context.DevicesHost = host;

    reg::CardAuthBlock debit = card_block(37, 1000);
    EXPECT_EQ(send(debit), 1);
    reg::CardAuthBlock credit = card_block(33, 1000, true);
    EXPECT_EQ(send(credit), 1);
    EXPECT_THAT(host->routes, ElementsAre("debit", "credit swiped"));
    EXPECT_TRUE(calls().empty());
    EXPECT_FALSE(reg::tsrrtf_binding(context).loaded());

    // Without a host the route answers 0.
    context.DevicesHost.reset();
    reg::CardAuthBlock unrouted = card_block(37, 1000);
    unrouted.SetResult(9);
    EXPECT_EQ(send(unrouted), 0);
    EXPECT_EQ(unrouted.Result(), 0);
    EXPECT_THAT(host->routes, ElementsAre("debit", "credit swiped"));
}

// ---- The hook ----

class dr_HookTest : public testsupport::RegisterContextTest {};

TEST_F(dr_HookTest, BindingPointsAnUnsetHookAtTheDispatcher) {
    reg::BankDriverRequest request;
    request.SetRequestType(reg::kDriverLineRequestType);
    request.SetFunction(16);
    EXPECT_EQ(reg::bank_driver_request(context, request.bytes()), 0); // no driver layer yet
    reg::tsrrtf_binding(context);
    ASSERT_TRUE(context.driver_request_hook);
    EXPECT_EQ(reg::bank_driver_request(context, request.bytes()), 1);
    EXPECT_EQ(request.AnswerValue(), 1);
}

TEST_F(dr_HookTest, HookSetBeforeTheBindingIsKept) {
    int seen = 0;
    context.driver_request_hook = [&](reg::RegisterContext&, std::span<std::uint8_t>) { return ++seen; };
    reg::tsrrtf_binding(context);
    reg::BankDriverRequest request;
    request.SetRequestType(reg::kDriverLineRequestType);
    EXPECT_EQ(reg::bank_driver_request(context, request.bytes()), 1);
    EXPECT_EQ(seen, 1);
    reg::wire_driver_requests(context);
    EXPECT_EQ(reg::bank_driver_request(context, request.bytes()), 1);
    EXPECT_EQ(seen, 1);
}

// ---- The payment code's driver load through the hook ----

TEST_F(dr_Test, LoadBankDriverThroughTheHook) {
    offer("full", 4);
    EXPECT_EQ(reg::LoadBankDriver(context), 0);
    EXPECT_EQ(context.DriverSetup.SetupAnswer(), 1);   // not an "NTN" driver: no entry 42
    EXPECT_EQ(context.DriverCapabilityFlags, 4242);    // the version word of the identity request
    EXPECT_EQ(context.DriverRequest.AnswerValue(), 1); // the line opened
    EXPECT_THAT(fake.calls(), Not(::testing::Contains(HasSubstr("42|"))));
    EXPECT_THAT(log_text(), HasSubstr("Load bank driver 12"));

    // Its name is not "DataTran": the probe closes the driver.
    EXPECT_EQ(reg::ProbeBankDriver(context), 0);
    EXPECT_FALSE(reg::tsrrtf_binding(context).loaded());
}

} // namespace
