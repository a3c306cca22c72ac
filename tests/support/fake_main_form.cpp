// The recording main form of the register tests.
#include "fake_main_form.h"

namespace testsupport {

namespace {

// Quotes inside the text are not escaped; empty text is recorded as a bare pair of quotes.
std::string quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

std::string rect_text(const reg::ScreenRect& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.width) + "," +
           std::to_string(r.height);
}

} // namespace

std::vector<std::string> FakeMainForm::calls_of(std::string_view member) const {
    std::vector<std::string> out;
    // The size is compared first, so line[member.size()] is read only when a character follows the
    // name. "SetLoading" finds neither SetLoadingPanelVisible nor SetLoadingProgress, while
    // "SetCellVisible Panel_Loading" finds the calls for that one cell, because the member text
    // may include leading arguments.
    for (const std::string& line : calls)
        if (line.starts_with(member) && (line.size() == member.size() || line[member.size()] == ' '))
            out.push_back(line);
    return out;
}

void FakeMainForm::SetCellText(std::string_view cell, std::string_view text) {
    record("SetCellText " + std::string(cell) + " " + quoted(text));
    cell_texts.insert_or_assign(std::string(cell), std::string(text));
}

std::string FakeMainForm::CellText(std::string_view cell) const {
    // Reads add a line as well, through the mutable calls. A test that counts lines can look into
    // cell_texts directly instead of calling this.
    record("CellText " + std::string(cell));
    const auto it = cell_texts.find(cell);
    // A cell that was never set answers empty text, the same as one set to empty; only the map
    // tells them apart.
    return it == cell_texts.end() ? std::string() : it->second;
}

void FakeMainForm::SetCellVisible(std::string_view cell, bool visible) {
    record("SetCellVisible " + std::string(cell) + (visible ? " 1" : " 0"));
    cell_visible.insert_or_assign(std::string(cell), visible);
}

bool FakeMainForm::CellVisible(std::string_view cell) const {
    record("CellVisible " + std::string(cell));
    const auto it = cell_visible.find(cell);
    // A cell counts as hidden until SetCellVisible has shown it, and asking does not create an
    // entry.
    return it != cell_visible.end() && it->second;
}

void FakeMainForm::SetCellGeometry(std::string_view cell, const reg::ScreenRect& r) {
    record("SetCellGeometry " + std::string(cell) + " " + rect_text(r));
    cell_geometry.insert_or_assign(std::string(cell), r);
}

reg::ScreenRect FakeMainForm::CellGeometry(std::string_view cell) const {
    record("CellGeometry " + std::string(cell));
    const auto it = cell_geometry.find(cell);
    return it == cell_geometry.end() ? reg::ScreenRect{} : it->second;
}

void FakeMainForm::SetStatusPanelText(int panel, std::string_view text) {
    record("SetStatusPanelText " + std::to_string(panel) + " " + quoted(text));
    status_panels[panel] = std::string(text);
}

std::string FakeMainForm::StatusPanelText(int panel) const {
    record("StatusPanelText " + std::to_string(panel));
    const auto it = status_panels.find(panel);
    return it == status_panels.end() ? std::string() : it->second;
}

void FakeMainForm::ShowStatusText(std::string_view text) {
    record("ShowStatusText " + quoted(text));
    // The text goes to panel 0 and to the loading message, so StatusPanelText(0) answers it
    // afterwards. A later SetStatusPanelText(0, ...) changes the panel alone and leaves
    // loading_message as it was.
    status_panels[0] = std::string(text);
    loading_message = std::string(text);
}

void FakeMainForm::SetLoadingPanelVisible(bool visible) {
    record(std::string("SetLoadingPanelVisible ") + (visible ? "1" : "0"));
    // Kept apart from cell_visible, so CellVisible("Panel_Loading") does not follow this flag.
    loading_visible = visible;
}

void FakeMainForm::SetLoadingProgress(int position, int maximum) {
    record("SetLoadingProgress " + std::to_string(position) + " " + std::to_string(maximum));
    // Both values are stored as given, with no check that the position lies within the maximum.
    loading_position = position;
    loading_maximum = maximum;
}

bool FakeMainForm::FocusEntryField() {
    record("FocusEntryField");
    // Counts attempts: it rises even when focus_succeeds is false and the call reports failure.
    ++focus_count;
    return focus_succeeds;
}

void FakeMainForm::BringToFront() {
    record("BringToFront");
    ++front_count;
}

