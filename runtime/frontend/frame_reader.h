// The frames the composer publishes, read as cells: only the rows that changed since
// the frame read before, over every frame published in between (a text front end shows
// only the newest). The terminal and the line mode read the screen through it.
#pragma once

#include <cstdint>

#include "runtime/display/screen_text.h"

namespace frontend {

class FrameReader {
 public:
  // Rereads into `screen` the rows that the frames published since the last call
  // changed; false when there is no new frame.
  bool take(rt::ScreenText& screen);
  // The frame taken last has been shown: it and the older ones may go.
  void mark_drawn();

 private:
  int32_t seen_ = 0;  // the slot read last; 0 before the first
  int32_t width_ = 0;
  int32_t height_ = 0;
  uint32_t font_ = 0;
};

}  // namespace frontend
