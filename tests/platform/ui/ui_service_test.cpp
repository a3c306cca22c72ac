// Tests of the UI service's box forms: the caption, buttons, default and Escape answer that
// MessageDlg, Application.MessageBox and the plain boxes turn into.
#include "platform/ui/ui_service.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/core/error.h"

namespace platform::ui {
namespace {

using ::testing::HasSubstr;

// Records the requests it is shown and answers with the default button.
class RecordingUi final : public UiService {
public:
    ModalResult show_box(const MessageBoxRequest& request) override {
        last = request;
        return request.default_button;
    }
    bool input_query(const std::string&, const std::string&, std::string& value) override {
        value = answer;
        return accept;
    }
    void beep() override {}
    ModalResult run_modal(QDialog&) override { return ModalResult::None; }

    MessageBoxRequest last;
    std::string answer;
    bool accept = true;
};

TEST(ButtonsTest, ListsInDisplayOrderAndPrints) {
    const Buttons all = buttons::YesNoCancel | buttons::AbortRetryIgnore | buttons::OK;
    EXPECT_EQ(all.to_string(), "Yes/No/OK/Abort/Retry/Ignore/Cancel");
    EXPECT_TRUE(buttons::RetryCancel.has(ModalResult::Retry));
    EXPECT_FALSE(buttons::RetryCancel.has(ModalResult::OK));
    EXPECT_FALSE(buttons::RetryCancel.has(ModalResult::None));
    EXPECT_TRUE(Buttons{}.empty());
    EXPECT_EQ(Buttons({ModalResult::YesToAll, ModalResult::All}).to_string(), "All/YesToAll");
}

TEST(ModalResultTest, NumbersAreTheDesignsResultValues) {
    EXPECT_EQ(static_cast<int>(ModalResult::OK), 1);
    EXPECT_EQ(static_cast<int>(ModalResult::Cancel), 2);
    EXPECT_EQ(static_cast<int>(ModalResult::Ignore), 5);
    EXPECT_EQ(static_cast<int>(ModalResult::Yes), 6);
    EXPECT_EQ(static_cast<int>(ModalResult::No), 7);
    EXPECT_EQ(static_cast<int>(ModalResult::YesToAll), 10);
}

struct MessageDlgCase {
    const char* name;
    DialogType type;
    Buttons buttons;
    const char* caption;
    ModalResult default_button;
    ModalResult escape_button;
    friend void PrintTo(const MessageDlgCase& c, std::ostream* out) { *out << c.name; }
};

const MessageDlgCase kMessageDlgCases[] = {
    {"ConfirmYesNo", DialogType::Confirmation, buttons::YesNo, "Confirm", ModalResult::Yes, ModalResult::No},
    {"WarningOkCancel", DialogType::Warning, buttons::OKCancel, "Warning", ModalResult::OK,
     ModalResult::Cancel},
    {"ErrorOkIgnore", DialogType::Error, buttons::OKIgnore, "Error", ModalResult::OK, ModalResult::OK},
    {"InformationOk", DialogType::Information, buttons::OK, "Information", ModalResult::OK, ModalResult::OK},
    {"CustomYesNoCancel", DialogType::Custom, buttons::YesNoCancel, "", ModalResult::Yes,
     ModalResult::Cancel},
    {"AbortRetryIgnoreHasNoEscape", DialogType::Warning, buttons::AbortRetryIgnore, "Warning",
     ModalResult::Abort, ModalResult::None},
};

class MessageDlgTest : public ::testing::TestWithParam<MessageDlgCase> {};

TEST_P(MessageDlgTest, BuildsTheClassLibrarysBox) {
    const MessageDlgCase& c = GetParam();
    RecordingUi recording;
    const ModalResult result = recording.message_dlg("Process Invalid Code: 123", c.type, c.buttons);
    EXPECT_EQ(recording.last.type, c.type);
    EXPECT_EQ(recording.last.caption, c.caption);
    EXPECT_EQ(recording.last.text, "Process Invalid Code: 123");
    EXPECT_EQ(recording.last.buttons, c.buttons);
    EXPECT_EQ(recording.last.default_button, c.default_button);
    EXPECT_EQ(recording.last.escape_button, c.escape_button);
    EXPECT_EQ(result, c.default_button);
}

INSTANTIATE_TEST_SUITE_P(Cases, MessageDlgTest, ::testing::ValuesIn(kMessageDlgCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct MessageBoxCase {
    const char* name;
    unsigned flags;
    Buttons buttons;
    DialogType type;
    ModalResult default_button;
    ModalResult escape_button;
    friend void PrintTo(const MessageBoxCase& c, std::ostream* out) { *out << c.name; }
};

const MessageBoxCase kMessageBoxCases[] = {
    {"Ok", box_flags::OK, buttons::OK, DialogType::Custom, ModalResult::OK, ModalResult::OK},
    {"OkCancelWarning", box_flags::OKCancel | box_flags::IconWarning, buttons::OKCancel, DialogType::Warning,
     ModalResult::OK, ModalResult::Cancel},
    {"YesNoQuestionSecondDefault", box_flags::YesNo | box_flags::IconQuestion | box_flags::DefaultButton2,
     buttons::YesNo, DialogType::Confirmation, ModalResult::No, ModalResult::None},
    {"YesNoCancelThirdDefault", box_flags::YesNoCancel | box_flags::DefaultButton3, buttons::YesNoCancel,
     DialogType::Custom, ModalResult::Cancel, ModalResult::Cancel},
    {"AbortRetryIgnoreError", box_flags::AbortRetryIgnore | box_flags::IconError, buttons::AbortRetryIgnore,
     DialogType::Error, ModalResult::Abort, ModalResult::None},
    {"RetryCancelInformation", box_flags::RetryCancel | box_flags::IconInformation, buttons::RetryCancel,
     DialogType::Information, ModalResult::Retry, ModalResult::Cancel},
    {"DefaultPastLastButtonKeepsFirst", box_flags::OK | box_flags::DefaultButton3, buttons::OK,
     DialogType::Custom, ModalResult::OK, ModalResult::OK},
};

class MessageBoxTest : public ::testing::TestWithParam<MessageBoxCase> {};

TEST_P(MessageBoxTest, DecodesTheFlags) {
    const MessageBoxCase& c = GetParam();
    const MessageBoxRequest request = message_box_request("Card declined", "Tender", c.flags);
    EXPECT_EQ(request.caption, "Tender");
    EXPECT_EQ(request.text, "Card declined");
    EXPECT_EQ(request.buttons, c.buttons);
    EXPECT_EQ(request.type, c.type);
    EXPECT_EQ(request.default_button, c.default_button);
    EXPECT_EQ(request.escape_button, c.escape_button);
}

INSTANTIATE_TEST_SUITE_P(Cases, MessageBoxTest, ::testing::ValuesIn(kMessageBoxCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MessageBoxTest, ReturnsTheButtonsNumber) {
    RecordingUi recording;
    EXPECT_EQ(recording.message_box("Void the sale?", "Void", box_flags::YesNo | box_flags::DefaultButton2),
              7);
    EXPECT_EQ(recording.message_box("Void the sale?", "Void", box_flags::YesNo), 6);
}

TEST(MessageBoxTest, UnknownButtonSetIsAnErrorNamingTheFlags) {
    try {
        message_box_request("text", "Printer", 0x36);
        FAIL() << "expected platform::Error";
    } catch (const Error& e) {
        EXPECT_THAT(e.what(), HasSubstr("\"Printer\""));
        EXPECT_THAT(e.what(), HasSubstr("0x36"));
    }
}

TEST(UiServiceTest, PlainBoxesOfferOkAlone) {
    RecordingUi recording;
    recording.error("Tables", "CUSTOMER.DBF cannot be opened");
    EXPECT_EQ(recording.last.type, DialogType::Error);
    EXPECT_EQ(recording.last.caption, "Tables");
    EXPECT_EQ(recording.last.buttons, buttons::OK);
    recording.show_message("Done");
    EXPECT_EQ(recording.last.type, DialogType::Custom);
    EXPECT_EQ(recording.last.caption, "");
}

TEST(UiServiceTest, ConfirmDefaultsToTheFirstButtonAndEscapesToCancelElseNo) {
    RecordingUi recording;
    recording.confirm("Exit", "Exit?", buttons::YesNo);
    EXPECT_EQ(recording.last.default_button, ModalResult::Yes);
    EXPECT_EQ(recording.last.escape_button, ModalResult::No);
    recording.confirm("Save", "Save?", buttons::YesNoCancel);
    EXPECT_EQ(recording.last.escape_button, ModalResult::Cancel);
}

TEST(UiServiceTest, InputBoxGivesTheAnswerOrTheDefault) {
    RecordingUi recording;
    recording.answer = "7";
    EXPECT_EQ(recording.input_box("Qty", "Quantity", "1"), "7");
    recording.accept = false;
    EXPECT_EQ(recording.input_box("Qty", "Quantity", "1"), "1");
}

TEST(FileDialogFilterTest, PairsBecomeQtNameFilters) {
    struct Case {
        const char* filter;
        std::vector<std::string> want;
    } cases[] = {
        {"Text Files|*.Txt|All Files|*.*", {"Text Files (*.Txt)", "All Files (*.*)"}},
        {"Import|ABC*.TXT", {"Import (ABC*.TXT)"}},
        {"Images|*.bmp;*.jpg", {"Images (*.bmp *.jpg)"}},
        {"", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(qt_name_filters(c.filter), c.want) << c.filter;
}

TEST(FileDialogFilterTest, DefaultExtensionOnlyForANameWithoutOne) {
    EXPECT_EQ(with_default_extension("/tmp/report", "PDF"), "/tmp/report.PDF");
    EXPECT_EQ(with_default_extension("/tmp/report.", "PDF"), "/tmp/report.PDF");
    EXPECT_EQ(with_default_extension("/tmp/report.txt", "PDF"), "/tmp/report.txt");
    EXPECT_EQ(with_default_extension("/tmp/my.dir/report", "PDF"), "/tmp/my.dir/report.PDF");
    EXPECT_EQ(with_default_extension("C:\\A.B\\report", "PDF"), "C:\\A.B\\report.PDF");
    EXPECT_EQ(with_default_extension("/tmp/report", ""), "/tmp/report");
}

TEST(FileDialogFilterTest, AServiceWithoutFileDialogsRefuses) {
    RecordingUi ui;
    EXPECT_THROW(ui.file_dialog(FileDialogRequest{}), platform::Error);
}

} // namespace
} // namespace platform::ui
