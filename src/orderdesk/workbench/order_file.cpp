/*
 * Turns order data into separator-delimited text records and appends them to a file. The Read
 * functions copy the current record of a data set into plain value structs, the Record functions
 * check the texts, round the amounts and format one line, and the writer adds the line end and
 * stores it. Nothing connects these steps here: the caller picks the path with OrderFilePath,
 * hands it to the writer and passes each finished record to WriteLine. A record is therefore
 * complete, or refused by an exception, before a byte reaches the file.
 */
#include "orderdesk/workbench/order_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <initializer_list>

#include "platform/data/dataset.h"
#include "platform/data/field.h"
#include "platform/fs/files.h"
#include "platform/fs/paths.h"
#include "platform/text/format.h"
#include "platform/text/strings.h"
#include "shared/tables/rounding.h"

namespace orderdesk {

// ---- TOrdersTxt ----

TOrdersTxt::~TOrdersTxt() {
    // Descriptor 0 is valid, so closed is marked by -1 and the test is for zero or above.
    if (fd_ >= 0) ::close(fd_);
}

bool TOrdersTxt::HasFile(bool must_exist) const {
    // An unnamed writer has no file, even when the caller does not ask for existence.
    if (file_name_.empty()) return false;
    return !must_exist || platform::fs::file_exists(file_name_);
}

void TOrdersTxt::SetActive(bool open) {
    // A request to open an open writer does nothing, even if SetFileName has changed the name
    // since. The old file stays in use until the writer is closed, so close it before switching
    // files.
    if (open == Active()) return;
    if (!open) {
        ::close(fd_);
        // Back to -1 at once, so that neither the destructor nor a second call closes a descriptor
        // number the system may have reused.
        fd_ = -1;
        return;
    }
    platform::fs::File file(file_name_, platform::fs::OpenMode::OpenOrCreate);
    // O_APPEND makes the system place each write at the current end of the file, so no seek is
    // needed and records added by another program are not overwritten. The existing flags are read
    // first because F_SETFL replaces the whole set.
    const int flags = ::fcntl(file.fd(), F_GETFL);
    if (flags < 0 || ::fcntl(file.fd(), F_SETFL, flags | O_APPEND) != 0)
        throw platform::FileError("cannot append to file " + file_name_ + ": " + std::strerror(errno));
    // Taken over last: if the open or the append setting throws, fd_ is still -1 and Active()
    // stays false.
    fd_ = file.release();
}

void TOrdersTxt::WriteLine(std::string_view line) {
    // Remembered so that a caller holding the file open for several records keeps it open, while a
    // single call on a closed writer leaves it closed.
    const bool was_active = Active();
    SetActive(true);
    // Line and CR LF are joined first so that a single write call carries both; two calls would
    // let another program's record land between them.
    std::string bytes(line);
    bytes += "\r\n";
    ssize_t written = -1;
    // A signal can interrupt the call before any byte is written; only that case is repeated. A
    // partial write is not continued, since the rest could end up behind another program's record.
    do {
        written = ::write(fd_, bytes.data(), bytes.size());
    } while (written < 0 && errno == EINTR);
    // Saved now because the calls below, close included, can overwrite errno before the message is
    // built.
    const int err = errno;
    // A line cut short is taken back off the end, so the file holds whole records only.
    if (written > 0 && static_cast<std::size_t>(written) != bytes.size()) {
        // If 25 of 40 bytes reached a file that was 1000 bytes long, it is now 1025 and is cut
        // back to 1000. The size test keeps the new length from going negative. A failure here is
        // ignored, as the exception below is thrown in either case.
        struct stat st {};
        if (::fstat(fd_, &st) == 0 && st.st_size >= written) (void)!::ftruncate(fd_, st.st_size - written);
    }
    // Closing comes before both throws, so the earlier state is restored on failure too.
    if (!was_active) SetActive(false);
    if (written < 0) throw platform::FileError("cannot write file " + file_name_ + ": " + std::strerror(err));
    if (static_cast<std::size_t>(written) != bytes.size())
        throw platform::FileError("cannot write file " + file_name_ +
                                  ": the line was cut short (disk full?)");
}

std::string FieldSepFormat(std::string_view format) {
    // Works on the format text only, before values are filled in: a comma inside a description
    // stays a comma in the record.
    std::string out(format);
    for (char& c : out)
        if (c == ',') c = kFieldSeparator;
    return out;
}

std::optional<std::string> OrderFilePath(bool head_office, const std::string& data_dir,
                                         const std::string& order_file_dir, int own_store, long order_store) {
    // In store mode every order goes to the one file, so order_store is not looked at.
    if (!head_office) return platform::fs::join(data_dir, kOrdersFileName);
    if (order_store <= 0 || order_store == own_store) return std::nullopt;
    const std::string& dir = order_file_dir.empty() ? data_dir : order_file_dir;
    // The precision pads the number to three digits: store 7 gives STORE007.ord, while store 1234
    // keeps its four digits.
    return platform::fs::join(dir, platform::format_c("STORE%.03ld.ord", order_store));
}

// ---- roundings ----

double BankersCents(double value) {
    // Relies on the default floating-point rounding mode, in which nearbyint takes halves to the
    // even neighbour: 0.125 becomes 12.5, then 12, and gives 0.12, while 0.375 becomes 37.5, then
    // 38, and gives 0.38.
    return std::nearbyint(value * 100) / 100;
}

double TruncatedCents(double value) {
    const double cents = value * 100;
    // A product that misses a whole number of cents only by the binary representation (0.29
    // gives 28.999999999999996) is that whole number, not one cent less.
    const double nearest = std::nearbyint(cents);
    // The tolerance is in cents, so only values practically on a whole cent are snapped. 1.239
    // gives 123.9, is not close enough, and is cut to 1.23; -1.239 gives -1.23.
    if (std::fabs(cents - nearest) < 1e-7) return nearest / 100;
    return std::trunc(cents) / 100;
}

double StoreCents(double value) {
    return bo::RoundToCents(value);
}

double StoreThousandths(double value) {
    return bo::RoundToDecimals(3, value);
}

// ---- records ----

namespace {

using platform::FormatArg;

// Pairs a text with the name shown to the user when it is refused. The value is held by reference,
// so an entry is only good while the checked struct lives.
struct TextValue {
    const char* caption;
    const std::string& value;
};

// Refuses a record whose text values would split it for the reader.
void check_texts(const std::string& subject, std::initializer_list<TextValue> values) {
    // Stops at the first offending value, so the message names one field even if several are bad.
    for (const TextValue& v : values)
        if (v.value.find_first_of("\xBA\r\n") != std::string::npos)
            throw OrderFileValueError(std::string(v.caption) + " of " + subject +
                                      " holds a character the order file cannot carry");
}

std::string order_subject(const std::string& ponum) {
    return "order " + platform::trim(ponum);
}
std::string line_subject(const std::string& code) {
    return "line " + platform::trim(code);
}

FormatArg i(long value) {
    return static_cast<std::int64_t>(value);
}
FormatArg flag(bool value) {
    return static_cast<std::int64_t>(value ? 1 : 0);
}

// Builders write their formats with plain commas; the swap to the real separator happens here,
// ahead of the formatting.
std::string record(std::string_view format, std::initializer_list<FormatArg> args) {
    return platform::format_bo(FieldSepFormat(format), args);
}

// The three company-code fields added by the second pass.
std::string with_company_codes(const std::string& so_far,
                               const std::optional<std::array<std::string, 3>>& codes,
                               const std::string& subject) {
    // The finished part goes in as an argument, not as format text, so a percent sign or comma in
    // a description is left alone. Without codes three empty fields are still added, which keeps
    // the field count the same.
    if (!codes) return record("%s,,,", {so_far});
    check_texts(
        subject,
        {{"Company code 1", (*codes)[0]}, {"Company code 2", (*codes)[1]}, {"Company code 3", (*codes)[2]}});
    return record("%s,%s,%s,%s", {so_far, (*codes)[0], (*codes)[1], (*codes)[2]});
}

} // namespace

std::string OrderFileDate(platform::TDateTime date) {
    return platform::format_date_time("yyyymmdd", date);
}

std::string OrderOptionFlags(const OrderHeaderValues& h) {
    // The reader tells the flags apart by position only, so the order of this list must not
    // change. With cost_tax alone set the result is 00010000. The posted flag is not among them;
    // it travels in the totals record.
    std::string flags;
    for (bool on : {h.tax1exempt, h.tax2exempt, h.cost_retl, h.cost_tax, h.cost_bttl, h.post_cost, h.exported,
                    h.confirmed})
        flags += on ? '1' : '0';
    return flags;
}

std::string OrderHeaderRecord(const OrderHeaderValues& h) {
    check_texts(order_subject(h.ponum),
                {{"Order number", h.ponum}, {"Vendor", h.vendor}, {"Description", h.storename}});
    // The status is written twice, as its number and as a 0/1 flag for being above zero: status 2
    // gives 2 and 1, status 0 gives 0 and 0.
    return record("5,31,1,%d,%d,%d,%s,%s,%s,%d,%s,%d,%d,%s",
                  {i(h.store), i(h.source), i(h.employee), h.ponum, OrderFileDate(h.date),
                   OrderFileDate(h.ddate), i(h.type), h.vendor, i(h.status), flag(h.status > 0),
                   h.storename});
}

std::string OrderOptionsRecord(const OrderHeaderValues& h) {
    check_texts(order_subject(h.ponum), {{"Order number", h.ponum},
                                         {"Shipping information", h.shipinfo},
                                         {"Terms", h.terms},
                                         {"FOB", h.fob}});
    return record("5,31,11,%d,%s,%s,%s,%s,%s",
                  {i(h.store), h.ponum, OrderOptionFlags(h), h.shipinfo, h.terms, h.fob});
}

std::string OrderAddressRecord(const OrderHeaderValues& h) {
    check_texts(order_subject(h.ponum), {{"Order number", h.ponum},
                                         {"Address line 1", h.address[0]},
                                         {"Address line 2", h.address[1]},
                                         {"Address line 3", h.address[2]},
                                         {"Address line 4", h.address[3]}});
    // Empty address lines keep their place as empty fields, so later lines do not move up.
    return record("5,31,12,%d,%s,%s,%s,%s,%s",
                  {i(h.store), h.ponum, h.address[0], h.address[1], h.address[2], h.address[3]});
}

std::string OrderTotalsRecord(const OrderHeaderValues& h) {
    check_texts(order_subject(h.ponum),
                {{"Order number", h.ponum}, {"Vendor", h.vendor}, {"Invoice number", h.invoice}});
    // Unlike the other header records, this one carries no store number. Amounts are cut, not
    // rounded: a freight of 12.349 is sent as 12.34.
    return record("5,31,4,%s,%d,%s,%s,%g,%g,%g,%g,%g,%g,%d",
                  {h.ponum, i(h.status), h.vendor, h.invoice, TruncatedCents(h.ttl_cost),
                   TruncatedCents(h.freight), TruncatedCents(h.ttl_btldep), TruncatedCents(h.tax01),
                   TruncatedCents(h.tax02), TruncatedCents(h.order_ttl), flag(h.posted)});
}

std::string OrderLineRecord(const OrderLineValues& l) {
    const std::string subject = line_subject(l.code);
    check_texts(subject, {{"Order number", l.ponum},
                          {"Code", l.code},
                          {"Description", l.desc},
                          {"Tax code", l.tax_code},
                          {"Style code", l.style}});
    // The units per order go through StoreCents while the other amounts use BankersCents; the two
    // can differ on halves, so keep each field with its own rounding.
    const std::string so_far =
        record("5,31,2,%d,%s,%s,%s,%g,%g,%s,%d,%g,%g,%g,%d,%s",
               {i(l.store), l.ponum, l.code, l.desc, BankersCents(l.ordered), BankersCents(l.unit_cost),
                l.tax_code, flag(l.o_cases), StoreCents(l.o_units), BankersCents(l.o_cost),
                BankersCents(l.price), flag(l.updateho_plu), l.style});
    return with_company_codes(so_far, l.company_codes, subject);
}

std::string ReceivedLineRecord(const ReceivedLineValues& r) {
    const std::string subject = line_subject(r.code);
    check_texts(subject, {{"Code", r.code},
                          {"Description", r.desc},
                          {"Reference", r.reference},
                          {"Tax code", r.tax_code},
                          {"Style code", r.style}});
    const std::string empty;
    // The kind 3 and a constant 0 are passed as arguments, so the store is one place further right
    // than in an order line record. The quantity appears twice, before the date and after the
    // reference. The empty text stands where the order line record has its price.
    const std::string so_far =
        record("5,31,%d,%d,%d,%s,%s,%g,%s,%.0f,%s,%g,%g,%s,%d,%g,%g,%s,%d,%s",
               {i(3), i(0), i(r.own_store), r.code, r.desc, StoreThousandths(r.qty),
                OrderFileDate(r.order_date), r.oh_before, r.reference, StoreThousandths(r.qty),
                BankersCents(r.unit_cost), r.tax_code, flag(r.o_cases), StoreCents(r.o_units),
                BankersCents(r.o_cost), empty, flag(r.updateho_plu), r.style});
    return with_company_codes(so_far, r.company_codes, subject);
}

std::string OrderDeletedRecord(long store, const std::string& ponum) {
    check_texts(order_subject(ponum), {{"Order number", ponum}});
    return record("5,31,5,%d,%s", {i(store), ponum});
}

std::string LineDeletedRecord(long store, const std::string& ponum, const std::string& code) {
    // The order number is checked as well, but a refusal names the line by its code.
    check_texts(line_subject(code), {{"Order number", ponum}, {"Code", code}});
    return record("5,31,52,%d,%s,%s", {i(store), ponum, code});
}

// ---- reading the tables ----

namespace {

const platform::data::Field* field(const platform::data::DataSet& data, const char* name) {
    return data.FindField(name);
}
// Only trailing blanks are removed; leading ones reach the record. A column the table lacks gives
// an empty text instead of an error.
std::string text_of(const platform::data::DataSet& data, const char* name) {
    const platform::data::Field* f = field(data, name);
    return f ? platform::trim_right(f->AsString()) : std::string();
}
long integer_of(const platform::data::DataSet& data, const char* name) {
    const platform::data::Field* f = field(data, name);
    return f && !f->IsNull() ? static_cast<long>(f->AsInteger()) : 0;
}
double number_of(const platform::data::DataSet& data, const char* name) {
    const platform::data::Field* f = field(data, name);
    return f && !f->IsNull() ? f->AsFloat() : 0;
}
bool flag_of(const platform::data::DataSet& data, const char* name) {
    const platform::data::Field* f = field(data, name);
    return f && !f->IsNull() && f->AsBoolean();
}
// A missing or null date becomes 0, which OrderFileDate still writes as a full date, not as an
// empty field.
platform::TDateTime date_of(const platform::data::DataSet& data, const char* name) {
    const platform::data::Field* f = field(data, name);
    return f && !f->IsNull() ? f->AsDate() : 0;
}

} // namespace

// Reads whatever record the data set stands on and moves nothing, so the caller must have
// positioned it.
OrderHeaderValues ReadOrderHeader(const platform::data::DataSet& d) {
    OrderHeaderValues h;
    h.store = integer_of(d, "STORE_");
    h.source = integer_of(d, "SOURCE");
    h.employee = integer_of(d, "EMPLOYEE_");
    h.ponum = text_of(d, "PONUM");
    h.date = date_of(d, "DATE");
    h.ddate = date_of(d, "DDATE");
    h.type = integer_of(d, "TYPE");
    h.vendor = text_of(d, "VENDOR");
    h.status = integer_of(d, "STATUS");
    h.storename = text_of(d, "STORENAME");
    h.shipinfo = text_of(d, "SHIPINFO");
    h.terms = text_of(d, "TERMS");
    h.fob = text_of(d, "FOB");
    h.invoice = text_of(d, "INVOICE_");
    // Builds the column names ADDRESS00 to ADDRESS03 from the index, one for each array entry.
    for (std::size_t n = 0; n < h.address.size(); ++n)
        h.address[n] = text_of(d, ("ADDRESS0" + std::to_string(n)).c_str());
    h.tax1exempt = flag_of(d, "TAX1EXEMPT");
    h.tax2exempt = flag_of(d, "TAX2EXEMPT");
    h.cost_retl = flag_of(d, "COST__RETL");
    h.cost_tax = flag_of(d, "COST__TAX");
    h.cost_bttl = flag_of(d, "COST__BTTL");
    h.post_cost = flag_of(d, "POST_COST");
    h.exported = flag_of(d, "EXPORTED_");
    h.confirmed = flag_of(d, "CONFIRMD_");
    h.posted = flag_of(d, "POSTED_");
    h.ttl_cost = number_of(d, "TTL_COST");
    h.freight = number_of(d, "FREIGHT");
    h.ttl_btldep = number_of(d, "TTL_BTLDEP");
    h.tax01 = number_of(d, "TAX01");
    h.tax02 = number_of(d, "TAX02");
    h.order_ttl = number_of(d, "ORDER_TTL");
    return h;
}

// Store and updateho_plu come from the caller, not from the line. company_codes stays unset, and
// the record then gets three empty fields unless the caller fills it in.
OrderLineValues ReadOrderLine(const platform::data::DataSet& d, long store, bool updateho_plu) {
    OrderLineValues l;
    l.store = store;
    l.ponum = text_of(d, "PONUM");
    l.code = text_of(d, "CODE");
    l.desc = text_of(d, "DESC");
    l.ordered = number_of(d, "ORDERED");
    l.unit_cost = number_of(d, "UNIT_COST");
    l.tax_code = text_of(d, "TAX_CODE");
    l.o_cases = flag_of(d, "O_CASES");
    l.o_units = number_of(d, "O_UNITS");
    l.o_cost = number_of(d, "O_COST");
    l.price = number_of(d, "PRICE");
    l.updateho_plu = updateho_plu;
    l.style = text_of(d, "STYLE_");
    return l;
}

// Code, quantity, stock before and reference come from the movement; description, cost and unit
// data come from the order line. Both must stand on the matching records, as nothing here compares
// their codes.
ReceivedLineValues ReadReceivedLine(const platform::data::DataSet& movement,
                                    const platform::data::DataSet& line, platform::TDateTime order_date,
                                    long own_store, bool updateho_plu) {
    ReceivedLineValues r;
    r.own_store = own_store;
    r.code = text_of(movement, "CODE");
    r.desc = text_of(line, "DESC");
    r.qty = number_of(movement, "QTY");
    r.order_date = order_date;
    r.oh_before = number_of(movement, "OH_BEFORE");
    r.reference = text_of(movement, "REFERENCE");
    r.unit_cost = number_of(line, "UNIT_COST");
    r.tax_code = text_of(line, "TAX_CODE");
    r.o_cases = flag_of(line, "O_CASES");
    r.o_units = number_of(line, "O_UNITS");
    r.o_cost = number_of(line, "O_COST");
    r.updateho_plu = updateho_plu;
    r.style = text_of(line, "STYLE_");
    return r;
}

// The item must already be the current record; the order of the three codes is the order of their
// fields in the record.
std::array<std::string, 3> ReadCompanyCodes(const platform::data::DataSet& item) {
    return {text_of(item, "COMPCODE00"), text_of(item, "COMPCODE01"), text_of(item, "COMPCODE02")};
}

} // namespace orderdesk
