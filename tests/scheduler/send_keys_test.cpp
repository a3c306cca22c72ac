// The send-keys script on the recording input and a fixed clock: the notation, the brace
// tokens and their errors, clicks, character codes, date and time texts, the waits, Caps
// Lock and the re-entry guard.
#include "scheduler/send_keys.h"

#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "platform/desktop/input_synth.h"
#include "platform/time/clock.h"
#include "platform/time/datetime.h"

namespace {

namespace desktop = platform::desktop;
namespace keys = platform::desktop::keys;
using SkEvent = desktop::RecordingInputSynth::Event;
using SkEvents = std::vector<SkEvent>;

SkEvents sk_tap(desktop::KeySym key) {
    return {{"down", key}, {"up", key}};
}
SkEvents sk_held(desktop::KeySym modifier, const SkEvents& inner) {
    SkEvents out{{"down", modifier}};
    out.insert(out.end(), inner.begin(), inner.end());
    out.push_back({"up", modifier});
    return out;
}
SkEvents sk_join(std::initializer_list<SkEvents> groups) {
    SkEvents out;
    for (const SkEvents& p : groups)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}
SkEvents sk_click(const char* button, int x, int y, int times = 1) {
    SkEvents out{{"move", 0, x, y}};
    for (int i = 0; i < times; ++i) {
        out.push_back({std::string(button) + " down"});
        out.push_back({std::string(button) + " up"});
    }
    return out;
}

// The text the recorded keys type on the fake's layout (Shift held gives the shifted form).
std::string sk_typed(const SkEvents& events) {
    static const std::string shifted = "~!@#$%^&*()_+{}|:\"<>?";
    static const std::string base = "`1234567890-=[]\\;',./";
    std::string out;
    bool shift = false;
    for (const SkEvent& e : events) {
        if (e.key == keys::ShiftL) {
            shift = e.kind == "down";
            continue;
        }
        if (e.kind != "down" || e.key >= 0x80) continue;
        char c = static_cast<char>(e.key);
        if (shift) {
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
            const std::size_t at = base.find(c);
            if (at != std::string::npos) c = shifted[at];
        }
        out.push_back(c);
    }
    return out;
}

class SendKeysTest : public ::testing::Test {
protected:
    desktop::RecordingInputSynth input;
    platform::FixedClock clock{platform::encode_date(2026, 1, 5) + platform::encode_time(14, 35, 0, 0)};
    int pumps = 0;
    std::map<std::string, std::string> env{{"HOME", "/home/ann"}};
    scheduler::SendKeyContext context{input, clock, [this](int) { ++pumps; }};
    std::string error;

    void SetUp() override {
        context.environment = [this](const std::string& name) -> std::optional<std::string> {
            const auto it = env.find(name);
            if (it == env.end()) return std::nullopt;
            return it->second;
        };
    }

