// Token-level rewriting of local-SQL statements into SQLite statements over virtual tables.
#include "platform/sql/sql_rewrite.h"

#include <algorithm>
#include <map>
#include <optional>

#include "platform/text/strings.h"

namespace platform::sql {

namespace {

bool ident_start(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == '$' || c >= 0x80;
}
bool ident_char(unsigned char c) {
    return ident_start(c) || (c >= '0' && c <= '9');
}
bool is_digit(unsigned char c) {
    return c >= '0' && c <= '9';
}

bool is_word(const Token& t, const char* word) {
    return t.kind == TokenKind::Word && platform::same_text(t.text, word);
}

bool is_punct(const Token& t, const char* p) {
    return t.kind == TokenKind::Punct && t.text == p;
}

// Words that end a table reference instead of naming its alias.
bool ends_reference(const Token& t) {
    static const char* const words[] = {
        "WHERE",  "SET",     "ON",      "LEFT",  "RIGHT",   "INNER", "OUTER", "FULL",   "JOIN",
        "CROSS",  "NATURAL", "GROUP",   "ORDER", "HAVING",  "LIMIT", "UNION", "EXCEPT", "INTERSECT",
        "VALUES", "SELECT",  "DEFAULT", "USING", "INDEXED", "NOT",   "AS"};
    if (t.kind != TokenKind::Word) return true;
    return std::any_of(std::begin(words), std::end(words), [&](const char* w) { return is_word(t, w); });
}

struct Ref {
    std::size_t first = 0, last = 0; // positions in the significant-token list
    std::string text;
    std::string alias; // SQL text of the alias
    bool explicit_alias = false;
};

std::string base_name(std::string_view text) {
    const auto slash = text.find_last_of("\\/:");
    std::string_view name = slash == std::string_view::npos ? text : text.substr(slash + 1);
    const auto dot = name.find_last_of('.');
    if (dot != std::string_view::npos && dot > 0) name = name.substr(0, dot);
    std::string out;
    for (char c : name)
        out.push_back(ident_char(static_cast<unsigned char>(c)) ? c : '_');
    return out.empty() ? std::string("T") : out;
}

} // namespace

std::string quote_identifier(std::string_view name) {
    std::string out = "\"";
    for (char c : name) {
        out.push_back(c);
        if (c == '"') out.push_back('"');
    }
    out.push_back('"');
    return out;
}

std::vector<Token> tokenize(std::string_view s) {
    std::vector<Token> out;
    std::size_t i = 0;
    const std::size_t n = s.size();
    auto push = [&](TokenKind kind, std::size_t from, std::string value = {}) {
        if (kind == TokenKind::Space && !out.empty() && out.back().kind == TokenKind::Space) {
            out.back().text += std::string(s.substr(from, i - from));
            return;
        }
        out.push_back(Token{kind, std::string(s.substr(from, i - from)), std::move(value)});
    };
    while (i < n) {
        const std::size_t from = i;
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c <= ' ') {
            while (i < n && static_cast<unsigned char>(s[i]) <= ' ')
                ++i;
            push(TokenKind::Space, from);
        } else if (c == '-' && i + 1 < n && s[i + 1] == '-') {
            while (i < n && s[i] != '\n')
                ++i;
            push(TokenKind::Space, from);
        } else if (c == '/' && i + 1 < n && s[i + 1] == '*') {
            const auto end = s.find("*/", i + 2);
            i = end == std::string_view::npos ? n : end + 2;
            push(TokenKind::Space, from);
        } else if (c == '\'' || c == '"' || c == '[') {
            const char close = c == '[' ? ']' : static_cast<char>(c);
            std::string value;
            ++i;
            while (i < n) {
                if (s[i] == close) {
                    if (close != ']' && i + 1 < n && s[i + 1] == close) {
                        value.push_back(close);
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                value.push_back(s[i++]);
            }
            push(c == '\'' ? TokenKind::String : TokenKind::QuotedName, from, std::move(value));
        } else if (c == ':' && i + 1 < n && ident_char(static_cast<unsigned char>(s[i + 1]))) {
            ++i;
            while (i < n && ident_char(static_cast<unsigned char>(s[i])))
                ++i;
            push(TokenKind::Parameter, from, std::string(s.substr(from + 1, i - from - 1)));
        } else if (is_digit(c)) {
            while (i < n && (is_digit(static_cast<unsigned char>(s[i])) || s[i] == '.'))
                ++i;
            if (i < n && (s[i] == 'e' || s[i] == 'E')) {
                std::size_t j = i + 1;
                if (j < n && (s[j] == '+' || s[j] == '-')) ++j;
                if (j < n && is_digit(static_cast<unsigned char>(s[j]))) {
                    i = j;
                    while (i < n && is_digit(static_cast<unsigned char>(s[i])))
                        ++i;
                }
            }
            push(TokenKind::Number, from);
        } else if (ident_start(c)) {
            while (i < n && ident_char(static_cast<unsigned char>(s[i])))
                ++i;
            push(TokenKind::Word, from);
        } else {
            static const char* const pairs[] = {"<>", "<=", ">=", "!=", "==", "||"};
            i += std::any_of(std::begin(pairs), std::end(pairs),
                             [&](const char* p) { return s.substr(from, 2) == p; })
                     ? 2
                     : 1;
            push(TokenKind::Punct, from);
        }
    }
    return out;
}

std::vector<std::string> statement_parameters(std::string_view sql) {
    std::vector<std::string> names;
    for (const auto& t : tokenize(sql)) {
        if (t.kind != TokenKind::Parameter) continue;
        if (std::none_of(names.begin(), names.end(),
                         [&](const std::string& n) { return platform::same_text(n, t.value); }))
            names.push_back(t.value);
    }
    return names;
}

RewriteResult rewrite_statement(std::string_view sql,
                                const std::function<std::string(std::string_view)>& table_name) {
    const std::vector<Token> tokens = tokenize(sql);
    std::vector<std::size_t> sig; // positions of significant tokens
    for (std::size_t i = 0; i < tokens.size(); ++i)
        if (tokens[i].kind != TokenKind::Space) sig.push_back(i);
    const std::size_t count = sig.size();
    auto at = [&](std::size_t j) -> const Token* { return j < count ? &tokens[sig[j]] : nullptr; };

    RewriteResult result;
    result.parameters = statement_parameters(sql);

    // Pass 1: table references.
    std::vector<Ref> refs;
    auto parse_ref = [&](std::size_t k) -> std::optional<std::size_t> {
        const Token* t = at(k);
        if (!t) return std::nullopt;
        Ref r;
        r.first = k;
        if (t->kind == TokenKind::QuotedName || t->kind == TokenKind::String) {
            r.text = t->value;
            r.last = k;
        } else if (t->kind == TokenKind::Word && !ends_reference(*t)) {
            r.text = t->text;
            r.last = k;
            if (at(k + 2) && is_punct(*at(k + 1), ".") && at(k + 2)->kind == TokenKind::Word) {
                r.text += "." + at(k + 2)->text;
                r.last = k + 2;
            }
        } else {
            return std::nullopt;
        }
        std::size_t next = r.last + 1;
        if (at(next) && is_word(*at(next), "AS") && at(next + 1)) {
            r.alias = at(next + 1)->text;
            r.explicit_alias = true;
            next += 2;
        } else if (at(next) && (at(next)->kind == TokenKind::QuotedName ||
                                (at(next)->kind == TokenKind::Word && !ends_reference(*at(next))))) {
            r.alias = at(next)->text;
            r.explicit_alias = true;
            next += 1;
        }
        refs.push_back(r);
        return next;
    };
    {
        // One level per parenthesis: whether it holds a subquery, and whether the level is
        // inside its FROM clause (where a comma starts another table).
        struct Level {
            bool subquery = true;
            bool in_from = false;
        };
        std::vector<Level> levels(1);
        for (std::size_t j = 0; j < count; ++j) {
            const Token& t = *at(j);
            if (is_punct(t, "(")) {
                levels.push_back(Level{at(j + 1) && is_word(*at(j + 1), "SELECT"), false});
                continue;
            }
            if (is_punct(t, ")")) {
                if (levels.size() > 1) levels.pop_back();
                continue;
            }
            Level& level = levels.back();
            if (!level.subquery) continue; // inside a function's arguments
            static const char* const clause_ends[] = {"WHERE", "GROUP",  "ORDER",     "HAVING", "LIMIT",
                                                      "UNION", "EXCEPT", "INTERSECT", "SET",    "VALUES"};
            if (std::any_of(std::begin(clause_ends), std::end(clause_ends),
                            [&](const char* w) { return is_word(t, w); }))
                level.in_from = false;
            const bool from = is_word(t, "FROM");
            if (from) level.in_from = true;
            if (from || is_word(t, "JOIN") || is_word(t, "INTO") || (is_word(t, "UPDATE") && j == 0) ||
                (level.in_from && is_punct(t, ","))) {
                if (auto next = parse_ref(j + 1)) j = *next - 1;
            }
        }
    }

    // Aliases of references without one: the file's base name, made unique.
    for (auto& r : refs) {
        if (r.explicit_alias) continue;
        std::string base = base_name(r.text);
        std::string alias = base;
        for (int n = 2; std::any_of(
                 refs.begin(), refs.end(),
                 [&](const Ref& o) {
                     return &o != &r && !o.alias.empty() &&
                            platform::same_text(o.alias, o.explicit_alias ? alias : quote_identifier(alias));
                 });
             ++n)
            alias = base + "_" + std::to_string(n);
        r.alias = quote_identifier(alias);
    }
    for (const auto& r : refs)
        if (std::none_of(result.tables.begin(), result.tables.end(),
                         [&](const std::string& t) { return platform::same_text(t, r.text); }))
            result.tables.push_back(r.text);

    auto ref_of_text = [&](std::string_view text) -> const Ref* {
        for (const auto& r : refs)
            if (platform::same_text(r.text, text)) return &r;
        return nullptr;
    };

    // Whether a single-table select can carry its record numbers.
    std::optional<std::size_t> recno_before; // significant position of the top-level FROM
    if (count && is_word(*at(0), "SELECT") && refs.size() == 1 && at(1) && !is_word(*at(1), "DISTINCT") &&
        !is_word(*at(1), "ALL")) {
        bool plain = true;
        std::optional<std::size_t> from;
        for (std::size_t j = 1; j < count; ++j) {
            const Token& t = *at(j);
            if (!from && is_punct(t, "(")) plain = false;
            if (!from && is_word(t, "FROM")) from = j;
            if (is_word(t, "GROUP") || is_word(t, "UNION") || is_word(t, "EXCEPT") ||
                is_word(t, "INTERSECT") || (is_punct(t, "(") && at(j + 1) && is_word(*at(j + 1), "SELECT")))
                plain = false;
        }
        if (plain && from) recno_before = from;
    }
    // Whether that select lists every column: "*" or "qualifier.*".
    const bool all_columns =
        recno_before && ((*recno_before == 2 && is_punct(*at(1), "*")) ||
                         (*recno_before == 4 && is_punct(*at(2), ".") && is_punct(*at(3), "*") &&
                          (at(1)->kind == TokenKind::Word || at(1)->kind == TokenKind::QuotedName)));
    std::size_t select_list_at = 0, select_list_end = 0;

    // Pass 2: emit.
    std::string& out = result.sql;
    std::vector<int> ref_at(count, -1);
    std::vector<bool> skip(count, false);
    for (std::size_t r = 0; r < refs.size(); ++r) {
        ref_at[refs[r].first] = static_cast<int>(r);
        for (std::size_t k = refs[r].first + 1; k <= refs[r].last; ++k)
            skip[k] = true;
    }
    int depth = 0;
    bool in_set = false;
    bool group_seen = false, order_seen = false;
    std::optional<std::size_t> group_keys_from, group_keys_to, tail_at;
    std::size_t j = 0; // significant position of the next significant token
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const Token& t = tokens[i];
        if (t.kind == TokenKind::Space) {
            if (j < count && skip[j]) continue; // inside a reference
            out += t.text;
            continue;
        }
        const std::size_t p = j++;
        if (skip[p]) continue;
        if (is_punct(t, "(")) ++depth;
        if (is_punct(t, ")")) --depth;
        if (depth == 0 && t.kind == TokenKind::Word) {
            if (is_word(t, "SET") && refs.size() && count && is_word(*at(0), "UPDATE")) in_set = true;
            if (is_word(t, "WHERE") || is_word(t, "FROM")) in_set = false;
            if (group_keys_from && !group_keys_to &&
                (is_word(t, "HAVING") || is_word(t, "LIMIT") || is_word(t, "ORDER")))
                group_keys_to = out.size();
            if (is_word(t, "LIMIT") && !tail_at) tail_at = out.size();
            if (is_word(t, "ORDER") && at(p + 1) && is_word(*at(p + 1), "BY")) order_seen = true;
            if (is_word(t, "BY") && p > 0 && is_word(*at(p - 1), "GROUP")) {
                group_seen = true;
                out += t.text;
                group_keys_from = out.size();
                continue;
            }
        }
        if (depth == 0 && is_punct(t, ";")) {
            if (group_keys_from && !group_keys_to) group_keys_to = out.size();
            if (!tail_at) tail_at = out.size();
        }
        if (recno_before && p == *recno_before) {
            // Keep the blank before FROM where it was.
            out += ", " + refs[0].alias + ".rowid AS " + quote_identifier(kRecnoColumn) + " ";
            result.record_numbers = true;
            select_list_end = out.size();
        }
        if (ref_at[p] >= 0) {
            const Ref& r = refs[static_cast<std::size_t>(ref_at[p])];
            out += table_name(r.text);
            if (!r.explicit_alias) out += " AS " + r.alias;
            continue;
        }
        // A qualifier: table.column or path.column.
        const bool dotted =
            p + 2 < count && is_punct(*at(p + 1), ".") &&
            (t.kind == TokenKind::Word || t.kind == TokenKind::QuotedName || t.kind == TokenKind::String);
        if (dotted) {
            const bool set_target = in_set && depth == 0 && p > 0 &&
                                    (is_word(*at(p - 1), "SET") || is_punct(*at(p - 1), ",")) &&
                                    p + 3 < count && is_punct(*at(p + 3), "=");
            if (set_target) {
                // SQLite takes no qualifier on a SET target: drop it and its point.
                skip[p + 1] = true;
                continue;
            }
            const std::string unquoted = t.kind == TokenKind::Word ? t.text : t.value;
            if (const Ref* r = ref_of_text(unquoted);
                r && (t.kind != TokenKind::Word || !r->explicit_alias)) {
                out += r->alias;
                continue;
            }
        }
        // A column after a qualifier written in single quotes: an identifier.
        if (t.kind == TokenKind::String && p >= 2 && is_punct(*at(p - 1), ".")) {
            out += quote_identifier(t.value);
            continue;
        }
        out += t.text;
        if (p == 0) select_list_at = out.size();
    }
    if (all_columns && select_list_end > select_list_at)
        result.records_sql = out.substr(0, select_list_at) + " " + refs[0].alias + ".rowid AS " +
                             quote_identifier(kRecnoColumn) + " " + out.substr(select_list_end);
    if (group_seen && !order_seen && group_keys_from) {
        const std::size_t to = group_keys_to ? *group_keys_to : out.size();
        std::string keys = platform::trim(out.substr(*group_keys_from, to - *group_keys_from));
        const std::size_t where = tail_at ? *tail_at : out.size();
        std::string tail = out.substr(where);
        out.erase(where);
        while (!out.empty() && static_cast<unsigned char>(out.back()) <= ' ')
            out.pop_back();
        out += " ORDER BY " + keys + " " + tail;
    }
    return result;
}

} // namespace platform::sql
