// The office's companion programs on the day's display (orderdesk, receivedesk), as the
// manager drives them: started in the office folder on the launch record storedesk's menu
// writes, their windows found by their titles, keys, typing and clicks relative to a window;
// the data folder's tables read with the suite's reader, and the PDF files a print leaves.
#pragma once

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/types.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "child_process.h"
#include "platform/data/table.h"
#include "platform/fs/files.h"
#include "platform/text/strings.h"
#include "platform/time/clock.h"
#include "shared/feed/feed_files.h"
#include "shared/feed/feed_line.h"
#include "shared/security/launch_signature.h"
#include "shared/settings/lruntag.h"
#include "store_day.h"
#include "virtual_display.h"

namespace storeday {

// The manager, as the back office's launch record names the signed-in user.
inline constexpr int kOfficeUser = 1;
inline constexpr const char* kOfficeUserName = "MANAGER";

inline std::string office_number(double value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

// One table of the data folder, opened with the suite's reader for the length of a look.
class OfficeTable {
public:
    OfficeTable(const StoreDay& day, const char* name) {
        table_.SetDatabaseName(day.data());
        table_.SetTableName(name);
        table_.Open();
    }
    ~OfficeTable() { table_.Close(); }
    OfficeTable(const OfficeTable&) = delete;
    OfficeTable& operator=(const OfficeTable&) = delete;
    platform::data::Table& operator*() { return table_; }
    platform::data::Table* operator->() { return &table_; }

private:
    platform::data::Table table_;
};

inline std::string office_text(platform::data::Table& t, const char* field) {
    return platform::trim(t.FieldByName(field).AsString());
}

// The PDF files of a folder, each with the time it was last written.
inline std::map<std::string, std::filesystem::file_time_type> office_pdfs(const std::string& folder) {
    std::map<std::string, std::filesystem::file_time_type> out;
    if (!std::filesystem::is_directory(folder)) return out;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.size() > 4 && platform::upper_text(name.substr(name.size() - 4)) == ".PDF")
            out[entry.path().string()] = entry.last_write_time();
    }
    return out;
}

// Whether a PDF file is written to its end (its last lines hold the end-of-file mark): a
// program still writing it leaves a file that is empty or cut short.
inline bool office_pdf_whole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    if (size <= 0) return false;
    const std::streamoff tail = size < 1024 ? size : 1024;
    in.seekg(size - tail);
    std::string last(static_cast<std::size_t>(tail), '\0');
    in.read(last.data(), tail);
    return last.find("%%EOF") != std::string::npos;
}

// A PDF of the folder written since `before` was taken (new, or written again), written whole.
inline std::string office_new_pdf(const std::string& folder,
                                  const std::map<std::string, std::filesystem::file_time_type>& before) {
    for (const auto& [file, written] : office_pdfs(folder)) {
        const auto was = before.find(file);
        if ((was == before.end() || was->second != written) && office_pdf_whole(file)) return file;
    }
    return {};
}

// The text of a PDF file (pdftotext), or nothing without the tool.
inline std::optional<std::string> office_pdf_text(const std::string& path) {
    const std::optional<std::string> tool = testsupport::program_on_path("pdftotext");
    if (!tool) return std::nullopt;
    testsupport::ChildProcess run;
    run.start(*tool, {path, "-"});
    run.close_stdin();
    std::string text;
    while (const std::optional<std::string> line = run.read_line(20000))
        text += *line + "\n";
    run.wait();
    return text;
}

// LRUN.SYS in the office start directory as storedesk's menu writes it before it starts a
// companion: the manager signed in, signed with the program folder's key.
inline void write_office_launch_record(const StoreDay& day) {
    shared::ensure_launch_key(day.programs()); // the demo store has its key: kept
    platform::SystemClock clock;
    shared::LaunchContext context;
    context.user_number = kOfficeUser;
    context.user_name = kOfficeUserName;
    context.width = 1024;
    context.height = 768;
    ASSERT_TRUE(shared::write_launch_record(day.office(), day.programs(), clock, context));
}

// One program's window on the day's display, driven as a person would.
class OfficeDesk {
public:
    OfficeDesk(StoreDay& day, const char* program) : day_(day), program_(program) {}
    ~OfficeDesk() { end_now(); }
    OfficeDesk(const OfficeDesk&) = delete;
    OfficeDesk& operator=(const OfficeDesk&) = delete;

