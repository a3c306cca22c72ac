// PDF output of prepared pages: one PDF page per page, on the set-up's paper, text kept as
// text (searchable, copyable).
#pragma once

#include <string>

#include "platform/report/page_image.h"

namespace platform::report {

// Writes the pages to path (resolved the suite's way) through a temporary file that replaces
// the target only when complete. Answers false and writes nothing when there are no pages;
// ReportError naming the path when the file cannot be written.
bool write_pdf(const PreparedReport& report, const std::string& path);

} // namespace platform::report
