#include "platform/native/sounds.h"

#include <QCoreApplication>
#include <QSoundEffect>
#include <QUrl>

#include <array>
#include <chrono>
#include <cstring>
#include <fstream>
#include <iostream>

#include "platform/ui/ui_service.h"

namespace platform::native {

namespace {

// Checks the RIFF/WAVE header before handing the file to Qt: Qt reports a bad file only later
// and asynchronously, while this answers at once. Returns the problem, or "" for a WAV file.
std::string wav_problem(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return "cannot be opened";
    std::array<char, 12> header{};
    in.read(header.data(), header.size());
    if (in.gcount() != static_cast<std::streamsize>(header.size()) ||
        std::memcmp(header.data(), "RIFF", 4) != 0 || std::memcmp(header.data() + 8, "WAVE", 4) != 0)
        return "is not a WAV file";
    return {};
}

} // namespace

void message_beep(BeepKind) noexcept {
    try {
        platform::ui::ui().beep();
    } catch (...) {
        // No service installed (or it failed): a beep is not worth stopping for.
    }
}

bool MessageBeep(std::uint32_t type) noexcept {
    message_beep(static_cast<BeepKind>(type));
    return true;
}

SoundPlayer::SoundPlayer(SoundLog log) : log_(std::move(log)) {}

SoundPlayer::~SoundPlayer() {
    // Qt loads a sound in its own thread: an effect destroyed while its sample still loads
    // leaves that thread working on the shared sample cache, which the process's exit then
    // tears down under it. Each effect is stopped and its load waited for (a bounded wait).
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    for (auto& entry : effects_) {
        QSoundEffect* effect = entry.second.get();
        if (!effect) continue;
        effect->stop();
        while (effect->status() == QSoundEffect::Loading && QCoreApplication::instance() &&
               std::chrono::steady_clock::now() < until)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
}

void SoundPlayer::report(const std::string& path, const std::string& problem) noexcept {
    try {
        if (!reported_.insert(path).second) return;
        std::string line = "sound file " + path + " " + problem;
        if (log_)
            log_(line);
        else
            std::cerr << line << std::endl;
    } catch (...) {
    }
}

void SoundPlayer::play_wav(const std::string& path) noexcept {
    try {
        if (std::string problem = wav_problem(path); !problem.empty()) {
            report(path, problem);
            return;
        }
        auto& effect = effects_[path];
        if (!effect) {
            effect = std::make_unique<QSoundEffect>();
            QObject::connect(effect.get(), &QSoundEffect::statusChanged, effect.get(),
                             [this, path, e = effect.get()] {
                                 if (e->status() == QSoundEffect::Error) report(path, "cannot be played");
                             });
            effect->setSource(QUrl::fromLocalFile(QString::fromStdString(path)));
        }
        if (effect->status() == QSoundEffect::Error) {
            report(path, "cannot be played");
            return;
        }
        effect->play();
    } catch (const std::exception& e) {
        report(path, std::string("cannot be played: ") + e.what());
    } catch (...) {
        report(path, "cannot be played");
    }
}

namespace {
SoundPlayer*& sound_player_slot() {
    static SoundPlayer* player = new SoundPlayer; // lives until exit; Qt objects are not torn down late
    return player;
}
} // namespace

SoundPlayer& sound_player() {
    return *sound_player_slot();
}

void set_sound_log(SoundLog log) {
    delete sound_player_slot();
    sound_player_slot() = new SoundPlayer(std::move(log));
}

void play_wav(const std::string& path) noexcept {
    sound_player().play_wav(path);
}

} // namespace platform::native
