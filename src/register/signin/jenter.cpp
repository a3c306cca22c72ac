// The register's clerk sign-in, the user file kept open for the run and the user pick list.
#include "register/signin/jenter.h"

#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QStackedWidget>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <vector>

#include "platform/core/error.h"
#include "platform/text/cp1252.h"
#include "platform/text/strings.h"
#include "platform/time/datetime.h"
#include "platform/ui/controls.h"
#include "register/data/data_context.h"
#include "register/data/dates.h"
#include "register/data/launch_params.h"
#include "register/data/messages.h"
#include "register/data/password_digest.h"
#include "register/data/record_view.h"
#include "register/data/settings_files.h"
#include "register/signin/enter_exit_dlg.h"
#include "register/signin/jinput.h"
#include "register/signin/register_services.h"
#include "register/signin/secure_captions.h"

namespace reg {

namespace ui = platform::ui;

namespace {

constexpr const char* kUserFile = "USER";
constexpr std::size_t kUserNumberChars = 4;
constexpr std::size_t kPasswordChars = 10;

// Marks every key release as handled while it lives.
class Tempty_keyboardForm : public QObject {
public:
    Tempty_keyboardForm() {
        if (qApp) qApp->installEventFilter(this);
    }
    ~Tempty_keyboardForm() override {
        if (qApp) qApp->removeEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override { return event->type() == QEvent::KeyRelease; }
};

platform::TDateTime date_of(PackedDate packed) {
    if (packed == 0) return 0;
    return platform::encode_date(packed_year4(packed), packed_month(packed), packed_day(packed));
}

} // namespace

shared::StoredPassword stored_password_of(const RecordView& view) {
    shared::StoredPassword stored;
    // The raw field's bytes; trailing zeros and blanks do not belong to the stored value.
    stored.password = platform::cp1252_to_utf8(view.text("PASSWORD"));
    const char* history[] = {"PWD1", "PWD2", "PWD3", "PWD4"};
    for (std::size_t i = 0; i < 4; ++i)
        if (view.has_field(history[i])) stored.history[i] = view.text(history[i]);
    if (view.has_field("DT_CREATE")) stored.created_date = date_of(view.date("DT_CREATE"));
    if (view.has_field("TM_CREATE")) stored.created_time = view.text("TM_CREATE");
    return stored;
}

Jenter::Jenter(RegisterSettings& settings, BpLayer& layer, LaunchParams& launch, PromptContext& prompts,
               shared::PasswordCheckRules rules)
    : settings_(settings), layer_(layer), launch_(launch), prompts_(prompts), rules_(rules) {}

Jenter::~Jenter() {
    if (handle_ >= 0) layer_.bp_close(handle_);
}

ui::UiService& Jenter::ui() const {
    return prompts_.ui();
}

RegisterHost& Jenter::host() const {
    return prompts_.host();
}

int Jenter::user_number(const BpRecord& record) const {
    if (handle_ < 0 || record.empty()) return 0;
    auto& rec = const_cast<BpRecord&>(record);
    return static_cast<int>(layer_.view(handle_, rec).number("USER"));
}

int Jenter::security_level(const BpRecord& record, int slot) const {
    if (handle_ < 0 || record.empty()) return -1;
    auto& rec = const_cast<BpRecord&>(record);
    try {
        return static_cast<int>(layer_.view(handle_, rec).number("SECURITY", slot));
    } catch (const platform::Error&) {
        return -1; // a slot the layout does not have
    }
}

// --- the user file ---

int Jenter::user_file_open() {
    if (handle_ >= 0) {
        ++open_count_;
        return handle_;
    }
    launch_.lrun_load(0);
    const int handle = layer_.bp_open(kUserFile);
    if (handle < 0) return -1;
    handle_ = handle;
    if (layer_.bp_tag_index(handle_, "USER") >= 0) layer_.bp_select_tag(handle_, "USER");
    current_ = layer_.bp_alloc_record(handle_);
    work_ = layer_.bp_alloc_record(handle_);
    user_restore_launch_user();
    ++open_count_;
    return handle_;
}

void Jenter::user_file_close() {
    if (open_count_ <= 0) return;
    if (--open_count_ > 0) return;
    current_.clear();
    work_.clear();
    layer_.bp_close(handle_);
    handle_ = -1;
}

void Jenter::clear_launch_user() {
    if (launch_.loaded()) launch_.lrun_param_set("LUSER", "");
}

void Jenter::user_restore_launch_user() {
    // The launch parameters give LUSER only from a record whose signature checked.
    const std::string luser = launch_.launch_user();
    const int number = std::atoi(luser.c_str());
    if (number == 0) return;
    layer_.bp_clear_record(handle_, current_);
    layer_.view(handle_, current_).set_number("USER", number);
    if (layer_.bp_seek(handle_, current_) != 1) {
        layer_.bp_clear_record(handle_, current_);
        launch_.lrun_param_set("LUSER", "0");
    }
}

// --- sign-in ---

int Jenter::prompt_user_login(int slot, int level, int flags, BpRecord* output) {
    if (handle_ < 0) throw platform::Error("Sign-in asked while the user file USER is not open");
    if ((flags & 3) == 3) {
        launch_.lrun_param_set("LUSER", "");
        layer_.bp_clear_record(handle_, current_);
    }
    const int current = user_number(current_);
    const int current_level = current ? security_level(current_, slot) : -1;
    if (current != 0 && !(flags & login_flags::Force) && current_level >= level) {
        if (output) *output = current_;
        return current;
    }
    int result = 0;
    if (hook_) {
        if (hook_(handle_, work_, slot, level) != -1) {
            const int chosen = user_number(work_);
            result = chosen;
            if (chosen == 99 && !host().AllowUser99()) {
                // User 99 stands for the clerk already signed in: that clerk's number and
                // record are the answer, so the number and the record never disagree.
                result = current;
                work_ = current_;
            }
        }
    } else {
        result = ask_with_dialog(slot, level);
    }
    if (result == 0) layer_.bp_clear_record(handle_, work_);
    if (flags & login_flags::Remember) {
        current_ = work_;
        launch_.lrun_param_set("LUSER", std::to_string(result));
    }
    if (output) *output = work_;
    return result;
}

int Jenter::ask_with_dialog(int slot, int level) {
    TEnterExitDlg dialog(*this, host().MainForm());
    dialog.SetPage(TEnterExitDlg::EnterPage);
    if (QWidget* main = host().MainForm()) {
        const QRect m = main->geometry();
        dialog.move(m.left() + (m.width() - dialog.width()) / 2,
                    m.top() + (m.height() - dialog.height()) / 2);
    }
    const SecureCaptions captions = load_secure_captions(settings_);
    dialog.Label1->setText(QString::fromStdString(captions.user_number));
    dialog.Label2->setText(QString::fromStdString(captions.password));

    std::array<char, kUserNumberChars + 1> user{};
    std::array<char, kPasswordChars + 1> password{};
    dialog.UserBuffer = user;
    dialog.PasswordBuffer = password;
    int result = 0;
    for (;;) {
        host().LogDiagnostic("prompt user name");
        auto number_field = std::make_unique<T_atget_field>(prompts_, dialog.Edit1, std::span<char>(user));
        number_field->Picture = 'n';
        dialog.Edit1->setMaxLength(static_cast<int>(kUserNumberChars));
        host().LogDiagnostic("prompt pwd");
        auto password_field =
            std::make_unique<T_atget_field>(prompts_, dialog.Edit2, std::span<char>(password));
        dialog.Edit2->setMaxLength(static_cast<int>(kPasswordChars));
        for (ui::Edit* edit : {dialog.Edit1, dialog.Edit2}) {
            edit->setFrame(true);
            ui::set_color(*edit, ui::window_color());
        }
        dialog.Slot = slot;
        dialog.SetActiveControl(dialog.Edit1);
        const ui::ModalResult closed = dialog.ShowModal(ui());
        if (!host().ApplicationClosing()) {
            number_field.reset();
            password_field.reset();
        }
        flush_key_releases(ui());
        if (closed != ui::ModalResult::OK) {
            result = 0;
            break;
        }
        result = std::atoi(user.data());
        if (dialog.GrantedLevel < level) {
            beep(settings_.context());
            continue;
        }
        break;
    }
    return result;
}

Jenter::EntryCheck Jenter::check_dialog_entries(int number, const std::string& password, int slot,
                                                int& level) {
    layer_.bp_clear_record(handle_, work_);
    if (number == 0) return EntryCheck::NoUser;
    RecordView view = layer_.view(handle_, work_);
    view.set_number("USER", number);
    if (layer_.bp_seek(handle_, work_) != 1) {
        layer_.bp_clear_record(handle_, work_);
        return EntryCheck::NoUser;
    }
    const shared::PasswordCheck check = check_sign_in(stored_password_of(view), password, rules_);
    if (check.match != shared::PasswordMatch::Current) return EntryCheck::WrongPassword;
    if (check.store_modern()) store_modern_password(work_, password);
    level = security_level(work_, slot);
    return EntryCheck::Accepted;
}

void store_modern_password(BpLayer& layer, int file, BpRecord& record, const std::string& typed,
                           const shared::PasswordHashLimits& limits) {
    try {
        // The user record as it stands under its lock, so that a change the office made
        // since the sign-in read it stays; a record another program holds keeps the legacy
        // form until the next sign-in, without a word to the cashier.
        BpRecord updated = record;
        if (layer.bp_lock_record(file) != 0) return;
        if (layer.bp_read_record(file, layer.bp_recno(file), updated) != 1 || layer.bp_deleted(file)) {
            layer.bp_unlock_record(file);
            return;
        }
        layer.view(file, updated).set_text("PASSWORD", shared::make_modern_password(typed, limits));
        if (layer.bp_write_release(file, updated) == 1) record = updated;
    } catch (const platform::Error&) {
        // The legacy form still signs in; it is stored again at the next sign-in.
    }
}

void Jenter::store_modern_password(BpRecord& record, const std::string& typed) {
    reg::store_modern_password(layer_, handle_, record, typed, rules_.limits);
}

int Jenter::user_enter(const std::string& launch_name, int slot, int level) {
    sign_in_required_ = true;
    launch_.lrun_load(0);
    std::string launcher;
    if (launch_.lrun_param_get("LRUN", launcher) == -1 && !launcher.empty()) {
        launch_.lrun_param_set(launch_name, launcher);
        launch_.lrun_param_set("LRUN", "");
    }
    if (user_file_open() < 0) return -1;
    const int result = prompt_user_login(slot, level, login_flags::Remember);
    if (open_count_ > 1) user_file_close();
    return result;
}

int Jenter::user_exit(const std::string& launch_name) {
    std::string launcher;
    if (launch_.lrun_param_get(launch_name, launcher) == -1 && !launcher.empty()) {
        std::optional<WindowPlacement> placement;
        if (QWidget* main = host().MainForm()) {
            const QRect g = main->geometry();
            placement = WindowPlacement{g.height(), g.left(), g.top(), g.width()};
        }
        launch_.lrun_param_set("LRUN", launcher);
        launch_.lrun_save(placement);
        launch_.lrun_param_set(launch_name, "");
        launch_.lrun_param_set("LRUN", "");
        return -1;
    }
    if (sign_in_required_) launch_.lrun_param_set("LUSER", "");
    platform::fatal_exit(0, "The register ends: its data could not be opened and no program started it");
}

// --- pick list ---

int Jenter::pick_user(int file, BpRecord& record, int slot, int level, std::string& output,
                      const std::string& caption, int style) {
    RecordView view = layer_.view(file, record);
    const int noted = static_cast<int>(view.number("USER"));
    TEnterExitDlg dialog(*this, host().MainForm());
    dialog.SetPage(TEnterExitDlg::PickListPage);
    if (!caption.empty()) dialog.SetCaption(caption);
    if (QWidget* main = host().MainForm()) {
        if (main->height() > 140) dialog.resize(dialog.width(), main->height() - 100);
        const QRect m = main->geometry();
        dialog.move(m.left() + (m.width() - dialog.width()) / 2,
                    m.top() + (m.height() - dialog.height()) / 2);
        dialog.SetColor(main->palette().color(QPalette::Window));
        dialog.setFont(main->font());
    }

    struct Line {
        std::string text;
        int number;
    };
    std::vector<Line> lines;
    // bp_next answers 1 at the end too (having read the last record again): the status tells.
    for (int r = layer_.bp_first(file, record); r == 1; r = layer_.bp_next(file, record)) {
        if (layer_.bp_last_status() == kBpAtEnd) break;
        if (security_level(record, slot) < level) continue;
        const int number = static_cast<int>(view.number("USER"));
        const std::string name = platform::trim(view.text("NAME"));
        // Style 0 draws the number in a column of its own before the line's text.
        std::string text;
        if (name.empty())
            text = std::to_string(number);
        else if (style == pick_style::SortedNames)
            text = name + " (#" + std::to_string(number) + ")";
        else
            text = name;
        lines.push_back({text, number});
    }
    layer_.bp_clear_record(file, record);
    view.set_number("USER", noted);
    layer_.bp_seek(file, record);

    if (style == pick_style::SortedNames)
        std::stable_sort(lines.begin(), lines.end(), [](const Line& a, const Line& b) {
            return platform::compare_text(a.text, b.text) < 0;
        });
    dialog.ListBox1DrawsNumbers = style == pick_style::NumberAndName;
    const int item_height = QFontMetrics(dialog.font()).height() + 2;
    dialog.Panel1->setFixedHeight(41);
    for (const Line& line : lines) {
        auto* item = new QListWidgetItem(QString::fromStdString(line.text), dialog.ListBox1);
        item->setData(Qt::UserRole, line.number);
        item->setSizeHint(QSize(0, item_height));
    }
    if (!lines.empty()) {
        const int wanted = (static_cast<int>(lines.size()) + 1) * item_height + dialog.Panel1->height();
        if (wanted < dialog.height()) dialog.resize(dialog.width(), wanted);
        int selected = 0;
        for (int i = static_cast<int>(lines.size()) - 1; i >= 0; --i)
            if (lines[static_cast<std::size_t>(i)].number == noted) {
                selected = i;
                break;
            }
        dialog.ListBox1->setCurrentRow(selected);
    }
    dialog.Notebook1->setGeometry(0, 0, dialog.width(), dialog.height());
    dialog.ListBox1->setGeometry(0, 0, dialog.width(), dialog.height() - dialog.Panel1->height());
    dialog.Panel1->setGeometry(0, dialog.height() - dialog.Panel1->height(), dialog.width(),
                               dialog.Panel1->height());
    dialog.OKBtn->setGeometry(dialog.width() / 2 - 80, 8, 75, 25);
    dialog.CancelBtn->setGeometry(dialog.width() / 2 + 5, 8, 75, 25);
    if (!lines.empty() && dialog.ShowModal(ui()) == ui::ModalResult::OK) {
        if (QListWidgetItem* item = dialog.ListBox1->currentItem())
            output = std::to_string(item->data(Qt::UserRole).toInt());
    }
    return 0;
}

// --- helpers ---

void flush_key_releases(ui::UiService& ui) {
    Tempty_keyboardForm dropper;
    try {
        ui.pump_events(0);
    } catch (const std::exception&) {
        // nothing to do: the releases are gone either way
    }
}

ui::ModalResult show_message_dialog(ui::UiService& ui, QWidget* main_form, const std::string& text,
                                    ui::DialogType type, ui::Buttons buttons, int help_context) {
    if (!main_form) return ui.message_dlg(text, type, buttons, help_context);
    ui::MessageBoxRequest request;
    request.type = type;
    request.caption = " "; // no caption of its own over the register's screen
    request.text = text;
    request.buttons = buttons;
    request.default_button = buttons.has(ui::ModalResult::OK) ? ui::ModalResult::OK : buttons.list().front();
    request.escape_button =
        buttons.has(ui::ModalResult::Cancel) ? ui::ModalResult::Cancel : request.default_button;
    return ui.show_box(request);
}

} // namespace reg
