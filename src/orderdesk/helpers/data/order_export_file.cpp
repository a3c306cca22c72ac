// The byte file stream, the PharmaClick order file writer and the report column record.
#include "orderdesk/helpers/data/order_export_file.h"

#include <utility>

#include "platform/core/error.h"
#include "platform/text/cp1252.h"
#include "shared/tables/orvanta_utils.h"

namespace orderdesk {

// Writes an order as one continuous run of cp1252 bytes at a position the stream keeps itself. The
// order writer owns that stream through a pointer, and the pointer being set is what counts as
// open. Its segment methods go through stream(), so a write before OpenFile or after CloseFile
// throws. Segments land in the order they are called, and nothing here checks that order.
TOvFileStream::TOvFileStream(std::string_view file_name, Mode mode)
    : file_(file_name,
            mode == Mode::Create ? platform::fs::OpenMode::Create : platform::fs::OpenMode::ReadWrite) {}

void TOvFileStream::WriteString(std::string_view text) {
    if (text.empty()) return;
    // Converted before counting, because the position must advance by bytes written: "é" is two
    // bytes in UTF-8 but moves it by one.
    const std::string bytes = platform::utf8_to_cp1252(text);
    file_.write_at(position_, bytes.data(), bytes.size());
    position_ += bytes.size();
}

TPharmaClickOrderFile::TPharmaClickOrderFile() = default;

TPharmaClickOrderFile::~TPharmaClickOrderFile() {
    stream_.reset();
}

void TPharmaClickOrderFile::OpenFile(std::string_view file_name) {
    CloseFile();
    file_name_ = std::string(file_name);
    // If creation throws, no stream is held and IsOpen is false, though FileName already gives the
    // new name.
    stream_ = std::make_unique<TOvFileStream>(file_name, TOvFileStream::Mode::Create);
}

TOvFileStream& TPharmaClickOrderFile::stream() {
    if (!stream_) throw platform::FileError("PharmaClick order file: no file open");
    return *stream_;
}

void TPharmaClickOrderFile::WriteHeader() {
    stream().WriteString("ACE0000000+");
}

void TPharmaClickOrderFile::WriteCustomer(std::string_view account) {
    stream().WriteString("CU" + bo::TOrvantaUtils::StrLeftPadding(account, "0", 6) + "+");
}

void TPharmaClickOrderFile::WriteOrderNumber(std::string_view order_number) {
    stream().WriteString("PO" + std::string(order_number) + "+");
}

void TPharmaClickOrderFile::WriteItem(std::string_view item) {
    // Left without "+" because the quantity completes the segment: item "1234" then case quantity
    // "2" gives "0012342C+", and unit quantity "2" gives "0012342+".
    stream().WriteString(bo::TOrvantaUtils::StrLeftPadding(item, "0", 6));
}

void TPharmaClickOrderFile::WriteCaseQuantity(std::string_view quantity) {
    stream().WriteString(std::string(quantity) + "C+");
}

void TPharmaClickOrderFile::WriteUnitQuantity(std::string_view quantity) {
    stream().WriteString(std::string(quantity) + "+");
}

void TPharmaClickOrderFile::WriteTrailer() {
    stream().WriteString("AAAAAAAAAA+");
}

void TPharmaClickOrderFile::CloseFile() {
    stream_.reset();
}

TOutputFieldInfo::TOutputFieldInfo(std::string field_name, std::string tag, std::uint8_t kind, int width,
                                   std::string title)
    : Title(std::move(title)), FieldName(std::move(field_name)), Tag(std::move(tag)), Kind(kind),
      Width(width) {}

} // namespace orderdesk
