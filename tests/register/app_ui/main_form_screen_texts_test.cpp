// The main window's screen texts through the register's core routines: the scale panel's tare
// label, the window's caption from specs.dat and the product panel's labels.
#include <gtest/gtest.h>

#include <QLabel>

#include <filesystem>
#include <memory>
#include <string>

#include "register/app/main_form.h"
#include "register/core/register_context.h"
#include "register/core/screen_texts.h"
#include "register_fixture.h"
#include "shared/settings/termtag_layout.h"
#include "temp_dir.h"

namespace {

// The fixture runs the core text routines against a real window: the terminal value is written,
// the settings are loaded, and only then is the form built and handed to the context, through
// which the routines find its labels.
class MainFormScreenTextsTest : public testsupport::RegisterContextTest {
protected:
    void SetUp() override {
        // Written before the load, since the load is what brings terminal values into the context.
        fx.set_terminal_number(shared::TermTagField::scale_uom, 1);
        context.LoadSettingsRecords();
        form = std::make_unique<reg::TForm1>(context);
        context.setForm(*form);
    }
    void TearDown() override { form.reset(); }

    std::unique_ptr<reg::TForm1> form;
};

TEST_F(MainFormScreenTextsTest, TheTareLabelOfTheScalePanelTakesTheTareAndAScaledFont) {
    form->sDrawbox_Scale->show();
    form->sDrawbox_Scale_Label1->show();
    QFont font = form->sDrawbox_Scale_Label1->font();
    // The tare label takes its size from this label's font: 12 points here give 9 there, three
    // quarters.
    font.setPointSize(12);
    form->sDrawbox_Scale_Label1->setFont(font);

    reg::ShowTareLabel(context, 2.5);
    EXPECT_EQ(form->lblTareWeightOnScalePanel->text().toStdString(), "Tare = 2.5 lb");
    EXPECT_FALSE(form->lblTareWeightOnScalePanel->isHidden());
    EXPECT_EQ(form->lblTareWeightOnScalePanel->font().pointSize(), 9);

    // A zero tare empties the label as well as hiding it, so no old weight is left in it.
    reg::ShowTareLabel(context, 0);
    EXPECT_TRUE(form->lblTareWeightOnScalePanel->text().isEmpty());
    EXPECT_TRUE(form->lblTareWeightOnScalePanel->isHidden());
}

TEST_F(MainFormScreenTextsTest, SpecsDatNamesTheWindowAndProductLabelsEmpty) {
    std::filesystem::create_directories(fx.root + "/data");
    // The line end in the file must not reach the window title.
    testsupport::write_text_file(fx.root + "/data/specs.dat", "North Store Lane 2\r\n");
    reg::CaptionFromSpecsFile(context);
    EXPECT_EQ(form->windowTitle().toStdString(), "North Store Lane 2");

    // Created before the count, so the count includes it. The routine returns the number of the
    // panel's direct child widgets.
    auto* label = new QLabel("Price 4.99", form->sDrawbox_Product_Info);
    const int children =
        form->sDrawbox_Product_Info->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).size();
    EXPECT_EQ(reg::ClearLabelsOf(context, reg::kProductInfoPanelCell), children);
    EXPECT_TRUE(label->text().isEmpty());
}

} // namespace
