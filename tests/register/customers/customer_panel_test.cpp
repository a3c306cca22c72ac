// Tests of the customer panel model: no customer, the standard, membership and business-name
// layouts, address and ship-to address, credit limit, price type letters, rental warnings,
// the reward pair, clearing by mode, the picture and the error box.
#include "register/customers/customer_panel.h"

#include <gtest/gtest.h>

#include <QImage>

#include <ostream>
#include <string>

#include "customers_fixture.h"
#include "platform/binary/record_image.h"
#include "platform/text/strings.h"
#include "platform/time/datetime.h"
#include "platform/ui/scripted_ui.h"

namespace {

using platform::ui::CallKind;
using shared::StoreTagField;

// The panel draws on two sources: the name line comes from the sale's header, while address,
// amounts and email come from the customer table. The helper fills both, so a test can later make
// them disagree.
class panel_Test : public custfx::CustomersTest {
protected:
    // Customer 120 on the open sale, loaded, with the table's values below.
    void customer(double limit = 250.0, const std::string& image = {}) {
        make_customers();
        add_customer([&](custfx::Table& t) {
            t.FieldByName("code").SetAsString("120");
            t.FieldByName("lastname").SetAsString("SMITH");
            t.FieldByName("address00").SetAsString("1 MAIN ST");
            t.FieldByName("address01").SetAsString("SPRINGFIELD");
            t.FieldByName("status").SetAsString("OK");
            t.FieldByName("balance").SetAsFloat(12.5);
            t.FieldByName("limit").SetAsFloat(limit);
            t.FieldByName("email").SetAsString("ann@example.com");
            t.FieldByName("image").SetAsString(image);
            t.FieldByName("bus_name").SetAsString("SMITH HARDWARE");
            // These two numbers are what the membership layout turns into the texts "Ellwood" and
            // "Family".
            t.FieldByName("membership").SetAsInteger(2);
            t.FieldByName("membertype").SetAsInteger(2);
        });
        set_code("120");
        context.Transaction->header().set_text("custname", "SMITH, ANN");
        context.Sale.customerLoaded = true;
    }
    const reg::CustomerPanelModel& panel() const { return context.CustomerPanel; }
    // Pair numbers are fixed places on the panel: 0 credit limit, 1 balance, 2 points, 7 reward.
    // The price type normally sits in pair 4 but moves to 3 in the membership layout.
    const reg::CustomerPanelPair& pair(int n) const { return panel().pairs[static_cast<std::size_t>(n)]; }
    void client(const char* name) {
        // The client name selects the panel's layout. It is read with the construction options, so
        // they are read again after the change.
        fx.set_option("CLIENT", "NAME", name);
        context.ReadConstructionOptions();
    }
};

TEST_F(panel_Test, NoCustomerLeavesEveryCaptionEmptyAndNothingElse) {
    reg::CustomerPanelModel& model = context.CustomerPanel;
    // Old contents are planted first, so that an empty caption proves clearing and not just a
    // fresh model.
    model.lines[0] = "OLD";
    model.lines[6] = "OLD";
    model.pairs[1] = {"Balance:", "1.00", true};
    model.email = "  old@example.com";
    reg::ShowCustomerPanel(context);
    for (const std::string& line : panel().lines)
        EXPECT_EQ(line, "");
    EXPECT_EQ(pair(1).label, "");
    EXPECT_EQ(pair(1).value, "");
    // Without a customer only the texts are emptied; the visible flag keeps its value.
    EXPECT_TRUE(pair(1).visible);
    EXPECT_EQ(panel().email, "");
}

TEST_F(panel_Test, TheStandardLayoutShowsNameAddressStatusAmountsAndEmail) {
    customer();
    reg::ShowCustomerPanel(context);
    // The name line is padded to 60 characters: "SMITH, ANN  (120)" has 17, so 43 blanks follow.
    EXPECT_EQ(panel().lines[0], std::string("SMITH, ANN  (120)") + std::string(43, ' '));
    // Address lines are padded to 30, here 9 characters and 21 blanks. An empty address line
    // therefore shows as 30 blanks, not as an empty string.
    EXPECT_EQ(panel().lines[1], "1 MAIN ST" + std::string(21, ' '));
    EXPECT_EQ(panel().lines[2], "SPRINGFIELD" + std::string(19, ' '));
    EXPECT_EQ(panel().lines[3], std::string(30, ' '));
    EXPECT_EQ(panel().lines[5], "");
    EXPECT_EQ(panel().lines[6], "Status: OK");
    EXPECT_EQ(pair(1).value, "12.50");
    EXPECT_TRUE(pair(1).visible);
    EXPECT_EQ(pair(0).value, "250.00");
    EXPECT_FALSE(pair(2).visible); // no points program
    EXPECT_EQ(pair(4).label, "Price Type:");
    EXPECT_EQ(panel().email, "  ann@example.com");
    EXPECT_FALSE(pair(7).visible); // no reward program
    // The customer table is closed again, as it was found.
    EXPECT_FALSE(customers().Active());
}

TEST_F(panel_Test, AMembershipExpiryReplacesAnEmptyRecordStatus) {
    customer();
    ASSERT_TRUE(customers().FindKey("120"));
    customers().Edit();
    customers().FieldByName("expiry").SetAsDateTime(platform::encode_date(2026, 7, 1));
    customers().Post();
    customers().Close();
    // The new record holds nothing but its code, so its status is blank although the table says
    // "OK". Opening must come before the next line, which writes through the slots bound here.
    open_record_file({"120"});
    // 15 June plus 16 days is 1 July, the same date as in the table. It is set in the buffer only,
    // not written to the file.
    platform::put_u32le(context.Fields.Customer.EXPIRY, static_cast<std::uint32_t>(today() + 16));
    reg::ShowCustomerPanel(context);
    EXPECT_EQ(panel().lines[6], "Expiry: 07/01/2026");
}

TEST_F(panel_Test, WithoutShowFirstNameLineZeroHoldsTheLastName) {
    fx.set_option("PANEL_ACCOUNT_INFO", "ShowFirstName", "no");
    customer();
    reg::ShowCustomerPanel(context);
    // The last name comes from the table and is followed by one blank, not two: 11 characters and
    // 49 blanks again make 60.
    EXPECT_EQ(panel().lines[0], "SMITH (120)" + std::string(49, ' '));
}

// The name becomes part of the test's name, so it must be unique in its list and hold only letters
// and digits.
struct panel_PriceCase {
    const char* name;
    int type;
    const char* shown;
};

// GoogleTest finds this function through the type's namespace and uses it to print the parameter;
// otherwise it would dump the struct's bytes.
void PrintTo(const panel_PriceCase& c, std::ostream* os) {
    *os << c.name;
}

class panel_PriceTest : public panel_Test, public ::testing::WithParamInterface<panel_PriceCase> {};

TEST_P(panel_PriceTest, PriceTypeLetters) {
    customer();
    context.Sale.priceLevel = static_cast<std::uint8_t>(GetParam().type);
    reg::ShowCustomerPanel(context);
    EXPECT_EQ(pair(4).value, GetParam().shown);
    EXPECT_TRUE(pair(4).visible);
}

// Types 1 to 26 are capital letters and 33 to 58 doubled small ones. Adding 64 gives the ASCII
// code: 1 becomes 65, "A", and 33 becomes 97, "a". The values 0 and 27 just outside the capitals
// show "None".
const panel_PriceCase kPriceCases[] = {
    {"None0", 0, "None"},   {"A", 1, "A"},    {"B", 2, "B"},    {"Z", 26, "Z"},
    {"None27", 27, "None"}, {"aa", 33, "aa"}, {"bb", 34, "bb"}, {"zz", 58, "zz"},
};

INSTANTIATE_TEST_SUITE_P(Types, panel_PriceTest, ::testing::ValuesIn(kPriceCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The limit is hidden first and shown after the setting changes, so the second call also proves
// that a hidden pair is made visible again. The settings records must be reloaded for the new
// value to count.
TEST_F(panel_Test, AZeroCreditLimitShowsOnlyWhenRespected) {
    customer(0.0);
    reg::ShowCustomerPanel(context);
    EXPECT_FALSE(pair(0).visible);
    fx.set_store_number(StoreTagField::respect_zero_credit_limit, 1);
    context.LoadSettingsRecords();
    reg::ShowCustomerPanel(context);
    EXPECT_TRUE(pair(0).visible);
    EXPECT_EQ(pair(0).value, "0.00");
}

struct panel_ShipCase {
    const char* name;
    int shipTo;
    const char* firstLine;
};

void PrintTo(const panel_ShipCase& c, std::ostream* os) {
    *os << c.name;
}

class panel_ShipTest : public panel_Test, public ::testing::WithParamInterface<panel_ShipCase> {};

TEST_P(panel_ShipTest, AShipToAddressShowsOnlyWhenItsRecordExists) {
    customer();
    make_ship_addresses();
    add_ship_address("120", 2, "9 DOCK RD");
    // This record has number 3 but belongs to another customer. A lookup by number alone would
    // wrongly find it in the third case.
    add_ship_address("121", 3, "OTHER CUSTOMER");
    context.Transaction->header().set_integer("shipto", GetParam().shipTo);
    reg::ShowCustomerPanel(context);
    // The line is padded to 30 characters, so it is trimmed before comparing.
    EXPECT_EQ(platform::trim(panel().lines[1]), GetParam().firstLine);
}

const panel_ShipCase kShipCases[] = {
    {"NumberZeroOwnAddress", 0, "1 MAIN ST"},
    {"ExistingShipTo", 2, "9 DOCK RD"},
    {"MissingShipToOwnAddress", 3, "1 MAIN ST"},
};

INSTANTIATE_TEST_SUITE_P(ShipTo, panel_ShipTest, ::testing::ValuesIn(kShipCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(panel_Test, ARentalWarningTurnsLineSixRedOnWhite) {
    customer();
    host->rentalsOpen = true;
    host->rentals = "Rental Overdue";
    reg::ShowCustomerPanel(context);
    EXPECT_EQ(panel().lines[6], "Rental Overdue");
    EXPECT_EQ(panel().line6Background, 0x00FFFFFFu);
    // The red part is in the lowest byte of this colour value, so 0x000000FF is pure red.
    EXPECT_EQ(panel().line6FontColor, 0x000000FFu);
    host->rentals = "2 rentals out";
    reg::ShowCustomerPanel(context);
    EXPECT_EQ(panel().lines[6], "2 rentals out");
    EXPECT_FALSE(panel().line6Background.has_value());
    EXPECT_EQ(panel().line6FontColor, 0u);
}

// Price level 3 gives "C". Pair 4 now holds the member text, so code that always looks for the
// price type there would read the wrong value.
TEST_F(panel_Test, TheMembershipLayoutShowsMemberAndTypeTexts) {
    client("quillan");
    customer();
    context.Sale.priceLevel = 3;
    reg::ShowCustomerPanel(context);
    EXPECT_EQ(pair(3).label, "Price Type:");
    EXPECT_EQ(pair(3).value, "C");
    EXPECT_EQ(pair(4).label, "Member:");
    EXPECT_EQ(pair(4).value, "Ellwood");
    EXPECT_EQ(pair(5).label, "Type:");
    EXPECT_EQ(pair(5).value, "Family");
}

TEST_F(panel_Test, TheBusinessNameLayoutShowsTheBusinessOnLineFive) {
    client("Pellbrook General Hospital");
    customer();
    reg::ShowCustomerPanel(context);
    EXPECT_EQ(panel().lines[5], "SMITH HARDWARE");
    EXPECT_EQ(pair(4).label, "Price Type:");
}

TEST_F(panel_Test, TheRewardPairFollowsTheRewardProgram) {
    fx.set_store_number(StoreTagField::support_customer_reward_program, 1);
    context.LoadSettingsRecords();
    customer();
    host->reward = 3.456;
    reg::ShowCustomerPanel(context);
    EXPECT_EQ(pair(7).label, "Reward:");
    // The amount comes from the host, not from the table, and is rounded to two decimals: 3.456
    // becomes 3.46.
    EXPECT_EQ(pair(7).value, "3.46");
    EXPECT_TRUE(pair(7).visible);
}

TEST_F(panel_Test, ACustomerNotInTheTableKeepsOnlyTheNameLine) {
    customer();
    set_code("999");
    reg::ShowCustomerPanel(context);
    EXPECT_EQ(platform::trim(panel().lines[0]), "SMITH, ANN  (999)");
    EXPECT_EQ(panel().lines[1], "");
    EXPECT_FALSE(pair(1).visible);
    EXPECT_EQ(panel().picturePath, "");
}

TEST_F(panel_Test, AnErrorIsShownInAMessageBox) {
    set_code("120");
    context.Sale.customerLoaded = true;
    // The failure to open the table must not leave the call as an exception; it ends in exactly
    // one box.
    reg::ShowCustomerPanel(context); // no customer table
    EXPECT_EQ(fx.ui.calls_of(CallKind::Information).size(), 1u) << fx.ui.transcript();
}

TEST_F(panel_Test, ClearingByMode) {
    reg::CustomerPanelModel& model = context.CustomerPanel;
    // The model is refilled before each mode, so that what one mode cleared cannot pass for the
    // work of the next.
    auto fill = [&] {
        for (std::string& line : model.lines)
            line = "X";
        for (reg::CustomerPanelPair& p : model.pairs)
            p.visible = true;
    };
    fill();
    // Mode 1 empties the lines and leaves the pairs visible.
    reg::ClearCustomerPanel(context, 1);
    EXPECT_EQ(model.lines[6], "");
    EXPECT_TRUE(model.pairs[0].visible);
    fill();
    // Mode 2 does the reverse and hides pairs, but leaves the reward pair 7 alone. Mode 3 clears
    // the lines and hides the pairs, pair 7 included.
    reg::ClearCustomerPanel(context, 2);
    EXPECT_EQ(model.lines[0], "X");
    EXPECT_FALSE(model.pairs[5].visible);
    EXPECT_TRUE(model.pairs[7].visible);
    fill();
    reg::ClearCustomerPanel(context, 3);
    EXPECT_EQ(model.lines[3], "");
    EXPECT_FALSE(model.pairs[0].visible);
    EXPECT_FALSE(model.pairs[7].visible);
}

// ---- The picture ----

class panel_PictureTest : public panel_Test {
protected:
    // A 4 x 3 picture in the IMAGES folder beside the shared data directory.
    std::string picture(const std::string& name) {
        platform::fs::make_directory(fx.root + "/IMAGES");
        QImage image(4, 3, QImage::Format_RGB32);
        image.fill(Qt::red);
        // An EXPECT is used because the ASSERT macros return without a value and cannot stand in a
        // function that returns a string.
        EXPECT_TRUE(image.save(QString::fromStdString(fx.root + "/IMAGES/" + name), "PNG"));
        return fx.root + "\\IMAGES\\" + name; // a path with a folder, as a store names it
    }
};

TEST_F(panel_PictureTest, TheImagesFolderIsBesideTheDataDirectory) {
    EXPECT_EQ(reg::CustomerImagesFolder(context), fx.root + "/IMAGES\\");
    // The folder is asked for again under another network setting and must stay the same.
    fx.set_store_number(StoreTagField::support_network_offline, 3);
    context.LoadSettingsRecords();
    EXPECT_EQ(reg::CustomerImagesFolder(context), fx.root + "/IMAGES\\");
}

TEST_F(panel_PictureTest, ABareNameIsReadFromTheImagesFolder) {
    picture("ann.png");
    customer(250.0, "ann.png");
    reg::ShowCustomerPanel(context);
    EXPECT_EQ(panel().picturePath, fx.root + "/IMAGES\\ann.png");
    ASSERT_TRUE(panel().picture);
    // The size of 4 by 3 shows that the file was really decoded, not only that its path was noted.
    EXPECT_EQ(panel().picture->width(), 4);
    EXPECT_EQ(panel().picture->height(), 3);
}

TEST_F(panel_PictureTest, APathIsReadAsGivenAndAMissingFileClearsThePicture) {
    const std::string path = picture("other.png");
    reg::ShowCustomerImage(context, path);
    EXPECT_EQ(panel().picturePath, path);
    ASSERT_TRUE(panel().picture);
    reg::ShowCustomerImage(context, fx.root + "\\IMAGES\\missing.png");
    EXPECT_EQ(panel().picturePath, "");
    EXPECT_FALSE(panel().picture);
    // The picture is loaded again first, since the missing file has just cleared it. Otherwise the
    // empty name would have nothing to clear.
    reg::ShowCustomerImage(context, path);
    reg::ShowCustomerImage(context, "");
    EXPECT_FALSE(panel().picture);
}

} // namespace
