// Tests of the window's texts: the tare label of the scale panel, the caption from
// specs.dat and the emptying of a panel's plain labels.
#include "register/core/screen_texts.h"

#include <QLabel>
#include <QPushButton>
#include <QWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>

#include "register_fixture.h"

namespace {

// One row of the tare label table: tare, uom and weightLabelShown are the input, while shown, text
// and fontSize are what the label must hold afterwards.
struct st_TareCase {
    const char* name;
    double tare;
    int uom;
    bool weightLabelShown;
    bool shown;
    const char* text;
    int fontSize;
};

void PrintTo(const st_TareCase& c, std::ostream* os) {
    *os << c.name;
}

class ScreenTextsTest : public testsupport::RegisterContextTest {
protected:
    void scale_panel(bool shown, bool weight_label_shown, int uom) {
        fx.form.cell_visible[reg::kScalePanelCell] = shown;
        fx.form.cell_visible[reg::kScaleWeightLabelCell] = weight_label_shown;
        // The two cells get different sizes so that the resulting font tells which one was used:
        // 12 on a shown weight label leads to 9, three quarters of it, and with that label hidden
        // the panel's 14 is taken as it is.
        fx.form.cell_font_sizes[reg::kScaleWeightLabelCell] = 12;
        fx.form.cell_font_sizes[reg::kScalePanelCell] = 14;
        fx.set_terminal_number(shared::TermTagField::scale_uom, uom);
        // The unit sits in the terminal settings, so the records are loaded after it is set;
        // before that the context would still hold the earlier unit.
        context.LoadSettingsRecords();
    }
    std::string specs_path() const { return fx.root + "/data/specs.dat"; }
};

class TareLabelTest : public ScreenTextsTest, public ::testing::WithParamInterface<st_TareCase> {};

TEST_P(TareLabelTest, ShowsTheTareWithItsUnitInTheScaledFont) {
    const st_TareCase c = GetParam();
    scale_panel(true, c.weightLabelShown, c.uom);
    // Stale text and the opposite visibility go in first, so a call that leaves the cell alone
    // fails in each row, including the ones that expect a hidden, empty label.
    fx.form.cell_texts[reg::kTareLabelCell] = "old";
    fx.form.cell_visible[reg::kTareLabelCell] = !c.shown;
    reg::ShowTareLabel(context, c.tare);

    EXPECT_EQ(fx.form.cell_texts[reg::kTareLabelCell], c.text);
    EXPECT_EQ(fx.form.cell_visible[reg::kTareLabelCell], c.shown);
    EXPECT_EQ(fx.form.cell_font_sizes[reg::kTareLabelCell], c.fontSize);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TareLabelTest,
    ::testing::Values(st_TareCase{"zero_hides_and_empties", 0.0, 1, true, false, "", 9},
                      st_TareCase{"pounds", 2.5, 1, true, true, "Tare = 2.5 lb", 9},
                      st_TareCase{"kilograms", 0.125, 2, true, true, "Tare = 0.125 kg", 9},
                      st_TareCase{"no_unit_set_is_kilograms", 3.0, 0, true, true, "Tare = 3 kg", 9},
                      st_TareCase{"negative_hides", -1.0, 1, true, false, "", 9},
                      st_TareCase{"weight_label_hidden_takes_the_panel_font", 2.5, 1, false, true,
                                  "Tare = 2.5 lb", 14}),
    [](const ::testing::TestParamInfo<st_TareCase>& info) { return std::string(info.param.name); });

TEST_F(ScreenTextsTest, WithTheScalePanelHiddenNothingChanges) {
    scale_panel(false, true, 1);
    fx.form.clear_calls();
    reg::ShowTareLabel(context, 2.5);
    EXPECT_TRUE(fx.form.calls_of("SetCellText").empty());
    EXPECT_TRUE(fx.form.calls_of("SetCellVisible").empty());
    EXPECT_TRUE(fx.form.calls_of("SetCellFontSize").empty());
}

TEST_F(ScreenTextsTest, TheFirstLineOfSpecsDatBecomesTheCaption) {
    fx.form.window_caption = "Till";
    reg::CaptionFromSpecsFile(context);
    EXPECT_EQ(fx.form.window_caption, "Till") << "no file";

    std::filesystem::create_directories(fx.root + "/data");
    testsupport::write_text_file(specs_path(), "");
    reg::CaptionFromSpecsFile(context);
    EXPECT_EQ(fx.form.window_caption, "Till") << "empty file";

    // The byte E9 is é in Latin-1, and the expected text holds it as a Unicode character, so the
    // reader converts the encoding as well as cutting the line before its CR LF.
    testsupport::write_text_file(specs_path(), "Caf\xE9 Nord Register 3\r\nsecond line\r\n");
    reg::CaptionFromSpecsFile(context);
    EXPECT_EQ(fx.form.window_caption, "Caf\u00e9 Nord Register 3");

    reg::CaptionFromSpecsFile(context, "lblStore");
    EXPECT_EQ(fx.form.cell_texts["lblStore"], "Caf\u00e9 Nord Register 3");
}

TEST_F(ScreenTextsTest, OnlyDirectPlainLabelsAreEmptied) {
    // Without Q_OBJECT this subclass reports QLabel as its meta-object class name, so telling it
    // from a plain label takes the C++ type, not that name.
    class st_FancyLabel : public QLabel {
    public:
        using QLabel::QLabel;
    };
    QWidget panel;
    auto* plain = new QLabel("Price", &panel);
    auto* fancy = new st_FancyLabel("Kept", &panel);
    auto* button = new QPushButton("Button", &panel);
    auto* inner = new QWidget(&panel);
    auto* nested = new QLabel("Nested", inner);

    // The result counts the direct children, plain, fancy, button and inner, not the labels
    // emptied, which here is one; nested is a grandchild and is neither counted nor cleared.
    EXPECT_EQ(reg::ClearPlainLabels(panel), 4);
    EXPECT_TRUE(plain->text().isEmpty());
    EXPECT_EQ(fancy->text(), "Kept");
    EXPECT_EQ(button->text(), "Button");
    EXPECT_EQ(nested->text(), "Nested");
}

TEST_F(ScreenTextsTest, TheProductPanelIsClearedThroughTheForm) {
    fx.form.container_children[reg::kProductInfoPanelCell] = 6;
    EXPECT_EQ(reg::ClearLabelsOf(context, reg::kProductInfoPanelCell), 6);
    reg::ClearProductInfoLabels(context);
    // One call came from ClearLabelsOf above and one from ClearProductInfoLabels, which goes
    // through the same form call.
    EXPECT_EQ(fx.form.calls_of("ClearLabelsOf").size(), 2u);
}

} // namespace
