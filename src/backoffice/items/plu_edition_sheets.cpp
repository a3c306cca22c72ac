// The item window's edition sheets: the Summary page (every edition) with prices from the
// department's target margin, the marine page of the Tidemoor edition over BmPluEx.dbf, the
// Brantel (web) page's field texts and the Quillan edition's revenue and ledger fields kept
// per store.
#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPalette>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

#include <charconv>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "backoffice/items/detached_handler.h"
#include "backoffice/items/plu_maintenance_form.h"
#include "backoffice/items/record_values.h"
#include "backoffice/language/main_services.h"
#include "backoffice/language/tidemoor.h"
#include "platform/core/error.h"
#include "platform/text/format.h"
#include "platform/text/strings.h"
#include "platform/time/clock.h"
#include "platform/time/datetime.h"
#include "platform/ui/controls.h"
#include "platform/ui/db_controls.h"
#include "shared/tables/orvanta_table.h"
#include "shared/tables/table_classes.h"

namespace bo {

namespace pd = platform::data;
namespace pu = platform::ui;
using record_values::number_of;
using record_values::text_of;

namespace {

// A text as a number: blanks around it allowed, nothing else ("" or "12a": none).
std::optional<double> edition_number(std::string_view text) {
    // The text is trimmed first, so " 12.5 " gives 12.5. std::from_chars reads a point as the
    // decimal sign whatever the locale, and it takes no leading plus, which is why the sign is
    // stepped over by hand.
    const std::string t = platform::trim(text);
    if (t.empty()) return std::nullopt;
    const char* begin = t.data();
    if (*begin == '+') ++begin;
    double value = 0;
    const auto [end, error] = std::from_chars(begin, t.data() + t.size(), value);
    // std::from_chars stops without an error at the first character it cannot use. The comparison
    // with the end of the text is what turns "12,5" into no number instead of 12.
    if (error != std::errc() || end != t.data() + t.size()) return std::nullopt;
    return value;
}

// A whole number text ("" or no number: 0).
std::int64_t edition_whole(std::string_view text) {
    // Callers cannot tell a real 0 from a blank or unreadable text. "3.5", "+3" and a number too
    // large for 64 bits all give 0, because the whole text must be read as one integer.
    const std::string t = platform::trim(text);
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(t.data(), t.data() + t.size(), value);
    return error == std::errc() && end == t.data() + t.size() ? value : 0;
}

// The price and sale handlers use this to decide whether Edit() must come before a field write;
// marine_pair and the cost handler do nothing at all when it answers false.
bool editing_set(const pd::DataSet& set) {
    return set.State() == pd::DataSetState::Edit || set.State() == pd::DataSetState::Insert;
}

// Keys and double clicks of the edition sheets' controls handed to the window's handlers.
class EditionKeyFilter : public QObject {
public:
    using Press = std::function<bool(QWidget*, char&)>;
    using Double = std::function<void(QWidget*)>;
    // The press handler answers whether it dealt with the key, and sets the key to 0 to have it
    // swallowed. The filter gets no Qt parent here; WireSummarySheet gives it to edition_keys_,
    // which owns it.
    EditionKeyFilter(Press press, Double dbl) : press_(std::move(press)), double_(std::move(dbl)) {}
    void watch(QWidget* w) {
        if (w) w->installEventFilter(this);
    }

protected:
    // Answering true stops the event before the control sees it; answering false lets the control
    // handle it as usual.
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* w = qobject_cast<QWidget*>(watched);
        if (!w) return false;
        // A double click on a watched control is used up whatever the handler does with it, so the
        // edit's own selection of a word does not follow.
        if (event->type() == QEvent::MouseButtonDblClick && double_) {
            double_(w);
            return true;
        }
        if (event->type() != QEvent::KeyPress) return false;
        auto& key_event = static_cast<QKeyEvent&>(*event);
        const QString typed = key_event.text();
        // The handlers work with one character per key. Return and the keypad's Enter both become
        // a carriage return, a single ASCII character stays as it is, and everything else, such as
        // an arrow key or an accented letter, becomes 1. It must not become 0, since 0 means
        // "swallow this key".
        char key = key_event.key() == Qt::Key_Return || key_event.key() == Qt::Key_Enter ? '\r'
                   : key_event.key() == Qt::Key_Tab                                     ? '\t'
                   : typed.size() == 1 && typed[0].unicode() < 128 ? static_cast<char>(typed[0].unicode())
                                                                   : '\x01';
        // A key the handler did not deal with goes on to the control, even if the handler changed
        // the character.
        if (!press_(w, key)) return false;
        return key == 0;
    }

private:
    Press press_;
    Double double_;
};

// The marine page's groups: the group, its fields with their captions, and the New and Used
// pair (check boxes DBCheckBox<n> for New and Used in that order of the pair).
struct MarineField {
    const char* field;
    const char* caption;
};
// The two field names are compared by address, not by text, when the check boxes are built, so
// they must be handed on as these same pointers.
struct MarineGroup {
    const char* name;
    const char* caption;
    std::vector<MarineField> edits;
    const char* new_field;
    const char* used_field;
};

// The order of the groups is part of the contract. SetupBoatSheet numbers the check boxes through
// all groups in this order, two per group, and the click handlers name their partner fields by
// that number. Moving a group here without the handlers would make a click write another group's
// field.
const std::vector<MarineGroup>& marine_groups() {
    static const std::vector<MarineGroup> groups = {
        {"gbxBoat",
         "Boat",
         {{"BOAT", "Make of Boat"}, {"BOATYR", "Year"}, {"BOATCOLOR", "Colour"}, {"BOATSIZE", "Size"}, {"BOATSN", "SN"}},
         "BOATNEW",
         "BOATUSED"},
        {"gbxMotor",
         "Motor I",
         {{"MTR", "Make of Motor"},
          {"MTRMODEL", "Model"},
          {"MTR1YR", "Year"},
          {"MTR1PORT", "Port #"},
          {"MTR1DRV", "Drive#"},
          {"MTR1TRSPL", "Trans. PL#"}},
         "MTR1NEW",
         "MTR1USED"},
        {"gbxMotor2",
         "Motor II",
         {{"MTR2", "Make of Motor"},
          {"MTR2MODEL", "Model"},
          {"MTR2YR", "Year"},
          {"MTR2STARB", "Starboard #"},
          {"MTR2DRV", "Drive #"},
          {"MTR2TRSPL", "Trans. PL#"}},
         "MTR2NEW",
         "MTR2USED"},
        {"gbxTrailer",
         "Trailer",
         {{"TRL", "Make of Trailer"}, {"TRLMODEL", "Model"}, {"TRLSIZE", "Size"}, {"TRLYR", "Year"}, {"TRLSN", "SN"}},
         "TRLNEW",
         "TRLUSED"},
    };
    return groups;
}

// The position in the list is the stored number: New is 0 and Used is 1. Reordering the texts
// would change the meaning of stored records.
const std::vector<std::string>& new_used_texts() {
    static const std::vector<std::string> texts = {"New", "Used"};
    return texts;
}
// The position is the stored number here too, from 0 for the empty entry to 4 for Antique, so a
// new entry belongs at the end.
const std::vector<std::string>& classify_texts() {
    static const std::vector<std::string> texts = {"", "Non-Restricted", "Restricted", "Prohibited", "Antique"};
    return texts;
}

// The comparison is exact, including case and blanks. The callers turn -1 into their own default.
int index_in(const std::vector<std::string>& list, std::string_view text) {
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i] == text) return static_cast<int>(i);
    return -1;
}

} // namespace

