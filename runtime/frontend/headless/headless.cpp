#include "runtime/frontend/headless/headless.h"

#include <atomic>

namespace frontend::headless {

namespace {

// A new frame wakes the loop at once; the limit only bounds a wake that could be missed.
constexpr int64_t kIdleWaitMs = 250;

struct HeadlessState {
  std::atomic<FrameObserver> observe{nullptr};
  host::WakeCounter frames;
};
HeadlessState g_headless;

// Takes the frames published since `seen`. Slots not yet marked superseded are never
// recycled, so every one of them can still be read here; only what was read goes.
void take_new_frames(int32_t& seen) {
  const int32_t latest = rt::latest_frame();
  if (latest == 0 || latest == seen) return;
  FrameObserver observe = g_headless.observe.load();
  int32_t slot_index = seen == 0 ? latest : rt::next_frame_slot(seen);
  for (;;) {
    rt::FrameSlot& slot = rt::frame_slot(slot_index);
    if (observe != nullptr) observe(slot);
    slot.drawn.store(1, std::memory_order_release);
    if (slot_index == latest) break;
    slot_index = rt::next_frame_slot(slot_index);
  }
  seen = latest;
  rt::mark_frames_before(latest);
}

bool can_start(int, char**) { return true; }

[[noreturn]] void run(int&, char**) {
  int32_t seen = 0;
  for (;;) {
    const uint64_t before = g_headless.frames.value();
    take_new_frames(seen);
    g_headless.frames.wait_past(before, kIdleWaitMs);
  }
}

void frame_published() { g_headless.frames.raise(); }

constexpr FrontEnd kHeadlessFrontEnd = {
    .name = "headless",
    .can_start = can_start,
    .run = run,
    .frame_published = frame_published,
    .message_box = nullptr,
    .before_exit = nullptr,
};

}  // namespace

const FrontEnd& headless_front_end() { return kHeadlessFrontEnd; }

void set_frame_observer(FrameObserver observe) { g_headless.observe.store(observe); }

}  // namespace frontend::headless
