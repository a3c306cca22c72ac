// The survey printed under every n-th receipt of the store: the store-wide sale counter that
// picks the n-th sale, the 17-character survey code, and the survey file made from its
// template for the receipt printing.
//
// The counter file "random.dat" holds one line, the decimal count of sales since the last
// survey ("2" CR LF). It lies in the store's shared data directory when that exists, else in
// the register's table directory, so registers that reach one directory share one counter.
// Each read-advance-write holds an exclusive byte-range lock on the whole file, so two
// registers finishing sales at once never lose a count.
//
// The template "survey.prn" and the prepared "survey.tmp" lie in the register's table
// directory (alternate_data_directory). File errors reach the caller.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace reg {

class RegisterContext;

inline constexpr const char* kRandomCounterFileName = "random.dat";
inline constexpr const char* kSurveyTemplateFileName = "survey.prn";
inline constexpr const char* kSurveyFileName = "survey.tmp";
// The wait for another register's hold on the counter, on the context's clock.
inline constexpr int kRandomCounterLockWaitMs = 2000;
inline constexpr int kRandomCounterLockRetryMs = 5;

// The counter file's path for this register.
std::string RandomCounterPath(const RegisterContext& ctx);
// Advances the counter; true on every n-th call, n being the store's random_message_cycle.
// False, with the file untouched, when the terminal's support_random_message_cycle is off or
// the cycle is 0. A missing file starts at 0; an empty file becomes 1 (false); a first line
// that is not a decimal number counts as 0. Throws platform::FileError when the file cannot
// be read or written, or another register holds it longer than the lock wait.
bool RandomMessageDue(RegisterContext& ctx);
// A new counter file holding the line "0" (a file another register made meanwhile is kept).
void CreateRandomCounter(std::string_view path);
// The counter lines become the single line "0".
void ResetRandomCounter(std::vector<std::string>& lines);

// The survey routines of the main form's survey object.
class TSurvey {
public:
    explicit TSurvey(RegisterContext& ctx) : ctx_(ctx) {}
    virtual ~TSurvey() = default;

    // Writes survey.tmp from survey.prn with the first bracketed token of the first line
    // holding "[" replaced by the survey code. Nothing for sale types 26 and 27, a sale that
    // holds a line of kind 4, a missing template or a template without "[".
    void PrepareSurveyFile();
    // Deletes survey.tmp (nothing when it does not exist).
    void RemoveSurveyFile();

    // The 17-character code (see the pick order in survey.cpp).
    std::string SurveyCode() const;
    std::string StoreText() const;       // store_num, at least 3 digits ("007")
    std::string YearText() const;        // "yy" of the clock
    std::string MonthText() const;       // "mm"
    std::string DayText() const;         // "dd"
    std::string HourText() const;        // "hh", 00 to 23
    std::string TransactionText() const; // the sale's number, padded on the left with "0" to 6
    // The character at a position counted from 1; empty when the text is shorter.
    static std::string CharAt(std::string_view text, int position);

private:
    RegisterContext& ctx_;
};

// The main form's survey object: a TSurvey that adds nothing.
class TSurveyRevelbox : public TSurvey {
public:
    using TSurvey::TSurvey;
};

} // namespace reg
