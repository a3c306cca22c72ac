// The receiving program's working line table: the per-run copy of the open receipt's lines
// that the line grid shows, "PWR" + four digits + ".DBF" in the alternate data directory.
//
// Each running copy claims a name of its own: it creates the file exclusively and keeps an
// exclusive lock on one byte at kWorkingTableClaimOffset of it for as long as it runs (the
// kernel frees the lock when the process dies). A name is free when its file is missing, or
// when no running copy holds that byte (the file of a copy that crashed): the stale file is
// deleted and the name reused. Layout of the table (field, type, size; caption; display width):
//
//   IDNUM C9; CODE C16 "Product Code"; XFER_QTY N; RECEIVED N; UNP_RCPT N; STYLE_ C12 "Style#";
//   ESN C20; UNIT_COST N "Unit Cost"; BOTTLE_DEP N; TAX_CODE C2; COSTCHANGE L; REC_COST N;
//   DESC C30 "Description"; ALT_CODE C16; Dept C4 "Department" (35); Vendor C10 (35);
//   SIZE C10 "Size" (5); Colour C10 (6); unit_price N "Price"; tot_price N "Total Price";
//   tot_cost N "Total Cost"; DISC_PERC N "Disc%"; ActualCost N "Actual Cost"; PriceChang N;
//   Price N; POSTED_ L "Posted"; APPROVE L "Approve"; ORDERNUM C6 "Order #"; QTYSHIP N;
//   REASON C60; SHIP_QTY N; WH_RCPTQTY N; WH_XFERQTY N; CUSTCODE C15
//   (N: 16 digits with 4 decimals), and DESC2 (text 30), calculated, never stored.
//   Tags: "IDNUM" on IDNUM + STYLE_ + CODE + ESN (the grid's order), "ITEMCODE" on IDNUM + CODE.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/fs/files.h"

namespace platform::data {
class DataSet;
}

namespace receivedesk {

inline constexpr int kWorkingTableNames = 10000; // PWR0000 to PWR9999
// Far beyond any table's data and apart from the table engine's own locks.
inline constexpr std::uint64_t kWorkingTableClaimOffset = 0x7FFFFFFD00000000ULL;

// One stored field of the working table.
struct WorkingField {
    const char* name;
    char type; // C N L
    int size;  // C: characters
    const char* caption;
    int display_width; // 0: the field's own
};
const std::vector<WorkingField>& WorkingTableFields();
inline constexpr const char* kWorkingCalculatedField = "DESC2";
inline constexpr int kWorkingCalculatedSize = 30;

// "%s%s%.04d.DBF" of the directory (with a trailing backslash when it has none), "PWR" and
// the number.
std::string WorkingTableFileName(const std::string& directory, int number);

// Gives a data set that is about to open the working table its calculated DESC2, and an
// open one its captions and display widths.
void AddWorkingCalculatedFields(platform::data::DataSet& table);
void LabelWorkingFields(platform::data::DataSet& table);

// The name this copy of the program holds, with its table created.
class WorkingTableClaim {
public:
    // The first free name of `names` from PWR0000 on, its table created empty with its tags
    // (a failure to create the tags is ignored). platform::Error when every name is held by a
    // running copy, or the table cannot be created.
    static std::unique_ptr<WorkingTableClaim> Claim(const std::string& directory,
                                                    int names = kWorkingTableNames);
    ~WorkingTableClaim();

    const std::string& Path() const { return path_; }
    int Number() const { return number_; }
    // Deletes the table and its index file when asked, then gives the name up.
    void Release(bool delete_files);

private:
    WorkingTableClaim(std::string path, int number, platform::fs::File lock);
    std::string path_;
    int number_;
    platform::fs::File lock_;
};

} // namespace receivedesk
