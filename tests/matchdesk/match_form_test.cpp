// The matching window: which customers it lists, its texts, the match totals and the state
// of "Match", a match and what it writes, the balance check of head office, the keys.
#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>

#include <cmath>

#include "match_fixture.h"
#include "platform/ui/keys.h"
#include "shared/settings/lruntag.h"
#include "shared/tables/orvanta_table.h"

namespace matchdesk_test {
namespace {

namespace ui = platform::ui;

// With empty set the text must be blank whatever the value is, as in the case of 12.
struct AmountCase {
    double value;
    bool empty;
    const char* text;
};

// Covers the static rules of the form, which need neither a window nor tables. Amounts under one
// cent either way give a blank text: 0.0099 is not rounded up to 0.01.
TEST(MatchDeskTexts, TheAmountRuleTheStampAndTheMatchRule) {
    const AmountCase amounts[] = {{0.004, false, ""},        {-0.004, false, ""},    {0.0099, false, ""},
                                  {0.01, false, "0.01"},     {-0.01, false, "-0.01"}, {-25, false, "-25.00"},
                                  {40, false, "40.00"},      {1234.5, false, "1234.50"}, {12, true, ""}};
    for (const AmountCase& c : amounts)
        EXPECT_EQ(matchdesk::TForm1::AmountText(c.value, c.empty), c.text) << c.value;

    // The helpers take the moment as a plain number. The match number is the hour times 100 plus
    // the minute: 14 * 100 + 35 = 1435.
    const double moment = match_moment();
    EXPECT_EQ(matchdesk::TForm1::MatchStamp(moment), "20260105,1435");
    EXPECT_EQ(matchdesk::TForm1::MatchNumber(moment), 1435);
    // Seven minutes past midnight shows where the two differ: the stamp keeps its zeros as 0007,
    // the number is just 7. The 59 seconds must not round the minute up to 8.
    const double early = platform::encode_date(2026, 12, 31) + platform::encode_time(0, 7, 59);
    EXPECT_EQ(matchdesk::TForm1::MatchStamp(early), "20261231,0007");
    EXPECT_EQ(matchdesk::TForm1::MatchNumber(early), 7);

    // A match is allowed only if three things hold together: matching is not disabled, something
    // is selected, and the difference is under one cent in either direction.
    struct RuleCase {
        bool disabled;
        double difference;
        bool selected;
        bool allowed;
    };
    // The computed 40.01 - 40.00 is the delicate case. As a double it comes out a tiny bit below
    // 0.01, so a bare "less than 0.01" would allow the match, yet it has to be refused while 0.009
    // is accepted.
    const RuleCase rules[] = {{false, 0, false, false},   {false, 0, true, true},       {false, 0.01, true, false},
                              {false, -0.01, true, false}, {false, 0.009, true, true},   {false, -0.009, true, true},
                              {true, 0, true, false},      {false, 40.01 - 40.00, true, false},
                              {false, 0.02, true, false}};
    for (const RuleCase& r : rules)
        EXPECT_EQ(matchdesk::TForm1::MatchAllowed(r.disabled, r.difference, r.selected), r.allowed)
            << r.difference << " disabled " << r.disabled << " selected " << r.selected;
}

// Each customer stands for one reason to be listed or left out; only C1 and C5 own an entry that
// is posted and not yet in history.
TEST_F(MatchFormTest, TheWindowListsOnlyCustomersWithAnOpenPostedEntry) {
    add_three_entries();
    add_customer("C2", "Nobody");                                  // no entries
    add_customer("C3", "Closed");                                  // only history
    // Posted and in history but not matched: history alone is enough to keep C3 off the list.
    add_line({"C3", jan(1), 0, 10, "H1", true, true, false});
    add_customer("C4", "Unposted");                                // only unposted
    add_line({"C4", jan(1), 0, 10, "U1", false});
    add_customer("C5", "Jones");                                   // one open receipt
    // The amount is under a cent and will show as blank, but the entry is open, so C5 is listed
    // all the same.
    add_line({"C5", jan(1), 1, 0.004, "TINY"});
    matchdesk::TForm1& f = make_form();
    EXPECT_EQ(f.Caption(), "AR INVOICE - CREDIT MATCHING");
    EXPECT_EQ(f.width(), 635);
    EXPECT_EQ(f.height(), 430);
    EXPECT_EQ(f.Page(), 0);
    EXPECT_EQ(listed_customers(), (std::vector<std::string>{"C1", "C5"}));
    EXPECT_EQ(f.CaptionHeader, std::string("Store Desk") + std::string(35, ' ') + " Sales Events Maintenance");
    // listed_customers has run the table past its end, so it goes back to the first row before the
    // grid is read.
    f.TableMHeadr->First();
    f.DBGrid1->RefreshRows();
    ASSERT_EQ(f.DBGrid1->rowCount(), 2);
    EXPECT_EQ(f.DBGrid1->CellText(0, 1), "Smith, Ann");
    EXPECT_EQ(f.DBGrid1->CellText(1, 1), "Jones");
    EXPECT_EQ(f.DBGrid1->CellText(0, 3), "");
    EXPECT_EQ(f.DBGrid1->horizontalHeaderItem(0)->text().toStdString(), "Customer#");
    EXPECT_EQ(f.DBGrid1->horizontalHeaderItem(2)->text().toStdString(), "Phone#");
    EXPECT_TRUE(f.MainMenu1->actions().contains(f.File1->menuAction()));
    // isVisibleTo asks whether the button would appear once the window is shown. The window has
    // not been shown yet, so isVisible would be false for every control and prove nothing.
    EXPECT_FALSE(f.AddButton->isVisibleTo(&f));
    EXPECT_FALSE(f.ComboBox1->isVisibleTo(&f));

    // The search box moves to the nearest code and is emptied by every move of the list.
    f.Edit2b->setText("C5");
    EXPECT_EQ(f.TableMHeadr->FieldByName("CODE").AsString(), "C5");
    f.TableMHeadr->First();
    EXPECT_EQ(f.Edit2b->text().toStdString(), "");

    // The account page: its caption, columns and texts.
    open_account("C5");
    EXPECT_EQ(f.Caption(), f.CaptionHeader + "  [Customer#: C5]");
    ASSERT_EQ(f.DBGrid2->rowCount(), 1);
    EXPECT_EQ(f.DBGrid2->CellText(0, 2), ""); // 0.004
    EXPECT_EQ(f.DBGrid2->CellText(0, 1), "Receipt");
    // Back to the list before the next customer is opened.
    f.DMOpeningScreen1Click();
    open_account("C1");
    EXPECT_EQ(shown(f.NameEdit), "Smith, Ann");
    EXPECT_EQ(shown(f.CodeEdit), "C1");
    std::vector<std::string> titles;
    for (int c = 0; c < f.DBGrid2->columnCount(); ++c)
        titles.push_back(f.DBGrid2->horizontalHeaderItem(c)->text().toStdString());
    // Other checks rely on these positions: column 0 holds the tag mark, 1 the type, 2 the amount,
    // and 5 is the one shown_references reads.
    EXPECT_EQ(titles, (std::vector<std::string>{" ", "T/T", "Amount", "Date", "Batch #", "Referance", "Narrative"}));
    EXPECT_EQ(f.DBGrid2->columnWidth(0), 30);
    ASSERT_EQ(shown_references(), (std::vector<std::string>{"INV1", "RCT1", "RCT2"}));
    EXPECT_EQ(f.DBGrid2->CellText(0, 1), "Invoice");
    EXPECT_EQ(f.DBGrid2->CellText(0, 2), "40.00");
    // Stored as 25.00 with a dr_cr of 1; the minus sign is added for display.
    EXPECT_EQ(f.DBGrid2->CellText(1, 2), "-25.00");
    EXPECT_EQ(f.DBGrid2->CellText(1, 1), "Receipt");
    // The File menu belongs to the list page only. It was in the bar at the start and is taken out
    // while an account is open.
    EXPECT_FALSE(f.MainMenu1->actions().contains(f.File1->menuAction()));
    EXPECT_EQ(f.StatusPanel2->text().toStdString(), matchdesk::kStatusHint);
}

// Each round writes a launch record, builds a window over it and drops the window again.
TEST_F(MatchFormTest, TheLaunchRecordNamesTheHelpFileOnlyUnderTheNameHelpfile) {
    struct HelpCase {
        const char* name;
        const char* file;
        std::string expected;
    };
    const HelpCase cases[] = {{"helpfile", "MATCH.HLP", "MATCH.HLP"}, {"HELPFILE", "", ""}, {"LRUN", "MATCH.HLP", ""}};
    for (const HelpCase& c : cases) {
        shared::TLRUNTag record(dir.path(), shared::kLRUNFileName);
        record.AllocBuf(shared::kLRUNTagSize);
        record.writeeofmarker(26);
        record.writename(0, c.name);
        record.writedata(0, c.file);
        // Written in every case, so a context of 0 on the form shows that the number is ignored
        // unless a help file comes with it.
        record.writeHelpContext(291);
        // The record has to be on disk before the form is made, because the form is checked right
        // after it is built.
        ASSERT_TRUE(record.Post());
        matchdesk::TForm1& f = make_form();
        EXPECT_EQ(f.HelpFile, c.expected) << c.name;
        EXPECT_EQ(f.HelpContext, c.expected.empty() ? 0 : 291) << c.name;
        // Without this the old window would still be alive while the next record is written and
        // the next form is built.
        form.reset();
    }
}

// The layout is removed along with the table and its index, so there is nothing left to build AR
// from. The start must fail without leaving a new AR.DBF behind.
TEST_F(MatchFormTest, AMissingEntryTableWithoutItsLayoutStopsTheStartWithAnErrorBox) {
    add_customer("C1", "Smith");
    std::remove(dir.file("AR.DBF").c_str());
    std::remove(dir.file("AR.CDX").c_str());
    std::remove(dir.file("AR.DEF").c_str());
    // Built by hand because make_form expects a successful start and would record a failure here.
    matchdesk::MatchDeskServices services{setup, ui, clock};
    form = std::make_unique<matchdesk::TForm1>(std::move(services));
    EXPECT_FALSE(form->StartedOk());
    // The customer table stays closed too, although its own files are intact.
    EXPECT_FALSE(form->TableMHeadr->Active());
    EXPECT_FALSE(ui.calls_of(ui::CallKind::Error).empty()) << ui.transcript();
    EXPECT_FALSE(platform::fs::file_exists(dir.file("AR.DBF")));
    form->MMOrderDetails1Click(); // nothing to open
    EXPECT_EQ(form->Page(), 0);
}

// The type text depends on the batch number, the amount does not: the same row has an empty column
// 1 and still shows 40.00.
TEST_F(MatchFormTest, AnEntryWithoutABatchShowsNoTypeText) {
    add_customer("C1", "Smith");
    MatchArLine line{"C1", jan(1), 0, 40.00, "INV1"};
    line.batch = 0;
    add_line(line);
    make_form();
    open_account("C1");
    ASSERT_EQ(form->DBGrid2->rowCount(), 1);
    EXPECT_EQ(form->DBGrid2->CellText(0, 1), "");
    EXPECT_EQ(form->DBGrid2->CellText(0, 2), "40.00");
}

// Follows the totals as tags are added one group at a time, with an odd cent that keeps the set
// from cancelling out.
TEST_F(MatchFormTest, MatchIsEnabledOnlyForATaggedSetThatCancelsOut) {
    add_three_entries();
    add_line({"C1", jan(4), 0, 0.01, "CENT"});
    matchdesk::TForm1& f = make_form();
    open_account("C1");
    // Nothing tagged: the difference reads 0.00, "Match" stays off.
    EXPECT_EQ(shown(f.DifferenceValue), "0.00");
    EXPECT_FALSE(f.Button1->isEnabled());
    tag({"CENT"});
    EXPECT_EQ(shown(f.DifferenceValue), "0.01");
    EXPECT_FALSE(f.Button1->isEnabled());
    // CENT is still tagged, so the difference is 0.01 + 40.00 - 25.00 = 15.01.
    tag({"INV1", "RCT1"});
    EXPECT_EQ(shown(f.DifferenceValue), "15.01");
    EXPECT_FALSE(f.Button1->isEnabled());
    tag({"RCT2"});
    // With RCT2 the debits are 40.00 + 0.01 and the credits 25.00 + 15.00. One cent is left over,
    // which is the smallest difference that must still block a match.
    EXPECT_EQ(shown(f.DebitValue), "40.01");
    EXPECT_EQ(shown(f.CreditValue), "-40.00");
    EXPECT_FALSE(f.Button1->isEnabled()) << "a difference of exactly 0.01";
    // The earlier tags have to go first, or INV1 and both receipts would count in the next totals
    // as well.
    f.DBGrid2->ClearSelectedRows();
    add_line({"C1", jan(4), 1, 0.01, "CENTBACK"});
    // Calls the handler without changing the box, just to reload the entries so that the line
    // added behind the open window can be tagged.
    f.CheckBox1Click();
    tag({"CENT", "CENTBACK"});
    EXPECT_EQ(shown(f.DifferenceValue), "0.00");
    EXPECT_TRUE(f.Button1->isEnabled());
}

// The set cancels out and is tagged, so the disabled setting is the only thing that keeps "Match"
// off.
TEST_F(MatchFormTest, ABroughtForwardStoreShowsTheTotalsButNeverMatches) {
    // Has to come before make_form, which leaves the form with the setting it found.
    set_ar_type(1);
    add_three_entries();
    matchdesk::TForm1& f = make_form();
    EXPECT_TRUE(f.MatchingDisabled);
    open_account("C1");
    tag({"INV1", "RCT1", "RCT2"});
    EXPECT_EQ(shown(f.DebitValue), "40.00");
    EXPECT_EQ(shown(f.CreditValue), "-40.00");
    EXPECT_EQ(shown(f.DifferenceValue), "0.00");
    EXPECT_FALSE(f.Button1->isEnabled());
}

// The full path of a match: tag, click, then check the entries, the new statement row and the page
// the window ends up on.
TEST_F(MatchFormTest, AMatchMovesTheEntriesIntoHistoryAndWritesOneStatementRow) {
    add_three_entries();
    // A bystander: its entry must stay open, and it gives the list something to show once C1 has
    // dropped out.
    add_customer("C9", "Other");
    add_line({"C9", jan(1), 0, 5, "OTHER"});
    matchdesk::TForm1& f = make_form();
    open_account("C1");
    tag({"INV1", "RCT1", "RCT2"});
    EXPECT_EQ(shown(f.DebitValue), "40.00");
    EXPECT_EQ(shown(f.CreditValue), "-40.00");
    EXPECT_EQ(shown(f.DifferenceValue), "0.00");
    ASSERT_TRUE(f.Button1->isEnabled());
    EXPECT_EQ(f.DBGrid2->CellText(0, 0), "x");
    ui::click(*f.Button1);
    for (const char* ref : {"INV1", "RCT1", "RCT2"}) {
        const MatchArRow row = ar_row(ref);
        EXPECT_TRUE(row.history) << ref;
        EXPECT_TRUE(row.matched) << ref;
        // The stamp replaces the old text "SALE", and all entries of one match carry the same
        // stamp.
        EXPECT_EQ(row.narrative, "20260105,1435") << ref;
    }
    EXPECT_FALSE(ar_row("OTHER").history);
    const std::vector<MatchStatementRow> rows = statements();
    ASSERT_EQ(rows.size(), 3u);
    // The number is the clock's 14:35 written as 1435, and the row follows the two that were there
    // before, 1100 and 1200.
    EXPECT_EQ(rows[2].number, 1435);
    EXPECT_EQ(rows[2].code, "C1");
    EXPECT_EQ(rows[2].date, jan(5));
    // Taken from the later statement row, number 1200, not from the customer's balance, which is 0
    // here.
    EXPECT_DOUBLE_EQ(rows[2].prev, 123.45);
    EXPECT_DOUBLE_EQ(rows[2].charges, 40);
    // Payments are stored as a positive 25 + 15 = 40, although the window shows the credits as
    // -40.00.
    EXPECT_DOUBLE_EQ(rows[2].payments, 40);
    // Previous balance plus charges minus payments: 123.45 + 40 - 40. Since only sets that cancel
    // out can be matched, the balance carries over unchanged.
    EXPECT_DOUBLE_EQ(rows[2].next, 123.45);
    // C1 has nothing open any more: the list shows C9 alone, on the list page.
    EXPECT_EQ(f.Page(), 0);
    EXPECT_EQ(listed_customers(), (std::vector<std::string>{"C9"}));
    // No box of any kind came up during the match.
    EXPECT_TRUE(ui.calls().empty()) << ui.transcript();
}

// The clock stands still, so both matches arrive at the number 1435. The second must move on to
// 1436 and leave the first row as it was.
TEST_F(MatchFormTest, ASecondMatchInTheSameMinuteKeepsItsOwnStatementRow) {
    add_customer("C1", "Smith");
    add_line({"C1", jan(1), 0, 10, "INV1"});
    add_line({"C1", jan(2), 1, 10, "RCT1"});
    add_line({"C1", jan(3), 0, 20, "INV2"});
    add_line({"C1", jan(4), 1, 20, "RCT2"});
    matchdesk::TForm1& f = make_form();
    open_account("C1");
    tag({"INV1", "RCT1"});
    f.Button1Click();
    // Still open entries: the account page comes back for the same customer.
    ASSERT_EQ(f.Page(), 1);
    // The entries just matched are in history now and are gone from the grid, so the next tags
    // start from the two that remain.
    EXPECT_EQ(shown_references(), (std::vector<std::string>{"INV2", "RCT2"}));
    tag({"INV2", "RCT2"});
    f.Button1Click();
    const std::vector<MatchStatementRow> rows = statements();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].number, 1435);
    EXPECT_DOUBLE_EQ(rows[0].charges, 10);
    EXPECT_DOUBLE_EQ(rows[0].payments, 10);
    EXPECT_EQ(rows[1].number, 1436);
    EXPECT_DOUBLE_EQ(rows[1].charges, 20);
    EXPECT_DOUBLE_EQ(rows[1].payments, 20);
    // Without earlier statement rows the balances are 0.
    for (const MatchStatementRow& r : rows) {
        EXPECT_DOUBLE_EQ(r.prev, 0);
        EXPECT_DOUBLE_EQ(r.next, 0);
    }
}

