// The records a posted receipt line sends on: one line of the head-office receipts file
// RECEIPTS.DAT and one line of every terminal's change feed (UPDATES\UPDATES.PLU) in
// single-store mode, the item's change-history row (TERMHIST.DBF) in head-office mode.
// Headless: the tables are handed in, nothing here needs a window.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/time/datetime.h"
#include "receivedesk/app/receive_options.h"
#include "shared/feed/feed_line.h"
#include "shared/feed/feed_writer.h"

namespace platform {
class Clock;
}
namespace platform::data {
class DataSet;
class Table;
} // namespace platform::data
namespace platform::ui {
class UiService;
}
namespace shared {
struct SetupContext;
}
namespace bo {
class TTableTermHist;
class TUpdatesTablefields;
} // namespace bo

namespace receivedesk {

// The register feed the receiving program writes.
inline constexpr const char* kReceivingFeedExtension = "PLU";
// The record kind of the items in the head-office change history.
inline constexpr const char* kItemChangeKind = "183,1";

// A number as the feeds write it: the shortest text of at most 15 significant digits
// ("12.5", "10", "-1"), never an exponent for the quantities and prices of a store.
std::string GeneralNumber(double value);
// A date as "yyyymmdd"; empty for the zero date.
std::string CompactDate(platform::TDateTime date);

// One receipts-file line of a posted receipt line (record 5, sub-kind 30).
struct ReceiptsLine {
    int kind = 1;           // 3: purchase-order receipt with its PO number; else 1
    int store = 0;          // STORE_
    std::string from_store; // FSTORE_ as text
    std::string code;       // the line's CODE
    std::string quantity;   // the line's UNP_RCPT as the field's text
    std::string date;       // the header's JDATE as "yyyymmdd"
    double on_hand = 0;     // the item's OH_QTY after the movement ("%.0f")
    std::string invoice;    // the header's INVOICE_
    std::string receipt;    // the line's IDNUM
    int rcpt_type = 0;      // the header's RCPT_TYPE
    int shipvia = 0;        // the header's shipvia
    std::string vendor;     // the header's vendor
};
// The thirteen fields after 5 and 30; kind 3 writes the PO number before the receipt type and
// the receipt number after it, kind 1 the other way round. Each field carries its table
// name, so a value holding the separator is refused naming it.
shared::FeedRecord ReceiptsLineRecord(const ReceiptsLine& line);

// The on-hand line 183/2 <code> L<on hand>.
shared::FeedRecord OnHandFeedRecord(const std::string& code, double on_hand);
// The serial line 184/1 <code> <serial> 0 (received) or 2 (removed), extended by the serial
// kind and the price ("%.2f") when the item's SERIAL_ is a small-integer field.
struct SerialExtension {
    int serial_kind = 1;
    double price = 0;
};
shared::FeedRecord SerialFeedRecord(const std::string& code, const std::string& serial, bool removed,
                                    const std::optional<SerialExtension>& extension);

// Whether a line is serialized for the feed: serialized inventory on, the item's serial kind
// 1 to 4 (or 5 with the house gift-card host 4) and the line's serial number not empty.
bool SerializedLine(bool serialized_inventory, int serial_kind, int gc_host, const std::string& esn);

// One line of a customer transfer sent to head office (record 5/30, kind 2).
struct TransferLine {
    int from_store = 0;  // the header's fstore_
    int store = 0;       // this store
    std::string code;    // the working line's code
    std::string desc;    // the working line's desc
    double quantity = 0; // unp_rcpt
    std::string today;   // "yyyymmdd"
    std::string receipt; // the header's idnum
    double unit_cost = 0;
    double discount = 0;    // disc_perc
    double actual_cost = 0; // actualcost
    std::string notes[3];   // the header's Notes00 to Notes02
};
// A head-office line with its CR LF is never longer.
inline constexpr std::size_t kTransferLineMaxBytes = 999;
// The batch line that opens a send: "00,1,<yyyymmdd>,T,x,101".
std::string TransferBatchLine(const std::string& today);
// The 22 fields of a transfer line as cp1252 bytes (without CR LF). A line that would be
// longer than kTransferLineMaxBytes with its CR LF has its notes (the last first), then its
// description, cut from their ends until it fits; `cut` (when given) tells whether it was.
// Throws FeedLineError naming the field that holds the separator or a line break.
std::string EncodeTransferLine(TransferLine line, bool* cut = nullptr);

// The head-office receipts file of the data directory, as a posting keeps it: Open makes
// sure it exists (creating it empty), Append adds whole lines (CR LF after each) at its end
// under the file's lock, so other writers' lines never interleave. Both throw FileError
// naming the file.
class ReceiptsFile {
public:
    explicit ReceiptsFile(std::string data_dir);
    void Open();
    void Append(const std::vector<std::string>& lines);
    const std::string& DataDir() const { return data_dir_; }
    // The file's path (its name as the store's drive holds it, else RECEIPTS.DAT).
    std::string Path() const;

private:
    std::string data_dir_;
};

// The writer of a posted line's records. Failures never reach the posting: each is written
// to the diagnostic log as "except: " + the message (naming the file, the terminal or the
// field at fault) and the posting goes on.
class LineFeedWriter {
public:
    using LogSink = std::function<void(const std::string& text)>;
    // The settings (terminal directories, store switches) are read at each write; they must
    // outlive the writer, as must the set-up, clock and UI service.
    LineFeedWriter(const shared::SetupContext& setup, platform::Clock& clock, platform::ui::UiService& ui,
                   const ReceivingSettings& settings, LogSink log);
    ~LineFeedWriter();
    LineFeedWriter(const LineFeedWriter&) = delete;
    LineFeedWriter& operator=(const LineFeedWriter&) = delete;

    // WriteLineFeeds for the header's current row, the stored line's current row and the
    // item table (its current row when it is the line's item, else the row found by CODE).
    // Nothing for a line without a code. Head-office mode: the item's code recorded as
    // changed under "183,1" with the flag "#" and nothing else. Single-store mode: nothing
    // for an unknown item;
    // else the receipts-file line (kind 3 when the invoice box is shown, the header has no
    // RCPT_TYPE or it reads 1, and INVOICE_ is set; else kind 1) appended to `receipts`, then
    // the serial or on-hand line to every terminal. The two are written independently: a
    // receipts file that fails does not keep the registers from their line.
    void WriteLineFeeds(platform::data::DataSet& header, platform::data::DataSet& line,
                        platform::data::Table& items, ReceiptsFile& receipts, bool invoice_box_shown);

    // AppendTerminalFeedLine: the record appended to the feed of every terminal directory of
    // the settings through the suite's feed writer (UPDATES folders created when missing, a
    // terminal directory that does not exist skipped, pending lines of old-style writers
    // folded in first, a feed another program holds waited for while the interface stays
    // live). Throws FeedLineError naming the field, or one FileError naming every terminal
    // that missed the line after all were tried.
    void AppendTerminalFeedLine(const shared::FeedRecord& record);

private:
    void write_history(const std::string& code);
    void log_failure(const std::exception& error);

    const shared::SetupContext& setup_;
    platform::Clock& clock_;
    platform::ui::UiService& ui_;
    const ReceivingSettings& settings_;
    LogSink log_;
    shared::FeedWriter writer_;
    std::unique_ptr<bo::TTableTermHist> history_;
    std::unique_ptr<bo::TUpdatesTablefields> updates_;
};

} // namespace receivedesk
