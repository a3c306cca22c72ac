// The customer records of the change feed: 183/41 (the customer's fields) and 183/99 (its
// loyalty fields) on the register's customer file, applied in link mode 3 or when forced by
// the customer information step.
#include <cctype>
#include <exception>
#include <functional>
#include <span>
#include <string>

#include "platform/core/error.h"
#include "register/core/register_context.h"
#include "register/data/dates.h"
#include "register/data/record_layer.h"
#include "register/data/record_view.h"
#include "register/data/settings_files.h"
#include "register/sync/feed_pass.h"
#include "register/sync/feed_records.h"
#include "register/sync/sync_engine.h"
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
        const char tag = static_cast<char>(std::toupper(static_cast<unsigned char>(field[0])));
        const std::string_view value = std::string_view(field).substr(1);
        tag_step(pass, tag, [&] {
            // Slot tags: slot digit, colon, value.
            const bool slotted = value.size() >= 3 && value[0] >= '0' && value[0] <= '9' && value[1] == ':';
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
                    if (std::isalpha(c))
                        view.set_number("TYPE", std::toupper(c) - 'A' + 1);
                    else if (std::isdigit(c))
                        view.set_number("TYPE", c - '0');
                }
                break;
            case 'M':
                if (slotted && has_column(*customer, "PROMOCOD00"))
                    put_text(view, "PROMOCODE", slot_value, 16, slot);
                break;
            case 'N':
                if (slotted && has_column(*customer, "PROMOCOD00"))
                    put_date(view, "PROMODATE", slot_value, slot);
                break;
            case 'O':
                if (slotted && has_column(*customer, "PROMOCOD00"))
                    view.set_number("PROMOQTY", feed_number(slot_value), slot);
                break;
            case 'P':
                if (slotted && has_column(*customer, "PROMOSOL00"))
                    view.set_number("PROMOSOLD", feed_number(slot_value), slot);
                break;
            case 'Q':
                if (slotted && has_column(*customer, "PROMONEG00"))
                    put_text(view, "PROMONEG", slot_value, 16, slot);
                break;
            case 'R':
                if (slotted && has_column(*customer, "PROMOSTA00") &&
                    std::isdigit(static_cast<unsigned char>(slot_value[0])))
                    view.set_number("PROMOSTAT", slot_value[0] - '0', slot);
                break;
            case 'S':
                if (slotted && has_column(*customer, "SEARCH00"))
                    put_text(view, "SEARCH", slot_value, 16, slot);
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
