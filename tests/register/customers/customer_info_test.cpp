// Tests of the membership customer-information file: when it applies (force, expiry), which
// file, the generated join-date and expiry fields, the record-file flags, how lines are split
// and completed, and which applier gets them.
#include "register/customers/customer_info.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "customers_fixture.h"
#include "platform/binary/record_image.h"

namespace {

using Fields = std::vector<std::string>;
using shared::StoreTagField;

// The fixture's clock stands on 15 June 2026, so a generated date field carries 20260615 behind
// its prefix: "1" for the join date, "e" for the expiry.
class info_Test : public custfx::CustomersTest {
protected:
    // Customer 120 in the table and in the record file, loaded, the record file on it with
    // the given dates and flags.
    void customer(std::int32_t expiry, std::int32_t joined, std::uint8_t custinfo = 1) {
        // The table and the record file both get code 120, and the sale's header names it too. The
        // calls below need the record file open, because opening it also allocates the buffer and
        // binds the field slots.
        make_customers();
        add_customer([&](custfx::Table& t) { t.FieldByName("code").SetAsString("120"); });
        open_record_file({"120"});
        set_code("120");
        reg::RecordHandle& file = context.Handles.customer;
        // The seek takes its key from the record buffer, so CODE must be filled in first. It
        // relies on the CODE tag that open_record_file selected.
        record().set_text("CODE", "120");
        ASSERT_EQ(fx.layer.bp_seek(file.handle, file.buffer), 1);
        const reg::CustomerFieldSlots& bound = context.Fields.Customer;
        // The bound slots point into the same buffer that is written back below. Filling them
        // before the seek would lose the values when the record is read. A day number of 0 stands
        // for a date not set.
        platform::put_u32le(bound.EXPIRY, static_cast<std::uint32_t>(expiry));
        platform::put_u32le(bound.JOINJDATE, static_cast<std::uint32_t>(joined));
        *bound.CUSTINFO = custinfo;
        *bound.WELCOME = 1;
        *bound.RENEWAL = 1;
        ASSERT_EQ(fx.layer.bp_write(file.handle, file.buffer), 1);
        context.Sale.customerLoaded = true;
    }
    // The bytes are stored unchanged, so line ends and the 0xBA separator reach the parser as
    // typed. Without a directory the file goes to the register's own one.
    void file(const std::string& name, const std::string& bytes, const std::string& directory = {}) {
        fx.write_file(directory.empty() ? fx.own : directory, name,
                      std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    }
    // The customer's stored record read again.
    void reread() {
        reg::RecordHandle& f = context.Handles.customer;
        // Clearing the buffer first makes sure that later expectations see what was stored in the
        // file, not values left in memory by the call under test.
        fx.layer.bp_clear_record(f.handle, f.buffer);
        record().set_text("CODE", "120");
        ASSERT_EQ(fx.layer.bp_seek(f.handle, f.buffer), 1);
    }
    bool totals_shown() const {
        return std::find(host->calls.begin(), host->calls.end(), "ShowTotals") != host->calls.end();
    }
};

// Both files are present, so their absence cannot explain the result. With ten days left, not even
// the display calls are made.
TEST_F(info_Test, AFutureExpiryWithoutForceDoesNothing) {
    customer(today() + 10, today() - 100);
    file("custinfo.ini", "A1\r\n");
    file("custinfo.EXP", "X9\r\n");
    reg::ApplyCustomerInfo(context, false);
    EXPECT_TRUE(host->customerRecords.empty());
    EXPECT_TRUE(host->calls.empty());
}

TEST_F(info_Test, AnExpiryOfTodayAppliesTheExpiredFileAndClearsTheFlags) {
    // The join date lies 100 days back, so no join-date field is generated and the record holds
    // just the file's own fields.
    customer(today(), today() - 100);
    file("custinfo.ini", "A1\r\n");
    file("custinfo.EXP", "X9,Y8\r\n");
    reg::ApplyCustomerInfo(context, false);
    EXPECT_EQ(host->customerRecords, (std::vector<Fields>{{"183", "41", "120", "X9", "Y8"}}));
    // The customer-record applier accepted the record by returning 1, so it is not offered to the
    // points applier.
    EXPECT_TRUE(host->pointsRecords.empty());
    reread();
    const reg::CustomerFieldSlots& bound = context.Fields.Customer;
    EXPECT_EQ(*bound.CUSTINFO, 0);
    EXPECT_EQ(*bound.WELCOME, 0);
    EXPECT_EQ(*bound.RENEWAL, 0);
    // The order matters: the record is applied between Begin and End, and the price and total
    // displays are refreshed only after that.
    EXPECT_EQ(host->calls, (std::vector<std::string>{"Begin", "End", "ShowPriceType", "ShiftScanPriceLevel",
                                                     "ShowTotals"}));
    // The dialog's record pointer is put back.
    EXPECT_EQ(host->syncRecord, nullptr);
}

TEST_F(info_Test, ForceWithoutFileStampsTheJoinDateAsAPointsRecord) {
    customer(today() + 10, 0);
    reg::ApplyCustomerInfo(context, true);
    // The field is "1" followed by 20260615. No expiry field joins it, since the expiry is ten
    // days ahead.
    const Fields expected{"183", "99", "120", "120260615"};
    // The customer-record applier refuses it, the points applier takes it.
    EXPECT_EQ(host->customerRecords, (std::vector<Fields>{expected}));
    EXPECT_EQ(host->pointsRecords, (std::vector<Fields>{expected}));
    // A current membership keeps CUSTINFO 1 and the letter flags.
    reread();
    EXPECT_EQ(*context.Fields.Customer.CUSTINFO, 1);
    EXPECT_EQ(*context.Fields.Customer.WELCOME, 1);
}

TEST_F(info_Test, AnUnsetJoinDateAndExpiryAreAddedBehindLineTwo) {
    customer(0, 0, 0);
    file("custinfo.ini", "NOT THIS\r\n");
    file("custinfo.EXP", "A1\r\n5X,6Y\r\n");
    // An expiry of 0 counts as passed: the expired file is applied.
    reg::ApplyCustomerInfo(context, false);
    // The file's second line goes out under 99 with the generated fields at its end, join date
    // before expiry. Its first line keeps 41.
    EXPECT_EQ(host->pointsRecords,
              (std::vector<Fields>{{"183", "99", "120", "5X", "6Y", "120260615", "e20260615"}}));
    EXPECT_EQ(host->customerRecords.front(), (Fields{"183", "41", "120", "A1"}));
}

TEST_F(info_Test, LinesAreSplitAtCommasOrAtTheFeedSeparatorOnly) {
    customer(today() + 10, today() - 100);
    // The literal is broken after each \xBA because a hex escape takes in every hex digit that
    // follows, and both B and C are hex digits. Having the separator in a line switches off comma
    // splitting there, so "B,2" stays one field.
    file("custinfo.ini", "A1,B2\r\n\r\n2\xBA"
                         "B,2\xBA"
                         "C3\r\n");
    reg::ApplyCustomerInfo(context, true);
    EXPECT_EQ(host->customerRecords, (std::vector<Fields>{{"183", "41", "120", "A1", "B2"},
                                                          {"183", "41", "120", "2", "B,2", "C3"}}));
    EXPECT_TRUE(host->pointsRecords.empty());
}

// Each guard is tried alone and with force on, so neither can hide a failure of the other. The
// missing join date would otherwise produce a record too.
TEST_F(info_Test, NothingWithoutALoadedCustomerOrOpenFiles) {
    customer(today(), 0);
    file("custinfo.EXP", "X9\r\n");
    context.Sale.customerLoaded = false;
    reg::ApplyCustomerInfo(context, true);
    context.Sale.customerLoaded = true;
    context.CustomerBpOpen = false;
    reg::ApplyCustomerInfo(context, true);
    EXPECT_TRUE(host->customerRecords.empty());
    EXPECT_TRUE(host->calls.empty());
}

TEST_F(info_Test, WithoutTheSynchronisationDialogOnlyTheReloadRuns) {
    customer(today(), today() - 100);
    file("custinfo.EXP", "X9\r\n");
    host->syncDialog = false;
    reg::ApplyCustomerInfo(context, false);
    EXPECT_TRUE(host->customerRecords.empty());
    EXPECT_TRUE(totals_shown());
    reread();
    EXPECT_EQ(*context.Fields.Customer.CUSTINFO, 1);
}

TEST_F(info_Test, OnlineModesReadTheSharedDirectoryAndLeaveTheOwnOneSelected) {
    fx.set_store_number(StoreTagField::support_network_offline, 1);
    context.LoadSettingsRecords();
    customer(today() + 10, today() - 100);
    file("custinfo.ini", "OWN\r\n");
    file("custinfo.ini", "SHARED\r\n", fx.sharedData);
    // The mode starts as false, so the true value expected at the end must have been set by the
    // call.
    fx.data.set_data_dir_mode(false, false);
    reg::ApplyCustomerInfo(context, true);
    EXPECT_EQ(host->customerRecords, (std::vector<Fields>{{"183", "41", "120", "SHARED"}}));
    EXPECT_TRUE(fx.data.alternate_dirs());
}

} // namespace
