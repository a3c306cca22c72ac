// The text export: each printed text of a page placed on a character grid by its position
// inside the page's margins. A grid cell is 0.6 by 1.2 of the report font's size (10-point
// type gives 12 columns and 6 rows to the inch). Texts keep their alignment point (left
// edge, right edge or centre); a text that would overlap one already on its row moves right
// to one blank after it, and texts whose tops differ by half a row or more never share a
// row, so nothing printed is lost. One text line per grid row, trailing blanks removed,
// blank rows kept between texts; pages are separated by a form feed on a line of its own.
#pragma once

#include <string>

#include "platform/report/page_image.h"

namespace platform::report {

enum class TextEncoding { Cp1252, Utf8 };

struct TextExportOptions {
    TextEncoding encoding = TextEncoding::Cp1252; // the suite's 8-bit encoding
    std::string line_end = "\r\n";
};

// The export as bytes in the chosen encoding.
std::string text_export(const PreparedReport& report, const TextExportOptions& options = {});
// Writes it to path (replacing the file whole); FileError naming the path on failure.
void write_text_export(const PreparedReport& report, const std::string& path,
                       const TextExportOptions& options = {});

} // namespace platform::report
