// The feed pass: the busy flag with its kernel lock, the recovery of a pass that stopped,
// the take of the feed, the batch of lines through the handler table, the spill and its
// put-back ahead of the lines written meanwhile.
#include "register/sync/feed_pass.h"

#include <cctype>
#include <exception>
#include <limits>

#include "platform/core/error.h"
#include "platform/fs/files.h"
#include "platform/fs/paths.h"
#include "register/core/register_context.h"
#include "register/core/screen_options.h"
#include "register/data/record_layer.h"
#include "register/data/text_routines.h"
#include "register/sync/feed_handlers.h"
#include "register/sync/feed_line_reader.h"
#include "shared/feed/feed_files.h"
#include "shared/feed/feed_reader.h"

namespace reg {

namespace fs = platform::fs;

namespace {

void log_line(const FeedPassEnvironment& environment, const std::string& text) {
    if (environment.log) environment.log(text);
}

// The integer a text starts with (leading blanks, a sign, digits; the rest ignored), 0 when it
// starts with none; a value beyond the range of long gives 0.
long leading_integer(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t'))
        ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
    long value = 0;
    for (; at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])); ++at) {
        const int digit = text[at] - '0';
        if (value > (std::numeric_limits<long>::max() - digit) / 10) return 0;
        value = value * 10 + digit;
    }
    return negative ? -value : value;
}

bool feed_waiting(const shared::FeedFiles& files) {
    return fs::file_exists(files.feed) || fs::file_exists(files.pending);
}

} // namespace

FeedPass::FeedPass(RegisterContext& context) : context_(context), handlers_(standard_feed_handlers()) {}

FeedPass::~FeedPass() {
    try {
        RestoreRecordFiles();
    } catch (const std::exception&) { // the register is closing: nothing to restore into
    }
}

void FeedPass::ApplyFeed(const FeedPassEnvironment& environment) {
    if (busy_.held()) return; // asked for again while this pass pumps messages
    left_lines_ = false;
    keep_zeros_ = environment.keep_zeros;
    if (environment.terminal_dir.empty()) return;
    const shared::FeedFiles files(environment.terminal_dir, shared::kItemFeedExtension);
    busy_path_ = files.busy;
    if (environment.batch_limit < 1) {
        // Taking the feed without applying would lose every line: the feed waits instead.
        if (feed_waiting(files) || fs::file_exists(files.busy))
            log_line(environment, "feed batch limit " + std::to_string(environment.batch_limit) +
                                      " below 1: no line applied, the feed left as it is");
        return;
    }
    if (!feed_waiting(files) && !fs::file_exists(files.busy)) return;
    if (!busy_.take(files.busy)) return; // a live pass works on this feed

    // From here on a failure leaves the busy flag and the note in place: the next pass finds
    // the flag stale and recovers the work from the note.
    struct LetGo {
        FeedPass& pass;
        ~LetGo() {
            try {
                pass.RestoreRecordFiles();
            } catch (const std::exception& e) {
                pass.context_.LogDiagnostic(std::string("feed pass record files not restored: ") + e.what());
            }
            pass.progress_ = FeedProgressNote();
            pass.busy_.let_go();
        }
    } let_go{*this};

    const std::string note_path = fs::AddBackSlash(files.folder) + std::string(kFeedProgressName);
    if (busy_.was_stale())
        log_line(environment, "UPDATES.STA left by a feed pass that stopped: removed, its work recovered");
    std::optional<std::uint64_t> resume = Recover(environment, files, note_path);

    PrepareRecordFiles();
    progress_.open(note_path);
    if (!resume) {
        if (!feed_waiting(files)) {
            Finish();
            return;
        }
        // The note says "taking" only once the last pass's file is gone, so a recovery that
        // finds UPDATES.LAR knows the take happened.
        if (fs::file_exists(files.taken)) fs::remove_file(files.taken, fs::OnFailure::Throw);
        progress_.write({FeedStage::Taking, 0});
        if (!shared::take_feed(environment.terminal_dir)) {
            Finish();
            return;
        }
        resume = 0;
    }
    if (fs::file_exists(files.spill)) fs::remove_file(files.spill, fs::OnFailure::Throw);
    progress_.write({FeedStage::Applying, *resume});
    const bool changed = RunBatch(environment, files, *resume);
    Finish();
    if (changed) StampPartSyncUpdate(context_);
}

