// TJ_prochkForm: what the customer of the current sale has bought before. Every line of the
// customer's purchase history (the store's PROFILE file, read only) is listed newest first
// with year-to-date, last-year and total sums, the customer's points and balance. The clerk can
// filter by product code, print the highlighted transaction on the receipt printer, or ask
// that the customer's last transaction be rung up again ("Repeat Last Order"): the request is
// kept in the context (RepeatOrder) and window message 1133 asks the main form to add its
// lines after the dialog has closed.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <QDate>

#include "platform/ui/form.h"
#include "register/data/record_layer.h"

class QLabel;
class QTableWidget;

namespace platform::ui {
class Button;
class Edit;
} // namespace platform::ui

namespace reg {

class RegisterContext;

// The purchase-history language block (first bytes of I_PROCHK.<language>).
inline constexpr std::size_t kHistoryTextBytes = 167;

// One history line.
struct TDetail_Obj {
    QDate date;
    std::int32_t store = 0;
    std::string posnum;
    std::string code;
    std::string desc;
    double qty = 0.0;
    double amount = 0.0;
};

// The dialog declares no signals or slots of its own, so it needs no meta-object of its own.
class TJ_prochkForm : public platform::ui::Form {
public:
    explicit TJ_prochkForm(RegisterContext& context, QWidget* owner = nullptr);
    ~TJ_prochkForm() override;

    // Header, grid and history of the customer, then the modal show: 0 after Close or Repeat
    // Last Order, -1 otherwise.
    int Execute(int handle, BpRecord& record, const std::string& customer_code);
    void BindRecord(int handle, BpRecord& record);
    // The customer's lines (only those of the product code when one is given), newest first,
    // with the three sums.
    void LoadHistory(const std::string& product_code, const std::string& customer_code);
    void ClearHistory();
    void RepeatLastOrder();
    void ApplyFont();

    // Handlers.
    void BitBtn1Click();       // Close
    void BitBtn2Click();       // Print
    void bbtnRepeatOrderClick();
    void edtProductCodeChange();
    // Draws (fills) one cell; the first drawing of row 1's transaction number keeps it as the
    // last-order number.
    void DrawGrid1DrawCell(int col, int row);
    void FormKeyPress(char& key);
    void FormDestroy();

    // The text of a cell as drawn.
    std::string CellText(int col, int row) const;
    // The language text at the offset of the block (empty when missing).
    std::string HistoryText(std::size_t offset) const;

    // Controls (design names).
    QLabel* lblCustomerCode = nullptr;
    QLabel* lblName = nullptr;
    QLabel* lblBusinessName = nullptr;
    QLabel* lblPoints = nullptr;
    QLabel* lblBalance = nullptr;
    QLabel* lblYearToDate = nullptr;
    QLabel* lblLastYear = nullptr;
    QLabel* lblTotal = nullptr;
    QTableWidget* DrawGrid1 = nullptr;
    platform::ui::Edit* edtProductCode = nullptr;
    platform::ui::Button* BitBtn1 = nullptr; // Close
    platform::ui::Button* BitBtn2 = nullptr; // Print
    platform::ui::Button* bbtnRepeatOrder = nullptr;

    // State.
    std::string CustomerCode;
    double YearToDate = 0.0;
    double LastYear = 0.0;
    double Total = 0.0;
    std::string LastOrder;
    bool Loaded = false;
    bool RepeatRequested = false; // Repeat Last Order was pressed in this dialog
    std::vector<TDetail_Obj> Lines;

private:
    void draw_all();
    std::string line_description(const std::string& code, const std::string& dept, const std::string& own) const;

    RegisterContext& context_;
    std::vector<std::uint8_t> texts_;
    int handle_ = -1;
    BpRecord* record_ = nullptr;
    bool destroyed_ = false;
};

// Opens the purchase history of the customer: -1 when PROFILE cannot be opened, otherwise the
// dialog's answer. Afterwards message 1133 is posted to the main form when this call's Repeat
// Last Order made the request.
int profile_check(RegisterContext& context, const std::string& customer_code);

} // namespace reg
