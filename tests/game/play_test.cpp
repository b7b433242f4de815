// Whole games played headless: scripted keys, a fake clock, every screen read back as
// text from the frames the window would draw. Each test runs in a process of its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <mutex>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "game/statements.h"
#include "runtime/core/close_requests.h"
#include "runtime/core/errors.h"
#include "runtime/core/exit_sequence.h"
#include "tests/game/game_driver.h"
#include "tests/support/eventually.h"

namespace mw_test {
namespace {

namespace t = game::text;

// The streets and their connections, as the player finds them.
struct Street {
  const char* first_line;
  std::map<char, int> exits;  // direction letter -> location
};
const std::map<int, Street>& streets() {
  static const std::map<int, Street> s = {
      {1, {t::kStreet1a, {{'S', 2}}}},
      {2, {t::kStreet2, {{'N', 1}, {'E', 3}, {'S', 4}}}},
      {3, {t::kStreet3a, {{'W', 2}}}},
      {4, {t::kStreet4a, {{'N', 2}, {'W', 5}}}},
      {5, {t::kStreet5a, {{'E', 4}, {'S', 6}}}},
      {6, {t::kStreet6a, {{'N', 5}, {'E', 7}}}},
      {7, {t::kStreet7a, {{'W', 6}, {'E', 8}}}},
      {8, {t::kStreet8a, {{'N', 9}, {'W', 7}}}},
      {9, {t::kStreet9, {{'S', 8}}}},
  };
  return s;
}

int location_on(const Screen& s) {
  for (const auto& [number, street] : streets())
    if (s.row(20) == street.first_line) return number;
  return 0;
}

std::string spaces(size_t n) { return std::string(n, ' '); }

// Rows 14 to 16 of a turn at a location: N and S in column 39, W in 37, E in 41.
void expect_compass(const Screen& s, int location) {
  const auto& exits = streets().at(location).exits;
  auto has = [&](char d) { return exits.count(d) != 0; };
  EXPECT_EQ(s.row(14), has('N') ? spaces(38) + "N" : "") << "location " << location;
  EXPECT_EQ(s.row(15), "*" + std::string(33, '-') + "* " + (has('W') ? "W" : " ") + " + " +
                           (has('E') ? "E" : " ") + " *" + std::string(36, '-') + "*")
      << "location " << location;
  EXPECT_EQ(s.row(16), has('S') ? spaces(38) + "S" : "") << "location " << location;
}

// The milliseconds a clock text shows, or -1 when it shows none.
int64_t shown_ms(const std::string& clock) {
  long long minutes = 0, seconds = 0, thousandths = 0;
  if (std::sscanf(clock.c_str(), "%lld:%lld.%lld", &minutes, &seconds, &thousandths) != 3) return -1;
  return (minutes * 60 + seconds) * 1000 + thousandths;
}

// Empty key reads that show the script waiting for a key, counted from after its screen
// showed: a drain's last read and the wait's first, or the wait's first alone.
constexpr uint64_t kReadsOfADrainAndAWait = 2;
constexpr uint64_t kReadsOfAWait = 1;

// A key for a screen that waits for one: given only once the script is seen waiting, as
// a key typed earlier may be drained.
void key_when_waiting(int32_t code, uint64_t reads = kReadsOfADrainAndAWait) {
  ASSERT_TRUE(wait_for_empty_key_reads(empty_key_reads(), reads))
      << "the script never waited for a key\n" << current_screen().text();
  tap_key(code);
}

bool ends_game_prompt(const Screen& s) { return s.row(kBottomRow) == kEndPrompt; }

// Rows a screen must show: row number and text.
using Rows = std::vector<std::pair<int, std::string>>;

bool shows_rows(const Screen& s, const Rows& rows) {
  for (const auto& [number, text] : rows)
    if (s.row(number) != text) return false;
  return true;
}

// A frame may catch the page while it is still being printed, and the next composition
// repairs it; so a test waits for a frame that shows every row it expects, rather than
// checking the first frame that shows one of them. With `at_end_prompt`, the frame must
// also show the end-of-program prompt.
std::optional<Screen> wait_for_rows(const Rows& rows, bool at_end_prompt = false) {
  return wait_for_screen([&rows, at_end_prompt](const Screen& s) {
    return shows_rows(s, rows) && (!at_end_prompt || ends_game_prompt(s));
  });
}

// The end prompt drains the keys typed before it and waits for one. The wait itself is
// seen, with no stop requested, before the key that ends the process.
void expect_exit_after_key() {
  ASSERT_TRUE(wait_for_screen(ends_game_prompt)) << current_screen().text();
  ASSERT_TRUE(wait_for_empty_key_reads(empty_key_reads(), kReadsOfADrainAndAWait))
      << "the end prompt did not wait for a key";
  EXPECT_EQ(rt::stop_requested.load(), 0);
  EXPECT_FALSE(process_ended());
  tap_key('k');
  ASSERT_TRUE(wait_for_exit()) << current_screen().text();
  EXPECT_EQ(exit_code(), 0);
}

TEST(PlayTest, TurnScreenLayout) {
  GameDriver game;
  Screen s = game.leave_introduction();
  EXPECT_EQ(clock_on(s), clock_text(game.remaining_ms()));
  EXPECT_EQ(s.row(1), "");
  for (int row : {3, 4, 5, 7, 9, 11, 13, 17, 19}) EXPECT_EQ(s.row(row), "") << row;
  EXPECT_EQ(s.row(6), spaces(28) + "Marrowick");
  EXPECT_EQ(s.row(8).find_first_not_of(' '), 33u);
  EXPECT_EQ(s.row(10).find_first_not_of(' '), 32u);
  EXPECT_EQ(s.row(12).find_first_not_of(' '), 29u);
  expect_compass(s, 1);
  EXPECT_EQ(s.row(18), "If you are stuck just type HELP.");
  EXPECT_EQ(s.row(20), t::kStreet1a);
  EXPECT_EQ(s.row(21), t::kStreet1b);
  EXPECT_EQ(s.row(22), ">");
  EXPECT_EQ(s.ink_of_row(20), kLightGreyInk);
  // Typed text starts in column 3, after the prompt. A key read in one pass is drawn by
  // the next one.
  type_text("s");
  EXPECT_EQ(game.pass().row(22), ">");
  EXPECT_EQ(game.pass().row(22), "> S");
}

TEST(PlayTest, ShortestPathToTheMonsterAndTheWin) {
  GameDriver game;
  game.leave_introduction();
  Screen s;
  for (const char* move : {"s", "s", "w", "s", "e", "e"}) s = game.command(move);
  ASSERT_EQ(location_on(s), 8) << s.text();
  EXPECT_EQ(s.row(21), t::kStreet8b);

  game.type_line("use crowbar");
  ASSERT_TRUE(wait_for_text(t::kOnWhat));
  key_when_waiting(' ');
  auto win = wait_for_rows({{1, t::kWin1}, {2, t::kWin2}, {3, t::kWin3}});
  ASSERT_TRUE(win) << current_screen().text();
  EXPECT_EQ(win->ink_of_row(1), kGreenInk);
  // The win ending waits for a key of its own, without a drain (the "On what?" screen
  // took its key), before the end-of-program prompt, which waits for another.
  key_when_waiting(' ', kReadsOfAWait);
  ASSERT_TRUE(wait_for_rows({{1, t::kWin1}}, true)) << current_screen().text();
  expect_exit_after_key();
}

// Every location's compass and text, every move alias, and every move without an exit.
TEST(PlayTest, WalkingEveryStreetWithEveryMoveWord) {
  GameDriver game;
  Screen s = game.leave_introduction();
  int here = 1;
  const std::map<char, std::vector<std::string>> words = {
      {'N', {"GO NORTH", "NORTH", "N", "go north", " north ", "n"}},
      {'E', {"GO EAST", "EAST", "E", "go east", " east ", "e"}},
      {'S', {"GO SOUTH", "SOUTH", "S", "go south", " south ", "s"}},
      {'W', {"GO WEST", "WEST", "W", "go west", " west ", "w"}},
  };
  std::map<char, size_t> next_word;
  std::set<int> visited;
  // A walk that crosses every connection both ways: 1 2 3 2 4 5 6 7 8 9 8 7 6 5 4 2 1.
  const std::string walk = "SEWSWSEENSWWNENN";
  for (char direction : walk) {
    visited.insert(here);
    expect_compass(s, here);
    // Each direction the street does not open onto leaves the turn as it was.
    for (char blocked : std::string("NESW")) {
      if (streets().at(here).exits.count(blocked)) continue;
      Screen after = game.command(std::string(1, blocked));
      EXPECT_EQ(location_on(after), here) << "moved " << blocked << " from " << here;
    }
    const auto& list = words.at(direction);
    const std::string& word = list[next_word[direction]++ % list.size()];
    s = game.command(word);
    const int expected = streets().at(here).exits.at(direction);
    ASSERT_EQ(location_on(s), expected) << "'" << word << "' from " << here << "\n" << s.text();
    here = expected;
  }
  EXPECT_EQ(visited.size(), 9u);
}

TEST(PlayTest, OneCommandMovesAtMostOneStep) {
  GameDriver game;
  game.leave_introduction();
  game.command("s");
  ASSERT_EQ(location_on(game.command("s")), 4);
  // From 4, north leads to 2; the test for 2 -> 1 that follows must not run.
  EXPECT_EQ(location_on(game.command("n")), 2);
  // Two spaces inside a command make it a different command.
  EXPECT_EQ(location_on(game.command("go  north")), 2);
}

TEST(PlayTest, CommandsWithoutEffectRedrawTheSameTurn) {
  GameDriver game;
  Screen before = game.leave_introduction();
  for (const char* line : {"DRINK", "UNLOCK", "TAKE", "", "EXAMINE MONSTER", "JUMP", "GO"}) {
    Screen after = game.command(line);
    // The same turn apart from the clock: no message, nothing moved.
    for (int row = 3; row <= kBottomRow; ++row)
      EXPECT_EQ(after.row(row), before.row(row)) << "'" << line << "' row " << row;
  }
}

TEST(PlayTest, HelpNeedsTwoKeys) {
  GameDriver game;
  game.leave_introduction();
  for (const char* word : {"HELP", "h"}) {
    game.type_line(word);
    const std::vector<std::string> expected = {
        "HERE ARE SOME BASIC COMMANDS THAT CAN BE USED IN THE GAME...",
        "",
        "NORTH, EAST ,SOUTH, AND WEST - MOVE TO AN AVAILABLE LOCATION",
        "EXAMINE (OBJECT)             - EXAMINE AN OBJECT",
        "USE (OBJECT)                 - USE AN OBJECT",
        "TAKE (OBJECT)                - TAKE OR MOVE AN OBJECT",
        "INVENTORY                    - VIEW YOUR INVENTORY",
        "DRINK                        - DRINK BEER",
        "UNLOCK                       - UNLOCK DOOR",
        "HELP                         - VIEW THIS SCREEN",
        "END                          - END GAME",
        "",
        "PRESS ANY KEY...",
    };
    Rows rows;
    for (size_t i = 0; i < expected.size(); ++i) rows.emplace_back(int(i) + 1, expected[i]);
    ASSERT_TRUE(wait_for_rows(rows)) << word << "\n" << current_screen().text();
    // The first key only ends the sleep. The keys still in the keyboard ring (the letters
    // of the command itself) and that key are thrown away, so a second key is needed.
    ASSERT_TRUE(wait_until_sleeping_until_key()) << word;
    const uint64_t asleep = empty_key_reads();
    tap_key('a');
    ASSERT_TRUE(wait_for_empty_key_reads(asleep, kReadsOfADrainAndAWait)) << word;
    EXPECT_TRUE(current_screen().contains("PRESS ANY KEY...")) << word;
    tap_key('x');
    Screen back = game.next_prompt();
    EXPECT_EQ(location_on(back), 1);
    EXPECT_EQ(back.row(22), ">");
  }
}

// Every screen that one key leaves, away from the monster: the inventory under each of
// its words, the crowbar, and the crowbar used on nothing. Each comes back to the turn.
TEST(PlayTest, OneKeyScreensShowTheirTextAndGoBackToTheTurn) {
  struct OneKeyScreen {
    const char* command;
    std::vector<std::string> rows;
  };
  const std::vector<std::string> inventory = {"INVENTORY...", "", "A rusted old crowbar.", "",
                                              "PRESS ANY KEY..."};
  const OneKeyScreen screens[] = {
      {"INVENTORY", inventory},
      {"INV", inventory},
      {"ITEMS", inventory},
      {"I", inventory},
      {"inv", inventory},
      {"examine crowbar", {t::kCrowbar1, t::kCrowbar2}},
      {"USE CROWBAR", {"On what?"}},
  };
  GameDriver game;
  game.leave_introduction();
  for (const OneKeyScreen& screen : screens) {
    game.type_line(screen.command);
    // Frames are composed while the script prints: the screen is read once its first and
    // last lines show, not from a frame caught half way.
    auto shown = wait_for_screen([&](const Screen& s) {
      return s.row(1) == screen.rows.front() &&
             s.row(static_cast<int32_t>(screen.rows.size())) == screen.rows.back();
    });
    ASSERT_TRUE(shown) << screen.command << "\n" << current_screen().text();
    for (size_t i = 0; i < screen.rows.size(); ++i)
      EXPECT_EQ(shown->row(static_cast<int32_t>(i) + 1), screen.rows[i]) << screen.command;
    EXPECT_EQ(shown->row(static_cast<int32_t>(screen.rows.size()) + 1), "") << screen.command;
    key_when_waiting(' ');
    EXPECT_EQ(location_on(game.next_prompt()), 1) << screen.command;
  }
}

TEST(PlayTest, TheMonsterCanBeExaminedOnlyWhereItStands) {
  GameDriver game;
  game.leave_introduction();
  for (const char* move : {"s", "s", "w", "s", "e", "e"}) game.command(move);
  game.type_line("EXAMINE MONSTER");
  ASSERT_TRUE(wait_for_rows({{1, t::kMonster1}, {2, t::kMonster2}, {3, t::kMonster3}}))
      << current_screen().text();
  key_when_waiting(' ');
  EXPECT_EQ(location_on(game.next_prompt()), 8);
  // Beyond the monster, at the dead end, there is nothing to examine.
  ASSERT_EQ(location_on(game.command("n")), 9);
  EXPECT_EQ(location_on(game.command("examine monster")), 9);
}

class QuitTest : public ::testing::TestWithParam<const char*> {};

TEST_P(QuitTest, EndsOverTheTurnScreen) {
  GameDriver game;
  game.leave_introduction();
  game.command("s");
  game.type_line(GetParam());
  // The turn stays on screen.
  ASSERT_TRUE(wait_for_rows({{20, t::kStreet2}, {6, spaces(28) + "Marrowick"}}, true))
      << current_screen().text();
  expect_exit_after_key();
}
INSTANTIATE_TEST_SUITE_P(EveryWord, QuitTest,
                         ::testing::Values("END", "QUIT", "EXIT", "Q", "quit"));

// The release of the key that left the introduction can come after the command reader has
// thrown away the keys typed before it: its first pass then reads that release. It types
// nothing, and the line typed next is read whole.
TEST(PlayTest, AReleaseThatComesAfterTheReaderBeganTypesNothing) {
  GameDriver game;
  ASSERT_TRUE(wait_for_text(t::kIntro1).has_value());
  game.countdown_from(fake_now_ms());
  const uint64_t from = frame_sequence() + 1;
  press_key(' ');
  game.await_prompt(from);
  release_key(' ');
  EXPECT_EQ(game.type_line("quit").row(22), "> QUIT");
  ASSERT_TRUE(wait_for_screen(ends_game_prompt)) << current_screen().text();
  expect_exit_after_key();
}

// "RUN HOME" works at every location, the first street, a side branch, the monster's
// street and the dead end beyond it.
struct Walk {
  const char* name;
  std::vector<const char*> moves;
  int location;
};
void PrintTo(const Walk& walk, std::ostream* out) { *out << walk.name; }
class RunHomeTest : public ::testing::TestWithParam<Walk> {};

TEST_P(RunHomeTest, DeathIsFollowedAtOnceByTheEndPrompt) {
  GameDriver game;
  Screen s = game.leave_introduction();
  for (const char* move : GetParam().moves) s = game.command(move);
  ASSERT_EQ(location_on(s), GetParam().location) << s.text();
  game.type_line("run home");
  // The keys typed for the command are still in the keyboard ring: no key is needed.
  auto end = wait_for_rows(
      {{1, t::kDeath1}, {2, t::kDeath2}, {3, t::kDeath3}, {4, t::kDeath4}, {5, ""}}, true);
  ASSERT_TRUE(end) << current_screen().text();
  EXPECT_EQ(end->ink_of_row(1), kGreenInk);
  expect_exit_after_key();
}
INSTANTIATE_TEST_SUITE_P(
    FromAnywhere, RunHomeTest,
    ::testing::Values(Walk{"Start", {}, 1}, Walk{"SideBranch", {"s", "e"}, 3},
                      Walk{"AtTheMonster", {"s", "s", "w", "s", "e", "e"}, 8},
                      Walk{"DeadEnd", {"s", "s", "w", "s", "e", "e", "n"}, 9}),
    [](const ::testing::TestParamInfo<Walk>& info) { return std::string(info.param.name); });

TEST(PlayTest, TimeOutArrivesWithinOnePassEvenWhileTyping) {
  GameDriver game;
  game.leave_introduction();
  Screen s = game.pass_with_remaining(1);
  EXPECT_EQ(clock_on(s), "   0: 0.001");
  type_text("nor");
  advance_clock_ms(kPassMs);
  auto out = wait_for_rows({{1, t::kTimeOut1}, {2, t::kTimeOut2}});
  ASSERT_TRUE(out) << current_screen().text();
  EXPECT_EQ(out->ink_of_row(1), kLightGreyInk);
  ASSERT_TRUE(wait_for_rows({{1, t::kTimeOut1}}, true)) << current_screen().text();
  expect_exit_after_key();
}

TEST(PlayTest, TimeSpentOnTheHelpScreenCounts) {
  GameDriver game;
  game.leave_introduction();
  game.type_line("help");
  ASSERT_TRUE(wait_for_text("PRESS ANY KEY..."));
  advance_clock_ms(game.remaining_ms() + 1);
  ASSERT_TRUE(wait_until_sleeping_until_key());
  const uint64_t asleep = empty_key_reads();
  tap_key(' ');
  ASSERT_TRUE(wait_for_empty_key_reads(asleep, kReadsOfADrainAndAWait));
  tap_key(' ');
  // The next reader's first pass finds no time left; the clock does not move again.
  auto out = wait_for_text(t::kTimeOut2);
  ASSERT_TRUE(out) << current_screen().text();
  expect_exit_after_key();
}

TEST(PlayTest, TheCountdownStartsWhenTheIntroductionIsLeft) {
  GameDriver game;
  Screen s = game.leave_introduction(5 * 60 * 1000);
  // Five minutes on the introduction cost nothing: the first turn shows nearly ten.
  EXPECT_GT(shown_ms(clock_on(s)), kCountdownMs - 5 * kPassMs) << clock_on(s);
  EXPECT_LE(shown_ms(clock_on(s)), kCountdownMs) << clock_on(s);
  EXPECT_EQ(clock_on(game.pass_with_remaining(599'500)), "   9:59.500");
}

TEST(PlayTest, ClockValues) {
  GameDriver game;
  game.leave_introduction();
  const std::pair<int64_t, const char*> cases[] = {
      {60'200, "   1: 0.200"}, {59'700, "   0:59.700"}, {10'000, "   0:10.000"}, {1, "   0: 0.001"}};
  for (const auto& [left_ms, shown] : cases)
    EXPECT_EQ(clock_on(game.pass_with_remaining(left_ms)), shown) << left_ms;
}

TEST(PlayTest, CountdownRunsOnAcrossMidnight) {
  HeadlessOptions options;
  options.time_of_day_ms = (23u * 3600u + 59u * 60u + 50u) * 1000u;  // 23:59:50
  GameDriver game(options);
  game.leave_introduction();
  Screen s = game.pass_with_remaining(580'000);  // 00:00:10 of the next day
  EXPECT_EQ(clock_on(s), "   9:40.000");
  // Still a running game, not one with a day on the clock.
  EXPECT_EQ(clock_on(game.pass_with_remaining(1'000)), "   0: 1.000");
  advance_clock_ms(2'000);
  EXPECT_TRUE(wait_for_text(t::kTimeOut1));
}

TEST(PlayTest, AKeyTypedDuringStartUpSkipsTheIntroduction) {
  HeadlessOptions options;
  options.keys_before_start = {'z'};
  GameDriver game(options);
  // The countdown starts with the program: the introduction never waits.
  game.countdown_from(fake_now_ms());
  Screen s = game.await_prompt(1);
  EXPECT_EQ(location_on(s), 1);
  EXPECT_GT(shown_ms(clock_on(s)), kCountdownMs - 5 * kPassMs) << clock_on(s);
}

TEST(PlayTest, TypingIsUpperCasedEditedAndFiltered) {
  GameDriver game;
  game.leave_introduction();
  tap_key(8);  // Backspace on an empty line
  EXPECT_EQ(game.pass().row(22), ">");
  game.pass();  // its release
  type_text("aB1.,?-");
  Screen s;
  for (int i = 0; i < 14; ++i) s = game.pass();
  EXPECT_EQ(s.row(22), "> AB");
  tap_key(8);
  s = game.pass();
  s = game.pass();
  EXPECT_EQ(s.row(22), "> A");
  // Extended keys and releases are ignored too.
  tap_key(0x4800);
  s = game.pass();
  s = game.pass();
  EXPECT_EQ(s.row(22), "> A");
}

TEST(PlayTest, KeysTypedWhileTheTurnIsRedrawnAreThrownAway) {
  GameDriver game;
  game.leave_introduction();
  // "s" and Enter, then more keys before the next turn has been drawn.
  type_text("s\nsss\n");
  for (int i = 0; i < 3; ++i) game.pass();
  Screen s = game.next_prompt();
  EXPECT_EQ(location_on(s), 2);
  EXPECT_EQ(s.row(21), ">");
  s = game.pass();
  EXPECT_EQ(location_on(s), 2);
}

TEST(PlayTest, AVeryLongLineWrapsAndIsAnIgnoredCommand) {
  GameDriver game;
  game.leave_introduction();
  const std::string line(200, 'x');
  Screen s = game.type_line(line);
  // The 200 letters do not fit behind the prompt: they start on the next row and wrap.
  EXPECT_EQ(s.row(22), ">");
  EXPECT_EQ(s.row(23), std::string(80, 'X'));
  EXPECT_EQ(s.row(24), std::string(80, 'X'));
  EXPECT_EQ(s.row(25), std::string(40, 'X'));
  s = game.next_prompt();
  EXPECT_EQ(location_on(s), 1);
  EXPECT_EQ(s.row(22), ">");
}

// An error raised while the introduction waits: the dialog names the waiting statement;
// the wait counts as ended and the game goes on.
TEST(PlayTest, AnErrorDuringTheIntroductionIsReportedWithItsLine) {
  GameDriver game;
  ASSERT_TRUE(wait_for_text(t::kIntro4));
  // Nothing on screen tells that the script has reached its key wait after the last line
  // (an error raised before it would leave the wait to a key); its reads tell.
  ASSERT_TRUE(wait_for_empty_key_reads(empty_key_reads(), kReadsOfAWait));
  // Answered Yes, the error ends the introduction's key wait: the countdown starts, and the
  // first turn's reader shows it (its first frame may have been composed while the pass
  // was still drawing; a later pass repairs that).
  game.countdown_from(fake_now_ms());
  const uint64_t from = frame_sequence() + 1;
  rt::raise_error(rt::kErrIllegalFunctionCall);
  const Screen s = game.await_prompt(from);
  ASSERT_EQ(location_on(s), 1) << s.text();
  auto boxes = message_boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "Unhandled Error #5");
  EXPECT_EQ(boxes[0].text, "Line:34\nIllegal function call\nContinue?");
}

TEST(PlayTest, AnErrorAnsweredNoEndsWithoutTheEndPrompt) {
  GameDriver game;
  ASSERT_TRUE(wait_for_text(t::kIntro4));
  set_message_box_answer(host::MessageBoxAnswer::No);
  rt::raise_error(rt::kErrIllegalFunctionCall);
  ASSERT_TRUE(wait_for_exit());
  EXPECT_EQ(exit_code(), 0);
  EXPECT_FALSE(ends_game_prompt(current_screen()));
}

// The pass that finds no time left is never shown, however late it comes: every frame
// up to the time-out ending shows time left.
class TimeOutClockTest : public ::testing::TestWithParam<int64_t> {};

TEST_P(TimeOutClockTest, NoClockAtOrBelowZeroIsShownBeforeTheEnding) {
  GameDriver game;
  game.leave_introduction();
  EXPECT_EQ(clock_on(game.pass_with_remaining(kPassMs)), clock_text(kPassMs));
  const uint64_t from = frame_sequence() + 1;
  advance_clock_ms(game.remaining_ms() - GetParam());
  std::vector<std::string> clocks;
  auto out = wait_for_screen(
      [&clocks](const Screen& s) {
        if (s.contains(t::kTimeOut1)) return true;
        clocks.push_back(clock_on(s));
        return false;
      },
      std::chrono::seconds(20), from);
  for (const std::string& clock : clocks) {
    if (!clock.empty()) {
      EXPECT_GT(shown_ms(clock), 0) << "shown: \"" << clock << "\"";
    }
  }
  ASSERT_TRUE(out) << current_screen().text();
  expect_exit_after_key();
}
INSTANTIATE_TEST_SUITE_P(LeftAtTheLastPass, TimeOutClockTest,
                         ::testing::Values(int64_t{0}, int64_t{-1}, int64_t{-2000}),
                         [](const ::testing::TestParamInfo<int64_t>& info) {
                           return info.param == 0 ? std::string("Zero")
                                                  : "Minus" + std::to_string(-info.param) + "ms";
                         });

TEST(PlayTest, ClosingTheWindowAtTheEndPromptEndsWithoutAKey) {
  GameDriver game;
  game.leave_introduction();
  game.type_line("quit");
  ASSERT_TRUE(wait_for_screen(ends_game_prompt)) << current_screen().text();
  ASSERT_TRUE(wait_for_empty_key_reads(empty_key_reads(), kReadsOfADrainAndAWait));
  close_window();
  ASSERT_TRUE(wait_for_exit()) << current_screen().text();
  EXPECT_EQ(exit_code(), 0);
  EXPECT_EQ(rt::stop_requested.load(), 0);  // no key ended the wait
}

// The close request is taken while the script is blocked in the error dialog; the process
// ends once the dialog is answered, without the end prompt's key.
TEST(PlayTest, ClosingTheWindowWhileTheErrorDialogIsOpenEndsOnceItIsAnswered) {
  GameDriver game;
  ASSERT_TRUE(wait_for_text(t::kIntro4));
  ASSERT_TRUE(wait_for_empty_key_reads(empty_key_reads(), kReadsOfAWait));
  hold_message_boxes();
  rt::raise_error(rt::kErrIllegalFunctionCall);
  ASSERT_TRUE(wait_for_message_boxes(1));
  close_window();
  // Everything but the script has stopped: the exit sequence waits for the dialog.
  ASSERT_TRUE(eventually([] {
    return rt::exit_in_progress.load() != 0 && (rt::parked_threads.load() & 2u) != 0;
  }));
  EXPECT_FALSE(wait_for_exit(std::chrono::milliseconds(300)));
  release_message_boxes();  // answered Yes
  ASSERT_TRUE(wait_for_exit()) << current_screen().text();
  EXPECT_EQ(exit_code(), 0);
  EXPECT_EQ(rt::stop_requested.load(), 0);
  EXPECT_EQ(message_boxes().size(), 1u);
}

// The lines of the after-statement steps the script ran, in order.
std::mutex g_lines_mutex;
std::vector<uint32_t> g_lines;
void record_line(uint32_t line) {
  std::lock_guard<std::mutex> lock(g_lines_mutex);
  g_lines.push_back(line);
}

// The reader's passes, each from its rate limit (255) to the next one.
std::vector<std::vector<uint32_t>> reader_passes() {
  std::lock_guard<std::mutex> lock(g_lines_mutex);
  std::vector<std::vector<uint32_t>> passes;
  for (uint32_t line : g_lines) {
    if (line == 255) passes.emplace_back();
    if (!passes.empty()) passes.back().push_back(line);
  }
  return passes;
}

// The key test of each pass is an IF with an ELSE IF: line 261 ends with its own step
// whatever the key, like every other IF; 262 runs for Backspace, 263 for any other key,
// and 264 for a typed character.
TEST(PlayTest, EveryReaderPassEndsTheKeyTestOfLine261) {
  game::set_statement_observer(record_line);
  GameDriver game;
  game.leave_introduction();
  Screen s = game.type_line("a\bbc");
  EXPECT_EQ(s.row(22), "> BC");  // below the two lines of the first street
  int backspaces = 0, other_keys = 0, typed = 0, key_tests = 0;
  for (const std::vector<uint32_t>& pass : reader_passes()) {
    auto count = [&](uint32_t line) { return std::count(pass.begin(), pass.end(), line); };
    if (count(259) == 0) continue;  // the pass that was still running when read
    ASSERT_EQ(count(261), 1) << "a pass of " << pass.size() << " steps";
    key_tests += 1;
    backspaces += static_cast<int>(count(262));
    other_keys += static_cast<int>(count(263));
    typed += static_cast<int>(count(264));
    EXPECT_EQ(count(262) + count(263), 1);
  }
  EXPECT_EQ(backspaces, 1);
  EXPECT_EQ(typed, 3);
  EXPECT_EQ(other_keys, key_tests - 1);
  EXPECT_GE(key_tests, 9);  // a pass for each press and release of 4 keys, and for Enter
}

}  // namespace
}  // namespace mw_test
