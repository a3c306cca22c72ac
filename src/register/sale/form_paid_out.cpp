// The paid-out entry, the coupon list and the text window.
#include "register/sale/form_paid_out.h"

#include <QEvent>
#include <QFont>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTextBlock>
#include <QTextCursor>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <exception>
#include <string_view>

#include "platform/fs/files.h"
#include "platform/data/field.h"
#include "platform/text/format.h"
#include "platform/text/strings.h"
#include "platform/ui/controls.h"
#include "platform/ui/db_grid.h"
#include "register/core/form_predicates.h"
#include "register/core/register_context.h"
#include "register/core/sale_text.h"
#include "register/data/data_context.h"
#include "register/data/settings_files.h"
#include "register/tables/orvanta_table.h"
#include "shared/settings/storetag_layout.h"

namespace reg {

namespace {

using platform::ui::ModalResult;

// The text is a number as a whole (blanks around it allowed).
bool is_number(const std::string& text) {
    const std::string trimmed = platform::trim(text);
    if (trimmed.empty()) return false;
    char* end = nullptr;
    std::strtod(trimmed.c_str(), &end);
    return end != trimmed.c_str() && *end == '\0';
}

std::string amount_text(double value) {
    return platform::format_c("%.2f", value);
}

// The store's tax name n (1..4).
std::string tax_name(const RegisterContext& context, int n) {
    const std::span<const std::uint8_t> store = context.settings().store_block();
    const shared::StoreTagField field = n <= 2 ? shared::StoreTagField::tax_name : shared::StoreTagField::tax_name2;
    const platform::BinaryField& f = shared::storetag_field(field);
    if (store.size() < f.offset + f.size()) return {};
    return platform::trim(context.settings().text(store, f, (n - 1) % 2));
}

bool same_name(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

} // namespace

// ---- Paid-out entry ----

TFormPaidOutOrig::TFormPaidOutOrig(RegisterContext& context, QWidget* parent)
    : Form(parent, "FormPaidOutOrig"), context_(context) {
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    SetCaption("Paid Out Entry");
    lblPaidOutAmt = new QLabel(this);
    lblPaidOutAmt->setObjectName("lblPaidOutAmt");
    lblPaidOutAmt->setGeometry(8, 12, 180, 16);
    edPaidOutAmt = new QLineEdit(this);
    edPaidOutAmt->setObjectName("edPaidOutAmt");
    edPaidOutAmt->setGeometry(196, 8, 100, 24);
    int top = 40;
    for (int t = 0; t < 4; ++t) {
        QLabel* label = new QLabel(this);
        label->setObjectName(QString("lblTax%1Amt").arg(t));
        label->setGeometry(8, top + 4, 180, 16);
        label->hide();
        QLineEdit* box = new QLineEdit(this);
        box->setObjectName(QString("edPaidOutTax%1").arg(t));
        box->setGeometry(196, top, 100, 24);
        box->hide();
        lblTaxAmt[static_cast<std::size_t>(t)] = label;
        edPaidOutTax[static_cast<std::size_t>(t)] = box;
        top += 32;
    }
    bitbtnOK = new platform::ui::Button(this, "bitbtnOK", "OK", ModalResult::OK);
    bitbtnOK->setGeometry(60, top + 8, 90, 28);
    bitbtnCancel = new platform::ui::Button(this, "bitbtnCancel", "Cancel", ModalResult::Cancel);
    bitbtnCancel->Cancel = true;
    bitbtnCancel->setGeometry(160, top + 8, 90, 28);
    resize(310, top + 46);
    setFixedSize(size());
    for (int row = 1; row <= 5; ++row) {
        QLineEdit* box = row_box(row);
        box->installEventFilter(this);
        connect(box, &QLineEdit::textChanged, this, [this, box] { OnAmtChange(box); });
    }
    setTabOrder(edPaidOutAmt, edPaidOutTax[0]);
    for (std::size_t t = 1; t < 4; ++t)
        setTabOrder(edPaidOutTax[t - 1], edPaidOutTax[t]);
    setTabOrder(edPaidOutTax[3], bitbtnOK);
    setTabOrder(bitbtnOK, bitbtnCancel);
}

TFormPaidOutOrig::~TFormPaidOutOrig() {
    for (int row = 1; row <= 5; ++row)
        row_box(row)->removeEventFilter(this);
}

QLineEdit* TFormPaidOutOrig::row_box(int row) const {
    return row <= 1 ? edPaidOutAmt : edPaidOutTax[static_cast<std::size_t>(row - 2)];
}

int TFormPaidOutOrig::row_of(const QObject* box) const {
    for (int row = 1; row <= 5; ++row)
        if (row_box(row) == box) return row;
    return 0;
}

void TFormPaidOutOrig::PrepareRows() {
    lblPaidOutAmt->setText(QString::fromStdString(Caption() + " Amount:"));
    LastRow = 1;
    for (int n = 1; n <= 4; ++n) {
        const std::string name = tax_name(context_, n);
        if (name.empty()) continue;
        const auto i = static_cast<std::size_t>(n - 1);
        lblTaxAmt[i]->setText(QString::fromStdString(name + ":"));
        lblTaxAmt[i]->show();
        edPaidOutTax[i]->show();
        LastRow = n + 1;
    }
}

void TFormPaidOutOrig::FormShow() {
    if (PaidOut && PaidOut->Amount != 0.0) {
        edPaidOutAmt->setText(QString::fromStdString(amount_text(PaidOut->Amount)));
        for (QLineEdit* box : edPaidOutTax) {
            if (!box->isHidden()) {
                box->setFocus(Qt::OtherFocusReason);
                SetActiveControl(box);
                return;
            }
        }
        return;
    }
    edPaidOutAmt->setFocus(Qt::OtherFocusReason);
    SetActiveControl(edPaidOutAmt);
}

void TFormPaidOutOrig::OnAmtChange(QLineEdit* box) {
    const std::string text = box->text().toStdString();
    if (text.empty() || text == "-" || is_number(text)) return;
    box->setFocus(Qt::OtherFocusReason);
    box->selectAll();
}

void TFormPaidOutOrig::OnAmtExit(QLineEdit* box) {
    const double value = ParseAmountText(box->text().toStdString());
    const QSignalBlocker quiet(box); // the amount written is a number: no change check
    box->setText(QString::fromStdString(amount_text(value)));
}

void TFormPaidOutOrig::OnAmtKeyPress(QLineEdit* box) {
    const int row = row_of(box);
    if (row >= LastRow) {
        bitbtnOK->setFocus(Qt::TabFocusReason);
        return;
    }
    for (int next = row + 1; next <= LastRow; ++next) {
        QLineEdit* candidate = row_box(next);
        if (!candidate->isHidden()) {
            candidate->setFocus(Qt::TabFocusReason);
            return;
        }
    }
    bitbtnOK->setFocus(Qt::TabFocusReason);
}

void TFormPaidOutOrig::FormClose(ModalResult result) {
    if (result != ModalResult::OK || !PaidOut) return;
    PaidOut->Amount = ParseAmountText(edPaidOutAmt->text().toStdString());
    PaidOut->Tax1 = ParseAmountText(edPaidOutTax[0]->text().toStdString());
    PaidOut->Tax2 = ParseAmountText(edPaidOutTax[1]->text().toStdString());
    PaidOut->Tax3 = ParseAmountText(edPaidOutTax[2]->text().toStdString());
    PaidOut->Tax4 = ParseAmountText(edPaidOutTax[3]->text().toStdString());
}

bool TFormPaidOutOrig::eventFilter(QObject* watched, QEvent* event) {
    const int row = row_of(watched);
    if (row > 0) {
        auto* box = static_cast<QLineEdit*>(watched);
        if (event->type() == QEvent::FocusOut) {
            OnAmtExit(box);
        } else if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                OnAmtKeyPress(box);
                return true;
            }
        }
    }
    return Form::eventFilter(watched, event);
}

