// Texts of the main window that the register's folders set: the window's caption from the
// store's specs.dat, the tare text of the scale panel and the emptying of a panel's
// labels. All go through the main form's services by the cells' design names.
#pragma once

#include <string_view>

class QWidget;

namespace reg {

class RegisterContext;

// The store's specs.dat, relative to the working directory.
inline constexpr const char* kSpecsFileName = "..\\data\\specs.dat";
// Cells of the scale panel.
inline constexpr const char* kScalePanelCell = "sDrawbox_Scale";
inline constexpr const char* kScaleWeightLabelCell = "sDrawbox_Scale_Label1";
inline constexpr const char* kTareLabelCell = "lblTareWeightOnScalePanel";
inline constexpr const char* kProductInfoPanelCell = "sDrawbox_Product_Info";

// When "..\data\specs.dat" exists and holds a line, its first line becomes the caption of the
// cell named `control`; an empty name stands for the window itself (its title). Otherwise, and
// when the file cannot be read, nothing changes.
void CaptionFromSpecsFile(RegisterContext& context, std::string_view control = {});

// With the scale panel shown: a tare above 0 shows "Tare = " + the tare (15 significant
// digits, no trailing zeros) + " lb" (terminal scale_uom 1) or " kg"; otherwise the label is
// emptied and hidden. The label's font size is the weight label's size x 0.8, truncated, when
// that label is shown, else the panel's. With the panel hidden nothing changes.
void ShowTareLabel(RegisterContext& context, double tare);

// Every direct child of the container whose class is exactly the plain label gets an empty
// caption; answers the container's number of child widgets. The window does this for its
// panels.
int ClearPlainLabels(QWidget& container);
// The same for a panel of the window by its name, through the main form's services.
int ClearLabelsOf(RegisterContext& context, std::string_view container);
// The labels of the product information panel.
void ClearProductInfoLabels(RegisterContext& context);

} // namespace reg
