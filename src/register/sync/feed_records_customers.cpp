// The customer records of the change feed: 183/41 (the customer's fields) and 183/99 (its
// loyalty fields) on the register's customer file, applied in link mode 3 or when forced by
// the customer information step.
//
// 183/41 takes two writers' codes. The registers' own relay writes the promotion and search
// slots as M to S followed by the slot digit, a colon and the value; the office's customer
// form writes its change codes, where M to S without a slot are the birth date, the points
// awarded, redeemed and balance, the last purchase's date and store and the number of
// purchases, and J to Z, Z1: to Z4:, %NOTES1: to %NOTES6: and the lower-case e, m, n, o, p
// are fields of their own. Letters are read in either case except those five lower-case
// ones. A field the customer file lacks is skipped.
#include <cctype>
#include <exception>
#include <functional>
#include <span>
#include <string>

#include "platform/core/error.h"
#include "platform/text/strings.h"
#include "register/core/register_context.h"
#include "register/data/dates.h"
#include "register/data/record_layer.h"
#include "register/data/record_view.h"
#include "register/data/settings_files.h"
#include "register/sync/feed_pass.h"
#include "register/sync/feed_records.h"
#include "register/sync/sync_engine.h"
#include "shared/layouts/layout_file.h"
#include "shared/settings/storetag_layout.h"

namespace reg {

namespace {

bool customers_linked(FeedPass& pass) {
    RegisterSettings& settings = pass.context().settings();
    if (!settings.store_tag_ptr()) settings.store_tag();
    return settings.number(settings.store_block(),
                           shared::storetag_field(shared::StoreTagField::support_network_offline)) ==
           link_mode::DirectStockAndCustomers;
}

// The customer of field 2, locked and read again into the buffer (or a new record holding
// CODE), so that the fields the line does not carry keep what the record holds now: a buffer
// that already holds the customer (the customer information step's) is read again as well. A
// customer locked or deleted by another user raises (the record layer has told the clerk).
struct CustomerRecord {
    BpLayer& layer;
    int handle;
    std::span<std::uint8_t> record;
    bool found = false;

