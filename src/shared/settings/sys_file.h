// The back office's section settings files: TmyIniFile reads an INI file from a cached copy
// of its lines until the first write, and TSysFile keeps strings, integers and Booleans in
// sections of their own, with a "secure" variant that stores scrambled keys and texts.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class IniFile;
}

namespace shared {

// An INI file read from the lines it held when the object was created.
//
// Cached reads (before the first write): a section header line is "[name]" compared
// without regard to case (no blanks around the name); a key line is "KEY=value" with the
// key compared without regard to case and nothing between key and "=". The object keeps
// the line of the section found last (SectIndex) and of the key found last (DataIndex): a
// read in the same section first tries the line after the last key and that line itself,
// and a value found there loses its trailing blanks; otherwise the section's lines are
// scanned up to the next "[" line and the value comes back unchanged.
//
// Every write goes at once to the file through platform::IniFile (Windows semantics);
// from then on reads go there too and the cached lines are no longer used.
class TmyIniFile {
public:
    // Loads the lines of the file (a suite path) when it exists; with no lines, the one
    // line "[" + file name + "]" stands in, so an empty file reads as one section named
    // after it.
    explicit TmyIniFile(std::string file_name);
    ~TmyIniFile();
    TmyIniFile(const TmyIniFile&) = delete;
    TmyIniFile& operator=(const TmyIniFile&) = delete;

    void WriteString(std::string_view section, std::string_view key, std::string_view value);
    void WriteBool(std::string_view section, std::string_view key, bool value);
    void WriteInteger(std::string_view section, std::string_view key, long value);
    void EraseSection(std::string_view section);

    std::string ReadString(std::string_view section, std::string_view key, std::string_view def);
    // ReadString with the default as "0" or "1"; true when the text is a nonzero integer
    // ("yes" is false, "2" is true).
    bool ReadBool(std::string_view section, std::string_view key, bool def);
    // ReadString with the default in decimal; a text that is not an integer gives 0.
    long ReadInteger(std::string_view section, std::string_view key, long def);
    // The keys of a section in file order (comment lines ";..." and lines without "="
    // left out); with an empty section, every section name.
    void ReadSection(std::string_view section, std::vector<std::string>& list);

    // Finds the section's header line; found_last tells whether it was the section found by
    // the previous search.
    bool find_Section(std::string_view section, bool& found_last);

    bool read_only() const { return ReadOnly; }
    const std::string& file_name() const { return File_Name; }

private:
    bool ReadOnly = true;
    std::vector<std::string> FileData;
    std::string File_Name;
    long SectIndex = -1;
    long DataIndex = -1;
    std::unique_ptr<platform::IniFile> IniFile;
};

// The integer value of an INI text as the class library converts it: blanks before it,
// a sign, decimal digits or "$"/"0x" hexadecimal; false for anything else.
bool ini_text_to_integer(std::string_view text, long& value);

// Typed sections over a TmyIniFile: strings in "String", integers in "Integer", Booleans in
// "Boolean" (names settable). The secure forms store key "JV" + Encode(key) and, for
// strings, Encode(value) (sys_text.h); their integers and Booleans are stored plain.
// Booleans are integers in the file, true when nonzero.
class TSysFile {
public:
    // directory (a trailing backslash added) + file name; ".ini" appended to a name without
    // an extension.
    TSysFile(std::string_view file_name, std::string_view directory);

    void WString(std::string_view key, std::string_view value);
    std::string RString(std::string_view key);
    void WInteger(std::string_view key, long value);
    long RInteger(std::string_view key);
    void WBoolean(std::string_view key, bool value);
    bool RBoolean(std::string_view key);

    void WSString(std::string_view key, std::string_view value);
    std::string RSString(std::string_view key);
    void WSInteger(std::string_view key, long value);
    long RSInteger(std::string_view key);
    void WSBoolean(std::string_view key, bool value);
    bool RSBoolean(std::string_view key);

    // Index 1: the Boolean section, 2: the integer section, 3: the string section; other
    // indexes do nothing (GSectName gives an empty text).
    void SSectName(int index, std::string_view name);
    std::string GSectName(int index) const;
    void SSectClear(int index);

    // Switch the string section to "Vars" (for good) and write or read the name there.
    void WVariable(std::string_view name, std::string_view value);
    std::string RVariable(std::string_view name);

    TmyIniFile& file() { return *FilePtr; }

    std::string SStrSect = "String";
    std::string SIntSect = "Integer";
    std::string SBoolSect = "Boolean";

private:
    std::unique_ptr<TmyIniFile> FilePtr;
};

} // namespace shared
