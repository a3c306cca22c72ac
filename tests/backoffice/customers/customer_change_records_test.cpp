// The customer form's change lines offscreen over a data directory built by tablesmith, two
// terminal directories with UPDATES folders: the lines in UPDATES.CUS, UPDATES.PLU and
// receipts.dat byte for byte, the head-office TERMHIST.DBF marks and the failures.
#include "backoffice/customers/customer_form.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "backoffice/language/main_services.h"
#include "build_paths.h"
#include "child_process.h"
#include "linked_register.h"
#include "platform/data/table.h"
#include "platform/fs/files.h"
#include "platform/ini/ini_file.h"
#include "platform/time/clock.h"
#include "platform/text/strings.h"
#include "platform/time/datetime.h"
#include "platform/ui/form_driver.h"
#include "platform/ui/keys.h"
#include "platform/ui/scripted_ui.h"
#include "shared/feed/feed_line.h"
#include "shared/layouts/tablesmith.h"
#include "shared/settings/setup_context.h"
#include "shared/settings/storetag.h"
#include "shared/settings/storetag_layout.h"
#include "shared/settings/systag.h"
#include "shared/tables/updates_tablefields.h"
#include "temp_dir.h"

namespace {

namespace pd = platform::data;
namespace pu = platform::ui;

// "183" 0xBA "41" 0xBA code, then 0xBA before each entry, CR LF.
std::string cust_change_line(const std::string& code, const std::vector<std::string>& entries) {
    // The literals are split because a hex escape takes in every hex digit that follows: "\xBA41"
    // would be read as one escape. For C1 with A555-0199 and K1 the result is 183, 41, C1,
    // A555-0199 and K1 with one 0xBA between neighbours, and no 0xBA before the line end.
    std::string line = "183\xBA" "41\xBA" + code;
    for (const std::string& e : entries)
        line += "\xBA" + e;
    return line + "\r\n";
}

// The data directory is the test folder itself, so the tables, receipts.dat, the log and the two
// terminals T1 and T2 lie side by side. SetUp leaves one stored customer, C1, and a test then
// works through keys as a user would: F3 edits, F2 posts, F4 deletes. After each post the feed
// files are read back and compared whole with lines made by cust_change_line, so an extra, missing
// or reordered entry fails the test.
class CustChangeLineTest : public testsupport::DataDirTest {
protected:
    void SetUp() override {
        setup.DataDir = dir.path();
        setup.winprog = dir.file("prog");
        setup.current_directory = dir.path();
        testsupport::make_dirs(setup.winprog);
        std::filesystem::create_symlink(build_paths::tablesmith_program(), setup.winprog + "/tablesmith");
        for (const char* table : {"CUSTOMER", "USER", "STORES", "TERMHIST"}) {
            ASSERT_TRUE(platform::fs::copy_file(build_paths::schema_dir() + "/" + table + ".DEF",
                                                dir.file(std::string(table) + ".DEF"), true));
            shared::TablesmithOptions options;
            options.marker_directory = dir.path();
            options.clock = &clock;
            ASSERT_EQ(shared::build_table(table, dir.path(), options).status, shared::BuildStatus::Built);
        }
        for (const char* t : {"T1", "T2"})
            testsupport::make_dirs(dir.file(std::string(t) + "/UPDATES"));
        platform::IniFile ini(setup.winprog + "/storedesk.INI");
        // Turns the diagnostic log on before the options are read below. The failure tests look
        // there for feed errors the user is not shown.
        ini.WriteString("DIAGNOSTIC", "LOGFILE", "Yes");
        services = std::make_unique<bo::MainServices>(setup, clock, ui);
        services->ReadMainIniOptions();
        // The starting choice is 1, with which no line goes to UPDATES.PLU. Tests that need
        // another choice store it before they open the form.
        store_settings(1);
        pd::Table t;
        t.SetDatabaseName(dir.path());
        t.SetTableName("CUSTOMER.DBF");
        t.Open();
        t.Append();
        t.FieldByName("CODE").SetAsString("C1");
        t.FieldByName("LASTNAME").SetAsString("Ames");
        t.FieldByName("INACTIVE").SetAsBoolean(false);
        t.Post();
    }
    void TearDown() override { window.reset(); }

