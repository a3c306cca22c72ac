// The language editor's modules and their text entries.
#include "backoffice/config/lang_root_data.h"

#include <algorithm>
#include <cstdio>
#include <span>
#include <utility>

#include "backoffice/config/lang_form.h"
#include "backoffice/config/lang_ini_file.h"
#include "backoffice/config/save_failure.h"
#include "platform/core/error.h"
#include "platform/fs/files.h"
#include "platform/ini/ini_file.h"
#include "platform/text/cp1252.h"
#include "platform/text/strings.h"
#include "platform/text/utf8.h"
#include "platform/ui/ui_service.h"
#include "shared/settings/lang_layout.h"
#include "shared/settings/settings_record.h"
#include "shared/settings/setup_context.h"
#include "shared/settings/standard_language.h"
#include "shared/settings/sys_file.h"
#include "shared/settings/sys_text.h"

namespace bo {

namespace {

// Zero padding makes text order agree with number order up to 999: 7 gives "007" and sorts before
// "012", where plain "7" would sort after "12".
std::string list_key(long n) {
    char key[32];
    std::snprintf(key, sizeof key, "%.3ld", n);
    return key;
}

// Builds the number suffix of a breakout section: 3 gives "03", 12 gives "12".
std::string two_digits(long n) {
    char text[32];
    std::snprintf(text, sizeof text, "%.02ld", n);
    return text;
}

// Without a comma, find returns npos and substr gives the whole value, so "Name,10" and "Name"
// both yield "Name".
std::string first_part(const std::string& value) {
    return value.substr(0, value.find(','));
}

// Only blanks are removed; tabs and leading blanks stay.
std::string without_trailing_blanks(std::string text) {
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

// A standard text of the open LANGUAGE record: up to its zero byte, never past its width.
std::string standard_text(std::span<const std::uint8_t> image, std::size_t offset, std::size_t width) {
    // Checked first because offset comes from fixed record positions, and a record shorter than
    // that has no such text.
    if (offset >= image.size()) return {};
    const std::size_t end = std::min(image.size(), offset + width);
    std::string bytes;
    for (std::size_t i = offset; i < end && image[i] != 0; ++i)
        bytes.push_back(static_cast<char>(image[i]));
    return platform::cp1252_to_utf8(bytes);
}

} // namespace

// Counts characters rather than bytes, so an accented letter of two UTF-8 bytes counts once.
std::string CutText(const std::string& text, std::size_t characters) {
    return std::string(platform::utf8_prefix(text, characters));
}

// --- TTempListObj ---

std::string TTempListObj::Text() const {
    if (Report) return Buffer;
    // A heading, a blank line or any binary entry with no file attached reads as an empty text.
    if (!Slot || SlotBytes <= 0) return {};
    std::string bytes;
    for (long i = 0; i < SlotBytes && Slot[i] != 0; ++i)
        bytes.push_back(static_cast<char>(Slot[i]));
    return platform::cp1252_to_utf8(bytes);
}

void TTempListObj::SetText(const std::string& text) {
    if (!HasSlot() || Width <= 0) return;
    if (Report) {
        // With the report width of 80 both limits agree: min(79, 80 - 1) is 79 characters.
        Buffer =
            CutText(text, std::min<std::size_t>(kReportTextCharacters, static_cast<std::size_t>(Width - 1)));
        return;
    }
    if (!Slot || SlotBytes <= 0) return;
    // The smaller of the two sizes rules: a slot of width 20 with only 6 bytes inside the record
    // is written as a slot of 6.
    shared::write_lang_slot(std::span<std::uint8_t>(Slot, static_cast<std::size_t>(SlotBytes)), 0,
                            std::min(Width, SlotBytes), text);
}

// Keeps a long text from being shortened just by being shown. A part of 100 characters appears as
// its first 79; while Buffer still equals that cut, all 100 are returned. After an edit the two
// differ and Buffer is what counts.
std::string TTempListObj::ReportPart() const {
    if (platform::utf8_length(Read) > kReportTextCharacters && Buffer == CutText(Read, kReportTextCharacters))
        return Read;
    return Buffer;
}

// Example for part 1: current "Name,10,L" and text "Nom, complet " give "Nom  complet,10,L". The
// typed comma becomes a blank, the trailing blank goes, and everything from the first comma of
// current is appended untouched.
std::string ReportEntryValue(const TTempListObj& entry, const std::string& current) {
    std::string text = entry.ReportPart();
    if (entry.PartIndex == 0) return without_trailing_blanks(text);
    if (current.empty()) return current;
    // A comma left in the text would be read as a separator and shift the later parts of the value
    // by one.
    std::replace(text.begin(), text.end(), ',', ' ');
    const std::size_t comma = current.find(',');
    return without_trailing_blanks(text) +
           (comma == std::string::npos ? std::string() : current.substr(comma));
}

// --- TLangRootData ---

TLangRootData::TLangRootData(TLang_frm& editor, shared::TmyIniFile& langtag, const std::string& section,
                             QWidget* notebook)
    : TTreeNodeData(section, notebook), Editor(editor) {
    PageName = "Page 1";
    const std::string file = langtag.ReadString(section, "File", "");
    FileBaseName = shared::GetField(0, file);
    // Field 0 of the "File" value is the base name of the module's files; field 1 equal to REPORT
    // in any letter case selects the report kind. The two builders below rely on both being set.
    ReportFlag = platform::upper_text(shared::GetField(1, file)) == "REPORT";
    if (ReportFlag)
        BuildReport(langtag);
    else
        BuildBinary(langtag);
}

TLangRootData::~TLangRootData() {
    // The editor is consulted here, so a module must not outlive its form.
    if (Editor.CurrentModule() == this) Detach();
}

std::string TLangRootData::FileName(const std::string& code) const {
    return FileBaseName + "." + code;
}

// The pointers stay owned by List and are valid only as long as this module lives.
std::vector<TTempListObj*> TLangRootData::EntryPointers() const {
    std::vector<TTempListObj*> out;
    for (const auto& entry : List)
        out.push_back(entry.get());
    return out;
}

// Works in three steps: one entry per layout line, then the offsets, then the sort and the move
// into List. The offsets are assigned through indexes into keyed, so the sort has to come last.
void TLangRootData::BuildBinary(shared::TmyIniFile& langtag) {
    const shared::LangSection layout = shared::read_lang_section(langtag, Caption);
    RecLength = static_cast<long>(layout.length);
    std::vector<std::pair<std::string, std::unique_ptr<TTempListObj>>> keyed;
    for (std::size_t k = 0; k < layout.entries.size(); ++k) {
        // Keys in the section count from 1 while the layout entries count from 0: entries[0]
        // belongs to key "1".
        const long line = static_cast<long>(k) + 1;
        const shared::LangLayoutEntry& from = layout.entries[k];
        auto entry = std::make_unique<TTempListObj>();
        entry->Label = CutText(from.text, kEntryNameCharacters);
        entry->Position = from.position;
        entry->Width = from.width;
        entry->Line = line;
        // A heading also has a position below 1 but does have text under its key; only a line with
        // neither is reported.
        if (entry->Position < 1 && langtag.ReadString(Caption, std::to_string(line), "").empty()) {
            char text[256];
            std::snprintf(text, sizeof text, "%s line: %ld is Blank", Caption.c_str(), line);
            Editor.Ui().message_dlg(text, platform::ui::DialogType::Information, platform::ui::buttons::OK);
        }
        // Pushed in layout order, which is what lets slot.entry below serve as an index into
        // keyed.
        keyed.emplace_back(list_key(line), std::move(entry));
    }
    // Offsets by the language files' layout rule; a slot running past the record is cut at
    // its end (and reported once), so nothing is ever written beyond the record.
    for (const shared::LangSlot& slot : shared::lang_layout(layout.entries)) {
        TTempListObj& entry = *keyed[slot.entry].second;
        entry.Offset = static_cast<long>(slot.offset);
        entry.SlotBytes = std::max(0L, entry.Width);
        if (entry.Width > 0 && entry.Offset + entry.Width > RecLength) {
            // With a record of 256 bytes, an offset of 250 and a width of 20, 6 bytes remain. An
            // offset of 300 leaves 0, and Attach then gives the entry no slot.
            entry.SlotBytes = std::max(0L, RecLength - entry.Offset);
            Editor.Ui().warning("Warning", Caption + " line " + std::to_string(entry.Line) +
                                               " does not fit its record of " + std::to_string(RecLength) +
                                               " bytes");
        }
    }
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [key, entry] : keyed)
        List.push_back(std::move(entry));
}

void TLangRootData::CopyDefaultReport(const std::string& code) const {
    namespace fs = platform::fs;
    const std::string dir = shared::TTess_Conf_readwrite::AddBackSlash(Editor.Setup().DataDir);
    const std::string target = dir + FileName(code);
    const std::string source = dir + FileBaseName + ".Ini";
    // An existing translation is kept as it is, and without a default there is nothing to copy.
    // BuildReport tests for the target again afterwards, so a copy that didn't come about just
    // leaves the list empty.
    if (fs::file_exists(target) || !fs::file_exists(source)) return;
    fs::copy_file(source, target, false, fs::OnFailure::Report);
}

// Lists the texts in a fixed order: title, filters, the LANGTAG section, outputs, then each
// breakout with its fields. Keys with an empty value get no row. The rows are chosen from the file
// of the language current at construction; Attach later reads the same section and key pairs from
// the file it is given.
void TLangRootData::BuildReport(shared::TmyIniFile& langtag) {
    Main = langtag.ReadString(Caption, "MainSection", "");
    RecLength = 0;
    const std::string code = Editor.LanguageCode();
    CopyDefaultReport(code);
    const std::string path =
        shared::TTess_Conf_readwrite::AddBackSlash(Editor.Setup().DataDir) + FileName(code);
    if (!platform::fs::file_exists(path)) return;
    long position = 0;
    // Positions run from 1, so HasSlot holds for every report entry and each one can be edited.
    // Part 0 stands for a whole value, part 1 for a value whose first comma-separated part is the
    // caption.
    auto add = [&](std::string label, std::string section, std::string key, int part) {
        auto entry = std::make_unique<TTempListObj>();
        entry->Label = CutText(label, kEntryNameCharacters);
        entry->Section = CutText(section, kEntryNameCharacters);
        entry->Key = CutText(key, kEntryNameCharacters);
        entry->PartIndex = part;
        entry->Width = kReportEntryWidth;
        entry->Position = ++position;
        entry->Report = true;
        List.push_back(std::move(entry));
    };
    try {
        const platform::IniFile ini(path);
        // A missing count reads as "0", so its loop doesn't run at all.
        auto count = [&](const std::string& section, const char* key) {
            return platform::whole_number_or_zero(ini.ReadString(section, key, "0"));
        };
        if (!ini.ReadString(Main, "Title", "").empty()) add("Title", Main, "Title", 0);
        // A gap in the numbering is skipped and doesn't end the loop: with a count of 3 and no
        // Filter2, Filter1 and Filter3 are still listed.
        for (int i = 1; i <= count(Main, "FilterCount"); ++i) {
            const std::string key = "Filter" + std::to_string(i);
            if (!ini.ReadString(Main, key, "").empty()) add(key, Main, key, 1);
        }
        // This section has no count; its keys are taken as they are found, and each value is text
        // as a whole.
        for (const std::string& key : ini.ReadSection("LANGTAG"))
            if (!ini.ReadString("LANGTAG", key, "").empty()) add(key, "LANGTAG", key, 0);
        for (int i = 1; i <= count(Main, "OutputCount"); ++i) {
            const std::string key = "Output" + std::to_string(i);
            if (!ini.ReadString(Main, key, "").empty()) add(key, Main, key, 1);
        }
        for (int n = 1; n <= count(Main, "BreakoutCount"); ++n) {
            // Each breakout has a section of its own, named by the main section and two digits:
            // "Sales" and 3 give "Sales03".
            const std::string breakout = Main + two_digits(n);
            // A breakout without a title is passed over together with its fields.
            if (ini.ReadString(breakout, "Title", "").empty()) continue;
            add("Report Order " + std::to_string(n), breakout, "Title", 0);
            for (int j = 1; j <= count(breakout, "FieldCount"); ++j) {
                const std::string key = "Field" + std::to_string(j);
                if (!ini.ReadString(breakout, key, "").empty())
                    add(" ^ Field " + std::to_string(j), breakout, key, 1);
            }
        }
    } catch (const std::exception&) {
        // An unreadable definition ends the list with the entries made so far.
    }
    // Entries are created in list order (keyed by position + 1, "%.3d"); sort as text.
    std::stable_sort(List.begin(), List.end(), [](const auto& a, const auto& b) {
        return list_key(a->Position + 1) < list_key(b->Position + 1);
    });
}

void TLangRootData::ShowPage() {
    TTreeNodeData::ShowPage();
    Editor.ShowModule(*this);
}

// Report entries copy their texts, so they don't point into the file. Binary entries point
// straight into the file's record: edits change that record at once, and the file must stay alive
// until Detach.
void TLangRootData::Attach(TTess_Ini_readwrite& file) {
    if (ReportFlag) {
        for (auto& entry : List) {
            const std::string value = file.ReadString(entry->Section, entry->Key);
            // Read keeps the full part and Buffer only its cut; ReportPart compares the two later
            // to tell an unedited text from an edited one.
            entry->Read = entry->PartIndex == 0 ? value : first_part(value);
            entry->Buffer = CutText(entry->Read, kReportTextCharacters);
        }
        return;
    }
    const auto image = file.image();
    for (auto& entry : List) {
        // Cleared first, so an entry that gets no slot in this file doesn't keep a pointer into
        // the one before.
        entry->Slot = nullptr;
        if (entry->HasSlot() && entry->SlotBytes > 0 &&
            static_cast<std::size_t>(entry->Offset) < image.size())
            entry->Slot = image.data() + entry->Offset;
    }
}

// Has to run before the open file is destroyed, or the binary entries would point into freed
// memory. Report edits live only in Buffer and are lost here unless they were written before.
void TLangRootData::Detach() {
    for (auto& entry : List) {
        entry->Slot = nullptr;
        entry->Buffer.clear();
        entry->Read.clear();
    }
}

void TLangRootData::FillBlanks() {
    // Headings and blank lines are passed over. SetText applies the usual limit, so a label longer
    // than Width - 1 characters goes in shortened.
    for (auto& entry : List)
        if (entry->HasSlot() && entry->Text().empty()) entry->SetText(entry->Label);
}

bool TLangRootData::BeforeSave() {
    // Any other module, or no open file, has nothing to publish and answers true so that the save
    // can go on.
    if (!platform::same_text(FileBaseName, shared::LANGUAGEFileBase) || !Editor.OpenFile()) return true;
    shared::SetupContext& ctx = Editor.Setup();
    const auto image = Editor.OpenFile()->image();
    // Fixed places in the LANGUAGE record: bytes 17 to 26 hold yes, 27 to 36 no, 37 to 46 close.
    // They must agree with the offsets the module's layout yields. The open record is read, so
    // edits already stored in its slots count before the file is saved.
    const std::string no = standard_text(image, 27, 10), yes = standard_text(image, 17, 10),
                      not_activated = standard_text(image, 84, 27), close = standard_text(image, 37, 10);
    // The busy text lives only in the running program.
    ctx.Message_Lang[0] = standard_text(image, 57, 27);
    // Only the four texts that also go to the system INI are compared; the busy text is set above
    // in any case. When all four match, the INI isn't touched.
    if (no == ctx.Bool_Lang[0] && yes == ctx.Bool_Lang[1] && not_activated == ctx.NotActivated_Lang &&
        close == ctx.Message_Lang[2])
        return true;
    ctx.Bool_Lang[0] = no;
    ctx.Bool_Lang[1] = yes;
    ctx.NotActivated_Lang = not_activated;
    ctx.Message_Lang[2] = close;
    const std::string ini_name = ctx.CompFile.empty() ? std::string("Rarevova.ini") : ctx.CompFile;
    try {
        shared::TSysFile sys(ini_name, ctx.DataDir);
        sys.WString("LANG_NO", no);
        sys.WString("LANG_YES", yes);
        sys.WString("LANG_has_not_been_activated", not_activated);
        sys.WString("LANG_close", close);
    } catch (const platform::Error&) {
        // The message is shown here; the false result tells the caller that the save did not fully
        // succeed.
        Editor.Ui().error("Error", SaveFailedText(ini_name));
        return false;
    }
    return true;
}

} // namespace bo