    int send(std::string_view script) { return scheduler::SendKeyScript(context, script, &error); }
};

struct SkCase {
    SkCase(std::string s, SkEvents e, int r = 0, std::string message = {})
        : script(std::move(s)), events(std::move(e)), result(r), error(std::move(message)) {}
    std::string script;
    SkEvents events;
    int result = 0;
    std::string error;
};

void PrintTo(const SkCase& c, std::ostream* os) {
    *os << "\"" << c.script << "\"";
}

class SendKeysCaseTest : public SendKeysTest, public ::testing::WithParamInterface<SkCase> {};

TEST_P(SendKeysCaseTest, SendsTheEventsAndAnswersTheResult) {
    const SkCase& c = GetParam();
    EXPECT_EQ(send(c.script), c.result);
    EXPECT_EQ(input.events, c.events);
    EXPECT_EQ(error, c.error);
}

const std::string kLongToken(31, 'A');

INSTANTIATE_TEST_SUITE_P(
    Notation, SendKeysCaseTest,
    ::testing::Values(
        SkCase{"abc~", sk_join({sk_tap('a'), sk_tap('b'), sk_tap('c'), sk_tap(keys::Return)})},
        SkCase{"+a", sk_held(keys::ShiftL, sk_tap('a'))}, SkCase{"A", sk_held(keys::ShiftL, sk_tap('a'))},
        SkCase{"^c", sk_held(keys::ControlL, sk_tap('c'))}, SkCase{"^C", sk_held(keys::ControlL, sk_tap('c'))},
        SkCase{"%{F4}", sk_held(keys::AltL, sk_tap(keys::function_key(4)))},
        SkCase{"#r", sk_held(keys::SuperL, sk_tap('r'))},
        // Held in the order Alt, Ctrl, Shift, released in the reverse.
        SkCase{"+^%a", SkEvents{{"down", keys::AltL},
                                {"down", keys::ControlL},
                                {"down", keys::ShiftL},
                                {"down", 'a'},
                                {"up", 'a'},
                                {"up", keys::ShiftL},
                                {"up", keys::ControlL},
                                {"up", keys::AltL}}},
        SkCase{"\xC2\xAC", SkEvents{{"down", keys::ControlL},
                                    {"down", keys::AltL},
                                    {"down", keys::Delete},
                                    {"up", keys::Delete},
                                    {"up", keys::AltL},
                                    {"up", keys::ControlL}}},
        SkCase{"{{}", sk_held(keys::ShiftL, sk_tap('['))}, SkCase{"{}}", sk_held(keys::ShiftL, sk_tap(']'))},
        SkCase{"{~}", sk_held(keys::ShiftL, sk_tap('`'))}, SkCase{"{ENTER}", sk_tap(keys::Return)},
        SkCase{"{enter}x", sk_join({sk_tap(keys::Return), sk_tap('x')})}, SkCase{"{TAB 2}", {}},
        SkCase{"{BkSp}{DOWN}{PGUP}{APP}{WIN}{F12}",
               sk_join({sk_tap(keys::BackSpace), sk_tap(keys::Down), sk_tap(keys::PageUp), sk_tap(keys::Menu),
                        sk_tap(keys::SuperL), sk_tap(keys::function_key(12))})},
        // A token still open at the end loses the script's last character.
        SkCase{"{F12", sk_tap(keys::function_key(1))}, SkCase{"{abc", {}}, SkCase{"", {}},
        SkCase{"ab{WAIT}c", sk_join({sk_tap('a'), sk_tap('b')}), 1, "Incorrect WAIT syntax"},
        SkCase{"{WAIT=}", {}, 1, "Invalid value for WAIT"},
        SkCase{"{WAIT=abc}x", sk_tap('x')},
        SkCase{"{LEFTCLICK 100,200}", sk_click("left", 6400, 17066)}, SkCase{"{LEFTCLICK 100}", {}},
        SkCase{"{LEFTCLICK 100,x}", {}}, SkCase{"{LEFTCLICK}", {}, 1, "Incorrect syntax"},
        SkCase{"{RIGHTCLICK=512,384}", sk_click("right", 32768, 32768)},
        SkCase{"{DOUBLECLICK=10,10}", sk_click("left", 640, 853, 2)},
        SkCase{"{CODE 0169}", sk_tap(0xa9)}, SkCase{"{CODE 169}", sk_tap(0x01002310)},
        SkCase{"{CODE=x0x1x6x9}", sk_tap(0xa9)}, SkCase{"{CODE}", {}, 1, "Incorrect ASCII Code syntax"},
        SkCase{"{ASCII 65}", sk_held(keys::ShiftL, sk_tap('a'))}, SkCase{"{ASCII=128}", sk_tap(0x010020ac)},
        SkCase{"{ASCII=}", {}, 1, "Invalid value for ASCII Code"},
        SkCase{"{ENV=HOME}", sk_join({sk_tap('/'), sk_tap('h'), sk_tap('o'), sk_tap('m'), sk_tap('e'),
                                      sk_tap('/'), sk_tap('a'), sk_tap('n'), sk_tap('n')})},
        SkCase{"{ENV HOME}", {}}, SkCase{"{ENV=NOT_SET}", {}}, SkCase{"{ENV}", {}, 1, "Incorrect ENV Code syntax"},
        SkCase{"{ENV=}", {}, 1, "Invalid value for ENV"},
        SkCase{"x{" + kLongToken, sk_tap('x'), 1, "No closing brace"},
        SkCase{"{" + std::string(30, 'A') + "}x", sk_tap('x')},
        SkCase{"{DELAY}ab", {}, 1, "Incorrect delay syntax"}, SkCase{"a{DELAY=}b", {}, 1, "Invalid value for Delay"},
        SkCase{"{[-x]}", sk_join({sk_tap('-'), sk_tap('x')})}, SkCase{"{CAPSOFF}{RESTORECAPS}", {}}));

TEST_F(SendKeysTest, ACharacterTheLayoutCannotTypeIsLeftOut) {
    input.untypable = {U'é'};
    EXPECT_EQ(send("a\xC3\xA9" "b"), 0);
    EXPECT_EQ(input.events, sk_join({sk_tap('a'), sk_tap('b')}));
}

struct SkDateCase {
    platform::TDateTime when;
    std::string script;
    std::string typed;
};

void PrintTo(const SkDateCase& c, std::ostream* os) {
    *os << "\"" << c.script << "\"";
}

class SendKeysDateTest : public SendKeysTest, public ::testing::WithParamInterface<SkDateCase> {};

TEST_P(SendKeysDateTest, TypesTheDateOrTimeText) {
    clock.set(GetParam().when);
    context.formats.short_date = "dd/MM/yyyy";
    context.formats.short_time = "HH:mm";
    EXPECT_EQ(send(GetParam().script), 0) << error;
    EXPECT_EQ(sk_typed(input.events), GetParam().typed);
}

const platform::TDateTime kJan5 = platform::encode_date(2026, 1, 5) + platform::encode_time(14, 35, 0, 0);
const platform::TDateTime kJan31 = platform::encode_date(2026, 1, 31) + platform::encode_time(9, 5, 0, 0);

INSTANTIATE_TEST_SUITE_P(
    Texts, SendKeysDateTest,
    ::testing::Values(SkDateCase{kJan5, "{[DATE]+1,yyyy-MM-dd}", "2026-01-06"},
                      SkDateCase{kJan5, "{[DATE]-5,yyyy-MM-dd}", "2025-12-31"},
                      SkDateCase{kJan5, "{[DATE],'day' d}", "day 5"}, SkDateCase{kJan5, "{[DATE]}", "05/01/2026"},
                      SkDateCase{kJan5, "{[date]+2}", "07/01/2026"}, SkDateCase{kJan31, "{[DD]+1}", "32"},
                      SkDateCase{kJan31, "{[DD]}", "31"}, SkDateCase{kJan5, "{[MM]+1}", "02"},
                      SkDateCase{kJan5, "{[YY]}", "26"}, SkDateCase{kJan5, "{[YYYY]+1}", "2027"},
                      SkDateCase{platform::encode_date(2105, 3, 1), "{[YY]}", "105"},
                      SkDateCase{kJan5, "{[TIME],HH:mm}", "14:35"}, SkDateCase{kJan31, "{[TIME]}", "09:05"},
                      SkDateCase{kJan5, "{[NOPE]}", ""}));

TEST(SendKeysPicture, WindowsPicturesBecomeQtPicturesOfTheSameMeaning) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"yyyy-MM-dd", "yyyy-MM-dd"}, {"h:mm tt", "h:mm AP"}, {"HH:mm:ss t", "HH:mm:ss A"},
        {"dddd, d MMMM yyyy", "dddd, d MMMM yyyy"}, {"'at' h", "'at' h"}, {"gg yyyy", " yyyy"}};
    for (const auto& [windows, qt] : cases)
        EXPECT_EQ(scheduler::QtPictureOfWindows(windows), qt) << windows;
}

