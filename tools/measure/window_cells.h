// The game window read cell by cell from the X server, for the measuring tools: a text
// cell is 8 x 16 pixels, and a cell has ink when any of its pixels is not black.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace mw_tools {

inline constexpr int kCellWidth = 8;
inline constexpr int kCellHeight = 16;

// Row and column count from 1.
inline bool cell_has_ink(Display* display, Window window, int row, int column) {
  XImage* image = XGetImage(display, window, (column - 1) * kCellWidth, (row - 1) * kCellHeight,
                            kCellWidth, kCellHeight, AllPlanes, ZPixmap);
  if (image == nullptr) return false;
  bool ink = false;
  for (int y = 0; y < kCellHeight && !ink; ++y)
    for (int x = 0; x < kCellWidth && !ink; ++x) ink = (XGetPixel(image, x, y) & 0xFFFFFF) != 0;
  XDestroyImage(image);
  return ink;
}

}  // namespace mw_tools
