// What every desktop shares (the exact-title lookup) and the recording test double.
#include "platform/desktop/desktop_windows.h"

#include <algorithm>

namespace platform::desktop {

// Changes only the bytes a to z, whatever the locale, so accented letters keep their case and
// compare as stored.
std::string upper_ascii(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

// The whole title must match apart from ASCII case: "notes" finds "NOTES" but not "Notes 2". With
// duplicate titles the first in the order of windows() wins.
std::optional<WindowInfo> DesktopWindows::find_exact(std::string_view title) {
    const std::string wanted = upper_ascii(title);
    for (const WindowInfo& info : windows())
        if (upper_ascii(info.title) == wanted) return info;
    return std::nullopt;
}

std::vector<WindowInfo> RecordingDesktopWindows::windows() {
    // Runs before the copy is made, so a change it makes to list shows in this very result.
    if (on_list) on_list();
    return list;
}

// The pointer goes into list itself: callers change the window through it, and it must not be kept
// across anything that adds or erases entries.
WindowInfo* RecordingDesktopWindows::find(WindowId id) {
    for (WindowInfo& info : list)
        if (info.id == id) return &info;
    return nullptr;
}

std::optional<WindowInfo> RecordingDesktopWindows::window(WindowId id) {
    if (WindowInfo* info = find(id)) return *info;
    return std::nullopt;
}

bool RecordingDesktopWindows::activate(WindowId id) {
    // Recorded before the look-up, as in the other actions, so a call with an unknown id still
    // leaves its entry though it returns false.
    actions.push_back({"activate", id, 0});
    WindowInfo* info = find(id);
    if (!info) return false;
    info->minimised = false;
    info->visible = true;
    active = id;
    return true;
}

bool RecordingDesktopWindows::raise(WindowId id) {
    actions.push_back({"raise", id, 0});
    return find(id) != nullptr;
}

bool RecordingDesktopWindows::minimise(WindowId id) {
    actions.push_back({"minimise", id, 0});
    WindowInfo* info = find(id);
    if (!info) return false;
    info->minimised = true;
    // Only the active window's own minimising clears active; another window stays active.
    if (active == id) active.reset();
    return true;
}

bool RecordingDesktopWindows::maximise(WindowId id) {
    actions.push_back({"maximise", id, 0});
    return find(id) != nullptr;
}

// Also shows a hidden window, but unlike activate leaves active as it was.
bool RecordingDesktopWindows::restore(WindowId id) {
    actions.push_back({"restore", id, 0});
    WindowInfo* info = find(id);
    if (!info) return false;
    info->minimised = false;
    info->visible = true;
    return true;
}

bool RecordingDesktopWindows::hide(WindowId id) {
    actions.push_back({"hide", id, 0});
    WindowInfo* info = find(id);
    if (!info) return false;
    info->visible = false;
    if (active == id) active.reset();
    return true;
}

bool RecordingDesktopWindows::close(WindowId id) {
    actions.push_back({"close", id, 0});
    if (!find(id)) return false;
    // With keep_on_close set, the call still returns true while the window stays listed.
    if (!keep_on_close)
        list.erase(std::remove_if(list.begin(), list.end(), [id](const WindowInfo& w) { return w.id == id; }),
                   list.end());
    return true;
}

// The second argument is ignored: the result comes at once from answers, and is false for an
// unknown id.
bool RecordingDesktopWindows::responds(WindowId id, int) {
    actions.push_back({"responds", id, 0});
    return find(id) != nullptr && answers;
}

// Only number is recorded; the last two arguments are dropped.
bool RecordingDesktopWindows::post_message(WindowId id, int number, long, long) {
    actions.push_back({"message", id, number});
    return find(id) != nullptr;
}

// Copies the matching entries in call order; kind must match exactly, case included.
std::vector<RecordingDesktopWindows::Action>
RecordingDesktopWindows::actions_of(std::string_view kind) const {
    std::vector<Action> out;
    for (const Action& action : actions)
        if (action.kind == kind) out.push_back(action);
    return out;
}

} // namespace platform::desktop
