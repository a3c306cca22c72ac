// The media player control: one sound or video file at a time, opened, played to its end and
// closed, with a notify event when a play ends. The register's window keeps one (MPlayer);
// tests give the register a fake.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/core/error.h"

class QAudioOutput;
class QMediaPlayer;

namespace platform::native {

// A file could not be opened or played. The message names the file.
class MediaError : public Error {
public:
    using Error::Error;
};

class MediaPlayer {
public:
    virtual ~MediaPlayer() = default;

    // Stops a play and releases the open file; nothing when none is open.
    virtual void Close() = 0;
    // Opens FileName (a native path); throws MediaError when it is missing or unreadable.
    virtual void Open() = 0;
    // Starts playing the open file from its start and returns at once; OnNotify runs when the
    // play ends, also when it ends in an error. Throws MediaError when no file is open.
    virtual void Play() = 0;

    std::string FileName;
    // What the owner keeps on the control (the register: 1 once a play has ended).
    int Tag = 0;
    // The notify event: a play ended.
    std::function<void()> OnNotify;

protected:
    void Notify() {
        if (OnNotify) OnNotify();
    }
};

// The player over Qt Multimedia (QMediaPlayer with the default audio output), made when the
// first file opens. Its notify event arrives through the Qt event loop of the thread that made
// it.
class QtMediaPlayer final : public MediaPlayer {
public:
    QtMediaPlayer();
    ~QtMediaPlayer() override;

    void Close() override;
    void Open() override;
    void Play() override;

private:
    // The multimedia objects, made by the first file that opens.
    void make_player();

    std::unique_ptr<QAudioOutput> audio_;
    std::unique_ptr<QMediaPlayer> player_;
    bool open_ = false;
};

} // namespace platform::native
