#include "runtime/frontend/web/live_text.h"

#include <algorithm>
#include <optional>

#include "runtime/frontend/story.h"

namespace frontend::web {

namespace {

bool has_letter_or_digit(const std::string& line) {
  return std::any_of(line.begin(), line.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
  });
}

// A line of the story: letters or digits, and no clock.
bool is_story(const std::string& line) { return has_letter_or_digit(line) && !is_countdown_row(line); }

// What typing does to the command line: a few characters more or fewer at its end.
constexpr size_t kMostTypedPerFrame = 4;
bool typed_edit(const std::string& before, const std::string& after) {
  const std::string& shorter = before.size() < after.size() ? before : after;
  const std::string& longer = before.size() < after.size() ? after : before;
  const size_t added = longer.size() - shorter.size();
  return added >= 1 && added <= kMostTypedPerFrame && longer.compare(0, shorter.size(), shorter) == 0;
}

bool shares_a_line(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  return std::any_of(a.begin(), a.end(),
                     [&b](const std::string& line) { return std::find(b.begin(), b.end(), line) != b.end(); });
}

// Takes `line` out of `lines` if it is there.
bool take_out(std::vector<std::string>& lines, const std::string& line) {
  auto found = std::find(lines.begin(), lines.end(), line);
  if (found == lines.end()) return false;
  lines.erase(found);
  return true;
}

}  // namespace

void LiveText::see(const rt::ScreenText& screen, int64_t now_ms, int32_t first, int32_t last) {
  if (static_cast<int32_t>(rows_.size()) != screen.rows) {
    rows_.assign(static_cast<size_t>(std::max(screen.rows, 0)), Row{});
    first = 1;
    last = INT32_MAX;
  }
  const int32_t end = std::min(last, screen.rows);
  for (int32_t r = std::max(first, 1) - 1; r < end; ++r) {
    std::string text = rt::code_page_437_to_utf8(screen.row_text(r + 1));
    Row& row = rows_[static_cast<size_t>(r)];
    if (text == row.text) continue;
    row.echo = now_ms - last_typed_ms_ <= kEchoMs && typed_edit(row.text, text);
    row.text = std::move(text);
    row.changed_ms = now_ms;
    row.settled = false;
  }
}

void LiveText::key_pressed(bool game_waited) {
  if (game_waited) settle(0, true, early_);
}

std::vector<std::string> LiveText::take_new_lines(int64_t now_ms) {
  std::vector<std::string> told = std::move(early_);
  early_.clear();
  settle(now_ms, false, told);
  return told;
}

void LiveText::settle(int64_t now_ms, bool all, std::vector<std::string>& told) {
  // What the screen showed when each row last stood still: a line found there only moved
  // (the screen scrolled) and is not new; nor is one of a screen that comes back.
  std::vector<std::string> known;
  for (const Row& row : rows_) known.push_back(row.settled_text);
  std::vector<std::string> current;
  for (const Row& row : rows_) current.push_back(row.text);
  const std::optional<Compass> compass = find_compass(current);

  bool settled_any = false, compass_seen = false;
  std::optional<size_t> exits_at;     // where the exits go among the lines told
  std::optional<size_t> first_room_line;  // a line told that replaced one below the compass
  for (size_t r = 0; r < rows_.size(); ++r) {
    Row& row = rows_[r];
    if (row.settled || (!all && now_ms - row.changed_ms < kSettleMs)) continue;
    row.settled = true;
    const bool replaced_story = is_story(row.settled_text);
    row.settled_text = row.text;
    settled_any = true;
    if (compass && compass->covers(r)) {
      // Told as words, and only when the exits differ from those told last.
      if (!compass_seen && compass != compass_told_ && !exits_at) exits_at = told.size();
      compass_seen = true;
      continue;
    }
    if (!is_story(row.text)) continue;
    if (take_out(known, row.text) || take_out(covered_, row.text) || row.echo) continue;
    if (compass && r > compass->rule_row + 1 && replaced_story && !first_room_line) {
      first_room_line = told.size();
    }
    told.push_back(row.text);
  }
  // Lines of the story replaced below the compass are a room's (an answer comes where
  // nothing was): told with its exits, even where they are the last room's.
  if (compass && first_room_line && !exits_at) exits_at = first_room_line;
  if (compass && exits_at) {
    told.insert(told.begin() + static_cast<std::ptrdiff_t>(*exits_at), exits_sentence(*compass));
    compass_told_ = compass;
  }
  if (settled_any) note_still_screen();
}

// Once every row of the story stands still: a screen of lines other than the last one's
// covers it, until the covered lines are seen again.
void LiveText::note_still_screen() {
  std::vector<std::string> still;
  for (const Row& row : rows_) {
    if (!row.settled && !is_countdown_row(row.text)) return;
    if (is_story(row.text)) still.push_back(row.text);
  }
  if (still.empty()) return;  // a cleared screen covers nothing
  if (!shares_a_line(still, last_still_) && !shares_a_line(still, covered_)) {
    covered_ = last_still_;
  } else if (shares_a_line(still, covered_)) {
    covered_.clear();
  }
  last_still_ = std::move(still);
}

int64_t LiveText::next_check_ms(int64_t now_ms) const {
  int64_t next = -1;
  for (const Row& row : rows_) {
    if (row.settled) continue;
    const int64_t wait = std::max<int64_t>(0, row.changed_ms + kSettleMs - now_ms);
    if (next < 0 || wait < next) next = wait;
  }
  return next;
}

}  // namespace frontend::web
