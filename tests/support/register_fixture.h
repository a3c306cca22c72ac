// A register over a temporary directory, for the tests of every register folder: the
// terminal's working directory with systag.dat, termtag.dat and tillpoint.INI, the store's
// shared data directory, the register's own data directory (where the register's tables and
// storetag.dat lie), the two program directories, a fixed clock, the scripted UI, the
// recording main form, the register's data objects and a reg::RegisterContext over them.
//
//   <root>/term      working directory (systag.dat, termtag.dat, tillpoint.INI, ZuzLog...)
//   <root>/shared    data_directory
//   <root>/own       alternate_data_directory: the register's data directory (data_path)
//   <root>/programs  program_directory
//   <root>/ownprog   alternate_program_directory: the register's program folder
//
// The register runs with its alternate directories, as it does in a store.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "fake_main_form.h"
#include "platform/data/table.h"
#include "platform/time/clock.h"
#include "platform/time/datetime.h"
#include "platform/ui/scripted_ui.h"
#include "register/core/register_context.h"
#include "register/data/data_context.h"
#include "register/data/launch_params.h"
#include "register/data/record_file.h"
#include "register/data/record_layer.h"
#include "register/data/settings_files.h"
#include "register/data/totals_files.h"
#include "register/signin/jenter.h"
#include "register/signin/jinput.h"
#include "shared/settings/storetag_layout.h"
#include "shared/settings/systag_layout.h"
#include "shared/settings/termtag_layout.h"
#include "temp_dir.h"

namespace testsupport {

// The source tree's schema/ folder (layouts of the suite's tables).
std::string schema_dir();

// 15 June 2026, 14:03:09: the fixture clock's start.
platform::TDateTime register_fixture_start();

// The directories, made (with an empty systag.dat naming them) before anything reads them.
struct RegisterDirectories {
    explicit RegisterDirectories(const std::string& root);
    std::string root;
    std::string term;
    std::string sharedData;
    std::string own;
    std::string programs;
    std::string ownPrograms;
};

class RegisterFixture : public RegisterDirectories {
public:
    explicit RegisterFixture(const std::string& root);
    RegisterFixture(const RegisterFixture&) = delete;
    RegisterFixture& operator=(const RegisterFixture&) = delete;

    platform::FixedClock clock{register_fixture_start()};
    platform::ui::ScriptedUi ui;
    FakeMainForm form;
    reg::RegisterDataContext data{clock, ui, term};
    reg::RegisterSettings settings{data};
    reg::BpLayer layer{settings};
    reg::RecordFiles recordFiles{data};
    reg::TotalsFiles totals{settings};
    reg::LaunchParams launch{settings};
    reg::PromptContext prompts{ui, clock};
    reg::Jenter jenter;
    reg::RegisterContext context;

    // tillpoint.INI of the working directory, and one value written into it.
    std::string ini_path() const;
    void set_option(std::string_view section, std::string_view key, std::string_view value);

    // Fields of the settings record files (read, changed, written back; a missing file is
    // made zero-filled at the record's size). The in-memory records are read again by
    // context.LoadSettingsRecords().
    void set_system_text(shared::SysTagField field, std::string_view text);
    void set_terminal_text(shared::TermTagField field, std::string_view text);
    void set_terminal_number(shared::TermTagField field, std::int64_t value);
    void set_store_text(shared::StoreTagField field, std::string_view text, std::size_t index = 0);
    void set_store_number(shared::StoreTagField field, std::int64_t value);
    void set_store_real(shared::StoreTagField field, double value);

    // Builds the table of schema/<NAME>.DEF (layout copied) in the directory, the register's
    // own data directory by default.
    void make_table(std::string_view name, const std::string& directory = {});
    void make_tables(std::initializer_list<std::string_view> names, const std::string& directory = {});
    // Builds KEYDATA in the register's own data directory as it was laid out before the
    // standard-field switches had their own names: the array STD, table fields STD00..STD53.
    void make_earlier_keydata_table();
    // Appends one record to directory/file through a plain table.
    void add_row(const std::string& directory, const std::string& file,
                 const std::function<void(platform::data::Table&)>& fill);

    // The texts of the diagnostic log's lines of the fixture's day (the time stamp and trailing
    // blanks removed); empty when nothing was logged.
    std::vector<std::string> diagnostic_log_texts() const;

    // A file of the working directory, or of another directory, with these bytes.
    void write_file(const std::string& directory, std::string_view name,
                    const std::vector<std::uint8_t>& bytes);

private:
    void edit_record(const std::string& path, std::size_t size,
                     const std::function<void(std::vector<std::uint8_t>&)>& change);
};

// GoogleTest fixture: a RegisterFixture over the test's own temporary directory.
class RegisterContextTest : public DataDirTest {
protected:
    RegisterFixture fx{dir.path()};
    reg::RegisterContext& context = fx.context;
};

} // namespace testsupport