reg::ColorValue FakeMainForm::FormColor() const {
    record("FormColor");
    return color;
}

void FakeMainForm::SetFormColor(reg::ColorValue value) {
    record("SetFormColor " + std::to_string(value));
    color = value;
}

reg::FontSpec FakeMainForm::FormFont() const {
    record("FormFont");
    return font;
}

void FakeMainForm::SetFormFont(const reg::FontSpec& value) {
    // The letters come in the fixed order B, I, U, S, so bold with underline adds " BU" to the
    // line. A plain font adds nothing, not even a trailing blank.
    std::string styles = std::string(value.bold ? "B" : "") + (value.italic ? "I" : "") + (value.underline ? "U" : "") +
                         (value.strikeout ? "S" : "");
    record("SetFormFont " + quoted(value.name) + " " + std::to_string(value.size) + (styles.empty() ? "" : " " + styles));
    font = value;
}

bool FakeMainForm::HasTouchPanel() const {
    record("HasTouchPanel");
    return touch_panel;
}

void FakeMainForm::SetDialogKeyHandler(reg::T_atget_field* field) {
    // The line does not tell which field was set; check dialog_key_field for that.
    record("SetDialogKeyHandler");
    dialog_key_field = field;
}

void FakeMainForm::ClearDialogKeyHandler(reg::T_atget_field* field) {
    record("ClearDialogKeyHandler");
    // Null clears whichever field is set; any other field clears only itself. After setting A and
    // then B, clearing A leaves B in place, so a prompt that closes late does not remove its
    // successor. The call is recorded either way.
    if (field == nullptr || field == dialog_key_field) dialog_key_field = nullptr;
}

reg::ScreenRect FakeMainForm::FormRect() const {
    record("FormRect");
    return rect;
}

void FakeMainForm::SetFormRect(const reg::ScreenRect& value) {
    record("SetFormRect " + rect_text(value));
    rect = value;
}

void FakeMainForm::PrintReceiptLine(std::string_view text) {
    record("PrintReceiptLine " + quoted(text));
    // printed_lines outlives clear_calls, which empties only the call record.
    printed_lines.emplace_back(text);
}

void FakeMainForm::SetEntryPromptCaption(std::string_view text) {
    record("SetEntryPromptCaption " + quoted(text));
    entry_prompt_caption = std::string(text);
}

void FakeMainForm::RedrawEntryPrompt() { record("RedrawEntryPrompt"); }

void FakeMainForm::EnableReceiptPainting(bool on) { record(std::string("EnableReceiptPainting ") + (on ? "1" : "0")); }

bool FakeMainForm::ShowKeyBufferOver(QWidget*) {
    record("ShowKeyBufferOver");
    return key_buffer_window;
}

void FakeMainForm::HideKeyBufferAndReplay(QWidget* target) {
    record("HideKeyBufferAndReplay");
    // The callback runs inside this call and after its line is recorded, so whatever it records
    // follows "HideKeyBufferAndReplay". The test for an empty function matters because calling one
    // throws.
    if (replay_key_buffer) replay_key_buffer(target);
}

void FakeMainForm::StopScaleTimer() { record("StopScaleTimer"); }

void FakeMainForm::SetClearScreenTimer(bool enabled) {
    record(std::string("SetClearScreenTimer ") + (enabled ? "1" : "0"));
}

void FakeMainForm::RepaintForm() { record("RepaintForm"); }

int FakeMainForm::CellFontSize(std::string_view cell) const {
    // Unlike CellText and the other cell reads, this one is not recorded.
    const auto it = cell_font_sizes.find(cell);
    return it == cell_font_sizes.end() ? 0 : it->second;
}

void FakeMainForm::SetCellFontSize(std::string_view cell, int size) {
    record("SetCellFontSize " + std::string(cell) + " " + std::to_string(size));
    cell_font_sizes.insert_or_assign(std::string(cell), size);
}

void FakeMainForm::SetWindowCaption(std::string_view text) {
    record("SetWindowCaption " + quoted(text));
    window_caption = std::string(text);
}

int FakeMainForm::ClearLabelsOf(std::string_view container) {
    record("ClearLabelsOf " + std::string(container));
    const auto it = container_children.find(container);
    // The count is not used up: a second call for the same container answers the same number,
    // until the test changes container_children. An unknown container answers 0.
    return it == container_children.end() ? 0 : it->second;
}

} // namespace testsupport
