// Tests of the always-null field: every read is empty, every write is refused.
#include "shared/tables/null_field.h"

#include <gtest/gtest.h>

#include "platform/data/data_errors.h"

namespace bo {
namespace {

TEST(NullFieldTest, ReadsAsEmptyInEveryKind) {
    TNullfield f;
    EXPECT_TRUE(f.IsNull());
    EXPECT_EQ(f.AsString(), "");
    EXPECT_EQ(f.AsInteger(), 0);
    EXPECT_EQ(f.AsFloat(), 0.0);
    EXPECT_EQ(f.AsCurrency(), 0.0);
    EXPECT_FALSE(f.AsBoolean());
    EXPECT_EQ(f.AsDateTime(), 0.0);
    EXPECT_EQ(f.AsDate(), 0.0);
}

TEST(NullFieldTest, WritesAreRefusedWithTheDataError) {
    TNullfield f;
    EXPECT_THROW(f.SetAsString("x"), platform::data::DataError);
    EXPECT_THROW(f.SetAsInteger(1), platform::data::DataError);
    EXPECT_THROW(f.Clear(), platform::data::DataError);
    try {
        f.SetAsFloat(2);
        FAIL();
    } catch (const platform::data::DataError& e) {
        EXPECT_NE(std::string(e.what()).find("no data set"), std::string::npos) << e.what();
    }
    EXPECT_TRUE(f.IsNull());
}

} // namespace
} // namespace bo
