// Tests of calculated fields: OnCalcFields after each record read and after a change in edit,
// the write rules inside it, files untouched by calculated values, and searches that see the
// data fields only.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/data/data_errors.h"
#include "platform/data/dataset.h"
#include "platform/data/memory_row_source.h"
#include "platform/data/table.h"
#include "platform/xbase/dbf_table.h"
#include "temp_dir.h"

namespace platform::data {
namespace {

// ITEMS.DBF: CODE (text 6) and O_CASES (logical); item n is ordered in cases when n is odd.
std::string make_items(const std::string& dir, int count) {
    const std::string path = dir + "/items.dbf";
    auto t = xbase::DbfTable::create(path, {{"CODE", 'C', 6, 0}, {"O_CASES", 'L', 1, 0}});
    for (int i = 1; i <= count; ++i) {
        t->blank_buffer();
        t->set_text(0, "I" + std::to_string(i));
        t->set_logical(1, i % 2 == 1);
        t->append();
    }
    return path;
}

std::unique_ptr<Table> items_table(const std::string& dir) {
    auto table = std::make_unique<Table>();
    table->SetDatabaseName(dir);
    table->SetTableName("ITEMS");
    return table;
}

// CASES (text 5): "C" when O_CASES is true.
void add_cases(DataSet& ds, int* calls = nullptr) {
    ds.AddCalculatedField(FieldDef{"CASES", FieldType::String, 5});
    ds.OnCalcFields = [calls](DataSet& d) {
        if (calls) ++*calls;
        EXPECT_EQ(d.State(), DataSetState::CalcFields);
        if (d.FieldByName("O_CASES").AsBoolean()) d.FieldByName("CASES").SetAsString("C");
    };
}

class CalculatedFieldTest : public ::testing::Test {
protected:
    testsupport::TempDir dir;
};

TEST_F(CalculatedFieldTest, EveryRecordReadShowsItsOwnMark) {
    make_items(dir.path(), 30);
    auto table = items_table(dir.path());
    add_cases(*table);
    table->Open();
    Field& cases = table->FieldByName("CASES");
    EXPECT_TRUE(cases.Calculated());
    EXPECT_FALSE(table->FieldByName("CODE").Calculated());
    EXPECT_EQ(cases.Index(), 2);
    EXPECT_EQ(table->FieldCount(), 3);
    // Forward, backward and by jumps: no value is left over from another record.
    for (int n = 1; !table->Eof(); table->Next(), ++n)
        EXPECT_EQ(cases.AsString(), n % 2 ? "C" : "") << n;
    for (int n = 30; !table->Bof(); table->Prior(), --n)
        EXPECT_EQ(cases.AsString(), n % 2 ? "C" : "") << n;
    table->MoveBy(7);
    EXPECT_EQ(table->FieldByName("CODE").AsString(), "I8");
    EXPECT_EQ(cases.AsString(), "");
    table->Last();
    EXPECT_EQ(cases.AsString(), "");
    table->Refresh();
    EXPECT_EQ(cases.AsString(), "");
}

TEST_F(CalculatedFieldTest, AChangeInEditRecalculatesBeforeThePost) {
    make_items(dir.path(), 3);
    auto table = items_table(dir.path());
    add_cases(*table);
    table->Open();
    table->Next(); // I2, not in cases
    table->Edit();
    EXPECT_EQ(table->FieldByName("CASES").AsString(), "");
    table->FieldByName("O_CASES").SetAsBoolean(true);
    EXPECT_EQ(table->FieldByName("CASES").AsString(), "C");
    table->Cancel();
    EXPECT_EQ(table->FieldByName("CASES").AsString(), "");

    // Without AutoCalcFields the value follows at the next read.
    table->SetAutoCalcFields(false);
    table->Edit();
    table->FieldByName("O_CASES").SetAsBoolean(true);
    EXPECT_EQ(table->FieldByName("CASES").AsString(), "");
    table->Post();
    EXPECT_EQ(table->FieldByName("CASES").AsString(), "C");

    // A new record: calculated after each change.
    table->SetAutoCalcFields(true);
    table->Append();
    EXPECT_EQ(table->FieldByName("CASES").AsString(), "");
    table->FieldByName("CODE").SetAsString("NEW");
    table->FieldByName("O_CASES").SetAsBoolean(true);
    EXPECT_EQ(table->FieldByName("CASES").AsString(), "C");
    table->Post();
    EXPECT_EQ(table->FieldByName("CASES").AsString(), "C");
}

TEST_F(CalculatedFieldTest, WritesInsideAndOutsideTheCalculation) {
    make_items(dir.path(), 2);
    auto table = items_table(dir.path());
    table->SetName("Items");
    table->AddCalculatedField(FieldDef{"CASES", FieldType::String, 5});
    bool write_data = false;
    table->OnCalcFields = [&](DataSet& d) {
        if (write_data) d.FieldByName("CODE").SetAsString("X");
    };
    table->Open();
    // Outside OnCalcFields a calculated field cannot be set, even in edit.
    table->Edit();
    EXPECT_THROW(table->FieldByName("CASES").SetAsString("C"), DataError);
    table->Cancel();
    write_data = true;
    try {
        table->Next();
        FAIL() << "a data field was written in OnCalcFields";
    } catch (const DataError& e) {
        EXPECT_NE(std::string(e.what()).find("'CODE'"), std::string::npos) << e.what();
    }
    EXPECT_EQ(table->State(), DataSetState::Browse);
    write_data = false;
    // Calculated fields are added only while closed.
    EXPECT_THROW(table->AddCalculatedField(FieldDef{"MORE", FieldType::String, 5}), DataError);
}

TEST_F(CalculatedFieldTest, FileBytesAreTheSameWithAndWithoutTheCalculatedField) {
    auto post_changes = [](Table& t) {
        t.Open();
        t.Edit();
        t.FieldByName("O_CASES").SetAsBoolean(false);
        t.Post();
        t.Append();
        t.FieldByName("CODE").SetAsString("NEW");
        t.FieldByName("O_CASES").SetAsBoolean(true);
        t.Post();
        t.Close();
    };
    testsupport::TempDir plain_dir, calc_dir;
    const std::string plain_path = make_items(plain_dir.path(), 3);
    const std::string calc_path = make_items(calc_dir.path(), 3);
    auto plain = items_table(plain_dir.path());
    post_changes(*plain);
    auto calc = items_table(calc_dir.path());
    add_cases(*calc);
    post_changes(*calc);
    // The header holds the date of the last update, the same day for both.
    EXPECT_EQ(testsupport::read_whole_file(plain_path), testsupport::read_whole_file(calc_path));

    // A close and reopen keeps the calculated field.
    calc->Open();
    EXPECT_EQ(calc->FieldCount(), 3);
    calc->Last();
    EXPECT_EQ(calc->FieldByName("CASES").AsString(), "C");
}

TEST_F(CalculatedFieldTest, SearchesSeeDataFieldsOnly) {
    auto source = std::make_unique<MemoryRowSource>(
        std::vector<FieldDef>{{"CODE", FieldType::String, 6}, {"O_CASES", FieldType::Boolean}});
    source->add_row({std::string("A"), false});
    source->add_row({std::string("B"), true});
    DataSet ds(std::move(source));
    int calls = 0;
    add_cases(ds, &calls);
    ds.Open();
    EXPECT_EQ(calls, 1);
    EXPECT_THROW(ds.Locate("CASES", {FieldValue(std::string("C"))}), DataError);
    EXPECT_TRUE(ds.Locate("O_CASES", {FieldValue(true)}));
    EXPECT_EQ(ds.FieldByName("CASES").AsString(), "C");
    // A filter reading the calculated field sees no value.
    std::vector<std::string> seen;
    ds.OnFilterRecord = [&](DataSet& d, bool& accept) {
        seen.push_back(d.FieldByName("CASES").AsString());
        accept = true;
    };
    ds.SetFiltered(true);
    EXPECT_EQ(seen, (std::vector<std::string>{""}));
    EXPECT_EQ(ds.FieldByName("CASES").AsString(), "");
    EXPECT_EQ(ds.FieldByName("CODE").AsString(), "A");
}

} // namespace
} // namespace platform::data
