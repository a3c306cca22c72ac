// Printing the order from the order screen over a demo store, offscreen: the first printing of
// an open order (its lines to the order file, then the printed status, and a PDF copy), the
// outstanding print and the staff copy that change nothing, an unknown layout refused, a print
// that fails ending the command, the labels of the selected rows, the printer choice, the
// line sort and its clearing.
#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "../support/demo_store_fixture.h"
#include "backoffice/reporting/report_preview.h"
#include "backoffice/reporting/reporting_context.h"
#include "orderdesk/helpers/forms/label_printing_dlg.h"
#include "orderdesk/workbench/order_file.h"
#include "orderdesk/workbench/order_printing.h"
#include "orderdesk/workbench/order_window.h"
#include "orderdesk/workbench/order_workbench.h"
#include "platform/data/field.h"
#include "platform/data/table.h"
#include "platform/fs/files.h"
#include "platform/fs/paths.h"
#include "platform/report/page_image.h"
#include "platform/report/preview.h"
#include "platform/report/printer.h"
#include "platform/report/printer_setup_dialog.h"
#include "platform/text/strings.h"
#include "platform/time/datetime.h"
#include "platform/ui/controls.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/scripted_ui.h"
#include "temp_dir.h"

#include <QListWidget>

namespace orderdesk {
namespace {

namespace pd = platform::data;
namespace pr = platform::report;
namespace pui = platform::ui;

// The kinds (third field) of the order file's records from record `from` on.
std::vector<std::string> OprKinds(const std::string& content, std::size_t from = 0) {
    std::vector<std::string> kinds;
    std::size_t start = 0;
    while (start < content.size()) {
        const std::size_t end = content.find("\r\n", start);
        // Text after the last CRLF is left out, so a record without its line end does not count.
        if (end == std::string::npos) break;
        const std::string record = content.substr(start, end - start);
        std::vector<std::string> fields;
        std::size_t field_start = 0;
        // The loop runs one step past the last character so that the final field, which has no
        // separator after it, is pushed too. A record "a", "b", "c" gives three fields, and an
        // empty field between two separators is kept as an empty string, which keeps the later
        // fields in their places.
        for (std::size_t at = 0; at <= record.size(); ++at)
            if (at == record.size() || record[at] == kFieldSeparator) {
                fields.push_back(record.substr(field_start, at - field_start));
                field_start = at + 1;
            }
        // A kind 4 record also carries its status, the fifth field, so a totals record with status
        // 1 reads "4/1". A record with fewer than three fields becomes "?" instead of being
        // dropped, so the counts stay true and a malformed record shows up in a comparison.
        kinds.push_back(fields.size() > 2 ? fields[2] + (fields[2] == "4" && fields.size() > 4 ? "/" + fields[4] : "")
                                          : "?");
        start = end + 2;
    }
    // The clamp to the size keeps the erase inside the vector. With three records, a `from` of 2
    // leaves the third, and a `from` of 3 or more leaves none.
    kinds.erase(kinds.begin(), kinds.begin() + static_cast<std::ptrdiff_t>(std::min(from, kinds.size())));
    return kinds;
}

// Runs the pdfinfo command through the shell and returns what it prints. The error stream is
// merged in, so a damaged PDF or an absent tool shows in the returned text, which the tests print
// when an expectation fails.
std::string OprPdfInfo(const std::string& suite_path) {
    const std::string path = platform::fs::resolve(suite_path);
    std::string out;
    const std::string command = "pdfinfo '" + path + "' 2>&1";
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, pipe))
            out += buffer;
        ::pclose(pipe);
    }
    return out;
}

