// The second day's office, its receiving half: the vendor brings goods without an order. The
// manager shows the lines' unit cost in receivedesk's options, adds a direct receipt from the
// vendor, receives a dozen chocolate bars (an item with no cost of its own) at 1.10 each and
// one of the store's 16-digit house gift cards, typed into the serial entry, and posts the
// receipt; then prints the received items' price tags from the receipt's menu to the demo's
// label file and, where the machine has CUPS, to a queue of a private scheduler as
// "cups:QUEUE". The files show the card whole in the card table, the receipt's line, the stock
// history and every register's feed; the chocolate bar's average cost taking the dozen at
// their cost beside the stock it had; both rows of stock raised by what arrived; and the tags
// in the file and in what the queue printed.
#include "store_day.h"
#include "store_office.h"

#include <stdlib.h>

#include <chrono>
#include <cmath>
#include <exception>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "build_paths.h"
#include "child_process.h"
#include "platform/data/table.h"
#include "platform/fs/files.h"
#include "platform/ini/ini_file.h"
#include "platform/text/format.h"
#include "platform/text/strings.h"
#include "private_cups.h"
#include "shared/settings/storetag.h"
#include "virtual_display.h"

namespace build_paths {
std::string receivedesk_program();
} // namespace build_paths

namespace storeday {
namespace {

// What arrives: a dozen chocolate bars at 1.10 (the demo item has no cost of its own) and one
// house gift card, whose number is typed as it is read off the card.
constexpr const char* kCostlessItem = "1003"; // CHOCOLATE BAR
constexpr double kCostlessQuantity = 12;
constexpr double kCostlessUnitCost = 1.10;
constexpr const char* kCardItem = "5004"; // the demo's 5004, received as the store's gift card
constexpr const char* kGiftCard = "7000000000000099";
// A serial kind 5 item is a gift card (the store's gift-card host keeps the cards).
constexpr int kGiftCardSerialKind = 5;
// The raw queue the price tags print to, where CUPS runs.
constexpr const char* kTagQueue = "Tags";

// Places relative to receivedesk's windows (a display without a window manager shows them
// where Qt puts them, at the same place every run).
// The list: "Add", "Options", "Close".
constexpr int kListAddX = 492, kListAddY = 546;
constexpr int kListOptionsX = 665, kListOptionsY = 546;
constexpr int kListCloseX = 751, kListCloseY = 546;
// The options dialog: its "Detail Options" tab, that tab's "Unit Cost", OK.
constexpr int kOptionsDetailX = 187, kOptionsDetailY = 24;
constexpr int kOptionsUnitCostX = 41, kOptionsUnitCostY = 243;
constexpr int kOptionsOkX = 342, kOptionsOkY = 21;
// The new receipt dialog (its type DIRECT FROM VENDOR as it opens): the "Vendor" list, the list's
// first entry once open, OK.
constexpr int kNewVendorX = 282, kNewVendorY = 108;
constexpr int kNewVendorFirstX = 200, kNewVendorFirstY = 109;
constexpr int kNewOkX = 322, kNewOkY = 277;
// A direct receipt's page: "Product Code:", "Post Receipt", the first grid row's "Unit Cost"
// cell, the File and Receipt menus (opened by the mouse: Up reaches their last entry, "Exit"
// and "Print Labels").
constexpr int kPageCodeX = 223, kPageCodeY = 281;
constexpr int kPagePostX = 812, kPagePostY = 256;
constexpr int kPageFirstCostX = 500, kPageFirstCostY = 412;
constexpr int kPageFileX = 20, kPageReceiptX = 67, kPageMenuY = 8;
// The serial entry: "Add" and "Receive".
constexpr int kSerialAddX = 317, kSerialAddY = 105;
constexpr int kSerialReceiveX = 317, kSerialReceiveY = 161;
// The label dialog: "Printer Setup" and OK; the output dialog's "Output To:" and OK.
constexpr int kLabelSetupX = 288, kLabelSetupY = 192;
constexpr int kLabelOkX = 220, kLabelOkY = 245;
constexpr int kOutputToX = 157, kOutputToY = 42;
constexpr int kOutputOkX = 179, kOutputOkY = 83;

std::string receipt_number_text(double value) { return platform::format_c("%g", value); }
std::string receipt_money(double value) { return platform::format_c("%.2f", value); }

// An item's figures in PLU.DBF and in store 1's row of PLUSTORE.DBF.
struct ReceiptItem {
    double on_hand = 0;
    double store_on_hand = 0;
    std::optional<double> average;
    std::optional<double> cost;
    double price = 0;
    std::string description;
};
ReceiptItem receipt_item(const StoreDay& day, const std::string& code) {
    ReceiptItem out;
    {
        OfficeTable items(day, "PLU.DBF");
        for (items->First(); !items->Eof(); items->Next())
            if (office_text(*items, "CODE") == code) {
                out.on_hand = items->FieldByName("OH_QTY").AsFloat();
                if (!items->FieldByName("AVG_COST").IsNull()) out.average = items->FieldByName("AVG_COST").AsFloat();
                if (!items->FieldByName("COST").IsNull()) out.cost = items->FieldByName("COST").AsFloat();
                out.price = items->FieldByName("PRICE").AsFloat();
                out.description = office_text(*items, "DESC");
            }
    }
    OfficeTable stores(day, "PLUSTORE.DBF");
    for (stores->First(); !stores->Eof(); stores->Next())
        if (office_text(*stores, "CODE") == code && stores->FieldByName("STORE_").AsInteger() == 1)
            out.store_on_hand = stores->FieldByName("OH_QTY").AsFloat();
    return out;
}

// The receipts of RECHEAD.DBF: number -> whether posted.
std::map<std::string, bool> receipt_heads(const StoreDay& day) {
    std::map<std::string, bool> out;
    OfficeTable heads(day, "RECHEAD.DBF");
    for (heads->First(); !heads->Eof(); heads->Next())
        out[office_text(*heads, "IDNUM")] = heads->FieldByName("POSTED_").AsBoolean();
    return out;
}

// One line of the receipt as RECDET.DBF holds it.
struct ReceiptLine {
    double unposted = 0, received = 0, unit_cost = 0;
    std::string serial;
    bool posted = false;
};
std::map<std::string, ReceiptLine> receipt_lines(const StoreDay& day, const std::string& number) {
    std::map<std::string, ReceiptLine> out;
    OfficeTable lines(day, "RECDET.DBF");
    for (lines->First(); !lines->Eof(); lines->Next())
        if (office_text(*lines, "IDNUM") == number)
            out[office_text(*lines, "CODE")] = {lines->FieldByName("UNP_RCPT").AsFloat(),
                                                lines->FieldByName("RECEIVED").AsFloat(),
                                                lines->FieldByName("UNIT_COST").AsFloat(), office_text(*lines, "ESN"),
                                                lines->FieldByName("POSTED_").AsBoolean()};
    return out;
}

// Whether a row of `table` has `value` in `field` (and, when given, `code` in CODE).
bool receipt_table_has(const StoreDay& day, const char* table, const char* field, const std::string& value,
                       const char* code = nullptr) {
    OfficeTable rows(day, table);
    for (rows->First(); !rows->Eof(); rows->Next())
        if (office_text(*rows, field) == value && (!code || office_text(*rows, "CODE") == code)) return true;
    return false;
}

// The store's serialized inventory on, and the demo's 5004 a gift card: as the manager sets
// them in storedesk (the store page of Setup > Store; the item's "Serialized?:" on page 4),
// written here into the store record and the item file. Already so on a second run.
void receipt_prepare_gift_cards(const StoreDay& day) {
    {
        shared::TStoreTag store(day.data(), "storetag.dat");
        if (!store.readsupport_serialized_inventory()) {
            store.writesupport_serialized_inventory(true);
            ASSERT_TRUE(store.Post()) << "the store record was not written";
        }
    }
    OfficeTable items(day, "PLU.DBF");
    for (items->First(); !items->Eof(); items->Next())
        if (office_text(*items, "CODE") == kCardItem) {
            if (items->FieldByName("SERIAL_").AsInteger() == kGiftCardSerialKind) return;
            items->Edit();
            items->FieldByName("SERIAL_").SetAsFloat(kGiftCardSerialKind);
            items->Post();
            return;
        }
    FAIL() << "the item file holds no " << kCardItem;
}

// The label file the demo's price tags go to, as the label dialog shows it.
std::string receipt_label_file(const StoreDay& day) { return day.office() + "/LABELS.TXT"; }

// How many price tags a text holds (each ends "tag(s)").
int receipt_tag_count(const std::string& text) {
    int count = 0;
    for (std::size_t at = text.find("tag(s)"); at != std::string::npos; at = text.find("tag(s)", at + 1))
        ++count;
    return count;
}

// Whether the tags of `text` name each received item: its code, description and price.
std::string receipt_tags_missing(const std::string& text, const std::map<std::string, ReceiptItem>& items) {
    std::string missing;
    for (const auto& [code, item] : items)
        for (const std::string& shown : {code, item.description, "$" + receipt_money(item.price)})
            if (text.find(shown) == std::string::npos) missing += (missing.empty() ? "" : ", ") + shown;
    return missing;
}

// A private CUPS scheduler with a raw queue printing to a printer played on a loopback port,
// or the reason there is none on this machine.
struct ReceiptCups {
    std::unique_ptr<testsupport::RawPrinterPeer> printer;
    std::unique_ptr<testsupport::PrivateCups> cups;
    std::string reason;
};
void receipt_start_cups(ReceiptCups& out) {
    out.reason = testsupport::PrivateCups::unavailable_reason();
    if (!out.reason.empty()) return;
    try {
        out.printer = std::make_unique<testsupport::RawPrinterPeer>();
        out.cups = std::make_unique<testsupport::PrivateCups>();
        out.cups->add_raw_queue(kTagQueue, *out.printer);
    } catch (const std::exception& e) {
        out.reason = std::string("the private CUPS scheduler did not start: ") + e.what();
        out.cups.reset();
        out.printer.reset();
    }
}

// The jobs of the queue the scheduler lists as completed (lpstat), -1 without lpstat.
int receipt_completed_jobs(const testsupport::PrivateCups& cups) {
    const std::optional<std::string> lpstat = testsupport::program_on_path("lpstat");
    if (!lpstat) return -1;
    testsupport::ChildProcess run;
    run.start(*lpstat, {"-h", cups.server(), "-W", "completed", "-o", kTagQueue});
    run.close_stdin();
    int count = 0;
    while (const std::optional<std::string> line = run.read_line(10000))
        if (line->rfind(std::string(kTagQueue) + "-", 0) == 0) ++count;
    run.wait();
    return count;
}

// Receipt > "Print Labels" on the receipt's page: the label dialog over the receipt's lines,
// "Printer Setup", the target typed into "Output To:", OK, then the dialog's OK.
void receipt_print_labels(StoreDay& day, OfficeDesk& desk, const std::string& page, const std::string& target) {
    desk.click(page, kPageReceiptX, kPageMenuY);
    desk.key("Up");
    desk.key("Return");
    const std::string dialog = desk.window("Label Printing", false, 10000);
    ASSERT_FALSE(dialog.empty()) << "Receipt > Print Labels showed no label dialog";
    desk.click(dialog, kLabelSetupX, kLabelSetupY);
    const std::string output = desk.window("Output Selection", false, 10000);
    ASSERT_FALSE(output.empty()) << "Printer Setup asked for no output";
    desk.click(output, kOutputToX, kOutputToY);
    desk.key("ctrl+a");
    desk.type(target);
    desk.click(output, kOutputOkX, kOutputOkY);
    EXPECT_TRUE(testsupport::wait_until([&] { return desk.gone(output); }, 5000)) << "the output dialog stayed open";
    desk.click(dialog, kLabelOkX, kLabelOkY);
    EXPECT_TRUE(testsupport::wait_until([&] { return desk.gone(dialog); }, 10000))
        << "the label dialog stayed open after OK (" << target << "): " << day.snapshot("store_day_step2_4_labels");
}

} // namespace

void second_receipt(StoreDay& day) {
    day.day_step(2, 4, "The office receives a direct receipt: a gift card and an item with no cost; its shelf labels");
    const auto started = std::chrono::steady_clock::now();
    ASSERT_NO_FATAL_FAILURE(receipt_prepare_gift_cards(day));

    std::map<std::string, ReceiptItem> before;
    for (const char* code : {kCostlessItem, kCardItem})
        before[code] = receipt_item(day, code);
    const ReceiptItem& costless = before[kCostlessItem];
    EXPECT_TRUE(!costless.cost || *costless.cost == 0) << kCostlessItem << " has a cost of its own";
    day.figure(std::string(kCostlessItem) + " before: on hand " + receipt_number_text(costless.on_hand) +
               ", average cost " + (costless.average ? platform::format_c("%.3f", *costless.average) : "empty") +
               ", cost " + (costless.cost ? receipt_money(*costless.cost) : "empty"));
    EXPECT_FALSE(receipt_table_has(day, "GIFTCARD.DBF", "CARDNUM", kGiftCard)) << kGiftCard << " is already a card";
    std::map<int, std::size_t> feed_before;
    for (int n = 1; n <= 4; ++n)
        feed_before[n] = item_feed_text(day.term(n)).size();
    const std::map<std::string, bool> heads_before = receipt_heads(day);

    // The private scheduler, where the machine has CUPS: receivedesk starts with it as its
    // server, as a store's office computer starts with its own.
    ReceiptCups cups;
    receipt_start_cups(cups);
    OfficeDesk desk(day, "receivedesk");
    ASSERT_NO_FATAL_FAILURE(write_office_launch_record(day));
    if (cups.cups) ::setenv("CUPS_SERVER", cups.cups->server().c_str(), 1);
    desk.start(build_paths::receivedesk_program());
    if (cups.cups) ::unsetenv("CUPS_SERVER");
    if (::testing::Test::HasFatalFailure()) return;
    const std::string list = desk.window("Stock Receipts", true);
    ASSERT_FALSE(list.empty()) << "receivedesk showed no list of receipts";

    // "Options", "Detail Options": "Unit Cost" shows the lines' cost on the receipt page (once
    // shown, the choice is kept in ITEMLIST.INI for the next time).
    const auto cost_shown = [&] {
        return platform::IniFile(day.data() + "/ITEMLIST.INI").ReadString("VisibleFields", "UNIT_COST", "0") == "1";
    };
    // A click on the box before its tab's page is up misses it: the manager opens the options
    // again and ticks it.
    for (int attempt = 0; attempt < 3 && !cost_shown(); ++attempt) {
        desk.click(list, kListOptionsX, kListOptionsY);
        const std::string options = desk.window("Stock Receipts Options", false, 10000);
        ASSERT_FALSE(options.empty()) << "Options showed no options";
        desk.click(options, kOptionsDetailX, kOptionsDetailY);
        std::this_thread::sleep_for(std::chrono::milliseconds(300 * (attempt + 1)));
        desk.click(options, kOptionsUnitCostX, kOptionsUnitCostY);
        desk.click(options, kOptionsOkX, kOptionsOkY);
        EXPECT_TRUE(testsupport::wait_until([&] { return desk.gone(options); }, 5000)) << "the options stayed open";
        if (testsupport::wait_until(cost_shown, 3000)) break;
        day.figure("  the \"Unit Cost\" box was not ticked: Options again");
    }
    ASSERT_TRUE(cost_shown()) << "\"Unit Cost\" is not on in ITEMLIST.INI";

    // "Add": the new receipt, DIRECT FROM VENDOR as offered, the vendor picked from its list, OK.
    desk.click(list, kListAddX, kListAddY);
    const std::string dialog = desk.window("Create New Receipt", false, 10000);
    ASSERT_FALSE(dialog.empty()) << "Add asked for no new receipt";
    desk.click(dialog, kNewVendorX, kNewVendorY);
    desk.click(dialog, kNewVendorFirstX, kNewVendorFirstY);
    desk.click(dialog, kNewOkX, kNewOkY);
    std::string receipt;
    ASSERT_TRUE(testsupport::wait_until(
        [&] {
            for (const auto& [number, posted] : receipt_heads(day))
                if (!heads_before.count(number)) receipt = number;
            return !receipt.empty();
        },
        15000))
        << "the new receipt did not reach RECHEAD.DBF";
    EXPECT_TRUE(testsupport::wait_until([&] { return desk.gone(dialog); }, 10000));
    {
        OfficeTable heads(day, "RECHEAD.DBF");
        for (heads->First(); !heads->Eof(); heads->Next())
            if (office_text(*heads, "IDNUM") == receipt) {
                EXPECT_EQ(office_text(*heads, "VENDOR"), kVendor) << "receipt " << receipt;
                EXPECT_EQ(office_text(*heads, "INVOICE_"), "") << "a direct receipt names no order";
            }
    }
    day.figure("receivedesk: direct receipt " + receipt + " from " + kVendor);

    // "Product Code:", the chocolate bars, Enter, 12, Enter, Enter ("Add"); their cost typed
    // into the line's "Unit Cost" cell.
    desk.click(list, kPageCodeX, kPageCodeY);
    desk.type(kCostlessItem);
    desk.key("Return");
    desk.type(receipt_number_text(kCostlessQuantity));
    desk.key("Return");
    desk.key("Return");
    ASSERT_TRUE(testsupport::wait_until([&] { return receipt_lines(day, receipt).count(kCostlessItem) == 1; }, 10000))
        << "the line of " << kCostlessItem << " did not reach RECDET.DBF";
    desk.click(list, kPageFirstCostX, kPageFirstCostY);
    desk.type(platform::format_c("%.2f", kCostlessUnitCost));
    desk.key("Return");
    EXPECT_TRUE(testsupport::wait_until(
        [&] { return std::fabs(receipt_lines(day, receipt)[kCostlessItem].unit_cost - kCostlessUnitCost) < 0.0005; },
        10000))
        << "the unit cost typed did not reach the line: " << day.snapshot("store_day_step2_4_cost");

    // The gift card: its code and quantity 1 open the serial entry; the card's number, "Add",
    // "Receive".
    desk.click(list, kPageCodeX, kPageCodeY);
    desk.type(kCardItem);
    desk.key("Return");
    desk.type("1");
    desk.key("Return");
    desk.key("Return");
    const std::string entry = desk.window("Serial Number Entry", false, 10000);
    ASSERT_FALSE(entry.empty()) << "the gift card opened no serial entry: " << day.snapshot("store_day_step2_4_serial");
    desk.type(kGiftCard);
    desk.key("Return");
    desk.click(entry, kSerialAddX, kSerialAddY);
    desk.click(entry, kSerialReceiveX, kSerialReceiveY);
    EXPECT_TRUE(testsupport::wait_until(
        [&] {
            const std::map<std::string, ReceiptLine> lines = receipt_lines(day, receipt);
            const auto it = lines.find(kCardItem);
            return it != lines.end() && it->second.serial == kGiftCard;
        },
        10000))
        << "the card did not reach its line whole: " << day.snapshot("store_day_step2_4_card");
    EXPECT_TRUE(testsupport::wait_until([&] { return desk.gone(entry); }, 5000)) << "the serial entry stayed open";

    // "Post Receipt".
    desk.click(list, kPagePostX, kPagePostY);
    ASSERT_TRUE(testsupport::wait_until([&] { return receipt_heads(day)[receipt]; }, 20000))
        << "Post Receipt did not post receipt " << receipt << ": " << day.snapshot("store_day_step2_4_post");
    const std::map<std::string, ReceiptLine> lines = receipt_lines(day, receipt);
    EXPECT_EQ(lines.size(), 2u);
    for (const auto& [code, line] : lines) {
        const double wanted = code == kCostlessItem ? kCostlessQuantity : 1;
        EXPECT_DOUBLE_EQ(line.received, wanted) << code << " RECEIVED";
        EXPECT_DOUBLE_EQ(line.unposted, 0) << code << " UNP_RCPT";
        EXPECT_TRUE(line.posted) << code << " POSTED_";
        day.figure("  posted line " + code + ": received " + receipt_number_text(line.received) + " at " +
                   receipt_money(line.unit_cost) + (line.serial.empty() ? "" : ", serial " + line.serial));
    }

    // The price tags of the received items (one a line, as the dialog offers): to the queue
    // where CUPS runs, then to the demo's label file, which the dialog then keeps as its target.
    std::map<std::string, ReceiptItem> tagged;
    for (const char* code : {kCostlessItem, kCardItem})
        tagged[code] = receipt_item(day, code);
    if (!cups.cups) {
        day.figure("labels to a cups:QUEUE queue skipped: " + cups.reason);
    } else {
        const std::string target = std::string("cups:") + kTagQueue;
        ASSERT_NO_FATAL_FAILURE(receipt_print_labels(day, desk, list, target));
        // One job a tag, then the printer's closing line as a job of its own.
        std::vector<std::string> jobs;
        std::string printed;
        testsupport::wait_until(
            [&] {
                jobs = cups.printer->wait_for_jobs(3, 200);
                printed.clear();
                for (const std::string& job : jobs)
                    printed += job;
                return receipt_tag_count(printed) >= 2 && receipt_tags_missing(printed, tagged).empty();
            },
            15000);
        EXPECT_EQ(receipt_tag_count(printed), 2) << printed << cups.cups->error_log_tail();
        EXPECT_EQ(receipt_tags_missing(printed, tagged), "") << "missing from the queue's output:\n"
                                                             << printed << cups.cups->error_log_tail();
        // Each job the printer took is done in the scheduler too.
        const int sent = static_cast<int>(jobs.size());
        int done = 0;
        testsupport::wait_until([&] { return (done = receipt_completed_jobs(*cups.cups)) >= sent || done < 0; },
                                10000);
        if (done < 0)
            day.figure("  (the queue's job states left out: lpstat is not installed)");
        else
            EXPECT_EQ(done, sent) << "the scheduler lists " << done << " completed jobs of " << kTagQueue;
        std::size_t bytes = 0;
        for (const std::string& job : jobs)
            bytes += job.size();
        day.figure("labels to " + target + ": " + std::to_string(jobs.size()) + " jobs, " + std::to_string(bytes) +
                   " bytes, " + std::to_string(receipt_tag_count(printed)) + " tags at the printer, " +
                   std::to_string(done) + " jobs completed in the scheduler");
    }
    ASSERT_NO_FATAL_FAILURE(receipt_print_labels(day, desk, list, receipt_label_file(day)));
    std::string tags;
    EXPECT_TRUE(testsupport::wait_until(
        [&] {
            tags = platform::fs::file_exists(receipt_label_file(day)) ? platform::fs::read_file(receipt_label_file(day))
                                                                       : "";
            return receipt_tag_count(tags) >= 2 && receipt_tags_missing(tags, tagged).empty();
        },
        10000))
        << "the label file lacks " << receipt_tags_missing(tags, tagged) << ":\n"
        << tags;
    EXPECT_EQ(receipt_tag_count(tags), 2) << tags;
    day.figure("labels to " + receipt_label_file(day) + ": " + std::to_string(receipt_tag_count(tags)) +
               " tags naming " + kCostlessItem + " at $" + receipt_money(tagged[kCostlessItem].price) + " and " +
               kCardItem + " at $" + receipt_money(tagged[kCardItem].price));

    // File > "Exit" back to the list, its "Close".
    desk.click(list, kPageFileX, kPageMenuY);
    desk.key("Up");
    desk.key("Return");
    desk.click(list, kListCloseX, kListCloseY);
    EXPECT_TRUE(desk.ended(15000)) << "receivedesk did not end at Close";

    // The card whole in the card table, the line, the stock history and each register's feed.
    EXPECT_TRUE(receipt_table_has(day, "GIFTCARD.DBF", "CARDNUM", kGiftCard)) << "GIFTCARD.DBF";
    EXPECT_FALSE(receipt_table_has(day, "GIFTCARD.DBF", "CARDNUM", std::string(kGiftCard).substr(0, 15)))
        << "GIFTCARD.DBF holds the card cut short";
    EXPECT_EQ(lines.count(kCardItem) ? lines.at(kCardItem).serial : "", kGiftCard) << "RECDET.DBF ESN";
    EXPECT_TRUE(receipt_table_has(day, "TRANHIST.DBF", "ESN", kGiftCard, kCardItem)) << "TRANHIST.DBF ESN";
    std::string feeds;
    for (int n = 1; n <= 4; ++n) {
        const std::string added = item_feed_text(day.term(n)).substr(feed_before[n]);
        const bool has = added.find(kGiftCard) != std::string::npos;
        EXPECT_TRUE(has) << "term" << n << "'s feed does not name the card:\n" << added;
        feeds += std::string(feeds.empty() ? "" : ", ") + "term" + std::to_string(n) + (has ? " yes" : " NO");
    }
    day.figure(std::string("gift card ") + kGiftCard + " whole in GIFTCARD.DBF, RECDET.DBF, TRANHIST.DBF; in the feeds: " +
               feeds);

    // The dozen at 1.10 beside the stock the bar had: its units stand at their average (an
    // empty average at the line's cost, as the item has no cost of its own).
    const std::map<std::string, ReceiptItem> after = {{kCostlessItem, receipt_item(day, kCostlessItem)},
                                                      {kCardItem, receipt_item(day, kCardItem)}};
    {
        const double base = costless.average ? *costless.average : kCostlessUnitCost;
        const double total = costless.on_hand + kCostlessQuantity;
        const double wanted =
            std::round((costless.on_hand * base + kCostlessQuantity * kCostlessUnitCost) / total * 1000) / 1000;
        const ReceiptItem& is = after.at(kCostlessItem);
        ASSERT_TRUE(is.average.has_value()) << kCostlessItem << " AVG_COST is empty";
        EXPECT_NEAR(*is.average, wanted, 0.0005) << kCostlessItem << " AVG_COST";
        day.figure(std::string(kCostlessItem) + " AVG_COST after: " + platform::format_c("%.3f", *is.average) +
                   " (wanted (" + receipt_number_text(costless.on_hand) + " x " + platform::format_c("%.3f", base) +
                   " + 12 x 1.10) / " + receipt_number_text(total) + " = " + platform::format_c("%.3f", wanted) + ")");
    }
    // Both rows of stock raised by what arrived, each from its own value.
    for (const auto& [code, line] : lines) {
        const ReceiptItem& was = before.at(code);
        const ReceiptItem& is = after.at(code);
        EXPECT_NEAR(is.on_hand - was.on_hand, line.received, 0.0005) << code << " PLU OH_QTY";
        EXPECT_NEAR(is.store_on_hand - was.store_on_hand, line.received, 0.0005) << code << " PLUSTORE OH_QTY";
        day.received[code] += line.received;
        day.figure("on hand of " + code + ": PLU " + receipt_number_text(was.on_hand) + " -> " +
                   receipt_number_text(is.on_hand) + ", store 1 " + receipt_number_text(was.store_on_hand) + " -> " +
                   receipt_number_text(is.store_on_hand) + " (received " + receipt_number_text(line.received) + ")");
    }

    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    day.figure("day 2 step 4 (the receipt) took " + platform::format_c("%.1f", seconds) + " s");
}

} // namespace storeday
