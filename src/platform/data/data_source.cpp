// The data source: passes a data set's data events to its form and its controls.
#include "platform/data/data_source.h"

#include <algorithm>

namespace platform::data {

DataSource::~DataSource() {
    if (dataset_) dataset_->remove_observer(this);
    auto links = links_;
    links_.clear();
    for (DataLink* l : links)
        l->source_destroyed();
}

void DataSource::SetDataSet(DataSet* dataset) {
    if (dataset_ == dataset) return;
    if (dataset_) dataset_->remove_observer(this);
    dataset_ = dataset;
    if (dataset_) dataset_->add_observer(this);
    update_state();
}

void DataSource::dataset_destroyed() {
    dataset_ = nullptr;
    update_state();
}

void DataSource::SetEnabled(bool on) {
    enabled_ = on;
    update_state();
}

void DataSource::Edit() {
    if (AutoEdit && dataset_ && state_ == DataSetState::Browse) dataset_->Edit();
}

void DataSource::add_link(DataLink* link) {
    if (std::find(links_.begin(), links_.end(), link) == links_.end()) links_.push_back(link);
}

void DataSource::remove_link(DataLink* link) {
    links_.erase(std::remove(links_.begin(), links_.end(), link), links_.end());
}

void DataSource::update_state() {
    DataSetState now = enabled_ && dataset_ ? dataset_->State() : DataSetState::Inactive;
    if (now == DataSetState::Filter) return; // transient; never shown to forms
    if (now == state_) return;
    bool was_active = state_ != DataSetState::Inactive;
    bool was_editing = state_ == DataSetState::Edit || state_ == DataSetState::Insert;
    state_ = now;
    bool active = state_ != DataSetState::Inactive;
    bool editing = state_ == DataSetState::Edit || state_ == DataSetState::Insert;
    auto links = links_;
    for (DataLink* l : links) {
        if (active != was_active) l->active_changed(active);
        if (editing != was_editing) l->editing_changed(editing);
    }
    if (OnStateChange) OnStateChange(*this);
}

void DataSource::data_event(DataEvent event, Field* field) {
    if (event == DataEvent::UpdateState) return update_state();
    if (state_ == DataSetState::Inactive) return;
    auto links = links_;
    switch (event) {
    case DataEvent::FieldChange:
    case DataEvent::RecordChange:
    case DataEvent::DataSetChange:
    case DataEvent::DataSetScroll:
        for (DataLink* l : links)
            l->record_changed(event == DataEvent::FieldChange ? field : nullptr);
        if (OnDataChange) OnDataChange(*this, event == DataEvent::FieldChange ? field : nullptr);
        break;
    case DataEvent::UpdateRecord:
        for (DataLink* l : links)
            l->update_data();
        if (OnUpdateData) OnUpdateData(*this);
        break;
    default:
        break;
    }
}

} // namespace platform::data
