// The register data context: the switches that the register's support routines share for the
// whole run (date order, French dates, data-directory mode, totals kept locally), the clock,
// the UI service for the library's message boxes and the register's working directory.
#pragma once

#include <string>
#include <string_view>

namespace platform {
class Clock;
}
namespace platform::ui {
class UiService;
}

namespace reg {

// Orders of the numbers of a date text (parse_date, format_date pictures 3 and 10).
enum DateOrder : int { DayMonthYear = 0, MonthDayYear = 1, YearMonthDay = 2 };

class RegisterDataContext {
public:
    // working_directory: the register's current directory, where its local files (systag.dat,
    // termtag.dat, LRUN.SYS, ZuzLog.txt...) lie; empty means the process's current directory.
    RegisterDataContext(platform::Clock& clock, platform::ui::UiService& ui,
                        std::string working_directory = {});

    platform::Clock& clock() const { return clock_; }
    platform::ui::UiService& ui() const { return ui_; }

    const std::string& working_directory() const { return working_directory_; }
    // A file of the working directory (the name alone when the directory is empty).
    std::string local_file(std::string_view name) const;

    // Date order (month-day-year at start); answers the previous order.
    int set_date_order(int order);
    int date_order() const { return date_order_; }
    void set_french_dates(bool on) { french_dates_ = on; }
    bool french_dates() const { return french_dates_; }

    // Data-directory mode (both off at start); answers 0.
    int set_data_dir_mode(bool alternate, bool windows);
    bool alternate_dirs() const { return alternate_dirs_; }
    bool windows_dirs() const { return windows_dirs_; }

    // From now on the totals files lie in the working directory.
    void set_totals_local() { totals_local_ = true; }
    bool totals_local() const { return totals_local_; }

    // Folder of the launch record's key file; empty means the register's program directory
    // (local_path's folder).
    void set_launch_key_directory(std::string directory) { launch_key_directory_ = std::move(directory); }
    const std::string& launch_key_directory() const { return launch_key_directory_; }

private:
    platform::Clock& clock_;
    platform::ui::UiService& ui_;
    std::string working_directory_;
    int date_order_ = MonthDayYear;
    bool french_dates_ = false;
    bool alternate_dirs_ = false;
    bool windows_dirs_ = false;
    bool totals_local_ = false;
    std::string launch_key_directory_;
};

} // namespace reg
