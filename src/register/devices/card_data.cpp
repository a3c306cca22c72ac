#include "register/devices/card_data.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>

#include "register/core/register_context.h"

namespace reg {

namespace {

using CardTextArray = std::array<char, kCardTextBytes>;

std::size_t text_length(const CardTextArray& text) {
    const void* end = std::memchr(text.data(), 0, text.size());
    return end ? static_cast<std::size_t>(static_cast<const char*>(end) - text.data()) : kCardTextMax;
}

CardTextArray& text_of(TCardData& data, CardText which) {
    return which == CardText::Raw ? data.raw : data.track2;
}

// Splits the zero-ended text at every separator into slots first, first + 1, ... (at most 10;
// the last keeps the rest) and answers the number of slots.
int split_fields(TCardData& data, CardText which, int first, char separator) {
    CardTextArray& text = text_of(data, which);
    const std::size_t length = text_length(text);
    data.fields[static_cast<std::size_t>(first)] = {which, 0};
    int count = 1;
    for (std::size_t i = 0; i < length && count < kTrackFieldSlots; ++i) {
        if (text[i] != separator) continue;
        text[i] = 0;
        data.fields[static_cast<std::size_t>(first + count)] = {which, static_cast<std::uint8_t>(i + 1)};
        ++count;
    }
    return count;
}

bool is_digit(char c) {
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

} // namespace

// ---------------------------------------------------------------- the area

void card_text_copy(CardTextArray& to, std::string_view text) {
    to.fill(0);
    std::memcpy(to.data(), text.data(), std::min(text.size(), kCardTextMax));
}

std::string card_text_at(const CardTextArray& from, std::size_t offset) {
    if (offset >= kCardTextMax) return {};
    const char* start = from.data() + offset;
    const void* end = std::memchr(start, 0, kCardTextBytes - offset);
    return std::string(start, end ? static_cast<const char*>(end) - start
                                  : static_cast<std::ptrdiff_t>(kCardTextMax - offset));
}

std::string TCardData::Field(int slot) const {
    const bool inTrack1 =
        slot >= kTrack1FirstSlot && slot < kTrack1FirstSlot + std::min(track1Count, kTrackFieldSlots);
    const bool inTrack2 =
        slot >= kTrack2FirstSlot && slot < kTrack2FirstSlot + std::min(track2Count, kTrackFieldSlots);
    if (!inTrack1 && !inTrack2) return {};
    const CardFieldRef& ref = fields[static_cast<std::size_t>(slot)];
    if (ref.text == CardText::None) return {};
    return card_text_at(ref.text == CardText::Raw ? raw : track2, ref.offset);
}

std::string TCardData::RawText() const {
    return card_text_at(raw);
}
std::string TCardData::Track2Text() const {
    return card_text_at(track2);
}
std::string TCardData::Track1CopyText() const {
    return card_text_at(track1Copy);
}
void TCardData::SetRawText(std::string_view text) {
    card_text_copy(raw, text);
}

// ---------------------------------------------------------------- swipes

void magcard_parse(TCardData& data, const tmag_card_class& card, char c) {
    std::string t = data.RawText();
    if (card.CtrlC) t = t.substr(0, 1) + (t.size() > 7 ? t.substr(7) : std::string());
    card_text_copy(data.work, t);

    bool trackTwo = true;
    if (c == '%') {
        const std::size_t end = t.find('?');
        if (end != std::string::npos) {
            data.flags |= card_flag::Track1;
            const std::string track = end > 0 ? t.substr(1, end - 1) : std::string();
            card_text_copy(data.track1Copy, track);
            card_text_copy(data.raw, track);
            if (!track.empty()) data.track1Count = split_fields(data, CardText::Raw, kTrack1FirstSlot, '^');
            t = t.substr(end + 1);
            const auto first = std::find_if(t.begin(), t.end(),
                                            [](char ch) { return static_cast<unsigned char>(ch) >= 32; });
            t.erase(t.begin(), first);
            card_text_copy(data.work, t);
            if (!t.empty() && t.front() != ';') trackTwo = false;
        }
    }
    if (!trackTwo || (c != '%' && c != ';')) return;

    std::string track;
    const std::size_t end = t.find('?');
    if (end == std::string::npos) {
        if (t.size() > 16 && is_digit(t[1]))
            track = t.substr(1);
        else
            return;
    } else {
        track = end > 0 ? t.substr(1, end - 1) : std::string();
    }
    data.flags |= card_flag::Track2;
    card_text_copy(data.track2, track);
    if (!track.empty()) data.track2Count = split_fields(data, CardText::Track2, kTrack2FirstSlot, '=');
}

// ---------------------------------------------------------------- cheques

void cheque_parse(TCardData& data, const Scan_Cheque_class& request, char c) {
    if (request.readerType != 1 || c != kStx) return;
    const std::string text = data.RawText();
    std::string line;
    const std::size_t etx = text.find(kEtx);
    if (etx != std::string::npos)
        line = text.substr(1, etx - 1);
    else if (text.size() > 16 && is_digit(text[1]))
        line = text.substr(1);
    else
        return;

    data.flags |= card_flag::Cheque;
    card_text_copy(data.track2, line);
    data.track2Count = 0;
    if (line.empty()) return;
    line.resize(std::min(line.size(), kCardTextMax));

    const bool upper = line.find('T') != std::string::npos;
    const char transit = upper ? 'T' : 't';
    const char dash = upper ? 'D' : 'd';
    const char onUs = upper ? 'O' : 'o';
    const char amount = upper ? 'A' : 'a';
    CardTextArray& area = data.track2;
    constexpr auto npos = std::string::npos;

    auto start_at = [&](std::size_t position) {
        const int slot = kTrack2FirstSlot + std::min(data.track2Count, kTrackFieldSlots - 1);
        data.fields[static_cast<std::size_t>(slot)] = {CardText::Track2, static_cast<std::uint8_t>(position)};
    };
    // Ends the current field at the symbol; the next field would start after it.
    auto close_at = [&](std::size_t symbol, std::size_t from, bool dashes) {
        if (dashes)
            for (std::size_t i = from; i < symbol; ++i)
                if (area[i] == dash) area[i] = '-';
        area[symbol] = 0;
        if (data.track2Count < kTrackFieldSlots) ++data.track2Count;
    };

    const std::size_t firstOnUs = line.find(onUs);
    const bool earlyOnUs = firstOnUs != npos && firstOnUs < 15;

    const std::size_t firstTransit = line.find(transit);
    if (firstTransit != npos) {
        area[firstTransit] = 0;
        std::size_t field = firstTransit + 1;
        start_at(field);
        const std::size_t secondTransit = line.find(transit, field);
        if (secondTransit != npos) {
            close_at(secondTransit, field, true);
            field = secondTransit + 1;
            start_at(field);
        }
        const std::size_t onUsAfter = line.find(onUs, field);
        if (onUsAfter != npos) {
            close_at(onUsAfter, field, true);
            start_at(onUsAfter + 1);
            // The text after a late on-us symbol (the cheque number) is a field of its own.
            if (!earlyOnUs && data.track2Count < kTrackFieldSlots) ++data.track2Count;
        }
    }
    if (earlyOnUs) {
        area[firstOnUs] = 0;
        start_at(firstOnUs + 1);
        const std::size_t secondOnUs = line.find(onUs, firstOnUs + 1);
        if (secondOnUs != npos) close_at(secondOnUs, firstOnUs + 1, false);
    }
    const std::size_t firstAmount = line.find(amount);
    if (firstAmount != npos) {
        area[firstAmount] = 0;
        start_at(firstAmount + 1);
        const std::size_t secondAmount = line.find(amount, firstAmount + 1);
        if (secondAmount != npos) close_at(secondAmount, firstAmount + 1, false);
    }
}

// ---------------------------------------------------------------- the store

TCardData CardDataStore::Read() const {
    std::lock_guard lock(mutex_);
    return data_;
}

void CardDataStore::Write(const TCardData& data) {
    std::lock_guard lock(mutex_);
    data_ = data;
}

void CardDataStore::Clear() {
    Write(TCardData{});
}

CardDataStore& card_data(RegisterContext& context) {
    if (!context.CardData) context.CardData = std::make_shared<CardDataStore>();
    return *context.CardData;
}

} // namespace reg
