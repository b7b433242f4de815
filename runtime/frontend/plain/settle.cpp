#include "runtime/frontend/plain/settle.h"

#include <algorithm>

namespace frontend::plain {

void SettleRule::watch(const Observation& seen) {
  watched_ = seen;
  wait_began_.reset();
}

void SettleRule::story_changed(const Observation& seen) {
  last_change_ms_ = seen.now_ms;
  watch(seen);
}

void SettleRule::typed(const Observation& seen) {
  awaiting_ = true;
  typed_ms_ = seen.now_ms;
  last_taken_ms_ = seen.now_ms;
  taken_when_typed_ = seen.reads.taken;
  watch(seen);
}

bool SettleRule::waits_for_key(const Observation& now) {
  if (now.reads.taken != watched_.reads.taken) {
    last_taken_ms_ = now.now_ms;
    watch(now);
    return false;
  }
  if (now.reads.asleep && now.composed_in_sleep) return true;
  if (!reads_look_like_a_wait(now.reads)) {
    wait_began_.reset();
    return false;
  }
  if (!wait_began_) {
    wait_began_ = now;
    return false;
  }
  const Observation& began = *wait_began_;
  const bool composed_since =
      now.refresh_passes != began.refresh_passes || now.latest_frame != began.latest_frame;
  return now.now_ms - began.now_ms >= kWaitSeenMs && now.reads.empty > began.reads.empty &&
         composed_since;
}

SettleRule::Verdict SettleRule::check(const Observation& now) {
  Verdict verdict;
  if (waits_for_key(now)) {
    verdict.settled = true;
    verdict.may_type = !awaiting_ || now.reads.taken > taken_when_typed_ ||
                       now.now_ms - typed_ms_ >= kKeysLostMs;
  } else if (now.now_ms - std::max(last_change_ms_, awaiting_ ? typed_ms_ : 0) >= kQuietMs) {
    // A game that waits without reading keys (a sleep that a key press ends): typing may
    // go on once it has taken what was typed before, all but a last release, or has
    // taken nothing for long.
    verdict.settled = true;
    verdict.may_type = !awaiting_ || now.reads.hits_queued <= 1 ||
                       now.now_ms - last_taken_ms_ >= kKeysLostMs;
  }
  if (verdict.may_type) awaiting_ = false;
  return verdict;
}

}  // namespace frontend::plain
