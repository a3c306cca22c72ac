// The demo store's scheduler folder: the preferences and one event of the task scheduler
// (taskwarden), so a new user sees a Run Task start a back-office companion unattended.
//
//   DIR/scheduler/Preferences.ini   LaunchUser=1 (the demo manager), the log scheduler.log
//                                   beside it with every detail line, the tray's hot keys
//                                   Ctrl+Alt+F12 (the event list) and Ctrl+Alt+F11 (a new event)
//   DIR/scheduler/Events/202611600.INI
//                                   "Weekly sales summary": a Run Task set to run now, of the
//                                   sales summary program with "daily /d yesterday Weekly" in
//                                   the back office's start directory DIR/office, where the
//                                   report Weekly.pdf appears
//   DIR/scheduler/Events/2026116300.INI
//                                   "Type the back-office sign-in": a Run Task without a
//                                   program, run now by the tray instance only, whose keys wait
//                                   five seconds and type user 1 and password manager1 into the
//                                   window that has the focus then (the back office's sign-in)
//   DIR/scheduler/Events/202611700.INI
//                                   "Lock the screen": a Lock/Unlock event that locks the
//                                   screen once RunNowFlag is set to 1 (not set in the demo)
//   DIR/scheduler/taskwarden.HLP   the scheduler's help text, opened by the coordinate tool's
//                                   "Task scheduler help" link when cursorpeek is copied beside it
//   DIR/scheduler/Events/2026117300.INI
//                                   "Watch for the weekly report": a file watcher checking every
//                                   minute for DIR/office/Weekly.pdf; when it appears, it sets
//   DIR/scheduler/Events/2026117310.INI
//                                   "Copy the weekly report" to run now, which copies it to
//                                   Weekly-copy.pdf beside it
// The key file LRUN.KEY of the program directory (DIR/programs) is made when missing, so the
// scheduler can sign the launch record the program signs in by.
#pragma once

#include <string>

namespace demostore {

inline constexpr const char* kSchedulerFolderName = "scheduler";
// The event's file: the stem of its CronID 01/01/26 06:00:00 (year, month, day, hour,
// minute and second without leading zeros) and ".INI".
inline constexpr const char* kDemoEventFileName = "202611600.INI";
// The send-keys event of CronID 01/01/26 06:30:00 and its keys.
inline constexpr const char* kDemoKeysEventFileName = "2026116300.INI";
// The lock event of CronID 01/01/26 07:00:00.
inline constexpr const char* kDemoLockEventFileName = "202611700.INI";
// The help file the coordinate tool's link opens from its own folder.
inline constexpr const char* kDemoHelpFileName = "taskwarden.HLP";
// The file watcher of CronID 01/01/26 07:30:00 and its target of 01/01/26 07:31:00.
inline constexpr const char* kDemoWatcherEventFileName = "2026117300.INI";
inline constexpr const char* kDemoWatchedTargetFileName = "2026117310.INI";
inline constexpr const char* kDemoSignInKeys = "{WAIT 5000}1{TAB}manager1~";

// `salesdigest` is the sales summary program's path; with none the event names the bare
// program name, found in the scheduler's own folder.
void write_demo_scheduler(const std::string& directory, const std::string& office,
                          const std::string& programs, const std::string& salesdigest);

} // namespace demostore
