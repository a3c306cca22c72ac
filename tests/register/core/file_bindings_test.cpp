// Tests of the main form's field binding over real tables: the start-up files in order with
// their log lines and progress, optional and switched fields, the fatal path of a required
// field, the receipt list's own handles and images folder, the item files' open, bind and
// close, and the customer and special-order bindings.
#include "register/core/file_bindings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "platform/core/error.h"
#include "record_tables.h"
#include "register/core/register_context.h"
#include "register/core/table_fields.h"
#include "register_fixture.h"

namespace {

using platform::ui::CallKind;
using platform::ui::ModalResult;
using shared::StoreTagField;
using testsupport::RegisterContextTest;

// The start-up files, opened into the context's handles as the start-up opens them.
struct fb_StartupFile {
    const char* name;
    reg::RecordHandle reg::RecordHandles::*handle;
};
const fb_StartupFile fb_kStartupFiles[] = {
    {"MESSAGES", &reg::RecordHandles::messages}, {"STORES", &reg::RecordHandles::stores},
    {"DEPT", &reg::RecordHandles::dept},         {"DISCTABL", &reg::RecordHandles::discTabl},
    {"AUTOTYPE", &reg::RecordHandles::autoType}, {"NEGATIVE", &reg::RecordHandles::negative},
    {"KITDETS", &reg::RecordHandles::kitDets},   {"REFTABLE", &reg::RecordHandles::refTable},
    {"MODIFIER", &reg::RecordHandles::modifier}};

// The log pads its lines: the text without trailing blanks and line ends.
std::string fb_trimmed(std::string text) {
    while (!text.empty() && (text.back() == ' ' || text.back() == '\r'))
        text.pop_back();
    return text;
}

class fb_BindTest : public RegisterContextTest {
protected:
    void SetUp() override {
        context.Options.DiagnosticLog = true;
        // Shared tables, as in a store: the receipt list opens the item and department files
        // a second time.
        fx.set_system_text(shared::SysTagField::multi_user, "Y");
    }
    void TearDown() override {
        if (restore_fatal) platform::set_fatal_handler(saved_fatal);
    }

    void set_store_flags(bool kits, bool negative, bool modifiers) {
        fx.set_store_number(StoreTagField::support_kit_handling, kits ? 1 : 0);
        fx.set_store_number(StoreTagField::negative_check_file, negative ? 1 : 0);
        fx.set_store_number(StoreTagField::support_modifiers, modifiers ? 1 : 0);
        fx.settings.store_tag();
    }

    // Builds the schema tables not in `made` and opens every start-up file but `closed`.
    void open_startup_files(const std::set<std::string>& made = {},
                            const std::set<std::string>& closed = {}) {
        for (const char* name : {"USER", "PLU", "PLUSTORE"})
            if (!made.count(name)) fx.make_table(name);
        for (const fb_StartupFile& f : fb_kStartupFiles)
            if (!made.count(f.name)) fx.make_table(f.name);
        rectab::open_into(fx, "USER", context.Handles.user);
        context.jenter().current_user_record() = fx.layer.bp_alloc_record(context.Handles.user.handle);
        ASSERT_EQ(reg::OpenItemFiles(context), 0);
        for (const fb_StartupFile& f : fb_kStartupFiles)
            if (!closed.count(f.name)) rectab::open_into(fx, f.name, context.Handles.*(f.handle));
    }

    std::uint8_t* address(const reg::RecordHandle& file, const char* name) {
        return fx.layer.bp_field_ptr_named(file.handle, const_cast<reg::BpRecord&>(file.buffer), name, 0);
    }

    // The texts after "init buffer " of the diagnostic log, in order.
    std::vector<std::string> init_steps() const {
        std::vector<std::string> steps;
        const std::string text = rectab::read_text_file(fx.term + "/ZuzLog20260615.txt");
        std::size_t at = 0;
        const std::string mark = "init buffer ";
        while ((at = text.find(mark, at)) != std::string::npos) {
            at += mark.size();
            const std::size_t end = text.find_first_of("\r\n", at);
            steps.push_back(fb_trimmed(text.substr(at, end - at)));
        }
        return steps;
    }
    std::vector<std::string> log_lines_with(std::string_view part) const {
        std::vector<std::string> lines;
        const std::string text = rectab::read_text_file(fx.term + "/ZuzLog20260615.txt");
        std::size_t start = 0;
        while (start < text.size()) {
            std::size_t end = text.find('\n', start);
            if (end == std::string::npos) end = text.size();
            const std::string line = text.substr(start, end - start);
            if (line.find(part) != std::string::npos)
                lines.push_back(fb_trimmed(line.substr(line.find(part))));
            start = end + 1;
        }
        return lines;
    }

