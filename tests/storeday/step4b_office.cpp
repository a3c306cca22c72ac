// The office's close of the day: the manager signs in to storedesk, chooses the store close's
// options and runs it, opens the electronic journal on the day's journal, and runs the store
// summary and the sales summary from their menu entries; each report is compared with the
// rows of the table it reads.
#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "backoffice/daily/journal_model.h"
#include "build_paths.h"
#include "child_process.h"
#include "platform/data/table.h"
#include "platform/fs/files.h"
#include "platform/ini/ini_file.h"
#include "platform/text/strings.h"
#include "store_day.h"
#include "store_desk.h"

namespace storeday {
namespace {

// The main window's places (a display without a window manager shows it over the whole
// screen, at its top left corner): the "Main Menu" window's first menu.
constexpr int kOfficeMenuX = 30, kOfficeMenuY = 51;
// The main window's own menu bar: "System".
constexpr int kOfficeSystemMenuX = 30, kOfficeSystemMenuY = 8;
// The login window's "Close" button, in the window.
constexpr int kOfficeLoginCloseX = 185, kOfficeLoginCloseY = 92;

// A menu entry: the keys that reach it once the first menu ("Setup") is open. The first menu
// opens with no entry chosen; a step right chooses the next menu's first entry.
struct OfficeEntry {
    const char* caption;
    int downs;
    int rights;
};
constexpr OfficeEntry kOfficeStoreCloseEntry = {"Setup > Store Close", 10, 0};
constexpr OfficeEntry kOfficeJournalEntry = {"Setup > Electronic Journal", 12, 0};
constexpr OfficeEntry kOfficeStoreSummaryEntry = {"Reports > Store Summary", 0, 1};
constexpr OfficeEntry kOfficeSalesSummaryEntry = {"Reports > Sales Analysis", 1, 1};

std::string office_money(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

// storedesk on the day's display, driven by keys and clicks.
class OfficeDesk {
public:
    explicit OfficeDesk(StoreDay& day) : day_(day) {}
    ~OfficeDesk() {
        if (desk_.pid() > 0 && process_running(desk_.pid())) {
            desk_.kill();
        }
        if (desk_.pid() > 0) desk_.wait();
    }

    testsupport::VirtualDisplay& screen() { return day_.screen; }
    const std::string& main_window() const { return main_window_; }

    void key(const std::string& name) { ASSERT_EQ(screen().xdotool({"key", name}), 0) << name; }
    void type(const std::string& text) {
        ASSERT_EQ(screen().xdotool({"type", "--delay", "20", text}), 0) << text;
    }
    void click(int x, int y) {
        ASSERT_EQ(screen().xdotool({"mousemove", "--window", main_window_, std::to_string(x), std::to_string(y),
                                    "click", "1"}),
                  0)
            << x << "," << y;
    }

    // storedesk in the office's start directory, the manager signed in at its login window.
    void start_and_sign_in() {
        day_.launch(desk_, day_.office(), build_paths::storedesk_program());
        ASSERT_GT(desk_.pid(), 0);
        const auto is_login = [](const std::string& name) {
            return name.find("Orvanta POS Login") != std::string::npos;
        };
        ASSERT_TRUE(testsupport::wait_until([&] { return screen().focus_window(is_login, "Orvanta"); }, 30000))
            << "storedesk did not show its login window";
        ASSERT_NO_FATAL_FAILURE(type("1"));
        ASSERT_NO_FATAL_FAILURE(key("Tab"));
        ASSERT_NO_FATAL_FAILURE(type("manager1"));
        ASSERT_NO_FATAL_FAILURE(key("Return"));
        const auto is_main = [](const std::string& name) { return name.rfind("DEMO STORE", 0) == 0; };
        ASSERT_TRUE(testsupport::wait_until([&] { return screen().focus_window(is_main, "Orvanta"); }, 30000))
            << "the manager's login did not reach the main window";
        for (const std::string& id : screen().visible_windows("Orvanta"))
            if (is_main(screen().window_name(id))) main_window_ = id;
        ASSERT_FALSE(main_window_.empty());
        main_name_ = screen().window_name(main_window_);
    }

    void focus_main() {
        screen().focus_window([&](const std::string& name) { return name == main_name_; }, "Orvanta");
    }

    // A shown popup menu: a window of the program's name alone.
    bool menu_shown() {
        for (const std::string& id : screen().visible_windows(""))
            if (screen().window_name(id) == "Orvanta POS") return true;
        return false;
    }

    // The entry chosen through the "Main Menu" window: a click opens its first menu (tried
    // again until a menu shows: the menu bar is built after the login), keys reach the entry.
    void open(const OfficeEntry& entry) {
        focus_main();
        bool opened = false;
        for (int attempt = 0; attempt < 10 && !opened; ++attempt) {
            ASSERT_NO_FATAL_FAILURE(click(kOfficeMenuX, kOfficeMenuY));
            opened = testsupport::wait_until([&] { return menu_shown(); }, 2000);
        }
        ASSERT_TRUE(opened) << "the main menu did not open for " << entry.caption;
        for (int n = 0; n < entry.rights; ++n)
            ASSERT_NO_FATAL_FAILURE(key("Right"));
        for (int n = 0; n < entry.downs; ++n)
            ASSERT_NO_FATAL_FAILURE(key("Down"));
        ASSERT_NO_FATAL_FAILURE(key("Return"));
        ASSERT_TRUE(testsupport::wait_until([&] { return !menu_shown(); }, 5000));
    }

    // A shown top-level window of storedesk whose name holds `part`; empty when none shows.
    std::string window_named(const std::string& part) {
        for (const std::string& id : screen().visible_windows(""))
            if (screen().window_name(id).find(part) != std::string::npos) return id;
        return {};
    }

    // System > Exit logs the manager off and shows the login, whose "Close" ends the program.
    void exit_program() {
        focus_main();
        bool opened = false;
        for (int attempt = 0; attempt < 5 && !opened; ++attempt) {
            ASSERT_NO_FATAL_FAILURE(click(kOfficeSystemMenuX, kOfficeSystemMenuY));
            opened = testsupport::wait_until([&] { return menu_shown(); }, 2000);
        }
        ASSERT_TRUE(opened) << "the System menu did not open";
        ASSERT_NO_FATAL_FAILURE(key("Up"));
        ASSERT_NO_FATAL_FAILURE(key("Return"));
        const auto is_login = [](const std::string& name) {
            return name.find("Orvanta POS Login") != std::string::npos;
        };
        ASSERT_TRUE(testsupport::wait_until([&] { return screen().focus_window(is_login, "Orvanta"); }, 20000))
            << "Exit did not show the login again";
        std::string login;
        for (const std::string& id : screen().visible_windows("Orvanta"))
            if (is_login(screen().window_name(id))) login = id;
        ASSERT_FALSE(login.empty());
        ASSERT_EQ(screen().xdotool({"mousemove", "--window", login, std::to_string(kOfficeLoginCloseX),
                                    std::to_string(kOfficeLoginCloseY), "click", "1"}),
                  0);
        const pid_t pid = desk_.pid();
        const bool ended = testsupport::wait_until([&] { return !process_running(pid); }, 15000);
        EXPECT_TRUE(ended) << "storedesk did not end at the login's Cancel";
        if (!ended && pid > 0) desk_.kill();
        EXPECT_EQ(desk_.wait(), 0);
    }

    // The names of the shown windows, for a failure's message.
    std::string shown_names() {
        std::string names;
        for (const std::string& id : screen().visible_windows(""))
            names += " \"" + screen().window_name(id) + "\"";
        return names;
    }
    // A question or message box of storedesk: its title, a dash and the program's name.
    std::string dialog(const std::string& title) {
        for (const std::string& id : screen().visible_windows(""))
            if (screen().window_name(id).rfind(title + " \u2014 ", 0) == 0) return id;
        return {};
    }

private:
    StoreDay& day_;
    testsupport::ChildProcess desk_;
    std::string main_window_;
    std::string main_name_;
};

// The store close's options: the ones chosen here ticked on the demo's defaults.
struct OfficeCloseChoice {
    const char* caption;
    int x, y; // the box on the form, as the main window shows it
    int key;  // its key in the options file
};
const OfficeCloseChoice kOfficeCloseChoices[] = {
    {"Close Terminals", 20, 183, 15},
    {"Update Sales History Database", 20, 291, 4},
    {"Build Update Status Log", 20, 508, 8},
};
constexpr int kOfficeCloseRunX = 884, kOfficeCloseRunY = 556;

// Setup > Store Close: the day's options ticked, Run, the defaults kept (Yes); the options
// file holds them in both sections.
void office_store_close(StoreDay& day, OfficeDesk& desk) {
    const std::string options = day.data() + "/TEODSYS.INI";
    ASSERT_NO_FATAL_FAILURE(desk.open(kOfficeStoreCloseEntry));
    day.snapshot("store_close");
    for (const OfficeCloseChoice& choice : kOfficeCloseChoices)
        ASSERT_NO_FATAL_FAILURE(desk.click(choice.x, choice.y));
    day.snapshot("store_close_chosen");
    ASSERT_NO_FATAL_FAILURE(desk.click(kOfficeCloseRunX, kOfficeCloseRunY));
    // "Save Settings as defaults": Yes.
    std::string box;
    ASSERT_TRUE(testsupport::wait_until([&] { return !(box = desk.dialog("Confirm")).empty(); }, 10000))
        << "Run asked nothing; shown:" << desk.shown_names();
    desk.screen().xdotool({"windowfocus", box});
    ASSERT_NO_FATAL_FAILURE(desk.key("alt+y"));
    ASSERT_TRUE(testsupport::wait_until([&] { return desk.dialog("Confirm").empty(); }, 10000));
    // The end-of-day program itself is no program of this suite: where it is not installed,
    // Run says so once the options are written.
    std::string warning;
    if (testsupport::wait_until([&] { return !(warning = desk.dialog("Warning")).empty(); }, 5000)) {
        day.snapshot("store_close_run");
        day.figure("store close: Run wrote the options; the outside end-of-day program " +
                   std::string("nightwork2 is not installed here, as Run's warning says"));
        desk.screen().xdotool({"windowfocus", warning});
        ASSERT_NO_FATAL_FAILURE(desk.key("Return"));
        ASSERT_TRUE(testsupport::wait_until([&] { return desk.dialog("Warning").empty(); }, 10000));
    }

    // Both sections hold every option: the chosen ones and the defaults left as they were.
    ASSERT_TRUE(platform::fs::file_exists(options)) << options;
    const platform::IniFile ini(options);
    for (const char* section : {"EndOfDayBatch", "EndOfDayDefault"}) {
        std::string line;
        for (const std::string& entry : ini.ReadSectionValues(section))
            line += " " + entry;
        day.figure(std::string("TEODSYS.INI [") + section + "]:" + line);
        EXPECT_EQ(ini.ReadString(section, "count", ""), "20") << section;
        for (const OfficeCloseChoice& choice : kOfficeCloseChoices)
            EXPECT_EQ(ini.ReadString(section, std::to_string(choice.key), "").substr(0, 1), "1")
                << section << " " << choice.caption;
        EXPECT_EQ(ini.ReadString(section, "8", ""), "1,EndODay.log") << section;
        EXPECT_EQ(ini.ReadString(section, "1", ""), "1") << section << " Create SALESALL.DAT File";
        EXPECT_EQ(ini.ReadString(section, "2", ""), "1,DAILY.PFD") << section << " Create POLL File";
        for (const char* off : {"3", "5", "6", "7", "9", "10", "11", "12", "16", "17", "18", "19"})
            EXPECT_EQ(ini.ReadString(section, off, "").substr(0, 1), "0") << section << " key " << off;
    }
}

// A pixel of a PNG picture as ImageMagick names it ("srgb(48,141,200)"); empty when it cannot
// be read.
std::string office_pixel(const std::string& picture, int x, int y) {
    testsupport::ChildProcess convert;
    convert.start("/usr/bin/env", {"convert", picture, "-format",
                                   "%[pixel:p{" + std::to_string(x) + "," + std::to_string(y) + "}]", "info:"});
    convert.close_stdin();
    std::string text;
    while (const std::optional<std::string> line = convert.read_line(10000))
        text += *line;
    convert.wait();
    return text;
}
// The journal viewer's tree: its first row, chosen.
constexpr int kOfficeJournalFirstRowX = 150, kOfficeJournalFirstRowY = 109;
constexpr int kOfficeTallyCloseX = kDeskTallyCloseX, kOfficeTallyCloseY = kDeskTallyCloseY;
// salesdigest's "Print To File" and "Close" buttons, in its window.
constexpr int kOfficeDigestToFileX = 350, kOfficeDigestCloseX = 646, kOfficeDigestButtonsY = 491;
constexpr int kOfficeJournalCloseX = 1008, kOfficeJournalCloseY = 30;
constexpr const char* kOfficeJournalChosenColour = "srgb(48,141,200)";

// Today as the journal's daily name has it (yymmdd), on this machine's clock as the
// registers' own.
std::string office_today_yymmdd() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    char text[16];
    std::strftime(text, sizeof text, "%y%m%d", &local);
    return text;
}

bool office_modified_today(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return false;
    const std::time_t now = std::time(nullptr);
    std::tm a{}, b{};
    ::localtime_r(&now, &a);
    ::localtime_r(&info.st_mtime, &b);
    return a.tm_year == b.tm_year && a.tm_yday == b.tm_yday;
}

// A terminal's journal file (JOURNAL.DAT in any case of its name); empty when it has none.
std::string office_terminal_journal(const std::string& folder) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        if (platform::upper_text(entry.path().filename().string()) == "JOURNAL.DAT") return entry.path().string();
    return {};
}

// The journal: the registers' journals of today, put into the store's combined poll folder
// under the day's name as the end-of-day program does; the viewer (Setup > Electronic
// Journal) then lists the day first and shows it.
void office_journal(StoreDay& day, OfficeDesk& desk) {
    const std::string poll = day.root + "/poll";
    const std::string daily = "J" + office_today_yymmdd() + ".001";
    std::string journal;
    for (int terminal : {1, 2}) {
        const std::string path = office_terminal_journal(day.term(terminal));
        const bool today = !path.empty() && office_modified_today(path);
        day.figure("terminal " + std::to_string(terminal) + ": " +
                   (path.empty() ? std::string("no journal file")
                                 : std::string("JOURNAL.DAT of ") + std::to_string(platform::fs::file_size(path)) +
                                       " bytes" + (today ? ", written today" : ", not of today")));
        if (today && platform::fs::file_size(path) > 0) journal += platform::fs::read_file(path);
    }
    if (!day.rung.empty()) {
        EXPECT_FALSE(journal.empty()) << "the registers rang " << day.rung.size() << " sales but wrote no journal today";
    }
    if (!journal.empty()) {
        platform::fs::write_file(poll + "/" + daily, journal);
        day.figure("the day's journal " + daily + " (" + std::to_string(journal.size()) +
                   " bytes) put into the poll folder, as the end-of-day program does");
    } else {
        day.figure("no journal of today (no sales rung today): the viewer is checked on the demo store's own day");
    }

    // What the viewer lists, in its order: its first file is the one it shows.
    const std::vector<bo::journal::JournalFile> files =
        bo::journal::ListJournalFiles(poll, bo::journal::kJournalMask, bo::journal::SortOrder::StoreDate);
    ASSERT_FALSE(files.empty()) << "no journal file in " << poll;
    std::string listed;
    for (const bo::journal::JournalFile& file : files)
        listed += " \"" + bo::journal::JournalNodeCaption(file.name, file.size, false) + "\"";
    day.figure("the journal viewer lists" + listed);
    if (!journal.empty()) {
        EXPECT_EQ(platform::upper_text(files.front().name), daily);
    }

    ASSERT_NO_FATAL_FAILURE(desk.open(kOfficeJournalEntry));
    // The viewer shows its first file chosen: the journal tree's first row in the selection's
    // colour, and its contents beside it.
    std::string picture;
    const bool shown = testsupport::wait_until(
        [&] {
            picture = day.snapshot("journal_viewer");
            return office_pixel(picture, kOfficeJournalFirstRowX, kOfficeJournalFirstRowY) == kOfficeJournalChosenColour;
        },
        15000);
    EXPECT_TRUE(shown) << "the journal viewer did not show its first day: " << picture;
    if (shown) day.figure("the viewer shows \"" + bo::journal::JournalNodeCaption(files.front().name, files.front().size, false) +
                          "\" chosen (its picture: journal_viewer.png)");
    // Closed by its window's close box (it covers the main menu).
    ASSERT_NO_FATAL_FAILURE(desk.click(kOfficeJournalCloseX, kOfficeJournalCloseY));
}

// A companion started from its menu entry: its main window (titled `title`) and its process.
using OfficeCompanion = DeskCompanion;

void office_start_companion(StoreDay& day, OfficeDesk& desk, const OfficeEntry& entry, const char* program,
                            const char* title, OfficeCompanion& out) {
    ASSERT_NO_FATAL_FAILURE(desk.open(entry));
    ASSERT_NO_FATAL_FAILURE(desk_find_companion(day, entry.caption, program, title, out));
}

// The companion closed by a click on its window's "Close" button (at x, y in the window),
// killed only when it does not end.
void office_close_companion(OfficeDesk& desk, const OfficeCompanion& companion, int x, int y) {
    desk_close_companion(desk.screen(), companion, x, y);
}

// A printed line's figures after its label's " : " ("Sales ...... :   121.25" gives 121.25;
// "CASH .... :    7   60.05" gives 7 and 60.05); empty when no line starts with the label.
std::vector<double> office_report_figures(const std::string& report, const std::string& label) {
    std::istringstream lines(report);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.rfind(label + " ", 0) != 0) continue;
        const std::size_t colon = line.find(" :");
        if (colon == std::string::npos) continue;
        std::istringstream rest(line.substr(colon + 2));
        std::vector<double> figures;
        for (double value = 0; rest >> value;)
            figures.push_back(value);
        return figures;
    }
    return {};
}

