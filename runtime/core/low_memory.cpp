/*
 * Holds the one emulated memory block, allocating it on first use, and reads and writes it as
 * little-endian bytes, 16-bit and 32-bit words by linear address. Reads whose span overlaps the
 * three tick-counter bytes first record script activity and run the installed update callback, so
 * the count is current; writes never do. Callers keep linear plus width within kLowMemorySize.
 */
#include "runtime/core/low_memory.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

#include "runtime/core/script_wake.h"

namespace rt {

namespace {
// Allocated once and never freed or moved: other threads keep raw addresses into it.
uint8_t* g_block = nullptr;
std::atomic<void (*)()> g_tick_count_update{nullptr};

constexpr uint32_t kTickCounterBytes = 3;

void refresh_tick_count_for(uint32_t linear, uint32_t width) {
  void (*update)() = g_tick_count_update.load(std::memory_order_relaxed);
  if (update == nullptr) return;
  // Overlap test against bytes 0x46C to 0x46E: a 16-bit read at 0x46B spans 0x46B-0x46C and
  // refreshes, while one at 0x46A ends at 0x46C and does not.
  if (linear >= kTickCounter + kTickCounterBytes || linear + width <= kTickCounter) return;
  note_script_activity();
  update();
}

uint16_t read_u16(uint32_t linear) {
  const uint8_t* p = low_memory() + linear;
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
}  // namespace

void keep_tick_count_current(void (*update)()) { g_tick_count_update.store(update); }

void initialise_low_memory() {
  if (g_block == nullptr) {
    g_block = static_cast<uint8_t*>(std::calloc(kLowMemorySize, 1));
    if (g_block == nullptr) std::abort();
    return;
  }
  // A repeat call clears in place rather than reallocating, so addresses handed out earlier stay
  // valid.
  std::memset(g_block, 0, kLowMemorySize);
}

uint8_t* low_memory() {
  if (g_block == nullptr) initialise_low_memory();
  return g_block;
}

uint8_t low_memory_read_u8(uint32_t linear) {
  refresh_tick_count_for(linear, 1);
  return low_memory()[linear];
}

void low_memory_write_u8(uint32_t linear, uint8_t value) { low_memory()[linear] = value; }

uint16_t low_memory_read_u16(uint32_t linear) {
  refresh_tick_count_for(linear, 2);
  return read_u16(linear);
}

void low_memory_write_u16(uint32_t linear, uint16_t value) {
  uint8_t* p = low_memory() + linear;
  p[0] = static_cast<uint8_t>(value);
  p[1] = static_cast<uint8_t>(value >> 8);
}

uint32_t low_memory_read_u32(uint32_t linear) {
  // One update for the whole word, so that its halves come from the same count.
  refresh_tick_count_for(linear, 4);
  return read_u16(linear) | (static_cast<uint32_t>(read_u16(linear + 2)) << 16);
}

void low_memory_write_u32(uint32_t linear, uint32_t value) {
  low_memory_write_u16(linear, static_cast<uint16_t>(value));
  low_memory_write_u16(linear + 2, static_cast<uint16_t>(value >> 16));
}

}  // namespace rt
