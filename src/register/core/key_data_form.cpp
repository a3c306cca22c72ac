// The key data entry form of a custom job.
#include "register/core/key_data_form.h"

#include <QAbstractButton>
#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cctype>
#include <exception>

#include "platform/fs/files.h"
#include "platform/text/cp1252.h"
#include "platform/ui/controls.h"
#include "platform/ui/form_driver.h"
#include "platform/ui/keys.h"
#include "register/core/client_switches.h"
#include "register/core/custom_prompts.h"
#include "register/core/key_data.h"
#include "register/core/main_form_services.h"
#include "register/core/register_context.h"
#include "register/core/table_fields.h"
#include "register/core/tender_facts.h"
#include "register/core/touch_layout.h"
#include "register/data/data_context.h"
#include "register/data/record_view.h"

namespace reg {

namespace {

using platform::ui::ComboBox;
using platform::ui::Edit;
using platform::ui::Panel;

// Touch key tag bits.
constexpr int kTagNumberMask = 0xFFF;
// Bits 13 to 15 add a modifier to the key number in the low 12 bits; tag 0x2041, for instance, is
// key 0x41 with Shift.
constexpr int kTagShift = 1 << 13;
constexpr int kTagCtrl = 1 << 14;
constexpr int kTagAlt = 1 << 15;
// A tag with this bit or the next one is ignored by SpeedButton0Click.
constexpr int kTagMenu = 1 << 16;
constexpr int kTagAction = 1 << 17;

// Measures in the widget's current font, so the font has to be set before rows are laid out. A
// negative count measures as zero.
int underscores_width(const QWidget& widget, int count) {
    return QFontMetrics(widget.font()).horizontalAdvance(QString(count > 0 ? count : 0, QChar('_')));
}

// Characters the row's input shows.
int display_width(const CustomPrompt& p) {
    // Sizes the box; the typing limit is set separately in build_rows. Type 15 is at least 3 wide,
    // so length 2 gives 3, and a default type with length 0 gives 10.
    switch (p.type) {
    case 0:
        return 1;
    case 1:
        return 4;
    case 2:
        return 3;
    case 15:
        return p.length > 3 ? p.length : 3;
    default:
        return p.length > 0 ? p.length : 10;
    }
}

QString qt_text(const std::string& utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

} // namespace

// The click handler keeps a reference to the form, so the keys must not outlive it; those counted
// here sit under the form's own PanelTouch. Returns the number of buttons, 0 when the section
// yields none.
int BuildKeyDataTouchKeys(RegisterContext& context, TForm_Key_Data& form) {
    TouchKeyHandlers handlers;
    handlers.click = [&form](QAbstractButton&, int tag) { form.SpeedButton0Click(tag); };
    if (BuildTouchKeypad(context, *form.PanelTouch, kKeyDataTouchSection, handlers) <= 0) {
        form.PanelTouch->hide(); // the builder shows its parent even when the section has no keys
        return 0;
    }
    return static_cast<int>(form.PanelTouch->findChildren<QAbstractButton*>().size());
}

// Builds just the fixed frame. The rows wait for ShowPrompts, because ShowKeyDataEntry sets font
// and geometry in between and the row widths depend on the font.
TForm_Key_Data::TForm_Key_Data(RegisterContext& context, int job, bool enforce, QWidget* parent)
    : Form(parent, "Form_Key_Data"), context_(context), job_(job), enforce_(enforce) {
    SetCaption("Key Data");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    Panel1 = new Panel(this, "Panel1");
    Panel1->setFixedHeight(8);
    ScrollBox1 = new QScrollArea(this);
    ScrollBox1->setObjectName("ScrollBox1");
    // Lets ScrollRows follow the size of the layout that build_rows gives it later.
    ScrollBox1->setWidgetResizable(true);
    ScrollRows = new QWidget(ScrollBox1);
    ScrollRows->setObjectName("ScrollRows");
    ScrollBox1->setWidget(ScrollRows);
    Panel2 = new Panel(this, "Panel2");
    Panel2->setFixedHeight(41);
    BitBtnOK = new platform::ui::Button(Panel2, "BitBtnOK", "OK");
    BitBtnCancel = new platform::ui::Button(Panel2, "BitBtnCancel", "Cancel");
    BitBtnCancel->Cancel = true;
    BitBtnOK->setGeometry(8, 8, 90, 25);
    BitBtnCancel->setGeometry(106, 8, 90, 25);
    PanelTouch = new Panel(this, "PanelTouch");
    PanelTouch->setVisible(false);
    layout->addWidget(Panel1);
    layout->addWidget(ScrollBox1, 1);
    layout->addWidget(Panel2);
    layout->addWidget(PanelTouch);
    // Sets the result only; FormClose can still refuse the close and keep the form open.
    connect(BitBtnOK, &QPushButton::clicked, this, [this] { SetModalResult(platform::ui::ModalResult::OK); });
    connect(BitBtnCancel, &QPushButton::clicked, this,
            [this] { SetModalResult(platform::ui::ModalResult::Cancel); });
    OnCloseQuery = [this](bool& can_close) { FormClose(can_close); };
}

// FormDestroy: the rows and lists go with the form's widgets.
TForm_Key_Data::~TForm_Key_Data() = default;

// One file per sale and job: number 1234 with job 7 gives "1234_7.jox", so running the job again
// in the same sale finds the earlier input. Without a transaction the name starts with the
// underscore.
std::string TForm_Key_Data::ValueFileName() const {
    const std::string number =
        context_.Transaction ? context_.Transaction->header().text("posnum") : std::string();
    return number + "_" + std::to_string(job_) + ".jox";
}

// Returns one UTF-8 string per edit in the order write_value_file wrote them. A missing file gives
// an empty list, and so does a read or conversion that throws.
std::vector<std::string> TForm_Key_Data::read_value_file() const {
    std::vector<std::string> lines;
    const std::string path = context_.data().local_file(ValueFileName());
    if (!platform::fs::file_exists(path)) return lines;
    try {
        const std::string bytes = platform::fs::read_file(path);
        std::size_t start = 0;
        // Empty lines are kept because values are matched to edits by position: "A\r\n\r\nB\r\n"
        // yields "A", "" and "B". A last line without a line feed counts too.
        while (start < bytes.size()) {
            std::size_t end = bytes.find('\n', start);
            if (end == std::string::npos) end = bytes.size();
            std::string line = bytes.substr(start, end - start);
            if (!line.empty() && line.back() == '\r') line.pop_back();
            lines.push_back(platform::cp1252_to_utf8(line));
            start = end + 1;
        }
    } catch (const std::exception&) {
        lines.clear();
    }
    return lines;
}

// Creates one row per prompt that has a field. Two lists grow at different rates: rows_ takes each
// row, editList_ only those with an edit, and positions in the value file follow editList_. The
// context's prompts may change here as well, before anything is confirmed.
void TForm_Key_Data::build_rows() {
    const bool orbaid = IsClientOrbaid(context_);
    const bool customer = context_.Transaction && !context_.Transaction->header().text("custcode").empty() &&
                          context_.Handles.customer.open();
    const std::vector<std::string> saved = read_value_file();
    // Kept apart from the lines read: a value file that exists but yielded no lines still
    // suppresses the customer record's defaults.
    const bool saved_exists = platform::fs::file_exists(context_.data().local_file(ValueFileName()));

    auto* rows_layout = new QVBoxLayout(ScrollRows);
    rows_layout->setContentsMargins(0, 0, 0, 0);
    rows_layout->setSpacing(0);
    const int label_width = underscores_width(*this, 20) - 2;

    for (int i = 0; i < static_cast<int>(context_.CustomPrompts.size()); ++i) {
        // Taken by reference because a "%" marker may be cleared in the context's own prompt; the
        // later choice of control and row.checked rely on the changed value.
        CustomPrompt& p = context_.CustomPrompts[static_cast<std::size_t>(i)];
        if (!PromptTypeHasField(p.type)) continue;
        Row row;
        // Prompts without a field are skipped, so a row's position can differ from its prompt
        // index and the index has to be stored.
        row.prompt = i;
        const bool read_only = PromptIsPreset(context_, i);

        // A "%" list whose file is missing becomes a plain edit without its marker.
        std::vector<std::string> list_lines;
        if (!p.low.empty() && p.low[0] == '%') {
            const std::string path = PromptListFilePath(context_, p.low);
            if (path.empty() || !platform::fs::file_exists(path))
                p.low.clear();
            else
                list_lines = ReadPromptListFile(path);
        }

        // Customer defaults of the edition.
        std::string customer_value;
        bool customer_found = false;
        if (orbaid && customer && !p.low.empty() && p.low[0] == '*') {
            // A "*" prompt becomes an edit, so the current size is the position this edit is about
            // to take in editList_ and therefore its line in the value file.
            const int row_number = static_cast<int>(editList_.size());
            // An existing value file takes precedence over the customer record, so input confirmed
            // earlier in the sale is not replaced by the defaults.
            if (saved_exists) {
                if (row_number < static_cast<int>(saved.size())) {
                    customer_value = saved[static_cast<std::size_t>(row_number)];
                    customer_found = true;
                }
            } else {
                RecordHandle& h = context_.Handles.customer;
                const RecordView view = context_.layer().view(h.handle, h.buffer);
                // The text after "*" is a customer field name. If high also names an existing
                // field, both values are joined with a space: "Ann" and "Lee" show as "Ann Lee".
                const std::string first = p.low.substr(1);
                if (RecordFieldExists(context_.layer(), h.handle, first)) {
                    customer_value = view.text(first);
                    customer_found = true;
                    if (p.high.size() > 1 && p.high[0] == '*' &&
                        RecordFieldExists(context_.layer(), h.handle, p.high.substr(1)))
                        customer_value += " " + view.text(p.high.substr(1));
                }
            }
        }

        auto* panel = new QWidget(ScrollRows);
        panel->setObjectName(QString("Row%1").arg(i + 1));
        auto* label = new QLabel(qt_text(p.prompt), panel);
        label->setObjectName(QString("Label%1").arg(i + 1));
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setGeometry(0, 1, label_width, 21);
        const int input_left = label_width + 6;
        const int width = display_width(p);

        // The second test covers a list file that exists but has no lines: its marker is still
        // there, and the row gets an empty combo box.
        if (!list_lines.empty() || (!p.low.empty() && p.low[0] == '%')) {
            row.combo = new ComboBox(panel, "FIELD" + std::to_string(i + 1));
            for (const std::string& line : list_lines)
                row.combo->AddItem(line);
            const std::string current = PromptValueText(context_, p);
            int index = row.combo->IndexOf(current);
            // A value that is empty or not in the list is replaced by the first item, and the
            // context receives it at once, so that shown and stored value agree even if the row is
            // left untouched.
            if ((current.empty() || index < 0) && row.combo->ItemCount() > 0) {
                index = 0;
                SetPromptValue(context_, i, row.combo->Items(0));
            }
            row.combo->SetItemIndex(index);
            row.combo->setGeometry(input_left, 0, underscores_width(*this, width) + 30, 22);
            row.combo->setEnabled(!read_only);
        } else {
            row.edit = new Edit(panel, "FIELD" + std::to_string(i + 1));
            Edit* edit = row.edit;
            // Types 10 and 12 are limited by the prompt's length, type 0 to one character and the
            // others to 32, whatever the visible width.
            edit->setMaxLength(p.type == 10 || p.type == 12 ? p.length : (p.type == 0 ? 1 : 32));
            edit->setGeometry(input_left, 0, underscores_width(*this, width) + 10, 22);
            std::string shown = PromptValueText(context_, p);
            // Normally the context's value is shown. In this edition, an open customer record
            // affects just the "*" prompts, while without one each edit takes its line from the
            // value file, if it has one.
            if (orbaid && customer && customer_found) {
                shown = customer_value;
            } else if (orbaid && !customer && saved_exists) {
                const std::size_t r = editList_.size();
                if (r < saved.size()) shown = saved[r];
            }
            edit->SetText(shown);
            edit->setReadOnly(read_only);
            // Click focus takes a read-only edit out of the Tab order, so Enter, which moves on
            // with focusNextChild, skips it; it can still be clicked.
            if (read_only) edit->setFocusPolicy(Qt::ClickFocus);
            // The digit filter is tested first, so a type 12 prompt marked "@" accepts digits and
            // is not given the capitals filter.
            if ((p.type == 10 || p.type == 12) && !p.low.empty() && p.low[0] == '@')
                edit->OnKeyPress = [this, edit](char& key) { DBEdit1NumKeyPress(*edit, key); };
            else if (p.type == 12)
                edit->OnKeyPress = [this, edit](char& key) { DBEdit1CapKeyPress(*edit, key); };
            else
                edit->OnKeyPress = [this, edit](char& key) { DBEdit1KeyPress(*edit, key); };
            editList_.push_back(edit);
        }

        // Edits with a low or high are stored as soon as they are left; the rest wait for
        // FormClose.
        row.checked = !p.low.empty() || !p.high.empty();
        // With "#" the edit stays open to typing and the list beside it is a picking aid. The same
        // lines go into row.allowed, which store_row hands to SetPromptValue.
        if (row.edit && !p.low.empty() && p.low[0] == '#') {
            const std::string path = PromptListFilePath(context_, p.low);
            if (!path.empty() && platform::fs::file_exists(path)) {
                row.allowed = ReadPromptListFile(path);
                row.list = new ComboBox(panel, "LIST" + std::to_string(i + 1));
                for (const std::string& line : row.allowed)
                    row.list->AddItem(line);
                row.list->setGeometry(input_left + 100, 0, 100, 22);
                row.list->setStyleSheet("QComboBox QAbstractItemView::item { min-height: 16px; }");
                row.list->SetItemIndex(-1);
                Edit* edit = row.edit;
                ComboBox* list = row.list;
                // Qt sends activated for a user's choice, not for SetItemIndex, so setting up the
                // list leaves the edit alone.
                connect(list, &QComboBox::activated, this,
                        [edit, list](int index) { edit->SetText(list->Items(index)); });
            }
        }
        // The handler captures the position, not a reference to the row, because rows_ may move
        // its elements while it grows.
        const int row_index = static_cast<int>(rows_.size());
        if (row.edit && row.checked) row.edit->OnExit = [this, row_index] { DBEdit1Exit(row_index); };
        panel->setFixedHeight(24);
        rows_layout->addWidget(panel);
        rows_.push_back(std::move(row));
    }
    // Takes up the spare height, so the rows stay together at the top.
    rows_layout->addStretch(1);
}

void TForm_Key_Data::build_touch_panel() {
    if (BuildKeyDataTouchKeys(context_, *this) <= 0) return;
    PanelTouch->setVisible(true);
    // The form grows by the panel's height so the scroll area keeps its space. If the bottom then
    // comes within 20 pixels of the screen's, the form moves to the top edge.
    QRect g = geometry();
    g.setHeight(g.height() + PanelTouch->height());
    if (g.width() < PanelTouch->width()) g.setWidth(PanelTouch->width());
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        if (g.bottom() > screen->geometry().bottom() - 20) g.moveTop(0);
    }
    setGeometry(g);
}

// Call once per form: build_rows appends to rows_ and editList_ without clearing them. A result
// other than OK gives -1.
int TForm_Key_Data::ShowPrompts() {
    build_rows();
    build_touch_panel();
    return ShowModal(context_.ui()) == platform::ui::ModalResult::OK ? 1 : -1;
}

void TForm_Key_Data::DBEdit1KeyPress(Edit& /*edit*/, char& key) {
    // The comma separates the fields of the data line, so it is swallowed; setting key to 0 drops
    // the character.
    if (key == ',') {
        key = 0;
        return;
    }
    // Enter acts like Tab. When the focus lands on the OK button, the form is confirmed, so Enter
    // in the last input finishes the entry.
    if (key == '\r') {
        key = 0;
        focusNextChild();
        QWidget* next = focusWidget();
        if (next == BitBtnOK) SetModalResult(platform::ui::ModalResult::OK);
    }
}

void TForm_Key_Data::DBEdit1NumKeyPress(Edit& edit, char& key) {
    DBEdit1KeyPress(edit, key);
    const auto c = static_cast<unsigned char>(key);
    // Codes below 32 pass, which keeps Backspace working and lets through the 0 left by
    // DBEdit1KeyPress. The unsigned cast matters because isdigit is undefined for negative values.
    if (c >= 32 && !std::isdigit(c)) key = 0;
}

void TForm_Key_Data::DBEdit1CapKeyPress(Edit& edit, char& key) {
    DBEdit1KeyPress(edit, key);
    const auto c = static_cast<unsigned char>(key);
    // Only a to z are raised; accented letters stay as typed.
    if (c >= 'a' && c <= 'z') key = static_cast<char>(std::toupper(c));
}

bool TForm_Key_Data::store_row(Row& row) {
    const std::string text = row.edit ? row.edit->Text() : row.combo->currentText().toStdString();
    CustomPrompt& p = context_.CustomPrompts[static_cast<std::size_t>(row.prompt)];
    // A preset prompt counts as stored without being written, so it cannot hold up leaving the row
    // or closing the form.
    if (PromptIsPreset(context_, row.prompt)) return true;
    if (!SetPromptValue(context_, row.prompt, text, row.allowed)) return false;
    // A type whose shown text differs from what was typed (a character, YES/NO) shows the value.
    if (row.edit && (p.type == 1)) row.edit->SetText(PromptValueText(context_, p));
    return true;
}

// Stores the row being left and, when its value is refused, puts the focus back into its edit. An
// index out of range answers false.
bool TForm_Key_Data::DBEdit1Exit(int row) {
    if (row < 0 || row >= static_cast<int>(rows_.size())) return false;
    Row& r = rows_[static_cast<std::size_t>(row)];
    if (store_row(r)) return true;
    if (r.edit) r.edit->setFocus(Qt::OtherFocusReason);
    return false;
}

// Saves the edits' texts, one per line in editList_ order, in the encoding read_value_file
// expects. Combo boxes are left out, so adding them would shift the positions.
void TForm_Key_Data::write_value_file() {
    std::string bytes;
    valueLines_.clear();
    for (const Edit* edit : editList_) {
        valueLines_.push_back(edit->Text());
        bytes += platform::utf8_to_cp1252(edit->Text()) + "\r\n";
    }
    const std::string path = context_.data().local_file(ValueFileName());
    platform::fs::write_file(path, bytes);
    const std::string number =
        context_.Transaction ? context_.Transaction->header().text("posnum") : std::string();
    // Enters the file in the sale's list of job files. Confirming the same job again reuses the
    // same path, hence the check for an existing entry.
    TListJobFileNames list;
    list.SetFileName(TListJobFileNames::FileNameFor(context_.data().working_directory(), number));
    list.Load();
    AddTextIfMissing(list.Entries, path);
    list.Save();
}

void TForm_Key_Data::FormClose(bool& can_close) {
    // Other results close without checks and without a value file. Values already stored on
    // leaving an edit, or as a combo box's first item, are not undone here.
    if (GetModalResult() != platform::ui::ModalResult::OK) return;
    if (enforce_) {
        // Looks at edits alone, read-only ones included; combo boxes are not tested.
        for (const Edit* edit : editList_)
            if (edit->Text().empty()) {
                can_close = false;
                return;
            }
    }
    write_value_file();
    // Stores each row, including those DBEdit1Exit has already handled, since unchecked edits and
    // combo box choices reach the context only here. The first refusal keeps the form open.
    for (Row& row : rows_)
        if (!store_row(row)) {
            if (row.edit) row.edit->setFocus(Qt::OtherFocusReason);
            can_close = false;
            return;
        }
}

// Sends a touch key to the input that has the focus; with the focus elsewhere the key does
// nothing.
void TForm_Key_Data::SpeedButton0Click(int tag) {
    QWidget* active = focusWidget();
    const bool input = dynamic_cast<Edit*>(active) != nullptr || dynamic_cast<ComboBox*>(active) != nullptr;
    if (!input || PanelTouch->isHidden()) return;
    if ((tag & (kTagMenu | kTagAction)) != 0) return;
    const int vk = tag & kTagNumberMask;
    // A modifier key is remembered instead of sent, and pressing it again releases it.
    if (vk == platform::ui::vk::Shift) {
        stickyShift_ = !stickyShift_;
        return;
    }
    if (vk == platform::ui::vk::Control) {
        stickyCtrl_ = !stickyCtrl_;
        return;
    }
    if (vk == platform::ui::vk::Menu) {
        stickyAlt_ = !stickyAlt_;
        return;
    }
    platform::ui::ShiftState state = platform::ui::shift::None;
    // A remembered modifier inverts the key's own: a tag with the Shift bit gives Shift normally,
    // but none while Shift is remembered.
    if (((tag & kTagShift) != 0) != stickyShift_) state |= platform::ui::shift::Shift;
    if (((tag & kTagCtrl) != 0) != stickyCtrl_) state |= platform::ui::shift::Ctrl;
    if (((tag & kTagAlt) != 0) != stickyAlt_) state |= platform::ui::shift::Alt;
    // Remembered modifiers last for one key.
    stickyShift_ = stickyCtrl_ = stickyAlt_ = false;
    platform::ui::press_key(*active, vk, state);
}

int ShowKeyDataEntry(RegisterContext& context, int job, bool enforce) {
    TForm_Key_Data form(context, job, enforce);
    const FontSpec font = context.form().FormFont();
    // An empty name or a size of 0 keeps the form's own; when both are missing, bold and italic
    // are ignored as well.
    if (!font.name.empty() || font.size > 0) {
        QFont f = form.font();
        if (!font.name.empty()) f.setFamily(QString::fromStdString(font.name));
        if (font.size > 0) f.setPointSize(font.size);
        f.setBold(font.bold);
        f.setItalic(font.italic);
        form.setFont(f);
    }
    // Red is in the lowest byte and blue in the third, so 0x0000FF becomes pure red.
    const ColorValue c = context.form().FormColor();
    form.SetColor(QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                         static_cast<int>((c >> 16) & 0xFF)));
    const ScreenRect r = context.form().FormRect();
    // Leaves a margin of 10 on each side of the main form's width: 800 gives 780. A width of 20 or
    // less keeps the form's own.
    form.setGeometry(10, form.y(), r.width > 20 ? r.width - 20 : form.width(), form.height());
    return form.ShowPrompts();
}

} // namespace reg
