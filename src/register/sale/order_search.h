// The order search dialogs: the layaway search (TFormLayawaySearch, layaway_search) and the
// special-order search (TFormSpecialOrderSearch, special_order_search). Each shows the main
// form's open order table in a grid, moves the grid to the nearest key 700 ms after the clerk
// stops typing in the search box, and hands the chosen order number back to the caller.
//
// While a dialog is open, an invisible prompt field on its top strip carries the dialog's key
// handler and is the main form's dialog key handler, so scanner data reaches the dialog. The
// table's index tag (and, for special orders, its record filter) is restored whatever way the
// dialog ends.
#pragma once

#include <QTimer>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data/data_source.h"
#include "platform/ui/form.h"
#include "platform/ui/keys.h"

class QLabel;

namespace platform::data {
class Field;
}

namespace platform::ui {
class Button;
class ComboBox;
class DBGrid;
class Edit;
class Panel;
class StatusBar;
} // namespace platform::ui

namespace reg {

class RegisterContext;
class T_atget_field;
class TOrvantaTable;
class TTableLayaway;
class TTableSpecial;

// The touch layout section of the search dialogs' keypad.
inline constexpr const char* kOrderSearchTouchSection = "SEARCH_PRODUCT_CODE";
// Sizes of the language blocks the dialogs load and the places of their texts.
inline constexpr std::size_t kPluManTextBytes = 3643;     // I_PLUMAN
inline constexpr std::size_t kLanguageTextBytes = 773;    // LANGUAGE
inline constexpr std::size_t kLanguageCancelOffset = 630; // "Cancel" of the standard texts
inline constexpr std::size_t kPluManCancelOffset = 369;   // where it is copied
inline constexpr std::size_t kPluManOkOffset = 3218;
inline constexpr std::size_t kPluManInfoOffset = 3617;

// Money as the pick lists show it ("0.00").
std::string DollarText(double value);
// A date field of an order: empty for null or a value not above 0, else "mm/dd/yyyy".
std::string OrderDateText(const platform::data::Field& field);
// A pickup time "HHMM" on the 12-hour clock: "09:30 am", "01:45 pm", "01 pm" for "13"; a
// text of fewer than two characters gives " am".
std::string PickupTimeText(std::string_view text);

// What the two search dialogs share: the controls, the language texts, the prompt field, the
// typing, timer, search, OK and keypad.
class TFormOrderSearch : public platform::ui::Form {
    Q_OBJECT
public:
    ~TFormOrderSearch() override;

    // The modal part: sets up the grid on `table`, selects the tag `key` ("POSNUM",
    // "CUSTCODE" or "CUSTNAME", any case) and shows the dialog with `buffer` as the first
    // search text. 0 with the chosen order number in buffer on OK, else -1 (buffer unchanged).
    // The table's former index tag is restored, also when an exception ends it.
    int Execute(TOrvantaTable& table, std::string_view key, std::string& buffer);

    // Event handlers (the tests call them directly).
    void Edit1Change();
    void Edit1KeyDown(int& key, platform::ui::ShiftState shift);
    virtual void FormKeyDown(int& key, platform::ui::ShiftState shift);
    void TimerBitBtn1ClickTimer();
    // OK: searches while a search is pending (selecting Edit1's text unless from_edit), else
    // accepts the current record.
    void BitBtn1Click(bool from_edit = false);
    void DBGrid1DblClick();
    void BitBtn3Click() {}
    void SpeedButton0Click(int tag);
    // The text the grid shows for a field of the table.
    std::string FieldText(const platform::data::Field& field) const;
    // Positions the table on the nearest key at or after `text` in the chosen tag's order.
    void Search(const std::string& text);

    bool Pending() const { return pending_; }
    const std::string& SearchFieldName() const { return search_field_; }
    const std::string& IndexTag() const { return tag_; }
    T_atget_field* PromptField() const { return prompt_field_.get(); }
    // The language texts after creation (the product-inquiry block, with the Cancel text).
    const std::vector<std::uint8_t>& PluManTexts() const { return plu_texts_; }

