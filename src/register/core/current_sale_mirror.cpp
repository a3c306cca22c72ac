// The current-sale mirror's rewrite and its side record (rules in current_sale_mirror.h).
#include "register/core/current_sale_mirror.h"

#include <array>
#include <functional>
#include <utility>
#include <vector>

#include "platform/binary/record_image.h"
#include "platform/core/error.h"
#include "platform/fs/files.h"
#include "platform/fs/paths.h"
#include "register/core/record_framing.h"
#include "register/core/sales_file.h"
#include "register/data/record_file.h"
#include "shared/sale/transaction_buffer.h"

namespace reg {

namespace fs = platform::fs;

namespace {

constexpr std::array<std::uint8_t, 8> kSideMagic{'T', 'P', 'M', 'I', 'R', 'R', '1', 0};
constexpr std::size_t kSideStateAt = 8;
constexpr std::size_t kSideLengthAt = 9;
constexpr std::size_t kSideCheckAt = 13;
constexpr std::size_t kSideRecordAt = 17;
constexpr std::uint8_t kSideBegun = 1;
constexpr std::uint8_t kSideMade = 0;

MirrorWriteHook write_hook = nullptr;

void write_point(int& count) {
    if (write_hook) write_hook(count);
    ++count;
}

// The side record's start and the sale, as one write.
std::vector<std::uint8_t> side_image(const std::uint8_t* record, std::size_t length) {
    std::vector<std::uint8_t> image(kSideRecordAt + length);
    std::copy(kSideMagic.begin(), kSideMagic.end(), image.begin());
    image[kSideStateAt] = kSideBegun;
    platform::put_u32le(image.data() + kSideLengthAt, static_cast<std::uint32_t>(length));
    platform::put_u32le(image.data() + kSideCheckAt, framing::crc32({record, length}));
    std::copy(record, record + length, image.begin() + kSideRecordAt);
    return image;
}

// The whole mirror holding `record` as its one record, as deleting every record and appending
// it leaves the file: the header (one record, no free blocks) and the record's block.
std::vector<std::uint8_t> mirror_image(std::span<const std::uint8_t> record) {
    const std::size_t block = record.size() + kRecordBlockOverhead;
    std::vector<std::uint8_t> image(kRecordFileHeaderSize + block, 0);
    platform::put_u32le(image.data(), 1);
    std::uint8_t* b = image.data() + kRecordFileHeaderSize;
    platform::put_u16le(b, static_cast<std::uint16_t>(block));
    std::copy(record.begin(), record.end(), b + 8);
    platform::put_u16le(b + block - 2, static_cast<std::uint16_t>(block));
    return image;
}

int rewrite_in_place(RecordFiles& files, int slot, const std::uint8_t* record, std::size_t length,
                     MirrorWrite how) {
    // The record this register wrote last is changed where the sale changed; a file in any
    // other state is written afresh.
    if (how == MirrorWrite::ChangedBytes && files.recfile_replace_only_record(slot, {record, length}) == 1)
        return 0;
    if (files.recfile_read_header(slot, false) != 0) return -1;
    // Deleting the last record cuts the file back to its header. The count bounds the loop,
    // so a damaged header cannot keep it going.
    std::vector<std::uint8_t> scratch;
    for (int left = files.header(slot).record_count; left > 0 && files.header(slot).record_count > 0;
         --left) {
        if (files.recfile_delete(slot) == 0) continue;
        // The current position is not a live record: delete the first one instead.
        if (files.recfile_first(slot, scratch) != 1 || files.recfile_delete(slot) != 0) return -1;
    }
    return files.recfile_append(slot, {record, length});
}

} // namespace

std::string MirrorSideRecordPath(const std::string& mirror_path) {
    return fs::ExtractFilePath(mirror_path) + kMirrorSideRecordName;
}

void SetMirrorWriteHook(MirrorWriteHook hook) {
    write_hook = hook;
}

int rewrite_current_transaction(RecordFiles& files, int slot, const std::uint8_t* record, std::size_t length,
                                MirrorWrite how) {
    if (!stored_sale_problem(record, length).empty()) return -1;
    const std::string mirror = files.recfile_path(slot);
    if (mirror.empty()) return -1;
    int writes = 0;
    // The sale whole in the side record before the mirror's first byte changes. Without it
    // the rewrite goes on as it always did.
    fs::File side;
    try {
        side.open(MirrorSideRecordPath(mirror), fs::OpenMode::OpenOrCreate);
        const std::vector<std::uint8_t> image = side_image(record, length);
        side.write_at(0, image.data(), image.size());
        write_point(writes);
    } catch (const platform::Error&) {
        side.close();
    }
    int result = -1;
    {
        struct Restore {
            RecordFiles& files;
            std::function<void()> hook;
            ~Restore() { files.after_write = std::move(hook); }
        } restore{files, files.after_write};
        if (write_hook) files.after_write = [&writes] { write_point(writes); };
        result = rewrite_in_place(files, slot, record, length, how);
    }
    if (result == 0 && side.is_open()) {
        try {
            const std::uint8_t made = kSideMade;
            side.write_at(kSideStateAt, &made, 1);
            write_point(writes);
        } catch (const platform::Error&) {
            // Left begun: the next opener writes the same sale again.
        }
    }
    return result;
}

int rewrite_current_transaction(RecordFiles& files, int slot, shared::TransactionBuffer& sale, MirrorWrite how) {
    const std::span<const std::uint8_t> record = sale.stored_record();
    return rewrite_current_transaction(files, slot, record.data(), record.size(), how);
}

int RecoverCurrentTransaction(const std::string& mirror_path) {
    const std::string path = MirrorSideRecordPath(mirror_path);
    if (!fs::file_exists(path)) return 0;
    std::string bytes;
    try {
        bytes = fs::read_file(path);
    } catch (const platform::Error&) {
        return 0;
    }
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    if (bytes.size() < kSideRecordAt || !std::equal(kSideMagic.begin(), kSideMagic.end(), data) ||
        data[kSideStateAt] != kSideBegun)
        return 0;
    const std::uint32_t length = platform::get_u32le(data + kSideLengthAt);
    if (length > bytes.size() - kSideRecordAt) return 0; // cut short: the mirror was not touched
    const std::span<const std::uint8_t> record(data + kSideRecordAt, length);
    if (framing::crc32(record) != platform::get_u32le(data + kSideCheckAt)) return 0;
    if (!stored_sale_problem(record.data(), record.size()).empty()) return 0;
    try {
        const std::vector<std::uint8_t> image = mirror_image(record);
        fs::File file(mirror_path, fs::OpenMode::OpenOrCreate);
        file.write_at(0, image.data(), image.size());
        if (file.size() > image.size()) file.truncate(image.size());
        file.close();
        fs::File side(path, fs::OpenMode::ReadWrite);
        const std::uint8_t made = kSideMade;
        side.write_at(kSideStateAt, &made, 1);
    } catch (const platform::Error&) {
        return -1;
    }
    return 1;
}

} // namespace reg
