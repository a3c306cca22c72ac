// Every text of the register's language block that the register's code asks for is in the demo
// store's I_REG.ENG, not empty. The positions are read from the register's sources: each read
// of the block (LanguageTexts.TextAt / Text / WideText, and the small routines that pass one of
// their arguments on to such a read) with a position written as a number, a named constant, an
// element of a constant table, a local variable set from those, or a sum or choice of those.
// A new read is walked as soon as it is written; one the walk cannot follow fails the test
// until it is followed (see kFollowedReads). Each text must also end before the next one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "build_paths.h"
#include "demo_store.h"
#include "platform/fs/files.h"
#include "platform/time/clock.h"
#include "platform/time/datetime.h"
#include "register/core/discount_label.h"
#include "register/core/language_block.h"
#include "register/print/receipt_print.h"
#include "register/sale/cash_transactions.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;

// One source file with its comments blanked (strings and line structure kept).
struct SourceFile {
    std::string path; // relative to src/register
    std::string text;
};

std::string without_comments(const std::string& in) {
    std::string out = in;
    enum { Code, Line, Block, String, Char } state = Code;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const char c = in[i];
        const char next = i + 1 < in.size() ? in[i + 1] : '\0';
        switch (state) {
        case Code:
            if (c == '/' && next == '/') {
                state = Line;
                out[i] = ' ';
            } else if (c == '/' && next == '*') {
                state = Block;
                out[i] = ' ';
            } else if (c == '"') {
                state = String;
            } else if (c == '\'') {
                state = Char;
            }
            break;
        case Line:
            if (c == '\n') state = Code;
            else out[i] = ' ';
            break;
        case Block:
            if (c == '*' && next == '/') {
                out[i] = out[i + 1] = ' ';
                ++i;
                state = Code;
            } else if (c != '\n') {
                out[i] = ' ';
            }
            break;
        case String:
        case Char:
            if (c == '\\') ++i;
            else if (c == (state == String ? '"' : '\'')) state = Code;
            break;
        }
    }
    return out;
}

std::vector<SourceFile> register_sources() {
    std::vector<SourceFile> files;
    const fs::path root = build_paths::register_sources();
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const std::string ext = entry.path().extension().string();
        if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
        files.push_back({fs::relative(entry.path(), root).string(),
                         without_comments(platform::fs::read_file(entry.path().string()))});
    }
    std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) { return a.path < b.path; });
    return files;
}

// The stem shared by a source and its header ("sale/discounts" for both files).
std::string stem(const std::string& path) {
    return fs::path(path).replace_extension().string();
}

// The text from `open` (just after an opening parenthesis) to its closing parenthesis.
std::string call_arguments(const std::string& text, std::size_t open) {
    int depth = 1;
    for (std::size_t i = open; i < text.size(); ++i) {
        if (text[i] == '(' || text[i] == '[' || text[i] == '{') ++depth;
        if (text[i] == ')' || text[i] == ']' || text[i] == '}') {
            if (--depth == 0) return text.substr(open, i - open);
        }
    }
    return {};
}