    // Rewrites the store record with both terminal directories and the given choice. Of the
    // choices used in these tests, 3 is the one that also sends customer lines to UPDATES.PLU.
    void store_settings(int transfer) {
        shared::TStoreTag store(dir.path(), "StoreTag.Dat");
        store.writestore_num(3);
        store.writeTerminalDirs(1, dir.file("T1"));
        store.writeTerminalDirs(2, dir.file("T2"));
        store.writesupport_network_offline(transfer);
        store.Post();
    }
    // Destroys the form of an earlier call, so a reference kept from it must not be used again.
    // Opening errors are checked here for every test.
    bo::TFrmCustman& open() {
        window.reset();
        bo::TFrmCustman::SetCalledFromMenu(true);
        window = std::make_unique<bo::TFrmCustman>(bo::MaintenanceEnv{&setup, &clock, &ui, services.get()});
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->Show();
        EXPECT_TRUE(window->OpeningErrors().empty()) << testing::PrintToString(window->OpeningErrors());
        return *window;
    }
    void key(int vk) { pu::press_key(*window, vk, pu::shift::None); }
    pd::Field& field(const char* name) { return window->Table1->FieldByName(name); }
    std::string file(const std::string& name) const {
        const std::string path = dir.file(name);
        return platform::fs::file_exists(path) ? testsupport::read_whole_file(path) : std::string("<none>");
    }
    // The calls pile up over the whole test, so later checks count the earlier errors too.
    std::vector<std::string> errors() const {
        std::vector<std::string> texts;
        for (const auto& call : ui.calls_of(pu::CallKind::Error))
            texts.push_back(call.text);
        return texts;
    }

    // Declared before the form that points to them and therefore destroyed after it.
    shared::SetupContext setup;
    platform::FixedClock clock{platform::encode_date(2024, 6, 5) + platform::encode_time(10, 0, 0)};
    pu::ScriptedUi ui;
    pu::ScopedUi scoped{ui};
    std::unique_ptr<bo::MainServices> services;
    std::unique_ptr<bo::TFrmCustman> window;
};

// Names are looked up without regard to case. CODE has no field code, as the customer's code
// already stands in the fixed part of the line, and unknown names such as NOTES7 give an empty
// string just as known fields without a code do.
TEST_F(CustChangeLineTest, FieldCodesOfTheTable) {
    auto& w = open();
    (void)w;
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"phone", "A"},        {"STORE_", "1"},       {"UPD_STAT", "K"},    {"Membership", "Z1:"},
        {"POSTALCODE", "Z4:"}, {"EXPIRY", "e"},       {"SHIFTSCAN", "p"},   {"PROMOCOD00", "M0:"},
        {"PROMOCOD03", "M3:"}, {"PROMODAT09", "N9:"}, {"PROMOSTA05", "R5:"}, {"SEARCH07", "S7:"},
        {"notes1", "%NOTES1:"}, {"NOTES6", "%NOTES6:"}, {"CODE", ""},        {"bus_name", ""},
        {"province", ""},      {"IMAGE", ""},         {"NOTES7", ""},
    };
    for (const auto& [name, code] : cases)
        EXPECT_EQ(bo::CustomerFieldCode(name), code) << name;
    std::vector<std::string> list, keys;
    // A second change to a field replaces its entry where it stands: PHONE goes from A1 to A3 and
    // stays ahead of FAX, and the key list does not grow. The change to CODE leaves no trace in
    // either list.
    bo::TFrmCustman::LogCustomerFieldChange("PHONE", "1", list, keys);
    bo::TFrmCustman::LogCustomerFieldChange("FAX", "2", list, keys);
    bo::TFrmCustman::LogCustomerFieldChange("phone", "3", list, keys);
    bo::TFrmCustman::LogCustomerFieldChange("CODE", "x", list, keys);
    EXPECT_EQ(list, (std::vector<std::string>{"A3", "B2"}));
    EXPECT_EQ(keys, (std::vector<std::string>{"A65", "B66"}));
    window.reset();
    // The lookup answers only while a form exists; once it is destroyed even PHONE has no code.
    EXPECT_EQ(bo::CustomerFieldCode("PHONE"), "");
}

