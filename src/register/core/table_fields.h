// Typed, named access to one record file of the record layer per object: the base class
// keeps the table name, the index tag, the handle and the record buffer, and finds a named
// field's bytes inside the buffer; one class per table opens its table and keeps one cached
// pointer per field it serves.
//
// Field slots: every class keeps one pointer per field, null until looked up. Open clears
// all of them and binds the class's open-time fields at once; the other accessors look their
// field up on first use and store the result, so a field the layout lacks answers null and
// is looked up again on the next call.
//
// Column names (RecordFieldExists): a plain field is found by the first 10 characters of its
// layout name, upper-cased, with every character that is not an ASCII letter or digit as "_"
// (STORE# is "STORE_"); an array of 2 to 99 elements by that stem cut to 8 characters and
// the element number as two digits (PRICE of 4 is PRICE00..PRICE03); an array of 100 or more
// by the stem cut to 7 characters and three digits. A one-byte field of four bytes holding a
// date (type 0, sub-type 3, count 4) is one column and is found by its stem. Comparisons are
// exact, so a lower-case name finds nothing.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "register/data/record_layer.h"

namespace reg {

// Whether the layout of the open record file `handle` gives a column named `column` (see
// above). False for a negative or unknown handle and for an empty name.
bool RecordFieldExists(const BpLayer& layer, int handle, std::string_view column);

// One field slot: the layout name of the field and its cached address.
struct TableFieldSlot {
    const char* name;
    std::uint8_t* ptr = nullptr;
};

class TBaseTablefields {
public:
    virtual ~TBaseTablefields();
    TBaseTablefields(const TBaseTablefields&) = delete;
    TBaseTablefields& operator=(const TBaseTablefields&) = delete;

    // Clears every slot; when closed and the table name is set, opens the table, allocates
    // the record buffer and selects the index tag (a tag the file lacks selects nothing);
    // then binds the open-time fields. 1 on success; 0 when the table cannot be opened
    // (after the error box "Couldn't open <table> file." with the record layer's status
    // line) or no buffer could be had. With an empty table name nothing is opened: the
    // object waits to be attached to a file its owner opened.
    virtual int Open();
    // Frees the buffer and closes the file; answers 0. Nothing when closed. An object
    // attached to its owner's file only lets go of it (handle -1, buffer none).
    virtual int Close();
    bool IsOpen() const { return handle != -1; }

    // Address of element `index` of the layout field `name` (upper case, as in the layout)
    // in the record buffer, or null when the open layout has no column for it: the name
    // itself (cut to 10 characters, non-alphanumerics as "_") is tried first, then its first
    // 8 characters with the index as at least two digits.
    std::uint8_t* FieldPtr(std::string_view name, int index) const;

    // Uses a file and buffer that the owner opened (the item file of the main form). Close
    // and the destructor then never close or free them; Detach lets go of them.
    void Attach(int file, std::span<std::uint8_t> record);
    void Detach();
    bool attached() const { return attached_; }

    // The record buffer as a span (empty when closed).
    std::span<std::uint8_t> record() const { return {buffer, bufferSize}; }

    const std::string& tableName() const { return tableName_; }
    const std::string& tagName() const { return tagName_; }
    BpLayer& layer() const { return layer_; }

