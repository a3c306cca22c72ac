// The back office's modal product pickers over PLU.DBF: the product look-up the customer form
// uses (TFormProductList) and the Brantel edition's look-up of the item form
// (TFormProdListBrant), one base with the differences as virtual steps.
//
// I_PLUMN.INI (data directory), section "i_PLUMN": ProdListCount, ProdList1.. (unused, field,
// width in characters; negative: left-aligned), INDEXNAME (upper case, written on closing on
// another index than the remembered one).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/data/dataset.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/form.h"

class QLabel;
class QColor;

namespace platform {
class Clock;
}
namespace platform::data {
class DataSource;
class Field;
class Table;
} // namespace platform::data
namespace platform::ui {
class Button;
class ComboBox;
class Edit;
class Panel;
class UiService;
} // namespace platform::ui
namespace shared {
struct SetupContext;
}

namespace bo {

class ShellHost;
class TPLU_Tablefields;
class TTableDept;
class TTableVendor;

struct ProductLookupEnv {
    const shared::SetupContext* setup = nullptr;
    platform::Clock* clock = nullptr;
    platform::ui::UiService* ui = nullptr;
    ShellHost* shell = nullptr; // the scanner link (null: none)
};

class ProductLookupForm : public platform::ui::Form {
    Q_OBJECT
public:
    ~ProductLookupForm() override;

    // Shows the look-up modally: the chosen item's CODE, or "" when cancelled.
    std::string SelectProduct();

    platform::ui::Panel* Panel1;
    QLabel* LabelTitle;
    platform::ui::Button* Button1; // "Ok", default
    platform::ui::Button* Button2; // "Cancel"
    QLabel* LabelIndex;
    platform::ui::ComboBox* ComboBox2; // the index chooser
    QLabel* LabelSearch;
    platform::ui::Edit* Edit2; // the search box
    platform::ui::DBGrid* DBGrid1;
    platform::data::Table* Table1;
    platform::data::DataSource* DataSource1;

    // The index name the closing compares with.
    const std::string& RememberedIndex() const { return remembered_index_; }
    // The column width unit: the pixel width of "_" in the form's font, plus 1.
    int CharWidth() const;

    // Event handlers (a null sender: called by the form itself).
    void ComboBox2Change(bool from_user = true);
    void Edit2Change(bool from_user = true);
    virtual void DataSource1DataChange();
    void Button1Click();
    void Button2Click();
    void FormClose();
    // The row colour: red for a STATUS of 1.
    std::optional<QColor> DBGrid1DrawColumnCell() const;
    std::string Table1PRICEGetText(const platform::data::Field& field) const;
    std::string Table1DEPTGetText(const platform::data::Field& field) const;
    std::string Table1VENDORGetText(const platform::data::Field& field) const;

protected:
    struct DefaultColumn {
        const char* field;
        int width; // characters; 0: the grid's default width
        bool left;
    };

    ProductLookupForm(const ProductLookupEnv& env, const char* name, bool read_only_lookups);
    // The creation steps; a derived constructor runs them once its members are set.
    void FormCreate();

    void PrepareTable();
    void FillIndexList();
    void SyncSearch();
    void SaveIndexName();
    // Adds a column of the field: read-only, left-aligned (title too) unless numeric or boolean.
    static void AddGridColumn(std::vector<platform::ui::DBGrid::Column>& grid, const std::string& field_name,
                              bool read_only, platform::data::FieldType type);
    // The settings columns, then `defaults` when fewer than two came from the file, then the
    // empty search column. Reads INDEXNAME into `index_name` when given.
    void BuildLayout(const std::vector<DefaultColumn>& defaults, std::string* index_name);
    // Shows the key field in the search column unless another column shows it.
    void TargetSearchColumn();
    // Remembers and selects the first index of the list (when it has one) and empties the
    // search text without a search.
    void StartOnFirstIndex();

    // The differences of each look-up.
    virtual bool IsExcludedIndexField(const std::string&) const { return false; }
    virtual void BuildFirstColumns() = 0; // the layout at creation
    virtual void IndexChosen() = 0;       // after the user set another index
    virtual bool RegistersScanner() const = 0;
    virtual void TableOpening() {} // before the first open (calculated fields)
    virtual void BeforeShow() {}   // before the modal run
    virtual void ChoiceTaken() {}  // after a choice, on the chosen row

    platform::data::Field* KeyField() const;
    bool eventFilter(QObject* watched, QEvent* event) override;

    const ProductLookupEnv env_;
    std::unique_ptr<TPLU_Tablefields> PLUfields;
    std::unique_ptr<TTableDept> dept_;
    std::unique_ptr<TTableVendor> vendor_;
    std::string remembered_index_;
    bool updating_ = false;
    bool searching_ = false;
    bool accepted_ = false;
    bool scanner_hooked_ = false; // Edit2's focus changes go to the scanner link

private:
    std::unique_ptr<platform::data::Table> table_;
    std::unique_ptr<platform::data::DataSource> source_;
};

class TFormProductList : public ProductLookupForm {
    Q_OBJECT
public:
    explicit TFormProductList(const ProductLookupEnv& env);

    void BuildInitialColumns();
    void BuildStyleColumns();
    void BuildItemColumns();

protected:
    void BuildFirstColumns() override { BuildInitialColumns(); }
    void IndexChosen() override;
    bool RegistersScanner() const override { return true; }
};

class TFormProdListBrant : public ProductLookupForm {
    Q_OBJECT
public:
    explicit TFormProdListBrant(const ProductLookupEnv& env);

    // The caller's result list (null: none); a choice adds the header line and its own line.
    std::vector<std::string>* ResultList = nullptr;

    void BuildColumns();
    bool IsExcludedIndexField(const std::string& field_name) const override;
    static std::string ChoiceHeaderLine();
    void AddChoiceLines();
    void Table1CalcFields();
    void DataSource1DataChange() override {}

protected:
    void BuildFirstColumns() override { BuildColumns(); }
    void IndexChosen() override { TargetSearchColumn(); }
    bool RegistersScanner() const override { return false; }
    void TableOpening() override;
    void BeforeShow() override;
    void ChoiceTaken() override;

private:
    std::vector<std::string> excluded_fields_;
    std::optional<platform::data::Bookmark> chosen_row_;
};

} // namespace bo
