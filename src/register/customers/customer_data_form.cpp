// The customer data form: its controls, row layout, field table, lists and the record's load
// and save.
#include "register/customers/customer_data_form.h"

#include <QApplication>
#include <QEvent>
#include <QFont>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <exception>
#include <utility>

#include "platform/data/field.h"
#include "platform/fs/files.h"
#include "platform/text/cp1252.h"
#include "platform/text/strings.h"
#include "platform/ui/controls.h"
#include "platform/ui/touch_keypad_keys.h"
#include "platform/ui/ui_service.h"
#include "register/core/language_block.h"
#include "register/core/main_form_tables.h"
#include "register/core/register_context.h"
#include "register/core/setting_numbers.h"
#include "register/data/data_context.h"
#include "register/data/record_layer.h"
#include "register/data/record_view.h"
#include "register/data/settings_files.h"
#include "register/tables/table_classes.h"
#include "shared/sale/transaction_buffer.h"
#include "shared/settings/storetag_layout.h"
#include "shared/settings/termtag_layout.h"

namespace reg {

namespace {

namespace ui = platform::ui;
using shared::StoreTagField;

// Builds one form row for each customer field that the store settings place, lets the clerk edit
// it, and copies values between the rows and the customer table. Execute reads a row number per
// field code, and PlaceField claims the row and has BuildField show either its entry box or its
// drop-down list. From then on the visible control is the row's state: RowValue reads it, and the
// load and save routines skip rows with neither control showing. The field code kept as a property
// on both controls leads back to a table column, so layout must be finished before the load
// callback runs. RowCodes holds the stored codes behind a list's descriptions, index for index.
constexpr int kDesignLabelLeft = 3;
constexpr int kDesignFieldLeft = 127;
constexpr int kDesignListLeft = 279;
constexpr int kDesignPitch = 20;
constexpr int kDesignFieldWidth = 121;
constexpr int kDesignListWidth = 145;
constexpr int kPromotionSlots = 10;
constexpr char kPromoSeparator = '\xBA';
// The head-office record and the change feed separate their fields with this character.
const QChar kFeedSeparator(0xBA);

// Customer language block offsets.
constexpr std::size_t kCustomerCodeLabel = 31;
// The texts of codes 101 to 108 follow one another in steps of 21 bytes: code 103 is at 1113 + 21
// * 2 = 1155. The step after code 108 gives 1281, the terms label.
constexpr std::size_t kSearchLabels = 1113; // + 21 per search field
constexpr std::size_t kTermsLabel = 1281;
constexpr std::size_t kBusinessNameLabel = 1302;
constexpr std::size_t kBirthDateLabel = 2112;
constexpr std::size_t kPriceTypeLabel = 887;
// Register language block offsets.
constexpr std::size_t kRegCustomerCodeLabel = 1473;
constexpr std::size_t kRegAddressLabel = 1521;
constexpr std::size_t kRegPhoneLabel = 1537;

// Tests the widget's own hidden flag, not whether it is on screen. Rows are laid out and loaded
// before the dialog opens, when isVisible() would still be false for all of them.
bool shown(const QWidget* w) {
    return w && !w->isHidden();
}

// One past the last pixel column, so a neighbour placed at this x touches the widget without
// overlapping it.
int right_of(const QWidget& w) {
    return w.x() + w.width();
}

std::string two_digits(int i) {
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "%02d", i);
    return buffer;
}

// Compares as Unicode text rather than bytes, so accented letters match in either case too.
bool same_text(const std::string& a, const std::string& b) {
    return QString::fromStdString(a).compare(QString::fromStdString(b), Qt::CaseInsensitive) == 0;
}

std::string store_text(const RegisterContext& context, StoreTagField field, int index = 0) {
    return context.settings().text(context.settings().store_block(), shared::storetag_field(field), index);
}

// The customer table column of a text field code (codes 1..13, 16, 17, 19, 101..110).
std::string text_column(int code) {
    switch (code) {
    case 1:
        return "lastname";
    case 2:
        return "firstname";
    case 3:
    case 4:
    case 5:
    case 6:
        // Codes 3 to 6 are the address lines, numbered from 0: code 5 gives "address02".
        return "address0" + std::to_string(code - 3);
    case 7:
        return "phone";
    case 8:
        return "fax";
    case 9:
        return "status";
    case 10:
        return "contact00";
    case 11:
        return "contact01";
    case 12:
        return "gstexempt";
    case 13:
        return "pstexempt";
    case 16:
        return "category";
    case 17:
        return "email";
    case 19:
        return "tx3exempt";
    case 110:
        return "bus_name";
    default:
        break;
    }
    // The suffix counts from 0 with two digits: code 101 gives "search00" and code 109 gives
    // "search08".
    if (code >= 101 && code <= 109) return "search" + two_digits(code - 101);
    return {};
}

// A text written into a text column, cut at the column's width.
void set_column_text(platform::data::Field& field, const std::string& utf8) {
    QString text = QString::fromStdString(utf8);
    if (field.DataType() == platform::data::FieldType::String && field.Size() > 0 &&
        text.size() > field.Size())
        text.truncate(field.Size());
    field.SetAsString(text.toStdString());
}

// The whole text as a whole number; 0 when it is not one.
std::int64_t number_or_zero(const std::string& text) {
    const std::string t = platform::trim(text);
    if (t.empty()) return 0;
    std::size_t i = (t[0] == '-' || t[0] == '+') ? 1 : 0;
    if (i == t.size()) return 0;
    // Each character is checked first because std::stoll stops quietly at the first non-digit and
    // would read "12a" as 12.
    for (std::size_t j = i; j < t.size(); ++j)
        if (t[j] < '0' || t[j] > '9') return 0;
    // The text is known to be digits here, so what can still fail is a number too large for 64
    // bits; that counts as 0 as well.
    try {
        return std::stoll(t);
    } catch (const std::exception&) {
        return 0;
    }
}

// Lines of a text file as cp1252 bytes, without their line ends.
std::vector<std::string> file_lines(const std::string& path) {
    const std::string bytes = platform::fs::read_file(path);
    std::vector<std::string> lines;
    std::string line;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '\r' || c == '\n') {
            // Steps over the LF of a CR LF pair, which would otherwise produce an empty line after
            // each real one.
            if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
            lines.push_back(line);
            line.clear();
        } else {
            line += c;
        }
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

} // namespace

