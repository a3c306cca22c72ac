// The shared helpers for controls: captions of each kind of control, field labels, cleared
// captions, check boxes and edits found by position, form placement and grid columns.
#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QStringList>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <memory>

#include "platform/data/data_source.h"
#include "platform/data/dataset.h"
#include "platform/data/memory_row_source.h"
#include "platform/ui/controls.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/form.h"
#include "shared/tables/orvanta_utils.h"

namespace {

using bo::TOrvantaUtils;
namespace pd = platform::data;

TEST(OrvantaUtilsUiTest, SetCaptionOfEachKindOfControl) {
    platform::ui::Form form(nullptr, "FormTest");
    auto* button = new platform::ui::Button(&form, "Button1", "Old");
    auto* label = new QLabel("Old", &form);
    auto* box = new QGroupBox("Old", &form);
    auto* panel = new platform::ui::Panel(&form, "Panel1");
    auto* tabs = new QTabWidget(&form);
    auto* page = new QWidget;
    tabs->addTab(page, "Old");
    QAction action("Old");

    TOrvantaUtils::SetCaption(&form, "Form caption");
    TOrvantaUtils::SetCaption(button, "&Save");
    TOrvantaUtils::SetCaption(label, "Label");
    TOrvantaUtils::SetCaption(box, "Group");
    TOrvantaUtils::SetCaption(panel, "Panel");
    TOrvantaUtils::SetCaption(page, "Page");
    TOrvantaUtils::SetCaption(&action, "Menu item");
    EXPECT_EQ(form.Caption(), "Form caption");
    EXPECT_EQ(button->text(), "&Save");
    EXPECT_EQ(label->text(), "Label");
    EXPECT_EQ(box->title(), "Group");
    EXPECT_EQ(panel->Caption(), "Panel");
    EXPECT_EQ(tabs->tabText(0), "Page");
    EXPECT_EQ(action.text(), "Menu item");

    // Empty and over-long texts leave the captions alone.
    TOrvantaUtils::SetCaption(button, "");
    TOrvantaUtils::SetCaption(label, std::string(256, 'x'));
    TOrvantaUtils::SetCaption(&action, "");
    EXPECT_EQ(button->text(), "&Save");
    EXPECT_EQ(label->text(), "Label");
    EXPECT_EQ(action.text(), "Menu item");
}

TEST(OrvantaUtilsUiTest, SetCaptionOfAFieldAndOfAList) {
    pd::DataSet set(std::make_unique<pd::MemoryRowSource>(
        std::vector<pd::FieldDef>{{"CODE", pd::FieldType::String, 16}}));
    set.Open();
    TOrvantaUtils::SetCaption(&set.FieldByName("CODE"), "Item code");
    EXPECT_EQ(set.FieldByName("CODE").DisplayLabel(), "Item code");
    TOrvantaUtils::SetCaption(&set.FieldByName("CODE"), "");
    EXPECT_EQ(set.FieldByName("CODE").DisplayLabel(), "Item code");

    QStringList list = {"a", "b"};
    TOrvantaUtils::SetCaption(list, 0, " A ");
    TOrvantaUtils::SetCaption(list, 1, "  ");
    TOrvantaUtils::SetCaption(list, 2, "C");
    EXPECT_EQ(list, (QStringList{" A ", "b"}));
}

TEST(OrvantaUtilsUiTest, ClearLabelCaptions) {
    QWidget parent;
    auto* label = new QLabel("x", &parent);
    auto* edit = new QLineEdit("y", &parent);
    TOrvantaUtils::ClearLabelCaptions({label, edit, nullptr});
    EXPECT_EQ(label->text(), "");
    EXPECT_EQ(edit->text(), "");
}

TEST(OrvantaUtilsUiTest, FindsCheckBoxesAndEditsAmongDirectChildrenInOrder) {
    QWidget panel;
    auto* c0 = new QCheckBox(&panel);
    new QLineEdit(&panel);
    auto* c1 = new QCheckBox(&panel);
    auto* e1 = new QLineEdit(&panel);
    auto* inner = new QWidget(&panel);
    new QCheckBox(inner); // not a direct child
    EXPECT_EQ(TOrvantaUtils::FindCheckBoxBySequence(&panel, 0), c0);
    EXPECT_EQ(TOrvantaUtils::FindCheckBoxBySequence(&panel, 1), c1);
    EXPECT_EQ(TOrvantaUtils::FindCheckBoxBySequence(&panel, 2), nullptr);
    EXPECT_EQ(TOrvantaUtils::FindEditBySequence(&panel, 1), e1);
    EXPECT_EQ(TOrvantaUtils::FindEditBySequence(&panel, -1), nullptr);
    EXPECT_EQ(TOrvantaUtils::FindEditBySequence(nullptr, 0), nullptr);
}

TEST(OrvantaUtilsUiTest, PlacementHelpers) {
    QWidget form;
    form.setGeometry(3, 40, 200, 100);
    TOrvantaUtils::CenterForm(&form);
    EXPECT_EQ(form.x(), (form.screen()->geometry().width() - 200) / 2);
    EXPECT_EQ(form.y(), 40);

    QWidget master, result;
    master.setGeometry(10, 20, 300, 40);
    result.setGeometry(0, 90, 50, 60);
    TOrvantaUtils::AdaptVerticalProperties(&result, &master);
    EXPECT_EQ(result.geometry(), QRect(10, 90, 300, 60));

    QWidget parent;
    auto* control = new QWidget(&parent);
    parent.show();
    control->setEnabled(false);
    TOrvantaUtils::VisibleByEnabled(control);
    EXPECT_FALSE(control->isVisible());
    control->setEnabled(true);
    TOrvantaUtils::VisibleByEnabled(control);
    EXPECT_TRUE(control->isVisible());
}

TEST(OrvantaUtilsUiTest, DBGridAddColumn) {
    auto source =
        std::make_unique<pd::MemoryRowSource>(std::vector<pd::FieldDef>{{"CODE", pd::FieldType::String, 16},
                                                                        {"DESC", pd::FieldType::String, 30},
                                                                        {"PRICE", pd::FieldType::Float}});
    source->add_row({std::string("A1"), std::string("Milk"), 1.99});
    pd::DataSet set(std::move(source));
    pd::DataSource ds;
    ds.SetDataSet(&set);
    platform::ui::DBGrid grid;
    grid.SetDataSource(&ds);
    set.Open();
    EXPECT_EQ(TOrvantaUtils::DBGridAddColumn(nullptr, "CODE", false), -1);
    EXPECT_EQ(TOrvantaUtils::DBGridAddColumn(&grid, "", false), -1);

    grid.SetColumns({{"CODE"}});
    EXPECT_EQ(TOrvantaUtils::DBGridAddColumn(&grid, "PRICE", true), 1);
    ASSERT_EQ(grid.Columns().size(), 2u);
    EXPECT_EQ(grid.Columns()[1].field_name, "PRICE");
    EXPECT_TRUE(grid.Columns()[1].read_only);
    EXPECT_FALSE(grid.Columns()[0].read_only);
}

} // namespace
