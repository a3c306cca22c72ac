// Tests of the department and local item look-ups of the record files and of the notice printed
// when a sale is voided or parked.
#include "register/core/sale_lookups.h"

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "platform/binary/record_image.h"
#include "platform/fs/files.h"
#include "register/core/journal_files.h"
#include "register/core/printer_slots.h"
#include "register/data/record_layer.h"
#include "register/data/record_view.h"
#include "register_fixture.h"
#include "shared/settings/storetag_layout.h"
#include "shared/settings/termtag_layout.h"

namespace {

using shared::TermTagField;

class lookups_Test : public testsupport::RegisterContextTest {
protected:
    void SetUp() override { context.LoadSettingsRecords(); }
    ~lookups_Test() override {
        reg::CloseJournalFile(context, reg::kJournalFile);
        context.PrinterSlots.reset();
    }
    void terminal(TermTagField field, std::int64_t value) {
        fx.set_terminal_number(field, value);
        context.LoadSettingsRecords();
    }
    // A record file of the register's data directory, open on its CODE tag, with these codes.
    void open_file(reg::RecordHandle& file, const char* name, std::initializer_list<const char*> codes) {
        fx.make_table(name);
        file.handle = fx.layer.bp_open(name);
        ASSERT_GE(file.handle, 0);
        file.buffer = fx.layer.bp_alloc_record(file.handle);
        for (const char* code : codes) {
            fx.layer.bp_clear_record(file.handle, file.buffer);
            reg::RecordView view = fx.layer.view(file.handle, file.buffer);
            if (view.field("CODE").type == 15)
                view.set_number("CODE", std::stod(code));
            else
                view.set_text("CODE", code);
            view.set_text(std::string(name) == "DEPT" ? "NAME" : "DESC", std::string("NAME ") + code);
            ASSERT_EQ(fx.layer.bp_append(file.handle, file.buffer), 1);
        }
        ASSERT_GE(fx.layer.bp_select_tag(file.handle, "CODE"), 0);
    }
    std::string current(reg::RecordHandle& file, const char* field) {
        return fx.layer.view(file.handle, file.buffer).text(field);
    }
    // printers.dat with slot 2 a file; control code n is "<n>".
    void receipt_slot() {
        std::vector<std::uint8_t> bytes(reg::kPrintersFileBytes, 0);
        std::span<std::uint8_t> record(bytes.data() + reg::kPrinterRecordBytes, reg::kPrinterRecordBytes);
        platform::write_text(record, reg::printer_field("device"), "RECEIPT.TXT");
        for (int code = 1; code < reg::kControlSequenceCount; ++code) {
            const std::string text = "<" + std::to_string(code) + ">";
            platform::write_bytes(record, reg::printer_field("control_sequences"),
                                  std::string(1, static_cast<char>(text.size())) + text,
                                  static_cast<std::size_t>(code));
        }
        testsupport::write_binary_file(fx.term + "/printers.dat", bytes);
    }
    std::string receipt() {
        if (context.PrinterSlots)
            if (std::FILE* stream = context.PrinterSlots->SlotStream(2)) std::fflush(stream);
        const std::string path = fx.term + "/RECEIPT.TXT";
        return platform::fs::file_exists(path) ? testsupport::read_whole_file(path) : std::string();
    }
};

TEST_F(lookups_Test, DepartmentsAndItemsAreFoundByCode) {
    EXPECT_EQ(reg::SeekDepartment(context, "12"), -1); // not open
    open_file(context.Handles.dept, "DEPT", {"5", "12"});
    open_file(context.Handles.items, "PLU", {"APPLE", "PEAR"});
    EXPECT_EQ(reg::FindDepartment(context, " 12"), 1);
    EXPECT_EQ(current(context.Handles.dept, "NAME"), "NAME 12");
    EXPECT_EQ(reg::SeekDepartment(context, "7"), -1);
    EXPECT_EQ(reg::FindItem(context, "PEAR"), 1);
    EXPECT_EQ(current(context.Handles.items, "DESC"), "NAME PEAR");
    EXPECT_EQ(reg::SeekLocalItem(context, "PLUM"), -1);
}

TEST_F(lookups_Test, TheNoticeTextIsCentredBetweenDashes) {
    EXPECT_EQ(reg::CentredNoticeLine("VOID"), std::string(17, '-') + " VOID " + std::string(17, '-'));
    EXPECT_EQ(reg::CentredNoticeLine("PARKED"), std::string(16, '-') + " PARKED " + std::string(16, '-'));
    EXPECT_EQ(reg::CentredNoticeLine("ODD"), std::string(17, '-') + " ODD " + std::string(18, '-'));
    const std::string long_text(39, 'X');
    EXPECT_EQ(reg::CentredNoticeLine(long_text), " " + long_text + " ");
}

TEST_F(lookups_Test, TheVoidNoticePrintsTheSubtotalAndTheCentredText) {
    receipt_slot();
    terminal(TermTagField::si_paper_type, 1);
    terminal(TermTagField::si_line_feeds, 2);
    terminal(TermTagField::auto_cutter, 1);
    context.Sale.totals.subtotal = 25.0;
    reg::PrintSaleEndNotice(context, "VOID");
    const std::string dashes(17, '-');
    EXPECT_EQ(receipt(), "----------<8><14>               :     25.00<8><8>" + dashes + " VOID " + dashes +
                             "<8><8><8><15>");
}

TEST_F(lookups_Test, NoNoticeOnInvoicePaperOrWithReceiptsOff) {
    receipt_slot();
    terminal(TermTagField::si_paper_type, 0);
    reg::PrintSaleEndNotice(context, "VOID");
    EXPECT_EQ(receipt(), "");
    terminal(TermTagField::si_paper_type, 2);
    context.Sale.receiptOff = true;
    reg::PrintSaleEndNotice(context, "PARKED");
    EXPECT_EQ(receipt(), "");
}

TEST_F(lookups_Test, TheNoticeGoesToTheJournalToo) {
    const std::string dir = fx.root + "/T0";
    testsupport::make_dirs(dir);
    fx.set_store_text(shared::StoreTagField::TerminalDirs, dir);
    terminal(TermTagField::si_paper_type, 2);
    terminal(TermTagField::electronic_journal, 1);
    context.Sale.receiptOff = true;
    reg::PrintSaleEndNotice(context, "PARKED");
    const std::string journal = testsupport::read_whole_file(dir + "/JOURNAL.DAT");
    EXPECT_NE(journal.find("----------"), std::string::npos) << journal;
    EXPECT_NE(journal.find(" PARKED "), std::string::npos) << journal;
}

} // namespace
