// The poll file definition editor: the first definition of the data directory, reading the
// entries, writing them in order, the saved and loading flags, and the "Save Changes"
// question on Load and on closing (also after a failed save).
#include "backoffice/daily/poll_file_form.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QPointer>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backoffice/config/save_failure.h"
#include "platform/time/clock.h"
#include "platform/time/datetime.h"
#include "platform/ui/controls.h"
#include "platform/ui/scripted_ui.h"
#include "shared/settings/setup_context.h"
#include "temp_dir.h"

namespace {

using platform::ui::CallKind;
using platform::ui::ModalResult;

// The form deletes itself after closing, so the fixture holds it in a QPointer. That turns null on
// deletion and lets the tests tell a closed form from one that stayed open.
class PollFileFormTest : public testsupport::DataDirTest {
protected:
    void SetUp() override {
        data = dir.file("data");
        testsupport::make_dirs(data);
        ctx.DataDir = data;
        clock.set(platform::encode_date(2026, 12, 19));
    }
    // Only a form still open at the end is deleted here; after a completed close the pointer is
    // already null. This runs before the members the form was given, ctx, ui and clock, are
    // destroyed.
    void TearDown() override {
        if (form) delete form.data();
    }
    // The form picks its first definition while opening, so a test has to write its files before
    // this call. The returned reference is good only until the form is deleted.
    bo::TForm_PollfileDef& open() {
        form = new bo::TForm_PollfileDef(ctx, ui, clock, nullptr, true);
        form->Show();
        return *form;
    }
    // Texts come in the order of the form's boxes, not in the order of the file's entries.
    std::vector<std::string> checked() const {
        std::vector<std::string> out;
        for (QCheckBox* box : form->CheckBoxes)
            if (box->isChecked()) out.push_back(box->text().toStdString());
        return out;
    }
    // Collects the questions since the start of the test, so the counts add up over several steps.
    std::vector<std::string> questions() const {
        std::vector<std::string> out;
        for (const auto& call : ui.calls_of(CallKind::Confirmation))
            out.push_back(call.text);
        return out;
    }

