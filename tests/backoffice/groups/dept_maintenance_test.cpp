// The department and sub-department windows over tables built by the table tool: the
// optional columns, new records, the change records of both modes, the repaired TYPE, the
// field texts, the department pictures and thumbnails, the language texts, the department
// look-up, and a department read back through the register's table layer.
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "backoffice/groups/dept_maintenance_form.h"
#include "backoffice/groups/picture_files.h"
#include "backoffice/groups/subdept_maintenance_form.h"
#include "build_paths.h"
#include "platform/binary/record_image.h"
#include "platform/data/table.h"
#include "platform/fs/files.h"
#include "platform/time/clock.h"
#include "platform/time/datetime.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/form_driver.h"
#include "platform/ui/keys.h"
#include "platform/ui/scripted_ui.h"
#include "register/data/data_context.h"
#include "register/data/settings_files.h"
#include "register/tables/table_classes.h"
#include "shared/layouts/tablesmith.h"
#include "shared/settings/setup_context.h"
#include "shared/settings/storetag.h"
#include "shared/settings/systag_layout.h"
#include "temp_dir.h"

namespace {

namespace pd = platform::data;
namespace pu = platform::ui;
namespace pf = bo::picture_files;
using pu::ModalResult;

// A plain char, so a line built with it has to begin with a std::string; adding it to a bare
// literal would be pointer arithmetic.
constexpr char kSep = '\xBA';

// DEPT.DEF without the optional columns DISCABLE, IMAGE, MIN_AGE, ACCUM_SR, COGSPERC,
// targetgm and scale.
std::string reduced_dept_layout(const std::string& full) {
    // Compared exactly, case included, with the text before the first blank of each layout line,
    // so the names must be spelled here as the layout spells them.
    const std::vector<std::string> dropped{"DISCABLE", "IMAGE",    "MIN_AGE", "ACCUM_SR",
                                           "COGSPERC", "TARGETGM", "SCALE"};
    std::string out;
    int removed = 0;
    std::size_t start = 0;
    while (start < full.size()) {
        std::size_t end = full.find("\r\n", start);
        // A last line without CR LF runs to the end of the text; start then lands beyond the size
        // and ends the loop.
        if (end == std::string::npos) end = full.size();
        const std::string line = full.substr(start, end - start);
        start = end + 2;
        // A line without a blank is compared whole, because substr with npos takes everything.
        const std::string first = line.substr(0, line.find(' '));
        bool drop = false;
        for (const std::string& name : dropped)
            if (first == name) drop = true;
        if (drop) {
            ++removed;
            continue;
        }
        out += line + "\r\n";
    }
    // The field count of the first section.
    const std::size_t count = out.find("\r\n#") + 3;
    // count stands just behind the first '#' that opens a line, so the digits up to the line end
    // are replaced and the '#' stays. With seven columns dropped, a heading of #45 would become
    // #38. Without this the heading would promise more fields than follow.
    const std::size_t count_end = out.find("\r\n", count);
    const int fields = std::stoi(out.substr(count, count_end - count)) - removed;
    out.replace(count, count_end - count, std::to_string(fields));
    return out;
}

// Holds either a department window or a sub-department window, not both: open() and open_sub()
// drop the other one. key(), field() and state() act on whichever is there, so a test has to open
// one before calling them.
class DeptWindowTest : public testsupport::DataDirTest {
protected:
    void SetUp() override {
        testsupport::make_dirs(data);
        setup.DataDir = data;
        setup.winprog = data;
        setup.Lang_Ext = "ENG";
        // DEPT is left out on purpose of this list: a test builds it itself and so can choose the
        // full or the reduced layout.
        for (const char* table : {"TERMHIST", "SUBDEPT"})
            build(table);
        bo::TFrmDeptman::SetCalledFromMenu(true);
        bo::TFrmSUBDman::SetCalledFromMenu(true);
    }

    // The ASSERT at the end returns from this helper alone. The calling test is marked as failed
    // but runs on.
    void build(const char* table, bool reduced = false) {
        const std::string def = std::string(table) + ".DEF";
        const std::string text = testsupport::read_whole_file(build_paths::schema_dir() + "/" + def);
        testsupport::write_text_file(data + "/" + def, reduced ? reduced_dept_layout(text) : text);
        shared::TablesmithOptions options;
        options.marker_directory = data;
        options.clock = &clock;
        const shared::BuildReport report = shared::build_table(table, data, options);
        ASSERT_EQ(report.status, shared::BuildStatus::Built) << report.message;
    }

