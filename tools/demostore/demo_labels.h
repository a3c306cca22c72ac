// The demo store's label types: the label settings file of the back-office label dialogs and
// two label formats that print as they stand.
//
//   DIR/data/QPOSBAR.ENG   the dialogs' settings (storedesk's item labels, orderdesk's and
//                          receivedesk's line labels read it, the language being ENG):
//                          LabelType1 "Shelf Label" (SHELF), LabelType2 "Price Tag"
//                          (PRICETAG); "Price Tag" chosen, "Generic / Text Only" ticked and
//                          the output going to the file DIR/office/LABELS.TXT
//   DIR/data/QPOSBAR.INI   the same label types, for the item windows' label type lists
//   DIR/data/SHELF.PT0/.PT1   a drawn shelf label: a letter sheet of 3 x 10 framed cells
//                          (about 2.4 x 1 inch), each with the description, the item code
//                          and department, the price in large type and the item number where
//                          a barcode library draws its barcode; P[QTY] fills one cell a label
//   DIR/data/PRICETAG.PT1  a text price tag: a framed box of five lines with the
//                          description, the price, the item number and the tag count
#pragma once

#include <string>

namespace demostore {

inline constexpr const char* kDemoLabelFileName = "LABELS.TXT";

// Writes the files above; `office` is the back-office station's folder, where the text
// labels go.
void write_demo_labels(const std::string& data, const std::string& office);

} // namespace demostore
