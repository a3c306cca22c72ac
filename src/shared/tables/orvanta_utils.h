// The helpers every back-office form reaches for: money rounding, taxes and pay types from
// the store record, packed dates and day numbers, the text form of field values for the
// head-office update files, delimited texts, paths, captions, grid columns and data sets.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/time/datetime.h"

#include <QtContainerFwd>

class QAction;
class QWidget;

namespace platform {
class Clock;
}
namespace platform::data {
class DataSet;
class Field;
class Table;
} // namespace platform::data
namespace platform::ui {
class DBGrid;
class UiService;
} // namespace platform::ui
namespace shared {
class TStoreTag;
class TSysTag;
struct SetupContext;
} // namespace shared

namespace bo {

class TTablePlu;
class TTableDept;
class TTableCustomer;
class TTableDiscTabl;

// A time of day as the register's records keep it, one unsigned byte each, in this order.
struct time_c {
    std::uint8_t ti_min = 0;
    std::uint8_t ti_hour = 0;
    std::uint8_t ti_hund = 0;
    std::uint8_t ti_sec = 0;
};

// Packed date: (year mod 100) * 512 + month * 32 + day; bits 15..9 the two-digit year, 8..5
// the month, 4..0 the day. Two-digit years 80..99 are 1980..1999, 0..79 are 2000..2079.
// Day number: 1 January 1980 is 1; 0 stands for no date (and packed date 0).
using PackedDate = std::uint16_t;
using DayNumber = std::uint16_t;

class TOrvantaUtils {
public:
    // Runs the set-up loader on ctx (it may show the "System Setup" dialog, and Cancel there
    // ends the program), then creates the object over the loaded context.
    static std::unique_ptr<TOrvantaUtils> Create(shared::SetupContext& ctx, platform::ui::UiService& ui,
                                                 platform::Clock& clock);
    // Over a context the loader has filled (kept by reference: it must outlive the object):
    // the system record "systag.dat" of the current directory, the store record
    // "StoreTag.Dat" of the data directory (missing records read as zero bytes), and the item,
    // department, customer and discount tables (closed).
    TOrvantaUtils(const shared::SetupContext& ctx, platform::Clock& clock);
    ~TOrvantaUtils();
    TOrvantaUtils(const TOrvantaUtils&) = delete;
    TOrvantaUtils& operator=(const TOrvantaUtils&) = delete;

    shared::TSysTag& Systag() { return *Systag_; }
    shared::TStoreTag& StoreTag() { return *StoreTag_; }
    TTablePlu& TablePlu() { return *TablePlu_; }
    TTableDept& TableDept() { return *TableDept_; }
    TTableCustomer& TableCustomer() { return *TableCustomer_; }
    TTableDiscTabl& TableDiscTabl() { return *TableDiscTabl_; }

    // ---- Money -------------------------------------------------------------------------
    // Cents by adding (or, below zero, subtracting) 0.501 cent and truncating: 1.2349 ->
    // 1.23, 1.235 -> 1.24, 0.004999 -> 0.01, 0.0049 -> 0. 0 and values too large for whole
    // cents (or not finite) come back unchanged.
    static double RoundFloat(double value);
    // RoundFloat formatted "0.00".
    static std::string CurrencyRoundFmt(double aDouble);
    static double CalcByDiscountPercentage(double aDiscPerc, double aValue);
    // (aOrig - aNew) / aOrig * 100; 0 when aOrig is 0.
    static double CalcPercentage(double aOrig, double aNew);
    // (aPrice - aCost) / aPrice * 100; 0 when aCost or aPrice is 0.
    static double CalcGmPerc(double aPrice, double aCost);
    // The cents of an amount as two digits, the amount first formatted "0.00": 7.5 -> "50",
    // -7.25 -> "-25".
    static std::string CentsText(double amount);

    // ---- Taxes (store record; items, departments and customers through the tables) ------
    // The item's tax_code; when 0 its department's taxcode; when still 0, 1.
    int GetTaxCode(platform::data::DataSet& aPlu);
    // Rate of tax aTaxIdx (0-3) for tax code aTaxCode (1-12) as a fraction; 0 when the
    // customer aCustCode (when given and found) is exempt from that tax.
    double GetTaxRate(int aTaxIdx, int aTaxCode, std::string_view aCustCode);
    double GetTotalTaxRate(int aTaxCode, std::string_view aCustCode);
    bool isPriceIncludeTaxes(platform::data::DataSet& aDataSet);
    bool isPriceIncludeBottleDeposit(platform::data::DataSet& aDataSet);
    static bool isCostIncludeBottleDeposit(platform::data::DataSet& aDataSet);
    static bool isCostIncludeTaxes(platform::data::DataSet& aDataSet);
    // The amount without taxes when item aCode exists and its prices include taxes.
    double CalcAmountBeforeTaxes(double aAmount, std::string_view aCode);

