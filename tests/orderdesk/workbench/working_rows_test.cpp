// The working detail table and the working rows over a demo store: the table's name, fields and
// tags, the merge of saved lines by line, item code and style, the alternate-number correction,
// the record walk's errors and the item detail dialog's write-back to the saved lines.
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "../support/demo_store_fixture.h"
#include "orderdesk/workbench/order_workbench.h"
#include "orderdesk/workbench/working_table.h"
#include "platform/core/error.h"
#include "platform/data/field.h"
#include "platform/data/memory_row_source.h"
#include "platform/data/table.h"
#include "platform/fs/files.h"
#include "platform/fs/paths.h"
#include "platform/text/strings.h"
#include "platform/time/clock.h"
#include "shared/settings/setup_context.h"
#include "temp_dir.h"

namespace orderdesk {
namespace {

namespace pd = platform::data;

struct Line {
    std::string ponum, code, style;
    double ordered;
    double units = 0;
    bool cases = false;
    std::string desc{};
};

struct Row {
    std::string code, style, case_desc;
    int kind;
    double ordered, next;
};

class WorkingRowsTest : public orderdesk_test::DemoStoreTest {
protected:
    std::unique_ptr<OrderWorkbench> bench;

    void SetUp() override {
        BuildDemoStore("[PORDERS]\r\n");
        if (HasFatalFailure()) return;
        bench = Make();
    }
    std::unique_ptr<OrderWorkbench> Make() {
        WorkbenchDirs dirs;
        dirs.data_dir = data;
        dirs.current_dir = dir.path();
        dirs.program_dir = dir.path();
        dirs.system_ini = "Rarevova.ini";
        auto made = std::make_unique<OrderWorkbench>(dirs);
        made->Load("Demo");
        made->OpenTables(setup, clock, [](pd::Table& table) {
            table.Open();
            return table.Active();
        });
        made->CreateWorkingTable();
        return made;
    }
    pd::Table& orders() { return *bench->Table(WorkbenchTable::Orders); }
    pd::Table& lines() { return *bench->Table(WorkbenchTable::SavedLines); }
    pd::Table& working() { return *bench->Table(WorkbenchTable::Working); }

