// The register's per-table classes: each names its .DBF file and directory and carries the
// look-ups and small record operations the register's code needs on that table.
#pragma once

#include <string>
#include <string_view>

#include "platform/time/datetime.h"
#include "register/tables/orvanta_table.h"

namespace platform::data {
class Field;
}

namespace reg {

// Declares a table class that only chooses its file and directory.
#define REG_PLAIN_TABLE(Class, Base, File, Directory)                                                        \
    class Class : public Base {                                                                              \
    public:                                                                                                  \
        explicit Class(RegisterSettings& settings) : Base(settings, File, TableDirectory::Directory) {}      \
    };

// Special orders; its customer-edition sibling TTableBntOrdMt keeps the order number and total
// in other columns.
class TTableSpecial : public TOrvantaTable {
public:
    explicit TTableSpecial(RegisterSettings& settings) : TTableSpecial(settings, "special.dbf") {}

    virtual bool FindOrder(std::string_view number); // nothing, false
    virtual platform::data::Field& PosnumField();
    virtual platform::data::Field& TotalField();
    void GotoNearestPosnum(std::string_view posnum);
    bool FindPosnum(std::string_view posnum);
    // The first of ROATRANS00..ROATRANS11 whose trimmed text is empty; -1 when all are used.
    int FirstFreeRoaSlot();
    // roaamt00 + ... + roaamt11 of the current record.
    double RoaTotal();

protected:
    TTableSpecial(RegisterSettings& settings, std::string file)
        : TOrvantaTable(settings, std::move(file), TableDirectory::Data) {}
};

class TTableBntOrdMt : public TTableSpecial {
public:
    explicit TTableBntOrdMt(RegisterSettings& settings) : TTableSpecial(settings, "BntOrdMt.dbf") {}
    bool FindOrder(std::string_view number) override; // tag CONTRACTNM
    platform::data::Field& PosnumField() override;    // contractnm
    platform::data::Field& TotalField() override;     // totalcont
};

REG_PLAIN_TABLE(TTableSpecDets, TOrvantaTable, "specdets.dbf", Data)
REG_PLAIN_TABLE(TTableBookings, TOrvantaTable, "bookings.dbf", Data)
REG_PLAIN_TABLE(TTablePromoDet, TOrvantaTable, "promodet.dbf", Data)
REG_PLAIN_TABLE(TTablePromos, TOrvantaTable, "promos.dbf", Alternate)
REG_PLAIN_TABLE(TTableOffMenu, TOrvantaTable, "offmenu.dbf", Alternate)
REG_PLAIN_TABLE(TTableLabelDet, TOrvantaTable, "labeldet.dbf", Data)
REG_PLAIN_TABLE(TTableLayaway, TOrvantaTable, "layaway.dbf", Data)
REG_PLAIN_TABLE(TTableLayDets, TOrvantaTable, "laydets.dbf", Data)
// The store's transaction index (tag DATETRANS: JDATE + POSNUM).
class TTableTransNum : public TOrvantaTable {
public:
    explicit TTableTransNum(RegisterSettings& settings)
        : TOrvantaTable(settings, "transnum.dbf", TableDirectory::Data) {}
    bool FindTransaction(platform::TDateTime date, std::string_view posnum);
    // Whether a row of this date and number is this sale (same clerk, customer code and
    // amount text, each as the row stores it), looking at every row of the date and number:
    // numbers unique by terminal or by cashier give different sales one date and number.
    bool FindSale(platform::TDateTime date, std::string_view posnum, std::string_view clerk,
                  std::string_view custcode, std::string_view amount);
};
// The store's prescription list (tag RXNUM).
class TTableRxList : public TOrvantaTable {
public:
    explicit TTableRxList(RegisterSettings& settings)
        : TOrvantaTable(settings, "rxlist.dbf", TableDirectory::Data) {}
    bool FindPrescription(std::string_view number);
};
REG_PLAIN_TABLE(TTableRentals, TOrvantaTable, "rentals.dbf", Data)
REG_PLAIN_TABLE(TTableRentHist, TOrvantaTable, "renthist.dbf", Data)
REG_PLAIN_TABLE(TTableMixMatch, TOrvantaTable, "mixmatch.dbf", Alternate)
REG_PLAIN_TABLE(TTableDiscTabl, TOrvantaTable, "DiscTabl.dbf", Alternate)
REG_PLAIN_TABLE(TTableTempInvoice, TOrvantaTable, "TempInvoice.dbf", Alternate)
REG_PLAIN_TABLE(TTableMaterial, TOrvantaTable, "material.dbf", Alternate)
REG_PLAIN_TABLE(TTableVehicle, TOrvantaTable, "vehicle.dbf", Alternate)
REG_PLAIN_TABLE(TTableTempVuvoDeza, TOrvantaTable, "tempvuvodeza.dbf", Alternate)
// The sign-in log; its owner (TLogUserInOut's user) points it at the shared data directory.
REG_PLAIN_TABLE(TTableLogInOut, TOrvantaTable, "loginout.dbf", Alternate)
REG_PLAIN_TABLE(TTableRoaToOrder, TOrvantaTable, "RoaToOrder.DBF", Current)
REG_PLAIN_TABLE(TTableTempCustStatement, TOrvantaTable, "TempCustStatement.dbf", Current)
REG_PLAIN_TABLE(TTablePluUpdate, TOrvantaTable, "PluUpdate.dbf", Current)

// Reference tables of card transactions: the bases name no file.
class TTableOrvantaGcTransReference : public TOrvantaTable {
protected:
    using TOrvantaTable::TOrvantaTable;
};
REG_PLAIN_TABLE(TTableOrvantaGcTransRefTender, TTableOrvantaGcTransReference, "OrvantaGcTransTender.dbf",
                Alternate)
class TTableVivEvuvaziTransReference : public TOrvantaTable {
protected:
    using TOrvantaTable::TOrvantaTable;
};
REG_PLAIN_TABLE(TTableVivEvuvaziTransRefTender, TTableVivEvuvaziTransReference, "VivEvuvaziTransTender.dbf",
                Alternate)
REG_PLAIN_TABLE(TTableVivEvuvaziOfflineRefTender, TTableVivEvuvaziTransReference,
                "VivEvuvaziOfflineTender.dbf", Alternate)

class TTableCustomer : public TOrvantaTable {
public:
    explicit TTableCustomer(RegisterSettings& settings)
        : TOrvantaTable(settings, "customer.dbf", TableDirectory::Data) {}
    bool FindKey(std::string_view code) override; // tag CODE
    bool FindActive(std::string_view code);
    bool IsActive();
    std::string LastCommaFirstName();
    std::string PriceTypeIntToStr();
};

// Items. FindCode (also FindKey) saves the current position for RestorePosition first.
class TTablePlu : public TOrvantaTable {
public:
    explicit TTablePlu(RegisterSettings& settings, TableDirectory directory = TableDirectory::Alternate)
        : TOrvantaTable(settings, "plu.dbf", directory) {}