    // ---- Stock ---------------------------------------------------------------------------
    // Subtracts aQty from the on-hand quantity (oh_qty) of item aCode through an item table
    // of its own; a failed edit or post is tried again after 50 ms of the clock, three
    // attempts in all. Answers whether the change was posted: false for a missing item or
    // after the third failure. A table that cannot be opened raises its error.
    bool AdjustInventory(std::string_view aCode, double aQty);

    // ---- Pay types (store record) ----------------------------------------------------------
    bool isCrDr(int aIdx) const;
    bool isAmex(int aIdx) const;
    bool isForeignCash(int aIdx) const;
    int GetForeignCashToTenderIndex(int a1basedIdx) const;
    int FindPayIndexByPayCcCode(std::string_view aOneChar) const;
    int FindPayIndexByNetworkPayCode(std::string_view aPayCode) const;
    // "visa" 2, "mcard" 1, "amex" 3, "debit" 12, "diner"/"dinner" 6, "disc" 4, else "0"
    // (trimmed, any case).
    static std::string PayNameToNetworkPayCode(std::string_view aPayName);
    int FindPayIndexByPayName(std::string_view aPayName) const;

    // ---- Dates -----------------------------------------------------------------------------
    static PackedDate makeadate(int year, int month, int day);
    static DayNumber datetojul(PackedDate aDate);
    // "yyyymmdd" (parts missing or unreadable count 0) -> day number.
    static DayNumber OvDateToJdate(std::string_view aDate);
    static DayNumber TDateToJdate(platform::TDateTime aDate);
    // Exactly 8 characters "yyyymmdd" -> that date; another length or an impossible date
    // -> 0; non-digits in an 8-character text throw platform::data::ConversionError.
    static platform::TDateTime PollDateToTDateTime(std::string_view aStr);
    static double GetDaysDiff(platform::TDateTime aSDate, platform::TDateTime aEDate);
    static double GetWeeksDiffRoundUp(platform::TDateTime aSDate, platform::TDateTime aEDate);
    static void TimeStrToTimeCStruct(std::string_view aStr, time_c& aTime);

    // ---- Fields and data sets ---------------------------------------------------------------
    // The text a field's value takes in the head-office update files.
    static std::string FormatValueForPoll(const platform::data::Field& Sender);
    // Item type -> poll price type: 1->2, 2->3, 3->5, 4->6, 5->4, 6->7, else 1.
    static int PriceTypeUpdate(int TableType);
    // Sets a field from text by its type: text as given, small and normal integers in decimal,
    // booleans true for "1" (trimmed), floats with "." as the decimal separator (never the
    // user's locale), dates and date-times "yyyymmdd" (PollDateToTDateTime); other types are
    // left alone. Every error is swallowed (the field keeps its value).
    static void UpdateFieldValue(platform::data::Field& aField, std::string_view aStr);
    static void EnsureBoolFieldsNotNull(platform::data::DataSet& aDataSet);
    // "A","B" or Q."A",Q."B" in field order.
    static std::string QryComposeAllFieldNames(const platform::data::DataSet& aDataSet,
                                               std::string_view aQualifier);
    static void IncreaseDisplayWidth(platform::data::Field& aField, int aBy);
    static double GetFieldGrandTotal(const platform::data::Field& aFld);
    static bool FieldHasGrandTotal(const platform::data::Field& aFld);
    // Walks a table of its own over the file aFullPath for a record whose field aFieldName,
    // as text, equals Val.
    bool IndependentLoopSearch(std::string_view Val, std::string_view aFieldName, std::string_view aFullPath);
    // The same over the caller table's file; the record number of the first match, -1 when none.
    std::int64_t IndependentLoopSearchRecNo(std::string_view Val, std::string_view aFieldName,
                                            const platform::data::Table& CallerTable);
    static bool XferIsInTransit(platform::data::DataSet& aHeader, int aCurrStore);
    static bool TransferHubNeeded(int aStore, int aFStore, int aHub);
    static bool TransferHubNeeded(platform::data::DataSet& aDataSet, int aHub);

