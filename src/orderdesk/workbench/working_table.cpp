/*
 * Creates the DBF working table on disk that the order screen's rows are kept in, together with
 * its CDX index. A caller gets an unused path from NextFreeTableFileName, passes it to
 * CreateWorkingTable and removes both files with DeleteWorkingTable. The field and tag lists are
 * fixed here, and their names must match those the row merging uses: its helpers skip a missing
 * field silently, so a renamed column would lose its values without an error.
 */
#include "orderdesk/workbench/working_table.h"

#include <cstdio>
#include <memory>
#include <vector>

#include "platform/core/error.h"
#include "platform/fs/files.h"
#include "platform/fs/paths.h"
#include "platform/xbase/cdx_index.h"
#include "platform/xbase/dbf_table.h"

namespace orderdesk {

namespace xb = platform::xbase;

// Takes the first gap: with 0000 and 0002 present it answers the path for 0001. It only looks and
// creates nothing, so the name stays free until CreateWorkingTable makes the file. When all 10000
// names are taken it throws.
std::string NextFreeTableFileName(const std::string& directory, const std::string& prefix) {
    const std::string dir = platform::fs::AddBackSlash(directory);
    char name[64];
    for (int n = 0; n <= 9999; ++n) {
        std::snprintf(name, sizeof name, "%.04d.DBF", n);
        const std::string path = dir + prefix + name;
        if (!platform::fs::file_exists(path)) return path;
    }
    throw platform::FileError("No working table can be created in " + directory + ": every name from " +
                              prefix + "0000.DBF to " + prefix +
                              "9999.DBF is taken. Delete the ones no program uses any more.");
}

namespace {

// The width counts the decimal point and a sign, so 20 with 4 decimals leaves 15 places before the
// point.
constexpr int kNumberWidth = 20;
constexpr int kNumberDecimals = 4;

std::vector<xb::FieldSpec> build_fields() {
    std::vector<xb::FieldSpec> fields;
    const auto text = [&](const char* name, int width) { fields.push_back({name, 'C', width, 0}); };
    const auto number = [&](const char* name) {
        fields.push_back({name, 'F', kNumberWidth, kNumberDecimals});
    };
    const auto flag = [&](const char* name) { fields.push_back({name, 'L', 1, 0}); };
    const auto stores = [&](const char* stem) {
        // Adds five columns, for example STOREQTY00 to STOREQTY04. With an eight-letter stem the
        // name has ten characters, the most a DBF field name can hold.
        for (int i = 0; i < 5; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "%s%02d", stem, i);
            fields.push_back({name, 'F', kNumberWidth, kNumberDecimals});
        }
    };
    // The comma operator runs these calls from left to right, so the columns are created in the
    // order they are read here.
    text("PONUM", 13), text("STYLE_", 12), text("CODE", 16);
    text("ESN", 15), text("DESC", 30), number("ORDERED");
    number("RECEIVED"), number("UNP_RCPT"), text("VEND_CODE", 20);
    number("UNIT_COST"), number("O_UNITS"), flag("O_CASES");
    text("CASE_DESC", 5), number("O_COST"), number("FREIGHT");
    number("BOTTLE_DEP"), text("TAX_CODE", 2), number("DISPCOST");
    number("ORD_COST"), number("ORD_FGHT"), number("ORD_BDEP");
    number("ORD_TAX01"), number("ORD_TAX02"), number("REC_COST");
    number("REC_FGHT"), number("REC_BDEP"), number("REC_TAX01");
    number("REC_TAX02"), number("NEXT_REC_"), number("LINETYPE_");
    text("COMMENTS", 50), flag("COSTCHANGE"), flag("PRICECHANG");
    number("CONFIRMED"), number("PRICE"), number("RETLCOST");
    number("GMP"), text("Dept", 4), number("NET_COST");
    number("LABELTYPE"), text("PLU_NUM", 16), flag("PLU_CHANG");
    number("ALT_COST"), number("ORD_ACOST"), text("VENDOR", 10);
    text("VENDOR_2", 10), text("VENDOR_3", 10), text("VENDCODE2", 20);
    text("VENDCODE3", 16), number("COST1"), number("COST2");
    number("COST3"), number("OH_QTY"), number("DISC_PERC");
    number("DISCOUNT"), number("ACTUALCOST"), number("QTY_SOLD");
    fields.push_back({"LS_DATE", 'D', 8, 0}), text("KEEP_PACK", 1), stores("STOREQTY");
    stores("STOREAMT"), number("REORD_QTY"), stores("STOREOH");
    stores("STRONORD"), stores("STRBKORD");
    return fields;
}

} // namespace

std::span<const xb::FieldSpec> WorkingTableFields() {
    // Built on the first call and kept until the program ends, so the returned span stays valid.
    static const std::vector<xb::FieldSpec> fields = build_fields();
    return fields;
}

std::span<const WorkingTableTag> WorkingTableTags() {
    // STR pads the number on the left to 11 places, so row 2 sorts before row 10 although the key
    // is text. The CODE tag matches the order number and code pair that the merge searches by.
    static constexpr WorkingTableTag tags[] = {{"POREC", "PONUM + STR(NEXT_REC_,11,0) + STYLE_ + CODE + ESN"},
                                               {"CODE", "PONUM + CODE"},
                                               {"VEND_CODE", "PONUM + VEND_CODE + CODE"}};
    return tags;
}

void DeleteWorkingTable(const std::string& path) {
    platform::fs::remove_file(path, platform::fs::OnFailure::Report);
    platform::fs::remove_file(platform::fs::ChangeFileExt(path, ".CDX"), platform::fs::OnFailure::Report);
}

void CreateWorkingTable(const std::string& path) {
    // Clears the path first, so an index left from an earlier table cannot end up beside the new
    // one.
    DeleteWorkingTable(path);
    const auto spans = WorkingTableFields();
    const std::vector<xb::FieldSpec> fields(spans.begin(), spans.end());
    xb::CreateOptions options;
    options.exclusive = true;
    std::unique_ptr<xb::DbfTable> table = xb::DbfTable::create(path, fields, options);
    const std::string index_path = xb::production_index_path(*table);
    std::shared_ptr<xb::CdxIndex> index;
    for (const WorkingTableTag& tag : WorkingTableTags()) {
        xb::TagSpec tag_def;
        tag_def.name = tag.name;
        tag_def.key_expression = tag.expression;
        try {
            // The first tag that succeeds creates the index file and later ones are added to it.
            // If POREC fails, index is still empty and CODE creates the file instead.
            if (index)
                index->add_tag(tag_def);
            else
                index = xb::CdxIndex::create(*table, index_path, {tag_def});
        } catch (const std::exception&) {
            // The table works without this tag; the cursors that select it report its absence.
        }
    }
    // Set only when an index exists, since the flag in the table's header announces one to whoever
    // opens the table.
    if (index) table->set_production_index_flag(true);
    // The index was created on the table, so it is released first. Both are closed when the
    // function returns, and the caller can open the table anew.
    index.reset();
    table.reset();
}

} // namespace orderdesk
