// A table's compound index: tag directory and tag headers read and written through the page
// layer (layout in cdx_page.cpp), keys evaluated from each tag's expressions, maintenance on
// every table write, bulk builds, the check of every key against its record, and the keys put
// right after a writer was killed (what the rollback file tells, cdx_rollback.cpp).
#include "platform/xbase/cdx_index.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <numeric>

#include "platform/binary/record_image.h"
#include "platform/fs/files.h"
#include "platform/fs/paths.h"
#include "platform/xbase/cdx_key.h"
#include "platform/xbase/cdx_rollback.h"
#include "platform/xbase/dbf_table.h"
#include "platform/xbase/errors.h"

namespace platform::xbase {

using cdx::CdxFile;
using cdx::CdxTree;
using cdx::EntryList;
using cdx::KeyFormat;

// One tag as held in memory. The tree is null between prepare and build_tag, since no header is in
// the file yet. The filter stays invalid for a tag without a FOR expression, and the key stays
// invalid when its expression did not compile. A non-empty info.problem marks a tag that keeps its
// place in the list but is neither read nor maintained.
struct CdxIndex::Tag {
    TagInfo info;
    std::uint32_t header_offset = 0;
    cdx::TagHeader header;
    Expression key;
    Expression filter;
    std::unique_ptr<CdxTree> tree;
};

namespace {

// The tag directory is itself a tree, at offset 0 of the file: its keys are tag names padded with
// blanks, and the record number of an entry is the offset of that tag's header.
const KeyFormat kDirectoryFormat{cdx::kTagNameLength, ' ', true};

std::string upper(std::string_view s) {
    std::string out(s);
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // a plain char holding a byte above 127 can have.
    for (auto& c : out)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// Pads the name to the fixed key length, so "AGE" becomes "AGE" and seven blanks. Insert and
// remove must both go through here, or the directory entry is not found again. A longer name would
// be cut, which prepare rules out with its length check.
std::string directory_key(const std::string& name) {
    std::string key = name;
    key.resize(cdx::kTagNameLength, ' ');
    return key;
}

// build_tag and load_tags both take the format from here. The two must agree, or a tag built in
// one session would be read under other rules in the next.
KeyFormat format_for(char type, int length) {
    return type == 'C' ? KeyFormat{length, ' ', true} : KeyFormat{length, '\0', false};
}

// Sorts the collected entries by key then record number; a unique tag keeps the first
// record of each key, as xBase tools build such a tag.
EntryList sorted(const EntryList& list, int key_length, bool unique) {
    // Entry i has its key at bytes i * kl of list.keys and its record number at recnos[i]. Only
    // the index vector is sorted, so the keys are not moved during the sort.
    const std::size_t kl = static_cast<std::size_t>(key_length);
    std::vector<std::uint32_t> order(list.recnos.size());
    std::iota(order.begin(), order.end(), 0u);
    const char* keys = list.keys.data();
    std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
        // Keys compare as raw unsigned bytes, the same order in which check() compares the tree
        // with the table. Equal keys fall back to the record number, which makes the order total
        // and puts the lowest record first for the unique case below.
        int c = std::memcmp(keys + a * kl, keys + b * kl, kl);
        return c != 0 ? c < 0 : list.recnos[a] < list.recnos[b];
    });
    EntryList out;
    out.keys.reserve(list.keys.size());
    out.recnos.reserve(list.recnos.size());
    for (std::uint32_t i : order) {
        const char* key = keys + i * kl;
        // Equal keys are neighbours after the sort, so a look at the last key kept is enough. With
        // B for record 1 and A for records 2 and 3, a plain tag gets A/2, A/3, B/1 and a unique
        // one A/2, B/1.
        if (unique && !out.recnos.empty() &&
            std::memcmp(out.keys.data() + out.keys.size() - kl, key, kl) == 0)
            continue;
        out.keys.append(key, kl);
        out.recnos.push_back(list.recnos[i]);
    }
    return out;
}

} // namespace

CdxIndex::CdxIndex(DbfTable& table) : table_(table) {}

CdxIndex::~CdxIndex() {
    // What a table open exclusively kept back goes out while the trees are still here.
    try {
        // file_ is null when create failed before the file was made or after it was removed again.
        if (file_) file_->write_deferred();
    } catch (const std::exception&) {
        // Closing cannot report; the rollback file tells the next opener what to put right.
    }
}

// Needs an open file, so code that runs before file_ is set has to find its name elsewhere, as
// prepare does.
const std::string& CdxIndex::path() const {
    return file_->path();
}

std::vector<TagInfo> CdxIndex::tags() const {
    std::vector<TagInfo> out;
    for (const auto& t : tags_)
        out.push_back(t->info);
    return out;
}

// Returns a position in tags_, or -1. Deleting a tag moves the later ones down, so a position
// should not be kept across delete_tag. The name as given is tried on every tag before the form
// with underscores, so a stored MY-TAG wins over MY_TAG when "my-tag" is asked for.
int CdxIndex::find_tag(std::string_view name) const {
    for (const std::string& wanted : {upper(name), upper(index_tag_name(name))})
        for (std::size_t i = 0; i < tags_.size(); ++i)
            if (tags_[i]->info.name == wanted) return static_cast<int>(i);
    return -1;
}

// Gives the form of a name that prepare's character check accepts: "first-name" becomes
// "first_name". Case, length and a leading digit are left as they are.
std::string index_tag_name(std::string_view name) {
    std::string stored(name);
    for (char& c : stored)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return stored;
}

// The -1 of find_tag turns into a huge unsigned index here, so at() throws std::out_of_range
// instead of reading before the vector.
const TagInfo& CdxIndex::tag(int tag) const {
    return tags_.at(static_cast<std::size_t>(tag))->info;
}

CdxTree& CdxIndex::tree(int tag) {
    Tag& t = *tags_.at(static_cast<std::size_t>(tag));
    // A tag with a problem does have a tree object, but its key format may be a mere fallback and
    // its keys are not kept up to date, so it is not handed out.
    if (!t.info.problem.empty()) throw XbaseError("index " + path() + ": " + t.info.problem);
    return *t.tree;
}