// Fixture that owns everything the order window borrows: the scripted dialogs, the reporting
// context and the printer. Tests open the window with OpenOrder, queue an answer for each dialog
// they expect, click, and then compare the order file, the order's status and the PDF folder with
// their state before.
class OrderPrintingWindowTest : public orderdesk_test::DemoStoreTest {
protected:
    pui::ScriptedUi scripted;
    // Declared after `scripted`, since it takes a reference to it: members are built in this order
    // and destroyed in reverse, so the scope ends while the scripted object still exists.
    pui::ScopedUi scoped{scripted};
    std::unique_ptr<bo::ReportingContext> reporting;
    std::shared_ptr<pr::FakeInstalledPrinters> installed;
    std::unique_ptr<pr::TPrinter> printer;

    void SetUp() override {
        BuildDemoStore("[PORDERS]\r\n");
        // The program directory inside the test's folder: the PDF folder goes beside it.
        setup.winprog = dir.file("prog");
        platform::fs::make_directory(setup.winprog);
        // The label kinds of the label dialog (its language file, in place of the demo's types).
        testsupport::write_text_file(data + "/QPOSBAR.ENG",
                                     "[QPOSBAR]\r\nLabelTypeCount=4\r\nLabelType1=P,Product\r\n"
                                     "LabelType2=DP,Dept/Product\r\nLabelType3=CP,Category/Product\r\n"
                                     "LabelType4=DCP,Dept/Category/Product\r\n");
    }
    // The registration is global, while the reporting context it was made with dies with the
    // fixture. TearDown runs before the members are destroyed, so the next test does not start
    // with a preview tied to a dead context.
    void TearDown() override { pr::register_preview_interface(nullptr); }

    // Builds a fresh printer, reporting context and window, then walks to the order's edit page as
    // a user would. Every call replaces the printer and context held by the fixture, and windows
    // get them as raw pointers, so a window from an earlier call must not be used for printing
    // after a new call.
    std::unique_ptr<TForm1> OpenOrder(const std::string& ponum, int poformat = 0) {
        // Written before the window is made, so that the window starts with the print format the
        // test asks for.
        testsupport::write_text_file(data + "/Rarevova.ini",
                                     "[PORDERS]\r\nPOFORMAT=" + std::to_string(poformat) + "\r\n");
        installed = std::make_shared<pr::FakeInstalledPrinters>(
            std::vector<std::string>{"Office Laser", "Label Writer"}, "Office Laser", dir.file("printed"));
        platform::fs::make_directory(dir.file("printed"));
        printer = std::make_unique<pr::TPrinter>(installed);
        reporting = std::make_unique<bo::ReportingContext>(setup);
        reporting->printer = printer.get();
        bo::register_report_preview(*reporting);
        OrderDeskServices services{setup, scripted, clock};
        services.current_directory = dir.path();
        services.reporting = reporting.get();
        services.printer = printer.get();
        auto form = std::make_unique<TForm1>(std::move(services));
        form->Show();
        // Tests open PO-00001, which has status 0, as well as PO-00002, which has status 1. The
        // view of all orders is set before the search so that the status does not decide whether
        // the key is found.
        form->ApplyView(OrderView::All);
        // EXPECT is used here because the ASSERT macros return without a value and so cannot stand
        // in a function that returns the window.
        EXPECT_TRUE(form->TablePORDERS->FindKey({pd::FieldValue{ponum}}));
        form->ButtonP8B8->click(); // "Edit"
        EXPECT_EQ(form->PageControl3->currentWidget(), form->Viewing);
        return form;
    }
    std::string Orders() {
        const std::string path = data + "/ORDERS.DAT";
        // An order file that does not exist yet reads as empty, so a test can take its "before"
        // state without caring whether anything has been sent. Zero records is then a valid
        // starting count.
        return platform::fs::file_exists(path) ? testsupport::read_whole_file(path) : std::string();
    }
    QPushButton* Button(TForm1& form, OrderControl control) {
        // The button is looked up by its object name, so the name in ControlInfo has to match the
        // one set on the panel. findChild gives null when nothing matches, and callers use the
        // result at once.
        return form.Panel23b->findChild<QPushButton*>(ControlInfo(control).name);
    }
    // Answers the next preview with Cancel; the pages it showed.
    std::shared_ptr<const pr::PreparedReport>* ExpectPreview() {
        // The slot is empty now and is filled when the preview opens, so a null `*pages` after the
        // click means that no preview was shown. The cast to a reference throws if some other
        // dialog takes this answer.
        auto pages = std::make_shared<std::shared_ptr<const pr::PreparedReport>>();
        // The caller gets a raw pointer to the slot. Keeping the shared pointer here makes that
        // pointer valid until the fixture is destroyed, even after the scripted answer has been
        // used up and dropped.
        held_.push_back(pages);
        scripted.expect_dialog([pages](QDialog& dialog) {
            *pages = dynamic_cast<bo::TReportPreviewForm&>(dialog).fQRPrinter();
            return pui::ModalResult::Cancel;
        });
        return pages.get();
    }
    // Looks for a text drawn as one whole piece: the match is exact, so a longer text that merely
    // contains the wanted one does not count.
    static bool OprHasText(const pr::PreparedReport& pages, const std::string& text) {
        for (const pr::PageImage& page : pages.pages)
            for (const pr::DrawOp& op : page.ops)
                if (const auto* t = std::get_if<pr::TextOp>(&op); t && t->text == text) return true;
        return false;
    }
    int Status(TForm1& form) {
        // The window's printing may have changed the record since this table last read it, so it
        // is read again first. The cursor must still be on the order that OpenOrder found.
        form.TablePORDERS->Refresh();
        return form.TablePORDERS->FieldByName("STATUS").AsInteger();
    }
    std::vector<std::string> PdfCopies(TForm1& form) {
        std::vector<std::string> names;
        for (const std::string& name : platform::fs::list_directory(form.Workbench()->PdfDir()))
            if (name.rfind("PO_", 0) == 0) names.push_back(name);
        // Sorted because the order of a directory listing is not something to rely on, and tests
        // compare the result with a fixed list.
        std::sort(names.begin(), names.end());
        return names;
    }
    // Uses the same clock that is handed to the window, so the date expected in a file name agrees
    // with the one the window uses.
    std::string Today() { return platform::format_date_time("yyyymmdd", clock.now()); }

private:
    std::vector<std::shared_ptr<std::shared_ptr<const pr::PreparedReport>>> held_;
};