    // Writes straight to the table, past the window, so none of the window's defaults, repairs or
    // change records apply. A column that fill does not set stays null, which the empty TYPE test
    // depends on.
    template <class Fill> void add_dept(Fill&& fill) {
        pd::Table t;
        t.SetDatabaseName(data);
        t.SetTableName("DEPT");
        t.Open();
        t.Append();
        fill(t);
        t.Post();
    }

    bo::TFrmDeptman& open() {
        sub.reset();
        // Without this reset the old window would live until the new one had been constructed, and
        // two windows would have the tables open at once.
        window.reset();
        window = std::make_unique<bo::TFrmDeptman>(bo::MaintenanceEnv{&setup, &clock, &ui});
        // The unique_ptr is the owner, so Qt must not delete the window when it closes.
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->Show();
        return *window;
    }
    bo::TFrmSUBDman& open_sub() {
        // key(), field() and state() prefer window when it is set, so it has to be null for them
        // to reach the sub-department form.
        window.reset();
        sub = std::make_unique<bo::TFrmSUBDman>(bo::MaintenanceEnv{&setup, &clock, &ui});
        sub->setAttribute(Qt::WA_DeleteOnClose, false);
        sub->Show();
        return *sub;
    }
    void key(int vk, pu::ShiftState shift = pu::shift::None) {
        // The two forms have different types. Casting one side to the common base gives the
        // conditional a single type to convert to.
        pu::Form& target = window ? static_cast<pu::Form&>(*window) : *sub;
        pu::press_key(target, vk, shift);
    }
    pd::Field& field(const char* name) const {
        return (window ? window->Table1 : sub->Table1)->FieldByName(name);
    }
    pd::DataSetState state() const { return (window ? window->Table1 : sub->Table1)->State(); }
    // Gives an empty string when no change line has been written yet, as the file may not exist
    // then.
    std::string update_file() const {
        const std::string path = data + "/PLUUPD.DAT";
        return platform::fs::file_exists(path) ? testsupport::read_whole_file(path) : std::string();
    }
    // Reads the history through a fresh table handle, one string per row in file order, such as
    // 183,21|7|* for a changed department 7.
    std::vector<std::string> history_rows() {
        std::vector<std::string> out;
        pd::Table t;
        t.SetDatabaseName(data);
        t.SetTableName("TERMHIST");
        t.Open();
        for (t.First(); !t.Eof(); t.Next())
            out.push_back(t.FieldByName("REC_ID").AsString() + "|" + t.FieldByName("CODE").AsString() + "|" +
                          t.FieldByName("CHANGES").AsString());
        return out;
    }
    // Writes the three flags together, so a call sets those a test does not care about as well.
    void store_settings(bool dept, bool sub_dept, bool discountable) {
        shared::TStoreTag store(data, "StoreTag.Dat");
        store.writeupdateho_dept(dept);
        store.writeupdateho_sub_dept(sub_dept);
        store.writedefault_dept_discountable(discountable);
        ASSERT_TRUE(store.Post());
    }
    // A picture file of the given size.
    void picture(const std::string& path, int width = 64, int height = 48) {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(Qt::red);
        // The format is named, so the file is a bitmap whatever ending the path has.
        ASSERT_TRUE(image.save(QString::fromStdString(path), "BMP")) << path;
    }
    // Texts of the recorded calls except file dialogs, so a test that picks files can still expect
    // an empty list. Questions such as the one before a delete are included.
    std::vector<std::string> messages() const {
        std::vector<std::string> out;
        for (const auto& call : ui.calls())
            if (call.kind != pu::CallKind::FileDialog) out.push_back(call.text);
        return out;
    }
    // Department 7 "Produce" of the acceptance case, posted from the window.
    void post_produce() {
        // The first F2 starts the new record and the F2 at the end posts it, so the window must be
        // browsing when this is called.
        key(pu::vk::F2);
        field("CODE").SetAsInteger(7);
        field("NAME").SetAsString("Produce");
        field("TYPE").SetAsInteger(0);
        field("TAXCODE").SetAsInteger(2);
        field("DISCOUNT_").SetAsFloat(12.5);
        field("AUTO_").SetAsFloat(0);
        // Set outright, because a new record takes its DISCABLE from the store's default.
        bo::SetFlagValue(field("DISCABLE"), false);
        // The flag goes in through the check box and not the field, so a post with TRANSMIN set
        // proves that the box reaches the record.
        window->CheckBoxTransMinEligible->setChecked(true);
        key(pu::vk::F2);
        ASSERT_EQ(state(), pd::DataSetState::Browse) << ui.transcript();
    }

