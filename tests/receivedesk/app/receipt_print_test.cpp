// The full-page receipt prints laid out without showing them: band contents, the text
// export and the PDF of a receipt given in memory; and "Print" on the receiving form over
// real tables, through the registered preview.
#include "receivedesk/app/receipt_print.h"

#include <QPushButton>
#include <gtest/gtest.h>

#include <map>

#include "platform/report/preview.h"
#include "platform/report/text_export.h"
#include "platform/text/strings.h"
#include "platform/time/datetime.h"
#include "platform/ui/scripted_ui.h"
#include "receivedesk/app/receive_form.h"
#include "receivedesk/data/xfer_lang.h"
#include "shared/settings/setup_context.h"
#include "table_classes_fixture.h"

namespace receivedesk {
namespace {

namespace report = platform::report;

int count_details(const report::PreparedReport& pages) {
    int n = 0;
    for (const report::PageImage& page : pages.pages)
        for (const report::PlacedBand& band : page.bands)
            if (band.kind == report::BandKind::Detail) ++n;
    return n;
}

int count_bands(const report::PageImage& page, report::BandKind kind) {
    int n = 0;
    for (const report::PlacedBand& band : page.bands)
        if (band.kind == kind) ++n;
    return n;
}

std::string page_text(const report::PreparedReport& pages, std::size_t page) {
    std::string text;
    for (const report::DrawOp& op : pages.pages.at(page).ops)
        if (const auto* t = std::get_if<report::TextOp>(&op)) text += t->text + "\n";
    return text;
}

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

class ReceiptPrintTest : public testsupport::DataDirTest {
protected:
    void SetUp() override {
        DataDirTest::SetUp();
        setup.DataDir = dir.path();
        source.header.idnum = "000042";
        source.header.type = 1;
        source.header.fstore = 3;
        source.header.store = 1;
        source.header.jdate = platform::encode_date(2026, 3, 7);
        source.company = {"Orvanta Foods", "1 Main St", "", "Springfield", "ON"};
        source.item = [this](const std::string& code) {
            auto found = items.find(code);
            return found == items.end() ? ReceiptPrintItem{} : found->second;
        };
        source.store = [this](int number) -> std::optional<ReceiptPrintAddress> {
            if (stores_fail) throw std::runtime_error("cannot open");
            auto found = stores.find(number);
            if (found == stores.end()) return std::nullopt;
            return found->second;
        };
        source.vendor = [this](const std::string& code) -> std::optional<ReceiptPrintAddress> {
            if (code != vendor_current) return std::nullopt;
            return ReceiptPrintAddress{"Acme Supply", {"9 Dock Rd", "Harbour", "", ""}};
        };
        ReceiptPrintItem milk;
        milk.exists = true;
        milk.desc = "Milk";
        milk.size = "1L";
        milk.rates = {13, 0, 0, 0};
        items["MILK"] = milk;
        stores[3] = ReceiptPrintAddress{"Northside", {"5 North Ave", "Uptown", "", ""}};
    }
    void add_line(const std::string& code, double unp, double received = 0, double cost = 10) {
        ReceiptPrintLine line;
        line.code = code;
        line.unp_rcpt = unp;
        line.received = received;
        line.unit_cost = cost;
        source.lines.push_back(line);
    }
    std::string export_of(TReceiptPrintForm& form) {
        auto pages = form.Prepare();
        return pages ? report::text_export(*pages, {report::TextEncoding::Utf8, "\n"}) : std::string();
    }

