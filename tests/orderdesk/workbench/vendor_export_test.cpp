// The vendor order files and confirmations: the line layouts and conversions as bytes, then the
// order screen's request button over the demo store's orders (text formats, NBL, PharmaClick,
// the confirmation read back and its failures), and the hidden reset entries.
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <gtest/gtest.h>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "../support/demo_store_fixture.h"
#include "orderdesk/workbench/order_screen_layout.h"
#include "orderdesk/workbench/order_window.h"
#include "orderdesk/workbench/reserve_qty_dlg.h"
#include "orderdesk/workbench/vendor_export.h"
#include "platform/data/field.h"
#include "platform/data/table.h"
#include "platform/fs/files.h"
#include "platform/text/strings.h"
#include "platform/ui/controls.h"
#include "platform/ui/scripted_ui.h"
#include "platform/xbase/dbf_table.h"
#include "shared/tables/orvanta_table.h"
#include "temp_dir.h"

namespace orderdesk {
namespace {

namespace pd = platform::data;
namespace pui = platform::ui;

// ---- layouts ----

TEST(VendorExportLayout, HeaderAndRequestLines) {
    // The number is padded with zeros to three digits, so 3 becomes 003, but a longer one such as
    // 1234 is written whole.
    EXPECT_EQ(EodHeaderLine("1001", '\t', 3), "H1001\t 003");
    EXPECT_EQ(EodHeaderLine("PO-1", '\t', 1234), "HPO-1\t 1234");
    EXPECT_EQ(NblLine("1001", 24), "1001,24");
    EXPECT_EQ(NblLine("A", 2.5), "A,2.5");
    // The sum 0.1 + 0.2 is not exactly 0.3 in a double; the line must still carry the short form,
    // without the trailing digits of the binary error.
    EXPECT_EQ(NblLine("A", 0.1 + 0.2), "A,0.3");
    // Exceptions are mentioned only when there are some, and only that word has a singular.
    // "Items" stays plural, which is why later tests expect "1 Items found".
    EXPECT_EQ(ConfirmationQuestion(3, 0), "3 Items found\n\n Continue?");
    EXPECT_EQ(ConfirmationQuestion(2, 1), "2 Items and 1 Exception found\n\n Continue?");
    EXPECT_EQ(ConfirmationQuestion(0, 4), "0 Items and 4 Exceptions found\n\n Continue?");
}

TEST(VendorExportLayout, ConnectionChoicesListTheEnabledTextFormats) {
    // The flags stand in the order EOD, LCD, BDL, NBL, PharmaClick, as the single-flag cases below
    // show. With several set there is no single connection, so the answer is -1, the same value as
    // for none at all.
    ExportFormats all{true, true, true, false, false};
    EXPECT_EQ(OnlyEnabledConnection(all), -1);
    ASSERT_EQ(ConnectionChoices(all).size(), 3u);
    EXPECT_EQ(ConnectionChoices(all)[1].second, "Liquor Connect");
    // NBL is switched on as well but gets no entry, since the choices cover only the first three
    // flags.
    ExportFormats eod_nbl{true, false, false, true, false};
    ASSERT_EQ(ConnectionChoices(eod_nbl).size(), 1u);
    EXPECT_EQ(ConnectionChoices(eod_nbl)[0], (std::pair<int, std::string>{0, "Electronic Order Desk"}));
    EXPECT_EQ(OnlyEnabledConnection(ExportFormats{false, false, false, false, true}), kConnPharmaClick);
    EXPECT_EQ(OnlyEnabledConnection(ExportFormats{false, false, true, false, false}), kConnBDL);
    EXPECT_EQ(OnlyEnabledConnection(ExportFormats{}), -1);
}

TEST(VendorExportLayout, ConfirmationLinesConvertByPosition) {
    // Both reply layouts end up in one tab-separated order: letter, code, kind, price, quantity.
    // LCD and BDL lines hold the quantity before the price, so 0012 followed by 05 and 0000250
    // comes out as CS, 0000250, 0012. Status 05 turns into CS only with a price above zero; other
    // statuses such as 01 pass through.
    struct Case {
        const char* line;
        int connection;
        const char* converted;
    } cases[] = {
        // EOD: letter, code 2-7, kind 8-9, price 10-19, quantity 20-23.
        {"D001001CS00000001500020", kConnEOD, "D\t001001\tCS\t0000000150\t0020"},
        {"D001001CS0000000150", kConnEOD, "D001001CS0000000150"}, // 19 characters: unconverted
        {"D001001CS00000001500", kConnEOD, "D\t001001\tCS\t0000000150\t0"},
        // LCD/BDL: letter, code 9-14, quantity 19-22, status 23-24, price 25-31.
        {"D       001001    0012050000250", kConnLCD, "D\t001001\tCS\t0000250\t0012"},
        {"D       001001    0012050000000", kConnLCD, "D\t001001\t  \t0000000\t0012"}, // zero price
        {"D       001001    0012010000250", kConnBDL, "D\t001001\t01\t0000250\t0012"},
        {"D       001001    0012", kConnBDL, "D\t001001\t  \t0000000\t0012"},   // nothing past the line
    };
    for (const Case& c : cases)
        EXPECT_EQ(ConvertReplyLine(c.line, c.connection), c.converted) << c.line;
    // The parts may be separated by tabs or runs of spaces. The second is right-aligned to 11
    // characters and the third to 15, hence 10 spaces before the 2 and 14 before the X.
    EXPECT_EQ(ConvertReplyHeader("  H1001 \t 2   X", kConnEOD), "H1001\t" + std::string(10, ' ') + "2\t" +
                                                                  std::string(14, ' ') + "X");
    // With only two parts the result is joined by a comma instead of being padded into columns.
    EXPECT_EQ(ConvertReplyHeader("H 1", kConnEOD), "H,1");
    // This header is cut by position: characters 16-19 give ABCD and 20-27 give 12345678. The
    // middle column, where an EOD header has its line count, is filled with 999, and the widths of
    // 11 and 15 are kept.
    EXPECT_EQ(ConvertReplyHeader("HEADER.........ABCD12345678", kConnLCD),
              "HABCD\t" + std::string(8, ' ') + "999\t" + std::string(7, ' ') + "12345678");
    // The price digits are hundredths, so 0000000150 reads as 1.5, and leading zeros of the
    // quantity go. Text that is no number, or is empty, counts as 0 rather than failing.
    EXPECT_EQ(ConfirmationListLine("1001", "0000000150", "0020", "CS"), "1001\t1.5\t20\tCS");
    EXPECT_EQ(ConfirmationListLine("1001", "12x", "", "KE"), "1001\t0\t0\tKE");
}

TEST(VendorExportLayout, PharmaClickRequestIsOneRunOfSegments) {
    testsupport::TempDir dir;
    // An empty or blank vendor code falls back to the item code, padded to six: 123 with quantity
    // 5 becomes 0001235, and the true flag adds the C. A vendor code that is present wins, as V9
    // does below, where 1.5 is also rounded to 2.
    const std::vector<PharmaClickLine> lines{{"123", "", 5, true}, {"456789", "  ", 2, false}};
    WritePharmaClickRequest(dir.file("pc.txt"), kDefaultPharmaClickCustomer, "1001", lines);
    EXPECT_EQ(platform::fs::read_file(dir.file("pc.txt")), "ACE0000000+CU123455+PO1001+0001235C+4567892+AAAAAAAAAA+");
    // The same path is written again, and the read below finds only the new request: the file is
    // replaced, not appended to.
    WritePharmaClickRequest(dir.file("pc.txt"), "77", "1001", {{"123", "V9", 1.5, false}});
    EXPECT_EQ(platform::fs::read_file(dir.file("pc.txt")), "ACE0000000+CU000077+PO1001+0000V92+AAAAAAAAAA+");
}

TEST(VendorExportLayout, TheBackupReplacesAnOlderOneOnlyWhenTheFileIsThere) {
    testsupport::TempDir dir;
    testsupport::write_text_file(dir.file("CONF.TXT"), "new");
    testsupport::write_text_file(dir.file("CONF.Bak"), "old");
    MoveToBackup(dir.file("CONF.TXT"));
    EXPECT_FALSE(platform::fs::file_exists(dir.file("CONF.TXT")));
    EXPECT_EQ(platform::fs::read_file(dir.file("CONF.Bak")), "new");
    // The source is now gone. The call has to fail without first removing the existing backup, or
    // the only remaining copy of the confirmation would be lost.
    EXPECT_THROW(MoveToBackup(dir.file("CONF.TXT")), platform::FileError);
    EXPECT_EQ(platform::fs::read_file(dir.file("CONF.Bak")), "new"); // kept
}

// ---- through the window ----

class VendorExportWindowTest : public orderdesk_test::DemoStoreTest {
protected:
    pui::ScriptedUi scripted;
    pui::ScopedUi scoped{scripted};

