// A compound index file (.CDX, or the auxiliary .CD0) of one table: its tags with their key
// and FOR expressions, kept in step with every write of the table (TableIndex), built,
// extended, rebuilt and checked against the table's records.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "platform/xbase/cdx_file.h"
#include "platform/xbase/cdx_tree.h"
#include "platform/xbase/expr.h"
#include "platform/xbase/table_index.h"

namespace platform::xbase {

class DbfTable;

// A tag as the caller asks for it.
struct TagSpec {
    std::string name;           // 1..10 letters, digits or underscores; stored upper case
    std::string key_expression; // xBase expression; its key is at most 240 bytes
    std::string filter;         // FOR expression (logical); empty: every record
    bool unique = false;        // a second record with the same key is refused
    bool descending = false;
};

// A tag as the file holds it.
struct TagInfo {
    std::string name;
    std::string key_expression;
    std::string filter;
    bool unique = false;
    bool descending = false;
    char key_type = 'C'; // C N D L
    int key_length = 0;
    // Empty when the tag is usable; otherwise why not (its expression does not fit the
    // table, for instance). Such a tag is neither maintained nor selectable.
    std::string problem;
};

// A change of the index made by a table write holds the index's lock from the record's check
// to its keys, and the index's rollback file keeps what puts it right should the program be
// killed in between (cdx_rollback.cpp): opening an index that such a program left behind
// restores it and inserts the keys of the records it may have left out.
class CdxIndex : public TableIndex, private cdx::RecoveryHandler {
public:
    // Creates a new index file with the tags and builds them from the table's records. The
    // tags are checked first: a bad name, an expression that does not compile, a key over
    // 240 bytes or a filter that is not logical throws XbaseError (ExpressionError for the
    // expression) and nothing is written. Fails when the file exists.
    static std::shared_ptr<CdxIndex> create(DbfTable& table, std::string_view path,
                                            const std::vector<TagSpec>& tags);
    // Opens an existing index file of the table. CorruptFileError names the file and the
    // fault when its header or tag headers fail their checks (another format under the
    // name included); FileError when it cannot be opened.
    static std::shared_ptr<CdxIndex> open(DbfTable& table, std::string_view path);
    ~CdxIndex() override;

    const std::string& path() const;
    DbfTable& table() const { return table_; }
    std::vector<TagInfo> tags() const; // in the order they were created
    // Without regard to case; a name holding characters a tag name cannot ("C/D/S") finds
    // the tag stored under index_tag_name of it. -1 when absent.
    int find_tag(std::string_view name) const;

    // Changes of the tag set and rebuilds need the table open exclusively (other programs
    // hold the file's page offsets). Checked as create() checks.
    void add_tag(const TagSpec& tag);
    void delete_tag(std::string_view name);
    // Rebuilds every tag from the table's records (sort, then pages bottom-up).
    void reindex();

    // Verifies every tag: its tree is sound and holds exactly the keys of the records that
    // pass its filter, in order. Answers the faults, each naming the tag (empty when sound).
    std::vector<std::string> check();

    // TableIndex: called by the table under its header lock.
    void check_write(std::uint32_t recno, const RecordSource* old_record,
                     const RecordSource& new_record) override;
    void apply_write(std::uint32_t recno, const RecordSource* old_record,
                     const RecordSource& new_record) override;
    void table_rewritten() override;
    void before_rewrite() override;
    void begin_change() override;
    void end_change(bool done) override;
    void begin_batch() override;
    void end_batch(bool done) override;
    void flush() override;

    // For cursors: the tree of a usable tag (by position in tags()), the file for scopes,
    // and the key of a value or a record for that tag.
    cdx::CdxFile& file() { return *file_; }
    cdx::CdxTree& tree(int tag);
    const TagInfo& tag(int tag) const;
    std::string key_of_value(int tag, const Value& value) const;
    std::string key_of_record(int tag, const RecordSource& record) const;

private:
    struct Tag;
    CdxIndex(DbfTable& table);
    void load_tags();
    Tag prepare(const TagSpec& wanted) const;
    bool evaluate(const Tag& tag, const RecordSource& record, std::string& key) const;
    void collect(std::vector<Tag*> tags, std::vector<cdx::EntryList>& lists);
    void build_tag(Tag& tag, cdx::EntryList& list);
    void require_exclusive(const char* what) const;
    // RecoveryHandler: the keys of the records a killed writer may have changed.
    void finish_recovery(const cdx::RollbackContents& left) override;
    // Inserts the keys of the records (any order, repeats allowed) from the table as it is.
    void index_records(std::vector<std::uint32_t> recnos);
    // Work that goes to the file at once, not kept back (a new tag, a rebuild): a program killed
    // after it returned has it.
    void write_through();
    std::string encode_tags() const;
    void rebuild_from(std::string_view encoded);

    DbfTable& table_;
    std::unique_ptr<cdx::CdxFile> file_;
    std::vector<std::unique_ptr<Tag>> tags_;
    std::unique_ptr<cdx::CdxTree> directory_;
    // Keys computed by check_write for the apply_write of the same record.
    struct Pending {
        std::string old_key, new_key;
        bool old_in = false, new_in = false;
    };
    std::vector<Pending> pending_;
    std::uint32_t pending_recno_ = 0;
    bool pending_valid_ = false;
    // The change between begin_change and end_change: its write scope, whether its keys began to
    // change and whether its record's old keys went to the rollback file.
    bool change_open_ = false;
    bool applying_ = false;
    bool logged_ = false;
    mutable Value scratch_; // evaluation buffer, reused for every key
    // Keys of the records of an append batch, checked before any is written and inserted
    // after: per tag the keys back to back (key_length bytes each) and whether each record
    // passes the tag's filter. The write scope is held from the first check to end_batch.
    struct Batch {
        bool open = false;
        bool writing = false;
        std::uint32_t first = 0;
        std::uint32_t count = 0;
        std::vector<std::string> keys;
        std::vector<std::vector<bool>> in;
        std::vector<std::unordered_set<std::string>> unique; // keys of unique tags so far
        std::string key;                                     // the key of the record being checked
        bool applied = false;                                // keys of the batch began to go in
    };
    Batch batch_;
};

// Result of opening a table's production index.
struct IndexStatus {
    bool usable = true;  // false: the index exists (or should) but cannot be used
    std::string problem; // names the file and the fault when not usable
};

// "<table>.CDX" beside the table (an existing file of that name in any case is found).
std::string production_index_path(const DbfTable& table);
// "<table>.CD0" beside the table, likewise.
std::string auxiliary_index_path(const DbfTable& table);

// The name under which a tag is stored: tag names in the file hold letters, digits and "_",
// so every other character becomes "_" ("STORE#" is stored as STORE_).
std::string index_tag_name(std::string_view name);

// Opens and attaches the production index when the table's header says it has one. A
// missing or damaged index leaves the table in natural order: `index` is null and the
// status tells why (ARCHITECTURE.md: rebuilding is an explicit repair step). A table
// without the flag answers a null index with a usable status.
struct ProductionIndex {
    std::shared_ptr<CdxIndex> index;
    IndexStatus status;
};
ProductionIndex open_production_index(DbfTable& table);
// Creates `<table>.CDX` with the tags, sets the header flag and attaches the index.
std::shared_ptr<CdxIndex> create_production_index(DbfTable& table, const std::vector<TagSpec>& tags);
// Opens and attaches an extra index file (the auxiliary .CD0); null when the file does not
// exist, CorruptFileError/FileError when it exists but cannot be used.
std::shared_ptr<CdxIndex> open_extra_index(DbfTable& table, std::string_view path);

} // namespace platform::xbase
