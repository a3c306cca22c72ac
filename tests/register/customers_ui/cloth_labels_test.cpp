// Tests of the cloth and sticky labels of a sale line: the event hook, which lines qualify,
// the printer-name checks, the text dialog (the customer data form in label-text mode on a
// touch register), the cloth sheet's golden bytes on a file slot whose control code n is the
// text "<n>", and the sticky labels' copies, preview, multiplier, column edges and font
// through a recording page printer.
#include "register/customers/cloth_labels.h"

#include <QDialog>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "customer_form_fixture.h"
#include "platform/binary/record_image.h"
#include "platform/fs/files.h"
#include "platform/ui/scripted_ui.h"
#include "register/core/printer_slots.h"
#include "register/core/touch_ini.h"
#include "register/core/touch_layout.h"
#include "register/print/page_printing.h"
#include "temp_dir.h"

namespace custform {
namespace {

namespace report = platform::report;
using platform::ui::ModalResult;

// What the sticky labels asked of the page printer.
class labels_PagePrinter : public reg::PageReportPrinter {
public:
    // A snapshot by value, so that a test can look at the job after the report and its prepared
    // pages are gone.
    struct Job {
        std::string printer;
        int copies = 0;
        bool preview = false;
        double width = 0;
        std::vector<report::TextOp> texts; // non-empty texts of the one page
    };
    // Both names hold a space and neither holds a period, so they pass the period check. A slot
    // naming just "Zebra" matches no entry, which the not-installed test relies on.
    std::vector<std::string> installed{"Office Laser", "Zebra ZM400"};
    // Starts on a printer that no slot names, so a test can tell a selection that was put back
    // from one left on the label printer.
    std::string selected = "Office Laser";
    std::vector<Job> jobs;

    std::vector<std::string> InstalledPrinters() override { return installed; }
    void SelectPrinter(std::string_view name) override { selected = std::string(name); }
    std::string SelectedPrinter() const override { return selected; }
    void Print(report::Report& r) override { record(r, false); }
    void Preview(report::Report& r, platform::ui::UiService&) override { record(r, true); }
    void SelectDefaultPrinter() override { selected.clear(); }

private:
    // Lays the report out without a device. The printer name is copied at the moment of printing
    // because the code under test selects the old printer again afterwards, and the tests check
    // both names.
    void record(report::Report& r, bool preview) {
        Job job{selected, r.printer.copies, preview, r.page.width(), {}};
        const auto pages = r.prepare();
        // Copies are a printer setting and not extra pages, so a job of 54 copies still prepares
        // one page. With no page at all, the at(0) below throws instead of reading past the end.
        EXPECT_EQ(pages->pages.size(), 1u);
        for (const auto& op : pages->pages.at(0).ops)
            if (const auto* t = std::get_if<report::TextOp>(&op); t && !t->text.empty()) job.texts.push_back(*t);
        jobs.push_back(std::move(job));
    }
};

class ClothLabelsTest : public CustomerFormTest {
protected:
    ClothLabelsTest() {
        diagnostics_on();
        // The pages member is declared last in the class, but its default initializer has run by
        // the time this body starts, so the context gets a live printer.
        context.PageReports = pages;
        printers("CLOTHLBL", "Zebra ZM400");
    }
    // Runs before the base fixture is torn down, so the slots are dropped while the context and
    // its folders still exist.
    ~ClothLabelsTest() override { context.PrinterSlots.reset(); }

