// The printer configuration: reading code cells, the code grid over Printers.DBF (showing,
// posting, Hex/Decimal, New, Delete, Copy/Paste) and the terminal's printer records as the
// register reads them.
#include "backoffice/config/printer_form.h"

#include <QCheckBox>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backoffice/config/printer_codes.h"
#include "build_paths.h"
#include "platform/binary/record_image.h"
#include "platform/data/table.h"
#include "platform/fs/files.h"
#include "platform/ui/controls.h"
#include "platform/ui/scripted_ui.h"
#include "register/core/printer_slots.h"
#include "shared/layouts/tablesmith.h"
#include "shared/settings/printers.h"
#include "temp_dir.h"

namespace {

// One text typed into a grid cell and the byte it must give.
struct CellCase {
    const char* name;
    const char* cell;
    int expected;
};
void PrintTo(const CellCase& c, std::ostream* os) {
    *os << c.name;
}
class CodeCell : public ::testing::TestWithParam<CellCase> {};
TEST_P(CodeCell, GivesItsByte) {
    EXPECT_EQ(bo::CodeCellByte(GetParam().cell), GetParam().expected);
}
// Blanks around a decimal are ignored. $1B is 1 * 16 + 11 = 27. A quote gives the code of the
// character after it, so A is 65. 300 keeps its low byte: 300 - 256 = 44. A text such as -5 is not
// a number and gives the code of its first character. In $az the a counts 10 and the z counts 0,
// so 10 * 16 + 0 = A0 in hex.
INSTANTIATE_TEST_SUITE_P(Cells, CodeCell,
                         ::testing::Values(CellCase{"decimal", " 27 ", 27}, CellCase{"hex", "$1B", 27},
                                           CellCase{"bad_hex_digit", "$G", 0},
                                           CellCase{"dollar_only", "$", 0}, CellCase{"quote", "\"A", 65},
                                           CellCase{"at_sign", "@", 64}, CellCase{"wraps", "300", 44},
                                           CellCase{"negative", "-5", '-'},
                                           CellCase{"other_character_counts_zero", "$az", 0xA0}),
                         [](const auto& info) { return std::string(info.param.name); });

// A code is a count byte followed by up to ten values. The count is the position of the rightmost
// filled cell, so a gap before it is stored as 0: 27, blank, @ gives 3, 27, 0, 64.
TEST(CodeRow, CountsUpToTheRightmostValue) {
    const bo::PrinterCode code = bo::ReadCodeRow({"27", "", "@", "", "", "", "", "", "", ""});
    EXPECT_EQ(code[0], 3);
    EXPECT_EQ(code[1], 27);
    EXPECT_EQ(code[2], 0);
    EXPECT_EQ(code[3], 64);
    EXPECT_EQ(bo::ReadCodeRow({}).at(0), 0);
    // The count depends on position, not on how many cells are filled: one value in the tenth cell
    // gives 10.
    EXPECT_EQ(bo::ReadCodeRow({"", "", "", "", "", "", "", "", "", "1"}).at(0), 10);
    EXPECT_EQ(bo::CodeByteText(27, true), "$1b");
    EXPECT_EQ(bo::CodeByteText(27, false), "027");
    // Indexes start at 0 and field names at 01, so index 16 is CODES17.
    EXPECT_EQ(bo::CodeFieldName(16), "CODES17");
}

// Fixture with a real printers table built from its definition, holding one record, Printer01, and
// the form on top of it. The tests work through both: the form edits the grid and the table shows
// what was posted.
class PrinterFormTest : public testsupport::DataDirTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(platform::fs::copy_file(build_paths::schema_dir() + "/PRINTERS.DEF",
                                            dir.file("PRINTERS.DEF"), true));
        shared::TablesmithOptions options;
        options.marker_directory = dir.path();
        ASSERT_EQ(shared::build_table("PRINTERS", dir.path(), options).status, shared::BuildStatus::Built);
        table.SetDatabaseName(dir.path());
        table.SetTableName("PRINTERS");
        table.SetIndexName("NAME");
        table.Open();
        table.Append();
        table.FieldByName("NAME").SetAsString("Printer01");
        table.FieldByName("IBM").SetAsString("Y");
        // The length 4 is given because the value contains a zero byte, at which a plain C string
        // would end. The bytes are the count 3 and then 1B, 00 and 40.
        table.FieldByName("CODES01").SetAsString(std::string("\x03\x1b\x00\x40", 4));
        table.Post();
        form = std::make_unique<bo::TTerm_FrmPrn>(table, ui);
        // The test moves to the record and asks for it to be shown, so the grid is filled before
        // the first check.
        table.First();
        form->ShowRecord();
    }
    // Walks the whole table and leaves it at the end, so a test must find its record again before
    // it acts on the current one.
    std::vector<std::string> names() {
        std::vector<std::string> out;
        for (table.First(); !table.Eof(); table.Next())
            out.push_back(table.FieldByName("NAME").AsString());
        return out;
    }

    platform::data::Table table;
    platform::ui::ScriptedUi ui;
    // Declared after the table and the UI that it is given, so it is destroyed before them.
    std::unique_ptr<bo::TTerm_FrmPrn> form;
};

