// The two points dialogs of the sale's customer.
//
// TFormQuickPoints: the clerk gives the customer extra loyalty points by hand, with a reason.
// Save adds the points to the customer's record at once and appends one line to point.dat of
// the register's working directory, a file the register only writes:
//
//   4,92,9013,<register number>,<mm/dd/yyyy>,<hh:nn>,<store>,<terminal>,<cashier>,<clerk>,
//   <customer code>,<points, two decimals>,<reason>  then CR LF
//
// (fields separated by commas, no quoting; register number, store, terminal, cashier and clerk
// from the sale's header; cp1252 text). A comma, CR or LF in the reason becomes a blank, so
// every line keeps its 13 fields.
//
// TFormPontelPoints: the loyalty partner's points award for a mobile phone number. The register
// writes the request PONTEL-DATA.JSON into its own data directory (alternate_data_directory),
// runs the partner's program PONTEL.BAT from its program directory and waits for it, then reads
// the answer PONTEL-RESULT.JSON that the program leaves in the same directory. The request, six
// lines each ending CR LF, written whole (a new file renamed over the old one), ASCII only:
//
//   {
//   "transaction_id":"<transaction text as a JSON string>",
//   "transaction_time":"<UTC now, yyyy-mm-ddThh:nn:ssZ>",
//   "mobile_number":"<10 digits>",
//   "order_total":<amount, two decimals>
//   }
//
// The answer's members read: status ("success" when awarded), message (the clerk's text) and
// data.point_balance (the new balance, a number or a number's text). A missing member reads
// as empty text (a balance of 0). An old answer is removed before the program runs, so a
// program that leaves none is never answered with the previous exchange's result.
#pragma once

#include <string>
#include <string_view>

#include "platform/data/data_source.h"
#include "platform/ui/form.h"

class QLabel;

namespace platform::ui {
class Button;
class DBText;
class Edit;
} // namespace platform::ui

namespace reg {

class RegisterContext;

// The awards file of the working directory, and the partner's files and program.
inline constexpr const char* kPointsFileName = "point.dat";
inline constexpr const char* kPontelRequestFile = "PONTEL-DATA.JSON";
inline constexpr const char* kPontelResultFile = "PONTEL-RESULT.JSON";
inline constexpr const char* kPontelProgram = "PONTEL.BAT";

// The dialogs declare no signals or slots of their own, so they need no meta-object of their own.
class TFormQuickPoints : public platform::ui::Form {
public:
    // FormCreate: centred on the screen, the focus on the points edit.
    explicit TFormQuickPoints(RegisterContext& context, QWidget* parent = nullptr);
    ~TFormQuickPoints() override;

    // The award: the bound customer record put into edit (retried), PTS_AWRD and PTS_BAL
    // raised by the points (the leading number of the points text, 0 when there is none),
    // posted (retried), the customer panel marked for redrawing and the line appended. A
    // table error reaches the caller before any line is written. Nothing without a bound table.
    void btnSaveClick();
    // Appends the line of an award of these points with the reason typed; a file that cannot
    // be opened or written is skipped silently.
    void WriteToPointsFile(double points);

    QLabel* lblCustomerName = nullptr;       // hidden, not used
    platform::ui::DBText* DBText2 = nullptr; // first name
    platform::ui::DBText* DBText1 = nullptr; // last name
    QLabel* Label1 = nullptr;                // "Add Points:"
    QLabel* Label2 = nullptr;                // "Reason :"
    platform::ui::Edit* Edit1 = nullptr;     // points
    platform::ui::Edit* Edit2 = nullptr;     // reason
    platform::ui::Button* btnSave = nullptr;
    platform::ui::Button* btnClose = nullptr;
    // Set by the caller to the customer table standing on the customer.
    platform::data::DataSource DataSourceCustomer;

private:
    RegisterContext& context_;
};

class TFormPontelPoints : public platform::ui::Form {
public:
    // FormCreate: centred on the screen, the focus on the transaction edit.
    explicit TFormPontelPoints(RegisterContext& context, QWidget* parent = nullptr);
    ~TFormPontelPoints() override;

    // Puts the transaction text and the amount ("%.2f") into their edits and shows the dialog
    // modally.
    platform::ui::ModalResult ShowForSale(std::string_view transaction, double amount);

    // The exchange. Each failed check shows its message, moves the focus and leaves the dialog
    // open: an empty transaction text, a phone number that is not 10 characters or not all
    // digits, an amount (the leading number of its text) of 0, a request file that cannot be
    // written. Otherwise the request is written, the partner's program run with the register
    // minimized (a program that cannot start is not waited for), the answer shown, and the
    // dialog closes with OK.
    void btnAwardPointsClick();
    // Enter moves on: transaction to phone, phone to amount, amount to the award button, and
    // on the award button runs the exchange.
    void edtTransactionNumberKeyPress(char& key);
    void edtPhoneNumberKeyPress(char& key);
    void edtAmountKeyPress(char& key);
    void btnAwardPointsKeyPress(char& key);

    QLabel* lblTransactionNumber = nullptr;
    platform::ui::Edit* edtTransactionNumber = nullptr;
    QLabel* lblPhoneNumber = nullptr;
    platform::ui::Edit* edtPhoneNumber = nullptr;
    QLabel* lblAmount = nullptr;
    platform::ui::Edit* edtAmount = nullptr;
    platform::ui::Button* btnAwardPoints = nullptr; // not a tab stop
    platform::ui::Button* btnClose = nullptr;       // not a tab stop

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The failed check's message, with the focus moved to the control.
    void refuse(const char* message, QWidget* focus);

    RegisterContext& context_;
};

} // namespace reg
