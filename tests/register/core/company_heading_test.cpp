// Tests of the company heading lines: the name, then the address lines that hold text.
#include "register/core/company_heading.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "register_fixture.h"

namespace {

using shared::SysTagField;
using testsupport::RegisterContextTest;

// Checks that the heading list is rebuilt from the stored identity texts: the name line stays, and
// blank address lines drop out.
class ch_CompanyHeadingTest : public RegisterContextTest {};

TEST_F(ch_CompanyHeadingTest, SkipsEmptyAddressLinesAndReplacesTheList) {
    fx.set_system_text(SysTagField::company_name, "Corner Hardware");
    fx.set_system_text(SysTagField::address1, "12 Main St");
    // Blanks alone count as no text, and address3 is never set, so both lines drop out.
    fx.set_system_text(SysTagField::address2, "   ");
    fx.set_system_text(SysTagField::address4, "Springfield");
    context.LoadSettingsRecords();

    // The stale entry would survive at the front if the call only appended.
    std::vector<std::string> lines{"left over"};
    reg::CompanyHeadingLines(context, lines);
    EXPECT_EQ(lines, (std::vector<std::string>{"Corner Hardware", "12 Main St", "Springfield"}));
}

TEST_F(ch_CompanyHeadingTest, NoIdentityGivesOnlyTheEmptyNameLine) {
    std::vector<std::string> lines;
    reg::CompanyHeadingLines(context, lines);
    EXPECT_EQ(lines, (std::vector<std::string>{""}));
}

} // namespace