TEST_F(SendKeysTest, WaitSleepsOnTheClockWithoutPumping) {
    for (const char* script : {"{WAIT=500}", "{WAIT 500}", "{wait   500}"}) {
        const std::int64_t before = clock.ticks_ms();
        pumps = 0;
        EXPECT_EQ(send(script), 0) << script;
        EXPECT_EQ(clock.ticks_ms() - before, 500) << script;
        EXPECT_EQ(pumps, 0) << script;
    }
    EXPECT_TRUE(input.events.empty());
}

TEST_F(SendKeysTest, TheDelayWaitsPumpingAfterEveryKeyOfItsOwnScriptOnly) {
    std::vector<std::int64_t> downs;
    input.on_event = [&](const SkEvent& e) {
        if (e.kind == "down") downs.push_back(clock.ticks_ms());
    };
    EXPECT_EQ(send("{DELAY 200}ab"), 0);
    EXPECT_EQ(input.events, sk_join({sk_tap('a'), sk_tap('b')}));
    EXPECT_EQ(downs, (std::vector<std::int64_t>{0, 200}));
    EXPECT_EQ(clock.ticks_ms(), 400);
    EXPECT_GT(pumps, 0);

    // The next script starts without a delay.
    downs.clear();
    pumps = 0;
    EXPECT_EQ(send("ab"), 0);
    EXPECT_EQ(downs, (std::vector<std::int64_t>{400, 400}));
    EXPECT_EQ(clock.ticks_ms(), 400);
}

