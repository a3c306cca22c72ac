// Tests of the sale's age verification record: the line appended to AgeCheck.dat of the
// register's table directory, only for a complete answer, and the log line of a directory
// that cannot be written.
#include "register/core/age_check.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/fs/files.h"
#include "platform/time/datetime.h"
#include "register/core/register_context.h"
#include "register_fixture.h"
#include "shared/sale/transaction_buffer.h"
#include "shared/settings/storetag_layout.h"
#include "shared/settings/termtag_layout.h"

namespace {

class AgeCheckRecordTest : public testsupport::RegisterContextTest {
protected:
    void SetUp() override {
        fx.set_store_number(shared::StoreTagField::store_num, 7);
        fx.set_store_number(shared::StoreTagField::age_of_majority, 19);
        fx.set_store_number(shared::StoreTagField::age_of_check, 25);
        context.LoadSettingsRecords();
        fx.clock.set(platform::encode_date(2024, 1, 5) + platform::encode_time(13, 45, 30));
        context.Transaction = std::make_unique<shared::TransactionBuffer>(500);
        auto header = context.Transaction->header();
        header.set_text("posnum", "1042");
        header.set_integer("terminal", 2);
    }
    std::string file() const { return fx.own + "/AgeCheck.dat"; }
    std::string written() const {
        return platform::fs::file_exists(file()) ? platform::fs::read_file(file()) : std::string("<none>");
    }
};

TEST_F(AgeCheckRecordTest, OverAndFemaleAppendOneLinePerPaidSale) {
    context.Sale.ageCheck.AgeCode = 3;
    context.Sale.ageCheck.GenderCode = 2;
    reg::WriteAgeCheckRecordIfComplete(context);
    EXPECT_EQ(written(), "266,1042,20240105,1345,7,2,3,2\r\n");

    context.Sale.ageCheck.AgeCode = 1;
    context.Sale.ageCheck.GenderCode = 1;
    reg::WriteAgeCheckRecordIfComplete(context);
    EXPECT_EQ(written(), "266,1042,20240105,1345,7,2,3,2\r\n266,1042,20240105,1345,7,2,1,1\r\n");
}

TEST_F(AgeCheckRecordTest, AnIncompleteOrResetAnswerWritesNothing) {
    context.Sale.ageCheck.AgeCode = 3;
    reg::WriteAgeCheckRecordIfComplete(context);
    EXPECT_EQ(written(), "<none>");

    context.Sale.ageCheck.GenderCode = 2;
    ASSERT_TRUE(context.Sale.ageCheck.IsComplete());
    context.Sale.ageCheck.Reset();
    EXPECT_EQ(context.Sale.ageCheck.AgeCode, 0);
    EXPECT_EQ(context.Sale.ageCheck.GenderCode, 0);
    reg::WriteAgeCheckRecordIfComplete(context);
    EXPECT_EQ(written(), "<none>");
}

TEST_F(AgeCheckRecordTest, AValueWithABlankOrCommaIsQuoted) {
    context.Transaction->header().set_text("posnum", "9 1,\"");
    context.Sale.ageCheck.AgeCode = 2;
    context.Sale.ageCheck.GenderCode = 1;
    EXPECT_EQ(reg::AgeCheckRecordLine(context), "266,\"9 1,\"\"\",20240105,1345,7,2,2,1");
}

TEST_F(AgeCheckRecordTest, AnUnwritableDirectoryIsLoggedAndTheSaleGoesOn) {
    context.Options.DiagnosticLog = true;
    fx.clock.set(testsupport::register_fixture_start());
    platform::fs::make_directory(file()); // a folder where the file should be
    context.Sale.ageCheck.AgeCode = 3;
    context.Sale.ageCheck.GenderCode = 2;
    EXPECT_NO_THROW(reg::WriteAgeCheckRecordIfComplete(context));
    bool logged = false;
    for (const std::string& line : fx.diagnostic_log_texts())
        logged = logged || line.rfind("Age Info except: ", 0) == 0;
    context.CloseDiagnosticLog();
    EXPECT_TRUE(logged);
}

TEST_F(AgeCheckRecordTest, TheCheckIsOnOnlyWithBothAgesAndUser99FollowsItsSwitch) {
    EXPECT_TRUE(reg::IsAgeCheckOn(context));
    EXPECT_FALSE(reg::AllowUser99(context));
    fx.set_store_number(shared::StoreTagField::age_of_check, 0);
    fx.set_store_number(shared::StoreTagField::allow_user_99, 1);
    context.LoadSettingsRecords();
    EXPECT_FALSE(reg::IsAgeCheckOn(context));
    EXPECT_TRUE(reg::AllowUser99(context));
}

} // namespace
