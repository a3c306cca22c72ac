// The product look-ups and the Casavel new-item prompt over a data directory whose PLU.DBF,
// DEPT.DBF and VENDOR.DBF are built from the suite's layouts.
#include "backoffice/items/product_lookup.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "backoffice/items/casavel_prompt.h"
#include "backoffice/language/lang_records.h"
#include "backoffice/language/shell_host.h"
#include "platform/data/table.h"
#include "platform/ui/controls.h"
#include "platform/ui/scripted_ui.h"
#include "platform/ui/window_messages.h"
#include "table_classes_fixture.h"

namespace {

using bo::ProductLookupForm;
using platform::ui::ModalResult;

// One PLU row. The grid draws a row with status 1 in red and refuses to choose it; `allocated` is
// taken off `on_hand` in the availability test.
struct Item {
    const char* code;
    const char* desc;
    int dept;
    const char* vendor;
    int status;
    double price;
    double on_hand;
    double allocated;
    const char* style;
};

// The codes are in ascending order, which the search test depends on. B200 is the odd row: status
// 1, a department and vendor without a name record, and more allocated than on hand.
const std::vector<Item> kItems = {
    {"A100", "Apple", 12, "V1", 0, 1234.5, 10, 3, "S2"},
    {"B200", "Banana", 7, "V9", 1, 2, 2, 5, "S1"},
    {"BR10", "Bread", 12, "V1", 0, 3, 0, 0, ""},
    {"C300", "Cherry", 12, "", 0, 4, 1, 0, ""},
};

// Each test gets its own built tables, and forms are made in the test body after SetUp has filled
// env. Calls to settings must come before the form is made, because the form takes its columns
// from the file while it is constructed.
class LookupTest : public bo_test::TablesTest {
protected:
    void SetUp() override {
        TablesTest::SetUp();
        make_tables({"PLU", "DEPT", "VENDOR"});
        auto plu = open("PLU", "CODE");
        for (const Item& i : kItems) {
            plu->Append();
            plu->FieldByName("CODE").SetAsString(i.code);
            plu->FieldByName("DESC").SetAsString(i.desc);
            plu->FieldByName("DEPT").SetAsInteger(i.dept);
            plu->FieldByName("VENDOR").SetAsString(i.vendor);
            plu->FieldByName("STATUS").SetAsInteger(i.status);
            plu->FieldByName("PRICE").SetAsFloat(i.price);
            plu->FieldByName("OH_QTY").SetAsFloat(i.on_hand);
            plu->FieldByName("ALLOC_QTY").SetAsFloat(i.allocated);
            plu->FieldByName("STYLE_").SetAsString(i.style);
            plu->Post();
        }
        // The tables are closed once filled, so the forms open them on their own.
        plu->Close();
        auto dept = open("DEPT", "CODE");
        dept->Append();
        // This is the one department on file, so department 7 of B200 has no name to show;
        // likewise V1 below is the one vendor.
        dept->FieldByName("CODE").SetAsInteger(12);
        dept->FieldByName("NAME").SetAsString("Produce");
        dept->Post();
        dept->Close();
        auto vendor = open("VENDOR", "CODE");
        vendor->Append();
        vendor->FieldByName("CODE").SetAsString("V1");
        vendor->FieldByName("NAME").SetAsString("Valley Farms");
        vendor->Post();
        vendor->Close();
        // env holds addresses of fixture members. These outlive the forms, which are locals of the
        // test bodies.
        env.setup = &setup;
        env.clock = &clock;
        env.ui = &ui;
    }
    void settings(const std::string& lines) {
        // Supplies the section heading, so callers pass just the key lines, each with its line
        // end.
        testsupport::write_text_file(dir.file("I_PLUMN.INI"), "[i_PLUMN]\r\n" + lines);
    }
    // Answers the next modal run: `inside` runs on the shown form, then it closes with
    // `ending` (a button or a key) unless the form already ended.
    void answer(std::function<void(ProductLookupForm&)> inside) {
        // This queues the answer; it runs later, inside SelectProduct. `inside` is therefore moved
        // into the lambda instead of being captured by reference, since the parameter is gone by
        // then.
        ui.expect_dialog([inside = std::move(inside)](QDialog& shown) {
            // The cast isn't checked, so the next dialog to run must be a look-up form.
            auto& form = static_cast<ProductLookupForm&>(shown);
            form.show();
            // Delivers the pending events of showing the form before the test's own steps run on
            // it.
            QApplication::processEvents();
            if (inside) inside(form);
            // Button2 is the cancel button. It ends a run in which `inside` chose nothing, so
            // SelectProduct gets a result in any case.
            if (form.GetModalResult() == ModalResult::None) form.Button2->click();
            form.hide();
            return form.GetModalResult();
        });
    }
    static void go_to(ProductLookupForm& form, const char* code) {
        // A failed ASSERT leaves this helper but not the test that called it, so later checks may
        // fail as well.
        ASSERT_TRUE(form.Table1->Locate("CODE", {std::string(code)}));
    }
    static std::vector<std::string> columns(const ProductLookupForm& form) {
        std::vector<std::string> out;
        for (const auto& c : form.DBGrid1->Columns())
            out.push_back(c.field_name);
        return out;
    }
    static std::vector<std::string> indexes(const ProductLookupForm& form) {
        std::vector<std::string> out;
        for (int i = 0; i < form.ComboBox2->ItemCount(); ++i)
            out.push_back(form.ComboBox2->Items(i));
        return out;
    }
    static void choose_index(ProductLookupForm& form, const std::string& name) {
        for (int i = 0; i < form.ComboBox2->ItemCount(); ++i)
            if (form.ComboBox2->Items(i) == name) {
                // The new selection has to be in place before the change handler is called, as the
                // handler works from it. The loop returns at the first match, so FAIL is reached
                // when the name isn't listed.
                form.ComboBox2->SetItemIndex(i);
                form.ComboBox2Change(true);
                return;
            }
        FAIL() << "no index " << name;
    }
    static void press(QWidget* target, int key) {
        // Sends just the key press, straight to the target, so the widget needs no keyboard focus
        // and the handler has run by the time this returns.
        QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(target, &down);
    }