// PHONE is set twice before the post and only the last value is sent, so the line has one A entry.
// K1 is the entry of UPD_STAT, which the test never touches: the post adds it by itself.
TEST_F(CustChangeLineTest, PhoneEditReachesBothTerminalsAndReceipts) {
    auto& w = open();
    key(pu::vk::F3);
    field("PHONE").SetAsString("555-0100");
    field("PHONE").SetAsString("555-0199");
    key(pu::vk::F2);
    EXPECT_EQ(w.Table1->State(), pd::DataSetState::Browse);
    EXPECT_TRUE(errors().empty()) << testing::PrintToString(errors());
    const std::string line = cust_change_line("C1", {"A555-0199", "K1"});
    EXPECT_EQ(file("T1/UPDATES/UPDATES.CUS"), line);
    EXPECT_EQ(file("T2/UPDATES/UPDATES.CUS"), line);
    EXPECT_EQ(file("receipts.dat"), line);
    EXPECT_EQ(file("T1/UPDATES/UPDATES.PLU"), "<none>");
    // Emptied by the post; otherwise the next line would repeat the phone number.
    EXPECT_TRUE(w.ChangeList.empty());
    // A post with no change still carries K1.
    key(pu::vk::F3);
    key(pu::vk::F2);
    // Lines are appended, so the file now holds the first line followed by the second.
    EXPECT_EQ(file("T1/UPDATES/UPDATES.CUS"), line + cust_change_line("C1", {"K1"}));
    EXPECT_EQ(file("receipts.dat"), line + cust_change_line("C1", {"K1"}));
}

// Dates become eight digits, 2025-01-31 giving 20250131; numbers carry no padding or needless
// decimals, 500 staying "500"; a true flag becomes 1. The entries come out sorted by their text
// without regard to case and not in the order of the edits, which is why e precedes G and
// M0:SPRING precedes M6151990.
TEST_F(CustChangeLineTest, ValueTextsByType) {
    auto& w = open();
    key(pu::vk::F3);
    field("BIRTHDATE").SetAsInteger(6151990);
    field("PROMOCOD00").SetAsString("SPRING");
    field("BALANCE").SetAsFloat(12.5);
    field("LIMIT").SetAsFloat(500);
    field("MEMBER").SetAsBoolean(true);
    field("EXPIRY").SetAsDateTime(platform::encode_date(2025, 1, 31));
    field("LP_JDATE").SetAsDateTime(platform::encode_date(2024, 2, 3));
    field("LP_JDATE").Clear(); // cleared again: the earlier entry stays, nothing for the empty date
    // A date that was never filled in adds no entry at all, not even a bare code.
    field("JOINJDATE").Clear();
    key(pu::vk::F2);
    EXPECT_TRUE(errors().empty()) << testing::PrintToString(errors());
    EXPECT_EQ(file("receipts.dat"), cust_change_line("C1", {"e20250131", "G12.5", "H500", "K1", "M0:SPRING",
                                                            "M6151990", "Q20240203", "W1"}));
    (void)w;
}

// F2 pressed while browsing starts a new customer, who already has a code and is in Edit state
// when the key returns. The second F2 posts it. The code is read from the table instead of being
// assumed.
TEST_F(CustChangeLineTest, NewCustomerLineHoldsEveryCodedFieldInTableOrder) {
    platform::fs::write_file(dir.file("NextCustomerNum.dat"), "100");
    auto& w = open();
    key(pu::vk::F2);
    ASSERT_EQ(w.Table1->State(), pd::DataSetState::Edit);
    const std::string code = w.Table1->FieldByName("CODE").AsString();
    ASSERT_FALSE(code.empty());
    field("PHONE").SetAsString("555-0123");
    key(pu::vk::F2);
    EXPECT_TRUE(errors().empty()) << testing::PrintToString(errors());
    // Walks the fields in table order with the form's own code and value functions, leaving out
    // fields without a code and values that yield nothing. The test thus checks that the line is
    // complete and in order, while the text of the values is covered by the test of value types.
    std::vector<std::string> expected;
    for (int i = 0; i < w.Table1->FieldCount(); ++i) {
        pd::Field& f = w.Table1->Fields(i);
        const std::string c = bo::CustomerFieldCode(f.FieldName());
        if (c.empty()) continue;
        if (std::optional<std::string> v = bo::TFrmCustman::CustomerChangeValue(f)) expected.push_back(c + *v);
    }
    // Guards the comparison itself: if the lookup failed for most fields, a short expected line
    // could match a short written one.
    ASSERT_GT(expected.size(), 100u);
    EXPECT_EQ(expected.front().substr(0, 1), "1");
    EXPECT_EQ(file("receipts.dat"), cust_change_line(code, expected));
    // The separators on both sides show that the phone number is a whole entry and not part of a
    // longer one. This text is spelled out by hand and does not depend on the functions used
    // above.
    EXPECT_NE(file("receipts.dat").find("\xBA" "A555-0123\xBA"), std::string::npos);
}

