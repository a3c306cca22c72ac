// The barcode drawing library: an outside library, "BCLW32.DLL", found through the driver
// library loader (platform/native/native_library.h: lib<bclw32>.so or BCLW32.so in the
// drivers folder) and bound by entry point name. The system ships none; a store that wants
// barcodes on page-printer labels supplies an adapter library with these plain C entries:
//
//   int32_t CreateBarCode(int32_t symbology, int32_t orientation, int32_t zero1,
//                         int32_t bar_width, int32_t bar_height, int32_t zero2,
//                         const char* font_name, int32_t point_size, int32_t zero3,
//                         int32_t zero4, int32_t twenty, int32_t option, int32_t zero5);
//       Creates a barcode definition and answers its handle. font_name is zero-terminated,
//       at most 35 bytes (cp1252), the face name of the canvas font; twenty is always 20.
//   int32_t DeleteBarCode(int32_t handle);
//       Frees a definition.
//   int32_t GetBarCodeSize(int32_t handle);
//       Required to be present; not called.
//   int32_t DrawBarCodeToHDC(QPainter* device, int32_t x, int32_t y, int32_t zero,
//                            int32_t handle, const char* data, const char* text);
//       Draws the barcode with its top-left corner at (x, y) in device units. device is the
//       active QPainter of the page being drawn (Qt 6, the program's own Qt libraries).
//       data and text are both the data cut to its first 50 bytes, zero-terminated.
//
// Symbology codes (the selectors of the driver label printer):
//   1 UPCA, 2 UPCE, 3 EANJAN13, 4 EANJAN8, 5 CODE39, 6 EXT39, 7 INT25, 8 CODE128, 9 CODABAR,
//   10 ZIP, 11 MSIPLESSEY, 12 CODE93, 13 EXT93, 14 UCC128, 15 HIBC, 16 PDF417, 17 UPCE0,
//   18 UPCE1, 19 CODE128A, 20 CODE128B, 21 CODE128C.
// Orientation codes 0 to 3. A missing library or entry point draws nothing and reports
// nothing; the binding is tried again at the next drawing.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class QPainter;

namespace platform::native {
class NativeLibrary;
}

namespace bo {

// The symbology code of a selector name of the table above; 0 when it names none.
int barcode_symbology_code(std::string_view selector);

// The bound entry points of a barcode library.
struct BarcodeEntries {
    using CreateFn = std::int32_t(std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                                  std::int32_t, const char*, std::int32_t, std::int32_t, std::int32_t,
                                  std::int32_t, std::int32_t, std::int32_t);
    using DeleteFn = std::int32_t(std::int32_t);
    using SizeFn = std::int32_t(std::int32_t);
    using DrawFn = std::int32_t(QPainter*, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                                const char*, const char*);
    CreateFn* create = nullptr;
    DeleteFn* remove = nullptr;
    SizeFn* size = nullptr;
    DrawFn* draw = nullptr;
};

// Loads "BCLW32.DLL" from the drivers folder (empty: the default one) and looks up the four
// entry points. Answers -1 when the library cannot be loaded, otherwise the sum of -2, -4, -8
// and -16 for a missing CreateBarCode, DeleteBarCode, GetBarCodeSize and DrawBarCodeToHDC
// (0: all present). library and entries are set only when the result is 0.
int LoadBarcodeLibrary(const std::string& drivers_folder,
                       std::unique_ptr<platform::native::NativeLibrary>& library, BarcodeEntries& entries);

// One barcode drawer, lent by a label dialog to the driver label printer, which sets the
// fields before each Draw.
class TBarcode {
public:
    // drivers_folder: where the library is looked for (empty: the default drivers folder).
    explicit TBarcode(std::string drivers_folder = {});
    ~TBarcode();
    TBarcode(const TBarcode&) = delete;
    TBarcode& operator=(const TBarcode&) = delete;

    // Binds the library when it is not bound yet, (re)creates the definition when its
    // properties changed, and draws at (x, y) on the painter. The definition's font is the
    // painter's font at that moment.
    void Draw(QPainter& device);

    // -1 until the library is bound, then the binding result (0: usable).
    int status() const { return status_; }
    std::int32_t handle() const { return handle_; }

    int orientation = 0;
    int symbology = 1;
    int option = 0;
    int bar_width = 0;
    std::string data;
    int x = 0;
    int y = 0;
    int height = 0;

private:
    struct Definition {
        int symbology, orientation, bar_width, height, option, point_size;
        std::string font_name;
        bool operator==(const Definition&) const = default;
    };
    void release();

    std::string drivers_folder_;
    std::unique_ptr<platform::native::NativeLibrary> library_;
    BarcodeEntries entries_;
    int status_ = -1;
    std::int32_t handle_ = 0;
    bool created_ = false;
    Definition definition_{};
};

} // namespace bo
