// The customer form's A/R reports: "Sales History" opens the transaction summary for the
// current customer.
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>

#include "backoffice/customers/customer_form.h"
#include "backoffice/customers/customer_sales_analysis_form.h"
#include "backoffice/customers/transaction_summary_form.h"
#include "platform/data/field.h"
#include "platform/ui/controls.h"
#include "shared/tables/orvanta_table.h"

namespace bo {

// Runs while the form is being built. The group box takes columns 0 and 1 of the given row, and
// build_ar_statements then receives the same grid and row.
void TFrmCustman::build_ar_reports(QGridLayout& grid, int row) {
    gbxReports = new QGroupBox("Reports", tsAR);
    gbxReports->setObjectName("gbxReports");
    auto* line = new QHBoxLayout(gbxReports);
    btnArStatement = new platform::ui::Button(gbxReports, "btnArStatement", "A/R Statement");
    line->addWidget(btnArStatement);
    connect(btnArStatement, &QPushButton::clicked, this, [this] { btnArStatementClick(); });
    Button2 = new platform::ui::Button(gbxReports, "Button2", "Sales History");
    line->addWidget(Button2);
    Button3 = new platform::ui::Button(gbxReports, "Button3", "Sales Analysis");
    line->addWidget(Button3);
    connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
    line->addStretch(1);
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    grid.addWidget(gbxReports, row, 0, 1, 2);
    build_ar_statements(grid, row);
}

// Returns an empty string when the table is missing, closed or empty, or has no CODE field. Both
// report handlers pass that empty code on to SetCustomerFilter unchanged.
std::string TFrmCustman::report_customer_code() const {
    std::string code;
    if (Table1 && Table1->Active() && !Table1->IsEmpty())
        if (platform::data::Field* field = Table1->FindField("CODE")) code = field->AsString();
    return code;
}

// Filled afresh on each click, so a report gets the Reporting and Printer values the form holds at
// that moment.
BreakoutFormEnv TFrmCustman::report_env() const {
    BreakoutFormEnv env;
    env.setup = env_.setup;
    env.clock = env_.clock;
    env.ui = env_.ui;
    env.reporting = Reporting;
    env.printer = Printer;
    return env;
}

// The code is read before the report form is built. That form is a local, destroyed on return, so
// it lives no longer than its SetCustomerFilter call.
void TFrmCustman::Button2Click() {
    const std::string code = report_customer_code();
    TFormSalesdigest1 form(report_env(), this);
    form.SetCustomerFilter(code, false);
}

// Works like Button2Click but with the sales analysis form, which gets the same environment and
// the same customer code.
void TFrmCustman::Button3Click() {
    const std::string code = report_customer_code();
    TFormCustsl1 form(report_env(), this);
    form.SetCustomerFilter(code, false);
}

} // namespace bo
