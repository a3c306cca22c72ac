// The demo store's label types and formats.
#include "demo_labels.h"

#include <filesystem>

#include "platform/fs/files.h"
#include "platform/ini/ini_file.h"

namespace demostore {

namespace {

// The path operator adds a separator where `directory` lacks one. `name` has to stay relative,
// since an absolute one would replace the directory.
std::string join(const std::string& directory, const char* name) {
    return (std::filesystem::path(directory) / name).string();
}

// Dots are the driver printer's format units, about 190 to the inch on a page printer.
constexpr const char* kShelfSetup =
    "; Shelf labels on a letter sheet: rows from 1/2 inch down, 1 inch high, at most 10;\r\n"
    "; columns from 0.2 inch in, 2.4 inch wide with 0.1 inch between them, at most 3; framed.\r\n"
    ";;H95,190,10,0,1\r\n"
    ";;W36,456,3,19,1\r\n";

// The doubled backslash puts a literal backslash and n in the file, ahead of the real CR LF.
// Positions are dots within one cell of kShelfSetup, 456 wide and 190 high.
constexpr const char* kShelfLabel =
    "; One shelf label: each line is one drawing command ended by \\n.\r\n"
    "N\\n\r\n"
    "A14,12,0,fs10,1,1,2,\"[DESC,30]\"\\n\r\n"
    "A14,50,0,fs7,1,1,N,\"Item [PRODCODE]   [DEPTDESC]\"\\n\r\n"
    "A14,88,0,fs20,1,1,2,\"[PRICE,0,L,2,$]\"\\n\r\n"
    "B250,92,0,1,2,2,45,B,\"[PLUNUM]\"\\n\r\n"
    "P[QTY]\\n\r\n";

// Each line between the plus signs or bars comes to 24 characters, so the box closes. The last one
// is 14 dashes, 3 for the count and 7 for " tag(s)"; a changed field width has to be made up
// elsewhere on its line.
constexpr const char* kPriceTag =
    "; One price tag for a text printer: each output line ends with \\n.\r\n"
    "+------------------------+\\n\r\n"
    "|[DESC,24]|\\n\r\n"
    "|[PRICE,24,R,2,$]|\\n\r\n"
    "|[PLUNUM,24,C]|\\n\r\n"
    "+--------------[QTY,3,R] tag(s)+\\n\r\n"
    "\\n\r\n";

// LabelTypeCount has to match the numbered LabelType entries. The name before each comma is also
// the base name of the format files write_demo_labels writes.
void write_settings(const std::string& path, const std::string& office, bool dialog_choices) {
    platform::IniFile ini(path);
    ini.WriteString("QPOSBAR", "TITLE", "Label Printing");
    ini.WriteString("QPOSBAR", "LabelTypeCount", "2");
    ini.WriteString("QPOSBAR", "LabelType1", "SHELF,Shelf Label");
    ini.WriteString("QPOSBAR", "LabelType2", "PRICETAG,Price Tag");
    if (!dialog_choices) return;
    ini.WriteString("QPOSBAR", "C2", "1");
    ini.WriteString("QPOSBAR", "C3", "0");
    ini.WriteString("QPOSBAR", "Specific Qty", "1");
    ini.WriteString("QPOSBAR", "TEXTOUTPUT", "1");
    ini.WriteString("QPOSBAR", "PRINTER", join(office, kDemoLabelFileName));
}

} // namespace

void write_demo_labels(const std::string& data, const std::string& office) {
    platform::fs::write_file(join(data, "SHELF.PT0"), kShelfSetup);
    platform::fs::write_file(join(data, "SHELF.PT1"), kShelfLabel);
    platform::fs::write_file(join(data, "PRICETAG.PT1"), kPriceTag);
    write_settings(join(data, "QPOSBAR.ENG"), office, true);
    write_settings(join(data, "QPOSBAR.INI"), office, false);
}

} // namespace demostore
