// Another register of the store in the same test: its own open of a file of the shared data
// (a second record layer over the same settings), standing on one record. It holds the
// record's lock as a till does while it writes, and changes the record while this register
// waits for that lock (the fixed clock's sleeps).
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>

#include "platform/time/clock.h"
#include "register/data/record_layer.h"
#include "register/data/record_view.h"
#include "register/data/settings_files.h"

namespace testsupport {

class OtherRegister {
public:
    // Opens `file` with index `tag` selected and seeks the record `key` fills in.
    OtherRegister(reg::RegisterSettings& settings, std::string_view file, std::string_view tag,
                  const std::function<void(reg::RecordView&)>& key)
        : layer(settings) {
        handle = layer.bp_open(file);
        EXPECT_GE(handle, 0) << file;
        EXPECT_GE(layer.bp_select_tag(handle, tag), 0) << tag;
        record = layer.bp_alloc_record(handle);
        reg::RecordView v = view();
        key(v);
        EXPECT_EQ(layer.bp_seek(handle, record), 1) << "the other register's record";
    }

    reg::RecordView view() { return layer.view(handle, record); }
    void lock() { EXPECT_EQ(layer.bp_lock_record(handle), 0) << "the other register's lock"; }
    // Writes the record as `change` leaves it, which lets its lock go.
    void write(const std::function<void(reg::RecordView&)>& change) {
        reg::RecordView v = view();
        change(v);
        EXPECT_EQ(layer.bp_write(handle, record), 1) << "the other register's write";
    }
    // Holds the lock now; at the first sleep of this register's wait for it, writes `change`.
    void hold_then_write(platform::FixedClock& clock, std::function<void(reg::RecordView&)> change) {
        lock();
        clock.set_on_sleep([this, change = std::move(change), done = false](int) mutable {
            if (done) return;
            done = true;
            write(change);
        });
    }

    reg::BpLayer layer;
    int handle = -1;
    reg::BpRecord record;
};

} // namespace testsupport
