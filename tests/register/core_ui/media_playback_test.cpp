// Tests of playing a media file through the main form's player: the number of plays, the
// bounded wait on the fixed clock, errors logged and the input-busy mark in every case.
#include "register/core/media_playback.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/fs/paths.h"
#include "platform/native/media_player.h"
#include "register/core/form_predicates.h"
#include "register_fixture.h"

namespace {

// A player that records its calls and, when it ends its plays, reports the end on the next
// event pump (as a real player does).
class mp_FakePlayer final : public platform::native::MediaPlayer {
public:
    explicit mp_FakePlayer(reg::RegisterContext& context) : context_(context) {}
    void Close() override { calls.push_back("Close"); }
    void Open() override {
        calls.push_back("Open " + FileName);
        if (missing) throw platform::native::MediaError("media file " + FileName + " not found");
    }
    void Play() override {
        calls.push_back("Play");
        busyWhilePlaying = busyWhilePlaying && reg::InputBusy(context_);
        pending = endsPlays;
    }
    void PumpOnce() {
        if (!pending) return;
        pending = false;
        Notify();
    }

    bool endsPlays = true;
    bool missing = false;
    bool pending = false;
    bool busyWhilePlaying = true;
    std::vector<std::string> calls;

private:
    reg::RegisterContext& context_;
};

class MediaPlaybackTest : public testsupport::RegisterContextTest {
protected:
    MediaPlaybackTest() {
        context.Options.DiagnosticLog = true;
        fx.form.media_player = &player;
        fx.ui.set_pump([this](int) { player.PumpOnce(); });
    }
    ~MediaPlaybackTest() override { context.CloseDiagnosticLog(); }

    std::string local(const std::string& name) const { return platform::fs::resolve(fx.term + "/" + name); }

    mp_FakePlayer player{context};
};

struct mp_RepeatCase {
    int repeat;
    int plays;
};

void PrintTo(const mp_RepeatCase& c, std::ostream* os) {
    *os << "repeat " << c.repeat << " plays " << c.plays;
}

class MediaPlaybackRepeatTest : public MediaPlaybackTest,
                                public ::testing::WithParamInterface<mp_RepeatCase> {};

TEST_P(MediaPlaybackRepeatTest, PlaysTheFileTheAskedNumberOfTimesBetweenCloseAndOpen) {
    const mp_RepeatCase c = GetParam();
    reg::PlayMediaFile(context, "proceed.wav", c.repeat);

    std::vector<std::string> expected{"Close", "Open " + local("proceed.wav")};
    for (int i = 0; i < c.plays; ++i)
        expected.push_back("Play");
    expected.push_back("Close");
    EXPECT_EQ(player.calls, expected);
    EXPECT_TRUE(player.FileName.empty());
    EXPECT_EQ(player.Tag, 1);
    EXPECT_TRUE(player.busyWhilePlaying);
    EXPECT_FALSE(reg::InputBusy(context));
    EXPECT_TRUE(fx.diagnostic_log_texts().empty());
}

INSTANTIATE_TEST_SUITE_P(Counts, MediaPlaybackRepeatTest,
                         ::testing::Values(mp_RepeatCase{0, 1}, mp_RepeatCase{-2, 1}, mp_RepeatCase{1, 1},
                                           mp_RepeatCase{3, 3}));

TEST_F(MediaPlaybackTest, APlayThatNeverEndsIsGivenUpAfterSixtySecondsOnTheClock) {
    player.endsPlays = false;
    const std::int64_t start = fx.clock.ticks_ms();
    reg::PlayMediaFile(context, fx.root + "/TobaccoLimitExceeded.wav", 1);
    EXPECT_EQ(player.calls[1], "Open " + platform::fs::resolve(fx.root + "/TobaccoLimitExceeded.wav"));

    EXPECT_EQ(fx.clock.ticks_ms() - start, reg::kMediaPlayWaitMs);
    EXPECT_EQ(player.calls.back(), "Close");
    EXPECT_FALSE(reg::InputBusy(context));
    const auto log = fx.diagnostic_log_texts();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_TRUE(log[0].starts_with("MPlayer play did not end within 60 s: ")) << log[0];
}

TEST_F(MediaPlaybackTest, AFileThatCannotBeOpenedIsLoggedAndNothingPlays) {
    player.missing = true;
    reg::PlayMediaFile(context, "InsufficientQty.wav", 1);

    EXPECT_EQ(player.calls, (std::vector<std::string>{"Close", "Open " + local("InsufficientQty.wav")}));
    EXPECT_FALSE(reg::InputBusy(context));
    EXPECT_EQ(fx.diagnostic_log_texts(),
              (std::vector<std::string>{"MPlayer Exception: media file " + local("InsufficientQty.wav") +
                                        " not found"}));
}

TEST_F(MediaPlaybackTest, TheRealPlayerRefusesAMissingFile) {
    platform::native::QtMediaPlayer real;
    fx.form.media_player = &real;
    reg::PlayMediaFile(context, "missing.wav", 1);

    const auto log = fx.diagnostic_log_texts();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_TRUE(log[0].starts_with("MPlayer Exception: ")) << log[0];
    EXPECT_FALSE(reg::InputBusy(context));
}

TEST_F(MediaPlaybackTest, AFormWithoutAPlayerLogsTheErrorAndClearsTheBusyMark) {
    fx.form.media_player = nullptr;
    reg::PlayMediaFile(context, "proceed.wav", 1);

    EXPECT_EQ(fx.diagnostic_log_texts(),
              (std::vector<std::string>{"MPlayer Exception: the register has no media player"}));
    EXPECT_FALSE(reg::InputBusy(context));
}

} // namespace
