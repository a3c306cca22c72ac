// The custom prompts of a custom job: loading the prompt table, value texts and checks.
#include "register/core/custom_prompts.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/fs/files.h"
#include "platform/fs/paths.h"
#include "platform/text/cp1252.h"
#include "platform/text/strings.h"
#include "register/core/register_context.h"
#include "register/data/data_context.h"
#include "register/data/dates.h"
#include "register/data/messages.h"
#include "register/data/record_layer.h"
#include "register/data/record_view.h"
#include "register/data/settings_files.h"

namespace reg {

namespace {

// A UTF-8 text cut so that its stored (cp1252) form holds at most `bytes` bytes.
std::string cut_stored(std::string_view utf8, std::size_t bytes) {
    const std::string stored = platform::utf8_to_cp1252(utf8);
    if (stored.size() <= bytes) return std::string(utf8);
    return platform::cp1252_to_utf8(stored.substr(0, bytes));
}

std::string trim(std::string_view text) {
    std::size_t b = 0;
    std::size_t e = text.size();
    while (b < e && (text[b] == ' ' || text[b] == '\t'))
        ++b;
    while (e > b && (text[e - 1] == ' ' || text[e - 1] == '\t'))
        --e;
    return std::string(text.substr(b, e - b));
}

// A whole number text (blanks around allowed); false for anything else.
bool parse_integer(std::string_view text, long long& out) {
    const std::string t = trim(text);
    if (t.empty()) return false;
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(t.c_str(), &end, 10);
    if (errno != 0 || end == t.c_str() || *end != '\0') return false;
    out = v;
    return true;
}

bool parse_real(std::string_view text, double& out) {
    const std::string t = trim(text);
    if (t.empty()) return false;
    char* end = nullptr;
    const double v = std::strtod(t.c_str(), &end);
    if (end == t.c_str() || *end != '\0' || !std::isfinite(v)) return false;
    out = v;
    return true;
}

// A number text as the range checks read it: 0 when it is none.
double number_or_zero(std::string_view text) {
    double v = 0.0;
    return parse_real(text, v) ? v : 0.0;
}

std::string plain_number(double value) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.10g", value);
    return buf;
}

// A range that is a marker rather than a bound.
bool is_marker_range(std::string_view range) {
    return !range.empty() &&
           (range[0] == '*' || range[0] == '%' || range[0] == '#' || range[0] == '!' || range[0] == '@');
}

std::string date_text(const RegisterContext& context, PackedDate date, int picture) {
    std::string out;
    return format_date(context.data(), out, date, picture);
}

} // namespace

int PromptLengthForType(int type, int table_length) {
    switch (type) {
    case 0:
    case 20:
        return 5;
    case 10:
    case 12:
    case 15:
        if (table_length <= 0) return 1;
        return table_length > kPromptTextMaxLength ? kPromptTextMaxLength : table_length;
    case 21:
        return 10;
    case 30:
    case 31:
        return 12;
    case 120:
        return 11;
    default:
        return 0;
    }
}

bool PromptTypeHasField(int type) {
    switch (type) {
    case 0:
    case 1:
    case 2:
    case 10:
    case 12:
    case 15:
    case 20:
    case 21:
    case 30:
    case 31:
    case 120:
        return true;
    default:
        return false;
    }
}

bool PromptTypeIsText(int type) {
    return type == 0 || type == 1 || type == 10 || type == 12;
}

bool PromptTypeIsNumber(int type) {
    return type == 2 || type == 15 || type == 20 || type == 21 || type == 30 || type == 31;
}

int LoadCustomPrompts(RegisterContext& context, std::string_view table) {
    context.CustomPrompts.clear();
    BpLayer& layer = context.layer();
    const int handle = layer.bp_open_as(table, kCustomPromptLayout);
    if (handle < 0) {
        std::string text;
        format_string(text, "Couldn't open %s file.", std::string(table).c_str());
        show_message(context.data(), 3, text);
        return -1;
    }
    BpRecord rec = layer.bp_alloc_record(handle);
    layer.bp_clear_record(handle, rec);
    layer.bp_select_index(handle, layer.bp_tag_index(handle, "LINE#"));
    if (layer.bp_reccount(handle) == 0 || layer.bp_first(handle, rec) != 1) {
        layer.bp_close(handle);
        return 1;
    }
    const RecordView view = layer.view(handle, rec);
    while (static_cast<int>(context.CustomPrompts.size()) < kMaxCustomPrompts) {
        CustomPrompt p;
        p.line = static_cast<std::int32_t>(view.number("LINE#"));
        p.prompt = cut_stored(view.text("PROMPT"), kPromptTextBytes);
        p.type = static_cast<std::int32_t>(view.number("TYPE"));
        p.length = PromptLengthForType(p.type, static_cast<int>(view.number("LENGTH")));
        p.low = cut_stored(view.text("LOW_RANGE"), kPromptRangeBytes);
        p.high = cut_stored(view.text("HIGH_RANGE"), kPromptRangeBytes);
        const std::string print = view.text("PRINT");
        p.print = !print.empty() && print[0] != '\0';
        context.CustomPrompts.push_back(std::move(p));
        if (layer.bp_next(handle, rec) != 1 || layer.bp_last_status() == kBpAtEnd) break;
    }
    layer.bp_close(handle);
    return 1;
}

