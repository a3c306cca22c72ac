// Writing the banking block, reading and rewriting the carried totals, and the store's
// close-out of them.
#include "backoffice/daily/banking_files.h"

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <numeric>

#include "platform/core/error.h"
#include "platform/fs/files.h"
#include "platform/fs/paths.h"
#include "platform/text/strings.h"
#include "platform/time/datetime.h"
#include "shared/tables/history_fields.h"
#include "shared/tables/rounding.h"

namespace bo {

namespace {

constexpr const char* kLineEnd = "\r\n";
// Item number of the total within kind 3 records. The bare 99 that ends a banking block is a kind,
// not this item.
constexpr int kTenderTotalItem = 99;

// One record: "8", then the fields, joined with the separator.
class Record {
public:
    // The id becomes the second field, so Record(103).add(3).add(2) holds the fields 8, 103, 3 and
    // 2.
    explicit Record(int id) { text_ = "8" + std::string(1, kBankingSeparator) + std::to_string(id); }
    // Also takes the int arguments, including a literal 0: integer conversion ranks ahead of
    // building a string from a null pointer.
    Record& add(long long value) { return add(std::to_string(value)); }
    Record& add(const std::string& field) {
        text_ += kBankingSeparator;
        text_ += field;
        return *this;
    }
    // Returns a copy with the line end attached; text_ itself stays open for more fields.
    std::string line() const { return text_ + kLineEnd; }

private:
    std::string text_;
};

// A carried totals record: kind, item, two values and a zero difference.
std::string carried_line(int id, int kind, int item, long long first, long long second) {
    return Record(id).add(kind).add(item).add(first).add(second).add(0).line();
}

std::string date_text(platform::TDateTime value) {
    return platform::format_date_time("yyyymmdd", value);
}

std::string time_text(platform::TDateTime value) {
    // In this format "nn" stands for minutes, as "mm" is the month. Seconds are dropped: 14:05:59
    // gives 14:05.
    return platform::format_date_time("hh:nn", value);
}

// A whole number through a 32-bit integer: 0 when the text is none or beyond its range.
std::int32_t whole_value(const std::string& text) {
    std::string_view digits = text;
    // from_chars accepts a minus sign but no plus sign, so a leading plus is taken off first.
    if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // The whole text has to be used up: "12" gives 12, while "12a", " 12" and "3000000000" all
    // give 0. A caller that must tell a real 0 from unusable text has to look at the text itself,
    // as BankingId does.
    if (error != std::errc() || end != digits.data() + digits.size()) return 0;
    return value;
}

// The amounts of one carried totals file; a later line replaces an earlier one.
void read_carried_file(const std::string& path, TCarriedTotals& into) {
    // Collected in a local object so that lines replace each other within one file while files add
    // up. Two lines of 10.00 and 12.00 for one item in the same file count as 12.00; the same
    // lines in two files count as 22.00.
    TCarriedTotals file;
    for (const std::string& line : platform::split_text_lines(platform::fs::read_file(path))) {
        TStringObj fields; // the delimiter is chosen anew for each line
        fields.SetText(line);
        // Only the leading field is checked. The id in field 1 is ignored, so records saved under
        // any carried id are taken.
        if (fields.Item(0) != "8") continue;
        const std::int32_t kind = whole_value(fields.Item(2));
        const std::int32_t item = whole_value(fields.Item(3));
        // Amounts are stored in hundredths: 1250 becomes 12.50. Text that is no number counts as
        // 0.
        const double value = whole_value(fields.Item(4)) / 100.0;
        // Items 3 to 6 are the four sales figures in the order SaveCarriedTotals writes them, item
        // 3 landing in sales[0]. The range tests here and below also keep the array indexes within
        // bounds.
        if (kind == 2 && item >= 3 && item <= 6) {
            file.sales[static_cast<std::size_t>(item - 3)] = value;
        } else if (kind == 3 && item >= 1 && item <= kBankTenderCount) {
            file.counted[static_cast<std::size_t>(item - 1)] = value;
        } else if (kind == 3 && item == kTenderTotalItem) {
            file.counted_total = value;
        } else if (kind == 30 && item >= 1 && item <= kDenominationCount) {
            // For a denomination this is the number of pieces, also stored times 100: 7 pieces are
            // written as 700 and read back as 7. The money value in the next field is not read.
            file.denominations[static_cast<std::size_t>(item - 1)] = value;
        }
    }
    for (std::size_t i = 0; i < into.sales.size(); ++i)
        into.sales[i] += file.sales[i];
    for (std::size_t i = 0; i < into.counted.size(); ++i)
        into.counted[i] += file.counted[i];
    into.counted_total += file.counted_total;
    for (std::size_t i = 0; i < into.denominations.size(); ++i)
        into.denominations[i] += file.denominations[i];
}

// Reads one file when it exists; true when it was read.
bool read_if_present(const std::string& path, TCarriedTotals& into) {
    if (!platform::fs::file_exists(path)) return false;
    try {
        read_carried_file(path, into);
    } catch (const platform::FileError&) {
        return false; // gone between the look and the read: skipped like a missing file
    }
    return true;
}

} // namespace

// Ids by example: the store gives 1, terminal 3 gives 103 when there are at least two terminals
// and 1 otherwise, and box "7" gives 2007.
int BankingId(BankingKind kind, int terminal_count, int terminal_number, std::string_view box) {
    switch (kind) {
    case BankingKind::Store:
        return 1;
    case BankingKind::Terminal:
        return terminal_count < 2 ? 1 : 100 + terminal_number;
    case BankingKind::Cashier:
    case BankingKind::Clerk: {
        const std::string text(box);
        const std::int32_t number = whole_value(text);
        // whole_value returns 0 both for "0" and for text it cannot use. Box "0" therefore gets
        // 2000, while an empty box or "A1" falls back to 1.
        if (number == 0 && text != "0") return 1;
        return 2000 + number;
    }
    }
    return 1;
}

int CarriedId(BankingKind kind, int terminal_count, int terminal_number) {
    // Only a terminal among two or more gets an id of its own, such as 103 for terminal 3. Every
    // other case shares 101.
    return 100 + (kind == BankingKind::Terminal && terminal_count >= 2 ? terminal_number : 1);
}

void WriteBankingRecords(const std::string& path, const TSummary_Record& summary, const TBankTenderRows& rows,
                         int banking_id) {
    // The block opens with one kind 1 record for the store and its period, followed by kind 2 for
    // the summary amounts, kind 3 for the tenders and kind 99 as the end mark.
    std::string block = Record(banking_id)
                            .add(1)
                            .add(summary.store_number)
                            .add(date_text(summary.banking_date))
                            .add(date_text(summary.date_from))
                            .add(time_text(summary.time_from))
                            .add(date_text(summary.date_to))
                            .add(time_text(summary.time_to))
                            .line();
    // Looping over the item numbers outside puts the records in ascending item order, however
    // kSummaryAmounts is arranged. A number without an entry there writes no record.
    for (int item = 1; item <= kSummaryAmountCount; ++item)
        for (const SummaryAmountInfo& info : kSummaryAmounts)
            if (info.item == item)
                block += Record(banking_id)
                             .add(2)
                             .add(item)
                             .add(AmountInCents(summary.amount(info.amount)))
                             .line();
    double counted_sum = 0, expected_sum = 0;
    // Stops at the shorter of the shown rows and the fixed number of tenders, so r stays a valid
    // tender index. Records count from 1, hence r + 1.
    for (int r = 0; r < rows.Count() && r < kBankTenderCount; ++r) {
        const double counted = summary.counted[static_cast<std::size_t>(r)];
        const double expected = summary.expected[static_cast<std::size_t>(r)];
        counted_sum += counted;
        expected_sum += expected;
        // The difference is counted less expected, so a surplus is positive: 105.00 counted
        // against 100.00 expected gives 10500, 10000 and 500.
        block += Record(banking_id)
                     .add(3)
                     .add(r + 1)
                     .add(AmountInCents(counted))
                     .add(AmountInCents(expected))
                     .add(AmountInCents(counted - expected))
                     .line();
    }
    block += Record(banking_id)
                 .add(3)
                 .add(kTenderTotalItem)
                 .add(AmountInCents(counted_sum))
                 .add(AmountInCents(expected_sum))
                 .add(AmountInCents(counted_sum - expected_sum))
                 .line();
    block += Record(banking_id).add(99).line();
    // Appended in one call after the block is complete: earlier blocks stay in the file, and an
    // exception while building this one leaves the file unchanged.
    platform::fs::append_file(path, block);
}

// A given directory is the only one read, and terminals is then ignored. An empty directory means
// the files of all listed terminals are added together.
void ReadCarriedTotals(TCarriedTotals& carried, const std::string& directory, std::string_view file_name,
                       bool consume, const std::vector<StoreTerminal>& terminals) {
    carried.Clear();
    std::vector<std::string> dirs;
    if (!directory.empty()) {
        dirs.push_back(directory);
    } else {
        for (const StoreTerminal& terminal : terminals)
            dirs.push_back(terminal.directory);
    }
    for (const std::string& dir : dirs) {
        if (!platform::fs::directory_exists(dir)) continue;
        const std::string path = platform::fs::join(dir, file_name);
        // The read comes first in the condition because it must happen whether or not the caller
        // consumes. Only files that were really read are remembered, so DeleteConsumedFiles does
        // not remove one whose amounts were not taken in.
        if (read_if_present(path, carried) && consume) carried.consumed_files.push_back(path);
    }
}

void DeleteConsumedFiles(TCarriedTotals& carried) {
    for (const std::string& path : carried.consumed_files)
        platform::fs::remove_file(path);
    // Emptied so that a later save does not delete files that have been written again under the
    // same paths.
    carried.consumed_files.clear();
}

// Adds this save's figures to those already in the file and rewrites it whole. Amounts the caller
// had in carried are replaced by the file's; only its list of consumed files survives.
void SaveCarriedTotals(TCarriedTotals& carried, const std::string& directory, std::string_view file_name,
                       const TSummary_Record& summary, const TBankTenderRows& rows,
                       const std::array<double, kDenominationCount>& denominations, int carried_id) {
    // Without the directory nothing is written and carried keeps its contents.
    if (!platform::fs::directory_exists(directory)) return;
    // The consuming read's files stay remembered across the re-read of this one.
    std::vector<std::string> consumed = std::move(carried.consumed_files);
    // Passing false for consume keeps the file about to be rewritten off the list of files to
    // delete. If it does not exist yet, the totals start from the cleared state.
    ReadCarriedTotals(carried, directory, file_name, false, {});
    carried.consumed_files = std::move(consumed);

    // This order fixes the item numbers: index 0 is written as item 3 and index 3 as item 6, which
    // read_carried_file maps back.
    const SummaryAmount sales[] = {SummaryAmount::Taxable, SummaryAmount::Tax1, SummaryAmount::Tax2,
                                   SummaryAmount::SalesTotal};
    for (std::size_t i = 0; i < carried.sales.size(); ++i)
        carried.sales[i] += summary.amount(sales[i]);
    for (std::size_t i = 0; i < carried.counted.size(); ++i)
        carried.counted[i] += summary.counted[i];
    for (std::size_t i = 0; i < carried.denominations.size(); ++i)
        carried.denominations[i] += denominations[i];

    std::string text;
    for (std::size_t i = 0; i < carried.sales.size(); ++i)
        text += Record(carried_id)
                    .add(2)
                    .add(static_cast<long long>(i + 3))
                    .add(AmountInCents(carried.sales[i]))
                    .line();
    double counted_total = 0;
    for (int r = 0; r < rows.Count() && r < kBankTenderCount; ++r) {
        const double counted = carried.counted[static_cast<std::size_t>(r)];
        counted_total += counted;
        text += carried_line(carried_id, 3, r + 1, AmountInCents(counted), AmountInCents(counted));
    }
    for (int d = 0; d < kDenominationCount; ++d) {
        // With a denomination of 5.00 and 3 pieces, the record holds 300 for the count and 1500
        // for the value. Denominations whose value rounds to zero get no record.
        const double count = carried.denominations[static_cast<std::size_t>(d)];
        const double value = count * kDenominations[static_cast<std::size_t>(d)];
        if (RoundToCents(value) != 0)
            text += carried_line(carried_id, 30, d + 1, AmountInCents(count), AmountInCents(value));
    }
    // Summed afresh from the tenders just written rather than added to the total read from the
    // file, so the total matches its records.
    carried.counted_total = counted_total;
    text += carried_line(carried_id, 3, kTenderTotalItem, AmountInCents(counted_total),
                         AmountInCents(counted_total));
    // Replaces the whole file, which is why the old amounts had to be read and added in first.
    platform::fs::write_file_atomic(platform::fs::join(directory, file_name), text);
}

// Removes the terminals' carried files, but only when the first line of Status.dat says the store
// is closed. Returns whether that was the case, not whether any file was there to remove.
bool CloseOutCarriedTotals(const std::string& directory, const std::vector<StoreTerminal>& terminals) {
    const std::string status_path = platform::fs::join(directory, "Status.dat");
    std::string status;
    if (platform::fs::file_exists(status_path)) {
        try {
            const std::vector<std::string> lines =
                platform::split_text_lines(platform::fs::read_file(status_path));
            // Case and trailing blanks do not matter: "Closed  " counts as CLOSED. A missing,
            // empty or unreadable file leaves the status empty, and then nothing is deleted.
            if (!lines.empty()) status = platform::upper_cp1252(platform::trim_right(lines.front()));
        } catch (const platform::FileError&) {
            status.clear();
        }
    }
    if (status != "CLOSED" && status != "FINAL") return false;
    for (const StoreTerminal& terminal : terminals) {
        if (!platform::fs::directory_exists(terminal.directory)) continue;
        // Terminal saves and cashier or clerk saves keep separate files, so both have to go.
        for (const char* name : {kBankingTerminalFile, kBankingCashierFile}) {
            const std::string path = platform::fs::join(terminal.directory, name);
            if (platform::fs::file_exists(path)) platform::fs::remove_file(path);
        }
    }
    return true;
}

// The banking block is written first and the carried totals second. The consumed files go last, so
// an exception in either earlier step leaves them on disk with their amounts.
void SaveBankingFiles(const std::string& directory, const TSummary_Record& summary,
                      const TBankTenderRows& rows, const BankingSave& save, TCarriedTotals& carried,
                      const std::vector<StoreTerminal>& terminals) {
    const int id = BankingId(save.kind, save.terminal_count, save.terminal_number, save.box);
    WriteBankingRecords(platform::fs::join(directory, kBankingDatFile), summary, rows, id);
    const int carried_id = CarriedId(save.kind, save.terminal_count, save.terminal_number);
    switch (save.kind) {
    case BankingKind::Terminal:
        SaveCarriedTotals(carried, directory, kBankingTerminalFile, summary, rows, save.denominations,
                          carried_id);
        break;
    case BankingKind::Cashier:
    // Clerks share the cashier file and its carried id, so their amounts add up in the same
    // records.
    case BankingKind::Clerk:
        SaveCarriedTotals(carried, directory, kBankingCashierFile, summary, rows, save.denominations,
                          carried_id);
        break;
    case BankingKind::Store:
        // A store save writes no carried totals of its own. The result is not needed: when the
        // store is not closed, the terminals' files stay and the save carries on.
        CloseOutCarriedTotals(directory, terminals);
        break;
    }
    DeleteConsumedFiles(carried);
}

} // namespace bo
