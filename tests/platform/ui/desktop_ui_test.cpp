// Smoke tests of the desktop UI service on the offscreen platform: a real QMessageBox,
// QInputDialog or QDialog is shown and answered from the event loop, as a user would.
#include "platform/ui/desktop_ui.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "temp_dir.h"

namespace platform::ui {
namespace {

// From inside the coming modal loop: waits (polling every few ms, at most about two seconds)
// for a modal widget of type T and runs act on it. If none appears, the test fails and every
// visible dialog is rejected so the loop ends.
template <class T> void when_modal(std::function<void(T&)> act) {
    auto* timer = new QTimer;
    timer->setInterval(5);
    auto tries = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, act, tries] {
        if (auto* widget = qobject_cast<T*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            act(*widget);
            return;
        }
        if (++*tries < 400) return;
        timer->stop();
        timer->deleteLater();
        ADD_FAILURE() << "no modal widget of the expected type appeared";
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<QDialog*>(w); dialog && dialog->isVisible()) dialog->reject();
    });
    timer->start();
}

TEST(DesktopUiTest, ConfirmationShowsTheTextsAndReturnsTheButtonClicked) {
    DesktopUi desktop;
    QString title, text;
    int button_count = 0;
    when_modal<QMessageBox>([&](QMessageBox& box) {
        title = box.windowTitle();
        text = box.text();
        button_count = static_cast<int>(box.buttons().size());
        box.button(QMessageBox::No)->click();
    });
    EXPECT_EQ(desktop.confirm("Delete Record", "Delete <b>record</b> 5?", buttons::YesNo), ModalResult::No);
    EXPECT_EQ(title, "Delete Record");
    EXPECT_EQ(text, "Delete <b>record</b> 5?");
    EXPECT_EQ(button_count, 2);
}

TEST(DesktopUiTest, MessageBoxDefaultButtonAnswersEnterAndReturnsItsNumber) {
    DesktopUi desktop;
    when_modal<QMessageBox>([](QMessageBox& box) {
        ASSERT_NE(box.defaultButton(), nullptr);
        box.defaultButton()->click();
    });
    EXPECT_EQ(
        desktop.message_box("Void the sale?", "Void", box_flags::YesNoCancel | box_flags::DefaultButton2), 7);
}

TEST(DesktopUiTest, InputQueryReturnsTheTypedText) {
    DesktopUi desktop;
    QString prompt;
    when_modal<QInputDialog>([&](QInputDialog& dialog) {
        prompt = dialog.labelText();
        dialog.setTextValue("12.50");
        dialog.accept();
    });
    std::string value = "0.00";
    EXPECT_TRUE(desktop.input_query("Price", "New price", value));
    EXPECT_EQ(value, "12.50");
    EXPECT_EQ(prompt, "New price");

    when_modal<QInputDialog>([](QInputDialog& dialog) { dialog.reject(); });
    EXPECT_FALSE(desktop.input_query("Price", "New price", value));
    EXPECT_EQ(value, "12.50");
}

TEST(DesktopUiTest, RunModalMapsTheDialogsResult) {
    DesktopUi desktop;
    QDialog dialog;
    when_modal<QDialog>([](QDialog& d) { d.done(static_cast<int>(ModalResult::Yes)); });
    EXPECT_EQ(desktop.run_modal(dialog), ModalResult::Yes);
    when_modal<QDialog>([](QDialog& d) { d.reject(); });
    EXPECT_EQ(desktop.run_modal(dialog), ModalResult::Cancel);
}

TEST(DesktopUiTest, ExecResultsMapToModalResults) {
    EXPECT_EQ(DesktopUi::result_of_exec(QDialog::Rejected), ModalResult::Cancel);
    EXPECT_EQ(DesktopUi::result_of_exec(QDialog::Accepted), ModalResult::OK);
    EXPECT_EQ(DesktopUi::result_of_exec(7), ModalResult::No);
    EXPECT_EQ(DesktopUi::result_of_exec(11), ModalResult::None);
}

TEST(DesktopUiTest, SaveDialogAddsTheDefaultExtensionToATypedName) {
    testsupport::TempDir dir;
    DesktopUi desktop;
    QStringList filters;
    QString title, folder;
    when_modal<QFileDialog>([&](QFileDialog& dialog) {
        filters = dialog.nameFilters();
        title = dialog.windowTitle();
        folder = dialog.directory().absolutePath();
        auto* name = dialog.findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(name, nullptr);
        name->setText("report");
        static_cast<QDialog&>(dialog).accept(); // QFileDialog::accept, as its Open button
    });
    FileDialogRequest request;
    request.mode = FileDialogMode::Save;
    request.title = "Save Report";
    request.initial_dir = dir.path();
    request.filter = "PDF Files|*.PDF|All Files|*.*";
    request.default_ext = "PDF";
    request.ask_overwrite = true;
    EXPECT_EQ(desktop.file_dialog(request), std::optional<std::string>(dir.file("report.PDF")));
    EXPECT_EQ(filters, (QStringList{"PDF Files (*.PDF)", "All Files (*.*)"}));
    EXPECT_EQ(title, "Save Report");
    EXPECT_EQ(folder, QDir(QString::fromStdString(dir.path())).absolutePath());
}

TEST(DesktopUiTest, FolderDialogReturnsTheChosenFolderAndCancelGivesNothing) {
    testsupport::TempDir dir;
    QDir().mkpath(QString::fromStdString(dir.file("IMAGES")));
    DesktopUi desktop;
    when_modal<QFileDialog>([&](QFileDialog& dialog) {
        EXPECT_EQ(dialog.fileMode(), QFileDialog::Directory);
        dialog.selectFile(QString::fromStdString(dir.file("IMAGES")));
        static_cast<QDialog&>(dialog).accept(); // QFileDialog::accept, as its Open button
    });
    FileDialogRequest request;
    request.mode = FileDialogMode::Folder;
    request.title = "Select Folder";
    request.initial_dir = dir.path();
    EXPECT_EQ(desktop.file_dialog(request), std::optional<std::string>(dir.file("IMAGES")));

    // A missing initial folder gives the current one.
    QString folder;
    when_modal<QFileDialog>([&](QFileDialog& dialog) {
        folder = dialog.directory().absolutePath();
        dialog.reject();
    });
    request.initial_dir = dir.file("NOSUCH");
    EXPECT_EQ(desktop.file_dialog(request), std::nullopt);
    EXPECT_EQ(folder, QDir::currentPath());
}

} // namespace
} // namespace platform::ui
