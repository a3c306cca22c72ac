// The terminal form on the demo store: what it saves into terminal 2 is what the register's
// settings reader sees in another process.
#include <QLineEdit>
#include <QListWidget>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "backoffice/config/term_form.h"
#include "build_paths.h"
#include "child_process.h"
#include "demo_store.h"
#include "platform/ui/scripted_ui.h"
#include "shared/settings/setup_context.h"
#include "shared/settings/termtag.h"
#include "temp_dir.h"

namespace {

// Two binding rows made by the test carry typed text into terminal 2's record; a child process
// then prints the same two fields. The child is given only the directory, so the final comparison
// rests on the bytes saved to disk and not on anything the form holds in memory.
TEST(TermFormDemoStore, SavedCommentsAndUploadCountReachTheRegistersReader) {
    testsupport::TempDir dir;
    const std::string store = dir.file("store");
    demostore::BuildOptions options;
    options.schema_directory = build_paths::schema_dir();
    options.minimum_hash_limits = true;
    const demostore::BuildResult built = demostore::build_demo_store(store, options);
    ASSERT_TRUE(built.ok) << built.message;
    shared::SetupContext ctx;
    ctx.DataDir = store + "/data";
    ctx.winprog = store + "/programs";
    ctx.current_directory = ctx.DataDir;
    platform::ui::ScriptedUi ui;
    bo::TTerm_frm::SetCalledFromMenu(true); // the context is set up by the test
    bo::TTerm_frm form(ctx, ui, nullptr, nullptr, false);
    const auto terminals = form.Terminals();
    // Fatal on a mismatch, because terminals[1] is used from here on.
    ASSERT_EQ(terminals.size(), static_cast<std::size_t>(demostore::kTerminalCount));
    // SaveTerminal takes no terminal as an argument, so the one to be written has to be made
    // current first.
    form.TreeView1->setCurrentItem(terminals[1]->Node);
    ASSERT_EQ(form.Current(), terminals[1]);

    // Two rows of the Miscellaneous page: comments (text, 51 bytes at 0) and
    // auto_upload_count (16 bits at 1021).
    QLineEdit comments;
    // These boxes live outside the form, and the rows below hold their addresses and capture them
    // by reference.
    QLineEdit uploads;
    bo::term::TTermRootData* misc = terminals[1]->pages()[0];
    bo::TermBinding text_row;
    text_row.control = &comments;
    text_row.offset = 0;
    text_row.size = 51;
    text_row.show = [&](const std::uint8_t* b) {
        comments.setText(QString::fromLatin1(reinterpret_cast<const char*>(b)));
    };
    text_row.take = [&](std::uint8_t* b) {
        // Clearing the whole field and copying at most 50 bytes keeps the last byte zero, which
        // show relies on when it reads the field as a C string. "Front till" becomes 10 characters
        // followed by 41 zeros.
        std::memset(b, 0, 51);
        const QByteArray t = comments.text().toLatin1().left(50);
        std::memcpy(b, t.constData(), static_cast<std::size_t>(t.size()));
    };
    bo::TermBinding count_row;
    count_row.control = &uploads;
    count_row.offset = 1021;
    count_row.size = 2;
    // Low byte first: 42 is stored as 2A 00, and 300 would be 2C 01, read back as 44 + 256.
    count_row.show = [&](const std::uint8_t* b) { uploads.setText(QString::number(b[0] | (b[1] << 8))); };
    count_row.take = [&](std::uint8_t* b) {
        const int v = uploads.text().toInt();
        b[0] = static_cast<std::uint8_t>(v & 0xFF);
        b[1] = static_cast<std::uint8_t>((v >> 8) & 0xFF);
    };
    misc->Bindings = {text_row, count_row};
    // The load comes before the edits, as it fills the boxes from the record and would overwrite
    // text typed earlier.
    misc->LoadFromRecord(*form.Term(), 1);
    comments.setText("Front till");
    // These boxes were not created by the form, so the test reports the change itself. A row whose
    // control was not reported writes its loaded raw bytes back instead of calling take.
    form.AAControlChange(&comments);
    uploads.setText("42");
    form.AAControlChange(&uploads);
    form.SaveTerminal();
    EXPECT_TRUE(form.TermClean()) << ui.transcript();
    // The boxes are declared after the form and are destroyed before it, so the rows pointing at
    // them are removed while both still exist.
    misc->Bindings.clear();

    testsupport::ChildProcess reader;
    reader.start(testsupport::helper_path("TERMREADER"), {terminals[1]->Directory});
    EXPECT_EQ(reader.read_line(), std::optional<std::string>("Front till|42"));
    EXPECT_EQ(reader.wait(), 0);
}

// The UnifiedPOS page of terminal 2 on the demo store: the register's device reader, in
// another process, takes the enabled pole display; once the page switches it off and the
// terminal is saved, the reader no longer takes it.
TEST(TermFormDemoStore, ADeviceSwitchedOffIsNoLongerTakenByTheRegistersReader) {
    testsupport::TempDir dir;
    const std::string store = dir.file("store");
    demostore::BuildOptions options;
    options.schema_directory = build_paths::schema_dir();
    options.minimum_hash_limits = true;
    const demostore::BuildResult built = demostore::build_demo_store(store, options);
    ASSERT_TRUE(built.ok) << built.message;
    const std::string term = store + "/term2";
    // Each call starts a new reader, so nothing is remembered between the two readings. A missing
    // line becomes "?", which turns a reader that ends early into a plain text mismatch. The exit
    // check is EXPECT because ASSERT cannot return from a lambda that yields a string.
    auto read_devices = [&term] {
        testsupport::ChildProcess reader;
        reader.start(testsupport::helper_path("UPOSREADER"), {term});
        std::string out = reader.read_line().value_or("?");
        out += " " + reader.read_line().value_or("?");
        EXPECT_EQ(reader.wait(), 0);
        return out;
    };
    EXPECT_EQ(read_devices(), "display:Pole Display msr:");
    // Taken before the form opens, as the baseline for the byte comparison at the end.
    const std::string before = testsupport::read_whole_file(term + "/Terminal.xml");

    shared::SetupContext ctx;
    ctx.DataDir = store + "/data";
    ctx.winprog = store + "/programs";
    ctx.current_directory = ctx.DataDir;
    platform::ui::ScriptedUi ui;
    bo::TTerm_frm::SetCalledFromMenu(true);
    bo::TTerm_frm form(ctx, ui, nullptr, nullptr, false);
    bo::term::TTermRootData* terminal = form.Terminals()[1];
    // Ties the form's second terminal to the directory that the reader is given.
    ASSERT_EQ(terminal->Directory, term);
    bo::term::TTermRootData* page = terminal->pages()[15];
    ASSERT_EQ(page->GetCaption(), "UnifiedPOS");
    form.TreeView1->setCurrentItem(page->Node);
    QListWidget& displays = *form.UnifiedPosPage.unifiedPOSLineDisplayList;
    ASSERT_EQ(displays.count(), 2);
    ASSERT_EQ(displays.item(0)->text().toStdString(), "Pole Display");
    ASSERT_EQ(displays.item(0)->checkState(), Qt::Checked);
    // No change call is made here, unlike the binding rows above: unticking the item in the form's
    // own list has to be enough for the save to write it.
    displays.item(0)->setCheckState(Qt::Unchecked);
    form.SaveTerminal();
    EXPECT_TRUE(form.TermClean()) << ui.transcript();

    EXPECT_EQ(read_devices(), "display: msr:");
    std::string expected = before;
    const std::string on = "\"Pole Display\" enabled=\"True\"";
    // Must hold before the replace below, since a position of npos would make it throw.
    ASSERT_NE(expected.find(on), std::string::npos);
    expected.replace(expected.find(on), on.size(), "\"Pole Display\" enabled=\"False\"");
    EXPECT_EQ(testsupport::read_whole_file(term + "/Terminal.xml"), expected) << "only the switch changed";
}

} // namespace
