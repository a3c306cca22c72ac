// The store-settings records (exchange rates and taxes, saved to storetag.dat), the on-hand
// record on the item file, and the serial records 184/1 and "TS" on the serial master.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <ostream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "child_process.h"
#include "feed_records_fixture.h"
#include "other_register.h"
#include "platform/binary/record_image.h"
#include "platform/time/datetime.h"
#include "shared/settings/storetag_layout.h"

namespace {

using feedfx::Table;
using shared::StoreTagField;

// ---- Store settings ----

class FeedStoreSettingsTest : public feedfx::FeedRecordsTest {
protected:
    FeedStoreSettingsTest() {
        fx.set_store_number(StoreTagField::offline_update_iterations, 5);
        fx.settings.store_tag();
    }
    std::string path() const { return fx.own + "/storetag.dat"; }
    double saved_real(StoreTagField field, std::size_t index = 0) const {
        const std::string file = testsupport::read_whole_file(path());
        const std::vector<std::uint8_t> bytes(file.begin(), file.end());
        return platform::read_real(bytes, shared::storetag_field(field), index);
    }
    std::int64_t saved_int(StoreTagField field, std::size_t index = 0) const {
        const std::string file = testsupport::read_whole_file(path());
        const std::vector<std::uint8_t> bytes(file.begin(), file.end());
        return platform::read_int(bytes, shared::storetag_field(field), index);
    }
};

TEST_F(FeedStoreSettingsTest, ExchangeRatesAreSavedToTheFile) {
    EXPECT_EQ(apply({"106", "10", "1", "1.25"}), 1);
    EXPECT_EQ(apply({"106", "10", "2", "0.5"}), 1);
    EXPECT_EQ(apply({"106", "10", "3", "9"}), 0);
    EXPECT_NEAR(saved_real(StoreTagField::alt_exchange_rate), 1.25, 1e-6);
    EXPECT_NEAR(saved_real(StoreTagField::alt_exchange_rate_2), 0.5, 1e-6);
    // The other settings are as they were.
    EXPECT_EQ(saved_int(StoreTagField::offline_update_iterations), 5);
}

TEST_F(FeedStoreSettingsTest, TheRecordIsReloadedBeforeTheChange) {
    // Changed on disk after the register read it: kept by the change of another field.
    fx.set_store_number(StoreTagField::offline_update_iterations, 9);
    EXPECT_EQ(apply({"106", "10", "1", "2"}), 1);
    EXPECT_EQ(saved_int(StoreTagField::offline_update_iterations), 9);
}

// The back office saves the store record 200 times (the store number 1, 2, ...) while this
// register applies 200 exchange rates (1, 2, ...): neither program's change is ever undone by
// the other's, and both last values are in the file.
TEST_F(FeedStoreSettingsTest, ChangesOfTheBackOfficeAtTheSameTimeAreKept) {
    constexpr int kEach = 200;
    // This register's waits for the record's lock sleep for real while the office runs.
    fx.clock.set_on_sleep([](int) { std::this_thread::sleep_for(std::chrono::milliseconds(1)); });
    testsupport::ChildProcess office;
    office.start(testsupport::helper_path("STORE_OFFICE"), {fx.own, std::to_string(kEach)});
    ASSERT_EQ(office.read_line(), "READY");
    office.write_line("go");
    std::int64_t store = 0;
    for (int n = 1; n <= kEach; ++n) {
        ASSERT_EQ(apply({"106", "10", "1", std::to_string(n)}), 1);
        ASSERT_GE(saved_int(StoreTagField::store_num), store) << "the office's store number went back";
        store = saved_int(StoreTagField::store_num);
    }
    EXPECT_EQ(office.read_line(60000), "DONE");
    EXPECT_EQ(office.wait(), 0);
    EXPECT_EQ(saved_int(StoreTagField::store_num), kEach);
    EXPECT_NEAR(saved_real(StoreTagField::alt_exchange_rate), kEach, 1e-6);
    EXPECT_EQ(saved_int(StoreTagField::offline_update_iterations), 5);
}

TEST_F(FeedStoreSettingsTest, TaxBracketOfTax2) {
    EXPECT_EQ(apply({"106", "20", "2", "2", "3", "7.5", "8", "0.25", "1", "1"}), 1);
    EXPECT_NEAR(saved_real(StoreTagField::tax_rate, 12 + 2), 7.5, 1e-6);
    EXPECT_NEAR(saved_real(StoreTagField::shift_tax_rate, 12 + 2), 8, 1e-6);
    EXPECT_NEAR(saved_real(StoreTagField::tax_min, 12 + 2), 0.25, 1e-6);
    EXPECT_EQ(saved_int(StoreTagField::tax_item2, 2), 1);
    EXPECT_EQ(saved_int(StoreTagField::tax_retro_tax2, 2), 1);
    EXPECT_EQ(saved_int(StoreTagField::tax_item1, 2), 0);
    EXPECT_NEAR(saved_real(StoreTagField::tax_rate, 2), 0, 1e-6);
}

TEST_F(FeedStoreSettingsTest, TaxOutOfRangeChangesNothingAndCountsAsApplied) {
    const std::string before = testsupport::read_whole_file(path());
    EXPECT_EQ(apply({"106", "20", "2", "3", "3", "7.5", "8", "0.25", "1", "1"}), 1);
    EXPECT_EQ(apply({"106", "20", "2", "1", "11", "7.5", "8", "0.25", "1", "1"}), 1);
    EXPECT_EQ(testsupport::read_whole_file(path()), before);
}

TEST_F(FeedStoreSettingsTest, TaxNames) {
    EXPECT_EQ(apply({"106", "20", "1", "GSTX", "PST", "1", "MANUAL", "4"}), 1);
    fx.settings.store_tag();
    EXPECT_EQ(fx.settings.text(fx.settings.store_block(), shared::storetag_field(StoreTagField::tax_name), 0),
              "GST");
    EXPECT_EQ(fx.settings.text(fx.settings.store_block(), shared::storetag_field(StoreTagField::tax_name), 1),
              "PST");
    EXPECT_EQ(
        fx.settings.text(fx.settings.store_block(), shared::storetag_field(StoreTagField::manual_tax_desc)),
        "MANUAL");
    EXPECT_EQ(saved_int(StoreTagField::compound_taxes), 1);
    EXPECT_EQ(saved_int(StoreTagField::manual_tax_code), 4);
}

TEST_F(FeedStoreSettingsTest, ASaveThatFailsLeavesTheLineNotApplied) {
    // A folder where the record's file was: it can be neither read nor written.
    ASSERT_EQ(unlink(path().c_str()), 0);
    testsupport::make_dirs(path());
    EXPECT_EQ(apply({"106", "10", "1", "1.25"}), 0);
    EXPECT_EQ(apply({"106", "20", "2", "1", "1", "7.5", "8", "0.25", "1", "1"}), 0);
}

// ---- On hand ----

class FeedOnHandTest : public feedfx::FeedRecordsTest {
protected:
    FeedOnHandTest() {
        fx.make_table("PLU");
        fx.add_row(fx.own, "plu.dbf", [](Table& t) {
            t.FieldByName("CODE").SetAsString("123");
            t.FieldByName("OH_QTY").SetAsFloat(7);
        });
        open_files({"PLU"});
    }
};

TEST_F(FeedOnHandTest, TheQuantityIsAdded) {
    EXPECT_EQ(apply({"105", "10", "1", "00123", "2.5"}), 1);
    EXPECT_NEAR(number("plu.dbf", "CODE", "123", "OH_QTY"), 9.5, 0.001);
    EXPECT_EQ(apply({"105", "10", "1", "123", "-1"}), 1);
    EXPECT_NEAR(number("plu.dbf", "CODE", "123", "OH_QTY"), 8.5, 0.001);
    EXPECT_TRUE(fx.ui.calls().empty()) << fx.ui.transcript();
}

// Another register holds item 123 locked when the line comes: it sells 3 and lets go while
// this register waits, or keeps the lock past the wait.
struct OnHandLockCase {
    const char* name;
    bool lets_go;
    int applied;
    double on_hand;
    bool logged;
};
void PrintTo(const OnHandLockCase& c, std::ostream* os) {
    *os << c.name;
}

class FeedOnHandLockTest : public FeedOnHandTest, public ::testing::WithParamInterface<OnHandLockCase> {};

TEST_P(FeedOnHandLockTest, TheQuantityGoesOntoTheRecordAsTheLockHolderLeftIt) {
    const OnHandLockCase& c = GetParam();
    context.Options.DiagnosticLog = true;
    testsupport::OtherRegister other(fx.settings, "PLU", "CODE",
                                     [](reg::RecordView& v) { v.set_text("CODE", "123"); });
    if (c.lets_go)
        other.hold_then_write(fx.clock,
                              [](reg::RecordView& v) { v.set_number("OH_QTY", v.number("OH_QTY") - 3); });
    else
        other.lock();
    EXPECT_EQ(apply({"105", "10", "1", "123", "2.5"}), c.applied);
    EXPECT_NEAR(number("plu.dbf", "CODE", "123", "OH_QTY"), c.on_hand, 0.001);
    bool logged = false;
    for (const std::string& line : fx.diagnostic_log_texts())
        if (line.find("on hand of item 123 (+2.500) not applied") != std::string::npos) logged = true;
    EXPECT_EQ(logged, c.logged);
    EXPECT_EQ(fx.ui.calls().size(), c.lets_go ? 0u : 1u) << fx.ui.transcript();
}

INSTANTIATE_TEST_SUITE_P(Cases, FeedOnHandLockTest,
                         ::testing::Values(OnHandLockCase{"BothChangesAreKept", true, 1, 7 - 3 + 2.5, false},
                                           OnHandLockCase{"AHeldLockLeavesTheLineNotAppliedAndLogged", false,
                                                          0, 7, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FeedOnHandTest, QuantityZeroIsNotAppliedAndAnUnknownItemIsIgnored) {
    EXPECT_EQ(apply({"105", "10", "1", "123", "0"}), 0);
    EXPECT_EQ(apply({"105", "10", "1", "999", "4"}), 1);
    EXPECT_NEAR(number("plu.dbf", "CODE", "123", "OH_QTY"), 7, 0.001);
    EXPECT_EQ(row_count("plu.dbf"), 1);
}

// ---- Serial numbers ----

class FeedSerialTest : public feedfx::FeedRecordsTest {
protected:
    FeedSerialTest() {
        fx.make_table("SNMASTER");
        fx.add_row(fx.own, "snmaster.dbf", [](Table& t) {
            t.FieldByName("CODE").SetAsString("PH1");
            t.FieldByName("ESN").SetAsString("S1");
            t.FieldByName("STATUS").SetAsInteger(0);
            t.FieldByName("TQTY_REDM").SetAsFloat(5);
            t.FieldByName("DATE_SOLD").SetAsDateTime(platform::encode_date(2025, 1, 2));
        });
        pass.SetTables(nullptr, &master);
    }
    // A 184/1 line for code and serial with status 2 and the four dates.
    std::vector<std::string> record184(const std::string& code, const std::string& esn,
                                       const std::string& sold = "20260301") {
        return {"184", "1",        code, esn,  "2",    "1",      "19.99", "20260101",
                "3",   "20260102", "0",  sold, "4",    "T00042", "C9",    "20260401",
                "5",   "T7",       "C8", "",   "DESC", "2",      "1"};
    }
    platform::TDateTime date_of(const std::string& esn, const std::string& field) {
        platform::TDateTime value{};
        read_row("snmaster.dbf", "ESN", esn, [&](Table& t) { value = t.FieldByName(field).AsDateTime(); });
        return value;
    }

    reg::TTableSnMasterFrnt master{fx.settings};
};

TEST_F(FeedSerialTest, Record184EditsAFoundSerialAndAppendsANewOne) {
    EXPECT_EQ(apply(record184("PH1", "S1")), 1);
    EXPECT_EQ(apply(record184("PH1", "S2")), 1);
    EXPECT_EQ(row_count("snmaster.dbf"), 2);
    for (const char* esn : {"S1", "S2"}) {
        SCOPED_TRACE(esn);
        EXPECT_EQ(number("snmaster.dbf", "ESN", esn, "STATUS"), 2);
        EXPECT_NEAR(number("snmaster.dbf", "ESN", esn, "PRICE"), 19.99, 0.001);
        EXPECT_EQ(number("snmaster.dbf", "ESN", esn, "STORE_REDM"), 5);
        EXPECT_EQ(text("snmaster.dbf", "ESN", esn, "TRANS_SOLD"), "T00042");
        EXPECT_EQ(text("snmaster.dbf", "ESN", esn, "CUST_REDM"), "C8");
        EXPECT_EQ(text("snmaster.dbf", "ESN", esn, "DESC"), "DESC");
        EXPECT_NEAR(number("snmaster.dbf", "ESN", esn, "TQTY_SOLD"), 2, 0.001);
        EXPECT_EQ(date_of(esn, "DATE_SOLD"), platform::encode_date(2026, 3, 1));
        EXPECT_EQ(date_of(esn, "DATE_REDM"), platform::encode_date(2026, 4, 1));
    }
    EXPECT_EQ(text("snmaster.dbf", "ESN", "S2", "CODE"), "PH1");
}

TEST_F(FeedSerialTest, Record184WithAnImpossibleDateIsNotApplied) {
    for (const char* sold : {"20260230", "19791231", "2026031", "2026-3-1"}) {
        SCOPED_TRACE(sold);
        EXPECT_EQ(apply(record184("PH1", "S1", sold)), 0);
    }
    EXPECT_EQ(number("snmaster.dbf", "ESN", "S1", "STATUS"), 0);
    EXPECT_EQ(row_count("snmaster.dbf"), 1);
}

TEST_F(FeedSerialTest, Record184WithoutADateLeavesThatDateEmpty) {
    // An unsold serial from the back office: the sale date is empty.
    EXPECT_EQ(apply(record184("PH1", "S1", "")), 1);
    EXPECT_EQ(number("snmaster.dbf", "ESN", "S1", "STATUS"), 2);
    EXPECT_EQ(date_of("S1", "DATE_SOLD"), platform::TDateTime{});
    EXPECT_EQ(date_of("S1", "DATE_RCVD"), platform::encode_date(2026, 1, 1));
    // A serial the receiving program received: code, serial and status only.
    EXPECT_EQ(apply({"184", "1", "PH1", "S9", "0"}), 1);
    EXPECT_EQ(row_count("snmaster.dbf"), 2);
    EXPECT_EQ(number("snmaster.dbf", "ESN", "S9", "STATUS"), 0);
    EXPECT_EQ(text("snmaster.dbf", "ESN", "S9", "CODE"), "PH1");
    EXPECT_EQ(date_of("S9", "DATE_RCVD"), platform::TDateTime{});
    // A status line for a known serial keeps no date it carried before.
    EXPECT_EQ(apply({"184", "1", "PH1", "S1", "2"}), 1);
    EXPECT_EQ(date_of("S1", "DATE_RCVD"), platform::TDateTime{});
}

TEST_F(FeedSerialTest, MasterOnlySynchronisationAppliesNeither) {
    fx.set_store_number(StoreTagField::sn_sync_method, 1);
    fx.settings.store_tag();
    EXPECT_EQ(apply(record184("PH1", "S1")), 0);
    EXPECT_EQ(apply({"TS", "APH1", "BS1", "D3"}), 0);
    EXPECT_EQ(number("snmaster.dbf", "ESN", "S1", "STATUS"), 0);
}

TEST_F(FeedSerialTest, TaggedRecordOnlyRaisesTheQuantityRedeemed) {
    EXPECT_EQ(apply({"TS", "APH1", "BS1", "V3", "D3", "Ibad", "N12.5", "S1"}), 1);
    EXPECT_NEAR(number("snmaster.dbf", "ESN", "S1", "TQTY_REDM"), 5, 0.001);
    EXPECT_EQ(number("snmaster.dbf", "ESN", "S1", "STATUS"), 3);
    EXPECT_NEAR(number("snmaster.dbf", "ESN", "S1", "PRICE"), 12.5, 0.001);
    // An unreadable date leaves the field as it was.
    EXPECT_EQ(date_of("S1", "DATE_SOLD"), platform::encode_date(2025, 1, 2));
    EXPECT_EQ(apply({"TS", "APH1", "BS1", "V9", "I20260315"}), 1);
    EXPECT_NEAR(number("snmaster.dbf", "ESN", "S1", "TQTY_REDM"), 9, 0.001);
    EXPECT_EQ(date_of("S1", "DATE_SOLD"), platform::encode_date(2026, 3, 15));
}

TEST_F(FeedSerialTest, TaggedRecordAppendsANewSerial) {
    EXPECT_EQ(apply({"TS", "APH2", "BS9", "V2", "Kabc"}), 1);
    EXPECT_EQ(text("snmaster.dbf", "ESN", "S9", "CODE"), "PH2");
    EXPECT_NEAR(number("snmaster.dbf", "ESN", "S9", "TQTY_REDM"), 2, 0.001);
    EXPECT_EQ(text("snmaster.dbf", "ESN", "S9", "TRANS_SOLD"), "abc");
}

} // namespace