    shared::SetupContext setup;
    ReceiptPrintSource source;
    std::map<std::string, ReceiptPrintItem> items;
    std::map<int, ReceiptPrintAddress> stores;
    bool stores_fail = false;
    std::string vendor_current;
};

TEST_F(ReceiptPrintTest, NoLinesNoPages) {
    TReceiptForm2 form(setup, source);
    EXPECT_EQ(form.Prepare(), nullptr);
}

TEST_F(ReceiptPrintTest, StandardPrintTitleLinesAndSummary) {
    source.header.invoice = "PO-9";
    source.header.notes = {"Leave at dock", "", "Call first"};
    source.description = "Weekly milk";
    add_line("MILK", 2);
    add_line("GONE", 1);
    TReceiptForm2 form(setup, source);
    auto pages = form.Prepare();
    ASSERT_NE(pages, nullptr);
    EXPECT_EQ(pages->page.orientation, report::Orientation::Portrait);
    EXPECT_EQ(count_details(*pages), 2);
    const std::string text = page_text(*pages, 0);
    for (const char* part :
         {"Orvanta Foods",  "STOCK RECEIPT", "From:",        "3 - Northside", "5 North Ave",
          "RECEIPT NUMBER", "000042",        "DATE",         "Mar 07/2026",   "P.O. NUMBER",
          "PO-9",           "DESCRIPTION",   "Weekly milk",  "Product Code",  "Unit Cost",
          "1L, Milk",       "20.00",         "GONE",         "Subtotal",      "Total",
          "Leave at dock",  "Call first",    "Authorized by"})
        EXPECT_TRUE(contains(text, part)) << part;
    EXPECT_FALSE(contains(text, "Freight"));
    EXPECT_FALSE(contains(text, "Grand Total"));
    EXPECT_FALSE(contains(text, "Deposit")) << "no item carries a deposit";
    EXPECT_EQ(form.LabelOf("SummaryBand", "QtyTotal")->caption, "3");
    EXPECT_EQ(form.LabelOf("SummaryBand", "Tax")->caption, "2.60");
    EXPECT_EQ(form.LabelOf("SummaryBand", "Total")->caption, "22.60");
    ASSERT_NE(form.NotesMemo, nullptr);
    EXPECT_EQ(form.NotesMemo->lines, (std::vector<std::string>{"Leave at dock", "Call first"}));
}

TEST_F(ReceiptPrintTest, PostedReceiptHidesZeroLinesOpenOnePrintsThem) {
    add_line("MILK", 0, 0);
    add_line("MILK", 0, 4);
    source.header.status = 1;
    {
        TReceiptForm2 form(setup, source);
        EXPECT_EQ(count_details(*form.Prepare()), 1);
    }
    source.header.status = 0;
    TReceiptForm2 form(setup, source);
    EXPECT_EQ(count_details(*form.Prepare()), 2);
}

TEST_F(ReceiptPrintTest, WithoutCostOnlyCodesDescriptionsAndQuantities) {
    items["MILK"].bottle_dep = 0.10;
    add_line("MILK", 2);
    source.options.show_cost = false;
    TReceiptForm2 form(setup, source);
    const std::string text = export_of(form);
    EXPECT_FALSE(form.DepositColumn());
    for (const char* part : {"Subtotal", "Tax", "Total", "Deposit", "Unit Cost", "Amount", "20.00"})
        EXPECT_FALSE(contains(text, part)) << part;
    for (const char* part : {"MILK", "1L, Milk", "QTY"})
        EXPECT_TRUE(contains(text, part)) << part;
    // The quantity stands where the amounts were; its total reaches the page's right edge.
    const report::ReportItem* qty = form.DetailBand->find_item("DQty");
    EXPECT_EQ(qty->left, form.DetailBand->find_item("DAmount")->left);
    const report::ReportItem* total = form.SummaryBand->find_item("QtyTotal");
    EXPECT_EQ(total->left + total->width, 720);
    EXPECT_EQ(form.LabelOf("SummaryBand", "QtyTotal")->caption, "2");
}

TEST_F(ReceiptPrintTest, DepositColumnWhenAnItemCarriesOne) {
    add_line("MILK", 2);
    {
        TReceiptForm2 form(setup, source);
        form.Prepare();
        EXPECT_FALSE(form.DepositColumn());
    }
    items["MILK"].bottle_dep = 0.10;
    TReceiptForm2 form(setup, source);
    const std::string text = export_of(form);
    EXPECT_TRUE(form.DepositColumn());
    EXPECT_TRUE(contains(text, "Bottle Deposit"));
    EXPECT_EQ(form.LabelOf("SummaryBand", "BottleDeposit")->caption, "0.20");
    EXPECT_EQ(form.LabelOf("SummaryBand", "Total")->caption, "22.80");
}

TEST_F(ReceiptPrintTest, PartyBlockByVendorAndStore) {
    add_line("MILK", 1);
    struct Case {
        const char* vendor;
        const char* vendor_current;
        int type;
        int fstore;
        bool fail;
        const char* caption;
        const char* line1;
        const char* line2;
    };
    for (const Case& c : {Case{"V1", "V1", 1, 3, false, "Vendor:", "V1 - Acme Supply", "9 Dock Rd"},
                          Case{"V1", "V2", 1, 3, false, "Vendor:", "V1", ""},
                          Case{"", "", 1, 3, false, "From:", "3 - Northside", "5 North Ave"},
                          Case{"", "", 1, 7, false, "From:", "Store: 7", ""},
                          Case{"", "", 1, 3, true, "From:", "Store: 3", ""},
                          Case{"", "", 2, 3, false, "To:", "Store: 1", ""}}) {
        source.header.vendor = c.vendor;
        source.header.type = c.type;
        source.header.fstore = c.fstore;
        vendor_current = c.vendor_current;
        stores_fail = c.fail;
        TReceiptForm2 form(setup, source);
        ASSERT_NE(form.Prepare(), nullptr);
        EXPECT_EQ(form.LabelOf("TitleBand", "PartyCaption")->caption, c.caption) << c.line1;
        EXPECT_EQ(form.LabelOf("TitleBand", "Party1")->caption, c.line1);
        EXPECT_EQ(form.LabelOf("TitleBand", "Party2")->caption, c.line2) << c.line1;
        EXPECT_EQ(form.LabelOf("TitleBand", "Title")->caption,
                  c.type == 1 ? "STOCK RECEIPT" : "STOCK TRANSFER");
    }
}

TEST_F(ReceiptPrintTest, ActualCostPrintColumnsDatesAndDestination) {
    stores[1] = ReceiptPrintAddress{"Main Store", {"1 Centre St", "", "", ""}};
    source.options.use_actual_cost = true;
    source.header.ship_date = platform::encode_date(2026, 3, 9);
    source.header.delv_date = 0;
    add_line("MILK", 2);
    source.lines[0].actual_cost = 8;
    source.lines[0].disc_perc = 20;
    auto form = MakeReceiptPrint(setup, source);
    ASSERT_EQ(form->Kind(), ReceiptPrintKind::ActualCost);
    const std::string text = export_of(*form);
    for (const char* part : {"Disc%", "Actual", "Cost", "SHIP DATE", "Mar 09/2026", "To:", "1 - Main Store",
                             "1 Centre St", "20.00", "8.00", "16.00"})
        EXPECT_TRUE(contains(text, part)) << part;
    EXPECT_FALSE(contains(text, "DELIVERY DATE"));
    EXPECT_FALSE(contains(text, "Unit Cost"));
    EXPECT_EQ(form->LabelOf("SummaryBand", "Subtotal")->caption, "16.00");
}

TEST_F(ReceiptPrintTest, CasavelRuleUnderEachActualCostLineButTheLast) {
    source.options.use_actual_cost = true;
    for (int i = 0; i < 3; ++i)
        add_line("MILK", 1);
    auto rules = [&](bool casavel) {
        source.casavel = casavel;
        auto form = MakeReceiptPrint(setup, source);
        auto pages = form->Prepare();
        int n = 0;
        for (const report::DrawOp& op : pages->pages.at(0).ops)
            if (const auto* line = std::get_if<report::LineOp>(&op))
                if (line->y1 == line->y2 && line->x2 - line->x1 > 700 && line->x2 - line->x1 < 719) ++n;
        return n;
    };
    EXPECT_EQ(rules(true), 2);
    EXPECT_EQ(rules(false), 0);
}

TEST_F(ReceiptPrintTest, ActualCostCaptionsFromTheReceivingTexts) {
    std::string record(4080, '\0');
    record.replace(30 * 126, 7, "Rabais%"); // discount percent
    record.replace(30 * 130, 5, "Somme");   // total
    testsupport::write_binary_file(dir.file("L_XFER.ENG"),
                                   std::vector<std::uint8_t>(record.begin(), record.end()));
    TL_XferLangtype xfer(setup, setup.DataDir, "L_XFER.ENG");
    source.xfer = &xfer;
    add_line("MILK", 1);
    TReceiptForm2ActualCost form(setup, source);
    ASSERT_NE(form.Prepare(), nullptr);
    EXPECT_EQ(form.LabelOf("ColumnHeaderBand", "HDisc")->caption, "Rabais%");
    EXPECT_EQ(form.LabelOf("SummaryBand", "LabelTotal")->caption, "Somme");
    EXPECT_EQ(form.LabelOf("ColumnHeaderBand", "HActual")->caption, "Actual"); // empty slot
    // The standard print keeps its own captions.
    TReceiptForm2 standard(setup, source);
    EXPECT_EQ(standard.LabelOf("SummaryBand", "LabelTotal")->caption, "Total");
}

TEST_F(ReceiptPrintTest, StylePrintLandscapeWithSizeColourAndPrice) {
    ReceiptPrintItem shirt;
    shirt.exists = true;
    shirt.size = "M";
    shirt.desc = "Blue Shirt";
    shirt.style = "ST-1";
    shirt.size_code = "M";
    shirt.colour_code = "BLU";
    shirt.price = 25;
    shirt.rates = {13, 5, 0, 0};
    items["SHIRT"] = shirt;
    source.options.fashion = true;
    source.options.show_cost = false; // not consulted by the style print
    source.tax1_name = "HST";
    source.header.vendor = "V1"; // the style print always shows the store
    add_line("SHIRT", 3);
    auto form = MakeReceiptPrint(setup, source);
    ASSERT_EQ(form->Kind(), ReceiptPrintKind::Fashion);
    auto pages = form->Prepare();
    ASSERT_NE(pages, nullptr);
    EXPECT_EQ(pages->page.orientation, report::Orientation::Landscape);
    const std::string text = page_text(*pages, 0);
    for (const char* part :
         {"Style#", "Size", "Colour", "Unit Price", "Total Price", "Total Cost", "ST-1", "BLU",
          "M, Blue Shirt", "25.00", "75.00", "30.00", "HST", "From:", "3 - Northside"})
        EXPECT_TRUE(contains(text, part)) << part;
    EXPECT_FALSE(contains(text, "aa ") || contains(text, "bb "));
    EXPECT_EQ(form->LabelOf("SummaryBand", "Subtotal")->caption, "30.00");
    EXPECT_EQ(form->LabelOf("SummaryBand", "Tax")->caption, "3.90"); // only the first tax counts
    EXPECT_EQ(form->LabelOf("SummaryBand", "Total")->caption, "33.90");
}

TEST_F(ReceiptPrintTest, LongReceiptRunsOverPages) {
    for (int i = 0; i < 120; ++i)
        add_line("MILK", 1);
    TReceiptForm2 form(setup, source);
    auto pages = form.Prepare();
    ASSERT_NE(pages, nullptr);
    ASSERT_GT(pages->pages.size(), 2u);
    EXPECT_EQ(count_details(*pages), 120);
    int summaries = 0;
    for (std::size_t p = 0; p < pages->pages.size(); ++p) {
        const report::PageImage& page = pages->pages[p];
        EXPECT_EQ(count_bands(page, report::BandKind::Title), p == 0 ? 1 : 0) << p;
        EXPECT_EQ(count_bands(page, report::BandKind::PageHeader), p == 0 ? 0 : 1) << p;
        summaries += count_bands(page, report::BandKind::Summary);
        if (p > 0) {
            const std::string text = page_text(*pages, p);
            EXPECT_TRUE(contains(text, "Orvanta Foods")) << p;
            EXPECT_TRUE(contains(text, "000042")) << p;
            EXPECT_TRUE(contains(text, "Page No " + std::to_string(p + 1))) << p;
        }
    }
    EXPECT_EQ(summaries, 1);
    EXPECT_EQ(count_bands(pages->pages.back(), report::BandKind::Summary), 1);
    EXPECT_EQ(form.LabelOf("SummaryBand", "QtyTotal")->caption, "120");
}

TEST_F(ReceiptPrintTest, PdfHoldsTheTexts) {
    add_line("MILK", 2);
    TReceiptForm2 form(setup, source);
    const std::string pdf = dir.file("receipt.pdf");
    form.QuickRep1.export_pdf(pdf);
    const std::string txt = dir.file("receipt.txt");
    const std::string command = "pdftotext -layout '" + pdf + "' '" + txt + "' 2>/dev/null";
    if (std::system("command -v pdftotext >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "pdftotext is not installed";
    }
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::string text = testsupport::read_whole_file(txt);
    for (const char* part : {"STOCK RECEIPT", "000042", "1L, Milk", "22.60"})
        EXPECT_TRUE(contains(text, part)) << part;
}

// The preview the program registered, recording the pages it is given.
class RecordingPreview : public report::PreviewInterface {
public:
    platform::ui::Form* Show(std::shared_ptr<const report::PreparedReport> pages) override {
        shown.push_back(std::move(pages));
        return nullptr;
    }
    platform::ui::ModalResult ShowModal(std::shared_ptr<const report::PreparedReport> pages,
                                        platform::ui::UiService&) override {
        shown.push_back(std::move(pages));
        return platform::ui::ModalResult::OK;
    }
    std::vector<std::shared_ptr<const report::PreparedReport>> shown;
};

class ReceiveFormPrintTest : public bo_test::TablesTest {
protected:
    void SetUp() override {
        TablesTest::SetUp();
        setup.winprog = dir.path();
        recorder = std::make_shared<RecordingPreview>();
        report::register_preview_interface(recorder);
    }
    void TearDown() override {
        report::register_preview_interface(nullptr);
        TablesTest::TearDown();
    }
    std::unique_ptr<TForm1> make_form() {
        ReceiveDeskServices services{setup, ui, clock};
        services.current_directory = dir.path();
        return std::make_unique<TForm1>(std::move(services));
    }
    platform::ui::ScriptedUi ui;
    std::shared_ptr<RecordingPreview> recorder;
};

TEST_F(ReceiveFormPrintTest, PrintButtonPreviewsTheCurrentReceipt) {
    make_tables({"RECHEAD", "RECDET", "PLU", "STORES"});
    {
        auto t = open("RECHEAD.DBF", "IDNUM");
        t->Append();
        t->FieldByName("IDNUM").SetAsString("000007");
        t->FieldByName("TYPE").SetAsInteger(1);
        t->FieldByName("STATUS").SetAsInteger(0);
        t->FieldByName("FSTORE_").SetAsInteger(7);
        t->Post();
        t->Close();
        auto plu = open("PLU.DBF", "CODE");
        plu->Append();
        plu->FieldByName("CODE").SetAsString("A1");
        plu->FieldByName("DESC").SetAsString("Apples");
        plu->Post();
        plu->Close();
        auto lines = open("RECDET.DBF", "IDNUM");
        for (const char* code : {"A1", "ZZ"}) {
            lines->Append();
            lines->FieldByName("IDNUM").SetAsString("000007");
            lines->FieldByName("CODE").SetAsString(code);
            lines->FieldByName("UNP_RCPT").SetAsFloat(1.5);
            lines->FieldByName("UNIT_COST").SetAsFloat(4);
            lines->Post();
        }
        lines->Append();
        lines->FieldByName("IDNUM").SetAsString("000008");
        lines->FieldByName("CODE").SetAsString("A1");
        lines->Post();
        lines->Close();
    }
    auto form = make_form();
    ASSERT_TRUE(form->TableMaster && form->TableMaster->Active());
    form->ButtonPrint->click();
    ASSERT_EQ(recorder->shown.size(), 1u);
    const report::PreparedReport& pages = *recorder->shown[0];
    EXPECT_EQ(count_details(pages), 2);
    const std::string text = report::text_export(pages, {report::TextEncoding::Utf8, "\n"});
    for (const char* part : {"STOCK RECEIPT", "000007", "Store: 7", "Apples", "ZZ", "6.00", "3"})
        EXPECT_TRUE(contains(text, part)) << part;
}

} // namespace
} // namespace receivedesk
