// The item detail dialog of the order screen (see item_detail_dlg.h).
#include "orderdesk/workbench/item_detail_dlg.h"

#include <QApplication>
#include <QFontMetrics>
#include <QEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <charconv>
#include <cmath>
#include <exception>

#include "orderdesk/helpers/data/po_queries.h"
#include "orderdesk/helpers/reorder/monthly_weekly_form.h"
#include "platform/data/field.h"
#include "platform/fs/files.h"
#include "platform/fs/paths.h"
#include "platform/text/strings.h"
#include "platform/ui/controls.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/ui_service.h"
#include "shared/settings/setup_context.h"
#include "shared/settings/sys_file.h"
#include "shared/tables/item_fields.h"
#include "shared/tables/orvanta_query.h"
#include "shared/tables/orvanta_table.h"
#include "shared/tables/text_dataset.h"

namespace orderdesk {

namespace pd = platform::data;
namespace pui = platform::ui;

namespace {

// std::to_chars ignores the locale, so the decimal sign is a point on any machine; LabelTypeText
// relies on that when it cuts at the point. A number too long for the buffer comes back as "0".
std::string fixed_text(double value, int decimals) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    return result.ec == std::errc{} ? std::string(buffer, result.ptr) : std::string("0");
}

// std::round takes halves away from zero, unlike RoundHalfEven3, so 0.125 becomes 0.13.
double round_to_cents(double value) {
    return std::round(value * 100.0) / 100.0;
}

// The record's fields: name, type and size.
std::vector<pd::FieldDef> detail_fields() {
    using T = pd::FieldType;
    // The list serves twice: it defines the record, and bind_record walks it to attach the change
    // rule to each field. The string sizes also limit what can be typed into the edit boxes.
    return {{"CODE", T::String, 16},      {"DESC", T::String, 30},      {"VEND_CODE", T::String, 20},
            {"STYLE_", T::String, 12},    {"PLU_NUM", T::String, 16},   {"PLU_CHANG", T::Boolean},
            {"UNIT_COST", T::Float},      {"O_UNITS", T::Float},        {"O_CASES", T::Boolean},
            {"CASE_DESC", T::String, 5},  {"O_COST", T::Float},         {"FREIGHT", T::Float},
            {"BOTTLE_DEP", T::Float},     {"COMMENTS", T::String, 50},  {"COSTCHANGE", T::Boolean},
            {"PRICECHANG", T::Boolean},   {"PRICE", T::Float},          {"RETLCOST", T::Float},
            {"GMP", T::Float},            {"Dept", T::String, 4},       {"Orig_Cost", T::Float},
            {"COST__TAX", T::Boolean},    {"COST__BTTL", T::Boolean},   {"TAX_CODE", T::Integer},
            {"orig_O_COST", T::Float},    {"LABELTYPE", T::Float},      {"ALT_COST", T::Float},
            {"disc_perc", T::Float},      {"ACTUALCOST", T::Float}};
}

// These fields are shown with two decimals through bind_record; the stored value keeps its full
// precision. A name listed here must also stand in detail_fields.
constexpr const char* kMoneyFields[] = {"UNIT_COST", "O_COST", "FREIGHT",    "BOTTLE_DEP", "PRICE",
                                        "RETLCOST",  "Orig_Cost", "orig_O_COST", "ALT_COST", "ACTUALCOST"};

// The edit boxes: field and English caption.
struct DetailBox {
    const char* field;
    const char* caption;
};
// The order here is the order of creation in build_controls, and so both the place in the grid and
// the order in which Enter and Tab walk through the boxes.
constexpr DetailBox kBoxes[] = {
    {"DESC", "Description"},  {"VEND_CODE", "Vendor's Code"}, {"PLU_NUM", "UPC/PLU#"},
    {"UNIT_COST", "Unit Cost"}, {"disc_perc", "Discount %"},    {"ACTUALCOST", "Actual Cost"},
    {"O_COST", "Case Cost"},  {"O_UNITS", "Case Size"},       {"FREIGHT", "Freight"},
    {"PRICE", "Price"},       {"GMP", "GM %"},                {"COMMENTS", "Comments"},
    {"ALT_COST", "Alt Cost"},
};

} // namespace

double RoundHalfEven3(double value) {
    const double scaled = value * 1000.0;
    const double nearest = std::nearbyint(scaled); // the default rounding mode: halves to even
    // Values that are a hair off a half through binary fractions count as the half.
    const double floor = std::floor(scaled);
    // 1.0005 * 1000 may come out slightly below or above 1000.5, and nearbyint would then not see
    // a half. Within the tolerance the even neighbour is chosen by hand: floor 1000 is even and
    // stays, floor 1001 is odd and becomes 1002. This also holds for negative values, as fmod of
    // an odd negative floor is -1, not 0.
    if (std::fabs(scaled - floor - 0.5) < 1e-7) {
        const double even = std::fmod(floor, 2.0) == 0 ? floor : floor + 1;
        return even / 1000.0;
    }
    return nearest / 1000.0;
}