    void intercept_fatal() {
        restore_fatal = true;
        saved_fatal = platform::set_fatal_handler(
            [](int code, const std::string& message) { throw platform::FatalExitRequested(code, message); });
    }

    bool restore_fatal = false;
    platform::FatalHandler saved_fatal;
};

TEST_F(fb_BindTest, BindsTheStartUpFilesInOrder) {
    set_store_flags(true, true, true);
    open_startup_files();
    fx.form.clear_calls();
    ASSERT_EQ(reg::BindFilePointers(context), 0);

    EXPECT_EQ(init_steps(), (std::vector<std::string>{"1", "2", "3", "3-a", "3-b", "3-c", "3-d", "3-e", "3-f",
                                                      "3-g", "3-h", "4", "5", "6", "7", "8"}));
    const reg::RecordHandles& h = context.Handles;
    const reg::RecordFieldSlots& f = context.Fields;
    const reg::BpRecord& sign_in = context.jenter().current_user_record();
    EXPECT_EQ(f.SignInUser.SECURITY,
              fx.layer.bp_field_ptr_named(h.user.handle, const_cast<reg::BpRecord&>(sign_in), "SECURITY", 0));
    EXPECT_EQ(f.SignInUser.DRAWER, nullptr);
    EXPECT_EQ(f.User.USER, address(h.user, "USER"));
    EXPECT_EQ(f.User.DRAWER, address(h.user, "DRAWER"));
    EXPECT_EQ(f.Item.CODE, address(h.items, "CODE"));
    EXPECT_EQ(f.Item.KIT_, address(h.items, "KIT?"));
    EXPECT_EQ(f.ItemStore.STORE_, address(h.itemsByStore, "STORE#"));
    EXPECT_EQ(f.Kit.QTY, address(h.kitDets, "QTY"));
    EXPECT_EQ(f.Messages.LINE3, address(h.messages, "LINE3"));
    EXPECT_EQ(f.Stores.STORE_, address(h.stores, "STORE#"));
    EXPECT_EQ(f.Dept.DISCOUNT_, address(h.dept, "DISCOUNT%"));
    EXPECT_EQ(f.Dept.DEPT_PTS, address(h.dept, "DEPT_PTS"));
    EXPECT_EQ(f.Dept.MIN_AGE, address(h.dept, "MIN_AGE"));
    EXPECT_EQ(f.Dept.ACCUM_SR, address(h.dept, "ACCUM_SR"));
    EXPECT_EQ(f.DiscTable.ROUNDVALUE, address(h.discTabl, "ROUNDVALUE"));
    EXPECT_EQ(f.DiscTable.METHOD, address(h.discTabl, "METHOD"));
    EXPECT_EQ(f.AutoType.PRICETYPE, address(h.autoType, "PRICETYPE"));
    EXPECT_EQ(f.Negative.NAME, address(h.negative, "NAME"));
    EXPECT_EQ(f.RefTable.REFUND, address(h.refTable, "REFUND"));
    EXPECT_EQ(f.Modifier.DESC, address(h.modifier, "DESC"));

    // The receipt list's own handles and buffers.
    const reg::ReceiptListFiles& r = context.ReceiptList;
    ASSERT_GE(r.itemHandle, 0);
    ASSERT_GE(r.deptHandle, 0);
    EXPECT_NE(r.itemHandle, h.items.handle);
    EXPECT_NE(r.deptHandle, h.dept.handle);
    reg::BpRecord& item_buffer = const_cast<reg::BpRecord&>(r.itemBuffer);
    EXPECT_EQ(r.item.CODE, fx.layer.bp_field_ptr_named(r.itemHandle, item_buffer, "CODE", 0));
    EXPECT_EQ(r.item.PLU_NUM, fx.layer.bp_field_ptr_named(r.itemHandle, item_buffer, "PLU_NUM", 0));
    EXPECT_EQ(r.item.STATUS, fx.layer.bp_field_ptr_named(r.itemHandle, item_buffer, "STATUS", 0));
    EXPECT_EQ(r.item.PRICE100, fx.layer.bp_field_ptr_named(r.itemHandle, item_buffer, "PRICE100", 0));
    EXPECT_EQ(r.item.IMAGE, fx.layer.bp_field_ptr_named(r.itemHandle, item_buffer, "IMAGE", 0));
    reg::BpRecord& dept_buffer = const_cast<reg::BpRecord&>(r.deptBuffer);
    EXPECT_EQ(r.dept.CODE, fx.layer.bp_field_ptr_named(r.deptHandle, dept_buffer, "CODE", 0));
    EXPECT_EQ(r.dept.IMAGE, fx.layer.bp_field_ptr_named(r.deptHandle, dept_buffer, "IMAGE", 0));
    // <root>/own is the data directory: the images lie in <root>/IMAGES.
    EXPECT_EQ(r.imagesFolder, fx.root + "/IMAGES\\");
}

TEST_F(fb_BindTest, ProgressRunsFromZeroToItsMaximumAndIsHidden) {
    set_store_flags(false, false, false);
    open_startup_files({}, {"AUTOTYPE", "NEGATIVE", "KITDETS", "REFTABLE", "MODIFIER"});
    fx.form.clear_calls();
    reg::BindFilePointers(context);
    const std::vector<std::string> progress = fx.form.calls_of("SetLoadingProgress");
    const std::vector<std::string> bar = fx.form.calls_of("SetCellVisible");
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.front(), "SetLoadingProgress 0 22");
    EXPECT_EQ(progress.back(), "SetLoadingProgress 22 22");
    EXPECT_EQ(bar, (std::vector<std::string>{"SetCellVisible pbarPanelLoading 1",
                                             "SetCellVisible pbarPanelLoading 0"}));
    // One step after the users, two for the item groups, and the steps of the later groups,
    // which step also when their file is skipped.
    EXPECT_EQ(progress.size(), 1u + 1u + 2u + 2u + 4u + 1u + 1u);
    EXPECT_EQ(fx.form.calls.back(), "SetCellVisible pbarPanelLoading 0");
}

