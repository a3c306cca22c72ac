// Page set-up arithmetic.
#include "platform/report/page_setup.h"

#include "platform/text/strings.h"

namespace platform::report {

namespace {

struct PaperInfo {
    PaperSize paper;
    const char* name;
    double width_in;
    double height_in;
};

constexpr PaperInfo kPapers[] = {
    {PaperSize::Letter, "Letter", 8.5, 11.0},
    {PaperSize::Legal, "Legal", 8.5, 14.0},
    {PaperSize::A4, "A4", 210.0 / 25.4, 297.0 / 25.4},
    {PaperSize::A5, "A5", 148.0 / 25.4, 210.0 / 25.4},
    {PaperSize::B5, "B5", 176.0 / 25.4, 250.0 / 25.4},
    {PaperSize::Executive, "Executive", 7.25, 10.5},
};

const PaperInfo* info_of(PaperSize paper) {
    for (const PaperInfo& p : kPapers)
        if (p.paper == paper) return &p;
    return nullptr;
}

} // namespace

const char* paper_name(PaperSize paper) {
    const PaperInfo* p = info_of(paper);
    return p ? p->name : "Custom";
}

bool PageSetup::set_paper_by_name(std::string_view name) {
    for (const PaperInfo& p : kPapers)
        if (same_text(name, p.name)) {
            paper = p.paper;
            return true;
        }
    return false;
}

void PageSetup::set_custom_size(double width, double height) {
    paper = PaperSize::Custom;
    custom_width_in = width;
    custom_height_in = height;
}

double PageSetup::width_in() const {
    const PaperInfo* p = info_of(paper);
    const double w = p ? p->width_in : custom_width_in;
    const double h = p ? p->height_in : custom_height_in;
    return orientation == Orientation::Portrait ? w : h;
}

double PageSetup::height_in() const {
    const PaperInfo* p = info_of(paper);
    const double w = p ? p->width_in : custom_width_in;
    const double h = p ? p->height_in : custom_height_in;
    return orientation == Orientation::Portrait ? h : w;
}

double PageSetup::content_width() const {
    return width() - mm_to_units(left_mm) - mm_to_units(right_mm);
}

double PageSetup::content_height() const {
    return height() - mm_to_units(top_mm) - mm_to_units(bottom_mm);
}

} // namespace platform::report