    std::string data;
    shared::SetupContext ctx;
    platform::ui::ScriptedUi ui;
    platform::FixedClock clock;
    QPointer<bo::TForm_PollfileDef> form;
};

TEST_F(PollFileFormTest, LoadsTheFirstDefinitionByNameAndReadsOnlyTEntries) {
    testsupport::write_text_file(data + "/weekly.pfd", "T/001\r\n");
    // Only two lines take effect: T/198 sets the first combo box to READ/RESET and T/080 checks
    // PLU SALES. The others have another letter, no number, a code without a box, or no code at
    // all.
    testsupport::write_text_file(data + "/DAILY.PFD", "T/198\r\nT/080\r\nX/001\r\nT/abc\r\nT/555\r\nT\r\n");
    auto& f = open();
    // The data directory is a native path: the name joins it with its own "/".
    EXPECT_EQ(f.FilePath(), data + "/DAILY.PFD");
    EXPECT_EQ(f.Caption(), "Poll File Definition - " + data + "/DAILY.PFD");
    EXPECT_EQ(f.LabelHdrDate->text().toStdString(), "Sat 12/19/26");
    EXPECT_EQ(f.ComboBox1->currentText().toStdString(), "READ/RESET");
    EXPECT_EQ(f.ComboBox2->currentText().toStdString(), "NORMAL");
    EXPECT_EQ(checked(), std::vector<std::string>{"PLU SALES (80)"});
    EXPECT_TRUE(f.Saved()) << "loading is not a change";
}

TEST_F(PollFileFormTest, ShortAndPaddedCodesAreTheSameEntryAndLoadingClearsTheRest) {
    // Also covers bare line feeds and a last line without an ending. T/1 means the same as T/001,
    // and T/199 sets the second combo box, which must return to NORMAL when the next file lacks
    // it.
    testsupport::write_text_file(data + "/A.PFD", "T/1\nT/199\nT/130");
    testsupport::write_text_file(data + "/B.PFD", "T/001\r\n");
    auto& f = open();
    EXPECT_EQ(checked(), (std::vector<std::string>{"DAILY TOTALS (01)", "TRANSFER INFORMATION"}));
    EXPECT_EQ(f.ComboBox2->currentText().toStdString(), "42SF3/4");
    f.LoadFile("B.PFD");
    EXPECT_EQ(checked(), std::vector<std::string>{"DAILY TOTALS (01)"});
    EXPECT_EQ(f.ComboBox2->currentText().toStdString(), "NORMAL");
    EXPECT_TRUE(f.Saved());
}

TEST_F(PollFileFormTest, SavingWritesTheEntriesInOrderAndNothingWhenAllAreOff) {
    auto& f = open();
    EXPECT_EQ(f.FilePath(), data + "/Daily.PFD") << "no definition yet";
    ASSERT_TRUE(f.SaveFile());
    EXPECT_EQ(testsupport::read_whole_file(data + "/Daily.PFD"), "");
    // Checked out of order on purpose: the file must follow the order of the boxes, 001, 080, 120,
    // 130, after the two combo box entries 198 and 199.
    for (int i : {11, 0, 6, 8})
        f.CheckBoxes[i]->setChecked(true);
    f.ComboBox1->SetItemIndex(1);
    f.ComboBox2->SetItemIndex(1);
    EXPECT_FALSE(f.Saved());
    ASSERT_TRUE(f.SaveFile());
    EXPECT_TRUE(f.Saved());
    EXPECT_EQ(testsupport::read_whole_file(data + "/Daily.PFD"),
              "T/198\r\nT/199\r\nT/001\r\nT/080\r\nT/120\r\nT/130\r\n");
}

TEST_F(PollFileFormTest, LoadingAnotherFileAfterAChangeOffersToSaveThePreviousOne) {
    testsupport::write_text_file(data + "/DAILY.PFD", "T/002\r\n");
    testsupport::write_text_file(data + "/OTHER.PFD", "T/003\r\n");
    auto& f = open();
    f.CheckBoxes[3]->setChecked(true);
    // Answers are queued before the click, the one for the question and then the chosen file.
    ui.expect(ModalResult::Yes);
    ui.expect_file(data + "/OTHER.PFD");
    f.BitBtn2Click();
    EXPECT_EQ(questions(), std::vector<std::string>{"Save Changes"});
    // The change goes to the file that was open, next to its existing entry, before the form
    // switches to the other one.
    EXPECT_EQ(testsupport::read_whole_file(data + "/DAILY.PFD"), "T/002\r\nT/004\r\n");
    EXPECT_EQ(f.FilePath(), data + "/OTHER.PFD");
    EXPECT_EQ(checked(), std::vector<std::string>{"CLERK TOTALS (03)"});
    const auto dialogs = ui.calls_of(CallKind::FileDialog);
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].file.initial_dir, data);
    EXPECT_EQ(dialogs[0].file.filter, "*.PFD|*.PFD|All Files|*.*");

    // Without a change Load asks nothing; No keeps the file as it was.
    ui.expect_file(std::nullopt);
    // An empty file answer means the file dialog was cancelled. The form keeps OTHER.PFD, which
    // the next step then changes.
    f.BitBtn2Click();
    EXPECT_EQ(questions().size(), 1u);
    f.CheckBoxes[0]->setChecked(true);
    ui.expect(ModalResult::No);
    ui.expect_file(std::nullopt);
    f.BitBtn2Click();
    EXPECT_EQ(testsupport::read_whole_file(data + "/OTHER.PFD"), "T/003\r\n");
}

TEST_F(PollFileFormTest, ClosingAsksOnlyAfterAChange) {
    open().BitBtn1Click();
    // Deletion is deferred to the event loop, which doesn't run here, so the pending delete has to
    // be delivered by hand before the pointer can be checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(form.isNull());
    EXPECT_TRUE(questions().empty());

    open().ComboBox1->SetItemIndex(1);
    ui.expect(ModalResult::Yes);
    form->BitBtn1Click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(form.isNull());
    EXPECT_EQ(testsupport::read_whole_file(data + "/Daily.PFD"), "T/198\r\n");
}

TEST_F(PollFileFormTest, ADefinitionReplacedByAFolderShowsTheErrorAndClosingAsksAgain) {
    testsupport::write_text_file(data + "/DAILY.PFD", "T/010\r\n");
    auto& f = open();
    std::filesystem::remove(data + "/DAILY.PFD");
    // A directory under the definition's name makes writing the file fail, which gives a save
    // error without touching permissions.
    testsupport::make_dirs(data + "/DAILY.PFD");
    f.CheckBoxes[5]->setChecked(true);
    EXPECT_FALSE(f.SaveFile());
    EXPECT_FALSE(f.Saved());
    std::vector<std::string> errors;
    for (const auto& call : ui.calls_of(CallKind::Error))
        errors.push_back(call.text);
    EXPECT_EQ(errors, std::vector<std::string>{bo::SaveFailedText(data + "/DAILY.PFD")});

    // Yes tries to save again and fails again, so the form must stay open with its changes. No
    // then gives them up and lets it close.
    ui.expect(ModalResult::Yes);
    f.BitBtn1Click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(form.isNull()) << "the changes are not dropped";
    ui.expect(ModalResult::No);
    form->BitBtn1Click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(form.isNull());
    EXPECT_EQ(questions(), (std::vector<std::string>{"Save Changes", "Save Changes"}));
}

} // namespace