    platform::ui::Panel* Panel2 = nullptr;
    QLabel* Label1 = nullptr;
    platform::ui::Edit* Edit1 = nullptr;
    platform::ui::DBGrid* DBGrid1 = nullptr;
    platform::data::DataSource DataSource1;
    platform::ui::Panel* Panel1 = nullptr;
    platform::ui::Button* BitBtn1 = nullptr; // OK, the default button
    platform::ui::Button* BitBtn2 = nullptr; // Cancel, Escape
    platform::ui::Button* BitBtn3 = nullptr; // "Info", hidden
    platform::ui::Panel* PanelTouchScr = nullptr;
    platform::ui::StatusBar* StatusBar1 = nullptr;
    QTimer TimerBitBtn1Click;

protected:
    TFormOrderSearch(RegisterContext& context, const std::string& name, const char* latch_class);

    // Font step of the opening: label sizes, Edit1's place, the strip's height.
    virtual void FitToFont();
    // Makes the table's fields the grid shows visible, with their titles and text handlers.
    virtual void SetupFields(TOrvantaTable& table) = 0;
    virtual std::string DialogCaption() const = 0;
    virtual std::string OrderNumberCaption() const = 0;
    // The text the grid shows for a field (the field's own text when it has no handler).
    void SetText(const platform::data::Field& field,
                 std::function<std::string(const platform::data::Field&)> text);
    void FitLabel1();
    void SetEdit1Text(const std::string& text, bool with_change);

    friend int open_order_search(RegisterContext&, TFormOrderSearch&, TOrvantaTable&, std::string_view,
                                 std::string&);

    RegisterContext& context_;
    TOrvantaTable* table_ = nullptr;
    std::string* buffer_ = nullptr;
    std::unique_ptr<T_atget_field> prompt_field_;
    platform::ui::Edit* prompt_edit_ = nullptr;

private:
    std::vector<std::uint8_t> plu_texts_;
    const char* latch_class_;
    bool pending_ = false;
    bool change_attached_ = true;
    std::string search_field_;
    std::string tag_;
    std::map<std::string, std::function<std::string(const platform::data::Field&)>> texts_;
};

class TFormLayawaySearch : public TFormOrderSearch {
    Q_OBJECT
public:
    explicit TFormLayawaySearch(RegisterContext& context);

protected:
    void SetupFields(TOrvantaTable& table) override;
    std::string DialogCaption() const override { return "Select Layaway"; }
    std::string OrderNumberCaption() const override { return "Layaway Order #"; }
};

class TFormSpecialOrderSearch : public TFormOrderSearch {
    Q_OBJECT
public:
    // Binds to the main form's special-order table; with table service on and a ServArea
    // field, installs the clerk and table filter and switches it on.
    TFormSpecialOrderSearch(RegisterContext& context, TTableSpecial& table);
    // Switches the table's filtering off and removes the record filter.
    ~TFormSpecialOrderSearch() override;

    void FormCreate();
    void cmbxServAreaChange();
    // The record filter: the signed-in clerk's orders, of the chosen table when one is chosen.
    bool FilterByClerkAndArea(platform::data::DataSet& table);
    // Scanner data (key 254) positions on the scanned order number and accepts an exact match.
    void FormKeyDown(int& key, platform::ui::ShiftState shift) override;

    QLabel* lblServArea = nullptr;
    platform::ui::ComboBox* cmbxServArea = nullptr;

protected:
    void FitToFont() override;
    void SetupFields(TOrvantaTable& table) override;
    std::string DialogCaption() const override { return "Select Special Order"; }
    std::string OrderNumberCaption() const override { return "Special Order #"; }

private:
    TTableSpecial& special_;
    bool table_service_ = false;
    bool has_serv_area_ = false;
    bool has_clerk_ = false;
    bool filter_installed_ = false;
};

// The layaway search on the main form's layaway table: 0 with the chosen order number in
// buffer, -1 when cancelled. Logs "layaway search2 LP" when it closes.
int layaway_search(RegisterContext& context, TTableLayaway& table, std::string_view key, std::string& buffer);
// The special-order search: the same on the special-order table; logs "SpecialOrderSearch3 LP".
int special_order_search(RegisterContext& context, TTableSpecial& table, std::string_view key,
                         std::string& buffer);

} // namespace reg