    void AddOrder(const std::string& ponum, long status = 0) {
        orders().Append();
        orders().FieldByName("PONUM").SetAsString(ponum);
        orders().FieldByName("STATUS").SetAsInteger(status);
        orders().FieldByName("VENDOR").SetAsString("V100");
        orders().Post();
    }
    void AddLines(const std::vector<Line>& rows) {
        double next = 100;
        for (const Line& l : rows) {
            lines().Append();
            lines().FieldByName("PONUM").SetAsString(l.ponum);
            lines().FieldByName("CODE").SetAsString(l.code);
            lines().FieldByName("STYLE_").SetAsString(l.style);
            lines().FieldByName("ORDERED").SetAsFloat(l.ordered);
            lines().FieldByName("O_UNITS").SetAsFloat(l.units);
            lines().FieldByName("O_CASES").SetAsBoolean(l.cases);
            lines().FieldByName("DESC").SetAsString(l.desc.empty() ? l.code : l.desc);
            lines().FieldByName("NEXT_REC_").SetAsFloat(++next);
            lines().Post();
        }
    }
    bool Open(const std::string& ponum) {
        EXPECT_TRUE(orders().FindKey({pd::FieldValue{ponum}}));
        return bench->OpenOrder();
    }
    std::vector<Row> Rows() {
        std::vector<Row> rows;
        pd::Table& w = working();
        for (w.First(); !w.Eof(); w.Next())
            rows.push_back({platform::trim(w.FieldByName("CODE").AsString()),
                            platform::trim(w.FieldByName("STYLE_").AsString()),
                            platform::trim(w.FieldByName("CASE_DESC").AsString()),
                            static_cast<int>(w.FieldByName("LINETYPE_").AsInteger()),
                            w.FieldByName("ORDERED").AsFloat(), w.FieldByName("NEXT_REC_").AsFloat()});
        return rows;
    }
    // The saved lines of an order, field by code.
    std::vector<std::pair<std::string, std::string>> Saved(const std::string& ponum, const char* field) {
        std::vector<std::pair<std::string, std::string>> values;
        pd::Table& l = lines();
        l.CancelRange();
        for (l.First(); !l.Eof(); l.Next())
            if (platform::trim(l.FieldByName("PONUM").AsString()) == ponum)
                values.emplace_back(platform::trim(l.FieldByName("CODE").AsString()),
                                    platform::trim(l.FieldByName(field).AsString()));
        return values;
    }
    void SetSummarize(bool on) { bench->Options().SUMMARIZE_BY_STYLE = on; }
};

TEST_F(WorkingRowsTest, TheWorkingTableIsPrivateWithItsFieldsAndTags) {
    EXPECT_EQ(platform::fs::ExtractFileName(bench->WorkingTablePath()), "PWD0000.DBF");
    auto second = Make();
    EXPECT_EQ(platform::fs::ExtractFileName(second->WorkingTablePath()), "PWD0001.DBF");
    pd::Table& w = working();
    const auto names = w.IndexNames();
    for (const char* tag : {"POREC", "CODE", "VEND_CODE"})
        EXPECT_NE(std::find(names.begin(), names.end(), tag), names.end()) << tag;
    EXPECT_EQ(w.IndexName(), "POREC");
    const auto fields = WorkingTableFields();
    ASSERT_EQ(fields.size(), 85u);
    EXPECT_EQ(fields.front().name, "PONUM");
    EXPECT_EQ(fields.back().name, "STRBKORD04");
    EXPECT_EQ(w.FieldByName("DESC").Size(), 30);
    EXPECT_EQ(w.FieldByName("ORDERED").DataType(), pd::FieldType::Float);
    w.Append();
    w.FieldByName("PONUM").SetAsString("PO-1");
    w.FieldByName("O_CASES").SetAsBoolean(true);
    w.Post();
    EXPECT_EQ(w.FieldByName("CASES").AsString(), "C");
    // Closing deletes this run's table only.
    const std::string first = bench->WorkingTablePath();
    bench->CloseTables();
    EXPECT_FALSE(platform::fs::file_exists(first));
    EXPECT_TRUE(platform::fs::file_exists(second->WorkingTablePath()));
}

TEST_F(WorkingRowsTest, EveryNameTakenIsRefusedNamingTheFolder) {
    const std::string folder = dir.file("full");
    testsupport::make_dirs(folder);
    for (int n = 0; n <= 9999; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "/PWD%04d.DBF", n);
        testsupport::write_text_file(folder + name, "");
    }
    try {
        NextFreeTableFileName(folder, kWorkingTablePrefix);
        FAIL() << "a name was given";
    } catch (const platform::FileError& error) {
        EXPECT_NE(std::string(error.what()).find(folder), std::string::npos) << error.what();
    }
    platform::fs::remove_file(folder + "/PWD0042.DBF");
    EXPECT_EQ(platform::fs::ExtractFileName(NextFreeTableFileName(folder, kWorkingTablePrefix)),
              "PWD0042.DBF");
}

TEST_F(WorkingRowsTest, StyleLinesMergeIntoOneSummaryRowOrStayApart) {
    AddOrder("PO-00007");
    AddLines({{"PO-00007", "S-1", "S", 1}, {"PO-00007", "S-2", "S", 2}, {"PO-00007", "S-3", "S", 4}});
    ASSERT_TRUE(Open("PO-00007"));
    auto rows = Rows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].code, "S");
    EXPECT_EQ(rows[0].style, "S");
    EXPECT_EQ(rows[0].case_desc, "STYLE");
    EXPECT_EQ(rows[0].kind, 2);
    EXPECT_DOUBLE_EQ(rows[0].ordered, 7);

    SetSummarize(false);
    ASSERT_TRUE(Open("PO-00007"));
    rows = Rows();
    ASSERT_EQ(rows.size(), 3u);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].kind, 0);
        EXPECT_EQ(rows[i].style, "S");
        EXPECT_DOUBLE_EQ(rows[i].next, 2.0 * static_cast<double>(i + 1));
    }
    EXPECT_DOUBLE_EQ(bench->Rows().HighestLine(), 6);
}

TEST_F(WorkingRowsTest, LinesOfOneItemCodeAddUp) {
    AddOrder("PO-00007");
    AddLines({{"PO-00007", "1001", "1001", 5}, {"PO-00007", "1001", "1001", 7}, {"PO-00007", "1002", "", 3}});
    ASSERT_TRUE(Open("PO-00007"));
    const auto rows = Rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].code, "1001");
    EXPECT_EQ(rows[0].kind, 1);
    EXPECT_DOUBLE_EQ(rows[0].ordered, 12);
    EXPECT_EQ(rows[1].code, "1002");
    EXPECT_EQ(rows[1].kind, 0);
    EXPECT_DOUBLE_EQ(rows[1].next, 4);
}

