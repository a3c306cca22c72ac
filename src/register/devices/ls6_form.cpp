// The eNet kitchen display link (see ls6_form.h).
#include "register/devices/ls6_form.h"

#include <algorithm>
#include <charconv>
#include <iterator>

#include "platform/core/error.h"
#include "platform/text/cp1252.h"
#include "platform/text/strings.h"
#include "platform/time/clock.h"
#include "platform/ui/ui_service.h"
#include "register/core/register_context.h"
#include "register/core/register_options.h"
#include "register/data/data_context.h"

namespace reg {

namespace {

// Each code is a foreground value from 1 to 15. ColourCode multiplies it by 16 for a background,
// so a code above 15 would no longer fit the byte.
struct ColourName {
    const char* name;
    std::uint8_t code;
};

// Code 8 has no name; black and anything unknown are 0.
constexpr ColourName kColourNames[] = {
    {"blue", 1},  {"green", 2},    {"aqua", 3},       {"red", 4},          {"purple", 5},
    {"brown", 6}, {"grey", 7},     {"light_blue", 9}, {"light_green", 10}, {"cyan", 11},
    {"pink", 12}, {"magenta", 13}, {"yellow", 14},    {"white", 15},
};

// A decimal text as a number; 0 when it is not one.
int attribute_number(const std::string& text) {
    // The whole text must be the number: from_chars skips no leading blanks, and the end check
    // refuses trailing characters, so "31" gives 31 while " 31", "31x" and a number too large for
    // an int give 0.
    int value = 0;
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    return result.ec == std::errc() && result.ptr == end && !text.empty() ? value : 0;
}

} // namespace

// The handlers capture this, which is why the form cannot be copied and why the destructor has to
// take them off again.
TFormLs6::TFormLs6(RegisterContext& context)
    : LS6(platform::native::ControlRegistry::get<Ls6Control, NotInstalledLs6>(kLs6Control)),
      context_(context) {
    LS6->OnKsConnected = [this](const std::string& address) { LS6KsConnected(address); };
    LS6->OnKsDisconnected = [this](const std::string& address) { LS6KsDisconnected(address); };
    LS6->OnKsReturnKey = [this](const std::string& address, int key) { LS6KsReturnKey(address, key); };
    LS6->OnKSReturnKbStatus = [this](const std::string& address, int status) {
        LS6KSReturnKbStatus(address, status);
    };
    LS6->OnKsReturnString = [this](const std::string& address, const std::string& text) {
        LS6KsReturnString(address, text);
    };
    LS6->OnKSReturnTimer = [this](const std::string& address) { LS6KSReturnTimer(address); };
    LS6->OnKSReturnTouchDown = [this](const std::string& address, int x, int y) {
        LS6KSReturnTouchDown(address, x, y);
    };
    LS6->OnKSReturnTouchUp = [this](const std::string& address, int x, int y) {
        LS6KSReturnTouchUp(address, x, y);
    };
    // Runs last because it reads the colour section through context_.
    FormCreate();
}

TFormLs6::~TFormLs6() {
    // The control is shared and may outlive this form; a handler left attached would then call
    // into a destroyed object. FormClose is not called from here, so an owner that wants the
    // station removed calls it first.
    LS6->OnKsConnected = nullptr;
    LS6->OnKsDisconnected = nullptr;
    LS6->OnKsReturnKey = nullptr;
    LS6->OnKSReturnKbStatus = nullptr;
    LS6->OnKsReturnString = nullptr;
    LS6->OnKSReturnTimer = nullptr;
    LS6->OnKSReturnTouchDown = nullptr;
    LS6->OnKSReturnTouchUp = nullptr;
    // The comparison keeps another form's registration in place if the context already names one.
    if (context_.KitchenDisplay == this) context_.KitchenDisplay = nullptr;
}

void TFormLs6::FormCreate() {
    // Both steps append to the lists, so running this again without FormClose in between would
    // repeat the configured pairs in the rotation.
    if (LoadKdsColours()) BuildColourAttributes();
    // An empty section gives the default rotation too: an empty one would leave the kitchen
    // order sender without an attribute for its items.
    if (ColourAttributes.empty())
        ColourAttributes.assign(std::begin(kKdsDefaultColours), std::end(kKdsDefaultColours));
}

void TFormLs6::FormClose() {
    // Station must still hold the number that ConnectKds added, and the removal comes while the
    // manager is still open. Once the lists are cleared, NextKdsColour throws until FormCreate has
    // filled the rotation again.
    LS6->KmRemoveStation(station());
    LS6->KmClose();
    ColourAttributes.clear();
    ForegroundNames.clear();
    BackgroundNames.clear();
}

// ---- The station ----

bool TFormLs6::ConnectKds() {
    // Without this test the shipped control, which refuses every call, would cost the caller the
    // full wait below.
    if (!LS6->installed()) {
        context_.LogDiagnostic("eNet KDS: " + platform::native::not_installed_message(LS6->name()));
        return false;
    }
    if (LS6->KsGetStatus(station()) != 0) return true;
    // The cast keeps the low 16 bits, so a port above 32767 reaches the control as a negative
    // number: 40000 becomes -25536. The answers of this call and of KmRun are not looked at; the
    // connected event alone decides success.
    LS6->KmAddStation(station(), KdsAddress, static_cast<std::int16_t>(KdsPort));
    LS6->KmRun();
    // The caller is held for up to 101 x 50 = 5050 ms plus the time spent on events. Pumping lets
    // other handlers of the application run meanwhile. Connected is tested before the sleep, so a
    // station that has answered costs no further pause.
    for (int pass = 0; pass < kKdsConnectPasses; ++pass) {
        // The connected event arrives through the application's messages.
        context_.ui().pump_events(0);
        if (Connected) {
            LS6->KitchenDrawScreen(station());
            WriteStatusLine(StatusText);
            return true;
        }
        context_.clock().sleep_ms(kKdsConnectPassMs);
    }
    // The station stays with the manager after a timeout, so a late connected event still sets
    // Connected, though nothing is drawn for it.
    return false;
}

void TFormLs6::WriteStatusLine(const std::string& text) {
    // The length is counted in characters, not UTF-8 bytes, so an accented letter does not shift
    // the text. With 15 characters the column is 40 - 7 = 33; with 90 it would be 40 - 45 = -5 and
    // becomes 0.
    const int length = static_cast<int>(platform::cp1252_length(text));
    const int column = std::max(0, kKdsStatusLineWidth / 2 - length / 2);
    // The blanks go first, or a shorter text would leave the ends of a longer earlier one
    // standing.
    LS6->KsDisplayStringAtStatusLine(station(), 0, std::string(kKdsStatusLineWidth, ' '),
                                     kKdsStatusLineAttribute, kKdsStatusLineLast);
    LS6->KsDisplayStringAtStatusLine(station(), static_cast<std::int16_t>(column), text,
                                     kKdsStatusLineAttribute, kKdsStatusLineLast);
}

// ---- Colours ----

bool TFormLs6::LoadKdsColours() {
    const RegisterOptionReader ini(context_.data());
    std::string section;
    if (ini.HasSection(kKdsColoursSection))
        section = kKdsColoursSection;
    else if (ini.HasSection(kKdsColoursSectionAlternate))
        section = kKdsColoursSectionAlternate;
    else
        return false;
    // Each line yields a pair, even one that cannot be split: "3=red" has no comma, gives two
    // empty names and so the attribute "0", which still takes its turn in the rotation.
    for (const std::string& line : ini.SectionLines(section)) {
        std::string foreground;
        std::string background;
        SplitColourPair(IniValuePart(line), foreground, background);
        AddColourPair(foreground, background);
    }
    return true;
}

std::string TFormLs6::IniValuePart(const std::string& line) {
    const std::size_t equals = line.find('=');
    return equals == std::string::npos ? line : line.substr(equals + 1);
}

void TFormLs6::SplitColourPair(const std::string& value, std::string& foreground, std::string& background) {
    // Only the first comma separates. "white,blue,red" leaves the background "blue,red", which
    // matches no name and counts 0, so the attribute is 15.
    const std::size_t comma = value.find(',');
    if (comma == std::string::npos) {
        foreground.clear();
        background.clear();
        return;
    }
    foreground = value.substr(0, comma);
    background = value.substr(comma + 1);
}

void TFormLs6::AddColourPair(const std::string& foreground, const std::string& background) {
    // Both lists grow together, so one index names the two halves of the same pair.
    ForegroundNames.push_back(foreground);
    BackgroundNames.push_back(background);
}

std::uint8_t TFormLs6::ColourCode(int kind, const std::string& name) {
    // Case and outer blanks do not matter, but the underscore does: " Light_Blue " gives 9, "light
    // blue" gives 0.
    const std::string key = platform::lower_text(platform::trim(name));
    std::uint8_t code = 0;
    for (const ColourName& colour : kColourNames)
        if (key == colour.name) code = colour.code;
    return kind == 1 ? code : static_cast<std::uint8_t>(code * 16);
}

void TFormLs6::BuildColourAttributes() {
    // The sum is made as an int and is at most 15 + 240 = 255, so it still fits one attribute
    // byte. Red on white is 4 + 240, stored as "244" and turned back into a number by
    // NextKdsColour.
    const std::size_t pairs = std::min(ForegroundNames.size(), BackgroundNames.size());
    for (std::size_t i = 0; i < pairs; ++i)
        ColourAttributes.push_back(
            std::to_string(ColourCode(1, ForegroundNames[i]) + ColourCode(2, BackgroundNames[i])));
}

int TFormLs6::NextKdsColour() {
    // The index steps before it is used, which is why it starts at -1. With three attributes it
    // runs 0, 1, 2, then 3 is past the end and becomes 0. It is kept between calls, so the
    // rotation carries on until ResetKdsColour.
    ++ColourIndex;
    if (ColourIndex >= static_cast<std::int32_t>(ColourAttributes.size())) ColourIndex = 0;
    if (ColourAttributes.empty()) throw platform::Error("List index out of bounds (0)");
    return attribute_number(ColourAttributes[static_cast<std::size_t>(ColourIndex)]);
}

void TFormLs6::ResetKdsColour() {
    ColourIndex = -1;
}

// ---- Events ----

void TFormLs6::LS6KsConnected(const std::string&) {
    // Normally arrives inside pump_events while ConnectKds waits, and ends that wait on the same
    // pass.
    Connected = true;
}

void TFormLs6::LS6KsDisconnected(const std::string&) {
    Connected = false;
}

void TFormLs6::LS6KsReturnKey(const std::string&, int key) {
    if (key == kKdsKeyDelete) {
        // The highlighted order is the one removed, so the highlight is set anew afterwards.
        LS6->KitchenDeleteCurrentOrder(station());
        LS6->KitchenSetFocusToFirst(station());
    } else if (key >= '1' && key <= '8') {
        // The control bumps just the highlighted order, so the n-th is reached by walking from the
        // first. Key "3" means first order, two moves on, then the bump; starting from the current
        // highlight would hit another order.
        LS6->KitchenSetFocusToFirst(station());
        for (int move = 0; move < key - '1'; ++move)
            LS6->KitchenSetFocusMoveNext(station());
        LS6->KitchenDeleteCurrentOrder(station());
        LS6->KitchenSetFocusToFirst(station());
    } else if (key == kKdsKeyNext) {
        LS6->KitchenSetFocusMoveNext(station());
    } else if (key == kKdsKeyPrevious) {
        LS6->KitchenSetFocusMovePrev(station());
    } else if (key == kKdsKeyRestore) {
        LS6->KitchenRestoreDelOrder(station());
    }
}

// These five are attached like the others but have no effect: keyboard status, strings, the timer
// and touches change nothing in the form.
void TFormLs6::LS6KSReturnKbStatus(const std::string&, int) {}
void TFormLs6::LS6KsReturnString(const std::string&, const std::string&) {}
void TFormLs6::LS6KSReturnTimer(const std::string&) {}
void TFormLs6::LS6KSReturnTouchDown(const std::string&, int, int) {}
void TFormLs6::LS6KSReturnTouchUp(const std::string&, int, int) {}

} // namespace reg
