// TI_PluLK2Form "Order Information": the purchase-order lines of one item whose order is
// placed (STATUS 1), with the quantity still expected, the order's due date and its state.
#pragma once

#include <memory>
#include <string>

#include "platform/data/data_source.h"
#include "platform/ui/form.h"

class QWidget;

namespace platform {
class Clock;
}
namespace platform::data {
class DataSet;
class Field;
} // namespace platform::data
namespace platform::ui {
class Button;
class DBGrid;
class UiService;
} // namespace platform::ui
namespace shared {
struct SetupContext;
}

namespace bo {

class TI_L_PORDERlangtype;
class TOrvantaTable;
class TTablePOrders;

class TI_PluLK2Form : public platform::ui::Form {
    Q_OBJECT
public:
    TI_PluLK2Form(shared::SetupContext& setup, platform::Clock& clock, platform::ui::UiService& ui,
                  QWidget* parent = nullptr);
    ~TI_PluLK2Form() override;

    // Points the tables at the data directory and loads the purchase-order texts (the built-in
    // English captions stay when that record is not valid).
    void FormCreate();
    // Shows the item's lines modally; the tables are closed afterwards. Nothing is shown when
    // the line table cannot be opened.
    void ShowItemOrders(const std::string& code);
    // A line is shown when it is the item's and its order has STATUS 1.
    bool TablePDetFilterRecord(platform::data::DataSet& lines);
    void FormDestroy();

    // Display texts of the line fields.
    std::string OrderedText(const platform::data::Field& ordered);
    std::string DueDateText();
    std::string LineStateText();

    QWidget* Panel1 = nullptr; // top
    QWidget* Panel2 = nullptr; // bottom
    platform::ui::Button* BitBtn1 = nullptr;
    platform::ui::DBGrid* DBGrid1 = nullptr;
    platform::data::DataSource DataSource1;
    TOrvantaTable* TablePDet() const { return lines_.get(); }
    TTablePOrders* TablePO() const { return orders_.get(); }
    const std::string& ItemCode() const { return code_; }

private:
    // The order of the current line (the order table already on it is not searched again).
    bool find_order();
    shared::SetupContext& setup_;
    platform::Clock& clock_;
    platform::ui::UiService& ui_;
    std::unique_ptr<TOrvantaTable> lines_;
    std::unique_ptr<TTablePOrders> orders_;
    std::unique_ptr<TI_L_PORDERlangtype> lang_;
    std::string code_;
    bool destroyed_ = false;
};

} // namespace bo