// ---- the form ----

TCust_DataForm::TCust_DataForm(RegisterContext& context, QWidget* owner)
    : Form(owner, "Cust_DataForm"), context_(context) {
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    Panel2 = new ui::Panel(this, "Panel2");
    Label1Code = new QLabel(Panel2);
    Label1Code->setObjectName("Label1Code");
    Label1Code->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label1Code->setGeometry(kDesignLabelLeft, 6, 122, 13);
    Edit1Code = new ui::Edit(Panel2, "Edit1Code");
    Edit1Code->setReadOnly(true);
    // The code is shown for information only; without a focus policy it is also passed over when
    // Enter moves from field to field.
    Edit1Code->setFocusPolicy(Qt::NoFocus);
    Edit1Code->setGeometry(kDesignFieldLeft, 3, kDesignFieldWidth, 21);
    Label1Code->setBuddy(Edit1Code);

    Panel3 = new ui::Panel(this, "Panel3");
    Panel3->setFrameShape(QFrame::Box);
    // Every row gets a label, an entry box and a list, all hidden. Hidden is what marks a row as
    // free: PlaceField refuses a row whose label is already showing.
    for (int i = 0; i < kCustomerFormRows; ++i) {
        const std::string n = std::to_string(i + 1);
        const int top = 8 + kDesignPitch * i;
        auto* label = new QLabel(Panel3);
        label->setObjectName(QString::fromStdString("Label" + n));
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setGeometry(kDesignLabelLeft, top, 122, 13);
        label->hide();
        auto* edit = new ui::Edit(Panel3, "Edit" + n);
        edit->setGeometry(kDesignFieldLeft, top - 3, kDesignFieldWidth, 21);
        edit->hide();
        auto* list = new ui::ComboBox(Panel3, "ComboBox" + n);
        list->setGeometry(kDesignListLeft, top - 4, kDesignListWidth, 21);
        list->hide();
        // Enter on a list is handled in eventFilter, whereas the entry boxes get it through the
        // OnKeyPress handler set in BuildField.
        list->installEventFilter(this);
        Labels[static_cast<std::size_t>(i)] = label;
        Edits[static_cast<std::size_t>(i)] = edit;
        ComboBoxes[static_cast<std::size_t>(i)] = list;
    }
    GroupBox1 = new QGroupBox(QStringLiteral("Promo Items"), Panel3);
    GroupBox1->setObjectName("GroupBox1");
    GroupBox1->setGeometry(300, 8, 250, 200);
    GroupBox1->hide();
    StringGrid1 = new ui::StringGrid(GroupBox1, "StringGrid1");
    // One heading row and one row for each of the ten promotion slots.
    StringGrid1->SetSize(2, 11);
    StringGrid1->SetFixed(0, 0);
    StringGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    StringGrid1->setColumnWidth(0, 160);
    StringGrid1->setColumnWidth(1, 48);
    Panel1b = new ui::Panel(Panel3, "Panel1b");
    Panel1b->setGeometry(430, 4, 110, 64);
    BitBtn1 = new ui::Button(Panel1b, "BitBtn1", "OK");
    BitBtn1->setGeometry(4, 4, 100, 26);
    BitBtn2 = new ui::Button(Panel1b, "BitBtn2", "Cancel", ui::ModalResult::Cancel);
    BitBtn2->Cancel = true;
    BitBtn2->setGeometry(4, 34, 100, 26);
    // OK closes the form unless a field holds the feed's separator character.
    connect(BitBtn1, &QPushButton::clicked, this, [this] {
        // The check runs before the modal result is set, so a refused OK leaves the dialog open
        // with the clerk's entries untouched.
        const std::string field = field_with_separator();
        if (!field.empty()) {
            context_.ui().warning("Customer",
                                  "The character \u00BA cannot be saved: remove it from " + field);
            return;
        }
        SetModalResult(ui::ModalResult::OK);
    });

    Panel1 = new ui::Panel(this, "Panel1");
    PanelTouchScr = new ui::Panel(Panel1, "PanelTouchScr");
    PanelTouchScr->hide();

    resize(562, 544);
    Panel2->setGeometry(0, 0, 562, 26);
    Panel1->setGeometry(0, 544 - 32, 562, 32);
    lay_out_panels();

    // FormCreate.
    SetCaption("");
    // The language code must be known before the text block is loaded with it, and the block must
    // be there before Execute, since an empty label text can keep a search field off the form.
    LanguageCode = form_language_code(context.settings());
    CustomerTexts = context.settings().load_language_block(kCustomerTextBytes, "I_CUSMAN", LanguageCode);
    LoadPromoNames(context, PromoNames, PromoCodes);
    // Shrinks the bottom panel to one pixel while its keypad is hidden; the layout call after it
    // hands the freed height to the field panel.
    Panel1->setGeometry(Panel1->x(), height() - 1, Panel1->width(), 1);
    lay_out_panels();
}