    // Public for the record layer's seek, read and clear calls of the users.
    int handle = -1;
    std::uint8_t* buffer = nullptr;
    std::size_t bufferSize = 0;

protected:
    // `slots`: every field slot of the class; the first `boundAtOpen` are bound by Open.
    TBaseTablefields(BpLayer& layer, std::string_view table_name, std::string_view tag_name,
                     std::span<TableFieldSlot> slots, std::size_t bound_at_open);
    // The slot's address, looked up when still null.
    std::uint8_t* Slot(std::size_t index);
    const TableFieldSlot& SlotAt(std::size_t index) const { return slots_[index]; }

private:
    BpLayer& layer_;
    std::string tableName_;
    std::string tagName_;
    std::span<TableFieldSlot> slots_;
    std::size_t boundAtOpen_;
    BpRecord storage_;
    bool attached_ = false;
};

// Declares the accessor of slot `index` under the field's name.
#define REG_TABLE_FIELD(Accessor, index)                                                                     \
    std::uint8_t* Accessor() {                                                                               \
        return Slot(index);                                                                                  \
    }

// Staff: USER.
class TSTAFF_DBF : public TBaseTablefields {
public:
    TSTAFF_DBF(BpLayer& layer, std::string_view table_name = "Staff", std::string_view tag_name = "USER");
    REG_TABLE_FIELD(USER, 0)

private:
    TableFieldSlot fields_[1]{{"USER"}};
};

// Items: made with empty names and attached to the main form's item file; an Open after
// attaching binds CODE, the others are looked up on first use.
class TPLU_DBF : public TBaseTablefields {
public:
    TPLU_DBF(BpLayer& layer, std::string_view table_name = {}, std::string_view tag_name = {});
    REG_TABLE_FIELD(CODE, 0)
    REG_TABLE_FIELD(VD_GROUP, 1)
    REG_TABLE_FIELD(VD_QTY, 2)
    REG_TABLE_FIELD(VD_DISC, 3)
    REG_TABLE_FIELD(VD_DESC, 4)
    REG_TABLE_FIELD(VD_D_QTY, 5)
    REG_TABLE_FIELD(BANDITEM, 6)
    REG_TABLE_FIELD(BANDPRICE, 7)
    REG_TABLE_FIELD(MEMBERSHIP, 8)
    REG_TABLE_FIELD(MANAGER_, 9)
    REG_TABLE_FIELD(FS_EXMPT, 10)
    REG_TABLE_FIELD(RENTALDAYS, 11)

private:
    TableFieldSlot fields_[12]{{"CODE"},       {"VD_GROUP"}, {"VD_QTY"},   {"VD_DISC"},
                               {"VD_DESC"},    {"VD_D_QTY"}, {"BANDITEM"}, {"BANDPRICE"},
                               {"MEMBERSHIP"}, {"MANAGER?"}, {"FS_EXMPT"}, {"RENTALDAYS"}};
};

// Mix and match groups.
class TMIXMATCH_DBF : public TBaseTablefields {
public:
    TMIXMATCH_DBF(BpLayer& layer, std::string_view table_name = "MIXMATCH",
                  std::string_view tag_name = "CODE");
    REG_TABLE_FIELD(CODE, 0)
    REG_TABLE_FIELD(TYPE, 1)
    REG_TABLE_FIELD(BASE_QTY, 2)
    REG_TABLE_FIELD(BASE_PRICE, 3)
    REG_TABLE_FIELD(UNIT_PRICE, 4)
    REG_TABLE_FIELD(STEP_QTY, 5)
    REG_TABLE_FIELD(STEP_PRICE, 6)
    REG_TABLE_FIELD(STARTDATE, 7)
    REG_TABLE_FIELD(ENDDATE, 8)

private:
    TableFieldSlot fields_[9]{{"CODE"},     {"TYPE"},       {"BASE_QTY"},  {"BASE_PRICE"}, {"UNIT_PRICE"},
                              {"STEP_QTY"}, {"STEP_PRICE"}, {"STARTDATE"}, {"ENDDATE"}};
};

// Tares.
class TTARE_DBF : public TBaseTablefields {
public:
    TTARE_DBF(BpLayer& layer, std::string_view table_name = "TARE", std::string_view tag_name = "TARE_NUM");
    REG_TABLE_FIELD(TARE_NUM, 0)
    REG_TABLE_FIELD(WEIGHT, 1)

private:
    TableFieldSlot fields_[2]{{"TARE_NUM"}, {"WEIGHT"}};
};

// Volume discounts.
class TVOLDISC_DBF : public TBaseTablefields {
public:
    TVOLDISC_DBF(BpLayer& layer, std::string_view table_name = "VOLDISC", std::string_view tag_name = "CODE");
    REG_TABLE_FIELD(CODE, 0)
    REG_TABLE_FIELD(THRESH_QTY, 1)
    REG_TABLE_FIELD(DISCOUNT, 2)
    REG_TABLE_FIELD(DESC, 3)
    REG_TABLE_FIELD(DEPT, 4)

private:
    TableFieldSlot fields_[5]{{"CODE"}, {"THRESH_QTY"}, {"DISCOUNT"}, {"DESC"}, {"DEPT"}};
};

// Tax tables (the register itself does not create one).
class TTAXTABLE_DBF : public TBaseTablefields {
public:
    TTAXTABLE_DBF(BpLayer& layer, std::string_view table_name = "TAXTABLE",
                  std::string_view tag_name = "CODE");
    REG_TABLE_FIELD(CODE, 0)

private:
    TableFieldSlot fields_[1]{{"CODE"}};
};

// Coupons.
class TCOUPON_DBF : public TBaseTablefields {
public:
    TCOUPON_DBF(BpLayer& layer, std::string_view table_name = "COUPON", std::string_view tag_name = "CODE");
    REG_TABLE_FIELD(CODE, 0)
    REG_TABLE_FIELD(DESC, 1)
    REG_TABLE_FIELD(LINKED, 2)
    REG_TABLE_FIELD(ITEMLIMIT, 3)
    REG_TABLE_FIELD(EXPIRY, 4)
    REG_TABLE_FIELD(VALUE, 5)
    REG_TABLE_FIELD(TRANSLIMIT, 6)
    REG_TABLE_FIELD(SUB_MIN, 7)
    REG_TABLE_FIELD(TYPE, 8)