void ClearPresetPromptValues(RegisterContext& context) {
    for (std::string& value : context.PresetPromptValues)
        value.clear();
}

void ClearPromptValues(RegisterContext& context) {
    for (std::size_t i = 0; i < context.CustomPrompts.size(); ++i) {
        CustomPrompt& p = context.CustomPrompts[i];
        p.value = CustomPromptValue{};
        p.entered = false;
        if ((p.type == 10 || p.type == 12 || p.type == 15) && i < context.PresetPromptValues.size() &&
            !context.PresetPromptValues[i].empty())
            p.value.text =
                cut_stored(context.PresetPromptValues[i],
                           static_cast<std::size_t>(p.length > 0 ? p.length : kPromptTextMaxLength));
    }
}

bool PromptIsPreset(const RegisterContext& context, int index) {
    return index >= 0 && index < kPresetPromptValues &&
           !context.PresetPromptValues[static_cast<std::size_t>(index)].empty();
}

std::string PromptValueText(const RegisterContext& context, const CustomPrompt& prompt) {
    const CustomPromptValue& v = prompt.value;
    switch (prompt.type) {
    case 0:
        if (v.character == 0) return {};
        return platform::cp1252_to_utf8(std::string(1, static_cast<char>(v.character)));
    case 1:
        return v.flag ? "YES" : "NO";
    case 2:
        return std::to_string(v.character);
    case 10:
    case 12:
    case 15:
        return v.text;
    case 20:
    case 21:
        return std::to_string(v.integer);
    case 30:
        return plain_number(static_cast<double>(v.real));
    case 31:
        return plain_number(v.number);
    case 120:
        return date_text(context, static_cast<PackedDate>(v.integer), 10);
    default:
        return {};
    }
}

bool ReadPromptText(const RegisterContext& context, const CustomPrompt& prompt, std::string_view text,
                    CustomPromptValue& out) {
    CustomPromptValue v = out;
    const bool blank = trim(text).empty();
    long long n = 0;
    double d = 0.0;
    switch (prompt.type) {
    case 0: {
        const std::string stored = platform::utf8_to_cp1252(text);
        v.character = stored.empty() ? 0 : static_cast<std::uint8_t>(stored[0]);
        break;
    }
    case 1: {
        const std::string t = trim(text);
        v.flag = !t.empty() && (t[0] == 'y' || t[0] == 'Y');
        break;
    }
    case 2:
        if (blank) {
            v.character = 0;
            break;
        }
        if (!parse_integer(text, n) || n < 0 || n > 255) return false;
        v.character = static_cast<std::uint8_t>(n);
        break;
    case 10:
    case 12:
        v.text = cut_stored(text, static_cast<std::size_t>(prompt.length > 0 ? prompt.length : 1));
        break;
    case 15:
        if (blank) {
            v.text.clear();
            break;
        }
        if (!parse_integer(text, n) || n < 0 || n > 999) return false;
        v.text = std::to_string(n);
        break;
    case 20:
        if (blank)
            n = 0;
        else if (!parse_integer(text, n) || n < -32768 || n > 32767)
            return false;
        v.integer = static_cast<std::int32_t>(n);
        break;
    case 21:
        if (blank)
            n = 0;
        else if (!parse_integer(text, n) || n < INT32_MIN || n > INT32_MAX)
            return false;
        v.integer = static_cast<std::int32_t>(n);
        break;
    case 30:
        if (blank)
            d = 0.0;
        else if (!parse_real(text, d) || std::fabs(d) > 3.4e38)
            return false;
        v.real = static_cast<float>(d);
        break;
    case 31:
        if (blank)
            d = 0.0;
        else if (!parse_real(text, d) || d > 1e16)
            return false;
        v.number = d;
        break;
    case 120:
        if (blank) {
            v.integer = 0;
            break;
        }
        v.integer = parse_date(context.data(), trim(text));
        if (v.integer == 0) return false;
        break;
    default:
        return false;
    }
    out = std::move(v);
    return true;
}

int ConfirmedPromptIndex(const std::vector<CustomPrompt>& prompts, int index) {
    if (index < 0 || index >= static_cast<int>(prompts.size())) return -1;
    if (prompts[static_cast<std::size_t>(index)].low.empty() ||
        prompts[static_cast<std::size_t>(index)].low[0] != '!')
        return -1;
    for (int j = 0; j < index; ++j) {
        const std::string& low = prompts[static_cast<std::size_t>(j)].low;
        if (!low.empty() && low[0] == '!') return j;
    }
    return -1;
}

