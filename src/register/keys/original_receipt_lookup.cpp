// The earlier receipt of a void, return or exchange (original_receipt_lookup.h).
#include "register/keys/original_receipt_lookup.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <span>
#include <string>
#include <system_error>
#include <vector>

#include "platform/fs/files.h"
#include "platform/text/format.h"
#include "platform/text/strings.h"
#include "register/core/register_context.h"
#include "register/core/sale_text.h"
#include "register/core/sales_file.h"
#include "register/core/setting_numbers.h"
#include "register/core/table_fields.h"
#include "register/data/record_file.h"
#include "register/data/record_layer.h"
#include "register/data/record_view.h"
#include "register/data/settings_files.h"
#include "register/keys/function_dispatch.h"
#include "register/keys/function_prompt.h"
#include "register/sale/sale_lines.h"
#include "register/signin/jinput.h"
#include "shared/settings/termtag_layout.h"

namespace reg {

namespace {

// Lengths are in characters: the first two cut the parts of an answer, the next two limit what can
// be typed at a prompt. The last two constants place the transaction code in a stored sale at
// bytes 2 to 8.
constexpr int kReceiptChars = 11;
constexpr int kClerkChars = 4;
constexpr int kReceiptPromptChars = 20;
constexpr int kAmountPromptChars = 10;
constexpr std::size_t kPosnumOffset = 2;
constexpr std::size_t kPosnumBytes = 7;

// Gives at least one part when `most` is 1 or more, so an empty text yields one empty part. Empty
// parts between dashes are kept, which holds the later parts in their positions.
std::vector<std::string> split_dashes(std::string_view text, std::size_t most) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (parts.size() < most) {
        const std::size_t dash = text.find('-', start);
        // The last allowed part ends at the next dash and the rest is dropped: with `most` 4,
        // "7-12-1250-300-9" gives "7", "12", "1250" and "300".
        if (dash == std::string_view::npos || parts.size() + 1 == most) {
            const std::size_t end = dash == std::string_view::npos ? text.size() : dash;
            parts.emplace_back(text.substr(start, end - start));
            break;
        }
        parts.emplace_back(text.substr(start, dash - start));
        start = dash + 1;
    }
    return parts;
}

std::string cut(std::string text, int length) {
    if (static_cast<int>(text.size()) > length) text.resize(static_cast<std::size_t>(length));
    return text;
}

bool terminal_flag(RegisterContext& context, shared::TermTagField field) {
    return TerminalNumber(context, field) != 0;
}

// One prompt of the look-up; Enter and the scanned-text key give the answer in `text`.
int ask(RegisterContext& context, const std::string& label, int length, bool scanner, std::string& text) {
    FunctionPrompt prompt;
    prompt.caption = label;
    prompt.maxLength = length;
    // The clear key ends the prompt like an exit key, and the callers answer it by asking again
    // with an empty text.
    prompt.exitKeys = {context.prompts().clear_key};
    if (scanner) {
        prompt.exitKeys.push_back(end_code::ScannerData);
        prompt.deviceKeys = true;
    }
    const int key = RunFunctionPrompt(context, prompt);
    // A scan leaves its text in the scan buffer, not in the prompt, so the key decides where the
    // answer is taken from. Callers must check the returned key before they use the text, since it
    // is filled for Escape as well.
    text = key == end_code::ScannerData ? context.prompts().scan_buffer : prompt.text;
    text = platform::trim(text);
    return key;
}

// The transaction code of a stored sale record.
std::string record_posnum(const std::vector<std::uint8_t>& record) {
    std::string code;
    // Stops at the first zero byte, after 7 bytes or at the end of the record, so a short record
    // gives a short or empty code instead of a read past its end.
    for (std::size_t i = kPosnumOffset;
         i < kPosnumOffset + kPosnumBytes && i < record.size() && record[i] != 0; ++i)
        code.push_back(static_cast<char>(record[i]));
    return platform::trim(code);
}

// Whether the sales file at `path` holds the receipt; a file that cannot be opened holds none.
bool sales_file_holds(RegisterContext& context, const std::string& path, const std::string& receipt) {
    RecordFiles& files = context.recordFiles();
    const int slot = files.recfile_open(path, 0, true, false, false);
    if (slot < 0) return false;
    bool found = false;
    std::vector<std::uint8_t> record;
    // An answer of 1 is a record, 0 the end of the file, and anything else a read failure. Every
    // exit from the loop goes through the close below, so the slot is given back.
    for (int got = files.recfile_first(slot, record); got != 0; got = files.recfile_next(slot, record)) {
        if (got != 1) {
            context.LogDiagnostic("original receipt search: " + path + " could not be read (" +
                                  std::to_string(got) + ")");
            break;
        }
        // The record is checked before its code is compared. Damage ends this file's search, so a
        // receipt stored behind the damaged sale is not found in this file.
        const std::string problem = stored_sale_problem(record.data(), record.size());
        if (!problem.empty()) {
            context.LogDiagnostic("original receipt search: " + path + " has a damaged sale: " + problem);
            break;
        }
        if (record_posnum(record) == receipt) {
            found = true;
            break;
        }
    }
    files.recfile_close(slot);
    return found;
}

// The amount or points prompt: nothing typed keeps 0; Escape answers false.
bool ask_amount(RegisterContext& context, const std::string& label, double& value) {
    // The clear key starts the prompt over. On Escape `value` is left as it was.
    for (;;) {
        std::string text;
        const int key = ask(context, label, kAmountPromptChars, false, text);
        if (key == end_code::Escape) return false;
        if (key == context.prompts().clear_key) continue;
        value = ParseAmountText(text);
        return true;
    }
}

} // namespace

