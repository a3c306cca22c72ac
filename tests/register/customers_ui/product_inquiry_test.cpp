// Tests of the product inquiry over real PLU, PLUSTORE, STORES, DEPT and MIXMATCH record
// files: the look-up cascade, browsing, the store grid, the field texts (types, prices, the
// mix-and-match and weighed prices, department and vendor texts), the cost setting, the
// labels, the buttons, and the main form's item record and tag put back afterwards. The
// dialog runs through ProductInquiry and the scripted UI, or is bound and driven directly.
#include <QDialog>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/controls.h"
#include "platform/ui/form_driver.h"
#include "platform/ui/keys.h"
#include "platform/ui/scripted_ui.h"
#include "platform/ui/touch_keypad_keys.h"
#include "platform/ui/window_messages.h"
#include "register/core/diagnostic_log.h"
#include "register/core/file_bindings.h"
#include "register/core/register_context.h"
#include "register/core/table_fields.h"
#include "register/core/touch_ini.h"
#include "register/customers/customer_host.h"
#include "register/customers/product_inquiry.h"
#include "register/data/record_layer.h"
#include "register/data/record_view.h"
#include "register/signin/jinput.h"
#include "register/signin/register_services.h"
#include "fake_main_form.h"
#include "register_fixture.h"
#include "shared/settings/storetag_layout.h"
#include "shared/settings/termtag_layout.h"

namespace {

using platform::ui::ModalResult;

// Item records start here as plain values. add_item writes one into the item file, the dialog
// reads it back through its bound form, and the tests compare the texts on screen with what was
// written. The tests fill it by position, so a new member goes at the end or shifts every row:
// {"B1", "Grouped", 1, 2.0, 5, 2, "12", 4} means type 1, price 2.0, 5 on hand, 2 allocated,
// department 12 and group 4.
struct inq_Item {
    std::string code;
    std::string desc;
    int type = 0;
    double price = 0;
    double onHand = 0;
    double allocated = 0;
    std::string dept{};
    int group = 0;
    std::string pluNum3{};
    std::string vendor{};
    std::string vendorCode{};
    double baseQty = 0, basePrice = 0, unitPrice = 0;
};

// A scale that answers one reading and counts the reads; quick edits recorded.
class inq_Host : public reg::CustomerHost {
public:
    // Starts with no weight, so a test that wants a weighed price must set a valid reading first.
    reg::ScaleReading reading{reg::kScaleNoWeight, 0};
    int scaleReads = 0;
    std::vector<std::string> quickEdits;
    reg::ScaleReading ReadScaleAndShow(int mode) override {
        // The check sits inside the override, so a scale read in another mode fails whichever test
        // caused it.
        EXPECT_EQ(mode, 2);
        ++scaleReads;
        return reading;
    }
    int QuickEditItem(std::string_view code) override {
        quickEdits.emplace_back(code);
        return 1;
    }
};

// Every test starts with the item files open in the context, three stores, one department and no
// items. Each test adds its own items before it makes a form or runs the inquiry.
class inq_Test : public testsupport::RegisterContextTest {
protected:
    void SetUp() override {
        fx.make_tables({"PLU", "PLUSTORE", "STORES", "DEPT", "MIXMATCH"});
        // Store 1 is the register's own store. The number has to be in place before
        // LoadSettingsRecords reads the settings.
        fx.set_store_number(shared::StoreTagField::store_num, 1);
        context.LoadSettingsRecords();
        context.LoadLanguage();
        // These go straight into the language buffer in memory, so they come after LoadLanguage.
        register_text(reg::inquiry_text::MixMatchWord, "for");
        register_text(reg::inquiry_text::CodePrompt, "Product Code");
        context.CustomersHost = host;
        // Each offset holds one label or type name. Offsets not written here stay empty, because
        // the buffer starts zeroed.
        item_text(31, "Code");
        item_text(101, "Type");
        item_text(133, "Regular");
        item_text(175, "Group");
        item_text(317, "Open");
        item_text(985, "Weighed item");
        ASSERT_EQ(reg::OpenItemFiles(context), 0);
        open_file("STORES", context.Handles.stores);
        open_file("DEPT", context.Handles.dept);
        add_store(1, "Main Street");
        add_store(2, "Harbour");
        add_store(3, "Airport");
        add_dept("12", "DELI");
    }
    void TearDown() override {
        // The inquiry leaves its mix-and-match record open in the context for later use, so it is
        // released here before the item files are closed.
        context.MixMatchRecord.reset();
        reg::CloseItemFiles(context);
    }

