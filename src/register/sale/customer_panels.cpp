// The customer-facing panels and small prompts of the sale.
#include "register/sale/customer_panels.h"

#include <QAbstractButton>
#include <QEvent>
#include <QFont>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>
#include <functional>

#include "platform/core/error.h"
#include "platform/fs/files.h"
#include "platform/text/strings.h"
#include "platform/time/clock.h"
#include "platform/ui/controls.h"
#include "register/core/dialog_look.h"
#include "register/core/main_form_services.h"
#include "register/core/register_context.h"
#include "register/core/touch_layout.h"
#include "register/data/data_context.h"
#include "register/data/settings_files.h"
#include "register/sale/sale_hosts.h"
#include "register/sale/text_lines.h"
#include "register/tables/orvanta_utilities.h"
#include "register/tables/table_classes.h"

namespace reg {

namespace {

using platform::ui::ModalResult;

// Background of the validation dialog; kLime and kRed below are its paid and not paid colours.
const QColor kMoneyGreen(0xC0, 0xDC, 0xC0);
const QColor kLime(0x00, 0xFF, 0x00);
const QColor kRed(0xFF, 0x00, 0x00);
constexpr const char* kTransNumFile = "TRANSNUM.DBF";
constexpr const char* kTransNumIndex = "datetrans";

// Sizes are in pixels rather than points because the dialogs are laid out at fixed pixel
// positions; a point size would grow with the screen's resolution setting and overflow the boxes.
// Without a family the base font's is kept.
QFont pixel_font(const QFont& base, int pixels, const char* family = nullptr) {
    QFont font(base);
    if (family) font.setFamily(family);
    font.setPixelSize(pixels);
    return font;
}

// The first row below the widget, one more than QRect::bottom() gives: a panel at 362 with height
// 48 yields 410.
int bottom(const QWidget& w) {
    return w.y() + w.height();
}

// The lambda holds its own copy of on_key, since the callers pass a temporary that is gone once
// the keypad is built.
TouchKeyHandlers keypad_handlers(const std::function<void(int)>& on_key) {
    TouchKeyHandlers handlers;
    handlers.click = [on_key](QAbstractButton&, int tag) { on_key(tag); };
    return handlers;
}

// The data-directory mode of the record layer on the store's shared directory until the
// object goes, then back on the register's own directory.
class SharedDirectoryMode {
public:
    explicit SharedDirectoryMode(RegisterDataContext& data) : data_(data) {
        data_.set_data_dir_mode(false, false);
    }
    // Goes back to the register's own directory, not to whatever mode was set before. Two of these
    // must therefore not overlap: when the inner one ends, the rest of the outer one's scope would
    // already be off the shared directory.
    ~SharedDirectoryMode() { data_.set_data_dir_mode(true, false); }
    // Not copyable, because the destructor of a copy would switch the mode back while the first
    // object still needs it.
    SharedDirectoryMode(const SharedDirectoryMode&) = delete;
    SharedDirectoryMode& operator=(const SharedDirectoryMode&) = delete;

private:
    RegisterDataContext& data_;
};

} // namespace

// ---- TFormMemo ----

TFormMemo::TFormMemo(RegisterContext& context, QWidget* parent)
    : Form(parent, "FormMemo"), context_(context) {
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    SetCaption("Memo");
    KeyPreview = true;
    Memo = new QPlainTextEdit(this);
    Memo->setObjectName("Memo");
    Memo->setFont(pixel_font(Memo->font(), 32, "Courier New"));
    Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo->setGeometry(8, 8, 561, 346);
    Panel1 = new platform::ui::Panel(this, "Panel1");
    Panel1->setGeometry(0, 362, 577, 48);
    BitBtn1 = new platform::ui::Button(Panel1, "BitBtn1", "OK", ModalResult::OK);
    BitBtn1->setDefault(true);
    BitBtn1->setGeometry(180, 8, 100, 32);
    BitBtn2 = new platform::ui::Button(Panel1, "BitBtn2", "Cancel", ModalResult::Cancel);
    BitBtn2->Cancel = true;
    BitBtn2->setGeometry(296, 8, 100, 32);
    PanelTouchScr = new platform::ui::Panel(Panel1, "PanelTouchScr");
    PanelTouchScr->setGeometry(0, 48, 577, 0);
    PanelTouchScr->hide();
    StatusBar1 = new platform::ui::StatusBar(this, "StatusBar1");
    StatusBar1->setGeometry(0, 410, 577, 20);
    resize(577, 430);

    // 1: the main form's look, and the keypad below the buttons on a touch screen.
    TakeMainFormLook(context_, *this);
    // Done after TakeMainFormLook, so that the panels are fitted to the width the form has by
    // then.
    Panel1->resize(width(), Panel1->height());
    StatusBar1->resize(width(), StatusBar1->height());
    // The keypad is built only when the main form has a touch panel; a result of zero or less
    // means no keys were laid out, and the dialog keeps its plain form.
    if (context_.form().HasTouchPanel() &&
        BuildTouchKeypad(context_, *PanelTouchScr, kMemoTouchSection,
                         keypad_handlers([this](int tag) { KeypadKey(tag); })) > 0) {
        // Everything below the buttons moves by this height. With Panel1 at 362 and a keypad of
        // 200, Panel1 grows from 48 to 248 and the status bar goes to 362 + 248 + 1 = 611.
        const int keypad = PanelTouchScr->height();
        resize(width(), height() + keypad);
        // The keypad is a child of Panel1, which has to grow with it or the keys would be clipped.
        Panel1->resize(Panel1->width(), Panel1->height() + keypad);
        StatusBar1->move(0, bottom(*Panel1) + 1);
        PanelTouchScr->setGeometry(0, 48, Panel1->width(), keypad);
        PanelTouchScr->SetCaption("");
        PanelTouchScr->show();
    } else {
        PanelTouchScr->hide();
    }
    // 2: emptied, focused, centred.
    try {
        Memo->clear();
        SetActiveControl(Memo);
    } catch (const platform::FatalExitRequested&) {
        throw;
    } catch (const std::exception&) {
        // The memo works without being cleared or focused first.
    }
    // Uses the width after the look and keypad steps. At the designed 577 this gives (577 - 561) /
    // 2 = 8, the starting position; at 800 it gives 119.
    Memo->move((width() - Memo->width()) / 2, Memo->y());
}

// Keys go to the active control, or to the memo when there is none. The focus is moved only to a
// control that can take it, but the control is returned as the target either way.
void TFormMemo::KeypadKey(int tag) {
    platform::ui::dialog_keypad_key(PanelTouchScr, tag, latches_, [this]() -> QWidget* {
        QWidget* active = ActiveControl();
        if (!active) active = Memo;
        if (active->isVisible() && active->focusPolicy() != Qt::NoFocus && active->isEnabled())
            active->setFocus(Qt::OtherFocusReason);
        return active;
    });
}

// One entry per paragraph the clerk ended with Enter; lines that merely wrap on screen are not
// split. An empty document still has one empty block, so dropping one trailing empty entry gives
// no lines for an empty memo. Only one is dropped: text followed by two line ends keeps one blank
// line.
std::vector<std::string> TFormMemo::Lines() const {
    std::vector<std::string> lines;
    const QTextDocument* document = Memo->document();
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
        lines.push_back(block.text().toStdString());
    if (!lines.empty() && lines.back().empty()) lines.pop_back();
    return lines;
}

// Returns the number of lines passed to AddMemoLines. Cancel gives 0, and so does OK on an empty
// memo, so the caller cannot tell these apart.
int ShowMemo(RegisterContext& context) {
    TFormMemo form(context);
    if (form.ShowModal(context.ui()) != ModalResult::OK) return 0;
    const std::vector<std::string> lines = form.Lines();
    AddMemoLines(context, lines);
    return static_cast<int>(lines.size());
}

// ---- TFormPostalCode ----

TFormPostalCode::TFormPostalCode(RegisterContext& context, QWidget* parent)
    : Form(parent, "FormPostalCode"), context_(context) {
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    KeyPreview = true;
    gbxPostalCode = new QGroupBox("Postal Code", this);
    gbxPostalCode->setObjectName("gbxPostalCode");
    gbxPostalCode->setFont(pixel_font(gbxPostalCode->font(), 24));
    gbxPostalCode->setGeometry(8, 8, 300, 90);
    edPostalCode = new QLineEdit(gbxPostalCode);
    edPostalCode->setObjectName("edPostalCode");
    edPostalCode->setFont(pixel_font(edPostalCode->font(), 32));
    edPostalCode->setGeometry(12, 36, 271, 44);
    bbtnOk = new platform::ui::Button(this, "bbtnOk", "OK", ModalResult::OK);
    bbtnOk->setDefault(true);
    bbtnOk->setGeometry(320, 20, 100, 32);
    bbtnCancel = new platform::ui::Button(this, "bbtnCancel", "CANCEL", ModalResult::Cancel);
    bbtnCancel->Cancel = true;
    bbtnCancel->setGeometry(320, 60, 100, 32);
    PanelTouchScr = new platform::ui::Panel(this, "PanelTouchScr");
    PanelTouchScr->setGeometry(0, 106, 440, 0);
    PanelTouchScr->hide();
    // The size for a postal code without a keypad; Execute changes it for the other cases, as the
    // layout depends on the mode it is given.
    resize(440, 110);
}

// Keys always go to edPostalCode, the dialog's only input, wherever the focus is.
void TFormPostalCode::SpeedButton0Click(int tag) {
    platform::ui::dialog_keypad_key(PanelTouchScr, tag, latches_,
                                    platform::ui::focus_control_step(*edPostalCode));
}

// Asks for one text in either mode. An email address comes back exactly as typed, a postal code
// after StandardPostalCode. Cancel returns an empty string, the same as an empty email address
// confirmed with OK.
std::string TFormPostalCode::Execute(bool emailMode, const std::string& initialText) {
    // 1: the keypad, and the mode's size and texts.
    if (BuildTouchKeypad(context_, *PanelTouchScr, kPostalCodeTouchSection,
                         keypad_handlers([this](int tag) { SpeedButton0Click(tag); })) > 0) {
        // Read before the panel is placed, because BuildTouchKeypad has set the height that the
        // rows of keys need.
        const int keypad_height = PanelTouchScr->height();
        if (emailMode) {
            resize(1050, 575);
            const int keypad_width = 800;
            // Centred along the bottom edge: 1050 / 2 - 800 / 2 puts the left side at 125, and a
            // keypad 300 high would start at 575 - 300 = 275.
            PanelTouchScr->setGeometry(width() / 2 - keypad_width / 2, height() - keypad_height, keypad_width,
                                       keypad_height);
            gbxPostalCode->setTitle("Email Address");
            edPostalCode->resize(540, edPostalCode->height());
        } else {
            resize(775, 575);
            PanelTouchScr->setGeometry(0, height() - keypad_height, width(), keypad_height);
            gbxPostalCode->setTitle("Postal Code");
            edPostalCode->resize(271, edPostalCode->height());
        }
        // The group box and the buttons above the keypad.
        gbxPostalCode->setGeometry(8, 8, edPostalCode->width() + 24, gbxPostalCode->height());
        // The buttons follow the edit's width, which is why it is set first. For an email address
        // the group box is 540 + 24 = 564 wide and OK stands at 8 + 564 + 12 = 584; for a postal
        // code it is 295 wide and OK stands at 315.
        bbtnOk->move(gbxPostalCode->x() + gbxPostalCode->width() + 12, 20);
        bbtnCancel->move(bbtnOk->x(), 60);
        PanelTouchScr->SetCaption("");
        PanelTouchScr->show();
    } else {
        PanelTouchScr->hide();
        if (emailMode) {
            gbxPostalCode->setTitle("Email Address");
            edPostalCode->resize(540, edPostalCode->height());
            gbxPostalCode->resize(edPostalCode->width() + 24, gbxPostalCode->height());
            bbtnOk->move(gbxPostalCode->x() + gbxPostalCode->width() + 12, 20);
            bbtnCancel->move(bbtnOk->x(), 60);
            // The form is widened to keep the buttons inside: 584 + 100 + 12 = 696.
            resize(bbtnOk->x() + bbtnOk->width() + 12, height());
        }
    }
    // 2, 3.
    edPostalCode->setText(QString::fromStdString(initialText));
    SetActiveControl(edPostalCode);
    if (ShowModal(context_.ui()) != ModalResult::OK) return {};
    const std::string text = edPostalCode->text().toStdString();
    return emailMode ? text : TOrvantaUtils::StandardPostalCode(text);
}

// ---- TFormValidateTransaction ----

TFormValidateTransaction::TFormValidateTransaction(RegisterContext& context, QWidget* parent)
    : Form(parent, "FormValidateTransaction"), context_(context) {
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    SetCaption("Validate Transaction");
    SetColor(kMoneyGreen);
    KeyPreview = true;
    setContentsMargins(20, 20, 20, 20);
    gbxValidateTransaction = new QGroupBox("Scan Transaction Barcode", this);
    gbxValidateTransaction->setObjectName("gbxValidateTransaction");
    gbxValidateTransaction->setGeometry(20, 20, 320, 70);
    edValidateTransaction = new QLineEdit(gbxValidateTransaction);
    edValidateTransaction->setObjectName("edValidateTransaction");
    edValidateTransaction->setGeometry(12, 28, 296, 28);
    // Unlike the other dialogs' OK, this one has no modal result. It runs a lookup and leaves the
    // dialog open for the next barcode, so the dialog is left through Cancel.
    bbtnOk = new platform::ui::Button(this, "bbtnOk", "OK");
    bbtnOk->setDefault(true);
    bbtnOk->setGeometry(60, 100, 100, 32);
    QObject::connect(bbtnOk, &QAbstractButton::clicked, this, [this] { bbtnOkClick(); });
    bbtnCancel = new platform::ui::Button(this, "bbtnCancel", "Cancel", ModalResult::Cancel);
    bbtnCancel->Cancel = true;
    bbtnCancel->setGeometry(200, 100, 100, 32);
    pnlTransactionNumber = new platform::ui::Panel(this, "pnlTransactionNumber");
    // Only a starting text; the panel is hidden until bbtnOkClick shows it and puts in the scanned
    // number and the matching colour. The same holds for "PAID" below.
    pnlTransactionNumber->SetCaption("12345");
    platform::ui::set_color(*pnlTransactionNumber, kLime);
    pnlTransactionNumber->setFont(pixel_font(pnlTransactionNumber->font(), 21));
    pnlTransactionNumber->setGeometry(20, 142, 320, 32);
    pnlTransactionNumber->hide();
    pnlPaidStatus = new platform::ui::Panel(this, "pnlPaidStatus");
    pnlPaidStatus->SetCaption("PAID");
    platform::ui::set_color(*pnlPaidStatus, kLime);
    pnlPaidStatus->setFont(pixel_font(pnlPaidStatus->font(), 64));
    pnlPaidStatus->setGeometry(20, 180, 320, 90);
    pnlPaidStatus->hide();
    resize(360, 290);
}

TFormValidateTransaction::~TFormValidateTransaction() = default;

// Looks for the number among today's transactions only; the same number under another date does
// not count. The order matters: the index is chosen first, SetKey starts the search key, the two
// fields fill it, and GotoKey looks it up. An error is logged and answered with false, which the
// dialog shows as not paid.
bool TFormValidateTransaction::paid_today(const std::string& number) {
    // The table exists only while Execute is running, and an empty scan is answered without a
    // search.
    if (number.empty() || !table_) return false;
    try {
        table_->SetIndexName(kTransNumIndex);
        table_->SetKey();
        table_->FieldByName("jdate").SetAsDate(context_.clock().now());
        table_->FieldByName("posnum").SetAsString(number);
        return table_->GotoKey();
    } catch (const platform::FatalExitRequested&) {
        throw;
    } catch (const std::exception& e) {
        context_.LogDiagnostic(std::string("validate transaction except ") + e.what());
        return false;
    }
}

void TFormValidateTransaction::bbtnOkClick() {
    pnlTransactionNumber->show();
    pnlPaidStatus->show();
    // Taken before the edit is cleared further down, since both the lookup and the caption need
    // it.
    const std::string number = edValidateTransaction->text().toStdString();
    const bool paid = paid_today(number);
    const QColor colour = paid ? kLime : kRed;
    pnlTransactionNumber->SetCaption(number);
    platform::ui::set_color(*pnlTransactionNumber, colour);
    pnlPaidStatus->SetCaption(paid ? kPaidText : kNotPaidText);
    platform::ui::set_color(*pnlPaidStatus, colour);
    // Emptied and focused again so that the next barcode can be scanned without touching the
    // screen.
    edValidateTransaction->clear();
    edValidateTransaction->setFocus(Qt::OtherFocusReason);
}

bool TFormValidateTransaction::TransNumTableExists(RegisterContext& context) {
    // data_path must be asked while the shared directory is selected. The returned value is worked
    // out before the guard ends and the mode goes back.
    const SharedDirectoryMode mode(context.data());
    return platform::fs::file_exists(context.settings().data_path(kTransNumFile));
}

// Does nothing when the table file is missing. Otherwise the table is open for exactly as long as
// the dialog is shown, and bbtnOkClick searches it through paid_today.
void TFormValidateTransaction::Execute() {
    if (!TransNumTableExists(context_)) return;
    // Created after the check above, whose own guard sets the register's directory again when it
    // ends. It stays for the whole dialog, so each lookup runs in shared mode, and it goes only
    // after the table is closed.
    const SharedDirectoryMode mode(context_.data());
    table_ = std::make_unique<TTableTransNum>(context_.settings());
    try {
        table_->Open();
        table_->SetIndexName(kTransNumIndex);
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            const QRect area = screen->geometry();
            // On a 1920 by 1080 screen the 360 by 290 form lands at 960 - 180 = 780 and 540 - 145
            // = 395.
            move(area.width() / 2 - width() / 2, area.height() / 2 - height() / 2);
        }
        SetActiveControl(edValidateTransaction);
        ShowModal(context_.ui());
    } catch (...) {
        // A failure to close is dropped here so that the exception that ended the dialog is the
        // one the caller receives. The table is then released, and paid_today finds none.
        try {
            table_->Close();
        } catch (const std::exception&) {
        }
        table_.reset();
        throw;
    }
    table_->Close();
    table_.reset();
}

