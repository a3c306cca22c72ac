// The register fixture: directories, settings records, tables and the context.
#include "register_fixture.h"

#include <memory>

#include "fake_keys_host.h"
#include "fake_sale_hosts.h"
#include "platform/binary/record_image.h"
#include "platform/fs/files.h"
#include "platform/ini/ini_file.h"
#include "platform/text/strings.h"
#include "shared/layouts/tablesmith.h"
#include "shared/security/password_check.h"
#include "shared/security/password_digest.h"

namespace testsupport {

std::string schema_dir() {
    return SUITE_SCHEMA_DIR;
}

platform::TDateTime register_fixture_start() {
    return platform::encode_date(2026, 6, 15) + platform::encode_time(14, 3, 9);
}

namespace {

std::vector<std::uint8_t> read_record(const std::string& path, std::size_t size) {
    std::vector<std::uint8_t> bytes(size, 0);
    if (platform::fs::file_exists(path)) {
        const std::string data = read_whole_file(path);
        std::copy_n(data.begin(), std::min(data.size(), size), bytes.begin());
    }
    return bytes;
}

} // namespace

RegisterDirectories::RegisterDirectories(const std::string& root_path)
    : root(root_path), term(root_path + "/term"), sharedData(root_path + "/shared"), own(root_path + "/own"),
      programs(root_path + "/programs"), ownPrograms(root_path + "/ownprog") {
    for (const std::string& d : {term, sharedData, own, programs, ownPrograms})
        make_dirs(d);
    std::vector<std::uint8_t> sys(shared::kSysTagSize, 0);
    using shared::SysTagField;
    platform::write_text(sys, shared::systag_field(SysTagField::data_directory), sharedData);
    platform::write_text(sys, shared::systag_field(SysTagField::alternate_data_directory), own);
    platform::write_text(sys, shared::systag_field(SysTagField::program_directory), programs);
    platform::write_text(sys, shared::systag_field(SysTagField::alternate_program_directory), ownPrograms);
    write_binary_file(term + "/systag.dat", sys);
}

RegisterFixture::RegisterFixture(const std::string& root_path)
    : RegisterDirectories(root_path),
      jenter(settings, layer, launch, prompts,
             shared::PasswordCheckRules(shared::kDefaultScramblerBase, shared::PasswordHashLimits::minimum(),
                                        shared::EmptyPassword::AcceptsAny)),
      context(reg::RegisterDataObjects{data, settings, layer, recordFiles, totals, launch, prompts, jenter},
              form) {
    data.set_data_dir_mode(true, false);
    prompts.settings = &settings;
    settings.read_system_tag();
    // The neutral keys host.
    context.KeyFunctionHost = std::make_shared<FakeKeysHost>();
    // The neutral sale, tender and printing hosts.
    InstallFakeSaleHosts(context);
}

std::string RegisterFixture::ini_path() const {
    return term + "/" + reg::kRegisterIniName;
}

void RegisterFixture::set_option(std::string_view section, std::string_view key, std::string_view value) {
    platform::IniFile(ini_path()).WriteString(section, key, value);
}

void RegisterFixture::edit_record(const std::string& path, std::size_t size,
                                  const std::function<void(std::vector<std::uint8_t>&)>& change) {
    std::vector<std::uint8_t> bytes = read_record(path, size);
    change(bytes);
    write_binary_file(path, bytes);
}

void RegisterFixture::set_system_text(shared::SysTagField field, std::string_view text) {
    edit_record(term + "/systag.dat", shared::kSysTagSize,
                [&](auto& b) { platform::write_text(b, shared::systag_field(field), text); });
    settings.read_system_tag();
}

void RegisterFixture::set_terminal_text(shared::TermTagField field, std::string_view text) {
    edit_record(term + "/termtag.dat", reg::kRegTermTagBytes,
                [&](auto& b) { platform::write_text(b, shared::termtag_field(field), text); });
}

void RegisterFixture::set_terminal_number(shared::TermTagField field, std::int64_t value) {
    edit_record(term + "/termtag.dat", reg::kRegTermTagBytes,
                [&](auto& b) { platform::write_int(b, shared::termtag_field(field), value); });
}

void RegisterFixture::set_store_text(shared::StoreTagField field, std::string_view text, std::size_t index) {
    edit_record(own + "/storetag.dat", reg::kRegStoreTagBytes,
                [&](auto& b) { platform::write_text(b, shared::storetag_field(field), text, index); });
}

void RegisterFixture::set_store_number(shared::StoreTagField field, std::int64_t value) {
    edit_record(own + "/storetag.dat", reg::kRegStoreTagBytes,
                [&](auto& b) { platform::write_int(b, shared::storetag_field(field), value); });
}

void RegisterFixture::set_store_real(shared::StoreTagField field, double value) {
    edit_record(own + "/storetag.dat", reg::kRegStoreTagBytes,
                [&](auto& b) { platform::write_real(b, shared::storetag_field(field), value); });
}

void RegisterFixture::make_table(std::string_view name, const std::string& directory) {
    const std::string target = directory.empty() ? own : directory;
    const std::string def = std::string(name) + ".DEF";
    ASSERT_TRUE(platform::fs::copy_file(schema_dir() + "/" + def, target + "/" + def, true)) << def;
    shared::TablesmithOptions options;
    options.marker_directory = target;
    options.clock = &clock;
    const shared::BuildReport report = shared::build_table(name, target, options);
    ASSERT_EQ(report.status, shared::BuildStatus::Built) << report.message;
}

void RegisterFixture::make_tables(std::initializer_list<std::string_view> names,
                                  const std::string& directory) {
    for (std::string_view name : names)
        make_table(name, directory);
}

void RegisterFixture::make_earlier_keydata_table() {
    std::string def = testsupport::read_whole_file(schema_dir() + "/KEYDATA.DEF");
    const auto first = def.find("STD_1 ");
    const auto last = def.find("\r\n", def.find("STD_54 "));
    ASSERT_NE(first, std::string::npos);
    ASSERT_NE(last, std::string::npos);
    def.replace(first, last - first, "STD         standard fields 1 to 54           10   54   2    1");
    const auto count = def.find("#62\r\n");
    ASSERT_NE(count, std::string::npos);
    def.replace(count, 3, "#9");
    for (const char* file : {"/KEYDATA.DBF", "/KEYDATA.CDX"})
        platform::fs::remove_file(own + file);
    testsupport::write_text_file(own + "/KEYDATA.DEF", def);
    shared::TablesmithOptions options;
    options.marker_directory = own;
    options.clock = &clock;
    const shared::BuildReport report = shared::build_table("KEYDATA", own, options);
    ASSERT_EQ(report.status, shared::BuildStatus::Built) << report.message;
}

void RegisterFixture::add_row(const std::string& directory, const std::string& file,
                              const std::function<void(platform::data::Table&)>& fill) {
    platform::data::Table table(&clock);
    table.SetDatabaseName(directory);
    table.SetTableName(file);
    table.Open();
    table.Append();
    fill(table);
    table.Post();
    table.Close();
}

void RegisterFixture::write_file(const std::string& directory, std::string_view name,
                                 const std::vector<std::uint8_t>& bytes) {
    write_binary_file(directory + "/" + std::string(name), bytes);
}

std::vector<std::string> RegisterFixture::diagnostic_log_texts() const {
    const std::string path = term + "/ZuzLog20260615.txt";
    std::vector<std::string> lines;
    if (!platform::fs::file_exists(path)) return lines;
    for (std::string line : platform::split_text_lines(platform::fs::read_file(path))) {
        while (!line.empty() && (line.back() == '\r' || line.back() == ' '))
            line.pop_back();
        const std::size_t gap = line.find("  ");
        lines.push_back(gap == std::string::npos ? line : line.substr(gap + 2));
    }
    return lines;
}

} // namespace testsupport
