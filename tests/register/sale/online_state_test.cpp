// Tests of the online state over real files: the online marker in the shared data folder, the
// offline box shown once, STATUS.DAT raised to "OPEN" only while local sales wait and never
// over "CLOSED", and the status bar's online and receipt panels.
#include "register/sale/online_state.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "platform/fs/files.h"
#include "platform/ui/scripted_ui.h"
#include "sale_fixture.h"

namespace {

using platform::ui::CallKind;

class OnlineTest : public saletest::SaleTest {
protected:
    // The tests write this file empty, so its presence is what makes the register online and not
    // its content.
    std::string marker() const { return fx.sharedData + "/CUSTOMER.DEF"; }
    std::string status() const { return fx.term + "/STATUS.DAT"; }
    // Fills the file with zero bytes, since the tests depend on its size and not on real sale
    // records.
    void sales_file(std::size_t bytes) const {
        platform::fs::write_file(fx.term + "/SALES.DAT", std::string(bytes, '\0'));
    }
};

// The panel keeps the time at which the register went offline. One minute later it still reads
// 14:03:09 and no second box appears; once the marker is back, it shows the current time,
// 14:04:09.
TEST_F(OnlineTest, MissingMarkerGoesOfflineWithOneBoxUntilItIsBack) {
    reg::CheckOnline(context);
    EXPECT_EQ(context.OfflineFlag, 1);
    EXPECT_EQ(fx.ui.calls_of(CallKind::Information).size(), 1u);
    EXPECT_EQ(fx.form.status_panels[1], "Offline: Jun 15/2026 14:03:09");

    fx.clock.advance_ms(60000);
    reg::CheckOnline(context);
    reg::CheckOnline(context);
    EXPECT_EQ(fx.ui.calls_of(CallKind::Information).size(), 1u);
    EXPECT_EQ(fx.form.status_panels[1], "Offline: Jun 15/2026 14:03:09");

    platform::fs::write_file(marker(), "");
    reg::CheckOnline(context);
    EXPECT_EQ(context.OfflineFlag, 0);
    EXPECT_EQ(fx.form.status_panels[1], "Online: Jun 15/2026 14:04:09");
}

// The marker is written first because an offline register leaves the status file alone whatever
// the size. A file of 32 bytes holds no waiting sale; one byte more is enough for "OPEN".
TEST_F(OnlineTest, HeaderOnlySalesFileLeavesStatusAlone) {
    platform::fs::write_file(marker(), "");
    sales_file(32);
    reg::CheckOnline(context);
    EXPECT_FALSE(platform::fs::file_exists(status()));
    sales_file(33);
    reg::CheckOnline(context);
    EXPECT_EQ(platform::fs::read_file(status()), "OPEN");
}

TEST_F(OnlineTest, OfflineRegisterDoesNotMarkStatus) {
    // Far more than the 32 bytes of the header, so being offline is the one reason left for not
    // writing the status.
    sales_file(500);
    reg::CheckOnline(context);
    EXPECT_FALSE(platform::fs::file_exists(status()));
}

struct OnlineStatusCase {
    // Null differs from an empty text: no file is written for null, while "" makes an empty file.
    // Both end as "OPEN".
    const char* before; // nullptr: no file
    const char* after;
};
void PrintTo(const OnlineStatusCase& c, std::ostream* os) {
    *os << (c.before ? c.before : "(missing)");
}

class OnlineStatusFile : public OnlineTest, public ::testing::WithParamInterface<OnlineStatusCase> {};

TEST_P(OnlineStatusFile, OpenUnlessClosed) {
    const OnlineStatusCase& c = GetParam();
    if (c.before) platform::fs::write_file(status(), c.before);
    // The answer is 0 even when a closed status is left as it was, so the return value does not
    // tell whether the file was written.
    EXPECT_EQ(reg::MarkStatusOpen(context), 0);
    EXPECT_EQ(platform::fs::read_file(status()), c.after);
}

// What counts is that the text begins with "CLOSED" in capitals. The text with a second line is
// kept whole, while "CLOSE" is too short and "closed" differs in case, so both are replaced.
INSTANTIATE_TEST_SUITE_P(Texts, OnlineStatusFile,
                         ::testing::Values(OnlineStatusCase{nullptr, "OPEN"},
                                           OnlineStatusCase{"CLOSED", "CLOSED"},
                                           OnlineStatusCase{"CLOSED\r\nby office", "CLOSED\r\nby office"},
                                           OnlineStatusCase{"CLOSE", "OPEN"},
                                           OnlineStatusCase{"OPEN", "OPEN"},
                                           OnlineStatusCase{"closed", "OPEN"}, OnlineStatusCase{"", "OPEN"}));

TEST_F(OnlineTest, StatusFileLiesInTheTerminalsDirectory) {
    const std::string folder = fx.root + "/term0";
    // The folder must exist before the status is written there. Looking for the file at the former
    // path as well shows that the setting moves it and does not add a copy.
    testsupport::make_dirs(folder);
    fx.set_store_text(shared::StoreTagField::TerminalDirs, folder);
    context.LoadSettingsRecords();
    EXPECT_EQ(reg::MarkStatusOpen(context), 0);
    EXPECT_EQ(platform::fs::read_file(folder + "/STATUS.DAT"), "OPEN");
    EXPECT_FALSE(platform::fs::file_exists(status()));
}

TEST_F(OnlineTest, ReceiptPanelToggles) {
    reg::ShowReceiptState(context);
    // "ON " has a trailing space that makes it as long as "OFF", and the comparison includes it.
    EXPECT_EQ(fx.form.status_panels[3], "ON ");
    context.Sale.receiptOff = true;
    reg::ShowReceiptState(context);
    EXPECT_EQ(fx.form.status_panels[3], "OFF");
    context.Sale.receiptOff = false;
    reg::ShowReceiptState(context);
    EXPECT_EQ(fx.form.status_panels[3], "ON ");
}

} // namespace
