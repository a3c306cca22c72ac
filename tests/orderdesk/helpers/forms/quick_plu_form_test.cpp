// Tests of the quick item form, driven offscreen through ShowQuickPluEdit with the form
// driver and the scripted UI over real tables in a temporary store: opening, edit states,
// code and look-up entry, the price display, the checks and defaults of a save, and the
// update records for the registers, head office and the change history.
#include "orderdesk/helpers/forms/quick_plu_form.h"

#include <QApplication>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/data/dataset.h"
#include "platform/fs/files.h"
#include "platform/ui/form_driver.h"
#include "platform/ui/scripted_ui.h"
#include "shared/settings/appltag.h"
#include "shared/settings/storetag.h"
#include "shared/settings/systag.h"
#include "shared/tables/table_classes.h"
#include "table_classes_fixture.h"

namespace orderdesk {
namespace {

namespace ui = platform::ui;
using testsupport::make_dirs;
using testsupport::write_text_file;
using Row = std::map<std::string, std::string>;

// The feed's field separator is the single byte 0xBA. The same sign in UTF-8 is the two bytes C2
// BA and so contains it, which the separator test further down relies on. Being a std::string, it
// also makes "183" + kSep a string sum instead of an addition of two pointers.
const std::string kSep = "\xBA";

// The store's switches a test sets.
struct Options {
    // head_office and auto_edit are written to the ini file, leading_zeros to the ApplTag record
    // and the other switches to the StoreTag record.
    bool head_office = false;
    bool auto_edit = false;
    // When set, a price of 1.5 is shown as 1.50, otherwise as 1.500. Costs keep two decimals
    // either way.
    bool two_decimals = true;
    bool updateho_plu = false;
    // Reaches a new item the other way round: NON_DISC becomes False when this is set and True
    // when it is not.
    bool discountable = false;
    bool kit_handling = false;
    // Works only together with kit_handling. Set alone, it leaves KITPRINT of a new item at False.
    bool kit_print_default = false;
    bool leading_zeros = false;
};

// GoogleTest builds a new fixture object for each test, so switches and recorded UI calls do not
// carry over. A test prepares rows and switches first, calls run with a script that acts on the
// open form, and reads tables and feed files after run has returned.
class QuickPluFormTest : public bo_test::TablesTest {
protected:
    // The base class must be set up first because the paths below come from its directory. The
    // tables have to exist before add can fill them, and configure comes last so that a test
    // without switches of its own still finds complete settings.
    void SetUp() override {
        TablesTest::SetUp();
        make_dirs(dir.file("prog"));
        make_dirs(dir.file("run"));
        setup.current_directory = dir.file("run");
        // SysTag.Dat lies in the current directory and names the other two places. Program, run
        // and data directories differ on purpose, so a file looked for in the wrong one is not
        // found by chance.
        shared::TSysTag tag(setup.current_directory, "SysTag.Dat");
        tag.writewindows_program_directory(dir.file("prog"));
        tag.writedata_directory(dir.path());
        // A fatal failure here ends SetUp, and GoogleTest then skips the body of the test instead
        // of running it on half a store.
        ASSERT_TRUE(tag.Post());
        make_tables(
            {"PLU", "PLUSTORE", "PLUZONE", "STORES", "TERRITRY", "DEPT", "CATEGORY", "VENDOR", "TERMHIST"});
        // Only the terminal folders are made. Their UPDATES folders are left out, so a feed can
        // appear only if the save creates the folder itself.
        for (int n = 1; n <= 2; ++n)
            make_dirs(terminal(n));
        // Codes 1 and 12 start with the same digit, so a look-up that compared only the start of a
        // code would pick the wrong department.
        add("DEPT.DBF", {{"CODE", "1"}, {"NAME", "Dairy"}});
        add("DEPT.DBF", {{"CODE", "12"}, {"NAME", "Grocery"}});
        add("CATEGORY.DBF", {{"CODE", "5"}, {"DESC", "Groceries"}});
        add("VENDOR.DBF", {{"CODE", "V1"}, {"NAME", "Acme"}});
        add("STORES.DBF", {{"STORE_", "1"}, {"NAME", "Main"}});
        add("STORES.DBF", {{"STORE_", "2"}, {"NAME", "East"}});
        add("TERRITRY.DBF", {{"COMPCODE", "Z1"}, {"NAME", "North"}});
        add("TERRITRY.DBF", {{"COMPCODE", "Z2"}, {"NAME", "South"}});
        // An empty Options means the member defaults above: store mode, no automatic editing and
        // prices with two decimals.
        configure({});
    }

    // Writes the whole set of switches, also those that are false, so a second call within one
    // test undoes what the first one set. Call it before run, since the form is opened against the
    // files as they are then. The ASSERT checks leave only this function and need it to return
    // void.
    void configure(const Options& o) {
        options = o;
        write_text_file(dir.file("Rarevova.ini"), std::string("[String]\r\nProgName=Orders\r\nHeadOffice=") +
                                                      (o.head_office ? "1" : "0") +
                                                      "\r\nAutoEdit=" + (o.auto_edit ? "1" : "0") + "\r\n");
        shared::TStoreTag store(dir.path(), "STORETAG.DAT");
        // Terminals start at slot 1, as slot 0 does not count as a terminal. These two slots
        // become the form's UpdateDirs.
        store.writeTerminalDirs(1, terminal(1));
        store.writeTerminalDirs(2, terminal(2));
        store.writetwo_decimal_places_implied(o.two_decimals);
        store.writeupdateho_plu(o.updateho_plu);
        store.writedefault_dept_discountable(o.discountable);
        store.writesupport_kit_handling(o.kit_handling);
        store.writeprint_kit_default_default(o.kit_print_default);
        ASSERT_TRUE(store.Post());
        shared::TInventTag appl(dir.path(), "ApplTag.Dat");
        appl.writeallow_leading_zeroes(o.leading_zeros);
        ASSERT_TRUE(appl.Post());
    }

