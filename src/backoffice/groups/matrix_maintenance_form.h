// TFrmMatrixman (unit i_matx1d) "Style Matrix Maintenance" (menu code 55, one open): the
// style matrices of MATRIX.DBF with their X, Y and Z axes in MATRIX2.DBF.
//
// MATRIX.DBF holds one record per matrix (CODE, DESC, BASELEN and per axis its code length
// and description); Z3COMPDESC holds the axis type string, one character per axis X, Y, Z:
// "C" colours, "S" sizes, "W" widths, "0" disabled (fewer than three characters: all
// disabled). MATRIX2.DBF holds the axis codes: BASETYPE = axis (1 X, 2 Y, 3 Z) * 100 + the
// position from 0, COMPCODE the code; its rows are read and rewritten only through key
// ranges on its CODE index (CODE, BASETYPE, COMPCODE). An axis holds positions 0 to 99.
//
// The axis types are chosen only while a new matrix is inserted: a disabled X disables Y, a
// disabled Y disables Z, and each type sits on one axis only. Axis codes are typed into the
// first column of the last row of an axis grid (Enter adds), picked from the pick list
// Panel8 (Insert, double click, popup "Add") or removed (Delete, popup "Delete"); a code must
// be in the axis's list table and not yet on the axis ("Code Exists", "Invalid Code"). The
// axis lists reach MATRIX2 only when the matrix is posted.
//
// Change records: head-office mode marks "183,53" ("*" post, "~" delete); store mode with
// updateho_matrix appends to PLUUPD.DAT the header line (fields 1, 4, 5, 6, 7, 8, 9, A, 3) and
// one line per non-empty axis ("X1:", "X2:" ... / "Y<n>:" / "Z<n>:"). Deleting a matrix also
// deletes its MATRIX2 rows, so a later matrix of the same code starts with empty axes.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "backoffice/groups/matrix_list_form.h"
#include "backoffice/language/maintenance_form.h"

class QGroupBox;
class QMenu;
class QPainter;
class QRect;

namespace platform::ui {
class DBEdit;
class DrawGrid;
class StringGrid;
} // namespace platform::ui

namespace bo {

class TMatrix_Tablefields;
class TMatrix2_Tablefields;
class TMatrixLookup_Tablefields;
class TUpdatesTablefields;

inline constexpr int kMenuCodeStyleMatrix = 55;
inline constexpr int kMatrixAxisPositions = 100;
inline constexpr const char* kMatrixAxisFull = "An axis holds at most 100 codes";

class TFrmMatrixman : public MaintenanceForm {
    Q_OBJECT
public:
    static void SetCalledFromMenu(bool on);

    // `list_texts`: the shared texts of the list window this window opens.
    TFrmMatrixman(const MaintenanceEnv& env, MatrixListTexts& list_texts, QWidget* parent = nullptr);
    ~TFrmMatrixman() override;

    struct AxisCode {
        std::string code;
        std::string description;
    };
    struct AxisControls {
        QGroupBox* group = nullptr;
        platform::ui::ComboBox* type = nullptr;
        platform::ui::DBEdit* description = nullptr;
        platform::ui::DBEdit* length = nullptr;
        platform::ui::DrawGrid* grid = nullptr;
    };

    platform::ui::DBEdit* DBEdit1; // CODE
    platform::ui::DBEdit* DBEdit2; // DESC
    platform::ui::DBEdit* DBEdit3; // BASELEN
    QGroupBox* GroupBox3;          // X-Axis
    QGroupBox* GroupBox5;          // Y-Axis
    QGroupBox* GroupBox1;          // Z-Axis
    platform::ui::ComboBox* ComboBox_XAxis;
    platform::ui::ComboBox* ComboBox_YAxis;
    platform::ui::ComboBox* ComboBox_Zaxis;
    platform::ui::DrawGrid* DrawGrid_X_Axis;
    platform::ui::DrawGrid* DrawGrid_Y_Axis;
    platform::ui::DrawGrid* DrawGrid_Z_Axis;
    QMenu* PopupMenu1; // Add, Delete
    platform::ui::Panel* Panel8;
    platform::ui::StringGrid* StringGrid1;
    platform::ui::Button* Button1; // List Maintenance
    QMenu* PopupMenu2;             // Colour, Size, Width
    TOrvantaTable* Table2 = nullptr;
    TOrvantaTable* Matrix_Lookup = nullptr;

