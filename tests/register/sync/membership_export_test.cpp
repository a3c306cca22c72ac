// The membership step at the end of a sale: the customer account update posts the sale's
// changes of the customer and then applies the store's customer-information file (custinfo.ini,
// custinfo.EXP once the membership has expired) to the same record through the
// synchronisation dialog's customer appliers, as the program makes them. The customer table
// and the record layer work on the one CUSTOMER.dbf of the store's data directory.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "feed_records_fixture.h"
#include "other_register.h"
#include "platform/fs/files.h"
#include "platform/text/strings.h"
#include "platform/time/datetime.h"
#include "register/core/file_bindings.h"
#include "register/core/main_form_tables.h"
#include "register/customers/customer_host.h"
#include "register/sale/account_update.h"
#include "register/sync/part_sync_dialog.h"
#include "shared/sale/transaction_buffer.h"
#include "shared/settings/storetag_layout.h"
#include "shared/settings/systag_layout.h"

namespace {

using feedfx::Table;
using platform::TDateTime;
using shared::StoreTagField;

// The fixture's day.
const TDateTime kMembershipToday = platform::encode_date(2026, 6, 15);

constexpr const char* kMembershipCurrentFile = "EMEMBER,WY\r\n9Y\r\n";
constexpr const char* kMembershipExpiredFile = "EMEMBERSHIP EXPIRED,WN\r\n9N\r\n";

// The customer as CUSTOMER.dbf holds it after the sale.
struct MembershipCustomer {
    std::string status;
    bool member = false;
    bool custinfo = false;
    TDateTime expiry = 0;
    TDateTime joined = 0;
    int welcome = 0;
    int renewal = 0;
    double balance = 0;
};

class MembershipExportTest : public feedfx::FeedRecordsTest {
protected:
    void SetUp() override {
        // A store on one shared data directory, as the demo store's terminals: the register's
        // own data directory is the store's, so its record files are those of the tables.
        fx.set_system_text(shared::SysTagField::data_directory, fx.own);
        // Sales charged to tender 2, the account.
        fx.set_store_number(StoreTagField::on_acct_type, 2);
        context.LoadSettingsRecords();
        context.Options.DiagnosticLog = true;
        context.DiagnosticSwitchRead = true;
        context.CustomersHost = std::make_shared<reg::CustomerHost>();
        context.Transaction = std::make_unique<shared::TransactionBuffer>(200);
        context.Sale.open = true;
        shared::SaleFields header = context.Transaction->header();
        header.set_text("custcode", "C1");
        header.set_integer("date", shared::sale_day_number(kMembershipToday));
        // 15.00 charged to the account.
        header.set_real("payamoun", 15.0, 1);
        context.Cashier = 2;
    }
    void TearDown() override {
        dialog.reset();
        main_form_tables(context).Customers.Close();
    }

    // C1 with a balance of 5.00 and the given membership state, loaded for the sale as the
    // register loads it; the synchronisation dialog made as the program makes it.
    void customer(TDateTime expiry, bool custinfo, bool with_dialog = true) {
        fx.make_table("CUSTOMER", fx.own);
        fx.add_row(fx.own, "customer.dbf", [&](Table& t) {
            t.FieldByName("CODE").SetAsString("C1");
            t.FieldByName("LASTNAME").SetAsString("JONES");
            t.FieldByName("BALANCE").SetAsFloat(5);
            t.FieldByName("TYPE").SetAsInteger(1);
            t.FieldByName("WELCOME").SetAsInteger(0);
            t.FieldByName("RENEWAL").SetAsInteger(0);
            t.FieldByName("CUSTINFO").SetAsBoolean(custinfo);
            if (expiry != 0) t.FieldByName("EXPIRY").SetAsDate(expiry);
        });
        open_files({"CUSTOMER"});
        reg::BindCustomerFields(context);
        context.CustomerBpOpen = true;
        context.Sale.customerLoaded = true;
        if (with_dialog) dialog = reg::MakePartSyncDialog(context);
    }
    void info_file(const char* name, const char* text) {
        platform::fs::write_file(fx.own + "/" + name, text);
    }

