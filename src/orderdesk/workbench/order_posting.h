// Posting a received order into stock: the item's on-hand (or the store's stock row at a head
// office), the transaction history, average cost and the costs, prices and vendor codes the
// lines carry, kits, the order file's receipt records, the registers' change feeds and the
// head-office receipts file; and the two companion commands Receive All and UnPost.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class Clock;
}
namespace platform::data {
class DataSet;
class Field;
class Table;
} // namespace platform::data

namespace shared {
class FeedWriter;
}

namespace orderdesk {

class OrderWorkbench;

inline constexpr const char* kPostingError = "Posting Error";
inline constexpr const char* kErrorPostingOrder = "Error Posting Order: ";
inline constexpr const char* kProblemUpdatingCode = "Problem Updating Code # ";
inline constexpr const char* kPostingWarningTitle = "Posted with problems";
// Stock, item and history rows are tried this often, this far apart, before giving up.
inline constexpr int kPostingTries = 50;
inline constexpr int kPostingRetryMs = 100;

// A problem met while a line's item was updated: the line still counts as received, as its
// stock was written, so the user is told instead of the line being booked again.
struct PostingFailure {
    std::string code;
    std::string text;
};

// What one run of the Post command found.
struct PostingResult {
    bool codes_valid = true;
    std::vector<std::string> invalid_codes;
    // The walk over the lines could not run (the line's code).
    bool loop_failed = false;
    std::string loop_code;
    // A line failed in a way that ended the walk.
    bool error = false;
    std::string last_error;
    double received_total = 0;
    double shortfall_total = 0;
    std::vector<PostingFailure> failures;
    // One text naming every failure, for the warning and the log ("" when none).
    std::string FailureText() const;
};

// One kit component: its quantity per kit.
struct TKitInfo {
    std::string code;
    double qty = 0;
};

class OrderPosting {
public:
    // `process_messages`: lets the window handle pending events between lines (may be empty).
    OrderPosting(OrderWorkbench& workbench, platform::Clock& clock,
                 std::function<void()> process_messages = {});
    ~OrderPosting();
    OrderPosting(const OrderPosting&) = delete;
    OrderPosting& operator=(const OrderPosting&) = delete;

    // Steps 2 to 5 of the Post command over the current order (already saved): the order file
    // held open for the run, the history table, the code check, the freight, every line and
    // the header records. Serial numbers, the busy state and the questions are the window's.
    PostingResult PostCurrentOrder();

    // The walk's callback for one line; leaves do_next set. Ordinary failures of the item
    // update are collected; anything else reaches the walk.
    void PostOrderLine(platform::data::DataSet& line, bool& do_next);
    // The line's item: stock, kits, average cost and the line's flagged values.
    void PostLineToItem(platform::data::DataSet& line);
    // Adds (op '+'), subtracts ('-') or sets (any other) a quantity of an item's stock and
    // writes its history row; false when the item is missing or could not be edited.
    bool AdjustStock(long store, const std::string& code, const std::string& reference,
                     const std::string& alt_reference, int tran_type, char op, double qty);
    // The order file's kind-3 record and the registers' change line of the line just posted.
    void WriteReceiptRecords(platform::data::DataSet& line);
    // One line to every terminal's change feed; a terminal that could not be written is a
    // collected failure.
    void WriteChangeFeedLine(const std::string& line);
    // The head-office item record of receipts.dat.
    void AppendReceiptsItemRecord(platform::data::DataSet& line);
    void AdjustKitComponentStock(const std::string& code, double qty);
    void UpdateKitComponentCost(const std::string& code, double q, double n);
    static double LineActualCostPerUnit(const platform::data::DataSet& line);
    // The item's step prices from its rates by CALC_TYPE (the item table in edit state after).
    static void RecalcStepPrices(platform::data::DataSet& item);
    // A new history row's TRANSDATE (today) and TRANSTIME ("hh:nn:ss").
    void TableTranHistAfterInsert(platform::data::DataSet& history);
    // Adds the value to a numeric field; any error is ignored.
    static void AddToField(platform::data::Field* field, double value);

    // Moves the order's pending serial numbers into the serial-number master: one receive
    // time, each pending row deleted after its master row is saved. Answers the count moved.
    int PostSerialNumbers(const std::string& ponum);

    // The collected failures so far.
    const std::vector<PostingFailure>& Failures() const { return result_.failures; }
    // The history table (open during PostCurrentOrder, else null).
    platform::data::Table* History();

private:
    // Set when a receipt record could not be written: the posting stops after that line.
    std::string order_file_failure_;
    struct Tables;
    struct LineWork {
        double cost = 0, freight = 0, qty = 0, on_hand_before = 0, old_cost = 0;
    };
    void fail(const std::string& code, const std::string& text);
    void UpdateItemFromLine(platform::data::DataSet& line, const LineWork& work);
    void AverageCost(platform::data::DataSet& item, const LineWork& work, double qty);
    template <class Op> void retry(Op&& op);
    bool ItemByCode(const std::string& code);
    platform::data::Table& items();
    platform::data::Table& stock();
    platform::data::Table& history();
    platform::data::Table& kits();
    bool post_cost();
    void OpenHistory();
    void CloseHistory();

    OrderWorkbench& wb_;
    platform::Clock& clock_;
    std::function<void()> process_messages_;
    std::unique_ptr<Tables> t_;
    PostingResult result_;
    // The line being posted and the history row just written for it.
    platform::data::DataSet* line_ = nullptr;
    bool history_written_ = false;
    // The order's working rows by "S" + style or "C" + code.
    std::map<std::string, std::optional<std::uint64_t>> working_rows_;
    std::unique_ptr<shared::FeedWriter> feeds_;
};

// Receive All: every line's UNP_RCPT (and its working row's) set to what is still due.
void ReceiveAllLines(OrderWorkbench& workbench);
// UnPost: STATUS 1 becomes 0 (POSTED_ false), 2 becomes 1 (POSTED_ true); nothing else is
// reversed. False when the status was neither.
bool UnPostOrder(OrderWorkbench& workbench);

} // namespace orderdesk
