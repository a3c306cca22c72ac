#include "platform/native/controls.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "controls_example.h"

using controls_example::CheckReader;
using controls_example::FakeCheckReader;
using controls_example::ShippedCheckReader;
using platform::native::ControlRegistry;
using platform::native::ControlTypeError;
using platform::native::NativeControl;
using platform::native::ScopedControl;

namespace {

const std::string controls_reader_name = "MicrReader.Control";

std::shared_ptr<CheckReader> controls_get_reader() {
    return ControlRegistry::get<CheckReader, ShippedCheckReader>(controls_reader_name);
}

TEST(ControlsTest, ShippedControlReportsNotInstalledWithItsName) {
    ASSERT_EQ(ControlRegistry::find(controls_reader_name), nullptr);
    std::shared_ptr<CheckReader> reader = controls_get_reader();
    EXPECT_FALSE(reader->installed());
    EXPECT_EQ(reader->name(), controls_reader_name);
    EXPECT_EQ(reader->last_error(), "");
    EXPECT_EQ(reader->read_check(500), std::nullopt);
    EXPECT_EQ(reader->last_error(), "MicrReader.Control is not installed");
}

TEST(ControlsTest, RegisteredFakeReplacesShippedUntilRemoved) {
    auto fake = std::make_shared<FakeCheckReader>(controls_reader_name);
    fake->script = {std::string("T123456789T 000111222O 0042"), std::nullopt};
    ControlRegistry::put(controls_reader_name, fake);

    // Any spelling of the name finds the fake; users see it through their interface.
    std::shared_ptr<CheckReader> reader =
        ControlRegistry::get<CheckReader, ShippedCheckReader>("micrreader.control");
    ASSERT_EQ(reader, fake);
    EXPECT_TRUE(reader->installed());
    EXPECT_EQ(reader->read_check(1000), "T123456789T 000111222O 0042");
    EXPECT_EQ(reader->last_error(), "");
    EXPECT_EQ(reader->read_check(2000), std::nullopt);
    EXPECT_EQ(reader->last_error(), "no check in the slot");
    EXPECT_EQ(fake->timeouts, (std::vector<int>{1000, 2000}));

    ControlRegistry::remove(controls_reader_name);
    std::shared_ptr<CheckReader> restored = controls_get_reader();
    EXPECT_NE(restored, fake);
    EXPECT_FALSE(restored->installed());
    EXPECT_EQ(restored->read_check(1000), std::nullopt);
    EXPECT_EQ(restored->last_error(), "MicrReader.Control is not installed");
}

TEST(ControlsTest, ScopedControlRestoresWhatWasRegisteredBefore) {
    auto outer = std::make_shared<FakeCheckReader>(controls_reader_name);
    {
        ScopedControl outer_guard(controls_reader_name, outer);
        {
            auto inner = std::make_shared<FakeCheckReader>(controls_reader_name);
            ScopedControl inner_guard(controls_reader_name, inner);
            EXPECT_EQ(controls_get_reader(), inner);
        }
        EXPECT_EQ(controls_get_reader(), outer);
    }
    EXPECT_EQ(ControlRegistry::find(controls_reader_name), nullptr);
    EXPECT_FALSE(controls_get_reader()->installed());
}

// A control of another interface under the name is a setup mistake, reported as such.
class ControlsOtherControl : public NativeControl {
public:
    using NativeControl::NativeControl;
    bool installed() const override { return true; }
};

TEST(ControlsTest, ReplacementOfTheWrongInterfaceIsReported) {
    ScopedControl guard(controls_reader_name, std::make_shared<ControlsOtherControl>(controls_reader_name));
    try {
        controls_get_reader();
        FAIL() << "expected ControlTypeError";
    } catch (const ControlTypeError& e) {
        EXPECT_NE(std::string(e.what()).find(controls_reader_name), std::string::npos);
    }
}

} // namespace
