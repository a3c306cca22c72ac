// The summary lines' rules over the main form's cell widgets: register/app's implementation of
// the summary-cell writes of MainFormServices calls these, so every caller of SetSummaryLine
// (totals_display.h) gets the same rules.
#pragma once

#include <functional>
#include <string_view>

class QLabel;

namespace reg {

// The gap between a right-justified label and its value control, in pixels.
inline constexpr int kCaptionValueGap = 5;

// The label gets the caption, with ":" appended when asked. A non-empty value shows the value
// control with the value, right-justifies the label (its width becomes `width`) and makes it
// end 5 pixels before the value control. An empty value hides the value control,
// left-justifies the label and gives it its panel's width less its left and less the value
// control's "Tag" property.
void SetCaptionPair(QLabel& label, QLabel& value, std::string_view caption, std::string_view text, int width,
                    bool colon);

// The line a request for `line` is written to: line 10, 11 or 12 whose label is hidden hands
// the request to the line before it.
int SummaryLineFor(int line, const std::function<bool(int)>& label_visible);

} // namespace reg
