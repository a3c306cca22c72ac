// What the tender tests share: a register over a temporary directory with the diagnostic log
// on, a drivers folder of the test's own (the card driver link and the cheque library look
// there), the stand-in libraries copied into it on demand, a recording driver request hook,
// and writers of array elements of the settings records.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/binary/record_image.h"
#include "platform/fs/files.h"
#include "register/core/card_auth_blocks.h"
#include "register/core/diagnostic_log.h"
#include "register/devices/card_driver_link.h"
#include "register_fixture.h"
#include "shared/settings/storetag_layout.h"
#include "shared/settings/termtag_layout.h"
#include "temp_dir.h"

namespace tendertest {

// One request the hook saw: its type, function and a copy of its bytes.
struct SeenRequest {
    std::int32_t type = 0;
    std::int32_t function = 0;
    std::vector<std::uint8_t> bytes;
};

class TenderTest : public testsupport::RegisterContextTest {
protected:
    void SetUp() override {
        drivers = dir.file("drivers");
        testsupport::make_dirs(drivers);
        reg::SetDiagnosticLog(context, true);
        reg::TsrrtfBinding& binding = reg::tsrrtf_binding(context);
        binding.driversFolder = drivers;
        binding.registryFile = dir.file("registry.ini");
        ::setenv("CDCA_FAKE_LOG", dir.file("cdca_calls.txt").c_str(), 1);
        context.driver_request_hook = [this](reg::RegisterContext&, std::span<std::uint8_t> block) {
            SeenRequest seen;
            seen.type = static_cast<std::int32_t>(platform::get_u32le(block.data()));
            seen.function = static_cast<std::int32_t>(platform::get_u32le(block.data() + 4));
            seen.bytes.assign(block.begin(), block.end());
            requests.push_back(seen);
            return answer ? answer(block) : 0;
        };
    }
    void TearDown() override {
        context.ChequeAuthLibrary.reset();
        reg::tsrrtf_unload(context);
        ::unsetenv("CDCA_FAKE_LOG");
    }

    // Copies a built stand-in library into the drivers folder under file_name.
    void install(const std::string& built, std::string_view file_name) {
        std::filesystem::copy_file(built, drivers + "/" + std::string(file_name),
                                   std::filesystem::copy_options::overwrite_existing);
    }

    void service(int code) {
        fx.set_terminal_number(shared::TermTagField::network_service, code);
        context.LoadSettingsRecords();
    }

    // The diagnostic log of the fixture's day.
    std::string log_text() const {
        const std::string path = fx.term + "/ZuzLog20260615.txt";
        return platform::fs::file_exists(path) ? testsupport::read_whole_file(path) : std::string();
    }

    // Element `index` of a field of storetag.dat (read again by context.LoadSettingsRecords()).
    void store_text_at(shared::StoreTagField field, std::size_t index, std::string_view text) {
        edit(fx.own + "/storetag.dat", 6739, [&](std::vector<std::uint8_t>& b) {
            platform::write_text(b, shared::storetag_field(field), text, index);
        });
    }
    void store_number_at(shared::StoreTagField field, std::size_t index, std::int64_t value) {
        edit(fx.own + "/storetag.dat", 6739, [&](std::vector<std::uint8_t>& b) {
            platform::write_int(b, shared::storetag_field(field), value, index);
        });
    }
    void terminal_text_at(shared::TermTagField field, std::size_t index, std::string_view text) {
        edit(fx.term + "/termtag.dat", 1405, [&](std::vector<std::uint8_t>& b) {
            platform::write_text(b, shared::termtag_field(field), text, index);
        });
    }

    std::string drivers;
    std::vector<SeenRequest> requests;
    // Writes the driver's answers into the block; unset: nothing is written.
    std::function<std::int32_t(std::span<std::uint8_t>)> answer;

private:
    template <class Change> static void edit(const std::string& path, std::size_t size, Change change) {
        std::vector<std::uint8_t> bytes(size, 0);
        if (platform::fs::file_exists(path)) {
            const std::string held = testsupport::read_whole_file(path);
            std::copy_n(held.begin(), std::min(held.size(), size), bytes.begin());
        }
        change(bytes);
        testsupport::write_binary_file(path, bytes);
    }
};

} // namespace tendertest