// ===================== Summary page =====================

void TFrmPLUman::BuildSummaryWorkFields() {
    // The pointer doubles as the mark that the page's work fields exist, so a second call adds no
    // second set. This has to run before WireSummarySheet, which connects and places only the
    // boxes it finds.
    if (SheetVerdellGMPerc) return;
    auto work = [this](const char* name) {
        auto* e = new pu::Edit(SummarySheet, name);
        if (SummarySheet->layout()) SummarySheet->layout()->addWidget(e);
        return e;
    };
    SheetVerdellGMPerc = work("SheetVerdellGMPerc");
    SheetVerdellMarkupPerc = work("SheetVerdellMarkupPerc");
    SheetVerdellSaleDiscPerc = work("SheetVerdellSaleDiscPerc");
    // These three boxes are not bound to a field: they hold percentages worked out from the cost
    // and prices, and their captions are looked up by name and skipped when missing.
    for (const auto& [edit, label] : {std::pair{SheetVerdellGMPerc, "Label74"},
                                      std::pair{SheetVerdellMarkupPerc, "Label75"},
                                      std::pair{SheetVerdellSaleDiscPerc, "Label76"}})
        if (auto* l = findChild<QLabel*>(label)) l->setBuddy(edit);
    // The department, vendor, category and sub-department lists edit their fields.
    for (const auto& [combo, field] : {std::pair<pu::ComboBox*, const char*>{SheetVerdellDept, "DEPT"},
                                       {SheetVerdellVendor, "VENDOR"},
                                       {SheetVerdellCategory, "CATEGORY"},
                                       {SheetVerdellSubDept, "SUB_DEPT"}})
        if (HasItemField(field)) bind_to(combo, field);
}

// The pointer is set to null when the sheet has no box of that name, so users of these members
// must check for it.
void TFrmPLUman::summary_box(pu::DBEdit*& box, const char* name) {
    box = SummarySheet->findChild<pu::DBEdit*>(QString::fromUtf8(name));
}

// The page's fields in two panels at its head, each caption beside its box: the item's groups,
// then its costs and prices.
void TFrmPLUman::gather_summary_fields() {
    // The presence of the first panel marks the work as done. A sheet whose layout is not a
    // vertical box is left as it is.
    auto* column = qobject_cast<QVBoxLayout*>(SummarySheet->layout());
    if (!column || SummarySheet->findChild<QWidget*>("SheetVerdellGroups")) return;
    struct Row {
        const char* label;
        QWidget* box;
    };
    const std::vector<Row> groups = {{"Label63", SheetVerdellDept},          {"Label64", SheetVerdellVendor},
                                     {"Label65", SheetVerdellCategory},      {"Label66", SheetVerdellSubDept},
                                     {"Label67", sheetVerdell2ndDesc},       {"Label83", SheetVerdellVendCode1}};
    const std::vector<Row> prices = {{"Label68", SheetVerdellListPrice},    {"Label69", SheetVerdellCurrentCost},
                                     {"Label70", SheetVerdellSellingPrice}, {"Label73", SheetVerdellDiscPerc},
                                     {"lblSalePrice", SheetVerdellSalePrice}, {"Label72", SheetVerdellSaleStart},
                                     {"Label77", SheetVerdellSaleEnd},      {"Label74", SheetVerdellGMPerc},
                                     {"Label75", SheetVerdellMarkupPerc},   {"Label76", SheetVerdellSaleDiscPerc}};
    int at = 0;
    // The rows hold the pointers as they are at this moment, so the boxes must have been looked up
    // or built before this method runs; a box that is still null is left out of its panel.
    for (const auto& [name, rows] : {std::pair{"SheetVerdellGroups", &groups}, std::pair{"SheetVerdellPrices", &prices}}) {
        auto* panel = new QWidget(SummarySheet);
        panel->setObjectName(name);
        auto* inner = new QVBoxLayout(panel);
        inner->setContentsMargins(0, 0, 0, 0);
        for (const Row& r : *rows) {
            auto* label = SummarySheet->findChild<QLabel*>(QString::fromUtf8(r.label));
            // Only pairs whose caption and box both still sit directly on the sheet are moved. A
            // control that was placed inside another container keeps its place.
            if (!r.box || !label || r.box->parentWidget() != SummarySheet || label->parentWidget() != SummarySheet)
                continue;
            for (QWidget* w : {static_cast<QWidget*>(label), r.box}) {
                // QWidget::setParent hides the widget, so its state is noted before the move and
                // put back after it. isHidden is asked rather than isVisible because the latter is
                // also false for every control of a page that is not on screen.
                const bool hidden = w->isHidden();
                column->removeWidget(w);
                w->setParent(panel);
                w->setHidden(hidden);
                inner->addWidget(w);
            }
            label->setBuddy(r.box);
        }
        // The panels go to positions 0 and 1, which pushes whatever is left on the sheet below
        // them.
        column->insertWidget(at++, panel);
    }
}

// The boxes are looked up first because both the gathering and the connections use the pointers.
// The method is meant to run once: each run wraps the field handlers again, so a second one would
// run the cost and sale handlers twice per change.
void TFrmPLUman::WireSummarySheet() {
    summary_box(SheetVerdellVendCode1, "SheetVerdellVendCode1");
    summary_box(sheetVerdell2ndDesc, "sheetVerdell2ndDesc");
    summary_box(SheetVerdellListPrice, "SheetVerdellListPrice");
    summary_box(SheetVerdellCurrentCost, "SheetVerdellCurrentCost");
    summary_box(SheetVerdellSellingPrice, "SheetVerdellSellingPrice");
    summary_box(SheetVerdellDiscPerc, "SheetVerdellDiscPerc");
    summary_box(SheetVerdellSalePrice, "SheetVerdellSalePrice");
    summary_box(SheetVerdellSaleStart, "SheetVerdellSaleStart");
    summary_box(SheetVerdellSaleEnd, "SheetVerdellSaleEnd");
    lblSalePrice = SummarySheet->findChild<QLabel*>("lblSalePrice");
    gather_summary_fields();

    // QComboBox::activated comes from a choice by the user and not from an index set by code, so
    // moving to another item does not reprice it.
    if (SheetVerdellDept)
        connect(SheetVerdellDept, &QComboBox::activated, this, [this](int) { SheetVerdellDeptChange(); });
    if (SheetVerdellGMPerc) {
        // QLineEdit::textChanged also fires for texts set by code. The handlers therefore look at
        // writing_work_fields_ to ignore the window's own writes.
        connect(SheetVerdellGMPerc, &QLineEdit::textChanged, this, [this] { SheetVerdellGMPercChange(); });
        SheetVerdellGMPerc->OnKeyPress = [this](char& key) { SheetVerdellGMPercKeyPress(key); };
    }
    if (SheetVerdellMarkupPerc) {
        connect(SheetVerdellMarkupPerc, &QLineEdit::textChanged, this, [this] { SheetVerdellMarkupPercChange(); });
        SheetVerdellMarkupPerc->OnKeyPress = [this](char& key) { SheetVerdellMarkupPercKeyPress(key); };
    }
    if (SheetVerdellSaleDiscPerc)
        SheetVerdellSaleDiscPerc->OnKeyPress = [this](char& key) { SheetVerdellSaleDiscPercKeyPress(key); };

    // The current cost and the sale price: their field handlers run these after their own.
    if (Table1 && Table1->Active()) {
        if (pd::Field* cost = Table1->FindField("ACTUALCOST")) {
            // The earlier handler is moved into the new one and runs first, so whatever it does to
            // the record is done before the price is worked out. Assigning without keeping it
            // would drop that handling.
            cost->OnChange = [this, previous = std::move(cost->OnChange)](pd::Field& f) {
                if (previous) previous(f);
                SheetVerdellCurrentCostChange();
            };
        }
        if (pd::Field* sale = Table1->FindField("SALE_PRICE")) {
            sale->OnChange = [this, previous = std::move(sale->OnChange)](pd::Field& f) {
                if (previous) previous(f);
                // While the discount box writes the sale price itself, the flag keeps this from
                // working the percentage out again and replacing the one just typed.
                if (!sale_price_detached_) ShowSaleDiscount();
            };
        }
    }

    auto* keys = new EditionKeyFilter(
        [this](QWidget* w, char& key) {
            // Every key typed in the selling price goes to the handler, because any key there ends
            // the automatic pricing, not just Enter.
            if (w == SheetVerdellSellingPrice) {
                SheetVerdellSellingPriceKeyPress(key);
                return true;
            }
            // The sheet's edits may sit on it directly or one container deeper; both levels count
            // as the sheet.
            if (w->parentWidget() == BrantelSheet || (w->parentWidget() && w->parentWidget()->parentWidget() == BrantelSheet)) {
                dbedBrantelSheetKeyPress(w, key);
                return key == 0;
            }
            return false;
        },
        [this](QWidget* w) {
            if (auto* data = dynamic_cast<pu::DataControl*>(w)) dbedRelatedPcDblClick(data->DataField());
        });
    // Resetting the pointer destroys a filter from an earlier run, and Qt then removes it from the
    // controls it watched.
    edition_keys_.reset(keys);
    keys->watch(SheetVerdellSellingPrice);
    // Only the edits that exist now are watched; one created on the sheet later would get neither
    // the key nor the double-click handling.
    for (pu::DBEdit* edit : BrantelSheet->findChildren<pu::DBEdit*>())
        keys->watch(edit);
    ShowSaleDiscount();
    ShowSalePriceState();
}

