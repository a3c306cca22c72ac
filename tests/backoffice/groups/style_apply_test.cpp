// The style window giving its price, description and markdown to the style's items, over
// fixture tables built by the table tool: the price and description applies with their change
// records in both modes, the markdown dialog, the markdown's history row, item and style
// updates, and what a locked table or record leaves.
#include <QApplication>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "backoffice/groups/markdown_confirm.h"
#include "backoffice/groups/style_maintenance_form.h"
#include "backoffice/language/main_services.h"
#include "backoffice/language/session.h"
#include "build_paths.h"
#include "child_process.h"
#include "platform/data/field.h"
#include "platform/data/table.h"
#include "platform/fs/files.h"
#include "platform/text/format.h"
#include "platform/time/clock.h"
#include "platform/time/datetime.h"
#include "platform/ui/controls.h"
#include "platform/ui/edit_mask.h"
#include "platform/ui/form_driver.h"
#include "platform/ui/scripted_ui.h"
#include "shared/layouts/tablesmith.h"
#include "shared/settings/setup_context.h"
#include "shared/settings/storetag.h"
#include "temp_dir.h"

namespace {

namespace pd = platform::data;
namespace pu = platform::ui;
namespace fs = std::filesystem;

// Each name stands for both a NAME.DEF layout in the schema directory and the table built from it.
// SetUp copies just what the template directory holds, so a table that a helper opens by name has
// to be listed here first.
const char* const kApplyTables[] = {"STYLE",    "MATRIX",  "MATRIX2", "PLU",    "PLUSTORE", "PLUZONE", "SYSVARS",
                                    "TERMHIST", "SIZE",    "COLOUR",  "WIDTH",  "STORES",   "TERRITRY", "DEPT",
                                    "SUBDEPT",  "CATEGORY", "FAMILY", "VENDOR", "MARKDOWN"};
// The one-byte separator is kept as its own string. A hex escape takes in every hex digit that
// follows it, so writing it inside a longer literal, directly before text such as A1 or 2, would
// change the character.
const std::string kApplySep = "\xBA";

// "183", "2", the code and one value, as a line of the feed.
std::string apply_line(const std::string& code, const std::string& value) {
    // The first character of the value tells which part it is and the rest is the content: "57" is
    // a price of 7, "512.35" a price of 12.35, and "3" is followed by a description.
    return "183" + kApplySep + "2" + kApplySep + code + kApplySep + value + "\r\n";
}

// Fixture with one style S1 priced 19.99, its items A1, A2 and A3 at 5, 7 and 9.5, and B1 of style
// S2 as the item that must stay as it is. Tests open the window through open(), queue answers on
// the scripted ui, click, and then read the tables back through handles of their own.
class StyleApplyTest : public testsupport::DataDirTest {
protected:
    // The tables are built one time, empty, into a template directory. Tests work on copies, so
    // rows that one test writes are not seen by the next.
    static void SetUpTestSuite() {
        templ_ = new testsupport::TempDir;
        const std::string data = templ_->file("tables");
        testsupport::make_dirs(data);
        platform::SystemClock clock;
        for (const char* table : kApplyTables) {
            const std::string def = std::string(table) + ".DEF";
            ASSERT_TRUE(platform::fs::copy_file(build_paths::schema_dir() + "/" + def, data + "/" + def, true));
            shared::TablesmithOptions options;
            options.marker_directory = data;
            options.clock = &clock;
            const shared::BuildReport report = shared::build_table(table, data, options);
            ASSERT_EQ(report.status, shared::BuildStatus::Built) << report.message;
        }
    }
    static void TearDownTestSuite() {
        // The static pointer is cleared after the delete, so nothing is left pointing at the
        // removed template directory.
        delete templ_;
        templ_ = nullptr;
    }

