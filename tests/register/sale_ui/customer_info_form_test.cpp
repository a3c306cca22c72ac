// Tests of the customer information dialog over a real customer record file in a temporary
// directory: the record shown, the expiry's colour and the beeps, layouts without EXPIRY and
// IMAGE, the picture box's scaling, the swiped tracks, paging and opening by code.
#include <QCheckBox>
#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QPalette>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/fs/files.h"
#include "platform/fs/paths.h"
#include "platform/native/sounds.h"
#include "platform/text/strings.h"
#include "platform/ui/controls.h"
#include "platform/ui/form_driver.h"
#include "platform/ui/scripted_ui.h"
#include "register/data/record_view.h"
#include "register/sale/customer_info_form.h"
#include "register_fixture.h"
#include "shared/layouts/tablesmith.h"
#include "shared/settings/systag_layout.h"

namespace {

using platform::native::BeepKind;
using platform::ui::ModalResult;

// One row for add() to write. `expiry` is a day number on the scale today() uses, where 0 means no
// expiry date. `image` is the name stored in the record, not the picture itself.
struct info_Customer {
    std::string code, last, first;
    std::int32_t expiry = 0;
    std::string image;
    bool member = false;
};

// Tests call open_file() first, because add() and bound_form() both work on the `handle` it sets,
// and bound_form() also hands the form the `record` it allocates. add() then appends customers,
// and the form from bound_form() searches them while its beeps collect in `beeps`.
class info_Test : public testsupport::RegisterContextTest {
protected:
    info_Test() {
        fx.set_system_text(shared::SysTagField::data_directory, fx.sharedData);
        context.LoadSettingsRecords();
        // Bare picture names are looked up here: PicturesAreScaledIntoTheBox checks that the
        // form's ImagesFolder() is this directory.
        testsupport::make_dirs(fx.root + "/IMAGES");
    }
    ~info_Test() override {
        // The handle is still -1 when a test never opened the file.
        if (handle >= 0) fx.layer.bp_close(handle);
    }
    // The customer file of the layout: CUSTOMER, or a copy without `dropped` fields.
    void open_file(const std::vector<std::string>& dropped = {}) {
        std::string name = "CUSTOMER";
        if (!dropped.empty()) {
            name = "CUSTLESS";
            const std::string text = platform::fs::read_file(testsupport::schema_dir() + "/CUSTOMER.DEF");
            std::string out;
            int fields = 0;
            std::size_t at = 0;
            // Copies the definition line by line without the dropped fields. It counts on CRLF
            // after each line, the last one included, since `at` moves on from the position of
            // that CRLF.
            while (at < text.size()) {
                std::size_t end = text.find("\r\n", at);
                std::string line = text.substr(at, end - at);
                at = end + 2;
                // The field name is the text up to the first space, or the whole line if it has
                // none. It must match a dropped name exactly, case included.
                const std::string first = line.substr(0, line.find(' '));
                bool drop = false;
                for (const std::string& d : dropped)
                    drop = drop || first == d;
                if (drop) ++fields;
                if (!drop) out += line + "\r\n";
            }
            // The field count line ("#N", the first line starting with '#') loses the dropped fields.
            const std::size_t count_at = out.find("\r\n#") + 2;
            const std::size_t count_end = out.find("\r\n", count_at);
            const int count = std::stoi(out.substr(count_at + 1, count_end - count_at - 1));
            // Subtracts the lines really removed, not the size of `dropped`, so a name the
            // definition lacks leaves the count in step with the fields. With two lines removed,
            // "#20" would become "#18".
            out.replace(count_at, count_end - count_at, "#" + std::to_string(count - fields));
            testsupport::write_text_file(fx.own + "/CUSTLESS.DEF", out);
            shared::TablesmithOptions options;
            options.marker_directory = fx.own;
            options.clock = &fx.clock;
            // ASSERT macros return from the function they stand in, which is why this helper and
            // add() are void.
            ASSERT_EQ(shared::build_table("CUSTLESS", fx.own, options).status, shared::BuildStatus::Built);
        } else {
            fx.make_table("CUSTOMER");
        }
        handle = fx.layer.bp_open(name);
        ASSERT_GE(handle, 0);
        // This is the buffer the form is bound to. add() allocates its own, so appending customers
        // does not write into the record on show.
        record = fx.layer.bp_alloc_record(handle);
    }
    void add(const info_Customer& c) {
        reg::BpRecord rec = fx.layer.bp_alloc_record(handle);
        reg::RecordView v = fx.layer.view(handle, rec);
        v.set_text("CODE", c.code);
        v.set_text("LASTNAME", c.last);
        v.set_text("FIRSTNAME", c.first);
        // The last argument picks the element of the repeated ADDRESS field. Element 0 is expected
        // in Edit3 and element 3 in Edit6, so the first test checks both ends of the address.
        v.set_text("ADDRESS", "1 " + c.last + " St", 0);
        v.set_text("ADDRESS", "Unit " + c.code, 3);
        v.set_text("PHONE", "555-" + c.code);
        v.set_number("MEMBER", c.member ? 1 : 0);
        // The expiry goes in as four raw bytes, with memcpy because a field inside a record need
        // not be aligned. The pointer is null in a layout without EXPIRY, and the value is then
        // skipped, as IMAGE is below.
        if (std::uint8_t* p = fx.layer.bp_field_ptr_find(handle, rec, "EXPIRY", 0))
            std::memcpy(p, &c.expiry, sizeof c.expiry);
        if (fx.layer.bp_find_field(handle, "IMAGE") >= 0) v.set_text("IMAGE", c.image);
        ASSERT_EQ(fx.layer.bp_append(handle, rec), 1) << c.code;
    }
    std::unique_ptr<reg::TCust_InfoForm> bound_form() {
        auto form = std::make_unique<reg::TCust_InfoForm>(context);
        // Replaces the sound with a recorder, set before Bind so that a beep from there on is
        // caught. The lambda holds `this`, so the form must not outlive the fixture; the tests
        // keep it in a local.
        form->Beep = [this](BeepKind kind) { beeps.push_back(kind); };
        form->Bind(handle, record);
        return form;
    }
    // A picture file of that size.
    static void picture(const std::string& path, int width, int height) {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(Qt::blue);
        ASSERT_TRUE(image.save(QString::fromStdString(path), "PNG")) << path;
    }
    static QColor expiry_colour(const reg::TCust_InfoForm& f) {
        // The colour is read back from the panel's own palette, so the tests see what the box
        // would paint its text with.
        return f.PanelExpiry->palette().color(QPalette::WindowText);
    }
    // Today's day number of the record (the fixture stands on 15 June 2026).
    std::int32_t today() const {
        // Shifts the date to the record's day numbers, where day 1 is 1 January 1980: 9863 shows
        // as Jan 01 2007, and 15 June 2026 comes out as 16968.
        return static_cast<std::int32_t>(platform::date_of(fx.clock.now()) - 29220.0);
    }

