// The soft-lock screen.
#include "register/keys/form_soft_lock.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

#include <charconv>

#include "platform/text/cp1252.h"
#include "platform/time/datetime.h"
#include "platform/ui/controls.h"
#include "platform/ui/touch_keypad_keys.h"
#include "register/core/register_context.h"
#include "register/core/register_timer.h"
#include "register/core/slide_show_window.h"
#include "register/core/touch_layout.h"
#include "register/data/dates.h"
#include "register/data/record_view.h"
#include "register/signin/jenter.h"
#include "register/signin/jinput.h"
#include "shared/security/password_check.h"

namespace reg {

namespace {

inline constexpr int kSupervisorSlot = 2;
inline constexpr int kScreenBottomMargin = 20;

// The number typed, -1 for a text that is no number.
int typed_number(const std::string& text) {
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end) return -1;
    return value;
}

platform::TDateTime date_of(PackedDate packed) {
    if (packed == 0) return 0;
    return platform::encode_date(packed_year4(packed), packed_month(packed), packed_day(packed));
}

int bottom(const QWidget& w) {
    return w.y() + w.height();
}

} // namespace

TFormSoftLock::TFormSoftLock(RegisterContext& context, QWidget* parent)
    : Form(parent, "FormSoftLock"), context_(context) {
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    GroupBox1 = new QGroupBox(this);
    GroupBox1->setObjectName("GroupBox1");
    GroupBox1->setGeometry(8, 4, 257, 81);
    Label1 = new QLabel("User Number:", GroupBox1);
    Label1->setObjectName("Label1");
    Label1->setGeometry(16, 20, 90, 16);
    Label2 = new QLabel("Password:", GroupBox1);
    Label2->setObjectName("Label2");
    Label2->setGeometry(16, 50, 90, 16);
    edUserNumber = new platform::ui::Edit(GroupBox1, "edUserNumber");
    edUserNumber->setGeometry(112, 16, 129, 24);
    edUserNumber->setMaxLength(kSoftLockUserChars);
    edPassword = new platform::ui::Edit(GroupBox1, "edPassword");
    edPassword->setGeometry(112, 46, 129, 24);
    edPassword->setMaxLength(kSoftLockPasswordChars);
    edPassword->setEchoMode(QLineEdit::Password);
    Panel1 = new platform::ui::Panel(this, "Panel1");
    Panel1->setGeometry(0, 90, 273, 41);
    btnOK = new platform::ui::Button(Panel1, "btnOK", "OK", platform::ui::ModalResult::OK);
    btnOK->setDefault(true);
    btnOK->setGeometry(96, 8, 81, 26);
    PanelTouchScr = new platform::ui::Panel(this, "PanelTouchScr");
    PanelTouchScr->setGeometry(0, 131, 273, 0);
    PanelTouchScr->hide();
    resize(273, 131);
    setTabOrder(edUserNumber, edPassword);
    setTabOrder(edPassword, btnOK);
    OnCloseQuery = [this](bool& may_close) { FormClose(may_close); };
}

TFormSoftLock::~TFormSoftLock() = default;

bool TFormSoftLock::closing_register() const {
    return context_.Closing || context_.prompts().host().ApplicationClosing();
}

void TFormSoftLock::select_field(platform::ui::Edit* edit) {
    edit->setFocus(Qt::OtherFocusReason);
    edit->selectAll();
}