TEST_F(WorkingRowsTest, AlternateNumbersAreCorrectedToTheItemCode) {
    AddOrder("PO-00007");
    AddLines({{"PO-00007", "712345678904", "", 3}, {"PO-00007", "1003", "", 1}});
    ASSERT_TRUE(Open("PO-00007"));
    const auto rows = Rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].code, "4001");
    const auto saved = Saved("PO-00007", "ORDERED");
    ASSERT_EQ(saved.size(), 2u);
    EXPECT_EQ(saved[0].first, "1003");
    EXPECT_EQ(saved[1].first, "4001"); // once, with its quantity
    EXPECT_DOUBLE_EQ(std::stod(saved[1].second), 3);
}

TEST_F(WorkingRowsTest, ALineOfAnotherOrderChangesNothingAndTheWalkGoesOn) {
    AddOrder("PO-00007");
    AddLines({{"PO-00007", "1001", "", 5}});
    ASSERT_TRUE(Open("PO-00007"));
    const auto before = Rows();
    pd::Table& l = lines();
    l.CancelRange();
    l.First();
    while (platform::trim(l.FieldByName("PONUM").AsString()) != "PO-00001")
        l.Next();
    bool do_next = false;
    bench->Rows().MergeLineIntoWorkingRows(l, do_next);
    EXPECT_TRUE(do_next);
    EXPECT_EQ(Rows().size(), before.size());
}

TEST_F(WorkingRowsTest, AnErrorOfALineEndsTheLoadAndReachesTheCaller) {
    AddOrder("PO-00007");
    AddLines({{"PO-00007", "1001", "", 5}, {"PO-00007", "1002", "", 5}});
    int calls = 0;
    bench->Rows().hooks.AddLineToTotalsForLine = [&](pd::DataSet&) {
        if (++calls == 1) throw std::runtime_error("totals failed");
    };
    ASSERT_TRUE(orders().FindKey({pd::FieldValue{std::string("PO-00007")}}));
    EXPECT_THROW(bench->OpenOrder(), std::runtime_error);
    EXPECT_EQ(calls, 1);
}

TEST_F(WorkingRowsTest, AnOrderWithoutANumberChangesNothing) {
    AddOrder("PO-00007");
    AddLines({{"PO-00007", "1001", "", 5}});
    ASSERT_TRUE(Open("PO-00007"));
    const auto before = Rows();
    orders().SetRange({pd::FieldValue{std::string("ZZ")}}, {pd::FieldValue{std::string("ZZ")}});
    EXPECT_FALSE(bench->OpenOrder());
    EXPECT_EQ(Rows().size(), before.size());
}

// The item detail dialog's record as the dialog holds it.
std::unique_ptr<pd::DataSet> DialogRecord() {
    using T = pd::FieldType;
    std::vector<pd::FieldDef> defs = {{"CODE", T::String, 16},      {"DESC", T::String, 30},
                                      {"STYLE_", T::String, 12},    {"UNIT_COST", T::Float},
                                      {"VEND_CODE", T::String, 20}, {"O_UNITS", T::Float},
                                      {"O_CASES", T::Boolean},      {"CASE_DESC", T::String, 5},
                                      {"O_COST", T::Float},         {"FREIGHT", T::Float},
                                      {"BOTTLE_DEP", T::Float},     {"COMMENTS", T::String, 50},
                                      {"PRICE", T::Float},          {"GMP", T::Float},
                                      {"Dept", T::String, 4},       {"COSTCHANGE", T::Boolean},
                                      {"PRICECHANG", T::Boolean},   {"COST__TAX", T::Boolean},
                                      {"COST__BTTL", T::Boolean},   {"Orig_Cost", T::Float},
                                      {"Orig_O_Cost", T::Float},    {"TAX_CODE", T::String, 2}};
    auto source = std::make_unique<pd::MemoryRowSource>(defs);
    source->add_row({});
    auto dialog = std::make_unique<pd::DataSet>(std::move(source));
    dialog->Open();
    return dialog;
}