// Three kinds of entries meet here: already matched, in history but not matched, and open. The
// first kind can be tagged but adds nothing to the totals.
TEST_F(MatchFormTest, ASelectionOfMatchedEntriesOnlyWritesAnEmptyRowAndStillMatchesHistory) {
    add_customer("C1", "Smith");
    add_line({"C1", jan(1), 0, 30, "OLD1", true, true, true, "20251201,1000"});
    add_line({"C1", jan(2), 1, 30, "OLD2", true, true, true, "20251201,1000"});
    add_line({"C1", jan(3), 0, 12, "HIST", true, true, false, "CLOSED"}); // statement run's history
    add_line({"C1", jan(4), 0, 8, "OPEN"});
    matchdesk::TForm1& f = make_form();
    open_account("C1");
    EXPECT_EQ(shown_references(), (std::vector<std::string>{"OPEN"}));
    // A real click, so the box changes its state and the grid also lists the history entries.
    f.CheckBox1->click();
    EXPECT_EQ(shown_references(), (std::vector<std::string>{"OLD1", "OLD2", "HIST", "OPEN"}));
    EXPECT_EQ(f.DBGrid2->CellText(0, 0), "M");
    // HIST is stored as not matched, yet it shows "M": the mark follows the history flag as well.
    EXPECT_EQ(f.DBGrid2->CellText(2, 0), "M");
    EXPECT_EQ(f.DBGrid2->CellText(3, 0), "");
    tag({"OLD1", "OLD2"});
    // OLD1 is worth 30.00 but counts as nothing because it is already matched. The difference is
    // therefore 0.00 with rows tagged, which is enough to enable "Match".
    EXPECT_EQ(shown(f.DebitValue), "0.00");
    EXPECT_EQ(shown(f.DifferenceValue), "0.00");
    ASSERT_TRUE(f.Button1->isEnabled());
    f.Button1Click();
    // An entry matched earlier keeps the stamp of its own match.
    EXPECT_EQ(ar_row("OLD1").narrative, "20251201,1000");
    EXPECT_EQ(ar_row("HIST").narrative, "CLOSED");
    // HIST was never tagged. Running a match also turns the customer's remaining history entries
    // into matched ones, but leaves their narrative alone.
    EXPECT_TRUE(ar_row("HIST").matched) << "the history-to-matched pass";
    EXPECT_FALSE(ar_row("OPEN").history);
    const std::vector<MatchStatementRow> rows = statements();
    // The statement row is written even though there is nothing to put in it.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_DOUBLE_EQ(rows[0].charges, 0);
    EXPECT_DOUBLE_EQ(rows[0].payments, 0);
}

