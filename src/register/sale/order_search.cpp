// The layaway and special-order search dialogs.
#include "register/sale/order_search.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "platform/data/dataset.h"
#include "platform/data/field.h"
#include "platform/text/cp1252.h"
#include "platform/text/strings.h"
#include "platform/time/datetime.h"
#include "platform/ui/controls.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/touch_keypad_keys.h"
#include "platform/ui/window_messages.h"
#include "register/core/main_form_services.h"
#include "register/core/register_context.h"
#include "register/core/screen_options.h"
#include "register/core/text_routines_core.h"
#include "register/core/touch_layout.h"
#include "register/data/settings_files.h"
#include "register/core/dialog_look.h"
#include "register/signin/jinput.h"
#include "register/signin/register_services.h"
#include "register/tables/table_classes.h"
#include "shared/settings/termtag_layout.h"

namespace reg {

namespace {

namespace vk = platform::ui::vk;
using platform::data::Field;

// fromStdString reads its input as UTF-8, which is why block_text converts the cp1252 block texts
// before they get here.
QString q(const std::string& text) {
    return QString::fromStdString(text);
}

// The fields of the list the table has, shown with their titles (name and title pairs).
template <class Shown> void show_titled_fields(TOrvantaTable& table, const Shown& shown) {
    // Fields the table lacks are skipped, so one list of titles can serve tables with different
    // columns. It is a template because the callers' titles are plain literals in one dialog and
    // built strings in the other.
    for (const auto& [name, title] : shown) {
        Field* field = table.FindField(name);
        if (!field) continue;
        field->SetVisible(true);
        field->SetDisplayLabel(title);
    }
}

// The zero-terminated text at `offset` of a language block (cp1252), empty past its end.
std::string block_text(const std::vector<std::uint8_t>& block, std::size_t offset) {
    // An offset past the end gives empty text, which language_text turns into the English word. A
    // text without a closing zero runs to the end of the block.
    if (offset >= block.size()) return {};
    const auto begin = block.begin() + static_cast<std::ptrdiff_t>(offset);
    const auto end = std::find(begin, block.end(), std::uint8_t{0});
    return platform::cp1252_to_utf8(std::string(begin, end));
}

std::string language_text(const std::vector<std::uint8_t>& block, std::size_t offset, const char* english) {
    std::string text = block_text(block, offset);
    return text.empty() ? english : text;
}

// The language descriptor of the terminal record names the language blocks to load. A descriptor
// that is blank after trimming, or that cannot be read, gives "ENG".
std::string terminal_language(RegisterContext& context) {
    RegisterSettings& settings = context.settings();
    std::string language;
    try {
        language =
            platform::trim(settings.text(std::as_const(settings).terminal_block(),
                                         shared::termtag_field(shared::TermTagField::language_descriptor)));
    } catch (const std::exception&) {
        language.clear(); // no terminal record: the English texts
    }
    return language.empty() ? "ENG" : language;
}

// Restores the wait cursor's absence when the search ends, whatever way.
struct WaitCursor {
    // Qt keeps override cursors on a stack, so each one set must be restored exactly once. The
    // deleted copy operations prevent a second restore from a copy, and the destructor also runs
    // when the search throws.
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// The first x position to the right of the widget: a label at 4 with width 120 gives 124, and the
// edit field placed 4 further on starts at 128.
int right_of(const QWidget& w) {
    return w.x() + w.width();
}

} // namespace

// Two decimals and no currency sign: 12.5 gives "12.50".
std::string DollarText(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

// A null date, or one not above 0, is shown as an empty cell rather than as the calendar's base
// date. 5 March 2024 gives "03/05/2024".
std::string OrderDateText(const Field& field) {
    if (field.IsNull()) return {};
    const platform::TDateTime date = field.AsDateTime();
    if (!(date > 0)) return {};
    const platform::DateParts d = platform::decode_date(date);
    char text[16];
    std::snprintf(text, sizeof text, "%02d/%02d/%04d", d.month, d.day, d.year);
    return text;
}

// Turns a 24-hour "HHMM" text into a 12-hour one: "0015" gives "12:15 am", "0905" gives "09:05
// am", "1200" gives "12:00 pm" and "1430" gives "02:30 pm". The minutes are added only from four
// characters on, so "093" gives "09 am".
std::string PickupTimeText(std::string_view text) {
    std::string shown;
    std::string suffix = "am";
    if (text.size() >= 2) {
        const std::string first_two(text.substr(0, 2));
        const int hour = std::atoi(first_two.c_str());
        // The suffix is decided on the 24-hour value, before 12 is taken off, so noon itself
        // already counts as pm.
        suffix = hour >= 12 ? "pm" : "am";
        if (hour == 0) {
            shown = "12";
        } else if (hour > 12) {
            char hours[16];
            std::snprintf(hours, sizeof hours, "%02i", hour - 12);
            shown = hours;
        } else {
            shown = first_two;
        }
    }
    if (text.size() >= 4) shown += ":" + std::string(text.substr(2, 2));
    return shown + " " + suffix;
}

// ---- TFormOrderSearch ----

TFormOrderSearch::TFormOrderSearch(RegisterContext& context, const std::string& name, const char* latch_class)
    : Form(nullptr, name), context_(context), latch_class_(latch_class) {
    KeyPreview = true;
    OnKeyDown = [this](int& key, platform::ui::ShiftState shift) { FormKeyDown(key, shift); };
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    Panel2 = new platform::ui::Panel(this, "Panel2");
    Panel2->SetCaption("");
    Label1 = new QLabel(Panel2);
    Label1->setObjectName("Label1");
    Label1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Edit1 = new platform::ui::Edit(Panel2, "Edit1");
    Panel2->setFixedHeight(33);
    Label1->setGeometry(4, 4, 120, 25);
    Edit1->setGeometry(128, 4, 200, 25);

    DBGrid1 = new platform::ui::DBGrid(this, "DBGrid1");
    DBGrid1->SetReadOnly(true);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->SetDataSource(&DataSource1);
    DBGrid1->OnGetText = [this](const Field& field) { return FieldText(field); };

    Panel1 = new platform::ui::Panel(this, "Panel1");
    Panel1->SetCaption("");
    // OK gets no modal result of its own, unlike Cancel, because a click may only run the pending
    // search and must then leave the dialog open. BitBtn1Click sets the result itself when a row
    // is accepted.
    BitBtn1 = new platform::ui::Button(Panel1, "BitBtn1", "OK");
    BitBtn1->setDefault(true);
    BitBtn1->setGeometry(8, 6, 90, 28);
    BitBtn2 = new platform::ui::Button(Panel1, "BitBtn2", "Cancel", platform::ui::ModalResult::Cancel);
    BitBtn2->Cancel = true;
    BitBtn2->setGeometry(106, 6, 90, 28);
    BitBtn3 = new platform::ui::Button(Panel1, "BitBtn3", "Info");
    BitBtn3->setToolTip("Product Enquiry");
    BitBtn3->setGeometry(204, 6, 90, 28);
    BitBtn3->hide();
    // The keypad panel starts hidden and without size below the buttons; open_order_search gives
    // it its place when there are keys to show.
    PanelTouchScr = new platform::ui::Panel(Panel1, "PanelTouchScr");
    PanelTouchScr->setGeometry(0, 40, 0, 0);
    PanelTouchScr->hide();
    Panel1->setFixedHeight(40);

    StatusBar1 = new platform::ui::StatusBar(this, "StatusBar1");

    layout->addWidget(Panel2);
    layout->addWidget(DBGrid1, 1);
    layout->addWidget(Panel1);
    layout->addWidget(StatusBar1);
    resize(600, 400);

    // The search waits until typing has paused for 700 ms, so the table is not searched at each
    // keystroke.
    TimerBitBtn1Click.setInterval(700);
    TimerBitBtn1Click.stop();
    connect(&TimerBitBtn1Click, &QTimer::timeout, this, [this] { TimerBitBtn1ClickTimer(); });
    connect(Edit1, &QLineEdit::textChanged, this, [this] {
        // The flag lets SetEdit1Text change the field without this counting as typing.
        if (change_attached_) Edit1Change();
    });
    Edit1->OnKeyDown = [this](int& key, platform::ui::ShiftState shift) { Edit1KeyDown(key, shift); };
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(false); });
    connect(BitBtn3, &QPushButton::clicked, this, [this] { BitBtn3Click(); });
    connect(DBGrid1, &QTableWidget::cellDoubleClicked, this, [this] { DBGrid1DblClick(); });
    setTabOrder(Edit1, DBGrid1);
    setTabOrder(DBGrid1, BitBtn1);
    setTabOrder(BitBtn1, BitBtn2);