std::string CdxIndex::key_of_value(int tag, const Value& value) const {
    const Tag& t = *tags_.at(static_cast<std::size_t>(tag));
    // Keys of different types are encoded differently, so a value of another type would be
    // compared byte by byte with keys it has nothing in common with and give a wrong position
    // instead of an error.
    if (cdx::key_type_letter(value.type) != t.info.key_type)
        throw XbaseError("index " + path() + ": tag " + t.info.name + " has " +
                         std::string(1, t.info.key_type) +
                         " keys; a value of another type cannot be sought in it");
    std::string key;
    cdx::encode_value(value, t.info.key_length, key);
    return key;
}

// Gives the key whether or not the record passes the FOR expression, so a key returned here need
// not be in the tree. It asks only that the key expression compiled, not that the tag is free of
// problems.
std::string CdxIndex::key_of_record(int tag, const RecordSource& record) const {
    const Tag& t = *tags_.at(static_cast<std::size_t>(tag));
    if (!t.key.valid()) throw XbaseError("index " + path() + ": " + t.info.problem);
    Value v;
    t.key.evaluate_into(record, v);
    std::string key;
    cdx::encode_value(v, t.info.key_length, key);
    return key;
}

// Turns a definition into a tag without touching the file: names are checked, expressions
// compiled, and info and header filled. header_offset and tree are left for build_tag. Callers run
// it before they write, so a bad definition fails while nothing has changed.
CdxIndex::Tag CdxIndex::prepare(const TagSpec& wanted) const {
    Tag tag;
    std::string name = upper(wanted.name);
    // create prepares its tags before file_ exists, and path() would then follow a null pointer.
    const std::string file = file_ ? path() : production_index_path(table_);
    if (name.empty() || name.size() > static_cast<std::size_t>(cdx::kTagNameLength))
        throw XbaseError("index " + file + ": tag name '" + wanted.name + "' must have 1 to 10 characters");
    for (char c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_'))
            throw XbaseError("index " + file + ": tag name '" + wanted.name +
                             "' may hold only letters, digits and underscores");
    if (std::isdigit(static_cast<unsigned char>(name[0])))
        throw XbaseError("index " + file + ": tag name '" + wanted.name + "' must not start with a digit");
    try {
        tag.key = Expression::compile(wanted.key_expression, table_.record());
    } catch (const ExpressionError& e) {
        // The error is thrown again with the file and tag in its text, and the position within the
        // expression is kept for the caller.
        throw ExpressionError("index " + file + ", tag " + name + ": key expression: " + e.what(),
                              e.position());
    }
    // The length follows from the expression and the table's fields, not from the definition. It
    // is fixed for the tag's life, so load_tags compares it with the stored one to notice a table
    // whose fields have changed.
    const int length = tag.key.key_length();
    if (length < 1 || length > cdx::kMaxKeyLength)
        throw XbaseError("index " + file + ", tag " + name + ": key expression '" + wanted.key_expression +
                         "' gives keys of " + std::to_string(length) + " bytes; a key holds 1 to 240");
    if (!wanted.filter.empty()) {
        try {
            tag.filter = Expression::compile(wanted.filter, table_.record());
        } catch (const ExpressionError& e) {
            throw ExpressionError("index " + file + ", tag " + name + ": FOR expression: " + e.what(),
                                  e.position());
        }
        // evaluate asks the filter for a logical result, so another type is refused here and not
        // at the first record.
        if (tag.filter.type() != ValueType::Logical)
            throw XbaseError("index " + file + ", tag " + name + ": FOR expression '" + wanted.filter +
                             "' is not a logical expression");
    }
    tag.info.name = name;
    tag.info.key_expression = wanted.key_expression;
    tag.info.filter = wanted.filter;
    tag.info.unique = wanted.unique;
    tag.info.descending = wanted.descending;
    tag.info.key_type = cdx::key_type_letter(tag.key.type());
    tag.info.key_length = length;
    tag.header.key_length = static_cast<std::uint16_t>(length);
    // The unique and FOR bits are what load_tags and other readers of the header go by. load_tags
    // takes the uniqueness from the bit, but the filter from the expression text.
    tag.header.options = static_cast<std::uint8_t>(cdx::kOptionCompact | cdx::kOptionCompound |
                                                   (wanted.unique ? cdx::kOptionUnique : 0) |
                                                   (wanted.filter.empty() ? 0 : cdx::kOptionFor));
    tag.header.descending = wanted.descending;
    tag.header.key_expression = wanted.key_expression;
    tag.header.for_expression = wanted.filter;
    // The header must hold both expressions.
    cdx::encode_tag_header(tag.header);
    return tag;
}

void CdxIndex::load_tags() {
    cdx::ReadScope scope(*file_); // puts right first what a killed writer left
    // Cleared after the scope is open, because the recovery run by the scope may fill tags_ itself
    // through finish_recovery. The list is then read again from the file as recovery left it.
    tags_.clear();
    directory_ = std::make_unique<CdxTree>(*file_, 0, kDirectoryFormat);
    std::vector<cdx::Entry> entries;
    // The check walks the whole directory and hands back its entries, so one pass both verifies
    // and reads it. A damaged directory stops the opening, since no tag could be located reliably.
    std::vector<std::string> faults = directory_->check(&entries);
    if (!faults.empty()) throw CorruptFileError("tag directory: " + faults.front());
    for (const auto& e : entries) {
        auto tag = std::make_unique<Tag>();
        std::string name = e.key;
        // Undoes the padding of directory_key and also drops trailing zero bytes, with which a
        // name may have been filled instead.
        while (!name.empty() && (name.back() == ' ' || name.back() == '\0'))
            name.pop_back();
        tag->info.name = upper(name);
        tag->header_offset = e.recno;
        // A tag header starts on a page boundary and lies behind the directory's own header at
        // offset 0. Checking this first keeps a damaged entry from having unrelated bytes decoded
        // as a header.
        if (e.recno % cdx::kPageSize != 0 || e.recno < cdx::kHeaderSize)
            throw CorruptFileError(file_->where(0) + ": tag " + name + " points at offset " +
                                   std::to_string(e.recno) + ", which is not a tag header");
        unsigned char bytes[cdx::kHeaderSize];
        file_->read(e.recno, bytes, sizeof bytes);
        tag->header = cdx::decode_tag_header(bytes, file_->where(e.recno) + " (tag " + name + ")");
        const cdx::TagHeader& h = tag->header;
        tag->info.key_expression = h.key_expression;
        tag->info.filter = h.for_expression;
        tag->info.unique = (h.options & cdx::kOptionUnique) != 0;
        tag->info.descending = h.descending;
        tag->info.key_length = h.key_length;
        // Fallback for a key expression that does not compile: the type then cannot be known, yet
        // the tree below needs a format.
        tag->info.key_type = 'C';
        // An expression that no longer fits the table marks this one tag and does not fail the
        // opening, so the other tags remain usable and the broken one can still be listed or
        // deleted.
        try {
            tag->key = Expression::compile(h.key_expression, table_.record());
            tag->info.key_type = cdx::key_type_letter(tag->key.type());
            if (tag->key.key_length() != h.key_length)
                tag->info.problem = "tag " + tag->info.name + ": key expression '" + h.key_expression +
                                    "' gives keys of " + std::to_string(tag->key.key_length()) +
                                    " bytes, the tag holds keys of " + std::to_string(h.key_length);
            if (!h.for_expression.empty()) {
                tag->filter = Expression::compile(h.for_expression, table_.record());
                if (tag->filter.type() != ValueType::Logical)
                    tag->info.problem = "tag " + tag->info.name + ": FOR expression is not logical";
            }
        } catch (const ExpressionError& ex) {
            tag->info.problem = "tag " + tag->info.name + ": expression does not fit the table: " + ex.what();
        }
        // Made for a tag with a problem too, because delete_tag needs the tree to give its pages
        // back.
        tag->tree = std::make_unique<CdxTree>(*file_, e.recno, format_for(tag->info.key_type, h.key_length));
        tags_.push_back(std::move(tag));
    }
    // Tag numbers follow the position of the headers in the file, not the order of the names in
    // the directory.
    std::sort(tags_.begin(), tags_.end(),
              [](const auto& a, const auto& b) { return a->header_offset < b->header_offset; });
}

// Returns false when the FOR expression leaves the record out, and key then keeps its former
// content, so callers must look at the result first. The evaluated value goes through the member
// scratch_ to reuse its room, which means two evaluations on one index must not overlap, even
// though the method is const.
bool CdxIndex::evaluate(const Tag& tag, const RecordSource& record, std::string& key) const {
    if (tag.filter.valid() && !tag.filter.evaluate_logical(record)) return false;
    tag.key.evaluate_into(record, scratch_);
    cdx::encode_value(scratch_, tag.info.key_length, key);
    return true;
}

// Evaluates all the tags given in one pass over the table, so the records are read once however
// many tags there are. Lists come back in record order, not key order; sorted() puts them right.
// The pass moves the table's current record.
void CdxIndex::collect(std::vector<Tag*> tags, std::vector<EntryList>& lists) {
    lists.assign(tags.size(), EntryList{});
    const std::uint32_t saved = table_.recno();
    // On a shared table others may have appended since the count was last read, and their records
    // would be missing from the lists.
    table_.refresh_record_count();
    const std::uint32_t count = table_.record_count();
    for (std::size_t i = 0; i < tags.size(); ++i) {
        // Room for the largest case, a tag that takes every record: 1,000 records with 20-byte
        // keys reserve 20,000 bytes. A filter leaves some of it unused.
        lists[i].keys.reserve(static_cast<std::size_t>(count) *
                              static_cast<std::size_t>(tags[i]->info.key_length));
        lists[i].recnos.reserve(count);
    }
    std::string key;
    for (std::uint32_t r = 1; r <= count; ++r) {
        table_.go_to(r);
        const RecordSource& record = table_.record();
        for (std::size_t i = 0; i < tags.size(); ++i) {
            if (!evaluate(*tags[i], record, key)) continue;
            lists[i].keys += key;
            lists[i].recnos.push_back(r);
        }
    }
    // A position of 0 or beyond the present count names no record to return to.
    if (saved != 0 && saved <= count) table_.go_to(saved);
}

// Writes header, tree and directory entry. directory_ must exist already, and create, add_tag and
// reindex hold a WriteScope around the call. The header comes first because its offset is both the
// tree's address and the value stored in the directory.
void CdxIndex::build_tag(Tag& tag, EntryList& list) {
    tag.header_offset = CdxTree::create(*file_, tag.header);
    tag.tree = std::make_unique<CdxTree>(*file_, tag.header_offset,
                                         format_for(tag.info.key_type, tag.info.key_length));
    // A tag with a problem gets its header and directory entry but no keys, so its definition
    // survives a rebuild.
    if (tag.info.problem.empty()) tag.tree->build(sorted(list, tag.info.key_length, tag.info.unique));
    directory_->insert(directory_key(tag.info.name), tag.header_offset);
}

// Called before anything is changed by the methods that alter or rebuild the tag set, because
// other users would go on working with the tags they loaded. create takes the header lock instead,
// as nobody has the new file open yet.
void CdxIndex::require_exclusive(const char* what) const {
    if (table_.share_mode() != ShareMode::Exclusive)
        throw XbaseError("index " + path() + ": " + what + " needs the table " + table_.path() +
                         " open exclusively");
}

namespace {

// Holds the table's header lock while an index is built on a shared table.
class HeaderLock {
public:
    HeaderLock(DbfTable& table, const std::string& what) : table_(table) {
        // With exclusive use nobody else can change the table. held_ stays false, so the
        // destructor does not release a lock that was not taken.
        if (table_.share_mode() == ShareMode::Exclusive) return;
        if (!table_.lock_header())
            throw RecordLockedError("table " + table_.path() + " is being changed by another user; " + what +
                                    " was not done");
        held_ = true;
    }
    ~HeaderLock() {
        if (held_) table_.unlock_header();
    }

private:
    DbfTable& table_;
    bool held_ = false;
};

} // namespace

std::shared_ptr<CdxIndex> CdxIndex::create(DbfTable& table, std::string_view path,
                                           const std::vector<TagSpec>& definitions) {
    std::shared_ptr<CdxIndex> index(new CdxIndex(table));
    std::vector<std::unique_ptr<Tag>> prepared;
    for (const auto& wanted : definitions) {
        prepared.push_back(std::make_unique<Tag>(index->prepare(wanted)));
        // Compares the new tag with the ones before it. prepare has put the names in upper case,
        // so "name" and "NAME" count as the same tag.
        for (std::size_t i = 0; i + 1 < prepared.size(); ++i)
            if (prepared[i]->info.name == prepared.back()->info.name)
                throw XbaseError("index " + std::string(path) + ": two tags are named " +
                                 prepared.back()->info.name);
    }
    if (table.read_only())
        throw XbaseError("table " + table.path() + " is open read-only; no index can be created");
    // Held until the function returns, so that it covers both the reading of the records and the
    // writing of the keys. A record appended between the two would otherwise be absent from the
    // new index.
    HeaderLock lock(table, "creating the index " + std::string(path));
    index->file_ = CdxFile::create(path, table.share_mode() == ShareMode::Shared);
    index->file_->set_recovery_handler(index.get());
    // Pages may be kept back only while the table is exclusive, since other users of a shared one
    // have to see them in the file. write_through at the end sends out what was held.
    index->file_->set_deferred(table.share_mode() == ShareMode::Exclusive);
    try {
        std::vector<Tag*> raw;
        for (auto& t : prepared)
            raw.push_back(t.get());
        std::vector<EntryList> lists;
        index->collect(raw, lists);
        cdx::WriteScope scope(*index->file_);
        index->directory_ = std::make_unique<CdxTree>(*index->file_, 0, kDirectoryFormat);
        for (std::size_t i = 0; i < prepared.size(); ++i)
            index->build_tag(*prepared[i], lists[i]);
    } catch (...) {
        // The path is copied first because it belongs to file_. The file is let go before it is
        // removed, and the null file_ makes the destructor skip its last write.
        std::string p = index->file_->path();
        index->file_.reset();
        platform::fs::remove_file(p);
        throw;
    }
    // The tags are taken over after the build has succeeded. Before that they belong to the local
    // list, which cleans up after a failure.
    index->tags_ = std::move(prepared);
    index->write_through();
    return index;
}

std::shared_ptr<CdxIndex> CdxIndex::open(DbfTable& table, std::string_view path) {
    std::shared_ptr<CdxIndex> index(new CdxIndex(table));
    // The index is passed in as the recovery handler, so it can be called back through
    // finish_recovery before load_tags has filled tags_.
    index->file_ =
        CdxFile::open(path, table.read_only(), table.share_mode() == ShareMode::Shared, index.get());
    index->file_->set_deferred(table.share_mode() == ShareMode::Exclusive && !table.read_only());
    index->load_tags();
    return index;
}

void CdxIndex::add_tag(const TagSpec& wanted) {
    require_exclusive("adding a tag");
    auto tag = std::make_unique<Tag>(prepare(wanted));
    // Looked up after prepare, which has checked the name and put it in upper case.
    if (find_tag(tag->info.name) >= 0)
        throw XbaseError("index " + path() + " already has a tag named " + tag->info.name);
    std::vector<EntryList> lists;
    // The table is read before the write scope is taken, so an expression that fails on some
    // record leaves the file as it was.
    collect({tag.get()}, lists);
    {
        cdx::WriteScope scope(*file_);
        build_tag(*tag, lists[0]);
    }
    // Added once the scope has closed: a build that throws leaves tags_ without the new tag.
    tags_.push_back(std::move(tag));
    write_through();
}

void CdxIndex::delete_tag(std::string_view name) {
    require_exclusive("deleting a tag");
    int i = find_tag(name);
    if (i < 0) throw XbaseError("index " + path() + " has no tag named " + std::string(name));
    Tag& tag = *tags_[static_cast<std::size_t>(i)];
    {
        cdx::WriteScope scope(*file_);
        // The tag leaves the directory before its pages are freed. The header takes two pages, so
        // both are freed apart from the tree's own. tag refers into tags_ and is valid until the
        // erase below.
        directory_->remove(directory_key(tag.info.name), tag.header_offset);
        tag.tree->free_pages();
        file_->free_page(tag.header_offset);
        file_->free_page(tag.header_offset + cdx::kPageSize);
    }
    tags_.erase(tags_.begin() + i);
    write_through();
}

void CdxIndex::reindex() {
    require_exclusive("reindexing");
    std::vector<Tag*> raw;
    for (auto& t : tags_)
        raw.push_back(t.get());
    std::vector<EntryList> lists;
    // The keys come from the table and not from the old trees, so damage in the index is not
    // carried over. They are gathered before the file is emptied, so a failure while reading
    // records leaves the old index in place.
    collect(raw, lists);
    {
        cdx::WriteScope scope(*file_);
        // A program killed while the file is emptied and built again leaves this entry, and
        // the next opener builds the tags anew.
        file_->log_rebuild(encode_tags());
        file_->reset();
        // The trees made before the reset refer to pages that are gone, so the directory is made
        // anew here and build_tag replaces the tree and header offset of each tag.
        directory_ = std::make_unique<CdxTree>(*file_, 0, kDirectoryFormat);
        for (std::size_t i = 0; i < tags_.size(); ++i)
            build_tag(*tags_[i], lists[i]);
    }
    write_through();
}

// The entries point at record numbers, which a rewrite of the table may change, so the trees are
// built again and not adjusted.
void CdxIndex::table_rewritten() {
    reindex();
}

// Logs the same entry as reindex, but ahead of the table's rewrite. The entry holds definitions
// and no keys, so it remains usable whichever records the interrupted rewrite left behind.
void CdxIndex::before_rewrite() {
    cdx::WriteScope scope(*file_);
    file_->log_rebuild(encode_tags());
}

void CdxIndex::flush() {
    // The index is written, not synced, as a shared table's is after every write: what a
    // program killed after the flush leaves is put right from the rollback file.
    file_->write_deferred();
}

// Opens the write scope that spans check_write, the writing of the record and apply_write. A
// second call while a change is open does nothing. The flags record how far the change got, which
// end_change needs to decide how to close it.
void CdxIndex::begin_change() {
    if (change_open_) return;
    file_->begin_write();
    change_open_ = true;
    applying_ = false;
    logged_ = false;
}

void CdxIndex::end_change(bool done) {
    if (!change_open_) return;
    // Cleared before the file is called, so if closing throws, a second end_change does not close
    // the scope again.
    change_open_ = false;
    // A change that failed once its keys began to change (or once its record's old keys were
    // logged, when the record may have been written) is left to the rollback file.
    if (done || (!applying_ && !logged_))
        file_->end_write();
    else
        file_->abandon_write();
}

// Sets up one key list, one membership list and one set of unique keys per tag. They are indexed
// by tag position, so the tag set must stay the same until end_batch. The write scope itself is
// not taken until the first record is checked.
void CdxIndex::begin_batch() {
    file_->set_write_back(true);
    batch_ = Batch{};
    batch_.open = true;
    batch_.keys.resize(tags_.size());
    batch_.in.resize(tags_.size());
    batch_.unique.resize(tags_.size());
}

void CdxIndex::end_batch(bool done) {
    // The flags are copied because the batch is reset before the file is called; whatever throws
    // below, no half-finished batch stays open.
    const bool writing = batch_.writing;
    const bool applied = batch_.applied;
    batch_ = Batch{};
    try {
        file_->set_write_back(false); // the trees give their pages to the file inside the write scope
    } catch (...) {
        if (writing) file_->abandon_write();
        throw;
    }
    if (!writing) return;
    // Without an insert the trees are as they were, so even a failed batch can close normally.
    // Once apply_write has begun, a failure leaves the scope to the rollback file.
    if (done || !applied)
        file_->end_write();
    else
        file_->abandon_write();
}

// The tags as a rebuild needs them: per tag its name, key and FOR expressions (two-byte
// lengths before each), then unique, descending, the key type and the key length (two bytes).
std::string CdxIndex::encode_tags() const {
    std::string out;
    // The low byte of the length goes first: a text of 300 bytes (0x012C) is preceded by 0x2C and
    // then 0x01. The format has to change together with rebuild_from, which takes the fields in
    // this order.
    auto text = [&out](const std::string& s) {
        out.push_back(static_cast<char>(s.size() & 0xFF));
        out.push_back(static_cast<char>(s.size() >> 8));
        out += s;
    };
    for (const auto& t : tags_) {
        text(t->info.name);
        text(t->info.key_expression);
        text(t->info.filter);
        out.push_back(t->info.unique ? 1 : 0);
        out.push_back(t->info.descending ? 1 : 0);
        out.push_back(t->info.key_type);
        out.push_back(static_cast<char>(t->info.key_length & 0xFF));
        out.push_back(static_cast<char>(t->info.key_length >> 8));
    }
    return out;
}

// Recreates all tags from the definitions encode_tags logged, for a file whose trees were being
// replaced. Header offsets are not in the log, since build_tag assigns new ones. Text that ends in
// the middle of a tag raises CorruptFileError.
void CdxIndex::rebuild_from(std::string_view encoded) {
    std::size_t at = 0;
    auto fail = [&] {
        throw CorruptFileError("index " + path() + ": the tags of an interrupted rebuild cannot be read");
    };
    auto byte = [&]() -> unsigned {
        if (at >= encoded.size()) fail();
        return static_cast<unsigned char>(encoded[at++]);
    };
    auto text = [&] {
        const std::size_t n = byte() | byte() << 8;
        if (at + n > encoded.size()) fail();
        std::string s(encoded.substr(at, n));
        at += n;
        return s;
    };
    std::vector<std::unique_ptr<Tag>> rebuilt;
    while (at < encoded.size()) {
        TagSpec wanted;
        wanted.name = text();
        wanted.key_expression = text();
        wanted.filter = text();
        wanted.unique = byte() != 0;
        wanted.descending = byte() != 0;
        const char type = static_cast<char>(byte());
        const int length = static_cast<int>(byte() | byte() << 8);
        // Made before the try: when prepare throws, nothing has been assigned, and the handler
        // fills an empty tag.
        auto tag = std::make_unique<Tag>();
        try {
            *tag = prepare(wanted);
        } catch (const platform::Error& e) {
            // A tag whose expression no longer fits the table keeps its place, empty, as
            // reindex keeps it.
            tag->info.name = wanted.name;
            tag->info.key_expression = wanted.key_expression;
            tag->info.filter = wanted.filter;
            tag->info.unique = wanted.unique;
            tag->info.descending = wanted.descending;
            // Taken from the log because there is no compiled expression to derive them from;
            // build_tag needs both for the tree's format and the header.
            tag->info.key_type = type;
            tag->info.key_length = length;
            // The non-empty problem makes build_tag leave the tree empty and makes tree() refuse
            // the tag.
            tag->info.problem = std::string("tag ") + wanted.name + ": " + e.what();
            tag->header.key_length = static_cast<std::uint16_t>(length);
            tag->header.options = static_cast<std::uint8_t>(cdx::kOptionCompact | cdx::kOptionCompound |
                                                            (wanted.unique ? cdx::kOptionUnique : 0) |
                                                            (wanted.filter.empty() ? 0 : cdx::kOptionFor));
            tag->header.descending = wanted.descending;
            tag->header.key_expression = wanted.key_expression;
            tag->header.for_expression = wanted.filter;
        }
        rebuilt.push_back(std::move(tag));
    }
    std::vector<Tag*> raw;
    for (auto& t : rebuilt)
        raw.push_back(t.get());
    std::vector<EntryList> lists;
    collect(raw, lists);
    directory_ = std::make_unique<CdxTree>(*file_, 0, kDirectoryFormat);
    for (std::size_t i = 0; i < rebuilt.size(); ++i)
        build_tag(*rebuilt[i], lists[i]);
    tags_ = std::move(rebuilt);
}

// Brings the keys in line with the table after a writer was cut off. For a logged record the old
// keys are removed and the keys its present content gives are inserted, so it does not matter
// whether the write of the record was completed. If record 7 was logged with the old key SMITH,
// that key goes out and record 7 is indexed again as the table now has it.
void CdxIndex::finish_recovery(const cdx::RollbackContents& left) {
    // A rebuild takes its keys from all records of the table, so logged changes of single records
    // add nothing to it.
    if (left.rebuild) {
        rebuild_from(left.rebuild_tags);
        return;
    }
    // The tag set is the one of the epoch's start (no change of it runs while others have the
    // index open): tags already loaded keep their trees, which read the restored pages afresh.
    if (tags_.empty()) load_tags();
    table_.refresh_record_count();
    const std::uint32_t count = table_.record_count();
    std::vector<std::uint32_t> redo;
    for (const cdx::RecordChange& change : left.records) {
        // A record beyond the present end of the table cannot be read, so there is no new key to
        // give it.
        if (change.recno == 0 || change.recno > count) continue;
        for (const cdx::OldKey& old : change.old_keys) {
            const int t = find_tag(old.tag);
            // old.present is false when the FOR expression kept the record out of the tag, so
            // there is nothing to remove.
            if (t < 0 || !old.present) continue;
            Tag& tag = *tags_[static_cast<std::size_t>(t)];
            if (!tag.info.problem.empty() || old.key.size() != static_cast<std::size_t>(tag.info.key_length))
                continue;
            tag.tree->remove(old.key, change.recno);
        }
        redo.push_back(change.recno);
    }
    // An append batch logs an open end, so the range is cut at the record count: from 101 to the
    // end, with 103 records in the table, gives 101, 102 and 103. The test r >= 1 rejects a range
    // that starts at 0 and also ends the loop should r wrap around.
    for (const auto& [first, last] : left.appended)
        for (std::uint32_t r = first; r >= 1 && r <= count && r <= last; ++r)
            redo.push_back(r);
    index_records(std::move(redo));
}

// Inserts the keys these records give now and removes none; the caller has to take out the old
// ones first.
void CdxIndex::index_records(std::vector<std::uint32_t> recnos) {
    std::sort(recnos.begin(), recnos.end());
    // A record can be both changed and appended in the log, and would otherwise be inserted twice.
    // The ascending order also lets the lowest record claim a key of a unique tag.
    recnos.erase(std::unique(recnos.begin(), recnos.end()), recnos.end());
    if (recnos.empty()) return;
    std::string key;
    table_.visit_records(recnos, [&](const RecordSource& record) {
        const std::uint32_t recno = record.record_number();
        for (auto& t : tags_) {
            Tag& tag = *t;
            if (!tag.info.problem.empty() || !evaluate(tag, record, key)) continue;
            if (tag.info.unique) {
                // A unique tag keeps the key's first record, as a build does.
                auto pos = tag.tree->lower_bound(cdx::Probe{key, 0, false});
                if (pos.valid()) {
                    // Record numbers start at 1, so probing with 0 lands on the first entry of the
                    // key. If the key is absent, the position is that of the next larger key,
                    // which is why the key is compared before the record number is believed.
                    cdx::Entry e = tag.tree->entry(pos);
                    if (e.key == key && e.recno != recno) continue;
                }
            }
            tag.tree->insert(key, recno);
        }
    });
}

void CdxIndex::write_through() {
    file_->write_deferred();
}

// Runs before the record is written: works out its keys, refuses a duplicate in a unique tag with
// KeyViolationError, and logs what recovery would need. The trees stay unchanged; apply_write
// changes them after the write, using the keys kept here. A null old_record means an append.
void CdxIndex::check_write(std::uint32_t recno, const RecordSource* old_record,
                           const RecordSource& new_record) {
    if (batch_.open && !old_record) {
        // A record of an append batch: its keys are kept for the insert after the write, and a
        // unique tag refuses a key that the tree or an earlier record of the batch holds.
        if (batch_.count == 0) batch_.first = recno;
        // apply_write finds a record's keys by its distance from the first record, so numbers must
        // follow without gaps: with first 101 and two records checked, the next one has to be 103.
        if (recno != batch_.first + batch_.count)
            throw XbaseError("index " + path() + ": record " + std::to_string(recno) +
                             " is out of order in an append batch");
        // The write scope the inserts need is taken with the first check and held to
        // end_batch: the checks of a shared file then take no lock each, and no other program
        // changes the trees between a record's check and its insert.
        if (!batch_.writing) {
            file_->begin_write();
            batch_.writing = true;
            // The batch's records, logged before the first of them is written.
            file_->log_appended(recno, cdx::CdxFile::kToTheEnd);
        }
        cdx::ReadScope scope(*file_);
        std::string& key = batch_.key; // its room serves each record of the batch
        for (std::size_t i = 0; i < tags_.size(); ++i) {
            Tag& tag = *tags_[i];
            // Nothing is stored for such a tag, so its lists stay empty, and apply_write must pass
            // it over before looking into them.
            if (!tag.info.problem.empty()) continue;
            const bool in = evaluate(tag, new_record, key);
            // A record outside the tag still takes up one key's room, filled with zero bytes, so
            // the key of record k stays at k times the key length. The flag in batch_.in tells
            // that these bytes are no key.
            if (!in) key.assign(static_cast<std::size_t>(tag.info.key_length), '\0');
            if (in && tag.info.unique) {
                // Keys of the batch that are not yet inserted are not in the tree, so the set
                // catches two new records with the same key and the tree catches a clash with an
                // existing one.
                const bool earlier = batch_.unique[i].count(key) != 0;
                std::uint32_t holder = 0;
                auto pos = tag.tree->lower_bound(cdx::Probe{key, 0, false});
                if (pos.valid()) {
                    cdx::Entry e = tag.tree->entry(pos);
                    if (e.key == key) holder = e.recno;
                }
                if (earlier || holder)
                    throw KeyViolationError(
                        "table " + table_.path() + ": the unique tag " + tag.info.name + " of " + path() +
                        " already holds the key '" + cdx::describe_key(key, tag.info.key_type) + "' (" +
                        (holder ? "record " + std::to_string(holder) : "an earlier record of the batch") +
                        "); record " + std::to_string(recno) + " was not written");
                batch_.unique[i].insert(key);
            }
            batch_.keys[i] += key;
            batch_.in[i].push_back(in);
        }
        ++batch_.count;
        return;
    }
    // Invalid until the checks are through, so that after a violation apply_write cannot use keys
    // of a record that was refused.
    pending_valid_ = false;
    pending_.assign(tags_.size(), Pending{});
    pending_recno_ = recno;
    cdx::ReadScope scope(*file_);
    for (std::size_t i = 0; i < tags_.size(); ++i) {
        Tag& tag = *tags_[i];
        if (!tag.info.problem.empty()) continue;
        Pending& p = pending_[i];
        p.new_in = evaluate(tag, new_record, p.new_key);
        if (old_record) p.old_in = evaluate(tag, *old_record, p.old_key);
        // An update that leaves the key alone needs no lookup, as the record holds that key
        // already. A record outside the tag cannot clash.
        if (!tag.info.unique || !p.new_in || (p.old_in && p.old_key == p.new_key)) continue;
        auto pos = tag.tree->lower_bound(cdx::Probe{p.new_key, 0, false});
        if (!pos.valid()) continue;
        cdx::Entry e = tag.tree->entry(pos);
        // An entry of the same record is no conflict; it is the one the update would replace.
        if (e.key == p.new_key && e.recno != recno)
            throw KeyViolationError(
                "table " + table_.path() + ": the unique tag " + tag.info.name + " of " + path() +
                " already holds the key '" + cdx::describe_key(p.new_key, tag.info.key_type) + "' (record " +
                std::to_string(e.recno) + "); record " + std::to_string(recno) + " was not written");
    }
    pending_valid_ = true;
    // The old keys of a record whose keys change, or the record appended, go to the rollback
    // file before the record is written: a program killed after the write leaves what the
    // next one needs to find them.
    if (!old_record && change_open_) file_->log_appended(recno, recno);
    if (old_record && change_open_) {
        cdx::RecordChange change;
        change.recno = recno;
        bool changes = false;
        for (std::size_t i = 0; i < tags_.size(); ++i) {
            if (!tags_[i]->info.problem.empty()) continue;
            const Pending& p = pending_[i];
            // A key changes when the record enters or leaves the tag through its FOR expression,
            // or when it stays in with a different key. If no tag changes, nothing is logged.
            changes = changes || p.old_in != p.new_in || (p.old_in && p.old_key != p.new_key);
            // The old key is stored even for a tag where it stays the same. Recovery indexes the
            // record again in all usable tags, so an old key left out here would not be removed
            // first.
            change.old_keys.push_back({tags_[i]->info.name, p.old_in, p.old_in ? p.old_key : std::string()});
        }
        if (changes && file_->logs_record(recno)) {
            file_->log_record_change(cdx::encode_record_change(change));
            // From here on end_change treats a failure as one that may have reached the record,
            // even though no tree has been changed yet.
            logged_ = true;
        }
    }
}

// Runs after the record is written and brings the trees in line with it. Records of an open append
// batch take their keys from the batch, others from the result of check_write or, if that does not
// fit, from a new evaluation.
void CdxIndex::apply_write(std::uint32_t recno, const RecordSource* old_record,
                           const RecordSource& new_record) {
    // The test against batch_.first comes before the subtraction, which is unsigned and would wrap
    // for a lower number. With first 101 and a count of 3, records 101 to 103 are taken here.
    if (batch_.open && !old_record && recno >= batch_.first && recno - batch_.first < batch_.count) {
        if (!batch_.writing) {
            file_->begin_write();
            batch_.writing = true;
        }
        // Set before the first insert, so a failure halfway through the tags already counts as a
        // change of the trees.
        batch_.applied = true;
        const std::size_t k = recno - batch_.first;
        for (std::size_t i = 0; i < tags_.size(); ++i) {
            Tag& tag = *tags_[i];
            // The problem is tested first because batch_.in[i] is empty for such a tag and must
            // not be indexed.
            if (!tag.info.problem.empty() || !batch_.in[i][k]) continue;
            const auto kl = static_cast<std::size_t>(tag.info.key_length);
            // With 10-byte keys and first 101, record 103 has k = 2 and its key is bytes 20 to 29
            // of the tag's list.
            tag.tree->insert(std::string_view(batch_.keys[i]).substr(k * kl, kl), recno);
        }
        return;
    }
    // The kept keys serve only the record they were worked out for, and only if its check ran to
    // the end with the same number of tags.
    const bool use_pending = pending_valid_ && pending_recno_ == recno && pending_.size() == tags_.size();
    // Used up at once, since the loop moves the keys out of pending_.
    pending_valid_ = false;
    // Set before the first tree is touched, so that an error in the middle makes end_change
    // abandon the write and leave it to recovery.
    applying_ = true;
    cdx::WriteScope scope(*file_);
    for (std::size_t i = 0; i < tags_.size(); ++i) {
        Tag& tag = *tags_[i];
        if (!tag.info.problem.empty()) continue;
        Pending p;
        if (use_pending) {
            p = std::move(pending_[i]);
        } else {
            p.new_in = evaluate(tag, new_record, p.new_key);
            if (old_record) p.old_in = evaluate(tag, *old_record, p.old_key);
        }
        // An unchanged key costs no page write. Otherwise the two flags cover the remaining cases:
        // a record that no longer passes the FOR expression is only removed, one that newly passes
        // is only inserted, and a changed key does both.
        if (p.old_in && p.new_in && p.old_key == p.new_key) continue;
        if (p.old_in) tag.tree->remove(p.old_key, recno);
        if (p.new_in) tag.tree->insert(p.new_key, recno);
    }
}

// Compares every usable tag with keys worked out anew from the table and returns the differences
// as text, an empty list meaning none were found. Tags with a problem are reported and not
// compared, as their keys cannot be worked out reliably.
std::vector<std::string> CdxIndex::check() {
    std::vector<std::string> faults;
    std::vector<Tag*> usable;
    for (auto& t : tags_) {
        if (t->info.problem.empty())
            usable.push_back(t.get());
        else
            faults.push_back("index " + path() + ": " + t->info.problem);
    }
    std::vector<EntryList> lists;
    collect(usable, lists);
    cdx::ReadScope scope(*file_);
    {
        std::vector<cdx::Entry> entries;
        for (auto& f : directory_->check(&entries))
            faults.push_back("tag directory: " + f);
    }
    for (std::size_t i = 0; i < usable.size(); ++i) {
        Tag& tag = *usable[i];
        const std::string prefix = "index " + path() + ", tag " + tag.info.name + ": ";
        std::vector<cdx::Entry> got;
        auto tree_faults = tag.tree->check(&got);
        for (auto& f : tree_faults)
            faults.push_back(prefix + f);
        // Entries read from a tree with structural faults may be incomplete, and comparing them
        // would bury the real fault under differences that follow from it.
        if (!tree_faults.empty()) continue;
        EntryList want = sorted(lists[i], tag.info.key_length, tag.info.unique);
        const std::size_t kl = static_cast<std::size_t>(tag.info.key_length);
        std::size_t a = 0, b = 0, reported = 0;
        auto describe = [&](std::string_view key) {
            return "'" + cdx::describe_key(key, tag.info.key_type) + "'";
        };
        // Walks both sorted lists side by side and stops after ten differences per tag. With A/1,
        // C/3 in the tree and A/1, B/2, C/3 from the table, it reports B of record 2 as lacking,
        // moves on in the table's list alone, and then finds C equal again.
        while ((a < got.size() || b < want.recnos.size()) && reported < 10) {
            std::string_view wk =
                b < want.recnos.size() ? std::string_view(want.keys.data() + b * kl, kl) : "";
            int c;
            // A list that has run out counts as larger, so the rest of the other one is reported.
            // The comparison below is then not reached, and the empty wk is not read.
            if (a >= got.size())
                c = 1;
            else if (b >= want.recnos.size())
                c = -1;
            else {
                c = std::memcmp(got[a].key.data(), wk.data(), kl);
                // The same key for different records is a difference too: A/2 in the tree against
                // A/1 from the table gives one report for the lacking entry and one for the
                // surplus entry.
                if (c == 0) c = got[a].recno < want.recnos[b] ? -1 : (got[a].recno > want.recnos[b] ? 1 : 0);
            }
            if (c == 0) {
                ++a, ++b;
            } else if (c < 0) {
                faults.push_back(prefix + "holds the key " + describe(got[a].key) + " for record " +
                                 std::to_string(got[a].recno) + ", which does not give it");
                ++a, ++reported;
            } else {
                faults.push_back(prefix + "lacks the key " + describe(wk) + " of record " +
                                 std::to_string(want.recnos[b]));
                ++b, ++reported;
            }
        }
    }
    return faults;
}

std::string production_index_path(const DbfTable& table) {
    std::string p = table.path();
    std::size_t slash = p.find_last_of('/');
    std::size_t dot = p.find_last_of('.');
    // A dot counts as the start of an extension only behind the last slash: /data/people.dbf gives
    // /data/people.CDX, while /data.d/people keeps its directory name and gives
    // /data.d/people.CDX.
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) p.erase(dot);
    return platform::fs::resolve(p + ".CDX");
}

