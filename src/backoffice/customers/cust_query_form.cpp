// The points and promotions dialog (see cust_query_form.h).
#include "backoffice/customers/cust_query_form.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/fs/files.h"
#include "platform/text/cp1252.h"
#include "platform/time/clock.h"
#include "platform/time/datetime.h"
#include "platform/time/short_date.h"
#include "platform/ui/controls.h"
#include "platform/ui/edit_mask.h"
#include "platform/ui/ui_service.h"
#include "shared/settings/sys_text.h"

namespace bo {

namespace pu = platform::ui;

namespace {

// The date edit's pattern: the short date pattern's order in the mask's places.
std::string promo_date_pattern(const std::string& short_date_format) {
    // Any order other than DayMonthYear gives month first; the year stands last in both results.
    return platform::read_short_date_pattern(short_date_format).order == platform::DateOrder::DayMonthYear
               ? "dd/mm/yyyy"
               : "mm/dd/yyyy";
}

QLabel* buddy_label(QWidget* parent, const char* name, const char* text, QWidget* buddy) {
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setBuddy(buddy);
    return label;
}

} // namespace

// Judges one key alone, not the text it would join, so a passed key does not make the whole text a
// number.
bool TFormCustQuery1::QuantityKeyAllowed(char key, bool minus_allowed) {
    // Where char is signed, a byte such as 0xE9 is negative and would pass the test below 32
    // without this cast.
    const auto byte = static_cast<unsigned char>(key);
    return byte < 32 || (key >= '0' && key <= '9') || key == '.' || (minus_allowed && key == '-');
}

// Builds all pages once; the Execute methods then refill one of them and show it. `ui` and `clock`
// are kept as references, so both must outlive the dialog. The widgets belong to their Qt parents
// and need no delete.
TFormCustQuery1::TFormCustQuery1(pu::UiService& ui, platform::Clock& clock, std::string short_date_format,
                                 QWidget* parent)
    : Form(parent, "FormCustQuery1"), ui_(ui), clock_(clock), short_date_format_(std::move(short_date_format)) {
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    SetCaption("Award Points");
    PageControl1 = new QStackedWidget(this);
    PageControl1->setObjectName("PageControl1");

    // Made without a parent: addWidget below hands the page to PageControl1, which then owns it.
    tsAwardPoint = new QWidget;
    tsAwardPoint->setObjectName("tsAwardPoint");
    edPointsQty = new pu::Edit(tsAwardPoint, "edPointsQty");
    edPointsQty->setMaxLength(9);
    edPointsQty->OnKeyPress = [](char& key) {
        if (!QuantityKeyAllowed(key, true)) key = 0;
    };
    edPointsReason = new pu::Edit(tsAwardPoint, "edPointsReason");
    edPointsReason->setMaxLength(40);
    auto* award = new QGridLayout(tsAwardPoint);
    award->addWidget(buddy_label(tsAwardPoint, "lblPointsQty", "Quantity:", edPointsQty), 0, 0);
    award->addWidget(edPointsQty, 0, 1);
    award->addWidget(buddy_label(tsAwardPoint, "lblPointsReason", "Reason:", edPointsReason), 1, 0);
    award->addWidget(edPointsReason, 1, 1);
    // Row 2 is empty and takes the spare height, which keeps the two edits together at the top.
    award->setRowStretch(2, 1);
    PageControl1->addWidget(tsAwardPoint);

    tsAddPromo = new QWidget;
    tsAddPromo->setObjectName("tsAddPromo");
    lbPromos = new QListWidget(tsAddPromo);
    lbPromos->setObjectName("lbPromos");
    edPromoQty = new pu::Edit(tsAddPromo, "edPromoQty");
    edPromoQty->setMaxLength(9);
    // Unlike on the points page, "-" is refused, so a negative promotion quantity cannot be typed.
    edPromoQty->OnKeyPress = [](char& key) {
        if (!QuantityKeyAllowed(key, false)) key = 0;
    };
    medPromoDate = new pu::MaskEdit(tsAddPromo);
    medPromoDate->setObjectName("medPromoDate");
    medPromoDate->SetEditMask(kPromoDateMask);
    edPromoReason = new pu::Edit(tsAddPromo, "edPromoReason");
    edPromoReason->setMaxLength(40);
    auto* promo = new QGridLayout(tsAddPromo);
    promo->addWidget(lbPromos, 0, 0, 1, 2);
    promo->addWidget(buddy_label(tsAddPromo, "lblPromoQty", "Quantity:", edPromoQty), 1, 0);
    promo->addWidget(edPromoQty, 1, 1);
    promo->addWidget(buddy_label(tsAddPromo, "lblPromoDate", "Effective Date:", medPromoDate), 2, 0);
    promo->addWidget(medPromoDate, 2, 1);
    promo->addWidget(buddy_label(tsAddPromo, "lblPromoReason", "Reason:", edPromoReason), 3, 0);
    promo->addWidget(edPromoReason, 3, 1);
    PageControl1->addWidget(tsAddPromo);

    tsDeletePromo = new QWidget;
    tsDeletePromo->setObjectName("tsDeletePromo");
    PageControl1->addWidget(tsDeletePromo);

    bbtnOk = new pu::Button(this, "bbtnOk", "OK");
    bbtnOk->setDefault(true);
    bbtnCancel = new pu::Button(this, "bbtnCancel", "Cancel");
    bbtnCancel->Cancel = true;
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(bbtnOk);
    buttons->addWidget(bbtnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1, 1);
    layout->addLayout(buttons);
    connect(bbtnOk, &QPushButton::clicked, this, [this] { bbtnOkClick(); });
    connect(bbtnCancel, &QPushButton::clicked, this, [this] { bbtnCancelClick(); });
}

// Accepts the page as typed, without looking at the edits; a date text that is no date is dealt
// with later, in EffectiveDate.
void TFormCustQuery1::bbtnOkClick() {
    SetModalResult(pu::ModalResult::OK);
}

void TFormCustQuery1::bbtnCancelClick() {
    SetModalResult(pu::ModalResult::Cancel);
}

// Both Execute methods come here once their fields are filled. ShowModal returns when the dialog
// has closed, and any result other than OK gives false.
bool TFormCustQuery1::run_page(QWidget* page, const std::string& caption) {
    PageControl1->setCurrentWidget(page);
    SetCaption(caption);
    // Sized around the page shown.
    if (page == tsAwardPoint)
        setFixedSize(360, 150);
    else
        setFixedSize(420, 340);
    return ShowModal(ui_) == pu::ModalResult::OK;
}

// The edits keep their text between runs of the same dialog object, so they are reset before each
// one.
bool TFormCustQuery1::ExecuteAwardPoints(const std::string& caption) {
    edPointsQty->SetText("0");
    edPointsReason->clear();
    edPointsQty->setFocus();
    // Selected so that the first digit typed replaces the "0" instead of joining it.
    edPointsQty->selectAll();
    return run_page(tsAwardPoint, caption);
}

// Adds to both lists and clears neither; ExecuteAddPromo empties them first. Each line kept adds
// one entry to both, so row n and HiddenList[n] come from the same line. "Coffee,1001,2002" shows
// "Coffee" and hides ",1001,2002".
void TFormCustQuery1::LoadPromoList(const std::string& bytes) {
    // Converting before the split is sound: a comma, CR or LF byte never occurs inside a longer
    // UTF-8 character, so the searches below cannot cut one apart.
    const std::string text = platform::cp1252_to_utf8(bytes);
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        // CR, LF and the pair each end one line. In "A,1\r\nB,2" the CR is at 3, so start becomes
        // 4, finds the LF there and moves on to 5, the "B".
        if (end < text.size() && text[end] == '\r' && start < text.size() && text[start] == '\n') ++start;
        if (line.empty()) continue;
        const std::size_t comma = line.find(',');
        // With no comma, `comma` is npos and substr takes the whole line.
        lbPromos->addItem(QString::fromStdString(line.substr(0, comma)));
        HiddenList.push_back(comma == std::string::npos ? std::string() : line.substr(comma));
    }
}

