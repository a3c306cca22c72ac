// Looking for top-level windows by a part of their title or by the process that owns them,
// bringing a window to the front, and the scheduler's own windows: closing them before a
// log-off or shut-down and telling the editor's list window to reload.
//
// Every search works in a slot of its own of a table of 10, taken under the table's mutex
// and freed when the search ends, so searches on several threads never share one; with all
// 10 taken a search finds nothing at once.
#pragma once

#include <array>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/desktop/desktop_windows.h"

namespace scheduler {

using platform::desktop::DesktopWindows;
using platform::desktop::WindowId; // 0: no window

inline constexpr int kSearchSlotCount = 10;
inline constexpr std::size_t kTitleReadLength = 255;
inline constexpr int kCloseAttempts = 21;

// One search in progress.
struct FoundWindowRec {
    std::uint32_t process_id = 0;
    WindowId found_window = 0;
    std::string title_pattern;
};

class SearchSlots {
public:
    // The number (1 to 10) of a slot now taken, emptied; 0 when all are taken.
    int Take();
    void Free(int slot);
    // The record of a slot the caller holds.
    FoundWindowRec& at(int slot) { return records_[static_cast<std::size_t>(slot - 1)]; }
    // Empties every slot (the main window's creation).
    void Clear();
    int in_use() const;

private:
    mutable std::mutex mutex_;
    std::array<bool, kSearchSlotCount> taken_{};
    std::array<FoundWindowRec, kSearchSlotCount> records_{};
};

// The program's one table.
SearchSlots& SearchTable();

// The pattern as stored for a title search: one "*" removed from each end.
std::string TitleSearchPattern(std::string_view pattern);
// The first window, topmost first, whose title (its first 255 bytes) contains the pattern,
// both with a to z in upper case; 0 when none, for an empty pattern, or with no free slot.
WindowId FindWindowByTitle(DesktopWindows& desktop, std::string_view pattern,
                           SearchSlots& slots = SearchTable());
// The first window owned by the process; the visible variant skips windows not shown.
WindowId FindProcessWindow(DesktopWindows& desktop, std::uint32_t process_id,
                           SearchSlots& slots = SearchTable());
WindowId FindVisibleProcessWindow(DesktopWindows& desktop, std::uint32_t process_id,
                                  SearchSlots& slots = SearchTable());
// True when the window ends up as the foreground window: a minimised one is restored first,
// one not shown is only raised (false).
bool BringToFront(DesktopWindows& desktop, WindowId window);
// Brings the first window of the process to the front, when it has one.
void FrontProcessWindow(DesktopWindows& desktop, std::uint32_t process_id,
                        SearchSlots& slots = SearchTable());
// Asks the scheduler's windows ("Cronvale*") to close: at most 21 requests, stopping when
// none is found. Answers the number of requests sent.
int CloseSchedulerWindows(DesktopWindows& desktop, SearchSlots& slots = SearchTable());
// Message 2026 to the window titled exactly "Cronvale - List", when it is open; whether it
// was sent.
bool NotifyListWindow(DesktopWindows& desktop);

} // namespace scheduler