    bool FindKey(std::string_view code) override;
    bool FindCode(std::string_view code);
    // Tags PLU_NUM, PLU_NUM2 .. PLU_NUM5 in order; the last tag tried stays selected.
    bool FindAlternateNumber(std::string_view number);
    bool FindAnyNumber(std::string_view number);
    std::string CodeOf(std::string_view number);
    void GotoNearestCode(std::string_view code);
    bool HasField(std::string_view name);
    std::int64_t IntegerFieldOf(std::string_view code, std::string_view field);
    bool HasPrintMessage(std::string_view code);
    bool IsGiftCard(std::string_view code);
    bool IsGiftCardRecord();
    bool IsRentalItem(std::string_view code);
    bool IsInvType(int type);
};

// The item file of the store's shared data directory.
class TTableNetPlu : public TTablePlu {
public:
    explicit TTableNetPlu(RegisterSettings& settings) : TTablePlu(settings, TableDirectory::Data) {}
};

// Serial-numbered items: the Frnt classes work on the register's own copy, the Qvm classes on
// the store's shared copy.
class TTableSnMasterAncester : public TOrvantaTable {
public:
    bool FindEsn(std::string_view esn);                            // errors read as false
    bool FindCodeEsn(std::string_view code, std::string_view esn); // errors read as false

protected:
    TTableSnMasterAncester(RegisterSettings& settings, TableDirectory directory)
        : TOrvantaTable(settings, "snmaster.dbf", directory) {}
};
class TTableSnMasterFrnt : public TTableSnMasterAncester {
public:
    explicit TTableSnMasterFrnt(RegisterSettings& settings)
        : TTableSnMasterAncester(settings, TableDirectory::Alternate) {}
};
class TTableSnMasterQvm : public TTableSnMasterAncester {
public:
    explicit TTableSnMasterQvm(RegisterSettings& settings)
        : TTableSnMasterAncester(settings, TableDirectory::Data) {}
};

class TTableSnRedeemAncester : public TOrvantaTable {
public:
    bool FindRedemption(std::string_view posnum, platform::TDateTime date, std::string_view esn);

protected:
    TTableSnRedeemAncester(RegisterSettings& settings, TableDirectory directory)
        : TOrvantaTable(settings, "snredeem.dbf", directory) {}
};
class TTableSnRedeemFrnt : public TTableSnRedeemAncester {
public:
    explicit TTableSnRedeemFrnt(RegisterSettings& settings)
        : TTableSnRedeemAncester(settings, TableDirectory::Alternate) {}
};
class TTableSnRedeemQvm : public TTableSnRedeemAncester {
public:
    explicit TTableSnRedeemQvm(RegisterSettings& settings)
        : TTableSnRedeemAncester(settings, TableDirectory::Data) {}
};

class TTableGiftCard : public TOrvantaTable {
public:
    explicit TTableGiftCard(RegisterSettings& settings)
        : TOrvantaTable(settings, "giftcard.dbf", TableDirectory::Data) {}
    bool FindCard(std::string_view card_number);
};

class TTableCustomerGcRewardTransReference : public TOrvantaTable {
public:
    explicit TTableCustomerGcRewardTransReference(RegisterSettings& settings)
        : TOrvantaTable(settings, "CustomerGcReward.dbf") {}
    bool LocatePosnum(std::string_view posnum);
};

class TTableUser : public TOrvantaTable {
public:
    explicit TTableUser(RegisterSettings& settings, RetryMode mode = RetryMode::Retried)
        : TOrvantaTable(settings, "user.dbf", TableDirectory::Alternate, mode) {}
    bool FindCode(int user);
    bool HasEnabledField();
};

class TTableShipAddr : public TOrvantaTable {
public:
    explicit TTableShipAddr(RegisterSettings& settings)
        : TOrvantaTable(settings, "shipaddr.dbf", TableDirectory::Data) {}
    int SetCodeRange(std::string_view code);
    bool FindShipTo(std::string_view code, int sequence);
    void SetDisplayLabels();
    void SetFieldsReadOnly();
    void HideCodeField();
};

class TTableProvince : public TOrvantaTable {
public:
    explicit TTableProvince(RegisterSettings& settings)
        : TOrvantaTable(settings, "province.dbf", TableDirectory::Data) {}
    bool FindKey(std::string_view code) override;
};

class TTablePreEntryDetails : public TOrvantaTable {
public:
    explicit TTablePreEntryDetails(RegisterSettings& settings)
        : TOrvantaTable(settings, "PreEntryDetails.dbf") {}
    bool HasDirective(std::string_view directive);
};

class TTableBusiness : public TOrvantaTable {
public:
    explicit TTableBusiness(RegisterSettings& settings) : TOrvantaTable(settings, "business.dbf") {}
    bool FindKey(std::string_view code) override; // tag bus-code
};

class TTableSource : public TOrvantaTable {
public:
    explicit TTableSource(RegisterSettings& settings) : TOrvantaTable(settings, "source.dbf") {}
    bool FindKey(std::string_view code) override; // tag src-code
};

class TTableDept : public TOrvantaTable {
public:
    explicit TTableDept(RegisterSettings& settings, RetryMode mode = RetryMode::Retried)
        : TOrvantaTable(settings, "dept.dbf", TableDirectory::Alternate, mode) {}
    bool FindCode(int dept);
    bool IsScaleDept(int dept);
    std::string Caption();
    std::string CaptionOf(int dept);
    bool IsClerkTotal(int dept);
    bool AnyClerkTotal();
};

class TTableSubDept : public TOrvantaTable {
public:
    explicit TTableSubDept(RegisterSettings& settings) : TOrvantaTable(settings, "subdept.dbf") {}
    bool FindCode(int sub_dept);
};

class TTableTempVuvoDezaSubDept : public TOrvantaTable {
public:
    explicit TTableTempVuvoDezaSubDept(RegisterSettings& settings)
        : TOrvantaTable(settings, "TempVuvoDezaSubDept.dbf") {}
    void CreateDeptSubIndex(); // tag deptsub: STR(dept,4,0)+STR(sub_dept,4,0)
    bool FindDeptSub(int dept, int sub_dept);
};

class TTableTempVuvoDezaDeptClerk : public TOrvantaTable {
public:
    explicit TTableTempVuvoDezaDeptClerk(RegisterSettings& settings, RetryMode mode = RetryMode::Retried)
        : TOrvantaTable(settings, "TempVuvoDezaDeptClerk.dbf", TableDirectory::Alternate, mode) {}
    void CreateDeptClerkIndex(); // tag deptclerk: STR(dept,4,0)+STR(clerk,4,0)
    bool FindDeptClerk(int dept, int clerk);
    void SetDeptRange(int dept); // clerks 1 to 9999 of the department, on the current tag
};

class TTableStores : public TOrvantaTable {
public:
    explicit TTableStores(RegisterSettings& settings) : TOrvantaTable(settings, "stores.dbf") {}
    bool FindStore(int store);
};

class TTablePluStore : public TOrvantaTable {
public:
    explicit TTablePluStore(RegisterSettings& settings, TableDirectory directory = TableDirectory::Alternate)
        : TOrvantaTable(settings, "plustore.dbf", directory) {}
    bool FindCodeStore(std::string_view code, int store);
};

class TTableProfile : public TOrvantaTable {
public:
    explicit TTableProfile(RegisterSettings& settings)
        : TOrvantaTable(settings, "profile.dbf", TableDirectory::Data) {}
    // Filters on one register number. Only digits (blanks around them allowed) are taken, so
    // typed text cannot change the filter; anything else raises DataError naming the text.
    std::int64_t FilterPosnum(std::string_view posnum);
};

#undef REG_PLAIN_TABLE

} // namespace reg