int TFormSoftLock::Run(int required_user, int user_table, bool touch_keys, int lock_kind, BpRecord* record) {
    if (user_table < 0 || !record) return ResultUser;
    table_ = user_table;
    record_ = record;
    required_user_ = required_user;
    lock_kind_ = lock_kind;

    // The cover: the slide-show window with no slides, maximised over the register's screen.
    auto* cover = new TForm2(nullptr, context_.clock());
    cover_ = cover;
    cover->ClearSlides();
    cover->SlideShow_->setInterval(3);
    cover->showMaximized();

    if (touch_keys) {
        TouchKeyHandlers handlers;
        handlers.click = [this](QAbstractButton&, int tag) { TouchKeyClick(tag); };
        if (BuildTouchKeypad(context_, *PanelTouchScr, kSoftLockTouchSection, handlers) > 0) {
            const int panel_height = PanelTouchScr->height();
            resize(width(), height() + panel_height);
            PanelTouchScr->move(0, bottom(*Panel1));
            if (const QScreen* screen = QGuiApplication::primaryScreen()) {
                if (bottom(*this) > screen->geometry().height() - kScreenBottomMargin) move(x(), 0);
            }
            if (width() < PanelTouchScr->width())
                resize(PanelTouchScr->width(), height());
            else
                PanelTouchScr->resize(width(), PanelTouchScr->height());
            PanelTouchScr->show();
        } else {
            PanelTouchScr->hide(); // the builder shows its parent even without keys
        }
    }

    edUserNumber->setFocus(Qt::OtherFocusReason);
    ShowModal(context_.ui());

    cover->hide();
    cover_ = nullptr;
    if (!closing_register()) delete cover;
    table_ = -1;
    record_ = nullptr;
    return ResultUser;
}

void TFormSoftLock::FormClose(bool& may_close) {
    may_close = false;
    if (closing_register() || !record_) {
        // The register is closing: the lock ends without a user.
        ResultUser = 0;
        ResultName.clear();
        ResultDrawer = 0;
        may_close = true;
        return;
    }
    const std::string number_text = edUserNumber->text().trimmed().toStdString();
    if (number_text.empty()) return select_field(edUserNumber);

    BpLayer& layer = context_.layer();
    layer.bp_clear_record(table_, *record_);
    RecordView view = layer.view(table_, *record_);
    view.set_number("USER", typed_number(number_text));
    if (layer.bp_seek(table_, *record_) != 1) return select_field(edUserNumber);

    // The stored password: in the digested mode the field's first 32 characters as they stand.
    shared::StoredPassword stored;
    stored.password = platform::cp1252_to_utf8(view.text("PASSWORD"));
    if (DigestMode && stored.password.size() > shared::kPasswordFieldWidth)
        stored.password.resize(shared::kPasswordFieldWidth);
    if (view.has_field("DT_CREATE")) stored.created_date = date_of(view.date("DT_CREATE"));
    if (view.has_field("TM_CREATE")) stored.created_time = view.text("TM_CREATE");
    const std::string typed = edPassword->text().toStdString();
    bool matches = false;
    if (shared::password_form(stored.password) == shared::PasswordForm::Empty)
        matches = typed.empty();
    else
        matches = !typed.empty() && shared::check_password(stored, typed, context_.jenter().rules()).match ==
                                        shared::PasswordMatch::Current;
    if (!matches) return select_field(edPassword);

    const int user = static_cast<int>(view.number("USER"));
    ResultUser = user;
    ResultName = view.text("NAME");
    ResultDrawer = view.has_field("DRAWER") ? static_cast<int>(view.number("DRAWER")) : 0;

    const auto level = [&view](int slot) {
        try {
            return static_cast<int>(view.number("SECURITY", slot));
        } catch (const std::exception&) {
            return 0; // a slot the layout does not have
        }
    };
    if (level(kSupervisorSlot) != 0) {
        may_close = true;
        return;
    }
    const bool entitled = required_user_ != -1 || level(lock_kind_ == ClerkLock ? 0 : 1) != 0;
    const bool the_user = user == required_user_ || required_user_ == -1;
    if (entitled && the_user) {
        may_close = true;
        return;
    }
    select_field(edUserNumber);
}

void TFormSoftLock::TouchKeyClick(int tag) {
    platform::ui::dialog_keypad_key(PanelTouchScr, tag, context_.DialogKeypadLatches.of("TFormSoftLock"),
                                    [this]() -> QWidget* {
                                        if (!edUserNumber->hasFocus() && !edPassword->hasFocus())
                                            edUserNumber->setFocus(Qt::OtherFocusReason);
                                        return edPassword->hasFocus() ? edPassword : edUserNumber;
                                    });
}

} // namespace reg