TEST_F(fb_BindTest, DeptWithoutMinimumAgeAndSeniorAccumulationBindsThemAsNull) {
    rectab::build_table_from(fx, "DEPT", rectab::schema_layout_without("DEPT", {"MIN_AGE", "ACCUM_SR"}));
    set_store_flags(false, false, false);
    open_startup_files({"DEPT"});
    EXPECT_EQ(reg::BindFilePointers(context), 0);
    EXPECT_EQ(context.Fields.Dept.MIN_AGE, nullptr);
    EXPECT_EQ(context.Fields.Dept.ACCUM_SR, nullptr);
    EXPECT_EQ(context.Fields.Dept.DEPT_PTS, address(context.Handles.dept, "DEPT_PTS"));
    EXPECT_EQ(context.Fields.Dept.AUTO_, address(context.Handles.dept, "AUTO%"));
    EXPECT_EQ(init_steps().back(), "8");
}

TEST_F(fb_BindTest, DiscountTableWithoutCodeAndMethodBindsThemAsNull) {
    rectab::build_table_from(fx, "DISCTABL", rectab::schema_layout_without("DISCTABL", {"CODE", "METHOD"}));
    set_store_flags(false, false, false);
    open_startup_files({"DISCTABL"});
    reg::BindFilePointers(context);
    EXPECT_EQ(context.Fields.DiscTable.CODE, nullptr);
    EXPECT_EQ(context.Fields.DiscTable.METHOD, nullptr);
    EXPECT_EQ(context.Fields.DiscTable.PERCENT, address(context.Handles.discTabl, "PERCENT"));
}

struct fb_SwitchCase {
    const char* name;
    bool kits, negative, modifiers;
    bool refTableFile, modifierFile; // the .dbf lies in the data directory
};

void PrintTo(const fb_SwitchCase& c, std::ostream* os) {
    *os << c.name;
}

class fb_SwitchTest : public fb_BindTest, public ::testing::WithParamInterface<fb_SwitchCase> {};

TEST_P(fb_SwitchTest, SwitchedFilesAreBoundOnlyWhenTheStoreUsesThem) {
    const fb_SwitchCase& c = GetParam();
    set_store_flags(c.kits, c.negative, c.modifiers);
    open_startup_files();
    if (!c.refTableFile) platform::fs::remove_file(fx.own + "/REFTABLE.DBF");
    if (!c.modifierFile) platform::fs::remove_file(fx.own + "/MODIFIER.DBF");
    reg::BindFilePointers(context);
    const reg::RecordFieldSlots& f = context.Fields;
    EXPECT_EQ(f.Kit.KITCODE != nullptr, c.kits);
    EXPECT_EQ(f.Kit.QTY != nullptr, c.kits);
    EXPECT_EQ(f.Item.KIT_ != nullptr, c.kits);
    EXPECT_EQ(f.Item.KITPRINT != nullptr, c.kits);
    EXPECT_EQ(f.Negative.CODE != nullptr, c.negative);
    EXPECT_EQ(f.RefTable.CODE != nullptr, c.refTableFile);
    EXPECT_EQ(f.Modifier.CODE != nullptr, c.modifiers && c.modifierFile);
    EXPECT_EQ(fx.form.loading_position, 22);
}

