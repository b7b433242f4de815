// Where the window puts a frame: pixel for pixel when the window has the frame's size,
// otherwise centred at the largest whole-number scale that fits, black around it.
#include <gtest/gtest.h>

#include "runtime/frontend/window/presenter.h"

namespace frontend::window {
namespace {

TEST(FramePlacement, CentresAtTheLargestWholeScaleOrTopLeftWhenNoneFits) {
  struct Case {
    int32_t frame_w, frame_h, window_w, window_h;
    FramePlacement expected;
  };
  const Case cases[] = {
      {640, 480, 640, 480, {0, 0, 1}},          // the window the frame asked for
      {640, 480, 1920, 1080, {320, 60, 2}},     // a maximised window
      {640, 480, 1280, 960, {0, 0, 2}},         // exactly twice
      {640, 480, 1279, 959, {319, 239, 1}},     // just short of twice
      {640, 400, 1024, 552, {192, 76, 1}},      // the toolkit's first size, text screen
      {640, 480, 960, 1400, {160, 460, 1}},     // a tall tile
      {640, 480, 600, 900, {0, 0, 1}},          // too narrow: top left, unscaled
      {640, 480, 2000, 300, {0, 0, 1}},         // too low
      {640, 480, 0, 0, {0, 0, 1}},              // minimised to nothing
      {0, 0, 800, 600, {0, 0, 1}},              // no frame size
  };
  for (const Case& c : cases) {
    const FramePlacement p = place_frame(c.frame_w, c.frame_h, c.window_w, c.window_h);
    EXPECT_EQ(p.x, c.expected.x) << c.window_w << "x" << c.window_h;
    EXPECT_EQ(p.y, c.expected.y) << c.window_w << "x" << c.window_h;
    EXPECT_EQ(p.scale, c.expected.scale) << c.window_w << "x" << c.window_h;
  }
}

}  // namespace
}  // namespace frontend::window
