// The screen configuration main form over layout files in a temp dir: the variant and the
// directory it edits, the page tree, every page's controls against the model, closing and
// saving, rescaling, font fitting, the touch list, the drawer picture, the splitter and the
// preview command.
#include "termsetup/term_form.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QMouseEvent>
#include <QStackedWidget>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "backoffice/config/tree_node.h"
#include "platform/ini/ini_file.h"
#include "platform/ui/controls.h"
#include "platform/ui/scripted_ui.h"
#include "shared/screen/screen_info.h"
#include "shared/settings/setup_context.h"
#include "shared/settings/systag.h"
#include "temp_dir.h"
#include "termsetup/term_pages.h"

#include "term_form_fixture.h"

namespace termsetup {
namespace {

using namespace testing_support;
// ---- Start-up ----

struct VariantCase {
    // Becomes part of the test's name, where googletest accepts no spaces or punctuation; the
    // argument itself could not serve for that.
    const char* name;
    const char* argument;
};
// googletest finds this overload by the argument's type and prints the readable argument in place
// of the raw bytes of the struct.
void PrintTo(const VariantCase& c, std::ostream* os) {
    *os << c.argument;
}

class VariantTest : public TermFormTest, public ::testing::WithParamInterface<VariantCase> {};

TEST_P(VariantTest, AnArgumentHoldingTheWordEditsTheVariantFilesWithTheTouchPageOnly) {
    // An argument without the word comes first, so the form has to look through the list and not
    // just at its first entry.
    TMan_Term_frm& f = open({"/unrelated", GetParam().argument});
    EXPECT_EQ(f.LayoutIniName, "ov_mainH.ini");
    EXPECT_EQ(f.TouchIniName, "ov_mainD.ini");
    EXPECT_EQ(f.Caption(), "POS Screen Configuration for OV_MAIN");
    EXPECT_EQ(f.TitlePanel->Caption(), "POS Screen Configuration for OV_MAIN");
    EXPECT_EQ(tree_captions(), (std::vector<std::string>{"POS Screen", "Touch Screen Panel"}));
    EXPECT_EQ(model().FileName, term + "\\ov_mainH.ini");
    EXPECT_EQ(model().TouchFileName, term + "\\ov_mainD.ini");
}

// The word is found in any case and at any place: as a switch, inside a program path and as a file
// extension.
INSTANTIATE_TEST_SUITE_P(Arguments, VariantTest,
                         ::testing::Values(VariantCase{"Switch", "/OV_MAIN"},
                                           VariantCase{"ProgramPath", "C:\\pos\\ov_main.exe"},
                                           VariantCase{"Extension", "x.ov_main"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TermFormTest, WithoutTheWordItEditsTheRegisterFilesAndShowsTheFourteenPages) {
    TMan_Term_frm& f = open({"/other"});
    EXPECT_EQ(f.LayoutIniName, "tillpoint.ini");
    EXPECT_EQ(f.TouchIniName, "touch.ini");
    EXPECT_EQ(f.Caption(), "POS Screen Configuration");
    // Captions in tree order, the root first and then its fourteen pages.
    EXPECT_EQ(tree_captions(),
              (std::vector<std::string>{"POS Screen", "Receipt Panel", "Entry Panel", "Touch Screen Panel",
                                        "Trans Information", "Transaction Summary", "Total Panel",
                                        "Customer Account", "Customer Image", "Item Image", "Item Info",
                                        "Scale", "Main Logo", "Slide Show", "Drawer Open Warning"}));
    EXPECT_TRUE(f.TreeView1->topLevelItem(0)->isExpanded());
    EXPECT_EQ(f.TreeView1->currentItem(), f.TreeView1->topLevelItem(0));
    EXPECT_EQ(f.Notebook1->currentWidget()->objectName().toStdString(), "Root Page");
    EXPECT_EQ(f.Label4->text().toStdString(), "1024 X 768");
    EXPECT_TRUE(f.LayoutSaved());
    EXPECT_FALSE(f.Save1->isEnabled());
    // Pasting stays disabled until a paste slot has been filled, and a new form starts with none.
    EXPECT_FALSE(f.PastePage->isEnabled());
    EXPECT_FALSE(f.PasteAllPages->isEnabled());
    EXPECT_EQ(f.TreeView1->indentation(), 19);
    EXPECT_EQ(f.TreePanel->width(), 165);
}

TEST_F(TermFormTest, TheLayoutInTheCurrentDirectoryWinsOverTheRecordsFolder) {
    // Different heights in the two files show which one was read: 222 from the current directory,
    // not 333 from the folder in the record.
    write_text_file(office + "/tillpoint.ini", "[PANEL_RECEIPT]\r\nHEIGHT=222\r\n");
    write_text_file(layout_file(), "[PANEL_RECEIPT]\r\nHEIGHT=333\r\n");
    open();
    EXPECT_EQ(root().Directory, office);
    EXPECT_EQ(model().Receipt.Height, 222);
    EXPECT_EQ(form->Page2Edit4->text().toStdString(), "222");
}

TEST_F(TermFormTest, WithoutOneTheRecordsFolderIsUsedAndAMissingFileGivesTheDefaults) {
    write_text_file(layout_file(), "[PANEL_RECEIPT]\r\nHEIGHT=333\r\n");
    open();
    EXPECT_EQ(root().Directory, term);
    EXPECT_EQ(model().Receipt.Height, 333);

    // Destroys the old form before the file is removed and the next form is built, so the second
    // open() reads the folder afresh.
    form.reset();
    std::filesystem::remove(layout_file());
    open();
    // The defaults differ from panel to panel, 0 for the receipt's height and 61 for the entry
    // panel's, so checking a single panel would not be enough.
    EXPECT_EQ(model().Receipt.Height, 0);
    EXPECT_EQ(model().Entry.Height, 61);
    EXPECT_EQ(form->Page3Edit4->text().toStdString(), "61");
}

// ---- Every page's controls against the model ----

struct PageCase {
    const char* name;
    const char* page;
    // A pointer to member, which lets one test body pick the same panel out of several models.
    TPanelLayout DataFileBaseInfo::*panel;
};
void PrintTo(const PageCase& c, std::ostream* os) {
    *os << c.page;
}

class PageRoundTripTest : public TermFormTest, public ::testing::WithParamInterface<PageCase> {};

// Sends a panel from one model through the page's controls into a second model. A value that a
// control fails to show or to give back appears as a difference between the two descriptions.
TEST_P(PageRoundTripTest, WrittenThenReadGivesTheModelBackAndUnforcedWritesDoNothing) {
    open();
    const PageCase& c = GetParam();
    TTermRootData& p = page(c.page);
    // A model whose panel holds values other than the defaults in every field.
    DataFileBaseInfo source(term, "tillpoint.ini", "touch.ini", screen);
    // Holds defaults, so a field the page doesn't transfer keeps its default and differs from the
    // source.
    DataFileBaseInfo target(term, "tillpoint.ini", "touch.ini", screen);
    TPanelLayout& s = source.*c.panel;
    const TPanelLayout before = target.*c.panel;
    // The table entry tells which keys this panel has. Its name is found by comparing addresses:
    // the section whose PanelOf() returns this very panel is the right one.
    const shared::PanelSection& section = *shared::FindPanelSection([&] {
        for (const shared::PanelSection& ps : shared::kPanelSections)
            if (source.PanelOf(ps.name) == &s) return ps.name;
        return "";
    }());
    namespace keys = shared::panel_keys;
    // The four numbers all differ, so two fields swapped on the way would be noticed.
    s.Height = 101;
    s.Left = 202;
    s.Top = 303;
    s.Width = 404;
    s.Color = shared::ColorOfIndex(12);
    // From here on a field is changed only if the panel's section has its key. Without the key
    // there is no control to carry the value, and the target would rightly keep its default.
    if (section.keys & keys::Font) s.Font = {test_family(), 17, true, false, true, shared::ColorOfIndex(9)};
    // Flipped and not set, because the default may be either value and the test needs one that
    // differs.
    if (section.keys & keys::Visible) s.Visible = !s.Visible;
    if (section.keys & keys::Alignment) s.Alignment = 2;
    if (section.keys & keys::TopMargin) s.TopMargin = 7;
    if (section.keys & keys::SideMargins) {
        s.LeftMargin = 8;
        s.RightMargin = 9;
    }
    if (section.keys & keys::RightColumn) s.RightColumnWidth = 150;
    if (section.keys & keys::Precision) s.Precision = 3;
    if (section.keys & keys::ImageName) s.ImageName = "drawer.png";
    if (section.keys & keys::MultiMonitor) {
        s.CreateSecondaryInstance = true;
        s.UseDefaultCoordinates = true;
        s.DefaultLeft = 1024;
        s.DefaultTop = 12;
    }
    // The drawer page has no Visible box; the model keeps its own.
    if (std::string(c.page) == "Page14") s.Visible = before.Visible;
    // The receipt and entry panels have no Visible key either.
    if (!(section.keys & keys::Visible)) s.Visible = before.Visible;

    // Forced in both directions: the controls are first filled from the source and then read into
    // the target. The other order would copy whatever the form showed on opening.
    p.WriteControls(&source, true);
    p.ReadControls(&target, true);
    EXPECT_EQ(describe(target.*c.panel), describe(s));
    // Guards the check above. If the source equalled the defaults, the two descriptions would
    // match even if nothing had been transferred.
    EXPECT_NE(describe(before), describe(s));

    // Unforced: only pages whose paste slot is filled are written, and none above 2 can be.
    const std::string height = form->ControlsOf(c.page).Height->text().toStdString();
    (source.*c.panel).Height = 999;
    // The source now has a height of 999, so an unforced write that did go through would show in
    // the height field.
    p.WriteControls(&source, false);
    if (p.PageNumber > 2) {
        EXPECT_EQ(form->ControlsOf(c.page).Height->text().toStdString(), height);
    }
}

// One case for each of the fourteen pages, pairing the page's name with its panel in the model. A
// new page needs a line here to be covered.
INSTANTIATE_TEST_SUITE_P(
    Pages, PageRoundTripTest,
    ::testing::Values(PageCase{"Receipt", "Page2", &DataFileBaseInfo::Receipt},
                      PageCase{"Entry", "Page3", &DataFileBaseInfo::Entry},
                      PageCase{"TransInfo", "Page4", &DataFileBaseInfo::TransInfo},
                      PageCase{"Summary", "Page5", &DataFileBaseInfo::Summary},
                      PageCase{"Total", "Page6", &DataFileBaseInfo::Total},
                      PageCase{"AccountInfo", "Page7", &DataFileBaseInfo::AccountInfo},
                      PageCase{"CustomerImage", "Page7b", &DataFileBaseInfo::CustomerImage},
                      PageCase{"ProductImage", "Page8", &DataFileBaseInfo::ProductImage},
                      PageCase{"ProductInfo", "Page9", &DataFileBaseInfo::ProductInfo},
                      PageCase{"Scale", "Page10", &DataFileBaseInfo::Scale},
                      PageCase{"TerminalImage", "Page11", &DataFileBaseInfo::TerminalImage},
                      PageCase{"SlideShow", "Page12", &DataFileBaseInfo::SlideShow},
                      PageCase{"MainMenu", "Page13", &DataFileBaseInfo::MainMenu},
                      PageCase{"DrawerOpenWarning", "Page14", &DataFileBaseInfo::DrawerOpenWarning}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TermFormTest, TheRootPageShowsTheHeaderAndReadsItsColourFontAndMultiMonitorValues) {
    write_text_file(layout_file(),
                    "[MAIN_FORM]\r\nTitle=Store One\r\nVersion=7.1\r\nAREA=800,600\r\n"
                    "COLOR=4\r\nMulti-Monitor Lock Panels=True\r\n"
                    "Horizontal Desktop Resolution=1280\r\nVertical Desktop Resolution=1024\r\n");
    open();
    EXPECT_EQ(form->GroupBox1->title().toStdString(), "Store One");
    EXPECT_EQ(form->Label2->text().toStdString(), "7.1");
    EXPECT_EQ(form->Edit1->text().toStdString(), "800 X 600");
    EXPECT_EQ(form->ComboBox2->currentIndex(), 4);
    // The two resolution keys are joined into a single entry of the list, width first.
    EXPECT_EQ(form->MonitorResolution->currentText().toStdString(), "1280x1024");
    EXPECT_TRUE(form->LockPanels->isChecked());
    EXPECT_FALSE(form->EnableMultiMonitor->isChecked()); // the key is missing

    DataFileBaseInfo target(term, "none.ini", "touch.ini", screen);
    // Set to the opposite of what the box shows, so reading the controls has to write false and
    // can't pass by leaving the value alone.
    target.EnableMultiMonitor = true;
    root().ReadControls(&target, true);
    EXPECT_EQ(target.Color, model().Color);
    EXPECT_EQ(target.Resolution, "1280x1024");
    EXPECT_TRUE(target.LockPanels);
    EXPECT_FALSE(target.EnableMultiMonitor);
}

// ---- The multi-monitor switch across a page save ----

// The register stretches its form over two screens only when the key reads "True"; the box
// must show what the register will do, and saving another page must not change it.
struct MultiMonitorSaveCase {
    // One layout file and one user action with the switch value expected on opening and after the
    // save.
    const char* name;
    const char* file;    // the layout file before opening, nullptr for none
    bool tick;           // the user ticks the box before saving
    bool shown;          // the box when the form opens
    const char* written; // the key after the save
};
void PrintTo(const MultiMonitorSaveCase& c, std::ostream* os) {
    *os << c.name;
}

class MultiMonitorSaveTest : public TermFormTest,
                             public ::testing::WithParamInterface<MultiMonitorSaveCase> {};

// Changes something on the receipt page and then checks the switch, which sits on the root page.
// Saving writes every page, so a box that showed the wrong state would change the register's
// behaviour without the user touching it.
TEST_P(MultiMonitorSaveTest, SavingAPageKeepsTheRegistersMultiMonitorSwitch) {
    const MultiMonitorSaveCase& c = GetParam();
    if (c.file) write_text_file(layout_file(), c.file);
    open();
    // Checked before the tick below, so it shows what was read from the file and not what the user
    // did.
    EXPECT_EQ(form->EnableMultiMonitor->isChecked(), c.shown);
    if (c.tick) form->EnableMultiMonitor->setChecked(true);
    // Saving without a change writes nothing, so this edit is needed for the file to be written in
    // the cases where the box isn't ticked.
    form->Page2Edit4->setText("77");
    form->Save1Click();
    ASSERT_TRUE(form->LayoutSaved());

    // Reads the file from disk again, independent of the form and its model.
    const platform::IniFile saved(layout_file());
    EXPECT_EQ(saved.ReadString("MAIN_FORM", "Enable Multi-Monitor Support", "<none>"), c.written);
    EXPECT_EQ(saved.ReadString("PANEL_RECEIPT", "HEIGHT", ""), "77");
    // Keys already in the file outlast the save, and a file created by the save gets no Title.
    EXPECT_EQ(saved.ReadString("MAIN_FORM", "Title", "<none>"), c.file ? "Till" : "<none>");

    form.reset();
    open();
    // Opening again closes the circle: only the written text "True" may tick the box.
    EXPECT_EQ(form->EnableMultiMonitor->isChecked(), std::string(c.written) == "True");
}

// A missing key, an empty one and "False" all leave the box clear and are saved as "False". "True"
// in the file or a tick by the user gives "True".
INSTANTIATE_TEST_SUITE_P(
    Cases, MultiMonitorSaveTest,
    ::testing::Values(
        MultiMonitorSaveCase{"NoFile", nullptr, false, false, "False"},
        MultiMonitorSaveCase{"KeyMissing", "[MAIN_FORM]\r\nTitle=Till\r\n", false, false, "False"},
        MultiMonitorSaveCase{"KeyEmpty", "[MAIN_FORM]\r\nTitle=Till\r\nEnable Multi-Monitor Support=\r\n",
                             false, false, "False"},
        MultiMonitorSaveCase{"KeyTrue", "[MAIN_FORM]\r\nTitle=Till\r\nEnable Multi-Monitor Support=True\r\n",
                             false, true, "True"},
        MultiMonitorSaveCase{"KeyFalse",
                             "[MAIN_FORM]\r\nTitle=Till\r\nEnable Multi-Monitor Support=False\r\n", false,
                             false, "False"},
        MultiMonitorSaveCase{"KeyMissingTickedByTheUser", "[MAIN_FORM]\r\nTitle=Till\r\n", true, false,
                             "True"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Closing, saving and refreshing ----

TEST_F(TermFormTest, ClosingWithoutChangesAsksNothingAndWritesNothing) {
    open();
    // With nothing changed, even the save command does nothing: no file has appeared by the end of
    // the test.
    form->Save1Click();
    EXPECT_TRUE(form->Close());
    EXPECT_TRUE(scripted.calls().empty());
    EXPECT_FALSE(std::filesystem::exists(layout_file()));
}

TEST_F(TermFormTest, AfterAChangeCloseAsksAndCancelLeavesTheFileByteForByte) {
    // The second section is unknown to the form. It is there so the comparison of the whole text
    // would notice any rewriting of the file.
    const std::string text = "[PANEL_RECEIPT]\r\nHEIGHT=50\r\n[OTHER]\r\nKEY=1\r\n";
    write_text_file(layout_file(), text);
    open();
    form->Page2Edit4->setText("77");
    EXPECT_FALSE(form->LayoutSaved());
    EXPECT_TRUE(form->Save1->isEnabled());
    scripted.expect(ui::ModalResult::Cancel);
    // Cancel turns down the save, not the closing: Close() still returns true and the change is
    // dropped.
    EXPECT_TRUE(form->Close());
    ASSERT_EQ(scripted.calls().size(), 1u);
    EXPECT_EQ(scripted.calls()[0].text, "Save Changes?");
    EXPECT_EQ(scripted.calls()[0].buttons, ui::buttons::OKCancel);
    EXPECT_EQ(read_whole_file(layout_file()), text);
}

TEST_F(TermFormTest, AfterAChangeOkSavesAndSaveMarksTheLayoutSaved) {
    write_text_file(layout_file(), "[OTHER]\r\nKEY=1\r\n");
    open();
    form->Page2Edit4->setText("77");
    scripted.expect(ui::ModalResult::OK);
    EXPECT_TRUE(form->Close());
    // A new model built from the file proves that the value reached the disk. The form's own model
    // would also hold 77 without any write.
    DataFileBaseInfo saved(term, "tillpoint.ini", "touch.ini", screen);
    EXPECT_EQ(saved.Receipt.Height, 77);
    // A section the form doesn't know is carried over by the save.
    EXPECT_NE(read_whole_file(layout_file()).find("KEY=1"), std::string::npos);

    // The second half saves through the command in place of the closing question, and the form has
    // to mark itself as saved and disable the command.
    form.reset();
    open();
    form->Page4Edit5->setText("12");
    form->Save1Click();
    EXPECT_TRUE(form->LayoutSaved());
    EXPECT_FALSE(form->Save1->isEnabled());
    EXPECT_EQ(DataFileBaseInfo(term, "tillpoint.ini", "touch.ini", screen).TransInfo.Left, 12);
}

TEST_F(TermFormTest, RefreshShowsTheModelsValuesAgainAndMarksTheLayoutSaved) {
    open();
    const std::string height = form->Page2Edit4->text().toStdString();
    form->Page2Edit4->setText("77");
    // Inverted from its present state, so the box is sure to differ from the model whatever its
    // default is.
    form->Page4CheckBox1->setChecked(!form->Page4CheckBox1->isChecked());
    // Refilling the controls from the model sets off the same change signals as a user's edit, yet
    // the layout has to end up marked as saved.
    form->Refresh1Click();
    EXPECT_EQ(form->Page2Edit4->text().toStdString(), height);
    EXPECT_EQ(form->Page4CheckBox1->isChecked(), model().TransInfo.Visible);
    EXPECT_TRUE(form->LayoutSaved());
}

TEST_F(TermFormTest, AFailedSaveShowsTheErrorKeepsTheChangeAndKeepsTheWindowOpenWhenClosing) {
    // The record names a folder that doesn't exist, so the form opens with defaults and fails only
    // when it tries to write. It has to be set before open() reads the record.
    name_register_folder(dir.file("missing/folder"));
    open();
    form->Page2Edit4->setText("77");
    form->Save1Click();
    ASSERT_EQ(scripted.calls().size(), 1u);
    EXPECT_EQ(scripted.calls()[0].kind, ui::CallKind::Error);
    EXPECT_FALSE(form->LayoutSaved());
    scripted.expect(ui::ModalResult::OK);
    // OK asks for the save, the save fails again, and Close() returns false. This keeps the window
    // open, so the user's changes aren't lost with it.
    EXPECT_FALSE(form->Close());
    EXPECT_FALSE(form->LayoutSaved());
}

TEST_F(TermFormTest, PreviewStoresThePagesInTheModelWithoutWritingAndCloseStillAsks) {
    write_text_file(layout_file(), "[PANEL_RECEIPT]\r\nHEIGHT=50\r\n");
    const std::string text = read_whole_file(layout_file());
    open();
    form->Page2Edit4->setText("77");
    // Preview copies the controls into the model, because what it shows comes from there. The file
    // stays as it was and the layout still counts as unsaved, so closing has to ask.
    form->Preview1->trigger();
    EXPECT_EQ(previews, 1);
    EXPECT_EQ(model().Receipt.Height, 77);
    EXPECT_EQ(read_whole_file(layout_file()), text);
    scripted.expect(ui::ModalResult::Cancel);
    EXPECT_TRUE(form->Close());
    ASSERT_EQ(scripted.calls().size(), 1u);
    EXPECT_EQ(scripted.calls()[0].text, "Save Changes?");
}

TEST_F(TermFormTest, PasteSlotsKnowZeroToTwoAndFillingOneEnablesThePasteEntries) {
    open();
    for (int i : {-1, 0, 1, 2, 3})
        EXPECT_FALSE(form->IsPasteSlotFilled(i)) << i;
    // A slot outside 0 to 2 is ignored, both when it is set and when it is asked for, and the
    // paste entries stay disabled.
    form->SetPasteSlot(3, true);
    EXPECT_FALSE(form->IsPasteSlotFilled(3));
    EXPECT_FALSE(form->PastePage->isEnabled());
    form->PopupCopy->trigger();
    // Copying reads the page without changing it, so it must not mark the layout as unsaved.
    EXPECT_TRUE(form->LayoutSaved());
    form->SetPasteSlot(2, true);
    EXPECT_TRUE(form->IsPasteSlotFilled(2));
    EXPECT_TRUE(form->PastePage->isEnabled());
    EXPECT_TRUE(form->PasteAllPages->isEnabled());
}

// ---- Rescaling and font fitting ----

TEST_F(TermFormTest, RescalingFrom800x600To1024x768MultipliesByTheRatiosRoundedHalfToEven) {
    write_text_file(layout_file(),
                    "[MAIN_FORM]\r\nAREA=800,600\r\n"
                    "[PANEL_TRANS_INFO]\r\nHEIGHT=115\r\nLEFT=386\r\nTOP=345\r\nWIDTH=221\r\n"
                    "TOP_MARGIN=5\r\nLEFT_MARGIN=10\r\nRIGHT_MARGIN=3\r\nRIGHT_COLUMN_WIDTH=140\r\n");
    open();
    // Both ratios are 1.28, from 1024 / 800 and 768 / 600. The new numbers go to the controls,
    // while in the model just the area changes at this point.
    root().ScaleArea(1024, 768);
    const auto text = [](QLineEdit* e) { return e->text().toStdString(); };
    EXPECT_EQ(text(form->Page4Edit4), "147");  // 147.2
    EXPECT_EQ(text(form->Page4Edit5), "494");  // 494.08
    EXPECT_EQ(text(form->Page4Edit6), "442");  // 441.6
    EXPECT_EQ(text(form->Page4Edit7), "283");  // 282.88
    EXPECT_EQ(text(form->Page4Edit11), "6");   // 6.4
    EXPECT_EQ(text(form->Page4Edit12), "13");  // 12.8
    EXPECT_EQ(text(form->Page4Edit13), "4");   // 3.84
    EXPECT_EQ(text(form->Page4Edit14), "179"); // 179.2
    EXPECT_EQ(text(form->Edit1), "1024 X 768");
    EXPECT_EQ(model().AreaWidth, 1024);
    EXPECT_EQ(model().AreaHeight, 768);
    // The model's panels change only when the pages are stored.
    EXPECT_EQ(model().TransInfo.Height, 115);
    EXPECT_FALSE(form->LayoutSaved());

    // Values exactly halfway go to the even neighbour: 2.5 becomes 2 and 3.5 becomes 4. Rounding
    // halves up would give 3 for the first.
    EXPECT_EQ(ScaledValue(5, 0.5), 2);
    EXPECT_EQ(ScaledValue(7, 0.5), 4);
    // The whole text has to be a number. "12a" gives 0 and not 12, the same as an empty field.
    EXPECT_EQ(EditNumber("12a"), 0);
    EXPECT_EQ(EditNumber(""), 0);
    EXPECT_EQ(EditNumber("-4"), -4);
}

TEST_F(TermFormTest, AnAreaOfNothingScalesWithRatiosOfOneAndAnUnchangedHeightKeepsTheFonts) {
    write_text_file(layout_file(),
                    "[MAIN_FORM]\r\nAREA=0,0\r\n[PANEL_RECEIPT]\r\nHEIGHT=115\r\nWIDTH=300\r\n");
    open();
    // The old area is 0 by 0, which gives nothing to divide by. A ratio of 1 is used for both
    // directions, so the sizes stay, and the new area is stored.
    root().ScaleArea(1024, 768);
    EXPECT_EQ(form->Page2Edit4->text().toStdString(), "115");
    EXPECT_EQ(form->Page2Edit7->text().toStdString(), "300");
    EXPECT_EQ(model().AreaWidth, 1024);

    const int size = form->Page2Edit2->FieldFont().point_size;
    // The area is 1024 by 768 by now, so the width ratio is 2 and the height ratio 1. The panel's
    // width doubles from 300 to 600, but the font keeps its size because it follows the height.
    root().ScaleArea(2048, 768);
    EXPECT_EQ(form->Page2Edit7->text().toStdString(), "600");
    EXPECT_EQ(form->Page2Edit2->FieldFont().point_size, size);
}

TEST_F(TermFormTest, FitFontSizeKeepsItsBoundsAndFollowsTheRatio) {
    open();
    const auto font = [](int size) {
        QFont f(QString::fromStdString(test_family()));
        f.setPointSize(size);
        return f;
    };
    // With a second ratio of 1 or 0 the size comes back unchanged, even though the first ratio is
    // 2. A ratio of 0 therefore can't shrink a font to nothing.
    EXPECT_EQ(root().FitFontSize(font(12), 2.0, 1.0), 12);
    EXPECT_EQ(root().FitFontSize(font(12), 2.0, 0.0), 12);
    // Sizes at the limits stay put: 100 is not enlarged, and 1, further down, is not reduced.
    EXPECT_EQ(root().FitFontSize(font(100), 2.0, 2.0), 100);
    EXPECT_EQ(root().FitFontSize(font(12), 50.0, 50.0), 12); // never exceeds the target below 100
    EXPECT_EQ(root().FitFontSize(font(1), 0.5, 0.5), 1);
    const int doubled = root().FitFontSize(font(12), 2.0, 2.0);
    // The size is fitted by measuring text, and text doesn't grow in exact proportion to the point
    // size. The test therefore allows a range around 24, and below around 12.
    EXPECT_GE(doubled, 20);
    EXPECT_LE(doubled, 28);
    const int halved = root().FitFontSize(font(24), 0.5, 0.5);
    EXPECT_GE(halved, 10);
    EXPECT_LE(halved, 14);
}

// ---- The touch list and the drawer picture ----

TEST_F(TermFormTest, TheTouchListKeepsItsNameAcrossARefreshWhenTheModelListsIt) {
    open();
    // Written straight into the model; the list box sees the names only after a refresh.
    model().TouchPanels = {"PANEL_MAINMENU", "SNACKS"};
    form->Refresh1Click();
    form->P13bComboBox1->setCurrentIndex(1);
    form->Refresh1Click();
    EXPECT_EQ(form->P13bComboBox1->currentText().toStdString(), "SNACKS");
    // The refresh replaces the entries. If it appended them, the two refreshes would leave more
    // than two.
    EXPECT_EQ(form->P13bComboBox1->count(), 2);

    form->P13bComboBox1->setEditText("GONE");
    form->Refresh1Click();
    // A name the model doesn't list can't be kept, so the choice falls back to the first entry.
    EXPECT_EQ(form->P13bComboBox1->currentText().toStdString(), "PANEL_MAINMENU");
}

TEST_F(TermFormTest, TheDrawerPageNamesThePictureAndAPictureThatDoesNotLoadLeavesTheBox) {
    open();
    form->ImagesDir = dir.file("images");
    testsupport::make_dirs(form->ImagesDir);
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(QString::fromStdString(form->ImagesDir + "/warn.png")));

    model().DrawerOpenWarning.ImageName = "warn.png";
    form->Refresh1Click();
    EXPECT_EQ(form->Page14GroupBox1->title().toStdString(), "Image: warn.png");
    EXPECT_EQ(form->DrawerImageName, "warn.png");
    ASSERT_FALSE(form->DrawerImage->pixmap().isNull());
    // The cache key identifies a pixmap's content, so an equal key later on means that the very
    // same picture is still shown.
    const qint64 shown = form->DrawerImage->pixmap().cacheKey();

    model().DrawerOpenWarning.ImageName = "missing.png";
    form->Refresh1Click();
    EXPECT_EQ(form->Page14GroupBox1->title().toStdString(), "Image: missing.png");
    // The caption and the stored name move on to the missing file, while the box keeps the last
    // picture that could be loaded.
    EXPECT_EQ(form->DrawerImage->pixmap().cacheKey(), shown);

    // A name of 300 characters is cut to the longest name the layout can hold when the page is
    // stored in the model.
    form->DrawerImageName = std::string(300, 'x');
    page("Page14").SavePage();
    EXPECT_EQ(model().DrawerOpenWarning.ImageName.size(), shared::kPanelImageNameMax);
}

// ---- The splitter ----

TEST_F(TermFormTest, ASplitterClickKeepsTheTreeWidthAndADragOf40WidensItBy40) {
    open();
    form->resize(900, 700);
    form->show();
    // Sizes are settled right away and not on a later pass of the event loop, so the splitter has
    // its real place before the first mouse event.
    form->layout()->activate();
    QWidget* splitter = form->Splitter1;
    // Sends one mouse event to the splitter. The global position is worked out anew for each
    // event, since the splitter itself may move during a drag.
    const auto mouse = [&](QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons buttons, int x) {
        QMouseEvent e(type, QPointF(x, 10), QPointF(splitter->mapToGlobal(QPoint(x, 10))), button, buttons,
                      Qt::NoModifier);
        QApplication::sendEvent(splitter, &e);
    };
    // Press and release at the same place with no move between them, which must not shift the tree
    // by a single pixel.
    mouse(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, 1);
    mouse(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, 1);
    EXPECT_EQ(form->TreePanel->width(), 165);
    mouse(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, 1);
    // The drag passes through 20 on its way to 40. If the steps were added up wrongly, the end
    // width would not be 165 + 40 = 205.
    mouse(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, 20);
    mouse(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, 40);
    mouse(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, 40);
    EXPECT_EQ(form->TreePanel->width(), 205);
    form->hide();
}

// These are plain functions of their argument, so no fixture or form is needed. The path is cut at
// the folder whose name begins with "term", in any case, and anything below it is dropped. The
// separator style of the input is kept, and a path without such a folder just gets "images" added
// at its end.
TEST(TermSetupPaths, ThePictureFolderIsCutAtTheTerminalFolder) {
    EXPECT_EQ(ImagesDirFor("C:\\POS\\TERM1"), "C:\\POS\\images");
    EXPECT_EQ(ImagesDirFor("/srv/store/term1/sub"), "/srv/store/images");
    EXPECT_EQ(ImagesDirFor("/srv/office"), "/srv/office/images");
    EXPECT_TRUE(IsVariantArgument("Ov_Main"));
    // The underscore is part of the word that is searched for, while upper and lower case make no
    // difference.
    EXPECT_FALSE(IsVariantArgument("ovmain"));
}

} // namespace
} // namespace termsetup