// Arguments split at the commas outside parentheses, brackets, braces and angle brackets.
std::vector<std::string> split_arguments(const std::string& args) {
    std::vector<std::string> out;
    int depth = 0;
    std::string current;
    for (const char c : args) {
        if (c == '(' || c == '[' || c == '{' || c == '<') ++depth;
        if (c == ')' || c == ']' || c == '}' || c == '>') --depth;
        if (c == ',' && depth == 0) {
            out.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    out.push_back(current);
    for (std::string& a : out) {
        const auto first = a.find_first_not_of(" \t\r\n");
        const auto last = a.find_last_not_of(" \t\r\n");
        a = first == std::string::npos ? std::string() : a.substr(first, last - first + 1);
    }
    return out;
}

// The named integer constants and constant tables of the sources, by name and by qualified
// name (the innermost named namespace, enum, struct or class around the definition).
class Constants {
public:
    explicit Constants(const std::vector<SourceFile>& files) {
        for (const SourceFile& f : files)
            read(f);
    }

    // The values a name may have, seen from `path`: its own definitions in the file or its
    // header win; otherwise every definition of the sources.
    std::set<long> values(const std::string& name, const std::string& path) const {
        // A lower-case name is a variable: only its own file's constant of that name counts.
        const bool variable = name.find("::") == std::string::npos && std::islower(static_cast<unsigned char>(name[0])) &&
                              !(name.size() > 1 && name[0] == 'k' && std::isupper(static_cast<unsigned char>(name[1])));
        const std::string key = name.rfind("::") == std::string::npos ? name : qualified_tail(name);
        const auto it = values_.find(key);
        if (it == values_.end()) return {};
        std::set<long> local;
        for (const auto& [value, where] : it->second)
            if (stem(where) == stem(path)) local.insert(value);
        if (variable) return {};
        if (!local.empty()) return local;
        std::set<long> all;
        for (const auto& [value, where] : it->second)
            all.insert(value);
        return all;
    }
    // The elements of a constant table, with the file that defines it: the file's own (or its
    // header's) table first, else the only one of that name.
    std::optional<std::pair<std::vector<std::string>, std::string>> table(const std::string& name,
                                                                          const std::string& path) const {
        const auto it = tables_.find(name.substr(name.rfind("::") == std::string::npos ? 0 : name.rfind("::") + 2));
        if (it == tables_.end()) return std::nullopt;
        for (const auto& t : it->second)
            if (stem(t.second) == stem(path)) return t;
        if (it->second.size() == 1) return it->second.front();
        return std::nullopt;
    }

private:
    // "a::b::C" is looked up as "b::C".
    static std::string qualified_tail(const std::string& name) {
        const std::size_t last = name.rfind("::");
        const std::size_t before = last == 0 ? std::string::npos : name.rfind("::", last - 1);
        return before == std::string::npos ? name : name.substr(before + 2);
    }

    void read(const SourceFile& f) {
        // Scopes: the name of each open brace (empty for unnamed ones).
        std::vector<std::string> scopes;
        std::vector<bool> enums;
        const std::string& t = f.text;
        static const std::regex scope_head(R"((?:namespace|enum(?:\s+class)?|struct|class)\s+(\w+)[^;{()]*$)");
        static const std::regex constant(R"(^\s*(\w+)\s*=\s*(\d+)\s*$)");
        static const std::regex table_head(R"((\w+)\s*\[\s*\w*\s*\]\s*=\s*$)");
        static const std::regex array_head(R"(std::array<[^;{]*>\s*(\w+)\s*=\s*$)");
        std::size_t statement_start = 0;
        // "inline constexpr std::size_t Name = 12" or an enumerator "Name = 12".
        const auto take = [&](const std::string& statement) {
            const std::size_t eq = statement.find('=');
            if (eq == std::string::npos || statement.find_first_of("()\"<>") != std::string::npos) return;
            static const std::regex last_word(R"((\w+)\s*$)");
            std::smatch name;
            const std::string left = statement.substr(0, eq);
            if (!std::regex_search(left, name, last_word)) return;
            std::smatch m;
            const std::string short_form = std::string(name[1]) + " = " + trimmed(statement.substr(eq + 1));
            if (!std::regex_match(short_form, m, constant)) return;
            const long value = std::stol(m[2]);
            values_[m[1]].push_back({value, f.path});
            for (auto s = scopes.rbegin(); s != scopes.rend(); ++s)
                if (!s->empty()) {
                    values_[*s + "::" + std::string(m[1])].push_back({value, f.path});
                    break;
                }
        };
        for (std::size_t i = 0; i < t.size(); ++i) {
            const char c = t[i];
            if (c == '{') {
                const std::string head = t.substr(statement_start, i - statement_start);
                std::smatch m;
                if (std::regex_search(head, m, table_head) || std::regex_search(head, m, array_head)) {
                    // A constant table: its elements, worked out where they are used.
                    std::vector<std::string> elements;
                    for (std::string a : split_arguments(call_arguments(t, i + 1))) {
                        a.erase(std::remove(a.begin(), a.end(), '{'), a.end());
                        a.erase(std::remove(a.begin(), a.end(), '}'), a.end());
                        if (!a.empty()) elements.push_back(a);
                    }
                    if (!elements.empty()) tables_[m[1]].push_back({elements, f.path});
                }
                const bool named = std::regex_search(head, m, scope_head);
                scopes.push_back(named ? std::string(m[1]) : std::string());
                enums.push_back(named && std::string(m[0]).rfind("enum", 0) == 0);
                statement_start = i + 1;
            } else if (c == '}') {
                // The last enumerator may have no comma after it.
                if (!enums.empty() && enums.back()) take(t.substr(statement_start, i - statement_start));
                if (!scopes.empty()) scopes.pop_back();
                if (!enums.empty()) enums.pop_back();
                statement_start = i + 1;
            } else if (c == ';' || (c == ',' && !enums.empty() && enums.back())) {
                take(t.substr(statement_start, i - statement_start));
                statement_start = i + 1;
            }
        }
    }
    static std::string trimmed(const std::string& s) {
        const auto first = s.find_first_not_of(" \t\r\n");
        const auto last = s.find_last_not_of(" \t\r\n");
        return first == std::string::npos ? std::string() : s.substr(first, last - first + 1);
    }

    std::map<std::string, std::vector<std::pair<long, std::string>>> values_;
    std::map<std::string, std::vector<std::pair<std::vector<std::string>, std::string>>> tables_;
};

// The language block's named positions (LanguageBlock::Position).
const std::map<std::string, long>& block_positions() {
    static const std::map<std::string, long> positions = [] {
        std::map<std::string, long> m;
        using B = reg::LanguageBlock;
        for (const auto& [name, value] : std::initializer_list<std::pair<const char*, long>>{
                 {"CashierListShortTitle", B::CashierListShortTitle}, {"ClerkListShortTitle", B::ClerkListShortTitle},
                 {"ChangeCaption", B::ChangeCaption}, {"RefundCaption", B::RefundCaption},
                 {"VoidCaption", B::VoidCaption}, {"LoadingText", B::LoadingText},
                 {"ClosingText", B::ClosingText}, {"PhonePrompt", B::PhonePrompt},
                 {"ExitQuestion", B::ExitQuestion}, {"SupervisorPrompt", B::SupervisorPrompt},
                 {"PasswordPrompt", B::PasswordPrompt}, {"DepartmentCaption", B::DepartmentCaption},
                 {"MultiplyUnitText", B::MultiplyUnitText}, {"IdleCaption", B::IdleCaption},
                 {"SaleCaption", B::SaleCaption}, {"AlternativeCaption", B::AlternativeCaption},
                 {"WeightUnitPounds", B::WeightUnitPounds}, {"WeightUnitOther", B::WeightUnitOther},
                 {"ScaleCaption", B::ScaleCaption}, {"FourthPromptText", B::FourthPromptText},
                 {"FileErrorLead", B::FileErrorLead}, {"FileErrorTrail", B::FileErrorTrail},
                 {"OfflineMessage", B::OfflineMessage}, {"OriginalReceiptLabel", B::OriginalReceiptLabel},
                 {"ClerkLabel", B::ClerkLabel}, {"CashierListTitle", B::CashierListTitle},
                 {"ClerkListTitle", B::ClerkListTitle}, {"AmountLabel", B::AmountLabel},
                 {"PointsLabel", B::PointsLabel}})
            m[name] = value;
        return m;
    }();
    return positions;
}

// What the walk found: each position with one place that reads it, and the reads whose
// position it could not work out.
struct Walk {
    std::map<long, std::string> positions;
    std::vector<std::string> unresolved;
};

class SourceWalker {
public:
    explicit SourceWalker(const std::vector<SourceFile>& files) : files_(files), constants_(files) {}

    Walk walk() {
        find_wrappers();
        Walk w;
        for (const SourceFile& f : files_) {
            for (const Read& r : reads_in(f)) {
                if (r.forwarded) continue; // a wrapper's own read: its callers give the position
                std::set<long> values;
                if (!evaluate(r.argument, f, r.at, values)) {
                    w.unresolved.push_back(f.path + ": " + r.argument);
                    continue;
                }
                for (long v : values)
                    w.positions.emplace(v, f.path + ": " + r.argument);
            }
        }
        return w;
    }

private:
    struct Read {
        std::string argument;
        std::size_t at = 0;
        bool forwarded = false; // the argument is a parameter of the function around the read
    };
    struct Wrapper {
        std::string name;
        std::size_t index;  // which argument goes to the read
        std::string path;   // where it is defined; a header's wrapper serves every file
    };

    static std::string strip(std::string a) {
        a = squeeze(a);
        // Casts and conversions around the position.
        static const std::regex cast(R"(^(?:static_cast<[^>]*>|std::size_t|int|long)\s*\((.*)\)$)");
        std::smatch m;
        while (std::regex_match(a, m, cast))
            a = m[1];
        while (a.size() > 2 && a.front() == '(' && a.back() == ')')
            a = a.substr(1, a.size() - 2);
        return a;
    }

    // The parameters' names of the function whose body holds `at`, with the function's name.
    std::optional<std::pair<std::string, std::vector<std::string>>> enclosing_function(const std::string& t,
                                                                                       std::size_t at) const {
        // Walk back to the brace that opens the outermost block holding `at` below namespace level.
        int depth = 0;
        for (std::size_t i = at; i-- > 0;) {
            if (t[i] == '}') ++depth;
            if (t[i] == '{') {
                if (depth > 0) {
                    --depth;
                    continue;
                }
                // Is this brace a function body? Look for ") [const] [override] {" before it.
                std::size_t j = i;
                while (j > 0 && std::isspace(static_cast<unsigned char>(t[j - 1])))
                    --j;
                std::string tail = t.substr(j >= 40 ? j - 40 : 0, j >= 40 ? 40 : j);
                static const std::regex qualifiers(R"(\)\s*(?:const)?\s*(?:override)?\s*(?:noexcept)?\s*$)");
                if (!std::regex_search(tail, qualifiers)) continue; // a block inside the function
                std::size_t close = t.rfind(')', j);
                int d = 0;
                std::size_t open = std::string::npos;
                for (std::size_t k = close + 1; k-- > 0;) {
                    if (t[k] == ')') ++d;
                    if (t[k] == '(' && --d == 0) {
                        open = k;
                        break;
                    }
                }
                if (open == std::string::npos) return std::nullopt;
                std::size_t n = open;
                while (n > 0 && (std::isalnum(static_cast<unsigned char>(t[n - 1])) || t[n - 1] == '_' || t[n - 1] == ':'))
                    --n;
                std::string name = t.substr(n, open - n);
                if (name.empty() && open > 0 && t[open - 1] == ']') {
                    // A lambda kept in a name: "auto R = [&](std::size_t position) {".
                    const std::size_t capture = t.rfind('[', open - 1);
                    static const std::regex kept(R"((\w+)\s*=\s*$)");
                    std::smatch m;
                    const std::string head = t.substr(capture >= 80 ? capture - 80 : 0, capture >= 80 ? 80 : capture);
                    if (capture != std::string::npos && std::regex_search(head, m, kept)) name = m[1];
                }
                if (name == "if" || name == "for" || name == "while" || name == "switch" || name.empty()) continue;
                if (const auto colons = name.rfind("::"); colons != std::string::npos) name = name.substr(colons + 2);
                std::vector<std::string> params;
                for (const std::string& p : split_arguments(t.substr(open + 1, close - open - 1))) {
                    static const std::regex last_word(R"((\w+)\s*(?:=.*)?$)");
                    std::smatch m;
                    params.push_back(std::regex_search(p, m, last_word) ? std::string(m[1]) : std::string());
                }
                return std::make_pair(name, params);
            }
        }
        return std::nullopt;
    }

    // The reads of the block in one file: the block's own calls, through the file's names for
    // the block, and the calls of the wrappers the file can see.
    std::vector<Read> reads_in(const SourceFile& f) const {
        std::vector<Read> reads;
        const std::string& t = f.text;
        // The main form's block, and the customer form's pointer to it.
        std::set<std::string> objects = {"LanguageTexts.", "RegisterTexts->"};
        static const std::regex alias(R"(LanguageBlock\s*&\s*(\w+)\s*=\s*[\w.>-]*LanguageTexts)");
        for (auto it = std::sregex_iterator(t.begin(), t.end(), alias); it != std::sregex_iterator(); ++it)
            objects.insert(std::string((*it)[1]) + ".");
        for (const std::string& object : objects) {
            for (const char* method : {"TextAt", "Text", "WideText"}) {
                const std::string needle = object + method + "(";
                for (std::size_t at = t.find(needle); at != std::string::npos; at = t.find(needle, at + 1)) {
                    if (at > 0 && (std::isalnum(static_cast<unsigned char>(t[at - 1])) || t[at - 1] == '_')) continue;
                    std::string arg = strip(call_arguments(t, at + needle.size()));
                    if (std::string(method) == "WideText") arg = "WIDE(" + arg + ")";
                    reads.push_back({arg, at, is_parameter(t, at, arg)});
                }
            }
        }
        for (const Wrapper& w : wrappers_) {
            if (!declared_in_header(w) && stem(w.path) != stem(f.path)) continue;
            const std::string needle = w.name + "(";
            for (std::size_t at = t.find(needle); at != std::string::npos; at = t.find(needle, at + 1)) {
                if (at > 0 && (std::isalnum(static_cast<unsigned char>(t[at - 1])) || t[at - 1] == '_')) continue;
                // Not the wrapper's own definition or declaration.
                const std::size_t line_start = t.rfind('\n', at) + 1;
                const std::string before = t.substr(line_start, at - line_start);
                static const std::regex declaration(R"((?:^|\s)(?:std::string|void|double|int|bool|std::size_t)\s*$)");
                if (std::regex_search(before, declaration)) continue;
                const std::vector<std::string> args = split_arguments(call_arguments(t, at + needle.size()));
                if (w.index >= args.size()) continue;
                const std::string arg = strip(args[w.index]);
                // The wrapper's own definition or a declaration: "std::size_t offset".
                static const std::regex parameter(R"(^[\w:<>]+(?: const)?\s*[&*]?\s+\w+$)");
                if (std::regex_match(arg, parameter)) continue;
                reads.push_back({arg, at, is_parameter(t, at, arg)});
            }
        }
        return reads;
    }

    // A wrapper a header declares serves every file that may include it.
    bool declared_in_header(const Wrapper& w) const {
        if (fs::path(w.path).extension() == ".h") return true;
        const SourceFile* header = file(stem(w.path) + ".h");
        return header && header->text.find(w.name + "(") != std::string::npos;
    }

    bool is_parameter(const std::string& t, std::size_t at, const std::string& arg) const {
        const auto fn = enclosing_function(t, at);
        if (!fn) return false;
        return std::find(fn->second.begin(), fn->second.end(), arg) != fn->second.end();
    }

    // Every function that hands one of its parameters to a read is a wrapper; wrappers of
    // wrappers too.
    void find_wrappers() {
        for (bool grew = true; grew;) {
            grew = false;
            for (const SourceFile& f : files_) {
                // The function around each forwarded read is a wrapper.
                for (const Read& r : reads_in(f)) {
                    if (!r.forwarded) continue;
                    {
                        const auto fn = enclosing_function(f.text, r.at);
                        if (!fn) continue;
                        const auto p = std::find(fn->second.begin(), fn->second.end(), r.argument);
                        if (p == fn->second.end()) continue;
                        Wrapper w{fn->first, static_cast<std::size_t>(p - fn->second.begin()), f.path};
                        const bool known = std::any_of(wrappers_.begin(), wrappers_.end(), [&](const Wrapper& k) {
                            return k.name == w.name && k.index == w.index && k.path == w.path;
                        });
                        if (!known) {
                            wrappers_.push_back(w);
                            grew = true;
                        }
                    }
                }
            }
        }
    }

    // The values of a position expression at `at` in file `f`: numbers, named constants,
    // elements of constant tables, local variables set from those, both arms of a choice,
    // WIDE(k), joined by + - and *.
    bool evaluate(const std::string& expression, const SourceFile& f, std::size_t at, std::set<long>& out,
                  int depth_left = 6) const {
        if (depth_left == 0) return false;
        std::string e = strip(squeeze(expression));
        static const std::regex wide(R"(^WIDE\((.*)\)$)");
        std::smatch m;
        if (std::regex_match(e, m, wide)) {
            std::set<long> k;
            if (!evaluate(m[1], f, at, k, depth_left - 1))
                for (long n = 0; n < 13; ++n)
                    k.insert(n);
            for (long n : k)
                out.insert(static_cast<long>(reg::LanguageBlock::kWideTextTable) + 31 * n);
            return true;
        }
        // A choice: both arms.
        if (const std::size_t q = top_level(e, "?"); q != std::string::npos) {
            const std::string arms = e.substr(q + 1);
            const std::size_t colon = top_level(arms, ":");
            if (colon == std::string::npos) return false;
            return evaluate(arms.substr(0, colon), f, at, out, depth_left - 1) &&
                   evaluate(arms.substr(colon + 1), f, at, out, depth_left - 1);
        }
        for (const char* op : {"+", "-", "*"}) {
            const std::size_t i = top_level(e, op, true);
            if (i == std::string::npos || i == 0) continue;
            std::set<long> a, b;
            if (!evaluate(e.substr(0, i), f, at, a, depth_left - 1) ||
                !evaluate(e.substr(i + 1), f, at, b, depth_left - 1))
                return false;
            for (long x : a)
                for (long y : b)
                    out.insert(*op == '+' ? x + y : *op == '-' ? x - y : x * y);
            return true;
        }
        static const std::regex number(R"(^(\d+)u?$)");
        if (std::regex_match(e, m, number)) {
            out.insert(std::stol(m[1]));
            return true;
        }
        static const std::regex element(R"(^([\w:]+)\s*\[.*\]$)");
        if (std::regex_match(e, m, element)) {
            const auto table = constants_.table(m[1], f.path);
            if (!table) return false;
            const SourceFile* where = file(table->second);
            for (const std::string& item : table->first)
                if (!where || !evaluate(item, *where, where == &f ? at : where->text.size(), out, depth_left - 1))
                    return false;
            return true;
        }
        static const std::regex name(R"(^[\w:]+$)");
        if (!std::regex_match(e, name)) return false;
        const std::string bare = e.substr(e.rfind("::") == std::string::npos ? 0 : e.rfind("::") + 2);
        if (e.rfind("LanguageBlock::", 0) == 0 || (e.find("::") == std::string::npos && block_positions().count(e))) {
            const auto it = block_positions().find(bare);
            if (it == block_positions().end()) return false;
            out.insert(it->second);
            return true;
        }
        std::set<long> values = constants_.values(e, f.path);
        if (values.empty() && e.find("::") == std::string::npos) {
            // A variable set before the read in the same function: "name = <expression>;".
            const std::size_t from = at > 4000 ? at - 4000 : 0;
            const std::string before = f.text.substr(from, at - from);
            const std::regex set(R"((?:^|[^\w.>]))" + e + R"(\s*=\s*([^;=][^;]*);)");
            std::string last;
            for (auto it = std::sregex_iterator(before.begin(), before.end(), set); it != std::sregex_iterator(); ++it)
                last = (*it)[1];
            if (!last.empty()) return evaluate(last, f, at, out, depth_left - 1);
            // Bound from the rows of a constant table: "for (const auto& [t, offset] : titles)".
            static const std::regex binding(R"(\[([\w\s,]*)\]\s*:\s*(\w+))");
            for (auto it = std::sregex_iterator(before.begin(), before.end(), binding); it != std::sregex_iterator(); ++it) {
                const std::vector<std::string> names = split_arguments((*it)[1]);
                const auto n = std::find(names.begin(), names.end(), e);
                if (n == names.end()) continue;
                const auto table = constants_.table((*it)[2], f.path);
                if (!table) return false;
                const SourceFile* where = file(table->second);
                for (const std::string& row : table->first) {
                    const std::vector<std::string> fields = split_arguments(row);
                    const auto index = static_cast<std::size_t>(n - names.begin());
                    if (!where || index >= fields.size() ||
                        !evaluate(fields[index], *where, where->text.size(), out, depth_left - 1))
                        return false;
                }
                return true;
            }
        }
        if (values.empty()) return false;
        out.insert(values.begin(), values.end());
        return true;
    }

    static std::string squeeze(const std::string& in) {
        std::string out;
        for (const char c : in) {
            if (std::isspace(static_cast<unsigned char>(c))) {
                if (!out.empty() && out.back() != ' ') out += ' ';
            } else {
                out += c;
            }
        }
        while (!out.empty() && out.back() == ' ')
            out.pop_back();
        return out;
    }

    // The last (or, for "?" and ":", the first) place of `op` outside parentheses and brackets;
    // ":" never matches a "::".
    static std::size_t top_level(const std::string& e, const char* op, bool last = false) {
        int depth = 0;
        std::size_t found = std::string::npos;
        for (std::size_t i = 0; i < e.size(); ++i) {
            const char c = e[i];
            if (c == '(' || c == '[') ++depth;
            if (c == ')' || c == ']') --depth;
            if (depth != 0 || c != *op) continue;
            if (c == ':' && ((i + 1 < e.size() && e[i + 1] == ':') || (i > 0 && e[i - 1] == ':'))) continue;
            if (c == '-' && i + 1 < e.size() && e[i + 1] == '>') continue;
            if (!last) return i;
            found = i;
        }
        return found;
    }

    const SourceFile* file(const std::string& path) const {
        for (const SourceFile& f : files_)
            if (f.path == path) return &f;
        return nullptr;
    }

    const std::vector<SourceFile>& files_;
    Constants constants_;
    std::vector<Wrapper> wrappers_;
};

// Reads whose position the walk cannot work out from the sources, each followed here through
// the register's own routine or table that gives it: the file and the start of the position.
struct FollowedRead {
    const char* path;
    const char* position;
};
const FollowedRead kFollowedReads[] = {
    // The side transactions' line and prompt texts: FindSideTransactionKind.
    {"app/roa_request.cpp", "kind->lineText"},
    {"sale/cash_transactions.cpp", "kind->lineText"},
    {"sale/cash_transactions.cpp", "kind->promptText"},
    // The preset discount keys' texts: kPresetDiscountTextFirst + 26 x (preset - 1).
    {"core/discount_label.cpp", "kPresetDiscountTextFirst"},
    // The receipt's transaction titles: TransactionTitleOffset.
    {"print/receipt_closing.cpp", "TransactionTitleOffset"},
    {"print/receipt_closing.cpp", "title_offset"},
    {"print/receipt_print.cpp", "offset"},
};

// The positions those routines and tables give.
std::map<long, std::string> followed_positions() {
    std::map<long, std::string> positions;
    for (const int type : {6, 7, 23, 32, 33, 34, 35}) {
        const reg::SideTransactionKind* kind = reg::FindSideTransactionKind(type);
        if (!kind) continue;
        positions.emplace(static_cast<long>(kind->lineText), "side transaction " + std::to_string(type));
        positions.emplace(static_cast<long>(kind->promptText), "side transaction prompt " + std::to_string(type));
    }
    for (int preset = 1; preset <= reg::kPresetDiscountKeys; ++preset)
        positions.emplace(static_cast<long>(reg::kPresetDiscountTextFirst +
                                            reg::kPresetDiscountTextWidth * static_cast<std::size_t>(preset - 1)),
                          "preset discount " + std::to_string(preset));
    for (int state = 0; state <= 9; ++state)
        for (int type = 0; type <= 40; ++type)
            if (const std::size_t offset = reg::TransactionTitleOffset(state, type); offset != 0)
                positions.emplace(static_cast<long>(offset), "title of type " + std::to_string(type));
    return positions;
}

TEST(DemoStoreLanguageTest, EveryTextTheRegisterReadsIsInTheDemoLanguageBlock) {
    const std::vector<SourceFile> files = register_sources();
    ASSERT_GT(files.size(), 100u) << build_paths::register_sources();
    Walk walk = SourceWalker(files).walk();

    // The walk reads the sources as they are: it finds the reads it is known to find.
    for (const long known : {2511L, 2433L, 2459L, 1813L, 4561L, 4572L, 518L, 205L})
        EXPECT_TRUE(walk.positions.count(known)) << known;
    // Every read it cannot work out is one followed above; a new one fails here until it is
    // written so that the walk can follow it, or followed above.
    std::string unfollowed;
    for (const std::string& u : walk.unresolved) {
        const bool followed = std::any_of(std::begin(kFollowedReads), std::end(kFollowedReads), [&](const FollowedRead& r) {
            return u.rfind(std::string(r.path) + ": " + r.position, 0) == 0;
        });
        if (!followed) unfollowed += u + "\n";
    }
    EXPECT_EQ(unfollowed, "");
    walk.positions.merge(followed_positions());

    testsupport::TempDir tmp;
    const std::string store = tmp.file("demo");
    platform::FixedClock clock(platform::encode_date(2026, 6, 15) + platform::encode_time(9, 0, 0));
    demostore::BuildOptions options;
    options.clock = &clock;
    options.minimum_hash_limits = true;
    const demostore::BuildResult built = demostore::build_demo_store(store, options);
    ASSERT_TRUE(built.ok) << built.message;
    const std::string block = platform::fs::read_file(store + "/data/I_REG.ENG");
    ASSERT_EQ(block.size(), reg::kLanguageBlockBytes);

    // LANGUAGE_WALK_LIST=1 lists every position with the read that asks for it.
    if (std::getenv("LANGUAGE_WALK_LIST"))
        for (const auto& [position, where] : walk.positions)
            std::cout << "USED " << position << " " << where << "\n";
    std::string missing;
    for (const auto& [position, where] : walk.positions) {
        if (position < 0 || static_cast<std::size_t>(position) >= block.size()) {
            missing += std::to_string(position) + " (outside the block) " + where + "\n";
            continue;
        }
        const std::string text = block.c_str() + position;
        if (text.find_first_not_of(' ') == std::string::npos) missing += std::to_string(position) + " " + where + "\n";
        // A text ends before the next text the register reads.
        const auto next = walk.positions.upper_bound(position);
        if (next != walk.positions.end() && position + static_cast<long>(text.size()) >= next->first)
            missing += std::to_string(position) + " runs into " + std::to_string(next->first) + ": " + text + "\n";
    }
    EXPECT_EQ(missing, "") << walk.positions.size() << " positions read";
}

} // namespace
