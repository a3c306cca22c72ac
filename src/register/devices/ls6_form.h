// TFormLs6: the eNet kitchen display link. It holds the LS6 control (ls6_control.h), adds the
// terminal's station to the control's station manager, waits for the station's connected
// event, writes the status line, turns the station's bump-bar keys into order moves, bumps and
// restores, and keeps the rotation of display attributes that the kitchen order sender gives
// consecutive items of an order.
//
// The design's form is hidden and never shown, so it has no window here: it is a plain object
// owned by the main form while the terminal has the link (kitchen_video not 0, kitchen_system 1).
//
// Display attributes: one byte, the low four bits the foreground colour, the high four bits the
// background (text-mode palette). The colour pairs come from tillpoint.INI of the working
// directory, section [KDS_COLORS] (or [KDS_COLOURS] when the first is absent), one line per
// pair in file order; the keys are not used:
//   [KDS_COLORS]
//   1=white,blue        foreground name "," background name  -> 15 + 1 x 16 = 31
// Names are compared trimmed and lower-cased (ColourCode); any other name gives 0. Without a
// section, or with an empty one, the rotation is 31, 96, 244 (white on blue, black on brown,
// red on white).
//
// GUI thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "register/devices/ls6_control.h"

namespace reg {

class RegisterContext;

inline constexpr const char* kKdsColoursSection = "KDS_COLORS";
inline constexpr const char* kKdsColoursSectionAlternate = "KDS_COLOURS";
// The rotation without configured colours.
inline constexpr const char* kKdsDefaultColours[] = {"31", "96", "244"};
// The status line: its width, and the attribute and last argument of every write to it.
inline constexpr int kKdsStatusLineWidth = 80;
inline constexpr int kKdsStatusLineAttribute = 0xC0C0;
inline constexpr int kKdsStatusLineLast = 0;
// The wait for the station's connected event: passes, and the pause after each on the clock.
inline constexpr int kKdsConnectPasses = 101;
inline constexpr int kKdsConnectPassMs = 50;
// Bump-bar keys (ASCII codes).
inline constexpr int kKdsKeyDelete = 127;
inline constexpr int kKdsKeyNext = 173;
inline constexpr int kKdsKeyPrevious = 174;
inline constexpr int kKdsKeyRestore = '-';

class TFormLs6 {
public:
    // Takes the LS6 control from the control registry, attaches the event handlers and runs
    // FormCreate. The texts start empty, the station numbers 0, ColourIndex -1.
    explicit TFormLs6(RegisterContext& context);
    // Detaches the handlers; clears the context's KitchenDisplay when it names this form.
    ~TFormLs6();
    TFormLs6(const TFormLs6&) = delete;
    TFormLs6& operator=(const TFormLs6&) = delete;

    // Loads the colour pairs and builds the rotation from them; the default rotation when there
    // is no colour section or it holds no pair.
    void FormCreate();
    // Removes the form's own station from the manager, closes the manager and empties the
    // three lists.
    void FormClose();

    // Connects the station: true at once when KsGetStatus already reports it online (nothing
    // is written); otherwise adds the station, runs the manager and, for up to 101 passes,
    // processes pending events and, when the connected event has come, redraws the screen,
    // writes the status line (WriteStatusLine with StatusText) and answers true, else sleeps
    // 50 ms on the context's clock. False after the last pass, and at once (after logging the
    // control's message) when the control is not installed.
    bool ConnectKds();
    // 80 blanks at column 0, then text centred: at column 40 minus half its length (in
    // characters, rounded toward zero), never left of column 0.
    void WriteStatusLine(const std::string& text);

    // Reads the colour section of ".\tillpoint.INI" into ForegroundNames and BackgroundNames:
    // true when the file has [KDS_COLORS] or [KDS_COLOURS] (even an empty one); only the first
    // is read when both exist.
    bool LoadKdsColours();
    // The part after the first "=", or the whole line when it has none.
    static std::string IniValuePart(const std::string& line);
    // foreground: the text before the first ","; background: the text after it; both empty
    // when there is no comma.
    static void SplitColourPair(const std::string& value, std::string& foreground, std::string& background);
    void AddColourPair(const std::string& foreground, const std::string& background);
    // Kind 1: the foreground code of the name (0 to 15); any other kind: the background value
    // (code x 16).
    static std::uint8_t ColourCode(int kind, const std::string& name);
    // Appends foreground code + background value of each pair, in decimal, to ColourAttributes.
    void BuildColourAttributes();
    // The next attribute of the rotation (after the last, the first again); 0 when the entry is
    // not a number. platform::Error "List index out of bounds (0)" when the rotation is empty.
    int NextKdsColour();
    // The next NextKdsColour gives the first attribute.
    void ResetKdsColour();

    // ---- Events of LS6 ----
    void LS6KsConnected(const std::string& address);
    void LS6KsDisconnected(const std::string& address);
    // A bump-bar key of the form's station (the event's address is not used): 127 bumps the
    // highlighted order; "1" to "8" bump the n-th order; 173 and 174 move the highlight to the
    // next and previous order; "-" restores the last bumped order; any other key does nothing.
    // After a bump the first order is highlighted.
    void LS6KsReturnKey(const std::string& address, int key);
    void LS6KSReturnKbStatus(const std::string& address, int status);
    void LS6KsReturnString(const std::string& address, const std::string& text);
    void LS6KSReturnTimer(const std::string& address);
    void LS6KSReturnTouchDown(const std::string& address, int x, int y);
    void LS6KSReturnTouchUp(const std::string& address, int x, int y);

    std::shared_ptr<Ls6Control> LS6;
    std::int32_t ColourIndex = -1;
    std::vector<std::string> ColourAttributes;
    std::vector<std::string> ForegroundNames;
    std::vector<std::string> BackgroundNames;
    bool Connected = false;
    std::int32_t Station = 0;
    std::int32_t KdsPort = 0;
    std::string KdsAddress;
    std::string StatusText;

private:
    std::int16_t station() const { return static_cast<std::int16_t>(Station); }

    RegisterContext& context_;
};

} // namespace reg