double HundredthsValue(std::string_view text) {
    const std::string trimmed = platform::trim(text);
    double number = 0.0;
    const char* begin = trimmed.data();
    // `from_chars` does not accept a leading plus sign, so it is stepped over.
    if (!trimmed.empty() && *begin == '+') ++begin;
    // The conversion stops at the first character that does not belong to the number, so "1250x"
    // reads as 1250. Empty text, text that starts with no number and a number out of range give 0.
    if (std::from_chars(begin, trimmed.data() + trimmed.size(), number).ec != std::errc()) return 0.0;
    // Rounding comes before the division: "1250" gives 12.50 and "1250.6" gives 12.51. A decimal
    // point does not switch to whole units as it does at the separate amount prompt, so "12.50"
    // gives 0.13.
    return std::round(number) / 100.0;
}

// "1001-12-1250-300" gives receipt 1001, clerk 12, amount 12.50 and points 3.00. The cuts depend
// on the number of parts: "123456789012" alone becomes "12345678901", and "1001-12345" gives clerk
// "1234", while three or more parts leave both uncut.
OriginalReceipt SplitReceiptAnswer(std::string_view text) {
    const std::vector<std::string> parts = split_dashes(text, 4);
    OriginalReceipt out;
    if (parts.empty()) return out;
    out.receipt = platform::trim(parts.size() == 1 ? cut(parts[0], kReceiptChars) : parts[0]);
    if (parts.size() >= 2)
        out.clerk = platform::trim(parts.size() == 2 ? cut(parts[1], kClerkChars) : parts[1]);
    if (parts.size() >= 3) out.amount = HundredthsValue(parts[2]);
    if (parts.size() >= 4) out.points = HundredthsValue(parts[3]);
    return out;
}

// The same split one place further on: "12-1250-300" gives clerk 12, amount 12.50 and points 3.00.
OriginalReceipt SplitClerkAnswer(std::string_view text) {
    const std::vector<std::string> parts = split_dashes(text, 3);
    OriginalReceipt out;
    if (parts.empty()) return out;
    out.clerk = platform::trim(parts[0]);
    if (parts.size() >= 2) out.amount = HundredthsValue(parts[1]);
    if (parts.size() >= 3) out.points = HundredthsValue(parts[2]);
    return out;
}

std::string OriginalReceiptLabel(const RegisterContext& context, std::size_t position, const char* english) {
    std::string label = platform::trim(context.LanguageTexts.TextAt(position));
    if (label.empty()) label = english;
    // Pads on the left or cuts to 16 characters, so the colons line up: "Original Rcpt#" has 14
    // characters and gets two blanks in front.
    return platform::format_c("%16.16s :", label.c_str());
}

// `receipt` must not be blank, because a stored sale with a blank code would match it;
// LookUpOriginalReceipt refuses an empty receipt beforehand.
bool ReceiptInTerminalSales(RegisterContext& context, std::string_view receipt) {
    RegisterSettings& settings = context.settings();
    const std::string wanted = platform::trim(receipt);
    const std::int64_t own =
        settings.number(settings.terminal_block(), shared::termtag_field(shared::TermTagField::terminal_num));
    for (int terminal = kFirstLookUpTerminal; terminal <= kLastLookUpTerminal; ++terminal) {
        const std::string directory = platform::trim(settings.terminal_directory(terminal));
        // This applies to the terminal's own number as well: without a directory in the store
        // record its file is not searched.
        if (directory.empty()) continue;
        const std::string path =
            terminal == own ? sales_file_path(settings) : path_join(directory, kSalesFileName);
        if (path.empty()) continue;
        // The first file that holds the receipt ends the search, and the remaining terminals are
        // not opened.
        if (sales_file_holds(context, path, wanted)) return true;
    }
    return false;
}