bool PromptValueValid(const RegisterContext& context, const std::vector<CustomPrompt>& prompts, int index,
                      std::string_view text, const std::vector<std::string>& allowed) {
    if (index < 0 || index >= static_cast<int>(prompts.size())) return false;
    const CustomPrompt& p = prompts[static_cast<std::size_t>(index)];
    if ((!p.low.empty() && p.low[0] == '*') || (!p.high.empty() && p.high[0] == '*')) return true;
    if (!p.low.empty() && p.low[0] == '#' && !allowed.empty()) {
        for (const std::string& line : allowed)
            if (platform::lower_text(line) == platform::lower_text(text)) return true;
        return false;
    }
    if (!p.low.empty() && p.low[0] == '!') {
        const int first = ConfirmedPromptIndex(prompts, index);
        if (first < 0) return true;
        return PromptValueText(context, prompts[static_cast<std::size_t>(first)]) == text;
    }
    // Markers are no bounds.
    const std::string low = is_marker_range(p.low) ? std::string() : p.low;
    const std::string high = is_marker_range(p.high) ? std::string() : p.high;
    if (p.type == 120) {
        const PackedDate v = parse_date(context.data(), trim(text));
        if (v == 0) return false;
        const std::int32_t day = packed_to_daynum(v);
        if (!low.empty()) {
            const PackedDate l = parse_date(context.data(), low);
            if (l != 0 && packed_to_daynum(l) > day) return false;
        }
        if (!high.empty()) {
            const PackedDate h = parse_date(context.data(), high);
            if (h != 0 && packed_to_daynum(h) < day) return false;
        }
        return true;
    }
    if (PromptTypeIsNumber(p.type)) {
        const double v = number_or_zero(text);
        if (!low.empty() && number_or_zero(low) > v) return false;
        if (!high.empty() && number_or_zero(high) < v) return false;
        return true;
    }
    const std::string v = platform::lower_text(text);
    if (!low.empty() && v < platform::lower_text(low)) return false;
    if (!high.empty() && v > platform::lower_text(high)) return false;
    return true;
}

bool SetPromptValue(RegisterContext& context, int index, std::string_view text,
                    const std::vector<std::string>& allowed) {
    if (index < 0 || index >= static_cast<int>(context.CustomPrompts.size())) return false;
    CustomPrompt& p = context.CustomPrompts[static_cast<std::size_t>(index)];
    CustomPromptValue value = p.value;
    if (!ReadPromptText(context, p, text, value)) return false;
    if (!p.low.empty() || !p.high.empty()) {
        // The checks see the value as the field holds it (a text cut to its length).
        CustomPrompt candidate = p;
        candidate.value = value;
        if (!PromptValueValid(context, context.CustomPrompts, index, PromptValueText(context, candidate),
                              allowed))
            return false;
    }
    p.value = std::move(value);
    p.entered = true;
    return true;
}

std::string PromptLineValue(const RegisterContext& context, const CustomPrompt& prompt) {
    const CustomPromptValue& v = prompt.value;
    char buf[128];
    switch (prompt.type) {
    case 0:
    case 2:
        // A character of code 0 (nothing entered) would end the stored line: it is written empty.
        if (v.character == 0) return {};
        return platform::cp1252_to_utf8(std::string(1, static_cast<char>(v.character)));
    case 1:
        return v.flag ? "1" : "0";
    case 3: {
        const auto bits = static_cast<std::uint32_t>(v.integer);
        std::snprintf(buf, sizeof buf, "%02d:%02d", static_cast<int>((bits >> 8) & 0xFF),
                      static_cast<int>(bits & 0xFF));
        return buf;
    }
    case 10:
    case 12:
    case 15:
        return v.text;
    case 20:
    case 21:
        return std::to_string(v.integer);
    case 30:
        std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(v.real));
        return buf;
    case 31:
        std::snprintf(buf, sizeof buf, "%.2f", v.number);
        return buf;
    case 120:
        return date_text(context, static_cast<PackedDate>(v.integer), 3);
    default:
        return {};
    }
}

std::string PromptDisplayText(const RegisterContext& context, const CustomPrompt& prompt) {
    if (prompt.type == 1) return prompt.prompt + (prompt.value.flag ? " : YES" : " : NO");
    if (!PromptTypeHasField(prompt.type) && prompt.type != 3) return prompt.prompt;
    return prompt.prompt + " : " + PromptLineValue(context, prompt);
}

std::string PromptListFilePath(const RegisterContext& context, std::string_view range) {
    if (range.size() < 2 || (range[0] != '%' && range[0] != '#')) return {};
    const std::string name = trim(range.substr(1));
    if (name.empty() || name.find_first_of("\\/:") != std::string::npos) return {};
    return context.settings().data_path(name);
}

std::vector<std::string> ReadPromptListFile(const std::string& path) {
    std::vector<std::string> lines;
    if (path.empty() || !platform::fs::file_exists(path)) return lines;
    std::string bytes;
    try {
        bytes = platform::fs::read_file(path);
    } catch (const std::exception&) {
        return lines;
    }
    std::size_t start = 0;
    while (start <= bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        if (end == std::string::npos) end = bytes.size();
        std::string line = bytes.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) lines.push_back(platform::cp1252_to_utf8(line));
        if (end == bytes.size()) break;
        start = end + 1;
    }
    return lines;
}

} // namespace reg
