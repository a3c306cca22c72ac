// The real register on the demo store with terminal 1's scale on a socat pseudo-terminal mapped
// through [Ports] of its tillpoint.INI: the far end plays a type 1 scale ("W" CR asked, the
// weight, CR, the status, CR, ETX answered). A weighed item rings the weight the scale answers,
// the scale key reads it for the next item, and nothing asks the scale between weighings. A
// terminal whose scale is not attached starts and sells as usual.
#include <atomic>
#include <cmath>
#include <mutex>
#include <string>
#include <thread>

#include "demo_program_fixture.h"
#include "demo_store.h"
#include "far_devices.h"
#include "pty_pair.h"

namespace demo_program {
namespace {

// The scale on the far end: answers every "W" CR with the weight it is given and counts them.
// The till opens and closes its scale port around each exchange; the near end is held open
// in between.
class RoadScale {
public:
    explicit RoadScale(testsupport::PtyPair& pair)
        : device_(
              pair, [this](std::string& pending) { return Answer(pending); }, true) {}

    void SetWeight(const std::string& weight) {
        std::lock_guard lock(mutex_);
        weight_ = weight;
    }
    int Requests() const { return requests_; }
    std::string Received() const { return device_.received(); }

private:
    std::string Answer(std::string& pending) {
        std::lock_guard lock(mutex_);
        std::string answers;
        for (std::size_t at = pending.find("W\r"); at != std::string::npos; at = pending.find("W\r")) {
            pending.erase(0, at + 2);
            ++requests_;
            answers += weight_ + "\rS00\r\x03";
        }
        return answers;
    }

