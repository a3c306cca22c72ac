// The iPP320 configuration dialog against an in-process pinpad (the devices tests' scripted
// peer), on the fixture's fixed clock.
#include "register/tender/moneris_ipp320_config.h"

#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "../devices/moneris_peer.h"
#include "platform/binary/record_image.h"
#include "platform/ui/controls.h"
#include "register/devices/moneris_pospad.h"
#include "register/devices/serial_devices.h"
#include "register/sale/form_paid_out.h"
#include "register_fixture.h"
#include "shared/settings/termtag_layout.h"

namespace {

using monerispeer::frame;
using platform::ui::ModalResult;
using reg::TFormMonerisIpp320Config;

class MonerisConfigDialogTest : public testsupport::RegisterContextTest {
protected:
    MonerisConfigDialogTest() {
        fx.ui.set_pump([this](int) { peer.pump(); });
    }
    void TearDown() override {
        EXPECT_TRUE(peer.mismatches.empty()) << ::testing::PrintToString(peer.mismatches);
    }

    void use_terminal(char type) {
        fx.set_terminal_number(shared::TermTagField::network_service, type);
        // The load comes first because aux() writes straight into the loaded terminal record.
        context.LoadSettingsRecords();
        aux(0, "MERCH01");
        aux(1, "127.0.0.1");
        // Element 2 takes the port of this test's peer, so a connection made from these settings
        // ends there.
        aux(2, std::to_string(peer.port()));
    }
    reg::TMonerisPospad& make_pinpad() {
        use_terminal('d');
        pinpad = reg::CreateMonerisPospad(context);
        return *pinpad;
    }
    void aux(std::size_t index, std::string_view text) {
        platform::write_text(std::span<std::uint8_t>(context.TerminalSettings, reg::kTerminalRecordBytes),
                             shared::termtag_field(shared::TermTagField::cc_auxinfo), text, index);
    }
    // Clicks Send and answers the text window, which runs modally at the end; its lines.
    std::vector<std::string> send(TFormMonerisIpp320Config& form) {
        std::string text;
        // The answer has to be queued before the click, since the window opens and closes inside
        // it. The handler copies the text out while the dialog is still open.
        fx.ui.expect_dialog([&](QDialog& dialog) {
            text = dynamic_cast<reg::TFormGeneralMemoDlg&>(dialog).Text();
            return ModalResult::OK;
        });
        form.btnSend->click();
        EXPECT_EQ(form.GetModalResult(), ModalResult::OK);
        // Nothing left pending proves that the text window really opened. Otherwise an empty text
        // could pass for an empty answer.
        EXPECT_EQ(fx.ui.pending_answers(), 0u);
        std::vector<std::string> lines;
        std::size_t start = 0;
        // Blank lines are kept, so "a\n\nb" gives "a", "" and "b".
        for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
            lines.push_back(text.substr(start, end - start));
        // Text after the last newline still counts as a line, while a closing newline adds no
        // empty one.
        if (start < text.size()) lines.push_back(text.substr(start));
        return lines;
    }
    // With an empty condition and type the two labels still appear, each with its trailing blank.
    static std::vector<std::string> shown(const std::string& condition, const std::string& type,
                                          const std::string& outcome) {
        return {"Configuring POSPAD, please wait...",
                "",
                "Condition: " + condition,
                "     Type: " + type,
                "",
                outcome};
    }