TEST_F(PrinterFormTest, ShowsTheRecordInHexOrDecimalAndPostsTheGrid) {
    EXPECT_TRUE(form->CheckBox1->isChecked());
    EXPECT_EQ(form->StringGrid1->Cells(0, 0), "Initialize");
    EXPECT_EQ(form->StringGrid1->Cells(0, 16), "Validate CLOSE");
    // Column 0 holds the captions, so byte n of a code is in column n and the count itself is not
    // shown.
    EXPECT_EQ(form->StringGrid1->Cells(1, 0), "$1b");
    EXPECT_EQ(form->StringGrid1->Cells(2, 0), "$00");
    EXPECT_EQ(form->StringGrid1->Cells(3, 0), "$40");
    // A cell past the count is blank, unlike a stored zero, which shows as $00.
    EXPECT_EQ(form->StringGrid1->Cells(4, 0), "");
    form->SetHex(false);
    EXPECT_EQ(form->StringGrid1->Cells(1, 0), "027");

    // Row 6 belongs to CODES07, which was empty. The single value 12 gives it a count of 1.
    form->StringGrid1->SetCells(1, 6, "12"); // typing starts an edit
    EXPECT_EQ(table.State(), platform::data::DataSetState::Edit);
    form->CheckBox1->setChecked(false);
    // Clearing the middle cell does not shorten the code: the cell in column 3 is still filled, so
    // the count stays 3 and the cleared byte becomes 0.
    form->StringGrid1->SetCells(2, 0, "");
    // The test posts the table and not the form, so the grid and the check box must reach the
    // fields as part of the post.
    table.Post();
    EXPECT_EQ(table.FieldByName("IBM").AsString(), "N");
    EXPECT_EQ(bo::CodeFromField(table.FieldByName("CODES07").AsString())[0], 1);
    const bo::PrinterCode init = bo::CodeFromField(table.FieldByName("CODES01").AsString());
    EXPECT_EQ(init[0], 3);
    EXPECT_EQ(init[1], 27);
    EXPECT_EQ(init[2], 0);
    EXPECT_EQ(init[3], 64);
}

TEST_F(PrinterFormTest, NewTakesTheFirstFreeNameAndDeleteAsksFirst) {
    // Printer01 is taken, so the two calls give Printer02 and Printer03.
    form->New1Click();
    form->New1Click();
    EXPECT_EQ(names(), (std::vector<std::string>{"Printer01", "Printer02", "Printer03"}));
    // names() left the table at its end; the record to delete must be current again. The same is
    // needed before the second attempt.
    table.FindKey({platform::data::FieldValue(std::string("Printer02"))});
    ui.expect(platform::ui::ModalResult::Cancel);
    form->Delete1Click();
    // Cancel leaves all three records in place.
    EXPECT_EQ(names().size(), 3u);
    table.FindKey({platform::data::FieldValue(std::string("Printer02"))});
    ui.expect(platform::ui::ModalResult::OK);
    form->Delete1Click();
    EXPECT_EQ(names(), (std::vector<std::string>{"Printer01", "Printer03"}));
    const auto asked = ui.calls_of(platform::ui::CallKind::Confirmation);
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].text, "Delete Printer: Printer02");
}