// The shown text is expected as code, dash, name: "12 - Hardware" gives "12". A text without a
// dash gives an empty code, which the callers treat as no department. With no entry selected, the
// text in the box is used instead.
std::string TFrmPLUman::SheetDeptCode() const {
    if (!SheetVerdellDept) return {};
    const int index = SheetVerdellDept->ItemIndex();
    const std::string text = index >= 0 ? SheetVerdellDept->ShownText(index)
                                        : SheetVerdellDept->currentText().toStdString();
    const std::size_t dash = text.find('-');
    if (dash == std::string::npos) return {};
    return platform::trim(text.substr(0, dash));
}

// The answer is 0 for a missing table, an unknown department and an empty target alike. The table
// is closed again only if this method opened it, on the failure path too; if it was open already,
// its cursor stays where the search ended.
double TFrmPLUman::DeptTargetGM(int dept) {
    if (!TableDept) return 0;
    TOrvantaTable& table = *TableDept;
    const bool was_open = table.Active();
    double margin = 0;
    try {
        if (!was_open) table.Open();
        const pd::Field* target = table.FindField("TARGETGM");
        const pd::Field* code = table.FindField("CODE");
        if (target && code) {
            // The records are walked one by one and the codes compared as numbers, so "012" and
            // "12" name the same department; the first match wins.
            for (table.First(); !table.Eof(); table.Next())
                if (code->AsInteger() == dept) {
                    margin = target->IsNull() ? 0 : target->AsFloat();
                    break;
                }
        }
    } catch (...) {
        // Opening may itself have failed, so the table is closed only if it really is open before
        // the error goes on to the caller.
        if (!was_open && table.Active()) table.Close();
        throw;
    }
    if (!was_open) table.Close();
    return margin;
}

// Writes the price as a number without rounding it here. An item being browsed is put into edit
// first, so setting a price can start an edit; without an open item table or a PRICE field nothing
// happens.
void TFrmPLUman::set_item_price(double price) {
    if (!Table1 || !Table1->Active()) return;
    pd::Field* f = Table1->FindField("PRICE");
    if (!f) return;
    if (!editing_set(*Table1)) Table1->Edit();
    f->SetAsFloat(price);
}

void TFrmPLUman::SheetVerdellDeptChange() {
    // A department chosen for an existing item leaves its price alone. The flag is also cleared by
    // the first key in the selling price, after which the department no longer sets it.
    if (!new_item_flag_) return;
    std::string code;
    try {
        code = SheetDeptCode();
    } catch (const std::exception& e) {
        WriteDiagnosticLog(std::string("new plu a: ") + e.what());
        return;
    }
    if (code.empty()) return;
    // The optional separates a failed search, which ends the handler without touching anything,
    // from a target of 0, which is carried on.
    std::optional<double> margin;
    try {
        margin = DeptTargetGM(static_cast<int>(edition_whole(code)));
    } catch (const std::exception& e) {
        WriteDiagnosticLog(std::string("find targetgm except: ") + e.what());
    }
    if (!margin) return;
    try {
        // The flag for own writes is not set here, so the margin box's change handler may answer
        // this text with its two-decimal form: 35 ends up as "35.00".
        SheetVerdellGMPerc->SetText(platform::float_to_str(*margin));
    } catch (const std::exception& e) {
        WriteDiagnosticLog(std::string("new plu float GMPerc: ") + e.what());
        SheetVerdellGMPerc->SetText("0");
        throw;
    }
    // Without a cost there is nothing to work a price from. The margin stays in its box, and
    // SheetVerdellCurrentCostChange sets the price once a cost is entered.
    const double cost = number_of(*Table1, "ACTUALCOST");
    if (cost == 0) return;
    try {
        set_item_price(PriceFromMargin(*margin, cost));
    } catch (const std::exception& e) {
        // A price that cannot be worked out is replaced by 0. A failure of that second write is
        // dropped on purpose, so the final throw still passes on the first error.
        try {
            set_item_price(0);
        } catch (const std::exception&) {
        }
        WriteDiagnosticLog(std::string("new plu Calc Price: ") + e.what());
        throw;
    }
}

void TFrmPLUman::SheetVerdellGMPercChange() {
    if (!new_item_flag_ || writing_work_fields_ || !SheetVerdellGMPerc) return;
    double margin = 0;
    try {
        const std::string code = SheetDeptCode();
        margin = code.empty() ? 0 : DeptTargetGM(static_cast<int>(edition_whole(code)));
    } catch (const std::exception& e) {
        WriteDiagnosticLog(std::string("find targetgm except: ") + e.what());
    }
    const std::string text = platform::format_bo("%.2f", {margin});
    // An equal text ends the handler, so a text already in the two-decimal form is not written
    // again.
    if (SheetVerdellGMPerc->Text() == text) return;
    // Setting the text fires textChanged, which leads straight back into this method; the flag
    // makes that inner call return at once.
    writing_work_fields_ = true;
    SheetVerdellGMPerc->SetText(text);
    writing_work_fields_ = false;
}