TCust_DataForm::~TCust_DataForm() {
    FormDestroy();
}

// May be called directly and again by the destructor; the flag makes the second call do nothing.
void TCust_DataForm::FormDestroy() {
    if (destroyed_) return;
    destroyed_ = true;
    CustomerTexts.clear();
    for (auto& codes : RowCodes)
        codes.clear();
    PromoNames.clear();
    PromoCodes.clear();
}

// Reads the zero-terminated cp1252 text that starts at the offset and returns it as UTF-8. An
// offset beyond the block gives an empty text, so callers can fall back to a built-in caption, and
// a text without a terminator ends with the block.
std::string TCust_DataForm::CustomerText(std::size_t offset) const {
    if (offset >= CustomerTexts.size()) return {};
    const auto begin = CustomerTexts.begin() + static_cast<std::ptrdiff_t>(offset);
    const auto end = std::find(begin, CustomerTexts.end(), std::uint8_t{0});
    return platform::cp1252_to_utf8(std::string(begin, end));
}

// The top and bottom panels keep their own heights and the field panel takes what lies between,
// never less than 0. Code that changes either height has to call this again, or the field panel
// keeps its old size.
void TCust_DataForm::lay_out_panels() {
    const int w = width();
    const int h = height();
    Panel2->setGeometry(0, 0, w, Panel2->height());
    Panel1->setGeometry(0, h - Panel1->height(), w, Panel1->height());
    Panel3->setGeometry(0, Panel2->height(), w, std::max(0, h - Panel2->height() - Panel1->height()));
}

void TCust_DataForm::resizeEvent(QResizeEvent* event) {
    Form::resizeEvent(event);
    lay_out_panels();
}

// Row 1 is measured from the font first and the other rows copy its sizes, each placed below the
// label above it. The loop therefore has to run downwards from the second row. Only positions and
// sizes change, so rows already shown stay shown.
void TCust_DataForm::ApplyFont(const QFont& font) {
    setFont(font);
    const QFontMetrics metrics(font);
    const int h = metrics.height() + 4; // the height of "|" and 4
    // The width of "_" is the unit for field widths here and in BuildField; a 15-character field
    // becomes 15 * c + 5 pixels wide.
    const int c = metrics.horizontalAdvance(QLatin1Char('_'));
    QLabel& label1 = *Labels[0];
    ui::Edit& edit1 = *Edits[0];
    ui::ComboBox& list1 = *ComboBoxes[0];
    label1.setGeometry(label1.x(), label1.y(), 20 * c, h);
    edit1.move(label1.x() + label1.width() + 2, edit1.y());
    list1.setGeometry(list1.x(), edit1.y() - 1, 37 * c + 25, list1.height());
    Label1Code->setGeometry(Label1Code->x(), label1.y(), label1.width(), label1.height());
    Edit1Code->setGeometry(edit1.x(), label1.y() - 3, Edit1Code->width(), edit1.height());
    // Two pixels more than the code box with equal space above and below it. The height feeds into
    // the panel layout at the end and into the form height worked out by Execute.
    Panel2->setGeometry(Panel2->x(), Panel2->y(), Panel2->width(),
                        Edit1Code->height() + 2 * Edit1Code->y() + 2);
    for (int i = 1; i < kCustomerFormRows; ++i) {
        QLabel& above = *Labels[static_cast<std::size_t>(i - 1)];
        QLabel& label = *Labels[static_cast<std::size_t>(i)];
        label.setGeometry(label.x(), above.y() + above.height() + 4, label1.width(), label1.height());
        ui::Edit& edit = *Edits[static_cast<std::size_t>(i)];
        edit.move(edit1.x(), label.y() - 3);
        ui::ComboBox& list = *ComboBoxes[static_cast<std::size_t>(i)];
        list.setGeometry(list.x(), edit.y() - 1, list1.width(), list.height());
    }
    lay_out_panels();
}

// Returns 1 after OK and -1 otherwise. Nothing is saved here: the row controls keep their values
// after the dialog closes, and SaveToCustomer reads them from there.
int TCust_DataForm::Execute(const LoadCallback& load) {
    std::string code_label = RegisterTexts
                                 ? platform::cp1252_to_utf8(RegisterTexts->TextAt(kRegCustomerCodeLabel))
                                 : std::string();
    // The register's own caption has priority; the customer language block fills in when there are
    // no register texts or the caption is empty.
    if (code_label.empty()) code_label = CustomerText(kCustomerCodeLabel);
    Label1Code->setText(QString::fromStdString(WithColon(code_label)));
    RecordHandle& file = context_.Handles.customer;
    std::string code;
    if (file.open()) {
        const RecordView record = context_.layer().view(file.handle, file.buffer);
        if (record.has_field("CODE")) code = record.text("CODE");
    }
    Edit1Code->SetText(platform::trim(code));

    const auto& fieldpos = shared::storetag_field(StoreTagField::cust_fieldpos);
    const auto& searchpos = shared::storetag_field(StoreTagField::cust_fieldposSearch);
    // Stays -1 when no field is placed, and the form then keeps its present height.
    int largest_top = -1;
    // Codes are placed in ascending order and the first to claim a row keeps it. If codes 2 and 7
    // are both set to row 4, row 4 shows code 2 and code 7 is left out.
    for (int code_n = 1; code_n <= 20; ++code_n)
        PlaceField(code_n,
                   static_cast<int>(
                       context_.settings().number(context_.settings().store_block(), fieldpos, code_n - 1)),
                   largest_top);
    for (int code_n = 101; code_n <= 110; ++code_n)
        PlaceField(code_n,
                   static_cast<int>(context_.settings().number(context_.settings().store_block(), searchpos,
                                                               code_n - 101)),
                   largest_top);
    if (largest_top >= 0) {
        const int edit_h = Edits[0]->height();
        // Fits the form to its lowest row plus a third of a box as margin. With the design sizes
        // and row 12 lowest, the box top is 8 + 20 * 11 - 3 = 225, giving 7 + 21 + 225 + 26 + 1 =
        // 280 pixels.
        resize(width(), edit_h / 3 + edit_h + largest_top + Panel2->height() + Panel1->height());
    }
    // Has to follow the placement, because a loader such as LoadFromCustomer fills only the rows
    // that are showing. The label mode after it hides rows, so it must not come first.
    if (load) load(*this, context_);
    if (LabelTextMode)
        SetLabelMode(LabelTextLines == 0 ? 2 : LabelTextLines, LabelTextLength == 0 ? 11 : LabelTextLength);
    FocusFirstEdit();
    return ShowModal(context_.ui()) == ui::ModalResult::OK ? 1 : -1;
}