bool ExecutePaidOutEntry(RegisterContext& context, const std::string& caption, TPaidOut& record) {
    TFormPaidOutOrig form(context);
    form.SetCaption(caption);
    form.PaidOut = &record;
    form.PrepareRows();
    form.OnShow = [&form] { form.FormShow(); };
    form.FormShow();
    const ModalResult result = form.ShowModal(context.ui());
    form.FormClose(result);
    return result == ModalResult::OK;
}

// ---- Coupon list ----

TFormCouponSelect::TFormCouponSelect(RegisterContext&, QWidget* parent) : Form(parent, "FormCouponSelect") {
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowFlag(Qt::WindowCloseButtonHint, false);
    SetCaption("Coupons");
    DBGrid = new platform::ui::DBGrid(this, "DBGrid");
    DBGrid->SetReadOnly(true);
    DBGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid->setGeometry(5, 5, 620, 300);
    DBGrid->SetDataSource(&DataSource);
    DBGrid->OnGetText = [](const platform::data::Field& field) { return FieldText(field); };
    DBGrid->SetColumns({{"CODE", "Coupon Code", 18},
                        {"DESC", "Description", 34},
                        {"TYPE", "Coupon Type", 15},
                        {"VALUE", "Value", 12},
                        {"EXPIRY", "Expiry", 15}});
    bbtnOk = new platform::ui::Button(this, "bbtnOk", "OK", ModalResult::OK);
    bbtnOk->setGeometry(5, 312, 90, 28);
    bbtnCancel = new platform::ui::Button(this, "bbtnCancel", "Cancel", ModalResult::Cancel);
    bbtnCancel->Cancel = true;
    bbtnCancel->setGeometry(105, 312, 90, 28);
    resize(630, 348);
    connect(bbtnOk, &QAbstractButton::clicked, this, [this] { bbtnOkClick(); });
    connect(bbtnCancel, &QAbstractButton::clicked, this, [this] { bbtnCancelClick(); });
    connect(DBGrid, &QTableWidget::cellDoubleClicked, this, [this] { DBGridDblClick(); });
}

