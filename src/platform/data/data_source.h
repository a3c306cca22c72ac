// The data source: links a data set to the controls of a form and tells the form, through
// its events, when the state or the shown data changes and when a post is about to happen.
#pragma once

#include <functional>
#include <vector>

#include "platform/data/dataset.h"

namespace platform::data {

// What a data-aware control hears from its data source (the class library's data link).
class DataLink {
public:
    virtual ~DataLink() = default;
    virtual void active_changed(bool active) { (void)active; }
    virtual void editing_changed(bool editing) { (void)editing; }
    virtual void record_changed(Field* field) { (void)field; } // null: the whole record
    virtual void update_data() {}                              // write pending text now
    // The source is being destroyed: forget it (without calling back into it).
    virtual void source_destroyed() {}
};

// Event order as forms rely on it (a maintenance form's handlers):
//   OnStateChange  whenever the state seen through the source changes (open, close, edit,
//                  insert, post, cancel); not while the data set's controls are disabled
//   OnDataChange   the shown record moved or changed (field given when one field changed)
//   OnUpdateData   first step of a post, before the data set's BeforePost
// A disabled source (Enabled false) reports the inactive state and passes nothing on.
class DataSource final : private DataSetObserver {
public:
    DataSource() = default;
    explicit DataSource(DataSet* dataset) { SetDataSet(dataset); }
    ~DataSource() override;
    DataSource(const DataSource&) = delete;
    DataSource& operator=(const DataSource&) = delete;

    DataSet* GetDataSet() const { return dataset_; }
    void SetDataSet(DataSet* dataset);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool on);
    // Whether typing into a control puts a browsing data set into edit (Edit below).
    bool AutoEdit = true;
    DataSetState State() const { return state_; }
    // Puts the data set into edit when AutoEdit is on and it is browsing.
    void Edit();

    std::function<void(DataSource&)> OnStateChange;
    std::function<void(DataSource&, Field*)> OnDataChange;
    std::function<void(DataSource&)> OnUpdateData;

    void add_link(DataLink* link);
    void remove_link(DataLink* link);

private:
    void data_event(DataEvent event, Field* field) override;
    void dataset_destroyed() override;
    void update_state();

    DataSet* dataset_ = nullptr;
    bool enabled_ = true;
    DataSetState state_ = DataSetState::Inactive;
    std::vector<DataLink*> links_;
};

} // namespace platform::data
