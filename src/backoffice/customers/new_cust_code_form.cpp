// The New Customer Code dialog (see new_cust_code_form.h).
#include "backoffice/customers/new_cust_code_form.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/data/table.h"
#include "platform/ui/controls.h"
#include "platform/ui/ui_service.h"

namespace bo {

namespace pu = platform::ui;

// Asks for a new customer code and refuses one that is already in use. The constructor builds the
// controls, wires both buttons and ends with FormCreate, which needs the entry to exist. Execute
// then runs the dialog; OK passes the entry through CodeExists and either stays open or sets a
// modal result. The entry itself carries the answer, so its text must not change between the
// closing click and the return of Execute.
TFormNewCustCode::TFormNewCustCode(std::string customer_dir, std::string already_exists, pu::UiService& ui,
                                   QWidget* parent)
    : Form(parent, "FormNewCustCode"), customer_dir_(std::move(customer_dir)),
      already_exists_(std::move(already_exists)), ui_(ui) {
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    SetCaption("New Customer Code");
    KeyPreview = true;
    GroupBox1 = new QGroupBox("Enter New Customer Code", this);
    GroupBox1->setObjectName("GroupBox1");
    edNewCustCode = new pu::Edit(GroupBox1, "edNewCustCode");
    edNewCustCode->setMaxLength(kNewCustCodeLength);
    auto* box = new QVBoxLayout(GroupBox1);
    box->addWidget(edNewCustCode);
    bbtnOk = new pu::Button(this, "bbtnOk", "OK");
    bbtnOk->setDefault(true);
    bbtnCancel = new pu::Button(this, "bbtnCancel", "Cancel");
    bbtnCancel->Cancel = true;
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(bbtnOk);
    buttons->addWidget(bbtnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(GroupBox1);
    layout->addLayout(buttons);
    setFixedSize(320, 130);
    connect(bbtnOk, &QPushButton::clicked, this, [this] { bbtnOkClick(); });
    connect(bbtnCancel, &QPushButton::clicked, this, [this] { bbtnCancelClick(); });
    FormCreate();
}

void TFormNewCustCode::FormCreate() {
    edNewCustCode->clear();
    edNewCustCode->setFocus();
}

std::string TFormNewCustCode::Execute() {
    ShowModal(ui_);
    // Cancel has emptied the entry by now, so an empty string means either Cancel or OK on an
    // empty entry.
    return edNewCustCode->Text();
}

bool TFormNewCustCode::CodeExists(const std::string& code) const {
    platform::data::Table table;
    table.SetDatabaseName(customer_dir_);
    table.SetTableName("CUSTOMER.DBF");
    table.SetReadOnly(true);
    table.Open();
    // The index is chosen before SetKey because the search runs on the current index.
    table.SetIndexName("CODE");
    table.SetKey();
    table.FieldByName("CODE").SetAsString(code);
    return table.GotoKey();
}

void TFormNewCustCode::bbtnOkClick() {
    const std::string code = edNewCustCode->Text();
    // An empty code skips the table look-up and is accepted.
    if (!code.empty() && CodeExists(code)) {
        ui_.warning("Warning", "Customer Code: " + code + "\r" + already_exists_);
        edNewCustCode->selectAll();
        edNewCustCode->setFocus();
        // Leaving without a modal result keeps the dialog open for another try.
        return;
    }
    SetModalResult(pu::ModalResult::OK);
}

void TFormNewCustCode::bbtnCancelClick() {
    edNewCustCode->clear();
    SetModalResult(pu::ModalResult::Cancel);
}

} // namespace bo