    // The built files have to be in place before add() opens tables, and the rows have to exist
    // before a test opens the window. Tests that need other settings or more rows add them ahead
    // of open().
    void SetUp() override {
        data = dir.file("data");
        terminal = dir.file("term1");
        testsupport::make_dirs(data);
        testsupport::make_dirs(terminal);
        // copy_file without options throws when the target exists, so this relies on the data
        // directory being new for the test.
        for (const auto& entry : fs::directory_iterator(templ_->file("tables")))
            fs::copy_file(entry.path(), fs::path(data) / entry.path().filename());
        setup.DataDir = data;
        setup.winprog = data;
        setup.Lang_Ext = "ENG";
        // The starting state is store mode without updateho_plu and with no axis text appended to
        // descriptions.
        settings(false);
        // The lists are short: SIZE describes just M and COLOUR just RED. A2's size L and A3's
        // colour BLU therefore have no description to look up, which the description test uses.
        add("SIZE", [](pd::Table& t) {
            t.FieldByName("CODE").SetAsString("M");
            t.FieldByName("DESC").SetAsString("Medium");
        });
        add("COLOUR", [](pd::Table& t) {
            t.FieldByName("CODE").SetAsString("RED");
            t.FieldByName("DESC").SetAsString("Red");
        });
        // The matrix: X sizes, Y colours.
        add("MATRIX", [](pd::Table& t) {
            t.FieldByName("CODE").SetAsString("M1");
            t.FieldByName("DESC").SetAsString("Shirts");
            t.FieldByName("Z3COMPDESC").SetAsString("SC0");
        });
        // An original price of 0 means the field is left blank, so S1 starts without one.
        style("S1", "M1", 0);
        // The fixture style's three items, and an item of another style.
        item("A1", "S1", "M", "RED", 5);
        item("A2", "S1", "L", "RED", 7);
        item("A3", "S1", "M", "BLU", 9.5);
        item("B1", "S2", "M", "RED", 3);
        // The 5 given here comes back as the last column of a markdown row, as in "S1|15.00|5".
        session.SignIn(5, "Manager", 1);
    }
    // The window goes first, because it holds plain pointers to setup, clock, ui, services and
    // session, which all belong to the fixture.
    void TearDown() override { window.reset(); }

