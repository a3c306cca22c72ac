// The sale's age verification record: the store predicates of the age check and the line
// appended to "AgeCheck.dat" of the register's table directory when a paid sale holds a
// complete answer (RegisterContext::Sale.ageCheck).
#pragma once

#include <string>

namespace reg {

class RegisterContext;

inline constexpr const char* kAgeCheckFileName = "AgeCheck.dat";

// Both store ages (age_of_majority, age_of_check) are set.
bool IsAgeCheckOn(const RegisterContext& context);
// The store lets user 99 sign in (allow_user_99).
bool AllowUser99(const RegisterContext& context);

// The line of the sale's answer without its line end: "266", the register number,
// yyyymmdd, hhnn (now), store_num, the sale's terminal, the age and gender codes; a value
// holding a blank, comma or quotation mark is quoted.
std::string AgeCheckRecordLine(RegisterContext& context);
// Appends the line and CR LF to AgeCheck.dat (created when missing); a failure is logged
// "Age Info except: " with its message and the sale goes on.
void WriteAgeCheckRecord(RegisterContext& context);
// Writes the record when the sale's answer is complete.
void WriteAgeCheckRecordIfComplete(RegisterContext& context);

} // namespace reg