// Today is jan(5), so the two entries of jan(6) and jan(7) must be neither listed nor touched,
// whether open or in history.
TEST_F(MatchFormTest, LaterEntriesStayOutAndHistoryEntriesCanBeMatchedWithTheBoxCleared) {
    add_customer("C1", "Smith");
    add_line({"C1", jan(2), 0, 25, "HINV", true, true, false, "OLD TEXT"});
    add_line({"C1", jan(3), 1, 25, "RCT"});
    add_line({"C1", jan(6), 1, 25, "LATER"});
    add_line({"C1", jan(7), 0, 99, "LATER2", true, true, false});
    matchdesk::TForm1& f = make_form();
    open_account("C1");
    EXPECT_EQ(shown_references(), (std::vector<std::string>{"RCT"}));
    f.CheckBox1->click();
    EXPECT_EQ(shown_references(), (std::vector<std::string>{"HINV", "RCT"}));
    tag({"HINV", "RCT"});
    // Unlike an entry already matched, one that is only in history counts in full: HINV brings
    // 25.00 and the receipt takes it off again.
    EXPECT_EQ(shown(f.DebitValue), "25.00");
    ASSERT_TRUE(f.Button1->isEnabled());
    f.Button1Click();
    // HINV was tagged, so its "OLD TEXT" gives way to the stamp. An untagged history entry would
    // have kept its text.
    EXPECT_EQ(ar_row("HINV").narrative, "20260105,1435");
    EXPECT_TRUE(ar_row("HINV").matched);
    EXPECT_TRUE(ar_row("RCT").matched);
    // LATER has the same customer and amount as the matched receipt, but was never in the grid to
    // be tagged.
    EXPECT_FALSE(ar_row("LATER").history);
    EXPECT_FALSE(ar_row("LATER2").matched) << "dated after today";
    // Checked with ASSERT because the next line reads the first row, which must exist.
    ASSERT_EQ(statements().size(), 1u);
    EXPECT_DOUBLE_EQ(statements()[0].charges, 25);
}

