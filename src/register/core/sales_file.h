// The terminal's sales file SALES.DAT: where it lies, its open and close, and add_sales_dat,
// which appends one finished sale (a transaction record) to it.
//
// SALES.DAT is a record file of register/data (record_file.h: 32-byte header, one block per
// record). Each record is one transaction record in its stored form
// (shared/sale/transaction_buffer.h): the 359-byte header and 141 bytes per line, exactly
// 359 + 141 x line count bytes. The header fields used here are the register number
// `posnum` (offset 2: 6 characters of cp1252 text and a zero) and the line count (offset 357,
// i16, 0 to 450).
//
// Place: entry `terminal_num` (of the terminal record) of the store record's terminal
// directory list, joined as "%s\%s" with the name; or the register's working directory when
// the store's support_network_offline is set. An unset list entry names no directory and is
// reported as a file that cannot be opened.
// Opening: create mode 1 (created when missing), shared with other processes (every append
// takes the header lock, waited for at most 30000 ms of the context's clock), re-opened after
// every write so that readers in other processes see each sale, free blocks of the same size
// reused. add_sales_dat opens and closes the file around its append, so no handle stays open
// between sales.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace shared {
class TransactionBuffer;
}

namespace reg {

class RecordFiles;
class RegisterContext;
class RegisterSettings;

inline constexpr const char* kSalesFileName = "SALES.DAT";

// Writes one line of the register's diagnostic log.
using DiagnosticLog = std::function<void(std::string_view text)>;
// Shows the file error message for a file that cannot be opened (the file's name, the code).
using FileErrorReport = std::function<void(std::string_view file_name, int code)>;

// What the sales-file routines use of the main form. The references name the form's own
// fields, which these routines update.
struct SalesFileForm {
    RecordFiles& files;
    const RegisterSettings& settings;
    // The backup register number: the text kept when the sale's number was drawn (or read
    // from the current-sale mirror at start-up), and the same number as an integer (0 before
    // any number was drawn).
    std::string backup_posnum_text;
    std::int32_t backup_posnum = 0;
    DiagnosticLog log;
    FileErrorReport report_file_error;
    // Position in SALES.DAT of the sale the browse keys start from (0: none).
    std::int64_t& browse_position;
    // The record-file slot of the open SALES.DAT, -1 while it is closed.
    int& sales_slot;
};

// The form of the register's own SALES.DAT work: the context's record files and settings, the
// open sale's backup number (its posnum text and number), the context's diagnostic log, no
// file-error report, the context's browse position and `sales_slot` as the file's slot.
SalesFileForm RegisterSalesFileForm(RegisterContext& context, int& sales_slot);

// The path of SALES.DAT by the rules above; empty when the terminal's list entry is unset.
std::string sales_file_path(const RegisterSettings& settings);

// Empty when `length` bytes at `record` are a stored transaction record (a header whose line
// count is 0 to 450 and exactly 359 + 141 x count bytes); otherwise what is wrong, in words.
std::string stored_sale_problem(const std::uint8_t* record, std::size_t length);

// Opens SALES.DAT into form.sales_slot: 0, or -1 after reporting ("SALES.DAT", -1) through
// form.report_file_error (the slot is then -1 and no file is made).
int OpenSalesFile(SalesFileForm& form);
// Closes the open SALES.DAT (nothing when it is closed) and sets the slot to -1.
void CloseSalesFile(SalesFileForm& form);

// Appends a finished sale to SALES.DAT. Logs "add_sales_dat()"; opens the file (-1 when that
// fails); when the record's register number is blank, fills it from the backup text, or from
// the backup integer when the text is blank too (with the log lines "Empty POS#",
// "retrieve backup POS# in String", "backup POS# still empty", "retrieve backup POS# in Int";
// a text longer than 6 characters is cut to its first 6 and the cut is logged); appends the
// record; on success sets the browse position to the new record; closes the file.
// Answers the append's result: 0, or -1 when the file could not be opened, the header lock
// was not had in 30000 ms or the write failed. A record that is not a stored transaction
// record (see stored_sale_problem) is logged and refused with -1 before the file is opened.
int add_sales_dat(SalesFileForm& form, std::uint8_t* record, std::size_t length);
// The same for the sale in a transaction buffer (its stored record; a register number taken
// from the backup is written into the buffer's header too).
int add_sales_dat(SalesFileForm& form, shared::TransactionBuffer& sale);

} // namespace reg