    void open_file(const char* name, reg::RecordHandle& file) {
        file.handle = fx.layer.bp_open(name);
        // A failed ASSERT returns from this helper only. The caller carries on with a record
        // handle that has no buffer, so the first failure in the output is the one to read.
        ASSERT_GE(file.handle, 0) << name;
        file.buffer = fx.layer.bp_alloc_record(file.handle);
    }
    // Fill receives a view over a new record buffer and sets the fields by name. The record is
    // written only after the fill has run, so one append makes one complete record.
    template <class Fill> void append(int handle, Fill fill) {
        reg::BpRecord rec = fx.layer.bp_alloc_record(handle);
        reg::RecordView v = fx.layer.view(handle, rec);
        fill(v);
        ASSERT_EQ(fx.layer.bp_append(handle, rec), 1);
    }
    void add_item(const inq_Item& i) {
        append(context.Handles.items.handle, [&](reg::RecordView& v) {
            v.set_text("CODE", i.code);
            // The first alternate number is always the code plus "N", for instance "123N" for item
            // 123. The look-up tests rely on this.
            v.set_text("PLU_NUM", i.code + "N");
            v.set_text("PLU_NUM3", i.pluNum3);
            v.set_text("DESC", i.desc);
            v.set_number("TYPE", i.type);
            v.set_number("PRICE", i.price);
            v.set_number("OH_QTY", i.onHand);
            v.set_number("ALLOC_QTY", i.allocated);
            v.set_text("DEPT", i.dept);
            v.set_number("GROUP", i.group);
            v.set_text("VENDOR", i.vendor);
            v.set_text("VENDCODE1", i.vendorCode);
            v.set_number("BASE_QTY", i.baseQty);
            v.set_number("BASE_PRICE", i.basePrice);
            v.set_number("UNIT_PRICE", i.unitPrice);
        });
    }
    void add_items(const std::vector<inq_Item>& items) {
        for (const inq_Item& i : items)
            add_item(i);
    }
    void add_store(int number, const std::string& name) {
        append(context.Handles.stores.handle, [&](reg::RecordView& v) {
            v.set_number("STORE#", number);
            v.set_text("NAME", name);
        });
    }
    void add_store_quantity(const std::string& code, int store, double quantity) {
        append(context.Handles.itemsByStore.handle, [&](reg::RecordView& v) {
            v.set_text("CODE", code);
            v.set_number("STORE#", store);
            v.set_number("OH_QTY", quantity);
        });
    }
    void add_dept(const std::string& code, const std::string& name) {
        append(context.Handles.dept.handle, [&](reg::RecordView& v) {
            v.set_text("CODE", code);
            v.set_text("NAME", name);
        });
    }
    void add_group(int code, double base_qty, double base_price, double unit_price) {
        // Uses a handle of its own and closes it again, so the group is on file while nothing of
        // the test's stays open when the dialog opens the file for itself.
        reg::RecordHandle file;
        open_file("MIXMATCH", file);
        append(file.handle, [&](reg::RecordView& v) {
            v.set_number("CODE", code);
            v.set_number("BASE_QTY", base_qty);
            v.set_number("BASE_PRICE", base_price);
            v.set_number("UNIT_PRICE", unit_price);
        });
        fx.layer.bp_close(file.handle);
    }
    // Puts a null-terminated text at a fixed place in the loaded language texts. The caller must
    // leave room for the text and its ending zero, since nothing is checked here.
    void register_text(std::size_t offset, std::string_view text) {
        auto bytes = context.LanguageTexts.bytes();
        std::memcpy(bytes.data() + offset, text.data(), text.size());
        bytes[offset + text.size()] = 0;
    }
    void item_text(std::size_t offset, std::string_view text) {
        std::memcpy(plumanTexts.data() + offset, text.data(), text.size());
        plumanTexts[offset + text.size()] = 0;
        // The whole buffer is written out on each call, so the file holds all the texts set so
        // far. A form made later sees them, which is why they are set before any form exists.
        testsupport::write_binary_file(fx.own + "/I_PLUMAN.ENG", plumanTexts);
    }