// Puts one field on its row, or leaves it off when the row is outside 1 to kCustomerFormRows, when
// the field is not available, or when the row is taken. largest_top is raised only for fields that
// are really placed.
void TCust_DataForm::PlaceField(int code, int row, int& largest_top) {
    if (row < 1 || row > kCustomerFormRows) return;
    // The SEARCH field pointer tells whether the customer table has the search columns. Without
    // them codes 101 to 110 are all dropped, including the business name.
    const bool search_fields = context_.Fields.Customer.SEARCH != nullptr;
    // These eight have no built-in caption, so an empty language text means the field is not in
    // use. Codes 109 and 110 fall back to "Terms" and "Business Name" and need only the columns.
    if (code >= 101 && code <= 108 &&
        (!search_fields || CustomerText(kSearchLabels + 21 * static_cast<std::size_t>(code - 101)).empty()))
        return;
    if ((code == 109 || code == 110) && !search_fields) return;
    const auto r = static_cast<std::size_t>(row - 1);
    QLabel& label = *Labels[r];
    if (shown(&label)) return;
    label.show();
    std::string text;
    std::vector<std::string> codes;
    // Shows the entry box first and may then replace it with the list, so which of the two is
    // visible can be asked only after this call.
    BuildField(code, *Edits[r], text, codes, *ComboBoxes[r]);
    label.setText(QString::fromStdString(text));
    // Kept per row for SelectCode and ReadCode. An empty set is not stored; both routines then
    // work with the text itself.
    if (!codes.empty()) RowCodes[r] = std::move(codes);
    // Gives the focus to the first row placed when nothing inside the form has it yet; later rows
    // leave it where it is.
    if (!ActiveControl() || !isAncestorOf(ActiveControl())) {
        QWidget* first = shown(Edits[r]) ? static_cast<QWidget*>(Edits[r]) : ComboBoxes[r];
        first->setFocus(Qt::OtherFocusReason);
    }
    // The entry box's top serves for list rows too, since BuildField moves a replaced box sideways
    // only.
    largest_top = std::max(largest_top, Edits[r]->y());
}

