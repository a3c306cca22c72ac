// The order screen's working detail table: a private table "PWD" + four digits + ".DBF" in the
// working directory holding the working rows of the open order, with its three key tags.
#pragma once

#include <span>
#include <string>

#include "platform/xbase/dbf_header.h"

namespace orderdesk {

inline constexpr const char* kWorkingTablePrefix = "PWD";

// The first directory + prefix + NNNN + ".DBF" (0000 to 9999) whose file does not exist.
// When all 10,000 exist no name is free: a platform::FileError names the folder, since taking
// one of them would delete another program's working table.
std::string NextFreeTableFileName(const std::string& directory, const std::string& prefix);

// The working table's fields in their order (numbers as floating point).
std::span<const platform::xbase::FieldSpec> WorkingTableFields();

// Its key tags: POREC (the grid's order), CODE (the search cursor's) and VEND_CODE.
struct WorkingTableTag {
    const char* name;
    const char* expression;
};
std::span<const WorkingTableTag> WorkingTableTags();

// Deletes the file (and its index file) when it exists and creates it anew with the fields and
// tags. A tag that cannot be added is left out; the table is usable without it.
void CreateWorkingTable(const std::string& path);

// Deletes the table's file and its index file (missing files are fine).
void DeleteWorkingTable(const std::string& path);

} // namespace orderdesk
