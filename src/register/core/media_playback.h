// Sound and video playback through the main window's media player (MPlayer): the item input's
// warnings and the customer-facing panels play a file and wait for its end while the
// register's input is marked busy.
#pragma once

#include <string>
#include <string_view>

namespace platform::native {
class MediaPlayer;
}

namespace reg {

class RegisterContext;

// The longest one play is waited for on the context's clock: a player that never reports the
// end of a play cannot stop the register.
inline constexpr int kMediaPlayWaitMs = 60000;
// Events are processed this often while a play runs.
inline constexpr int kMediaPlayStepMs = 50;

// The player's notify event: its Tag becomes 1 (a play has ended).
void MPlayerNotify(platform::native::MediaPlayer& player);

// The file a media name names, as a native path: a full path as given, any other name in the
// register's working directory.
std::string MediaFilePath(const RegisterContext& context, std::string_view file);

// Input busy on; the player closed, given the file and opened; `repeat` plays (one when it is
// 0 or less), each waited for until the player's notify event (at most kMediaPlayWaitMs);
// the player closed and its file name emptied. Any error logs "MPlayer Exception: " and its
// message and skips to the end; input busy is cleared in every case. Never raises.
void PlayMediaFile(RegisterContext& context, std::string_view file, int repeat);

} // namespace reg