// Both rounds share one data directory, so the files of the first are removed before the second;
// lines are appended and would otherwise add up. In the second round FAX already holds 555-0111,
// yet its entry is expected again: assigning a value counts as a change even if the text stays the
// same.
TEST_F(CustChangeLineTest, TransferChoiceThreeAlsoFeedsThePluFile) {
    for (int choice : {2, 3}) {
        SCOPED_TRACE(choice);
        for (const char* f : {"T1/UPDATES/UPDATES.CUS", "T2/UPDATES/UPDATES.CUS", "T1/UPDATES/UPDATES.PLU",
                              "T2/UPDATES/UPDATES.PLU", "receipts.dat"})
            std::filesystem::remove(dir.file(f));
        store_settings(choice);
        auto& w = open();
        key(pu::vk::F3);
        field("FAX").SetAsString("555-0111");
        key(pu::vk::F2);
        const std::string line = cust_change_line("C1", {"B555-0111", "K1"});
        for (const char* t : {"T1", "T2"}) {
            EXPECT_EQ(file(std::string(t) + "/UPDATES/UPDATES.CUS"), line);
            EXPECT_EQ(file(std::string(t) + "/UPDATES/UPDATES.PLU"), choice == 3 ? line : "<none>");
        }
        EXPECT_EQ(file("receipts.dat"), line);
        // The same writer serves both files by switching its extension. It must be back at .CUS
        // after the post, or the next customer line would go to the wrong file.
        EXPECT_EQ(w.UpdatesFields()->UpdateFileExt(), ".CUS");
    }
}

// A terminal whose register keeps tables of its own works under the store record of its own
// data folder: linked for real-time customer updates there, it gets the line in UPDATES.PLU
// although the store's record (its online registers') does not update customers in real time.
TEST_F(CustChangeLineTest, ATerminalOnItsOwnRealTimeRecordAlsoGetsThePluLine) {
    struct TerminalCase {
        const char* what;
        const char* own_folder; // the alternate data folder its system record names ("" none)
        int own_choice;         // the choice of the store record there
        bool fed;
    };
    const TerminalCase cases[] = {
        {"online, on the store's data folder", "", 0, false},
        {"own tables, real-time customer updates", "O2", 3, true},
    };
    // The store's own record says 2, so a line in UPDATES.PLU can only come from a terminal's own
    // record.
    store_settings(2);
    for (int n = 0; n < 2; ++n) {
        const TerminalCase& c = cases[n];
        const std::string term = dir.file(std::string("T") + std::to_string(n + 1));
        shared::TSysTag system(term, "Systag.dat");
        // With no folder named, the alternate directory equals the store's data directory, and the
        // terminal falls under the store's choice of 2.
        const std::string own = c.own_folder[0] ? dir.file(c.own_folder) : dir.path();
        system.writedata_directory(dir.path());
        system.writealternate_data_directory(own);
        ASSERT_TRUE(system.Post());
        // Only a separate folder gets a record. Writing one for the first case would change the
        // store's record, as its folder is the store's data directory.
        if (c.own_folder[0]) {
            testsupport::make_dirs(own);
            shared::TStoreTag record(own, "StoreTag.Dat");
            record.writesupport_network_offline(static_cast<std::int8_t>(c.own_choice));
            ASSERT_TRUE(record.Post());
        }
    }
    auto& w = open();
    key(pu::vk::F3);
    field("FAX").SetAsString("555-0112");
    key(pu::vk::F2);
    EXPECT_TRUE(errors().empty()) << testing::PrintToString(errors());
    const std::string line = cust_change_line("C1", {"B555-0112", "K1"});
    for (int n = 0; n < 2; ++n) {
        const std::string t = std::string("T") + std::to_string(n + 1);
        SCOPED_TRACE(cases[n].what);
        EXPECT_EQ(file(t + "/UPDATES/UPDATES.CUS"), line);
        // T1 gets just the customer feed and T2 both files, from one and the same post.
        EXPECT_EQ(file(t + "/UPDATES/UPDATES.PLU"), cases[n].fed ? line : "<none>");
    }
    // The writer serves every terminal again afterwards.
    EXPECT_EQ(w.UpdatesFields()->Directories().size(), 2u);
}