// Sets up one row in two stages: the switch gives the entry box its length, width and label, then
// price type and search fields may swap the box for a list. On return exactly one of the two is
// showing. The caller receives the label text and any list codes through the reference parameters.
void TCust_DataForm::BuildField(int code, ui::Edit& edit, std::string& label, std::vector<std::string>& codes,
                                ui::ComboBox& list) {
    const int c = QFontMetrics(font()).horizontalAdvance(QLatin1Char('_'));
    // Pushes the button panel to the right when a visible box would run under it. It never moves
    // the panel back, so after all rows are built it clears the widest box met.
    const auto keep_buttons_clear = [&] {
        if (shown(&edit) && Panel1b->x() < right_of(edit)) Panel1b->move(right_of(edit) + 2, Panel1b->y());
    };
    edit.show();
    edit.clear();
    // The code goes on both the box and the list, because RowValue and LoadFromCustomer read it
    // from whichever is visible.
    edit.setProperty("fieldCode", code);
    edit.OnKeyPress = [this, &edit](char& key) { Edit1KeyPress(edit, key); };
    list.setEditText(QString());
    list.setProperty("fieldCode", code);

    const auto text_row = [&](int length, int width_chars, std::string text, bool colon = true) {
        edit.setMaxLength(length);
        edit.resize(width_chars * c + 5, edit.height());
        label = colon ? WithColon(text) : text;
    };
    const auto customer = [this](std::size_t offset) { return CustomerText(offset); };
    const auto reg_text = [this](std::size_t offset) {
        return RegisterTexts ? platform::cp1252_to_utf8(RegisterTexts->TextAt(offset)) : std::string();
    };
    switch (code) {
    case 1:
        text_row(30, 30, customer(73));
        break;
    case 2:
        text_row(15, 15, customer(94));
        break;
    case 3:
        text_row(35, 35, reg_text(kRegAddressLabel));
        break;
    case 4:
    case 5:
    case 6:
        // Address lines two to four have no label of their own. WithColon leaves the empty text
        // alone, so no stray ":" appears beside them.
        text_row(35, 35, "");
        break;
    case 7:
        text_row(15, 15, reg_text(kRegPhoneLabel));
        break;
    case 8:
        text_row(15, 15, customer(157));
        break;
    case 9:
        text_row(15, 15, customer(178));
        break;
    case 10:
        text_row(35, 35, customer(199));
        break;
    case 11:
        text_row(35, 35, customer(220));
        break;
    case 12:
        text_row(12, 12, customer(241));
        break;
    case 13:
        text_row(12, 12, customer(262));
        break;
    case 14:
    case 15:
        edit.setMaxLength(1);
        edit.resize(c + 15, edit.height());
        edit.SetText(code == 14 ? "Y" : "N");
        label = WithColon(customer(code == 14 ? 1024 : 1045));
        // Replaces the general handler set above, so that these one-character fields accept only Y
        // or N. Edit2KeyPress still passes Enter on to the general one.
        edit.OnKeyPress = [this, &edit](char& key) { Edit2KeyPress(edit, key); };
        break;
    case 16:
        text_row(10, 10, customer(1071));
        break;
    case 17:
        text_row(40, 40, customer(1092));
        break;
    case 18:
        label = WithColon(customer(kPriceTypeLabel));
        break;
    case 19:
        edit.setMaxLength(1);
        edit.resize(2 * c + 5, edit.height());
        // The label is built around the store's name for its third tax: a tax named "X" gives "X
        // Exemption #:".
        label = platform::trim(store_text(context_, StoreTagField::tax_name2, 0)) + " Exemption #:";
        break;
    case 20: {
        edit.setMaxLength(8);
        edit.resize(8 * c + 5, edit.height());
        const std::string text = customer(kBirthDateLabel);
        label = text.empty() ? "Birth Date" : text;
        break;
    }
    case 109: {
        const std::string text = platform::trim(customer(kTermsLabel));
        label = WithColon(text.empty() ? "Terms" : customer(kTermsLabel));
        break;
    }
    case 110: {
        const std::string text = platform::trim(customer(kBusinessNameLabel));
        text_row(60, 60, text.empty() ? "Business Name" : customer(kBusinessNameLabel));
        break;
    }
    default:
        if (code >= 101 && code <= 108) {
            const std::string text = customer(kSearchLabels + 21 * static_cast<std::size_t>(code - 101));
            // These two leave the box at its present width and length; the list shown in its place
            // takes its size from it further down.
            if (code == 106 || code == 108) {
                label = WithColon(text);
            } else {
                text_row(16, 16, text);
            }
        }
        break;
    }
    keep_buttons_clear();

    // The price type is always chosen from a fixed list, and its index is what gets stored. The
    // pointer kept here lets load and save reach the list without knowing its row.
    if (code == 18) {
        list.setEditable(false);
        FillTypeList(list);
        PriceTypeList = &list;
        list.move(edit.x(), list.y());
        list.show();
        edit.move(edit.x() + list.width(), edit.y());
        edit.hide();
    }
    keep_buttons_clear();

    if (code >= 101 && code <= 109) {
        // Making the list editable creates its inner line edit, so this comes before the filter is
        // installed on it. The clerk can then type a code that is not in the list.
        list.setEditable(true);
        // Key presses in an editable list go to the inner line edit, where the filter on the list
        // itself would not see them.
        if (list.lineEdit()) list.lineEdit()->installEventFilter(this);
        // A result of 0 means there is no usable table for this field: the box stays visible and
        // takes free text. A table without records still gives 1, and then an empty list into
        // which text can be typed.
        if (LoadSearchList(context_, list, codes, "SEARCH" + two_digits(code - 101)) == 1) {
            if (code == 106 || code == 108 || code == 109) {
                // The extra 25 pixels leave room for the drop-down arrow beside the text.
                list.resize(edit.width() + 25, list.height());
                if (list.lineEdit()) list.lineEdit()->setMaxLength(edit.maxLength());
            }
            list.move(edit.x(), list.y());
            list.show();
            list.setEditText(QString());
            edit.move(edit.x() + list.width(), edit.y());
            edit.hide();
        }
    }
    keep_buttons_clear();
}

// Turns the form into up to three unlabelled text lines for label printing. Lines are limited to 0
// to 3 and a length of 0 means 11 characters. Execute turns a line count of 0 into 2 beforehand;
// called directly with 0, this shows no line.
void TCust_DataForm::SetLabelMode(int lines, int length) {
    SetCaption("Print Labels");
    Edit1Code->hide();
    for (int i = 0; i < 3; ++i) {
        Edits[static_cast<std::size_t>(i)]->resize(150, Edits[static_cast<std::size_t>(i)]->height());
        Edits[static_cast<std::size_t>(i)]->setMaxLength(20);
    }
    for (int i = 0; i < kCustomerFormRows; ++i) {
        // Everything is hidden first, so the fields placed from the store settings do not show
        // through; the first lines are then shown again.
        Edits[static_cast<std::size_t>(i)]->hide();
        Labels[static_cast<std::size_t>(i)]->hide();
        ComboBoxes[static_cast<std::size_t>(i)]->hide();
    }
    const int n = std::clamp(lines, 0, 3);
    for (int i = 0; i < 3; ++i) {
        Edits[static_cast<std::size_t>(i)]->setMaxLength(length == 0 ? 11 : length);
        if (i < n) Edits[static_cast<std::size_t>(i)]->show();
    }
}

