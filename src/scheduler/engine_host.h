// The scheduler folder's one upward interface: what the engine asks of the program around it
// (its hidden window, the editor, the desktop and the tray icon). The program's window
// (taskwarden_window.h) implements it; NullEngineHost serves where no window is, and tests
// use a recording fake.
#pragma once

#include <optional>
#include <string_view>

namespace scheduler {

// Messages the engine posts to its own window, and what the window does with them.
inline constexpr int kStartShutdownHelperMessage = 1027; // start "haltpanel.exe" after 500 ms
inline constexpr int kLogonMessage = 1125;               // run the logon events
inline constexpr int kCloseMessage = 1126;               // close the own window
inline constexpr int kRunNowMessage = 4025;              // an event was set to run now

// Input activity the idle hook library reports (WM_USER, 1537 to 1540, 1546).
inline constexpr int kUserMessage = 1024;
bool IsIdleHookMessage(int message);

struct CursorPosition {
    int x = 0;
    int y = 0;
    friend bool operator==(const CursorPosition&, const CursorPosition&) = default;
};

// The two global hot keys of the preferences: modifiers 0 none, 1 Ctrl, 2 Alt, 3 Ctrl and
// Alt; keys 0 none, 1 to 12 for F1 to F12.
struct HotKeySettings {
    int gui_modifier = 0;
    int gui_hot_key = 0;
    int new_event_modifier = 0;
    int new_event_hot_key = 0;
};

class EngineHost {
public:
    virtual ~EngineHost() = default;
    // Posts the message to the own window. Called on the engine's thread, and for the idle
    // hook's activity messages on whatever thread the hook library reports from, so an
    // implementation must be safe to call from any thread.
    virtual void PostOwnMessage(int message) = 0;
    // Message 2026 to the editor's list window, when one is open.
    virtual void NotifyListWindow() = 0;
    // Starts the editor with a command letter and argument (editor_contract.h).
    virtual void LaunchGui(std::string_view letter, std::string_view argument) = 0;
    // Registers the two hot keys again (tray mode).
    virtual void RegisterHotKeys(const HotKeySettings& keys) = 0;
    // The mouse cursor's position on the desktop; nullopt when it cannot be read.
    virtual std::optional<CursorPosition> CursorPos() = 0;
    // Refreshes the tray icon's tip.
    virtual void UpdateTrayIcon() = 0;
};

// The host of a program without a window yet: every member does nothing, and the cursor
// cannot be read.
class NullEngineHost final : public EngineHost {
public:
    void PostOwnMessage(int) override {}
    void NotifyListWindow() override {}
    void LaunchGui(std::string_view, std::string_view) override {}
    void RegisterHotKeys(const HotKeySettings&) override {}
    std::optional<CursorPosition> CursorPos() override { return std::nullopt; }
    void UpdateTrayIcon() override {}
};

} // namespace scheduler
