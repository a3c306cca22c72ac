// The accounts-receivable settings record AccTag.Dat (data directory, 1024 bytes,
// little-endian) and its holder TRECVBLE.
//   offset width field
//        0   112 reserved1         zero in a new file, carried unchanged
//      112     8 NextBatch         decimal text of at most 5 characters, zero-terminated
//      120     2 InvoiceType       signed 16-bit: the A/R invoice transaction type
//      122   566 reserved2
//      688     2 CreditNoteType    signed 16-bit
//      690    58 reserved3
//      748     2 ReceiptType       signed 16-bit
//      750   274 reserved4
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/binary/record_image.h"
#include "shared/settings/settings_record.h"

namespace shared {

inline constexpr std::size_t kAccTagSize = 1024;
inline constexpr const char* kAccTagFileName = "AccTag.Dat";

const platform::BinaryLayout& acctag_layout();

class TACCTag : public TTess_Conf_readwrite {
public:
    // A missing or short file gives 1024 bytes, those read kept, the rest zero.
    TACCTag(std::string_view BaseDir, std::string_view Name = kAccTagFileName);

    // The number's decimal text, its first 5 characters, zero-terminated.
    void writeNextBatch(std::int16_t value);
    // The stored text as an integer; empty or not a number gives 0.
    std::int32_t readNextBatch() const;
    std::int16_t readInvoiceType() const;
    void writeInvoiceType(std::int16_t value);
    std::int16_t readCreditNoteType() const;
    void writeCreditNoteType(std::int16_t value);
    std::int16_t readReceiptType() const;
    void writeReceiptType(std::int16_t value);
};

// Holder of the A/R record: remembers the program and data directories and owns the TACCTag
// of AccTag.Dat in the data directory.
class TRECVBLE : public TTess_Conf_readwriteBase {
public:
    TRECVBLE(std::string_view ProgramDir, std::string_view DataDir);
    TACCTag& AccTag() { return *acctag_; }

private:
    std::string program_dir_;
    std::unique_ptr<TACCTag> acctag_;
};

} // namespace shared
