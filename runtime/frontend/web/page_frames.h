// The frames the composer publishes, as the page draws them: the rows that changed since
// the frame drawn before, as RGBA bytes for a canvas, and the screen as text.
#pragma once

#include <cstdint>
#include <vector>

#include "runtime/display/refresh.h"
#include "runtime/display/screen_text.h"

namespace frontend::web {

class PageFrames {
 public:
  // Takes the newest frame: its changed rows into rgba() and screen(); false when no
  // frame is new.
  bool take();
  // The frame taken last has been drawn: it and the older ones may go.
  void mark_drawn();

  const uint8_t* rgba() const { return reinterpret_cast<const uint8_t*>(rgba_.data()); }
  int32_t width() const { return width_; }
  int32_t height() const { return height_; }
  rt::RowBand band() const { return band_; }  // the pixel rows changed by the frame taken
  const rt::ScreenText& screen() const { return screen_; }
  // The text rows (1-based, inclusive) the frame taken changed; first > last for none.
  // The ring slot of the frame taken last; 0 before the first.
  int32_t seen() const { return seen_; }
  int32_t text_first() const { return text_first_; }
  int32_t text_last() const { return text_last_; }

 private:
  int32_t seen_ = 0;  // the slot read last; 0 before the first
  int32_t width_ = 0;
  int32_t height_ = 0;
  uint32_t font_ = 0;
  rt::RowBand band_;
  int32_t text_first_ = 1;
  int32_t text_last_ = 0;
  std::vector<uint32_t> rgba_;  // one RGBA pixel per word, as the canvas lays bytes
  rt::ScreenText screen_;
};

}  // namespace frontend::web