TEST_F(OrderPrintingWindowTest, PrintingAnOpenOrderSendsItsLinesThenMarksItPrintedWithAPdfCopy) {
    auto form = OpenOrder("PO-00001");
    // Remembers how many records exist already, so that the later comparison sees just those this
    // print adds.
    const std::size_t before = OprKinds(Orders()).size();
    // The answer has to be queued before the click, because the dialog runs inside the click and
    // is answered there.
    auto* pages = ExpectPreview();
    Button(*form, OrderControl::PrintPurchaseOrder)->click();
    ASSERT_TRUE(*pages) << scripted.transcript();
    EXPECT_TRUE(scripted.calls_of(pui::CallKind::Error).empty()) << scripted.transcript();
    // Kind 2 for each of the two lines, then the totals with status 1.
    EXPECT_EQ(OprKinds(Orders(), before), (std::vector<std::string>{"2", "2", "4/1"})) << Orders();
    // The preview was closed with Cancel and the order is still marked as printed: closing the
    // preview is a normal end of the print, not a refusal of it.
    EXPECT_EQ(Status(*form), 1);
    // The buttons and the order menus are back.
    EXPECT_TRUE(Button(*form, OrderControl::PrintOutstanding)->isEnabled());
    EXPECT_TRUE(form->MainMenu3Merged());
    // The PDF copy of the standard layout, a real PDF with the order's pages.
    const std::vector<std::string> copies = PdfCopies(*form);
    ASSERT_EQ(copies, (std::vector<std::string>{"PO_PO-00001_V100_" + Today() + "_1.PDF"}));
    const std::string info = OprPdfInfo(platform::fs::join(form->Workbench()->PdfDir(), copies[0]));
    EXPECT_NE(info.find("Pages:"), std::string::npos) << info;
    EXPECT_EQ(info.find("Error"), std::string::npos) << info;
    // Copy 1 is now on disk, so the next name offered ends in _2. Asking for the name does not
    // take it.
    EXPECT_EQ(form->POExportFileName(),
              platform::fs::join(form->Workbench()->PdfDir(), "PO_PO-00001_V100_" + Today() + "_2.PDF"));

    // Printed again: the same print, no status change and no order-file record; a second copy.
    const std::size_t printed = OprKinds(Orders()).size();
    ExpectPreview();
    Button(*form, OrderControl::PrintPurchaseOrder)->click();
    EXPECT_EQ(OprKinds(Orders()).size(), printed) << Orders();
    EXPECT_EQ(PdfCopies(*form).size(), 2u);
}

