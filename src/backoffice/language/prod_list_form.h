// The product list picker "Product List": a modal, read-only grid over PLU.DBF with an
// incremental search on any index, columns from I_PLUMN.INI, vendor filtering and vendor cost
// display, and single or multiple selection. One form for the order program, the screen
// set-up program and the back office's older form (a variant chosen at creation); the
// receiving program derives its own variant from it (receivedesk/forms).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data/dataset.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/form.h"

class QLabel;
class QEvent;

namespace platform::data {
class DataSource;
class Field;
class Table;
} // namespace platform::data
namespace platform::ui {
class Button;
class ComboBox;
class DBGrid;
class Edit;
class Panel;
class UiService;
} // namespace platform::ui
namespace shared {
struct SetupContext;
}

namespace bo {

class TCommObj2;
class TI_PLUMANlangtype;
class TPLU_Tablefields;

// The item-maintenance language record as the product lists use it: loaded by the first list
// created in a program run whose file is usable (held more than 2317 bytes, text at 31 not
// empty), then kept here for the rest of the run with the two standard texts beside it. The
// program keeps one in its context and hands it to every list it creates.
struct ProdListLanguage {
    std::unique_ptr<TI_PLUMANlangtype> record; // null until a usable record was loaded
    std::string active_search;
    std::string active_index;
    ProdListLanguage();
    ~ProdListLanguage();
};

// What a product list needs from its program.
struct ProdListEnv {
    shared::SetupContext* setup = nullptr; // the data directory and language code
    platform::ui::UiService* ui = nullptr; // modal runs and messages
    ProdListLanguage* language = nullptr;  // the program's record (null: no relabelling)
    TCommObj2* scanner = nullptr;          // the program's scanner input object, or none
};

// The index chooser's entry object: the display name of the index's field and the field.
class ProdListIndexEntry;

class TFormProdList : public platform::ui::Form {
    Q_OBJECT
public:
    enum class Variant {
        Order,       // the purchase-order program's form: everything
        ScreenSetup, // the screen set-up program's: the same without SelectProductEx
        BackOffice,  // the back office's older form (see SelectProductBackOffice)
    };

    // Creates the form, opens PLU.DBF of the data directory and builds the columns.
    TFormProdList(const ProdListEnv& env, Variant variant, QWidget* parent = nullptr);
    ~TFormProdList() override;

    Variant GetVariant() const { return variant_; }

    // Controls (objectName as the member's name).
    platform::ui::Panel* Panel1;
    QLabel* LabelTitle;
    platform::ui::Button* BitBtnOk;     // default button
    platform::ui::Button* BitBtnCancel; // Esc
    platform::ui::Panel* PanelSearch;
    QLabel* LabelSearch;
    platform::ui::Edit* EditSearch;
    QLabel* LabelIndex;
    platform::ui::ComboBox* ComboBoxIndex;
    platform::ui::DBGrid* DBGrid1;
    platform::data::Table* TablePLU;
    platform::data::DataSource* DataSourcePLU;

    // The look-up of the order and screen set-up programs: the items whose status is 0, of
    // the vendor when one is given; the chosen code, or "" when cancelled. Not in the back
    // office's form (platform::Error).
    std::string SelectProduct(const std::string& vendor);
    // The order program's positioned look-up (platform::Error in the other variants): opens
    // on the search text in the index named like the field, of the vendor (all three vendor
    // columns with all_vendors) when one is given. Closes the table in every case.
    std::string SelectProductEx(const std::string& search, const std::string& vendor, bool all_vendors,
                                const std::string& field_name);
    // The back office's one look-up (platform::Error in the other variants): as
    // SelectProductEx, but the list shows every item whose status is 0 whatever the vendor,
    // and "VENDCODE1" does not fill the search box.
    std::string SelectProductBackOffice(const std::string& search, const std::string& vendor,
                                        const std::string& field_name);

    // The codes of the rows selected when Ok was pressed (empty when none were).
    const std::vector<std::string>& SelectedCodes() const { return selected_codes_; }
    // The directory searched for an alternate "plu.dbf" by SelectProduct (empty: none).
    std::string AlternateDirectory;
    bool Accepted() const { return accepted_; }
    const std::string& SavedIndexName() const { return saved_index_name_; }

    // Event handlers.
    void ComboBoxIndexChange();
    void EditSearchChange();
    void DataSourcePLUDataChange();
    void BitBtnOkClick();
    void BitBtnCancelClick();
    void FormClose();

protected:
    // What the receiving variant changes.
    struct Behaviour {
        bool read_only = true;     // the table is opened read-only
        bool relabel = true;       // field labels from the language record
        bool value_display = true; // money and cost display
        bool settings_columns = true;
        bool save_index = true;
    };
    TFormProdList(const ProdListEnv& env, Variant variant, const Behaviour& behaviour, QWidget* parent);

