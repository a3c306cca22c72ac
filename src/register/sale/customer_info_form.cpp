// The customer information dialog.
#include "register/sale/customer_info_form.h"

#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPalette>

#include <cstring>
#include <exception>

#include "platform/core/error.h"
#include "platform/fs/files.h"
#include "platform/fs/paths.h"
#include "platform/time/clock.h"
#include "platform/ui/controls.h"
#include "platform/ui/touch_keypad_keys.h"
#include "register/core/register_context.h"
#include "register/customers/customer_panel.h"
#include "register/data/record_view.h"

namespace reg {

namespace {

// Days from 30 December 1899 to 31 December 1979: day 1 of the record is 1 January 1980.
constexpr double kExpiryDayBase = 29220.0;
// The blank picture is 128 pixels square; show_blank adds 2, so its box comes out at 130, the same
// as LoadPicture gives a picture that fits (132 - 2).
constexpr int kBlankPictureSize = kCustomerPictureBox - 4;

const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                               "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Click focus keeps these boxes out of the Tab order, which runs between Edit1 and BitBtn1, while
// the clerk can still click into one and select its text.
platform::ui::Edit* read_only_edit(QWidget* parent, const char* name, int left, int top, int width) {
    auto* edit = new platform::ui::Edit(parent, name);
    edit->setGeometry(left, top, width, 24);
    edit->setReadOnly(true);
    edit->setFocusPolicy(Qt::ClickFocus);
    return edit;
}

QLabel* label(QWidget* parent, const char* name, const char* text, int left, int top, int width = 100) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setGeometry(left, top, width, 22);
    return l;
}

// QPalette::setColor without a colour group sets the active, inactive and disabled groups
// together, so the colour does not change when the dialog loses focus.
void set_text_colour(QWidget& widget, const QColor& colour) {
    QPalette palette = widget.palette();
    palette.setColor(QPalette::WindowText, colour);
    widget.setPalette(palette);
}

} // namespace

// Day 366, for example, gives 29586, which is 31 December 1980. Day 0 means no expiry and must not
// have the base added, or it would turn into 31 December 1979 and count as long passed.
platform::TDateTime CustomerExpiryDate(std::int32_t day) {
    return day == 0 ? 0.0 : day + kExpiryDayBase;
}

// The semicolon wins over the percent sign, whatever stands before it. "%B12;345" gives the code
// "345" and keeps ""; "%77" gives "77" and keeps "". The code may come back empty with a true
// result, as for ";" alone, so the caller tests it. On false both outputs are left untouched.
bool CustomerCodeOfTrack(const std::string& text, std::string& code, std::string& kept) {
    const std::size_t semicolon = text.find(';');
    const std::size_t percent = text.find('%');
    if (semicolon != std::string::npos) {
        code = text.substr(semicolon + 1);
        // Cutting at the percent sign, when there is one, also takes the track text ahead of the
        // semicolon out of the search box.
        kept = text.substr(0, percent != std::string::npos ? percent : semicolon);
        return true;
    }
    if (percent != std::string::npos) {
        code = text.substr(percent + 1);
        kept = text.substr(0, percent);
        return true;
    }
    return false;
}

