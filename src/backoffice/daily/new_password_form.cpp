// The new-password dialog: layout, the checks of closing with OK and the complaint box.
#include "backoffice/daily/new_password_form.h"

#include <QLabel>
#include <QPlainTextEdit>

#include <exception>
#include <string_view>

#include "platform/text/cp1252.h"
#include "platform/ui/controls.h"
#include "platform/ui/ui_service.h"
#include "shared/settings/setup_context.h"
#include "shared/tables/password_rules.h"

namespace bo {

namespace ui = platform::ui;

namespace {

constexpr int kMinimumLength = 7;
constexpr int kMaximumLength = 11;

// Without leading and trailing blanks and control characters (the class library's Trim).
std::string_view trimmed(std::string_view text) {
    std::size_t first = 0;
    std::size_t last = text.size();
    while (first < last && static_cast<unsigned char>(text[first]) <= ' ')
        ++first;
    while (last > first && static_cast<unsigned char>(text[last - 1]) <= ' ')
        --last;
    return text.substr(first, last - first);
}

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i) text += '\n';
        text += lines[i];
    }
    return text;
}

} // namespace

bool NewPasswordMeetsRules(const TOrvantaPci& rules, const std::string& password) {
    const std::size_t length = platform::cp1252_length(password);
    return length >= static_cast<std::size_t>(kMinimumLength) &&
           length <= static_cast<std::size_t>(kMaximumLength) && rules.IsValidPassword(password);
}

