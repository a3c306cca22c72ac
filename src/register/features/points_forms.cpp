// The quick points dialog and the loyalty partner's points award dialog.
#include "register/features/points_forms.h"

#include <QAbstractButton>
#include <QByteArray>
#include <QEvent>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QScreen>
#include <QString>

#include <cmath>
#include <exception>
#include <string>
#include <utility>

#include "platform/core/error.h"
#include "platform/data/dataset.h"
#include "platform/data/field.h"
#include "platform/fs/files.h"
#include "platform/text/cp1252.h"
#include "platform/text/format.h"
#include "platform/text/strings.h"
#include "platform/text/utf8.h"
#include "platform/time/clock.h"
#include "platform/time/datetime.h"
#include "platform/ui/controls.h"
#include "platform/ui/db_controls.h"
#include "register/core/diagnostic_log.h"
#include "register/core/external_programs.h"
#include "register/core/main_form_tables.h"
#include "register/core/register_context.h"
#include "register/data/data_context.h"
#include "register/data/settings_files.h"
#include "register/tables/orvanta_table.h"
#include "shared/sale/transaction_buffer.h"
#include "shared/settings/systag_layout.h"

namespace reg {

namespace {

// FormCreate's place of both dialogs: the integer halves of the screen's free width and height.
void points_centre_on_screen(QWidget& form) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) return;
    const QRect area = screen->geometry();
    form.move((area.width() - form.width()) / 2, (area.height() - form.height()) / 2);
}

QLabel* points_label(QWidget* parent, const char* name, const char* text, int left, int top, int width) {
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(left, top, width, 17);
    return label;
}

// The reason as point.dat holds it: the separator and the line ends become blanks.
std::string points_reason_field(std::string reason) {
    for (char& c : reason)
        if (c == ',' || c == '\r' || c == '\n') c = ' ';
    return reason;
}

std::int64_t points_header_number(const RegisterContext& context, const char* field) {
    return context.Transaction ? std::as_const(*context.Transaction).header().integer(field) : 0;
}

std::string points_text_of(const platform::data::DataSet& data, const char* field) {
    const platform::data::Field* f = data.FindField(field);
    return f ? f->AsString() : std::string();
}

// ---- The partner's request and answer ----

// A text as a JSON string: quotes, backslashes and control characters escaped, and every
// character beyond ASCII written as \u escapes (a pair for those beyond the 16-bit range), so
// the file is plain ASCII whatever the reader takes it for.
std::string pontel_json_string(std::string_view utf8) {
    std::string out = "\"";
    std::size_t at = 0;
    while (at < utf8.size()) {
        char32_t cp = 0;
        const std::size_t length = platform::decode_utf8(utf8, at, cp);
        // A byte that is no UTF-8 stands for the replacement character.
        if (length == 0) cp = 0xFFFD;
        at += length == 0 ? 1 : length;
        switch (cp) {
        case U'"':
            out += "\\\"";
            break;
        case U'\\':
            out += "\\\\";
            break;
        case U'\b':
            out += "\\b";
            break;
        case U'\f':
            out += "\\f";
            break;
        case U'\n':
            out += "\\n";
            break;
        case U'\r':
            out += "\\r";
            break;
        case U'\t':
            out += "\\t";
            break;
        default:
            if (cp >= 0x20 && cp < 0x7F) {
                out += static_cast<char>(cp);
            } else if (cp < 0x10000) {
                out += platform::format_c("\\u%04x", static_cast<unsigned>(cp));
            } else {
                const char32_t v = cp - 0x10000;
                out += platform::format_c("\\u%04x\\u%04x", static_cast<unsigned>(0xD800 + (v >> 10)),
                                          static_cast<unsigned>(0xDC00 + (v & 0x3FF)));
            }
        }
    }
    return out + "\"";
}

std::string pontel_request(RegisterContext& context, std::string_view transaction, std::string_view phone,
                           double amount) {
    const platform::TDateTime utc = platform::utc_from_local(context.clock().now());
    const std::string time = platform::format_date_time("yyyy-mm-dd'T'hh:nn:ss'Z'", utc);
    return "{\r\n"
           "\"transaction_id\":" +
           pontel_json_string(transaction) +
           ",\r\n"
           "\"transaction_time\":\"" +
           time +
           "\",\r\n"
           "\"mobile_number\":\"" +
           std::string(phone) +
           "\",\r\n"
           "\"order_total\":" +
           platform::format_c("%.2f", amount) + "\r\n}\r\n";
}