TEST_F(OrderPrintingWindowTest, OutstandingOfAPrintedOrderAndTheStaffCopyChangeNothing) {
    auto form = OpenOrder("PO-00002");
    // The demo order must already be printed, or an unchanged status below would prove nothing.
    ASSERT_EQ(Status(*form), 1);
    // The whole text is kept rather than a record count, so that a rewritten record would be
    // noticed as well as an added one.
    const std::string orders = Orders();
    auto* outstanding = ExpectPreview();
    Button(*form, OrderControl::PrintOutstanding)->click();
    ASSERT_TRUE(*outstanding) << scripted.transcript();
    EXPECT_EQ(Status(*form), 1);
    EXPECT_EQ(Orders(), orders);

    auto open = OpenOrder("PO-00001");
    const std::string before = Orders();
    const std::size_t copies = PdfCopies(*open).size();
    auto* staff = ExpectPreview();
    open->PrintStaffCopy1->trigger();
    ASSERT_TRUE(*staff) << scripted.transcript();
    // The first star reaches the slot, the second the report that the preview stored in it.
    EXPECT_TRUE(OprHasText(**staff, "[ STAFF COPY ]"));
    EXPECT_EQ(Status(*open), 0);
    EXPECT_EQ(Orders(), before);
    EXPECT_EQ(PdfCopies(*open).size(), copies);
    EXPECT_TRUE(open->MainMenu3Merged());
}

TEST_F(OrderPrintingWindowTest, AnUnknownLayoutIsRefusedAndAFailingPrintEndsTheCommand) {
    {
        // The inner block destroys this window before the second OpenOrder replaces the printer
        // and context it points to.
        auto form = OpenOrder("PO-00001", 7);
        const std::string before = Orders();
        // No preview answer is queued here: the refusal has to come before any dialog is opened.
        Button(*form, OrderControl::PrintPurchaseOrder)->click();
        const auto errors = scripted.calls_of(pui::CallKind::Error);
        ASSERT_EQ(errors.size(), 1u) << scripted.transcript();
        EXPECT_EQ(errors[0].text, "POFORMAT 7 is not a print format: nothing was printed");
        EXPECT_EQ(Status(*form), 0);
        EXPECT_EQ(Orders(), before);
        EXPECT_TRUE(Button(*form, OrderControl::PrintPurchaseOrder)->isEnabled());
        EXPECT_TRUE(form->MainMenu3Merged());
    }
    // The standard print cannot open its matrix table: its error ends the command before the
    // order becomes printed.
    auto form = OpenOrder("PO-00001", 0);
    const std::string before = Orders();
    // Removed after the order is open, so that the failure falls in the print and not in opening
    // the window.
    ASSERT_TRUE(platform::fs::remove_file(data + "/MATRIX.DBF"));
    Button(*form, OrderControl::PrintPurchaseOrder)->click();
    // The scripted calls add up over the whole test: one error is left from the unknown layout
    // above, so at least two means that this print reported at least one of its own.
    EXPECT_GE(scripted.calls_of(pui::CallKind::Error).size(), 2u) << scripted.transcript();
    EXPECT_EQ(Status(*form), 0);
    EXPECT_EQ(Orders(), before);
    // Neither the refused layout nor the failed print may leave a numbered copy behind.
    EXPECT_TRUE(PdfCopies(*form).empty());
    EXPECT_TRUE(Button(*form, OrderControl::PrintPurchaseOrder)->isEnabled());
}

