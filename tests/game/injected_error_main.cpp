// A test build of the game, never shipped: an "Illegal function call" is raised before
// the script's first statement, so the run-time error dialog shows at its first
// checkpoint. Yes goes on with the game; No ends it. Players cannot reach this error.
#include "game/script.h"
#include "runtime/core/errors.h"
#include "runtime/program/program.h"

namespace {

void script_with_injected_error() {
  rt::raise_error(rt::kErrIllegalFunctionCall);
  game::script_body();
}

}  // namespace

int main(int argc, char** argv) {
  return rt::runtime_main(argc, argv, script_with_injected_error);
}