INSTANTIATE_TEST_SUITE_P(
    Switches, fb_SwitchTest,
    ::testing::Values(fb_SwitchCase{"AllOff", false, false, false, true, true},
                      fb_SwitchCase{"AllOn", true, true, true, true, true},
                      fb_SwitchCase{"KitsOnly", true, false, false, true, true},
                      fb_SwitchCase{"ModifiersWithoutTheirFile", false, false, true, true, false},
                      fb_SwitchCase{"NoRefundTableFile", false, true, false, false, true}),
    [](const ::testing::TestParamInfo<fb_SwitchCase>& info) { return std::string(info.param.name); });

TEST_F(fb_BindTest, ARequiredDeptFieldMissingEndsTheProgram) {
    rectab::build_table_from(fx, "DEPT", rectab::schema_layout_without("DEPT", {"NAME"}));
    set_store_flags(false, false, false);
    open_startup_files({"DEPT"});
    intercept_fatal();
    fx.ui.expect(ModalResult::OK); // the record layer's box before it ends the program
    try {
        reg::BindFilePointers(context);
        FAIL() << "the binding went on without NAME";
    } catch (const platform::FatalExitRequested& e) {
        EXPECT_EQ(e.code(), 1);
        // The record layer names the file by its layout's descriptive name.
        EXPECT_EQ(e.message(), "No such field I.D. 'NAME' in Departments file. FD=" +
                                   std::to_string(context.Handles.dept.handle));
    }
    EXPECT_EQ(context.Fields.Dept.CODE, address(context.Handles.dept, "CODE"));
    EXPECT_EQ(context.Fields.Dept.NAME, nullptr);
}

TEST_F(fb_BindTest, WithNoFilesOpenNothingIsBoundAndTheImagesFolderFollowsTheDataDirectory) {
    fx.set_system_text(shared::SysTagField::alternate_data_directory, "C:\\SHOP\\DATA");
    // The receipt list's own opens find no layout there: the record layer says so, and its
    // slots stay null.
    fx.ui.expect(ModalResult::OK);
    fx.ui.expect(ModalResult::OK);
    EXPECT_EQ(reg::BindFilePointers(context), 0);
    EXPECT_EQ(context.ReceiptList.imagesFolder, "C:\\SHOP\\IMAGES\\");
    EXPECT_EQ(context.ReceiptList.itemHandle, -1);
    EXPECT_EQ(context.ReceiptList.item.CODE, nullptr);
    EXPECT_EQ(context.ReceiptList.deptHandle, -1);
    EXPECT_EQ(context.ReceiptList.dept.IMAGE, nullptr);
    EXPECT_EQ(context.Fields.Dept.CODE, nullptr);
    EXPECT_EQ(fx.form.loading_position, 22);
}

struct fb_FolderCase {
    const char* name;
    const char* dataPath;
    const char* images;
};

void PrintTo(const fb_FolderCase& c, std::ostream* os) {
    *os << c.name << " \"" << c.dataPath << "\"";
}

class fb_ImagesFolderTest : public ::testing::TestWithParam<fb_FolderCase> {};

TEST_P(fb_ImagesFolderTest, SiblingOfTheDataDirectory) {
    EXPECT_EQ(reg::ImagesFolder(GetParam().dataPath), GetParam().images);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, fb_ImagesFolderTest,
    ::testing::Values(fb_FolderCase{"StoreData", "C:\\SHOP\\DATA\\", "C:\\SHOP\\IMAGES\\"},
                      fb_FolderCase{"DriveRoot", "C:\\DATA\\", "C:\\IMAGES\\"},
                      fb_FolderCase{"NoFolderPart", "DATA\\", ""}, fb_FolderCase{"Empty", "", ""},
                      fb_FolderCase{"UnixDirectory", "/srv/shop/data\\", "/srv/shop/IMAGES\\"}),
    [](const ::testing::TestParamInfo<fb_FolderCase>& info) { return std::string(info.param.name); });

