// Tests of saving an item from the quick form over a real store: PLU.DBF in the shared data
// directory, the register's own item file of the record layer, the change feeds of a second
// terminal and the register's POS.PLU and ITEM.LST; the label run goes to a recording keys'
// host. The form is driven offscreen through the scripted UI.
#include "register/quickadd/quick_add_form.h"

#include <QComboBox>
#include <QDialog>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "child_process.h"
#include "fake_keys_host.h"
#include "other_register.h"
#include "platform/core/error.h"
#include "platform/data/field.h"
#include "platform/data/table.h"
#include "platform/fs/files.h"
#include "platform/ui/form_driver.h"
#include "register/core/register_context.h"
#include "register/data/record_view.h"
#include "register/keys/keys_host.h"
#include "register/quickadd/quick_add_save.h"
#include "register_fixture.h"
#include "shared/feed/feed_files.h"
#include "shared/feed/feed_line.h"
#include "shared/settings/storetag_layout.h"
#include "shared/settings/systag_layout.h"
#include "shared/settings/termtag_layout.h"

namespace quick_add_save_test {

namespace fs = platform::fs;
using platform::data::DataSetState;
using platform::data::Table;
using platform::ui::CallKind;
using platform::ui::ModalResult;
using reg::TFormQuickAdd;

// The keys' host with the label run recorded instead of started.
class LabelRunHost : public testsupport::FakeKeysHost {
public:
    // One entry per run: the program, then its arguments with a blank before each. An entry
    // holding just the program name therefore also proves that no argument was passed.
    std::vector<std::string> runs;
    // It reports success without starting anything, so the form goes on as after a label run that
    // worked.
    bool RunProgramWait(reg::RegisterContext&, const std::string& program,
                        const std::vector<std::string>& arguments) override {
        std::string run = program;
        for (const std::string& argument : arguments)
            run += " " + argument;
        runs.push_back(run);
        return true;
    }
};

// Rows: 1 code, 2 number, 3 price, 4 description, 5 price type (coded), 6 status (coded),
// 7 on-hand; defaults: a price and a description.
constexpr const char* kRows = "[I_PLUMN]\nQuickAddCount=7\n"
                              "QuickAdd1=Code,CODE,16,x\n"
                              "QuickAdd2=Number,PLU_NUM,16,x\n"
                              "QuickAdd3=Price,PRICE,10,x\n"
                              "QuickAdd4=Description,DESC,30,x\n"
                              "QuickAdd5=Type,TYPE,4,x\n"
                              "QuickAdd6=Status,STATUS,4,x\n"
                              "QuickAdd7=On hand,OH_QTY,10,x\n"
                              "[tillpoint_DEFAULTS]\ntillpoint_DEFAULTS_COUNT=2\n"
                              "tillpoint_DEFAULTS1=PRICE,1.25,FLOAT\n"
                              "tillpoint_DEFAULTS2=DESC,NEW ITEM,ALPHA\n";

// The fixture keeps two item tables apart, the store's in fx.sharedData and the register's own in
// fx.own, so a test can tell which of them a save reached.
class QuickAddSaveTest : public testsupport::RegisterContextTest {
protected:
    void SetUp() override {
        // This register is terminal 1 of two.
        for (int n = 1; n <= 2; ++n) {
            // The directories are numbered from 1 in the settings but from 0 in this vector:
            // terminal 2 is terminals[1]. The UPDATES directory is made before any feed can be
            // written for the terminal.
            terminals.push_back(fx.root + "/store/T" + std::to_string(n));
            testsupport::make_dirs(terminals.back() + "/UPDATES");
            fx.set_store_text(shared::StoreTagField::TerminalDirs, terminals.back(),
                              static_cast<std::size_t>(n));
        }
        fx.set_terminal_number(shared::TermTagField::terminal_num, 1);
        // The register's item file is shared with the test's own look at it.
        fx.set_system_text(shared::SysTagField::multi_user, "Y");
        // The values set above only reach the context through this load, so it has to come after
        // them and before a form is built.
        context.LoadSettingsRecords();
        fx.make_tables({"PLU", "DEPT"}, fx.sharedData);
        fx.make_table("PLU");
        reg::RecordHandle& items = context.Handles.items;
        // The register's item file is opened once for the whole test and handed over in the
        // context, as the form's save works on this handle and does not get one from the test.
        items.handle = fx.layer.bp_open("PLU");
        // A failed open ends SetUp here, before a buffer is asked for on a handle that does not
        // exist.
        ASSERT_GE(items.handle, 0);
        items.buffer = fx.layer.bp_alloc_record(items.handle);
        fx.layer.bp_select_tag(items.handle, "CODE");
        // The recording host has to be in place before a form saves with a label; the tests read
        // its runs afterwards.
        context.KeyFunctionHost = labels;
        // The form's rows come from this file in the data directory. A test that moves the data
        // directory has to write it there as well.
        testsupport::write_text_file(fx.sharedData + "/I_PLUMN.INI", kRows);
    }
    void TearDown() override {
        fx.layer.bp_close(context.Handles.items.handle);
        // The context outlives the open file, so the handle goes back to -1 and no longer names a
        // closed one.
        context.Handles.items.handle = -1;
    }
    // The context works on loaded settings, so the changed number counts only after the reload.
    // The tests call this before they build their form.
    void offline(bool on) {
        fx.set_store_number(shared::StoreTagField::support_network_offline, on ? 3 : 0);
        context.LoadSettingsRecords();
    }

