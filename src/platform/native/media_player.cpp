// The media player control over Qt Multimedia.
#include "platform/native/media_player.h"

#include <QAudioOutput>
#include <QMediaPlayer>
#include <QUrl>

#include <filesystem>
#include <system_error>

namespace platform::native {

QtMediaPlayer::QtMediaPlayer() = default;

QtMediaPlayer::~QtMediaPlayer() {
    // The player goes before its audio output.
    if (player_) player_->disconnect();
    player_.reset();
}

void QtMediaPlayer::make_player() {
    if (player_) return;
    audio_ = std::make_unique<QAudioOutput>();
    player_ = std::make_unique<QMediaPlayer>();
    player_->setAudioOutput(audio_.get());
    QObject::connect(player_.get(), &QMediaPlayer::mediaStatusChanged, player_.get(),
                     [this](QMediaPlayer::MediaStatus status) {
                         if (open_ &&
                             (status == QMediaPlayer::EndOfMedia || status == QMediaPlayer::InvalidMedia))
                             Notify();
                     });
    QObject::connect(player_.get(), &QMediaPlayer::errorOccurred, player_.get(),
                     [this](QMediaPlayer::Error error, const QString&) {
                         if (open_ && error != QMediaPlayer::NoError) Notify();
                     });
}

void QtMediaPlayer::Close() {
    if (!open_) return;
    open_ = false;
    player_->stop();
    player_->setSource(QUrl());
}

void QtMediaPlayer::Open() {
    std::error_code ec;
    if (FileName.empty() || !std::filesystem::is_regular_file(FileName, ec))
        throw MediaError("media file " + FileName + " not found");
    make_player();
    player_->setSource(QUrl::fromLocalFile(QString::fromStdString(FileName)));
    open_ = true;
}

void QtMediaPlayer::Play() {
    if (!open_) throw MediaError("no media file open");
    player_->setPosition(0);
    player_->play();
}

} // namespace platform::native
