// Tests of the per-customer switches over the register fixture: the name read at construction
// and afresh, each switch's comparison, and which switches follow an edit of the file.
#include "register/core/client_switches.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/fs/files.h"
#include "register_fixture.h"

namespace {

using testsupport::RegisterContextTest;

using client_Switch = bool (*)(const reg::RegisterContext&);

struct client_NamedSwitch {
    const char* name;
    client_Switch test;
    bool cached;
};

const client_NamedSwitch client_all[] = {
    {"zididede", reg::IsClientZididede, false},   {"lanternby", reg::IsClientLanternby, false},
    {"casavel", reg::IsClientCasavel, false},     {"copperfield", reg::IsClientCopperfield, false},
    {"quillan", reg::IsClientQuillan, true},      {"brask", reg::IsClientBrask, true},
    {"pellbrook", reg::IsClientPellbrook, false}, {"dunmere", reg::IsClientDunmere, false},
    {"lodgetarr", reg::IsClientLodgeTarr, false}, {"orbaid", reg::IsClientOrbaid, false},
    {"marlow", reg::IsClientMarlow, false},       {"tinsley", reg::IsClientTinsley, true},
    {"brantel", reg::IsClientBrantel, true},      {"northvale", reg::IsClientNorthvale, true},
};

std::vector<std::string> client_switches_on(const reg::RegisterContext& context) {
    std::vector<std::string> on;
    for (const auto& s : client_all)
        if (s.test(context)) on.push_back(s.name);
    return on;
}

class client_SwitchTest : public RegisterContextTest {
protected:
    // tillpoint.INI with [CLIENT] NAME= exactly this text (quotes and blanks kept as written).
    void write_name_line(const std::string& value) {
        platform::fs::write_file(fx.ini_path(), "[CLIENT]\r\nNAME=" + value + "\r\n");
    }
    void construct() { context.ReadConstructionOptions(); }
    reg::RegisterDataObjects objects() {
        return {fx.data, fx.settings, fx.layer, fx.recordFiles, fx.totals, fx.launch, fx.prompts, fx.jenter};
    }
};

struct client_NameCase {
    const char* label;
    const char* written; // the value as written in the file
    std::vector<std::string> on;
};

void PrintTo(const client_NameCase& c, std::ostream* os) {
    *os << c.label << " NAME=" << c.written;
}

class client_NameTest : public client_SwitchTest, public ::testing::WithParamInterface<client_NameCase> {};

TEST_P(client_NameTest, NameTurnsOnItsSwitchesOnly) {
    write_name_line(GetParam().written);
    construct();
    EXPECT_EQ(client_switches_on(context), GetParam().on);
}

INSTANTIATE_TEST_SUITE_P(
    Clients, client_NameTest,
    ::testing::Values(client_NameCase{"ZididedeRegion", "Zididede Region North", {"zididede"}},
                      client_NameCase{"ZididedeWithoutRegion", "Zididede North", {}},
                      client_NameCase{"Lanternby", "LANTERNBY COLLEGE", {"lanternby"}},
                      client_NameCase{"Casavel", "Casavel", {"casavel"}},
                      client_NameCase{"Copperfield", "Copperfield Meats Ltd", {"copperfield"}},
                      client_NameCase{"QuillanExact", "Quillan", {"quillan"}},
                      client_NameCase{"QuillanLonger", "Quillan Authority", {}},
                      client_NameCase{"QuillanTrailingBlankQuoted", "\"quillan \"", {}},
                      client_NameCase{"QuillanTrailingBlankTrimmedByTheReader", "quillan   ", {"quillan"}},
                      client_NameCase{"BraskExact", "BRASK", {"brask"}},
                      client_NameCase{"BraskLonger", "Brask North", {}},
                      client_NameCase{"Pellbrook", "Pellbrook General Hospital", {"pellbrook"}},
                      client_NameCase{"Dunmere", "dunmere", {"dunmere"}},
                      client_NameCase{"LodgeTarrCamp", "The Lodge Tarr Camp", {"lodgetarr"}},
                      client_NameCase{"LodgeTarrJoined", "lodgetarr", {"lodgetarr"}},
                      client_NameCase{"LodgeTarrTwoBlanks", "lodge  tarr", {}},
                      client_NameCase{"Orbaid", "Orbaid Stores", {"orbaid"}},
                      client_NameCase{"Marlow", "Marlow Liquor", {"marlow"}},
                      client_NameCase{"MarlowAlone", "Marlow", {}},
                      client_NameCase{"TinsleyLiquor", "Tinsley Liquor", {"tinsley"}},
                      client_NameCase{"TinsleyJoined", "tinsleyliquor", {"tinsley"}},
                      client_NameCase{"Brantel", "brantel", {"brantel"}},
                      client_NameCase{"Northvale", "Northvale Transit", {"northvale"}},
                      client_NameCase{"TwoValues", "Casavel Dunmere", {"casavel", "dunmere"}},
                      client_NameCase{"TrailingBlankStillContains", "'tinsley '", {"tinsley"}},
                      client_NameCase{"Empty", "", {}}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(client_SwitchTest, NoFileOrKeyTurnsEverySwitchOff) {
    construct();
    EXPECT_TRUE(client_switches_on(context).empty());
    EXPECT_EQ(reg::ReadClientName(context), "");
    fx.set_option("CLIENT", "OTHER", "Quillan");
    construct();
    EXPECT_TRUE(client_switches_on(context).empty());
}

TEST_F(client_SwitchTest, ReadClientNameReadsTheFileNow) {
    write_name_line("\"quillan \"");
    EXPECT_EQ(reg::ReadClientName(context), "quillan ");
    fx.set_option("client", "name", "Dunmere Co-op");
    EXPECT_EQ(reg::ReadClientName(context), "Dunmere Co-op");
    EXPECT_EQ(context.Options.ClientName, "");
}

// For each switch: a name that turns it on, then the name emptied while the context lives.
// A fresh switch goes off at once; a cached one stays on until a new context reads the name.
struct client_EditCase {
    const char* label;
    const char* name;
};

void PrintTo(const client_EditCase& c, std::ostream* os) {
    *os << c.label;
}

class client_EditTest : public client_SwitchTest, public ::testing::WithParamInterface<client_EditCase> {};

TEST_P(client_EditTest, FreshSwitchesFollowAnEditCachedOnesARestart) {
    const client_NamedSwitch* which = nullptr;
    for (const auto& s : client_all)
        if (std::string(s.name) == GetParam().label) which = &s;
    ASSERT_NE(which, nullptr);
    fx.set_option("CLIENT", "NAME", GetParam().name);
    construct();
    ASSERT_TRUE(which->test(context));
    fx.set_option("CLIENT", "NAME", "");
    EXPECT_EQ(which->test(context), which->cached);
    reg::RegisterContext restarted(objects(), fx.form);
    restarted.ReadConstructionOptions();
    EXPECT_FALSE(which->test(restarted));
}

INSTANTIATE_TEST_SUITE_P(
    Clients, client_EditTest,
    ::testing::Values(
        client_EditCase{"zididede", "Zididede Region"}, client_EditCase{"lanternby", "Lanternby College"},
        client_EditCase{"casavel", "Casavel"}, client_EditCase{"copperfield", "Copperfield Meats"},
        client_EditCase{"quillan", "Quillan"}, client_EditCase{"brask", "Brask"},
        client_EditCase{"pellbrook", "Pellbrook General Hospital"}, client_EditCase{"dunmere", "Dunmere"},
        client_EditCase{"lodgetarr", "Lodge Tarr"}, client_EditCase{"orbaid", "Orbaid"},
        client_EditCase{"marlow", "Marlow Liquor"}, client_EditCase{"tinsley", "Tinsley"},
        client_EditCase{"brantel", "Brantel"}, client_EditCase{"northvale", "Northvale Transit"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(client_SwitchTest, AnEditTurnsAFreshSwitchOnWhileTheCachedOnesKeepTheOldName) {
    fx.set_option("CLIENT", "NAME", "Tinsley Liquor");
    construct();
    fx.set_option("CLIENT", "NAME", "Zididede Region Quillan");
    EXPECT_TRUE(reg::IsClientZididede(context));
    EXPECT_TRUE(reg::IsClientTinsley(context));
    EXPECT_EQ(context.Options.ClientName, "Tinsley Liquor");
    EXPECT_EQ(reg::ReadClientName(context), "Zididede Region Quillan");
}

} // namespace