    void TearDown() override {
        if (HasFailure()) std::cerr << scripted.transcript();
    }
    void Build(const std::string& porders_section, const std::string& ini_lines) {
        BuildDemoStore("[PORDERS]\r\n" + porders_section);
        std::string ini = platform::fs::read_file(data + "/PORDERS.INI");
        const std::size_t at = ini.find("[PORDERS]");
        ASSERT_NE(at, std::string::npos);
        // The first argument of Build goes into the store's settings, while these lines are
        // inserted directly under the section header of PORDERS.INI, so they belong to [PORDERS]
        // whatever follows. The header line has to end in a newline for the position to be right.
        ini.insert(ini.find('\n', at) + 1, ini_lines);
        testsupport::write_text_file(data + "/PORDERS.INI", ini);
    }
    std::unique_ptr<TForm1> Make() {
        OrderDeskServices services{setup, scripted, clock};
        services.current_directory = dir.path();
        auto form = std::make_unique<TForm1>(std::move(services));
        // Qt reports a child widget as visible only once its window is shown, and the tests check
        // isVisible on the button.
        form->Show();
        // The tests open a printed order, PO-00002, as well as the open PO-00001, so the view is
        // set to all orders.
        form->ApplyView(OrderView::All);
        return form;
    }
    void Open(TForm1& form, const char* ponum) {
        ASSERT_TRUE(form.TablePORDERS->FindKey({pd::FieldValue{std::string(ponum)}}));
        // The click edits the order under the cursor, so FindKey must come first. The page check
        // after it catches an edit that did not open the order.
        form.ButtonP8B8->click(); // "Edit"
        ASSERT_EQ(form.PageControl3->currentWidget(), form.Viewing);
    }
    // One button serves requests and confirmations alike; its text tells which step the order is
    // at. The cast gives null if the control is of another class.
    QPushButton* Button(TForm1& form) { return qobject_cast<QPushButton*>(form.OrderWidget(OrderControl::EodOutFile)); }
    // A box of the window: its text kept, answered with `answer`.
    void Box(pui::ModalResult answer, std::string* text = nullptr) {
        // The handler runs later and writes through the pointer, so the caller's string must still
        // exist when the box appears. A dialog without a "Message" label leaves its object name
        // there instead.
        scripted.expect_dialog([answer, text](QDialog& dialog) {
            if (text) {
                auto* label = dialog.findChild<QLabel*>("Message");
                *text = label ? label->text().toStdString() : dialog.objectName().toStdString();
            }
            return answer;
        });
    }
    void StatusDialog(std::string* count) {
        scripted.expect_dialog([count](QDialog& dialog) {
            // If another dialog turns up, the string stays empty and the caller's comparison of
            // the count fails.
            if (auto* f = dynamic_cast<TFormSendRequestStatus*>(&dialog)) *count = f->lbTotalRecordsProcessed->text().toStdString();
            return pui::ModalResult::OK;
        });
    }
    // Moves the form's own cursor to the order. A missing field, a null and a stored false all
    // give false.
    bool Mark(TForm1& form, const char* ponum, const char* field) {
        EXPECT_TRUE(form.TablePORDERS->Locate("PONUM", {std::string(ponum)}));
        const pd::Field* f = form.TablePORDERS->FindField(field);
        return f && !f->IsNull() && f->AsBoolean();
    }
    // Writes to the order under the cursor; the caller has to locate it first.
    void SetMark(TForm1& form, const char* field, bool value) {
        form.TablePORDERS->Edit();
        form.TablePORDERS->FieldByName(field).SetAsBoolean(value);
        form.TablePORDERS->Post();
    }
    // Reads through a separate table object, so it sees what was posted rather than what the form
    // holds. "(none)" means that no line matched, while an empty string means that the line exists
    // with an empty field. If several lines match, the last one counts.
    std::string Stored(const std::string& ponum, const std::string& code, const char* field) {
        bo::TOrvantaTable t(setup, clock);
        t.SetDatabaseName(data);
        t.SetTableName("PDETAILS");
        t.Open();
        std::string value = "(none)";
        for (t.First(); !t.Eof(); t.Next())
            if (platform::trim(t.FieldByName("PONUM").AsString()) == ponum &&
                platform::trim(t.FieldByName("CODE").AsString()) == code)
                value = platform::trim(t.FieldByName(field).AsString());
        t.Close();
        return value;
    }
    // Changes the stored lines behind the form's back. The tests therefore call it before Make, or
    // after leaving the order and before opening it again.
    void SetLine(const std::string& ponum, const std::string& code, const char* field, double value) {
        bo::TOrvantaTable t(setup, clock);
        t.SetDatabaseName(data);
        t.SetTableName("PDETAILS");
        t.Open();
        for (t.First(); !t.Eof(); t.Next())
            if (platform::trim(t.FieldByName("PONUM").AsString()) == ponum &&
                platform::trim(t.FieldByName("CODE").AsString()) == code) {
                t.Edit();
                t.FieldByName(field).SetAsFloat(value);
                t.Post();
            }
        t.Close();
    }
};

TEST_F(VendorExportWindowTest, EodExportWritesHeaderAndDetailLinesAndMarksTheOrder) {
    Build("EODEnable=1\r\n", "File2=" + dir.file("EODOUT.TXT") + "\r\n");
    // Three lines, one of quantity 0; 2.5 and 3.5 round half to even.
    SetLine("PO-00001", "1001", "ORDERED", 2.5);
    SetLine("PO-00001", "1002", "ORDERED", 0);
    auto form = Make();
    Open(*form, "PO-00001");
    form->Edit1->SetText("1003");
    form->Edit3->SetText("3.5");
    form->Button1Click();
    ASSERT_NE(form->ExportWriter(), nullptr);
    ASSERT_TRUE(Button(*form)->isVisible());
    EXPECT_EQ(Button(*form)->text().toStdString(), "Send Request");
    Button(*form)->click();
    // The line with quantity 0 is left out, 2.5 becomes 0002 and 3.5 becomes 0004. The number in
    // the header, 003, is one more than the detail lines that follow.
    EXPECT_EQ(platform::fs::read_file(dir.file("EODOUT.TXT")), "HPO-00001\t 003\r\nD001001\t0002\r\nD001003\t0004\r\n");
    EXPECT_TRUE(Mark(*form, "PO-00001", "EXPORTED_"));
    EXPECT_EQ(Button(*form)->text().toStdString(), "Confirmation");
    // Leaving the order screen frees the writer.
    form->DMOpeningScreen1Click();
    EXPECT_EQ(form->ExportWriter(), nullptr);
    // No answer was queued in this test and none may be left over: with one connection enabled,
    // the export asks nothing.
    EXPECT_EQ(scripted.pending_answers(), 0u);
}

TEST_F(VendorExportWindowTest, TheItemStatusTableWarnsAndOkSkips) {
    Build("EODEnable=1\r\n", "File2=" + dir.file("EODOUT.TXT") + "\r\nFile4=" + dir.path() + "\r\n");
    {
        // The inner block closes the new table before it is opened again below through the other
        // table class.
        auto items = platform::xbase::DbfTable::create(dir.file("ITEM.DBF"), {{"CSPC", 'C', 12, 0}, {"STATUS", 'C', 1, 0}}, {});
    }
    bo::TOrvantaTable t(setup, clock);
    t.SetDatabaseName(dir.path());
    t.SetTableName("ITEM.DBF");
    t.Open();
    t.Append();
    t.FieldByName("CSPC").SetAsString("1002");
    t.FieldByName("STATUS").SetAsString("A");
    t.Post();
    t.Close();
    auto form = Make();
    Open(*form, "PO-00001");
    std::string warning;
    Box(pui::ModalResult::OK, &warning); // 1001 is not in ITEM.DBF
    Button(*form)->click();
    EXPECT_EQ(warning, "code invalid : 1001 Inactive\nPress OK to Skip");
    // Skipping drops only the one line: 1002, listed with status A, is still written, and the
    // header number goes down to 002.
    EXPECT_EQ(platform::fs::read_file(dir.file("EODOUT.TXT")), "HPO-00001\t 002\r\nD001002\t0006\r\n");
}

TEST_F(VendorExportWindowTest, TheConnectionChoiceListsTheEnabledTextFormats) {
    Build("EODEnable=1\r\nLCDEnable=1\r\nBDLEnable=1\r\n",
          "File2=" + dir.file("EOD.TXT") + "\r\nLCDFile2=" + dir.file("LCD.TXT") + "\r\nBDLFile2=" + dir.file("BDL.TXT") + "\r\n");
    auto form = Make();
    Open(*form, "PO-00001");
    std::vector<std::string> names;
    scripted.expect_dialog([&](QDialog& dialog) {
        auto* combo = dialog.findChild<QComboBox*>("ComboBox1");
        for (int i = 0; combo && i < combo->count(); ++i)
            names.push_back(combo->itemText(i).toStdString());
        // Entry 1 is the LCD format, so only LCDFile2 may be written. Its lines have no header: a
        // six-digit code, a comma and a four-digit quantity.
        combo->setCurrentIndex(1);
        return pui::ModalResult::OK;
    });
    Button(*form)->click();
    EXPECT_EQ(names, (std::vector<std::string>{"Electronic Order Desk", "Liquor Connect", "BDL"}));
    EXPECT_EQ(platform::fs::read_file(dir.file("LCD.TXT")), "001001,0024\r\n001002,0006\r\n");
    EXPECT_FALSE(platform::fs::file_exists(dir.file("EOD.TXT")));
    // Cancel: nothing written, no mark.
    form->MnuAllowResendRequestClick();
    EXPECT_FALSE(Mark(*form, "PO-00001", "EXPORTED_"));
    scripted.expect(pui::ModalResult::Cancel);
    Button(*form)->click();
    EXPECT_FALSE(Mark(*form, "PO-00001", "EXPORTED_"));
    EXPECT_EQ(platform::fs::read_file(dir.file("LCD.TXT")), "001001,0024\r\n001002,0006\r\n");
    EXPECT_FALSE(platform::fs::file_exists(dir.file("BDL.TXT")));
}

TEST_F(VendorExportWindowTest, EodWithNblListsOnlyTheEodFormat) {
    Build("EODEnable=1\r\nNBLEnable=1\r\n", "File2=" + dir.file("EOD.TXT") + "\r\n");
    auto form = Make();
    Open(*form, "PO-00001");
    // The dialog appears although it offers just one format, because two connections are enabled.
    // Cancel gives -1, so the caller can tell it from a real choice.
    scripted.expect(pui::ModalResult::Cancel);
    EXPECT_EQ(form->SelectConnection(), -1);
    std::vector<std::string> names;
    scripted.expect_dialog([&](QDialog& dialog) {
        auto* combo = dialog.findChild<QComboBox*>("ComboBox1");
        for (int i = 0; combo && i < combo->count(); ++i)
            names.push_back(combo->itemText(i).toStdString());
        return pui::ModalResult::OK;
    });
    EXPECT_EQ(form->SelectConnection(), kConnEOD);
    EXPECT_EQ(names, (std::vector<std::string>{"Electronic Order Desk"}));
}

TEST_F(VendorExportWindowTest, NblRequestOfAnOpenOrderAndItsRefusals) {
    Build("NBLEnable=1\r\n", "NBLInitialDir=" + dir.path() + "\r\n");
    auto form = Make();
    Open(*form, "PO-00001");
    // The answer has no extension, and the file is still written as NBL1.CSV. The file dialog
    // comes before the status dialog, so the answers are queued in that order.
    scripted.expect_file(dir.file("NBL1"));
    std::string count;
    StatusDialog(&count);
    Button(*form)->click();
    EXPECT_EQ(platform::fs::read_file(dir.file("NBL1.CSV")), "1001,24\r\n1002,6\r\n");
    EXPECT_EQ(count, "2");
    EXPECT_TRUE(Mark(*form, "PO-00001", "EXPORTED_"));
    const auto files = scripted.calls_of(pui::CallKind::FileDialog);
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].file.file_name, "PO-00001");
    EXPECT_EQ(files[0].file.default_ext, "CSV");
    // Sent: the question; Cancel leaves file and mark.
    std::string question;
    Box(pui::ModalResult::Cancel, &question);
    Button(*form)->click();
    EXPECT_EQ(question, "Request has already been sent. Re-send?");
    EXPECT_TRUE(Mark(*form, "PO-00001", "EXPORTED_"));
    EXPECT_EQ(platform::fs::read_file(dir.file("NBL1.CSV")), "1001,24\r\n1002,6\r\n");
    EXPECT_EQ(scripted.pending_answers(), 0u);
    // Unposted received quantities refuse the request before any dialog.
    form->DMOpeningScreen1Click();
    // The form has left the order at this point, so reopening it picks up the changed line.
    SetLine("PO-00001", "1002", "UNP_RCPT", 1);
    Open(*form, "PO-00001");
    std::string refusal;
    Box(pui::ModalResult::OK, &refusal);
    EXPECT_FALSE(form->SendNBLRequest());
    EXPECT_EQ(refusal, "Unposted Order Quantities Found");
    // The PharmaClick request is called directly, although only NBL is enabled here, to reach the
    // same check on received quantities.
    Box(pui::ModalResult::OK, &refusal);
    EXPECT_FALSE(form->SendPharmaClickRequest());
    EXPECT_EQ(refusal, "Unposted Order Quantities Found");
    // A printed order is refused before the file dialog: nothing written, no mark.
    form->DMOpeningScreen1Click();
    Open(*form, "PO-00002");
    Box(pui::ModalResult::OK, &refusal);
    EXPECT_FALSE(form->SendNBLRequest());
    EXPECT_EQ(refusal, "Only an open order can be sent to NBL");
    EXPECT_FALSE(Mark(*form, "PO-00002", "EXPORTED_"));
    // The list of calls covers the whole test: the one file dialog is that of the first request,
    // so neither the cancelled re-send nor any refusal opened another.
    EXPECT_EQ(scripted.calls_of(pui::CallKind::FileDialog).size(), 1u);
}