TEST_F(OrderPrintingWindowTest, LabelsTakeTheSelectedRowsAndTheKindOfTheFirst) {
    auto form = OpenOrder("PO-00001");
    OrderWorkbench& bench = *form->Workbench();
    pd::Table& lines = *bench.Table(WorkbenchTable::SavedLines);
    for (const char* code : {"1003", "1004"}) {
        lines.Append();
        lines.FieldByName("PONUM").SetAsString("PO-00001");
        lines.FieldByName("CODE").SetAsString(code);
        lines.FieldByName("ORDERED").SetAsFloat(2);
        lines.Post();
    }
    // The lines were added straight to the saved table. The rebuild brings them into the working
    // table, where the lambdas below look them up.
    bench.RebuildLinesAndTotals();
    pd::Table& working = *bench.Table(WorkbenchTable::Working);
    // Selects the rows in the order of the given codes and leaves the cursor on the last one. A
    // failed ASSERT inside a lambda leaves just the lambda, and the test goes on.
    const auto select = [&](const std::vector<std::string>& codes) {
        form->DBGrid2->ClearSelectedRows();
        for (const std::string& code : codes) {
            ASSERT_TRUE(working.Locate("CODE", {pd::FieldValue{code}}));
            form->DBGrid2->SelectCurrentRow(true);
        }
    };
    // This moves the cursor too, so it is called before a test places the cursor where it needs
    // it.
    const auto label_type = [&](const std::string& code, double type) {
        ASSERT_TRUE(working.Locate("CODE", {pd::FieldValue{code}}));
        working.Edit();
        working.FieldByName("LABELTYPE").SetAsFloat(type);
        working.Post();
    };
    struct Seen {
        std::vector<std::string> codes;
        int kind = -1;
        std::string kind_text;
    };
    // Opens the label dialog, notes what it was given and cancels it. The answer refers to the
    // local `seen`, which is valid because the dialog runs within the click. If no dialog appears,
    // the codes stay empty, and the expectations on them fail.
    const auto run = [&] {
        Seen seen;
        scripted.expect_dialog([&](QDialog& dialog) {
            auto& labels = dynamic_cast<TOKLabelPrintingDlg&>(dialog);
            seen.codes = labels.SelectedCodes;
            seen.kind = labels.ComboBox1->ItemIndex();
            seen.kind_text = labels.ComboBox1->currentText().toStdString();
            return pui::ModalResult::Cancel;
        });
        Button(*form, OrderControl::PrintLabels)->click();
        return seen;
    };
    // The dialog's own choice, with no label type on the line.
    select({"1003"});
    label_type("1003", 0);
    const Seen own = run();
    ASSERT_EQ(own.codes, (std::vector<std::string>{"1003"})) << scripted.transcript();

    // Three rows selected, the cursor on a fourth line: those three, in selection order.
    label_type("1002", 2);
    // 1002 comes first and 1001 last, so the result can be told apart from one sorted by code or
    // taken in table order.
    select({"1002", "1004", "1001"});
    ASSERT_TRUE(working.Locate("CODE", {pd::FieldValue{std::string("1003")}}));
    const Seen three = run();
    EXPECT_EQ(three.codes, (std::vector<std::string>{"1002", "1004", "1001"}));
    // The first selected row has label type 2, which picks the second entry of the language file,
    // "DP,Dept/Product"; the dialog shows the part after the comma.
    EXPECT_EQ(three.kind_text, "Dept/Product");
    EXPECT_EQ(platform::trim(working.FieldByName("CODE").AsString()), "1003"); // the line kept

    // Beyond the list leaves the dialog's choice.
    label_type("1002", 9);
    select({"1002"});
    EXPECT_EQ(run().kind, own.kind);
    EXPECT_TRUE(Button(*form, OrderControl::PrintLabels)->isEnabled());
}

