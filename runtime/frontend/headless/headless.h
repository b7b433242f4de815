// The headless front end: nothing is shown and no key comes from a device. It takes
// every frame the composer publishes, in order, even one that a newer frame follows at
// once (a window would skip it), hands each to an observer and lets it go. Play tests
// run the whole game on it and feed keys through the keyboard model.
#pragma once

#include "runtime/display/refresh.h"
#include "runtime/frontend/frontend.h"

namespace frontend::headless {

const FrontEnd& headless_front_end();

// Sees each frame once, on the front end's thread, before it is marked drawn. Set it
// before the loop runs.
using FrameObserver = void (*)(const rt::FrameSlot& frame);
void set_frame_observer(FrameObserver observe);

}  // namespace frontend::headless