TEST_F(VendorExportWindowTest, NblRequestOfAnOrderWithoutLinesIsEmptyAndStaysUnsent) {
    Build("NBLEnable=1\r\n", "");
    bo::TOrvantaTable t(setup, clock);
    t.SetDatabaseName(data);
    t.SetTableName("PDETAILS");
    t.Open();
    // Delete leaves the cursor on the following record, so Next is called only for lines that are
    // kept. Calling it after a Delete too would pass over a line.
    for (t.First(); !t.Eof();)
        if (platform::trim(t.FieldByName("PONUM").AsString()) == "PO-00001")
            t.Delete();
        else
            t.Next();
    t.Close();
    auto form = Make();
    Open(*form, "PO-00001");
    scripted.expect_file(dir.file("EMPTY.CSV"));
    std::string count;
    StatusDialog(&count);
    Button(*form)->click();
    EXPECT_EQ(platform::fs::read_file(dir.file("EMPTY.CSV")), "");
    EXPECT_EQ(count, "0");
    EXPECT_FALSE(Mark(*form, "PO-00001", "EXPORTED_"));
}

TEST_F(VendorExportWindowTest, PharmaClickRequestTakesTheCustomerNumberSetting) {
    Build("PharmaClickEnable=1\r\n", "");
    auto form = Make();
    Open(*form, "PO-00001");
    // The first pass runs without a customer setting and the second with 987, padded to 000987.
    // The form stays open in between, so the setting has to be read at each request.
    for (const std::string& customer : {std::string(), std::string("987")}) {
        if (!customer.empty()) {
            WritePordersKey(data, kPharmaClickCustomerKey, customer);
            // The first pass marked the order as sent, so this question comes ahead of the file
            // and status dialogs.
            Box(pui::ModalResult::OK); // "Request has already been sent. Re-send?"
        }
        scripted.expect_file(dir.file("PC.TXT"));
        std::string count;
        StatusDialog(&count);
        Button(*form)->click();
        // The demo lines carry no vendor code: the item codes padded to six.
        const std::string cu = customer.empty() ? "CU123455+" : "CU000987+";
        EXPECT_EQ(platform::fs::read_file(dir.file("PC.TXT")),
                  "ACE0000000+" + cu + "POPO-00001+00100124+0010026+AAAAAAAAAA+");
        EXPECT_EQ(count, "2");
        EXPECT_TRUE(Mark(*form, "PO-00001", "EXPORTED_"));
        EXPECT_EQ(ReadPordersKey(data, kPharmaClickInitialDirKey), dir.path() + "/");
        EXPECT_EQ(scripted.pending_answers(), 0u);
    }
}

