// Window search in slots, the foreground, and the scheduler's own windows.
#include "scheduler/window_search.h"

#include <functional>

#include "scheduler/editor_contract.h"

namespace scheduler {

namespace desktop = platform::desktop;

namespace {

// Holds a slot from taking it to the end of the search, also on an error.
class SlotHold {
public:
    explicit SlotHold(SearchSlots& slots) : slots_(slots), slot_(slots.Take()) {}
    ~SlotHold() {
        if (slot_ != 0) slots_.Free(slot_);
    }
    SlotHold(const SlotHold&) = delete;
    SlotHold& operator=(const SlotHold&) = delete;
    int slot() const { return slot_; }
    FoundWindowRec& rec() { return slots_.at(slot_); }

private:
    SearchSlots& slots_;
    int slot_;
};

WindowId process_search(DesktopWindows& desktop, std::uint32_t process_id, bool visible_only,
                        SearchSlots& slots) {
    SlotHold hold(slots);
    if (hold.slot() == 0) return 0;
    FoundWindowRec& rec = hold.rec();
    rec.process_id = process_id;
    try {
        for (const desktop::WindowInfo& info : desktop.windows()) {
            if (info.pid != static_cast<std::int64_t>(rec.process_id)) continue;
            if (visible_only && !info.visible) continue;
            rec.found_window = info.id;
            break;
        }
    } catch (...) {
        return 0;
    }
    return rec.found_window;
}

} // namespace

int SearchSlots::Take() {
    std::lock_guard lock(mutex_);
    for (int i = 0; i < kSearchSlotCount; ++i) {
        if (taken_[static_cast<std::size_t>(i)]) continue;
        taken_[static_cast<std::size_t>(i)] = true;
        records_[static_cast<std::size_t>(i)] = FoundWindowRec{};
        return i + 1;
    }
    return 0;
}

void SearchSlots::Free(int slot) {
    if (slot < 1 || slot > kSearchSlotCount) return;
    std::lock_guard lock(mutex_);
    taken_[static_cast<std::size_t>(slot - 1)] = false;
    records_[static_cast<std::size_t>(slot - 1)] = FoundWindowRec{};
}

void SearchSlots::Clear() {
    std::lock_guard lock(mutex_);
    taken_.fill(false);
    records_.fill(FoundWindowRec{});
}

int SearchSlots::in_use() const {
    std::lock_guard lock(mutex_);
    int count = 0;
    for (bool taken : taken_)
        count += taken ? 1 : 0;
    return count;
}

SearchSlots& SearchTable() {
    static SearchSlots table;
    return table;
}

std::string TitleSearchPattern(std::string_view pattern) {
    if (!pattern.empty() && pattern.front() == '*') pattern.remove_prefix(1);
    if (!pattern.empty() && pattern.back() == '*') pattern.remove_suffix(1);
    return std::string(pattern);
}

WindowId FindWindowByTitle(DesktopWindows& desktop, std::string_view pattern, SearchSlots& slots) {
    SlotHold hold(slots);
    if (hold.slot() == 0) return 0;
    FoundWindowRec& rec = hold.rec();
    rec.title_pattern = TitleSearchPattern(pattern);
    if (rec.title_pattern.empty()) return 0;
    const std::string wanted = desktop::upper_ascii(rec.title_pattern);
    try {
        for (const desktop::WindowInfo& info : desktop.windows()) {
            const std::string title =
                desktop::upper_ascii(std::string_view(info.title).substr(0, kTitleReadLength));
            if (title.find(wanted) == std::string::npos) continue;
            rec.found_window = info.id;
            break;
        }
    } catch (...) {
        return 0;
    }
    return rec.found_window;
}

WindowId FindProcessWindow(DesktopWindows& desktop, std::uint32_t process_id, SearchSlots& slots) {
    return process_search(desktop, process_id, false, slots);
}

WindowId FindVisibleProcessWindow(DesktopWindows& desktop, std::uint32_t process_id, SearchSlots& slots) {
    return process_search(desktop, process_id, true, slots);
}

bool BringToFront(DesktopWindows& desktop, WindowId window) {
    try {
        std::optional<desktop::WindowInfo> info = desktop.window(window);
        if (!info) return false;
        if (info->minimised) {
            desktop.restore(window);
            info = desktop.window(window);
            if (!info) return false;
        }
        if (desktop.foreground() == window) return true;
        if (!info->visible) {
            desktop.raise(window);
            return false;
        }
        desktop.activate(window);
        return desktop.foreground() == window;
    } catch (...) {
        return false;
    }
}

void FrontProcessWindow(DesktopWindows& desktop, std::uint32_t process_id, SearchSlots& slots) {
    if (const WindowId window = FindProcessWindow(desktop, process_id, slots)) BringToFront(desktop, window);
}

int CloseSchedulerWindows(DesktopWindows& desktop, SearchSlots& slots) {
    const std::string pattern = std::string(kEditorTitlePrefix) + "*";
    int posted = 0;
    for (int attempt = 0; attempt < kCloseAttempts; ++attempt) {
        const WindowId window = FindWindowByTitle(desktop, pattern, slots);
        if (window == 0) break;
        desktop.close(window);
        ++posted;
    }
    return posted;
}

bool NotifyListWindow(DesktopWindows& desktop) {
    try {
        const std::optional<desktop::WindowInfo> list = desktop.find_exact(kEditorListTitle);
        return list && desktop.post_message(list->id, kEditorReloadListMessage, 0, 0);
    } catch (...) {
        return false;
    }
}

} // namespace scheduler
