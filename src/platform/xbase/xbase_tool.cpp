// The xBase inspector's commands: info and check read the table file directly
// (so they work on a table the engine would refuse), dump and pack go through
// the engine's table.
#include "platform/xbase/xbase_tool.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fs/files.h"
#include "platform/fs/paths.h"
#include "platform/text/strings.h"
#include "platform/xbase/dbf_header.h"
#include "platform/xbase/cdx_tool.h"
#include "platform/xbase/dbf_table.h"
#include "platform/xbase/errors.h"
#include "platform/xbase/memo_file.h"

namespace platform::xbase {

namespace {

const char* usage_text = "usage: xbase info <table>\n"
                         "       xbase dump <table> [--csv]\n"
                         "       xbase check <table>\n"
                         "       xbase pack <table>\n"
                         "       xbase tags <table>\n"
                         "       xbase reindex <table>\n";

std::string hex_byte(unsigned v) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "0x%02X", v & 0xFFu);
    return buf;
}

std::string version_name(std::uint8_t version) {
    switch (version) {
    case 0x03:
        return "dBASE III (or FoxPro without memo)";
    case 0x83:
        return "dBASE III with .DBT memo";
    case 0x04:
        return "dBASE IV";
    case 0x8B:
        return "dBASE IV with .DBT memo";
    case 0xF5:
        return "FoxPro 2 with .FPT memo";
    case 0xFB:
        return "FoxBase";
    case 0x30:
    case 0x31:
    case 0x32:
        return "Visual FoxPro";
    }
    return "unknown";
}

// The table file opened read-only with its header read and checked.
struct RawTable {
    platform::fs::File file;
    std::uint64_t file_size = 0;
    DbfHeader header;
};

RawTable read_raw_table(const std::string& path) {
    RawTable t;
    t.file.open(path, platform::fs::OpenMode::Read);
    t.file_size = t.file.size();
    std::string bytes(kFileHeaderSize, '\0');
    bytes.resize(t.file.read_at(0, bytes.data(), bytes.size()));
    const DbfHeader first = parse_file_header(bytes, t.file.path());
    bytes.assign(std::size_t(first.header_length), '\0');
    bytes.resize(t.file.read_at(0, bytes.data(), bytes.size()));
    t.header = parse_dbf_header(bytes, t.file.path());
    return t;
}

bool has_memo_fields(const DbfHeader& h) {
    return std::any_of(h.fields.begin(), h.fields.end(),
                       [](const DbfField& f) { return f.info.type == 'M'; });
}

MemoKind memo_kind_for(std::uint8_t version) {
    if (uses_fpt_memo(version)) return MemoKind::FPT;
    if (is_dbase4(version)) return MemoKind::DBT4;
    return MemoKind::DBT3;
}

std::string memo_path_for(const std::string& table_path, std::uint8_t version) {
    return platform::fs::ChangeFileExt(table_path, uses_fpt_memo(version) ? ".FPT" : ".DBT");
}

// ---- info
// ----------------------------------------------------------------------------

int run_info(const std::string& path, std::ostream& out, std::ostream& err) {
    RawTable t = read_raw_table(path);
    const DbfHeader& h = t.header;
    char date[16] = "never set";
    if (h.update_month != 0)
        std::snprintf(date, sizeof date, "%04d-%02d-%02d", h.update_year, h.update_month, h.update_day);
    out << "Table:            " << t.file.path() << "\n"
        << "Version:          " << hex_byte(h.version) << " (" << version_name(h.version) << ")\n"
        << "Last update:      " << date << "\n"
        << "Records:          " << h.record_count << "\n"
        << "Header length:    " << h.header_length << "\n"
        << "Record length:    " << h.record_length << "\n"
        << "Language driver:  " << hex_byte(h.language_driver) << "\n"
        << "Production index: " << ((h.table_flags & kProductionIndexFlag) ? "yes" : "no") << "\n";
    if (has_memo_fields(h)) {
        const std::string memo_path = memo_path_for(t.file.path(), h.version);
        out << "Memo file:        ";
        try {
            auto memo = MemoFile::open(memo_path, memo_kind_for(h.version), true);
            out << memo->path() << " (" << memo_kind_name(memo->kind()) << ", " << memo->block_size()
                << "-byte blocks, next free block " << memo->next_free_block() << ")\n";
        } catch (const std::exception& e) {
            out << "unreadable: " << e.what() << "\n";
        }
    }
    out << "Fields:           " << h.fields.size() << "\n";
    char line[96];
    std::snprintf(line, sizeof line, "  %4s  %-10s  %4s  %5s  %3s  %6s\n", "#", "Name", "Type", "Width",
                  "Dec", "Offset");
    out << line;
    int n = 0;
    for (const DbfField& f : h.fields) {
        std::snprintf(line, sizeof line, "  %4d  %-10s  %4c  %5d  %3d  %6d\n", ++n, f.info.name.c_str(),
                      f.info.type, f.info.length, f.info.decimals, f.offset);
        out << line;
    }
    return 0;
}

