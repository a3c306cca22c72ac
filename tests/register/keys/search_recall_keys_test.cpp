// Tests of the customer, product-search, recall and reprint functions: the held sales paged over
// a real ONHOLD.DAT, the product search's hand-back of a chosen item, the customer searches
// with and without a sale on the screen, the quotation's type, the sale a copy prints and the
// reprint record.
#include "register/keys/search_recall_keys.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "function_keys_fixture.h"
#include "register/core/keyboard_mapping.h"
#include "register/core/sales_file.h"
#include "register/data/record_file.h"
#include "register/print/held_sales.h"

namespace {

using keystest::FunctionKeysTest;
using shared::StoreTagField;

// Supplies the files these functions read: parked sales in ONHOLD.DAT and finished ones in
// SALES.DAT. The tests press a function by its number and then check the screen's sale, the calls
// the fake host recorded, the beeps and the jobs run.
class searchrecall_Test : public FunctionKeysTest {
protected:
    // The held file is closed before the base fixture is taken down, and -1 marks the handle as
    // closed. A test that never parked a sale has no open handle, and the close is skipped.
    void TearDown() override {
        if (context.Handles.onHold.open()) context.recordFiles().recfile_close(context.Handles.onHold.handle);
        context.Handles.onHold.handle = -1;
        FunctionKeysTest::TearDown();
    }
    // Parks sales "000001" .. "00000n" (one line each) in ONHOLD.DAT of the working directory
    // and fills the held list as the start-up does.
    void park(int n) {
        // The sales are written through a slot of their own, which is closed before the register's
        // handle is opened. LoadHeldPositions comes last because it lists what the file then
        // holds. park(2) leaves 000001 with 1.00 and 000002 with 2.00, the newest at the end.
        const std::string path = fx.term + "/ONHOLD.DAT";
        reg::RecordFiles& files = context.recordFiles();
        const int slot = files.recfile_open(path, 1, false, false, true);
        ASSERT_GE(slot, 0);
        for (int i = 1; i <= n; ++i) {
            shared::TransactionBuffer held(10);
            held.new_transaction();
            char posnum[16];
            // Leading zeros fill the number to six digits, so sale 2 is "000002", the form the
            // tests compare with.
            std::snprintf(posnum, sizeof posnum, "%06d", i);
            held.header().set_text("posnum", posnum);
            held.line(0).set_text("code", "100");
            held.line(0).set_real("amount", 1.0 * i);
            held.set_line_count(1);
            ASSERT_EQ(files.recfile_append(slot, held.stored_record()), 0);
        }
        files.recfile_close(slot);
        context.Handles.onHold.handle = files.recfile_open(path, 1, false, true, true);
        ASSERT_GE(context.Handles.onHold.handle, 0);
        reg::LoadHeldPositions(context);
    }
    std::string shown_posnum() { return header().text("posnum"); }
    // Finished transactions (number, type) in the terminal's SALES.DAT, in order.
    void write_sales(const std::vector<std::pair<std::string, int>>& sales) {
        // The records go to the path that the settings give for the sales file, and the slot is
        // closed again so that the copy functions open the file themselves. The order of the list
        // is the order in the file, and the last entry is the newest.
        reg::RecordFiles& files = context.recordFiles();
        const int slot = files.recfile_open(reg::sales_file_path(context.settings()), 1, true, false, true);
        ASSERT_GE(slot, 0);
        for (const auto& [posnum, type] : sales) {
            shared::TransactionBuffer sale(10);
            sale.new_transaction();
            sale.header().set_text("posnum", posnum);
            sale.header().set_integer("type", type);
            // Types 0 and 1 are stored as finished sales with status 1, other types with status 7.
            // The pair {"000042", 25} thus becomes a record that is no sale to copy.
            sale.header().set_integer("status", type == 0 || type == 1 ? 1 : 7);
            sale.line(0).set_text("code", "100");
            sale.line(0).set_real("amount", 2.0);
            sale.set_line_count(1);
            ASSERT_EQ(files.recfile_append(slot, sale.stored_record()), 0);
        }
        files.recfile_close(slot);
    }
    // The texts of the information boxes shown.
    std::vector<std::string> info_boxes() const {
        // Gathers the boxes of the whole test, so a caller takes the size before a key press and
        // expects one more after it.
        std::vector<std::string> out;
        for (const auto& call : fx.ui.calls_of(platform::ui::CallKind::Information))
            out.push_back(call.text);
        return out;
    }
};

// Function 41 steps to older held sales and 42 to newer ones. Stepping past the oldest is refused
// and leaves 000001 on the screen; stepping past the newest empties the screen and is no refusal.
// Only a further 42 from there beeps.
TEST_F(searchrecall_Test, PagingThroughTwoParkedSales) {
    park(2);
    int refusals = beeps();
    press(41);
    EXPECT_EQ(shown_posnum(), "000002") << "the newest first";
    press(41);
    EXPECT_EQ(shown_posnum(), "000001");
    EXPECT_EQ(beeps(), refusals);
    press(41);
    EXPECT_GT(beeps(), refusals) << "no older one";
    EXPECT_EQ(shown_posnum(), "000001");
    EXPECT_EQ(jobs(41), 3) << "the job runs after a refusal too";

    press(42);
    EXPECT_EQ(shown_posnum(), "000002");
    press(42);
    // 0 stands for no held sale shown, the place from which 41 begins with the newest.
    EXPECT_EQ(context.HeldCurrent, 0);
    EXPECT_EQ(context.Transaction->line_count(), 0) << "the screen is emptied";
    // Taken afresh, because the refused third press of 41 has already raised the count and would
    // satisfy the check by itself.
    refusals = beeps();
    press(42);
    EXPECT_GT(beeps(), refusals);
    EXPECT_EQ(jobs(42), 3);
}

// A sale with lines must not be overwritten by a recalled one: the key beeps, and the line and
// status 3 stay. Its job runs all the same.
TEST_F(searchrecall_Test, PreviousSaleDuringASaleWithItemsIsRefusedAndRunsItsJob) {
    park(1);
    sale_with_item(2.0);
    press(41);
    EXPECT_GT(beeps(), 0);
    EXPECT_EQ(context.Transaction->line_count(), 1);
    EXPECT_EQ(header().integer("status"), 3);
    EXPECT_EQ(jobs(41), 1);
}

TEST_F(searchrecall_Test, PreviousSaleReprintsWhenHeldCopiesArePrinted) {
    park(1);
    // With this terminal setting on, recalling a held sale also prints it.
    terminal(shared::TermTagField::auto_copies_onhold, 1);
    press(41);
    EXPECT_EQ(keys->count("PrintTransaction 1"), 1);
    EXPECT_EQ(context.PrintMark, 1);

    context.Sale.receiptOff = true;
    // Steps back off the held sale, so that the next 41 recalls it a second time. The print count
    // covers the whole test, so staying at 1 means that this second recall printed nothing.
    press(42);
    press(41);
    EXPECT_EQ(keys->count("PrintTransaction 1"), 1) << "not with the receipt off";
}

// One search and how it ends. The key is what the press returns, 13 after a choice and 0 after a
// cancel, and the entry is what the entry line holds afterwards.
struct searchrecall_ProductCase {
    const char* name;
    int function;
    const char* choice; // empty: the list cancelled
    const char* field;
    int key;
    const char* entry;
};

// Makes a failing row show its name in GoogleTest's output.
void PrintTo(const searchrecall_ProductCase& c, std::ostream* os) {
    *os << c.name;
}

class searchrecall_ProductSearch : public searchrecall_Test,
                                   public testing::WithParamInterface<searchrecall_ProductCase> {};

// The typed "12" goes to the search as its text and is then replaced, by the chosen code or by
// nothing. The job runs either way, also after a cancel.
TEST_P(searchrecall_ProductSearch, ChosenItemIsEnteredAndCancelEmptiesTheEntry) {
    const searchrecall_ProductCase& c = GetParam();
    keys->productChoice = c.choice;
    EXPECT_EQ(press(c.function, "12"), c.key);
    EXPECT_EQ(context.EntryText(), c.entry);
    EXPECT_EQ(keys->count(std::string("ProductSearch ") + c.field + " 12"), 1);
    EXPECT_EQ(jobs(c.function), 1);
}

const searchrecall_ProductCase kSearchrecallProductCases[] = {
    {"CodeChosen", 37, "100", "CODE", 13, "100"},
    {"CodeCancelled", 37, "", "CODE", 0, ""},
    {"DescriptionChosen", 36, "300", "DESC", 13, "300"},
    {"DescriptionCancelled", 36, "", "DESC", 0, ""},
};

INSTANTIATE_TEST_SUITE_P(Functions, searchrecall_ProductSearch, testing::ValuesIn(kSearchrecallProductCases),
                         [](const auto& info) { return std::string(info.param.name); });

// With no sale open there is none to give a customer to, so function 39 looks through stored
// transactions and the customer input is not called. No job runs on this path.
TEST_F(searchrecall_Test, CustomerCodeSearchWithNoSaleSearchesStoredTransactions) {
    press(39, "C100");
    EXPECT_EQ(keys->count("SearchTransactions 39 C100"), 1);
    EXPECT_EQ(keys->count("InputCustomer C100 " + std::to_string(reg::KeyCodeForFunction(context, 39))), 0);
    EXPECT_EQ(all_jobs(), 0);
}

// A finished sale can't take another customer, so the choice starts a new sale and goes into its
// header. The job that runs is 7, not 40, the number of the key pressed.
TEST_F(searchrecall_Test, CustomerChosenByNameAfterAFinishedSaleStartsANewSaleForIt) {
    open_sale(1);
    // The old number and customer are filled in so that anything carried over into the new sale
    // would show.
    header().set_text("posnum", "000041");
    header().set_text("custcode", "OLD");
    keys->customerAnswer = 1;
    keys->customerCode = "C77";
    keys->customerName = "SMITH";
    press(40, "SMI");
    EXPECT_EQ(keys->count("InputCustomer SMI " + std::to_string(reg::KeyCodeForFunction(context, 40))), 1);
    EXPECT_TRUE(context.Sale.open);
    EXPECT_EQ(header().integer("status"), 3) << "a new sale is being rung up";
    EXPECT_NE(header().text("posnum"), "000041");
    EXPECT_EQ(header().text("custcode"), "C77");
    EXPECT_EQ(header().text("custname"), "SMITH");
    EXPECT_EQ(jobs(7), 1);
}

TEST_F(searchrecall_Test, CustomerSearchWithoutAChoiceRunsNoJob) {
    open_sale(3);
    // An answer of -1 is a search that ended without a customer; the 1 used in other tests is one
    // that found somebody.
    keys->customerAnswer = -1;
    press(39, "C1");
    EXPECT_EQ(all_jobs(), 0);
}

TEST_F(searchrecall_Test, CustomerSearchesAreRefusedOfflineOutsideTheLocalCustomerMode) {
    // Mode 1 is not the one with local customers, so all three functions must beep while the
    // register is offline. The phone search test below shows mode 3, in which the search goes
    // ahead.
    store(StoreTagField::support_network_offline, 1);
    context.OfflineFlag = 1;
    for (int f : {7, 39, 40}) {
        const int before = beeps();
        press(f, "C1");
        EXPECT_GT(beeps(), before) << f;
    }
    EXPECT_EQ(keys->count("InputCustomer  -1"), 0);
    EXPECT_EQ(all_jobs(), 0);
}

// The sale has type 4 only while it prints. The printed copy records 4, and the header has its 26
// back afterwards, so the sale goes on as what it was. The job is 22, not the pressed 169.
TEST_F(searchrecall_Test, QuotationPrintsWithTypeFourAndKeepsTheSaleType) {
    sale_with_item(9.0);
    header().set_integer("type", 26);
    press(169);
    ASSERT_EQ(keys->printed.size(), 1u);
    EXPECT_EQ(keys->printed[0].type, 4);
    EXPECT_EQ(keys->count("PrintTransaction 3"), 1);
    EXPECT_EQ(header().integer("type"), 26);
    EXPECT_EQ(jobs(22), 1);
    EXPECT_EQ(context.PrintMark, 1);
}

TEST_F(searchrecall_Test, QuotationNeedsAnOpenSale) {
    press(169);
    EXPECT_GT(beeps(), 0);
    EXPECT_TRUE(keys->printed.empty());
    EXPECT_EQ(all_jobs(), 0);
}

// The copy keys: 22 on the primary printer, 71 on the remote one, 161 on the secondary one.
constexpr int kSearchrecallCopyKeys[] = {22, 71, 161};

// An empty sales file is answered with a message and not with a beep. The job is left out as well,
// as nothing was printed.
TEST_F(searchrecall_Test, ACopyWithNoFinishedSaleAnywhereSaysSoAndPrintsNothing) {
    for (int f : kSearchrecallCopyKeys) {
        const std::size_t before = info_boxes().size();
        press(f);
        ASSERT_EQ(info_boxes().size(), before + 1) << f;
        EXPECT_EQ(info_boxes().back(), "There is no finished sale to print a copy of.") << f;
    }
    EXPECT_TRUE(keys->printed.empty());
    EXPECT_EQ(beeps(), 0);
    EXPECT_EQ(all_jobs(), 0);
}

TEST_F(searchrecall_Test, ACopyDuringASaleBeingRungUpPrintsNothingAndSaysWhy) {
    // A finished sale lies ready in the file. The keys must not print it in place of the one on
    // the screen, since the cashier would take it for a copy of the current sale.
    write_sales({{"000041", 0}});
    // Both a sale being rung up (3) and one just recalled (0) count as unfinished.
    for (int status : {3, 0}) {
        sale_with_item(4.0);
        header().set_integer("status", status);
        header().set_text("posnum", "000042");
        for (int f : kSearchrecallCopyKeys) {
            const std::size_t before = info_boxes().size();
            press(f);
            ASSERT_EQ(info_boxes().size(), before + 1) << f;
            // Only this part of the text is compared, so the rest of the message may change
            // without breaking the test.
            EXPECT_NE(info_boxes().back().find("This sale is not finished"), std::string::npos) << f;
        }
        // The sale goes on as it was.
        EXPECT_TRUE(context.Sale.open);
        EXPECT_EQ(shown_posnum(), "000042");
        EXPECT_EQ(context.Transaction->line_count(), 1);
    }
    EXPECT_TRUE(keys->printed.empty());
    EXPECT_EQ(all_jobs(), 0);
}

// The search has to go back past four newer records of types 25, 20, 15 and 16 to reach 000041,
// and must stop there and not go on to the older 000040.
TEST_F(searchrecall_Test, ACopyAfterTheScreenWasClearedPrintsTheLastSaleOfTheSalesFile) {
    // The last sale, then the records of a reprint, a printed summary, a no sale and a parked
    // sale after it.
    write_sales({{"000040", 0}, {"000041", 1}, {"000042", 25}, {"000043", 20}, {"000044", 15}, {"000045", 16}});
    for (int f : kSearchrecallCopyKeys) {
        // A screen the clear-screen step reset (a finished header with no number), and one the
        // next key cleared (no sale open).
        for (bool open : {true, false}) {
            // open_sale gives the header status 1 but no number is set, so the screen can't name
            // the sale and the file has to be read.
            open_sale(1);
            context.Sale.open = open;
            // The list is emptied for each press, so that size 1 and entry 0 refer to this copy
            // alone.
            keys->printed.clear();
            press(f);
            // (The secondary printer's copy goes its own way, not through the keys' print.)
            if (f != 161) {
                ASSERT_EQ(keys->printed.size(), 1u) << f;
                EXPECT_EQ(keys->printed[0].posnum, "000041") << f;
                EXPECT_EQ(keys->printed[0].type, 1) << f;
            }
            // The sale copied is back on the screen as a finished sale.
            EXPECT_TRUE(context.Sale.open);
            EXPECT_EQ(shown_posnum(), "000041");
        }
    }
    EXPECT_TRUE(info_boxes().empty());
    // Three keys on two kinds of screen make 6 presses, and each counts as job 22, also those of
    // 71 and 161.
    EXPECT_EQ(jobs(22), 6);
}

// The screen shows the reprint record 000042, whose type 25 makes it no sale. The copy is
// therefore of 000041, the sale before it in the file.
TEST_F(searchrecall_Test, ACopyOfAReprintRecordOnTheScreenIsOfTheSaleBeforeIt) {
    write_sales({{"000041", 0}, {"000042", 25}});
    open_sale(7, 25);
    header().set_text("posnum", "000042");
    press(22);
    ASSERT_EQ(keys->printed.size(), 1u);
    EXPECT_EQ(keys->printed[0].posnum, "000041");
}

TEST_F(searchrecall_Test, ReprintPrimaryWithLoggedReprintsLeavesAReprintRecord) {
    store(StoreTagField::log_reprints, 1);
    open_sale(1);
    header().set_text("posnum", "000123");
    // A copy asked for by key has to print even with receipts switched off, and the switch must
    // then be found as it was.
    context.Sale.receiptOff = true;
    press(22);
    EXPECT_TRUE(logged("Reprint Primary"));
    ASSERT_GE(keys->printed.size(), 1u);
    EXPECT_EQ(keys->printed[0].posnum, "000123") << "the reprint itself first";
    EXPECT_EQ(keys->count("PrintTransaction 1"), 1);
    ASSERT_EQ(keys->logged.size(), 1u);
    EXPECT_EQ(keys->logged[0].type, 25);
    EXPECT_EQ(keys->logged[0].status, 7);
    EXPECT_EQ(keys->logged[0].reference, "000123");
    EXPECT_EQ(std::as_const(*context.Transaction).line(0).text("desc"), "REPRINT");
    EXPECT_TRUE(context.Sale.receiptOff) << "the receipt switch is put back";
    EXPECT_FALSE(keys->marks.reprint);
    EXPECT_EQ(jobs(22), 1);
}

// The record depends on the store setting alone: here the copy prints just as before, but nothing
// is logged.
TEST_F(searchrecall_Test, ReprintPrimaryWithoutLoggedReprintsRecordsNothing) {
    open_sale(1);
    header().set_text("posnum", "000123");
    press(22);
    EXPECT_EQ(keys->count("PrintTransaction 1"), 1);
    EXPECT_TRUE(keys->logged.empty());
}

// The job has a field of its own because it is not always the number of the function pressed.
struct searchrecall_FieldCase {
    const char* name;
    int function;
    const char* field;
    int job;
};

void PrintTo(const searchrecall_FieldCase& c, std::ostream* os) {
    *os << c.name;
}

class searchrecall_FieldSearch : public searchrecall_Test,
                                 public testing::WithParamInterface<searchrecall_FieldCase> {};

// Each search must run just one job, and the check of all_jobs comes before the second press,
// which may add another.
TEST_P(searchrecall_FieldSearch, SearchesItsFieldAndRunsItsJob) {
    const searchrecall_FieldCase& c = GetParam();
    keys->productChoice = "300";
    EXPECT_EQ(press(c.function, "AB"), 13);
    EXPECT_EQ(context.EntryText(), "300");
    EXPECT_EQ(keys->count(std::string("ProductSearch ") + c.field + " AB"), 1);
    EXPECT_EQ(jobs(c.job), 1);
    EXPECT_EQ(all_jobs(), 1);

    // An empty choice makes the fake search end as cancelled, so the typed "12" has to be gone
    // from the entry line as well.
    keys->productChoice.clear();
    EXPECT_EQ(press(c.function, "12"), 0);
    EXPECT_EQ(context.EntryText(), "") << "escaping the search empties the entry line";
}

// Two rows run the job of another function: 183 runs 182, and 213 runs 163, the department
// search's.
const searchrecall_FieldCase kSearchrecallFieldCases[] = {
    {"ComplexSearch", 156, "DESC", 156}, {"Department", 163, "DEPT", 163},
    {"Category", 164, "CATEGORY", 164},  {"Style", 165, "STYLE#", 165},
    {"Comment", 182, "DESC2", 182},      {"Comments183", 183, "COMMENTS", 182},
    {"Vendor", 213, "VENDOR", 163},
};

INSTANTIATE_TEST_SUITE_P(Functions, searchrecall_FieldSearch, testing::ValuesIn(kSearchrecallFieldCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A choice is waiting in the fake host, so a search that did run would return 13 and fill the
// entry line.
TEST_F(searchrecall_Test, SearchDesc2DoesNothing) {
    keys->productChoice = "300";
    EXPECT_EQ(press(181, "AB"), 0);
    EXPECT_EQ(keys->count("ProductSearch DESC2 AB"), 0);
    EXPECT_EQ(all_jobs(), 0);
}

// Unlike function 39, the phone searches don't turn to the stored transactions when no sale is
// open. They ask for the customer and start a sale for the one found.
TEST_F(searchrecall_Test, PhoneSearchOnTheIdleScreenStartsASaleForTheCustomer) {
    keys->customerAnswer = 1;
    keys->customerCode = "C55";
    keys->customerName = "JONES";
    for (int f : {180, 223}) {
        // The first round leaves a sale open. It is marked finished and closed by hand, so that
        // the second function also begins on an idle screen.
        if (context.Sale.open) context.Transaction->header().set_integer("status", 1);
        context.Sale.open = false;
        press(f, "555");
        EXPECT_EQ(keys->count("InputCustomer 555 " + std::to_string(reg::KeyCodeForFunction(context, f))), 1)
            << f;
        EXPECT_EQ(keys->count("SearchTransactions " + std::to_string(f) + " 555"), 0);
        EXPECT_TRUE(context.Sale.open) << f;
        EXPECT_EQ(header().text("custcode"), "C55");
        EXPECT_EQ(header().text("custname"), "JONES");
    }
    // Functions 180 and 223 both run job 7, once each.
    EXPECT_EQ(jobs(7), 2);
}

// The same key is tried in two offline modes. Mode 1 beeps and never asks for the customer; mode 3
// asks without a beep, with the local customer file open.
TEST_F(searchrecall_Test, PhoneSearchOfflineRunsOnlyInTheLocalCustomerMode) {
    context.OfflineFlag = 1;
    store(StoreTagField::support_network_offline, 1);
    int before = beeps();
    press(180, "555");
    EXPECT_GT(beeps(), before);
    EXPECT_EQ(keys->count("InputCustomer 555 " + std::to_string(reg::KeyCodeForFunction(context, 180))), 0);

    store(StoreTagField::support_network_offline, 3);
    context.CustomerBpOpen = true; // the local customer file stays open in this mode
    // Counted again, because the refusal in mode 1 has already beeped.
    before = beeps();
    press(180, "555");
    EXPECT_EQ(beeps(), before);
    EXPECT_EQ(keys->count("InputCustomer 555 " + std::to_string(reg::KeyCodeForFunction(context, 180))), 1);
    EXPECT_EQ(jobs(7), 0) << "nothing found: no job";
}

// The customer is checked before the connection: a sale without one is passed over in silence, and
// only with a customer code does being offline lead to a beep.
TEST_F(searchrecall_Test, CustomerHistoryNeedsACustomerAndRefusesOffline) {
    open_sale(3);
    const int before = beeps();
    press(160);
    EXPECT_EQ(beeps(), before) << "no customer: nothing";
    header().set_text("custcode", "C1");
    context.OfflineFlag = 1;
    press(160);
    EXPECT_GT(beeps(), before);
}

// The header has a customer, so status 1 is what stops the edit. It stops without a beep and
// before the log entry is written.
TEST_F(searchrecall_Test, CustomerEditOnAFinishedSaleDoesNothing) {
    open_sale(1);
    header().set_text("custcode", "C1");
    const int before = beeps();
    press(208);
    EXPECT_EQ(beeps(), before);
    EXPECT_FALSE(logged("EditCustomer"));
}

// Only the log entry made as the key begins is checked, not what the slip contains.
TEST_F(searchrecall_Test, PackingSlipIsLogged) {
    open_sale(3);
    press(205);
    EXPECT_TRUE(logged("begin key print packing slip"));
}

} // namespace