double TFormCustQuery1::EffectiveDate() const {
    platform::TDateTime date = 0;
    // Must be the pattern ExecuteAddPromo wrote the date with; read in the other order,
    // "05/03/2024" would change from 5 March to 3 May.
    if (platform::read_short_date(medPromoDate->Text(), promo_date_pattern(short_date_format_), clock_, date))
        return platform::date_of(date);
    // The clock is asked at this call, so after midnight the result is the new day, not the one
    // the dialog opened with.
    return platform::date_of(clock_.now());
}

bool TFormCustQuery1::ExecuteAddPromo(const std::string& caption, const std::string& promos_path) {
    // Cleared together, because one row number indexes both lists.
    lbPromos->clear();
    HiddenList.clear();
    if (platform::fs::file_exists(promos_path)) {
        try {
            LoadPromoList(platform::fs::read_file(promos_path));
        } catch (const std::exception&) {
            // An unreadable list shows what was read.
        }
    }
    // Preselects the first promotion, so OK without a click in the list chooses it.
    if (lbPromos->count() > 0) lbPromos->setCurrentRow(0);
    edPromoQty->SetText("0");
    medPromoDate->SetText(platform::format_date_time(promo_date_pattern(short_date_format_), platform::date_of(clock_.now())));
    edPromoReason->clear();
    lbPromos->setFocus();
    const bool ok = run_page(tsAddPromo, caption);
    // The codes are set after Cancel too, from the row then selected, so the caller has to go by
    // the return value.
    PromoCode.clear();
    DiscountCode.clear();
    const int row = lbPromos->currentRow();
    // currentRow is -1 when no row is selected, as with an empty list; both codes then stay empty.
    if (row >= 0 && row < static_cast<int>(HiddenList.size())) {
        PromoCode = shared::GetField(1, HiddenList[row]);
        DiscountCode = shared::GetField(2, HiddenList[row]);
    }
    return ok;
}

} // namespace bo