    // The two language blocks; the standard texts' Cancel goes into the product-inquiry block.
    const std::string language = terminal_language(context_);
    // The button texts are later read from plu_texts_ by offset. Cancel is copied in from the
    // standard block here, so that Execute can read the three texts from one place.
    plu_texts_ = context_.settings().load_language_block(kPluManTextBytes, "I_PLUMAN", language);
    const std::vector<std::uint8_t> standard =
        context_.settings().load_language_block(kLanguageTextBytes, "LANGUAGE", language);
    const auto cancel_begin = standard.begin() + static_cast<std::ptrdiff_t>(kLanguageCancelOffset);
    const auto cancel_end = std::find(cancel_begin, standard.end(), std::uint8_t{0});
    std::string cancel(cancel_begin, cancel_end);
    if (cancel.empty()) cancel = "Cancel";
    // One byte is kept back for the closing zero: with 16 bytes from the offset to the end of the
    // block, room is 15 and a longer word is cut to 15. The subtraction is unsigned, so the block
    // has to reach beyond kPluManCancelOffset.
    const std::size_t room = plu_texts_.size() - kPluManCancelOffset - 1;
    if (cancel.size() > room) cancel.resize(room);
    std::copy(cancel.begin(), cancel.end(),
              plu_texts_.begin() + static_cast<std::ptrdiff_t>(kPluManCancelOffset));
    // The zero ends the copied word, so block_text does not run on into what is left of a longer
    // text that stood there before.
    plu_texts_[kPluManCancelOffset + cancel.size()] = 0;

