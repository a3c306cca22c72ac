// Code templates (the receipt's barcode) and gift-receipt digits.
#include "register/print/code_template.h"

#include <exception>
#include <memory>

#include "platform/core/error.h"
#include "platform/fs/files.h"
#include "platform/text/format.h"
#include "register/core/register_context.h"
#include "register/core/setting_numbers.h"
#include "register/data/settings_files.h"
#include "shared/settings/storetag_layout.h"
#include "shared/settings/termtag_layout.h"

namespace reg {

namespace {

constexpr int kHeldSaleType = 16;
constexpr char kEndOfFile = 26;

// The unique_ptr calls this deleter only for a non-null pointer, so a failed open never reaches
// fclose, while an exception thrown in mid-read still closes the file.
struct CloseStream {
    void operator()(std::FILE* stream) const { std::fclose(stream); }
};

// The next chunk of a line: up to kCodeTemplateLineChars bytes, ending after a line feed.
// Zero bytes are kept (printer codes may hold them). False at the end of the file.
bool read_chunk(std::FILE* file, const std::string& path, std::string& chunk) {
    chunk.clear();
    while (chunk.size() < static_cast<std::size_t>(kCodeTemplateLineChars)) {
        const int c = std::getc(file);
        if (c == EOF) break;
        chunk.push_back(static_cast<char>(c));
        if (c == '\n') break;
    }
    // getc answers EOF both at the end of the file and on a failure. Without this test a template
    // broken off by a read error would pass for a complete one.
    if (std::ferror(file)) throw platform::FileError("cannot read the template " + path);
    return !chunk.empty();
}

// Appends to out, so the caller can feed a template piece by piece. With data "12-7", the piece
// "A[DATA]B" adds "A12-7B" and "[LENGTH]" adds one byte of value 4.
void expand_chunk(std::string_view chunk, std::string_view data, bool copy_line_ends, std::string& out) {
    if (!copy_line_ends) {
        // The line feed goes first because it hides the carriage return. When a 79-byte piece ends
        // between the two, the return is dropped here and the line feed on the next call.
        if (!chunk.empty() && chunk.back() == '\n') chunk.remove_suffix(1);
        if (!chunk.empty() && chunk.back() == '\r') chunk.remove_suffix(1);
    }
    std::size_t i = 0;
    while (i < chunk.size()) {
        // The search covers this piece only, so a tag split over two pieces is not recognised. The
        // tag runs from the first "[" to the next "]": "[[DATA]" gives the unknown tag "[DATA" and
        // writes nothing.
        const std::size_t close = chunk[i] == '[' ? chunk.find(']', i + 1) : std::string_view::npos;
        if (close == std::string_view::npos) {
            out.push_back(chunk[i++]);
            continue;
        }
        const std::string_view tag = chunk.substr(i + 1, close - i - 1);
        if (tag.size() <= kCodeTemplateTagChars) {
            if (tag == "LENGTH" && !data.empty())
                out.push_back(static_cast<char>(static_cast<unsigned char>(data.size())));
            else if (tag == "DATA")
                out.append(data);
        }
        i = close + 1;
    }
}

bool terminal_flag(RegisterContext& context, shared::TermTagField field) {
    return TerminalNumber(context, field) != 0;
}

} // namespace

int ExpandCodeTemplate(RegisterContext& context, std::string_view template_name, std::string_view data,
                       bool copy_line_ends, std::string& out) {
    // Cleared before the open so that a -1 leaves no old text. After a read error, out holds
    // whatever was expanded up to then.
    out.clear();
    const std::string path = context.settings().data_path(template_name);
    std::unique_ptr<std::FILE, CloseStream> file(platform::fs::open_stream(path, "rb"));
    if (!file) return -1;
    if (data.size() > 255) data = data.substr(0, 255);
    std::string chunk;
    while (read_chunk(file.get(), path, chunk)) {
        // A piece returned as read has at least one byte, so index 0 exists. Byte 26 further along
        // a piece is copied like other printer codes.
        if (chunk[0] == kEndOfFile) break;
        expand_chunk(chunk, data, copy_line_ends, out);
    }
    return 0;
}

std::string BuildReceiptBarcodeData(RegisterContext& context) {
    std::string text;
    // The dash depends on the text so far, not on the part, so an empty transaction number in
    // front leaves no leading dash. Number 1234, clerk 7 and 12.5 eligible points give
    // "1234-7-1250".
    const auto add = [&text](const std::string& part) {
        if (!text.empty()) text += '-';
        text += part;
    };
    // The transaction can be absent: the number is then empty and the clerk comes from the
    // context. The points are read from context.Sale in either case.
    const shared::TransactionBuffer* sale = context.Transaction.get();
    if (terminal_flag(context, shared::TermTagField::bc_receipt_trans)) {
        std::string number = sale ? sale->header().text("posnum") : std::string();
        if (sale && sale->header().integer("type") == kHeldSaleType) number = "OH" + number;
        add(number);
    }
    if (terminal_flag(context, shared::TermTagField::bc_receipt_clerk))
        add(platform::format_c("%i",
                               sale ? static_cast<int>(sale->header().integer("clerk")) : context.Clerk));
    if (terminal_flag(context, shared::TermTagField::bc_receipt_pts_elig))
        add(platform::format_c("%.0f", context.Sale.pointsEligible * 100));
    if (terminal_flag(context, shared::TermTagField::bc_receipt_pts_awrd))
        add(platform::format_c("%.0f", context.Sale.pointsAwarded * 100));
    return text;
}

int PrintBarcodeTemplate(RegisterContext& context, int /*slot*/, std::FILE* stream,
                         std::string_view template_name) {
    // Checked before expanding, since a template's fixed bytes would be written even with empty
    // data.
    const bool any_option = terminal_flag(context, shared::TermTagField::bc_receipt_trans) ||
                            terminal_flag(context, shared::TermTagField::bc_receipt_clerk) ||
                            terminal_flag(context, shared::TermTagField::bc_receipt_pts_elig) ||
                            terminal_flag(context, shared::TermTagField::bc_receipt_pts_awrd);
    if (!any_option) return -1;
    std::string data = BuildReceiptBarcodeData(context);
    if (data.size() > kReceiptBarcodeDataChars) {
        context.LogDiagnostic("barcode data cut to 23 characters: " + data);
        // The cut takes characters off the end, so the points, added last, are lost before the
        // number and clerk.
        data.resize(kReceiptBarcodeDataChars);
    }
    // The whole expansion is collected before anything is written, so a read error halfway leaves
    // no partial printer sequence on the stream.
    std::string bytes;
    try {
        if (ExpandCodeTemplate(context, template_name, data, false, bytes) != 0) return -1;
    } catch (const std::exception& e) {
        context.LogDiagnostic(std::string("barcode template except: ") + e.what());
        return -1;
    }
    if (stream != nullptr && !bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), stream);
    return 0;
}

std::string BuildBarcodeText(RegisterContext& context, std::string_view template_name,
                             std::string_view data) {
    std::string text;
    if (ExpandCodeTemplate(context, template_name, data, false, text) != 0) return "-1";
    return text;
}

void CodeGiftReceiptDigits(RegisterContext& context, std::string& text) {
    const RegisterSettings& settings = context.settings();
    const std::string key = settings.text(
        settings.store_block(), shared::storetag_field(shared::StoreTagField::gift_receipt_encryption));
    // Built apart because the loop still reads text. With the key "ABCDEFGHIJ", " 12.50" becomes
    // "BC.FA".
    std::string coded;
    for (const char c : text) {
        if (c == ' ') continue;
        if (c == '.') {
            coded.push_back(c);
            continue;
        }
        if (c < '0' || c > '9') break;
        const auto digit = static_cast<std::size_t>(c - '0');
        // A key shorter than ten characters ends the price at the first digit it does not cover;
        // what was coded before that digit is kept.
        if (digit >= key.size()) break;
        coded.push_back(key[digit]);
    }
    text = std::move(coded);
}

} // namespace reg