void TFrmPLUman::SheetVerdellGMPercKeyPress(char& key) {
    if (key != '\r') return;
    const std::optional<double> margin = edition_number(SheetVerdellGMPerc->Text());
    // A blank or unreadable margin swallows Enter, so the price and the record stay as they were.
    if (!margin) {
        key = 0;
        return;
    }
    try {
        // This works for existing items as well as new ones, because Enter in the box is an
        // explicit request for the price. The common Enter handling follows only when the price
        // was set; on an error the key is cleared and the error goes on.
        set_item_price(PriceFromMargin(*margin, number_of(*Table1, "ACTUALCOST")));
    } catch (const std::exception& e) {
        key = 0;
        throw;
    }
    StdKeyPress(SheetVerdellGMPerc, key);
}

void TFrmPLUman::SheetVerdellMarkupPercChange() {
    if (writing_work_fields_ || !SheetVerdellMarkupPerc) return;
    // Texts on the way to a number, such as "" or "-", are skipped, so the last readable markup
    // stays in force.
    if (const std::optional<double> markup = edition_number(SheetVerdellMarkupPerc->Text())) last_markup_ = *markup;
}

void TFrmPLUman::SheetVerdellMarkupPercKeyPress(char& key) {
    if (key != '\r') return;
    try {
        // The markup is a percentage on the cost: a cost of 8 with a markup of 25 gives 8 * 1.25 =
        // 10. A missing cost has no share in any margin here and simply gives a price of 0.
        set_item_price(number_of(*Table1, "ACTUALCOST") * (1 + LastMarkup() / 100));
    } catch (const std::exception&) {
        key = 0;
        throw;
    }
    StdKeyPress(SheetVerdellMarkupPerc, key);
}

void TFrmPLUman::SheetVerdellSaleDiscPercKeyPress(char& key) {
    if (!SheetVerdellSaleDiscPerc || SheetVerdellSaleDiscPerc->isReadOnly()) return;
    // Tab counts like Enter here, so leaving the box by either key applies the discount.
    if (key != '\r' && key != '\t') return;
    // A blank or unreadable discount counts as 0, and 0 writes no sale price: an existing one
    // stays rather than being raised to the full price.
    const double d = edition_number(SheetVerdellSaleDiscPerc->Text()).value_or(0);
    if (d != 0 && Table1 && Table1->Active() && Table1->FindField("SALE_PRICE")) {
        const double price = number_of(*Table1, "PRICE");
        if (!editing_set(*Table1)) Table1->Edit();
        // Writing SALE_PRICE runs the field's change handler, which would recalculate the discount
        // from the stored price. The flag holds that back and is lowered on the failure path too,
        // otherwise the box would stop following the sale price for good.
        sale_price_detached_ = true;
        try {
            // The discount is taken off the regular price: 15 percent off 20 gives 20 - 3 = 17.
            Table1->FieldByName("SALE_PRICE").SetAsFloat(price - price * d / 100);
        } catch (...) {
            sale_price_detached_ = false;
            throw;
        }
        sale_price_detached_ = false;
    }
    writing_work_fields_ = true;
    // The number as it was understood is shown again with one decimal, so "15" becomes "15.0" and
    // an unreadable text becomes "0.0".
    SheetVerdellSaleDiscPerc->SetText(platform::format_bo("%.1f", {d}));
    writing_work_fields_ = false;
    // StdKeyPress is given a carriage return for either key.
    if (key == '\t') key = '\r';
    StdKeyPress(SheetVerdellSaleDiscPerc, key);
}

void TFrmPLUman::SheetVerdellCurrentCostChange() {
    // Runs from the cost field's change handler. A price follows the cost only while a new item is
    // in edit or insert, and only with a margin other than 0. It writes PRICE and not the cost, so
    // it does not set itself off again.
    if (!new_item_flag_ || !SheetVerdellGMPerc || !Table1 || !editing_set(*Table1)) return;
    const std::optional<double> margin = edition_number(SheetVerdellGMPerc->Text());
    if (!margin || *margin == 0) return;
    set_item_price(PriceFromMargin(*margin, number_of(*Table1, "ACTUALCOST")));
}

void TFrmPLUman::SheetVerdellSellingPriceKeyPress(char& key) {
    // Cleared before the key is looked at: from the first key on, the department, margin and cost
    // handlers leave the price to the user.
    new_item_flag_ = false;
    if (key == '\r') StdKeyPress(SheetVerdellSellingPrice, key);
}

void TFrmPLUman::ShowSaleDiscount() {
    if (!SheetVerdellSaleDiscPerc || !Table1 || !Table1->Active()) return;
    const double price = number_of(*Table1, "PRICE");
    const double sale = number_of(*Table1, "SALE_PRICE");
    // The discount is the saving as a share of the price: 20 and 17 give 3 * 100 / 20 = 15.0. A
    // sale price above the regular one gives a negative figure, 20 and 25 giving -25.0. With
    // either price at 0 the box shows "0.0", which also avoids dividing by 0.
    const double d = price != 0 && sale != 0 ? (price - sale) * 100 / price : 0;
    writing_work_fields_ = true;
    SheetVerdellSaleDiscPerc->SetText(platform::format_bo("%.1f", {d}));
    writing_work_fields_ = false;
}

bool TFrmPLUman::IsSaleActiveToday() const {
    if (!Table1 || !Table1->Active()) return false;
    const pd::Field* start = Table1->FindField("SALE_SDATE");
    const pd::Field* end = Table1->FindField("SALE_EDATE");
    if (!start || !end || start->IsNull() || end->IsNull()) return false;
    // A date-time holds the day before the point and the time after it. Dropping the fraction on
    // all three values compares whole days, so the sale still counts on its last day: with an end
    // of 45002, a clock at 45002.75 is inside.
    const double today = std::floor(env_.clock->now());
    const double first = std::floor(start->AsDateTime());
    const double last = std::floor(end->AsDateTime());
    // A date stored as 0 is treated like an empty one, so a sale needs both ends to count as
    // active.
    if (first == 0 || last == 0) return false;
    return first <= today && today <= last;
}

void TFrmPLUman::ShowSalePriceState() {
    if (!lblSalePrice || !Table1 || !Table1->Active()) return;
    QPalette p = lblSalePrice->palette();
    if (number_of(*Table1, "SALE_PRICE") != 0) {
        // Green means the sale runs today, red that a sale price is stored but today lies outside
        // its dates or a date is missing.
        p.setColor(QPalette::Window, IsSaleActiveToday() ? QColor(0, 128, 0) : QColor(200, 0, 0));
        p.setColor(QPalette::WindowText, Qt::white);
    } else {
        p.setColor(QPalette::Window, pu::button_face_color());
        p.setColor(QPalette::WindowText, Qt::black);
    }
    // A label does not paint its Window colour by default; without this the colours above would
    // not show.
    lblSalePrice->setAutoFillBackground(true);
    lblSalePrice->setPalette(p);
}

// ===================== Boat page =====================