    int handle = -1;
    reg::BpRecord record;
    std::vector<BeepKind> beeps;
};

TEST_F(info_Test, FoundCustomerIsShownWithTheExpiryInItsColour) {
    open_file();
    // Day 9863 lies well before today's 16968, so this membership has run out. The next customer
    // expires today, the last day that still counts as valid, and the third has no date.
    add({"100", "Smith", "Ann", 9863, "", true});
    add({"200", "Jones", "", today(), "", false});
    add({"300", "Young", "Kim", 0, "", false});
    auto f = bound_form();
    EXPECT_TRUE(f->HasExpiry());
    EXPECT_TRUE(f->HasImage());
    EXPECT_FALSE(f->Panel2->isHidden());

    ASSERT_TRUE(f->FindByCode("100"));
    EXPECT_EQ(f->Edit2->Text(), "100");
    EXPECT_EQ(f->Label3->text().toStdString(), "Ann Smith");
    EXPECT_TRUE(f->CheckBox1->isChecked());
    EXPECT_EQ(f->Edit3->Text(), "1 Smith St");
    EXPECT_EQ(f->Edit6->Text(), "Unit 100");
    EXPECT_EQ(f->Edit7->Text(), "555-100");
    EXPECT_EQ(f->PanelExpiry->Caption(), "Jan 01 2007");
    EXPECT_EQ(expiry_colour(*f), QColor(Qt::red));
    EXPECT_EQ(beeps, std::vector<BeepKind>{BeepKind::Question}) << "an expired membership";

    // The form's ordinary text colour, for comparison. The box is red from customer 100 at this
    // point, so the checks below also show that the next customer resets it.
    const QColor normal = f->palette().color(QPalette::Active, QPalette::WindowText);
    // Cleared before each search, because the whole vector is compared: a search must give exactly
    // one beep, Default for a valid customer and Question for an expired or unknown one.
    beeps.clear();
    ASSERT_TRUE(f->FindByCode("200"));
    EXPECT_EQ(f->Label3->text().toStdString(), "Jones") << "no first name: the last name alone";
    EXPECT_FALSE(f->CheckBox1->isChecked());
    EXPECT_EQ(f->PanelExpiry->Caption(), "Jun 15 2026");
    EXPECT_EQ(expiry_colour(*f), normal);
    EXPECT_EQ(beeps, std::vector<BeepKind>{BeepKind::Default}) << "expiring today is not expired";

    beeps.clear();
    ASSERT_TRUE(f->FindByCode("300"));
    EXPECT_EQ(f->PanelExpiry->Caption(), "") << "no expiry: the box is empty";
    EXPECT_EQ(expiry_colour(*f), normal);
    EXPECT_EQ(beeps, std::vector<BeepKind>{BeepKind::Default});

    beeps.clear();
    EXPECT_FALSE(f->FindByCode("999"));
    EXPECT_EQ(beeps, std::vector<BeepKind>{BeepKind::Question});
    EXPECT_EQ(f->Edit2->Text(), "300") << "the record shown stays";
}

TEST_F(info_Test, LayoutWithoutExpiryOrImageHidesTheirBoxes) {
    // The table is built without both fields, so the form has to find out from the layout itself
    // that they are absent.
    open_file({"EXPIRY", "IMAGE"});
    add({"100", "Smith", "Ann", 0, "", false});
    auto f = bound_form();
    EXPECT_FALSE(f->HasExpiry());
    EXPECT_FALSE(f->HasImage());
    EXPECT_TRUE(f->Panel2->isHidden());
    EXPECT_TRUE(f->PanelBitMap->isHidden());
    ASSERT_TRUE(f->FindByCode("100"));
    EXPECT_EQ(f->Label3->text().toStdString(), "Ann Smith");
    EXPECT_EQ(beeps, std::vector<BeepKind>{BeepKind::Default});
}

TEST_F(info_Test, PicturesAreScaledIntoTheBox) {
    open_file();
    const std::string images = fx.root + "/IMAGES/";
    picture(images + "wide.png", 300, 150);
    picture(images + "tall.png", 100, 120);
    picture(images + "high.png", 150, 300);
    // A folder outside IMAGES, so given.png can be reached only through the full path in its case.
    testsupport::make_dirs(fx.root + "/other");
    picture(fx.root + "/other/given.png", 264, 200);
    testsupport::write_text_file(images + "broken.png", "not a picture");
    auto f = bound_form();
    EXPECT_EQ(platform::fs::to_native(f->ImagesFolder()), platform::fs::to_native(fx.root + "/IMAGES/"));

    // `width` and `height` are the size expected of the box after loading, not the size of the
    // file. `shown` tells whether PicturePath() should be set.
    struct Case {
        std::string name;
        int width, height;
        bool shown;
    };
    // The longer side becomes 130 and the other follows: 300x150 gives 130x65, and 264x200 gives
    // 130 by 98.48, cut to 98. The 100x120 picture is below 130 both ways and is expected in the
    // full square, as is a name that yields no picture.
    const Case cases[] = {
        {"wide.png", 130, 65, true},
        {"tall.png", 130, 130, true},
        {"high.png", 65, 130, true},
        {fx.root + "\\other\\given.png", 130, 98, true},
        {"missing.png", 130, 130, false},
        {"broken.png", 130, 130, false},
        {"", 130, 130, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one form, so each load must size the box afresh: high.png leaves it 65
        // wide, and given.png must bring it back to 130.
        f->LoadPicture(c.name);
        EXPECT_EQ(f->PanelBitMap->width(), c.width);
        EXPECT_EQ(f->PanelBitMap->height(), c.height);
        EXPECT_EQ(f->Image_Product_Image->geometry(), QRect(0, 0, c.width, c.height))
            << "the picture fills the box";
        EXPECT_EQ(!f->PicturePath().empty(), c.shown);
        if (!c.shown) {
            EXPECT_EQ(f->Image_Product_Image->pixmap().size(), f->BlankPicture().size());
        }
    }
}

TEST_F(info_Test, SwipedTracksSearchTheirCodes) {
    // The code is what follows the last % or ; sentinel, and `kept` is what stood before the
    // first. In "ab%B1^X;123=45" the second track supplies the code 123=45 and "ab" is kept.
    const struct {
        const char* text;
        bool parsed;
        const char* code;
        const char* kept;
    } tracks[] = {{"%B123^SMITH", true, "B123^SMITH", ""},
                  {"x%B1", true, "B1", "x"},
                  {";123=45", true, "123=45", ""},
                  {"ab%B1^X;123=45", true, "123=45", "ab"},
                  {"no sentinel", false, "", ""}};
    for (const auto& t : tracks) {
        std::string code, kept;
        EXPECT_EQ(reg::CustomerCodeOfTrack(t.text, code, kept), t.parsed) << t.text;
        EXPECT_EQ(code, t.code) << t.text;
        EXPECT_EQ(kept, t.kept) << t.text;
    }

    open_file();
    add({"B123^SMITH", "Smith", "Ann", 0, ""});
    add({"123=45", "Jones", "Bob", 0, ""});
    auto f = bound_form();
    f->show();
    // The form is shown and Edit1 focused first, so the typed characters reach it as key presses.
    // The closing ? sets off the search without Enter, and the emptied box is ready for the second
    // swipe.
    platform::ui::set_focus(*f->Edit1);
    platform::ui::type_text(*f->Edit1, "%B123^SMITH?");
    EXPECT_EQ(f->Edit2->Text(), "B123^SMITH");
    EXPECT_EQ(f->Edit1->Text(), "") << "the track is not kept, the ? swallowed";
    platform::ui::type_text(*f->Edit1, ";123=45?");
    EXPECT_EQ(f->Edit2->Text(), "123=45");
    EXPECT_EQ(f->Edit1->Text(), "");

    platform::ui::type_text(*f->Edit1, "B123^SMITH");
    platform::ui::press_key(*f->Edit1, platform::ui::vk::Return);
    EXPECT_EQ(f->Edit2->Text(), "B123^SMITH") << "Enter searches the typed code";
    // A typed code stays in the box, unlike a swiped one, but selected, so the next typing
    // replaces it.
    EXPECT_EQ(f->Edit1->selectedText().toStdString(), "B123^SMITH");
    EXPECT_FALSE(f->Busy());
}

TEST_F(info_Test, PagingKeepsTheEndRecordsShown) {
    open_file();
    for (const char* code : {"100", "200", "300"})
        add({code, std::string("L") + code, "F", 0, ""});
    auto f = bound_form();
    ASSERT_TRUE(f->FindByCode("100"));
    // Prior at 100 and a second Next at 300 must change nothing. The last Prior then lands on 200,
    // which shows that the failed step past the end did not lose the place.
    const struct {
        int key;
        const char* shown;
    } steps[] = {{platform::ui::vk::Prior, "100"},
                 {platform::ui::vk::Next, "200"},
                 {platform::ui::vk::Next, "300"},
                 {platform::ui::vk::Next, "300"},
                 {platform::ui::vk::Prior, "200"}};
    for (const auto& s : steps) {
        int key = s.key;
        f->Edit1KeyDown(key, platform::ui::shift::None);
        EXPECT_EQ(f->Edit2->Text(), s.shown);
    }
}

TEST_F(info_Test, ShowCustomerOpensOnlyOnAFoundCode) {
    open_file();
    add({"100", "Smith", "Ann", 0, "", false});
    {
        // Made without bound_form(), because ShowCustomer takes the handle and record itself. An
        // unknown code must return false with one Question beep and no dialog opened.
        reg::TCust_InfoForm form(context);
        form.Beep = [this](BeepKind kind) { beeps.push_back(kind); };
        EXPECT_FALSE(form.ShowCustomer(handle, record, "555"));
        EXPECT_TRUE(fx.ui.calls().empty()) << fx.ui.transcript();
        EXPECT_EQ(beeps, std::vector<BeepKind>{BeepKind::Question});
    }
    std::string shown;
    // The script acts while the dialog is open: it reads the code on show, then closes with
    // Cancel. ShowCustomer still returns true, so its result tells that the dialog was opened, not
    // how it was closed.
    fx.ui.expect_dialog([&](QDialog& d) {
        auto& f = dynamic_cast<reg::TCust_InfoForm&>(d);
        shown = f.Edit2->Text();
        return ModalResult::Cancel;
    });
    reg::TCust_InfoForm form(context);
    form.Beep = [](BeepKind) {};
    EXPECT_TRUE(form.ShowCustomer(handle, record, "100"));
    EXPECT_EQ(shown, "100");

    // Empty for a search: the fields stay empty.
    fx.ui.expect_dialog([&](QDialog& d) {
        shown = dynamic_cast<reg::TCust_InfoForm&>(d).Edit2->Text();
        return ModalResult::Cancel;
    });
    reg::TCust_InfoForm search(context);
    EXPECT_TRUE(search.ShowCustomer(handle, record, ""));
    // `shown` still held "100" from the dialog before, so an empty string here also proves that
    // the second script ran.
    EXPECT_EQ(shown, "");
}

TEST_F(info_Test, KeypadKeysGoToTheActiveEditOrTheSearchBox) {
    open_file();
    auto f = bound_form();
    f->show();
    f->PanelTouchScr->show();
    // Focus is put on a button so that no edit is active when the key arrives.
    platform::ui::set_focus(*f->BitBtn1);
    f->SpeedButton0Click('5');
    EXPECT_EQ(f->Edit1->Text(), "5") << "a button is active: the search box takes the key";
    f->PanelTouchScr->hide();
    // With the keypad panel hidden the handler must ignore the key, so the box keeps the 5 from
    // before instead of reading 56.
    f->SpeedButton0Click('6');
    EXPECT_EQ(f->Edit1->Text(), "5") << "no keypad shown: nothing";
}

} // namespace
