// The check of a back-office field accessor class against the table its layout builds: every
// registered field is bound, holds the kind declared for it, and a value of that kind written
// through the accessor reads back the same. Failures name the table, the field and the class.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>

#include "platform/data/dataset.h"
#include "platform/data/field.h"
#include "platform/time/datetime.h"
#include "shared/tables/tablefields.h"

namespace accessorcheck {

namespace pd = platform::data;

// What an accessor's field is read and written as.
enum class Kind { Text, Number, Boolean, Date };

inline const char* kind_name(Kind k) {
    switch (k) {
    case Kind::Text:
        return "text";
    case Kind::Number:
        return "number";
    case Kind::Boolean:
        return "boolean";
    case Kind::Date:
        return "date";
    }
    return "?";
}

// Whether a table field of this type holds values of the kind.
inline bool holds(pd::FieldType type, Kind kind) {
    switch (kind) {
    case Kind::Text:
        return type == pd::FieldType::String || type == pd::FieldType::Memo;
    case Kind::Number:
        return type == pd::FieldType::SmallInt || type == pd::FieldType::Integer ||
               type == pd::FieldType::Word || type == pd::FieldType::Float || type == pd::FieldType::Currency;
    case Kind::Boolean:
        return type == pd::FieldType::Boolean;
    case Kind::Date:
        return type == pd::FieldType::Date || type == pd::FieldType::DateTime;
    }
    return false;
}

// The declared kinds: "NAME:K" separated by blanks, K one of T (text), N (number), B
// (boolean), D (date).
inline std::map<std::string, Kind> kinds_of(const char* fields) {
    std::map<std::string, Kind> out;
    std::istringstream in(fields);
    std::string item;
    while (in >> item) {
        const auto colon = item.find(':');
        const char k = colon == std::string::npos ? '?' : item[colon + 1];
        out[item.substr(0, colon)] = k == 'N'   ? Kind::Number
                                     : k == 'B' ? Kind::Boolean
                                     : k == 'D' ? Kind::Date
                                                : Kind::Text;
    }
    return out;
}

// Appends a row to the accessor's open data set, writes and reads every registered field with
// its declared kind, and checks that every declared field is registered. The caller posts.
inline void check_fields(bo::TBaseTablefields& accessor, pd::DataSet& table, const char* table_name,
                         const char* accessor_name, const char* declared) {
    const std::map<std::string, Kind> kinds = kinds_of(declared);
    const platform::TDateTime day = platform::encode_date(2026, 6, 15);
    table.Append();
    for (const std::string& name : accessor.SlotNames()) {
        const std::string where =
            std::string(table_name) + "." + name + " (accessor class " + accessor_name + ")";
        const auto kind = kinds.find(name);
        if (kind == kinds.end()) {
            ADD_FAILURE() << where << ": no kind declared for the field";
            continue;
        }
        pd::Field& f = accessor.SlotField(name);
        if (&f == &accessor.Nullfield) {
            ADD_FAILURE() << where << ": the table has no such field";
            continue;
        }
        if (!holds(f.DataType(), kind->second)) {
            ADD_FAILURE() << where << ": the table holds " << pd::field_type_name(f.DataType())
                          << ", the accessor uses it as " << kind_name(kind->second);
            continue;
        }
        switch (kind->second) {
        case Kind::Text:
            f.SetAsString("7");
            EXPECT_EQ(f.AsString(), "7") << where;
            break;
        case Kind::Number:
            f.SetAsInteger(7);
            EXPECT_EQ(f.AsInteger(), 7) << where;
            break;
        case Kind::Boolean:
            f.SetAsBoolean(true);
            EXPECT_TRUE(f.AsBoolean()) << where;
            break;
        case Kind::Date:
            f.SetAsDate(day);
            EXPECT_EQ(f.AsDate(), day) << where;
            break;
        }
    }
    for (const auto& [name, kind] : kinds) {
        bool registered = false;
        for (const std::string& slot : accessor.SlotNames())
            registered = registered || slot == name;
        EXPECT_TRUE(registered) << table_name << "." << name << ": declared but no slot of " << accessor_name;
    }
}

} // namespace accessorcheck
