// Tests of the scripted UI service: answers from the queue, the record of every call, and the
// clear failure of a box or dialog nobody scripted.
#include "platform/ui/scripted_ui.h"

#include <QDialog>
#include <QLineEdit>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

namespace platform::ui {
namespace {

using ::testing::HasSubstr;

// Code under test: asks before deleting a record, through the installed service.
bool confirm_delete(int record) {
    return ui().confirm("Delete Record", "Delete record " + std::to_string(record) + "?", buttons::YesNo) ==
           ModalResult::Yes;
}

// Code under test: asks for a name with a dialog holding the edit box "EditName".
std::string ask_name(UiService& service) {
    QDialog dialog;
    dialog.setObjectName("FormName");
    dialog.setWindowTitle("Customer Name");
    auto* edit = new QLineEdit(&dialog);
    edit->setObjectName("EditName");
    if (service.run_modal(dialog) != ModalResult::OK) return "";
    return edit->text().toStdString();
}

TEST(ScriptedUiTest, QueuedYesAnswersTheConfirmationAndTheTestSeesItsExactTexts) {
    ScriptedUi scripted;
    ScopedUi installed(scripted);
    scripted.expect(ModalResult::Yes);

    EXPECT_TRUE(confirm_delete(5));

    ASSERT_EQ(scripted.calls().size(), 1u);
    const ScriptedUi::Call& call = scripted.calls()[0];
    EXPECT_EQ(call.kind, CallKind::Confirmation);
    EXPECT_EQ(call.caption, "Delete Record");
    EXPECT_EQ(call.text, "Delete record 5?");
    EXPECT_EQ(call.buttons, buttons::YesNo);
    EXPECT_EQ(call.result, ModalResult::Yes);
    EXPECT_TRUE(call.answered);
    EXPECT_EQ(scripted.pending_answers(), 0u);
}

TEST(ScriptedUiTest, UnexpectedConfirmationThrowsWithItsKindCaptionAndTextAndIsRecorded) {
    ScriptedUi scripted;
    ScopedUi installed(scripted);
    try {
        confirm_delete(7);
        FAIL() << "an unscripted confirmation must throw";
    } catch (const UnexpectedUiCall& e) {
        EXPECT_THAT(e.what(), HasSubstr("confirmation"));
        EXPECT_THAT(e.what(), HasSubstr("\"Delete Record\""));
        EXPECT_THAT(e.what(), HasSubstr("\"Delete record 7?\""));
        EXPECT_THAT(e.what(), HasSubstr("no answer was queued"));
    }
    ASSERT_EQ(scripted.calls().size(), 1u);
    EXPECT_FALSE(scripted.calls()[0].answered);
    EXPECT_THAT(scripted.transcript(), HasSubstr("UNANSWERED"));
}

// Each case: what is queued, what the code shows, and the reason the failure gives.
struct MismatchCase {
    const char* name;
    void (*queue)(ScriptedUi&);
    void (*show)(UiService&);
    const char* why;
    friend void PrintTo(const MismatchCase& c, std::ostream* out) { *out << c.name; }
};

const MismatchCase kMismatches[] = {
    {"InputQueuedForBox", [](ScriptedUi& s) { s.expect_input("12"); },
     [](UiService& u) { u.confirm("Close", "Close the shift?", buttons::OKCancel); }, "the input \"12\""},
    {"AnswerNotAmongButtons", [](ScriptedUi& s) { s.expect(ModalResult::Yes); },
     [](UiService& u) { u.confirm("Save", "Save Terminal #:3", buttons::OKCancel); },
     "Yes is not one of its buttons"},
    {"DialogScriptQueuedForBox",
     [](ScriptedUi& s) { s.expect_dialog([](QDialog&) { return ModalResult::OK; }); },
     [](UiService& u) { u.message_box("Retry the port?", "Scanner", box_flags::RetryCancel); },
     "a dialog script"},
    {"BoxAnswerQueuedForInput", [](ScriptedUi& s) { s.expect(ModalResult::OK); },
     [](UiService& u) {
         std::string value;
         u.input_query("Quantity", "Enter the quantity", value);
     },
     "the answer OK"},
    {"NothingQueuedForDialog", [](ScriptedUi&) {},
     [](UiService& u) {
         QDialog dialog;
         dialog.setWindowTitle("Tender");
         u.run_modal(dialog);
     },
     "no answer was queued"},
};

class ScriptedUiMismatchTest : public ::testing::TestWithParam<MismatchCase> {};

TEST_P(ScriptedUiMismatchTest, ThrowsNamingWhatWasQueued) {
    ScriptedUi scripted;
    GetParam().queue(scripted);
    try {
        GetParam().show(scripted);
        FAIL() << "expected UnexpectedUiCall";
    } catch (const UnexpectedUiCall& e) {
        EXPECT_THAT(e.what(), HasSubstr(GetParam().why));
    }
    ASSERT_EQ(scripted.calls().size(), 1u);
    EXPECT_FALSE(scripted.calls()[0].answered);
}

INSTANTIATE_TEST_SUITE_P(Cases, ScriptedUiMismatchTest, ::testing::ValuesIn(kMismatches),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ScriptedUiTest, OkOnlyBoxesAnswerThemselvesAndLeaveTheQueueAlone) {
    ScriptedUi scripted;
    scripted.expect(ModalResult::No);

    scripted.information("Totals", "Day closed");
    scripted.warning("Printer", "Paper low");
    scripted.error("Tables", "PLU.DBF is damaged");
    scripted.show_message("xx except: disk full");
    const ModalResult answer = scripted.confirm("Exit", "Exit the register?", buttons::YesNo);

    EXPECT_EQ(answer, ModalResult::No);
    ASSERT_EQ(scripted.calls().size(), 5u);
    EXPECT_EQ(scripted.calls()[0].kind, CallKind::Information);
    EXPECT_EQ(scripted.calls()[1].kind, CallKind::Warning);
    EXPECT_EQ(scripted.calls()[2].kind, CallKind::Error);
    EXPECT_EQ(scripted.calls()[2].text, "PLU.DBF is damaged");
    EXPECT_EQ(scripted.calls()[3].kind, CallKind::Custom);
    EXPECT_EQ(scripted.calls()[3].caption, "");
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(scripted.calls()[i].result, ModalResult::OK) << i;
    EXPECT_EQ(scripted.calls_of(CallKind::Confirmation).size(), 1u);
}

TEST(ScriptedUiTest, RequiringAnswersForAllMakesOkOnlyBoxesTakeTheirAnswer) {
    ScriptedUi scripted;
    scripted.require_answers_for_all(true);
    scripted.expect(ModalResult::OK);

    scripted.information("Totals", "Day closed");
    EXPECT_EQ(scripted.pending_answers(), 0u);
    try {
        scripted.warning("Printer", "Paper low");
        FAIL() << "expected UnexpectedUiCall";
    } catch (const UnexpectedUiCall& e) {
        EXPECT_THAT(e.what(), HasSubstr("warning box \"Printer\": \"Paper low\""));
    }
}

TEST(ScriptedUiTest, InputQueryTakesTheQueuedTextOrKeepsTheValueWhenCancelled) {
    ScriptedUi scripted;
    scripted.expect_input("42");
    scripted.expect_input("ignored", false);
    scripted.expect_input("", false);

    std::string quantity = "1";
    EXPECT_TRUE(scripted.input_query("Quantity", "Enter the quantity", quantity));
    EXPECT_EQ(quantity, "42");

    std::string name = "SMITH";
    EXPECT_FALSE(scripted.input_query("Customer", "Last name", name));
    EXPECT_EQ(name, "SMITH");

    EXPECT_EQ(scripted.input_box("Price", "New price", "0.00"), "0.00");

    ASSERT_EQ(scripted.calls().size(), 3u);
    const ScriptedUi::Call& first = scripted.calls()[0];
    EXPECT_EQ(first.kind, CallKind::InputQuery);
    EXPECT_EQ(first.caption, "Quantity");
    EXPECT_EQ(first.text, "Enter the quantity");
    EXPECT_EQ(first.value, "1");
    EXPECT_EQ(first.input, "42");
    EXPECT_EQ(scripted.calls()[1].result, ModalResult::Cancel);
}

TEST(ScriptedUiTest, InputQueryRunsItsWhileOpenScriptBeforeAnswering) {
    ScriptedUi scripted;
    std::string seen_during;
    std::string value = "start";
    scripted.expect_input([&] { seen_during = value + " open"; }, "typed");
    EXPECT_TRUE(scripted.input_query("Cheque", "ID 1 :", value));
    EXPECT_EQ(seen_during, "start open") << "the script runs while the question is still up";
    EXPECT_EQ(value, "typed");
    EXPECT_EQ(scripted.pending_answers(), 0u);
}

TEST(ScriptedUiTest, DialogScriptFillsAFieldAndAnswersOk) {
    ScriptedUi scripted;
    scripted.expect_dialog([](QDialog& dialog) {
        auto* edit = dialog.findChild<QLineEdit*>("EditName");
        if (!edit) return ModalResult::Cancel;
        edit->setText("JONES");
        return ModalResult::OK;
    });

    EXPECT_EQ(ask_name(scripted), "JONES");

    ASSERT_EQ(scripted.calls().size(), 1u);
    EXPECT_EQ(scripted.calls()[0].kind, CallKind::Dialog);
    EXPECT_EQ(scripted.calls()[0].caption, "Customer Name");
    EXPECT_EQ(scripted.calls()[0].text, "FormName");
    EXPECT_EQ(scripted.calls()[0].result, ModalResult::OK);
}

TEST(ScriptedUiTest, PlainAnswerClosesADialogWithoutRunningIt) {
    ScriptedUi scripted;
    scripted.expect(ModalResult::Cancel);
    EXPECT_EQ(ask_name(scripted), "");
    EXPECT_EQ(scripted.calls()[0].result, ModalResult::Cancel);
}

TEST(ScriptedUiTest, BoxesShownByADialogAreRecordedAfterIt) {
    ScriptedUi scripted;
    scripted.expect_dialog([&scripted](QDialog&) {
        scripted.beep();
        scripted.error("Name", "Name is required");
        return ModalResult::Cancel;
    });
    ask_name(scripted);

    EXPECT_EQ(scripted.transcript(), "dialog \"Customer Name\": \"FormName\" -> Cancel\n"
                                     "beep\n"
                                     "error box \"Name\": \"Name is required\" [OK] -> OK\n");
}

TEST(ScriptedUiTest, InstallationPointRestoresThePreviousServiceAndRefusesWhenEmpty) {
    ScriptedUi outer;
    ScriptedUi inner;
    {
        ScopedUi a(outer);
        {
            ScopedUi b(inner);
            EXPECT_EQ(&ui(), &inner);
        }
        EXPECT_EQ(&ui(), &outer);
    }
    try {
        ui();
        FAIL() << "ui() with nothing installed must throw";
    } catch (const Error& e) {
        EXPECT_THAT(e.what(), HasSubstr("no UI service is installed"));
    }
}

TEST(ScriptedUiTest, FileDialogRecordsTheRequestAndAnswersFromTheQueue) {
    ScriptedUi ui;
    FileDialogRequest request;
    request.title = "Select Image File";
    request.initial_dir = "C:\\ORVANTA\\IMAGES";
    request.filter = "Images|*.bmp;*.jpg|All Files|*.*";
    ui.expect_file("C:\\ORVANTA\\IMAGES\\apple.jpg");
    ui.expect_file(std::nullopt);
    EXPECT_EQ(ui.file_dialog(request), std::optional<std::string>("C:\\ORVANTA\\IMAGES\\apple.jpg"));
    EXPECT_EQ(ui.file_dialog(request), std::nullopt);
    const auto calls = ui.calls_of(CallKind::FileDialog);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].caption, "Select Image File");
    EXPECT_EQ(calls[0].text, "C:\\ORVANTA\\IMAGES");
    EXPECT_EQ(calls[0].file.filter, "Images|*.bmp;*.jpg|All Files|*.*");
    EXPECT_EQ(calls[0].result, ModalResult::OK);
    EXPECT_EQ(calls[1].result, ModalResult::Cancel);

    // Unqueued, or another kind of answer queued: the test fails naming the dialog.
    try {
        ui.file_dialog(request);
        FAIL();
    } catch (const UnexpectedUiCall& e) {
        EXPECT_THAT(e.what(), ::testing::HasSubstr("file dialog \"Select Image File\""));
    }
    ui.expect(ModalResult::OK);
    EXPECT_THROW(ui.file_dialog(request), UnexpectedUiCall);
    ui.clear();
    ui.expect_file("x.txt");
    EXPECT_THROW(ui.confirm("Delete", "Delete it?", buttons::YesNo), UnexpectedUiCall);
}

} // namespace
} // namespace platform::ui
