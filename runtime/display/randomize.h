// Seeding the random-number generator: from a value, or from a seed the user types on
// the keyboard, echoed on the text screen.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace rt {

// Form 1 seeds from the value, form 3 restarts from the value and the initial seed, any
// other form asks the user to type a seed. Does nothing while an error is pending.
void randomize(double value, int32_t form);


// Reads lines until one holds a whole number from -32768 to 32767 (spaces around it
// allowed) and returns it. Another line is asked for after prompt is printed again.
// Gives nothing when a run-time error becomes pending or the program is exiting.
std::optional<int16_t> read_seed_line(std::string_view prompt);

// The number a typed line stands for, or nothing when it is not one in range.
std::optional<int16_t> parse_seed_line(std::string_view line);

}  // namespace rt
