// The fixture of the screen configuration form's tests: a back-office folder naming a register
// folder, a fixed 1024 x 768 screen with the test font, the scripted UI and the form over them.
#pragma once

#include <QFontDatabase>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "backoffice/config/tree_node.h"
#include "platform/ui/scripted_ui.h"
#include "shared/screen/screen_info.h"
#include "shared/settings/setup_context.h"
#include "shared/settings/systag.h"
#include "temp_dir.h"
#include "termsetup/term_form.h"
#include "termsetup/term_pages.h"

namespace termsetup::testing_support {

namespace ui = platform::ui;
using testsupport::read_whole_file;
using testsupport::write_text_file;

// Sets up the surroundings in which the form is tested and gives short ways into the open form.
// SetUp() creates an office and a register folder, stores the register folder's path in the
// office's SysTag record and makes the office the current directory. open() then builds the form
// from a fixed screen, the scripted UI and that setup, so layout files, another folder or extra
// services must be in place before it is called. page(), root() and model() look inside the open
// form, and their references end with it.
inline constexpr const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// The test font, loaded by file so the measures do not depend on the machine's fonts.
inline const std::string& test_family() {
    // The static runs the loading once per process, however many tests ask for the name. If the
    // file can't be loaded, the family list is empty and the usual name is returned in its place.
    static const std::string family = [] {
        const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(kDejaVu));
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        return families.isEmpty() ? std::string("DejaVu Sans") : families.front().toStdString();
    }();
    return family;
}

// Turns a panel into one line of text, so a single comparison covers many fields and a failure
// prints both sides. A panel of height 101 and left 202 starts "H101 L202". A field not listed
// here is not compared.
inline std::string describe(const TPanelLayout& p) {
    std::ostringstream out;
    out << "H" << p.Height << " L" << p.Left << " T" << p.Top << " W" << p.Width << " C" << p.Color << " F"
        << p.Font.family << "," << p.Font.point_size << "," << p.Font.bold << p.Font.italic
        << p.Font.underline << "," << p.Font.color << " V" << p.Visible << " I" << p.ImageName << " A"
        << p.Alignment << " M" << p.TopMargin << "," << p.LeftMargin << "," << p.RightMargin << " R"
        << p.RightColumnWidth << " P" << p.Precision << " S" << p.CreateSecondaryInstance
        << p.UseDefaultCoordinates << " D" << p.DefaultLeft << "," << p.DefaultTop;
    return out.str();
}

class TermFormTest : public testsupport::DataDirTest {
protected:
    // Extra services for the form (the preview, the touch editor).
    std::function<void(TermSetupServices&)> adjust;
    std::string office = dir.file("office");
    std::string term = dir.file("term1");
    shared::FixedScreenInfo screen{1024, 768, {test_family(), 8}, {test_family()}};
    ui::ScriptedUi scripted;
    // Declared after scripted, which it refers to, and therefore destroyed before it.
    ui::ScopedUi scoped{scripted};
    shared::SetupContext setup;
    int previews = 0;
    // Stays last among the members, so it is destroyed first, while the setup, screen and scripted
    // UI it was built with still exist.
    std::unique_ptr<TMan_Term_frm> form;

    void SetUp() override {
        test_family();
        testsupport::make_dirs(office);
        testsupport::make_dirs(term);
        name_register_folder(term);
        setup.current_directory = office;
    }
    void TearDown() override {
        // The main form is registered globally and the form itself dies only after this, with the
        // fixture. Clearing the entry keeps later tests from reaching a destroyed form.
        if (form) bo::TTreeNodeData::SetApplicationMainForm(nullptr);
    }
    // Can be called again before open() to point the record at another folder, even one that
    // doesn't exist.
    void name_register_folder(const std::string& folder) {
        shared::TSysTag tag(office, "SysTag.Dat");
        tag.writealternate_program_directory(folder);
        ASSERT_TRUE(tag.Post());
    }
    TMan_Term_frm& open(std::vector<std::string> arguments = {}) {
        // Filled by position, so the order has to follow the declaration of TermSetupServices. The
        // empty braces leave the optional services unset.
        TermSetupServices services{setup, scripted, screen, std::move(arguments), {}, {}, {}};
        services.show_preview = [this](TMan_Term_frm&, DataFileBaseInfo&) { ++previews; };
        // Runs after the default preview is in place, so a test can replace that one too.
        if (adjust) adjust(services);
        // On a second call the new form is built before the old one is destroyed. Tests that
        // reopen call form.reset() first to avoid having two at once.
        form = std::make_unique<TMan_Term_frm>(std::move(services));
        return *form;
    }
    std::vector<std::string> tree_captions() const {
        std::vector<std::string> out;
        QTreeWidgetItem* root = form->TreeView1->topLevelItem(0);
        out.push_back(root->text(0).toStdString());
        for (int i = 0; i < root->childCount(); ++i)
            out.push_back(root->child(i)->text(0).toStdString());
        return out;
    }
    // Finds a page by its PageName, not by the caption in the tree. Nodes with other data are
    // skipped, and an unknown name throws, which ends the test with a clear message.
    TTermRootData& page(const std::string& name) const {
        QTreeWidgetItem* root = form->TreeView1->topLevelItem(0);
        for (int i = 0; i < root->childCount(); ++i) {
            auto* data = dynamic_cast<TTermRootData*>(bo::TTreeNodeData::DataOf(root->child(i)));
            if (data && data->PageName == name) return *data;
        }
        throw std::runtime_error("no page " + name);
    }
    TTermRootData& root() const { return *form->CurrentRoot; }
    DataFileBaseInfo& model() const { return *root().Layout; }
    std::string layout_file() const { return term + "/tillpoint.ini"; }
};

} // namespace termsetup::testing_support