TEST_F(PrinterFormTest, CopyThenPasteIntoAnotherRecord) {
    EXPECT_FALSE(form->Paste1->isEnabled());
    form->Copy1Click();
    EXPECT_TRUE(form->Paste1->isEnabled());
    EXPECT_TRUE(form->PopupPaste->isEnabled());
    form->New1Click();
    // A new record starts with blank codes, so the values seen after the paste can only come from
    // the copy.
    EXPECT_EQ(form->StringGrid1->Cells(1, 0), "");
    form->Paste1Click();
    EXPECT_EQ(table.State(), platform::data::DataSetState::Edit);
    EXPECT_EQ(form->StringGrid1->Cells(3, 0), "$40");
    // Closing posts the pending edit. The record keeps its own name, Printer02, while the IBM flag
    // and the codes come from the copied one.
    form->CloseForm();
    EXPECT_EQ(table.FieldByName("NAME").AsString(), "Printer02");
    EXPECT_EQ(table.FieldByName("IBM").AsString(), "Y");
    EXPECT_EQ(bo::CodeFromField(table.FieldByName("CODES01").AsString())[3], 64);
    // The copy does not outlast the form's closing: Paste is disabled again.
    EXPECT_FALSE(form->Paste1->isEnabled());
}

// Writes a record through the back office class and reads the raw file with the register's field
// table, so a change of layout on one side alone fails here.
TEST(PrinterRecords, TheRegistersReaderSeesWhatTheBackOfficeWrote) {
    testsupport::TempDir dir;
    shared::TPRINTRS rec(dir.path(), "Printers.dat");
    rec.writeOutputTo(1, "COM2");
    rec.writeLinesPerPage(1, 66);
    rec.writeCharsPerLine(1, 40);
    rec.writeTextLinesPerPage(1, 60);
    rec.writePageBreaks(1, 1);
    rec.writePrinterName(1, "Printer01");
    rec.writeIbmCharset(1, true);
    // A control code has the same shape as in the grid: the count first, here 2, then the bytes 13
    // and 10.
    std::uint8_t* code = rec.CodePtr(1, 8);
    code[0] = 2;
    code[1] = 13;
    code[2] = 10;
    ASSERT_TRUE(rec.Post());

    // Both sides must agree on the record size at compile time, or the offset used below would
    // point into the wrong record.
    static_assert(shared::kPrintrsSlotBytes == reg::kPrinterRecordBytes);
    const std::string file = testsupport::read_whole_file(dir.file("Printers.dat"));
    ASSERT_EQ(file.size(), reg::kPrintersFileBytes);
    // Slots count from 0, so slot 1 starts one record length into the file. The span points into
    // the string, which must stay alive while the fields are read.
    const auto bytes = std::span<const std::uint8_t>(testsupport::bytes_of(file), file.size())
                           .subspan(reg::kPrinterRecordBytes, reg::kPrinterRecordBytes);
    EXPECT_EQ(platform::read_text(bytes, reg::printer_field("device")), "COM2");
    EXPECT_EQ(platform::read_int(bytes, reg::printer_field("lines_per_page")), 66);
    EXPECT_EQ(platform::read_int(bytes, reg::printer_field("chars_per_line")), 40);
    EXPECT_EQ(platform::read_int(bytes, reg::printer_field("text_lines_per_page")), 60);
    EXPECT_EQ(platform::read_int(bytes, reg::printer_field("page_breaks")), 1);
    EXPECT_EQ(platform::read_text(bytes, reg::printer_field("model_name")), "Printer01");
    EXPECT_EQ(platform::read_text(bytes, reg::printer_field("ibm_flag")), "Y");
    // The sequence is read whole at its fixed width of 11 bytes: the count, the two values and
    // eight zeros of padding.
    EXPECT_EQ(platform::read_bytes(bytes, reg::printer_field("control_sequences"), 8),
              std::string("\x02\x0d\x0a", 3) + std::string(8, '\0'));
}

} // namespace