TEST_F(WorkingRowsTest, ChangingUnitsToCasesDividesTheQuantitiesAndBackMultiplies) {
    AddOrder("PO-00007");
    AddLines({{"PO-00007", "1001", "", 24, 12, false}});
    ASSERT_TRUE(Open("PO-00007"));
    auto dialog = DialogRecord();
    WorkingRows& rows = bench->Rows();
    working().First();
    rows.LoadDetailDialogFromRow(*dialog, true, -1, orders());
    EXPECT_EQ(dialog->FieldByName("CODE").AsString(), "1001");
    EXPECT_DOUBLE_EQ(dialog->FieldByName("O_UNITS").AsFloat(), 12);
    const auto to = [&](bool cases) {
        dialog->Edit();
        dialog->FieldByName("O_CASES").SetAsBoolean(cases);
        dialog->Post();
        rows.ApplyDialogToLines(*dialog, lines());
        return std::stod(Saved("PO-00007", "ORDERED").at(0).second);
    };
    EXPECT_DOUBLE_EQ(to(true), 2);
    EXPECT_DOUBLE_EQ(to(false), 24);
    EXPECT_TRUE(WorkingRows::DialogChangesLineCosts(*dialog, lines()) == false);
}

TEST_F(WorkingRowsTest, EditingAStyleRowUpdatesEveryLineOfTheStyle) {
    AddOrder("PO-00007");
    AddLines({{"PO-00007", "S-1", "S", 1}, {"PO-00007", "S-2", "S", 2}, {"PO-00007", "T-1", "T", 2}});
    ASSERT_TRUE(Open("PO-00007"));
    auto dialog = DialogRecord();
    WorkingRows& rows = bench->Rows();
    working().First();
    ASSERT_EQ(platform::trim(working().FieldByName("CODE").AsString()), "S");
    rows.LoadDetailDialogFromRow(*dialog, true, -1, orders());
    EXPECT_EQ(dialog->FieldByName("CODE").AsString(), "S");
    dialog->Edit();
    dialog->FieldByName("DESC").SetAsString("SIZES");
    dialog->Post();
    rows.ApplyDialogToLines(*dialog, lines());
    EXPECT_EQ(Saved("PO-00007", "DESC"), (std::vector<std::pair<std::string, std::string>>{
                                             {"S-1", "SIZES"}, {"S-2", "SIZES"}, {"T-1", "T-1"}}));
    EXPECT_EQ(rows.OpenItemDetailDialog(0), 0); // rows without a window have no dialog to run
}

// The dialog stays open while the order is received elsewhere: OK writes only the fields the
// person changed, onto the line as it is then; the line keeps what another program changed in
// the others (its received quantity, comments), and a field changed on both sides keeps the
// line's value and is answered with both values.
TEST_F(WorkingRowsTest, TheDialogWritesOnlyWhatThePersonChangedOntoTheLineAsItIsThen) {
    AddOrder("PO-00007");
    AddLines({{"PO-00007", "1001", "", 24, 12, false}});
    ASSERT_TRUE(Open("PO-00007"));
    auto dialog = DialogRecord();
    WorkingRows& rows = bench->Rows();
    working().First();
    rows.LoadDetailDialogFromRow(*dialog, true, -1, orders());
    const WorkingRows::DialogValues fed = WorkingRows::DialogValuesOf(*dialog);
    dialog->Edit();
    dialog->FieldByName("DESC").SetAsString("WHITE BREAD");
    dialog->FieldByName("UNIT_COST").SetAsFloat(1.10);
    dialog->Post();
    {
        // The receiving of the order meanwhile, through its own cursor on the lines.
        pd::Table other;
        other.SetDatabaseName(lines().DatabaseName());
        other.SetTableName(lines().TableName());
        other.Open();
        ASSERT_TRUE(other.Locate("PONUM;CODE", {std::string("PO-00007"), std::string("1001")}));
        other.Edit();
        other.FieldByName("RECEIVED").SetAsFloat(6);
        other.FieldByName("COMMENTS").SetAsString("SHORT 18");
        other.FieldByName("UNIT_COST").SetAsFloat(1.25);
        other.Post();
    }
    const std::vector<std::string> clashes = rows.ApplyDialogToLines(*dialog, lines(), &fed);
    EXPECT_EQ(clashes, std::vector<std::string>{"UNIT_COST: yours 1.1, now 1.25"});
    using Values = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(Saved("PO-00007", "DESC"), (Values{{"1001", "WHITE BREAD"}}));
    EXPECT_EQ(Saved("PO-00007", "COMMENTS"), (Values{{"1001", "SHORT 18"}}));
    EXPECT_DOUBLE_EQ(std::stod(Saved("PO-00007", "UNIT_COST").at(0).second), 1.25);
    EXPECT_DOUBLE_EQ(std::stod(Saved("PO-00007", "RECEIVED").at(0).second), 6);
    EXPECT_DOUBLE_EQ(std::stod(Saved("PO-00007", "ORDERED").at(0).second), 24);
}

} // namespace
} // namespace orderdesk
