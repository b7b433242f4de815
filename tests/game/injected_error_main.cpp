// A test build of the game, never shipped: holding F12 (a key the game ignores) raises
// an "Illegal function call", so the run-time error dialog shows at the script's next
// checkpoint. Yes goes on with the game; No ends it. Players cannot reach this error.
#include "game/script.h"
#include "runtime/core/errors.h"
#include "runtime/display/keyboard.h"
#include "runtime/host/host.h"
#include "runtime/program/program.h"

namespace {

constexpr int32_t kKeyF12 = 0x8600;
constexpr int64_t kPollMs = 10;

void raise_error_on_f12() {
  while (rt::key_is_down(kKeyF12) == 0) host::sleep_milliseconds(kPollMs);
  rt::raise_error(rt::kErrIllegalFunctionCall);
}

}  // namespace

int main(int argc, char** argv) {
  host::start_thread(raise_error_on_f12);
  return rt::runtime_main(argc, argv, game::script_body);
}
