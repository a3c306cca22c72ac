// The order file for the head-office side (ORDERS.DAT in store mode, STORE<nnn>.ord per store in
// head-office mode): its line writer, the choice of the file and the builders of its eight
// record kinds. A polling program outside the suite reads these bytes, so their layout is
// fixed: fields separated by the byte 0xBA, every record ended by CR LF.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/error.h"
#include "platform/time/datetime.h"

namespace platform::data {
class DataSet;
}

namespace orderdesk {

inline constexpr char kFieldSeparator = '\xBA';
inline constexpr const char* kOrdersFileName = "ORDERS.DAT";

// A line writer over one text file. Opening appends (creating the file empty when it is
// missing); every line is written with one write call, so lines of programs appending to the
// same file at once never interleave. Errors are platform::FileError naming the file.
class TOrdersTxt {
public:
    TOrdersTxt() = default;
    ~TOrdersTxt();
    TOrdersTxt(const TOrdersTxt&) = delete;
    TOrdersTxt& operator=(const TOrdersTxt&) = delete;

    void SetFileName(std::string path) { file_name_ = std::move(path); }
    const std::string& FileName() const { return file_name_; }
    // False without a file name; otherwise true, or with must_exist whether the file exists.
    bool HasFile(bool must_exist) const;
    bool Active() const { return fd_ >= 0; }
    // Nothing when already in the requested state. The writer counts as open only once the
    // file was opened.
    void SetActive(bool open);
    // Opens when closed, writes the line and CR LF, and puts the previous state back (closes
    // again when it was closed), also when the write fails.
    void WriteLine(std::string_view line);

    // The field separator of the vendor export files (tab or comma); 0 otherwise.
    char Separator = 0;

private:
    int fd_ = -1;
    std::string file_name_;
};

// Every comma of a format text becomes the field separator 0xBA.
std::string FieldSepFormat(std::string_view format);

// The file an order's records go to: store mode ORDERS.DAT in the data directory; head-office
// mode "STORE%.03d.ord" for the order's store in the head office's order-file folder (the data
// directory when none is set), only for a store above 0 other than the own store (nullopt:
// nothing is written for the order).
std::optional<std::string> OrderFilePath(bool head_office, const std::string& data_dir,
                                         const std::string& order_file_dir, int own_store, long order_store);

// The roundings applied before amounts are written.
double BankersCents(double value);   // to whole cents, halves to the even neighbour
double TruncatedCents(double value); // cents cut off toward zero
double StoreCents(double value);     // the suite's rounding to 2 decimals
double StoreThousandths(double value);

// A text value that cannot travel in a record (it holds 0xBA, CR or LF): the record is not
// written. The message names the field and the order or line.
class OrderFileValueError : public platform::Error {
public:
    using Error::Error;
};

// The values of an order header's records (kinds 1, 11, 12 and 4).
struct OrderHeaderValues {
    long store = 0, source = 0, employee = 0;
    std::string ponum;
    platform::TDateTime date = 0, ddate = 0; // 0: empty
    long type = 0;
    std::string vendor;
    long status = 0;
    std::string storename, shipinfo, terms, fob, invoice;
    std::array<std::string, 4> address;
    bool tax1exempt = false, tax2exempt = false, cost_retl = false, cost_tax = false, cost_bttl = false,
         post_cost = false, exported = false, confirmed = false, posted = false;
    double ttl_cost = 0, freight = 0, ttl_btldep = 0, tax01 = 0, tax02 = 0, order_ttl = 0;
};

// The values of an order line's record (kind 2). Company codes: only for a style line whose
// item was found; otherwise three empty fields.
struct OrderLineValues {
    long store = 0;
    std::string ponum, code, desc;
    double ordered = 0, unit_cost = 0;
    std::string tax_code;
    bool o_cases = false;
    double o_units = 0, o_cost = 0, price = 0;
    bool updateho_plu = false;
    std::string style;
    std::optional<std::array<std::string, 3>> company_codes;
};

// The values of a received line's record (kind 3): the stock movement just written, its order
// line and the header's order date.
struct ReceivedLineValues {
    long own_store = 0;
    std::string code, desc;
    double qty = 0;
    platform::TDateTime order_date = 0;
    double oh_before = 0;
    std::string reference;
    double unit_cost = 0;
    std::string tax_code;
    bool o_cases = false;
    double o_units = 0, o_cost = 0;
    bool updateho_plu = false;
    std::string style;
    std::optional<std::array<std::string, 3>> company_codes;
};

// The records, without the line end. Each throws OrderFileValueError for a text value holding
// 0xBA, CR or LF.
std::string OrderHeaderRecord(const OrderHeaderValues& h);                                    // kind 1
std::string OrderOptionsRecord(const OrderHeaderValues& h);                                   // kind 11
std::string OrderAddressRecord(const OrderHeaderValues& h);                                   // kind 12
std::string OrderTotalsRecord(const OrderHeaderValues& h);                                    // kind 4
std::string OrderLineRecord(const OrderLineValues& line);                                     // kind 2
std::string ReceivedLineRecord(const ReceivedLineValues& r);                                  // kind 3
std::string OrderDeletedRecord(long store, const std::string& ponum);                         // kind 5
std::string LineDeletedRecord(long store, const std::string& ponum, const std::string& code); // kind 52

// The eight option flags of kind 11 ("10000001": TAX1EXEMPT and CONFIRMD_).
std::string OrderOptionFlags(const OrderHeaderValues& h);
// A date as yyyymmdd; 0 (empty) gives 18991230.
std::string OrderFileDate(platform::TDateTime date);

// The values as the tables hold them: the order header's current record, an order line with
// its header's store (fields the table lacks count as empty or 0).
OrderHeaderValues ReadOrderHeader(const platform::data::DataSet& header);
OrderLineValues ReadOrderLine(const platform::data::DataSet& line, long store, bool updateho_plu);
// A received line's values: the stock movement (CODE, QTY, OH_BEFORE, REFERENCE) and its order
// line (DESC, UNIT_COST, TAX_CODE, O_CASES, O_UNITS, O_COST, STYLE_); company codes not set.
ReceivedLineValues ReadReceivedLine(const platform::data::DataSet& movement,
                                    const platform::data::DataSet& line, platform::TDateTime order_date,
                                    long own_store, bool updateho_plu);
// An item's COMPCODE00 to COMPCODE02.
std::array<std::string, 3> ReadCompanyCodes(const platform::data::DataSet& item);

} // namespace orderdesk
