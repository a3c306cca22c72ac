// The receipt page's header boxes on the demo store: they show the opened receipt's type,
// reference, description and notes, what the user types there is stored in the receipt's
// header when the page is left, and a posted receipt's reference cannot be changed.
#include <QLineEdit>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "companion_office.h"
#include "platform/data/table.h"
#include "platform/text/strings.h"
#include "platform/time/clock.h"
#include "platform/ui/form_driver.h"
#include "platform/ui/scripted_ui.h"
#include "receivedesk/app/entry.h"
#include "shared/security/launch_signature.h"
#include "shared/settings/lruntag.h"
#include "shared/settings/setup_context.h"

namespace receivedesk {
namespace {

namespace ui = platform::ui;

class ReceiptHeaderBoxesTest : public testsupport::CompanionOfficeTest {
protected:
    // Builds the office, stores the run record, and then starts the program the way a launch does.
    // The order matters: the key and the record have to be on disk before the main window is
    // created.
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(build_office());
        shared::ensure_launch_key(prog);
        platform::SystemClock now;
        shared::TLRUNTag record(office, shared::kLRUNFileName, prog, now);
        // The buffer is sized before the fields are written into it, and Post stores the finished
        // record at the end.
        record.AllocBuf(shared::kLRUNTagSize);
        record.writeeofmarker(26);
        record.writename(0, "LRUN");
        record.writename(1, "LUSER");
        record.writedata(1, "1");
        ASSERT_TRUE(record.Post());
        setup.current_directory = office;
        ReceiveDeskProgram program(clock, scripted, setup, false);
        // The program object ends with SetUp, while the window is taken over by the fixture and
        // lives on for the test.
        form.reset(program.CreateMainWindow());
        ASSERT_FALSE(form->EndRequested()) << scripted.transcript();
        form->show();
    }
    // A field of a receipt's header as RECHEAD.DBF holds it.
    std::string header_field(const std::string& number, const char* name) {
        // Reads the file through its own table by walking all rows, so neither the form's view nor
        // its filter can hide a header. The starting text keeps a missing receipt apart from a
        // field that is empty.
        platform::data::Table heads(&clock);
        heads.SetDatabaseName(data);
        heads.SetTableName("RECHEAD.DBF");
        heads.Open();
        std::string value = "(no receipt)";
        for (heads.First(); !heads.Eof(); heads.Next())
            if (platform::trim(heads.FieldByName("IDNUM").AsString()) == number)
                value = platform::trim(heads.FieldByName(name).AsString());
        return value;
    }
    static std::string shown(const QLineEdit* box) { return box->text().toStdString(); }

    platform::SystemClock clock;
    ui::ScriptedUi scripted;
    // Declared after the scripted answers it refers to, so it is destroyed before them.
    ui::ScopedUi scoped{scripted};
    shared::SetupContext setup;
    // Last of the members and therefore destroyed first, while the clock, the scripted answers and
    // the settings it was started with still exist.
    std::unique_ptr<TForm1> form;
};

TEST_F(ReceiptHeaderBoxesTest, TheOpenReceiptsHeaderShowsAndWhatIsTypedIsStored) {
    ASSERT_EQ(form->ReceiptNumber(), "000001");
    ui::click(*form->ButtonP8B8); // "Edit"
    ASSERT_TRUE(form->ReceiptPageShown()) << scripted.transcript();
    EXPECT_EQ(shown(form->EditRcptType), "PURCHASE ORDER");
    EXPECT_EQ(shown(form->EditInvoice), "PO-00001");
    EXPECT_EQ(shown(form->EditDesc), "Acme delivery");
    EXPECT_FALSE(form->EditInvoice->isReadOnly());

    // Each box typed into, then File > "Exit": the header holds every change.
    struct Typed {
        QLineEdit* box;
        const char* field;
        const char* text;
    };
    // The second notes box is left out on purpose: its field must still be empty afterwards, which
    // shows that each note goes to its own field.
    const Typed typed[] = {{form->EditInvoice, "INVOICE_", "PO-00009"},
                           {form->EditDesc, "DESC", "Acme, second van"},
                           {form->EditNotes[0], "NOTES00", "two cartons damaged"},
                           {form->EditNotes[2], "NOTES02", "driver: Sam"}};
    for (const Typed& entry : typed) {
        ui::set_focus(*entry.box);
        // Selecting the old text makes the typing replace it; otherwise the new reference would be
        // added to "PO-00001".
        entry.box->selectAll();
        ui::type_text(*entry.box, entry.text);
    }
    // Moves the focus out of the last box typed into, as a user would, before the page is left.
    ui::set_focus(*form->EditCode);
    form->Exit1->trigger();
    EXPECT_FALSE(form->ReceiptPageShown());
    for (const Typed& entry : typed)
        EXPECT_EQ(header_field("000001", entry.field), entry.text) << entry.field;
    EXPECT_EQ(header_field("000001", "NOTES01"), "");
    EXPECT_TRUE(scripted.calls_of(ui::CallKind::Error).empty()) << scripted.transcript();

    // Opened again, the page shows what was stored.
    ui::click(*form->ButtonP8B8);
    ASSERT_TRUE(form->ReceiptPageShown());
    for (const Typed& entry : typed)
        EXPECT_EQ(shown(entry.box), entry.text) << entry.field;
}

TEST_F(ReceiptHeaderBoxesTest, APostedReceiptShowsItsReferenceWhichCannotBeChanged) {
    // The posted receipt has to be in the list before it can be located, and the All view takes in
    // receipts of any status.
    form->CheckBox1Click(ReceiptView::All);
    ASSERT_TRUE(form->TableMaster->Locate("IDNUM", {platform::data::FieldValue(std::string("000002"))}));
    ui::click(*form->ButtonP8B8);
    ASSERT_TRUE(form->ReceiptPageShown()) << scripted.transcript();
    EXPECT_EQ(shown(form->EditInvoice), "PO-00001");
    EXPECT_EQ(shown(form->EditDesc), "Posted delivery");
    EXPECT_TRUE(form->EditInvoice->isReadOnly());
    ui::set_focus(*form->EditInvoice);
    // Tests the lock twice over: the box must refuse the key, and leaving the page must not store
    // a changed reference.
    ui::type_text(*form->EditInvoice, "X");
    form->Exit1->trigger();
    EXPECT_EQ(header_field("000002", "INVOICE_"), "PO-00001");
}

} // namespace
} // namespace receivedesk
