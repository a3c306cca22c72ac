// The second day's close. In storedesk the manager banks terminal 1, counting twenty five-dollar
// notes in the banking grid's calculator (20 "*" 5 in the CASH row's Counted cell), writes the
// statements to PDF and finds C1's on C1's A/R tab, and starts the store summary from the menu.
// Then the scheduler's service runs the day's sales summary from an event nobody watches: the
// event names the store's script day_summary.sh, and that script runs, not the older program
// day_summary beside it. Last, the end of the day's checks, over both days.
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "build_paths.h"
#include "child_process.h"
#include "platform/data/table.h"
#include "platform/fs/files.h"
#include "platform/ini/ini_file.h"
#include "platform/text/strings.h"
#include "platform/time/datetime.h"
#include "store_day.h"
#include "store_desk.h"
#include "temp_dir.h"

namespace storeday {
namespace {

namespace fs = std::filesystem;

// Places relative to storedesk's main window (its windows maximised on the 1024 x 768 screen):
// the banking grid's Counted column on its CASH and CHECK rows;
constexpr int kCloseCountedX = 172, kCloseCashRowY = 249, kCloseCheckRowY = 273;
// the statement run's "PDF" and "Close";
constexpr int kClosePdfX = 273, kClosePdfY = 355;
constexpr int kCloseRunCloseX = 601, kCloseRunCloseY = 355;
// the customer form's "A/R" tab, its "A/R Statement", the statement list's first line, "View",
// and the form's Close.
constexpr int kCloseArTabX = 107, kCloseArTabY = 258;
constexpr int kCloseArStatementX = 83, kCloseArStatementY = 375;
constexpr int kCloseFirstStatementX = 400, kCloseFirstStatementY = 373;
constexpr int kCloseViewX = 394, kCloseViewY = 666;
constexpr int kCloseCustomerCloseX = 967, kCloseCustomerCloseY = 720;

constexpr int kCloseBankedTerminal = 1;
constexpr long kCloseCountedCents = 20 * 500; // twenty five-dollar notes
constexpr const char* kCloseStatementCustomer = "C1";
constexpr const char* kCloseStatementName = "JONES"; // MARY JONES
// The day's summary: the event's file (named from its CronID), the script it names, the report
// salesdigest writes for it.
constexpr const char* kCloseEventFile = "2026111800.INI";
constexpr const char* kCloseEventCronId = "01/01/26 18:00:00";
constexpr const char* kCloseScript = "day_summary.sh";
constexpr const char* kCloseOlderProgram = "day_summary";
constexpr const char* kCloseReport = "DaySummary";

std::string close_money(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

std::string close_seconds(std::chrono::steady_clock::time_point since) {
    return close_money(std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count());
}

std::string close_file(const std::string& path) {
    try {
        return platform::fs::file_exists(path) ? platform::fs::read_file(path) : std::string();
    } catch (const std::exception&) {
        return {};
    }
}

void close_settle(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// The text of a PDF file by pdftotext (poppler-utils), nullopt where it is not installed.
std::optional<std::string> close_pdf_text(StoreDay& day, const std::string& pdf) {
    if (!testsupport::program_on_path("pdftotext")) return std::nullopt;
    const std::string text = day.tmp + "/close_pdf.txt";
    testsupport::ChildProcess tool;
    tool.start("/usr/bin/env", {"pdftotext", "-layout", pdf, text});
    tool.close_stdin();
    if (tool.wait() != 0) return std::string();
    return close_file(text);
}

// Setup > Daily Banking for terminal 1: the cash calculator is closed with nothing in it, then
// the cashier's count of twenty five-dollar notes goes into the CASH row's Counted cell as
// 20 "*" 5; leaving the cell (a click on the CHECK row's) works it out. Manager Mode, Close, No:
// Banking.dat keeps the counted cash.
void close_banking(StoreDay& day, StoreDesk& desk) {
    const auto started = std::chrono::steady_clock::now();
    const std::string file = day.term(kCloseBankedTerminal) + "/Banking.dat";
    const std::size_t before = close_file(file).size();
    ASSERT_NO_FATAL_FAILURE(desk_open_terminal_banking(desk, day, kCloseBankedTerminal));
    ASSERT_NO_FATAL_FAILURE(desk_close_banking_calculator(desk));
    ASSERT_NO_FATAL_FAILURE(desk.click(kCloseCountedX, kCloseCashRowY));
    close_settle(300);
    ASSERT_NO_FATAL_FAILURE(desk.type("20*5"));
    ASSERT_NO_FATAL_FAILURE(desk.click(kCloseCountedX, kCloseCheckRowY));
    close_settle(300);
    const std::string picture = day.snapshot("day2_step5_banking_counted");
    ASSERT_NO_FATAL_FAILURE(desk_save_banking(desk, day, "day2_step5_banking"));
    std::optional<DeskBankingBlock> block;
    testsupport::wait_until(
        [&] {
            if (close_file(file).size() <= before) return false;
            block = desk_banking_block(file, 100 + kCloseBankedTerminal);
            return block && block->ended;
        },
        10000);
    ASSERT_TRUE(block && block->ended) << "the banking was not saved to " << file;
    ASSERT_TRUE(block->tenders.count(1)) << file << " has no CASH row";
    const auto [counted, expected] = block->tenders.at(1);
    EXPECT_EQ(counted, kCloseCountedCents) << "20 * 5 in the CASH row's Counted cell";
    day.figure("Setup > Daily Banking, terminal " + std::to_string(kCloseBankedTerminal) +
               ": 20 * 5 typed into the CASH row's Counted cell counts " + close_money(counted / 100.0) +
               " (Banking.dat: " + std::to_string(counted) + " cents counted, " + close_money(expected / 100.0) +
               " expected from both days' cash; " + picture + ") (" + close_seconds(started) + " s)");
}

std::set<std::string> close_folder_files(const std::string& folder) {
    std::set<std::string> names;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error))
        names.insert(entry.path().filename().string());
    return names;
}

// Reports > Statement Printing, "PDF", OK on the count box: C1's statement file is written to
// the store's statement folder. Items > Customers opens on C1: the A/R tab's "A/R Statement"
// lists it; its first line and "View" hand that file to the desktop's opener (a recording
// xdg-open the step puts first on storedesk's PATH).
void close_statement(StoreDay& day, StoreDesk& desk, const std::string& opened_list) {
    const auto started = std::chrono::steady_clock::now();
    const std::string folder = day.root + "/statements";
    const std::set<std::string> before = close_folder_files(folder);
    ASSERT_NO_FATAL_FAILURE(desk.open_menu(kDeskSetupX, kDeskMenuBarY));
    for (const char* step : {"Right", "Down", "Down", "Return"})
        ASSERT_NO_FATAL_FAILURE(desk.key(step));
    close_settle(1500);
    ASSERT_NO_FATAL_FAILURE(desk.click(kClosePdfX, kClosePdfY));
    // "n Active Customers Found": OK is its default button.
    ASSERT_TRUE(testsupport::wait_until([&] { return !desk.others().empty(); }, 10000))
        << "\"PDF\" showed no count of the customers (" << day.snapshot("day2_step5_statement_run") << ")";
    close_settle(300);
    ASSERT_NO_FATAL_FAILURE(desk.key("Return"));
    std::string statement;
    const auto written = [&] {
        for (const std::string& name : close_folder_files(folder))
            if (!before.count(name) && name.rfind(std::string(kCloseStatementCustomer) + "~", 0) == 0 &&
                name.size() > 4 && name.substr(name.size() - 4) == ".PDF")
                statement = name;
        return !statement.empty();
    };
    ASSERT_TRUE(testsupport::wait_until(written, 20000)) << "no statement file of C1 was written to " << folder;
    const std::string path = folder + "/" + statement;
    // The file is whole when its end-of-file mark is there.
    EXPECT_TRUE(testsupport::wait_until([&] { return close_file(path).find("%%EOF") != std::string::npos; }, 10000))
        << path << " was not finished";
    const std::string bytes = close_file(path);
    EXPECT_EQ(bytes.rfind("%PDF", 0), 0u) << path << " is not a PDF";
    std::string read = "pdftotext is not installed: its text not read";
    if (const std::optional<std::string> text = close_pdf_text(day, path)) {
        for (const char* part : {"STATEMENT", kCloseStatementName})
            EXPECT_NE(text->find(part), std::string::npos) << part << " is not in " << path << ":\n" << *text;
        read = "pdftotext reads \"STATEMENT\" and \"" + std::string(kCloseStatementName) + "\" in it";
    } else {
        day.figure("the statement's text check skipped: pdftotext (poppler-utils) is not installed");
    }
    ASSERT_NO_FATAL_FAILURE(desk.click(kCloseRunCloseX, kCloseRunCloseY));
    close_settle(800);
    day.figure("Reports > Statement Printing, PDF, OK: statements/" + statement + " written (" +
               std::to_string(bytes.size()) + " bytes; " + read + ")");

    // Items > Customers opens on C1.
    ASSERT_NO_FATAL_FAILURE(desk.open_customers());
    close_settle(2500);
    ASSERT_NO_FATAL_FAILURE(desk.click(kCloseArTabX, kCloseArTabY));
    close_settle(500);
    ASSERT_NO_FATAL_FAILURE(desk.click(kCloseArStatementX, kCloseArStatementY));
    close_settle(800);
    const std::string picture = day.snapshot("day2_step5_ar_statements");
    const std::size_t opened_before = platform::split_text_lines(close_file(opened_list)).size();
    ASSERT_NO_FATAL_FAILURE(desk.click(kCloseFirstStatementX, kCloseFirstStatementY));
    ASSERT_NO_FATAL_FAILURE(desk.click(kCloseViewX, kCloseViewY));
    ASSERT_TRUE(testsupport::wait_until(
        [&] { return platform::split_text_lines(close_file(opened_list)).size() > opened_before; }, 10000))
        << "\"View\" opened nothing: C1's A/R tab lists no statement (" << picture << ")";
    close_settle(300);
    const std::vector<std::string> lines = platform::split_text_lines(close_file(opened_list));
    std::string target = lines.back();
    if (target.rfind("file://", 0) == 0) target = target.substr(7);
    std::error_code error;
    EXPECT_EQ(fs::canonical(target, error), fs::canonical(path))
        << "\"View\" on the A/R tab's first statement opened " << lines.back();
    ASSERT_NO_FATAL_FAILURE(desk.click(kCloseCustomerCloseX, kCloseCustomerCloseY));
    close_settle(1000);
    day.figure("Items > Customers, C1's A/R tab, \"A/R Statement\": its first line is " + statement +
               "; \"View\" handed that file to the desktop's opener (" + picture + ") (" + close_seconds(started) +
               " s)");
}

// Reports > Store Summary: storetally opens signed in by the menu's launch record and leaves
// the record as it found it (the manager's, for the programs started after it); Close.
void close_store_summary_from_menu(StoreDay& day, StoreDesk& desk) {
    const auto started = std::chrono::steady_clock::now();
    ASSERT_NO_FATAL_FAILURE(desk.open_menu(kDeskSetupX, kDeskMenuBarY));
    ASSERT_NO_FATAL_FAILURE(desk.key("Right"));
    ASSERT_NO_FATAL_FAILURE(desk.key("Return"));
    DeskCompanion tally;
    ASSERT_NO_FATAL_FAILURE(
        desk_find_companion(day, "Reports > Store Summary", "storetally", "Store Summary Report", tally));
    const auto tally_log = [&] {
        std::string text;
        for (const std::string& name : close_folder_files(tally.folder))
            if (name.rfind("storetally", 0) == 0 && fs::path(name).extension() == ".txt")
                text += close_file(tally.folder + "/" + name);
        return text;
    };
    EXPECT_TRUE(testsupport::wait_until([&] { return tally_log().find("Signed in user 1") != std::string::npos; },
                                        20000))
        << "storetally's log shows no sign-in of the manager";
    desk_close_companion(day.screen, tally, kDeskTallyCloseX, kDeskTallyCloseY);
    // The launch record's user slot still names the manager.
    const std::string record = close_file(tally.folder + "/LRUN.SYS");
    ASSERT_GE(record.size(), 126u) << "the launch record is gone or cut";
    EXPECT_EQ(std::string(record.c_str() + 122), "1") << "the launch record's user after storetally";
    day.figure("storetally closed; office/LRUN.SYS still names user 1 (" + close_seconds(started) + " s)");
}

// The sales summary's transactions of today: the count and the net amount of the sales,
// refunds, returns and exchanges of salesdigest.DBF dated today.
std::pair<int, double> close_digest_of_today(const StoreDay& day) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    int count = 0;
    double amount = 0;
    platform::data::Table table;
    table.SetDatabaseName(day.data());
    table.SetTableName("salesdigest");
    table.SetReadOnly(true);
    table.Open();
    for (table.First(); !table.Eof(); table.Next()) {
        const platform::DateParts date = platform::decode_date(table.FieldByName("JDATE").AsDate());
        if (date.year != local.tm_year + 1900 || date.month != local.tm_mon + 1 || date.day != local.tm_mday) continue;
        const int type = static_cast<int>(table.FieldByName("TYPE").AsInteger());
        if (type != 0 && type != 1 && type != 26 && type != 27) continue;
        ++count;
        amount += table.FieldByName("TAXABLE").AsFloat();
    }
    table.Close();
    return {count, amount};
}

// The figures after "Grand Total:" in a report's text.
std::vector<double> close_grand_total(const std::string& report) {
    std::istringstream lines(report);
    for (std::string line; std::getline(lines, line);) {
        const std::size_t at = line.find("Grand Total:");
        if (at == std::string::npos) continue;
        std::istringstream rest(line.substr(at + 12));
        std::vector<double> figures;
        for (double value = 0; rest >> value;)
            figures.push_back(value);
        return figures;
    }
    return {};
}

void close_write_program(const std::string& path, const std::string& text) {
    testsupport::write_text_file(path, text);
    ::chmod(path.c_str(), 0755);
}

// The scheduler's service in the store's scheduler folder (the program copied in, as the
// README has it) runs the day's sales summary unattended: an event written by hand, run now,
// names day_summary.sh of the scheduler's folder with "daily /d today DaySummary" in the office.
// The script is what runs (it notes its start), not the store's older day_summary beside it;
// salesdigest, signed in by the launch record the scheduler writes, leaves DaySummary.pdf in
// the office with today's figures of salesdigest.DBF. The demo's own run-now events are
// switched off first, so that one summary runs in the office at a time.
void close_scheduled_summary(StoreDay& day) {
    const auto started = std::chrono::steady_clock::now();
    const std::string folder = day.root + "/scheduler";
    const std::string events = folder + "/Events";
    ASSERT_TRUE(fs::is_directory(events)) << "the demo store has no scheduler folder " << folder;
    const std::string program = folder + "/taskwarden";
    fs::copy_file(build_paths::taskwarden_program(), program, fs::copy_options::overwrite_existing);
    std::string switched_off;
    for (const std::string& name : close_folder_files(events)) {
        if (platform::upper_text(fs::path(name).extension().string()) != ".INI") continue;
        platform::IniFile event(events + "/" + name);
        if (event.ReadString("EventInfo", "RunNowFlag", "0") != "1") continue;
        event.WriteString("EventInfo", "RunNowFlag", "0");
        switched_off += (switched_off.empty() ? "" : ", ") + event.ReadString("EventInfo", "TaskName", name);
    }
    const std::string ran = day.tmp + "/day_summary.ran";
    const std::string older_ran = day.tmp + "/day_summary.older";
    fs::remove(ran);
    fs::remove(older_ran);
    close_write_program(folder + "/" + kCloseScript,
                        "#!/bin/sh\n# The day's sales summary, as the scheduler runs it.\nprintf '%s\\n' \"$0 $*\" >> '" +
                            ran + "'\nexec '" + build_paths::salesdigest_program() + "' \"$@\"\n");
    close_write_program(folder + "/" + kCloseOlderProgram,
                        "#!/bin/sh\nprintf '%s\\n' \"$0 $*\" >> '" + older_ran + "'\n");
    const std::string report = day.office() + "/" + kCloseReport + ".pdf";
    fs::remove(report);
    const std::string event_file = events + "/" + kCloseEventFile;
    testsupport::write_text_file(event_file, std::string("[EventInfo]\n") + "CronID=" + kCloseEventCronId +
                                                 "\nCronType=1\nTaskName=The day's sales summary\n"
                                                 "RepeatType=0\nDate=01/01/28\nTime=18:00:00\nEnabled=1\n"
                                                 "Executed=0\nRunNowFlag=1\nUseCredentials=1\nProgramName=" +
                                                 kCloseScript + "\nParams=daily /d today " + kCloseReport +
                                                 "\nWorkingDir=" + day.office() + "\nAction2=3\n");
    const std::string log = folder + "/scheduler.log";
    const std::size_t log_before = close_file(log).size();

    testsupport::ChildProcess service;
    service.start("/usr/bin/env", {"-C", folder, "TMPDIR=" + day.tmp, "XDG_RUNTIME_DIR=" + day.tmp + "/xdg",
                                   "QT_QPA_PLATFORM=offscreen", program, "/SERVICE"});
    service.close_stdin();
    std::optional<std::string> text;
    const bool done = testsupport::wait_until(
        [&] {
            if (platform::IniFile(event_file).ReadString("EventInfo", "Executed", "0") != "1") return false;
            const std::string bytes = close_file(report);
            return bytes.find("%%EOF") != std::string::npos;
        },
        30000);
    // The service ends at Ctrl+C.
    if (service.pid() > 0) ::kill(service.pid(), SIGINT);
    if (!testsupport::wait_until([&] { return !process_running(service.pid()); }, 5000)) {
        ADD_FAILURE() << "the scheduler's service did not end at SIGINT";
        service.kill();
    }
    service.wait();
    const std::string logged = close_file(log).substr(std::min(log_before, close_file(log).size()));
    ASSERT_TRUE(done) << "the event did not run, or " << report << " was not written; the scheduler's log:\n"
                      << logged;
    EXPECT_NE(logged.find(std::string("Run Task (root_svc)*,The day's sales summary,") + kCloseScript),
              std::string::npos)
        << "the scheduler's log has no Run Task of the event:\n" << logged;
    const std::vector<std::string> starts = platform::split_text_lines(close_file(ran));
    ASSERT_EQ(starts.size(), 1u) << "the script the event names ran " << starts.size() << " times";
    EXPECT_EQ(starts.front(), folder + "/" + kCloseScript + " daily /d today " + kCloseReport);
    EXPECT_FALSE(fs::exists(older_ran)) << "the event ran " << kCloseOlderProgram << ", not " << kCloseScript << ": "
                                        << close_file(older_ran);
    day.figure("the scheduler's service ran the event \"The day's sales summary\" (Events/" +
               std::string(kCloseEventFile) + "): " + kCloseScript + " ran once, the older " + kCloseOlderProgram +
               " beside it never; the demo's run-now events switched off first: " +
               (switched_off.empty() ? std::string("none") : switched_off));

    const std::pair<int, double> today = close_digest_of_today(day);
    const std::optional<std::string> pdf = close_pdf_text(day, report);
    if (!pdf) {
        day.figure("the day's summary's figures skipped: pdftotext (poppler-utils) is not installed");
        return;
    }
    EXPECT_NE(pdf->find("Sales Summary Report"), std::string::npos) << *pdf;
    const std::vector<double> grand = close_grand_total(*pdf);
    ASSERT_GE(grand.size(), 2u) << "no grand total in " << report << ":\n" << *pdf;
    EXPECT_EQ(static_cast<int>(grand[0]), today.first) << *pdf;
    EXPECT_NEAR(grand[1], today.second, 0.005) << *pdf;
    day.figure("office/" + std::string(kCloseReport) + ".pdf: Grand Total " + std::to_string(static_cast<int>(grand[0])) +
               " transactions, " + close_money(grand[1]) + " = salesdigest.DBF's sales, refunds, returns and exchanges "
               "dated today (" + std::to_string(today.first) + ", " + close_money(today.second) + ") (" +
               close_seconds(started) + " s)");
}

} // namespace