    void start(const std::string& path) {
        day_.launch(child_, day_.office(), path);
        ASSERT_GT(child_.pid(), 0);
    }
    // The ids of this program's shown windows.
    std::vector<std::string> windows() {
        return day_.screen.xdotool_lines(
            {"search", "--onlyvisible", "--classname", std::string("^") + program_ + "$"});
    }
    // The shown window of this program whose name holds `part` (and, with `tall`, at least
    // 400 high: a main window, not a dialog); its id, waited for up to `bound_ms`.
    std::string window(const std::string& part, bool tall = false, int bound_ms = 20000) {
        std::string found;
        testsupport::wait_until(
            [&] {
                for (const std::string& id : windows())
                    if (day_.screen.window_name(id).find(part) != std::string::npos && (!tall || height(id) >= 400))
                        found = id;
                return !found.empty() || !process_running(child_.pid());
            },
            bound_ms);
        if (!found.empty()) day_.screen.xdotool({"windowfocus", found});
        return found;
    }
    // The same for a window other than `other` (a dialog titled like the window it belongs to).
    std::string window_besides(const std::string& part, const std::string& other, int bound_ms) {
        std::string found;
        testsupport::wait_until(
            [&] {
                for (const std::string& id : windows())
                    if (id != other && day_.screen.window_name(id).find(part) != std::string::npos) found = id;
                return !found.empty() || !process_running(child_.pid());
            },
            bound_ms);
        if (!found.empty()) day_.screen.xdotool({"windowfocus", found});
        return found;
    }
    bool gone(const std::string& id) {
        for (const std::string& shown : windows())
            if (shown == id) return false;
        return true;
    }
    int height(const std::string& id) {
        for (const std::string& line : day_.screen.xdotool_lines({"getwindowgeometry", id})) {
            std::istringstream in(line);
            std::string word, size;
            in >> word;
            if (word == "Geometry:") {
                in >> size;
                const std::size_t x = size.find('x');
                if (x != std::string::npos) return std::stoi(size.substr(x + 1));
            }
        }
        return 0;
    }
    void key(const std::string& name) { EXPECT_EQ(day_.screen.xdotool({"key", name}), 0) << name; }
    void type(const std::string& text) {
        EXPECT_EQ(day_.screen.xdotool({"type", "--delay", "20", text}), 0) << text;
    }
    void click(const std::string& window, int x, int y) {
        EXPECT_EQ(day_.screen.xdotool({"mousemove", "--window", window, std::to_string(x), std::to_string(y), "click",
                                       "1"}),
                  0)
            << x << "," << y;
    }
    // Whether the program ended by itself within the bound.
    bool ended(int bound_ms) { return testsupport::wait_until([&] { return !process_running(child_.pid()); }, bound_ms); }
    // The fallback at the end of the step: SIGKILL when it still runs.
    void end_now() {
        if (child_.pid() <= 0) return;
        if (process_running(child_.pid())) child_.kill(SIGKILL);
        child_.wait();
    }
    bool running() { return process_running(child_.pid()); }

private:
    StoreDay& day_;
    const char* program_;
    testsupport::ChildProcess child_;
};

// The whole change feed of a terminal folder (UPDATES/UPDATES.PLU), "" when it has none.
inline std::string item_feed_text(const std::string& terminal) {
    const std::string feed = shared::FeedFiles(terminal, shared::kItemFeedExtension).feed;
    return platform::fs::file_exists(feed) ? platform::fs::read_file(feed) : std::string();
}

// The on-hand lines of item `code` in a terminal's item feed (their fields).
inline std::vector<std::vector<std::string>> item_feed_lines(const std::string& terminal, const std::string& code) {
    std::vector<std::vector<std::string>> out;
    for (const std::string& line : platform::split_text_lines(item_feed_text(terminal))) {
        std::vector<std::string> fields = platform::split(line, shared::kFeedSeparator);
        if (fields.size() > 3 && fields[0] == "183" && fields[2] == code) out.push_back(std::move(fields));
    }
    return out;
}

} // namespace storeday
