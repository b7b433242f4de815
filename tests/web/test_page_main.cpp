// The game as the browser tests play it: the same program with two hooks only tests can
// reach, never part of the page players get.
// - mw_test_skip_ms(ms) moves every clock the game reads forward, so that the ten-minute
//   countdown can run out in a test;
// - the command line "ERROR" (the page's ?args=ERROR) raises a run-time error before the
//   game starts, so that the error dialog shows: Yes plays on, No ends the program.
#include <emscripten.h>

#include <atomic>
#include <cstring>

#include "game/script.h"
#include "game/statements.h"
#include "runtime/core/errors.h"
#include "runtime/host/host.h"
#include "runtime/host/native.h"
#include "runtime/program/program.h"

namespace {

std::atomic<int64_t> g_skipped_ms{0};

void install_clock_hooks() {
  host::set_clock_hook([] { return host::native::process_milliseconds() + g_skipped_ms.load(); });
  host::set_calendar_milliseconds_hook(
      [] { return host::native::calendar_milliseconds() + g_skipped_ms.load(); });
  host::set_calendar_hook(
      [] { return (host::native::calendar_milliseconds() + g_skipped_ms.load()) / 1000; });
}

constexpr uint32_t kErrorLine = 1;

void test_script_body() {
  const game::StringValue* line = rt::command_line();
  if (line != nullptr && line->length == 5 && std::memcmp(line->data, "ERROR", 5) == 0) {
    rt::raise_error(rt::kErrIllegalFunctionCall);
    game::after_statement(kErrorLine);
  }
  game::script_body();
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void mw_test_skip_ms(int milliseconds) {
  g_skipped_ms.fetch_add(milliseconds);
}

int main(int argc, char** argv) {
  install_clock_hooks();
  return rt::runtime_main(argc, argv, test_script_body);
}