// What the store summary adds up from the transaction summaries and the department lines.
struct OfficeTallyRows {
    int rows = 0;
    int customers = 0;
    double sales = 0, voids = 0, net_sales = 0, on_account = 0;
    int dept_rows = 0;
    double dept_qty = 0, dept_amount = 0;
};

OfficeTallyRows office_tally_rows(const std::string& data) {
    OfficeTallyRows t;
    platform::data::Table sales;
    sales.SetDatabaseName(data);
    sales.SetTableName("salesdigest");
    sales.Open();
    for (sales.First(); !sales.Eof(); sales.Next()) {
        ++t.rows;
        const int type = static_cast<int>(sales.FieldByName("TYPE").AsInteger());
        const double taxable = sales.FieldByName("TAXABLE").AsFloat();
        if (type == 0 || type == 2 || type == 3 || type == 23 || type == 26 || type == 27) ++t.customers;
        if (type == 0 && taxable >= 0) t.sales += taxable;
        if (type == 1) t.voids -= taxable;
        if (type == 0 || type == 1 || type == 26 || type == 27 || type == 28) t.net_sales += taxable;
        if (type == 6) t.on_account += sales.FieldByName("TOTAL").AsFloat();
    }
    platform::data::Table profile;
    profile.SetDatabaseName(data);
    profile.SetTableName("PROFILE");
    profile.Open();
    for (profile.First(); !profile.Eof(); profile.Next()) {
        const double amount = profile.FieldByName("AMOUNT").AsFloat();
        if (amount == 0) continue;
        ++t.dept_rows;
        t.dept_amount += amount;
        t.dept_qty += profile.FieldByName("QTY").AsFloat();
    }
    return t;
}

