/*
 * Builds and runs two modal dialogs: a confirmation that looks an item up in PLU.DBF and shows its
 * description, reserve and picture beside the requested quantity, and a small box with a record
 * count. The constructor lays out the widgets and only points the item table at its file and
 * index; Execute opens the table on first use, fills the value labels and runs the dialog through
 * the UI service. RequestedQty and LangTexts are read inside Execute, so the caller sets them
 * before that call.
 */
#include "orderdesk/workbench/reserve_qty_dlg.h"

#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>
#include <cstdio>
#include <exception>
#include <memory>

#include "backoffice/language/porder_lang.h"
#include "platform/data/field.h"
#include "platform/fs/paths.h"
#include "platform/text/strings.h"
#include "platform/ui/ui_service.h"
#include "shared/settings/setup_context.h"
#include "shared/tables/orvanta_utils.h"
#include "shared/tables/table_classes.h"

namespace orderdesk {

namespace {
QString q(const std::string& s) {
    return QString::fromStdString(s);
}
// Rounds for display, so 2.5 becomes "2.50"; snprintf cuts a text longer than the buffer instead
// of overrunning it.
std::string two_decimals(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}
// The "..." is what the user sees for a value that was never filled, such as the description when
// the code has no item.
QLabel* value_label(QWidget* parent, const char* name) {
    auto* label = new QLabel("...", parent);
    label->setObjectName(name);
    return label;
}
} // namespace

TFormReserveQty::TFormReserveQty(const shared::SetupContext& setup, platform::Clock& clock,
                                 platform::ui::UiService& ui, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), ui_(ui),
      plu_(std::make_unique<bo::TTablePlu>(setup, clock)),
      utils_(std::make_unique<bo::TOrvantaUtils>(setup, clock)) {
    setObjectName("FormReserveQty");
    setWindowTitle("Reserve QTY");
    setFont(QFont("Tahoma"));
    auto* rows = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* grid = new QGridLayout;
    const auto caption = [&](const char* name, const char* text, int row) {
        auto* label = new QLabel(text, this);
        label->setObjectName(name);
        grid->addWidget(label, row, 0);
        return label;
    };
    lblProductCode = caption("lblProductCode", "Product Code", 0);
    lblDescription = caption("lblDescription", "Description", 1);
    lblReserveQty = caption("lblReserveQty", "Reserve QTY", 2);
    lblRequestingQty = caption("lblRequestingQty", "Requesting QTY", 3);
    lbProductCode = value_label(this, "lbProductCode");
    lbDescription = value_label(this, "lbDescription");
    lbReserveQty = value_label(this, "lbReserveQty");
    lbRequestingQty = value_label(this, "lbRequestingQty");
    grid->addWidget(lbProductCode, 0, 1);
    grid->addWidget(lbDescription, 1, 1);
    grid->addWidget(lbReserveQty, 2, 1);
    grid->addWidget(lbRequestingQty, 3, 1);
    top->addLayout(grid, 1);
    Image1 = new QLabel(this);
    Image1->setObjectName("Image1");
    // The box is fixed and its contents are scaled, so a picture of any shape is stretched to 120
    // by 120 and the layout does not move when one loads.
    Image1->setFixedSize(120, 120);
    Image1->setScaledContents(true);
    top->addWidget(Image1);
    rows->addLayout(top);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    btnOK = new QPushButton("OK", this);
    btnOK->setObjectName("btnOK");
    btnCancel = new QPushButton("Cancel", this);
    btnCancel->setObjectName("btnCancel");
    btnOK->setAutoDefault(true);
    btnCancel->setAutoDefault(true);
    // The codes 1 and 2 are what Execute hands back. Qt's own reject, as from the Escape key, ends
    // a dialog with 0, so a caller should take only 1 as a confirmation.
    connect(btnOK, &QPushButton::clicked, this, [this] { done(1); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { done(2); });
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    rows->addLayout(buttons);
    // The table is only configured here. Opening waits for Execute, where a failure is caught and
    // the dialog can still be shown.
    plu_->SetDatabaseName(setup.DataDir);
    plu_->SetTableName("PLU.DBF");
    plu_->SetIndexName("CODE");
}

// Defaulted here and not in the header, because the header only forward-declares the table and
// utility classes, and unique_ptr needs their full types to delete them.
TFormReserveQty::~TFormReserveQty() = default;

int TFormReserveQty::Execute(const std::string& code) {
    // Without language texts the English captions set by the constructor stay.
    if (const bo::TI_L_PORDERlangtype* lang = LangTexts) {
        bo::TOrvantaUtils::SetCaption(this, platform::trim(lang->ReserveQtyTitleText()));
        bo::TOrvantaUtils::SetCaption(lblProductCode, platform::trim(lang->ProductCodeText()));
        bo::TOrvantaUtils::SetCaption(lblReserveQty, platform::trim(lang->ReserveQtyText()));
        bo::TOrvantaUtils::SetCaption(lblRequestingQty, platform::trim(lang->RequestingQtyText()));
        bo::TOrvantaUtils::SetCaption(lblDescription, platform::trim(lang->DescriptionText()));
    }
    lbProductCode->setText(q(code));
    try {
        // The table stays open after the first call, so later calls on the same dialog only search
        // it.
        if (!plu_->Active()) plu_->Open();
        if (plu_->FindRecordByCode(code)) {
            lbDescription->setText(q(plu_->FieldByName("DESC").AsString()));
            lbReserveQty->setText(q(two_decimals(plu_->FieldByName("RESERVEQTY").AsFloat())));
            const std::string name = platform::trim(plu_->FieldByName("IMAGE").AsString());
            if (!name.empty()) {
                // The stored image name is joined to the images directory with a backslash, and
                // to_native turns the whole path into the form the running platform uses.
                const std::string path = platform::fs::to_native(utils_->GetImagesDir() + "\\" + name);
                QImageReader reader(q(path));
                const QImage image = reader.read();
                // A picture that does not load leaves the box empty.
                if (!image.isNull()) Image1->setPixmap(QPixmap::fromImage(image));
            }
        }
    } catch (const std::exception&) {
        // Without the item the dialog shows the code and the quantity only.
    }
    lbRequestingQty->setText(q(two_decimals(RequestedQty)));
    // Cancel gets both the default mark and the focus, so pressing Enter straight away declines
    // the request; OK has to be chosen deliberately.
    btnCancel->setDefault(true);
    btnCancel->setFocus();
    return static_cast<int>(ui_.run_modal(*this));
}

TFormSendRequestStatus::TFormSendRequestStatus(QWidget* parent) : QDialog(parent) {
    setObjectName("FormSendRequestStatus");
    setWindowTitle("Send Request Status");
    setFont(QFont("Tahoma"));
    auto* rows = new QVBoxLayout(this);
    auto* line = new QHBoxLayout;
    auto* caption = new QLabel("Records Processed:", this);
    caption->setObjectName("Label1");
    lbTotalRecordsProcessed = new QLabel("0", this);
    lbTotalRecordsProcessed->setObjectName("lbTotalRecordsProcessed");
    line->addWidget(caption);
    line->addWidget(lbTotalRecordsProcessed);
    rows->addLayout(line);
    btnClose = new QPushButton("&Close", this);
    btnClose->setObjectName("btnClose");
    // There is nothing to decide here, so the result is a plain 0, and ShowSendRequestStatus
    // ignores it.
    connect(btnClose, &QPushButton::clicked, this, [this] { done(0); });
    rows->addWidget(btnClose, 0, Qt::AlignHCenter);
}

void ShowSendRequestStatus(platform::ui::UiService& ui, QWidget* parent, long records) {
    // Closing ends the modal run, and the window is freed with it.
    auto dialog = std::make_unique<TFormSendRequestStatus>(parent);
    // The count goes in before the modal run, which holds this function until the dialog is
    // closed.
    dialog->lbTotalRecordsProcessed->setText(QString::number(records));
    ui.run_modal(*dialog);
}

} // namespace orderdesk
