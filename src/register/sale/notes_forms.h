// The notes dialogs: TFormCustomerNotes, the six note lines of the sale's customer (kept,
// and printed on the receipt printer), and TFormPluNotes, the six note lines of an item.
// The caller positions the table on the customer or item and binds it. The edit boxes show
// the notes when bound and write nothing on their own: only Save puts the row into edit state
// and posts notes1 to notes6, so Cancel (and Print) leave the record as it was.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/data/data_source.h"
#include "platform/ui/form.h"

class QLabel;

namespace platform::data {
class DataSet;
}

namespace platform::ui {
class Button;
class DBText;
class Edit;
} // namespace platform::ui

namespace reg {

class RegisterContext;

inline constexpr int kNoteLines = 6;
// Printed columns of a note line, and the most of a note that is printed.
inline constexpr std::size_t kNotePrintColumns = 40;
inline constexpr std::size_t kNotePrintChars = 120;

// The printed lines of one note: its first 120 characters in lines of 40, each "%-40.40s"; none
// for an empty note.
std::vector<std::string> NotePrintLines(const std::string& note);

// What the two dialogs share: six captioned edit boxes and Save.
// The dialog declares no signals or slots of its own, so it needs no meta-object of its own.
class TFormNotes : public platform::ui::Form {
public:
    ~TFormNotes() override;

    // The edit boxes show the bound row's notes1 to notes6 (empty for a missing field).
    void LoadNotes();
    // Puts the bound table into edit state (retried for the register's tables), sets notes1
    // to notes6 from the edit boxes and posts; nothing without a bound table.
    void btnSaveClick();

    std::array<QLabel*, kNoteLines> NoteLabels{}; // "Notes 1:" .. "Notes 6:"
    std::array<platform::ui::Edit*, kNoteLines> DBEdits{};
    platform::ui::Button* btnSave = nullptr;

protected:
    TFormNotes(RegisterContext& context, QWidget* parent, const std::string& name, int notes_top);
    virtual platform::data::DataSet* NotesDataSet() const = 0;

    RegisterContext& context_;
};

class TFormCustomerNotes : public TFormNotes {
public:
    // FormCreate: left edge 10, as wide as the screen less 20.
    explicit TFormCustomerNotes(RegisterContext& context, QWidget* parent = nullptr);
    ~TFormCustomerNotes() override;

    // Binds DataSourceCustomer to the positioned customer table and shows its notes.
    void BindCustomer(platform::data::DataSet& customers);
    // Prints the edit boxes' texts, saved or not, when the receipt printer is the primary
    // printer: the name line, each note in lines of 40, the feed and the cut.
    void btnPrintClick();

    platform::data::DataSource DataSourceCustomer;
    platform::ui::DBText* DBText2 = nullptr; // first name
    platform::ui::DBText* DBText1 = nullptr; // last name
    platform::ui::Button* btnClose = nullptr;
    platform::ui::Button* btnPrint = nullptr;

protected:
    platform::data::DataSet* NotesDataSet() const override { return DataSourceCustomer.GetDataSet(); }
};

class TFormPluNotes : public TFormNotes {
public:
    // FormCreate: left edge 10, as wide as the main form less 20.
    explicit TFormPluNotes(RegisterContext& context, QWidget* parent = nullptr);
    ~TFormPluNotes() override;

    // Binds DataSourcePlu to the positioned item-notes table and shows its notes.
    void BindItem(platform::data::DataSet& items);

    platform::data::DataSource DataSourcePlu;
    platform::ui::Button* bbtnClose = nullptr;

protected:
    platform::data::DataSet* NotesDataSet() const override { return DataSourcePlu.GetDataSet(); }
};

} // namespace reg
