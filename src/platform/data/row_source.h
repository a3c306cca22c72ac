// The interface a data set reads its rows through: an ordered cursor over some rows (a table
// with its index and range, text lines, record handles, a list in memory), with writes.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/data/field.h"

namespace platform::data {

// A row's identity, stable while the source is open (a record number, a line id).
using RowId = std::uint64_t;

// A source keeps one cursor. The data set above it applies filters, keeps the current
// record, the states and the events; the source only moves, reads and writes. Moves answer
// whether a row is current afterwards; when next() or prior() find no further row the cursor
// may be anywhere, and the data set puts it back with go_to().
// The current row of a source kept as it was read, for the fields to be converted one by
// one when they are asked for (a data set of many fields shows a row without converting every
// one of them). Valid however the source moves afterwards.
class RowImage {
public:
    virtual ~RowImage() = default;
    // The value read() gives for the field.
    virtual FieldValue value(int index) const = 0;
};

class RowSource {
public:
    virtual ~RowSource() = default;

    virtual void open() = 0; // throws when the rows cannot be reached
    virtual void close() = 0;
    virtual std::vector<FieldDef> field_defs() const = 0;
    // True when no write is possible (a read-only open).
    virtual bool read_only() const { return false; }

    virtual bool first() = 0;
    virtual bool last() = 0;
    virtual bool next() = 0;
    virtual bool prior() = 0;
    // Makes the row current; false when it no longer exists or is outside the source's range.
    virtual bool go_to(RowId id) = 0;
    virtual RowId current_id() const = 0;
    // Values of the current row, one per field definition.
    virtual void read(std::vector<FieldValue>& out) = 0;
    // The value of one field of the current row, as read() gives it; a source that can
    // convert one field alone overrides it (filters and searches read only what they test).
    // Keeps the current row in `image` (made or reused by the source); false when the source
    // has no such form, and the data set reads the row whole.
    virtual bool keep_image(std::unique_ptr<RowImage>& image) {
        (void)image;
        return false;
    }
    virtual FieldValue read_one(int index) {
        std::vector<FieldValue> row;
        read(row);
        return row.at(static_cast<std::size_t>(index));
    }

    // Overwrites the current row.
    virtual void write(const std::vector<FieldValue>& values) = 0;
    // Adds a row (at the end when `append`, else before the current row where the source
    // has a physical order) and makes it current.
    virtual RowId insert(const std::vector<FieldValue>& values, bool append) = 0;
    // Removes the current row; afterwards the next row is current, else the one before;
    // answers whether any row is current.
    virtual bool remove() = 0;

    // The number of rows when the source knows it cheaply; nullopt makes the data set count.
    virtual std::optional<std::int64_t> row_count() { return std::nullopt; }
    // The source's own number of the current row (a physical record number, a line
    // number), or -1 when it has none and the data set counts positions.
    virtual std::int64_t row_number() { return -1; }
    // Whether the source stands on row `id` as the data set left it, so that stepping on needs
    // no move back to it first (false: always move back).
    virtual bool stands_on(RowId) const { return false; }

    // The record lock of an edit: taken by Edit (before the row is read again), released by
    // Post, Cancel, Delete and Close. Sources without concurrent writers do nothing.
    virtual void lock_current() {}
    virtual void unlock_current() {}
};

} // namespace platform::data