    // Adds one record through a handle of its own, which ends with the call. The callback just
    // sets fields; Append before it and Post after it are done here, and fields it does not set
    // stay blank.
    template <class Fill> void add(const char* table, Fill&& fill) {
        pd::Table t;
        t.SetDatabaseName(data);
        t.SetTableName(table);
        t.Open();
        t.Append();
        fill(t);
        t.Post();
    }
    void style(const std::string& code, const std::string& matrix, double orig_price) {
        add("STYLE", [&](pd::Table& t) {
            t.FieldByName("CODE").SetAsString(code);
            t.FieldByName("DESC").SetAsString("Oxford");
            t.FieldByName("MATRX_CODE").SetAsString(matrix);
            t.FieldByName("PRICE").SetAsFloat(19.99);
            // Blank and filled are separate cases for the markdown: a blank ORIGPRICE is filled
            // in, a stored one such as 30 is kept.
            if (orig_price != 0) t.FieldByName("ORIGPRICE").SetAsFloat(orig_price);
        });
    }
    // The size goes to COMPCODE00 and the colour to COMPCODE01, the two codes from which the
    // description apply builds its suffixes.
    void item(const std::string& code, const std::string& style_code, const std::string& size,
              const std::string& colour, double price) {
        add("PLU", [&](pd::Table& t) {
            t.FieldByName("CODE").SetAsString(code);
            t.FieldByName("DESC").SetAsString("Item " + code);
            t.FieldByName("STYLE_").SetAsString(style_code);
            t.FieldByName("COMPCODE00").SetAsString(size);
            t.FieldByName("COMPCODE01").SetAsString(colour);
            t.FieldByName("PRICE").SetAsFloat(price);
        });
    }
    // The append values stand for the X, Y and Z axis in that order: 0 adds nothing, 1 adds the
    // code, 2 the description from the axis list. Call it before open(), so that the window is
    // created with these settings in the file. The terminal directory written here is where feed()
    // looks.
    void settings(bool updateho_plu, std::array<int, 3> append = {0, 0, 0}) {
        shared::TStoreTag store(data, "STORETAG.DAT");
        store.writeupdateho_plu(updateho_plu);
        store.writeappend_X_AXIS_DESC(append[0]);
        store.writeappend_Y_AXIS_DESC(append[1]);
        store.writeappend_Z_AXIS_DESC(append[2]);
        store.writeTerminalDirs(1, terminal);
        ASSERT_TRUE(store.Post());
    }
    // Gives a shown window positioned on the wanted style. An earlier window is released before
    // the new one is made, since a plain assignment would keep both alive until the new one was
    // complete.
    bo::TFrmSTYLEman& open(const std::string& style_code = "S1") {
        window.reset();
        bo::TFrmSTYLEman::SetCalledFromMenu(true);
        window = std::make_unique<bo::TFrmSTYLEman>(bo::MaintenanceEnv{&setup, &clock, &ui, services.get()});
        // The unique_ptr owns the window. If Qt also deleted it on close, it would be destroyed
        // twice.
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->SignedInUser = &session;
        window->Show();
        // After SetKey the assignment to CODE sets the value to search for, and GotoKey then moves
        // the cursor to that record.
        window->Table1->SetKey();
        window->Table1->FieldByName("CODE").SetAsString(style_code);
        // This is an EXPECT because the ASSERT macros return without a value, which a function
        // returning a reference cannot do.
        EXPECT_TRUE(window->Table1->GotoKey()) << style_code;
        return *window;
    }
    // A field of a row of a table (the row whose first field is the key), or "(none)".
    std::string value(const char* table, const std::string& key, const char* name) {
        // Reads through a fresh handle, so it sees what was posted and not what the window still
        // has in its buffer. "(none)" means no such row, while a blank field gives an empty
        // string.
        pd::Table t;
        t.SetDatabaseName(data);
        t.SetTableName(table);
        t.Open();
        for (t.First(); !t.Eof(); t.Next())
            if (t.Fields(0).AsString() == key) return t.FieldByName(name).AsString();
        return "(none)";
    }
    // Gives the number itself, so that tests can compare with a tolerance. A missing item gives
    // -1, which no test expects as a price.
    double price_of(const std::string& code) {
        pd::Table t;
        t.SetDatabaseName(data);
        t.SetTableName("PLU");
        t.Open();
        for (t.First(); !t.Eof(); t.Next())
            if (t.FieldByName("CODE").AsString() == code) return t.FieldByName("PRICE").AsFloat();
        return -1;
    }
    // One text per record in the table's order, for example "183,1|A1|$", so a whole table can be
    // compared with a list and a surplus row shows up as well.
    std::vector<std::string> history_rows() {
        pd::Table t;
        t.SetDatabaseName(data);
        t.SetTableName("TERMHIST");
        t.Open();
        std::vector<std::string> rows;
        for (t.First(); !t.Eof(); t.Next())
            rows.push_back(t.FieldByName("REC_ID").AsString() + "|" + t.FieldByName("CODE").AsString() + "|" +
                           t.FieldByName("CHANGES").AsString());
        return rows;
    }
    // The MARKDOWN.DBF rows: date (mm/dd/yyyy), style, price (two decimals), user.
    std::vector<std::string> markdown_rows() {
        // The date is formatted in the same way as in today(), so the two texts can be compared
        // directly. A row reads like "03/07/2026|S1|15.00|5".
        pd::Table t;
        t.SetDatabaseName(data);
        t.SetTableName("MARKDOWN");
        t.Open();
        std::vector<std::string> rows;
        for (t.First(); !t.Eof(); t.Next())
            rows.push_back(platform::format_date_time("mm/dd/yyyy", t.Fields(0).AsDateTime()) + "|" +
                           t.Fields(1).AsString() + "|" + platform::format_c("%.2f", t.Fields(2).AsFloat()) + "|" +
                           t.Fields(3).AsString());
        return rows;
    }
    // A missing file and an empty one both give an empty text, so comparing with "" means that
    // nothing was written, whether or not the file was created.
    std::string file_text(const std::string& path) const {
        return platform::fs::file_exists(path) ? testsupport::read_whole_file(path) : std::string();
    }
    std::string feed() const { return file_text(terminal + "/UPDATES/UPDATES.PLU"); }
    std::string receipts() const { return file_text(data + "/RECEIPTS.DAT"); }
    std::string today() const { return platform::format_date_time("mm/dd/yyyy", clock.now()); }
    // Counts messages to the user and leaves out input boxes and dialogs, so a test can answer
    // those and still require that nothing else was said.
    std::size_t boxes() const {
        return ui.calls_of(pu::CallKind::Information).size() + ui.calls_of(pu::CallKind::Warning).size() +
               ui.calls_of(pu::CallKind::Error).size();
    }
    // Answers the markdown dialog: checks it shows, types the price and clicks the button.
    void answer_markdown(const std::string& price, const char* button = "bbtnOK") {
        // The handler runs later, when the click on the markdown button shows the dialog. Price
        // and button are captured by value because this function has returned by then.
        ui.expect_dialog([this, price, button](QDialog& d) {
            auto& dialog = static_cast<bo::TFormMarkdownConfirm&>(d);
            // FormShow fills the boxes. They are read before the price is typed over, so
            // shown_price holds what the dialog proposed and not the test's own text.
            dialog.FormShow();
            shown_date = dialog.MaskEditDate->EditText();
            shown_price = dialog.EditPrice->Text();
            shown_first = dialog.LabelFirstReceiptValue->text().toStdString();
            shown_orig = dialog.LabelOrigPriceValue->text().toStdString();
            dialog.EditPrice->SetText(price);
            // The button is found by its object name, so "bbtnCancel" takes the same path as the
            // default "bbtnOK".
            dialog.findChild<QPushButton*>(button)->click();
            return dialog.GetModalResult();
        });
    }

