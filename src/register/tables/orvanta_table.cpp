// The register's table base: directory from the system settings record and retried dataset
// operations.
#include "register/tables/orvanta_table.h"

#include <exception>
#include <filesystem>

#include "platform/core/error.h"
#include "platform/data/data_errors.h"
#include "platform/time/clock.h"
#include "platform/xbase/cdx_index.h"
#include "platform/xbase/dbf_table.h"
#include "register/data/data_context.h"
#include "register/data/settings_files.h"
#include "shared/settings/systag_layout.h"

namespace reg {

namespace xb = platform::xbase;
using platform::data::DataSetState;
using shared::SysTagField;

void run_with_retries(platform::Clock& clock, int tries, int delay_ms,
                      const std::function<void()>& operation) {
    for (int attempt = 1;; ++attempt) {
        try {
            operation();
            return;
        } catch (const platform::FatalExitRequested&) {
            throw;
        } catch (const std::exception&) {
            if (attempt >= tries) throw;
        }
        clock.sleep_ms(delay_ms);
    }
}

std::string table_directory(RegisterSettings& settings, TableDirectory directory) {
    switch (directory) {
    case TableDirectory::Alternate:
        return settings.text(settings.system_block(),
                             shared::systag_field(SysTagField::alternate_data_directory));
    case TableDirectory::Data:
        return settings.text(settings.system_block(), shared::systag_field(SysTagField::data_directory));
    case TableDirectory::Current: {
        const std::string& working = settings.context().working_directory();
        return working.empty() ? std::filesystem::current_path().string() : working;
    }
    }
    return {};
}

TOrvantaTable::TOrvantaTable(RegisterSettings& settings, std::string table_name, TableDirectory directory,
                             RetryMode mode)
    : platform::data::Table(&settings.context().clock()), settings_(settings), mode_(mode) {
    settings_.context().set_data_dir_mode(true, false);
    settings_.read_system_tag();
    home_database_name_ = table_directory(settings_, TableDirectory::Alternate);
    SetDatabaseName(directory == TableDirectory::Alternate ? home_database_name_
                                                           : table_directory(settings_, directory));
    if (!table_name.empty()) SetTableName(std::move(table_name));
}

TOrvantaTable::~TOrvantaTable() {
    try {
        if (Active()) Close();
    } catch (...) {
        // A destructor must not throw; the data set's own destructor closes what is left.
    }
}

void TOrvantaTable::retried(const std::function<void()>& operation) {
    if (mode_ == RetryMode::Once) {
        operation();
        return;
    }
    run_with_retries(settings_.context().clock(), retry_count_, retry_delay_, operation);
}

void TOrvantaTable::Open() {
    retried([this] { Table::Open(); });
}

void TOrvantaTable::Close() {
    retried([this] { Table::Close(); });
}

void TOrvantaTable::Edit() {
    retried([this] { Table::Edit(); });
}

void TOrvantaTable::Append() {
    retried([this] { Table::Append(); });
}

void TOrvantaTable::Post() {
    retried([this] { Table::Post(); });
}

// The data set's CheckBrowseMode; its post goes through the retried Post.
void TOrvantaTable::CheckBrowseMode() {
    retried([this] { Table::CheckBrowseMode(); });
}

void TOrvantaTable::EnsureActive() {
    if (!Active()) Open();
}

bool TOrvantaTable::FindKey(std::string_view) {
    return false;
}

std::string TOrvantaTable::FullPathToTable() const {
    return DatabaseName() + "\\" + TableName();
}

void TOrvantaTable::SavePosition() {
    if (mode_ == RetryMode::Once) return;
    saved_position_ = GetBookmark();
}

void TOrvantaTable::RestorePosition() {
    if (!saved_position_) return;
    try {
        if (saved_position_->has_value()) GotoBookmark(*saved_position_);
    } catch (const platform::Error&) {
        // The saved record is gone (deleted elsewhere) or cannot be read: the position stays.
    }
    saved_position_.reset();
}

bool TOrvantaTable::key_search(std::string_view tag, const std::function<void()>& assign_keys) {
    EnsureActive();
    SetIndexName(tag);
    SetKey();
    assign_keys();
    return GotoKey();
}

void TOrvantaTable::nearest_search(std::string_view tag, const std::function<void()>& assign_keys) {
    EnsureActive();
    SetIndexName(tag);
    SetKey();
    assign_keys();
    GotoNearest();
}

void TOrvantaTable::add_expression_tag(const std::string& tag, const std::string& expression) {
    const std::string path = FullPath();
    try {
        xb::OpenOptions options;
        options.share = xb::ShareMode::Exclusive;
        options.clock = &settings_.context().clock();
        auto table = xb::DbfTable::open(path, options);
        xb::TagSpec tag_wanted;
        tag_wanted.name = tag;
        tag_wanted.key_expression = expression;
        auto production = xb::open_production_index(*table);
        if (!production.status.usable) throw platform::FileError(production.status.problem);
        if (!production.index) {
            std::filesystem::remove(xb::production_index_path(*table));
            xb::create_production_index(*table, {tag_wanted});
        } else {
            production.index->add_tag(tag_wanted);
        }
        table->flush();
    } catch (const platform::Error& e) {
        throw platform::data::DataError(path + ": cannot add the index tag " + tag + " (" + expression +
                                        "): " + e.what());
    }
}

std::string trim_spaces(std::string_view text) {
    std::size_t begin = 0, end = text.size();
    while (begin < end && text[begin] == ' ')
        ++begin;
    while (end > begin && text[end - 1] == ' ')
        --end;
    return std::string(text.substr(begin, end - begin));
}

} // namespace reg
