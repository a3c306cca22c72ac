// The fatal-exit handler can be intercepted, and the exception family has one base.
#include "platform/core/error.h"

#include <gtest/gtest.h>

using platform::FatalExitRequested;

TEST(FatalExit, InterceptedHandlerSeesCodeAndMessage)
{
    auto previous = platform::set_fatal_handler(
        [](int code, const std::string& message) { throw FatalExitRequested(code, message); });
    try {
        platform::fatal_exit(3, "Cannot open SysTag.Dat");
        FAIL() << "fatal_exit returned";
    } catch (const FatalExitRequested& e) {
        EXPECT_EQ(e.code(), 3);
        EXPECT_EQ(e.message(), "Cannot open SysTag.Dat");
    }
    platform::set_fatal_handler(previous);
}

TEST(FatalExit, DefaultHandlerEndsTheProcessWithTheCode)
{
    EXPECT_EXIT(platform::fatal_exit(7, "stopping"), ::testing::ExitedWithCode(7), "stopping");
}

TEST(ErrorFamily, FileAndFormatErrorsShareTheBase)
{
    EXPECT_THROW(throw platform::FileError("x"), platform::Error);
    EXPECT_THROW(throw platform::FormatError("x"), platform::Error);
}