    // An item of the store's table, and one of the register's own item file.
    void store_item(const std::string& code, const std::string& description) {
        fx.add_row(fx.sharedData, "PLU.DBF", [&](Table& t) {
            t.FieldByName("CODE").SetAsString(code);
            t.FieldByName("DESC").SetAsString(description);
            t.FieldByName("PRICE").SetAsFloat(1.0);
        });
    }
    void register_item(const std::string& code, const std::string& description) {
        reg::RecordHandle& items = context.Handles.items;
        // The buffer is shared by all the calls and by the form, so it is cleared first. Otherwise
        // fields not set here would carry over from the record it last held.
        fx.layer.bp_clear_record(items.handle, items.buffer);
        reg::RecordView item = fx.layer.view(items.handle, items.buffer);
        item.set_text("CODE", code);
        item.set_text("DESC", description);
        item.set_number("PRICE", 1.0);
        // A failed ASSERT in a helper only leaves the helper; the test itself goes on and fails
        // later where it looks for the item.
        ASSERT_EQ(fx.layer.bp_append(items.handle, items.buffer), 1);
    }

    // The rows of a table (CODE -> the field's text).
    struct Row {
        std::string code, description, department;
        double price = 0, onHand = 0;
        long long type = 0;
    };
    // Each call opens a Table of its own, so the rows come from the file as it stands now and not
    // from what the form has in memory.
    std::vector<Row> rows(const std::string& directory) {
        Table t(&fx.clock);
        t.SetDatabaseName(directory);
        t.SetTableName("PLU.DBF");
        t.Open();
        std::vector<Row> out;
        for (t.First(); !t.Eof(); t.Next())
            out.push_back({t.FieldByName("CODE").AsString(), t.FieldByName("DESC").AsString(),
                           t.FieldByName("DEPT").AsString(), t.FieldByName("PRICE").AsFloat(),
                           t.FieldByName("OH_QTY").AsFloat(), t.FieldByName("TYPE").AsInteger()});
        t.Close();
        return out;
    }
    // The terminal is counted from 1. A feed that was never created reads as empty text, so
    // comparing with "" covers both a missing and an empty file.
    std::string feed_of(int terminal) const {
        const std::string path = shared::FeedFiles(terminals[terminal - 1], shared::kItemFeedExtension).feed;
        return fs::file_exists(path) ? fs::read_file(path) : std::string();
    }
    std::string working_file(const char* name) const {
        const std::string path = fx.term + "/" + name;
        return fs::file_exists(path) ? fs::read_file(path) : std::string();
    }
    std::vector<std::string> warnings() const {
        std::vector<std::string> texts;
        for (const auto& call : fx.ui.calls_of(CallKind::Warning))
            texts.push_back(call.text);
        return texts;
    }

    // The script is queued here and runs when Prepare opens the dialog, so this must come before
    // Prepare. The value the script returns ends the dialog. The cast to a reference throws if a
    // different dialog turns up.
    void expect_form(std::function<ModalResult(TFormQuickAdd&)> script) {
        fx.ui.expect_dialog(
            [s = std::move(script)](QDialog& d) { return s(dynamic_cast<TFormQuickAdd&>(d)); });
    }
    // Rows are counted from 1 as in the QuickAdd lines of the settings, while the form's arrays
    // start at 0.
    static void put(TFormQuickAdd& f, int row, const std::string& text) {
        f.DBedtQuickAdd[row - 1]->TakeText(text);
    }
    static void choose(TFormQuickAdd& f, int row, int index) {
        reg::QuickAddChoiceBox& box = *f.DBcbQuickAdd[row - 1];
        box.setCurrentIndex(index);
        // Qt sends activated only for a choice made by the user, not for setCurrentIndex. It is
        // sent by hand here so that the form handles the change as it would a click.
        box.activated(index);
    }
    static void save(TFormQuickAdd& f) { platform::ui::click(*f.btnOk); }
    static void save_and_print(TFormQuickAdd& f) { platform::ui::click(*f.btnSaveAndPrintLabel); }

