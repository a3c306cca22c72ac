// Escape at the idle prompt, the synchronisation trigger and the exit tasks.
//
// The synchronisation dialog is the store-data synchronisation's (above the register's
// folders): PartSyncDialog is what the trigger needs of it, and the keys' host makes it
// (KeysHost::CreatePartSyncDialog) through the factory the program hands in. A context without
// a factory gets none, which the trigger takes as a failed preparation: it starts nothing and,
// not being quiet, has nothing to wait for.
#pragma once

#include <functional>

namespace reg {

class RegisterContext;

// The synchronisation dialog as the trigger uses it.
class PartSyncDialog {
public:
    virtual ~PartSyncDialog() = default;
    // Takes the settings, the sales-file slot and this terminal's STATUS.DAT state: 0, or -1.
    virtual int Prepare(RegisterContext& context) = 0;
    // The open SALES.DAT record-file slot.
    virtual void SetSalesSlot(int slot) = 0;
    // The slot the dialog holds now (the day-close spill opens SALES.DAT again).
    virtual int SalesSlot() const = 0;
    // Starts posting the local sales (sets the posting busy flag, starts the posting timer);
    // done runs when the posting ends.
    virtual void StartPartSync(std::function<void()> done) = 0;
    // Starts applying the change feed (sets the updating busy flag).
    virtual void StartLocalUpdate() = 0;
    virtual bool PostingBusy() const = 0;
    virtual bool UpdatingBusy() const = 0;
    virtual bool PostingTimerRunning() const = 0;
};

// Synchronisation modes.
namespace sync_mode {
inline constexpr int PostSales = 0;
inline constexpr int PostAndUpdate = 1;
inline constexpr int UpdateOnly = 255;
} // namespace sync_mode

// The tillpoint.INI option that limits synchronisation to the close of the register.
inline constexpr const char* kPartSyncSection = "PARTSYNC";
inline constexpr const char* kPartSyncLimitedKey = "LIMITED";

// TForm1::EscapeAtPrompt: a pending multiply is only cancelled (0). Otherwise the register is
// left without asking when the form's tag is -1 or in the Zididede edition, else when the
// exit question is answered OK: the closing flag is set, the sales are posted and waited for
// and the main form is asked to close (1). Staying shows the prompt again (0).
int EscapeAtPrompt(RegisterContext& context);

// TForm1::RunPartSync (quiet 0 waits for the dialog, 1 does not; modes above). With
// [PARTSYNC] LIMITED on only the close's call (closing, quiet 0, mode 0) runs. Nothing runs
// before the item file is open. Every step is logged with its text when it fails and the
// register goes on. Answers 0.
int RunPartSync(RegisterContext& context, int quiet, int mode);

// TForm1::WaitForPartSync: pumps the window messages while either busy flag is set.
void WaitForPartSync(RegisterContext& context);

// TForm1::ExitTasks: with the terminal's auto_print_summary_on_exit the terminal summary on
// the primary printer (slot 2), then a type-16, state-7 copy of every held sale appended to
// SALES.DAT (ONHOLD.DAT stays as it is).
void ExitTasks(RegisterContext& context);

} // namespace reg