// ---- Item files ----

TEST_F(fb_BindTest, OpenItemFilesOpensBothWithTheirCodeTags) {
    fx.make_tables({"PLU", "PLUSTORE"});
    ASSERT_EQ(reg::OpenItemFiles(context), 0);
    const reg::RecordHandles& h = context.Handles;
    ASSERT_GE(h.items.handle, 0);
    ASSERT_GE(h.itemsByStore.handle, 0);
    EXPECT_EQ(h.items.buffer.size(), static_cast<std::size_t>(fx.layer.bp_record_size(h.items.handle)));
    EXPECT_EQ(h.itemsByStore.buffer.size(),
              static_cast<std::size_t>(fx.layer.bp_record_size(h.itemsByStore.handle)));
    EXPECT_EQ(fx.layer.bp_current_tag(h.items.handle), fx.layer.bp_tag_index(h.items.handle, "CODE"));
    EXPECT_EQ(fx.layer.bp_current_tag(h.itemsByStore.handle),
              fx.layer.bp_tag_index(h.itemsByStore.handle, "CODE"));
    EXPECT_EQ(log_lines_with("open"),
              (std::vector<std::string>{"open PLU success", "open success PLUSTORE", "open plu file"}));
}

struct fb_OpenFailureCase {
    const char* name;
    const char* missing;
    bool itemsLeftOpen;
};

void PrintTo(const fb_OpenFailureCase& c, std::ostream* os) {
    *os << c.name;
}

class fb_OpenFailureTest : public fb_BindTest, public ::testing::WithParamInterface<fb_OpenFailureCase> {};

TEST_P(fb_OpenFailureTest, ReportsTheFileAndAnswersMinusOne) {
    const fb_OpenFailureCase& c = GetParam();
    for (const char* name : {"PLU", "PLUSTORE"})
        if (std::string(name) != c.missing) fx.make_table(name);
    fx.ui.expect(ModalResult::OK); // the record layer's "NF:" box
    fx.ui.expect(ModalResult::OK); // the file error
    EXPECT_EQ(reg::OpenItemFiles(context), -1);
    const auto errors = fx.ui.calls_of(CallKind::Error);
    ASSERT_EQ(errors.size(), 2u) << fx.ui.transcript();
    EXPECT_EQ(errors[1].text, std::string(" ") + c.missing + " ");
    EXPECT_EQ(log_lines_with("except:"),
              (std::vector<std::string>{std::string("except: open ") + c.missing + " error"}));
    EXPECT_EQ(context.Handles.items.handle >= 0, c.itemsLeftOpen);
    EXPECT_EQ(context.Handles.itemsByStore.handle, -1);
}