// Goes by position, not by array order, and considers entry boxes only. If the form shows nothing
// but lists, the focus stays as it is.
void TCust_DataForm::FocusFirstEdit() {
    ui::Edit* first = nullptr;
    for (ui::Edit* edit : Edits)
        if (shown(edit) && (!first || edit->y() < first->y())) first = edit;
    if (first) first->setFocus(Qt::OtherFocusReason);
}

// Walks Qt's circular focus chain from the given control and stops after one full round, so the
// focus stays put when no other control qualifies. Widgets with a focus proxy are skipped: the
// inner line edit of an editable list is one, and stopping there would keep Enter on the same
// list.
void TCust_DataForm::move_to_next_control(QWidget& from) {
    try {
        // The next control in tab order that can take the focus, tab stop or not.
        QWidget* next = from.nextInFocusChain();
        while (next && next != &from) {
            if (isAncestorOf(next) && next->isEnabled() && !next->isHidden() && next->isVisibleTo(this) &&
                next->focusPolicy() != Qt::NoFocus && !next->focusProxy())
                break;
            next = next->nextInFocusChain();
        }
        if (next && next != &from) next->setFocus(Qt::TabFocusReason);
    } catch (const std::exception&) {
    }
}

// The key is zeroed once the focus has moved, so that the Enter is not handled a second time as
// input.
void TCust_DataForm::Edit1KeyPress(QWidget& control, char& key) {
    if (key == '\r') {
        move_to_next_control(control);
        key = 0;
    }
}

void TCust_DataForm::Edit2KeyPress(QWidget& control, char& key) {
    const auto c = static_cast<unsigned char>(key);
    if (c == '\r') {
        Edit1KeyPress(control, key);
        return;
    }
    // Control characters such as Backspace pass unchanged; without this they would be turned into
    // "N".
    if (c < 32) return;
    // Typing 1, T or Y in either case enters "Y"; any other character, a blank or 0 included,
    // enters "N".
    key = (key == '1' || key == 'T' || key == 't' || key == 'Y' || key == 'y') ? 'Y' : 'N';
}

bool TCust_DataForm::eventFilter(QObject* watched, QEvent* event) {
    // Enter in a drop-down list moves on as in a text field.
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            QWidget* w = qobject_cast<QWidget*>(watched);
            // The event may come from a list's inner line edit. The search for the next control
            // has to start from the list itself, so the parent is taken instead.
            if (auto* inner = qobject_cast<QLineEdit*>(w);
                inner && qobject_cast<QComboBox*>(inner->parentWidget()))
                w = inner->parentWidget();
            if (qobject_cast<QComboBox*>(w)) {
                move_to_next_control(*w);
                // Returning true ends the event here, so the Enter does not go on to the list or
                // the dialog after the focus has moved.
                return true;
            }
        }
    }
    return Form::eventFilter(watched, event);
}

void TCust_DataForm::SpeedButton0Click(int tag) {
    // The keypad asks for its target at the time of the key press. Only an entry box qualifies;
    // with a list active the target is null. The box is given the focus back first if it has lost
    // it.
    ui::dialog_keypad_key(PanelTouchScr, tag, context_.DialogKeypadLatches.of(kCustomerFormLatches),
                          [this]() -> QWidget* {
                              auto* edit = dynamic_cast<ui::Edit*>(ActiveControl());
                              if (!edit) return nullptr;
                              if (!edit->hasFocus()) edit->setFocus(Qt::OtherFocusReason);
                              return edit;
                          });
}

// Gives the row's field code and the value to store: the box's text, or the code behind the list's
// selection. False means the row is unused, and both outputs are then left untouched.
bool TCust_DataForm::RowValue(int row, int& code, std::string& value) const {
    const auto r = static_cast<std::size_t>(row);
    if (shown(Edits[r])) {
        code = Edits[r]->property("fieldCode").toInt();
        value = Edits[r]->Text();
        return true;
    }
    if (shown(ComboBoxes[r])) {
        code = ComboBoxes[r]->property("fieldCode").toInt();
        value = ReadCode(*ComboBoxes[r], RowCodes[r]);
        return true;
    }
    return false;
}

// Returns a name for the first field whose value contains the separator, or an empty text when
// none does. Rows without a label, such as the second address line, are reported by number: "field
// 4".
std::string TCust_DataForm::field_with_separator() const {
    for (int r = 0; r < kCustomerFormRows; ++r) {
        int code = 0;
        std::string value;
        if (!RowValue(r, code, value)) continue;
        if (QString::fromStdString(value).contains(kFeedSeparator)) {
            std::string label = Labels[static_cast<std::size_t>(r)]->text().toStdString();
            while (!label.empty() && label.back() == ':')
                label.pop_back();
            return label.empty() ? "field " + std::to_string(code) : label;
        }
    }
    return {};
}

// ---- the record ----

