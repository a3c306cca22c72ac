// Page set-up of a report: paper (by name or a custom size in inches), orientation and
// margins, in the layout's design units (1/96 inch, the screen pixels reports are drawn in).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform::report {

// Design units per inch: positions and sizes of bands and items are given in these.
inline constexpr double kUnitsPerInch = 96.0;
inline double inches_to_units(double inches) { return inches * kUnitsPerInch; }
inline double mm_to_units(double mm) { return mm * kUnitsPerInch / 25.4; }
inline double points_to_units(double points) { return points * kUnitsPerInch / 72.0; }

enum class PaperSize { Letter, Legal, A4, A5, B5, Executive, Custom };
enum class Orientation { Portrait, Landscape };

// "Letter", "A4", ...; "Custom" for a custom size.
const char* paper_name(PaperSize paper);

// A colour as 0xRRGGBB.
using Rgb = std::uint32_t;
inline constexpr Rgb kBlack = 0x000000;
inline constexpr Rgb kWhite = 0xFFFFFF;

// A font as reports name it; the family is matched to an installed font when printed.
struct FontSpec {
    std::string family = "Arial";
    double size = 10; // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    Rgb color = kBlack;
    bool operator==(const FontSpec&) const = default;
};

struct PageSetup {
    PaperSize paper = PaperSize::Letter;
    double custom_width_in = 8.5; // used when paper is Custom (portrait sense)
    double custom_height_in = 11;
    Orientation orientation = Orientation::Portrait;
    double top_mm = 12.7;
    double bottom_mm = 12.7;
    double left_mm = 12.7;
    double right_mm = 12.7;

    // Chooses a paper by its name (any case: "Letter", "Legal", "A4", "A5", "B5",
    // "Executive"); false (nothing changed) for a name it does not know.
    bool set_paper_by_name(std::string_view name);
    // A custom paper of the given size in inches.
    void set_custom_size(double width_in, double height_in);

    // The paper as oriented, in inches and in design units.
    double width_in() const;
    double height_in() const;
    double width() const { return inches_to_units(width_in()); }
    double height() const { return inches_to_units(height_in()); }
    // The printable area inside the margins, in design units from the paper's top left.
    double content_left() const { return mm_to_units(left_mm); }
    double content_top() const { return mm_to_units(top_mm); }
    double content_width() const;
    double content_height() const;
    double content_bottom() const { return content_top() + content_height(); }
};

} // namespace platform::report