    std::vector<std::string> terminals;
    // The context and the test share the host, so the recorded runs can still be read after the
    // form is done.
    std::shared_ptr<LabelRunHost> labels = std::make_shared<LabelRunHost>();
};

// Separators go between the items only. A line that ends with a separator is written with an empty
// last item.
std::string fields(const std::vector<std::string>& items) {
    std::string line;
    for (std::size_t n = 0; n < items.size(); ++n) {
        if (n) line += shared::kFeedSeparator;
        line += items[n];
    }
    return line;
}

// ---- Add mode ----

TEST_F(QuickAddSaveTest, AddChecksTheCodeAndWritesNothingWhenItIsEmptyOrTaken) {
    store_item("100", "ON FILE");
    // Offline work is switched on so that the empty POS.PLU at the end means something: in this
    // mode a completed save would have written a line.
    offline(true);
    TFormQuickAdd form(context);
    expect_form([&](TFormQuickAdd& f) {
        f.show();
        put(f, 4, "TYPED");
        // Row 1 is still empty, which gives the first warning; the second Save meets the code 100
        // that is already in the store's table.
        save(f);
        put(f, 1, "100");
        save(f);
        // The entered values stay for a correction; nothing was posted.
        EXPECT_EQ(f.DBedtQuickAdd[0]->Text(), "100");
        EXPECT_EQ(f.DBedtQuickAdd[3]->Text(), "TYPED");
        // The record is still being inserted, so the same window can save it once the code is
        // right.
        EXPECT_EQ(f.TablePLU->State(), DataSetState::Insert);
        return ModalResult::Cancel;
    });
    form.Prepare(TFormQuickAdd::AddMode, "");
    EXPECT_EQ(warnings(),
              (std::vector<std::string>{"Invalid Product Code\rUnable to create PLU record: ",
                                        "Product Code Already Exists\rUnable to create PLU record: 100"}));
    // The one row is the item put there at the start.
    EXPECT_EQ(rows(fx.sharedData).size(), 1u);
    EXPECT_TRUE(rows(fx.own).empty());
    EXPECT_EQ(feed_of(2), "");
    EXPECT_EQ(working_file("POS.PLU"), "");
}

TEST_F(QuickAddSaveTest, ASuccessfulAddWritesEverywhereAndStartsTheNextItemWithTheRowsCarriedOver) {
    TFormQuickAdd form(context);
    expect_form([&](TFormQuickAdd& f) {
        f.show();
        put(f, 1, "123");
        put(f, 2, "123");
        put(f, 4, "BREAD");
        // The index is also the stored value: picking the item at 2 must leave 2 in the TYPE field
        // of both tables.
        choose(f, 5, 2); // SPLIT
        // Row 6 (a coded integer field) left without a choice.
        save(f);
        // The streamed part is evaluated only when the check fails, so front() is not called on an
        // empty list.
        EXPECT_TRUE(warnings().empty()) << warnings().front();
        // The next item: rows 1 and 2 empty, row 4 and row 5 carried over the defaults, the
        // unselected coded row back on its first item with 0 stored.
        EXPECT_EQ(f.TablePLU->State(), DataSetState::Insert);
        // The code and the number belong to one item. A code carried over would be refused as
        // taken by the next Save.
        EXPECT_EQ(f.DBedtQuickAdd[0]->Text(), "");
        EXPECT_EQ(f.DBedtQuickAdd[1]->Text(), "");
        // The entry and the field behind it are checked separately, because an entry can look
        // empty while the record still holds the old value.
        EXPECT_EQ(f.TablePLU->FieldByName("CODE").AsString(), "");
        // The default for this row is NEW ITEM, so BREAD shows that carried values are put in
        // after the defaults.
        EXPECT_EQ(f.DBedtQuickAdd[3]->Text(), "BREAD");
        EXPECT_EQ(f.TablePLU->FieldByName("DESC").AsString(), "BREAD");
        EXPECT_EQ(f.DBcbQuickAdd[4]->currentIndex(), 2);
        EXPECT_EQ(f.TablePLU->FieldByName("TYPE").AsInteger(), 2);
        EXPECT_EQ(f.DBcbQuickAdd[5]->currentIndex(), 0);
        EXPECT_EQ(f.TablePLU->FieldByName("STATUS").AsInteger(), 0);
        EXPECT_DOUBLE_EQ(f.TablePLU->FieldByName("PRICE").AsFloat(), 1.25);
        // The focus is back on the code, ready for the next item to be scanned or typed.
        EXPECT_EQ(f.focusWidget(), f.DBedtQuickAdd[0]);
        return ModalResult::Cancel;
    });
    form.Prepare(TFormQuickAdd::AddMode, "");

    const std::vector<Row> store = rows(fx.sharedData);
    ASSERT_EQ(store.size(), 1u) << "the next item, never saved, is dropped";
    EXPECT_EQ(store[0].code, "123");
    EXPECT_EQ(store[0].description, "BREAD");
    EXPECT_EQ(store[0].type, 2);
    EXPECT_DOUBLE_EQ(store[0].price, 1.25);
    // The register's own file gets the same item by a separate write through the record layer, so
    // it is checked field by field as well.
    const std::vector<Row> own = rows(fx.own);
    ASSERT_EQ(own.size(), 1u);
    EXPECT_EQ(own[0].code, "123");
    EXPECT_EQ(own[0].description, "BREAD");
    EXPECT_EQ(own[0].type, 2);
    EXPECT_DOUBLE_EQ(own[0].price, 1.25);
    // Terminal 2's feed holds the relay line; this terminal's own feed nothing.
    EXPECT_EQ(feed_of(2), fields({"183", "1", "123", "2123", "3BREAD", "40", "5125", ""}) + "\r\n");
    // This register is terminal 1 and already holds the item, so only the other terminal is told.
    EXPECT_EQ(feed_of(1), "");
    EXPECT_EQ(working_file("POS.PLU"), "") << "the store does not work offline";
    // An ordinary Save must not start a label run.
    EXPECT_TRUE(labels->runs.empty());
}

TEST_F(QuickAddSaveTest, TheOfflineLineCarriesThePriceAndTheOnHandQuantityUnderTheirOwnTags) {
    offline(true);
    TFormQuickAdd form(context);
    expect_form([&](TFormQuickAdd& f) {
        put(f, 1, "777");
        // The price is typed with one decimal and the quantity with none. Both come out with two,
        // behind their tags: 2.5 becomes 52.50 and 10 becomes L10.00.
        put(f, 3, "2.5");
        put(f, 4, "MILK");
        put(f, 7, "10");
        save(f);
        return ModalResult::Cancel;
    });
    form.Prepare(TFormQuickAdd::AddMode, "");
    EXPECT_TRUE(warnings().empty());
    // Row 2 was left empty, yet the item tagged 2 carries the code 777. The relay line for the
    // other terminal differs here: it leaves that item as a bare 2.
    EXPECT_EQ(working_file("POS.PLU"),
              fields({"183", "2", "777", "11", "2777", "3MILK", "4", "52.50", "L10.00"}) + "\r\n");
}

TEST_F(QuickAddSaveTest, AValueHoldingTheSeparatorStopsTheSaveBeforeAnythingIsWritten) {
    offline(true);
    TFormQuickAdd form(context);
    expect_form([&](TFormQuickAdd& f) {
        put(f, 1, "555");
        // The two bytes are the UTF-8 form of the separator sign. Inside a description it would
        // split the line into more items than the reader expects, so the value has to be refused
        // before either table is touched.
        put(f, 4, "ONE \xC2\xBA TWO");
        save(f);
        EXPECT_EQ(f.TablePLU->State(), DataSetState::Insert) << "the record stays for a correction";
        return ModalResult::Cancel;
    });
    form.Prepare(TFormQuickAdd::AddMode, "");
    const std::vector<std::string> shown = warnings();
    // Exactly one warning has to exist before its text is taken apart below.
    ASSERT_EQ(shown.size(), 1u);
    // Searching backwards from position 0 can only match at the very start, so this checks that
    // the message begins with the field's name.
    EXPECT_EQ(shown[0].rfind("desc", 0), 0u) << shown[0];
    const std::string suffix = "\rUnable to create PLU record: 555";
    EXPECT_EQ(shown[0].substr(shown[0].size() - suffix.size()), suffix);
    EXPECT_TRUE(rows(fx.sharedData).empty());
    EXPECT_TRUE(rows(fx.own).empty());
    EXPECT_EQ(feed_of(2), "");
    EXPECT_EQ(working_file("POS.PLU"), "");
}

TEST_F(QuickAddSaveTest, ANextItemThatCannotStartIsTriedAgainByTheNextSaveWritingNothing) {
    TFormQuickAdd form(context);
    expect_form([&](TFormQuickAdd& f) {
        put(f, 1, "123");
        put(f, 4, "BREAD");
        // The hook is set after Prepare has begun the first insert. So the save of 123 goes
        // through and only the start of the next item fails.
        f.TablePLU->BeforeInsert = [](platform::data::DataSet&) { throw platform::Error("no new record"); };
        save(f);
        // The flag records that the item is stored but no new record is open, which tells the next
        // Save to leave out the writing.
        EXPECT_TRUE(f.NewRecordPending);
        // Without the flag this Save would work on item 123 again. It only tries to open the new
        // record and gives the same warning a second time.
        save(f); // fails again
        f.TablePLU->BeforeInsert = nullptr;
        save(f); // starts the next item only
        EXPECT_FALSE(f.NewRecordPending);
        EXPECT_EQ(f.TablePLU->State(), DataSetState::Insert);
        // The values to carry over survive the failed attempts.
        EXPECT_EQ(f.DBedtQuickAdd[3]->Text(), "BREAD");
        return ModalResult::Cancel;
    });
    form.Prepare(TFormQuickAdd::AddMode, "");
    // The message names 123, the item just saved, as the next one has no code yet.
    const std::string failed = "no new record\rCan't place PLU database into Insert mode: 123";
    EXPECT_EQ(warnings(), (std::vector<std::string>{failed, failed}));
    // Three Saves must leave one record in each table.
    EXPECT_EQ(rows(fx.sharedData).size(), 1u);
    EXPECT_EQ(rows(fx.own).size(), 1u);
    // Comparing the lengths is enough to show that the line was relayed once; a second line would
    // double the size.
    EXPECT_EQ(feed_of(2).size(),
              (fields({"183", "1", "123", "2", "3BREAD", "40", "5125", ""}) + "\r\n").size());
}

// ---- Edit mode ----

TEST_F(QuickAddSaveTest, EditOfAnItemTheRegisterFileLacksUpdatesTheStoreAndRelaysQuietly) {
    store_item("100", "OLD");
    // Offline work is on, and still no line is expected in POS.PLU: it goes with a change to the
    // register's own record, and the register's file has no such item.
    offline(true);
    TFormQuickAdd form(context);
    expect_form([&](TFormQuickAdd& f) {
        f.show();
        put(f, 4, "NEW NAME");
        save(f);
        // The script hands back the result that Save itself has set. Had the window stayed open,
        // this would be None.
        return f.GetModalResult();
    });
    EXPECT_EQ(form.Prepare(TFormQuickAdd::EditMode, "100"), 1);
    EXPECT_TRUE(warnings().empty());
    const std::vector<Row> store = rows(fx.sharedData);
    ASSERT_EQ(store.size(), 1u);
    EXPECT_EQ(store[0].description, "NEW NAME");
    // The price is relayed as a whole number of hundredths behind its tag: the untouched 1.00
    // gives 5100. The item tagged 2 is bare because the item has no number.
    EXPECT_EQ(feed_of(2), fields({"183", "1", "100", "2", "3NEW NAME", "40", "5100", ""}) + "\r\n");
    // An edit changes a record in the register's file but must not add one.
    EXPECT_TRUE(rows(fx.own).empty());
    EXPECT_EQ(working_file("POS.PLU"), "");
}

TEST_F(QuickAddSaveTest, EditOfAnItemTheRegisterFileHoldsRewritesItsRecord) {
    for (const bool on : {false, true}) {
        SCOPED_TRACE(on ? "offline" : "online");
        offline(on);
        // The tables are kept between the two rounds, so each round needs its own code; the same
        // one would already be there.
        const std::string code = on ? "201" : "200";
        store_item(code, "OLD");
        register_item(code, "OLD");
        // The form is built anew in each round, after offline() has reloaded the settings.
        TFormQuickAdd form(context);
        expect_form([&](TFormQuickAdd& f) {
            put(f, 3, "3.75");
            put(f, 4, "RENAMED");
            save(f);
            return f.GetModalResult();
        });
        EXPECT_EQ(form.Prepare(TFormQuickAdd::EditMode, code), 1);
    }
    const std::vector<Row> own = rows(fx.own);
    // Two records went in and two must be left, which shows that they were rewritten in place and
    // not added again.
    ASSERT_EQ(own.size(), 2u);
    for (const Row& row : own) {
        EXPECT_EQ(row.description, "RENAMED") << row.code;
        EXPECT_DOUBLE_EQ(row.price, 3.75) << row.code;
    }
    // Only the offline save wrote its line.
    EXPECT_EQ(working_file("POS.PLU"),
              fields({"183", "2", "201", "11", "2201", "3RENAMED", "4", "53.75", "L0.00"}) + "\r\n");
}

// The register's item file is the store's own (one data directory): another register sells 4
// of the item between the store's save and the register's write of its record, and those
// sales stay; the edited fields and the on-hand the clerk typed are on the record.
TEST_F(QuickAddSaveTest, EditOfTheStoresOwnItemFileKeepsWhatAnotherRegisterSoldMeanwhile) {
    // With the data directory set to the register's own, the store's table and the register's item
    // file are one and the same. The form then writes the same record twice, by two ways.
    fx.set_system_text(shared::SysTagField::data_directory, fx.own);
    context.LoadSettingsRecords();
    testsupport::write_text_file(fx.own + "/I_PLUMN.INI", kRows);
    register_item("300", "OLD");
    // The other register is made inside the hook but has to live until the dialog is done, so its
    // owner stands outside both.
    std::unique_ptr<testsupport::OtherRegister> other;
    TFormQuickAdd form(context);
    expect_form([&](TFormQuickAdd& f) {
        put(f, 4, "RENAMED");
        put(f, 7, "10");
        // AfterPost runs when the store's save is on disk and the register's own write is still to
        // come, the moment at which a sale could be lost.
        f.TablePLU->AfterPost = [&](platform::data::DataSet&) {
            other = std::make_unique<testsupport::OtherRegister>(
                fx.settings, "PLU", "CODE", [](reg::RecordView& v) { v.set_text("CODE", "300"); });
            // The posted record holds the typed 10, and the sale takes it to 10 - 4 = 6 before the
            // form's second write.
            other->hold_then_write(fx.clock,
                                   [](reg::RecordView& v) { v.set_number("OH_QTY", v.number("OH_QTY") - 4); });
        };
        save(f);
        return f.GetModalResult();
    });
    EXPECT_EQ(form.Prepare(TFormQuickAdd::EditMode, "300"), 1);
    // An empty pointer would mean that the hook never ran and that the checks below prove nothing
    // about the sale.
    ASSERT_TRUE(other);
    const std::vector<Row> own = rows(fx.own);
    ASSERT_EQ(own.size(), 1u);
    EXPECT_EQ(own[0].description, "RENAMED");
    // The second write must start from the record as it is now. Writing back the form's own copy
    // would put the 10 there again and undo the sale.
    EXPECT_DOUBLE_EQ(own[0].onHand, 6.0);
}

// Another register holds the register's own record of the item all along: the store's
// record takes the edit, the register's own is left as it was, and the clerk is told and the
// log says which item.
TEST_F(QuickAddSaveTest, EditOfAnItemHeldLockedInTheRegistersFileLeavesItAndSaysSo) {
    store_item("400", "OLD");
    register_item("400", "OLD");
    // The log has to be on before the form runs, or the line searched for at the end is not
    // written.
    context.Options.DiagnosticLog = true;
    testsupport::OtherRegister other(fx.settings, "PLU", "CODE",
                                     [](reg::RecordView& v) { v.set_text("CODE", "400"); });
    // The lock is taken before the form opens and given back only after Prepare, so no retry by
    // the form can get through.
    other.lock();
    TFormQuickAdd form(context);
    expect_form([&](TFormQuickAdd& f) {
        put(f, 4, "RENAMED");
        save(f);
        return f.GetModalResult();
    });
    // The edit counts as done because the store's record was written; the locked record of the
    // register does not change the result.
    EXPECT_EQ(form.Prepare(TFormQuickAdd::EditMode, "400"), 1);
    other.layer.bp_unlock_record(other.handle);
    EXPECT_EQ(rows(fx.sharedData).at(0).description, "RENAMED");
    EXPECT_EQ(rows(fx.own).at(0).description, "OLD");
    EXPECT_NE(fx.ui.transcript().find("currently locked by another user"), std::string::npos) << fx.ui.transcript();
    // The log is closed first so that its lines are in the file before they are read.
    context.CloseDiagnosticLog();
    bool logged = false;
    for (const std::string& line : fx.diagnostic_log_texts())
        logged = logged || line.find("quick edit: item 400 of the register's item file not changed") != std::string::npos;
    EXPECT_TRUE(logged);
}

TEST_F(QuickAddSaveTest, EditThatTheEngineRefusesShowsItsErrorAndCloses) {
    store_item("100", "FIRST");
    store_item("200", "SECOND");
    TFormQuickAdd form(context);
    expect_form([&](TFormQuickAdd& f) {
        put(f, 1, "200"); // the unique code tag refuses a second 200
        save(f);
        return f.GetModalResult();
    });
    // Unlike a refused add, which stays open for a correction, this edit closes the window.
    EXPECT_EQ(form.Prepare(TFormQuickAdd::EditMode, "100"), 1);
    const std::vector<std::string> shown = warnings();
    ASSERT_EQ(shown.size(), 1u);
    // The message names the item as it was opened, 100, and not the code 200 typed over it.
    const std::string suffix = "\rUnable to modify PLU record: 100";
    // This keeps the subtraction in the next line from going below zero, and asks for some text
    // from the engine in front of the suffix.
    ASSERT_GT(shown[0].size(), suffix.size());
    EXPECT_EQ(shown[0].substr(shown[0].size() - suffix.size()), suffix);
    // The relay comes after a store write that worked, so a refused one must leave the feed empty.
    EXPECT_EQ(feed_of(2), "");
    const std::vector<Row> store = rows(fx.sharedData);
    ASSERT_EQ(store.size(), 2u);
    EXPECT_EQ(store[0].code, "100");
}

// ---- The label ----

TEST_F(QuickAddSaveTest, SaveAndPrintLabelListsTheItemRunsTheBatchAndStartsTheNextItem) {
    TFormQuickAdd form(context);
    expect_form([&](TFormQuickAdd& f) {
        put(f, 1, "4711");
        save_and_print(f);
        // The flag belongs to one item. Left set, it would print a label for the next one on a
        // plain Save.
        EXPECT_FALSE(f.PrintLabel);
        EXPECT_EQ(f.TablePLU->State(), DataSetState::Insert);
        EXPECT_EQ(f.DBedtQuickAdd[0]->Text(), "");
        return ModalResult::Cancel;
    });
    form.Prepare(TFormQuickAdd::AddMode, "");
    // The first line names the columns; the item follows with a quantity of 1.
    EXPECT_EQ(working_file("ITEM.LST"), "{CODE},{QTY},{DESC},{VENDOR},{PRICE}\r\n4711,1,,,1.00\r\n");
    EXPECT_EQ(labels->runs, (std::vector<std::string>{"LABELS.BAT"}));
}

TEST_F(QuickAddSaveTest, AStoppedSaveKeepsThePrintFlagForTheNextSave) {
    TFormQuickAdd form(context);
    expect_form([&](TFormQuickAdd& f) {
        // The code is empty, so this Save stops before the list is written. The wish for a label
        // is kept, since the clerk will correct the entry and go on.
        save_and_print(f);
        EXPECT_TRUE(f.PrintLabel);
        EXPECT_EQ(working_file("ITEM.LST"), "");
        put(f, 1, "88");
        // The plain Save button is used here, so the label can only come from the flag kept from
        // the first try.
        save(f);
        EXPECT_FALSE(f.PrintLabel);
        return ModalResult::Cancel;
    });
    form.Prepare(TFormQuickAdd::AddMode, "");
    EXPECT_EQ(working_file("ITEM.LST"), "{CODE},{QTY},{DESC},{VENDOR},{PRICE}\r\n88,1,,,1.00\r\n");
    // The stopped Save must not have started a run of its own.
    EXPECT_EQ(labels->runs.size(), 1u);
}

TEST_F(QuickAddSaveTest, ALabelListThatCannotBeWrittenIsShownAndNoLabelRuns) {
    // A directory with the list's name makes it impossible to open ITEM.LST as a file for writing.
    testsupport::make_dirs(fx.term + "/ITEM.LST");
    store_item("100", "ITEM");
    TFormQuickAdd form(context);
    expect_form([&](TFormQuickAdd& f) {
        save_and_print(f);
        // The flag is cleared even though the label failed, so a later Save does not try it again
        // by itself.
        EXPECT_FALSE(f.PrintLabel);
        return f.GetModalResult();
    });
    EXPECT_EQ(form.Prepare(TFormQuickAdd::EditMode, "100"), 1);
    const std::vector<std::string> shown = warnings();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].find("ITEM.LST"), std::string::npos) << shown[0];
    EXPECT_TRUE(labels->runs.empty());
    // The label comes last, so its failure cannot take back the store's write or the relay.
    EXPECT_NE(feed_of(2), "") << "the save itself went through";
}