TCust_InfoForm::TCust_InfoForm(RegisterContext& context, QWidget* parent)
    : Form(parent, "Cust_InfoForm"), context_(context) {
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    Panel1 = new platform::ui::Panel(this, "Panel1");
    Panel1->setGeometry(0, 0, 460, 40);
    Label1 = label(Panel1, "Label1", "Customer Search:", 8, 9, 130);
    Edit1 = new platform::ui::Edit(Panel1, "Edit1");
    Edit1->setGeometry(140, 8, 200, 24);
    Label2 = label(this, "Label2", "Code:", 8, 48);
    Edit2 = read_only_edit(this, "Edit2", 8, 70, 160);
    CheckBox1 = new QCheckBox("Member", this);
    CheckBox1->setObjectName("CheckBox1");
    CheckBox1->setGeometry(180, 70, 100, 24);
    CheckBox1->setEnabled(false);
    Label3 = label(this, "Label3", "", 8, 100, 300);
    Label4 = label(this, "Label4", "Address:", 8, 126);
    Edit3 = read_only_edit(this, "Edit3", 8, 148, 300);
    Edit4 = read_only_edit(this, "Edit4", 8, 174, 300);
    Edit5 = read_only_edit(this, "Edit5", 8, 200, 300);
    Edit6 = read_only_edit(this, "Edit6", 8, 226, 300);
    Label5 = label(this, "Label5", "Phone#:", 8, 256);
    Edit7 = read_only_edit(this, "Edit7", 8, 278, 200);
    Panel2 = new platform::ui::Panel(this, "Panel2");
    Panel2->setGeometry(316, 48, 136, 60);
    Panel2->SetCaption("Expiry");
    Panel2->SetAlignment(Qt::AlignHCenter | Qt::AlignTop);
    PanelExpiry = new platform::ui::Panel(Panel2, "PanelExpiry");
    PanelExpiry->setGeometry(4, 28, 128, 26);
    PanelExpiry->SetBevel(platform::ui::Panel::Bevel::Lowered);
    PanelBitMap = new platform::ui::Panel(this, "PanelBitMap");
    // The Tag only records the size on the widget. LoadPicture calculates from kCustomerPictureBox
    // itself, so changing the property alone does not change the layout.
    PanelBitMap->setProperty("Tag", kCustomerPictureBox);
    PanelBitMap->setFrameStyle(QFrame::Box | QFrame::Plain);
    PanelBitMap->setGeometry(316, 116, kCustomerPictureBox - 2, kCustomerPictureBox - 2);
    Image_Product_Image = new QLabel(PanelBitMap);
    Image_Product_Image->setObjectName("Image_Product_Image");
    // The label stretches its pixmap to its own rectangle, so set_box alone decides the drawn size
    // and LoadPicture never resamples the image.
    Image_Product_Image->setScaledContents(true);
    Image_Product_Image->setAlignment(Qt::AlignCenter);
    BitBtn1 = new platform::ui::Button(this, "BitBtn1", "&Close", platform::ui::ModalResult::Cancel);
    BitBtn1->Cancel = true;
    BitBtn1->setGeometry(352, 278, 100, 28);
    PanelTouchScr = new platform::ui::Panel(this, "PanelTouchScr");
    // The keypad panel starts hidden with no height, because the caller builds the keys. Its
    // clicks come in through SpeedButton0Click.
    PanelTouchScr->setGeometry(0, 314, 460, 0);
    PanelTouchScr->hide();
    resize(460, 314);
    setTabOrder(Edit1, BitBtn1);

    Edit1->OnKeyPress = [this](char& key) { Edit1KeyPress(key); };
    Edit1->OnKeyDown = [this](int& key, platform::ui::ShiftState shift) { Edit1KeyDown(key, shift); };

    // FormCreate.
    SetCaption("");
    Edit1->clear();
    Edit2->clear();
    Label3->clear();
    images_folder_ = CustomerImagesFolder(context_);
    blank_ = QPixmap(kBlankPictureSize, kBlankPictureSize);
    blank_.fill(Qt::white);
    Edit1->setFocus(Qt::OtherFocusReason);
}

TCust_InfoForm::~TCust_InfoForm() = default;

std::string TCust_InfoForm::field_text(const char* name, int element) const {
    return context_.layer().view(handle_, *record_).text(name, element);
}

// The bytes are copied out rather than read through a cast pointer, since a field may start at any
// offset in the record buffer. A missing field gives 0, the same as a record without an expiry.
std::int32_t TCust_InfoForm::expiry_day() const {
    const std::uint8_t* p = context_.layer().bp_field_ptr_find(handle_, *record_, "EXPIRY", 0);
    if (p == nullptr) return 0;
    std::int32_t day = 0;
    std::memcpy(&day, p, sizeof day);
    return day;
}

// Must run before anything that reads the record. It keeps a pointer and not a copy, so the
// caller's record has to outlive its use here, and searching or paging writes the new customer
// into that same buffer.
void TCust_InfoForm::Bind(int handle, BpRecord& record) {
    handle_ = handle;
    record_ = &record;
    BpLayer& layer = context_.layer();
    has_expiry_ = layer.bp_find_field(handle, "EXPIRY") >= 0;
    has_image_ = layer.bp_find_field(handle, "IMAGE") >= 0;
    Panel2->setVisible(has_expiry_);
    if (has_image_) {
        PanelBitMap->show();
        blank_.fill(Color()); // the blank picture in the dialog's colour
        show_blank();
    } else {
        PanelBitMap->hide();
    }
}

