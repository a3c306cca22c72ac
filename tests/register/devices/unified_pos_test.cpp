// The UnifiedPOS data module over a Terminal.xml in the register's working directory, with
// fake Sharp UP-X500 controls put into the control registry.
#include "register/devices/unified_pos.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "card_test_rig.h"
#include "platform/core/error.h"

namespace {

using platform::native::ScopedControl;

// Stands in for the customer display and writes each call with its arguments into a list, so a
// test can check what was sent, how often and in which order.
class UposFakeDisplay : public reg::SharpUpx500LineDisplay {
public:
    UposFakeDisplay() : SharpUpx500LineDisplay(reg::kSharpLineDisplayControl) {}
    // Must be true for the module to work with the control; the last test shows that a control
    // which is not installed makes creation raise.
    bool installed() const override { return true; }
    bool EnableDevice() override { return note("enable"); }
    bool DisableDevice() override { return note("disable"); }
    bool DisplayTextAt(int row, int column, const std::string& text, int attribute) override {
        return note("at " + std::to_string(row) + "," + std::to_string(column) + " " + text + " " +
                    std::to_string(attribute));
    }
    bool DisplayTextRightJustified(int row, const std::string& text, int attribute) override {
        return note("right " + std::to_string(row) + " " + text + " " + std::to_string(attribute));
    }
    bool ClearText() override { return note("clear"); }

    std::vector<std::string> calls;
    bool fail = false;

private:
    // The call is listed before the failure is decided, so failed calls show up too. A failure is
    // reported the way the controls do it, with a false result and the message left as last error,
    // which the module turns into an exception.
    bool note(std::string call) {
        calls.push_back(std::move(call));
        if (fail) set_last_error("display offline");
        return !fail;
    }
};

// The card reader's counterpart of the fake display, without a way to fail. Keyboard wedge calls
// are listed too, so an unexpected one would break the comparisons below.
class UposFakeMsr : public reg::SharpUpx500Msr {
public:
    UposFakeMsr() : SharpUpx500Msr(reg::kSharpMsrControl) {}
    bool installed() const override { return true; }
    bool EnableDevice() override { return note("enable"); }
    bool DisableDevice() override { return note("disable"); }
    bool EmulateKeyboardWedge() override { return note("wedge"); }
    std::vector<std::string> calls;

private:
    bool note(std::string call) {
        calls.push_back(std::move(call));
        return true;
    }
};

// Registers both fakes for as long as the rig lives. Terminal.xml has to be written before
// unifiedpos_create is called, because the devices are taken from it at that moment.
class UposRig : public cardtest::CardRig {
public:
    UposRig() : displayGuard(reg::kSharpLineDisplayControl, display), msrGuard(reg::kSharpMsrControl, msr) {}
    // The module disables its devices when it is destroyed, so it has to go while the guards still
    // keep the fakes registered. Members are destroyed after this body has run, which gives that
    // order.
    ~UposRig() { context.UnifiedPOS.reset(); }
    void write_terminal_xml(const std::string& text) {
        testsupport::write_text_file(fx.term + "/Terminal.xml", text);
    }
    std::vector<platform::ui::ScriptedUi::Call> boxes() const { return fx.ui.calls(); }