std::string DetailMoneyText(double value) {
    return fixed_text(value, 2);
}
std::string DetailPercentText(double value) {
    return fixed_text(value, 1);
}
std::string MarginPercentText(double value) {
    return fixed_text(value, 2) + "%";
}
std::string SuggestedPriceText(double value) {
    return "$" + fixed_text(value, 2);
}

// Pure arithmetic without access to the record, fed by RecomputeMargins. Each stage is rounded to
// three decimals before the next one uses it, so moving or dropping a rounding step can shift the
// last digit shown.
GrossMarginValues ComputeGrossMargin(const GrossMarginInputs& in) {
    GrossMarginValues out;
    // The net price.
    double net_price = in.PRICE;
    if (!in.tax_included_pricing) {
        if (in.code_includes_deposit) net_price -= in.BOTTLE_DEP;
        if (in.code_includes_tax && in.tax_code > 0) net_price /= 1 + in.rate3 / 100;
    }
    net_price = RoundHalfEven3(net_price);
    // The cost basis and the margin cost.
    const double basis = round_to_cents(RoundHalfEven3(in.actual_cost_shown ? in.ACTUALCOST : in.Orig_Cost));
    double cost = basis;
    // An order in cases takes its unit cost from the case: 24.00 for 12 units gives 2.00. The case
    // size is rounded only for the test, so a size such as 0.4 counts as none and the basis stays,
    // which also keeps the division away from zero.
    if (in.in_cases && std::round(in.O_UNITS) != 0) cost = in.O_COST / in.O_UNITS;
    if (!in.tax_included_pricing) {
        // The deposit comes off before the tax is divided out, so the order matters: a cost of
        // 5.00 with a deposit of 0.60 and a rate1 of 10 gives 4.40 / 1.10 = 4.00.
        if (in.COST__BTTL) cost -= in.BOTTLE_DEP;
        if (in.COST__TAX && in.tax_code > 0) cost /= 1 + in.rate1 / 100;
    }
    cost = RoundHalfEven3(cost);
    // The new margin percent.
    double price = net_price;
    if (!in.tax_included_pricing) {
        if (in.code_includes_tax) price /= 1 + in.rates_1_to_4 / 100;
        if (in.code_includes_deposit) price += in.BOTTLE_DEP;
    }
    price = RoundHalfEven3(price);
    // The margin is a share of the price, not of the cost: price 10.00 and cost 7.50 give 25. A
    // price of zero has no margin and would divide by zero, so it reports 0.
    out.new_margin_percent = price == 0 ? 0 : RoundHalfEven3((price - cost) / price * 100);
    // The suggested price.
    if (in.GMP >= 100) {
        // A wanted margin of 100 or more has no price, as the divisor below would be zero or
        // negative. The flag tells RecomputeMargins to put GMP back to 0.
        out.gmp_reset = true;
    } else if (in.GMP != 0) {
        // The inverse of the margin formula: cost 7.50 with a GMP of 25 gives 7.50 / 0.75 = 10.00.
        double suggested = cost / (1 - in.GMP / 100);
        if (!in.tax_included_pricing) {
            if (in.code_includes_tax) suggested *= 1 + in.rates_1_to_4 / 100;
            if (in.code_includes_deposit) suggested += in.BOTTLE_DEP;
        }
        out.suggested_price = RoundHalfEven3(suggested);
    }
    return out;
}

// The position in the result is the number stored in LABELTYPE, with "None" as 0 and LabelType1 as
// 1. The order must therefore stay that of the file.
std::vector<std::string> LoadLabelTypes(const std::string& data_dir) {
    std::vector<std::string> types{"None"};
    try {
        const std::string path = platform::fs::join(data_dir, "QPOSBAR.INI");
        if (!platform::fs::file_exists(path)) return types;
        shared::TmyIniFile ini(path);
        const long count = ini.ReadInteger("QPOSBAR", "LabelTypeCount", 0);
        for (long i = 1; i <= count; ++i) {
            // The name is the second part between commas: "a,Shelf,b" gives "Shelf". An entry that
            // is absent or has no comma still adds an empty name, because leaving it out would
            // shift the numbers of all later types.
            const std::string entry = ini.ReadString("QPOSBAR", "LabelType" + std::to_string(i), "");
            const std::size_t comma = entry.find(',');
            std::string name = comma == std::string::npos ? std::string() : entry.substr(comma + 1);
            if (const std::size_t next = name.find(','); next != std::string::npos) name.resize(next);
            types.push_back(platform::trim(name));
        }
    } catch (const std::exception&) {
        // what was read stays
    }
    return types;
}

