// The hand-held import table over a real IMPORTPO.DBF: lines into rows (leading zeros, one row
// per item, invalid codes), "Clear All" with its pack, the table made from its layout, and
// the vendor text of the grid.
#include "orderdesk/workbench/handheld_table.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

#include "orderdesk/workbench/item_list.h"
#include "platform/data/field.h"
#include "platform/data/table.h"
#include "platform/fs/files.h"
#include "platform/fs/paths.h"
#include "platform/ui/scripted_ui.h"
#include "table_classes_fixture.h"
#include "temp_dir.h"

namespace orderdesk {
namespace {

// Joins a real import table to a small item list held in memory. A test opens the table, feeds it
// lines through import and compares the outcome with rows; the questions raised on the way gather
// in asked.
class HandHeldTableTest : public bo_test::TablesTest {
protected:
    platform::ui::ScriptedUi scripted;
    // The keys carry no leading zeros. In the values the first text is the vendor, the third the
    // sub-department and the sixth the style, as the first test reads them back.
    std::map<std::string, HandHeldItem> items{{"123", {"V100", "3", "31", "C1", "F1", "ST1", "Widget"}},
                                              {"5000", {"V200", "4", "", "", "", "", "Gadget"}}};
    std::vector<std::string> asked;
    bool keep_invalid = false;
    // The callbacks capture the fixture, so items and keep_invalid are read when a line is added,
    // while zeros_allowed is fixed when the rules are made.
    HandHeldLineRules rules(bool zeros_allowed) {
        HandHeldLineRules r;
        // The code resolution keeps leading zeros when they are allowed.
        r.resolve = [this, zeros_allowed](const std::string& code) {
            // Without leading zeros allowed, "000123" becomes "123"; the size check keeps the last
            // character, so "000" ends as "0". A code that is not an item gives an empty text,
            // which marks it invalid.
            std::string key = code;
            if (!zeros_allowed)
                while (key.size() > 1 && key.front() == '0')
                    key.erase(0, 1);
            return items.count(key) ? key : std::string();
        };
        // An empty optional tells "no such item" apart from an item whose fields are blank.
        r.item = [this](const std::string& code) -> std::optional<HandHeldItem> {
            const auto at = items.find(code);
            if (at == items.end()) return std::nullopt;
            return at->second;
        };
        r.allow_leading_zeroes = zeros_allowed;
        // Notes the question first, so a refused code is recorded as well.
        r.confirm_invalid = [this](const std::string& text) {
            asked.push_back(text);
            return keep_invalid;
        };
        // A fixed day, so that JDATE can be compared exactly.
        r.today = platform::encode_date(2026, 3, 10);
        return r;
    }
    // Each line of a "{CODE}" tab "{QTY}" list into the table.
    void import(HandHeldImportTable& table, const std::vector<std::string>& lines, bool zeros_allowed,
                const std::string& header = "{CODE}\t{QTY}") {
        // The template makes the columns and has to be applied before the list is opened. Each
        // line is then loaded and added at once, because AddLine reads it from the list's data
        // set.
        SelItemList list;
        list.ResetColumns();
        list.ApplyTemplate(header);
        list.Open();
        for (const std::string& line : lines) {
            list.Load(line);
            table.AddLine(list.DataSet(), rules(zeros_allowed));
        }
        list.Close();
    }
    // Keyed by code, so two rows of one code would show only the later quantity: 2 and 3 in
    // separate rows would give 3, not 5. The table is left at its end.
    std::map<std::string, double> rows(HandHeldImportTable& table) {
        std::map<std::string, double> out;
        platform::data::Table& t = table.Table();
        for (t.First(); !t.Eof(); t.Next())
            out[t.FieldByName("CODE").AsString()] = t.FieldByName("QTY").AsFloat();
        return out;
    }
};

TEST_F(HandHeldTableTest, LinesAddUpInOneRowPerItem) {
    make_tables({"IMPORTPO"});
    HandHeldImportTable table(setup, clock, scripted);
    ASSERT_TRUE(table.Open());
    EXPECT_EQ(table.Table().IndexName(), "CODE");
    // 000123 where only 123 is an item, with leading zeros allowed: the row of 123.
    import(table, {"123\t2", "000123\t3", "5000\t1.5", "5000\t2.25"}, true);
    // 2 + 3 and 1.5 + 2.25. The resolve callback gives nothing for "000123" when zeros are
    // allowed, so joining it to 123 is the table's own work.
    EXPECT_EQ(rows(table), (std::map<std::string, double>{{"123", 5}, {"5000", 3.75}}));
    // Comparing the rows left the table at its end, so it is placed on the item again.
    ASSERT_TRUE(table.Table().FindKey({platform::data::FieldValue{std::string("123")}}));
    platform::data::Table& t = table.Table();
    EXPECT_EQ(t.FieldByName("VENDOR").AsString(), "V100");
    EXPECT_EQ(t.FieldByName("SUBDEPT").AsString(), "31");
    EXPECT_EQ(t.FieldByName("STYLE").AsString(), "ST1");
    EXPECT_EQ(t.FieldByName("JDATE").AsDateTime(), platform::encode_date(2026, 3, 10));
    EXPECT_TRUE(asked.empty());
}

TEST_F(HandHeldTableTest, InvalidCodesAreAskedAboutAndTheIndexIsRestored) {
    make_tables({"IMPORTPO"});
    HandHeldImportTable table(setup, clock, scripted);
    ASSERT_TRUE(table.Open());
    // An index other than CODE is chosen so that the last index check shows the import puts the
    // caller's own index back.
    table.Table().SetIndexName("VENDOR");
    keep_invalid = false;
    import(table, {"X9\t4", "\t7"}, false);
    EXPECT_EQ(asked, std::vector<std::string>{"Process Invalid Code: X9"}); // an empty code asks nothing
    EXPECT_TRUE(rows(table).empty());
    keep_invalid = true;
    import(table, {"X9\t4", "X9\t1"}, false);
    // The second X9 line finds the row made by the first: 4 + 1.
    EXPECT_EQ(rows(table), (std::map<std::string, double>{{"X9", 5}}));
    EXPECT_EQ(table.Table().IndexName(), "VENDOR");
    // Without a "{QTY}" column a new row is made with nothing added.
    import(table, {"123\t8"}, false, "{CODE}");
    EXPECT_EQ(rows(table), (std::map<std::string, double>{{"X9", 5}, {"123", 0}}));
}

TEST_F(HandHeldTableTest, ClearAllEmptiesAndPacksTheTable) {
    make_tables({"IMPORTPO"});
    HandHeldImportTable table(setup, clock, scripted);
    ASSERT_TRUE(table.Open());
    std::vector<std::string> lines;
    for (int i = 0; i < 40; ++i)
        lines.push_back("C" + std::to_string(i) + "\t1");
    // C0 to C39 are not items, so without this consent no row would be stored.
    keep_invalid = true;
    import(table, lines, false);
    ASSERT_EQ(rows(table).size(), 40u);
    const std::string file = dir.file("IMPORTPO.DBF");
    // Taken while the 40 records are in the file, to compare with the size after clearing.
    const auto full = platform::fs::file_size(file);
    EXPECT_EQ(table.ClearAll(), 0);
    ASSERT_TRUE(table.IsOpen());
    EXPECT_TRUE(table.Table().IsEmpty());
    EXPECT_EQ(table.Table().IndexName(), "CODE");
    EXPECT_LT(platform::fs::file_size(file), full); // packed: the deleted records are gone
    import(table, {"123\t1"}, true);
    EXPECT_EQ(rows(table), (std::map<std::string, double>{{"123", 1}}));
}

TEST_F(HandHeldTableTest, AMissingTableIsMadeFromItsLayout) {
    // Only the layout is copied, so Open has to create the DBF itself.
    copy_layout("IMPORTPO");
    setup.winprog = platform::fs::ExtractFilePath(bo_test::tablesmith_path());
    setup.current_directory = dir.path();
    HandHeldImportTable table(setup, clock, scripted);
    ASSERT_TRUE(table.Open()) << scripted.transcript();
    EXPECT_TRUE(platform::fs::file_exists(dir.file("IMPORTPO.DBF")));
    // Without table and layout it stays closed.
    testsupport::TempDir empty;
    // Copied with the same program folder, so the data directory is the only difference from the
    // run that succeeded.
    shared::SetupContext bare = setup;
    bare.DataDir = empty.path();
    HandHeldImportTable none(bare, clock, scripted);
    EXPECT_FALSE(none.Open());
    EXPECT_FALSE(none.IsOpen());
}

// The code is matched with the part of an entry before " - ", or with the whole entry if it has no
// name. Blanks around the code are ignored, and an unlisted or empty code gives an empty text.
TEST_F(HandHeldTableTest, TheVendorTextIsItsListEntry) {
    const PickList vendors{{"V100 - Acme"}, {"V200"}};
    EXPECT_EQ(HandHeldImportTable::VendorText("V100", vendors), "V100 - Acme");
    EXPECT_EQ(HandHeldImportTable::VendorText(" V200 ", vendors), "V200");
    EXPECT_EQ(HandHeldImportTable::VendorText("V300", vendors), "");
    EXPECT_EQ(HandHeldImportTable::VendorText("", vendors), "");
}

} // namespace
} // namespace orderdesk