TEST_F(OrderPrintingWindowTest, SortingByDescriptionNumbersTheLinesWhateverTheCaseAndSortClearsThem) {
    auto form = OpenOrder("PO-00001");
    OrderWorkbench& bench = *form->Workbench();
    pd::Table& lines = *bench.Table(WorkbenchTable::SavedLines);
    lines.Append();
    lines.FieldByName("PONUM").SetAsString("PO-00001");
    lines.FieldByName("CODE").SetAsString("1003");
    // Lower case on purpose: compared byte by byte, "a" comes after "R" and "W", and this line
    // would be last instead of first.
    lines.FieldByName("DESC").SetAsString("apple pie");
    lines.FieldByName("ORDERED").SetAsFloat(1);
    lines.Post();
    bench.RebuildLinesAndTotals();
    pd::Table& working = *bench.Table(WorkbenchTable::Working);
    // The column is found by its field name, so the test does not depend on the grid's layout. It
    // stays -1 if no column shows the field, and the ASSERT after the loop stops the test there.
    int desc_column = -1;
    for (int c = 0; c < static_cast<int>(form->DBGrid2->Columns().size()); ++c)
        if (pd::Field* f = form->DBGrid2->ColumnField(c); f && platform::upper_cp1252(f->FieldName()) == "DESC")
            desc_column = c;
    ASSERT_GE(desc_column, 0);
    // Row -1 with a column asks for the sort; a row of 0 or more, as in the product detail test
    // below, means a line.
    form->DBGrid2DblClick(-1, desc_column);
    // "apple pie" < "RICE 2KG" < "WHITE BREAD" without regard to case.
    const std::pair<const char*, double> expected[] = {{"1003", 0}, {"1002", 2}, {"1001", 4}};
    // The numbers go up in twos: the first line gets 0, the second 2, the third 4. Both the
    // working lines and the saved lines must carry them.
    for (const auto& [code, number] : expected) {
        ASSERT_TRUE(working.Locate("CODE", {pd::FieldValue{std::string(code)}}));
        EXPECT_EQ(working.FieldByName("NEXT_REC_").AsFloat(), number) << code;
        ASSERT_TRUE(lines.Locate("PONUM;CODE", {pd::FieldValue{std::string("PO-00001")},
                                                pd::FieldValue{std::string(code)}}));
        EXPECT_EQ(lines.FieldByName("NEXT_REC_").AsFloat(), number) << code;
    }
    // Other columns do not sort.
    EXPECT_FALSE(SortableLineColumn("UNIT_COST"));

    // The cursor is put on a known line first, to show that clearing the numbers brings it back
    // there.
    ASSERT_TRUE(working.Locate("CODE", {pd::FieldValue{std::string("1002")}}));
    form->SpeedButton3->click();
    EXPECT_EQ(platform::trim(working.FieldByName("CODE").AsString()), "1002"); // back on its line
    // Cleared means null, not zero, because 0 is the number of the first sorted line. This loop
    // moves the cursor, so the check of the current line has to come before it.
    for (working.First(); !working.Eof(); working.Next())
        EXPECT_TRUE(working.FieldByName("NEXT_REC_").IsNull()) << working.FieldByName("CODE").AsString();
}

