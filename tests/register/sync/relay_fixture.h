// A store of three terminals for the relay tests: this register is terminal 2, the store
// product table, the serial master and a store customer record in the engine's buffer.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/data/table.h"
#include "platform/fs/files.h"
#include "register/core/register_context.h"
#include "register/data/record_view.h"
#include "register/sync/sync_engine.h"
#include "register/tables/table_classes.h"
#include "register_fixture.h"
#include "shared/feed/feed_files.h"
#include "shared/feed/feed_line.h"
#include "shared/settings/storetag_layout.h"
#include "shared/settings/termtag_layout.h"

namespace relayfx {

namespace fs = platform::fs;
using platform::data::Table;
using shared::StoreTagField;

// The fields joined with byte 0xBA and ended with CR LF.
inline std::string relayed(const std::vector<std::string>& fields) {
    std::string line;
    for (std::size_t n = 0; n < fields.size(); ++n) {
        if (n) line += shared::kFeedSeparator;
        line += fields[n];
    }
    return line + "\r\n";
}

class RelayTest : public testsupport::RegisterContextTest {
protected:
    // A store of terminals 1, 2 and 3; this register is terminal 2.
    void SetUp() override {
        for (int n = 1; n <= 3; ++n) {
            terminals.push_back(fx.root + "/store/T" + std::to_string(n));
            testsupport::make_dirs(terminals.back() + "/UPDATES");
            fx.set_store_text(StoreTagField::TerminalDirs, terminals.back(), static_cast<std::size_t>(n));
        }
        fx.set_terminal_number(shared::TermTagField::terminal_num, 2);
        fx.set_store_number(StoreTagField::support_network_offline, 3);
        fx.set_store_number(StoreTagField::offline_update_onhands, 1);
        fx.set_system_text(shared::SysTagField::multi_user, "Y");
        context.LoadSettingsRecords();
        context.Options.PartSyncDiagnostic = true;
    }
    std::string feed_of(int terminal) const {
        const std::string path = shared::FeedFiles(terminals[terminal - 1], shared::kItemFeedExtension).feed;
        return fs::file_exists(path) ? fs::read_file(path) : std::string();
    }
    std::string log_of(int terminal) const {
        const std::string path = terminals[terminal - 1] + "/UPDATES/UPDATES.LOG";
        return fs::file_exists(path) ? fs::read_file(path) : std::string();
    }

    // Item 4711 in the store product table, its current record.
    void make_item() {
        fx.make_table("PLU", fx.sharedData);
        fx.add_row(fx.sharedData, "plu.dbf", [](Table& t) {
            t.FieldByName("CODE").SetAsString("4711");
            t.FieldByName("OH_QTY").SetAsFloat(12);
            t.FieldByName("ALLOC_QTY").SetAsFloat(0);
        });
        engine.NetPlu().Open();
        engine.NetPlu().First();
    }

    // Customer C1 as the store customer record, on file and in its buffer.
    reg::RecordView open_customer(const std::function<void(reg::RecordView&)>& fill = {}) {
        fx.make_table("CUSTOMER");
        fx.add_row(fx.own, "customer.dbf", [&](Table& t) { t.FieldByName("CODE").SetAsString("C1"); });
        reg::RecordHandle& file = engine.StoreCustomer();
        file.handle = fx.layer.bp_open("CUSTOMER");
        EXPECT_GE(file.handle, 0);
        file.buffer = fx.layer.bp_alloc_record(file.handle);
        reg::RecordView view = fx.layer.view(file.handle, file.buffer);
        view.set_text("CODE", "C1");
        EXPECT_EQ(fx.layer.bp_seek(file.handle, file.buffer), 1);
        if (fill) {
            fill(view);
            EXPECT_EQ(fx.layer.bp_write(file.handle, file.buffer), 1); // on file, as the store has it
        }
        return view;
    }

    std::vector<std::string> terminals;
    reg::SyncEngine engine{context};
};

} // namespace relayfx
