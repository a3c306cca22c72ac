// The real storedesk program in a real window on a fresh demo store, on the vendor window
// (Groups > Vendors): after "Apply to PLU" and its question and summary, keys typed go to the
// vendor window again (its edit goes on and saves with F3); and a Close clicked while the
// window's save waits for a vendor record another program holds is kept until the save has
// landed: the program lives on, the save is written, and the window then closes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "build_paths.h"
#include "office_road.h"
#include "platform/data/table.h"
#include "platform/text/strings.h"

namespace vendor_window_road_test {
namespace {

// Places relative to the main window (at 0,0, 1024 x 768): the Groups menu, its last entry
// "Vendors", and on the vendor window its Name box, its "Apply to PLU" and Close buttons and
// the Yes of the apply question.
constexpr int kGroupsX = 144, kGroupsY = 51;
constexpr int kVendorsX = 170, kVendorsY = 336;
constexpr int kNameX = 400, kNameY = 164;
constexpr int kApplyX = 290, kApplyY = 556;
constexpr int kYesX = 567, kYesY = 362;
constexpr int kCloseX = 967, kCloseY = 720;
constexpr int kVendorEdgeX = 94, kVendorEdgeY = 400;
constexpr const char* kDeskGrey = "EFEFEF";

class VendorWindowRoad : public testsupport::OfficeRoad {
protected:
    // The NAME of the vendor CODE in VENDOR.DBF.
    std::string vendor_name(const std::string& code) {
        platform::data::Table t;
        t.SetDatabaseName(data);
        t.SetTableName("VENDOR");
        t.Open();
        for (t.First(); !t.Eof(); t.Next())
            if (platform::trim(t.FieldByName("CODE").AsString()) == code)
                return platform::trim(t.FieldByName("NAME").AsString());
        return "(no vendor " + code + ")";
    }

    // The vendor window shows inside storedesk's own window, where no window search finds it:
    // its left edge, at x 94 where the first one opens, is drawn over the grey of the desk.
    bool vendor_window_shown() {
        const std::string colour = pixel(kVendorEdgeX, kVendorEdgeY);
        return !colour.empty() && colour != kDeskGrey;
    }

    // Signs in and opens Groups > Vendors on the first vendor, V100.
    void open_vendor_window() {
        ASSERT_NO_FATAL_FAILURE(start_program(build_paths::storedesk_program()));
        if (IsSkipped()) return;
        ASSERT_NO_FATAL_FAILURE(sign_in_as_manager());
        ASSERT_NO_FATAL_FAILURE(open_first_menu(kGroupsX, kGroupsY));
        ASSERT_NO_FATAL_FAILURE(click(kVendorsX, kVendorsY));
        ASSERT_TRUE(testsupport::wait_until([&] { return vendor_window_shown(); }, 15000))
            << "the vendor window did not open";
        settle(1500);
    }

    // F3 edits; the Name box is cleared and name typed.
    void type_new_name(const std::string& name) {
        ASSERT_NO_FATAL_FAILURE(key("F3"));
        settle(800);
        ASSERT_NO_FATAL_FAILURE(click(kNameX, kNameY));
        settle(300);
        ASSERT_NO_FATAL_FAILURE(key("ctrl+a"));
        ASSERT_NO_FATAL_FAILURE(type(name));
    }
};

TEST_F(VendorWindowRoad, KeysReachTheVendorWindowAfterApplyToPlu) {
    ASSERT_NO_FATAL_FAILURE(open_vendor_window());
    if (IsSkipped()) return;
    ASSERT_NO_FATAL_FAILURE(key("F3"));
    settle(800);
    // Apply to PLU, Yes to its question, the summary's OK by Return.
    ASSERT_NO_FATAL_FAILURE(click(kApplyX, kApplyY));
    settle(1500);
    ASSERT_NO_FATAL_FAILURE(click(kYesX, kYesY));
    settle(3000);
    ASSERT_NO_FATAL_FAILURE(key("Return"));
    settle(1500);
    // The edit goes on in the vendor window: a name typed there saves with F3.
    ASSERT_NO_FATAL_FAILURE(click(kNameX, kNameY));
    settle(300);
    ASSERT_NO_FATAL_FAILURE(key("ctrl+a"));
    ASSERT_NO_FATAL_FAILURE(type("KEYS AFTER APPLY"));
    ASSERT_NO_FATAL_FAILURE(key("F3"));
    EXPECT_TRUE(testsupport::wait_until([&] { return vendor_name("V100") == "KEYS AFTER APPLY"; }, 15000))
        << "V100 is named \"" << vendor_name("V100") << "\"";
    keep_screen("vendor_after_apply.png");
}

TEST_F(VendorWindowRoad, ACloseDuringTheSaveWaitIsMadeAfterTheSaveLands) {
    ASSERT_NO_FATAL_FAILURE(open_vendor_window());
    if (IsSkipped()) return;
    ASSERT_NO_FATAL_FAILURE(type_new_name("SAVED AFTER WAIT"));

    // Another program holds V100's lock when the save starts.
    platform::data::Table holder;
    holder.SetDatabaseName(data);
    holder.SetTableName("VENDOR");
    holder.Open();
    holder.First();
    ASSERT_EQ(platform::trim(holder.FieldByName("CODE").AsString()), "V100");
    holder.Edit();

    ASSERT_NO_FATAL_FAILURE(key("F3"));
    ASSERT_TRUE(testsupport::wait_until([&] { return window_shown("Waiting \u2014 Orvanta POS"); }, 15000))
        << "no waiting window while V100 is locked; windows: " << platform::join_text_lines(window_titles());
    keep_screen("vendor_save_waiting.png");
    ASSERT_NO_FATAL_FAILURE(click(kCloseX, kCloseY));
    settle(2000);
    EXPECT_FALSE(program.wait_for(0).has_value()) << "storedesk ended during the wait";
    EXPECT_TRUE(vendor_window_shown()) << "the vendor window closed during its own save";
    EXPECT_NE(vendor_name("V100"), "SAVED AFTER WAIT");

    holder.Cancel(); // the lock is given up: the save goes on
    EXPECT_TRUE(testsupport::wait_until([&] { return vendor_name("V100") == "SAVED AFTER WAIT"; }, 15000))
        << "V100 is named \"" << vendor_name("V100") << "\"";
    EXPECT_TRUE(testsupport::wait_until([&] { return !vendor_window_shown(); }, 15000))
        << "the close asked during the wait was not made";
    settle(1000);
    EXPECT_FALSE(program.wait_for(0).has_value()) << "storedesk ended after the save";
    keep_screen("vendor_closed_after_wait.png");
}

} // namespace
} // namespace vendor_window_road_test