// A member's text as the partner's reader gives it: a string as it is, a number or a truth
// value as its JSON text, anything else (missing, null, an object) empty.
std::string pontel_member_text(const QJsonValue& value) {
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString().toStdString();
    case QJsonValue::Double:
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest).toStdString();
    case QJsonValue::Bool:
        return value.toBool() ? "true" : "false";
    default:
        return {};
    }
}

// The answer's message for the clerk; "Error accessing ..." when the file cannot be read or
// holds no JSON object.
std::string pontel_outcome(const std::string& path) {
    static const std::string kUnreadable = "Error accessing PONTEL-RESULT.JSON file.";
    std::string bytes;
    try {
        bytes = platform::fs::read_file(path);
    } catch (const platform::Error&) {
        return kUnreadable;
    }
    QJsonParseError error{};
    QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(bytes), &error);
    if (error.error != QJsonParseError::NoError) {
        // A partner writing Windows text: read its bytes as cp1252.
        document =
            QJsonDocument::fromJson(QByteArray::fromStdString(platform::cp1252_to_utf8(bytes)), &error);
    }
    if (error.error != QJsonParseError::NoError || !document.isObject()) return kUnreadable;
    const QJsonObject answer = document.object();
    const std::string status = pontel_member_text(answer.value(QStringLiteral("status")));
    const std::string message = pontel_member_text(answer.value(QStringLiteral("message")));
    if (status != "success") return "Error : " + message;
    const QJsonValue data = answer.value(QStringLiteral("data"));
    const double balance =
        platform::leading_number(pontel_member_text(data.toObject().value(QStringLiteral("point_balance"))));
    return platform::format_c("Success : %s Points Balance = %.0f", message.c_str(), balance);
}

bool pontel_all_digits(std::string_view text) {
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

} // namespace

// ---- TFormQuickPoints ----

TFormQuickPoints::TFormQuickPoints(RegisterContext& context, QWidget* parent)
    : Form(parent, "FormQuickPoints"), context_(context) {
    SetCaption("Quick Points");
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    resize(330, 190);
    lblCustomerName = points_label(this, "lblCustomerName", "", 16, 12, 290);
    lblCustomerName->hide();
    QFont bold = font();
    bold.setBold(true);
    DBText2 = new platform::ui::DBText(this, "DBText2");
    DBText2->setGeometry(16, 14, 140, 20);
    DBText2->setFont(bold);
    DBText2->SetDataSource(&DataSourceCustomer);
    DBText2->SetDataField("firstname");
    DBText1 = new platform::ui::DBText(this, "DBText1");
    DBText1->setGeometry(160, 14, 160, 20);
    DBText1->setFont(bold);
    DBText1->SetDataSource(&DataSourceCustomer);
    DBText1->SetDataField("lastname");
    Label1 = points_label(this, "Label1", "Add Points:", 16, 52, 80);
    Edit1 = new platform::ui::Edit(this, "Edit1");
    Edit1->setGeometry(100, 48, 110, 24);
    Label2 = points_label(this, "Label2", "Reason :", 16, 88, 80);
    Edit2 = new platform::ui::Edit(this, "Edit2");
    Edit2->setGeometry(100, 84, 214, 24);
    btnSave = new platform::ui::Button(this, "btnSave", "Save", platform::ui::ModalResult::OK);
    btnSave->setGeometry(100, 130, 100, 34);
    btnClose = new platform::ui::Button(this, "btnClose", "Cancel", platform::ui::ModalResult::Cancel);
    btnClose->Cancel = true;
    btnClose->setGeometry(214, 130, 100, 34);
    setTabOrder(Edit1, Edit2);
    setTabOrder(Edit2, btnSave);
    setTabOrder(btnSave, btnClose);
    // The button's own result closes the dialog; the award's error goes to the register's
    // handler, which logs it and shows nothing.
    QObject::connect(btnSave, &QAbstractButton::clicked, this, [this] {
        try {
            btnSaveClick();
        } catch (const platform::FatalExitRequested&) {
            throw;
        } catch (const std::exception& e) {
            AppException(context_, btnSave, e);
        }
    });

    // FormCreate.
    points_centre_on_screen(*this);
    SetActiveControl(Edit1);
}

