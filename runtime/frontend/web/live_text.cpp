#include "runtime/frontend/web/live_text.h"

#include <algorithm>

namespace frontend::web {

namespace {

// A line with neither a letter nor a digit (a prompt, a rule of dashes) tells nothing.
bool blank(const std::string& line) {
  return std::none_of(line.begin(), line.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
  });
}

// What typing does to the command line: a few characters more or fewer at its end.
constexpr size_t kMostTypedPerFrame = 4;
bool typed_edit(const std::string& before, const std::string& after) {
  const std::string& shorter = before.size() < after.size() ? before : after;
  const std::string& longer = before.size() < after.size() ? after : before;
  const size_t added = longer.size() - shorter.size();
  return added >= 1 && added <= kMostTypedPerFrame && longer.compare(0, shorter.size(), shorter) == 0;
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

std::vector<std::string> LiveText::take_new_lines(int64_t now_ms) {
  // What the screen showed when each row last stood still: a line found there only moved
  // (the screen scrolled) and is not new.
  std::vector<std::string> known;
  for (const Row& row : rows_) known.push_back(row.settled_text);
  std::vector<std::string> told;
  for (Row& row : rows_) {
    if (row.settled || now_ms - row.changed_ms < kSettleMs) continue;
    row.settled = true;
    row.settled_text = row.text;
    if (blank(row.text)) continue;
    auto same = std::find(known.begin(), known.end(), row.text);
    if (same != known.end()) {
      known.erase(same);
    } else if (!row.echo) {
      told.push_back(row.text);
    }
  }
  return told;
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
