// What a record walk (TBaseTablefields::do_Loop_Records) tells a progress display: its start,
// the count after each record and its end. A wait form implements it; a walk needs none.
#pragma once

namespace bo {

class RecordWalkProgress {
public:
    virtual ~RecordWalkProgress() = default;
    // Before the first record (the data set is open).
    virtual void started() = 0;
    // After each record's callback returned, with the number of records done so far.
    virtual void record_done(int count) = 0;
    // On every way out of a started walk: completed is true when the walk reached the end,
    // false when an error ended it (the error then goes on to the walk's caller).
    virtual void ended(bool completed) = 0;
};

} // namespace bo