    // The current record's values through the bound fields (0 or empty when the layout
    // lacks the field).
    std::string Desc();
    std::uint16_t Expiry(); // packed date; 0 no expiry
    double SubMin();
    int Type();
    double Value();
    std::int32_t TransLimit();
    int Linked();
    std::int32_t ItemLimit();

private:
    double number_at(std::size_t slot);
    TableFieldSlot fields_[9]{{"CODE"},  {"DESC"},       {"LINKED"},  {"ITEMLIMIT"}, {"EXPIRY"},
                              {"VALUE"}, {"TRANSLIMIT"}, {"SUB_MIN"}, {"TYPE"}};
};

// Coupon items.
class TCOUPDETS_DBF : public TBaseTablefields {
public:
    TCOUPDETS_DBF(BpLayer& layer, std::string_view table_name = "COUPDETS",
                  std::string_view tag_name = "CODE");
    REG_TABLE_FIELD(COUPCODE, 0)
    REG_TABLE_FIELD(CODE, 1)

private:
    TableFieldSlot fields_[2]{{"COUPCODE"}, {"CODE"}};
};

// Clerk points.
class TPOINTS_DBF : public TBaseTablefields {
public:
    TPOINTS_DBF(BpLayer& layer, std::string_view table_name = "POINTS", std::string_view tag_name = "AMOUNT");
    REG_TABLE_FIELD(AMOUNT, 0)
    REG_TABLE_FIELD(POINTS, 1)

private:
    TableFieldSlot fields_[2]{{"AMOUNT"}, {"POINTS"}};
};

// Allocations.
class TPROTEMP_DBF : public TBaseTablefields {
public:
    TPROTEMP_DBF(BpLayer& layer, std::string_view table_name = "ALLOCATE",
                 std::string_view tag_name = "ORDER");
    REG_TABLE_FIELD(ORDER, 0)
    REG_TABLE_FIELD(STORE_, 1)
    REG_TABLE_FIELD(JDATE, 2)
    REG_TABLE_FIELD(POSNUM, 3)
    REG_TABLE_FIELD(CODE, 4)
    REG_TABLE_FIELD(QTY, 5)
    REG_TABLE_FIELD(AMOUNT, 6)

private:
    TableFieldSlot fields_[7]{{"ORDER"}, {"STORE#"}, {"JDATE"}, {"POSNUM"}, {"CODE"}, {"QTY"}, {"AMOUNT"}};
};

// Rentals: tag "CUSTCODE" for a customer's rentals, "CODE" for an item's.
class TRENTALS_DBF : public TBaseTablefields {
public:
    TRENTALS_DBF(BpLayer& layer, std::string_view table_name = "RENTALS",
                 std::string_view tag_name = "CUSTCODE");
    REG_TABLE_FIELD(CODE, 0)
    REG_TABLE_FIELD(CUSTCODE, 1)
    REG_TABLE_FIELD(POSNUM, 2)
    REG_TABLE_FIELD(DUEDATE, 3)
    REG_TABLE_FIELD(DUETIME, 4)
    REG_TABLE_FIELD(RETDATE, 5)
    REG_TABLE_FIELD(FINE, 6)
    REG_TABLE_FIELD(PAID, 7)
    REG_TABLE_FIELD(STATUS, 8)

private:
    TableFieldSlot fields_[9]{{"CODE"},    {"CUSTCODE"}, {"POSNUM"}, {"DUEDATE"}, {"DUETIME"},
                              {"RETDATE"}, {"FINE"},     {"PAID"},   {"STATUS"}};
};

#undef REG_TABLE_FIELD

} // namespace reg
