// Per-item text files kept in a folder of the data directory: an item's ingredients
// ("Ingredients\P_<code>.ing") and nutrition facts ("NutriFacts\P_<code>.ntf"), loaded into
// and saved from the lines of an on-screen memo.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform::data {
class DataSet;
}
namespace shared {
class TSysTag;
}

namespace bo {

// File: plain text, cp1252, one memo line per line, each ending in CR LF (reading also takes
// LF or CR alone; a last line without a line end is kept). An item with no lines has no file.
//
// File names are built from item codes: a code holding "\", "/" or ".." could name a file
// outside the folder, so MemoFileName refuses it with platform::Error naming the code.
class TPluMemoFile {
public:
    TPluMemoFile() = default;
    virtual ~TPluMemoFile() = default;
    TPluMemoFile(const TPluMemoFile&) = delete;
    TPluMemoFile& operator=(const TPluMemoFile&) = delete;

    std::vector<std::string> Lines;
    platform::data::DataSet* Table = nullptr; // the item table, set by the owner
    shared::TSysTag* SysTag = nullptr;        // the system record, set by the owner
    std::vector<std::string>* Memo = nullptr; // the memo's lines, set by the owner (optional)
    std::string Prefix;
    std::string Extension;

    // The system record's data directory followed by "\Ingredient" (subclasses: their own).
    virtual std::string GetFolder() const;
    // "" when the item table is not open; otherwise GetFolder\Prefix<code>Extension with the
    // trimmed code, or the current item's code field when code is empty.
    std::string MemoFileName(std::string_view code = {}) const;
    // Creates the folder with all missing parents (platform::FileError when it cannot).
    void EnsureFolder() const;
    // Clears Memo and Lines; loads the current item's file (when it exists) into both.
    void Load();
    // Writes the lines (Memo's, copied into Lines, when there is a memo) to the current item's
    // file, replacing it, the folder created when missing; no lines deletes the file instead.
    // Nothing happens while the item table is closed.
    void Save();
    // Deletes the current item's file: up to 10 tries in a row until one succeeds.
    void DeleteMemoFile();
};

class TPluIngredientFile : public TPluMemoFile {
public:
    TPluIngredientFile();
    std::string GetFolder() const override; // <data directory>\Ingredients
};

class TPluNutriFactsFile : public TPluMemoFile {
public:
    TPluNutriFactsFile();
    std::string GetFolder() const override; // <data directory>\NutriFacts
};

} // namespace bo