TFormCouponSelect::~TFormCouponSelect() {
    DBGrid->SetDataSource(nullptr);
    DataSource.SetDataSet(nullptr);
}

std::string TFormCouponSelect::TypeText(std::int64_t type) {
    switch (type) {
    case 0:
        return "Fixed Amount";
    case 1:
        return "Sub Total %";
    case 2:
        return "Line Item %";
    default:
        return std::to_string(type);
    }
}

std::string TFormCouponSelect::ExpiryText(platform::TDateTime date) {
    static constexpr const char* kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    try {
        const platform::DateParts parts = platform::decode_date(date);
        if (parts.month < 1 || parts.month > 12) return {};
        return platform::format_c("%s %02d/%04d", kMonths[parts.month - 1], parts.day, parts.year);
    } catch (const std::exception&) {
        return {};
    }
}

std::string TFormCouponSelect::FieldText(const platform::data::Field& field) {
    try {
        const std::string& name = field.FieldName();
        if (same_name(name, "VALUE")) return field.IsNull() ? std::string() : amount_text(field.AsFloat());
        if (same_name(name, "TYPE")) return field.IsNull() ? std::string() : TypeText(field.AsInteger());
        if (same_name(name, "EXPIRY")) return field.IsNull() ? std::string() : ExpiryText(field.AsDate());
        return field.AsString();
    } catch (const std::exception&) {
        return {};
    }
}

void TFormCouponSelect::bbtnOkClick() {
    platform::data::DataSet* table = DataSource.GetDataSet();
    if (!Code || !table) return;
    *Code = platform::trim(table->FieldByName("code").AsString());
}

void TFormCouponSelect::bbtnCancelClick() {
    if (Code) Code->clear();
}

void TFormCouponSelect::DBGridDblClick() {
    bbtnOk->click();
}

void ExecuteCouponSelect(RegisterContext& context, std::string& code) {
    TOrvantaTable table(context.settings(), "coupon.dbf", TableDirectory::Alternate);
    table.Open();
    {
        TFormCouponSelect form(context);
        form.Code = &code;
        form.DataSource.SetDataSet(&table);
        form.DBGrid->RefreshRows();
        form.resize(form.DBGrid->width() + 10, form.height());
        const ModalResult result = form.ShowModal(context.ui());
        if (result == ModalResult::OK)
            form.bbtnOkClick();
        else
            form.bbtnCancelClick();
    }
    table.Close();
}

// ---- Text window ----

TFormGeneralMemoDlg::TFormGeneralMemoDlg(RegisterContext& context, QWidget* parent)
    : Form(parent, "FormGeneralMemoDlg") {
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowFlag(Qt::WindowCloseButtonHint, false);
    SetCaption("");
    Memo = new QPlainTextEdit(this);
    Memo->setObjectName("Memo");
    Memo->setReadOnly(true);
    Memo->setFont(QFont("Courier New"));
    Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo->setGeometry(100, 5, 300, 390);
    bbtnPrint = new platform::ui::Button(this, "bbtnPrint", "Print");
    bbtnPrint->setGeometry(5, 330, 90, 28);
    bbtnPrint->hide();
    bbtnClose = new platform::ui::Button(this, "bbtnClose", "Close", ModalResult::OK);
    bbtnClose->setGeometry(5, 365, 90, 28);
    connect(bbtnClose, &QAbstractButton::clicked, this, [this] { Close(); });
    resize(405, 400);
    const std::string temp = context.data().local_file(kGeneralMemoTempFile);
    try {
        if (platform::fs::file_exists(temp)) platform::fs::remove_file(temp, platform::fs::OnFailure::Throw);
    } catch (const std::exception&) {
        // A file that cannot be deleted stays; the window opens all the same.
    }
}

void TFormGeneralMemoDlg::SetHeightPercent(int percent) {
    int screen_height = 768;
    if (const QScreen* screen = QGuiApplication::primaryScreen()) screen_height = screen->geometry().height();
    resize(width(), static_cast<int>(static_cast<long long>(screen_height) * percent / 100));
    Memo->resize(Memo->width(), std::max(0, height() - 10));
}

void TFormGeneralMemoDlg::AddLine(const std::string& text) {
    std::string line = text;
    if (line.size() > kGeneralMemoMaxChars - 1) line.resize(kGeneralMemoMaxChars - 1);
    // The oldest lines make room; each turn removes one, so the loop ends.
    while (!lines_.empty() && chars_ + line.size() + 1 > kGeneralMemoMaxChars) {
        chars_ -= lines_.front().size() + 1;
        lines_.pop_front();
        QTextCursor cursor(Memo->document()->firstBlock());
        if (!cursor.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor))
            cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    }
    lines_.push_back(line);
    chars_ += line.size() + 1;
    Memo->appendPlainText(QString::fromStdString(line));
}

std::string TFormGeneralMemoDlg::Text() const {
    return Memo->toPlainText().toStdString();
}

} // namespace reg