    std::string terminal(int n) const { return dir.file("term" + std::to_string(n)); }
    std::string feed(int n) const { return terminal(n) + "/UPDATES/UPDATES.PLU"; }
    // A missing file and an empty one both give "". A test that expects "" therefore says that no
    // line was written, not that the file is absent.
    std::string read_or_empty(const std::string& path) const {
        return platform::fs::file_exists(path) ? testsupport::read_whole_file(path) : std::string();
    }

    // Adds one row through a table object that lives only for this call. Values are given as text
    // and converted by the field. A name the table does not have is skipped silently, so a
    // misspelt field in a test leaves the column blank instead of failing.
    void add(const std::string& table, const Row& row) {
        bo::TOrvantaTable t(setup, clock);
        t.SetTableName(table);
        t.Open();
        t.Append();
        for (const auto& [name, value] : row)
            if (platform::data::Field* f = t.FindField(name)) f->SetAsString(value);
        t.Post();
    }
    // Reads the given columns of the whole table as text, in the order in which First and Next
    // walk it. Numbers and flags come in the field's own text form: a price stored as 2.00 reads
    // "2", a flag "True" or "False". The save tests rely on a newly saved item being the last row.
    std::vector<Row> rows(const std::string& table, const std::vector<std::string>& fields) {
        bo::TOrvantaTable t(setup, clock);
        t.SetTableName(table);
        t.Open();
        std::vector<Row> out;
        for (t.First(); !t.Eof(); t.Next()) {
            Row r;
            for (const std::string& f : fields)
                r[f] = t.FieldByName(f).AsString();
            out.push_back(r);
        }
        return out;
    }
    // The defaults make an item that passes the checks of a save: department 12 is in the list,
    // and the code serves as number too. A test that wants a change of price must type something
    // other than 2.00.
    void add_item(const std::string& code, const std::string& dept = "12",
                  const std::string& price = "2.00") {
        add("PLU.DBF", {{"CODE", code},
                        {"PLU_NUM", code},
                        {"DESC", "Item " + code},
                        {"DEPT", dept},
                        {"PRICE", price},
                        {"COST", "1.00"}});
    }

    // Opens the form for the code and runs the script while it is shown; the entry point's answer.
    bool run(const std::string& code, const std::function<void(TFrmQUKPLU_man&)>& script) {
        // The script is queued before the form is opened, because the scripted UI runs it in place
        // of the modal loop. It may capture by reference, as it is finished when ShowQuickPluEdit
        // returns.
        scripted.expect_dialog([&](QDialog& d) {
            // A cast to a reference throws if another dialog comes up, so a script cannot run on
            // the wrong form.
            auto& form = dynamic_cast<TFrmQUKPLU_man&>(d);
            EXPECT_EQ(context.FrmQUKPLU_man, &form);
            // Showing the form and handling the waiting events lets focus changes queued during
            // opening happen before the script looks at the form.
            form.show();
            QApplication::processEvents();
            script(form);
            // Hands back the result the form set itself, so the entry point's answer depends on
            // the button the script pressed: true after OK, false after Cancel or the close box.
            return form.GetModalResult();
        });
        return ShowQuickPluEdit(context, &owner, code);
    }
    // Replaces the box's text as typed and leaves the box with Enter.
    static void type_into(QWidget& box, const std::string& text) {
        // The box needs the focus first, since leaving it with Return is what takes the text over
        // into the record. Selecting everything makes the typed text replace the old one. Of the
        // two casts only the one that fits the box gives a pointer; a combo box is edited through
        // its inner line edit.
        ui::set_focus(box);
        if (auto* edit = qobject_cast<QLineEdit*>(&box)) edit->selectAll();
        if (auto* combo = qobject_cast<QComboBox*>(&box)) combo->lineEdit()->selectAll();
        // Typing an empty text would press no key and leave the old value, so Backspace deletes
        // the selection instead.
        if (text.empty())
            ui::press_key(box, ui::vk::Back);
        else
            ui::type_text(box, text);
        ui::press_key(box, ui::vk::Return);
        // Some answers of the form, such as moving the focus back to a refused box, are queued and
        // happen only here.
        QApplication::processEvents();
    }
    // Reads the form's current record, including values not saved yet, and not the text shown in a
    // box. The two differ for look-ups: "12" in the record is shown as "12 - Grocery".
    static std::string field(TFrmQUKPLU_man& f, const char* name) {
        return f.Table1->FieldByName(name).AsString();
    }
    // Only error boxes count, in the order shown. A refusal without a message leaves this list
    // empty.
    std::vector<std::string> errors() const {
        std::vector<std::string> texts;
        for (const auto& call : scripted.calls_of(ui::CallKind::Error))
            texts.push_back(call.text);
        return texts;
    }
    // BitBtn1 saves and closes the form, but a refused save leaves it open. The script must then
    // press BitBtn2, which cancels.
    void ok(TFrmQUKPLU_man& f) { ui::click(*f.BitBtn1); }

