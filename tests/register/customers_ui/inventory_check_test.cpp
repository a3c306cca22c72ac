// Tests of the inventory and price check over a real item record file (PLU) and department
// table: the code entry's zeros, the code search through alternate numbers, the filters, the
// Casavel edition, the price rule and quantities by store layout, the ENQUIRY key, scanner
// reads, and the whole check through the scripted UI with the item loaded afterwards.
#include <QDialog>
#include <QLabel>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "customer_form_fixture.h"
#include "platform/data/field.h"
#include "platform/ui/controls.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/scripted_ui.h"
#include "register/core/keyboard_mapping.h"
#include "register/core/keyboard_record.h"
#include "register/customers/inventory_check.h"
#include "register/customers/lookup_dialog_parts.h"
#include "register/data/bp_dataset.h"
#include "register/signin/key_table.h"

namespace custform {
namespace {

using platform::ui::ModalResult;

// The defaults describe a plain item: active (status 0), discountable and in department 1. A test
// sets just what it is about.
struct InvItem {
    std::string code;
    std::string desc;
    int dept = 1;
    std::string vendor;
    double price = 1.0;
    double cPrice = 0.0;
    int discable = 1;
    int status = 0;
    double onHand = 0.0;
    double allocated = 0.0;
    std::string plu3;
    std::string desc2;
    std::string comments;
};

// Dialog state, loading and inquiry go into one list, so their order can be checked as well as the
// fact that they happened.
class InvHost : public RecordingHost {
public:
    std::vector<std::string> steps;
    void SetDialogOpen(bool open) override { steps.push_back(open ? "open" : "closed"); }
    int load_product(std::string_view code) override {
        steps.push_back("load_product " + std::string(code));
        return 1;
    }
    void show_product_inquiry() override { steps.push_back("inquiry"); }
};

class InvCheckTest : public CustomerFormTest {
protected:
    std::shared_ptr<InvHost> inv = std::make_shared<InvHost>();

    // Takes the place of the host the base constructor put in the context. `host` still exists but
    // gets no calls in these tests; look at `inv`.
    InvCheckTest() { context.CustomersHost = inv; }

