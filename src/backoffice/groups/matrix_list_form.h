// TFrmMatrix_Listman (unit i_LIST1p): the grid window of one code-and-description table named
// by its opener: the size, colour and width lists of the style matrices (SIZE, COLOUR, WIDTH)
// and the customer search lists (SEARCH00 .. SEARCH09). A plain window, shown modally by the
// matrix window and without waiting by the menus (58 sizes, 59 colours, 60 widths).
//
// The texts every instance shares (table and index name, messages, column titles, navigator
// hints, the two search-panel labels) live in one MatrixListTexts the opener owns and hands
// to each window; the opener sets the table and index before creating a window and the
// title (LoadLanguageTexts with the list kind) after.
//
// On the maintenance pattern with these differences: the set-up loader runs at every
// creation; CODE is read-only except while a record is inserted; the search text is turned
// into capitals; a refused post leaves the focus where it is; F4 deletes whatever modifier is
// held; there is no Alt+F2 copy. A double click on the grid steps the numeric fields
// BASE_FIELD (third column, 0 to 4) and PLUSMINUS (fourth column, 0 to 1) of the tables that
// have them.
//
// Change records by the first three letters of the table name, in capitals: COL "107,405",
// SIZ "107,406", WID "107,407", any other table none. Head-office mode marks the TERMHIST.DBF
// row "*" on a post and "~" on a delete; store mode with updateho_matrix appends
// "107" 0xBA "40" 0xBA "5"/"6"/"7" 0xBA CODE 0xBA DESC (DESC even when empty) to PLUUPD.DAT on
// every post and writes nothing on a delete.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "backoffice/groups/master_change_recorder.h"
#include "backoffice/language/maintenance_form.h"

namespace platform::ui {
class DBGrid;
}

namespace bo {

class TUpdatesTablefields;

inline constexpr int kMenuCodeSizeList = 58;
inline constexpr int kMenuCodeColourList = 59;
inline constexpr int kMenuCodeWidthList = 60;

// The list titles and short texts, English.
inline constexpr const char* kColourListTitle = "Colour List Maintenance";
inline constexpr const char* kSizeListTitle = "Size List Maintenance";
inline constexpr const char* kWidthListTitle = "Width List Maintenance";
inline constexpr const char* kGeneralListTitle = "List Maintenance";
inline constexpr const char* kListCodeTitle = "Code";
inline constexpr const char* kListDescriptionTitle = "Description";
// Column titles and axis type names are held to this many bytes.
inline constexpr std::size_t kMatrixShortTextBytes = 21;

// The texts shared by every list window, kept by its opener for the program's life.
struct MatrixListTexts {
    std::string TableName; // base name without extension ("COLOUR")
    std::string IndexName; // "CODE"
    std::string AlreadyExists;
    std::string CodeInvalid;
    std::string DeleteRecord;
    std::string CodeTitle;
    std::string DescriptionTitle;
    std::vector<std::string> NavigatorHints; // first .. save (8), empty: the window's own
    std::string ActiveIndex;
    std::string ActiveSearch;
};

// The slots of L_STXMAN (TI_STXMANlangtype), shared by the matrix and list windows.
namespace stxman {
enum Slot : std::size_t {
    kTitle = 0,
    kMatrixCode = 1,
    kMatrixName = 2,
    kBaseCodeLength = 3,
    kDisabled = 4,
    kColour = 5,
    kSize = 6,
    kWidth = 7,
    kCode = 8,
    kDescription = 9,
    kXAxis = 10,
    kYAxis = 11,
    kZAxis = 12,
    kSizeListTitle = 13,
    kColourListTitle = 14,
    kWidthListTitle = 15,
    kListMaintenance = 16,
    kCodeLength = 17,
    kType = 18,
};
} // namespace stxman

// The change kind of a list table by its name (none for tables other than the three lists).
std::optional<MasterChangeKind> MatrixListChangeKind(std::string_view table_name);

// Holds a text to at most `bytes` bytes.
std::string HoldShortText(std::string text, std::size_t bytes = kMatrixShortTextBytes);

class TFrmMatrix_Listman : public MaintenanceForm {
    Q_OBJECT
public:
    // Opens on texts.TableName / texts.IndexName as they are now.
    TFrmMatrix_Listman(const MaintenanceEnv& env, MatrixListTexts& texts, QWidget* parent = nullptr);
    ~TFrmMatrix_Listman() override;

    // The title of a list kind ("C", "S", "W", other) and the shared texts: English, then
    // those of a valid L_STXMAN taken as they stand.
    static std::string LoadLanguageTexts(MatrixListTexts& texts, shared::SetupContext& setup,
                                         std::string_view kind);
    using MaintenanceForm::LoadLanguageTexts;

    platform::ui::DBGrid* DBGrid1;
    const std::string& TableBaseName() const { return table_name_; }
    bool UpdateHoMatrix() const { return updateho_matrix_; }

    void DataSource1StateChange();
    void Table1AfterInsert() override;
    void DBGrid1DblClick();
    void Edit2KeyPress(char& key);

protected:
    void CreateFieldAccessors() override;
    void LoadLanguageTexts() override;
    void AfterTableOpened() override;
    std::vector<MaintenanceIndexEntry> IndexEntries() const override;
    QWidget* CheckFocusControl() const override { return nullptr; }
    CopyKeyRule CopyKey() const override { return CopyKeyRule::None; }
    bool DeleteNeedsNoModifier() const override { return false; }
    bool SearchInCapitals() const override { return true; }
    void NoteChangeRecord(bool deleting) override;
    void WriteChangeRecord() override;
    void DropChangeRecord() override;

private:
    MatrixListTexts& texts_;
    std::string table_name_;
    std::string index_name_;
    bool updateho_matrix_ = false;
    std::unique_ptr<TUpdatesTablefields> updates_;
    std::unique_ptr<MasterChangeRecorder> recorder_;
};

// The customer form's search list n (0 to 9): the list window on "SEARCH0<n>", owned by
// `owner`, its header the entry's caption without one trailing ":" and its caption that text
// and " Maintenance". The caller shows it (modally) and frees it.
std::unique_ptr<TFrmMatrix_Listman> CreateCustomerSearchList(const MaintenanceEnv& env,
                                                             MatrixListTexts& texts, int list,
                                                             std::string entry_caption, QWidget* owner);

} // namespace bo
