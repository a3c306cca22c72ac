// XBASE_ASSERT stays on where assert() is off: this file is compiled with NDEBUG defined.
#ifndef NDEBUG
#define NDEBUG
#endif

#include <gtest/gtest.h>

#include <string>

#include "platform/xbase/errors.h"

namespace platform::xbase {
namespace {

TEST(XbaseAssert, FailsWithInternalErrorNamingPlaceConditionAndWhatEvenWithNdebug) {
    int messages_built = 0;
    auto what = [&] {
        ++messages_built;
        return std::string("two records in one slot");
    };
    const int slots = 1;
    XBASE_ASSERT(slots == 1, what());
    EXPECT_EQ(messages_built, 0); // nothing is built while the check holds

    const int line = __LINE__ + 2;
    try {
        XBASE_ASSERT(slots == 2, what());
        ADD_FAILURE() << "the failed check went on";
    } catch (const XbaseError& e) { // callers that catch the engine's errors get it
        EXPECT_NE(dynamic_cast<const InternalError*>(&e), nullptr);
        const std::string message = e.what();
        EXPECT_NE(message.find("xbase_assert_test.cpp:" + std::to_string(line)), std::string::npos)
            << message;
        EXPECT_NE(message.find("slots == 2"), std::string::npos) << message;
        EXPECT_NE(message.find("two records in one slot"), std::string::npos) << message;
    }
    EXPECT_EQ(messages_built, 1);
}

} // namespace
} // namespace platform::xbase