namespace {

// The widest a marine box grows to, and the narrowest it may get: wide enough for a make or a
// serial number.
constexpr int kMarineBoxMin = 160;
constexpr int kMarineBoxMax = 260;

// The shown marine groups two to a row, in the order boat, motor I, motor II, trailer, so a
// page with one group starts at the top left like the others.
void place_marine_groups(QGridLayout& grid, const std::vector<QWidget*>& groups) {
    // All groups leave the grid first, since the cell of each depends on how many shown ones come
    // before it.
    for (QWidget* g : groups) grid.removeWidget(g);
    int at = 0;
    for (QWidget* g : groups) {
        // isHidden asks for the group's own setting. isVisible would be false for all of them
        // while the page is not on screen.
        if (g->isHidden()) continue;
        // The count gives the cell: the third shown group has at = 2 and lands in row 1, column 0.
        grid.addWidget(g, at / 2, at % 2, Qt::AlignTop);
        ++at;
    }
    // The hidden groups take no room; they keep cells below the shown ones.
    for (QWidget* g : groups)
        if (g->isHidden()) {
            grid.addWidget(g, at / 2, at % 2, Qt::AlignTop);
            ++at;
        }
    // Four groups fill at most rows 0 and 1, so the stretch on row 2 takes the spare height and
    // keeps them at the top.
    grid.setRowStretch(2, 1);
}

} // namespace

void TFrmPLUman::SetupBoatSheet() {
    // The group pointer is set further down, so it marks a page that is already built.
    if (gbxBoat) return;
    // The groups sit on a form inside a scroll area: a short window scrolls the page instead
    // of squeezing its boxes.
    delete BoatSheet->layout();
    // QWidget accepts a new layout only when it has none, which is why the old one is deleted just
    // before.
    auto* outer = new QVBoxLayout(BoatSheet);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(BoatSheet);
    scroll->setObjectName("BoatSheetScroll");
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto* form = new QWidget;
    form->setObjectName("BoatSheetForm");
    auto* column = new QGridLayout(form);
    column->setHorizontalSpacing(10);
    column->setVerticalSpacing(8);
    column->setColumnStretch(0, 1);
    column->setColumnStretch(1, 1);
    scroll->setWidget(form);
    outer->addWidget(scroll);
    // The counter runs through all groups. Group 0 gets boxes 1 and 2 and the fourth group 7 and
    // 8, stored at index n - 1 in MarineChecks. That array and the handler table below must have
    // one place for each.
    int check = 0;
    std::vector<QWidget*> groups;
    for (const MarineGroup& def : marine_groups()) {
        auto* box = new QGroupBox(QString::fromUtf8(def.caption), form);
        box->setObjectName(QString::fromUtf8(def.name));
        auto* rows = new QGridLayout(box);
        rows->setHorizontalSpacing(6);
        rows->setVerticalSpacing(4);
        rows->setColumnStretch(1, 1);
        int row = 0;
        for (const MarineField& f : def.edits) {
            auto* label = new QLabel(QString::fromUtf8(f.caption), box);
            label->setObjectName(QString("Label") + QString::fromUtf8(f.field));
            auto* edit = new pu::DBEdit(box, std::string("dbed") + f.field);
            // The property carries the field name until BindMarineControls reads it; the controls
            // are built without a data source.
            edit->setProperty("marineField", QString::fromUtf8(f.field));
            edit->setMinimumWidth(kMarineBoxMin);
            edit->setMaximumWidth(kMarineBoxMax);
            label->setBuddy(edit);
            rows->addWidget(label, row, 0, Qt::AlignRight | Qt::AlignVCenter);
            rows->addWidget(edit, row, 1);
            ++row;
        }
        auto* pair = new QHBoxLayout;
        for (const char* field : {def.new_field, def.used_field}) {
            const int n = ++check;
            auto* c = new pu::DBCheckBox(box, "DBCheckBox" + std::to_string(n),
                                         field == def.new_field ? "New" : "Used");
            c->setProperty("marineField", QString::fromUtf8(field));
            MarineChecks[static_cast<std::size_t>(n - 1)] = c;
            pair->addWidget(c);
        }
        pair->addStretch(1);
        // After the loop the row number is one past the last edit, so the pair sits below it in
        // the edits' column.
        rows->addLayout(pair, row, 1);
        // The groups stay hidden until ShowMarineGroups has found a row that belongs to the item.
        box->setVisible(false);
        groups.push_back(box);
    }
    place_marine_groups(*column, groups);
    gbxBoat = BoatSheet->findChild<QWidget*>("gbxBoat");
    gbxMotor = BoatSheet->findChild<QWidget*>("gbxMotor");
    gbxMotor2 = BoatSheet->findChild<QWidget*>("gbxMotor2");
    gbxTrailer = BoatSheet->findChild<QWidget*>("gbxTrailer");
    // Entry i belongs to MarineChecks[i], so both must keep the same order.
    void (TFrmPLUman::*clicks[8])() = {&TFrmPLUman::DBCheckBox1Click, &TFrmPLUman::DBCheckBox2Click,
                                        &TFrmPLUman::DBCheckBox3Click, &TFrmPLUman::DBCheckBox4Click,
                                        &TFrmPLUman::DBCheckBox5Click, &TFrmPLUman::DBCheckBox6Click,
                                        &TFrmPLUman::DBCheckBox7Click, &TFrmPLUman::DBCheckBox8Click};
    for (std::size_t i = 0; i < MarineChecks.size(); ++i)
        connect(MarineChecks[i], &QCheckBox::clicked, this, [this, click = clicks[i]] { (this->*click)(); });
    // The page is worked out anew each time its tab is chosen, since the item may have changed
    // while another page was shown.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int index) {
        if (PageControl1->widget(index) == BoatSheet) BoatSheetShow();
    });
    BindMarineControls();
}

void TFrmPLUman::BindMarineControls() {
    for (const char* name : {"gbxBoat", "gbxMotor", "gbxMotor2", "gbxTrailer"}) {
        QWidget* group = BoatSheet->findChild<QWidget*>(name);
        if (!group) continue;
        // The search also meets captions and other helpers. Only a data control that carries the
        // property is bound, and a control can be bound again without harm to the others.
        for (QWidget* w : group->findChildren<QWidget*>()) {
            auto* data = dynamic_cast<pu::DataControl*>(w);
            const QVariant field = w->property("marineField");
            if (!data || !field.isValid()) continue;
            data->SetDataSource(&DataSourceBmPluEx);
            data->SetDataField(field.toString().toStdString());
        }
    }
}

void TFrmPLUman::BoatSheetShow() {
    ShowMarineGroups();
}

void TFrmPLUman::ShowMarineGroups() {
    if (!gbxBoat) return;
    // Everything is hidden and the tab text emptied before the first check, so each early return
    // below leaves an empty page instead of the previous item's groups.
    for (QWidget* g : {gbxBoat, gbxMotor, gbxMotor2, gbxTrailer})
        g->setVisible(false);
    const int tab = PageControl1->indexOf(BoatSheet);
    PageControl1->setTabText(tab, "");
    const TTidemoor* tidemoor = services().Tidemoor();
    if (!bm_plu_ex_ || !bm_plu_ex_->Active() || !Table1 || !Table1->Active()) return;
    try {
        // The row's edits are kept before the window moves to another item's row.
        PostPendingMarineRow();
    } catch (const std::exception& e) {
        WriteDiagnosticLog(std::string("marine row except: ") + e.what());
        // The search further down is not reached, so a row that could not be saved is still the
        // current one and its values are not lost by moving away.
        return;
    }
    const std::string category = text_of(*Table1, "CATEGORY");
    if (!tidemoor || !tidemoor->IsMarineCategory(category)) return;
    const std::string code = text_of(*Table1, "CODE");
    try {
        // The search does more than test: it moves the marine table to the item's row, which is
        // what the bound controls then show.
        if (code.empty() || !bm_plu_ex_->FindRecordByCode(code)) return;
    } catch (const std::exception& e) {
        WriteDiagnosticLog(std::string("marine row except: ") + e.what());
        return;
    }
    // A boat shows all four groups because it can carry its motors and trailer in the same row;
    // each other category shows its one group.
    if (category == tidemoor->BoatCategory()) {
        PageControl1->setTabText(tab, "Boat");
        for (QWidget* g : {gbxBoat, gbxMotor, gbxMotor2, gbxTrailer})
            g->setVisible(true);
    } else if (category == tidemoor->MotorCategory()) {
        PageControl1->setTabText(tab, "Motor I");
        gbxMotor->setVisible(true);
    } else if (category == tidemoor->Motor2Category()) {
        PageControl1->setTabText(tab, "Motor II");
        gbxMotor2->setVisible(true);
    } else if (category == tidemoor->TrailerCategory()) {
        PageControl1->setTabText(tab, "Trailer");
        gbxTrailer->setVisible(true);
    }
    // The cells depend on which groups are shown, so they are laid out after the visibility is
    // settled.
    if (QWidget* form = BoatSheet->findChild<QWidget*>("BoatSheetForm"))
        if (auto* grid = qobject_cast<QGridLayout*>(form->layout()))
            place_marine_groups(*grid, {gbxBoat, gbxMotor, gbxMotor2, gbxTrailer});
}

