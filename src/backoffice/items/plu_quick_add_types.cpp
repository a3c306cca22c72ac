// The copy-record field list, the shared counters of SYSVARS.DBF and the remote-printer names.
#include "backoffice/items/plu_quick_add.h"

#include <cstdint>
#include <limits>

#include "platform/core/error.h"
#include "platform/data/table.h"
#include "platform/fs/files.h"
#include "platform/ini/ini_file.h"
#include "platform/text/cp1252.h"
#include "platform/text/strings.h"
#include "shared/tables/history_fields.h"

namespace bo {

namespace pd = platform::data;

namespace {

bool counter_digit(char c) {
    return c >= '0' && c <= '9';
}

// The numeric ending as the INTEGER column holds it (0 when it does not fit).
std::int64_t counter_integer_of(std::string_view code) {
    const std::string ending = TSysVars_Tablefields::NumericSuffix(code);
    // 2147483647, the largest value that fits, has ten digits. A longer ending gives 0 at once,
    // which also keeps the sum well within 64 bits; a ten-digit one such as 2147483648 is caught
    // by the last test.
    if (ending.size() > 10) return 0;
    std::int64_t n = 0;
    for (char c : ending)
        n = n * 10 + (c - '0');
    return n > std::numeric_limits<std::int32_t>::max() ? 0 : n;
}

} // namespace

void TListCopyRecordFields::Load(const platform::IniFile& ini) {
    lines_ = ini.ReadSectionValues("COPY_RECORD");
    // Added at the end because IsCopied stops at the first line of a name: they decide only when
    // the section has no line of its own for these fields.
    lines_.push_back("code=no");
    lines_.push_back("plu_num=no");
    loaded_ = true;
}

// A line without "=" counts as a name with an empty value, and that field is copied. "PRICE = No"
// refuses PRICE, since both sides are trimmed and lowered before comparing.
bool TListCopyRecordFields::IsCopied(std::string_view field_name) const {
    const std::string wanted = platform::lower_text(platform::trim(field_name));
    for (const std::string& line : lines_) {
        const std::size_t eq = line.find('=');
        const std::string name = line.substr(0, eq);
        if (platform::lower_text(platform::trim(name)) != wanted) continue;
        const std::string value = platform::lower_text(
            platform::trim(eq == std::string::npos ? std::string() : line.substr(eq + 1)));
        return value != "no" && value != "0";
    }
    return true;
}

// "7" and "A1" advance, being no longer than two characters; "AB12" does as well, while "AB1",
// "12X" and an empty value do not.
bool CounterValueAdvances(std::string_view value) {
    if (value.empty() || !counter_digit(value.back())) return false;
    return value.size() <= 2 || counter_digit(value[value.size() - 2]);
}

std::string TakeAutoProductCode(TSysVars_Tablefields& vars, const std::string& counter,
                                std::string* successor) {
    if (!vars.VARCODE_Exists(counter)) return {};
    const std::string current = vars.STRING().AsString();
    // An empty counter is not held back here but goes on to TakeNextCode.
    if (!current.empty() && !CounterValueAdvances(current)) {
        // Nothing to advance: every insert gets the same value, as stored.
        if (successor) *successor = current;
        return current;
    }
    std::string code = vars.TakeNextCode(counter);
    if (code.empty()) return {};
    // The row is looked up again so that `successor` gets what is stored now. StepBackCounter
    // later compares against it to see whether the code can be returned.
    if (successor) *successor = vars.VARCODE_Exists(counter) ? vars.STRING().AsString() : std::string();
    return code;
}

bool StepBackCounter(TSysVars_Tablefields& vars, const std::string& counter, const std::string& code,
                     const std::string& successor) {
    if (code.empty() || !vars.VARCODE_Exists(counter)) return false;
    auto* table = dynamic_cast<pd::Table*>(vars.Table);
    if (!table) return false;
    // CheckEditMode waits for another workstation's lock and reads the row again, so the
    // comparison below sees what the counter holds while no one else can take from it.
    if (!vars.CheckEditMode()) return false;
    try {
        // If "A0012" was handed out and the counter went to "A0013", it moves back only while it
        // still reads "A0013". At "A0014" another insert has taken a code, and stepping back would
        // hand that one out twice.
        if (platform::trim(vars.STRING().AsString()) != platform::trim(successor)) {
            table->Cancel();
            return false;
        }
        vars.STRING().SetAsString(code);
        // The row keeps the counter as text and as a number, so both columns are set in the same
        // post.
        vars.Basefields(vars.INTEGER_ind).SetAsInteger(counter_integer_of(code));
        table->Post();
        return true;
    } catch (const platform::Error&) {
        // Cancel ends the edit that CheckEditMode began, so a failed write does not leave the row
        // in edit.
        try {
            table->Cancel();
        } catch (const platform::Error&) {
            // Nothing pending: the counter is as it was.
        }
        return false;
    }
}

std::vector<std::string> DefaultRemotePrinterNames() {
    return {"None", "Primary", "Secondary", "Remote A", "Remote B"};
}

std::vector<std::string> RemotePrinterNames(const std::string& path) {
    std::vector<std::string> names = DefaultRemotePrinterNames();
    if (!platform::fs::file_exists(path)) return names;
    const std::string text = platform::cp1252_to_utf8(platform::fs::read_file(path));
    std::size_t start = 0;
    // The loop ends with the names or the text, whichever is first. A file of two lines replaces
    // "None" and "Primary" and keeps the other three; an empty line makes its name empty.
    for (std::size_t i = 0; i < names.size() && start < text.size(); ++i) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        names[i] = line;
        start = end + 1;
    }
    return names;
}

} // namespace bo
