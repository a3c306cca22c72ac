// The preview windows' small texts and entries, apart from the windows: zoom entries, page
// answers, the status and page texts.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace bo {

// A zoom entry holding "%": the whole number before its last "%", 100 when that is not a
// positive whole number. No value for an entry without "%" (a fitting entry).
std::optional<int> zoom_percent_of(std::string_view entry);

// An answer to "Go To Page": the page number, or no value for an empty answer or one that is
// not a whole number (the preview then stays where it is).
std::optional<int> go_to_page_answer(std::string_view answer);

// "<Page> <from> <of> <to>", e.g. "Page 1 of 3".
std::string page_status_text(std::string_view page, std::string_view of, int from_page, int to_page);
// "<Page Number>: (1 <to> <total>)".
std::string go_to_page_prompt(std::string_view page_number, std::string_view to, int total);
// The explicit preview's page text "<Page> <current> / <total>".
std::string page_of_total_text(std::string_view page, int current, int total);
// The explicit preview's normal zoom: 80 on a screen at most 640 pixels wide, else 100.
int normal_zoom_for_screen(int screen_width);

} // namespace bo