// The reverse of LabelTypeText. Names are compared first, without regard to case, so a type whose
// name is a number wins over the position of that number.
int LabelTypeFromText(const std::vector<std::string>& types, const std::string& text) {
    const std::string wanted = platform::trim(text);
    for (std::size_t i = 0; i < types.size(); ++i)
        if (platform::upper_cp1252(types[i]) == platform::upper_cp1252(wanted)) return static_cast<int>(i);
    try {
        std::size_t used = 0;
        // The whole text must be a number within the list: with three types "2" gives 2, while
        // "2a" and "3" fall through to 0, the "None" entry. std::stol throws on text without a
        // number, and that ends at 0 too.
        const long n = std::stol(wanted, &used);
        if (used == wanted.size() && n >= 0 && n < static_cast<long>(types.size())) return static_cast<int>(n);
    } catch (const std::exception&) {
    }
    return 0;
}

// Returns the query line by line, for show_special_orders to add to its SQL list. The table names
// go into the text as passed, so they must arrive already quoted; the item code is left as the
// parameter pcode, which must be set before opening.
std::vector<std::string> OpenSpecialOrdersSql(bool brantel, const std::string& header_table,
                                              const std::string& detail_table) {
    const std::string number = brantel ? "contractnm" : "posnum";
    // DATE is a reserved word in SQL and needs the quotes. Numbers and codes are trimmed because
    // they may be padded differently in the two tables, and a null invoiced or type counts as an
    // open order line.
    return {"select h." + number + ", h.\"DATE\", d.QTY, h.custcode, h.custname",
            " from " + header_table + " h , " + detail_table + " d ",
            " where trim(h." + number + ") = trim(d." + number + ") ",
            " and (h.invoiced = false or h.invoiced is null) ",
            " and (d.type between 0 and 3 or d.type is null) ",
            " and trim(d.code) = :pcode "};
}

// ---- the dialog ----

TPO_ItemDetailDlg::TPO_ItemDetailDlg(const shared::SetupContext& setup, platform::Clock& clock,
                                     pui::UiService& ui, QWidget* parent)
    : pui::Form(parent, "PO_ItemDetailDlg"), setup_(setup), clock_(clock), ui_(ui),
      record_(std::make_unique<bo::TTextDataSet>()) {
    SetCaption("Product Detail");
    // The department table of the data directory, open while the dialog exists.
    dept_ = std::make_unique<bo::TOrvantaTable>(setup_, clock_);
    dept_->SetTableName("dept.dbf");
    try {
        dept_->Open();
    } catch (const std::exception&) {
        dept_.reset(); // no departments: the tax rules read the item alone
    }
    // The order of these steps matters: build_controls reads types and sizes from the open record
    // and fills the label type list from label_types_, and bind_record replaces the texts and
    // change rules last.
    record_->SetFieldDefs(detail_fields());
    record_->Open();
    RecordSource.SetDataSet(record_.get());
    label_types_ = LoadLabelTypes(setup_.DataDir);
    build_controls();
    bind_record();
}

TPO_ItemDetailDlg::~TPO_ItemDetailDlg() {
    // Qt deletes the child widgets in the base class destructor, after the members of this class
    // are gone. The boxes listed here and the grid therefore let go of their sources while these
    // still exist.
    for (auto& [field, box] : Boxes)
        box->SetDataSource(nullptr);
    if (GridSpecialOrders) GridSpecialOrders->SetDataSource(nullptr);
    special_source_.SetDataSet(nullptr);
    if (special_query_ && special_query_->Active()) special_query_->Close();
    RecordSource.SetDataSet(nullptr);
    if (record_->Active()) {
        // Changes still pending when the dialog goes away are discarded, not posted.
        if (record_->State() != pd::DataSetState::Browse) record_->Cancel();
        record_->Close();
    }
    if (dept_ && dept_->Active()) dept_->Close();
}

