// The base of the register's table classes: a table over one .DBF of the store, pointed at a
// directory of the system settings record, whose dataset operations are retried.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/data/table.h"

namespace platform {
class Clock;
}

namespace reg {

class RegisterSettings;

// Where a table class keeps its file.
enum class TableDirectory {
    Alternate, // alternate_data_directory: the register's own data directory
    Data,      // data_directory: the store's shared data directory
    Current,   // the register's working directory when the object is created
};

// Tries `operation` up to `tries` times, pausing `delay_ms` on the clock between two tries.
// Only the suite's exceptions (platform::Error) and the standard exceptions are tried again;
// the last try's exception reaches the caller unchanged. Anything else (and a requested
// fatal exit) passes through at once.
void run_with_retries(platform::Clock& clock, int tries, int delay_ms,
                      const std::function<void()>& operation);

// Register tables are retried; the store summary's tables make every operation once and
// keep no saved position.
enum class RetryMode { Retried, Once };

// The text without the spaces (only ' ') at its ends.
std::string trim_spaces(std::string_view text);

// TOrvantaTable. Construction switches the record layer to its alternate directories,
// reloads the system settings record and points the table at alternate_data_directory
// (HomeDatabaseName); a subclass may point DatabaseName elsewhere. Nothing is opened.
//
// Open, Close, Edit, Append, Post and CheckBrowseMode hide the data set's operations and are
// retried (5 tries, 50 ms apart). Post is virtual, and this class's CheckBrowseMode posts
// through it, so a CheckBrowseMode of a modified record may try the post 5 x 5 times.
class TOrvantaTable : public platform::data::Table {
public:
    TOrvantaTable(RegisterSettings& settings, std::string table_name = {},
                  TableDirectory directory = TableDirectory::Alternate, RetryMode mode = RetryMode::Retried);
    ~TOrvantaTable() override;

    RegisterSettings& settings() const { return settings_; }
    const std::string& HomeDatabaseName() const { return home_database_name_; }
    int RetryCount() const { return retry_count_; }
    int RetryDelay() const { return retry_delay_; }
    bool Retries() const { return mode_ == RetryMode::Retried; }

    void Open();
    void Close();
    void Edit();
    void Append();
    void Post() override;
    void CheckBrowseMode();

    // Opens (retried) when the table is not active.
    virtual void EnsureActive();
    // Key look-up by a code text; the base finds nothing and does not touch the table.
    virtual bool FindKey(std::string_view key);

    // DatabaseName "\" TableName, joined as they are.
    std::string FullPathToTable() const;

    // The saved position (set by the item table's FindCode): goes back to it (a failure to
    // do so is ignored) and forgets it. Nothing when none is saved.
    void RestorePosition();
    bool HasSavedPosition() const { return saved_position_.has_value(); }

protected:
    void retried(const std::function<void()>& operation);
    void SavePosition();
    // The key-search pattern: EnsureActive, tag, SetKey, assign fields, GotoKey.
    bool key_search(std::string_view tag, const std::function<void()>& assign_keys);
    void nearest_search(std::string_view tag, const std::function<void()>& assign_keys);
    // Adds an expression tag to the production index (created when the table has none);
    // the table must be closed.
    void add_expression_tag(const std::string& tag, const std::string& expression);

private:
    RegisterSettings& settings_;
    std::string home_database_name_;
    std::optional<platform::data::Bookmark> saved_position_;
    int retry_count_ = 5;
    int retry_delay_ = 50;
    RetryMode mode_;
};

// The directory a table class of the given kind uses (the system record must be loaded).
std::string table_directory(RegisterSettings& settings, TableDirectory directory);

} // namespace reg
