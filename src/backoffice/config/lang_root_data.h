// The modules of the language editor (unit T_Lang1p): TLangRootData, one tree node per
// LANGTAG.INI module, and TTempListObj, one grid row per text of the module.
//
// A binary module is a fixed-length text record laid out by the language files' rule
// (shared/settings/lang_layout.h); its entries point into the open record. A report module
// is a report-definition INI file whose titles and captions are translated in place; its
// entries own a buffer of at most 79 characters.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "backoffice/config/tree_node.h"

namespace shared {
class TmyIniFile;
}

namespace bo {

class TLang_frm;
class TTess_Ini_readwrite;

// Texts of report entries hold at most this many characters (their buffer of 81 bytes).
inline constexpr std::size_t kReportTextCharacters = 79;
inline constexpr long kReportEntryWidth = 80;
inline constexpr std::size_t kEntryNameCharacters = 120;

class TTempListObj {
public:
    std::string Label;   // the English text or the key's name, at most 120 characters
    std::string Section; // report entries: where the text lives
    std::string Key;
    long Width = 0;     // bytes of the slot, its terminating zero included
    long Offset = 0;    // binary entries: the slot's place in the record
    long Position = -1; // below 1: no slot (a heading or a blank line)
    int PartIndex = 0;  // 0 the whole INI value, 1 its first comma-separated part
    long Line = 0;      // binary entries: the key number in the module's section

    // Binary entries: the slot in the open record (null while no file is open) and the bytes
    // of it inside the record (the width, or less where the record ends first).
    std::uint8_t* Slot = nullptr;
    long SlotBytes = 0;
    // Report entries: the text (UTF-8) and the part as read, which is kept whole when the
    // text shown is the unedited cut of a longer one.
    std::string Buffer;
    std::string Read;
    bool Report = false;

    bool HasSlot() const { return Position >= 1; }
    // The text of the slot or buffer (UTF-8; a binary slot reads up to its zero byte, never
    // past the slot).
    std::string Text() const;
    // Stores at most Width-1 characters: into the slot as cp1252 with a zero byte after it
    // (never past the slot), or into the buffer. Nothing without a slot or with no width.
    void SetText(const std::string& text);
    // The report part to write: the text, or the part as read when the text is its unedited cut.
    std::string ReportPart() const;
};

// The value a report entry writes over `current`: part 0 the text without trailing blanks;
// part 1 the text with its commas made blanks and its trailing blanks removed in place of the
// value's first comma-separated part, every other part kept as it was (empty parts too); an
// empty value has no part to replace and stays empty.
std::string ReportEntryValue(const TTempListObj& entry, const std::string& current);

// Text cut to at most `characters` characters (UTF-8, cp1252 holding one byte each).
std::string CutText(const std::string& text, std::size_t characters);

class TLangRootData : public TTreeNodeData {
public:
    // Builds the module of section `section` from the open LANGTAG.INI (a report module also
    // reads its report-definition file in the editor's language). Messages go through the
    // editor: a blank line, a slot that does not fit the record.
    TLangRootData(TLang_frm& editor, shared::TmyIniFile& langtag, const std::string& section,
                  QWidget* notebook);
    ~TLangRootData() override;

    // Tree selection: opens the module when it is not current and fills the grid.
    void ShowPage() override;
    void HidePage() override {}
    // Puts the labels into empty texts of rows with a slot.
    void FillBlanks();
    // Writes the standard texts of the LANGUAGE module into the running program (and the
    // system INI). Answers false when the system INI could not be written (shown by the
    // editor).
    bool BeforeSave();
    // Points the entries at `file` (its record, or reads each report entry's text from it).
    void Attach(TTess_Ini_readwrite& file);
    void Detach();

    const std::string& FileBase() const { return FileBaseName; }
    // <BASE>.<code>.
    std::string FileName(const std::string& code) const;
    bool IsReport() const { return ReportFlag; }
    long RecordLength() const { return RecLength; }
    const std::string& MainSection() const { return Main; }
    // The entries in list order, one per grid row.
    const std::vector<std::unique_ptr<TTempListObj>>& Entries() const { return List; }
    std::vector<TTempListObj*> EntryPointers() const;
    // Makes <BASE>.<code> from <BASE>.Ini when only the latter exists (never over a file).
    void CopyDefaultReport(const std::string& code) const;

private:
    void BuildBinary(shared::TmyIniFile& langtag);
    void BuildReport(shared::TmyIniFile& langtag);

    TLang_frm& Editor;
    std::string FileBaseName;
    bool ReportFlag = false;
    long RecLength = 256;
    std::string Main;
    std::vector<std::unique_ptr<TTempListObj>> List;
};

} // namespace bo