    Options options;
    ui::ScriptedUi scripted;
    // Declared after scripted, so it is built later and destroyed earlier, and never outlasts the
    // UI it refers to.
    ui::ScopedUi scoped{scripted};
    QWidget owner;
    QuickPluContext context{setup, clock, scripted};
};

// A1 exists, so the false answers come from the missing owner and the empty code, not from a
// missing item.
TEST_F(QuickPluFormTest, NoOwnerOrNoCodeAnswersFalseAndShowsNothing) {
    add_item("A1");
    EXPECT_FALSE(ShowQuickPluEdit(context, nullptr, "A1"));
    EXPECT_FALSE(ShowQuickPluEdit(context, &owner, ""));
    EXPECT_TRUE(scripted.calls().empty()) << scripted.transcript();
    EXPECT_EQ(context.FrmQUKPLU_man, nullptr);
}

TEST_F(QuickPluFormTest, AnExistingItemOpensReadOnlyAndF3MakesAllButTheCodeEditable) {
    add_item("A1");
    TFrmQUKPLU_man* before = reinterpret_cast<TFrmQUKPLU_man*>(&owner); // any earlier instance
    // The pointer is only compared in this test and never followed. A value other than null shows
    // that the reference is put back and not just cleared.
    context.FrmQUKPLU_man = before;
    const bool result = run("A1", [&](TFrmQUKPLU_man& f) {
        EXPECT_EQ(f.Caption(), "Create /Edit PLU Record");
        EXPECT_EQ(f.Panel1->Caption(), "Create /Edit PLU Record");
        EXPECT_EQ(f.LabelPLU_NUM->text().toStdString(), "UPC/PLU#:");
        EXPECT_EQ(ui::shown_text(*f.DBEditDESC), "Item A1");
        EXPECT_EQ(ui::shown_text(*f.DBComboDEPT), "12 - Grocery");
        EXPECT_EQ(f.DBComboDEPT->Items, (std::vector<std::string>{"1 - Dairy", "12 - Grocery"}));
        EXPECT_EQ(f.StoreList, (std::vector<std::string>{"1", "2"}));
        EXPECT_TRUE(f.ZoneList.empty()); // store mode
        EXPECT_EQ(f.UpdateDirs, (std::vector<std::string>{terminal(1), terminal(2)}));
        // The read-only state shows in the colour as well: boxes take the button face colour now
        // and the window colour after F3.
        EXPECT_EQ(ui::color_of(*f.DBEditDESC), ui::button_face_color());
        // The casts to QWidget give the list one common type. The check then casts across to
        // DataControl, the interface that knows the read-only state.
        for (QWidget* box : {static_cast<QWidget*>(f.DBEditCODE), static_cast<QWidget*>(f.DBEditDESC),
                             static_cast<QWidget*>(f.DBComboDEPT), static_cast<QWidget*>(f.DBEditTAX_CODE)})
            EXPECT_TRUE(dynamic_cast<ui::DataControl*>(box)->ReadOnly()) << box->objectName().toStdString();
        ui::press_key(f, ui::vk::F3);
        EXPECT_EQ(f.Table1->State(), platform::data::DataSetState::Edit);
        // The code identifies the record, so F3 leaves it locked.
        EXPECT_TRUE(f.DBEditCODE->ReadOnly());
        for (QWidget* box : {static_cast<QWidget*>(f.DBEditPLU_NUM), static_cast<QWidget*>(f.DBEditDESC),
                             static_cast<QWidget*>(f.DBComboDEPT), static_cast<QWidget*>(f.DBComboCATEGORY),
                             static_cast<QWidget*>(f.DBComboVENDOR), static_cast<QWidget*>(f.DBEditPRICE),
                             static_cast<QWidget*>(f.DBEditCOST), static_cast<QWidget*>(f.DBEditTAX_CODE)})
            EXPECT_FALSE(dynamic_cast<ui::DataControl*>(box)->ReadOnly()) << box->objectName().toStdString();
        EXPECT_EQ(ui::color_of(*f.DBEditDESC), ui::window_color());
        // Nothing was changed, so OK still answers true, but the change list is empty and the
        // feeds read after the form stay empty.
        ok(f);
        EXPECT_EQ(f.DialogResult, 1);
    });
    EXPECT_TRUE(result);
    EXPECT_EQ(context.FrmQUKPLU_man, before); // the program's reference is put back
    EXPECT_TRUE(errors().empty()) << scripted.transcript();
    EXPECT_EQ(read_or_empty(feed(1)), "");
    EXPECT_EQ(read_or_empty(feed(2)), "");
}

// Unlike editing after F3, this mode leaves the code box open as well.
TEST_F(QuickPluFormTest, InAutoEditModeTheBoxesStayEditable) {
    Options o;
    o.auto_edit = true;
    configure(o);
    add_item("A1");
    run("A1", [&](TFrmQUKPLU_man& f) {
        EXPECT_FALSE(f.DBEditDESC->ReadOnly());
        EXPECT_FALSE(f.DBEditCODE->ReadOnly());
        ui::click(*f.BitBtn2);
    });
}

TEST_F(QuickPluFormTest, AMissingCodeOpensANewRecordThatCancelDiscards) {
    add_item("A1");
    // N1 is not in the table, so the form starts an insert and puts the given code into both CODE
    // and PLU_NUM. Cancel must leave neither the item nor store rows behind.
    const bool result = run("N1", [&](TFrmQUKPLU_man& f) {
        EXPECT_EQ(f.Table1->State(), platform::data::DataSetState::Insert);
        EXPECT_EQ(field(f, "CODE"), "N1");
        EXPECT_EQ(field(f, "PLU_NUM"), "N1");
        EXPECT_FALSE(f.DBEditCODE->ReadOnly());
        EXPECT_EQ(f.focusWidget(), f.DBEditPLU_NUM);
        ui::click(*f.BitBtn2);
        EXPECT_EQ(f.DialogResult, 2);
    });
    EXPECT_FALSE(result);
    EXPECT_EQ(rows("PLU.DBF", {"CODE"}).size(), 1u);
    EXPECT_TRUE(rows("PLUSTORE.DBF", {"CODE"}).empty());
}

// The feed line starts with 183, 1 and the code, followed by one entry per changed field, each a
// mark and the value without a gap: 2 and N1 for PLU_NUM, 4 and 12 for DEPT. Both terminals get
// the same line, and no zone rows appear in store mode.
TEST_F(QuickPluFormTest, ANewItemSavedWithADepartmentGetsARowPerStoreAndItsFeedLine) {
    const bool result = run("N1", [&](TFrmQUKPLU_man& f) {
        type_into(*f.DBComboDEPT, "12");
        EXPECT_EQ(field(f, "DEPT"), "12");
        ok(f);
    });
    EXPECT_TRUE(result) << scripted.transcript();
    const auto items = rows("PLU.DBF", {"CODE", "DEPT", "PLU_NUM"});
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].at("DEPT"), "12");
    EXPECT_EQ(rows("PLUSTORE.DBF", {"STORE_", "CODE"}),
              (std::vector<Row>{{{"STORE_", "1"}, {"CODE", "N1"}}, {{"STORE_", "2"}, {"CODE", "N1"}}}));
    EXPECT_TRUE(rows("PLUZONE.DBF", {"CODE"}).empty());
    const std::string line = "183" + kSep + "1" + kSep + "N1" + kSep + "2N1" + kSep + "412\r\n";
    EXPECT_EQ(read_or_empty(feed(1)), line);
    EXPECT_EQ(read_or_empty(feed(2)), line);
}