void TPO_ItemDetailDlg::build_controls() {
    auto* rows = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    LabelCode = new QLabel("Product Code:", this);
    LabelCode->setObjectName("LabelCode");
    auto* code = new pui::DBText(this, "DBTextCODE");
    code->SetDataField("CODE");
    code->SetDataSource(&RecordSource);
    top->addWidget(LabelCode);
    top->addWidget(code, 1);
    rows->addLayout(top);

    auto* grid = new QGridLayout;
    const int x_width = QFontMetrics(font()).horizontalAdvance('X');
    int at = 0;
    // Two pairs of label and box stand side by side in a grid row. With at = 3 the label goes to
    // row 1, column 2 and the box to column 3.
    const auto place = [&](QLabel* label, QWidget* box) {
        grid->addWidget(label, at / 2, (at % 2) * 2);
        grid->addWidget(box, at / 2, (at % 2) * 2 + 1);
        ++at;
    };
    for (const DetailBox& box_def : kBoxes) {
        auto* box = new pui::DBEdit(this, std::string("DBEdit") + box_def.field);
        box->SetDataField(box_def.field);
        box->SetDataSource(&RecordSource);
        pd::Field& field = record_->FieldByName(box_def.field);
        // The width is capped at 30 characters while the permitted length stays that of the field:
        // COMMENTS looks 30 wide but takes 50.
        const int chars = field.DataType() == pd::FieldType::String ? std::min(field.Size(), 30) : 10;
        box->setMinimumWidth(x_width * chars + 10 + (std::string(box_def.field) == "VEND_CODE" ? 100 : 0));
        if (field.DataType() == pd::FieldType::String) box->setMaxLength(field.Size());
        box->installEventFilter(this);
        auto* label = new QLabel(std::string(box_def.caption).append(":").c_str(), this);
        label->setObjectName(QString("Label") + box_def.field);
        label->setBuddy(box);
        Boxes.emplace_back(box_def.field, box);
        if (std::string(box_def.field) == "ALT_COST") LabelAltCost = label;
        place(label, box);
    }
    UnitBox = new pui::DBComboBox(this, "DBComboBoxUOM");
    UnitBox->SetDataField("CASE_DESC");
    UnitBox->SetDataSource(&RecordSource);
    place(new QLabel("UOM:", this), UnitBox);
    LabelTypeBox = new pui::DBComboBox(this, "DBComboBoxLabelType");
    for (const std::string& type : label_types_)
        LabelTypeBox->AddItem(type);
    LabelTypeBox->SetDataField("LABELTYPE");
    LabelTypeBox->SetDataSource(&RecordSource);
    place(new QLabel("Label Type:", this), LabelTypeBox);
    CaseBox = new pui::DBCheckBox(this, "DBCheckBoxO_CASES", "Order in Cases:");
    CaseBox->SetDataField("O_CASES");
    CaseBox->SetDataSource(&RecordSource);
    grid->addWidget(CaseBox, at / 2, (at % 2) * 2 + 1);
    ++at;
    for (const auto& [field, caption] :
         {std::pair{"COSTCHANGE", "Apply Cost Change:"}, std::pair{"PRICECHANG", "Apply Price Change:"},
          std::pair{"PLU_CHANG", "Apply UPC/PLU# Change:"}}) {
        auto* mark = new pui::DBCheckBox(this, std::string("DBCheckBox") + field, caption);
        mark->SetDataField(field);
        mark->SetDataSource(&RecordSource);
        // The marks join the same list so that OK and the destructor handle them with the edit
        // boxes. Box() returns null for them, as they are not DBEdit controls.
        Boxes.emplace_back(field, mark);
        grid->addWidget(mark, at / 2, (at % 2) * 2 + 1);
        ++at;
    }
    // After an odd number of cells one is left empty, so that the Last Cost pair starts a new row:
    // 19 cells so far become 20, and the pair opens row 10.
    if (at % 2) ++at;
    LabelLastCost = new QLabel("Last Cost:", this);
    LabelLastCost->setObjectName("LabelLastCost");
    LastCostBox = new pui::DBEdit(this, "DBEditLastCost");
    LastCostBox->SetDataSource(&RecordSource);
    LastCostBox->SetReadOnly(true);
    place(LabelLastCost, LastCostBox);
    LabelLastCaseCost = new QLabel("Last Case Cost:", this);
    LabelLastCaseCost->setObjectName("LabelLastCaseCost");
    LastCaseCostBox = new pui::DBEdit(this, "DBEditLastCaseCost");
    LastCaseCostBox->SetDataField("orig_O_COST");
    LastCaseCostBox->SetDataSource(&RecordSource);
    LastCaseCostBox->SetReadOnly(true);
    place(LabelLastCaseCost, LastCaseCostBox);
    LabelExchangeRate = new QLabel("Exchange Rate:", this);
    ExchangeRateText = new QLabel(this);
    ExchangeRateText->setObjectName("ExchangeRateText");
    place(LabelExchangeRate, ExchangeRateText);
    // The alternate currency controls stay hidden until SetAltCurrency shows them, so they have to
    // be created and placed in any case.
    for (QWidget* w : {static_cast<QWidget*>(LabelAltCost), static_cast<QWidget*>(Box("ALT_COST")),
                       static_cast<QWidget*>(LabelExchangeRate), static_cast<QWidget*>(ExchangeRateText)})
        w->hide();
    LabelNewGM = new QLabel("New GM %:", this);
    NewGMValue = new QLabel(this);
    NewGMValue->setObjectName("NewGMValue");
    place(LabelNewGM, NewGMValue);
    LabelSuggestedPrice = new QLabel("Suggested Price:", this);
    SuggestedPriceValue = new QLabel(this);
    SuggestedPriceValue->setObjectName("SuggestedPriceValue");
    place(LabelSuggestedPrice, SuggestedPriceValue);
    rows->addLayout(grid);

    LabelSpecialOrders = new QLabel("Special Orders :", this);
    LabelSpecialOrders->setObjectName("LabelSpecialOrders");
    LabelSpecialOrders->hide();
    GridSpecialOrders = new pui::DBGrid(this, "DBGridSpecialOrders");
    GridSpecialOrders->SetReadOnly(true);
    GridSpecialOrders->setMaximumHeight(110);
    GridSpecialOrders->hide();
    rows->addWidget(LabelSpecialOrders);
    rows->addWidget(GridSpecialOrders);

    auto* buttons = new QHBoxLayout;
    SalesButton = new QPushButton("Sales", this);
    SalesButton->setObjectName("SalesButton");
    OKBtn = new QPushButton("OK", this);
    OKBtn->setObjectName("OKBtn");
    auto* cancel = new pui::Button(this, "CancelBtn", "Cancel");
    cancel->Cancel = true; // Esc cancels
    CancelBtn = cancel;
    buttons->addWidget(SalesButton);
    buttons->addStretch();
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    rows->addLayout(buttons);
    connect(SalesButton, &QPushButton::clicked, this, [this] { SalesClick(); });
    connect(OKBtn, &QPushButton::clicked, this, [this] {
        // The boxes write to the record before the modal result is set, since Execute posts the
        // record as soon as the window returns OK.
        for (auto& [field, box] : Boxes)
            box->UpdateRecord();
        SetModalResult(pui::ModalResult::OK);
    });
    connect(CancelBtn, &QPushButton::clicked, this, [this] { SetModalResult(pui::ModalResult::Cancel); });
    NewGMValue->clear();
    SuggestedPriceValue->clear();
    if (pui::DBEdit* unit = Box("UNIT_COST")) SetActiveControl(unit);
}