    platform::ui::ScriptedUi ui;
    // Must stay below `ui`: members are built in the order they are declared and destroyed in
    // reverse, so the scope ends while the scripted answers still exist.
    platform::ui::ScopedUi scoped{ui};
    bo::ProductLookupEnv env;
};

// ---- choosing ----

TEST_F(LookupTest, OkOnAnActiveRowReturnsItsCodeAndRedRowsCannotBeChosen) {
    bo::TFormProductList form(env);
    // Starts from a closed table to show that SelectProduct opens it when needed and puts it back
    // as it was.
    form.Table1->Close();
    answer([](ProductLookupForm& f) {
        go_to(f, "B200");
        EXPECT_EQ(f.DBGrid1DrawColumnCell(), QColor(Qt::red));
        // Tries the three ways of choosing a row, the OK button, Return and a double click, on the
        // red row B200. None may end the form, so the result is still None afterwards.
        f.Button1->click();
        press(&f, Qt::Key_Return);
        f.DBGrid1->cellDoubleClicked(0, 0);
        EXPECT_EQ(f.GetModalResult(), ModalResult::None);
        go_to(f, "A100");
        EXPECT_EQ(f.DBGrid1DrawColumnCell(), QColor(Qt::black));
        f.Button1->click();
    });
    // Runs the queued answer and returns the code of the row that was current when OK was
    // accepted.
    EXPECT_EQ(form.SelectProduct(), "A100");
    EXPECT_FALSE(form.Table1->Active()); // opened by the call, closed again
}

TEST_F(LookupTest, CancelAndEscapeReturnNothing) {
    bo::TFormProductList form(env);
    answer([](ProductLookupForm& f) { f.Button2->click(); });
    EXPECT_EQ(form.SelectProduct(), "");
    // The same form is run a second time; each run uses up one queued answer.
    answer([](ProductLookupForm& f) { press(&f, Qt::Key_Escape); });
    EXPECT_EQ(form.SelectProduct(), "");
}

// ---- columns from I_PLUMN.INI ----

struct ColumnCase {
    const char* name;
    const char* ini; // empty: no file
    std::vector<std::string> fields;
};
void PrintTo(const ColumnCase& c, std::ostream* os) {
    *os << c.name;
}

class LookupColumnTest : public LookupTest, public ::testing::WithParamInterface<ColumnCase> {};

TEST_P(LookupColumnTest, Columns) {
    // Tests the first character, so an empty text writes nothing and the form is built without a
    // settings file.
    if (*GetParam().ini) settings(GetParam().ini);
    bo::TFormProductList form(env);
    EXPECT_EQ(columns(form), GetParam().fields);
}

// The last column has no field until the PLU_NUM index is chosen, which binds it to that field.
const std::vector<std::string> kInitial = {"CODE",   "DEPT",  "VENDOR",     "DESC",
                                           "OH_QTY", "PRICE", "SALE_PRICE", ""};

// A single entry is put before the defaults, so OH_QTY appears twice; with two or more usable
// entries the defaults are left out. An entry naming an unknown field is skipped: three entries
// give DESC and CODE plus the unbound column. The texts with 0xBA are split into pieces because a
// hex escape takes in as many hex digits as follow, and D, C, 8 and 5 are such digits.
INSTANTIATE_TEST_SUITE_P(
    Settings, LookupColumnTest,
    ::testing::Values(
        ColumnCase{"NoFile", "", kInitial},
        ColumnCase{"OneEntryThenDefaults",
                   "ProdListCount=1\r\nProdList1=x,OH_QTY,8\r\n",
                   {"OH_QTY", "CODE", "DEPT", "VENDOR", "DESC", "OH_QTY", "PRICE", "SALE_PRICE", ""}},
        ColumnCase{"MissingFieldSkipped",
                   "ProdListCount=3\r\nProdList1=x,NOSUCH,8\r\nProdList2=x,DESC,8\r\nProdList3=x,CODE,5\r\n",
                   {"DESC", "CODE", ""}},
        ColumnCase{"SeparatedBy0xBA",
                   "ProdListCount=2\r\nProdList1=x\xBA"
                   "DESC\xBA"
                   "8\r\nProdList2=x\xBA"
                   "CODE\xBA"
                   "5\r\n",
                   {"DESC", "CODE", ""}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LookupTest, ANegativeWidthGivesALeftAlignedColumnOfThatManyCharacters) {
    // The sign sets the alignment and the number the width in characters, but the heading has to
    // fit too. "Description" has 11 characters, so a width of -3 grows to 11 + 1 = 12, the same as
    // the -12 of the first column.
    settings("ProdListCount=2\r\nProdList1=x,VENDOR,-12\r\nProdList2=x,DESC,-3\r\n");
    bo::TFormProductList form(env);
    const auto& c = form.DBGrid1->Columns();
    // Two configured columns and the unbound last one; the check also guards the indexing below.
    ASSERT_GE(c.size(), 3u);
    EXPECT_EQ(c[0].pixel_width, form.CharWidth() * 12);
    EXPECT_EQ(c[0].alignment, platform::data::Alignment::Left);
    // "Description" is longer than three characters: its length plus one.
    EXPECT_EQ(c[1].pixel_width, form.CharWidth() * 12);
}

// ---- indexes and searching ----

TEST_F(LookupTest, TheStyleIndexGivesTheStyleColumnsAndOthersTheItemColumns) {
    bo::TFormProductList form(env);
    // The index is changed three times on one form, so each step also shows that the columns of
    // the previous index are gone.
    choose_index(form, "STYLE_");
    EXPECT_EQ(columns(form), (std::vector<std::string>{"STYLE_", "COMPCODE00", "COMPCODE01", "CODE", "DESC",
                                                       "DEPT", "VENDOR", ""}));
    choose_index(form, "PLU_NUM");
    EXPECT_EQ(columns(form), (std::vector<std::string>{"CODE", "DEPT", "VENDOR", "DESC", "PLU_NUM"}));
    choose_index(form, "DESC");
    // Leaving PLU_NUM releases the last column again.
    EXPECT_EQ(columns(form), (std::vector<std::string>{"CODE", "DEPT", "VENDOR", "DESC", ""}));
}

TEST_F(LookupTest, TypingSearchesFromTheWholeText) {
    bo::TFormProductList form(env);
    form.Edit2->setText("BR");
    EXPECT_EQ(form.Table1->FieldByName("CODE").AsString(), "BR10");
    // Going from "BR" back to "B" moves the cursor up from BR10 to B200, so the search starts
    // afresh instead of continuing from the current row.
    form.Edit2->setText("B");
    EXPECT_EQ(form.Table1->FieldByName("CODE").AsString(), "B200");
    // No code starts with "BZ", so the cursor lands on the next higher one: BR10 sorts before it
    // and C300 after it.
    form.Edit2->setText("BZ");
    EXPECT_EQ(form.Table1->FieldByName("CODE").AsString(), "C300");
}

TEST_F(LookupTest, ClosingOnAnotherIndexWritesItAndOnTheRememberedOneNothing) {
    {
        // The inner block destroys this form before the second one is built. It closes on the
        // index it opened with, so no settings file appears.
        bo::TFormProductList form(env);
        answer([](ProductLookupForm& f) { f.Button2->click(); });
        form.SelectProduct();
        EXPECT_FALSE(std::filesystem::exists(dir.file("I_PLUMN.INI")));
    }
    bo::TFormProductList form(env);
    answer([](ProductLookupForm& f) {
        choose_index(f, "DESC");
        // The form is cancelled, yet the index is still written: remembering it doesn't depend on
        // a product being chosen.
        f.Button2->click();
    });
    form.SelectProduct();
    EXPECT_NE(testsupport::read_whole_file(dir.file("I_PLUMN.INI")).find("INDEXNAME=DESC"),
              std::string::npos);
}

TEST_F(LookupTest, DepartmentVendorAndPriceTexts) {
    bo::TFormProductList form(env);
    go_to(form, "A100");
    // Number and name are joined when the name record exists. For B200 further down there is none,
    // and the bare "7" and "V9" are returned without a dash.
    EXPECT_EQ(form.Table1DEPTGetText(form.Table1->FieldByName("DEPT")), "12 - Produce");
    EXPECT_EQ(form.Table1VENDORGetText(form.Table1->FieldByName("VENDOR")), "V1 - Valley Farms");
    EXPECT_EQ(form.Table1PRICEGetText(form.Table1->FieldByName("PRICE")), "1,234.50");
    go_to(form, "B200");
    EXPECT_EQ(form.Table1DEPTGetText(form.Table1->FieldByName("DEPT")), "7");
    EXPECT_EQ(form.Table1VENDORGetText(form.Table1->FieldByName("VENDOR")), "V9");
}

// ---- the scanner link ----

// A shell whose scanner runs, recording the scanner messages its window receives.
class ScannerShell : public QObject, public bo::ShellHost {
public:
    bool OpenWindowByMenuCode(int) override { return false; }
    void SetStatusText(const std::string&) override {}
    void SetScannerPasteTarget(QWidget*) override {}
    void StartScanner() override {}
    bool ScannerRunning() const override { return true; }
    QObject* ScannerMessageWindow() override { return this; }
    // The message numbers are mapped to Qt event types, so the type is compared with the mapped
    // value. The event is then passed on to QObject as usual.
    bool event(QEvent* e) override {
        if (e->type() == platform::ui::window_message_type(platform::ui::WM_SCAN_FOCUS_ENTERED))
            received.push_back(1043);
        if (e->type() == platform::ui::window_message_type(platform::ui::WM_SCAN_FOCUS_LEFT))
            received.push_back(1044);
        return QObject::event(e);
    }
    std::vector<int> received;
};

TEST_F(LookupTest, TheSearchBoxIsTheScanTargetOfTheProductListOnly) {
    ScannerShell shell;
    // Set before either form is built, and `shell` is declared ahead of them, so it outlives both.
    env.shell = &shell;
    // Sends the focus events directly, so the test doesn't depend on the form being shown or on
    // its window being active.
    auto focus = [](QWidget* edit) {
        QFocusEvent in(QEvent::FocusIn);
        QApplication::sendEvent(edit, &in);
        QFocusEvent out(QEvent::FocusOut);
        QApplication::sendEvent(edit, &out);
    };
    {
        bo::TFormProductList form(env);
        focus(form.Edit2);
        // Checks the order as well: entering is reported before leaving. No event loop runs in
        // between, so the messages must have been delivered by the time focus returns.
        EXPECT_EQ(shell.received, (std::vector<int>{1043, 1044}));
    }
    // Without this the two messages of the first form would still be in the list and the empty
    // check below would fail.
    shell.received.clear();
    bo::TFormProdListBrant brant(env);
    focus(brant.Edit2);
    EXPECT_TRUE(shell.received.empty());
}

// ---- the Brantel look-up ----

TEST_F(LookupTest, BrantelAvailabilityAndIndexes) {
    bo::TFormProdListBrant form(env);
    EXPECT_EQ(form.width(), 1016);
    go_to(form, "A100");
    // On hand less allocated: 10 - 3 = 7. For B200 it is 2 - 5 = -3, so a shortage shows as a
    // negative number and isn't cut off at zero.
    EXPECT_EQ(form.Table1->FieldByName("Available").AsFloat(), 7);
    go_to(form, "B200");
    EXPECT_EQ(form.Table1->FieldByName("Available").AsFloat(), -3);
    EXPECT_EQ(form.Table1->FieldByName("ALLOC_QTY").DisplayLabel(), "Allocated");
    // The STYLE_ index that the other product list offers isn't among these.
    EXPECT_EQ(indexes(form),
              (std::vector<std::string>{"CODE", "PLU_NUM", "DESC", "DEPT", "VENDOR", "CATEGORY", "FAMILY"}));
    const std::vector<std::string> before = columns(form);
    choose_index(form, "PLU_NUM");
    std::vector<std::string> after = before;
    // Choosing PLU_NUM changes just the last column here; the others stay as they were, while the
    // other list rebuilds its columns.
    after.back() = "PLU_NUM";
    EXPECT_EQ(columns(form), after);
}

TEST_F(LookupTest, BrantelResultListAndFirstIndex) {
    settings("INDEXNAME=DESC\r\n");
    bo::TFormProdListBrant form(env);
    // The remembered DESC index is ignored by this form, which starts on CODE.
    EXPECT_EQ(form.Table1->IndexName(), "CODE");
    std::vector<std::string> result;
    // The list belongs to the caller and the form keeps a pointer to it, so it must exist for as
    // long as the form is run.
    form.ResultList = &result;
    answer([](ProductLookupForm& f) { f.Button2->click(); });
    EXPECT_EQ(form.SelectProduct(), "");
    // Cancelling adds nothing, not even the heading line.
    EXPECT_TRUE(result.empty());
    answer([](ProductLookupForm& f) {
        go_to(f, "A100");
        f.Button1->click();
    });
    EXPECT_EQ(form.SelectProduct(), "A100");
    // A choice adds a heading line with the field names in braces and then the row's values, both
    // separated by tabs. The code is returned as well.
    EXPECT_EQ(result, (std::vector<std::string>{"{CODE}\t{VENDOR}", "A100\tV1"}));
}

// ---- the Casavel prompt ----

struct PromptCase {
    const char* name;
    const char* parts[4];
    bool ok;
    const char* desc;
};
void PrintTo(const PromptCase& c, std::ostream* os) {
    *os << c.name;
}

class CasavelPromptTest : public LookupTest, public ::testing::WithParamInterface<PromptCase> {};

TEST_P(CasavelPromptTest, WritesTheDescriptionOnOk) {
    const PromptCase& c = GetParam();
    auto plu = open("PLU", "CODE");
    ASSERT_TRUE(plu->Locate("CODE", {std::string("A100")}));
    // The prompt works on the record the caller passes in, so that record must be current and in
    // edit before the prompt runs.
    plu->Edit();
    bo::TFormCasavelInitCreatePrompt prompt(*plu, nullptr, ui);
    prompt.edName->setText(c.parts[0]);
    prompt.edModel->setText(c.parts[1]);
    prompt.edSize->setText(c.parts[2]);
    prompt.edColor->setText(c.parts[3]);
    // A copy for the lambda to capture by value; it is also used after the run to decide which
    // checks apply.
    const bool ok = c.ok;
    ui.expect_dialog([ok](QDialog& shown) {
        auto& p = static_cast<bo::TFormCasavelInitCreatePrompt&>(shown);
        (ok ? p.btnOK : p.btnCancel)->click();
        return p.GetModalResult();
    });
    prompt.Execute();
    // The prompt leaves the record in edit, so the caller posts it. After Cancel this stores the
    // record unchanged and DESC is still "Apple".
    plu->Post();
    EXPECT_EQ(plu->FieldByName("DESC").AsString(), c.desc);
    if (ok) {
        EXPECT_EQ(plu->FieldByName("NAME").AsString(), c.parts[0]);
        EXPECT_EQ(plu->FieldByName("COLOR").AsString(), c.parts[3]);
    }
}

// With just a name the joined text ends in three blanks, but the field reads back as "Sofa"
// without them.
INSTANTIATE_TEST_SUITE_P(
    PromptAnswers, CasavelPromptTest,
    ::testing::Values(PromptCase{"AllFour", {"Sofa", "Luna", "3", "Grey"}, true, "Sofa Luna 3 Grey"},
                      PromptCase{"OnlyAName", {"Sofa", "", "", ""}, true, "Sofa"},
                      PromptCase{"Cancel", {"Sofa", "Luna", "3", "Grey"}, false, "Apple"}),
    [](const auto& info) { return std::string(info.param.name); });

// The four words are always joined by three blanks, even around empty ones: "", "Luna", "", "Grey"
// gives one blank before Luna and two before Grey.
TEST(CasavelDescription, KeepsTheBlanksOfEmptyWords) {
    EXPECT_EQ(bo::TFormCasavelInitCreatePrompt::JoinedDescription("Sofa", "", "", ""), "Sofa   ");
    EXPECT_EQ(bo::TFormCasavelInitCreatePrompt::JoinedDescription("", "Luna", "", "Grey"), " Luna  Grey");
}

TEST_F(LookupTest, CasavelLabelsTakeTheLanguageTextsOfUsableLength) {
    // The record starts as zeros, so each text written into it is followed by a zero byte.
    std::vector<std::uint8_t> record(4637, 0);
    // Copies without a bounds check, so offset plus length must stay within the record; the
    // longest text here ends at 3817 + 300 = 4117 of 4637.
    auto put = [&](std::size_t offset, const std::string& text) {
        std::copy(text.begin(), text.end(), record.begin() + static_cast<std::ptrdiff_t>(offset));
    };
    put(31, "Code");
    put(3797, "Nom:");
    put(3817, std::string(300, 'M'));
    testsupport::write_binary_file(dir.file("I_PLUMAN.ENG"), record);
    // The language extension is set before the texts are loaded, and it matches the file name
    // used.
    setup.Lang_Ext = "ENG";
    bo::TI_PLUMANlangtype texts(setup, dir.path(), "I_PLUMAN.ENG");
    auto plu = open("PLU", "CODE");
    bo::TFormCasavelInitCreatePrompt prompt(*plu, &texts, ui);
    ui.expect_dialog([](QDialog& shown) {
        static_cast<bo::TFormCasavelInitCreatePrompt&>(shown).btnCancel->click();
        return ModalResult::Cancel;
    });
    prompt.Execute();
    EXPECT_EQ(prompt.lblName->text().toStdString(), "Nom:");
    // The 300 letters are too long to use as a label, so the built-in text stays. The usable
    // "Nom:" above did replace its label.
    EXPECT_EQ(prompt.lblModel->text().toStdString(), "Model:");
    EXPECT_EQ(prompt.lblColor->text().toStdString(), "Colour:");
}

} // namespace