// In head-office mode a post leaves marks in TERMHIST.DBF in place of feed lines. The changed
// customer gets two rows, of kinds 183,41 and 183,99, whose CHANGES hold "*" and not a list of
// entries, and which are flagged NEW although the customer existed before.
TEST_F(CustChangeLineTest, HeadOfficeMarksTermhistAndWritesNoFile) {
    // Set before open(), since the form takes its settings from this object.
    setup.SysHeadOffice = true;
    auto& w = open();
    key(pu::vk::F3);
    field("PHONE").SetAsString("555-0100");
    key(pu::vk::F2);
    EXPECT_TRUE(errors().empty()) << testing::PrintToString(errors());
    EXPECT_EQ(file("T1/UPDATES/UPDATES.CUS"), "<none>");
    EXPECT_EQ(file("receipts.dat"), "<none>");
    struct Row {
        std::string kind, code, changes;
        bool is_new, deleted;
    };
    // Opens the table afresh on every call, so it returns what is stored at that moment and can be
    // used before and after the delete.
    auto rows = [this] {
        pd::Table t;
        t.SetDatabaseName(dir.path());
        t.SetTableName("TERMHIST.DBF");
        t.Open();
        std::vector<Row> out;
        for (t.First(); !t.Eof(); t.Next())
            out.push_back({platform::trim(t.FieldByName("REC_ID").AsString()), t.FieldByName("CODE").AsString(),
                           t.FieldByName("CHANGES").AsString(), t.FieldByName("NEW").AsBoolean(),
                           t.FieldByName("DELETE").AsBoolean()});
        return out;
    };
    auto before = rows();
    ASSERT_EQ(before.size(), 2u);
    for (const Row& r : before) {
        EXPECT_EQ(r.code, "C1");
        EXPECT_EQ(r.changes, "*");
        EXPECT_TRUE(r.is_new);
        EXPECT_FALSE(r.deleted);
    }
    // The order of the two rows is left open: if the first is 183,41 the second is compared,
    // otherwise the first.
    EXPECT_EQ(before[0].kind == "183,41" ? before[1].kind : before[0].kind, "183,99");
    // The answer is queued before the key press, because the question is asked while F4 is being
    // handled.
    ui.expect(pu::ModalResult::Yes);
    key(pu::vk::F4);
    EXPECT_TRUE(w.Table1->IsEmpty());
    // The delete turns the 183,41 mark around: DELETE set, NEW cleared and "~" in place of "*".
    // Rows of the other kind are not checked here.
    for (const Row& r : rows()) {
        if (r.kind != "183,41") continue;
        EXPECT_TRUE(r.deleted);
        EXPECT_FALSE(r.is_new);
        EXPECT_EQ(r.changes, "~");
    }
    EXPECT_EQ(file("receipts.dat"), "<none>");
}

// A deletion is a line with the single entry 1X and without the K1 a post carries. Unlike a post
// it leaves receipts.dat alone, and with the store's choice at 1 it does not reach UPDATES.PLU.
TEST_F(CustChangeLineTest, DeleteOutsideHeadOfficeSendsTheDeletionLineToTheCustomerFeeds) {
    auto& w = open();
    ui.expect(pu::ModalResult::Yes);
    key(pu::vk::F4);
    EXPECT_TRUE(w.Table1->IsEmpty());
    for (const char* t : {"T1", "T2"}) {
        EXPECT_EQ(file(std::string(t) + "/UPDATES/UPDATES.CUS"), cust_change_line("C1", {"1X"}));
        EXPECT_EQ(file(std::string(t) + "/UPDATES/UPDATES.PLU"), "<none>") << "no real-time updating";
    }
    EXPECT_EQ(file("receipts.dat"), "<none>");
    EXPECT_TRUE(errors().empty()) << testing::PrintToString(errors());
}