// Returns null both for an unknown name and for a field whose control is not an edit box, so
// callers that may meet either have to test the result.
pui::DBEdit* TPO_ItemDetailDlg::Box(const std::string& field) const {
    for (const auto& [name, box] : Boxes)
        if (name == field) return dynamic_cast<pui::DBEdit*>(box);
    return nullptr;
}

// Hooks the record's fields: how a value is shown, how a typed text is stored, and what a change
// sets off. All hooks use this dialog, which owns the record.
void TPO_ItemDetailDlg::bind_record() {
    for (const char* name : kMoneyFields) {
        pd::Field& field = record_->FieldByName(name);
        field.OnGetText = [](pd::Field& f, std::string& text, bool) {
            text = f.IsNull() ? "0.00" : DetailMoneyText(f.AsFloat());
        };
    }
    record_->FieldByName("disc_perc").OnGetText = [](pd::Field& f, std::string& text, bool) {
        text = f.IsNull() ? "0.0" : DetailPercentText(f.AsFloat());
    };
    // LABELTYPE holds a number but is seen and typed as a name. Both directions go through
    // label_types_, whose first entry is always there, so front() is valid even when no file was
    // read.
    pd::Field& label_type = record_->FieldByName("LABELTYPE");
    label_type.OnGetText = [this](pd::Field& f, std::string& text, bool) {
        text = f.IsNull() ? label_types_.front() : LabelTypeText(f.AsFloat());
    };
    label_type.OnSetText = [this](pd::Field& f, std::string_view text) {
        f.SetAsFloat(LabelTypeFromText(label_types_, std::string(text)));
    };
    // The item number: a typed text differing from the stored one sets the change mark.
    pd::Field& plu = record_->FieldByName("PLU_NUM");
    plu.OnSetText = [this](pd::Field& f, std::string_view text) {
        // The comparison has to come before the new text is stored, as the old one is gone
        // afterwards. Both sides are trimmed, so added blanks alone do not set the mark.
        if (platform::trim(text) != platform::trim(f.AsString())) set_flag("PLU_CHANG", true);
        f.SetAsString(std::string(text));
    };
    for (const pd::FieldDef& def : detail_fields()) {
        const std::string name = def.name;
        // The name is captured by value because the hook outlives this loop and its list.
        record_->FieldByName(name).OnChange = [this, name](pd::Field&) { FieldChanged(name); };
    }
}

// A number outside the list is shown as its whole part, so 7.6 with three types reads "7" and an
// unknown type stays visible.
std::string TPO_ItemDetailDlg::LabelTypeText(double value) const {
    const double index = std::round(value);
    if (index >= 0 && index < static_cast<double>(label_types_.size()))
        return label_types_[static_cast<std::size_t>(index)];
    return DetailMoneyText(value).substr(0, DetailMoneyText(value).find('.'));
}

// Reads null as 0, so the margin arithmetic needs no null tests of its own.
double TPO_ItemDetailDlg::num(const char* field) const {
    const pd::Field& f = record_->FieldByName(field);
    return f.IsNull() ? 0 : f.AsFloat();
}
bool TPO_ItemDetailDlg::flag(const char* field) const {
    const pd::Field& f = record_->FieldByName(field);
    return !f.IsNull() && f.AsBoolean();
}
void TPO_ItemDetailDlg::put(const char* field, double value) {
    record_->FieldByName(field).SetAsFloat(value);
}
// Writes only a real change, so the field is not touched and no change rule runs when the mark
// already stands. A null mark reads as off and stays null when switched off.
void TPO_ItemDetailDlg::set_flag(const char* field, bool on) {
    if (flag(field) != on) record_->FieldByName(field).SetAsBoolean(on);
}

