/*
 * Recognises the line mode's own backslash commands and builds the text they print. It also turns
 * a message box into lines and turns the player's reply line into a box answer.
 */
#include "runtime/frontend/plain/commands.h"

#include <cctype>

namespace frontend::plain {

namespace {

// Strips spaces and tabs from both ends and lowercases byte by byte: "  Yes\t" becomes "yes", and
// an all-blank line becomes empty.
std::string lower_trimmed(std::string_view text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  text = text.substr(first, text.find_last_not_of(" \t") - first + 1);
  std::string out;
  for (char c : text) out.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  return out;
}

// Splits at line feeds; a carriage return before one goes.
std::vector<std::string> text_lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (;;) {
    const size_t end = text.find('\n', start);
    // Text ending in a line feed gives a last empty line, and empty text gives a single empty
    // line.
    std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    if (end == std::string::npos) return lines;
    start = end + 1;
  }
}

}  // namespace

std::optional<Command> command_of(std::string_view line) {
  // The backslash must be the first character; " \t" with a leading space is a line for the game.
  if (line.empty() || line.front() != '\\') return std::nullopt;
  const std::string word = lower_trimmed(line.substr(1));
  if (word == "t") return Command::TimeLeft;
  if (word == "s") return Command::Screen;
  if (word == "c") return Command::Countdown;
  if (word == "q") return Command::Close;
  if (word == "h" || word == "?") return Command::Help;
  return Command::Unknown;
}

std::vector<std::string> command_help() {
  return {
      "Lines that start with a backslash are for this mode, not the game:",
      "  \\t  the time left, as the clock shows it",
      "  \\s  the whole screen",
      "  \\c  the clock's row printed whenever it changes, or left out again",
      "  \\q  end the game, as closing its window does",
      "  \\h  this list",
      "An empty line presses Enter (for \"press any key\").",
  };
}

std::string time_left_line(const std::optional<std::string>& clock) {
  if (!clock) return "No clock is on the screen.";
  return "Time left: " + *clock;
}

std::string countdown_line(bool shown) {
  return shown ? "The clock's row is printed from now on." : "The clock's row is left out from now on.";
}

std::string unknown_command_line(std::string_view line) {
  // The line comes back as printable ASCII only (nothing typed reaches the terminal as
  // an escape sequence) and cut short.
  constexpr size_t kLongestShown = 40;
  std::string shown;
  // The line is cut to 40 bytes before filtering, so the shown text can be shorter. Every byte of
  // a multi-byte UTF-8 character is 0x80 or above, so such characters are dropped whole.
  for (char c : line.substr(0, kLongestShown)) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F) shown.push_back(c);
  }
  return "Unknown command " + shown + " (\\h lists the commands).";
}

std::vector<std::string> box_lines(const std::string& text, const std::string& caption,
                                   host::MessageBoxButtons buttons) {
  // The caption comes first in brackets, then each line of the text.
  std::vector<std::string> lines{"[" + caption + "]"};
  for (std::string& line : text_lines(text)) lines.push_back(std::move(line));
  lines.push_back(buttons == host::MessageBoxButtons::YesNo ? "Answer y (Yes) or n (No):"
                                                            : "Press Enter (OK):");
  return lines;
}

std::optional<host::MessageBoxAnswer> box_answer(std::string_view line, host::MessageBoxButtons buttons) {
  // An OK box takes any line, even one with text, as OK.
  if (buttons == host::MessageBoxButtons::Ok) return host::MessageBoxAnswer::Ok;
  const std::string word = lower_trimmed(line);
  // An empty line picks Yes, the first button, just as Enter would.
  if (word.empty() || word == "y" || word == "yes") return host::MessageBoxAnswer::Yes;
  if (word == "n" || word == "no") return host::MessageBoxAnswer::No;
  // The line matched no answer; the loop prints kBoxAskAgain and waits for another line.
  return std::nullopt;
}

}  // namespace frontend::plain
