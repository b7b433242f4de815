// The refresh loop and frame composition.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>

namespace rt {

void clear_frame_ring();      // start-up
void refresh_thread_main();   // never returns; the exit sequence ends the process
void compose_frame();
void request_display();
void enable_auto_display();
// Called on the composing thread after every published frame, so that what shows the
// frames can sleep while nothing is new. It must not block.
void set_frame_listener(void (*listener)());

// One pass of the refresh loop, its 16 ms sleep included: the close request, the stop,
// and every second pass a composition while display is automatic, the others the
// lock-key sync.
void refresh_pass();
// The refresh thread's loop, until `running` reads false (refresh_thread_main runs it
// for ever). Its passes keep a 16 ms grid; while nothing they would act on can change
// (the script asleep until an event after a composition that followed its last drawing,
// or display in the script's hands; no lock key changed) it sleeps until woken
// (refresh_wake.h) or until the next blink of a text page is due, and rejoins the grid
// where it would have been, so every frame it would have composed is still composed on
// time.
void run_refresh_loop(const std::atomic<bool>& running);
// The emulated BIOS tick count at 0x46C, kept in step with the local time of day. The
// refresh loop has low memory run it whenever the count is read.
void update_tick_counter();
// Mirrors the host's Caps, Num and Scroll Lock toggles into the keyboard model.
void sync_lock_keys();
// A front end that is told of every change of the host's lock keys says so once (before
// the refresh thread starts, or at any time) and then calls lock_keys_changed at each:
// the refresh thread then syncs only when told, instead of asking the host every 32 ms.
void set_lock_key_events(bool reported);
void lock_keys_changed();  // any thread; must not block
// For tests: the longest idle sleep (0 restores a second), and how many have begun.
void set_refresh_idle_limit(int64_t milliseconds);
uint64_t refresh_idle_sleeps();
// Whether the script sleeps until an event and a composition began after it fell asleep:
// what it drew before its sleep is in a frame, and nothing new comes until it wakes.
bool composed_in_script_sleep();

// What the last composition, on whichever thread, tells of the next with the page as it
// is: nothing new (Still), a new frame when the blink phase changes (Blinking: a text
// page's blinking cells and cursor), or possibly at any pass (Moving: mode 10's colours
// follow the clock, a full ring or a screen-mode change held a frame back).
enum class PageOutlook : uint8_t { Still, Blinking, Moving };
PageOutlook composed_page_outlook();

// ---- the ring of composed frames ---------------------------------------------------
// Frame rows first .. end - 1; empty when first >= end.
struct RowBand {
  int32_t first = 0;
  int32_t end = 0;
  bool empty() const { return first >= end; }
  // Widens the band to cover `other` as well.
  void merge(RowBand other) {
    if (other.empty()) return;
    if (empty()) {
      *this = other;
      return;
    }
    first = std::min(first, other.first);
    end = std::max(end, other.end);
  }
  void add(int32_t row) { merge(RowBand{row, row + 1}); }
};

// One composer writes slots and indices; the window writes only shown and drawn.
struct FrameSlot {
  uint32_t* pixels;  // 0xAARRGGBB, top row first; null when the slot is empty
  int32_t width;
  int32_t height;
  int32_t byte_size;
  // Everything that differs from the frame published before this one; every row when
  // that one could not serve as a base.
  RowBand changed_rows;
  uint64_t serial;  // 1 for the first frame published, counting up
  // What the page was composed with, for reading its cells back as text: the built-in
  // font handle and the page's background colour (0xAARRGGBB).
  uint32_t font;
  uint32_t paper;
  std::atomic<uint8_t> shown;  // a newer frame exists; the slot may be recycled
  std::atomic<uint8_t> drawn;  // the window has drawn it
};

inline constexpr int32_t kFrameRingSlots = 64;  // slots 1..64; slot 0 is never used

FrameSlot& frame_slot(int32_t index);  // 0..64
int32_t latest_frame();                // acquire: the slot's contents are visible
int32_t oldest_frame();
uint32_t frame_counter();
void set_frame_counter(uint32_t value);  // tests step the blink phase without waiting
// The slot after `index` in ring order (64 is followed by 1).
inline int32_t next_frame_slot(int32_t index) { return index >= kFrameRingSlots ? 1 : index + 1; }

// Window side: marks every frame older than the newest, or than the slot `latest`, as
// superseded.
void mark_superseded_frames();
void mark_frames_before(int32_t latest);

// Shape of the text cursor in a cell of glyph height h: lines first .. first+count-1.
struct CursorLines {
  int32_t first;
  int32_t count;
};
CursorLines cursor_lines(int32_t start, int32_t stop, int32_t glyph_height);

}  // namespace rt