INSTANTIATE_TEST_SUITE_P(Files, fb_OpenFailureTest,
                         ::testing::Values(fb_OpenFailureCase{"ItemFile", "PLU", false},
                                           fb_OpenFailureCase{"ItemByStoreFile", "PLUSTORE", true}),
                         [](const ::testing::TestParamInfo<fb_OpenFailureCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(fb_BindTest, ItemFieldsBindAlwaysOptionalAndGroupedFields) {
    set_store_flags(false, false, false);
    rectab::build_table_from(fx, "PLU",
                             rectab::schema_layout_without("PLU", {"PLU_NUM2", "WIC", "SALE_SDATE"}));
    fx.make_table("PLUSTORE");
    ASSERT_EQ(reg::OpenItemFiles(context), 0);
    EXPECT_EQ(reg::BindItemFields(context), 0);
    const reg::ItemFieldSlots& f = context.Fields.Item;
    const reg::RecordHandle& items = context.Handles.items;
    EXPECT_EQ(f.PLU_NUM2, nullptr);
    EXPECT_EQ(f.PLU_NUM3, address(items, "PLU_NUM3"));
    EXPECT_EQ(f.WIC, nullptr);
    EXPECT_EQ(f.CLERKSPLIT, address(items, "CLERKSPLIT"));
    // SALE_EDATE and SALE_PRICE are in the layout, but their group's test column is not.
    EXPECT_EQ(f.SALE_SDATE, nullptr);
    EXPECT_EQ(f.SALE_EDATE, nullptr);
    EXPECT_EQ(f.SALE_PRICE, nullptr);
    EXPECT_EQ(f.KIT_, nullptr);
    EXPECT_EQ(f.KITPRINT, nullptr);
    EXPECT_EQ(f.A_PRICE, address(items, "A-PRICE"));
    EXPECT_EQ(f.J_PRICE, address(items, "J-PRICE"));
    EXPECT_EQ(f.SERIAL_, address(items, "SERIAL?"));
    EXPECT_EQ(f.FAMILY, address(items, "FAMILY"));
    EXPECT_EQ(context.Fields.ItemStore.OH_QTY, address(context.Handles.itemsByStore, "OH_QTY"));
    // The item record object shares the form's item file and buffer.
    ASSERT_NE(context.ItemRecord, nullptr);
    EXPECT_TRUE(context.ItemRecord->attached());
    EXPECT_EQ(context.ItemRecord->handle, items.handle);
    EXPECT_EQ(context.ItemRecord->CODE(), f.CODE);
    EXPECT_EQ(context.ItemRecord->VD_GROUP(), address(items, "VD_GROUP"));
}

TEST_F(fb_BindTest, ItemSaleGroupIsBoundWithItsTestColumn) {
    set_store_flags(true, false, false);
    fx.make_tables({"PLU", "PLUSTORE"});
    ASSERT_EQ(reg::OpenItemFiles(context), 0);
    reg::BindItemFields(context);
    const reg::ItemFieldSlots& f = context.Fields.Item;
    EXPECT_EQ(f.SALE_SDATE, address(context.Handles.items, "SALE_SDATE"));
    EXPECT_EQ(f.SALE_PRICE, address(context.Handles.items, "SALE_PRICE"));
    EXPECT_EQ(f.PLU_NUM2, address(context.Handles.items, "PLU_NUM2"));
    EXPECT_EQ(f.KIT_, address(context.Handles.items, "KIT?"));
}

TEST_F(fb_BindTest, CloseItemFilesClosesDetachesAndClears) {
    fx.make_tables({"PLU", "PLUSTORE", "DEPT"});
    ASSERT_EQ(reg::OpenItemFiles(context), 0);
    reg::BindItemFields(context);
    EXPECT_EQ(reg::CloseItemFiles(context), 0);
    EXPECT_EQ(context.Handles.items.handle, -1);
    EXPECT_EQ(context.Handles.itemsByStore.handle, -1);
    EXPECT_TRUE(context.Handles.items.buffer.empty());
    EXPECT_EQ(context.ItemRecord, nullptr);
    EXPECT_EQ(context.Fields.Item.CODE, nullptr);
    EXPECT_EQ(context.Fields.ItemStore.CODE, nullptr);
    // Both record-layer slots are free again.
    EXPECT_EQ(fx.layer.bp_open("DEPT"), 0);
    EXPECT_EQ(fx.layer.bp_open("DEPT"), 1);
    // A second close does nothing.
    EXPECT_EQ(reg::CloseItemFiles(context), 0);
}

// ---- Customer and special-order files ----

struct fb_CustomerSlot {
    reg::FieldSlot reg::CustomerFieldSlots::*slot;
    const char* name;
};

#define FB_SLOT(member, name)                                                                                \
    fb_CustomerSlot {                                                                                        \
        &reg::CustomerFieldSlots::member, name                                                               \
    }
const std::vector<fb_CustomerSlot> fb_kAlwaysBound{
    FB_SLOT(CODE, "CODE"),           FB_SLOT(STORE_, "STORE#"),
    FB_SLOT(BUS_NAME, "BUS_NAME"),   FB_SLOT(LASTNAME, "LASTNAME"),
    FB_SLOT(FIRSTNAME, "FIRSTNAME"), FB_SLOT(ADDRESS, "ADDRESS"),
    FB_SLOT(PHONE, "PHONE"),         FB_SLOT(FAX, "FAX"),
    FB_SLOT(GSTEXEMPT, "GSTEXEMPT"), FB_SLOT(PSTEXEMPT, "PSTEXEMPT")};
const std::vector<fb_CustomerSlot> fb_kTaxGroup{
    FB_SLOT(TX3EXEMPT, "TX3EXEMPT"), FB_SLOT(TX4EXEMPT, "TX4EXEMPT"), FB_SLOT(STATUS, "STATUS"),
    FB_SLOT(CONTACT, "CONTACT"),     FB_SLOT(MAINTAIN, "MAINTAIN"),   FB_SLOT(UPD_STAT, "UPD_STAT"),
    FB_SLOT(BALANCE, "BALANCE"),     FB_SLOT(LIMIT, "LIMIT"),         FB_SLOT(TYPE, "TYPE"),
    FB_SLOT(PTS_AWRD, "PTS-AWRD"),   FB_SLOT(PTS_REDM, "PTS-REDM"),   FB_SLOT(PTS_BAL, "PTS-BAL"),
    FB_SLOT(LP_JDATE, "LP-JDATE"),   FB_SLOT(LP_STORE, "LP-STORE"),   FB_SLOT(TOT_PURCH, "TOT-PURCH"),
    FB_SLOT(TOT_COST, "TOT-COST"),   FB_SLOT(TOT_TRANS, "TOT-TRANS"), FB_SLOT(MEMBER, "MEMBER"),
    FB_SLOT(CHEQALLOW, "CHEQALLOW"), FB_SLOT(AIRMILES_, "AIRMILES#"), FB_SLOT(CATEGORY, "CATEGORY"),
    FB_SLOT(EMAIL, "EMAIL"),         FB_SLOT(NOTES6, "NOTES6"),       FB_SLOT(SHIFTSCAN, "SHIFTSCAN")};
const std::vector<fb_CustomerSlot> fb_kPromoGroup{
    FB_SLOT(PROMOCODE, "PROMOCODE"), FB_SLOT(PROMODATE, "PROMODATE"), FB_SLOT(PROMOQTY, "PROMOQTY"),
    FB_SLOT(PROMOSOLD, "PROMOSOLD"), FB_SLOT(PROMONEG, "PROMONEG"),   FB_SLOT(PROMOSTAT, "PROMOSTAT")};
#undef FB_SLOT

// One case per group: the layout field dropped and the slots left null.
struct fb_CustomerCase {
    const char* name;
    std::set<std::string> dropped;
    std::vector<fb_CustomerSlot> unbound;
};

void PrintTo(const fb_CustomerCase& c, std::ostream* os) {
    *os << c.name;
}

std::vector<fb_CustomerSlot> fb_all_customer_slots() {
    std::vector<fb_CustomerSlot> all = fb_kAlwaysBound;
    all.insert(all.end(), fb_kTaxGroup.begin(), fb_kTaxGroup.end());
    all.insert(all.end(), fb_kPromoGroup.begin(), fb_kPromoGroup.end());
    using S = reg::CustomerFieldSlots;
    const std::vector<fb_CustomerSlot> singles{
        {&S::BLOCK_RED, "BLOCK_RED"},   {&S::SEARCH, "SEARCH"},       {&S::AFFIL_, "AFFIL#"},
        {&S::EXPIRY, "EXPIRY"},         {&S::JOINJDATE, "JOINJDATE"}, {&S::WELCOME, "WELCOME"},
        {&S::WL_PRTDATE, "WL_PRTDATE"}, {&S::RENEWAL, "RENEWAL"},     {&S::RN_PRTDATE, "RN_PRTDATE"},
        {&S::IMAGE, "IMAGE"},           {&S::CUSTINFO, "CUSTINFO"}};
    all.insert(all.end(), singles.begin(), singles.end());
    return all;
}

class fb_CustomerTest : public fb_BindTest, public ::testing::WithParamInterface<fb_CustomerCase> {};

TEST_P(fb_CustomerTest, GroupsAreBoundByTheirTestColumns) {
    const fb_CustomerCase& c = GetParam();
    rectab::build_table_from(fx, "CUSTOMER", rectab::schema_layout_without("CUSTOMER", c.dropped));
    rectab::open_into(fx, "CUSTOMER", context.Handles.customer);
    EXPECT_EQ(reg::BindCustomerFields(context), 0);
    std::set<std::string> unbound;
    for (const fb_CustomerSlot& s : c.unbound)
        unbound.insert(s.name);
    for (const fb_CustomerSlot& s : fb_all_customer_slots()) {
        if (unbound.count(s.name))
            EXPECT_EQ(context.Fields.Customer.*(s.slot), nullptr) << s.name;
        else
            EXPECT_EQ(context.Fields.Customer.*(s.slot), address(context.Handles.customer, s.name)) << s.name;
    }
}

using fb_CS = reg::CustomerFieldSlots;
INSTANTIATE_TEST_SUITE_P(
    Layouts, fb_CustomerTest,
    ::testing::Values(
        fb_CustomerCase{"Full", {}, {}}, fb_CustomerCase{"NoTax3Exempt", {"TX3EXEMPT"}, fb_kTaxGroup},
        fb_CustomerCase{"NoPromotionCodes", {"PROMOCODE"}, fb_kPromoGroup},
        fb_CustomerCase{"NoRedemptionBlock", {"BLOCK_RED"}, {{&fb_CS::BLOCK_RED, "BLOCK_RED"}}},
        fb_CustomerCase{"NoSearchFields", {"SEARCH"}, {{&fb_CS::SEARCH, "SEARCH"}}},
        fb_CustomerCase{"NoAffiliation", {"AFFIL#"}, {{&fb_CS::AFFIL_, "AFFIL#"}}},
        fb_CustomerCase{"NoExpiry", {"EXPIRY"}, {{&fb_CS::EXPIRY, "EXPIRY"}}},
        fb_CustomerCase{"NoJoinDate", {"JOINJDATE"}, {{&fb_CS::JOINJDATE, "JOINJDATE"}}},
        fb_CustomerCase{"NoWelcome", {"WELCOME"}, {{&fb_CS::WELCOME, "WELCOME"}}},
        fb_CustomerCase{"NoWelcomePrinted", {"WL_PRTDATE"}, {{&fb_CS::WL_PRTDATE, "WL_PRTDATE"}}},
        fb_CustomerCase{"NoRenewal", {"RENEWAL"}, {{&fb_CS::RENEWAL, "RENEWAL"}}},
        fb_CustomerCase{"NoRenewalPrinted", {"RN_PRTDATE"}, {{&fb_CS::RN_PRTDATE, "RN_PRTDATE"}}},
        fb_CustomerCase{"NoImage", {"IMAGE"}, {{&fb_CS::IMAGE, "IMAGE"}}},
        fb_CustomerCase{"NoCustomerInfo", {"CUSTINFO"}, {{&fb_CS::CUSTINFO, "CUSTINFO"}}},
        fb_CustomerCase{"OnlyTheAlwaysBound",
                        {"TX3EXEMPT", "PROMOCODE", "BLOCK_RED", "SEARCH", "AFFIL#", "EXPIRY", "JOINJDATE",
                         "WELCOME", "WL_PRTDATE", "RENEWAL", "RN_PRTDATE", "IMAGE", "CUSTINFO"},
                        [] {
                            std::vector<fb_CustomerSlot> all = fb_all_customer_slots();
                            return std::vector<fb_CustomerSlot>(all.begin() + 10, all.end());
                        }()}),
    [](const ::testing::TestParamInfo<fb_CustomerCase>& info) { return std::string(info.param.name); });

TEST_F(fb_BindTest, SpecialOrderFieldsBindHeaderAndLines) {
    fx.make_tables({"SPECIAL", "SPECDETS"});
    rectab::open_into(fx, "SPECIAL", context.Handles.special);
    rectab::open_into(fx, "SPECDETS", context.Handles.specialDetails);
    EXPECT_EQ(reg::BindSpecialOrderFields(context), 0);
    const reg::SpecialOrderFieldSlots& f = context.Fields.SpecialOrder;
    EXPECT_EQ(f.POSNUM, address(context.Handles.special, "POSNUM"));
    EXPECT_EQ(f.INV_UPD, address(context.Handles.special, "INV_UPD"));
    EXPECT_EQ(f.EMPL_SALE, address(context.Handles.special, "EMPL_SALE"));
    EXPECT_EQ(f.OFFSET, address(context.Handles.special, "OFFSET"));
    EXPECT_EQ(context.Fields.SpecialOrderLine.SENIOR2, address(context.Handles.specialDetails, "SENIOR2"));
    EXPECT_EQ(context.Fields.SpecialOrderLine.POSNUM, address(context.Handles.specialDetails, "POSNUM"));
}

TEST_F(fb_BindTest, EmployeeSaleIsBoundOnlyWhenTheTableHasTheColumn) {
    // A table built before the column was added, read with today's layout.
    rectab::build_table_from(fx, "SPECIAL", rectab::schema_layout_without("SPECIAL", {"EMPL_SALE"}));
    rectab::write_text_file(fx.own + "/SPECIAL.DEF",
                            rectab::read_text_file(testsupport::schema_dir() + "/SPECIAL.DEF"));
    fx.make_table("SPECDETS");
    rectab::open_into(fx, "SPECIAL", context.Handles.special);
    rectab::open_into(fx, "SPECDETS", context.Handles.specialDetails);
    reg::BindSpecialOrderFields(context);
    EXPECT_EQ(context.Fields.SpecialOrder.EMPL_SALE, nullptr);
    EXPECT_EQ(context.Fields.SpecialOrder.PAYMENTS, address(context.Handles.special, "PAYMENTS"));
}

} // namespace
