// When the line mode prints and types: the screen has settled when the game waits for a
// key, or when nothing but a clock has changed for a short moment (after a line was
// typed, a moment after the typing too: the game has not drawn its answer yet). Only a settled screen
// is printed, and a line is typed only into a game that has taken the line before it.
//
// A key wait is seen in the key reads: the script reads again and again, finding nothing
// and taking nothing, for a while. A drain or the flush at the start of a command reader
// also reads without finding keys, but only once or twice before it goes on: keys typed
// then would be thrown away. So a wait counts once the reads have gone on finding nothing
// for longer than a flush takes, and a frame has been published or a refresh pass has
// gone by since they began (so that what the game drew before its wait has been
// composed). A wait that only reads keys sleeps in its read until a key comes: it shows
// as a read asleep, with a frame composed since the sleep began.
#pragma once

#include <cstdint>
#include <optional>

#include "runtime/display/keyboard.h"
#include "runtime/frontend/story.h"

namespace frontend::plain {

struct Observation {
  int64_t now_ms = 0;
  rt::KeyReadTally reads;
  uint32_t refresh_passes = 0;  // the refresh thread's count of its composing passes
  int32_t latest_frame = 0;     // the ring slot of the newest frame published
  // The script sleeps until an event and what it drew before is composed: with
  // `reads.asleep`, a key wait whose screen is all there.
  bool composed_in_sleep = false;
};

// Nothing but a clock changed for this long: the screen has settled.
inline constexpr int64_t kQuietMs = 250;
// Reads that find nothing over this long are a wait, not a flush.
inline constexpr int64_t kWaitSeenMs = 20;
// A game that neither takes the keys typed nor changes its screen for this long has lost
// them (a full keyboard buffer); the next line may go.
inline constexpr int64_t kKeysLostMs = 1000;

class SettleRule {
 public:
  explicit SettleRule(const Observation& start)
      : last_change_ms_(start.now_ms), last_taken_ms_(start.now_ms) {
    watch(start);
  }

  // The story on the screen changed (any row but a clock's).
  void story_changed(const Observation& seen);
  // A line's keys went to the game.
  void typed(const Observation& seen);
  // Something else the game waited on has happened (a message box was answered): the
  // key reads seen before it tell nothing of what the game does next.
  void restart(const Observation& seen) { watch(seen); }

  struct Verdict {
    bool settled = false;   // print what changed
    bool may_type = false;  // the game has taken the line before: the next may go
  };
  Verdict check(const Observation& now);

 private:
  void watch(const Observation& seen);
  bool waits_for_key(const Observation& now);

  Observation watched_;          // the reads when the watch began
  std::optional<Observation> wait_began_;  // when the reads first looked like a wait
  int64_t last_change_ms_ = 0;   // the story's last change
  int64_t last_taken_ms_ = 0;    // a read last took a key (seen then), or a line was typed
  bool awaiting_ = false;        // a line was typed and the game has not settled since
  int64_t typed_ms_ = 0;
  uint64_t taken_when_typed_ = 0;
};


}  // namespace frontend::plain
