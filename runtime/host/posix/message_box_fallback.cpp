// The message box where no front end shows one (no display, or a front end that has
// none): the box goes to stderr, and the answer is No, or OK for an OK-only box, so that
// an unanswerable question never continues the program.
#include <cstdio>

#include "runtime/host/host.h"
#include "runtime/host/native.h"

namespace host {

MessageBoxAnswer native::message_box(const std::string& text, const std::string& caption,
                                     MessageBoxButtons buttons) {
  std::fprintf(stderr, "[%s]\n%s\n", caption.c_str(), text.c_str());
  std::fflush(stderr);
  return buttons == MessageBoxButtons::Ok ? MessageBoxAnswer::Ok : MessageBoxAnswer::No;
}

}  // namespace host
