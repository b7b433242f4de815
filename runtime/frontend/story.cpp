/*
 * Judges screen rows for a listener: clock rows by their characters alone, the compass as the
 * first row shaped like its rule, whose plus and neighbouring rows give the exits that
 * exits_sentence then words, and a wait for a key from runs of empty key reads.
 */
#include "runtime/frontend/story.h"

namespace frontend {

namespace {

bool is_clock_character(char c) {
  return (c >= '0' && c <= '9') || c == ':' || c == '.' || c == ' ';
}

std::string_view trimmed(std::string_view text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  // The last non-space exists once a first one does: "  N " gives first 2, length 1, "N".
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The flush at a command reader's start ends with one empty read of the key-hit queue
// and two of the keyboard buffer; a wait goes on past both.
constexpr uint32_t kEmptyHitReadsOfAWait = 2;
constexpr uint32_t kEmptyKeyReadsOfAWait = 3;

bool is_compass_rule(std::string_view text) {
  const std::string_view rule = trimmed(text);
  // The shortest rule that can pass, such as "*-+-*", has five characters.
  if (rule.size() < 5 || rule.front() != '*' || rule.back() != '*') return false;
  if (rule.find('+') == std::string_view::npos || rule.find('-') == std::string_view::npos) return false;
  return rule.find_first_not_of("*-+ WE") == std::string_view::npos;
}

bool holds_only(const std::vector<std::string>& rows, size_t row, std::string_view letter) {
  return row < rows.size() && trimmed(rows[row]) == letter;
}

}  // namespace

bool is_countdown_row(std::string_view text) {
  bool colon = false, digit = false;
  for (char c : text) {
    if (!is_clock_character(c)) return false;
    colon = colon || c == ':';
    digit = digit || (c >= '0' && c <= '9');
  }
  // Empty text fails, as do "3.14" (no colon) and " : " (no digit); "12:05" passes.
  return colon && digit;
}

std::optional<Compass> find_compass(const std::vector<std::string>& rows) {
  for (size_t r = 0; r < rows.size(); ++r) {
    if (!is_compass_rule(rows[r])) continue;
    const std::string& rule = rows[r];
    // The plus is found in the untrimmed row, so in "*-W-+-E-*" the W at 2 and the E at 6 both
    // count; plus >= 2 keeps the index from wrapping.
    const size_t plus = rule.find('+');
    Compass compass;
    compass.rule_row = r;
    compass.west = plus >= 2 && rule[plus - 2] == 'W';
    compass.east = plus + 2 < rule.size() && rule[plus + 2] == 'E';
    compass.north = r > 0 && holds_only(rows, r - 1, "N");
    compass.south = holds_only(rows, r + 1, "S");
    return compass;
  }
  return std::nullopt;
}

std::string exits_sentence(const Compass& compass) {
  const std::pair<bool, const char*> ways[] = {
      {compass.north, "north"}, {compass.east, "east"}, {compass.south, "south"}, {compass.west, "west"}};
  std::string text;
  for (const auto& [open, name] : ways) {
    if (!open) continue;
    text += text.empty() ? "Exits: " : ", ";
    text += name;
  }
  return text.empty() ? "No exits." : text + ".";
}

bool reads_look_like_a_wait(const rt::KeyReadTally& reads) {
  return reads.empty_hit_run >= kEmptyHitReadsOfAWait || reads.empty_key_run >= kEmptyKeyReadsOfAWait;
}

}  // namespace frontend