    std::string data = dir.file("data");
    // Lies beside data because the window works out its image folder as the IMAGES sibling of the
    // data directory.
    std::string images = dir.file("IMAGES");
    shared::SetupContext setup;
    platform::FixedClock clock{platform::encode_date(2026, 3, 10) + platform::encode_time(9, 0, 0)};
    pu::ScriptedUi ui;
    // Members are destroyed in reverse order, so the two windows below go before this scope and
    // the scripted ui end.
    pu::ScopedUi scoped{ui};
    std::unique_ptr<bo::TFrmDeptman> window;
    std::unique_ptr<bo::TFrmSUBDman> sub;
};

struct LayoutCase {
    const char* name;
    bool reduced;
};

// googletest finds this by argument-dependent lookup and shows the case by its name instead of
// dumping its bytes.
void PrintTo(const LayoutCase& c, std::ostream* os) {
    *os << c.name;
}

class DeptLayoutTest : public DeptWindowTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(DeptLayoutTest, OptionalColumnsFollowTheTable) {
    // One flag drives the expectations on the optional columns: present with the full layout, gone
    // with the reduced one.
    const bool all = !GetParam().reduced;
    build("DEPT", GetParam().reduced);
    bo::TFrmDeptman& w = open();
    EXPECT_EQ(w.PageControl1->isTabVisible(1), all);
    EXPECT_EQ(w.PageControl1->currentIndex(), 0);
    // isHidden() reports the widget's own state. isVisible() would also be false for a control on
    // a tab page that is not in front.
    for (QWidget* control : std::initializer_list<QWidget*>{w.DBComboBox4, w.LabelDiscable, w.DBEdit_Age,
                                                            w.LabelAge, w.DBComboBox5, w.LabelAccumSR})
        EXPECT_EQ(!control->isHidden(), all) << control->objectName().toStdString();
    // Without its column a control must have no field name, or it would stay bound to a field the
    // table lacks.
    for (pu::DataControl* control : std::initializer_list<pu::DataControl*>{
             w.DBComboBox4, w.DBEdit_ImageName, w.DBEdit_Age, w.DBComboBox5, w.DBEdit_COGSPerc,
             w.dbedTargetGm, w.dbcmbxScale})
        EXPECT_EQ(!control->DataField().empty(), all);
    // These three are checked for being disabled, not hidden, when their columns are missing.
    for (QWidget* control : std::initializer_list<QWidget*>{w.DBEdit_COGSPerc, w.dbedTargetGm, w.dbcmbxScale})
        EXPECT_EQ(control->isEnabled(), all) << control->objectName().toStdString();
    // Present in both layouts.
    EXPECT_FALSE(w.DBEdit_Account->isHidden());
    // ACCOUNT is not among the dropped names, so its edit stays bound in both runs.
    EXPECT_EQ(w.DBEdit_Account->DataField(), "ACCOUNT");
    EXPECT_EQ(w.LabelCOGSAcct->text().toStdString(), "COGS Account#:");
    EXPECT_FALSE(w.CheckBoxTransMinEligible->isHidden());
    EXPECT_EQ(w.DBComboBox2->ShownText(3), "AFTER TAXES");
    EXPECT_EQ(w.DBComboBox4->ShownText(1), "Yes");
    // The image folder beside the data directory, created at opening.
    EXPECT_EQ(w.ImageFolder(), dir.path() + "/IMAGES");
    EXPECT_TRUE(platform::fs::directory_exists(images));
}

// The lambda supplies the last part of the test name, as in OptionalColumnsFollowTheTable/Reduced.
// googletest accepts only letters, digits and underscores there.
INSTANTIATE_TEST_SUITE_P(Layouts, DeptLayoutTest,
                         ::testing::Values(LayoutCase{"AllColumns", false}, LayoutCase{"Reduced", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DeptWindowTest, ANewDepartmentTakesTheDefaultsAndZeros) {
    build("DEPT");
    // The third flag is the default for DISCABLE, which the new record must show as soon as F2 has
    // opened it.
    store_settings(false, false, true);
    bo::TFrmDeptman& w = open();
    key(pu::vk::F2);
    EXPECT_TRUE(bo::FlagValue(field("DISCABLE")));
    EXPECT_EQ(w.focusWidget(), w.DBEdit1);
    EXPECT_FALSE(w.DBEdit1->isReadOnly());
    field("CODE").SetAsInteger(5);
    field("NAME").SetAsString("Bakery");
    // Emptied after the insert began, so zeros found in the table afterwards must have been put in
    // by the post.
    for (const char* name : {"TYPE", "AUTOTYPE", "STAMP"})
        field(name).Clear();
    key(pu::vk::F2);
    ASSERT_EQ(state(), pd::DataSetState::Browse) << ui.transcript();
    // A second handle reads what was stored, independent of the window's own record buffer.
    pd::Table t;
    t.SetDatabaseName(data);
    t.SetTableName("DEPT");
    t.Open();
    for (const char* name : {"TYPE", "AUTOTYPE", "STAMP"}) {
        EXPECT_FALSE(t.FieldByName(name).IsNull()) << name;
        EXPECT_EQ(t.FieldByName(name).AsInteger(), 0) << name;
    }
    EXPECT_TRUE(bo::FlagValue(t.FieldByName("DISCABLE")));
}

TEST_F(DeptWindowTest, StoreModeWritesTheLineAndNothingForADelete) {
    build("DEPT");
    store_settings(true, false, false);
    open();
    post_produce();
    // Behind the code 7 come TYPE 0 as 10, TAXCODE 2 as 32, DISCOUNT_ 12.5 as 41250 (in
    // hundredths, 1250), the name behind a 2 and TRANSMIN as B1. The zero AUTO_ and the false
    // DISCABLE add nothing.
    const std::string line = std::string("183") + kSep + "21" + kSep + "7" + kSep + "10" + kSep + "32" +
                             kSep + "41250" + kSep + "2Produce" + kSep + "B1\r\n";
    EXPECT_EQ(update_file(), line);
    EXPECT_TRUE(bo::FlagValue(field("TRANSMIN")));
    // The answer is queued before the key, because the question comes up while F4 is being
    // handled.
    ui.expect(ModalResult::Yes);
    key(pu::vk::F4);
    EXPECT_TRUE(window->Table1->IsEmpty());
    // The file still equals the single line of the post, so the delete added nothing to it.
    EXPECT_EQ(update_file(), line);
    EXPECT_TRUE(history_rows().empty());
}

TEST_F(DeptWindowTest, HeadOfficeModeMarksTheHistoryRowAndWritesNoLine) {
    build("DEPT");
    store_settings(true, false, false);
    // Set before open(), while the update flag for departments stays on, so the missing line at
    // the end is due to the mode and not to the flag.
    setup.SysHeadOffice = true;
    open();
    post_produce();
    EXPECT_EQ(history_rows(), std::vector<std::string>{"183,21|7|*"});
    ui.expect(ModalResult::Yes);
    key(pu::vk::F4);
    // The list still has one entry: the delete turns the mark of the existing row from * to ~ and
    // adds no second row.
    EXPECT_EQ(history_rows(), std::vector<std::string>{"183,21|7|~"});
    EXPECT_EQ(update_file(), "");
}

TEST_F(DeptWindowTest, TheTransactionMinimumBoxFollowsTheRecordAndCancel) {
    build("DEPT");
    add_dept([](pd::Table& t) {
        t.FieldByName("CODE").SetAsInteger(1);
        t.FieldByName("TYPE").SetAsInteger(1);
        t.FieldByName("TRANSMIN").SetAsBoolean(true);
    });
    // TRANSMIN is left unset here, so moving on to this record must clear the box the first one
    // ticked.
    add_dept([](pd::Table& t) {
        t.FieldByName("CODE").SetAsInteger(2);
        t.FieldByName("TYPE").SetAsInteger(1);
    });
    bo::TFrmDeptman& w = open();
    EXPECT_TRUE(w.CheckBoxTransMinEligible->isChecked());
    // While browsing the box shows the flag but cannot be changed; F3 enables it.
    EXPECT_FALSE(w.CheckBoxTransMinEligible->isEnabled());
    key(pu::vk::Next);
    EXPECT_FALSE(w.CheckBoxTransMinEligible->isChecked());
    key(pu::vk::F3);
    EXPECT_TRUE(w.CheckBoxTransMinEligible->isEnabled());
    w.CheckBoxTransMinEligible->setChecked(true);
    // Cancelling has to reset both the box and the field. A box left ticked would show a value the
    // record does not have.
    key(pu::vk::Escape);
    EXPECT_FALSE(w.CheckBoxTransMinEligible->isChecked());
    EXPECT_FALSE(bo::FlagValue(field("TRANSMIN")));
}

TEST_F(DeptWindowTest, BrowsingOntoAnEmptyTypePostsItWithZero) {
    build("DEPT");
    // Department lines are switched on so that the repairing post can be seen in the update file.
    store_settings(true, false, false);
    add_dept([](pd::Table& t) {
        t.FieldByName("CODE").SetAsInteger(1);
        t.FieldByName("NAME").SetAsString("One");
        t.FieldByName("TYPE").SetAsInteger(2);
    });
    // Has no TYPE, unlike the first record, so the window opens on a complete record and meets the
    // null when End moves here.
    add_dept([](pd::Table& t) {
        t.FieldByName("CODE").SetAsInteger(2);
        t.FieldByName("NAME").SetAsString("Two");
    });
    open();
    EXPECT_EQ(update_file(), "");
    key(pu::vk::End);
    // The repair finishes its own post and leaves no edit open behind the user's move.
    EXPECT_EQ(state(), pd::DataSetState::Browse);
    EXPECT_EQ(field("CODE").AsInteger(), 2);
    EXPECT_FALSE(field("TYPE").IsNull());
    EXPECT_EQ(field("TYPE").AsInteger(), 0);
    // The third field is code 2 and 10 is the repaired TYPE. The 2 in 2Two is the tag of the name,
    // not the code again.
    EXPECT_EQ(update_file(), std::string("183") + kSep + "21" + kSep + "2" + kSep + "10" + kSep + "2Two\r\n");
}

TEST_F(DeptWindowTest, FieldTextsOfTheListsAndNumbers) {
    build("DEPT");
    add_dept([](pd::Table& t) {
        t.FieldByName("CODE").SetAsInteger(1);
        t.FieldByName("TYPE").SetAsInteger(0);
        t.FieldByName("ACCUM_SR").SetAsBoolean(true);
        t.FieldByName("DISCABLE").SetAsInteger(1);
        t.FieldByName("DISCOUNT_").SetAsFloat(0);
        t.FieldByName("AUTO_").SetAsFloat(2.5);
    });
    bo::TFrmDeptman& w = open();
    // The list text is the reverse of the stored flag: true reads No, and typing Yes further down
    // stores false.
    EXPECT_EQ(field("ACCUM_SR").Text(), "No");
    EXPECT_EQ(w.DBComboBox5->currentText().toStdString(), "No");
    // Text() of this field is the stored number; the Yes for 1 is a caption that the combo box
    // adds.
    EXPECT_EQ(field("DISCABLE").Text(), "1");
    // A zero shows as blank, not as 0.
    EXPECT_EQ(field("DISCOUNT_").DisplayText(), "");
    EXPECT_EQ(field("AUTO_").DisplayText(), "2.5");
    key(pu::vk::F3);
    field("ACCUM_SR").SetText("Yes");
    EXPECT_FALSE(bo::FlagValue(field("ACCUM_SR")));
    field("ACCUM_SR").SetText("No");
    EXPECT_TRUE(bo::FlagValue(field("ACCUM_SR")));
    field("DISCABLE").SetText("0");
    EXPECT_FALSE(bo::FlagValue(field("DISCABLE")));
    field("AUTO_").SetAsFloat(1.123456789);
    // The text keeps six significant digits, so 1.123456789 is shown as 1.12346.
    EXPECT_EQ(field("AUTO_").DisplayText(), "1.12346");
    key(pu::vk::Escape);
}

TEST_F(DeptWindowTest, PicturesAreTakenIntoTheImageFolderWithThumbnails) {
    build("DEPT");
    add_dept([](pd::Table& t) {
        t.FieldByName("CODE").SetAsInteger(1);
        t.FieldByName("TYPE").SetAsInteger(0);
    });
    const std::string elsewhere = dir.file("elsewhere");
    testsupport::make_dirs(elsewhere);
    picture(elsewhere + "/pic.bmp");
    bo::TFrmDeptman& w = open();

    // Browsing: the image edit is read-only and no dialog opens.
    w.DBEdit_ImageNameDblClick();
    EXPECT_TRUE(ui.calls_of(pu::CallKind::FileDialog).empty());

    key(pu::vk::F3);
    ui.expect_file(elsewhere + "/pic.bmp");
    // Sent to the image edit itself and not to the form, since Alt+Return is that control's
    // shortcut for the file dialog.
    pu::press_key(*w.DBEdit_ImageName, pu::vk::Return, pu::shift::Alt);
    const auto asked = ui.calls_of(pu::CallKind::FileDialog);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].file.title, "Select Image File");
    EXPECT_EQ(asked[0].file.filter, "*.bmp,*.jpg|*.bmp;*.jpg|All Files|*.bmp");
    EXPECT_EQ(asked[0].file.initial_dir, w.ImageFolder());
    // The column holds the bare name. The folder chosen from is remembered apart, in LastFolder().
    EXPECT_EQ(field("IMAGE").AsString(), "pic.bmp");
    EXPECT_EQ(w.LastFolder(), elsewhere + "/");
    EXPECT_EQ(testsupport::read_whole_file(images + "/pic.bmp"),
              testsupport::read_whole_file(elsewhere + "/pic.bmp"));
    const QImage thumbnail(QString::fromStdString(images + "/pic_sm.BMP"));
    // The source is 64 by 48, so a square thumbnail means that the proportions are not kept.
    EXPECT_EQ(thumbnail.size(), QSize(32, 32));
    EXPECT_FALSE(w.Image1->pixmap().isNull());
    EXPECT_FALSE(w.Image2->pixmap().isNull());
    // Posts pic.bmp, which is the value the Escape further down has to bring back.
    key(pu::vk::F2);

    // One of the image folder is named, not copied; a missing file leaves the column empty.
    picture(images + "/inside.bmp", 20, 20);
    key(pu::vk::F3);
    ui.expect_file(images + "/inside.bmp");
    w.DBEdit_ImageNameDblClick();
    EXPECT_EQ(field("IMAGE").AsString(), "inside.bmp");
    // A file that was never created. The column is emptied and the shown picture cleared without a
    // message, as the last check of the test confirms.
    ui.expect_file(elsewhere + "/missing.bmp");
    w.DBEdit_ImageNameDblClick();
    EXPECT_EQ(field("IMAGE").AsString(), "");
    EXPECT_TRUE(w.Image1->pixmap().isNull());
    EXPECT_FALSE(platform::fs::file_exists(images + "/missing.bmp"));
    key(pu::vk::Escape);
    EXPECT_EQ(field("IMAGE").AsString(), "pic.bmp");

    // "Resize" redraws the picture at the panel's size; "Delete" removes both files.
    key(pu::vk::F3);
    w.Button1Click();
    // Two less each way than the 112 that PicturePanelSize gives by default. The 64 by 48 source
    // is stretched to a square here too.
    EXPECT_EQ(QImage(QString::fromStdString(images + "/pic.bmp")).size(), QSize(110, 110));
    w.Button2Click();
    EXPECT_EQ(field("IMAGE").AsString(), "");
    EXPECT_FALSE(platform::fs::file_exists(images + "/pic.bmp"));
    EXPECT_FALSE(platform::fs::file_exists(images + "/pic_sm.BMP"));
    // Delete takes the current record's picture and its thumbnail; another picture in the folder
    // stays.
    EXPECT_TRUE(platform::fs::file_exists(images + "/inside.bmp"));
    key(pu::vk::F2);
    EXPECT_TRUE(messages().empty()) << ui.transcript();
}

TEST_F(DeptWindowTest, AStoredNameOutsideTheImageFolderIsNeverDeletedOrResized) {
    build("DEPT");
    add_dept([](pd::Table& t) {
        t.FieldByName("CODE").SetAsInteger(1);
        t.FieldByName("TYPE").SetAsInteger(0);
        t.FieldByName("IMAGE").SetAsString("..\\x.bmp");
    });
    // Seen from the image folder, ..\x.bmp leads to this file. It really exists, so a delete or
    // resize that followed the stored name would show.
    picture(dir.file("x.bmp"));
    const std::string before = testsupport::read_whole_file(dir.file("x.bmp"));
    bo::TFrmDeptman& w = open();
    // No thumbnail is made beside a file the value points at outside the folder.
    EXPECT_FALSE(platform::fs::file_exists(dir.file("x_sm.BMP")));
    key(pu::vk::F3);
    w.Button1Click();
    w.Button2Click();
    // Comparing the bytes covers both commands: a resize would change them and a delete would
    // leave nothing to read.
    EXPECT_EQ(testsupport::read_whole_file(dir.file("x.bmp")), before);
    EXPECT_EQ(field("IMAGE").AsString(), "..\\x.bmp");
    const std::string refused = "The picture name ..\\x.bmp is not a file of the image folder";
    // The two clicks together leave exactly one message, and the stored name is left as it was.
    EXPECT_EQ(messages(), std::vector<std::string>{refused});
    key(pu::vk::Escape);
}

TEST(PictureFiles, NamesAndFolders) {
    // The last folder of the path is exchanged for IMAGES, whether or not a separator follows it,
    // and the path keeps its own kind of slash.
    EXPECT_EQ(pf::ImageFolderOf("C:\\SHOP\\DATA\\"), "C:\\SHOP\\IMAGES");
    EXPECT_EQ(pf::ImageFolderOf("/store/data"), "/store/IMAGES");
    EXPECT_EQ(pf::ThumbnailNameOf("apple.jpg"), "apple_sm.BMP");
    // A bare name has to be non-empty and free of either slash and of a drive prefix, and it may
    // not be one of the dot names. Otherwise joining it to the image folder could lead elsewhere.
    for (const char* bad : {"", ".", "..", "..\\x.bmp", "../x.bmp", "C:x.bmp", "\\x.bmp"})
        EXPECT_FALSE(pf::IsBareImageName(bad)) << bad;
    EXPECT_TRUE(pf::IsBareImageName("apple.jpg"));
    // A name that already has a full path is shown from there; a bare one is joined to the image
    // folder.
    EXPECT_EQ(pf::ShownPicturePath("C:\\PICS\\a.bmp", "C:\\SHOP\\IMAGES"), "C:\\PICS\\a.bmp");
    EXPECT_EQ(pf::ShownPicturePath("a.bmp", "C:\\SHOP\\IMAGES"), "C:\\SHOP\\IMAGES\\a.bmp");
}

TEST_F(DeptWindowTest, ThePicturePanelSizeComesFromTheSystemIni) {
    setup.CompFile = "Rarevova.ini";
    // The ini file does not exist yet at this point, so this is the default.
    EXPECT_EQ(pf::PicturePanelSize(setup).width, 112);
    testsupport::write_text_file(data + "/Rarevova.ini", "[PLU_IMAGE]\r\nWIDTH=200\r\nHEIGHT=wide\r\n");
    const pf::PanelSize size = pf::PicturePanelSize(setup);
    // The result is the configured width plus 2, so 200 gives 202. A height that is not a number
    // falls back to the same 112 as a missing file.
    EXPECT_EQ(size.width, 202);
    EXPECT_EQ(size.height, 112);
}

std::vector<std::uint8_t> language_record(std::size_t size,
                                          const std::vector<std::pair<std::size_t, std::string>>& texts) {
    // Zero-filled, so the byte behind a text ends it and a place without a text reads as empty. A
    // text that leaves no room for its closing zero is skipped: in a record of 200 bytes the one
    // at 199 is left out, while Code rayon at 31 ends at 41 and goes in.
    std::vector<std::uint8_t> image(size, 0);
    for (const auto& [offset, text] : texts)
        if (offset + text.size() < size)
            std::copy(text.begin(), text.end(), image.begin() + static_cast<std::ptrdiff_t>(offset));
    return image;
}

TEST_F(DeptWindowTest, TheLanguageRecordReplacesTheTexts) {
    build("DEPT");
    testsupport::write_binary_file(
        data + "/LANGUAGE.ENG",
        language_record(1823, {{111, "Index actif"}, {128, "Recherche"}, {443, "Effacer"}}));
    const std::vector<std::pair<std::size_t, std::string>> own{
        {0, "Rayons"},  {31, "Code rayon"},  {199, "AUCUN"}, {215, "LIGNE"},         {231, "AVANT TAXES"},
        {247, "APRES"}, {311, "Details FR"}, {327, "Photo"}, {343, "Redimensionner"}};
    // Too short: the English texts stay.
    testsupport::write_binary_file(data + "/L_DEPMAN.ENG", language_record(200, own));
    // This reference is dead after the second open() below, which destroys the window, so it must
    // not be used past that call.
    bo::TFrmDeptman& english = open();
    EXPECT_EQ(english.Caption(), "Department Maintenance");
    EXPECT_EQ(english.Button1->text().toStdString(), "Resize");
    // LANGUAGE.ENG is complete at this point, yet its text is not used either: with a window
    // record that is too short the whole window stays English.
    EXPECT_EQ(english.Label9->text().toStdString(), "Active index");

    testsupport::write_binary_file(data + "/L_DEPMAN.ENG", language_record(415, own));
    bo::TFrmDeptman& w = open();
    EXPECT_EQ(w.Caption(), "Rayons");
    EXPECT_EQ(w.Panel1->Caption(), "Rayons");
    // Entries 2 to 5 of the list above are the four type captions, so i = 0 expects AUCUN and i =
    // 3 expects APRES.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(w.DBComboBox2->ShownText(i), own[static_cast<std::size_t>(2 + i)].second);
    // The item behind the caption is still the number that goes into the record; the translation
    // changes the display alone.
    EXPECT_EQ(w.DBComboBox2->Items(2), "2");
    EXPECT_EQ(w.PageControl1->tabText(0).toStdString(), "Details FR");
    EXPECT_EQ(w.PageControl1->tabText(1).toStdString(), "Photo");
    EXPECT_EQ(w.Button1->text().toStdString(), "Redimensionner");
    EXPECT_EQ(w.Button2->text().toStdString(), "Effacer");
    // The window adds the punctuation: a semicolon to the two index labels here and a colon to the
    // code label.
    EXPECT_EQ(w.Label9->text().toStdString(), "Index actif;");
    EXPECT_EQ(w.Label10->text().toStdString(), "Recherche;");
    EXPECT_EQ(w.LabelCode->text().toStdString(), "Code rayon:");
    EXPECT_EQ(w.LabelName->text().toStdString(), "NAME:"); // an empty text shows the column's name
}

TEST_F(DeptWindowTest, SubDepartmentsNameTheirDepartment) {
    build("DEPT");
    // Just the sub-department flag is on, so the line expected below depends on that setting and
    // not on the department's.
    store_settings(false, true, false);
    add_dept([](pd::Table& t) {
        t.FieldByName("CODE").SetAsInteger(7);
        t.FieldByName("NAME").SetAsString("Produce");
        t.FieldByName("TYPE").SetAsInteger(0);
    });
    bo::TFrmSUBDman& w = open_sub();
    EXPECT_EQ(w.Caption(), "Sub-Department Maintenance");
    ASSERT_EQ(w.DBComboBox2->ItemCount(), 3);
    EXPECT_EQ(w.DBComboBox2->ShownText(2), "SUBTOTAL");
    key(pu::vk::F2);
    // Checked before the post: the insert itself puts the zeros in.
    for (const char* name : {"TYPE", "AUTOTYPE", "STAMP"}) {
        EXPECT_FALSE(field(name).IsNull()) << name;
        EXPECT_EQ(field(name).AsInteger(), 0) << name;
    }
    EXPECT_EQ(w.focusWidget(), w.DBEdit1);
    field("CODE").SetAsInteger(3);
    field("NAME").SetAsString("Fruit");
    // Fills the drop-down from DEPT before its entries are counted and picked.
    w.DBLookupComboBox1->RefreshList();
    ASSERT_EQ(w.DBLookupComboBox1->count(), 1);
    EXPECT_EQ(w.DBLookupComboBox1->itemText(0).toStdString(), "7 - Produce");
    // QComboBox emits activated for a user's choice and not when the index is set from code, so
    // the test emits it itself.
    Q_EMIT w.DBLookupComboBox1->activated(0);
    EXPECT_EQ(field("DEPT").AsInteger(), 7);
    key(pu::vk::F2);
    ASSERT_EQ(state(), pd::DataSetState::Browse) << ui.transcript();
    EXPECT_EQ(w.DBLookupComboBox1->currentText().toStdString(), "7 - Produce");
    // The department chosen in the look-up travels as D7, between the TYPE 0 as 10 and the name
    // behind its 2.
    const std::string line =
        std::string("183") + kSep + "23" + kSep + "3" + kSep + "10" + kSep + "D7" + kSep + "2Fruit\r\n";
    EXPECT_EQ(update_file(), line);
    // F4 deletes with a modifier held too; store mode writes nothing for it.
    ui.expect(ModalResult::Yes);
    key(pu::vk::F4, pu::shift::Shift);
    EXPECT_TRUE(w.Table1->IsEmpty());
    EXPECT_EQ(update_file(), line);
}

TEST_F(DeptWindowTest, ADepartmentSavedHereReadsBackInTheRegister) {
    build("DEPT");
    open();
    post_produce();
    // The window and its open table go before the register's table layer opens the same file.
    window.reset();

    const std::string term = dir.file("term");
    testsupport::make_dirs(term);
    // An otherwise zeroed settings record in which both directory fields name the office's data
    // folder, so the register reads the very table the window wrote.
    std::vector<std::uint8_t> sys(shared::kSysTagSize, 0);
    platform::write_text(sys, shared::systag_field(shared::SysTagField::data_directory), data);
    platform::write_text(sys, shared::systag_field(shared::SysTagField::alternate_data_directory), data);
    testsupport::write_binary_file(term + "/systag.dat", sys);
    reg::RegisterDataContext context{clock, ui, term};
    reg::RegisterSettings settings{context};
    reg::TTableDept dept(settings);
    // Must succeed first, as it puts the table on department 7 for the reads that follow.
    ASSERT_TRUE(dept.FindCode(7));
    EXPECT_EQ(dept.FieldByName("NAME").AsString(), "Produce");
    EXPECT_EQ(dept.FieldByName("TAXCODE").AsInteger(), 2);
    EXPECT_EQ(dept.FieldByName("TYPE").AsInteger(), 0);
    EXPECT_DOUBLE_EQ(dept.FieldByName("DISCOUNT_").AsFloat(), 12.5);
}

} // namespace