// The result tells whether the dialog was shown, not how it was closed. Afterwards the caller's
// record holds the customer shown last, which need not be the one of the code passed in.
bool TCust_InfoForm::ShowCustomer(int handle, BpRecord& record, const std::string& code) {
    Bind(handle, record);
    BpLayer& layer = context_.layer();
    if (code.empty()) {
        // Cleared before ShowRecord so that whatever the caller's buffer held does not appear in
        // an empty search.
        layer.bp_clear_record(handle, record);
        ShowRecord();
        // The fields stay empty until the clerk searches or pages.
        BpRecord first = layer.bp_alloc_record(handle);
        // The first record is read into a scratch buffer only to learn whether the file has one;
        // the dialog's own record stays cleared.
        if (layer.bp_first(handle, first) != 1) return false;
    } else if (!FindByCode(code)) {
        return false;
    }
    Edit1->setFocus(Qt::OtherFocusReason);
    ShowModal(context_.ui());
    return true;
}

// The seek runs on a separate probe record, so a code that is not found leaves both the buffer and
// the customer on screen as they were. An expired membership still returns true; expiry changes
// only the beep here.
bool TCust_InfoForm::FindByCode(const std::string& code) {
    BpLayer& layer = context_.layer();
    layer.bp_select_tag(handle_, "CODE");
    BpRecord probe = layer.bp_alloc_record(handle_);
    layer.view(handle_, probe).set_text("CODE", code);
    if (layer.bp_seek(handle_, probe) != 1) {
        Beep(platform::native::BeepKind::Question);
        return false;
    }
    *record_ = std::move(probe);
    ShowRecord();
    const std::int32_t day = has_expiry_ ? expiry_day() : 0;
    // A membership is good through its last day: with day 1 (serial 29221) it is not expired on 1
    // January 1980 and is on the 2nd. The clock is cut to its date because any time past midnight
    // would otherwise make the last day count as passed. Day 0 is ruled out first, since serial 0
    // lies before today.
    const bool expired = day != 0 && CustomerExpiryDate(day) < platform::date_of(context_.clock().now());
    Beep(expired ? platform::native::BeepKind::Question : platform::native::BeepKind::Default);
    return true;
}

void TCust_InfoForm::ShowRecord() {
    RecordView view = context_.layer().view(handle_, *record_);
    Edit2->SetText(view.text("CODE"));
    const std::string first = view.text("FIRSTNAME");
    const std::string last = view.text("LASTNAME");
    Label3->setText(QString::fromStdString(first.empty() ? last : first + " " + last));
    CheckBox1->setChecked(view.number("MEMBER") != 0);
    platform::ui::Edit* const address[] = {Edit3, Edit4, Edit5, Edit6};
    // ADDRESS is one field with four elements, shown in Edit3 to Edit6 in order.
    for (int i = 0; i < 4; ++i)
        address[i]->SetText(view.text("ADDRESS", i));
    Edit7->SetText(view.text("PHONE"));
    if (has_expiry_) {
        // Taken from the dialog and not from PanelExpiry, whose own text may still be red from the
        // customer shown before.
        const QColor normal = palette().color(QPalette::Active, QPalette::WindowText);
        const std::int32_t day = expiry_day();
        if (day == 0) {
            PanelExpiry->SetCaption("");
            set_text_colour(*PanelExpiry, normal);
        } else {
            const platform::TDateTime date = CustomerExpiryDate(day);
            const platform::DateParts d = platform::decode_date(date);
            // The day is padded to two digits, so 5 March 2031 reads "Mar 05 2031". Months count
            // from 1 and the table from 0, hence the minus one.
            PanelExpiry->SetCaption(std::string(kMonths[d.month - 1]) + " " + (d.day < 10 ? "0" : "") +
                                    std::to_string(d.day) + " " + std::to_string(d.year));
            // The same comparison as in FindByCode; the two must agree, or the beep and the red
            // text would contradict each other.
            const bool passed = date < platform::date_of(context_.clock().now());
            set_text_colour(*PanelExpiry, passed ? QColor(Qt::red) : normal);
        }
    }
    if (has_image_) LoadPicture(view.text("IMAGE"));
}

// Panel and label are sized together, as the label has to cover the panel from its top left
// corner.
void TCust_InfoForm::set_box(int width, int height) {
    PanelBitMap->resize(width, height);
    Image_Product_Image->setGeometry(0, 0, width, height);
}

void TCust_InfoForm::show_blank() {
    picture_path_.clear();
    set_box(blank_.width() + 2, blank_.height() + 2);
    Image_Product_Image->setPixmap(blank_);
}

