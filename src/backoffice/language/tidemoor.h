// The marine-dealer (Tidemoor) edition's category codes: the categories whose items are
// boats, motors, second motors and trailers. The main window keeps one object (in the
// Tidemoor edition only) loaded from storedesk.INI of the program directory:
//   [category]  Boat  Motor  Motor2  Trailer
// The item window asks IsMarineCategory and compares a category with the four codes
// itself, in the order boat, motor, second motor, trailer; an empty code is one that is not
// configured and matches no category.
#pragma once

#include <string>
#include <string_view>

namespace bo {

class TTidemoor {
public:
    // Every code empty.
    TTidemoor() = default;

    // When the file exists: the four keys of [category] (a missing key gives an empty code).
    // When it does not: the codes stay as they are. An unreadable file reads as empty keys.
    void LoadCategories(const std::string& ini_path);

    // True when the code equals a configured (non-empty) code, case-sensitive, untrimmed.
    bool IsMarineCategory(std::string_view category) const;

    const std::string& BoatCategory() const { return boat_; }
    const std::string& MotorCategory() const { return motor_; }
    const std::string& Motor2Category() const { return motor2_; }
    const std::string& TrailerCategory() const { return trailer_; }

private:
    std::string boat_, motor_, motor2_, trailer_;
};

} // namespace bo
