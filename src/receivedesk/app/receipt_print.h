// The full-page receipt and transfer prints on the report kit: the standard print
// (TReceiptForm2), the one with list cost, discount and actual cost (TReceiptForm2ActualCost)
// and the style print in landscape (TFormXferPrintFashion). Each runs over the receipt's lines
// and ends in the registered report preview, from which the user prints. The numbers and
// texts come from receipt_print_totals.h; the forms only place them.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/report/report.h"
#include "receivedesk/app/receipt_print_totals.h"
#include "receivedesk/app/receive_options.h"

namespace platform::ui {
class UiService;
}
namespace shared {
struct SetupContext;
class TXMLLanguage;
} // namespace shared

namespace receivedesk {

class TL_XferLangtype;

// The receipt header as the prints read it.
struct ReceiptPrintHeader {
    std::string idnum;
    int store = 0;  // STORE_, the destination
    int fstore = 0; // FSTORE_, the source
    double jdate = 0;
    int type = 0; // 1 stock receipt, else stock transfer
    int status = 0;
    std::string invoice;
    std::string vendor;
    std::array<std::string, 3> notes;
    // SHIP_DATE and DELV_DATE; unset when the header has no such fields.
    std::optional<double> ship_date;
    std::optional<double> delv_date;
};

// A store's or a vendor's name and address lines.
struct ReceiptPrintAddress {
    std::string name;
    std::array<std::string, 4> lines;
};

// What a print reads of its program.
struct ReceiptPrintSource {
    ReceiptPrintHeader header;
    std::string description;
    std::vector<ReceiptPrintLine> lines;
    // The item of a code (exists false when it is not in the item table).
    std::function<ReceiptPrintItem(const std::string& code)> item;
    // The store of a number from the store table (opened and closed by the call): unset when
    // the store is missing; an exception when the table cannot be opened.
    std::function<std::optional<ReceiptPrintAddress>(int store)> store;
    // The vendor when the form's vendor table stands on it; unset otherwise.
    std::function<std::optional<ReceiptPrintAddress>(const std::string& vendor)> vendor;
    // Company name and four address lines.
    std::array<std::string, 5> company;
    ReceiveOptions options;
    bool alt_code_shown = false;
    bool casavel = false;
    std::string tax1_name; // the store's name of tax 1
    const TL_XferLangtype* xfer = nullptr;
};

// One column of a print: its key (names the header label "H<key>" and the detail label
// "D<key>"), its caption, position and alignment.
struct ReceiptPrintColumn {
    std::string key;
    std::string caption;
    double left = 0;
    double width = 0;
    platform::report::HAlign align = platform::report::HAlign::Left;
};

class TReceiptPrintForm {
public:
    virtual ~TReceiptPrintForm();
    TReceiptPrintForm(const TReceiptPrintForm&) = delete;
    TReceiptPrintForm& operator=(const TReceiptPrintForm&) = delete;

    // The notes, the deposit column and the preview of the report over the lines. Without
    // lines nothing is shown: false.
    bool Start(platform::ui::UiService& ui);
    // The same up to the laid-out pages, without showing them (null without lines).
    std::shared_ptr<const platform::report::PreparedReport> Prepare();

    ReceiptPrintKind Kind() const { return kind_; }
    bool DepositColumn() const { return deposit_column_; }
    const ReceiptPrintTotals& Totals() const { return totals_; }
    // An item by name on a band ("" when there is none).
    platform::report::Label* LabelOf(std::string_view band, std::string_view name) const;

    platform::report::Report QuickRep1;
    platform::report::Band* TitleBand = nullptr;
    platform::report::Band* PageHeaderBand = nullptr;
    platform::report::Band* ColumnHeaderBand = nullptr;
    platform::report::Band* DetailBand = nullptr;
    platform::report::Band* SummaryBand = nullptr;
    platform::report::Memo* NotesMemo = nullptr;

protected:
    TReceiptPrintForm(ReceiptPrintKind kind, const shared::SetupContext& setup, ReceiptPrintSource source);
    // Builds the bands; each print gives its columns.
    void Build(const std::vector<ReceiptPrintColumn>& columns);
    std::string Translate(std::string_view english);

    // The report's handlers.
    void QuickRep1BeforePrint(bool& print);
    void DetailBeforePrint(bool& print);
    void SummaryBeforePrint(bool& print);

private:
    void collect_notes();
    void decide_deposit_column();
    void fill_party_block();
    void fill_second_party_block();
    void hide_cost_parts();
    std::optional<ReceiptPrintAddress> find_store(int number, bool& opened);
    platform::report::Label& label(platform::report::Band& band, std::string name, std::string caption,
                                   double left, double top, double width,
                                   platform::report::HAlign align = platform::report::HAlign::Left);
    platform::report::Shape& rule(platform::report::Band& band, std::string name, double left, double top,
                                  double width, double height, platform::report::ShapeKind kind);
    double band_width() const;
    bool shows_cost() const;

    ReceiptPrintKind kind_;
    ReceiptPrintSource source_;
    std::unique_ptr<shared::TXMLLanguage> language_;
    std::vector<ReceiptPrintColumn> columns_;
    ReceiptPrintTotals totals_;
    bool deposit_column_ = false;
    std::size_t row_ = 0;  // the line being printed
    std::size_t next_ = 0; // the next line the report asks for
};

class TReceiptForm2 : public TReceiptPrintForm {
public:
    TReceiptForm2(const shared::SetupContext& setup, ReceiptPrintSource source);
};

class TReceiptForm2ActualCost : public TReceiptPrintForm {
public:
    TReceiptForm2ActualCost(const shared::SetupContext& setup, ReceiptPrintSource source);
};

class TFormXferPrintFashion : public TReceiptPrintForm {
public:
    TFormXferPrintFashion(const shared::SetupContext& setup, ReceiptPrintSource source);
};

// The print the options choose (the style option, else the actual-cost option, else the
// standard one); the narrow receipt is another print.
std::unique_ptr<TReceiptPrintForm> MakeReceiptPrint(const shared::SetupContext& setup,
                                                    ReceiptPrintSource source);

} // namespace receivedesk