// Head office keeps a new item in TERMHIST with the mark "*" in place of a list of field marks,
// and writes no feed. Each zone gets a row that is not enabled yet; the store rows are made as in
// store mode.
TEST_F(QuickPluFormTest, InHeadOfficeModeANewItemIsMarkedNewAndGetsItsZoneRows) {
    Options o;
    o.head_office = true;
    configure(o);
    const bool result = run("N1", [&](TFrmQUKPLU_man& f) {
        EXPECT_EQ(f.ZoneList, (std::vector<std::string>{"Z1", "Z2"}));
        type_into(*f.DBComboDEPT, "12");
        ok(f);
    });
    EXPECT_TRUE(result) << scripted.transcript();
    EXPECT_EQ(rows("PLUZONE.DBF", {"COMPCODE", "CODE", "ENABLED"}),
              (std::vector<Row>{{{"COMPCODE", "Z1"}, {"CODE", "N1"}, {"ENABLED", "False"}},
                                {{"COMPCODE", "Z2"}, {"CODE", "N1"}, {"ENABLED", "False"}}}));
    EXPECT_EQ(rows("PLUSTORE.DBF", {"CODE"}).size(), 2u);
    EXPECT_EQ(rows("TERMHIST.DBF", {"REC_ID", "CODE", "CHANGES"}),
              (std::vector<Row>{{{"REC_ID", "183,1"}, {"CODE", "N1"}, {"CHANGES", "*"}}}));
    EXPECT_EQ(read_or_empty(feed(1)), "");
}

struct CodeCase {
    const char* name;
    bool leading_zeros;
    const char* typed;
    const char* stored;
};
// GoogleTest finds PrintTo through the namespace of its argument, so it has to stay beside the
// type. Failures then show the case's name instead of raw bytes.
void PrintTo(const CodeCase& c, std::ostream* os) {
    *os << c.name;
}

class QuickPluCodeEntryTest : public QuickPluFormTest, public ::testing::WithParamInterface<CodeCase> {};

// The item is a new one, so its code box can be edited. Zeros are dropped only from what is typed:
// the code "0N" handed to the entry point keeps its zero even where the setting forbids it.
TEST_P(QuickPluCodeEntryTest, TypedCodesLoseTheirLeadingZerosUnlessAllowed) {
    Options o;
    o.leading_zeros = GetParam().leading_zeros;
    configure(o);
    run("0N", [&](TFrmQUKPLU_man& f) {
        EXPECT_EQ(field(f, "CODE"), "0N"); // the code given is kept as given
        type_into(*f.DBEditCODE, GetParam().typed);
        EXPECT_EQ(field(f, "CODE"), GetParam().stored);
        ui::click(*f.BitBtn2);
    });
}