    MembershipCustomer stored() {
        main_form_tables(context).Customers.Close();
        Table t;
        t.SetDatabaseName(fx.own);
        t.SetTableName("customer.dbf");
        t.Open();
        EXPECT_EQ(t.RecordCount(), 1) << "no customer added or lost";
        MembershipCustomer c;
        c.status = platform::trim(t.FieldByName("STATUS").AsString());
        c.member = t.FieldByName("MEMBER").AsBoolean();
        c.custinfo = t.FieldByName("CUSTINFO").AsBoolean();
        c.expiry = t.FieldByName("EXPIRY").IsNull() ? 0 : t.FieldByName("EXPIRY").AsDate();
        c.joined = t.FieldByName("JOINJDATE").IsNull() ? 0 : t.FieldByName("JOINJDATE").AsDate();
        c.welcome = static_cast<int>(t.FieldByName("WELCOME").AsInteger());
        c.renewal = static_cast<int>(t.FieldByName("RENEWAL").AsInteger());
        c.balance = t.FieldByName("BALANCE").AsFloat();
        return c;
    }
    bool logged(const std::string& part) const {
        for (const std::string& line : fx.diagnostic_log_texts())
            if (line.find(part) != std::string::npos) return true;
        return false;
    }
    std::string log() const {
        std::string out;
        for (const std::string& line : fx.diagnostic_log_texts())
            out += line + "\n";
        return out;
    }

