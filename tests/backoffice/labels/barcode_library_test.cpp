// Tests of the barcode library binding against the stand-in libraries: the binding results,
// the arguments passed, the bounded data and the definition kept or replaced.
#include "backoffice/labels/barcode_library.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "build_paths.h"
#include "fake_barcode/fake_barcode_log.h"
#include "platform/native/native_library.h"

namespace bo {
namespace {

// "absent" names a directory from which no library loads, which gives the binding result -1; the
// other names used here pick one build variant each.
std::string drivers(const char* variant) {
    return build_paths::barcode_test_drivers() + "/" + variant;
}

// Whether any pixel of the image is darker than mid grey.
bool has_ink(const QImage& image) {
    // Stops at the first dark pixel, so an entirely white image is the slowest case; one dark
    // pixel is enough to answer true.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128) return true;
    return false;
}

// The codes of the absent entries add up. Without GetBarCodeSize the result is -8, and without all
// four it is -30, so the other three account for -22. A library that does not load gives -1, and 0
// means fully bound.
struct BindingCase {
    const char* name;
    const char* variant;
    int result;
};

// googletest finds this overload through the argument's namespace and uses it in failure messages;
// without it the struct would be shown as raw bytes.
void PrintTo(const BindingCase& c, std::ostream* os) {
    *os << c.name;
}

class BindingTest : public ::testing::TestWithParam<BindingCase> {};

// The "no_size" build does export a draw function, yet entries.draw must still be null there: the
// entries are handed over as a complete set or not at all.
TEST_P(BindingTest, AnswersTheSumOfTheMissingEntries) {
    std::unique_ptr<platform::native::NativeLibrary> library;
    BarcodeEntries entries;
    EXPECT_EQ(LoadBarcodeLibrary(drivers(GetParam().variant), library, entries), GetParam().result);
    EXPECT_EQ(library != nullptr, GetParam().result == 0) << "the library is kept only when usable";
    EXPECT_EQ(entries.draw != nullptr, GetParam().result == 0);
}

INSTANTIATE_TEST_SUITE_P(Libraries, BindingTest,
                         ::testing::Values(BindingCase{"AllFour", "full", 0},
                                           BindingCase{"NoGetBarCodeSize", "no_size", -8},
                                           BindingCase{"NoEntries", "none", -30},
                                           BindingCase{"NoLibrary", "absent", -1}),
                         [](const auto& info) { return std::string(info.param.name); });

// Draws on a white image through a TBarcode bound to the full stand-in library, whose log
// the test reads.
class BarcodeDrawTest : public ::testing::Test {
protected:
    // Loading the same file that TBarcode loads gives access to the same log inside it. That log
    // outlives a single test while the library stays loaded, so it is emptied before anything is
    // drawn.
    BarcodeDrawTest()
        : fake(platform::native::NativeLibrary::load("BCLW32.DLL", drivers("full"))),
          log(fake.function<FakeBarcodeLog*()>("fake_barcode_log")()), image(400, 300, QImage::Format_RGB32) {
        log->clear();
        image.fill(Qt::white);
        painter.begin(&image);
        painter.setFont(QFont("Times New Roman", 10));
    }
    ~BarcodeDrawTest() override { painter.end(); }

    // The fixed values reappear in the expectations: orientation 2, bar width 3 and height 40 in
    // the create arguments, 15 and 25 as the draw position.
    void set(TBarcode& barcode, int symbology, std::string data) {
        barcode.symbology = symbology;
        barcode.orientation = 2;
        barcode.bar_width = 3;
        barcode.height = 40;
        barcode.x = 15;
        barcode.y = 25;
        barcode.data = std::move(data);
    }

