// The keyboard-wedge card capture, driven by key events posted to a focused prompt-like field
// on the offscreen platform, with the register's fixed clock for the key time-outs.
#include "register/devices/card_reader.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "card_test_rig.h"
#include "platform/ui/keys.h"
#include "register/devices/unified_pos.h"
#include "register/signin/key_table.h"

namespace {

using cardtest::CardRig;
using shared::TermTagField;

// The key that types ch on the US layout, and whether it needs Shift.
struct WedgeKey {
    int vk = 0;
    bool shift = false;
};

WedgeKey wedge_key_for(char ch) {
    // The main keyboard's keys (the keypad's 96 to 111 are not what a reader types).
    const auto main_key = [](int vk) { return vk < 96 || vk > 111; };
    for (int vk = 1; vk < 256; ++vk)
        if (main_key(vk) && reg::key_to_char(vk, 0) == static_cast<unsigned char>(ch)) return {vk, false};
    for (int vk = 1; vk < 256; ++vk)
        if (main_key(vk) && reg::key_to_char(vk, reg::key_mask::Shift) == static_cast<unsigned char>(ch))
            return {vk, true};
    ADD_FAILURE() << "no key types " << ch;
    return {};
}

void wedge_post_key(QObject* target, QEvent::Type type, int vk, Qt::KeyboardModifiers modifiers,
                    const QString& text) {
    QCoreApplication::postEvent(target, new QKeyEvent(type, reg::magcard_qt_key(vk), modifiers, text));
}

// Posts the keys a wedge reader sends for text: Shift around each shifted character.
void wedge_type(QObject* target, const std::string& text) {
    for (const char ch : text) {
        const WedgeKey key = wedge_key_for(ch);
        const Qt::KeyboardModifiers mods = key.shift ? Qt::ShiftModifier : Qt::NoModifier;
        const QString typed(QChar::fromLatin1(ch));
        if (key.shift) wedge_post_key(target, QEvent::KeyPress, platform::ui::vk::Shift, mods, {});
        wedge_post_key(target, QEvent::KeyPress, key.vk, mods, typed);
        wedge_post_key(target, QEvent::KeyRelease, key.vk, mods, typed);
        if (key.shift)
            wedge_post_key(target, QEvent::KeyRelease, platform::ui::vk::Shift, Qt::NoModifier, {});
    }
}

// A prompt field that accepts card input: every typed character goes to the devices' wedge
// hook first, and is dropped when a card was read.
class WedgeField : public QLineEdit {
public:
    explicit WedgeField(reg::RegisterDevices& devices) : devices_(devices) {}

    struct Release {
        int key;
        quint32 vk;
        quint32 scanCode;
    };
    std::vector<int> results; // of the sentinel characters ("%", ";", "c")
    std::vector<Release> releases;

protected:
    void keyPressEvent(QKeyEvent* e) override {
        const QString text = e->text();
        if (!text.isEmpty() && text.at(0).unicode() < 128) {
            const char ch = static_cast<char>(text.at(0).unicode());
            const int result = devices_.magcard_wedge_start(ch);
            if (ch == '%' || ch == ';' || ch == 'c') results.push_back(result);
            if (result != 0) return;
        }
        QLineEdit::keyPressEvent(e);
    }
    void keyReleaseEvent(QKeyEvent* e) override {
        releases.push_back({e->key(), e->nativeVirtualKey(), e->nativeScanCode()});
        QLineEdit::keyReleaseEvent(e);
    }

private:
    reg::RegisterDevices& devices_;
};

class WedgeRig : public CardRig {
public:
    WedgeRig() {
        field.show();
        QApplication::setActiveWindow(&field);
        field.setFocus();
    }
    // Types text into the field and lets everything arrive.
    void type(const std::string& text) {
        wedge_type(&field, text);
        cardtest::pump_until([] { return false; }, 100);
    }
    reg::TCardData card() { return reg::card_data(context).Read(); }

