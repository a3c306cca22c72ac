// Tables for the field-binding tests: schema layouts with fields left out, layouts written
// column by column, built through the table tool's library as the register fixture builds
// the schema's tables, and the files of the start-up opened as the start-up opens them.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/fs/files.h"
#include "register_fixture.h"
#include "shared/layouts/tablesmith.h"

namespace rectab {

// Column marks of a layout's field lines and tag lines.
inline constexpr int kFieldColumns[] = {0, 12, 46, 51, 56, 61, 66, 70, 74};
inline constexpr int kTagColumns[] = {0, 12, 26, 30};

// A ruler line with marks at the columns.
template <std::size_t N> std::string ruler(const int (&columns)[N]) {
    std::string line(static_cast<std::size_t>(columns[N - 1] + 1), ' ');
    for (int c : columns)
        line[static_cast<std::size_t>(c)] = '!';
    return line + "\r\n";
}

// One line with each text starting at its column (texts given in column order).
template <std::size_t N>
std::string columns(const int (&marks)[N], std::initializer_list<std::string_view> texts) {
    std::string line;
    std::size_t k = 0;
    for (std::string_view text : texts) {
        const auto at = static_cast<std::size_t>(marks[k++]);
        if (line.size() < at) line.resize(at, ' ');
        line += text;
    }
    return line + "\r\n";
}

inline std::string read_text_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

inline void write_text_file(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// The schema layout of `name` without the field lines named in `dropped`, its field count
// lowered to match.
inline std::string schema_layout_without(std::string_view name, const std::set<std::string>& dropped) {
    const std::string text = read_text_file(testsupport::schema_dir() + "/" + std::string(name) + ".DEF");
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        end = end == std::string::npos ? text.size() : end + 1;
        lines.push_back(text.substr(start, end - start));
        start = end;
    }
    // Field section: its "#" count line, its ruler, then field lines up to the tag section's
    // "#" line. Tag section: its ruler, then tags, each a line with a name in column 0 and the
    // lines that continue it. A tag on a dropped field is dropped too.
    int count_line = -1;
    int tag_count_line = -1;
    int removed = 0;
    int removed_tags = 0;
    bool in_fields = false;
    bool in_tags = false;
    std::vector<std::string> kept;
    std::vector<std::string> tag;
    bool drop_tag = false;
    auto end_tag = [&] {
        if (drop_tag)
            ++removed_tags;
        else
            kept.insert(kept.end(), tag.begin(), tag.end());
        tag.clear();
        drop_tag = false;
    };
    auto first_word = [](const std::string& part) {
        const std::size_t from = part.find_first_not_of(' ');
        if (from == std::string::npos) return std::string();
        return part.substr(from, part.find_first_of(" \r\n", from) - from);
    };
    for (const std::string& line : lines) {
        const char first = line.empty() ? ' ' : line[0];
        if (tag_count_line >= 0) {
            if (!in_tags || first == '\'') {
                in_tags = in_tags || first == '!';
                kept.push_back(line);
                continue;
            }
            if (first != ' ') end_tag();
            tag.push_back(line);
            if (line.size() > 12 && dropped.count(first_word(line.substr(12)))) drop_tag = true;
            continue;
        }
        if (count_line < 0 && first == '#') {
            count_line = static_cast<int>(kept.size());
        } else if (count_line >= 0 && !in_fields && first == '!') {
            in_fields = true;
        } else if (in_fields && first == '#') {
            tag_count_line = static_cast<int>(kept.size());
        } else if (in_fields && first != ' ' && first != '\'' &&
                   dropped.count(line.substr(0, line.find(' ')))) {
            ++removed;
            continue;
        }
        kept.push_back(line);
    }
    end_tag();
    EXPECT_EQ(removed, static_cast<int>(dropped.size())) << "fields not found in " << name;
    auto lower_count = [&](int at, int by) {
        std::string& line = kept[static_cast<std::size_t>(at)];
        line = "#" + std::to_string(std::stoi(line.substr(1)) - by) + "\r\n";
    };
    lower_count(count_line, removed);
    if (tag_count_line >= 0) lower_count(tag_count_line, removed_tags);
    std::string out_text;
    for (const std::string& line : kept)
        out_text += line;
    return out_text;
}

// Writes <directory>/<name>.DEF and builds its table there (the register's own data
// directory by default).
inline void build_table_from(testsupport::RegisterFixture& fx, std::string_view name,
                             const std::string& layout, const std::string& directory = {}) {
    const std::string target = directory.empty() ? fx.own : directory;
    write_text_file(target + "/" + std::string(name) + ".DEF", layout);
    shared::TablesmithOptions options;
    options.marker_directory = target;
    options.clock = &fx.clock;
    const shared::BuildReport report = shared::build_table(name, target, options);
    ASSERT_EQ(report.status, shared::BuildStatus::Built) << report.message;
}

// Opens a table through the record layer into a handle with its buffer, as the start-up does.
inline void open_into(testsupport::RegisterFixture& fx, std::string_view name, reg::RecordHandle& file) {
    file.handle = fx.layer.bp_open(name);
    ASSERT_GE(file.handle, 0) << name;
    file.buffer = fx.layer.bp_alloc_record(file.handle);
}

} // namespace rectab