// The cheap answers come first: a blank clerk, a missing staff file and the signed-in clerk are
// accepted before the staff table is opened.
bool OriginalClerkAccepted(RegisterContext& context, std::string_view clerk) {
    const std::string answer = platform::trim(clerk);
    if (answer.empty()) return true;
    if (!platform::fs::file_exists(context.settings().data_path("STAFF.DBF"))) return true;
    char* end = nullptr;
    const long number = std::strtol(answer.c_str(), &end, 10);
    // The whole answer must be digits with an optional sign: "12" is a number, while "12x" stops
    // at the x and is refused.
    const bool numeric = end != nullptr && *end == '\0';
    if (numeric && number == context.Clerk) return true;
    if (!numeric) return false;

    // The table is created on first use and kept in the context. It is not closed here, so later
    // look-ups find it open.
    if (!context.StaffTable) context.StaffTable = std::make_shared<TSTAFF_DBF>(context.layer());
    TSTAFF_DBF& staff = *context.StaffTable;
    if (!staff.IsOpen() && staff.Open() != 1) return false;
    BpLayer& layer = context.layer();
    const std::span<std::uint8_t> record = staff.record();
    // The record buffer serves as the search key: it is cleared, USER is set, and the seek then
    // works on that same buffer. Clearing first keeps fields of an earlier record out of the key.
    layer.bp_clear_record(staff.handle, record);
    RecordView view = layer.view(staff.handle, record);
    view.set_number("USER", static_cast<double>(number));
    if (layer.bp_seek_near(staff.handle, record) != 1) return false;
    // A near seek can succeed on a neighbouring record, so USER is read back from the buffer and
    // compared. Looking for 12 among users 10 and 15 must not accept 15.
    return static_cast<long>(view.number("USER")) == number;
}

std::uint8_t LookUpOriginalReceipt(RegisterContext& context, OriginalReceipt& found, int transaction_type) {
    // Emptied first and filled just before the accepted return, so each Escape on the way leaves
    // the caller with an empty result.
    found = OriginalReceipt{};
    const int clear_key = context.prompts().clear_key;

    // The receipt.
    OriginalReceipt answer;
    for (;;) {
        std::string text;
        const int key =
            ask(context, OriginalReceiptLabel(context, original_receipt_text::Receipt, "Original Rcpt#"),
                kReceiptPromptChars, true, text);
        if (key == end_code::Escape) return kOriginalReceiptEscaped;
        if (key == clear_key) continue;
        // The whole answer is replaced on each pass, so a clerk or amount from a refused receipt
        // does not carry over to the next try.
        answer = SplitReceiptAnswer(text);
        if (answer.receipt.empty()) {
            RefuseFunction(context);
            continue;
        }
        // Returns and exchanges leave the loop before the sales files are searched; other types
        // need a match in them.
        if (transaction_type == 26 || transaction_type == 27) break;
        if (ReceiptInTerminalSales(context, answer.receipt)) break;
        RefuseFunction(context);
    }

    // The clerk who rang it.
    while (answer.clerk.empty()) {
        std::string text;
        const int key =
            ask(context, OriginalReceiptLabel(context, original_receipt_text::Clerk, "Original Clerk#"),
                kReceiptPromptChars, true, text);
        if (key == end_code::Escape) return kOriginalReceiptEscaped;
        if (key == clear_key) continue;
        const OriginalReceipt clerk = SplitClerkAnswer(text);
        if (!OriginalClerkAccepted(context, clerk.clerk)) {
            AskWarning(context, kUnknownClerkMessage, "", true);
            continue;
        }
        answer.clerk = clerk.clerk;
        // Values from the receipt answer win, with 0 standing for missing: after "1001--1250" the
        // clerk answer "12-900" sets clerk 12 and keeps the amount 12.50.
        if (answer.amount == 0.0) answer.amount = clerk.amount;
        if (answer.points == 0.0) answer.points = clerk.points;
        // Without this break an accepted blank clerk would keep the loop condition true and bring
        // the prompt back.
        break; // an empty answer is accepted too
    }

    // Its amount and points, when the receipt barcode carries them.
    if (terminal_flag(context, shared::TermTagField::bc_receipt_pts_elig) && answer.amount == 0.0 &&
        !ask_amount(context, OriginalReceiptLabel(context, original_receipt_text::Amount, "Original Amount"),
                    answer.amount))
        return kOriginalReceiptEscaped;
    // Points have their own terminal setting, separate from the amount's. A typed 0 cannot be told
    // from a missing value, so it leads to this prompt too.
    if (terminal_flag(context, shared::TermTagField::bc_receipt_pts_awrd) && answer.points == 0.0 &&
        !ask_amount(context, OriginalReceiptLabel(context, original_receipt_text::Points, "Original Points"),
                    answer.points))
        return kOriginalReceiptEscaped;

    found = answer;
    return kOriginalReceiptAccepted;
}

} // namespace reg
