// The receiving form's "Print Receipt" choosing its print by the options, "Close Receipt"
// marking a receipt received, and the label commands handing the label dialog its lines, its
// quantity field and its code filter; over real tables, with the preview and the label dialog
// caught on their way to the screen.
#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

#include "child_process.h"
#include "platform/data/data_source.h"
#include "platform/fs/files.h"
#include "platform/report/preview.h"
#include "platform/report/text_export.h"
#include "platform/text/strings.h"
#include "platform/ui/form_driver.h"
#include "platform/ui/scripted_ui.h"
#include "receivedesk/app/receipt_texts.h"
#include "receivedesk/app/receive_form.h"
#include "receivedesk/forms/receipt_label_dlg.h"
#include "shared/settings/setup_context.h"
#include "table_classes_fixture.h"

namespace receivedesk {
namespace {

namespace report = platform::report;
namespace pui = platform::ui;

// The preview the program registered, keeping the pages it is given.
class PagesPreview : public report::PreviewInterface {
public:
    // Returning no form tells the caller that no window was opened. The pages are kept through
    // their shared pointer, so a test can still read them after the print command has finished.
    pui::Form* Show(std::shared_ptr<const report::PreparedReport> pages) override {
        shown.push_back(std::move(pages));
        return nullptr;
    }
    // Answers OK at once, so a command that waits for the preview runs on to its end inside the
    // test's click or trigger.
    pui::ModalResult ShowModal(std::shared_ptr<const report::PreparedReport> pages,
                               pui::UiService&) override {
        shown.push_back(std::move(pages));
        return pui::ModalResult::OK;
    }
    // One entry for each preview asked for, in order, so the size also tells how many prints a
    // command made.
    std::vector<std::shared_ptr<const report::PreparedReport>> shown;
};

// What the label dialog was handed when it opened.
struct LabelHandOver {
    // Stays false when the dialog that came up was not the label dialog. Tests assert it before
    // the other fields, because empty strings there could mean either "nothing handed over" or
    // "never opened".
    bool opened = false;
    std::string quantity_field;
    std::string single_code;
    std::string quantity_box;
    bool lines_frozen = false;
};

class PrintCommandsTest : public bo_test::TablesTest {
protected:
    // The tables are made empty here; each test adds its own headers and then builds its form. The
    // preview is registered before any form exists, so no print can reach another one.
    void SetUp() override {
        TablesTest::SetUp();
        setup.winprog = dir.path();
        preview = std::make_shared<PagesPreview>();
        report::register_preview_interface(preview);
        make_tables({"RECHEAD", "RECDET", "PLU", "STORES"});
    }
    // The registration is made through a free function and not held by the fixture, so it has to
    // be taken back here or a later test in the same process would still find this preview.
    void TearDown() override {
        report::register_preview_interface(nullptr);
        TablesTest::TearDown();
    }
    // Writes one receipt header and its two lines. Records are appended, so the order of calls
    // decides the record numbers: the lock test needs its second header to be record 2.
    void header(const std::string& idnum, int type, int status, const std::string& desc = {}) {
        auto t = open("RECHEAD.DBF", "IDNUM");
        t->Append();
        t->FieldByName("IDNUM").SetAsString(idnum);
        t->FieldByName("TYPE").SetAsInteger(type);
        t->FieldByName("STATUS").SetAsInteger(status);
        // The posted flag follows from the status, so a header made with status 1 is consistent in
        // both fields; status 0 gives an unposted one.
        t->FieldByName("POSTED_").SetAsBoolean(status == 1);
        t->FieldByName("FSTORE_").SetAsInteger(7);
        if (!desc.empty()) t->FieldByName("DESC").SetAsString(desc);
        t->Post();
        t->Close();
        auto lines = open("RECDET.DBF", "IDNUM");
        // B2 is appended last on purpose: the grid's label test moves to the last line and expects
        // this code. Both lines get a quantity of 2 at a cost of 3.
        for (const char* code : {"A1", "B2"}) {
            lines->Append();
            lines->FieldByName("IDNUM").SetAsString(idnum);
            lines->FieldByName("CODE").SetAsString(code);
            lines->FieldByName("UNP_RCPT").SetAsFloat(2);
            lines->FieldByName("UNIT_COST").SetAsFloat(3);
            lines->Post();
        }
        lines->Close();
    }
    // Call it after the headers are written, as the form has its receipt table open as soon as it
    // is built. The check is an EXPECT because gtest's ASSERT macros cannot be used in a function
    // that returns a value.
    std::unique_ptr<TForm1> make_form() {
        ReceiveDeskServices services{setup, ui, clock};
        services.current_directory = dir.path();
        auto form = std::make_unique<TForm1>(std::move(services));
        EXPECT_TRUE(form->TableMaster && form->TableMaster->Active());
        return form;
    }
    // Reads the status through a table object of its own instead of the form's, so the answer is
    // what was stored and not what the form still holds in an edit.
    int stored_status(const std::string& idnum) {
        auto t = open("RECHEAD.DBF", "IDNUM");
        EXPECT_TRUE(t->Locate("IDNUM", {platform::data::FieldValue(idnum)}));
        const int status = static_cast<int>(t->FieldByName("STATUS").AsInteger());
        t->Close();
        return status;
    }
    // Catches the label dialog, notes what it was given and cancels it.
    LabelHandOver expect_labels(TForm1& form) {
        // The notes are shared between the fixture and the callback, because the callback runs
        // later, inside the command's trigger, when this function has long returned. The form is
        // captured by reference and has to outlive that moment.
        auto seen = std::make_shared<LabelHandOver>();
        ui.expect_dialog([seen, &form](QDialog& d) {
            auto* dialog = dynamic_cast<TOKLabelPrintingDlg*>(&d);
            // A dialog of another type is cancelled with opened still false, so the test's
            // assertion fails cleanly instead of reading members that are not there.
            if (!dialog) return pui::ModalResult::Cancel;
            seen->opened = true;
            // The dialog may have no quantity field; that is noted as an empty name instead of
            // following a null pointer.
            seen->quantity_field = dialog->LineQtyField ? dialog->LineQtyField->FieldName() : "";
            seen->single_code = dialog->SingleCode;
            seen->quantity_box = dialog->CheckBox1->text().toStdString();
            // True when three things hold together: the form has its stored lines, the dialog
            // works on that very table, and its controls are disabled. It has to be sampled here,
            // while the dialog is up, since the controls are enabled again once the command ends.
            seen->lines_frozen = form.TableDetail_org && dialog->LinesDataSet == form.TableDetail_org.get() &&
                                 form.TableDetail_org->ControlsDisabled();
            return pui::ModalResult::Cancel;
        });
        // Replaced on each call, so a test that opens the dialog several times reads the notes of
        // the latest opening.
        last_labels = seen;
        return {};
    }
    static std::string text_of(const report::PreparedReport& pages) {
        return report::text_export(pages, {report::TextEncoding::Utf8, "\n"});
    }