// The deletion line reaches the item feed of a terminal whose register updates customers in
// real time (here under the store record of its own data folder, the store's own record not),
// and that register deletes the customer from its own file; the other terminal gets the
// customer feed only.
TEST_F(CustChangeLineTest, ALinkedRegisterDeletesTheCustomerDeletedHere) {
    store_settings(2);
    {
        const std::string own = dir.file("O1");
        testsupport::make_dirs(own);
        shared::TSysTag system(dir.file("T1"), "Systag.dat");
        system.writedata_directory(dir.path());
        // T1 now works under the record in O1, where the choice is 3, while T2 has no system
        // record of its own and the store's choice remains 2.
        system.writealternate_data_directory(own);
        ASSERT_TRUE(system.Post());
        shared::TStoreTag record(own, "StoreTag.Dat");
        record.writesupport_network_offline(3);
        ASSERT_TRUE(record.Post());
    }
    testsupport::LinkedRegister till(dir.file("till1"), dir.file("T1"));
    till.fx.set_store_number(shared::StoreTagField::support_network_offline, 3);
    till.make_tables({"CUSTOMER"});
    // The register needs its own copy of C1, otherwise its absence at the end would prove nothing.
    till.fx.add_row(till.fx.own, "customer.dbf", [](pd::Table& t) {
        t.FieldByName("CODE").SetAsString("C1");
        t.FieldByName("LASTNAME").SetAsString("Ames");
    });
    auto& w = open();
    // A delete answered No sends nothing.
    ui.expect(pu::ModalResult::No);
    key(pu::vk::F4);
    EXPECT_FALSE(w.Table1->IsEmpty());
    EXPECT_EQ(file("T1/UPDATES/UPDATES.PLU"), "<none>");
    ui.expect(pu::ModalResult::Yes);
    key(pu::vk::F4);
    EXPECT_TRUE(w.Table1->IsEmpty());
    EXPECT_TRUE(errors().empty()) << testing::PrintToString(errors());
    const std::string line = cust_change_line("C1", {"1X"});
    // The whole file is one line, which also shows that the delete answered No had written nothing
    // to the customer feed.
    EXPECT_EQ(file("T1/UPDATES/UPDATES.CUS"), line);
    EXPECT_EQ(file("T2/UPDATES/UPDATES.CUS"), line);
    EXPECT_EQ(file("T1/UPDATES/UPDATES.PLU"), line);
    EXPECT_EQ(file("T2/UPDATES/UPDATES.PLU"), "<none>");
    // The writer serves every terminal's customer feed again afterwards.
    EXPECT_EQ(w.UpdatesFields()->Directories().size(), 2u);
    EXPECT_EQ(w.UpdatesFields()->UpdateFileExt(), ".CUS");
    // The customer is still in the register's table until it takes the feed; the row goes because
    // of the line and not through a shared file.
    ASSERT_TRUE(till.find_row("customer.dbf", "CODE", "C1"));
    ASSERT_TRUE(till.take_feed());
    EXPECT_FALSE(till.find_row("customer.dbf", "CODE", "C1"));
}