    // The invisible prompt field carrying the dialog's key handler.
    prompt_edit_ = new platform::ui::Edit(Panel2, "EditPrompt");
    prompt_edit_->setGeometry(0, 0, 0, 0);
    prompt_edit_->hide();
    prompt_edit_->OnKeyDown = [this](int& key, platform::ui::ShiftState shift) { FormKeyDown(key, shift); };
    // open_order_search registers this prompt field as the main form's dialog key handler, which
    // is how keys arriving there reach FormKeyDown.
    prompt_field_ = std::make_unique<T_atget_field>(context_.prompts(), prompt_edit_);
}

TFormOrderSearch::~TFormOrderSearch() {
    // The timer goes first so that no search starts during the teardown. The prompt field is
    // released while the edit it was built on still exists, and the grid is taken off DataSource1
    // because that member is destroyed before the child widgets.
    TimerBitBtn1Click.stop();
    prompt_field_.reset();
    DBGrid1->SetDataSource(nullptr);
    DataSource1.SetDataSet(nullptr);
}

// The name is lowered here and again in FieldText, so a formatter set for "custName" is found
// however the field spells its case. Setting a second one for the same field replaces the first.
void TFormOrderSearch::SetText(const Field& field, std::function<std::string(const Field&)> text) {
    texts_[platform::lower_text(field.FieldName())] = std::move(text);
}

std::string TFormOrderSearch::FieldText(const Field& field) const {
    const auto found = texts_.find(platform::lower_text(field.FieldName()));
    return found == texts_.end() ? field.AsString() : found->second(field);
}

// Sizes the search row from the current font, so it must run after the font is set. With a font
// height of 15 the fields are 19 high and the panel 27, which leaves 4 above and below. The label
// is made 20 underscores wide until FitLabel1 fits it to its caption.
void TFormOrderSearch::FitToFont() {
    const QFontMetrics metrics(font());
    const int height = metrics.height() + 4;
    Label1->setGeometry(Label1->x(), 4, 20 * metrics.horizontalAdvance('_'), height);
    Edit1->setGeometry(right_of(*Label1) + 4, 4, Edit1->width(), height);
    Panel2->setFixedHeight(height + 8);
}

// Run after the caption is set: the label shrinks or grows to its text plus 5 pixels, and the edit
// field moves to stay 4 pixels to its right.
void TFormOrderSearch::FitLabel1() {
    const QFontMetrics metrics(font());
    Label1->resize(metrics.horizontalAdvance(Label1->text()) + 5, Label1->height());
    Edit1->move(right_of(*Label1) + 4, Edit1->y());
}

// The change signal arrives while SetText is still running, so switching the flag around the call
// is enough. The former value is put back, not a fixed one, so a call leaves the flag as it found
// it.
void TFormOrderSearch::SetEdit1Text(const std::string& text, bool with_change) {
    const bool attached = change_attached_;
    change_attached_ = with_change;
    Edit1->SetText(text);
    change_attached_ = attached;
}

// Runs the dialog on the caller's table. The buffer brings in the starting search text and, when a
// row is accepted, takes out its posnum; the answer is 0 for OK and -1 otherwise.
int TFormOrderSearch::Execute(TOrvantaTable& table, std::string_view key, std::string& buffer) {
    table_ = &table;
    buffer_ = &buffer;
    table.EnsureActive();
    DataSource1.SetDataSet(&table);
    // Formatters of an earlier run are dropped before SetupFields, which the derived dialog
    // supplies, registers those for this table.
    texts_.clear();
    SetupFields(table);
    table.Refresh();
    DBGrid1->RefreshRows();
    // The index order belongs to the caller, so it is remembered here and put back by the guard
    // below on a normal return as well as on an exception.
    const std::string former = table.IndexName();
    struct RestoreTag {
        TOrvantaTable& table;
        const std::string& former;
        ~RestoreTag() {
            try {
                // The index is set only when it really differs. An exception must not leave this
                // destructor, since that would end the program, possibly while another one is
                // already under way.
                if (table.Active() && table.IndexName() != former) table.SetIndexName(former);
            } catch (const std::exception&) {
                // the tag stays; the dialog's own failure reaches the caller
            }
        }
    } restore{table, former};

    // The upper-case form is used for the comparisons below and is kept in tag_, because Search
    // selects the same index again before it looks for a key.
    tag_ = platform::upper_text(std::string(key));
    table.SetIndexName(tag_);
    table.First(); // the list opens on the first entry of the tag's order
    std::string caption;
    if (tag_ == "CUSTCODE") {
        caption = "Customer Code";
        search_field_ = "custcode";
    } else if (tag_ == "CUSTNAME") {
        caption = "Customer Name";
        search_field_ = "custname";
    } else if (tag_ == "POSNUM") {
        caption = OrderNumberCaption();
        search_field_ = "posnum";
    }
    Label1->setText(q(caption + ":"));
    FitLabel1();

    // The field is emptied quietly first, so that putting in a non-empty buffer counts as a change
    // and starts the delayed search. That search then runs once the dialog is open, without a key
    // being pressed.
    SetEdit1Text("", false);
    SetCaption(DialogCaption());
    BitBtn1->setText(q(language_text(plu_texts_, kPluManOkOffset, "OK")));
    BitBtn2->setText(q(language_text(plu_texts_, kPluManCancelOffset, "Cancel")));
    BitBtn3->setText(q(language_text(plu_texts_, kPluManInfoOffset, "Info")));

    pending_ = false;
    SetEdit1Text(buffer, true);
    SetActiveControl(Edit1);
    const platform::ui::ModalResult result = ShowModal(context_.ui());
    // A search still waiting must not run after the dialog has closed.
    TimerBitBtn1Click.stop();
    return result == platform::ui::ModalResult::OK ? 0 : -1;
}

// Each change restarts the 700 ms, so the search runs after the last keystroke. An emptied field
// is marked as pending but starts no timer; the next OK then searches before it accepts.
void TFormOrderSearch::Edit1Change() {
    pending_ = true;
    if (!Edit1->text().isEmpty()) {
        TimerBitBtn1Click.stop();
        TimerBitBtn1Click.start();
    }
}

// The timer repeats by nature, so it is stopped here to fire once for each pause in typing.
void TFormOrderSearch::TimerBitBtn1ClickTimer() {
    TimerBitBtn1Click.stop();
    BitBtn1Click(true);
}

void TFormOrderSearch::Search(const std::string& text) {
    if (!table_) return;
    WaitCursor wait;
    // SetKey and GotoNearest work on the current index, so the dialog's tag is selected again
    // before the key is filled in.
    table_->SetIndexName(tag_);
    table_->SetKey();
    if (!search_field_.empty()) {
        Field& field = table_->FieldByName(search_field_);
        std::string key = text;
        // A text longer than the field is cut to the field's size: 12 characters typed against a
        // field of 10 are searched by their first 10. Fields that are not strings get the text as
        // typed.
        if (field.DataType() == platform::data::FieldType::String && field.Size() > 0 &&
            static_cast<int>(key.size()) > field.Size())
            key.resize(static_cast<std::size_t>(field.Size()));
        field.SetAsString(key);
    }
    // Without an exact match the table goes to the next entry in index order: among 1001, 1005 and
    // 1010, the key 1003 lands on 1005.
    table_->GotoNearest();
}

void TFormOrderSearch::BitBtn1Click(bool from_edit) {
    // OK works in two steps. While typed text has not been searched yet, the click or the timer
    // only searches and the dialog stays open; the next click accepts the row found. This keeps a
    // quick Enter from taking a row that does not belong to the text.
    if (pending_) {
        TimerBitBtn1Click.stop();
        pending_ = false;
        Search(Edit1->Text());
        // After a click the text is selected so that new typing replaces it. After the timer it is
        // left alone, because the user may still be adding characters.
        if (!from_edit) Edit1->selectAll();
        return;
    }
    // An empty list also closes with OK, so the caller gets 0 together with an empty buffer and
    // has to check the buffer before using it as an order number.
    if (table_ && buffer_)
        *buffer_ = table_->IsEmpty() ? std::string() : table_->FieldByName("posnum").AsString();
    SetModalResult(platform::ui::ModalResult::OK);
}

void TFormOrderSearch::Edit1KeyDown(int& key, platform::ui::ShiftState shift) {
    // Page Up, Page Down and the up and down arrows are passed to the grid, so the list can be
    // scrolled while the focus stays in the search field. Other keys go on to the edit as usual.
    if (key != vk::Prior && key != vk::Next && key != vk::Up && key != vk::Down) return;
    QKeyEvent press(QEvent::KeyPress, platform::ui::qt_from_vk(key), platform::ui::qt_from_shift(shift));
    // sendEvent delivers at once and does not take ownership, so the event can live on the stack.
    // Setting the key to 0 then keeps the edit from handling it as well.
    QCoreApplication::sendEvent(DBGrid1, &press);
    key = 0;
}

void TFormOrderSearch::FormKeyDown(int& /*key*/, platform::ui::ShiftState /*shift*/) {
    // Keys pressed in the dialog count as activity of the clerk, so the timeout starts again while
    // someone is working in the list.
    context_.prompts().host().RestartClerkTimeout();
}

// The double click takes the same two steps as the button: when typed text is still pending, it
// runs that search instead of accepting the row.
void TFormOrderSearch::DBGrid1DblClick() {
    BitBtn1->click();
}

void TFormOrderSearch::SpeedButton0Click(int tag) {
    // The keypad's keys act on Edit1. The latch state is kept in the context under latch_class_,
    // so each dialog class has its own.
    platform::ui::dialog_keypad_key(PanelTouchScr, tag, context_.DialogKeypadLatches.of(latch_class_),
                                    platform::ui::focus_control_step(*Edit1));
}

// ---- TFormLayawaySearch ----

TFormLayawaySearch::TFormLayawaySearch(RegisterContext& context)
    : TFormOrderSearch(context, "FormLayawaySearch", "TFormLayawaySearch") {}

void TFormLayawaySearch::SetupFields(TOrvantaTable& table) {
    // With the whole set hidden first, the list shows just the titled columns, whatever other
    // fields the table has.
    for (int i = 0; i < table.FieldCount(); ++i)
        table.Fields(i).SetVisible(false);
    const std::pair<const char*, const char*> shown[] = {
        {"posnum", "Order No."},       {"date", "Date"},   {"custCode", "Customer Code"},
        {"custName", "Customer Name"}, {"total", "Total"}, {"payments", "Payments"},
        {"balance", "Balance"},
    };
    show_titled_fields(table, shown);
    // The amounts are shown as stored in the order row; here the balance is not worked out from
    // the payments.
    for (const char* name : {"total", "payments", "balance"})
        if (Field* field = table.FindField(name))
            SetText(*field, [](const Field& f) { return DollarText(f.AsFloat()); });
    DBGrid1->SetColumns({});
}

// ---- TFormSpecialOrderSearch ----

TFormSpecialOrderSearch::TFormSpecialOrderSearch(RegisterContext& context, TTableSpecial& table)
    : TFormOrderSearch(context, "FormSpecialOrderSearch", "TFormSpecialOrderSearch"), special_(table) {
    lblServArea = new QLabel(Panel2);
    lblServArea->setObjectName("lblServArea");
    lblServArea->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblServArea->setGeometry(right_of(*Edit1) + 8, 4, 120, 25);
    cmbxServArea = new platform::ui::ComboBox(Panel2, "cmbxServArea");
    cmbxServArea->setGeometry(right_of(*lblServArea) + 4, 4, 80, 25);
    setTabOrder(Edit1, cmbxServArea);
    setTabOrder(cmbxServArea, DBGrid1);

    // The table should be open before the dialog is built: on a closed one has_serv_area_ stays
    // false and the filter below is not installed.
    DataSource1.SetDataSet(&table);
    has_serv_area_ = table.Active() && table.FindField("ServArea") != nullptr;
    has_clerk_ = table.Active() && table.FindField("clerk") != nullptr;
    table_service_ = TableServiceEnabled(context);
    if (table_service_ && has_serv_area_) {
        // The filter calls back into this dialog, while the table belongs to the caller and lives
        // longer, so the destructor has to take it off again.
        table.OnFilterRecord = [this](platform::data::DataSet& ds, bool& accept) {
            accept = FilterByClerkAndArea(ds);
        };
        // The table box is still empty at this point, so the first list is filtered by clerk
        // alone.
        table.SetFiltered(true);
        filter_installed_ = true;
    }
    FormCreate();
    // Connected after FormCreate, so that filling the box does not set off the change handler and
    // filter the table again.
    connect(cmbxServArea, &QComboBox::currentIndexChanged, this, [this] { cmbxServAreaChange(); });
}

TFormSpecialOrderSearch::~TFormSpecialOrderSearch() {
    try {
        // Switching the filter off can read the table, and therefore fail. The exception is held
        // here so that the handler, which points to this object, is still removed below.
        special_.SetFiltered(false);
    } catch (const std::exception&) {
        // the table could not be read again unfiltered; the filter is removed all the same
    }
    special_.OnFilterRecord = nullptr;
}

void TFormSpecialOrderSearch::FormCreate() {
    if (!table_service_) {
        lblServArea->hide();
        cmbxServArea->hide();
        return;
    }
    lblServArea->setText("Table #:");
    cmbxServArea->Clear();
    // The blank entry comes first and stands for no table number: atoi reads it as 0, which
    // FilterByClerkAndArea takes as no restriction by table.
    cmbxServArea->AddItem("");
    for (int n = 1; n <= 30; ++n)
        cmbxServArea->AddItem(std::to_string(n));
}

void TFormSpecialOrderSearch::FitToFont() {
    // The base class moves Edit1, and the table label and box are placed from its right edge, so
    // the order of the two parts matters.
    TFormOrderSearch::FitToFont();
    const QFontMetrics metrics(font());
    lblServArea->setGeometry(right_of(*Edit1) + 8, 4, 20 * metrics.horizontalAdvance('_'),
                             metrics.height() + 4);
    cmbxServArea->setGeometry(right_of(*lblServArea) + 4, 4, cmbxServArea->width(), metrics.height() + 4);
}

bool TFormSpecialOrderSearch::FilterByClerkAndArea(platform::data::DataSet& table) {
    // A table without a clerk field lists every clerk's orders.
    if (Field* clerk = table.FindField("clerk"); clerk && clerk->AsInteger() != context_.Clerk) return false;
    // With 5 chosen in the box, an order whose ServArea is 7 is left out and one with 5 stays in
    // the list.
    const int area = std::atoi(cmbxServArea->currentText().toStdString().c_str());
    if (area != 0 && has_serv_area_) {
        Field* serv_area = table.FindField("ServArea");
        if (serv_area && serv_area->AsInteger() != area) return false;
    }
    return true;
}

void TFormSpecialOrderSearch::cmbxServAreaChange() {
    // Without an installed filter there is no handler on the table, so a change of the box has
    // nothing to apply.
    if (!filter_installed_) return;
    const int area = std::atoi(cmbxServArea->currentText().toStdString().c_str());
    // Off first, so that a filter already on is applied again with the new table number.
    special_.SetFiltered(false);
    if (area != 0) special_.SetFiltered(true);
}

void TFormSpecialOrderSearch::SetupFields(TOrvantaTable& table) {
    for (int i = 0; i < table.FieldCount(); ++i)
        table.Fields(i).SetVisible(false);
    // The captions of the pickup columns can be set in the special-order options; an empty one
    // gets the standard title.
    const TSpecialOrder options = SpecialOrderOptions(context_);
    const std::string pickup_date =
        options.CaptionPickupDate.empty() ? "Pickup Date" : options.CaptionPickupDate;
    const std::string pickup_time =
        options.CaptionPickupTime.empty() ? "Pickup Time" : options.CaptionPickupTime;
    std::vector<platform::ui::DBGrid::Column> columns;
    // With table service the column list is built by hand, so that the table number stands first,
    // followed by a short set of order columns. Without it the list stays empty when it is handed
    // to the grid.
    if (table_service_) {
        if (Field* area = table.FindField("ServArea")) {
            area->SetVisible(true);
            area->SetDisplayLabel("Table #");
            columns.push_back({area->FieldName(), {}, 0, true});
        }
        for (const char* name : {"posnum", "date", "total", "custname"})
            if (Field* field = table.FindField(name)) columns.push_back({field->FieldName(), {}, 0, true});
    }
    const std::pair<const char*, std::string> shown[] = {
        {"posnum", "Order No."},
        {"date", "Date"},
        {"paydate", pickup_date},
        {"time", pickup_time},
        {"custCode", "Customer Code"},
        {"custName", "Customer Name"},
        {"total", "Total"},
        {"payments", "Payments"},
        {"balance", "Balance"},
    };
    // The titles are set on the fields themselves, so they are in place before SetColumns runs,
    // with or without a column list.
    show_titled_fields(table, shown);
    if (Field* name = table.FindField("custName")) name->SetDisplayWidth(30);
    for (const char* name : {"date", "paydate"})
        if (Field* field = table.FindField(name))
            SetText(*field, [](const Field& f) { return OrderDateText(f); });
    // The time column holds the pickup time as text, so it is formatted from its characters and
    // not as a date value.
    if (Field* field = table.FindField("time"))
        SetText(*field, [](const Field& f) { return PickupTimeText(f.AsString()); });
    for (const char* name : {"total", "payments", "balance"})
        if (Field* field = table.FindField(name))
            SetText(*field, [](const Field& f) { return DollarText(f.AsFloat()); });
    DBGrid1->SetColumns(std::move(columns));
}

void TFormSpecialOrderSearch::FormKeyDown(int& key, platform::ui::ShiftState shift) {
    // The base handler runs first, so scanner data restarts the clerk timeout like other keys.
    TFormOrderSearch::FormKeyDown(key, shift);
    if (key != platform::ui::VK_SCANNER_DATA) return;
    std::string code = context_.prompts().devices().scanner_data(true);
    RegisterSettings& settings = context_.settings();
    // The extra cleaning is applied only when the terminal record has an sc_port above 0;
    // otherwise the code is used as the device delivered it.
    if (settings.number(std::as_const(settings).terminal_block(),
                        shared::termtag_field(shared::TermTagField::sc_port)) > 0)
        code = CleanScannedInput(context_, code);
    // A scanned code is looked up as an order number, whichever tag the dialog was opened with.
    // The field is then filled without its change handler, since a delayed search by the dialog's
    // own tag could move the table off this row.
    special_.GotoNearestPosnum(code);
    SetEdit1Text(code, false);
    // GotoNearestPosnum may stop on a neighbouring order, so the row is accepted only when the
    // trimmed numbers agree. If 1003 is scanned and the table lands on 1005, the dialog stays open
    // on that row.
    if (platform::trim(special_.FieldByName("posnum").AsString()) == platform::trim(code))
        BitBtn1Click(false);
}

// ---- Opening ----

// The opening steps both searches share around Execute: the main form's look and place, the
// dialog key handler (removed again however Execute ends) and the touch keypad.
int open_order_search(RegisterContext& context, TFormOrderSearch& form, TOrvantaTable& table,
                      std::string_view key, std::string& buffer) {
    // The main form's look comes first, because FitToFont measures the font that is in force at
    // that moment.
    TakeMainFormLook(context, form);
    form.FitToFont();
    context.form().SetDialogKeyHandler(form.PromptField());
    struct ClearHandler {
        RegisterContext& context;
        T_atget_field* field;
        // The form is the caller's and outlives this guard, so its prompt field is still valid
        // when the handler is removed.
        ~ClearHandler() { context.form().ClearDialogKeyHandler(field); }
    } clear{context, form.PromptField()};
    if (context.form().HasTouchPanel()) {
        TouchKeyHandlers handlers;
        handlers.click = [&form](QAbstractButton&, int tag) { form.SpeedButton0Click(tag); };
        if (BuildTouchKeypad(context, *form.PanelTouchScr, kOrderSearchTouchSection, handlers) > 0) {
            const int keypad = form.PanelTouchScr->height();
            // The button panel and the form grow by the same amount, so the list keeps its height:
            // with a keypad of 200 the panel goes from 40 to 240 and the form becomes 200 higher.
            // The keypad then sits at 40, directly below the buttons.
            form.Panel1->setFixedHeight(form.Panel1->height() + keypad);
            form.resize(form.width(), form.height() + keypad);
            form.PanelTouchScr->setGeometry(0, 40, form.Panel1->width(), keypad);
            form.PanelTouchScr->SetCaption("");
            form.PanelTouchScr->show();
        } else {
            form.PanelTouchScr->hide(); // the builder shows its parent even without keys
        }
    }
    return form.Execute(table, key, buffer);
}

int layaway_search(RegisterContext& context, TTableLayaway& table, std::string_view key,
                   std::string& buffer) {
    int result = -1;
    {
        // The form lives in a block of its own, so it is gone before processEvents handles the
        // events still waiting. The order number has already been written to the caller's buffer
        // by then.
        TFormLayawaySearch form(context);
        result = open_order_search(context, form, table, key, buffer);
    }
    QCoreApplication::processEvents();
    context.LogDiagnostic("layaway search2 LP");
    return result;
}

int special_order_search(RegisterContext& context, TTableSpecial& table, std::string_view key,
                         std::string& buffer) {
    int result = -1;
    {
        // Leaving this block also takes the clerk and table filter off the caller's table, so the
        // code that goes on to load the order sees it unfiltered.
        TFormSpecialOrderSearch form(context, table);
        result = open_order_search(context, form, table, key, buffer);
    }
    QCoreApplication::processEvents();
    context.LogDiagnostic("SpecialOrderSearch3 LP");
    return result;
}

} // namespace reg
