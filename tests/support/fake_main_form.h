// A main form for tests of the register's folders: keeps what is set (so reads answer it) and
// records every call, in order, as one line of text.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "register/core/main_form_services.h"

namespace testsupport {

class FakeMainForm : public reg::MainFormServices {
public:
    // One line per call: the member's name and its arguments, e.g.
    // `SetCellText scr_pos_18_40 "12.50"`, `SetCellVisible Panel_Loading 1`,
    // `SetCellGeometry scr_pos_1_1 3,4,50,20`, `CellText scr_pos_1_1`.
    // (Reads are const members of the interface and are recorded too.)
    mutable std::vector<std::string> calls;
    // The calls whose line starts with `member` followed by a blank or the end.
    std::vector<std::string> calls_of(std::string_view member) const;
    void clear_calls() { calls.clear(); }

    // State behind the reads.
    std::map<std::string, std::string, std::less<>> cell_texts;
    std::map<std::string, bool, std::less<>> cell_visible;
    std::map<std::string, reg::ScreenRect, std::less<>> cell_geometry;
    std::map<int, std::string> status_panels;
    std::string loading_message;
    bool loading_visible = false;
    int loading_position = 0;
    int loading_maximum = 0;
    bool focus_succeeds = true;
    int focus_count = 0;
    int front_count = 0;
    reg::ColorValue color = 0;
    reg::FontSpec font;
    reg::ScreenRect rect;
    std::vector<std::string> printed_lines;
    std::string entry_prompt_caption;
    bool touch_panel = false; // HasTouchPanel's answer
    // The prompt field set as the dialog key handler (null when none).
    reg::T_atget_field* dialog_key_field = nullptr;

    void SetCellText(std::string_view cell, std::string_view text) override;
    std::string CellText(std::string_view cell) const override;
    void SetCellVisible(std::string_view cell, bool visible) override;
    bool CellVisible(std::string_view cell) const override;
    void SetCellGeometry(std::string_view cell, const reg::ScreenRect& rect) override;
    reg::ScreenRect CellGeometry(std::string_view cell) const override;
    void SetStatusPanelText(int panel, std::string_view text) override;
    std::string StatusPanelText(int panel) const override;
    void ShowStatusText(std::string_view text) override;
    void SetLoadingPanelVisible(bool visible) override;
    void SetLoadingProgress(int position, int maximum) override;
    bool FocusEntryField() override;
    void BringToFront() override;
    reg::ColorValue FormColor() const override;
    void SetFormColor(reg::ColorValue color) override;
    reg::FontSpec FormFont() const override;
    void SetFormFont(const reg::FontSpec& font) override;
    reg::ScreenRect FormRect() const override;
    void SetFormRect(const reg::ScreenRect& rect) override;
    bool HasTouchPanel() const override;
    void SetDialogKeyHandler(reg::T_atget_field* field) override;
    void ClearDialogKeyHandler(reg::T_atget_field* field) override;
    void PrintReceiptLine(std::string_view text) override;
    void SetEntryPromptCaption(std::string_view text) override;
    void RedrawEntryPrompt() override;
    // Recorded as `EnableReceiptPainting 0` / `EnableReceiptPainting 1`.
    void EnableReceiptPainting(bool on) override;
    // The Air Miles number of the last swipe (swiped_air_miles), recorded without it.
    std::string swiped_air_miles;
    std::string SwipedAirMilesNumber() const override {
        record("SwipedAirMilesNumber");
        return swiped_air_miles;
    }
    // The key path's window services: recorded as `ShowKeyBufferOver`,
    // `HideKeyBufferAndReplay`, `StopScaleTimer`, `SetClearScreenTimer 0|1` and `RepaintForm`.
    // ShowKeyBufferOver answers key_buffer_window; replay_key_buffer (when set) is run with the
    // target when the window is hidden.
    bool key_buffer_window = false;
    // PromptPanel's answer (the entry area the idle prompt is built in; null: none).
    QWidget* prompt_panel = nullptr;
    QWidget* PromptPanel() const override { return prompt_panel; }
    std::function<void(QWidget* target)> replay_key_buffer;
    bool ShowKeyBufferOver(QWidget* edit) override;
    void HideKeyBufferAndReplay(QWidget* target) override;
    void StopScaleTimer() override;
    void SetClearScreenTimer(bool enabled) override;
    void RepaintForm() override;
    // Recorded as `CloseMainForm`.
    void CloseMainForm() override { record("CloseMainForm"); }
    void DiscardTypeAhead() override { record("DiscardTypeAhead"); }

    // Screen texts and the window: font sizes by cell (0 for an unknown one), the window's
    // caption, the child counts ClearLabelsOf answers by container, the media player
    // MediaPlayerControl answers. Recorded as `SetCellFontSize <cell> <size>`,
    // `SetWindowCaption "<text>"`, `ClearLabelsOf <container>`, `MinimizeApplication` and
    // `RestoreApplication`.
    std::map<std::string, int, std::less<>> cell_font_sizes;
    std::string window_caption;
    std::map<std::string, int, std::less<>> container_children;
    platform::native::MediaPlayer* media_player = nullptr;
    int CellFontSize(std::string_view cell) const override;
    void SetCellFontSize(std::string_view cell, int size) override;
    std::string WindowCaption() const override { return window_caption; }
    void SetWindowCaption(std::string_view text) override;
    int ClearLabelsOf(std::string_view container) override;
    void MinimizeApplication() override { record("MinimizeApplication"); }
    void RestoreApplication() override { record("RestoreApplication"); }
    platform::native::MediaPlayer* MediaPlayerControl() override { return media_player; }
    // Whether the window takes input; recorded as `SetFormEnabled 0` / `SetFormEnabled 1`.
    bool enabled = true;
    void SetFormEnabled(bool on) override {
        enabled = on;
        record(std::string("SetFormEnabled ") + (on ? "1" : "0"));
    }
    bool FormEnabled() const override { return enabled; }

private:
    void record(std::string line) const { calls.push_back(std::move(line)); }
};

} // namespace testsupport