    // Declared first and so destroyed last: log points at an object inside this library and is
    // valid only while it is loaded.
    platform::native::NativeLibrary fake;
    FakeBarcodeLog* log;
    QImage image;
    QPainter painter;
};

TEST_F(BarcodeDrawTest, CreatesTheDefinitionWithItsArgumentsAndDraws) {
    TBarcode barcode(drivers("full"));
    // Before the first draw the status is -1, the same number as for a library that did not load;
    // it becomes 0 only after Draw has bound the entries.
    EXPECT_EQ(barcode.status(), -1);
    set(barcode, 5, "12345");
    barcode.Draw(painter);
    EXPECT_EQ(barcode.status(), 0);
    ASSERT_EQ(log->creates.size(), 1u);
    // The size is read from the font actually resolved on this machine, which may be a substitute
    // for the requested one.
    const int points = QFontInfo(painter.font()).pointSize();
    // Slot 6 is 0 because the fake library keeps the font name apart, in font_name.
    const std::array<std::int32_t, 13> expected = {5, 2, 0, 3, 40, 0, 0, points, 0, 0, 20, 0, 0};
    EXPECT_EQ(log->creates[0].arguments, expected);
    EXPECT_EQ(log->creates[0].font_name, painter.font().family().toStdString());
    ASSERT_EQ(log->draws.size(), 1u);
    const FakeBarcodeLog::Draw& draw = log->draws[0];
    EXPECT_EQ(draw.x, 15);
    EXPECT_EQ(draw.y, 25);
    EXPECT_EQ(draw.zero, 0);
    EXPECT_EQ(draw.handle, log->creates[0].handle);
    EXPECT_EQ(draw.data, "12345");
    EXPECT_EQ(draw.text, "12345");
    EXPECT_TRUE(draw.had_device);
    // The rectangle is 3 x 20 = 60 wide and 40 high from (15, 25), so (16, 26) lies just inside
    // its corner.
    EXPECT_EQ(qGray(image.pixel(16, 26)), 0) << "the stand-in's rectangle";
}

TEST_F(BarcodeDrawTest, LongDataArrivesAsItsFirstFiftyCharacters) {
    TBarcode barcode(drivers("full"));
    const std::string data = "0123456789ABCDEFGHIJ0123456789ABCDEFGHIJ0123456789ABCDEFGHIJ";
    ASSERT_EQ(data.size(), 60u);
    set(barcode, 8, data);
    barcode.Draw(painter);
    ASSERT_EQ(log->draws.size(), 1u);
    EXPECT_EQ(log->draws[0].data, data.substr(0, 50));
    EXPECT_EQ(log->draws[0].text, data.substr(0, 50));
}

TEST_F(BarcodeDrawTest, ANewSymbologyReplacesTheDefinitionTheSameOneIsKept) {
    {
        TBarcode barcode(drivers("full"));
        set(barcode, 5, "CODE39");
        barcode.Draw(painter);
        set(barcode, 3, "4006381333931");
        barcode.Draw(painter);
        ASSERT_EQ(log->creates.size(), 2u);
        EXPECT_EQ(log->creates[0].arguments[0], 5);
        EXPECT_EQ(log->creates[1].arguments[0], 3);
        ASSERT_EQ(log->deletes.size(), 1u);
        EXPECT_EQ(log->deletes[0], log->creates[0].handle);
        ASSERT_EQ(log->draws.size(), 2u);
        EXPECT_EQ(log->draws[1].handle, log->creates[1].handle);
    }
    // Checked after the inner scope, once the destructor has run; the log is still readable
    // because the fixture holds the library.
    EXPECT_EQ(log->deletes.size(), 2u) << "the last definition is deleted with the object";

    log->clear();
    TBarcode same(drivers("full"));
    set(same, 5, "ONE");
    same.Draw(painter);
    set(same, 5, "TWO");
    // Position and data travel with each draw and are not part of the definition, so changing them
    // must not create a new one.
    same.x = 200;
    same.Draw(painter);
    EXPECT_EQ(log->creates.size(), 1u);
    EXPECT_TRUE(log->deletes.empty());
    ASSERT_EQ(log->draws.size(), 2u);
    EXPECT_EQ(log->draws[1].x, 200);
    EXPECT_EQ(log->draws[1].data, "TWO");
}

TEST_F(BarcodeDrawTest, AnIncompleteOrMissingLibraryDrawsNothingAndIsTriedAgain) {
    for (const char* variant : {"no_size", "absent"}) {
        SCOPED_TRACE(variant);
        TBarcode barcode(drivers(variant));
        set(barcode, 5, "12345");
        barcode.Draw(painter);
        EXPECT_EQ(barcode.status(), std::string(variant) == "absent" ? -1 : -8);
        barcode.Draw(painter);
        EXPECT_EQ(barcode.status(), std::string(variant) == "absent" ? -1 : -8);
    }
    // This log belongs to the full library. The "no_size" build has its own, so the white image is
    // what shows that nothing was drawn through it.
    EXPECT_TRUE(log->creates.empty());
    EXPECT_TRUE(log->draws.empty());
    EXPECT_FALSE(has_ink(image));
}

TEST(BarcodeSymbology, SelectorNamesGiveTheirCodes) {
    EXPECT_EQ(barcode_symbology_code("UPCA"), 1);
    EXPECT_EQ(barcode_symbology_code("CODE39"), 5);
    EXPECT_EQ(barcode_symbology_code("ZIP"), 10);
    EXPECT_EQ(barcode_symbology_code("CODE128C"), 21);
    // "QR" is not a known name here and gives 0, although the label command B turns the same
    // selector into 1.
    EXPECT_EQ(barcode_symbology_code("QR"), 0);
}

} // namespace
} // namespace bo
