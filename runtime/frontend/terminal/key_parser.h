// The bytes a terminal sends for keys, turned into the runtime's key events (presses: a
// terminal tells no releases). Sequences may arrive split
// across reads: bytes that can still become a longer sequence wait for the next read,
// and for no longer than the caller's short timeout (then flush). Unknown sequences,
// broken ones and bytes that are no character are dropped; nothing a terminal sends can
// make the parser fail.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "runtime/display/key.h"

namespace frontend::terminal {

class KeyParser {
 public:
  // Appends the keys that `bytes`, after those fed before, complete.
  void feed(std::string_view bytes, std::vector<rt::KeyEvent>& keys);
  // Nothing more came in time. A lone ESC is the Escape key; ESC [ and ESC O are Alt+[
  // and Alt+O (typed, since a terminal sends a whole sequence at once); the rest of a
  // cut sequence is dropped.
  void flush(std::vector<rt::KeyEvent>& keys);
  // Bytes wait for what follows them.
  bool waiting() const { return !pending_.empty() || discarding_; }

 private:
  void parse(bool final, std::vector<rt::KeyEvent>& keys);
  std::string pending_;
  bool discarding_ = false;  // within a sequence too long to be a key
};

// The code page 437 character (128-255) shown as `unicode`; 0 when there is none.
int32_t code_page_437_code(char32_t unicode);

}  // namespace frontend::terminal
