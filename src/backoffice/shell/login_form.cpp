// The login window's shell part (see login_form.h).
#include "backoffice/shell/login_form.h"

#include <QPushButton>
#include <QVBoxLayout>

#include "backoffice/shell/single_copy.h"

namespace bo {

TForm_Login::TForm_Login(QWidget* owner, std::function<void()> on_restore)
    : platform::ui::Form(owner, "Form_Login") {
    setWindowFlag(Qt::Window, true);
    auto* layout = new QVBoxLayout(this);
    Button3 = new QPushButton(QStringLiteral("Cancel"), this);
    Button3->setObjectName(QStringLiteral("Button3"));
    layout->addWidget(Button3);
    connect(Button3, &QPushButton::clicked, this,
            [this] { SetModalResult(platform::ui::ModalResult::Cancel); });
    resize(320, 200);
    answerer_ = new SingleCopyAnswerer(
        std::move(on_restore), [this] { return static_cast<long long>(reinterpret_cast<quintptr>(this)); },
        this);
}

TForm_Login::~TForm_Login() = default;

void TForm_Login::SetLoginTitle(const std::string& title) {
    SetCaption(title);
    answerer_->Listen(title);
}

} // namespace bo
