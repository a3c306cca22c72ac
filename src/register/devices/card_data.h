// The fields of the last card or cheque read (CardData) and the routines that split a swipe or
// a MICR line into them.
//
// A swipe's track 1 is split at "^" into slots 0 to 9, its track 2 at "=" into slots 10 to 19;
// a cheque's MICR line is split at its E-13B symbols into slots 10 on. A field is a zero-ended
// text inside one of the area's 144-character texts; the area is a plain value, so a reader
// fills a copy and swaps it in whole.
//
// Threads: the serial card and cheque readers fill the area on their port's receive thread,
// the key handlers read it on the GUI thread; CardDataStore holds it under one lock and hands
// out whole copies, so a reader never sees fields of two cards.
#pragma once

#include <array>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>

#include "register/devices/control_chars.h"

namespace reg {

class RegisterContext;

inline constexpr std::size_t kCardTextBytes = 144;
inline constexpr std::size_t kCardTextMax = kCardTextBytes - 1;
inline constexpr int kCardFieldSlots = 20;
inline constexpr int kTrackFieldSlots = 10;
inline constexpr int kTrack1FirstSlot = 0;
inline constexpr int kTrack2FirstSlot = 10;

// Bits of the flags byte.
namespace card_flag {
inline constexpr std::uint8_t Track1 = 1;
inline constexpr std::uint8_t Track2 = 2;
inline constexpr std::uint8_t Cheque = 8;
// During a wedge capture the byte holds the capture state: this value while inside track 2.
inline constexpr std::uint8_t InsideTrack2 = 2;
} // namespace card_flag

// Which text of the area a field lies in.
enum class CardText : std::uint8_t { None, Raw, Track2 };

struct CardFieldRef {
    CardText text = CardText::None;
    std::uint8_t offset = 0;
};

struct TCardData {
    std::uint8_t flags = 0;
    std::int32_t track1Count = 0;
    std::int32_t track2Count = 0; // also the cheque's field count
    std::array<CardFieldRef, kCardFieldSlots> fields{};
    std::array<char, kCardTextBytes> raw{};
    std::array<char, kCardTextBytes> track2{};
    std::array<char, kCardTextBytes> track1Copy{};
    std::array<char, kCardTextBytes> work{};

    // Slot 0 to 9 while below the track-1 count, 10 to 19 while below 10 + the track-2 count;
    // empty for any other slot.
    std::string Field(int slot) const;
    std::string RawText() const;
    std::string Track2Text() const;
    std::string Track1CopyText() const;
    // Puts the text (cut to 143 characters) into the raw text.
    void SetRawText(std::string_view text);
};

// Copies text (cut to 143 characters, zero-ended) into a 144-character text of the area.
void card_text_copy(std::array<char, kCardTextBytes>& to, std::string_view text);
// The zero-ended text at offset of a 144-character text.
std::string card_text_at(const std::array<char, kCardTextBytes>& from, std::size_t offset = 0);

// What the wedge capture and the serial reader know of a swipe (one per swipe).
class tmag_card_class {
public:
    static constexpr int kKeyTimeOutMs = 300;
    static constexpr int kCtrlCTrailingChars = 7;

    tmag_card_class(int trailingChars, bool ctrlC) : TrailingChars(trailingChars), CtrlC(ctrlC) {}

    // 0 nothing new, 1 a key arrived, -1 the end sentinel arrived.
    int Result = 0;
    bool ShiftDown = false;
    std::string EndOfTrack1 = ";";
    std::string EndSentinel = "?";
    int KeyTimeOut = kKeyTimeOutMs;
    int TrailingChars;
    bool CtrlC;
};

// Splits the raw text of data into fields for a swipe that began with c ("%" a track-1 swipe,
// ";" a track-2 one): track 1 between "%" and the first "?" at "^" into slots 0 on (flag bit
// 0), track 2 between its first character and the next "?" at "=" into slots 10 on (flag bit
// 1). The Ctrl-c variant first drops the six characters after the first. A track with more
// than 10 fields keeps the rest in its last slot.
void magcard_parse(TCardData& data, const tmag_card_class& card, char c);

// The parse request of one cheque frame.
struct Scan_Cheque_class {
    int readerType = 0;
};

// Splits the MICR line of the raw text (between STX and the first ETX) at the symbols transit,
// dash, on-us and amount ("TDOA", or "tdoa" when the line has no "T") into slots 10 on, flag
// bit 3. Only for reader type 1 and c STX.
void cheque_parse(TCardData& data, const Scan_Cheque_class& request, char c);

// CardData under its lock.
class CardDataStore {
public:
    TCardData Read() const;
    void Write(const TCardData& data);
    void Clear();

private:
    mutable std::mutex mutex_;
    TCardData data_;
};

// The register's CardData, made on first use (call on the GUI thread before a reader opens).
CardDataStore& card_data(RegisterContext& context);

} // namespace reg