class VendorConfirmationTest : public VendorExportWindowTest {
protected:
    // As a member of the derived class, the form is destroyed before the scripted UI held by the
    // base class.
    std::unique_ptr<TForm1> form;
    void SetUpOrder(const std::string& file_text, bool lcd = false) {
        const std::string conf = dir.file("CONF.TXT");
        // An empty text creates no file, while the settings still name its path; this is how the
        // missing-file case is set up.
        if (!file_text.empty()) testsupport::write_text_file(conf, file_text);
        Build(lcd ? "LCDEnable=1\r\n" : "EODEnable=1\r\n",
              (lcd ? "LCDFile1=" : "File1=") + conf + "\r\n");
        form = Make();
        ASSERT_TRUE(form->TablePORDERS->Locate("PONUM", {std::string("PO-00001")}));
        // The mark has to be set before the order is opened, so that the button starts at the
        // confirmation step instead of the request.
        SetMark(*form, "EXPORTED_", true);
        Open(*form, "PO-00001");
        ASSERT_EQ(Button(*form)->text().toStdString(), "Confirmation");
    }
};

// The header announces two lines. The first gives 1001 a quantity of 20 and, from 150 hundredths,
// a cost of 1.5. The second adds 1003, but its kind XX is not counted in the question, so it says
// 1 item. The line for 1002 comes third and is not read.
TEST_F(VendorConfirmationTest, EodConfirmationMovesQuantitiesAndStopsAfterTheAnnouncedLines) {
    SetUpOrder("H1 2 X\r\n"
               "D001001CS00000001500020\r\n"
               "D001003XX00000002000001\r\n"
               "D001002CS00000000750009\r\n");
    std::string question, remove;
    Box(pui::ModalResult::OK, &question);
    Box(pui::ModalResult::OK, &remove);
    Button(*form)->click();
    EXPECT_EQ(question, "1 Items found\n\n Continue?");
    EXPECT_EQ(remove, "Delete: " + dir.file("CONF.TXT"));
    // 1001 confirmed at 20 with its new cost; 1002 (past the two lines) emptied; 1003 added.
    EXPECT_EQ(Stored("PO-00001", "1001", "ORDERED"), "20");
    // Despite the field names, CONFIRMED takes over the quantity that was ordered, here 24, and
    // ORDERED receives the one from the reply.
    EXPECT_EQ(Stored("PO-00001", "1001", "CONFIRMED"), "24");
    EXPECT_EQ(Stored("PO-00001", "1001", "UNIT_COST"), "1.5");
    EXPECT_EQ(Stored("PO-00001", "1002", "ORDERED"), "");
    EXPECT_EQ(Stored("PO-00001", "1002", "CONFIRMED"), "6");
    EXPECT_EQ(Stored("PO-00001", "1003", "ORDERED"), "1");
    EXPECT_EQ(Stored("PO-00001", "1003", "UNIT_COST"), "2");
    EXPECT_EQ(Stored("PO-00001", "1003", "LINETYPE_"), "93");
    EXPECT_TRUE(Mark(*form, "PO-00001", "CONFIRMD_"));
    EXPECT_FALSE(platform::fs::file_exists(dir.file("CONF.TXT")));
    // Agreeing to the delete question moves the file to its backup name, so its content is still
    // there.
    EXPECT_TRUE(platform::fs::file_exists(dir.file("CONF.Bak")));
    EXPECT_FALSE(Button(*form)->isVisible());
    // "Allow Reconfirm" returns it to "Confirmation", "Allow Resend Request" to "Send Request".
    form->MnuAllowReconfirm->trigger();
    EXPECT_FALSE(Mark(*form, "PO-00001", "CONFIRMD_"));
    EXPECT_EQ(Button(*form)->text().toStdString(), "Confirmation");
    form->MnuAllowResendRequest->trigger();
    EXPECT_FALSE(Mark(*form, "PO-00001", "EXPORTED_"));
    EXPECT_EQ(Button(*form)->text().toStdString(), "Send Request");
    EXPECT_FALSE(form->MnuAllowReconfirm->isVisible());
}

