// Posting a sale's customer balance, points and promotions into the store customer file.
#include "register/sync/customer_totals.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/error.h"
#include "platform/text/strings.h"
#include "register/core/register_context.h"
#include "register/core/setting_numbers.h"
#include "register/data/data_context.h"
#include "register/data/dates.h"
#include "register/data/messages.h"
#include "register/data/record_layer.h"
#include "register/data/record_view.h"
#include "register/data/rounding.h"
#include "register/sync/relay_to_terminals.h"
#include "register/sync/sync_engine.h"
#include "register/tables/table_classes.h"
#include "shared/sale/transaction_buffer.h"
#include "shared/settings/storetag_layout.h"

namespace reg {

namespace {

constexpr int kSlots = 10;
constexpr int kGoodsLine = 0;
constexpr int kDiscountLine = 5;
constexpr int kPaymentOnAccount = 6;
constexpr int kNoPointsType = 10;
constexpr int kReturnType = 2;
constexpr int kReturnStatusWithPoints = 7;
constexpr int kStatusNoMaximum = 1;

std::string line_text(const shared::ConstSaleFields& line, const char* name) {
    return platform::trim(line.text(name));
}

// MEMBER holds a flag (0 or 1) or, in older layouts, a character.
bool is_member(const RecordView& customer) {
    try {
        return customer.number("MEMBER") != 0;
    } catch (const platform::Error&) {
        return !platform::trim(customer.text("MEMBER")).empty();
    }
}

std::uint8_t update_byte(const shared::TransactionBuffer& sale) {
    return static_cast<std::uint8_t>(sale.header().integer("member_upd"));
}

void clear_bits(shared::TransactionBuffer& sale, std::uint8_t bits) {
    sale.header().set_integer("member_upd", update_byte(sale) & static_cast<std::uint8_t>(~bits));
}

// The store customer record the file stands on, locked and read again into the engine's
// buffer: each group computes its change from what the record holds now, since other
// registers post to the same customer. False (logged; the group's bits stay for a later pass)
// when another user holds the record or deleted it.
bool lock_customer(SyncEngine& engine, const shared::TransactionBuffer& sale, const char* what) {
    RecordHandle& file = engine.StoreCustomer();
    if (engine.context().layer().bp_lock_reread(file.handle, file.buffer, "CUSTOMER") == 1) return true;
    engine.context().LogDiagnostic("posting pass: " + std::string(what) + " of customer " +
                                   line_text(sale.header(), "custcode") +
                                   " not posted: the store customer record is locked by another user");
    return false;
}

// Writes the locked record, which lets go of its lock.
void write_customer(SyncEngine& engine) {
    RecordHandle& file = engine.StoreCustomer();
    BpLayer& layer = engine.context().layer();
    if (layer.bp_write_release(file.handle, file.buffer) != 1) throw platform::Error("store customer record not written");
}

// Lets go of the locked record when the group changed nothing.
void unlock_customer(SyncEngine& engine) {
    RecordHandle& file = engine.StoreCustomer();
    engine.context().layer().bp_unlock_record(file.handle);
}

// The total cost of the sale's lines found in the store product table with a cost.
double cost_of_lines(SyncEngine& engine, const shared::TransactionBuffer& sale) {
    TTableNetPlu& plu = engine.NetPlu();
    double cost = 0;
    for (int n = 0; n < sale.line_count(); ++n) {
        const shared::ConstSaleFields line = sale.line(n);
        const std::string code = line_text(line, "code");
        if (code.empty() || !plu.FindCode(code)) continue;
        const double item_cost = plu.FieldByName("cost").AsFloat();
        if (item_cost != 0) cost = round_cents(cost + round_cents(item_cost * line.real("qty")));
    }
    return cost;
}

bool post_balance(SyncEngine& engine, shared::TransactionBuffer& sale, RecordView& customer) {
    if (!lock_customer(engine, sale, "balance")) return false;
    const shared::ConstSaleFields header = sale.header();
    const double before = customer.number("BALANCE");
    double after = before;
    if (header.integer("type") == kPaymentOnAccount) {
        after = round_cents(before - header.real("total"));
    } else {
        const std::int64_t pay_type = StoreNumber(engine.context(), shared::StoreTagField::on_acct_type);
        if (pay_type >= 1 && pay_type <= 12) {
            const double tender = header.real("payamoun", static_cast<std::size_t>(pay_type - 1));
            if (tender != 0) after = round_cents(tender + before);
        }
    }
    if (after != before) {
        customer.set_number("BALANCE", after);
        write_customer(engine);
        engine.RelayToTerminals(relay_kind::Balance);
    } else {
        unlock_customer(engine);
    }
    clear_bits(sale, customer_update::Balance);
    return true;
}

bool post_points(SyncEngine& engine, shared::TransactionBuffer& sale, RecordView& customer) {
    if (!lock_customer(engine, sale, "points")) return false;
    const SalePoints points = PointsOfSale(sale, &customer, PointsRulesOf(engine.context()));
    if (points.awarded != 0) {
        const shared::ConstSaleFields header = sale.header();
        customer.set_number("PTS-AWRD", round_cents(customer.number("PTS-AWRD") + points.awarded));
        customer.set_date("LP-JDATE", today_packed(engine.context().data()));
        customer.set_number(
            "LP-STORE", static_cast<double>(StoreNumber(engine.context(), shared::StoreTagField::store_num)));
        customer.set_number("TOT-PURCH", round_cents(customer.number("TOT-PURCH") + header.real("taxable")));
        customer.set_number("TOT-TRANS", customer.number("TOT-TRANS") + 1);
        customer.set_number("TOT-COST",
                            round_cents(customer.number("TOT-COST") + cost_of_lines(engine, sale)));
    }
    if (points.redeemed != 0)
        customer.set_number("PTS-REDM", round_cents(customer.number("PTS-REDM") + points.redeemed));
    if (points.awarded != 0 || points.redeemed != 0) {
        customer.set_number("PTS-BAL",
                            round_cents(points.awarded + customer.number("PTS-BAL") - points.redeemed));
        write_customer(engine);
        engine.RelayToTerminals(points.awarded != 0 ? relay_kind::Points : relay_kind::PointsRedeemed);
    } else {
        unlock_customer(engine);
    }
    clear_bits(sale, customer_update::Points | customer_update::MorePoints);
    return true;
}

bool post_promotions(SyncEngine& engine, shared::TransactionBuffer& sale, RecordView& customer) {
    if (!lock_customer(engine, sale, "promotions")) return false;
    const shared::ConstSaleFields header = sale.header();
    const PackedDate sale_date = daynum_to_packed(static_cast<std::int32_t>(header.integer("date")));
    bool changed = false;
    for (int n = 0; n < sale.line_count(); ++n) {
        const shared::ConstSaleFields line = sale.line(n);
        if (line.integer("type") != kGoodsLine) continue;
        double quantity = line.real("qty");
        if (quantity == 0) continue;
        const std::string code = line_text(line, "code");
        for (int slot = 0; slot < kSlots && quantity != 0; ++slot) {
            if (customer.number("PROMOSTAT", slot) != 1) continue;
            if (platform::trim(customer.text("PROMOCODE", slot)) != code) continue;
            const PackedDate from = customer.date("PROMODATE", slot);
            if (from != 0 && packed_to_daynum(from) > packed_to_daynum(sale_date)) continue;
            const double limit = customer.number("PROMOQTY", slot);
            const double sold = customer.number("PROMOSOLD", slot);
            if (sold + quantity > limit) {
                quantity = sold + quantity - limit;
                customer.set_number("PROMOSOLD", limit, slot);
            } else {
                customer.set_number("PROMOSOLD", sold + quantity, slot);
                quantity = 0;
            }
            if (customer.number("PROMOSOLD", slot) >= limit) customer.set_number("PROMOSTAT", 2, slot);
            changed = true;
        }
    }
    if (changed) {
        write_customer(engine);
        engine.RelayToTerminals(relay_kind::Promotions);
    } else {
        unlock_customer(engine);
    }
    clear_bits(sale, customer_update::Promotions);
    return true;
}

} // namespace

PointsRules PointsRulesOf(const RegisterContext& context) {
    PointsRules rules;
    rules.program = StoreNumber(context, shared::StoreTagField::points_loyalty_program) != 0;
    rules.percentage = StoreReal(context, shared::StoreTagField::points_percentage);
    rules.threshold = StoreReal(context, shared::StoreTagField::points_threshhold);
    rules.based_on =
        static_cast<int>(StoreNumber(context, shared::StoreTagField::points_calculation_based_on));
    rules.maximum = StoreReal(context, shared::StoreTagField::points_awarded_total_maximum);
    return rules;
}

SalePoints PointsOfSale(const shared::TransactionBuffer& sale, const RecordView* customer,
                        const PointsRules& rules) {
    SalePoints points;
    const shared::ConstSaleFields header = sale.header();
    const std::int64_t type = header.integer("type");
    const std::int64_t status = header.integer("status");
    if (!rules.program || !customer || !is_member(*customer) || type == kNoPointsType ||
        (type == kReturnType && status != kReturnStatusWithPoints))
        return points;
    if (rules.percentage != 0) {
        double base = 0;
        if (rules.based_on == 0) {
            base = round_cents(header.real("taxable"));
        } else if (rules.based_on == 1) {
            for (int n = 0; n < sale.line_count(); ++n) {
                const shared::ConstSaleFields line = sale.line(n);
                if (line.integer("type") != kGoodsLine || line.integer("void") != 0) continue;
                const double multiplier = static_cast<double>(line.integer("pts_item") & 0x0F);
                base = round_cents(base + round_cents(multiplier * line.real("amount")));
                const double deposit = line.real("hashprice");
                if (line.integer("pts_dep") != 0 && deposit != 0)
                    base = round_cents(base + round_cents(deposit * line.real("qty")));
            }
        }
        const double threshold = std::fabs(rules.threshold);
        if (threshold != 0) base = round_cents(threshold * std::floor(base / threshold));
        points.awarded = round_cents(base * rules.percentage * 0.01);
    }
    for (int n = 0; n < sale.line_count(); ++n) {
        const shared::ConstSaleFields line = sale.line(n);
        if (line.integer("type") != kDiscountLine) continue;
        const std::string dept = line_text(line, "dept");
        if (dept == "T") points.redeemed = round_cents(points.redeemed + line.real("discount"));
        if (dept == "BC") points.redeemed = round_cents(points.redeemed + line.real("amount"));
    }
    if (status != kStatusNoMaximum && rules.maximum > 0) {
        const double excess =
            round_cents(customer->number("PTS-BAL") + points.awarded - points.redeemed - rules.maximum);
        if (excess > 0) points.awarded = round_cents(points.awarded - std::min(excess, points.awarded));
    }
    return points;
}

bool OpenStoreCustomers(SyncEngine& engine) {
    RegisterContext& context = engine.context();
    RecordHandle& file = engine.StoreCustomer();
    if (file.open()) return true;
    BpLayer& layer = context.layer();
    RegisterDataContext& data = context.data();
    const bool alternate = data.alternate_dirs();
    const bool windows = data.windows_dirs();
    data.set_data_dir_mode(false, false); // the store's shared data directory
    int handle = -1;
    try {
        handle = layer.bp_open("CUSTOMER");
    } catch (...) {
        data.set_data_dir_mode(alternate, windows);
        throw;
    }
    data.set_data_dir_mode(alternate, windows);
    if (handle < 0 || layer.bp_select_tag(handle, "CODE") < 0) {
        if (handle >= 0) layer.bp_close(handle);
        std::string text;
        format_string(text, "%s CUSTOMER %s", context.LanguageTexts.TextAt(kStoreCustomerText1).c_str(),
                      context.LanguageTexts.TextAt(kStoreCustomerText2).c_str());
        show_message(data, 3, text);
        return false;
    }
    file.handle = handle;
    file.buffer = layer.bp_alloc_record(handle);
    return true;
}

void CloseStoreCustomers(SyncEngine& engine) {
    RecordHandle& file = engine.StoreCustomer();
    if (!file.open()) return;
    engine.context().layer().bp_close(file.handle);
    file.handle = -1;
    file.buffer.clear();
}

bool FindSaleCustomer(SyncEngine& engine, const shared::TransactionBuffer& sale) {
    RecordHandle& file = engine.StoreCustomer();
    if (!file.open()) return false;
    BpLayer& layer = engine.context().layer();
    if (file.buffer.empty()) file.buffer = layer.bp_alloc_record(file.handle);
    const std::string code = platform::trim(sale.header().text("custcode"));
    if (code.empty()) return false;
    layer.bp_clear_record(file.handle, file.buffer);
    layer.view(file.handle, file.buffer).set_text("CODE", code);
    return layer.bp_seek(file.handle, file.buffer) == 1;
}

bool CopyNewCustomer(SyncEngine& engine, shared::TransactionBuffer& sale, bool& known) {
    const std::uint8_t bits = update_byte(sale);
    if (!(bits & customer_update::NewCustomer) || !(bits & customer_update::Balance)) return false;
    BpLayer& layer = engine.context().layer();
    RecordHandle& local = engine.context().Handles.customer;
    RecordHandle& store = engine.StoreCustomer();
    const std::string code = platform::trim(sale.header().text("custcode"));
    BpRecord found = layer.bp_alloc_record(local.handle);
    layer.view(local.handle, found).set_text("CODE", code);
    if (!code.empty() && layer.bp_seek(local.handle, found) == 1) {
        const RecordView from = layer.view(local.handle, found);
        if (store.buffer.empty()) store.buffer = layer.bp_alloc_record(store.handle);
        RecordView to = layer.view(store.handle, store.buffer);
        if (known) {
            // The local fields go onto the store record as it is now, so that its balances and
            // the fields left empty here keep what other registers wrote.
            if (!lock_customer(engine, sale, "fields")) return false;
            const auto copy = [&](const char* name, int element = 0) {
                if (!from.has_field(name) || !to.has_field(name)) return;
                try {
                    const std::string value = from.text(name, element);
                    if (!platform::trim(value).empty()) to.set_text(name, value, element);
                } catch (const platform::Error&) {
                    const double value = from.number(name, element); // flags kept as numbers
                    if (value != 0) to.set_number(name, value, element);
                }
            };
            for (const char* name : {"LASTNAME", "FIRSTNAME", "PHONE", "FAX", "GSTEXEMPT", "PSTEXEMPT",
                                     "TX3EXEMPT", "TX4EXEMPT"})
                copy(name);
            for (int line = 0; line < 4; ++line)
                copy("ADDRESS", line);
            for (int line = 0; line < 2; ++line)
                copy("CONTACT", line);
            if (layer.bp_table_has_column(store.handle, "SEARCH00"))
                for (int slot = 0; slot < kSlots; ++slot)
                    copy("SEARCH", slot);
            write_customer(engine);
        } else {
            if (found.size() != store.buffer.size())
                throw platform::Error("the register's and the store's customer files differ in layout");
            std::copy(found.begin(), found.end(), store.buffer.begin());
            for (const char* name : {"BALANCE", "PTS-AWRD", "PTS-REDM", "PTS-BAL", "TOT-PURCH", "TOT-TRANS"})
                to.set_number(name, 0);
            if (layer.bp_append(store.handle, store.buffer) != 1)
                throw platform::Error("store customer record not appended");
        }
        engine.RelayToTerminals(relay_kind::NewCustomer);
        known = true;
    }
    clear_bits(sale, customer_update::NewCustomer | customer_update::Bit80);
    return true;
}

bool PostCustomerTotals(SyncEngine& engine, shared::TransactionBuffer& sale) {
    RecordHandle& file = engine.StoreCustomer();
    RecordView customer = engine.context().layer().view(file.handle, file.buffer);
    bool ran = false;
    const std::uint8_t bits = update_byte(sale);
    if (bits & customer_update::Balance) ran = post_balance(engine, sale, customer) || ran;
    if (bits & (customer_update::Points | customer_update::MorePoints))
        ran = post_points(engine, sale, customer) || ran;
    if ((bits & customer_update::Promotions) && engine.context().Handles.customer.open() &&
        engine.context().layer().bp_table_has_column(engine.context().Handles.customer.handle, "PROMOCOD00"))
        ran = post_promotions(engine, sale, customer) || ran;
    if (bits & customer_update::Bit20) {
        clear_bits(sale, customer_update::Bit20 | customer_update::Bit80);
        ran = true;
    }
    return ran;
}

bool PostSaleCustomer(SyncEngine& engine, shared::TransactionBuffer& sale) {
    bool known = FindSaleCustomer(engine, sale);
    bool rewrite = false;
    if (update_byte(sale) & customer_update::NewCustomer) rewrite = CopyNewCustomer(engine, sale, known);
    if (known) rewrite = PostCustomerTotals(engine, sale) || rewrite;
    return rewrite;
}

} // namespace reg
