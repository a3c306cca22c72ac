// The barcode library binding: loading by name, the four entry points, and the definition
// kept while its properties stay the same.
#include "backoffice/labels/barcode_library.h"

#include <QFont>
#include <QFontInfo>
#include <QPainter>

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

#include "platform/native/native_library.h"
#include "platform/text/cp1252.h"

namespace bo {

namespace {

constexpr const char* kLibraryName = "BCLW32.DLL";
// Counts data bytes without the terminator, whereas kFontNameBytes below includes it: the buffers
// hold 51 bytes for 50 of data, and 36 for 35 of font name.
constexpr std::size_t kDataBytes = 50;
constexpr std::size_t kFontNameBytes = 36;

// The position sets the code passed to the library (index + 1), so the order must not change:
// CODE39 at index 4 is code 5.
constexpr std::array<std::string_view, 21> kSymbologies = {
    "UPCA",    "UPCE",    "EANJAN13", "EANJAN8",    "CODE39",   "EXT39",    "INT25",
    "CODE128", "CODABAR", "ZIP",      "MSIPLESSEY", "CODE93",   "EXT93",    "UCC128",
    "HIBC",    "PDF417",  "UPCE0",    "UPCE1",      "CODE128A", "CODE128B", "CODE128C"};

// Turns a failed lookup into null so that the caller can go on to probe the remaining names and
// report all the missing ones together.
template <class Fn> Fn* entry(const platform::native::NativeLibrary& library, const char* name) {
    try {
        return library.function<Fn>(name);
    } catch (const platform::native::NativeLibraryError&) {
        return nullptr;
    }
}

// The first `bytes - 1` bytes of text, zero-terminated in a buffer of `bytes`.
template <std::size_t N> std::array<char, N> bounded(std::string_view text) {
    // Zero-filled first; since at most N - 1 bytes are copied, the last byte stays the terminator.
    // The cut counts bytes, not characters.
    std::array<char, N> buffer{};
    std::memcpy(buffer.data(), text.data(), std::min(text.size(), N - 1));
    return buffer;
}

} // namespace

int barcode_symbology_code(std::string_view selector) {
    // Exact, case-sensitive match; a miss gives 0, which no table entry uses.
    const auto found = std::find(kSymbologies.begin(), kSymbologies.end(), selector);
    return found == kSymbologies.end() ? 0 : static_cast<int>(found - kSymbologies.begin()) + 1;
}

int LoadBarcodeLibrary(const std::string& drivers_folder,
                       std::unique_ptr<platform::native::NativeLibrary>& library, BarcodeEntries& entries) {
    // Held locally until all four names resolve; on a partial binding it is unloaded on return and
    // the caller's library and entries stay untouched.
    std::unique_ptr<platform::native::NativeLibrary> loaded;
    try {
        loaded = std::make_unique<platform::native::NativeLibrary>(
            drivers_folder.empty() ? platform::native::NativeLibrary::load(kLibraryName)
                                   : platform::native::NativeLibrary::load(kLibraryName, drivers_folder));
    } catch (const platform::native::NativeLibraryError&) {
        return -1;
    }
    BarcodeEntries found;
    found.create = entry<BarcodeEntries::CreateFn>(*loaded, "CreateBarCode");
    found.remove = entry<BarcodeEntries::DeleteFn>(*loaded, "DeleteBarCode");
    found.size = entry<BarcodeEntries::SizeFn>(*loaded, "GetBarCodeSize");
    found.draw = entry<BarcodeEntries::DrawFn>(*loaded, "DrawBarCodeToHDC");
    // Each missing entry has its own bit, so sums stay distinct: without create and draw the
    // result is -2 - 16 = -18. They are all even, so none collides with the -1 above.
    int result = 0;
    if (found.create == nullptr) result -= 2;
    if (found.remove == nullptr) result -= 4;
    if (found.size == nullptr) result -= 8;
    if (found.draw == nullptr) result -= 16;
    if (result == 0) {
        library = std::move(loaded);
        entries = found;
    }
    return result;
}

TBarcode::TBarcode(std::string drivers_folder) : drivers_folder_(std::move(drivers_folder)) {}

TBarcode::~TBarcode() {
    release();
}

void TBarcode::release() {
    // The definition must go before library_.reset(), because the entry pointers lead into the
    // loaded library.
    if (created_ && entries_.remove != nullptr) entries_.remove(handle_);
    created_ = false;
    entries_ = {};
    library_.reset();
}

void TBarcode::Draw(QPainter& device) {
    // Failures are all negative, so each one is retried on the next call, while 0 ends the loading
    // and guarantees that the entries used below are non-null.
    if (status_ < 0) status_ = LoadBarcodeLibrary(drivers_folder_, library_, entries_);
    if (status_ != 0) return;

    const QFont font = device.font();
    // QFontInfo gives the point size of the font actually matched, usable even when the font was
    // set in pixels; the family stays the requested name.
    const QFontInfo info(font);
    Definition wanted{symbology,
                      orientation,
                      bar_width,
                      height,
                      option,
                      info.pointSize(),
                      platform::utf8_to_cp1252(font.family().toStdString())};
    // data, x and y are not part of the definition, so labels differing only in these reuse the
    // handle. A changed height, for instance, frees the old definition before creating the next,
    // keeping one per drawer.
    if (!created_ || !(wanted == definition_)) {
        if (created_) entries_.remove(handle_);
        const auto font_name = bounded<kFontNameBytes>(wanted.font_name);
        handle_ = entries_.create(wanted.symbology, wanted.orientation, 0, wanted.bar_width, wanted.height, 0,
                                  font_name.data(), wanted.point_size, 0, 0, 20, wanted.option, 0);
        created_ = true;
        definition_ = std::move(wanted);
    }
    const auto first = bounded<kDataBytes + 1>(data);
    const auto second = bounded<kDataBytes + 1>(data);
    entries_.draw(&device, x, y, 0, handle_, first.data(), second.data());
}

} // namespace bo