// ---- dump
// ----------------------------------------------------------------------------

// Characters of UTF-8 text (every character of a cp1252 text is one code
// point).
std::size_t char_count(std::string_view utf8) {
    return std::size_t(std::count_if(utf8.begin(), utf8.end(),
                                     [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// The first `chars` characters of UTF-8 text.
std::string first_chars(std::string_view utf8, std::size_t chars) {
    std::size_t seen = 0;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        if ((static_cast<unsigned char>(utf8[i]) & 0xC0) != 0x80) {
            if (seen == chars) return std::string(utf8.substr(0, i));
            ++seen;
        }
    }
    return std::string(utf8);
}

// Control characters shown as escapes so that one record stays on one line.
std::string escape_controls(std::string_view s) {
    std::string r;
    r.reserve(s.size());
    for (char c : s) {
        switch (c) {
        case '\n':
            r += "\\n";
            break;
        case '\r':
            r += "\\r";
            break;
        case '\t':
            r += "\\t";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20)
                r += hex_byte(static_cast<unsigned char>(c)).replace(0, 2, "\\x");
            else
                r += c;
        }
    }
    return r;
}

std::string csv_cell(const std::string& s) {
    if (s.find_first_of(",\"\r\n") == std::string::npos) return s;
    std::string r = "\"";
    for (char c : s) {
        if (c == '"') r += '"';
        r += c;
    }
    return r + "\"";
}

constexpr std::size_t memo_column_chars = 40;

bool right_aligned(char type) {
    return type == 'N' || type == 'F' || type == 'I' || type == 'B' || type == 'Y';
}

std::size_t column_width(const FieldInfo& f) {
    std::size_t w = f.type == 'M' ? memo_column_chars : std::size_t(f.length);
    if (f.type == 'I') w = 11;
    if (f.type == 'B' || f.type == 'Y') w = 20;
    if (f.type == 'T') w = 14;
    return std::max(w, f.name.size());
}

void pad_to(std::string& line, const std::string& cell, std::size_t width, bool right) {
    const std::size_t n = char_count(cell);
    const std::string fill(n < width ? width - n : 0, ' ');
    line += right ? fill + cell : cell + fill;
}

int run_dump(const std::string& path, bool csv, std::ostream& out, std::ostream& err) {
    OpenOptions options;
    options.share = ShareMode::Shared;
    options.read_only = true;
    auto table = DbfTable::open(path, options);
    for (const auto& warning : table->open_report().warnings)
        err << "xbase: " << warning << "\n";

    std::vector<int> fields;
    for (int i = 0; i < table->field_count(); ++i)
        if (table->field(i).type != '0') fields.push_back(i); // Visual FoxPro's hidden null flags

    std::string line;
    if (csv) {
        line = "RECNO,DELETED";
        for (int i : fields)
            line += "," + csv_cell(table->field(i).name);
    } else {
        line = "  Recno Del";
        for (int i : fields) {
            line += ' ';
            pad_to(line, table->field(i).name, column_width(table->field(i)),
                   right_aligned(table->field(i).type));
        }
        line.erase(line.find_last_not_of(' ') + 1);
    }
    out << line << "\n";

    int faults = 0;
    const std::uint32_t count = table->record_count();
    for (std::uint32_t r = 1; r <= count; ++r) {
        table->go_to(r);
        const bool deleted = table->is_deleted();
        if (csv) {
            line = std::to_string(r) + (deleted ? ",*" : ",");
        } else {
            char head[16];
            std::snprintf(head, sizeof head, "%7u %3s", r, deleted ? "*" : "");
            line = head;
        }
        for (int i : fields) {
            const FieldInfo& f = table->field(i);
            std::string value;
            try {
                value = table->get_text(i);
            } catch (const std::exception& e) {
                err << "xbase: record " << r << " field " << f.name << ": " << e.what() << "\n";
                ++faults;
            }
            if (csv) {
                line += "," + csv_cell(value);
            } else {
                value = escape_controls(value);
                const std::size_t width = column_width(f);
                if (char_count(value) > width) value = first_chars(value, width - 3) + "...";
                line += ' ';
                pad_to(line, value, width, right_aligned(f.type));
            }
        }
        if (!csv) line.erase(line.find_last_not_of(' ') + 1);
        out << line << "\n";
    }
    // Damaged memo pointers read as empty values; the table lists them.
    for (const auto& e : table->open_report().read_errors) {
        err << "xbase: " << e << "\n";
        ++faults;
    }
    if (faults > 0) {
        err << "xbase: " << table->path() << ": " << faults << " field values could not be read\n";
        return 1;
    }
    return 0;
}

// ---- check
// ---------------------------------------------------------------------------

// What check found: faults (the table is damaged), notes (harmless findings
// worth knowing) and facts (what was verified).
struct CheckReport {
    std::vector<std::string> faults;
    std::vector<std::string> notes;
    std::size_t faults_shown_limit = 50;
    std::size_t faults_total = 0;

    void fault(std::string text) {
        ++faults_total;
        if (faults.size() < faults_shown_limit) faults.push_back(std::move(text));
    }
    void note(std::string text) { notes.push_back(std::move(text)); }
};

// Record count against the file size: header + count * record length, and the
// optional 0x1A end-of-file mark after the last record. Whole records after the
// counted ones (with or without the mark after them) are what an append leaves
// when it is interrupted between writing its record and counting it: the engine
// reads only the counted records and the next append overwrites the rest, so
// they are a note, not a fault. Returns the number of whole records present that
// the header counts (the records later checks read).
std::uint32_t check_record_count(RawTable& t, CheckReport& report, std::ostream& out) {
    const DbfHeader& h = t.header;
    const std::uint64_t header_length = std::uint64_t(h.header_length);
    const std::uint64_t record_length = std::uint64_t(h.record_length);
    const std::uint64_t data = t.file_size > header_length ? t.file_size - header_length : 0;
    const std::uint64_t whole = data / record_length;
    const std::uint64_t expected = header_length + std::uint64_t(h.record_count) * record_length;
    if (whole < h.record_count) {
        report.fault("the header counts " + std::to_string(h.record_count) + " records but the file (" +
                     std::to_string(t.file_size) + " bytes) holds only " + std::to_string(whole) +
                     " whole records");
        return std::uint32_t(whole);
    }
    if (t.file_size == expected) {
        out << "ok: " << h.record_count << " records fill the file exactly (no end-of-file mark)\n";
    } else if (t.file_size == expected + 1) {
        char mark = 0;
        t.file.read_at(expected, &mark, 1);
        if (mark == kEndOfFile)
            out << "ok: " << h.record_count << " records, then the end-of-file mark\n";
        else
            report.fault("the byte after record " + std::to_string(h.record_count) + " is " +
                         hex_byte(static_cast<unsigned char>(mark)) + ", not the end-of-file mark 0x1A");
    } else {
        const std::uint64_t extra = t.file_size - expected;
        const std::uint64_t uncounted = extra / record_length;
        const std::uint64_t rest = extra % record_length;
        char last = 0;
        if (rest == 1) t.file.read_at(t.file_size - 1, &last, 1);
        if (uncounted > 0 && (rest == 0 || (rest == 1 && last == kEndOfFile))) {
            out << "ok: the " << h.record_count << " records the header counts are whole in the file\n";
            report.note(std::to_string(uncounted) + " whole record" + (uncounted == 1 ? " is" : "s are") +
                        " after the " + std::to_string(h.record_count) +
                        " records the header counts: the remains of an append that was "
                        "interrupted before it counted them; they are not part of the table "
                        "and the next append overwrites them");
            return h.record_count;
        }
        report.fault("the file has " + std::to_string(extra) + " bytes after the " +
                     std::to_string(h.record_count) + " records the header counts (" +
                     std::to_string(extra / record_length) + " uncounted whole records)");
    }
    return h.record_count;
}

// A memo field's block number: ASCII digits padded with blanks (dBASE, FoxPro
// 2) or a 4-byte little-endian number (Visual FoxPro). False when the field
// holds neither.
bool parse_memo_pointer(const char* p, int width, bool binary, std::uint64_t& block) {
    block = 0;
    if (binary && width == 4) {
        block = read_u32le(p);
        return true;
    }
    const std::string text = platform::trim(std::string_view(p, std::size_t(width)));
    if (text.empty()) return true;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        block = block * 10 + std::uint64_t(c - '0');
        if (block > 0xFFFFFFFFull) return false;
    }
    return true;
}

// Every record's deleted flag and every memo pointer: the block lies in the
// memo file and starts a readable memo, and no two fields share a memo.
void check_records(RawTable& t, std::uint32_t records, CheckReport& report, std::ostream& out) {
    const DbfHeader& h = t.header;
    std::vector<const DbfField*> memo_fields;
    for (const DbfField& f : h.fields)
        if (f.info.type == 'M') memo_fields.push_back(&f);

    std::unique_ptr<MemoFile> memo;
    if (!memo_fields.empty()) {
        const std::string memo_path = memo_path_for(t.file.path(), h.version);
        try {
            memo = MemoFile::open(memo_path, memo_kind_for(h.version), true);
        } catch (const std::exception& e) {
            report.fault("memo file " + memo_path + " cannot be read: " + e.what());
        }
    }

    const bool binary_pointers = is_visual_foxpro(h.version);
    const std::size_t record_length = std::size_t(h.record_length);
    const std::size_t per_chunk = std::max<std::size_t>(1, (1u << 20) / record_length);
    std::string chunk;
    std::map<std::uint64_t, std::string> memo_owner; // block -> "record r field F"
    std::uint64_t pointers = 0;
    std::uint32_t bad_flags = 0;
    for (std::uint32_t first = 1; first <= records;) {
        const std::size_t n = std::min<std::size_t>(per_chunk, records - first + 1);
        chunk.resize(n * record_length);
        const std::uint64_t offset =
            std::uint64_t(h.header_length) + std::uint64_t(first - 1) * std::uint64_t(record_length);
        chunk.resize(t.file.read_at(offset, chunk.data(), chunk.size()));
        for (std::size_t i = 0; i < n && (i + 1) * record_length <= chunk.size(); ++i) {
            const std::uint32_t recno = first + std::uint32_t(i);
            const char* rec = chunk.data() + i * record_length;
            if (rec[0] != ' ' && rec[0] != '*') {
                ++bad_flags;
                report.fault("record " + std::to_string(recno) + " has deleted flag " +
                             hex_byte(static_cast<unsigned char>(rec[0])) + " (neither blank nor '*')");
            }
            for (const DbfField* f : memo_fields) {
                const std::string where = "record " + std::to_string(recno) + " field " + f->info.name;
                std::uint64_t block = 0;
                if (!parse_memo_pointer(rec + f->offset, f->info.length, binary_pointers, block)) {
                    report.fault(where + " holds '" +
                                 escape_controls(std::string(rec + f->offset, f->info.length)) +
                                 "', not a memo block number");
                    continue;
                }
                if (block == 0) continue;
                ++pointers;
                auto [it, fresh] = memo_owner.emplace(block, where);
                if (!fresh)
                    report.fault(where + " points at memo block " + std::to_string(block) + ", which " +
                                 it->second + " also uses");
                if (!memo) continue;
                try {
                    memo->read(std::uint32_t(block));
                } catch (const std::exception& e) {
                    report.fault(where + ": " + e.what());
                }
            }
        }
        first += std::uint32_t(n);
    }
    if (bad_flags == 0) out << "ok: every record's deleted flag is blank or '*'\n";
    if (!memo_fields.empty() && memo)
        out << "checked: " << pointers << " memo pointers into " << memo->path() << "\n";
}

// Index tags: the production index (.CDX) and the auxiliary .CD0 beside the table
// (tag headers, key expressions, every record's key present once and in order).
void check_indexes(RawTable& t, CheckReport& report, std::ostream& out) {
    std::vector<std::string> faults;
    check_table_indexes(t.file.path(), faults, out);
    for (auto& f : faults)
        report.fault(std::move(f));
}

int run_check(const std::string& path, std::ostream& out, std::ostream& err) {
    CheckReport report;
    RawTable t;
    try {
        t = read_raw_table(path);
    } catch (const CorruptFileError& e) {
        out << "FAULT: " << e.what() << "\n";
        err << "xbase: " << path << ": the header is damaged; nothing else was checked\n";
        return 1;
    }
    const DbfHeader& h = t.header;
    out << "Table " << t.file.path() << "\n";
    out << "ok: header: version " << hex_byte(h.version) << " (" << version_name(h.version) << "), "
        << h.fields.size() << " fields, header " << h.header_length << " bytes, records " << h.record_length
        << " bytes\n";
    const std::uint32_t records = check_record_count(t, report, out);
    check_records(t, records, report, out);
    check_indexes(t, report, out);

    for (const auto& n : report.notes)
        out << "NOTE: " << n << "\n";
    for (const auto& f : report.faults)
        out << "FAULT: " << f << "\n";
    if (report.faults_total > report.faults.size())
        out << "... and " << (report.faults_total - report.faults.size()) << " more faults\n";
    if (report.faults_total > 0) {
        err << "xbase: " << t.file.path() << ": " << report.faults_total << " faults found\n";
        return 1;
    }
    out << "no faults found\n";
    return 0;
}

// ---- pack
// ----------------------------------------------------------------------------

int run_pack(const std::string& path, std::ostream& out, std::ostream& err) {
    OpenOptions options;
    options.share = ShareMode::Exclusive;
    options.read_only = false;
    auto table = DbfTable::open(path, options);
    for (const auto& warning : table->open_report().warnings)
        err << "xbase: " << warning << "\n";
    // A pack renumbers the records: the table's indexes are opened so that the pack
    // rebuilds them; one that cannot be opened stops the pack.
    const std::vector<std::string> problems = attach_table_indexes(*table);
    if (!problems.empty()) {
        err << "xbase: " << problems.front() << "; the table was not packed (xbase reindex or "
               "tablesmith repairs the index first)\n";
        return 1;
    }
    const std::uint32_t before = table->record_count();
    table->pack();
    const std::uint32_t after = table->record_count();
    out << "packed " << table->path() << ": " << after << " records kept, " << (before - after)
        << " removed\n";
    return 0;
}

} // namespace

int run_xbase_tool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.size() < 2) {
        err << usage_text;
        return 2;
    }
    const std::string& command = args[0];
    const std::string& path = args[1];
    bool csv = false;
    for (std::size_t i = 2; i < args.size(); ++i) {
        if (command == "dump" && args[i] == "--csv") {
            csv = true;
        } else {
            err << "xbase: unknown option '" << args[i] << "' for " << command << "\n" << usage_text;
            return 2;
        }
    }
    try {
        if (command == "info") return run_info(path, out, err);
        if (command == "dump") return run_dump(path, csv, out, err);
        if (command == "check") return run_check(path, out, err);
        if (command == "pack") return run_pack(path, out, err);
        if (command == "tags") return run_tags(path, out, err);
        if (command == "reindex") return run_reindex(path, out, err);
    } catch (const std::exception& e) {
        err << "xbase: " << command << " " << path << ": " << e.what() << "\n";
        return 1;
    }
    err << "xbase: unknown command '" << command << "'\n" << usage_text;
    return 2;
}

} // namespace platform::xbase
