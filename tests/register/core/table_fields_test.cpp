// Tests of the field accessors over the record layer: column names of plain, array and date
// fields, FieldPtr's addresses, open, close and re-open of the per-table objects, first-use
// look-ups, attaching to a file the owner opened, and every class over its schema table.
#include "register/core/table_fields.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "record_tables.h"
#include "register_fixture.h"

namespace {

using platform::ui::CallKind;
using platform::ui::ModalResult;
using testsupport::RegisterContextTest;

// A layout of one plain field with a "#" in its name, a 4-element array, a 150-element array
// and a four-byte date (one column).
std::string tf_test_layout() {
    using rectab::columns;
    using rectab::kFieldColumns;
    using rectab::kTagColumns;
    // The number on each "#" line equals the rows listed under it, 4 fields and then 1 tag, so a
    // row added here needs its count raised too.
    return "$Field tests\r\n#4\r\n" + rectab::ruler(kFieldColumns) +
           columns(kFieldColumns, {"STORE#", "store", "21", "", "", "4"}) +
           columns(kFieldColumns, {"PRICE", "prices", "30", "4", "", "9", "2"}) +
           columns(kFieldColumns, {"COUNTERS", "many counters", "21", "150", "", "4"}) +
           columns(kFieldColumns, {"STAMP", "date", "0", "4", "", "", "", "3"}) + "#1\r\n" +
           rectab::ruler(kTagColumns) + columns(kTagColumns, {"STORE#", "STORE#", "0"});
}

// Each test gets its own FIELDS table, already open under handle, so a test may compare addresses
// with the layout without opening anything itself.
class tf_FieldTest : public RegisterContextTest {
protected:
    void SetUp() override {
        rectab::build_table_from(fx, "FIELDS", tf_test_layout());
        handle = fx.layer.bp_open("FIELDS");
        // Handle 0 is a valid first handle, so only a negative value counts as a failed open. A
        // fatal failure in SetUp also keeps GoogleTest from running the test body with a bad
        // handle.
        ASSERT_GE(handle, 0);
    }
    int handle = -1;
};

// One column name to ask for and the expected answer. The name member becomes part of the
// GoogleTest test name, so it must be unique and hold only letters, digits or underscores.
struct tf_ColumnCase {
    const char* name;
    const char* column;
    bool exists;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// tf_ColumnCase. Without it a failure message would show the struct as raw bytes.
void PrintTo(const tf_ColumnCase& c, std::ostream* os) {
    *os << c.name << " \"" << c.column << "\"";
}

// The fixture base is already a test class, so the parameter comes from WithParamInterface.
// TestWithParam would bring in a second ::testing::Test base.
class tf_ColumnNameTest : public tf_FieldTest, public ::testing::WithParamInterface<tf_ColumnCase> {};

// The name must be the column as stored, not the layout's field name. A "#" turns into "_", and
// each array element has its own numbered column. PRICE with 4 elements uses two digits, giving
// PRICE00. COUNTERS with 150 elements needs three, and its name is cut to seven letters so that
// COUNTER000 stays at ten characters.
TEST_P(tf_ColumnNameTest, ExistsAsTheLayoutNamesItsColumns) {
    EXPECT_EQ(reg::RecordFieldExists(fx.layer, handle, GetParam().column), GetParam().exists);
}

// Elements count from 0, so the last valid numbers are 03 of 4 and 149 of 150, and the case just
// past each end must fail. The bare array name, a wrong digit count, lower case and the empty
// string must fail as well.
INSTANTIATE_TEST_SUITE_P(
    Columns, tf_ColumnNameTest,
    ::testing::Values(
        tf_ColumnCase{"HashAsUnderscore", "STORE_", true}, tf_ColumnCase{"HashItself", "STORE#", false},
        tf_ColumnCase{"ArrayFirst", "PRICE00", true}, tf_ColumnCase{"ArrayLast", "PRICE03", true},
        tf_ColumnCase{"ArrayPastEnd", "PRICE04", false}, tf_ColumnCase{"ArrayBareName", "PRICE", false},
        tf_ColumnCase{"LongArrayFirst", "COUNTER000", true},
        tf_ColumnCase{"LongArrayLast", "COUNTER149", true},
        tf_ColumnCase{"LongArrayPastEnd", "COUNTER150", false},
        tf_ColumnCase{"LongArrayTwoDigits", "COUNTERS00", false},
        tf_ColumnCase{"DateOneColumn", "STAMP", true}, tf_ColumnCase{"DateNotNumbered", "STAMP00", false},
        tf_ColumnCase{"LowerCase", "price00", false}, tf_ColumnCase{"Empty", "", false}),
    [](const ::testing::TestParamInfo<tf_ColumnCase>& info) { return std::string(info.param.name); });

// The fixture opens a single table, so handle + 1 is a slot nobody opened. Both bad handles must
// give a plain false.
TEST_F(tf_FieldTest, NoColumnOfAClosedOrUnknownHandle) {
    EXPECT_FALSE(reg::RecordFieldExists(fx.layer, -1, "STORE_"));
    EXPECT_FALSE(reg::RecordFieldExists(fx.layer, handle + 1, "STORE_"));
}

// FieldPtr through an object attached to the file.
TEST_F(tf_FieldTest, FieldPtrGivesElementAddressesInTheBuffer) {
    reg::BpRecord record = fx.layer.bp_alloc_record(handle);
    // With no table name this object opens nothing by itself, so the handle and buffer it works
    // with are those handed over by Attach. The record is declared first and therefore outlives
    // the object that borrows it.
    reg::TPLU_DBF object(fx.layer);
    object.Attach(handle, record);
    const shared::Layout& layout = fx.layer.layout(handle);
    // The result of find_field goes straight into an index without a check, so this helper may be
    // called only with names that the layout contains.
    auto offset = [&](const char* name) {
        return layout.fields[static_cast<std::size_t>(layout.find_field(name))].offset;
    };

    // FieldPtr takes the layout's own spelling, here with the "#", while RecordFieldExists above
    // wants the column spelling STORE_.
    EXPECT_EQ(object.FieldPtr("STORE#", 0), record.data() + offset("STORE#"));
    EXPECT_EQ(object.FieldPtr("PRICE", 0), record.data() + offset("PRICE"));
    // Elements lie next to each other and a PRICE element is 4 bytes wide, so element 2 starts 8
    // bytes after the field.
    EXPECT_EQ(object.FieldPtr("PRICE", 2), record.data() + offset("PRICE") + 2 * 4);
    EXPECT_EQ(object.FieldPtr("STAMP", 0), record.data() + offset("STAMP"));
    // Names are matched with their case, so "price" is as unknown as WEIGHT, a field this layout
    // does not have. Both give null instead of an address.
    EXPECT_EQ(object.FieldPtr("price", 0), nullptr);
    EXPECT_EQ(object.FieldPtr("WEIGHT", 0), nullptr);
    // The second candidate is the name's first 8 characters with two digits, which a field
    // of 100 or more elements does not have.
    EXPECT_EQ(object.FieldPtr("COUNTERS", 0), nullptr);
    object.Detach();
}

// A closed object gives the same null as an unknown field, so a caller cannot tell the two apart
// from the pointer alone and has to ask IsOpen.
TEST_F(tf_FieldTest, FieldPtrOfAClosedObjectIsNull) {
    reg::TPLU_DBF object(fx.layer);
    EXPECT_EQ(object.FieldPtr("STORE#", 0), nullptr);
}

// ---- Open, close, re-open ----

class tf_ObjectTest : public RegisterContextTest {
protected:
    void SetUp() override {
        // Shared tables, so that one table can be open several times.
        fx.set_system_text(shared::SysTagField::multi_user, "Y");
        // The tables are built but not left open, so the first open in a test gets handle 0.
        // Several tests below rely on that to see whether a slot was taken or given back.
        fx.make_tables({"VOLDISC", "RENTALS"});
    }
};

TEST_F(tf_ObjectTest, OpenWithoutTableNameOpensNothing) {
    reg::TPLU_DBF object(fx.layer);
    EXPECT_FALSE(object.IsOpen());
    // Open returns 1 although nothing was opened. The return value therefore does not prove that a
    // file is open; IsOpen does.
    EXPECT_EQ(object.Open(), 1);
    EXPECT_FALSE(object.IsOpen());
    EXPECT_EQ(object.buffer, nullptr);
    EXPECT_EQ(object.CODE(), nullptr);
    // No record-layer slot was taken: the next open gets the first handle.
    EXPECT_EQ(fx.layer.bp_open("VOLDISC"), 0);
}

// The constructor opens the class's own table when given only the layer. CODE is looked up during
// that open and DESC at its first call, yet both must give the address that the record layer works
// out for this handle and buffer.
TEST_F(tf_ObjectTest, ConstructorOpensAndBindsTheOpenTimeField) {
    reg::TVOLDISC_DBF object(fx.layer);
    ASSERT_TRUE(object.IsOpen());
    ASSERT_NE(object.buffer, nullptr);
    EXPECT_EQ(object.bufferSize, static_cast<std::size_t>(fx.layer.bp_record_size(object.handle)));
    EXPECT_EQ(object.CODE(), fx.layer.bp_field_ptr_named(object.handle, object.record(), "CODE", 0));
    EXPECT_EQ(object.DESC(), fx.layer.bp_field_ptr_named(object.handle, object.record(), "DESC", 0));
}

// The first Close really closes the file. The second starts from handle -1 and a null buffer, and
// must return 0 again and leave both as they are.
TEST_F(tf_ObjectTest, CloseOfAClosedObjectChangesNothing) {
    reg::TVOLDISC_DBF object(fx.layer);
    EXPECT_EQ(object.Close(), 0);
    EXPECT_FALSE(object.IsOpen());
    EXPECT_EQ(object.Close(), 0);
    EXPECT_EQ(object.handle, -1);
    EXPECT_EQ(object.buffer, nullptr);
    EXPECT_EQ(object.CODE(), nullptr);
}

TEST_F(tf_ObjectTest, CloseThenOpenReopensWithAFreshBuffer) {
    reg::TVOLDISC_DBF object(fx.layer);
    // The old buffer is filled with a non-zero pattern so that the zero check further down means
    // something: if the same memory came back uncleared, the 0xAB bytes would show.
    std::fill(object.buffer, object.buffer + object.bufferSize, 0xAB);
    object.Close();
    // The record layer's slot is free again.
    const int other = fx.layer.bp_open("RENTALS");
    // RENTALS takes the freed slot 0, which forces the re-opened object into slot 1. This shows
    // that Open fetches a new handle and does not fall back on the one it had before.
    EXPECT_EQ(other, 0);
    ASSERT_EQ(object.Open(), 1);
    EXPECT_EQ(object.handle, 1);
    ASSERT_NE(object.buffer, nullptr);
    for (std::size_t i = 0; i < object.bufferSize; ++i)
        ASSERT_EQ(object.buffer[i], 0) << i;
    // The address cached by the first open pointed into the buffer that Close gave up. CODE must
    // have been bound again, now into the new buffer.
    EXPECT_EQ(object.CODE(), fx.layer.bp_field_ptr_named(object.handle, object.record(), "CODE", 0));
}

// An accessor keeps the address from its first successful look-up, so after the buffer is swapped
// DESC still points into the old one. Calling Open on the open object drops the kept addresses and
// stays with the buffer it now finds.
TEST_F(tf_ObjectTest, ReopeningAnOpenObjectClearsEveryCachedSlot) {
    reg::TVOLDISC_DBF object(fx.layer);
    std::uint8_t* const desc = object.DESC();
    ASSERT_NE(desc, nullptr);
    // Point the object at another buffer of the same file: only a cleared slot follows it.
    reg::BpRecord other = fx.layer.bp_alloc_record(object.handle);
    // The object's own buffer is remembered and put back at the end, because the other one belongs
    // to the local record and must not be what the object holds when it is destroyed.
    std::uint8_t* const own = object.buffer;
    object.buffer = other.data();
    EXPECT_EQ(object.DESC(), desc); // still cached
    EXPECT_EQ(object.Open(), 1);
    // The field keeps its distance from the start of the record. If DESC lay 20 bytes into the old
    // buffer, it must now lie 20 bytes into the other one.
    EXPECT_EQ(object.DESC(), other.data() + (desc - own));
    EXPECT_EQ(object.CODE(),
              other.data() +
                  (fx.layer.bp_field_ptr_named(object.handle, {own, object.bufferSize}, "CODE", 0) - own));
    object.buffer = own;
}

// Only a found address is kept; a null is not remembered as the answer. The object first works on
// a file without DESC and is then pointed at a file that has it.
TEST_F(tf_ObjectTest, AMissingFieldIsLookedUpAgainOnTheNextCall) {
    rectab::build_table_from(fx, "VDNODESC", rectab::schema_layout_without("VOLDISC", {"DESC"}));
    reg::TVOLDISC_DBF object(fx.layer, "VDNODESC");
    ASSERT_TRUE(object.IsOpen());
    EXPECT_EQ(object.DESC(), nullptr);
    EXPECT_EQ(object.DESC(), nullptr);
    // The same object over a file that has the field (handle and buffer are public).
    const int full = fx.layer.bp_open("VOLDISC");
    reg::BpRecord record = fx.layer.bp_alloc_record(full);
    const int own_handle = object.handle;
    std::uint8_t* const own_buffer = object.buffer;
    // Handle and buffer are swapped by hand, without Open, because Open would clear the cached
    // slots and the check would then pass even if the null had been kept.
    object.handle = full;
    object.buffer = record.data();
    EXPECT_EQ(object.DESC(), fx.layer.bp_field_ptr_named(full, record, "DESC", 0));
    // The object must end with the file it opened itself. Otherwise its destructor would close the
    // handle in full and leave its own file open.
    object.handle = own_handle;
    object.buffer = own_buffer;
}

// The mix-and-match record: CODE bound by the constructor's open, the price fields on their
// first call and kept from then on; a file without UNIT_PRICE answers null for it.
TEST_F(tf_ObjectTest, MixMatchPriceFieldsAreBoundOnFirstUseAndKept) {
    // The fixture builds only VOLDISC and RENTALS, so this table has to exist before the
    // constructor tries to open it.
    fx.make_table("MIXMATCH");
    reg::TMIXMATCH_DBF object(fx.layer);
    ASSERT_TRUE(object.IsOpen());
    // No tag was passed in, so the CODE order selected here is the default of the class.
    EXPECT_EQ(fx.layer.bp_current_tag(object.handle), fx.layer.bp_tag_index(object.handle, "CODE"));
    EXPECT_EQ(object.CODE(), fx.layer.bp_field_ptr_named(object.handle, object.record(), "CODE", 0));
    std::uint8_t* const unit = object.UNIT_PRICE();
    std::uint8_t* const base_qty = object.BASE_QTY();
    std::uint8_t* const base_price = object.BASE_PRICE();
    EXPECT_EQ(unit, fx.layer.bp_field_ptr_named(object.handle, object.record(), "UNIT_PRICE", 0));
    EXPECT_EQ(base_qty, fx.layer.bp_field_ptr_named(object.handle, object.record(), "BASE_QTY", 0));
    EXPECT_EQ(base_price, fx.layer.bp_field_ptr_named(object.handle, object.record(), "BASE_PRICE", 0));
    // With the buffer pointed elsewhere, a second call still answers the kept address: no
    // new look-up happened.
    reg::BpRecord other = fx.layer.bp_alloc_record(object.handle);
    std::uint8_t* const own = object.buffer;
    object.buffer = other.data();
    // All three addresses still point into the first buffer although the object now holds another.
    // Code that replaces the buffer has to call Open before it uses the accessors again.
    EXPECT_EQ(object.UNIT_PRICE(), unit);
    EXPECT_EQ(object.BASE_QTY(), base_qty);
    EXPECT_EQ(object.BASE_PRICE(), base_price);
    object.buffer = own;
}

// A missing column does not make the open fail. It affects only its own accessor, so callers of
// UNIT_PRICE must be ready for null even while the object is open and the other fields work.
TEST_F(tf_ObjectTest, MixMatchFileWithoutUnitPriceGivesNull) {
    rectab::build_table_from(fx, "MMNOUNIT", rectab::schema_layout_without("MIXMATCH", {"UNIT_PRICE"}));
    reg::TMIXMATCH_DBF object(fx.layer, "MMNOUNIT");
    ASSERT_TRUE(object.IsOpen());
    EXPECT_EQ(object.UNIT_PRICE(), nullptr);
    EXPECT_NE(object.BASE_PRICE(), nullptr);
    EXPECT_NE(object.CODE(), nullptr);
}

TEST_F(tf_ObjectTest, MixMatchFileMissingIsReportedAndLeavesTheObjectClosed) {
    // The answers are queued before the object exists because the boxes appear inside its
    // constructor. They are used in order: OK for the record layer's box, then Ignore for the
    // object's.
    fx.ui.expect(ModalResult::OK);
    fx.ui.expect(ModalResult::Ignore);
    reg::TMIXMATCH_DBF object(fx.layer);
    EXPECT_FALSE(object.IsOpen());
    const auto errors = fx.ui.calls_of(CallKind::Error);
    // The count is asserted first since errors[1] is read next. That second entry is the object's
    // own message; the first comes from the record layer and its text is not checked here.
    ASSERT_EQ(errors.size(), 2u) << fx.ui.transcript();
    EXPECT_EQ(errors[1].text, "Couldn't open MIXMATCH file.\nFilesystem integrity questionable.");
    EXPECT_EQ(object.UNIT_PRICE(), nullptr);
}

TEST_F(tf_ObjectTest, AMissingTableShowsTheOpenErrorAndStaysClosed) {
    fx.ui.expect(ModalResult::OK);     // the record layer's own "NF:" box for the layout
    fx.ui.expect(ModalResult::Ignore); // the object's box
    // The table name given to the constructor replaces the default, and the message must show that
    // name, NOVOLS, and not VOLDISC.
    reg::TVOLDISC_DBF object(fx.layer, "NOVOLS");
    EXPECT_FALSE(object.IsOpen());
    EXPECT_EQ(object.buffer, nullptr);
    const auto errors = fx.ui.calls_of(CallKind::Error);
    ASSERT_EQ(errors.size(), 2u) << fx.ui.transcript();
    EXPECT_EQ(errors[1].text, "Couldn't open NOVOLS file.\nFilesystem integrity questionable.");
    EXPECT_EQ(object.DESC(), nullptr);
}

TEST_F(tf_ObjectTest, VoldiscFileMissingNamesVoldisc) {
    // The fixture built this table, so its layout file is removed to make the open fail. No name
    // is passed to the constructor, so the name in the message comes from the class itself.
    platform::fs::remove_file(fx.own + "/VOLDISC.DEF");
    fx.ui.expect(ModalResult::OK);
    fx.ui.expect(ModalResult::Ignore);
    reg::TVOLDISC_DBF object(fx.layer);
    EXPECT_FALSE(object.IsOpen());
    const auto errors = fx.ui.calls_of(CallKind::Error);
    ASSERT_EQ(errors.size(), 2u) << fx.ui.transcript();
    EXPECT_EQ(errors[1].text, "Couldn't open VOLDISC file.\nFilesystem integrity questionable.");
}

// Three objects hold the same file open at once, each with its own handle. The selected tag
// belongs to the handle, so choosing CUSTCODE in one must not change the order in another.
TEST_F(tf_ObjectTest, IndexTagIsSelectedByName) {
    reg::TRENTALS_DBF by_customer(fx.layer, "RENTALS", "CUSTCODE");
    reg::TRENTALS_DBF by_item(fx.layer, "RENTALS", "CODE");
    reg::TRENTALS_DBF unknown(fx.layer, "RENTALS", "NOSUCHTAG");
    const int customer_tag = fx.layer.bp_tag_index(by_customer.handle, "CUSTCODE");
    const int item_tag = fx.layer.bp_tag_index(by_item.handle, "CODE");
    // If both names gave the same index, for instance because neither was found, the two checks
    // after this would not show that the right tag was chosen.
    ASSERT_NE(customer_tag, item_tag);
    EXPECT_EQ(fx.layer.bp_current_tag(by_customer.handle), customer_tag);
    EXPECT_EQ(fx.layer.bp_current_tag(by_item.handle), item_tag);
    // A tag the file lacks leaves the order it opened with (its first tag).
    EXPECT_EQ(fx.layer.bp_current_tag(unknown.handle), 0);
    EXPECT_TRUE(unknown.IsOpen());
}

TEST_F(tf_ObjectTest, DestructorClosesTheFile) {
    {
        reg::TVOLDISC_DBF object(fx.layer);
        EXPECT_EQ(object.handle, 0);
    }
    // Slot 0 is handed out again only if the end of the block above closed the file; otherwise
    // RENTALS would get 1.
    EXPECT_EQ(fx.layer.bp_open("RENTALS"), 0);
}

// Attach only lends a handle and a buffer. Close and the destructor must both let go of them
// without closing the file, since the owner goes on using it.
TEST_F(tf_ObjectTest, AnAttachedObjectNeverClosesItsOwnersFile) {
    reg::RecordHandle file;
    rectab::open_into(fx, "VOLDISC", file);
    {
        auto object = std::make_unique<reg::TPLU_DBF>(fx.layer);
        object->Attach(file.handle, file.buffer);
        EXPECT_TRUE(object->IsOpen());
        // On an attached object Open does not open another file; it binds the open-time field in
        // what was lent and returns 1.
        EXPECT_EQ(object->Open(), 1); // binds CODE into the owner's buffer
        EXPECT_EQ(object->CODE(), fx.layer.bp_field_ptr_named(file.handle, file.buffer, "CODE", 0));
        EXPECT_EQ(object->Close(), 0);
        EXPECT_EQ(object->handle, -1);
        EXPECT_EQ(object->buffer, nullptr);
        // Close has already dropped the loan, so the object is attached again to make the
        // destructor run with a borrowed file as well.
        object->Attach(file.handle, file.buffer);
    } // destroyed while attached
    EXPECT_EQ(fx.layer.bp_record_size(file.handle), static_cast<int>(file.buffer.size())); // still open
    // The next handle is one past the owner's, which shows both that the owner's slot is still
    // taken and that the object never used one of its own.
    EXPECT_EQ(fx.layer.bp_open("RENTALS"), file.handle + 1);
}

// ---- Every class over its schema table ----

struct tf_ClassCase {
    const char* name;
    const char* table; // schema table to build
    // The object is created through a factory because the record layer belongs to the running test
    // and does not exist yet when the case list is built.
    std::function<std::unique_ptr<reg::TBaseTablefields>(reg::BpLayer&)> make;
    // Compared by position with what accessors returns, so both lists need the same length and
    // order.
    std::vector<const char*> fields; // accessor order
    // Receives the object as its base class and casts it down, so it must be built for the same
    // class as make in the same case.
    std::function<std::vector<std::uint8_t*>(reg::TBaseTablefields&)> accessors;
};

void PrintTo(const tf_ClassCase& c, std::ostream* os) {
    *os << c.name;
}

// Builds the object from the layer alone, so the test exercises each class's default table and
// tag.
template <class T> std::function<std::unique_ptr<reg::TBaseTablefields>(reg::BpLayer&)> tf_make() {
    return [](reg::BpLayer& layer) { return std::make_unique<T>(layer); };
}

template <class T>
std::function<std::vector<std::uint8_t*>(reg::TBaseTablefields&)>
tf_get(std::vector<std::uint8_t* (T::*)()> members) {
    // The member list is captured by value because the returned function is called long after this
    // argument is gone. The static_cast is not checked at run time: T has to be the class that the
    // case's factory creates.
    return [members](reg::TBaseTablefields& base) {
        std::vector<std::uint8_t*> out;
        for (auto m : members)
            out.push_back((static_cast<T&>(base).*m)());
        return out;
    };
}

class tf_ClassTest : public RegisterContextTest, public ::testing::WithParamInterface<tf_ClassCase> {};

// Only the schema table named in the case is built, so the object is open afterwards only if its
// class asks for that very table by default.
TEST_P(tf_ClassTest, OpensItsTableAndFindsEveryField) {
    const tf_ClassCase& c = GetParam();
    fx.make_table(c.table);
    std::unique_ptr<reg::TBaseTablefields> object = c.make(fx.layer);
    ASSERT_TRUE(object->IsOpen());
    const std::vector<std::uint8_t*> got = c.accessors(*object);
    ASSERT_EQ(got.size(), c.fields.size());
    for (std::size_t i = 0; i < got.size(); ++i)
        EXPECT_EQ(got[i], fx.layer.bp_field_ptr_named(object->handle, object->record(), c.fields[i], 0))
            << c.fields[i];
    // An empty tag name means that the class asks for no particular order, and then there is
    // nothing to compare.
    if (!object->tagName().empty()) {
        EXPECT_EQ(fx.layer.bp_current_tag(object->handle),
                  fx.layer.bp_tag_index(object->handle, object->tagName()));
    }
}

using reg::TCOUPDETS_DBF;
using reg::TCOUPON_DBF;
using reg::TMIXMATCH_DBF;
using reg::TPOINTS_DBF;
using reg::TPROTEMP_DBF;
using reg::TRENTALS_DBF;
using reg::TSTAFF_DBF;
using reg::TTARE_DBF;
using reg::TTAXTABLE_DBF;
using reg::TVOLDISC_DBF;
// A new class needs one more case, with field names and accessors in the same order. Field names
// use the layout's spelling, so "STORE#" stands beside the accessor STORE_. The table need not
// resemble the class name: TPROTEMP_DBF opens ALLOCATE.
INSTANTIATE_TEST_SUITE_P(
    Classes, tf_ClassTest,
    ::testing::Values(
        tf_ClassCase{
            "Staff", "STAFF", tf_make<TSTAFF_DBF>(), {"USER"}, tf_get<TSTAFF_DBF>({&TSTAFF_DBF::USER})},
        tf_ClassCase{"MixMatch",
                     "MIXMATCH",
                     tf_make<TMIXMATCH_DBF>(),
                     {"CODE", "TYPE", "BASE_QTY", "BASE_PRICE", "UNIT_PRICE", "STEP_QTY", "STEP_PRICE",
                      "STARTDATE", "ENDDATE"},
                     tf_get<TMIXMATCH_DBF>(
                         {&TMIXMATCH_DBF::CODE, &TMIXMATCH_DBF::TYPE, &TMIXMATCH_DBF::BASE_QTY,
                          &TMIXMATCH_DBF::BASE_PRICE, &TMIXMATCH_DBF::UNIT_PRICE, &TMIXMATCH_DBF::STEP_QTY,
                          &TMIXMATCH_DBF::STEP_PRICE, &TMIXMATCH_DBF::STARTDATE, &TMIXMATCH_DBF::ENDDATE})},
        tf_ClassCase{"Tare",
                     "TARE",
                     tf_make<TTARE_DBF>(),
                     {"TARE_NUM", "WEIGHT"},
                     tf_get<TTARE_DBF>({&TTARE_DBF::TARE_NUM, &TTARE_DBF::WEIGHT})},
        tf_ClassCase{
            "VolDisc",
            "VOLDISC",
            tf_make<TVOLDISC_DBF>(),
            {"CODE", "THRESH_QTY", "DISCOUNT", "DESC", "DEPT"},
            tf_get<TVOLDISC_DBF>({&TVOLDISC_DBF::CODE, &TVOLDISC_DBF::THRESH_QTY, &TVOLDISC_DBF::DISCOUNT,
                                  &TVOLDISC_DBF::DESC, &TVOLDISC_DBF::DEPT})},
        tf_ClassCase{"TaxTable",
                     "TAXTABLE",
                     tf_make<TTAXTABLE_DBF>(),
                     {"CODE"},
                     tf_get<TTAXTABLE_DBF>({&TTAXTABLE_DBF::CODE})},
        tf_ClassCase{
            "Coupon",
            "COUPON",
            tf_make<TCOUPON_DBF>(),
            {"CODE", "DESC", "LINKED", "ITEMLIMIT", "EXPIRY", "VALUE", "TRANSLIMIT", "SUB_MIN", "TYPE"},
            tf_get<TCOUPON_DBF>({&TCOUPON_DBF::CODE, &TCOUPON_DBF::DESC, &TCOUPON_DBF::LINKED,
                                 &TCOUPON_DBF::ITEMLIMIT, &TCOUPON_DBF::EXPIRY, &TCOUPON_DBF::VALUE,
                                 &TCOUPON_DBF::TRANSLIMIT, &TCOUPON_DBF::SUB_MIN, &TCOUPON_DBF::TYPE})},
        tf_ClassCase{"CouponItems",
                     "COUPDETS",
                     tf_make<TCOUPDETS_DBF>(),
                     {"COUPCODE", "CODE"},
                     tf_get<TCOUPDETS_DBF>({&TCOUPDETS_DBF::COUPCODE, &TCOUPDETS_DBF::CODE})},
        tf_ClassCase{"Points",
                     "POINTS",
                     tf_make<TPOINTS_DBF>(),
                     {"AMOUNT", "POINTS"},
                     tf_get<TPOINTS_DBF>({&TPOINTS_DBF::AMOUNT, &TPOINTS_DBF::POINTS})},
        tf_ClassCase{"Allocations",
                     "ALLOCATE",
                     tf_make<TPROTEMP_DBF>(),
                     {"ORDER", "STORE#", "JDATE", "POSNUM", "CODE", "QTY", "AMOUNT"},
                     tf_get<TPROTEMP_DBF>({&TPROTEMP_DBF::ORDER, &TPROTEMP_DBF::STORE_, &TPROTEMP_DBF::JDATE,
                                           &TPROTEMP_DBF::POSNUM, &TPROTEMP_DBF::CODE, &TPROTEMP_DBF::QTY,
                                           &TPROTEMP_DBF::AMOUNT})},
        tf_ClassCase{
            "Rentals",
            "RENTALS",
            tf_make<TRENTALS_DBF>(),
            {"CODE", "CUSTCODE", "POSNUM", "DUEDATE", "DUETIME", "RETDATE", "FINE", "PAID", "STATUS"},
            tf_get<TRENTALS_DBF>({&TRENTALS_DBF::CODE, &TRENTALS_DBF::CUSTCODE, &TRENTALS_DBF::POSNUM,
                                  &TRENTALS_DBF::DUEDATE, &TRENTALS_DBF::DUETIME, &TRENTALS_DBF::RETDATE,
                                  &TRENTALS_DBF::FINE, &TRENTALS_DBF::PAID, &TRENTALS_DBF::STATUS})}),
    [](const ::testing::TestParamInfo<tf_ClassCase>& info) { return std::string(info.param.name); });

// The item object attached to an item file finds its first-use fields there.
TEST_F(tf_ObjectTest, ItemObjectFindsItsFieldsInTheItemFile) {
    fx.make_table("PLU");
    reg::RecordHandle items;
    rectab::open_into(fx, "PLU", items);
    reg::TPLU_DBF object(fx.layer);
    // Attach has to come before Open. This class has no default table, so Open on its own would
    // leave it closed and every accessor null.
    object.Attach(items.handle, items.buffer);
    object.Open();
    // All accessors run while this list is being built, after CODE was bound by Open. "MANAGER?"
    // pairs with MANAGER_ because a question mark cannot be part of a C++ name.
    const std::vector<std::pair<const char*, std::uint8_t*>> got{{"CODE", object.CODE()},
                                                                 {"VD_GROUP", object.VD_GROUP()},
                                                                 {"VD_QTY", object.VD_QTY()},
                                                                 {"VD_DISC", object.VD_DISC()},
                                                                 {"VD_DESC", object.VD_DESC()},
                                                                 {"VD_D_QTY", object.VD_D_QTY()},
                                                                 {"BANDITEM", object.BANDITEM()},
                                                                 {"BANDPRICE", object.BANDPRICE()},
                                                                 {"MEMBERSHIP", object.MEMBERSHIP()},
                                                                 {"MANAGER?", object.MANAGER_()},
                                                                 {"FS_EXMPT", object.FS_EXMPT()},
                                                                 {"RENTALDAYS", object.RENTALDAYS()}};
    for (const auto& [name, ptr] : got)
        EXPECT_EQ(ptr, fx.layer.bp_field_ptr_named(items.handle, items.buffer, name, 0)) << name;
    object.Detach();
}

} // namespace
