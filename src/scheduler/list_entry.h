// One entry of the daily event list: an event that can fall due soon, with what the per-second
// check needs of it, and the decision whether an event gets one. The list itself (its owner,
// its rebuild) is the engine's; entries here are only made and appended.
#pragma once

#include <string>
#include <vector>

#include "platform/time/datetime.h"

namespace platform {
class Clock;
}

namespace scheduler {

struct EventListEntry {
    platform::TDateTime identity = 0; // CronID read as a date-time
    std::string file_name;            // stem + ".INI", no folder
    std::string kind;                 // CronType as read
    std::string repeat_kind;          // RepeatType as read
    std::string keep_run_now = "99";  // KeepRunNow as read
    platform::TDateTime next_run = 0;
    std::string next_run_hour;   // decimal, no leading zero
    std::string next_run_minute; // decimal, no leading zero
    int executed = 0;
    platform::TDateTime executed_at = 0;
    int credentials = 0; // UseCredentials; 1 also for ServiceCredentials 1
    int run_logged_off = 1;
    int run_logged_on = 1;
    std::string run_user_name;
    std::string owner_name;
    int run_user_only = 0;
    int run_now = 0;
    int delete_after_run_now = 0;
};

// The daily event list, in the order the entries were added.
using EventList = std::vector<EventListEntry>;

// The values the list builder read from one event file, offered for an entry.
struct ListEntryOffer {
    std::string identity; // CronID text
    std::string repeat_kind;
    std::string keep_run_now = "99";
    std::string file_name;
    std::string owner_name;
    std::string run_user_name;
    int delete_after_run_now = 0;
    int run_now = 0;
    int credentials = 0;
    int run_user_only = 0;
    int run_logged_on = 1;
    int run_logged_off = 1;
    std::string kind;
    platform::TDateTime executed_at = 0;
    int executed = 0;
    platform::TDateTime next_run = 0;
};

// Adds an entry when the next run falls today or tomorrow (by date text), the repeat kind is
// one of the texts "9" to "16", or run now is 1: 1 when an entry was added, 0 when the event
// was left out. An identity that does not read as a fixed-form date-time raises
// platform::FormatError and adds nothing (the list builder skips that event).
int OfferListEntry(const ListEntryOffer& offer, const platform::Clock& clock, EventList& list);

// Appends the entry to the list.
void AddListEntry(EventList& list, EventListEntry entry);

} // namespace scheduler