void second_close(StoreDay& day) {
    const auto started = std::chrono::steady_clock::now();
    day.day_step(2, 5, "The close: the banking's calculator, C1's statement, the scheduler, the checks of both days");

    // The desktop's opener storedesk's "View" hands a file to: it notes the file.
    const std::string opener = day.tmp + "/close_bin";
    const std::string opened = day.tmp + "/close_opened.txt";
    fs::create_directories(opener);
    close_write_program(opener + "/xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + opened + "'\n");
    {
        StoreDesk desk(day);
        desk.start(opener);
        ASSERT_NO_FATAL_FAILURE(desk.sign_in_as_manager());
        ASSERT_NO_FATAL_FAILURE(close_banking(day, desk));
        ASSERT_NO_FATAL_FAILURE(close_statement(day, desk, opened));
        ASSERT_NO_FATAL_FAILURE(close_store_summary_from_menu(day, desk));
        ASSERT_NO_FATAL_FAILURE(desk.sign_out_and_close());
    }
    ASSERT_NO_FATAL_FAILURE(close_scheduled_summary(day));
    day.figure("the banking, the statement and the scheduler took " + close_seconds(started) + " s");

    const auto checks_started = std::chrono::steady_clock::now();
    end_of_day_checks(day);
    day.figure("the checks of both days took " + close_seconds(checks_started) + " s; day 2 step 5 took " +
               close_seconds(started) + " s");
}

} // namespace storeday
