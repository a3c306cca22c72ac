// Playing a media file through the main window's player and waiting for its end.
#include "register/core/media_playback.h"

#include <exception>

#include "platform/core/error.h"
#include "platform/fs/paths.h"
#include "platform/native/media_player.h"
#include "platform/ui/event_pump.h"
#include "register/core/form_predicates.h"
#include "register/core/main_form_services.h"
#include "register/core/register_context.h"
#include "register/data/data_context.h"

namespace reg {

namespace {

bool absolute_name(std::string_view name) {
    // "\a.wav", "/a.wav" and "C:\a.wav" count as absolute, "sounds\a.wav" does not. The size test
    // keeps name[1] in range for a one-letter name.
    return !name.empty() && (name[0] == '\\' || name[0] == '/' || (name.size() >= 2 && name[1] == ':'));
}

} // namespace

void MPlayerNotify(platform::native::MediaPlayer& player) {
    player.Tag = 1;
}

std::string MediaFilePath(const RegisterContext& context, std::string_view file) {
    return platform::fs::resolve(absolute_name(file) ? std::string(file) : context.data().local_file(file));
}

void PlayMediaFile(RegisterContext& context, std::string_view file, int repeat) {
    // Set before the try block, so both ways out below, the rethrow of a program end and the
    // common end, have to clear it again.
    SetInputBusy(context, true);
    try {
        platform::native::MediaPlayer* player = context.form().MediaPlayerControl();
        if (player == nullptr) throw platform::native::MediaError("the register has no media player");
        player->OnNotify = [player] { MPlayerNotify(*player); };
        // Closes whatever file the player still had open before the name is changed.
        player->Close();
        player->FileName = MediaFilePath(context, file);
        player->Open();
        const int plays = repeat > 0 ? repeat : 1;
        for (int play = 0; play < plays; ++play) {
            // Must be cleared before each Play; otherwise a second play would see the 1 left by
            // the first and count as ended at once.
            player->Tag = 0;
            player->Play();
            // The wait processes events while it runs, which lets the notify event arrive and set
            // Tag.
            const bool ended = platform::ui::wait_until(
                context.clock(), kMediaPlayWaitMs, [player] { return player->Tag == 1; }, kMediaPlayStepMs,
                context.ui());
            // A play that times out is only logged and the loop goes on, so 3 plays without a
            // notify event can take 180 seconds.
            if (!ended) context.LogDiagnostic("MPlayer play did not end within 60 s: " + player->FileName);
        }
        player->Close();
        player->FileName.clear();
    } catch (const platform::FatalExitRequested&) {
        SetInputBusy(context, false);
        throw;
    } catch (const std::exception& e) {
        context.LogDiagnostic(std::string("MPlayer Exception: ") + e.what());
    }
    SetInputBusy(context, false);
}

} // namespace reg