    RecordView view() const { return layer.view(handle, record); }
};

std::optional<CustomerRecord> read_customer(FeedPass& pass, bool force) {
    if (!force && !customers_linked(pass)) return std::nullopt;
    const int handle = pass.FileHandle(FeedRecordFile::Customers);
    const std::string code = pass.FieldText(2);
    if (handle < 0 || code.empty() || code.size() > 15) return std::nullopt;
    BpLayer& layer = pass.context().layer();
    const std::span<std::uint8_t> buffer = pass.CustomerRecord();
    CustomerRecord customer{layer, handle, buffer};
    const std::string code_text = feed_text(code, 15);
    BpRecord scratch(buffer.size(), 0);
    layer.bp_clear_record(handle, scratch);
    layer.view(handle, scratch).set_text("CODE", code_text);
    customer.found = layer.bp_seek(handle, scratch) == 1;
    if (!customer.found) {
        layer.bp_clear_record(handle, buffer);
        customer.view().set_text("CODE", code_text);
    } else if (layer.bp_lock_reread(handle, buffer, "CUSTOMER") != 1) {
        throw platform::Error("customer " + code + " not changed: its record is locked by another user");
    }
    return customer;
}

// Writes the customer (letting go of its lock) or appends the new one.
void store_customer(const CustomerRecord& customer) {
    const int result = customer.found ? customer.layer.bp_write_release(customer.handle, customer.record)
                                      : customer.layer.bp_append(customer.handle, customer.record);
    if (result < 0) throw platform::Error("customer record not written");
}

// A day-number date: the packed date of the eight digits, 0 when it is not one.
void put_date(RecordView& view, std::string_view name, std::string_view value, int element = 0) {
    view.set_date(name, feed_packed_date(value).value_or(0), element);
}

// A text field; a field this file keeps as a number takes the value as a number.
void put_text(RecordView& view, std::string_view name, std::string_view value, std::size_t width,
              int element = 0) {
    try {
        view.set_text(name, feed_text(value, width), element);
    } catch (const platform::Error&) {
        view.set_number(name, feed_number(value), element);
    }
}

// A whole number; a field this file keeps as a date takes it as a day number.
void put_integer(RecordView& view, std::string_view name, std::string_view value) {
    const auto number = static_cast<std::int32_t>(feed_number(value));
    try {
        view.set_number(name, number);
    } catch (const platform::Error&) {
        view.set_date(name, daynum_to_packed(number));
    }
}

// The first of the names the file has (its layout and its table), or null.
const char* present(const CustomerRecord& customer, std::initializer_list<const char*> names) {
    const RecordView view = customer.view();
    for (const char* name : names)
        if (view.has_field(name) && customer.layer.bp_table_has_column(customer.handle, name)) return name;
    return nullptr;
}

bool has_column(const CustomerRecord& customer, const char* column) {
    return customer.layer.bp_table_has_column(customer.handle, column);
}

// Whether the file has the field: in its layout and as a column of its table (the column
// under the table's name for it, "PTS-AWRD" as PTS_AWRD, an array by its first element).
bool has_field(const CustomerRecord& customer, const char* name) {
    const RecordView view = customer.view();
    if (!view.has_field(name)) return false;
    const shared::LayoutField& field = view.field(name);
    return customer.layer.bp_table_has_column(customer.handle,
                                              shared::table_field_name(name, 0, field.table_elements));
}

// A flag's value: "1" (the office's true), also Y, YES, T and TRUE in either case.
bool feed_flag(std::string_view value) {
    std::string v = platform::trim(value);
    for (char& c : v)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return v == "1" || v == "Y" || v == "YES" || v == "T" || v == "TRUE";
}

// The tag of a 183/41 field: letters in either case, except the lower-case codes the office
// gives fields of their own (e expiry, m e-mail, n and o tax 3 and 4 exemptions, p shift
// scan), which are kept as they are.
char customer_tag(char c) {
    switch (c) {
    case 'e':
    case 'm':
    case 'n':
    case 'o':
    case 'p':
        return c;
    default:
        return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
}

// Runs one tag: a tag that fails is skipped.
void tag_step(FeedPass& pass, char tag, const std::function<void()>& apply) {
    try {
        apply();
    } catch (const platform::FatalExitRequested&) {
        throw;
    } catch (const std::exception& e) {
        pass.context().LogDiagnostic(std::string("customer record tag ") + tag + " skipped: " + e.what());
    }
}

} // namespace

int ApplyCustomerRecordLine(FeedPass& pass, bool force) {
    if (pass.FieldCount() < 3 || pass.FieldInt(0) != 183 || pass.FieldInt(1) != 41) return 0;
    std::optional<CustomerRecord> customer = read_customer(pass, force);
    if (!customer) return 0;
    RecordView view = customer->view();
    bool remove = false;
    for (int n = 3; n < pass.FieldCount(); ++n) {
        const std::string field = pass.FieldText(n);
        if (field.empty()) continue;
        const char tag = customer_tag(field[0]);
        const std::string_view value = std::string_view(field).substr(1);
        // The fields a customer file may lack: a field the file has not is skipped.
        const auto on_file = [&](const char* name, const std::function<void(const char*)>& put) {
            if (has_field(*customer, name)) put(name);
        };
        const auto text_field = [&](const char* name, std::size_t width) {
            on_file(name, [&](const char* f) { put_text(view, f, value, width); });
        };
        const auto number_field = [&](const char* name) {
            on_file(name, [&](const char* f) { view.set_number(f, feed_number(value)); });
        };
        const auto integer_field = [&](const char* name, std::string_view v) {
            on_file(name, [&](const char* f) { put_integer(view, f, v); });
        };
        const auto date_field = [&](const char* name) {
            on_file(name, [&](const char* f) { put_date(view, f, value); });
        };
        const auto flag_field = [&](const char* name, std::string_view v) {
            on_file(name, [&](const char* f) { view.set_number(f, feed_flag(v) ? 1 : 0); });
        };
        tag_step(pass, tag, [&] {
            // The slot form of M to S (promotions and search keys): slot digit, colon, value.
            // Any other value of those letters is the field the letter names in the office's
            // customer codes (birth date, points, last purchase, purchases).
            const bool slotted = value.size() >= 2 && value[0] >= '0' && value[0] <= '9' && value[1] == ':';
            const int slot = slotted ? value[0] - '0' : 0;
            const std::string_view slot_value = slotted ? value.substr(2) : std::string_view();
            switch (tag) {
            case '1':
                if (!value.empty() && (value[0] == 'X' || value[0] == 'x'))
                    remove = true;
                else
                    put_integer(view, "STORE#", value);
                break;
            case '2':
                put_text(view, "LASTNAME", value, 30);
                break;
            case '3':
                put_text(view, "FIRSTNAME", value, 15);
                break;
            case '4':
            case '5':
            case '6':
            case '7':
                put_text(view, "ADDRESS", value, 35, tag - '4');
                break;
            case '8':
            case '9':
                put_text(view, "CONTACT", value, 35, tag - '8');
                break;
            case 'A':
                put_text(view, "PHONE", value, 15);
                break;
            case 'B':
                put_text(view, "FAX", value, 15);
                break;
            case 'C':
                put_text(view, "GSTEXEMPT", value, 12);
                break;
            case 'D':
                put_text(view, "PSTEXEMPT", value, 12);
                break;
            case 'E':
                put_text(view, "STATUS", value, 30);
                break;
            case 'F':
                put_date(view, "LASTSALE", value);
                break;
            case 'G':
                view.set_number("BALANCE", feed_number(value));
                break;
            case 'H':
                view.set_number("LIMIT", feed_number(value));
                break;
            case 'I':
                if (!value.empty()) {
                    const unsigned char c = static_cast<unsigned char>(value[0]);
                    // A letter gives its place in the alphabet; digits give their number
                    // (the office writes the type as its number, 1 to 58).
                    if (std::isalpha(c))
                        view.set_number("TYPE", std::toupper(c) - 'A' + 1);
                    else if (std::isdigit(c))
                        view.set_number("TYPE", static_cast<long>(feed_number(value)));
                }
                break;
            case 'J':
                flag_field("MAINTAIN", value);
                break;
            case 'K':
                flag_field("UPD_STAT", value);
                break;
            case 'L':
                date_field("JOINJDATE");
                break;
            case 'M':
                if (!slotted)
                    integer_field("BIRTHDATE", value);
                else if (has_column(*customer, "PROMOCOD00"))
                    put_text(view, "PROMOCODE", slot_value, 16, slot);
                break;
            case 'N':
                if (!slotted)
                    number_field("PTS-AWRD");
                else if (has_column(*customer, "PROMOCOD00"))
                    put_date(view, "PROMODATE", slot_value, slot);
                break;
            case 'O':
                if (!slotted)
                    number_field("PTS-REDM");
                else if (has_column(*customer, "PROMOCOD00"))
                    view.set_number("PROMOQTY", feed_number(slot_value), slot);
                break;
            case 'P':
                if (!slotted)
                    number_field("PTS-BAL");
                else if (has_column(*customer, "PROMOSOL00"))
                    view.set_number("PROMOSOLD", feed_number(slot_value), slot);
                break;
            case 'Q':
                if (!slotted)
                    date_field("LP-JDATE");
                else if (has_column(*customer, "PROMONEG00"))
                    put_text(view, "PROMONEG", slot_value, 16, slot);
                break;
            case 'R':
                if (!slotted)
                    integer_field("LP-STORE", value);
                else if (has_column(*customer, "PROMOSTA00")) {
                    // A digit; an empty slot (the office's cleared state) is 0.
                    if (slot_value.empty())
                        view.set_number("PROMOSTAT", 0, slot);
                    else if (std::isdigit(static_cast<unsigned char>(slot_value[0])))
                        view.set_number("PROMOSTAT", slot_value[0] - '0', slot);
                }
                break;
            case 'S':
                if (!slotted)
                    integer_field("TOT-TRANS", value);
                else if (has_column(*customer, "SEARCH00"))
                    put_text(view, "SEARCH", slot_value, 16, slot);
                break;
            case 'T':
                number_field("TOT-PURCH");
                break;
            case 'U':
                number_field("TOT-COST");
                break;
            case 'V':
                number_field("RUNGP");
                break;
            case 'W':
                flag_field("MEMBER", value);
                break;
            case 'X':
                flag_field("CHEQALLOW", value);
                break;
            case 'Y':
                text_field("AIRMILES#", 20);
                break;
            case 'Z':
                // Z1: to Z4: membership site and type, inactive, postal code.
                if (slotted) {
                    if (slot == 1) integer_field("MEMBERSHIP", slot_value);
                    if (slot == 2) integer_field("MEMBERTYPE", slot_value);
                    if (slot == 3) flag_field("INACTIVE", slot_value);
                    if (slot == 4)
                        on_file("POSTALCODE", [&](const char* f) { put_text(view, f, slot_value, 10); });
                }
                break;
            case '%':
                // %NOTES1: to %NOTES6:, the notes lines.
                if (value.size() >= 7 && value.substr(0, 5) == "NOTES" && value[5] >= '1' && value[5] <= '6' &&
                    value[6] == ':') {
                    const std::string name = "NOTES" + std::string(1, value[5]);
                    on_file(name.c_str(), [&](const char* f) { put_text(view, f, value.substr(7), 60); });
                }
                break;
            case 'e':
                date_field("EXPIRY");
                break;
            case 'm':
                text_field("EMAIL", 60);
                break;
            case 'n':
                text_field("TX3EXEMPT", 12);
                break;
            case 'o':
                text_field("TX4EXEMPT", 12);
                break;
            case 'p':
                integer_field("SHIFTSCAN", value);
                break;
            default:
                break;
            }
        });
    }
    if (remove) {
        if (customer->found) customer->layer.bp_delete(customer->handle);
    } else {
        store_customer(*customer);
    }
    return 1;
}

int ApplyCustomerPointsLine(FeedPass& pass, bool force) {
    if (pass.FieldCount() < 3 || pass.FieldInt(0) != 183 || pass.FieldInt(1) != 99) return 0;
    std::optional<CustomerRecord> customer = read_customer(pass, force);
    if (!customer) return 0;
    RecordView view = customer->view();
    for (int n = 3; n < pass.FieldCount(); ++n) {
        const std::string field = pass.FieldText(n);
        if (field.empty()) continue;
        const char tag = field[0];
        const std::string_view value = std::string_view(field).substr(1);
        // The fields of a newer file, each under its name or its older spelling.
        const auto optional_date = [&](std::initializer_list<const char*> names) {
            if (const char* name = present(*customer, names)) put_date(view, name, value);
        };
        const auto optional_integer = [&](std::initializer_list<const char*> names) {
            if (const char* name = present(*customer, names)) put_integer(view, name, value);
        };
        tag_step(pass, tag, [&] {
            switch (tag) {
            case '1':
                put_date(view, "JOINJDATE", value);
                break;
            case '2':
                view.set_number("PTS-AWRD", feed_number(value));
                break;
            case '3':
                view.set_number("PTS-REDM", feed_number(value));
                break;
            case '4':
                view.set_number("PTS-BAL", feed_number(value));
                break;
            case '5':
                put_date(view, "LP-JDATE", value);
                break;
            case '6':
                put_integer(view, "LP-STORE", value);
                break;
            case '7':
                view.set_number("TOT-PURCH", feed_number(value));
                break;
            case '9':
                view.set_number("MEMBER", value == "Y" || value == "YES" ? 1 : 0);
                break;
            case 'a':
                put_integer(view, "BIRTHDATE", value);
                break;
            case 'b':
                put_integer(view, "TOT-TRANS", value);
                break;
            case 'c':
                view.set_number("TOT-COST", feed_number(value));
                break;
            case 'd':
                view.set_number("RUNGP", feed_number(value));
                break;
            case 'e':
                optional_date({"EXPIRY"});
                break;
            case 'f':
                optional_integer({"WELCOME"});
                break;
            case 'g':
                optional_date({"WLPRTDATE", "WL_PRTDATE"});
                break;
            case 'h':
                optional_integer({"RENEWAL"});
                break;
            case 'i':
                optional_date({"RNPRTDATE", "RN_PRTDATE"});
                break;
            case 'j':
                optional_integer({"WARNING"});
                break;
            case 'k':
                optional_date({"WNPRTDATE", "WN_PRTDATE"});
                break;
            default:
                break;
            }
        });
    }
    store_customer(*customer);
    return 1;
}

int ApplyCustomerRecord41(FeedPass& pass) {
    return ApplyCustomerRecordLine(pass, false);
}

int ApplyCustomerPointsRecord99(FeedPass& pass) {
    return ApplyCustomerPointsLine(pass, false);
}

} // namespace reg
