// The field slots that the main form binds once into the record buffers of its record-layer
// files (start-up files, item files, customer and special-order files), the item and
// department handles of the receipt list, and the customer openers the form calls.
//
// A slot is the address of a field's first byte (element 0) inside its file's record buffer;
// it stays valid while the buffer lives. Slots are named after the layout fields, with "_"
// for a character C++ names cannot hold ("STORE#" is STORE_, "DISCOUNT%" DISCOUNT_,
// "PTS-AWRD" PTS_AWRD, "KIT?" KIT_). A slot of an optional field is null when the file's
// layout has no column for it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "register/data/record_layer.h"

namespace reg {

using FieldSlot = std::uint8_t*;

// The user file: the sign-in buffer binds USER, NAME and SECURITY, the second buffer also
// DRAWER.
struct UserFieldSlots {
    FieldSlot USER = nullptr, NAME = nullptr, SECURITY = nullptr, DRAWER = nullptr;
};

// The item file PLU.
struct ItemFieldSlots {
    // Always bound.
    FieldSlot CODE = nullptr, PLU_NUM = nullptr, DESC = nullptr, DEPT = nullptr, PRICE = nullptr,
              PRICE100 = nullptr, COST = nullptr, LANDEDCOST = nullptr, AVG_COST = nullptr, OH_QTY = nullptr,
              ALLOC_QTY = nullptr, TYPE = nullptr, TAGALONG = nullptr, GROUP = nullptr, BASE_QTY = nullptr,
              BASE_PRICE = nullptr, UNIT_PRICE = nullptr, STEP_QTY = nullptr, STEP_PRICE = nullptr,
              NON_DISC = nullptr, DISCABLE = nullptr, A_PRICE = nullptr, B_PRICE = nullptr, C_PRICE = nullptr,
              D_PRICE = nullptr, E_PRICE = nullptr, F_PRICE = nullptr, G_PRICE = nullptr, H_PRICE = nullptr,
              I_PRICE = nullptr, J_PRICE = nullptr, ENFORCED = nullptr, TARE_TYPE = nullptr,
              TARE_TABLE = nullptr, TAX_CODE = nullptr, NOREMOTE = nullptr, BOTTLE_DEP = nullptr,
              COST__BTTL = nullptr, COST__TAX = nullptr, SERIAL_ = nullptr, STATUS = nullptr,
              ITEM_PTS = nullptr, BOTDEP_PTS = nullptr, SIZE = nullptr, EVENT_CODE = nullptr,
              ORG_PRICE = nullptr, FAMILY = nullptr;
    // Optional, each when the layout has it.
    FieldSlot PLU_NUM2 = nullptr, PLU_NUM3 = nullptr, PLU_NUM4 = nullptr, PLU_NUM5 = nullptr, DESC2 = nullptr,
              ACTUALCOST = nullptr, PARENT_PC = nullptr, PARENT_QTY = nullptr, CHILD_QTY = nullptr,
              TCK_FNAME = nullptr, TCK_METHOD = nullptr, TICKET_QTY = nullptr, WIC = nullptr,
              QTY_REQ = nullptr, POINTVAL = nullptr, MODIFIER = nullptr, CLERKSPLIT = nullptr;
    // Optional as a group, when the layout has SALE_SDATE.
    FieldSlot SALE_SDATE = nullptr, SALE_EDATE = nullptr, SALE_PRICE = nullptr;
    // Only with the store's kit handling.
    FieldSlot KIT_ = nullptr, KITPRINT = nullptr;
};

// The item-by-store file PLUSTORE.
struct ItemStoreFieldSlots {
    FieldSlot CODE = nullptr, STORE_ = nullptr, OH_QTY = nullptr;
};

struct KitFieldSlots {
    FieldSlot KITCODE = nullptr, CODE = nullptr, QTY = nullptr;
};

struct MessageFieldSlots {
    FieldSlot CODE = nullptr, LINE1 = nullptr, LINE2 = nullptr, LINE3 = nullptr;
};

struct StoreFieldSlots {
    FieldSlot STORE_ = nullptr, NAME = nullptr;
};

// DEPT_PTS, MIN_AGE and ACCUM_SR are optional.
struct DeptFieldSlots {
    FieldSlot CODE = nullptr, NAME = nullptr, TYPE = nullptr, STAMP = nullptr, DEPT_PTS = nullptr,
              DISCABLE = nullptr, TAXCODE = nullptr, DISCOUNT_ = nullptr, AUTOTYPE = nullptr, AUTO_ = nullptr,
              MIN_AGE = nullptr, ACCUM_SR = nullptr;
};

// CODE and METHOD are optional.
struct DiscTableFieldSlots {
    FieldSlot TYPE = nullptr, DEPT = nullptr, BASE_FIELD = nullptr, PLUSMINUS = nullptr, PERCENT = nullptr,
              ROUNDMETHD = nullptr, ROUNDVALUE = nullptr, CODE = nullptr, METHOD = nullptr;
};

struct AutoTypeFieldSlots {
    FieldSlot TYPE = nullptr, SS_DATE = nullptr, SS_TIME = nullptr, PRICETYPE = nullptr;
};

struct NegativeFieldSlots {
    FieldSlot CODE = nullptr, NAME = nullptr;
};

struct RefTableFieldSlots {
    FieldSlot CODE = nullptr, DAYS = nullptr, REFUND = nullptr;
};

struct ModifierFieldSlots {
    FieldSlot CODE = nullptr, DESC = nullptr;
};

// The customer file CUSTOMER: ten fields always, the others in groups bound when the layout
// has the group's test column.
struct CustomerFieldSlots {
    FieldSlot CODE = nullptr, STORE_ = nullptr, BUS_NAME = nullptr, LASTNAME = nullptr, FIRSTNAME = nullptr,
              ADDRESS = nullptr, PHONE = nullptr, FAX = nullptr, GSTEXEMPT = nullptr, PSTEXEMPT = nullptr;
    // Group of TX3EXEMPT.
    FieldSlot TX3EXEMPT = nullptr, TX4EXEMPT = nullptr, STATUS = nullptr, CONTACT = nullptr,
              MAINTAIN = nullptr, UPD_STAT = nullptr, BALANCE = nullptr, LIMIT = nullptr, TYPE = nullptr,
              PTS_AWRD = nullptr, PTS_REDM = nullptr, PTS_BAL = nullptr, LP_JDATE = nullptr,
              LP_STORE = nullptr, TOT_PURCH = nullptr, TOT_COST = nullptr, TOT_TRANS = nullptr,
              MEMBER = nullptr, CHEQALLOW = nullptr, AIRMILES_ = nullptr, CATEGORY = nullptr, EMAIL = nullptr,
              NOTES6 = nullptr, SHIFTSCAN = nullptr;
    // Group of PROMOCOD00.
    FieldSlot PROMOCODE = nullptr, PROMODATE = nullptr, PROMOQTY = nullptr, PROMOSOLD = nullptr,
              PROMONEG = nullptr, PROMOSTAT = nullptr;
    // One field each, tested by their own column (SEARCH00 for SEARCH, AFFIL_ for AFFIL#).
    FieldSlot BLOCK_RED = nullptr, SEARCH = nullptr, AFFIL_ = nullptr, EXPIRY = nullptr, JOINJDATE = nullptr,
              WELCOME = nullptr, WL_PRTDATE = nullptr, RENEWAL = nullptr, RN_PRTDATE = nullptr,
              IMAGE = nullptr, CUSTINFO = nullptr;
};

// The special-order header SPECIAL; EMPL_SALE only when the special-order table has it.
struct SpecialOrderFieldSlots {
    FieldSlot POSNUM = nullptr, DATE = nullptr, PAYDATE = nullptr, TIME = nullptr, STORE = nullptr,
              TERMINAL = nullptr, CASHIER = nullptr, CLERK = nullptr, TYPE = nullptr, STATUS = nullptr,
              CUSTCODE = nullptr, CUSTNAME = nullptr, GSTEXMPT = nullptr, PSTEXMPT = nullptr,
              TAX3EXMPT = nullptr, TAX4EXMPT = nullptr, AUTHED = nullptr, AUTHNUM = nullptr,
              CARDNUM = nullptr, EXPIRY = nullptr, SUBTOTAL = nullptr, FOID = nullptr, DISCOUNT = nullptr,
              TAXABLE = nullptr, TAX1 = nullptr, TAX2 = nullptr, TAX3 = nullptr, TAX4 = nullptr,
              TOTAL = nullptr, CHANGE = nullptr, EXCHANGE = nullptr, PAYAMOUNT = nullptr, DET_REC = nullptr,
              UPLOADED = nullptr, REFERENCE = nullptr, FLAG1 = nullptr, FLAG2 = nullptr, FLAG3 = nullptr,
              INV_UPD = nullptr, EMPL_SALE = nullptr, PAYMENTS = nullptr, BALANCE = nullptr, OFFSET = nullptr;
};

// The special-order lines SPECDETS.
struct SpecialOrderLineFieldSlots {
    FieldSlot POSNUM = nullptr, LINENUM = nullptr, CODE = nullptr, DESC = nullptr, HASHPRICE = nullptr,
              PTS_ITEM = nullptr, PTS_DEP = nullptr, DEPT = nullptr, TYPE = nullptr, STOCK = nullptr,
              TAX = nullptr, GST = nullptr, PST = nullptr, TAX3 = nullptr, TAX4 = nullptr,
              TAX3SHIFT = nullptr, TAX4SHIFT = nullptr, SUBDISC = nullptr, PRICE = nullptr, SALE = nullptr,
              TAX1SHIFT = nullptr, TAX2SHIFT = nullptr, QTY = nullptr, SALEQTY = nullptr, DISCOUNT = nullptr,
              DISCTYPE = nullptr, AMOUNT = nullptr, CLERK = nullptr, SCALE_UOM = nullptr, VOID = nullptr,
              PRICEOVER = nullptr, REFUND = nullptr, NONDISC = nullptr, ORIG_AMT = nullptr, SENIOR1 = nullptr,
              KEYDATREC = nullptr, SENIOR2 = nullptr;
};

// The serial-number work file SNTEMP; TQTY, ORIG_TQTY, ORIG_RQTY and DESC only when its
// layout has them.
struct SerialTempFieldSlots {
    FieldSlot ESN = nullptr, PRICE = nullptr, TQTY = nullptr, ORIG_TQTY = nullptr, ORIG_RQTY = nullptr,
              DESC = nullptr;
};

// Every slot group the main form binds.
struct RecordFieldSlots {
    UserFieldSlots SignInUser; // the sign-in's buffer of the user file
    UserFieldSlots User;       // the form's second buffer of the user file
    ItemFieldSlots Item;
    ItemStoreFieldSlots ItemStore;
    KitFieldSlots Kit;
    MessageFieldSlots Messages;
    StoreFieldSlots Stores;
    DeptFieldSlots Dept;
    DiscTableFieldSlots DiscTable;
    AutoTypeFieldSlots AutoType;
    NegativeFieldSlots Negative;
    RefTableFieldSlots RefTable;
    ModifierFieldSlots Modifier;
    CustomerFieldSlots Customer;
    SpecialOrderFieldSlots SpecialOrder;
    SpecialOrderLineFieldSlots SpecialOrderLine;
    SerialTempFieldSlots SerialTemp;
};

// What the start-up's binding prepares for the receipt list: its own handles and buffers on
// the item and department files with their slots, and the folder of item images. The receipt
// list takes them when it is created.
struct ReceiptListFiles {
    int itemHandle = -1;
    BpRecord itemBuffer;
    struct {
        FieldSlot CODE = nullptr, PLU_NUM = nullptr, STATUS = nullptr, PRICE100 = nullptr, IMAGE = nullptr;
    } item;
    int deptHandle = -1;
    BpRecord deptBuffer;
    struct {
        FieldSlot CODE = nullptr, IMAGE = nullptr;
    } dept;
    std::string imagesFolder;
};

// Openers of the customer files, which the customer code of the register installs. Each
// takes the retry flag. The defaults answer "not open": the record-layer opener -1, the
// table opener 1; closing the tables does nothing.
struct CustomerFileOpeners {
    // Opens the customer record-layer file and its companions (sets CustomerBpOpen and the
    // other open flags); -1 when the customer file cannot be opened.
    std::function<int(bool retry)> OpenCustomerBpFile = [](bool) { return -1; };
    // Opens the customer tables: 0 opened, 1 or -1 not.
    std::function<int(bool retry)> OpenCustomerTables = [](bool) { return 1; };
    std::function<void(int flag)> CloseCustomerTables = [](int) {};
};

} // namespace reg