TEST_F(VendorConfirmationTest, CancellingTheDeleteKeepsTheFile) {
    SetUpOrder("H1 1\r\nD001001CS00000000000007\r\n");
    std::string question;
    Box(pui::ModalResult::OK, &question);
    // This answers the second box only. The quantities have been moved by then, and Cancel affects
    // nothing but the file.
    Box(pui::ModalResult::Cancel);
    Button(*form)->click();
    EXPECT_EQ(question, "1 Items found\n\n Continue?");
    EXPECT_EQ(Stored("PO-00001", "1001", "ORDERED"), "7");
    EXPECT_EQ(Stored("PO-00001", "1001", "UNIT_COST"), "1.1"); // price 0: cost untouched
    EXPECT_TRUE(platform::fs::file_exists(dir.file("CONF.TXT")));
}

TEST_F(VendorConfirmationTest, LcdTakesStatusFiveAsACaseLineAndSkipsZeroPrices) {
    SetUpOrder("HEADER.........ABCD12345678\r\n"
               "D       001001    0012050000250\r\n"
               "D       001002    0003050000000\r\n"
               "D       009999    0003050000100\r\n",
               true);
    std::string question;
    Box(pui::ModalResult::OK, &question);
    Button(*form)->click();
    EXPECT_EQ(question, "1 Items found\n\n Continue?");
    EXPECT_EQ(Stored("PO-00001", "1001", "ORDERED"), "12");
    EXPECT_EQ(Stored("PO-00001", "1001", "CONFIRMED"), "24");
    // The reply offers 3 of item 1002, but at price zero the line has no CS kind and is not taken,
    // so the item ends up like one the reply does not mention.
    EXPECT_EQ(Stored("PO-00001", "1002", "ORDERED"), "");
    EXPECT_TRUE(Mark(*form, "PO-00001", "CONFIRMD_"));
    EXPECT_TRUE(platform::fs::file_exists(dir.file("CONF.TXT"))); // LCD: no delete question
}

