// Tests of the by-name field readers and writers over a table whose layout may lack a field or
// keep a flag as a number.
#include "platform/data/field_values.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/data/dataset.h"
#include "platform/data/memory_row_source.h"

namespace platform::data {
namespace {

class FieldValuesTest : public ::testing::Test {
protected:
    FieldValuesTest() {
        auto rows =
            std::make_unique<MemoryRowSource>(std::vector<FieldDef>{{"DESC", FieldType::String, 10},
                                                                    {"PRICE", FieldType::Float, 10, 2},
                                                                    {"KIT_", FieldType::Boolean},
                                                                    {"NOREMOTE", FieldType::Float, 1}});
        rows->add_row({std::string("  Milk  "), 2.5, true, 1.0});
        rows->add_row({FieldValue{}, FieldValue{}, FieldValue{}, 0.0});
        ds = std::make_unique<DataSet>(std::move(rows));
        ds->Open();
    }
    std::unique_ptr<DataSet> ds;
};

TEST_F(FieldValuesTest, ReadsValuesAndAnswersEmptyForNullOrMissingFields) {
    EXPECT_DOUBLE_EQ(FieldNumber(*ds, "PRICE"), 2.5);
    EXPECT_EQ(FieldText(*ds, "DESC"), "Milk");
    EXPECT_TRUE(FieldFlag(*ds, "KIT_"));
    EXPECT_TRUE(FieldFlag(*ds, "NOREMOTE")); // a number kept for a flag: non-zero is on
    EXPECT_DOUBLE_EQ(FieldNumber(*ds, "COST"), 0.0);
    EXPECT_EQ(FieldText(*ds, "VENDOR"), "");
    EXPECT_FALSE(FieldFlag(*ds, "SERIAL_"));

    ds->Next();
    EXPECT_DOUBLE_EQ(FieldNumber(*ds, "PRICE"), 0.0);
    EXPECT_EQ(FieldText(*ds, "DESC"), "");
    EXPECT_FALSE(FieldFlag(*ds, "KIT_"));
    EXPECT_FALSE(FieldFlag(*ds, "NOREMOTE"));
}

TEST_F(FieldValuesTest, WritesAFlagAsALogicalOrAsANumberAndDropsAMissingField) {
    EXPECT_FALSE(IsEditing(*ds));
    ds->Edit();
    EXPECT_TRUE(IsEditing(*ds));
    SetFieldFlag(*ds, "KIT_", false);
    SetFieldFlag(*ds, "NOREMOTE", false);
    SetFieldFlag(*ds, "SERIAL_", true);
    ds->Post();
    EXPECT_FALSE(IsEditing(*ds));
    EXPECT_FALSE(FieldFlag(*ds, "KIT_"));
    EXPECT_DOUBLE_EQ(FieldNumber(*ds, "NOREMOTE"), 0.0);

    ds->Append();
    EXPECT_TRUE(IsEditing(*ds));
    SetFieldFlag(*ds, "NOREMOTE", true);
    EXPECT_DOUBLE_EQ(FieldNumber(*ds, "NOREMOTE"), 1.0);
    ds->Cancel();
    EXPECT_FALSE(IsEditing(*ds));
}

} // namespace
} // namespace platform::data