    // Axis 1 (X), 2 (Y) or 3 (Z).
    const std::vector<AxisCode>& AxisList(int axis) const { return axes_[axis - 1]; }
    const AxisControls& Axis(int axis) const { return controls_[axis - 1]; }
    const std::string& PendingCode(int axis) const { return pending_[axis - 1]; }
    // The axis type names and grid headings ("Disabled", "Colour", "Size", "Width", "Code",
    // "Description"), held to 21 bytes.
    const std::array<std::string, 6>& ShortTexts() const { return short_; }

    void ComboBox_XAxisChange();
    // The grid handlers, the axis taken from the grid's tag.
    void DrawGrid_X_AxisDrawCell(platform::ui::DrawGrid& grid, QPainter& painter, int col, int row,
                                 const QRect& rect, bool selected);
    // The text of a cell: heading, code and description, or the pending code of the entry row.
    std::string DrawGrid_X_AxisGetEditText(const platform::ui::DrawGrid& grid, int col, int row) const;
    void DrawGrid_X_AxisKeyPress(platform::ui::DrawGrid& grid, char& key);
    void DrawGrid_X_AxisSetEditText(platform::ui::DrawGrid& grid, int col, int row, const std::string& text);
    void DrawGrid_X_AxisKeyDown(platform::ui::DrawGrid& grid, int& key);
    void DrawGrid_X_AxisDblClick(platform::ui::DrawGrid& grid);
    void Popup_Insert1Click(int axis);
    void Popup_Delete1Click(int axis);
    // The add rule for one axis.
    void AddAxisCode(int axis, const std::string& code);
    // Removes the code of the grid's current row.
    void RemoveAxisRow(int axis);
    // The pick list: shows Panel8 with the axis's list table; Enter / double click / Esc.
    void ShowPickList(int axis);
    void StringGrid1KeyDown(int& key);
    void StringGrid1DblClick();
    void HidePickList();
    // Loads the current matrix's axes from MATRIX2.
    void LoadAxes();
    void Table1BeforePost();
    void Table1AfterDelete();
    // The list window on COLOUR, SIZE or WIDTH ("C", "S", "W"), modal, owned by this window.
    void OpenListMaintenance(const std::string& kind);

protected:
    void CreateFieldAccessors() override;
    void LoadLanguageTexts() override;
    void AfterTableOpened() override;
    void FormCreated() override;
    void RecordShown() override;
    void Table1AfterInsert() override;
    std::vector<MaintenanceIndexEntry> IndexEntries() const override;
    CopyKeyRule CopyKey() const override { return CopyKeyRule::None; }
    bool DeleteNeedsNoModifier() const override { return false; }
    void NoteChangeRecord(bool deleting) override;
    void WriteChangeRecord() override;
    void DropChangeRecord() override;

private:
    int axis_of(const platform::ui::DrawGrid& grid) const;
    char type_letter(int axis) const;
    const char* list_file(int axis) const;
    void refill_type_combos(bool all_names);
    void set_type(int axis, const std::string& name);
    void refresh_grid(int axis);
    void update_control_states();
    void rewrite_axis_rows(const std::string& code);
    void delete_axis_rows(const std::string& code);
    std::string lookup_description(int axis, const std::string& code);

    MatrixListTexts& list_texts_;
    std::array<AxisControls, 3> controls_{};
    std::array<std::vector<AxisCode>, 3> axes_{};
    std::array<std::string, 3> pending_{};
    std::array<std::string, 6> short_{};
    std::array<std::string, 3> list_titles_{}; // colour, size, width
    bool updateho_matrix_ = false;
    bool loading_ = false;
    std::string deleted_code_;
    std::unique_ptr<TOrvantaTable> table2_;
    std::unique_ptr<TOrvantaTable> lookup_;
    std::unique_ptr<TMatrix_Tablefields> matrix_;
    std::unique_ptr<TMatrix2_Tablefields> matrix2_;
    std::unique_ptr<TMatrixLookup_Tablefields> lookup_fields_;
    std::unique_ptr<TUpdatesTablefields> updates_;
    std::unique_ptr<MasterChangeRecorder> recorder_;
    std::vector<shared::FeedRecord> axis_lines_;
};

} // namespace bo
