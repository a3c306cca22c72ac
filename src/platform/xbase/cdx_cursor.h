// An ordered cursor over a table: natural record order or the order of a tag of one of the
// table's compound indexes, with first/last/next/prev, begin and end states, seeks, ranges
// and a position that survives other programs changing the index.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/xbase/cdx_index.h"

namespace platform::xbase {

class DbfTable;

class CdxCursor {
public:
    explicit CdxCursor(DbfTable& table);
    ~CdxCursor();

    // Indexes whose tags can be selected (the production index, then an auxiliary one).
    void add_index(std::shared_ptr<CdxIndex> index);

    // Selects a tag by name, without regard to case, searching the indexes in the order
    // added. False (and the order unchanged) when no usable tag has that name. Selecting an
    // order clears the range and leaves no record current.
    bool select_tag(std::string_view name);
    void select_natural();
    bool natural() const { return index_ == nullptr; }
    const TagInfo* tag() const; // null in natural order

    // Moves; each answers whether a record is now current (and loaded into the table's
    // buffer). next() past the last record leaves the cursor at eof(); prev() before the
    // first at bof(). From eof() prev() goes to the last record, from bof() next() to the
    // first; with no record current next() is first() and prev() is last(). A tag entry for
    // a record the table does not hold throws CorruptFileError naming the index file and the
    // tag (to be rebuilt), and leaves the cursor where it was.
    bool first();
    bool last();
    bool next();
    bool prev();
    bool bof() const { return where_ == Where::Bof; }
    bool eof() const { return where_ == Where::Eof; }
    std::uint32_t recno() const { return where_ == Where::At ? recno_ : 0; }

    // For passes that read on through the order: next() takes up to `entries` entries at a
    // time under one look at the index, reads their records together and hands them out one
    // by one, so a record another program adds, changes or removes meanwhile is met (or
    // missed) as it stood when its batch was read. Any other move reads the index and the
    // record afresh. 0 (the default) turns it off.
    void set_read_ahead(std::size_t entries);

    // For passes over many records: the record numbers of up to `max` entries following the
    // current one (from the first when none is current), in the order and within the range,
    // read under one look at the index. The cursor moves to the last of them without
    // loading its record into the table's buffer; with none left it is at eof() (at bof()
    // in natural order never: natural order simply counts on).
    std::size_t next_entries(std::vector<std::uint32_t>& recnos, std::size_t max);

    // Makes record `recno` current in the selected order (in a tag, the position is the
    // record's key; a record the tag leaves out moves on from there).
    void go_to(std::uint32_t recno);

    // Seek in the selected tag (XbaseError in natural order). `key` is a key as key_of
    // builds it; a shorter character key is padded with blanks, unless `partial`, when it
    // matches every key that starts with it. The cursor moves to the first key at or after
    // `key` in the order of the tag and within the range: Found when that key matches,
    // After when it is a following key, End (at eof()) when there is none.
    enum class SeekResult { Found, After, End };
    SeekResult seek(std::string_view key, bool partial = false);
    // Seek for the exact key; when it is not there and restore_position is true the cursor
    // stays where it was (otherwise it is where seek() left it).
    bool seek_exact(std::string_view key, bool restore_position = true, bool partial = false);

    // Keys for the selected tag: from a value of the tag's type, or evaluated on a record.
    std::string key_of(const Value& value) const;
    std::string key_of(const RecordSource& record) const;
    // The key of the current record in the selected tag; empty when none is current.
    std::string current_key() const;

    // Limits the order to keys from `start` to `end` (each compared over its own length, so
    // "AB" to "AB" keeps every key starting with AB; an empty bound is open). Leaves no
    // record current.
    void set_range(std::string_view start, std::string_view end);
    void clear_range();

private:
    enum class Where { None, At, Bof, Eof };
    struct Ahead {
        std::string key;
        std::uint32_t recno = 0;
        cdx::CdxTree::Pos pos;
    };
    bool next_ahead();
    void drop_ahead();
    bool in_range(std::string_view key) const;
    bool position_valid();
    cdx::CdxTree::Pos physical_first();
    cdx::CdxTree::Pos physical_last();
    cdx::CdxTree::Pos physical_step(bool forward);
    bool settle(cdx::CdxTree::Pos pos, Where otherwise);
    // CorruptFileError naming the index and tag when the tag's entry points past the table.
    void check_entry_in_table(std::uint32_t recno);
    bool natural_move(std::uint32_t recno, Where otherwise);
    void require_tag(const char* what) const;

    DbfTable& table_;
    std::vector<std::shared_ptr<CdxIndex>> indexes_;
    CdxIndex* index_ = nullptr;
    int tag_ = -1;
    // The selected tag's tree, asked of the index each time: a reindex (a pack or zap of
    // the table) replaces the trees of every tag.
    cdx::CdxTree* tree() const;
    bool descending_ = false;
    std::string range_start_, range_end_;

    Where where_ = Where::None;
    std::string key_;
    std::uint32_t recno_ = 0;
    cdx::CdxTree::Pos pos_;
    std::uint32_t counter_ = 0;
    std::uint64_t generation_ = 0;

    std::size_t read_ahead_ = 0;
    std::vector<Ahead> ahead_;
    std::string ahead_images_; // the batch's records, in the batch's order
    std::size_t ahead_next_ = 0;
    std::uint32_t ahead_counter_ = 0;
    std::uint64_t ahead_generation_ = 0;
};

} // namespace platform::xbase
