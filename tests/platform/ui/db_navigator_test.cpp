// Tests of the database navigator: enabled states through the data set's states and
// positions, hints and captions, the buttons' actions and the delete question.
#include "platform/ui/db_navigator.h"

#include <QCoreApplication>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/data/data_errors.h"
#include "platform/data/memory_row_source.h"
#include "platform/ui/form_driver.h"
#include "platform/ui/scripted_ui.h"

namespace platform::ui {
namespace {

using data::DataSetState;
using data::FieldDef;
using data::FieldType;
using B = NavigateButton;

class DbNavigatorTest : public ::testing::Test {
protected:
    DbNavigatorTest() : scoped(scripted) {
        auto rows =
            std::make_unique<data::MemoryRowSource>(std::vector<FieldDef>{{"CODE", FieldType::String, 4}});
        for (const char* c : {"A", "B", "C"})
            rows->add_row({std::string(c)});
        memory = rows.get();
        ds = std::make_unique<data::DataSet>(std::move(rows));
        source.SetDataSet(ds.get());
        nav.SetDataSource(&source);
    }
    ~DbNavigatorTest() override { nav.SetDataSource(nullptr); }

    // The enabled buttons, in button order, as their names.
    std::string enabled() const {
        std::string out;
        for (int i = 0; i < kNavigateButtonCount; ++i) {
            QPushButton* b = nav.Button(static_cast<B>(i));
            if (b->isEnabled()) out += (out.empty() ? "" : " ") + b->objectName().toStdString();
        }
        return out;
    }
    std::string code() const { return ds->FieldByName("CODE").AsString(); }

    ScriptedUi scripted;
    ScopedUi scoped;
    data::MemoryRowSource* memory;
    std::unique_ptr<data::DataSet> ds;
    data::DataSource source;
    DBNavigator nav{nullptr, "DBNavigator1"};
};

TEST_F(DbNavigatorTest, EnabledButtonsFollowTheDataSet) {
    EXPECT_EQ(enabled(), "");
    ds->Open();
    QCoreApplication::processEvents();
    EXPECT_EQ(enabled(), "Next Last Insert Delete Edit Refresh");
    ds->Next();
    EXPECT_EQ(enabled(), "First Prior Next Last Insert Delete Edit Refresh");
    ds->Last();
    EXPECT_EQ(enabled(), "First Prior Insert Delete Edit Refresh");
    ds->Edit();
    EXPECT_EQ(enabled(), "First Prior Delete Post Cancel");
    ds->Cancel();
    ds->Close();
    EXPECT_EQ(enabled(), "");
}

TEST_F(DbNavigatorTest, EmptyOrReadOnlyDataSetOffersOnlyWhatItCan) {
    ds->SetReadOnly(true);
    ds->Open();
    QCoreApplication::processEvents();
    EXPECT_EQ(enabled(), "Next Last Refresh");
    ds->Close();
    ds->SetReadOnly(false);
    data::DataSet empty(
        std::make_unique<data::MemoryRowSource>(std::vector<FieldDef>{{"CODE", FieldType::String, 4}}));
    source.SetDataSet(&empty);
    empty.Open();
    QCoreApplication::processEvents();
    EXPECT_EQ(enabled(), "Insert Edit Refresh");
    source.SetDataSet(ds.get());
}

TEST_F(DbNavigatorTest, ButtonsActOnTheDataSet) {
    ds->Open();
    QCoreApplication::processEvents();
    click(*nav.Button(B::Last));
    EXPECT_EQ(code(), "C");
    click(*nav.Button(B::Prior));
    EXPECT_EQ(code(), "B");
    click(*nav.Button(B::Insert));
    EXPECT_EQ(ds->State(), DataSetState::Insert);
    ds->FieldByName("CODE").SetAsString("N");
    click(*nav.Button(B::Post));
    EXPECT_EQ(ds->State(), DataSetState::Browse);
    EXPECT_EQ(memory->size(), 4u);
    click(*nav.Button(B::Edit));
    EXPECT_EQ(ds->State(), DataSetState::Edit);
    click(*nav.Button(B::Cancel));
    EXPECT_EQ(ds->State(), DataSetState::Browse);
    click(*nav.Button(B::First));
    EXPECT_EQ(code(), "A");
}

TEST_F(DbNavigatorTest, DeleteAsksFirstUnlessTold) {
    ds->Open();
    QCoreApplication::processEvents();
    scripted.expect(ModalResult::Cancel);
    click(*nav.Button(B::Delete));
    EXPECT_EQ(memory->size(), 3u);
    scripted.expect(ModalResult::OK);
    click(*nav.Button(B::Delete));
    EXPECT_EQ(memory->size(), 2u);
    ASSERT_EQ(scripted.calls().size(), 2u);
    EXPECT_EQ(scripted.calls()[0].text, "Delete record?");
    nav.ConfirmDelete = false;
    click(*nav.Button(B::Delete));
    EXPECT_EQ(memory->size(), 1u);
    EXPECT_EQ(scripted.calls().size(), 2u);
}

TEST_F(DbNavigatorTest, ErrorOfAnActionIsReportedAndTheStateKept) {
    ds->Open();
    ds->BeforePost = [](data::DataSet&) { throw data::DataError("Code Invalid"); };
    click(*nav.Button(B::Edit));
    click(*nav.Button(B::Post));
    EXPECT_EQ(ds->State(), DataSetState::Edit);
    ASSERT_EQ(scripted.calls_of(CallKind::Error).size(), 1u);
    EXPECT_EQ(scripted.calls_of(CallKind::Error)[0].text, "Code Invalid");
}

TEST_F(DbNavigatorTest, HintsAndCaptionsAsTheFormsSetThem) {
    EXPECT_EQ(nav.Hint(B::First), "First record");
    nav.SetHints({"First", "Prior", "Next", "Last", "F2 Add", "F4 Delete", "F3 Change", "F2 Save"});
    EXPECT_EQ(nav.Hint(B::Insert), "F2 Add");
    EXPECT_EQ(nav.Hint(B::Post), "F2 Save");
    EXPECT_EQ(nav.Hint(B::Cancel), "Cancel edit");
    nav.SetCaption(B::Insert, "Add");
    nav.SetCaption(B::Post, "Sav");
    EXPECT_EQ(nav.Caption(B::Insert), "Add");
    EXPECT_EQ(shown_text(find_control(nav, "Post")), "Sav");
}

} // namespace
} // namespace platform::ui