// To be called before any search in the marine table, because a search moves the cursor off the
// row being edited.
void TFrmPLUman::PostPendingMarineRow() {
    if (bm_plu_ex_ && bm_plu_ex_->Active()) bm_plu_ex_->CheckBrowseMode();
}

namespace {
void marine_pair(TTableBmPluEx* table, pu::DBCheckBox* clicked, const char* other) {
    // Outside edit and insert a click changes no partner field, so looking at a page does not
    // start an edit.
    if (!table || !clicked || !table->Active() || !editing_set(*table)) return;
    // The click has already changed the box, so its new state is read here. Ticking New clears
    // Used, and clearing New sets Used, which leaves the pair opposite after each click.
    if (pd::Field* f = table->FindField(other)) f->SetAsBoolean(!clicked->isChecked());
}
} // namespace

// The eight handlers follow one pattern: box n uses MarineChecks[n - 1]. The odd boxes are New and
// write the group's USED field; the even ones are Used and write its NEW field.
void TFrmPLUman::DBCheckBox1Click() {
    if (services().isClientTidemoor()) marine_pair(bm_plu_ex_.get(), MarineChecks[0], "BOATUSED");
}
void TFrmPLUman::DBCheckBox2Click() {
    if (services().isClientTidemoor()) marine_pair(bm_plu_ex_.get(), MarineChecks[1], "BOATNEW");
}
void TFrmPLUman::DBCheckBox3Click() {
    if (services().isClientTidemoor()) marine_pair(bm_plu_ex_.get(), MarineChecks[2], "MTR1USED");
}
void TFrmPLUman::DBCheckBox4Click() {
    if (services().isClientTidemoor()) marine_pair(bm_plu_ex_.get(), MarineChecks[3], "MTR1NEW");
}
void TFrmPLUman::DBCheckBox5Click() {
    if (services().isClientTidemoor()) marine_pair(bm_plu_ex_.get(), MarineChecks[4], "MTR2USED");
}
void TFrmPLUman::DBCheckBox6Click() {
    if (services().isClientTidemoor()) marine_pair(bm_plu_ex_.get(), MarineChecks[5], "MTR2NEW");
}
void TFrmPLUman::DBCheckBox7Click() {
    if (services().isClientTidemoor()) marine_pair(bm_plu_ex_.get(), MarineChecks[6], "TRLUSED");
}
void TFrmPLUman::DBCheckBox8Click() {
    if (services().isClientTidemoor()) marine_pair(bm_plu_ex_.get(), MarineChecks[7], "TRLNEW");
}

void TFrmPLUman::AddMarineRowForCategory(const std::string& code, const std::string& category) {
    // Called with any item; it is the edition, a code, a marine category and an open marine table
    // together that lead to a row.
    if (!services().isClientTidemoor() || code.empty()) return;
    const TTidemoor* tidemoor = services().Tidemoor();
    if (!tidemoor || !tidemoor->IsMarineCategory(category) || !bm_plu_ex_ || !bm_plu_ex_->Active()) return;
    PostPendingMarineRow();
    // The search comes first so that an item saved again does not get a second row.
    if (!bm_plu_ex_->FindRecordByCode(code)) bm_plu_ex_->AppendCode(code);
}

void TFrmPLUman::AddQuickAddMarineRow(const std::string& saved_code) {
    if (!services().isClientTidemoor() || platform::trim(saved_code).empty()) return;
    // The saved item's category, read again from the file (the window may already show a copy).
    std::string category;
    try {
        // The search runs on the separate read-only item table, so the window's own record does
        // not move. The table is opened when needed and left open for the next look-up.
        if (plu_read_only_) {
            TTablePlu& items = *plu_read_only_;
            if (!items.Active()) items.Open();
            if (items.Locate("CODE", {platform::trim(saved_code)}, {})) category = text_of(items, "CATEGORY");
        }
    } catch (const std::exception& e) {
        // The error is logged and no row is added; the failure does not reach the code that saved
        // the item.
        WriteDiagnosticLog(std::string("quick add marine row except: ") + e.what());
        return;
    }
    AddMarineRowForCategory(platform::trim(saved_code), platform::trim(category));
}

// ===================== Brantel page =====================

void TFrmPLUman::BindRelatedProductFields() {
    if (!Table1 || !Table1->Active()) return;
    // The fields run from RELATEDPC1 to RELATEDPC6, and those the item table lacks are skipped.
    for (int i = 1; i <= 6; ++i)
        if (pd::Field* f = Table1->FindField("RELATEDPC" + std::to_string(i)))
            f->OnGetText = [this](pd::Field& field, std::string& text, bool display) {
                RelatedProductGetText(field, text, display);
            };
    // The classification list begins with its empty entry.
    if (auto* classify = findChild<pu::DBComboBox*>("dbcmbxClassify")) {
        // Clearing first keeps a repeated call from adding the entries twice.
        classify->Clear();
        for (const std::string& item : classify_texts())
            classify->AddItem(item);
    }
}

void TFrmPLUman::RelatedProductGetText(pd::Field& f, std::string& text, bool) {
    const std::string value = f.IsNull() ? std::string() : f.AsString();
    // The stored value is set as the text before the look-up, so an unknown item or a failed
    // search still shows the code.
    text = value;
    if (platform::trim(value).empty() || !plu_read_only_) return;
    try {
        TTablePlu& items = *plu_read_only_;
        if (!items.Active()) items.Open();
        // The search uses the trimmed code while the text keeps the value as stored. A code 1234
        // whose item is described as Rope shows as "1234 - Rope"; an item with a blank description
        // shows the code alone.
        if (items.Locate("CODE", {platform::trim(value)}, {})) {
            const std::string desc = text_of(items, "DESC");
            if (!platform::trim(desc).empty()) text = value + " - " + desc;
        }
    } catch (const std::exception&) {
        // the value alone
    }
}

void TFrmPLUman::dbedRelatedPcDblClick(const std::string& field_name) {
    // The key filter passes on double clicks from every control it watches, the selling price
    // included, so other fields are turned away here. The test asks whether the upper-cased name
    // starts with the prefix.
    if (platform::upper_text(field_name).rfind("RELATEDPC", 0) != 0) return;
    LookUpRelatedProduct(field_name);
}

