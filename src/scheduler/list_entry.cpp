// The daily event list's entries.
#include "scheduler/list_entry.h"

#include <array>
#include <string_view>
#include <utility>

#include "platform/core/error.h"
#include "platform/time/clock.h"
#include "scheduler/calendar.h"
#include "scheduler/text_forms.h"

namespace scheduler {
namespace {

// The repeat kinds that always get an entry: run now and the occurrences.
bool occurrence_kind(std::string_view repeat_kind) {
    static constexpr std::array<std::string_view, 8> kinds = {"9", "10", "11", "12", "13", "14", "15", "16"};
    for (std::string_view k : kinds)
        if (repeat_kind == k) return true;
    return false;
}

bool due_soon(platform::TDateTime next_run, const platform::Clock& clock) {
    const std::string next = DateText(next_run);
    if (next.empty()) return false;
    const platform::TDateTime now = clock.now();
    return next == DateText(now) || next == DateText(now + 1);
}

} // namespace

int OfferListEntry(const ListEntryOffer& offer, const platform::Clock& clock, EventList& list) {
    if (!due_soon(offer.next_run, clock) && !occurrence_kind(offer.repeat_kind) && offer.run_now != 1)
        return 0;
    int hour = 0, minute = 0;
    if (ValidMoment(offer.next_run)) {
        const platform::TimeParts t = platform::decode_time(offer.next_run);
        hour = t.hour;
        minute = t.minute;
    }
    const auto identity = ParseDateTimeText(offer.identity, clock);
    if (!identity) throw platform::FormatError("event identity is no date-time: \"" + offer.identity + "\"");

    EventListEntry entry;
    entry.identity = *identity;
    entry.file_name = offer.file_name;
    entry.kind = offer.kind;
    entry.repeat_kind = offer.repeat_kind;
    entry.keep_run_now = offer.keep_run_now;
    entry.next_run = offer.next_run;
    entry.next_run_hour = std::to_string(hour);
    entry.next_run_minute = std::to_string(minute);
    entry.executed = offer.executed;
    entry.executed_at = offer.executed_at;
    entry.credentials = offer.credentials;
    entry.run_logged_off = offer.run_logged_off;
    entry.run_logged_on = offer.run_logged_on;
    entry.run_user_name = offer.run_user_name;
    entry.owner_name = offer.owner_name;
    entry.run_user_only = offer.run_user_only;
    entry.run_now = offer.run_now;
    entry.delete_after_run_now = offer.delete_after_run_now;
    AddListEntry(list, std::move(entry));
    return 1;
}

void AddListEntry(EventList& list, EventListEntry entry) {
    list.push_back(std::move(entry));
}

} // namespace scheduler
