// A stand-in barcode library for the driver label printer tests: records its calls and draws
// a black rectangle, bar width x 20 by height, at the barcode's position. Built in three
// variants: all entries, all but GetBarCodeSize (FAKE_BARCODE_NO_SIZE), none of the four
// (FAKE_BARCODE_NO_ENTRIES).
#include <QPainter>

#include <map>
#include <utility>

#include "fake_barcode_log.h"

namespace {
FakeBarcodeLog log_;
std::map<std::int32_t, std::pair<std::int32_t, std::int32_t>> sizes_; // handle: bar width, height
} // namespace

#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

FAKE_EXPORT FakeBarcodeLog* fake_barcode_log() {
    return &log_;
}

#ifndef FAKE_BARCODE_NO_ENTRIES
FAKE_EXPORT std::int32_t CreateBarCode(std::int32_t a1, std::int32_t a2, std::int32_t a3, std::int32_t a4,
                                       std::int32_t a5, std::int32_t a6, const char* font_name,
                                       std::int32_t a8, std::int32_t a9, std::int32_t a10, std::int32_t a11,
                                       std::int32_t a12, std::int32_t a13) {
    FakeBarcodeLog::Create call;
    call.arguments = {a1, a2, a3, a4, a5, a6, 0, a8, a9, a10, a11, a12, a13};
    call.font_name = font_name != nullptr ? font_name : "";
    call.handle = log_.next_handle++;
    log_.creates.push_back(call);
    sizes_[call.handle] = {a4, a5};
    return call.handle;
}

FAKE_EXPORT std::int32_t DeleteBarCode(std::int32_t handle) {
    log_.deletes.push_back(handle);
    sizes_.erase(handle);
    return 0;
}

#ifndef FAKE_BARCODE_NO_SIZE
FAKE_EXPORT std::int32_t GetBarCodeSize(std::int32_t) {
    return 0;
}
#endif

FAKE_EXPORT std::int32_t DrawBarCodeToHDC(QPainter* device, std::int32_t x, std::int32_t y, std::int32_t zero,
                                          std::int32_t handle, const char* data, const char* text) {
    log_.draws.push_back({x, y, zero, handle, data, text, device != nullptr});
    const auto found = sizes_.find(handle);
    if (device != nullptr && found != sizes_.end())
        device->fillRect(x, y, std::max(1, found->second.first) * 20, std::max(1, found->second.second),
                         Qt::black);
    return 0;
}
#endif
