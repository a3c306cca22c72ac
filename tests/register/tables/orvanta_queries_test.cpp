// Tests of the register's query classes: paths and index names, the work-table cycle
// (create, insert, test, select, delete, callers removing the files), the reference tables'
// delete rules and the look-ups over the store's tables.
#include "register/tables/orvanta_queries.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "platform/data/data_errors.h"
#include "platform/fs/files.h"
#include "tables_fixture.h"

namespace {

using platform::data::Table;

class OrvantaQueriesTest : public regtables_test::RegisterTablesTest {};

TEST_F(OrvantaQueriesTest, PathsAndIndexNames) {
    reg::TQryPlu plu(settings);
    EXPECT_EQ(plu.DatabaseName(), alt);
    EXPECT_EQ(plu.FullPathToTable(), alt + "\\PLU.DBF");
    EXPECT_EQ(plu.QuotedPath(), "'" + alt + "\\PLU.DBF'");
    EXPECT_EQ(plu.IndexFileName(), "PLU.MDX");
    EXPECT_EQ(plu.FullPathToIndex(), alt + "\\PLU.MDX");
    reg::TQryUser user(settings);
    EXPECT_EQ(user.IndexFileName(), "USER.MDX");
}

TEST_F(OrvantaQueriesTest, DirectoriesOfTheClasses) {
    reg::TQrySpecial special(settings);
    EXPECT_EQ(special.DatabaseName(), data);
    EXPECT_FALSE(context.alternate_dirs()); // the mode it was made in
    reg::TQryGiftCard gift(settings);
    EXPECT_EQ(gift.DatabaseName(), data);
    EXPECT_TRUE(context.alternate_dirs());
    reg::TQryRoaToOrder roa(settings);
    EXPECT_EQ(roa.DatabaseName(), term);
    reg::TQryTempVuvoDezaDeptClerk summary(settings);
    EXPECT_EQ(summary.DatabaseName(), alt);
}

// The queries on the store's shared data directory, made in either folder mode: each reads the
// store's folder and leaves the mode as it found it, so that on a linked register the files
// opened later by data_path (storetag.dat, MIXMATCH, TARE, COUPON) are still its own.
struct StoreFolderQueryCase {
    const char* name;
    std::function<std::unique_ptr<reg::TOrvantaQry>(reg::RegisterSettings&)> make;
};
void PrintTo(const StoreFolderQueryCase& c, std::ostream* os) {
    *os << c.name;
}

class StoreFolderQueryTest : public OrvantaQueriesTest,
                             public ::testing::WithParamInterface<StoreFolderQueryCase> {};

TEST_P(StoreFolderQueryTest, ReadsTheStoresFolderAndLeavesTheFolderModeAsItWas) {
    for (const bool alternate : {true, false}) {
        SCOPED_TRACE(alternate ? "linked register's own folder" : "store's folder");
        context.set_data_dir_mode(alternate, false);
        settings.read_system_tag();
        const std::unique_ptr<reg::TOrvantaQry> query = GetParam().make(settings);
        EXPECT_EQ(query->DatabaseName(), data);
        EXPECT_EQ(context.alternate_dirs(), alternate);
        EXPECT_FALSE(context.windows_dirs());
        EXPECT_EQ(settings.data_directory(), alternate ? alt : data);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Queries, StoreFolderQueryTest,
    ::testing::Values(
        StoreFolderQueryCase{"Special",
                             [](reg::RegisterSettings& s) { return std::make_unique<reg::TQrySpecial>(s); }},
        StoreFolderQueryCase{"BntOrdMt",
                             [](reg::RegisterSettings& s) { return std::make_unique<reg::TQryBntOrdMt>(s); }},
        StoreFolderQueryCase{"Rentals",
                             [](reg::RegisterSettings& s) { return std::make_unique<reg::TQryRentals>(s); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(OrvantaQueriesTest, RentalLinesCycle) {
    reg::TQryCurrTransRentals rentals(settings);
    ASSERT_FALSE(platform::fs::file_exists(rentals.FullPathToTable()));
    rentals.CreateTable();
    ASSERT_TRUE(platform::fs::file_exists(rentals.FullPathToTable()));
    EXPECT_FALSE(rentals.Exists("P1", "100"));
    EXPECT_EQ(rentals.Insert("P1", "100"), 1);
    EXPECT_EQ(rentals.Insert("P1", "200"), 1);
    EXPECT_EQ(rentals.Insert("P2", "100"), 1);
    EXPECT_TRUE(rentals.Exists("P1", "100"));
    EXPECT_FALSE(rentals.Active()); // Exists closes
    EXPECT_EQ(rentals.Delete("P1", "100"), 1);
    EXPECT_FALSE(rentals.Exists("P1", "100"));
    EXPECT_TRUE(rentals.AnyForPosNum("P1"));
    EXPECT_EQ(rentals.DeleteByPosNum("P1"), 1);
    EXPECT_FALSE(rentals.AnyForPosNum("P1"));
    EXPECT_TRUE(rentals.AnyForPosNum("P2"));
    EXPECT_TRUE(rentals.HasField("PCode"));
    EXPECT_FALSE(rentals.HasField("Qty"));
    // Callers remove the files before a fresh table; the class never does.
    const std::string path = rentals.FullPathToTable();
    rentals.Close();
    ASSERT_TRUE(platform::fs::remove_file(path));
    rentals.CreateTable();
    EXPECT_FALSE(rentals.AnyForPosNum("P2"));
}

TEST_F(OrvantaQueriesTest, InsertIntoMissingTableAnswersZero) {
    reg::TQryCurrTransPluAdditionalMessages messages(settings);
    EXPECT_EQ(messages.Insert("P1", "100"), 0);
    EXPECT_THROW(messages.AnyForPosNum("P1"), platform::data::DataError);
}

TEST_F(OrvantaQueriesTest, GivexDeleteRemovesThePosnumOrTheMatchingRows) {
    reg::TQryGvxTransReference givex(settings);
    givex.TableName = "GvxTransTender.dbf";
    givex.CreateTable();
    EXPECT_EQ(givex.Insert("P1", "C1", "R1", "S1", 10.5), 1);
    EXPECT_EQ(givex.Insert("P1", "C1", "R2", "S2", 2.0), 1);
    EXPECT_EQ(givex.Insert("P1", "C2", "R1", "S3", 3.0), 1);
    EXPECT_EQ(givex.Insert("P2", "C1", "R1", "S4", 4.0), 1);
    ASSERT_EQ(givex.Select("P1", "C1"), 2);
    EXPECT_DOUBLE_EQ(givex.FieldByName("Amount").AsFloat(), 10.5);
    EXPECT_DOUBLE_EQ(givex.FieldByName("TransDate").AsDate(), platform::encode_date(2026, 6, 15));
    EXPECT_EQ(givex.Delete("P1", "C1", "R2"), 1);
    EXPECT_EQ(givex.SelectByPosNum("P1"), 2);
    EXPECT_EQ(givex.Delete("P1", "", ""), 2);
    EXPECT_EQ(givex.SelectByPosNum("P1"), 0);
    EXPECT_EQ(givex.SelectByPosNum("P2"), 1);
}

TEST_F(OrvantaQueriesTest, OwnGiftCardReferenceWithIndex) {
    reg::TQryOrvantaGcTransRefTender own(settings);
    own.CreateTable();
    own.CreateIndex();
    EXPECT_TRUE(platform::fs::file_exists(alt + "/OrvantaGcTransTender.CDX"));
    EXPECT_EQ(own.Insert("P1", "C1", "R1", "A1", 5.0, true), 1);
    EXPECT_EQ(own.Insert("P1", "C2", "R2", "A2", 6.0, false), 1);
    ASSERT_EQ(own.Select("P1", "C1"), 1);
    EXPECT_TRUE(own.FieldByName("NewIssue").AsBoolean());
    EXPECT_EQ(own.Delete("P1", "C2", "R2"), 1);
    EXPECT_EQ(own.DeleteByPosNum("P1"), 1);

    reg::TQryVivEvuvaziTransRefTender itc(settings);
    itc.CreateTable();
    EXPECT_EQ(itc.Insert("P1", "C1", "R1", "A1", 5.0, false), 1);
    EXPECT_EQ(itc.Insert("P1", "C1", "R2", "A2", 5.0, false), 1);
    EXPECT_EQ(itc.Insert("P1", "C2", "R3", "A3", 5.0, false), 1);
    EXPECT_EQ(itc.Delete("P1", "C1"), 2); // matches posnum and card only
    EXPECT_EQ(itc.DeleteByPosNum("P1"), 1);
}

TEST_F(OrvantaQueriesTest, SerialNumbersTakenByTheSale) {
    reg::TQrySerialNumberAlreadySelected taken(settings);
    taken.CreateTable();
    EXPECT_EQ(taken.Insert("100", "E1"), 1);
    EXPECT_EQ(taken.Insert("100", "E2"), 1);
    EXPECT_TRUE(taken.IsSelected("100", "E1"));
    EXPECT_FALSE(taken.IsSelected("100", "E3"));
    EXPECT_EQ(taken.Count(), 2);
    EXPECT_EQ(taken.Delete("  100 ", " E1  "), 1); // blanks around both are dropped
    EXPECT_EQ(taken.Count(), 1);
    taken.Clear();
    EXPECT_EQ(taken.Count(), 0);
    platform::fs::remove_file(taken.FullPathToTable());
    EXPECT_NO_THROW(taken.Clear()); // an engine error is ignored
}

TEST_F(OrvantaQueriesTest, FinesOfTheSale) {
    reg::TQryCurrTransCustFinesApplied fines(settings);
    fines.CreateTable();
    EXPECT_EQ(fines.Insert("P1", "C1", 2.5), 1);
    EXPECT_EQ(fines.Insert("P1", "C1", 1.0), 1);
    EXPECT_EQ(fines.Count("P1", "C1"), 2);
    EXPECT_FALSE(fines.Active());
    EXPECT_EQ(fines.Delete("P1", "C1"), 2);
    EXPECT_EQ(fines.Count("P1", "C1"), 0);
}

TEST_F(OrvantaQueriesTest, RentalIsOutOnlyWithoutReturnDate) {
    make_table("RENTALS", data);
    add_row(data, "rentals.dbf", [](Table& t) {
        t.FieldByName("code").SetAsString("DVD1");
        t.FieldByName("retdate").SetAsDate(platform::encode_date(2026, 6, 1));
    });
    add_row(data, "rentals.dbf", [](Table& t) { t.FieldByName("code").SetAsString("DVD2"); });
    reg::TQryRentals rentals(settings);
    EXPECT_FALSE(rentals.IsOut("DVD1"));
    EXPECT_TRUE(rentals.IsOut("DVD2"));
    EXPECT_FALSE(rentals.IsOut("DVD3"));
}

TEST_F(OrvantaQueriesTest, UserNameItemsKitsAndTares) {
    make_table("USER", alt);
    make_table("PLU", alt);
    make_table("KITDETS", alt);
    make_table("TARE", alt);
    add_row(alt, "user.dbf", [](Table& t) {
        t.FieldByName("user").SetAsInteger(7);
        t.FieldByName("name").SetAsString("Marie");
    });
    add_row(alt, "plu.dbf", [](Table& t) {
        t.FieldByName("code").SetAsString("KIT1");
        t.FieldByName("kit_").SetAsInteger(2);
    });
    add_row(alt, "kitdets.dbf", [](Table& t) {
        t.FieldByName("kitcode").SetAsString("KIT1");
        t.FieldByName("code").SetAsString("100");
    });
    add_row(alt, "tare.dbf", [](Table& t) { t.FieldByName("tare_num").SetAsInteger(3); });

    reg::TQryUser user(settings);
    EXPECT_EQ(user.NameOf(7), "Marie");
    EXPECT_EQ(user.NameOf(8), "");
    reg::TQryPlu plu(settings);
    plu.FindCode("KIT1");
    EXPECT_TRUE(plu.IsSingleKit());
    reg::TQryKitdets kit(settings);
    kit.FindKit("KIT1");
    EXPECT_EQ(kit.RecordCount(), 1);
    reg::TQryTare tare(settings);
    EXPECT_EQ(tare.FindTare(3), 1);
    EXPECT_EQ(tare.FindTare(4), 0);
}

TEST_F(OrvantaQueriesTest, UserNameOfMissingTableIsEmpty) {
    reg::TQryUser user(settings);
    EXPECT_EQ(user.NameOf(7), "");
}

TEST_F(OrvantaQueriesTest, ContractsOfACustomerWithTheirPayments) {
    make_table("SPECIAL", data);
    add_row(data, "special.dbf", [](Table& t) {
        t.FieldByName("posnum").SetAsString("P2");
        t.FieldByName("custcode").SetAsString("C1");
        t.FieldByName("date").SetAsDate(platform::encode_date(2026, 6, 2));
        t.FieldByName("total").SetAsFloat(20);
        t.FieldByName("roaamt00").SetAsFloat(5);
    });
    add_row(data, "special.dbf", [](Table& t) {
        t.FieldByName("posnum").SetAsString("P1");
        t.FieldByName("custcode").SetAsString("C1");
        t.FieldByName("date").SetAsDate(platform::encode_date(2026, 6, 1));
        t.FieldByName("total").SetAsFloat(10);
    });
    reg::TQrySpecial special(settings);
    ASSERT_EQ(special.SelectContracts("C1", "POSNUM"), 2);
    EXPECT_EQ(special.FieldByName("posnum").AsString(), "P1");
    EXPECT_DOUBLE_EQ(special.FieldByName("balance").AsFloat(), 10);
    special.Next();
    EXPECT_DOUBLE_EQ(special.FieldByName("roaamt00").AsFloat(), 5);
    EXPECT_EQ(special.SelectContracts("C2", "POSNUM"), 0);
}

TEST_F(OrvantaQueriesTest, ReportWorkTables) {
    reg::TQryTempInvoice invoice(settings);
    invoice.CreateTable();
    add_row(alt, "TempInvoice.dbf", [](Table& t) {
        t.FieldByName("directive").SetAsString("LINE");
        t.FieldByName("dept").SetAsString("2");
    });
    add_row(alt, "TempInvoice.dbf", [](Table& t) { t.FieldByName("dept").SetAsString("1"); });
    invoice.OpenByDept();
    EXPECT_EQ(invoice.FieldByName("dept").AsString(), "1");
    invoice.DeleteBlankDirectives();
    invoice.OpenByDept();
    EXPECT_EQ(invoice.RecordCount(), 1);

    reg::TQryTempVuvoDezaSubDept sub(settings);
    sub.CreateTable();
    for (auto [dept, sub_dept] : {std::pair{1, 0}, {2, 3}, {2, 4}})
        add_row(alt, "TempVuvoDezaSubDept.dbf", [&](Table& t) {
            t.FieldByName("dept").SetAsInteger(dept);
            t.FieldByName("sub_dept").SetAsInteger(sub_dept);
        });
    sub.OpenDeptsWithSubDepts();
    ASSERT_EQ(sub.RecordCount(), 1);
    EXPECT_EQ(sub.FieldByName("dept").AsInteger(), 2);

    for (auto create :
         {+[](reg::RegisterSettings& s) { reg::TQryTempVuvoDeza(s).CreateTable(); },
          +[](reg::RegisterSettings& s) { reg::TQryRoaToOrder(s).CreateTable(); },
          +[](reg::RegisterSettings& s) { reg::TQryTempCustStatement(s).CreateTable(); },
          +[](reg::RegisterSettings& s) { reg::TQryPluUpdate(s).CreateTable(); },
          +[](reg::RegisterSettings& s) { reg::TQryCustomerGcRewardTransReference(s).CreateTable(); },
          +[](reg::RegisterSettings& s) { reg::TQryZuzPrePaidTransRefPurchase(s).CreateTable(); },
          +[](reg::RegisterSettings& s) { reg::TQryEigenGcTransRefTender(s).CreateTable(); }})
        EXPECT_NO_THROW(create(settings));
    for (const std::string& file :
         {alt + "/tempvuvodeza.DBF", term + "/RoaToOrder.DBF", term + "/TempCustStatement.DBF",
          term + "/PluUpdate.DBF", alt + "/CustomerGcReward.dbf", alt + "/ZuzPrePaidTransPurchase.dbf",
          alt + "/EigenGcTransTender.dbf"})
        EXPECT_TRUE(platform::fs::file_exists(file)) << file;
}

TEST_F(OrvantaQueriesTest, ProfileSaleItems) {
    make_table("PROFILE", data);
    add_row(data, "profile.dbf", [](Table& t) {
        t.FieldByName("posnum").SetAsString("P1");
        t.FieldByName("cust_id").SetAsString("C1");
        t.FieldByName("code").SetAsString("100");
    });
    reg::TQryProfile profile(settings);
    EXPECT_EQ(profile.SelectSaleItems("P1", "C1"), 1);
    EXPECT_EQ(profile.FieldByName("code").AsString(), "100");
    EXPECT_EQ(profile.SelectSaleItems("P1", "C2"), 0);
}

} // namespace
