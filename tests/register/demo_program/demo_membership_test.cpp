// The real register program on a fresh demo store: a cashier rings a loaf, puts the account
// customer on the sale, rings the membership item and tenders cash by keys alone. The sale's end gives the
// customer a year of membership in CUSTOMER.DBF and applies the store's custinfo.ini, which the
// demo store's builder wrote, to the same record: the file's status and member mark, the join
// date, the membership information marked current, and the sale's own changes kept.
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <optional>
#include <string>

#include "demo_program_fixture.h"
#include "demo_store.h"
#include "platform/data/table.h"
#include "platform/text/strings.h"
#include "platform/time/clock.h"
#include "platform/time/datetime.h"
#include "shared/sale/transaction_buffer.h"

namespace {

using namespace demo_program;

// The account customer's membership fields as CUSTOMER.DBF holds them.
struct MembershipFields {
    std::string status;
    bool member = false;
    bool custinfo = false;
    platform::TDateTime expiry = 0;
    platform::TDateTime joined = 0;
    int welcome = 0;
};

std::optional<MembershipFields> account_customer(const std::string& data) {
    platform::SystemClock clock;
    platform::data::Table t(&clock);
    t.SetDatabaseName(data);
    t.SetTableName("CUSTOMER.DBF");
    t.Open();
    if (!t.Locate("CODE", {std::string(demostore::kAccountCustomerCode)})) return std::nullopt;
    const auto date = [&](const char* name) {
        return t.FieldByName(name).IsNull() ? 0.0 : t.FieldByName(name).AsDate();
    };
    MembershipFields f;
    f.status = platform::trim(t.FieldByName("STATUS").AsString());
    f.member = t.FieldByName("MEMBER").AsBoolean();
    f.custinfo = t.FieldByName("CUSTINFO").AsBoolean();
    f.expiry = date("EXPIRY");
    f.joined = date("JOINJDATE");
    f.welcome = static_cast<int>(t.FieldByName("WELCOME").AsInteger());
    return f;
}

TEST_F(DemoProgramTest, AMembershipSoldToTheAccountCustomerAppliesTheStoresFile) {
    if (const std::optional<std::string> reason = start_display()) GTEST_SKIP() << *reason;

    start_signed_in();
    if (HasFatalFailure()) return;
    const std::optional<MembershipFields> before = account_customer(store + "/data");
    ASSERT_TRUE(before);
    ASSERT_EQ(before->status, "");
    ASSERT_FALSE(before->custinfo);

    // A loaf, the customer (a membership line asks for one), then the membership item.
    type("1001");
    key("Return");
    ASSERT_TRUE(demo_program_wait([&] { return open_sale_has("1001"); }, 20000))
        << "1001 did not ring" << demo_program_log_tail(term);
    key("shift+F4");
    type(demostore::kAccountCustomerCode);
    key("Return");
    ASSERT_TRUE(demo_program_wait(
        [&] {
            const auto sale = demo_program_last_sale(term + "/CURRENT.DAT");
            return sale && platform::trim(sale->header().text("custcode")) == demostore::kAccountCustomerCode;
        },
        20000))
        << "the customer was not put on the sale" << demo_program_log_tail(term);
    type(demostore::kMembershipItemCode);
    key("Return");
    ASSERT_TRUE(demo_program_wait([&] { return open_sale_has(demostore::kMembershipItemCode); }, 20000))
        << "the membership item did not ring" << demo_program_log_tail(term);

    key("F4");
    key("F5");
    std::optional<DemoProgramSale> sale;
    ASSERT_TRUE(demo_program_wait(
        [&] {
            sale = demo_program_last_sale(term + "/SALES.DAT");
            return sale.has_value();
        },
        20000))
        << "no sale record in SALES.DAT" << demo_program_log_tail(term);
    EXPECT_TRUE(sale->has_code(demostore::kMembershipItemCode));
    EXPECT_EQ(platform::trim(sale->header().text("custcode")), demostore::kAccountCustomerCode);

    // The sale's end reached the customer-information step and found the file.
    ASSERT_TRUE(demo_program_wait(
        [&] { return demo_program_log_text(term).find("ExportCustomerInfo on") != std::string::npos; }, 20000))
        << demo_program_log_tail(term);
    const std::string log = demo_program_log_text(term);
    EXPECT_EQ(log.find("custinfo.ini not found"), std::string::npos);
    EXPECT_EQ(log.find("customer information line"), std::string::npos) << log;
    EXPECT_EQ(log.find("no synchronisation dialog"), std::string::npos);

    // Today as the register's clock reads it (the machine's local day).
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    ::localtime_r(&now, &local);
    const int year = local.tm_year + 1900, month = local.tm_mon + 1, day = local.tm_mday;
    const platform::TDateTime today = platform::encode_date(year, month, day);
    platform::TDateTime next_year = 0;
    if (!platform::try_encode_date(year + 1, month, day, next_year))
        next_year = platform::encode_date(year + 1, month, 28);

    const std::optional<MembershipFields> after = account_customer(store + "/data");
    ASSERT_TRUE(after);
    EXPECT_EQ(after->status, demostore::kMembershipStatus);
    EXPECT_TRUE(after->member);
    EXPECT_TRUE(after->custinfo);
    EXPECT_DOUBLE_EQ(after->joined, today);
    EXPECT_DOUBLE_EQ(after->expiry, next_year);
    EXPECT_EQ(after->welcome, 1);
    EXPECT_EQ(unexpected_unavailable(), "");
}

} // namespace