    pui::ScriptedUi ui;
    std::shared_ptr<PagesPreview> preview;
    std::shared_ptr<LabelHandOver> last_labels;
};

// The narrow option wins over the other two, the fashion style comes next, and the actual cost
// option decides between the two remaining prints. The first row proves the first step: narrow and
// fashion are both on, and the roll is printed.
TEST_F(PrintCommandsTest, PrintChoosesTheNarrowRollThenTheStyleThenTheStandardPrint) {
    header("000007", 1, 0, "Weekly fruit");
    auto form = make_form();
    // Each row names a text its print must have and one that belongs to another print. The paper
    // alone would not do, as the last three rows all expect Letter.
    const struct {
        bool narrow, fashion, actual;
        const char* shows;
        const char* lacks;
        report::PaperSize paper;
    } cases[] = {{true, true, false, "Receipt #:", "RECEIPT NUMBER", report::PaperSize::Custom},
                 {true, false, true, "Receipt #:", "STOCK RECEIPT", report::PaperSize::Custom},
                 {false, true, false, "RECEIPT NUMBER", "Receipt #:", report::PaperSize::Letter},
                 {false, false, true, "To:", "Receipt #:", report::PaperSize::Letter},
                 {false, false, false, "STOCK RECEIPT", "To:", report::PaperSize::Letter}};
    for (const auto& c : cases) {
        form->Options().narrow_receipt = c.narrow;
        form->Options().fashion = c.fashion;
        form->Options().use_actual_cost = c.actual;
        // Without this the pages of earlier rows would stay in the list: the second row would find
        // two entries, and index 0 would still be the first row's print.
        preview->shown.clear();
        form->ButtonPrint->click();
        ASSERT_EQ(preview->shown.size(), 1u) << c.shows << ui.transcript();
        const report::PreparedReport& pages = *preview->shown[0];
        EXPECT_EQ(pages.page.paper, c.paper) << c.shows;
        const std::string text = text_of(pages);
        EXPECT_TRUE(text.find(c.shows) != std::string::npos) << c.shows << "\n" << text;
        EXPECT_TRUE(text.find(c.lacks) == std::string::npos) << c.shows << "\n" << text;
        // Each print's comment: the description box's text.
        EXPECT_TRUE(text.find("Weekly fruit") != std::string::npos) << c.shows << "\n" << text;
        // The first row has fashion on as well but prints the roll, so the landscape check must
        // leave it out.
        if (c.fashion && !c.narrow) {
            EXPECT_EQ(pages.page.orientation, report::Orientation::Landscape);
        }
    }
    EXPECT_TRUE(ui.calls_of(pui::CallKind::Error).empty()) << ui.transcript();
}

// The menu's print takes the merged receipt menu off the bar while it runs and puts it back
// afterwards. The state in between can only be seen from inside the preview, which is why this
// test brings its own.
TEST_F(PrintCommandsTest, PrintReceiptFromTheMenuLeavesTheMenuOnTheBar) {
    header("000007", 1, 0);
    auto form = make_form();
    form->Options().narrow_receipt = true;
    form->MergeReceiptMenu();
    ASSERT_NE(form->PrintReceipt1, nullptr);
    EXPECT_EQ(form->PrintReceipt1->text().toStdString(), "Print Receipt");
    EXPECT_TRUE(form->MenuReceipt->actions().contains(form->PrintReceipt1));
    // Starts as true, the opposite of what is expected, so the test cannot pass unless the preview
    // really ran and wrote false.
    bool merged_while_printing = true;
    auto keep = preview;
    // Notes whether the menu is merged at the moment of the preview, then lets the base class keep
    // the pages as usual.
    struct Watch : PagesPreview {
        TForm1* form = nullptr;
        bool* merged = nullptr;
        pui::ModalResult ShowModal(std::shared_ptr<const report::PreparedReport> pages,
                                   pui::UiService& u) override {
            *merged = form->ReceiptMenuMerged();
            return PagesPreview::ShowModal(std::move(pages), u);
        }
    };
    auto watch = std::make_shared<Watch>();
    watch->form = form.get();
    watch->merged = &merged_while_printing;
    // Takes the place of the fixture's preview although the form is already built: the print finds
    // the preview when it runs, not when the form is made. TearDown clears this registration too.
    report::register_preview_interface(watch);
    form->PrintReceipt1->trigger();
    ASSERT_EQ(watch->shown.size(), 1u) << ui.transcript();
    EXPECT_FALSE(merged_while_printing) << "the receipt menu is taken out while the print runs";
    EXPECT_TRUE(form->ReceiptMenuMerged());
}

TEST_F(PrintCommandsTest, CloseReceiptShowsAllOrdersAndMarksThePostedReceiptReceived) {
    header("000005", 1, 0);
    header("000006", 1, 1);
    auto form = make_form();
    auto lines = open("RECDET.DBF", "IDNUM");
    // The form gets a bare pointer to a table the test owns. As lines is declared after form it is
    // destroyed first, so the pointer has to be taken back before the test ends.
    form->SetWorkingLines(lines.get());
    // With one open and one posted receipt, the Posted view leaves just 000006, which makes it the
    // current receipt for the command.
    pui::click(*form->RadioPosted);
    ASSERT_EQ(form->View(), ReceiptView::Posted);
    ASSERT_EQ(platform::trim(form->TableMaster->FieldByName("IDNUM").AsString()), "000006");
    // Asks the layout planner itself for the columns of a given status, so the test compares the
    // grid with the plan and needs no change when the plan's columns do.
    auto columns_for = [&](int status) {
        LayoutInputs inputs;
        inputs.status = status;
        inputs.options = &form->Options();
        inputs.has_field = [&](const std::string& name) { return lines->FindField(name) != nullptr; };
        std::vector<std::string> planned;
        for (const LayoutColumn& c : PlanDetailLayout(inputs).columns)
            planned.push_back(c.field);
        return planned;
    };
    auto shown = [&] {
        std::vector<std::string> names;
        for (const auto& c : form->DBGrid2->Columns())
            names.push_back(c.field_name);
        return names;
    };
    // Called once by the test, for status 1. The columns for status 2 further down must then come
    // from the close command itself.
    form->LayoutDetailGrid();
    EXPECT_EQ(shown(), columns_for(1));
    ASSERT_NE(form->CloseReceipt1, nullptr);
    EXPECT_EQ(form->CloseReceipt1->text().toStdString(), "Close Receipt");
    EXPECT_TRUE(form->CloseReceipt1->isVisible()) << "offered for a posted receipt";
    form->CloseReceipt1->trigger();
    // A receipt with status 2 no longer passes the Posted filter. Moving to All keeps it in the
    // list, so it can remain the current receipt, as checked below.
    EXPECT_EQ(form->View(), ReceiptView::All);
    EXPECT_TRUE(form->RadioAll->isChecked());
    EXPECT_EQ(stored_status("000006"), 2);
    // The other receipt keeps its status, which shows that the command changes the current header
    // and not the whole list.
    EXPECT_EQ(stored_status("000005"), 0);
    EXPECT_EQ(platform::trim(form->TableMaster->FieldByName("IDNUM").AsString()), "000006");
    // The page is laid out again for a received receipt.
    EXPECT_EQ(shown(), columns_for(2));
    form->SetWorkingLines(nullptr);
    EXPECT_TRUE(ui.calls_of(pui::CallKind::Error).empty()) << ui.transcript();
}

TEST_F(PrintCommandsTest, CloseReceiptOfAHeaderAnotherProgramHoldsChangesNothing) {
    header("000005", 1, 0);
    header("000006", 1, 1); // record 2
    auto form = make_form();
    pui::click(*form->RadioPosted);
    ASSERT_EQ(platform::trim(form->TableMaster->FieldByName("IDNUM").AsString()), "000006");
    testsupport::ChildProcess holder;
    // The lock is held by a separate process, as it would be by another program. The "2" is the
    // record number of 000006, which was the second header appended.
    holder.start(testsupport::helper_path("RECORDLOCKER"), {dir.file("RECHEAD.DBF"), "2"});
    // Waits until the helper reports its lock. Triggering the command earlier would be a race, and
    // the receipt might close before the record was held.
    ASSERT_EQ(holder.read_line(), std::optional<std::string>("locked"));
    form->CloseReceipt1->trigger();
    // Closing its input lets the helper end, and waiting for it makes sure the lock is gone before
    // the status is read and the command tried again.
    holder.close_stdin();
    EXPECT_EQ(holder.wait(), 0);
    EXPECT_EQ(stored_status("000006"), 1);
    // The refused change must not leave the table in an edit state, or the second attempt would
    // start from a half-open edit.
    EXPECT_EQ(form->TableMaster->State(), platform::data::DataSetState::Browse);
    // Errors and information messages are counted together: the user is told exactly once,
    // whichever of the two kinds is used.
    EXPECT_EQ(ui.calls_of(pui::CallKind::Error).size() + ui.calls_of(pui::CallKind::Information).size(), 1u)
        << ui.transcript();
    // Once the other program lets go, the receipt closes.
    form->CloseReceipt1->trigger();
    EXPECT_EQ(stored_status("000006"), 2);
}

TEST_F(PrintCommandsTest, APrintThatCannotReadItsLinesSaysWhyAndPutsTheMenuBack) {
    header("000007", 1, 0);
    auto form = make_form();
    form->Options().narrow_receipt = true;
    form->MergeReceiptMenu();
    // The form's own table is closed first and then the file removed, so the print has neither an
    // open table nor a file to open.
    form->TableDetail_org->Close();
    ASSERT_TRUE(platform::fs::remove_file(dir.file("RECDET.DBF")));
    form->PrintReceipt1->trigger();
    EXPECT_TRUE(preview->shown.empty());
    ASSERT_EQ(ui.calls_of(pui::CallKind::Error).size(), 1u) << ui.transcript();
    EXPECT_FALSE(ui.calls_of(pui::CallKind::Error)[0].text.empty());
    // The menu was taken out for the print, so the failing path has to put it back just as the
    // successful one does.
    EXPECT_TRUE(form->ReceiptMenuMerged());
}

TEST_F(PrintCommandsTest, LabelsCountTheQuantityOfTheReceiptsState) {
    header("000005", 1, 0);
    header("000006", 1, 1);
    header("000008", 2, 0); // a transfer header
    auto form = make_form();
    // The same value at both ends limits the stored lines to one receipt. The range is not moved
    // along with the rows below, which look at the names and settings handed over and not at the
    // lines.
    form->TableDetail_org->SetRange({platform::data::FieldValue{std::string("000005")}},
                                    {platform::data::FieldValue{std::string("000005")}});
    // Type 1 with status 0 counts the unposted quantity, type 1 with status 1 the received one,
    // and the type 2 header the transferred one, although its status is 0 as well.
    const struct {
        const char* idnum;
        const char* field;
    } cases[] = {{"000005", "UNP_RCPT"}, {"000006", "RECEIVED"}, {"000008", "XFER_QTY"}};
    form->TableMaster->SetFiltered(false); // the transfer is never listed
    for (const auto& c : cases) {
        ASSERT_TRUE(form->TableMaster->Locate("IDNUM", {platform::data::FieldValue(std::string(c.idnum))}));
        // Set up anew before every trigger, because the dialog opens and closes within that call.
        expect_labels(*form);
        form->Barcodes1->trigger();
        ASSERT_TRUE(last_labels->opened) << c.idnum << ui.transcript();
        EXPECT_EQ(last_labels->quantity_field, c.field) << c.idnum;
        EXPECT_EQ(last_labels->single_code, "") << "every line";
        EXPECT_EQ(last_labels->quantity_box, "Use Order Qty's");
        EXPECT_TRUE(last_labels->lines_frozen) << "the stored lines stay still while the dialog runs";
        // Enabled again even though the dialog was cancelled; otherwise the grid would stop
        // following the table.
        EXPECT_FALSE(form->TableDetail_org->ControlsDisabled());
    }
    EXPECT_EQ(form->Barcodes1->text().toStdString(), "Print Labels");
    EXPECT_TRUE(form->MenuReceipt->actions().contains(form->Barcodes1));
}

TEST_F(PrintCommandsTest, PrintLabelOfTheGridGivesTheSelectedLinesCode) {
    header("000005", 1, 0);
    auto form = make_form();
    auto lines = open("RECDET.DBF", "IDNUM");
    lines->SetRange({platform::data::FieldValue{std::string("000005")}},
                    {platform::data::FieldValue{std::string("000005")}});
    lines->Last(); // the line under the cursor: B2
    form->SetWorkingLines(lines.get());
    ASSERT_NE(form->DBGrid2PopupMenuPrintLabel, nullptr);
    EXPECT_EQ(form->DBGrid2PopupMenuPrintLabel->text().toStdString(), "Print Label");
    EXPECT_TRUE(form->DBGrid2->actions().contains(form->DBGrid2PopupMenuPrintLabel));
    expect_labels(*form);
    form->DBGrid2PopupMenuPrintLabel->trigger();
    ASSERT_TRUE(last_labels->opened) << ui.transcript();
    EXPECT_EQ(last_labels->single_code, "B2");
    EXPECT_EQ(last_labels->quantity_field, "UNP_RCPT");
    // The table goes out of scope before the form, so the form has to let go of it here.
    form->SetWorkingLines(nullptr);
}

// Runs the label command through to its output: settings file, label template, stored lines and
// item file on one side, the written text file on the other.
TEST_F(PrintCommandsTest, PrintLabelsPrintsTheLinesItemsOnTheChosenTextTarget) {
    header("000005", 1, 0);
    auto items = open("PLU.DBF", "");
    // Their bins, which only the item file holds.
    for (const auto& [code, bin] : {std::pair{"A1", "AISLE1"}, std::pair{"B2", "AISLE2"}}) {
        items->Append();
        items->FieldByName("CODE").SetAsString(code);
        items->FieldByName("BIN_").SetAsString(bin);
        items->Post();
    }
    items->Close();
    const std::string target = dir.file("tags.txt");
    // One label type, TAG, whose template is the TAG.PT1 written below. With text output on, the
    // printer entry is the path of the file that receives the labels.
    testsupport::write_text_file(dir.file("QPOSBAR.INI"), "[QPOSBAR]\r\nLabelTypeCount=1\r\nLabelType1=TAG,Tag\r\n"
                                                          "TEXTOUTPUT=1\r\nPRINTER=" +
                                                              target + "\r\n");
    // The doubled backslash puts a backslash and the letter n into the template as two characters;
    // the template itself holds no real line break.
    testsupport::write_text_file(dir.file("TAG.PT1"), "[PRODCODE] [LOCATION]\\n");
    auto form = make_form();
    form->TableDetail_org->SetRange({platform::data::FieldValue{std::string("000005")}},
                                    {platform::data::FieldValue{std::string("000005")}});
    ASSERT_TRUE(form->TableMaster->Locate("IDNUM", {platform::data::FieldValue(std::string("000005"))}));
    ui.expect_dialog([](QDialog& d) {
        // The cast is to a reference, so another dialog at this point throws std::bad_cast instead
        // of being answered by mistake.
        auto& dialog = dynamic_cast<TOKLabelPrintingDlg&>(d);
        pui::click(*dialog.OKBtn);
        // Hands back the result the OK click left in the dialog, so the command sees what a real
        // click gives.
        return dialog.GetModalResult();
    });
    // The item file is not open until something needs it: the labels open it.
    form->Barcodes1->trigger();
    EXPECT_TRUE(ui.calls_of(pui::CallKind::Error).empty()) << ui.transcript();
    // One label for each line, although their quantities are 2. The last row is the template with
    // both fields empty: the blank between them and the line end are all that is left.
    EXPECT_EQ(testsupport::read_whole_file(target), "A1 AISLE1\r\nB2 AISLE2\r\n \r\n");
}

} // namespace
} // namespace receivedesk