// Reports > Store Summary: storetally prints its report (Print) to the terminal's receipt
// printer file; the report's counts and sums are those of the rows of the tables it reads.
void office_store_summary(StoreDay& day, OfficeDesk& desk) {
    OfficeCompanion tally;
    ASSERT_NO_FATAL_FAILURE(office_start_companion(day, desk, kOfficeStoreSummaryEntry, "storetally", "Store Summary Report", tally));
    const std::string printed = tally.folder + "/RECEIPT.PRN";
    const std::int64_t before = platform::fs::file_exists(printed) ? platform::fs::file_size(printed) : 0;
    desk.screen().xdotool({"windowfocus", tally.window});
    ASSERT_NO_FATAL_FAILURE(desk.key("alt+p"));
    ASSERT_TRUE(testsupport::wait_until(
        [&] {
            return platform::fs::file_exists(printed) && platform::fs::file_size(printed) > before &&
                   platform::fs::read_file(printed).find("Grand Total", before) != std::string::npos;
        },
        20000))
        << "storetally printed nothing to " << printed;
    day.snapshot("store_summary");
    const std::string report = platform::fs::read_file(printed).substr(before);
    office_close_companion(desk, tally, kOfficeTallyCloseX, kOfficeTallyCloseY);

    // No filter is ticked: the report holds every row of both tables.
    const OfficeTallyRows rows = office_tally_rows(day.data());
    const auto figure_is = [&](const std::string& label, std::size_t at, double expected) {
        const std::vector<double> figures = office_report_figures(report, label);
        ASSERT_GT(figures.size(), at) << "no line \"" << label << "\" in the store summary:\n" << report;
        EXPECT_NEAR(figures[at], expected, 0.005) << label << "\n" << report;
    };
    day.figure("storetally printed " + std::to_string(report.size()) + " bytes to office/RECEIPT.PRN; salesdigest.DBF holds " +
               std::to_string(rows.rows) + " rows: " + std::to_string(rows.customers) + " customers, sales " +
               office_money(rows.sales) + ", voids " + office_money(rows.voids) + ", net " + office_money(rows.net_sales) +
               ", on account " + office_money(rows.on_account));
    day.figure("PROFILE.DBF holds " + std::to_string(rows.dept_rows) + " department lines: qty " +
               office_money(rows.dept_qty) + ", amount " + office_money(rows.dept_amount));
    figure_is("Customer Count", 0, rows.customers);
    figure_is("Sales", 0, rows.sales);
    figure_is("Voids", 0, rows.voids);
    figure_is("Net Sales", 0, rows.net_sales);
    figure_is("Received On Account", 0, rows.on_account);
    figure_is("Grand Total", 0, rows.dept_qty);
    figure_is("Grand Total", 1, rows.dept_amount);
    day.figure("the store summary's Customer Count, Sales, Voids, Net Sales, Received On Account and department "
               "Grand Total are those of the tables' rows");
}