TFormQuickPoints::~TFormQuickPoints() {
    // The controls forget the source before it goes.
    DBText1->SetDataSource(nullptr);
    DBText2->SetDataSource(nullptr);
}

void TFormQuickPoints::btnSaveClick() {
    platform::data::DataSet* customers = DataSourceCustomer.GetDataSet();
    if (customers == nullptr) return;
    auto* table = dynamic_cast<TOrvantaTable*>(customers);
    if (table)
        table->Edit();
    else
        customers->Edit();
    const double points = platform::leading_number(Edit1->Text());
    try {
        platform::data::Field& awarded = customers->FieldByName("PTS_AWRD");
        platform::data::Field& balance = customers->FieldByName("PTS_BAL");
        awarded.SetAsFloat(awarded.AsFloat() + points);
        balance.SetAsFloat(points + balance.AsFloat());
        if (table)
            table->CheckBrowseMode();
        else
            customers->CheckBrowseMode();
    } catch (...) {
        if (customers->State() == platform::data::DataSetState::Edit) customers->Cancel();
        throw;
    }
    context_.CustomerPanelFlag = true;
    WriteToPointsFile(points);
}

void TFormQuickPoints::WriteToPointsFile(double points) {
    const platform::data::DataSet* customers = DataSourceCustomer.GetDataSet();
    const std::string code = customers ? points_text_of(*customers, "CODE") : std::string();
    const platform::TDateTime now = context_.clock().now();
    const std::string line =
        platform::format_c("4,92,9013,%s,%s,%s,%i,%i,%i,%i,%s,%.2f,%s", SaleRegisterNumber(context_).c_str(),
                           platform::format_date_time("mm/dd/yyyy", now).c_str(),
                           platform::format_date_time("hh:nn", now).c_str(),
                           static_cast<int>(points_header_number(context_, "store")),
                           static_cast<int>(points_header_number(context_, "terminal")),
                           static_cast<int>(points_header_number(context_, "cashier")),
                           static_cast<int>(points_header_number(context_, "clerk")), code.c_str(), points,
                           points_reason_field(Edit2->Text()).c_str());
    try {
        platform::fs::append_file(context_.data().local_file(kPointsFileName),
                                  platform::utf8_to_cp1252(line) + "\r\n");
    } catch (const platform::Error&) {
        // A file that cannot be opened is skipped; the points are on the record.
    }
}

// ---- TFormPontelPoints ----

TFormPontelPoints::TFormPontelPoints(RegisterContext& context, QWidget* parent)
    : Form(parent, "FormPontelPoints"), context_(context) {
    SetCaption("Pontel Points");
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    resize(340, 200);
    lblTransactionNumber = points_label(this, "lblTransactionNumber", "Transaction# :", 16, 20, 100);
    edtTransactionNumber = new platform::ui::Edit(this, "edtTransactionNumber");
    edtTransactionNumber->setGeometry(120, 16, 200, 24);
    lblPhoneNumber = points_label(this, "lblPhoneNumber", "Phone# :", 16, 56, 100);
    edtPhoneNumber = new platform::ui::Edit(this, "edtPhoneNumber");
    edtPhoneNumber->setGeometry(120, 52, 200, 24);
    lblAmount = points_label(this, "lblAmount", "Amount :", 16, 92, 100);
    edtAmount = new platform::ui::Edit(this, "edtAmount");
    edtAmount->setGeometry(120, 88, 200, 24);
    btnAwardPoints = new platform::ui::Button(this, "btnAwardPoints", "Award Points");
    btnAwardPoints->setGeometry(120, 134, 100, 34);
    btnClose = new platform::ui::Button(this, "btnClose", "Close", platform::ui::ModalResult::Cancel);
    btnClose->Cancel = true;
    btnClose->setGeometry(228, 134, 92, 34);
    // Not tab stops: Tab goes round the three edits; the focus still reaches the buttons by
    // Enter or a click.
    btnAwardPoints->setFocusPolicy(Qt::ClickFocus);
    btnClose->setFocusPolicy(Qt::ClickFocus);
    setTabOrder(edtTransactionNumber, edtPhoneNumber);
    setTabOrder(edtPhoneNumber, edtAmount);
    edtTransactionNumber->OnKeyPress = [this](char& key) { edtTransactionNumberKeyPress(key); };
    edtPhoneNumber->OnKeyPress = [this](char& key) { edtPhoneNumberKeyPress(key); };
    edtAmount->OnKeyPress = [this](char& key) { edtAmountKeyPress(key); };
    btnAwardPoints->installEventFilter(this);
    QObject::connect(btnAwardPoints, &QAbstractButton::clicked, this, [this] {
        try {
            btnAwardPointsClick();
        } catch (const platform::FatalExitRequested&) {
            throw;
        } catch (const std::exception& e) {
            platform::ui::report_error(e);
        }
    });

    // FormCreate.
    points_centre_on_screen(*this);
    SetActiveControl(edtTransactionNumber);
}