    // The fakes must be declared ahead of the guards: members are built in declaration order, and
    // the guards are handed these pointers.
    std::shared_ptr<UposFakeDisplay> display = std::make_shared<UposFakeDisplay>();
    std::shared_ptr<UposFakeMsr> msr = std::make_shared<UposFakeMsr>();
    ScopedControl displayGuard;
    ScopedControl msrGuard;
};

// An empty argument leaves the devices element in place without entries, which differs from the
// missing sections tested further down.
std::string upos_xml(const std::string& msrDevices, const std::string& displayDevices) {
    return "<?xml version=\"1.0\"?><terminal><unifiedpos><msr><devices>" + msrDevices +
           "</devices></msr><line_display><devices>" + displayDevices +
           "</devices></line_display></unifiedpos></terminal>";
}

// --- The class library's text-to-boolean ---

struct UposBoolCase {
    const char* text;
    bool value;
};

void PrintTo(const UposBoolCase& c, std::ostream* os) {
    *os << '"' << c.text << '"';
}

class UposEnabledTextTest : public ::testing::TestWithParam<UposBoolCase> {};

// The words are matched whole and without regard to case, so "truex" and "yes" are false. A number
// is true when it isn't zero, which covers "-1" and "2.5", and an empty text is false without an
// error.
TEST_P(UposEnabledTextTest, ConvertsLikeTheClassLibrary) {
    EXPECT_EQ(reg::unifiedpos_text_is_true(GetParam().text), GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(Texts, UposEnabledTextTest,
                         ::testing::Values(UposBoolCase{"true", true}, UposBoolCase{"TRUE", true},
                                           UposBoolCase{"True", true}, UposBoolCase{"1", true},
                                           UposBoolCase{"-1", true}, UposBoolCase{"2.5", true},
                                           UposBoolCase{"yes", false}, UposBoolCase{"false", false},
                                           UposBoolCase{"0", false}, UposBoolCase{"", false},
                                           UposBoolCase{"truex", false}));

// --- Devices of Terminal.xml ---

TEST(UposDataModuleTest, TakesEnabledDevicesAndActsOnlyOnTheSharp) {
    // Of the six display entries three are kept: "TRUE", "1" and the Pole 2000. The others fall
    // out for "yes", for having no enabled attribute and for having no name.
    UposRig rig;
    rig.write_terminal_xml(upos_xml(R"(<device name="Sharp UP-X500" enabled="true"/>)",
                                    R"(<device name="Sharp UP-X500" enabled="TRUE"/>)"
                                    R"(<device name="Sharp UP-X500" enabled="1"/>)"
                                    R"(<device name="Sharp UP-X500" enabled="yes"/>)"
                                    R"(<device name="Pole 2000" enabled="true"/>)"
                                    R"(<device name="Sharp UP-X500"/>)"
                                    R"(<device enabled="true"/>)"));
    // The context owns the module and this is only a reference to it, so it must not be used after
    // the reset at the end of the test.
    reg::TUnifiedPOSDataModule& module = reg::unifiedpos_create(rig.context);

    EXPECT_TRUE(rig.boxes().empty());
    EXPECT_EQ(module.MsrDevices, (std::vector<std::string>{"Sharp UP-X500"}));
    EXPECT_EQ(module.LineDisplayDevices,
              (std::vector<std::string>{"Sharp UP-X500", "Sharp UP-X500", "Pole 2000"}));
    EXPECT_EQ(rig.msr->calls, (std::vector<std::string>{"enable"}));
    // A name listed twice is enabled twice; the other display never.
    EXPECT_EQ(rig.display->calls, (std::vector<std::string>{"enable", "enable"}));

    rig.display->calls.clear();
    module.ClearText();
    module.DisplayTextAt(0, "COFFEE");
    module.DisplayTextRightJustified(1, "1.75");
    // Each text call reaches the Sharp once per listing, so two listings double it, and both calls
    // for one text come before the next text. The module itself supplies column 0 and attribute 0.
    EXPECT_EQ(rig.display->calls,
              (std::vector<std::string>{"clear", "clear", "at 0,0 COFFEE 0", "at 0,0 COFFEE 0",
                                        "right 1 1.75 0", "right 1 1.75 0"}));

    rig.display->calls.clear();
    // Destroying the module disables as often as it enabled: twice for the display and once for
    // the reader.
    rig.context.UnifiedPOS.reset();
    EXPECT_EQ(rig.display->calls, (std::vector<std::string>{"disable", "disable"}));
    EXPECT_EQ(rig.msr->calls.back(), "disable");
}

TEST(UposDataModuleTest, OtherDisplayNameReceivesNoText) {
    UposRig rig;
    rig.write_terminal_xml(upos_xml("", R"(<device name="Pole 2000" enabled="true"/>)"));
    reg::TUnifiedPOSDataModule& module = reg::unifiedpos_create(rig.context);
    // The Pole 2000 is an enabled device, but only the Sharp name leads to a control, so the text
    // goes nowhere and nothing is raised.
    module.DisplayTextAt(0, "COFFEE");
    module.ClearText();
    EXPECT_TRUE(rig.display->calls.empty());
    EXPECT_TRUE(rig.msr->calls.empty());
}

struct UposBadFileCase {
    const char* name;
    bool write;
    // Not used when write is false, as no file is created then.
    std::string text;
};

void PrintTo(const UposBadFileCase& c, std::ostream* os) {
    *os << c.name;
}

class UposBadFileTest : public ::testing::TestWithParam<UposBadFileCase> {};

// A file that can't be read doesn't stop the register: the user sees one error box, and the module
// exists with empty device lists, so later text calls do nothing.
TEST_P(UposBadFileTest, ShowsOneBoxAndGoesOnWithoutDevices) {
    const UposBadFileCase& c = GetParam();
    UposRig rig;
    if (c.write) rig.write_terminal_xml(c.text);
    reg::TUnifiedPOSDataModule& module = reg::unifiedpos_create(rig.context);

    // An ASSERT, because the lines below index the first box and must not run when there is none.
    ASSERT_EQ(rig.boxes().size(), 1u) << rig.fx.ui.transcript();
    EXPECT_EQ(rig.boxes()[0].caption, "Terminal.xml");
    EXPECT_EQ(rig.boxes()[0].kind, platform::ui::CallKind::Error);
    EXPECT_FALSE(rig.boxes()[0].text.empty());
    EXPECT_TRUE(module.MsrDevices.empty());
    EXPECT_TRUE(module.LineDisplayDevices.empty());
    module.DisplayTextAt(0, "COFFEE");
    EXPECT_TRUE(rig.display->calls.empty());
    EXPECT_TRUE(rig.msr->calls.empty());
}

// The malformed text is cut off and closes unifiedpos while msr is still open, so it fails in
// parsing rather than in looking for the file.
INSTANTIATE_TEST_SUITE_P(Files, UposBadFileTest,
                         ::testing::Values(UposBadFileCase{"Missing", false, ""},
                                           UposBadFileCase{"Malformed", true,
                                                           "<terminal><unifiedpos><msr></unifiedpos>"}));

TEST(UposDataModuleTest, MissingSectionsMeanNoDevicesAndNoBox) {
    UposRig rig;
    // Well-formed XML without a unifiedpos section counts as a terminal without such devices, so
    // unlike a bad file it brings up no box.
    rig.write_terminal_xml("<terminal><other/></terminal>");
    reg::TUnifiedPOSDataModule& module = reg::unifiedpos_create(rig.context);
    EXPECT_TRUE(rig.boxes().empty());
    EXPECT_TRUE(module.LineDisplayDevices.empty());
}

TEST(UposDataModuleTest, ControlFailuresRaiseTheControlsMessage) {
    UposRig rig;
    rig.write_terminal_xml(upos_xml("", R"(<device name="Sharp UP-X500" enabled="true"/>)"));
    reg::TUnifiedPOSDataModule& module = reg::unifiedpos_create(rig.context);
    // Set only after creation, so enabling the display succeeds and the text call is the first to
    // fail.
    rig.display->fail = true;
    try {
        module.DisplayTextAt(0, "COFFEE");
        ADD_FAILURE() << "no error raised";
    } catch (const platform::Error& e) {
        EXPECT_STREQ(e.what(), "display offline");
    }
}

TEST(UposDataModuleTest, ShippedControlsAreNotInstalled) {
    // Uses the plain card rig, which puts no fakes into the registry, so the module meets the
    // shipped controls. Only the reader is listed, which is why the message names that control.
    cardtest::CardRig rig;
    testsupport::write_text_file(rig.fx.term + "/Terminal.xml",
                                 upos_xml(R"(<device name="Sharp UP-X500" enabled="true"/>)", ""));
    try {
        reg::unifiedpos_create(rig.context);
        ADD_FAILURE() << "no error raised";
    } catch (const platform::Error& e) {
        EXPECT_STREQ(e.what(), "TSharpUPX500MSR is not installed");
    }
    // Drops whatever module the failed creation may have left in the context while the rig is
    // still whole; on an empty pointer it does nothing.
    rig.context.UnifiedPOS.reset();
}

} // namespace
