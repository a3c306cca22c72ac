// The receiving form's owner-drawn drop-downs on the demo store: the index choice and both
// store lists draw each entry's shown text ("<number> - <name>"), an entry without a text object
// its own text, and outside head-office mode this store's line of the from-store list is blank
// and cannot be picked.
// The popup's own delegate paints each row onto a device that records the texts asked to be
// drawn, and into an image whose pixels show whether anything was drawn.
#include <QAbstractItemView>
#include <QComboBox>
#include <QImage>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QStyledItemDelegate>
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

#include "build_paths.h"
#include "companion_office.h"
#include "demo_store.h"
#include "platform/fs/files.h"
#include "platform/time/clock.h"
#include "platform/ui/controls.h"
#include "platform/ui/scripted_ui.h"
#include "receivedesk/app/entry.h"
#include "receivedesk/app/receive_form.h"
#include "shared/security/launch_signature.h"
#include "shared/settings/lruntag.h"
#include "shared/settings/setup_context.h"
#include "shared/settings/systag.h"
#include "temp_dir.h"

namespace receivedesk {
namespace {

namespace ui = platform::ui;

// A paint engine that keeps the texts it is asked to draw and draws nothing.
class TextRecorder final : public QPaintEngine {
public:
    TextRecorder() : QPaintEngine(QPaintEngine::AllFeatures) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawPath(const QPainterPath&) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawRects(const QRectF*, int) override {}
    void drawTextItem(const QPointF&, const QTextItem& item) override { text += item.text(); }
    Type type() const override { return QPaintEngine::User; }
    QString text;
};

class RecordingDevice final : public QPaintDevice {
public:
    QPaintEngine* paintEngine() const override { return &engine; }
    mutable TextRecorder engine;

protected:
    int metric(PaintDeviceMetric metric) const override {
        switch (metric) {
        case PdmWidth:
            return 300;
        case PdmHeight:
            return 40;
        case PdmWidthMM:
        case PdmHeightMM:
            return 80;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDepth:
            return 32;
        case PdmNumColors:
            return 1 << 24;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return static_cast<int>(devicePixelRatioFScale());
        default:
            return 0;
        }
    }
};

enum class List { Index, FromStore, ToStore };

struct DrawCase {
    const char* name;
    bool head_office;
    List list;
    int row;
    const char* drawn; // empty: the line stays blank
    bool pickable = true;
};

void PrintTo(const DrawCase& c, std::ostream* os) {
    *os << c.name;
}

class StoreListDrawingTest : public testsupport::CompanionOfficeTest, public ::testing::WithParamInterface<DrawCase> {
protected:

    // The demo store, signed in through a launch record, in or outside head-office mode.
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(build_office(GetParam().head_office ? "HeadOffice=1\r\n" : ""));
        ASSERT_TRUE(shared::ensure_launch_key(prog));
        shared::TLRUNTag record(office, shared::kLRUNFileName, prog, clock);
        record.AllocBuf(shared::kLRUNTagSize);
        record.writeeofmarker(26);
        record.writename(0, "LRUN");
        record.writename(1, "LUSER");
        record.writedata(1, "1");
        ASSERT_TRUE(record.Post());
        setup.current_directory = office;
        ReceiveDeskProgram program(clock, scripted, setup, false);
        form.reset(program.CreateMainWindow());
        ASSERT_TRUE(form && !form->EndRequested()) << scripted.transcript();
    }
    ui::ComboBox& box(List list) const {
        switch (list) {
        case List::Index:
            return *form->ComboBox2;
        case List::FromStore:
            return *form->ComboFromStore;
        default:
            return *form->ComboToStore;
        }
    }
    static QStyleOptionViewItem row_option(const QComboBox& combo) {
        QStyleOptionViewItem option;
        option.rect = QRect(0, 0, 300, 16);
        option.palette = combo.palette();
        option.font = combo.font();
        option.state = QStyle::State_Enabled;
        return option;
    }
    // The text the popup's delegate asks to draw for the row.
    static std::string recorded_text(QComboBox& combo, int row) {
        RecordingDevice device;
        QPainter painter(&device);
        combo.view()->itemDelegate()->paint(&painter, row_option(combo), combo.model()->index(row, 0));
        painter.end();
        return device.engine.text.toStdString();
    }
    // How many pixels of the row's line differ from the list's background.
    static int inked_pixels(QComboBox& combo, int row) {
        QImage image(300, 16, QImage::Format_ARGB32);
        const QRgb base = combo.palette().base().color().rgb();
        image.fill(base);
        QPainter painter(&image);
        combo.view()->itemDelegate()->paint(&painter, row_option(combo), combo.model()->index(row, 0));
        painter.end();
        int inked = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) != base) ++inked;
        return inked;
    }

    platform::SystemClock clock;
    ui::ScriptedUi scripted;
    ui::ScopedUi scoped{scripted};
    shared::SetupContext setup;
    std::unique_ptr<TForm1> form;
};

TEST_P(StoreListDrawingTest, EachLineDrawsItsShownText) {
    const DrawCase& c = GetParam();
    ui::ComboBox& combo = box(c.list);
    // The demo store's two stores after the empty entry; this store is the first.
    ASSERT_EQ(form->ComboFromStore->ItemCount(), 3);
    ASSERT_EQ(form->StoreNum(), demostore::kStoreNumber);
    ASSERT_LT(c.row, combo.ItemCount());
    EXPECT_EQ(form->ComboBox2ItemText(combo, c.row), c.drawn);
    EXPECT_EQ(recorded_text(combo, c.row), c.drawn);
    if (std::string(c.drawn).empty())
        EXPECT_EQ(inked_pixels(combo, c.row), 0);
    else
        EXPECT_GT(inked_pixels(combo, c.row), 20);
    // A blank line for this store would look like the empty entry yet name this store.
    EXPECT_EQ(combo.model()->flags(combo.model()->index(c.row, 0)).testFlag(Qt::ItemIsEnabled), c.pickable);
    // An entry without a text object draws its own text.
    const int plain = combo.AddItem("7");
    ASSERT_EQ(combo.Objects(plain), nullptr);
    EXPECT_EQ(recorded_text(combo, plain), "7");
}

INSTANTIATE_TEST_SUITE_P(
    DemoStore, StoreListDrawingTest,
    ::testing::Values(DrawCase{"the empty first entry stays empty", false, List::FromStore, 0, ""},
                      DrawCase{"this store's line of the from-store list is blank", false, List::FromStore, 1, "", false},
                      DrawCase{"another store's line shows number and name", false, List::FromStore, 2,
                               "2 - Demo North"},
                      DrawCase{"this store shows in the to-store list", false, List::ToStore, 1, "1 - Demo Store"},
                      DrawCase{"in head-office mode this store shows in the from-store list", true,
                               List::FromStore, 1, "1 - Demo Store"},
                      DrawCase{"in head-office mode the other store shows too", true, List::FromStore, 2,
                               "2 - Demo North"},
                      DrawCase{"the index choice shows the number field's caption", false, List::Index, 0,
                               "Receipt #"}),
    [](const ::testing::TestParamInfo<DrawCase>& info) { return "Case" + std::to_string(info.index); });

} // namespace
} // namespace receivedesk
