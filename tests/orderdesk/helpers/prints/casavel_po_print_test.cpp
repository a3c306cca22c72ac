// The Casavel edition's purchase order print over the fake workbench: the costs, amounts and
// totals by the order's state, the bill-to box and the notes by head-office mode, the column
// captions from the workbench's language record, the edition's logo, the vendor description
// and the matrix rows.
#include <QImage>
#include <gtest/gtest.h>

#include "backoffice/language/porder_lang.h"
#include "orderdesk/helpers/prints/casavel_po_print.h"
#include "orderdesk/helpers/prints/print_layout_edits.h"
#include "platform/report/text_measure.h"
#include "print_fixture.h"
#include "shared/layouts/layout_file.h"
#include "temp_dir.h"

namespace orderdesk_test {
namespace {

// Each test puts the order header, the setup flags and the tables into the wanted state, builds
// the print form over them, runs it, and compares the texts of the prepared pages with what that
// state should give. State has to be set before the form is built, since the form reads the
// workbench from its construction on. Fixtures derived from this one change the data in SetUp or
// adjust_fixture, and the parameterised tests walk one rule through a table of cases. The wrapping
// tests stand apart: they call wrap_words directly, with no tables or form.
class CasavelPrintTest : public PrintTest {
protected:
    // Builds a new form on every call, so a second call in one test shows the tables and flags as
    // they stand by then. The form stays in edition_ so a test can look at its controls after the
    // run.
    std::shared_ptr<const pr::PreparedReport> print_edition() {
        edition_ = std::make_unique<orderdesk::TFormCasavelPurchaseOrderPrint>(*workbench, context);
        return run(*edition_);
    }
    // Status and posted are set together because the print rules depend on the pair: status 1
    // means something different once the order is posted.
    void set_state(int status, bool posted) {
        edit_header([&](bo::TOrvantaTable& t) {
            t.FieldByName("STATUS").SetAsInteger(status);
            t.FieldByName("POSTED_").SetAsBoolean(posted);
        });
    }
    // The language record file with these texts, loaded as the workbench's record.
    void language(const std::vector<std::pair<std::size_t, std::string>>& texts) {
        // The record starts as 3350 zero bytes and each text is copied in without a length or an
        // end mark, so the zeros around it are all that bounds it. An offset plus its text must
        // stay within 3350, as the copy does not check; the highest used here is 3140 plus 7
        // characters.
        std::vector<std::uint8_t> record(3350, 0);
        for (const auto& [offset, text] : texts)
            std::copy(text.begin(), text.end(), record.begin() + static_cast<std::ptrdiff_t>(offset));
        // The file has to be on disk before the record object is made from it by name.
        testsupport::write_binary_file(dir.file("L_PORDER.ENG"), record);
        lang_ = std::make_unique<bo::TI_L_PORDERlangtype>(setup, setup.DataDir, "L_PORDER.ENG");
        // The workbench gets a plain pointer while lang_ keeps ownership, so it must be set again
        // whenever lang_ is replaced, as happens here.
        workbench->porder_language = lang_.get();
    }
    static std::vector<std::string> summary_texts(const pr::PreparedReport& pages) {
        return band_texts(pages, "QRBand3");
    }
    std::unique_ptr<orderdesk::TFormCasavelPurchaseOrderPrint> edition_;
    std::unique_ptr<bo::TI_L_PORDERlangtype> lang_;
};

struct CostStateCase {
    const char* name;
    int status;
    bool posted;
    bool costs_shown;
};

// GoogleTest finds this by the argument's namespace and prints the case's name in failure messages
// instead of its raw bytes. The PrintTo functions further down do the same for their own cases.
void PrintTo(const CostStateCase& c, std::ostream* os) {
    *os << c.name;
}

class CasavelCostStateTest : public CasavelPrintTest, public ::testing::WithParamInterface<CostStateCase> {};

// The default line is 4 units at 2.50, so the amount is 10.00. The code and the quantity must
// print in every state; the costs go away at status 1 whether or not the order is posted, and come
// back at status 2.
TEST_P(CasavelCostStateTest, CostsAmountsAndTotalsShowOnlyBeforePrintingOrAfterClosing) {
    const CostStateCase& c = GetParam();
    // No line adds up to 72.50, so finding it on the page proves that the total was taken from the
    // workbench's totals panel.
    workbench->totals.LabelTTLOrderC.value = "72.50";
    set_state(c.status, c.posted);
    const auto pages = print_edition();
    const auto w = words(*pages);
    const auto line = band_texts(*pages, "QRBand2", 0);
    ASSERT_FALSE(line.empty());
    EXPECT_TRUE(has(line, "1001"));
    EXPECT_TRUE(has(line, "4"));
    for (const char* text : {"Cost", "Amount", "Gross Cost:", "Total:", "72.50"})
        EXPECT_EQ(has(w, text), c.costs_shown) << text;
    EXPECT_EQ(has(line, "2.50"), c.costs_shown);
    EXPECT_EQ(has(line, "10.00"), c.costs_shown);
    // The box's frame still prints.
    EXPECT_TRUE(edition_->QRShapeTotals->enabled);
    // CostLabels is filled only when costs are hidden, hence the comparison of empty with shown:
    // 20 entries in the hidden states and none in the others.
    EXPECT_EQ(edition_->CostLabels.empty(), c.costs_shown);
    if (!c.costs_shown) {
        EXPECT_EQ(edition_->CostLabels.size(), 20u);
        // This fixture gives the order no notes, so with the totals hidden the summary band has no
        // text left at all.
        EXPECT_TRUE(summary_texts(*pages).empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, CasavelCostStateTest,
                         ::testing::Values(CostStateCase{"Open", 0, false, true},
                                           CostStateCase{"Printed", 1, false, false},
                                           CostStateCase{"Received", 1, true, false},
                                           CostStateCase{"Closed", 2, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Hiding the costs must take away only the costs: the description still prints on the second copy.
TEST_F(CasavelPrintTest, AReprintOfTheOrderOnceMarkedPrintedHidesItsCosts) {
    EXPECT_TRUE(has(words(*print_edition()), "10.00"));
    set_state(1, false); // the workbench marks the order printed after the first print
    const auto w = words(*print_edition());
    EXPECT_FALSE(has(w, "10.00"));
    EXPECT_FALSE(has(w, "Cost"));
    EXPECT_TRUE(has(w, "Apples"));
    // The same form generated again keeps them hidden.
    edition_->QuickRep2.prepare();
    EXPECT_FALSE(has(words(*edition_->QuickRep2.prepared()), "10.00"));
}

// The switches that could bring in extra marks are turned on, and the edition must still print
// none of them.
TEST_F(CasavelPrintTest, NoCurrencyCopyOrSignatureMarks) {
    workbench->alt_currency = true;
    workbench->alt_marks.gross_caption = "USD";
    // The form is built here and not through print_edition because PrintOutstanding has to be set
    // between construction and the run.
    const auto form = std::make_unique<orderdesk::TFormCasavelPurchaseOrderPrint>(*workbench, context);
    form->PrintOutstanding = true;
    const auto w = words(*run(*form));
    for (const char* text : {"COPY", "Authorized by", "Date", "Comments", "UOM"})
        EXPECT_FALSE(has(w, text)) << text;
    // An empty list means the edition never asked the workbench to translate the form; its
    // captions come from the language record instead.
    EXPECT_TRUE(workbench->translated_forms.empty());
}

// The order's two notes.
class CasavelMemoTest : public CasavelPrintTest {
protected:
    void SetUp() override {
        // The base set-up comes first because it provides the order header that edit_header then
        // changes.
        PrintTest::SetUp();
        edit_header([](bo::TOrvantaTable& t) {
            set(t, "memo00", "Head office note");
            set(t, "memo01", "Store note for the driver");
        });
    }
};

struct NotesCase {
    const char* name;
    bool head_office;
    int status;
    bool posted;
    const char* notes; // "" none
};

void PrintTo(const NotesCase& c, std::ostream* os) {
    *os << c.name;
}

class CasavelNotesTest : public CasavelMemoTest, public ::testing::WithParamInterface<NotesCase> {};

// In head-office mode memo00 prints both for an open and for a printed order. In store mode memo01
// prints only at status 1 and not posted; an open or received order has no note.
TEST_P(CasavelNotesTest, BillToAndNotesFollowHeadOfficeModeAndTheOrderState) {
    const NotesCase& c = GetParam();
    setup.SysHeadOffice = c.head_office;
    workbench->store_list_text = "Downtown";
    set_state(c.status, c.posted);
    const auto pages = print_edition();
    const auto w = words(*pages);
    EXPECT_EQ(has(w, "Bill To:"), c.head_office);
    EXPECT_EQ(edition_->QRShapeBillTo->enabled, c.head_office);
    if (c.head_office) {
        // The company block carries the same four lines in either mode, so finding them once
        // proves nothing about the bill-to box. Only a count of two does.
        for (const char* line :
             {"100 Market Street", "Riverton, ON K1A 0B1", "Tel 613-555-0100", "Fax 613-555-0199"})
            EXPECT_EQ(std::count(w.begin(), w.end(), line), 2) << line; // company block and bill-to
    }
    // No note means no lines at all, not one empty line, so "" becomes an empty vector.
    const std::vector<std::string> expected =
        *c.notes ? std::vector<std::string>{c.notes} : std::vector<std::string>{};
    EXPECT_EQ(edition_->QRMemoNotes->lines, expected);
    if (*c.notes) {
        EXPECT_TRUE(has(summary_texts(*pages), c.notes));
    }
    // The note that was not chosen must not appear anywhere on the page; in the cases without a
    // note, both are checked. The std::string makes this a comparison of text, not of pointers.
    for (const char* other : {"Head office note", "Store note for the driver"})
        if (std::string(other) != c.notes) {
            EXPECT_FALSE(has(w, other)) << other;
        }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CasavelNotesTest,
    ::testing::Values(NotesCase{"StoreOpen", false, 0, false, ""},
                      NotesCase{"StorePrinted", false, 1, false, "Store note for the driver"},
                      NotesCase{"StoreReceived", false, 1, true, ""},
                      NotesCase{"HeadOfficeOpen", true, 0, false, "Head office note"},
                      NotesCase{"HeadOfficePrinted", true, 1, false, "Head office note"}),
    [](const auto& info) { return std::string(info.param.name); });

// The last check matters: without it, two prints that both left out their costs would also compare
// equal.
TEST_F(CasavelMemoTest, TheOrdersHideCostBoxChangesNothing) {
    const auto open_words = words(*print_edition());
    edit_header([](bo::TOrvantaTable& t) { t.FieldByName("NoPrntCost").SetAsBoolean(true); });
    EXPECT_EQ(words(*print_edition()), open_words);
    EXPECT_TRUE(has(open_words, "10.00"));
}

TEST_F(CasavelMemoTest, ALongNoteWrapsInsideTheBlockWithoutGrowingIt) {
    std::string note; // 56 characters of wide letters: wider than the block's 405 units
    for (int i = 0; i < 7; ++i)
        note += "WWWWWWW ";
    edit_header([&](bo::TOrvantaTable& t) { set(t, "memo01", note); });
    // Store mode prints memo01 only for a printed order that is not posted, so the state is needed
    // to get the long note at all.
    set_state(1, false);
    print_edition();
    EXPECT_GT(edition_->QRMemoNotes->lines.size(), 1u);
    EXPECT_DOUBLE_EQ(edition_->QRMemoNotes->height, 89);
    std::string joined;
    for (const std::string& line : edition_->QRMemoNotes->lines)
        joined += line + " ";
    // Each line has lost the blank it was broken at. Giving one back per line, the last included,
    // must rebuild the note exactly, trailing blank and all, so no word was dropped or cut.
    EXPECT_EQ(joined, note);
    EXPECT_TRUE(has(summary_texts(*edition_->QuickRep2.prepared()), edition_->QRMemoNotes->lines[1]));
}

// An order table without the memo columns.
class CasavelOlderTableTest : public CasavelPrintTest {
protected:
    void SetUp() override {
        // Taking the columns from the real definition and leaving out two keeps this table in step
        // with the schema. If the definition cannot be read, the assertion ends SetUp and
        // GoogleTest skips the test body.
        shared::LayoutResult layout = shared::read_layout(build_paths::schema_dir() + "/PORDERS.DEF");
        ASSERT_TRUE(layout.ok()) << layout.error().message();
        std::vector<platform::xbase::FieldSpec> fields;
        for (const shared::TableField& f : layout.layout().table_fields)
            if (f.name != "MEMO00" && f.name != "MEMO01")
                fields.push_back({f.name, f.type, f.width, f.decimals});
        make_custom_table("PORDERS", fields, {{"PONUM", "PONUM"}});
        custom_orders_ = true;
        // The base set-up runs last here, unlike in the memo fixture, because the custom table and
        // its flag must be in place before it.
        PrintTest::SetUp();
    }
};

// A column the order table lacks reads empty: the notes stay empty and the print goes on.
TEST_F(CasavelOlderTableTest, AnOrderTableWithoutTheMemoColumnsStillPreviewsWithEmptyNotes) {
    set_state(1, false);
    const auto pages = print_edition();
    EXPECT_TRUE(edition_->QRMemoNotes->lines.empty());
    EXPECT_TRUE(has(words(*pages), "Apples"));
    setup.SysHeadOffice = true;
    EXPECT_TRUE(has(words(*print_edition()), "Apples"));
    EXPECT_TRUE(edition_->QRMemoNotes->lines.empty());
}

// The text is a std::string so that a case can build one of 300 characters. Where expected equals
// built_in, the language text is meant to be refused.
struct CaptionCase {
    const char* name;
    std::size_t offset;
    std::string text;
    const char* built_in;
    const char* expected;
};

void PrintTo(const CaptionCase& c, std::ostream* os) {
    *os << c.name;
}

class CasavelCaptionTest : public CasavelPrintTest, public ::testing::WithParamInterface<CaptionCase> {};

TEST_P(CasavelCaptionTest, ALanguageTextOfOneTo255CharactersReplacesTheCaption) {
    const CaptionCase& c = GetParam();
    language({{c.offset, c.text}});
    const auto w = words(*print_edition());
    EXPECT_TRUE(has(w, c.expected)) << c.expected;
    // When the text was refused the built-in caption is the expected one, so its absence is
    // checked only after a real replacement.
    if (std::string(c.expected) != c.built_in) {
        EXPECT_FALSE(has(w, c.built_in));
    }
}

// The 300-character case fills bytes 390 to 689 and so runs over the places of the vendor code,
// description and cost captions. It therefore says something about the product code caption only.
INSTANTIATE_TEST_SUITE_P(
    Cases, CasavelCaptionTest,
    ::testing::Values(CaptionCase{"ShipBy", 2634, "EXPEDIER LE", "SHIP BY", "EXPEDIER LE"},
                      CaptionCase{"ProductCode", 390, "Code produit", "Product Code", "Code produit"},
                      CaptionCase{"ProductCodeEmpty", 390, "", "Product Code", "Product Code"},
                      CaptionCase{"ProductCode300Long", 390, std::string(300, 'x'), "Product Code",
                                  "Product Code"},
                      CaptionCase{"VendorCode", 417, "Art. fournisseur", "Vendor Code", "Art. fournisseur"},
                      CaptionCase{"Description", 454, "Libelle", "Description", "Libelle"},
                      CaptionCase{"Qty", 1351, "QTE", "QTY", "QTE"},
                      CaptionCase{"Cost", 535, "Cout", "Cost", "Cout"},
                      CaptionCase{"Amount", 3140, "Montant", "Amount", "Montant"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CasavelPrintTest, TheEditionLogoTakesTheCompanyNamesPlace) {
    workbench->casavel = true;
    const std::string images = dir.file("IMAGES");
    testsupport::make_dirs(images);
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(QColor(20, 90, 160));
    ASSERT_TRUE(picture.save(QString::fromStdString(images + "/PO_LOGO.BMP"), "BMP"));
    {
        // No print is run on this form: the logo is looked for during construction, so the
        // controls can be checked straight away.
        auto form = std::make_unique<orderdesk::TFormCasavelPurchaseOrderPrint>(*workbench, context);
        EXPECT_FALSE(form->QRImageLogo->image); // only logo.bmp counts
        EXPECT_TRUE(form->QRLabelCompany->enabled);
    }
    ASSERT_TRUE(picture.save(QString::fromStdString(images + "/logo.bmp"), "BMP"));
    const auto pages = print_edition();
    ASSERT_TRUE(edition_->QRImageLogo->image);
    EXPECT_EQ(edition_->QRImageLogo->left, 0);
    EXPECT_EQ(edition_->QRImageLogo->top, 0);
    // The picture is 8 by 8, so 139 by 42 is the size of the logo's box and does not follow the
    // file.
    EXPECT_EQ(edition_->QRImageLogo->width, 139);
    EXPECT_EQ(edition_->QRImageLogo->height, 42);
    const auto w = words(*pages);
    EXPECT_EQ(std::count(w.begin(), w.end(), "Orvanta Grocers"), 1); // only the ship-to name
    for (const char* line :
         {"100 Market Street", "Riverton, ON K1A 0B1", "Tel 613-555-0100", "Fax 613-555-0199"})
        EXPECT_TRUE(has(w, line)) << line;
    // A loaded picture on the control is not enough; a drawing operation of the image kind has to
    // reach the first page.
    bool image = false;
    for (const pr::DrawOp& op : pages->pages[0].ops)
        image = image || std::holds_alternative<pr::ImageOp>(op);
    EXPECT_TRUE(image);
}

// The item table with the vendor's own description.
class CasavelVendorDescTest : public CasavelPrintTest {
protected:
    void adjust_fixture() override {
        add_row("PLU", [](bo::TOrvantaTable& t) {
            set(t, "CODE", "1001");
            set(t, "VENDDESC1", "Gala 3lb");
        });
        add_row("PLU", [](bo::TOrvantaTable& t) { set(t, "CODE", "1002"); }); // no vendor description
    }
};

// The amounts are quantity times actual cost: 4 x 2.50 = 10.00, 2 x 1.25 = 2.50 and 6 x 10 =
// 60.00. Band texts leave out empty cells, so Pears, without a vendor code, gives five texts and
// Apples six.
TEST_F(CasavelVendorDescTest, TheVendorDescriptionReplacesTheLinesOwnWhenTheItemHasOne) {
    replace_lines(
        {{.code = "1001", .desc = "Apples", .vend_code = "AC-77", .ordered = 4, .actual = 2.5},
         {.code = "1002", .desc = "Pears", .ordered = 2, .actual = 1.25},
         {.code = "ST1", .style = "ST1", .desc = "Fleece", .ordered = 6, .actual = 10, .linetype = 2}});
    const auto pages = print_edition();
    EXPECT_EQ(band_texts(*pages, "QRBand2", 0),
              (std::vector<std::string>{"4", "2.50", "10.00", "1001", "AC-77", "Gala 3lb"}));
    EXPECT_EQ(band_texts(*pages, "QRBand2", 1),
              (std::vector<std::string>{"2", "1.25", "2.50", "1002", "Pears"}));
    // The style's summary line is no item: its own description.
    EXPECT_EQ(band_texts(*pages, "QRBand2", 2),
              (std::vector<std::string>{"6", "10.00", "60.00", "ST1", "Fleece"}));
}

// The text cells and the notes wrap at blanks; a word wider than a line is cut.
struct WrapCase {
    const char* name;
    const char* text;
    double width; // 10 pt at a fixed pitch: 8 units a character
    std::vector<std::string> lines;
};

void PrintTo(const WrapCase& c, std::ostream* os) {
    *os << c.name;
}

class CasavelWrapTest : public ::testing::TestWithParam<WrapCase> {};

// The fixed-pitch measurer makes the breaks independent of the fonts installed on the machine.
TEST_P(CasavelWrapTest, BreaksTheTextAtBlanksIntoLinesThatFit) {
    const WrapCase& c = GetParam();
    pr::FixedPitchMeasurer fixed;
    pr::FontSpec font;
    font.size = 10;
    EXPECT_EQ(orderdesk::wrap_words(c.text, c.width, font, &fixed), c.lines);
}

// A width of 96 holds 12 characters: "Extra large" takes 11, and "organic apples" would need 14,
// so it breaks again. A width of 40 holds 5, so the 12-letter word becomes 5, 5 and 2. A carriage
// return with its line feed is one break and leaves no empty line between.
INSTANTIATE_TEST_SUITE_P(
    Cases, CasavelWrapTest,
    ::testing::Values(
        WrapCase{"Empty", "", 80, {}}, WrapCase{"Fits", "Gala 3lb", 80, {"Gala 3lb"}},
        WrapCase{"BreaksAtBlanks", "Extra large organic apples", 96, {"Extra large", "organic", "apples"}},
        WrapCase{"LongWordIsCut", "ABCDEFGHIJKL", 40, {"ABCDE", "FGHIJ", "KL"}},
        WrapCase{"LineEndsStartNewLines", "one\r\ntwo", 80, {"one", "two"}},
        WrapCase{"RunsOfBlanksCountAsOne", "a    b", 80, {"a b"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The edition prints one row for each of the style's three saved item lines, not a grid of sizes
// by colours.
TEST_F(CasavelPrintTest, MatrixRowsPrintUnderTheStyleLine) {
    const auto pages = print_edition();
    EXPECT_EQ(band_count(pages->pages[0], "QRSubDetail1"), 3);
    const auto w = words(*pages);
    for (const char* text : {"ST1-S-RD", "Small", "Red", "Large", "Blue"})
        EXPECT_TRUE(has(w, text)) << text;
}

} // namespace
} // namespace orderdesk_test