    // printers.dat with these devices for slots 3 and 4; control code n of each is "<n>".
    void printers(const std::string& slot3, const std::string& slot4) {
        // Drops the slots held from an earlier printers.dat, since some tests call this again
        // after the constructor has already written one file.
        context.PrinterSlots.reset();
        std::vector<std::uint8_t> bytes(reg::kPrintersFileBytes, 0);
        // Slots count from 1 and this array from 0, so slot 3 is devices[2], whose record starts
        // at two record lengths into the file. Slots 1 and 2 have no device.
        const std::string devices[] = {"", "", slot3, slot4};
        for (std::size_t i = 0; i < 4; ++i) {
            std::span<std::uint8_t> record(bytes.data() + reg::kPrinterRecordBytes * i, reg::kPrinterRecordBytes);
            platform::write_text(record, reg::printer_field("device"), devices[i]);
            for (int code = 1; code <= 17; ++code) {
                // Each control code is stored as a length byte and then its text: code 7 becomes 3
                // and "<7>", code 12 becomes 4 and "<12>". The output file then shows which code
                // was sent and where.
                const std::string text = "<" + std::to_string(code) + ">";
                platform::write_bytes(record, reg::printer_field("control_sequences"),
                                      std::string(1, static_cast<char>(text.size())) + text,
                                      static_cast<std::size_t>(code));
            }
        }
        testsupport::write_binary_file(fx.term + "/printers.dat", bytes);
    }
    // A sale line; answers its index.
    int line(const std::string& code, double quantity, int type = 0) {
        shared::TransactionBuffer& sale = *context.Transaction;
        // The new line goes at the old count, and the count is raised last, once code, quantity
        // and type are filled in. The first line of a sale therefore has index 0.
        const int index = sale.line_count();
        sale.line(index).set_text("code", code);
        sale.line(index).set_real("qty", quantity);
        sale.line(index).set_integer("type", type);
        sale.set_line_count(index + 1);
        return index;
    }
    // The label dialog answers with these texts in its first three fields (OK), or Cancel.
    void dialog(std::vector<std::string> texts, bool ok = true,
                std::function<void(reg::TCust_DataForm&)> check = {}) {
        // The texts and the check are captured by value because the script runs later, when the
        // hook opens its dialog and this helper has returned.
        fx.ui.expect_dialog([texts, ok, check](QDialog& d) {
            // A cast to a reference throws when another kind of dialog is opened, so a wrong
            // dialog cannot pass unnoticed.
            auto& f = dynamic_cast<reg::TCust_DataForm&>(d);
            // Runs before any text is entered, so a check sees the form as it was opened.
            if (check) check(f);
            // Form rows count from 1, so texts[0] goes to row 1. With fewer than three texts the
            // remaining rows are left as they are.
            for (std::size_t i = 0; i < texts.size(); ++i)
                edit(f, static_cast<int>(i + 1)).setText(QString::fromStdString(texts[i]));
            return ok ? ModalResult::OK : ModalResult::Cancel;
        });
    }
    int raise(int event, int argument) { return reg::PrintClothLabels(context, event, argument); }
    std::string cloth_output() const {
        const std::string path = fx.term + "/CLOTHLBL";
        return platform::fs::file_exists(path) ? testsupport::read_whole_file(path) : std::string("<none>");
    }
    std::size_t dialogs() const { return fx.ui.calls_of(platform::ui::CallKind::Dialog).size(); }

