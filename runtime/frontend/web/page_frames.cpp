#include "runtime/frontend/web/page_frames.h"

#include <algorithm>
#include <climits>

namespace frontend::web {

namespace {

// The pixel rows changed by the frames after slot `seen` up to `latest`. Slots not yet
// let go of are never recycled, so each one's band can still be read.
rt::RowBand changed_since(int32_t seen, int32_t latest) {
  rt::RowBand band;
  for (int32_t slot = seen;;) {
    slot = rt::next_frame_slot(slot);
    band.merge(rt::frame_slot(slot).changed_rows);
    if (slot == latest) return band;
  }
}

// 0xAARRGGBB to the bytes R, G, B, A in memory order, opaque.
uint32_t canvas_pixel(uint32_t argb) {
  const uint32_t r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
  return 0xFF000000u | (b << 16) | (g << 8) | r;
}

}  // namespace

bool PageFrames::take() {
  const int32_t latest = rt::latest_frame();
  if (latest == 0 || latest == seen_) return false;
  const rt::FrameSlot& frame = rt::frame_slot(latest);
  if (frame.pixels == nullptr || frame.width <= 0 || frame.height <= 0) return false;
  const bool same_shape = seen_ != 0 && frame.width == width_ && frame.height == height_ &&
                          frame.font == font_;
  band_ = same_shape ? changed_since(seen_, latest) : rt::RowBand{0, frame.height};
  band_.first = std::max(band_.first, 0);
  band_.end = std::min(band_.end, frame.height);
  width_ = frame.width;
  height_ = frame.height;
  font_ = frame.font;
  seen_ = latest;
  rgba_.resize(static_cast<size_t>(width_) * static_cast<size_t>(height_));
  for (int32_t y = band_.first; y < band_.end; ++y) {
    const uint32_t* from = frame.pixels + static_cast<size_t>(y) * static_cast<size_t>(width_);
    uint32_t* to = rgba_.data() + static_cast<size_t>(y) * static_cast<size_t>(width_);
    for (int32_t x = 0; x < width_; ++x) to[x] = canvas_pixel(from[x]);
  }
  text_first_ = 1;
  text_last_ = 0;
  if (band_.empty()) return true;
  rt::CellGeometry cell;
  int32_t first = 1, last = INT32_MAX;
  if (same_shape && rt::cell_geometry(font_, cell)) {
    first = band_.first / cell.height + 1;
    last = (band_.end - 1) / cell.height + 1;
  }
  rt::read_screen_rows(rt::frame_pixels(frame), first, last, screen_);
  text_first_ = first;
  text_last_ = std::min(last, screen_.rows);
  return true;
}

void PageFrames::mark_drawn() {
  if (seen_ == 0) return;
  rt::frame_slot(seen_).drawn.store(1, std::memory_order_release);
  rt::mark_frames_before(seen_);
}

}  // namespace frontend::web