    // A dialog bound to the files, on the first item, not shown.
    std::unique_ptr<reg::TJ_invInqForm> bound_form() {
        auto form = std::make_unique<reg::TJ_invInqForm>(context);
        form->BindFiles();
        form->BP_DataSetPLUAfterScroll();
        form->ShowItem();
        return form;
    }
    // An unknown field name fails the test and gives an empty text, so the remaining checks still
    // run.
    static std::string shown(reg::TJ_invInqForm& form, std::string_view edit) {
        reg::InquiryEdit* e = form.FindEdit(edit);
        EXPECT_NE(e, nullptr) << edit;
        return e ? e->edit->Text() : std::string();
    }
    // The name must be that of an existing field, as the result of the search is used directly.
    static std::string label(reg::TJ_invInqForm& form, std::string_view edit) {
        return form.FindEdit(edit)->label->text().toStdString();
    }
    static std::vector<std::string> grid_column(reg::TJ_invInqForm& form, int column) {
        std::vector<std::string> cells;
        // Cells takes the column first and then the row.
        for (int row = 0; row < form.StringGrid1->rowCount(); ++row)
            cells.push_back(form.StringGrid1->Cells(column, row));
        return cells;
    }
    // Reads the context's own item buffer and not the file, so it shows which record the main form
    // would be left with after an inquiry.
    std::string main_code() {
        reg::RecordHandle& items = context.Handles.items;
        return fx.layer.view(items.handle, items.buffer).text("CODE");
    }
    // ProductInquiry with a script run on the shown dialog (which then closes).
    int inquire(std::string_view code, std::function<void(reg::TJ_invInqForm&)> script) {
        // The script has to be queued before ProductInquiry is called, because that call returns
        // only once the dialog has closed. Values needed afterwards must be copied out inside the
        // script.
        fx.ui.expect_dialog([s = std::move(script)](QDialog& d) {
            // A cast to a reference throws if some other dialog comes up, so a script never runs
            // on the wrong one.
            s(dynamic_cast<reg::TJ_invInqForm&>(d));
            return ModalResult::Cancel;
        });
        return reg::ProductInquiry(context, code);
    }
    std::string log() {
        // The log is closed first so that everything written to it is in the file when it is read.
        context.CloseDiagnosticLog();
        return testsupport::read_whole_file(fx.term + "/ZuzLog20260615.txt");
    }

