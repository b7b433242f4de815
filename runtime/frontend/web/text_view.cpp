#include "runtime/frontend/web/text_view.h"

#include <optional>

#include "runtime/frontend/plain/commands.h"
#include "runtime/frontend/plain/line_input.h"

namespace frontend::web {

namespace {

constexpr uint8_t kEnterKey = 13;
// A line types at most a screen row of characters.
constexpr size_t kDefaultLongestTyped = 80;

}  // namespace

TextView::TextView(const plain::Observation& start, Hooks hooks) : hooks_(hooks), rule_(start) {}

void TextView::see(const rt::ScreenText& screen, const plain::Observation& now) {
  screen_ = screen;
  std::vector<std::string> story = plain::story_rows(screen_);
  if (story == story_) return;
  story_ = std::move(story);
  rule_.story_changed(now);
  changed_ = true;
  ready_ = false;
  quiet_ = false;
}

void TextView::add_line(std::string line) {
  lines_.push_back(std::move(line));
}

std::vector<std::string> TextView::step(const plain::Observation& now, bool frame_waiting) {
  std::vector<std::string> out;
  plain::SettleRule::Verdict verdict;
  // A screen that has just changed has not settled.
  if (!changed_ && !frame_waiting) verdict = rule_.check(now);
  if (!frame_waiting) changed_ = false;
  quiet_ = verdict.settled;
  if (verdict.settled) {
    std::vector<std::string> changes = transcript_.changes(screen_, typed_);
    // A turn's lines stand apart from what was printed before them, as the line mode
    // prints them.
    if (!changes.empty() && !last_line_empty_) out.emplace_back();
    for (std::string& line : changes) out.push_back(std::move(line));
  }
  if (verdict.may_type) ready_ = true;
  // In their order, each once the game has taken the line before (a command too: it
  // speaks of the screen the lines before it lead to).
  while (ready_ && !lines_.empty()) {
    std::string line = std::move(lines_.front());
    lines_.pop_front();
    if (const std::optional<plain::Command> command = plain::command_of(line)) {
      run(*command, line, out);
    } else {
      type_line(line, now);
    }
  }
  if (!out.empty()) last_line_empty_ = out.back().empty();
  return out;
}

void TextView::type_line(const std::string& line, const plain::Observation& now) {
  const size_t longest = screen_.columns > 0 ? static_cast<size_t>(screen_.columns) : kDefaultLongestTyped;
  for (uint8_t key : plain::line_keys(line, longest)) hooks_.type_key(key);
  hooks_.type_key(kEnterKey);
  typed_ = line;
  rule_.typed(now);
  ready_ = false;
  quiet_ = false;
}

std::string TextView::time_left() const { return plain::time_left_line(plain::clock_text(screen_)); }

void TextView::run(plain::Command command, const std::string& line, std::vector<std::string>& out) {
  switch (command) {
    case plain::Command::TimeLeft: out.push_back(time_left()); break;
    case plain::Command::Screen:
      out.emplace_back(plain::kScreenStart);
      for (std::string& row : plain::whole_screen(screen_)) out.push_back(std::move(row));
      out.emplace_back(plain::kScreenEnd);
      break;
    case plain::Command::Countdown:
      transcript_.show_countdown(!transcript_.countdown_shown());
      out.push_back(plain::countdown_line(transcript_.countdown_shown()));
      break;
    case plain::Command::Close:
      if (hooks_.close != nullptr) hooks_.close();
      break;
    case plain::Command::Help:
      for (std::string& help : plain::command_help()) out.push_back(std::move(help));
      break;
    case plain::Command::Unknown: out.push_back(plain::unknown_command_line(line)); break;
  }
}

}  // namespace frontend::web
