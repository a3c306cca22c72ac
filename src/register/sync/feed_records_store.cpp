// The store-settings records (106), the on-hand record (105) and the serial records (184 and
// "TS") of the change feed.
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "platform/binary/record_image.h"
#include "platform/core/error.h"
#include "platform/data/field.h"
#include "platform/text/format.h"
#include "platform/time/datetime.h"
#include "register/core/register_context.h"
#include "register/data/dates.h"
#include "register/data/record_layer.h"
#include "register/data/record_view.h"
#include "register/data/settings_files.h"
#include "register/sync/feed_pass.h"
#include "register/sync/feed_records.h"
#include "register/tables/table_classes.h"
#include "shared/settings/storetag_layout.h"

namespace reg {

using platform::data::Field;
using shared::StoreTagField;

std::optional<PackedDate> feed_packed_date(std::string_view text) {
    if (text.size() != 8) return std::nullopt;
    int parts[3] = {0, 0, 0};
    const int widths[3] = {4, 2, 2};
    std::size_t at = 0;
    for (int p = 0; p < 3; ++p)
        for (int n = 0; n < widths[p]; ++n, ++at) {
            const char c = text[at];
            if (c < '0' || c > '9') return std::nullopt;
            parts[p] = parts[p] * 10 + (c - '0');
        }
    const int year = parts[0], month = parts[1], day = parts[2];
    if (year < 1980 || year > 2079 || month < 1 || month > 12 || day < 1 || day > days_in_month(month, year))
        return std::nullopt;
    return pack_date(year, month, day);
}

namespace {

// ---- Store settings ----

// The store record reloaded from its file, changed by `change` (which answers whether it
// changed anything), and saved when it did; a save that fails raises.
// A change of some fields of the store record, made on the record as the file holds it under
// its lock (the back office may be saving other fields of it at the same time).
void change_store(FeedPass& pass, const std::function<bool(std::span<std::uint8_t>)>& change) {
    if (pass.context().settings().update_store_tag(change) != 0)
        throw platform::Error("store settings not saved: storetag.dat could not be changed");
}

const platform::BinaryField& store_field(StoreTagField id) {
    return shared::storetag_field(id);
}

} // namespace

int ApplyExchangeRateRecord(FeedPass& pass) {
    const long which = pass.FieldInt(2);
    if (which != 1 && which != 2) return 0;
    const double rate = feed_number(pass.FieldText(3));
    change_store(pass, [&](std::span<std::uint8_t> block) {
        platform::write_real(
            block,
            store_field(which == 1 ? StoreTagField::alt_exchange_rate : StoreTagField::alt_exchange_rate_2),
            rate);
        return true;
    });
    return 1;
}

int ApplyTaxRecord(FeedPass& pass) {
    const long form = pass.FieldInt(2);
    if (form == 1) {
        if (pass.FieldCount() < 7 || !feed_ascii(pass.FieldText(3))) return 1;
        change_store(pass, [&](std::span<std::uint8_t> block) {
            const platform::BinaryField& names = store_field(StoreTagField::tax_name);
            platform::write_text(block, names, feed_text(pass.FieldText(3), 3), 0);
            platform::write_text(block, names, feed_text(pass.FieldText(4), 3), 1);
            platform::write_flag(block, store_field(StoreTagField::compound_taxes), pass.FieldInt(5) != 0);
            platform::write_text(block, store_field(StoreTagField::manual_tax_desc),
                                 feed_text(pass.FieldText(6), 25));
            platform::write_int(block, store_field(StoreTagField::manual_tax_code), pass.FieldInt(7));
            return true;
        });
        return 1;
    }
    if (form != 2) return 0;
    const long tax = pass.FieldInt(3);
    const long bracket = pass.FieldInt(4);
    if (pass.FieldCount() < 10 || tax < 1 || tax > 2 || bracket < 1 || bracket > 10) return 1;
    change_store(pass, [&](std::span<std::uint8_t> block) {
        // The rates of tax 2 follow the twelve of tax 1.
        const std::size_t rate = static_cast<std::size_t>((tax - 1) * 12 + bracket - 1);
        const std::size_t slot = static_cast<std::size_t>(bracket - 1);
        platform::write_real(block, store_field(StoreTagField::tax_rate), feed_number(pass.FieldText(5)),
                             rate);
        platform::write_real(block, store_field(StoreTagField::shift_tax_rate),
                             feed_number(pass.FieldText(6)), rate);
        platform::write_real(block, store_field(StoreTagField::tax_min), feed_number(pass.FieldText(7)),
                             rate);
        platform::write_flag(block,
                             store_field(tax == 1 ? StoreTagField::tax_item1 : StoreTagField::tax_item2),
                             pass.FieldInt(8) != 0, slot);
        platform::write_flag(
            block, store_field(tax == 1 ? StoreTagField::tax_retro_tax1 : StoreTagField::tax_retro_tax2),
            pass.FieldInt(9) != 0, slot);
        return true;
    });
    return 1;
}

// ---- On hand ----

int ApplyOnHandRecord(FeedPass& pass) {
    const int handle = pass.FileHandle(FeedRecordFile::Items);
    const std::string code = pass.FieldCode(3);
    if (handle < 0 || !feed_ascii(pass.FieldText(3))) return 0;
    const double quantity = feed_number(pass.FieldText(4));
    if (quantity == 0) return 0;
    BpLayer& layer = pass.context().layer();
    std::vector<std::uint8_t>& record = pass.FileRecord(FeedRecordFile::Items);
    if (record.empty()) record = layer.bp_alloc_record(handle);
    layer.bp_clear_record(handle, record);
    RecordView item = layer.view(handle, record);
    item.set_text("CODE", feed_text(code, 16));
    if (layer.bp_seek(handle, record) != 1) return 1; // an unknown item is ignored
    // Another register may change the item between the seek and the write: the quantity goes
    // onto the record as it is read again under its lock.
    if (layer.bp_lock_reread(handle, record, "PLU") != 1)
        throw platform::Error("on hand of item " + code + " (" + platform::format_c("%+.3f", quantity) +
                              ") not applied: its record is locked by another user");
    item.set_number("OH_QTY", item.number("OH_QTY") + quantity);
    if (layer.bp_write_release(handle, record) < 0) throw platform::Error("item record not written");
    return 1;
}

// ---- Serial numbers ----

namespace {

bool serials_synchronised(FeedPass& pass) {
    RegisterSettings& settings = pass.context().settings();
    if (!settings.store_tag_ptr()) settings.store_tag();
    return settings.number(settings.store_block(), store_field(StoreTagField::sn_sync_method)) != 1;
}

platform::TDateTime date_time_of(PackedDate date) {
    return platform::encode_date(packed_year4(date), packed_month(date), packed_day(date));
}

// Edit or append on the serial master, cancelled when `fill` raises.
void change_serial(TTableSnMasterFrnt& master, bool found, const std::function<void()>& fill) {
    if (found)
        master.Edit();
    else
        master.Append();
    try {
        fill();
        master.Post();
    } catch (...) {
        if (master.State() == platform::data::DataSetState::Edit ||
            master.State() == platform::data::DataSetState::Insert)
            master.Cancel();
        throw;
    }
}

// A "TS" date: the eight digits with slashes after the year and the month, any valid date.
std::optional<platform::TDateTime> slash_date(std::string_view text) {
    if (text.size() != 8) return std::nullopt;
    for (char c : text)
        if (c < '0' || c > '9') return std::nullopt;
    const int year = std::stoi(std::string(text.substr(0, 4)));
    const int month = std::stoi(std::string(text.substr(4, 2)));
    const int day = std::stoi(std::string(text.substr(6, 2)));
    platform::TDateTime out;
    if (!platform::try_encode_date(year, month, day, out)) return std::nullopt;
    return out;
}

} // namespace

int ApplySerialRecord184(FeedPass& pass) {
    TTableSnMasterFrnt* table = pass.SnMaster();
    if (!table || !serials_synchronised(pass)) return 0;
    // An impossible date fails the line. A missing or empty one is a date the serial does not
    // have yet: the back office sends an unsold serial with an empty sale date, and the receiving
    // program sends a received serial as code, serial and status alone.
    const auto date = [&](int n) -> std::optional<platform::TDateTime> {
        const std::string text = pass.FieldText(n);
        if (text.empty()) return std::nullopt;
        const std::optional<PackedDate> packed = feed_packed_date(text);
        if (!packed)
            throw platform::Error("serial record: date field " + std::to_string(n) + " is not a date");
        return date_time_of(*packed);
    };
    const std::optional<platform::TDateTime> received = date(7), returned = date(9), sold = date(11),
                                             redeemed = date(15);
    TTableSnMasterFrnt& master = *table;
    master.EnsureActive();
    const std::string code = pass.FieldText(2);
    const std::string esn = pass.FieldText(3);
    const bool found = master.FindCodeEsn(code, esn);
    const FeedTableFields f{master};
    change_serial(master, found, [&] {
        if (!found) {
            f.text("code", code, 16);
            f.text("esn", esn, 20);
        }
        const auto integer = [&](const char* name, int n) {
            master.FieldByName(name).SetAsInteger(pass.FieldInt(n));
        };
        const auto text = [&](const char* name, int n) { f.text(name, pass.FieldText(n), 255); };
        const auto set_date = [&](const char* name, const std::optional<platform::TDateTime>& value) {
            if (value)
                master.FieldByName(name).SetAsDateTime(*value);
            else
                master.FieldByName(name).Clear();
        };
        integer("status", 4);
        integer("type", 5);
        master.FieldByName("price").SetAsFloat(feed_number(pass.FieldText(6)));
        set_date("date_rcvd", received);
        integer("store_rcvd", 8);
        set_date("date_retn", returned);
        integer("returntype", 10);
        set_date("date_sold", sold);
        integer("store_sold", 12);
        text("trans_sold", 13);
        text("cust_sold", 14);
        set_date("date_redm", redeemed);
        integer("store_redm", 16);
        text("trans_redm", 17);
        text("cust_redm", 18);
        // Fields a newer table has.
        if (pass.FieldCount() > 20) text("desc", 20);
        if (Field* sold_quantity = f.field("tqty_sold"); sold_quantity && pass.FieldCount() > 21)
            sold_quantity->SetAsFloat(feed_number(pass.FieldText(21)));
        if (Field* redeemed_quantity = f.field("tqty_redm"); redeemed_quantity && pass.FieldCount() > 22)
            redeemed_quantity->SetAsFloat(feed_number(pass.FieldText(22)));
    });
    return 1;
}

int ApplySerialRecordTs(FeedPass& pass) {
    TTableSnMasterFrnt* table = pass.SnMaster();
    if (!table || !serials_synchronised(pass)) return 0;
    const std::string serial = pass.FieldText(2);
    const std::string esn = serial.empty() ? std::string() : serial.substr(1);
    TTableSnMasterFrnt& master = *table;
    master.EnsureActive();
    const bool found = master.FindEsn(esn);
    const FeedTableFields f{master};
    change_serial(master, found, [&] {
        if (!found) f.text("esn", esn, 20);
        for (int n = 1; n < pass.FieldCount(); ++n) {
            const std::string field = pass.FieldText(n);
            if (field.empty()) continue;
            const std::string_view value = std::string_view(field).substr(1);
            const auto integer = [&](const char* name) {
                if (Field* target = f.field(name))
                    target->SetAsInteger(static_cast<long>(feed_number(value)));
            };
            const auto number = [&](const char* name) {
                if (Field* target = f.field(name)) target->SetAsFloat(feed_number(value));
            };
            const auto date = [&](const char* name) {
                Field* target = f.field(name);
                if (const std::optional<platform::TDateTime> d = slash_date(value); target && d)
                    target->SetAsDateTime(*d);
            };
            const auto text = [&](const char* name) { f.text(name, value, 255); };
            switch (field[0]) {
            case 'A':
                text("code");
                break;
            case 'B':
                text("esn");
                break;
            case 'C':
                integer("type");
                break;
            case 'D':
                integer("status");
                break;
            case 'E':
                date("date_rcvd");
                break;
            case 'F':
                integer("store_rcvd");
                break;
            case 'G':
                date("date_retn");
                break;
            case 'H':
                integer("returntype");
                break;
            case 'I':
                date("DATE_SOLD");
                break;
            case 'J':
                integer("STORE_SOLD");
                break;
            case 'K':
                text("TRANS_SOLD");
                break;
            case 'L':
                text("CUST_SOLD");
                break;
            case 'M':
                date("DATE_WH");
                break;
            case 'N':
                number("PRICE");
                break;
            case 'O':
                date("DATE_REDM");
                break;
            case 'P':
                integer("STORE_REDM");
                break;
            case 'Q':
                text("TRANS_REDM");
                break;
            case 'R':
                text("CUST_REDM");
                break;
            case 'S':
                f.flag("UPDATE", static_cast<long>(feed_number(value)) != 0);
                break;
            case 'T':
                text("DESC");
                break;
            case 'U':
                number("TQTY_SOLD");
                break;
            case 'V':
                // An existing record's quantity redeemed is only ever raised.
                if (Field* target = f.field("TQTY_REDM")) {
                    const double quantity = feed_number(value);
                    if (!found || quantity > target->AsFloat()) target->SetAsFloat(quantity);
                }
                break;
            default:
                break;
            }
        }
    });
    return 1;
}

} // namespace reg