void TFrmPLUman::dbedBrantelSheetKeyPress(QWidget* sender, char& key) {
    if (key != '\r') return;
    try {
        // Unlike in the price boxes, an error ends here: Enter is swallowed and nothing is passed
        // on.
        StdKeyPress(sender, key);
    } catch (const std::exception&) {
        key = 0;
    }
}

void TFrmPLUman::NewUsedGetText(pd::Field& f, std::string& text, bool) {
    const std::string raw = f.IsNull() ? std::string() : f.AsString();
    const std::int64_t i = edition_whole(raw);
    // A null or blank field reads as 0 and shows "New", "1" shows "Used", and a number outside the
    // list, such as "5", is shown as stored.
    text = i >= 0 && i < static_cast<std::int64_t>(new_used_texts().size()) ? new_used_texts()[static_cast<std::size_t>(i)]
                                                                           : raw;
}

void TFrmPLUman::NewUsedSetText(pd::Field& f, std::string_view text) {
    int index = index_in(new_used_texts(), text);
    if (index < 0) {
        const std::optional<double> n = edition_number(text);
        // A typed number is taken when it is whole and within the list, and the range is checked
        // before the conversion to int. "Used" and "1" both store 1; "1.5", "2" and an unknown
        // word store 0.
        index = n && *n == std::floor(*n) && *n >= 0 && *n < static_cast<double>(new_used_texts().size())
                    ? static_cast<int>(*n)
                    : 0;
    }
    f.SetAsInteger(index);
}

void TFrmPLUman::ClassifyGetText(pd::Field& f, std::string& text, bool) {
    const std::string raw = f.IsNull() ? std::string() : f.AsString();
    text = raw;
    const std::int64_t i = edition_whole(raw);
    // A null field and a text that is no number read as 0 and show the empty entry; a number past
    // the end of the list, such as "7", is shown as stored.
    if (i >= 0 && i < static_cast<std::int64_t>(classify_texts().size()))
        text = classify_texts()[static_cast<std::size_t>(i)];
}

void TFrmPLUman::ClassifySetText(pd::Field& f, std::string_view text) {
    // The text must match an entry exactly. Anything else gives -1, which is raised to 0, the
    // empty entry.
    f.SetAsInteger(std::max(0, index_in(classify_texts(), text)));
}

// ===================== Quillan edition =====================

namespace {
// The five Quillan controls' fields: in PLU.DBF while a new item is inserted, in its store row
// otherwise.
struct QuillanPair {
    const char* item;
    const char* store;
};
// The order matches the array of controls in BindQuillanFields, which pairs them by index. An
// entry added or moved here needs the same change there.
constexpr QuillanPair kQuillanPairs[] = {
    {"CATEGORY", "CATEGORY"}, {"WIDTH", "REV_LETTER"}, {"FAMILY", "REV_CODE"},
    {"WEIGHT", "GL_ENTITY"},  {"LENGTH", "GL_NUMBER"},
};

void copy_field(pd::DataSet& from, const char* from_name, pd::DataSet& to, const char* to_name) {
    try {
        const pd::Field* source = from.FindField(from_name);
        pd::Field* target = to.FindField(to_name);
        if (!source || !target) return;
        // An empty source empties the target, so an old value does not survive the copy.
        if (source->IsNull()) {
            target->Clear();
            return;
        }
        // The two tables may hold the same value in different field types. As soon as one side is
        // text the value travels as trimmed text, otherwise as a number. Errors are caught per
        // field, so one value that does not fit does not stop the rest.
        if (source->DataType() == pd::FieldType::String || target->DataType() == pd::FieldType::String)
            target->SetAsString(platform::trim(source->AsString()));
        else
            target->SetAsFloat(source->AsFloat());
    } catch (const std::exception&) {
        // a value the other field cannot hold stays out
    }
}
} // namespace

void TFrmPLUman::ApplyQuillanLayout() {
    if (!services().isClientQuillan()) return;
    // The group is built on the first call only; the lines after this block run on each call, so
    // the method can be used again to refresh the layout.
    if (!gbxQuillan_) {
        QWidget* p1 = TabSheet(1);
        auto* group = new QGroupBox(p1);
        group->setObjectName("gbxQuillan");
        auto* column = new QVBoxLayout(group);
        auto add = [&](const char* label_name, const char* caption, QWidget* box) {
            auto* label = new QLabel(QString::fromUtf8(caption), group);
            label->setObjectName(QString::fromUtf8(label_name));
            label->setBuddy(box);
            box->setParent(group);
            column->addWidget(label);
            column->addWidget(box);
            // Giving the box a new parent hides it, so it is shown again explicitly.
            box->setVisible(true);
        };
        quillan_category_ = new pu::DBComboBox(group, "dbcmbxQuillanCategory");
        // The entries are copied from the page's own category list at the moment the group is
        // built, so that list must be filled by then.
        for (int i = 0; i < DBComboBoxP1E5E->ItemCount(); ++i)
            quillan_category_->AddItem(DBComboBoxP1E5E->Items(i));
        add("LabelQuillanCategory", "Category:", quillan_category_);
        // The combo leaves its old layout while its old parent is still known; the helper then
        // gives it to the group.
        if (QLayout* old = dbcmbxQuillanRevenueLetter->parentWidget()->layout()) old->removeWidget(dbcmbxQuillanRevenueLetter);
        add("LabelQuillanRevenueLetter", "Revenue Letter:", dbcmbxQuillanRevenueLetter);
        add("LabelQuillanRevenueCode", "Revenue Code:", new pu::DBEdit(group, "dbedQuillanRevenueCode"));
        add("LabelQuillanGLEntity", "G/L Entity:", new pu::DBEdit(group, "dbedQuillanGLEntity"));
        add("LabelQuillanGLNumber", "G/L Number:", new pu::DBEdit(group, "dbedQuillanGLNumber"));
        if (p1->layout()) p1->layout()->addWidget(group);
        gbxQuillan_ = group;
    }
    if (quillan_store_table_) quillan_store_source_.SetDataSet(quillan_store_table_.get());
    // The page's category look-up list hands its place to the group's list.
    if (auto* label = findChild<QLabel*>("LabelP1E5")) label->setVisible(false);
    DBComboBoxP1E5E->setVisible(false);
    gbxQuillan_->setVisible(true);
    if (last_step_ >= 47) BindQuillanFields();
}