    // Shared by all tests of the suite, which read from it but do not write to it.
    static testsupport::TempDir* templ_;
    std::string data, terminal;
    // The order of the members from here on matters. scoped and services are initialised from ui,
    // setup and clock, so those come first; the window comes after them and is destroyed before
    // them.
    shared::SetupContext setup;
    platform::SystemClock clock;
    pu::ScriptedUi ui;
    pu::ScopedUi scoped{ui};
    bo::Session session;
    std::unique_ptr<bo::MainServices> services = std::make_unique<bo::MainServices>(setup, clock, ui);
    std::unique_ptr<bo::TFrmSTYLEman> window;
    // Filled by the dialog handler, so these are empty until a markdown dialog has been answered.
    std::string shown_date, shown_price, shown_first, shown_orig;
};

testsupport::TempDir* StyleApplyTest::templ_ = nullptr;

// ---- the price ----

TEST_F(StyleApplyTest, ThePriceGoesToTheItemsWhosePriceDiffersAndEachChangeIsWritten) {
    // The items start at 5, 7 and 9.5. Applying 7 changes A1 and A3, while A2 already has that
    // price and so gets no line.
    bo::TFrmSTYLEman& w = open();
    // An index is chosen beforehand so that the check further down can tell whether the apply
    // restored it.
    w.TablePluRef->SetIndexName("CODE");
    ui.expect_input("7");
    pu::click(*w.Button1);
    const auto asked = ui.calls_of(pu::CallKind::InputQuery);
    ASSERT_EQ(asked.size(), 1u) << ui.transcript();
    EXPECT_EQ(asked[0].caption, "Apply Price to PLU Items");
    EXPECT_EQ(asked[0].text, "Price");
    // The box proposes the style's own price, 19.99.
    EXPECT_EQ(asked[0].value, "19.99");
    EXPECT_DOUBLE_EQ(price_of("A1"), 7);
    EXPECT_DOUBLE_EQ(price_of("A2"), 7);
    EXPECT_FLOAT_EQ(static_cast<float>(price_of("A3")), 7);
    EXPECT_DOUBLE_EQ(price_of("B1"), 3) << "another style's item stays";
    EXPECT_EQ(feed(), apply_line("A1", "57") + apply_line("A3", "57")) << "A2 had the price: no line";
    EXPECT_EQ(receipts(), "") << "without updateho_plu";
    EXPECT_EQ(value("STYLE", "S1", "PRICE"), "19.99") << "the style's own price stays";
    EXPECT_EQ(w.TablePluRef->IndexName(), "CODE") << "the reading cursor's index is put back";
    EXPECT_EQ(boxes(), 0u) << ui.transcript();

    // 12.34567 is rounded to 12.3457; the suite's item table keeps prices to the cent, and
    // the line carries the price the item took.
    ui.expect_input("12.34567");
    pu::click(*w.Button1);
    for (const char* code : {"A1", "A2", "A3"})
        EXPECT_NEAR(price_of(code), 12.35, 0.00001) << code;
    // The first apply gave two lines. The second adds three, because all items then stood at 7 and
    // moved to 12.35. The line shows the stored 12.35 and not the rounded input 12.3457.
    const std::string two_applies = apply_line("A1", "57") + apply_line("A3", "57") + apply_line("A1", "512.35") +
                                    apply_line("A2", "512.35") + apply_line("A3", "512.35");
    EXPECT_EQ(feed(), two_applies);
    // Again: the items are written, but their price did not move, so no line.
    ui.expect_input("12.34567");
    // The stored 12.35 still differs from 12.3457, so the items are written again, but they end at
    // 12.35 as before. The line depends on the price before and after the write, not on the write
    // itself.
    pu::click(*w.Button1);
    EXPECT_EQ(feed(), two_applies);

    // Not a number, and Cancel: nothing changes and nothing is said.
    ui.expect_input("abc");
    pu::click(*w.Button1);
    // The false answers the box with Cancel. The text 1 would be a valid price, so it is the
    // Cancel that leaves the items alone.
    ui.expect_input("1", false);
    pu::click(*w.Button1);
    for (const char* code : {"A1", "A2", "A3"})
        EXPECT_NEAR(price_of(code), 12.35, 0.00001) << code;
    EXPECT_EQ(feed(), two_applies);
    EXPECT_EQ(boxes(), 0u) << ui.transcript();
}

// Separates two roundings that the normal table hides: the price is rounded to four decimals for
// the item and to three for the line, so 12.34567 is stored as 12.3457 and sent as 12.346.
TEST_F(StyleApplyTest, AnItemTableKeepingFourDecimalsTakesThePriceTo4AndTheLineTo3Decimals) {
    // PLU.DBF with PRICE of 4 decimals, the three items of the style again.
    const std::string def = testsupport::read_whole_file(build_paths::schema_dir() + "/PLU.DEF");
    // This has to match the layout line character for character, blanks included. The assertion
    // below stops the test if the layout no longer contains it.
    const std::string two = "PRICE       price                             30             9    2";
    const std::size_t at = def.find(two);
    ASSERT_NE(at, std::string::npos);
    std::string four = def;
    // Width 11 with 4 decimals leaves six digits before the point, just as width 9 with 2 does.
    // One blank fewer keeps the next column in its place.
    four.replace(at, two.size(), "PRICE       price                             30             11   4");
    // The built table is removed before the new build. Its rows go with it, which is why the three
    // items are added again below.
    for (const char* ext : {".DBF", ".MDX"})
        platform::fs::remove_file(data + "/PLU" + ext);
    testsupport::write_text_file(data + "/PLU.DEF", four);
    shared::TablesmithOptions options;
    options.marker_directory = data;
    options.clock = &clock;
    const shared::BuildReport report = shared::build_table("PLU", data, options);
    ASSERT_EQ(report.status, shared::BuildStatus::Built) << report.message;
    item("A1", "S1", "M", "RED", 5);
    // A2 starts at exactly the rounded price, so it counts as unchanged and has no line.
    item("A2", "S1", "L", "RED", 12.3457);
    item("A3", "S1", "M", "BLU", 9.5);
    bo::TFrmSTYLEman& w = open();
    ui.expect_input("12.34567");
    pu::click(*w.Button1);
    for (const char* code : {"A1", "A2", "A3"})
        EXPECT_NEAR(price_of(code), 12.3457, 0.00001) << code;
    EXPECT_EQ(feed(), apply_line("A1", "512.346") + apply_line("A3", "512.346")) << "A2 had the price already";
}

// The price part is missing from the line when the price is 0: the text ends after the item code,
// with no separator and no 5 behind it.
TEST_F(StyleApplyTest, WithUpdateHoPluThePriceLineAlsoGoesToReceiptsAndAZeroPriceIsLeftOut) {
    settings(true);
    bo::TFrmSTYLEman& w = open();
    ui.expect_input("0");
    pu::click(*w.Button1);
    // Put together by hand because apply_line always adds a separator and a value after the code.
    const std::string lines = "183" + kApplySep + "2" + kApplySep + "A1\r\n" + "183" + kApplySep + "2" + kApplySep +
                              "A2\r\n" + "183" + kApplySep + "2" + kApplySep + "A3\r\n";
    EXPECT_EQ(receipts(), lines);
    EXPECT_EQ(feed(), lines);
}

// In this mode the changes go to TERMHIST rows and not to the text files. A2 already costs 7 and
// gets no row. A price apply marks with a dollar, a description apply with a star.
TEST_F(StyleApplyTest, HeadOfficeModeMarksEachChangedItemWithADollarAndWritesNoLine) {
    setup.SysHeadOffice = true;
    bo::TFrmSTYLEman& w = open();
    ui.expect_input("7");
    pu::click(*w.Button1);
    EXPECT_EQ(history_rows(), (std::vector<std::string>{"183,1|A1|$", "183,1|A3|$"}));
    EXPECT_EQ(feed(), "");
    EXPECT_EQ(receipts(), "");
}

// ---- the description ----

TEST_F(StyleApplyTest, TheDescriptionIsCutToThirtyWhenNothingIsAppended) {
    bo::TFrmSTYLEman& w = open();
    // The text has 44 characters. The first 30 end inside the word SLEEVE and give "CLASSIC OXFORD
    // SHIRT LONG SLEE".
    const std::string text = "CLASSIC OXFORD SHIRT LONG SLEEVE BUTTON DOWN";
    ui.expect_input(text);
    pu::click(*w.Button2);
    const auto asked = ui.calls_of(pu::CallKind::InputQuery);
    ASSERT_EQ(asked.size(), 1u) << ui.transcript();
    EXPECT_EQ(asked[0].caption, "Apply Description to PLU Items");
    EXPECT_EQ(asked[0].text, "Description");
    EXPECT_EQ(asked[0].value, "Oxford");
    const std::string cut = text.substr(0, 30);
    for (const char* code : {"A1", "A2", "A3"})
        EXPECT_EQ(value("PLU", code, "DESC"), cut) << code;
    EXPECT_EQ(value("PLU", "B1", "DESC"), "Item B1");
    EXPECT_EQ(value("STYLE", "S1", "DESC"), "Oxford") << "the style's own name stays";
    EXPECT_EQ(feed(), apply_line("A1", "3" + cut) + apply_line("A2", "3" + cut) + apply_line("A3", "3" + cut));
    // The same description again changes nothing and writes nothing.
    ui.expect_input(text);
    // The cut has to come before the comparison. The full 44 characters would differ from the
    // stored 30 and bring three more lines.
    pu::click(*w.Button2);
    EXPECT_EQ(feed(), apply_line("A1", "3" + cut) + apply_line("A2", "3" + cut) + apply_line("A3", "3" + cut));
    // Cancel changes nothing.
    ui.expect_input("Other", false);
    pu::click(*w.Button2);
    EXPECT_EQ(value("PLU", "A1", "DESC"), cut);
    EXPECT_EQ(boxes(), 0u) << ui.transcript();
}

TEST_F(StyleApplyTest, TheDescriptionTakesEachItemsOwnCodesByTheSwitches) {
    // X (the size) appended as its code, Y (the colour) as its description.
    settings(true, {1, 2, 0});
    bo::TFrmSTYLEman& w = open();
    ui.expect_input("Tee");
    pu::click(*w.Button2);
    // The size adds its code M and the colour RED its list text Red. A2's size L needs no list
    // row, because mode 1 takes the code as it is.
    EXPECT_EQ(value("PLU", "A1", "DESC"), "Tee M Red");
    EXPECT_EQ(value("PLU", "A2", "DESC"), "Tee L Red");
    EXPECT_EQ(value("PLU", "A3", "DESC"), "Tee M") << "a colour the list lacks appends a lone blank";
    const std::string r = receipts();
    EXPECT_NE(r.find(apply_line("A1", "3Tee M Red")), std::string::npos) << r;
    // With updateho_plu both files receive the same text.
    EXPECT_EQ(feed(), r);
}

TEST_F(StyleApplyTest, AStyleWhoseMatrixIsMissingAppendsNoCodes) {
    // The X switch is on, so with a matrix the item would become "Plain M". Style S3 names a
    // matrix that has no row, and the axis codes are then left out.
    settings(false, {1, 0, 0});
    style("S3", "NOPE", 0);
    item("C1", "S3", "M", "RED", 1);
    bo::TFrmSTYLEman& w = open("S3");
    ui.expect_input("Plain");
    pu::click(*w.Button2);
    EXPECT_EQ(value("PLU", "C1", "DESC"), "Plain");
}

TEST_F(StyleApplyTest, HeadOfficeModeMarksEachNewDescriptionWithAStar) {
    setup.SysHeadOffice = true;
    bo::TFrmSTYLEman& w = open();
    // The typed text is what A2 is already called, so just A1 and A3 change and are marked.
    ui.expect_input("Item A2");
    pu::click(*w.Button2);
    EXPECT_EQ(history_rows(), (std::vector<std::string>{"183,1|A1|*", "183,1|A3|*"}));
    EXPECT_EQ(feed(), "");
}

// ---- the markdown ----

TEST_F(StyleApplyTest, AMarkdownRecordsItsRowAndPricesTheItemsAndTheStyle) {
    bo::TFrmSTYLEman& w = open();
    // The answer has to be queued before the click, since the dialog is shown and answered within
    // the click.
    answer_markdown("15.00");
    pu::click(*w.bbtnMarkdown);
    const auto dialogs = ui.calls_of(pu::CallKind::Dialog);
    ASSERT_EQ(dialogs.size(), 1u) << ui.transcript();
    EXPECT_EQ(dialogs[0].caption, "Markdowns");
    EXPECT_EQ(shown_date, today());
    EXPECT_EQ(shown_price, "19.99");
    EXPECT_EQ(shown_first, "");
    EXPECT_EQ(shown_orig, "") << "no original price yet";
    // One markdown gives one history row for the style, whatever the number of its items.
    EXPECT_EQ(markdown_rows(), (std::vector<std::string>{today() + "|S1|15.00|5"}));
    for (const char* code : {"A1", "A2", "A3"}) {
        EXPECT_DOUBLE_EQ(price_of(code), 15) << code;
        EXPECT_EQ(value("PLU", code, "MD_DATE").empty(), false) << code;
    }
    {
        pd::Table t;
        t.SetDatabaseName(data);
        t.SetTableName("PLU");
        t.Open();
        // The loop checks the date itself for the items of S1; the check above just showed that it
        // is not blank.
        for (t.First(); !t.Eof(); t.Next())
            if (t.FieldByName("STYLE_").AsString() == "S1") {
                EXPECT_EQ(platform::format_date_time("mm/dd/yyyy", t.FieldByName("MD_DATE").AsDateTime()), today());
            }
    }
    EXPECT_DOUBLE_EQ(price_of("B1"), 3);
    EXPECT_EQ(value("PLU", "B1", "MD_DATE"), "");
    EXPECT_EQ(value("STYLE", "S1", "PRICE"), "15");
    // S1 had no original price, so the field takes the markdown price 15 and not the earlier
    // 19.99.
    EXPECT_EQ(value("STYLE", "S1", "ORIGPRICE"), "15");
    EXPECT_DOUBLE_EQ(w.Table1->FieldByName("PRICE").AsFloat(), 15) << "the window shows the new price";
    // The services object handed over in open() keeps the last markdown price.
    EXPECT_DOUBLE_EQ(services->MarkdownPrice(), 15);
    EXPECT_EQ(feed(), "") << "a markdown writes no line";
    EXPECT_EQ(receipts(), "");
    EXPECT_EQ(boxes(), 0u) << ui.transcript();
}

TEST_F(StyleApplyTest, AStyleWithAnOriginalPriceKeepsItAndTheDialogShowsIt) {
    style("S4", "M1", 30);
    item("D1", "S4", "M", "RED", 25);
    {
        // The first receipt date is set on the stored row, since style() has no argument for it.
        // It is done before open(), so the window reads the finished record.
        pd::Table t;
        t.SetDatabaseName(data);
        t.SetTableName("STYLE");
        t.Open();
        for (t.First(); !t.Eof(); t.Next())
            if (t.FieldByName("CODE").AsString() == "S4") {
                t.Edit();
                t.FieldByName("DATE1RCPT").SetAsDateTime(platform::encode_date(2026, 3, 7));
                t.Post();
            }
    }
    bo::TFrmSTYLEman& w = open("S4");
    answer_markdown("12.5");
    pu::click(*w.bbtnMarkdown);
    EXPECT_EQ(shown_first, "03/07/2026");
    // The dialog shows two decimals, while the table's own text for the same value further down is
    // "30".
    EXPECT_EQ(shown_orig, "30.00");
    EXPECT_EQ(value("STYLE", "S4", "PRICE"), "12.5");
    EXPECT_EQ(value("STYLE", "S4", "ORIGPRICE"), "30");
    EXPECT_DOUBLE_EQ(price_of("D1"), 12.5);
}

TEST_F(StyleApplyTest, CancelChangesNothingAndAPriceThatIsNoNumberKeepsTheDialogOpen) {
    bo::TFrmSTYLEman& w = open();
    // 15 is a valid price here, so it is the Cancel button alone that keeps the tables unchanged.
    answer_markdown("15", "bbtnCancel");
    pu::click(*w.bbtnMarkdown);
    bool stayed_open = false;
    // Written out because answer_markdown clicks a single button. Here OK is refused first and
    // Cancel follows in the same dialog. Capturing by reference works because the handler runs
    // inside the click below, while stayed_open still exists.
    ui.expect_dialog([&](QDialog& d) {
        auto& dialog = static_cast<bo::TFormMarkdownConfirm&>(d);
        dialog.FormShow();
        dialog.EditPrice->SetText("x");
        dialog.bbtnOK->click();
        // No modal result after OK means that the dialog did not accept the text and is still
        // waiting.
        stayed_open = dialog.GetModalResult() == pu::ModalResult::None;
        // Cancel still closes it.
        dialog.bbtnCancel->click();
        return dialog.GetModalResult();
    });
    pu::click(*w.bbtnMarkdown);
    EXPECT_TRUE(stayed_open);
    EXPECT_TRUE(markdown_rows().empty());
    EXPECT_DOUBLE_EQ(price_of("A1"), 5);
    EXPECT_EQ(value("STYLE", "S1", "PRICE"), "19.99");
    EXPECT_EQ(value("STYLE", "S1", "ORIGPRICE"), "");
    EXPECT_EQ(boxes(), 0u) << ui.transcript();
}

TEST_F(StyleApplyTest, AHistoryRowThatCannotBeWrittenChangesNoPrice) {
    // A second process holds the history table. Waiting for "ready" makes sure the file is held
    // before the markdown starts.
    testsupport::ChildProcess holder;
    holder.start(testsupport::helper_path("EXCLUSIVE_HOLDER"), {data + "/MARKDOWN.DBF"});
    ASSERT_EQ(holder.read_line(30000).value_or(""), "ready");
    bo::TFrmSTYLEman& w = open();
    answer_markdown("15");
    pu::click(*w.bbtnMarkdown);
    // The file is released before markdown_rows() opens the same table.
    holder.write_line("quit");
    holder.wait();
    const auto errors = ui.calls_of(pu::CallKind::Error);
    ASSERT_EQ(errors.size(), 1u) << ui.transcript();
    EXPECT_NE(errors[0].text.find("MARKDOWN.DBF"), std::string::npos) << errors[0].text;
    EXPECT_TRUE(markdown_rows().empty());
    // The history row is written ahead of the prices. When it fails, the items and the style keep
    // what they had.
    EXPECT_DOUBLE_EQ(price_of("A1"), 5);
    EXPECT_EQ(value("STYLE", "S1", "PRICE"), "19.99");
}

TEST_F(StyleApplyTest, AStyleUpdateThatFailsStillUpdatesTheItemsAndSaysWhat) {
    testsupport::ChildProcess holder;
    holder.start(build_paths::record_holder(), {data, "STYLE"});
    ASSERT_EQ(holder.read_line(), "ready");
    bo::TFrmSTYLEman& w = open();
    // The record is locked after the window has opened and found S1, so the lock meets the update
    // and not the search.
    holder.write_line("lock S1");
    ASSERT_EQ(holder.read_line(), "ok");
    answer_markdown("15");
    pu::click(*w.bbtnMarkdown);
    holder.write_line("quit");
    holder.wait();
    // The history row and the items are done although the style's record is locked; just the style
    // keeps 19.99.
    EXPECT_EQ(markdown_rows(), (std::vector<std::string>{today() + "|S1|15.00|5"}));
    for (const char* code : {"A1", "A2", "A3"})
        EXPECT_DOUBLE_EQ(price_of(code), 15) << code;
    EXPECT_EQ(value("STYLE", "S1", "PRICE"), "19.99");
    const auto warnings = ui.calls_of(pu::CallKind::Warning);
    ASSERT_EQ(warnings.size(), 1u) << ui.transcript();
    EXPECT_NE(warnings[0].text.find("the price of style S1"), std::string::npos) << warnings[0].text;
    // The warning names what failed and nothing else, so the word items must not appear in it.
    EXPECT_EQ(warnings[0].text.find("items"), std::string::npos) << "the items were updated: " << warnings[0].text;
}

TEST_F(StyleApplyTest, HeadOfficeMarkdownToTheOwnPriceMarksTheItemsButNotTheStyle) {
    setup.SysHeadOffice = true;
    bo::TFrmSTYLEman& w = open();
    // S1 already costs 19.99, so it has no change to mark. Its items move from 5, 7 and 9.5 and
    // get their rows.
    answer_markdown("19.99");
    pu::click(*w.bbtnMarkdown);
    EXPECT_EQ(history_rows(), (std::vector<std::string>{"183,1|A1|*", "183,1|A2|*", "183,1|A3|*"}));
    answer_markdown("17");
    pu::click(*w.bbtnMarkdown);
    const std::vector<std::string> rows = history_rows();
    // Three item rows from the first markdown are used again and one row for the style is added,
    // which makes four and not seven.
    ASSERT_EQ(rows.size(), 4u) << "the items are marked again, the style once";
    EXPECT_EQ(rows[3], "183,51|S1|*");
    EXPECT_EQ(feed(), "");
    EXPECT_EQ(receipts(), "");
}

// Needs no tables, so it runs outside the fixture and just builds the dialog and checks its fixed
// texts.
TEST(StyleApplyDialog, TheMarkdownDialogFitsAndItsDateBoxIsMaskedAndReadOnly) {
    bo::TFormMarkdownConfirm dialog;
    EXPECT_EQ(dialog.Caption(), "Markdowns");
    EXPECT_EQ(dialog.MaskEditDate->EditMask(), bo::kMarkdownDateMask);
    EXPECT_TRUE(dialog.MaskEditDate->isReadOnly());
    EXPECT_EQ(dialog.LabelDateHint->text().toStdString(), " MM    DD   YYYY");
    EXPECT_EQ(dialog.LabelDate->text().toStdString(), "Markdown Date:");
    EXPECT_EQ(dialog.LabelPrice->text().toStdString(), "Markdown Price:");
    EXPECT_EQ(dialog.LabelFirstReceipt->text().toStdString(), "Date of First Receipt:");
    EXPECT_EQ(dialog.LabelOrigPrice->text().toStdString(), "Original Price:");
    EXPECT_EQ(dialog.bbtnOK->text().toStdString(), "OK");
    EXPECT_EQ(dialog.bbtnCancel->text().toStdString(), "Cancel");
    // The layout has to settle first, so that width and height are those the texts need. The limit
    // is a screen of 1024 by 768.
    dialog.adjustSize();
    EXPECT_LE(dialog.width(), 1024);
    EXPECT_LE(dialog.height(), 768);
}

} // namespace
