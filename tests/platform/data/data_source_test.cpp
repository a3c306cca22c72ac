// Tests of the data source: what forms and controls hear from a data set, and how disabling
// the controls (nested) holds it back.
#include "platform/data/data_source.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/data/memory_row_source.h"

namespace platform::data {
namespace {

class DataSourceTest : public ::testing::Test {
protected:
    DataSourceTest() {
        auto rows = std::make_unique<MemoryRowSource>(std::vector<FieldDef>{{"CODE", FieldType::String, 4}});
        for (const char* c : {"A", "B", "C"})
            rows->add_row({std::string(c)});
        ds = std::make_unique<DataSet>(std::move(rows));
        source.SetDataSet(ds.get());
        source.OnStateChange = [this](DataSource& s) {
            log.push_back(std::string("state ") + state_name(s.State()));
        };
        source.OnDataChange = [this](DataSource&, Field* f) {
            log.push_back(f ? "data " + f->FieldName() : "data");
        };
        source.OnUpdateData = [this](DataSource&) { log.push_back("update"); };
    }
    std::unique_ptr<DataSet> ds;
    DataSource source;
    std::vector<std::string> log;
};

using Log = std::vector<std::string>;

TEST_F(DataSourceTest, FollowsTheDataSetState) {
    EXPECT_EQ(source.State(), DataSetState::Inactive);
    ds->Open();
    ds->Next();
    ds->Close();
    EXPECT_EQ(log, (Log{"state Browse", "data", "state Inactive"}));
}

TEST_F(DataSourceTest, DisabledControlsHearOnlyTheSummaryAfterTheLastEnable) {
    ds->Open();
    log.clear();
    ds->DisableControls();
    ds->DisableControls();
    ds->Next();
    ds->Edit();
    ds->EnableControls();
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(ds->ControlsDisabled());
    ds->EnableControls();
    EXPECT_EQ(log, (Log{"state Edit", "data"}));
    ds->EnableControls(); // one too many is harmless
    EXPECT_FALSE(ds->ControlsDisabled());
}

TEST_F(DataSourceTest, StateUnchangedWhileDisabledGivesOnlyDataChange) {
    ds->Open();
    log.clear();
    ds->DisableControls();
    ds->Last();
    ds->EnableControls();
    EXPECT_EQ(log, (Log{"data"}));
}

TEST_F(DataSourceTest, DisabledSourceIsInactiveAndSilent) {
    ds->Open();
    log.clear();
    source.SetEnabled(false);
    ds->Next();
    EXPECT_EQ(source.State(), DataSetState::Inactive);
    source.SetEnabled(true);
    EXPECT_EQ(log, (Log{"state Inactive", "state Browse"}));
}

TEST_F(DataSourceTest, AutoEditPutsABrowsingDataSetIntoEdit) {
    ds->Open();
    source.AutoEdit = false;
    source.Edit();
    EXPECT_EQ(ds->State(), DataSetState::Browse);
    source.AutoEdit = true;
    source.Edit();
    EXPECT_EQ(ds->State(), DataSetState::Edit);
}

struct RecordingLink : DataLink {
    std::vector<std::string> seen;
    void active_changed(bool active) override { seen.push_back(active ? "active" : "inactive"); }
    void editing_changed(bool editing) override { seen.push_back(editing ? "editing" : "browsing"); }
    void record_changed(Field* field) override {
        seen.push_back(field ? "record " + field->FieldName() : "record");
    }
    void update_data() override { seen.push_back("update"); }
};

TEST_F(DataSourceTest, LinksHearTheSameEventsAsTheForm) {
    RecordingLink link;
    source.add_link(&link);
    ds->Open();
    ds->Edit();
    ds->FieldByName("CODE").SetAsString("Z");
    ds->Post();
    source.remove_link(&link);
    ds->Close();
    EXPECT_EQ(link.seen, (Log{"active", "editing", "record", "record CODE", "update", "browsing", "record"}));
}

TEST_F(DataSourceTest, DetachesWhenDestroyedBeforeTheDataSet) {
    {
        DataSource other(ds.get());
        ds->Open();
    }
    ds->Next(); // would reach a destroyed source if it stayed attached
    EXPECT_EQ(ds->FieldByName("CODE").AsString(), "B");
}

TEST_F(DataSourceTest, ForgetsADataSetDestroyedBeforeIt) {
    ds->Open();
    log.clear();
    ds.reset();
    EXPECT_EQ(source.GetDataSet(), nullptr);
    EXPECT_EQ(source.State(), DataSetState::Inactive);
    EXPECT_EQ(log, (Log{"state Inactive"}));
}

} // namespace
} // namespace platform::data
