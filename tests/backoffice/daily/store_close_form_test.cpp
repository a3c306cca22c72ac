// The store close schedule: defaults from the store records, the two sections of TEODSYS.INI,
// the dependent controls, All and None, the questions, the browse dialogs and Run (waking a
// running end-of-day program or starting it, and the warnings of a failed start).
#include "backoffice/daily/store_close_form.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QPointer>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "backoffice/config/save_failure.h"
#include "platform/fs/paths.h"
#include "platform/ini/ini_file.h"
#include "platform/native/peer_channel.h"
#include "platform/native/process_launcher.h"
#include "platform/time/clock.h"
#include "platform/time/datetime.h"
#include "platform/ui/controls.h"
#include "platform/ui/edit_mask.h"
#include "platform/ui/scripted_ui.h"
#include "shared/settings/appltag.h"
#include "shared/settings/setup_context.h"
#include "shared/settings/storetag.h"
#include "shared/setup/xml_language.h"
#include "temp_dir.h"

namespace {

using platform::native::LaunchFailure;
using platform::ui::CallKind;
using platform::ui::ModalResult;

// Records the launches and the current directory at each.
class DirectoryNotingLauncher : public platform::native::ProcessLauncher {
public:
    // Notes the current directory before passing the call on, so entry n of directories belongs to
    // the nth detached start. run_and_wait adds no entry, so only detached starts can be matched
    // with a directory.
    void start_detached(const std::string& program, const std::vector<std::string>& arguments) override {
        directories.push_back(QDir::currentPath().toStdString());
        recorder.start_detached(program, arguments);
    }
    int run_and_wait(const std::string& program, const std::vector<std::string>& arguments,
                     int timeout_ms) override {
        return recorder.run_and_wait(program, arguments, timeout_ms);
    }
    // Public so that tests can script a failure on it before Run and read the recorded calls
    // afterwards.
    platform::native::RecordingLauncher recorder;
    std::vector<std::string> directories;
};

// Gives each test its own office, data, program and terminal folders, a store record, a fixed
// clock and scripted answers. Tests add further records or INI keys first and call open() last,
// because the form takes its starting values from them while it opens.
class StoreCloseFormTest : public testsupport::DataDirTest {
protected:
    void SetUp() override {
        previous_dir_ = QDir::currentPath().toStdString();
        office = dir.file("office");
        data = dir.file("data");
        programs = dir.file("prog");
        terminal = dir.file("term1");
        for (const auto& d : {office, data, programs, terminal})
            testsupport::make_dirs(d);
        // The office folder is the start directory; the Run test expects the end-of-day program to
        // be launched from here.
        ctx.current_directory = office;
        ctx.DataDir = data;
        ctx.winprog = programs;
        ctx.SysProgramName = "Orvanta POS";
        shared::TStoreTag store(data, "StoreTag.Dat");
        // The store number ends the default poll file names: 12 appears as 010012.DAT in the
        // expectations below.
        store.writestore_num(12);
        // Entry 0 of the terminal folders is where the log file dialog is expected to start.
        store.writeTerminalDirs(0, terminal);
        // Post writes the record to StoreTag.Dat. Without it the form would not find the store
        // number or the terminal folder, so a failure ends the setup here.
        ASSERT_TRUE(store.Post());
        // Date and time are added as days and a fraction of a day, so 9:30 adds about 0.396. The
        // heading of the form shows the date part as Dec 19/2026.
        clock.set(platform::encode_date(2026, 12, 19) + platform::encode_time(9, 30, 0));
    }
    // A form that was closed and flushed has already set the QPointer to null, so only a form that
    // is still alive is deleted. Deleting it directly also drops a deferred delete that is still
    // pending for it.
    void TearDown() override {
        if (form) delete form.data();
        // The current directory belongs to the whole process. It is put back so that the next test
        // does not start in a temporary folder of this one.
        QDir::setCurrent(QString::fromStdString(previous_dir_));
    }
    // Creates and shows the form. The pointer is overwritten without a delete, so an earlier form
    // must be gone before a second call. The returned reference dangles once the form is freed;
    // after flush_deletes() only the form pointer may be asked.
    bo::TForm_Sched1& open() {
        form = new bo::TForm_Sched1(ctx, ui, clock, launcher, nullptr, true);
        form->Show();
        return *form;
    }
    // Deferred deletion of a closed form.
    void flush_deletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    std::string ini_path() const { return data + "/TEODSYS.INI"; }
    // Opens the file anew at each call, so the value comes from what was written and not from the
    // form. The marker <absent> tells a missing key from one that is there but empty.
    std::string key(const std::string& section, int number) const {
        return platform::IniFile(ini_path()).ReadString(section, std::to_string(number), "<absent>");
    }
    // Keeps the order of the calls and gathers them over the whole test, so comparing the full
    // vector also checks how many messages were shown.
    std::vector<std::string> texts_of(CallKind kind) const {
        std::vector<std::string> out;
        for (const auto& call : ui.calls_of(kind))
            out.push_back(call.text);
        return out;
    }
    // Has to run before open(), since the form has already read the section when open() returns.
    void write_section(const std::string& section,
                       const std::vector<std::pair<std::string, std::string>>& keys) {
        platform::IniFile ini(ini_path());
        for (const auto& [k, v] : keys)
            ini.WriteString(section, k, v);
    }

