// The text data set and its row source over lines (see text_dataset.h).
#include "shared/tables/text_dataset.h"

#include <cstdint>
#include <exception>
#include <memory>

#include "platform/data/data_errors.h"
#include "platform/data/memory_row_source.h"
#include "platform/fs/files.h"
#include "platform/text/cp1252.h"

namespace bo {

using platform::data::DataSet;
using platform::data::FieldDef;
using platform::data::FieldType;
using platform::data::FieldValue;
using platform::data::RowId;

std::string text_line_value(std::string_view line, int position) {
    std::string value;
    bool quoted = false;
    int item = 1;
    for (char c : line) {
        if (c == '"') {
            quoted = !quoted;
        } else if (c == ',' && !quoted) {
            if (item == position) break;
            ++item;
        } else if (item == position) {
            value += c == '`' ? '"' : c;
        }
    }
    return item == position ? value : std::string();
}

std::string text_line_of(const std::vector<std::string>& values) {
    std::string line;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i) line += ',';
        line += '"' + values[i] + '"';
    }
    return line;
}

namespace {

// Converts between texts and field values with the data layer's own field conversions, on a
// one-record scratch data set with the same fields held in edit state.
class FieldTexts {
public:
    explicit FieldTexts(const std::vector<FieldDef>& defs) {
        auto source = std::make_unique<platform::data::MemoryRowSource>(defs);
        source->add_row({});
        scratch_ = std::make_unique<DataSet>(std::move(source));
        scratch_->Open();
        scratch_->Edit();
    }
    // The value a text gives the field: none for an empty text or one the field refuses.
    FieldValue value_of(int field, const std::string& text) {
        platform::data::Field& f = scratch_->Fields(field);
        try {
            if (text.empty())
                f.Clear();
            else
                f.SetAsString(text);
        } catch (const std::exception&) {
            f.Clear();
        }
        return normal(f.Value());
    }
    std::string text_of(int field, const FieldValue& value) {
        platform::data::Field& f = scratch_->Fields(field);
        try {
            f.SetValue(value);
            return f.AsString();
        } catch (const std::exception&) {
            return {};
        }
    }
    // What a record stores: an empty text is no value.
    static FieldValue normal(FieldValue v) {
        if (auto s = std::get_if<std::string>(&v); s && s->empty()) return std::monostate{};
        return v;
    }

private:
    std::unique_ptr<DataSet> scratch_;
};

} // namespace

// One record per line: its values and its id (the bookmark).
struct TFDataObj {
    std::vector<FieldValue> data;
    RowId id = 0;
};

struct TextLine {
    std::string text;
    std::unique_ptr<TFDataObj> record;
};

class TextRowSource final : public platform::data::RowSource {
public:
    void open() override {
        if (lines_.empty()) {
            if (!file_name_.empty() && platform::fs::file_exists(file_name_))
                load();
            else
                lines_.push_back({});
        }
        defs_ = persistent_.empty()
                    ? std::vector<FieldDef>{{"Line", FieldType::String, TTextDataSet::kLineWidth, 0, false}}
                    : persistent_;
        texts_ = std::make_unique<FieldTexts>(defs_);
        highest_id_ = 0;
        for (TextLine& line : lines_) {
            line.record = std::make_unique<TFDataObj>();
            line.record->id = ++highest_id_;
            line.record->data = read_line(line.text);
            line.text.clear();
        }
        index_ = -1;
    }

    void close() override {
        for (TextLine& line : lines_) {
            if (line.record) line.text = write_line(line.record->data);
            line.record.reset();
        }
        texts_.reset();
        index_ = -1;
        if (modified_ && !file_name_.empty()) save();
    }

    std::vector<FieldDef> field_defs() const override { return defs_; }

    bool first() override {
        index_ = lines_.empty() ? -1 : 0;
        return index_ >= 0;
    }
    bool last() override {
        index_ = static_cast<long>(lines_.size()) - 1;
        return index_ >= 0;
    }
    bool next() override {
        if (index_ + 1 >= static_cast<long>(lines_.size())) return false;
        ++index_;
        return true;
    }
    bool prior() override {
        if (index_ <= 0) return false;
        --index_;
        return true;
    }
    bool go_to(RowId id) override {
        for (long i = static_cast<long>(lines_.size()) - 1; i >= 0; --i)
            if (lines_[i].record && lines_[i].record->id == id) {
                index_ = i;
                return true;
            }
        return false;
    }
    RowId current_id() const override { return current().id; }
    void read(std::vector<FieldValue>& out) override { out = current().data; }

    void write(const std::vector<FieldValue>& values) override {
        store(current(), values);
        modified_ = true;
    }
    RowId insert(const std::vector<FieldValue>& values, bool append) override {
        long at = append ? static_cast<long>(lines_.size()) : (index_ < 0 ? 0 : index_);
        TextLine line;
        line.record = std::make_unique<TFDataObj>();
        line.record->id = ++highest_id_;
        store(*line.record, values);
        lines_.insert(lines_.begin() + at, std::move(line));
        index_ = at;
        modified_ = true;
        return lines_[at].record->id;
    }
    bool remove() override {
        current();
        lines_.erase(lines_.begin() + index_);
        if (index_ >= static_cast<long>(lines_.size())) --index_;
        modified_ = true;
        return index_ >= 0;
    }
    std::optional<std::int64_t> row_count() override { return static_cast<std::int64_t>(lines_.size()); }
    std::int64_t row_number() override {
        if (lines_.empty()) return 0;
        return index_ < 0 ? 1 : index_ + 1;
    }

