// Tests of the customer detail tables: per-customer ranges and the fields of inserted rows,
// with the ship-to number sequence.
#include "shared/tables/table_classes_customer.h"

#include <gtest/gtest.h>

#include "platform/core/error.h"
#include "table_classes_fixture.h"

namespace {

class CustomerTablesTest : public bo_test::TablesTest {};

// Inserts a ship-to row the way the form does: the handlers fill code and number.
void insert_ship_to(bo::TTableShipAddr& ship, const std::string& line) {
    ship.Insert();
    ship.Field("ADDRESS00").SetAsString(line);
    ship.Post();
}

TEST_F(CustomerTablesTest, ShipToNumbersFollowTheHighestOfTheCustomer) {
    make_tables({"SHIPADDR"});
    bo::TTableShipAddr ship(setup, clock);
    ship.BeforeInsert = [&](platform::data::DataSet&) { ship.BeforeInsertFindSeq(); };
    ship.AfterInsert = [&](platform::data::DataSet&) { ship.AfterInsertSetCodeSeq(); };

    EXPECT_EQ(ship.SetRangeByCustomer("C1"), 0);
    ship.SetSeqReadOnly();
    insert_ship_to(ship, "first");
    EXPECT_EQ(ship.Field("SEQ_").AsInteger(), 1); // no rows yet: 1
    EXPECT_EQ(ship.Field("CODE").AsString(), "C1");
    EXPECT_TRUE(ship.Field("SEQ_").ReadOnly());
    insert_ship_to(ship, "second");
    EXPECT_EQ(ship.Field("SEQ_").AsInteger(), 2);

    // Another customer starts at 1; the first customer's rows stay apart.
    EXPECT_EQ(ship.SetRangeByCustomer("C2"), 0);
    insert_ship_to(ship, "other");
    EXPECT_EQ(ship.Field("SEQ_").AsInteger(), 1);
    EXPECT_EQ(ship.SetRangeByCustomer("C1"), 2);
    EXPECT_EQ(ship.NextSeq(), 2);
    EXPECT_TRUE(ship.Eof());
}

TEST_F(CustomerTablesTest, ShipToLabelsAndHiddenCode) {
    make_tables({"SHIPADDR"});
    bo::TTableShipAddr ship(setup, clock);
    ship.Open();
    ship.SetDisplayLabels();
    ship.HideCodeField();
    EXPECT_EQ(ship.Field("SEQ_").DisplayLabel(), "Ship To #");
    EXPECT_EQ(ship.Field("ADDRESS00").DisplayLabel(), "Line 1");
    EXPECT_EQ(ship.Field("ADDRESS07").DisplayLabel(), "Line 8");
    EXPECT_FALSE(ship.Field("CODE").Visible());
}

TEST_F(CustomerTablesTest, LicenceRangeCountsTheCustomersRowsAndFillsInsertedCode) {
    make_tables({"LICENSE"});
    bo::TTableLicense lic(setup, clock);
    lic.AfterInsert = [&](platform::data::DataSet&) { lic.AfterInsertSetCode(); };
    lic.Open();
    for (const char* code : {"C1", "C1", "C2"}) {
        lic.Append();
        lic.Field("CODE").SetAsString(code);
        lic.Field("LICENSE_").SetAsString(std::string("L") + code + std::to_string(lic.RecordCount()));
        lic.Post();
    }
    EXPECT_EQ(lic.SetRangeByCustomer("C1"), 2);
    lic.Append();
    EXPECT_EQ(lic.Field("CODE").AsString(), "C1");
    lic.Cancel();
    lic.SetDisplayLabels();
    EXPECT_EQ(lic.Field("VEH_CODE").DisplayLabel(), "Vehicle Type");
}

TEST_F(CustomerTablesTest, CustomerRangesOfLicencesAndOffencesAnswerZeroWhenAStepFails) {
    // No tables at all: opening fails, the answer is 0 instead of an error.
    bo::TTableLicense lic(setup, clock);
    EXPECT_EQ(lic.SetRangeByCustomer("C1"), 0);
    bo::TTableCustOff off(setup, clock);
    EXPECT_EQ(off.SetRangeByCustomer("C1"), 0);
    bo::TTableShipAddr ship(setup, clock);
    EXPECT_THROW(ship.SetRangeByCustomer("C1"), platform::Error); // the ship-to range raises
}

TEST_F(CustomerTablesTest, OffenceRangeRunsUpToNow) {
    make_tables({"CUSTOFF"});
    bo::TTableCustOff off(setup, clock);
    off.AfterInsert = [&](platform::data::DataSet&) { off.AfterInsertSetCode(); };
    off.Open();
    struct Row {
        const char* code;
        double date;
    };
    for (Row r :
         {Row{"C1", platform::encode_date(2020, 1, 1)}, Row{"C1", platform::encode_date(2026, 3, 9)},
          Row{"C1", platform::encode_date(2027, 1, 1)}, Row{"C2", platform::encode_date(2021, 1, 1)}}) {
        off.Append();
        off.Field("CUSTCODE").SetAsString(r.code);
        off.Field("JDATE").SetAsDateTime(r.date);
        off.Post();
    }
    EXPECT_EQ(off.SetRangeByCustomer("C1"), 2); // the future offence lies past now
    off.Insert();
    EXPECT_EQ(off.Field("CUSTCODE").AsString(), "C1");
    off.Cancel();
}

} // namespace
