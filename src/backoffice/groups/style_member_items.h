// The member items of a style, as a cell of a style's matrix grid makes them: the member's
// item code composed from the style and the cell's components, its size, colour and width,
// its description and number, the item created from the style (or an item of that code taken
// over from another style), and a new member announced to the registers' change feeds and to
// head office as update line 183/2. The order desk's style matrix entry and the style
// window's Analysis grid each own one.
#pragma once

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class Clock;
}
namespace platform::ui {
class UiService;
}
namespace shared {
class FeedRecord;
class TStoreTag;
struct SetupContext;
} // namespace shared
namespace bo {
class RecordLockWait;
class TMatrix_Tablefields;
class TPLU_Tablefields;
class TStyle_Tablefields;
class TUpdatesTablefields;

// What the program lends the member items: the set-up (data directory, head-office mode), the
// clock, the UI service that shows the boxes, and the record-lock wait of the counters (none:
// the table layer's own).
struct StyleMemberContext {
    shared::SetupContext& setup;
    platform::Clock& clock;
    platform::ui::UiService& ui;
    bo::RecordLockWait* wait = nullptr;
};

// The cell being entered: its grid row's X component code, its cell field's Y component code
// (the field's display label), and the selected entries of the Z1, Z2 and Z3 choice lists
// (empty: none selected).
struct StyleMemberCell {
    std::string XCode;
    std::string YCode;
    std::string Z1Code, Z2Code, Z3Code;
};

// A member's components by kind, as PLU.DBF keeps them: COMPCODE00 size, COMPCODE01 colour,
// COMPCODE02 width.
struct StyleMemberKinds {
    std::string Size, Colour, Width;
    bool operator==(const StyleMemberKinds&) const = default;
};

// The item's component column of an axis slot (0 X, 1 Y, 2 Z1) of a matrix whose Z3COMPDESC
// is `axis_letters` ("S" size, "C" colour, "W" width by slot): COMPCODE00, 01 or 02; null
// for a slot without a letter of those.
const char* ComponentColumn(std::string_view axis_letters, int slot);

// The axis a matrix row's BASETYPE puts its component on: 0 X, 1 Y, 2 Z1, 3 Z2, 4 Z3 (the
// older kinds 0 to 4 as they are, then 100 to 399 by hundreds), -1 none.
int MatrixAxisOf(int base_type);

// Component axes, in the order of the form's counters.
enum StyleAxis { AxisX = 0, AxisY = 1, AxisZ1 = 2, AxisZ2 = 3, AxisZ3 = 4 };

class StyleMemberItems {
public:
    // The form's accessors, not owned: the style standing on the style shown, its matrix
    // standing on the style's matrix, and the items over PLU.DBF (its data set is also its
    // search table) with the PLUSTORE accessor as its store helper and, in head-office mode,
    // the PLUZONE accessor as its zone helper, whose store and zone lists say which rows a new
    // member gets.
    StyleMemberItems(StyleMemberContext& context, bo::TStyle_Tablefields& style,
                     bo::TMatrix_Tablefields& matrix, bo::TPLU_Tablefields& items);
    ~StyleMemberItems();
    StyleMemberItems(const StyleMemberItems&) = delete;
    StyleMemberItems& operator=(const StyleMemberItems&) = delete;

    // ---- the form state it reads ----
    std::array<int, 5> ComponentCounts{}; // components met per axis: X, Y, Z1, Z2, Z3
    // Component code to description, from COLOUR.DBF, SIZE.DBF and WIDTH.DBF.
    std::map<std::string, std::string> ColourList, SizeList, WidthList;
    // The store record's axis description switches (0 nothing, 1 the code, 2 the description).
    int XAxisDesc = 0, YAxisDesc = 0, ZAxisDesc = 0;
    bool UpdateHoPlu = false;              // new members also go to RECEIPTS.DAT
    // How the new-member line writes PRICE, COST and A_PRICE to C_PRICE: with two decimals
    // ("%.2f", the order desk's line) or rounded to 3 decimals in general format ("%g", the
    // style window's line).
    enum class LineAmounts { TwoDecimals, GeneralThreeDecimals };
    LineAmounts Amounts = LineAmounts::TwoDecimals;
    std::vector<std::string> TerminalDirs; // each with its trailing backslash

    // The store record's part of LoadStoreSettings: the terminal directories (TerminalDirs 1
    // to 15, then TerminalDirsMore 0 to 16, empty entries left out, each with a trailing
    // backslash), the three axis switches and the head-office item switch.
    void LoadStoreSettings(const shared::TStoreTag& store);

