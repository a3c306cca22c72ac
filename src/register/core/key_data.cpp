// Custom jobs: the job table, the key data line and record, the flush and the cancel.
#include "register/core/key_data.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>
#include <vector>

#include "platform/fs/files.h"
#include "platform/text/cp1252.h"
#include "register/core/custom_prompts.h"
#include "register/core/line_tags.h"
#include "register/core/main_form_services.h"
#include "register/core/register_context.h"
#include "register/data/data_context.h"
#include "register/data/dates.h"
#include "register/data/messages.h"
#include "register/data/record_file.h"
#include "register/data/record_layer.h"
#include "register/data/record_view.h"
#include "register/data/settings_files.h"
#include "shared/sale/card_field_cipher.h"
#include "shared/sale/transaction_buffer.h"
#include "shared/settings/storetag_layout.h"
#include "shared/settings/systag_layout.h"
#include "shared/settings/termtag_layout.h"

namespace reg {

namespace {

std::string format(const char* pattern, double value) {
    char buf[64];
    std::snprintf(buf, sizeof buf, pattern, value);
    return buf;
}

std::string money(double value) {
    return format("%.2f", value);
}

// Every character but the last four becomes "*".
std::string keep_last_four(std::string_view text) {
    std::string out(text);
    for (std::size_t i = 0; i + 4 < out.size(); ++i)
        out[i] = '*';
    return out;
}

// The card number as the line carries it: never more than its last four digits.
std::string masked_card_number(std::string_view stored) {
    if (stored.empty()) return {};
    if (shared::CardFieldCipher::is_enciphered(stored))
        return shared::CardFieldCipher::masked(shared::CardField::Number, stored);
    return keep_last_four(stored);
}

std::string system_text(const RegisterContext& context, shared::SysTagField field) {
    return context.settings().text(context.settings().system_block(), shared::systag_field(field));
}

std::string date_text(const RegisterContext& context, PackedDate date, int picture) {
    std::string out;
    return format_date(context.data(), out, date, picture);
}

// Writes a zero-terminated cp1252 text into its place of the record (the caller has checked
// the length).
void put_text(std::vector<std::uint8_t>& record, std::size_t offset, std::size_t width,
              std::string_view bytes) {
    const std::size_t n = std::min(bytes.size(), width - 1);
    std::memcpy(record.data() + offset, bytes.data(), n);
    record[offset + n] = 0;
}

std::string get_text(const std::vector<std::uint8_t>& record, std::size_t offset, std::size_t width) {
    const auto* start = reinterpret_cast<const char*>(record.data() + offset);
    return std::string(start, strnlen(start, width));
}

// The job table's row of `job`; false when the table cannot be opened (after its message) or
// has no such job.
bool read_job(RegisterContext& context, int job, CustomJob& out) {
    BpLayer& layer = context.layer();
    const int handle = layer.bp_open(kKeyDataTableName);
    if (handle < 0) {
        show_message(context.data(), 3, "Couldn't open KEYDATA file.");
        return false;
    }
    BpRecord rec = layer.bp_alloc_record(handle);
    layer.bp_clear_record(handle, rec);
    layer.bp_select_index(handle, layer.bp_tag_index(handle, "JOB#"));
    RecordView view = layer.view(handle, rec);
    view.set_number("JOB#", job);
    if (layer.bp_seek(handle, rec) != 1) {
        layer.bp_close(handle);
        return false;
    }
    out.number = job;
    out.promptTable = view.text("CUSTOM_JOB");
    out.enforce = !view.text("ENFORCE?").empty();
    out.noSave = !view.text("NO_SAVE?").empty();
    out.outFile = view.text("OUT_FILE");
    // STD_1 to STD_54; a job file laid out before the switches had their own names keeps them
    // as the array STD.
    const bool numbered = !view.has_field("STD_1") && view.has_field("STD");
    for (int n = 0; n < kStandardFieldCount; ++n)
        out.standard[n] =
            numbered ? !view.text("STD", n).empty() : !view.text("STD_" + std::to_string(n + 1)).empty();
    layer.bp_close(handle);
    return true;
}

void refuse(RegisterContext& context, const char* what, int job) {
    std::string text;
    format_string(text, what, job);
    context.LogDiagnostic(text);
    show_message(context.data(), 3, text);
}

// A record file slot of KEYDATA.DAT, or -1 (after the message).
int open_key_data(RegisterContext& context, int mode) {
    const std::string path = KeyDataFilePath(context);
    const int slot = path.empty() ? -1 : context.recordFiles().recfile_open(path, mode, true, true, false);
    return slot;
}

} // namespace

std::string KeyDataFilePath(const RegisterContext& context) {
    const RegisterSettings& settings = context.settings();
    const std::int64_t terminal =
        settings.number(settings.terminal_block(), shared::termtag_field(shared::TermTagField::terminal_num));
    const std::string directory = settings.terminal_directory(static_cast<int>(terminal));
    if (directory.empty()) return {};
    return path_join(directory, kKeyDataFileName);
}

std::string StandardFieldText(const RegisterContext& context, int n, int selected_line) {
    static const shared::TransactionBuffer empty_sale(0);
    const shared::TransactionBuffer& sale = context.Transaction ? *context.Transaction : empty_sale;
    const shared::ConstSaleFields h = sale.header();
    auto integer = [&](const char* name) { return std::to_string(h.integer(name)); };
    auto day = [&](const char* name) {
        return date_text(context, daynum_to_packed(static_cast<std::int32_t>(h.integer(name))), 10);
    };
    if (n >= 37) {
        if (selected_line < 0) return {};
        static const shared::SaleLine empty_line;
        const shared::ConstSaleFields l =
            selected_line < sale.line_count() ? sale.line(selected_line) : empty_line.fields();
        auto li = [&](const char* name) { return std::to_string(l.integer(name)); };
        switch (n) {
        case 37:
            return l.text("code");
        case 38:
            return l.text("desc");
        case 39:
            return l.text("dept");
        case 40:
            return li("type");
        case 41:
            return li("stock");
        case 42:
            return l.text("tax");
        case 43:
            return li("gst");
        case 44:
            return li("pst");
        case 45:
            return money(l.real("price"));
        case 46:
            return li("sale");
        case 47:
            return li("tax1shift");
        case 48:
            return li("tax2shift");
        case 49:
            return money(l.real("qty"));
        case 50:
            return money(l.real("saleqty"));
        case 51:
            return money(l.real("discount"));
        case 52:
            return li("disctype");
        case 53:
            return money(l.real("amount"));
        case 54:
            return li("clerk");
        default:
            return {};
        }
    }
    if (n >= 25 && n <= 36) return money(h.real("payamoun", static_cast<std::size_t>(n - 25)));
    switch (n) {
    case 1:
        return h.text("posnum");
    case 2:
        return day("date");
    case 3:
        return day("paydate");
    case 4: {
        // The stored time: minutes, hours, hundredths, seconds.
        const std::span<const std::uint8_t> b = h.bytes();
        const std::size_t at = shared::sale_header_field("time").offset;
        char buf[16];
        std::snprintf(buf, sizeof buf, "%02d:%02d", b[at + 1], b[at]);
        return buf;
    }
    case 5:
        return integer("store");
    case 6:
        return integer("terminal");
    case 7:
        return integer("cashier");
    case 8:
        return integer("clerk");
    case 9:
        return integer("type");
    case 10:
        return integer("status");
    case 11:
        return h.text("custcode");
    case 12:
        return h.text("custname");
    case 13:
        return h.text("gstexmpt");
    case 14:
        return h.text("pstexmpt");
    case 15:
        return integer("authed");
    case 16:
        return h.text("authnum");
    case 17:
        return masked_card_number(h.text("cardnum"));
    case 18:
        return shared::CardFieldCipher::from_program_directory(context.settings().program_directory())
            .reveal(shared::CardField::Expiry, h.text("expiry"));
    case 19:
        return money(h.real("taxable"));
    case 20:
        return money(h.real("tax1"));
    case 21:
        return money(h.real("tax2"));
    case 22:
        return money(h.real("total"));
    case 23:
        return money(h.real("change"));
    case 24:
        return money(h.real("exchange"));
    default:
        return {};
    }
}

int RunCustomJob(RegisterContext& context, int job, int wantTrailer, int reportedFunction, int answer) {
    context.LogDiagnostic("MenuPtr s");
    const int selected = SelectedLineIndex(context);

    CustomJob settings;
    if (!read_job(context, job, settings)) return -1;

    context.CustomPrompts.clear();
    if (!settings.promptTable.empty() && LoadCustomPrompts(context, settings.promptTable) != 1)
        context.CustomPrompts.clear();
    context.data().set_date_order(MonthDayYear);
    const bool prompts = !context.CustomPrompts.empty();

    ClearPromptValues(context);
    if (prompts && ShowKeyDataEntry(context, job, settings.enforce) != 1) {
        context.CustomPrompts.clear();
        return -1;
    }

    // The line, in stored (cp1252) bytes.
    std::string path;
    std::string line;
    if (!settings.noSave) {
        path = CustomJobOutputPath(context, settings, prompts);
        if (path.empty()) {
            context.CustomPrompts.clear();
            return -1;
        }
        char head[64];
        std::snprintf(head, sizeof head, "4,92,%i,", job);
        line = head;
        bool written = false;
        if (job == kOverrideJob) {
            std::snprintf(head, sizeof head, "%i", reportedFunction);
            line += head;
            line += '\xBA';
            std::snprintf(head, sizeof head, "%i,", answer);
            line += head;
        }
        for (int n = 1; n <= kStandardFieldCount; ++n) {
            if (!settings.standard[n - 1]) continue;
            if (written) line += ',';
            line += platform::utf8_to_cp1252(StandardFieldText(context, n, selected));
            written = true;
        }
        if (wantTrailer != 0) {
            if (written) line += ',';
            const std::int64_t store = context.settings().number(
                context.settings().store_block(), shared::storetag_field(shared::StoreTagField::store_num));
            char trailer[128];
            std::snprintf(trailer, sizeof trailer, "%s,%i,%i,%i",
                          date_text(context, today_packed(context.data()), 3).c_str(),
                          static_cast<int>(store), static_cast<int>(context.Clerk),
                          static_cast<int>(context.Cashier));
            line += trailer;
            written = true;
        }
        for (const CustomPrompt& p : context.CustomPrompts) {
            if (written) line += ',';
            line += platform::utf8_to_cp1252(PromptLineValue(context, p));
            written = true;
        }
        line += '\n';
        if (platform::utf8_to_cp1252(path).size() > kKeyDataPathBytes - 1) {
            refuse(context, "Key data path too long for job %d", job);
            context.CustomPrompts.clear();
            return -1;
        }
        if (line.size() > kKeyDataLineBytes - 1) {
            refuse(context, "Key data line too long for job %d", job);
            context.CustomPrompts.clear();
            return -1;
        }
    }

    for (const CustomPrompt& p : context.CustomPrompts) {
        const bool entered = p.entered || p.type == 1;
        if (p.print && entered) context.form().PrintReceiptLine(PromptDisplayText(context, p));
    }

    int result = 1;
    if (!settings.noSave) {
        std::vector<std::uint8_t> record(kKeyDataRecordSize, 0);
        record[kKeyDataStatusOffset] = 0;
        const std::string number = platform::utf8_to_cp1252(StandardFieldText(context, 1, selected));
        put_text(record, kKeyDataNumberOffset, kKeyDataNumberBytes, number);
        put_text(record, kKeyDataPathOffset, kKeyDataPathBytes, platform::utf8_to_cp1252(path));
        put_text(record, kKeyDataLineOffset, kKeyDataLineBytes, line);
        const int slot = open_key_data(context, 1);
        if (slot < 0) {
            show_message(context.data(), 3, "Couldn't open KEYDATA.DAT file.");
            result = -1;
        } else {
            if (context.recordFiles().recfile_append(slot, record) != 0) {
                show_message(context.data(), 3, "Couldn't open KEYDATA.DAT file.");
                result = -1;
            } else {
                const std::int64_t position = context.recordFiles().recfile_tell(slot);
                if (selected >= 0 && context.Transaction && selected < context.Transaction->line_count())
                    context.Transaction->line(selected).set_integer("keydatrec", position);
            }
            context.recordFiles().recfile_close(slot);
        }
    }
    context.CustomPrompts.clear();
    return result;
}

int RunKeyCustomJob(RegisterContext& context, int f) {
    if (context.Closing || f < 1 || f > 188) return 0;
    const int job =
        f <= 100 ? context.KeyboardLayout.FunctionJob(f) : context.KeyboardLayout.FunctionJobHigh(f);
    if (job != 0) RunCustomJob(context, job, 0, 0, 0);
    return 0;
}

int RunItemKeyJob(RegisterContext& context, std::string_view code) {
    int job = 0;
    for (int r = 1; r <= 200; ++r)
        if (context.KeyboardLayout.PresetItemCode(r) == code) {
            job = context.KeyboardLayout.PresetItemJob(r);
            break;
        }
    if (job == 0) return 0;
    return RunCustomJob(context, job, 0, 0, 0) == 1 ? job : -1;
}

int DepartmentJobNumber(const RegisterContext& context, std::string_view code) {
    for (int d = 1; d <= 100; ++d)
        if (context.KeyboardLayout.DepartmentCode(d) == code) return context.KeyboardLayout.DepartmentJob(d);
    return 0;
}

int FlushKeyData(RegisterContext& context, std::string_view transactionNumber) {
    const int slot = open_key_data(context, 0);
    if (slot < 0) return -1;
    RecordFiles& files = context.recordFiles();
    const std::string number = platform::utf8_to_cp1252(transactionNumber);
    int result = 0;
    std::vector<std::uint8_t> record;
    for (int r = files.recfile_first(slot, record); r == 1; r = files.recfile_next(slot, record)) {
        if (record.size() < kKeyDataRecordSize) continue;
        if (record[kKeyDataStatusOffset] != 0) continue;
        if (get_text(record, kKeyDataNumberOffset, kKeyDataNumberBytes) != number) continue;
        const std::string path =
            platform::cp1252_to_utf8(get_text(record, kKeyDataPathOffset, kKeyDataPathBytes));
        try {
            platform::fs::append_file(path, get_text(record, kKeyDataLineOffset, kKeyDataLineBytes));
        } catch (const std::exception& e) {
            context.LogDiagnostic("Key data output file " + path + " cannot be written: " + e.what());
            result = -1;
            break;
        }
    }
    files.recfile_close(slot);
    return result;
}

int CancelKeyData(RegisterContext& context, std::int64_t position) {
    const int slot = open_key_data(context, 0);
    if (slot < 0) return -1;
    RecordFiles& files = context.recordFiles();
    std::vector<std::uint8_t> record;
    int result = -1;
    if (files.recfile_seek(slot, position) == 0 && files.recfile_read_at(slot, record) == 1 &&
        record.size() >= kKeyDataRecordSize) {
        record[kKeyDataStatusOffset] = 1;
        if (files.recfile_seek(slot, position) == 0 && files.recfile_rewrite(slot, record) == 1) result = 0;
    }
    files.recfile_close(slot);
    return result;
}

std::string CustomJobOutputPath(RegisterContext& context, const CustomJob& job, bool prompts) {
    if (!job.outFile.empty()) {
        if (job.outFile.compare(0, 6, "$DATE$") == 0)
            return system_text(context, shared::SysTagField::alternate_data_directory) + "\\" +
                   date_text(context, today_packed(context.data()), 18) + job.outFile.substr(6);
        return job.outFile;
    }
    if (!prompts) return {};
    return system_text(context, shared::SysTagField::data_directory) + "\\" + job.promptTable + ".dat";
}

} // namespace reg