// With zeros not allowed, "000" loses all three characters and an empty code remains; no last zero
// is kept.
INSTANTIATE_TEST_SUITE_P(Codes, QuickPluCodeEntryTest,
                         ::testing::Values(CodeCase{"ZerosGo", false, "000123", "123"},
                                           CodeCase{"ZerosKept", true, "000123", "000123"},
                                           CodeCase{"OnlyZerosGiveNothing", false, "000", ""}),
                         [](const auto& info) { return std::string(info.param.name); });

// The number has to be cleared first, because the form has already filled it with N1. Only then
// can the test see that a typed code is copied into the empty number.
TEST_F(QuickPluFormTest, ACodeTypedIntoANewItemWithoutNumberBecomesItsNumber) {
    run("N1", [&](TFrmQUKPLU_man& f) {
        type_into(*f.DBEditPLU_NUM, "");
        EXPECT_EQ(field(f, "PLU_NUM"), "");
        type_into(*f.DBEditCODE, "N2");
        EXPECT_EQ(field(f, "PLU_NUM"), "N2");
        ui::click(*f.BitBtn2);
    });
}

// A1 starts with the listed department 1, and B1 has 77, which no list entry holds. A refused
// entry keeps the old value, restores the text and returns the focus to the box, without any
// message.
TEST_F(QuickPluFormTest, DepartmentsAreTypedOrPickedFromTheListAndOthersAreRefusedSilently) {
    add_item("A1", "1");
    add_item("B1", "77");
    run("A1", [&](TFrmQUKPLU_man& f) {
        ui::press_key(f, ui::vk::F3);
        type_into(*f.DBComboDEPT, "12");
        EXPECT_EQ(field(f, "DEPT"), "12");
        // 99 is not in the list, so the record keeps 12.
        type_into(*f.DBComboDEPT, "99");
        EXPECT_EQ(field(f, "DEPT"), "12");
        QApplication::processEvents();
        EXPECT_EQ(f.focusWidget(), f.DBComboDEPT);
        EXPECT_EQ(ui::shown_text(*f.DBComboDEPT), "12 - Grocery");
        const int dairy = f.DBComboDEPT->IndexOf("1 - Dairy");
        ASSERT_GE(dairy, 0);
        // Qt does not send activated when the index is set by the program, only when a user picks
        // an entry. The test sends it itself to play the part of the user.
        f.DBComboDEPT->setCurrentIndex(dairy);
        Q_EMIT f.DBComboDEPT->activated(dairy);
        EXPECT_EQ(field(f, "DEPT"), "1");
        ui::click(*f.BitBtn2);
    });
    EXPECT_TRUE(errors().empty()) << scripted.transcript();
    // An unlisted code that is already stored is shown bare and is not removed.
    run("B1", [&](TFrmQUKPLU_man& f) {
        EXPECT_EQ(ui::shown_text(*f.DBComboDEPT), "77");
        ui::click(*f.BitBtn2);
    });
}

// One stored item is opened twice with different settings, so only the display can differ. The
// cost does not follow the switch.
TEST_F(QuickPluFormTest, PricesShowTheStoresDecimalsAndCostsTwo) {
    add("PLU.DBF", {{"CODE", "A1"}, {"DEPT", "12"}, {"PRICE", "1.5"}, {"COST", "1.5"}});
    for (bool two : {true, false}) {
        Options o;
        o.two_decimals = two;
        configure(o);
        run("A1", [&](TFrmQUKPLU_man& f) {
            EXPECT_EQ(ui::shown_text(*f.DBEditPRICE), two ? "1.50" : "1.500");
            EXPECT_EQ(ui::shown_text(*f.DBEditCOST), "1.50");
            ui::click(*f.BitBtn2);
        });
    }
}

// ---- the checks and defaults of a save ----

struct SaveCase {
    const char* name;
    bool items_present; // another item is saved already
    const char* code;   // the new record's code ("" clears it)
    const char* dept;   // "" none
    Options options;
    const char* error; // "" none
    bool saved;
    Row expected; // fields of the saved item
};
void PrintTo(const SaveCase& c, std::ostream* os) {
    *os << c.name;
}

class QuickPluSaveTest : public QuickPluFormTest, public ::testing::WithParamInterface<SaveCase> {};

// Runs one save of a new record and checks the message, the number of items and the fields given
// in the case.
TEST_P(QuickPluSaveTest, ChecksAndDefaults) {
    const SaveCase& c = GetParam();
    configure(c.options);
    if (c.items_present) add_item("A1");
    run("N1", [&](TFrmQUKPLU_man& f) {
        // The fields are set directly and not typed, which keeps the handling of typed codes and
        // look-ups out of these cases and lets the code be cleared or doubled freely.
        f.Table1->FieldByName("CODE").SetAsString(c.code);
        if (*c.dept) f.Table1->FieldByName("DEPT").SetAsString(c.dept);
        ok(f);
        // After a refusal the record must still be in insert state with its changes remembered, or
        // a corrected save would send an incomplete line. The form is still open then, so the
        // script closes it.
        if (!c.saved) {
            EXPECT_EQ(f.Table1->State(), platform::data::DataSetState::Insert);
            EXPECT_FALSE(f.ChangeList.empty()); // kept for the corrected save
            ui::click(*f.BitBtn2);
        }
    });
    // A case with saved false and an empty error stands for a refusal that shows no box.
    if (*c.error)
        EXPECT_EQ(errors(), std::vector<std::string>{c.error});
    else
        EXPECT_TRUE(errors().empty()) << scripted.transcript();
    const auto items = rows("PLU.DBF", {"CODE", "NON_DISC", "ENFORCED", "KITPRINT", "TYPE", "DISCABLE"});
    // One row for the item present before and one for a successful save: a duplicate code with A1
    // present must leave exactly 1.
    ASSERT_EQ(items.size(), (c.items_present ? 1u : 0u) + (c.saved ? 1u : 0u));
    if (c.saved) {
        // Only the fields named in the case are compared, so a case lists just the ones its
        // switches decide.
        for (const auto& [name, value] : c.expected)
            EXPECT_EQ(items.back().at(name), value) << name;
    }
}

