// The wait form: its controls as created, the counter through a record walk over a real
// table, the OK button and modal run at a completed end, and closing that only hides it.
#include "shared/tables/wait_form.h"

#include <QLabel>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/data/table.h"
#include "platform/ui/controls.h"
#include "platform/ui/scripted_ui.h"
#include "platform/xbase/dbf_table.h"
#include "shared/tables/tablefields.h"
#include "temp_dir.h"

namespace {

using platform::ui::ModalResult;

class WaitFormTest : public testsupport::DataDirTest {
protected:
    platform::ui::ScriptedUi ui;
};

TEST_F(WaitFormTest, StartsWithItsLabelsAndHidesTheNofPairAndTheOkButton) {
    bo::TFormWait form(ui);
    EXPECT_EQ(form.Caption(), "xxxxx");
    EXPECT_EQ(form.lblPleaseWait->text(), "Please Wait....");
    EXPECT_EQ(form.lblProcessing->text(), "Processing:");
    EXPECT_EQ(form.lblNOF->text(), "NOF:");
    EXPECT_TRUE(form.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    form.Show();
    EXPECT_TRUE(form.lblCounter->isVisible());
    EXPECT_FALSE(form.lblNOF->isVisible());
    EXPECT_FALSE(form.lblNOFCounter->isVisible());
    EXPECT_FALSE(form.bitbtnOK->isVisible());
    EXPECT_EQ(form.bitbtnOK->GetModalResult(), ModalResult::OK);
}

TEST_F(WaitFormTest, AWalkShowsEachCountAndEndsInAModalRunThatOkCloses) {
    auto lines = platform::xbase::DbfTable::create(dir.file("walk.dbf"), {{"CODE", 'C', 4, 0}});
    for (const char* code : {"1", "2", "3"}) {
        lines->blank_buffer();
        lines->set_text(0, code);
        lines->append();
    }
    lines.reset();
    platform::data::Table table;
    table.SetDatabaseName(dir.path());
    table.SetTableName("WALK");
    table.Open();

    bo::TFormWait form(ui);
    form.SetCaption("Posting Stock Transfer");
    std::vector<std::string> shown;
    bool visible_while_walking = true;
    ui.set_pump([&](int) {
        shown.push_back(form.lblCounter->text().toStdString());
        visible_while_walking = visible_while_walking && form.isVisible();
    });
    bool ok_visible = false;
    ui.expect_dialog([&](QDialog& dialog) {
        EXPECT_EQ(&dialog, &form);
        ok_visible = form.bitbtnOK->isVisibleTo(&form);
        form.bitbtnOK->click();
        return form.GetModalResult();
    });
    bo::TBaseTablefields fields(&table, &table);
    int records = 0;
    ASSERT_TRUE(fields.do_Loop_Records(
        &table, [&](void*, platform::data::DataSet&, bool&) { ++records; }, nullptr, &form));
    EXPECT_EQ(records, 3);
    EXPECT_EQ(shown, (std::vector<std::string>{"", "1", "2", "3"}));
    EXPECT_TRUE(visible_while_walking);
    EXPECT_TRUE(ok_visible);
    ASSERT_EQ(ui.calls().size(), 1u);
    EXPECT_EQ(ui.calls()[0].caption, "Posting Stock Transfer");
    EXPECT_FALSE(form.isVisible());
}

TEST_F(WaitFormTest, AWalkEndedByAnErrorOnlyHidesIt) {
    bo::TFormWait form(ui);
    form.started();
    form.record_done(7);
    EXPECT_EQ(form.lblCounter->text(), "7");
    form.ended(false);
    EXPECT_FALSE(form.isVisible());
    EXPECT_FALSE(form.bitbtnOK->isVisibleTo(&form));
    EXPECT_TRUE(ui.calls().empty());
}

TEST_F(WaitFormTest, ClosingHidesTheForm) {
    auto form = std::make_unique<bo::TFormWait>(ui);
    form->Show();
    ASSERT_TRUE(form->isVisible());
    EXPECT_TRUE(form->Close());
    EXPECT_FALSE(form->isVisible());
    form->Show(); // still there to show again
    EXPECT_TRUE(form->isVisible());
}

} // namespace
