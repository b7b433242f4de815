/*
 * Rereads the cells of the newest published frame into a ScreenText, limited to the rows that
 * changed since the frame read before. If the frame's size or font changed, or the cell geometry
 * is unknown, it rereads the whole screen.
 */
#include "runtime/frontend/frame_reader.h"

#include <climits>

#include "runtime/display/refresh.h"
#include "runtime/host/trace.h"

namespace frontend {

namespace {

constexpr int32_t kWholeScreenFromRow = 1;
constexpr int32_t kWholeScreenToRow = INT32_MAX;

// The pixel rows changed by the frames after slot `seen` up to `latest`. Slots not yet
// let go of are never recycled, so each one's band can still be read.
rt::RowBand changed_since(int32_t seen, int32_t latest) {
  rt::RowBand band;
  // Merges the band of every slot after `seen`, up to and including `latest`. This relies on
  // `latest` being reached by stepping with next_frame_slot.
  for (int32_t slot = seen;;) {
    slot = rt::next_frame_slot(slot);
    band.merge(rt::frame_slot(slot).changed_rows);
    if (slot == latest) return band;
  }
}

}  // namespace

bool FrameReader::take(rt::ScreenText& screen) {
  const int32_t latest = rt::latest_frame();
  if (latest == 0 || latest == seen_) return false;
  const rt::FrameSlot& frame = rt::frame_slot(latest);
  const bool same_shape = seen_ != 0 && frame.width == width_ && frame.height == height_ &&
                          frame.font == font_;
  const rt::RowBand band = same_shape ? changed_since(seen_, latest) : rt::RowBand{};
  rt::CellGeometry cell;
  int32_t first = kWholeScreenFromRow, last = kWholeScreenToRow;
  if (same_shape && rt::cell_geometry(frame.font, cell)) {
    // Frames came but no pixel row changed: first 1 and last 0 make an empty range, so nothing is
    // reread.
    if (band.empty()) {
      first = 1;
      last = 0;
    } else {
      // Pixel rows map to 1-based text rows. With a cell height of 16, the band 32..47 (end 48)
      // gives first 32/16+1 = 3 and last 47/16+1 = 3.
      first = band.first / cell.height + 1;
      last = (band.end - 1) / cell.height + 1;
    }
  }
  rt::read_screen_rows(rt::frame_pixels(frame), first, last, screen);
  // A last of INT32_MAX is the whole-screen case.
  if (last == kWholeScreenToRow) {
    MW_TRACE(frames, "text read from frame %llu, whole screen",
             static_cast<unsigned long long>(frame.serial));
  } else {
    MW_TRACE(frames, "text read from frame %llu, rows %d-%d",
             static_cast<unsigned long long>(frame.serial), first, last);
  }
  seen_ = latest;
  width_ = frame.width;
  height_ = frame.height;
  font_ = frame.font;
  return true;
}

void FrameReader::mark_drawn() {
  if (seen_ == 0) return;
  rt::frame_slot(seen_).drawn.store(1, std::memory_order_release);
  rt::mark_frames_before(seen_);
}

}  // namespace frontend
