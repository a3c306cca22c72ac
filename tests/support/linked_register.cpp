/*
 * Runs a register on a test directory, applies a waiting update feed to its tables and looks up
 * the resulting rows. take_feed opens the tables through the record layer, lets a FeedPass work on
 * them and closes them again. find_row then reads the files through a table object of its own,
 * independent of the context's handles.
 */
#include "linked_register.h"

#include <memory>
#include <utility>

#include "platform/fs/files.h"
#include "platform/text/strings.h"
#include "register/core/table_fields.h"
#include "register/sync/feed_pass.h"
#include "register/tables/table_classes.h"
#include "temp_dir.h"

namespace testsupport {

LinkedRegister::LinkedRegister(const std::string& root, std::string terminal)
    : fx(root), terminal_dir(std::move(terminal)) {
    // Shared opens, as in a store: the record layer and the tables work on the same files.
    fx.set_system_text(shared::SysTagField::multi_user, "Y");
    make_dirs(terminal_dir);
}

bool LinkedRegister::take_feed() {
    // This one file decides whether a pass runs; true means that the pass ran, not that rows
    // changed.
    if (!platform::fs::file_exists(terminal_dir + "/UPDATES/UPDATES.PLU")) return false;
    reg::RegisterContext& context = fx.context;
    context.LoadSettingsRecords();
    struct File {
        const char* name;
        // A reference, so opening and resetting through the list changes the context's own
        // handles.
        reg::RecordHandle& handle;
    };
    File files[] = {{"PLU", context.Handles.items},
                    {"DEPT", context.Handles.dept},
                    {"CUSTOMER", context.Handles.customer}};
    for (File& file : files) {
        if (!platform::fs::file_exists(fx.own + "/" + platform::lower_text(file.name) + ".dbf") &&
            !platform::fs::file_exists(fx.own + "/" + file.name + ".DBF"))
            continue;
        file.handle.handle = fx.layer.bp_open(file.name);
        if (file.handle.open()) file.handle.buffer = fx.layer.bp_alloc_record(file.handle.handle);
    }
    {
        // Declared before the pass, which holds its raw pointer, so it is destroyed after it.
        std::unique_ptr<reg::TTablePlu> plu;
        if (context.Handles.items.open()) plu = std::make_unique<reg::TTablePlu>(fx.settings);
        reg::FeedPass pass(context);
        pass.SetTables(plu.get(), nullptr);
        reg::FeedPassEnvironment environment;
        environment.terminal_dir = terminal_dir;
        environment.batch_limit = 1000;
        pass.ApplyFeed(environment);
        if (plu && plu->Active()) plu->Close();
    }
    for (File& file : files)
        if (file.handle.open()) {
            // Closed handles are also reset, so the next take_feed starts with none open.
            fx.layer.bp_close(file.handle.handle);
            file.handle = {};
        }
    // The main form's tare and mix-and-match objects, opened by the pass on first use.
    context.TareTable.reset();
    context.MixMatchRecord.reset();
    return true;
}

bool LinkedRegister::find_row(const std::string& file, const std::string& key, const std::string& value,
                              const std::function<void(platform::data::Table&)>& read) {
    platform::data::Table table;
    table.SetDatabaseName(fx.own);
    table.SetTableName(file);
    table.Open();
    for (table.First(); !table.Eof(); table.Next()) {
        // Only the field is trimmed: a value with outer blanks never matches. The first matching
        // row wins.
        if (platform::trim(table.FieldByName(key).AsString()) != value) continue;
        // The table is local, so read must not keep the reference.
        if (read) read(table);
        return true;
    }
    return false;
}

} // namespace testsupport
