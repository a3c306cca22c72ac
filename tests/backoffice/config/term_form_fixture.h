// Fixture of the terminal form's tests: a data folder with the printer definitions table, the
// store record's terminal list, terminal directories with their records, a scripted UI and the
// set-up context the form reads (opened as from the menu).
#pragma once

#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "backoffice/config/term_form.h"
#include "build_paths.h"
#include "platform/fs/files.h"
#include "platform/report/printer.h"
#include "platform/ui/scripted_ui.h"
#include "shared/layouts/tablesmith.h"
#include "shared/settings/setup_context.h"
#include "shared/settings/storetag.h"
#include "shared/settings/termtag.h"
#include "temp_dir.h"

namespace term_test {

using platform::ui::CallKind;

class TermFormFixture : public testsupport::DataDirTest {
protected:
    void SetUp() override {
        bo::TTerm_frm::SetCalledFromMenu(true); // the context is set up by the test
        testsupport::make_dirs(data());
        ctx.DataDir = data();
        ctx.winprog = data();
        ctx.current_directory = data();
        ctx.SysCompanyName = "Corner Store";
        ASSERT_TRUE(platform::fs::copy_file(build_paths::schema_dir() + "/PRINTERS.DEF",
                                            data() + "/PRINTERS.DEF", true));
        shared::TablesmithOptions options;
        options.marker_directory = data();
        ASSERT_EQ(shared::build_table("PRINTERS", data(), options).status, shared::BuildStatus::Built);
    }
    std::string data() const { return dir.file("data"); }
    std::string term_dir(int n) const { return dir.file("t" + std::to_string(n)); }
    // Stores terminal n's directory in the store record.
    void set_terminal(int n, const std::string& path) {
        shared::TStoreTag store(data(), "StoreTag.Dat");
        if (n <= 15)
            store.writeTerminalDirs(n, path);
        else
            store.writeTerminalDirsMore(n - 16, path);
        ASSERT_TRUE(store.Post());
    }
    void make_terminal(int n) {
        testsupport::make_dirs(term_dir(n));
        shared::TTermTag t(term_dir(n), "Termtag.dat");
        t.writeterminal_num(static_cast<std::int16_t>(n));
        t.writecomments("T" + std::to_string(n));
        ASSERT_TRUE(t.Post());
        set_terminal(n, term_dir(n));
    }
    bo::TTerm_frm& open() {
        form = std::make_unique<bo::TTerm_frm>(ctx, ui, printer.get(), nullptr, false);
        return *form;
    }
    QTreeWidgetItem* node_of(int terminal) {
        for (bo::term::TTermRootData* t : form->Terminals())
            if (t->TerminalNumber == terminal) return t->Node;
        return nullptr;
    }
    void select(QTreeWidgetItem* item) { form->TreeView1->setCurrentItem(item); }
    std::vector<std::string> confirmations() const {
        std::vector<std::string> out;
        for (const auto& c : ui.calls_of(CallKind::Confirmation))
            out.push_back(c.text);
        return out;
    }

    shared::SetupContext ctx;
    platform::ui::ScriptedUi ui;
    std::unique_ptr<platform::report::TPrinter> printer;
    std::unique_ptr<bo::TTerm_frm> form;
};

} // namespace term_test