// Three failures follow one another on the same form: a terminal that cannot be written,
// receipts.dat that cannot be written, and a value that cannot be put in a line. Each part relies
// on the files and the error count the previous one left.
TEST_F(CustChangeLineTest, FailuresOfTheFeedsAndOfReceipts) {
    // One terminal's UPDATES is a file: the other terminal and receipts.dat get the line and
    // the diagnostic log names the directory.
    std::filesystem::remove_all(dir.file("T2/UPDATES"));
    // With a plain file in the folder's place, nothing can be created under T2/UPDATES.
    platform::fs::write_file(dir.file("T2/UPDATES"), "x");
    auto& w = open();
    key(pu::vk::F3);
    field("PHONE").SetAsString("555-0100");
    key(pu::vk::F2);
    // A failed terminal feed goes to the log only; the user sees no error box.
    EXPECT_TRUE(errors().empty()) << testing::PrintToString(errors());
    const std::string line = cust_change_line("C1", {"A555-0100", "K1"});
    EXPECT_EQ(file("T1/UPDATES/UPDATES.CUS"), line);
    EXPECT_EQ(file("receipts.dat"), line);
    // The log's name carries the date of the fixed clock, June 5, 2024.
    const std::string log = file("storedesk20240605.txt");
    EXPECT_NE(log.find("UPDATES.CUS"), std::string::npos) << log;
    EXPECT_NE(log.find("T2"), std::string::npos) << log;
    // receipts.dat unwritable: the user is told, the row is stored.
    std::filesystem::remove(dir.file("receipts.dat"));
    // A directory of that name makes opening the file for writing fail whatever rights the test
    // runs with; removing write permission would not stop the superuser.
    testsupport::make_dirs(dir.file("receipts.dat"));
    key(pu::vk::F3);
    field("PHONE").SetAsString("555-0200");
    key(pu::vk::F2);
    ASSERT_EQ(errors().size(), 1u) << testing::PrintToString(errors());
    EXPECT_NE(errors()[0].find("receipts.dat"), std::string::npos) << errors()[0];
    EXPECT_EQ(w.Table1->State(), pd::DataSetState::Browse);
    // The list is cleared even though receipts.dat failed, so the next post does not send the
    // phone number a second time.
    EXPECT_TRUE(w.ChangeList.empty());
    {
        // A second table object reads the stored row, independent of what the form holds in
        // memory. C1 is the only customer, so the first row is the right one.
        pd::Table t;
        t.SetDatabaseName(dir.path());
        t.SetTableName("CUSTOMER.DBF");
        t.Open();
        EXPECT_EQ(platform::trim(t.FieldByName("PHONE").AsString()), "555-0200");
    }
    // A value holding the separator is refused naming its field; no partial line.
    std::filesystem::remove(dir.file("receipts.dat"));
    // Kept for comparison: the refused post must leave the customer feed as it is now.
    const std::string t1 = file("T1/UPDATES/UPDATES.CUS");
    key(pu::vk::F3);
    ASSERT_EQ(w.Table1->State(), pd::DataSetState::Edit) << testing::PrintToString(errors());
    // The bytes C2 BA are the UTF-8 form of the character 0xBA, which separates entries in a line;
    // sent as it is, it would split the FAX value in two. The literal is cut before the b, which
    // would otherwise be taken as another hex digit.
    field("FAX").SetAsString("a\xC2\xBA" "b");
    ASSERT_EQ(w.Table1->State(), pd::DataSetState::Edit) << testing::PrintToString(errors());
    key(pu::vk::F2);
    // One error from the receipts failure above plus the new one.
    ASSERT_EQ(errors().size(), 2u);
    EXPECT_NE(errors()[1].find("FAX"), std::string::npos) << errors()[1];
    EXPECT_EQ(file("T1/UPDATES/UPDATES.CUS"), t1);
    EXPECT_EQ(file("receipts.dat"), "<none>");
}