void TFrmPLUman::BindQuillanFields() {
    if (!services().isClientQuillan() || !gbxQuillan_ || binding_quillan_) return;
    // While either table is in its filter state the binding is put off, because it would read
    // fields and move the store table in the middle of the filtering.
    const bool filtering = (Table1 && Table1->State() == pd::DataSetState::Filter) ||
                           (quillan_store_table_ && quillan_store_table_->State() == pd::DataSetState::Filter);
    if (filtering) {
        if (!quillan_binding_pending_) {
            quillan_binding_pending_ = true;
            // The queued call runs once control is back in the event loop, and the pending flag
            // allows just one at a time. With the window as its context object, Qt drops the call
            // if the window is destroyed first.
            QMetaObject::invokeMethod(this, [this] { RunPendingQuillanBinding(); }, Qt::QueuedConnection);
        }
        return;
    }
    // Guards against binding again from within the binding, for instance through an event set off
    // by the store search. The local object lowers the flag on each way out, including the early
    // returns.
    binding_quillan_ = true;
    struct Done {
        bool& on;
        ~Done() { on = false; }
    } done{binding_quillan_};
    QWidget* controls[] = {quillan_category_, dbcmbxQuillanRevenueLetter, control("dbedQuillanRevenueCode"),
                           control("dbedQuillanGLEntity"), control("dbedQuillanGLNumber")};
    const char* stage = "[]: ";
    try {
        // All five controls are released before anything is looked up, so an early return leaves
        // them unbound rather than on the previous item's store row.
        for (QWidget* c : controls)
            if (auto* data = dynamic_cast<pu::DataControl*>(c)) {
                data->SetDataField("");
                data->SetDataSource(nullptr);
            }
        gbxQuillan_->setVisible(true);
        if (!Table1 || !Table1->Active()) return;
        if (pd::Field* type = Table1->FindField("MEMBERTYPE")) {
            type->OnGetText = [this](pd::Field& f, std::string& t, bool d) { MemberTypeGetText(f, t, d); };
            type->OnSetText = [this](pd::Field& f, std::string_view t) { MemberTypeSetText(f, t); };
        }
        auto letter_texts = [this](pd::Field* f) {
            if (!f) return;
            f->OnGetText = [this](pd::Field& field, std::string& t, bool d) { QuillanRevenueLetterGetText(field, t, d); };
            f->OnSetText = [this](pd::Field& field, std::string_view t) { QuillanRevenueLetterSetText(field, t); };
        };
        // A new item has no store row to bind to yet, so the controls write to the item record
        // itself; CopyQuillanValuesToStoreRow carries the values over later.
        if (Table1->State() == pd::DataSetState::Insert) {
            stage = "[insert]: ";
            for (std::size_t i = 0; i < std::size(controls); ++i)
                if (auto* data = dynamic_cast<pu::DataControl*>(controls[i]))
                    if (Table1->FindField(kQuillanPairs[i].item)) {
                        data->SetDataSource(&DataSource1);
                        data->SetDataField(kQuillanPairs[i].item);
                    }
            letter_texts(Table1->FindField("WIDTH"));
        } else {
            stage = "[not insert]: ";
            if (!quillan_store_table_ || !quillan_store_table_->Active()) return;
            const std::string code = text_of(*Table1, "CODE");
            // The search also places the store table on the row for this store, and the controls
            // then show that row.
            if (code.empty() || !FindStoreRow(*quillan_store_table_, code, flags_.StoreNum)) return;
            for (std::size_t i = 0; i < std::size(controls); ++i)
                if (auto* data = dynamic_cast<pu::DataControl*>(controls[i]))
                    if (quillan_store_table_->FindField(kQuillanPairs[i].store)) {
                        data->SetDataSource(&quillan_store_source_);
                        data->SetDataField(kQuillanPairs[i].store);
                    }
            letter_texts(quillan_store_table_->FindField("REV_LETTER"));
        }
    } catch (const std::exception& e) {
        // The stage text tells in the message which part of the binding failed.
        ui().show_message(stage + std::string(e.what()));
    }
}

void TFrmPLUman::RunPendingQuillanBinding() {
    if (!quillan_binding_pending_) return;
    // Cleared before the call, so that a binding which meets the filter state again can queue
    // itself anew.
    quillan_binding_pending_ = false;
    BindQuillanFields();
}

void TFrmPLUman::CopyQuillanValuesToStoreRow() {
    if (!quillan_store_table_ || !quillan_store_table_->Active() || !Table1 || !Table1->Active()) return;
    try {
        const std::string code = text_of(*Table1, "CODE");
        if (code.empty()) return;
        TTablePluStore& rows = *quillan_store_table_;
        // Pending edits of the store row are settled first, because the search below moves the
        // cursor.
        rows.CheckBrowseMode();
        if (!FindStoreRow(rows, code, flags_.StoreNum)) return;
        // The state decides the direction. For a new item its own fields hold the entries and go
        // to the store row, which is posted here; otherwise the store row is the source and the
        // item record receives the values without being posted.
        if (Table1->State() == pd::DataSetState::Insert) {
            if (rows.State() == pd::DataSetState::Browse) rows.Edit();
            CopyGLFieldsToStore();
            rows.Post();
        } else {
            CopyGLFieldsFromStore();
        }
    } catch (const std::exception& e) {
        WriteDiagnosticLog(std::string("copy revenue fields except: ") + e.what());
    }
}

// The caller must have placed the store table on the right row and put it into edit; Table1 is
// used without a check.
void TFrmPLUman::CopyGLFieldsToStore() {
    if (!quillan_store_table_) return;
    for (const QuillanPair& pair : kQuillanPairs)
        copy_field(*Table1, pair.item, *quillan_store_table_, pair.store);
}

void TFrmPLUman::CopyGLFieldsFromStore() {
    if (!quillan_store_table_) return;
    for (const QuillanPair& pair : kQuillanPairs)
        copy_field(*quillan_store_table_, pair.store, *Table1, pair.item);
}

// The table is walked from its first record, with the code compared after trimming and the store
// as a number. On success the cursor stays on the row found, which the callers rely on; on failure
// it is left at the end.
bool TFrmPLUman::FindStoreRow(pd::DataSet& table, const std::string& code, int store) {
    const pd::Field* c = table.FindField("CODE");
    const pd::Field* s = table.FindField("STORE_");
    if (!c || !s) return false;
    for (table.First(); !table.Eof(); table.Next())
        if (platform::trim(c->AsString()) == platform::trim(code) && s->AsInteger() == store) return true;
    return false;
}

void TFrmPLUman::QuillanRevenueLetterGetText(pd::Field& f, std::string& text, bool) {
    text.clear();
    const std::string stored = f.IsNull() ? std::string() : platform::trim(f.AsString());
    if (stored.empty()) return;
    // Only the first character is stored, so the first option entry that begins with it supplies
    // the text: a stored "R" shows an entry such as "R - Rooms". The case must match, and a letter
    // without an entry shows as empty.
    for (const std::string& entry : options_.RevenueCodes)
        if (!entry.empty() && entry[0] == stored[0]) {
            text = entry;
            return;
        }
}

void TFrmPLUman::QuillanRevenueLetterSetText(pd::Field& f, std::string_view text) {
    // An empty text leaves the stored letter as it is instead of clearing it.
    if (text.empty()) return;
    // A letter cannot go into a number field, so the user gets an error naming the field.
    if (f.DataType() != pd::FieldType::String)
        throw platform::Error("The revenue letter cannot be kept in the number field " + f.FieldName() + ".");
    f.SetAsString(text.substr(0, 1));
}

void TFrmPLUman::MemberTypeGetText(pd::Field& f, std::string& text, bool) {
    static const std::vector<std::string> types = {"N/A", "INDIVIDUAL", "FAMILY"};
    // A null field counts as 0 and shows "N/A", "1" shows "INDIVIDUAL", and a number outside the
    // three entries is shown as stored.
    const std::int64_t i = f.IsNull() ? 0 : edition_whole(f.AsString());
    text = i >= 0 && i < 3 ? types[static_cast<std::size_t>(i)] : f.AsString();
}

void TFrmPLUman::MemberTypeSetText(pd::Field& f, std::string_view text) {
    static const std::vector<std::string> types = {"N/A", "INDIVIDUAL", "FAMILY"};
    // The stored number is the position in the list, so this list and the one in MemberTypeGetText
    // must stay the same. A text that matches no entry stores 0.
    f.SetAsInteger(std::max(0, index_in(types, text)));
}

} // namespace bo