    std::string office, data, programs, terminal, previous_dir_;
    shared::SetupContext ctx;
    platform::ui::ScriptedUi ui;
    platform::FixedClock clock;
    DirectoryNotingLauncher launcher;
    // Turns null by itself when Qt destroys the form. The tests use this to see that closing
    // really freed it.
    QPointer<bo::TForm_Sched1> form;
};

TEST_F(StoreCloseFormTest, OpensWithTheDefaultsOfTheStoreAndItsTitle) {
    auto& f = open();
    EXPECT_EQ(f.Caption(), "Store Close");
    EXPECT_EQ(f.Panel1Label1->text().toStdString(), "Dec 19/2026   ");
    EXPECT_EQ(f.Panel1Label2->text().toStdString(), "   Orvanta POS");
    EXPECT_EQ(f.Panel1Label3->text().toStdString(), "Store Close   ");
    EXPECT_TRUE(f.CheckBox3->isChecked());
    EXPECT_TRUE(f.CheckBox1->isChecked());
    EXPECT_TRUE(f.CheckBox13->isChecked());
    // The duplicate box starts checked only when the input and output poll extensions differ.
    EXPECT_FALSE(f.CheckBox2->isChecked()) << "both extensions are DAT";
    EXPECT_EQ(f.Edit1->Text(), "DAILY.PFD");
    EXPECT_EQ(f.Edit2->Text(), "010012.DAT");
    EXPECT_EQ(f.Edit3->Text(), "010012.DAT");
    EXPECT_EQ(f.Edit3b->Text(), "010012.DAT");
    // This name ends in a bare dot, unlike the three above it.
    EXPECT_EQ(f.Edit3c->Text(), "010012.");
    EXPECT_EQ(f.Edit4->Text(), "DEF1.PIF");
    EXPECT_EQ(f.Edit6->Text(), "DEF2.PIF");
    EXPECT_EQ(f.Edit14->Text(), "DEF3.PIF");
    EXPECT_EQ(f.MaskEdit5->Text(), "06:00");
    EXPECT_EQ(f.MaskEdit1->Text(), "22:00");
    EXPECT_EQ(f.Edit7->Text(), "EndODay.log");
    for (QCheckBox* box : {f.CheckBox4, f.CheckBox5, f.CheckBox11, f.CheckBox16, f.EditBox16,
                           f.closeTerminals, f.checkbox18, f.CheckBox19})
        EXPECT_FALSE(box->isChecked()) << box->objectName().toStdString();
    // Dependent controls and colours.
    EXPECT_TRUE(f.Edit1->isEnabled());
    EXPECT_TRUE(f.Label1->isEnabled());
    EXPECT_FALSE(f.Edit2->isEnabled());
    EXPECT_FALSE(f.CheckBox12->isEnabled());
    EXPECT_FALSE(f.MaskEdit1->isEnabled());
    EXPECT_FALSE(f.EditBox16->isEnabled());
    // The caption colour follows the state of the box: black while checked, gray while unchecked.
    // CheckBox11 is seen in both states below.
    EXPECT_EQ(f.CheckBox1->palette().color(QPalette::WindowText), QColor(Qt::black));
    EXPECT_EQ(f.CheckBox11->palette().color(QPalette::WindowText), QColor(Qt::gray));
    // Checking CheckBox11 must enable CheckBox12 and MaskEdit1 at once, both of which were
    // disabled above.
    f.CheckBox11->setChecked(true);
    EXPECT_TRUE(f.CheckBox12->isEnabled());
    EXPECT_TRUE(f.MaskEdit1->isEnabled());
    EXPECT_EQ(f.CheckBox11->palette().color(QPalette::WindowText), QColor(Qt::black));
    EXPECT_FALSE(f.Saved()) << "a change while shown";
}

TEST_F(StoreCloseFormTest, DifferentPollExtensionsCheckTheDuplicateAndNameTheTargets) {
    shared::TStoreTag store(data, "StoreTag.Dat");
    store.writeOutputPollFileExtension("pol");
    // Both records are posted before open(), because the form derives the duplicate box and the
    // target names while opening.
    ASSERT_TRUE(store.Post());
    shared::TInventTag appl(data, "ApplTag.Dat");
    appl.writeinput_poll_extension("INP");
    ASSERT_TRUE(appl.Post());
    auto& f = open();
    EXPECT_TRUE(f.CheckBox2->isChecked());
    // The output extension goes to Edit2 and the input extension to Edit3, each in the case in
    // which it was stored.
    EXPECT_EQ(f.Edit2->Text(), "010012.pol");
    EXPECT_EQ(f.Edit3->Text(), "010012.INP");
    EXPECT_TRUE(f.Saved()) << "the defaults are not a change";
}

TEST_F(StoreCloseFormTest, SavingWithEverythingUncheckedWritesCountAndSeventeenZeroKeys) {
    auto& f = open();
    f.SpeedButton2Click();
    // None leaves this box alone, so it is cleared by hand to get every flag to zero.
    f.checkbox18->setChecked(false);
    ASSERT_TRUE(f.WriteSection(bo::kEndOfDayDefaultSection));
    EXPECT_TRUE(f.Saved());
    const platform::IniFile ini(ini_path());
    // The count is not the number of keys written: it holds 20 although the numbers 13, 14 and 20
    // have no key.
    EXPECT_EQ(ini.ReadString("EndOfDayDefault", "count", ""), "20");
    const auto keys = ini.ReadSection("EndOfDayDefault");
    // Seventeen numbered keys, which is 20 less the three that are skipped, plus the count key
    // make 18.
    EXPECT_EQ(keys.size(), 18u);
    for (int number = 1; number <= 20; ++number) {
        SCOPED_TRACE(number);
        const std::string value = key("EndOfDayDefault", number);
        if (number == 13 || number == 14 || number == 20)
            EXPECT_EQ(value, "<absent>");
        else
            EXPECT_EQ(value.substr(0, 1), "0") << value;
    }
    // An unchecked job still writes its fields after the flag, so its file names are not lost when
    // it is switched off.
    EXPECT_EQ(key("EndOfDayDefault", 3), "0,010012.DAT,010012.DAT,010012.DAT,010012.");
    EXPECT_EQ(key("EndOfDayDefault", 16), "0,0");
}

TEST_F(StoreCloseFormTest, WaitWithContinuousLoopReadsBackAsWritten) {
    auto& f = open();
    f.CheckBox11->setChecked(true);
    f.CheckBox12->setChecked(true);
    f.MaskEdit1->SetText("22:00");
    // Differs from the default 06:00, so finding 05:45 after reopening shows that it came from the
    // file.
    f.MaskEdit5->SetText("05:45");
    f.CheckBox8->setChecked(true);
    ASSERT_TRUE(f.WriteSection(bo::kEndOfDayDefaultSection));
    // The fields are CheckBox11, CheckBox12 and the time of MaskEdit1, in that order. Key 6 below
    // holds CheckBox8 and the time of MaskEdit5.
    EXPECT_EQ(key("EndOfDayDefault", 11), "1,1,22:00");
    EXPECT_EQ(key("EndOfDayDefault", 6), "1,05:45");
    // The first form has to go before open() replaces the pointer, or nothing would free it. The
    // second form then has only the file to read from.
    delete form.data();

    auto& again = open();
    EXPECT_TRUE(again.CheckBox11->isChecked());
    EXPECT_TRUE(again.CheckBox12->isChecked());
    // The dependent controls must follow the loaded values as well, not just clicks made by the
    // user.
    EXPECT_TRUE(again.CheckBox12->isEnabled());
    EXPECT_EQ(again.MaskEdit1->Text(), "22:00");
    EXPECT_EQ(again.MaskEdit5->Text(), "05:45");
    EXPECT_TRUE(again.Saved());
}

TEST_F(StoreCloseFormTest, ReadingSplitsAt0xBAOrCommasAndKeepsDefaultsOfAbsentKeys) {
    // Key 3 is split at the 0xBA separator, written here as the UTF-8 pair C2 BA, so the comma in
    // B,1.DAT is kept. Its literal is cut after each separator because a hex escape takes every
    // hex digit that follows: \xBA directly before A.DAT would be read as one longer escape. Keys
    // 8 and 16 have no such separator and are split at commas.
    write_section("EndOfDayDefault", {{"count", "20"},
                                      {"1", "0"},
                                      {"3", "1\xC2\xBA"
                                            "A.DAT\xC2\xBA"
                                            "B,1.DAT\xC2\xBA"
                                            "C.DAT\xC2\xBA"
                                            "D.DAT"},
                                      {"4", "1"},
                                      {"9", "1"},
                                      {"8", "x,MY.LOG"},
                                      {"16", "1,1"},
                                      {"5", ""}});
    auto& f = open();
    EXPECT_TRUE(f.CheckBox2->isChecked());
    EXPECT_EQ(f.Edit2->Text(), "A.DAT");
    EXPECT_EQ(f.Edit3->Text(), "B,1.DAT") << "a comma inside a 0xBA field stays";
    EXPECT_EQ(f.Edit3b->Text(), "C.DAT");
    EXPECT_EQ(f.Edit3c->Text(), "D.DAT");
    EXPECT_TRUE(f.CheckBox4->isChecked());
    EXPECT_FALSE(f.CheckBox5->isChecked()) << "both history updates set: only the first";
    EXPECT_FALSE(f.CheckBox10->isChecked()) << "a flag that does not read";
    // The name is taken from key 8 even though the flag before it, x, does not count as checked.
    EXPECT_EQ(f.Edit7->Text(), "MY.LOG");
    EXPECT_TRUE(f.EditBox16->isChecked());
    // Enabled because the first flag of key 16 was read as 1; in a form with plain defaults this
    // box is disabled.
    EXPECT_TRUE(f.EditBox16->isEnabled());
    EXPECT_FALSE(f.CheckBox3->isChecked());
    EXPECT_TRUE(f.CheckBox1->isChecked()) << "absent key 2 keeps its default";
    // CheckBox13 stands for the pair CheckBox3 and CheckBox1. Key 1 is 0 and key 2 is absent, so
    // only CheckBox1 is on and the pair is not complete.
    EXPECT_FALSE(f.CheckBox13->isChecked()) << "only one of keys 1 and 2";
    EXPECT_EQ(f.Edit4->Text(), "DEF1.PIF") << "an empty key keeps its default";
    EXPECT_TRUE(f.Saved());
}

TEST_F(StoreCloseFormTest, OnlyTheFirstCountKeysAreRead) {
    // With a count of 5, key 4 is read and key 6 is passed over. If key 6 were read, CheckBox8
    // would be checked and the time would be 01:00 instead of the default 06:00.
    write_section("EndOfDayDefault", {{"count", "5"}, {"4", "1"}, {"6", "1,01:00"}});
    auto& f = open();
    EXPECT_TRUE(f.CheckBox4->isChecked());
    EXPECT_FALSE(f.CheckBox8->isChecked());
    EXPECT_EQ(f.MaskEdit5->Text(), "06:00");
}

TEST_F(StoreCloseFormTest, AllAndNoneLeaveTheirExceptionsAndTheHistoryBoxesExcludeEachOther) {
    auto& f = open();
    // Checked beforehand to show that All does not clear it. None, further down, does.
    f.CheckBox19->setChecked(true);
    f.SpeedButton1Click();
    for (QCheckBox* box :
         {f.CheckBox11, f.CheckBox3, f.CheckBox1, f.CheckBox2, f.CheckBox4, f.CheckBox7, f.CheckBox8,
          f.CheckBox9, f.CheckBox10, f.CheckBox6, f.CheckBox14, f.CheckBox16, f.CheckBox17, f.closeTerminals})
        EXPECT_TRUE(box->isChecked()) << box->objectName().toStdString();
    // All checks CheckBox4, and that excludes CheckBox5.
    EXPECT_FALSE(f.CheckBox5->isChecked());
    EXPECT_FALSE(f.checkbox18->isChecked()) << "All leaves PC Charge Batch Settle";
    EXPECT_TRUE(f.CheckBox19->isChecked()) << "All leaves Customer Balance Reset";

    f.checkbox18->setChecked(true);
    f.SpeedButton2Click();
    for (QCheckBox* box : {f.CheckBox11, f.CheckBox3, f.CheckBox1, f.CheckBox2, f.CheckBox4, f.CheckBox5,
                           f.CheckBox7, f.CheckBox8, f.CheckBox9, f.CheckBox10, f.CheckBox6, f.CheckBox14,
                           f.CheckBox16, f.CheckBox17, f.closeTerminals, f.CheckBox19})
        EXPECT_FALSE(box->isChecked()) << box->objectName().toStdString();
    EXPECT_TRUE(f.checkbox18->isChecked()) << "None leaves PC Charge Batch Settle";

    // Of the two history boxes the one checked last wins: checking either clears the other, in
    // both directions.
    f.CheckBox5->setChecked(true);
    f.CheckBox4->setChecked(true);
    EXPECT_FALSE(f.CheckBox5->isChecked());
    f.CheckBox5->setChecked(true);
    EXPECT_FALSE(f.CheckBox4->isChecked());
    // With CheckBox5 on, All does not check CheckBox4.
    f.SpeedButton1Click();
    EXPECT_FALSE(f.CheckBox4->isChecked());
    EXPECT_TRUE(f.CheckBox5->isChecked());

    // click() acts like the user and emits clicked as well as toggled, while setChecked emits only
    // toggled. All has just checked both CheckBox3 and CheckBox1, so CheckBox13 is on and this
    // first click clears the pair.
    f.CheckBox13->click();
    EXPECT_FALSE(f.CheckBox13->isChecked());
    EXPECT_FALSE(f.CheckBox3->isChecked());
    EXPECT_FALSE(f.CheckBox1->isChecked());
    f.CheckBox13->click();
    EXPECT_TRUE(f.CheckBox3->isChecked());
    EXPECT_TRUE(f.CheckBox1->isChecked());
}

TEST_F(StoreCloseFormTest, ClosingAsksOnlyAfterAChangeAndYesWritesTheDefaults) {
    open().Button2Click();
    // Closing only schedules the deletion, so the pointer stays set until the deferred deletes are
    // delivered.
    flush_deletes();
    EXPECT_TRUE(form.isNull()) << "freed on close";
    EXPECT_TRUE(ui.calls_of(CallKind::Confirmation).empty());
    EXPECT_FALSE(std::filesystem::exists(ini_path()));

    open().CheckBox17->setChecked(true);
    // The answer is queued before the click, because the question is asked inside Button2Click.
    ui.expect(ModalResult::No);
    form->Button2Click();
    flush_deletes();
    // Exactly one question so far, which also shows again that the first, unchanged form asked
    // nothing.
    EXPECT_EQ(texts_of(CallKind::Confirmation), std::vector<std::string>{"Save as Default"});
    EXPECT_FALSE(std::filesystem::exists(ini_path()));

    open().CheckBox17->setChecked(true);
    ui.expect(ModalResult::Yes);
    form->Button2Click();
    flush_deletes();
    // Yes on closing writes only the default section. The batch section belongs to Run and stays
    // absent.
    EXPECT_EQ(key("EndOfDayDefault", 17), "1");
    EXPECT_EQ(key("EndOfDayBatch", 17), "<absent>");
}

TEST_F(StoreCloseFormTest, AnIniFileThatCannotBeWrittenShowsTheFailedSaveError) {
    // A folder with the name of the INI file makes every attempt to write that file fail, whatever
    // rights the test runs with.
    testsupport::make_dirs(ini_path());
    auto& f = open();
    f.CheckBox6->setChecked(true);
    EXPECT_FALSE(f.WriteSection(bo::kEndOfDayDefaultSection));
    // A failed write leaves the change pending, which is why closing still asks below.
    EXPECT_FALSE(f.Saved());
    // Compared before the next close, since the failed write there may add a further message.
    EXPECT_EQ(texts_of(CallKind::Error), std::vector<std::string>{bo::SaveFailedText(f.IniPath())});
    // Closing with Yes and a failed write keeps the form open; No then closes it.
    ui.expect(ModalResult::Yes);
    f.Button2Click();
    flush_deletes();
    // Must be an ASSERT: the form is used again two lines below, and a null pointer would end the
    // whole test program.
    ASSERT_FALSE(form.isNull());
    ui.expect(ModalResult::No);
    form->Button2Click();
    flush_deletes();
    EXPECT_TRUE(form.isNull());
}

TEST_F(StoreCloseFormTest, BrowsingStoresTheBareNameInTheStartingFolder) {
    auto& f = open();
    f.CheckBox10->setChecked(true);
    // A file picked in the folder where the dialog started is stored by its bare name. One picked
    // elsewhere, as in the next step, keeps its full path.
    ui.expect_file(data + "/NIGHT.PFD");
    f.Edit1DblClick();
    EXPECT_EQ(f.Edit1->Text(), "NIGHT.PFD");
    ui.expect_file(dir.file("elsewhere/NIGHT.PFD"));
    f.Edit1DblClick();
    EXPECT_EQ(f.Edit1->Text(), dir.file("elsewhere/NIGHT.PFD"));
    ui.expect_file(terminal + "/END.LOG");
    // The handler receives the edit box to fill, so one handler can serve several boxes. Here it
    // fills the log name and starts in the terminal folder.
    f.Edit2DblClick(*f.Edit7);
    EXPECT_EQ(f.Edit7->Text(), "END.LOG");
    ui.expect_file(programs + "/NIGHT.PIF");
    f.Edit4DblClick(*f.Edit6);
    EXPECT_EQ(f.Edit6->Text(), "NIGHT.PIF");
    ui.expect_file(std::nullopt);
    f.Edit4DblClick(*f.Edit6);
    EXPECT_EQ(f.Edit6->Text(), "NIGHT.PIF") << "a cancelled dialog changes nothing";

    // Entries 0 and 1 come from Edit1, entry 2 from Edit7, and entries 3 and 4 from Edit6; the
    // cancelled dialog is counted too.
    const auto dialogs = ui.calls_of(CallKind::FileDialog);
    ASSERT_EQ(dialogs.size(), 5u);
    EXPECT_EQ(dialogs[0].file.initial_dir, data);
    EXPECT_EQ(dialogs[0].file.filter, "All Files|*.*|Pif Files|*.pif|Poll file Defs|*.pfd");
    // The filter index counts from 1, so 3 selects the poll file definitions, 2 the pif files and
    // 1 all files.
    EXPECT_EQ(dialogs[0].file.filter_index, 3);
    EXPECT_EQ(dialogs[2].file.initial_dir, terminal);
    EXPECT_EQ(dialogs[2].file.filter_index, 1);
    EXPECT_EQ(dialogs[3].file.initial_dir, programs);
    EXPECT_EQ(dialogs[3].file.filter_index, 2);
}

TEST_F(StoreCloseFormTest, RunWakesARunningSchedulerUnderItsTranslatedNameAndStartsNothing) {
    // The scheduler's name comes through the language file; this run's own name keeps
    // parallel runs apart.
    const std::string scheduler = "Quenda POS Store Close Scheduler " + std::to_string(::getpid());
    // The element name is the text in its node-name form and the element content is its
    // translation. The file has to be in place before the form looks the name up.
    testsupport::write_text_file(
        data + "/Language/Store Close.ENG",
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Configuration><Language><" +
            shared::TXMLLanguageBase::TextToNodeName("Quenda POS Store Close Scheduler") + ">" + scheduler +
            "</" + shared::TXMLLanguageBase::TextToNodeName("Quenda POS Store Close Scheduler") +
            "></Language></Configuration>\n");
    // Declared before the listener, whose callback holds a reference to it, so that it is
    // destroyed after the listener.
    std::vector<platform::native::PeerMessage> received;
    platform::native::PeerListener listener(
        scheduler, [&](const platform::native::PeerMessage& m) { received.push_back(m); });
    // The listener must be up before Run is pressed. Otherwise the form would find no running
    // scheduler and would start the program instead.
    ASSERT_TRUE(listener.Listening());
    auto& f = open();
    // The message carries the address of the form as its lparam. It is taken here while the form
    // is certain to exist.
    const auto id = static_cast<long long>(reinterpret_cast<quintptr>(&f));
    f.Button1Click();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The message is delivered through the event loop, so events are processed in short turns
    // until it arrives. After ten seconds the loop gives up and the size check below fails.
    while (received.empty() && std::chrono::steady_clock::now() < deadline)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].message, 1035);
    EXPECT_EQ(received[0].wparam, 0);
    EXPECT_EQ(received[0].lparam, id);
    EXPECT_TRUE(launcher.recorder.calls().empty());
    // The batch section is written on this path too, although no program is started. No question
    // is queued because the form was not changed.
    EXPECT_EQ(key("EndOfDayBatch", 1), "1");
    flush_deletes();
    EXPECT_TRUE(form.isNull()) << "the form closes after Run";
}

