// The text data set: a data set over a list of text lines kept in memory or in a
// comma-delimited text file, so grids and data-aware controls can show and edit such lists.
//
// File (8-bit cp1252 text, one record per line, each line ended by CR LF):
//   without field definitions   the line is the value of the one text field "Line" (at most
//                               240 characters; longer lines are cut)
//   with field definitions      "value1","value2",...  every field in field order, each in
//                               double quotes, separated by commas, nothing before or after.
//                               No escaping when written. When read: the comma separates, a
//                               double quote switches quoting on and off and is dropped, a
//                               comma inside quotes belongs to the value, a backquote (`) is
//                               read as a double quote. A value holding a comma survives a
//                               write and a read; one holding a double quote does not.
// Reading a file also takes lines ended by LF or CR alone.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/data/dataset.h"

namespace bo {

class TextRowSource;

// The value at `position` (1-based) of a delimited line ("" when the line has fewer values).
std::string text_line_value(std::string_view line, int position);
// The delimited line of the values.
std::string text_line_of(const std::vector<std::string>& values);

// Lines and records: while the data set is open each line's record holds its values (the
// line's own text is empty); closing writes every record back into its line and, when any
// record was posted, added or deleted since the data set was created and FileName is set,
// saves all lines to the file (a write failure raises FileError naming the file; the lines
// stay in Items). Opening reads the file only when Items is empty, so lines given through
// SetItems take precedence; with neither, one empty line makes one empty record.
//
// Records have ids (the bookmarks): line numbers from 1 at open, then the highest id + 1 for
// each new record. RecNo is the line number. An empty text is stored as no value.
class TTextDataSet : public platform::data::DataSet {
public:
    static constexpr int kLineWidth = 240; // characters of the field "Line"
    static constexpr int kMaxFields = 1024;

    TTextDataSet();
    ~TTextDataSet() override;

    const std::string& FileName() const;
    void SetFileName(std::string name);

    // The lines as texts (while open, the texts of lines not yet written back are empty).
    std::vector<std::string> Items() const;
    // Copies the lines; only while closed (DataError otherwise).
    void SetItems(const std::vector<std::string>& lines);

    // The persistent fields: none gives the one field "Line". At most kMaxFields; only while
    // closed (DataError otherwise).
    const std::vector<platform::data::FieldDef>& FieldDefs() const;
    void SetFieldDefs(std::vector<platform::data::FieldDef> defs);

    // Whether any record was posted, added or deleted since creation (never cleared).
    bool ListModified() const;

    // Deletes every record when open; when a text field after the first still shows a value
    // afterwards, closes, opens and deletes every record once more.
    void Clear();

    std::string describe() const override;

private:
    TextRowSource* rows_;
};

} // namespace bo