// One customer balance, the answer given to the question, and the balance expected in the table
// afterwards.
struct BalanceCase {
    const char* name;
    bool head_office;
    double balance;
    ui::ModalResult answer; // None: no question
    double stored;
};
// Lets the test framework print a failing case by its name; without it the struct would be printed
// as raw bytes.
void PrintTo(const BalanceCase& c, std::ostream* os) {
    *os << c.name;
}

// The parameter comes in through WithParamInterface because the fixture already is a test class;
// TestWithParam would bring in a second one.
class MatchBalanceTest : public MatchFormTest, public ::testing::WithParamInterface<BalanceCase> {};

TEST_P(MatchBalanceTest, HeadOfficeChecksTheBalanceWhenAnAccountOpens) {
    const BalanceCase& c = GetParam();
    setup.SysHeadOffice = c.head_office;
    add_customer("C1", "Smith", "", c.balance);
    add_line({"C1", jan(1), 0, 40.00, "INV1"});
    add_line({"C1", jan(2), 1, 25.00, "RCT1"});
    // Matched and in history, so it stays out of the sum. The open balance is 40.00 - 25.00 =
    // 15.00; with this entry it would be 20.00 and every expected value would be off.
    add_line({"C1", jan(3), 0, 5.00, "DONE", true, true, true});
    make_form();
    // The answer has to be queued first, since the question comes up while the account is being
    // opened.
    if (c.answer != ui::ModalResult::None) ui.expect(c.answer);
    open_account("C1");
    const auto boxes = ui.calls_of(ui::CallKind::Warning);
    if (c.answer == ui::ModalResult::None) {
        EXPECT_TRUE(ui.calls().empty()) << ui.transcript();
    } else {
        ASSERT_EQ(boxes.size(), 1u) << ui.transcript();
        EXPECT_EQ(boxes[0].text, "Customer balance does not match calculated total.\rDo you wish to correct?");
    }
    // The form and its tables go away before the customer table is opened to read the stored
    // balance.
    form.reset();
    auto t = open("CUSTOMER", "");
    EXPECT_DOUBLE_EQ(t->FieldByName("BALANCE").AsFloat(), c.stored);
}

