// The system specs, cash drawer state and cash-in-drawer warning dialogs.
#include "register/sale/form_drawer_dialogs.h"

#include <QFont>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>

#include <exception>

#include "platform/core/error.h"
#include "platform/fs/files.h"
#include "platform/fs/paths.h"
#include "platform/text/strings.h"
#include "platform/ui/controls.h"
#include "platform/ui/keys.h"
#include "register/core/day_close.h"
#include "register/core/register_context.h"
#include "register/data/data_context.h"
#include "register/data/settings_files.h"
#include "register/sale/cash_transactions.h"
#include "shared/settings/storetag_layout.h"

namespace reg {

using platform::ui::ModalResult;

// ---- System specs ----

TFormSystemSpecs::TFormSystemSpecs(RegisterContext& context, QWidget* parent)
    : Form(parent, "FormSystemSpecs") {
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowFlag(Qt::WindowCloseButtonHint, false);
    SetCaption("Systems");
    SetColor(QColor(0, 128, 0));
    Memo = new QPlainTextEdit(this);
    Memo->setObjectName("Memo");
    Memo->setReadOnly(true);
    QFont font("Courier New");
    font.setPixelSize(16);
    Memo->setFont(font);
    Memo->setGeometry(0, 0, 640, 400);
    bitbtnOK = new platform::ui::Button(this, "bitbtnOK", "OK", ModalResult::OK);
    bitbtnOK->setGeometry(275, 410, 90, 28);
    resize(640, 446);
    // FormCreate.
    const std::string path = context.data().local_file(kSystemSpecsFile);
    // Stays false both for an absent file and for a failed read, so the two cases share the
    // fallback line below. An existing but empty file counts as loaded and leaves the memo blank.
    bool loaded = false;
    try {
        if (platform::fs::file_exists(path)) {
            Memo->setPlainText(QString::fromStdString(platform::fs::read_file(path)));
            loaded = true;
        }
    } catch (const platform::Error&) {
        loaded = false;
    }
    if (!loaded) Memo->setPlainText(kSystemSpecsUnavailable);
    move(10, 10);
}

void ShowSystemSpecs(RegisterContext& context) {
    // The form is a local, so the file is read anew at each call and the window with its controls
    // is destroyed on return.
    TFormSystemSpecs form(context);
    form.ShowModal(context.ui());
}

// ---- Cash drawer state ----

std::string DrawerImagesFolder(const RegisterContext& context) {
    std::string directory = context.settings().data_directory();
    // One trailing separator is dropped first, or the search below would stop at it and IMAGES
    // would land inside the data directory. "C:\REG\DATA\" becomes "C:\REG\DATA", is cut after
    // "C:\REG\" and gives "C:\REG\IMAGES\".
    if (!directory.empty() && (directory.back() == '\\' || directory.back() == '/')) directory.pop_back();
    const std::size_t cut = directory.find_last_of("\\/");
    // With no separator left, as for "DATA" or an empty setting, the result is the relative
    // "IMAGES\".
    return (cut == std::string::npos ? std::string() : directory.substr(0, cut + 1)) + "IMAGES\\";
}

TFormCashDrawerState::TFormCashDrawerState(RegisterContext& context, QWidget* parent)
    : Form(parent, "FormCashDrawerState"), context_(context) {
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowFlag(Qt::WindowCloseButtonHint, false);
    resize(400, 300);
    Image1 = new QLabel(this);
    Image1->setObjectName("Image1");
    // The picture is stretched to the label's size, whatever its own proportions.
    Image1->setScaledContents(true);
    Image1->setGeometry(0, 0, width(), height());
    lblDefault = new QLabel(this);
    lblDefault->setObjectName("lblDefault");
    lblDefault->setAlignment(Qt::AlignCenter);
    // The label paints its own background. ShowContent later gives the form the same colour, so
    // the text does not stand in a band of its own.
    lblDefault->setAutoFillBackground(true);
    lblDefault->hide();
}

bool TFormCashDrawerState::ShowContent(const std::string& picture, const std::string& text) {
    // A blank picture name goes straight to the text, with nothing logged. The failures inside the
    // try are thrown on purpose: a missing file, an unreadable picture and an exception from a
    // helper meet in one catch, which logs the reason and falls through to the text.
    if (!platform::trim(picture).empty()) {
        try {
            const std::string path = DrawerImagesFolder(context_) + platform::trim(picture);
            if (!platform::fs::file_exists(path)) throw platform::Error("file not found: " + path);
            QPixmap pixmap;
            // Qt opens the file itself here, so it is given the path as resolved by the platform
            // layer.
            if (!pixmap.load(QString::fromStdString(platform::fs::resolve(path))))
                throw platform::Error("cannot read picture: " + path);
            Image1->setPixmap(pixmap);
            // Set again on each call because the window may have been resized since the
            // constructor ran.
            Image1->setGeometry(0, 0, width(), height());
            Image1->show();
            lblDefault->hide();
            SetCaption(text);
            return true;
        } catch (const std::exception& e) {
            context_.LogDiagnostic(std::string("Image close drawer Except: ") + e.what());
        }
    }
    Image1->hide();
    lblDefault->setText(QString::fromStdString(platform::trim(text)));
    // adjustSize is needed only for the height that the text takes, as the width is replaced
    // below. In a window 300 high, a label 20 high gets its top at 150 - 10 = 140.
    lblDefault->adjustSize();
    const int label_height = lblDefault->height();
    lblDefault->setGeometry(0, height() / 2 - label_height / 2, width(), label_height);
    lblDefault->show();
    SetColor(lblDefault->palette().color(QPalette::Window));
    return false;
}

// ---- Cash-in-drawer warning ----

TFormWarningCashInDrawerLimit::TFormWarningCashInDrawerLimit(QWidget* parent)
    : Form(parent, "CashInDrawerLimitDlg") {
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    SetCaption("Cash in drawer exceeded limit");
    KeyPreview = true;
    Label1 = new QLabel(this);
    Label1->setObjectName("Label1");
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setGeometry(8, 16, 344, 20);
    Label2 = new QLabel(this);
    Label2->setObjectName("Label2");
    Label2->setAlignment(Qt::AlignCenter);
    Label2->setGeometry(8, 44, 344, 20);
    bbtnOk = new platform::ui::Button(this, "bbtnOk", "OK", ModalResult::OK);
    bbtnOk->setGeometry(80, 80, 90, 28);
    bbtnAbort = new platform::ui::Button(this, "bbtnAbort", "Abort", ModalResult::Abort);
    bbtnAbort->setGeometry(190, 80, 90, 28);
    resize(360, 120);
    OnKeyDown = [this](int& key, platform::ui::ShiftState) { CashInDrawerLimitDlgKeyDown(key); };
}

void TFormWarningCashInDrawerLimit::CashInDrawerLimitDlgKeyDown(int& key) {
    if (key != platform::ui::vk::Escape) return;
    // The key is a reference, so the zero goes back to the caller as the sign of a consumed key.
    key = 0;
    SetModalResult(ModalResult::Abort);
}

bool WarnCashInDrawerLimit(RegisterContext& context, const std::function<bool()>& security_check) {
    // Loading comes before the limit test, which receives only the context and so cannot be handed
    // fresh totals in any other way.
    LoadTotalsAfterDayClose(context, false);
    if (!CashInDrawerOverLimit(context)) return false;
    const std::string message = platform::trim(
        context.settings().text(context.settings().store_block(),
                                shared::storetag_field(shared::StoreTagField::cash_in_drawer_limit_message)));
    // The order matters: the security check runs only after the warning was answered with OK. An
    // empty function counts as permission. A refused check skips the float out.
    if (AskCashInDrawerWarning(context, message, kPerformFloatOutText) &&
        (!security_check || security_check()))
        FloatInOut(context, "", 1, true);
    // True tells that the warning was shown, not that cash was taken out: Abort and a refused
    // security check end here as well.
    return true;
}

bool AskCashInDrawerWarning(RegisterContext& context, std::string_view caption, std::string_view line) {
    TFormWarningCashInDrawerLimit form;
    form.SetCaption(std::string(caption));
    // A string_view need not end in a null character, so the length is passed along with the
    // pointer. The bytes are read as UTF-8.
    form.Label1->setText(QString::fromUtf8(caption.data(), static_cast<int>(caption.size())));
    form.Label2->setText(QString::fromUtf8(line.data(), static_cast<int>(line.size())));
    // Any result other than OK counts as a no, including the Abort that Escape sets.
    return form.ShowModal(context.ui()) == ModalResult::OK;
}

} // namespace reg