TEST_F(SendKeysTest, TurnOffCapsTypesWithCapsLockOffAndSwitchesItBackOn) {
    input.caps = true;
    std::vector<bool> caps_at_key;
    input.on_event = [&](const SkEvent& e) {
        if (e.kind == "down" && e.key == 'a') caps_at_key.push_back(input.caps);
    };
    EXPECT_EQ(send("a"), 0);
    EXPECT_EQ(input.events, sk_join({sk_tap(keys::CapsLock), sk_tap('a'), sk_tap(keys::CapsLock)}));
    EXPECT_EQ(caps_at_key, std::vector<bool>{false});
    EXPECT_TRUE(input.caps);

    // A syntax error still gives Caps Lock back.
    input.events.clear();
    EXPECT_EQ(send("a{WAIT}"), 1);
    EXPECT_EQ(input.events, sk_join({sk_tap(keys::CapsLock), sk_tap('a'), sk_tap(keys::CapsLock)}));
    EXPECT_TRUE(input.caps);

    // Without the preference Caps Lock is left alone.
    input.events.clear();
    context.turn_off_caps = false;
    EXPECT_EQ(send("a"), 0);
    EXPECT_EQ(input.events, sk_tap('a'));
}

TEST_F(SendKeysTest, CapsOnAndOffPressCapsLockOnlyWhenItIsTheOtherWay) {
    context.turn_off_caps = false;
    EXPECT_EQ(send("{CAPSON}"), 0);
    EXPECT_EQ(input.events, sk_tap(keys::CapsLock));
    EXPECT_TRUE(input.caps);
    input.events.clear();
    EXPECT_EQ(send("{CAPSON}"), 0);
    EXPECT_TRUE(input.events.empty());
    EXPECT_EQ(send("{CAPSOFF}"), 0);
    EXPECT_EQ(input.events, sk_tap(keys::CapsLock));
    EXPECT_FALSE(input.caps);

    // Switched off for the script, RESTORECAPS puts it back on at once and the end leaves it.
    input.caps = true;
    context.turn_off_caps = true;
    input.events.clear();
    EXPECT_EQ(send("{RESTORECAPS}a"), 0);
    EXPECT_EQ(input.events, sk_join({sk_tap(keys::CapsLock), sk_tap(keys::CapsLock), sk_tap('a')}));
    EXPECT_TRUE(input.caps);
}

TEST_F(SendKeysTest, ASecondScriptDuringAKeyDelayIsNotSent) {
    int nested = -1;
    context.pump = [&](int) {
        if (nested == -1) nested = scheduler::SendKeyScript(context, "xyz");
    };
    EXPECT_EQ(send("{DELAY 100}ab"), 0);
    EXPECT_EQ(nested, 0);
    EXPECT_EQ(input.events, sk_join({sk_tap('a'), sk_tap('b')}));
    // The guard is cleared at the end.
    input.events.clear();
    EXPECT_EQ(send("q"), 0);
    EXPECT_EQ(input.events, sk_tap('q'));
}

TEST_F(SendKeysTest, TheScriptWaitsForHeldModifiersButNotForEver) {
    input.held = {keys::ControlR};
    clock.set_on_sleep([&](int sleeps) {
        if (sleeps == 3) input.held.clear();
    });
    EXPECT_EQ(send("a"), 0);
    EXPECT_EQ(input.events, sk_tap('a'));
    EXPECT_EQ(clock.sleeps(), 3);
    EXPECT_GT(pumps, 0);

    // A key stuck down: five seconds, then the script goes anyway.
    clock.set_on_sleep({});
    input.held = {keys::SuperL};
    input.events.clear();
    const std::int64_t before = clock.ticks_ms();
    EXPECT_EQ(send("b"), 0);
    EXPECT_EQ(input.events, sk_tap('b'));
    EXPECT_GE(clock.ticks_ms() - before, scheduler::kModifierWaitMs);
    EXPECT_LT(clock.ticks_ms() - before, scheduler::kModifierWaitMs + 200);
}

TEST_F(SendKeysTest, WithoutInputTheScriptFailsWithTwo) {
    desktop::UnsupportedInputSynth none;
    scheduler::SendKeyContext no_input(none, clock);
    std::string message;
    EXPECT_EQ(scheduler::SendKeyScript(no_input, "abc", &message), 2);
    EXPECT_EQ(message, scheduler::kInputNotAvailableText);
    EXPECT_EQ(scheduler::SendKeyScript(no_input, "", &message), 0);
}

} // namespace
