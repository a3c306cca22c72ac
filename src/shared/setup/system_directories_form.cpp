// The "System Setup" dialog (program and data directories).
#include "shared/setup/system_directories_form.h"

#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "platform/core/error.h"
#include "platform/ui/controls.h"
#include "platform/ui/scripted_ui.h"
#include "platform/ui/ui_service.h"
#include "shared/settings/setup_context.h"
#include "shared/settings/sys_text.h"

namespace shared {

using platform::ui::Button;
using platform::ui::Edit;
using platform::ui::ModalResult;

TFrmDirectoriesSys::TFrmDirectoriesSys(SetupContext& ctx, QWidget* parent)
    : platform::ui::Form(parent, "FrmDirectoriesSys"), ctx_(ctx) {
    SetCaption("System Setup");
    setWindowFlags(windowFlags() | Qt::MSWindowsFixedSizeDialogHint);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    Label1 = new QLabel("Program Directory:", this);
    Label1->setObjectName("Label1");
    Edit1 = new Edit(this, "Edit1");
    Label2 = new QLabel("Data Directory:", this);
    Label2->setObjectName("Label2");
    Edit2 = new Edit(this, "Edit2");
    // The buttons set the modal result after their handlers ran (Cancel must restore the
    // edits before the close stores them).
    BitBtnClose = new Button(this, "BitBtnClose", "OK");
    BitBtnClose->setDefault(true);
    BitBtn1 = new Button(this, "BitBtn1", "Cancel");
    BitBtn2 = new Button(this, "BitBtn2", "Help");
    Label1->setBuddy(Edit1);
    Label2->setBuddy(Edit2);
    Edit1->setMinimumWidth(320);

    auto* fields = new QGridLayout;
    fields->addWidget(Label1, 0, 0);
    fields->addWidget(Edit1, 0, 1);
    fields->addWidget(Label2, 1, 0);
    fields->addWidget(Edit2, 1, 1);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(BitBtnClose);
    row->addWidget(BitBtn1);
    row->addWidget(BitBtn2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(row);
    layout->setSizeConstraint(QLayout::SetFixedSize); // fixed dialog border

    for (QLineEdit* edit : {Edit1, Edit2}) {
        connect(edit, &QLineEdit::textChanged, this, [this] { Edit1Change(); });
        edit->installEventFilter(this);
    }
    connect(BitBtnClose, &QPushButton::clicked, this, [this] {
        BitBtnCloseClick();
        SetModalResult(ModalResult::OK);
    });
    connect(BitBtn1, &QPushButton::clicked, this, [this] {
        BitBtn1Click();
        SetModalResult(ModalResult::Cancel);
    });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
    OnClose = [this](platform::ui::CloseAction&) { FormClose(); };

    pick_directory = [this](const std::string& start) {
        return QFileDialog::getExistingDirectory(this, windowTitle(), QString::fromStdString(start))
            .toStdString();
    };
    FormCreate();
}

void TFrmDirectoriesSys::FormCreate() {
    isSaved = true;
    ShowSystem();
}

void TFrmDirectoriesSys::ShowSystem() {
    Edit1->setText(QString::fromStdString(SysRemoveBackSlash(ctx_.winprog)));
    Edit2->setText(QString::fromStdString(SysRemoveBackSlash(ctx_.DataDir)));
}

void TFrmDirectoriesSys::SaveSystem() {
    ctx_.winprog = SysAddBackSlash(Edit1->text().toStdString());
    ctx_.DataDir = SysAddBackSlash(Edit2->text().toStdString());
}

void TFrmDirectoriesSys::Edit1Change() {
    isSaved = false;
}

void TFrmDirectoriesSys::Edit1DblClick(QLineEdit* edit) {
    if (!edit || !pick_directory) return;
    const QString current = QDir::currentPath(); // the picker may change it
    const std::string chosen = pick_directory(edit->text().toStdString());
    if (!chosen.empty()) {
        edit->setText(QString::fromStdString(chosen));
        QDir::setCurrent(current);
    }
}

void TFrmDirectoriesSys::BitBtnCloseClick() {
    ResultValue = 1;
}

void TFrmDirectoriesSys::BitBtn1Click() {
    ShowSystem();
    isSaved = true;
    ResultValue = 2;
}

void TFrmDirectoriesSys::BitBtn2Click() {
    if (show_help) show_help(HelpContext);
}

void TFrmDirectoriesSys::FormClose() {
    closed_ = true;
    if (!isSaved) SaveSystem();
    isSaved = true;
}

bool TFrmDirectoriesSys::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonDblClick && (watched == Edit1 || watched == Edit2)) {
        Edit1DblClick(static_cast<QLineEdit*>(watched));
        return true;
    }
    return platform::ui::Form::eventFilter(watched, event);
}

int DireExecuteForm(SetupContext& ctx, platform::ui::UiService& ui) {
    TFrmDirectoriesSys dialog(ctx);
    dialog.ResultValue = 1;
    try {
        const ModalResult result = dialog.ShowModal(ui);
        if (!dialog.closed()) {
            // Answered without going through the buttons (a scripted answer): Cancel acts
            // as the Cancel button, anything else as closing the window.
            if (result == ModalResult::Cancel) dialog.BitBtn1Click();
            dialog.FormClose();
        }
    } catch (const platform::ui::UnexpectedUiCall&) {
        throw; // a test's script did not expect the dialog: never hide that
    } catch (const platform::Error&) {
        // errors while the dialog is shown are dropped; the dialog's result stands
    }
    return dialog.ResultValue;
}

} // namespace shared