// ---- TFormAnyPanel ----

TFormAnyPanel::TFormAnyPanel(RegisterContext& context, QWidget* parent)
    : Form(parent, "FormAnyPanel"), context_(context) {
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    PanelTouchScr = new platform::ui::Panel(this, "PanelTouchScr");
    PanelTouchScr->setGeometry(0, 0, 400, 0);
    PanelTouchScr->hide();
    bbtnOk = new platform::ui::Button(this, "bbtnOk", "OK", ModalResult::OK);
    bbtnOk->setDefault(true);
    bbtnOk->hide();
    bbtnCancel = new platform::ui::Button(this, "bbtnCancel", "CANCEL", ModalResult::Cancel);
    bbtnCancel->Cancel = true;
    bbtnCancel->hide();
    resize(400, 300);
}

// Keys go to whichever child has the focus; focusWidget returns null when none has.
void TFormAnyPanel::SpeedButton0Click(int tag) {
    platform::ui::dialog_keypad_key(PanelTouchScr, tag, latches_,
                                    [this]() -> QWidget* { return focusWidget(); });
}

// Fills the form with the keys of one touch section and returns how the dialog was closed. The
// configured position and size apply only when keys were built; otherwise the form keeps the size
// it already has.
ModalResult TFormAnyPanel::ShowSection(const std::string& section) {
    if (BuildTouchKeypad(context_, *PanelTouchScr, section,
                         keypad_handlers([this](int tag) { SpeedButton0Click(tag); })) > 0) {
        const RegisterOptions& options = context_.Options;
        setGeometry(options.ProceedToCounterLeft, options.ProceedToCounterTop, options.ProceedToCounterWidth,
                    options.ProceedToCounterHeight);
        // The inset is left free on all four sides. The lower bound of 0 covers a configured size
        // smaller than two insets: with an inset of 8, a width of 10 would otherwise give -6.
        PanelTouchScr->setGeometry(kAnyPanelKeypadInset, kAnyPanelKeypadInset,
                                   std::max(0, width() - 2 * kAnyPanelKeypadInset),
                                   std::max(0, height() - 2 * kAnyPanelKeypadInset));
        PanelTouchScr->show();
    } else {
        PanelTouchScr->hide();
    }
    // Started before ShowModal, which does not return until the panel is closed.
    sale_features(context_).PlayMediaFile(context_, kProceedSound, 1);
    return ShowModal(context_.ui());
}

