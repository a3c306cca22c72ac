// The map of the register functions to their topics and the custom-job numbers (function_map.h).
#include "register/keys/function_map.h"

#include <iterator>

#include "register/keys/function_dispatch.h"

namespace reg {

namespace {

struct TopicRange {
    int first;
    int last;
    FunctionTopic topic;
};

constexpr TopicRange kTopics[] = {
    {1, 55, FunctionTopic::FirstKeys},
    {56, 56, FunctionTopic::EntryModifiers},    {57, 57, FunctionTopic::SaleModes},
    {58, 59, FunctionTopic::CashOffice},        {60, 60, FunctionTopic::EntryModifiers},
    {61, 61, FunctionTopic::CashOffice},        {62, 62, FunctionTopic::SaleModes},
    {63, 64, FunctionTopic::CashOffice},        {65, 68, FunctionTopic::Orders},
    {71, 71, FunctionTopic::Reprint},           {72, 72, FunctionTopic::Orders},
    {76, 76, FunctionTopic::EntryModifiers},    {77, 79, FunctionTopic::SaleModes},
    {80, 81, FunctionTopic::Orders},            {83, 88, FunctionTopic::SaleModes},
    {89, 89, FunctionTopic::EntryModifiers},    {90, 93, FunctionTopic::CashOffice},
    {95, 100, FunctionTopic::SaleModes},        {101, 101, FunctionTopic::TenderCards},
    {102, 102, FunctionTopic::SaleModes},       {103, 103, FunctionTopic::EntryModifiers},
    {155, 155, FunctionTopic::TenderCards},     {156, 156, FunctionTopic::ProductSearch},
    {157, 157, FunctionTopic::Customers},       {158, 159, FunctionTopic::CashOffice},
    {160, 160, FunctionTopic::Customers},       {161, 161, FunctionTopic::Reprint},
    {162, 162, FunctionTopic::EntryModifiers},  {163, 165, FunctionTopic::ProductSearch},
    {166, 168, FunctionTopic::SaleModes},       {169, 169, FunctionTopic::Reprint},
    {170, 170, FunctionTopic::TenderCards},     {171, 171, FunctionTopic::ClerkAndOther},
    {172, 172, FunctionTopic::Customers},       {173, 173, FunctionTopic::EntryModifiers},
    {174, 178, FunctionTopic::CashOffice},      {180, 180, FunctionTopic::Customers},
    {182, 183, FunctionTopic::ProductSearch},   {184, 185, FunctionTopic::Orders},
    {186, 190, FunctionTopic::EntryModifiers},  {191, 194, FunctionTopic::CashOffice},
    {195, 196, FunctionTopic::EntryModifiers},  {197, 197, FunctionTopic::ClerkAndOther},
    {198, 198, FunctionTopic::EntryModifiers},  {199, 199, FunctionTopic::VoidLine},
    {200, 200, FunctionTopic::EntryModifiers},  {202, 203, FunctionTopic::ClerkAndOther},
    {204, 205, FunctionTopic::Customers},       {206, 207, FunctionTopic::ClerkAndOther},
    {208, 208, FunctionTopic::Customers},       {209, 212, FunctionTopic::TenderCards},
    {213, 213, FunctionTopic::ProductSearch},   {215, 218, FunctionTopic::Customers},
    {219, 219, FunctionTopic::CashOffice},      {220, 222, FunctionTopic::EntryModifiers},
    {223, 223, FunctionTopic::Customers},       {224, 229, FunctionTopic::ClerkAndOther},
    {231, 231, FunctionTopic::TenderCards},     {232, 233, FunctionTopic::Orders},
    {234, 236, FunctionTopic::TenderCards},     {237, 253, FunctionTopic::ClerkAndOther},
    {254, 255, FunctionTopic::TenderCards},
};

struct JobNumber {
    int function;
    int passes;
};

// The functions whose hook call names another function's job.
constexpr JobNumber kOtherJobs[] = {
    {71, 22},  {161, 22},  {169, 22},  {199, 6},   {103, 96},  {155, 10},  {158, 95}, {159, 96},
    {180, 7},  {223, 7},   {183, 182}, {200, 56},  {213, 163}, {219, 64},  {231, 29},
};

} // namespace

FunctionTopic FunctionTopicOf(int f) {
    if (IsDoNothingFunction(f)) return FunctionTopic::None;
    for (const TopicRange& r : kTopics)
        if (f >= r.first && f <= r.last) return r.topic;
    return FunctionTopic::None;
}

const char* FunctionTopicName(FunctionTopic topic) {
    switch (topic) {
    case FunctionTopic::None:
        return "none";
    case FunctionTopic::FirstKeys:
        return "first keys";
    case FunctionTopic::EntryModifiers:
        return "entry modifiers";
    case FunctionTopic::SaleModes:
        return "sale modes";
    case FunctionTopic::CashOffice:
        return "cash office";
    case FunctionTopic::TenderCards:
        return "tender and cards";
    case FunctionTopic::Customers:
        return "customers";
    case FunctionTopic::ProductSearch:
        return "product search";
    case FunctionTopic::Orders:
        return "orders";
    case FunctionTopic::ClerkAndOther:
        return "clerk and other";
    case FunctionTopic::Reprint:
        return "reprint";
    case FunctionTopic::VoidLine:
        return "void line";
    }
    return "none";
}

int KeyJobNumber(int f) {
    if (f < 1 || f > 255 || IsDoNothingFunction(f)) return 0;
    for (const JobNumber& j : kOtherJobs)
        if (j.function == f) return j.passes;
    return f;
}

} // namespace reg