TEST_F(OrderPrintingWindowTest, PrinterSetupChoosesTheProgramsPrinterAndCancelKeepsIt) {
    auto form = OpenOrder("PO-00001");
    ASSERT_NE(form->DMPrintSetup1, nullptr);
    EXPECT_TRUE(form->MainMenu3File->actions().contains(form->DMPrintSetup1));
    scripted.expect_dialog([](QDialog& dialog) {
        auto& setup_dialog = static_cast<pr::TPrinterSetupDialog&>(dialog);
        // Row 1 is "Label Writer", the second printer given in OpenOrder. The choice is made and
        // then cancelled, so it must not reach the printer.
        setup_dialog.PrinterList->setCurrentRow(1);
        return pui::ModalResult::Cancel;
    });
    form->DMPrintSetup1->trigger();
    EXPECT_EQ(printer->PrinterName(), "Office Laser");
    scripted.expect_dialog([](QDialog& dialog) {
        auto& setup_dialog = static_cast<pr::TPrinterSetupDialog&>(dialog);
        setup_dialog.PrinterList->setCurrentRow(1);
        return pui::ModalResult::OK;
    });
    // The second menu entry is used this time, so both entries are shown to open the same setup
    // dialog.
    form->DMPrintSetup2->trigger();
    EXPECT_EQ(printer->PrinterName(), "Label Writer") << scripted.transcript();
    // The desktop's default is only read.
    EXPECT_EQ(installed->default_name(), "Office Laser");
}

// Through the program's wiring: "Edit" on the demo's open order, "Print Purchase Order" printed
// from the preview on the program's printer (a recording printer), the order printed with a
// kind 2 record for each of its two lines; a double-click on a line's first column opens
// "Product Detail".
TEST_F(OrderPrintingWindowTest, TheDemoOrderPrintsOnTheProgramsPrinterAndALineOpensProductDetail) {
    auto form = OpenOrder("PO-00001");
    const std::size_t before = OprKinds(Orders()).size();
    scripted.expect_dialog([](QDialog& dialog) {
        // This call opens the print dialog while the preview is still being answered, so the
        // answer queued next is used up inside this one. The two must be queued in this order.
        dynamic_cast<bo::TReportPreviewForm&>(dialog).printButtonClick();
        return pui::ModalResult::Cancel;
    });
    scripted.expect_dialog([](QDialog&) { return pui::ModalResult::OK; }); // the print dialog
    Button(*form, OrderControl::PrintPurchaseOrder)->click();
    // Nothing chose a printer in this test, so the output is expected under the default, "Office
    // Laser".
    const std::string recorded = installed->pdf_file("Office Laser");
    ASSERT_TRUE(platform::fs::file_exists(recorded)) << scripted.transcript();
    EXPECT_NE(OprPdfInfo(recorded).find("Pages:"), std::string::npos);
    EXPECT_EQ(OprKinds(Orders(), before), (std::vector<std::string>{"2", "2", "4/1"})) << Orders();
    EXPECT_EQ(Status(*form), 1);

    // Stays empty if the double-click opens no dialog, and the comparison below then fails.
    std::string caption;
    scripted.expect_dialog([&](QDialog& dialog) {
        caption = dialog.windowTitle().toStdString();
        return pui::ModalResult::Cancel;
    });
    form->DBGrid2DblClick(0, 0);
    EXPECT_EQ(caption, "Product Detail") << scripted.transcript();
}

// ---- the services without a window ----

TEST(OrderPrintingServices, PdfCopiesOfOneDayTakeTheNextNumberAndABlankVendorNoPart) {
    testsupport::TempDir dir;
    const std::string folder = dir.file("Purchase Orders");
    const platform::TDateTime day = platform::encode_date(2026, 3, 9);
    EXPECT_EQ(POExportFileName(folder, "1001", "ACME", day), platform::fs::join(folder, "PO_1001_ACME_20260309_1.PDF"));
    // Reserving takes the number that was just offered, which is why the next offer is _2. Asking
    // for a name twice without reserving would give the same name.
    EXPECT_EQ(ReservePOExportFile(folder, "1001", "ACME", day), platform::fs::join(folder, "PO_1001_ACME_20260309_1.PDF"));
    EXPECT_EQ(POExportFileName(folder, "1001", "ACME", day), platform::fs::join(folder, "PO_1001_ACME_20260309_2.PDF"));
    EXPECT_EQ(ReservePOExportFile(folder, "1001", "ACME", day), platform::fs::join(folder, "PO_1001_ACME_20260309_2.PDF"));
    // A vendor of spaces loses its underscore as well. The name then differs from the ACME ones,
    // so its numbering starts at 1 although two copies exist for that day.
    EXPECT_EQ(POExportFileName(folder, "1001", "    ", day), platform::fs::join(folder, "PO_1001_20260309_1.PDF"));
    // A slash cannot stand in a file name and becomes an underscore. Adding 1 to the date moves it
    // one day on, where the numbering starts again.
    EXPECT_EQ(POExportFileName(folder, "1001", "A/B", day + 1), platform::fs::join(folder, "PO_1001_A_B_20260310_1.PDF"));
}