    // ---- Texts -----------------------------------------------------------------------------
    static std::string EnsureTrailBackSlash(std::string_view aStr);
    static std::string ExtractIniKeyName(std::string_view aStr);
    static std::string ExtractIniKeyValue(std::string_view aStr);
    // Field aNum (from 0) of a text cut at every aDelim; a trailing delimiter opens no empty
    // last field; past the last field: "".
    static std::string ExtractField(std::string_view aStr, int aNum, char aDelim);
    // Entries each in aQuote (unless '\0'), joined by aDelm (unless '\0').
    static std::string ComposeDelimitedStrings(const std::vector<std::string>& aLst, char aDelm, char aQuote);
    static double ExtractNumericValue(std::string_view aStr);
    static std::string StandardPostalCode(std::string_view aPostalCode);
    static std::string StrLeftPadding(std::string_view s, std::string_view aPad, int aFillLength);
    static std::string StrRightPadding(std::string_view s, std::string_view aPad, int aFillLength);
    static std::string GetSubfixCodeFromOvCaption(std::string_view aStr);
    static std::string BoolToText(bool aBool);
    static std::string BoolToStr(bool aBool) { return BoolToText(aBool); }
    static bool isValidCaptionLength(std::string_view aStr);
    static void ClearArray(char* aArray, std::size_t aSize);

    // ---- Captions and controls (orvanta_utils_ui.cpp) ---------------------------------------
    // Set only when isValidCaptionLength(aStr): a button, label, panel, group box, check box
    // or form caption; a tab page's title; a menu item; a field's display label.
    static void SetCaption(QWidget* aControl, std::string_view aStr);
    static void SetCaption(QAction* aMenuItem, std::string_view aStr);
    static void SetCaption(platform::data::Field* aField, std::string_view aStr);
    // Entry aIdx replaced by aStr (untrimmed) when aIdx is a position of the list and aStr
    // is not blank.
    static void SetCaption(QStringList& aStrList, int aIdx, std::string_view aStr);
    static void SetCaption(std::vector<std::string>& aStrList, int aIdx, std::string_view aStr);
    static std::string SetCaption(std::string_view aOrig, std::string_view aStr);
    static void ClearLabelCaptions(const std::vector<QWidget*>& aList);
    static QWidget* FindCheckBoxBySequence(QWidget* aPnl, int aSeq);
    static QWidget* FindEditBySequence(QWidget* aPnl, int aSeq);
    static void CenterForm(QWidget* aForm);
    static void AdaptVerticalProperties(QWidget* aResult, const QWidget* aMaster);
    static void VisibleByEnabled(QWidget* aControl);
    // Appends a column bound to FieldName; the index of the new column among the grid's
    // columns, -1 when Grid is missing or FieldName is empty.
    static int DBGridAddColumn(platform::ui::DBGrid* Grid, std::string_view FieldName, bool ReadOnly);

    // ---- Paths and files ---------------------------------------------------------------------
    // The parent folder of the program directory (winprog).
    std::string GetBaseDir() const;
    std::string GetImagesDir() const;
    std::string GetImageDir() const { return GetImagesDir(); }
    // The system record's program directory, lower case, the first "\winprog" removed.
    std::string GetQvmBaseDir() const;
    // Creates aPath (with parents); when that works, TEMP and TMP name it.
    static void ForceTempEnvironment(std::string_view aPath);
    static bool isValidDirFileName(std::string_view aStr);
    static bool isValidReadWriteDir(std::string_view aDir);
    // Last-write time (local); 0 for a missing file.
    static platform::TDateTime GetFileDateTimeAsTDateTime(std::string_view aFullSource);
    static std::string GetFileDateOnlyAsString(std::string_view aFullSource);

private:
    bool customer_exempt(int aTaxIdx, std::string_view aCustCode);

    const shared::SetupContext& ctx_;
    platform::Clock& clock_;
    std::unique_ptr<shared::TSysTag> Systag_;
    std::unique_ptr<shared::TStoreTag> StoreTag_;
    std::unique_ptr<TTablePlu> TablePlu_;
    std::unique_ptr<TTableDept> TableDept_;
    std::unique_ptr<TTableCustomer> TableCustomer_;
    std::unique_ptr<TTableDiscTabl> TableDiscTabl_;
};

} // namespace bo
