// The card-authorization driver link over stand-in driver libraries built by the tests and
// loaded by their DLL names from a drivers folder of the test's own.
#include "register/devices/card_driver_link.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "cdca_test_env.h"
#include "platform/ui/scripted_ui.h"
#include "register/devices/cctag_profile.h"

namespace {

using cdcatest::CdcaTest;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

// ---- Which codes load which library ----

struct CdcaLoadCase {
    const char* label;
    int networkService;
    const char* installedAs; // the stand-in's file name in the drivers folder; "" none
    int result;
    int bankType;        // the bank type InitializeCDCA receives; -1 not called
    const char* logLine; // a line the log must hold; "" the log stays empty
};

void PrintTo(const CdcaLoadCase& c, std::ostream* os) {
    *os << c.label;
}

class CdcaLoadTest : public CdcaTest, public ::testing::WithParamInterface<CdcaLoadCase> {};

TEST_P(CdcaLoadTest, NetworkServiceChoosesTheLibrary) {
    const CdcaLoadCase& c = GetParam();
    // Each case offers only the library it may load, so loading the other one fails.
    if (*c.installedAs) install("full", c.installedAs);
    service(c.networkService);

    EXPECT_EQ(reg::tsrrtf_installed(context), c.result);
    const reg::TsrrtfBinding& binding = reg::tsrrtf_binding(context);
    EXPECT_EQ(binding.loaded(), c.bankType >= 0);
    if (c.bankType >= 0) {
        ASSERT_FALSE(calls().empty());
        EXPECT_EQ(calls().front(), "1 " + reg::cctag_path(context) + " " + std::to_string(c.bankType));
        EXPECT_EQ(binding.module->path(), drivers + "/" + c.installedAs);
    } else {
        EXPECT_TRUE(calls().empty());
    }
    if (*c.logLine)
        EXPECT_THAT(log_text(), HasSubstr(c.logLine));
    else
        EXPECT_EQ(log_text(), "");
}

INSTANTIATE_TEST_SUITE_P(Codes, CdcaLoadTest,
                         ::testing::Values(CdcaLoadCase{"None", 0, "libcdcauth.so", 0, -1,
                                                        "tsrrtf: no bank type nor network service ID"},
                                           CdcaLoadCase{"Mercury94", 94, "libcdcauth.so", 1, -1, ""},
                                           CdcaLoadCase{"Moneris100", 100, "libcdcauth.so", 1, -1, ""},
                                           CdcaLoadCase{"Usa92", 92, "libcdca_usa.so", 1, 91,
                                                        "tsrrtf_installed() return success"},
                                           CdcaLoadCase{"Canada91", 91, "libcdcauth.so", 1, 90,
                                                        "tsrrtf_installed() return success"},
                                           CdcaLoadCase{"Canada91WithoutItsLibrary", 91, "libcdca_usa.so", 0,
                                                        -1, "tsrrtf: LoadLibrary() failure on CDCAUTH.DLL"},
                                           CdcaLoadCase{"Usa92WithoutItsLibrary", 92, "libcdcauth.so", 0, -1,
                                                        "tsrrtf: LoadLibrary() failure on CDCA_USA.DLL"}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(CdcaTest, StartsTheDriverWithTheProfilePathAndLogsTheSteps) {
    install("full");
    service(14);
    ASSERT_EQ(reg::tsrrtf_installed(context), 1);

    const std::string path = reg::cctag_path(context);
    EXPECT_TRUE(std::filesystem::equivalent(std::filesystem::path(path).parent_path(), fx.term));
    EXPECT_EQ(std::filesystem::path(path).filename(), "CCTAG.DAT");
    EXPECT_TRUE(std::filesystem::is_regular_file(cctag_file()));
    EXPECT_EQ(calls().front(), "1 " + path + " 13");

    const std::string log = log_text();
    const std::vector<std::string> in_order = {"CDCA 1",      "CDCA 6",
                                               "CDCA 7",      "CDCA 22",
                                               "CDCA 28",     "cctag file name: " + path,
                                               "bank type13", "CDCA 31",
                                               "CDCA 33",     "tsrrtf_installed() return success"};
    std::size_t at = 0;
    for (const std::string& line : in_order) {
        const std::size_t found = log.find(line, at);
        ASSERT_NE(found, std::string::npos) << line << "\n" << log;
        at = found + line.size();
    }
}

TEST_F(CdcaTest, SecondCallAnswersAtOnceWithoutTouchingTheProfile) {
    install("full");
    service(14);
    ASSERT_EQ(reg::tsrrtf_installed(context), 1);
    std::filesystem::remove(cctag_file());

    EXPECT_EQ(reg::tsrrtf_installed(context), 1);
    EXPECT_FALSE(std::filesystem::exists(cctag_file()));
    int starts = 0;
    for (const std::string& call : calls())
        starts += call.rfind("1 ", 0) == 0;
    EXPECT_EQ(starts, 1);
}

TEST_F(CdcaTest, DriverThatFailsToStartIsFreedAndTriedAgainNextTime) {
    const std::string library = install("full");
    service(14);
    ::setenv("CDCA_FAKE_INIT_RESULT", "1", 1);

    EXPECT_EQ(reg::tsrrtf_installed(context), 0);
    EXPECT_THAT(log_text(), HasSubstr("InitializeCDCA() failure"));
    EXPECT_THAT(log_text(), Not(HasSubstr("tsrrtf_installed() return success")));
    EXPECT_FALSE(reg::tsrrtf_binding(context).loaded());
    EXPECT_FALSE(mapped(library));
    EXPECT_EQ(reg::tsrrtf_binding(context).entries.entry2, nullptr);

    ::unsetenv("CDCA_FAKE_INIT_RESULT");
    EXPECT_EQ(reg::tsrrtf_installed(context), 1);
    EXPECT_TRUE(mapped(library));
}

TEST_F(CdcaTest, LibraryWithoutOrdinalOneIsRefusedAndFreed) {
    const std::string library = install("no_init");
    service(14);
    EXPECT_EQ(reg::tsrrtf_installed(context), 0);
    EXPECT_THAT(log_text(), HasSubstr("InitializeCDCA GetProcAddress(...1) failure"));
    EXPECT_FALSE(reg::tsrrtf_binding(context).loaded());
    EXPECT_FALSE(mapped(library));
    EXPECT_TRUE(calls().empty());
    // Nothing was started, so the profile was not refreshed either.
    EXPECT_FALSE(std::filesystem::exists(cctag_file()));
}

TEST_F(CdcaTest, IdentificationAndVersionComeFromOrdinal28) {
    install("full");
    service(2);
    ASSERT_EQ(reg::tsrrtf_installed(context), 1);
    const reg::TsrrtfBinding& binding = reg::tsrrtf_binding(context);
    EXPECT_EQ(binding.version, 4242);
    EXPECT_EQ(binding.identificationText(), "FAKE CDCA 7.1");
    EXPECT_NE(binding.entries.entry28, nullptr);
}

TEST_F(CdcaTest, LibraryWithOnlyOrdinalOneLoadsWithTheBankTypeVersion) {
    install("minimal");
    service(2); // bank type 1
    ASSERT_EQ(reg::tsrrtf_installed(context), 1);
    const reg::TsrrtfBinding& binding = reg::tsrrtf_binding(context);
    EXPECT_EQ(binding.version, 517);
    EXPECT_EQ(binding.identificationText(), "");
    EXPECT_EQ(binding.entries.entry28, nullptr);
    EXPECT_EQ(binding.entries.entry2, nullptr);
    EXPECT_EQ(binding.entries.entry35, nullptr);
    EXPECT_THAT(log_text(), HasSubstr("CDCA 33a"));

    // Shutting down skips every entry the library lacks.
    EXPECT_EQ(reg::tsrrtf_unload(context), 1);
    EXPECT_THAT(calls(), ElementsAre("1 " + reg::cctag_path(context) + " 1"));
}

TEST(CdcaVersions, BankTypeTable) {
    const std::pair<int, int> rows[] = {{0, 1025},   {1, 517},   {2, 26127}, {3, 5128},  {4, 4},
                                        {5, 26127},  {6, 5128},  {7, 5128},  {8, 5128},  {9, 25096},
                                        {10, 26120}, {11, 1025}, {13, 1025}, {92, 1025}, {-3, 1025}};
    for (const auto& [bank, version] : rows)
        EXPECT_EQ(reg::tsrrtf_default_version(bank), version) << bank;
    EXPECT_STREQ(reg::tsrrtf_dll_name(90), "CDCAUTH.DLL");
    EXPECT_STREQ(reg::tsrrtf_dll_name(91), "CDCA_USA.DLL");
}

// ---- Entries bound by bank type ----

struct CdcaGroupCase {
    const char* label;
    int bankType;
    bool has45;
    bool has60and82;
};

void PrintTo(const CdcaGroupCase& c, std::ostream* os) {
    *os << c.label;
}

class CdcaGroupTest : public CdcaTest, public ::testing::WithParamInterface<CdcaGroupCase> {};

TEST_P(CdcaGroupTest, OptionalEntriesFollowTheBankType) {
    const CdcaGroupCase& c = GetParam();
    install("full");
    service(c.bankType + 1);
    ASSERT_EQ(reg::tsrrtf_installed(context), 1);
    const reg::TsrrtfEntries& e = reg::tsrrtf_binding(context).entries;
    EXPECT_EQ(e.entry45 != nullptr, c.has45);
    EXPECT_EQ(e.entry60 != nullptr, c.has60and82);
    EXPECT_EQ(e.entry82 != nullptr, c.has60and82);
    // The entries every bank type binds.
    EXPECT_TRUE(e.entry2 && e.entry3 && e.entry13 && e.entry31 && e.entry34 && e.entry42 && e.entry65);
}

INSTANTIATE_TEST_SUITE_P(
    BankTypes, CdcaGroupTest,
    ::testing::Values(CdcaGroupCase{"Bank1", 1, false, false}, CdcaGroupCase{"Bank9", 9, true, false},
                      CdcaGroupCase{"Bank10", 10, true, false}, CdcaGroupCase{"Bank6", 6, false, true},
                      CdcaGroupCase{"Bank15", 15, false, true}, CdcaGroupCase{"Bank16", 16, false, true}),
    [](const auto& info) { return std::string(info.param.label); });

// ---- Shutting down ----

TEST_F(CdcaTest, UnloadShutsTheDriverDownOnceAndFreesIt) {
    const std::string library = install("full");
    service(14);
    ASSERT_EQ(reg::tsrrtf_installed(context), 1);
    const std::size_t before = calls().size();

    EXPECT_EQ(reg::tsrrtf_unload(context), 1);
    const std::vector<std::string> all = calls();
    EXPECT_THAT(std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(before), all.end()),
                ElementsAre("35", "37 0", "2"));
    EXPECT_FALSE(reg::tsrrtf_binding(context).loaded());
    EXPECT_FALSE(mapped(library));
    EXPECT_EQ(reg::tsrrtf_unload(context), 0);
    EXPECT_EQ(calls().size(), all.size());
}

// ---- Driver prompts ----

struct CdcaShown {
    void* owner = nullptr;
    int code = -1;
    std::vector<std::string> texts;
};

void cdca_record_prompt(void* owner, int code, const char* text) {
    auto* shown = static_cast<CdcaShown*>(owner);
    shown->owner = owner;
    shown->code = code;
    shown->texts.emplace_back(text);
}

TEST_F(CdcaTest, PromptWithoutHandlerShowsOneConfirmationWithOk) {
    install("full");
    service(14);
    ::setenv("CDCA_FAKE_PROMPT", "INSERT CARD", 1);
    ASSERT_EQ(reg::tsrrtf_installed(context), 1);

    const auto boxes = fx.ui.calls();
    ASSERT_EQ(boxes.size(), 1u) << fx.ui.transcript();
    EXPECT_EQ(boxes[0].kind, platform::ui::CallKind::Confirmation);
    EXPECT_EQ(boxes[0].text, "INSERT CARD");
    EXPECT_EQ(boxes[0].buttons, platform::ui::buttons::OK);
}

TEST_F(CdcaTest, PromptWithHandlerGoesToTheHandlerOnly) {
    install("full");
    service(14);
    ::setenv("CDCA_FAKE_PROMPT", "INSERT CARD", 1);
    CdcaShown shown;
    reg::set_driver_status_routine(context, &cdca_record_prompt, &shown);
    ASSERT_EQ(reg::tsrrtf_installed(context), 1);

    EXPECT_THAT(shown.texts, ElementsAre("INSERT CARD"));
    EXPECT_EQ(shown.owner, &shown);
    EXPECT_EQ(shown.code, 0);
    EXPECT_TRUE(fx.ui.calls().empty());

    // The link's own texts take the same way; a cleared handler brings the box back.
    EXPECT_EQ(reg::tsrrtf_show_message(context, "SWIPE CARD"), 0);
    EXPECT_THAT(shown.texts, ElementsAre("INSERT CARD", "SWIPE CARD"));
    reg::tsrrtf_set_message_handler(context, nullptr, &shown);
    EXPECT_EQ(reg::driver_message(context, "SWIPE CARD"), 0);
    EXPECT_EQ(fx.ui.calls().size(), 1u);
    EXPECT_EQ(shown.texts.size(), 2u);
}

TEST_F(CdcaTest, EmptyPromptDoesNothing) {
    CdcaShown shown;
    EXPECT_EQ(reg::tsrrtf_show_message(context, ""), 0);
    EXPECT_EQ(reg::tsrrtf_show_message(context, nullptr), 0);
    reg::tsrrtf_set_message_handler(context, &cdca_record_prompt, &shown);
    EXPECT_EQ(reg::tsrrtf_show_message(context, ""), 0);
    EXPECT_TRUE(shown.texts.empty());
    EXPECT_TRUE(fx.ui.calls().empty());
    // Without a loaded driver the driver's callback reaches nobody.
    EXPECT_EQ(reg::tsrrtf_driver_callback("HELLO"), 0);
    EXPECT_TRUE(shown.texts.empty());
}

TEST_F(CdcaTest, ProfileThatCannotBeWrittenLeavesTheLoadGoingOn) {
    install("full");
    service(14);
    // A folder where the record should be: it can be neither read nor written.
    std::filesystem::create_directory(cctag_file());
    EXPECT_EQ(reg::tsrrtf_installed(context), 1);
    EXPECT_TRUE(std::filesystem::is_directory(cctag_file()));
    EXPECT_THAT(log_text(), HasSubstr("cctag: cannot write"));
    EXPECT_THAT(log_text(), HasSubstr("tsrrtf_installed() return success"));
}

} // namespace
