// The receivable entries' accessor: its slots by name in the table's order, a missing field
// as the null field, and the key of a new entry.
#include "match_fixture.h"
#include "shared/tables/orvanta_table.h"

namespace matchdesk_test {
namespace {

using ArFieldsTest = MatchFormTest;

TEST_F(ArFieldsTest, TheSlotsAreBoundByNameInTheirOrder) {
    add_line({"C1", jan(1), 0, 40, "INV1", true, false, true, "TEXT"});
    auto t = open("AR", "CUSTDATE");
    matchdesk::TARTablefields ar(t.get(), t.get());
    // Comparing the whole list makes the order of the slots part of the check, not just their
    // names.
    EXPECT_EQ(ar.SlotNames(),
              (std::vector<std::string>{"BATCH_", "YEAR", "PERIOD", "SOURCE", "AR_TYPE", "POSTED_AR", "POSTED_GL",
                                        "MATCHED", "HISTORY", "MATCHREC", "CUSTCODE", "JDATE", "TRANSTYPE", "DR_CR",
                                        "NARRATIVE", "REFERENCE", "AMOUNT", "TAXAMTS00", "TAXAMTS01", "TAXAMTS02",
                                        "TAXAMTS03", "TOTAMT", "MAT_AMT"}));
    // FillFlds reports whether the slots could be bound: true on the open table, false once it is
    // closed, when the accessors fall back to Nullfield.
    EXPECT_TRUE(ar.FillFlds());
    t->First();
    EXPECT_TRUE(ar.MATCHED().AsBoolean());
    EXPECT_FALSE(ar.HISTORY().AsBoolean());
    EXPECT_EQ(ar.CUSTCODE().AsString(), "C1");
    EXPECT_EQ(ar.JDATE().AsDate(), jan(1));
    EXPECT_EQ(ar.NARRATIVE().AsString(), "TEXT");
    EXPECT_EQ(ar.REFERENCE().AsString(), "INV1");
    EXPECT_EQ(ar.SlotField("TOTAMT").AsFloat(), 40);
    // The _ind member holds the field's index in the table, the same number the table itself gives
    // for BATCH_.
    EXPECT_EQ(ar.BATCH__ind, t->FieldByName("BATCH_").Index());
    t->Close();
    EXPECT_FALSE(ar.FillFlds());
    // Addresses are compared, so the accessor must return the Nullfield object itself and not
    // merely a field that reads as empty.
    EXPECT_EQ(&ar.MATCHED(), &ar.Nullfield);
}

TEST_F(ArFieldsTest, AMissingFieldReadsAsTheNullField) {
    // The fixture's table and its index file both go before a table without MATCHED and NARRATIVE
    // takes their place.
    std::remove(dir.file("AR.DBF").c_str());
    std::remove(dir.file("AR.CDX").c_str());
    make_table_without("AR", {"MATCHED", "NARRATIVE"});
    add_line({"C1", jan(1), 0, 40, "INV1"});
    auto t = open("AR", "");
    matchdesk::TARTablefields ar(t.get(), t.get());
    t->First();
    // An index of -1 marks a slot whose field the table lacks. Its accessor then yields Nullfield,
    // which reads as false or as empty text, while REFERENCE still works.
    EXPECT_EQ(ar.MATCHED_ind, -1);
    EXPECT_EQ(&ar.MATCHED(), &ar.Nullfield);
    EXPECT_FALSE(ar.MATCHED().AsBoolean());
    EXPECT_EQ(&ar.NARRATIVE(), &ar.Nullfield);
    EXPECT_EQ(ar.REFERENCE().AsString(), "INV1");
    // A write to the null field stores nothing (the match ignores its refusal).
    t->Edit();
    // Both outcomes are accepted, an exception or a silent drop. What counts is that the Post
    // afterwards succeeds and the other fields keep their values.
    try {
        ar.NARRATIVE().SetAsString("LOST");
    } catch (const std::exception&) {
    }
    t->Post();
    EXPECT_EQ(ar.NARRATIVE().AsString(), "");
    EXPECT_EQ(ar.REFERENCE().AsString(), "INV1");
}

TEST_F(ArFieldsTest, TheKeyFieldsAreWrittenOnlyWhileInsertingOrSettingAKey) {
    add_line({"C1", jan(1), 0, 40, "INV1"});
    auto t = open("AR", "CUSTCODE");
    matchdesk::TARTablefields ar(t.get(), t.get());
    // The key values are plain members set beforehand; AssignKeyFields copies them according to
    // the table's state. The text 42 arrives in BATCH_ as the integer 42.
    ar.KeyValue_0 = "42";
    ar.KeyCustCode = "C7";
    ar.KeyReference = "REF7";
    t->First();
    ar.AssignKeyFields(); // browsing: nothing
    EXPECT_EQ(t->FieldByName("CUSTCODE").AsString(), "C1");
    t->Edit();
    ar.AssignKeyFields(); // editing: nothing
    EXPECT_EQ(t->FieldByName("CUSTCODE").AsString(), "C1");
    t->Cancel();
    t->Append();
    ar.AssignKeyFields();
    EXPECT_EQ(t->FieldByName("BATCH_").AsInteger(), 42);
    EXPECT_EQ(t->FieldByName("CUSTCODE").AsString(), "C7");
    EXPECT_EQ(t->FieldByName("REFERENCE").AsString(), "REF7");
    t->Post();
    // In the key-setting state the values go into a search key, not a record. The count therefore
    // stays at 2: the line added at the start and the appended one.
    t->SetKey();
    ar.AssignKeyFields();
    EXPECT_EQ(t->FieldByName("CUSTCODE").AsString(), "C7");
    t->First();
    EXPECT_EQ(t->RecordCount(), 2);
}

} // namespace
} // namespace matchdesk_test