// Changes a few switches on top of the defaults, so a case names only those it is about.
Options with(std::function<void(Options&)> change) {
    Options o;
    change(o);
    return o;
}

// The order of the checks shows in the second case: code and department are both missing, and the
// message names the department. An empty code with a department is refused silently while the
// table is empty, but with a message once another item exists.
INSTANTIATE_TEST_SUITE_P(
    Saves, QuickPluSaveTest,
    ::testing::Values(
        SaveCase{"EmptyCodeInEmptyTableIsRefusedSilently", false, "", "12", {}, "", false, {}},
        SaveCase{"EmptyCodeWithoutDepartment", false, "", "", {}, " Department# is mandatory ", false, {}},
        SaveCase{"EmptyCodeBesideOtherItems", true, "", "12", {}, " Code # is Invalid ", false, {}},
        SaveCase{"DuplicateCode", true, "A1", "12", {}, " Code # Already Exists ", false, {}},
        SaveCase{"NotDiscountableByDefault",
                 false,
                 "N1",
                 "12",
                 {},
                 "",
                 true,
                 {{"NON_DISC", "True"}, {"ENFORCED", "False"}, {"KITPRINT", "False"}, {"TYPE", "0"}}},
        SaveCase{"DiscountableDepartmentsByDefault",
                 false,
                 "N1",
                 "12",
                 with([](Options& o) { o.discountable = true; }),
                 "",
                 true,
                 {{"NON_DISC", "False"}}},
        SaveCase{"KitPrintWithBothKitFlags",
                 false,
                 "N1",
                 "12",
                 with([](Options& o) {
                     // Both flags are needed; the last case sets only the second one and gets
                     // False.
                     o.kit_handling = true;
                     o.kit_print_default = true;
                 }),
                 "",
                 true,
                 {{"KITPRINT", "True"}}},
        SaveCase{"NoKitPrintWithoutKitHandling",
                 false,
                 "N1",
                 "12",
                 with([](Options& o) { o.kit_print_default = true; }),
                 "",
                 true,
                 {{"KITPRINT", "False"}}}),
    [](const auto& info) { return std::string(info.param.name); });

// The department check holds for old items as well. The refused save keeps the edit open and moves
// the focus to the department box.
TEST_F(QuickPluFormTest, AnExistingItemWithoutDepartmentCannotBeSaved) {
    add("PLU.DBF", {{"CODE", "A1"}, {"DESC", "Old"}});
    run("A1", [&](TFrmQUKPLU_man& f) {
        ui::press_key(f, ui::vk::F3);
        type_into(*f.DBEditDESC, "New");
        ok(f);
        EXPECT_EQ(f.Table1->State(), platform::data::DataSetState::Edit);
        EXPECT_EQ(f.focusWidget(), f.DBComboDEPT);
        // Escape drops only the edit, so the old description stays stored. Leaving the form takes
        // a second step.
        ui::press_key(f, ui::vk::Escape); // cancels, the form stays
        EXPECT_EQ(f.Table1->State(), platform::data::DataSetState::Browse);
        ui::click(*f.BitBtn2);
    });
    EXPECT_EQ(errors(), std::vector<std::string>{" Department# is mandatory "});
    EXPECT_EQ(rows("PLU.DBF", {"DESC"})[0].at("DESC"), "Old");
}

TEST_F(QuickPluFormTest, TheCloseBoxSavesAnEditAndDropsANewRecordWithoutCode) {
    add_item("A1");
    // Saved, but the form did not close with OK: the caller is not asked to copy the item.
    EXPECT_FALSE(run("A1", [&](TFrmQUKPLU_man& f) {
        // The first half closes the form during an edit: the change is stored, yet the result
        // stays 0 and the entry point answers false.
        ui::press_key(f, ui::vk::F3);
        type_into(*f.DBEditDESC, "Closed");
        EXPECT_TRUE(f.Close());
        EXPECT_EQ(f.DialogResult, 0);
    }));
    EXPECT_EQ(rows("PLU.DBF", {"DESC"})[0].at("DESC"), "Closed");
    // An insert whose code is empty is thrown away on closing. Its department is missing too, but
    // no message appears, unlike after OK.
    EXPECT_FALSE(run("N1", [&](TFrmQUKPLU_man& f) {
        f.Table1->FieldByName("CODE").SetAsString("");
        EXPECT_TRUE(f.Close());
    }));
    EXPECT_EQ(rows("PLU.DBF", {"CODE"}).size(), 1u);
    EXPECT_TRUE(errors().empty()) << scripted.transcript();
}

