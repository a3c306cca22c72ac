// The banking files: the block of banking records appended to Banking.dat for the head
// office, and the carried totals files Banking.trm (per terminal) and Banking.csh (per
// cashier or clerk) that keep counted amounts from one banking to the next.
//
// Every file is text, one record a line ending in CR LF, fields separated by the byte 0xBA,
// every number a signed decimal integer, amounts in cents (x 100, halves to even).
//
// Banking.dat, one block per saved banking ("8" and the banking id lead every record):
//   head          8,id,1,store number,banking date,date from,time from,date to,time to
//                 (dates "yyyymmdd", times "hh:nn")
//   amount x 18   8,id,2,item,cents                         items 1 to 18 in order
//   tender        8,id,3,row 1..n,counted,expected,counted less expected
//   tender total  8,id,3,99,sum counted,sum expected,difference   (sums taken unrounded)
//   end           8,id,99
// Banking id: store 1; terminal 1 with fewer than two terminals, else 100 + the terminal;
// cashier or clerk 2000 + the number in the box, 1 when the box holds no number.
//
// Banking.trm and Banking.csh, rewritten whole (id = the carried id: 100 + the terminal in a
// terminal banking of a store with two or more terminals, else 101):
//   sales amount  8,id,2,item 3..6,cents                    taxable, tax 1, tax 2, sales total
//   tender        8,id,3,row 1..n,counted,counted,0
//   denomination  8,id,30,number 1..13,count x 100,count x value in cents,0
//                 (only when count x value rounded to cents is not zero)
//   counted total 8,id,3,99,sum counted,sum counted,0
// Read back: lines split at 0xBA (at commas when a line holds none), first field "8"; field 3
// the kind, 4 the item, 5 the value through a 32-bit integer (0 when it is none) / 100; a
// later line of a file replaces an earlier one; the files of several terminals add up.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "backoffice/daily/summary_record.h"
#include "shared/tables/updates_tablefields.h"

namespace bo {

inline constexpr const char* kBankingDatFile = "Banking.dat";
inline constexpr const char* kBankingTerminalFile = "Banking.trm";
inline constexpr const char* kBankingCashierFile = "Banking.csh";
inline constexpr char kBankingSeparator = '\xBA';
inline constexpr int kDenominationCount = 13;
// The denominations 1 to 13, in their numbering.
inline constexpr std::array<double, kDenominationCount> kDenominations = {0.01, 0.05, 0.10, 0.25, 1,   2,   5,
                                                                          10,   20,   50,   100,  500, 1000};

// Whom a banking balances.
enum class BankingKind { Store, Terminal, Cashier, Clerk };

// The banking id of the records of Banking.dat. `box` is the cashier or clerk box's text.
int BankingId(BankingKind kind, int terminal_count, int terminal_number, std::string_view box);
// The id of the carried totals records.
int CarriedId(BankingKind kind, int terminal_count, int terminal_number);

// The amounts carried from one banking to the next.
struct TCarriedTotals {
    std::array<double, 4> sales{}; // taxable, tax 1, tax 2, sales total (items 3 to 6)
    std::array<double, kBankTenderCount> counted{};
    double counted_total = 0;
    std::array<double, kDenominationCount> denominations{}; // counts of denominations 1 to 13
    // Files read with the consume switch: deleted by the save of this banking
    // (DeleteConsumedFiles), kept when the banking is left unsaved.
    std::vector<std::string> consumed_files;

    void Clear() { *this = TCarriedTotals(); }
};

// Appends one block to the file at `path` (created when missing) in one write. Throws
// platform::FileError naming the file when it cannot be created or appended.
void WriteBankingRecords(const std::string& path, const TSummary_Record& summary, const TBankTenderRows& rows,
                         int banking_id);

// Clears `carried`, then reads `file_name` in `directory` (when it exists), or with an empty
// directory the file of every listed terminal whose directory exists, adding them up. With
// `consume` each file read is remembered in consumed_files.
void ReadCarriedTotals(TCarriedTotals& carried, const std::string& directory, std::string_view file_name,
                       bool consume, const std::vector<StoreTerminal>& terminals);

// Deletes the files a consuming read remembered (failures are ignored) and forgets them.
void DeleteConsumedFiles(TCarriedTotals& carried);

// When `directory` exists: reads its `file_name` into `carried` without consuming, adds the
// summary's four sales amounts and counted amounts and the banking's denomination counts, and
// rewrites the file whole (a new file renamed over the old one) with id `carried_id`. Throws
// platform::FileError naming the file when it cannot be written.
void SaveCarriedTotals(TCarriedTotals& carried, const std::string& directory, std::string_view file_name,
                       const TSummary_Record& summary, const TBankTenderRows& rows,
                       const std::array<double, kDenominationCount>& denominations, int carried_id);

// The store banking's close-out: when the first line of Status.dat in `directory` (trailing
// blanks removed, upper case) is "CLOSED" or "FINAL", deletes Banking.trm and Banking.csh in
// every listed terminal directory that exists. True when the files were deleted.
bool CloseOutCarriedTotals(const std::string& directory, const std::vector<StoreTerminal>& terminals);

// What the save of a banking needs beyond the summary.
struct BankingSave {
    BankingKind kind = BankingKind::Store;
    int terminal_count = 0;
    int terminal_number = 0;
    std::string box; // the cashier or clerk box
    std::array<double, kDenominationCount> denominations{};
};

// Saves a banking into `directory` (without a trailing backslash): the block of Banking.dat,
// then the carried totals (Banking.trm for a terminal banking, Banking.csh for a cashier or
// clerk banking) or, for the store, the close-out; last the files this banking consumed are
// deleted.
void SaveBankingFiles(const std::string& directory, const TSummary_Record& summary,
                      const TBankTenderRows& rows, const BankingSave& save, TCarriedTotals& carried,
                      const std::vector<StoreTerminal>& terminals);

} // namespace bo