    WedgeField field{*devices};
};

std::vector<std::string> wedge_fields(const reg::TCardData& d, int first, int count) {
    std::vector<std::string> out;
    for (int i = 0; i < count; ++i)
        out.push_back(d.Field(first + i));
    return out;
}

const std::string kWedgeTrack1 = "%B4111111111111111^DOE/JOHN^2512101?";
const std::string kWedgeTrack2 = ";4111111111111111=2512101?";

// --- Swipes ---

struct WedgeSwipeCase {
    const char* name;
    int trailing;
    std::string typed;
    int result;
    int flags;
    std::vector<std::string> track1;
    std::vector<std::string> track2;
    std::string fieldText; // what reached the field around the capture
};

void PrintTo(const WedgeSwipeCase& c, std::ostream* os) {
    *os << c.name;
}

class WedgeSwipeTest : public ::testing::TestWithParam<WedgeSwipeCase> {};

TEST_P(WedgeSwipeTest, CapturesTheSwipeAndPostsOnce) {
    const WedgeSwipeCase& c = GetParam();
    WedgeRig rig;
    ASSERT_EQ(QApplication::focusWidget(), &rig.field);
    rig.set(TermTagField::MagStripeTrailChrs, c.trailing);
    rig.type(c.typed);

    ASSERT_EQ(rig.field.results.size(), 1u);
    EXPECT_EQ(rig.field.results[0], c.result);
    EXPECT_EQ(rig.receiver.posts, 1);
    const reg::TCardData d = rig.card();
    EXPECT_EQ(d.flags, c.flags);
    ASSERT_EQ(d.track1Count, static_cast<int>(c.track1.size()));
    ASSERT_EQ(d.track2Count, static_cast<int>(c.track2.size()));
    EXPECT_EQ(wedge_fields(d, 0, d.track1Count), c.track1);
    EXPECT_EQ(wedge_fields(d, 10, d.track2Count), c.track2);
    EXPECT_EQ(rig.field.text().toStdString(), c.fieldText);
    // No key-up of a sentinel key is made up after a read card.
    for (const auto& r : rig.field.releases)
        EXPECT_NE(r.vk, 186u);
}

INSTANTIATE_TEST_SUITE_P(
    Swipes, WedgeSwipeTest,
    ::testing::Values(
        // The two trailing characters are swallowed; the key after them reaches the field.
        WedgeSwipeCase{"BothTracksTwoTrailing",
                       2,
                       kWedgeTrack1 + kWedgeTrack2 + "xy" + "q",
                       1,
                       3,
                       {"B4111111111111111", "DOE/JOHN", "2512101"},
                       {"4111111111111111", "2512101"},
                       "q"},
        WedgeSwipeCase{"Track2Only", 0, kWedgeTrack2 + "q", 1, 2, {}, {"4111111111111111", "2512101"}, "q"},
        // A track-1 swipe ends by the key time-out.
        WedgeSwipeCase{
            "Track1OnlyEndsByTimeOut", 0, "%B41^DOE/JOHN^2512?", 1, 1, {"B41", "DOE/JOHN", "2512"}, {}, ""},
        // Past 143 characters the keys are dropped, the end sentinel with them: the capture
        // ends by the time-out and keeps the digits.
        WedgeSwipeCase{"KeysBeyondTheAreaDropped",
                       0,
                       ";" + std::string(160, '4') + "=25?" + "q",
                       1,
                       2,
                       {},
                       {std::string(142, '4')},
                       ""}));

TEST(WedgeCaptureTest, ShiftHeldDuringTheSwipeGivesTheShiftedCharacters) {
    WedgeRig rig;
    // ";41", Shift down, the 5 key twice, Shift up, "=25", Shift + "/" ("?").
    wedge_type(&rig.field, ";41");
    QObject* f = &rig.field;
    wedge_post_key(f, QEvent::KeyPress, platform::ui::vk::Shift, Qt::ShiftModifier, {});
    for (int i = 0; i < 2; ++i) {
        wedge_post_key(f, QEvent::KeyPress, '5', Qt::NoModifier, QStringLiteral("5"));
        wedge_post_key(f, QEvent::KeyRelease, '5', Qt::NoModifier, QStringLiteral("5"));
    }
    wedge_post_key(f, QEvent::KeyRelease, platform::ui::vk::Shift, Qt::NoModifier, {});
    wedge_type(f, "=25?");
    cardtest::pump_for(100);

    EXPECT_EQ(rig.receiver.posts, 1);
    const reg::TCardData d = rig.card();
    ASSERT_EQ(d.track2Count, 2);
    EXPECT_EQ(d.Field(10), "41%%");
    EXPECT_EQ(d.Field(11), "25");
}

TEST(WedgeCaptureTest, SentinelAloneTimesOutAndMakesUpItsKeyUp) {
    WedgeRig rig;
    rig.set(TermTagField::MagStripeTrailChrs, 2);
    const std::int64_t start = rig.fx.clock.ticks_ms();
    rig.type(";");

    ASSERT_EQ(rig.field.results.size(), 1u);
    EXPECT_EQ(rig.field.results[0], 0);
    EXPECT_EQ(rig.receiver.posts, 0);
    const reg::TCardData d = rig.card();
    EXPECT_EQ(d.flags, 0);
    EXPECT_EQ(d.track1Count + d.track2Count, 0);
    // The key time-out ran on the fixed clock: 300 ms for the track and 300 for the trailing
    // characters, without real waiting.
    EXPECT_GE(rig.fx.clock.ticks_ms() - start, 600);
    EXPECT_LT(rig.fx.clock.ticks_ms() - start, 700);
    // The typed key-up went to the capture; the made-up one of the ";" key reaches the field.
    ASSERT_EQ(rig.field.releases.size(), 1u);
    EXPECT_EQ(rig.field.releases[0].key, Qt::Key_Semicolon);
    EXPECT_EQ(rig.field.releases[0].vk, 186u);
    EXPECT_EQ(rig.field.releases[0].scanCode, 39u);
    // The character itself stays with the field.
    EXPECT_EQ(rig.field.text().toStdString(), ";");
}

TEST(WedgeCaptureTest, FailedCaptureClearsTheLastCard) {
    WedgeRig rig;
    rig.type(kWedgeTrack2);
    ASSERT_EQ(rig.card().track2Count, 2);
    rig.field.releases.clear();
    rig.type("%");
    EXPECT_EQ(rig.receiver.posts, 1);
    EXPECT_EQ(rig.card().track2Count, 0);
    EXPECT_EQ(rig.card().Field(10), "");
    // The typed key-ups went to the capture; the made-up one of the 5 key reaches the field.
    ASSERT_EQ(rig.field.releases.size(), 1u);
    EXPECT_EQ(rig.field.releases[0].key, Qt::Key_5);
    EXPECT_EQ(rig.field.releases[0].vk, 53u);
    EXPECT_EQ(rig.field.releases[0].scanCode, 6u);
}

// --- The Ctrl-c variant of the "SEIMENS.KEY" keyboards ---

struct WedgeCtrlCase {
    const char* name;
    bool siemensKeyboard;
    bool flag;
    int posts;
};

void PrintTo(const WedgeCtrlCase& c, std::ostream* os) {
    *os << c.name;
}

class WedgeCtrlCTest : public ::testing::TestWithParam<WedgeCtrlCase> {};

TEST_P(WedgeCtrlCTest, StartsOnlyAfterCtrlOnAMarkedRegister) {
    const WedgeCtrlCase& c = GetParam();
    WedgeRig rig;
    rig.context.SiemensKeyboard = c.siemensKeyboard;
    rig.devices->magcard_note_ctrl(true);
    EXPECT_EQ(rig.context.MagCardCtrlFlag, c.flag);
    // Six characters after the c, the track, seven trailing characters.
    rig.type("c123456"
             "4111111111111111=2512101?"
             "abcdefg");
    EXPECT_EQ(rig.receiver.posts, c.posts);
    const reg::TCardData d = rig.card();
    if (c.posts == 1) {
        ASSERT_EQ(d.track2Count, 2);
        EXPECT_EQ(d.Field(10), "4111111111111111");
        EXPECT_EQ(d.Field(11), "2512101");
        EXPECT_EQ(rig.field.text().toStdString(), "");
        for (const auto& r : rig.field.releases)
            EXPECT_EQ(r.vk, 0u); // no made-up key-up for this variant
    } else {
        EXPECT_EQ(d.track2Count, 0);
        EXPECT_EQ(rig.field.text().toStdString().substr(0, 7), "c123456");
    }
}

INSTANTIATE_TEST_SUITE_P(Ctrl, WedgeCtrlCTest,
                         ::testing::Values(WedgeCtrlCase{"SiemensKeyboard", true, true, 1},
                                           WedgeCtrlCase{"OtherKeyboard", false, false, 0}));

TEST(WedgeCaptureTest, CtrlFlagFollowsTheLastKeyDown) {
    WedgeRig rig;
    rig.context.SiemensKeyboard = true;
    rig.devices->magcard_note_ctrl(true);
    rig.devices->magcard_note_ctrl(false);
    EXPECT_FALSE(rig.context.MagCardCtrlFlag);
    EXPECT_EQ(reg::magcard_key(rig.context, 'c'), 0);
}

TEST(WedgeCaptureTest, FilterIsRemovedWhenThePumpRaises) {
    WedgeRig rig;
    rig.fx.ui.set_pump([](int) { throw std::runtime_error("pump failed"); });
    EXPECT_THROW(reg::magcard_key(rig.context, ';'), std::runtime_error);
    rig.fx.ui.set_pump([](int max_ms) { platform::ui::pump_events(max_ms); });
    rig.type("z");
    EXPECT_EQ(rig.field.text().toStdString(), "z");
}

TEST(WedgeCaptureTest, OtherCharactersReturnAtOnce) {
    WedgeRig rig;
    const int pumps = rig.fx.ui.pump_count();
    EXPECT_EQ(reg::magcard_key(rig.context, 'a'), 0);
    EXPECT_EQ(reg::magcard_key(rig.context, '?'), 0);
    EXPECT_EQ(rig.fx.ui.pump_count(), pumps);
}

// --- The UnifiedPOS card reader types its swipe through the wedge ---

class WedgeFakeMsr : public reg::SharpUpx500Msr {
public:
    WedgeFakeMsr() : SharpUpx500Msr(reg::kSharpMsrControl) {}
    bool installed() const override { return true; }
    bool EnableDevice() override { return true; }
    bool DisableDevice() override { return true; }
    bool EmulateKeyboardWedge() override {
        ++emulations;
        wedge_type(QApplication::focusWidget(), kWedgeTrack1 + kWedgeTrack2);
        return true;
    }
    int emulations = 0;
};

TEST(WedgeCaptureTest, UnifiedPosCardReaderDataEventEndsInOneCapture) {
    WedgeRig rig;
    testsupport::write_text_file(
        rig.fx.term + "/Terminal.xml",
        R"(<terminal><unifiedpos><msr><devices><device name="Sharp UP-X500" enabled="True"/></devices></msr></unifiedpos></terminal>)");
    auto msr = std::make_shared<WedgeFakeMsr>();
    platform::native::ScopedControl installed(reg::kSharpMsrControl, msr);
    reg::TUnifiedPOSDataModule& module = reg::unifiedpos_create(rig.context);

    module.sharpUPX500MSR->FireDataEvent();
    cardtest::pump_for(100);
    EXPECT_EQ(msr->emulations, 1);
    EXPECT_EQ(rig.receiver.posts, 1);
    const reg::TCardData d = rig.card();
    EXPECT_EQ(d.flags, 3);
    EXPECT_EQ(d.track1Count, 3);
    EXPECT_EQ(d.Field(11), "2512101");
    rig.context.UnifiedPOS.reset();
}

} // namespace
