// The customer statement: start date, statement table, its rows and the preview.
#include "register/customers/customer_statement_run.h"

#include <QGuiApplication>

#include <cstdio>
#include <exception>
#include <string>

#include "platform/core/error.h"
#include "platform/fs/files.h"
#include "platform/ini/ini_file.h"
#include "platform/time/clock.h"
#include "register/core/main_form_tables.h"
#include "register/core/register_context.h"
#include "register/core/register_options.h"
#include "register/data/data_context.h"
#include "register/data/messages.h"
#include "register/data/settings_files.h"
#include "register/print/customer_statement.h"
#include "register/print/page_printing.h"
#include "register/tables/orvanta_queries.h"
#include "shared/sale/transaction_buffer.h"
#include "shared/settings/storetag_layout.h"

namespace reg {

namespace {

constexpr const char* kSection = "CUSTOMER_STATEMENT";
constexpr const char* kStartDateKey = "StartDate";
// The language block's text of a payment received on account.
constexpr std::size_t kPaymentOnAccountText = 1097;

// Sales of these types get a row with tax and total plus their detail lines. Type 6 is handled
// apart in FillStatementTable, and other types leave no row.
bool is_sale_type(std::int64_t type) {
    return type == 0 || type == 1 || type == 26 || type == 27;
}

// Strips blanks only; tabs and line ends stay. A text of nothing but blanks becomes empty, because
// a failed search from the end erases from position 0.
std::string trimmed(std::string text) {
    const std::size_t end = text.find_last_not_of(' ');
    text.erase(end == std::string::npos ? 0 : end + 1);
    const std::size_t start = text.find_first_not_of(' ');
    return start == std::string::npos ? std::string() : text.substr(start);
}

// The description of one detail line: the department's name for a line without a code, else
// its own description or, when empty, the item's.
std::string line_description(MainFormTables& tables, platform::data::DataSet& line) {
    const std::string code = trimmed(line.FieldByName("code").AsString());
    if (code.empty()) {
        const int dept = static_cast<int>(line.FieldByName("dept").AsInteger());
        // The search moves the main form's shared department table to the found row; an unknown
        // department gives an empty description.
        return tables.Departments.FindCode(dept) ? trimmed(tables.Departments.FieldByName("name").AsString())
                                                 : std::string();
    }
    std::string desc = trimmed(line.FieldByName("desc").AsString());
    // The item table is searched only when the line has no description of its own, and is then
    // left on the found row.
    if (desc.empty() && tables.Items.FindCode(code))
        desc = trimmed(tables.Items.FieldByName("desc").AsString());
    return desc;
}

} // namespace

platform::TDateTime LoadStatementStartDate(RegisterContext& context) {
    const RegisterOptionReader reader(context.data());
    const platform::IniFile ini(reader.path());
    // Returns 0 for a missing, malformed or impossible date, which CustomerStatement takes as
    // nothing remembered and replaces with today.
    const std::string text = trimmed(ini.ReadString(kSection, kStartDateKey, ""));
    int month = 0, day = 0, year = 0;
    char tail = 0;
    // The extra character catches trailing text: "03/15/2024" fills three values and passes,
    // "03/15/2024x" fills four and is refused.
    if (std::sscanf(text.c_str(), "%2d/%2d/%4d%c", &month, &day, &year, &tail) != 3) return 0;
    platform::TDateTime date = 0;
    // Refuses dates that fit the pattern but do not exist, such as 02/30/2024.
    return platform::try_encode_date(year, month, day, date) ? date : 0;
}

void SaveStatementStartDate(RegisterContext& context, platform::TDateTime date) {
    const RegisterOptionReader reader(context.data());
    platform::IniFile ini(reader.path());
    // The month, day, year order must stay the one LoadStatementStartDate scans, or the remembered
    // date is lost or misread.
    ini.WriteString(kSection, kStartDateKey, platform::format_date_time("mm/dd/yyyy", date));
}

void CreateStatementTable(RegisterContext& context, CustomerStatementState& state) {
    // An earlier statement's table is closed before its file is removed below, so the file is not
    // deleted while this object has it open.
    if (state.Table) {
        state.Table->Close();
        state.Table.reset();
    }
    TQryTempCustStatement query(context.settings());
    state.Table = std::make_unique<TTableTempCustStatement>(context.settings());
    const std::string path = query.FullPathToTable();
    // A file left by an earlier statement is removed first, so the new table starts empty. The
    // table object made above is not opened until FillStatementTable.
    if (platform::fs::file_exists(path)) platform::fs::remove_file(path);
    query.CreateTable();
}

void FillStatementTable(RegisterContext& context, CustomerStatementState& state) {
    const int on_account = static_cast<int>(context.settings().number(
        context.settings().store_block(), shared::storetag_field(shared::StoreTagField::on_acct_type)));
    MainFormTables& tables = main_form_tables(context);
    TQrySalesdigest sales(context.settings());
    sales.SQL().Clear();
    sales.SQL().Add(" select a.posnum, a.jdate, a.'type', a.tax1, a.total ");
    std::string charged_column;
    // The setting counts from 1 and the columns from 00: a setting of 5 reads "payamoun04", and 12
    // reads "payamoun11". With 0 no column is selected, so no sale counts as charged.
    if (on_account != 0) {
        std::string digits = std::to_string(on_account - 1);
        if (digits.size() < 2) digits.insert(0, 2 - digits.size(), '0');
        charged_column = "payamoun" + digits;
        sales.SQL().Add(" , a." + charged_column);
    }
    sales.SQL().Add(" from " + sales.QuotedPath() + " a ");
    sales.SQL().Add(" where a.custcode = :aCust ");
    sales.SQL().Add(" and a.jdate >= :aDate ");
    // The running balance is built row by row, so the sales must arrive in date order, with the
    // sale number settling equal dates.
    sales.SQL().Add(" order by a.jdate, a.posnum ");
    sales.ParamByName("aCust").SetAsString(SaleCustomerCode(context));
    sales.ParamByName("aDate").SetAsDate(state.Info.StatementStartDate);
    sales.Open();

    TTableTempCustStatement& rows = *state.Table;
    // Needs the table made by CreateStatementTable; state.Table must not be null here.
    rows.Open();
    TQryProfile lines(context.settings());
    // Starts at zero on the chosen start date; earlier sales are not selected and so do not enter
    // the balance.
    double balance = 0.0;
    while (!sales.Eof()) {
        const std::int64_t type = sales.FieldByName("type").AsInteger();
        const std::string posnum = trimmed(sales.FieldByName("posnum").AsString());
        const platform::TDateTime date = sales.FieldByName("jdate").AsDateTime();
        const double total = sales.FieldByName("total").AsFloat();
        // The appended row stays pending while the branches below fill it. Both of them post it,
        // so the two conditions must go on covering the same types.
        if (is_sale_type(type) || type == 6) {
            rows.Append();
            rows.FieldByName("JDate").SetAsDate(date);
            rows.FieldByName("PosNum").SetAsString(posnum);
        }
        if (is_sale_type(type)) {
            rows.FieldByName("HST").SetAsFloat(sales.FieldByName("tax1").AsFloat());
            rows.FieldByName("Total").SetAsFloat(total);
            // An amount in the on-account column puts the sale's total on the balance; otherwise
            // the total goes to Credits and the balance stands. A charged sale of 50.00 followed
            // by a payment of 20.00 shows balances of 50.00 and 30.00.
            const bool charged = !charged_column.empty() && sales.FieldByName(charged_column).AsFloat() != 0;
            if (charged) {
                balance += total;
                rows.FieldByName("Balance").SetAsFloat(balance);
            } else {
                rows.FieldByName("Credits").SetAsFloat(total);
            }
            // The sale's detail lines: the first fills the sale's row, each further one a row
            // of its own.
            lines.Close();
            // One query object serves all the sales, so its text is emptied before it is built
            // again; otherwise the statements would pile up.
            lines.SQL().Clear();
            lines.SQL().Add(" select code, dept, desc, amount from " + lines.QuotedPath());
            lines.SQL().Add(" where posnum = :posnum ");
            lines.ParamByName("posnum").SetAsString(posnum);
            lines.Open();
            bool first = true;
            while (!lines.Eof()) {
                // The first detail line goes into the sale's row that is still pending. Later
                // lines append a row holding just description and charge, so date, number and
                // totals appear once per sale.
                if (!first) rows.Append();
                first = false;
                rows.FieldByName("Desc_").SetAsString(line_description(tables, lines));
                rows.FieldByName("Charges").SetAsFloat(lines.FieldByName("amount").AsFloat());
                rows.Post();
                lines.Next();
            }
            // A sale without detail lines has not been posted by the loop, so its row is posted
            // here.
            if (first) rows.Post();
            lines.Close();
        } else if (type == 6) {
            rows.FieldByName("Credits").SetAsFloat(total);
            // A payment lowers the balance, which may fall below zero when more is paid than was
            // charged since the start date.
            balance -= total;
            rows.FieldByName("Balance").SetAsFloat(balance);
            rows.FieldByName("Desc_").SetAsString(context.LanguageTexts.TextAt(kPaymentOnAccountText));
            rows.Post();
        }
        sales.Next();
    }
    sales.Close();
}

int PreviewCustomerStatement(RegisterContext& context, CustomerStatementState& state, int slot) {
    const std::string name = SlotPrinterName(context, slot);
    // The result is 1 on each path, so it does not tell the caller whether a preview was shown.
    if (name.empty() || !state.Table) return 1;
    TFormQrCustStatement form(context);
    if (!state.Table->Active()) state.Table->Open();
    // Filling leaves the table on its last row; the report has to start from the first one.
    state.Table->First();
    // The form gets a plain pointer; the table stays owned by state and must outlive the preview.
    form.QuickRep.set_data_set(state.Table.get());
    form.Company = CompanyIdentityOf(context);
    PageReportPrinter& printer = page_report_printer(context);
    PrinterSelectionKeeper keep(printer);
    // A printer name that is set but not installed ends without a preview and without a message.
    if (IsInstalledPrinter(printer, name)) {
        printer.SelectPrinter(name);
        printer.Preview(form.QuickRep, context.data().ui());
    }
    return 1;
}

void CustomerStatement(RegisterContext& context, CustomerStatementState& state) {
    // Without a customer code there is nothing to select sales by, so not even the date is asked.
    if (trimmed(SaleCustomerCode(context)).empty()) return;
    try {
        const platform::TDateTime remembered = LoadStatementStartDate(context);
        TFormCustStatementDate dialog(context);
        dialog.SetDate(remembered != 0 ? remembered : platform::date_of(context.clock().now()));
        state.Info.StatementStartDate = dialog.AskStartDate();
    } catch (const platform::FatalExitRequested&) {
        throw;
    } catch (const std::exception& e) {
        show_message(context.data(), 0, e.what());
        return;
    }
    // A date of 0 from the dialog ends the run before anything is saved or any table is replaced.
    if (state.Info.StatementStartDate == 0) return;
    bool shown = false;
    // Qt stacks override cursors, so each one set must be restored exactly once. The shown flag
    // makes repeated calls with the same value harmless, and without a GUI application nothing is
    // done.
    const auto busy = [&shown](bool on) {
        if (!qGuiApp || shown == on) return;
        shown = on;
        if (on)
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QGuiApplication::restoreOverrideCursor();
    };
    try {
        busy(true);
        // Saved before the table is built, so the date is remembered even when the statement then
        // fails.
        SaveStatementStartDate(context, state.Info.StatementStartDate);
        CreateStatementTable(context, state);
        FillStatementTable(context, state);
        // The wait cursor is taken back before the preview opens, as the user works in that
        // window.
        busy(false);
        PreviewCustomerStatement(context, state, 1);
    } catch (const platform::FatalExitRequested&) {
        throw;
    } catch (const std::exception& e) {
        // Restores the cursor after a failure while building; if the preview failed it is already
        // restored and this call does nothing.
        busy(false);
        show_message(context.data(), 0, std::string("Unable to generate Customer Statement\r") + e.what());
    }
}

} // namespace reg
