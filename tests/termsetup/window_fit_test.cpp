// The screen set-up's windows on a 1024 x 768 screen over a demo store, as the program opens
// them: the main form maximised over the whole screen, and the touch key editor of "Edit
// Panel" inside the screen with every label whole, its key count too. This test program runs
// on an offscreen screen of that size.
#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QDialog>
#include <QLabel>
#include <QScreen>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "build_paths.h"
#include "demo_store.h"
#include "fit_screen.h"
#include "platform/fs/files.h"
#include "platform/time/clock.h"
#include "platform/ui/form_driver.h"
#include "platform/ui/scripted_ui.h"
#include "shared/screen/screen_info.h"
#include "shared/security/launch_signature.h"
#include "shared/settings/lruntag.h"
#include "shared/settings/setup_context.h"
#include "temp_dir.h"
#include "termsetup/entry.h"
#include "termsetup/touch_editor.h"
#include "window_fit.h"

namespace termsetup {
namespace {

// Builds a demo store, starts the set-up program on it with scripted answers, and measures the Qt
// windows that result. The fixture does the building, starting and showing before each test, so a
// test body begins with the main form already laid out. One test checks that form; the other
// clicks through to the touch key editor and measures it from inside the scripted dialog callback.
// The screen object here is at namespace scope so that it exists before any test runs, and the
// fixture checks its path first.
const testsupport::FitScreen kTermFitScreen;

namespace ui = platform::ui;

// An empty list gives an empty string, so comparing with "" both tests for no faults and prints
// each fault on its own line when there are some.
std::string fit_joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

// QRect(0, 0, 1024, 768) reads "1024 x 768 at 0, 0".
std::string fit_rect_text(const QRect& r) {
    return std::to_string(r.width()) + " x " + std::to_string(r.height()) + " at " + std::to_string(r.x()) + ", " +
           std::to_string(r.y());
}

// Members are built in the order written and destroyed in reverse, so the clock, scripted answers,
// set-up context and screen details outlive the program and form that are started with them.
class TermWindowFitTest : public testsupport::DataDirTest {
protected:
    std::string store = dir.file("store");
    std::string office = dir.file("store/office");
    std::string programs = dir.file("store/programs");
    platform::SystemClock clock;
    ui::ScriptedUi scripted;
    ui::ScopedUi scoped{scripted};
    shared::SetupContext setup;
    shared::FixedScreenInfo screen_info{1024, 768, {"DejaVu Sans", 8}, {"DejaVu Sans"}};
    std::unique_ptr<TermSetupProgram> program;
    std::unique_ptr<TMan_Term_frm> form;

    void SetUp() override {
        ASSERT_FALSE(kTermFitScreen.path.empty()) << "the test needs Qt's offscreen platform";
        // The program is given 1024 x 768 through screen_info while Qt measures its own screen;
        // the two must agree or the geometry checks mean nothing.
        ASSERT_EQ(QGuiApplication::primaryScreen()->geometry().size(),
                  QSize(testsupport::kFitScreenWidth, testsupport::kFitScreenHeight));
        demostore::BuildOptions options;
        options.schema_directory = build_paths::schema_dir();
        options.minimum_hash_limits = true;
        const demostore::BuildResult built = demostore::build_demo_store(store, options);
        ASSERT_TRUE(built.ok) << built.message;
        shared::ensure_launch_key(programs);
        shared::TLRUNTag record(office, shared::kLRUNFileName, programs, clock);
        record.AllocBuf(shared::kLRUNTagSize);
        record.writeeofmarker(26);
        record.writename(0, "LRUN");
        record.writename(1, "LUSER");
        record.writedata(1, "1");
        ASSERT_TRUE(record.Post());
        setup.current_directory = office;
        program = std::make_unique<TermSetupProgram>(clock, scripted, setup, screen_info,
                                                     std::vector<std::string>{}, false);
        form = program->Start();
        ASSERT_TRUE(form) << scripted.transcript();
        // Shown as the program's entry shows it.
        ShowMaximised(*form);
        // Lets Qt deliver the pending show and resize events, so the tests measure the final
        // geometry.
        QApplication::processEvents();
    }
    void TearDown() override {
        // TearDown also runs after a failed assertion in SetUp, when there may be no form to
        // close.
        if (form) {
            if (!form->LayoutSaved()) scripted.expect(ui::ModalResult::Cancel); // "Save Changes?"
            form->Close();
        }
        // The form goes before the program that started it.
        form.reset();
        program.reset();
    }
};

TEST_F(TermWindowFitTest, TheMainFormOpensMaximisedOverTheWholeScreen) {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_TRUE(form->isMaximized());
    EXPECT_EQ(form->frameGeometry(), area) << fit_rect_text(form->frameGeometry());
    EXPECT_EQ(fit_joined(testsupport::cut_labels(*form)), "");
}

TEST_F(TermWindowFitTest, TheTouchKeyEditorLiesInsideTheScreenWithItsKeyCountWhole) {
    form->Page13CheckBox1->setChecked(true);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // Filled in by the callback and checked after the click returns, so no check touches the
    // editor once its dialog has ended.
    struct Seen {
        bool opened = false;
        QRect frame;
        std::string key_count;
        std::vector<std::string> cut, faults;
        std::size_t buttons = 0;
    } seen;
    // Asked after the box is ticked, since the answer is needed only if the layout counts as
    // unsaved at the click.
    if (!form->LayoutSaved()) scripted.expect(ui::ModalResult::Cancel); // "Save Changes?"
    scripted.expect_dialog([&](QDialog& dialog) {
        // A cast to a reference throws std::bad_cast if some other dialog opens.
        auto& editor = dynamic_cast<TForm_TouchScreen&>(dialog);
        editor.show();
        QApplication::processEvents();
        seen.opened = true;
        seen.frame = editor.frameGeometry();
        seen.key_count = editor.LabelKeyCount->text().toStdString();
        seen.cut = testsupport::cut_labels(editor);
        // rect() is in the editor's own coordinates, starting at 0, 0, unlike the frame above,
        // which is in screen coordinates.
        seen.faults = testsupport::window_layout_faults(editor, editor.rect());
        seen.buttons = editor.KeyButtons().size();
        ui::save_picture_if_asked(editor);
        editor.hide();
        return ui::ModalResult::OK;
    });
    form->EditPanelButton->click();
    // Must stop the test here: with no dialog seen, the empty fault lists and zero width below
    // would pass.
    ASSERT_TRUE(seen.opened) << scripted.transcript();
    EXPECT_GT(seen.buttons, 10u);
    EXPECT_TRUE(area.contains(seen.frame)) << fit_rect_text(seen.frame);
    EXPECT_LE(seen.frame.width(), testsupport::kFitScreenWidth);
    // rfind from position 0 matches only at the start: "of 60 Keys" passes both checks, "60 Keys"
    // fails this one.
    EXPECT_EQ(seen.key_count.rfind("of ", 0), 0u) << seen.key_count;
    EXPECT_NE(seen.key_count.find(" Keys"), std::string::npos) << seen.key_count;
    EXPECT_EQ(fit_joined(seen.cut), "");
    EXPECT_EQ(fit_joined(seen.faults), "");
}

} // namespace
} // namespace termsetup