    mutable std::mutex mutex_;
    std::string weight_ = "1.250";
    std::atomic<int> requests_{0};
    FarDevice device_; // last: its reader ends first
};

class DemoScaleRoadTest : public DemoProgramTest {
protected:
    // Maps the scale's COM port of terminal 1 to `device` in its tillpoint.INI.
    void map_scale_port(const std::string& device) {
        platform::IniFile(term + "/tillpoint.INI")
            .WriteString("Ports", "COM" + std::to_string(demostore::kScalePort), device);
    }
    std::string key_of(const char* function) {
        for (const demostore::DemoFunctionKey& k : demostore::demo_function_keys())
            if (std::string(k.function) == function) return std::string(k.key_name);
        return {};
    }
    // The open sale's line of item `code` (the last one), or none.
    std::optional<int> line_of(const DemoProgramSale& sale, const std::string& code) {
        std::optional<int> found;
        for (int n = 0; n < sale.line_count(); ++n)
            if (sale.line(n).text("code") == code) found = n;
        return found;
    }
    std::optional<DemoProgramSale> open_sale() { return demo_program_last_sale(term + "/CURRENT.DAT"); }
    // Waits until the open sale holds `count` lines of item `code`.
    bool wait_for_lines(const std::string& code, int count) {
        return demo_program_wait(
            [&] {
                const auto sale = open_sale();
                if (!sale) return false;
                int n = 0;
                for (int i = 0; i < sale->line_count(); ++i)
                    if (sale->line(i).text("code") == code) ++n;
                return n >= count;
            },
            20000);
    }
    static int count_of(const std::string& text, const std::string& what) {
        int n = 0;
        for (std::size_t at = text.find(what); at != std::string::npos;
             at = text.find(what, at + what.size()))
            ++n;
        return n;
    }
    static int line_count(const std::string& text) { return count_of(text, "\n"); }
};

TEST_F(DemoScaleRoadTest, AWeighedItemRingsTheWeightTheScaleAnswersAndNothingPollsBetween) {
    if (std::optional<std::string> reason = start_display()) GTEST_SKIP() << *reason;
    ASSERT_TRUE(build_store()) << "the demo store builder failed in " << store;
    testsupport::PtyPair pair;
    RoadScale scale(pair);
    map_scale_port(pair.near_path());
    start_register();
    sign_in("2", "cashier2");

    // A plain item asks nothing of the scale, and nothing asks it while the register waits.
    type("1001");
    key("Return");
    ASSERT_TRUE(wait_for_lines("1001", 1)) << "1001 did not ring" << demo_program_log_tail(term);
    std::this_thread::sleep_for(std::chrono::seconds(3));
    EXPECT_EQ(scale.Requests(), 0) << scale.Received();
    EXPECT_EQ(count_of(demo_program_log_text(term), "serial_out : val=W"), 0);

    // The enforced weighed item is weighed as it rings: one request, 1.250 kg at 4.39.
    type(demostore::kScaleWeighedItemCode);
    key("Return");
    ASSERT_TRUE(wait_for_lines(demostore::kScaleWeighedItemCode, 1))
        << "the weighed item did not ring" << demo_program_log_tail(term);
    {
        const auto sale = open_sale();
        ASSERT_TRUE(sale);
        const std::optional<int> line = line_of(*sale, demostore::kScaleWeighedItemCode);
        ASSERT_TRUE(line);
        EXPECT_NEAR(sale->line(*line).real("qty"), 1.25, 1e-9);
        EXPECT_NEAR(sale->line(*line).real("amount"), 5.49, 1e-9);
        EXPECT_EQ(sale->line(*line).integer("scale_uom") & 0x07, 2); // kilograms, read at the scale
    }
    EXPECT_EQ(scale.Requests(), 1);

    // The scale key weighs the next item rung (a weighed item that is not enforced); the item
    // entry reads the scale once more for the line.
    scale.SetWeight("0.800");
    ASSERT_EQ(key_of("SCALE"), "Ctrl+F10");
    key("ctrl+F10");
    type("2001");
    key("Return");
    ASSERT_TRUE(wait_for_lines("2001", 1)) << "2001 did not ring" << demo_program_log_tail(term);
    {
        const auto sale = open_sale();
        ASSERT_TRUE(sale);
        const std::optional<int> line = line_of(*sale, "2001");
        ASSERT_TRUE(line);
        EXPECT_NEAR(sale->line(*line).real("qty"), 0.8, 1e-9);
        EXPECT_NEAR(sale->line(*line).real("amount"), 1.22, 1e-9);
    }
    EXPECT_EQ(scale.Requests(), 3);
    std::this_thread::sleep_for(std::chrono::seconds(3));
    EXPECT_EQ(scale.Requests(), 3) << "the scale was asked again between items";

    // Each request is one exchange of a few log lines.
    const std::string log = demo_program_log_text(term);
    EXPECT_EQ(count_of(log, "serial_out : val=W"), 3);
    EXPECT_EQ(count_of(log, "scale L: final return 0"), 3);
    EXPECT_LT(count_of(log, "scale"), 40);
    EXPECT_LT(line_count(log), 2000);

    // The sale ends with the weighed lines as rung.
    key("F4");
    key("F5");
    std::optional<DemoProgramSale> sold;
    ASSERT_TRUE(demo_program_wait(
        [&] {
            sold = demo_program_last_sale(term + "/SALES.DAT");
            return sold.has_value();
        },
        20000))
        << "no sale record" << demo_program_log_tail(term);
    const std::optional<int> weighed = line_of(*sold, demostore::kScaleWeighedItemCode);
    ASSERT_TRUE(weighed);
    EXPECT_NEAR(sold->line(*weighed).real("qty"), 1.25, 1e-9);
    EXPECT_NEAR(sold->header().real("total"), 2.49 + 5.49 + 1.22, 1e-9);
}

TEST_F(DemoScaleRoadTest, WithoutTheScaleTheTillStartsQuietlyAndTakesATypedWeight) {
    if (std::optional<std::string> reason = start_display()) GTEST_SKIP() << *reason;
    ASSERT_TRUE(build_store()) << "the demo store builder failed in " << store;
    map_scale_port(tmp.file("no-scale-here"));
    start_register();
    sign_in("2", "cashier2");
    type("1001");
    key("Return");
    ASSERT_TRUE(wait_for_lines("1001", 1)) << "1001 did not ring" << demo_program_log_tail(term);
    std::this_thread::sleep_for(std::chrono::seconds(3));
    const std::string before = demo_program_log_text(term);
    EXPECT_EQ(count_of(before, "scale"), 0) << demo_program_log_tail(term);

    // The enforced item tries the scale three times, then says so; OK goes back to the sale.
    type(demostore::kScaleWeighedItemCode);
    key("Return");
    ASSERT_TRUE(demo_program_wait([&] { return is_dialog_name(focused_window_name()); }, 20000))
        << "no scale error" << demo_program_log_tail(term);
    key("Return");
    ASSERT_TRUE(demo_program_wait([&] { return focus_window(is_main_name); }, 20000));
    const std::string after = demo_program_log_text(term);
    // Three readings of 2 seconds, the port tried twice a second in each.
    EXPECT_LE(count_of(after, "scale: attempt serial_enable()"), 3 * 5);
    EXPECT_GE(count_of(after, "scale: attempt serial_enable()"), 3);
    EXPECT_LT(line_count(after) - line_count(before), 200);
    EXPECT_FALSE(open_sale_has(demostore::kScaleWeighedItemCode));

    // A weight typed before the scale key rings the item by it.
    type("1.25");
    key("ctrl+F10");
    type(demostore::kScaleWeighedItemCode);
    key("Return");
    ASSERT_TRUE(wait_for_lines(demostore::kScaleWeighedItemCode, 1))
        << "the typed weight did not ring" << demo_program_log_tail(term);
    const auto sale = open_sale();
    ASSERT_TRUE(sale);
    const std::optional<int> line = line_of(*sale, demostore::kScaleWeighedItemCode);
    ASSERT_TRUE(line);
    EXPECT_NEAR(sale->line(*line).real("qty"), 1.25, 1e-9);
    EXPECT_NEAR(sale->line(*line).real("amount"), 5.49, 1e-9);
    // Keyed by hand: the line's manual-weight mark.
    EXPECT_NE(sale->line(*line).integer("scale_uom") & 0x10, 0);
}

} // namespace
} // namespace demo_program