// Takes the discount off the unit cost: 10.00 with 15 percent gives 8.50. While applying_ is
// raised, the ACTUALCOST rule only refreshes the margins and does not work the percent back out.
// The count is lowered again when the store throws, as the rule would otherwise stay off.
void TPO_ItemDetailDlg::actual_from_unit() {
    const double unit = num("UNIT_COST");
    ++applying_;
    try {
        put("ACTUALCOST", unit - unit * num("disc_perc") / 100);
    } catch (...) {
        --applying_;
        throw;
    }
    --applying_;
}

// The rules that keep the costs in step. One rule may store another field, whose change enters
// here again: a new O_COST sets UNIT_COST, which sets ACTUALCOST. The applying_ count is what
// stops the unit cost, percent and actual cost from chasing each other.
void TPO_ItemDetailDlg::FieldChanged(const std::string& name) {
    const auto editing = [this] {
        return record_->State() == pd::DataSetState::Edit || record_->State() == pd::DataSetState::Insert;
    };
    // Outside edit and insert a change is not user entry and could not be followed by further
    // stores, so no rule runs.
    if (!editing()) return;
    if (name == "UNIT_COST" || name == "FREIGHT" || name == "disc_perc") {
        if (name == "disc_perc" && applying_) return; // set by the actual cost rule
        set_flag("COSTCHANGE", true);
        actual_from_unit();
        RecomputeMargins(true, true);
    } else if (name == "ACTUALCOST") {
        if (applying_) {
            RecomputeMargins(true, true);
            return;
        }
        set_flag("COSTCHANGE", true);
        const double unit = num("UNIT_COST");
        // While Execute loads the record the percent is left as loaded. A unit cost of zero has no
        // percent to work out.
        if (unit != 0 && !loading_) {
            ++applying_;
            // The ratio is rounded to two decimals before scaling, which gives a whole percent:
            // unit 10.00 and actual 8.75 give 0.125, then 0.13, then 13. With applying_ raised the
            // typed 8.75 stays; the percent rule would otherwise recompute it as 8.70.
            put("disc_perc", round_to_cents((unit - num("ACTUALCOST")) / unit) * 100);
            --applying_;
        }
        RecomputeMargins(true, true);
    } else if (name == "O_COST") {
        // The case cost drives the unit cost only for an order in cases: 24.00 with 12 units
        // stores a UNIT_COST of 2.00, whose own rule then updates the actual cost. Without a case
        // size the unit cost stays.
        if (!flag("O_CASES")) return;
        set_flag("COSTCHANGE", true);
        if (num("O_UNITS") != 0) put("UNIT_COST", num("O_COST") / num("O_UNITS"));
        RecomputeMargins(true, true);
    } else if (name == "O_UNITS") {
        if (flag("O_CASES")) set_flag("COSTCHANGE", true);
        RecomputeMargins(true, true);
    } else if (name == "O_CASES") {
        set_flag("COSTCHANGE", true);
        RecomputeMargins(true, true);
    } else if (name == "PRICE") {
        set_flag("PRICECHANG", true);
        RecomputeMargins(true, false);
    } else if (name == "GMP") {
        // Only the suggested price depends on the wanted margin, so the margin of the current
        // price is left alone.
        RecomputeMargins(false, true);
    } else if (name == "ALT_COST") {
        if (exchange_rate_ == 0) return;
        try {
            // Converts into whichever cost the order is kept in: 8.00 at a rate of 1.25 stores
            // 10.00, and the rule of that field carries it on. A rate of 0 means none was set, and
            // nothing is converted.
            put(flag("O_CASES") ? "O_COST" : "UNIT_COST", num("ALT_COST") * exchange_rate_);
        } catch (const std::exception&) {
            // a cost that cannot be converted stays
        }
    }
}

