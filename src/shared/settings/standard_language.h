// The standard language texts: the common words of the back-office programs (Yes, No,
// Close, Print, Grand Total, Page ...) read from the language file "LANGUAGE.<code>" of the
// data directory, with built-in English texts when the file is missing or empty, and the
// building of a language file from the layout description in LANGTAG.INI.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "shared/settings/settings_record.h"

namespace shared {

struct SetupContext;

// The record I_Standardlangtype: 1823 bytes of zero-terminated cp1252 texts one after the
// other. One entry per text: accessor name, offset, width in bytes, built-in English text.
// The 27 bytes at offset 84 are reserved (kept, no accessor). The accessor of the text
// "delete" is delete_ (a C++ keyword otherwise); the two "Unable_To_..." texts keep the
// accessor spellings Unable_to_create and Unable_to_Open.
// clang-format off
#define SHARED_STANDARD_TEXTS(X, XN) \
    X(M1_standard_language, 0, 17, "") \
    X(yes, 17, 10, "Yes") \
    X(no, 27, 10, "No") \
    X(close, 37, 10, "Close") \
    X(date, 47, 10, "Date") \
    X(task_is_busy, 57, 27, "Task Is Busy") \
    X(active_index, 111, 17, "Active Index") \
    X(active_search, 128, 17, "Active Search") \
    X(end_of_report, 145, 17, "End Of Report") \
    X(grand_total, 162, 17, "Grand Total") \
    X(total_for, 179, 17, "Total For") \
    X(processing, 196, 27, "Processing") \
    X(please_Wait, 223, 27, "Please Wait") \
    X(are_you_sure, 250, 27, "Are You Sure") \
    X(delete_record, 277, 27, "Delete Record") \
    X(already_exists, 304, 27, "Already Exists") \
    X(code_invalid, 331, 27, "Code Invalid") \
    X(view, 358, 17, "View") \
    X(print, 375, 17, "Print") \
    X(printer_setup, 392, 17, "Printer Setup") \
    X(print_to_file, 409, 17, "Print To File") \
    X(add, 426, 17, "Add") \
    XN(delete, delete_, 443, 17, "Delete") \
    X(change, 460, 17, "Change") \
    X(first, 477, 17, "First") \
    X(next, 494, 17, "Next") \
    X(prev, 511, 17, "Prev") \
    X(last, 528, 17, "Last") \
    X(zoom, 545, 17, "Zoom") \
    X(top_of_page, 562, 17, "Top") \
    X(bottom_of_page, 579, 17, "Bottom") \
    X(save, 596, 17, "Save") \
    X(refrsh, 613, 17, "Refresh") \
    X(cancel, 630, 17, "Cancel") \
    X(report_order, 647, 17, "Report Order") \
    X(print_total, 664, 17, "Print Total") \
    X(page_break, 681, 17, "Page Break") \
    X(filters, 698, 17, "Filters") \
    X(low_range, 715, 17, "Low Range") \
    X(high_range, 732, 17, "High Range") \
    X(page, 749, 8, "Page") \
    X(store_num, 757, 8, "Store#") \
    X(MR_by, 765, 8, "by") \
    X(Done, 773, 30, "") \
    X(Del, 803, 30, "") \
    X(Unable_to_create, 833, 30, "") \
    X(Unable_to_Open, 863, 30, "") \
    X(Edit, 893, 30, "") \
    X(Result_is_Empty, 923, 30, "") \
    X(Back_Order, 953, 30, "") \
    X(Include, 983, 30, "") \
    X(Oh_Qty_Greater_Than, 1013, 30, "") \
    X(Reference, 1043, 30, "") \
    X(Return, 1073, 30, "") \
    X(Reason, 1103, 30, "") \
    X(Batch, 1133, 30, "") \
    X(User, 1163, 30, "") \
    X(Clerk, 1193, 30, "") \
    X(Product_Condition, 1223, 30, "") \
    X(Send_To_Website, 1253, 30, "") \
    X(Display_out_of_stock, 1283, 30, "") \
    X(Special_order_item, 1313, 30, "") \
    X(Clearance, 1343, 30, "") \
    X(Classification, 1373, 30, "") \
    X(Weight, 1403, 30, "") \
    X(Length, 1433, 30, "") \
    X(Width, 1463, 30, "") \
    X(Height, 1493, 30, "") \
    X(Caliber, 1523, 30, "") \
    X(Related_Products, 1553, 30, "") \
    X(Specifications, 1583, 30, "") \
    X(Continue, 1613, 30, "") \
    X(Units, 1643, 30, "") \
    X(Rolls, 1673, 30, "") \
    X(Cash_Declaration, 1703, 30, "") \
    X(Options, 1733, 30, "") \
    X(Manager, 1763, 30, "") \
    X(Manager_Mode, 1793, 30, "")
// clang-format on

inline constexpr std::size_t kStandardLangSize = 1823;
inline constexpr const char* LANGUAGEFileBase = "LANGUAGE";
inline constexpr const char* LANGUAGEINISect = "STANDARD LANGUAGE";

class TI_Standardlangtype : public TTess_Conf_readwrite {
public:
    // Loads BaseDir\Name as the base image, then the texts from BaseDir\LANGUAGE plus the
    // extension of Name (LoadStadardBuff). ctx's yes, no and task-busy words follow the file.
    TI_Standardlangtype(SetupContext& ctx, std::string_view BaseDir, std::string_view Name);

    // Fills the record from the file (its first 1823 bytes; a shorter file leaves the rest
    // empty) and brings ctx.Bool_Lang and ctx.Message_Lang[0] in step with it, writing them
    // to the system INI (LANG_NO, LANG_YES) and storedesk.INI (LANG_task_is_busy) when they
    // change (write errors dropped). No file, or an empty one: the built-in English texts.
    void LoadStadardBuff(std::string_view full_file_name);
    // Builds a language-file image in the base image from section "STANDARD LANGUAGE" of
    // LANGTAG.INI in ctx.DataDir; Post then writes it. Sets Valid (image above 910 bytes).
    void getDefaults();

    const std::uint8_t* BuffPtr() const { return StandardBuff.data(); }

#define SHARED_LANG_ACCESSOR(name, offset, width, builtin) std::string name() const;
#define SHARED_LANG_ACCESSOR_N(field, name, offset, width, builtin) std::string name() const;
    SHARED_STANDARD_TEXTS(SHARED_LANG_ACCESSOR, SHARED_LANG_ACCESSOR_N)
#undef SHARED_LANG_ACCESSOR
#undef SHARED_LANG_ACCESSOR_N

protected:
    // The same for records whose readers must never fail: an unreadable BaseDir\Name counts
    // as missing (see TTess_Conf_readwrite).
    TI_Standardlangtype(SetupContext& ctx, std::string_view BaseDir, std::string_view Name,
                        UnreadableAsMissing);

private:
    std::string text_at(std::size_t offset, std::size_t width) const;
    void put_builtin_texts();

    SetupContext& ctx_;
    std::array<std::uint8_t, kStandardLangSize> StandardBuff{};
};

} // namespace shared