std::optional<std::uint64_t> FeedPass::Recover(const FeedPassEnvironment& environment,
                                               const shared::FeedFiles& files, const std::string& note_path) {
    const std::optional<FeedProgress> note = read_feed_progress(note_path);
    if (!note) return std::nullopt;
    switch (note->stage) {
    case FeedStage::Taking:
        if (!fs::file_exists(files.taken)) return std::nullopt; // the take had not happened
        log_line(environment, "feed pass resumed: UPDATES.LAR from its start");
        return 0;
    case FeedStage::Applying:
        if (!fs::file_exists(files.taken)) {
            // Removed by hand since: there is nothing left to go on with.
            log_line(environment, "feed pass not resumed: UPDATES.LAR is missing");
            return std::nullopt;
        }
        log_line(environment, "feed pass resumed: UPDATES.LAR from byte " + std::to_string(note->value));
        return note->value;
    case FeedStage::Spilled:
        if (fs::file_exists(files.spill)) {
            // Bytes beyond the spill are newer lines of a put-back that did not finish: they
            // are still in UPDATES.PLU.
            fs::File spill(files.spill, fs::OpenMode::ReadWrite);
            if (spill.size() > note->value) spill.truncate(note->value);
            spill.close();
            shared::put_back_feed(environment.terminal_dir);
            log_line(environment, "feed pass resumed: UPDATES.SAV put back");
        }
        return std::nullopt;
    }
    return std::nullopt;
}

bool FeedPass::RunBatch(const FeedPassEnvironment& environment, const shared::FeedFiles& files,
                        std::uint64_t offset) {
    FeedLineReader reader(files.taken, offset);
    long applied = 0;
    bool changed = false;
    std::uint64_t spilled = 0;
    std::string line;
    while (reader.next(line)) {
        if (applied >= environment.batch_limit) {
            spilled = reader.copy_rest(reader.line_start(), files.spill);
            break;
        }
        SetLine(line);
        if (FieldCount() == 0) continue; // an empty line is skipped and not counted
        if (ApplyLine()) changed = true;
        progress_.write({FeedStage::Applying, reader.offset()});
        ++applied;
        if (environment.show_count) environment.show_count(applied);
        if (environment.pump) environment.pump();
    }
    progress_.write({FeedStage::Spilled, spilled});
    if (spilled > 0) shared::put_back_feed(environment.terminal_dir);
    left_lines_ = spilled > 0;
    return changed;
}

void FeedPass::Finish() {
    progress_.remove();
    RestoreRecordFiles();
    ClearBusyFlag();
}

void FeedPass::SetLine(std::string_view line) {
    line_ = std::string(line);
    TStringObj split; // the separator is chosen anew for every line
    split.SetText(line_);
    fields_.clear();
    for (int n = 0; n < split.Count(); ++n)
        fields_.push_back(split.Item(n));
}

void FeedPass::SetFields(std::vector<std::string> fields) {
    fields_ = std::move(fields);
    line_.clear();
    for (std::size_t n = 0; n < fields_.size(); ++n)
        line_ += (n ? "," : "") + fields_[n];
}

int FeedPass::ApplyLine() {
    for (const Handler& handler : handlers_) {
        try {
            if (handler.apply && handler.apply(*this)) return 1;
        } catch (const std::exception& e) {
            context_.LogDiagnostic(handler.name + " except: " + e.what());
            return 0;
        } catch (...) {
            context_.LogDiagnostic(handler.name + " except");
            return 0;
        }
    }
    return 0;
}

