// Reading and writing a data set's fields by name where a table may lack the field: a missing
// field reads as 0, "" or false and a write to it is dropped.
#pragma once

#include <string>

namespace platform::data {

class DataSet;

// The field's number; 0 when the set lacks the field or it is null.
double FieldNumber(const DataSet& set, const char* name);
// The field's text with the blanks at both ends cut; "" when the set lacks the field.
std::string FieldText(const DataSet& set, const char* name);
// A logical field, or a number kept where older tables have a logical (non-zero: on); false
// when the set lacks the field or it is null.
bool FieldFlag(const DataSet& set, const char* name);
// A flag into a field kept as a logical or as a number (1 or 0), as the item tables differ.
void SetFieldFlag(DataSet& set, const char* name, bool on);
// Whether the set is in edit or insert.
bool IsEditing(const DataSet& set);

} // namespace platform::data
