// The about box: memory figures, the version line, the program name and the language texts.
#include "backoffice/shell/about_box.h"

#include <QLabel>

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "backoffice/language/lang_members.h"
#include "platform/ui/controls.h"
#include "shared/settings/setup_context.h"
#include "temp_dir.h"

namespace {

TEST(AboutBoxTexts, MemoryInKilobytesWithSeparatorsAndTheLoadInPercent) {
    EXPECT_EQ(bo::PhysMemText(16303412), "16,303,412 KB");
    EXPECT_EQ(bo::PhysMemText(512), "512 KB");
    EXPECT_EQ(bo::FreeResText(42), "42 %");
    // The load comes from the available memory, not the free one: (1000 - 250) / 1000 is 75
    // percent, whereas the 100 kB free would give 90.
    const auto status =
        bo::ParseMemInfo("MemTotal:       1000 kB\nMemFree:  100 kB\nMemAvailable:    250 kB\n");
    ASSERT_TRUE(status);
    EXPECT_EQ(status->total_kb, 1000u);
    EXPECT_EQ(status->load_percent, 75);
    // Without a total there is nothing to relate the figures to, so the result is empty.
    EXPECT_FALSE(bo::ParseMemInfo("MemFree: 5 kB\n"));
    // This reads the machine the test runs on, so nothing more exact than a total above zero can
    // be expected.
    EXPECT_GT(bo::ReadMemoryStatus().total_kb, 0u);
}

class AboutBoxTest : public testsupport::DataDirTest {
protected:
    void SetUp() override {
        ctx.DataDir = dir.path();
        ctx.winprog = dir.file("prog");
        ctx.CompFile = "Rarevova.ini";
        // The program folder must exist before a test can put VERSION.DAT into it.
        testsupport::make_dirs(ctx.winprog);
        testsupport::write_text_file(dir.file("Rarevova.ini"),
                                     "[String]\r\nProgName=Store Desk\r\nCopyright=(c) Orvanta\r\n");
    }
    shared::SetupContext ctx;
    // Fixed figures, total kilobytes and load in percent, are handed to the box so that its labels
    // do not depend on the machine.
    bo::MemoryStatus memory{2048000, 9};
};

TEST_F(AboutBoxTest, ShowsTheNameMemoryAndVersionLine) {
    // The file has two lines, and the label must show the first without its line end.
    testsupport::write_text_file(ctx.winprog + "/VERSION.DAT", "4.2.17 build 9\r\nsecond\r\n");
    bo::TAboutBox box(ctx, nullptr, false, memory);
    EXPECT_EQ(box.ProductName->text().toStdString(), "Store Desk");
    EXPECT_EQ(box.Label2->text().toStdString(), "(c) Orvanta");
    EXPECT_EQ(box.PhysMem->text().toStdString(), "2,048,000 KB");
    EXPECT_EQ(box.FreeRes->text().toStdString(), "9 %");
    EXPECT_EQ(box.Label6->text().toStdString(), "4.2.17 build 9");
    EXPECT_FALSE(box.Label6->isHidden());
    EXPECT_EQ(box.Caption(), "About");
}

TEST_F(AboutBoxTest, WithoutVersionDatTheLineIsHidden) {
    bo::TAboutBox box(ctx, nullptr, false, memory);
    EXPECT_TRUE(box.Label6->isHidden());
}
} // namespace

namespace {
TEST_F(AboutBoxTest, TextsOfAValidLanguageRecordReplaceTheEnglishOnes) {
    // The record has a fixed length of 112 bytes, with each text at its own offset and zero bytes
    // filling the rest.
    std::string record(112, '\0');
    // Replaces exactly as many bytes as the text has, so the record keeps its length and the later
    // offsets stay right.
    auto put = [&](std::size_t at, const std::string& text) { record.replace(at, text.size(), text); };
    put(0, "Info");
    put(20, "RAM");
    put(60, "Charge");
    put(86, "Droits");
    testsupport::write_binary_file(dir.file("L_ABOUT.FRA"),
                                   std::vector<std::uint8_t>(record.begin(), record.end()));
    ctx.Lang_Ext = "FRA";
    bo::TAboutBox box(ctx, nullptr, false, memory);
    EXPECT_EQ(box.Caption(), "Info");
    EXPECT_EQ(box.Label3->text().toStdString(), "RAM:");
    EXPECT_EQ(box.Label4->text().toStdString(), "Charge:");
    EXPECT_EQ(box.Label2->text().toStdString(), "Droits (c) Orvanta");

    testsupport::write_binary_file(dir.file("L_ABOUT.FRA"),
                                   std::vector<std::uint8_t>(10, 'x')); // too short: not valid
    bo::TAboutBox plain(ctx, nullptr, false, memory);
    EXPECT_EQ(plain.Caption(), "About");
    EXPECT_EQ(plain.Label3->text().toStdString(), "Physical Memory:");
}
} // namespace
