// Ordered cursor over a table through a compound-index tag or in natural order. The cursor
// keeps the key and record number of its position; when the index file changed since (its
// change counter moved) it finds that entry again, or the one after it when it is gone. An
// entry for a record the table does not hold stops the move with an error naming the index
// and tag to rebuild, and the cursor stays where it was.
#include "platform/xbase/cdx_cursor.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/xbase/dbf_table.h"
#include "platform/xbase/errors.h"

namespace platform::xbase {

using cdx::CdxTree;
using cdx::Probe;

CdxCursor::CdxCursor(DbfTable& table) : table_(table) {}

CdxCursor::~CdxCursor() = default;

void CdxCursor::add_index(std::shared_ptr<CdxIndex> index) {
    if (index) indexes_.push_back(std::move(index));
}

bool CdxCursor::select_tag(std::string_view name) {
    drop_ahead();
    for (auto& index : indexes_) {
        int t = index->find_tag(name);
        if (t < 0 || !index->tag(t).problem.empty()) continue;
        index_ = index.get();
        tag_ = t;
        descending_ = index->tag(t).descending;
        clear_range();
        return true;
    }
    return false;
}

void CdxCursor::select_natural() {
    drop_ahead();
    index_ = nullptr;
    tag_ = -1;
    descending_ = false;
    clear_range();
}

cdx::CdxTree* CdxCursor::tree() const {
    return &index_->tree(tag_);
}

const TagInfo* CdxCursor::tag() const {
    return index_ ? &index_->tag(tag_) : nullptr;
}

void CdxCursor::require_tag(const char* what) const {
    if (!index_) throw XbaseError("table " + table_.path() + ": " + what + " needs an index tag selected");
}

void CdxCursor::set_range(std::string_view start, std::string_view end) {
    drop_ahead();
    require_tag("a range");
    range_start_.assign(start);
    range_end_.assign(end);
    where_ = Where::None;
}

void CdxCursor::clear_range() {
    drop_ahead();
    range_start_.clear();
    range_end_.clear();
    where_ = Where::None;
}

bool CdxCursor::in_range(std::string_view key) const {
    if (!range_start_.empty() &&
        std::memcmp(key.data(), range_start_.data(), std::min(key.size(), range_start_.size())) < 0)
        return false;
    if (!range_end_.empty() &&
        std::memcmp(key.data(), range_end_.data(), std::min(key.size(), range_end_.size())) > 0)
        return false;
    return true;
}

bool CdxCursor::position_valid() {
    return where_ == Where::At && pos_.valid() && counter_ == index_->file().counter() &&
           generation_ == index_->file().generation();
}

CdxTree::Pos CdxCursor::physical_first() {
    return range_start_.empty() ? tree()->first() : tree()->lower_bound(Probe{range_start_, 0, false});
}

CdxTree::Pos CdxCursor::physical_last() {
    if (range_end_.empty()) return tree()->last();
    CdxTree::Pos p = tree()->lower_bound(Probe{range_end_, 0, true});
    return p.valid() ? tree()->prev(p) : tree()->last();
}

CdxTree::Pos CdxCursor::physical_step(bool forward) {
    if (position_valid()) return forward ? tree()->next(pos_) : tree()->prev(pos_);
    CdxTree::Pos q = tree()->lower_bound(Probe{key_, recno_, false});
    if (q.valid()) {
        cdx::Entry e = tree()->entry(q);
        if (e.recno == recno_ && e.key == key_) return forward ? tree()->next(q) : tree()->prev(q);
        return forward ? q : tree()->prev(q);
    }
    return forward ? q : tree()->last();
}

void CdxCursor::check_entry_in_table(std::uint32_t recno) {
    if (recno != 0 && recno <= table_.record_count()) return;
    table_.refresh_record_count(); // another program may have appended it since
    if (recno != 0 && recno <= table_.record_count()) return;
    throw CorruptFileError("index " + index_->path() + " tag " + index_->tag(tag_).name +
                           " points at record " + std::to_string(recno) + ", which the table " +
                           table_.path() + " does not hold (it has " + std::to_string(table_.record_count()) +
                           " records): the index is out of step with the table; reindex it "
                           "(xbase reindex, or tablesmith)");
}

bool CdxCursor::settle(CdxTree::Pos pos, Where otherwise) {
    if (pos.valid()) {
        cdx::Entry e = tree()->entry(pos);
        if (in_range(e.key)) {
            check_entry_in_table(e.recno);
            key_ = std::move(e.key);
            recno_ = e.recno;
            pos_ = pos;
            counter_ = index_->file().counter();
            generation_ = index_->file().generation();
            where_ = Where::At;
            table_.go_to(recno_);
            return true;
        }
    }
    where_ = otherwise;
    pos_ = CdxTree::Pos{};
    return false;
}

bool CdxCursor::natural_move(std::uint32_t recno, Where otherwise) {
    if (recno == 0) {
        where_ = otherwise;
        return false;
    }
    if (recno > table_.record_count()) table_.refresh_record_count();
    if (recno > table_.record_count()) {
        where_ = otherwise;
        return false;
    }
    table_.go_to(recno);
    recno_ = recno;
    where_ = Where::At;
    return true;
}

bool CdxCursor::first() {
    drop_ahead();
    if (!index_) {
        table_.refresh_record_count();
        return natural_move(1, Where::Eof);
    }
    cdx::ReadScope scope(index_->file());
    return settle(descending_ ? physical_last() : physical_first(), Where::Eof);
}

bool CdxCursor::last() {
    drop_ahead();
    if (!index_) {
        table_.refresh_record_count();
        return natural_move(table_.record_count(), Where::Bof);
    }
    cdx::ReadScope scope(index_->file());
    return settle(descending_ ? physical_first() : physical_last(), Where::Bof);
}

bool CdxCursor::next() {
    if (where_ == Where::None || where_ == Where::Bof) return first();
    if (where_ == Where::Eof) return false;
    if (!index_) return natural_move(recno_ + 1, Where::Eof);
    if (read_ahead_ > 0 && !descending_) return next_ahead();
    cdx::ReadScope scope(index_->file());
    return settle(physical_step(!descending_), Where::Eof);
}

void CdxCursor::set_read_ahead(std::size_t entries) {
    drop_ahead();
    read_ahead_ = entries;
}

void CdxCursor::drop_ahead() {
    ahead_.clear();
    ahead_next_ = 0;
}

// The next entry from the entries read ahead, reading the next batch under one look at the
// index when they are used up.
bool CdxCursor::next_ahead() {
    if (ahead_next_ >= ahead_.size()) {
        drop_ahead();
        cdx::ReadScope scope(index_->file());
        const CdxTree::Pos from = physical_step(true);
        if (from.valid())
            tree()->walk_forward(from, [&](std::string_view key, std::uint32_t recno, CdxTree::Pos pos) {
                if (ahead_.size() >= read_ahead_ || !in_range(key)) return false;
                check_entry_in_table(recno);
                ahead_.push_back(Ahead{std::string(key), recno, pos});
                return true;
            });
        ahead_counter_ = index_->file().counter();
        ahead_generation_ = index_->file().generation();
        if (ahead_.empty()) {
            where_ = Where::Eof;
            pos_ = CdxTree::Pos{};
            return false;
        }
        // The batch's records, read in file order, each put at its entry's place.
        std::vector<std::pair<std::uint32_t, std::uint32_t>> by_recno(ahead_.size());
        for (std::size_t i = 0; i < ahead_.size(); ++i)
            by_recno[i] = {ahead_[i].recno, static_cast<std::uint32_t>(i)};
        std::sort(by_recno.begin(), by_recno.end());
        std::vector<std::uint32_t> recnos(by_recno.size()), places(by_recno.size());
        for (std::size_t k = 0; k < by_recno.size(); ++k) {
            recnos[k] = by_recno[k].first;
            places[k] = by_recno[k].second;
        }
        table_.read_records(recnos, ahead_images_, places);
    }
    const std::size_t i = ahead_next_++;
    Ahead& e = ahead_[i];
    key_ = std::move(e.key);
    recno_ = e.recno;
    pos_ = e.pos;
    counter_ = ahead_counter_;
    generation_ = ahead_generation_;
    where_ = Where::At;
    const auto rl = static_cast<std::size_t>(table_.record_length());
    table_.load_record(recno_, std::string_view(ahead_images_.data() + i * rl, rl));
    return true;
}

std::size_t CdxCursor::next_entries(std::vector<std::uint32_t>& recnos, std::size_t max) {
    drop_ahead();
    recnos.clear();
    if (where_ == Where::Eof || max == 0) return 0;
    if (!index_) {
        std::uint32_t n = where_ == Where::At ? recno_ + 1 : 1;
        if (n > table_.record_count()) table_.refresh_record_count();
        const std::uint32_t count = table_.record_count();
        while (recnos.size() < max && n <= count)
            recnos.push_back(n++);
        if (recnos.empty()) {
            where_ = Where::Eof;
            return 0;
        }
        recno_ = recnos.back();
        where_ = Where::At;
        return recnos.size();
    }
    cdx::ReadScope scope(index_->file());
    CdxTree::Pos pos = where_ == Where::At ? physical_step(!descending_)
                                           : (descending_ ? physical_last() : physical_first());
    CdxTree::Pos last_pos;
    cdx::Entry last;
    if (!descending_ && pos.valid()) {
        last_pos = tree()->walk_forward(pos, [&](std::string_view key, std::uint32_t recno, CdxTree::Pos) {
            if (recnos.size() >= max || !in_range(key)) return false;
            check_entry_in_table(recno);
            recnos.push_back(recno);
            return true;
        });
        if (last_pos.valid()) last = tree()->entry(last_pos);
        pos = CdxTree::Pos{};
    }
    while (recnos.size() < max && pos.valid()) {
        cdx::Entry e = tree()->entry(pos);
        if (!in_range(e.key)) break;
        check_entry_in_table(e.recno);
        recnos.push_back(e.recno);
        last = std::move(e);
        last_pos = pos;
        pos = descending_ ? tree()->prev(pos) : tree()->next(pos);
    }
    if (recnos.empty()) {
        where_ = Where::Eof;
        pos_ = CdxTree::Pos{};
        return 0;
    }
    key_ = std::move(last.key);
    recno_ = last.recno;
    pos_ = last_pos;
    counter_ = index_->file().counter();
    generation_ = index_->file().generation();
    where_ = Where::At;
    return recnos.size();
}

bool CdxCursor::prev() {
    drop_ahead();
    if (where_ == Where::None || where_ == Where::Eof) return last();
    if (where_ == Where::Bof) return false;
    if (!index_) return natural_move(recno_ - 1, Where::Bof);
    cdx::ReadScope scope(index_->file());
    return settle(physical_step(descending_), Where::Bof);
}

void CdxCursor::go_to(std::uint32_t recno) {
    drop_ahead();
    table_.go_to(recno);
    recno_ = recno;
    where_ = Where::At;
    pos_ = CdxTree::Pos{};
    if (index_) key_ = index_->key_of_record(tag_, table_.record());
}

std::string CdxCursor::key_of(const Value& value) const {
    require_tag("a key");
    return index_->key_of_value(tag_, value);
}

std::string CdxCursor::key_of(const RecordSource& record) const {
    require_tag("a key");
    return index_->key_of_record(tag_, record);
}

std::string CdxCursor::current_key() const {
    return where_ == Where::At && index_ ? key_ : std::string();
}

CdxCursor::SeekResult CdxCursor::seek(std::string_view key, bool partial) {
    require_tag("a seek");
    const TagInfo& info = index_->tag(tag_);
    const std::size_t length = static_cast<std::size_t>(info.key_length);
    if (key.size() > length)
        throw XbaseError("index " + index_->path() + ", tag " + info.name + ": a key of " +
                         std::to_string(key.size()) + " bytes is longer than the tag's " +
                         std::to_string(length));
    std::string probe(key);
    if (partial && info.key_type != 'C')
        throw XbaseError("index " + index_->path() + ", tag " + info.name +
                         ": partial keys need a character tag");
    if (!partial) probe.resize(length, info.key_type == 'C' ? ' ' : '\0');
    cdx::ReadScope scope(index_->file());
    CdxTree::Pos p;
    if (!descending_) {
        p = tree()->lower_bound(Probe{probe, 0, false});
        if (p.valid() && !range_start_.empty()) {
            cdx::Entry e = tree()->entry(p);
            if (std::memcmp(e.key.data(), range_start_.data(), std::min(e.key.size(), range_start_.size())) <
                0)
                p = physical_first();
        }
    } else {
        p = tree()->lower_bound(Probe{probe, 0, true});
        p = p.valid() ? tree()->prev(p) : tree()->last();
        if (p.valid() && !range_end_.empty()) {
            cdx::Entry e = tree()->entry(p);
            if (std::memcmp(e.key.data(), range_end_.data(), std::min(e.key.size(), range_end_.size())) > 0)
                p = physical_last();
        }
    }
    if (!settle(p, Where::Eof)) return SeekResult::End;
    return key_.compare(0, probe.size(), probe) == 0 ? SeekResult::Found : SeekResult::After;
}

bool CdxCursor::seek_exact(std::string_view key, bool restore_position, bool partial) {
    const Where where = where_;
    const std::string key_before = key_;
    const std::uint32_t recno_before = recno_;
    const CdxTree::Pos pos_before = pos_;
    const std::uint32_t counter_before = counter_;
    const std::uint64_t generation_before = generation_;
    if (seek(key, partial) == SeekResult::Found) return true;
    if (restore_position) {
        where_ = where;
        key_ = key_before;
        recno_ = recno_before;
        pos_ = pos_before;
        counter_ = counter_before;
        generation_ = generation_before;
        if (where_ == Where::At) table_.go_to(recno_);
    }
    return false;
}

} // namespace platform::xbase
