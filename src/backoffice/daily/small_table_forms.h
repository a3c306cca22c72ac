// Small master tables of the data directory on the maintenance pattern; none prints, and
// only the tare form writes change records (the registers read the other tables directly).
//
// TFrmtareman "Tare Table Maintenance" (menu code 36, two open): TARE.DBF by TARE_NUM;
// DBEdit1 TARE_NUM ("tare num"), DBEdit2 WEIGHT ("weight": no sign, at most two decimals, put
// right while typed). Texts from I_TARMAN.<language> when valid. The navigator's add, delete,
// edit and post buttons read "Add", "Del", "Edit", "Sav". A register linked to the store keeps
// its own tare file: outside head-office mode every posted tare goes to every terminal's
// UPDATES.PLU as the tare record "107", "30", "1", TARE_NUM, WEIGHT, and a deleted one with
// "X" for the weight (TareFeedRecord); a terminal that missed it is named in a warning.
//
// TFrmnegaman "Negative Check File Maintenance" (menu code 41, one open): NEGATIVE.DBF in file
// order (no search panel; TempTable on CODE for the duplicate test); DBEdit1 CODE ("Code:"),
// DBEdit2 NAME ("Name:"). Texts from I_NEGMAN.<language> when valid. The navigator keeps its
// glyphs.
//
// TFrmUOMman "Unit of Measure Table Maintenance" (menu code 51, one open): UOM.DBF by CODE in
// an editing grid (CODE "Code", DESC "Description", BASE_FIELD, PLUSMINUS); CODE is writable
// only while adding; a double click on the third column steps BASE_FIELD 0 to 4 and back to
// 0, on the fourth toggles PLUSMINUS; the search is typed in capitals; the key checks leave
// the focus where it is. No language record.
//
// TFrmCCOMMman "Clerk Commision Table Maintenance" (menu code 54, one open): CLRKCOMM by
// CLERK# in an editing grid titled "Clerk", "Department", "Percent", "Name"; the name column
// shows the clerk's NAME from USER.DBF ("Default" for an empty clerk, except while adding a
// record whose department is also empty; empty when the clerk is unknown). An empty PERCENT is
// refused with "Employee Commission is Invalid " (unless the table is empty), a clerk and
// department pair already there while adding with " Employee Commission Already Exists ".
// New records always go at the end of the table; a failed search cancels the pending change.
//
// The tare, negative and unit forms refuse an empty key with " Code # is Invalid " unless the table is empty,
// and a key already there while adding with " Code # Already Exists ", the focus on DBEdit1.
#pragma once

#include <memory>
#include <string>

#include "backoffice/language/maintenance_form.h"
#include "shared/feed/feed_line.h"

class QLabel;

namespace platform::ui {
class DBEdit;
class DBGrid;
} // namespace platform::ui

namespace bo {

inline constexpr int kMenuCodeTareTable = 36;
inline constexpr int kMenuCodeNegativeCheckFile = 41;
inline constexpr int kMenuCodeUnitsOfMeasure = 51;
inline constexpr int kMenuCodeClerkCommissions = 54;
inline constexpr const char* kTextCodeNumberInvalid = " Code # is Invalid ";
inline constexpr const char* kTextCodeNumberExists = " Code # Already Exists ";

class TUpdatesTablefields;

// The registers' tare record of the current tare: 107, 30, 1, the number and the weight
// ("%g"), or "X" for a deleted tare.
shared::FeedRecord TareFeedRecord(const platform::data::DataSet& tare, bool deleted);

// The weight as typed, put right: the first "-" removed and the text cut two digits after
// its ".".
std::string TareWeightText(const std::string& typed);

class TFrmtareman : public MaintenanceForm {
    Q_OBJECT
public:
    static void SetCalledFromMenu(bool on);

    explicit TFrmtareman(const MaintenanceEnv& env, QWidget* parent = nullptr);
    ~TFrmtareman() override;

    QLabel* Label1; // "tare num"
    QLabel* Label2; // "weight"
    platform::ui::DBEdit* DBEdit1;
    platform::ui::DBEdit* DBEdit2;

    void Table1AfterInsert() override;
    void DBEdit2Change();
    void LoadLanguageTexts() override;

protected:
    std::vector<MaintenanceIndexEntry> IndexEntries() const override;
    void CheckRecord() override;
    void CreateFieldAccessors() override;
    void NoteChangeRecord(bool deleting) override;
    void WriteChangeRecord() override;
    void DropChangeRecord() override;

private:
    std::unique_ptr<TUpdatesTablefields> updates_;
    // The registers' line of the post or delete under way, written after it.
    std::unique_ptr<shared::FeedRecord> register_line_;
};

class TFrmnegaman : public MaintenanceForm {
    Q_OBJECT
public:
    static void SetCalledFromMenu(bool on);

    explicit TFrmnegaman(const MaintenanceEnv& env, QWidget* parent = nullptr);
    ~TFrmnegaman() override;

    QLabel* Label1; // "Code:"
    QLabel* Label2; // "Name:"
    platform::ui::DBEdit* DBEdit1;
    platform::ui::DBEdit* DBEdit2;

    void Table1AfterInsert() override;
    void LoadLanguageTexts() override;

protected:
    std::vector<MaintenanceIndexEntry> IndexEntries() const override { return {}; }
    void CheckRecord() override;
};

class TFrmUOMman : public MaintenanceForm {
    Q_OBJECT
public:
    static void SetCalledFromMenu(bool on);

    explicit TFrmUOMman(const MaintenanceEnv& env, QWidget* parent = nullptr);
    ~TFrmUOMman() override;

    platform::ui::DBGrid* DBGrid1;

    void Table1AfterInsert() override;
    // A double click on grid column `column` (from 0).
    void DBGrid1DblClick(int column);

protected:
    std::vector<MaintenanceIndexEntry> IndexEntries() const override { return {{"CODE", "Code", "CODE"}}; }
    void CheckRecord() override;
    QWidget* CheckFocusControl() const override { return nullptr; }
    bool SearchInCapitals() const override { return true; }

private:
    void code_writable();
};

class TFrmCCOMMman : public MaintenanceForm {
    Q_OBJECT
public:
    static void SetCalledFromMenu(bool on);

    explicit TFrmCCOMMman(const MaintenanceEnv& env, QWidget* parent = nullptr);
    ~TFrmCCOMMman() override;

    platform::ui::DBGrid* DBGrid1;
    TOrvantaTable* UserTable = nullptr;

    // The text the name column shows for the current record.
    std::string ClerkName();
    // An insert in the middle of the table becomes an append after the last record.
    void Table1AfterInsert() override;
    // The first column takes keys only while adding; the first two take no printable
    // character but digits.
    void DBGrid1KeyPress(char& key);

protected:
    std::vector<MaintenanceIndexEntry> IndexEntries() const override {
        return {{"CLERK#", "Clerk", "CLERK_"}};
    }
    void CheckRecord() override;
    QWidget* CheckFocusControl() const override { return nullptr; }
    bool SearchInCapitals() const override { return true; }
    bool CancelOnSearchError() const override { return true; }

private:
    std::unique_ptr<TOrvantaTable> user_table_;
};

} // namespace bo
