// Measuring text for the layout (auto-sized labels, memo line spacing). The Qt measurer
// reads the installed fonts at the design resolution; tests of layout arithmetic may use a
// fixed-pitch measurer so their figures do not depend on the fonts of the machine.
#pragma once

#include <string_view>

#include "platform/report/page_setup.h"

namespace platform::report {

class TextMeasurer {
public:
    virtual ~TextMeasurer() = default;
    // Width of one line of UTF-8 text in design units.
    virtual double text_width(const FontSpec& font, std::string_view text) const = 0;
    // Distance between the tops of two lines of the font, in design units.
    virtual double line_height(const FontSpec& font) const = 0;
};

// Every character 0.6 em wide, lines 1.2 em apart.
class FixedPitchMeasurer final : public TextMeasurer {
public:
    double text_width(const FontSpec& font, std::string_view text) const override;
    double line_height(const FontSpec& font) const override;
};

// The installed fonts through Qt (needs the application object).
class QtTextMeasurer final : public TextMeasurer {
public:
    double text_width(const FontSpec& font, std::string_view text) const override;
    double line_height(const FontSpec& font) const override;
};

// The measurer reports use unless told otherwise (the Qt one).
const TextMeasurer& default_measurer();

} // namespace platform::report