    // The context shares this same object from SetUp on, so a test can change the reading or look
    // at the counts while a form is alive.
    std::shared_ptr<inq_Host> host = std::make_shared<inq_Host>();
    std::vector<std::uint8_t> plumanTexts = std::vector<std::uint8_t>(reg::kItemFormTextBytes, 0);
};

// The file order is 300, 123, 500. A test that sees 123 first is therefore seeing code order, not
// the order of adding.
const std::vector<inq_Item> kItems = {
    {"300", "Cheddar", 0, 4.5, 1},
    {"123", "Wool socks", 0, 5, 5, 2, "12"},
    {"500", "Rye bread", 0, 2.25, 0, 0, "", 0, "ALT3"},
};

// The main form stands on item 500 with the PLU_NUM tag selected. The dialog moves to 123 and then
// to 300, and afterwards both the record and the tag must be as they were.
TEST_F(inq_Test, EmptyPromptShowsTheFirstItemAndTheMainRecordAndTagComeBack) {
    add_items(kItems);
    reg::RecordHandle& items = context.Handles.items;
    // The seek below uses the key in the buffer under the selected tag, so CODE must be selected
    // before the code is set and sought.
    fx.layer.bp_select_tag(items.handle, "CODE");
    fx.layer.view(items.handle, items.buffer).set_text("CODE", "500");
    ASSERT_EQ(fx.layer.bp_seek(items.handle, items.buffer), 1);
    // A tag other than CODE is left selected, so that a dialog which simply stayed on code order
    // would be noticed.
    const int plu_num_tag = fx.layer.bp_tag_index(items.handle, "PLU_NUM");
    fx.layer.bp_select_index(items.handle, plu_num_tag);

    std::string first_shown;
    std::string prompt;
    EXPECT_EQ(inquire("", [&](reg::TJ_invInqForm& f) {
                  first_shown = shown(f, "wscr_pos_2_2");
                  prompt = f.Label1->text().toStdString();
                  f.Edit1->SetText("300");
                  // Looks up another item inside the dialog, so the record has something to be put
                  // back from.
                  platform::ui::press_key(*f.Edit1, platform::ui::vk::Return);
              }),
              0);
    EXPECT_EQ(first_shown, "123");
    EXPECT_EQ(prompt, "Product Code:");
    EXPECT_EQ(main_code(), "500");
    EXPECT_EQ(fx.layer.bp_current_tag(items.handle), plu_num_tag);
}

struct inq_LookupCase {
    const char* name;
    std::string typed;
    std::string shownCode; // the code of the item shown and in the buffer afterwards
};

// Without this, the test framework would print a failing parameter as raw bytes instead of its
// name.
void PrintTo(const inq_LookupCase& c, std::ostream* os) {
    *os << c.name;
}

class inq_LookupTest : public inq_Test, public ::testing::WithParamInterface<inq_LookupCase> {};

TEST_P(inq_LookupTest, FindsByCodeOrAlternateNumberAndKeepsThePreviousItemOtherwise) {
    add_items(kItems);
    auto form = bound_form();
    // Starts from 300 and not from the first item, 123. A miss then gives 300, which can't be
    // confused with a found 123 or with a jump back to the start.
    std::string start = "300";
    form->FindItem(start);
    ASSERT_EQ(shown(*form, "wscr_pos_3_2"), "Cheddar");
    std::string code = GetParam().typed;
    // FindItem takes the code by reference and replaces it with the code of the item now shown.
    // For "ALT3" it comes back as "500", and for the unknown "999" as "300".
    form->FindItem(code);
    EXPECT_EQ(code, GetParam().shownCode);
    EXPECT_EQ(shown(*form, "wscr_pos_2_2"), GetParam().shownCode);
    EXPECT_EQ(form->CurrentCode(), GetParam().shownCode);
}

INSTANTIATE_TEST_SUITE_P(Codes, inq_LookupTest,
                         ::testing::Values(inq_LookupCase{"LeadingZerosGo", "000123", "123"},
                                           inq_LookupCase{"TrailingBlanksGo", "123   ", "123"},
                                           inq_LookupCase{"ThirdAlternateNumber", "ALT3", "500"},
                                           inq_LookupCase{"FirstAlternateNumber", "123N", "123"},
                                           inq_LookupCase{"UnknownKeepsThePrevious", "999", "300"},
                                           inq_LookupCase{"NearMissKeepsThePrevious", "12", "300"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(inq_Test, KeptLeadingZerosAreLookedUpAsTyped) {
    add_items(kItems);
    std::vector<std::uint8_t> appl(1319, 0);
    // With this byte set, leading zeros are part of the code, so "000123" no longer finds item
    // 123. The file is written before the form is made.
    appl[1210] = 1;
    fx.write_file(fx.own, "appltag.dat", appl);
    auto form = bound_form();
    std::string code = "000123";
    form->FindItem(code);
    EXPECT_EQ(code, "123"); // not found: the item shown before
    EXPECT_EQ(form->CurrentCode(), "123");
    // On item 123 a hit and a miss would both give "123". From 300 they differ: a hit would give
    // "123", a miss leaves "300".
    std::string start = "300";
    form->FindItem(start);
    code = "000123";
    form->FindItem(code);
    EXPECT_EQ(code, "300");
}

TEST_F(inq_Test, EnterLooksTheBoxUpAndWritesTheCodeBack) {
    add_items(kItems);
    std::string box;
    std::string desc;
    inquire("", [&](reg::TJ_invInqForm& f) {
        f.Edit1->SetText("ALT3");
        platform::ui::press_key(*f.Edit1, platform::ui::vk::Return);
        box = f.Edit1->Text();
        desc = shown(f, "wscr_pos_3_2");
    });
    EXPECT_EQ(box, "500");
    EXPECT_EQ(desc, "Rye bread");
}

TEST_F(inq_Test, EscapeInTheCodeBoxClosesTheWindowAsCloseDoes) {
    add_items(kItems);
    ModalResult closed = ModalResult::None;
    std::string box;
    inquire("", [&](reg::TJ_invInqForm& f) {
        platform::ui::set_focus(*f.Edit1);
        platform::ui::type_text(*f.Edit1, "12");
        platform::ui::press_key(*f.Edit1, platform::ui::vk::Escape);
        // Read while the script is still running, because inquire closes the dialog with Cancel
        // itself afterwards. The result seen here can only come from the Escape key.
        closed = f.GetModalResult();
        box = f.Edit1->Text();
    });
    EXPECT_EQ(closed, ModalResult::Cancel) << "Escape is the Close button";
    EXPECT_EQ(box, "12") << "the key typed nothing into the box";
}

// A scanner whose next code is set by the test.
class inq_Scanner : public reg::RegisterDevices {
public:
    std::string code;
    std::string scanner_data(bool strip) override {
        EXPECT_TRUE(strip);
        // The code is handed over exactly as set, zeros and blanks included, so any trimming the
        // test sees was done on the dialog's side.
        return code;
    }
};

TEST_F(inq_Test, ScannedCodesAreLookedUpAndAnUnknownOneStaysInTheBox) {
    add_items(kItems);
    inq_Scanner scanner;
    // The context now points at a local object, so the devices are set back to null before the
    // test ends.
    context.prompts().set_devices(&scanner);
    std::vector<std::string> boxes;
    std::vector<std::string> codes;
    inquire("", [&](reg::TJ_invInqForm& f) {
        // "000ALT3" loses its zeros and is found as 500, "300  " loses its blanks and is found as
        // 300, and "ZZZ" matches nothing and stays in the box as scanned.
        for (const char* scanned : {"000ALT3", "300  ", "ZZZ"}) {
            scanner.code = scanned;
            int key = platform::ui::VK_SCANNER_DATA;
            f.Edit1KeyDown(key, platform::ui::shift::None);
            boxes.push_back(f.Edit1->Text());
            codes.push_back(f.CurrentCode());
        }
        // Puts the dialog on 123 by a scan, so that Down must give the next code, 300. Browsing
        // from the earlier 300 would have given 500.
        scanner.code = "123";
        int key = platform::ui::VK_SCANNER_DATA;
        f.Edit1KeyDown(key, platform::ui::shift::None);
        platform::ui::press_key(*f.Edit1, platform::ui::vk::Down);
        codes.push_back(f.CurrentCode()); // browsing goes on from the scanned item
    });
    context.prompts().set_devices(nullptr);
    EXPECT_EQ(boxes, (std::vector<std::string>{"500", "300", "ZZZ"}));
    EXPECT_EQ(codes[0], "500");
    EXPECT_EQ(codes[1], "300");
    EXPECT_EQ(codes[3], "300");
}

TEST_F(inq_Test, UpAndDownBrowseInCodeOrderAndStopAtTheEnds) {
    add_items(kItems);
    std::vector<std::string> seen;
    std::string box_after_browse;
    inquire("", [&](reg::TJ_invInqForm& f) {
        using namespace platform::ui;
        // Some text is put in the box so that the test can see browsing empty it, even when Up has
        // nowhere to go.
        f.Edit1->SetText("x");
        press_key(*f.Edit1, vk::Up);
        box_after_browse = f.Edit1->Text();
        seen.push_back(f.CurrentCode()); // at the first: stays
        press_key(*f.Edit1, vk::Down);
        seen.push_back(f.CurrentCode());
        press_key(*f.Edit1, vk::Down, shift::Shift);
        seen.push_back(f.CurrentCode()); // Shift+Down does not browse
        press_key(*f.Edit1, vk::Down);
        seen.push_back(f.CurrentCode());
        press_key(*f.Edit1, vk::Down);
        seen.push_back(f.CurrentCode()); // at the last: stays
        press_key(*f.Edit1, vk::Up);
        seen.push_back(shown(f, "wscr_pos_2_2"));
    });
    EXPECT_EQ(box_after_browse, "");
    EXPECT_EQ(seen, (std::vector<std::string>{"123", "300", "300", "500", "500", "300"}));
}

TEST_F(inq_Test, StoreGridShowsOwnStoreFromTheItemAndOthersFromThePerStoreFile) {
    add_items(kItems);
    // The own store's quantity comes from the item record, so this 99 must not appear. The grid
    // shows the item's 5 instead.
    add_store_quantity("123", 1, 99);
    add_store_quantity("123", 2, 7);
    // A quantity of zero is shown as an empty cell, the same as a store with no record.
    add_store_quantity("123", 3, 0);
    // Belongs to another item, so it must not reach the row of store 2 while 123 is shown.
    add_store_quantity("300", 2, 4);
    auto form = bound_form();
    EXPECT_EQ(grid_column(*form, 0), (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(grid_column(*form, 1), (std::vector<std::string>{"Main Street", "Harbour", "Airport"}));
    EXPECT_EQ(form->StringGrid1->Row(), 0);
    EXPECT_EQ(grid_column(*form, 2), (std::vector<std::string>{"5", "7", ""}));
    // Item 500 has nothing on hand and no per-store records, so every cell must become empty. This
    // proves that the 5 and 7 of the item before are cleared.
    std::string code = "500";
    form->FindItem(code);
    EXPECT_EQ(grid_column(*form, 2), (std::vector<std::string>{"", "", ""}));
}

TEST_F(inq_Test, FieldTextsOfTypesPricesQuantitiesDepartmentsAndVendors) {
    add_items({
        {"A3", "Open price", 3, 1.0},
        {"A4", "Other open", 4, 1.0},
        {"A7", "Unknown type", 7, 1.0},
        {"B1", "Grouped", 1, 2.0, 5, 2, "12", 4, "", "ACME", "X1"},
        {"B9", "No group", 1, 2.0, 0, 0, "77", 9, "", "BOB"},
        {"C2", "Own group", 2, 2.0, 0, 0, "", 0, "", "", "", 2, 3.0, 1.6},
    });
    // Group 4 is the only one on file. B1 takes its price text from it, "3 for 5.00 (1.75)", while
    // B9 points at group 9, which doesn't exist, and shows no price. C2 uses the base quantity and
    // prices in its own record.
    add_group(4, 3, 5.0, 1.75);
    auto form = bound_form();
    struct Expect {
        const char* code;
        const char* type;
        const char* price;
    };
    // One form goes through all the items, so an empty text here also shows that nothing was left
    // over from the item before, as when B9 follows B1.
    for (const Expect& e : {Expect{"A3", "Open", ""}, Expect{"A4", "", ""}, Expect{"A7", "", ""},
                            Expect{"B1", "Group", "3 for 5.00 (1.75)"}, Expect{"B9", "Group", ""},
                            Expect{"C2", "", "2 for 3.00 (1.60)"}}) {
        std::string code = e.code;
        form->FindItem(code);
        // FindItem keeps the previous item on a miss, so this makes sure that the texts checked
        // next belong to the wanted item.
        ASSERT_EQ(code, e.code);
        EXPECT_EQ(shown(*form, "wscr_pos_0_30"), e.type) << e.code;
        EXPECT_EQ(shown(*form, "wscr_pos_1_30"), e.price) << e.code;
    }
    std::string code = "B1";
    form->FindItem(code);
    // Available quantity: 5 on hand less 2 allocated gives 3.
    EXPECT_EQ(shown(*form, "wscr_pos_2_60"), "3");
    EXPECT_EQ(shown(*form, "wscr_pos_6_2"), "12 - DELI");
    EXPECT_EQ(shown(*form, "wscr_pos_3_60"), "ACME - X1");
    code = "B9";
    form->FindItem(code);
    // Department 77 isn't in the department file, so its code stands alone without a name. In the
    // same way, a vendor without a vendor code is shown without the dash.
    EXPECT_EQ(shown(*form, "wscr_pos_6_2"), "77");
    EXPECT_EQ(shown(*form, "wscr_pos_3_60"), "BOB");
    ASSERT_NE(context.MixMatchRecord, nullptr) << "the shared record stays with the register";
    EXPECT_TRUE(context.MixMatchRecord->IsOpen());
}

TEST_F(inq_Test, WeighedItemReadsTheScaleOncePerShownItem) {
    add_items({{"W1", "Apples", 6, 3.99}, {"W2", "Pears", 6, 2.0}});
    auto form = bound_form();
    EXPECT_EQ(shown(*form, "wscr_pos_0_30"), "Weighed item");
    EXPECT_EQ(shown(*form, "wscr_pos_1_30"), "3.99");
    EXPECT_EQ(host->scaleReads, 0) << "no scale port";

    // The form already exists at this point. It picks up the scale port once the settings are
    // loaded again into the context, so no new form is needed.
    fx.set_terminal_number(shared::TermTagField::sc_port, 1);
    fx.set_terminal_number(shared::TermTagField::scale_uom, 1);
    context.LoadSettingsRecords();
    register_text(reg::inquiry_text::WeightUnitPounds, "lb");
    // A reading of 7500 stands for 0.750 lb. At 3.99 a pound that is 2.9925, shown as $2.99, and
    // at 2.00 a pound it is $1.50.
    host->reading = {reg::kScaleValid, 7500};
    std::string code = "W1";
    form->FindItem(code);
    EXPECT_EQ(shown(*form, "wscr_pos_1_30"), "3.99 = $2.99");
    EXPECT_EQ(shown(*form, "wscr_pos_0_30"), "Weighed (0.750lb)");
    EXPECT_EQ(host->scaleReads, 1);
    // Showing the item again must not read the scale again. Only moving on to W2 brings the count
    // to 2.
    form->ShowItem();
    EXPECT_EQ(host->scaleReads, 1) << "the same item is not weighed again";
    code = "W2";
    form->FindItem(code);
    EXPECT_EQ(host->scaleReads, 2);
    EXPECT_EQ(shown(*form, "wscr_pos_1_30"), "2.00 = $1.50");
}

TEST_F(inq_Test, CostIsShownUnlessTheSettingIsZero) {
    add_items(kItems);
    auto shown_cost = [&] {
        // A new form is made on each call, so each check sees the option as it stands at that
        // moment.
        auto form = bound_form();
        // isHidden tells whether the field itself was hidden. isVisible would be false in every
        // case, because the dialog is never shown here.
        return !form->FindEdit("wscr_pos_7_2")->edit->isHidden();
    };
    EXPECT_TRUE(shown_cost());
    fx.set_option("PLUSEARCH", "SHOW_COST", "1");
    EXPECT_TRUE(shown_cost());
    fx.set_option("PLUSEARCH", "SHOW_COST", "0");
    EXPECT_FALSE(shown_cost());
}

TEST_F(inq_Test, LabelsComeFromTheItemFormTextsAndTheFixedCaptionsStay) {
    add_items(kItems);
    {
        auto form = bound_form();
        EXPECT_EQ(label(*form, "wscr_pos_2_2"), "Code:");
        EXPECT_EQ(label(*form, "wscr_pos_0_30"), "Type:");
        // No text was written for this label, so it can only be a fixed caption. The labels taken
        // from the text file get their colon added by the form.
        EXPECT_EQ(label(*form, "wscr_pos_2_30"), "Price-A:");
        EXPECT_EQ(shown(*form, "wscr_pos_0_30"), "Regular");
    }
    // With the file gone, a new form has no texts to use. Those labels are then wholly empty,
    // without a lone colon, while a fixed caption such as "Vendor 1:" stays.
    ASSERT_TRUE(std::remove((fx.own + "/I_PLUMAN.ENG").c_str()) == 0);
    auto form = bound_form();
    EXPECT_EQ(label(*form, "wscr_pos_2_2"), "");
    EXPECT_EQ(shown(*form, "wscr_pos_0_30"), "");
    EXPECT_EQ(label(*form, "wscr_pos_3_60"), "Vendor 1:");
}

TEST_F(inq_Test, QuickEditOpensTheShownItemAndLooksTheBoxUpAgain) {
    add_items(kItems);
    auto form = bound_form();
    form->bbtnQuickEditClick();
    EXPECT_TRUE(host->quickEdits.empty()) << "nothing with an empty box";
    // The box now names item 500 while 123 is still shown. The edit must open the shown 123, and
    // only afterwards is the box looked up, which moves the form to 500.
    form->Edit1->SetText("ALT3");
    form->bbtnQuickEditClick();
    EXPECT_EQ(host->quickEdits, (std::vector<std::string>{"123"}));
    EXPECT_EQ(form->CurrentCode(), "500");
}

// The keypad's modifier latches belong to the dialog class and outlive one dialog.
TEST_F(inq_Test, TouchModifierLatchesOutliveTheDialog) {
    add_items(kItems);
    // The latches live in the context and not in the form, so this reference stays good after the
    // first form is gone.
    const platform::ui::KeypadLatches& latches = context.DialogKeypadLatches.of(reg::kProductInquiryLatches);
    {
        auto form = bound_form();
        form->SpeedButton0Click(platform::ui::vk::Shift);
        EXPECT_FALSE(latches.shift) << "no keypad shown: nothing";
        // The panel is shown by hand, since the Shift key acts only while the keypad is up.
        form->PanelTouchScr->show();
        form->SpeedButton0Click(platform::ui::vk::Shift);
        EXPECT_TRUE(latches.shift);
    }
    auto form = bound_form();
    form->PanelTouchScr->show();
    // Each tap turns the latch over. Had the second form begun with a cleared latch, this tap
    // would have set it to true.
    form->SpeedButton0Click(platform::ui::vk::Shift);
    EXPECT_FALSE(latches.shift) << "the next dialog's Shift tap clears the kept latch";
}

// On a touch screen the "SEARCH_PRODUCT_CODE" keypad grows the dialog and its button panel
// by its own height, with the status bar kept one pixel below the panel; a keypad that
// would push the dialog's bottom past the screen moves the dialog to the top.
struct inq_KeypadCase {
    const char* name;
    int rows;           // key rows, 40 pixels apart
    bool movedToTop;
};
void PrintTo(const inq_KeypadCase& c, std::ostream* os) { *os << c.name; }

class inq_KeypadTest : public inq_Test, public ::testing::WithParamInterface<inq_KeypadCase> {};

TEST_P(inq_KeypadTest, KeypadGrowsTheDialogAndItsButtonPanel) {
    const inq_KeypadCase& c = GetParam();
    add_items(kItems);
    std::string keys = "[SEARCH_PRODUCT_CODE]\nKEYCOUNT=" + std::to_string(c.rows) + "\n";
    for (int row = 0; row < c.rows; ++row) {
        char line[48];
        // Each row holds one key in column 0. The first line comes out as KEY01=0,0,65,A and the
        // sixteenth as KEY16=0,15,80,P.
        std::snprintf(line, sizeof line, "KEY%02d=0,%d,%d,%c\n", row + 1, row, 65 + row, 'A' + row);
        keys += line;
    }
    testsupport::write_text_file(fx.term + "/touch.ini", keys);
    // Drops any key layout already held in memory, so the file just written is the one that is
    // read.
    reg::FreeTouchIniCache(context);
    reg::SetTouchCellWidth(context, 50);
    reg::SetTouchCellHeight(context, 40);
    testsupport::FakeMainForm main;
    context.setForm(main);

    struct Geometry {
        int height = 0, y = 0, panel1 = 0, touchHeight = 0, touchBottom = 0, statusTop = 0, panel1Bottom = 0;
        bool keypadShown = false;
        std::string caption;
    };
    // The sizes are copied out inside the script because the dialog is gone when inquire returns.
    // The same steps run with and without the keypad, so the checks compare differences and don't
    // depend on the dialog's own size.
    auto measure = [&](Geometry& g) {
        return inquire("", [&g](reg::TJ_invInqForm& f) {
            g.height = f.height();
            g.y = f.y();
            g.panel1 = f.Panel1->height();
            g.keypadShown = !f.PanelTouchScr->isHidden();
            g.caption = f.PanelTouchScr->Caption();
            g.touchHeight = f.PanelTouchScr->height();
            g.touchBottom = f.PanelTouchScr->y() + f.PanelTouchScr->height();
            g.statusTop = f.StatusBar1->y();
            g.panel1Bottom = f.Panel1->y() + f.Panel1->height();
        });
    };
    Geometry plain, touch;
    ASSERT_EQ(measure(plain), 0);
    EXPECT_FALSE(plain.keypadShown) << "no touch main menu: no keypad";
    // The only change between the two measurements, so any growth comes from the keypad.
    main.touch_panel = true;
    ASSERT_EQ(measure(touch), 0);
    ASSERT_TRUE(touch.keypadShown);
    EXPECT_EQ(touch.caption, "");
    const int grown = touch.panel1 - plain.panel1;
    // Rows are 40 pixels apart, so 30 a row is a loose lower limit. It shows that the height
    // follows the number of rows without fixing the exact size.
    EXPECT_GT(touch.touchHeight, 30 * c.rows);
    EXPECT_EQ(grown, touch.touchHeight);
    EXPECT_EQ(touch.height - plain.height, grown);
    EXPECT_EQ(touch.touchBottom, touch.panel1) << "the keypad fills the rest of the button panel";
    EXPECT_EQ(touch.statusTop, touch.panel1Bottom + 1);
    // Sixteen rows of 40 pixels add about 640 to the height, which takes the bottom past the
    // screen. One row still fits, so the dialog must stay where it was.
    if (c.movedToTop) {
        EXPECT_EQ(touch.y, 0);
    } else {
        EXPECT_EQ(touch.y, plain.y);
    }
}

INSTANTIATE_TEST_SUITE_P(Keypads, inq_KeypadTest,
                         ::testing::Values(inq_KeypadCase{"OneRow", 1, false},
                                           inq_KeypadCase{"TallerThanTheScreen", 16, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(inq_Test, AnExceptionEndsTheInquiryWithMinusOneAndIsLogged) {
    reg::SetDiagnosticLog(context, true);
    // With the item files closed, the inquiry fails before any dialog appears, so no script is
    // queued. TearDown closes them a second time, which has to remain harmless.
    reg::CloseItemFiles(context);
    EXPECT_EQ(reg::ProductInquiry(context, "123"), -1);
    EXPECT_NE(log().find("Product Inquiry Except: "), std::string::npos);
}

TEST_F(inq_Test, MixMatchRecordMadeByTheInquiryIsSharedAndKept) {
    add_items({{"B1", "Grouped", 1, 2.0, 0, 0, "", 4}});
    add_group(4, 3, 5.0, 1.75);
    // The empty script just opens and closes the dialog. Item B1 belongs to a group, so showing it
    // is enough to create the shared record.
    inquire("B1", [](reg::TJ_invInqForm&) {});
    ASSERT_NE(context.MixMatchRecord, nullptr);
    reg::TMIXMATCH_DBF* const shared_record = context.MixMatchRecord.get();
    std::string price;
    inquire("B1", [&](reg::TJ_invInqForm& f) { price = shown(f, "wscr_pos_1_30"); });
    // The same address means that the second inquiry used the record already there. The price text
    // also shows that it could still be read after the first dialog closed.
    EXPECT_EQ(context.MixMatchRecord.get(), shared_record);
    EXPECT_EQ(price, "3 for 5.00 (1.75)");
}

} // namespace
