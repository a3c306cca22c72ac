// Sounds: the system beep and WAV files. A till must keep working without sound, so nothing
// here throws; a sound that cannot be played is logged once and skipped.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

class QSoundEffect;

namespace platform::native {

// The kinds of beep a caller may ask for (the values of the message-box icons).
enum class BeepKind : std::uint32_t {
    Default = 0x00,
    Error = 0x10,
    Question = 0x20,
    Warning = 0x30,
    Information = 0x40,
    Simple = 0xFFFFFFFFu,
};

// Every kind sounds as the UI service's beep (platform::ui::ui()); without an installed
// service nothing sounds. Never throws.
void message_beep(BeepKind kind = BeepKind::Default) noexcept;
// The numeric form: any type value beeps; always true.
bool MessageBeep(std::uint32_t type) noexcept;

// Receives one line of text per problem.
using SoundLog = std::function<void(const std::string& line)>;

// Plays WAV files through Qt Multimedia. Use it from the thread that runs the Qt event loop.
class SoundPlayer {
public:
    // log: where problems go; empty writes them to stderr.
    explicit SoundPlayer(SoundLog log = {});
    ~SoundPlayer();
    SoundPlayer(const SoundPlayer&) = delete;
    SoundPlayer& operator=(const SoundPlayer&) = delete;

    // Starts playing the WAV file at path and returns at once. A missing file or one that is
    // not a WAV file returns without sound and logs one line naming the file, only the first
    // time for that file. Never throws.
    void play_wav(const std::string& path) noexcept;

private:
    void report(const std::string& path, const std::string& problem) noexcept;

    SoundLog log_;
    std::set<std::string> reported_;
    std::map<std::string, std::unique_ptr<QSoundEffect>> effects_;
};

// The process's player (logging to stderr unless set_sound_log() says otherwise).
SoundPlayer& sound_player();
void set_sound_log(SoundLog log);
// sound_player().play_wav(path).
void play_wav(const std::string& path) noexcept;

} // namespace platform::native
