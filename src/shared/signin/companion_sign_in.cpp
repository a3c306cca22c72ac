#include "shared/signin/companion_sign_in.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <cstdlib>
#include <filesystem>

#include "platform/ui/ui_service.h"
#include "shared/security/launch_signature.h"
#include "shared/settings/lruntag.h"

namespace shared {

const char* refusal_text(CompanionRefusal refusal) {
    switch (refusal) {
    case CompanionRefusal::None:
        return "";
    case CompanionRefusal::Unknown:
        return "Unknown user.";
    case CompanionRefusal::Disabled:
        return "This user is disabled.";
    case CompanionRefusal::LockedOut:
        return "This user is locked out.";
    case CompanionRefusal::LevelTooLow:
        return "This user's security level is too low.";
    case CompanionRefusal::WrongPassword:
        return "Wrong password.";
    }
    return "";
}

TFormCompanionSignIn::TFormCompanionSignIn(const std::string& title, QWidget* parent) : QDialog(parent) {
    setObjectName("FormCompanionSignIn");
    setWindowTitle(QString::fromStdString(title));
    auto* grid = new QGridLayout(this);
    LabelUser = new QLabel("User #:", this);
    LabelPassword = new QLabel("Password:", this);
    LabelReason = new QLabel(this);
    LabelReason->setObjectName("LabelReason");
    EditUser = new QLineEdit(this);
    EditUser->setObjectName("EditUser");
    EditUser->setMaxLength(4);
    EditUser->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]{0,4}"), EditUser));
    EditPassword = new QLineEdit(this);
    EditPassword->setObjectName("EditPassword");
    EditPassword->setEchoMode(QLineEdit::Password);
    OKBtn = new QPushButton("OK", this);
    OKBtn->setObjectName("OKBtn");
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton("Cancel", this);
    CancelBtn->setObjectName("CancelBtn");
    grid->addWidget(LabelUser, 0, 0);
    grid->addWidget(EditUser, 0, 1);
    grid->addWidget(LabelPassword, 1, 0);
    grid->addWidget(EditPassword, 1, 1);
    grid->addWidget(LabelReason, 2, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    grid->addLayout(buttons, 3, 0, 1, 2);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

int launch_record_user(const std::string& record_path) {
    const std::filesystem::path path(record_path);
    TLRUNTag record(path.parent_path().string(), path.filename().string());
    if (!record.ReadVal()) return 0;
    for (int i = 0; i < 2; ++i) {
        if (record.readname(i) != "LUSER") continue;
        const std::string value = record.readdata(i);
        char* end = nullptr;
        const long number = std::strtol(value.c_str(), &end, 10);
        return end != value.c_str() && number > 0 && number < 100000 ? static_cast<int>(number) : 0;
    }
    return 0;
}

bool running_unattended() {
    return QGuiApplication::platformName() == "offscreen" || QGuiApplication::platformName() == "minimal";
}

std::string launch_record_refusal(LaunchCheck check, int user, CompanionUsers& users) {
    if (check != LaunchCheck::Accepted) return std::string("launch record not accepted: ") + describe(check);
    if (user <= 0) return "launch record names no user";
    const CompanionRefusal refusal = users.accepts(user);
    if (refusal == CompanionRefusal::None) return "";
    return std::string("launch record user refused: ") + refusal_text(refusal);
}

SignInAnswer SignInAnswerOf(const CompanionSignInResult& result) {
    SignInAnswer answer;
    answer.user = result.user;
    if (result.unattended_refusal)
        answer.kind = SignInAnswer::Kind::Refused;
    else if (result.cancelled || result.user == 0)
        answer.kind = SignInAnswer::Kind::Cancelled;
    return answer;
}

CompanionSignInResult companion_sign_in(const CompanionSignInRequest& request) {
    CompanionSignInResult result;
    // The launch record's user, only from a valid and fresh signature.
    const LaunchCheck check =
        check_launch_record_file(request.record_path, request.program_directory, *request.clock);
    const int user = check == LaunchCheck::Accepted ? launch_record_user(request.record_path) : 0;
    const std::string reason = launch_record_refusal(check, user, *request.users);
    if (check == LaunchCheck::Accepted && user > 0 && reason.empty()) {
        result.user = user;
        result.from_launch_record = true;
        return result;
    }
    return ask_companion_user(request, reason);
}

CompanionSignInResult ask_companion_user(const CompanionSignInRequest& request, const std::string& why) {
    CompanionSignInResult result;
    if (request.unattended) {
        if (request.report)
            request.report(request.title + ": a sign-in is needed and no one can answer it (" + why + ")");
        result.unattended_refusal = true;
        return result;
    }
    std::string shown_reason;
    for (;;) {
        TFormCompanionSignIn dialog(request.title);
        dialog.LabelReason->setText(QString::fromStdString(shown_reason));
        if (request.ui->run_modal(dialog) != platform::ui::ModalResult::OK) {
            result.cancelled = true;
            return result;
        }
        const int user = dialog.EditUser->text().toInt();
        CompanionRefusal refusal = user > 0 ? request.users->accepts(user) : CompanionRefusal::Unknown;
        if (refusal == CompanionRefusal::None &&
            !request.users->check_password(user, dialog.EditPassword->text().toStdString()))
            refusal = CompanionRefusal::WrongPassword;
        if (refusal == CompanionRefusal::None) {
            result.user = user;
            return result;
        }
        request.ui->beep();
        shown_reason = refusal_text(refusal);
    }
}

} // namespace shared
