// Customer transfers through the program's own window on the demo store, in the Casavel
// edition: "Customer Transfer" with no from-store makes the transfer from the other demo
// store, "Edit" opens it and "Send Head Office" answered "Oui" sends it.
#include <QComboBox>
#include <QDialog>
#include <QPushButton>
#include <gtest/gtest.h>

#include "companion_office.h"
#include "platform/data/table.h"
#include "platform/fs/files.h"
#include "platform/fs/paths.h"
#include "platform/text/strings.h"
#include "platform/time/clock.h"
#include "platform/time/datetime.h"
#include "platform/ui/controls.h"
#include "platform/ui/form_driver.h"
#include "platform/ui/scripted_ui.h"
#include "receivedesk/app/entry.h"
#include "receivedesk/app/line_feeds.h"
#include "receivedesk/app/new_rcpt_dlg.h"
#include "receivedesk/app/receive_form.h"
#include "receivedesk/forms/confirmation_form.h"
#include "shared/security/launch_signature.h"
#include "shared/settings/lruntag.h"
#include "shared/settings/setup_context.h"
#include "shared/tables/orvanta_table.h"

namespace receivedesk {
namespace {

namespace ui = platform::ui;

class CustomerTransferProgramTest : public testsupport::CompanionOfficeTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(build_office());
        // The program directory names the Casavel edition.
        testsupport::write_text_file(prog + "/storedesk.ini", "[client]\r\nname=Casavel\r\n");
        // A signed launch record naming the manager.
        platform::SystemClock now;
        ASSERT_TRUE(shared::ensure_launch_key(prog));
        shared::TLRUNTag record(office, shared::kLRUNFileName, prog, now);
        record.AllocBuf(shared::kLRUNTagSize);
        record.writeeofmarker(26);
        record.writename(0, "LRUN");
        record.writename(1, "LUSER");
        record.writedata(1, "1");
        ASSERT_TRUE(record.Post());
    }
    struct Header {
        int from_store = -1, rcpt_type = -1, status = -1;
        platform::TDateTime ship = 0, delivery = 0;
    };
    Header header(platform::Clock& clock, const std::string& idnum) {
        platform::data::Table table(&clock);
        table.SetDatabaseName(data);
        table.SetTableName("RECHEAD.DBF");
        table.Open();
        Header h;
        if (!table.Locate("IDNUM", {platform::data::FieldValue(idnum)})) return h;
        h.from_store = static_cast<int>(table.FieldByName("FSTORE_").AsInteger());
        h.rcpt_type = static_cast<int>(table.FieldByName("RCPT_TYPE").AsInteger());
        h.status = static_cast<int>(table.FieldByName("STATUS").AsInteger());
        h.ship = table.FieldByName("SHIP_DATE").AsDate();
        h.delivery = table.FieldByName("DELV_DATE").AsDate();
        return h;
    }
};

TEST_F(CustomerTransferProgramTest, CustomerTransferMakesTheOtherStoresReceiptAndSendHeadOfficeSendsIt) {
    platform::SystemClock clock;
    ui::ScriptedUi scripted;
    ui::ScopedUi scoped(scripted);
    shared::SetupContext setup;
    setup.current_directory = office;
    ReceiveDeskProgram program(clock, scripted, setup, false);
    std::unique_ptr<TForm1> form(program.CreateMainWindow());
    ASSERT_FALSE(form->EndRequested()) << scripted.transcript();
    form->show();
    ASSERT_TRUE(form->IsCasavelEdition());
    ASSERT_TRUE(form->ButtonP8B9->isHidden()); // "Add" makes way for the customer transfers
    ASSERT_EQ(form->BitBtnCreateNew->text().toStdString(), "Customer Transfer");

    // The new receipt dialog's OK on the empty from-store entry.
    std::string type_text;
    scripted.expect_dialog([&](QDialog& d) {
        auto& dialog = dynamic_cast<TFormNewRcptDlg&>(d);
        type_text = dialog.DBComboBoxType_List->currentText().toStdString();
        dialog.DBComboBoxStoreList1->setCurrentIndex(0);
        dialog.DBComboBoxStoreList1->activated(0);
        ui::click(*dialog.BitBtn1);
        return dialog.GetModalResult();
    });
    ui::click(*form->BitBtnCreateNew);
    EXPECT_EQ(type_text, "CUSTOMER TRANSFER");
    EXPECT_FALSE(form->ReceiptPageShown());
    const Header made = header(clock, "000003"); // the demo counter's next number
    EXPECT_EQ(made.from_store, 2);               // the other demo store
    EXPECT_EQ(made.rcpt_type, 3);
    EXPECT_EQ(made.status, 0);
    // The demo route from the north store: leaves on a Monday, arrives on the Wednesday after.
    EXPECT_EQ(platform::day_of_week(made.ship), 2);
    EXPECT_EQ(made.delivery - made.ship, 2);
    EXPECT_EQ(header(clock, "000004").status, -1) << "one receipt only";

    // "Edit" on it, then "Send Head Office" answered "Oui".
    ASSERT_TRUE(form->TableMaster->Locate("IDNUM", {platform::data::FieldValue(std::string("000003"))}));
    ui::click(*form->ButtonP8B8);
    ASSERT_TRUE(form->ReceiptPageShown()) << scripted.transcript();
    ASSERT_FALSE(form->bbtnSendHeadOffice->isHidden());
    ASSERT_TRUE(form->bbtnSendHeadOffice->isEnabled());
    std::string question;
    scripted.expect_dialog([&](QDialog& d) {
        auto& dialog = dynamic_cast<TFormConfirmation&>(d);
        question = dialog.Label1->text().toStdString();
        ui::click(*dialog.ButtonYes);
        return dialog.GetModalResult();
    });
    ui::click(*form->bbtnSendHeadOffice);
    EXPECT_EQ(question, "Send Head Office");
    const std::string file = platform::fs::resolve(data + "/RECEIPTS.DAT");
    ASSERT_TRUE(platform::fs::file_exists(file)) << scripted.transcript();
    EXPECT_EQ(platform::fs::read_file(file),
              TransferBatchLine(CompactDate(platform::date_of(clock.now()))) + "\r\n"); // no lines yet
    EXPECT_EQ(header(clock, "000003").status, 4);
    EXPECT_FALSE(form->bbtnSendHeadOffice->isEnabled());
    EXPECT_TRUE(scripted.calls_of(ui::CallKind::Error).empty()) << scripted.transcript();
}

} // namespace
} // namespace receivedesk