// Gathers the record and the item's tax code for ComputeGrossMargin and shows the parts asked for.
// Without Items nothing is computed and the labels keep their text, so the caller sets Items
// before Execute.
void TPO_ItemDetailDlg::RecomputeMargins(bool percent, bool suggested) {
    if (!Items) return;
    GrossMarginInputs in;
    in.tax_code = static_cast<int>(num("TAX_CODE"));
    if (const bo::TTaxInfo* tax = Items->TaxInfo(in.tax_code)) {
        in.code_includes_tax = tax->IncludesTax;
        in.code_includes_deposit = tax->IncludesDeposit;
        in.tax_included_pricing = tax->IncludesTax || tax->IncludesDeposit;
        in.rate1 = tax->Rates[0];
        in.rate3 = tax->Rates[2];
        in.rates_1_to_4 = tax->Rates[0] + tax->Rates[1] + tax->Rates[2] + tax->Rates[3];
    }
    in.PRICE = num("PRICE");
    in.BOTTLE_DEP = num("BOTTLE_DEP");
    in.actual_cost_shown = ActualCostShown;
    in.ACTUALCOST = num("ACTUALCOST");
    in.Orig_Cost = num("Orig_Cost");
    in.in_cases = flag("O_CASES");
    in.O_UNITS = num("O_UNITS");
    in.O_COST = num("O_COST");
    in.COST__TAX = flag("COST__TAX");
    in.COST__BTTL = flag("COST__BTTL");
    in.GMP = num("GMP");
    const GrossMarginValues values = ComputeGrossMargin(in);
    if (percent) NewGMValue->setText(QString::fromStdString(MarginPercentText(values.new_margin_percent)));
    if (suggested) {
        // Storing 0 enters the GMP rule once more, this time with a value that needs no reset, so
        // it ends there.
        if (values.gmp_reset) put("GMP", 0);
        SuggestedPriceValue->setText(QString::fromStdString(SuggestedPriceText(values.suggested_price)));
    }
}

void TPO_ItemDetailDlg::SetUnits(const std::vector<std::string>& units) {
    for (const std::string& unit : units)
        UnitBox->AddItem(unit);
}

void TPO_ItemDetailDlg::SetAltCurrency(const std::string& description) {
    LabelAltCost->setText(QString::fromStdString(description + " Cost"));
    LabelExchangeRate->setText(QString::fromStdString(description + " Exchange Rate"));
    for (QWidget* w : {static_cast<QWidget*>(LabelAltCost), static_cast<QWidget*>(Box("ALT_COST")),
                       static_cast<QWidget*>(LabelExchangeRate), static_cast<QWidget*>(ExchangeRateText)})
        w->show();
}

// The rate is used by the ALT_COST rule from the next change on; costs already in the record are
// not converted again.
void TPO_ItemDetailDlg::SetExchangeRate(double rate) {
    exchange_rate_ = rate;
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, rate, std::chars_format::general, 15);
    ExchangeRateText->setText(QString::fromStdString(std::string(buffer, result.ptr)));
}

// Sees the keys of the boxes made from kBoxes before they do. Enter, also the one on the number
// pad, goes to EditKeyPress, and returning true keeps it from being handled a second time by the
// box.
bool TPO_ItemDetailDlg::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto* key_event = static_cast<QKeyEvent*>(event);
        if (key_event->key() == Qt::Key_Return || key_event->key() == Qt::Key_Enter) {
            if (auto* box = qobject_cast<QWidget*>(watched)) {
                char key = '\r';
                EditKeyPress(box, key);
                return true;
            }
        }
    }
    return pui::Form::eventFilter(watched, event);
}

// Enter moves on to the next control instead of closing the dialog. Setting key to 0 tells the
// caller that the key is used up.
void TPO_ItemDetailDlg::EditKeyPress(QWidget* box, char& key) {
    if (key != '\r') return;
    key = 0;
    if (box == Box("disc_perc")) {
        pui::DBEdit* unit = Box("UNIT_COST");
        pui::DBEdit* percent = Box("disc_perc");
        pui::DBEdit* actual = Box("ACTUALCOST");
        double u = 0, p = 0;
        try {
            // Works from the texts on screen, as the typed percent need not be in the record yet.
            // An empty percent makes std::stod throw after u is set, so p stays 0 and the actual
            // cost equals the unit cost.
            u = std::stod(unit->Text());
            p = std::stod(percent->Text());
        } catch (const std::exception&) {
        }
        actual->setText(QString::fromStdString(DetailMoneyText(u - u * p / 100)));
    }
    focusNextChild();
}

// Fills the grid with the open special orders of the item. Label and grid are shown only when
// there are rows, and an error is reported without keeping the dialog from opening.
void TPO_ItemDetailDlg::show_special_orders() {
    const std::string code = platform::trim(record_->FieldByName("CODE").AsString());
    if (code.empty()) return;
    try {
        // These two objects only supply the quoted table paths for the SQL and are never opened
        // here.
        std::unique_ptr<bo::TOrvantaQuery> header, detail;
        if (Brantel) {
            header = std::make_unique<TQryBntOrdMt>(setup_, clock_);
            detail = std::make_unique<TQryBntOrdDt>(setup_, clock_);
        } else {
            header = std::make_unique<TQrySpecial>(setup_, clock_);
            detail = std::make_unique<TQrySpecDets>(setup_, clock_);
        }
        // The query is a member because the grid goes on reading from it through special_source_
        // after this method has returned.
        special_query_ = std::make_unique<bo::TOrvantaQuery>(setup_, clock_);
        special_query_->SQL().Clear();
        for (const std::string& line :
             OpenSpecialOrdersSql(Brantel, header->QuotedFullPathToTable(), detail->QuotedFullPathToTable()))
            special_query_->SQL().Add(line);
        special_query_->ParamByName("pcode").SetAsString(code);
        special_query_->Open();
        if (special_query_->IsEmpty()) {
            special_query_->Close();
            return;
        }
        const std::string number = Brantel ? "contractnm" : "posnum";
        std::vector<pui::DBGrid::Column> columns;
        const std::pair<std::string, std::string> titles[] = {{number, "Order #"},
                                                               {"DATE", "Order Date"},
                                                               {"QTY", "QTY"},
                                                               {"custcode", "Customer Code"},
                                                               {"custname", "Customer Name"}};
        for (const auto& [field, title] : titles)
            if (pd::Field* f = special_query_->FindField(field)) columns.push_back({f->FieldName(), title, 12, true});
        special_source_.SetDataSet(special_query_.get());
        GridSpecialOrders->SetDataSource(&special_source_);
        GridSpecialOrders->SetColumns(std::move(columns));
        LabelSpecialOrders->show();
        GridSpecialOrders->show();
    } catch (const std::exception& error) {
        ui_.error("Product Detail", error.what());
    }
}

