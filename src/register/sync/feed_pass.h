// The feed pass: this terminal's change feed (UPDATES\UPDATES.PLU in its directory on the
// store's drive) applied to the register's own tables, one line at a time, at most a batch
// of lines per pass; the lines beyond the batch go back ahead of the lines written meanwhile.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace reg {

class RegisterContext;

// What the synchronisation dialog hands the pass.
struct FeedPassEnvironment {
    // This terminal's data directory (empty: the terminal has none, the pass does nothing).
    std::string terminal_dir;
    // The store's offline_update_iterations: lines applied per pass.
    long batch_limit = 0;
    // ApplTag "Allow Leading Zeroes On PLU": item codes keep their leading zeros.
    bool keep_zeros = false;
    // The dialog's counter of lines applied (shown only while the dialog is visible).
    std::function<void(long applied)> show_count;
    // Pumps the register's window messages after each applied line.
    std::function<void()> pump;
    // One line of the synchronisation log UPDATES.LOG (written only when its option is on).
    std::function<void(std::string_view text)> log;
};

class FeedPass {
public:
    explicit FeedPass(RegisterContext& context);
    ~FeedPass();
    FeedPass(const FeedPass&) = delete;
    FeedPass& operator=(const FeedPass&) = delete;

    // One pass over the feed. Raises what a failure outside the handlers raises (the
    // dialog's timer catches it).
    void ApplyFeed(const FeedPassEnvironment& environment);

    // The current line (set by the pass, or by a caller applying a line of its own).
    void SetLine(std::string_view line);
    // Tries the handlers in their order: 1 when one applied the line, else 0. A handler
    // that raises leaves the line not applied.
    int ApplyLine();

    // Fields of the current line.
    int FieldCount() const;
    long FieldInt(int n) const;         // 0 when missing or not a number
    std::string FieldText(int n) const; // empty when missing
    // An item code field: leading zeros removed unless the pass keeps them.
    std::string FieldCode(int n) const;

    void PrepareRecordFiles();
    void RestoreRecordFiles();
    // Deletes this terminal's UPDATES.STA.
    void ClearBusyFlag();

    // One handler of the table: it tests the record code, sub-code and field count itself
    // and answers 0 without touching anything when the line is not its own; 1 when it
    // applied the line.
    struct Handler {
        std::string name;
        std::function<int(FeedPass&)> apply;
    };
    std::vector<Handler>& Handlers() { return handlers_; }

    RegisterContext& context() { return context_; }
    bool keep_zeros() const { return keep_zeros_; }
    void set_keep_zeros(bool keep) { keep_zeros_ = keep; }

private:
    RegisterContext& context_;
    std::vector<Handler> handlers_;
    std::vector<std::string> fields_;
    bool keep_zeros_ = false;
};

// The item code of a feed field: leading "0"s removed unless keep_zeros.
std::string feed_item_code(std::string_view text, bool keep_zeros);

} // namespace reg