void TCust_DataForm::LoadFromCustomer(TCust_DataForm& form, RegisterContext& context) {
    TTableCustomer& customers = main_form_tables(context).Customers;
    for (int r = 0; r < kCustomerFormRows; ++r) {
        const auto i = static_cast<std::size_t>(r);
        ui::Edit* edit = form.Edits[i];
        ui::ComboBox* list = form.ComboBoxes[i];
        const bool text_field = shown(edit);
        if (!text_field && !shown(list)) continue;
        const int code = (text_field ? static_cast<QWidget*>(edit) : list)->property("fieldCode").toInt();
        if (code == 14 || code == 15) {
            edit->SetText(customers.FieldByName(code == 14 ? "member" : "cheqallow").AsBoolean() ? "Y" : "N");
        } else if (code == 18) {
            const std::int64_t type = customers.FieldByName("type").AsInteger();
            // The list has "None" at 0, A to Z at 1 to 26 and aa to zz at 27 to 52, while the
            // table stores the double letters from 33 on. A stored 33 therefore selects entry 27,
            // "aa"; SaveToCustomer adds the 6 back.
            const std::int64_t entry = type <= 26 ? type : type - 6;
            if (form.PriceTypeList) form.PriceTypeList->setCurrentIndex(static_cast<int>(entry));
        } else if (code == 20) {
            edit->SetText(std::to_string(customers.FieldByName("birthdate").AsInteger()));
        } else {
            const std::string column = text_column(code);
            if (column.empty()) continue;
            // Trailing blanks are dropped, as they would use up the box's length limit and keep a
            // code from matching its list entry.
            const std::string value = platform::trim_right(customers.FieldByName(column).AsString());
            if (text_field)
                edit->SetText(value);
            else
                SelectCode(value, *list, form.RowCodes[i]);
        }
    }

    // The promotions grid.
    ui::StringGrid& grid = *form.StringGrid1;
    const QFontMetrics metrics(form.font());
    const int r = metrics.height() + 5;
    grid.verticalHeader()->setDefaultSectionSize(r);
    const int u = metrics.horizontalAdvance(QLatin1Char('_')) + 1;
    // The box is a caption line, the grid of 12 row heights plus 10, and 2 pixels of border. With
    // r = 20 that is 262 pixels, 250 of them for the grid.
    form.GroupBox1->resize(31 * u, r + 12 * r + 10 + 2);
    grid.setGeometry(0, r, form.GroupBox1->width() - 2, 12 * r + 10);
    grid.setColumnWidth(0, 25 * u);
    grid.setColumnWidth(1, 5 * u);
    grid.SetCells(0, 0, "Promo");
    grid.SetCells(1, 0, "Qty");
    int row = 1;
    for (int slot = 0; slot < kPromotionSlots; ++slot) {
        const std::string digits = two_digits(slot);
        const std::string code = platform::trim(customers.FieldByName("promocod" + digits).AsString());
        const double quantity = customers.FieldByName("promoqty" + digits).AsFloat();
        const double sold = customers.FieldByName("promosol" + digits).AsFloat();
        // Only slots with something left are listed. A quantity of 10 with 3 sold shows 7; 10 with
        // 10 sold is skipped. Skipped slots leave no gap, because row advances only for listed
        // ones.
        if (code.empty() || !(quantity > sold)) continue;
        // The code itself is shown when the promotions file has no name for it.
        std::string name = code;
        for (std::size_t k = 0; k < form.PromoCodes.size(); ++k)
            if (same_text(form.PromoCodes[k], code)) {
                name = form.PromoNames[k];
                break;
            }
        char left[32];
        std::snprintf(left, sizeof left, "%g", quantity - sold);
        if (row < grid.rowCount()) {
            grid.SetCells(0, row, name);
            grid.SetCells(1, row, left);
        }
        ++row;
        // The box stays hidden for a customer without open promotions, and is moved to the right
        // edge below only when it is showing.
        form.GroupBox1->show();
    }
    if (shown(form.GroupBox1))
        form.GroupBox1->move(form.Panel3->width() - form.GroupBox1->width() - 2, form.GroupBox1->y());
}

// Sets field values on the customer table and makes no call to post them. Columns whose fields are
// not on the form are left alone, apart from the code and the status columns set at the end.
void TCust_DataForm::SaveToCustomer(TCust_DataForm& form, RegisterContext& context) {
    TTableCustomer& customers = main_form_tables(context).Customers;
    // The code comes from the current transaction's header, not from the box at the top of the
    // form, which is for display only.
    const std::string code = std::as_const(*context.Transaction).header().text("custcode");
    customers.FieldByName("code").SetAsString(code);
    for (int r = 0; r < kCustomerFormRows; ++r) {
        int field = 0;
        std::string value;
        if (!form.RowValue(r, field, value)) continue;
        if (field == 14 || field == 15) {
            customers.FieldByName(field == 14 ? "member" : "cheqallow")
                .SetAsBoolean(platform::upper_text(value) == "Y");
        } else if (field == 18) {
            int entry = form.PriceTypeList ? form.PriceTypeList->currentIndex() : -1;
            // Reverses the shift made on loading: entry 27, "aa", is stored as 33 and entry 52,
            // "zz", as 58.
            if (entry > 26) entry += 6;
            customers.FieldByName("type").SetAsInteger(entry);
        } else if (field == 20) {
            // Text that is not a whole number, an empty box included, is stored as 0.
            customers.FieldByName("birthdate").SetAsInteger(number_or_zero(value));
        } else {
            const std::string column = text_column(field);
            if (!column.empty()) set_column_text(customers.FieldByName(column), value);
        }
    }
    customers.FieldByName("store_").SetAsInteger(StoreNumber(context, StoreTagField::store_num));
    customers.FieldByName("maintain").SetAsBoolean(true);
    customers.FieldByName("upd_stat").SetAsBoolean(true);
    // Looked up with FindField and tested for null because this column may be absent; saving then
    // goes on without it.
    if (platform::data::Field* inactive = customers.FindField("inactive")) inactive->SetAsBoolean(false);
}

// ---- free routines ----

std::string WithColon(const std::string& text) {
    if (text.empty() || text.back() == ':') return text;
    return text + ":";
}