TFormPontelPoints::~TFormPontelPoints() = default;

platform::ui::ModalResult TFormPontelPoints::ShowForSale(std::string_view transaction, double amount) {
    edtTransactionNumber->SetText(std::string(transaction));
    edtAmount->SetText(platform::format_c("%.2f", amount));
    return ShowModal(context_.ui());
}

void TFormPontelPoints::refuse(const char* message, QWidget* focus) {
    context_.ui().show_message(message);
    SetActiveControl(focus);
}

void TFormPontelPoints::btnAwardPointsClick() {
    const std::string transaction = edtTransactionNumber->Text();
    const std::string phone = edtPhoneNumber->Text();
    if (transaction.empty()) return refuse("Error - Transaction# must not be blank.", edtTransactionNumber);
    if (platform::utf8_length(phone) != 10)
        return refuse("Error - Phone# must be 10 digits.", edtPhoneNumber);
    if (!pontel_all_digits(phone)) return refuse("Error - Phone# must be all digits.", edtPhoneNumber);
    const double amount = platform::leading_number(edtAmount->Text());
    if (amount == 0.0) return refuse("Error - Amount must be non-zero.", edtAmount);

    RegisterSettings& settings = context_.settings();
    const std::string directory = settings.text(
        settings.system_block(), shared::systag_field(shared::SysTagField::alternate_data_directory));
    const std::string result_path = path_join(directory, kPontelResultFile);
    try {
        platform::fs::write_file_atomic(path_join(directory, kPontelRequestFile),
                                        pontel_request(context_, transaction, phone, amount));
        // An answer left by an earlier exchange must not pass for this one's.
        if (platform::fs::file_exists(result_path))
            platform::fs::remove_file(result_path, platform::fs::OnFailure::Throw);
    } catch (const platform::Error&) {
        return refuse("Error - Unable to write to PONTEL-DATA.JSON file.", edtPhoneNumber);
    }

    RunProgramWait(context_, settings.local_path(kPontelProgram), {}, 1, false);
    context_.ui().show_message(pontel_outcome(result_path));
    SetModalResult(platform::ui::ModalResult::OK);
}

void TFormPontelPoints::edtTransactionNumberKeyPress(char& key) {
    if (key != '\r') return;
    key = 0;
    SetActiveControl(edtPhoneNumber);
}

void TFormPontelPoints::edtPhoneNumberKeyPress(char& key) {
    if (key != '\r') return;
    key = 0;
    SetActiveControl(edtAmount);
}

void TFormPontelPoints::edtAmountKeyPress(char& key) {
    if (key != '\r') return;
    key = 0;
    SetActiveControl(btnAwardPoints);
}

void TFormPontelPoints::btnAwardPointsKeyPress(char& key) {
    if (key != '\r') return;
    key = 0;
    btnAwardPoints->click();
}

bool TFormPontelPoints::eventFilter(QObject* watched, QEvent* event) {
    if (watched == btnAwardPoints && event->type() == QEvent::KeyPress) {
        const QString text = static_cast<QKeyEvent*>(event)->text();
        if (text.size() == 1 && text[0].unicode() < 0x100) {
            char key = static_cast<char>(text[0].unicode());
            btnAwardPointsKeyPress(key);
            if (key == 0) return true;
        }
    }
    return Form::eventFilter(watched, event);
}

} // namespace reg
