// When the line mode takes the screen as settled and types the next line: the key reads
// of a wait, of a flush and of keys being taken, as the game's script makes them.
#include "runtime/frontend/plain/settle.h"

#include <gtest/gtest.h>

namespace frontend::plain {
namespace {

// A game seen from the front end's loop, on a clock of its own.
class Game {
 public:
  Observation seen() const { return o_; }
  void later(int64_t ms) {
    o_.now_ms += ms;
    o_.refresh_passes += static_cast<uint32_t>(ms / 32);
  }
  void empty_hit_reads(uint32_t n) {
    o_.reads.empty += n;
    o_.reads.empty_hit_run += n;
  }
  void empty_key_reads(uint32_t n) {
    o_.reads.empty += n;
    o_.reads.empty_key_run += n;
  }
  void takes_key() {
    ++o_.reads.taken;
    o_.reads.empty_hit_run = 0;
    o_.reads.empty_key_run = 0;
    if (o_.reads.hits_queued > 0) --o_.reads.hits_queued;
  }
  void queued(uint32_t codes) { o_.reads.hits_queued = codes; }
  void publishes_frame() { o_.latest_frame = o_.latest_frame % 64 + 1; }
  // A wait that only reads keys sleeps in its read until a key comes; the refresh thread
  // composes once after the sleep began, then sleeps too (no more passes).
  void sleeps_in_read(bool composed_since) {
    o_.reads.asleep = true;
    o_.composed_in_sleep = composed_since;
  }
  void wakes() {
    o_.reads.asleep = false;
    o_.composed_in_sleep = false;
  }
  void later_without_passes(int64_t ms) { o_.now_ms += ms; }

