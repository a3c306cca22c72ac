// TRentalsInfo: a customer's current rentals (or rental history) at the register, with the
// total of the customer's unpaid fines and "Apply Fines", which adds one line of the store's
// fines product per unpaid fine to the open sale. The fines are marked paid in RENTALS.DBF when
// the sale that carries them is posted (MarkPostedSaleFinesPaid, rental_fines.h), so a sale
// that is voided leaves them unpaid.
//
// The lists come from local SQL over rentals.dbf (or renthist.dbf) of the store's data
// directory joined with plu.dbf for the item's description (pludesc); the customer code and
// the fines product code are bound parameters, the table paths are quoted whole.
#pragma once

#include <QObject>

#include <memory>
#include <string>
#include <string_view>

#include "platform/data/data_source.h"
#include "platform/data/query.h"
#include "platform/ui/form.h"

class QLabel;

namespace platform::data {
class Field;
}

namespace platform::ui {
class Button;
class DBGrid;
} // namespace platform::ui

namespace reg {

class RegisterContext;

// Texts of the form.
inline constexpr const char* kNoRentalRecordsCaption = "No Records Found";
inline constexpr const char* kNoRentalHistoryText = "The customer has no rental history.";
inline constexpr const char* kNoCurrentRentalsText = "The customer does not have any outstanding rentals.";
inline constexpr const char* kNoFineDepartmentCaption = "Error: Cannot Find Fine Department";
inline constexpr const char* kNoFineDepartmentText =
    "Please add a PLU entry for fines, and set-up the fines product code.\nUpdate local databases.";
// The smallest size the form may be given, and the height the history view adds.
inline constexpr int kRentalsInfoMinWidth = 440;
inline constexpr int kRentalsInfoMinHeight = 242;
inline constexpr int kRentalHistoryExtraHeight = 160;

class TRentalsInfo : public platform::ui::Form {
public:
    // Creation runs FormCreate: history 1 shows the history view, 0 the current rentals.
    TRentalsInfo(RegisterContext& context, QWidget* owner, std::string customer_code, int history);
    ~TRentalsInfo() override;

    // Shows the form modally for the customer when it has rows; otherwise the box "No Records
    // Found" with the text of the view.
    static void ShowRentals(RegisterContext& context, QWidget* owner, std::string_view customer_code,
                            int history);
    // The customer's rental notice (rental_notice.h).
    static void RentalNotice(RegisterContext& context, std::string_view customer_code, std::string* notice);

    // Handlers.
    void FormCreate();
    void FormClose();
    void FormResize();
    void ButtonApplyFinesClick();
    void ButtonCloseClick();
    // "0.00" of a number; the "hhmm" text of a time as "hh:mm" (1 to 4 characters get ":"
    // before the third; others are shown as stored).
    std::string OnGetTextForDollars(const platform::data::Field& field) const;
    std::string OnGetTextForTime(const platform::data::Field& field) const;
    static std::string TimeText(std::string_view text);

    // Steps.
    void OpenCurrentRentals();
    void OpenRentalHistory();
    // The DEPT of the fines product in plu.dbf of the register's data directory; empty when
    // it has no row.
    std::string FineDepartment();
    // The application key hook (key-down only): Enter in the grid applies the fines (the key
    // goes on); Left and Right in the grid scroll it a column (swallowed); Escape closes the
    // form (swallowed). True when swallowed.
    bool AppMessage(int key);

    const std::string& CustomerCode() const { return customer_code_; }
    bool History() const { return history_ != 0; }
    int RowCount() const { return row_count_; }
    double TotalFines() const { return total_fines_; }
    bool HookInstalled() const { return hook_ != nullptr; }

    // Controls (design names).
    QLabel* LabelCustomerNameCaption = nullptr;
    QLabel* LabelCustomerName = nullptr;
    QLabel* LabelCustomerCodeCaption = nullptr;
    QLabel* LabelCustomerCode = nullptr;
    QLabel* LabelTotalFinesCaption = nullptr;
    QLabel* LabelTotalFines = nullptr;
    platform::ui::DBGrid* DBGridRentals = nullptr;
    platform::ui::Button* ButtonApplyFines = nullptr;
    platform::ui::Button* ButtonClose = nullptr;

    platform::data::Query QryCurrentRentals;
    platform::data::Query QryRentalHistory;
    platform::data::Query QryFineDepartment;
    platform::data::DataSource DataSource;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    class KeyHook;
    void open_query(platform::data::Query& query, const std::string& sql, bool bind_customer);
    void set_columns();
    std::string customer_name() const;

    RegisterContext& context_;
    std::string customer_code_;
    int history_ = 0;
    int row_count_ = 0;
    double total_fines_ = 0.0;
    int last_height_ = 0;
    int last_width_ = 0;
    std::unique_ptr<KeyHook> hook_;
    bool closed_ = false;
};

} // namespace reg