int FeedPass::FieldCount() const {
    return static_cast<int>(fields_.size());
}

long FeedPass::FieldInt(int n) const {
    if (n < 0 || n >= FieldCount()) return 0;
    return leading_integer(fields_[static_cast<std::size_t>(n)]);
}

std::string FeedPass::FieldText(int n) const {
    if (n < 0 || n >= FieldCount()) return {};
    return fields_[static_cast<std::size_t>(n)];
}

std::string FeedPass::FieldCode(int n) const {
    return feed_item_code(FieldText(n), keep_zeros_);
}

RecordHandle& FeedPass::file_handle(FeedRecordFile file) const {
    switch (file) {
    case FeedRecordFile::Items:
        return context_.Handles.items;
    case FeedRecordFile::Departments:
        return context_.Handles.dept;
    case FeedRecordFile::Customers:
        break;
    }
    return context_.Handles.customer;
}

std::vector<std::uint8_t>& FeedPass::FileRecord(FeedRecordFile file) {
    return files_[static_cast<int>(file)].record;
}

int FeedPass::FileHandle(FeedRecordFile file) const {
    return file_handle(file).handle;
}

std::span<std::uint8_t> FeedPass::CustomerRecord() {
    const int handle = FileHandle(FeedRecordFile::Customers);
    if (handle < 0) return {};
    const auto size = static_cast<std::size_t>(context_.layer().bp_record_size(handle));
    if (customer_record_) return {customer_record_, size};
    std::vector<std::uint8_t>& own = FileRecord(FeedRecordFile::Customers);
    if (own.size() != size) own = context_.layer().bp_alloc_record(handle);
    return own;
}

std::uint8_t* FeedPass::SetCustomerRecord(std::uint8_t* record) {
    std::uint8_t* previous = customer_record_;
    customer_record_ = record;
    return previous;
}

void FeedPass::PrepareRecordFiles() {
    BpLayer& layer = context_.layer();
    for (FeedRecordFile file :
         {FeedRecordFile::Items, FeedRecordFile::Departments, FeedRecordFile::Customers}) {
        PassFile& pass_file = files_[static_cast<int>(file)];
        const RecordHandle& handle = file_handle(file);
        if (pass_file.saved_tag >= 0 || !handle.open()) continue;
        pass_file.saved_tag = layer.bp_current_tag(handle.handle);
        const int code = layer.bp_tag_index(handle.handle, "CODE");
        if (code >= 0 && code != pass_file.saved_tag) layer.bp_select_index(handle.handle, code);
        pass_file.record = layer.bp_alloc_record(handle.handle);
    }
}

void FeedPass::RestoreRecordFiles() {
    BpLayer& layer = context_.layer();
    for (FeedRecordFile file :
         {FeedRecordFile::Items, FeedRecordFile::Departments, FeedRecordFile::Customers}) {
        PassFile& pass_file = files_[static_cast<int>(file)];
        if (pass_file.saved_tag < 0) continue;
        const int saved = pass_file.saved_tag;
        pass_file.saved_tag = -1;
        pass_file.record = {};
        const RecordHandle& handle = file_handle(file);
        if (handle.open() && layer.bp_current_tag(handle.handle) != saved)
            layer.bp_select_index(handle.handle, saved);
    }
}

void FeedPass::ClearBusyFlag() {
    if (busy_.held()) {
        busy_.clear();
        return;
    }
    // Not this pass's: deleted only when no live pass holds it.
    if (busy_path_.empty() || !fs::file_exists(busy_path_)) return;
    FeedBusyFlag stale;
    if (stale.take(busy_path_)) stale.clear();
}

std::string feed_item_code(std::string_view text, bool keep_zeros) {
    if (!keep_zeros) {
        const std::size_t first = text.find_first_not_of('0');
        text.remove_prefix(first == std::string_view::npos ? text.size() : first);
    }
    return std::string(text);
}

} // namespace reg