std::string auxiliary_index_path(const DbfTable& table) {
    std::string p = production_index_path(table);
    // The four characters cut off are the ".CDX" that production_index_path has just added.
    return platform::fs::resolve(p.substr(0, p.size() - 4) + ".CD0");
}

// A table without the flag gives a result with no index, and that is not an error. A missing or
// unreadable index is reported in the status instead of thrown, so the caller can decide whether
// to go on with the table alone. The index is attached only once it has opened completely.
ProductionIndex open_production_index(DbfTable& table) {
    ProductionIndex result;
    if (!table.has_production_index_flag()) return result;
    const std::string path = production_index_path(table);
    if (!platform::fs::file_exists(path)) {
        result.status = {false, "production index " + path + " of table " + table.path() + " is missing"};
        return result;
    }
    try {
        result.index = CdxIndex::open(table, path);
    } catch (const platform::Error& e) {
        result.status = {false, e.what()};
        return result;
    }
    table.attach_index(result.index);
    return result;
}

std::shared_ptr<CdxIndex> create_production_index(DbfTable& table, const std::vector<TagSpec>& tags) {
    auto index = CdxIndex::create(table, production_index_path(table), tags);
    // Set after the file has been built: a flag without its file would make open_production_index
    // report a missing index.
    table.set_production_index_flag(true);
    table.attach_index(index);
    return index;
}

// Returns null when the file does not exist. Errors while opening are thrown on to the caller,
// unlike in open_production_index, and the table's flag plays no part.
std::shared_ptr<CdxIndex> open_extra_index(DbfTable& table, std::string_view path) {
    std::string native = platform::fs::resolve(path);
    if (!platform::fs::file_exists(native)) return nullptr;
    auto index = CdxIndex::open(table, native);
    table.attach_index(index);
    return index;
}

} // namespace platform::xbase