void TCust_InfoForm::LoadPicture(const std::string& name) {
    if (name.empty()) {
        show_blank();
        return;
    }
    // A name with a backslash or a colon is taken as a path of its own; any other is appended to
    // the images folder as it stands, so "ann.bmp" relies on images_folder_ ending in a separator.
    const std::string file = name.find_first_of("\\:") == std::string::npos ? images_folder_ + name : name;
    // Stays null when the file is missing, cannot be decoded or lies on an unmapped drive, so the
    // single isNull test below covers these cases and falls back to the blank picture.
    QImage picture;
    try {
        if (platform::fs::file_exists(file))
            picture.load(QString::fromStdString(platform::fs::resolve(file)));
    } catch (const platform::Error&) {
        picture = QImage(); // a drive that is not mapped
    }
    if (picture.isNull()) {
        show_blank();
        return;
    }
    const int b = kCustomerPictureBox;
    const int w = picture.width();
    const int h = picture.height();
    if (w <= b && h <= b) {
        set_box(b - 2, b - 2);
    } else {
        // The longer side is brought to 130 and the other follows in proportion, with fractions
        // cut off. A 260 by 200 picture scales by 130/260 = 0.5 to 130 by 100; one of 100 by 260
        // is taller than wide and becomes 50 by 130.
        const double scale = (w - b) < (h - b) ? (b - 2.0) / h : (b - 2.0) / w;
        set_box(static_cast<int>(w * scale), static_cast<int>(h * scale));
    }
    // Recorded only once the picture has loaded, so PicturePath never names a file that could not
    // be shown.
    picture_path_ = file;
    Image_Product_Image->setPixmap(QPixmap::fromImage(picture));
}

// Two keys matter: Enter searches for the typed text, and "?" ends a swiped track. Keys arriving
// while a search runs are left alone, which keeps a search from starting inside another.
void TCust_InfoForm::Edit1KeyPress(char& key) {
    if (busy_) return;
    if (key == '\r') {
        key = 0;
        const std::string text = Edit1->Text();
        // An Enter sent after a swipe that left the box empty stops here, with no search and no
        // beep.
        if (text.empty()) return;
        busy_ = true;
        try {
            FindByCode(text);
        } catch (...) {
            busy_ = false;
            throw;
        }
        busy_ = false;
        // With the text selected, the next code typed replaces it.
        Edit1->selectAll();
        return;
    }
    if (key != '?') return;
    std::string code;
    std::string kept;
    // Without a start sentinel the "?" is an ordinary character, and the key is passed on
    // unchanged.
    if (!CustomerCodeOfTrack(Edit1->Text(), code, kept)) return;
    key = 0;
    // The box is rewritten before the search, so the track text is gone from the screen even when
    // the code is not found or the search throws.
    Edit1->SetText(kept);
    // A track such as "%?" carries no code; it is removed from the box without a search.
    if (!code.empty()) {
        busy_ = true;
        try {
            FindByCode(code);
        } catch (...) {
            busy_ = false;
            throw;
        }
        busy_ = false;
    }
    Edit1->selectAll();
}

// Paging reads into a fresh record and moves it into the shared buffer only on success. Before
// Bind there is no buffer, and the keys do nothing.
void TCust_InfoForm::Edit1KeyDown(int& key, platform::ui::ShiftState) {
    if (key != platform::ui::vk::Next && key != platform::ui::vk::Prior) return;
    if (record_ == nullptr) return;
    BpLayer& layer = context_.layer();
    BpRecord next = layer.bp_alloc_record(handle_);
    const int read =
        key == platform::ui::vk::Next ? layer.bp_next(handle_, next) : layer.bp_prev(handle_, next);
    if (read != 1) return; // at either end the record shown stays
    *record_ = std::move(next);
    ShowRecord();
}

// Keys go to the edit that has the focus, or to the search box when something else has it, such as
// the Close button. The latches live in the context under the dialog's name, not in this object,
// so they are not lost when the dialog is destroyed.
void TCust_InfoForm::SpeedButton0Click(int tag) {
    platform::ui::dialog_keypad_key(
        PanelTouchScr, tag, context_.DialogKeypadLatches.of("TCust_InfoForm"), [this]() -> QWidget* {
            QWidget* active = ActiveControl();
            QWidget* target = qobject_cast<platform::ui::Edit*>(active) ? active : Edit1;
            if (!target->hasFocus()) target->setFocus(Qt::OtherFocusReason);
            return target;
        });
}

} // namespace reg