    // The peer is declared before pinpad, so the fixture lets go of its pinpad first when it is
    // destroyed.
    monerispeer::Peer peer{fx.clock};
    std::shared_ptr<reg::TMonerisPospad> pinpad;
};

struct McAnswerCase {
    const char* name;
    std::string condition;
    std::string outcome;
};

void PrintTo(const McAnswerCase& c, std::ostream* os) {
    *os << c.name;
}

class MonerisConfigAnswerTest : public MonerisConfigDialogTest,
                                public ::testing::WithParamInterface<McAnswerCase> {};

TEST_P(MonerisConfigAnswerTest, TheTypedFieldsGoOutTogetherAndTheConditionDecidesTheOutcome) {
    const McAnswerCase& c = GetParam();
    // Edits 1, 3 and 6 only: three consecutive fields, a text of blanks counting as typed.
    peer.on(frame({"CFG A", " ", "F6"}), {frame({c.condition, "T1"})});
    make_pinpad();
    TFormMonerisIpp320Config form(context);
    form.Edits[0]->SetText("CFG A");
    form.Edits[2]->SetText(" ");
    form.Edits[5]->SetText("F6");

    EXPECT_EQ(send(form), shown(c.condition, "T1", c.outcome));
    EXPECT_EQ(peer.requests.size(), 1u);
    // The raw answer is shown to the technician first.
    const auto boxes = fx.ui.calls_of(platform::ui::CallKind::Custom);
    // An assertion that stops the test, because the next line reads the first box.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "PinpadExtendedConfig : aResponse=" + c.condition + monerispeer::kFs + "T1");
}

// The condition is matched as text, not as a number: "099" completes, while "99" has the same
// value and fails.
INSTANTIATE_TEST_SUITE_P(Answers, MonerisConfigAnswerTest,
                         ::testing::Values(McAnswerCase{"Completed", "099", "Configuration Completed"},
                                           McAnswerCase{"TwoDigits", "99", "Configuration Failure"},
                                           McAnswerCase{"OtherCode", "100", "Configuration Failure"}),
                         [](const ::testing::TestParamInfo<McAnswerCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(MonerisConfigDialogTest, WithoutAPinpadListeningTheOutcomeIsAFailureNeverAnEarlierAnswer) {
    reg::TMonerisPospad& p = make_pinpad();
    // Listening stops only after make_pinpad has taken the port, so the settings stay valid and
    // only the connection fails.
    peer.stop_listening();
    // 099 is the condition that means success, so a reply left in place would show up as
    // "Configuration Completed".
    p.ConfigReply.SetField(1, "099"); // an earlier exchange's answer
    TFormMonerisIpp320Config form(context);
    form.Edits[1]->SetText("X");

    EXPECT_EQ(send(form), shown("", "", "Configuration Failure"));
    EXPECT_TRUE(peer.requests.empty());
    EXPECT_TRUE(fx.ui.calls_of(platform::ui::CallKind::Custom).empty());
}

TEST_F(MonerisConfigDialogTest, WithEveryEditEmptyNothingIsSentAndTheFailureShowsAtOnce) {
    make_pinpad();
    TFormMonerisIpp320Config form(context);
    // The clock must stand at the same tick afterwards, which shows that no reply was waited for.
    const std::int64_t start = fx.clock.ticks_ms();

    EXPECT_EQ(send(form), shown("", "", "Configuration Failure"));
    EXPECT_EQ(fx.clock.ticks_ms(), start);
    EXPECT_TRUE(peer.requests.empty());
}

TEST_F(MonerisConfigDialogTest, TheFunctionOpensTheDialogOnlyOnAnIpp320) {
    // On this other terminal type the function must return without touching the user interface at
    // all.
    use_terminal('a');
    reg::PinpadConfigure(context);
    EXPECT_TRUE(fx.ui.calls().empty());

    make_pinpad();
    std::string caption;
    std::vector<std::string> labels;
    int left = -1;
    int width = 0;
    // Caption, labels and geometry are read inside the handler, while the dialog is on screen, and
    // are checked after it has closed.
    fx.ui.expect_dialog([&](QDialog& dialog) {
        auto& form = dynamic_cast<TFormMonerisIpp320Config&>(dialog);
        caption = form.Caption();
        for (const QLabel* label : form.Labels)
            labels.push_back(label->text().toStdString());
        left = form.x();
        width = form.width();
        return ModalResult::Cancel;
    });
    reg::PinpadConfigure(context);
    EXPECT_EQ(fx.ui.calls_of(platform::ui::CallKind::Dialog).size(), 1u);
    EXPECT_EQ(caption, "Moneris Ipp320 Config");
    EXPECT_EQ(labels, (std::vector<std::string>{
                          "Config 1:", "Config 2:", "Config 3:", "Config 4:", "Config 5:", "Config 6:"}));
    EXPECT_EQ(left, 10);
    // Starting at 10 and being 20 narrower than the screen leaves a margin of 10 on both sides.
    EXPECT_EQ(width, QGuiApplication::primaryScreen()->geometry().width() - 20);
    EXPECT_TRUE(peer.requests.empty());
}

} // namespace