TEST_F(VendorConfirmationTest, AMissingFileChangesNothing) {
    SetUpOrder("");
    std::string message;
    Box(pui::ModalResult::OK, &message);
    Button(*form)->click();
    EXPECT_EQ(message, "No confirmation lines were read from " + dir.file("CONF.TXT"));
    EXPECT_EQ(Stored("PO-00001", "1001", "ORDERED"), "24");
    EXPECT_EQ(Stored("PO-00001", "1001", "CONFIRMED"), "");
    EXPECT_FALSE(Mark(*form, "PO-00001", "CONFIRMD_"));
}

TEST_F(VendorConfirmationTest, AFailureWhileMovingLeavesTheOrderAsItWas) {
    SetUpOrder("H1 1\r\nD001001CS00000001500020\r\n");
    int moved = 0;
    form->OnConfirmLineMoved = [&](pd::DataSet&) {
        // The hook fails at the second line, when one has already been moved. The order must come
        // back whole, with the first move undone too.
        if (++moved == 2) throw std::runtime_error("disk full");
    };
    // Only the opening question is answered: the failure comes before the delete question, and the
    // exception ends up as a single error message.
    Box(pui::ModalResult::OK);
    Button(*form)->click();
    EXPECT_EQ(moved, 2);
    const auto errors = scripted.calls_of(pui::CallKind::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].text.find("disk full"), std::string::npos);
    for (const auto& [code, ordered] : {std::pair{"1001", "24"}, std::pair{"1002", "6"}}) {
        EXPECT_EQ(Stored("PO-00001", code, "ORDERED"), ordered) << code;
        EXPECT_EQ(Stored("PO-00001", code, "CONFIRMED"), "") << code;
    }
    EXPECT_FALSE(Mark(*form, "PO-00001", "CONFIRMD_"));
    // With the file in place and the order unmarked, the confirmation can be run again.
    EXPECT_TRUE(platform::fs::file_exists(dir.file("CONF.TXT")));
}

} // namespace
} // namespace orderdesk
