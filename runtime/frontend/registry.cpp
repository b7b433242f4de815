// The front ends this build contains, as the build configuration chose them.
#include "runtime/frontend/choice.h"

#ifdef MW_FRONTEND_WINDOW
#include "runtime/frontend/window/window.h"
#endif
#ifdef MW_FRONTEND_TERMINAL
#include "runtime/frontend/terminal/terminal.h"
#endif
#ifdef MW_FRONTEND_PLAIN
#include "runtime/frontend/plain/plain.h"
#endif
#ifdef MW_FRONTEND_HEADLESS
#include "runtime/frontend/headless/headless.h"
#endif
#ifdef MW_FRONTEND_WEB
#include "runtime/frontend/web/web.h"
#endif

namespace frontend {

// Built once, on the first call, from the front ends the build macros enable, in a fixed order:
// window, terminal, plain, headless, web. C++ makes that first construction of a function-local
// static thread-safe.
const std::vector<const FrontEnd*>& built_front_ends() {
  static const std::vector<const FrontEnd*> built = {
#ifdef MW_FRONTEND_WINDOW
      &window::window_front_end(),
#endif
#ifdef MW_FRONTEND_TERMINAL
      &terminal::terminal_front_end(),
#endif
#ifdef MW_FRONTEND_PLAIN
      &plain::plain_front_end(),
#endif
#ifdef MW_FRONTEND_HEADLESS
      &headless::headless_front_end(),
#endif
#ifdef MW_FRONTEND_WEB
      &web::web_front_end(),
#endif
  };
  // Each call returns the same vector, which is empty when no macro is defined.
  return built;
}

}  // namespace frontend
