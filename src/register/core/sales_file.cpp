// SALES.DAT: its place, open and close, and add_sales_dat (layout and rules in sales_file.h).
#include "register/core/sales_file.h"

#include "platform/text/cp1252.h"
#include "platform/text/strings.h"
#include "register/core/register_context.h"
#include "register/data/data_context.h"
#include "register/data/record_file.h"
#include "register/data/settings_files.h"
#include "shared/sale/transaction_buffer.h"
#include "shared/settings/storetag_layout.h"
#include "shared/settings/termtag_layout.h"

namespace reg {

namespace {

// The register-number field holds this many characters before its zero.
constexpr std::size_t posnum_chars() {
    // The width is read from the shared header layout, less one byte for the closing zero. A
    // layout without a "posnum" field gives 0, which the assertion below turns into a build error.
    for (const shared::SaleField& field : shared::kSaleHeaderFields)
        if (field.name == "posnum") return field.width - 1u;
    return 0;
}
// The cut message in backup_posnum spells out "6 characters", so a change of the field's width has
// to stop the build here.
static_assert(posnum_chars() == 6);

// The log is optional: calling an empty std::function would throw std::bad_function_call.
void log_line(const SalesFileForm& form, std::string_view text) {
    if (form.log) form.log(text);
}

// The register number to write into a record whose own is blank: the backup text, or the
// backup integer when the text is blank too.
std::string backup_posnum(const SalesFileForm& form) {
    log_line(form, "Empty POS#");
    std::string number = form.backup_posnum_text;
    log_line(form, "retrieve backup POS# in String");
    // A backup text of nothing but blanks counts as empty, so the integer takes over. When no
    // number was ever drawn that integer is 0 and the record gets "0".
    if (platform::trim(number).empty()) {
        log_line(form, "backup POS# still empty");
        log_line(form, "retrieve backup POS# in Int");
        number = std::to_string(form.backup_posnum);
    }
    // The length is measured in cp1252, the form the field stores. "ABCDÉ1" takes 7 bytes in UTF-8
    // but 6 in cp1252, so it is kept whole; cutting the stored form also cannot split a character.
    const std::string stored = platform::utf8_to_cp1252(number);
    if (stored.size() > posnum_chars()) {
        number = platform::cp1252_to_utf8(stored.substr(0, posnum_chars()));
        log_line(form, "backup POS# longer than 6 characters, cut to " + number);
    }
    return number;
}

} // namespace

std::string sales_file_path(const RegisterSettings& settings) {
    // The offline switch is tested first, so the terminal number and its directory entry play no
    // part while it is set.
    const std::int64_t offline = settings.number(
        settings.store_block(), shared::storetag_field(shared::StoreTagField::support_network_offline));
    if (offline != 0) return settings.context().local_file(kSalesFileName);
    const std::int64_t terminal =
        settings.number(settings.terminal_block(), shared::termtag_field(shared::TermTagField::terminal_num));
    const std::string directory = settings.terminal_directory(static_cast<int>(terminal));
    // Joining the name to an empty directory would still give a non-empty path, and OpenSalesFile
    // could no longer tell that the entry is unset.
    if (directory.empty()) return {};
    return path_join(directory, kSalesFileName);
}

std::string stored_sale_problem(const std::uint8_t* record, std::size_t length) {
    // This test must come first: the field view below spans a whole header, and line_count lies in
    // its last two bytes.
    if (record == nullptr || length < shared::kSaleHeaderSize)
        return "a sale record of " + std::to_string(length) + " bytes is shorter than its " +
               std::to_string(shared::kSaleHeaderSize) + "-byte header";
    const shared::ConstSaleFields header({record, shared::kSaleHeaderSize}, shared::kSaleHeaderFields);
    const std::int64_t count = header.integer("line_count");
    // The range is checked before the cast below, where a negative count would wrap to a huge
    // size.
    if (count < 0 || count > shared::kSaleMaxLines)
        return "a sale record claims " + std::to_string(count) + " lines (0 to " +
               std::to_string(shared::kSaleMaxLines) + " are possible)";
    // Three lines take 359 + 141 x 3 = 782 bytes. Surplus bytes are refused just as missing ones
    // are.
    const std::size_t expected =
        shared::kSaleHeaderSize + shared::kSaleLineSize * static_cast<std::size_t>(count);
    if (length != expected)
        return "a sale record of " + std::to_string(length) + " bytes claims " + std::to_string(count) +
               " lines, which take " + std::to_string(expected) + " bytes";
    return {};
}

int OpenSalesFile(SalesFileForm& form) {
    const std::string path = sales_file_path(form.settings);
    // An empty path skips the open and takes the same failure branch as a file that will not open.
    form.sales_slot = path.empty() ? -1 : form.files.recfile_open(path, 1, true, true, true);
    if (form.sales_slot >= 0) return 0;
    if (form.report_file_error) form.report_file_error(kSalesFileName, -1);
    return -1;
}

void CloseSalesFile(SalesFileForm& form) {
    // Resetting the slot makes a second close do nothing.
    if (form.sales_slot >= 0) form.files.recfile_close(form.sales_slot);
    form.sales_slot = -1;
}

int add_sales_dat(SalesFileForm& form, std::uint8_t* record, std::size_t length) {
    log_line(form, "add_sales_dat()");
    // Besides keeping malformed records out of the file, this check guarantees that the header
    // view below has its full length.
    if (const std::string problem = stored_sale_problem(record, length); !problem.empty()) {
        log_line(form, "add_sales_dat: " + problem + "; not written");
        return -1;
    }
    if (OpenSalesFile(form) != 0) return -1;

    const shared::SaleFields header({record, shared::kSaleHeaderSize}, shared::kSaleHeaderFields);
    // The view writes straight into the caller's bytes, so the number must be filled in before the
    // append, which writes those same bytes.
    if (platform::trim(header.text("posnum")).empty()) header.set_text("posnum", backup_posnum(form));

    const int result = form.files.recfile_append(form.sales_slot, {record, length});
    // The position is asked for while the slot is still open. A failed append leaves the browse
    // position as it was, but the file is closed either way.
    if (result == 0) form.browse_position = form.files.recfile_tell(form.sales_slot);
    CloseSalesFile(form);
    return result;
}

int add_sales_dat(SalesFileForm& form, shared::TransactionBuffer& sale) {
    // The stored record is the start of the buffer, which the header's image begins.
    const std::size_t length = sale.stored_record().size();
    return add_sales_dat(form, sale.header().bytes().data(), length);
}

// The backup number is copied when the form is built, so a form made before a new number is drawn
// keeps the old one. The browse position and slot are references, and the log lambda refers to the
// context, so both the context and `sales_slot` must outlive the form.
SalesFileForm RegisterSalesFileForm(RegisterContext& context, int& sales_slot) {
    return SalesFileForm{.files = context.recordFiles(),
                         .settings = context.settings(),
                         .backup_posnum_text = context.Sale.posnumText,
                         .backup_posnum = context.Sale.posnum,
                         .log = [&context](std::string_view text) { context.LogDiagnostic(text); },
                         .report_file_error = {},
                         .browse_position = context.BrowsePosition,
                         .sales_slot = sales_slot};
}

} // namespace reg
