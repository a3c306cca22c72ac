// The register's main window on a 1024 x 768 screen, over a freshly built demo store: the window
// covers the screen with the status bar along its bottom, and every status bar panel shows the
// longest texts the register writes into it whole. This test program runs on an offscreen
// screen of that size (set up below, before the application object exists).
#include <gtest/gtest.h>

#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QLabel>
#include <QScreen>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <span>
#include <string>
#include <system_error>
#include <unistd.h>
#include <vector>

#include "demo_register.h"
#include "platform/binary/record_image.h"
#include "platform/fs/files.h"
#include "platform/time/clock.h"
#include "platform/time/datetime.h"
#include "platform/ui/controls.h"
#include "register/app/main_form.h"
#include "register/app/screen_layout.h"
#include "register/core/register_context.h"
#include "register/core/tender_facts.h"
#include "register/sale/online_state.h"
#include "register/sale/price_levels.h"
#include "register/sale/sale_display.h"
#include "shared/settings/storetag_layout.h"
#include "temp_dir.h"

namespace {

constexpr int kFitScreenWidth = 1024;
constexpr int kFitScreenHeight = 768;

// Qt's offscreen platform takes its screens from a configuration file named in the platform
// option; this gives the test program one screen of 1024 x 768 (unless another platform, or
// another offscreen set-up, is asked for). The file goes when the program ends.
struct FitScreen {
    FitScreen() {
        const char* asked = std::getenv("QT_QPA_PLATFORM");
        if (asked && std::string(asked) != "offscreen") return;
        path = (std::filesystem::temp_directory_path() /
                ("window_fit_screen_" + std::to_string(::getpid()) + ".json"))
                   .string();
        platform::fs::write_file(path,
                                 "{\"windowFrameMargins\": false, \"screens\": [{\"name\": \"till\", "
                                 "\"x\": 0, \"y\": 0, \"width\": 1024, \"height\": 768, \"logicalDpi\": "
                                 "96, \"logicalBaseDpi\": 96, \"dpr\": 1}]}");
        ::setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + path).c_str(), 1);
    }
    ~FitScreen() {
        std::error_code ignored;
        if (!path.empty()) std::filesystem::remove(path, ignored);
    }
    std::string path;
} kFitScreen;

std::string fit_rect_text(const QRect& r) {
    return std::to_string(r.width()) + " x " + std::to_string(r.height()) + " at " + std::to_string(r.x()) +
           ", " + std::to_string(r.y());
}

// The pixels a panel's text may take, as the panel draws it: a plain panel indents its text
// by half an "x" inside its frame; an owner-drawn one writes it 2 pixels in from its edge.
int fit_text_room(const reg::TForm1& form, int panel) {
    const QLabel* label = form.StatusPanelLabel(panel);
    if (panel == 4 || panel == 5 || panel == 6 || panel == 9) return label->width() - 2;
    return label->contentsRect().width() - label->fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2;
}

int fit_text_width(const reg::TForm1& form, int panel, const std::string& text) {
    QFont font = form.StatusPanelLabel(panel)->font();
    const bool drawn = panel == 4 || panel == 5 || panel == 6 || panel == 9;
    font.setBold(drawn && form.StatusPanelLookOf(panel).bold);
    return QFontMetrics(font).horizontalAdvance(QString::fromStdString(text));
}

// A store with and without an age of majority: panel 9 shows the shift-scan number in red, or
// the latest birth date of a customer of age in blue bold.
struct FitStore {
    const char* name;
    int ageOfMajority;
};

void PrintTo(const FitStore& store, std::ostream* out) {
    *out << store.name;
}

class MainWindowFitTest : public ::testing::TestWithParam<FitStore> {
protected:
    void SetUp() override {
        ASSERT_FALSE(kFitScreen.path.empty()) << "the test needs Qt's offscreen platform";
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        ASSERT_EQ(screen.size(), QSize(kFitScreenWidth, kFitScreenHeight));
        const std::string storetag = demo.store() + "/data/storetag.dat";
        std::string bytes = platform::fs::read_file(storetag);
        platform::write_int(
            std::span<std::uint8_t>(reinterpret_cast<std::uint8_t*>(bytes.data()), bytes.size()),
            shared::storetag_field(shared::StoreTagField::age_of_majority), GetParam().ageOfMajority);
        platform::fs::write_file(storetag, bytes);
        demo.program_hosts = true;
        form = &demo.open(1);
    }

    // Shows the window as the program does: frameless and maximized.
    void show_as_the_program_does() {
        form->setWindowFlag(Qt::FramelessWindowHint);
        form->showMaximized();
        QApplication::processEvents();
    }

