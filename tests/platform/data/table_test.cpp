// Tests of the table data set: index selection, key look-ups and ranges on a two-field tag, a
// descending tag and natural order; exclusive and read-only opens; EmptyTable; record locks
// against another open and another process; engine errors as this layer's errors.
#include "platform/data/table.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "child_process.h"
#include "platform/data/data_errors.h"
#include "platform/time/clock.h"
#include "platform/time/datetime.h"
#include "platform/xbase/cdx_index.h"
#include "platform/xbase/dbf_table.h"
#include "temp_dir.h"

namespace platform::data {
namespace {

struct Item {
    const char* code;
    int qty;
    const char* name;
};

xbase::TagSpec tag(const char* name, const char* key, bool descending = false, bool unique = false) {
    xbase::TagSpec t;
    t.name = name;
    t.key_expression = key;
    t.descending = descending;
    t.unique = unique;
    return t;
}

// Natural order as appended.
const Item kItems[] = {
    {"BA", 3, "elder"}, {"AB", 2, "banana"}, {"ABC", 1, "cherry"}, {"B", 5, "date"}, {"AB", 1, "apple"},
};

class TableTest : public testsupport::DataDirTest {
protected:
    TableTest() {
        auto t = xbase::DbfTable::create(
            dir.file("items.dbf"),
            {{"CODE", 'C', 6, 0}, {"QTY", 'N', 5, 0}, {"NAME", 'C', 10, 0}, {"SMALL", 'N', 3, 0}});
        for (const Item& i : kItems) {
            t->blank_buffer();
            t->set_text(0, i.code);
            t->set_integer(1, i.qty);
            t->set_text(2, i.name);
            t->append();
        }
        xbase::create_production_index(*t, {tag("CodeQty", "CODE+STR(QTY,5)"), tag("CodeName", "CODE+NAME"),
                                            tag("NameDown", "NAME", true), tag("Qty", "QTY")});
    }
    std::unique_ptr<Table> open(const char* index = "") {
        auto t = std::make_unique<Table>();
        t->SetDatabaseName(dir.path());
        t->SetTableName("ITEMS");
        t->SetIndexName(index);
        t->Open();
        return t;
    }
    static std::string name(Table& t) { return t.FieldByName("NAME").AsString(); }
    static std::vector<std::string> names(Table& t) {
        std::vector<std::string> out;
        for (t.First(); !t.Eof(); t.Next())
            out.push_back(name(t));
        return out;
    }
};

using Names = std::vector<std::string>;

TEST_F(TableTest, IndexNameSelectsTagsWithoutRegardToCase) {
    auto t = open();
    EXPECT_EQ(names(*t), (Names{"elder", "banana", "cherry", "date", "apple"}));
    EXPECT_EQ(t->RecNo(), 5); // physical record number in natural order
    t->SetIndexName("codeqty");
    EXPECT_EQ(t->IndexName(), "CODEQTY");
    EXPECT_EQ(t->IndexFieldNames(), "CODE;QTY");
    EXPECT_EQ(names(*t), (Names{"apple", "banana", "cherry", "date", "elder"}));
    t->SetIndexName("NAMEDOWN");
    EXPECT_EQ(names(*t), (Names{"elder", "date", "cherry", "banana", "apple"}));
    t->SetIndexFieldNames("qty");
    EXPECT_EQ(t->IndexName(), "QTY");
    EXPECT_EQ(t->IndexNames(), (Names{"CODEQTY", "CODENAME", "NAMEDOWN", "QTY"}));
    try {
        t->SetIndexName("nosuch");
        FAIL();
    } catch (const DataError& e) {
        EXPECT_NE(std::string(e.what()).find("index 'nosuch' not found"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("ITEMS"), std::string::npos) << e.what();
    }
    EXPECT_EQ(t->IndexName(), "QTY");
}

TEST_F(TableTest, ChangingTheIndexKeepsTheCurrentRecord) {
    auto t = open("CodeQty");
    t->Locate("NAME", {std::string("cherry")});
    t->SetIndexName("NameDown");
    EXPECT_EQ(name(*t), "cherry");
    t->Next();
    EXPECT_EQ(name(*t), "banana");
}

struct LookupCase {
    const char* label;
    const char* index;
    std::vector<FieldValue> key;
    bool nearest;
    bool found;        // FindKey's answer (nearest: ignored)
    const char* shown; // the row shown afterwards
    bool eof = false;
};

void PrintTo(const LookupCase& c, std::ostream* out) {
    *out << c.label;
}

class TableLookupTest : public TableTest, public ::testing::WithParamInterface<LookupCase> {};

TEST_P(TableLookupTest, FindsTheKeyOrTheNearestRow) {
    const LookupCase& c = GetParam();
    auto t = open(c.index);
    t->Last(); // "apple" or the tag's last row; a failed look-up stays here
    std::string before = name(*t);
    if (c.nearest) {
        t->FindNearest(c.key);
    } else {
        EXPECT_EQ(t->FindKey(c.key), c.found);
    }
    EXPECT_EQ(name(*t), c.shown ? std::string(c.shown) : before);
    EXPECT_EQ(t->Eof(), c.eof);
    EXPECT_EQ(t->State(), DataSetState::Browse);
}

const LookupCase kLookups[] = {
    {"TwoFieldsExact", "CodeQty", {std::string("AB"), std::int64_t(2)}, false, true, "banana"},
    {"TwoFieldsMissing", "CodeQty", {std::string("AB"), std::int64_t(3)}, false, false, nullptr, true},
    {"FirstFieldOnly", "CodeQty", {std::string("AB")}, false, true, "apple"},
    {"TextIsNotAPrefixInExactSearch", "CodeQty", {std::string("A")}, false, false, nullptr, true},
    {"NearestTypedAsPrefix", "CodeQty", {std::string("A")}, true, false, "apple"},
    {"NearestBetweenKeys", "CodeQty", {std::string("ABD")}, true, false, "date"},
    {"NearestOnSecondField", "CodeQty", {std::string("AB"), std::int64_t(2)}, true, false, "banana"},
    {"NearestPastTheEnd", "CodeQty", {std::string("ZZ")}, true, false, "elder", true},
    {"NumericTag", "Qty", {std::int64_t(5)}, false, true, "date"},
    {"NumericNearest", "Qty", {std::int64_t(4)}, true, false, "date"},
    {"DescendingExact", "NameDown", {std::string("date")}, false, true, "date"},
    {"DescendingNearest", "NameDown", {std::string("c")}, true, false, "banana"},
};

INSTANTIATE_TEST_SUITE_P(Cases, TableLookupTest, ::testing::ValuesIn(kLookups),
                         [](const ::testing::TestParamInfo<LookupCase>& info) { return info.param.label; });

TEST_F(TableTest, KeyEntryWritesTheKeyBufferNotTheRecord) {
    auto t = open("CodeQty");
    t->SetKey();
    EXPECT_EQ(t->State(), DataSetState::SetKey);
    t->FieldByName("CODE").SetAsString("ABC");
    t->FieldByName("QTY").SetAsInteger(1);
    EXPECT_TRUE(t->GotoKey());
    EXPECT_EQ(t->State(), DataSetState::Browse);
    EXPECT_EQ(name(*t), "cherry");
    t->EditKey(); // the key kept from before
    EXPECT_EQ(t->FieldByName("CODE").AsString(), "ABC");
    t->FieldByName("QTY").SetAsInteger(9);
    EXPECT_FALSE(t->GotoKey());
    EXPECT_EQ(name(*t), "cherry");
}

TEST_F(TableTest, LookupsAndRangesNeedAnIndex) {
    auto t = open();
    EXPECT_THROW(t->SetKey(), DataError);
    EXPECT_THROW(t->FindKey({std::string("AB")}), DataError);
    EXPECT_THROW(t->SetRange({std::string("A")}, {std::string("B")}), DataError);
}

TEST_F(TableTest, RangeOnFirstFieldOfATwoFieldTag) {
    auto t = open("CodeQty");
    t->Last();
    t->SetRange({std::string("AB")}, {std::string("AB")});
    EXPECT_EQ(names(*t), (Names{"apple", "banana"}));
    EXPECT_EQ(t->RecordCount(), 2);
    t->SetRange({std::string("AB"), std::int64_t(2)}, {std::string("B"), std::int64_t(99999)});
    EXPECT_EQ(names(*t), (Names{"banana", "cherry", "date"}));
    t->Locate("NAME", {std::string("cherry")});
    t->CancelRange();
    EXPECT_EQ(name(*t), "cherry");
    EXPECT_EQ(t->RecordCount(), 5);
}

TEST_F(TableTest, RangeEndingInTheHighSortValue) {
    auto t = open("CodeName");
    std::string high = t->HighSortValue();
    t->SetRangeStart();
    t->FieldByName("CODE").SetAsString("AB");
    t->SetRangeEnd();
    t->FieldByName("CODE").SetAsString("AB");
    t->FieldByName("NAME").SetAsString(high);
    t->ApplyRange();
    EXPECT_EQ(names(*t), (Names{"apple", "banana"}));
    EXPECT_FALSE(t->FindKey({std::string("B"), std::string("date")})); // outside the range
}

TEST_F(TableTest, RangeOnADescendingTagRunsFromStartToEndInItsOrder) {
    auto t = open("NameDown");
    t->SetRange({std::string("date")}, {std::string("banana")});
    EXPECT_EQ(names(*t), (Names{"date", "cherry", "banana"}));
    t->SetIndexName("CodeQty"); // another index cancels the range
    EXPECT_EQ(t->RecordCount(), 5);
}

TEST_F(TableTest, FilterAndRangeTogether) {
    auto t = open("CodeQty");
    t->SetRange({std::string("AB")}, {std::string("B")});
    t->SetFilter("QTY < 2");
    t->SetFiltered(true);
    EXPECT_EQ(names(*t), (Names{"apple", "cherry"}));
    EXPECT_EQ(t->RecordCount(), 2);
}

TEST_F(TableTest, MissingFieldNamesFieldAndTable) {
    auto t = open();
    try {
        t->FieldByName("PRICE");
        FAIL();
    } catch (const MissingFieldError& e) {
        EXPECT_STREQ(e.what(), "Table ITEMS: Field 'PRICE' not found");
    }
    EXPECT_EQ(t->FindField("price"), nullptr);
}

TEST_F(TableTest, ValueTooWideForANumericFieldRaisesAndStaysInEdit) {
    auto t = open();
    t->Edit();
    t->FieldByName("SMALL").SetAsInteger(1234); // fits the field kind, not the 3 digits
    EXPECT_THROW(t->Post(), ConversionError);
    EXPECT_EQ(t->State(), DataSetState::Edit);
    t->FieldByName("SMALL").SetAsInteger(123);
    t->Post();
    t->Refresh();
    EXPECT_EQ(t->FieldByName("SMALL").AsInteger(), 123);
}

TEST_F(TableTest, DeletedRecordsAreHidden) {
    auto t = open("CodeQty");
    t->FindKey({std::string("AB"), std::int64_t(1)});
    t->Delete();
    EXPECT_EQ(name(*t), "banana");
    EXPECT_EQ(t->RecordCount(), 4);
    EXPECT_TRUE(t->FindKey({std::string("AB")}));
    EXPECT_EQ(name(*t), "banana");
    t->SetIndexName("");
    EXPECT_EQ(names(*t), (Names{"elder", "banana", "cherry", "date"}));
}

// A filtered pass in natural order steps on from the record shown, even when a handler has
// read another record meanwhile, and meets the records as another open has left them (the clock
// moved on past the age a block of records read ahead is kept for).
TEST_F(TableTest, NaturalOrderStepsFromTheShownRecordAsOthersLeaveTheTable) {
    platform::FixedClock clock;
    auto t = std::make_unique<Table>(&clock);
    t->SetDatabaseName(dir.path());
    t->SetTableName("ITEMS");
    t->Open();
    t->OnFilterRecord = [](DataSet& d, bool& accept) {
        accept = d.FieldByName("NAME").AsString() != "cherry";
    };
    t->SetFiltered(true);
    int lookups = 0;
    t->AfterScroll = [&](DataSet& d) {
        // A look-up reads another record through the same table.
        if (d.Lookup("NAME", {std::string("date")}, "CODE")) ++lookups;
    };
    auto other = open();
    Names seen;
    t->First();
    seen.push_back(name(*t));
    ASSERT_TRUE(other->Locate("NAME", {std::string("banana")}));
    other->Delete();
    clock.advance_ms(1000);
    t->Next();
    seen.push_back(name(*t));
    ASSERT_TRUE(other->Locate("NAME", {std::string("apple")}));
    other->Edit();
    other->FieldByName("NAME").SetAsString("fig");
    other->Post();
    clock.advance_ms(1000);
    t->Next();
    seen.push_back(name(*t));
    t->Next();
    EXPECT_TRUE(t->Eof());
    seen.push_back(name(*t));
    t->Prior();
    seen.push_back(name(*t));
    t->Prior();
    seen.push_back(name(*t));
    t->Prior();
    EXPECT_TRUE(t->Bof());
    EXPECT_EQ(seen, (Names{"elder", "date", "fig", "fig", "date", "elder"}));
    EXPECT_GT(lookups, 0);
    EXPECT_EQ(t->RecNo(), 1);
}

TEST_F(TableTest, ReadOnlyOpenRefusesChanges) {
    Table t;
    t.SetDatabaseName(dir.path());
    t.SetTableName("items.dbf");
    t.SetReadOnly(true);
    t.Open();
    EXPECT_FALSE(t.CanModify());
    EXPECT_THROW(t.Edit(), DataError);
    EXPECT_THROW(t.Append(), DataError);
    EXPECT_THROW(t.FieldByName("NAME").SetAsString("x"), DataError);
    EXPECT_EQ(t.State(), DataSetState::Browse);
}

TEST_F(TableTest, ExclusiveOpenExcludesOtherOpens) {
    auto shared = open();
    Table t;
    t.SetDatabaseName(dir.path());
    t.SetTableName("items");
    t.SetExclusive(true);
    EXPECT_THROW(t.Open(), RecordLockedError);
    EXPECT_FALSE(t.Active());
    EXPECT_THROW(t.EmptyTable(), RecordLockedError);
    shared->Close();
    t.Open();
    EXPECT_THROW(open(), RecordLockedError);
    EXPECT_THROW(t.SetExclusive(false), DataError);
}

TEST_F(TableTest, EmptyTableNeedsExclusiveUse) {
    auto shared = open("CodeQty");
    EXPECT_THROW(shared->EmptyTable(), DataError);
    shared->Close();
    shared->EmptyTable(); // a closed table is opened exclusively for it
    EXPECT_FALSE(shared->Active());
    shared->Open();
    EXPECT_TRUE(shared->IsEmpty());
    EXPECT_FALSE(shared->FindKey({std::string("AB")}));
    shared->Append();
    shared->FieldByName("CODE").SetAsString("NEW");
    shared->Post();
    EXPECT_TRUE(shared->FindKey({std::string("NEW")}));
}

TEST_F(TableTest, EditLocksAgainstAnotherOpenInThisProgram) {
    auto first = open();
    auto second = open();
    EXPECT_EQ(first->RecordLockState(), Table::LockState::Free);
    first->Edit();
    first->FieldByName("NAME").SetAsString("changed");
    EXPECT_EQ(first->RecordLockState(), Table::LockState::ByThisProgram);
    EXPECT_EQ(second->RecordLockState(), Table::LockState::ByThisProgram);
    try {
        second->Edit();
        FAIL();
    } catch (const RecordLockedError& e) {
        EXPECT_NE(std::string(e.what()).find("locked by another user"), std::string::npos) << e.what();
    }
    EXPECT_EQ(second->State(), DataSetState::Browse);
    first->Post();
    EXPECT_EQ(second->RecordLockState(), Table::LockState::Free);
    second->Edit();
    EXPECT_EQ(name(*second), "changed"); // read again when locked
    second->Cancel();
    EXPECT_EQ(second->RecordLockState(), Table::LockState::Free);
}

TEST_F(TableTest, KeyViolationOnAUniqueTagLeavesTheInsert) {
    {
        auto u = xbase::DbfTable::create(dir.file("codes.dbf"), {{"CODE", 'C', 4, 0}});
        u->blank_buffer();
        u->set_text(0, "A");
        u->append();
        xbase::create_production_index(*u, {tag("CODE", "CODE", false, true)});
    }
    Table t;
    t.SetDatabaseName(dir.path());
    t.SetTableName("codes");
    t.Open();
    t.Append();
    t.FieldByName("CODE").SetAsString("A");
    EXPECT_THROW(t.Post(), KeyViolationError);
    EXPECT_EQ(t.State(), DataSetState::Insert);
    t.FieldByName("CODE").SetAsString("B");
    t.Post();
    EXPECT_EQ(t.RecordCount(), 2);
}

// Another process edits a record: this program's Edit fails with the lock error until that
// process posts, and then sees its values.
TEST_F(TableTest, EditAgainstAnotherProcess) {
    testsupport::ChildProcess child;
    child.start(testsupport::helper_path("TABLE_EDITOR"), {dir.path(), "items"});
    ASSERT_EQ(child.read_line(), "ready");
    auto t = open("CodeQty");
    ASSERT_TRUE(t->FindKey({std::string("B")}));
    EXPECT_EQ(t->RecordLockState(), Table::LockState::Free);

    child.write_line("edit B");
    ASSERT_EQ(child.read_line(), "ok");
    EXPECT_EQ(t->RecordLockState(), Table::LockState::ByAnother);
    try {
        t->Edit();
        FAIL() << "edit of a record another process holds";
    } catch (const RecordLockedError& e) {
        EXPECT_NE(std::string(e.what()).find("record 4 is locked by another user"), std::string::npos)
            << e.what();
    }
    EXPECT_EQ(t->State(), DataSetState::Browse);

    child.write_line("set NAME fig");
    ASSERT_EQ(child.read_line(), "ok");
    child.write_line("post");
    ASSERT_EQ(child.read_line(), "ok");
    EXPECT_EQ(t->RecordLockState(), Table::LockState::Free);
    t->Edit();
    EXPECT_EQ(name(*t), "fig");
    EXPECT_EQ(t->RecordLockState(), Table::LockState::ByThisProgram);

    // Now the other process is the one refused.
    child.write_line("edit B");
    auto answer = child.read_line();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->rfind("error ", 0), 0u) << *answer;
    EXPECT_NE(answer->find("locked by another user"), std::string::npos) << *answer;
    t->Post();
    child.write_line("quit");
    EXPECT_EQ(child.read_line(), "ok");
    EXPECT_EQ(child.wait(), 0);
}

// An edit that locks at its post, as a person's form edits: while it is open another process
// edits and posts the record freely; the post then writes only the fields changed here onto
// what the record holds, so the other's change of another field stays, and the post's own
// handlers see it.
TEST_F(TableTest, AnEditLockedAtPostKeepsWhatAnotherProcessChangedMeanwhile) {
    testsupport::ChildProcess child;
    child.start(testsupport::helper_path("TABLE_EDITOR"), {dir.path(), "items"});
    ASSERT_EQ(child.read_line(), "ready");
    auto t = open("CodeQty");
    t->SetEditLocking(EditLocking::AtPost);
    ASSERT_TRUE(t->FindKey({std::string("B")}));
    t->Edit();
    EXPECT_EQ(t->RecordLockState(), Table::LockState::Free);
    t->FieldByName("NAME").SetAsString("fig");

    for (const char* step : {"edit B", "set QTY 42", "post"}) {
        child.write_line(step);
        ASSERT_EQ(child.read_line(), "ok") << step;
    }
    // The post's handlers already see the other's value (a change record made there is right).
    std::int64_t qty_seen = -1;
    t->BeforePost = [&](DataSet& set) { qty_seen = set.FieldByName("QTY").AsInteger(); };
    t->Post();
    EXPECT_EQ(qty_seen, 42);
    EXPECT_EQ(t->State(), DataSetState::Browse);
    EXPECT_EQ(t->RecordLockState(), Table::LockState::Free);
    EXPECT_EQ(name(*t), "fig");
    EXPECT_EQ(t->FieldByName("QTY").AsInteger(), 42);
    auto fresh = open();
    ASSERT_TRUE(fresh->Locate("NAME", {std::string("fig")}));
    EXPECT_EQ(fresh->FieldByName("QTY").AsInteger(), 42);
    child.write_line("quit");
    EXPECT_EQ(child.read_line(), "ok");
    EXPECT_EQ(child.wait(), 0);
}

// Both change one field: the post names the field with both values and writes nothing; the
// edit stays open over the record as it is now, and a second post writes what was typed.
// The same value typed on both sides is no clash.
TEST_F(TableTest, AnEditLockedAtPostStopsOnAFieldChangedOnBothSides) {
    auto t = open("CodeQty");
    auto other = open("CodeQty");
    t->SetEditLocking(EditLocking::AtPost);
    ASSERT_TRUE(t->FindKey({std::string("B")}));
    ASSERT_TRUE(other->FindKey({std::string("B")}));
    t->Edit();
    t->FieldByName("NAME").SetAsString("fig");
    t->FieldByName("SMALL").SetAsInteger(7);
    other->Edit();
    other->FieldByName("NAME").SetAsString("grape");
    other->FieldByName("SMALL").SetAsInteger(7);
    other->FieldByName("QTY").SetAsInteger(9);
    other->Post();

    try {
        t->Post();
        FAIL() << "a post over another program's change of the same field";
    } catch (const RecordChangedError& e) {
        ASSERT_EQ(e.clashes().size(), 1u);
        EXPECT_EQ(e.clashes()[0].field, "NAME");
        EXPECT_EQ(e.clashes()[0].yours, "fig");
        EXPECT_EQ(e.clashes()[0].now, "grape");
        EXPECT_NE(std::string(e.what()).find("NAME: yours fig, now grape"), std::string::npos) << e.what();
    }
    EXPECT_EQ(t->State(), DataSetState::Edit);
    EXPECT_EQ(t->RecordLockState(), Table::LockState::Free);
    EXPECT_EQ(name(*t), "fig");                      // the person's value stays
    EXPECT_EQ(t->FieldByName("QTY").AsInteger(), 9); // the other's change shows
    other->Refresh();
    EXPECT_EQ(name(*other), "grape"); // nothing written

    t->Post();
    other->Refresh();
    EXPECT_EQ(name(*other), "fig");
    EXPECT_EQ(other->FieldByName("QTY").AsInteger(), 9);
    EXPECT_EQ(other->FieldByName("SMALL").AsInteger(), 7);
}

// The post waits a while for another holder of the lock; after the wait it raises the lock
// error and the edit stays open with what was typed, to be posted once the lock is free. A
// record deleted meanwhile is said so.
TEST_F(TableTest, AnEditLockedAtPostWaitsForTheLockAndNamesADeletedRecord) {
    platform::FixedClock clock;
    Table t(&clock);
    t.SetDatabaseName(dir.path());
    t.SetTableName("ITEMS");
    t.SetIndexName("CodeQty");
    t.Open();
    t.SetEditLocking(EditLocking::AtPost);
    ASSERT_TRUE(t.FindKey({std::string("B")}));
    t.Edit();
    t.FieldByName("NAME").SetAsString("fig");
    auto other = open("CodeQty");
    ASSERT_TRUE(other->FindKey({std::string("B")}));
    other->Edit(); // holds the lock

    const std::int64_t before = clock.ticks_ms();
    EXPECT_THROW(t.Post(), RecordLockedError);
    EXPECT_GE(clock.ticks_ms() - before, t.PostLockWaitMs());
    EXPECT_EQ(t.State(), DataSetState::Edit);
    EXPECT_EQ(name(t), "fig");
    other->Cancel();
    t.Post();
    other->Refresh();
    EXPECT_EQ(name(*other), "fig");

    t.Edit();
    t.FieldByName("NAME").SetAsString("kiwi");
    other->Delete();
    EXPECT_THROW(t.Post(), DataError);
    EXPECT_EQ(t.RecordLockState(), Table::LockState::Free);
}

// A movement (a balance, points) made in an edit that locks at its post goes onto what the
// record holds at the post: another program's movement meanwhile stays and never clashes,
// also when another field does; a whole-number field moves by whole numbers, a text field
// not at all.
TEST_F(TableTest, AMovementInAnEditLockedAtPostAddsToWhatTheRecordHoldsThen) {
    xbase::DbfTable::create(
        dir.file("money.dbf"),
        {{"CODE", 'C', 4, 0}, {"BAL", 'N', 9, 2}, {"VISITS", 'N', 5, 0}, {"NOTE", 'C', 8, 0}});
    const auto money = [this] {
        auto t = std::make_unique<Table>();
        t->SetDatabaseName(dir.path());
        t->SetTableName("money");
        t->Open();
        return t;
    };
    auto t = money();
    auto other = money();
    t->Append();
    t->FieldByName("CODE").SetAsString("A");
    t->FieldByName("BAL").SetAsFloat(10);
    t->AddToField(t->FieldByName("VISITS"), 2); // in insert: the plain sum
    t->Post();
    EXPECT_EQ(t->FieldByName("VISITS").AsInteger(), 2);

    t->SetEditLocking(EditLocking::AtPost);
    t->Edit();
    t->AddToField(t->FieldByName("BAL"), 2.25);
    t->AddToField(t->FieldByName("VISITS"), 1.4);
    t->AddToField(t->FieldByName("VISITS"), 0.6);
    EXPECT_DOUBLE_EQ(t->FieldByName("BAL").AsFloat(), 12.25);
    EXPECT_EQ(t->FieldByName("VISITS").AsInteger(), 4);
    EXPECT_THROW(t->AddToField(t->FieldByName("NOTE"), 1), DataError);
    t->FieldByName("NOTE").SetAsString("mine");
    other->First();
    other->Edit();
    other->FieldByName("BAL").SetAsFloat(other->FieldByName("BAL").AsFloat() + 3);
    other->FieldByName("NOTE").SetAsString("theirs");
    other->Post();

    try {
        t->Post();
        FAIL() << "a post over another program's change of the same text";
    } catch (const RecordChangedError& e) {
        ASSERT_EQ(e.clashes().size(), 1u) << e.what();
        EXPECT_EQ(e.clashes()[0].field, "NOTE");
    }
    EXPECT_DOUBLE_EQ(t->FieldByName("BAL").AsFloat(), 15.25); // the movement over what is stored now
    EXPECT_EQ(t->FieldByName("VISITS").AsInteger(), 4);
    t->Post();
    other->Refresh();
    EXPECT_DOUBLE_EQ(other->FieldByName("BAL").AsFloat(), 15.25);
    EXPECT_EQ(other->FieldByName("VISITS").AsInteger(), 4);
    EXPECT_EQ(other->FieldByName("NOTE").AsString(), "mine");

    // A cancelled edit's movements are gone; the next edit starts from none.
    t->Edit();
    t->AddToField(t->FieldByName("BAL"), 100);
    t->Cancel();
    t->Edit();
    t->FieldByName("NOTE").SetAsString("again");
    t->Post();
    other->Refresh();
    EXPECT_DOUBLE_EQ(other->FieldByName("BAL").AsFloat(), 15.25);
    EXPECT_THROW(t->AddToField(t->FieldByName("BAL"), 1), DataError); // not in edit
}

// Another program that writes a whole record stores 0 in a number field that was blank; an
// edit that changed that field meanwhile meets no clash and its value is written, while a
// real value stored there meanwhile still clashes.
TEST_F(TableTest, ABlankNumberStoredAsZeroMeanwhileIsNoClash) {
    xbase::DbfTable::create(dir.file("blank.dbf"), {{"CODE", 'C', 4, 0}, {"ORIG", 'N', 9, 2}});
    const auto blank = [this] {
        auto t = std::make_unique<Table>();
        t->SetDatabaseName(dir.path());
        t->SetTableName("blank");
        t->Open();
        return t;
    };
    auto t = blank();
    auto other = blank();
    t->Append();
    t->FieldByName("CODE").SetAsString("A");
    t->Post();
    ASSERT_TRUE(t->FieldByName("ORIG").IsNull());
    t->SetEditLocking(EditLocking::AtPost);
    struct Case {
        double theirs;
        bool clash;
    };
    for (const Case c : {Case{0.0, false}, Case{1.5, true}}) {
        SCOPED_TRACE(c.theirs);
        t->Edit();
        t->FieldByName("ORIG").Clear();
        t->Post();
        t->Edit();
        t->FieldByName("ORIG").SetAsFloat(2.59);
        other->First();
        other->Edit();
        other->FieldByName("ORIG").SetAsFloat(c.theirs);
        other->Post();
        if (c.clash) {
            EXPECT_THROW(t->Post(), RecordChangedError);
            t->Cancel();
            continue;
        }
        t->Post();
        other->Refresh();
        EXPECT_DOUBLE_EQ(other->FieldByName("ORIG").AsFloat(), 2.59);
    }
}

// The append lock: a look-up under it sees a record another open appended after this one
// looked; while it is held another open's append waits and gives up, this open's own append
// goes on, and a second holder is refused until it is released.
TEST_F(TableTest, AppendLockHoldsOffOtherAppendsAndSeesTheirRecords) {
    platform::FixedClock clock;
    auto holder = open("CodeQty");
    EXPECT_FALSE(holder->FindKey({std::string("NEW")}));
    auto other = open("CodeQty");
    other->Append();
    other->FieldByName("CODE").SetAsString("NEW");
    other->Post();

    ASSERT_TRUE(holder->LockAppends(100));
    EXPECT_TRUE(holder->FindKey({std::string("NEW")}));

    Table waiting(&clock);
    waiting.SetDatabaseName(dir.path());
    waiting.SetTableName("ITEMS");
    waiting.Open();
    EXPECT_FALSE(waiting.LockAppends(50));
    EXPECT_GE(clock.sleeps(), 1);
    waiting.Append();
    waiting.FieldByName("CODE").SetAsString("LATE");
    EXPECT_THROW(waiting.Post(), RecordLockedError);

    holder->Append();
    holder->FieldByName("CODE").SetAsString("MINE");
    holder->Post();
    holder->UnlockAppends();

    waiting.Post();
    EXPECT_TRUE(waiting.LockAppends(0));
    waiting.UnlockAppends();
    EXPECT_EQ(holder->RecordCount(), 8);
}

} // namespace
} // namespace platform::data

