// Tests of the named-field accessor base: slots bound once per open with the null field for
// missing fields, key searches and ranges on tables and other data sets, and the safe state
// switches (the lock wait itself is in record_lock_wait_test.cpp).
#include "shared/tables/tablefields.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "platform/data/data_errors.h"
#include "platform/data/memory_row_source.h"
#include "platform/data/table.h"
#include "platform/time/clock.h"
#include "platform/ui/record_lock_window.h"
#include "platform/xbase/cdx_index.h"
#include "platform/xbase/dbf_table.h"
#include "shared/tables/record_lock_wait.h"
#include "temp_dir.h"

namespace bo {
namespace {

using platform::data::DataSetState;
using platform::data::Table;

// An accessor as the per-table classes write them; PRICE is a field the table lacks.
class TItemTablefields : public TBaseTablefields {
public:
    TItemTablefields(platform::data::DataSet* table, platform::data::Table* search, RecordLockWait* wait)
        : TBaseTablefields(table, search, wait) {
        add_slot(CODE_ind, "CODE");
        add_slot(NAME_ind, "NAME");
        add_slot(PRICE_ind, "PRICE");
    }
    platform::data::Field& CODE() { return Basefields(CODE_ind); }
    platform::data::Field& NAME() { return Basefields(NAME_ind); }
    platform::data::Field& PRICE() { return Basefields(PRICE_ind); }
    int CODE_ind, NAME_ind, PRICE_ind;
};

class TablefieldsTest : public testsupport::DataDirTest {
protected:
    TablefieldsTest()
        : wait(
              clock, [](int) {}, notice) {
        auto t = platform::xbase::DbfTable::create(
            dir.file("items.dbf"), {{"CODE", 'C', 6, 0}, {"NAME", 'C', 10, 0}, {"QTY", 'N', 5, 0}});
        const std::pair<const char*, const char*> rows[] = {{"B", "date"}, {"A", "apple"}, {"C", "cherry"}};
        for (auto [code, name] : rows) {
            t->blank_buffer();
            t->set_text(0, code);
            t->set_text(1, name);
            t->set_integer(2, 1);
            t->append();
        }
        platform::xbase::TagSpec tag, by_name;
        tag.name = "CODE";
        tag.key_expression = "CODE";
        by_name.name = "NAME";
        by_name.key_expression = "NAME";
        platform::xbase::create_production_index(*t, {tag, by_name});
    }
    std::unique_ptr<Table> table(bool open = true, bool read_only = false) {
        auto t = std::make_unique<Table>();
        t->SetDatabaseName(dir.path());
        t->SetTableName("ITEMS");
        t->SetIndexName("CODE");
        t->SetReadOnly(read_only);
        if (open) t->Open();
        return t;
    }
    platform::FixedClock clock;
    platform::ui::RecordLockNotice notice;
    RecordLockWait wait;
};

TEST_F(TablefieldsTest, SlotsBindOnTheFirstAccessAfterOpenAndMissingFieldsAnswerTheNullField) {
    auto t = table(false);
    TItemTablefields f(t.get(), nullptr, &wait);
    EXPECT_EQ(&f.CODE(), &f.Nullfield); // closed: nothing bound
    EXPECT_FALSE(f._Active);
    t->Open();
    EXPECT_EQ(f.CODE().AsString(), "A");
    EXPECT_TRUE(f._Active);
    EXPECT_EQ(f.CODE_ind, 0);
    EXPECT_EQ(f.NAME_ind, 1);
    EXPECT_EQ(f.PRICE_ind, -1);
    EXPECT_EQ(&f.PRICE(), &f.Nullfield);
    EXPECT_EQ(f.PRICE().AsString(), "");
    EXPECT_EQ(f.PRICE().AsFloat(), 0.0);
    t->Next();
    EXPECT_EQ(f.NAME().AsString(), "date"); // the current record, through the bound slot
    t->Close();
    EXPECT_EQ(&f.NAME(), &f.Nullfield);
    EXPECT_FALSE(f._Active);
    t->Open();
    EXPECT_EQ(f.NAME().AsString(), "apple"); // bound again on the new fields
}

TEST_F(TablefieldsTest, FillFldsAnswersWhetherTheCallerMustBind) {
    TItemTablefields none(nullptr, nullptr, &wait);
    EXPECT_FALSE(none.FillFlds());
    EXPECT_EQ(&none.CODE(), &none.Nullfield);

    auto t = table(false);
    TItemTablefields f(t.get(), nullptr, &wait);
    EXPECT_TRUE(f.FillFlds()); // closed, not valid before: bind (all -1)
    EXPECT_EQ(f.CODE_ind, -1);
    t->Open();
    EXPECT_TRUE(f.FillFlds());  // open, not valid: bind
    EXPECT_FALSE(f.FillFlds()); // valid and open: nothing to do
    EXPECT_EQ(f.CODE_ind, 0);
    t->Close();
    EXPECT_FALSE(f.FillFlds()); // closed after being valid: drops the binding only
    EXPECT_FALSE(f._Active);
    EXPECT_EQ(f.BasefieldIndex("CODE"), -1);
    t->Open();
    EXPECT_EQ(f.BasefieldIndex("name"), 1);
    f.IndexChange();
    EXPECT_TRUE(f._Active);
}

TEST_F(TablefieldsTest, CodeExistsOnAClosedTableOpensSearchesAndClosesAgain) {
    auto t = table(false);
    TItemTablefields f(t.get(), nullptr, &wait);
    EXPECT_TRUE(f.CODE_Exists("C"));
    EXPECT_FALSE(t->Active());
    EXPECT_EQ(f.Search_Table, t.get()); // the data set became the searched table
    EXPECT_EQ(f.KeyValue_0, "C");
    EXPECT_FALSE(f.CODE_Exists("Z"));
    EXPECT_FALSE(t->Active());
}

TEST_F(TablefieldsTest, CodeExistsOnAnOpenTableMovesToTheRecord) {
    auto t = table();
    TItemTablefields f(t.get(), t.get(), &wait);
    ASSERT_TRUE(f.CODE_Exists("B"));
    EXPECT_EQ(f.NAME().AsString(), "date");
    EXPECT_FALSE(f.CODE_Exists("Q"));
    EXPECT_EQ(f.NAME().AsString(), "date"); // a missed key leaves the record
    EXPECT_TRUE(t->Active());
    EXPECT_EQ(t->State(), DataSetState::Browse);
}

TEST_F(TablefieldsTest, CodeExistsWithoutAnyTableAnswersFalse) {
    platform::data::DataSet list(std::make_unique<platform::data::MemoryRowSource>(
        std::vector<platform::data::FieldDef>{{"CODE", platform::data::FieldType::String, 6}}));
    TItemTablefields f(&list, nullptr, &wait);
    EXPECT_FALSE(f.CODE_Exists("A"));
}

TEST_F(TablefieldsTest, SearchesWithoutAnIndexAnswerFalseInsteadOfRaising) {
    auto t = table(false);
    t->SetIndexName(""); // natural order: no key to search or range on
    TItemTablefields f(t.get(), t.get(), &wait);
    EXPECT_FALSE(f.CODE_Exists("A"));
    EXPECT_FALSE(t->Active());
    EXPECT_FALSE(f.Select_Range("A"));
    EXPECT_FALSE(t->Active());
}

TEST_F(TablefieldsTest, SelectRangeOnATableLimitsItToTheKey) {
    auto t = table();
    TItemTablefields f(t.get(), t.get(), &wait);
    EXPECT_TRUE(f.Select_Range("B"));
    EXPECT_EQ(t->RecordCount(), 1);
    EXPECT_EQ(f.NAME().AsString(), "date");
    EXPECT_FALSE(f.Select_Range("X")); // an empty range
    EXPECT_EQ(t->RecordCount(), 0);
}

TEST_F(TablefieldsTest, SelectRangeOnAnotherDataSetSetsNoRangeAndComparesTheFirstRecord) {
    auto source = std::make_unique<platform::data::MemoryRowSource>(
        std::vector<platform::data::FieldDef>{{"CODE", platform::data::FieldType::String, 6}});
    source->add_row({std::string("K")});
    source->add_row({std::string("L")});
    platform::data::DataSet list(std::move(source));
    list.Open();
    list.Last();
    TItemTablefields f(&list, nullptr, &wait);
    EXPECT_TRUE(f.Select_Range("K"));
    EXPECT_EQ(list.RecordCount(), 2);
    EXPECT_FALSE(f.Select_Range("L")); // only the first record counts
    EXPECT_EQ(list.RecordCount(), 2);
}

TEST_F(TablefieldsTest, CheckEditModeOnAReadOnlyTableAnswersFalseWithoutTouchingTheRecord) {
    auto t = table(true, true);
    TItemTablefields f(t.get(), t.get(), &wait);
    EXPECT_FALSE(f.CheckEditMode());
    EXPECT_FALSE(f.CheckAppendMode());
    EXPECT_FALSE(f.CheckBrowseMode());
    EXPECT_EQ(t->State(), DataSetState::Browse);
    EXPECT_EQ(clock.ticks_ms(), 0);
}

TEST_F(TablefieldsTest, StateSwitchesOnAWritableTable) {
    auto t = table();
    TItemTablefields f(t.get(), t.get(), &wait);
    ASSERT_TRUE(f.CheckEditMode());
    EXPECT_EQ(t->State(), DataSetState::Edit);
    f.NAME().SetAsString("apricot");
    EXPECT_TRUE(f.CheckEditMode()); // already editing: at once
    EXPECT_EQ(f.NAME().AsString(), "apricot");
    // Append posts the pending change first.
    ASSERT_TRUE(f.CheckAppendMode());
    EXPECT_EQ(t->State(), DataSetState::Insert);
    EXPECT_TRUE(f.CheckAppendMode());
    f.CODE().SetAsString("D");
    f.NAME().SetAsString("dill");
    ASSERT_TRUE(f.CheckBrowseMode());
    EXPECT_EQ(t->State(), DataSetState::Browse);
    EXPECT_TRUE(f.CheckBrowseMode());
    EXPECT_TRUE(f.CODE_Exists("A"));
    EXPECT_EQ(f.NAME().AsString(), "apricot");
    EXPECT_TRUE(f.CODE_Exists("D"));
    EXPECT_EQ(f.NAME().AsString(), "dill");
}

TEST_F(TablefieldsTest, StateSwitchesNeedAnOpenTable) {
    auto t = table(false);
    TItemTablefields f(t.get(), t.get(), &wait);
    EXPECT_FALSE(f.CheckEditMode());
    EXPECT_FALSE(f.CheckAppendMode());
    EXPECT_FALSE(f.CheckBrowseMode());
    TItemTablefields none(nullptr, nullptr, &wait);
    EXPECT_FALSE(none.CheckEditMode());
}

// A per-table accessor with a compound key fills the further key parts at the range end with
// the highest values: 999 for a number, the collation's high sort value for a text.
class TPriceTablefields : public TBaseTablefields {
public:
    TPriceTablefields(platform::data::DataSet* table, RecordLockWait* wait)
        : TBaseTablefields(table, nullptr, wait) {
        add_slot(CODE_ind, "CODE");
        add_slot(NAME_ind, "NAME");
        add_slot(STORE__ind, "STORE_");
    }
    bool AssignRangeFields(bool is_end) override {
        if (Table->State() == DataSetState::SetKey && is_end) {
            Table->FieldByName("CODE").SetAsString(KeyValue_0);
            auto* table = dynamic_cast<platform::data::Table*>(Table);
            for (int i = 1; i < table->IndexFieldCount(); ++i) {
                platform::data::Field& part = table->IndexFields(i);
                if (part.DataType() == platform::data::FieldType::String)
                    part.SetAsString(HighSortValue());
                else
                    part.SetAsInteger(999);
            }
            return true;
        }
        return TBaseTablefields::AssignRangeFields(is_end);
    }
    int CODE_ind, NAME_ind, STORE__ind;
};

TEST_F(TablefieldsTest, ACompoundRangeEndsAtTheHighestValuesOfTheFurtherParts) {
    auto p = platform::xbase::DbfTable::create(
        dir.file("prices.dbf"), {{"CODE", 'C', 6, 0}, {"NAME", 'C', 10, 0}, {"STORE_", 'N', 4, 0}});
    const std::tuple<const char*, const char*, int> rows[] = {{"A", "zebra", 12},
                                                              {"A",
                                                               "\xc3\xa9"
                                                               "clair",
                                                               2},
                                                              {"A", "apple", 1},
                                                              {"AB", "x", 1},
                                                              {"B", "bean", 1}};
    for (auto [code, name, store] : rows) {
        p->blank_buffer();
        p->set_text(0, code);
        p->set_text(1, name);
        p->set_integer(2, store);
        p->append();
    }
    platform::xbase::TagSpec by_store, by_name;
    by_store.name = "CODESTORE";
    by_store.key_expression = "CODE+STR(STORE_,4)";
    by_name.name = "CODENAME";
    by_name.key_expression = "CODE+NAME";
    platform::xbase::create_production_index(*p, {by_store, by_name});
    p.reset();

    for (const char* index : {"CODESTORE", "CODENAME"}) {
        Table t;
        t.SetDatabaseName(dir.path());
        t.SetTableName("PRICES");
        t.SetIndexName(index);
        TPriceTablefields f(&t, &wait);
        EXPECT_TRUE(f.Select_Range("A")) << index;
        EXPECT_FALSE(t.Active()) << index; // opened for the range and closed again
        t.Open();
        EXPECT_TRUE(f.Select_Range("A")) << index;
        EXPECT_EQ(t.RecordCount(), 3) << index; // not AB, not B
    }
}

// The base's look-up routine, open to the tests.
class TLookupTablefields : public TItemTablefields {
public:
    using TBaseTablefields::look_up;
    using TItemTablefields::TItemTablefields;
};

struct LookupCase {
    const char* name;
    bool open_before;  // the table is open when the look-up starts
    LookupIndex index; // the fixture's table starts on index CODE
    bool open_closed;
    bool searched;            // seek ran (and answered true)
    const char* index_during; // the index seek ran on
    const char* index_after;
};

void PrintTo(const LookupCase& c, std::ostream* os) {
    *os << c.name;
}

class TablefieldsLookupTest : public TablefieldsTest, public testing::WithParamInterface<LookupCase> {};

TEST_P(TablefieldsLookupTest, LeavesTheTableAsItFoundItUnlessAskedToKeepTheIndex) {
    const LookupCase& c = GetParam();
    auto t = table(c.open_before);
    TLookupTablefields f(t.get(), t.get(), &wait);
    std::string index_during;
    const bool answer = f.look_up(
        *t, c.index,
        [&] {
            index_during = t->IndexName();
            return t->Active();
        },
        c.open_closed);
    EXPECT_EQ(answer, c.searched);
    EXPECT_EQ(index_during, c.index_during);
    EXPECT_EQ(t->Active(), c.open_before);
    EXPECT_EQ(t->IndexName(), c.index_after);
}

const LookupCase kLookupCases[] = {
    {"ClosedTableIsOpenedAndClosedAgain", false, {"NAME"}, true, true, "NAME", "CODE"},
    {"OpenTableKeepsItsIndex", true, {"NAME"}, true, true, "NAME", "CODE"},
    {"IndexNamesMatchWithoutCase", true, {"code"}, true, true, "CODE", "CODE"},
    {"NoIndexAskedSearchesTheSelectedOne", true, {""}, true, true, "CODE", "CODE"},
    {"IndexLeftOnTheAskedOne", true, {"NAME", false}, true, true, "NAME", "NAME"},
    {"ClosedTableNotSearchedUnlessAsked", false, {"NAME"}, false, false, "", "CODE"},
};

INSTANTIATE_TEST_SUITE_P(Cases, TablefieldsLookupTest, testing::ValuesIn(kLookupCases),
                         [](const testing::TestParamInfo<LookupCase>& info) { return info.param.name; });

TEST_F(TablefieldsTest, ALookUpPassesErrorsOnAndClosesTheTableItOpened) {
    auto t = table(false);
    TLookupTablefields f(t.get(), t.get(), &wait);
    auto look_up_failing = [&](auto error) {
        return f.look_up(*t, {"NAME"}, [&]() -> bool {
            f.KeyField_0 = &t->FieldByName("CODE");
            throw error;
        });
    };
    EXPECT_THROW(look_up_failing(platform::data::DataError("items: cannot read")), platform::data::DataError);
    EXPECT_FALSE(t->Active());
    EXPECT_EQ(f.KeyField_0, nullptr); // it went away with the table's fields
    // A programming error is not mistaken for a table that could not be searched.
    EXPECT_THROW(look_up_failing(std::logic_error("a bug")), std::logic_error);
    EXPECT_FALSE(t->Active());
}

TEST_F(TablefieldsTest, ActiveIndexObjectKeepsItsIndexNameAndField) {
    auto t = table();
    TActiveIndObj entry("CODE", &t->FieldByName("CODE"));
    EXPECT_EQ(entry.IndexName, "CODE");
    EXPECT_EQ(entry.Field, &t->Fields(0));
}

} // namespace
} // namespace bo
