// The receiving form over tables built in a temporary data directory: optional header fields,
// the list filter, the type and status columns, the store drop-downs, closing and the log.
#include "receivedesk/app/receive_form.h"

#include <QComboBox>
#include <gtest/gtest.h>

#include "platform/data/field.h"
#include "platform/fs/files.h"
#include "platform/text/strings.h"
#include "platform/ui/controls.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/scripted_ui.h"
#include "table_classes_fixture.h"

namespace receivedesk {
namespace {

class ReceiveFormTest : public bo_test::TablesTest {
protected:
    void SetUp() override {
        TablesTest::SetUp();
        setup.winprog = dir.path();
    }
    std::unique_ptr<TForm1> make_form(std::function<void(ReceiveOptions&)> settings = {}) {
        ReceiveDeskServices services{setup, ui, clock};
        services.current_directory = dir.path();
        services.load_settings = std::move(settings);
        return std::make_unique<TForm1>(std::move(services));
    }
    void add_receipt(const char* idnum, int type, int status, int rcpt_type = 1) {
        auto t = open("RECHEAD.DBF", "IDNUM");
        t->Append();
        t->FieldByName("IDNUM").SetAsString(idnum);
        t->FieldByName("TYPE").SetAsInteger(type);
        t->FieldByName("STATUS").SetAsInteger(status);
        if (auto* f = t->FindField("RCPT_TYPE")) f->SetAsInteger(rcpt_type);
        t->Post();
        t->Close();
    }
    static std::vector<std::string> listed(TForm1& form) {
        std::vector<std::string> ids;
        for (form.TableMaster->First(); !form.TableMaster->Eof(); form.TableMaster->Next())
            ids.push_back(platform::trim(form.TableMaster->FieldByName("IDNUM").AsString()));
        return ids;
    }
    static std::string current(TForm1& form) {
        return platform::trim(form.TableMaster->FieldByName("IDNUM").AsString());
    }
    static bool has_column(TForm1& form, const char* name) {
        for (const auto& column : form.DBGrid1->Columns())
            if (column.field_name == name) return true;
        return false;
    }
    platform::ui::ScriptedUi ui;
};

TEST_F(ReceiveFormTest, HeaderWithoutOptionalFieldsOpens) {
    shared::LayoutResult layout = shared::read_layout(build_paths::schema_dir() + "/RECHEAD.DEF");
    ASSERT_TRUE(layout.ok());
    std::vector<platform::xbase::FieldSpec> fields;
    for (const shared::TableField& f : layout.layout().table_fields)
        if (f.name != "RCPT_TYPE" && f.name != "DESC" && f.name != "INVOICE_")
            fields.push_back({f.name, f.type, f.width, f.decimals});
    make_custom_table("RECHEAD", fields, {{"IDNUM", "IDNUM"}});
    add_receipt("000001", 1, 0);
    auto form = make_form([](ReceiveOptions& options) { options.mandatory_po = true; });
    ASSERT_TRUE(form->TableMaster && form->TableMaster->Active());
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

TEST_F(ReceiveFormTest, ListFilterKeepsTheReceiptThatPasses) {
    make_tables({"RECHEAD"});
    add_receipt("000001", 1, 0);
    add_receipt("000002", 1, 1);
    add_receipt("000003", 1, 3);
    add_receipt("000004", 1, 4);
    add_receipt("000005", 2, 0);
    auto form = make_form();
    EXPECT_EQ(current(*form), "000004"); // the last receipt
    EXPECT_EQ(listed(*form), (std::vector<std::string>{"000001", "000004"}));
    form->CheckBox1Click(ReceiptView::All);
    EXPECT_EQ(form->windowTitle().toStdString(), "Stock Receipts  [All Orders]");
    EXPECT_EQ(listed(*form), (std::vector<std::string>{"000001", "000002", "000003", "000004"}));
    form->CheckBox1Click(ReceiptView::Posted);
    EXPECT_EQ(listed(*form), std::vector<std::string>{"000002"});
    EXPECT_EQ(form->windowTitle().toStdString(), "Stock Receipts");

    form->CheckBox1Click(ReceiptView::All);
    ASSERT_TRUE(form->TableMaster->Locate("IDNUM", {platform::data::FieldValue(std::string("000002"))}));
    form->CheckBox1Click(ReceiptView::Open);
    EXPECT_NE(current(*form), "000002");
    form->CheckBox1Click(ReceiptView::All);
    ASSERT_TRUE(form->TableMaster->Locate("IDNUM", {platform::data::FieldValue(std::string("000001"))}));
    form->CheckBox1Click(ReceiptView::Open);
    EXPECT_EQ(current(*form), "000001");

    form->ButtonP8B4Click(9);
    EXPECT_EQ(current(*form), "000004");
    form->ButtonP8B4Click(-9);
    EXPECT_EQ(current(*form), "000001");
    form->ButtonP8B4Click(1);
    EXPECT_EQ(current(*form), "000004");
}

TEST_F(ReceiveFormTest, TypeAndStatusColumns) {
    make_tables({"RECHEAD"});
    add_receipt("000001", 1, 4, 0);
    auto form = make_form();
    ASSERT_TRUE(has_column(*form, "RCPT_TYPE"));
    EXPECT_EQ(form->Types().codes, "012");
    auto& type = form->TableMaster->FieldByName("RCPT_TYPE");
    EXPECT_EQ(form->TableMASTERRCPT_TYPEGetText(type), "DIRECT FROM VENDOR");
    EXPECT_EQ(form->TableMASTERSTATUSGetText(form->TableMaster->FieldByName("STATUS")), "SENT");
    form->Types().codes = "1";
    form->Types().texts = {"PURCHASE ORDER"};
    EXPECT_EQ(form->TableMASTERRCPT_TYPEGetText(type), "");
    EXPECT_EQ(form->TableMASTERINVOICE_GetText(1, ""), "PO Number:");
    EXPECT_EQ(form->TableMASTERINVOICE_GetText(2, ""), "Reference #:");
    EXPECT_EQ(form->TableMASTERINVOICE_GetText(0, "kept"), "kept");
}

TEST_F(ReceiveFormTest, StoreDropDownEntries) {
    make_tables({"RECHEAD", "STORES"});
    {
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
    ASSERT_EQ(form->ComboFromStore->count(), 3);
    EXPECT_EQ(form->ComboFromStore->itemText(0).toStdString(), "");
    EXPECT_EQ(form->ComboFromStore->itemText(1).toStdString(), "5 - North");
    EXPECT_EQ(form->ComboFromStore->itemData(1).toString().toStdString(), "5");
    EXPECT_EQ(form->ComboFromStore->itemText(2).toStdString(), "6");
    form->FillStoreCombo(form->ComboFromStore, "STORES.DBF", "NAME", "STORE_", "STORE_");
    EXPECT_EQ(form->ComboFromStore->count(), 3);
    form->FillStoreCombo(form->ComboFromStore, "", "NAME", "STORE_", "STORE_");
    EXPECT_EQ(form->ComboFromStore->count(), 0);
}

TEST_F(ReceiveFormTest, ShortDateFormatGetsFourDigitYears) {
    make_tables({"RECHEAD"});
    for (const auto& [given, shown] :
         {std::pair{"MM/dd/yy", "MM/dd/yyyy"}, std::pair{"MM/dd/yyyy", "MM/dd/yyyy"}}) {
        setup.ShortDateFormat = given;
        auto form = make_form();
        EXPECT_EQ(setup.ShortDateFormat, shown);
    }
}

TEST_F(ReceiveFormTest, ClosingReturnsToTheListThenEndsWithTheLog) {
    make_tables({"RECHEAD"});
    testsupport::write_text_file(dir.file("receivedesk.ini"), "[diagnostic]\r\nlogfile=yes\r\n");
    auto form = make_form();
    const std::string log = form->Log()->FileName();
    form->Show();
    form->ShowReceiptPage();
    form->Close();
    EXPECT_FALSE(form->ReceiptPageShown());
    EXPECT_TRUE(form->isVisible());
    form->Close();
    EXPECT_FALSE(form->isVisible());
    form.reset();
    const std::string text = platform::fs::read_file(log);
    EXPECT_NE(text.find("<< start >>"), std::string::npos);
    EXPECT_NE(text.find("<< end >>"), std::string::npos);
}

} // namespace
} // namespace receivedesk