// ---- Pieces ----

TEST(QuickAddSavePieces, RowValueTextsFollowTheFieldType) {
    using platform::data::FieldType;
    struct Case {
        FieldType type;
        int selected;
        const char* text;
    };
    // A text field takes the index as it is, even -1. The whole-number fields give empty text when
    // nothing is selected, and a Float gives none even for a valid index 3.
    const Case cases[] = {{FieldType::String, 2, "2"},   {FieldType::String, -1, "-1"},
                          {FieldType::SmallInt, 0, "0"}, {FieldType::Integer, -1, ""},
                          {FieldType::Boolean, 1, "1"},  {FieldType::Float, 3, ""}};
    for (const Case& c : cases)
        EXPECT_EQ(reg::ChoiceRowValueText(c.type, c.selected), c.text)
            << platform::data::field_type_name(c.type) << " " << c.selected;
}

} // namespace quick_add_save_test

namespace quick_add_save_test {

// ---- Edit mode while other programs work on the item ----

// The office (a helper process) holding the store's record of an item until it lets go.
class OfficeHolds {
public:
    // The constructor waits for the helper's answer, so when it returns the lock is either held or
    // known to have failed. The answer is kept for the test's failure message.
    OfficeHolds(const std::string& directory, const std::string& code) {
        child_.start(testsupport::helper_path("RECORD_LOCK_HOLDER"), {directory + "/PLU.DBF", "CODE", code});
        const std::optional<std::string> line = child_.read_line();
        locked = line && *line == "locked";
        reply = line.value_or("(nothing)");
    }
    void release() {
        child_.write_line("release");
        // Waiting for the reply makes sure that the lock is gone before the test goes on; a Save
        // sent sooner could still find the item held.
        const std::optional<std::string> line = child_.read_line();
        EXPECT_TRUE(line && *line == "released") << line.value_or("(nothing)");
    }
    bool locked = false;
    std::string reply;

private:
    testsupport::ChildProcess child_;
};

// It joins the texts of all recorded calls, not just the warnings, for checks that do not depend
// on how a message was shown.
std::string all_texts(const platform::ui::ScriptedUi& ui) {
    std::string texts;
    for (const auto& call : ui.calls())
        texts += call.text + "\n";
    return texts;
}

// While the person types, another program takes the item's lock at once: the window holds
// none. The Save afterwards writes the typed value.
TEST_F(QuickAddSaveTest, EditModeHoldsNoLockWhileThePersonTypes) {
    store_item("500", "OLD");
    TFormQuickAdd form(context);
    expect_form([&](TFormQuickAdd& f) {
        f.show();
        // The text is typed before the office asks for the lock, as it is the first change that
        // could make the table lock the record.
        put(f, 4, "TYPED");
        {
            OfficeHolds office(fx.sharedData, "500");
            EXPECT_TRUE(office.locked) << office.reply;
            // Without a lock there is nothing to let go, and the check above has already reported
            // the failure.
            if (office.locked) office.release();
        }
        save(f);
        return f.GetModalResult();
    });
    EXPECT_EQ(form.Prepare(TFormQuickAdd::EditMode, "500"), 1);
    EXPECT_TRUE(warnings().empty()) << fx.ui.transcript();
    EXPECT_EQ(rows(fx.sharedData).at(0).description, "TYPED");
}

// Save while the office holds the item: the clerk is told, the window stays open with what was
// typed, nothing is written or relayed; Save again once the office let go writes it, once.
TEST_F(QuickAddSaveTest, ASaveWhileTheItemIsHeldSaysSoAndKeepsTheWindowWithTheTypedValues) {
    store_item("510", "OLD");
    TFormQuickAdd form(context);
    expect_form([&](TFormQuickAdd& f) {
        f.show();
        put(f, 3, "2.50");
        put(f, 4, "TYPED");
        // The item is held from before the first Save until release() further down, so only the
        // second Save can succeed.
        OfficeHolds office(fx.sharedData, "510");
        EXPECT_TRUE(office.locked) << office.reply;
        save(f);
        EXPECT_EQ(f.GetModalResult(), ModalResult::None) << "the window stays open";
        EXPECT_EQ(f.DBedtQuickAdd[3]->Text(), "TYPED");
        // The entry shows the field's number in its own form: the typed 2.50 reads 2.5, with the
        // value unchanged.
        EXPECT_EQ(f.DBedtQuickAdd[2]->Text(), "2.5");
        const std::vector<std::string> shown = warnings();
        EXPECT_EQ(shown.size(), 1u);
        // EXPECT_EQ does not stop the script, so an empty list has to be ruled out before its
        // first text is read.
        EXPECT_TRUE(!shown.empty() && shown[0].find(reg::kItemLockedText) != std::string::npos)
            << fx.ui.transcript();
        EXPECT_EQ(rows(fx.sharedData).at(0).description, "OLD");
        EXPECT_EQ(feed_of(2), "");
        office.release();
        save(f);
        return f.GetModalResult();
    });
    EXPECT_EQ(form.Prepare(TFormQuickAdd::EditMode, "510"), 1);
    const std::vector<Row> store = rows(fx.sharedData);
    ASSERT_EQ(store.size(), 1u);
    EXPECT_EQ(store[0].description, "TYPED");
    EXPECT_DOUBLE_EQ(store[0].price, 2.5);
    // There is one line for two Saves, so the refused one relayed nothing. The new price of 2.50
    // stands in it as 5250.
    EXPECT_EQ(feed_of(2), fields({"183", "1", "510", "2", "3TYPED", "40", "5250", ""}) + "\r\n");
}

// Another program changes the item while the window is open: what only it changed stays, a
// field both changed takes the person's value with both values shown, and the on-hand moves by
// what the person changed on top of the other program's sales, in the store's table and in the
// register's own item file alike.
TEST_F(QuickAddSaveTest, ASaveKeepsWhatAnotherProgramChangedAndShowsBothValuesWhereBothChanged) {
    // The row is added directly because store_item sets neither the number nor the on-hand, and
    // both matter here.
    fx.add_row(fx.sharedData, "PLU.DBF", [&](Table& t) {
        t.FieldByName("CODE").SetAsString("520");
        t.FieldByName("PLU_NUM").SetAsString("520");
        t.FieldByName("DESC").SetAsString("OLD");
        t.FieldByName("PRICE").SetAsFloat(1.0);
        t.FieldByName("OH_QTY").SetAsFloat(10);
    });
    register_item("520", "OLD");
    {
        reg::RecordHandle& items = context.Handles.items;
        reg::RecordView item = fx.layer.view(items.handle, items.buffer);
        // The record is locked and read again before the change, so that the write puts back a
        // current record with only the quantity altered.
        ASSERT_EQ(fx.layer.bp_lock_reread(items.handle, items.buffer, "PLU"), 1);
        // The register's own stock of 4 differs from the store's 10 on purpose: copying the
        // store's figure over it would show.
        item.set_number("OH_QTY", 4);
        ASSERT_EQ(fx.layer.bp_write_release(items.handle, items.buffer), 1);
    }
    TFormQuickAdd form(context);
    expect_form([&](TFormQuickAdd& f) {
        f.show();
        put(f, 4, "MINE");
        // What counts is the difference from the value the window opened with: 15 - 10 = 5 more,
        // not 15 as a new total.
        put(f, 7, "15"); // ten on hand, five more counted
        // The office renames the item and renumbers it; another register sells three.
        Table t(&fx.clock);
        t.SetDatabaseName(fx.sharedData);
        t.SetTableName("PLU.DBF");
        t.Open();
        t.Edit();
        t.FieldByName("DESC").SetAsString("OFFICE");
        t.FieldByName("PLU_NUM").SetAsString("P520");
        t.FieldByName("OH_QTY").SetAsFloat(7);
        // The office's values are on disk and its table is closed before Save, so the form meets a
        // record that differs from the one it opened.
        t.Post();
        t.Close();
        save(f);
        return f.GetModalResult();
    });
    EXPECT_EQ(form.Prepare(TFormQuickAdd::EditMode, "520"), 1);
    Table t(&fx.clock);
    t.SetDatabaseName(fx.sharedData);
    t.SetTableName("PLU.DBF");
    t.Open();
    EXPECT_EQ(t.FieldByName("DESC").AsString(), "MINE");
    // The clerk left this field alone, so the office's value must not be replaced by the older one
    // the window still shows.
    EXPECT_EQ(t.FieldByName("PLU_NUM").AsString(), "P520");
    // The office's 7 plus the clerk's 5 make 12. Storing the typed 15 would bring back the three
    // items sold.
    EXPECT_DOUBLE_EQ(t.FieldByName("OH_QTY").AsFloat(), 12.0);
    // The same difference is added to the register's own figure: 4 + 5 = 9.
    EXPECT_DOUBLE_EQ(rows(fx.own).at(0).onHand, 9.0) << "the register's own stock, moved by five";
    const std::string shown = all_texts(fx.ui);
    EXPECT_NE(shown.find("DESC: yours \"MINE\", another program's \"OFFICE\""), std::string::npos) << shown;
    // The on-hand was changed on both sides as well, so the clerk is told of it although the two
    // changes were added together.
    EXPECT_NE(shown.find("OH_QTY"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("PLU_NUM"), std::string::npos) << "the person did not change it: " << shown;
}

} // namespace quick_add_save_test
