// What the screen tells a listener, as every front end that speaks the story decides it
// (the line mode's transcript, the page's live region): which rows are a clock and not
// the story, where the compass is and the exits it shows, and whether the game is waiting
// for a key.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/display/keyboard.h"

namespace frontend {

// A row that holds only a clock: digits, colons, points and spaces, with a colon and a
// digit.
bool is_countdown_row(std::string_view text);

// The compass the game draws: a rule of dashes between two stars with a "+" in it, "W"
// and "E" beside the "+" for the exits that way, "N" alone on the row above and "S"
// alone on the row below.
struct Compass {
  size_t rule_row = 0;  // index into the rows it was found in
  bool north = false, east = false, south = false, west = false;
  bool operator==(const Compass&) const = default;
  // The rows it takes: the one above the rule, the rule, the one below.
  bool covers(size_t row) const { return row + 1 >= rule_row && row <= rule_row + 1; }
};
std::optional<Compass> find_compass(const std::vector<std::string>& rows);
// "Exits: north, east." as a listener hears it; "No exits." for none.
std::string exits_sentence(const Compass& compass);

// The game's key reads look like a wait for a key: it keeps reading and finds nothing (a
// flush at a command reader's start reads at most once or twice). A read asleep is a
// wait as well, once what the game drew before it has been composed.
bool reads_look_like_a_wait(const rt::KeyReadTally& reads);

}  // namespace frontend
