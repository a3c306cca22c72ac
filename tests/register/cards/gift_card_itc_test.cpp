// The ITC stored-value operations of the gift card dialog over a scripted ITC control: the
// balance check over the configured ITC tenders, redemption with the offline approval of
// listed cards and its queue table, the increment, a control that raises, and the helpers
// (message cleaning, cents, the valid card list, the result record's fields).
#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "gift_host_fixture.h"
#include "platform/binary/record_image.h"
#include "platform/core/error.h"
#include "platform/time/datetime.h"
#include "register/cards/gift_card_dialog.h"
#include "register/cards/itc_control.h"
#include "register/sale/sale_transaction.h"
#include "register/tables/table_classes.h"
#include "shared/settings/storetag_layout.h"

namespace {

// The control: records every request and answers from its script; a text in the script is
// raised as the call's error.
class itc_FakeControl : public reg::ItcPosApi {
public:
    std::vector<reg::ItcTransaction> requests;
    std::deque<std::variant<reg::ItcResponse, std::string>> script;

    // The request is recorded before an answer is looked up, so a call that raises still counts in
    // requests. An empty script raises too, so a request that the test did not plan for gets an
    // error and not an invented answer.
    reg::ItcResponse SendRequest(const reg::ItcTransaction& transaction) override {
        requests.push_back(transaction);
        if (script.empty()) throw platform::Error("no scripted answer");
        auto next = script.front();
        script.pop_front();
        // The entry is already off the script here, so the call after a raised error gets the next
        // answer.
        if (auto* failure = std::get_if<std::string>(&next)) throw platform::Error(*failure);
        return std::get<reg::ItcResponse>(next);
    }
};

// Builds one host answer. success and error_code are given separately because the dialog tells a
// plain refusal (0, 0) from a failed connection (0, 5). available is in cents: 2550 is 25.50.
reg::ItcResponse itc_answer(std::int16_t success, std::int32_t error_code, std::int32_t available = 0,
                            std::string error_message = {}, std::string screen_message = {}) {
    reg::ItcResponse answer;
    answer.Success = success;
    answer.ErrorCode = error_code;
    answer.AmountAvailable = available;
    answer.ErrorMessage = std::move(error_message);
    answer.ScreenMessage = std::move(screen_message);
    answer.ReceiptMessage = "THANK YOU";
    return answer;
}

struct itc_OfflineRow {
    std::string posnum, card, time;
    std::int64_t media = 0, tender = 0;
    double amount = 0.0;
    platform::TDateTime date = 0.0;
};

class ItcCardTest : public gifttest::GiftHostTest {
protected:
    void SetUp() override {
        GiftHostTest::SetUp();
        host(5);
        ASSERT_EQ(reg::AllocateTransactionBuffer(context), 0);
        context.Transaction->new_transaction();
        context.Transaction->header().set_text("posnum", "000123");
        context.Sale.open = true;
        auto control = std::make_unique<itc_FakeControl>();
        // The module takes ownership of the control; fake stays a plain pointer to it and is valid
        // as long as the context keeps this module.
        fake = control.get();
        context.GiftHost.ItcModule = std::make_shared<reg::TDataModuleItc>(std::move(control));
    }

    void pay_type_name(int pay_type, std::string_view name) {
        // Pay types count from 1 and the setting's index from 0, so pay type 2 goes to index 1.
        // The records are loaded again so that the context sees the new name.
        fx.set_store_text(shared::StoreTagField::pay_type, name, static_cast<std::size_t>(pay_type - 1));
        context.LoadSettingsRecords();
    }

    // The valid card list, as the start-up loads it from the register's directory.
    void valid_cards(std::string_view text) {
        const std::string path = fx.term + "/" + reg::TListItcValidCardNumbers::kFileName;
        platform::fs::write_file(path, text);
        auto list = std::make_shared<reg::TListItcValidCardNumbers>();
        list->Load(path);
        context.GiftHost.ItcValidCards = list;
    }

    std::vector<itc_OfflineRow> offline_rows() {
        std::vector<itc_OfflineRow> rows;
        // Lets go of the context's own queue table before a second object opens the same file.
        context.GiftHost.ItcOfflineTable.reset();
        reg::TTableVivEvuvaziOfflineRefTender table(context.settings());
        // A missing file counts as an empty queue, so a test can ask for the rows when nothing was
        // queued.
        if (!platform::fs::file_exists(table.FullPathToTable())) return rows;
        table.Open();
        for (table.First(); !table.Eof(); table.Next()) {
            itc_OfflineRow row;
            row.posnum = table.FieldByName("PosNum").AsString();
            row.card = table.FieldByName("CardNum").AsString();
            row.media = table.FieldByName("MediaCode").AsInteger();
            row.tender = table.FieldByName("TenderKey").AsInteger();
            row.amount = table.FieldByName("Amount").AsFloat();
            row.date = table.FieldByName("TransDate").AsDate();
            row.time = table.FieldByName("TransTime").AsString();
            rows.push_back(row);
        }
        table.Close();
        return rows;
    }