// ---- update records ----

TEST_F(QuickPluFormTest, APriceChangeReachesEveryTerminalAndHeadOfficeOnlyWhenForwarded) {
    for (bool forwarded : {false, true}) {
        Options o;
        o.updateho_plu = forwarded;
        configure(o);
        // The old feeds are removed so that each pass reads only its own line.
        platform::fs::remove_file(feed(1));
        platform::fs::remove_file(feed(2));
        if (!forwarded) add_item("A1");
        EXPECT_TRUE(run("A1", [&](TFrmQUKPLU_man& f) {
            ui::press_key(f, ui::vk::F3);
            // The second pass finds the 2.50 stored by the first, so typing 2.00 is again a real
            // change. The entries are the price mark 5 followed by whole cents: 5250, then 5200.
            type_into(*f.DBEditPRICE, forwarded ? "2.00" : "2.50");
            ok(f);
        }));
        const std::string line =
            "183" + kSep + "1" + kSep + "A1" + kSep + (forwarded ? "5200" : "5250") + "\r\n";
        EXPECT_EQ(read_or_empty(feed(1)), line) << forwarded;
        EXPECT_EQ(read_or_empty(feed(2)), line) << forwarded;
        // RECEIPTS.DAT gets the same line as the terminals, but only with updateho_plu set.
        EXPECT_EQ(read_or_empty(dir.file("RECEIPTS.DAT")), forwarded ? line : "") << forwarded;
    }
    EXPECT_TRUE(errors().empty()) << scripted.transcript();
}

struct LineCase {
    const char* name;
    // Box names are object names looked up in the form. The order matters, since the line must
    // come out sorted whatever was typed first, and a box may appear twice.
    std::vector<std::pair<const char*, const char*>> typed; // box, text, in order
    const char* fields;                                     // the line's fields after the code, joined by "|"
};
void PrintTo(const LineCase& c, std::ostream* os) {
    *os << c.name;
}

class QuickPluLineTest : public QuickPluFormTest, public ::testing::WithParamInterface<LineCase> {};

// Types the case's texts into an existing item and compares the complete feed of both terminals.
TEST_P(QuickPluLineTest, TheLineHoldsTheLastValueOfEachChangedFieldInSortedOrder) {
    add_item("1234");
    run("1234", [&](TFrmQUKPLU_man& f) {
        ui::press_key(f, ui::vk::F3);
        for (const auto& [box, text] : GetParam().typed)
            type_into(ui::find_control(f, box), text);
        ok(f);
    });
    std::string expected;
    // An empty field list means that no line is written at all, not a line holding only the code.
    if (*GetParam().fields) {
        expected = "183" + kSep + "1" + kSep + "1234";
        std::string fields = GetParam().fields;
        // Searching from the start again after each replacement ends, because the separator itself
        // contains no "|".
        for (std::size_t at; (at = fields.find('|')) != std::string::npos;)
            fields.replace(at, 1, kSep);
        expected += kSep + fields + "\r\n";
    }
    EXPECT_EQ(read_or_empty(feed(1)), expected);
    EXPECT_EQ(read_or_empty(feed(2)), expected);
    EXPECT_TRUE(errors().empty()) << scripted.transcript();
}

