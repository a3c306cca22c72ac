// The item window's search panel, keys, store lines and quick-add Esc rule.
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include <cctype>
#include <ostream>

#include "platform/text/strings.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/keys.h"
#include "plu_form_fixture.h"
#include "shared/settings/appltag.h"

namespace plu_test {
namespace {

using SearchTest = PluFormTest;

// Walks the records the table shows, in its present index order, until CODE equals the text
// exactly. If the code is missing the walk ends at Eof and the closing check reports it. That
// check leaves this helper alone, so the calling test runs on from wherever the table stands.
void search_go_to(bo::TFrmPLUman& w, const std::string& code) {
    w.Table1->First();
    while (!w.Table1->Eof() && w.Table1->FieldByName("CODE").AsString() != code)
        w.Table1->Next();
    ASSERT_EQ(w.Table1->FieldByName("CODE").AsString(), code);
}

// Switches the index the way the window does: the entry is found by index name, selected, and the
// change handler is then called by hand. The first assertion stops a name that is not in the list
// from becoming a selection of -1.
void select_index(bo::TFrmPLUman& w, const std::string& name) {
    const int i = w.ComboBox2->IndexOf(name);
    ASSERT_GE(i, 0) << name;
    w.ComboBox2->SetItemIndex(i);
    w.ComboBox2Change(true);
    // Proves that the handler passed the choice on to the table and did not just change the list.
    ASSERT_EQ(w.Table1->IndexName(), name);
}

// Hands the key straight to the form's key handler, so Qt's event delivery and the focus chain
// play no part in bringing it there.
void press(bo::TFrmPLUman& w, int key, pu::ShiftState shift = pu::shift::None) {
    w.FormKeyDown(key, shift);
}

// Keys typed into a control, as the user types them.
void type_text(QWidget* target, const std::string& text) {
    for (char c : text) {
        const QString s(QChar::fromLatin1(c));
        // The key code counts up from Key_0, so '3' becomes Key_3. The text in s is what an edit
        // control inserts, which is why both are given.
        QKeyEvent down(QEvent::KeyPress, Qt::Key_0 + (c - '0'), Qt::NoModifier, s);
        QApplication::sendEvent(target, &down);
        QKeyEvent up(QEvent::KeyRelease, Qt::Key_0 + (c - '0'), Qt::NoModifier, s);
        QApplication::sendEvent(target, &up);
    }
}

// Stores the option in the settings file of the given folder. Callers do this before they open the
// window, so the option is in place when the window starts.
void allow_leading_zeros(const std::string& dir) {
    shared::TInventTag appl(dir, "ApplTag.Dat");
    appl.writeallow_leading_zeroes(true);
    ASSERT_TRUE(appl.Post());
}

TEST_F(SearchTest, TheIndexListHoldsTheIndexesWhoseKeyFieldTheTableHas) {
    bo::TFrmPLUman& w = open();
    EXPECT_EQ(w.LastOpeningStep(), 49);
    const std::vector<std::string> names = items(*w.ComboBox2);
    for (const char* name : {"CODE", "PLU_NUM", "DESC", "DEPT"})
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
    // Each entry carries its key field; DEPT's index is keyed on DEPT then CODE.
    auto* dept = static_cast<bo::ActiveIndexItem*>(w.ComboBox2->Objects(w.ComboBox2->IndexOf("DEPT")));
    // A fatal check, because the next lines dereference the field.
    ASSERT_NE(dept->Index.Field, nullptr);
    EXPECT_EQ(dept->Index.Field->FieldName(), "DEPT");
    // An entry has two texts: IndexOf finds it by the index name, while the shown text is the
    // display label of its key field.
    EXPECT_EQ(w.ComboBox2->ShownText(w.ComboBox2->IndexOf("DEPT")), dept->Index.Field->DisplayLabel());
    // Without a table the list is empty.
    w.BuildIndexList(nullptr);
    EXPECT_EQ(w.ComboBox2->ItemCount(), 0);
}

TEST_F(SearchTest, F6CyclesTheIndexesAndDoesNothingWithOne) {
    bo::TFrmPLUman& w = open();
    const int count = w.ComboBox2->ItemCount();
    ASSERT_GE(count, 3);
    // Starts from the first entry so that the positions reached below are known.
    select_index(w, w.ComboBox2->Items(0));
    std::vector<std::string> seen;
    // One press per entry makes a full round. With four entries the presses reach 1, 2, 3 and then
    // 0, so the first name seen is entry 1 and the last is entry 0.
    for (int i = 0; i < count; ++i) {
        press(w, pu::vk::F6);
        seen.push_back(w.Table1->IndexName());
    }
    EXPECT_EQ(seen.back(), w.ComboBox2->Items(0)) << "back to the first after the last";
    EXPECT_EQ(seen.front(), w.ComboBox2->Items(1));
    // A list of one entry: F6 leaves the index alone.
    w.TableSysVars->Open();
    // Refills the list from another table while Table1 keeps its own index. With one entry left
    // there is nothing to cycle to, and a changed index name would show that F6 had acted anyway.
    w.BuildIndexList(w.TableSysVars);
    ASSERT_EQ(w.ComboBox2->ItemCount(), 1);
    const std::string before = w.Table1->IndexName();
    press(w, pu::vk::F6);
    EXPECT_EQ(w.Table1->IndexName(), before);
}

// One setting of the leading-zero option, with the CODE on which a search for "00123" must land.
struct ZeroCase {
    const char* name;
    bool zeros_allowed;
    std::string found;
};

// GoogleTest finds this by its name and argument type and prints the case name in place of the raw
// bytes of the struct.
void PrintTo(const ZeroCase& c, std::ostream* out) {
    *out << c.name;
}

class LeadingZeroSearchTest : public PluFormTest, public ::testing::WithParamInterface<ZeroCase> {};

TEST_P(LeadingZeroSearchTest, TheTimerSearchesTheTypedCode) {
    // Both spellings exist as items, so the record reached tells whether the zeros were dropped or
    // kept.
    add_items({"123", "00123"});
    if (GetParam().zeros_allowed) allow_leading_zeros(data());
    bo::TFrmPLUman& w = open();
    select_index(w, "CODE");
    // Parks the table on an unrelated item, so that reaching either test item can only come from
    // the search.
    search_go_to(w, "1002");
    w.Edit2->clear();
    type_text(w.Edit2, "00123");
    ASSERT_EQ(w.Edit2->Text(), "00123");
    EXPECT_TRUE(w.TimerEdit2Change->isActive()) << "typing starts the timer";
    EXPECT_EQ(w.Table1->FieldByName("CODE").AsString(), "1002") << "nothing searched before the timer";
    // Runs the timer's handler directly instead of waiting for the interval, which keeps the test
    // independent of real time.
    w.TimerEdit2ChangeTimer(true);
    EXPECT_FALSE(w.TimerEdit2Change->isActive());
    EXPECT_EQ(w.Table1->FieldByName("CODE").AsString(), GetParam().found);
    // The search flag must be down again once the handler returns.
    EXPECT_FALSE(w.Searching());
}

// The same typed "00123" finds item 123 when zeros are dropped and item 00123 when they are
// allowed.
INSTANTIATE_TEST_SUITE_P(Zeros, LeadingZeroSearchTest,
                         ::testing::Values(ZeroCase{"Dropped", false, "123"},
                                           ZeroCase{"Allowed", true, "00123"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SearchTest, EnterOnAnUnknownCodeOffersAddAndAppendsTheItem) {
    bo::TFrmPLUman& w = open();
    select_index(w, "CODE");
    w.Edit2->SetText("0777");
    std::vector<std::string> buttons;
    // The reply is queued before the key is sent, because the question is asked and answered
    // inside Edit2KeyPress. The callback sees the real dialog and notes its buttons before it
    // answers.
    ui.expect_dialog([&](QDialog& shown) {
        EXPECT_EQ(shown.findChild<QLabel*>("Message")->text().toStdString(), "Item Not Found");
        for (QPushButton* b : shown.findChildren<QPushButton*>())
            buttons.push_back(b->text().toStdString());
        // OK is the answer that goes with Add here, as the Insert state checked below shows.
        return pu::ModalResult::OK;
    });
    char key = '\r';
    w.Edit2KeyPress(key);
    // The key is passed by reference, and the handler sets it to 0 to mark it as used up.
    EXPECT_EQ(key, 0);
    EXPECT_EQ(buttons, (std::vector<std::string>{"Add", "Abort"}));
    ASSERT_EQ(w.Table1->State(), pd::DataSetState::Insert);
    // The typed 0777 reaches the new record as 777, following the same zero rule as the timer
    // search when the option is off.
    EXPECT_EQ(w.Table1->FieldByName("CODE").AsString(), "777") << "leading zeros dropped";
    // Drops the unsaved insert, so no half-made item is pending when the window closes.
    w.Table1->Cancel();
}

TEST_F(SearchTest, EnterOnAnUnknownAlternateNumberOnlyWarns) {
    bo::TFrmPLUman& w = open();
    select_index(w, "PLU_NUM");
    w.Edit2->SetText("555");
    std::vector<std::string> buttons;
    ui.expect_dialog([&](QDialog& shown) {
        for (QPushButton* b : shown.findChildren<QPushButton*>())
            buttons.push_back(b->text().toStdString());
        return pu::ModalResult::Cancel;
    });
    char key = '\r';
    w.Edit2KeyPress(key);
    // Under PLU_NUM the dialog has no Add button, unlike the CODE index in the test above.
    EXPECT_EQ(buttons, (std::vector<std::string>{"Abort"}));
    EXPECT_EQ(w.Table1->State(), pd::DataSetState::Browse);
    // Zero answers left over proves the dialog really came up and took the queued one.
    EXPECT_EQ(ui.pending_answers(), 0u);
}

TEST_F(SearchTest, EnterOnAKnownCodeAsksNothing) {
    bo::TFrmPLUman& w = open();
    select_index(w, "CODE");
    w.Edit2->SetText("1002");
    // A line feed here, where the neighbouring tests send a carriage return.
    char key = '\n';
    w.Edit2KeyPress(key);
    EXPECT_EQ(w.Table1->FieldByName("CODE").AsString(), "1002");
    EXPECT_TRUE(ui.calls().empty());
}

TEST_F(SearchTest, TheComplexSearchFiltersByDescriptionOrCode) {
    add("PLU", [](pd::Table& t) {
        t.FieldByName("CODE").SetAsString("2001");
        t.FieldByName("DESC").SetAsString("Green Apples");
    });
    bo::TFrmPLUman& w = open();
    // Collects the codes that pass the present filter, in index order. It moves the table's cursor
    // to the end, so a later step must not count on the current record.
    auto codes = [&] {
        std::vector<std::string> out;
        for (w.Table1->First(); !w.Table1->Eof(); w.Table1->Next())
            out.push_back(w.Table1->FieldByName("CODE").AsString());
        return out;
    };
    w.Edit3->SetText("apple");
    EXPECT_TRUE(w.Table1->Filtered());
    EXPECT_EQ(codes(), (std::vector<std::string>{"2001"}));
    // "100" occurs in 1001 and 1002 but not in 2001, whose description does not hold it either.
    w.Edit3->SetText("100");
    EXPECT_EQ(codes(), (std::vector<std::string>{"1001", "1002"}));
    w.Edit3->SetText("");
    EXPECT_TRUE(w.Table1->Filtered()) << "the filter stays on";
    // The four are 2001 and three other items. One of those three matched neither "apple" nor
    // "100", which is why the earlier lists were shorter.
    EXPECT_EQ(codes().size(), 4u);
}

// The complex search compares upper-cased texts, letters of the code page with their own
// capitals (an accent counts, a sharp s stays as it is), in either description or the code.
struct ComplexSearchCase {
    const char* name;
    const char* desc;
    const char* desc2;
    const char* search;
    // Whether item 2001, which carries these descriptions, passes the filter.
    bool found;
};
// Names the case and quotes the search text and both descriptions, so a failure can be understood
// without looking up the table of cases.
void PrintTo(const ComplexSearchCase& c, std::ostream* os) {
    *os << c.name << ": \"" << c.search << "\" in \"" << c.desc << "\" / \"" << c.desc2 << "\"";
}

class ComplexSearchTest : public PluFormTest, public ::testing::WithParamInterface<ComplexSearchCase> {};

TEST_P(ComplexSearchTest, FindsTheTextWithoutRegardToCase) {
    const ComplexSearchCase& c = GetParam();
    add("PLU", [&](pd::Table& t) {
        t.FieldByName("CODE").SetAsString("2001");
        t.FieldByName("DESC").SetAsString(c.desc);
        t.FieldByName("DESC2").SetAsString(c.desc2);
    });
    bo::TFrmPLUman& w = open();
    // Typed over an earlier search, so the text in force is the one typed last.
    w.Edit3->SetText("something else");
    w.Edit3->SetText(c.search);
    bool shown = false;
    // Scans the filtered records for 2001 and ignores the others, since a text may match more than
    // one item: "001" is part of 1001 as well as of 2001.
    for (w.Table1->First(); !w.Table1->Eof(); w.Table1->Next())
        shown = shown || w.Table1->FieldByName("CODE").AsString() == "2001";
    EXPECT_EQ(shown, c.found);
}

// "Ÿo" and the start of "ÿogurt" both become "ŸO" and match. "Straße" becomes "STRAßE", which
// holds no "STRASSE", because the sharp s is not spelled out. "Code" matches through 2001 alone,
// as neither description has digits.
INSTANTIATE_TEST_SUITE_P(
    Texts, ComplexSearchTest,
    ::testing::Values(ComplexSearchCase{"LowerSearchText", "Green Apples", "", "apple", true},
                      ComplexSearchCase{"AccentedDescription", "crème brûlée", "", "BRÛLÉE", true},
                      ComplexSearchCase{"AccentedSearchText", "CRÈME BRÛLÉE", "", "brûlée", true},
                      ComplexSearchCase{"AnAccentCounts", "crème brûlée", "", "CREME", false},
                      ComplexSearchCase{"PlainDescriptionAccentedText", "Cafe", "", "café", false},
                      ComplexSearchCase{"YDiaeresis", "ÿogurt", "", "Ÿo", true},
                      ComplexSearchCase{"OeLigature", "œuvre", "", "ŒUV", true},
                      ComplexSearchCase{"SharpS", "Straße", "", "STRAßE", true},
                      ComplexSearchCase{"SharpSIsNoDoubleS", "Straße", "", "STRASSE", false},
                      ComplexSearchCase{"SecondDescription", "Plain", "Smoked oil", "OIL", true},
                      ComplexSearchCase{"Code", "Plain", "", "001", true},
                      ComplexSearchCase{"LongerThanTheText", "Plain", "", "plainer", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SearchTest, F4AsksOnlyInBrowseWithARecord) {
    bo::TFrmPLUman& w = open();
    search_go_to(w, "1001");
    w.Table1->Edit();
    press(w, pu::vk::F4);
    EXPECT_TRUE(ui.calls().empty()) << "nothing while editing";
    // Back to Browse before the next key. Otherwise the Ctrl case would pass merely because the
    // record was still being edited.
    w.Table1->Cancel();
    press(w, pu::vk::F4, pu::shift::Ctrl);
    EXPECT_TRUE(ui.calls().empty()) << "nothing with Ctrl held";
    // A search text that no item matches empties the table as the window sees it, without deleting
    // anything.
    w.Edit3->SetText("no such item");
    ASSERT_TRUE(w.Table1->IsEmpty());
    press(w, pu::vk::F4);
    EXPECT_TRUE(ui.calls().empty()) << "nothing on an empty table";
}

TEST_F(SearchTest, PagingKeysMoveTheItemOnlyOutsideListsAndGrids) {
    bo::TFrmPLUman& w = open();
    // The argument stands for the control that has the focus. Lists, grids and page controls have
    // their own use for paging keys, so the form must leave those keys to them.
    EXPECT_FALSE(w.CanNavigateByKey(w.ComboBox2));
    EXPECT_FALSE(w.CanNavigateByKey(w.DBGrid1));
    EXPECT_FALSE(w.CanNavigateByKey(w.ListBox1));
    EXPECT_FALSE(w.CanNavigateByKey(w.PageControl1));
    EXPECT_TRUE(w.CanNavigateByKey(w.Edit2));
    search_go_to(w, "1001");
    // Next is the Page Down key; the record moves from 1001 to 1002 in the present index order.
    press(w, pu::vk::Next);
    EXPECT_EQ(w.Table1->FieldByName("CODE").AsString(), "1002");
    w.Table1->Edit();
    // The same control was accepted a few lines above, so the edit state alone turns the answer
    // round.
    EXPECT_FALSE(w.CanNavigateByKey(w.Edit2)) << "only while browsing";
    w.Table1->Cancel();
}

TEST_F(SearchTest, EveryKeyIsLogged) {
    // The log option is written before the window opens, because opening is when the options are
    // taken up.
    main_ini("[DIAGNOSTIC]\r\nLOGFILE=YES\r\n");
    // The log file is looked for in the program folder below, so that folder is made the current
    // one first.
    setup.current_directory = prog();
    bo::TFrmPLUman& w = open();
    press(w, pu::vk::Menu);
    // The name holds a fixed day, so the test relies on the fixture's clock and not on the day it
    // is run.
    const std::string log = testsupport::read_whole_file(prog() + "/storedesk20260310.txt");
    EXPECT_NE(log.find("xx form key down"), std::string::npos);
}

// ---- Esc ----

TEST_F(SearchTest, EscLeavesTheProductListForTheRecordView) {
    bo::TFrmPLUman& w = open();
    w.PageControl2->setCurrentWidget(w.TabSheet11);
    // Hidden by hand so that its return at the end can be credited to Esc.
    w.Panel3->setVisible(false);
    press(w, pu::vk::Escape);
    EXPECT_EQ(w.PageControl2->currentWidget(), w.TabSheet10);
    // isHidden() reads the panel's own flag, whereas isVisible() would also depend on the window
    // around it being shown.
    EXPECT_FALSE(w.Panel3->isHidden());
}

TEST_F(SearchTest, EscCancelsAnEditOfTheRecordView) {
    bo::TFrmPLUman& w = open();
    w.PageControl2->setCurrentWidget(w.TabSheet10); // the window opens on the product list
    search_go_to(w, "1001");
    w.Table1->Edit();
    w.Table1->FieldByName("DESC").SetAsString("Changed");
    press(w, pu::vk::Escape);
    EXPECT_EQ(w.Table1->State(), pd::DataSetState::Browse);
    // The changed description is gone, so Esc cancelled the edit and did not post it.
    EXPECT_EQ(w.Table1->FieldByName("DESC").AsString(), "Item 1001");
    EXPECT_TRUE(ui.calls().empty()) << "no question outside the product list";
}

// One answer to the save question, with the description the item must have afterwards.
struct EscAnswerCase {
    const char* name;
    pu::ModalResult answer;
    std::string desc; // after the Esc, read again
};

void PrintTo(const EscAnswerCase& c, std::ostream* out) {
    *out << c.name;
}

class EscFromListTest : public PluFormTest, public ::testing::WithParamInterface<EscAnswerCase> {};

// Differs from the plain edit above in the Tag on the page control: with the Tag at 1, Esc on a
// changed record asks before it leaves the record view.
TEST_P(EscFromListTest, AChangedRecordOpenedFromTheListAsksSaveChanges) {
    bo::TFrmPLUman& w = open();
    w.PageControl2->setCurrentWidget(w.TabSheet10); // the window opens on the product list
    search_go_to(w, "1001");
    w.PageControl2->setProperty("Tag", 1);
    w.Table1->Edit();
    // The change matters. An edit opened from the list without one is cancelled with no question,
    // as F7AndEscBackToTheListClickTable checks.
    w.Table1->FieldByName("DESC").SetAsString("Changed");
    ui.expect(GetParam().answer);
    press(w, pu::vk::Escape);
    ASSERT_EQ(ui.calls().size(), 1u);
    EXPECT_EQ(ui.calls()[0].text, "Save Changes");
    EXPECT_EQ(w.Table1->State(), pd::DataSetState::Browse);
    // Finds the item again before reading, since Esc may have left the table on another record.
    search_go_to(w, "1001");
    EXPECT_EQ(w.Table1->FieldByName("DESC").AsString(), GetParam().desc);
}

// Yes posts the new text. No and Cancel both bring back "Item 1001" and end in Browse, so Cancel
// does not return the user to the edit.
INSTANTIATE_TEST_SUITE_P(Answers, EscFromListTest,
                         ::testing::Values(EscAnswerCase{"Yes", pu::ModalResult::Yes, "Changed"},
                                           EscAnswerCase{"No", pu::ModalResult::No, "Item 1001"},
                                           EscAnswerCase{"Cancel", pu::ModalResult::Cancel, "Item 1001"}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- nutrition-fact edits ----

// The character filters of a later part: letters dropped from number edits.
class FilteringPluForm : public bo::TFrmPLUman {
public:
    using bo::TFrmPLUman::TFrmPLUman;

    // Counts the calls of Button6Click, which the form's own key handling makes.
    int table_clicks = 0;

protected:
    // Returns the key to accept it and 0 to drop it: '5' and '.' come back unchanged, 'x' becomes
    // 0.
    char FilterNutriFactsDecimal(char key) override { return std::isdigit(key) || key == '.' ? key : 0; }
    // Replaces the form's own action, so the click is counted but the page does not change. The
    // test therefore switches pages itself.
    void Button6Click() override { ++table_clicks; }
};

class HookedFormTest : public PluFormTest {
protected:
    // Builds the form without the fixture's open(), so the steps are done here and in order:
    // options read and fields probed first, then the form constructed. The form gets raw pointers
    // to fixture members. The returned pointer belongs to the test body and is gone before the
    // fixture is torn down.
    std::unique_ptr<FilteringPluForm> make() {
        services = std::make_unique<bo::MainServices>(setup, clock, ui);
        services->ReadMainIniOptions();
        services->ProbePluFields();
        // Set on the class and not on an object, so it can be in place before the constructor
        // runs.
        bo::TFrmPLUman::SetCalledFromMenu(true);
        return std::make_unique<FilteringPluForm>(bo::MaintenanceEnv{&setup, &clock, &ui, services.get()});
    }
};

TEST_F(HookedFormTest, F7AndEscBackToTheListClickTable) {
    auto w = make();
    w->PageControl2->setCurrentWidget(w->TabSheet10);
    // F7 on the record view calls the overridden click once. On the list page the count must stay
    // at 1.
    press(*w, pu::vk::F7);
    EXPECT_EQ(w->table_clicks, 1);
    w->PageControl2->setCurrentWidget(w->TabSheet11);
    press(*w, pu::vk::F7);
    EXPECT_EQ(w->table_clicks, 1) << "only from the record view";
    // Opened from the list, edited without changes: no question, cancelled, back to the list.
    w->PageControl2->setCurrentWidget(w->TabSheet10);
    // Marks the record view as opened from the list, which makes Esc go back there.
    w->PageControl2->setProperty("Tag", 1);
    w->Table1->Edit();
    press(*w, pu::vk::Escape);
    EXPECT_EQ(w->Table1->State(), pd::DataSetState::Browse);
    EXPECT_TRUE(ui.calls().empty());
    // The second click comes from Esc: after cancelling the untouched edit it returns to the list
    // through the same Button6Click as F7.
    EXPECT_EQ(w->table_clicks, 2);
}

TEST_F(SearchTest, NutritionFactKeysMoveOnOrGoThroughTheEditsFilter) {
    services = std::make_unique<bo::MainServices>(setup, clock, ui);
    services->ReadMainIniOptions();
    services->ProbePluFields();
    bo::TFrmPLUman::SetCalledFromMenu(true);
    // A local object, so it is destroyed before the services it points to, which the fixture
    // holds.
    FilteringPluForm w(bo::MaintenanceEnv{&setup, &clock, &ui, services.get()});
    using Kind = bo::TFrmPLUman::NutriFactsKind;
    struct Row {
        Kind kind;
        char in, out;
    };
    // The rows cover two ways a key can end as 0. 'x' is dropped by filtering, while Tab and Enter
    // are used up by moving to the next control. Digits must come through unchanged.
    for (const Row& r :
         {Row{Kind::Decimal, 'x', 0}, Row{Kind::Decimal, '5', '5'}, Row{Kind::Integer, 'x', 0},
          Row{Kind::Integer, '7', '7'}, Row{Kind::AlphaNumeric, '\t', 0}, Row{Kind::Integer, '\r', 0}}) {
        char key = r.in;
        w.edNutriFactsKeyPress(w.Edit2, r.kind, key);
        // The key is printed as a number, because Tab and Enter would be unreadable in a failure
        // message.
        EXPECT_EQ(key, r.out) << static_cast<int>(r.in);
    }
}

// ---- store lines ----

class StoreLinesTest : public PluFormTest {
protected:
    // Sets up stores 1 and 2 and one stock row in each for item 1001, with 2.5 and 3 on hand. Both
    // tables carry the store number, which ties a quantity to a name. Must run before the window
    // opens.
    void stores() {
        for (auto [number, name] : {std::pair{1, "Main"}, std::pair{2, "North"}})
            add("STORES", [&](pd::Table& t) {
                t.FieldByName("STORE_").SetAsInteger(number);
                t.FieldByName("NAME").SetAsString(name);
            });
        for (auto [number, qty] : {std::pair{1, 2.5}, std::pair{2, 3.0}})
            add("PLUSTORE", [&](pd::Table& t) {
                t.FieldByName("CODE").SetAsString("1001");
                t.FieldByName("STORE_").SetAsInteger(number);
                t.FieldByName("OH_QTY").SetAsFloat(qty);
            });
    }
};

TEST_F(StoreLinesTest, WithoutMonthlyTheLinesAreTheStoresWithTheirQuantities) {
    stores();
    bo::TFrmPLUman& w = open();
    search_go_to(w, "1001");
    w.UpdateStoreLineQuantities();
    // A line holds number, name and quantity with tabs between them. A whole quantity loses its
    // decimals, so 3.0 reads "3".
    EXPECT_EQ(w.StoreLines(), (std::vector<std::string>{"1\tMain\t2.5", "2\tNorth\t3"}));
    EXPECT_EQ(w.ListBox1->property("Tag").toInt(), 0);
    // Row 2 is North although North is the second line, so the list rows run one ahead of
    // StoreLines(). Column 2 is the quantity, counted from 0.
    EXPECT_EQ(w.ListBox1CellText(2, 2), "3");
    w.ListBox1->setCurrentRow(2);
    EXPECT_EQ(w.ListBox1Edit->item(0)->text().toStdString(), "2 - North");
    w.ListBox2->setCurrentRow(5);
    EXPECT_EQ(w.ListBox2Edit->item(0)->text().toStdString(), "");
}

TEST_F(StoreLinesTest, WithMonthlyTheFirstLineIsAllStoresWithTheItemsOwnQuantity) {
    // Creates the MONTHLY table before the window opens. Its presence is what adds the line for
    // all stores.
    build("MONTHLY");
    stores();
    bo::TFrmPLUman& w = open();
    search_go_to(w, "1001");
    w.Table1->Edit();
    w.Table1->FieldByName("OH_QTY").SetAsFloat(7.25);
    w.Table1->Post();
    // The save is followed by a fresh walk to the item, so the quantities are worked out for 1001.
    search_go_to(w, "1001");
    w.UpdateStoreLineQuantities();
    ASSERT_EQ(w.StoreLines().size(), 3u);
    // The 7.25 is the item's own OH_QTY and not the sum of the store rows, which would be 5.5. The
    // line starts with a tab because it has no store number.
    EXPECT_EQ(w.StoreLines()[0], "\tAll Stores\t7.25");
    EXPECT_EQ(w.ListBox1->property("Tag").toInt(), 1);
}

// ---- quick add ----

class QuickAddEscTest : public PluFormTest {
protected:
    // The counter record keeps the next code twice: as text, such as A0099, and as a number, such
    // as 99.
    void counter(const std::string& next, int number) {
        add("SYSVARS", [&](pd::Table& t) {
            t.FieldByName("VARCODE").SetAsString("PLU_CODE");
            t.FieldByName("STRING").SetAsString(next);
            t.FieldByName("INTEGER").SetAsInteger(number);
        });
    }
    // Reads the counter through a table of its own, so the result is what is stored and not what
    // the window holds. It takes the record the table opens on, without looking for PLU_CODE.
    std::pair<std::string, std::string> counter_now() {
        pd::Table t;
        t.SetDatabaseName(data());
        t.SetTableName("SYSVARS");
        t.Open();
        return {t.FieldByName("STRING").AsString(), t.FieldByName("INTEGER").AsString()};
    }
    // Changes the stored counter through a separate table, just as another station would while
    // this window is open.
    void set_counter(const std::string& next, int number) {
        pd::Table t;
        t.SetDatabaseName(data());
        t.SetTableName("SYSVARS");
        t.Open();
        t.Edit();
        t.FieldByName("STRING").SetAsString(next);
        t.FieldByName("INTEGER").SetAsInteger(number);
        t.Post();
    }
    // A new item on the quick-add sheet takes the counter's code.
    void start_new(bo::TFrmPLUman& w, const std::string& handed_out) {
        // The page must be set before the append, because a new item takes its code from the
        // counter on the quick-add sheet.
        w.PageControl2->setCurrentWidget(w.TabSheet12);
        w.Table1->Append();
        EXPECT_EQ(platform::trim(w.Table1->FieldByName("CODE").AsString()), handed_out);
    }
};

TEST_F(QuickAddEscTest, AnAbandonedNewItemGivesItsCodeBack) {
    counter("A0099", 99);
    bo::TFrmPLUman& w = open();
    start_new(w, "A0099");
    // Handing out A0099 moves the stored counter to A0100 and 100 at once, before the item is
    // saved.
    EXPECT_EQ(counter_now(), (std::pair<std::string, std::string>{"A0100", "100"}));
    press(w, pu::vk::Escape);
    EXPECT_EQ(w.Table1->State(), pd::DataSetState::Browse);
    // Esc puts both halves back, so the next new item gets A0099 and no code is skipped.
    EXPECT_EQ(counter_now(), (std::pair<std::string, std::string>{"A0099", "99"}));
    EXPECT_EQ(w.PageControl2->currentWidget(), w.TabSheet10);
}

// Esc on the quick view of a stored item cancels the edit and leaves the counter, even when
// the item's code is the one before the counter's.
TEST_F(QuickAddEscTest, AStoredItemsQuickEditLeavesTheCounter) {
    counter("A0100", 100);
    // A stored item whose code is exactly one before the counter's, just as an unsaved new one
    // would have. Only the edit state tells the two apart, so a rule that compared codes alone
    // would wrongly set the counter back.
    add("PLU", [](pd::Table& t) { t.FieldByName("CODE").SetAsString("A0099"); });
    bo::TFrmPLUman& w = open();
    ASSERT_TRUE(w.Table1->Locate("CODE", {std::string("A0099")}));
    w.ShowQuickEdit();
    ASSERT_EQ(w.Table1->State(), pd::DataSetState::Edit);
    press(w, pu::vk::Escape);
    EXPECT_EQ(w.Table1->State(), pd::DataSetState::Browse);
    EXPECT_EQ(counter_now(), (std::pair<std::string, std::string>{"A0100", "100"}));
}

TEST_F(QuickAddEscTest, ACounterAnotherStationAdvancedIsLeftAlone) {
    counter("A0099", 99);
    bo::TFrmPLUman& w = open();
    start_new(w, "A0099");
    // The window handed out A0099 and left A0100. Going back to A0099 now would hand out A0100 a
    // second time, so Esc must leave A0101 standing.
    set_counter("A0101", 101); // another station took A0100 meanwhile
    press(w, pu::vk::Escape);
    EXPECT_EQ(w.Table1->State(), pd::DataSetState::Browse);
    EXPECT_EQ(counter_now(), (std::pair<std::string, std::string>{"A0101", "101"}));
}

} // namespace
} // namespace plu_test

namespace plu_test {
namespace {

TEST_F(SearchTest, AResizeKeepsTheSearchPanelTenPixelsFromTheRightEdge) {
    bo::TFrmPLUman& w = open();
    w.resize(900, 600);
    w.show();
    // A second, different size after showing makes sure there is a real resize to react to;
    // processEvents then lets the pending events reach the window before the position is read.
    w.resize(1000, 700);
    QApplication::processEvents();
    // Measured from the window's actual width: a panel 300 wide in a window 1000 wide would stand
    // at 690.
    EXPECT_EQ(w.Panel3->x(), w.width() - w.Panel3->width() - 10);
    w.hide();
}

} // namespace
} // namespace plu_test