 private:
  Observation o_{1000000, {}, 0, 0, false};
};

// The reader's input loop: one empty read of the key-hit queue every 33 ms. After a
// flush its wait is seen in the fourth pass: the second that reads nothing begins it.
constexpr int kPassesToSettle = 4;
void reader_passes(Game& game, SettleRule& rule, int passes, SettleRule::Verdict& last) {
  for (int i = 0; i < passes; ++i) {
    game.later(33);
    game.empty_hit_reads(1);
    last = rule.check(game.seen());
  }
}

TEST(Settle, AKeyWaitCountsOnceItHasGoneOnOverARefreshPass) {
  Game game;
  SettleRule rule(game.seen());
  // The introduction's wait: read_key again and again.
  game.later(1);
  game.empty_key_reads(20);
  EXPECT_FALSE(rule.check(game.seen()).settled);  // only begun
  game.later(10);
  game.empty_key_reads(10);
  EXPECT_FALSE(rule.check(game.seen()).settled);  // not long enough, and no refresh pass
  game.later(40);
  game.empty_key_reads(10);
  const SettleRule::Verdict verdict = rule.check(game.seen());
  EXPECT_TRUE(verdict.settled);
  EXPECT_TRUE(verdict.may_type);
}

// What the game drew before its wait has been shown once a frame came after it began,
// even before the next refresh pass.
TEST(Settle, AFrameAfterTheWaitBeganShowsItAsSoonAsAPass) {
  Game game;
  SettleRule rule(game.seen());
  game.empty_key_reads(20);
  EXPECT_FALSE(rule.check(game.seen()).settled);
  game.later(25);  // no refresh pass in between
  game.empty_key_reads(20);
  EXPECT_FALSE(rule.check(game.seen()).settled);
  game.publishes_frame();
  game.empty_key_reads(1);
  EXPECT_TRUE(rule.check(game.seen()).settled);
}

TEST(Settle, AFlushIsNoWaitEvenWhenItsReadsLookLikeOne) {
  Game game;
  SettleRule rule(game.seen());
  // The flush took the last release and then read the empty ring three times, then
  // stopped (the script is drawing, or stalled): the reads do not go on.
  game.queued(1);
  game.takes_key();
  game.empty_key_reads(2);
  game.empty_hit_reads(1);
  game.empty_key_reads(1);
  EXPECT_FALSE(rule.check(game.seen()).settled);
  game.later(100);
  EXPECT_FALSE(rule.check(game.seen()).settled);
  // The reader's passes begin: a wait.
  SettleRule::Verdict verdict;
  reader_passes(game, rule, 2, verdict);
  EXPECT_TRUE(verdict.settled);
  EXPECT_TRUE(verdict.may_type);
}

TEST(Settle, AfterALineTheGameMustTakeAKeyBeforeTheNextGoes) {
  Game game;
  SettleRule rule(game.seen());
  SettleRule::Verdict verdict;
  reader_passes(game, rule, kPassesToSettle, verdict);
  ASSERT_TRUE(verdict.may_type);
  rule.typed(game.seen());
  game.queued(4);
  // The reader has not come round yet: its reads still look like the wait before.
  game.later(40);
  EXPECT_FALSE(rule.check(game.seen()).may_type);
  // It takes the keys, one a pass, each shown at the prompt; then the next turn's
  // reader waits.
  for (int i = 0; i < 4; ++i) {
    game.later(33);
    game.takes_key();
    rule.story_changed(game.seen());
    EXPECT_FALSE(rule.check(game.seen()).settled);
  }
  rule.story_changed(game.seen());
  reader_passes(game, rule, kPassesToSettle, verdict);
  EXPECT_TRUE(verdict.settled);
  EXPECT_TRUE(verdict.may_type);
}

TEST(Settle, KeysAGameNeverTakesAreGivenUpAfterAWhile) {
  Game game;
  SettleRule rule(game.seen());
  SettleRule::Verdict verdict;
  reader_passes(game, rule, kPassesToSettle, verdict);
  rule.typed(game.seen());
  reader_passes(game, rule, 3, verdict);
  EXPECT_TRUE(verdict.settled);
  EXPECT_FALSE(verdict.may_type);
  reader_passes(game, rule, kKeysLostMs / 33 + 1, verdict);
  EXPECT_TRUE(verdict.may_type);
}

TEST(Settle, AQuietScreenSettlesAndTypingGoesOnOnceTheKeysAreTaken) {
  Game game;
  SettleRule rule(game.seen());
  rule.typed(game.seen());
  game.queued(12);
  // Keys taken one a pass without a change on the screen (the game ignores them).
  for (int i = 0; i < 10; ++i) {
    game.later(33);
    game.takes_key();
    EXPECT_FALSE(rule.check(game.seen()).may_type);
  }
  game.later(33);
  game.takes_key();  // one code left: the Enter's release
  game.later(kQuietMs);
  const SettleRule::Verdict verdict = rule.check(game.seen());
  EXPECT_TRUE(verdict.settled);
  EXPECT_TRUE(verdict.may_type);
}

TEST(Settle, AChangeOnTheScreenStartsTheWatchAgain) {
  Game game;
  SettleRule rule(game.seen());
  SettleRule::Verdict verdict;
  reader_passes(game, rule, kPassesToSettle, verdict);
  ASSERT_TRUE(verdict.settled);
  rule.story_changed(game.seen());
  EXPECT_FALSE(rule.check(game.seen()).settled);
  game.later(kWaitSeenMs / 2);
  game.empty_hit_reads(1);
  game.publishes_frame();
  EXPECT_FALSE(rule.check(game.seen()).settled);
  reader_passes(game, rule, 1, verdict);
  EXPECT_TRUE(verdict.settled);
}

TEST(Settle, AWaitAsleepInItsReadCountsOnceItsScreenIsComposed) {
  Game game;
  SettleRule rule(game.seen());
  game.later(1);
  game.empty_key_reads(16);
  game.sleeps_in_read(false);
  EXPECT_FALSE(rule.check(game.seen()).settled);  // what it drew is not in a frame yet
  game.later_without_passes(5);
  game.sleeps_in_read(true);
  const SettleRule::Verdict verdict = rule.check(game.seen());
  EXPECT_TRUE(verdict.settled);  // at once: no reads or passes come while it sleeps
  EXPECT_TRUE(verdict.may_type);
}

// Typing ends the introduction's wait; the game takes the Enter at once but draws the
// first street a moment later. The screen was last changed long before: the next line
// must not go before the answer to this one is on the screen.
TEST(Settle, AfterALineTheGamesAnswerIsWaitedForEvenOnAQuietScreen) {
  Game game;
  SettleRule rule(game.seen());
  game.empty_key_reads(16);
  game.sleeps_in_read(true);
  ASSERT_TRUE(rule.check(game.seen()).may_type);
  game.later_without_passes(kQuietMs * 4);
  rule.typed(game.seen());
  game.queued(2);
  game.wakes();
  game.takes_key();
  game.takes_key();
  game.later_without_passes(kQuietMs / 2);
  EXPECT_FALSE(rule.check(game.seen()).may_type);
  game.later_without_passes(10);
  rule.story_changed(game.seen());  // the first street
  SettleRule::Verdict verdict;
  reader_passes(game, rule, kPassesToSettle, verdict);
  EXPECT_TRUE(verdict.settled);
  EXPECT_TRUE(verdict.may_type);
}

TEST(Settle, WhatReadsLookLikeAWait) {
  EXPECT_FALSE(reads_look_like_a_wait({0, 0, 1, 2, 0, false}));  // a flush's last round
  EXPECT_TRUE(reads_look_like_a_wait({0, 0, 2, 0, 0, false}));
  EXPECT_TRUE(reads_look_like_a_wait({0, 0, 0, 3, 0, false}));
}

}  // namespace
}  // namespace frontend::plain
