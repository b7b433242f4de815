// The browser page's front end: the canvas shows each frame, DOM key events go to the
// keyboard model, a dialog element shows the message boxes, and the page's close button
// sends the close request. The page (runtime/frontend/web/page/) calls the functions
// named mw_web_* on its own thread; the runtime reaches the page through a handful of
// functions of the page's MarrowickPage object.
#pragma once

#include "runtime/frontend/frontend.h"

namespace frontend::web {

const FrontEnd& web_front_end();

}  // namespace frontend::web