    std::vector<TextLine> lines_;
    std::string file_name_;
    std::vector<FieldDef> persistent_;
    bool modified_ = false;

private:
    TFDataObj& current() const {
        if (index_ < 0 || index_ >= static_cast<long>(lines_.size()) || !lines_[index_].record)
            throw platform::data::DataError("No Records");
        return *lines_[index_].record;
    }

    void store(TFDataObj& record, const std::vector<FieldValue>& values) {
        record.data.assign(defs_.size(), std::monostate{});
        for (std::size_t i = 0; i < defs_.size() && i < values.size(); ++i)
            record.data[i] = FieldTexts::normal(values[i]);
    }

    std::vector<FieldValue> read_line(const std::string& text) {
        std::vector<FieldValue> data(defs_.size(), std::monostate{});
        if (persistent_.empty()) {
            data[0] = texts_->value_of(0, text);
            return data;
        }
        for (int i = static_cast<int>(defs_.size()) - 1; i >= 0; --i)
            data[i] = texts_->value_of(i, text_line_value(text, i + 1));
        return data;
    }

    std::string write_line(const std::vector<FieldValue>& data) {
        if (persistent_.empty()) return data.empty() ? std::string() : texts_->text_of(0, data[0]);
        std::vector<std::string> values;
        for (std::size_t i = 0; i < defs_.size(); ++i)
            values.push_back(i < data.size() ? texts_->text_of(static_cast<int>(i), data[i]) : std::string());
        return text_line_of(values);
    }

    void load() {
        std::string bytes = platform::fs::read_file(file_name_);
        std::size_t start = 0;
        while (start < bytes.size()) {
            std::size_t end = bytes.find_first_of("\r\n", start);
            if (end == std::string::npos) end = bytes.size();
            lines_.push_back(
                {platform::cp1252_to_utf8(std::string_view(bytes).substr(start, end - start)), nullptr});
            if (end < bytes.size() && bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n')
                ++end;
            start = end + 1;
        }
    }

    void save() {
        std::string bytes;
        for (const TextLine& line : lines_)
            bytes += platform::utf8_to_cp1252(line.text) + "\r\n";
        platform::fs::write_file(file_name_, bytes);
    }

    std::vector<FieldDef> defs_;
    std::unique_ptr<FieldTexts> texts_;
    long index_ = -1;
    RowId highest_id_ = 0;
};

namespace {

std::unique_ptr<TextRowSource> make_rows(TextRowSource*& out) {
    auto rows = std::make_unique<TextRowSource>();
    out = rows.get();
    return rows;
}

} // namespace

TTextDataSet::TTextDataSet() : DataSet(make_rows(rows_)) {}

TTextDataSet::~TTextDataSet() {
    // Closing writes the lines back and saves a changed list, as the component does when freed.
    try {
        Close();
    } catch (const std::exception&) {
        // A destructor cannot report a list it could not save; a caller that must know
        // closes the data set itself first.
    }
}

std::string TTextDataSet::describe() const {
    if (!Name().empty()) return Name();
    return rows_->file_name_.empty() ? std::string("text data set") : "text data set " + rows_->file_name_;
}

const std::string& TTextDataSet::FileName() const {
    return rows_->file_name_;
}

void TTextDataSet::SetFileName(std::string name) {
    rows_->file_name_ = std::move(name);
}

std::vector<std::string> TTextDataSet::Items() const {
    std::vector<std::string> out;
    for (const TextLine& line : rows_->lines_)
        out.push_back(line.text);
    return out;
}

void TTextDataSet::SetItems(const std::vector<std::string>& lines) {
    if (Active())
        throw platform::data::DataError(describe() + ": cannot assign the lines of an open data set");
    rows_->lines_.clear();
    for (const std::string& text : lines)
        rows_->lines_.push_back({text, nullptr});
}

const std::vector<FieldDef>& TTextDataSet::FieldDefs() const {
    return rows_->persistent_;
}

void TTextDataSet::SetFieldDefs(std::vector<FieldDef> defs) {
    if (Active())
        throw platform::data::DataError(describe() + ": cannot change the fields of an open data set");
    if (defs.size() > static_cast<std::size_t>(kMaxFields))
        throw platform::data::DataError(describe() + ": " + std::to_string(defs.size()) +
                                        " fields given; a text data set holds at most " +
                                        std::to_string(kMaxFields));
    rows_->persistent_ = std::move(defs);
}

bool TTextDataSet::ListModified() const {
    return rows_->modified_;
}

void TTextDataSet::Clear() {
    if (!Active()) return;
    auto delete_all = [this] {
        First();
        while (!IsEmpty())
            Delete();
    };
    delete_all();
    for (int i = FieldCount() - 1; i >= 1; --i) {
        platform::data::Field& f = Fields(i);
        if ((f.DataType() == FieldType::String || f.DataType() == FieldType::Memo) && !f.AsString().empty()) {
            Close();
            Open();
            delete_all();
            break;
        }
    }
}

} // namespace bo
