// Fixtures of the daily banking tests: sales written to a terminal's SALES.DAT by the
// register's own add_sales_dat, hand-made record-file images for damaged files, and a time
// limit for moves over them.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "../../register/core/sale_store.h"
#include "platform/binary/record_image.h"
#include "platform/time/clock.h"
#include "platform/ui/scripted_ui.h"
#include "register/core/sales_file.h"
#include "register/data/data_context.h"
#include "register/data/record_file.h"
#include "register/data/settings_files.h"
#include "shared/sale/transaction_buffer.h"
#include "temp_dir.h"

namespace dailytest {

struct LineData {
    const char* dept;
    int kind;
    double amount;
};

// A sale as the register writes it; fields not named stay zero.
struct SaleData {
    int type = 0;
    std::uint16_t day = 1;
    int minute = 0, hour = 0, second = 0;
    int cashier = 0, clerk = 0;
    double taxable = 0, tax1 = 0, tax2 = 0, total = 0, exchange = 0;
    std::array<double, 12> pay{};
    std::vector<LineData> lines;
};

inline shared::TransactionBuffer make_buffer(const SaleData& s) {
    shared::TransactionBuffer sale = shared::TransactionBuffer::for_reading();
    const shared::SaleFields h = sale.header();
    h.set_text("posnum", "1");
    h.set_integer("type", s.type);
    h.set_integer("date", s.day);
    // The time bytes: minute, hour, hundredths, second.
    std::uint8_t* time = h.bytes().data() + h.field("time").offset;
    time[0] = static_cast<std::uint8_t>(s.minute);
    time[1] = static_cast<std::uint8_t>(s.hour);
    time[3] = static_cast<std::uint8_t>(s.second);
    h.set_integer("cashier", s.cashier);
    h.set_integer("clerk", s.clerk);
    h.set_real("taxable", s.taxable);
    h.set_real("tax1", s.tax1);
    h.set_real("tax2", s.tax2);
    h.set_real("total", s.total);
    h.set_real("exchange", s.exchange);
    for (std::size_t i = 0; i < s.pay.size(); ++i)
        h.set_real("payamoun", s.pay[i], i);
    for (const LineData& l : s.lines) {
        shared::SaleLine line;
        line.fields().set_text("dept", l.dept);
        line.fields().set_integer("type", l.kind);
        line.fields().set_real("amount", l.amount);
        sale.add_line(line);
    }
    return sale;
}

// A register over a temporary store whose terminal 1 writes to `terminal_dir`.
class Register {
public:
    Register(const testsupport::TempDir& dir, const std::string& terminal_dir)
        : work_(dir.file("work")), data_(dir.file("data")) {
        saletest::StoreSetup setup{work_, data_, 1, 0, {"", terminal_dir}};
        testsupport::make_dirs(work_);
        testsupport::make_dirs(data_);
        testsupport::make_dirs(terminal_dir);
        saletest::write_store_setup(setup);
        settings_.read_system_tag();
        settings_.terminal_tag();
        settings_.store_tag();
    }
    const std::string& work() const { return work_; }

    void add(const SaleData& sale_data) {
        shared::TransactionBuffer sale = make_buffer(sale_data);
        add_record(sale.stored_record());
    }
    void add_record(std::span<const std::uint8_t> record) {
        std::vector<std::uint8_t> bytes(record.begin(), record.end());
        std::int64_t browse = 0;
        int slot = -1;
        reg::SalesFileForm form{.files = files_,
                                .settings = settings_,
                                .backup_posnum_text = "1",
                                .backup_posnum = 1,
                                .log = {},
                                .report_file_error = {},
                                .browse_position = browse,
                                .sales_slot = slot};
        ASSERT_EQ(reg::add_sales_dat(form, bytes.data(), bytes.size()), 0);
    }

private:
    std::string work_, data_;
    platform::FixedClock clock_;
    platform::ui::ScriptedUi ui_;
    reg::RegisterDataContext context_{clock_, ui_, work_};
    reg::RegisterSettings settings_{context_};
    reg::RecordFiles files_{context_};
};

// A record-file block: length word, deleted flag, spare, next free, data, trailer.
inline std::vector<std::uint8_t> block(const std::vector<std::uint8_t>& data, bool deleted = false) {
    const auto length = static_cast<std::uint16_t>(data.size() + 10);
    std::vector<std::uint8_t> out(8, 0);
    platform::put_u16le(out.data(), length);
    out[2] = deleted ? 1 : 0;
    out.insert(out.end(), data.begin(), data.end());
    out.resize(out.size() + 2);
    platform::put_u16le(out.data() + out.size() - 2, length);
    return out;
}

// A whole record file: the zero header and the blocks.
inline std::vector<std::uint8_t> record_file(const std::vector<std::vector<std::uint8_t>>& blocks) {
    std::vector<std::uint8_t> out(32, 0);
    for (const auto& b : blocks)
        out.insert(out.end(), b.begin(), b.end());
    return out;
}

// The stored record of a sale.
inline std::vector<std::uint8_t> sale_record(const SaleData& sale_data) {
    shared::TransactionBuffer sale = make_buffer(sale_data);
    const auto record = sale.stored_record();
    return {record.begin(), record.end()};
}

// Runs `step` on its own thread and fails the test when it has not ended within 10 seconds
// (the thread is then left behind so the test can report instead of hanging).
inline void within_time_limit(const std::function<void()>& step) {
    auto task = std::make_shared<std::packaged_task<void()>>(step);
    std::future<void> done = task->get_future();
    std::thread runner([task] { (*task)(); });
    if (done.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        runner.detach();
        FAIL() << "the step did not end within 10 seconds";
    }
    runner.join();
    done.get();
}

} // namespace dailytest