// Price and cost are sent as whole cents with halves going to the even number: 0.125 is 12.5 cents
// and gives 12, 0.375 is 37.5 and gives 38, and a cost of 0.5 gives 50 behind mark 6. Entries sort
// by their text, so description 3 precedes price 5, and category n follows the digits. A cleared
// price leaves its mark 5 alone.
INSTANTIATE_TEST_SUITE_P(
    Lines, QuickPluLineTest,
    ::testing::Values(
        LineCase{"TwiceGivesTheLast", {{"DBEditPRICE", "3.00"}, {"DBEditPRICE", "2.50"}}, "5250"},
        LineCase{"ClearedPriceIsTheCodeAlone", {{"DBEditPRICE", ""}}, "5"},
        LineCase{"HalfCentDownToEven", {{"DBEditPRICE", "0.125"}}, "512"},
        LineCase{"HalfCentUpToEven", {{"DBEditPRICE", "0.375"}}, "538"},
        LineCase{"DescriptionBeforePrice", {{"DBEditPRICE", "12.99"}, {"DBEditDESC", "ABC"}}, "3ABC|51299"},
        LineCase{"CategoryLast", {{"DBComboCATEGORY", "5"}, {"DBEditCOST", "0.5"}}, "650|n5"},
        LineCase{"UntrackedFieldsWriteNothing", {{"DBComboVENDOR", "V1"}, {"DBEditTAX_CODE", "2"}}, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// The history gets only the marks of the changed fields, "35" for description and price, without
// their values. Forwarding is switched on as well to show that head office mode writes neither
// RECEIPTS.DAT nor a feed.
TEST_F(QuickPluFormTest, InHeadOfficeModeAChangeIsRecordedInTheHistoryInsteadOfTheFeeds) {
    Options o;
    o.head_office = true;
    o.updateho_plu = true;
    configure(o);
    add_item("1234");
    run("1234", [&](TFrmQUKPLU_man& f) {
        ui::press_key(f, ui::vk::F3);
        type_into(*f.DBEditDESC, "ABC");
        type_into(*f.DBEditPRICE, "12.99");
        ok(f);
    });
    EXPECT_TRUE(errors().empty()) << scripted.transcript();
    EXPECT_EQ(rows("TERMHIST.DBF", {"REC_ID", "CODE", "CHANGES"}),
              (std::vector<Row>{{{"REC_ID", "183,1"}, {"CODE", "1234"}, {"CHANGES", "35"}}}));
    EXPECT_EQ(read_or_empty(feed(1)), "");
    EXPECT_EQ(read_or_empty(dir.file("RECEIPTS.DAT")), "");
}

// Cancelling has to empty the change list. If the 9.99 stayed in it, the later save would send a
// price that was never stored.
TEST_F(QuickPluFormTest, ACancelledChangeDoesNotReachALaterSave) {
    add_item("A1");
    run("A1", [&](TFrmQUKPLU_man& f) {
        ui::press_key(f, ui::vk::F3);
        type_into(*f.DBEditPRICE, "9.99");
        ui::press_key(f, ui::vk::Escape);
        EXPECT_TRUE(f.ChangeList.empty());
        ui::press_key(f, ui::vk::F3);
        type_into(*f.DBEditDESC, "New");
        // F2 saves without closing, so the state can be checked while the form is still open.
        ui::press_key(f, ui::vk::F2); // saves
        EXPECT_EQ(f.Table1->State(), platform::data::DataSetState::Browse);
        ui::click(*f.BitBtn2);
    });
    const std::string line = "183" + kSep + "1" + kSep + "A1" + kSep + "3New\r\n";
    EXPECT_EQ(read_or_empty(feed(1)), line);
    EXPECT_EQ(rows("PLU.DBF", {"PRICE"})[0].at("PRICE"), "2");
}

TEST_F(QuickPluFormTest, ATerminalThatCannotBeWrittenIsNamedAndTheRestIsSaved) {
    // The UPDATES folder of terminal 2 cannot be made: a file holds its name.
    write_text_file(terminal(2) + "/UPDATES", "not a folder");
    // A feed that cannot be written does not undo the save: the answer is still true, the item and
    // its two store rows are there, and terminal 1 has its full line.
    EXPECT_TRUE(run("N1", [&](TFrmQUKPLU_man& f) {
        type_into(*f.DBComboDEPT, "12");
        ok(f);
    }));
    const std::vector<std::string> shown = errors();
    ASSERT_EQ(shown.size(), 1u) << scripted.transcript();
    // The message has to name the folder, so that the user knows which terminal lacks the change.
    EXPECT_NE(shown[0].find(terminal(2)), std::string::npos) << shown[0];
    EXPECT_EQ(rows("PLU.DBF", {"CODE"}).size(), 1u);
    EXPECT_EQ(rows("PLUSTORE.DBF", {"CODE"}).size(), 2u);
    EXPECT_EQ(read_or_empty(feed(1)), "183" + kSep + "1" + kSep + "N1" + kSep + "2N1" + kSep + "412\r\n");
}

// A register would read the byte 0xBA inside a value as the end of a field. The item is therefore
// stored, but its line is withheld and the message names the field.
TEST_F(QuickPluFormTest, AValueHoldingTheSeparatorIsSavedButNotSentToTheRegisters) {
    add_item("A1");
    run("A1", [&](TFrmQUKPLU_man& f) {
        ui::press_key(f, ui::vk::F3);
        // The literal is split because a hex escape takes in all hex digits that follow; written
        // in one piece, the B would become part of the escape.
        f.Table1->FieldByName("DESC").SetAsString("A\xC2\xBA"
                                                  "B"); // "º" in UTF-8
        ok(f);
    });
    const std::vector<std::string> shown = errors();
    ASSERT_EQ(shown.size(), 1u) << scripted.transcript();
    EXPECT_NE(shown[0].find("DESC"), std::string::npos) << shown[0];
    EXPECT_NE(shown[0].find("registers and head office did not get"), std::string::npos) << shown[0];
    EXPECT_EQ(read_or_empty(feed(1)), "");
    EXPECT_EQ(rows("PLU.DBF", {"DESC"})[0].at("DESC"), "A\xC2\xBA"
                                                       "B");
}

TEST_F(QuickPluFormTest, AnItemTableThatCannotBeOpenedEndsTheSetUpWithAnErrorBox) {
    // PLU.DBF is not a table and no table tool is there to rebuild it.
    platform::fs::remove_file(dir.file("PLU.DBF"));
    // The index file goes too, leaving nothing of the real table beside the unreadable one.
    platform::fs::remove_file(dir.file("PLU.CDX"));
    write_text_file(dir.file("PLU.DBF"), "garbage");
    EXPECT_FALSE(ShowQuickPluEdit(context, &owner, "A1"));
    EXPECT_FALSE(errors().empty()) << scripted.transcript();
    EXPECT_EQ(context.FrmQUKPLU_man, nullptr);
    // The set-up must stop before the form is shown, so error boxes may be recorded but no dialog.
    for (const auto& call : scripted.calls())
        EXPECT_NE(call.kind, ui::CallKind::Dialog);
}

} // namespace
} // namespace orderdesk
