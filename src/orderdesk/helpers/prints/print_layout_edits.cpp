// Band edits of the order print layouts (see print_layout_edits.h).
#include "orderdesk/helpers/prints/print_layout_edits.h"

#include "platform/report/text_measure.h"

namespace orderdesk {

namespace pr = platform::report;

// Helpers that change the bands of a print layout in place: they add labels and shapes with fixed
// geometry, switch items off by name and break text into lines. Both label helpers end in
// place_label, and replace_rules is built from disable_item and place_shape. Items are disabled
// and not removed, so a band keeps the old ones beside the new ones of the same name.
void disable_item(pr::Band& band, std::string_view name) {
    for (const auto& item : band.items())
        if (item->name == name) item->enabled = false;
}

void replace_rules(pr::Band& band, const char* name, std::span<const double> xs, double top, double height) {
    // The old rules go off before the new ones are added. The new ones carry the same name, so the
    // reverse order would switch them off too.
    disable_item(band, name);
    for (double x : xs) {
        place_shape(band, name, pr::ShapeKind::VerticalLine, x, top, 0, height);
    }
}

pr::Label& place_label(pr::Band& band, const char* name, double left, double top, double width, double height,
                       std::string caption, double points, bool bold, pr::HAlign align) {
    pr::Label& item = band.add<pr::Label>(name);
    item.left = left;
    item.top = top;
    item.width = width;
    item.height = height;
    item.auto_size = false;
    item.alignment = align;
    item.font.size = points;
    item.font.bold = bold;
    item.caption = std::move(caption);
    return item;
}

pr::Shape& place_shape(pr::Band& band, const char* name, pr::ShapeKind kind, double left, double top,
                       double width, double height) {
    pr::Shape& item = band.add<pr::Shape>(name);
    item.kind = kind;
    item.left = left;
    item.top = top;
    item.width = width;
    item.height = height;
    return item;
}

pr::Label& add_label(pr::Band& band, const char* name, double left, double top, double width,
                     std::string caption, double points, bool bold, pr::HAlign align) {
    // The height goes by font size in steps: 16 points and up gives 25, 12 gives 17, 9 gives 15
    // and 8 gives 14.
    const double height = points >= 16 ? 25 : points >= 10 ? 17 : points >= 9 ? 15 : 14;
    return place_label(band, name, left, top, width, height, std::move(caption), points, bold, align);
}

std::vector<std::string> wrap_words(std::string_view text, double width, const pr::FontSpec& font,
                                    const pr::TextMeasurer* measurer) {
    const pr::TextMeasurer& measure = measurer ? *measurer : pr::default_measurer();
    auto fits = [&](std::string_view s) { return measure.text_width(font, s) <= width; };
    std::vector<std::string> lines;
    std::size_t start = 0;
    // The test is <= so that a line end closing the text still starts one more, empty line: "a\n"
    // gives "a" and "". The break on end == text.size() is what ends the loop.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view paragraph = text.substr(start, end - start);
        if (!paragraph.empty() && paragraph.back() == '\r') paragraph.remove_suffix(1);
        std::string line;
        std::size_t pos = 0;
        bool any = false;
        while (pos < paragraph.size()) {
            while (pos < paragraph.size() && paragraph[pos] == ' ')
                ++pos;
            if (pos >= paragraph.size()) break;
            std::size_t word_end = paragraph.find(' ', pos);
            if (word_end == std::string_view::npos) word_end = paragraph.size();
            std::string word(paragraph.substr(pos, word_end - pos));
            pos = word_end;
            // Words are rejoined with one blank, so runs of blanks shrink to one and leading
            // blanks are lost.
            const std::string joined = line.empty() ? word : line + " " + word;
            if (fits(joined)) {
                line = joined;
                continue;
            }
            if (!line.empty()) {
                lines.push_back(line);
                any = true;
                line.clear();
            }
            // A word too wide for a line of its own is cut where it stops fitting.
            while (!word.empty() && !fits(word)) {
                std::size_t n = word.size() - 1;
                while (n > 1 && !fits(std::string_view(word).substr(0, n)))
                    --n;
                // keep UTF-8 sequences whole
                while (n > 1 && (static_cast<unsigned char>(word[n]) & 0xC0) == 0x80)
                    --n;
                lines.push_back(word.substr(0, n));
                any = true;
                word.erase(0, n);
            }
            // What is left of a cut word opens the next line, and following words may still join
            // it.
            line = word;
        }
        // A paragraph without words still yields an empty line, which keeps blank lines between
        // paragraphs.
        if (!line.empty() || !any) lines.push_back(line);
        if (end == text.size()) break;
        start = end + 1;
    }
    // Empty or all-blank text gives no lines at all, not one empty line.
    if (lines.size() == 1 && lines.front().empty()) lines.clear();
    return lines;
}

} // namespace orderdesk
