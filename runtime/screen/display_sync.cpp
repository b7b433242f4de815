/*
 * Storage for the shared words: composition on, no pause asked, no frame to seed.
 */
#include "runtime/screen/display_sync.h"

namespace rt {

std::atomic<int32_t> auto_display{1};
std::atomic<uint32_t> display_pause_request{0};
std::atomic<uint8_t> previous_frame_valid{0};
std::atomic<uint32_t> display_ready{0};

void mark_display_ready() { display_ready.store(1); }

}  // namespace rt
