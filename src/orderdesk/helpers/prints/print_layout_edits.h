// Small edits of a print form's designed bands for the layouts built on the standard purchase
// order print: switching items off by name, replacing a band's vertical column rules, adding
// labels, and breaking a text into the lines that fit a width.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/report/report.h"
#include "platform/report/text_measure.h"

namespace orderdesk {

// Switches off every item of the band with that name.
void disable_item(platform::report::Band& band, std::string_view name);
// Switches off the band's items named `name` and adds one vertical rule per x (top, height).
void replace_rules(platform::report::Band& band, const char* name, std::span<const double> xs, double top,
                   double height);
// A label of a fixed size (never sized to its text) in that font size and weight.
platform::report::Label& place_label(platform::report::Band& band, const char* name, double left, double top,
                                     double width, double height, std::string caption, double points,
                                     bool bold, platform::report::HAlign align);
// A shape of that kind over the place.
platform::report::Shape& place_shape(platform::report::Band& band, const char* name,
                                     platform::report::ShapeKind kind, double left, double top, double width,
                                     double height);
// A fixed-width label (height by the font size).
platform::report::Label& add_label(platform::report::Band& band, const char* name, double left, double top,
                                   double width, std::string caption = {}, double points = 10,
                                   bool bold = false,
                                   platform::report::HAlign align = platform::report::HAlign::Left);
// The text broken at blanks into lines no wider than `width` in the font (a word wider than
// the width is cut into pieces that fit); line ends in the text start new lines. measurer: the
// reports' default when null.
std::vector<std::string> wrap_words(std::string_view text, double width,
                                    const platform::report::FontSpec& font,
                                    const platform::report::TextMeasurer* measurer = nullptr);

} // namespace orderdesk