// ---- TFormPanelReceipt2 ----

TFormPanelReceipt2::TFormPanelReceipt2(QWidget* parent) : Form(parent, "FormPanelReceipt2") {
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    resize(434, 320);
    Memo = new QPlainTextEdit(this);
    Memo->setObjectName("Memo");
    Memo->setFrameShape(QFrame::NoFrame);
    Memo->setGeometry(0, 0, 434, 320);
    // The layout has no margins, so the memo fills the window at any size and the geometry set
    // above is only its starting one.
    auto* fill = new QVBoxLayout(this);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(Memo);
    // The memo and its viewport are separate widgets that each receive events, so the filter has
    // to sit on both.
    Memo->installEventFilter(this);
    Memo->viewport()->installEventFilter(this);
}

// Swallows keyboard and input method events; mouse, wheel and paint events pass on. Marking the
// event accepted keeps it from being offered to the parent. AddLine and Clear still work, because
// they change the document directly and not through key events.
bool TFormPanelReceipt2::eventFilter(QObject* watched, QEvent* event) {
    if (Memo && (watched == Memo || watched == Memo->viewport())) {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::InputMethod:
            event->accept();
            return true; // the window cannot be typed into
        default:
            break;
        }
    }
    return Form::eventFilter(watched, event);
}

// Keeps the text within kPanelReceiptMaxBytes by dropping the oldest lines. line_bytes_ holds one
// size per line, oldest first, and total_bytes_ is their sum. With a bound of 100 and lines of 40
// and 50 bytes, adding 30 drops the 40 and leaves 80. The text must be a single line, since a line
// break inside it would make two blocks for one entry.
void TFormPanelReceipt2::AddLine(const std::string& text) {
    // One line of at most the bound, so that removing older lines always makes room.
    std::string line = text.size() > kPanelReceiptMaxBytes ? text.substr(0, kPanelReceiptMaxBytes) : text;
    while (!line_bytes_.empty() && total_bytes_ + line.size() > kPanelReceiptMaxBytes) {
        // The last remaining line has no next block to select up to, so the whole document is
        // cleared instead.
        if (line_bytes_.size() == 1) {
            Memo->clear();
        } else {
            QTextCursor cursor(Memo->document());
            cursor.movePosition(QTextCursor::Start);
            // Selecting up to the start of the next block takes in the paragraph break as well;
            // without it an empty line would stay at the top.
            cursor.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor);
            cursor.removeSelectedText();
        }
        total_bytes_ -= line_bytes_.front();
        line_bytes_.pop_front();
    }
    Memo->appendPlainText(QString::fromStdString(line));
    // Sizes are bytes of the stored string, not characters, to match the bound.
    line_bytes_.push_back(line.size());
    total_bytes_ += line.size();
}

// The sizes are reset together with the text; stale ones would make AddLine remove lines that are
// no longer there.
void TFormPanelReceipt2::Clear() {
    Memo->clear();
    line_bytes_.clear();
    total_bytes_ = 0;
}

std::string TFormPanelReceipt2::Text() const {
    return Memo->toPlainText().toStdString();
}

// ---- TFormPanelTotal2 ----

TFormPanelTotal2::TFormPanelTotal2(QWidget* parent) : Form(parent, "FormPanelTotal2") {
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    resize(434, 320);
    Label = new QLabel(this);
    Label->setObjectName("Label");
    Label->setGeometry(0, 0, 434, 320);
    // As in the receipt window, the layout without margins makes the label follow the window's
    // size.
    auto* fill = new QVBoxLayout(this);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(Label);
}

} // namespace reg
