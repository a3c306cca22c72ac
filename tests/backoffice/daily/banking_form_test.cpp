// The daily banking window driven offscreen: the pages, the sales window and whom a banking
// reads, the blind and manager modes, the counted grid's typing and operations, the cash
// calculator, the print and the save of the banking files, and closing.
#include "backoffice/daily/banking_form.h"

#include <QApplication>
#include <QLabel>
#include <QStackedWidget>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "backoffice/daily/banking_report.h"
#include "backoffice/language/lang_records.h"
#include "platform/fs/files.h"
#include "platform/report/printer_canvas.h"
#include "platform/time/clock.h"
#include "platform/time/datetime.h"
#include "platform/ui/controls.h"
#include "platform/ui/edit_mask.h"
#include "platform/ui/form_driver.h"
#include "platform/ui/keys.h"
#include "platform/ui/scripted_ui.h"
#include "sales_fixture.h"
#include "shared/settings/setup_context.h"
#include "shared/settings/storetag.h"
#include "temp_dir.h"

namespace {

namespace ui = platform::ui;
namespace vk = platform::ui::vk;
using dailytest::SaleData;
using platform::ui::ModalResult;

// The values are the button positions in RadioGroup1 and have to follow its order.
constexpr int kStore = 0, kTerminal = 1, kCashier = 2, kClerk = 3;

// The register's day number of a date (1 is 1 January 1980).
std::uint16_t day_of(int year, int month, int day) {
    // The 1 is added because the start date itself is day 1: 6 May 2026 lies 16927 days after it
    // and gives 16928.
    return static_cast<std::uint16_t>(platform::encode_date(year, month, day) -
                                      platform::encode_date(1980, 1, 1) + 1);
}

// Drives the window against files in temporary folders, with its dialogs answered by a script. A
// test calls write_store, then sale as often as needed, then open or bank, because the window
// fills its tender rows and terminals when it is created. Dialog answers must be queued before the
// click or Close that needs them.
class BankingFormTest : public ::testing::Test {
protected:
    testsupport::TempDir dir;
    testsupport::TempDir reg1_dir, reg2_dir;
    platform::FixedClock clock{platform::encode_date(2026, 5, 6) + 0.5};
    ui::ScriptedUi script;
    ui::ScopedUi scoped{script};
    shared::SetupContext setup;
    std::string t1, t2;
    std::unique_ptr<dailytest::Register> reg1, reg2;
    std::unique_ptr<bo::TFrmBankman> form;
    platform::report::RecordingPrinterCanvas canvas;
    int prints = 0;

    void SetUp() override {
        t1 = dir.file("T1");
        t2 = dir.file("T2");
        setup.DataDir = dir.file("data");
        testsupport::make_dirs(setup.DataDir);
        write_language();
    }
    void TearDown() override {
        // A test that stops early leaves the window open. Tag -1 makes Close ask and save nothing,
        // so no unanswered question comes up during the cleanup.
        if (form) {
            form->setProperty("Tag", -1);
            form->Close();
            form.reset();
        }
    }

    // A valid language record: the title and the close question.
    void write_language() {
        std::vector<std::uint8_t> image(1146, 0);
        // Copies bare characters with no terminator or range check: the zero-filled image supplies
        // what follows, and offset plus text length must stay within it.
        auto put = [&](std::size_t offset, const std::string& text) {
            std::copy(text.begin(), text.end(), image.begin() + static_cast<std::ptrdiff_t>(offset));
        };
        put(bo::TI_BANKlangtype::kTitle, "Daily Banking");
        put(bo::TI_BANKlangtype::kCloseQuestion, "Print the banking?");
        put(bo::TI_BANKlangtype::kTerminalLabel, "Terminal");
        testsupport::write_binary_file(setup.DataDir + "/I_BANK.ENG", image);
    }

