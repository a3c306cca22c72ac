// The receiving form over tables built in a temporary data directory: optional header fields,
// the list filter, the type and status columns, the store drop-downs, closing and the log.
#include "recording_scan_sink.h"
#include "receivedesk/app/receive_form.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

#include "platform/data/field.h"
#include "platform/fs/files.h"
#include "platform/text/strings.h"
#include "platform/ui/controls.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/form_driver.h"
#include "platform/ui/scripted_ui.h"
#include "receivedesk/data/receiving_tables.h"
#include "receivedesk/forms/list_option_dlg.h"
#include "shared/security/launch_signature.h"
#include "shared/settings/lruntag.h"
#include "shared/settings/systag.h"
#include "shared/settings/termtag.h"
#include "table_classes_fixture.h"

namespace receivedesk {
namespace {

// Gives each test a temporary data directory, a form built over it and a scripted user interface
// that answers the dialogs. Tables and ini files have to be in place before make_form, because the
// form reads them while it is being built.
class ReceiveFormTest : public bo_test::TablesTest {
protected:
    // The base set-up comes first since the program directory is then pointed at the temporary
    // directory. The ini files a test writes there are the ones the form finds.
    void SetUp() override {
        TablesTest::SetUp();
        setup.winprog = dir.path();
    }
    // configure runs after the defaults are filled in, so a test can replace any of the services
    // before they are moved into the form.
    std::unique_ptr<TForm1> make_form(const std::function<void(ReceiveDeskServices&)>& configure = {}) {
        ReceiveDeskServices services{setup, ui, clock};
        services.current_directory = dir.path();
        if (configure) configure(services);
        return std::make_unique<TForm1>(std::move(services));
    }
    // Adds one header record and closes the table again, so the form later opens it by itself.
    // Receipts take the type of a purchase order, 1, unless a test asks for another.
    void add_receipt(const char* idnum, int type, int status, int rcpt_type = 1) {
        auto t = open("RECHEAD.DBF", "IDNUM");
        t->Append();
        t->FieldByName("IDNUM").SetAsString(idnum);
        t->FieldByName("TYPE").SetAsInteger(type);
        t->FieldByName("STATUS").SetAsInteger(status);
        // FindField returns null for a field the table lacks, where the other fields are taken for
        // granted. This lets the helper serve tables built without RCPT_TYPE.
        if (auto* f = t->FindField("RCPT_TYPE")) f->SetAsInteger(rcpt_type);
        t->Post();
        t->Close();
    }
    // Collects the receipt numbers that pass the form's current filter. It walks the form's own
    // table and leaves it at the end, so a test that wants the current receipt must ask for it
    // before this call or position the table again.
    static std::vector<std::string> listed(TForm1& form) {
        std::vector<std::string> ids;
        for (form.TableMaster->First(); !form.TableMaster->Eof(); form.TableMaster->Next())
            ids.push_back(platform::trim(form.TableMaster->FieldByName("IDNUM").AsString()));
        return ids;
    }
    // Character fields are padded to their width, so the number is trimmed before it is compared.
    static std::string current(TForm1& form) {
        return platform::trim(form.TableMaster->FieldByName("IDNUM").AsString());
    }
    // RECHEAD.DBF with the layout's fields and these optional ones.
    void make_header_with(const std::vector<platform::xbase::FieldSpec>& extra) {
        shared::LayoutResult layout = shared::read_layout(build_paths::schema_dir() + "/RECHEAD.DEF");
        // An ASSERT can be used here because the helper returns void; on failure it leaves the
        // helper, not the calling test.
        ASSERT_TRUE(layout.ok());
        std::vector<platform::xbase::FieldSpec> fields;
        // An extra field replaces the layout's field of that name.
        for (const shared::TableField& f : layout.layout().table_fields)
            if (std::none_of(extra.begin(), extra.end(), [&f](const auto& e) { return e.name == f.name; }))
                fields.push_back({f.name, f.type, f.width, f.decimals});
        // The extra fields go to the end of the record, including one that takes the place of a
        // field from the layout.
        fields.insert(fields.end(), extra.begin(), extra.end());
        make_custom_table("RECHEAD", fields, {{"IDNUM", "IDNUM"}});
    }
    // Looks in the grid of the receipt list and compares the name with its case.
    static bool has_column(TForm1& form, const char* name) {
        for (const auto& column : form.DBGrid1->Columns())
            if (column.field_name == name) return true;
        return false;
    }
    // Being a member of the fixture, it outlives the forms that the tests hold in local variables.
    platform::ui::ScriptedUi ui;
};

TEST_F(ReceiveFormTest, HeaderWithoutOptionalFieldsOpens) {
    shared::LayoutResult layout = shared::read_layout(build_paths::schema_dir() + "/RECHEAD.DEF");
    ASSERT_TRUE(layout.ok());
    std::vector<platform::xbase::FieldSpec> fields;
    // Leaves out each optional field; the rfind at position 0 is a prefix test, so it drops every
    // field whose name begins with NOTES.
    for (const shared::TableField& f : layout.layout().table_fields)
        if (f.name != "RCPT_TYPE" && f.name != "DESC" && f.name != "INVOICE_" &&
            f.name.rfind("NOTES", 0) != 0)
            fields.push_back({f.name, f.type, f.width, f.decimals});
    make_custom_table("RECHEAD", fields, {{"IDNUM", "IDNUM"}});
    add_receipt("000001", 1, 0);
    // The ini file asks for mandatory purchase orders, yet on this table the option is expected to
    // come out false.
    testsupport::write_text_file(dir.file("ITEMLIST.INI"), "[RECEIPTS]\r\nFORCE_INVOICE=1\r\n");
    auto form = make_form();
    ASSERT_TRUE(form->TableMaster && form->TableMaster->Active());
    // The type box disappears altogether, while the description and the notes stay in view but
    // cannot be edited.
    EXPECT_TRUE(form->EditRcptType->isHidden());
    EXPECT_FALSE(form->EditDesc->isEnabled());
    for (auto* note : form->EditNotes)
        EXPECT_FALSE(note->isEnabled());
    EXPECT_FALSE(has_column(*form, "RCPT_TYPE"));
    EXPECT_FALSE(has_column(*form, "DESC"));
    EXPECT_TRUE(has_column(*form, "IDNUM"));
    EXPECT_FALSE(form->Options().mandatory_po);
    EXPECT_EQ(listed(*form), std::vector<std::string>{"000001"});
}

// The five receipts differ in type and status so that each view has something to leave out. The
// one of type 2 stays out of all the lists checked here, the one for all orders included.
TEST_F(ReceiveFormTest, ListFilterKeepsTheReceiptThatPasses) {
    make_tables({"RECHEAD"});
    add_receipt("000001", 1, 0);
    add_receipt("000002", 1, 1);
    add_receipt("000003", 1, 3);
    add_receipt("000004", 1, 4);
    add_receipt("000005", 2, 0);
    auto form = make_form();
    // Read before listed(), which moves the table to its end.
    EXPECT_EQ(current(*form), "000004"); // the last receipt
    // The view at the start takes statuses 0 and 4 and leaves out 1 and 3.
    EXPECT_EQ(listed(*form), (std::vector<std::string>{"000001", "000004"}));
    form->CheckBox1Click(ReceiptView::All);
    EXPECT_EQ(form->windowTitle().toStdString(), "Stock Receipts  [All Orders]");
    EXPECT_EQ(listed(*form), (std::vector<std::string>{"000001", "000002", "000003", "000004"}));
    form->CheckBox1Click(ReceiptView::Posted);
    EXPECT_EQ(listed(*form), std::vector<std::string>{"000002"});
    EXPECT_EQ(form->windowTitle().toStdString(), "Stock Receipts");

    form->CheckBox1Click(ReceiptView::All);
    // Puts the table on a posted receipt, which the open view will not contain, so the switch must
    // move to another record.
    ASSERT_TRUE(form->TableMaster->Locate("IDNUM", {platform::data::FieldValue(std::string("000002"))}));
    form->CheckBox1Click(ReceiptView::Open);
    EXPECT_NE(current(*form), "000002");
    form->CheckBox1Click(ReceiptView::All);
    // This receipt has status 0 and passes the open filter, so the switch has to leave the table
    // on it.
    ASSERT_TRUE(form->TableMaster->Locate("IDNUM", {platform::data::FieldValue(std::string("000001"))}));
    form->CheckBox1Click(ReceiptView::Open);
    EXPECT_EQ(current(*form), "000001");

    // The argument is a number of records to move, and the move stops at either end of the list.
    // Nine forward from 000001 ends on 000004, and nine back returns to 000001.
    form->ButtonP8B4Click(9);
    EXPECT_EQ(current(*form), "000004");
    form->ButtonP8B4Click(-9);
    EXPECT_EQ(current(*form), "000001");
    // One step goes over 000002 and 000003, which the filter hides.
    form->ButtonP8B4Click(1);
    EXPECT_EQ(current(*form), "000004");
}

TEST_F(ReceiveFormTest, TypeAndStatusColumns) {
    make_tables({"RECHEAD"});
    // Type 0 and status 4 are the values whose texts are checked below.
    add_receipt("000001", 1, 4, 0);
    auto form = make_form();
    ASSERT_TRUE(has_column(*form, "RCPT_TYPE"));
    EXPECT_EQ(form->Types().codes, "012");
    auto& type = form->TableMaster->FieldByName("RCPT_TYPE");
    EXPECT_EQ(form->TableMASTERRCPT_TYPEGetText(type), "DIRECT FROM VENDOR");
    EXPECT_EQ(form->TableMASTERSTATUSGetText(form->TableMaster->FieldByName("STATUS")), "SENT");
    // codes and texts run in parallel: a type's digit is looked up in codes and its position picks
    // the text. With only 1 left, a receipt of type 0 has no entry and its text is empty.
    form->Types().codes = "1";
    form->Types().texts = {"PURCHASE ORDER"};
    EXPECT_EQ(form->TableMASTERRCPT_TYPEGetText(type), "");
    EXPECT_EQ(form->TableMASTERINVOICE_GetText(1, ""), "PO Number:");
    EXPECT_EQ(form->TableMASTERINVOICE_GetText(2, ""), "Reference #:");
    // A type without a caption of its own gets back the text that was passed in.
    EXPECT_EQ(form->TableMASTERINVOICE_GetText(0, "kept"), "kept");
}

TEST_F(ReceiveFormTest, StoreDropDownEntries) {
    make_tables({"RECHEAD", "STORES"});
    {
        // The block ends the table's use before the form is built. The second store has no name,
        // which gives the entry that shows only its number.
        auto t = open("STORES.DBF", "STORE_");
        t->Append();
        t->FieldByName("STORE_").SetAsInteger(5);
        t->FieldByName("NAME").SetAsString("North");
        t->Post();
        t->Append();
        t->FieldByName("STORE_").SetAsInteger(6);
        t->Post();
        t->Close();
    }
    auto form = make_form();
    // Two stores and a blank first entry. The item data holds the bare store number, so the choice
    // can be read without taking the shown text apart.
    ASSERT_EQ(form->ComboFromStore->count(), 3);
    EXPECT_EQ(form->ComboFromStore->itemText(0).toStdString(), "");
    EXPECT_EQ(form->ComboFromStore->itemText(1).toStdString(), "5 - North");
    EXPECT_EQ(form->ComboFromStore->itemData(1).toString().toStdString(), "5");
    EXPECT_EQ(form->ComboFromStore->itemText(2).toStdString(), "6");
    // Filling again replaces the entries instead of adding to them, so the count stays at 3.
    form->FillStoreCombo(form->ComboFromStore, "STORES.DBF", "NAME", "STORE_", "STORE_");
    EXPECT_EQ(form->ComboFromStore->count(), 3);
    // Without a table name the list is emptied, and the blank entry goes too.
    form->FillStoreCombo(form->ComboFromStore, "", "NAME", "STORE_", "STORE_");
    EXPECT_EQ(form->ComboFromStore->count(), 0);
}

TEST_F(ReceiveFormTest, ShortDateFormatGetsFourDigitYears) {
    make_tables({"RECHEAD"});
    // The second pair makes sure that a year already given with four digits is not widened again.
    for (const auto& [given, shown] :
         {std::pair{"MM/dd/yy", "MM/dd/yyyy"}, std::pair{"MM/dd/yyyy", "MM/dd/yyyy"}}) {
        setup.ShortDateFormat = given;
        auto form = make_form();
        // The form changes the set-up object it was given, so the result is read from the
        // fixture's own setup. The format is assigned anew for each pair for the same reason.
        EXPECT_EQ(setup.ShortDateFormat, shown);
    }
}

TEST_F(ReceiveFormTest, ClosingReturnsToTheListThenEndsWithTheLog) {
    make_tables({"RECHEAD"});
    // The log has to be switched on before the form is built, since the start mark is expected in
    // it.
    testsupport::write_text_file(dir.file("receivedesk.ini"), "[diagnostic]\r\nlogfile=yes\r\n");
    auto form = make_form();
    // The name is taken while the form still exists; the file is read after it is gone.
    const std::string log = form->Log()->FileName();
    form->Show();
    form->ShowReceiptPage();
    // On the receipt page a close only goes back to the list and keeps the window open. It takes
    // the second close, made from the list, to hide the window.
    form->Close();
    EXPECT_FALSE(form->ReceiptPageShown());
    EXPECT_TRUE(form->isVisible());
    form->Close();
    EXPECT_FALSE(form->isVisible());
    // The form is destroyed before the file is read, so what it writes on its way out is in the
    // text.
    form.reset();
    const std::string text = platform::fs::read_file(log);
    EXPECT_NE(text.find("<< start >>"), std::string::npos);
    EXPECT_NE(text.find("<< end >>"), std::string::npos);
}

// ---- the options dialog ----

namespace ui = platform::ui;

// One way to leave the options dialog. stored lists the receipt numbers that should reach the
// storing service, in order, and is empty when nothing may be saved.
struct OptionsCase {
    const char* name;
    const char* typed; // null: the number box is left alone
    bool ok;
    std::vector<std::string> stored;
};
void PrintTo(const OptionsCase& c, std::ostream* os) {
    *os << c.name;
}

// The fixture already derives from testing::Test, so the parameter comes from WithParamInterface.
// TestWithParam would bring in Test a second time.
class ReceiveOptionsDialogTest : public ReceiveFormTest, public ::testing::WithParamInterface<OptionsCase> {};

TEST_P(ReceiveOptionsDialogTest, OkHandsTheNumberOnAndSavesCancelChangesNothing) {
    const OptionsCase& c = GetParam();
    make_tables({"RECHEAD"});
    // The service below writes to this vector through a reference, so it is declared before the
    // form and outlives it.
    std::vector<std::string> stored;
    auto form = make_form([&](ReceiveDeskServices& services) {
        services.proposed_receipt_number = [] { return std::string("000049"); };
        services.store_receipt_number = [&](const std::string& number) { stored.push_back(number); };
    });
    std::string caption, label, shown;
    // The script is registered before the click that opens the dialog and stands in for the user
    // while the dialog runs. It copies the texts out, because the dialog may not be examined once
    // the click has returned.
    ui.expect_dialog([&](QDialog& d) {
        // A cast to a reference throws when some other dialog turns up, so the script never works
        // on the wrong one.
        auto& dialog = dynamic_cast<TList_OptionDlg&>(d);
        dialog.show();
        caption = dialog.Caption();
        label = dialog.AddrMaintLabel1->text().toStdString();
        shown = dialog.AddrMaintEdit1->Text();
        EXPECT_TRUE(dialog.chkbxAccumulateDetails->isChecked());
        EXPECT_FALSE(dialog.chkbxUseShipQty->isChecked());
        if (c.typed) {
            // The box opens with the proposed number, so it is emptied first and the typed number
            // stands alone.
            dialog.AddrMaintEdit1->clear();
            ui::type_text(*dialog.AddrMaintEdit1, c.typed);
        }
        // Before a double colon only namespaces and types are looked up, so ui here is the alias
        // for platform::ui, although the fixture has a member ui that the calls with a dot use.
        // Both boxes are ticked in every case, which gives Cancel something to discard.
        ui::click(*dialog.chkbxUseShipQty);
        ui::click(*dialog.ViewSIZECheckBox);
        ui::click(c.ok ? *dialog.OKBtn : *dialog.CancelBtn);
        return dialog.GetModalResult();
    });
    ui::click(*form->ButtonP8B12);
    EXPECT_EQ(caption, "Stock Receipts Options");
    EXPECT_EQ(label, "Next Receipt Number:");
    EXPECT_EQ(shown, "000049");
    EXPECT_EQ(stored, c.stored);
    EXPECT_EQ(form->Options().use_ship_qty, c.ok);
    EXPECT_EQ(form->Options().Visible(LineColumn::Size), c.ok);
    // The test creates no ITEMLIST.INI, so the file exists afterwards only if the dialog saved the
    // options.
    EXPECT_EQ(platform::fs::file_exists(dir.file("ITEMLIST.INI")), c.ok);
    if (c.ok) {
        // Reading the file back shows that the choices reached the disk and not just the form's
        // copy.
        const ReceiveOptions saved = ReadReceiveOptions(dir.path());
        EXPECT_TRUE(saved.use_ship_qty);
        EXPECT_TRUE(saved.Visible(LineColumn::Size));
    }
}

// OK without typing still hands on the proposed 000049, while Cancel discards a typed number.
INSTANTIATE_TEST_SUITE_P(Buttons, ReceiveOptionsDialogTest,
                         ::testing::Values(OptionsCase{"OkUntouched", nullptr, true, {"000049"}},
                                           OptionsCase{"OkTyped", "000050", true, {"000050"}},
                                           OptionsCase{"Cancel", "000050", false, {}}),
                         [](const auto& info) { return std::string(info.param.name); });

// Sets the mandatory-PO box (when shown) and answers OK; tells whether the box was shown.
ui::ScriptedUi::DialogScript mandatory_po(bool on, bool* shown) {
    // on is copied, but shown is a pointer that is written when the dialog runs, so the caller's
    // variable must live until then.
    return [on, shown](QDialog& d) {
        auto& dialog = dynamic_cast<TList_OptionDlg&>(d);
        dialog.show();
        *shown = !dialog.AddrMaintCheckBox1->isHidden();
        // The box is set even when it is hidden. The head office test relies on this to show that
        // such a tick has no effect.
        dialog.AddrMaintCheckBox1->setChecked(on);
        ui::click(*dialog.OKBtn);
        return dialog.GetModalResult();
    };
}

TEST_F(ReceiveFormTest, MandatoryPoDecidesTheTypesOutsideHeadOffice) {
    make_tables({"RECHEAD"});
    // With this client name the form offers a fourth receipt type once purchase orders are no
    // longer mandatory: 0123 here, 012 in the tests without it.
    testsupport::write_text_file(dir.file("storedesk.ini"), "[client]\r\nname=casavel\r\n");
    testsupport::write_text_file(dir.file("ITEMLIST.INI"), "[RECEIPTS]\r\nFORCE_INVOICE=1\r\n");
    auto form = make_form();
    // Mandatory purchase orders leave a single type to choose from.
    EXPECT_EQ(form->Types().codes, "1");
    EXPECT_EQ(form->Types().texts, std::vector<std::string>{"PURCHASE ORDER"});
    bool shown = false;
    // One script is registered for each opening of the dialog. The types are expected to follow
    // the new setting as soon as it closes, without building the form again.
    ui.expect_dialog(mandatory_po(false, &shown));
    form->Button1Click();
    EXPECT_TRUE(shown);
    EXPECT_EQ(form->Types().codes, "0123");
    EXPECT_EQ(form->Types().texts.size(), 4u);
    ui.expect_dialog(mandatory_po(true, &shown));
    form->Button1Click();
    EXPECT_EQ(form->Types().codes, "1");
    EXPECT_TRUE(ReadReceiveOptions(dir.path()).mandatory_po);
}

TEST_F(ReceiveFormTest, HeadOfficeSavesMandatoryPoAsZero) {
    make_tables({"RECHEAD"});
    // At the head office the setting in the file is overruled when it is read, so the option is
    // false and the usual three types stay available.
    setup.SysHeadOffice = true;
    testsupport::write_text_file(dir.file("ITEMLIST.INI"), "[RECEIPTS]\r\nFORCE_INVOICE=1\r\n");
    auto form = make_form();
    EXPECT_FALSE(form->Options().mandatory_po);
    EXPECT_EQ(form->Types().codes, "012");
    // Starts as true so that the false checked below must come from the script having run.
    bool shown = true;
    ui.expect_dialog(mandatory_po(true, &shown));
    form->Button1Click();
    EXPECT_FALSE(shown);
    EXPECT_FALSE(form->Options().mandatory_po);
    // The tick made in the hidden box is dropped, and saving also replaces the 1 that stood in the
    // file.
    EXPECT_NE(testsupport::read_whole_file(dir.file("ITEMLIST.INI")).find("FORCE_INVOICE=0"),
              std::string::npos);
}

TEST_F(ReceiveFormTest, AFailedSaveIsLoggedAndTheOptionsStayInEffect) {
    make_tables({"RECHEAD"});
    testsupport::write_text_file(dir.file("receivedesk.ini"), "[diagnostic]\r\nlogfile=yes\r\n");
    // A directory under the file's name makes the save fail while the form can still be built and
    // the dialog used.
    testsupport::make_dirs(dir.file("ITEMLIST.INI")); // cannot be written as a file
    auto form = make_form();
    ui.expect_dialog([](QDialog& d) {
        auto& dialog = dynamic_cast<TList_OptionDlg&>(d);
        dialog.show();
        ui::click(*dialog.chkbxFashion);
        ui::click(*dialog.OKBtn);
        return dialog.GetModalResult();
    });
    form->Button1Click();
    // The new choice holds for the running form even though it could not be stored. The failure
    // goes to the log and no error message is put up.
    EXPECT_TRUE(form->Options().fashion);
    EXPECT_TRUE(ui.calls_of(ui::CallKind::Error).empty()) << ui.transcript();
    EXPECT_NE(platform::fs::read_file(form->Log()->FileName()).find("except: "), std::string::npos);
}

// ---- the receipt page ----

class ReceiptPageTest : public ReceiveFormTest {
protected:
    // The tables must exist before records are added. The line's cost of 3 and discount of 12.34
    // are chosen for the text checks, where they become 3.00 and 12.3.
    void SetUp() override {
        ReceiveFormTest::SetUp();
        make_tables({"RECHEAD", "RECDET", "STORES"});
        add_receipt("000001", 1, 0);
        auto lines = open("RECDET.DBF", "CODE");
        lines->Append();
        lines->FieldByName("IDNUM").SetAsString("000001");
        lines->FieldByName("CODE").SetAsString("A1");
        lines->FieldByName("UNIT_COST").SetAsFloat(3);
        lines->FieldByName("DISC_PERC").SetAsFloat(12.34);
        lines->Post();
        lines->Close();
    }
    // Changes the status of the current receipt. The view for all orders is chosen first, because
    // in the open view a receipt given status 1, 2 or 3 would fall out of the filter when it is
    // posted.
    void set_status(TForm1& form, int status) {
        form.CheckBox1Click(ReceiptView::All);
        form.TableMaster->Edit();
        form.TableMaster->FieldByName("STATUS").SetAsInteger(status);
        form.TableMaster->Post();
    }
    // Finds a column of the line grid without regard to case, since field names such as Ship_Qty
    // are mixed. The pointer refers to the grid's own columns, so it has to be fetched again after
    // a new layout.
    static const platform::ui::DBGrid::Column* column(TForm1& form, const char* name) {
        for (const auto& c : form.DBGrid2->Columns())
            if (platform::upper_cp1252(c.field_name) == platform::upper_cp1252(name)) return &c;
        return nullptr;
    }
};

// One row per status and layout; open is the expectation that the receipt can still be changed and
// posted.
struct PageCase {
    const char* name;
    int status;
    bool style;
    bool open;
};
void PrintTo(const PageCase& c, std::ostream* os) {
    *os << c.name;
}

class ReceiptPageStateTest : public ReceiptPageTest, public ::testing::WithParamInterface<PageCase> {};

TEST_P(ReceiptPageStateTest, GridAndCommandsFollowTheStatus) {
    const PageCase& c = GetParam();
    auto form = make_form();
    auto lines = open("RECDET.DBF", "CODE");
    // The form gets a plain pointer and the test keeps ownership. The lines are handed over before
    // the first layout, which builds the grid for them.
    form->SetWorkingLines(lines.get());
    form->ShowReceiptPage(); // laid out for the open receipt
    // The page was already laid out as open, so for a closed status the next layout must take back
    // what the first one showed.
    set_status(*form, c.status);
    // Leaves something in the code box so that the check for an empty text below proves that the
    // layout clears it.
    form->EditCode->SetText("typed");
    if (c.style)
        form->LayoutStyleDetailGrid();
    else
        form->LayoutDetailGrid();
    const auto* qty = column(*form, "UNP_RCPT");
    const auto* received = column(*form, "RECEIVED");
    EXPECT_EQ(qty != nullptr, c.open);
    EXPECT_EQ(received != nullptr, !c.open);
    if (qty) {
        EXPECT_FALSE(qty->read_only);
    }
    if (received) {
        EXPECT_TRUE(received->read_only);
    }
    ASSERT_NE(column(*form, "DESC"), nullptr);
    EXPECT_EQ(column(*form, "DESC")->pixel_width, 300);
    // The form is never shown here, and a child of an unshown window reports isVisible as false
    // whatever its own state. isHidden tells whether the button itself was hidden; the menu
    // entries do not depend on the window and can be asked directly.
    EXPECT_EQ(form->ButtonPost->isHidden(), !c.open);
    EXPECT_EQ(form->PostReceipt1->isVisible(), c.open);
    EXPECT_EQ(form->GroupCodeEntry->isHidden(), !c.open);
    // This button is the counterpart of ButtonPost: it appears when the receipt is closed and
    // hides when it is open.
    EXPECT_EQ(form->ButtonP11B4->isHidden(), c.open);
    EXPECT_EQ(form->ImportFile1->isEnabled(), c.open);
    EXPECT_TRUE(form->EditCode->Text().empty());
    // The style layout leaves the "Close Receipt" entry as the open receipt's layout left it.
    EXPECT_EQ(form->CloseReceipt1->isVisible(), !c.style && !c.open);
    // The visible right-hand buttons, stacked from 2 pixels with 2-pixel gaps.
    int top = 2;
    // top is the place where the next shown button should start. For a closed receipt ButtonPost
    // is skipped without moving top, so ButtonPrint is expected at 2 and no hole is left for the
    // hidden one.
    for (QPushButton* button : {form->ButtonPost, form->ButtonPrint, form->ButtonP11B4, form->ButtonP11B5}) {
        if (button->isHidden()) continue;
        EXPECT_EQ(button->y(), top) << button->objectName().toStdString();
        top += button->height() + 2;
    }
}

// Both layouts treat statuses 0 and 4 as open and 1, 2 and 3 as closed.
INSTANTIATE_TEST_SUITE_P(
    States, ReceiptPageStateTest,
    ::testing::Values(PageCase{"StandardOpen", 0, false, true}, PageCase{"StandardPosted", 1, false, false},
                      PageCase{"StandardReceived", 2, false, false},
                      PageCase{"StandardCancelled", 3, false, false},
                      PageCase{"StandardSent", 4, false, true}, PageCase{"StyleOpen", 0, true, true},
                      PageCase{"StylePosted", 1, true, false}, PageCase{"StyleReceived", 2, true, false},
                      PageCase{"StyleCancelled", 3, true, false}, PageCase{"StyleSent", 4, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReceiptPageTest, ShipQuantityColumnIsBoldAndLineTextsAreFormatted) {
    auto form = make_form();
    auto lines = open("RECDET.DBF", "CODE");
    form->SetWorkingLines(lines.get());
    // The options are changed on the form itself and take effect with the layout that follows. The
    // unit cost must be made visible too, or its column would not be found.
    form->Options().use_ship_qty = true;
    form->Options().SetVisible(LineColumn::UnitCost, true);
    form->LayoutDetailGrid();
    const auto& columns = form->DBGrid2->Columns();
    // The drawing handler is given a column number, so the positions are looked up by name. The
    // value -1 marks a column that was not found and stops the test before it is used as a
    // position.
    int ship = -1, qty = -1, cost = -1;
    for (int i = 0; i < static_cast<int>(columns.size()); ++i) {
        const std::string name = platform::upper_cp1252(columns[static_cast<std::size_t>(i)].field_name);
        if (name == "SHIP_QTY") ship = i;
        if (name == "UNP_RCPT") qty = i;
        if (name == "UNIT_COST") cost = i;
    }
    ASSERT_GE(ship, 0);
    ASSERT_GE(qty, 0);
    ASSERT_GE(cost, 0);
    // Each call starts from a fresh font that is not bold and lets the handler change it, so one
    // column's result cannot carry over to the next.
    const auto bold = [&](int col) {
        QFont font;
        form->DBGrid2DrawColumnCell(col, font);
        return font.bold();
    };
    EXPECT_TRUE(bold(ship));
    EXPECT_FALSE(bold(qty));
    EXPECT_TRUE(bold(cost));
    EXPECT_FALSE(bold(0)); // CODE
    EXPECT_EQ(lines->FieldByName("UNIT_COST").DisplayText(), "3.00");
    EXPECT_EQ(lines->FieldByName("DISC_PERC").DisplayText(), "12.3");
    // The line was added without a value for this field, and that shows as No.
    EXPECT_EQ(lines->FieldByName("APPROVE").DisplayText(), "No");
}

TEST_F(ReceiptPageTest, StoreTextsNameTheStoresThatExist) {
    {
        // Only store 12 is added, so 13 serves as a number without a name.
        auto t = open("STORES.DBF", "STORE_");
        t->Append();
        t->FieldByName("STORE_").SetAsInteger(12);
        t->FieldByName("NAME").SetAsString("Main");
        t->Post();
        t->Close();
    }
    auto form = make_form();
    form->TableMaster->Edit();
    form->TableMaster->FieldByName("STORE_").SetAsInteger(12);
    // The receiving store has a record and shows its name, while the sending store has none and
    // shows its number alone.
    form->TableMaster->FieldByName("FSTORE_").SetAsInteger(13);
    form->TableMaster->FieldByName("SOURCE").SetAsInteger(1);
    form->TableMaster->Post();
    EXPECT_EQ(form->TableMaster->FieldByName("STORE_").DisplayText(), "12 - Main");
    EXPECT_EQ(form->TableMaster->FieldByName("FSTORE_").DisplayText(), "13");
    EXPECT_EQ(form->TableMaster->FieldByName("SOURCE").DisplayText(), "Head Office");
    form->TableMaster->Edit();
    // Zero stands for no store and gives an empty text, not a 0.
    form->TableMaster->FieldByName("FSTORE_").SetAsInteger(0);
    form->TableMaster->FieldByName("SOURCE").SetAsInteger(0);
    form->TableMaster->Post();
    EXPECT_EQ(form->TableMaster->FieldByName("FSTORE_").DisplayText(), "");
    EXPECT_EQ(form->TableMaster->FieldByName("SOURCE").DisplayText(), "Store");
}

TEST_F(ReceiveFormTest, VendorLabelForVendorReceiptsOnly) {
    // The header is built with a VENDOR field that replaces the layout's own, if there is one, so
    // that the vendor's code can be set for each case.
    make_header_with({{"VENDOR", 'C', 10, 0}});
    make_tables({"VENDOR"});
    {
        auto t = open("VENDOR.DBF", "CODE");
        t->Append();
        t->FieldByName("CODE").SetAsString("V1");
        t->FieldByName("NAME").SetAsString("Acme");
        t->Post();
        t->Close();
    }
    add_receipt("000001", 1, 0);
    auto form = make_form();
    struct Case {
        int type;
        const char* vendor;
        const char* shown; // null: hidden
    };
    // The cases share one form, so a label shown for an earlier case must be hidden again for
    // types without a vendor. In the last case the type is right but the code V9 is not in the
    // vendor table.
    for (const Case c : {Case{0, "V1", "V1 - Acme"}, Case{1, "V1", "V1 - Acme"}, Case{2, "V1", nullptr},
                         Case{0, "V9", nullptr}}) {
        form->TableMaster->Edit();
        form->TableMaster->FieldByName("RCPT_TYPE").SetAsInteger(c.type);
        form->TableMaster->FieldByName("VENDOR").SetAsString(c.vendor);
        form->TableMaster->Post();
        // Called directly after the record is changed, so the label is worked out from the values
        // just posted.
        form->ShowVendorName();
        EXPECT_EQ(form->LabelVendor->isHidden(), c.shown == nullptr) << c.type << " " << c.vendor;
        if (c.shown) {
            EXPECT_EQ(form->LabelVendor->text().toStdString(), c.shown);
        }
    }
}

TEST_F(ReceiveFormTest, ListDatesAndApprovalTexts) {
    // Adds the two optional fields whose list texts are checked: a date and a logical field.
    make_header_with({{"SHIP_DATE", 'D', 8, 0}, {"APPROVE", 'L', 1, 0}});
    const std::string local = dir.file("LOCAL");
    testsupport::make_dirs(local);
    // Must be set before the transaction lines are opened and before the form is built, since the
    // lines are looked for in this directory.
    setup.DosData = local;
    // The definition is copied next to the place where the table is to be built, because
    // build_table is given only that directory.
    ASSERT_TRUE(
        platform::fs::copy_file(build_paths::schema_dir() + "/TRANDET.DEF", local + "/TRANDET.DEF", true));
    shared::TablesmithOptions options;
    options.marker_directory = local;
    ASSERT_EQ(shared::build_table("TRANDET", local, options).status, shared::BuildStatus::Built);
    {
        TTableTranDet lines(setup, clock);
        lines.Open();
        lines.Append();
        lines.FieldByName("idnum").SetAsString("000001");
        lines.FieldByName("code").SetAsString("A1");
        // Only a line of receipt 000001 is approved. The header's own APPROVE field is never set,
        // so the Yes expected for 000001 and the No for 000002 come from the lines.
        lines.FieldByName("approve").SetAsBoolean(true);
        lines.Post();
        lines.Close();
    }
    add_receipt("000001", 1, 0);
    add_receipt("000002", 1, 0);
    auto form = make_form();
    auto& master = *form->TableMaster;
    ASSERT_TRUE(master.Locate("IDNUM", {platform::data::FieldValue(std::string("000001"))}));
    EXPECT_EQ(master.FieldByName("APPROVE").DisplayText(), "Yes");
    // The receipt was added without a date, which shows as an empty text until one is posted.
    EXPECT_EQ(master.FieldByName("SHIP_DATE").DisplayText(), "");
    master.Edit();
    master.FieldByName("SHIP_DATE").SetAsDateTime(platform::encode_date(2026, 3, 7));
    master.Post();
    EXPECT_EQ(master.FieldByName("SHIP_DATE").DisplayText(), "03/07/2026");
    ASSERT_TRUE(master.Locate("IDNUM", {platform::data::FieldValue(std::string("000002"))}));
    EXPECT_EQ(master.FieldByName("APPROVE").DisplayText(), "No");
}

using RecordingSink = testsupport::RecordingScanSink;

TEST_F(ReceiveFormTest, ScannerRelayNeedsTheTerminalSettingsWithAReaderPort) {
    make_tables({"RECHEAD"});
    ASSERT_TRUE(shared::ensure_launch_key(dir.path()));
    {
        // The launch record is written once, before either form is built, and serves both passes
        // of the loop.
        shared::TLRUNTag record(dir.path(), shared::kLRUNFileName, dir.path(), clock);
        record.writename(1, "LUSER");
        record.writedata(1, "1");
        record.writeWINHandle(77);
        ASSERT_TRUE(record.Post());
    }
    // The pass without terminal settings has to come first: the file written in the second pass
    // stays in the directory and would be found by any later form.
    for (const bool terminal : {false, true}) {
        if (terminal) {
            shared::TTermTag term(dir.path(), shared::kTerminalSysFileName);
            term.writebc_reader_port(2);
            ASSERT_TRUE(term.Post());
        }
        // Declared before the form in each pass, because the sink writes to it through a
        // reference, and new for each pass so that the messages do not mix.
        std::vector<std::string> log;
        auto form = make_form([&](ReceiveDeskServices& services) {
            services.scan_sink = [&](const bo::ScanBoxRegistry&) {
                return std::make_unique<RecordingSink>(log);
            };
        });
        ASSERT_NE(form->CommObj2(), nullptr);
        // The relay object exists in both passes; whether it is enabled depends on the terminal
        // settings with their reader port.
        EXPECT_EQ(form->CommObj2()->Enabled(), terminal);
        form->Show();
        form->ShowReceiptPage();
        // Moving the focus to the code box is what makes the relay report. Without the settings
        // the log must stay empty.
        ui::set_focus(*form->EditCode);
        EXPECT_EQ(log, terminal ? std::vector<std::string>{"1043 1"} : std::vector<std::string>{});
        // The form is destroyed while its log still exists.
        form.reset();
    }
}

} // namespace
} // namespace receivedesk

namespace receivedesk {
namespace {

// The item list command over ITEMLIST.INI: Generate hands the listed items over.
TEST_F(ReceiveFormTest, ItemListGenerateHandsOverTheItems) {
    make_tables({"RECHEAD", "PLU"});
    // Each count says how many numbered entries follow it, so adding an entry means raising its
    // count. The section ITEMLIST01 belongs to the first table.
    testsupport::write_text_file(dir.file("ITEMLIST.INI"),
                                 "[ITEMLIST]\r\nTITLE=Items\r\nTableCount=1\r\n"
                                 "Table1=1:PLU\r\nBreakoutCount=1\r\nBreakout1=Item\r\n"
                                 "OutputCount=1\r\nOUTPUT1=Code,P:CODE,12\r\n"
                                 "[ITEMLIST01]\r\nFieldCount=1\r\nField1=Dept,DEPT\r\n"
                                 "Detailed=1\r\n");
    {
        // The block releases the table before the form and the list read it.
        auto items = open("PLU.DBF", "");
        items->Append();
        items->FieldByName("CODE").SetAsString("A1");
        items->FieldByName("DESC").SetAsString("Shirt");
        items->Post();
    }
    // The set-up the engine loads: the start directory's SysTag.Dat naming the directories.
    testsupport::make_dirs(dir.file("run"));
    // The start directory is a separate one that holds only the SysTag file. That file leads back
    // to the temporary directory, where the items and the ini files are, so it has to be posted
    // before the list runs.
    setup.current_directory = dir.file("run");
    shared::TSysTag tag(setup.current_directory, "SysTag.Dat");
    tag.writewindows_program_directory(dir.path());
    tag.writedata_directory(dir.path());
    ASSERT_TRUE(tag.Post());
    testsupport::write_text_file(dir.file("Rarevova.ini"), "[String]\r\nProgName=Receiving\r\n");
    auto form = make_form();
    std::vector<std::string> lines;
    TFormCustList2Inputs choices;
    // The list writes its result to this vector through the pointer, so the vector must outlive
    // the run.
    choices.HandOver = &lines;
    EXPECT_TRUE(form->RunItemList(-1, choices)) << ui.transcript();
    // The first line names the fields, separated by tabs, and each item follows in the same order.
    // The item carries no quantity of its own and is handed over with 1.
    EXPECT_EQ(lines, (std::vector<std::string>{"{CODE}\t{QTY}\t{DESC}", "A1\t1\tShirt"}));
}

} // namespace
} // namespace receivedesk
