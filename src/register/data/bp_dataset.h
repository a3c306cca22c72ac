// TBP_DataSet: a data set over a record-layer file, so that grids and data-aware controls of
// the register's look-up forms show and edit its records in the order of its current tag,
// with key look-ups, a range started by a key and two events of its own.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/data/dataset.h"
#include "register/data/record_layer.h"

namespace reg {

class BpRowSource;

// Fields are made from the layout when the data set opens (one per element; the 4-byte
// type-0 date is one field):
//   layout field           field         value
//   0 / 1                  Boolean       the byte is not 0
//   0 / 0 or 3, count 4    Integer       the date as yy * 10000 + month * 100 + day
//   0 / 0, 2 or 3 other    SmallInt      one signed byte
//   0 / above 3            none
//   10, 12                 String        the zero-terminated text (size: the table width)
//   15                     SmallInt      the numeric text (0 when it is no number); written
//                                        as the value modulo 1000
//   20                     SmallInt      32-bit integer
//   21                     Integer       32-bit integer
//   30, 31                 Float         float or double, rounded to 3 decimals
//   120 / 5, 6             Date          packed date or day number; 0 is null
//   others                 none
// Names: the layout name cut to 10 characters with every character other than a letter or
// digit made "_"; an array of 2 to 99 elements gives the first 8 characters and "%02d", of
// 100 or more the first 7 and "%03d". A name that holds "_" shows the layout name as its
// display label ("POLL?" is the field POLL_ labelled "POLL?").
//
// Range: ApplyRange asks OnApplyRange to fill the key fields of the range start; the rows
// then run from the first record at or after that key for as long as OnFilterRecord accepts
// them (the first record it refuses ends the range); OnApplyFilter may refuse the start
// record, which leaves the range empty. GotoKey shows a record found by key only when
// OnApplyFilter accepts it.
class TBP_DataSet : public platform::data::DataSet {
public:
    using ApplyFilterEvent = std::function<void(TBP_DataSet&, bool& accept)>;
    using ApplyRangeEvent = std::function<void(TBP_DataSet&)>;

    explicit TBP_DataSet(BpLayer& layer);
    ~TBP_DataSet() override;

    // The file to open when no handle is given (anything from the first "." is ignored).
    std::string TableName;
    std::string DataBaseName; // kept, not used: the layer's directories come from the settings
    std::string IndexName;    // tag selected at open when not empty
    // A handle the form opened itself; closing the data set then leaves the file open.
    int BpHandle = -1;

    bool Exclusive() const { return exclusive_; }
    void SetExclusive(bool on); // only while closed (DataError otherwise); not used by opening

    // The layer record the data set works in (the current record, unpacked).
    std::vector<std::uint8_t>& BpRecord();

    // Design-time field definition: a field `name` of `type` whose value lies at byte `offset`
    // of the record (`size`: a text's width). A name already defined keeps its definition
    // and is read at the new offset. While
    // any are defined, opening makes these fields instead of the layout's. Values are kept:
    //   String: zero-terminated text of at most `size` bytes; SmallInt: 16-bit integer;
    //   Integer: 32-bit integer; Word: one signed byte; Boolean: the byte is not 0;
    //   Float, Currency: 32-bit float rounded to 3 decimals; Date, DateTime: packed date in
    //   the low 16 bits (0 is null).
    void Field_Add(const std::string& name, platform::data::FieldType type, int offset, int size);
    void ClearFieldDefs(); // only while closed

    // A data set over a caller's memory record: with no handle and no TableName, `record`
    // (Tag bytes, the record size) is the record the fields read and write. Such a data set
    // has no rows of its own (it opens empty, at the end); posting an inserted or edited
    // record writes its field values into the caller's record and nowhere else, and the
    // posted record is then shown (read again from the caller's bytes). Fields: the defined
    // ones, or without definitions one String field "Line" of the record size.
    int Tag = 0;
    void SetMemoryRecord(std::uint8_t* record) { memory_ = record; }
    // Sizes of the data set's record buffer: the record, then the 32-bit record number
    // (bookmark), the bookmark flag byte and 3 unused bytes.
    int RecordSize() const { return record_size_; }
    int BufferSize() const { return record_size_ + 8; }
    static constexpr int kBookmarkSize = 4;

    bool RangeFiltered() const { return range_filtered_; }
    void SetRangeFiltered(bool on); // sets Filtered to the same value; off ends the range

    ApplyRangeEvent OnApplyRange;
    ApplyFilterEvent OnApplyFilter;

    // Opens (and creates the fields from the layout, with their display labels); a file that
    // cannot be opened raises DataError after the layer's own message. The suite's errors
    // raised by AfterOpen are ignored; any other exception of it is raised.
    void Open();
    void Close();

    void SetKey();
    bool GotoKey();
    void GotoNearest();
    void ApplyRange();

    BpLayer& layer() const { return layer_; }
    std::string describe() const override;

protected:
    void post_key() override;
    void after_source_open() override;

private:
    friend class BpRowSource;
    bool range_accepts(); // OnFilterRecord of the candidate row, while a range is in force
    bool apply_filter_accepts();
    std::vector<std::uint8_t> key_record();

    BpLayer& layer_;
    BpRowSource* rows_;
    std::uint8_t* memory_ = nullptr;
    int record_size_ = 0;
    bool exclusive_ = false;
    bool range_filtered_ = false;
};

} // namespace reg