// Another process holds T1's feed lock with a line of its own waiting. First it lets go during the
// post's wait, then a second holder keeps the lock until the post has given up. T2 is never locked
// and shows what an undisturbed terminal receives.
TEST_F(CustChangeLineTest, AnotherWriterHoldingTheCustomerFeedLock) {
    // The holder finishes while the post waits: its pending line and then the post's line.
    testsupport::ChildProcess holder;
    holder.start(testsupport::helper_path("CUS_LOCK_HOLDER"), {dir.file("T1"), "183,41,C9,A1"});
    // The post may start only once the lock is really held, or there would be nothing to wait for.
    ASSERT_EQ(holder.read_line(10000), "held");
    bool released = false;
    // Runs each time the code under test sleeps on the fixed clock. At the third sleep it tells
    // the holder to let go and waits for its confirmation, so the next try finds the lock free
    // without depending on real time. The flag keeps this from happening twice.
    clock.set_on_sleep([&](int sleeps) {
        if (sleeps != 3 || released) return;
        holder.write_line("go");
        released = holder.read_line(10000) == std::optional<std::string>("released");
    });
    auto& w = open();
    key(pu::vk::F3);
    field("PHONE").SetAsString("555-0100");
    key(pu::vk::F2);
    EXPECT_TRUE(released);
    EXPECT_EQ(holder.wait(), 0);
    const std::string line = cust_change_line("C1", {"A555-0100", "K1"});
    // The holder's pending line comes first, then the post's own, so the order in which they were
    // produced is kept.
    EXPECT_EQ(file("T1/UPDATES/UPDATES.CUS"), cust_change_line("C9", {"A1"}) + line);
    EXPECT_EQ(file("T1/UPDATES/PENDING.CUS"), "<none>");
    EXPECT_EQ(file("T2/UPDATES/UPDATES.CUS"), line);

    // A holder that keeps the lock past the wait: that terminal gets nothing this time (the
    // diagnostic log names it), the others and receipts.dat do; the next post brings the
    // pending line and its own line, in order.
    clock.set_on_sleep({});
    testsupport::ChildProcess stuck;
    stuck.start(testsupport::helper_path("CUS_LOCK_HOLDER"), {dir.file("T1"), "183,41,C8,B2"});
    ASSERT_EQ(stuck.read_line(10000), "held");
    key(pu::vk::F3);
    field("PHONE").SetAsString("555-0200");
    key(pu::vk::F2);
    EXPECT_TRUE(errors().empty()) << testing::PrintToString(errors());
    const std::string second = cust_change_line("C1", {"A555-0200", "K1"});
    // T1 still has just the two lines of the first part; neither the pending C8 line nor the new
    // phone number has arrived.
    EXPECT_EQ(file("T1/UPDATES/UPDATES.CUS"), cust_change_line("C9", {"A1"}) + line);
    EXPECT_EQ(file("T2/UPDATES/UPDATES.CUS"), line + second);
    EXPECT_EQ(file("receipts.dat"), line + second);
    const std::string log = file("storedesk20240605.txt");
    EXPECT_NE(log.find("T1"), std::string::npos) << log;
    // Released only after the post gave up, so the pending C8 line is left for the next post to
    // pick up.
    stuck.write_line("go");
    EXPECT_EQ(stuck.read_line(10000), "released");
    EXPECT_EQ(stuck.wait(), 0);
    key(pu::vk::F3);
    field("FAX").SetAsString("555-0300");
    key(pu::vk::F2);
    // The 555-0200 line is not among them: what T1 missed during the lock is not sent later. Only
    // the holder's pending line and the new FAX line are added.
    EXPECT_EQ(file("T1/UPDATES/UPDATES.CUS"), cust_change_line("C9", {"A1"}) + line + cust_change_line("C8", {"B2"}) +
                                                  cust_change_line("C1", {"B555-0300", "K1"}));
    (void)w;
}

// The choice of 3 brings both feeds into play, and receipts.dat is a directory from the start. One
// error names the file, and still both terminals get the line in both feeds: a receipts failure
// does not stop the writing to the registers.
TEST_F(CustChangeLineTest, ReceiptsFailureStillFeedsTheRegisters) {
    store_settings(3);
    testsupport::make_dirs(dir.file("receipts.dat"));
    auto& w = open();
    key(pu::vk::F3);
    field("PHONE").SetAsString("555-0100");
    key(pu::vk::F2);
    ASSERT_EQ(errors().size(), 1u) << testing::PrintToString(errors());
    EXPECT_NE(errors()[0].find("receipts.dat"), std::string::npos) << errors()[0];
    const std::string line = cust_change_line("C1", {"A555-0100", "K1"});
    for (const char* t : {"T1", "T2"}) {
        EXPECT_EQ(file(std::string(t) + "/UPDATES/UPDATES.CUS"), line);
        EXPECT_EQ(file(std::string(t) + "/UPDATES/UPDATES.PLU"), line);
    }
    // The failure must not leave the writer on the PLU extension or keep the sent changes in the
    // list, since the next post uses both.
    EXPECT_EQ(w.UpdatesFields()->UpdateFileExt(), ".CUS");
    EXPECT_TRUE(w.ChangeList.empty());
}

} // namespace
