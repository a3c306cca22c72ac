#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "platform/native/sounds.h"
#include "platform/ui/scripted_ui.h"
#include "temp_dir.h"

namespace {

using platform::native::BeepKind;
using platform::native::SoundPlayer;
using platform::ui::CallKind;
using platform::ui::ScriptedUi;
using platform::ui::ScopedUi;

void sounds_write(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string sounds_le(std::uint32_t v, int n) {
    std::string s;
    for (int i = 0; i < n; ++i)
        s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    return s;
}

// A short valid WAV file: 8 kHz, mono, 16-bit silence.
std::string sounds_valid_wav() {
    const std::string samples(1600, '\0');
    return "RIFF" + sounds_le(36 + samples.size(), 4) + "WAVE" + "fmt " + sounds_le(16, 4) + sounds_le(1, 2) +
           sounds_le(1, 2) + sounds_le(8000, 4) + sounds_le(16000, 4) + sounds_le(2, 2) + sounds_le(16, 2) + "data" +
           sounds_le(samples.size(), 4) + samples;
}

std::string sounds_random_bytes(std::size_t n) {
    std::mt19937 gen(7);
    std::string s;
    for (std::size_t i = 0; i < n; ++i)
        s.push_back(static_cast<char>(gen() & 0xFF));
    return s;
}

struct SoundsBadFileCase {
    std::string name;
    bool create = true; // false: the file does not exist
    std::string bytes;
};

void PrintTo(const SoundsBadFileCase& c, std::ostream* out) { *out << c.name; }

class SoundsBadFile : public ::testing::TestWithParam<SoundsBadFileCase> {};

TEST_P(SoundsBadFile, LogsOneLineNamingTheFileOnceAndReturnsAtOnce) {
    testsupport::TempDir dir;
    const std::string path = dir.file("alert.wav");
    if (GetParam().create)
        sounds_write(path, GetParam().bytes);
    std::vector<std::string> lines;
    SoundPlayer player([&](const std::string& line) { lines.push_back(line); });

    const auto start = std::chrono::steady_clock::now();
    EXPECT_NO_THROW(player.play_wav(path));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_THAT(lines[0], ::testing::HasSubstr(path));
    for (int i = 0; i < 3; ++i)
        EXPECT_NO_THROW(player.play_wav(path));
    EXPECT_EQ(lines.size(), 1u) << "repeated plays of the same file log nothing more";
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
}

INSTANTIATE_TEST_SUITE_P(Files, SoundsBadFile,
                         ::testing::Values(SoundsBadFileCase{"Missing", false, ""},
                                           SoundsBadFileCase{"RandomBytes", true, sounds_random_bytes(4096)},
                                           SoundsBadFileCase{"Empty", true, ""},
                                           SoundsBadFileCase{"RiffButNotWave", true, std::string("RIFF\x04\0\0\0AVI LIST", 16)},
                                           SoundsBadFileCase{"CutShort", true, sounds_valid_wav().substr(0, 10)}),
                         [](const auto& info) { return info.param.name; });

TEST(Sounds, EachBadFileIsLoggedOnItsOwn) {
    testsupport::TempDir dir;
    std::vector<std::string> lines;
    SoundPlayer player([&](const std::string& line) { lines.push_back(line); });
    player.play_wav(dir.file("one.wav"));
    player.play_wav(dir.file("two.wav"));
    player.play_wav(dir.file("one.wav"));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_THAT(lines[0], ::testing::HasSubstr("one.wav"));
    EXPECT_THAT(lines[1], ::testing::HasSubstr("two.wav"));
}

TEST(Sounds, WithoutALogCallbackTheLineGoesToStderr) {
    testsupport::TempDir dir;
    SoundPlayer player;
    ::testing::internal::CaptureStderr();
    player.play_wav(dir.file("gone.wav"));
    player.play_wav(dir.file("gone.wav"));
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_THAT(err, ::testing::HasSubstr(dir.file("gone.wav")));
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1);
}

TEST(Sounds, ValidFileStartsWithoutWaitingOrComplaining) {
    testsupport::TempDir dir;
    const std::string path = dir.file("ding.wav");
    sounds_write(path, sounds_valid_wav());
    std::vector<std::string> lines;
    SoundPlayer player([&](const std::string& line) { lines.push_back(line); });
    const auto start = std::chrono::steady_clock::now();
    EXPECT_NO_THROW(player.play_wav(path));
    EXPECT_NO_THROW(player.play_wav(path));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    // The header is fine, so nothing is reported before Qt has had a look (a machine without
    // an audio device may report it later, once).
    EXPECT_TRUE(lines.empty()) << lines.front();
}

TEST(Sounds, ProcessPlayerLogsThroughTheProgramsCallback) {
    testsupport::TempDir dir;
    std::vector<std::string> lines;
    platform::native::set_sound_log([&](const std::string& line) { lines.push_back(line); });
    platform::native::play_wav(dir.file("missing.wav"));
    platform::native::play_wav(dir.file("missing.wav"));
    platform::native::set_sound_log({});
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_THAT(lines[0], ::testing::HasSubstr(dir.file("missing.wav")));
}

TEST(Sounds, EveryBeepKindReachesTheUiService) {
    ScriptedUi ui;
    ScopedUi scoped(ui);
    for (BeepKind kind : {BeepKind::Default, BeepKind::Error, BeepKind::Question, BeepKind::Warning,
                          BeepKind::Information, BeepKind::Simple})
        platform::native::message_beep(kind);
    EXPECT_TRUE(platform::native::MessageBeep(0x30));
    EXPECT_EQ(ui.calls_of(CallKind::Beep).size(), 7u) << ui.transcript();
    EXPECT_EQ(ui.calls().size(), 7u) << "a beep is no box";
}

TEST(Sounds, BeepWithoutUiServiceIsSilent) {
    EXPECT_NO_THROW(platform::native::message_beep(BeepKind::Error));
    EXPECT_TRUE(platform::native::MessageBeep(0xFFFFFFFFu));
}

} // namespace
