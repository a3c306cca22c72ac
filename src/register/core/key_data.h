// Custom jobs and the key data file: a job (table KEYDATA) may ask the clerk its custom
// prompts and writes one comma-separated line for the sale into KEYDATA.DAT of the terminal's
// directory; when the sale is logged, its pending lines are appended to the output files the
// jobs name.
//
// Job table KEYDATA (record layer, tag JOB#):
//   JOB#         integer   job number (search key)
//   CUSTOM_JOB   text      name of the job's prompt table (custom_prompts.h); empty: none
//   JOB_DESC     text      description (not used here)
//   ENFORCE?     flag      every prompt must be filled before OK is accepted
//   NO_SAVE?     flag      nothing is written; the prompts are only shown and printed
//   OUT_FILE     text      output file; "$DATE$" first: alternate_data_directory\yyyymmdd<rest>
//   STD (54)     flags     STD element n-1 set: standard field n goes into the line
//
// Key data record (KEYDATA.DAT, a record file in this terminal's directory; 609 bytes each,
// appended, addressed by the position of their block in the file):
//   offset  size  meaning
//   0       1     status: 0 pending, 1 cancelled
//   1       7     transaction number of the sale (zero-terminated)
//   8       101   output file path (zero-terminated)
//   109     500   data line (zero-terminated; ends with a line feed)
//
// Data line, comma-separated: "4,92,<job>,"; for job 1000 the reported function, byte 0xBA,
// the supervisor answer and a comma; the flagged standard fields 1 to 54 in order (see
// StandardFieldText); with the trailer the date (form 3), store number, clerk and cashier;
// the prompt values in prompt order; a line feed. A line that would not fit its 499 bytes,
// or a path longer than 100, is refused whole: nothing is written, the clerk is told and the
// diagnostic log says so.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace reg {

class RegisterContext;

inline constexpr std::size_t kKeyDataRecordSize = 609;
inline constexpr std::size_t kKeyDataStatusOffset = 0;
inline constexpr std::size_t kKeyDataNumberOffset = 1;
inline constexpr std::size_t kKeyDataNumberBytes = 7;
inline constexpr std::size_t kKeyDataPathOffset = 8;
inline constexpr std::size_t kKeyDataPathBytes = 101;
inline constexpr std::size_t kKeyDataLineOffset = 109;
inline constexpr std::size_t kKeyDataLineBytes = 500;
inline constexpr int kStandardFieldCount = 54;
inline constexpr int kOverrideJob = 1000;
inline constexpr const char* kKeyDataFileName = "KEYDATA.DAT";
inline constexpr const char* kKeyDataTableName = "KEYDATA";

// One job's settings, as the job table gives them.
struct CustomJob {
    int number = 0;
    std::string promptTable;
    bool enforce = false;
    bool noSave = false;
    std::string outFile;
    bool standard[kStandardFieldCount] = {};
};

// KEYDATA.DAT of this terminal's directory (the store settings' terminal list); empty when the
// terminal has no directory entry.
std::string KeyDataFilePath(const RegisterContext& context);

// The text of standard field n (1..54) of the open sale, with the sale line `selected_line`
// (-1: none selected; line fields are then empty). Card numbers are masked to their last four
// digits.
std::string StandardFieldText(const RegisterContext& context, int n, int selected_line);

// The output file of a job: OUT_FILE ("$DATE$" first: alternate_data_directory\yyyymmdd and
// the rest, today on the context's clock), else, with prompts, the prompt table's name with
// ".dat" in data_directory; empty when there is neither.
std::string CustomJobOutputPath(RegisterContext& context, const CustomJob& job, bool prompts);

// TForm1::RunCustomJob: runs one job. 1 when the job ran and its line was stored (with
// NO_SAVE? set: when the form was confirmed or had no prompts); -1 for an unknown job, a job
// with neither an output file nor prompts, a cancelled form, a line or path too long, or a
// table or file that cannot be opened. A cancelled form writes nothing and prints nothing.
int RunCustomJob(RegisterContext& context, int job, int wantTrailer, int reportedFunction, int answer);
// TForm1::RunKeyCustomJob: the job the keyboard layout keeps for register function f (1..100
// the first job block, 101..188 the second); nothing while closing, for f outside 1..188 or a
// job number of 0. Answers 0.
int RunKeyCustomJob(RegisterContext& context, int f);
// TForm1::RunItemKeyJob: the job of the first preset item key whose item code equals `code`;
// the job number when it ran with 1, -1 when it ran otherwise, 0 without a job.
int RunItemKeyJob(RegisterContext& context, std::string_view code);
// TForm1::DepartmentJobNumber: the job of the first department key with that code; 0 when none.
int DepartmentJobNumber(const RegisterContext& context, std::string_view code);
// TForm1::FlushKeyData (also WriteSaleKeyData): appends every pending line of the sale to its
// output file; records stay. -1 when KEYDATA.DAT or an output file cannot be opened, else 0.
int FlushKeyData(RegisterContext& context, std::string_view transactionNumber);
// TForm1::CancelKeyData: status 1 for the record at `position`. -1 when it cannot be had.
int CancelKeyData(RegisterContext& context, std::int64_t position);

// The key data entry form (key_data_form.cpp): shows the context's prompts for `job`; 1 when
// closed with OK, -1 otherwise.
int ShowKeyDataEntry(RegisterContext& context, int job, bool enforce);

} // namespace reg