    std::shared_ptr<labels_PagePrinter> pages = std::make_shared<labels_PagePrinter>();
};

// ---- Cloth labels ----

std::string cloth_row(const std::string& text, int left, int right) {
    // One print line holds four labels side by side. Left blanks, text and right blanks make 20
    // columns per label, as in 7 + 5 + 8 for "HELLO", so the line is 80 wide.
    const std::string l(static_cast<std::size_t>(left), ' ');
    const std::string r(static_cast<std::size_t>(right), ' ');
    return l + text + r + l + text + r + l + text + r + l + text;
}

TEST_F(ClothLabelsTest, TwoLinesOf7And6CharactersPrintOneSheetStartingAfter7Blanks) {
    const int index = line(reg::kClothLabelCode, 2.7);
    dialog({"SMITH J", "ROOM 4"});
    EXPECT_EQ(raise(reg::register_event::LineAdded, index), 1);
    std::string expected;
    // A sheet is 25 rows of four labels, 100 in all. Each row sends code 3, the two text lines and
    // code 8 three times; code 7 follows once, after the last row.
    for (int row = 0; row < 25; ++row)
        expected += "<3>" + cloth_row("SMITH J", 7, 6) + "<8>" + cloth_row("ROOM 4", 7, 7) + "<8><8>";
    expected += "<7>";
    EXPECT_EQ(cloth_output(), expected) << "one sheet: the quantity does not multiply sheets";
    EXPECT_EQ(context.Transaction->line_count(), 1);
}

// With no second line, one code 8 moves in front of the text. The row still sends three of them,
// as with two lines, so both layouts advance equally.
TEST_F(ClothLabelsTest, OneLineIsFramedByLineEnds) {
    const int index = line(reg::kClothLabelCode, 1);
    dialog({"HELLO", ""});
    raise(reg::register_event::LineAdded, index);
    std::string expected;
    for (int row = 0; row < 25; ++row)
        expected += "<3><8>" + cloth_row("HELLO", 7, 8) + "<8><8>";
    EXPECT_EQ(cloth_output(), expected + "<7>");
}

TEST_F(ClothLabelsTest, PaddingsAlignLinesWhoseLengthsDifferByOne) {
    struct Case {
        int first, second;
        reg::ClothPadding p1, p2;
    };
    // Each line is centred in 20 columns, with an odd blank going to the right: 5 characters leave
    // 15, giving 7 and 8. When the left blanks of the two lines then differ by one, the odd line's
    // pair is exchanged. Lengths 20 and 19 already both start at 0, so nothing changes.
    const Case cases[] = {
        {7, 6, {7, 6}, {7, 7}},  // the first line's blanks exchanged
        {6, 7, {7, 7}, {7, 6}},  // the second line's
        {5, 9, {7, 8}, {5, 6}},  // lengths two apart: each centred alone
        {20, 19, {0, 0}, {0, 1}}, // nothing to exchange into
        {8, 0, {6, 6}, {10, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.first) + "/" + std::to_string(c.second));
        const auto [p1, p2] = reg::ClothLabelPaddings(c.first, c.second);
        EXPECT_EQ(p1, c.p1);
        EXPECT_EQ(p2, c.p2);
    }
}

TEST_F(ClothLabelsTest, LongLinesAreCutAt20AndAnEmptyFirstLinePrintsNothing) {
    // The sheet function writes to the context's current stream and slot, so a direct call needs
    // both set first. The other tests leave this to the event hook.
    context.CurrentPrinterStream = reg::open_printer(context, reg::kClothLabelSlot, false);
    ASSERT_NE(context.CurrentPrinterStream, nullptr);
    context.CurrentPrinterSlot = reg::kClothLabelSlot;
    reg::PrintClothLabelSheet(context, "", "SECOND");
    // The file is read by its path while the stream is still open, so buffered text has to be
    // pushed out first or the comparison would miss it.
    std::fflush(context.CurrentPrinterStream);
    EXPECT_EQ(cloth_output(), "");
    reg::PrintClothLabelSheet(context, "ABCDEFGHIJKLMNOPQRSTUVWXYZ", "");
    std::fflush(context.CurrentPrinterStream);
    const std::string out = cloth_output();
    const std::string cut = "ABCDEFGHIJKLMNOPQRST";
    // The first row alone is compared: 6 characters for the two leading codes, 80 for four texts
    // of 20, and 6 for the closing codes. A text of 20 fills its label, so there are no blanks.
    EXPECT_EQ(out.substr(0, 6 + 80 + 6), "<3><8>" + cut + cut + cut + cut + "<8><8>");
    context.CurrentPrinterStream = nullptr;
}

TEST_F(ClothLabelsTest, OnlyItemLinesOfOneOrMoreOfALabelCodeAreAsked) {
    struct Case {
        const char* code;
        double quantity;
        int type;
    };
    // Every case misses in one respect: a quantity below 1, a line type other than 0, or a code
    // that is not a label code. The rest of the line would qualify, so a dialog would point at the
    // broken condition.
    for (const Case& c : {Case{reg::kClothLabelCode, 0.5, 0}, Case{reg::kClothLabelCode, 2, 5},
                          Case{reg::kClothLabelCode, 2, 1}, Case{"900412", 3, 0},
                          Case{reg::kStickyLabelCode, 0.99, 0}}) {
        SCOPED_TRACE(std::string(c.code) + " " + std::to_string(c.quantity) + " " + std::to_string(c.type));
        raise(reg::register_event::LineAdded, line(c.code, c.quantity, c.type));
    }
    EXPECT_EQ(dialogs(), 0u);
    // No file at all, so the printer slot was not even opened for these lines.
    EXPECT_EQ(cloth_output(), "<none>");
    EXPECT_TRUE(pages->jobs.empty());
}

TEST_F(ClothLabelsTest, EventsOtherThanLineAddedDoNothing) {
    // The argument points at a line that does qualify, so the event number alone decides that
    // nothing happens. The hook answers 1 here just as it does after printing.
    const int index = line(reg::kClothLabelCode, 1);
    for (int event = 1; event <= 5; ++event)
        EXPECT_EQ(raise(event, index), 1) << event;
    EXPECT_EQ(dialogs(), 0u);
}

TEST_F(ClothLabelsTest, ACancelledEntryPrintsNothingAndKeepsTheLine) {
    const int index = line(reg::kClothLabelCode, 1);
    // The texts are entered before Cancel, so it is the dialog's result and not an empty entry
    // that stops the printing.
    dialog({"SMITH J", "ROOM 4"}, false);
    raise(reg::register_event::LineAdded, index);
    EXPECT_EQ(dialogs(), 1u);
    // The slot is opened after the dialog is accepted, so a cancelled entry does not create the
    // output file.
    EXPECT_EQ(cloth_output(), "<none>");
    EXPECT_EQ(context.Transaction->line_count(), 1);
    EXPECT_EQ(context.Transaction->line(index).text("code"), reg::kClothLabelCode);
}

TEST_F(ClothLabelsTest, PrinterNamesThatAreEmptyOrHoldAPeriodPrintNothing) {
    printers("", "Zebra.ZM400");
    raise(reg::register_event::LineAdded, line(reg::kClothLabelCode, 1));
    raise(reg::register_event::LineAdded, line(reg::kStickyLabelCode, 1));
    // The names are checked before the dialog is shown, so nobody is asked for text that could not
    // be printed.
    EXPECT_EQ(dialogs(), 0u);
    EXPECT_TRUE(pages->jobs.empty());
    EXPECT_NE(log().find("xx printer name has period, return  Zebra.ZM400"), std::string::npos);
}

TEST_F(ClothLabelsTest, ASlotThatCannotOpenIsReported) {
    // The folder does not exist, so opening fails although the name passes the checks for an empty
    // name and a period. The failure comes after the text has been entered, hence the dialog
    // answer first and then the OK for the error message.
    printers("nodir/CLOTHLBL", "");
    dialog({"SMITH J", ""});
    fx.ui.expect(ModalResult::OK);
    raise(reg::register_event::LineAdded, line(reg::kClothLabelCode, 1));
    const auto errors = fx.ui.calls_of(platform::ui::CallKind::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].text, "Couldn't open output file.");
    EXPECT_EQ(context.CurrentPrinterStream, nullptr);
}

TEST_F(ClothLabelsTest, OnATouchRegisterTheDialogAsksTwoLinesOf16) {
    testsupport::write_text_file(fx.term + "/touch.ini",
                                 "[EDIT_CUSTOMER_DATA]\nKEYCOUNT=1\nKEY01=0,0,65,A\n");
    // Drops what was cached from touch.ini, so that the file just written is the one the form
    // reads.
    reg::FreeTouchIniCache(context);
    reg::SetTouchCellWidth(context, 50);
    reg::SetTouchCellHeight(context, 40);
    fx.form.touch_panel = true;
    // Three rows are placed although two lines are asked for, so that the hidden third row shows
    // the limit of label-text mode and not a missing setting.
    place(1, 1);
    place(2, 2);
    place(3, 3);
    std::string first = "x", second = "y";
    dialog({"SMITH J", "ROOM 4"}, true, [](reg::TCust_DataForm& f) {
        EXPECT_EQ(f.Caption(), "Print Labels");
        EXPECT_TRUE(f.LabelTextMode);
        EXPECT_TRUE(shown(edit(f, 1)));
        EXPECT_TRUE(shown(edit(f, 2)));
        EXPECT_FALSE(shown(edit(f, 3)));
        // The dialog limits entry to 16 characters, which is stricter than the 20 at which the
        // sheet cuts a line.
        EXPECT_EQ(edit(f, 1).maxLength(), 16);
        EXPECT_FALSE(f.PanelTouchScr->isHidden());
    });
    // Answers 0 for OK, with both texts written over the starting "x" and "y", and -1 for Cancel.
    EXPECT_EQ(reg::AskClothLabelText(context, first, second, reg::kClothLabelTextLength), 0);
    EXPECT_EQ(first, "SMITH J");
    EXPECT_EQ(second, "ROOM 4");
    dialog({}, false);
    EXPECT_EQ(reg::AskClothLabelText(context, first, second, reg::kClothLabelTextLength), -1);
}

// ---- Sticky labels ----

TEST_F(ClothLabelsTest, StickyLabelsPrintTheWholeQuantityTimes27Copies) {
    // The quantity is cut to whole units before it is multiplied: 2.7 counts as 2, and 2 times 27
    // gives 54 copies. Rounding would give 81.
    const int index = line(reg::kStickyLabelCode, 2.7);
    // The middle entry is left empty. It takes up no space, so the third entry prints as the
    // second line, 18 below the first (y 8 and then 26).
    dialog({"Jane Doe", "", "Room 12"});
    raise(reg::register_event::LineAdded, index);
    ASSERT_EQ(pages->jobs.size(), 1u);
    const labels_PagePrinter::Job& job = pages->jobs[0];
    EXPECT_EQ(job.printer, "Zebra ZM400");
    EXPECT_FALSE(job.preview);
    EXPECT_EQ(job.copies, 54);
    EXPECT_DOUBLE_EQ(job.width, 327);
    // Texts are recorded column by column, so entries 0 and 1 are the two lines of the first
    // column.
    ASSERT_EQ(job.texts.size(), 6u) << "two lines in three columns";
    EXPECT_EQ(job.texts[0].text, "Jane Doe");
    EXPECT_DOUBLE_EQ(job.texts[0].y, 8);
    EXPECT_EQ(job.texts[1].text, "Room 12");
    EXPECT_DOUBLE_EQ(job.texts[1].y, 26);
    EXPECT_EQ(pages->selected, "Office Laser") << "the selection is put back";
}

TEST_F(ClothLabelsTest, WithThePreviewOptionTheWholeQuantityIsPreviewed) {
    fx.set_option("diagnostic", "GraphicalInvoice", "Preview");
    dialog({"Jane Doe"});
    raise(reg::register_event::LineAdded, line(reg::kStickyLabelCode, 2.7));
    ASSERT_EQ(pages->jobs.size(), 1u);
    EXPECT_TRUE(pages->jobs[0].preview);
    // A preview shows the whole quantity, 2 for 2.7, without the factor of 27.
    EXPECT_EQ(pages->jobs[0].copies, 2);
    EXPECT_EQ(pages->selected, "Office Laser");
}

TEST_F(ClothLabelsTest, TheForcedMultiplierReplaces27WhenAboveZero) {
    struct Case {
        const char* forced;
        int copies; // of quantity 2.7
    };
    // Of the whole quantity 2, "3" gives 6. "2.5" and "abc" are no whole numbers and act as 1,
    // giving 2. Zero and negative values are ignored, so 27 applies and gives 54.
    for (const Case& c : {Case{"3", 6}, Case{"2.5", 2}, Case{"abc", 2}, Case{"0", 54}, Case{"-4", 54}}) {
        SCOPED_TRACE(c.forced);
        // Each case expects exactly one job, so those of the previous case have to go.
        pages->jobs.clear();
        fx.set_option("STICKY_LABEL", "ForcedMultiplier", c.forced);
        dialog({"X"});
        raise(reg::register_event::LineAdded, line(reg::kStickyLabelCode, 2.7));
        ASSERT_EQ(pages->jobs.size(), 1u);
        EXPECT_EQ(pages->jobs[0].copies, c.copies);
    }
}

TEST_F(ClothLabelsTest, ColumnEdgesAndTheFontFollowTheSettings) {
    // The same value -5 has different effects: column 1 accepts it, while column 2 goes to 115
    // instead. Column 3 takes its 240 as set.
    fx.set_option("STICKY_LABEL", "Column1Left", "-5");
    fx.set_option("STICKY_LABEL", "Column2Left", "-5");
    fx.set_option("STICKY_LABEL", "Column3Left", "240");
    fx.set_option("STICKY_LABEL", "FontName", "Arial");
    fx.set_option("STICKY_LABEL", "FontSize", "9");
    dialog({"A", "B", "C"});
    raise(reg::register_event::LineAdded, line(reg::kStickyLabelCode, 1));
    ASSERT_EQ(pages->jobs.size(), 1u);
    const auto& texts = pages->jobs[0].texts;
    ASSERT_EQ(texts.size(), 9u);
    const double lefts[] = {-5, 115, 240};
    for (std::size_t i = 0; i < 9; ++i) {
        SCOPED_TRACE(i);
        // Nine texts are three columns of three lines, stored column by column, so i / 3 is the
        // column: texts 3 to 5 belong to the second one.
        EXPECT_DOUBLE_EQ(texts[i].x, lefts[i / 3]);
        EXPECT_EQ(texts[i].font.family, "Arial");
        EXPECT_DOUBLE_EQ(texts[i].font.size, 9);
    }
}

TEST_F(ClothLabelsTest, AStickyPrinterThatIsNotInstalledPrintsNothing) {
    // "Zebra" is just the start of an installed name, so this also shows that part of a name does
    // not count as a match.
    printers("CLOTHLBL", "Zebra");
    // Unlike the checks for an empty name or a period, this one comes after the dialog: the text
    // is asked for, then nothing prints and no message appears.
    dialog({"X"});
    raise(reg::register_event::LineAdded, line(reg::kStickyLabelCode, 1));
    EXPECT_TRUE(pages->jobs.empty());
    EXPECT_TRUE(fx.ui.calls_of(platform::ui::CallKind::Error).empty());
    EXPECT_EQ(pages->selected, "Office Laser");
}

TEST_F(ClothLabelsTest, AFailureIsLoggedAndTheSaleGoesOn) {
    // No answer for the sticky dialog: the scripted UI throws.
    EXPECT_EQ(raise(reg::register_event::LineAdded, line(reg::kStickyLabelCode, 1)), 1);
    EXPECT_NE(log().find("print cloth labels except: "), std::string::npos);
    EXPECT_TRUE(pages->jobs.empty());
}

} // namespace
} // namespace custform
