// A register with the feed pass's record files open, for the tests of the feed's records: the
// item file PLU (record layer and product table), lines handed to the pass's handler table,
// and rows read back through a fresh table each time.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/data/table.h"
#include "platform/text/strings.h"
#include "register/sync/feed_pass.h"
#include "register/tables/table_classes.h"
#include "register_fixture.h"
#include "shared/feed/feed_line.h"

namespace feedfx {

using Table = platform::data::Table;

// The fields joined with byte 0xBA.
inline std::string feed_line(const std::vector<std::string>& fields) {
    std::string line;
    for (std::size_t n = 0; n < fields.size(); ++n) {
        if (n) line += shared::kFeedSeparator;
        line += fields[n];
    }
    return line;
}

class FeedRecordsTest : public testsupport::RegisterContextTest {
protected:
    // Shared opens: the record layer and the tables work on the same files, as in a store.
    FeedRecordsTest() { fx.set_system_text(shared::SysTagField::multi_user, "Y"); }

    // Opens the tables `names` (made with fx.make_tables, rows added) of the register's data
    // directory as the main form's item, department and customer files (PLU, DEPT, CUSTOMER).
    void open_files(std::initializer_list<std::string_view> names) {
        for (std::string_view name : names) {
            reg::RecordHandle* file = name == "PLU"        ? &context.Handles.items
                                      : name == "DEPT"     ? &context.Handles.dept
                                      : name == "CUSTOMER" ? &context.Handles.customer
                                                           : nullptr;
            if (!file) continue;
            file->handle = fx.layer.bp_open(name);
            ASSERT_GE(file->handle, 0) << name;
            file->buffer = fx.layer.bp_alloc_record(file->handle);
        }
        pass.PrepareRecordFiles();
    }

    // The line through the handler table: 1 when a handler applied it.
    int apply(const std::vector<std::string>& fields) {
        pass.SetLine(feed_line(fields));
        return pass.ApplyLine();
    }

    // Reads the row of `file` whose `key` field is `value` (a fresh table each time); `read`
    // is called on it. False when there is none.
    bool read_row(const std::string& file, const std::string& key, const std::string& value,
                  const std::function<void(Table&)>& read) {
        Table table;
        table.SetDatabaseName(fx.own);
        table.SetTableName(file);
        table.Open();
        for (table.First(); !table.Eof(); table.Next()) {
            if (platform::trim(table.FieldByName(key).AsString()) != value) continue;
            read(table);
            return true;
        }
        return false;
    }
    int row_count(const std::string& file) {
        Table table;
        table.SetDatabaseName(fx.own);
        table.SetTableName(file);
        table.Open();
        int count = 0;
        for (table.First(); !table.Eof(); table.Next())
            ++count;
        return count;
    }
    bool has_row(const std::string& file, const std::string& key, const std::string& value) {
        return read_row(file, key, value, [](Table&) {});
    }
    double number(const std::string& file, const std::string& key, const std::string& value,
                  const std::string& field) {
        double n = -1;
        read_row(file, key, value, [&](Table& t) { n = t.FieldByName(field).AsFloat(); });
        return n;
    }
    std::string text(const std::string& file, const std::string& key, const std::string& value,
                     const std::string& field) {
        std::string s = "<none>";
        read_row(file, key, value, [&](Table& t) { s = t.FieldByName(field).AsString(); });
        return s;
    }

    reg::FeedPass pass{context};
};

} // namespace feedfx
