// Tests of the record walk of the named-field accessor base: the order and advance rule over
// a real table (deletes, skips, ranges, filters), the closed and missing data sets, errors
// ending the walk unchanged, and what a progress observer hears.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <vector>

#include "platform/core/error.h"
#include "platform/data/data_errors.h"
#include "platform/data/table.h"
#include "platform/xbase/cdx_index.h"
#include "platform/xbase/dbf_table.h"
#include "shared/tables/record_walk_progress.h"
#include "shared/tables/tablefields.h"
#include "temp_dir.h"

namespace bo {
namespace {

using platform::data::DataSet;
using platform::data::Table;

// Five rows with CODE "1" to "5", indexed on CODE.
class RecordWalkTest : public testsupport::DataDirTest {
protected:
    RecordWalkTest() {
        auto t = platform::xbase::DbfTable::create(dir.file("lines.dbf"), {{"CODE", 'C', 4, 0}});
        for (const char* code : {"1", "2", "3", "4", "5"}) {
            t->blank_buffer();
            t->set_text(0, code);
            t->append();
        }
        platform::xbase::TagSpec tag;
        tag.name = "CODE";
        tag.key_expression = "CODE";
        platform::xbase::create_production_index(*t, {tag});
    }
    std::unique_ptr<Table> table(bool open = true) {
        auto t = std::make_unique<Table>();
        t->SetDatabaseName(dir.path());
        t->SetTableName("LINES");
        t->SetIndexName("CODE");
        if (open) t->Open();
        return t;
    }
    static std::string code(DataSet& ds) { return ds.FieldByName("CODE").AsString(); }
    // A callback that notes each row's code and then does what `act` says.
    RecordWalkCallback noting(std::vector<std::string>& seen,
                              std::function<void(DataSet&, bool&)> act = nullptr) {
        return [&seen, act](void* owner, DataSet& ds, bool& do_next) {
            EXPECT_TRUE(do_next);
            seen.push_back(code(ds));
            if (owner) ++*static_cast<int*>(owner);
            if (act) act(ds, do_next);
        };
    }
};

using Codes = std::vector<std::string>;

TEST_F(RecordWalkTest, VisitsEveryRowInOrderAndHandsTheOwnerOn) {
    auto t = table();
    TBaseTablefields f(t.get(), t.get());
    Codes seen;
    int calls = 0;
    EXPECT_TRUE(f.do_Loop_Records(t.get(), noting(seen), &calls));
    EXPECT_EQ(seen, (Codes{"1", "2", "3", "4", "5"}));
    EXPECT_EQ(calls, 5);
    EXPECT_TRUE(t->Eof());
}

TEST_F(RecordWalkTest, ACallbackThatClearsTheFlagMovesTheCursorItself) {
    {
        // Moving two rows skips one each time.
        auto t = table();
        TBaseTablefields f(t.get(), t.get());
        Codes seen;
        EXPECT_TRUE(f.do_Loop_Records(t.get(),
                                      noting(seen,
                                             [](DataSet& ds, bool& do_next) {
                                                 do_next = false;
                                                 ds.MoveBy(2);
                                             }),
                                      nullptr));
        EXPECT_EQ(seen, (Codes{"1", "3", "5"}));
    }
    {
        // A delete moves to the next row: every row is seen once and the table ends empty.
        auto t = table();
        TBaseTablefields f(t.get(), t.get());
        Codes seen;
        EXPECT_TRUE(f.do_Loop_Records(t.get(),
                                      noting(seen,
                                             [](DataSet& ds, bool& do_next) {
                                                 do_next = false;
                                                 ds.Delete();
                                             }),
                                      nullptr));
        EXPECT_EQ(seen, (Codes{"1", "2", "3", "4", "5"}));
        EXPECT_EQ(t->RecordCount(), 0);
    }
}

TEST_F(RecordWalkTest, VisitsOnlyWhatARangeOrAFilterShows) {
    auto t = table();
    t->SetRange({std::string("2")}, {std::string("4")});
    TBaseTablefields f(t.get(), t.get());
    Codes seen;
    EXPECT_TRUE(f.do_Loop_Records(t.get(), noting(seen), nullptr));
    EXPECT_EQ(seen, (Codes{"2", "3", "4"}));

    t->CancelRange();
    t->SetFilter("CODE <> \"3\"");
    t->SetFiltered(true);
    seen.clear();
    EXPECT_TRUE(f.do_Loop_Records(t.get(), noting(seen), nullptr));
    EXPECT_EQ(seen, (Codes{"1", "2", "4", "5"}));
}

TEST_F(RecordWalkTest, EmptyClosedAndMissingDataSets) {
    Codes seen;
    {
        auto t = table();
        t->SetRange({std::string("7")}, {std::string("8")}); // shows no row
        TBaseTablefields f(t.get(), t.get());
        EXPECT_TRUE(f.do_Loop_Records(t.get(), noting(seen), nullptr));
    }
    {
        auto t = table(false);
        TBaseTablefields f(t.get(), t.get());
        EXPECT_FALSE(f.do_Loop_Records(t.get(), noting(seen), nullptr));
        EXPECT_FALSE(f.do_Loop_Records(nullptr, noting(seen), nullptr));
    }
    EXPECT_TRUE(seen.empty());
    {
        // None given: the accessor's own data set, even when another is searched.
        auto own = table();
        auto other = table();
        TBaseTablefields f(own.get(), other.get());
        own->Last();
        EXPECT_TRUE(f.do_Loop_Records(nullptr, noting(seen), nullptr));
        EXPECT_EQ(seen, (Codes{"1", "2", "3", "4", "5"}));
        EXPECT_TRUE(own->Eof());
    }
    TBaseTablefields none(nullptr, nullptr);
    EXPECT_FALSE(none.do_Loop_Records(nullptr, noting(seen), nullptr));
}

// Records what a progress display is told.
class RecordingProgress : public RecordWalkProgress {
public:
    void started() override { heard.push_back("started"); }
    void record_done(int count) override { heard.push_back(std::to_string(count)); }
    void ended(bool completed) override {
        heard.push_back(completed ? "ended completed" : "ended not completed");
        if (fail_at_end) throw std::runtime_error("display gone");
    }
    std::vector<std::string> heard;
    bool fail_at_end = false;
};

// One kind of error a callback raises.
struct RaisedError {
    const char* name;
    void (*raise)(const std::string& text);
    const std::type_info& type;
};
void PrintTo(const RaisedError& c, std::ostream* os) {
    *os << c.name;
}

const RaisedError kRaisedErrors[] = {
    {"RecordLocked", [](const std::string& m) { throw platform::data::RecordLockedError(m); },
     typeid(platform::data::RecordLockedError)},
    {"KeyViolation", [](const std::string& m) { throw platform::data::KeyViolationError(m); },
     typeid(platform::data::KeyViolationError)},
    {"StandardError", [](const std::string& m) { throw std::out_of_range(m); }, typeid(std::out_of_range)},
    {"SuiteBaseError", [](const std::string& m) { throw platform::Error(m); }, typeid(platform::Error)},
};

class RecordWalkErrorTest : public RecordWalkTest, public ::testing::WithParamInterface<RaisedError> {};

TEST_P(RecordWalkErrorTest, AnErrorInTheCallbackEndsTheWalkAndReachesTheCallerUnchanged) {
    auto t = table();
    TBaseTablefields f(t.get(), t.get());
    Codes seen;
    RecordingProgress progress;
    const RaisedError& c = GetParam();
    try {
        f.do_Loop_Records(t.get(),
                          noting(seen,
                                 [&c](DataSet& ds, bool&) {
                                     if (code(ds) == "2") c.raise("posting line 2 failed");
                                 }),
                          nullptr, &progress);
        ADD_FAILURE() << "the walk answered instead of raising";
    } catch (const std::exception& e) {
        EXPECT_EQ(typeid(e), c.type);
        EXPECT_STREQ(e.what(), "posting line 2 failed");
    }
    EXPECT_EQ(seen, (Codes{"1", "2"}));
    EXPECT_EQ(code(*t), "2");
    EXPECT_EQ(progress.heard, (Codes{"started", "1", "ended not completed"}));
}

INSTANTIATE_TEST_SUITE_P(Errors, RecordWalkErrorTest, ::testing::ValuesIn(kRaisedErrors),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RecordWalkTest, TheProgressObserverHearsEachRecordAndTheEnd) {
    auto t = table();
    TBaseTablefields f(t.get(), t.get());
    Codes seen;
    RecordingProgress progress;
    EXPECT_TRUE(f.do_Loop_Records(t.get(), noting(seen), nullptr, &progress));
    EXPECT_EQ(progress.heard, (Codes{"started", "1", "2", "3", "4", "5", "ended completed"}));

    // An error in row 3; the display failing as it comes down does not hide that error.
    RecordingProgress failing;
    failing.fail_at_end = true;
    auto raise_at_3 = noting(seen, [](DataSet& ds, bool&) {
        if (code(ds) == "3") throw platform::data::DataError("LINES: row 3 is damaged");
    });
    EXPECT_THROW(
        {
            try {
                f.do_Loop_Records(t.get(), raise_at_3, nullptr, &failing);
            } catch (const platform::data::DataError& e) {
                EXPECT_STREQ(e.what(), "LINES: row 3 is damaged");
                throw;
            }
        },
        platform::data::DataError);
    EXPECT_EQ(failing.heard, (Codes{"started", "1", "2", "ended not completed"}));

    // A closed data set is not walked: the display hears nothing.
    t->Close();
    RecordingProgress idle;
    EXPECT_FALSE(f.do_Loop_Records(t.get(), noting(seen), nullptr, &idle));
    EXPECT_TRUE(idle.heard.empty());
}

} // namespace
} // namespace bo
