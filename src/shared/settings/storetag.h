// The store settings record: store number and options, the four taxes, tender types,
// messages, terminal directories, loyalty, gift-card and reward options and many switches.
#pragma once

#include <string>
#include <string_view>

#include "platform/time/datetime.h"
#include "shared/settings/settings_record.h"
#include "shared/settings/storetag_layout.h"

namespace shared {

class TStoreTag : public TTess_Conf_readwrite {
public:
    // Loads BaseDir\Name (normally "STORETAG.DAT"); a missing or short file (or an empty
    // Name) is padded with zero bytes to 6740 bytes and is not Valid; a longer one is kept
    // whole. Post creates the file with mode 0640: it holds gift-card host credentials.
    // RecordSize replaces 6740 in that rule: the account matching program passes
    // kStoreTagMatchingSize (6656); fields past the image then read as zero and write nothing.
    TStoreTag(std::string_view BaseDir, std::string_view Name, std::size_t RecordSize = kStoreTagSize);

    std::uint8_t* BuffPtr() { return GetBuf(); }

    // Four-tax accessors: tax 0..3 first (taxes 0 and 1 in the first fields, 2 and 3 in
    // the fields suffixed 2, 3 or 4). A tax, column or entry out of range reads as empty,
    // 0 or false and writes nothing.
    std::string readtax_name(int tax) const;
    void writetax_name(int tax, std::string_view value);
    float readtax_rate(int tax, int column) const; // column 0..11
    void writetax_rate(int tax, int column, float value);
    float readshift_tax_rate(int tax, int column) const; // column 0..11
    void writeshift_tax_rate(int tax, int column, float value);
    float readtax_min(int tax, int column) const; // column 0..9
    void writetax_min(int tax, int column, float value);
    bool readtax_retro_tax(int tax, int entry) const; // entry 0..9
    void writetax_retro_tax(int tax, int entry, bool value);
    bool readtax_item(int tax, int entry) const; // entry 0..9
    void writetax_item(int tax, int entry, bool value);
    bool readtax_suppress_zero(int tax) const;
    void writetax_suppress_zero(int tax, bool value);
    bool readtax_special_rounding(int tax) const;
    void writetax_special_rounding(int tax, bool value);
    std::int16_t readtax_rounding_precision(int tax) const;
    void writetax_rounding_precision(int tax, std::int16_t value);

    // Index 0 is the single flag tax_included_pricing (a write also sets element 0 of
    // tax_included_pricing2, which no read returns); 1..9 the elements of
    // tax_included_pricing2. The bottle-deposit pair works the same way.
    bool readtax_included_pricing2(int index) const;
    void writetax_included_pricing2(int index, bool value);
    bool readprices_include_bottle_deposit2(int index) const;
    void writeprices_include_bottle_deposit2(int index, bool value);

    // The store's closing time as text "hh:mm AM/PM" (12-hour clock, first 8 characters),
    // the colon standing for the time separator of the program's format settings. A text
    // without a colon, or one that does not parse, reads as 11:00 PM.
    platform::TDateTime readCloseStoreTime(char time_separator = ':') const;
    void writeCloseStoreTime(platform::TDateTime value, char time_separator = ':');

    // The deposit department as decimal text of at most 4 characters; 0 when the text is
    // not a whole number.
    std::int16_t readbottle_deposit_dept() const;
    void writebottle_deposit_dept(std::int16_t value);

    // Written widened to 16 bits; read as the low byte.
    std::int8_t readpoints_type() const;
    void writepoints_type(std::int8_t value);

    // The first byte of start_of_year (first fiscal month, 0 for January).
    std::int16_t readstart_of_year() const;
    void writestart_of_year(std::int16_t value);

    // Generated: one read/write pair per field of the table (accessor forms in
    // record_fields.h; indexed forms take a 0-based index first).
    SHARED_STORETAG_FIELDS(SHARED_DECLARE, SHARED_DECLARE_N)
};

} // namespace shared
