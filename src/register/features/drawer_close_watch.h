// The cash drawer close watch: with the terminal's compulsory drawer close on and the receipt
// printer on a serial port, the register asks the printer for the state of its drawer and,
// while the drawer is open, keeps the main form disabled behind a window asking for it to be
// closed (a picture, or a coloured text), until the printer reports it shut.
//
// The printer's answer to GS "r" 2 (transmit drawer kick-out connector status) is one byte:
// 0 means the drawer is open; any other byte, and no answer at all, mean closed, so a printer
// that does not know the request never holds the register.
#pragma once

#include <string>

#include "register/core/main_form_services.h"

namespace reg {

class RegisterContext;

// The look of the drawer window, read with the screen layout from [PANEL_DRAWER_OPEN_WARNING]
// of tillpoint.INI (defaults in brackets): COLOR (the font colour of the receipt area
// sDrawbox_0_0) the label's background, FONT the label's font, HEIGHT (50), LEFT (0), TOP (0),
// WIDTH (50) the window's place in pixels, IMAGENAME (none) a picture of the IMAGES folder
// beside the data directory, FONTCOLOR (the font colour of sDrawbox_0_0) the label's text.
struct TDrawerOpenWarning {
    ColorValue LabelColor = 0;
    FontSpec LabelFont;
    int Height = 50;
    int Left = 0;
    int Top = 0;
    int Width = 50;
    std::string ImageName;
    ColorValue FontColor = 0;
};

// The drawer status request: GS "r" 2.
inline constexpr char kDrawerStatusRequest[] = {29, 114, 2};
// How long after the request the printer's answer is read for (each read still waits up to
// the port's read time-out, so at least one read is made).
inline constexpr int kDrawerAnswerWindowMs = 3;
// The pause between two questions while the drawer stays open.
inline constexpr int kDrawerWatchPauseMs = 100;
// The drawer window's text and, with a picture, its caption.
inline constexpr const char* kDrawerOpenText = "Please close the cash drawer";

// The terminal's compulsory_drawer_close is on.
bool CompulsoryDrawerClose(const RegisterContext& context);

// Asks the primary printer for its drawer's state: true only when compulsory drawer close is
// on, the primary printer is open on a serial port and it answers 0. The port is purged, the
// request written a byte at a time and the answer read a byte at a time on the context's
// clock; pending events are processed after the purge, after the request and between reads.
bool IsDrawerOpen(RegisterContext& context);

// While the drawer is open: the main form disabled, the drawer window placed and sized from
// `warning` and shown (not modal) with the picture or the label, the question repeated every
// kDrawerWatchPauseMs on the clock (each one processes pending events, so the window paints);
// then the window freed and the main form enabled again. Returns at once when the drawer is
// not open.
void ShowDrawerState(RegisterContext& context, const TDrawerOpenWarning& warning);

} // namespace reg