    // Each panel's text must fit the room its panel leaves it.
    void expect_whole(int panel, const std::string& what) {
        const std::string text = form->StatusPanelText(panel);
        EXPECT_FALSE(text.empty()) << "panel " << panel << ", " << what;
        EXPECT_LE(fit_text_width(*form, panel, text), fit_text_room(*form, panel))
            << "panel " << panel << " (" << form->StatusPanelLabel(panel)->width() << " pixels) cuts \""
            << text << "\", " << what;
    }

    testsupport::TempDir tmp;
    testsupport::DemoTill demo{tmp.file("demo"),
                               platform::encode_date(2026, 12, 18) + platform::encode_time(6, 4, 0)};
    reg::TForm1* form = nullptr;
};

TEST_P(MainWindowFitTest, TheWindowCoversTheScreenWithTheStatusBarAlongItsBottom) {
    const QRect work_area = QGuiApplication::primaryScreen()->availableGeometry();
    // The window asks for the whole work area itself, before any window system maximizes it.
    EXPECT_EQ(fit_rect_text(form->geometry()), fit_rect_text(work_area));
    show_as_the_program_does();
    EXPECT_EQ(fit_rect_text(form->frameGeometry()),
              fit_rect_text(QGuiApplication::primaryScreen()->geometry()));
    const QRect bar = form->StatusBar->geometry();
    EXPECT_EQ(bar.left(), 0);
    EXPECT_EQ(bar.width(), form->width());
    EXPECT_EQ(bar.bottom(), form->height() - 1);
    // The panels fill the bar: the last one ends at its right edge, none overlaps the next.
    for (int panel = 1; panel < 10; ++panel)
        EXPECT_GT(form->StatusPanelLabel(panel)->x(), form->StatusPanelLabel(panel - 1)->geometry().right())
            << "panel " << panel;
    EXPECT_EQ(form->StatusPanelLabel(9)->geometry().right(), bar.width() - 1);
    // The progress panel keeps its own width: its messages are free text.
    EXPECT_EQ(form->StatusPanelLabel(0)->width(), 200);
}

TEST_P(MainWindowFitTest, EveryStatusPanelShowsTheLongestTextsItCarriesWhole) {
    show_as_the_program_does();
    reg::RegisterContext& context = demo.context();
    platform::FixedClock& clock = demo.till().clock;

    // The dates and times of every month, at times of two-digit hours.
    const platform::TDateTime times[] = {platform::encode_time(0, 0, 0), platform::encode_time(12, 59, 59),
                                         platform::encode_time(20, 48, 28)};
    for (int month = 1; month <= 12; ++month) {
        for (platform::TDateTime time : times) {
            clock.set(platform::encode_date(2026, month, 28) + time);
            const std::string when = "at " + platform::format_date_time("mmm dd/yyyy hh:nn:ss", clock.now());
            for (std::int8_t offline : {0, 1}) {
                context.OfflineFlag = offline;
                reg::ShowOnlineClock(context);
                expect_whole(1, when);
            }
            reg::ShowStatusDate(context);
            expect_whole(2, when);
            expect_whole(8, when);
            form->Timerdraw_timeTimer(nullptr);
            expect_whole(reg::kStatusClockPanel, when);
            if (GetParam().ageOfMajority != 0) {
                reg::ShowAgeOfMajorityDate(context);
                expect_whole(9, when);
            }
        }
    }
    if (GetParam().ageOfMajority == 0) {
        context.ShiftScanFlags.back() = 1;
        reg::ShowShiftScan(context);
        expect_whole(9, "the last shift scan");
    }

    context.Sale.receiptOff = true;
    reg::ShowReceiptState(context);
    expect_whole(3, "receipts off");
    form->SetStatusPanelText(3, "GIFT");
    expect_whole(3, "a gift receipt asked for");

    form->SetStatusPanelText(4, context.SaleDisplayTexts.itemCountLabel + ": -9999.99");
    expect_whole(4, "the item count");

    reg::ShowRefundIndicator(context, true);
    expect_whole(5, "refund");
    for (const std::string& caption : {context.SaleDisplayTexts.layawayLabel,
                                       context.SaleDisplayTexts.specialOrderLabel, std::string("Comments")}) {
        form->SetStatusPanelText(5, caption);
        expect_whole(5, caption);
    }

    // Every price level: the named ones and the lettered ones, single and doubled.
    for (int level = 1; level <= 58; ++level) {
        context.Sale.priceLevel = level;
        reg::PriceLevelName(context);
        if (form->StatusPanelText(6).empty()) continue;
        expect_whole(6, "price level " + std::to_string(level));
    }
}

const FitStore kFitStores[] = {
    {"WithoutAgeOfMajority", 0},
    {"WithAgeOfMajority", 19},
};

INSTANTIATE_TEST_SUITE_P(DemoStore, MainWindowFitTest, ::testing::ValuesIn(kFitStores),
                         [](const ::testing::TestParamInfo<FitStore>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