TEST_F(StoreCloseFormTest, RunStartsTheEndOfDayProgramFromTheStartDirectory) {
    auto& f = open();
    // This change makes Run ask whether to keep the settings as defaults. With No, they reach the
    // batch section only.
    f.CheckBox16->setChecked(true);
    ui.expect(ModalResult::No); // "Save Settings as defaults"
    f.Button1Click();
    ASSERT_EQ(launcher.recorder.calls().size(), 1u);
    // The launcher is given the bare program name. The full path with its extension appears only
    // in the command line text checked by the failure tests.
    EXPECT_EQ(launcher.recorder.calls()[0].program, "nightwork2");
    EXPECT_EQ(launcher.recorder.calls()[0].arguments, std::vector<std::string>{"/B"});
    // The expected folder goes through resolve because the system may report the current directory
    // in another spelling than the one the folder was created with.
    EXPECT_EQ(launcher.directories, std::vector<std::string>{platform::fs::resolve(office)});
    EXPECT_EQ(texts_of(CallKind::Confirmation), std::vector<std::string>{"Save Settings as defaults"});
    EXPECT_EQ(key("EndOfDayBatch", 16), "1,0");
    EXPECT_EQ(key("EndOfDayDefault", 16), "<absent>");
    EXPECT_TRUE(texts_of(CallKind::Warning).empty());
}