// What the sales summary's grand total adds up: the transaction summaries of the types its
// window offers and ticks (SALE, REFUND, RETURN, EXCHANGE).
struct OfficeDigestRows {
    int rows = 0;
    int sales = 0;
    double amount = 0;
};

OfficeDigestRows office_digest_rows(const std::string& data) {
    OfficeDigestRows d;
    platform::data::Table table;
    table.SetDatabaseName(data);
    table.SetTableName("salesdigest");
    table.Open();
    for (table.First(); !table.Eof(); table.Next()) {
        ++d.rows;
        const int type = static_cast<int>(table.FieldByName("TYPE").AsInteger());
        if (type != 0 && type != 1 && type != 26 && type != 27) continue;
        ++d.sales;
        d.amount += table.FieldByName("TAXABLE").AsFloat();
    }
    return d;
}

// Reports > Sales Analysis: salesdigest's "Print to File" writes the report as text to the
// file named in its save dialog; its grand total counts and sums the sales rows of its table.
void office_sales_summary(StoreDay& day, OfficeDesk& desk) {
    OfficeCompanion digest;
    ASSERT_NO_FATAL_FAILURE(
        office_start_companion(day, desk, kOfficeSalesSummaryEntry, "salesdigest", "Sales Summary Report", digest));
    day.snapshot("sales_summary");
    const std::string output = day.office() + "/daydigest.txt";
    ASSERT_EQ(desk.screen().xdotool({"mousemove", "--window", digest.window, std::to_string(kOfficeDigestToFileX),
                                     std::to_string(kOfficeDigestButtonsY), "click", "1"}),
              0);
    std::string dialog;
    ASSERT_TRUE(testsupport::wait_until(
        [&] {
            for (const std::string& id : desk.screen().xdotool_lines(
                     {"search", "--onlyvisible", "--classname", "^salesdigest$"}))
                if (id != digest.window) dialog = id;
            return !dialog.empty();
        },
        10000))
        << "Print to File showed no save dialog";
    // The file's name typed into the dialog's name box, Return saves.
    const std::string dialog_name = desk.screen().window_name(dialog);
    ASSERT_TRUE(testsupport::wait_until(
        [&] { return desk.screen().focus_window([&](const std::string& n) { return n == dialog_name; }, "Save"); },
        10000))
        << "the save dialog took no focus";
    ASSERT_NO_FATAL_FAILURE(desk.type(output));
    ASSERT_NO_FATAL_FAILURE(desk.key("Return"));
    ASSERT_TRUE(testsupport::wait_until(
        [&] {
            return platform::fs::file_exists(output) &&
                   platform::fs::read_file(output).find("Grand Total") != std::string::npos;
        },
        20000))
        << "Print To File wrote no report to " << output;
    const std::string report = platform::fs::read_file(output);
    office_close_companion(desk, digest, kOfficeDigestCloseX, kOfficeDigestButtonsY);

    // No filter is ticked: "Grand Total:" counts and sums every sales row of the table.
    std::vector<double> grand;
    {
        std::istringstream lines(report);
        for (std::string line; std::getline(lines, line);) {
            const std::size_t at = line.find("Grand Total:");
            if (at == std::string::npos) continue;
            std::istringstream rest(line.substr(at + 12));
            for (double value = 0; rest >> value;)
                grand.push_back(value);
        }
    }
    const OfficeDigestRows rows = office_digest_rows(day.data());
    day.figure("salesdigest wrote " + std::to_string(report.size()) + " bytes to office/daydigest.txt; salesdigest.DBF holds " +
               std::to_string(rows.rows) + " rows, " + std::to_string(rows.sales) + " of them sales amounting to " +
               office_money(rows.amount));
    ASSERT_GE(grand.size(), 2u) << "no grand total in the sales summary:\n" << report;
    day.figure("the sales summary's Grand Total: " + std::to_string(static_cast<int>(grand[0])) + " transactions, " +
               office_money(grand[1]));
    EXPECT_EQ(static_cast<int>(grand[0]), rows.sales) << report;
    EXPECT_NEAR(grand[1], rows.amount, 0.005) << report;
}

} // namespace

void close_office(StoreDay& day) {
    const auto started = std::chrono::steady_clock::now();
    day.figure("The office closes the day:");
    OfficeDesk desk(day);
    ASSERT_NO_FATAL_FAILURE(desk.start_and_sign_in());
    day.figure("storedesk: the manager (1) signed in");
    day.figure(day.rung.empty()
                   ? std::string("no sales rung today: the reports are checked on the demo store's own history")
                   : std::to_string(day.rung.size()) + " sales rung today, checked with the demo store's history");

    ASSERT_NO_FATAL_FAILURE(office_store_close(day, desk));
    ASSERT_NO_FATAL_FAILURE(office_journal(day, desk));
    ASSERT_NO_FATAL_FAILURE(office_store_summary(day, desk));
    ASSERT_NO_FATAL_FAILURE(office_sales_summary(day, desk));

    ASSERT_NO_FATAL_FAILURE(desk.exit_program());
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    day.figure("the office's close took " + office_money(seconds) + " s");
}

} // namespace storeday