TFormNewPasswordEntry::TFormNewPasswordEntry(const shared::SetupContext& setup, platform::Clock& clock,
                                             ui::UiService& ui, PasswordSettings passwords, QWidget* parent)
    : Form(parent, "FormNewPasswordEntry"), setup_(setup), clock_(clock), ui_(ui), passwords_(passwords) {
    SetCaption("Enter New Password");
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    Label1 = new QLabel(QStringLiteral("Password:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label1->setGeometry(12, 18, 128, 22);
    edPassword = new ui::Edit(this, "edPassword");
    edPassword->SetPasswordChar('*');
    edPassword->setGeometry(148, 16, 180, 26);
    Label1->setBuddy(edPassword);

    Label2 = new QLabel(QStringLiteral("Reenter Password:"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label2->setGeometry(12, 54, 128, 22);
    edReenterPassword = new ui::Edit(this, "edReenterPassword");
    edReenterPassword->SetPasswordChar('*');
    edReenterPassword->setGeometry(148, 52, 180, 26);
    Label2->setBuddy(edReenterPassword);

    mmoMessage = new QPlainTextEdit(this);
    mmoMessage->setObjectName(QStringLiteral("mmoMessage"));
    mmoMessage->setReadOnly(true);
    mmoMessage->setFocusPolicy(Qt::NoFocus);
    mmoMessage->setLineWrapMode(QPlainTextEdit::NoWrap);
    mmoMessage->setStyleSheet(QStringLiteral("color: #a00000;"));
    mmoMessage->setGeometry(12, 90, 316, 60);

    BitBtn1 = new ui::Button(this, "BitBtn1", "OK", ui::ModalResult::OK);
    BitBtn1->setGeometry(148, 162, 86, 30);
    // Enter on a button (the edits move on with it) presses OK.
    BitBtn1->setDefault(true);
    BitBtn2 = new ui::Button(this, "BitBtn2", "Cancel", ui::ModalResult::Cancel);
    BitBtn2->setGeometry(242, 162, 86, 30);
    BitBtn2->Cancel = true;

    setTabOrder(edPassword, edReenterPassword);
    setTabOrder(edReenterPassword, BitBtn1);
    setTabOrder(BitBtn1, BitBtn2);
    setFixedSize(340, 204);

    edPassword->OnEnter = [this] { edPasswordEnter(); };
    edReenterPassword->OnEnter = [this] { edReenterPasswordEnter(); };
    edPassword->OnKeyPress = [this](char& key) { edPasswordKeyPress(*edPassword, key); };
    edReenterPassword->OnKeyPress = [this](char& key) { edPasswordKeyPress(*edReenterPassword, key); };
    OnClose = [this](ui::CloseAction& action) { FormClose(action); };
    OnShow = [this] {
        QWidget* target = first_focus_ ? first_focus_ : edPassword;
        target->setFocus(Qt::OtherFocusReason);
    };
    FormCreate();
}

TFormNewPasswordEntry::~TFormNewPasswordEntry() {
    FormDestroy();
}

void TFormNewPasswordEntry::FormCreate() {
    mmoMessage->hide();
}

void TFormNewPasswordEntry::FormDestroy() {
    users_.reset();
    rules_.reset();
}

ui::ModalResult TFormNewPasswordEntry::Execute(std::string& password) {
    users_ = std::make_unique<TTableUser>(setup_, clock_, passwords_);
    rules_ = std::make_unique<TOrvantaPci>();
    const ui::ModalResult result = ShowModal(ui_);
    password = edReenterPassword->Text();
    return result;
}

void TFormNewPasswordEntry::FocusReenterPassword() {
    first_focus_ = edReenterPassword;
    edReenterPassword->setFocus(Qt::OtherFocusReason);
}

void TFormNewPasswordEntry::edPasswordEnter() {
    mmoMessage->hide();
}

void TFormNewPasswordEntry::edReenterPasswordEnter() {
    mmoMessage->hide();
}

void TFormNewPasswordEntry::edPasswordKeyPress(ui::Edit& sender, char& key) {
    if (key != '\r') return;
    key = 0;
    SelectNext(sender, true);
}

void TFormNewPasswordEntry::FormClose(ui::CloseAction& action) {
    if (GetModalResult() != ui::ModalResult::OK) return;
    if (!accept_entry()) action = ui::CloseAction::None;
}

bool TFormNewPasswordEntry::accept_entry() {
    // 1. The two entries.
    const std::string first = edPassword->Text();
    const std::string password = edReenterPassword->Text();
    if (trimmed(first) != trimmed(password)) {
        edReenterPassword->selectAll();
        edReenterPassword->setFocus(Qt::OtherFocusReason);
        edReenterPassword->selectAll();
        ShowComplaint({kNewPasswordMismatchText});
        return false;
    }
    // 2. The rules.
    if (!rules_) rules_ = std::make_unique<TOrvantaPci>();
    if (!NewPasswordMeetsRules(*rules_, password)) {
        ShowComplaint({kNewPasswordLengthText, kNewPasswordCharactersText});
        return false;
    }
    if (!users_) users_ = std::make_unique<TTableUser>(setup_, clock_, passwords_);
    try {
        // 3. The user.
        if (!users_->FindRecordByUser(UserNumber)) {
            if (!StoresPassword()) return true;
            ShowComplaint({kNewPasswordNoUserText});
            return false;
        }
        // 4. The history.
        switch (users_->CheckPassword(UserNumber, password)) {
        case 1:
            ShowComplaint({kNewPasswordCurrentText});
            return false;
        case 2:
            ShowComplaint({kNewPasswordRecentText});
            return false;
        default:
            break;
        }
        // 5. Accepted.
        if (StoresPassword()) {
            users_->ShiftPasswordHistory(UserNumber);
            if (!users_->ChangePassword(UserNumber, password)) {
                ShowComplaint({kNewPasswordNoUserText});
                return false;
            }
        }
        return true;
    } catch (const std::exception& error) {
        // The table's own words (never the password); the entry stays for another try.
        ShowComplaint({"The new password could not be saved:", error.what()});
        return false;
    }
}

void TFormNewPasswordEntry::ShowComplaint(const std::vector<std::string>& lines) {
    mmoMessage->clear();
    mmoMessage->show();
    for (const std::string& line : lines)
        add_message_line(line);
}

void TFormNewPasswordEntry::add_message_line(const std::string& line) {
    std::vector<std::string> lines = MessageLines();
    const auto fits = [this](const std::vector<std::string>& held, const std::string& added) {
        if (MessageMaxLength <= 0) return true;
        std::size_t length = platform::cp1252_length(added);
        for (const std::string& l : held)
            length += platform::cp1252_length(l) + 1;
        return length <= static_cast<std::size_t>(MessageMaxLength);
    };
    // A full box loses its first line until the new one fits (alone, it is shown as it is).
    while (!lines.empty() && !fits(lines, line))
        lines.erase(lines.begin());
    lines.push_back(line);
    mmoMessage->setPlainText(QString::fromStdString(joined(lines)));
}

std::vector<std::string> TFormNewPasswordEntry::MessageLines() const {
    std::vector<std::string> lines;
    if (mmoMessage->document()->isEmpty()) return lines;
    for (const QString& line : mmoMessage->toPlainText().split(QLatin1Char('\n')))
        lines.push_back(line.toStdString());
    return lines;
}

bool TFormNewPasswordEntry::MessageShown() const {
    return !mmoMessage->isHidden();
}

} // namespace bo
