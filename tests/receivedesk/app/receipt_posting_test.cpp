// Posting a receipt through the main form over tables made by tablesmith in a temporary store
// with two terminal directories, on a fixed clock with the scripted UI: the store guard, the
// item check, a second posting, serial numbers in stock and sold, serial numbers new to the
// master, gift cards received twice, the complete posting with its files and feeds, the
// receipts that may not be posted, and a line another program holds.
#include "receivedesk/app/receive_form.h"

#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "child_process.h"
#include "platform/fs/files.h"
#include "platform/fs/paths.h"
#include "platform/text/strings.h"
#include "platform/time/datetime.h"
#include "platform/ui/form_driver.h"
#include "platform/ui/scripted_ui.h"
#include "receivedesk/app/line_feeds.h"
#include "receivedesk/data/receiving_tables.h"
#include "shared/settings/storetag.h"
#include "table_classes_fixture.h"

namespace receivedesk {
namespace {

namespace ui = platform::ui;
namespace pd = platform::data;

// Kept as a std::string so that expected feed lines can be built with + from plain literals on
// both sides.
const std::string PSEP = "\xBA"; // the feed separator byte

// One stored line as read back.
struct PostedLineRow {
    std::string code, esn;
    // An empty POSTED_ field counts as not posted.
    bool posted = false;
    // Optional, to keep an empty field apart from a stored zero: after posting, UNP_RCPT must be
    // empty, which a plain 0 could not show.
    std::optional<double> received, unposted;
};

// Tests add rows first, then open the form, post, and read the tables again through handles of
// their own. Since make_form copies `serialized` and `gc_host` into the form's settings, a test
// must set both before it opens a form.
class ReceiptPostingTest : public bo_test::TablesTest {
protected:
    void SetUp() override {
        // An override replaces the base version, so the base has to be called by hand, and first:
        // the lines below use its directory and setup.
        TablesTest::SetUp();
        setup.winprog = dir.path();
        setup.DosData = dir.file("alt");
        testsupport::make_dirs(setup.DosData);
        make_tables({"RECHEAD", "RECDET", "PLU", "PLUSTORE", "TRANHIST", "KITDETS", "STORES", "SNMASTER",
                     "GIFTCARD", "SYSVARS"});
        shared::TStoreTag store(setup.DataDir, "STORETAG.DAT");
        store.writestore_num(1);
        ASSERT_TRUE(store.Post());
        // Stores 1 and 2 are the only ones listed. The store guard cases depend on 0, 7 and -1
        // being absent, and the new serial cases receive into store 2.
        for (int n : {1, 2})
            add_row("STORES.DBF", {{"STORE_", std::to_string(n)}, {"NAME", "Store " + std::to_string(n)}});
        for (const char* t : {"T1", "T2"}) {
            testsupport::make_dirs(dir.file(t));
            terminals.push_back(dir.file(t) + "\\");
        }
        // Turns the log file on; the tests that look for phrases in the log would otherwise have
        // nothing to read.
        testsupport::write_text_file(dir.file("receivedesk.ini"), "[diagnostic]\r\nlogfile=yes\r\n");
    }
    std::unique_ptr<TForm1> make_form() {
        ReceiveDeskServices services{setup, scripted, clock};
        services.current_directory = dir.path();
        // The hook is given the form as an argument because the form does not exist yet when the
        // services are filled in.
        services.open_working_lines = [](TForm1& form) { form.OpenWorkingLines(); };
        auto form = std::make_unique<TForm1>(std::move(services));
        EXPECT_FALSE(form->EndRequested()) << scripted.transcript();
        // These settings are replaced after construction, so the posting uses the two temporary
        // terminals and the values the test chose.
        form->Settings().terminal_dirs = terminals;
        form->Settings().serialized_inventory = serialized;
        form->Settings().gc_host = gc_host;
        return form;
    }
    // The form on the receipt's page.
    std::unique_ptr<TForm1> open_receipt(const std::string& idnum) {
        // Finds the receipt in the list and opens its page as "Edit" does. The form starts in the
        // open view, so this is meant for receipts of status 0. EXPECT is used because the
        // function returns a value.
        auto form = make_form();
        form->show();
        EXPECT_TRUE(form->TableMaster->Locate("IDNUM", {pd::FieldValue(idnum)})) << idnum;
        form->ButtonP8B8Click();
        EXPECT_TRUE(form->ReceiptPageShown()) << scripted.transcript();
        return form;
    }
    // Status 0 is an open receipt, the only state the posting tests start from; the refused cases
    // pass 1, 2 and 3.
    void header(const std::string& idnum, int store, int status = 0) {
        add_row("RECHEAD.DBF", {{"IDNUM", idnum},
                                {"TYPE", "1"},
                                {"RCPT_TYPE", "0"},
                                {"STATUS", std::to_string(status)},
                                {"STORE_", std::to_string(store)},
                                {"FSTORE_", "0"}});
    }
    // The quantity goes into UNP_RCPT, what is still to be received. RECEIVED and POSTED_ are left
    // out, so a new line counts as unposted; posting moves the quantity into RECEIVED and empties
    // UNP_RCPT.
    void line(const std::string& idnum, const std::string& code, double quantity, const std::string& esn = "",
              const std::string& style = "") {
        add_row("RECDET.DBF", {{"IDNUM", idnum},
                               {"CODE", code},
                               {"UNP_RCPT", GeneralNumber(quantity)},
                               {"UNIT_COST", "2"},
                               {"ESN", esn},
                               {"STYLE_", style}});
    }
    // With the defaults the item is a plain one without serial numbers. The price of 9.5 is what
    // the new serial cases expect to find copied into the serial master.
    void item(const std::string& code, double on_hand, int serial_kind = 0, int type = 0) {
        add_row("PLU.DBF", {{"CODE", code},
                            {"OH_QTY", GeneralNumber(on_hand)},
                            {"PRICE", "9.5"},
                            {"COST", "2"},
                            {"SERIAL_", std::to_string(serial_kind)},
                            {"TYPE", std::to_string(type)}});
    }
    // The tests use status 0 for a serial in stock, 1 for one on its way and 2 for one sold.
    void serial(const std::string& code, const std::string& esn, int status) {
        add_row("SNMASTER.DBF", {{"CODE", code}, {"ESN", esn}, {"STATUS", std::to_string(status)}});
    }
    // Changes the stored row behind the form's back, as another program would, through a table
    // opened only for this call.
    void set_serial_status(const std::string& code, const std::string& esn, int status) {
        auto t = open("SNMASTER.DBF", "");
        for (t->First(); !t->Eof(); t->Next())
            if (platform::trim(t->FieldByName("CODE").AsString()) == code &&
                platform::trim(t->FieldByName("ESN").AsString()) == esn) {
                t->Edit();
                t->FieldByName("STATUS").SetAsInteger(status);
                t->Post();
            }
    }
    // Opens the table anew and scans all of it, so the result shows what is stored and not the
    // form's working lines. Rows come back in the order they are read.
    std::vector<PostedLineRow> stored_lines(const std::string& idnum) {
        std::vector<PostedLineRow> out;
        auto t = open("RECDET.DBF", "");
        for (t->First(); !t->Eof(); t->Next()) {
            if (platform::trim(t->FieldByName("IDNUM").AsString()) != idnum) continue;
            PostedLineRow r;
            r.code = platform::trim(t->FieldByName("CODE").AsString());
            r.esn = platform::trim(t->FieldByName("ESN").AsString());
            const pd::Field& posted = t->FieldByName("POSTED_");
            // The null test comes first, so a flag that was not filled in reads as false.
            r.posted = !posted.IsNull() && posted.AsBoolean();
            if (!t->FieldByName("RECEIVED").IsNull()) r.received = t->FieldByName("RECEIVED").AsFloat();
            if (!t->FieldByName("UNP_RCPT").IsNull()) r.unposted = t->FieldByName("UNP_RCPT").AsFloat();
            out.push_back(r);
        }
        return out;
    }
    int posted_count(const std::string& idnum) {
        int n = 0;
        for (const auto& r : stored_lines(idnum))
            n += r.posted ? 1 : 0;
        return n;
    }
    struct HeaderState {
        // -1 is not a receipt status, so a header that is not found cannot pass for an open one,
        // which has 0.
        int status = -1;
        bool posted = false;
    };
    HeaderState header_on_disk(const std::string& idnum) {
        auto t = open("RECHEAD.DBF", "");
        for (t->First(); !t->Eof(); t->Next())
            if (platform::trim(t->FieldByName("IDNUM").AsString()) == idnum) {
                const pd::Field& posted = t->FieldByName("POSTED_");
                return {static_cast<int>(t->FieldByName("STATUS").AsInteger()),
                        !posted.IsNull() && posted.AsBoolean()};
            }
        return {};
    }
    double on_hand(const std::string& code) {
        auto t = open("PLU.DBF", "CODE");
        // FindKey looks the code up by key, which is why the table is opened by CODE here while
        // the scans above need no order.
        EXPECT_TRUE(t->FindKey({pd::FieldValue(code)})) << code;
        return t->FieldByName("OH_QTY").AsFloat();
    }
    int history_count() { return open("TRANHIST.DBF", "")->RecordCount(); }
    int row_count(const char* table) { return open(table, "")->RecordCount(); }
    std::string read(const std::string& path) {
        const std::string real = platform::fs::resolve(path);
        // A missing file reads as empty text, so "no feed lines" holds whether the file was not
        // made or was left empty.
        return platform::fs::file_exists(real) ? platform::fs::read_file(real) : std::string();
    }
    // Stricter than an empty receipts_lines(): a file that was created and left empty counts as
    // existing.
    bool receipts_exists() {
        return platform::fs::file_exists(platform::fs::resolve(dir.file("RECEIPTS.DAT")));
    }
    std::vector<std::string> lines_of(const std::string& text) {
        std::vector<std::string> out;
        std::size_t start = 0;
        // Only text ended by CR LF becomes a line: "a\r\nb\r\nc" gives "a" and "b". A last line
        // cut short is therefore missing from the count.
        for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
            out.push_back(text.substr(start, end - start));
        return out;
    }
    std::vector<std::string> feed_lines(int terminal) {
        // Terminal 1 reads T1, and any other number reads T2.
        return lines_of(read(dir.file(terminal == 1 ? "T1" : "T2") + "\\UPDATES\\UPDATES.PLU"));
    }
    std::vector<std::string> receipts_lines() { return lines_of(read(dir.file("RECEIPTS.DAT"))); }
    std::string log_text(TForm1& form) { return form.Log() ? read(form.Log()->FileName()) : std::string(); }
    static int occurrences(const std::string& text, const std::string& what) {
        int n = 0;
        // Moves on by the whole length of the phrase, so matches do not overlap: "aa" is found
        // twice in "aaaa". The search is case-sensitive, and the phrase must not be empty or the
        // position would not advance.
        for (std::size_t at = text.find(what); at != std::string::npos;
             at = text.find(what, at + what.size()))
            ++n;
        return n;
    }
    std::vector<std::string> texts_of(ui::CallKind kind) {
        std::vector<std::string> out;
        for (const auto& call : scripted.calls_of(kind))
            out.push_back(call.text);
        return out;
    }

