// Lines for the line mode itself rather than the game: those that start with a backslash,
// as in the classic plain-text interpreters.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/host/host.h"

namespace frontend::plain {

enum class Command {
  TimeLeft,       // \t: the time left, as the clock shows it
  Screen,         // \s: the whole screen
  Countdown,      // \c: the clock's row printed with each change, or left out again
  Close,          // \q: ends the game, as closing its window does
  Help,           // \h or \?: these commands
  Unknown,
};

// nullopt for a line meant for the game (it does not start with a backslash).
std::optional<Command> command_of(std::string_view line);

// What the commands print (no line ends).
std::vector<std::string> command_help();
std::string time_left_line(const std::optional<std::string>& clock);
std::string countdown_line(bool shown);
inline constexpr char kScreenStart[] = "[screen]";
inline constexpr char kScreenEnd[] = "[end of screen]";
std::string unknown_command_line(std::string_view line);

// The message box as lines: its caption, its text, and the question the next line
// answers.
std::vector<std::string> box_lines(const std::string& text, const std::string& caption,
                                   host::MessageBoxButtons buttons);
// The answer a line gives a box of `buttons`: y or yes, n or no (in either case), or an
// empty line for the first button (Yes, or OK); any line answers an OK box. nullopt for
// a line that answers nothing.
std::optional<host::MessageBoxAnswer> box_answer(std::string_view line, host::MessageBoxButtons buttons);
inline constexpr char kBoxAskAgain[] = "Answer y (Yes) or n (No).";

}  // namespace frontend::plain
