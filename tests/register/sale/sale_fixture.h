// The sale tests' fixture: a register over a temporary directory with its settings loaded,
// the diagnostic log on, and readers of the log and of the 4-byte number files.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fs/files.h"
#include "register/core/register_context.h"
#include "register_fixture.h"
#include "shared/settings/storetag_layout.h"
#include "shared/settings/termtag_layout.h"

namespace saletest {

class SaleTest : public testsupport::RegisterContextTest {
protected:
    void SetUp() override {
        context.LoadSettingsRecords();
        context.Options.DiagnosticLog = true;
        context.DiagnosticSwitchRead = true;
    }
    void store(shared::StoreTagField field, std::int64_t value) {
        fx.set_store_number(field, value);
        context.LoadSettingsRecords();
    }
    void terminal(shared::TermTagField field, std::int64_t value) {
        fx.set_terminal_number(field, value);
        context.LoadSettingsRecords();
    }

    // The texts of the diagnostic log's lines (the time stamp and trailing blanks removed).
    std::vector<std::string> log_lines() const {
        return fx.diagnostic_log_texts();
    }
    bool logged(std::string_view part) const {
        for (const std::string& line : log_lines())
            if (line.find(part) != std::string::npos) return true;
        return false;
    }

    static void write_number(const std::string& path, std::int32_t value) {
        const auto v = static_cast<std::uint32_t>(value);
        const std::string bytes{static_cast<char>(v & 0xff), static_cast<char>((v >> 8) & 0xff),
                                static_cast<char>((v >> 16) & 0xff), static_cast<char>((v >> 24) & 0xff)};
        platform::fs::write_file(path, bytes);
    }
    // The number a 4-byte file holds; -1 when it is missing or not 4 bytes long.
    static std::int64_t read_number(const std::string& path) {
        if (!platform::fs::file_exists(path)) return -1;
        const std::string bytes = platform::fs::read_file(path);
        if (bytes.size() != 4) return -1;
        const auto b = [&](int i) { return static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[i])); };
        return static_cast<std::int32_t>(b(0) | b(1) << 8 | b(2) << 16 | b(3) << 24);
    }
};

} // namespace saletest