    ui::ScriptedUi scripted;
    // Depends on the member order: `scripted` above must be constructed before it and destroyed
    // after it.
    ui::ScopedUi scoped{scripted};
    std::vector<std::string> terminals;
    bool serialized = false;
    int gc_host = 0;
};

// ---- the store guard ----

struct StoreGuardCase {
    const char* name;
    int store;
};
// GoogleTest finds this by argument-dependent lookup, so it has to be in the namespace of the
// struct. A failure then shows the case's name and not its raw bytes.
void PrintTo(const StoreGuardCase& c, std::ostream* os) {
    *os << c.name;
}
// The base fixture is already a GoogleTest class, so only the parameter interface is added to it.
class ReceiptPostingStoreGuardTest : public ReceiptPostingTest,
                                     public ::testing::WithParamInterface<StoreGuardCase> {};

TEST_P(ReceiptPostingStoreGuardTest, AnUnknownStoreIsRefusedAndNothingIsOpened) {
    const StoreGuardCase& c = GetParam();
    header("000001", c.store);
    // The item and the line are both in order, so the store number is the only thing that can stop
    // this posting.
    item("A", 1);
    line("000001", "A", 2);
    auto form = open_receipt("000001");
    scripted.clear();
    // The answer to the error box has to be queued before the click, because the box opens while
    // the click is being handled.
    scripted.expect(ui::ModalResult::Abort);
    ui::click(*form->ButtonPost);
    const auto errors = scripted.calls_of(ui::CallKind::Error);
    ASSERT_EQ(errors.size(), 1u) << scripted.transcript();
    // The two spaces after the number belong to the message: store 7 gives "Store Number: 7  does
    // not exist".
    EXPECT_EQ(errors[0].text, "Store Number: " + std::to_string(c.store) + "  does not exist");
    EXPECT_EQ(errors[0].buttons, ui::Buttons{ui::ModalResult::Abort});
    // Checks that the file does not exist at all, which shows the guard acts before the receipts
    // file is opened.
    EXPECT_FALSE(receipts_exists());
    EXPECT_EQ(history_count(), 0);
    EXPECT_EQ(posted_count("000001"), 0);
    EXPECT_DOUBLE_EQ(on_hand("A"), 1);
    EXPECT_EQ(header_on_disk("000001").status, 0);
}

// Zero, a positive number missing from the store list and a negative number must all meet the same
// refusal. The case names become part of the test names, so they may contain only letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Stores, ReceiptPostingStoreGuardTest,
                         ::testing::Values(StoreGuardCase{"StoreZero", 0},
                                           StoreGuardCase{"NotInTheStoreList", 7},
                                           StoreGuardCase{"Negative", -1}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- receipts that may not be posted ----

struct RefusedCase {
    const char* name;
    int status;
    // The word as it stands in the message: status 2 gives "Receipt 000001 is RECEIVED and cannot
    // be posted."
    const char* status_text;
};
void PrintTo(const RefusedCase& c, std::ostream* os) {
    *os << c.name;
}
class ReceiptPostingRefusedTest : public ReceiptPostingTest,
                                  public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(ReceiptPostingRefusedTest, APostedReceivedOrCancelledReceiptGivenToTheCommandIsRefused) {
    const RefusedCase& c = GetParam();
    header("000001", 1, c.status);
    item("A", 1);
    line("000001", "A", 2);
    auto form = make_form();
    form->show();
    // The form starts in the open view, where a receipt with one of these statuses is not
    // expected, so the view is widened before the row is looked up.
    form->CheckBox1Click(ReceiptView::All);
    ASSERT_TRUE(form->TableMaster->Locate("IDNUM", {pd::FieldValue(std::string("000001"))}));
    scripted.clear();
    // Calls the command itself, without the button, so the refusal has to come from the command
    // and not from a hidden button.
    form->Panel9Button1Click();
    const auto errors = texts_of(ui::CallKind::Error);
    ASSERT_EQ(errors.size(), 1u) << scripted.transcript();
    EXPECT_EQ(errors[0], std::string("Receipt 000001 is ") + c.status_text + " and cannot be posted.");
    EXPECT_FALSE(receipts_exists());
    EXPECT_EQ(history_count(), 0);
    EXPECT_EQ(posted_count("000001"), 0);
    EXPECT_DOUBLE_EQ(on_hand("A"), 1);
    // The status must be the one the receipt came with: a refusal may not turn a received or
    // cancelled receipt into another state.
    EXPECT_EQ(header_on_disk("000001").status, c.status);
    EXPECT_TRUE(feed_lines(1).empty());
}

INSTANTIATE_TEST_SUITE_P(States, ReceiptPostingRefusedTest,
                         ::testing::Values(RefusedCase{"Posted", 1, "POSTED"},
                                           RefusedCase{"Received", 2, "RECEIVED"},
                                           RefusedCase{"Cancelled", 3, "CANCELLED"}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- the item check ----

TEST_F(ReceiptPostingTest, AReceiptWithOneCodeMissingFromTheItemsPostsNothing) {
    header("000001", 1);
    for (const char* code : {"A", "B", "C", "D"})
        item(code, 1);
    // The missing code stands third of five. A posting that checked each line just before writing
    // it would already have posted A and B, so unchanged stock shows that all codes are checked
    // before the first write.
    for (const char* code : {"A", "B", "GONE", "C", "D"})
        line("000001", code, 2);
    auto form = open_receipt("000001");
    scripted.clear();
    ui::click(*form->ButtonPost);
    const auto errors = texts_of(ui::CallKind::Error);
    ASSERT_EQ(errors.size(), 1u) << scripted.transcript();
    EXPECT_EQ(errors[0], "One or more items do not exist in the PLU master file");
    EXPECT_EQ(history_count(), 0);
    EXPECT_EQ(posted_count("000001"), 0);
    for (const char* code : {"A", "B", "C", "D"})
        EXPECT_DOUBLE_EQ(on_hand(code), 1) << code;
    EXPECT_TRUE(feed_lines(1).empty());
    EXPECT_TRUE(receipts_lines().empty());
    EXPECT_EQ(header_on_disk("000001").status, 0);
    const std::string log = log_text(*form);
    // One entry is for the single line that failed and the next for the scan as a whole. The two
    // phrases differ in case, so neither count takes in the other.
    EXPECT_EQ(occurrences(log, "pre scan temp record fail"), 1) << log;
    EXPECT_EQ(occurrences(log, "Pre Scan fail"), 1) << log;
    // The flag must come down on the refused path too, not only after a complete posting.
    EXPECT_FALSE(form->PostingFlag());
}

// ---- the complete posting ----

TEST_F(ReceiptPostingTest, AReceiptWhoseEveryLinePostsIsPostedWithItsFilesAndFeeds) {
    header("000001", 1);
    item("A", 1);
    item("B", 10);
    // Starting from zero with a quantity of 1.5 shows that fractions get through the stock, the
    // line and the working lines without rounding.
    item("C", 0);
    line("000001", "A", 2);
    line("000001", "B", 3);
    line("000001", "C", 1.5);
    header("000002", 1); // another receipt's line is left alone
    line("000002", "A", 7);
    auto form = open_receipt("000001");
    ASSERT_EQ(form->View(), ReceiptView::Open);
    scripted.clear();
    ui::click(*form->ButtonPost);
    EXPECT_TRUE(scripted.calls_of(ui::CallKind::Error).empty()) << scripted.transcript();
    EXPECT_TRUE(scripted.calls_of(ui::CallKind::Warning).empty()) << scripted.transcript();
    EXPECT_EQ(header_on_disk("000001").status, 1);
    // The header carries the result twice, in STATUS and in POSTED_, and both must be set.
    EXPECT_TRUE(header_on_disk("000001").posted);
    // A posted receipt no longer belongs in the open view, so the form changes to the view of all
    // receipts and must keep the same receipt current.
    EXPECT_EQ(form->View(), ReceiptView::All);
    EXPECT_TRUE(form->RadioAll->isChecked());
    EXPECT_EQ(form->ReceiptNumber(), "000001");
    EXPECT_DOUBLE_EQ(on_hand("A"), 3);
    EXPECT_DOUBLE_EQ(on_hand("B"), 13);
    EXPECT_DOUBLE_EQ(on_hand("C"), 1.5);
    const auto rows = stored_lines("000001");
    ASSERT_EQ(rows.size(), 3u);
    for (const auto& r : rows) {
        EXPECT_TRUE(r.posted) << r.code;
        // The stored quantity to post is emptied, not set to zero. The working lines further down
        // are read as numbers, where 0 is expected.
        EXPECT_FALSE(r.unposted.has_value()) << r.code;
        ASSERT_TRUE(r.received.has_value()) << r.code;
        EXPECT_DOUBLE_EQ(*r.received, r.code == "A" ? 2 : r.code == "B" ? 3 : 1.5) << r.code;
    }
    ASSERT_EQ(stored_lines("000002").size(), 1u);
    EXPECT_FALSE(stored_lines("000002")[0].posted);
    EXPECT_EQ(history_count(), 3);
    EXPECT_EQ(receipts_lines().size(), 3u) << read(dir.file("RECEIPTS.DAT"));
    for (int t : {1, 2}) {
        const auto feed = feed_lines(t);
        ASSERT_EQ(feed.size(), 3u) << t;
        // The number after L is the stock after posting, not the quantity received: A had 1 and
        // received 2, so the feed says L3.
        EXPECT_EQ(feed[0], "183" + PSEP + "2" + PSEP + "A" + PSEP + "L3");
    }
    // The working lines follow: what was received, nothing left to post.
    pd::DataSet& work = *form->WorkingLines();
    // Counts the rows visited, because the checks inside the loop would also pass if there were no
    // working lines at all.
    int seen = 0;
    for (work.First(); !work.Eof(); work.Next()) {
        const std::string code = platform::trim(work.FieldByName("CODE").AsString());
        const double expected = code == "A" ? 2 : code == "B" ? 3 : 1.5;
        EXPECT_DOUBLE_EQ(work.FieldByName("RECEIVED").AsFloat(), expected) << code;
        EXPECT_DOUBLE_EQ(work.FieldByName("UNP_RCPT").AsFloat(), 0) << code;
        ++seen;
    }
    EXPECT_EQ(seen, 3);
    // The page is laid out for a posted receipt: no posting command.
    EXPECT_TRUE(form->ButtonPost->isHidden());
    EXPECT_FALSE(form->TableTranHist->Active());
}

TEST_F(ReceiptPostingTest, PostingAgainSkipsThePostedLines) {
    header("000001", 1);
    item("A", 1);
    item("B", 1);
    line("000001", "A", 2);
    line("000001", "B", 3);
    auto form = open_receipt("000001");
    ui::click(*form->ButtonPost);
    ASSERT_EQ(header_on_disk("000001").status, 1) << scripted.transcript();
    // The files as the first posting left them; the second posting must leave every line the same.
    // The assertion below makes sure there was something to compare.
    const auto feed1 = feed_lines(1), feed2 = feed_lines(2), receipts = receipts_lines();
    ASSERT_EQ(feed1.size(), 2u);
    // The header put back to open by hand: the command runs again over posted lines only.
    form->TableMaster->Edit();
    form->TableMaster->FieldByName("STATUS").SetAsInteger(0);
    form->TableMaster->Post();
    scripted.clear();
    // Called directly, because the page of a posted receipt hides the posting button.
    form->Panel9Button1Click();
    EXPECT_TRUE(scripted.calls_of(ui::CallKind::Error).empty()) << scripted.transcript();
    EXPECT_EQ(history_count(), 2);
    EXPECT_EQ(feed_lines(1), feed1);
    EXPECT_EQ(feed_lines(2), feed2);
    EXPECT_EQ(receipts_lines(), receipts);
    // A stays at 1 + 2 = 3 and B at 1 + 3 = 4. Receiving the lines a second time would give 5 and
    // 7.
    EXPECT_DOUBLE_EQ(on_hand("A"), 3);
    EXPECT_DOUBLE_EQ(on_hand("B"), 4);
    for (const auto& r : stored_lines("000001")) {
        ASSERT_TRUE(r.received.has_value());
        EXPECT_DOUBLE_EQ(*r.received, r.code == "A" ? 2 : 3) << r.code;
    }
    // No line was left to post in this run, yet the receipt closes again: what counts is that no
    // line remains unposted.
    EXPECT_EQ(header_on_disk("000001").status, 1);
}

// ---- serial numbers ----

TEST_F(ReceiptPostingTest, ASerialInStockStaysUnpostedUntilItIsSold) {
    serialized = true;
    header("000001", 1);
    for (const char* code : {"A", "B", "C", "D"})
        item(code, 1);
    // Serial kind 1 with no stock. The other four items are plain, so S is the only line that can
    // be held back.
    item("S", 0, 1);
    serial("S", "SN1", 0);
    for (const char* code : {"A", "B", "C", "D"})
        line("000001", code, 1);
    line("000001", "S", 1, "SN1", "S");
    auto form = open_receipt("000001");
    scripted.clear();
    ui::click(*form->ButtonPost);
    const auto warnings = texts_of(ui::CallKind::Warning);
    ASSERT_EQ(warnings.size(), 1u) << scripted.transcript();
    // The parts of the message are separated by a bare CR. The batch counts every line handled,
    // here 5 = 4 posted + 1 left.
    EXPECT_EQ(warnings[0], "5 records in batch\r4 posted\r1 remain unposted");
    // One unposted line is enough to keep the receipt open, although the other four are already in
    // stock and in the history.
    EXPECT_EQ(header_on_disk("000001").status, 0);
    EXPECT_FALSE(header_on_disk("000001").posted);
    EXPECT_EQ(posted_count("000001"), 4);
    EXPECT_DOUBLE_EQ(on_hand("S"), 0);
    EXPECT_EQ(history_count(), 4);
    // The button must stay on the page, since the remaining line is posted by pressing it again.
    EXPECT_FALSE(form->ButtonPost->isHidden());

    // Sold meanwhile: the next posting receives it again and closes the receipt.
    set_serial_status("S", "SN1", 2);
    scripted.clear();
    ui::click(*form->ButtonPost);
    EXPECT_TRUE(scripted.calls_of(ui::CallKind::Warning).empty()) << scripted.transcript();
    EXPECT_TRUE(scripted.calls_of(ui::CallKind::Error).empty()) << scripted.transcript();
    EXPECT_EQ(header_on_disk("000001").status, 1);
    EXPECT_EQ(posted_count("000001"), 5);
    EXPECT_DOUBLE_EQ(on_hand("S"), 1);
    EXPECT_EQ(history_count(), 5);
    // The serial's existing row is used again: status 2 goes back to 0, UPDATE is set, and no
    // second row appears.
    EXPECT_EQ(row_count("SNMASTER.DBF"), 1);
    auto master = open("SNMASTER.DBF", "");
    master->First();
    EXPECT_EQ(master->FieldByName("STATUS").AsInteger(), 0);
    EXPECT_TRUE(master->FieldByName("UPDATE").AsBoolean());
    // The registers hear of the serial number on the last line of each feed.
    for (int t : {1, 2}) {
        const auto feed = feed_lines(t);
        // Four lines from the first posting and one from the second. The serial line adds a single
        // feed line, beginning with 184 where plain items have 183.
        ASSERT_EQ(feed.size(), 5u) << t;
        // Only the start of the line is compared, up to the 0 after the serial number, so this
        // check says nothing about what follows.
        EXPECT_EQ(feed.back().rfind("184" + PSEP + "1" + PSEP + "S" + PSEP + "SN1" + PSEP + "0", 0), 0u)
            << feed.back();
    }
}

TEST_F(ReceiptPostingTest, ASerialOnItsWayStaysUnposted) {
    serialized = true;
    header("000001", 1);
    item("S", 0, 1);
    // Status 1 is refused just as status 0 is. Of the statuses tried in these tests, only 2 lets
    // the serial be received again.
    serial("S", "SN1", 1);
    line("000001", "S", 1, "SN1", "S");
    auto form = open_receipt("000001");
    scripted.clear();
    ui::click(*form->ButtonPost);
    EXPECT_EQ(texts_of(ui::CallKind::Warning),
              std::vector<std::string>{"1 records in batch\r0 posted\r1 remain unposted"});
    EXPECT_EQ(posted_count("000001"), 0);
    EXPECT_EQ(history_count(), 0);
}

struct NewSerialCase {
    const char* name;
    int serial_kind;
    int item_type;
    // The type expected in the serial master is not always the item's own kind: 1 and 2 carry
    // over, while 3 becomes 4 and 4 becomes 5.
    int master_type;
    double price; // -1: left empty
};
void PrintTo(const NewSerialCase& c, std::ostream* os) {
    *os << c.name;
}
class ReceiptPostingNewSerialTest : public ReceiptPostingTest,
                                    public ::testing::WithParamInterface<NewSerialCase> {};

TEST_P(ReceiptPostingNewSerialTest, ASerialNewToTheMasterGetsItsRow) {
    const NewSerialCase& c = GetParam();
    serialized = true;
    // The receipt is for store 2 while the store tag says 1, so the STORE_RCVD check below shows
    // that the number comes from the receipt.
    header("000001", 2);
    item("S", 0, c.serial_kind, c.item_type);
    line("000001", "S", 1, "SN9", "S");
    auto form = open_receipt("000001");
    ui::click(*form->ButtonPost);
    EXPECT_TRUE(scripted.calls_of(ui::CallKind::Error).empty()) << scripted.transcript();
    EXPECT_EQ(header_on_disk("000001").status, 1);
    auto master = open("SNMASTER.DBF", "");
    ASSERT_EQ(master->RecordCount(), 1);
    master->First();
    EXPECT_EQ(platform::trim(master->FieldByName("CODE").AsString()), "S");
    EXPECT_EQ(platform::trim(master->FieldByName("ESN").AsString()), "SN9");
    EXPECT_EQ(master->FieldByName("STATUS").AsInteger(), 0);
    // The stored value is a date, so the time of day is taken off the test clock before comparing.
    EXPECT_DOUBLE_EQ(master->FieldByName("DATE_RCVD").AsDate(), platform::date_of(clock.now()));
    EXPECT_EQ(master->FieldByName("STORE_RCVD").AsInteger(), 2);
    EXPECT_EQ(master->FieldByName("TYPE").AsInteger(), c.master_type);
    // A negative price marks the case where none may be copied. An empty field and a stored zero
    // are both accepted.
    if (c.price < 0)
        EXPECT_TRUE(master->FieldByName("PRICE").IsNull() || master->FieldByName("PRICE").AsFloat() == 0);
    else
        EXPECT_DOUBLE_EQ(master->FieldByName("PRICE").AsFloat(), c.price);
    EXPECT_TRUE(master->FieldByName("UPDATE").AsBoolean());
}

// The last case has the same serial kind as the first but item type 2, and its price stays empty
// although the item is priced 9.5.
INSTANTIATE_TEST_SUITE_P(Kinds, ReceiptPostingNewSerialTest,
                         ::testing::Values(NewSerialCase{"KindOne", 1, 0, 1, 9.5},
                                           NewSerialCase{"KindTwo", 2, 0, 2, 9.5},
                                           NewSerialCase{"KindThree", 3, 0, 4, 9.5},
                                           NewSerialCase{"KindFour", 4, 0, 5, 9.5},
                                           NewSerialCase{"PricedByType", 1, 2, 1, -1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReceiptPostingTest, SerialLinesAreOnlyMasteredWithSerializedInventoryOn) {
    // `serialized` keeps its default of false. The line must still post and close the receipt,
    // only without a row in the serial master.
    header("000001", 1);
    item("S", 0, 1);
    line("000001", "S", 1, "SN1", "S");
    auto form = open_receipt("000001");
    ui::click(*form->ButtonPost);
    EXPECT_EQ(header_on_disk("000001").status, 1) << scripted.transcript();
    EXPECT_EQ(row_count("SNMASTER.DBF"), 0);
}

// ---- gift cards ----

TEST_F(ReceiptPostingTest, AGiftCardReceivedTwiceGetsOneRow) {
    serialized = true;
    gc_host = 4;
    // Serial kind 5 is the gift card kind in these tests; the card number travels in the line's
    // ESN field.
    item("GC", 0, 5);
    for (const char* idnum : {"000001", "000002"}) {
        header(idnum, 1);
        line(idnum, "GC", 1, "CARD77");
    }
    {
        // The inner block destroys the first form before the second one opens, so the second
        // posting starts from the stored tables and not from anything the first form still held.
        auto form = open_receipt("000001");
        ui::click(*form->ButtonPost);
        EXPECT_EQ(header_on_disk("000001").status, 1) << scripted.transcript();
    }
    auto form = open_receipt("000002");
    scripted.clear();
    ui::click(*form->ButtonPost);
    EXPECT_TRUE(scripted.calls_of(ui::CallKind::Error).empty()) << scripted.transcript();
    EXPECT_EQ(header_on_disk("000002").status, 1);
    EXPECT_EQ(posted_count("000002"), 1);
    // The second posting finds the card already registered and adds no row, yet its line still
    // posts, so the stock below reaches 0 + 1 + 1 = 2.
    EXPECT_EQ(row_count("GIFTCARD.DBF"), 1);
    EXPECT_EQ(row_count("SNMASTER.DBF"), 0); // no serial master work for gift cards
    TTableGiftCard cards(setup, clock);
    ASSERT_TRUE(cards.FindCard("CARD77"));
    EXPECT_EQ(platform::trim(cards.FieldByName("CODE").AsString()), "GC");
    EXPECT_EQ(cards.FieldByName("TYPE").AsInteger(), 4);
    // STATUS stays empty for a newly received card, which is not the same as a stored 0.
    EXPECT_TRUE(cards.FieldByName("STATUS").IsNull());
    EXPECT_DOUBLE_EQ(cards.FieldByName("BALANCE").AsFloat(), 0);
    EXPECT_DOUBLE_EQ(cards.FieldByName("DATE_RCVD").AsDate(), platform::date_of(clock.now()));
    EXPECT_EQ(cards.FieldByName("STORE_RCVD").AsInteger(), 1);
    EXPECT_DOUBLE_EQ(on_hand("GC"), 2);
}

TEST_F(ReceiptPostingTest, ASixteenDigitGiftCardIsRegisteredHistoriedAndSentWhole) {
    serialized = true;
    gc_host = 4;
    // A number format with fifteen significant digits would lose the last digit, so the card has
    // to stay text in the card table, the history and both feeds.
    const std::string card = "7000000000000099";
    item("GC", 0, 5);
    header("000001", 1);
    line("000001", "GC", 1, card, "GC");
    auto form = open_receipt("000001");
    ui::click(*form->ButtonPost);
    EXPECT_EQ(header_on_disk("000001").status, 1) << scripted.transcript();
    TTableGiftCard cards(setup, clock);
    EXPECT_TRUE(cards.FindCard(card));
    EXPECT_EQ(row_count("GIFTCARD.DBF"), 1);
    auto history = open("TRANHIST.DBF", "");
    history->First();
    ASSERT_FALSE(history->Eof());
    EXPECT_EQ(platform::trim(history->FieldByName("ESN").AsString()), card);
    for (int t : {1, 2}) {
        const auto feed = feed_lines(t);
        ASSERT_FALSE(feed.empty()) << t;
        // A gift card line has the same form in the feed as a serial number line: 184, 1, then two
        // fields, the second being the card, and 0.
        EXPECT_EQ(feed.back().rfind("184" + PSEP + "1" + PSEP + "GC" + PSEP + card + PSEP + "0", 0), 0u)
            << feed.back();
    }
}

TEST_F(ReceiptPostingTest, GiftCardsAreOnlyRegisteredForTheHouseHost) {
    serialized = true;
    // Same setup as above except for host 2 in place of 4. The receipt must still post, and only
    // the registration of the card is left out.
    gc_host = 2;
    item("GC", 0, 5);
    header("000001", 1);
    line("000001", "GC", 1, "CARD77");
    auto form = open_receipt("000001");
    ui::click(*form->ButtonPost);
    EXPECT_EQ(header_on_disk("000001").status, 1) << scripted.transcript();
    EXPECT_EQ(row_count("GIFTCARD.DBF"), 0);
}

// ---- a line another program holds ----

TEST_F(ReceiptPostingTest, AnItemAnotherProgramHoldsLeavesItsLineUnpostedAndTheWalkGoesOn) {
    header("000001", 1);
    item("A", 1);
    item("B", 1);
    line("000001", "A", 2);
    line("000001", "B", 3);
    auto form = open_receipt("000001");
    testsupport::ChildProcess holder;
    // A separate process takes the lock, as another program would. It is given record 1 of
    // PLU.DBF, which is A because A was added first.
    holder.start(testsupport::helper_path("RECORDLOCKER"), {dir.file("PLU.DBF"), "1"});
    // Waits until the helper reports the lock. Without this the posting could reach item A before
    // it is held.
    ASSERT_EQ(holder.read_line(), std::optional<std::string>("locked"));
    scripted.clear();
    ui::click(*form->ButtonPost);
    // The helper gives up the lock when its input closes, so this comes only after the posting.
    // Waiting for its exit makes sure the record is free for the second try.
    holder.close_stdin();
    EXPECT_EQ(holder.wait(), 0);
    const auto warnings = texts_of(ui::CallKind::Warning);
    ASSERT_EQ(warnings.size(), 1u) << scripted.transcript();
    EXPECT_EQ(warnings[0], "2 records in batch\r1 posted\r1 remain unposted");
    EXPECT_EQ(header_on_disk("000001").status, 0);
    // The held item belongs to the first line, so B being posted shows that the walk continues
    // past a line it has to leave.
    for (const auto& r : stored_lines("000001"))
        EXPECT_EQ(r.posted, r.code == "B") << r.code;
    EXPECT_DOUBLE_EQ(on_hand("A"), 1);
    EXPECT_DOUBLE_EQ(on_hand("B"), 4);
    // Once free, the next posting takes the rest.
    scripted.clear();
    ui::click(*form->ButtonPost);
    EXPECT_EQ(header_on_disk("000001").status, 1) << scripted.transcript();
    EXPECT_DOUBLE_EQ(on_hand("A"), 3);
    // B was posted in the first run and must stay at 1 + 3 = 4; posting it twice would give 7.
    EXPECT_DOUBLE_EQ(on_hand("B"), 4);
}

struct HeldSerialCase {
    const char* name;
    // The two cases differ in what the posting would have to undo or hold back: a new row, or a
    // change to an existing one.
    std::optional<int> master_status; // the serial's row before the posting (none: no row)
};
void PrintTo(const HeldSerialCase& c, std::ostream* os) {
    *os << c.name;
}
class ReceiptPostingHeldSerialTest : public ReceiptPostingTest,
                                     public ::testing::WithParamInterface<HeldSerialCase> {};

TEST_P(ReceiptPostingHeldSerialTest, ASerialLineLeftUnpostedLeavesTheSerialMasterAsItWas) {
    const HeldSerialCase& c = GetParam();
    serialized = true;
    header("000001", 1);
    item("S", 0, 1);
    if (c.master_status) serial("S", "SN1", *c.master_status);
    line("000001", "S", 1, "SN1", "S");
    auto form = open_receipt("000001");
    testsupport::ChildProcess holder;
    // S is the only item in the table, so record 1 is its row.
    holder.start(testsupport::helper_path("RECORDLOCKER"), {dir.file("PLU.DBF"), "1"});
    ASSERT_EQ(holder.read_line(), std::optional<std::string>("locked"));
    scripted.clear();
    ui::click(*form->ButtonPost);
    holder.close_stdin();
    EXPECT_EQ(holder.wait(), 0);
    EXPECT_EQ(texts_of(ui::CallKind::Warning),
              std::vector<std::string>{"1 records in batch\r0 posted\r1 remain unposted"})
        << scripted.transcript();
    EXPECT_EQ(posted_count("000001"), 0);
    // Receiving a serial touches both the item and the serial master. If the item cannot be taken,
    // the master must look untouched: no row for a new serial, and the old status with UPDATE not
    // set for a sold one.
    EXPECT_EQ(row_count("SNMASTER.DBF"), c.master_status ? 1 : 0);
    if (c.master_status) {
        auto master = open("SNMASTER.DBF", "");
        master->First();
        EXPECT_EQ(master->FieldByName("STATUS").AsInteger(), *c.master_status);
        // An empty UPDATE field counts as not set.
        EXPECT_FALSE(!master->FieldByName("UPDATE").IsNull() && master->FieldByName("UPDATE").AsBoolean());
    }
    // Once the item is free the line is received with its serial number.
    scripted.clear();
    ui::click(*form->ButtonPost);
    EXPECT_EQ(header_on_disk("000001").status, 1) << scripted.transcript();
    EXPECT_DOUBLE_EQ(on_hand("S"), 1);
    // Both cases end with one row: the new serial gets its first, and the sold one has its old row
    // brought back to status 0.
    EXPECT_EQ(row_count("SNMASTER.DBF"), 1);
    auto master = open("SNMASTER.DBF", "");
    master->First();
    EXPECT_EQ(master->FieldByName("STATUS").AsInteger(), 0);
}

INSTANTIATE_TEST_SUITE_P(Serials, ReceiptPostingHeldSerialTest,
                         ::testing::Values(HeldSerialCase{"NewSerial", std::nullopt},
                                           HeldSerialCase{"SoldSerial", 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReceiptPostingTest, WithoutTheLineTableNothingIsPosted) {
    header("000001", 1);
    item("A", 1);
    // The file is removed before the form is made, so the form starts without it; make_form also
    // checks that this alone does not end the program.
    std::filesystem::remove(dir.file("RECDET.DBF"));
    auto form = make_form();
    form->show();
    ASSERT_FALSE(form->TableDetail_org) << scripted.transcript();
    ASSERT_TRUE(form->TableMaster->Locate("IDNUM", {pd::FieldValue(std::string("000001"))}));
    scripted.clear();
    // No receipt page is opened here; the command is given straight to the current row, and must
    // fail with a message and leave the header open.
    form->Panel9Button1Click();
    EXPECT_EQ(texts_of(ui::CallKind::Error), std::vector<std::string>{"Error Posting Items"})
        << scripted.transcript();
    EXPECT_EQ(header_on_disk("000001").status, 0);
    EXPECT_EQ(history_count(), 0);
    EXPECT_EQ(occurrences(log_text(*form), "Pre Scan fail"), 1);
}

// ---- the receipts file ----

TEST_F(ReceiptPostingTest, AReceiptsFileThatCannotBeOpenedStopsThePosting) {
    header("000001", 1);
    item("A", 1);
    line("000001", "A", 2);
    testsupport::make_dirs(dir.file("RECEIPTS.DAT")); // a folder where the file should be
    auto form = open_receipt("000001");
    scripted.clear();
    ui::click(*form->ButtonPost);
    const auto errors = texts_of(ui::CallKind::Error);
    ASSERT_EQ(errors.size(), 1u) << scripted.transcript();
    // Only the file name is required of the message, and case is ignored, because the rest of the
    // text and the spelling of the path are not fixed here.
    EXPECT_NE(platform::upper_cp1252(errors[0]).find("RECEIPTS.DAT"), std::string::npos) << errors[0];
    EXPECT_EQ(history_count(), 0);
    EXPECT_EQ(posted_count("000001"), 0);
    EXPECT_EQ(header_on_disk("000001").status, 0);
    // The history table must be closed on this failure path as well, as it is after a complete
    // posting.
    EXPECT_FALSE(form->TableTranHist->Active());
    EXPECT_NE(log_text(*form).find("except: "), std::string::npos);
}

// ---- another writer of the same feed ----

TEST_F(ReceiptPostingTest, AnotherProgramWritingTerminalOnesFeedLosesNoLineWhileAReceiptPosts) {
    constexpr int kOwnLines = 100, kOtherLines = 200;
    header("000001", 1);
    // Room for "P", three digits and the closing zero: the codes run from P000 to P099.
    char code[8];
    for (int n = 0; n < kOwnLines; ++n) {
        std::snprintf(code, sizeof code, "P%03d", n);
        item(code, 0);
        line("000001", code, 1);
    }
    auto form = open_receipt("000001");
    testsupport::ChildProcess other;
    // The helper appends its 200 lines to terminal 1's feed only, so terminal 2 serves as the
    // undisturbed comparison at the end.
    other.start(testsupport::helper_path("FEEDAPPENDER"),
                {terminals[0], std::to_string(kOtherLines), "OTHER"});
    // The posting starts only after the other writer has started, so that the two can overlap.
    ASSERT_EQ(other.read_line(), std::optional<std::string>("STARTED"));
    scripted.clear();
    ui::click(*form->ButtonPost);
    EXPECT_EQ(other.read_line(), std::optional<std::string>("DONE"));
    EXPECT_EQ(other.wait(), 0);
    EXPECT_EQ(header_on_disk("000001").status, 1) << scripted.transcript();
    const auto feed = feed_lines(1);
    // 100 + 200 = 300 lines. A lost line would lower the count, and one torn by the other writer
    // would fail the exact comparisons below.
    EXPECT_EQ(feed.size(), static_cast<std::size_t>(kOwnLines + kOtherLines));
    std::vector<std::string> own, others;
    for (const std::string& l : feed)
        (l.rfind("OTHER", 0) == 0 ? others : own).push_back(l);
    ASSERT_EQ(others.size(), static_cast<std::size_t>(kOtherLines));
    // The two writers' lines may be mixed in any way, but each writer's own lines must stay
    // complete and in order.
    for (int n = 0; n < kOtherLines; ++n)
        EXPECT_EQ(others[n], "OTHER" + std::to_string(n));
    ASSERT_EQ(own.size(), static_cast<std::size_t>(kOwnLines));
    for (int n = 0; n < kOwnLines; ++n) {
        std::snprintf(code, sizeof code, "P%03d", n);
        // Each item started at 0 and received 1, so its line ends in L1.
        EXPECT_EQ(own[n], "183" + PSEP + "2" + PSEP + code + PSEP + "L1");
    }
    EXPECT_EQ(feed_lines(2).size(), static_cast<std::size_t>(kOwnLines));
}

} // namespace
} // namespace receivedesk
