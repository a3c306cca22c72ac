// The application settings record ApplTag.Dat (1319 bytes): back-office options kept apart
// from the store record (polling directory, item transfer file, receivables, history days,
// input poll extension, leading zeros of item codes).
//
//   offset width field                  type
//        0   122 unused_0               carried unchanged
//      122    71 polling_directory      text 70: terminal directory 0 of the store record
//      193     5 last_sales_update      text 4
//      198     2 unused_198
//      200     2 default_from_store     int16
//      202    20 unused_202
//      222    71 plu_transfer_file      text 70: item transfer file path
//      293   144 unused_293
//      437     1 appl_flag_437          byte, 1 on every save of the store settings
//      438     1 appl_flag_438          byte, 0 on every save
//      439     1 appl_flag_439          byte, 0 on every save
//      440     1 unused_440
//      441     1 appl_flag_441          byte, 0 on every save
//      442     1 receivables_entries    flag: create receivables entries
//      443     1 receivables_auto_post  flag: post them automatically
//      444     1 appl_flag_444          byte, 0 on every save
//      445    13 receivables_text       text 12, cleared when receivables are switched off
//      458     1 multi_store            byte: 2 multiple stores, 1 single store
//      459     2 unused_459
//      461     1 movement_history       flag: keep inventory movement history
//      462   162 unused_462
//      624  6x77 order_address          text 76, six lines (the order programs use 0..3)
//     1086   114 unused_1086
//     1200     4 input_poll_extension   text 3; empty means "DAT"
//     1204     6 unused_1204
//     1210     1 allow_leading_zeroes   flag: item codes keep their leading zeros
//     1211     2 unused_1211
//     1213     2 purchase_journal_days  int16, suggested days of history to keep
//     1215     2 sales_detail_days      int16
//     1217     2 invoice_summary_days   int16
//     1219   100 unused_1219
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "shared/settings/record_fields.h"
#include "shared/settings/settings_record.h"

namespace shared {

inline constexpr std::size_t kApplTagSize = 1319;
inline constexpr const char* kApplTagFileName = "ApplTag.Dat";

// clang-format off
#define SHARED_APPLTAG_FIELDS(X, XN) \
    X(unused_0, 0, 122, 1, Bytes, NONE, 0) \
    X(polling_directory, 122, 71, 1, Text, TEXT, 0) \
    X(last_sales_update, 193, 5, 1, Text, TEXT, 0) \
    X(unused_198, 198, 2, 1, Bytes, NONE, 0) \
    X(default_from_store, 200, 2, 1, Int16, I16, 0) \
    X(unused_202, 202, 20, 1, Bytes, NONE, 0) \
    X(plu_transfer_file, 222, 71, 1, Text, TEXT, 0) \
    X(unused_293, 293, 144, 1, Bytes, NONE, 0) \
    X(appl_flag_437, 437, 1, 1, UInt8, BYTE, 0) \
    X(appl_flag_438, 438, 1, 1, UInt8, BYTE, 0) \
    X(appl_flag_439, 439, 1, 1, UInt8, BYTE, 0) \
    X(unused_440, 440, 1, 1, Bytes, NONE, 0) \
    X(appl_flag_441, 441, 1, 1, UInt8, BYTE, 0) \
    X(receivables_entries, 442, 1, 1, Flag, FLAG, 0) \
    X(receivables_auto_post, 443, 1, 1, Flag, FLAG, 0) \
    X(appl_flag_444, 444, 1, 1, UInt8, BYTE, 0) \
    X(receivables_text, 445, 13, 1, Text, TEXT, 0) \
    X(multi_store, 458, 1, 1, UInt8, BYTE, 0) \
    X(unused_459, 459, 2, 1, Bytes, NONE, 0) \
    X(movement_history, 461, 1, 1, Flag, FLAG, 0) \
    X(unused_462, 462, 162, 1, Bytes, NONE, 0) \
    X(order_address, 624, 77, 6, Text, ITEXT, 0) \
    X(unused_1086, 1086, 114, 1, Bytes, NONE, 0) \
    X(input_poll_extension, 1200, 4, 1, Text, TEXT, 0) \
    X(unused_1204, 1204, 6, 1, Bytes, NONE, 0) \
    X(allow_leading_zeroes, 1210, 1, 1, Flag, FLAG, 0) \
    X(unused_1211, 1211, 2, 1, Bytes, NONE, 0) \
    X(purchase_journal_days, 1213, 2, 1, Int16, I16, 0) \
    X(sales_detail_days, 1215, 2, 1, Int16, I16, 0) \
    X(invoice_summary_days, 1217, 2, 1, Int16, I16, 0) \
    X(unused_1219, 1219, 100, 1, Bytes, NONE, 0)
// clang-format on

enum class ApplTagField : std::size_t { SHARED_APPLTAG_FIELDS(SHARED_FIELD_ID, SHARED_FIELD_ID_N) };

const platform::BinaryLayout& appltag_layout();
const platform::BinaryField& appltag_field(ApplTagField id);

class TInventTag : public TTess_Conf_readwrite {
public:
    // Loads BaseDir\Name ("ApplTag.Dat"); a missing or short file is padded with zero
    // bytes to 1319 bytes and is not Valid.
    TInventTag(std::string_view BaseDir, std::string_view Name);

    std::uint8_t* BuffPtr() { return GetBuf(); }

    // input_poll_extension, or "DAT" when it is empty.
    std::string input_poll_extension_or_default() const;

    SHARED_APPLTAG_FIELDS(SHARED_DECLARE, SHARED_DECLARE_N)
};

// The receivables choice of the store settings editor.
enum class ReceivablesChoice { No, YesAutomaticPost, YesManualPost };
// Stores the choice; "No" also empties receivables_text.
void write_receivables_choice(TInventTag& record, ReceivablesChoice choice);
ReceivablesChoice read_receivables_choice(const TInventTag& record);

// The values every save of the store settings writes before the pages write their own:
// polling directory (terminal directory 0), multi_store 2 or 1, appl_flag_437 = 1, the
// other flags and both receivables switches 0, movement history on.
void write_store_save_defaults(TInventTag& record, std::string_view polling_directory, bool multiple_stores);

// Holder that keeps the program directory, the record's directory and the record.
class TInvent {
public:
    TInvent(std::string program_directory, std::string record_directory);

    const std::string& program_directory() const { return program_directory_; }
    const std::string& record_directory() const { return record_directory_; }
    TInventTag& tag() { return *tag_; }

private:
    std::string program_directory_;
    std::string record_directory_;
    std::unique_ptr<TInventTag> tag_;
};

} // namespace shared
