// Tests of the data set base: navigation, states and their rules, the event order, bookmarks,
// filters, locate and look-up, re-entrant handlers. The same tests run over rows in memory
// and over a .DBF table.
#include "platform/data/dataset.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/data/data_errors.h"
#include "platform/data/data_source.h"
#include "platform/data/memory_row_source.h"
#include "platform/data/table.h"
#include "platform/xbase/cdx_index.h"
#include "platform/xbase/dbf_table.h"
#include "temp_dir.h"

namespace platform::data {
namespace {

// Rows of the test layout CODE (text, 6), QTY (integer, 5 digits), PRICE (number 8.2).
struct Row {
    std::string code;
    int qty;
    double price;
};

struct Backend {
    std::string name;
    // A closed data set over `rows` in this order; `dir` is a fresh directory for files.
    std::function<std::unique_ptr<DataSet>(const std::vector<Row>& rows, const std::string& dir)> make;
};

void PrintTo(const Backend& backend, std::ostream* os) {
    *os << backend.name;
}

std::unique_ptr<DataSet> make_memory(const std::vector<Row>& rows, const std::string&) {
    auto source = std::make_unique<MemoryRowSource>(std::vector<FieldDef>{
        {"CODE", FieldType::String, 6}, {"QTY", FieldType::Integer, 5}, {"PRICE", FieldType::Float, 8, 2}});
    for (const Row& r : rows)
        source->add_row({r.code, std::int64_t(r.qty), r.price});
    auto ds = std::make_unique<DataSet>(std::move(source));
    ds->SetName("Rows");
    return ds;
}

// The same rows in a .DBF with a production index, opened in natural order.
std::unique_ptr<DataSet> make_table(const std::vector<Row>& rows, const std::string& dir) {
    {
        auto t = xbase::DbfTable::create(dir + "/rows.dbf",
                                         {{"CODE", 'C', 6, 0}, {"QTY", 'N', 5, 0}, {"PRICE", 'N', 8, 2}});
        for (const Row& r : rows) {
            t->blank_buffer();
            t->set_text(0, r.code);
            t->set_integer(1, r.qty);
            t->set_double(2, r.price);
            t->append();
        }
        xbase::TagSpec code;
        code.name = "CODE";
        code.key_expression = "CODE";
        xbase::create_production_index(*t, {code});
    }
    auto table = std::make_unique<Table>();
    table->SetDatabaseName(dir);
    table->SetTableName("ROWS");
    return table;
}

const Backend kBackends[] = {
    {"Memory", make_memory},
    {"Table", make_table},
};

const std::vector<Row> kFour = {{"A1", 1, 1.5}, {"B2", 2, 2.5}, {"C3", 3, 3.5}, {"D4", 4, 4.5}};

class DataSetTest : public ::testing::TestWithParam<Backend> {
protected:
    std::unique_ptr<DataSet> open(const std::vector<Row>& rows = kFour) {
        auto ds = GetParam().make(rows, dir.path());
        ds->Open();
        return ds;
    }
    static std::string code(DataSet& ds) { return ds.FieldByName("CODE").AsString(); }
    // Codes from the current row to the end.
    static std::vector<std::string> walk(DataSet& ds) {
        std::vector<std::string> out;
        for (; !ds.Eof(); ds.Next())
            out.push_back(code(ds));
        return out;
    }
    static std::vector<std::string> all(DataSet& ds) {
        ds.First();
        return walk(ds);
    }
    testsupport::TempDir dir;
};

using Codes = std::vector<std::string>;

TEST_P(DataSetTest, OpensOnTheFirstRowAndWalksBothWays) {
    auto ds = open();
    EXPECT_EQ(ds->State(), DataSetState::Browse);
    EXPECT_TRUE(ds->Bof());
    EXPECT_FALSE(ds->Eof());
    EXPECT_EQ(code(*ds), "A1");
    EXPECT_EQ(walk(*ds), (Codes{"A1", "B2", "C3", "D4"}));
    EXPECT_TRUE(ds->Eof());
    EXPECT_EQ(code(*ds), "D4"); // stays on the last row
    ds->Prior();
    EXPECT_FALSE(ds->Eof());
    EXPECT_EQ(code(*ds), "C3");
    ds->Last();
    EXPECT_TRUE(ds->Eof());
    EXPECT_EQ(code(*ds), "D4");
    Codes back;
    for (; !ds->Bof(); ds->Prior())
        back.push_back(code(*ds));
    EXPECT_EQ(back, (Codes{"D4", "C3", "B2", "A1"}));
    EXPECT_EQ(code(*ds), "A1");
}

TEST_P(DataSetTest, MoveByCountsRowsMovedAndStopsAtTheEnds) {
    auto ds = open();
    EXPECT_EQ(ds->MoveBy(2), 2);
    EXPECT_EQ(code(*ds), "C3");
    EXPECT_EQ(ds->MoveBy(5), 1);
    EXPECT_TRUE(ds->Eof());
    EXPECT_EQ(ds->MoveBy(-10), -3);
    EXPECT_TRUE(ds->Bof());
    EXPECT_EQ(code(*ds), "A1");
}

TEST_P(DataSetTest, RecordCountAndRecNo) {
    auto ds = open();
    EXPECT_EQ(ds->RecordCount(), 4);
    ds->Next();
    ds->Next();
    EXPECT_EQ(ds->RecNo(), 3);
    ds->SetRecNo(2);
    EXPECT_EQ(code(*ds), "B2");
    ds->Append();
    EXPECT_EQ(ds->RecNo(), -1);
    ds->Cancel();
    EXPECT_EQ(code(*ds), "D4"); // a cancelled append shows the last row
}

TEST_P(DataSetTest, EmptyDataSet) {
    auto ds = open({});
    EXPECT_TRUE(ds->Bof());
    EXPECT_TRUE(ds->Eof());
    EXPECT_TRUE(ds->IsEmpty());
    EXPECT_EQ(ds->RecordCount(), 0);
    EXPECT_EQ(ds->RecNo(), 0);
    EXPECT_EQ(code(*ds), "");
    ds->Next();
    EXPECT_TRUE(ds->Eof());
    EXPECT_THROW(ds->Delete(), DataError);
    ds->Edit(); // an edit of an empty data set inserts
    EXPECT_EQ(ds->State(), DataSetState::Insert);
    ds->FieldByName("CODE").SetAsString("N1");
    ds->Post();
    EXPECT_EQ(ds->RecordCount(), 1);
    EXPECT_FALSE(ds->Eof());
}

TEST_P(DataSetTest, AppendPostAndEditPostKeepValuesAcrossReopen) {
    auto ds = open();
    ds->Append();
    ds->FieldByName("CODE").SetAsString("E5");
    ds->FieldByName("QTY").SetAsInteger(5);
    ds->FieldByName("PRICE").SetAsFloat(5.25);
    ds->Post();
    EXPECT_EQ(ds->State(), DataSetState::Browse);
    EXPECT_EQ(code(*ds), "E5");
    ds->First();
    ds->Edit();
    ds->FieldByName("QTY").SetAsInteger(11);
    ds->Post();
    ds->Close();
    ds->Open();
    EXPECT_EQ(all(*ds), (Codes{"A1", "B2", "C3", "D4", "E5"}));
    ds->Last();
    EXPECT_DOUBLE_EQ(ds->FieldByName("PRICE").AsFloat(), 5.25);
    ds->First();
    EXPECT_EQ(ds->FieldByName("QTY").AsInteger(), 11);
}

TEST_P(DataSetTest, CancelDropsChangesAndInsertCancelGoesBack) {
    auto ds = open();
    ds->Next();
    ds->Edit();
    ds->FieldByName("CODE").SetAsString("ZZ");
    ds->Cancel();
    EXPECT_EQ(code(*ds), "B2");
    ds->Insert();
    EXPECT_EQ(code(*ds), "");
    ds->FieldByName("CODE").SetAsString("NEW");
    ds->Cancel();
    EXPECT_EQ(code(*ds), "B2");
    EXPECT_EQ(ds->RecordCount(), 4);
}

TEST_P(DataSetTest, CheckBrowseModePostsModifiedAndCancelsUnmodified) {
    auto ds = open();
    ds->Append();
    ds->CheckBrowseMode(); // nothing typed: the new row is dropped
    EXPECT_EQ(ds->RecordCount(), 4);
    ds->First();
    ds->Edit();
    ds->FieldByName("QTY").SetAsInteger(9);
    ds->Next(); // moving ends the edit by posting it
    EXPECT_EQ(ds->State(), DataSetState::Browse);
    ds->First();
    EXPECT_EQ(ds->FieldByName("QTY").AsInteger(), 9);
}

TEST_P(DataSetTest, DeleteMovesToTheNextRowOrTheNewLast) {
    auto ds = open();
    ds->Next();
    ds->Delete();
    EXPECT_EQ(code(*ds), "C3");
    ds->Last();
    ds->Delete();
    EXPECT_EQ(code(*ds), "C3");
    EXPECT_EQ(all(*ds), (Codes{"A1", "C3"}));
    ds->Delete();
    ds->Delete();
    EXPECT_TRUE(ds->IsEmpty());
    EXPECT_TRUE(ds->Eof() && ds->Bof());
}

TEST_P(DataSetTest, StateRules) {
    auto ds = open();
    EXPECT_THROW(ds->Post(), DataError);
    EXPECT_THROW(ds->FieldByName("QTY").SetAsInteger(3), DataError);
    ds->Close();
    EXPECT_THROW(ds->Next(), DataError);
    EXPECT_THROW(ds->Edit(), DataError);
    ds->SetReadOnly(true);
    ds->Open();
    EXPECT_THROW(ds->SetReadOnly(false), DataError);
    EXPECT_THROW(ds->Edit(), DataError);
    EXPECT_THROW(ds->Append(), DataError);
    EXPECT_THROW(ds->Delete(), DataError);
    EXPECT_EQ(ds->State(), DataSetState::Browse);
    EXPECT_THROW(ds->FieldByName("QTY").SetAsInteger(3), DataError);
}

TEST_P(DataSetTest, BookmarksReturnToTheirRow) {
    auto ds = open();
    ds->MoveBy(2);
    Bookmark mark = ds->GetBookmark();
    ds->First();
    ds->GotoBookmark(mark);
    EXPECT_EQ(code(*ds), "C3");
    EXPECT_TRUE(ds->BookmarkValid(mark));
    ds->Delete();
    EXPECT_FALSE(ds->BookmarkValid(mark));
    EXPECT_THROW(ds->GotoBookmark(mark), DataError);
    EXPECT_EQ(code(*ds), "D4");
}

TEST_P(DataSetTest, FilterByExpressionHidesRowsFromNavigationAndCount) {
    auto ds = open();
    ds->SetFilter("QTY >= 2 .AND. CODE <> 'C3'");
    ds->SetFiltered(true);
    EXPECT_EQ(code(*ds), "B2");
    EXPECT_EQ(ds->RecordCount(), 2);
    EXPECT_EQ(all(*ds), (Codes{"B2", "D4"}));
    ds->Last();
    ds->Prior();
    EXPECT_EQ(code(*ds), "B2");
    ds->Prior();
    EXPECT_TRUE(ds->Bof());
    EXPECT_EQ(code(*ds), "B2");
    ds->SetFiltered(false);
    EXPECT_EQ(ds->RecordCount(), 4);
}

TEST_P(DataSetTest, FilterByEventSeesTheCandidateRow) {
    auto ds = open();
    ds->OnFilterRecord = [](DataSet& d, bool& accept) {
        EXPECT_EQ(d.State(), DataSetState::Filter);
        accept = d.FieldByName("PRICE").AsFloat() < 3.0 || d.FieldByName("CODE").AsString() == "D4";
    };
    ds->SetFiltered(true);
    EXPECT_EQ(all(*ds), (Codes{"A1", "B2", "D4"}));
    EXPECT_EQ(ds->RecordCount(), 3);
    ds->OnFilterRecord = [](DataSet&, bool& accept) { accept = false; };
    ds->First();
    EXPECT_TRUE(ds->Eof());
    EXPECT_TRUE(ds->IsEmpty());
    EXPECT_EQ(ds->RecordCount(), 0);
}

// A handler reads the fields it wants, in any order and more than once, and only on some
// rows; every value it reads is the candidate's own, never a field of an earlier candidate.
TEST_P(DataSetTest, FilterByEventReadsEachFieldOfTheCandidate) {
    auto ds = open();
    std::vector<Row> unfiltered;
    for (ds->First(); !ds->Eof(); ds->Next())
        unfiltered.push_back({ds->FieldByName("CODE").AsString(), static_cast<int>(ds->FieldByName("QTY").AsInteger()),
                              ds->FieldByName("PRICE").AsFloat()});
    ASSERT_GE(unfiltered.size(), 3u);
    std::vector<Row> seen;
    int calls = 0;
    ds->OnFilterRecord = [&](DataSet& d, bool& accept) {
        Row row{"", -1, -1};
        if (calls++ % 2 == 0) { // every second candidate: the price first, then the rest
            row.price = d.FieldByName("PRICE").AsFloat();
            row.code = d.FieldByName("CODE").AsString();
            row.qty = static_cast<int>(d.FieldByName("QTY").AsInteger());
            EXPECT_EQ(d.FieldByName("CODE").AsString(), row.code);
        } else {
            row.code = d.FieldByName("CODE").AsString();
        }
        seen.push_back(row);
        accept = true;
    };
    ds->SetFiltered(true);
    std::vector<Row> shown; // the rows as navigation shows them afterwards
    for (ds->First(); !ds->Eof(); ds->Next())
        shown.push_back({ds->FieldByName("CODE").AsString(), static_cast<int>(ds->FieldByName("QTY").AsInteger()),
                         ds->FieldByName("PRICE").AsFloat()});
    ASSERT_EQ(shown.size(), unfiltered.size());
    ASSERT_GE(seen.size(), unfiltered.size());
    int checked = 0;
    for (std::size_t i = 0; i < unfiltered.size(); ++i) {
        const Row& want = unfiltered[i];
        EXPECT_EQ(shown[i].code, want.code) << i;
        EXPECT_EQ(shown[i].qty, want.qty) << i;
        EXPECT_DOUBLE_EQ(shown[i].price, want.price) << i;
        for (const Row& row : seen) { // the handler's reads, found by code
            if (row.code != want.code || row.qty < 0) continue;
            EXPECT_EQ(row.qty, want.qty) << want.code;
            EXPECT_DOUBLE_EQ(row.price, want.price) << want.code;
            ++checked;
        }
    }
    EXPECT_GT(checked, 0);
    // Every candidate was seen under its own code.
    std::set<std::string> seen_codes, codes;
    for (const Row& row : seen)
        seen_codes.insert(row.code);
    for (const Row& row : unfiltered)
        codes.insert(row.code);
    EXPECT_EQ(seen_codes, codes);
}

TEST_P(DataSetTest, DeleteUnderFilterMovesToNextVisibleRow) {
    auto ds = open();
    ds->SetFilter("QTY <> 3");
    ds->SetFiltered(true);
    ds->Next(); // B2
    ds->Delete();
    EXPECT_EQ(code(*ds), "D4");
}

// The shown row's fields read after other rows were visited (a search, a filter) are still
// its own, and an edit of one field keeps every other as it was.
TEST_P(DataSetTest, TheShownRowKeepsItsFieldsWhileTheSourceMoves) {
    auto ds = open();
    ASSERT_TRUE(ds->Locate("CODE", {std::string("B2")}));
    // Nothing of B2 read yet: visit D4 and C3 through the source.
    ASSERT_TRUE(ds->Lookup("QTY", {std::int64_t(4)}, "CODE"));
    EXPECT_FALSE(ds->Locate("CODE", {std::string("XX")}));
    EXPECT_EQ(ds->FieldByName("QTY").AsInteger(), 2);
    EXPECT_EQ(code(*ds), "B2");
    const std::string price = ds->FieldByName("PRICE").AsString();
    ds->Edit();
    ds->FieldByName("QTY").SetAsInteger(20);
    ds->Post();
    ds->First();
    ASSERT_TRUE(ds->Locate("QTY", {std::int64_t(20)}));
    EXPECT_EQ(code(*ds), "B2");
    EXPECT_EQ(ds->FieldByName("PRICE").AsString(), price);
    EXPECT_EQ(all(*ds), (Codes{"A1", "B2", "C3", "D4"}));
}

TEST_P(DataSetTest, LocateMovesAndLookupDoesNot) {
    auto ds = open();
    EXPECT_TRUE(ds->Locate("code", {std::string("c3")}, {.case_insensitive = true}));
    EXPECT_EQ(code(*ds), "C3");
    EXPECT_TRUE(ds->Locate("CODE;QTY", {std::string("B"), std::int64_t(2)}, {.partial_key = true}));
    EXPECT_EQ(code(*ds), "B2");
    EXPECT_FALSE(ds->Locate("CODE", {std::string("XX")}));
    EXPECT_EQ(code(*ds), "B2");
    auto found = ds->Lookup("QTY", {std::int64_t(4)}, "CODE;PRICE");
    ASSERT_TRUE(found);
    EXPECT_EQ(std::get<std::string>((*found)[0]), "D4");
    EXPECT_DOUBLE_EQ(std::get<double>((*found)[1]), 4.5);
    EXPECT_EQ(code(*ds), "B2");
    EXPECT_FALSE(ds->Lookup("QTY", {std::int64_t(7)}, "CODE"));
    EXPECT_THROW(ds->Locate("NOPE", {std::int64_t(1)}), MissingFieldError);
}

TEST_P(DataSetTest, HandlersMayNavigateAndEditFromInsideEvents) {
    auto ds = open();
    int highest = 0;
    // A before-insert handler that scans for the highest quantity, as forms number new rows.
    ds->BeforeInsert = [&](DataSet& d) {
        highest = 0;
        for (d.First(); !d.Eof(); d.Next())
            highest = std::max<int>(highest, d.FieldByName("QTY").AsInteger());
    };
    ds->AfterInsert = [&](DataSet& d) { d.FieldByName("QTY").SetAsInteger(highest + 1); };
    ds->Append();
    ds->FieldByName("CODE").SetAsString("E5");
    ds->Post();
    EXPECT_EQ(ds->FieldByName("QTY").AsInteger(), 5);
    // An after-scroll handler that repairs rows as they are browsed.
    ds->AfterScroll = [&](DataSet& d) {
        if (d.FieldByName("CODE").AsString() == "C3") {
            d.Edit();
            d.FieldByName("CODE").SetAsString("C3X");
            d.Post();
        }
    };
    ds->First();
    ds->Next();
    ds->Next();
    EXPECT_EQ(code(*ds), "C3X");
    ds->AfterScroll = nullptr;
    EXPECT_EQ(all(*ds), (Codes{"A1", "B2", "C3X", "D4", "E5"}));
}

// ---- event order ----

struct EventCase {
    const char* name;
    std::function<void(DataSet&)> action;
    std::vector<std::string> expected;
};

std::vector<EventCase> event_cases() {
    auto set_code = [](DataSet& d) { d.FieldByName("CODE").SetAsString("X9"); };
    return {
        {"AppendPost",
         [=](DataSet& d) {
             d.Append();
             set_code(d);
             d.Post();
         },
         {"BeforeInsert", "BeforeScroll", "StateChange Insert", "OnNewRecord", "DataChange", "AfterInsert",
          "AfterScroll", "DataChange CODE", "UpdateData", "BeforePost", "StateChange Browse", "DataChange",
          "AfterPost"}},
        {"InsertCancel",
         [](DataSet& d) {
             d.Insert();
             d.Cancel();
         },
         {"BeforeInsert", "BeforeScroll", "StateChange Insert", "OnNewRecord", "DataChange", "AfterInsert",
          "AfterScroll", "BeforeCancel", "StateChange Browse", "DataChange", "AfterCancel", "AfterScroll"}},
        {"EditPost",
         [=](DataSet& d) {
             d.Edit();
             set_code(d);
             d.Post();
         },
         {"BeforeEdit", "StateChange Edit", "DataChange", "AfterEdit", "DataChange CODE", "UpdateData",
          "BeforePost", "StateChange Browse", "DataChange", "AfterPost"}},
        {"EditCancel",
         [](DataSet& d) {
             d.Edit();
             d.Cancel();
         },
         {"BeforeEdit", "StateChange Edit", "DataChange", "AfterEdit", "BeforeCancel", "StateChange Browse",
          "DataChange", "AfterCancel"}},
        {"Delete",
         [](DataSet& d) { d.Delete(); },
         {"BeforeDelete", "BeforeScroll", "DataChange", "AfterDelete", "AfterScroll"}},
        {"Scroll", [](DataSet& d) { d.Next(); }, {"BeforeScroll", "DataChange", "AfterScroll"}},
        {"OpenClose",
         [](DataSet& d) {
             d.Close();
             d.Open();
         },
         {"BeforeClose", "StateChange Inactive", "AfterClose", "BeforeOpen", "StateChange Browse",
          "AfterOpen", "AfterScroll"}},
    };
}

TEST_P(DataSetTest, EventOrderMatchesTheClassLibrary) {
    for (const EventCase& c : event_cases()) {
        SCOPED_TRACE(c.name);
        testsupport::TempDir case_dir;
        auto ds = GetParam().make(kFour, case_dir.path());
        ds->Open();
        DataSource source(ds.get());
        std::vector<std::string> log;
        auto note = [&log](const char* what) { return [&log, what](DataSet&) { log.push_back(what); }; };
        ds->BeforeOpen = note("BeforeOpen");
        ds->AfterOpen = note("AfterOpen");
        ds->BeforeClose = note("BeforeClose");
        ds->AfterClose = note("AfterClose");
        ds->BeforeInsert = note("BeforeInsert");
        ds->AfterInsert = note("AfterInsert");
        ds->BeforeEdit = note("BeforeEdit");
        ds->AfterEdit = note("AfterEdit");
        ds->BeforePost = note("BeforePost");
        ds->AfterPost = note("AfterPost");
        ds->BeforeCancel = note("BeforeCancel");
        ds->AfterCancel = note("AfterCancel");
        ds->BeforeDelete = note("BeforeDelete");
        ds->AfterDelete = note("AfterDelete");
        ds->BeforeScroll = note("BeforeScroll");
        ds->AfterScroll = note("AfterScroll");
        ds->OnNewRecord = note("OnNewRecord");
        source.OnStateChange = [&](DataSource& s) {
            log.push_back(std::string("StateChange ") + state_name(s.State()));
        };
        source.OnDataChange = [&](DataSource&, Field* f) {
            log.push_back(f ? "DataChange " + f->FieldName() : std::string("DataChange"));
        };
        source.OnUpdateData = [&](DataSource&) { log.push_back("UpdateData"); };
        c.action(*ds);
        EXPECT_EQ(log, c.expected);
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, DataSetTest, ::testing::ValuesIn(kBackends),
                         [](const ::testing::TestParamInfo<Backend>& info) { return info.param.name; });

} // namespace
} // namespace platform::data