// The order is fixed, since the index is converted straight into the stored type. Inserting or
// moving an entry would change the meaning of types already saved.
void FillTypeList(ui::ComboBox& list) {
    list.Clear();
    list.AddItem("None");
    for (char c = 'A'; c <= 'Z'; ++c)
        list.AddItem(std::string(1, c));
    for (char c = 'a'; c <= 'z'; ++c)
        list.AddItem(std::string(2, c));
}

// Fills the list with descriptions and codes with the matching codes, one of each per record, so
// an index is valid in both. Returns 1 when the table could be opened and 0 when the file is
// missing or does not open, with both left empty.
int LoadSearchList(RegisterContext& context, ui::ComboBox& list, std::vector<std::string>& codes,
                   const std::string& name) {
    list.Clear();
    codes.clear();
    if (!platform::fs::file_exists(context.settings().data_path(name + ".DBF"))) return 0;
    BpLayer& layer = context.layer();
    const int handle = layer.bp_open(name);
    if (handle < 0) return 0;
    try {
        BpRecord record = layer.bp_alloc_record(handle);
        layer.bp_select_index(handle, layer.bp_tag_index(handle, "CODE"));
        // One view is enough for the whole loop, as bp_first and bp_next read each record into the
        // same buffer.
        const RecordView view = layer.view(handle, record);
        for (int got = layer.bp_first(handle, record); got == 1; got = layer.bp_next(handle, record)) {
            if (layer.bp_last_status() == kBpAtEnd) break;
            const std::string code = platform::trim_right(view.text("CODE"));
            const std::string desc = platform::trim_right(view.text("DESC"));
            codes.push_back(code);
            // A record without a description shows its code, so that no blank entry appears and
            // the two lists stay in step.
            list.AddItem(desc.empty() ? code : desc);
        }
    } catch (...) {
        // The handle is closed on this path too before the error goes on to the caller; otherwise
        // it would stay open.
        layer.bp_close(handle);
        throw;
    }
    layer.bp_close(handle);
    return 1;
}

void LoadPromoNames(RegisterContext& context, std::vector<std::string>& names,
                    std::vector<std::string>& codes) {
    RegisterDataContext& data = context.data();
    std::string path;
    if (StoreNumber(context, StoreTagField::support_network_offline) != 0) {
        // The directory mode is shared state of the data context. It is switched only while the
        // path is built and then put back, so later path look-ups are not affected.
        const bool alternate = data.alternate_dirs();
        const bool windows = data.windows_dirs();
        data.set_data_dir_mode(true, false);
        path = context.settings().data_path("PROMOS.DAT");
        data.set_data_dir_mode(alternate, windows);
    } else {
        path = context.settings().data_path("PROMOS.DAT");
    }
    names.clear();
    codes.clear();
    if (!platform::fs::file_exists(path)) return;
    const std::vector<std::string> lines = file_lines(path);
    // The first line decides the separator for the whole file: the 0xBA character if it occurs
    // there, a comma otherwise.
    const char separator =
        !lines.empty() && lines[0].find(kPromoSeparator) != std::string::npos ? kPromoSeparator : ',';
    for (const std::string& line : lines) {
        // Splitting is done on the cp1252 bytes, where the separator is one byte; in UTF-8 it
        // would be two. Conversion therefore waits until the parts are stored.
        const std::size_t p = line.find(separator);
        std::string name = line;
        std::string code;
        if (p == std::string::npos || p == 0) {
            code = std::string(1, separator);
        } else {
            code = line.substr(p + 1);
            name = line.substr(0, p);
        }
        // The code ends at the next separator: "Spring,SP1,5" gives name "Spring" and code "SP1".
        // A line with no separator, or with one at its start, keeps its whole text as the name and
        // gets a single blank as code, which cannot match a customer's trimmed, non-empty code.
        if (!code.empty() && code[0] == separator)
            code = " ";
        else if (const std::size_t q = code.find(separator); q != std::string::npos)
            code.resize(q);
        names.push_back(platform::cp1252_to_utf8(name));
        codes.push_back(platform::cp1252_to_utf8(code));
    }
}

// Selects the entry whose code matches in any case. A code not in the list is put into the edit
// text instead, so that in an editable list it survives loading and saving. An empty code clears
// both selection and text.
void SelectCode(const std::string& code, ui::ComboBox& list, const std::vector<std::string>& codes) {
    if (code.empty()) {
        list.setCurrentIndex(-1);
        list.setEditText(QString());
        return;
    }
    if (!codes.empty()) {
        for (std::size_t p = 0; p < codes.size(); ++p) {
            if (!same_text(codes[p], code)) continue;
            if (static_cast<int>(p) < list.count()) {
                list.setCurrentIndex(static_cast<int>(p));
                return;
            }
            break;
        }
    }
    // Dropping the selection can clear the edit text, so it comes before the text is set.
    list.setCurrentIndex(-1);
    list.setEditText(QString::fromStdString(code));
}

// Turns the shown description back into its code, in any case. Text that matches no entry is
// returned as typed, and so is all text when the row has no codes, as with the price type list.
std::string ReadCode(const ui::ComboBox& list, const std::vector<std::string>& codes) {
    const std::string text = list.currentText().toStdString();
    if (text.empty() || codes.empty()) return text;
    // Searches from the end, so among entries with the same description the last one supplies the
    // code.
    for (int i = list.count() - 1; i >= 0; --i)
        if (same_text(list.Items(i), text))
            return static_cast<std::size_t>(i) < codes.size() ? codes[static_cast<std::size_t>(i)] : text;
    return text;
}

} // namespace reg
