// The customer statement's two forms: the start-date dialog TFormCustStatementDate and the
// report TFormQrCustStatement over the temporary statement table (TempCustStatement.dbf: one
// row per printed line with the fields JDate, PosNum, Desc_, Charges, HST, Total, Credits and
// Balance). The statement function prepares the rows, asks the date and previews the report.
//
// Report layout (units of 1/96 inch inside Letter portrait with 12.7 mm margins, 720 wide;
// font Arial):
//   title band QRBand1 (rule at its bottom): the company name and address lines 1 to 4, each
//     centred in a 200-wide label in the middle of the page (Arial 12 point bold);
//     "CUSTOMER STATEMENT" at the top right; "Customer Code : " and "Customer Name : " lines
//     at the left (Arial 10 point bold, as wide as their text);
//   column header band QRBand2 (framed bottom, left and right): "Date", "Trans#",
//     "Description", "Sales Charges", "HST", "Total", "Credits", "Balance", the five amount
//     captions right-aligned;
//   detail band QRBand3: the date (Arial 9 point), the transaction number, the description
//     (184 wide) and the five amounts right-aligned in 70-wide labels, in those columns.
#pragma once

#include <QDateEdit>
#include <QLabel>

#include <array>
#include <cstdint>
#include <string>

#include "platform/report/report.h"
#include "platform/time/datetime.h"
#include "platform/ui/form.h"

namespace platform::ui {
class Button;
}

namespace reg {

class RegisterContext;

// The company name and the four address lines the statement's title shows.
struct CompanyIdentity {
    std::string name;
    std::array<std::string, 4> address;
};
// The company identity of the register's system settings (as UTF-8).
CompanyIdentity CompanyIdentityOf(const RegisterContext& context);

// An amount of the statement: "0.00" pattern (two decimals, the sign kept, no thousands
// separators), empty for 0.
std::string StatementAmountText(double amount);
// A row's date as "mmm dd/yyyy"; empty for the zero date.
std::string StatementDateText(platform::TDateTime date);

// No signals or slots of its own: the library builds without the meta-object compiler.
class TFormCustStatementDate : public platform::ui::Form {
public:
    explicit TFormCustStatementDate(RegisterContext& context, QWidget* owner = nullptr);

    // Shows the dialog modally: the picker's date after OK, else the zero date.
    platform::TDateTime AskStartDate();
    // The picker's date (the date part of the value).
    void SetDate(platform::TDateTime date);
    platform::TDateTime Date() const;

    QLabel* Label1 = nullptr;
    QDateEdit* DateTimePicker1 = nullptr;
    platform::ui::Button* BitBtn1 = nullptr; // OK
    platform::ui::Button* BitBtn2 = nullptr; // Cancel

private:
    RegisterContext& context_;
};

class TFormQrCustStatement {
public:
    // Takes the register's store and terminal settings.
    explicit TFormQrCustStatement(RegisterContext& context);
    TFormQrCustStatement(const TFormQrCustStatement&) = delete;
    TFormQrCustStatement& operator=(const TFormQrCustStatement&) = delete;

    platform::report::Report QuickRep{"QuickRep"};
    platform::report::Band* QRBand1 = nullptr; // title
    platform::report::Band* QRBand2 = nullptr; // column header
    platform::report::Band* QRBand3 = nullptr; // detail
    // Title.
    platform::report::Label* QRLabelCompany = nullptr;
    std::array<platform::report::Label*, 4> QRLabelAddress{};
    platform::report::Label* QRLabelTitle = nullptr;
    platform::report::Label* QRLabelCustCode = nullptr;
    platform::report::Label* QRLabelCustName = nullptr;
    // Detail.
    platform::report::Label* QRLabelDate = nullptr;
    platform::report::Label* QRLabelPosNum = nullptr;
    platform::report::Label* QRLabelDesc = nullptr;
    platform::report::Label* QRLabelCharges = nullptr;
    platform::report::Label* QRLabelHst = nullptr;
    platform::report::Label* QRLabelTotal = nullptr;
    platform::report::Label* QRLabelCredits = nullptr;
    platform::report::Label* QRLabelBalance = nullptr;

    // Set by the caller: the company identity the title shows, and a text it keeps.
    CompanyIdentity Company;
    std::string CallerText;
    // The settings taken at creation.
    const std::uint8_t* StoreSettings = nullptr;
    const std::uint8_t* TerminalSettings = nullptr;

    // The company block from Company; the customer code and name of the sale's header.
    void QuickRepBeforePrint(platform::report::Report& report, bool& print);
    // One row of the report's data set: every label of the band emptied, then the date
    // (unless zero), number, description and the amounts that are not 0.
    void QRBand3BeforePrint(platform::report::Band& band, bool& print);

private:
    RegisterContext& context_;
};

} // namespace reg