    itc_FakeControl* fake = nullptr;
    reg::ItcResultRecord result;
};

// ---- Balance check ----

TEST_F(ItcCardTest, BalanceCheckAsksEachTenderWithAMediaCodeAndListsThreeLinesEach) {
    // The number before the comma is the media code. Tender 4 has code 0 and is not asked; tender
    // 6 has a code without a name and is. The headings CAMP and MEAL come from the pay type names,
    // not from the text after the comma.
    fx.set_option("vivevuvazi", "tender2", "5,Campus");
    fx.set_option("vivevuvazi", "tender4", "0,Unused");
    fx.set_option("vivevuvazi", "tender6", "7");
    pay_type_name(2, "CAMP");
    pay_type_name(6, "MEAL");
    // The second answer has error code 7, and the screen then shows Host Unreachable in place of
    // the host's own text, No route.
    fake->script = {itc_answer(1, 0, 2550, "", "Balance $25.50"), itc_answer(0, 7, 0, "No route")};
    context.GiftHost.ItcModule->Transaction.TransactionNumber = 99;

    reg::TForm3 dialog(context);
    dialog.CardNumber = "6035710012345678";
    dialog.ItcBalanceCheck();

    ASSERT_EQ(fake->requests.size(), 2u);
    EXPECT_EQ(fake->requests[0].MediaCode, 5);
    EXPECT_EQ(fake->requests[1].MediaCode, 7);
    for (const reg::ItcTransaction& request : fake->requests) {
        EXPECT_EQ(request.Amount, 0);
        EXPECT_EQ(request.CardNumber, "6035710012345678");
        EXPECT_EQ(request.TransactionNumber, 99); // a balance request leaves the number alone
    }
    EXPECT_EQ(dialog.ResultLines(),
              (std::vector<std::string>{"Card   :603571******5678", "CAMP", "Balance $25.50", "", "MEAL",
                                        "Host Unreachable", ""}));
    EXPECT_TRUE(dialog.BitBtn1->isVisibleTo(&dialog));
    EXPECT_EQ(dialog.StatusText(), "");
    EXPECT_NE(log_text().find("ITC Balance Check"), std::string::npos);
    EXPECT_NE(log_text().find("Error Code   : 7"), std::string::npos);
    EXPECT_TRUE(dialog.ItcResult.approved());
}

TEST_F(ItcCardTest, BalanceCheckWithoutACardAsksNothing) {
    fx.set_option("vivevuvazi", "tender2", "5,Campus");
    reg::TForm3 dialog(context);
    dialog.ItcBalanceCheck();
    EXPECT_TRUE(fake->requests.empty());
    EXPECT_EQ(dialog.ResultLines(), (std::vector<std::string>{"Invalid Card #"}));
}

TEST_F(ItcCardTest, BalanceRequestFillsTheRecordFromTheCleanedAnswer) {
    // The bell at the start and the line end are blanked and trimmed. Byte 127 becomes a blank
    // next to the blank already there, which gives the two blanks after Solde. 1999 cents are
    // 19.99.
    fake->script = {itc_answer(1, 0, 1999, "", "\x07  Solde\x7f 19.99 \u00e0 d\u00e9penser\r\n")};
    reg::TForm3 dialog(context);
    EXPECT_TRUE(dialog.ItcBalanceRequest("1234", "", result, 3));
    EXPECT_TRUE(result.approved());
    EXPECT_DOUBLE_EQ(result.availableBalance(), 19.99);
    EXPECT_EQ(result.screenMessage(), "Solde  19.99 \u00e0 d\u00e9penser");
    // No error message: the display message is the screen message, its accents kept.
    EXPECT_EQ(result.displayMessage(), "Solde  19.99 \u00e0 d\u00e9penser");
    EXPECT_EQ(result.receiptMessage(), "THANK YOU");
    EXPECT_EQ(result.errorCode(), 0);
}

TEST_F(ItcCardTest, DialogIsTallerForTheItcHost) {
    // The height is settled when the form is built: this form keeps its height after the host is
    // switched to 1.
    reg::TForm3 itc(context);
    host(1);
    reg::TForm3 other(context);
    EXPECT_EQ(itc.height(), other.height() + 100);
}

// ---- Redemption and increment ----

TEST_F(ItcCardTest, RedemptionSendsCentsMediaCodeAndTransactionNumber) {
    fx.set_option("vivevuvazi", "tender3", "7,Campus");
    context.Sale.tenderPayType = 3;
    fake->script = {itc_answer(1, 0, 971)};
    reg::TForm3 dialog(context);
    EXPECT_TRUE(dialog.ItcRedeem("6035710012345678", "INV", 0.29, result));
    ASSERT_EQ(fake->requests.size(), 1u);
    // 0.29 * 100 is a little below 29 in floating point, so cutting off the fraction would send 28
    // cents.
    EXPECT_EQ(fake->requests[0].Amount, 29);
    EXPECT_EQ(fake->requests[0].MediaCode, 7);
    EXPECT_EQ(fake->requests[0].TransactionNumber, 123);
    EXPECT_DOUBLE_EQ(fake->requests[0].DateTime, context.clock().now());
    EXPECT_TRUE(result.approved());
    EXPECT_DOUBLE_EQ(result.redemptionAmount(), 0.29);
    EXPECT_DOUBLE_EQ(result.availableBalance(), 9.71);
    EXPECT_NE(log_text().find("ITC redeem mc: 7 card: 603571******5678 amt: 0.29"), std::string::npos);
    EXPECT_NE(log_text().find("trans num: 123"), std::string::npos);
    EXPECT_TRUE(offline_rows().empty());
}

TEST_F(ItcCardTest, IncrementSendsTheNegatedAmountAndIsNeverApprovedOffline) {
    fx.set_option("vivevuvazi", "tender3", "7,Campus");
    context.Sale.tenderPayType = 3;
    // ABC123 is on the list, so the refusal of the second increment cannot come from an unlisted
    // card; a redemption answered with an error code would be approved for it.
    valid_cards("ABC123\r\n");
    fake->script = {itc_answer(1, 0, 3000), itc_answer(0, 9, 0, "Offline")};
    reg::TForm3 dialog(context);
    EXPECT_TRUE(dialog.ItcIncrement("ABC123", "", 10.00, result));
    // 10.00 and -5.00 both go out below zero, as -1000 and -500, so the sign of the argument does
    // not matter.
    EXPECT_EQ(fake->requests[0].Amount, -1000);
    EXPECT_DOUBLE_EQ(result.incrementAmount(), -10.0);
    EXPECT_DOUBLE_EQ(result.availableBalance(), 30.0);
    EXPECT_NE(log_text().find("ITC increment mc: 7 card: ***123 amt: -10"), std::string::npos);

    EXPECT_FALSE(dialog.ItcIncrement("ABC123", "", -5.00, result));
    EXPECT_EQ(fake->requests[1].Amount, -500);
    EXPECT_FALSE(result.approved());
    EXPECT_EQ(result.displayMessage(), "Offline");
    EXPECT_TRUE(offline_rows().empty());
}

// approved and queued are separate, since a card approved online returns true but leaves no row in
// the queue.
struct ItcOfflineCase {
    const char* name;
    std::int16_t success;
    std::int32_t error_code;
    const char* card;
    bool approved;
    bool queued;
};

void PrintTo(const ItcOfflineCase& c, std::ostream* out) {
    *out << c.name;
}

class ItcOfflineTest : public ItcCardTest, public ::testing::WithParamInterface<ItcOfflineCase> {};

TEST_P(ItcOfflineTest, UnreachableHostApprovesAndQueuesOnlyListedCards) {
    const ItcOfflineCase& c = GetParam();
    fx.set_option("vivevuvazi", "tender4", "12,Campus");
    context.Sale.tenderPayType = 4;
    // The list has abc123 and the case sends ABC123, so letter case must not matter; the queue row
    // keeps the card as it was sent.
    valid_cards("abc123\r\n4000111122223333\n");
    // 9/24 + 5/1440 of a day is 09:05. The queue stores date and time apart: June 15 as a date and
    // the text 0905.
    fx.clock.set(platform::encode_date(2026, 6, 15) + 9.0 / 24 + 5.0 / (24 * 60));
    fake->script = {itc_answer(c.success, c.error_code, 0, "Host down")};

    reg::TForm3 dialog(context);
    EXPECT_EQ(dialog.ItcRedeem(c.card, "", 12.5, result), c.approved);
    EXPECT_EQ(result.approved(), c.approved);
    const std::vector<itc_OfflineRow> rows = offline_rows();
    ASSERT_EQ(rows.size(), c.queued ? 1u : 0u);
    if (c.queued) {
        EXPECT_EQ(rows[0].posnum, "123");
        EXPECT_EQ(rows[0].card, c.card);
        EXPECT_EQ(rows[0].media, 12);
        EXPECT_EQ(rows[0].tender, 4);
        EXPECT_DOUBLE_EQ(rows[0].amount, 12.5);
        EXPECT_DOUBLE_EQ(rows[0].date, platform::encode_date(2026, 6, 15));
        EXPECT_EQ(rows[0].time, "0905");
    }
}

// Offline approval needs both an error code and a listed card. A decline with error code 0 stands
// although ABC123 is listed, because no connection error was reported. An empty card is refused as
// well.
INSTANTIATE_TEST_SUITE_P(
    Cases, ItcOfflineTest,
    ::testing::Values(ItcOfflineCase{"ErrorCodeAndListedCard", 0, 5, "ABC123", true, true},
                      ItcOfflineCase{"ErrorCodeUnlistedCard", 0, 5, "999999", false, false},
                      ItcOfflineCase{"DeclinedWithoutErrorCode", 0, 0, "ABC123", false, false},
                      ItcOfflineCase{"ErrorCodeEmptyCard", 0, 5, "", false, false},
                      ItcOfflineCase{"ApprovedOnline", 1, 0, "4000111122223333", true, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ItcCardTest, OfflineRedemptionsAppendToTheQueue) {
    fx.set_option("vivevuvazi", "tender4", "12,Campus");
    context.Sale.tenderPayType = 4;
    valid_cards("ABC123\n");
    // Two failed connections in a row on one dialog: the second row must go into the table that
    // the first one left, behind it, with neither lost.
    fake->script = {itc_answer(0, 5), itc_answer(0, 5)};
    reg::TForm3 dialog(context);
    EXPECT_TRUE(dialog.ItcRedeem("ABC123", "", 1.0, result));
    EXPECT_TRUE(dialog.ItcRedeem("ABC123", "", 2.0, result));
    const std::vector<itc_OfflineRow> rows = offline_rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_DOUBLE_EQ(rows[1].amount, 2.0);
}

// A raised error differs from an answer with an error code: ABC123 is on the list, yet the
// redemption is refused, nothing is queued, and the error's text becomes the display message and
// part of a log line.
TEST_F(ItcCardTest, ControlThatRaisesApprovesNothingAndQueuesNothing) {
    fx.set_option("vivevuvazi", "tender4", "12,Campus");
    context.Sale.tenderPayType = 4;
    valid_cards("ABC123\n");
    // The first answer carries an error code; a control that then raises must not have it
    // read again as the second request's answer.
    fake->script = {itc_answer(1, 0, 500), std::string("Server object not available")};
    reg::TForm3 dialog(context);
    EXPECT_TRUE(dialog.ItcRedeem("ABC123", "", 1.0, result));
    EXPECT_FALSE(dialog.ItcRedeem("ABC123", "", 2.0, result));
    EXPECT_FALSE(result.approved());
    EXPECT_EQ(result.displayMessage(), "Server object not available");
    EXPECT_TRUE(offline_rows().empty());
    EXPECT_NE(log_text().find("Except ITC Redemption: Server object not available"), std::string::npos);

    fake->script = {std::string("Server object not available")};
    // A balance request that raises still returns true and gives Host Unreachable instead of the
    // error's own text.
    EXPECT_TRUE(dialog.ItcBalanceRequest("ABC123", "", result, 12));
    EXPECT_EQ(result.displayMessage(), "Host Unreachable");
}

TEST_F(ItcCardTest, WithoutTheControlNothingIsApproved) {
    // With no module at all the dialog itself reports that the control is not installed, and the
    // listed card is not approved offline.
    context.GiftHost.ItcModule.reset();
    valid_cards("ABC123\n");
    reg::TForm3 dialog(context);
    EXPECT_FALSE(dialog.ItcRedeem("ABC123", "", 1.0, result));
    EXPECT_EQ(result.displayMessage(), reg::kItcNotInstalled);
    EXPECT_FALSE(dialog.ItcIncrement("ABC123", "", 1.0, result));
    EXPECT_TRUE(offline_rows().empty());
    // The shipped connection fails its requests the same way.
    context.GiftHost.ItcModule = std::make_shared<reg::TDataModuleItc>();
    // Here the module exists but was built without a control, so the failure comes from the
    // request and is logged as a raised error.
    EXPECT_FALSE(dialog.ItcRedeem("ABC123", "", 1.0, result));
    EXPECT_NE(log_text().find(std::string("Except ITC Redemption: ") + reg::kItcNotInstalled), std::string::npos);
}

TEST_F(ItcCardTest, AmountNotInWholeCentsFailsBeforeAnythingIsSent) {
    // 12.345 is 1234.5 cents. The error leaves the dialog instead of being turned into a refusal,
    // and no request has been recorded, so the amount is checked before sending.
    reg::TForm3 dialog(context);
    EXPECT_THROW(dialog.ItcRedeem("ABC123", "", 12.345, result), platform::Error);
    EXPECT_THROW(dialog.ItcIncrement("ABC123", "", 12.345, result), platform::Error);
    EXPECT_TRUE(fake->requests.empty());
}

// ---- Helpers ----

TEST(ItcHelpers, CleanItcMessageBlanksOnlyControlBytesAnd127) {
    // Every byte value between two letters: control bytes and 127 become a blank, the rest stay.
    for (int value = 0; value <= 255; ++value) {
        // Adding to a std::string keeps byte 0 in the text, where a C string would end.
        const std::string text = std::string("A") + static_cast<char>(value) + "B";
        const bool blanked = value < 32 || value == 127;
        EXPECT_EQ(reg::CleanItcMessage(text), blanked ? std::string("A B") : text) << "byte " << value;
    }
    // Blanks at either end go; accented text stays whole.
    struct Case {
        const char* text;
        const char* clean;
    };
    // The octal escapes are single bytes. \310 stands alone and stays, though it is no complete
    // UTF-8 character. \302\240 is the UTF-8 no-break space, which is neither blanked nor trimmed
    // at the ends.
    const Case cases[] = {
        {"\7A\177B\310", "A B\310"},
        {"  \t\r\n ", ""},
        {"Approved", "Approved"},
        {"\r\nCarte refus\303\251e\177", "Carte refus\303\251e"},
        {"Solde: 12,50 \342\202\254\n", "Solde: 12,50 \342\202\254"},
        {"\302\240Caf\303\251\302\240", "\302\240Caf\303\251\302\240"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(reg::CleanItcMessage(c.text), c.clean) << c.text;
}

TEST(ItcHelpers, CentsAreWholeOrTheConversionFails) {
    EXPECT_EQ(reg::ItcCents(12.34), 1234);
    EXPECT_EQ(reg::ItcCents(0.29), 29);
    EXPECT_EQ(reg::ItcCents(-10.0), -1000);
    EXPECT_EQ(reg::ItcCents(0.0), 0);
    try {
        reg::ItcCents(12.345);
        FAIL() << "12.345 converted";
    } catch (const platform::Error& e) {
        EXPECT_NE(std::string(e.what()).find("12.345"), std::string::npos);
    }
    // 30000000.00 is 3000000000 cents, while a signed 32-bit number ends at 2147483647.
    EXPECT_THROW(reg::ItcCents(30000000.0), platform::Error); // beyond 32 bits of cents
}

TEST(ItcHelpers, ValidCardListMatchesWholeLinesIgnoringCase) {
    testsupport::TempDir dir;
    const std::string path = dir.file("ItcValidNumbers.txt");
    // Covers CR LF, an empty line in the middle and a last line without an end.
    platform::fs::write_file(path, "ABC123\r\n\r\n4000111122223333");
    reg::TListItcValidCardNumbers list;
    list.Load(path);
    EXPECT_TRUE(list.IsValid("abc123"));
    EXPECT_TRUE(list.IsValid("4000111122223333"));
    EXPECT_FALSE(list.IsValid("ABC12"));
    EXPECT_FALSE(list.IsValid("")); // never matches, not even the empty line
    // Loading replaces the list, so a missing file leaves it empty and raises nothing.
    list.Load(dir.file("missing.txt"));
    EXPECT_FALSE(list.IsValid("ABC123"));
}

TEST(ItcHelpers, ResultRecordKeepsAClosingZeroInEachText) {
    reg::ItcResultRecord record;
    record.setDisplayMessage(std::string(120, 'D'));
    record.setScreenMessage(std::string(300, 'S'));
    EXPECT_EQ(record.displayMessage(), std::string(96, 'D'));
    EXPECT_EQ(record.screenMessage(), std::string(254, 'S'));
    // The display text begins at byte 25 of the record and holds 96 characters, so byte 121 is its
    // closing zero. 120 letters are cut to 96, and 300 screen letters to 254.
    EXPECT_EQ(record.bytes()[25 + 96], 0);
    EXPECT_EQ(reg::itc_result_layout().check_contiguous(), "");
}

} // namespace