    // Creates PLU, opens it as the context's item file and appends the items. It may be called
    // once per test, before any form is opened, since the forms bind to this handle and buffer.
    void items_are(const std::vector<InvItem>& list) {
        fx.make_table("PLU");
        reg::RecordHandle& file = context.Handles.items;
        file.handle = fx.layer.bp_open("PLU");
        ASSERT_GE(file.handle, 0);
        file.buffer = fx.layer.bp_alloc_record(file.handle);
        for (const InvItem& item : list) {
            // A record of its own for each item, so the context's bound buffer is not touched
            // while the file is filled.
            reg::BpRecord rec = fx.layer.bp_alloc_record(file.handle);
            reg::RecordView v = fx.layer.view(file.handle, rec);
            v.set_text("CODE", item.code);
            v.set_text("DESC", item.desc);
            v.set_text("DESC2", item.desc2);
            v.set_text("COMMENTS", item.comments);
            v.set_text("PLU_NUM3", item.plu3);
            v.set_text("DEPT", std::to_string(item.dept));
            v.set_text("VENDOR", item.vendor);
            v.set_number("PRICE", item.price);
            v.set_number("C-PRICE", item.cPrice);
            v.set_number("DISCABLE", item.discable);
            v.set_number("STATUS", item.status);
            v.set_number("OH_QTY", item.onHand);
            v.set_number("ALLOC_QTY", item.allocated);
            ASSERT_EQ(fx.layer.bp_append(file.handle, rec), 1) << item.code;
        }
        // Tests start in code order unless they select another tag themselves.
        fx.layer.bp_select_tag(file.handle, "CODE");
    }
    // Departments are looked up by the number an item carries in DEPT, so the codes here must
    // match those of the items.
    void departments_are(const std::vector<std::pair<int, std::string>>& list) {
        fx.make_table("DEPT");
        for (const auto& [code, name] : list)
            fx.add_row(fx.own, "DEPT.DBF", [&](Table& t) {
                t.FieldByName("CODE").SetAsInteger(code);
                t.FieldByName("NAME").SetAsString(name);
            });
    }
    // A dialog set up as Execute does, without being shown.
    std::unique_ptr<reg::TJ_invchkForm> open_form(reg::InventoryCheckOptions options) {
        auto form = std::make_unique<reg::TJ_invchkForm>(context);
        reg::RecordHandle& file = context.Handles.items;
        const std::string name = options.searchName;
        // DESC2 and COMMENTS are searched in description order, so both map to the DESC tag. Any
        // other name is taken as the tag's own name.
        std::string tag = name == "DESC2" || name == "COMMENTS" ? "DESC" : name;
        const int wanted = fx.layer.bp_tag_index(file.handle, tag);
        // A negative index means there is no such tag; the current order then stays.
        if (wanted >= 0) fx.layer.bp_select_index(file.handle, wanted);
        form->Options = options;
        // The record is bound before the search field is chosen, and the options are set before
        // both.
        form->BindRecord(file.handle, file.buffer);
        form->SelectSearchField(name);
        if (options.filterMode) {
            // The handler captures the plain pointer, because a std::function must be copyable and
            // a unique_ptr is not. Returning the unique_ptr does not move the form itself, so the
            // pointer stays good as long as the caller keeps the form.
            form->DataSet().OnFilterRecord = [f = form.get()](platform::data::DataSet&, bool& accept) {
                accept = f->BP_DataSet1FilterRecord();
            };
            form->DataSet().SetFiltered(true);
        }
        // Comes last, after the options, the binding and the search field are in place.
        form->SetupGrid();
        return form;
    }
    std::unique_ptr<reg::TJ_invchkForm> open_form(const std::string& name, bool filter = false) {
        reg::InventoryCheckOptions options;
        options.searchName = name;
        options.filterMode = filter;
        return open_form(options);
    }
    static std::string current_code(const reg::TJ_invchkForm& f) {
        return f.DataSet().FieldByName("CODE").AsString();
    }
    // Walks the whole data set with the controls disabled, so the grid does not follow each step,
    // and ends on the first record. The earlier position is lost, so current_code must be asked
    // before this.
    static std::vector<std::string> shown_codes(reg::TJ_invchkForm& f) {
        std::vector<std::string> codes;
        reg::TBP_DataSet& ds = f.DataSet();
        ds.DisableControls();
        for (ds.First(); !ds.Eof(); ds.Next())
            codes.push_back(ds.FieldByName("CODE").AsString());
        ds.First();
        ds.EnableControls();
        return codes;
    }
    // Setting the text has to mark the form as typed through its change handler. The timer's
    // handler is then called directly, so the test need not wait for the delay.
    static void search(reg::TJ_invchkForm& f, const std::string& text) {
        f.Edit1->SetText(text);
        EXPECT_TRUE(f.Typed);
        f.TimerBitBtn1ClickTimer();
    }
    // A settings file of zeros apart from the byte that says whether leading zeros are kept. The
    // test writes it before it opens the form.
    void keep_zeros(bool keep) {
        std::vector<std::uint8_t> bytes(1319, 0);
        bytes[1210] = keep ? 1 : 0;
        fx.write_file(fx.own, "appltag.dat", bytes);
    }
    // The F5 key assigned to a register function in the keyboard settings; answers its code.
    int assign_f5(int function) {
        std::vector<std::uint8_t> keyboard(reg::kKeyboardFileBytes, 0);
        const int code = reg::TranslateKey(platform::ui::vk::F5, platform::ui::shift::None, false);
        // The slot is a byte offset, and the key code takes two bytes there, low byte first:
        // 0x1234 would be stored as 0x34, 0x12. The layout is then loaded again so that the
        // context knows the key.
        const std::size_t slot = reg::FunctionKeySlot(function);
        keyboard[slot] = static_cast<std::uint8_t>(code & 0xFF);
        keyboard[slot + 1] = static_cast<std::uint8_t>(code >> 8);
        fx.write_file(fx.term, reg::kKeyboardFileName, keyboard);
        EXPECT_EQ(context.KeyboardLayout.Load(context.data()), 0);
        return code;
    }
};

InvItem stock_item(std::string code, std::string desc, int dept, std::string vendor, double price) {
    InvItem item;
    item.code = std::move(code);
    item.desc = std::move(desc);
    item.dept = dept;
    item.vendor = std::move(vendor);
    item.price = price;
    return item;
}

// 200 has the alternate number 777, 300 a second description and comments, 400 is inactive.
std::vector<InvItem> stock() {
    // The indexes below count from 0: items[2] is 200, items[3] is 300 and items[4] is 400. Insert
    // new items at the end, or these lines will change the wrong ones, and expect the code lists
    // in the tests to change too.
    std::vector<InvItem> items = {stock_item("100", "Apple juice", 1, "ACME", 2.0),
                                  stock_item("123", "Bread", 2, "Bakers", 3.0),
                                  stock_item("200", "Cheese", 1, "ACMEX", 5.0),
                                  stock_item("300", "Dates", 2, "acme", 4.0),
                                  stock_item("400", "Eggs", 1, "ACME", 6.0)};
    items[2].plu3 = "777";
    items[3].desc2 = "Dried fruit";
    items[3].comments = "Sweet";
    items[4].status = 1;
    return items;
}

TEST_F(InvCheckTest, CodeEntryDropsLeadingZerosAtOnceUnlessKept) {
    items_are(stock());
    struct Case {
        bool keep;
        std::string typed, shown;
    };
    // "00123" becomes "123" within the same SetText call. "0123 " stays whole because of its
    // trailing space, and with the setting on nothing is dropped.
    const Case cases[] = {{false, "00123", "123"}, {false, "0123 ", "0123 "}, {true, "00123", "00123"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed + (c.keep ? " kept" : ""));
        keep_zeros(c.keep);
        auto f = open_form("CODE");
        f->Edit1->SetText(c.typed);
        EXPECT_EQ(f->Edit1->Text(), c.shown);
        // The search itself is still waiting on the timer; correcting the text must not have
        // cancelled it.
        EXPECT_TRUE(f->Timer().Active());
    }
}

TEST_F(InvCheckTest, CodeSearchTriesAlternateNumbersThenTheNearestCode) {
    items_are(stock());
    auto f = open_form("CODE");
    EXPECT_EQ(f->Label1->text().toStdString(), "Product Code:");
    // 777 is the alternate number of 200. 250 matches nothing, so the next code upward, 300, is
    // taken, although 200 is just as near. "0123" loses its zero and finds 123, and "1" sorts as
    // text before "100" and lands there.
    const std::pair<std::string, std::string> cases[] = {
        {"777", "200"}, {"250", "300"}, {"0123", "123"}, {"1", "100"}, {"123", "123"}};
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        search(*f, text);
        EXPECT_EQ(current_code(*f), expected);
        // Checked after every search, so a hit through the alternate number must also leave the
        // file in code order.
        EXPECT_EQ(fx.layer.bp_current_tag(context.Handles.items.handle),
                  fx.layer.bp_tag_index(context.Handles.items.handle, "CODE"))
            << "shown in code order";
    }
}

TEST_F(InvCheckTest, FilterModeByVendorDescriptionAndDepartment) {
    items_are(stock());
    departments_are({{1, "Grocery"}, {2, "Bakery"}});
    {
        auto f = open_form("VENDOR", true);
        // Matches 100 (ACME) and 300 (acme) but not 200, whose vendor ACMEX merely begins the same
        // way.
        search(*f, "acme");
        EXPECT_EQ(shown_codes(*f), (std::vector<std::string>{"100", "300"}))
            << "exactly the vendor in any case; the inactive 400 never shows";
    }
    {
        auto f = open_form("DESC", true);
        // The description filter accepts a match inside the text in any case: "FRUIT" is found in
        // "Dried fruit" of item 300, and "swe" below in its comment "Sweet".
        search(*f, "FRUIT");
        EXPECT_EQ(shown_codes(*f), std::vector<std::string>{"300"}) << "second description";
        search(*f, "swe");
        EXPECT_EQ(shown_codes(*f), std::vector<std::string>{"300"}) << "comments";
        // Every description has an "e", Eggs included, so 400 is missing from the list purely
        // because it is inactive.
        search(*f, "e");
        EXPECT_EQ(shown_codes(*f), (std::vector<std::string>{"100", "123", "200", "300"})) << "in description order";
    }
    {
        auto f = open_form("DEPT", true);
        // "bake" is part of the department name Bakery, number 2. Item 300 shows that the
        // department counts and not the vendor, which is "acme" there.
        search(*f, "bake");
        EXPECT_EQ(shown_codes(*f), (std::vector<std::string>{"123", "300"})) << "department names match";
    }
    {
        reg::InventoryCheckOptions options;
        options.searchName = "DESC";
        options.filterMode = true;
        // Items 100, 200 and 400 are in department 1, and 400 drops out as inactive. No search is
        // made here, so the list is what the form shows on opening.
        options.department = 1;
        auto f = open_form(options);
        EXPECT_EQ(shown_codes(*f), (std::vector<std::string>{"100", "200"}))
            << "an empty input lists the department's active items";
    }
}

TEST_F(InvCheckTest, CasavelListsActiveItemsAndIgnoresAnInactiveNearest) {
    // Set before the form is made, so the form is built under this client name.
    fx.set_option("CLIENT", "NAME", "Casavel");
    items_are(stock());
    auto f = open_form("CODE");
    // open_form was called without filter mode and has set no handler, so the active-item filter
    // is attached here by hand.
    f->DataSet().OnFilterRecord = [g = f.get()](platform::data::DataSet&, bool& accept) {
        accept = g->ActiveItemFilter();
    };
    f->DataSet().SetFiltered(true);
    // Moves to the first record the filter lets through, since switching it on may leave the data
    // set on a rejected one.
    f->DataSet().First();
    EXPECT_EQ(shown_codes(*f), (std::vector<std::string>{"100", "123", "200", "300"}));
    // Gives the grid a known position first. 350 would lead to 400, which is inactive, so staying
    // on 200 proves that the search did not move.
    search(*f, "200");
    ASSERT_EQ(current_code(*f), "200");
    search(*f, "350");
    EXPECT_EQ(current_code(*f), "200") << "the nearest item 400 is inactive: the grid stays";
    std::vector<std::string> titles;
    for (const auto& c : f->DBGrid1->Columns())
        titles.push_back(c.field_name);
    EXPECT_EQ(titles, (std::vector<std::string>{"CODE", "DESC", "DEPT", "PRICE", "STATUS", "OH_QTY", "COMPCODE00"}));
}

// One row of input and the texts expected for it. Price and quantities are compared as strings, so
// "4.50" also checks the number of decimals.
struct inv_PriceCase {
    const char* name;
    int layout;
    int level;
    double price, cPrice;
    int discable;
    double onHand, allocated;
    std::string shownPrice, shownAllocated, shownAvailable;
};

// googletest calls this to print a parameter in its messages. It is found through the type's
// namespace, so it must stay in the same one as inv_PriceCase.
void PrintTo(const inv_PriceCase& c, std::ostream* os) {
    *os << c.name;
}

class InvPriceTest : public InvCheckTest, public ::testing::WithParamInterface<inv_PriceCase> {};

TEST_P(InvPriceTest, PriceAndQuantitiesByStoreLayout) {
    const inv_PriceCase& c = GetParam();
    InvItem item = stock_item("100", "Item", 1, "", c.price);
    item.cPrice = c.cPrice;
    item.discable = c.discable;
    item.onHand = c.onHand;
    item.allocated = c.allocated;
    // The file holds this single item, so the form stands on it without a search.
    items_are({item});
    reg::InventoryCheckOptions options;
    options.searchName = "CODE";
    options.storeLayout = c.layout;
    options.priceLevel = c.level;
    options.showQuantities = true;
    auto f = open_form(options);
    EXPECT_EQ(f->BP_DataSet1PRICEGetText(), c.shownPrice);
    EXPECT_EQ(f->BP_DataSet1AVAILABLEGetText(), c.shownAvailable);
    char allocated[32];
    // %g drops trailing zeros, so 4.0 becomes "4" and can be compared with the table's text.
    std::snprintf(allocated, sizeof allocated, "%g", f->AllocatedQuantity());
    EXPECT_EQ(allocated, c.shownAllocated);
}

// Level 3 shows C-PRICE, 4.50, when the item is discountable. A C-PRICE of 0.004 rounds to 0.00,
// so PRICE, 9.99, is shown instead. Available is on hand less allocated, 10 - 4 = 6; in layout 0
// the on-hand quantity itself counts as allocated, which gives 10 - 10 = 0.
const inv_PriceCase kPriceCases[] = {
    {"Level3Discountable", 1, 3, 9.99, 4.5, 1, 10, 4, "4.50", "4", "6"},
    {"Level3RoundsToZero", 1, 3, 9.99, 0.004, 1, 10, 4, "9.99", "4", "6"},
    {"Level3NotDiscountable", 1, 3, 9.99, 4.5, 0, 10, 4, "9.99", "4", "6"},
    {"NoLevelShowsPrice", 1, 0, 9.99, 4.5, 1, 10, 4, "9.99", "4", "6"},
    {"Layout0AllocatedIsOnHand", 0, 3, 9.99, 4.5, 1, 10, 4, "9.99", "10", "0"},
};

// The case name becomes part of the test name, so it must be unique and made of letters and
// digits, without spaces.
INSTANTIATE_TEST_SUITE_P(Layouts, InvPriceTest, ::testing::ValuesIn(kPriceCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(InvCheckTest, EnquiryKeyOpensTheInquiryOnlyWithTheInfoButton) {
    items_are(stock());
    reg::InventoryCheckOptions options;
    options.searchName = "CODE";
    // The key must be assigned before the form is opened, because its code is handed over in the
    // options.
    options.infoKey = assign_f5(reg::kEnquiryFunction);
    options.info = [this] { inv->steps.push_back("info"); };
    auto f = open_form(options);
    int key = platform::ui::vk::F5;
    // With the Info button hidden the same key must do nothing, although the callback is set.
    f->BitBtn3->setHidden(true);
    f->FormKeyDown(key, platform::ui::shift::None);
    EXPECT_TRUE(inv->steps.empty());
    f->BitBtn3->setHidden(false);
    // The key is set anew before each call, so a change the handler may have made to it does not
    // carry over. F6 is assigned to nothing here and must add no second "info".
    key = platform::ui::vk::F5;
    f->FormKeyDown(key, platform::ui::shift::None);
    key = platform::ui::vk::F6;
    f->FormKeyDown(key, platform::ui::shift::None);
    EXPECT_EQ(inv->steps, std::vector<std::string>{"info"});
}

TEST_F(InvCheckTest, ScanWhileSearchingByDescriptionFillsTheDescription) {
    items_are(stock());
    auto f = open_form("DESC");
    const int desc_tag = fx.layer.bp_tag_index(context.Handles.items.handle, "DESC");
    // The scan 000777 reaches item 200 through its alternate number 777, so the entry becomes
    // "Cheese". 300 is found by its code. 999 is unknown, and the scanned digits themselves stay
    // in the entry.
    const std::pair<std::string, std::string> cases[] = {{"000777", "Cheese"}, {"300", "Dates"}, {"999", "999"}};
    for (const auto& [scan, entry] : cases) {
        SCOPED_TRACE(scan);
        // The scanner's text waits in this buffer, and the special key below tells the form to
        // fetch it.
        context.prompts().scan_buffer = scan;
        int key = reg::kScannerReadKey;
        f->FormKeyDown(key, platform::ui::shift::None);
        EXPECT_EQ(f->Edit1->Text(), entry);
        EXPECT_FALSE(f->Typed) << "the entry is set without the change handler";
        // Finding the item needs code lookups, yet the list must be back in description order
        // afterwards.
        EXPECT_EQ(fx.layer.bp_current_tag(context.Handles.items.handle), desc_tag);
        // For the unknown scan, entry and scan are equal and there is no found record to compare
        // with.
        if (entry != scan) {
            EXPECT_EQ(f->DataSet().FieldByName("DESC").AsString(), entry);
        }
    }
}

TEST_F(InvCheckTest, CheckLoadsTheChosenItemAndRestoresTheTag) {
    items_are(stock());
    diagnostics_on();
    const int handle = context.Handles.items.handle;
    // Starts from a tag other than CODE, which items_are has selected, so that putting the old tag
    // back can be told from leaving CODE in place.
    fx.layer.bp_select_tag(handle, "DEPT");
    const int dept_tag = fx.layer.bp_current_tag(handle);
    // This runs inside inventory_check while the dialog is up. The cast to a reference throws if
    // some other dialog appears. At this point the host has heard "open" and nothing else.
    fx.ui.expect_dialog([this](QDialog& d) {
        auto& f = dynamic_cast<reg::TJ_invchkForm&>(d);
        EXPECT_EQ(current_code(f), "200") << "the initial text searched at once";
        EXPECT_EQ(inv->steps, std::vector<std::string>{"open"});
        EXPECT_TRUE(f.BitBtn3->isHidden()) << "no Info callback";
        f.BitBtn1Click(f.BitBtn1);
        return f.GetModalResult();
    });
    reg::InventoryCheckOptions options;
    options.text = "777";
    // Lower case on purpose: the search name must work in any case.
    options.searchName = "code";
    EXPECT_EQ(reg::inventory_check(context, handle, context.Handles.items.buffer, options), 0);
    // The dialog is reported closed before the item is loaded. The code is 200, the item's own,
    // not the 777 that was searched for.
    EXPECT_EQ(inv->steps, (std::vector<std::string>{"open", "closed", "load_product 200"}));
    EXPECT_EQ(fx.layer.bp_current_tag(handle), dept_tag);

    inv->steps.clear();
    fx.ui.expect_dialog([](QDialog&) { return ModalResult::Cancel; });
    EXPECT_EQ(reg::inventory_check(context, handle, context.Handles.items.buffer, options), -1);
    // After Cancel the answer is -1, and load_product is still called, with an empty code; hence
    // the trailing space in the expected text.
    EXPECT_EQ(inv->steps, (std::vector<std::string>{"open", "closed", "load_product "}));
    // log() closes the diagnostic log, so it is read once, after both runs.
    const std::string text = log();
    EXPECT_NE(text.find("prompt invent"), std::string::npos);
    EXPECT_NE(text.find("product search LP"), std::string::npos);
}

TEST_F(InvCheckTest, ProductSearchListAnswersTheLoadedCode) {
    items_are(stock());
    fx.ui.expect_dialog([](QDialog& d) {
        auto& f = dynamic_cast<reg::TJ_invchkForm&>(d);
        EXPECT_FALSE(f.BitBtn3->isHidden()) << "the product inquiry is the Info action";
        // Pressing Info while the dialog is open puts "inquiry" between "open" and "closed" in the
        // steps below.
        f.BitBtn3Click();
        return ModalResult::OK;
    });
    std::string code;
    // `code` is filled by the call; it starts empty, so the value checked next can come from
    // nowhere else.
    EXPECT_TRUE(reg::ProductSearchList(context, "CODE", "300", false, code));
    EXPECT_EQ(code, "300") << "the item record's code";
    EXPECT_EQ(inv->steps, (std::vector<std::string>{"open", "inquiry", "closed", "load_product 300"}));
}

} // namespace
} // namespace custform
