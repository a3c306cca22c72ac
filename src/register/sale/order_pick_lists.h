// Two pick lists the register opens for the customer of the sale: the customer's orders
// (TFormSpecialOrdersOnCustomer: the special orders, or the order-master contracts, with what
// has been paid on each; answers the chosen order number) and the ship-to addresses
// (TFormShipAddr: answers the chosen ship-to number).
#pragma once

#include <string>
#include <string_view>

#include "platform/data/data_source.h"
#include "platform/ui/form.h"
#include "platform/ui/keys.h"

namespace platform::data {
class Field;
}

namespace platform::ui {
class Button;
class DBGrid;
class Panel;
} // namespace platform::ui

namespace reg {

class RegisterContext;
class TQrySpecial;
class TTableShipAddr;

class TFormSpecialOrdersOnCustomer : public platform::ui::Form {
    Q_OBJECT
public:
    explicit TFormSpecialOrdersOnCustomer(RegisterContext& context, QWidget* parent = nullptr);
    ~TFormSpecialOrdersOnCustomer() override;

    // The customer and the order query, set by the caller before Execute.
    std::string CustCode;
    TQrySpecial* Query = nullptr;

    // Opens the query for the customer (by "POSNUM" on the special-order table, else the
    // contract columns), shows the list and answers the chosen row's order number (contractnm
    // when the query has it, else posnum), or empty text when cancelled. The caller closes the
    // query.
    std::string Execute();

    // "HHMM" as "HH:MM"; a text of 3 characters or fewer gives empty text.
    static std::string FormatTime(std::string_view text);
    // ROAAMT00 + ... + ROAAMT11 of the current row, stopping at the first that cannot be read.
    double PaymentsTotal() const;
    // The row's total (totalcont, else total) less its payments total.
    double AmountDue() const;
    // The text the grid shows for a column of the current row.
    std::string FieldText(const platform::data::Field& field) const;
    // Enter clicks OK, Escape clicks Cancel.
    void FormKeyDown(int& key, platform::ui::ShiftState shift);

    platform::ui::Panel* Panel1 = nullptr;
    platform::ui::DBGrid* DBGrid = nullptr;
    platform::data::DataSource DataSource;
    platform::ui::Button* bbtnOk = nullptr;
    platform::ui::Button* bbtnCancel = nullptr;

private:
    std::string order_number_column() const;
    std::string total_column() const;

    RegisterContext& context_;
};

class TFormShipAddr : public platform::ui::Form {
    Q_OBJECT
public:
    explicit TFormShipAddr(RegisterContext& context, QWidget* parent = nullptr);
    ~TFormShipAddr() override;

    // The caller's place for the chosen ship-to number (written only on OK).
    int* ShipTo = nullptr;

    // Writes the current row's seq_ into ShipTo; the button then closes with OK.
    void bbtnOkClick();
    void DbGridDblClick();
    void FormCreate() {}

    platform::ui::DBGrid* DbGrid = nullptr;
    platform::data::DataSource DataSource;
    platform::ui::Button* bbtnOk = nullptr;
    platform::ui::Button* bbtnCancel = nullptr;

private:
    RegisterContext& context_;
};

// The customer's orders list as the received-on-account payment opens it: answers the chosen
// order number, or empty text when cancelled or nothing was chosen. Closes the query.
std::string SpecialOrdersOnCustomer(RegisterContext& context, TQrySpecial& query,
                                    std::string_view customer_code);

// The ship-to pick list on the caller's ship-to table (ranged to the customer's addresses,
// its columns titled): the chosen ship-to number, or 0 when cancelled.
int ChooseShipAddress(RegisterContext& context, TTableShipAddr& table);

} // namespace reg