// One failure kind with the reason text it must produce; name becomes the suffix of the test name.
struct StoreCloseFailureCase {
    const char* name;
    LaunchFailure kind;
    const char* reason;
};

// GoogleTest finds this overload through the type of its argument and prints the name in its
// messages instead of the raw bytes of the struct.
void PrintTo(const StoreCloseFailureCase& c, std::ostream* os) {
    *os << c.name;
}

class StoreCloseFailureTest : public StoreCloseFormTest,
                              public ::testing::WithParamInterface<StoreCloseFailureCase> {};

TEST_P(StoreCloseFailureTest, AFailedStartWarnsWithTheReasonAndTheCommandLine) {
    // Scripted before Run, as the failure has to be waiting when the form starts the program.
    launcher.recorder.script_failure(GetParam().kind);
    auto& f = open();
    // Copied before Run, because the form closes during Run.
    const std::string command = f.CommandLine();
    f.Button1Click();
    // A carriage return parts the title line from the reason, and a single space parts the reason
    // from the command line.
    EXPECT_EQ(texts_of(CallKind::Warning), std::vector<std::string>{std::string("Application POS Close\r") +
                                                                    GetParam().reason + " " + command});
    // The programs folder is a native path: the message names the program with its own "/".
    EXPECT_EQ(command, programs + "/nightwork2.Exe /B");
    EXPECT_EQ(key("EndOfDayBatch", 1), "1") << "the batch section is written all the same";
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, StoreCloseFailureTest,
    ::testing::Values(
        StoreCloseFailureCase{"not_found", LaunchFailure::NotFound, "End of Day File Not Found:"},
        StoreCloseFailureCase{"folder_missing", LaunchFailure::FolderMissing, "End of Day Path Not Found:"},
        StoreCloseFailureCase{"not_executable", LaunchFailure::NotExecutable, "End of Day Bad Format:"},
        StoreCloseFailureCase{"other", LaunchFailure::Other, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StoreCloseFormTest, TheRealLauncherReportsAMissingEndOfDayProgram) {
    // The resolver looks in the programs folder, which SetUp created and left empty, so the
    // program cannot be found there.
    platform::native::QtProcessLauncher real(platform::native::ProgramResolver(programs), clock, ui);
    // Built by hand because open() passes the recording launcher. The message must match the
    // scripted not_found case word for word.
    form = new bo::TForm_Sched1(ctx, ui, clock, real, nullptr, true);
    form->Show();
    form->Button1Click();
    EXPECT_EQ(texts_of(CallKind::Warning),
              std::vector<std::string>{"Application POS Close\rEnd of Day File Not Found: " + programs +
                                       "/nightwork2.Exe /B"});
}

} // namespace
