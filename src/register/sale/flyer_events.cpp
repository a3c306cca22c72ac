// Flyer event pricing (see flyer_events.h).
#include "register/sale/flyer_events.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <exception>
#include <limits>
#include <set>
#include <span>
#include <string>
#include <utility>

#include "platform/binary/record_image.h"
#include "platform/core/error.h"
#include "platform/text/strings.h"
#include "register/core/register_context.h"
#include "register/data/rounding.h"
#include "register/data/settings_files.h"
#include "register/sale/item_input.h"
#include "register/sale/sale_lines.h"
#include "shared/sale/transaction_buffer.h"
#include "shared/settings/storetag_layout.h"

namespace reg {

namespace {

using shared::StoreTagField;

// Prices a store's flyer event by adding negative-price lines to the open sale. At start-up
// CreateFlyerEventQueries opens the pricing and department tables and leaves them in the context.
// RunFlyerEvent then makes one TProcessFlyerEvent per press, which first adds up the qualifying
// amount and, if that reaches the minimum, walks the sale item by item. For an item of the event
// it gathers the quantity not yet counted, limits it through TSaleQtyMinMax and enters a discount
// line. The line numbers already counted stay in the context's Sale, so a later press works only
// on what was added since.
std::string upper(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

// The event code fills its six bytes without a terminating zero when it is six characters long.
std::string event_code(const RegisterContext& context) {
    std::string code = platform::read_bytes(context.settings().store_block(),
                                            shared::storetag_field(StoreTagField::conditional_sale_event));
    const std::size_t end = code.find('\0');
    if (end != std::string::npos) code.resize(end);
    return code;
}

double minimum_eligible(const RegisterContext& context) {
    const std::span<const std::uint8_t> block = context.settings().store_block();
    const platform::BinaryField& f = shared::storetag_field(StoreTagField::transaction_minimum_eligible);
    // A settings block too short to hold the field gives a minimum of 0, which a sale with no
    // qualifying amount already reaches.
    if (block.size() < f.offset + f.size()) return 0.0;
    return platform::read_real(block, f);
}

// The event query: the event's rows of pricing.dbf (the table side upper-cased).
class EventQuery : public TOrvantaQry {
public:
    EventQuery(RegisterSettings& settings, std::string_view event) : TOrvantaQry(settings, "pricing.dbf") {
        begin();
        line(" select * from " + QuotedPath());
        line(" where upper(evnt_code) = :evnt_code ");
        ParamByName("evnt_code").SetAsString(event);
    }
    using TOrvantaQry::open_rows;
};

// Department codes compare as numbers when both are numbers (the table keeps them numeric),
// else as trimmed text.
bool same_department(const std::string& table_code, const std::string& line_code) {
    // Both codes must be used up to their last character to count as numbers: "07" and "7" both
    // read as 7 and match, while "7A" stops at the A and falls back to the text comparison.
    // from_chars skips no leading blanks, so the caller trims both sides first.
    double a = 0.0;
    double b = 0.0;
    const auto [end_a, error_a] = std::from_chars(table_code.data(), table_code.data() + table_code.size(), a);
    const auto [end_b, error_b] = std::from_chars(line_code.data(), line_code.data() + line_code.size(), b);
    if (error_a == std::errc() && error_b == std::errc() && end_a == table_code.data() + table_code.size() &&
        end_b == line_code.data() + line_code.size() && !table_code.empty() && !line_code.empty())
        return a == b;
    return table_code == line_code;
}

// Without an open transaction the count is 0, so the loops below never reach their use of
// Transaction.
int line_count(const RegisterContext& context) {
    return context.Transaction ? context.Transaction->line_count() : 0;
}

} // namespace

TFlyerEventActive::TFlyerEventActive(RegisterSettings& settings, std::string_view event) {
    EventQuery query(settings, event);
    active_ = query.open_rows() > 0;
    query.Close();
}

TEventPricingQry::TEventPricingQry(RegisterSettings& settings, std::string event_code)
    : TOrvantaQry(settings, "pricing.dbf"), event_(std::move(event_code)) {
    begin();
    line(" select * from " + QuotedPath());
    line(" where upper(evnt_code) = :evnt_code ");
    ParamByName("evnt_code").SetAsString(event_);
    Open();
}

double TEventPricingQry::EventPrice(std::string_view code) {
    const std::string wanted = platform::trim(code);
    if (wanted.empty() || !Active()) return -1.0;
    const std::string event = platform::trim(event_);
    // The open row set has one cursor, shared by the calls, so each search starts again from First
    // and leaves the cursor where it stopped. The event code is compared again here, row by row,
    // besides the query's own condition.
    for (First(); !Eof(); Next()) {
        if (upper(platform::trim(FieldByName("evnt_code").AsString())) == event &&
            platform::trim(FieldByName("item_code").AsString()) == wanted)
            return FieldByName("sale_amt").AsFloat();
    }
    return -1.0;
}

bool TEventPricingQry::InEvent(std::string_view code) {
    // An event price of 0 still counts as being in the event, since only a negative answer means
    // no.
    return EventPrice(code) >= 0.0;
}

TDeptTransMinQry::TDeptTransMinQry(RegisterSettings& settings) : TOrvantaQry(settings, "dept.dbf") {
    begin();
    line(" select * from " + QuotedPath());
    line(" where transmin = true ");
    Open();
}

bool TDeptTransMinQry::IsTransMinDept(std::string_view department) {
    if (!Active() || FindField("transmin") == nullptr) return false;
    const std::string wanted = platform::trim(department);
    for (First(); !Eof(); Next())
        if (same_department(platform::trim(FieldByName("code").AsString()), wanted) &&
            FieldByName("transmin").AsBoolean())
            return true;
    return false;
}

TSaleQtyMinMax::TSaleQtyMinMax(RegisterContext& context)
    : TOrvantaQry(context.settings(), "plu.dbf"), context_(context) {}

int TSaleQtyMinMax::IndexOfName(std::string_view name) const {
    const auto it = std::find(names_.begin(), names_.end(), name);
    return it == names_.end() ? -1 : static_cast<int>(it - names_.begin());
}

std::string TSaleQtyMinMax::MaxSaleQtyText(std::string_view code) {
    begin();
    line(" select maxsaleqty from " + QuotedPath());
    line(" where code = :code ");
    ParamByName("code").SetAsString(code);
    Open();
    std::string text;
    if (!Eof() && !FieldByName("maxsaleqty").IsNull()) text = FieldByName("maxsaleqty").AsString();
    Close();
    return text;
}

double TSaleQtyMinMax::MaxSaleQty(std::string_view code) {
    std::string text;
    // A failed read is logged and leaves the text empty, which ends as no cap, so a table problem
    // does not stop the sale. A fatal exit request is passed on instead of being logged.
    try {
        text = platform::trim(MaxSaleQtyText(code));
    } catch (const platform::FatalExitRequested&) {
        throw;
    } catch (const std::exception& e) {
        context_.LogDiagnostic(std::string("MaxSaleQty except ") + e.what());
    }
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be a finite number: "12" gives 12, while "12 ea" or "inf" gives the
    // largest double. A plain "0" is a real cap and leaves no room for a discount.
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::numeric_limits<double>::max();
    return value;
}

double TSaleQtyMinMax::DiscountedQty(std::string_view code) {
    // Made only for its line test; its Process is not run here.
    TProcessFlyerEvent event(context_);
    const std::string wanted = platform::trim(code);
    double quantity = 0.0;
    for (int i = 0; i < line_count(context_); ++i) {
        const shared::ConstSaleFields line = std::as_const(*context_.Transaction).line(i);
        if (platform::trim(line.text("code")) == wanted && event.IsEventDiscountLine(i)) quantity += line.real("qty");
    }
    return quantity;
}

TProcessFlyerEvent::TProcessFlyerEvent(RegisterContext& context)
    : context_(context), eligibility_(std::make_unique<TEligibility>()) {}

// Wider than IsEventDiscountLine: a discount line, with its negative price, is also a return line
// here, which keeps Process from counting its own lines as goods. The index is not checked and
// must be below the line count.
bool TProcessFlyerEvent::IsReturnLine(int index) const {
    const shared::ConstSaleFields line = std::as_const(*context_.Transaction).line(index);
    return line.real("price") < 0.0 || line.real("qty") < 0.0;
}

bool TProcessFlyerEvent::IsEventDiscountLine(int index) const {
    const shared::ConstSaleFields line = std::as_const(*context_.Transaction).line(index);
    return line.real("price") < 0.0 && line.real("qty") > 0.0;
}

// Amount is added to and not reset, so a second call on the same object would count the sale
// twice. The price test leaves discount lines out, but a negative quantity at a positive price
// lowers the amount: 3 x 10.00 and -1 x 10.00 give 20.00.
bool TProcessFlyerEvent::IsEligible() {
    FlyerEventQueries& queries = *context_.FlyerEvents;
    for (int i = 0; i < line_count(context_); ++i) {
        const shared::ConstSaleFields line = std::as_const(*context_.Transaction).line(i);
        const std::string code = platform::trim(line.text("code"));
        const double price = line.real("price");
        if (!queries.Pricing->InEvent(code) && price > 0.0 &&
            queries.Departments->IsTransMinDept(line.text("dept")))
            eligibility_->Amount += price * line.real("qty");
    }
    return eligibility_->Amount >= minimum_eligible(context_);
}

void TProcessFlyerEvent::Process() {
    // IsEligible uses the context's queries without a check, so this test has to come first.
    if (!context_.FlyerEvents || !context_.FlyerEvents->Active || !context_.FlyerEvents->Active->IsActive())
        return;
    // Leaving before any line is marked as counted keeps them all open for a later press, when the
    // sale may have reached the minimum.
    if (!IsEligible()) return;
    TEventPricingQry& pricing = *context_.FlyerEvents->Pricing;
    std::vector<std::string>& counted = context_.Sale.flyerCountedLines;
    std::set<std::string> handled;
    // Taken once, so lines that add_detail puts after these are not visited in this run.
    const int count = line_count(context_);
    for (int i = 0; i < count; ++i) {
        std::string code;
        std::string department;
        double price = 0.0;
        {
            const shared::ConstSaleFields line = std::as_const(*context_.Transaction).line(i);
            code = platform::trim(line.text("code"));
            department = platform::trim(line.text("dept"));
            price = line.real("price");
        }
        if (handled.count(code) != 0) continue;
        double quantity = 0.0;
        // Starting at i misses nothing, because an earlier line with the same code would have put
        // the code in handled.
        for (int j = i; j < count; ++j) {
            const shared::ConstSaleFields other = std::as_const(*context_.Transaction).line(j);
            const std::string number = std::to_string(j);
            if (platform::trim(other.text("code")) == code && !IsReturnLine(j) && pricing.InEvent(code) &&
                std::find(counted.begin(), counted.end(), number) == counted.end()) {
                counted.push_back(number);
                quantity += other.real("qty");
            }
        }
        handled.insert(code);
        if (quantity <= 0.0) continue;
        double discounted = 0.0;
        {
            TSaleQtyMinMax caps(context_);
            // The cap holds for the whole sale, so what earlier discount lines cover is taken off
            // first. With a cap of 6, 4 already discounted and 3 new, the room is 2 and only 2 get
            // the event price. Without a cap the room is huge and the full quantity passes.
            const double room = caps.MaxSaleQty(code) - caps.DiscountedQty(code);
            if (room > 0.0) discounted = room >= quantity ? quantity : room;
        }
        if (discounted <= 0.0) continue;
        // The goods keep their own price and the difference goes on a separate line: 5.00 with an
        // event price of 3.50 gives a price of -1.50, and a quantity of 2 takes 3.00 off.
        const double unit_discount = price - pricing.EventPrice(code);
        ItemInputRequest request;
        request.price = -unit_discount;
        request.quantity = discounted;
        std::string entry = code;
        // The line is added only when input_detail answers 1; after another answer the loop goes
        // on to the next item.
        if (input_detail(context_, entry, department, request) == 1) add_detail(context_);
    }
}

void CreateFlyerEventQueries(RegisterContext& context) {
    try {
        // Built aside and moved into the context once all three exist, so a failure halfway cannot
        // leave a partly filled set there.
        auto queries = std::make_shared<FlyerEventQueries>();
        const std::string event = event_code(context);
        queries->Active = std::make_unique<TFlyerEventActive>(context.settings(), event);
        queries->Pricing = std::make_unique<TEventPricingQry>(context.settings(), event);
        queries->Departments = std::make_unique<TDeptTransMinQry>(context.settings());
        context.FlyerEvents = std::move(queries);
    } catch (const platform::FatalExitRequested&) {
        throw;
    } catch (const std::exception& e) {
        context.LogDiagnostic(std::string("flyer event queries except ") + e.what());
        context.FlyerEvents.reset();
    }
}

void RunFlyerEvent(RegisterContext& context) {
    if (!context.FlyerEvents) {
        if (!context.FlyerEventsMissingLogged) context.LogDiagnostic("flyer event not available");
        context.FlyerEventsMissingLogged = true;
        return;
    }
    // A new object for each press starts the qualifying amount at 0.
    TProcessFlyerEvent event(context);
    event.Process();
}

} // namespace reg