    // The store: tenders 1, 2 and 4 (cash 1) unless `tenders` is false, and `terminals`
    // terminal directories.
    void write_store(bool tenders = true, int terminals = 2) {
        shared::TStoreTag store(setup.DataDir, "StoreTag.Dat");
        // The new file's buffer is allocated before the fields are written, and Post stores them.
        // A failed ASSERT leaves this helper but not the calling test, which would then go on
        // without the terminal folders.
        store.AllocBuf(static_cast<std::int32_t>(shared::kStoreTagSize));
        store.writestore_num(7);
        if (tenders) {
            store.writepay_type(0, "CASH");
            store.writepay_type(1, "VISA");
            // Slot 2 is left empty, so DEBIT is tender 4 but stands in grid row 3; code that takes
            // a row for a tender number shows up.
            store.writepay_type(3, "DEBIT");
        }
        store.writecash_type(1);
        if (terminals >= 1) store.writeTerminalDirs(1, t1);
        if (terminals >= 2) store.writeTerminalDirs(2, t2);
        ASSERT_TRUE(store.Post());
        testsupport::make_dirs(t1);
        testsupport::make_dirs(t2);
    }
    dailytest::Register& reg(int terminal) {
        // Each register is made at its first sale and kept, so later sales go through the same
        // one. A number other than 1 means terminal 2.
        auto& r = terminal == 1 ? reg1 : reg2;
        if (!r)
            r = std::make_unique<dailytest::Register>(terminal == 1 ? reg1_dir : reg2_dir,
                                                      terminal == 1 ? t1 : t2);
        return *r;
    }
    // A cash sale of `amount` on 6 May 2026 at hh:mm.
    void sale(int terminal, double amount, int hour, int minute, int cashier = 0, int clerk = 0,
              int tender = 0) {
        SaleData s;
        s.day = day_of(2026, 5, 6);
        s.hour = hour;
        s.minute = minute;
        s.cashier = cashier;
        s.clerk = clerk;
        s.total = amount;
        s.taxable = amount;
        // The tender is a slot counted from 0: 0 is CASH, and 1 puts the sale on VISA.
        s.pay[static_cast<std::size_t>(tender)] = amount;
        reg(terminal).add(s);
    }

