// The menus from the menu records: parsing, the entry tree with its keys and "More..."
// overflow, the built bars by mode, and the Main Menu window with binding and security,
// reached through the program's own hooks.
#include "backoffice/shell/menu_util.h"

#include <QFontMetrics>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <QTreeWidget>

#include <memory>

#include "backoffice/language/session.h"
#include "backoffice/shell/login_form.h"
#include "backoffice/shell/main_form.h"
#include "backoffice/shell/main_menu_form.h"
#include "backoffice/shell/storedesk_entry.h"
#include "platform/native/process_launcher.h"
#include "shared/settings/lruntag.h"
#include "shared/settings/setup_context.h"
#include "shared/settings/sys_text.h"
#include "shell_fixture.h"

namespace shell_test {
namespace {

// Captions of a bar's or menu's items, in order.
std::vector<std::string> captions(const QList<QAction*>& actions) {
    // The text is taken as it stands, accelerator sign included, so an expected caption reads
    // "E&xit" and not "Exit".
    std::vector<std::string> out;
    for (const QAction* a : actions)
        out.push_back(a->text().toStdString());
    return out;
}

// Searches depth first: an item is compared before its own submenu, and that submenu before the
// next item, so with equal captions the first in menu order wins. Gives null when no caption
// matches.
QAction* find_item(const QList<QAction*>& actions, const std::string& caption) {
    for (QAction* a : actions) {
        if (a->text().toStdString() == caption) return a;
        if (a->menu())
            if (QAction* inner = find_item(a->menu()->actions(), caption)) return inner;
    }
    return nullptr;
}

// Tests on this fixture call load before they touch menus, which is null until then. The window
// tests derived from it further down do not call load and leave it null.
class MenuTest : public Installation {
protected:
    // The records as "key=value" lines of MMENU.
    void load(const std::string& mmenu_lines) {
        write_system_ini("", mmenu_lines);
        menus = std::make_unique<bo::TMenuUtil>(nullptr);
        menus->LoadMenus(data(), "Rarevova.ini");
    }
    // Children gives positions in the entry list, not keys, so each one is looked up through
    // Entry. The order is that of the tree, with a "More..." entry last.
    std::vector<std::string> children_keys(const std::string& key) {
        std::vector<std::string> keys;
        for (int c : menus->Children(menus->Find(key)))
            keys.push_back(menus->Entry(c).Key);
        return keys;
    }
    std::unique_ptr<bo::TMenuUtil> menus;
};

// After its first field a record holds fields led by a one-character tag: 1 caption, 2 security
// level, 3 kind, 4 child count, 5 path, 9 second text, H help context. The rest of the field is
// the value, so 23 is level 3 and 330 is kind 30.
TEST(MenuRecord, FieldsAreReadUntilTheFirstEmptyOne) {
    struct Case {
        const char* record;
        const char* caption;
        int level, kind, children;
        const char* path;
    };
    // "SubMenu" without its tag sets nothing, and kind names are case-sensitive: 3exe leaves kind
    // 0, 3Exe gives 3. A bare tag such as "4" leaves 0, but a wholly empty field ends the reading,
    // so the kind after ",," is lost. Values that are not numbers (2high, 4two) count as 0, while
    // the blank in "4 7" is skipped. With \xc2\xba as separator a comma is plain text, hence "A,
    // B"; those literals are split because a hex escape would swallow a digit that follows it.
    const Case cases[] = {
        {"x,1Files,SubMenu", "Files", 0, 0, 0, ""},
        {"x,1Files,3SubMenu,4", "Files", 0, 2, 0, ""},
        {"x,1Files,,3SubMenu", "Files", 0, 0, 0, ""},
        {"x,1Run,3exe,5a.exe", "Run", 0, 0, 0, "a.exe"},
        {"x,1Run,23,3Exe,5a.exe,H12", "Run", 3, 3, 0, "a.exe"},
        {"x,1Odd,2high,330,4two", "Odd", 0, 30, 0, ""},
        {"x\xc2\xba"
         "1A, B\xc2\xba"
         "3Dll\xc2\xba"
         "5lib",
         "A, B", 0, 4, 0, "lib"},
        {"x,1M,3MainMenu,4 7", "M", 0, 1, 7, ""},
        {"x,1S,3SpeedButtons", "S", 0, 10, 0, ""},
        {"x,1B,3Blank", "B", 0, 5, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        const bo::TMenuInfo info = bo::TMenuInfo::Parse(c.record);
        EXPECT_EQ(info.Caption, c.caption);
        EXPECT_EQ(info.SecurityLevel, c.level);
        EXPECT_EQ(info.Kind, c.kind);
        EXPECT_EQ(info.ChildCount, c.children);
        EXPECT_EQ(info.Path, c.path);
    }
    // The A and B fields in between do not disturb the tag 9 that comes after them.
    EXPECT_EQ(bo::TMenuInfo::Parse("x,1R,H12,A5,B6,9two").HelpContext, 12);
    EXPECT_EQ(bo::TMenuInfo::Parse("x,1R,H12,A5,B6,9two").SecondText, "two");
}

// The children of root record 2 start at 2 * 16 = 32. Tag 4 with 20 states how many there are, so
// records 32 to 51 are taken, each a command of kind 22.
TEST_F(MenuTest, TwentyRecordsUnderTheRootShowFifteenAndAMoreSubmenuWithFive) {
    std::string lines = "2=M,1Main,3MainMenu,420\r\n";
    for (int i = 0; i < 20; ++i)
        lines += std::to_string(32 + i) + "=M,1Item " + std::to_string(i) + ",322\r\n";
    load(lines);
    QMenuBar bar;
    menus->BuildMenu(bar, 0);
    const QList<QAction*> top = bar.actions();
    ASSERT_EQ(top.size(), 16);
    EXPECT_EQ(top[14]->text().toStdString(), "Item 14");
    const std::string more = top[15]->text().toStdString();
    EXPECT_EQ(more.rfind("More...", 0), 0u);
    EXPECT_EQ(more.substr(more.size() - 9), "-- NEW --");
    // The padding before "-- NEW --" (9 characters) is measured in the outline's font and grows
    // until the text is wider than 199 pixels. The two checks pin that limit down: without its
    // last character the text is at most 199 wide. The number of characters depends on the font,
    // so none is written here.
    const QFontMetrics metrics(menus->Outline1->font());
    const std::string padded = more.substr(0, more.size() - 9);
    EXPECT_GT(metrics.horizontalAdvance(QString::fromStdString(padded)), 199);
    EXPECT_LE(metrics.horizontalAdvance(QString::fromStdString(padded.substr(0, padded.size() - 1))), 199);
    ASSERT_NE(top[15]->menu(), nullptr);
    EXPECT_EQ(captions(top[15]->menu()->actions()),
              (std::vector<std::string>{"Item 15", "Item 16", "Item 17", "Item 18", "Item 19"}));
    // A command's key is its upper-cased caption with "?" behind it, while "More..." keeps its
    // case and gets no mark. Position 0 belongs to the start placeholder, so a real hit is above
    // 0.
    EXPECT_EQ(menus->Find("M|More...|ITEM 19?") > 0, true);
    // The list: placeholders at both ends, the tree in order between.
    EXPECT_EQ(menus->Entry(0).Key, "*Blank Start*");
    EXPECT_EQ(menus->Entry(menus->Count() - 1).Key, "*Blank End*");
    EXPECT_EQ(menus->Entry(1).Key, "M");
    // An item's Tag is its position in the entry list: 0 is the placeholder, 1 the root, 2 the
    // first item.
    EXPECT_EQ(top[0]->property("Tag").toInt(), 2);
}

// Below the roots the children of record n start at 32 * n, so those of 32 begin at 1024. Sixty of
// them run to 1083, past 1056, where the children of a record 33 would start; the root states one
// child, so no record 33 competes for those numbers.
TEST_F(MenuTest, ASubmenuOverflowsAfterTwentyOneAndItsMoreAfterThirtyTwo) {
    std::string lines = "2=M,1Main,3MainMenu,41\r\n32=M,1Big,3SubMenu,460\r\n";
    for (int i = 0; i < 60; ++i)
        lines += std::to_string(32 * 32 + i) + "=M,1E" + std::to_string(i) + ",322\r\n";
    load(lines);
    EXPECT_EQ(children_keys("M|BIG").size(), 22u);
    EXPECT_EQ(children_keys("M|BIG").back(), "M|BIG|More...");
    // 21 + 32 in the first "More...", its own "More..." takes the remaining 7.
    const std::vector<std::string> first_more = children_keys("M|BIG|More...");
    ASSERT_EQ(first_more.size(), 33u);
    EXPECT_EQ(first_more.back(), "M|BIG|More...|More...");
    EXPECT_EQ(children_keys("M|BIG|More...|More...").size(), 7u);
}

// Exe and Dll entries are keyed by their path with "*", even when they have a caption, as "Lib"
// does. Other commands are keyed by caption with "?", submenus by the bare caption. Record 1025
// has neither caption nor path and is dropped, so "Tools" keeps one of its two children. The S
// root is record 1, so its child is 1 * 16 = 16.
TEST_F(MenuTest, TreeKeysAndWhatIsDropped) {
    load("2=M,1Main,3MainMenu,45,5guide\r\n"
         "32=M,1Tools,3SubMenu,42\r\n"
         "1024=M,3Exe,5prog\\run.exe\r\n"
         "1025=M,330\r\n"
         "33=M,1Lib,3Dll,5x.so\r\n"
         "34=M,1Odd,330\r\n"
         "35=M,1Gap,,3SubMenu\r\n"
         "36=M,1Sub,3SubMenu,4\r\n"
         "1=S,1Speed,3SpeedButtons,41\r\n"
         "16=M,1Button,322\r\n");
    EXPECT_EQ(children_keys("M"),
              (std::vector<std::string>{"M|TOOLS", "M|X.SO*", "M|ODD?", "M|GAP?", "M|SUB"}));
    EXPECT_EQ(children_keys("M|TOOLS"), (std::vector<std::string>{"M|TOOLS|PROG\\RUN.EXE*"}));
    // The empty field before its kind stops the reading, so "Gap" stays at kind 0 and is keyed as
    // a command, not as a submenu.
    EXPECT_EQ(menus->Entry(menus->Find("M|GAP?")).Kind, 0);
    EXPECT_EQ(menus->Entry(menus->Find("M|SUB")).ChildCount, 0);
    EXPECT_EQ(children_keys("S"), (std::vector<std::string>{"S|BUTTON?"}));
    EXPECT_EQ(menus->Outline1->topLevelItemCount(), 2);
    // This line reads "Main Menu" although the caption in record 2 is "Main".
    EXPECT_EQ(menus->Outline1->topLevelItem(0)->text(0).toStdString(), "Main Menu");

    // The help file of the root: ".HLP" added, in the data directory.
    testsupport::write_text_file(data() + "/guide.HLP", "help");
    QMenuBar bar;
    menus->BuildMenu(bar, 0);
    EXPECT_EQ(menus->HelpFile(), shared::SysAddBackSlash(data()) + "guide.HLP");
}

TEST_F(MenuTest, WithoutRecordsTheMainTreeHasOnlySystem) {
    load("");
    EXPECT_EQ(children_keys("M"), (std::vector<std::string>{"M|SYSTEM"}));
    // Loading an ini without records still leaves a root with one entry, so the result is not
    // empty. IsEmpty holds for an object on which LoadMenus was not called.
    EXPECT_FALSE(menus->IsEmpty());
    bo::TMenuUtil empty(nullptr);
    EXPECT_TRUE(empty.IsEmpty());
}

TEST_F(MenuTest, ModeOneTakesTheMainWindowsPartWholeAndMinusOneTheRest) {
    load("2=M,1Main,3MainMenu,45\r\n"
         "32=M,1System,3SubMenu,42\r\n"
         "1024=M,1About,319\r\n"
         "1025=M,1Exit,321\r\n"
         "33=M,1Reports,3SubMenu,41\r\n"
         "1056=M,1Windows,3SubMenu,41\r\n"
         "34=M,1Windows,3SubMenu,41\r\n"
         "1088=M,1Tile,317\r\n"
         "35=M,1Cascade,316\r\n"
         "36=M,1Store,322\r\n");
    // The second argument of BuildMenu selects top-level entries: 1 takes "System", "Windows" and
    // the window command "Cascade", -1 takes what is left and 0 takes them all. Here that splits
    // five entries into three and two, with none in both parts, and each bar keeps the order of
    // the records.
    QMenuBar main_part, rest, all;
    menus->BuildMenu(main_part, 1);
    menus->BuildMenu(rest, -1);
    menus->BuildMenu(all, 0);
    EXPECT_EQ(captions(main_part.actions()), (std::vector<std::string>{"System", "Windows", "Cascade"}));
    EXPECT_EQ(captions(main_part.actions()[0]->menu()->actions()),
              (std::vector<std::string>{"About", "Exit"}));
    EXPECT_EQ(captions(rest.actions()), (std::vector<std::string>{"Reports", "Store"}));
    // A "Windows" under another menu goes with its menu.
    EXPECT_TRUE(rest.actions()[0]->menu()->actions().isEmpty());
    EXPECT_EQ(captions(all.actions()),
              (std::vector<std::string>{"System", "Reports", "Windows", "Cascade", "Store"}));
}

// The program's hooks: the login, the menu loader and the Main Menu window.
class MainMenuWindowTest : public MenuTest {
protected:
    // The children of 33 start at 33 * 32 = 1056. In "1Leave A,22,321" the 22 is level 2 and 321
    // is kind 21, the exit code. "Not Built" has code 99, which the program does not support.
    // "Summary" states no level, which counts as 0.
    static inline const std::string kRecords = "2=M,1Main,3MainMenu,42\r\n"
                                               "32=M,1System,3SubMenu,41\r\n"
                                               "1024=M,1Quit,24,321\r\n"
                                               "33=M,1Tools,3SubMenu,45\r\n"
                                               "1056=M,1Leave A,22,321\r\n"
                                               "1057=M,1Leave B,24,321\r\n"
                                               "1058=M,1Leave C,26,321\r\n"
                                               "1059=M,1Not Built,399\r\n"
                                               "1060=M,1Summary,3Exe,5storetally\r\n";
    void SetUp() override {
        MenuTest::SetUp();
        previous_directory = std::filesystem::current_path();
        setup.current_directory = run();
        setup.program_file = prog() + "/storedesk";
    }
    // Brings the program up to its Main Menu window. The order matters: menu records and user row
    // on disk, login answer queued, FormCreate, then create_main_menu. The level is stored in the
    // user's row and reaches the session through the login, so tests see the effect of the stored
    // right and not of a value set by hand.
    void start(int level, const std::string& records = kRecords) {
        // BACKGROUND=1 gives the window the colour 0x000080 (no red, no green, blue 128) that the
        // level-two test expects.
        write_system_ini("BACKGROUND=1\r\n", records);

        platform::data::Table t;
        t.SetDatabaseName(data());
        t.SetTableName("USER");
        t.Open();
        t.Append();
        t.FieldByName("USER").SetAsInteger(4);
        t.FieldByName("NAME").SetAsString("Lee");
        t.FieldByName("PASSWORD")
            .SetAsString(shared::make_modern_password("pass44", shared::PasswordHashLimits::minimum()));
        t.FieldByName("SECURITY04").SetAsInteger(level);
        t.FieldByName("ENABLED").SetAsBoolean(true);
        t.FieldByName("DT_CREATE").SetAsDate(clock.now());
        t.FieldByName("TM_CREATE").SetAsString("080000");
        t.Post();
        t.Close();
        build("USERLOG");

        // Queued before FormCreate, which shows the login. The script fills in the real form and
        // returns that form's own result, so a rejected password makes the start fail.
        ui.expect_dialog([](QDialog& d) {
            auto& login = static_cast<bo::TForm_Login&>(d);
            login.Edit1->setText(QStringLiteral("4"));
            login.Edit2->setText(QStringLiteral("pass44"));
            login.Button1Click();
            return login.GetModalResult();
        });
        hooks = bo::StoreDeskHooks();
        form = std::make_unique<bo::TForm1>(setup, clock, ui, session, hooks);
        // The same limits the stored hash was made with, set before FormCreate checks the
        // password.
        form->Passwords.limits = shared::PasswordHashLimits::minimum();
        ASSERT_TRUE(form->FormCreate()) << ui.transcript();
        hooks.create_main_menu(*form);
        // A widget of another class gives null from the cast and fails the check below. The MDI
        // area owns the window, so this pointer must not be used after form.reset().
        window = qobject_cast<bo::TMDIChildCountForm*>(form->MdiArea().subWindowList().front()->widget());
        ASSERT_NE(window, nullptr);
    }
    // Starting a program moves into the program's start directory, which goes with the
    // test's folder: the next test starts where this one did.
    void TearDown() override {
        // The form goes while the setup, session and hooks it was built with still exist.
        form.reset();
        std::filesystem::current_path(previous_directory);
    }

    std::filesystem::path previous_directory;
    shared::SetupContext setup;
    bo::Session session;
    bo::ShellHooks hooks;
    std::unique_ptr<bo::TForm1> form;
    bo::TMDIChildCountForm* window = nullptr;
};

TEST_F(MainMenuWindowTest, ALevelTwoUserSeesHigherLevelsAndUnsupportedCodesDisabled) {
    start(2);
    EXPECT_EQ(session.UserNumber, 4);
    EXPECT_EQ(session.SecurityLevel, 2);
    QMenuBar& main_bar = *form->MainMenu1;
    QMenuBar& window_bar = *window->MainMenu1;
    EXPECT_EQ(captions(main_bar.actions()), (std::vector<std::string>{"System"}));
    EXPECT_EQ(captions(window_bar.actions()), (std::vector<std::string>{"Tools"}));
    struct Expect {
        QMenuBar* bar;
        const char* caption;
        bool enabled;
    };
    // An entry is enabled when its level is not above the user's 2: "Leave A" at 2 is, "Leave B"
    // at 4 and "Leave C" at 6 are not. "Not Built" has level 0 and is disabled for its code alone.
    // Refused entries stay visible.
    for (const Expect& e : {Expect{&main_bar, "Quit", false}, Expect{&window_bar, "Leave A", true},
                            Expect{&window_bar, "Leave B", false}, Expect{&window_bar, "Leave C", false},
                            Expect{&window_bar, "Not Built", false}, Expect{&window_bar, "Summary", true}}) {
        SCOPED_TRACE(e.caption);
        QAction* item = find_item(e.bar->actions(), e.caption);
        ASSERT_NE(item, nullptr);
        EXPECT_TRUE(item->isVisible());
        EXPECT_EQ(item->isEnabled(), e.enabled);
    }
    // An exit entry has an item: no extra "E&xit".
    EXPECT_EQ(window->ExitItem(), nullptr);
    // The window's colour, and it is not closed by the user.
    EXPECT_EQ(window->Color(), QColor(0x000080));
    EXPECT_FALSE(window->Close());
    EXPECT_TRUE(window->isVisible());

    // An exit item closes the main window: the Main Menu window goes first (Tag -1).
    find_item(window_bar.actions(), "Leave A")->trigger();
    // The exit is not carried out at once: the item starts Timer1, and the test calls the timer's
    // handler by hand instead of waiting. A disabled action ignores trigger(), so this also relies
    // on "Leave A" being enabled.
    EXPECT_TRUE(form->Timer1().isActive());
    // Leaving leads back to the login, so its answer is queued before the ticks. Cancelling it
    // lets the program end.
    ui.expect_dialog([](QDialog& d) {
        static_cast<bo::TForm_Login&>(d).Button3Click();
        return platform::ui::ModalResult::Cancel;
    });
    form->Timer1Timer();
    EXPECT_EQ(form->OpenChildCount(), 0);
    form->Timer1Timer();
    EXPECT_TRUE(form->ProgramEnded());
}

TEST_F(MainMenuWindowTest, AProgramEntryOfTheWindowStartsItsProgramWithTheLaunchRecord) {
    start(2);
    // Records each start instead of running the program, so no storetally is needed on disk. It
    // has to be set before the item is triggered.
    platform::native::RecordingLauncher launcher;
    form->SetLauncher(&launcher);
    QAction* item = find_item(window->MainMenu1->actions(), "Summary");
    ASSERT_NE(item, nullptr);
    item->trigger();
    ASSERT_EQ(launcher.calls().size(), 1u);
    EXPECT_EQ(launcher.calls()[0].program, "storetally");
    EXPECT_TRUE(launcher.calls()[0].arguments.empty());
    // The program gets no arguments; the user is handed over in this record in the run directory.
    // It is opened after the trigger, to read what the start wrote.
    shared::TLRUNTag record(run(), shared::kLRUNFileName);
    EXPECT_EQ(shared::launch_user(record).number, 4);
    EXPECT_EQ(shared::launch_user(record).name, "Lee");
}

TEST_F(MainMenuWindowTest, TheManagerLevelEnablesEveryStoredLevelButNotUnsupportedCodes) {
    start(9);
    // Level 9 is above the 4 of "Quit" and the 6 of "Leave C". "Not Built" stays disabled although
    // its level is 0, because the code is judged apart from the level.
    EXPECT_TRUE(find_item(form->MainMenu1->actions(), "Quit")->isEnabled());
    EXPECT_TRUE(find_item(window->MainMenu1->actions(), "Leave C")->isEnabled());
    EXPECT_FALSE(find_item(window->MainMenu1->actions(), "Not Built")->isEnabled());
}

TEST_F(MainMenuWindowTest, WithoutAnExitEntryTheWindowAddsExitUnderItsFirstMenu) {
    start(2, "2=M,1Main,3MainMenu,41\r\n32=M,1Tools,3SubMenu,41\r\n1024=M,1Store,322\r\n");
    // The main window's part is empty: its bar gets "System".
    EXPECT_EQ(captions(form->MainMenu1->actions()), (std::vector<std::string>{"System"}));
    // Items made from records carry their list position as Tag; -1 cannot be a position, so this
    // item stands for no record.
    EXPECT_EQ(form->MainMenu1->actions()[0]->property("Tag").toInt(), -1);
    QAction* exit = window->ExitItem();
    ASSERT_NE(exit, nullptr);
    // The added item comes last, after the entries from the records, and starts the same timer as
    // an exit entry.
    EXPECT_EQ(captions(window->MainMenu1->actions()[0]->menu()->actions()),
              (std::vector<std::string>{"Store", "E&xit"}));
    exit->trigger();
    EXPECT_TRUE(form->Timer1().isActive());
}

TEST(MainMenuColours, BackgroundValues) {
    const QColor face(0x123456);
    QColor c;
    // For -1 there is no colour to use: the function returns false, and c is not looked at.
    EXPECT_FALSE(bo::BackgroundColour(-1, face, c));
    ASSERT_TRUE(bo::BackgroundColour(0, face, c));
    EXPECT_EQ(c, QColor(0, 0, 0));
    ASSERT_TRUE(bo::BackgroundColour(13, face, c));
    EXPECT_EQ(c, QColor(0xFF00FF));
    ASSERT_TRUE(bo::BackgroundColour(15, face, c));
    EXPECT_EQ(c, QColor(0xFFFFFF));
    // 15 still gives a fixed colour; 16 gives the face colour that the caller passed in.
    ASSERT_TRUE(bo::BackgroundColour(16, face, c));
    EXPECT_EQ(c, face);
}

} // namespace
} // namespace shell_test