TEST(OrderPrintingServices, TwoProgramsReservingAtOnceGetDifferentCopies) {
    testsupport::TempDir dir;
    const std::string folder = dir.file("Purchase Orders");
    platform::fs::make_directory(folder);
    const platform::TDateTime day = platform::encode_date(2026, 3, 9);
    int pipe_fds[2];
    ASSERT_EQ(::pipe(pipe_fds), 0);
    // The two processes share the folder but no memory, so the numbers can be kept apart only
    // through the file system; a lock or counter inside one process would not pass.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(pipe_fds[0]);
        // The child sends its names in one go and leaves through _exit, which runs no destructors:
        // the temporary folder stays for the parent, and the child does not go on into the other
        // tests.
        std::string name;
        for (int i = 0; i < 20; ++i)
            name += ReservePOExportFile(folder, "1001", "ACME", day) + "\n";
        (void)!::write(pipe_fds[1], name.data(), name.size());
        ::_exit(0);
    }
    ::close(pipe_fds[1]);
    std::vector<std::string> names;
    for (int i = 0; i < 20; ++i)
        names.push_back(ReservePOExportFile(folder, "1001", "ACME", day));
    // Reading ends when every write end of the pipe is closed. That is why the parent closed its
    // own copy before this; otherwise the loop would wait for ever after the child has gone.
    std::string theirs;
    char buffer[4096];
    for (ssize_t n; (n = ::read(pipe_fds[0], buffer, sizeof buffer)) > 0;)
        theirs.append(buffer, static_cast<std::size_t>(n));
    ::close(pipe_fds[0]);
    ASSERT_GT(child, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    for (std::size_t at = 0, end; (end = theirs.find('\n', at)) != std::string::npos; at = end + 1)
        names.push_back(theirs.substr(at, end - at));
    // Twenty names from each process. A child that failed early shows up here as a smaller number.
    ASSERT_EQ(names.size(), 40u);
    std::sort(names.begin(), names.end());
    // adjacent_find compares neighbours, so it finds a repeated name only because the list was
    // sorted first.
    EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end()) << "a copy was taken twice";
    EXPECT_EQ(platform::fs::list_directory(folder).size(), 40u);
}

TEST(OrderPrintingServices, TheReportPrinterIsTheFirstWhoseNameBeginsTheChosenOne) {
    const std::vector<std::string> printers{"Office", "Office Laser", "Label"};
    const struct {
        const char* chosen;
        int index;
    } cases[] = {{"Office Laser on cups", 0}, {"Label Writer", 2}, {"Offic", -1}, {"Plotter", -1}, {"", -1}};
    // The printer's name must begin the chosen name, not the other way round. "Office Laser on
    // cups" gives 0, because "Office" already matches and comes before the longer "Office Laser";
    // "Offic" is shorter than any listed name it resembles and gives -1, as does an empty choice.
    for (const auto& c : cases)
        EXPECT_EQ(MatchReportPrinter(printers, c.chosen), c.index) << c.chosen;
    EXPECT_EQ(UnknownPrintFormatText(-1), "POFORMAT -1 is not a print format: nothing was printed");
}

} // namespace
} // namespace orderdesk