    // ---- composing ----
    // The first n characters of the text, padded on the left with "0" to n characters.
    static std::string PadCode(std::string_view text, int n);
    // The description of a component code in the colour ("C"), size ("S") or width ("W")
    // list; empty for another letter or a code the list lacks.
    std::string AxisDescription(char kind, const std::string& code) const;
    // The member's item code: the style code (padded to BASELEN when positive), then the X, Y,
    // Z1, Z2 and Z3 parts of the axes that have components (each padded to its length when
    // positive; a Z part only with a selected entry), cut to 16 characters.
    std::string ItemCode(const StyleMemberCell& cell);
    // The member's size, colour and width from the kind letters of Z3COMPDESC: Z1, then Y,
    // then X, so X wins over Y over Z1; nothing without three letters.
    StyleMemberKinds ComponentKinds(const StyleMemberCell& cell);
    // A new member's DESC: the style's description (the matrix's when the style has none) cut
    // to leave room for the axis suffixes the switches ask for, leading blanks removed.
    std::string MemberDescription(const StyleMemberCell& cell);
    // The description rule itself: the suffix of the X, Y and Z codes by the three switches
    // (1 a blank and the code, 2 a blank and the code's description in the list of its axis's
    // kind letter of `axis_letters`, 0 nothing) cut to 30 characters, after the base cut to
    // leave room for it, leading blanks removed.
    std::string DescriptionOf(std::string_view base, std::string_view axis_letters, const std::string& x,
                              const std::string& y, const std::string& z) const;
    // A new member's PLU_NUM: the next number of the "PLU_NUM" counter of SYSVARS.DBF, taken
    // under the counter's record lock; the item code when the table cannot be opened, has no
    // such row, or its number cannot be taken.
    std::string MemberNumber(const std::string& item_code);

    // ---- the cell entry ----
    // Creates the cell's member or takes over the item of its code from another style, and
    // answers the item code the cell is to hold; nothing when the cell stays as it was (the
    // item already belongs to this style: an information box says so; an error: an error box
    // names the item and the fault). What was stored before an error stays. A new member is
    // announced (WriteItemUpdate) outside head-office mode; what did not get its line is named
    // in one warning box, and the member stays.
    std::optional<std::string> CreateMemberItem(const StyleMemberCell& cell);

    // ---- the steps of a cell entry, for a caller with its own common step ----
    // A new member: its store rows (and zone rows in head-office mode) on tables without a
    // range, the item table put into append state with CODE, every column it shares with
    // the style copied as text, DESC, STYLE_, the components, PLU_NUM and the four flags
    // false. Raises an error when the record cannot be appended; the record is left pending.
    void CreateNewItemRecord(const StyleMemberCell& cell, const std::string& code, const StyleMemberKinds& kinds);
    // The item the accessor stands on put into edit state with this style and the components;
    // raises an error when it cannot be put into edit.
    void TakeOverItem(const std::string& code, const StyleMemberKinds& kinds);

    // ---- the update line ----
    // The update line 183/2 of the item record the accessor stands on.
    shared::FeedRecord ItemUpdateRecord();
    // Writes that line to RECEIPTS.DAT (with the head-office item switch) and to every
    // terminal's feed. Answers what did not get it, one text each (empty: all did).
    std::vector<std::string> WriteItemUpdate();
    // Appends key + value under the rule of its type: "d" a non-zero integer, "f" a non-zero
    // amount, "s" a non-empty text, "b" always. Answers whether it was appended.
    static bool AppendUpdateField(shared::FeedRecord& line, std::string_view key, std::string_view value,
                                  char type, std::string field_name);
    // Appends the line to DataDir\RECEIPTS.DAT (up to 100 opens); false when every open failed.
    bool AppendReceiptsLine(const shared::FeedRecord& line);
    // Appends the line to UPDATES\UPDATES.PLU of every directory under its feed lock, after
    // its pending lines, making a missing UPDATES folder (and directory) first. Every directory
    // is tried; one FileError names those that did not get the line.
    void AppendToChangeFeeds(const shared::FeedRecord& line, const std::vector<std::string>& dirs);

private:
    std::string style_code();
    int matrix_length(int axis_or_base);
    std::string kind_letters();
    void set_components(const StyleMemberKinds& kinds);
    void copy_style_columns();

    StyleMemberContext& context_;
    bo::TStyle_Tablefields& style_;
    bo::TMatrix_Tablefields& matrix_;
    bo::TPLU_Tablefields& items_;
    std::unique_ptr<bo::TUpdatesTablefields> updates_;
};

} // namespace bo