    std::shared_ptr<reg::PartSyncDialog> dialog;
};

TEST_F(MembershipExportTest, ASaleOfAYearAppliesTheStoresFileOverTheSalesOwnChanges) {
    customer(0, false);
    info_file("custinfo.ini", kMembershipCurrentFile);
    info_file("custinfo.EXP", kMembershipExpiredFile);
    context.Sale.totals.membershipYears = 1;

    EXPECT_EQ(reg::UpdateCustomerAccount(context), 0);

    const MembershipCustomer c = stored();
    // The sale's own changes: the charge and the year from today, the welcome due.
    EXPECT_DOUBLE_EQ(c.balance, 20.0) << log();
    EXPECT_DOUBLE_EQ(c.expiry, platform::encode_date(2027, 6, 15));
    EXPECT_EQ(c.welcome, 1);
    // The file's lines (the customer fields of line 1, the member mark of line 2), the join
    // date stamped today as it was unset, and the membership information marked current.
    EXPECT_EQ(c.status, "MEMBER") << log();
    EXPECT_TRUE(c.member);
    EXPECT_DOUBLE_EQ(c.joined, kMembershipToday);
    EXPECT_TRUE(c.custinfo);
    EXPECT_TRUE(logged("ExportCustomerInfo on"));
    EXPECT_FALSE(logged("not available"));
}

// A refund of membership years asks for the export off: the file applies only once the
// shortened membership has expired.
struct MembershipRefundCase {
    const char* name;
    TDateTime expiry_before;
    TDateTime expiry_after;
    bool expired;
};
void PrintTo(const MembershipRefundCase& c, std::ostream* out) {
    *out << c.name;
}

class MembershipRefundTest : public MembershipExportTest, public testing::WithParamInterface<MembershipRefundCase> {};

TEST_P(MembershipRefundTest, TheExpiredFileAppliesOnlyOnceTheMembershipHasRunOut) {
    const MembershipRefundCase& c = GetParam();
    customer(c.expiry_before, true);
    info_file("custinfo.ini", kMembershipCurrentFile);
    info_file("custinfo.EXP", kMembershipExpiredFile);
    context.Sale.totals.membershipYears = -1;

    EXPECT_EQ(reg::UpdateCustomerAccount(context), 0);

    const MembershipCustomer s = stored();
    EXPECT_DOUBLE_EQ(s.expiry, c.expiry_after);
    EXPECT_DOUBLE_EQ(s.balance, 20.0);
    EXPECT_TRUE(logged("ExportCustomerInfo off"));
    if (c.expired) {
        EXPECT_EQ(s.status, "MEMBERSHIP EXPIRED") << log();
        EXPECT_FALSE(s.member);
        EXPECT_FALSE(s.custinfo);
        EXPECT_EQ(s.welcome, 0);
        EXPECT_EQ(s.renewal, 0);
    } else {
        // Nothing of either file: the membership still runs.
        EXPECT_EQ(s.status, "") << log();
        EXPECT_FALSE(s.member);
        EXPECT_TRUE(s.custinfo);
        EXPECT_DOUBLE_EQ(s.joined, 0);
        EXPECT_EQ(s.welcome, 1) << "the refund's own mark stays";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, MembershipRefundTest,
                         testing::Values(MembershipRefundCase{"StillRunning", platform::encode_date(2027, 9, 1),
                                                    platform::encode_date(2026, 9, 1), false},
                                         MembershipRefundCase{"RunOut", platform::encode_date(2027, 3, 1),
                                                    platform::encode_date(2026, 3, 1), true}),
                         [](const testing::TestParamInfo<MembershipRefundCase>& info) { return info.param.name; });

TEST_F(MembershipExportTest, AMissingFileOrDialogIsLoggedAndLeavesTheSalesChangesWhole) {
    // No file: the dates still unset are stamped, and the file is named in the log.
    customer(0, false);
    context.Sale.totals.membershipYears = 1;
    EXPECT_EQ(reg::UpdateCustomerAccount(context), 0);
    MembershipCustomer c = stored();
    EXPECT_TRUE(logged("custinfo.ini not found")) << log();
    EXPECT_DOUBLE_EQ(c.joined, kMembershipToday);
    EXPECT_TRUE(c.custinfo);
    EXPECT_EQ(c.status, "");
    EXPECT_DOUBLE_EQ(c.balance, 20.0);
}

TEST_F(MembershipExportTest, WithoutTheDialogNothingIsAppliedAndTheLogSaysSo) {
    customer(0, false, false);
    info_file("custinfo.ini", kMembershipCurrentFile);
    context.Sale.totals.membershipYears = 1;
    EXPECT_EQ(reg::UpdateCustomerAccount(context), 0);
    const MembershipCustomer c = stored();
    EXPECT_TRUE(logged("not applied: no synchronisation dialog")) << log();
    EXPECT_EQ(c.status, "");
    EXPECT_FALSE(c.custinfo);
    EXPECT_DOUBLE_EQ(c.expiry, platform::encode_date(2027, 6, 15));
    EXPECT_DOUBLE_EQ(c.balance, 20.0);
}

// Another register holds C1's record all through the sale's end: the sale's change is kept
// for later, the file's lines cannot be applied, each failure is logged, and the record on
// file is the other register's, whole.
TEST_F(MembershipExportTest, ARecordHeldByAnotherRegisterIsLoggedAndLeftWhole) {
    customer(0, false);
    info_file("custinfo.ini", kMembershipCurrentFile);
    context.Sale.totals.membershipYears = 1;
    testsupport::OtherRegister other(fx.settings, "CUSTOMER", "CODE",
                                     [](reg::RecordView& v) { v.set_text("CODE", "C1"); });
    other.lock();
    EXPECT_EQ(reg::UpdateCustomerAccount(context), 0);
    EXPECT_TRUE(logged("ExportCustomerInfo on")) << log();
    EXPECT_TRUE(logged("customer information line 1 of ")) << log();
    EXPECT_TRUE(logged("customer information line 2 of ")) << log();
    {
        const MembershipCustomer c = stored();
        EXPECT_DOUBLE_EQ(c.balance, 5.0);
        EXPECT_EQ(c.status, "");
        EXPECT_FALSE(c.member);
        EXPECT_FALSE(c.custinfo);
        EXPECT_DOUBLE_EQ(c.joined, 0);
    }
    other.write([](reg::RecordView& v) { v.set_number("BALANCE", 7); });
    const MembershipCustomer c = stored();
    EXPECT_DOUBLE_EQ(c.balance, 7.0);
    EXPECT_EQ(c.status, "");
}

} // namespace