// Head office with 15.02 against the computed 15.00 is the one combination that asks, once
// answered with Yes and once with No. The case names become part of the test names, so they must
// be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Balances, MatchBalanceTest,
                         ::testing::Values(BalanceCase{"YesStoresTheOpenBalance", true, 15.02, ui::ModalResult::Yes, 15},
                                           BalanceCase{"NoLeavesIt", true, 15.02, ui::ModalResult::No, 15.02},
                                           BalanceCase{"AnEqualBalanceAsksNothing", true, 15.00,
                                                       ui::ModalResult::None, 15},
                                           BalanceCase{"OutsideHeadOfficeNothingIsAsked", false, 15.02,
                                                       ui::ModalResult::None, 15.02}),
                         [](const auto& info) { return std::string(info.param.name); });

// Goes through real key presses on the grid, so it covers the handlers that tag() goes around.
TEST_F(MatchFormTest, SpaceTagsArrowsMoveAndEscapeReturnsToTheList) {
    add_three_entries();
    matchdesk::TForm1& f = make_form();
    // The window must be on screen here: the grid needs the focus for the keys, and visibility is
    // checked further down.
    f.Show();
    open_account("C1");
    // Puts INV1 under the cursor, so the first press of Space has a known target.
    f.TableMDetl->First();
    ui::set_focus(*f.DBGrid2);
    ui::press_key(*f.DBGrid2, ui::vk::Space);
    EXPECT_EQ(f.DBGrid2->SelectedRows().size(), 1u);
    EXPECT_EQ(shown(f.DebitValue), "40.00");
    EXPECT_EQ(f.DBGrid2->CellText(0, 0), "x");
    // Space did not move the row by itself: one step down from INV1 arrives at RCT1.
    ui::press_key(*f.DBGrid2, ui::vk::Down);
    EXPECT_EQ(f.TableMDetl->FieldByName("REFERENCE").AsString(), "RCT1");
    // Moving with the arrows neither tags the new row nor drops the tag on the old one.
    EXPECT_EQ(f.DBGrid2->SelectedRows().size(), 1u);
    ui::press_key(*f.DBGrid2, ui::vk::Space);
    EXPECT_EQ(shown(f.CreditValue), "-25.00");
    // 40.00 from INV1 less the 25.00 just tagged.
    EXPECT_EQ(shown(f.DifferenceValue), "15.00");
    // A second press on the same row takes its tag off again, and INV1 stays tagged.
    ui::press_key(*f.DBGrid2, ui::vk::Space);
    EXPECT_EQ(f.DBGrid2->SelectedRows().size(), 1u);
    // With no credit tagged the text is a plain zero without a minus sign.
    EXPECT_EQ(shown(f.CreditValue), "0.00");
    ui::press_key(*f.DBGrid2, ui::vk::Up);
    EXPECT_EQ(f.TableMDetl->FieldByName("REFERENCE").AsString(), "INV1");
    // A letter key changes nothing in the selection.
    ui::press_key(*f.DBGrid2, 'A');
    EXPECT_EQ(f.DBGrid2->SelectedRows().size(), 1u);
    // Leaving the account undoes what opening it did: the File menu returns, the status hint is
    // cleared and the tags are dropped.
    ui::press_key(*f.DBGrid2, ui::vk::Escape);
    EXPECT_EQ(f.Page(), 0);
    EXPECT_TRUE(f.MainMenu1->actions().contains(f.File1->menuAction()));
    EXPECT_EQ(f.StatusPanel2->text().toStdString(), "");
    EXPECT_TRUE(f.DBGrid2->SelectedRows().empty());
    // Close on the account page returns to the list; on the list it closes the window.
    open_account("C1");
    ui::click(*f.Button2);
    EXPECT_EQ(f.Page(), 0);
    // The same button would have closed the window on the list page, so it is checked that the
    // window is still open.
    EXPECT_TRUE(f.isVisible());
    // The menu item opens the account of the customer the list stands on, with no key to look up.
    f.MMOrderDetails1->trigger();
    EXPECT_EQ(f.Page(), 1);
    f.DMOpeningScreen1Click();
    EXPECT_TRUE(f.Close());
}

} // namespace
} // namespace matchdesk_test