    void open() {
        // A terminal the register never wrote to gets an empty sales file.
        for (const std::string& t : {t1, t2})
            if (platform::fs::directory_exists(t) && !platform::fs::file_exists(t + "/SALES.DAT"))
                testsupport::write_text_file(t + "/SALES.DAT", "");
        form = std::make_unique<bo::TFrmBankman>(setup, clock, script, nullptr, true);
        // Stands in for the window's printing with a counter and a recording canvas. PrintBanking
        // still does the layout, so a test can look for a printed text.
        form->Print = [this](const bo::BankingReportTexts& texts, const bo::BankingReportChoice& choice,
                             bo::TSummary_Record& summary, const bo::TBankTenderRows& rows) {
            ++prints;
            bo::BankingReportInput input{setup.DataDir, "Demo", texts, choice};
            bo::PrintBanking(canvas, clock, input, summary, rows);
        };
        form->show();
    }
    // The calculator closed with its boxes as they are (or as `counts` set them).
    void expect_calculator_closed(std::vector<std::pair<int, std::string>> counts = {}) {
        // The counts are captured by value because the lambda runs later, when the calculator
        // opens and this helper has returned. Cancel still lets the count reach the grid.
        script.expect_dialog([this, counts](QDialog&) {
            for (const auto& [box, text] : counts)
                form->CashCalc().Edits[static_cast<std::size_t>(box)]->SetText(text);
            return ModalResult::Cancel;
        });
    }
    // Through both "Continue"s to the input page (store banking: the status page in between).
    void bank(int choice, int terminal_index = 0, const std::string& person = {}) {
        // The calculator opens on leaving the time page, or the terminal status page for a store
        // banking, so its answer is queued just before that click. The terminal index counts from
        // 0: 1 is terminal 2. An ASSERT that fails here ends this helper, not the calling test.
        if (!form) open();
        ui::click(*form->RadioGroup1->Button(choice));
        form->ComboBox1->SetItemIndex(terminal_index);
        if (choice == kCashier) form->EditCashierP1->SetText(person);
        if (choice == kClerk) form->EditClerkP1->SetText(person);
        ui::click(*form->Button1);
        ASSERT_EQ(form->ActivePage(), bo::kTimePage);
        if (choice != kStore) expect_calculator_closed();
        ui::click(*form->Button2);
        if (choice == kStore) {
            ASSERT_EQ(form->ActivePage(), bo::kTerminalStatusPage);
            expect_calculator_closed();
            ui::click(*form->Button3);
        }
        ASSERT_EQ(form->ActivePage(), bo::kInputPage) << script.transcript();
    }
    // Tender rows start at 1. Column 0 is the name, 1 the counted amount, 2 the expected one and 3
    // counted minus expected.
    std::string cell(int col, int row) const { return form->StringGrid1->Cells(col, row); }
    std::string total() const { return form->LabelTotal->text().toStdString(); }
    // Types into counted cell `row` and leaves it for the next row.
    void type_cell(int row, const std::string& keys) {
        // The keys go through the grid's own key handling, which refuses letters and reacts to
        // operators; setting the cell's text would not exercise that.
        form->StringGrid1->setFocus();
        form->StringGrid1->Select(1, row);
        ui::type_text(*form->StringGrid1, keys);
    }
    // An entry is read and formatted when the selection moves to another row, so tests call this
    // before they check the finished amount.
    void leave_cell(int row) { form->StringGrid1->Select(1, row == 1 ? 2 : 1); }
    std::string file_in(const std::string& folder, const char* name) const { return folder + "/" + name; }
};

TEST_F(BankingFormTest, CreationFillsTheTenderRowsTerminalsAndOpeningPage) {
    write_store();
    open();
    EXPECT_EQ(form->Caption(), "Daily Banking");
    EXPECT_EQ(form->ActivePage(), bo::kOpeningPage);
    EXPECT_EQ(form->EditStoreP1->Text(), "7");
    EXPECT_EQ(form->RadioGroup1->ItemIndex(), kStore);
    ASSERT_EQ(form->ComboBox1->ItemCount(), 2);
    EXPECT_EQ(form->ComboBox1->Items(1), "2");
    // Rows of the status grid start at 0, so terminal 2 is in row 1.
    EXPECT_EQ(form->StringGrid3->Cells(0, 1), "2");
    EXPECT_EQ(cell(0, 1), "CASH");
    EXPECT_EQ(cell(0, 3), "DEBIT");
    EXPECT_EQ(cell(1, 2), "0.00");
    EXPECT_FALSE(form->ComboBox1->isVisibleTo(form.get()));
    ui::click(*form->RadioGroup1->Button(kCashier));
    EXPECT_TRUE(form->ComboBox1->isVisibleTo(form.get()));
    EXPECT_TRUE(form->EditCashierP1->isVisibleTo(form.get()));
    EXPECT_FALSE(form->EditClerkP1->isVisibleTo(form.get()));
    // Typed keys are filtered and the letter is lost, while SetText can put a letter into the box.
    ui::type_text(*form->EditCashierP1, "1a2");
    EXPECT_EQ(form->EditCashierP1->Text(), "12");
}

TEST_F(BankingFormTest, AStoreWithoutTendersShowsAnEmptyGridAndStillSaves) {
    write_store(false);
    bank(kTerminal);
    EXPECT_EQ(form->TenderRows().Count(), 0);
    EXPECT_EQ(cell(0, 1), "");
    EXPECT_EQ(total(), "0.00");
    // No skips the print but still saves. Even without tenders the block has to end with its
    // closing 99 record.
    script.expect(ModalResult::No);
    form->Close();
    form.reset();
    const std::string banking = testsupport::read_whole_file(file_in(t1, bo::kBankingDatFile));
    EXPECT_NE(banking.find("\xBA"
                           "99\r\n"),
              std::string::npos);
}

TEST_F(BankingFormTest, CountedCellsReadCentsAmountsAndOperations) {
    write_store();
    bank(kTerminal);
    // Without a point the digits are cents, so 1234 is 12.34; with a point they are an amount.
    type_cell(1, "1234");
    leave_cell(1);
    EXPECT_EQ(cell(1, 1), "12.34");
    type_cell(2, "12.3");
    leave_cell(2);
    EXPECT_EQ(cell(1, 2), "12.30");
    // 20 five-dollar bills: the operands of an operation are plain numbers.
    type_cell(3, "20*");
    // The operator moves the first operand to Labmemory and empties the cell for the second.
    EXPECT_TRUE(form->Labmemory->isVisibleTo(form.get()));
    EXPECT_EQ(form->Labmemory->text().toStdString(), "20");
    EXPECT_EQ(cell(1, 3), "");
    ui::type_text(*form->StringGrid1, "5");
    leave_cell(3);
    EXPECT_EQ(cell(1, 3), "100.00");
    EXPECT_FALSE(form->Labmemory->isVisibleTo(form.get()));
    EXPECT_EQ(total(), "124.64");
    // Each operator, with and without points, and a chain completed by the next operator.
    struct Operation {
        const char* keys;
        const char* shown;
    };
    // Row 3 still holds the last result, and the new entry replaces it. In 20*5+3 the plus
    // completes 20 * 5 = 100 and starts 100 + 3, so the operations run in the order typed.
    for (const Operation& op : {Operation{"20.00*5.", "100.00"}, Operation{"100/8", "12.50"},
                                Operation{"12.5+0.25", "12.75"}, Operation{"50-0.5", "49.50"},
                                Operation{"20*5+3", "103.00"}}) {
        SCOPED_TRACE(op.keys);
        type_cell(3, op.keys);
        leave_cell(3);
        EXPECT_EQ(cell(1, 3), op.shown);
    }
    // With no operation pending, digits are cents again: 10000 is 100.00.
    type_cell(3, "10000");
    leave_cell(3);
    EXPECT_EQ(cell(1, 3), "100.00");
    // Letters are refused; a division by zero keeps the cell and says so.
    type_cell(1, "x");
    EXPECT_EQ(cell(1, 1), "12.34");
    // An operation may begin with the operator, since the cell already holds 12.34. What stays
    // after the error is the typed "0.", neither formatted nor set back to 12.34.
    type_cell(1, "/0.");
    leave_cell(1);
    EXPECT_EQ(cell(1, 1), "0.");
    ASSERT_FALSE(script.calls_of(ui::CallKind::Error).empty());
    EXPECT_EQ(script.calls_of(ui::CallKind::Error).back().text, "Division by zero");
}

TEST_F(BankingFormTest, TheWindowIncludesItsToTimeAndExcludesBeforeItsFromTime) {
    write_store();
    // The sales of 5 at 23:59 and 11 at 08:00 lie on the two limits and count; 7 at 07:59 does
    // not. That gives 5 + 11 = 16.
    sale(1, 5, 23, 59);
    sale(1, 7, 7, 59);
    sale(1, 11, 8, 0);
    open();
    ui::click(*form->RadioGroup1->Button(kTerminal));
    ui::click(*form->Button1);
    EXPECT_EQ(form->MaskEdit1->Text(), "05/06/26  ");
    EXPECT_EQ(form->MaskEdit2->Text(), "00:00");
    EXPECT_EQ(form->MaskEdit4->Text(), "23:59");
    form->MaskEdit2->SetText("08:00");
    expect_calculator_closed();
    ui::click(*form->Button2);
    ASSERT_EQ(form->ActivePage(), bo::kInputPage);
    EXPECT_DOUBLE_EQ(form->Summary().expected[0], 16);
}

TEST_F(BankingFormTest, BadTimeBoxesStopTheSecondContinue) {
    write_store();
    open();
    ui::click(*form->RadioGroup1->Button(kTerminal));
    ui::click(*form->Button1);
    form->MaskEdit2->SetText("25:00");
    // No calculator answer is queued, because the click must stop at the bad time before a
    // calculator opens.
    ui::click(*form->Button2);
    EXPECT_EQ(form->ActivePage(), bo::kTimePage);
    ASSERT_EQ(script.calls_of(ui::CallKind::Error).size(), 1u);
    EXPECT_NE(script.calls_of(ui::CallKind::Error)[0].text.find("25:00"), std::string::npos);
    // "24:00" reads as 23:59.
    form->MaskEdit2->SetText("00:00");
    form->MaskEdit4->SetText("24:00");
    expect_calculator_closed();
    ui::click(*form->Button2);
    EXPECT_EQ(form->ActivePage(), bo::kInputPage);
    // The corrected time is written back, so the box shows the limit that was used.
    EXPECT_EQ(form->MaskEdit4->Text(), "23:59");
}

TEST_F(BankingFormTest, AReaderErrorNamesTheFileAndGoesBackToTheTimePage) {
    write_store();
    open();
    // Removed after open, which would otherwise put an empty file in its place. The failure then
    // comes at the second Continue, where the sales are read.
    platform::fs::remove_file(t2 + "/SALES.DAT");
    ui::click(*form->RadioGroup1->Button(kTerminal));
    form->ComboBox1->SetItemIndex(1);
    ui::click(*form->Button1);
    ui::click(*form->Button2);
    EXPECT_EQ(form->ActivePage(), bo::kTimePage);
    ASSERT_EQ(script.calls_of(ui::CallKind::Error).size(), 1u) << script.transcript();
    const std::string text = script.calls_of(ui::CallKind::Error)[0].text;
    EXPECT_EQ(text.rfind("Error Opening BF_Table: ", 0), 0u) << text;
    EXPECT_NE(text.find("T2"), std::string::npos) << text;
}

TEST_F(BankingFormTest, CashierBankingReadsOnlyItsTerminalAndMatchesTheCashier) {
    write_store();
    // A wrong sum tells which rule broke: 100 comes from the other terminal, 20 from matching the
    // clerk number in place of the cashier number.
    sale(1, 100, 10, 0, 5, 0);
    sale(2, 3, 10, 0, 5, 9);
    sale(2, 20, 10, 0, 9, 5);
    bank(kCashier, 1, "5");
    EXPECT_DOUBLE_EQ(form->Summary().expected[0], 3);
    EXPECT_EQ(form->Summary().person_number, 5);
    EXPECT_EQ(form->Summary().terminal_number, 2);
}

TEST_F(BankingFormTest, ClerkBankingMatchesTheClerk) {
    write_store();
    sale(2, 3, 10, 0, 5, 9);
    sale(2, 20, 10, 0, 9, 5);
    // Here 20 is right, and 3 would mean that the cashier number was matched.
    bank(kClerk, 1, "5");
    EXPECT_DOUBLE_EQ(form->Summary().expected[0], 20);
}

TEST_F(BankingFormTest, CashierBoxesThatAreNoPositiveNumberStop) {
    write_store();
    open();
    ui::click(*form->RadioGroup1->Button(kCashier));
    // SetText gets past the key filter. Text that is no number stops at the first Continue, while
    // 0 passes it and stops at the second; neither brings up a message.
    form->EditCashierP1->SetText("x");
    ui::click(*form->Button1);
    EXPECT_EQ(form->ActivePage(), bo::kOpeningPage);
    form->EditCashierP1->SetText("0");
    ui::click(*form->Button1);
    ASSERT_EQ(form->ActivePage(), bo::kTimePage);
    ui::click(*form->Button2);
    EXPECT_EQ(form->ActivePage(), bo::kTimePage);
    EXPECT_TRUE(script.calls().empty()) << script.transcript();
}

TEST_F(BankingFormTest, BlindModeMasksExpectedAmountsAndF9ShowsThem) {
    write_store();
    sale(1, 5, 10, 0);
    // An amount of 0.004 shows as 0.00. Blind mode goes by the rounded amount, so this cell is
    // left blank and gets no ***.
    sale(1, 0.004, 10, 0, 0, 0, 1);
    bank(kTerminal);
    EXPECT_EQ(cell(2, 1), "***");
    EXPECT_EQ(cell(2, 2), "");
    EXPECT_EQ(cell(3, 1), "***");
    // Row 5 has the one non-zero amount of these rows, the 5.00 that F9 reveals below, so it alone
    // is masked.
    for (int row = 3; row <= 8; ++row)
        EXPECT_EQ(form->StringGrid2->Cells(1, row), row == 3 || row == 4 || row >= 6 ? "" : "***") << row;
    EXPECT_EQ(form->StringGrid2->Cells(1, 2), "5.00"); // taxable is not masked
    int key = vk::F9;
    form->FormKeyDown(key, {});
    EXPECT_TRUE(form->ManagerMode());
    EXPECT_EQ(cell(2, 1), "5.00");
    EXPECT_EQ(cell(3, 1), "-5.00");
    EXPECT_EQ(form->StringGrid2->Cells(1, 5), "5.00");
    EXPECT_EQ(form->StringGrid2->Cells(1, 3), "0.00");
    ui::click(*form->Button5);
    EXPECT_FALSE(form->ManagerMode());
    EXPECT_EQ(cell(2, 1), "***");
}

TEST_F(BankingFormTest, StoreBankingReadsClosedTerminalsAndLoadsTerminalTotals) {
    write_store();
    // The two sales differ, so an expected 5 shows that just the closed terminal 1 was read; the
    // open terminal 2 would raise it to 12.
    sale(1, 5, 10, 0);
    sale(2, 7, 10, 0);
    testsupport::write_text_file(file_in(t1, "Status.dat"), "closed\r\n");
    testsupport::write_text_file(file_in(t2, "Status.dat"), "OPEN\r\n");
    testsupport::write_text_file(file_in(t1, bo::kBankingTerminalFile), "8\xBA"
                                                                        "101\xBA"
                                                                        "3\xBA"
                                                                        "1\xBA"
                                                                        "1250\xBA"
                                                                        "1250\xBA"
                                                                        "0\r\n");
    open();
    ui::click(*form->Button1);
    ui::click(*form->Button2);
    ASSERT_EQ(form->ActivePage(), bo::kTerminalStatusPage);
    // The status is shown as it stands in the file, while the check for a closed terminal accepts
    // lower case.
    EXPECT_EQ(form->StringGrid3->Cells(1, 0), "closed");
    EXPECT_EQ(form->StringGrid3->Cells(1, 1), "OPEN");
    // The button texts are checked in here because the click returns only after the dialog has
    // closed. Yes loads the terminal totals: the 1250 saved for terminal 1 arrives as 12.50
    // counted cash.
    script.expect_dialog([this](QDialog&) {
        EXPECT_EQ(form->CashCalc().BitBtn2->text().toStdString(), "READ TERMINAL TOTALS");
        EXPECT_EQ(form->CashCalc().BitBtn3->text().toStdString(), "READ CASHIER TOTALS");
        EXPECT_EQ(form->CashCalc().Labels[9]->text().toStdString(), "$.25");
        return ModalResult::Yes;
    });
    ui::click(*form->Button3);
    ASSERT_EQ(form->ActivePage(), bo::kInputPage);
    EXPECT_DOUBLE_EQ(form->Summary().expected[0], 5);
    EXPECT_EQ(cell(1, 1), "12.50");
    EXPECT_EQ(total(), "12.50");
}

TEST_F(BankingFormTest, TheCalculatorPutsTheCashCountInTheCashRow) {
    write_store();
    open();
    ui::click(*form->RadioGroup1->Button(kTerminal));
    ui::click(*form->Button1);
    // Box 4 counts 20.00 and box 9 counts .25, so the cash is 3 * 20.00 + 2 * 0.25 = 60.50.
    expect_calculator_closed({{4, "3"}, {9, "2"}});
    ui::click(*form->Button2);
    EXPECT_EQ(cell(1, 1), "60.50");
    EXPECT_EQ(total(), "60.50");
}

TEST_F(BankingFormTest, WithoutACashRowTheCalculatorPlacesNothing) {
    write_store();
    {
        // The inner block ends the store object's life before the window opens the file. Cash type
        // 3 names slot 2, which is empty, so no grid row is the cash row and the counted 60.00
        // must not land in another one.
        shared::TStoreTag store(setup.DataDir, "StoreTag.Dat");
        store.writecash_type(3);
        ASSERT_TRUE(store.Post());
    }
    open();
    ui::click(*form->RadioGroup1->Button(kTerminal));
    ui::click(*form->Button1);
    expect_calculator_closed({{4, "3"}});
    ui::click(*form->Button2);
    EXPECT_EQ(cell(1, 1), "0.00");
    EXPECT_EQ(total(), "0.00");
}

TEST_F(BankingFormTest, PrintingSavesOnceAndLocksTheGrid) {
    write_store();
    sale(2, 5, 10, 0);
    bank(kTerminal, 1);
    type_cell(1, "500");
    leave_cell(1);
    ui::click(*form->ButtonPrint);
    EXPECT_EQ(prints, 1);
    const std::string banking = testsupport::read_whole_file(file_in(t2, bo::kBankingDatFile));
    const std::string carried = testsupport::read_whole_file(file_in(t2, bo::kBankingTerminalFile));
    // A terminal banking is saved in its terminal's folder; the data folder is for store bankings.
    EXPECT_FALSE(platform::fs::file_exists(file_in(setup.DataDir, bo::kBankingDatFile)));
    EXPECT_NE(banking.find("\xBA"
                           "3\xBA"
                           "1\xBA"
                           "500\xBA"
                           "500\xBA"
                           "0"),
              std::string::npos)
        << banking;
    // The second print must leave both files as they are: another save would append a second block
    // to Banking.dat and add the amounts to the carried totals again.
    ui::click(*form->ButtonPrint);
    EXPECT_EQ(prints, 2);
    bool copy = false;
    for (const auto& step : canvas.steps)
        copy = copy || step.text == "Copy";
    EXPECT_TRUE(copy);
    EXPECT_EQ(testsupport::read_whole_file(file_in(t2, bo::kBankingDatFile)), banking);
    EXPECT_EQ(testsupport::read_whole_file(file_in(t2, bo::kBankingTerminalFile)), carried);
    // Once the banking is saved the grid refuses keys, which keeps the screen equal to the saved
    // figures.
    type_cell(1, "9");
    EXPECT_EQ(cell(1, 1), "5.00");
    form->Close(); // asks nothing
    form.reset();
    EXPECT_TRUE(script.calls_of(ui::CallKind::Confirmation).empty()) << script.transcript();
}

TEST_F(BankingFormTest, StoreBankingSavesInTheDataDirectory) {
    write_store();
    bank(kStore);
    form->ButtonPrintClick(true);
    EXPECT_TRUE(platform::fs::file_exists(file_in(setup.DataDir, bo::kBankingDatFile)));
}

TEST_F(BankingFormTest, ClosingUnprintedAsksAndYesPrintsAndSaves) {
    write_store();
    bank(kTerminal, 1);
    script.expect(ModalResult::Yes);
    form->Close();
    form.reset();
    EXPECT_EQ(prints, 1);
    EXPECT_TRUE(platform::fs::file_exists(file_in(t2, bo::kBankingDatFile)));
}

TEST_F(BankingFormTest, ClosingUnprintedAndNoSavesWithoutPrinting) {
    write_store();
    bank(kTerminal, 1);
    // No refuses the print, not the save: the banking file is written after either answer.
    script.expect(ModalResult::No);
    form->Close();
    form.reset();
    EXPECT_EQ(prints, 0);
    EXPECT_TRUE(platform::fs::file_exists(file_in(t2, bo::kBankingDatFile)));
}

TEST_F(BankingFormTest, ALogOffCloseAsksNothingAndWritesNothing) {
    write_store();
    testsupport::write_text_file(file_in(t2, bo::kBankingCashierFile), "8\xBA"
                                                                       "102\xBA"
                                                                       "3\xBA"
                                                                       "1\xBA"
                                                                       "100\xBA"
                                                                       "100\xBA"
                                                                       "0\r\n");
    open();
    ui::click(*form->RadioGroup1->Button(kTerminal));
    form->ComboBox1->SetItemIndex(1);
    ui::click(*form->Button1);
    // OK loads the cashier totals, here 100 cents from terminal 2, so a carried file has been read
    // in by the time the window closes.
    script.expect_dialog([](QDialog&) { return ModalResult::OK; });
    ui::click(*form->Button2);
    EXPECT_EQ(cell(1, 1), "1.00");
    // With Tag -1, Close skips both the question and the save. The cashier file stays as well,
    // because files that were read in are removed by the save.
    form->setProperty("Tag", -1);
    form->Close();
    form.reset();
    EXPECT_TRUE(script.calls_of(ui::CallKind::Confirmation).empty());
    EXPECT_FALSE(platform::fs::file_exists(file_in(t2, bo::kBankingDatFile)));
    EXPECT_TRUE(platform::fs::file_exists(file_in(t2, bo::kBankingCashierFile)));
}

TEST(BankingAmountText, DotMeansAnAmountOtherwiseCents) {
    EXPECT_DOUBLE_EQ(bo::AmountFromText("1234"), 12.34);
    EXPECT_DOUBLE_EQ(bo::AmountFromText("12.3"), 12.3);
    // Text that is no number gives 0, as an empty one does, and throws nothing.
    EXPECT_DOUBLE_EQ(bo::AmountFromText("abc"), 0);
    EXPECT_DOUBLE_EQ(bo::AmountFromText(""), 0);
}

} // namespace