namespace platform::data {
namespace {

// ---- passes over many records ----

class TablePassTest : public testsupport::DataDirTest {
protected:
    platform::FixedClock clock{platform::encode_date(2024, 5, 6)};
    void create(const char* name) {
        xbase::DbfTable::create(dir.file(name), {{"CODE", 'C', 6, 0}, {"QTY", 'N', 9, 2}, {"DAY", 'D', 8, 0}},
                                {}, &clock);
    }
    std::unique_ptr<Table> open(const char* name, const char* index = "") {
        auto t = std::make_unique<Table>(&clock);
        t->SetDatabaseName(dir.path());
        t->SetTableName(name);
        t->SetIndexName(index);
        t->Open();
        return t;
    }
    static void fill(Table& t, int count) {
        for (int i = 0; i < count; ++i) {
            t.Append();
            t.FieldByName("CODE").SetAsString(std::to_string((i * 7919) % 2000));
            t.FieldByName("QTY").SetAsFloat(i * 0.25 - 100);
            if (i % 3 != 0) t.FieldByName("DAY").SetAsDate(platform::encode_date(2024, 1, 1) + i % 300);
            t.Post();
        }
    }
    std::string bytes(const char* name) {
        std::ifstream in(dir.file(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

TEST_F(TablePassTest, KeptAppendsWriteTheFileThatPlainAppendsWrite) {
    create("PLAIN.DBF");
    create("KEPT.DBF");
    {
        auto plain = open("PLAIN");
        plain->Append();
        plain->FieldByName("CODE").SetAsString("FIRST");
        plain->Post();
        fill(*plain, 5000);
        auto kept = open("KEPT");
        kept->SetKeepAppends(true);
        kept->Append();
        kept->FieldByName("CODE").SetAsString("FIRST");
        kept->Post();
        // The posted record reads as posted before it is written.
        EXPECT_EQ(kept->FieldByName("CODE").AsString(), "FIRST");
        const auto empty = bytes("KEPT.DBF").size();
        kept->FlushAppends();
        EXPECT_GT(bytes("KEPT.DBF").size(), empty);
        // Past the number kept at once, the rest written by Close.
        fill(*kept, 5000);
        kept->Close();
    }
    const std::string kept = bytes("KEPT.DBF"), plain = bytes("PLAIN.DBF");
    ASSERT_EQ(kept.size(), plain.size());
    EXPECT_TRUE(kept == plain) << "the files differ";
}

// Every posted append reads back as posted while kept, also those posted after a full batch
// was written to make room, and after the flush the file holds the same rows.
TEST_F(TablePassTest, KeptAppendsReadAsPostedAcrossTheirBatches) {
    create("KEPT.DBF");
    const auto code_of = [](int i) { return "C" + std::to_string(i); };
    const auto qty_of = [](int i) { return i * 0.25 - 100; };
    {
        auto kept = open("KEPT");
        kept->SetKeepAppends(true);
        for (int i = 0; i < 4096 * 2 + 3; ++i) {
            kept->Append();
            kept->FieldByName("CODE").SetAsString(code_of(i));
            kept->FieldByName("QTY").SetAsFloat(qty_of(i));
            kept->Post();
            ASSERT_EQ(kept->FieldByName("CODE").AsString(), code_of(i)) << "append " << i;
            ASSERT_DOUBLE_EQ(kept->FieldByName("QTY").AsFloat(), qty_of(i)) << "append " << i;
            ASSERT_TRUE(kept->FieldByName("DAY").IsNull()) << "append " << i;
        }
        kept->FlushAppends();
        EXPECT_EQ(kept->FieldByName("CODE").AsString(), code_of(4096 * 2 + 2));
    }
    auto t = open("KEPT");
    int n = 0;
    for (t->First(); !t->Eof(); t->Next(), ++n) {
        ASSERT_EQ(t->FieldByName("CODE").AsString(), code_of(n));
        ASSERT_DOUBLE_EQ(t->FieldByName("QTY").AsFloat(), qty_of(n));
    }
    EXPECT_EQ(n, 4096 * 2 + 3);
}

// Records given as their bytes join the posted appends in their order, kept or not, and the
// table and its index get the bytes that posting the same values gives (batches included).
TEST_F(TablePassTest, RecordImagesAppendAsPostedAppendsDo) {
    const auto index_both = [&](const char* name) {
        xbase::OpenOptions o;
        o.share = xbase::ShareMode::Exclusive;
        auto t = xbase::DbfTable::open(dir.file(name), o);
        xbase::create_production_index(*t, {tag("CODE", "CODE")});
    };
    const auto post = [](Table& t, int i) {
        t.Append();
        t.FieldByName("CODE").SetAsString("C" + std::to_string((i * 7919) % 9000));
        t.FieldByName("QTY").SetAsFloat(i * 0.5 - 3);
        t.Post();
    };
    for (const bool keep : {true, false}) {
        SCOPED_TRACE(keep ? "kept" : "at once");
        create("POSTED.DBF");
        create("IMAGES.DBF");
        create("MAKER.DBF");
        index_both("POSTED.DBF");
        index_both("IMAGES.DBF");
        constexpr int kRows = 4096 + 700;
        {
            auto posted = open("POSTED");
            auto images = open("IMAGES");
            auto maker = open("MAKER"); // of the same layout: makes the images, never writes
            posted->SetKeepAppends(keep);
            images->SetKeepAppends(keep);
            xbase::DbfTable& engine = *maker->engine();
            for (int i = 0; i < kRows; ++i) {
                post(*posted, i);
                if (i % 5 == 0) { // every fifth posted, the others as images
                    post(*images, i);
                    continue;
                }
                engine.blank_buffer();
                engine.set_text(engine.find_field("CODE"), "C" + std::to_string((i * 7919) % 9000));
                engine.set_double(engine.find_field("QTY"), i * 0.5 - 3);
                const RowId id = images->AppendRecordImage(std::string(engine.buffer_image()));
                ASSERT_EQ(id, static_cast<RowId>(i + 1)) << "record " << i;
            }
            maker->Close();
            posted->Close();
            images->Close();
        }
        EXPECT_TRUE(bytes("IMAGES.DBF") == bytes("POSTED.DBF")) << "the tables differ";
        EXPECT_TRUE(bytes("IMAGES.CDX") == bytes("POSTED.CDX")) << "the indexes differ";
        auto t = open("IMAGES", "CODE");
        EXPECT_EQ(t->RecordCount(), kRows);
        // A record of another length, or one given while a row is edited, is refused.
        EXPECT_THROW(t->AppendRecordImage("short"), DataError);
        t->Append();
        EXPECT_THROW(t->AppendRecordImage(std::string(t->engine()->buffer_image())), DataError);
        t->Cancel();
        t->Close();
        std::filesystem::remove(dir.file("POSTED.DBF"));
        std::filesystem::remove(dir.file("POSTED.CDX"));
        std::filesystem::remove(dir.file("IMAGES.DBF"));
        std::filesystem::remove(dir.file("IMAGES.CDX"));
        std::filesystem::remove(dir.file("MAKER.DBF"));
    }
}

TEST_F(TablePassTest, ReadAheadGivesTheOrderAndRowsOfPlainSteps) {
    create("T.DBF");
    {
        auto t = open("T");
        fill(*t, 3000);
    }
    {
        xbase::OpenOptions o;
        o.share = xbase::ShareMode::Exclusive;
        auto t = xbase::DbfTable::open(dir.file("T.DBF"), o);
        xbase::create_production_index(*t, {tag("CODE", "CODE"), tag("DAY", "DTOS(DAY)+CODE")});
    }
    for (const char* index : {"CODE", "DAY"}) {
        auto t = open("T", index);
        auto rows = [&] {
            std::vector<std::string> out;
            for (t->First(); !t->Eof(); t->Next())
                out.push_back(std::to_string(t->RecNo()) + " " + t->FieldByName("CODE").AsString() + " " +
                              t->FieldByName("QTY").AsString() + " " + t->FieldByName("DAY").AsString());
            return out;
        };
        const auto plain = rows();
        ASSERT_EQ(plain.size(), 3000u);
        t->SetReadAhead(true);
        EXPECT_EQ(rows(), plain) << index;
        if (std::string(index) == "CODE")
            t->SetRange({FieldValue(std::string("1"))}, {FieldValue(std::string("1~"))});
        else
            t->SetRange({FieldValue(platform::encode_date(2024, 3, 1))},
                        {FieldValue(platform::encode_date(2024, 6, 1))});
        const auto ranged = rows();
        ASSERT_FALSE(ranged.empty()) << index;
        t->SetReadAhead(false);
        EXPECT_EQ(rows(), ranged) << index;
        t->CancelRange();
    }
}

} // namespace
} // namespace platform::data