// Runs the dialog once: load the record, show it, then post and write back. It returns 1 only
// after OK with the write-back done; Cancel, the sales-only run and any exception give 0.
// ActualCostShown, Items, Brantel and StoreNumber are read during the run, so they have to be set
// before it.
int TPO_ItemDetailDlg::Execute(bool sales_only, WriteBackCallback write_back, QObject* write_owner,
                               LoadCallback load, QObject* load_owner) {
    int result = 0;
    try {
        // Raised until the record is loaded and the margins are first shown, so that loading an
        // actual cost does not overwrite the loaded percent. It has to be lowered before the
        // window opens, or typed costs would not update the percent either.
        loading_ = true;
        sales_only_ = sales_only;
        // The last cost box: the actual cost under its caption when the window shows it.
        if (ActualCostShown) {
            LastCostBox->SetDataField("ACTUALCOST");
            LabelLastCost->setText("Actual Cost");
            LabelLastCaseCost->hide();
            LastCaseCostBox->hide();
        } else {
            LastCostBox->SetDataField("Orig_Cost");
        }
        bool go_on = true;
        if (load) load(load_owner, *record_, go_on);
        // Read after the load, so that a caption the loader gives to the CODE field is the one
        // shown.
        const std::string label = record_->FieldByName("CODE").DisplayLabel();
        LabelCode->setText(QString::fromStdString((label.empty() ? std::string("Product Code") : label) + ":"));
        write_back_ = std::move(write_back);
        write_owner_ = write_owner;
        RecomputeMargins(true, true);
        show_special_orders();
        loading_ = false;
        if (sales_only_) {
            SalesClick();
        } else if (ShowModal(ui_) == pui::ModalResult::OK) {
            // The record is posted first, so the write-back reads finished values from the dialog.
            if (record_->State() != pd::DataSetState::Browse) record_->Post();
            if (write_back_) write_back_(write_owner_, *this);
            result = 1;
        }
    } catch (const std::exception&) {
        loading_ = false;
        result = 0;
    }
    // Every way out passes here, so the department table is closed when the run ends and not held
    // until the dialog is destroyed.
    if (dept_ && dept_->Active()) dept_->Close();
    return result;
}

// Opens the sales figures of the item, either from the button or directly from Execute in the
// sales-only run, where this dialog itself is not shown.
void TPO_ItemDetailDlg::SalesClick() {
    TFormMonthlyWeekly sales(setup_, clock_, ui_, this);
    sales.ItemCode = platform::trim(record_->FieldByName("CODE").AsString());
    sales.DataDir = setup_.DataDir;
    sales.StoreNumber = StoreNumber;
    const QRect desktop = QApplication::primaryScreen() ? QApplication::primaryScreen()->availableGeometry()
                                                         : QRect(0, 0, 1024, 768);
    // Centres the 735 wide window on the free part of the screen: with 1920 available from 0 the
    // left edge is 592.
    const int left = desktop.left() + (desktop.width() - 735) / 2;
    if (sales_only_) {
        sales.setWindowFlag(Qt::Tool, true);
        const QWidget* plu = Box("PLU_NUM");
        // The sales-only window starts at the top of the screen and is as high as the upper part
        // of this dialog down to the PLU_NUM box, but at least 300.
        const int height = plu ? plu->geometry().bottom() + 10 : 300;
        sales.setGeometry(left, desktop.top(), 735, std::max(height, 300));
    } else {
        const QWidget* desc = Box("DESC");
        // The box position is relative to this dialog and has to be mapped to the screen. The
        // sales window then starts just below the description, leaving code and description
        // readable, and runs to the bottom of the screen.
        const int top = desc ? mapToGlobal(desc->geometry().bottomLeft()).y() : desktop.top();
        sales.setGeometry(left, top, 735, std::max(desktop.bottom() - top, 300));
    }
    sales.Prepare();
    if (sales_only_) close();
}

} // namespace orderdesk
