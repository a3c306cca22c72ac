// What the engine expects of the event editor, the separate program "Scheduler.exe" in the
// program folder, which users create and change events and preferences with.
//
// - Files: the editor writes the event files and Preferences.ini in the forms of
//   event_file.h, preferences.h and text_forms.h, credentials in the stored form of
//   credentials.h (with the key file Scheduler.key of the data folder); the engine's own
//   writes (claims, run-now flags, overdue entries) use the same forms.
// - Start: the program with the arguments command letter and argument (EditorArguments):
//     (none)          show the event list
//     "N"             open a new event
//     "P"             show the preferences
//     "B" "3.73"      show the about box
//     "O"             offer the missed events of section PromptAfterLogon of Overdue.twp
//     "R" <stem>      show that event's reminder (only when "Message.exe" is missing)
//   Starting it is the engine's LaunchGui; nothing here starts a process.
// - Windows: the list window has the exact title "Cronvale - List", the preferences window
//   "Cronvale - Preferences". Message 2025 (both parameters 0) brings a window forward;
//   message 2026 (both parameters 0) to the list window after every rebuild of the daily
//   event list makes the editor reload its list. Top-level windows whose titles begin with
//   "Cronvale" are closed by the engine's window search.
//   On X11 such a message is a 32-bit client message of type _TASKWARDEN_MESSAGE sent to the
//   window, data[0] the number and data[1], data[2] the two parameters; the close request is
//   WM_DELETE_WINDOW (platform/desktop/desktop_windows.h).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "scheduler/folders.h"

namespace scheduler {

inline constexpr const char* kEditorProgramName = "Scheduler.exe";
inline constexpr const char* kEditorVersion = "3.73";

inline constexpr const char* kEditorListTitle = "Cronvale - List";
inline constexpr const char* kEditorPreferencesTitle = "Cronvale - Preferences";
inline constexpr const char* kEditorTitlePrefix = "Cronvale";

inline constexpr int kEditorBringForwardMessage = 2025;
inline constexpr int kEditorReloadListMessage = 2026;

enum class EditorCommand { ShowList, NewEvent, Preferences, About, OfferOverdue, Reminder };

struct EditorCommandLine {
    std::string letter;
    std::string argument;
};

// The letter and argument of a command; `stem` is used by Reminder only.
EditorCommandLine EditorCommandFor(EditorCommand command, std::string_view stem = {});
// The argument list the editor is started with: the letter and the argument, each only when
// not empty (the command line "letter blank argument").
std::vector<std::string> EditorArguments(const EditorCommandLine& line);
// program folder\Scheduler.exe
std::string editor_program_path(const SchedulerFolders& folders);

} // namespace scheduler
