// Tests of the serial-number master accessor: the look-up by item code and serial number on
// the index "code", and the search table's own index put back after it, found or not.
#include "orderdesk/helpers/data/serial_master_fields.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "shared/tables/orvanta_table.h"
#include "table_classes_fixture.h"

namespace orderdesk {
namespace {

// Runs the serial look-up against a real SNMASTER table of three rows: A1/S1, A1/S2 and B1/S1. The
// tests create the table files first, open a table under a chosen index, fill it and hand it to
// the accessor, whose second argument is the table that is searched. Where both arguments are the
// same table, the row found can be read back through the accessor. After a look-up the searched
// table must be open or closed as before and carry its former index name, whatever the result.
class SerialMasterFieldsTest : public bo_test::TablesTest {
protected:
    std::unique_ptr<bo::TOrvantaTable> open(const char* index) { return TablesTest::open("SNMASTER", index); }
    static void add(bo::TOrvantaTable& t, const char* code, const char* esn, int store) {
        t.Append();
        t.FieldByName("CODE").SetAsString(code);
        t.FieldByName("ESN").SetAsString(esn);
        t.FieldByName("STORE_RCVD").SetAsInteger(store);
        t.Post();
    }
    // The rows overlap in both columns: A1 has two serials and S1 belongs to two items. A search
    // by the code alone would stop at A1/S1 for the pair A1/S2 and give store 1 instead of 2, so a
    // match has to compare both values.
    void fill(bo::TOrvantaTable& t) {
        add(t, "A1", "S1", 1);
        add(t, "A1", "S2", 2);
        add(t, "B1", "S1", 3);
    }
};

struct SerialCase {
    const char* name;
    const char* code;
    const char* esn;
    int store; // STORE_RCVD of the row found; 0: not found
};

void PrintTo(const SerialCase& c, std::ostream* out) {
    *out << c.name;
}

const SerialCase kSerialCases[] = {
    {"SecondSerialOfAnItem", "A1", "S2", 2},
    {"SameSerialOfAnotherItem", "B1", "S1", 3},
    {"UnknownSerial", "A1", "S3", 0},
    {"UnknownItem", "C9", "S1", 0},
};

class SerialLookupTest : public SerialMasterFieldsTest, public ::testing::WithParamInterface<SerialCase> {};

TEST_P(SerialLookupTest, FindsTheSerialAndKeepsTheFormerIndex) {
    const SerialCase& c = GetParam();
    make_tables({"SNMASTER"});
    auto t = open("ESNONLY");
    fill(*t);
    TSNMaster_Tablefields f(t.get(), t.get());
    EXPECT_EQ(f.Serial_Exists(c.code, c.esn), c.store != 0);
    EXPECT_EQ(t->IndexName(), "ESNONLY");
    // The serial searched for stays in KeyESN after a miss as well as after a hit.
    EXPECT_EQ(f.KeyESN, c.esn);
    // Store 0 marks a pair without a row, so the fields are compared just for the pairs that are
    // found.
    if (c.store) {
        EXPECT_EQ(f.ESN().AsString(), c.esn);
        EXPECT_EQ(f.STORE_RCVD().AsInteger(), c.store);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SerialLookupTest, ::testing::ValuesIn(kSerialCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SerialMasterFieldsTest, AClosedSearchTableKeepsItsIndexNameAndIsClosedAgain) {
    make_tables({"SNMASTER"});
    auto t = open("ESNONLY");
    fill(*t);
    // A second table object on the same file: closing it leaves t open, so the look-up has to open
    // the search table itself.
    auto search = open("ESNONLY");
    search->Close();
    TSNMaster_Tablefields f(t.get(), search.get());
    EXPECT_TRUE(f.Serial_Exists("A1", "S1"));
    EXPECT_FALSE(search->Active());
    EXPECT_EQ(search->IndexName(), "ESNONLY");
    // The miss starts from the closed state that the first look-up left behind, which shows that
    // the accessor can be used again and puts the index name back after a failure too.
    EXPECT_FALSE(f.Serial_Exists("A1", "S9"));
    EXPECT_EQ(search->IndexName(), "ESNONLY");
}

// A master without the "code" index: the look-up fails and the former index stays.
TEST_F(SerialMasterFieldsTest, WithoutTheCodeIndexTheLookUpFailsAndTheIndexStays) {
    make_custom_table("SNMASTER", {{"CODE", 'C', 16, 0}, {"ESN", 'C', 20, 0}, {"STORE_RCVD", 'N', 4, 0}},
                      {{"ESNONLY", "ESN"}});
    auto t = open("ESNONLY");
    fill(*t);
    TSNMaster_Tablefields f(t.get(), t.get());
    EXPECT_FALSE(f.Serial_Exists("A1", "S1"));
    EXPECT_EQ(t->IndexName(), "ESNONLY");
    EXPECT_TRUE(t->Active());
    // Compared by address: for a column that the table lacks, the accessor hands out its own
    // Nullfield instead of failing.
    EXPECT_EQ(&f.UPDATE(), &f.Nullfield); // a column the older master lacks
}

TEST_F(SerialMasterFieldsTest, TheSuiteLayoutBindsEverySlot) {
    make_tables({"SNMASTER"});
    auto t = open("CODE");
    TSNMaster_Tablefields f(t.get(), t.get());
    // The slot members are read directly below, not through the accessors, so they are filled
    // explicitly first.
    f.FillFlds();
    // Counts the expansions of the field list, so that a list that loses or gains a column fails
    // even if every remaining slot is right.
    int bound = 0;
    auto expect_bound = [&](int slot, const char* name) {
        EXPECT_EQ(slot, t->FieldByName(name).Index()) << name;
        ++bound;
    };
// Pastes the column name into the slot member and also passes it as text: a column CODE becomes
// expect_bound(f.CODE_ind, "CODE").
#define ORDERDESK_TEST_SLOT(name) expect_bound(f.name##_ind, #name);
    ORDERDESK_SNMASTER_FIELDS(ORDERDESK_TEST_SLOT, ORDERDESK_TEST_SLOT)
#undef ORDERDESK_TEST_SLOT
    EXPECT_EQ(bound, 19);
}

} // namespace
} // namespace orderdesk