    // The default columns, added when I_PLUMN.INI gave fewer than two. `at_creation`: the
    // build at creation (else after an index choice).
    struct DefaultColumn {
        const char* field;
        int width;      // characters; 0: the field's display width
        int align_left; // 1 left, 0 right, -1 by position (the first three left)
    };
    virtual std::vector<DefaultColumn> default_columns(bool at_creation) const;
    // Whether a column of the field is left-aligned when its settings entry or default does
    // not say (a default of alignment -1).
    virtual bool column_left_aligned(const platform::data::Field& field, int position) const;
    // The index was chosen by the user; the receiving variant rebuilds the columns.
    virtual void index_chosen() {}

    // The creation steps after the layout: the language texts, opening the table, the
    // scanner input and the columns. The public constructor runs them; a variant's
    // constructor runs them once its own members are set.
    void create_list();
    // The fields of a fresh open, before the chooser is filled (the receiving variant sets
    // its labels and display handlers here).
    virtual void fields_opened() {}
    // Opens the table as at creation (filter off, read-only, chooser filled, index fields
    // shown).
    void OpenTable();
    // Builds the grid's columns (I_PLUMN.INI, then the defaults); `at_creation` also moves the
    // chooser to the saved index name.
    void BuildColumns(bool at_creation);
    void SynchronizeSearch();
    // Runs the form modally and answers the code as the order program's look-ups form it.
    std::string run_modal_look_up();
    // The list's filter, a predicate over the record: status 0 or empty (with_status), and
    // VENDOR (with all_vendors also VENDOR_2 or VENDOR_3) equal to the vendor when one is
    // given. A failure shows "Filter except: " and the text, and the list goes on with the
    // status alone.
    void set_vendor_filter(const std::string& vendor, bool all_vendors, bool with_status);
    void clear_filter();
    void remember_vendor_fields();
    void forget_vendor_fields();
    // Sets the table's index to the chooser's entry (when it differs) and shows its field.
    void apply_index_choice();
    platform::data::Field* active_index_field() const;
    void show_index_field(platform::data::Field* field);

    const ProdListEnv env_;
    const Variant variant_;
    const Behaviour behaviour_;
    std::unique_ptr<TPLU_Tablefields> PLUfields;
    bool updating_ = false;
    bool searching_ = false;
    bool accepted_ = false;
    std::string vendor_;
    bool all_vendors_ = false;
    platform::data::Field* vendor_field_ = nullptr;
    platform::data::Field* vendor2_field_ = nullptr;
    platform::data::Field* vendor3_field_ = nullptr;
    platform::data::Field* status_field_ = nullptr;
    std::vector<std::string> selected_codes_;
    std::vector<platform::data::Bookmark> chosen_rows_; // the grid's selection at Ok
    std::string saved_index_name_;
    bool alternate_taken_ = false;
    int index_column_ = -1; // position of the index column among the grid's columns
    std::vector<platform::ui::DBGrid::Column> base_columns_; // the columns before the index column

    // Centres the form on the window that owns it (the active window, else the screen)
    // before each look-up.
    void centre_on_owner();
    bool CentreOnOwner = true;

    bool event(QEvent* event) override;

private:
    void build_form();
    void apply_language();
    void fill_index_chooser();
    void relabel_fields();
    void attach_display_handlers();
    std::string cost_text(const platform::data::Field& cost) const;
    void select_chooser_entry(const std::string& index_name);
    void take_alternate_directory();
    std::string positioned_look_up(const std::string& search, const std::string& vendor, bool all_vendors,
                                   const std::string& field_name, bool back_office);

    std::unique_ptr<platform::data::Table> table_;
    std::unique_ptr<platform::data::DataSource> source_;
};

// The chooser's text of an index expression: "+" read as ";", "," and ")" as "("; the part
// before the first ";", and of that the part after the first "(" when it holds one
// ("STR(DEPT,4)+CODE" gives "DEPT", "UPPER(DESC)" gives "DESC").
std::string index_expression_field(const std::string& expression);

// A list's grid columns and, after them, the column of the active index's field (read-only)
// when none of them shows it; an empty column otherwise, so the grid keeps its shape.
std::vector<platform::ui::DBGrid::Column> columns_with_index_field(std::vector<platform::ui::DBGrid::Column> columns,
                                                                  const platform::data::Field* field);

// The item language text that labels an item field (by the field's name, any case; the
// alternate numbers PLU_NUM2 to PLU_NUM5 included); empty when the record holds none.
std::string ItemFieldLabelText(const TI_PLUMANlangtype& record, std::string_view field);

} // namespace bo
