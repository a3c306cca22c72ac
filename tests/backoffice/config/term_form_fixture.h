// Fixture of the terminal form's tests: a data folder with the printer definitions table, the
// store record's terminal list, terminal directories with their records, a scripted UI and the
// set-up context the form reads (opened as from the menu).
#pragma once

#include <QComboBox>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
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

// The pages' tests: terminal 2's record written before the form opens, and edit cases run
// through the controls and checked against the saved file.
inline constexpr int kPageTerminal = 2;

struct PageEditCase {
    const char* name;
    std::vector<const char*> files;                               // in the data directory
    std::function<void(shared::TTermTag&)> stored;                // the record before it is opened
    std::function<void(bo::TTerm_frm&)> edit;                     // through the controls
    std::function<void(bo::TTerm_frm&, shared::TTermTag&)> check; // after Save, with the file's record
};
inline void PrintTo(const PageEditCase& c, std::ostream* os) {
    *os << c.name;
}

inline std::string text_of(const QComboBox* box) {
    return box->currentText().toStdString();
}

class TermPagesFixture : public TermFormFixture {
protected:
    std::string termtag_path() const { return term_dir(kPageTerminal) + "/Termtag.dat"; }
    // Terminal 2's record: `fill` on a zeroed record with the terminal's number.
    void write_record(const std::function<void(shared::TTermTag&)>& fill) {
        testsupport::make_dirs(term_dir(kPageTerminal));
        shared::TTermTag t(term_dir(kPageTerminal), "Termtag.dat");
        t.writeterminal_num(kPageTerminal);
        if (fill) fill(t);
        ASSERT_TRUE(t.Post());
        set_terminal(kPageTerminal, term_dir(kPageTerminal));
    }
    // The node object of a notebook page of the current terminal.
    bo::term::TTermRootData* page(const std::string& name) {
        if (name == "Root Page") return form->Current();
        for (bo::term::TTermRootData* p : form->Current()->pages())
            if (p->PageName == name) return p;
        return nullptr;
    }
    // Terminal 2's Termtag.dat holds exactly `image`.
    void expect_termtag_is(const std::vector<std::uint8_t>& image) {
        const std::string saved = testsupport::read_whole_file(termtag_path());
        ASSERT_EQ(saved.size(), image.size());
        for (std::size_t i = 0; i < image.size(); ++i)
            ASSERT_EQ(static_cast<std::uint8_t>(saved[i]), image[i]) << "byte " << i;
    }
    // Opens the form on the case's record, edits, saves and checks.
    void run_edit(const PageEditCase& c) {
        for (const char* file : c.files)
            testsupport::write_text_file(data() + "/" + file, "x");
        write_record(c.stored);
        auto& f = open();
        ASSERT_EQ(f.Current()->TerminalNumber, kPageTerminal);
        c.edit(f);
        ASSERT_FALSE(f.TermClean()) << "the edit marks the terminal record";
        f.SaveTerminal();
        ASSERT_TRUE(f.TermClean()) << ui.transcript();
        shared::TTermTag disk(term_dir(kPageTerminal), "Termtag.dat");
        c.check(f, disk);
    }
};

} // namespace term_test
